// The Cancel copy of a dialog opened from another dialog. The sheet's backup block already holds the
// opening dialog's copy, so the inner dialog keeps its own, one per opening (per window): two dialogs
// open at once, or one opened again from its own Cancel path, never share a buffer.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// WM_INITDIALOG: copies the working block for this window. FALSE when the context has no working
// block or there is no memory; Cancel then restores nothing.
BOOL KeepOwnBackup(HWND hDlg, PageContext ctx);
// Cancel: the window's copy back over the working block (TRUE), then EndDialog(IDCANCEL).
BOOL CancelWithOwnBackup(HWND hDlg, PageContext ctx);
// WM_DESTROY (every way out of the dialog): the window's copy is freed.
void ReleaseOwnBackup(HWND hDlg);
