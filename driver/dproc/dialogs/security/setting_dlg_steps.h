// What the printer sheet's setting dialogs share besides the common dialog chain: the printer's
// fixed-setting block and a device-block switch changed under the constraint check.
#pragma once
#include <cstddef>

#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// The printer's fixed-setting block; FALSE (nothing fixed) without a printer or a block of its size.
BOOL ReadSheetFixSetting(PageContext ctx, BYTE block[FIX_SETTING_SIZE]);
// The block names that setting; FALSE when there is no block.
BOOL IsSheetSettingFixed(PageContext ctx, LPCSTR pszName);

// The check answered 100 (the user declined) or 101: the change is undone on the spot.
inline BOOL IsChangeRefused(LONG nResult) { return nResult == 100 || nResult == 101; }

// A check box and the 16-bit switch of the device block it shows (0 off, 1 on), by byte offset.
struct DevSwitchBox {
    int nCtrlId;
    size_t off;
};
#define DEV_SWITCH_BOX(id, member) DevSwitchBox{id, offsetof(DevOption, member)}
inline constexpr size_t kMaxDevSwitchBoxes = 8;

// The dialog's boxes: their values as the dialog found them (for Cancel), shown, read back at OK.
struct DevSwitchBoxes {
    const DevSwitchBox* pBoxes;
    size_t nBoxes;
    SHORT anKept[kMaxDevSwitchBoxes];
};
void KeepDevSwitches(DevSwitchBoxes& b, const DevOption& d);
void RestoreDevSwitches(const DevSwitchBoxes& b, DevOption& d);
void ShowDevSwitches(HWND hDlg, const DevSwitchBoxes& b, const DevOption& d);
void ReadDevSwitches(HWND hDlg, const DevSwitchBoxes& b, DevOption& d);
const DevSwitchBox* FindDevSwitchBox(const DevSwitchBoxes& b, int nCtrlId);
SHORT GetDevSwitch(const DevOption& d, size_t off);
void SetDevSwitch(DevOption& d, size_t off, SHORT v);

// The box was clicked: its switch takes the box's state and the constraint check runs for the box; a
// refusal puts the old value and the check back. The hint area of nHintId follows. TRUE when the value
// changed and stands (the sheet is told).
BOOL ChangeDevSwitch(HWND hDlg, PageContext ctx, const DevSwitchBox& box, void* pCheckData, LONG nHintId);

// The commands the switch dialogs share: OK reads the boxes back and ends with 1, Cancel puts the kept
// values back and ends with 2, a click on a box changes its switch (ChangeDevSwitch) and then runs
// pfnUpdate. FALSE for any other command.
BOOL OnDevSwitchCommand(HWND hDlg, WPARAM wParam, PageContext ctx, const DevSwitchBoxes& b, void* pCheckData,
                        LONG nHintId, void (*pfnUpdate)(HWND, PageContext));

// WM_DRAWITEM of a setting dialog: the constraint mark of the hint area and the dialog's stop and
// information icons (pIconIds ended by 0). FALSE for any other control.
BOOL DrawSettingDlgItem(HWND hDlg, LPARAM lParam, const int* pIconIds);

void SetDlgCheck(HWND hDlg, int nCtrlId, BOOL bOn);
BOOL IsDlgChecked(HWND hDlg, int nCtrlId);
// PSM_CHANGED to the window that owns the dialog (the sheet's page).
void NotifyOwnerChanged(HWND hDlg);
// The page context belongs to VARNEL_C's own sheet, not to a host record.
BOOL IsDriverSheetContext(PageContext ctx);
