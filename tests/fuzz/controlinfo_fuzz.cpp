// The middle server's cached form and the model's interface-version lists: any 54,752-byte record
// either decodes into the form or is refused, and any text parses into a list that frees cleanly.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/cipher_setting.h"
#include "dproc/security/device_api_version.h"
#include "dproc/security/middle_server_form.h"

// The version readers walk the process's device-option list; this harness has none.
DeviceOptionDef* g_pDeviceOptionDef = nullptr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<BYTE> form(kMssBytes);
    // The first byte picks the reader, so one corpus feeds both.
    if (size == 0)
        return 0;
    if (data[0] & 1) {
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
