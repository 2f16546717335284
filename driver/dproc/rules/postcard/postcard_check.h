// Full-bleed postcards: whether the printer has the postcard unit (asked once per sheet), and
// whether the paper settings allow printing a postcard without margins. A refusal switches the
// option off and names the reason in the sheet's postcard message.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

enum PostcardMessage : LONG {
    POSTCARD_OK = 0,
    POSTCARD_STANDARD_PAPER = 341,
    POSTCARD_BAD_PROFILE = 342,
    POSTCARD_PROPORTIONS = 343,
    POSTCARD_UNREACHABLE = 344,
    POSTCARD_NO_UNIT = 345,
    POSTCARD_DOC_SIZE = 346,
    POSTCARD_OUT_SIZE = 347,
};

void QueryPostcardUnit(HWND hPage, PageContext ctx);
void CheckPostcardUnitPaper(PageContext ctx, SheetWorkArea* pWork);
// The output paper in 0.1 mm; 0 x 0 when the list has no entry of that value.
void GetPostcardOutSize(const OEMDEV* pBlk, const dmode::PaperListEntry* pList, int nCount, LONG nOutPaper,
                        LONG* pWidth, LONG* pLength);
// The unit's answer in a USB status list: its rows' keys and values compared within their fields.
BOOL IsPostcardUnitInUsbList(const void* pList);
