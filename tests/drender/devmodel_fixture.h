// Description files for the device-model tests, compiled from model sources into a folder of their own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/feature_file.h"
#include "common/wrx_reader.h"
#include "wrx_compile.h"

namespace devmodel_test {

inline std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A folder holding one VARNEL_D.WRX built from the given source text.
struct ModelFolder {
    std::string dir;
    std::string path;
    std::vector<uint8_t> image;

    ModelFolder(const std::string& name, const std::string& source) {
        dir = ::testing::TempDir() + "devmodel_" + name + "_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        path = dir + "VARNEL_D.WRX";
        std::string error;
        if (!wrxc::Compile({{name, "format sectioned\n" + source}}, {}, &image, &error))
            ADD_FAILURE() << "model source: " << error;
        Write();
    }
    ~ModelFolder() { std::filesystem::remove_all(dir); }
    // Writes the image again, after a test has damaged it.
    void Write() const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    std::u16string Folder() const { return Widen(dir); }
    // Offset of the first occurrence of bytes in the image, for damaging it in place.
    size_t Find(const std::string& bytes, size_t from = 0) const {
        const auto it = std::search(image.begin() + long(from), image.end(), bytes.begin(), bytes.end());
        if (it == image.end()) ADD_FAILURE() << "no " << bytes << " in the image";
        return size_t(it - image.begin());
    }
    void PutU32(size_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); }
    uint32_t U32(size_t at) const { uint32_t v; std::memcpy(&v, image.data() + at, 4); return v; }
};

// The file opened through the reader, closed at the end of the scope.
struct OpenFile {
    WrxFile* wrx;
    devmodel::DescFile file;
    explicit OpenFile(const ModelFolder& m) : wrx(OpenWrxFile(Widen(m.path).c_str())), file(wrx) {
        if (!wrx) ADD_FAILURE() << "cannot open " << m.path;
    }
    ~OpenFile() { if (wrx) CloseWrxFile(wrx); }
};

}  // namespace devmodel_test
