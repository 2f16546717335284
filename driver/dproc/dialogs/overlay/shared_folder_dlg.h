// The Overlay Shared Folder dialog of the printer's Settings page: the network folder in which the
// host overlay forms are shared between users, checked before it is taken.
#pragma once
#include <string>

#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_OVERLAY_SHARED_FOLDER 221

// The message (MessageStr entry) a folder is refused with, 0 when it passes, after
// CheckOverlaySharedFolder set its state in pDevOption.
int CheckSharedFolderText(DevOption* pDevOption);

// The folder browser's status line: the path cut from its end until it fits nMaxWidth pixels in
// the DC, with "..." after a cut.
std::u16string FitStatusText(HDC hdc, const std::u16string& path, int nMaxWidth);

INT_PTR CALLBACK OverlaySharedFolderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
