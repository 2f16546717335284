/*
 * Runs a modal list of registered papers that can be fetched again while it is open. Opening
 * measures the columns, widens the dialog when they do not fit, fills the list, and last copies
 * the paper list and the tray selections into the work area. OK drops selections that no longer
 * stand for a valid entry, Cancel restores the document and the list, and WM_DESTROY frees the
 * copies. The steps share the work area and the document block of one PageContext, and each list
 * row points at a slot in that work area.
 */
#include "dproc/dialogs/paper/entry_name_select.h"

#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "plat/commctrl.h"

namespace paperdlg {
namespace {

// Zero-terminated, like the help pairs below.
const int kLockIds[] = {IDC_ENS_REFRESH, 0};
const DWORD kHelpIds[] = {IDC_ENS_REFRESH, kEntryNameSelectHelp, IDC_ENS_LIST, kEntryNameSelectHelp, 0};
const DlgCommonDesc kDesc = {DLG_ENTRY_NAME_SELECT, FALSE, g_DispEntryNameSelect, kLockIds, kHelpIds,
                             kEntryNameSelectHelp, 0, nullptr, 0};

// What a column shows of an entry.
enum ColumnKey { COL_NUMBER, COL_NAME, COL_TYPE, COL_WEIGHT, COL_COLOR, COL_COLOR_NAME, COL_PUNCH, COL_TRAY };
// Indexed by ColumnKey, so the order must match the enum, and kDefaultWidths must match as well.
const char* const kColumnKeys[kEntryNameColumns] = {
    "SelectList_No",    "SelectList_Name",      "SelectList_Type", "SelectList_Weight",
    "SelectList_Color", "SelectList_ColorName", "SelectList_Hole", "SelectList_Tray",
};
const int kDefaultWidths[kEntryNameColumns] = {42, 120, 120, 110, 48, 60, 60, 40};

void column_text(int i, LPWSTR psz, size_t cch)
{
    StaticOptionText("SelectViewName", kColumnKeys[i], psz, cch);
}

// The column's default width, from the table's value when it has one.
int default_width(int i)
{
    const OptionItem* row = FindOptionByKeyword(FindStaticOptionRows("SelectViewName"), kColumnKeys[i],
                                                std::strlen(kColumnKeys[i]));
    // A table value of 0 or less counts as no width, and the built-in one is used.
    return row && row->value > 0 ? int(row->value) : kDefaultWidths[i];
}

// Holds every text of one row. The pointers returned by of() lead into this struct, so they must
// not be used after it is gone or refilled.
struct RowTexts {
    EntryPaperTexts t;
    WCHAR szTrays[256];
    LPCWSTR of(int col) const
    {
        switch (col) {
        case COL_NUMBER: return t.szNumber;
        case COL_NAME: return t.szName;
        case COL_TYPE: return t.szMediaType;
        case COL_WEIGHT: return t.szWeight;
        case COL_COLOR: return t.szColor;
        case COL_COLOR_NAME: return t.szColorName;
        case COL_PUNCH: return t.szPunch;
        default: return szTrays;
        }
    }
};

void row_texts(PageContext ctx, const EntryPaperName* slot, RowTexts* r)
{
    std::memset(r, 0, sizeof *r);
    GetEntryPaperTexts(ctx, slot, &r->t);
    WCHAR name[129];
    CopyBoundedW(name, 129, slot->szName, 128);
    // The trays are looked up by the entry's name, through a copy with room for 128 characters and
    // a terminator.
    GetEntryPaperTrayText(ctx, name, r->szTrays, 256);
}

// Caps the stored count at ENTRY_PAPER_MAX. Entries occupy slots 1 to this count inclusive, with
// slot 0 kept apart, which is why the loops over it start at 1.
LONG entry_count(const SheetWorkArea* w)
{
    return w->nEntryPaperNames > ENTRY_PAPER_MAX ? LONG(ENTRY_PAPER_MAX) : LONG(w->nEntryPaperNames);
}

// Keeps the state that on_cancel and on_ok go back to. When an allocation fails its pointer is
// simply not set, so both users test the pointer before reading the copy.
void take_backups(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!w || !pDoc)
        return;
    w->nEntryPaperNamesBackup = w->nEntryPaperNames;
    if (auto* list = static_cast<EntryPaperName*>(LocalAlloc(LPTR, kEntryListBytes))) {
        std::memcpy(list, w->aEntryPaperNames, kEntryListBytes);
        w->pEntryPaperNamesBackup = list;
    }
    if (auto* sel = static_cast<BYTE*>(LocalAlloc(LPTR, TRAY_ENTRY_NAME_BACKUP_SIZE))) {
        // A plain byte copy starting at TrayEntryNameSetInfo; opened_selection depends on it
        // having the same layout as the document.
        std::memcpy(sel, &pDoc->TrayEntryNameSetInfo, TRAY_ENTRY_NAME_BACKUP_SIZE);
        w->pTrayEntryNameBackup = sel;
    }
}

// Clears the pointers after freeing, so a second call does nothing.
void free_backups(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w)
        return;
    if (EntryPaperName* list = w->pEntryPaperNamesBackup)
        LocalFree(list);
    if (BYTE* sel = w->pTrayEntryNameBackup)
        LocalFree(sel);
    w->pEntryPaperNamesBackup = nullptr;
    w->pTrayEntryNameBackup = nullptr;
}

// The index runs from 0 to 3: main tray, front cover, back cover, perfect-binding cover.
TrayEntryName* selection(OEMDEV* pDoc, int i)
{
    TrayEntryNameSet& s = pDoc->TrayEntryNameSetInfo;
    TrayEntryName* const all[] = {&s.InTaryEntryName, &s.FCTaryEntryName, &s.BCTaryEntryName, &s.PBTaryEntryName};
    return all[i];
}

// The same selection in the copy taken at open.
TrayEntryName opened_selection(const BYTE* copy, const OEMDEV* pDoc, const TrayEntryName* now)
{
    TrayEntryName t;
    // The distance of the selection from the start of the set is applied to the copy: a selection
    // 300 bytes into the set is read at copy + 300. So now must point into the set of this same
    // pDoc.
    const size_t at = size_t(reinterpret_cast<const BYTE*>(now) - reinterpret_cast<const BYTE*>(&pDoc->TrayEntryNameSetInfo));
    std::memcpy(&t, copy + at, sizeof t);
    return t;
}

// Works in two passes. The first turns selections the entry mask no longer accepts into "not set";
// the second looks at what each selection was when the dialog opened and clears those that were
// unset or no longer match the list.
void on_ok(HWND hDlg, PageContext ctx)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (pDoc && w) {
        WCHAR noSet[128];
        StaticOptionText("SelectEntryPaperName", "EntryNameNoSet", noSet, 128);
        for (int i = 0; i < 4; ++i) {
            TrayEntryName* sel = selection(pDoc, i);
            if (IsEntryValid(pDoc->byEntryPaperBits, sel->nEntryNameIndex) != 1) {
                sel->nEntryNameIndex = 0;
                std::memcpy(sel->szValueEntryName, noSet, sizeof noSet);
            }
        }
        ClearInvalidPerPageEntryPapers(ctx);
        // Without the copy from opening there is nothing to compare with, so the second pass is
        // left out.
        if (const BYTE* copy = w->pTrayEntryNameBackup)
            for (int i = 0; i < 4; ++i) {
                TrayEntryName* sel = selection(pDoc, i);
                const TrayEntryName was = opened_selection(copy, pDoc, sel);
                if (was.nEntryNameIndex == 0 || !IsEntryPaperSelValid(w, &was)) {
                    // The tray the selection was made for stays: the page still shows that tray.
                    const SHORT tray = sel->nValueTray;
                    ClearEntryPaperSel(sel);
                    sel->nValueTray = tray;
                }
            }
    }
    EndDialog(hDlg, IDOK);
}

// The order matters: the document block comes back first, then the paper list and its count, and
// only then are the entry bits and the per-page papers worked out from them.
void on_cancel(HWND hDlg, PageContext ctx)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (const OEMDEV* pBackup = GetSheetDocDModeBackup(ctx); pDoc && pBackup)
        std::memcpy(pDoc, pBackup, sizeof(OEMDEV));
    if (pDoc && w) {
        if (const EntryPaperName* list = w->pEntryPaperNamesBackup) {
            w->nEntryPaperNames = w->nEntryPaperNamesBackup;
            std::memcpy(w->aEntryPaperNames, list, kEntryListBytes);
            // Called after both the count and the slots are back, so that what is published is the
            // restored list.
            PublishEntryPaperList(w);
        }
        // Rebuilt after the block copy, which also overwrote these bits, and from the count
        // restored just above. Clearing first removes bits of entries beyond that count.
        std::memset(pDoc->byEntryPaperBits, 0, sizeof pDoc->byEntryPaperBits);
        SetEntryValidBits(pDoc->byEntryPaperBits, entry_count(w));
        ClearInvalidPerPageEntryPapers(ctx);
    }
    EndDialog(hDlg, IDCANCEL);
}

}  // namespace

// Adds a fifth to the text width, rounded to the nearest unit, plus a margin of 12 for a header or
// 6 for a cell. A width of 43 gives (516 + 5) / 10 = 52, so 64 as a header and 58 as a cell.
int MeasureListText(HWND hList, LPCWSTR pszText, BOOL bHeader)
{
    const LRESULT w = SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(pszText));
    return int((w * 12 + 5) / 10) + (bHeader ? 12 : 6);
}

// Works out a width for each column and returns their sum, which the caller compares with the
// list's client width. It only measures, so it can run before the list has columns.
int FitEntryNameListColumns(HWND hDlg, PageContext ctx, int (&widths)[kEntryNameColumns])
{
    const HWND hList = GetDlgItem(hDlg, IDC_ENS_LIST);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    const LONG country = m ? m->nCountry : 0;
    // For these country values a column gets one and a half times its header text and the entries
    // are not measured.
    const bool wide = country == 7 || country == 10 || country == 12 || country == 16;
    int sum = 0;
    for (int c = 0; c < kEntryNameColumns; ++c) {
        widths[c] = default_width(c);
        WCHAR text[64];
        column_text(c, text, 64);
        int fit;
        if (wide) {
            // The longer second text of a column is not kept by the option tables; its display text stands in.
            const LRESULT tw = SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text));
            // Rounds a half upwards: a text width of 81 gives 244 / 2 = 122.
            fit = int((tw * 3 + 1) / 2);
        } else {
            fit = MeasureListText(hList, text, TRUE);
            // The column becomes as wide as its widest cell or its header. All entries are
            // measured, including those the document's mask later keeps out of the list.
            for (LONG i = 1; w && i <= entry_count(w); ++i) {
                RowTexts r;
                row_texts(ctx, &w->aEntryPaperNames[i], &r);
                const int cell = MeasureListText(hList, r.of(c), FALSE);
                if (cell > fit)
                    fit = cell;
            }
        }
        // If measuring gave nothing, the default width set above stays.
        if (fit > 0)
            widths[c] = fit;
        sum += widths[c];
    }
    return sum;
}

// Widens the dialog, the list and the separator by the same amount and shifts the buttons right by
// it, so the distances to the right edge are kept.
void WidenSelectDialog(HWND hDlg, int nExtra)
{
    if (nExtra <= 0)
        return;
    // Adds 3 for each of the eight columns: a shortfall of 40 widens the dialog by 64.
    nExtra += 3 * kEntryNameColumns;
    auto grow = [&](HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
        // Only the size changes; SWP_NOMOVE makes the zero position ignored.
        SetWindowPos(h, nullptr, 0, 0, r.right - r.left + nExtra, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    };
    RECT rd{};
    GetWindowRect(hDlg, &rd);
    SetWindowPos(hDlg, nullptr, 0, 0, rd.right - rd.left + nExtra, rd.bottom - rd.top, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {int(IDC_ENS_LIST), int(IDC_ENS_SEPARATOR)})
        if (HWND h = GetDlgItem(hDlg, id))
            grow(h);
    for (int id : {IDOK, IDCANCEL, 9})
        if (HWND h = GetDlgItem(hDlg, id)) {
            RECT r{};
            GetWindowRect(h, &r);
            // Positions passed to SetWindowPos for a child are relative to its parent, so the
            // screen rectangle has to be converted first.
            MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(h, nullptr, r.left + nExtra, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
}

void AddEntryNameListRow(HWND hList, PageContext ctx, const EntryPaperName* pSlot)
{
    RowTexts r;
    row_texts(ctx, pSlot, &r);
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    // The current count as index puts the row at the end. Filling the other columns relies on the
    // index the list returns.
    it.iItem = int(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
    it.pszText = r.t.szNumber;
    // The row keeps the slot's address, not a copy, so it stays meaningful only while that work
    // area does.
    it.lParam = reinterpret_cast<LPARAM>(pSlot);
    const int row = int(SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    if (row < 0)
        return;
    for (int c = COL_NAME; c < kEntryNameColumns; ++c) {
        LVITEMW sub{};
        sub.iSubItem = c;
        // The list copies the text it is given and does not write to it, so dropping const is
        // harmless and r may go out of scope afterwards.
        sub.pszText = const_cast<LPWSTR>(r.of(c));
        SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&sub));
    }
}

void FillEntryNameListView(HWND hDlg, PageContext ctx, BOOL bColumns, const int* pWidths)
{
    const HWND hList = GetDlgItem(hDlg, IDC_ENS_LIST);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!hList || !w || !pDoc)
        return;
    // Painting is held back while the rows are replaced and is switched on again at the end; every
    // return has to stay outside this pair.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Without HDS_BUTTONS the column headers no longer act as push buttons.
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
        SetWindowLongW(hHeader, GWL_STYLE, GetWindowLongW(hHeader, GWL_STYLE) & ~LONG(HDS_BUTTONS));
    // Columns are inserted only at opening. A refresh passes FALSE, since inserting them again
    // would double them while the old ones are still there.
    if (bColumns)
        for (int c = 0; c < kEntryNameColumns; ++c) {
            WCHAR text[64];
            column_text(c, text, 64);
            LVCOLUMNW col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            col.fmt = LVCFMT_LEFT;
            col.cx = pWidths ? pWidths[c] : default_width(c);
            col.pszText = text;
            col.iSubItem = c;
            SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
        }
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    for (LONG i = 1; i <= entry_count(w); ++i) {
        const EntryPaperName* slot = &w->aEntryPaperNames[i];
        // Only entries the document's mask accepts become rows, so row numbers and slot numbers
        // can differ.
        if (IsEntryValid(pDoc->byEntryPaperBits, slot->nNumber) == 1)
            AddEntryNameListRow(hList, ctx, slot);
    }
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

BOOL InitEntryNameSelectDlg(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    int widths[kEntryNameColumns];
    // Measured before filling, so the dialog already has its final size when the columns go in.
    const int sum = FitEntryNameListColumns(hDlg, ctx, widths);
    RECT rc{};
    GetClientRect(GetDlgItem(hDlg, IDC_ENS_LIST), &rc);
    if (sum > rc.right)
        WidenSelectDialog(hDlg, sum - rc.right);
    FillEntryNameListView(hDlg, ctx, TRUE, widths);
    // Has to happen before the user can press refresh, or Cancel would go back to the refreshed
    // list.
    take_backups(ctx);
    return TRUE;
}

INT_PTR CALLBACK EntryNameSelectDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return InitEntryNameSelectDlg(hDlg, lParam);
    case WM_COMMAND: {
        const PageContext ctx = GetPageContext(hDlg);
        switch (LOWORD(wParam)) {
        case IDC_ENS_REFRESH:
            // The rows are rebuilt only when the refresh reports success.
            if (RefreshEntryPaperNames(hDlg, ctx))
                FillEntryNameListView(hDlg, ctx, FALSE, nullptr);
            return TRUE;
        case IDOK:
            on_ok(hDlg, ctx);
            return TRUE;
        case IDCANCEL:
            on_cancel(hDlg, ctx);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        // Runs for every way the dialog closes, after on_ok or on_cancel has finished reading the
        // copies.
        free_backups(GetPageContext(hDlg));
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace paperdlg
