/*
 * Reads and writes the per-user ExcelJobCtrl value in the registry and loads the user's
 * job-security values into a private block. ExcelJobCtrl and the box mode come from
 * g_pCoreDeviceModel, with 0 standing in when that pointer is null. For the security values, the
 * forced state is worked out first, packed into a UserAuthModel and handed to LoadUserAuthSetting.
 */
#include "duicore/user_settings.h"

#include <string>

#include "common/device_option_table.h"
#include "duicore/core_model.h"

namespace {

DWORD model_excel_default() { return g_pCoreDeviceModel ? DWORD(g_pCoreDeviceModel->ExcelJobCtrl) : 0; }

}  // namespace

BOOL QueryExcelJobCtrl(HANDLE hPrinter, DWORD* pValue) {
    if (!pValue) return FALSE;
    *pValue = model_excel_default();
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return FALSE;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
    DWORD v = 0;
    // The value is read into a local, so a failed read leaves the model default in the caller's
    // variable.
    const bool read = ReadExactValue(hKey, u"ExcelJobCtrl", &v, sizeof v);
    RegCloseKey(hKey);
    if (!read) return FALSE;
    *pValue = v;
    return TRUE;
}

DWORD GetExcelJobCtrl(HANDLE hPrinter) {
    DWORD v = 0;
    // The result can be ignored: the query stores the model default before any step that can fail,
    // so v is usable either way.
    QueryExcelJobCtrl(hPrinter, &v);
    return v;
}

BOOL SetExcelJobCtrl(HANDLE hPrinter, DWORD dwValue) {
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return FALSE;
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const bool ok = RegSetValueExW(hKey, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                   sizeof dwValue) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return ok;
}

UserAuthModel CoreUserAuthModel(BOOL bForceSecurePrint, BOOL bOutputMethodPreserve, BYTE nDefaultOutputMethod) {
    UserAuthModel m = {};
    m.nBoxSave = g_pCoreDeviceModel ? g_pCoreDeviceModel->BoxSave : 0;
    m.bForceSecurePrint = bForceSecurePrint;
    m.bOutputMethodPreserve = bOutputMethodPreserve;
    m.nDefaultOutputMethod = nDefaultOutputMethod;
    return m;
}

BOOL LoadCoreUserAuthSetting(HANDLE hPrinter, OEMDEV* pBlk, const DevOption* pOption) {
    if (!pBlk || !pOption) return FALSE;
    const BOOL force = devmodel::MustForceSecurePrintFor(g_pCoreDeviceModel, reinterpret_cast<const BYTE*>(pOption),
                                                         g_pCoreDeviceOptions, hPrinter);
    const UserAuthModel model = CoreUserAuthModel(force, pOption->nOutputMethodPreserve != 0, kCoreDefaultOutputMethod);
    return LoadUserAuthSetting(hPrinter, GetCoreVendorName(), pBlk, &model);
}
