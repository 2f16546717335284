// Whether a library file is a whole ELF image for this machine, before the loader maps it.
#pragma once
#include <string>

namespace plat {

// Empty when the file's headers, program headers and segments all lie within the file;
// else why not. A cut file mapped as it is faults on the first touch past its end.
std::string elf_image_fault(const std::string& path);

}  // namespace plat
