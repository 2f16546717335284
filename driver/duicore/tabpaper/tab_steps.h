// The per-page list handed to the renderer and the tab-paper steps of STARTPAGE and ENDPAGE: for each kind of
// list entry a group of tab texts, bracketed by the renderer's escapes, drawn through GDI on the tab area.
#pragma once
#include "duicore/tabpaper/tab_texts.h"
#include "plat/win.h"

class JobRecord;

// Pages per sheet of the job's n-up setting (1 without).
LONG PagesPerSheet(const OEMDEV& oem);

int SendPerPageList(HANDLE hPrinter, HDC hdc);
// event: 6 STARTPAGE, 7 ENDPAGE.
int RunTabPaperStep(HANDLE hPrinter, HDC hdc, int event);
int PrintTabTexts(JobRecord& rec, const InterSheetList& list, HDC hdc, int event, LONG sheet, LONG kind);
// From *pIndex on, the first row of the sheet with a tab paper, a text and (kind not negative) that print type.
const ISPageListData* NextTabEntry(const InterSheetList& list, LONG sheet, LONG* pIndex, LONG kind);
