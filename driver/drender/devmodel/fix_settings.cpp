// The printer's list of settings its administrator fixed, read from printer data each time it is needed.
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"

#include "plat/win.h"

namespace devmodel {

BOOL IsSecurePrintForced(const BYTE* devOption, HANDLE printer) {
    BYTE list[kFixSettingSize];
    const bool hasList = ReadFixSettingList(printer, list);
    return IsSecurePrintForcedWith(devOption, hasList ? list : nullptr);
}

BOOL ApplyFixedOutputMethod(BYTE* pMethod, HANDLE printer) {
    BYTE list[kFixSettingSize];
    return pMethod && ReadFixSettingList(printer, list) && FixedOutputMethod(DeviceModel(), list, pMethod);
}

}  // namespace devmodel
