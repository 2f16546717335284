/*
 * Fills, selects, reads and draws the combos of the colour dialogs. Each item carries the address
 * of its source row as item data, and selecting, reading back and drawing all work from that
 * pointer, not from the item's text or position. The lists must therefore stay in place while a
 * combo shows them. Selections leave as copies of index and name, so they can outlive the list.
 */
#include "dproc/dialogs/colour/color_combos.h"

#include <cstring>

#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "dproc/frame/dialogchain/option_combo.h"

namespace {

// Limits the stored last index to the array: a negative one becomes -1, so loops over the list do
// nothing, and a too large one becomes COLOR_LIST_ROWS - 1.
LONG last_row(const ColorResourceList& l) { return l.nLast < 0 ? -1 : l.nLast > COLOR_LIST_ROWS - 1 ? COLOR_LIST_ROWS - 1 : l.nLast; }

bool listed(const int* ids, UINT id)
{
    for (; ids && *ids; ++ids)
        if (UINT(*ids) == id) return true;
    return false;
}

}  // namespace

bool SameColorName(const WCHAR* a, const WCHAR* b)
{
    // What follows the terminator is ignored, and names that fill the whole array without one
    // still compare safely within it.
    for (size_t i = 0; i < COLOR_NAME_CCH; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

void FillResourceCombo(HWND hDlg, int nId, const ColorResourceList& list)
{
    SendDlgItemMessageW(hDlg, nId, CB_RESETCONTENT, 0, 0);
    for (LONG i = 0; i <= last_row(list); ++i) {
        WCHAR text[COLOR_NAME_CCH];
        std::memcpy(text, list.aRows[i].szName, sizeof text);
        // A name may fill its whole field, so the copy is always terminated before it is sent.
        text[COLOR_NAME_CCH - 1] = 0;
        const LRESULT at = SendDlgItemMessageW(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The row is attached at the position the combo returned, which need not be i if the combo
        // sorts. A failed add is skipped.
        if (at >= 0) SendDlgItemMessageW(hDlg, nId, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(&list.aRows[i]));
    }
}

void SelectResourceCombo(HWND hDlg, int nId, SHORT nIndex)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, nId, CB_GETCOUNT, 0, 0);
    // CB_ERR is -1, and passing it to CB_SETCURSEL clears the selection when no row matches.
    LRESULT sel = CB_ERR;
    for (LRESULT i = 0; i < n && sel == CB_ERR; ++i) {
        const auto* row = reinterpret_cast<const ColorResourceEntry*>(SendDlgItemMessageW(hDlg, nId, CB_GETITEMDATA, i, 0));
        if (row && LRESULT(row) != CB_ERR && row->nIndex == nIndex) sel = i;
    }
    SendDlgItemMessageW(hDlg, nId, CB_SETCURSEL, WPARAM(sel), 0);
}

const ColorResourceEntry* GetResourceComboRow(HWND hDlg, int nId)
{
    const LRESULT sel = SendDlgItemMessageW(hDlg, nId, CB_GETCURSEL, 0, 0);
    if (sel < 0) return nullptr;
    const LRESULT data = SendDlgItemMessageW(hDlg, nId, CB_GETITEMDATA, WPARAM(sel), 0);
    return data && data != CB_ERR ? reinterpret_cast<const ColorResourceEntry*>(data) : nullptr;
}

void FillOptionRowsCombo(HWND hDlg, int nId, const OptionItem* pList, const char* pszSkipKey)
{
    HWND hCombo = GetDlgItem(hDlg, nId);
    SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
    // The list ends at an empty key. A row size below the structure's also ends it, so a zero size
    // cannot keep the loop on one row.
    for (const OptionItem* p = pList; p && p->key[0] && p->cb >= sizeof(OptionItem); p = NextOptionItem(p))
        if (!pszSkipKey || std::strncmp(p->key, pszSkipKey, sizeof p->key) != 0) AddOptionComboRow(hCombo, p);
}

ColorInfoName ResourceSelection(const ColorResourceEntry& row)
{
    ColorInfoName sel{};
    sel.nIndex = row.nIndex;
    std::memcpy(sel.szName, row.szName, sizeof sel.szName);
    sel.szName[47] = 0;
    return sel;
}

const ColorResourceEntry* FindResourceByName(const ColorResourceList& list, const WCHAR* pszName)
{
    for (LONG i = 0; i <= last_row(list); ++i)
        if (SameColorName(list.aRows[i].szName, pszName)) return &list.aRows[i];
    return nullptr;
}

const WCHAR* OptionRowName(const OptionItem* pList, LONG nValue)
{
    for (const OptionItem* p = pList; p && p->key[0] && p->cb >= sizeof(OptionItem); p = NextOptionItem(p))
        if (p->value == nValue) return p->name;
    return nullptr;
}

BOOL DrawColorDlgItem(HWND hDlg, const DRAWITEMSTRUCT* p, const int* pStopIcons, int nConstraintIcon,
                      const int* pResourceCombos)
{
    if (!p) return FALSE;
    if (listed(pStopIcons, p->CtlID)) {
        ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
        return TRUE;
    }
    if (p->CtlID == UINT(nConstraintIcon)) {
        DrawConstraintIcon(p);
        return TRUE;
    }
    if (p->CtlType != ODT_COMBOBOX) return FALSE;
    // A resource row's head is laid out as a model row's: only its name lies elsewhere.
    const WCHAR* name = nullptr;
    // An itemID of -1 is a combo with nothing selected, which has no row to take a name from.
    if (listed(pResourceCombos, p->CtlID) && p->itemID != UINT(-1) && p->itemData)
        name = reinterpret_cast<const ColorResourceEntry*>(p->itemData)->szName;
    DrawOptionComboItem(p, name);
    return TRUE;
}

BOOL MeasureColorComboItem(LPARAM lParam)
{
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mi || mi->CtlType != ODT_COMBOBOX) return FALSE;
    mi->itemHeight = 16;
    return TRUE;
}
