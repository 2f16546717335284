// The printer's list of settings its administrator fixed, read from printer data each time it is needed.
#include "drender/devmodel/device_options.h"

#include "plat/win.h"

namespace devmodel {

BOOL ReadFixSettingList(HANDLE printer, BYTE list[kFixSettingSize]) {
    std::memset(list, 0, kFixSettingSize);
    BYTE data[kFixSettingSize];
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, u"DD-FixSetting", &type, data, sizeof data, &needed) != ERROR_SUCCESS) return FALSE;
    return ParseFixSettingList(data, needed, list);
}

BOOL IsSecurePrintForced(const BYTE* devOption, HANDLE printer) {
    BYTE list[kFixSettingSize];
    const bool hasList = ReadFixSettingList(printer, list);
    return IsSecurePrintForcedWith(devOption, hasList ? list : nullptr);
}

}  // namespace devmodel
