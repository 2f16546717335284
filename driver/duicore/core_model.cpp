/*
 * Loads the printer model from a description file and keeps it in process-wide globals, together
 * with the option table built from it and the vendor word. A load replaces the previous model and
 * then takes the remaining settings from the same open file, closing it on each path out. The
 * vendor word has a built-in default and is passed on to the per-user key code whenever it
 * changes.
 */
#include "duicore/core_model.h"

#include <cstring>

#include "common/auth_messages.h"
#include "common/cipher_setting.h"
#include "common/feature_sections.h"
#include "common/model_file_damage.h"
#include "common/module_path.h"
#include "common/user_printer_key.h"
#include "common/wrx_reader.h"
#include "common/wrx_vendor_name.h"
#include "duicore/ui_library.h"
#include "plat/win.h"

devmodel::UiDeviceModel* g_pCoreDeviceModel = nullptr;
devmodel::DeviceOptionTable* g_pCoreDeviceOptions = nullptr;

namespace {

const WCHAR kDefaultVendor[] = u"Halvane";
WCHAR g_szVendorName[CORE_VENDOR_CCH] = u"Halvane";

}  // namespace

// Returns the live buffer, not a copy, so a later load or reset changes the text under a caller
// that kept the pointer.
LPCWSTR GetCoreVendorName() { return g_szVendorName; }

void ResetCoreVendorName() {
    // The whole field is cleared first so that no tail of a longer earlier word remains behind the
    // default.
    std::memset(g_szVendorName, 0, sizeof g_szVendorName);
    std::memcpy(g_szVendorName, kDefaultVendor, sizeof kDefaultVendor);
    SetUserKeyVendorWord(g_szVendorName);
}

void ReadVendorName(WrxFile* pFile) {
    static_assert(CORE_VENDOR_CCH == kWrxVendorWordChars + 1, "the vendor word is read into its own field");
    if (ReadWrxVendorWord(pFile, g_szVendorName)) SetUserKeyVendorWord(g_szVendorName);
}

void ReadExcelJobCtrlDefault(WrxFile* /*pFile*/) {
    // Users without a value of their own are not subject to the spreadsheet duplex rule.
    if (g_pCoreDeviceModel)
        g_pCoreDeviceModel->ExcelJobCtrl = 0;
}

int LoadCoreDeviceModelFromPath(LPCWSTR pszPath) {
    WrxFile* f = OpenWrxFile(pszPath);
    if (!f)
        return 0;
    NameModelFileDamage(f);
    // The old model is freed only once the file has opened: a path that cannot be opened leaves it
    // in place, while a failed parse leaves none.
    FreeCoreDeviceModel();
    g_pCoreDeviceModel = devmodel::ParseDeviceModel(devmodel::DescFile(f));
    if (!g_pCoreDeviceModel) {
        CloseWrxFile(f);
        return 0;
    }
    g_pCoreDeviceOptions = devmodel::BuildDeviceOptionTable(devmodel::DescFile(f), g_pCoreDeviceModel);
    LoadUIEncryptionSetting(f);
    // Must follow the parse, as it overwrites a field of the new model.
    ReadExcelJobCtrlDefault(f);
    ReadVendorName(f);
    LoadAuthMessageStr(f);
    CloseWrxFile(f);
    return 1;
}

int LoadCoreDeviceModel() {
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(GetCoreModule(), u"VARNEL_D.WRX", szPath, MAX_PATH))
        return 0;
    return LoadCoreDeviceModelFromPath(szPath);
}

void FreeCoreDeviceModel() {
    // The option table was built from the model, so it is released first; clearing both pointers
    // lets this run again before the next load.
    devmodel::FreeDeviceOptionTable(g_pCoreDeviceOptions);
    g_pCoreDeviceOptions = nullptr;
    if (g_pCoreDeviceModel)
        devmodel::FreeDeviceModel(g_pCoreDeviceModel);
    g_pCoreDeviceModel = nullptr;
}
