// VARNEL_D's media type setting dialogs: the Configure page's button 1847 opens the model's variant
// (templates 155, 165, 166 and 3301), in which each tray's paper is recorded in the sheet's working
// device block. One engine serves the four variants; Cancel puts back what the variant edits.
#pragma once
#include "common/dev_option.h"
#include "ddproc/model/dd_context.h"
#include "plat/win.h"

#define IDC_MT_COLOR_NAME  13811
#define PSM_CHANGED_MSG    (WM_USER + 104)

// The template of a "Dlg_MediaType" type; 0 for a type without a dialog.
int MediaTypeTemplateOf(int nType);

INT_PTR CALLBACK MediaTypeSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// `TraySizeSet` of record k: 1 once a paper size was chosen for the tray. It lies in the device
// block's page-value bytes, past the four that the My Tab settings use.
SHORT GetTraySizeSet(const DevOption& dev, int k);
void SetTraySizeSet(DevOption* dev, int k, SHORT v);
