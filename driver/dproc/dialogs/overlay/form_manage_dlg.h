// The Overlay Form file Management dialog: the driver's list of the overlays a printer keeps in its
// own storage, beside the overlays the printer reports (template 127) or alone (194).
#pragma once
#include "dproc/stores/forms/form_lists.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_MANAGE_FORM   127
#define DLG_MANAGE_FORM_2 194

// The printer's overlays merged into the device list: each one gets an entry (its overlay name its
// description) unless the list has one of that name and location, and the on-device flag. FALSE, the
// list untouched, when the printer has no address or does not answer.
BOOL MergeDeviceOverlays(PageContext ctx, DevFormList* pList);

INT_PTR CALLBACK ManageFormFileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
