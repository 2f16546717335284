// The Color Adjustment dialog of the Quality page: density, brightness and contrast of the job, the
// rows shown by the model's Color Adjustment type.
#pragma once
#include "common/oemdev.h"
#include "plat/win.h"

#define DLG_COLOR_ADJUST 197

INT_PTR CALLBACK ColorAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The density controls (label 2357, trackbar 2363, labels 2358 and 2359, edit 2360, up-down 2361),
// which the tone-curve Color Adjustment dialog has under the same ids. The dialog's DWLP_USER holds
// its page context.
// Ranges, labels and steps from the model's density range.
void SetupMonoDensityControls(HWND hDlg);
// nMonoDensity into the up-down control and the edit (whose change moves the trackbar).
void ShowMonoDensity(HWND hDlg, const OEMDEV* pDoc);
// EN_CHANGE of 2360: a whole number in range is stored and moves the trackbar; anything else nothing.
void OnMonoDensityEditChange(HWND hDlg);
// WM_HSCROLL from the trackbar: its position through the up-down control, stored when in range.
void OnMonoDensitySlider(HWND hDlg, HWND hSlider);
// The whole text as a signed integer: an optional minus sign and at least one digit, nothing else.
bool ParseWholeNumber(LPCWSTR psz, LONG* pv);
