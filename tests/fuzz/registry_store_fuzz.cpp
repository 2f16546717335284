// The store-file reader behind the registry hives and the job table: any bytes
// either fail cleanly or give a tree that writes back to the same image. The
// input is tried as it is and as a payload under a valid header, so that the
// checksum does not keep the mutations away from the tree reader.
#include "registry/regstore.h"
#include "plat/error.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

uint32_t crc32(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

std::string sealed(const std::string& payload) {
    std::string h = "VRGS";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h.push_back(char(v >> (8 * i))); };
    put32(1);
    put32(uint32_t(payload.size()));
    put32(0);
    put32(crc32(payload));
    put32(0);
    return h + payload;
}

void check(const std::string& image) {
    plat::reg::Node root;
    if (plat::reg::parse(image, root) != ERROR_SUCCESS) return;
    if (plat::reg::serialize(root) != image) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(sealed(bytes));
    return 0;
}
