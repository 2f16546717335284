/*
 * Supplies the items of the colour combos: it picks a row table for a dialog, words a resident
 * profile as item text, paints items and reads the simulation combo back into the document. An
 * item carries just a number as its data, either the value of a table row or a base plus a profile
 * index, and the painters and the reader decode it again from that number. The dialog's context is
 * taken from DWLP_USER, so it has to be stored there before these functions are called. A context
 * that is not a sheet yields no resident profiles.
 */
#include "ddproc/dialogs/color_items.h"

#include <cstddef>
#include <cstring>

#include "common/sheet_state.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

namespace {

// The destination name tables are kept as media rows; both row kinds are the same 144 bytes.
static_assert(sizeof(MediaListRow) == sizeof(DdOptionRow));
// Equal sizes would not reveal two swapped members, and rows of one type read through the other
// depend on each of these offsets.
static_assert(offsetof(MediaListRow, key) == offsetof(DdOptionRow, key) &&
              offsetof(MediaListRow, value) == offsetof(DdOptionRow, value) &&
              offsetof(MediaListRow, mark) == offsetof(DdOptionRow, mark) &&
              offsetof(MediaListRow, iconId) == offsetof(DdOptionRow, iconId) &&
              offsetof(MediaListRow, name) == offsetof(DdOptionRow, text));

const int kIconTextGap = 20;   // text beside an item icon
const int kEditTextGap = 4;    // text of a combo's edit part without an icon

DdPageContext context_of(HWND hDlg) { return reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

SheetState* sheet_of(DdPageContext ctx)
{
    if (!ctx || !ctx->lParam) return nullptr;
    auto* rec = reinterpret_cast<BYTE*>(ctx->lParam);
    // The first byte of the record tells its kind, so it is tested before the pointer is used as a
    // SheetState.
    return rec[0] == CONTEXT_KIND_SHEET ? reinterpret_cast<SheetState*>(rec) : nullptr;
}

// A name field of a record or row, terminated within its own width.
template <size_t N> void copy_name(WCHAR (&dst)[N], const WCHAR* src, size_t cchSrc)
{
    // At most N - 1 characters are taken, so 48 source characters copied into WCHAR[41] keep 40
    // and a zero. The cchSrc bound also ends the copy when a source field is full and has no
    // terminator.
    size_t i = 0;
    for (; i + 1 < N && i < cchSrc && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

const DdOptionRow* rgb_list(DdPageContext ctx, DdObjectKind k)
{
    const DdColorTables& t = GetDDProcTables();
    return sheet_of(ctx) ? t.rgbShort[k] : t.rgbProf[k];
}

// The location text of a profile: the display name of the model's "Prof_Location" row of its code.
void location_text(LONG code, WCHAR (&out)[49])
{
    // Emptied first, so a code that matches no row still gives the caller a valid, empty text to
    // format.
    out[0] = 0;
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    devmodel::ForEachRow(m ? m->pProfLocation : nullptr, [&](const devmodel::OptionItemC& r) {
        if (r.nValue != code) return true;
        copy_name(out, r.szName, 48);
        return false;
    });
}

// Icons loaded with a null instance are shared ones owned by the system, so the caller must not
// destroy them.
HICON system_icon(UINT nId) { return nId ? LoadIconW(nullptr, MAKEINTRESOURCEW(nId)) : nullptr; }

void fill_back(const DRAWITEMSTRUCT* p)
{
    // Items of a list box keep the window colours even when disabled; in other controls a disabled
    // item takes the button face, or the inactive caption colour while selected.
    const bool disabledField = (p->itemState & ODS_DISABLED) && p->CtlType != ODT_LISTBOX;
    int color;
    if (p->itemState & ODS_SELECTED)
        color = disabledField ? COLOR_INACTIVECAPTION : COLOR_HIGHLIGHT;
    else
        color = disabledField ? COLOR_BTNFACE : COLOR_WINDOW;
    HBRUSH brush = CreateSolidBrush(GetSysColor(color));
    FillRect(p->hDC, &p->rcItem, brush);
    DeleteObject(brush);
}

void icon_text(const DRAWITEMSTRUCT* p, UINT iconId, LPCWSTR text)
{
    HICON icon = system_icon(iconId);
    const int h = p->rcItem.bottom - p->rcItem.top;
    // The icon is a square as high as the item. In an item 16 high it ends at x = 16, and the text
    // starts at 20.
    if (icon) DrawIconEx(p->hDC, p->rcItem.left, p->rcItem.top, icon, h, h, 0, nullptr, DI_NORMAL);
    if (!text || !text[0]) return;
    // List items without an icon still indent by 20 so that all texts line up; the closed combo's
    // edit part has nothing to line up with and uses 4.
    const bool editOnly = !icon && (p->itemState & ODS_COMBOBOXEDIT);
    const int oldMode = SetBkMode(p->hDC, TRANSPARENT);
    COLORREF color = GetSysColor((p->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    // Comes after the disabled test on purpose: a selected item uses the highlight text colour
    // even when it is disabled.
    if (p->itemState & ODS_SELECTED) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    SetTextColor(p->hDC, color);
    TextOutW(p->hDC, p->rcItem.left + (editOnly ? kEditTextGap : kIconTextGap), p->rcItem.top + 1, text,
             lstrlenW(text));
    SetBkMode(p->hDC, oldMode);
}

// The shared steps of the four draws; profiles names the resident list whose items sit at base + i
// (null: items without a row draw no text).
void draw_item(HWND hDlg, const DRAWITEMSTRUCT* p, const DdOptionRow* pList, ColorProfileList list, LONG base,
               bool profiles)
{
    if (!p) return;
    // An itemID of -1 means an empty combo, where there is no item data to read and just the focus
    // frame may be drawn. A pure focus change also skips the repaint.
    if (p->itemID != UINT(-1) && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        fill_back(p);
        const LONG v = LONG(p->itemData);
        WCHAR text[COLOR_ITEM_TEXT_CCH] = {};
        UINT icon = 0;
        // Table rows win over profiles. With base 128 an item value of 130 is profile 2, but only
        // if no row of the list has the value 130.
        if (const DdOptionRow* r = FindColorOption(pList, v)) {
            copy_name(text, r->text, 48);
            if (r->mark) icon = r->iconId;
        } else if (profiles) {
            if (const ProfileEntry* e = GetSheetProfile(context_of(hDlg), list, v - base))
                FormatColorProfileItem(e, text);
        }
        icon_text(p, icon, text);
    }
    // DrawFocusRect works by XOR, so a second call at the same place removes the frame. A focus
    // action therefore toggles it, while a repaint that has just filled the background must draw
    // it again for the focused combo.
    if ((p->itemAction & ODA_FOCUS) || ((p->itemState & ODS_FOCUS) && GetFocus() == p->hwndItem))
        DrawFocusRect(p->hDC, &p->rcItem);
}

}  // namespace

const ProfileEntry* GetSheetProfiles(DdPageContext ctx, ColorProfileList list, DWORD* pnCount)
{
    *pnCount = 0;
    SheetState* s = sheet_of(ctx);
    // The range test protects the index into apProfileList. The count stays 0 whenever null is
    // returned, so a caller may loop on the count alone.
    if (!s || list < CPL_RGB_SOURCE || list > CPL_DESTINATION || !s->work.apProfileList[list]) return nullptr;
    *pnCount = s->work.anProfileCount[list];
    return static_cast<const ProfileEntry*>(s->work.apProfileList[list]);
}

const ProfileEntry* GetSheetProfile(DdPageContext ctx, ColorProfileList list, LONG i)
{
    DWORD n = 0;
    const ProfileEntry* p = GetSheetProfiles(ctx, list, &n);
    // Callers pass an item value minus its base unchecked: a value of 5 with base 128 arrives here
    // as -123 and gives null.
    return p && i >= 0 && DWORD(i) < n ? p + i : nullptr;
}

const DdOptionRow* GetImageRgbSourceList(DdPageContext ctx) { return rgb_list(ctx, DD_IMAGE); }
const DdOptionRow* GetTextRgbSourceList(DdPageContext ctx) { return rgb_list(ctx, DD_TEXT); }
const DdOptionRow* GetGraphicsRgbSourceList(DdPageContext ctx) { return rgb_list(ctx, DD_GRAPH); }

BOOL FormatColorProfileItem(const ProfileEntry* pProfile, WCHAR (&szText)[COLOR_ITEM_TEXT_CCH])
{
    if (!pProfile) return FALSE;
    auto* scratch = static_cast<WCHAR*>(LocalAlloc(LPTR, COLOR_ITEM_TEXT_CCH * sizeof(WCHAR)));
    if (!scratch) return FALSE;
    WCHAR download[42], name[42], where[49];
    copy_name(download, pProfile->szDownloadName, 41);
    copy_name(name, pProfile->szProfileName, 41);
    LONG code;
    std::memcpy(&code, &pProfile->dwSrcType, sizeof code);
    location_text(code, where);
    // The longest result is 41 + 2 + 41 + 2 + 48 = 134 characters and a zero, well within
    // COLOR_ITEM_TEXT_CCH.
    if (name[0])
        StringCchPrintfW(scratch, COLOR_ITEM_TEXT_CCH, u"%s (%s) %s", download, name, where);
    else
        StringCchPrintfW(scratch, COLOR_ITEM_TEXT_CCH, u"%s %s", download, where);
    // The whole array is copied, not just the string; LPTR zeroed the scratch buffer, so the rest
    // holds no stray data.
    std::memcpy(szText, scratch, sizeof szText);
    LocalFree(scratch);
    return TRUE;
}

void AppendRgbSourceProfileItems(HWND hDlg, int nComboId)
{
    // A sheet's dialogs offer the model's sources alone; only a host's dialog lists the profiles.
    const DdPageContext ctx = context_of(hDlg);
    if (sheet_of(ctx)) return;
    DWORD n = 0;
    const ProfileEntry* p = GetSheetProfiles(ctx, CPL_RGB_SOURCE, &n);
    const LRESULT first = SendDlgItemMessageW(hDlg, nComboId, CB_GETCOUNT, 0, 0);
    if (!p || first < 0) return;
    for (DWORD i = 0; i < n; ++i) {
        WCHAR text[COLOR_ITEM_TEXT_CCH];
        if (!FormatColorProfileItem(p + i, text)) continue;
        const LRESULT at =
            SendDlgItemMessageW(hDlg, nComboId, CB_INSERTSTRING, WPARAM(first + LRESULT(i)), reinterpret_cast<LPARAM>(text));
        if (at >= 0) SendDlgItemMessageW(hDlg, nComboId, CB_SETITEMDATA, WPARAM(at), COLOR_PROFILE_ITEM_RGB + LPARAM(i));
    }
}

const DdOptionRow* FindColorOption(const DdOptionRow* pList, LONG v)
{
    for (const DdOptionRow* r = pList; r && r->key[0]; ++r)
        if (r->value == v) return r;
    return nullptr;
}

void DrawRgbSourceItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, const DdOptionRow* pList)
{
    draw_item(hDlg, pItem, pList, CPL_RGB_SOURCE, COLOR_PROFILE_ITEM_RGB, true);
}

void DrawColorOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, const DdOptionRow* pList)
{
    // With profiles off, the list and base arguments are not used, and a value without a row gets
    // its background but no text.
    draw_item(hDlg, pItem, pList, CPL_RGB_SOURCE, 0, false);
}

void DrawSimulationItem(HWND hDlg, const DRAWITEMSTRUCT* pItem)
{
    draw_item(hDlg, pItem, GetDDProcTables().simulation, CPL_SIMULATION, COLOR_PROFILE_ITEM, true);
}

void DrawDestinationItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, const DdOptionRow* pList)
{
    draw_item(hDlg, pItem, pList, CPL_DESTINATION, COLOR_PROFILE_ITEM, true);
}

// Writes the mode and the record together so that they describe the same choice. Item data 130
// stores mode 130 and a copy of profile 2; a value below 128 stores that value and a record
// holding only the row's text as its name.
void ReadSimulationProfile(HWND hDlg)
{
    const DdPageContext ctx = context_of(hDlg);
    OEMDEV* pDoc = DdGetDocDMode(ctx);
    HWND combo = GetDlgItem(hDlg, COLOR_SIMULATION_COMBO);
    LRESULT k = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (!pDoc || k == CB_ERR) return;   // nothing chosen: the field keeps its value
    LONG v = LONG(SendMessageW(combo, CB_GETITEMDATA, WPARAM(k), 0));
    const ProfileEntry* e = v >= COLOR_PROFILE_ITEM ? GetSheetProfile(ctx, CPL_SIMULATION, v - COLOR_PROFILE_ITEM) : nullptr;
    // When the first item is already the chosen one, selecting it again would give the same
    // answer, so it is left out.
    if (v >= COLOR_PROFILE_ITEM && !e && k != 0) {
        // A profile the sheet no longer holds: the first choice is taken, as for a missing profile.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        v = LONG(SendMessageW(combo, CB_GETITEMDATA, 0, 0));
        e = v >= COLOR_PROFILE_ITEM ? GetSheetProfile(ctx, CPL_SIMULATION, v - COLOR_PROFILE_ITEM) : nullptr;
    }
    pDoc->nSimProfileMode = SHORT(v);
    if (e) {
        std::memcpy(&pDoc->SimProfile, e, sizeof(ProfileEntry));
        return;
    }
    // Cleared as a whole, so nothing of a previously chosen profile remains beside the new mode.
    std::memset(&pDoc->SimProfile, 0, sizeof(ProfileEntry));
    if (v < COLOR_PROFILE_ITEM)
        if (const DdOptionRow* r = FindColorOption(GetDDProcTables().simulation, v)) {
            // Row texts of up to 48 characters are cut to 40 here. The array starts zeroed because
            // all 41 characters are copied into the record.
            WCHAR name[41] = {};
            copy_name(name, r->text, 48);
            std::memcpy(pDoc->SimProfile.szProfileName, name, sizeof name);
        }
}
