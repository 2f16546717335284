// The Watermark Setting dialog: the sheet's watermark lists (public, private and their order) edited
// in memory, the document's current watermark edited with a live preview.
#pragma once
#include "plat/win.h"

#define DLG_WATERMARK_SETTING 111
// Posted to the dialog when the list draws a newly selected entry: the entry switch runs on it.
#define WM_WMK_SWITCH_ENTRY (WM_USER + 0x200)

INT_PTR CALLBACK WatermarkSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
