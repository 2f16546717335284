// The Date / Time / Page Edit dialog: the date stamp, the page number and, on some models, the
// numbering stamp of a job, each switched on and given its pages, colour and position. The model's
// variant (1-4) decides the template; one procedure serves all four.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_DATE_TIME_PAGE_1 2055
#define DLG_DATE_TIME_PAGE_2 191
#define DLG_DATE_TIME_PAGE_3 223
#define DLG_DATE_TIME_PAGE_4 233

// The swatch bitmap of VARNEL_R for a colour code: the date and page-number lists code black to cyan
// 1-7 (green 3, blue 4), the numbering list 0-6 (blue 2, green 3); other codes draw black.
UINT StampColourSwatchId(BOOL bNumberingCodes, LONG nCode);

// The template of the model's variant.
int DateTimePageEditTemplateId();

INT_PTR CALLBACK DateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Opens the model's variant on the page's sheet with the procedure given (the host's, which calls on
// to the dialog's own).
INT_PTR OpenDateTimePageEditOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
