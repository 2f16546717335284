/*
 * Keeps a constant table of dialog procedures and finds a row by template number or by procedure
 * name. Both lookups get their range from DialogProcRows, scan it from the start and return the
 * first match or null. The rows are static, so callers may keep the pointers.
 */
#include "dproc/framework/dialog_table.h"

#include <cstring>

#include "dproc/devoverlay/file_list.h"
#include "dproc/paperdialogs/entry_name_select.h"
#include "dproc/security/middle_server_dlg.h"
#include "dproc/security/printer_setting_dlgs.h"

namespace {

// Kept in template order; each dialog adds its own row beside its neighbours.
const DialogProcRow kRows[] = {
    {0, nullptr, nullptr},  // keeps the array non-empty; never matched
    {0, "MiddleServerAuthDlgProc", MiddleServerAuthDlgProc, OpenMiddleServerAuthDlgOnSheet},
    {154, "AcquisitionSettingDlgProc", AcquisitionSettingDlgProc},
    {DLG_ENTRY_NAME_SELECT, "EntryNameSelectDlgProc", paperdlg::EntryNameSelectDlgProc},
    {DLG_DEV_OVL_FILE_LIST, "DevOverlayFileDlgProc", devovl::DevOverlayFileDlgProc},
    {3467, "UserAuthenticSettingDlgProc", UserAuthenticSettingDlgProc},
    {3490, "SecurePrintSettingDlgProc", SecurePrintSettingDlgProc},
};

}  // namespace

// Steps over the placeholder, so seven entries yield six rows. Its null name must stay out of the
// range, because FindDialogProcByName passes each name to strcmp.
const DialogProcRow* DialogProcRows(size_t* pnCount) {
    *pnCount = sizeof kRows / sizeof kRows[0] - 1;
    return kRows + 1;
}

const DialogProcRow* FindDialogProcByTemplate(int nTemplateId) {
    size_t n = 0;
    const DialogProcRow* rows = DialogProcRows(&n);
    for (size_t i = 0; i < n; ++i)
        if (rows[i].nTemplateId == nTemplateId) return &rows[i];
    return nullptr;
}

const DialogProcRow* FindDialogProcByName(const char* pszName) {
    if (!pszName) return nullptr;
    size_t n = 0;
    const DialogProcRow* rows = DialogProcRows(&n);
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(rows[i].pszName, pszName) == 0) return &rows[i];
    return nullptr;
}
