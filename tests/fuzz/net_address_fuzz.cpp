// Fuzz target: any text as a port name or a device's location URL, through the URL host parser and the
// IPP and UNC port sources. Nothing may read past the text or write past the answer buffers.
#include <cstring>
#include <vector>

#include "common/net_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const DWORD cch = DWORD(data[0] % 64);
    std::vector<WCHAR> text((size - 1) / 2 + 1, 0);
    std::memcpy(text.data(), data + 1, (size - 1) / 2 * 2);
    std::vector<WCHAR> host(cch ? cch : 1, 0);
    ParseUrlHost(text.data(), host.data(), cch);
    char answer[NET_ADDRESS_CB];
    DWORD cb = 0;
    GetIppUrlHost(text.data(), answer, &cb);
    GetUncServerName(text.data(), answer, &cb);
    GetIppUrlHost(text.data(), nullptr, &cb);
    return 0;
}
