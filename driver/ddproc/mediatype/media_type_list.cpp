// The tray list of the media type dialogs, the owner-drawn choices, weight units and the hover tip.
#include "ddproc/mediatype/media_type_list.h"

#include <cstdio>
#include <cstring>

#include "ddproc/mediatype/media_type_model.h"
#include "ddproc/model/ddproc_model.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

#ifndef LVIR_BOUNDS
#define LVIR_BOUNDS 0
#endif

using namespace ddmedia;
using devmodel::OptionHead;

namespace {

// Indexes of the column-title table.
enum TitleColumn { TC_TRAY, TC_PROFILE, TC_SIZE, TC_ORIENT, TC_EPN, TC_TYPE, TC_WEIGHT, TC_COLOR, TC_COLOR_NAME, TC_HOLE };

// Set by FillMediaTypeList and read by DrawMediaTypeRow, which paints just this many columns. It
// stays 0 when the list was filled without a device block, so such rows get no cell text.
int g_nColumns = 0;
// The list's window procedure from before subclassing, to which MediaListSubclassProc hands its
// messages on.
WNDPROC g_pfnListPrev = nullptr;

// State shared by the drop-down handler, the timer procedure and the close-up handler. There is
// one instance, so one combo at a time can have a tip; a null hCombo means that none is being
// followed.
struct ComboTip {
    HWND hCombo;
    LONG nLastIndex;
    UINT_PTR uTimer;
    HWND hTip;
};
ComboTip g_tip = {nullptr, -1, 0, nullptr};

// Counts the terminator too, so a cell holds at most 259 characters.
constexpr int kCellCch = 260;
// Stands in front of profile cells that have no number, where a numbered one begins with "007-" or
// the like.
constexpr WCHAR kSixBlanks[] = u"      ";

// Tray, size, orientation and paper type fall to the default and are kept for every dialog type;
// the EPN column is never shown. Type 3 drops weight, colour and punching whatever the switches
// say, and type 2 drops weight.
bool column_kept(int c, int type, const MediaSwitches& s)
{
    switch (c) {
    case TC_PROFILE: return s.bPaperProfile;
    case TC_EPN: return false;
    case TC_WEIGHT: return type != 2 && type != 3 && s.bWeight;
    case TC_COLOR: return type != 3 && s.bColor;
    case TC_COLOR_NAME: return IsPaperColorNameModel();
    case TC_HOLE: return type != 3 && s.bPrePunched;
    default: return true;
    }
}

// The kept columns in their order; returns how many.
int kept_columns(int (&out)[DD_MEDIA_COLUMNS])
{
    // One copy of the switches serves the whole loop, so the columns are all judged by the same
    // settings.
    const MediaSwitches s = GetMediaSwitches();
    int n = 0;
    for (int c = 0; c < DD_MEDIA_COLUMNS; ++c)
        if (column_kept(c, s.nType, s))
            out[n++] = c;
    return n;
}

// Turns a title index into the column's place in the list, or -1 if it is hidden. Hidden columns
// shift the later ones: without the profile column, TC_SIZE (2) stands at place 1.
int column_index(int title)
{
    int cols[DD_MEDIA_COLUMNS];
    const int n = kept_columns(cols);
    for (int i = 0; i < n; ++i)
        if (cols[i] == title)
            return i;
    return -1;
}

HWND list_of(HWND hDlg) { return GetDlgItem(hDlg, IDC_MT_LIST); }

// Joins a and b into the cell; either may be null. Text that does not fit is cut so that the
// terminator still has room.
void put(WCHAR (&cell)[kCellCch], const WCHAR* a, const WCHAR* b = nullptr)
{
    cell[0] = 0;
    size_t n = 0;
    for (const WCHAR* p : {a, b})
        for (size_t i = 0; p && p[i] && n + 1 < kCellCch; ++i)
            cell[n++] = p[i];
    cell[n] = 0;
}

// LVM_SETITEMTEXTW takes the row from wParam and needs only the subitem and text in the structure.
// The control just reads the text, which is why the const can be cast away.
void set_cell(HWND hList, int row, int col, const WCHAR* text)
{
    LVITEMW it = {};
    it.iSubItem = col;
    it.pszText = const_cast<LPWSTR>(text);
    SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}

// Shows the name of the choice whose value the record holds; a value without a choice gives an
// empty cell.
void choice_cell(WCHAR (&cell)[kCellCch], WORD combo, LONG v)
{
    const OptionHead* r = FindChoice(combo, v);
    put(cell, r ? ChoiceName(r) : u"");
}

// Copies by the size of out, so the record's field must be at least that long. The last character
// is overwritten with 0 because a full field need not carry a terminator.
void color_name(WCHAR (&out)[kColorNameCch], const TraySetting& t)
{
    std::memcpy(out, t.szMediaColorName, sizeof out);
    out[kColorNameCch - 1] = 0;
}

// The cell of one column of record k.
void cell_text(HWND hDlg, const DevOption& dev, int k, int title, WCHAR (&cell)[kCellCch])
{
    const TraySetting& t = dev.TraySetting[k];
    cell[0] = 0;
    switch (title) {
    case TC_PROFILE:
        // The value -2 means that the cell shows the record's paper type in place of a profile.
        if (t.nPaperProfileNo == -2) {
            const OptionHead* r = FindChoice(IDC_MT_TYPE, t.nPaperType);
            put(cell, kSixBlanks, r ? ChoiceName(r) : u"");
        } else if (t.nPaperProfileNo <= 0 || t.nPaperProfileNo > 500) {
            // Zero, other negative numbers and numbers above 500 name no profile, so the first
            // heading of the profile table is shown.
            put(cell, kSixBlanks, GetDDProcTables().paperProfileHead[0].text);
        } else {
            // The number is 1 to 500 here, so the result is four characters and a terminator: 7
            // gives "007-". These are plain ASCII characters, so widening them one by one is
            // correct.
            char num[8];
            std::snprintf(num, sizeof num, "%03d-", int(t.nPaperProfileNo));
            WCHAR wnum[8] = {};
            for (int i = 0; num[i]; ++i)
                wnum[i] = WCHAR(num[i]);
            // The copy below goes by the field's size, so this buffer must not be shorter than
            // szPaperProfileName if that field grows. Position 128 ends a name that fills 128
            // characters.
            WCHAR name[129];
            std::memcpy(name, t.szPaperProfileName, sizeof t.szPaperProfileName);
            name[128] = 0;
            put(cell, wnum, name);
        }
        break;
    case TC_SIZE: choice_cell(cell, IDC_MT_SIZE, t.nPaperSize); break;
    case TC_ORIENT: choice_cell(cell, IDC_MT_DIR, t.nPaperDir); break;
    case TC_TYPE: choice_cell(cell, IDC_MT_TYPE, t.nPaperType); break;
    case TC_WEIGHT: {
        const OptionHead* r = FindChoice(IDC_MT_WEIGHT, t.nPaperWeight);
        if (!r)
            break;
        // The unknown weight has no unit wording and shows its plain name; other weights are
        // worded in the unit that applies to this tray. The comparison stops at the size of szKey,
        // so it never reads past the field.
        if (std::strncmp(r->szKey, "MediaTypeList_Weight_Unknown", sizeof r->szKey) == 0)
            put(cell, ChoiceName(r));
        else
            put(cell, GetMediaWeightUnitName(r, GetTrayWeightUnit(hDlg, &dev, k)));
        break;
    }
    case TC_COLOR: choice_cell(cell, IDC_MT_COLOR, t.nPaperColor); break;
    case TC_COLOR_NAME: {
        WCHAR name[kColorNameCch];
        color_name(name, t);
        put(cell, name);
        break;
    }
    case TC_HOLE: choice_cell(cell, IDC_MT_HOLE, t.nPaperPrePunched); break;
    default: break;
    }
}

int column_width(HWND hList, int c)
{
    return int(SendMessageW(hList, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
}

COLORREF sys(int i) { return COLORREF(GetSysColor(i)); }

// The brush lives for one fill only. It must be deleted here, since rows are painted often and
// each brush takes a GDI handle.
void fill_with(HDC hdc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

// The record's colour name is drawn like the other cells only when its colour is the user-defined
// choice of combo 1091.
bool user_colour(HWND hDlg, const TraySetting& t)
{
    // The answer comes from the entries of the combo, so it is false while the combo is missing or
    // still empty. Item data must be OptionHead pointers.
    HWND hCombo = GetDlgItem(hDlg, IDC_MT_COLOR);
    const LRESULT n = hCombo ? SendMessageW(hCombo, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < n; ++i) {
        const auto* r = reinterpret_cast<const OptionHead*>(SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(i), 0));
        // CB_GETITEMDATA returns -1 on failure, so both null and -1 are ruled out before the
        // pointer is followed. Value and key must both match.
        if (r && LONG_PTR(r) != CB_ERR && r->nValue == t.nPaperColor &&
            std::strncmp(r->szKey, "UserDefineColor", sizeof r->szKey) == 0)
            return true;
    }
    return false;
}

// Gives the choice behind a drawn item, or null where the item data is 0 or CB_ERR and must not be
// used as a pointer.
const OptionHead* item_row(const DRAWITEMSTRUCT* di)
{
    const ULONG_PTR d = di->itemData;
    return d && LONG_PTR(d) != CB_ERR ? reinterpret_cast<const OptionHead*>(d) : nullptr;
}

// Common drawing for the owner-drawn combos. A non-null name replaces the choice's own name, which
// is how DrawMediaWeightItem puts in the text with the unit.
void draw_choice(HWND hDlg, const DRAWITEMSTRUCT* di, const WCHAR* name)
{
    (void)hDlg;
    HDC hdc = di->hDC;
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    const bool disabled = (di->itemState & ODS_DISABLED) != 0;
    // An item ID of -1 means that the combo has no item to draw, so only the focus frame is shown.
    if (LONG(di->itemID) == -1) {
        DrawFocusRect(hdc, &di->rcItem);
        return;
    }
    if (di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const int back = disabled ? (selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE)
                                  : (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        fill_with(hdc, di->rcItem, sys(back));
        if (const OptionHead* r = item_row(di)) {
            const int h = di->rcItem.bottom - di->rcItem.top;
            bool icon = false;
            if (r->dwMark) {
                if (HICON hi = LoadIconW(nullptr, MAKEINTRESOURCEW(r->wIcon))) {
                    // The row height is used for both width and height, which keeps the icon
                    // square.
                    DrawIconEx(hdc, di->rcItem.left, di->rcItem.top, hi, h, h, 0, nullptr, DI_NORMAL);
                    icon = true;
                }
            }
            // In the open list the text starts at 20 with or without an icon, so the names line
            // up. Only the closed combo's field moves it to 4 when there is no icon to leave room
            // for.
            const int dx = (!icon && (di->itemState & ODS_COMBOBOXEDIT)) ? 4 : 20;
            SetBkMode(hdc, TRANSPARENT);
            SetTextColor(hdc, sys(selected ? COLOR_HIGHLIGHTTEXT : disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
            const WCHAR* text = name ? name : ChoiceName(r);
            ExtTextOutW(hdc, di->rcItem.left + dx, di->rcItem.top + 1, 0, nullptr, text, UINT(lstrlenW(text)), nullptr);
        }
    }
    // DrawFocusRect inverts pixels, so a second call removes the frame. A pure focus change
    // therefore draws it whether the focus comes or goes, while a repaint puts it back only if the
    // control still has the focus.
    if ((di->itemAction & ODA_FOCUS) || ((di->itemState & ODS_FOCUS) && GetFocus() == di->hwndItem))
        DrawFocusRect(hdc, &di->rcItem);
}

// The handle is cleared as well, because the timer procedure takes a null hTip as the sign to
// create a new window.
void destroy_tip()
{
    if (g_tip.hTip)
        DestroyWindow(g_tip.hTip);
    g_tip.hTip = nullptr;
}

// Sums the heights from "from" up to but not including "to"; for 3 and 5 these are items 3 and 4.
// It gives 0 when "to" is not above "from".
LONG items_height(HWND hCombo, LONG from, LONG to)
{
    LONG h = 0;
    for (LONG i = from; i < to; ++i)
        h += LONG(SendMessageW(hCombo, CB_GETITEMHEIGHT, WPARAM(i), 0));
    return h;
}

}  // namespace

// Returns the record index kept in the row's lParam, not the row number. The result is -1 without
// a list or a selection, or when the stored index is outside the tray records.
int SelectedMediaRecord(HWND hDlg)
{
    HWND hList = list_of(hDlg);
    if (!hList)
        return -1;
    const LRESULT i = SendMessageW(hList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED);
    if (i < 0)
        return -1;
    LVITEMW it = {};
    it.mask = LVIF_PARAM;
    it.iItem = int(i);
    if (!SendMessageW(hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)))
        return -1;
    return it.lParam >= 0 && it.lParam < kTrayRecords ? int(it.lParam) : -1;
}

// On a model with colour names, a missing device block or a record index out of range also counts
// as greyed. On other models the answer is false. The device block is reached through the page
// context in DWLP_USER.
bool IsMediaColorNameGreyed(HWND hDlg, int k)
{
    const DevOption* dev = DdGetDevOption(reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)));
    return IsPaperColorNameModel() && !(dev && k >= 0 && k < kTrayRecords && user_colour(hDlg, dev->TraySetting[k]));
}

// With default type 1 a single device-wide unit applies and k is not looked at. Otherwise a
// negative k stands for the selected tray.
BYTE GetTrayWeightUnit(HWND hDlg, const DevOption* dev, int k)
{
    if (!dev)
        return 0;
    if (GetMediaSwitches().nDefaultType == 1)
        return dev->nDevWeightUnit;
    if (k < 0)
        k = SelectedMediaRecord(hDlg);
    return TrayWeightUnit(*dev, k);
}

// Inserts the kept columns without removing earlier ones, so it must run once for a list.
// Redrawing is off meanwhile and must be turned on again at the end.
void InitMediaTypeColumns(HWND hDlg)
{
    HWND hList = list_of(hDlg);
    if (!hList)
        return;
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    // Without HDS_BUTTONS the column titles no longer behave like push buttons.
    if (hHeader)
        SetWindowLongPtrW(hHeader, GWL_STYLE, GetWindowLongPtrW(hHeader, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    const int margin = hHeader ? int(SendMessageW(hHeader, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
    RECT client = {};
    GetClientRect(hList, &client);
    const int type = GetMediaSwitches().nType;
    const DdColorTables& t = GetDDProcTables();
    int cols[DD_MEDIA_COLUMNS];
    const int n = kept_columns(cols);
    int before = 0;
    for (int i = 0; i < n; ++i) {
        WCHAR title[49] = {};
        std::memcpy(title, t.columns[cols[i]].text, sizeof t.columns[cols[i]].text);
        // Room for the title, the header's margin on both sides and 20 pixels more: a title of 40
        // with a margin of 6 gives 72.
        int cx = int(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title))) + 2 * margin + 20;
        const int rest = int(client.right - client.left) - before;
        // For types 3 and 4 the paper type column gets the width that is left. For types 1 and 2
        // the punching column does, but only when that is more than its title needs. With a client
        // width of 400 and 310 already used, 90 is left.
        if (cols[i] == TC_TYPE && (type == 3 || type == 4))
            cx = rest;
        else if (cols[i] == TC_HOLE && (type == 1 || type == 2) && rest > cx)
            cx = rest;
        LVCOLUMNW c = {};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        c.cx = cx;
        c.pszText = title;
        // List column i shows subitem i, the same numbering in which FillMediaTypeList writes the
        // cells.
        c.iSubItem = i;
        SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&c));
        before += cx;
    }
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

// Rebuilds all rows, so the selection is lost. A caller that changed only a colour name can use
// SetMediaColorNameCell instead. It also writes to the device block, through WriteTrayKeys, before
// the cells are read from it.
void FillMediaTypeList(HWND hDlg, DdPageContext ctx)
{
    HWND hList = list_of(hDlg);
    if (!hList)
        return;
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    DevOption* dev = DdGetDevOption(ctx);
    KeptTray trays[kTrayRecords];
    const int nTrays = KeptTrays(trays);
    if (dev)
        WriteTrayKeys(dev);
    int cols[DD_MEDIA_COLUMNS];
    const int nCols = kept_columns(cols);
    int used = 0;
    for (int k = 0; k < nTrays; ++k) {
        WCHAR name[33] = {};
        devmodel::CopyCutW(name, 33, trays[k].pRow->szName);
        LVITEMW it = {};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = k;
        it.pszText = name;
        // Ties the row to its tray record. The other functions go from row to record through this
        // value, so it must remain an index into TraySetting.
        it.lParam = k;
        const LRESULT row = SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
        if (row < 0 || !dev)
            continue;
        used = 1;
        // Starts at 1 because column 0 is the tray name, which was set with the item itself.
        for (int i = 1; i < nCols; ++i) {
            WCHAR cell[kCellCch];
            cell_text(hDlg, *dev, k, cols[i], cell);
            set_cell(hList, int(row), i, cell);
            used = i + 1;
        }
    }
    g_nColumns = used;
}

int MediaTypeColumnCount() { return g_nColumns; }

// Takes a row number and finds the record through the row's lParam. It does nothing on models
// without colour names or when the row does not exist.
void SetMediaColorNameCell(HWND hDlg, DdPageContext ctx, int row)
{
    HWND hList = list_of(hDlg);
    const DevOption* dev = DdGetDevOption(ctx);
    if (!hList || !dev || !IsPaperColorNameModel())
        return;
    if (row < 0 || row >= int(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0)))
        return;
    LVITEMW it = {};
    it.mask = LVIF_PARAM;
    it.iItem = row;
    if (!SendMessageW(hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)) || it.lParam < 0 ||
        it.lParam >= kTrayRecords)
        return;
    const int col = column_index(TC_COLOR_NAME);
    if (col < 0)
        return;
    WCHAR name[kColorNameCch];
    color_name(name, dev->TraySetting[it.lParam]);
    set_cell(hList, row, col, name);
}

// Paints one row from the texts stored in the list, so a changed record shows up only after its
// cell was rewritten. The device block is consulted just for the orientation picture and the
// greyed colour name. SaveDC and RestoreDC must stay paired on both ways out, since colours and
// modes are changed freely in between.
void DrawMediaTypeRow(HWND hDlg, const DRAWITEMSTRUCT* di)
{
    if (!di)
        return;
    HDC hdc = di->hDC;
    HWND hList = di->hwndItem;
    const int saved = SaveDC(hdc);
    if (LONG(di->itemID) == -1) {
        DrawFocusRect(hdc, &di->rcItem);
        RestoreDC(hdc, saved);
        return;
    }
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    const bool disabled = (di->itemState & ODS_DISABLED) != 0;
    COLORREF back;
    if (disabled) {
        back = sys(COLOR_BTNFACE);
    } else if (selected) {
        back = sys(COLOR_HIGHLIGHT);
        SetBkColor(hdc, back);
    } else {
        back = COLORREF(SendMessageW(hList, LVM_GETTEXTBKCOLOR, 0, 0));
        // A set high byte is no plain RGB value; CLR_NONE is such a case. The window colour is
        // used then.
        if (back & 0xFF000000u)
            back = sys(COLOR_WINDOW);
    }
    RECT bounds = {};
    // LVM_GETITEMRECT reads from the left member which rectangle is wanted, so it must be set
    // before the call.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(hList, LVM_GETITEMRECT, WPARAM(di->itemID), reinterpret_cast<LPARAM>(&bounds));
    RECT client = {};
    GetClientRect(hList, &client);
    RECT row = bounds;
    row.left += 1;
    // The band runs to the edge of the client area, so the space right of the last column takes
    // the row's colour too.
    row.right = client.right - 1;
    fill_with(hdc, row, back);

    LVITEMW pi = {};
    pi.mask = LVIF_PARAM;
    pi.iItem = int(di->itemID);
    SendMessageW(hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&pi));
    const int k = pi.lParam >= 0 && pi.lParam < kTrayRecords ? int(pi.lParam) : -1;
    const DevOption* dev = DdGetDevOption(reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)));

    const MediaSwitches s = GetMediaSwitches();
    // Tray, profile and size come before the orientation, which makes it column 3, or 2 without
    // the profile. A new column in front of it would need a change here.
    const int orientCol = s.bPaperProfile ? 3 : 2;
    // The colour-name column is the one SetMediaColorNameCell writes, whatever else is shown.
    const int nameCol = IsPaperColorNameModel() ? column_index(TC_COLOR_NAME) : -1;
    const bool greyName = IsMediaColorNameGreyed(hDlg, k);
    HIMAGELIST hImages = reinterpret_cast<HIMAGELIST>(SendMessageW(hList, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The low word is the average character width of the system font, and a quarter of it is one
    // horizontal dialog unit: 8 gives 2 pixels of space before the text.
    const int unit = LOWORD(GetDialogBaseUnits()) / 4;
    // Column edges are added up from the item's own left edge, so they stay right when the list is
    // scrolled sideways.
    int left = bounds.left;
    for (int i = 0; i < g_nColumns; ++i) {
        if (i > 0)
            left += column_width(hList, i - 1);
        RECT col = {left, bounds.top, left + column_width(hList, i), bounds.bottom};
        // One character longer than the size given to the control, and zeroed, so the text is
        // always terminated.
        WCHAR text[kCellCch + 1] = {};
        LVITEMW it = {};
        it.iSubItem = i;
        it.pszText = text;
        it.cchTextMax = kCellCch;
        SendMessageW(hList, LVM_GETITEMTEXTW, WPARAM(di->itemID), reinterpret_cast<LPARAM>(&it));
        fill_with(hdc, col, back);
        int textLeft = col.left;
        if (i == orientCol) {
            // The indent stays without pictures, so the names line up either way.
            textLeft += 16;
            if (hImages && dev && k >= 0)
                ImageList_Draw(hImages, dev->TraySetting[k].nPaperDir == 1 ? 0 : 1, hdc, col.left, bounds.top,
                               ILD_TRANSPARENT);
        }
        if (disabled)
            SetTextColor(hdc, sys(COLOR_GRAYTEXT));
        else if (selected) {
            SetTextColor(hdc, sys(COLOR_HIGHLIGHTTEXT));
            SetBkColor(hdc, sys(COLOR_HIGHLIGHT));
        } else
            SetTextColor(hdc, sys(COLOR_WINDOWTEXT));
        // Has to follow the choice of colours above, as it overrides the text colour even in a
        // selected row. OPAQUE there fills behind the text with the highlight colour just set.
        if (i == nameCol && greyName) {
            SetTextColor(hdc, sys(COLOR_GRAYTEXT));
            SetBkMode(hdc, OPAQUE);
        } else {
            SetBkMode(hdc, TRANSPARENT);
        }
        SIZE ext = {};
        GetTextExtentPoint32W(hdc, text, lstrlenW(text), &ext);
        // Centres the text between top and bottom: 20 and 38 with a text height of 14 give 22.
        const int y = (bounds.top + bounds.bottom - ext.cy) / 2;
        RECT clip = {textLeft, col.top, col.right, col.bottom};
        ExtTextOutW(hdc, textLeft + unit, y, ETO_CLIPPED, &clip, text, UINT(lstrlenW(text)), nullptr);
    }
    if ((di->itemState & ODS_FOCUS) && GetFocus() == hList)
        DrawFocusRect(hdc, &row);
    RestoreDC(hdc, saved);
}

void DrawMediaChoiceItem(HWND hDlg, const DRAWITEMSTRUCT* di)
{
    if (di)
        draw_choice(hDlg, di, nullptr);
}

// Weights are worded in the unit of the selected tray, so the same entry can read differently
// after another row is selected. The unknown weight and an empty combo are drawn without a unit.
void DrawMediaWeightItem(HWND hDlg, const DRAWITEMSTRUCT* di)
{
    if (!di)
        return;
    const OptionHead* r = LONG(di->itemID) == -1 ? nullptr : item_row(di);
    if (!r || std::strncmp(r->szKey, "MediaTypeList_Weight_Unknown", sizeof r->szKey) == 0) {
        draw_choice(hDlg, di, nullptr);
        return;
    }
    const DevOption* dev = DdGetDevOption(reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)));
    draw_choice(hDlg, di, GetMediaWeightUnitName(r, GetTrayWeightUnit(hDlg, dev, -1)));
}

LRESULT CALLBACK MediaListSubclassProc(HWND hList, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_PAINT) {
        // A partly covered row is repainted over the whole width, since a row is drawn as one band.
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint are used only to learn the damaged area. They also mark it as
        // painted, so the InvalidateRect below is essential: without it the list's own procedure
        // would find nothing to draw. A box from 40 to 90 in a list 300 wide becomes 0 to 300.
        HDC hdc = BeginPaint(hList, &ps);
        RECT box = {};
        GetClipBox(hdc, &box);
        EndPaint(hList, &ps);
        RECT client = {};
        GetClientRect(hList, &client);
        box.left = client.left;
        box.right = client.right;
        InvalidateRect(hList, &box, FALSE);
    }
    return g_pfnListPrev ? CallWindowProcW(g_pfnListPrev, hList, uMsg, wParam, lParam)
                         : DefWindowProcW(hList, uMsg, wParam, lParam);
}

// Must be set before messages reach MediaListSubclassProc; with a null value they go to
// DefWindowProcW and the list loses its own behaviour.
void SetMediaListPrevProc(WNDPROC pfn) { g_pfnListPrev = pfn; }
WNDPROC GetMediaListPrevProc() { return g_pfnListPrev; }

// Puts the explanation of the unit beside the combo. If no choice has this value, or its key has
// no text, the control keeps what it showed before.
void ShowWeightUnitMeaning(HWND hDlg, int nUnit)
{
    if (!GetMediaSwitches().bWeightUnit)
        return;
    for (const OptionHead* r = ChoiceList(IDC_MT_UNIT); r; r = NextChoice(r)) {
        if (r->nValue != nUnit)
            continue;
        if (const WCHAR* t = WeightUnitText(r->szKey)) {
            WCHAR text[49] = {};
            devmodel::CopyCutW(text, 49, t);
            SetDlgItemTextW(hDlg, IDC_MT_UNIT_TEXT, text);
        }
    }
}

// Explains the entry at g_tip.nLastIndex, not the combo's current selection, so the timer
// procedure must store the index first. TRUE with an empty text is possible, when the key has no
// explanation. The buffer must hold 256 characters.
BOOL GetWeightUnitMeaning(HWND, HWND hCombo, LPWSTR out)
{
    if (!out)
        return FALSE;
    out[0] = 0;
    if (GetMediaSwitches().nDefaultType == 1 || !hCombo)
        return FALSE;
    const LRESULT d = SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(g_tip.nLastIndex), 0);
    if (!d || d == CB_ERR)
        return FALSE;
    const auto* r = reinterpret_cast<const OptionHead*>(d);
    if (const WCHAR* t = WeightUnitText(r->szKey))
        devmodel::CopyCutW(out, 256, t);
    return TRUE;
}

// Forgets the combo as well as the tip, so a timer tick that still arrives returns at once.
void ResetMediaComboTip()
{
    destroy_tip();
    g_tip = {nullptr, -1, 0, nullptr};
}

void OnMediaComboDropDown(HWND hDlg, HWND hCombo)
{
    g_tip.hCombo = hCombo;
    // The control ID doubles as the timer ID, by which OnMediaComboCloseUp stops it. The
    // highlighted entry is polled every 100 milliseconds.
    g_tip.uTimer = SetTimer(hDlg, UINT_PTR(GetDlgCtrlID(hCombo)), 100, DdComboTipTimerProc);
}

void OnMediaComboCloseUp(HWND hDlg)
{
    destroy_tip();
    // The timer ID is read from the combo, so this has to happen before hCombo is cleared.
    if (g_tip.hCombo)
        KillTimer(hDlg, UINT_PTR(GetDlgCtrlID(g_tip.hCombo)));
    g_tip.hCombo = nullptr;
    g_tip.uTimer = 0;
}

HWND MediaComboTipWindow() { return g_tip.hTip; }

// On each tick, reads the highlighted entry, then creates, updates, moves or removes the tip. An
// empty text removes it, which covers combos other than the unit combo and units without an
// explanation.
void CALLBACK DdComboTipTimerProc(HWND hDlg, UINT, UINT_PTR, DWORD)
{
    HWND hCombo = g_tip.hCombo;
    if (!hCombo)
        return;
    const LONG sel = LONG(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    bool changed = false;
    if (sel != g_tip.nLastIndex) {
        // Stored before the text is fetched, because GetWeightUnitMeaning reads the index from
        // here.
        g_tip.nLastIndex = sel;
        changed = true;
    }
    WCHAR text[256] = {};
    if (sel >= 0 && GetDlgCtrlID(hCombo) == IDC_MT_UNIT) {
        const LONG top = LONG(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
        // An entry scrolled out above the first visible one gets no tip.
        if (sel >= top && GetMediaSwitches().bWeightUnit && !GetWeightUnitMeaning(hDlg, hCombo, text))
            text[0] = 0;
    }
    if (!text[0]) {
        destroy_tip();
        return;
    }
    POINT at = {};
    RECT r = {};
    if (HWND hDrop = FindWindowW(u"ComboLBox", nullptr)) {
        GetWindowRect(hDrop, &r);
        const LONG top = LONG(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
        // Puts the tip at the right edge of the open list, level with the entry. With the list's
        // top at 200, first visible entry 2, selected entry 4 and items 16 high, y is 232.
        at = {r.right, r.top + items_height(hCombo, top, sel)};
    } else {
        GetWindowRect(hCombo, &r);
        at = {r.right, r.bottom};
    }
    TOOLINFOW ti = {};
    ti.cbSize = sizeof ti;
    // A tracking tip appears where TTM_TRACKPOSITION puts it, in screen coordinates, and not where
    // the mouse is.
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = hDlg;
    // Window and ID together identify the tool, so they must be the same on every tick for the
    // later messages to find it.
    ti.uId = 1;
    ti.lpszText = text;
    if (!g_tip.hTip) {
        g_tip.hTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hDlg, nullptr, nullptr, nullptr);
        if (!g_tip.hTip)
            return;
        // A maximum width also allows the tip to break its text into several lines.
        SendMessageW(g_tip.hTip, TTM_SETMAXTIPWIDTH, 0, 1024);
        SendMessageW(g_tip.hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        // A new tip gets its text with TTM_ADDTOOLW, so "changed" matters only for an existing
        // one. That one is hidden while its text is replaced, and the last call below shows either
        // again.
        SendMessageW(g_tip.hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    } else if (changed) {
        SendMessageW(g_tip.hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(g_tip.hTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    SendMessageW(g_tip.hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(g_tip.hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

namespace {
// Sets the extended interface, in which the Down key opens the list, on each combo box found. The
// low two style bits hold the combo kind. TRUE is returned for other windows too, since FALSE
// would end the enumeration.
BOOL CALLBACK extended_ui(HWND h, LPARAM)
{
    WCHAR cls[32] = {};
    if (GetClassNameW(h, cls, 32) > 0 && lstrcmpiW(cls, u"COMBOBOX") == 0 && (GetWindowLongPtrW(h, GWL_STYLE) & 3))
        SendMessageW(h, CB_SETEXTENDEDUI, TRUE, 0);
    return TRUE;
}
}  // namespace

void DdSetComboExtendedUI(HWND hDlg) { EnumChildWindows(hDlg, extended_ui, 0); }

// Later systems keep the cursor where the user put it; there is nothing to move.
void DdTrackComboSelCursor(HWND, int) {}
