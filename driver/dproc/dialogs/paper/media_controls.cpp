// The option combos and list subclassing of the media dialogs.
#include "dproc/dialogs/paper/media_controls.h"

#include <cstring>

#include "dproc/model/devicemodel/media_types.h"
#include "common/section_readers.h"
#include "dproc/services/windows/owner_draw.h"

namespace mediadlg {

// Ties each option combo to its option list in the device model and to the byte width of its
// record field, so the fill, select, read and draw functions share one set of rows. Filling stores
// a pointer to the model's option as item data, and the later steps read values through it, so the
// model's lists must stay in place while a filled combo is in use. Separately, the code closes the
// gap left by a hidden device report and subclasses lists through a small shared table, whose rows
// RestoreListProc frees again.
const MediaCombo kMediaCombos[4] = {
    {IDC_MEDIA_TYPE, 1005, "MediaTypeList_Type", &UiDeviceModel::pMediaType, 2},
    {IDC_MEDIA_WEIGHT, 1084, "MediaTypeList_Weight", &UiDeviceModel::pMediaWeight, 2},
    {IDC_MEDIA_COLOR, 1089, "MediaTypeList_Color", &UiDeviceModel::pMediaColor, 2},
    {IDC_MEDIA_PUNCH, 1097, "MediaTypeList_Hole", &UiDeviceModel::pMediaPrePunched, 1},
};

// Kept out of kMediaCombos, so FillMediaCombos and SelectMediaCombos leave it alone; a dialog that
// has it must fill and select it itself.
const MediaCombo kUnitCombo = {IDC_MEDIA_UNIT, 3252, "MediaType_WeightUnitDoc", &UiDeviceModel::pWeightUnitDoc, 2};

const MediaCombo* FindMediaCombo(int id)
{
    for (const MediaCombo& c : kMediaCombos)
        if (c.nCombo == id) return &c;
    return id == IDC_MEDIA_UNIT ? &kUnitCombo : nullptr;
}

// Any id not named in a case falls through to the punch field.
LONG GetMediaField(const PTInfo& rec, const MediaCombo& c)
{
    switch (c.nCombo) {
    case IDC_MEDIA_TYPE: return rec.nPaperType2;
    case IDC_MEDIA_WEIGHT: return rec.nPaperWeight;
    case IDC_MEDIA_COLOR: return rec.nPaperColor;
    case IDC_MEDIA_UNIT: return rec.nPaperWeightUnit;
    default: return rec.nPaperPrePunched;
    }
}

// The value is cut to the field's width: 300 stored in the punch byte becomes 44.
void SetMediaField(PTInfo& rec, const MediaCombo& c, LONG v)
{
    switch (c.nCombo) {
    case IDC_MEDIA_TYPE: rec.nPaperType2 = SHORT(v); break;
    case IDC_MEDIA_WEIGHT: rec.nPaperWeight = SHORT(v); break;
    case IDC_MEDIA_COLOR: rec.nPaperColor = SHORT(v); break;
    case IDC_MEDIA_UNIT: rec.nPaperWeightUnit = SHORT(v); break;
    default: rec.nPaperPrePunched = BYTE(v); break;
    }
}

namespace {

// Brings both sides of a comparison to one form: at width 2, 65535 and -1 both give -1; at width
// 1, -1 gives 255.
LONG at_width(LONG v, int cb) { return cb == 1 ? LONG(BYTE(v)) : LONG(SHORT(v)); }

}  // namespace

void FillMediaCombos(HWND hDlg)
{
    for (const MediaCombo& c : kMediaCombos) FillMediaCombo(hDlg, c);
}

namespace {

// The walk ends at an empty key or at an entry smaller than OptionItem; without a model the combo
// is just emptied.
void fill_combo(HWND hDlg, const MediaCombo& c, int nWeightUnit)
{
    const UiDeviceModel* m = pUiDeviceModel;
    {
        HWND h = GetDlgItem(hDlg, c.nCombo);
        if (!h) return;
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        for (const OptionItem* it = m ? m->*c.list : nullptr; it && it->cb >= sizeof(OptionItem) && it->key[0];
             it = NextOptionItem(it)) {
            WCHAR name[49] = {};
            // A weight row's name field is shorter than the plain row's.
            const size_t cch = c.nCombo == IDC_MEDIA_WEIGHT ? 32 : 48;
            // The shorter limit holds only while the row's own name is the source; a name found
            // for the unit may use 48 characters.
            const WCHAR* src = it->name;
            if (c.nCombo == IDC_MEDIA_WEIGHT && nWeightUnit >= 0)
                if (const WCHAR* unitName = GetMediaWeightName(it, nWeightUnit)) src = unitName;
            for (size_t i = 0; i < (src == it->name ? cch : 48) && src[i]; ++i) name[i] = src[i];
            // The returned index is used because a sorted combo may not add at the end; a negative
            // one means the add failed.
            const LRESULT i = SendMessageW(h, CB_ADDSTRING, 0, LPARAM(name));
            if (i >= 0) SendMessageW(h, CB_SETITEMDATA, WPARAM(i), LPARAM(it));
        }
    }
}

}  // namespace

void FillMediaCombo(HWND hDlg, const MediaCombo& c) { fill_combo(hDlg, c, -1); }

void FillWeightComboByUnit(HWND hDlg, int nWeightUnit) { fill_combo(hDlg, kMediaCombos[1], nWeightUnit); }

// The first matching option wins. With no match, sel stays -1, which clears the selection.
void SelectMediaComboValue(HWND hDlg, const MediaCombo& c, LONG value)
{
    HWND h = GetDlgItem(hDlg, c.nCombo);
    if (!h) return;
    const int n = int(SendMessageW(h, CB_GETCOUNT, 0, 0));
    int sel = -1;
    for (int i = 0; i < n && sel < 0; ++i) {
        const auto* it = reinterpret_cast<const OptionItem*>(SendMessageW(h, CB_GETITEMDATA, i, 0));
        if (it && it != reinterpret_cast<const OptionItem*>(CB_ERR) && at_width(it->value, c.cbField) == at_width(value, c.cbField))
            sel = i;
    }
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
}

void SelectMediaCombos(HWND hDlg, const PTInfo& rec)
{
    for (const MediaCombo& c : kMediaCombos) SelectMediaComboValue(hDlg, c, GetMediaField(rec, c));
}

// On FALSE, *pValue is left untouched.
BOOL GetChosenMediaValue(HWND hDlg, const MediaCombo& c, LONG* pValue)
{
    HWND h = GetDlgItem(hDlg, c.nCombo);
    const LRESULT i = h ? SendMessageW(h, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (i < 0) return FALSE;
    const auto* it = reinterpret_cast<const OptionItem*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0));
    if (!it || it == reinterpret_cast<const OptionItem*>(CB_ERR)) return FALSE;
    *pValue = at_width(it->value, c.cbField);
    return TRUE;
}

BOOL MeasureMediaCombo(MEASUREITEMSTRUCT* p)
{
    if (!p || !FindMediaCombo(int(p->CtlID))) return FALSE;
    p->itemHeight = 16;
    return TRUE;
}

BOOL DrawMediaCombo(const DRAWITEMSTRUCT* p, int nWeightUnit)
{
    if (!p || !FindMediaCombo(int(p->CtlID))) return FALSE;
    // An item id of -1 means there is no item to draw, so only background and focus are painted.
    if (int(p->itemID) < 0) {
        FillOwnerItemBack(p);
        DrawOwnerItemFocus(p);
        return TRUE;
    }
    const auto* it = reinterpret_cast<const OptionItem*>(p->itemData);
    WCHAR name[49] = {};
    // This message takes no buffer size; 49 characters suffice because fill_combo adds at most 48.
    SendMessageW(p->hwndItem, CB_GETLBTEXT, p->itemID, LPARAM(name));
    if (p->CtlID == IDC_MEDIA_WEIGHT && nWeightUnit >= 0 && it)
        if (const WCHAR* unitName = GetMediaWeightName(it, nWeightUnit)) {
            const size_t cch = unitName == reinterpret_cast<const MediaWeightEntry*>(it)->name ? 32 : 48;
            size_t i = 0;
            for (; i < cch && unitName[i]; ++i) name[i] = unitName[i];
            // The buffer still holds the item's stored text, so a shorter unit name must be ended
            // here.
            name[i] = 0;
        }
    DrawOwnerItemSysIconText(p, it && it->mark ? 32515 : 0, name);
    return TRUE;
}

void CloseUpDeviceReport(HWND hDlg, int nTopId, int nBelowId, const int* pHideIds, const int* pMoveIds)
{
    RECT top{}, below{};
    GetWindowRect(GetDlgItem(hDlg, nTopId), &top);
    GetWindowRect(GetDlgItem(hDlg, nBelowId), &below);
    // Measured before anything moves, as nBelowId may itself be in the move list. With tops at 140
    // and 40, everything moves up 100.
    const int dy = below.top - top.top;
    for (const int* p = pHideIds; *p; ++p) ShowWindow(GetDlgItem(hDlg, *p), SW_HIDE);
    for (const int* p = pMoveIds; *p; ++p) {
        HWND h = GetDlgItem(hDlg, *p);
        if (!h) continue;
        RECT r{};
        GetWindowRect(h, &r);
        // The shift is made in screen coordinates, then converted, because a child window is
        // positioned in its parent's client coordinates.
        POINT pt{r.left, r.top - dy};
        ScreenToClient(hDlg, &pt);
        SetWindowPos(h, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT d{};
    GetWindowRect(hDlg, &d);
    SetWindowPos(hDlg, nullptr, 0, 0, d.right - d.left, d.bottom - d.top - dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// A row with a null hWnd is free.
struct SubclassRow {
    HWND hWnd;
    WNDPROC prev;
};
SubclassRow g_subclassed[4];

WNDPROC prev_of(HWND h)
{
    for (const SubclassRow& r : g_subclassed)
        if (r.hWnd == h) return r.prev;
    return nullptr;
}

}  // namespace

// The band is widened before the previous procedure runs, since its painting uses up the update
// region. A band from 10 to 60 in a 300-wide list becomes 0 to 300, with top and bottom unchanged.
LRESULT FullRowRepaintListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC prev = prev_of(hWnd);
    if (uMsg == WM_PAINT) {
        RECT band{}, client{};
        if (GetUpdateRect(hWnd, &band, FALSE) && GetClientRect(hWnd, &client)) {
            band.left = client.left;
            band.right = client.right;
            InvalidateRect(hWnd, &band, FALSE);
        }
    }
    return prev ? CallWindowProcW(prev, hWnd, uMsg, wParam, lParam) : DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// A list already in the table is skipped; otherwise its saved procedure would be this one and
// would call itself without end. When no row is free, the list keeps its own procedure.
void SubclassFullRowRepaint(HWND hList)
{
    if (!hList || prev_of(hList)) return;
    for (SubclassRow& r : g_subclassed)
        if (!r.hWnd) {
            r.hWnd = hList;
            r.prev = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FullRowRepaintListProc)));
            return;
        }
}

// Setting a null image list detaches the current one and returns it, so the list no longer refers
// to it when it is destroyed.
void ReleaseListImages(HWND hList)
{
    if (!hList) return;
    if (HIMAGELIST h = reinterpret_cast<HIMAGELIST>(SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, 0)))
        ImageList_Destroy(h);
}

void RestoreListProc(HWND hList)
{
    for (SubclassRow& r : g_subclassed)
        if (r.hWnd && r.hWnd == hList) {
            // The procedure is put back before the row is cleared, because FullRowRepaintListProc
            // needs the row to find it.
            SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(r.prev));
            r = {};
        }
}

}  // namespace mediadlg
