// The driver-type copy protect editor: one dialog that carries the pages' controls under their ids,
// so both page procedures run on it, plus the custom text and its font.
#include <cstring>

#include "dproc/dialogs/copyprotect/copy_protect_edit_dlg.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int { IDC_TEXT = 1678, IDC_FONT = 1350, IDC_DEFAULT = 1032 };
// The row value of the string list that stands for the user's own text; only with it can the text
// edit be used and must it be filled.
constexpr int kCustomString = 100;
constexpr int kPatternHeight = 32;
constexpr LONG kTextLimit = 128;
constexpr int kMsgCaption = 1, kMsgNoText = 32;

const DWORD kHelp[] = {2150, 5831, 2151, 5831, 2152, 5832, 2153, 5832, 2154, 5833, 2155, 5833, 2156, 5834,
                       2157, 5834, 1683, 5835, 2129, 5835, 1678, 5835, 1685, 5836, 1350, 5836, 2141, 5837,
                       2142, 5837, 2143, 5838, 2144, 5838, 1032, 9510, 0, 0};
// There is no field table for Default: the procedure below copies text and font itself, and the
// other settings are left to the page procedures.
const DlgCommonDesc kDesc{DLG_CP_DRV_EDIT, TRUE, nullptr, nullptr, kHelp, 5830, IDC_DEFAULT, nullptr, 0};

PageContext ctx_of(HWND h) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(h, DWLP_USER)); }

bool custom_selected(HWND hDlg)
{
    // No selected row counts as not custom, so the text edit is then disabled.
    const OptionItem* r = GetOptionComboRow(hDlg, IDC_CP_STRING);
    return r && r->value == kCustomString;
}

void show_text(HWND hDlg, const OEMDEV* d)
{
    // The stored field need not be terminated, so the copy goes into a larger zeroed buffer and is
    // cut after 31 characters.
    WCHAR sz[33] = {};
    std::memcpy(sz, d->szCPText, sizeof d->szCPText);
    sz[31] = 0;
    SetDlgItemTextW(hDlg, IDC_TEXT, sz);
}

void select_font(HWND hDlg, const OEMDEV* d)
{
    WCHAR sz[33] = {};
    std::memcpy(sz, d->szCPFontName, sizeof d->szCPFontName);
    sz[31] = 0;
    // Starting at -1 searches the list from its first row, and only a whole name matches. A font
    // that is not installed gives CB_ERR, which is also -1 and clears the selection.
    const LRESULT i = SendDlgItemMessageW(hDlg, IDC_FONT, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(sz));
    SendDlgItemMessageW(hDlg, IDC_FONT, CB_SETCURSEL, WPARAM(sz[0] ? i : -1), 0);
}

void draw_pattern(const DRAWITEMSTRUCT* p)
{
    // The pattern pictures are not among VARNEL_D's resources: the list shows the names alone.
    DrawCopyProtectFrame(
        p,
        [](const DRAWITEMSTRUCT* it, void*) {
            // An item without a row is left blank. The name is copied into a fixed buffer of 49
            // cells, whose size is passed along.
            if (const auto* r = reinterpret_cast<const OptionItem*>(it->itemData)) {
                WCHAR text[49];
                CopyDispText(text, 49, r->name);
                DrawOwnerItemSysIconText(it, 0, text);
            }
        },
        nullptr);
}

// The text follows the chosen string; without permission it and the font list stay locked with the rest.
void renew_text(HWND hDlg, bool bFocus)
{
    const bool custom = custom_selected(hDlg);
    const bool permitted = IsSheetPermitted(ctx_of(hDlg)) != FALSE;
    EnableWindow(GetDlgItem(hDlg, IDC_TEXT), custom && permitted);
    // The font list is only turned off here; with permission its state is left as it is.
    if (!permitted)
        EnableWindow(GetDlgItem(hDlg, IDC_FONT), FALSE);
    // The focus moves only when the user has just picked the custom string, not at start-up or
    // after Default.
    if (custom && permitted && bFocus)
        FocusDlgItem(hDlg, IDC_TEXT);
}

bool on_ok(HWND hDlg)
{
    OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    // With nothing to store into, the dialog may still close.
    if (!d)
        return true;
    // Takes at most 31 characters and the terminator; the rest of the buffer is zero, so the full
    // copy below leaves no remains of an older text.
    WCHAR text[32] = {};
    GetDlgItemTextW(hDlg, IDC_TEXT, text, 32);
    // Only the custom string needs a text. For any other string an empty edit is accepted and
    // stored as empty.
    if (custom_selected(hDlg) && !text[0]) {
        MyMessageBoxStr(hDlg, kMsgCaption, kMsgNoText, 0, MB_OK | MB_ICONWARNING, nullptr, nullptr);
        FocusDlgItem(hDlg, IDC_TEXT);
        return false;
    }
    std::memset(d->szCPText, 0, sizeof d->szCPText);
    std::memcpy(d->szCPText, text, sizeof text);
    const LRESULT i = SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETCURSEL, 0, 0);
    // Without a selection the stored font name is kept. The length is asked first because
    // CB_GETLBTEXT would write past the 64 cells for a longer name.
    if (i >= 0 && SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETLBTEXTLEN, WPARAM(i), 0) < 64) {
        WCHAR face[64] = {};
        SendDlgItemMessageW(hDlg, IDC_FONT, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(face));
        // Cuts the name to 31 characters so that the stored field keeps a terminator, as
        // select_font expects.
        face[31] = 0;
        std::memset(d->szCPFontName, 0, sizeof d->szCPFontName);
        std::memcpy(d->szCPFontName, face, sizeof d->szCPFontName);
    }
    return true;
}

}  // namespace

INT_PTR CALLBACK CopyProtectDrvEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result))
        return result;
    if (uMsg == WM_INITDIALOG) {
        // Taken before the page procedures adjust the block, so that Cancel leaves it as it was.
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        TakeDlgBackup(ctx_of(hDlg));
    }
    // Both page procedures get the message before this dialog does and their answers are dropped,
    // so the code below adds to their work and decides the return value.
    CopyProtectItemPageProc(hDlg, uMsg, wParam, lParam);
    CopyProtectPatternPageProc(hDlg, uMsg, wParam, lParam);
    const PageContext ctx = ctx_of(hDlg);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    switch (uMsg) {
    case WM_INITDIALOG:
        if (d) {
            // The pattern page selects its pattern only for dialog type 1; this editor shows the
            // stored one whatever the type, as it shows every other list.
            SelectCopyPattern(hDlg, ctx);
            show_text(hDlg, d);
            FillFontNameCombo(hDlg, IDC_FONT, GetSheetFontNameList(ctx, hDlg));
            select_font(hDlg, d);
        }
        // Needs the string list's selection, so it has to follow the page procedures' own
        // WM_INITDIALOG.
        renew_text(hDlg, false);
        SetEditItemLimit(hDlg, IDC_TEXT, kTextLimit);
        return TRUE;
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); m && m->CtlID == UINT(IDC_CP_PATTERN)) {
            m->itemHeight = kPatternHeight;
            return TRUE;
        }
        return TRUE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); p && p->CtlID == UINT(IDC_CP_PATTERN))
            draw_pattern(p);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_CP_STRING && code == CBN_SELENDOK) {
            renew_text(hDlg, true);
            return TRUE;
        }
        if (id == IDOK && code == BN_CLICKED) {
            // A missing custom text keeps the dialog open, with the focus back in the edit.
            if (on_ok(hDlg))
                EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            CancelDlgCommon(hDlg, ctx);
            return TRUE;
        }
        // The page procedures have already seen this click. What remains is the custom text and
        // the font, copied from the default block, and the pattern, which is selected again from
        // the settings.
        if (id == IDC_DEFAULT && code == BN_CLICKED) {
            OEMDEV* w = GetSheetDocDMode(ctx);
            const OEMDEV* def = w ? GetSheetDefaultDMode(ctx) : nullptr;
            if (def) {
                std::memcpy(w->szCPText, def->szCPText, sizeof w->szCPText);
                std::memcpy(w->szCPFontName, def->szCPFontName, sizeof w->szCPFontName);
                SelectCopyPattern(hDlg, ctx);
                show_text(hDlg, w);
                select_font(hDlg, w);
            }
            // Default may have changed the selected string, so the text edit's state is worked out
            // anew, without moving the focus.
            renew_text(hDlg, false);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}
