// The blank-page warning and the document file name pop-up. Both run in the printing application's
// process while VARNEL_C handles a document event, outside any property sheet: no constraint checks, no
// dialog hooks of VARNEL_D.
#include "dproc/dialogs/printing/print_popups.h"

#include <cstring>
#include <string>

#include "common/user_keys.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/window_help.h"
#include "plat/gdi_icon.h"

namespace {

// Runs two modal dialogs: a Yes/No question about blank pages, and an edit box for a job's
// document name. Each opener passes a parameter block by address; the dialog procedure keeps that
// pointer in DWLP_USER when the dialog starts and reads it back on later commands, so the block
// must live until the dialog closes. The exported openers check the caller's block first. The
// sheet openers build one from the page context and run a procedure that the caller supplies. The
// question answers through the dialog result alone, while the name is also written into the job's
// private block on OK.
constexpr int IDC_BLANK_ICON = 1201, IDC_BLANK_FOUND = 3230, IDC_BLANK_PAGES = 3231, IDC_BLANK_ASK = 3232;
constexpr int IDC_DOCNAME_LABEL = 3363, IDC_DOCNAME_EDIT = 3364, IDC_DOCNAME_MAX = 3365, IDC_DEFAULT = 1032;
constexpr LONG kDocNameCch = 260;

// Pairs of control id and help topic, closed by a pair of zeros. The label and the edit box share
// one topic.
const DWORD kDocNameHelp[] = {IDC_DOCNAME_LABEL, 30100, IDC_DOCNAME_EDIT, 30100, IDC_DEFAULT, 9510, 0, 0};
const ClipTestItem kDocNameClip[] = {
    {IDC_DOCNAME_LABEL, CLIP_STATIC, nullptr, 0}, {IDC_DOCNAME_MAX, CLIP_STATIC, nullptr, 0},
    {IDOK, CLIP_BUTTON, nullptr, 0},             {IDCANCEL, CLIP_BUTTON, nullptr, 0},
    {IDC_DEFAULT, CLIP_BUTTON, nullptr, 0},      {9, CLIP_BUTTON, nullptr, 0},
    {0, 0, nullptr, 0},
};

// The display name of the blank-share choice of that value; empty when no choice has it.
std::u16string BlankRatioName(BYTE ratio)
{
    // A missing table skips the loop, and a row with an empty key ends it.
    for (const OptionItem* it = FindStaticOptionTable("ChkBlankRatio_op"); it && it->key[0]; it = NextOptionItem(it)) {
        if (it->value != ratio)
            continue;
        WCHAR name[48];
        // The name is copied and its last cell forced to zero, so one that fills all 48 characters
        // is cut to 47 instead of being read past its end.
        std::memcpy(name, it->name, sizeof name);
        name[47] = 0;
        return name;
    }
    return {};
}

// Fills in the caption, the message, the question and the page list from the parameter block. This
// needs both the private block and the printer handle; if either is missing, the message and the
// question are blanked and the caption stays as it was.
void InitBlankRatio(HWND hDlg, const BlankRatioPopupParam* p)
{
    ReplaceDlgDispString(hDlg, g_DispChkBlankRatio);
    // Only Yes or No answers the question: the window's Close is offered nowhere.
    EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    if (p->pOem && p->phPrinter) {
        WCHAR printer[kUserKeyNameCch] = {};
        GetPrinterNameByHandle(*p->phPrinter, printer, kUserKeyNameCch);
        WCHAR item[DISPSTR_OUT_CCH] = {};
        GetDispStringByKey(g_DispPropertyOther, "ChkBlankRatio", item);
        // A printer "A" and an item "B" give the caption "A [B]".
        const std::u16string caption = std::u16string(printer) + u" [" + item + u"]";
        SetWindowTextW(hDlg, caption.c_str());

        // Starting text as empty matters: when no choice matches, this empty string is what
        // reaches the message field.
        WCHAR format[1024] = {}, text[1024] = {};
        GetMessageStr(600, format, 1024);
        const std::u16string name = BlankRatioName(p->pOem->nChkBlankRatio);
        // Without a choice of that value the message would name nothing: it stays empty.
        if (!name.empty()) {
            const PlatFmtArg arg = PlatFmtWStr(name.c_str());
            if (FAILED(PlatFormatMessageText(text, 1024, format, &arg, 1)))
                text[0] = 0;
        }
        SetDlgItemTextW(hDlg, IDC_BLANK_FOUND, text);
        // The buffer is used again for the question, which is possible because the message has
        // already been handed to its control.
        GetMessageStr(601, text, 1024);
        SetDlgItemTextW(hDlg, IDC_BLANK_ASK, text);
        SetDlgItemTextW(hDlg, IDC_BLANK_PAGES, p->pszPages ? p->pszPages : u"");
    } else {
        SetDlgItemTextW(hDlg, IDC_BLANK_FOUND, u"");
        SetDlgItemTextW(hDlg, IDC_BLANK_ASK, u"");
    }
    CentreWindowOnDesktop(hDlg);
    // Works together with the FALSE that the dialog procedure returns from WM_INITDIALOG: TRUE
    // would let the system set the focus itself and undo this.
    FocusDlgItem(hDlg, IDYES);
}

// Gives null until WM_INITDIALOG has stored the pointer, so callers must test it: a control can
// send a command before that.
FileNamePopupParam* DocNameParam(HWND hDlg)
{
    return reinterpret_cast<FileNamePopupParam*>(GetWindowLongPtrW(hDlg, DWLP_USER));
}

void ShowDocName(HWND hDlg, const OEMDEV* pOem)
{
    // Works on a local copy, so that a stored name without a closing zero is cut at 259 characters
    // while the job's block stays unchanged.
    WCHAR name[260];
    std::memcpy(name, pOem->szOutputFileName, sizeof name);
    name[259] = 0;
    SetDlgItemTextW(hDlg, IDC_DOCNAME_EDIT, name);
}

void StoreDocName(HWND hDlg, OEMDEV* pOem)
{
    WCHAR name[260] = {};
    // The size includes the closing zero, so at most 259 characters are taken over.
    GetDlgItemTextW(hDlg, IDC_DOCNAME_EDIT, name, 260);
    // An emptied field keeps the name the job had.
    if (!name[0])
        return;
    // The whole field is cleared first, so nothing of a longer old name is left behind the new
    // one.
    std::memset(pOem->szOutputFileName, 0, sizeof pOem->szOutputFileName);
    std::memcpy(pOem->szOutputFileName, name, sizeof name);
}

}  // namespace

// The procedure of the blank-page question. A null parameter leaves the dialog unfilled and its
// buttons without effect, which is why the exported opener refuses null.
INT_PTR CALLBACK ChkBlankRatioDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        if (lParam)
            InitBlankRatio(hDlg, reinterpret_cast<const BlankRatioPopupParam*>(lParam));
        return FALSE;
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Other owner-drawn controls are left to the default handling.
        if (!dis || dis->CtlID != IDC_BLANK_ICON)
            return FALSE;
        // A stock icon from LoadIconW is shared by the system, so it is not destroyed after
        // drawing.
        DrawIconEx(dis->hDC, dis->rcItem.left, dis->rcItem.top, LoadIconW(nullptr, IDI_INFORMATION), 32, 32, 0,
                   nullptr, DI_NORMAL);
        return TRUE;
    }
    case WM_COMMAND:
        // Only Yes and No close it: Esc and the Close command are no answer.
        if (!GetWindowLongPtrW(hDlg, DWLP_USER))
            return TRUE;
        if (LOWORD(wParam) == IDYES || LOWORD(wParam) == IDNO)
            EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Shows the job's name at the start and checks it both while typing and on OK. The block is
// written on OK alone, so closing with Cancel leaves the job's name as it was.
INT_PTR CALLBACK DocFileNameDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
        ReplaceDlgDispString(hDlg, g_DispDocFileName);
        SetEditItemLimit(hDlg, IDC_DOCNAME_EDIT, kDocNameCch);
        if (const auto* p = reinterpret_cast<FileNamePopupParam*>(lParam); p && p->pOem)
            ShowDocName(hDlg, p->pOem);
        return TRUE;
    }
    case WM_HELP:
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kDocNameHelp));
        return TRUE;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kDocNameHelp));
        return TRUE;
    case WM_COMMAND: {
        FileNamePopupParam* p = DocNameParam(hDlg);
        // Covers commands that arrive before the parameter is stored, such as the edit box's own
        // notifications, as well as a dialog opened without a block.
        if (!p || !p->pOem)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_DOCNAME_EDIT:
            // EN_UPDATE comes before the changed text is drawn, so the input is checked on each
            // edit. The box's other notifications need no action.
            if (HIWORD(wParam) == EN_UPDATE)
                CheckEditItemInput(hDlg, IDC_DOCNAME_EDIT, kDocNameCch);
            return TRUE;
        case IDOK:
            // When the check fails the dialog stays open and the block is not touched.
            if (!CheckEditItemValue(hDlg, IDC_DOCNAME_EDIT, FALSE, 0, 0, kDocNameCch))
                return TRUE;
            StoreDocName(hDlg, p->pOem);
            EndDialog(hDlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        case IDC_DEFAULT:
            // Brings back the name that the block still holds, dropping what was typed. This is
            // the job's current name, not a fixed default.
            ShowDocName(hDlg, p->pOem);
            return TRUE;
        case 9:
            OnDriverHelpButton(hDlg, p->phPrinter ? *p->phPrinter : nullptr, u"Doc Name Dialog", kDocNameClip, 30000);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

// What MyDialogBox answers for a dialog it could not show.
constexpr INT kPopupFailed = -1;

PLAT_EXPORT INT Popup_ChkBlankRatioDlg(BlankRatioPopupParam* pParam)
{
    // Without its parameter the dialog would take neither Yes nor No, and nothing could close it.
    if (!pParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kPopupFailed;
    }
    // pParam is passed on by address and not copied here, so the caller must keep it valid until
    // this returns. The result is the button's id, IDYES or IDNO, or the failure value.
    return INT(MyDialogBox(g_Framework.hDlgRes, GetActiveWindow(), DLG_CHK_BLANK_RATIO, ChkBlankRatioDlgProc,
                           reinterpret_cast<LPARAM>(pParam)));
}

PLAT_EXPORT INT Popup_FileNameSettingDlg(FileNamePopupParam* pParam)
{
    // Without the job's block OK and Cancel go unanswered, and nothing could close the dialog.
    if (!pParam || !pParam->pOem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kPopupFailed;
    }
    return INT(MyDialogBox(g_Framework.hDlgRes, GetActiveWindow(), DLG_DOC_FILE_NAME, DocFileNameDlgProc,
                           reinterpret_cast<LPARAM>(pParam)));
}

// Opens the same dialog from a property sheet, with the sheet's window as owner and the caller's
// own procedure. The page list is the fixed text "1".
INT_PTR OpenChkBlankRatioOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    HANDLE printer = GetSheetPrinter(ctx);
    // Both p and printer are locals whose addresses the dialog uses. That holds because the call
    // returns only once the modal dialog has ended.
    BlankRatioPopupParam p{GetSheetDocDMode(ctx), &printer, u"1"};
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_CHK_BLANK_RATIO, pfnProc, reinterpret_cast<LPARAM>(&p));
}

// The counterpart for the document name. The block handed over is the sheet's own, so a name that
// the procedure stores there changes the sheet's settings directly.
INT_PTR OpenDocFileNameOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    HANDLE printer = GetSheetPrinter(ctx);
    FileNamePopupParam p{GetSheetDocDMode(ctx), &printer};
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_DOC_FILE_NAME, pfnProc, reinterpret_cast<LPARAM>(&p));
}
