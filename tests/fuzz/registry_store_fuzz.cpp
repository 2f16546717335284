// The store-file reader behind the registry hives and the job table: any bytes
// either fail cleanly or give a tree that writes back to the same image.
#include "internal/regstore.h"
#include "plat/error.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string image(reinterpret_cast<const char*>(data), size);
    plat::reg::Node root;
    if (plat::reg::parse(image, root) != ERROR_SUCCESS) return 0;
    if (plat::reg::serialize(root) != image) std::abort();
    return 0;
}
