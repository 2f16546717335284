// GetFormFileName: the file dialog in which a form file is named or picked, with the form name under the
// file types, and the shared-folder rule of a job that records a form for everyone.
#include "dproc/dialogs/overlay/form_file_dialog.h"

#include <cstring>
#include <string>

#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/stores/forms/form_file_check.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/services/windows/table_help.h"
#include "dproc/services/windows/window_help.h"

namespace {

// Pairs of control id and help id, closed by two zeros. The hook picks the table by whether the
// name field is enabled, and it disables that field for import.
const DWORD kHelpCreate[] = {IDC_FORM_NAME_LABEL, 4180, IDC_FORM_NAME, 4180, 0, 0};
const DWORD kHelpImport[] = {IDC_FORM_NAME_LABEL, 4170, IDC_FORM_NAME, 4170, 0, 0};

// Finds the caller's request from the hook's window. WM_INITDIALOG stores the OPENFILENAMEW
// pointer in DWLP_USER, so a message that arrives earlier gets null here, and the hook has to test
// the result.
FormFileNameRequest* RequestOf(HWND hDlg)
{
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    return ofn ? reinterpret_cast<FormFileNameRequest*>(ofn->lCustData) : nullptr;
}

// The file dialog's start folder when nothing names one: the root of the system folder's path.
std::u16string SystemRoot()
{
    WCHAR dir[MAX_PATH] = {};
    GetWindowsDirectoryW(dir, MAX_PATH);
    const std::u16string d(dir);
    // "C:\Windows" gives "C:\". A path without a drive letter is cut after its first separator,
    // and one without any separator gives a single backslash.
    if (d.size() >= 3 && d[1] == u':') return d.substr(0, 3);
    const size_t slash = d.find_first_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string(u"\\") : d.substr(0, slash + 1);
}

// The form-name row goes under the standard dialog's file-type label and combo.
void LineUpFormName(HWND hDlg)
{
    // The hook owns only the child template; the standard controls belong to its parent, the file
    // dialog itself.
    const HWND parent = GetParent(hDlg);
    const HWND label = GetDlgItem(parent, stc2), combo = GetDlgItem(parent, cmb1);
    if (!label || !combo) return;
    RECT rl{}, rc{}, own{};
    GetWindowRect(label, &rl);
    GetWindowRect(combo, &rc);
    // The two corners of the rectangle are mapped as two points from screen to child coordinates,
    // because SetWindowPos below places the row within the child.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rl), 2);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    // The combo's own height, not its open list's.
    GetWindowRect(GetDlgItem(parent, edt1), &own);
    const LONG rowCy = own.bottom - own.top;
    // With the combo's top at 200 and an edit field 23 high, the name field starts at 229 and its
    // label at 231.
    const LONG y = rc.top + rowCy + 6;
    SetWindowPos(GetDlgItem(hDlg, IDC_FORM_NAME_LABEL), nullptr, rl.left, y + 2, rl.right - rl.left, rl.bottom - rl.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(GetDlgItem(hDlg, IDC_FORM_NAME), nullptr, rc.left, y, rc.right - rc.left, rowCy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shows the form name stored in the file selected for import. Without a path or a readable header
// it returns early, and the name shown before stays.
void ShowSelectedFormName(HWND hDlg)
{
    WCHAR path[260] = {};
    SendMessageW(GetParent(hDlg), CDM_GETFILEPATH, 260, reinterpret_cast<LPARAM>(path));
    path[259] = 0;
    FormFileHeader h;
    if (!path[0] || !ReadFormFileHeader(path, &h)) return;
    WCHAR name[64] = {};
    // The ANSI name wins when there is one; the wide name serves only when the ANSI one is empty.
    if (h.szFormName[0]) {
        MultiByteToWideChar(CP_ACP, 0, h.szFormName, -1, name, 63);
    } else {
        std::memcpy(name, h.szWideFormName, sizeof name);
    }
    // The raw copy of the wide name can fill all 64 units, so the end is set here for both
    // branches.
    name[63] = 0;
    SetDlgItemTextW(hDlg, IDC_FORM_NAME, name);
}

}  // namespace

UINT_PTR CALLBACK FormFileDlgHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG: {
        // Must come before the first RequestOf call, which reads this slot.
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        const FormFileNameRequest* r = RequestOf(hDlg);
        ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
        ReplaceDlgDispString(hDlg, g_DispCreateOvlForm);
        LineUpFormName(hDlg);
        SendDlgItemMessageW(hDlg, IDC_FORM_NAME, EM_LIMITTEXT, 31, 0);
        const HWND file = GetParent(hDlg);
        // Import takes the name from the file, so the row only displays it and cannot be typed in.
        if (r && r->mode == 1) {
            EnableWindow(GetDlgItem(hDlg, IDC_FORM_NAME_LABEL), FALSE);
            EnableWindow(GetDlgItem(hDlg, IDC_FORM_NAME), FALSE);
        } else {
            CentreWindowOnDesktop(file);
        }
        // Without an owner the dialog could open behind other windows. It is made topmost here,
        // and WM_SHOWWINDOW takes that back once it is being shown.
        if (r && !r->hOwner) {
            SetWindowPos(file, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            CentreWindowOnDesktop(file);
        }
        return 1;
    }
    case WM_SHOWWINDOW:
        if (const FormFileNameRequest* r = RequestOf(hDlg); r && !r->hOwner) {
            SetWindowPos(GetParent(hDlg), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(GetParent(hDlg));
        }
        return 0;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const OFNOTIFYW*>(lParam);
        FormFileNameRequest* r = RequestOf(hDlg);
        if (!nm || !r) return 0;
        // The typed name must be fetched while the dialog still exists, so it goes into the
        // request at OK. Returning 0 lets the dialog accept the file.
        if (nm->hdr.code == CDN_FILEOK && r->mode == 0) {
            WCHAR name[64] = {};
            GetDlgItemTextW(hDlg, IDC_FORM_NAME, name, 64);
            std::memcpy(r->szFormName, name, sizeof name);
        } else if (nm->hdr.code == CDN_SELCHANGE && r->mode == 1) {
            ShowSelectedFormName(hDlg);
        }
        return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: {
        ShowTableHelp(uMsg, wParam, lParam, IsWindowEnabled(GetDlgItem(hDlg, IDC_FORM_NAME)) ? kHelpCreate : kHelpImport);
        return 1;
    }
    default:
        return 0;
    }
}

PLAT_EXPORT INT GetFormFileName(FormFileNameRequest* r)
{
    if (!r) return 0;
    WCHAR filter[261] = {};
    const char16_t kFilter[] = u"Form file(*.WFV)|*.WFV||";
    // The bars become the nulls the filter format needs: the label, its pattern, then an empty
    // string as the end. The zeroed buffer supplies the last terminator.
    for (size_t i = 0; kFilter[i] && i < 260; ++i) filter[i] = kFilter[i] == u'|' ? u'\0' : kFilter[i];
    r->szPath[259] = 0;
    r->szSharedFolder[259] = 0;
    std::u16string first;
    // The folder of a proposed path comes first, then the shared folder, then the folder
    // remembered for this printer and driver.
    if (r->szPath[0]) first = FormPathFolder(r->szPath);
    else if (r->bSharedFolder) first = r->szSharedFolder;
    else first = GetFormInitialDir(r->pszVendor, r->pszPrinter, r->pszDriver);
    if (first.empty()) first = SystemRoot();
    // The file name field starts with the proposed name only.
    if (r->szPath[0]) {
        const std::u16string p(r->szPath);
        const size_t slash = p.find_last_of(u"\\/");
        const std::u16string name = slash == std::u16string::npos ? p : p.substr(slash + 1);
        // The whole field is zeroed before the copy, which brings no terminator of its own. The
        // folder was taken from the path above, before it is lost here.
        std::memset(r->szPath, 0, sizeof r->szPath);
        std::memcpy(r->szPath, name.c_str(), name.size() * sizeof(WCHAR));
    }
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = r->hOwner;
    ofn.hInstance = g_Framework.hDlgRes;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = r->szPath;
    ofn.nMaxFile = 260;
    ofn.lpstrInitialDir = first.c_str();
    ofn.lpstrTitle = r->mode == 1 ? g_HandOn.szImportOvlFormTitle : g_HandOn.szCreateOvlFormTitle;
    ofn.Flags = 0x80464 | (r->mode == 1 ? OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
    ofn.lpstrDefExt = u"WFV";
    ofn.lpfnHook = FormFileDlgHookProc;
    ofn.lCustData = reinterpret_cast<LPARAM>(r);
    ofn.lpTemplateName = MAKEINTRESOURCEW(DLG_FORM_FILE_CHILD);

    INT result = 0;
    if (r->mode == 1) {
        result = GetOpenFileNameW(&ofn);
    } else if (!r->bSharedFolder) {
        result = GetSaveFileNameW(&ofn);
    } else {
        // Repeats until the file lies in the shared folder, the user agrees to another folder, or
        // the dialog is cancelled. After a No the dialog opens again with the last choice still in
        // szPath.
        for (;;) {
            if (!GetSaveFileNameW(&ofn)) {
                result = 0;
                break;
            }
            const std::u16string dir = FormPathFolder(r->szPath), shared(r->szSharedFolder);
            // Without both folders there is nothing to compare, and the call counts as cancelled.
            if (dir.empty() || shared.empty()) {
                result = 0;
                break;
            }
            result = 1;
            if (SameFormFolder(dir, shared)) break;
            if (MyMessageBox(r->hOwner, 8, 440, 0, MB_YESNO | MB_ICONINFORMATION, 0, 0) == IDYES) {
                r->bSharedFolder = 0;
                break;
            }
        }
    }
    // The shared folder is never remembered as the user's own. A folder accepted in its place is,
    // since the loop cleared the flag: "D:\Forms\a.WFV" stores "D:\Forms\".
    if (result && !r->bSharedFolder) {
        // The folder with its drive, for the next dialog to start in.
        const std::u16string p(r->szPath);
        const size_t slash = p.find_last_of(u"\\/");
        if (slash != std::u16string::npos) SetFormInitialDir(r->pszVendor, r->pszPrinter, r->pszDriver, p.substr(0, slash + 1));
    }
    return result;
}
