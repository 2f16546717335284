// Small services of the pages: the stamp glyph check, the driver's identity, the administrator
// test, the watermark order entries and the Enter-key guard of the My Tab page.
#pragma once
#include "common/oemdev.h"
#include "common/wm_order.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// 1 when the font of the DC has ABC widths for every character (TrueType fonts only); 1 for an
// empty text, 0 for a null one.
BOOL CheckTextGlyphWidths(HDC hdc, LPCWSTR pszText);
BOOL CheckTextAtCentre(HDC hdc, int x, int y, const TEXTMETRICW* pMetrics, int nTextWidth, BOOL bOutline,
                       LPCWSTR pszText, int nStyle);
// The repeated stamp needs the same glyphs in every cell: the answer is the glyph check of the
// text, also for an area without width or height.
BOOL CheckTiledStampText(HDC hdc, int nFontWidth, int nFontHeight, const TEXTMETRICW* pMetrics, int nTextWidth,
                         BOOL bOutline, LPCWSTR pszText, int nStyle, int nAngle, int nFrame, int nFrameMargin,
                         int nColStart, int nRowStart, int nAreaWidth, int nAreaHeight);

// VARNEL_C binds it by name; TRUE when something was written.
PLAT_EXPORT BOOL GetCompanyName(LPWSTR pszOut, DWORD cchOut);
// A process-wide buffer, overwritten by the next call.
LPCWSTR GetDriverName(HANDLE hPrinter);
BOOL HasPrinterAdminAccess(LPCWSTR pszPrinter);
// Whether the user may administer the sheet's printer (shared presets and the Sharing box).
BOOL HasSheetAdminAccess(PageContext ctx);

// The list views' state pictures: three 15 x 15 pictures with masks, cut from VARNEL_R's strips;
// empty when a strip is missing. The caller destroys it.
HIMAGELIST CreateStateImageList();

BOOL IsSameWMarkEntry(const WMOrder* pEntry, const WMInfo* pInfo);
void SetWMarkOrderEntry(WMOrder* pEntry, const WMInfo* pInfo, BOOL bPublic);

BOOL IsEnterKeyAccepted(PageContext ctx);
