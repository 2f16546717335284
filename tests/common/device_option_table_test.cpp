// Secure print forced on a printer: the model's switch, the device settings and the printer's fixed settings.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/device_option_table.h"

namespace {

using namespace devmodel;

// Drives MustForceSecurePrint through a table that combines the model's switch, the flag in the
// device settings and the fixed-settings list. fix_list makes that list as a zeroed buffer of
// kFixSettingSize bytes: a 4-byte count first, then one 64-byte slot per name, so the second name
// starts at byte 68. The strcpy checks no bounds, so a name must fit 63 characters and its
// terminator.
std::vector<BYTE> fix_list(std::initializer_list<const char*> names) {
    std::vector<BYTE> list(kFixSettingSize, 0);
    const DWORD n = DWORD(names.size());
    std::memcpy(list.data(), &n, 4);
    DWORD i = 0;
    for (const char* name : names) std::strcpy(reinterpret_cast<char*>(list.data() + 4 + 64 * i++), name);
    return list;
}

TEST(ForcedSecurePrint, ModelSwitchFlagAndFixedSettings) {
    auto model = std::make_unique<UiDeviceModel>();
    std::memset(model.get(), 0, sizeof(UiDeviceModel));
    std::vector<BYTE> devOption(kDevOptionSize, 0);
    const SHORT on = 1;
    std::memcpy(devOption.data() + kDevOptionFixSecurePrintAt, &on, 2);
    const std::vector<BYTE> withOutput = fix_list({"Copies", "OutputMethod"});
    const std::vector<BYTE> without = fix_list({"Copies"});
    struct Case {
        const char* what;
        LONG fixSecurePrint;
        SHORT flag;
        const std::vector<BYTE>* list;
        BOOL forced;
    } cases[] = {
        {"enabled and flagged, no fixed settings", 1, 1, nullptr, TRUE},
        {"TYPE2 and flagged, a list without the output method", 2, 1, &without, TRUE},
        {"the fixed settings list the output method", 1, 1, &withOutput, FALSE},
        {"TYPE3 whatever the settings say", 3, 1, nullptr, FALSE},
        {"disabled", 0, 1, nullptr, FALSE},
        {"enabled, nothing flagged", 1, 0, nullptr, FALSE},
    };
    for (const Case& c : cases) {
        // One model and one settings buffer serve all the cases, so both inputs are rewritten on
        // each pass; otherwise a case would run with the values of the one before it.
        model->FixSecurePrint = c.fixSecurePrint;
        std::memcpy(devOption.data() + kDevOptionFixSecurePrintAt, &c.flag, 2);
        EXPECT_EQ(MustForceSecurePrint(model.get(), devOption.data(), nullptr, c.list ? c.list->data() : nullptr), c.forced)
            << c.what;
    }
    EXPECT_FALSE(MustForceSecurePrint(nullptr, devOption.data(), nullptr, nullptr)) << "no model";
}

}  // namespace
