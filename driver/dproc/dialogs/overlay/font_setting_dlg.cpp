// The Font Setting dialog. Each row of the substitution list carries the printer-font row it is paired
// with (or none); the document's pairs are written only at OK, rebuilt from the list in its order.
#include "dproc/dialogs/overlay/font_setting_dlg.h"

#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/ui_objects.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/codepage.h"
#include "plat/font_families.h"
#include "plat/text.h"

namespace {

enum : int {
    IDC_DOWNLOAD = 1491, IDC_SUBSTITUTE = 1492, IDC_LIST = 1496, IDC_FACE = 1499, IDC_PRN_FONT = 1283,
    IDC_PRN_LABEL = 1495, IDC_DEFAULT = 1032,
};
constexpr LONG kPageId = DLG_FONT_SETTING;

const int kLockIds[] = {1490, 1491, 1492, 1493, 1494, 1495, 1497, 1498, 1499, 1500, 1283, 1032, 0};
const DWORD kHelpIds[] = {
    1490, 6400, 1491, 6400, 1492, 6410, 1493, 6420, 1494, 6430, 1495, 6440, 1496, 6450, 1497, 6460,
    1498, 6460, 1499, 6460, 1500, 6460, 1283, 6460, 1032, 9510, 1069, DWORD(-1), 0, 0,
};
const DlgCommonDesc kDesc{kPageId, TRUE, nullptr, kLockIds, kHelpIds, 6350, IDC_DEFAULT, nullptr, 0};

// Used rows are contiguous from 0, and the first empty name ends the table. The substitution list
// keeps pointers into this array, so it must be loaded before that list is filled and not rebuilt
// while the dialog is open.
PrinterFontRow g_rows[PRINTER_FONT_ROWS];

OEMDEV* doc(HWND hDlg) { return GetSheetDocDMode(reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER))); }
PageContext ctx_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

LRESULT to_list(HWND hDlg, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessageW(hDlg, IDC_LIST, msg, w, l); }
LRESULT to_prn(HWND hDlg, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessageW(hDlg, IDC_PRN_FONT, msg, w, l); }

LPCWSTR not_use_text() { return g_HandOn.szPrinterFontNotUse[0] ? g_HandOn.szPrinterFontNotUse : u"<Not use>"; }

// The count comes from the document and may exceed the arrays, so it is capped at FONT_SUB_ENTRIES
// before it bounds a loop.
UINT entry_count(const OEMDEV* d)
{
    const UINT n = d->SubFontEntryNum;
    return n < FONT_SUB_ENTRIES ? n : FONT_SUB_ENTRIES;
}

// Null means either a face without a pair or a failed request; without the LB_ERR test, -1 would
// be returned as a pointer.
const PrinterFontRow* row_of_list(HWND hDlg, LRESULT i)
{
    const LRESULT v = to_list(hDlg, LB_GETITEMDATA, WPARAM(i));
    return v == LB_ERR ? nullptr : reinterpret_cast<const PrinterFontRow*>(v);
}

// The 8-bit name of a printer-font row, terminated whatever it holds.
void row_ansi(const PrinterFontRow& r, CHAR (&out)[32])
{
    std::memset(out, 0, sizeof out);
    WideCharToMultiByte(CP_ACP, 0, r.szName, -1, out, int(sizeof out), nullptr, nullptr);
    out[sizeof out - 1] = 0;
}

// Compares in the 8-bit form because the document stores names that way. Case matters, and the
// first matching row wins.
const PrinterFontRow* find_row_by_ansi(const char* name)
{
    for (const PrinterFontRow& r : g_rows) {
        if (!r.szName[0]) break;
        CHAR a[32];
        row_ansi(r, a);
        if (std::strcmp(a, name) == 0) return &r;
    }
    return nullptr;
}

// The Printer Font list's entry showing exactly this name; -1 when none.
LRESULT find_prn_entry(HWND hDlg, LPCWSTR name)
{
    const LRESULT n = to_prn(hDlg, CB_GETCOUNT);
    // Starts at 1 because entry 0 is the "not use" line, so a printer font that happened to bear
    // that text could not be confused with it.
    for (LRESULT i = 1; i < n; ++i) {
        WCHAR t[64] = {};
        // The buffer holds 63 characters and a terminator; CB_GETLBTEXT takes no size, so longer
        // entries are passed over.
        if (to_prn(hDlg, CB_GETLBTEXTLEN, WPARAM(i)) >= 64) continue;
        to_prn(hDlg, CB_GETLBTEXT, WPARAM(i), LPARAM(t));
        if (lstrcmpW(t, name) == 0) return i;
    }
    return -1;
}

// Faces are those of the display that a pair can store, each once.
int CALLBACK add_face(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam)
{
    // Each path returns 1, since 0 would end the enumeration. Names starting with "@" are the
    // vertical variants of faces that are listed anyway.
    if (!lf || !(type & TRUETYPE_FONTTYPE) || (type & DEVICE_FONTTYPE)) return 1;
    const WCHAR c = lf->lfFaceName[0];
    if (!c || c == u'@' || c == u'&' || c == u'$') return 1;
    AddFontName(reinterpret_cast<FontNameList*>(lParam), lf->lfFaceName, lf);
    return 1;
}

// Rebuilds the list from the installed faces and looks up each one's pair in d. Item data left
// from on_printer_font is lost, and a stored pair whose face is not installed gets no row, so
// write_pairs will not carry it over.
void fill_substitution_list(HWND hDlg, const OEMDEV* d)
{
    to_list(hDlg, LB_RESETCONTENT);
    FontNameList faces;
    InitFontNameList(&faces);
    if (HDC hdc = GetDC(nullptr)) {
        EnumFontFamiliesW(hdc, nullptr, add_face, reinterpret_cast<LPARAM>(&faces));
        ReleaseDC(nullptr, hdc);
    }
    const UINT n = entry_count(d);
    for (const FontNameNode* f = faces.pHead; f; f = f->pNext) {
        CHAR ansi[32];
        // A face that does not fit the document's 8-bit field could never be stored as a pair, so
        // it is not offered.
        if (!FaceToAnsiField(f->szFaceName, ansi)) continue;
        const PrinterFontRow* paired = nullptr;
        for (UINT i = 0; i < n; ++i) {
            // One byte more than the stored field, so that a name filling all 32 bytes is still
            // terminated.
            CHAR tt[33] = {}, prn[33] = {};
            std::memcpy(tt, d->SubTTFontName[i], 32);
            if (std::strcmp(tt, ansi) != 0) continue;
            std::memcpy(prn, d->SubPrnFontName[i], 32);
            // Null when the printer font is not in the table; the face then shows as not paired.
            // The first entry for a face decides, even if a later one names it again.
            paired = find_row_by_ansi(prn);
            break;
        }
        const LRESULT at = to_list(hDlg, LB_ADDSTRING, 0, LPARAM(f->szFaceName));
        // The data goes to the index LB_ADDSTRING returned, because a sorted list box may place
        // the string anywhere.
        if (at >= 0) to_list(hDlg, LB_SETITEMDATA, WPARAM(at), LPARAM(paired));
    }
    TermFontNameList(&faces);
}

// Rows vary in size, and each gives its own length in cb; plain pointer arithmetic on OptionItem
// would land inside a row.
const OptionItem* next_row(const OptionItem* p)
{
    return reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
}

void fill_download_list(HWND hDlg)
{
    SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_RESETCONTENT, 0, 0);
    const OptionItem* first = FindStaticOptionTable("FontDownload");
    // An empty key ends the table. A cb smaller than the structure also ends it, since a cb of 0
    // would keep next_row on the same row.
    auto valid = [](const OptionItem* p) { return p && p->key[0] && p->cb >= sizeof(OptionItem); };
    int rows = 0;
    for (const OptionItem* p = first; valid(p) && rows < 64; p = next_row(p)) ++rows;
    // Automatic choice and native download are not offered on a sheet once the table has more.
    const bool narrow = rows > 2;
    const OptionItem* p = first;
    for (int i = 0; i < rows; ++i, p = next_row(p)) {
        if (narrow && (i == 0 || lstrcmpiA(p->key, "NativeTTDownload") == 0)) continue;
        const LRESULT at = SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_ADDSTRING, 0, LPARAM(p->name));
        // The item data points into the option table itself, so the table has to stay in place
        // while the dialog is open.
        if (at >= 0) SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_SETITEMDATA, WPARAM(at), LPARAM(p));
    }
}

// Null for no selection, for a failed request and for an item without data; callers take it as "no
// choice".
const OptionItem* download_row(HWND hDlg, LRESULT i)
{
    if (i < 0) return nullptr;
    const LRESULT v = SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_GETITEMDATA, WPARAM(i), 0);
    return v == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(v);
}

// If no row has the stored value, pick stays -1, which clears the combo's selection. on_ok then
// finds no row and leaves nFontDownLoad as it was.
void show_download(HWND hDlg, const OEMDEV* d)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_GETCOUNT, 0, 0);
    LRESULT pick = -1;
    for (LRESULT i = 0; i < n && pick < 0; ++i)
        if (const OptionItem* r = download_row(hDlg, i); r && r->value == LONG(d->nFontDownLoad)) pick = i;
    SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_SETCURSEL, WPARAM(pick), 0);
}

void fill_printer_fonts(HWND hDlg)
{
    to_prn(hDlg, CB_RESETCONTENT);
    for (int i = 0; i < PRINTER_FONT_ROWS && g_rows[i].szName[0]; ++i) {
        const LRESULT at = to_prn(hDlg, CB_ADDSTRING, 0, LPARAM(g_rows[i].szName));
        // Item data is the index in g_rows, because a sorted combo need not show the fonts in
        // table order.
        if (at >= 0) to_prn(hDlg, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    // Added last and with CB_INSERTSTRING, which does not sort: the line stays at 0, where
    // find_prn_entry and on_printer_font expect it. Its data of -1 stands for no font.
    to_prn(hDlg, CB_INSERTSTRING, 0, LPARAM(not_use_text()));
    to_prn(hDlg, CB_SETITEMDATA, 0, LPARAM(-1));
}

// At the limit of pairs only an existing pair may change; below it any face may get one.
void enable_rule(HWND hDlg)
{
    const LRESULT n = to_list(hDlg, LB_GETCOUNT);
    LRESULT paired = 0;
    for (LRESULT i = 0; i < n; ++i) paired += row_of_list(hDlg, i) ? 1 : 0;
    const LRESULT sel = to_list(hDlg, LB_GETCURSEL);
    // With 27 faces paired, the combo is disabled on an unpaired face and stays enabled on a
    // paired one, which can still be changed or cleared.
    const bool on = paired < LRESULT(FONT_SUB_ENTRIES) || (sel >= 0 && row_of_list(hDlg, sel));
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_PRN_FONT), on && IsSheetPermitted(ctx_of(hDlg)));
}

void show_selected(HWND hDlg)
{
    const LRESULT sel = to_list(hDlg, LB_GETCURSEL);
    WCHAR face[LF_FACESIZE + 1] = {};
    // The buffer has room for LF_FACESIZE characters and a terminator; LB_GETTEXT takes no size,
    // so the length is asked first.
    if (sel >= 0 && to_list(hDlg, LB_GETTEXTLEN, WPARAM(sel)) <= LF_FACESIZE)
        to_list(hDlg, LB_GETTEXT, WPARAM(sel), LPARAM(face));
    SetDlgItemTextW(hDlg, IDC_FACE, face);
    const PrinterFontRow* r = sel >= 0 ? row_of_list(hDlg, sel) : nullptr;
    const LRESULT at = r ? find_prn_entry(hDlg, r->szName) : -1;
    // No selection, no pair and a font missing from the combo all show as entry 0, the "not use"
    // line.
    to_prn(hDlg, CB_SETCURSEL, WPARAM(at < 0 ? 0 : at));
    enable_rule(hDlg);
}

void show_all(HWND hDlg, const OEMDEV* d)
{
    show_download(hDlg, d);
    // The check box is the inverse of the field: nTTFont 0 means checked. on_substitute and on_ok
    // write it the same way round.
    CheckDlgButton(hDlg, IDC_SUBSTITUTE, d->nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
    show_selected(hDlg);
}

LONG check(HWND hDlg, WORD id) { return DoConstraintsEx(FALSE, hDlg, nullptr, id, -1, nullptr, 0); }

// The order matters: the font table is loaded before the substitution list stores pointers into
// it, and the printer combo is filled before show_all searches it for the selected face's font.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    check(hDlg, 0);
    UpdateHintArea(hDlg, ctx, kPageId, FALSE);
    TakeDlgBackup(ctx);   // after the opening check, so that Cancel keeps what the check settled
    // The result is not needed: on failure g_rows keeps what it held, which is an empty table if
    // it was never loaded, and the combo then has just its "not use" line.
    LoadPrinterFontTable(g_Framework.hInstance);
    fill_download_list(hDlg);
    fill_substitution_list(hDlg, d);
    fill_printer_fonts(hDlg);
    to_list(hDlg, LB_SETCURSEL, 0);
    show_all(hDlg, d);
    return TRUE;
}

// d is used without a null test because FontSettingDlgProc passes WM_COMMAND on only when the
// document is there.
void on_download(HWND hDlg)
{
    OEMDEV* d = doc(hDlg);
    const OptionItem* r = download_row(hDlg, SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_GETCURSEL, 0, 0));
    if (!r) {
        FocusDlgItem(hDlg, IDC_DOWNLOAD);
        return;
    }
    const BYTE v = BYTE(r->value);
    // When the store is refused, the combo is set again from the document so that it does not show
    // a value that was not taken.
    if (!StoreCheckedField(kDesc, hDlg, ctx_of(hDlg), nullptr, IDC_DOWNLOAD, &d->nFontDownLoad, &v, 1))
        show_download(hDlg, d);
    enable_rule(hDlg);
}

void on_substitute(HWND hDlg)
{
    OEMDEV* d = doc(hDlg);
    const BYTE v = IsDlgButtonChecked(hDlg, IDC_SUBSTITUTE) == BST_CHECKED ? 0 : 1;
    if (!StoreCheckedField(kDesc, hDlg, ctx_of(hDlg), nullptr, IDC_SUBSTITUTE, &d->nTTFont, &v, 1))
        CheckDlgButton(hDlg, IDC_SUBSTITUTE, d->nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
    enable_rule(hDlg);
}

// Changes the list item alone; the document's pairs stay as they are until write_pairs runs at OK.
void on_printer_font(HWND hDlg)
{
    const LRESULT sel = to_list(hDlg, LB_GETCURSEL);
    if (sel < 0) return;
    const LRESULT pick = to_prn(hDlg, CB_GETCURSEL);
    // Entry 0 and no selection both give -1, which clears the face's pair.
    const LRESULT idx = pick > 0 ? to_prn(hDlg, CB_GETITEMDATA, WPARAM(pick)) : -1;
    const PrinterFontRow* r = idx >= 0 && idx < PRINTER_FONT_ROWS ? &g_rows[idx] : nullptr;
    to_list(hDlg, LB_SETITEMDATA, WPARAM(sel), LPARAM(r));
    // Changing item data does not repaint an owner-drawn row, so the new font name would not
    // appear without this.
    InvalidateRect(GetDlgItem(hDlg, IDC_LIST), nullptr, FALSE);
}

// The pairs from the list, in its order: a face keeps its pair only when the printer font is still
// offered; at most the table's 27.
void write_pairs(HWND hDlg, OEMDEV* d)
{
    UINT i = 0;
    const LRESULT n = to_list(hDlg, LB_GETCOUNT);
    for (LRESULT row = 0; row < n && i < FONT_SUB_ENTRIES; ++row) {
        const PrinterFontRow* r = row_of_list(hDlg, row);
        // Skipped rows do not advance i, so the stored entries stay contiguous.
        if (!r || !r->szName[0] || find_prn_entry(hDlg, r->szName) < 0) continue;
        WCHAR face[LF_FACESIZE + 1] = {};
        if (to_list(hDlg, LB_GETTEXTLEN, WPARAM(row)) > LF_FACESIZE) continue;
        to_list(hDlg, LB_GETTEXT, WPARAM(row), LPARAM(face));
        CHAR tt[32], prn[32];
        if (!FaceToAnsiField(face, tt)) continue;
        row_ansi(*r, prn);
        std::memcpy(d->SubTTFontName[i], tt, 32);
        std::memcpy(d->SubPrnFontName[i], prn, 32);
        d->SubTTFontNameNumber[i] = FontSubCheckNumber(tt);
        // The row is looked up again by the 8-bit name. If two fonts convert to the same bytes,
        // the first one's number is stored, matching the row fill_substitution_list will pick when
        // it reads the pair back.
        const PrinterFontRow* named = find_row_by_ansi(prn);
        d->bySubPrnFontIndex[i] = named ? named->byNumber : 0;
        ++i;
    }
    // Entries past the new count keep their old bytes; readers stop at entry_count.
    d->SubFontEntryNum = WORD(i);
}

// Takes both settings from the controls once more, then rebuilds the pairs if the context is a
// sheet. With no download row selected, that field keeps its value.
void on_ok(HWND hDlg)
{
    OEMDEV* d = doc(hDlg);
    if (const OptionItem* r = download_row(hDlg, SendDlgItemMessageW(hDlg, IDC_DOWNLOAD, CB_GETCURSEL, 0, 0)))
        d->nFontDownLoad = BYTE(r->value);
    d->nTTFont = IsDlgButtonChecked(hDlg, IDC_SUBSTITUTE) == BST_CHECKED ? 0 : 1;
    if (IsSheetContext(ctx_of(hDlg))) write_pairs(hDlg, d);
    EndDialog(hDlg, IDOK);
}

// Copies the default font settings into the document at once. Refilling the list from it also
// drops pairs chosen in the list but not yet written.
void on_default(HWND hDlg)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = doc(hDlg);
    const OEMDEV* def = GetSheetDefaultDMode(ctx_of(hDlg));
    if (!d || !def) return;
    d->nTTFont = def->nTTFont;
    d->nFontDownLoad = def->nFontDownLoad;
    d->SubFontEntryNum = def->SubFontEntryNum;
    for (UINT i = 0; i < entry_count(def); ++i) {
        std::memcpy(d->SubTTFontName[i], def->SubTTFontName[i], 32);
        std::memcpy(d->SubPrnFontName[i], def->SubPrnFontName[i], 32);
        d->bySubPrnFontIndex[i] = def->bySubPrnFontIndex[i];
        d->SubTTFontNameNumber[i] = def->SubTTFontNameNumber[i];
    }
    // Remembered by position, since the refill empties the list; an index no longer valid falls
    // back to the first row.
    const LRESULT pos = to_list(hDlg, LB_GETCURSEL);
    fill_substitution_list(hDlg, d);
    const LRESULT n = to_list(hDlg, LB_GETCOUNT);
    to_list(hDlg, LB_SETCURSEL, WPARAM(pos >= 0 && pos < n ? pos : 0));
    // Runs before show_all, so that the controls show the values as the check leaves them.
    check(hDlg, 0);
    UpdateHintArea(hDlg, ctx_of(hDlg), kPageId, FALSE);
    show_all(hDlg, d);
}

// Notification codes are numbered separately for each control class, so LBN_SELCHANGE counts only
// together with the list's id.
BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDC_LIST && code == LBN_SELCHANGE) {
        show_selected(hDlg);
        return TRUE;
    }
    if (code == CBN_SELENDOK) {
        if (id == IDC_DOWNLOAD) on_download(hDlg);
        else if (id == IDC_PRN_FONT) on_printer_font(hDlg);
        else return FALSE;
        return TRUE;
    }
    // Enter and Esc arrive as IDOK and IDCANCEL with code 0, which equals BN_CLICKED, so they pass
    // this test.
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    case IDC_SUBSTITUTE: on_substitute(hDlg); return TRUE;
    default: return FALSE;
    }
}

void draw_pair(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (p->itemID == UINT(-1)) return;
    FillOwnerItemBack(p);
    // One horizontal dialog unit of the system font: a base width of 8 gives 2 pixels.
    const LONG quarter = LOWORD(GetDialogBaseUnits()) / 4;
    WCHAR face[LF_FACESIZE + 1] = {};
    if (SendMessageW(p->hwndItem, LB_GETTEXTLEN, p->itemID, 0) <= LF_FACESIZE)
        SendMessageW(p->hwndItem, LB_GETTEXT, p->itemID, LPARAM(face));
    const auto* r = reinterpret_cast<const PrinterFontRow*>(p->itemData);
    // The second column starts under its label.
    RECT label = {};
    GetWindowRect(GetDlgItem(hDlg, IDC_PRN_LABEL), &label);
    POINT at = {label.left, label.top};
    // The label's position is in screen coordinates and the item rectangle in those of the list's
    // client area, hence the conversion.
    ScreenToClient(p->hwndItem, &at);
    SetBkMode(p->hDC, TRANSPARENT);
    SetTextColor(p->hDC, GetSysColor(!IsWindowEnabled(p->hwndItem)     ? COLOR_GRAYTEXT
                                     : (p->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                                       : COLOR_WINDOWTEXT));
    const UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    RECT left = p->rcItem, right = p->rcItem;
    left.left += quarter;
    right.left = at.x + quarter;
    // The face is cut off where the second column begins; the comparison keeps the rectangle from
    // turning inside out if the label lies further left.
    left.right = right.left > left.left ? right.left : left.left;
    DrawTextW(p->hDC, face, -1, &left, fmt);
    DrawTextW(p->hDC, r ? r->szName : not_use_text(), -1, &right, fmt);
    if (p->itemState & ODS_FOCUS) DrawFocusRect(p->hDC, &p->rcItem);
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p) return FALSE;
    if (p->CtlID == UINT(IDC_LIST)) {
        draw_pair(hDlg, p);
        return TRUE;
    }
    if (p->CtlID == UINT(IDC_DOWNLOAD)) {
        // An itemID of -1 means there is no entry to show; it is drawn with no icon and an empty
        // text.
        const OptionItem* r = p->itemID == UINT(-1) ? nullptr : download_row(hDlg, LRESULT(p->itemID));
        DrawOwnerItemSysIconText(p, r ? r->iconId : 0, r ? r->name : u"");
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Hands out the array itself, not a copy; the next successful BuildPrinterFontTable overwrites its
// contents.
PrinterFontRow* PrinterFontTable() { return g_rows; }

// Returns false before touching g_rows if an entry point is missing or pfnInit fails, so an
// earlier table survives. After pfnInit succeeds, the code always reaches pfnTerm.
bool BuildPrinterFontTable(const XLFontProcs& procs)
{
    if (!procs.pfnInit || !procs.pfnCount || !procs.pfnData || !procs.pfnTerm) return false;
    if (!procs.pfnInit(0)) return false;   // form 0: the families of the metrics resources, UTF-16 names
    std::memset(g_rows, 0, sizeof g_rows);
    const WORD n = procs.pfnCount();
    // out advances only past a row with a name, so a nameless one is overwritten by the next and
    // no gap ends the table early.
    for (WORD i = 0, out = 0; i < n && out < PRINTER_FONT_ROWS; ++i) {
        WORD number = 0;
        BYTE name[64] = {};
        if (!procs.pfnData(i, &number, name, sizeof name, nullptr)) continue;
        std::memcpy(g_rows[out].szName, name, sizeof name);
        g_rows[out].szName[31] = 0;   // the library fills all 64 bytes for a long name
        g_rows[out].byNumber = BYTE(number);
        if (g_rows[out].szName[0]) ++out;
    }
    procs.pfnTerm();
    return true;
}

bool LoadPrinterFontTable(HMODULE hSelf)
{
    HMODULE hLib = LoadLibraryBesideModule(hSelf, u"VARNEL_F.DLL");
    if (!hLib) return false;
    const bool done = BuildPrinterFontTable(BindXLFontProcs(hLib));
    // The library can go at once, because the names and numbers were copied into g_rows.
    FreeLibrary(hLib);
    return done;
}

// Converts a face name to the document's 32-byte field, or returns false with the field all zero.
// Null, empty, too long and not exactly convertible names are refused.
bool FaceToAnsiField(LPCWSTR pszFace, CHAR (&out)[32])
{
    std::memset(out, 0, sizeof out);
    if (!pszFace || !pszFace[0]) return false;
    // Larger than the field, so that a name slightly too long still converts and is refused by its
    // length.
    CHAR wide[LF_FACESIZE * 2 + 2] = {};
    BOOL lossy = FALSE;
    const int cb = WideCharToMultiByte(CP_ACP, 0, pszFace, -1, wide, int(sizeof wide), nullptr, &lossy);
    // At most 31 bytes and the terminator fit: 15 double-byte characters give cb 31 and pass, 16
    // give 33 and fail. A lossy name is refused because its replacement characters would not match
    // the face again.
    if (cb <= 0 || cb > int(sizeof out) || lossy) return false;   // cb counts the terminator
    std::memcpy(out, wide, size_t(cb));
    return true;
}

INT_PTR CALLBACK FontSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    // Commands are ignored while no document can be reached, which lets the handlers use doc(hDlg)
    // directly.
    case WM_COMMAND: return doc(hDlg) ? on_command(hDlg, wParam) : FALSE;
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        // The substitution list and the download combo; the printer font list is plain.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == UINT(IDC_LIST) || mi->CtlID == UINT(IDC_DOWNLOAD))) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
