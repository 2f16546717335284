/*
 * Fills a list view with one row per overlay number, lets header clicks sort it, and at OK turns
 * the order of the rows into the stored one. The dialog procedure hands each message to a handler:
 * init_dialog builds the columns, the rows and the table of opening positions, on_column_click
 * sorts, draw_item paints, and on_ok reads the rows back. A row is tied to its overlay by the
 * digits in its first column; the item's lParam carries just the row's place and is renumbered
 * around each sort. The sort state, the replaced window procedure and the opening copy of the
 * settings are file-level statics that init_dialog must set before the other handlers rely on
 * them.
 */
#include "dproc/dialogs/overlay/file_list.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/oemdev.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/overlay/overlay_order.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

namespace devovl {

namespace {

// Both id tables end with 0. init_dialog walks kLockIds up to that zero, so a new control goes
// before it.
const int kLockIds[] = {IDC_DOF_LABEL, IDC_DOF_LIST, 0};
const DWORD kHelpIds[] = {IDC_DOF_LABEL, kFileListCtrlHelp, IDC_DOF_LIST, kFileListCtrlHelp, 0};
const DlgCommonDesc kDesc = {DLG_DEV_OVL_FILE_LIST, FALSE, g_DispDevOvlDevFile, kLockIds, kHelpIds,
                             kFileListHelp, 0, nullptr, 0};

// Pixels. The last width is provisional: init_dialog finally stretches that column over what is
// left of the list.
const int kColumnWidths[kFileListColumns] = {35, 100, 100, 100, 80, 80, 100};
constexpr int kRowHeight = 16;
constexpr int kCompareCch = 128;   // texts compared up to 127 characters

// Process-wide, as the dialog is modal and opened once at a time.
int s_sortColumn = 0;
// 0 opening order, 1 ascending, 2 descending. Mode 0 goes together with column 0, which is what
// GetDevOverlaySort then reports.
int s_sortMode = 0;
// Null while the list is not subclassed; list_paint_proc then falls back to DefWindowProcW.
WNDPROC s_prevListProc = nullptr;
HWND s_hTip = nullptr;
std::unique_ptr<OEMDEV> s_opening;   // the settings as this dialog found them, for its Cancel

// The titles start at the third entry of the table: column 0 takes entry 2 and column 6 takes
// entry 8.
LPCWSTR column_title(int c) { return g_DispDevOvlDevFile[2 + c].text; }

// Column 0 is not a field of the row, as its number is written by init_dialog; callers start at
// column 1. Anything outside 1 to 5 yields the date.
LPCWSTR column_text(const DevOverlayRow& r, int c)
{
    switch (c) {
    case 1: return r.szName;
    case 2: return r.szPaper;
    case 3: return r.szOrientation;
    case 4: return r.szColor;
    case 5: return r.szResolution;
    default: return r.szDate;
    }
}

// The row travels in wParam for this message, so iItem stays 0. The text goes through a local
// buffer because pszText is not const.
void set_text(HWND hList, int row, int sub, LPCWSTR text)
{
    WCHAR buf[DEV_OVERLAY_TEXT_CCH];
    CopyDispText(buf, DEV_OVERLAY_TEXT_CCH, text);   // at most the field, whatever the row holds
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = buf;
    SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}

// An empty string comes back when the control does not answer, because the buffer is emptied
// first. cch must be at least 1, since the last unit is forced to zero.
void get_text(HWND hList, int row, int sub, LPWSTR buf, int cch)
{
    buf[0] = 0;
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = cch;
    SendMessageW(hList, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    buf[cch - 1] = 0;
}

int row_count(HWND hList) { return int(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0)); }

// LVM_SORTITEMS passes the lParams of two items to the comparison, not their indexes, so the row's
// place is stored there.
void set_param(HWND hList, int row)
{
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = row;
    it.lParam = row;
    SendMessageW(hList, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

HWND header_of(HWND hList) { return reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)); }

// A negative image removes the picture. The format is read first so that the alignment and text
// flags of the column survive the write.
void set_header_image(HWND hList, int column, int image)
{
    const HWND hHeader = header_of(hList);
    if (!hHeader)
        return;
    HDITEMW hi{};
    hi.mask = HDI_FORMAT;
    SendMessageW(hHeader, HDM_GETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&hi));
    hi.fmt &= ~(HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
    if (image >= 0) {
        hi.mask |= HDI_IMAGE;
        hi.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
        hi.iImage = image;
    }
    SendMessageW(hHeader, HDM_SETITEMW, WPARAM(column), reinterpret_cast<LPARAM>(&hi));
}

// The order of the ids fixes the image indexes that on_column_click uses: up is 0, down is 1.
// ImageList_AddIcon copies the picture, so each icon is destroyed at once.
HIMAGELIST sort_images()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 2, 0);
    if (!list)
        return nullptr;
    for (int id : {kSortUpIcon, kSortDownIcon})
        if (HANDLE icon = LoadImageW(g_Framework.hImgRes, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0)) {
            ImageList_AddIcon(list, static_cast<HICON>(icon));
            DestroyIcon(static_cast<HICON>(icon));
        }
    return list;
}

// What a sort compares, taken from the rows before they move: the control is not asked mid-sort.
struct SortSnapshot {
    int column = 0;
    int mode = 0;
    const LONG* positions = nullptr;   // by overlay number - 1
    // All three vectors are indexed by the row's place before the sort: the text of the sorted
    // column, the first column's text to break ties, and the parsed number for mode 0.
    std::vector<std::array<WCHAR, kCompareCch>> keys;
    std::vector<std::array<WCHAR, kCompareCch>> numbers;
    std::vector<DWORD> values;
};

// Compares by code unit, without locale or case folding: "Z" comes before "a". A text that is the
// start of the other comes first, because its terminating zero is the smaller unit.
int compare_units(const WCHAR* a, const WCHAR* b)
{
    for (; *a && *a == *b; ++a, ++b) {}
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}

// a and b are the lParams that on_column_click set just before sorting, that is, indexes into the
// snapshot. Mode 0 restores the opening order; the other modes compare the column's text and then
// the number's.
int CALLBACK compare_rows(LPARAM a, LPARAM b, LPARAM lSort)
{
    const auto* s = reinterpret_cast<const SortSnapshot*>(lSort);
    const size_t n = s->values.size();
    // The cast turns a negative index into a huge one, so a single test covers both ends.
    if (size_t(a) >= n || size_t(b) >= n)
        return 0;
    if (s->mode == 0) {
        const DWORD na = s->values[a], nb = s->values[b];
        // Both numbers must be in range before the table is used; otherwise a position would be
        // compared with a bare number.
        const bool valid = na >= 1 && na <= DEV_OVERLAY_COUNT && nb >= 1 && nb <= DEV_OVERLAY_COUNT;
        // Without the table of opening positions the numbers themselves give the order.
        const LONG pa = valid && s->positions ? s->positions[na - 1] : LONG(na);
        const LONG pb = valid && s->positions ? s->positions[nb - 1] : LONG(nb);
        return pa < pb ? -1 : pa > pb ? 1 : (a < b ? -1 : 1);
    }
    int r = compare_units(s->keys[a].data(), s->keys[b].data());
    if (r == 0)
        r = compare_units(s->numbers[a].data(), s->numbers[b].data());
    // Negating the result reverses the tie-break too, so equal texts run from the highest number
    // down in descending order.
    return s->mode == 2 ? -r : r;
}

void ensure_first_selected_visible(HWND hList)
{
    const int sel = int(SendMessageW(hList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    if (sel >= 0)
        SendMessageW(hList, LVM_ENSUREVISIBLE, WPARAM(sel), FALSE);
}

// Clicks on one column cycle through ascending, descending and the opening order. Three clicks on
// column 3 give (3,1), (3,2) and then (0,0); a click on another column starts at ascending there.
void on_column_click(HWND hDlg, int k)
{
    const HWND hList = GetDlgItem(hDlg, IDC_DOF_LIST);
    if (!hList || k < 0 || k >= kFileListColumns)
        return;
    // Must come before the state changes, while s_sortColumn still names the column that carries
    // the picture.
    set_header_image(hList, s_sortColumn, -1);
    if (k == s_sortColumn) {
        s_sortMode = s_sortMode >= 2 ? 0 : s_sortMode + 1;
    } else {
        s_sortColumn = k;
        s_sortMode = 1;
    }
    if (s_sortMode != 0)
        set_header_image(hList, s_sortColumn, s_sortMode == 1 ? 0 : 1);
    else
        s_sortColumn = 0;

    // Lives on the stack, which is enough because SendMessageW returns only when the sort is
    // finished.
    SortSnapshot snap;
    snap.column = s_sortColumn;
    snap.mode = s_sortMode;
    // Borrowed from the work area and possibly null; compare_rows then orders by the numbers
    // themselves.
    if (const SheetWorkArea* w = GetSheetWorkArea(GetPageContext(hDlg)))
        snap.positions = w->pDevOvlPositions;
    const int n = row_count(hList);
    snap.keys.resize(size_t(n));
    snap.numbers.resize(size_t(n));
    snap.values.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        get_text(hList, i, snap.column, snap.keys[size_t(i)].data(), kCompareCch);
        get_text(hList, i, 0, snap.numbers[size_t(i)].data(), kCompareCch);
        snap.values[size_t(i)] = GetDevOverlayItemNumber(hList, i);
        set_param(hList, i);   // the snapshot is indexed by the rows' places before the sort
    }
    SendMessageW(hList, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&snap), reinterpret_cast<LPARAM>(compare_rows));
    // The items moved with their old places in lParam; this makes lParam equal to the row index
    // again, as it was after init_dialog.
    for (int i = 0; i < n; ++i)
        set_param(hList, i);
    ensure_first_selected_visible(hList);
}

// WidenListUpdateToRows runs ahead of the control's own WM_PAINT handling, because that handling
// validates the update region and a later change would miss this paint.
LRESULT CALLBACK list_paint_proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT)
        WidenListUpdateToRows(hWnd);
    return s_prevListProc ? CallWindowProcW(s_prevListProc, hWnd, uMsg, wParam, lParam)
                          : DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Paints a whole row, asking the control for the texts and column widths each time, so a column
// the user has resized is drawn at its new width.
void draw_item(HWND hDlg, const DRAWITEMSTRUCT* dis)
{
    const HWND hList = GetDlgItem(hDlg, IDC_DOF_LIST);
    if (!hList || !dis)
        return;
    // An itemID of -1 stands for no item, so there is no text to fetch.
    if (int(dis->itemID) == -1) {
        DrawFocusRect(dis->hDC, &dis->rcItem);
        return;
    }
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    COLORREF back, fore;
    if (selected) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        const COLORREF bk = COLORREF(SendMessageW(hList, LVM_GETTEXTBKCOLOR, 0, 0));
        // CLR_NONE and CLR_DEFAULT have a nonzero top byte and are no RGB values; the window
        // colour replaces them.
        back = (bk & 0xFF000000u) ? GetSysColor(COLOR_WINDOW) : bk;
        fore = GetSysColor(COLOR_WINDOWTEXT);
    }
    const HBRUSH brush = CreateSolidBrush(back);
    RECT client{};
    GetClientRect(hList, &client);
    // The band runs to the client edge, beyond the last column if need be, and the focus frame
    // below uses the same rectangle.
    RECT row = dis->rcItem;
    row.left += 1;
    row.right = client.right - 1;
    FillRect(dis->hDC, &row, brush);
    SetBkColor(dis->hDC, back);
    SetTextColor(dis->hDC, fore);
    SetBkMode(dis->hDC, TRANSPARENT);
    // Cells are placed by adding up the widths from the item's left edge: with 35 and 100, column
    // 1 spans 35 to 135 and column 2 starts at 135.
    int left = dis->rcItem.left;
    for (int c = 0; c < kFileListColumns; ++c) {
        const int cx = int(SendMessageW(hList, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
        RECT cell{left, dis->rcItem.top, left + cx, dis->rcItem.bottom};
        WCHAR text[kCompareCch];
        get_text(hList, int(dis->itemID), c, text, kCompareCch);
        if (c > 0)
            FillRect(dis->hDC, &cell, brush);
        const int x = cell.left + (c == 0 ? 1 : 3);
        ExtTextOutW(dis->hDC, x, cell.top + 2, ETO_CLIPPED, &cell, text, UINT(std::char_traits<WCHAR>::length(text)),
                    nullptr);
        left += cx;
    }
    DeleteObject(brush);
    if ((dis->itemState & ODS_FOCUS) && GetFocus() == hList)
        DrawFocusRect(dis->hDC, &row);
}

BOOL init_dialog(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    if (const OEMDEV* pDoc = GetSheetDocDMode(ctx)) {
        // Taken before DoConstraintsEx runs below, so on_cancel also takes back whatever that
        // check changes in the settings.
        s_opening = std::make_unique<OEMDEV>();
        std::memcpy(s_opening.get(), pDoc, sizeof(OEMDEV));
    }
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispDevOvlDevFile);
    CreateStopIconToolWnds(hDlg);
    s_hTip = CreateToolTipWnd(hDlg);

    const HWND hList = GetDlgItem(hDlg, IDC_DOF_LIST);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (hList) {
        s_prevListProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(list_paint_proc)));
        for (int c = 0; c < kFileListColumns; ++c) {
            // The copy takes DISPSTR_TEXT_CCH units whatever the title's length, so each table
            // text must be an array of at least that size.
            WCHAR title[DISPSTR_TEXT_CCH];
            std::memcpy(title, column_title(c), sizeof title);
            LVCOLUMNW col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            col.fmt = c == 0 ? LVCFMT_CENTER : LVCFMT_LEFT;
            col.cx = kColumnWidths[c];
            col.pszText = title;
            col.iSubItem = c;
            SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        }
        // HDM_SETIMAGELIST returns the list it replaces, which is destroyed here; the new one
        // stays until on_destroy.
        if (HWND hHeader = header_of(hList))
            if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
                    SendMessageW(hHeader, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(sort_images()))))
                ImageList_Destroy(old);
    }

    DWORD order[DEV_OVERLAY_COUNT];
    // The rows appear in this order. Each number must lie between 1 and DEV_OVERLAY_COUNT, because
    // n - 1 indexes the arrays below unchecked.
    ReadDevOverlayOrder(ctx, order);
    s_sortColumn = 0;
    s_sortMode = 0;
    if (w) {
        // A table still hanging on the work area is released before its pointer is overwritten.
        if (w->pDevOvlPositions)
            LocalFree(w->pDevOvlPositions);
        w->pDevOvlPositions = static_cast<LONG*>(LocalAlloc(LPTR, DEV_OVERLAY_COUNT * sizeof(LONG)));
    }
    int current = -1;
    for (int i = 0; hList && w && i < DEV_OVERLAY_COUNT; ++i) {
        const DWORD n = order[i];
        WCHAR number[8];
        char narrow[8];
        // Padding to four places makes text order equal numeric order: "   9" sorts before "  10"
        // because a space is less than "1".
        std::snprintf(narrow, sizeof narrow, "%4u", unsigned(n));
        for (size_t k = 0; k < sizeof narrow; ++k)
            number[k] = WCHAR(narrow[k]);
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = i;
        it.pszText = number;
        it.lParam = i;
        const int row = int(SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
        // A row the control refuses is left out; on_ok then counts fewer than DEV_OVERLAY_COUNT
        // rows and stores no order.
        if (row < 0)
            continue;
        const DevOverlayRow& r = w->aDevOverlays[n - 1];
        for (int c = 1; c < kFileListColumns; ++c)
            set_text(hList, row, c, column_text(r, c));
        // Number 42 in the third row sets entry 41 to 2; compare_rows looks this up to undo a
        // sort.
        if (w->pDevOvlPositions)
            w->pDevOvlPositions[n - 1] = row;
        if (n == w->nDevOvlChosen)
            current = row;
    }
    // No row holding the current number leaves nothing selected: OK then keeps the side's number.
    if (hList && current >= 0) {
        LVITEMW st{};
        st.stateMask = LVIS_SELECTED;
        st.state = LVIS_SELECTED;
        SendMessageW(hList, LVM_SETITEMSTATE, WPARAM(current), reinterpret_cast<LPARAM>(&st));
        SendMessageW(hList, LVM_ENSUREVISIBLE, WPARAM(current), FALSE);
    }
    if (hList)
        SendMessageW(hList, LVM_SETCOLUMNWIDTH, kFileListColumns - 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    DoConstraintsEx(FALSE, hDlg, s_hTip, 0, -1, nullptr, 0);
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p)
            if (HWND h = GetDlgItem(hDlg, *p))
                EnableWindow(h, FALSE);
    return FALSE;
}

// Reads the rows as they stand, so a sort in effect at OK becomes the stored order.
void on_ok(HWND hDlg)
{
    const PageContext ctx = GetPageContext(hDlg);
    const HWND hList = GetDlgItem(hDlg, IDC_DOF_LIST);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    DWORD order[DEV_OVERLAY_COUNT];
    BYTE raw[DEV_OVERLAY_ORDER_CB] = {};
    const int n = hList ? row_count(hList) : 0;
    for (int i = 0; i < n && i < DEV_OVERLAY_COUNT; ++i) {
        const DWORD number = GetDevOverlayItemNumber(hList, i);
        // Each number is laid out as four bytes, lowest first: 100 becomes 64 00 00 00 in
        // hexadecimal.
        for (int b = 0; b < 4; ++b)
            raw[4 * i + b] = BYTE(number >> (8 * b));
        const UINT state = UINT(SendMessageW(hList, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED));
        // Without a selected row holding a valid number, nDevOvlChosen keeps its value; with
        // several, the last one wins.
        if ((state & LVIS_SELECTED) && w && number >= 1 && number <= DEV_OVERLAY_COUNT)
            w->nDevOvlChosen = number;
    }
    // Only a whole order is stored; the rows are built from one, so this holds unless the list failed.
    if (DevOverlayOrderFromValue(raw, n == DEV_OVERLAY_COUNT ? sizeof raw : 0, order))
        WriteDevOverlayOrder(ctx, order);
    EndDialog(hDlg, IDOK);
}

// nDevOvlChosen needs no undoing here, because in this dialog on_ok alone writes it.
void on_cancel(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(GetPageContext(hDlg));
    if (pDoc && s_opening)
        std::memcpy(pDoc, s_opening.get(), sizeof(OEMDEV));
    EndDialog(hDlg, IDCANCEL);
}

// WM_DESTROY reaches the dialog before its children are destroyed, so the list and its header can
// still be asked. The table's pointer is nulled after the free, which keeps the next init_dialog
// from freeing it again.
void on_destroy(HWND hDlg)
{
    if (SheetWorkArea* w = GetSheetWorkArea(GetPageContext(hDlg)); w && w->pDevOvlPositions) {
        LocalFree(w->pDevOvlPositions);
        w->pDevOvlPositions = nullptr;
    }
    if (const HWND hList = GetDlgItem(hDlg, IDC_DOF_LIST)) {
        if (s_prevListProc)
            SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_prevListProc));
        // Setting a null list detaches the current one and returns it, so it can be destroyed
        // without the header still using it.
        if (HWND hHeader = header_of(hList))
            if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessageW(hHeader, HDM_SETIMAGELIST, 0, 0)))
                ImageList_Destroy(old);
    }
    s_prevListProc = nullptr;
    s_opening.reset();
}

}  // namespace

// "  42" gives 42, and a text without digits gives 0, which on_ok and compare_rows treat as out of
// range.
DWORD GetDevOverlayItemNumber(HWND hList, int nIndex)
{
    WCHAR text[kCompareCch];
    get_text(hList, nIndex, 0, text, kCompareCch);
    DWORD n = 0;
    for (const WCHAR* p = text; *p; ++p)
        if (*p >= u'0' && *p <= u'9' && n < 100000000u)
            n = n * 10 + DWORD(*p - u'0');
    return n;
}

void GetDevOverlaySort(int* pColumn, int* pMode)
{
    if (pColumn) *pColumn = s_sortColumn;
    if (pMode) *pMode = s_sortMode;
}

INT_PTR CALLBACK DevOverlayFileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared head sees each message first; when it returns true, its result is final and no
    // handler here runs.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return init_dialog(hDlg, lParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == UINT_PTR(IDC_DOF_LIST) && hdr->code == UINT(LVN_COLUMNCLICK)) {
            on_column_click(hDlg, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            return TRUE;
        }
        return FALSE;
    }
    // Can arrive while the controls are being created, ahead of WM_INITDIALOG, so it uses
    // constants and nothing that init_dialog sets.
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis && mis->CtlID == UINT(IDC_DOF_LIST)) {
            mis->itemHeight = kRowHeight;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (dis && dis->CtlID == UINT(IDC_DOF_LIST)) {
            draw_item(hDlg, dis);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            on_ok(hDlg);
            return TRUE;
        case IDCANCEL:
            on_cancel(hDlg);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        on_destroy(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace devovl
