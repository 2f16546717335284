// The device list of the media dialogs: one row per tray of the model with the paper the printer
// reports in it.
#include "dproc/dialogs/paper/media_list_view.h"

#include <algorithm>
#include <cstring>

#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

#include "common/ui_device_model.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/stores/papers/catalogue_convert.h"

namespace mediadlg {

TrayMediaEntry g_MediaTrays[18];
int g_nMediaTrays = 0;

namespace {

HWND list_of(HWND hDlg) { return GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST); }

void header_without_buttons(HWND hList)
{
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
        SetWindowLongPtrW(hHeader, GWL_STYLE, GetWindowLongPtrW(hHeader, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
}

// The orientation column, which leaves room for its icon: 2, or 3 after the profile column.
int orient_column() { return IsDeviceListColumnShown(MC_PROFILE) ? 3 : 2; }

// Where a row draws a column's text: a quarter of the dialog base unit in, and after the icon that the tray's
// column and the orientation column carry.
int text_lead(int column)
{
    return LOWORD(GetDialogBaseUnits()) / 4 + (column == 0 || column == orient_column() ? 16 : 0);
}

// Position of the colour-name column among the shown ones; -1 when not shown.
int colour_name_column()
{
    int n = 0;
    for (const MediaColumnRow& c : kMediaColumns) {
        if (!IsDeviceListColumnShown(c.column)) continue;
        if (c.column == MC_COLOR_NAME) return n;
        ++n;
    }
    return -1;
}

}  // namespace

void InitMediaTypeImageList(HWND hDlg)
{
    HWND hList = list_of(hDlg);
    if (!hList) return;
    HIMAGELIST hIml = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 3, 0);
    if (hIml) {
        ImageList_AddIcon(hIml, LoadIconW(g_Framework.hImgRes, MAKEINTRESOURCEW(473)));
        ImageList_AddIcon(hIml, LoadIconW(g_Framework.hImgRes, MAKEINTRESOURCEW(474)));
        ImageList_AddIcon(hIml, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    }
    // A list filled again keeps one image list: the one it had goes; the dialog destroys the last at closing.
    if (HIMAGELIST old = reinterpret_cast<HIMAGELIST>(SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(hIml))))
        ImageList_Destroy(old);
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
}

void InitMediaTypeListView(HWND hDlg)
{
    HWND hList = list_of(hDlg);
    if (!hList) return;
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    header_without_buttons(hList);
    HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    const int margin = hHeader ? int(SendMessageW(hHeader, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
    int n = 0;
    for (const MediaColumnRow& c : kMediaColumns) {
        if (!IsDeviceListColumnShown(c.column)) continue;
        WCHAR* text = g_HandOn.aszMediaTypeColumn[c.handOn];
        WCHAR tray[] = u"Tray";
        if (c.column == MC_TRAY && !text[0]) text = tray;
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        col.fmt = LVCFMT_LEFT;
        col.pszText = text;
        col.cx = int(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, LPARAM(text))) + 2 * margin + 36;
        SendMessageW(hList, LVM_INSERTCOLUMNW, n++, LPARAM(&col));
    }
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    InitMediaTypeImageList(hDlg);
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

int FillMediaTypeListView(HWND hDlg, PageContext ctx, int nWeightUnit)
{
    HWND hList = list_of(hDlg);
    DevOption* pDev = GetSheetDevOption(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!hList || !pDev || !m) return 0;
    // The last row in view before the refill is brought back into view after it, so the list does not
    // jump back to its first tray at every change of the trays' data.
    const int lastShown = int(SendMessageW(hList, LVM_GETTOPINDEX, 0, 0)) +
                          int(SendMessageW(hList, LVM_GETCOUNTPERPAGE, 0, 0)) - 1;
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    std::memset(g_MediaTrays, 0, sizeof g_MediaTrays);
    g_nMediaTrays = 0;
    for (int n = 0; n < 18; ++n) {
        int index = 0;
        const OptionItem* tray = NthTrayOption(n, &index);
        if (!tray) break;
        TrayMediaEntry& t = g_MediaTrays[g_nMediaTrays++];
        std::memcpy(t.key, tray->key, sizeof t.key);
        t.value = tray->value;
        paperdlg::CopyBoundedW(t.name, 32, tray->name, 48);
        // The report list's row at the tray's place carries the mark and, when the model gives one, the name.
        const auto* row = reinterpret_cast<const TrayMediaEntry*>(m->pMediaTypeList_Tray);
        for (int i = 0; row && row->cb >= sizeof(TrayMediaEntry) && row->key[0] && i < index; ++i)
            row = reinterpret_cast<const TrayMediaEntry*>(reinterpret_cast<const BYTE*>(row) + row->cb);
        if (row && row->cb >= sizeof(TrayMediaEntry) && row->key[0]) {
            t.mark = row->mark;
            t.iconId = row->iconId;
            if (row->name[0]) paperdlg::CopyBoundedW(t.name, 32, row->name, 32);
        }
        TraySetting& rec = pDev->TraySetting[n];
        std::memset(rec.szTrayKey, 0, sizeof rec.szTrayKey);
        std::memcpy(rec.szTrayKey, tray->key, strnlen(tray->key, sizeof tray->key));
        rec.nTrayValue = tray->value;
    }
    dmode::DevCustomPaperList custom{};
    const bool haveCustom = LoadDevCustomPaperList(GetSheetPrinter(ctx), &custom) == 0;
    int cells = 0;
    static MediaRowTexts texts;
    for (int k = 0; k < g_nMediaTrays; ++k) {
        BuildDeviceRowTexts(*pDev, k, g_MediaTrays[k].name, nWeightUnit, haveCustom ? &custom : nullptr, &texts);
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = k;
        it.pszText = texts.cells[0];
        it.lParam = k;
        const int row = int(SendMessageW(hList, LVM_INSERTITEMW, 0, LPARAM(&it)));
        for (int c = 1; c < texts.nCells; ++c) {
            LVITEMW sub{};
            sub.iSubItem = c;
            sub.pszText = texts.cells[c];
            SendMessageW(hList, LVM_SETITEMTEXTW, row, LPARAM(&sub));
        }
        cells = texts.nCells;
    }
    WidenColumnsToTexts(hList, text_lead, 4);
    // The rows per page already leave out the row a horizontal scroll bar covers, so the remembered row
    // is brought back as it is: one less would move the list up a row at every refill.
    SendMessageW(hList, LVM_ENSUREVISIBLE, WPARAM(lastShown), FALSE);
    return cells;
}

void WidenColumnsToTexts(HWND hList, int (*lead)(int column), int margin)
{
    HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    const int nColumns = hHeader ? int(SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const int nRows = int(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < nColumns; ++c) {
        const int now = int(SendMessageW(hList, LVM_GETCOLUMNWIDTH, c, 0));
        // A column the user dragged shut stays shut.
        if (now <= 0) continue;
        // The title's own room, as the header pads it.
        WCHAR title[MEDIA_CELL_CCH] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = title;
        col.cchTextMax = MEDIA_CELL_CCH;
        SendMessageW(hList, LVM_GETCOLUMNW, WPARAM(c), LPARAM(&col));
        const int titled = title[0] ? int(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, LPARAM(title))) + 14 : 0;
        int need = 0;
        for (int r = 0; r < nRows; ++r) {
            WCHAR text[MEDIA_CELL_CCH] = {};
            LVITEMW it{};
            it.iSubItem = c;
            it.pszText = text;
            it.cchTextMax = MEDIA_CELL_CCH;
            SendMessageW(hList, LVM_GETITEMTEXTW, WPARAM(r), LPARAM(&it));
            if (text[0]) need = std::max(need, int(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, LPARAM(text))));
        }
        const int want = std::max(titled, need ? lead(c) + need + margin : 0);
        if (want > now) SendMessageW(hList, LVM_SETCOLUMNWIDTH, WPARAM(c), MAKELPARAM(want, 0));
    }
}

void DrawMediaTypeListItem(HWND hDlg, const DRAWITEMSTRUCT* d, int nColumns)
{
    if (!d) return;
    if (int(d->itemID) == -1) {
        DrawFocusRect(d->hDC, &d->rcItem);
        return;
    }
    HWND hList = d->hwndItem ? d->hwndItem : list_of(hDlg);
    const bool disabled = (d->itemState & ODS_DISABLED) || !IsWindowEnabled(hList);
    COLORREF back = COLORREF(SendMessageW(hList, LVM_GETTEXTBKCOLOR, 0, 0));
    HBRUSH brush = CreateSolidBrush(disabled ? GetSysColor(COLOR_BTNFACE)
                                    : back == CLR_NONE || back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : back);
    FillRect(d->hDC, &d->rcItem, brush);
    DeleteObject(brush);
    SetBkMode(d->hDC, TRANSPARENT);
    const int k = int(d->itemData);
    const TrayMediaEntry* tray = k >= 0 && k < g_nMediaTrays ? &g_MediaTrays[k] : nullptr;
    HIMAGELIST hIml = reinterpret_cast<HIMAGELIST>(SendMessageW(hList, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    const DevOption* pDev = GetSheetDevOption(GetPageContext(hDlg));
    int x = d->rcItem.left;
    for (int c = 0; c < nColumns; ++c) {
        const int w = int(SendMessageW(hList, LVM_GETCOLUMNWIDTH, c, 0));
        // A column dragged shut shows nothing, but those to its right still do.
        if (w <= 0) continue;
        RECT cell{x, d->rcItem.top, x + w, d->rcItem.bottom};
        const int textLeft = cell.left + text_lead(c);
        const int iconY = cell.top + (cell.bottom - cell.top - 16) / 2;
        if (c == 0) {
            if (tray && tray->mark && hIml) ImageList_Draw(hIml, 2, d->hDC, cell.left, iconY, ILD_TRANSPARENT);
        } else if (c == orient_column()) {
            if (hIml && tray && pDev) ImageList_Draw(hIml, pDev->TraySetting[k].nPaperDir == 1 ? 0 : 1, d->hDC,
                                                     cell.left, iconY, ILD_TRANSPARENT);
        }
        WCHAR text[MEDIA_CELL_CCH] = {};
        LVITEMW it{};
        it.iSubItem = c;
        it.pszText = text;
        it.cchTextMax = MEDIA_CELL_CCH;
        SendMessageW(hList, LVM_GETITEMTEXTW, d->itemID, LPARAM(&it));
        bool grey = disabled;
        // The colour name is the user's own only with the user-defined colour.
        if (!grey && pDev && tray && c == colour_name_column()) {
            const OptionItem* col = paperdlg::FindOptionByValue(pUiDeviceModel ? pUiDeviceModel->pMediaColor : nullptr,
                                                                 pDev->TraySetting[k].nPaperColor);
            grey = !col || _stricmp(col->key, "UserDefineColor") != 0;
        }
        SetTextColor(d->hDC, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        RECT tr{textLeft, cell.top, cell.right, cell.bottom};
        DrawTextW(d->hDC, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += w;
    }
}

}  // namespace mediadlg
