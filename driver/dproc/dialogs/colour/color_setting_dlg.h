// The Color Setting dialogs of VARNEL_S's thirteen colour templates: VARNEL_D's entry runs them
// whole; this procedure only hands it every message with the template id.
#pragma once
#include "plat/win.h"

// The procedure of one colour template (122, 123, 124, 125, 128, 2505 to 2508, 2529, 2530, 2589, 2590).
template <int TemplateId> INT_PTR CALLBACK ColorSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The shared body: VARNEL_D's answer when it handled the message, else FALSE.
INT_PTR RunColorSettingDlg(int nTemplateId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

template <int TemplateId> INT_PTR CALLBACK ColorSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunColorSettingDlg(TemplateId, hDlg, uMsg, wParam, lParam);
}
