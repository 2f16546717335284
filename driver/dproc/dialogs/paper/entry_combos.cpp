/*
 * Fills, selects, reads and draws the combos of registered papers, with the work area's
 * aEntryPaperNames as their common store. FillEntryPaperNameCombo puts a pointer to a slot into
 * each item's data, and selecting, reading, drawing and the tip go back through that pointer
 * instead of the item's text. A pick is copied into one of four selections in the document,
 * stamped with its tray first. The combo must therefore be filled before it is used, and item 0
 * means "not set" by its position. Two further functions make the paper-type control follow the
 * document's current tray.
 */
#include "dproc/dialogs/paper/entry_combos.h"

#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/services/windows/owner_draw.h"

namespace paperdlg {
namespace {

// Both a failed message and an item without data come back as null, so callers need a single test.
EntryPaperName* item_slot(HWND hCombo, LRESULT i)
{
    const LRESULT d = SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(i), 0);
    return d == CB_ERR ? nullptr : reinterpret_cast<EntryPaperName*>(d);
}

// The selection a combo reads into, and the tray the selection is made for.
TrayEntryName* target_sel(OEMDEV* pDoc, int nComboId, SHORT* pTray)
{
    // The selections live inside the document, so the returned pointer is good only as long as
    // pDoc is. For any other id the result is null and *pTray is left as it was.
    TrayEntryNameSet& s = pDoc->TrayEntryNameSetInfo;
    switch (nComboId) {
    case IDC_ENTRY_MAIN_TRAY: *pTray = pDoc->nDefaultSource; return &s.InTaryEntryName;
    case IDC_ENTRY_PB_COVER: *pTray = SHORT(pDoc->nCoverTray); return &s.PBTaryEntryName;
    case IDC_ENTRY_FRONT_COVER: *pTray = pDoc->nFrontCoverTray; return &s.FCTaryEntryName;
    case IDC_ENTRY_BACK_COVER: *pTray = pDoc->nBackCoverTray; return &s.BCTaryEntryName;
    default: return nullptr;
    }
}

// nComboId must be one of the four ids target_sel knows, as in the wrappers below. The tray is
// stored before the pick is read, so it is updated even when nothing is picked and the result is
// FALSE.
BOOL get_target_sel(HWND hDlg, PageContext ctx, int nComboId)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc)
        return FALSE;
    SHORT tray = 0;
    TrayEntryName* sel = target_sel(pDoc, nComboId, &tray);
    sel->nValueTray = tray;
    return GetEntryPaperSel(hDlg, nComboId, sel);
}

// Appends at *pn and always leaves room for the terminator, cutting what does not fit. With cch 4
// and *pn 2, one character goes to index 2, then 3 + 1 < 4 fails and the 0 lands at index 3. A
// null psz adds nothing.
void append(LPWSTR pszOut, size_t cch, size_t* pn, LPCWSTR psz)
{
    for (; psz && *psz && *pn + 1 < cch; ++psz)
        pszOut[(*pn)++] = *psz;
    pszOut[*pn] = 0;
}

// The model may give the automatic tray its own value, so it is looked up by keyword; kAutoTray
// serves when the model or the row is absent.
LONG automatic_tray(const UiDeviceModel* m)
{
    const OptionItem* row = m ? FindOptionByKeyword(m->pInTray, "InTrayAuto", sizeof "InTrayAuto" - 1) : nullptr;
    return row ? row->value : pages::kAutoTray;
}

}  // namespace

int FillEntryPaperNameCombo(HWND hDlg, PageContext ctx, int nComboId)
{
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!hCombo || !pWork || !pDoc)
        return 0;
    EntryPaperName* list = pWork->aEntryPaperNames;
    // Slot 0 gets its text anew at each fill, as the loop below adds it like any other slot.
    StaticOptionText("SelectEntryPaperName", "EntryNameNoSet", list[0].szName, 128);
    const LONG n = pWork->nEntryPaperNames > ENTRY_PAPER_MAX ? ENTRY_PAPER_MAX : LONG(pWork->nEntryPaperNames);
    int items = 0;
    // The upper bound is inclusive because entries start at slot 1: a count of 3 visits slots 0 to
    // 3.
    for (LONG i = 0; i <= n; ++i) {
        if (IsEntryValid(pDoc->byEntryPaperBits, list[i].nNumber) != 1)
            continue;
        const LRESULT at = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list[i].szName));
        // Covers both CB_ERR and CB_ERRSPACE, which are negative; the items added so far stay.
        if (at < 0)
            break;
        // The index returned by the combo is used, not i, since skipped slots make the two differ.
        // The data points into the work area, so the array must outlive the items.
        SendMessageW(hCombo, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(&list[i]));
        ++items;
    }
    return items;
}

void SelectEntryNameCombo(HWND hDlg, int nComboId, const TrayEntryName* pSel)
{
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    if (!hCombo || !pSel)
        return;
    const SHORT want = pSel->nEntryNameIndex;
    const LRESULT n = SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const EntryPaperName* slot = item_slot(hCombo, i);
        if (!slot)
            return;
        if (slot->nNumber == want) {
            SendMessageW(hCombo, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
    // Reached only after every item was looked at without a match.
    SendMessageW(hCombo, CB_SETCURSEL, 0, 0);
}

BOOL GetEntryPaperSel(HWND hDlg, int nComboId, TrayEntryName* pSel)
{
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    const LRESULT i = hCombo ? SendMessageW(hCombo, CB_GETCURSEL, 0, 0) : CB_ERR;
    const EntryPaperName* slot = i == CB_ERR ? nullptr : item_slot(hCombo, i);
    if (!slot || !pSel)
        return FALSE;
    // Tested by position, not by the slot's number. nValueTray is not touched, so the tray stored
    // by get_target_sel survives.
    if (i == 0) {
        pSel->nEntryNameIndex = 0;
        std::memset(pSel->szValueEntryName, 0, sizeof pSel->szValueEntryName);
        pSel->nValueMediaType = pSel->nValueMediaWeight = pSel->nValueMediaColor = 0;
        pSel->nValueMediaPunch = 0;
        return TRUE;
    }
    WCHAR name[128];
    CopyBoundedW(name, 128, slot->szName, 128);
    // Copies all 128 characters of the local buffer, so szValueEntryName must hold at least that
    // many.
    std::memcpy(pSel->szValueEntryName, name, sizeof name);
    pSel->nEntryNameIndex = slot->nNumber;
    pSel->nValueMediaType = slot->nMediaType;
    pSel->nValueMediaWeight = slot->nMediaWeight;
    pSel->nValueMediaColor = slot->nMediaColor;
    pSel->nValueMediaPunch = slot->bPrePunched;
    return TRUE;
}

BOOL GetMainEntryPaperSel(HWND hDlg, PageContext ctx) { return get_target_sel(hDlg, ctx, IDC_ENTRY_MAIN_TRAY); }
BOOL GetPBCoverEntryPaperSel(HWND hDlg, PageContext ctx) { return get_target_sel(hDlg, ctx, IDC_ENTRY_PB_COVER); }
BOOL GetFrontCoverEntryPaperSel(HWND hDlg, PageContext ctx) { return get_target_sel(hDlg, ctx, IDC_ENTRY_FRONT_COVER); }
BOOL GetBackCoverEntryPaperSel(HWND hDlg, PageContext ctx) { return get_target_sel(hDlg, ctx, IDC_ENTRY_BACK_COVER); }

UINT EntryItemIcon(const EntryPaperName* pSlot, LONG nComboId)
{
    if (!pSlot)
        return 0;
    const DWORD warn = pSlot->dwWarnBits;
    // The warning bit depends on the combo, so one entry can show its icon for one target and none
    // for another.
    return (warn & EntryWarnBitOf(nComboId)) ? pSlot->wIconId : 0;
}

void DrawEntryNameComboItem(HWND, const DRAWITEMSTRUCT* pItem)
{
    if (!pItem)
        return;
    // An itemID of -1 means the combo has no item to draw; only the focus step below can then
    // apply.
    if (pItem->itemID != UINT(-1) && (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(pItem);
        if (const auto* slot = reinterpret_cast<const EntryPaperName*>(pItem->itemData)) {
            WCHAR name[129];
            CopyBoundedW(name, 129, slot->szName, 128);
            DrawOwnerItemSysIconText(pItem, EntryItemIcon(slot, LONG(pItem->CtlID)), name);
        }
    }
    // Comes last, so the background fill does not cover it. The second test redraws the focus when
    // the item is repainted while its combo holds the focus.
    if ((pItem->itemAction & ODA_FOCUS) ||
        ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
        DrawOwnerItemFocus(pItem);
}

void SelectPaperTypeCombo(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const HWND hCombo = GetDlgItem(hDlg, IDC_PAPER_TYPE);
    if (!pDoc || !hCombo)
        return;
    LONG type = pDoc->nMediaType;
    // The document's general type applies to the automatic tray or when trays have no types of
    // their own; otherwise the entry for the current tray replaces it.
    if (m && m->bPaperSourceTraySetting && pDoc->nDefaultSource != automatic_tray(m)) {
        const int i = pages::FindTrayPTInfo(pDoc->nDefaultSource, *pDoc);
        // Indexes 0 to 16 are usable; a higher one means the tray was not found, and the selection
        // stays as it is.
        if (i > 16)
            return;
        type = pDoc->PTInfoEach[i].nPaperType2;
    }
    LRESULT pick = -1;
    const LRESULT n = SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT d = SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(i), 0);
        if (d != CB_ERR && d && reinterpret_cast<const OptionItem*>(d)->value == type) {
            pick = i;
            break;
        }
    }
    // When no item matches, pick is still -1, which clears the combo's selection.
    SendMessageW(hCombo, CB_SETCURSEL, WPARAM(pick), 0);
}

void UpdateTrayPaperTypeState(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!m || !pDoc || !m->bPaperSourceTraySetting)
        return;
    const HWND hType = GetDlgItem(hDlg, m->bMediaTypeDetail ? IDC_PAPER_TYPE_DETAIL : IDC_PAPER_TYPE);
    const HWND hIcon = GetDlgItem(hDlg, IDC_TRAY_TYPE_ICON);
    const bool bAuto = pDoc->nDefaultSource == automatic_tray(m);
    if (hIcon)
        ShowWindow(hIcon, bAuto ? SW_HIDE : SW_SHOW);
    if (!hType)
        return;
    // The type can be chosen only for the automatic tray; for a particular tray the control is
    // disabled and the tray-type icon is shown.
    if (bAuto)
        EnableWndIfVisible(hType, TRUE);
    else
        EnableWindow(hType, FALSE);
}

}  // namespace paperdlg

// The tip of an entry paper item: its number and media, or for "not set" the fixed tip text.
BOOL GetEntryPaperItemTip(HWND hDlg, int nComboId, int nItem, LPWSTR pszOut, int cchOut)
{
    using namespace paperdlg;
    if (!pszOut || cchOut <= 0)
        return FALSE;
    pszOut[0] = 0;
    if (nItem == 0) {
        WCHAR text[256] = {};
        CopyMsgTableEntry(MSGTBL_TOOLCHIP, kEntryNoSetTipEntry, text, 256);
        ExpandNewlineEscapes(text);
        CopyBoundedW(pszOut, size_t(cchOut), text, 256);
        return pszOut[0] != 0;
    }
    const HWND hCombo = GetDlgItem(hDlg, nComboId);
    const LRESULT d = nItem < 0 || !hCombo ? CB_ERR : SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(nItem), 0);
    if (d == CB_ERR || !d)
        return FALSE;
    EntryPaperTexts texts{};
    GetEntryPaperTexts(GetPageContext(hDlg), reinterpret_cast<const EntryPaperName*>(d), &texts);
    static const char* const kLabels[] = {"SelectList_No", "SelectList_Type", "SelectList_Weight", "SelectList_Color",
                                          "SelectList_Hole"};
    // Must keep the order and the number of kLabels, because one index runs through both.
    const LPCWSTR values[] = {texts.szNumber, texts.szMediaType, texts.szWeight, texts.szColor, texts.szPunch};
    size_t n = 0;
    // Builds one "label: value" line for each pair, with a line break before all but the first.
    // Text that does not fit in cchOut is cut by append, and the result is still TRUE.
    for (int i = 0; i < 5; ++i) {
        WCHAR label[64];
        StaticOptionText("SelectViewName", kLabels[i], label, 64);
        if (i)
            append(pszOut, size_t(cchOut), &n, u"\n");
        append(pszOut, size_t(cchOut), &n, label);
        append(pszOut, size_t(cchOut), &n, u": ");
        append(pszOut, size_t(cchOut), &n, values[i]);
    }
    return TRUE;
}
