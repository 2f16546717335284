// The Numbering dialog: how the numbering stamp counts. The short form (template 193) sets type,
// pages, density and start number; the long form (224) of the Date / Time / Page Edit variants 3 and
// 4 sets start number, number style and font size.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_NUMBERING_SHORT 193
#define DLG_NUMBERING_LONG 224

// The form the model's Date / Time / Page Edit variant uses.
int NumberingTemplateId();

INT_PTR CALLBACK NumberingEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Opens the model's form on the page's sheet with the procedure given (the host's, which calls on to
// the dialog's own).
INT_PTR OpenNumberingOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
