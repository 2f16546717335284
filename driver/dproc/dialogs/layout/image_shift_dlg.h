// The Image Shift Setting dialogs: kind 1 with direction radios and every length in the dialog,
// kinds 2 and 3 with signed shifts and the intervals and outside offset on two tab pages.
#pragma once
#include "dproc/dialogs/layout/shift_values.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_IMAGE_SHIFT_MFP  136
#define DLG_IMAGE_SHIFT_POD  3366
#define DLG_IMAGE_SHIFT_POD2 3748
#define DLG_SHIFT_POD_TAB1   3376
#define DLG_SHIFT_POD_TAB2   3377
#define DLG_SHIFT_POD2_TAB1  3749
#define DLG_SHIFT_POD2_TAB2  3750

INT_PTR ImageShiftDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR ImageShiftPodDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR ImageShiftPod2DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR ImgShiftPodTab1Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR ImgShiftPodTab2Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR ImgShiftPod2Tab1Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR ImgShiftPod2Tab2Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The template of the model's kind (1, 2, 3), 0 for any other kind.
int ImageShiftTemplateFor(int nKind);
// The Layout page's opening: the start tab of kinds 2 and 3, the frozen preview around the modal
// run; IDOK, IDCANCEL, or 0 when the model's kind has no dialog.
INT_PTR OpenImageShiftDlg(HWND hOwner, PageContext ctx, int nKind);
// What the opener sets first: kinds 2 and 3 start on their second tab for a booklet or adhesive binding.
void SetImageShiftStartTab(PageContext ctx, int nKind);

// ---- shared by the dialogs and their pages ------------------------------------------------

// The kind of the dialog that is open (1, 2 or 3) and the unit switch that runs, if any.
extern int g_nShiftDlgKind;
extern int g_nShiftUnitSwitch;
// The unit the open dialog reads in: kind 3 always millimetres, whatever the block holds.
int ShiftReadUnit(const OEMDEV* pDoc);
// The unit the kind-1 and kind-2 dialogs show: their mm radio.
int ShiftShownUnit(HWND hOwner, const OEMDEV* pDoc);
