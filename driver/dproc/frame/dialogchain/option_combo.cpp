/*
 * Ties combo items to OptionItem rows by keeping the row's address, not a copy, as item data.
 * AddOptionComboRow stores it, and selecting, reading back and drawing cast it back, so the rows
 * must outlive the items and other item data must not be mixed in.
 */
#include "dproc/frame/dialogchain/option_combo.h"

#include "common/disp_string_table.h"
#include "dproc/services/windows/owner_draw.h"

LRESULT AddOptionComboRow(HWND hCombo, const OptionItem* pRow)
{
    WCHAR name[49];
    CopyDispText(name, 49, pRow->name);
    // An owner-drawn combo without strings keeps the passed pointer as item data; the next call
    // replaces it with the row, so the stack buffer is not referenced later.
    const LRESULT i = SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (i >= 0)
        SendMessageW(hCombo, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(pRow));
    return i;
}

void SelectOptionComboValue(HWND hDlg, int nCombo, LONG nValue, BOOL bLowByte)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
    LRESULT sel = -1;
    for (LRESULT i = 0; i < n && sel < 0; ++i) {
        const LRESULT data = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
        const auto* row = data == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(data);
        // With bLowByte a row value of 0x0102 matches a field holding 2. The first match ends the
        // loop; if none is found, sel stays -1, which clears the selection.
        if (row && (bLowByte ? LOBYTE(row->value) == nValue : row->value == nValue))
            sel = i;
    }
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
}

const OptionItem* GetOptionComboRow(HWND hDlg, int nCombo)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
    if (i < 0)
        return nullptr;
    const LRESULT data = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(data);
}

void DrawOptionComboItem(const DRAWITEMSTRUCT* p, LPCWSTR pszText)
{
    constexpr UINT kMarkedIcon = 32515;   // the system's exclamation icon
    if (p->itemID != UINT(-1) && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(p);
        if (const auto* row = reinterpret_cast<const OptionItem*>(p->itemData)) {
            WCHAR name[49];
            CopyDispText(name, 49, pszText ? pszText : row->name);
            DrawOwnerItemSysIconText(p, row->mark ? kMarkedIcon : 0, name);
        }
    }
    // A full redraw has painted over the focus box, so it is drawn again while the combo has the
    // focus.
    if ((p->itemAction & ODA_FOCUS) || ((p->itemState & ODS_FOCUS) && GetFocus() == p->hwndItem))
        DrawOwnerItemFocus(p);
}
