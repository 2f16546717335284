// The page commands: BeginPage with the page's set-up and EndPage, the BeginPage command table and the
// values its options take. Both the job frame and the replay of a recorded job call these.
#pragma once
#include "drender/core/page_params.h"
#include "drender/core/pdev.h"
#include "drender/core/side_values.h"

struct PageCommandOption;

void XlBeginSession(XlPDEV* pdev);
void XlBeginPage(XlPDEV* pdev, const PageParams& page);
void XlEndPage(XlPDEV* pdev, WORD copies);
BYTE XlPageOrientation(XlPDEV* pdev, const PageParams& page);

// The BeginPage command table: an entry's options by the entry's name, an option by its keyword, and the
// option of a paper id by the paper's keyword in the model. -1 when there is none.
const PageCommandOption* FindPageCommand(const char* name, const XlPDEV* pdev);
int FindPageOptionIndex(const PageCommandOption* options, const char* keyword);
int FindPaperOptionIndex(const PageCommandOption* options, LONG paperId);

// The binding margin added to the paper of a page bound on an edge, in 0.1 mm at the output scale
// (millionths); 0 for an edge that takes none. *toWidth tells which side of the paper grows: the one across
// the bound edge as the page lies on the paper (XlBindingSideOf).
LONG XlBindingMargin(LONG edge, BOOL portrait, LONG margin, LONG scale, BOOL* toWidth);
// The per-page list's paper for the sheet starting now, or 0: the tab paper of the pending tab row, or of
// the first row that falls on this sheet.
LONG PerPageTabPaper(XlPDEV* pdev, const PageParams& page);
// Once a BeginPage has taken the pending tab row's paper, the next sheet looks for its own again.
void ClearPendingTabRow(XlPDEV* pdev);

// A custom page's size as sent: the height held to the model's largest custom height.
void XlClampCustomSize(LONG width, LONG height, LONG maxHeight, WORD* outWidth, WORD* outHeight);
// The MediaSize code of a standard paper's size value.
BYTE XlMediaSizeCode(LONG v);
// The copies each page is printed with: the printer repeats a collated job itself.
WORD XlPageCopies(XlPDEV* pdev);

// Values of the BeginPage command options: a decimal text read digit by digit from the right (a character
// counts by its low four bits), a vendor-unique command ("VDU/" and code_value/ fields) and the PCL XL
// names of media sizes and sources (255 when not listed).
DWORD ParseDecimalString(const char* text);
BOOL IsVendorUniqueCommand(const char* text);
void XlSendVendorUnique(XlPDEV* pdev, const char* command);
BYTE XlMediaSizeValue(const char* name);
BYTE XlMediaSourceValue(const char* name);
bool XlFindMediaSize(const char* name, BYTE* value);
bool XlFindMediaSource(const char* name, BYTE* value);
