/*
 * Serves the finishing dialogs with combo rows, unit radios, 16-bit fields and up-down notices,
 * and keeps no state of its own between calls. The radio pair is written from a unit field and
 * read back into one, where 0 is millimetres and 1 is inches. Up-down notices are matched by
 * control id here, then handed to OnFinishSpinDelta, which writes the step in the unit the radios
 * show.
 */
#include "dproc/dialogs/finishing/finish_controls.h"

#include <cstring>

#include "dproc/rules/constraint/feature_table.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/dialogs/finishing/finish_lengths.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/owner_draw.h"

void FillFinishOptionCombo(HWND hDlg, int nCombo, const char* pszSection)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    if (!h)
        return;
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    // A row with an empty key ends the table, and a row that cannot be added stops the filling
    // with the earlier rows kept.
    for (const OptionItem* r = FindStaticOptionTable(pszSection); r && r->key[0];
         r = NextOption(r))
        if (AddOptionComboRow(h, r) < 0)
            break;
}

void DrawFinishComboItem(const DRAWITEMSTRUCT* p)
{
    DrawOptionComboItem(p, nullptr);
    if (p->itemID == UINT(-1) && !(p->itemAction & ODA_FOCUS))
        DrawOwnerItemFocus(p);
}

void ShowFinishUnitRadios(HWND hDlg, int nMm, int nInch, LONG nUnit)
{
    if (nUnit != 0 && nUnit != 1)
        return;
    CheckDlgButton(hDlg, nMm, nUnit == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, nInch, nUnit == 1 ? BST_CHECKED : BST_UNCHECKED);
}

SHORT ReadFinishUnitRadios(HWND hDlg, int nMm, int nInch, SHORT nKeep)
{
    if (IsDlgButtonChecked(hDlg, nMm) == BST_CHECKED)
        return 0;
    if (IsDlgButtonChecked(hDlg, nInch) == BST_CHECKED)
        return 1;
    return nKeep;
}

LONG GetFinishField16(const OEMDEV* d, DWORD off)
{
    SHORT v = 0;
    // Copied bytewise because an offset gives no promise of alignment. The value is signed, so
    // bytes FF FF read as -1.
    std::memcpy(&v, reinterpret_cast<const BYTE*>(d) + off, sizeof v);
    return v;
}

void SetFinishField16(OEMDEV* d, DWORD off, LONG v)
{
    const SHORT s = SHORT(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    std::memcpy(reinterpret_cast<BYTE*>(d) + off, &s, sizeof s);
}

BOOL OnFinishSpinNotify(HWND hDlg, LPARAM lParam, const int* pSpins, int nMmRadio)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->code != UDN_DELTAPOS)
        return FALSE;
    for (const int* p = pSpins; *p; ++p)
        if (hdr->idFrom == UINT_PTR(*p)) {
            OnFinishSpinDelta(hDlg, GetPageContext(hDlg), reinterpret_cast<const NMUPDOWN*>(lParam), nMmRadio);
            // The notice's real answer goes through DWLP_MSGRESULT; 0 lets the up-down carry on
            // with its own change.
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
            return TRUE;
        }
    return FALSE;
}
