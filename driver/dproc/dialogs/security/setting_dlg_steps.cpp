/*
 * Carries a check box of a setting dialog to a 16-bit field of the device options and back. A
 * dialog keeps the fields at opening, shows them, and passes its commands to OnDevSwitchCommand. A
 * click writes the field at once, runs the constraint check and takes the value back if the check
 * refuses; OK reads the boxes again and Cancel writes the kept values back. The rest answers which
 * settings the site fixed for the sheet's printer, draws the dialogs' icons and tells the owning
 * window of a change.
 */
#include "dproc/dialogs/security/setting_dlg_steps.h"

#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"

BOOL ReadSheetFixSetting(PageContext ctx, BYTE block[FIX_SETTING_SIZE])
{
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE)
        return FALSE;
    return GetFixSettingData(hPrinter, block);
}

BOOL IsSheetSettingFixed(PageContext ctx, LPCSTR pszName)
{
    BYTE block[FIX_SETTING_SIZE];
    // The order of the two tests matters: the block is not initialised and holds data only after a
    // successful read.
    return ReadSheetFixSetting(ctx, block) && IsInFixSettingList(block, pszName);
}

void SetDlgCheck(HWND hDlg, int nCtrlId, BOOL bOn)
{
    CheckDlgButton(hDlg, nCtrlId, bOn ? BST_CHECKED : BST_UNCHECKED);
}

BOOL IsDlgChecked(HWND hDlg, int nCtrlId)
{
    // A box in the indeterminate state counts as off.
    return IsDlgButtonChecked(hDlg, nCtrlId) == BST_CHECKED;
}

void NotifyOwnerChanged(HWND hDlg)
{
    if (HWND hOwner = GetParent(hDlg))
        SendMessageW(hOwner, PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

BOOL IsDriverSheetContext(PageContext ctx)
{
    // The kind is the first byte of the record that the context's lParam points to; a null context
    // or record answers FALSE.
    const auto* rec = ctx ? reinterpret_cast<const BYTE*>(ctx->lParam) : nullptr;
    return rec && rec[0] == CONTEXT_KIND_SHEET;
}

SHORT GetDevSwitch(const DevOption& d, size_t off)
{
    SHORT v;
    // Copying bytes reads a field known only by its offset without casting to a SHORT pointer. The
    // offset must be that of a 16-bit member.
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&d) + off, sizeof v);
    return v;
}

void SetDevSwitch(DevOption& d, size_t off, SHORT v)
{
    std::memcpy(reinterpret_cast<BYTE*>(&d) + off, &v, sizeof v);
}

void KeepDevSwitches(DevSwitchBoxes& b, const DevOption& d)
{
    // Stops at the size of anKept. A table with more than 8 boxes would have its later switches
    // neither kept nor restored, so the limit has to grow with it.
    for (size_t i = 0; i < b.nBoxes && i < kMaxDevSwitchBoxes; ++i)
        b.anKept[i] = GetDevSwitch(d, b.pBoxes[i].off);
}

// Relies on an earlier KeepDevSwitches with the same table, since values are matched by index.
void RestoreDevSwitches(const DevSwitchBoxes& b, DevOption& d)
{
    for (size_t i = 0; i < b.nBoxes && i < kMaxDevSwitchBoxes; ++i)
        SetDevSwitch(d, b.pBoxes[i].off, b.anKept[i]);
}

void ShowDevSwitches(HWND hDlg, const DevSwitchBoxes& b, const DevOption& d)
{
    for (size_t i = 0; i < b.nBoxes; ++i)
        SetDlgCheck(hDlg, b.pBoxes[i].nCtrlId, GetDevSwitch(d, b.pBoxes[i].off) != 0);
}

// Writes 0 or 1 whatever was stored before: a field of 2 shows as checked and becomes 1 at OK.
void ReadDevSwitches(HWND hDlg, const DevSwitchBoxes& b, DevOption& d)
{
    // Hidden boxes still carry the values they were shown with.
    for (size_t i = 0; i < b.nBoxes; ++i)
        SetDevSwitch(d, b.pBoxes[i].off, IsDlgChecked(hDlg, b.pBoxes[i].nCtrlId) ? 1 : 0);
}

const DevSwitchBox* FindDevSwitchBox(const DevSwitchBoxes& b, int nCtrlId)
{
    for (size_t i = 0; i < b.nBoxes; ++i)
        if (b.pBoxes[i].nCtrlId == nCtrlId)
            return &b.pBoxes[i];
    return nullptr;
}

BOOL ChangeDevSwitch(HWND hDlg, PageContext ctx, const DevSwitchBox& box, void* pCheckData, LONG nHintId)
{
    DevOption* d = GetSheetDevOption(ctx);
    if (!d)
        return FALSE;
    const SHORT nOld = GetDevSwitch(*d, box.off);
    // The new value is in the block before the check runs. With an old value of 0 and a box just
    // checked, the field becomes 1; an answer of 100 puts back 0 and clears the box, and the owner
    // is not told.
    SetDevSwitch(*d, box.off, IsDlgChecked(hDlg, box.nCtrlId) ? 1 : 0);
    const LONG r = DoConstraintsEx(FALSE, hDlg, pCheckData, WORD(box.nCtrlId), -1, nullptr, 0);
    if (IsChangeRefused(r)) {
        SetDevSwitch(*d, box.off, nOld);
        SetDlgCheck(hDlg, box.nCtrlId, nOld != 0);
    }
    UpdateHintArea(hDlg, ctx, nHintId, FALSE);
    // Compares the field itself, so a change that did not last counts as none, whatever undid it.
    if (GetDevSwitch(*d, box.off) == nOld)
        return FALSE;
    NotifyOwnerChanged(hDlg);
    return TRUE;
}

BOOL OnDevSwitchCommand(HWND hDlg, WPARAM wParam, PageContext ctx, const DevSwitchBoxes& b, void* pCheckData,
                        LONG nHintId, void (*pfnUpdate)(HWND, PageContext))
{
    DevOption* d = GetSheetDevOption(ctx);
    if (!d)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        if (id == IDOK)
            ReadDevSwitches(hDlg, b, *d);
        else
            RestoreDevSwitches(b, *d);
        // 1 and 2 are the values of IDOK and IDCANCEL.
        EndDialog(hDlg, id == IDOK ? 1 : 2);
        return TRUE;
    }
    const DevSwitchBox* box = FindDevSwitchBox(b, id);
    if (!box || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    // The result is not needed: the controls are updated even after a refused change, since the
    // check may have altered their state.
    ChangeDevSwitch(hDlg, ctx, *box, pCheckData, nHintId);
    if (pfnUpdate)
        pfnUpdate(hDlg, ctx);
    return TRUE;
}

BOOL DrawSettingDlgItem(HWND hDlg, LPARAM lParam, const int* pIconIds)
{
    const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!pItem)
        return FALSE;
    const LONG id = LONG(pItem->CtlID);
    if (id == IDC_HINT_FRAME) {
        DrawConstraintIcon(pItem);
        return TRUE;
    }
    // A null list is allowed and means the dialog has no icons of its own.
    for (const int* p = pIconIds; p && *p; ++p)
        if (*p == id) {
            ReqDrawStopInfoIcon(hDlg, id, pItem, g_StopIconTable);
            return TRUE;
        }
    return FALSE;
}
