// The tray list shared by the Paper Setting dialog and the Default Paper Setting per-tray page.
#include "dproc/dialogs/paper/tray_list.h"
#include "dproc/dialogs/paper/media_list_view.h"

#include <cstring>

#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "plat/text.h"

namespace mediadlg {

namespace {

HWND tray_list(HWND hDlg) { return GetDlgItem(hDlg, IDC_MEDIA_TRAY_LIST); }

// Only the bits in mask change. By the list view's own rule, a row of -1 applies the state to
// every item at once.
void set_row_state(HWND hList, int row, UINT state, UINT mask)
{
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    SendMessageW(hList, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&it));
}

// The value of the colour option whose key is "UserDefineColor"; FALSE when the model has none.
BOOL user_colour_value(LONG* pValue)
{
    // Items carry their own size in cb, so the walk goes through NextOptionItem and ends at null,
    // at an item shorter than OptionItem or at an empty key. The compare is bounded by the key's
    // array, so a key that fills it without a terminator is still read within bounds. *pValue
    // stays untouched when nothing matches.
    const UiDeviceModel* m = pUiDeviceModel;
    for (const OptionItem* it = m ? m->pMediaColor : nullptr; it && it->cb >= sizeof(OptionItem) && it->key[0];
         it = NextOptionItem(it))
        if (std::strncmp(it->key, "UserDefineColor", sizeof it->key) == 0) {
            *pValue = it->value;
            return TRUE;
        }
    return FALSE;
}

// Where the rows draw their texts: the first column's after the tray's mark, the others after a small inset.
int text_lead(int column) { return column == 0 ? 20 : 3; }
// Measures with the same text_lead that DrawTrayMediaItem draws with; if the two differed, a
// column fitted to its text could still cut it. The first column's 20 is the 3-pixel inset and the
// 16-pixel mark plus 1 pixel of gap.
void fit_columns(HWND h) { WidenColumnsToTexts(h, text_lead, 4); }

}  // namespace

// Selection and focus move together, so the arrow keys go on from this row. The list view sends
// its change notices while this runs, so a caller with a TrayRowGuard sets nCurrentRow first; the
// notice is then seen as the same row.
void SelectTrayRow(HWND hDlg, int row)
{
    HWND h = tray_list(hDlg);
    set_row_state(h, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(h, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

// More than a query: a found row is also written to nTraySel. With no selection that field keeps
// the last row.
int SelectedTrayRow(HWND hDlg)
{
    const int row = int(SendMessageW(tray_list(hDlg), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    if (row >= 0) paperdlg::g_PaperDlgState.nTraySel = row;
    return row;
}

SHORT TrayCodeOfRow(int row)
{
    // A row past the last tray gives the Auto code, so the result can always be stored as a
    // source.
    const OptionItem* it = NthTrayOption(row);
    return it ? SHORT(it->value) : SHORT(AutoTrayCode());
}

// A marked tray or the Auto tray hands over to the next unmarked tray. A tray the list lacks starts
// on the first unmarked tray, so that a row is always current.
int ChooseStartTrayRow(SHORT nDefaultSource)
{
    // One pass finds the page's tray or, once handOver is set, the next unmarked one. With Auto, A
    // (marked) and B in the model and Auto as the source, Auto sets handOver, A is passed over,
    // and B at position 2 less one Auto gives row 1.
    const UiDeviceModel* m = pUiDeviceModel;
    const LONG autoCode = AutoTrayCode();
    bool handOver = false;
    int autos = 0, pos = 0;
    for (const OptionItem* it = m ? m->pInTray : nullptr; it && it->cb >= sizeof(OptionItem) && it->key[0];
         it = NextOptionItem(it), ++pos) {
        // Auto has no row of its own, so it is counted and subtracted from every later position.
        if (it->value == autoCode) {
            ++autos;
            if (nDefaultSource == autoCode) handOver = true;
            continue;
        }
        // The document holds 17 tray records, so rows end at 16 however many trays the model
        // lists.
        if (pos - autos > 16) break;
        if (it->value == nDefaultSource) {
            if (!it->mark) return pos - autos;
            handOver = true;
        } else if (handOver && !it->mark) {
            return pos - autos;
        }
    }
    // Reached when nothing unmarked followed the page's tray, or when the tray was not found: the
    // search restarts at the top. If every tray is marked, row 0 is used.
    for (int n = 0; n < 17; ++n) {
        const OptionItem* it = NthTrayOption(n);
        if (!it) break;
        if (!it->mark) return n;
    }
    return 0;
}

// Row n shows record n of PTInfoEach under the name of tray option n, so the two must keep the
// same order. A missing tray, a missing document or a row outside 0 to 16 leaves the list
// unchanged, which lets InitTrayList ask for all 17 rows without counting trays.
void FillTrayListRow(HWND hDlg, PageContext ctx, const TrayListKind& k, int n, bool insert)
{
    const OptionItem* tray = NthTrayOption(n);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!tray || !pDoc || n < 0 || n >= 17) return;
    WCHAR name[49] = {};
    for (int i = 0; i < 48 && tray->name[i]; ++i) name[i] = tray->name[i];
    // One buffer shared by all calls: its texts hold only until the next call, and nested calls
    // would overwrite each other.
    static MediaRowTexts texts;
    const PTInfo& rec = pDoc->PTInfoEach[n];
    if (k.bDefaultPage) BuildTrayRowTexts(rec, name, &texts, TrayWeightUnit(rec, pDoc->nWeightUnitDoc), TRUE);
    else BuildTrayRowTexts(rec, name, &texts);
    HWND h = tray_list(hDlg);
    // Inserted rows have to come in ascending order, because the list view places an index beyond
    // its end at the end, and row and record would then part.
    if (insert) {
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = n;
        it.pszText = name;
        it.lParam = n;
        SendMessageW(h, LVM_INSERTITEMW, 0, LPARAM(&it));
    }
    // Cell 0 is the tray name given at insertion, so filling starts at 1. A cell that is not set
    // keeps its present text.
    for (int c = 1; c < texts.nCells; ++c) {
        if (!texts.set[c]) continue;
        LVITEMW sub{};
        sub.iSubItem = c;
        sub.pszText = texts.cells[c];
        SendMessageW(h, LVM_SETITEMTEXTW, WPARAM(n), LPARAM(&sub));
    }
    // A row's new texts may be longer than its column.
    if (!insert) fit_columns(h);
}

// Builds columns and rows with redrawing off. Columns are only added here, never removed, so this
// belongs to a list that has none yet.
void InitTrayList(HWND hDlg, PageContext ctx, const TrayListKind& k)
{
    HWND h = tray_list(hDlg);
    if (!h) return;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    // Without HDS_BUTTONS the headers no longer act as push buttons.
    if (HWND hh = reinterpret_cast<HWND>(SendMessageW(h, LVM_GETHEADER, 0, 0)))
        SetWindowLongPtrW(hh, GWL_STYLE, GetWindowLongPtrW(hh, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    RECT r{};
    GetWindowRect(h, &r);
    const int width = r.right - r.left;
    struct Col { MediaColumn c; int percent, extra; };
    static const Col kDialogCols[] = {{MC_TRAY, 20, 20}, {MC_TYPE, 20, 0}, {MC_WEIGHT, 15, 0}, {MC_COLOR, 10, 0}};
    static const Col kPageCols[] = {{MC_TRAY, 20, 20}, {MC_TYPE, 25, 0},       {MC_WEIGHT, 20, 0},
                                    {MC_COLOR, 15, 0}, {MC_COLOR_NAME, 20, 0}, {MC_HOLE, 10, 0}};
    const Col* cols = k.bDefaultPage ? kPageCols : kDialogCols;
    const int nCols = k.bDefaultPage ? 6 : 4;
    const bool type2 = pUiDeviceModel && pUiDeviceModel->nDlg_DefaultMediaType != 1;
    int n = 0;
    for (int i = 0; i < nCols; ++i) {
        const Col& c = cols[i];
        // The colour name column needs a model whose nDlg_DefaultMediaType is not 1; with no model
        // loaded it is left out too.
        if (c.c == MC_COLOR_NAME && !type2) continue;
        if (!IsMediaTypeColumnShown(kMediaColumns[c.c].key)) continue;
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        col.fmt = LVCFMT_LEFT;
        col.pszText = g_HandOn.aszMediaTypeColumn[kMediaColumns[c.c].handOn];
        // A start width only: in a list 400 wide the tray column gets 400 * 20 / 100 + 20 = 100.
        // fit_columns widens it afterwards where texts need more.
        col.cx = width * c.percent / 100 + c.extra;
        // n counts inserted columns, not table entries, so indexes stay contiguous when a column
        // is skipped.
        SendMessageW(h, LVM_INSERTCOLUMNW, n++, LPARAM(&col));
    }
    HIMAGELIST hIml = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 0);
    if (hIml) ImageList_AddIcon(hIml, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    // The message returns the list it replaces, which nobody else would free.
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessageW(h, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(hIml))))
        ImageList_Destroy(old);
    SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
    for (int row = 0; row < 17; ++row) FillTrayListRow(hDlg, ctx, k, row, true);
    // Fitted once after all rows; FillTrayListRow skips this for inserted rows.
    fit_columns(h);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

void OnTrayListKeyDown(HWND hDlg, TrayRowGuard& g, const NMLVKEYDOWN* k)
{
    // Any key starts the count afresh, and only the up arrow pressed in this list lets the next
    // selection bypass it.
    g.nSuppress = 0;
    g.bKeyFlag = GetFocus() == tray_list(hDlg) && k->wVKey == VK_UP;
}

// The row and nDefaultSource are switched before the check, because the engine judges the document
// as it stands, and both are put back on a refusal. The guard keeps selections that arrive while a
// check is still running from starting another.
TrayRowOutcome OnTrayRowSelected(HWND hDlg, PageContext ctx, const TrayListKind& k, TrayRowGuard& g, int row)
{
    if (row == g.nCurrentRow) return TRO_SAME_ROW;
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (g.bKeyFlag) {
        g.bKeyFlag = FALSE;
        g.nSuppress = 0;
    } else if (++g.nSuppress >= 2) {
        // A second selection before the count was cleared is undone without a check.
        g.nSuppress = 0;
        SelectTrayRow(hDlg, g.nCurrentRow);
        return TRO_SWALLOWED;
    }
    const int previous = g.nCurrentRow;
    g.bLock = FALSE;
    g.nCurrentRow = row;
    FillTrayListRow(hDlg, ctx, k, row, false);
    if (pDoc) pDoc->nDefaultSource = TrayCodeOfRow(row);
    const LONG r = DoConstraintsEx(FALSE, hDlg, nullptr, 1006, -1, nullptr, 0);
    if (r == 100) {
        // Set before SelectTrayRow, so that the notice it causes ends as TRO_SAME_ROW.
        g.nCurrentRow = previous;
        // The engine checks the record shown: the tray goes back with the row.
        if (pDoc) pDoc->nDefaultSource = TrayCodeOfRow(previous);
        SelectTrayRow(hDlg, previous);
    } else {
        g.nSuppress = 0;
        // Result 101 keeps the new row but sets the lock; any other result except 100 leaves it
        // clear.
        g.bLock = r == 101;
    }
    return TRO_CHECKED;
}

BOOL ChangeTrayRowCombo(HWND hDlg, PageContext ctx, const TrayListKind& k, const MediaCombo& c, BOOL bAlsoMediaType,
                        int nHintTemplate)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const int row = SelectedTrayRow(hDlg);
    if (!pDoc || row < 0 || row > 16) return FALSE;
    PTInfo& rec = pDoc->PTInfoEach[row];
    // Both old values are taken before anything is written, since a refusal has to restore the
    // record and the document's media type together.
    const LONG old = GetMediaField(rec, c);
    const SHORT oldMedia = pDoc->nMediaType;
    LONG v = 0;
    // With nothing chosen in the combo the record stays as it is, but the check and the redraw
    // still run.
    if (GetChosenMediaValue(hDlg, c, &v)) {
        SetMediaField(rec, c, v);
        if (bAlsoMediaType) pDoc->nMediaType = SHORT(v);
    }
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, WORD(c.nCombo), -1, nullptr, 0))) {
        SetMediaField(rec, c, old);
        pDoc->nMediaType = oldMedia;
        SelectMediaComboValue(hDlg, c, old);
    }
    UpdateHintArea(hDlg, ctx, nHintTemplate, TRUE);
    FillTrayListRow(hDlg, ctx, k, row, false);
    return TRUE;
}

// The tray rows, drawn with the tray's warning mark.
void DrawTrayMediaItem(const DRAWITEMSTRUCT* d, const OEMDEV* pDoc)
{
    // Colours and background mode are changed below; each way out restores the DC, because the
    // list view goes on using it.
    const int saved = SaveDC(d->hDC);
    // An item id of -1 means there is no item, so only the focus frame is drawn.
    if (int(d->itemID) == -1) {
        DrawFocusRect(d->hDC, &d->rcItem);
        RestoreDC(d->hDC, saved);
        return;
    }
    HWND h = d->hwndItem;
    const bool disabled = (d->itemState & ODS_DISABLED) || !IsWindowEnabled(h);
    const bool selected = d->itemState & ODS_SELECTED;
    const COLORREF back = COLORREF(SendMessageW(h, LVM_GETTEXTBKCOLOR, 0, 0));
    // Disabled wins over selected, and selected over the list's own background. CLR_NONE and
    // CLR_DEFAULT are markers rather than colours, so the window colour replaces them.
    const COLORREF fill = disabled ? GetSysColor(COLOR_BTNFACE) : selected ? GetSysColor(COLOR_HIGHLIGHT)
                          : back == CLR_NONE || back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : back;
    const COLORREF textColour = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    SetTextColor(d->hDC, textColour);
    SetBkMode(d->hDC, TRANSPARENT);
    // The colour name of a row whose colour is not the user's own is only shown, in grey.
    bool greyName = false;
    if (pDoc && IsMediaColorNameAvail() && d->itemID <= 16) {
        LONG own = 0;
        const SHORT colour = pDoc->PTInfoEach[d->itemID].nPaperColor;
        greyName = !user_colour_value(&own) || colour != SHORT(own);
    }
    RECT client{};
    GetClientRect(h, &client);
    RECT row{d->rcItem.left + 1, d->rcItem.top, client.right - 1, d->rcItem.bottom};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(d->hDC, &row, brush);
    DeleteObject(brush);
    int x = d->rcItem.left;
    HIMAGELIST hIml = reinterpret_cast<HIMAGELIST>(SendMessageW(h, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    for (int c = 0;; ++c) {
        // Past the last column the control reports width 0, which ends the loop.
        const int w = int(SendMessageW(h, LVM_GETCOLUMNWIDTH, c, 0));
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
            for (const OptionItem* t = m ? m->pInTray : nullptr; t && t->cb >= sizeof(OptionItem) && t->key[0];
                 t = NextOptionItem(t)) {
                // Cut to 48 characters just as FillTrayListRow cuts it; otherwise a longer name
                // would never equal the cell's text and its mark would be missing.
                WCHAR name[49] = {};
                for (int i = 0; i < 48 && t->name[i]; ++i) name[i] = t->name[i];
                if (lstrcmpiW(name, text) != 0) continue;
                if (t->mark && hIml) ImageList_Draw(hIml, 0, d->hDC, cell.left + 3, cell.top, ILD_TRANSPARENT);
                break;
            }
            RECT tr{cell.left + text_lead(0), cell.top + 1, cell.right, cell.bottom};
            DrawTextW(d->hDC, text, -1, &tr, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        } else {
            HBRUSH b = CreateSolidBrush(fill);
            FillRect(d->hDC, &cell, b);
            DeleteObject(b);
            SetTextColor(d->hDC, c == 4 && greyName ? GetSysColor(COLOR_GRAYTEXT) : textColour);
            RECT tr{cell.left + text_lead(c), cell.top, cell.right - text_lead(c), cell.bottom};
            DrawTextW(d->hDC, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        x += w;
    }
    if ((d->itemState & ODS_FOCUS) && GetFocus() == h) DrawFocusRect(d->hDC, &d->rcItem);
    RestoreDC(d->hDC, saved);
}

}  // namespace mediadlg
