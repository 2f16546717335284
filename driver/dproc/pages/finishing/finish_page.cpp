// The Finish page's procedure, its controls and fields, initialisation, activation, enable rules,
// leave check, Default button, owner drawing, item tips and the text-fit diagnostic behind its Help.
#include "dproc/pages/finishing/finish_page.h"

#include <cstring>

#include "dproc/services/windows/clip_test.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/finishing/finish_fields.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/preset_restore.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace finishpage {

namespace {

// Expands to two initialisers, the field's byte offset and its size, so a row follows its field if
// the type in OEMDEV changes. GetField and SetField treat a size other than 1 or 2 as four bytes.
#define AT(f) offsetof(OEMDEV, f), BYTE(sizeof(OEMDEV::f))
// Ties a control id to its OEMDEV field and to the way its value is shown and read. The division
// count has no row: edit 1184 and spin 1185 share nPageLoopNum, which read_division, ShowPageCount
// and the Default button handle by name.
const Ctrl kCtrls[] = {
    {1026, AT(bStaple), Src::Check, true, true},
    {1047, AT(nStapleMode), Src::Staple, true, true},
    {3497, AT(nStapleWidth), Src::StapleWidth, false, false},
    {1780, AT(bCenterStapleFold), Src::Check, true, true},
    {1029, AT(bPunch), Src::Check, true, true},
    {1050, AT(nPunchNum), Src::Punch, true, true},
    {1037, AT(bFolding), Src::Check, true, true},
    {1053, AT(nFoldingMode), Src::Folding, true, true},
    {1781, AT(bCenterErase), Src::Check, false, true},
    {1044, AT(bTrim), Src::Check, false, true},
    {3504, AT(bSlit), Src::Check, false, true},
    {3508, AT(bCrease), Src::Check, false, true},
    {3509, AT(bCreaseSide), Src::CreaseSide, false, false},
    {1182, AT(bPageLoop), Src::Check, false, true},
    {1179, AT(nOutBin), Src::OutputTray, true, true},
    {1144, AT(nOutputMode), Src::OutputOrder, false, true},
    {3731, AT(nExtFNSMode), Src::Check, false, true},
    {2118, AT(bPaperArrangement), Src::PaperArrangement, false, true},
    {3355, AT(nTabPaperEjection), Src::Check, false, true},
    {1183, AT(bPileMode), Src::Check, false, true},
    {1055, AT(bTandem), Src::Check, false, true},
    {3479, AT(bRingBinding), Src::Check, true, true},
    {2304, AT(bPerfectBinding), Src::Check, true, true},
};
#undef AT

}  // namespace

// Linear search in which the first row with the id wins. An id without a row gives null, which
// callers must test.
const Ctrl* FindCtrlIn(const Ctrl* pRows, size_t n, int id)
{
    for (size_t i = 0; i < n; ++i)
        if (pRows[i].id == id) return &pRows[i];
    return nullptr;
}

const Ctrl* FindCtrl(int id) { return FindCtrlIn(kCtrls, sizeof kCtrls / sizeof kCtrls[0], id); }

// Looks at the control's own WS_VISIBLE style, not at IsWindowVisible, so the answer stays right
// while the page around it is still hidden. A control the window lacks counts as not shown.
bool IsCtrlShown(HWND hPage, int id)
{
    HWND c = GetDlgItem(hPage, id);
    return c && (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE);
}

// A missing work area or My Tab context counts as not busy, so an ordinary page takes the full
// path in ActivateFinishPage.
bool IsMyTabBusy(PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const auto* t = w ? static_cast<const MyTabContext*>(w->pMyTabContext) : nullptr;
    return t && (t->dwFlags & MYTAB_FLAG_BUSY);
}

// Disables and never enables, so it must run after the enable rules; they would otherwise undo it.
// The id list ends with 0.
void DisableLockedCtrls(HWND hPage, PageContext ctx, const int* pIds)
{
    if (IsSheetPermitted(ctx)) return;
    for (const int* id = pIds; *id; ++id)
        if (HWND c = GetDlgItem(hPage, *id)) EnableWindow(c, FALSE);
}

// The crease side list comes from a static table and is there without a device model; the other
// lists are null until the model is set. Null is a valid answer for FillCombo, which then leaves
// the combo empty.
const OptionItem* ListOf(Src s)
{
    const UiDeviceModel* m = pUiDeviceModel;
    switch (s) {
    case Src::Staple: return m ? m->pStaple : nullptr;
    case Src::Punch: return m ? m->pHolePunch : nullptr;
    case Src::Folding: return m ? m->pFolding : nullptr;
    case Src::OutputTray: return m ? m->pOutputTray : nullptr;
    case Src::OutputOrder: return m ? m->pOutputOrder : nullptr;
    case Src::PaperArrangement: return m ? m->pPaperArrangement : nullptr;
    case Src::StapleWidth: return m ? m->pStapleWidth : nullptr;
    case Src::CreaseSide: return FindStaticOptionTable("CreaseSide");
    case Src::Check: case Src::Combo: return nullptr;
    }
    return nullptr;
}

// Reads a field by offset and width. One byte reads unsigned and two bytes read signed: 0xFF gives
// 255, while 0xFFFF gives -1. The copies through memcpy ask nothing of the field's alignment.
LONG GetField(const OEMDEV& d, const Ctrl& c)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&d) + c.off;
    if (c.cb == 1) return *p;
    if (c.cb == 2) {
        SHORT s;
        std::memcpy(&s, p, 2);
        return s;
    }
    LONG l;
    std::memcpy(&l, p, 4);
    return l;
}

// The counterpart of GetField; a value wider than the field loses its high bits, so 258 written to
// a one-byte field is stored as 2.
void SetField(OEMDEV* d, const Ctrl& c, LONG v)
{
    BYTE* p = reinterpret_cast<BYTE*>(d) + c.off;
    if (c.cb == 1) {
        *p = BYTE(v);
    } else if (c.cb == 2) {
        const SHORT s = SHORT(v);
        std::memcpy(p, &s, 2);
    } else {
        std::memcpy(p, &v, 4);
    }
}

// Refills a combo from a packed list whose rows state their own length. Each item keeps a pointer
// to its row and not a copy, so the list must outlive the combo's contents.
void FillCombo(HWND hPage, int id, const OptionItem* pList)
{
    HWND c = GetDlgItem(hPage, id);
    if (!c) return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    // The step to the next row is row->cb bytes, not sizeof(OptionItem). A zero length or an empty
    // key ends the list; the zero test also keeps the loop from standing still.
    for (const BYTE* p = reinterpret_cast<const BYTE*>(pList); p;) {
        const auto* row = reinterpret_cast<const OptionItem*>(p);
        if (!row->cb || !row->key[0]) break;
        const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->name));
        // The index that CB_ADDSTRING returned is used instead of a counter, because a sorting
        // combo may insert the text anywhere. A negative result is an error and gets no data.
        if (i >= 0) SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(row));
        p += row->cb;
    }
}

// Compares the option's whole value, unlike ShowCtrl, which compares after cutting to the field's
// width. Without a match the index stays -1 and CB_SETCURSEL clears the selection.
void SelectComboValue(HWND hPage, int id, LONG v)
{
    HWND c = GetDlgItem(hPage, id);
    if (!c) return;
    LRESULT at = -1;
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n && at < 0; ++i) {
        const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
        if (data && data != CB_ERR && reinterpret_cast<const OptionItem*>(data)->value == v) at = i;
    }
    SendMessageW(c, CB_SETCURSEL, WPARAM(at), 0);
}

// Shows a field in its control. A combo must be filled first, since the match runs over the rows
// held as item data; a stored value that matches no row leaves the combo without a selection.
void ShowCtrl(HWND hPage, const OEMDEV& d, const Ctrl& c)
{
    if (!GetDlgItem(hPage, c.id)) return;
    const LONG v = GetField(d, c);
    if (c.src != Src::Check) {
        // The one-byte fields compare with the low bits of the option's value.
        HWND h = GetDlgItem(hPage, c.id);
        LRESULT at = -1;
        const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n && at < 0; ++i) {
            const LRESULT data = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
            if (!data || data == CB_ERR) continue;
            // Passing the option's value through a blank block cuts it exactly as storing it
            // would. An option of 258 for a one-byte field becomes 2 in the probe and so matches a
            // stored 2, where a direct comparison would fail.
            OEMDEV probe{};
            SetField(&probe, c, reinterpret_cast<const OptionItem*>(data)->value);
            if (GetField(probe, c) == v) at = i;
        }
        SendMessageW(h, CB_SETCURSEL, WPARAM(at), 0);
        return;
    }
    // 3731 is ticked for the value 1 alone, so any other stored mode shows as unticked; the
    // remaining boxes are ticked for every nonzero value.
    const bool on = c.id == 3731 ? v == 1 : v != 0;
    CheckDlgButton(hPage, c.id, on ? BST_CHECKED : BST_UNCHECKED);
}

// Writes a control's state into its field. A control the window lacks reports TRUE and leaves the
// field as it was; FALSE means a combo with no chosen row, and then nothing is written.
BOOL ReadCtrl(HWND hPage, OEMDEV* d, const Ctrl& c)
{
    if (!GetDlgItem(hPage, c.id)) return TRUE;
    if (c.src == Src::Check) {
        SetField(d, c, IsDlgButtonChecked(hPage, c.id) == BST_CHECKED ? 1 : 0);
        return TRUE;
    }
    const auto* o = static_cast<const OptionItem*>(GetChosenItemData(hPage, c.id));
    if (!o) return FALSE;
    SetField(d, c, o->value);
    return TRUE;
}

// Records a value for the preview in the work area and leaves the document block alone. Ids
// outside both switches are ignored.
void SetPreviewOverride(PageContext ctx, int id, BOOL bOn, LONG nValue)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    // The paper view holds the staple and punch fields in its own slots (bStaple 9 .. nPunchNum 12).
    int slot = -1;
    switch (id) {
    case 1026: slot = 9; break;
    case 1047: slot = 10; break;
    case 1029: slot = 11; break;
    case 1050: slot = 12; break;
    default: break;
    }
    if (slot >= 0) {
        // The value bytes are cleared first because only the lowest one is written; bytes of an
        // earlier, wider value would otherwise remain.
        PaperViewPendingSlot& s = w->paperPending.aSlots[slot];
        s.bSet = bOn ? 1 : 0;
        std::memset(s.abValue, 0, sizeof s.abValue);
        s.abValue[0] = BYTE(nValue);
        return;
    }
    PendingSlot* p = nullptr;
    switch (id) {
    case 1780: p = &w->previewPending.centerStapleFold; break;
    case 1037: p = &w->previewPending.folding; break;
    case 1053: p = &w->previewPending.foldingMode; break;
    case 1179: p = &w->previewPending.outBin; break;
    case 3479: p = &w->previewPending.ringBinding; break;
    case 2304: p = &w->previewPending.perfectBinding; break;
    default: return;
    }
    *p = {bOn ? 1 : 0, bOn ? nValue : 0};
}

// Without a limit entry both bounds are 0, so callers always get defined numbers.
void GetDivideRange(LONG* pMin, LONG* pMax)
{
    const RangeLimit* r = FindRangeLimit("DivideFinish");
    *pMin = r ? r->nMin : 0;
    *pMax = r ? r->nMax : 0;
}

HWND TipWnd() { return g_hFinishTipWnd; }

void Changed(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

// Switching on goes through EnableWndIfVisible, so a control hidden for this model is not enabled;
// switching off applies to hidden controls too.
void EnableCtrl(HWND hPage, int id, bool on)
{
    if (HWND c = GetDlgItem(hPage, id)) {
        if (on)
            EnableWndIfVisible(c, TRUE);
        else
            EnableWindow(c, FALSE);
    }
}

// The control is shown again even when the field already held the default, as its display may
// differ from the block. The result tells whether the field itself moved, which is what the caller
// counts as a change.
bool TakeDefaultField(HWND hPage, OEMDEV* w, const OEMDEV& D, const Ctrl& c)
{
    const LONG v = GetField(D, c);
    const bool moved = GetField(*w, c) != v;
    if (moved) SetField(w, c, v);
    ShowCtrl(hPage, *w, c);
    return moved;
}

// Fetches both blocks and gives false if either is missing, before anything is touched.
bool BeginDefaultReset(HWND hPage, PageContext ctx, OEMDEV** ppDoc, const OEMDEV** ppDefault)
{
    *ppDoc = GetSheetDocDMode(ctx);
    *ppDefault = GetSheetDefaultDMode(ctx);
    if (!*ppDoc || !*ppDefault) return false;
    // Focus goes to the Default button before the fields change, so it does not rest on a control
    // that the enable rules then switch off.
    if (HWND b = GetDlgItem(hPage, 1032)) SetFocus(b);
    return true;
}

void EndDefaultChange(HWND hPage, PageContext ctx)
{
    Changed(hPage, ctx);
    // My Tab's clones are built again from the block at its next activation.
    if (MyTabContext* t = GetMyTabContext(hPage, ctx)) t->dwFlags |= MYTAB_FLAG_REBUILD;
}

// Prepares an owner-drawn option and returns whether its content must be painted. A pure focus
// change returns false, so the item is not repainted for it.
bool StartOptionItem(const DRAWITEMSTRUCT* p, const OptionItem** ppRow)
{
    // Windows sends item id -1 for an empty combo; as a signed number it is negative, and there is
    // no row to read.
    const bool field = LONG(p->itemID) < 0;
    *ppRow = p->itemData && !field ? reinterpret_cast<const OptionItem*>(p->itemData) : nullptr;
    if (field || !(p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return false;
    FillOwnerItemBack(p);
    return true;
}

// Finishes what StartOptionItem began. The focus mark is drawn for an empty combo, for a focus
// change, and after a repaint when the item has the focus state and the combo itself holds the
// keyboard focus.
void EndOptionItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (LONG(p->itemID) < 0 || (p->itemAction & ODA_FOCUS) ||
        ((p->itemState & ODS_FOCUS) && GetFocus() == GetDlgItem(hPage, int(p->CtlID))))
        DrawOwnerItemFocus(p);
}

}  // namespace finishpage

using namespace finishpage;

// ---- count edits shared with the Cover page -------------------------------------------------------

void SetupPageCountEdit(HWND hPage, int nEditId, int nSpinId, LONG nMin, LONG nMax)
{
    // The limit is the digit count of the longer bound: a range of 1 to 100 lets three characters
    // in. The edit can therefore still hold 999, which is why leaving the page checks the range.
    if (HWND e = GetDlgItem(hPage, nEditId))
        SendMessageW(e, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(nMin, nMax)), 0);
    HWND s = GetDlgItem(hPage, nSpinId);
    if (!s) return;
    SendMessageW(s, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hPage, nEditId)), 0);
    if (SendMessageW(s, UDM_GETBASE, 0, 0) != 10) SendMessageW(s, UDM_SETBASE, 10, 0);
    SendMessageW(s, UDM_SETRANGE32, WPARAM(nMin), LPARAM(nMax));
}

// Applies one step by hand. With a range of 1 to 99, a position of 98 and a delta of 5, the sum
// 103 is held to 99 and written to the edit.
void StepPageSpin(HWND hPage, PageContext ctx, const NMUPDOWN* pStep, int nEditId)
{
    if (!pStep) return;
    HWND s = GetDlgItem(hPage, int(pStep->hdr.idFrom));
    if (!s) return;
    int lo = 0, hi = 0;
    SendMessageW(s, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    const LONG pos = LONG(SendMessageW(s, UDM_GETPOS32, 0, 0));
    LONG v = pos + pStep->iDelta;
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    // The flag must be up before the text is written, because the edit sends its change
    // notification from inside SetDlgItemInt. Set afterwards, it would stay up and swallow the
    // next number the user types.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->dwStateFlags |= PAGE_SPIN_WROTE_EDIT;
    SetDlgItemInt(hPage, nEditId, UINT(v), TRUE);
}

void FollowPageCountEdit(HWND hPage, PageContext ctx, int nEditId, int nSpinId)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // The flag serves for one notification: it is cleared here, so the next typed change is
    // followed again.
    if (w && (w->dwStateFlags & PAGE_SPIN_WROTE_EDIT)) {
        w->dwStateFlags &= ~DWORD(PAGE_SPIN_WROTE_EDIT);
        return;
    }
    // A spin that owns its buddy's number reads the text itself; setting its position would write
    // the text back (held to the range) and raise this notification again.
    HWND s = GetDlgItem(hPage, nSpinId);
    if (!s || (GetWindowLongPtrW(s, GWL_STYLE) & UDS_SETBUDDYINT)) return;
    BOOL ok = FALSE;
    // An empty or unreadable edit gives 0, and UDM_SETPOS32 then moves the spin to the nearest end
    // of its range.
    const UINT v = GetDlgItemInt(hPage, nEditId, &ok, FALSE);
    SendMessageW(s, UDM_SETPOS32, 0, LPARAM(WORD(v)));
}

void ShowPageCount(HWND hPage, int nEditId, int nSpinId, LONG nValue)
{
    if (GetDlgItem(hPage, nEditId)) SetDlgItemInt(hPage, nEditId, UINT(nValue), TRUE);
    // The stored number is shown as it is, even outside the range the spin would hold it to.
    HWND s = GetDlgItem(hPage, nSpinId);
    if (s && !(GetWindowLongPtrW(s, GWL_STYLE) & UDS_SETBUDDYINT)) SendMessageW(s, UDM_SETPOS32, 0, LPARAM(nValue));
}

// Recognises a spin's step and refuses it on the spin's behalf, leaving the caller to apply it
// through StepPageSpin.
const NMUPDOWN* TakePageSpinStep(HWND hPage, UINT uMsg, LPARAM lParam)
{
    if (uMsg != WM_NOTIFY || !lParam) return nullptr;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->code != UINT(UDN_DELTAPOS)) return nullptr;
    // A dialog procedure answers a notification through DWLP_MSGRESULT, and the value counts only
    // if the procedure itself returns nonzero, as Prc_DocFinishingProc_T2 does. Without the 1 the
    // spin would move a second time.
    SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 1);
    return reinterpret_cast<const NMUPDOWN*>(lParam);
}

// ---- the page --------------------------------------------------------------------------------------

namespace {

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }

// Set only while the page is being left: the division count is range-checked then alone.
bool g_bValidating = false;

// Pairs of control id and item height, ended by a zero pair. The folding combo is twice as high as
// the others because its rows carry 32-pixel pictures.
const DocPageItemHeight kItemHeights[] = {{1047, 16}, {1050, 16}, {1144, 16}, {1179, 16}, {2118, 16},
                                          {3497, 16}, {3509, 16}, {1053, 32}, {0, 0}};

#define NO_HELP DWORD(-1)
// Pairs of control id and help id, ended by zeros. A label, its control and their companions can
// share one topic: 1184, 1185 and 1021 all lead to 12260.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1135, NO_HELP, 1074, NO_HELP, 1015, NO_HELP,
    1016, NO_HELP, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, 1026, 12190, 1047, 12190, 3496, 12191,
    3497, 12191, 1029, 12200, 1050, 12200, 1780, 12210, 3501, 12211, 1781, 12215, 1037, 12220, 1053, 12220,
    1044, 12240, 3504, 12241, 3506, 12242, 3508, 12460, 3509, 12461, 3511, 12462, 1182, 12250, 1021, 12260,
    1184, 12260, 1185, 12260, 1186, 12270, 1177, 12280, 1179, 12280, 1142, 12290, 1144, 12290, 1183, 12300,
    1055, 12310, 3479, 12500, 3480, 12510, 2304, 12330, 2305, 12340, 1201, 9520, 3010, 9810, 1130, 11000,
    2117, 12320, 2118, 12320, 1032, 9510, 3150, 9800, 3355, 12450, 3731, 12580, 0, 0,
};

// Ids of the small stop icons, ended by 0. DrawFinishPageItem tests this list before its own
// switch.
const int kInfoIcons[] = {2197, 2198, 2199, 2200, 2201, 2202, 2203, 2204, 2205, 2206, 2207, 2208, 2303,
                          3354, 3478, 3498, 3502, 3503, 3505, 3507, 3510, 3730, 0};

bool is_info_icon(int id)
{
    for (const int* p = kInfoIcons; *p; ++p)
        if (*p == id) return true;
    return false;
}


// Ids without a row are skipped here, and controls missing from the window are skipped in
// ShowCtrl, so one list serves the page and its clones.
void show_all(HWND hPage, const OEMDEV& d, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (const Ctrl* c = FindCtrl(id)) ShowCtrl(hPage, d, *c);
}

// A control of the page into its field; FALSE when a shown combo has no selection. A combo the
// model hides has nothing to choose from and never keeps the user on the page.
BOOL read_combo(HWND hPage, OEMDEV* d, int id)
{
    // The visibility test covers combos alone. A check box is read even when hidden, so its tick
    // state is written back to the field.
    const Ctrl* c = FindCtrl(id);
    if (!c || (c->src != Src::Check && !IsCtrlShown(hPage, id))) return TRUE;
    return ReadCtrl(hPage, d, *c);
}

}  // namespace

// The closing 0 must stay last, since DisableLockedCtrls walks up to it. The order of the other
// ids has no effect.
const int kFinishLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1026, 1047, 3496, 3497, 1029, 1050,
                                1780, 3501, 1781, 1037, 1053, 1044, 3503, 3504, 3505, 3506, 3507, 3508, 3509,
                                3510, 3511, 1182, 1021, 1184, 1186, 1177, 1179, 1142, 1144, 3730, 3731, 1183,
                                1055, 3479, 2304, 2117, 2118, 3355, 1032, 0};

// Prepares the window once: context, texts, tips, count edit and the hiding of unavailable
// options. Combos are filled and values shown later, in ActivateFinishPage.
void InitFinishPage(HWND hPage, PageContext ctx)
{
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty12);
    StoreMyTabGroupRects(hPage, ctx, FINISH_TEMPLATE_TALL);
    // The tip window and stop icons are made only while My Tab is not active; otherwise the shared
    // tip handle is left as it stands and just the text of 3355 is fitted.
    if (!IsMyTabActive(ctx)) {
        CreateStopIconToolWnds(hPage);
        g_hFinishTipWnd = CreateToolTipWnd(hPage);
        SetDocPageTipWnd(FINISH_PAGE_ID, g_hFinishTipWnd);
        StoreStopIconRect(hPage, g_StopIconTable);
    } else {
        static const int kFit[] = {3355, 0};
        FitCtrlTexts(hPage, kFit);
    }
    UpdateHintArea(hPage, ctx, FINISH_PAGE_ID, 1);
    LONG lo, hi;
    GetDivideRange(&lo, &hi);
    SetupPageCountEdit(hPage, 1184, 1185, lo, hi);
    // Controls that depend on the device's options. The loop only hides, and that has consequences
    // later: LeaveFinishPage skips hidden combos and the hidden count, and ResetFinishDefaults
    // leaves the fields of hidden controls untouched.
    static const int kOptional[] = {1026, 1047, 2197, 3496, 3497, 3498, 1029, 1050, 2198, 1780, 2200, 3501,
                                    3502, 3508, 3507, 3509, 3511, 3510, 3504, 3503, 3506, 3505, 1781, 2201,
                                    1037, 1053, 2199, 1044, 2202, 2203, 1182, 1021, 1184, 1185, 1186, 1177,
                                    1179, 2204, 1142, 1144, 2205, 1183, 2207, 1055, 2208, 3479, 3480, 3478,
                                    2304, 2305, 2303, 2117, 2118, 2206, 3355, 3354, 3731, 0};
    for (const int* id = kOptional; *id; ++id)
        if (!IsMyTabItemAvailable(ctx, *id)) ShowDlgItem(hPage, *id, FALSE);
    const UiDeviceModel* m = model();
    // With no device model these buttons are hidden as well, since nothing then says that they
    // apply.
    if (!m || !m->bDefMediaType_Finish) ShowDlgItem(hPage, 3150, FALSE);
    if (!m || !m->bEntryPaperName || !m->bPerfectBinding) ShowDlgItem(hPage, 3010, FALSE);
    if (!IsMyTabItemAvailable(ctx, 3730)) ShowDlgItem(hPage, 3730, FALSE);
    ResetItemTipList(ctx);
}

void InitFinishItemTips(HWND hPage, PageContext ctx)
{
    // The 3 equals the number of combos registered in the loop below; keep the two in step.
    if (!InitItemTipCtrls(ctx, hPage, 3)) return;
    for (int id : {1053, 1179, 1144}) AddItemTipCtrl(ctx, hPage, id);
}

// Brings the document block into a permitted state first, then fills the combos, shows the fields
// and applies the enable rules. That order matters: the display must come from the corrected
// block, and a combo can select only from rows it already has.
void ActivateFinishPage(HWND hPage, PageContext ctx)
{
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // Posted, not sent, so the focus moves to the tab strip after the activation has run its
        // course. The last argument 1 says that the first is a window handle.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, FINISH_PAGE_ID, 0, 1, 0xC3);
    } else {
        ClearStaplePunchMarks(pUiDeviceModel);
        // The constraints run here and once more after the adjustments, because the resets and the
        // moved staple or punch positions change fields that the rules depend on.
        DoConstraintsEx(FALSE, hPage, TipWnd(), 0, -1, nullptr, 0);
        // Turns an adjustment's result into its consequences: zero does nothing, anything else
        // marks the sheet as changed and, unless the preset is to be kept, clears the preset
        // selection.
        const auto note = [&](LONG r, bool keepPreset) {
            if (!r) return;
            if (HWND sheet = GetParent(hPage)) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
            if (!keepPreset) ClearEasySetSelection(hPage, d);
        };
        note(ResetUnsupportedNup(ctx), false);
        note(ResetUnsupportedDuplex(ctx), false);
        // A moved staple or punch position keeps a preset that does not restore the paper.
        const bool keep = !SelectedPresetRestoresPaper(ctx);
        note(dmode::AdjustStapleMode(dmode::ProcessPaperCatalog(), d), keep);
        note(dmode::AdjustPunchSetting(dmode::ProcessPaperCatalog(), d), keep);
        DoConstraintsEx(FALSE, hPage, TipWnd(), 0, -1, nullptr, 0);
        SetStaplePunchPosAvail(hPage, ctx, 0);
        UpdateHintArea(hPage, ctx, FINISH_PAGE_ID, 1);
    }
    // While My Tab is busy the folding combo is not refilled and the item tips are not set up
    // again; the remaining steps still run.
    const bool busy = IsMyTabBusy(ctx);
    FillCombo(hPage, 1047, ListOf(Src::Staple));
    FillCombo(hPage, 1050, ListOf(Src::Punch));
    if (!busy) {
        FillCombo(hPage, 1053, ListOf(Src::Folding));
        // Index -1 addresses the combo's selection field, which has a height of its own. It has to
        // match the 32-pixel rows so that the fold picture fits there too.
        if (HWND c = item(hPage, 1053)) SendMessageW(c, CB_SETITEMHEIGHT, WPARAM(-1), 32);
    }
    FillCombo(hPage, 1179, ListOf(Src::OutputTray));
    FillCombo(hPage, 1144, ListOf(Src::OutputOrder));
    if (m && m->bPaperArrangement) FillCombo(hPage, 2118, ListOf(Src::PaperArrangement));
    // Options that only some models have are filled and shown just when the model reports them,
    // each filled before it is shown.
    if (m && m->bStapleWidth) {
        FillCombo(hPage, 3497, ListOf(Src::StapleWidth));
        show_all(hPage, *d, {3497});
    }
    if (m && m->bCrease) {
        FillCombo(hPage, 3509, ListOf(Src::CreaseSide));
        show_all(hPage, *d, {3509, 3508});
    }
    show_all(hPage, *d, {1026, 1047, 1029, 1050, 1780, 1781, 1037, 1053, 1044, 1182});
    ShowPageCount(hPage, 1184, 1185, d->nPageLoopNum);
    show_all(hPage, *d, {1179, 1144, 1183, 1055, 3479, 2304});
    if (m && m->bSlit) show_all(hPage, *d, {3504});
    if (m && m->bPaperArrangement) show_all(hPage, *d, {2118});
    if (m && m->bExtFNSMode) show_all(hPage, *d, {3731});
    show_all(hPage, *d, {3355});
    // Comes after all fields are shown, and reads the block, not the boxes, for its decisions.
    UpdateFinishControls(hPage, ctx);
    if (busy) return;
    if (IsMyTabActive(ctx))
        InitPagePaperItemTips(hPage, ctx);
    else
        InitFinishItemTips(hPage, ctx);
}

namespace {

// The division count into nPageLoopNum; while the page is being left a number outside the range is
// refused with the range warning.
BOOL read_division(HWND hPage, OEMDEV* d)
{
    // A hidden count leaves nPageLoopNum alone and cannot hold the user on the page.
    if (!IsCtrlShown(hPage, 1184)) return TRUE;
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hPage, 1184, &ok, FALSE);
    if (g_bValidating) {
        LONG lo, hi;
        GetDivideRange(&lo, &hi);
        // With bounds of 1 and 100, an entry of 150 or an empty edit is refused here and the
        // stored number stays as it was. When the page is not being left, this test is skipped and
        // an unreadable text is stored as 0.
        if (!ok || LONG(v) < lo || LONG(v) > hi) {
            // The entry names its bounds as texts, as the print-type dialog's section count gives them.
            WCHAR a[16], b[16];
            const PlatFmtArg aa[1] = {PlatFmtInt(lo)}, ab[1] = {PlatFmtInt(hi)};
            PlatFormatMessageText(a, 16, u"%d", aa, 1);
            PlatFormatMessageText(b, 16, u"%d", ab, 1);
            MyMessageBoxStr(hPage, 1, 2, 50, MB_ICONWARNING, a, b);
            return FALSE;
        }
    }
    d->nPageLoopNum = SHORT(v);
    return TRUE;
}

}  // namespace

// Reads the controls into the document block and stops at the first that fails. Fields read before
// the failure keep their new values.
BOOL LeaveFinishPage(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    // Without a block there is nothing to write to, so the page may be left.
    if (!d) return FALSE;
    // From here to the reset near the end there must be no early return, or later reads of the
    // division count would go on being checked and could raise the warning.
    g_bValidating = true;
    int failed = 0;
    // The order decides which control is reported when several are unset, because once one has
    // failed the rest are not read.
    for (int id : {1047, 1050, 1179, 1144, 1053})
        if (!failed && !read_combo(hPage, d, id)) failed = id;
    const UiDeviceModel* m = model();
    if (!failed && m && m->bStapleWidth && !read_combo(hPage, d, 3497)) failed = 3497;
    if (!failed && !read_division(hPage, d)) failed = 1184;
    // These three are check boxes, for which read_combo returns TRUE in every case, so their
    // results need no test.
    if (!failed)
        for (int id : {3479, 2304, 3355}) read_combo(hPage, d, id);
    if (failed) {
        // The focus change is posted so that it happens after this notification has been answered
        // and the page is known to stay.
        if (HWND c = item(hPage, failed)) PostMessageW(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), 1);
        SetPageMsgResult(hPage, ctx);
    }
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) ReleaseItemTipCtrls(&w->itemTips, hPage);
    g_bValidating = false;
    return failed ? TRUE : FALSE;
}

// Works in three layers: each box governs its dependent controls, the paper checks then decide
// four boxes, and the sheet's lock has the last word. It changes no settings, so it can be run
// again after any change.
void UpdateFinishControls(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    // A rule that restricts the staple or punch mode (a paper that cannot be stapled) keeps its combo
    // disabled when the box is ticked; the stop icon beside it says why.
    EnableCtrl(hPage, 1047, d->bStaple && !GetFeatureDisableFlag(FINISH_PAGE_ID, 1047, g_pFeatureTable));
    EnableCtrl(hPage, 1050, d->bPunch && !GetFeatureDisableFlag(FINISH_PAGE_ID, 1050, g_pFeatureTable));
    EnableCtrl(hPage, 1053, d->bFolding);
    for (int id : {1021, 1184, 1186}) EnableCtrl(hPage, id, d->bPageLoop);
    EnableCtrl(hPage, 3480, d->bRingBinding);
    EnableCtrl(hPage, 2305, d->bPerfectBinding);
    EnableCtrl(hPage, 3501, d->bCenterStapleFold);
    EnableCtrl(hPage, 3506, d->bSlit != 0);
    EnableCtrl(hPage, 3511, d->bCrease && !GetFeatureDisableFlag(FINISH_PAGE_ID, 3511, g_pFeatureTable));
    EnablePrinterInfoButton(hPage, ctx);
    paperdlg::UpdateTrayPaperTypeState(hPage, ctx);
    EnableCtrl(hPage, 3010, true);
    // The paper checks below decide 1780, 1029, 3504 and 2304 both ways: a control one of them
    // turned off comes back once the paper passes, unless the sheet is locked.
    const bool permitted = IsSheetPermitted(ctx) != FALSE;
    // Both stay allowed unless the model reports feed direction; a nonzero hint from the size
    // check then switches off the matching box. A punch hint of 5, for instance, makes punch false
    // and disables 1029.
    bool centre = true, punch = true;
    if (m && m->bFeedDirection) {
        LONG centreHint = 0, punchHint = 0;
        GetOutSizeFinishingLimits(d, &centreHint, &punchHint);
        centre = centreHint == 0;
        punch = punchHint == 0;
    }
    const LimitContext lc = LimitContextOf(ctx);
    // One matching paper limit is enough to rule slitting out; perfect binding below follows the
    // same pattern.
    const bool slit = !(IsSlitOffSmallPaper(lc) || IsSlitOffLargePaperShort(lc) || IsSlitOffLargePaperLong(lc) ||
                        IsSlitOffB5Paper(lc));
    const bool perfect = !(IsPerfectBindOffSmallPaper(lc) || IsPerfectBindOffSRA3(lc));
    // A failed check disables without condition. A passed one enables only if the sheet is
    // permitted and no constraint holds the control; otherwise its present state is left alone.
    const auto decide = [&](int id, bool pass) {
        HWND c = item(hPage, id);
        if (!c) return;
        if (!pass)
            EnableWindow(c, FALSE);
        else if (permitted && !GetFeatureDisableFlag(FINISH_PAGE_ID, id, g_pFeatureTable))
            EnableWndIfVisible(c, TRUE);
    };
    decide(1780, centre);
    decide(1029, punch);
    decide(3504, slit);
    decide(2304, perfect);
    // Must stay last: EnableCtrl above does not look at the lock and may have switched locked
    // controls on.
    DisableLockedCtrls(hPage, ctx, kFinishLockedIds);
}

// Copies defaults field by field for the controls shown in this window, then runs the constraints
// once over the finished set, so no rule acts on a half-reset block.
void ResetFinishDefaults(HWND hPage, PageContext ctx)
{
    OEMDEV* w = nullptr;
    const OEMDEV* dp = nullptr;
    if (!BeginDefaultReset(hPage, ctx, &w, &dp)) return;
    const OEMDEV& D = *dp;
    bool any = false;
    const auto take = [&](int id) {
        // 1185 stands for the division count, which has no table row; it is tested first and
        // copied by name.
        const Ctrl* c = id == 1185 ? nullptr : FindCtrl(id);
        if (!IsCtrlShown(hPage, id)) return;
        if (id == 1185) {
            if (w->nPageLoopNum != D.nPageLoopNum) {
                w->nPageLoopNum = D.nPageLoopNum;
                any = true;
            }
            ShowPageCount(hPage, 1184, 1185, w->nPageLoopNum);
            return;
        }
        if (!c || !TakeDefaultField(hPage, w, D, *c)) return;
        any = true;
        // A default position may not suit the current paper, so it is adjusted at once and shown
        // again only if the adjustment moved it. This happens only when the default changed the
        // field; the punch line below works alike.
        if (id == 1047 && dmode::AdjustStapleMode(dmode::ProcessPaperCatalog(), w)) ShowCtrl(hPage, *w, *c);
        if (id == 1050 && dmode::AdjustPunchSetting(dmode::ProcessPaperCatalog(), w)) ShowCtrl(hPage, *w, *c);
    };
    for (int id : {1026, 1047, 1029, 1050, 1780, 1781, 1037, 1053, 1044, 1182, 1185, 1179, 1144, 1183, 1055, 3479,
                   3497, 2304, 2118, 3355, 3508, 3509, 3504, 3731})
        take(id);
    // When every field already held its default, the constraints and the change notice are
    // skipped, and the sheet is not marked as changed for nothing.
    if (any) {
        DoConstraintsEx(FALSE, hPage, TipWnd(), 0, -1, nullptr, 0);
        SetStaplePunchPosAvail(hPage, ctx, 0);
        UpdateHintArea(hPage, ctx, FINISH_PAGE_ID, 1);
        EndDefaultChange(hPage, ctx);
    }
    // Runs even when nothing moved, since the controls were shown again above and their enabled
    // states should match the block.
    UpdateFinishControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// Finds the picture and mask by folding value: 8 gives 1006 and 999, and 1, 2 and 17 share one
// pair. Unlisted values keep 178 and 180, including the -1 that DrawFinishPageItem passes for an
// item without a row.
void GetFoldPicture(LONG v, UINT* pImage, UINT* pMask)
{
    struct Pair {
        LONG value;
        UINT image, mask;
    };
    static const Pair kPairs[] = {{1, 1002, 1003}, {2, 1002, 1003}, {17, 1002, 1003}, {3, 988, 979},
                                  {4, 990, 991},   {5, 992, 993},   {6, 994, 995},    {7, 1004, 1005},
                                  {8, 1006, 999},  {9, 980, 981},   {10, 982, 983},   {11, 984, 985},
                                  {12, 986, 987},  {13, 998, 989},  {14, 1000, 1001}, {15, 996, 997},
                                  {16, 1141, 1142}};
    *pImage = 178;
    *pMask = 180;
    for (const Pair& p : kPairs)
        if (p.value == v) {
            *pImage = p.image;
            *pMask = p.mask;
            return;
        }
}

INT_PTR DrawFinishPageItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const int id = int(p->CtlID);
    if (is_info_icon(id)) {
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 0;
    }
    switch (id) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, TipWnd()); return 1;
    case 1235:
        DrawPreviewPanel(FINISH_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    // These combos leave the switch for the shared option drawing below; a new owner-drawn combo
    // has to be added here or it is left undrawn.
    case 1047: case 1050: case 1144: case 1179: case 2118: case 3497: case 3509: case 1053: break;
    default: return 0;
    }
    const OptionItem* row = nullptr;
    if (StartOptionItem(p, &row)) {
        if (id == 1053) {
            UINT image = 0, mask = 0;
            GetFoldPicture(row ? row->value : -1, &image, &mask);
            DrawOwnerItemBitmap32Text(p, image, mask, 0, row ? row->name : u"");
        } else {
            // The icon is passed only for a row with its mark set; otherwise 0 goes in its place.
            // A missing row draws an empty text.
            DrawOwnerItemSysIconText(p, row && row->mark ? row->iconId : 0, row ? row->name : u"");
        }
    }
    // Called whether or not the content was painted, because an empty combo and a pure focus
    // change still need their focus mark.
    EndOptionItem(hPage, p);
    return 1;
}

// Lists the controls whose texts are tested for fit; the zero row ends the list and must stay
// last.
BOOL ClipTestFinishPage(HWND hPage, HANDLE hPrinter)
{
    // The low word is the horizontal dialog base unit in pixels, so two of the combo figures
    // follow the system font. With a unit of 7, the first is 6 + 34 = 40 and the folding one 7 +
    // 32 = 39.
    const int u = LOWORD(GetDialogBaseUnits());
    const ClipTestItem items[] = {
        {1131, CLIP_STATIC, nullptr, 0}, {1133, CLIP_BUTTON, nullptr, 0}, {1134, CLIP_BUTTON, nullptr, 0},
        {1026, CLIP_CHECK, nullptr, 0},  {1029, CLIP_CHECK, nullptr, 0},  {1037, CLIP_CHECK, nullptr, 0},
        {1780, CLIP_CHECK, nullptr, 0},  {1781, CLIP_CHECK, nullptr, 0},  {1044, CLIP_CHECK, nullptr, 0},
        {1182, CLIP_CHECK, nullptr, 0},  {1183, CLIP_CHECK, nullptr, 0},  {1055, CLIP_CHECK, nullptr, 0},
        {1230, CLIP_CHECK, nullptr, 0},  {1021, CLIP_STATIC, nullptr, 0}, {1186, CLIP_STATIC, nullptr, 0},
        {1177, CLIP_STATIC, nullptr, 0}, {1142, CLIP_STATIC, nullptr, 0}, {2117, CLIP_STATIC, nullptr, 0},
        {1032, CLIP_BUTTON, nullptr, 0}, {1130, CLIP_BUTTON, nullptr, 0}, {1201, CLIP_BUTTON, nullptr, 0},
        {1132, CLIP_COMBO_ITEM, u"EasySet Combo", (u & ~1) + 34}, {1047, CLIP_COMBO_ITEM, u"Staple Combo", 20},
        {1050, CLIP_COMBO_ITEM, u"HolePunch Combo", 20},      {1053, CLIP_COMBO_ITEM, u"Folding Combo", u + 32},
        {1179, CLIP_COMBO_ITEM, u"OutputTray Combo", 20},     {1144, CLIP_COMBO_ITEM, u"OutputOrder Combo", 20},
        {2118, CLIP_COMBO_ITEM, u"PaperArrangement Combo", 20}, {0, 0, nullptr, 0},
    };
    return RunClipTest(hPage, hPrinter, u"Finish Tab", items);
}

namespace {

BOOL finish_help(HWND hPage, PageContext ctx) { return ClipTestFinishPage(hPage, GetSheetPrinter(ctx)); }

}  // namespace

// Initialised by position, so the entries must keep the order of DocPageDesc's members. The two
// tables and the locked id list are held by pointer and end with their own zeros.
const DocPageDesc kFinishPageDesc = {
    FINISH_PAGE_ID, FINISH_TEMPLATE_TALL, FINISH_HELP_CONTEXT, FALSE, kItemHeights, kHelpIds,
    InitFinishPage, OnFinishPageCommand, ActivateFinishPage, LeaveFinishPage, nullptr,
    DrawFinishPageItem, InitFinishItemTips, finish_help, 2, kFinishLockedIds,
};

void OnDivisionSpin(HWND hPage, const NMUPDOWN* pStep) { StepPageSpin(hPage, GetPageContext(hPage), pStep, 1184); }

// The frame sees every message first; its result is then replaced for spin steps and for
// WM_DESTROY.
PLAT_EXPORT INT_PTR Prc_DocFinishingProc_T2(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const INT_PTR r = RunDocPageProc(kFinishPageDesc, hPage, uMsg, wParam, lParam);
    // The frame leaves the spins' steps to the page.
    if (const NMUPDOWN* step = TakePageSpinStep(hPage, uMsg, lParam)) {
        // Only the division spin is acted on, but 1 is returned for any spin's step, because
        // TakePageSpinStep has already refused the move and the refusal takes effect only with a
        // nonzero return.
        if (step->hdr.idFrom == 1185) OnDivisionSpin(hPage, step);
        return 1;
    }
    if (uMsg == WM_DESTROY) return 1;
    return r;
}
