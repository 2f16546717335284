#include "duicore/watermark/watermark_step.h"

#include <utility>

#include "duicore/core_model.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/ui_library.h"
#include "duicore/watermark/page_watermark.h"

bool RunPageEndWatermark(HDC hdc, JobRecord& rec) {
    const OEMDEV* oem = rec.oem();
    if (!oem->bWmk) return true;
    LONG nup = oem->bNup ? oem->nNup : 0;
    if (nup >= 7 && nup <= 9) nup = 0;
    const bool driverBooklet =
        (oem->nDuplex == 3 || oem->nDuplex == 4) && g_pCoreDeviceModel && g_pCoreDeviceModel->BookletPrint;
    if (oem->WmkInfo.bFstPg) {
        // The physical pages are counted when a page is sent, so at its end this page is not among them yet.
        const bool first = nup == 0 && !driverBooklet ? rec.Pages() - 1 == 0 : WORD(rec.Pages()) == 1;
        if (!first) return true;
    }
    if (PrivateEscapeValue(hdc, ESC_PAGE_END_DRAWING, 1) <= 0) return false;
    LONG w = rec.PageWidth(), h = rec.PageHeight();
    // Only a model that draws the watermark on the whole sheet sees the sheet turned under two-up, six-up and
    // booklets; the others draw it in the page's own cell, upright in the page's size.
    const bool onSheet = g_pCoreDeviceModel && g_pCoreDeviceModel->Watermark_DrawType == 3;
    if (onSheet && (nup == 1 || nup == 3 || driverBooklet)) std::swap(w, h);
    PrivateEscape(hdc, ESC_DRAW_BEGIN, nullptr, 0, nullptr, 0);
    const int drawn = DrawPageEndWatermark(hdc, GetCoreModule(), oem, w, h);
    PrivateEscape(hdc, ESC_DRAW_END, nullptr, 0, nullptr, 0);
    if (!drawn) PrivateEscapeValue(hdc, ESC_PAGE_END_DRAWING, 0);
    return PrivateEscapeValue(hdc, ESC_PAGE_END_DRAWING, 0) > 0;
}
