// The middle server's stored answers as the login sends them: any 4,472-byte block builds an item
// list or none, and any entry formats its date-time within the text's bound.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/trls_login.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> block(kEntBytes, 0);
    std::memcpy(block.data(), data, size < kEntBytes ? size : kEntBytes);
    if (TRLSLoginItems* items = BuildTRLSLoginItems(nullptr, block.data())) {
        if (items->nItems > kTrlsLoginMaxItems)
            __builtin_trap();
        for (int i = 0; i < items->nItems; ++i)
            if (!items->items[i].pszKey || items->items[i].nValues > 1)
                __builtin_trap();
        FreeTRLSLoginItems(items);
    }
    for (DWORD e = 0; e < kMssMaxItems; ++e) {
        char text[kLoginDateTimeTextBytes];
        const int n = FormatLoginDateTimeItem(block.data() + kEntFirst + e * kEntBytesEach, text);
        if (n < 0 || n >= int(kLoginDateTimeTextBytes) || std::strlen(text) != size_t(n))
            __builtin_trap();
    }
    return 0;
}
