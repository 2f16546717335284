// The fuzz input written to a file of the process's own, for the readers that open a path.
#pragma once
#include <cstdio>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

// The path as UTF-16; empty when the file cannot be written.
inline std::u16string write_input_file(const char* stem, const uint8_t* data, size_t size)
{
    const std::string path = std::string("/tmp/") + stem + "_" + std::to_string(getpid()) + ".wrx";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return std::u16string();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return std::u16string(path.begin(), path.end());
}

}  // namespace fuzzsupport
