// The two pop-ups VARNEL_C shows while a job prints: the pages found nearly blank, with the choice to
// print them or not, and the document file name the job will carry.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_CHK_BLANK_RATIO 3229
#define DLG_DOC_FILE_NAME   3362

#pragma pack(push, 1)
struct BlankRatioPopupParam {
    OEMDEV* pOem;           // reads nChkBlankRatio
    HANDLE* phPrinter;
    LPCWSTR pszPages;       // "2,5": the page numbers, as VARNEL_C lists them
};
struct FileNamePopupParam {
    OEMDEV* pOem;           // reads and writes szOutputFileName, the job's document file name
    HANDLE* phPrinter;
};
#pragma pack(pop)
static_assert(sizeof(BlankRatioPopupParam) == 24 && sizeof(FileNamePopupParam) == 16);

// IDYES or IDNO, or MyDialogBox's failure value (also, with no dialog, for a null parameter).
PLAT_EXPORT INT Popup_ChkBlankRatioDlg(BlankRatioPopupParam* pParam);
// IDOK or IDCANCEL, or MyDialogBox's failure value (also, with no dialog, for a null parameter or block).
PLAT_EXPORT INT Popup_FileNameSettingDlg(FileNamePopupParam* pParam);

INT_PTR CALLBACK ChkBlankRatioDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DocFileNameDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The host opens the pop-ups on a sheet's settings as VARNEL_C opens them on a job's.
INT_PTR OpenChkBlankRatioOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
INT_PTR OpenDocFileNameOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
