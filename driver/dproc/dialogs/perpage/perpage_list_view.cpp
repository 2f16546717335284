// The entry list of the Per Page Setting dialog: a start row, one row per entry of the current
// working list and an end row; its columns and texts, the tab numbering, selection, adding,
// deleting and moving entries.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/perpage_rows.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "dproc/dialogs/perpage/perpage_internal.h"
#include "plat/commctrl.h"
#include "plat/fonts.h"
#include "plat/gdi_draw.h"

using namespace ppsdlg;

namespace {

// Describes one possible list column. builtin is the title used when no handed-on title exists,
// and kind selects both the cell text and whether the column is shown.
struct Column {
    const char* key;
    const char16_t* builtin;
    LONG kind;
};
// The order here is the display order. An index into this table is not a list view column number,
// because hidden rows are skipped: if PPK_TAB alone is hidden, PPK_TRAY is index 3 here but column
// 2 in the list.
const Column kColumns[] = {
    {"PerPageListNum", u"PageNumber", PPK_PAGE},
    {"PerPageListPrintType", u"PrintType", PPK_PRINT_TYPE},
    {"PerPageListTabPaper", u"TabPaper", PPK_TAB},
    {"PerPageListPaperSrc", u"MeidaSource", PPK_TRAY},
    {"PPSListEntryPaperName", u"NntryPaperName", PPK_ENTRY_PAPER},
    {"PerPageListOutPaperSize", u"OutPaperSize", PPK_OUT_SIZE},
    {"PerPageListPaperProfile", u"PaperProFile", PPK_PROFILE},
    {"PerPageListFeedDirection", u"FeedDirection", PPK_FEED},
    {"PerPageListStaple", u"Staple", PPK_STAPLE},
    {"PerPageListStapleWidth", u"StapleWidth", PPK_STAPLE_WIDTH},
    {"PerPageListStapleEnd", u"FinishingStaple", PPK_STAPLING},
    {"PerPageListHolePunch", u"HolePunch", PPK_PUNCH},
    {"PerPageListGlossyMode", u"GlossyMode", PPK_GLOSSY},
    {"PerPageListCaption", u"Caption", PPK_CAPTION},
    {"PerPageListCapPos", u"CaptionPosition", PPK_CAPTION_POS},
    {"PPSListInsertPage", u"InsertPage", PPK_INSERT},
};
// Sizes kHandOnSlot as well. A row added to kColumns without a matching slot there would get slot
// 0, since missing initializers are zero, and so borrow the first column's title.
constexpr int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);
// The hand-on titles are kept in the order of the columns' keys there.
constexpr int kHandOnSlot[kColumnCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// These are positions in the image list that FillPerPageListView builds, counted from 0 in its id
// array. Reordering that array means changing these numbers and the results of
// GetPerPageEntryImage.
constexpr int kImageWarning = 5, kImageFeed2 = 6, kImageFeed1 = 7;

const OEMDEV* doc_of(HWND hDlg) { return GetSheetDocDMode(GetPageContext(hDlg)); }

LONG doc_duplex(HWND hDlg)
{
    const OEMDEV* d = doc_of(hDlg);
    return d ? LONG(+d->nDuplex) : 0;
}

// With a null or zero-length buffer nothing is written, so a caller can't rely on termination in
// that case.
void put_text(LPWSTR out, DWORD cch, const WCHAR* src)
{
    if (!out || !cch) return;
    paperdlg::CopyBoundedW(out, cch, src, cch);
}

// Returns FALSE for a null list or a value the list doesn't hold, and then leaves the buffer as it
// was. Callers therefore clear the buffer first to get an empty cell.
BOOL choice_text(const OptionItem* list, LONG value, LPWSTR out, DWORD cch)
{
    const OptionItem* o = list ? paperdlg::FindOptionByValue(list, value) : nullptr;
    if (!o) return FALSE;
    put_text(out, cch, o->name);
    return TRUE;
}

// The start and end rows show the document's own settings.
BOOL doc_column_text(HWND hDlg, LONG kind, LPWSTR out, DWORD cch)
{
    const OEMDEV* d = doc_of(hDlg);
    const UiDeviceModel& m = M();
    if (!d) return FALSE;
    switch (kind) {
    case PPK_PRINT_TYPE: return choice_text(m.pDoubleSides, +d->nDuplex, out, cch);
    case PPK_TRAY: return choice_text(m.pInTray, +d->nDefaultSource, out, cch);
    case PPK_ENTRY_PAPER: {
        const SHORT n = d->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex;
        WCHAR name[128];
        std::memcpy(name, d->TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName, sizeof name);
        // The copy takes the full 128 characters of the field, so the last one is overwritten to
        // guarantee an end even when the stored name fills the field.
        name[127] = 0;
        put_text(out, cch, n ? name : EntryNameNoSetText());
        return TRUE;
    }
    case PPK_OUT_SIZE: {
        // The sheet's output paper list names the document's size; before a document page built it
        // the model's choices stand in.
        const dmode::SheetPaperLists* lists = GetSheetPaperLists(GetPageContext(hDlg));
        if (!lists) return choice_text(KindChoices(PPK_OUT_SIZE), +d->nOutPaperSize, out, cch);
        // Rows with an empty key are passed over. Once the sheet's list exists it alone decides:
        // an id it doesn't hold gives FALSE, with no second try in the model's choices.
        for (const dmode::PaperListEntry& r : lists->out)
            if (r.szKey[0] && r.nPaperId == d->nOutPaperSize) {
                WCHAR name[36];
                std::memcpy(name, r.szName, sizeof name);   // the row is packed: its name is read as bytes
                name[35] = 0;
                put_text(out, cch, name);
                return TRUE;
            }
        return FALSE;
    }
    case PPK_PROFILE: {
        WCHAR name[64];
        std::memcpy(name, d->InTrayPPFValue.szPPFName, sizeof name);
        name[63] = 0;
        put_text(out, cch, name);
        // An empty profile name counts as no text, although the buffer has been written by then.
        return name[0] != 0;
    }
    case PPK_FEED: return choice_text(m.pFeedDirection, +d->nFeedDirection, out, cch);
    case PPK_STAPLE:
        // The on/off flag is kept apart from the mode, so nStapleMode may hold a value while
        // stapling is off. The choice for 0 is then shown instead of the stored mode; the punch
        // case below works the same way.
        return d->bStaple ? choice_text(m.pStaple, +d->nStapleMode, out, cch)
                          : choice_text(KindChoices(PPK_STAPLE), 0, out, cch);
    case PPK_STAPLE_WIDTH: return choice_text(m.pStapleWidth, +d->nStapleWidth, out, cch);
    case PPK_PUNCH:
        return d->bPunch ? choice_text(m.pHolePunch, +d->nPunchNum, out, cch)
                         : choice_text(KindChoices(PPK_PUNCH), 0, out, cch);
    case PPK_GLOSSY: return m.bPPS_GlossyMode && choice_text(KindChoices(PPK_GLOSSY), d->bGlossyMode ? 1 : 0, out, cch);
    // Kinds that have no case above, such as tab paper, caption and inserted pages, leave the
    // cells of the start and end rows empty.
    default: return FALSE;
    }
}

HWND list_of(HWND hDlg) { return GetDlgItem(hDlg, IDC_PPS_ENTRIES); }

void set_column_text(HWND hList, int row, int col, const WCHAR* text)
{
    LVITEMW it{};
    it.iSubItem = col;
    it.pszText = const_cast<LPWSTR>(text);
    SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), LPARAM(&it));
}

// Inserts a start or end row: the given label goes into the first column, and the other shown
// columns get the document's own values through doc_column_text. A cell whose value can't be named
// is set to an empty text.
void insert_doc_row(HWND hDlg, int row, const WCHAR* first)
{
    HWND h = list_of(hDlg);
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = row;
    it.pszText = const_cast<LPWSTR>(first);
    // This row's item data is a number for the image list, not an entry's address as in
    // InsertPerPageListItem. A duplex value of 1 gives image 1; anything else, including 0 for a
    // missing document, gives image 2.
    it.lParam = doc_duplex(hDlg) == 1 ? 1 : 2;
    const int at = int(SendMessageW(h, LVM_INSERTITEMW, 0, LPARAM(&it)));
    if (at < 0) return;
    int col = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!IsPerPageColumnShown(c)) continue;
        if (col) {
            WCHAR t[260] = {};
            doc_column_text(hDlg, kColumns[c].kind, t, 260);
            set_column_text(h, at, col, t);
        }
        ++col;
    }
}

// Turns a kind into its list view column by counting the shown columns before it. The result is -1
// while the column is hidden, and callers must test for that before sending it to the list.
int column_of_kind(LONG kind)
{
    int col = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!IsPerPageColumnShown(c)) continue;
        if (kColumns[c].kind == kind) return col;
        ++col;
    }
    return -1;
}


}  // namespace

// ---- columns and texts

BOOL IsPerPageColumnShown(int c)
{
    const UiDeviceModel& m = M();
    if (c < 0 || c >= kColumnCount) return FALSE;
    switch (kColumns[c].kind) {
    case PPK_PAGE:
    case PPK_PRINT_TYPE: return TRUE;
    case PPK_TAB: return m.nPPS_TabPaperSetting != 0;
    case PPK_CAPTION: return m.bPPS_TabPaper;
    case PPK_CAPTION_POS: return m.bPPS_TabPosition;
    case PPK_INSERT: return m.bPPS_InsertPage;
    default: return IsKindOffered(kColumns[c].kind);
    }
}

// Writes the cell text of one entry. The buffer is emptied before the kind is looked at, so FALSE
// leaves an empty string, except when an argument is null or cch is 0. The entry isn't const
// because the PPK_ENTRY_PAPER case can write to it.
BOOL GetPerPageColumnText(LONG kind, ISPageListData* e, LPWSTR out, DWORD cch)
{
    if (!e || !out || !cch) return FALSE;
    out[0] = 0;
    switch (kind) {
    case PPK_CAPTION: {
        WCHAR t[301];
        std::memcpy(t, e->TabText_szText, sizeof t);
        t[300] = 0;
        put_text(out, cch, t);
        return TRUE;
    }
    case PPK_CAPTION_POS: {
        const InterSheetList* l = PerPageCurrentList();
        // Positions are looked up by nIndex, while ComputeTabPositionsOf stores them by place in
        // the array. The two agree only while nIndex is the place plus one, which RenumberEntries
        // restores.
        const int row = int(e->nIndex) - 1;
        if (!e->fgUseTabPaper || !l || !g_PerPageDlg.pTabPositions || row < 0 || row >= kPerPageTabSlots) return FALSE;
        const LONG p = g_PerPageDlg.pTabPositions[row];
        // Zero means the numbering gave this entry no position, so the cell stays empty.
        if (p <= 0) return FALSE;
        char buf[40];
        // A leading star marks a position that was counted rather than fixed in the entry. With 5
        // tabs, a computed position 3 shows as "*3/5", and a fixed 3 shows as "3/5".
        std::snprintf(buf, sizeof buf, e->TabText_nTabPos ? "%d/%d" : "*%d/%d", int(p),
                      int(GetTabCount(*l, e->fgUseTabPaper == 2 ? 2 : 1)));
        // Widens the plain ASCII text one character at a time. The loop ends after copying the
        // terminator; the write to the last element covers a buffer too short for the text.
        for (DWORD i = 0; i + 1 < cch; ++i) {
            out[i] = WCHAR(buf[i]);
            if (!buf[i]) break;
        }
        out[cch - 1] = 0;
        return TRUE;
    }
    case PPK_INSERT: {
        char buf[16];
        // Three blanks are shown while the insert control is disabled. Otherwise the number is
        // right-aligned to three places, so 7 becomes two blanks and "7".
        if (GetFeatureDisableFlag(DLG_PER_PAGE_SETTING, IDC_PPS_INSERT, g_pFeatureTable)) std::snprintf(buf, sizeof buf, "   ");
        else std::snprintf(buf, sizeof buf, "%3d", int(GetEntryInsertPages(*e)));
        for (DWORD i = 0; i + 1 < cch; ++i) {
            out[i] = WCHAR(buf[i]);
            if (!buf[i]) break;
        }
        out[cch - 1] = 0;
        return TRUE;
    }
    case PPK_ENTRY_PAPER:
        // Asking for the text changes the entry here: without a paper number, its name is reset to
        // the "not set" text before being shown.
        if (!GetEntryPaperNumber(*e)) SetEntryPaper(*e, 0, EntryNameNoSetText());
        put_text(out, cch, GetEntryPaperName(*e));
        return TRUE;
    case PPK_PROFILE: {
        WCHAR t[64];
        std::memcpy(t, e->PPF_szPPFName, sizeof t);
        t[63] = 0;
        put_text(out, cch, t);
        return TRUE;
    }
    default: return choice_text(KindChoices(kind), KindValue(kind, *e), out, cch);
    }
}

// Adds a row and does not replace one: what stood at nRow moves down by one. To redraw an entry,
// callers insert at its row and then delete row + 1. The first column takes the page text, the
// other shown columns take GetPerPageColumnText.
void InsertPerPageListItem(HWND hList, int nRow, ISPageListData* e)
{
    if (!hList || !e) return;
    WCHAR text[257];
    std::memcpy(text, e->szPageNumber, sizeof text);
    text[256] = 0;
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = nRow;
    it.pszText = text;
    // The item data is the entry's address inside the list's array. It goes stale when that array
    // is reallocated, and RefreshRowItemData then has to set it again.
    it.lParam = reinterpret_cast<LPARAM>(e);
    const int at = int(SendMessageW(hList, LVM_INSERTITEMW, 0, LPARAM(&it)));
    if (at < 0) return;
    int col = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!IsPerPageColumnShown(c)) continue;
        if (col) {
            // 320 characters hold the longest text made for a cell, a caption of up to 300
            // characters.
            WCHAR t[320] = {};
            GetPerPageColumnText(kColumns[c].kind, e, t, 320);
            set_column_text(hList, at, col, t);
        }
        ++col;
    }
}

namespace {
// The rules redraw the rows of the entries whose tray a device dependency changed.
[[maybe_unused]] const bool g_bRowPainterRegistered = (g_pfnPaintPerPageListRow = InsertPerPageListItem, true);
}  // namespace

// Returns an image list index, or -1 when no image is to be drawn. Print type 3 follows the
// document: with nDocDuplex 2 it gives image 2. Tab paper has images for types 0, 4 and 1 only, so
// types 2 and 3 give -1 there.
int GetPerPageEntryImage(LONG nPrintType, LONG fgUseTabPaper, LONG nDocDuplex)
{
    if (fgUseTabPaper) return nPrintType == 0 || nPrintType == 4 ? 3 : nPrintType == 1 ? 4 : -1;
    switch (nPrintType) {
    case 0:
    case 4: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return nDocDuplex == 1 ? 1 : nDocDuplex == 2 ? 2 : -1;
    default: return -1;
    }
}

namespace {

// A column keeps the width its title gives it, and widens to its widest cell: the document's rows name the
// sheet's output paper, whose names run longer than the column titles.
void widen_to_cells(HWND h)
{
    const HWND hdr = HWND(SendMessageW(h, LVM_GETHEADER, 0, 0));
    const int columns = hdr ? int(SendMessageW(hdr, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int rows = int(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
    constexpr LONG kCellRoom = 12;
    // Starts at 1, so the first column keeps the width it was created with.
    for (int col = 1; col < columns; ++col) {
        LONG widest = 0;
        for (int i = 0; i < rows; ++i) {
            WCHAR t[320] = {};
            LVITEMW it{};
            it.iSubItem = col;
            it.pszText = t;
            it.cchTextMax = 320;
            SendMessageW(h, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&it));
            const LONG w = t[0] ? LONG(SendMessageW(h, LVM_GETSTRINGWIDTHW, 0, LPARAM(t))) : 0;
            if (w > widest) widest = w;
        }
        // Columns are only ever widened here. A widest cell of 150 pixels in a column of 140 gives
        // 162, while in a column of 170 nothing changes. A column with empty cells throughout is
        // left alone.
        if (widest && widest + kCellRoom > LONG(SendMessageW(h, LVM_GETCOLUMNWIDTH, WPARAM(col), 0)))
            SendMessageW(h, LVM_SETCOLUMNWIDTH, WPARAM(col), LPARAM(widest + kCellRoom));
    }
}

}  // namespace

// Rebuilds the rows from the current list, with redrawing off to avoid flicker. bBuildColumns must
// be TRUE only while the list has no columns, because columns are inserted without removing
// earlier ones. Deleting the rows loses the selection, and it is not restored here.
void FillPerPageListView(HWND hDlg, PageContext, BOOL bBuildColumns)
{
    HWND h = list_of(hDlg);
    if (!h) return;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    // Without this style the column titles no longer behave like push buttons.
    if (HWND hdr = HWND(SendMessageW(h, LVM_GETHEADER, 0, 0)))
        SetWindowLongPtrW(hdr, GWL_STYLE, GetWindowLongPtrW(hdr, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    if (bBuildColumns) {
        int col = 0;
        for (int c = 0; c < kColumnCount; ++c) {
            if (!IsPerPageColumnShown(c)) continue;
            const WCHAR* handed = g_HandOn.aszPerPageColumn[kHandOnSlot[c]];
            const WCHAR* title = handed[0] ? handed : reinterpret_cast<const WCHAR*>(kColumns[c].builtin);
            const LONG w = LONG(SendMessageW(h, LVM_GETSTRINGWIDTHW, 0, LPARAM(title)));
            // The title's width plus a fifth, rounded, plus 10: a title of 50 pixels gives 70. The
            // page and feed columns get 20 more because DrawEntryRow puts images before their
            // text.
            int width = int(double(w) * 1.2 + 0.5) + 10;
            if (kColumns[c].kind == PPK_PAGE || kColumns[c].kind == PPK_FEED) width += 20;
            LVCOLUMNW lc{};
            lc.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            lc.fmt = LVCFMT_LEFT;
            lc.cx = width;
            lc.pszText = const_cast<LPWSTR>(title);
            lc.iSubItem = col;
            SendMessageW(h, LVM_INSERTCOLUMNW, WPARAM(col), LPARAM(&lc));
            ++col;
        }
    }
    // Refilling keeps an image list that is already attached, so the icons are loaded once for the
    // control.
    if (!SendMessageW(h, LVM_GETIMAGELIST, LVSIL_SMALL, 0)) {
        if (HIMAGELIST iml = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 8, 0)) {
            for (int id : {453, 454, 456, 1122, 1123, -1, 1139, 1140}) {
                HICON icon = id < 0 ? LoadIconW(nullptr, MAKEINTRESOURCEW(32515))
                                    : HICON(LoadImageW(g_Framework.hImgRes, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
                // A failed load is replaced by a stock icon and not skipped. Skipping it would
                // shift the icons after it and break the fixed image numbers.
                if (!icon) icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
                ImageList_AddIcon(iml, icon);
            }
            SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(iml));
        }
    }
    SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
    insert_doc_row(hDlg, 0, g_HandOn.aszPerPageView[0]);
    InterSheetList* l = PerPageCurrentList();
    const LONG n = l && l->pRows ? LONG(l->ISPageListNum) : 0;
    int row = 1;
    // Rows appear in nIndex order, 1 to n. When two entries share an nIndex only the first is
    // shown, and an nIndex outside 1..n gets no row. EntryOfRow goes by array order instead, so
    // both must match for a row to lead to its own entry.
    for (LONG i = 1; i <= n; ++i)
        for (LONG k = 0; k < n; ++k)
            if (l->pRows[k].nIndex == i) {
                InsertPerPageListItem(h, row++, &l->pRows[k]);
                break;
            }
    insert_doc_row(hDlg, row, g_HandOn.aszPerPageView[1]);
    widen_to_cells(h);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

// ---- tab numbering

void ComputeTabPositionsOf(const InterSheetList& l, LONG nTabSetting, LONG* pos, LONG* first, int nSlots)
{
    if (!pos || !first || nSlots <= 0 || !l.pRows || !l.ISPageListNum) return;
    // Entries beyond nSlots are ignored, so neither array is overrun.
    const int n = l.ISPageListNum < DWORD(nSlots) ? int(l.ISPageListNum) : nSlots;
    for (int i = 0; i < nSlots; ++i) pos[i] = 0, first[i] = -1;
    for (int i = 0; i < n; ++i) {
        const ISPageListData& e = l.pRows[i];
        if (!e.fgUseTabPaper) continue;
        LONG v = 0;
        // Reads just the leading digits, so "12-15" counts as 12 and an empty text as 0. The bound
        // on v stops after nine digits at most, which keeps the value within a LONG.
        for (int c = 0; c < 256 && e.szPageNumber[c] >= u'0' && e.szPageNumber[c] <= u'9' && v < 100000000; ++c)
            v = v * 10 + (e.szPageNumber[c] - u'0');
        first[i] = v;
    }
    // The two tab paper kinds count separately. A fixed position also moves the counter: with 5
    // tabs, a fixed 4 followed by two automatic entries gives 4, then 4 % 5 + 1 = 5, then 5 % 5 +
    // 1 = 1.
    LONG counter[2] = {0, 0};
    auto visit = [&](int i) {
        const ISPageListData& e = l.pRows[i];
        const int t = e.fgUseTabPaper == 2 ? 1 : 0;
        // A stored count outside 1..15 would divide by zero or run past the positions.
        LONG tabs = GetTabCount(l, t + 1);
        if (tabs < 1) tabs = 1;
        if (tabs > kPerPageMaxTabs) tabs = kPerPageMaxTabs;
        // A stored fixed position outside the tab count (another model, a damaged list) is held within it.
        if (e.TabText_nTabPos) counter[t] = e.TabText_nTabPos < 1 ? 1 : e.TabText_nTabPos > tabs ? tabs : e.TabText_nTabPos;
        else counter[t] = counter[t] % tabs + 1;
        pos[i] = counter[t];
    };
    bool any = false;
    // w is the first page being handled, beginning with the lowest one found. A separate flag is
    // needed because 0 is a valid first page.
    LONG w = 0;
    for (int i = 0; i < n; ++i)
        if (first[i] >= 0 && (!any || first[i] < w)) w = first[i], any = true;
    // Each pass deals with the entries that start at page w. The loop ends because w strictly
    // rises and any turns false when no higher first page is left.
    while (any) {
        // Under this setting, entries sharing a first page are numbered by print type in the order
        // 4, 1, 3, 0, and in list order within a type. Print type 2 is not in that order, so such
        // entries keep position 0.
        if (nTabSetting == 2) {
            int visited = 0;
            for (LONG type : {4, 1, 3, 0})
                for (int i = 0; i < n && visited < 100; ++i)
                    if (first[i] == w && l.pRows[i].nPrintType == type) visit(i), ++visited;
        } else {
            // Picks the entry to number first: the first of type 4, else the first of type 1, else
            // the first in the list. One always exists, since w was taken from an entry.
            int start = -1;
            for (LONG type : {4, 1})
                for (int i = 0; i < n && start < 0; ++i)
                    if (first[i] == w && l.pRows[i].nPrintType == type) start = i;
            for (int i = 0; i < n && start < 0; ++i)
                if (first[i] == w) start = i;
            visit(start);
            // At most one further entry of the same page is numbered. For types 1, 4, 0 on one
            // page, the second entry goes first, then the first one, and the third keeps position
            // 0.
            for (int i = 0, more = 1; i < n && more > 0; ++i)
                if (i != start && first[i] == w) visit(i), --more;
        }
        any = false;
        LONG next = 0;
        for (int i = 0; i < n; ++i)
            if (first[i] > w && (!any || first[i] < next)) next = first[i], any = true;
        w = next;
    }
}

// Recomputes the dialog's stored positions and, on request, rewrites the position cells. With an
// empty list it returns before touching the arrays. The cell texts depend on nIndex, so entries
// must be renumbered before this is called with bUpdateTexts set.
void ComputeTabPositions(HWND hDlg, BOOL bUpdateTexts)
{
    InterSheetList* l = PerPageCurrentList();
    if (!l || !l->ISPageListNum || !l->pRows || !g_PerPageDlg.pTabPositions || !g_PerPageDlg.pFirstPages) return;
    ComputeTabPositionsOf(*l, M().nPPS_TabPaperSetting, g_PerPageDlg.pTabPositions, g_PerPageDlg.pFirstPages,
                          kPerPageTabSlots);
    if (!bUpdateTexts || !M().bPPS_TabPosition || !hDlg) return;
    const int col = column_of_kind(PPK_CAPTION_POS);
    if (col < 0) return;
    for (LONG r = 1; r <= EntryCount(); ++r) {
        WCHAR t[40] = {};
        GetPerPageColumnText(PPK_CAPTION_POS, EntryOfRow(r), t, 40);
        set_column_text(list_of(hDlg), int(r), col, t);
    }
}

// ---- rows

namespace ppsdlg {

LONG EntryCount()
{
    const InterSheetList* l = PerPageCurrentList();
    return l && l->pRows ? LONG(l->ISPageListNum) : 0;
}
// Row 0 is the start row and EntryCount() + 1 the end row. With 3 entries, rows 1 to 3 are entries
// and rows 0 and 4 show the document.
BOOL IsEntryRow(LONG row) { return row >= 1 && row <= EntryCount(); }
// The pointer leads into the list's own array and is good only until that array is replaced, as
// OnAdd does. A start or end row gives null.
ISPageListData* EntryOfRow(LONG row)
{
    InterSheetList* l = PerPageCurrentList();
    return IsEntryRow(row) ? &l->pRows[row - 1] : nullptr;
}

void RenumberEntries()
{
    for (LONG r = 1; r <= EntryCount(); ++r) EntryOfRow(r)->nIndex = r;
}

// Points the entry rows at the present addresses of their entries. It is needed after the array
// has been reallocated or its entries have shifted, since the old item data would then lead to
// freed memory or to another entry.
void RefreshRowItemData(HWND hDlg)
{
    for (LONG r = 1; r <= EntryCount(); ++r) {
        LVITEMW it{};
        it.mask = LVIF_PARAM;
        it.iItem = int(r);
        it.lParam = reinterpret_cast<LPARAM>(EntryOfRow(r));
        SendMessageW(list_of(hDlg), LVM_SETITEMW, 0, LPARAM(&it));
    }
}

// Selecting a row makes the list view send change notices, which OnEntryChanging and
// OnEntryChanged act on unless nBusy is raised. A row of -1 would change the state of all items,
// as the message defines it.
void SelectListRow(HWND hDlg, LONG row)
{
    LVITEMW it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_of(hDlg), LVM_SETITEMSTATE, WPARAM(row), LPARAM(&it));
}

// Redraws an entry by inserting a new row in front of the old one and deleting the old one, now at
// row + 1. nBusy hides the selection changes this causes from the handlers.
void ReshowRow(HWND hDlg, LONG row)
{
    ISPageListData* e = EntryOfRow(row);
    if (!e) return;
    HWND h = list_of(hDlg);
    ++g_PerPageDlg.nBusy;
    InsertPerPageListItem(h, int(row), e);
    SendMessageW(h, LVM_DELETEITEM, WPARAM(row + 1), 0);
    SelectListRow(hDlg, row);
    --g_PerPageDlg.nBusy;
}

LONG RunPerPageCheck(HWND hDlg, WORD wCtrl) { return DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, wCtrl, -1, nullptr, 0); }

void InvalidatePerPagePreview(HWND hDlg)
{
    if (HWND p = GetDlgItem(hDlg, IDC_PPS_PREVIEW)) InvalidateRect(p, nullptr, TRUE);
}

// Copies the row's entry into the edit entry, so later edits to that copy don't reach the list by
// themselves. For the start and end rows the edit entry becomes blank with the "not set" names,
// and nRow becomes 0 to say that no entry is being edited.
void LoadEditEntryFromRow(HWND hDlg, LONG row)
{
    ISPageListData& edit = PerPageEditEntry();
    if (const ISPageListData* e = EntryOfRow(row)) {
        edit = *e;
        paperdlg::PerPageEditRow.nRow = row;
    } else {
        edit = BlankPerPageEntry();
        SetEntryPaper(edit, 0, EntryNameNoSetText());
        SetEntryProfileName(edit, ProfileNoSetText());
        paperdlg::PerPageEditRow.nRow = 0;
    }
    // The engine's record that its rules changed an entry is left alone: the selection's check asks
    // about an entry in conflict only while that record stands.
    WCHAR text[257];
    std::memcpy(text, edit.szPageNumber, sizeof text);
    text[256] = 0;
    // Setting the text makes the edit control send a change notice of its own; nBusy marks it as
    // not coming from the user. It is a counter, so calls from code that has already raised it
    // nest correctly.
    ++g_PerPageDlg.nBusy;
    SetDlgItemTextW(hDlg, IDC_PPS_PAGE_TEXT, text);
    --g_PerPageDlg.nBusy;
}

// ---- selection

void OnEntryChanging(HWND hDlg, PageContext ctx, const NMLISTVIEW* nm)
{
    LONG refuse = FALSE;
    // Looks only at a different row gaining the selection. Reselecting the current row from inside
    // this handler therefore passes straight through and doesn't start another validation.
    if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED) &&
        nm->iItem != g_PerPageDlg.nCurrentItem && !g_PerPageDlg.nBusy) {
        // A refusal that didn't come from the keyboard leaves this flag set. The next attempt is
        // then turned back once without validating again, and the flag is dropped.
        if (g_PerPageDlg.bGuard) {
            g_PerPageDlg.bGuard = FALSE;
            SelectListRow(hDlg, g_PerPageDlg.nCurrentItem);
            refuse = TRUE;
        } else if (IsEntryRow(g_PerPageDlg.nCurrentItem) && !g_PerPageDlg.bChecking) {
            // Selection changes that arrive while validation is running would otherwise start it
            // again from inside itself.
            g_PerPageDlg.bChecking = TRUE;
            const BOOL ok = ValidatePerPageEntries(hDlg, ctx, 0);
            g_PerPageDlg.bChecking = FALSE;
            if (!ok) {
                const BOOL key = g_PerPageDlg.bKeyDown;
                if (!key) g_PerPageDlg.bGuard = TRUE;
                SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
                if (key) {
                    SelectListRow(hDlg, g_PerPageDlg.nCurrentItem);
                    // The focus has just moved to the page text, so the list won't receive the
                    // key's release. The flag must be cleared here or later mouse selections would
                    // be taken for keyboard ones.
                    g_PerPageDlg.bKeyDown = FALSE;
                }
                refuse = TRUE;
            }
        }
    }
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, refuse);
}

// Makes a newly selected row current and reloads the edit area from it. For an entry row the rules
// are checked as well, and their outcome may rewrite the entry or empty the edit fields. The start
// and end rows get a blank edit area and no check.
void OnEntryChanged(HWND hDlg, PageContext ctx, const NMLISTVIEW* nm)
{
    const LONG r = nm->iItem;
    if (!(nm->uChanged & LVIF_STATE) || r == g_PerPageDlg.nCurrentItem || g_PerPageDlg.nBusy) return;
    // A row losing the selection only refreshes the control states; nCurrentItem keeps the old row
    // until another one is selected.
    if (!(nm->uNewState & LVIS_SELECTED)) {
        UpdatePerPageCtrlStates(hDlg, ctx);
        return;
    }
    // Set before any other work, so that repeated notices for the same row end at the test above.
    g_PerPageDlg.nCurrentItem = r;
    if (IsEntryRow(r)) {
        LoadEditEntryFromRow(hDlg, r);
        RefillKindList(hDlg, TRUE);
        if (!g_PerPageDlg.bChecking && !g_PerPageDlg.bAdding) {
            const LONG res = RunPerPageCheck(hDlg, IDC_PPS_ENTRIES);
            MarkPerPageChoices(hDlg, ctx);
            // After an accepted check, the engine's version of the entry is copied to both the
            // list and the edit entry before the row is redrawn. Otherwise the dialog would go on
            // showing the values from before the rules were applied.
            if (res == CHECK_PERPAGE_ACCEPTED) {
                const LONG nList = paperdlg::PerPageEditLists.nCurrent;
                ISPageListData copy;
                if (GetPerPageEntryCopy(nList, r - 1, &copy)) {
                    *EntryOfRow(r) = copy;
                    PerPageEditEntry() = copy;
                }
                ReshowRow(hDlg, r);
                LoadEditEntryFromRow(hDlg, r);
                RefillKindList(hDlg, TRUE);
                InvalidateRect(list_of(hDlg), nullptr, TRUE);
                BOOL conflict = FALSE;
                // The mark on the list's option is dropped only if no entry is still in conflict.
                // List numbers start at 0 but keys at 1, so list 0 uses "PerPageList1".
                for (LONG k = 1; k <= EntryCount(); ++k) conflict = conflict || IsEntryInConflict(*EntryOfRow(k));
                char key[24];
                std::snprintf(key, sizeof key, "PerPageList%d", int(nList) + 1);
                if (!conflict)
                    if (OptionItem* o = FindFeatureOption(u"PerPageSetting", key)) o->mark = 0;
                RunPerPageCheck(hDlg, IDC_PPS_ENTRIES);
                MarkPerPageChoices(hDlg, ctx);
            } else if (res == CHECK_PERPAGE_REFUSED) {
                // A refusal empties the page text and goes back to the first kind. The entry in
                // the list isn't changed by this.
                ++g_PerPageDlg.nBusy;
                SetDlgItemTextW(hDlg, IDC_PPS_PAGE_TEXT, u"");
                RefillKindList(hDlg, FALSE);
                SelectKind(hDlg, 0);
                --g_PerPageDlg.nBusy;
            }
        }
        FillChoices(hDlg, ctx);
        FillCaptionPositions(hDlg);
    } else {
        LoadEditEntryFromRow(hDlg, r);
        RefillKindList(hDlg, TRUE);
        FillChoices(hDlg, ctx);
        FillCaptionPositions(hDlg);
        ++g_PerPageDlg.nBusy;
        SetDlgItemTextW(hDlg, IDC_PPS_CAPTION, u"");
        --g_PerPageDlg.nBusy;
    }
    ShowInsertPages(hDlg);
    ShowRepeatInterval(hDlg, ctx);
    UpdatePerPageCtrlStates(hDlg, ctx);
}

// ---- add, delete, move

void OnAdd(HWND hDlg, PageContext ctx)
{
    g_PerPageDlg.bAdding = TRUE;
    if (IsEntryRow(g_PerPageDlg.nCurrentItem) && !ValidatePerPageEntries(hDlg, ctx, 1)) {
        SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
        g_PerPageDlg.bAdding = FALSE;
        return;
    }
    InterSheetList* l = PerPageCurrentList();
    // A model that gives no positive limit gets 20 entries.
    const LONG limit = M().nPPS_LVEditLines > 0 ? M().nPPS_LVEditLines : 20;
    // Add checks the limit itself: a list from elsewhere may already hold more than it.
    if (!l || EntryCount() >= limit) {
        g_PerPageDlg.bAdding = FALSE;
        return;
    }
    HWND h = list_of(hDlg);
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    // Gives the existing entries 1 to n, so that the new entry's n + 1 is unique and comes last.
    RenumberEntries();
    const DWORD n = l->ISPageListNum;
    // The larger array is allocated before the old one is released. If that fails, the list is
    // still whole, and redrawing has to be switched back on before leaving.
    auto* rows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, SIZE_T(n + 1) * sizeof(ISPageListData)));
    if (!rows) {
        SendMessageW(h, WM_SETREDRAW, TRUE, 0);
        g_PerPageDlg.bAdding = FALSE;
        return;
    }
    if (n && l->pRows) std::memcpy(rows, l->pRows, SIZE_T(n) * sizeof(ISPageListData));
    if (l->pRows) GlobalFree(l->pRows);
    l->pRows = rows;
    l->ISPageListNum = n + 1;
    RefreshRowItemData(hDlg);
    ISPageListData& e = rows[n];
    e = BlankPerPageEntry();
    SetEntryPaper(e, 0, EntryNameNoSetText());
    SetEntryProfileName(e, ProfileNoSetText());
    e.nIndex = LONG(n + 1);
    PerPageEditEntry() = e;
    ++g_PerPageDlg.nBusy;
    InsertPerPageListItem(h, int(n + 1), &e);
    --g_PerPageDlg.nBusy;
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    SelectListRow(hDlg, LONG(n + 1));
    SendMessageW(h, LVM_ENSUREVISIBLE, WPARAM(n + 1), FALSE);
    SelectKind(hDlg, 0);
    FillChoices(hDlg, ctx);
    ++g_PerPageDlg.nBusy;
    SetDlgItemTextW(hDlg, IDC_PPS_CAPTION, u"");
    --g_PerPageDlg.nBusy;
    SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
    UpdatePerPageCtrlStates(hDlg, ctx);
    g_PerPageDlg.bAdding = FALSE;
}

namespace {

// Removes one entry from the array and its row from the list view, then brings indexes, item data
// and tab positions back in line. It leaves nBusy and the selection to the caller.
void delete_row(HWND hDlg, LONG r)
{
    InterSheetList* l = PerPageCurrentList();
    ISPageListData* e = EntryOfRow(r);
    if (!l || !e) return;
    // Kept in a local because e must not be read once the entry has been removed.
    const LONG removed = e->nIndex;
    DeleteInterSheetRow(l, DWORD(r - 1));
    SendMessageW(list_of(hDlg), LVM_DELETEITEM, WPARAM(r), 0);
    for (LONG k = 1; k <= EntryCount(); ++k)
        if (EntryOfRow(k)->nIndex > removed) --EntryOfRow(k)->nIndex;
    RefreshRowItemData(hDlg);
    // Must come before the tab positions are recomputed, since their cell texts are looked up by
    // nIndex.
    RenumberEntries();
    ComputeTabPositions(hDlg, TRUE);
}

}  // namespace

// Deletes the current entry, or with bAll the whole list. Afterwards the same row number is
// selected: deleting row 1 of 3 selects the former second entry, and deleting row 3 of 3 selects
// the end row, which loads a blank edit entry.
void OnDelete(HWND hDlg, PageContext ctx, BOOL bAll)
{
    HWND h = list_of(hDlg);
    const LONG r = bAll ? 1 : g_PerPageDlg.nCurrentItem;
    if (!IsEntryRow(r)) return;
    // Held during the whole removal. Otherwise the selection changes would set off validation and
    // reloading on a half-changed list.
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    if (bAll) {
        // Row 1 is removed repeatedly, since the remaining entries move up each time.
        while (EntryCount() > 0) {
            delete_row(hDlg, 1);
            SelectListRow(hDlg, 1);
            if (EntryCount()) {
                PerPageEditEntry() = *EntryOfRow(1);
                SetDlgItemTextW(hDlg, IDC_PPS_PAGE_TEXT, u"");
            }
        }
    } else {
        delete_row(hDlg, r);
        SelectListRow(hDlg, r);
    }
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    --g_PerPageDlg.nBusy;
    // The handlers ignored the selection while nBusy was raised, so the current row has to be set
    // and loaded by hand.
    g_PerPageDlg.nCurrentItem = r;
    LoadEditEntryFromRow(hDlg, r);
    RefillKindList(hDlg, TRUE);
    SendMessageW(h, LVM_ENSUREVISIBLE, WPARAM(r), FALSE);
    SelectKind(hDlg, 0);
    FillChoices(hDlg, ctx);
    ShowInsertPages(hDlg);
    ShowRepeatInterval(hDlg, ctx);
    RunPerPageCheck(hDlg, 0);
    UpdatePerPageCtrlStates(hDlg, ctx);
    InvalidatePerPagePreview(hDlg);
    if (IsEntryRow(r) && !ValidatePerPageEntries(hDlg, ctx, 0)) SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
}

// Swaps the current entry with its neighbour and keeps it selected. Nothing moves if the current
// entry fails validation, or if the neighbour would be the start or end row.
void OnMove(HWND hDlg, PageContext ctx, BOOL bUp)
{
    const LONG c = g_PerPageDlg.nCurrentItem;
    if (!IsEntryRow(c)) return;
    if (!ValidatePerPageEntries(hDlg, ctx, 0)) {
        SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
        return;
    }
    const LONG t = bUp ? c - 1 : c + 1;
    if (!IsEntryRow(t)) return;
    // The engine's slots go with their entries; only slots that were made are touched.
    const LONG nList = paperdlg::PerPageEditLists.nCurrent;
    if (nList >= 0 && nList < PERPAGE_LISTS && DWORD(c) <= g_PerPageRows.cSlots && DWORD(t) <= g_PerPageRows.cSlots) {
        PerPageRowSlot tmp = g_PerPageRows.aSlot[nList][c - 1];
        g_PerPageRows.aSlot[nList][c - 1] = g_PerPageRows.aSlot[nList][t - 1];
        g_PerPageRows.aSlot[nList][t - 1] = tmp;
    }
    // The entries are exchanged by value, so the array's addresses stay the same and the item data
    // of the other rows remains valid.
    ISPageListData tmp = *EntryOfRow(c);
    *EntryOfRow(c) = *EntryOfRow(t);
    *EntryOfRow(t) = tmp;
    // The stored positions travel with their entries and are not recomputed here. Rows beyond the
    // slots have none to exchange.
    if (g_PerPageDlg.pTabPositions && c - 1 < kPerPageTabSlots && t - 1 < kPerPageTabSlots) {
        std::swap(g_PerPageDlg.pTabPositions[c - 1], g_PerPageDlg.pTabPositions[t - 1]);
        std::swap(g_PerPageDlg.pFirstPages[c - 1], g_PerPageDlg.pFirstPages[t - 1]);
    }
    // The swap carried the old nIndex values along. They must match the rows again before the
    // cells are written, because the caption position is looked up by nIndex.
    RenumberEntries();
    ++g_PerPageDlg.nBusy;
    for (LONG r : {c, t}) {
        InsertPerPageListItem(list_of(hDlg), int(r), EntryOfRow(r));
        SendMessageW(list_of(hDlg), LVM_DELETEITEM, WPARAM(r + 1), 0);
    }
    SelectListRow(hDlg, t);
    --g_PerPageDlg.nBusy;
    g_PerPageDlg.nCurrentItem = t;
    LoadEditEntryFromRow(hDlg, t);
    SelectKind(hDlg, 0);
    FillChoices(hDlg, ctx);
    UpdatePerPageCtrlStates(hDlg, ctx);
    InvalidatePerPagePreview(hDlg);
}

// ---- drawing and the list view's own procedure

// The start and end rows name the document's own settings in italics, 4 pixels below the row's
// height, otherwise like the list's font.
static HFONT doc_row_font(HDC dc, const RECT& row)
{
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc, &tm)) return nullptr;
    LOGFONTW lf{};
    // A negative height asks for character height without internal leading. A row of 20 pixels
    // gives -16, and the lower bound of 1 avoids 0, which would mean the default size.
    lf.lfHeight = -std::max<LONG>(row.bottom - row.top - 4, 1);
    lf.lfWeight = tm.tmWeight;
    lf.lfItalic = TRUE;
    lf.lfUnderline = tm.tmUnderlined;
    lf.lfStrikeOut = tm.tmStruckOut;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfPitchAndFamily = tm.tmPitchAndFamily;
    GetTextFaceW(dc, LF_FACESIZE, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// Paints a whole row, column by column. The texts are read back from the list view, while the
// images are worked out from the entry or the document at the time of drawing.
void DrawEntryRow(HWND hDlg, PageContext, const DRAWITEMSTRUCT* d)
{
    HWND h = d->hwndItem;
    const LONG row = LONG(d->itemID);
    const bool disabled = !IsWindowEnabled(h), selected = (d->itemState & ODS_SELECTED) != 0;
    COLORREF bk = disabled ? GetSysColor(COLOR_BTNFACE) : selected ? GetSysColor(COLOR_HIGHLIGHT)
                                                                    : COLORREF(SendMessageW(h, LVM_GETTEXTBKCOLOR, 0, 0));
    if (!disabled && !selected && (bk & 0xFF000000u)) bk = GetSysColor(COLOR_WINDOW);   // none or the default
    const COLORREF fg = disabled ? GetSysColor(COLOR_GRAYTEXT) : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                                          : GetSysColor(COLOR_WINDOWTEXT);
    HDC dc = d->hDC;
    RECT client{};
    GetClientRect(h, &client);
    HBRUSH br = CreateSolidBrush(bk);
    RECT full = d->rcItem;
    // The item's rectangle may end with the last column, so the background is carried on to the
    // window's right edge.
    full.right = client.right;
    FillRect(dc, &full, br);
    SetTextColor(dc, fg);
    SetBkMode(dc, TRANSPARENT);
    HIMAGELIST iml = HIMAGELIST(SendMessageW(h, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    const bool docRow = row == 0 || row == EntryCount() + 1;
    const ISPageListData* e = docRow ? nullptr : EntryOfRow(row);
    int x = d->rcItem.left;
    const int y = d->rcItem.top;
    WCHAR text[320];
    int col = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!IsPerPageColumnShown(c)) continue;
        const int w = int(SendMessageW(h, LVM_GETCOLUMNWIDTH, WPARAM(col), 0));
        RECT cell{x, d->rcItem.top, x + w, d->rcItem.bottom};
        LVITEMW it{};
        it.iSubItem = col;
        it.pszText = text;
        it.cchTextMax = 320;
        text[0] = 0;
        SendMessageW(h, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&it));
        int tx = x + 3;
        if (col == 0) {
            if (docRow) {
                LVITEMW pi{};
                pi.mask = LVIF_PARAM;
                pi.iItem = int(row);
                SendMessageW(h, LVM_GETITEMW, 0, LPARAM(&pi));
                if (iml) ImageList_Draw(iml, int(pi.lParam), dc, x, y, ILD_TRANSPARENT);
                tx = x + 18;
            } else if (e) {
                if (IsEntryInConflict(*e)) {
                    if (iml) ImageList_Draw(iml, kImageWarning, dc, x, y, ILD_TRANSPARENT);
                    // The warning pushes the entry's image 16 pixels to the right, and the text
                    // with it. Later columns don't move, because x is set from cell.right after
                    // each cell.
                    x += 16;
                }
                const int img = GetPerPageEntryImage(e->nPrintType, e->fgUseTabPaper, doc_duplex(hDlg));
                if (img >= 0 && iml) ImageList_Draw(iml, img, dc, x, y, ILD_TRANSPARENT);
                tx = x + 18;
            }
        } else if (kColumns[c].kind == PPK_FEED) {
            // An entry's feed direction counts only when it has an output size; otherwise no arrow
            // is drawn. The text still starts 16 pixels in, so it lines up with rows that have an
            // image.
            LONG feed = 0;
            if (docRow) {
                if (const OEMDEV* doc = doc_of(hDlg)) feed = doc->nFeedDirection;
            } else if (e && e->nOutPaperSize) {
                feed = e->nFeedDirection;
            }
            if (iml && (feed == 1 || feed == 2)) ImageList_Draw(iml, feed == 1 ? kImageFeed1 : kImageFeed2, dc, x, y, ILD_TRANSPARENT);
            tx = x + 16;
        }
        RECT tr{tx, cell.top, cell.right, cell.bottom};
        HFONT italic = col == 0 && docRow ? doc_row_font(dc, d->rcItem) : nullptr;
        HGDIOBJ oldFont = italic ? SelectObject(dc, italic) : nullptr;
        DrawTextW(dc, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (italic) {
            // The font has to be taken out of the device context before it is deleted.
            SelectObject(dc, oldFont);
            DeleteObject(italic);
        }
        x = cell.right;
        ++col;
    }
    DeleteObject(br);
    if ((d->itemState & ODS_FOCUS) && GetFocus() == h) DrawFocusRect(dc, &d->rcItem);
}

// Stands in front of the list view's own procedure. The key flag is set before the message is
// passed on, so OnEntryChanging already sees it when the key press itself moves the selection.
LRESULT CALLBACK EntryListProc(HWND h, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC prev = g_PerPageDlg.pfnListProc;
    if (uMsg == WM_KEYDOWN) g_PerPageDlg.bKeyDown = TRUE;
    if (uMsg == WM_KEYUP) g_PerPageDlg.bKeyDown = FALSE;
    if (uMsg == WM_PAINT) {
        // Whole rows are painted, so that a row's background reaches the right edge.
        RECT box{}, client{};
        // The area is widened before the list view handles the paint message, because its painting
        // clears the update region.
        if (GetUpdateRect(h, &box, FALSE)) {
            GetClientRect(h, &client);
            box.left = client.left;
            box.right = client.right;
            InvalidateRect(h, &box, FALSE);
        }
    }
    return prev ? CallWindowProcW(prev, h, uMsg, wParam, lParam) : DefWindowProcW(h, uMsg, wParam, lParam);
}

}  // namespace ppsdlg
