// The Overlay page's lists: watermarks in the user's order, overlay forms (own and shared host forms,
// or the printer's registered overlays), the first/other-pages form, and the information box.
#include "dproc/pages/overlay/overlay_lists.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "common/sheet_state.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/check_hooks.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/dialogs/overlay/overlay_convert.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/wm_order.h"
#include "dproc/pages/overlay/overlay_states.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/frame/presets/preset_icons.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/gdi_draw.h"

namespace {

constexpr LONG kPageId = 104;
constexpr int kOverlayInfoDev = 195, kOverlayInfoHost = 119, kOverlayInfoHost2 = 212, kDevOverlayDlg = 3108;

HWND item(HWND h, int id) { return GetDlgItem(h, id); }
// Length of a fixed-size text field, which may be filled to its end without a terminator; n bounds
// the read.
size_t strnlen16(const WCHAR* p, size_t n)
{
    size_t i = 0;
    while (i < n && p[i]) ++i;
    return i;
}
const UiDeviceModel* model() { return pUiDeviceModel; }

void changed(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

// A warning counts as a refusal too, so the list handlers put the earlier choice back in both
// cases.
bool refused(LONG r) { return r == CHECK_REFUSED_NO || r == CHECK_WARNED; }

// The work area keeps one form list pointer for two different structures. The dialog type tells
// which one it is, so this and device_forms return null for the other kind rather than a wrongly
// typed list.
FormList* host_forms(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w && OverlayDlgType() != 0 ? static_cast<FormList*>(w->pFormList) : nullptr;
}

DevFormList* device_forms(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w && OverlayDlgType() == 0 ? static_cast<DevFormList*>(w->pFormList) : nullptr;
}

// The list shows a first-pages and an other-pages form rather than a choice.
bool two_page_form(const OEMDEV& d)
{
    const LONG t = OverlayDlgType();
    return d.bEnable2p && ((t == 1 && d.bOverlay) || (t == 2 && d.nOverlay_Switch_op == 2));
}

// The item data ties a row to its record, since row numbers and record order can differ. Heading
// rows pass null. A failed add returns a negative index and gets no data.
LRESULT add_line(HWND hList, const std::u16string& text, const void* data)
{
    const LRESULT i = SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (i >= 0) SendMessageW(hList, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(data));
    return i;
}

// Null stands for a missing list, a negative index such as "no selection", a row that does not
// exist, and a heading row, so callers need a single test.
const void* line_data(HWND hList, LRESULT i)
{
    if (!hList || i < 0) return nullptr;
    const LRESULT d = SendMessageW(hList, LB_GETITEMDATA, WPARAM(i), 0);
    return d == LB_ERR ? nullptr : reinterpret_cast<const void*>(d);
}

// A form file C:\forms\a.dat with the display name Letter gives "a.dat (Letter)" after the lead;
// without a display name the brackets are left out.
std::u16string form_line(const FormListEntry* e, const char16_t* lead)
{
    WCHAR name[65] = {};
    GetFormDisplayName(e, name, 65);
    std::u16string s = lead;
    s += GetFormFileName(e);
    if (name[0]) s += std::u16string(u" (") + name + u")";
    return s;
}

// cbMax bounds the read of a field that may lack a terminator, and cchMax bounds the result. Text
// that needs more than cchMax characters comes back empty, not shortened, because the conversion
// then fails and returns 0.
std::u16string ansi(const char* p, size_t cbMax, int cchMax)
{
    const size_t n = strnlen(p, cbMax);
    std::u16string w(size_t(cchMax) + 1, u'\0');
    const int cch = n ? MultiByteToWideChar(CP_ACP, 0, p, int(n), w.data(), cchMax) : 0;
    w.resize(cch > 0 ? size_t(cch) : 0);
    return w;
}

std::u16string location_text(LONG number)
{
    const UiDeviceModel* m = model();
    // The location list's rows are 272 bytes each; its display name is the row's own.
    for (const OptionItem* r = m ? m->pOvlForm_Location : nullptr; r && r->key[0] && r->cb;
         r = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(r) + r->cb))
        if (r->value == number) return std::u16string(r->name, strnlen16(r->name, 48));
    return u"";
}

}  // namespace

// Type 0 lists the printer's registered overlays; the other types list host forms. Type 1 goes by
// the overlay check box and type 2 by the switch combo. Without a device model the page behaves as
// type 1.
LONG OverlayDlgType() { return model() ? model()->nOverlay_DlgType : 1; }
bool IsOverlaySharedModel() { return model() && model()->bOverlay_Shared == 1; }

// Positions count the shared forms first and the own forms after them, the order in which the list
// is filled. With two shared and three own forms, position 3 is the second own form.
FormListEntry* FormAtPosition(const FormList* pList, LONG nPos)
{
    if (!pList || nPos < 0) return nullptr;
    LONG k = 0;
    if (IsOverlaySharedModel()) {
        for (FormListEntry* e = pList->pSharedHead; e; e = e->pNext, ++k)
            if (k == nPos) return e;
        for (FormListEntry* e = pList->pOwnHead; e; e = e->pNext, ++k)
            if (k == nPos) return e;
        // A position past the end falls back to the first shared form here, but to the last own
        // form on a model without sharing. Either can be null when that chain is empty.
        return pList->pSharedHead;
    }
    FormListEntry* last = nullptr;
    for (FormListEntry* e = pList->pOwnHead; e; e = e->pNext, ++k) {
        if (k == nPos) return e;
        last = e;
    }
    return last;
}

// The buffer is zeroed first, so the result is terminated and empty when there is no form. The
// wide name is used just for header version 2 and when the ANSI name gives nothing; a name too
// long for the buffer is cut.
void GetFormDisplayName(const FormListEntry* e, LPWSTR pszOut, size_t cch)
{
    if (!pszOut || !cch) return;
    std::memset(pszOut, 0, cch * sizeof(WCHAR));
    if (!e) return;
    std::u16string s = ansi(e->header.szFormName, sizeof e->header.szFormName, 64);
    if (s.empty() && e->header.wVersion == 2)
        s.assign(e->header.szWideFormName, strnlen16(e->header.szWideFormName, 64));
    for (size_t i = 0; i < s.size() && i + 1 < cch; ++i) pszOut[i] = s[i];
}

LPCWSTR GetFormFileName(const FormListEntry* e)
{
    if (!e || !e->pszPath) return u"";
    LPCWSTR name = e->pszPath;
    // The name restarts after each separator of either kind, so the last one wins; a path that
    // ends in a separator gives an empty name.
    for (LPCWSTR p = e->pszPath; *p; ++p)
        if (*p == u'\\' || *p == u'/') name = p + 1;
    return name;
}

// ---- watermarks ----------------------------------------------------------------------------

namespace {

// A text field of a watermark record says the same as that of the chosen watermark: compared up to
// its end, so whatever an earlier, longer text left behind it does not count. Both records are
// packed and are read by offset.
bool same_wmk_text(const WMInfo& wm, const OEMDEV& d, size_t offset, size_t cb)
{
    const BYTE* a = reinterpret_cast<const BYTE*>(&wm) + offset;
    const BYTE* b = reinterpret_cast<const BYTE*>(&d) + offsetof(OEMDEV, WmkInfo) + offset;
    // Stops at the first difference or at a shared terminator. Two fields filled to the end
    // without a terminator count as equal.
    for (size_t i = 0; i + 1 < cb; i += sizeof(WCHAR)) {
        WCHAR x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y) return false;
        if (!x) return true;
    }
    return true;
}

}  // namespace

// Rows hold pointers into the sheet's order array, not copies. Whoever replaces or reorders that
// array has to fill the list again before the rows are read.
void FillWatermarkList(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_WMK_LIST);
    if (!h) return;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    SendMessageW(h, LB_RESETCONTENT, 0, 0);
    const auto* order = w ? static_cast<const WMOrder*>(w->pWMOrder) : nullptr;
    const DWORD n = order ? w->nWMOrder : 0;
    for (DWORD i = 0; i < n && i < kMaxWatermarkOrder; ++i) {
        WCHAR name[33] = {};
        std::memcpy(name, order[i].szName, sizeof order[i].szName);
        add_line(h, name, &order[i]);
    }
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

// Goes from the row to its order entry, then to the public or private array the entry names, and
// searches there for the matching record. On FALSE the output is left untouched, so the caller
// must not read it.
BOOL GetWatermarkOfItem(HWND hPage, PageContext ctx, LONG nItem, WMInfo* pOut)
{
    HWND h = item(hPage, IDC_OVL_WMK_LIST);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!pOut || !h || !w || nItem < 0 || nItem >= SendMessageW(h, LB_GETCOUNT, 0, 0)) return FALSE;
    const auto* row = static_cast<const WMOrder*>(line_data(h, nItem));
    if (!row) return FALSE;
    const auto* arr = static_cast<const WMInfo*>(row->bPublic ? w->pPublicWM : w->pPrivateWM);
    const DWORD n = arr ? (row->bPublic ? w->nPublicWM : w->nPrivateWM) : 0;
    for (DWORD i = 0; i < n; ++i)
        if (IsSameWMarkEntry(row, &arr[i])) {
            std::memcpy(pOut, &arr[i], sizeof(WMInfo));
            return TRUE;
        }
    return FALSE;
}

// TRUE without a list, as there is nothing to read. FALSE means no selection or no record behind
// it, and then the device block is unchanged; position and record are written together.
BOOL ReadWatermarkSelection(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_WMK_LIST);
    if (!h) return TRUE;
    OEMDEV* d = GetSheetDocDMode(ctx);
    const LRESULT sel = SendMessageW(h, LB_GETCURSEL, 0, 0);
    WMInfo wm;
    if (!d || sel < 0 || !GetWatermarkOfItem(hPage, ctx, LONG(sel), &wm)) return FALSE;
    std::memcpy(&d->WmkInfo, &wm, sizeof wm);
    d->wWmkListPos = WORD(sel);
    return TRUE;
}

void SelectWatermarkItem(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_WMK_LIST);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!h || !d) return;
    const LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
    // A stored position can outlive its row: 5 with three rows becomes 0 and is reported as a
    // change. Position 0 in an empty list is left alone, so an empty list does not report a change
    // each time.
    if (d->wWmkListPos >= n && d->wWmkListPos != 0) {
        d->wWmkListPos = 0;
        changed(hPage, ctx);
    }
    WMInfo wm;
    // The position may still be valid while another watermark now stands there. Title and text are
    // the test for that; if either differs, the whole record is copied into the block.
    if (GetWatermarkOfItem(hPage, ctx, d->wWmkListPos, &wm) &&
        (!same_wmk_text(wm, *d, offsetof(WMInfo, szWmkTitle), sizeof wm.szWmkTitle) ||
         !same_wmk_text(wm, *d, offsetof(WMInfo, szWmkStr), sizeof wm.szWmkStr))) {
        std::memcpy(&d->WmkInfo, &wm, sizeof wm);
        changed(hPage, ctx);
    }
    UpdateOverlayControls(hPage, ctx);
    SendMessageW(h, LB_SETCURSEL, d->wWmkListPos, 0);
}

void OnWatermarkListChange(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const WORD kept = d->wWmkListPos;
    // When the row has no readable record, the list is rebuilt from the work area and the first
    // watermark is taken instead.
    if (!ReadWatermarkSelection(hPage, ctx)) {
        FillWatermarkList(hPage, ctx);
        d->wWmkListPos = 0;
        SelectWatermarkItem(hPage, ctx);
        ReadWatermarkSelection(hPage, ctx);
    }
    // Constraints judge the block, so the new choice has to be stored before the check and the old
    // position put back after a refusal.
    if (refused(DoConstraintsEx(FALSE, hPage, nullptr, IDC_OVL_WMK_LIST, -1, nullptr, 0))) {
        d->wWmkListPos = kept;
        SelectWatermarkItem(hPage, ctx);
    }
    UpdateHintArea(hPage, ctx, kPageId, 1);
    // Compared after a possible step back, so a refused choice is not reported as a change here.
    if (d->wWmkListPos != kept) changed(hPage, ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w && w->pWmkDrawInfo) MakeWatermarkDrawInfo(static_cast<WatermarkDrawInfo*>(w->pWmkDrawInfo), &d->WmkInfo);
    if (d->bWmk) InvalidatePreview(hPage);
    UpdateOverlayControls(hPage, ctx);
}

namespace {

// The frame both lists draw their items in: the background and the text colour for the item's state
// on a transparent background, draw(h) with h half the horizontal dialog base unit, then the colour
// and mode put back; the focus rectangle on a focus change.
template <typename Draw>
void draw_list_item(const DRAWITEMSTRUCT* p, Draw draw)
{
    if (!p) return;
    // An empty list box sends item -1 just to show the focus, hence the signed test. A pure focus
    // change also skips this part and leaves background and text as they are.
    if (LONG(p->itemID) >= 0 && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(p);
        const int sys = (p->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                      : (p->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        const COLORREF oldColor = SetTextColor(p->hDC, GetSysColor(sys));
        const int oldMode = SetBkMode(p->hDC, TRANSPARENT);
        draw(LOWORD(GetDialogBaseUnits()) / 2);
        SetBkMode(p->hDC, oldMode);
        SetTextColor(p->hDC, oldColor);
    }
    if (p->itemAction & ODA_FOCUS) DrawOwnerItemFocus(p);
}

// The item's icon cell (0 upper, 1 lower) at x, centred vertically.
void draw_kind_icon(const DRAWITEMSTRUCT* p, int x, LONG cell)
{
    // Centres the 16 pixel icon: in a row 20 pixels high it starts 2 pixels below the top.
    const int y = p->rcItem.top + (p->rcItem.bottom - p->rcItem.top - 16) / 2;
    DrawPresetIconCell(p->hDC, x, y, PRESET_KIND_IMAGE, PRESET_KIND_MASK, cell);
}

void draw_item_text(const DRAWITEMSTRUCT* p, RECT rc)
{
    std::u16string text;
    const LRESULT len = SendMessageW(p->hwndItem, LB_GETTEXTLEN, p->itemID, 0);
    if (len > 0) {
        // The length reported by the list leaves out the terminator, so one character is added for
        // it. An empty row or a failed query draws empty text.
        text.assign(size_t(len) + 1, u'\0');
        SendMessageW(p->hwndItem, LB_GETTEXT, p->itemID, reinterpret_cast<LPARAM>(text.data()));
    }
    // No prefix handling, so an ampersand in a name is drawn as itself.
    DrawTextW(p->hDC, text.c_str(), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

void DrawWatermarkListItem(HWND, const DRAWITEMSTRUCT* p)
{
    draw_list_item(p, [&](int h) {
        const auto* row = reinterpret_cast<const WMOrder*>(p->itemData);
        draw_kind_icon(p, p->rcItem.left + h, row && row->bPublic == 1 ? 0 : 1);
        RECT rc = p->rcItem;
        // One gap before the icon and one after it: with h = 4 the text starts 4 + 16 + 4 = 24
        // pixels from the left edge.
        rc.left += 2 * h + 16;
        draw_item_text(p, rc);
    });
}

// ---- overlay forms -------------------------------------------------------------------------

void FillOverlayList(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_FORM_LIST);
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!h || !d) return;
    const LONG type = OverlayDlgType();
    const bool shared = IsOverlaySharedModel();
    const DevOption* dev = GetSheetDevOption(ctx);
    std::u16string firstPath, otherPath;
    bool rebuild = true;
    // Runs a second time at most: another pass is asked for when the two-form view lacks a form,
    // and that also clears bEnable2p, so the next pass takes the ordinary branch.
    while (rebuild) {
        rebuild = false;
        // The chosen forms are found again by path after the list is rebuilt.
        if (shared && w) {
            // Must be read before the list is emptied, because the fallback goes through the old
            // rows. The form last handed to the information dialog goes before the row at the
            // stored position.
            const auto* first = static_cast<const FormListEntry*>(w->OvlCurrentForm);
            if (!first) first = static_cast<const FormListEntry*>(line_data(h, d->nFormListPos));
            firstPath = first && first->pszPath ? first->pszPath : u"";
            if (d->bEnable2p) {
                const auto* other = static_cast<const FormListEntry*>(w->OvlSecondForm);
                if (!other) other = static_cast<const FormListEntry*>(line_data(h, d->nFormListPos2p));
                otherPath = other && other->pszPath ? other->pszPath : u"";
            }
        }
        SendMessageW(h, WM_SETREDRAW, FALSE, 0);
        SendMessageW(h, LB_RESETCONTENT, 0, 0);
        if (type != 0) {
            FormList* list = host_forms(ctx);
            if (two_page_form(*d)) {
                for (int side = 0; side < 2 && !rebuild; ++side) {
                    // Each heading is followed by its form, so with both forms present the rows
                    // are heading, form, heading, form. OnOverlayInfoButton relies on this when it
                    // reads rows 1 and 3.
                    add_line(h, g_HandOn.aszOvlInfoLabel[7 + side], nullptr);
                    const SHORT pos = side ? d->nFormListPos2p : d->nFormListPos;
                    // Position -1 means no form was chosen for this side. The two-form setting is
                    // dropped and the list starts again as a plain choice.
                    if (pos == -1) {
                        d->bEnable2p = 0;
                        rebuild = true;
                        break;
                    }
                    if (FormListEntry* e = FormAtPosition(list, pos)) add_line(h, form_line(e, u" "), e);
                }
                if (rebuild) continue;
            } else if (list) {
                if (shared && dev && dev->nOverlayShared == 1) {
                    // The folder check comes before the state is tested, so the decision to list
                    // shared forms rests on the state after the check.
                    CheckOverlaySharedFolder(GetSheetDevOption(ctx));
                    if (dev->dwSharedOverlayState & 1) {
                        for (FormListEntry* e = list->pSharedHead; e; e = e->pNext) add_line(h, form_line(e, u""), e);
                        SaveFormList(list);
                    }
                }
                for (FormListEntry* e = list->pOwnHead; e; e = e->pNext) add_line(h, form_line(e, u""), e);
            }
        } else if (DevFormList* list = device_forms(ctx)) {
            for (DevFormEntry* e = list->pHead; e; e = e->pNext) {
                // Unregistered entries get no row, so a row number is not a position in the chain;
                // the entry is reached through the item data.
                if (!e->bRegistered) continue;
                const std::u16string name = ansi(e->szName, sizeof e->szName, 260);
                const std::u16string form = ansi(e->szFormName, sizeof e->szFormName, 64);
                const std::u16string where = location_text(e->nNumber);
                add_line(h, form.empty() ? name + u" " + where : name + u" (" + form + u") " + where, e);
            }
        }
    }
    // The state has to be exactly 17, that is bits 0 and 4 and no other. A state of 1 is enough to
    // list the shared forms above, but not for this.
    const bool usable = dev && dev->nOverlayShared != 0 && dev->dwSharedOverlayState == 17;
    MarkFeatureOption("Overlay_Switch", "Ovl_Host_CreateShare", usable ? FALSE : TRUE);
    // Shared forms coming or going shift the rows, so the stored positions are found again by
    // path. If a new shared form is put ahead of the chosen one at row 2, the position becomes 3.
    // The two-form view is left out, as its rows are not positions.
    if (shared && type != 0 && !two_page_form(*d)) {
        const LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
        bool firstFound = false, otherFound = false;
        for (LRESULT i = 0; i < n; ++i) {
            const auto* e = static_cast<const FormListEntry*>(line_data(h, i));
            if (!e || !e->pszPath) continue;
            if (!firstFound && !firstPath.empty() && firstPath == e->pszPath) {
                firstFound = true;
                d->nFormListPos = SHORT(i);
                SendMessageW(h, LB_SETCURSEL, WPARAM(i), 0);
            }
            if (!otherFound && !otherPath.empty() && otherPath == e->pszPath) {
                otherFound = true;
                d->nFormListPos2p = SHORT(i);
            }
        }
    }
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

void SelectOverlayListItem(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_FORM_LIST);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!h || !d) return;
    // The two-form view is for display, so no row is marked and the stored positions stay as they
    // are.
    if (d->bEnable2p && d->nOverlay_Switch_op == 2) {
        SendMessageW(h, LB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    const LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
    // A position past the end goes to the first row, or to -1 in an empty list. As -1 is below any
    // row count, the next call finds nothing to correct, and setting -1 clears the selection.
    if (d->nFormListPos >= n) {
        d->nFormListPos = n > 0 ? 0 : -1;
        changed(hPage, ctx);
        UpdateOverlayControls(hPage, ctx);
        InvalidatePreview(hPage);
    }
    SendMessageW(h, LB_SETCURSEL, WPARAM(d->nFormListPos), 0);
}

// For the printer's overlays the position alone does not identify the form, so the name and the
// source number are stored as well. FALSE means no row is selected and the block is unchanged.
BOOL ReadOverlaySelection(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_FORM_LIST);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!h || !d) return TRUE;
    const LRESULT sel = SendMessageW(h, LB_GETCURSEL, 0, 0);
    if (sel < 0) return FALSE;
    d->nFormListPos = SHORT(sel);
    if (OverlayDlgType() == 0) {
        // Cleared first, so that a shorter name leaves no tail of the previous one.
        std::memset(d->szOvlFname_PS, 0, sizeof d->szOvlFname_PS);
        if (const auto* e = static_cast<const DevFormEntry*>(line_data(h, sel))) {
            const std::u16string name = ansi(e->szName, sizeof e->szName, 40);
            std::memcpy(d->szOvlFname_PS, name.data(), std::min<size_t>(name.size(), 40) * sizeof(WCHAR));
            d->dwOvlSrcType = e->nNumber;
        } else if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) {
            d->dwOvlSrcType = def->dwOvlSrcType;
        }
    }
    return TRUE;
}

void OnOverlayListChange(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // Everything ReadOverlaySelection may overwrite is kept, so that a refusal can put back
    // position, source and name together.
    const SHORT keptPos = d->nFormListPos;
    const LONG keptSrc = d->dwOvlSrcType;
    WCHAR keptName[41];
    std::memcpy(keptName, d->szOvlFname_PS, sizeof keptName);
    ReadOverlaySelection(hPage, ctx);
    if (refused(DoConstraintsEx(FALSE, hPage, GetDocPageTipWnd(kPageId), IDC_OVL_FORM_LIST, -1, nullptr, 0))) {
        d->nFormListPos = keptPos;
        if (OverlayDlgType() == 0) {
            d->dwOvlSrcType = keptSrc;
            std::memcpy(d->szOvlFname_PS, keptName, sizeof keptName);
        }
        SelectOverlayListItem(hPage, ctx);
    }
    UpdateHintArea(hPage, ctx, kPageId, 1);
    // Measured against the final values, after any step back. For the printer's overlays a
    // different name at the same position counts as a change too.
    bool diff = d->nFormListPos != keptPos;
    if (OverlayDlgType() == 0) {
        WCHAR a[41] = {}, b[41] = {};
        std::memcpy(a, keptName, sizeof a - sizeof(WCHAR));
        std::memcpy(b, d->szOvlFname_PS, sizeof b - sizeof(WCHAR));
        diff = diff || lstrcmpiW(a, b) != 0;
    }
    if (diff) changed(hPage, ctx);
    UpdateOverlayControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void DrawOverlayListItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    const OEMDEV* d = GetSheetDocDMode(GetPageContext(hPage));
    draw_list_item(p, [&](int h) {
        // The icon needs a FormListEntry behind the row. Type 0 rows point to a different
        // structure and heading rows to nothing, so both must be ruled out before bShared is read.
        const bool icon = IsOverlaySharedModel() && p->itemData && OverlayDlgType() != 0 &&
                          !(d && d->bEnable2p && d->nOverlay_Switch_op == 2);
        RECT rc = p->rcItem;
        rc.left += h;
        if (icon) {
            const auto* e = reinterpret_cast<const FormListEntry*>(p->itemData);
            draw_kind_icon(p, p->rcItem.left + h, e->bShared == 1 ? 0 : 1);
            rc.left += 16 + h;
        }
        draw_item_text(p, rc);
    });
}

// ---- the switch combo and the information box ----------------------------------------------

void FillOverlaySwitchCombo(HWND hPage)
{
    HWND h = item(hPage, IDC_OVL_SWITCH);
    if (!h || OverlayDlgType() != 2) return;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    // Rows carry their own size in cb and the table ends at an empty key; the test for a zero size
    // keeps the walk from standing still.
    for (const OptionItem* r = FindStaticOptionTable("Overlay_Switch"); r && r->key[0] && r->cb;
         r = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(r) + r->cb))
        AddOptionComboRow(h, r);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

void SelectOverlaySwitch(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_SWITCH);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!h || !d || OverlayDlgType() != 2) return;
    SelectOptionComboValue(hPage, IDC_OVL_SWITCH, d->nOverlay_Switch_op, FALSE);
}

// Gives an empty text unless the switch is at 3 or two forms are in use. With the switch at 3 the
// text describes the device overlays, otherwise both sides with their forms.
void FormatOverlayInfoText(PageContext ctx, LPWSTR pszOut, size_t cch)
{
    if (!pszOut || !cch) return;
    pszOut[0] = 0;
    const OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    const LONG type = OverlayDlgType();
    std::u16string s;
    if (type == 2 && d->nOverlay_Switch_op == 3) {
        WCHAR text[260] = {};
        devovl::FormatDevOverlaySides(*d, w->aDevOverlays, text, 260);
        s = text;
    } else if (d->bEnable2p && (type == 1 || (type == 2 && d->nOverlay_Switch_op == 2))) {
        const FormList* list = host_forms(ctx);
        for (int side = 0; side < 2; ++side) {
            s += g_HandOn.aszOvlInfoLabel[7 + side];
            s += u"\r\n";
            const SHORT pos = side ? d->nFormListPos2p : d->nFormListPos;
            // A side without a form gets a blank line, which keeps the second heading in its
            // place.
            if (pos == -1) {
                s += u"\r\n";
            } else if (const FormListEntry* e = FormAtPosition(list, pos)) {
                s += form_line(e, u"  ");
                s += u"\r\n";
            }
        }
    }
    size_t i = 0;
    // Keeps room for the terminator: a buffer of 4 takes three characters of a longer text.
    for (; i < s.size() && i + 1 < cch; ++i) pszOut[i] = s[i];
    pszOut[i] = 0;
}

void UpdateOverlayInfoText(HWND hPage, PageContext ctx)
{
    HWND h = item(hPage, IDC_OVL_INFO_TEXT);
    if (!h) return;
    WCHAR text[1024] = {};
    FormatOverlayInfoText(ctx, text, 1024);
    SetWindowTextW(h, text);
}

// ---- the Overlay Information buttons ------------------------------------------------------

void OnOverlayInfoButton(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    const LONG type = OverlayDlgType();
    if (type == 2 && d->nOverlay_Switch_op == 3) {
        if (OpenTemplateDialog(hPage, kDevOverlayDlg, reinterpret_cast<LPARAM>(ctx)) == IDOK)
            UpdateOverlayInfoText(hPage, ctx);
        return;
    }
    HWND h = item(hPage, IDC_OVL_FORM_LIST);
    // Cleared first so that no pointer from an earlier opening is taken for the present choice.
    w->OvlCurrentForm = w->OvlSecondForm = nullptr;
    if (d->bEnable2p) {
        w->OvlCurrentForm = const_cast<void*>(line_data(h, 1));
        w->OvlSecondForm = const_cast<void*>(line_data(h, 3));
    } else {
        const LRESULT sel = h ? SendMessageW(h, LB_GETCURSEL, 0, 0) : -1;
        void* first = const_cast<void*>(line_data(h, sel));
        // With nothing selected the dialog starts from the first form of the chain, or from none
        // if the chain is empty.
        if (!first) {
            if (type != 0) {
                if (const FormList* l = host_forms(ctx)) first = l->pOwnHead;
            } else if (const DevFormList* l = device_forms(ctx)) {
                first = l->pHead;
            }
        }
        w->OvlCurrentForm = first;
    }
    // The second form falls back to the first when its position is -1 or its row has no form.
    if (!w->OvlSecondForm) {
        if (d->nFormListPos2p == -1) {
            w->OvlSecondForm = w->OvlCurrentForm;
        } else {
            void* other = const_cast<void*>(line_data(h, d->nFormListPos2p));
            w->OvlSecondForm = other ? other : w->OvlCurrentForm;
        }
    }
    const int tmpl = type == 0 ? kOverlayInfoDev
                   : (model() && model()->nSoftOverlay_DlgType == 2) ? kOverlayInfoHost2 : kOverlayInfoHost;
    // The preview stays frozen while the dialog is open and is released before the result is
    // tested, so that Cancel does not leave it frozen.
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, tmpl, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    if (r != IDOK) return;
    FillOverlayList(hPage, ctx);
    // Without a form left there is nothing to overlay, so the box and the setting are both
    // switched off.
    if (h && SendMessageW(h, LB_GETCOUNT, 0, 0) <= 0) {
        if (item(hPage, 1205)) CheckDlgButton(hPage, 1205, BST_UNCHECKED);
        d->bOverlay = 0;
    }
    SelectOverlayListItem(hPage, ctx);
    if (type != 0) {
        UpdateOverlayInfoText(hPage, ctx);
        UpdateOverlayControls(hPage, ctx);
    } else {
        // Reads back the row selected just above, so the stored name and source follow the
        // refilled list; reading before selecting would find no row.
        ReadOverlaySelection(hPage, ctx);
    }
    // Runs after list, position and overlay setting have settled, so the constraints see the final
    // state. The control states come last because a constraint may have altered a setting.
    DoConstraintsEx(FALSE, hPage, GetDocPageTipWnd(kPageId), 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, kPageId, 1);
    changed(hPage, ctx);
    UpdateOverlayControls(hPage, ctx);
}
