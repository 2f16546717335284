// The middle server's cached form and the model's interface-version lists: any 54,752-byte record
// either decodes into the form or is refused, any form the encoder stores decodes again, and any text
// parses into a list that frees cleanly.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/cipher_setting.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/services/webservice/middle_server_form.h"

// The version readers walk the process's device-option list; this harness has none.
DeviceOptionDef* g_pDeviceOptionDef = nullptr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<BYTE> form(kMssBytes);
    // The first byte picks the reader, so one corpus feeds both.
    if (size == 0)
        return 0;
    if ((data[0] & 3) == 3) {
        // A form built from the input: the count and each item's type from the first bytes, the input
        // repeated over every item's bytes. What the encoder writes the decoder must always take back.
        static std::vector<BYTE> built(kMssBytes);
        static std::vector<BYTE> rec(kCiBytes);
        std::fill(built.begin(), built.end(), 0);
        const SHORT count = SHORT(size > 1 ? data[1] % 12 : 0);
        std::memcpy(built.data() + kMssCount, &count, 2);
        const size_t body = size > 2 ? size - 2 : 0;
        for (DWORD i = 0; i < kMssMaxItems && body; ++i) {
            BYTE* item = built.data() + kMssItems + i * kMssItemBytes;
            for (DWORD k = 0; k < kMssItemBytes; ++k)
                item[k] = data[2 + (k + i) % body];
            item[kItType] = BYTE(data[2 + i % body] % 12);
        }
        for (DWORD k = 0; k < 32 && body; ++k)
            built[kMssVersion + k] = data[2 + k % body];
        EncodeControlInfo(nullptr, 1, built.data(), rec.data());
        if (!DecodeControlInfo(nullptr, rec.data(), kCiBytes, form.data()))
            __builtin_trap();
    } else if (data[0] & 1) {
        std::vector<BYTE> rec(kCiBytes, 0);
        std::memcpy(rec.data(), data + 1, size - 1 < kCiBytes ? size - 1 : kCiBytes);
        // Seeds may be short; the fixed header makes most inputs reach the item decoder.
        if (size - 1 < 16) {
            std::memcpy(rec.data(), "QXCI", 4);
            std::memcpy(rec.data() + 8, &kCiInterface, 8);
        }
        DecodeControlInfo(nullptr, rec.data(), kCiBytes, form.data());
    } else {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        DeviceApiVersionEntry* chain = ParseDeviceApiVersionList(text.c_str());
        FreeDeviceApiVersionList(chain);
    }
    return 0;
}
