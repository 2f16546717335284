// Device Overlay Information: which of the overlays stored on the printer prints on the front and on
// the back, in what colour, density and placement, on which pages, with what the printer reported of
// the two chosen overlays. The file list (file_list.h) picks a number from all 100.
#pragma once
#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_DEV_OVERLAY_INFO 3108

namespace devovl {

enum OverlayInfoCtrl : int {
    IDC_DOI_LIST_LABEL = 3109, IDC_DOI_LIST = 3110, IDC_DOI_GET = 3111,
    IDC_DOI_FRONT_GROUP = 3112, IDC_DOI_BACK_GROUP = 3113,
    IDC_DOI_FRONT_PRINT = 3114, IDC_DOI_FRONT_NAME_LABEL = 3115, IDC_DOI_FRONT_NAME = 3116,
    IDC_DOI_FRONT_FILES = 3117, IDC_DOI_FRONT_COLOR_LABEL = 3118, IDC_DOI_FRONT_COLOR = 3119,
    IDC_DOI_FRONT_DENSITY_LABEL = 3120, IDC_DOI_FRONT_DENSITY = 3121, IDC_DOI_FRONT_DENSITY_SPIN = 3122,
    IDC_DOI_FRONT_DENSITY_RANGE = 3123, IDC_DOI_FRONT_PLACEMENT_LABEL = 3124, IDC_DOI_FRONT_PLACEMENT = 3125,
    IDC_DOI_BACK_PRINT = 3126, IDC_DOI_BACK_NAME_LABEL = 3127, IDC_DOI_BACK_NAME = 3128,
    IDC_DOI_BACK_FILES = 3129, IDC_DOI_BACK_COLOR_LABEL = 3130, IDC_DOI_BACK_COLOR = 3131,
    IDC_DOI_BACK_DENSITY_LABEL = 3132, IDC_DOI_BACK_DENSITY = 3133, IDC_DOI_BACK_DENSITY_SPIN = 3134,
    IDC_DOI_BACK_DENSITY_RANGE = 3135, IDC_DOI_BACK_PLACEMENT_LABEL = 3136, IDC_DOI_BACK_PLACEMENT = 3137,
    IDC_DOI_SAME = 3138, IDC_DOI_PAGES_LABEL = 3139, IDC_DOI_PAGES = 3140,
    IDC_DOI_FRONT_DENSITY_ICON = 3259, IDC_DOI_BACK_DENSITY_ICON = 3260, IDC_DOI_DEFAULT = 1032,
};
inline constexpr int kDevOvlDensityMin = 20;
inline constexpr int kDevOvlDensityMax = 100;
// Sent to the opening page when a print or same-as-front box changed (wParam: this dialog).
inline constexpr UINT kDevOvlChangedMsg = 1128;

INT_PTR CALLBACK DevOverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Paints list 3110's columns in the colours of the sides they show; the rest goes to the list.
LRESULT CALLBACK DevOverlayListBkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The 100 overlay numbers into combo 3116 or 3128 in the user's order (1..100 without a sound one).
void FillDevOverlayCombo(HWND hDlg, PageContext ctx, int nCombo);
// Text of this dialog's record with that key, case ignored; null when none.
LPCWSTR FindDispStringByKey(const char* pszKey);

}  // namespace devovl
