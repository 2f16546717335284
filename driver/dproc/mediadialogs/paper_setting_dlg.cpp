// The Paper Setting dialog: the paper type, weight, colour and punching of each input tray, the
// printer's report beside them, and the copy of that report into the settings.
#include <cstring>

#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

#include "dproc/constraint/check_driver.h"
#include "dproc/constraint/hint_panel.h"
#include "dproc/dispstr/disp_string_tables.h"
#include "dproc/dlgcommon/dlg_common.h"
#include "dproc/mediadialogs/media_controls.h"
#include "dproc/mediadialogs/media_dialogs.h"
#include "dproc/mediadialogs/media_list_view.h"
#include "dproc/mediadialogs/media_rows.h"
#include "dproc/paperdialogs/paper_dlg_state.h"
#include "dproc/winutil/window_help.h"
#include "plat/text.h"

namespace mediadlg {

// State shared by the selection handlers: the row last accepted, the lock that disables the
// combos, and the count and key flag with which on_row_selected turns back an unwanted selection
// change. on_init clears it for each opening.
TrayRowGuard g_TrayRowGuard;

namespace {

// The controls refresh_controls disables when the sheet is not permitted; the closing 0 ends its
// loop.
const int kLockIds[] = {1846, 1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094, 1899, 1845, 0};
// Control id and help id in turn, closed by a single 0, so entries must be added in pairs.
const DWORD kHelpIds[] = {1845, 1510, 1844, 1510, 1846, 1520, 1848, 1520, 1005, 1530, 1003, 1530, 1084, 1570,
                          1086, 1570, 1089, 1535, 1091, 1535, 1097, 1540, 1094, 1540, 1899, 1550, 1069, DWORD(-1),
                          1032, 9510, 0};
const DlgCommonDesc kDesc = {DLG_PAPER_SETTING, TRUE, g_DispMediaType, kLockIds, kHelpIds, 1500, 0, nullptr, 0};

// The two record fields the dialog borrows while it is open: selecting a row overwrites the tray
// and choosing a type overwrites the media type. on_init saves them and on_destroy puts them back.
struct Kept {
    SHORT nDefaultSource, nMediaType;
};
Kept g_kept;

HWND tray_list(HWND hDlg) { return GetDlgItem(hDlg, IDC_MEDIA_TRAY_LIST); }

void set_row_state(HWND hList, int row, UINT state, UINT mask)
{
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    SendMessageW(hList, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&it));
}

// Changing the selection sends LVN_ITEMCHANGED before SendMessageW returns, so on_row_selected can
// run inside this call. Callers therefore set nCurrentRow to the row first; the nested call then
// finds no change and only refreshes the combos.
void select_row(HWND hDlg, int row)
{
    HWND h = tray_list(hDlg);
    set_row_state(h, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(h, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

// The selected row of the tray list, which the constraint engine also reads; -1 for none.
int selected_row(HWND hDlg)
{
    const int row = int(SendMessageW(tray_list(hDlg), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    // With nothing selected the shared state keeps the last valid row.
    if (row >= 0) paperdlg::g_PaperDlgState.nTraySel = row;
    return row;
}

// Writes one tray's row, inserting it first when asked. A row without a tray option, or outside
// the 17 records of PTInfoEach, is skipped.
void fill_tray_row(HWND hDlg, PageContext ctx, int n, bool insert)
{
    const OptionItem* tray = NthTrayOption(n);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!tray || !pDoc || n < 0 || n >= 17) return;
    WCHAR name[49] = {};
    for (int i = 0; i < 48 && tray->name[i]; ++i) name[i] = tray->name[i];
    static MediaRowTexts texts;
    BuildTrayRowTexts(pDoc->PTInfoEach[n], name, &texts);
    HWND h = tray_list(hDlg);
    if (insert) {
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = n;
        it.pszText = name;
        it.lParam = n;
        SendMessageW(h, LVM_INSERTITEMW, 0, LPARAM(&it));
    }
    // Column 0 holds the tray name and is written only on insertion. Cells not marked as set keep
    // the text they had.
    for (int c = 1; c < texts.nCells; ++c) {
        if (!texts.set[c]) continue;
        LVITEMW sub{};
        sub.iSubItem = c;
        sub.pszText = texts.cells[c];
        SendMessageW(h, LVM_SETITEMTEXTW, WPARAM(n), LPARAM(&sub));
    }
}

void init_tray_list(HWND hDlg, PageContext ctx)
{
    HWND h = tray_list(hDlg);
    if (!h) return;
    // Painting stays off until the rows are in, which avoids a redraw for each insertion.
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    // Without HDS_BUTTONS the column headers no longer react to clicks.
    if (HWND hh = reinterpret_cast<HWND>(SendMessageW(h, LVM_GETHEADER, 0, 0)))
        SetWindowLongPtrW(hh, GWL_STYLE, GetWindowLongPtrW(hh, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    RECT r{};
    GetWindowRect(h, &r);
    const int width = r.right - r.left;
    // Widths are percentages of the list's width, and the tray column gets 20 pixels more for its
    // mark. A list 400 wide gives 100, 80, 60 and 40.
    struct Col { MediaColumn c; int percent, extra; } cols[] = {
        {MC_TRAY, 20, 20}, {MC_TYPE, 20, 0}, {MC_WEIGHT, 15, 0}, {MC_COLOR, 10, 0}};
    int n = 0;
    for (const Col& c : cols) {
        // n moves on only for a column that is shown, so the inserted columns are numbered without
        // gaps.
        if (!IsMediaTypeColumnShown(kMediaColumns[c.c].key)) continue;
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        col.fmt = LVCFMT_LEFT;
        col.pszText = g_HandOn.aszMediaTypeColumn[kMediaColumns[c.c].handOn];
        col.cx = width * c.percent / 100 + c.extra;
        SendMessageW(h, LVM_INSERTCOLUMNW, n++, LPARAM(&col));
    }
    HIMAGELIST hIml = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 0);
    if (hIml) ImageList_AddIcon(hIml, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    // The message returns the image list that was set before, which nothing else here would free.
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(hIml))))
        ImageList_Destroy(old);
    SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
    for (int k = 0; k < 17; ++k) fill_tray_row(hDlg, ctx, k, true);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

// The row the dialog starts on: the page's tray unless the constraint engine marked it; a marked
// tray or the Auto tray hands over to the next unmarked tray. A tray the list lacks starts on the
// first unmarked tray, so that a row is always current.
int choose_start_row(SHORT nDefaultSource)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const LONG autoCode = AutoTrayCode();
    bool handOver = false;
    // pos counts all options and autos the Auto entries among them, so pos - autos is the row in a
    // list without Auto. For Auto, A, B, the tray B has pos 2 and autos 1, which makes row 1.
    int autos = 0, pos = 0;
    for (const OptionItem* it = m ? m->pInTray : nullptr; it && it->cb >= sizeof(OptionItem) && it->key[0];
         it = NextOptionItem(it), ++pos) {
        if (it->value == autoCode) {
            ++autos;
            if (nDefaultSource == autoCode) handOver = true;
            continue;
        }
        // Rows beyond 16 have no record in PTInfoEach.
        if (pos - autos > 16) break;
        if (it->value == nDefaultSource) {
            if (!it->mark) return pos - autos;
            handOver = true;
        } else if (handOver && !it->mark) {
            return pos - autos;
        }
    }
    // Reached when the tray was not found or no unmarked tray followed it. If all trays are
    // marked, row 0 is used.
    for (int n = 0; n < 17; ++n) {
        const OptionItem* it = NthTrayOption(n);
        if (!it) break;
        if (!it->mark) return n;
    }
    return 0;
}

// The inverse step, from list row to the tray code stored in the record; a row without a tray
// gives the Auto code.
SHORT tray_code_of_row(int row)
{
    const OptionItem* it = NthTrayOption(row);
    return it ? SHORT(it->value) : SHORT(AutoTrayCode());
}

void refresh_controls(HWND hDlg, PageContext ctx)
{
    for (const MediaCombo& c : kMediaCombos) {
        const BOOL shown = IsMediaTypeColumnShown(c.columnKey);
        for (int id : {c.nLabel, c.nCombo}) {
            HWND h = GetDlgItem(hDlg, id);
            ShowWindow(h, shown ? SW_SHOW : SW_HIDE);
            EnableWindow(h, shown && !g_TrayRowGuard.bLock);
        }
    }
    // Comes after the loop so that a sheet without permission overrides what the loop has just
    // enabled.
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p) EnableWindow(GetDlgItem(hDlg, *p), FALSE);
}

void show_row_options(HWND hDlg, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const int row = selected_row(hDlg);
    // Without a record or a valid row, the combos are cleared instead of showing another tray's
    // values.
    if (!pDoc || row < 0 || row > 16) {
        for (const MediaCombo& c : kMediaCombos) SendMessageW(GetDlgItem(hDlg, c.nCombo), CB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    SelectMediaCombos(hDlg, pDoc->PTInfoEach[row]);
}

// Without the device list the dialog closes up the space the list took.
void drop_device_list(HWND hDlg)
{
    RECT top{}, below{};
    GetWindowRect(GetDlgItem(hDlg, 1845), &top);
    GetWindowRect(GetDlgItem(hDlg, 1846), &below);
    // The distance between the tops of the device list and of the first control below it. With
    // tops at 40 and 160, the controls move up by 120 and the dialog becomes 120 shorter.
    const int dy = below.top - top.top;
    for (int id : {1845, 1844, 1899}) ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
    for (int id : {1846, 1848, 1005, 1003, 1089, 1091, 1084, 1086, 1097, 1094, 1, 2, 9}) {
        HWND h = GetDlgItem(hDlg, id);
        if (!h) continue;
        RECT r{};
        GetWindowRect(h, &r);
        POINT p{r.left, r.top - dy};
        // GetWindowRect gives screen coordinates, but SetWindowPos places a child relative to its
        // parent's client area.
        ScreenToClient(hDlg, &p);
        SetWindowPos(h, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT d{};
    GetWindowRect(hDlg, &d);
    SetWindowPos(hDlg, nullptr, 0, 0, d.right - d.left, d.bottom - d.top - dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void on_init(HWND hDlg, LPARAM lParam)
{
    SubclassFullRowRepaint(tray_list(hDlg));
    SubclassFullRowRepaint(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    g_TrayRowGuard = {};
    paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_TRAY;
    FillMediaCombos(hDlg);
    init_tray_list(hDlg, ctx);
    if (pDoc) {
        // The accepted row is set before select_row is called further down, so the notification
        // that call causes is not taken for a change by the user.
        g_TrayRowGuard.nCurrentRow = choose_start_row(pDoc->nDefaultSource);
        g_kept = {pDoc->nDefaultSource, pDoc->nMediaType};
        paperdlg::g_PaperDlgState.nSavedTray = pDoc->nDefaultSource;
        paperdlg::g_PaperDlgState.nMediaType = pDoc->nMediaType;
        // The constraint check below works on the record, so the record has to name the tray of
        // the starting row by then.
        pDoc->nDefaultSource = tray_code_of_row(g_TrayRowGuard.nCurrentRow);
    }
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_PAPER_SETTING, TRUE);
    if (NthTrayOption(0)) select_row(hDlg, g_TrayRowGuard.nCurrentRow);
    DevOption* pDev = GetSheetDevOption(ctx);
    if (const BidiInitInfo* b = GetSheetBidiInitInfo(ctx); b && b->bAcquired && pDev) {
        // The copy is a raw block, so both arrays must have the same size. on_copy later reads the
        // device option as the source for the tray settings.
        static_assert(sizeof b->abTrays == sizeof pDev->TraySetting);
        std::memcpy(pDev->TraySetting, b->abTrays, sizeof pDev->TraySetting);
    }
    InitMediaTypeListView(hDlg);
    g_TrayRowGuard.nDevColumns = FillMediaTypeListView(hDlg, ctx, pDoc ? pDoc->nWeightUnitDoc : 0);
    // The device list is only hidden, not destroyed, so on_destroy can still restore its window
    // procedure.
    if (pUiDeviceModel && !pUiDeviceModel->bDlg_MediaType_DevStatus) drop_device_list(hDlg);
    refresh_controls(hDlg, ctx);
    show_row_options(hDlg, ctx);
    g_TrayRowGuard.bKeyFlag = FALSE;
}

void on_row_selected(HWND hDlg, PageContext ctx, int row)
{
    TrayRowGuard& g = g_TrayRowGuard;
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (row != g.nCurrentRow) {
        // A change announced by the Up key passes at once. Any other raises the count, which an
        // accepted row resets to 0. After a refusal it stays at 1, so the next change without a
        // key press makes it 2 and is sent back to the current row.
        if (g.bKeyFlag) {
            g.bKeyFlag = FALSE;
            g.nSuppress = 0;
        } else if (++g.nSuppress >= 2) {
            g.nSuppress = 0;
            select_row(hDlg, g.nCurrentRow);
            return;
        }
        const int previous = g.nCurrentRow;
        // The lock belongs to the row being left; the check below decides it anew for the new row.
        g.bLock = FALSE;
        g.nCurrentRow = row;
        fill_tray_row(hDlg, ctx, row, false);
        if (pDoc) pDoc->nDefaultSource = tray_code_of_row(row);
        const LONG r = DoConstraintsEx(FALSE, hDlg, nullptr, 1006, -1, nullptr, 0);
        // A result of 100 refuses the row, so the guard, the record and the list all return to the
        // previous one. A result of 101 accepts it but locks the combos, which refresh_controls
        // then disables.
        if (r == 100) {
            g.nCurrentRow = previous;
            // The engine checks the record shown: the tray goes back with the row.
            if (pDoc) pDoc->nDefaultSource = tray_code_of_row(previous);
            select_row(hDlg, previous);
        } else {
            g.nSuppress = 0;
            g.bLock = r == 101;
        }
        refresh_controls(hDlg, ctx);
    }
    show_row_options(hDlg, ctx);
}

void on_notify(HWND hDlg, const NMHDR* nm)
{
    const PageContext ctx = GetPageContext(hDlg);
    // The list sends this before it acts on the key, so the count and flag are ready when the
    // selection change arrives. The flag is set only for Up with the focus in the tray list.
    if (nm->code == LVN_KEYDOWN && (nm->idFrom == IDC_MEDIA_TRAY_LIST || nm->idFrom == IDC_MEDIA_DEVICE_LIST)) {
        const auto* k = reinterpret_cast<const NMLVKEYDOWN*>(nm);
        g_TrayRowGuard.nSuppress = 0;
        g_TrayRowGuard.bKeyFlag = GetFocus() == tray_list(hDlg) && k->wVKey == VK_UP;
        return;
    }
    if (nm->code != LVN_ITEMCHANGED) return;
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    if (nm->idFrom == IDC_MEDIA_DEVICE_LIST) {
        refresh_controls(hDlg, ctx);
        return;
    }
    // Moving the selection reports both the row losing it and the row gaining it; only the second
    // is acted on.
    if (nm->idFrom == IDC_MEDIA_TRAY_LIST && (lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED))
        on_row_selected(hDlg, ctx, lv->iItem);
}

// Writes the chosen value into the tray's record first, because the check reads the record, and
// takes it back if the check refuses. The old values must therefore be read before anything is
// written.
void on_combo(HWND hDlg, const MediaCombo& c)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const int row = selected_row(hDlg);
    if (!pDoc || row < 0 || row > 16) return;
    PTInfo& rec = pDoc->PTInfoEach[row];
    const LONG old = GetMediaField(rec, c);
    const SHORT oldMedia = pDoc->nMediaType;
    LONG v = 0;
    if (GetChosenMediaValue(hDlg, c, &v)) {
        SetMediaField(rec, c, v);
        // The paper type is also held outside the tray records, so both places change together and
        // are restored together.
        if (c.nCombo == IDC_MEDIA_TYPE) pDoc->nMediaType = SHORT(v);
    }
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, WORD(c.nCombo), -1, nullptr, 0))) {
        SetMediaField(rec, c, old);
        pDoc->nMediaType = oldMedia;
        SelectMediaComboValue(hDlg, c, old);
    }
    // Runs after a refusal as well, so the hint and the row's text match whatever the record holds
    // in the end.
    UpdateHintArea(hDlg, ctx, DLG_PAPER_SETTING, TRUE);
    fill_tray_row(hDlg, ctx, row, false);
}

void on_copy(HWND hDlg)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const DevOption* pDev = GetSheetDevOption(ctx);
    if (!pDoc || !pDev) return;
    const DWORD rows = CopyDevStatusToTrays(pDoc, *pDev);
    // Bit n of the result stands for row n, and only those rows are rewritten: a result of 5
    // refreshes rows 0 and 2.
    for (int n = 0; n < 17; ++n)
        if (rows & (1u << n)) fill_tray_row(hDlg, ctx, n, false);
    show_row_options(hDlg, ctx);
    refresh_controls(hDlg, ctx);
}

void on_destroy(HWND hDlg)
{
    // The parent gets WM_DESTROY while its children still exist, so the lists can still be given
    // back their own procedures and release their images.
    RestoreListProc(tray_list(hDlg));
    RestoreListProc(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    ReleaseListImages(tray_list(hDlg));
    ReleaseListImages(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_NONE;
    // Runs however the dialog was closed. Just the two borrowed fields go back; changes to
    // PTInfoEach are not touched here.
    if (OEMDEV* pDoc = GetSheetDocDMode(GetPageContext(hDlg))) {
        pDoc->nMediaType = g_kept.nMediaType;
        pDoc->nDefaultSource = g_kept.nDefaultSource;
    }
}

// The tray rows, drawn with the tray's warning mark.
void draw_tray_item(const DRAWITEMSTRUCT* d)
{
    const int saved = SaveDC(d->hDC);
    // Windows sends an item of -1 for an empty list, where there is only a focus rectangle to
    // draw.
    if (int(d->itemID) == -1) {
        DrawFocusRect(d->hDC, &d->rcItem);
        RestoreDC(d->hDC, saved);
        return;
    }
    HWND h = d->hwndItem;
    const bool disabled = (d->itemState & ODS_DISABLED) || !IsWindowEnabled(h);
    const bool selected = d->itemState & ODS_SELECTED;
    const COLORREF back = COLORREF(SendMessageW(h, LVM_GETTEXTBKCOLOR, 0, 0));
    // Disabled wins over selected, and selected over the list's own background. A list without a
    // background colour of its own falls back to the window colour.
    const COLORREF fill = disabled ? GetSysColor(COLOR_BTNFACE) : selected ? GetSysColor(COLOR_HIGHLIGHT)
                          : back == CLR_NONE || back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : back;
    SetTextColor(d->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(d->hDC, TRANSPARENT);
    RECT client{};
    GetClientRect(h, &client);
    RECT row{d->rcItem.left + 1, d->rcItem.top, client.right - 1, d->rcItem.bottom};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(d->hDC, &row, brush);
    DeleteObject(brush);
    int x = d->rcItem.left;
    HIMAGELIST hIml = reinterpret_cast<HIMAGELIST>(SendMessageW(h, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    for (int c = 0;; ++c) {
        const int w = int(SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
        // A column that does not exist reports width 0, which is how the loop finds the end.
        if (w <= 0) break;
        WCHAR text[MEDIA_CELL_CCH] = {};
        LVITEMW it{};
        it.iSubItem = c;
        it.pszText = text;
        it.cchTextMax = MEDIA_CELL_CCH;
        SendMessageW(h, LVM_GETITEMTEXTW, d->itemID, LPARAM(&it));
        RECT cell{x, d->rcItem.top, x + w, d->rcItem.bottom};
        if (c == 0) {
            const UiDeviceModel* m = pUiDeviceModel;
            // The tray is looked up by the text of the cell, not by the row number, and the first
            // tray with that name decides about the mark. The name is cut at 48 characters, as in
            // fill_tray_row.
            for (const OptionItem* t = m ? m->pInTray : nullptr; t && t->cb >= sizeof(OptionItem) && t->key[0];
                 t = NextOptionItem(t)) {
                WCHAR name[49] = {};
                for (int i = 0; i < 48 && t->name[i]; ++i) name[i] = t->name[i];
                if (lstrcmpiW(name, text) != 0) continue;
                if (t->mark && hIml) ImageList_Draw(hIml, 0, d->hDC, cell.left + 3, cell.top, ILD_TRANSPARENT);
                break;
            }
            // Text starts at 20 whether or not a mark is drawn: the 16-pixel icon at offset 3 ends
            // at 19, so the names line up.
            RECT tr{cell.left + 20, cell.top + 1, cell.right, cell.bottom};
            DrawTextW(d->hDC, text, -1, &tr, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        } else {
            HBRUSH b = CreateSolidBrush(fill);
            FillRect(d->hDC, &cell, b);
            DeleteObject(b);
            RECT tr{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
            DrawTextW(d->hDC, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        x += w;
    }
    if ((d->itemState & ODS_FOCUS) && GetFocus() == h) DrawFocusRect(d->hDC, &d->rcItem);
    RestoreDC(d->hDC, saved);
}

}  // namespace

INT_PTR PaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The common handling sees each message first; when it reports the message as handled, its
    // result is returned and nothing below runs.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hDlg, lParam);
        // FALSE keeps the dialog manager from setting the default focus.
        return FALSE;
    case WM_MEASUREITEM:
        return MeasureMediaCombo(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        // One message serves all owner-drawn controls: the two lists are told apart by id, and the
        // rest goes to the combo drawing.
        if (d->CtlID == IDC_MEDIA_DEVICE_LIST) DrawMediaTypeListItem(hDlg, d, g_TrayRowGuard.nDevColumns);
        else if (d->CtlID == IDC_MEDIA_TRAY_LIST) draw_tray_item(d);
        else return DrawMediaCombo(d);
        return TRUE;
    }
    case WM_NOTIFY:
        if (lParam) on_notify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            g_TrayRowGuard.bLock = FALSE;
            EndDialog(hDlg, IDOK);
        } else if (id == IDCANCEL) {
            g_TrayRowGuard.bLock = FALSE;
            CancelDlgCommon(hDlg, GetPageContext(hDlg));
        } else if (id == 1899 && HIWORD(wParam) == BN_CLICKED) {
            on_copy(hDlg);
        } else if (HIWORD(wParam) == CBN_SELENDOK) {
            // CBN_SELENDOK comes from the user's own choice and not from CB_SETCURSEL, so setting
            // a combo with that message does not start another check.
            if (const MediaCombo* c = FindMediaCombo(id)) on_combo(hDlg, *c);
        }
        return TRUE;
    }
    case WM_DESTROY:
        on_destroy(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace mediadlg
