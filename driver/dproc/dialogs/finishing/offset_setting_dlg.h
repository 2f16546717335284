// The Offset Setting dialog: how often the output stack is shifted sideways, after every N copies or
// N sheets of collated output, or after every N sheets (or as many as there are copies) of
// uncollated output.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_OFFSET_SETTING 217

INT_PTR CALLBACK OffsetSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The count typed in edit nEditId (3234 copies, 3237 collated sheets, 3240 uncollated sheets) into
// its field: TRUE when stored, FALSE for an empty text or a count outside 1 to the edit's limit.
BOOL ReadOffsetCount(HWND hDlg, PageContext ctx, int nEditId);
// The groups follow the collation and the choices of the dialog.
void UpdateOffsetCtrls(HWND hDlg, PageContext ctx);
