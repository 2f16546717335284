// The host's way to one picture of the preview panel: a sheet made for the printer from a driver
// DEVMODE, a page window holding the panel's controls, and the picture drawn as the page draws it.
#include <cstring>

#include "dproc/exports/host/host_dialog.h"
#include "common/driver_dmode.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

namespace {

constexpr LONG kBasicsPage = 100;
constexpr LONG kQualityPage = 196;
// The watermark dialog's page when the settings name no user paper: A4 portrait in 0.1 mm.
constexpr LONG kDefaultPageWidth = 2100, kDefaultPageLength = 2970;

// A dialog-like window: it keeps the page context where the pages keep theirs.
const char16_t* page_class()
{
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.lpszClassName = u"VarnelPreviewHostPage";
        return RegisterClassW(&wc) != 0;
    }();
    return registered ? u"VarnelPreviewHostPage" : u"STATIC";
}

HWND make_child(HWND hParent, const char16_t* pszClass, int nId, const RECT& rc)
{
    return CreateWindowExW(0, pszClass, u"", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                           rc.bottom - rc.top, hParent, reinterpret_cast<HMENU>(INT_PTR(nId)), nullptr, nullptr);
}

BOOL draw_watermark(const OEMDEV* pBlk, HDC hdc, const RECT* prc)
{
    WatermarkDrawInfo info;
    std::memset(&info, 0, sizeof info);
    LONG w = kDefaultPageWidth, l = kDefaultPageLength;
    if (pBlk->nPaperSize == 256 && pBlk->sizInUserDefPaperMM.cx > 0 && pBlk->sizInUserDefPaperMM.cy > 0) {
        w = pBlk->sizInUserDefPaperMM.cx;
        l = pBlk->sizInUserDefPaperMM.cy;
    }
    info.rcPage = RECT{0, 0, w, l};
    info.rcLogical = info.rcPage;
    MakeWatermarkDrawInfo(&info, &pBlk->WmkInfo);
    FitWatermarkPageTo(&info, prc->right - prc->left, prc->bottom - prc->top);
    const RECT rcClient{0, 0, prc->right - prc->left, prc->bottom - prc->top};
    POINT ptOld{};
    SetViewportOrgEx(hdc, prc->left, prc->top, &ptOld);
    ComposeWatermarkPicture(&info, hdc, &rcClient, pBlk);
    SetViewportOrgEx(hdc, ptOld.x, ptOld.y, nullptr);
    return TRUE;
}

}  // namespace

// Draws the view ("paper", "printer", "quality", "summary" or "watermark") of the settings in pdm for hPrinter
// into prc of hdc. FALSE with ERROR_INVALID_PARAMETER for another view or a DEVMODE that is not a
// whole driver DEVMODE, ERROR_NOT_ENOUGH_MEMORY.
PLAT_EXPORT BOOL HostDrawPreview(HANDLE hPrinter, LPCSTR pszView, const DEVMODEW* pdm, DWORD cbDm, HDC hdc,
                                 const RECT* prc)
{
    const char* view = pszView ? pszView : "";
    const bool printer = std::strcmp(view, "printer") == 0, quality = std::strcmp(view, "quality") == 0;
    const bool summary = std::strcmp(view, "summary") == 0, watermark = std::strcmp(view, "watermark") == 0;
    const bool paper = std::strcmp(view, "paper") == 0;
    if (!(printer || quality || summary || watermark || paper) || !hPrinter || !pdm || !hdc || !prc ||
        cbDm < DRIVER_DMODE_SIZE || pdm->dmSize != sizeof(DEVMODEW) ||
        pdm->dmDriverExtra != DRIVER_DMODE_SIZE - sizeof(DEVMODEW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SheetState* s = MakeHostSheet(hPrinter, *reinterpret_cast<const DriverDMode*>(pdm), false);
    if (!s) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.lParam = reinterpret_cast<LPARAM>(s);
    const PageContext ctx = &page;
    const LONG nPage = quality ? kQualityPage : kBasicsPage;
    const int cx = prc->right - prc->left, cy = prc->bottom - prc->top;

    // The page with the panel's controls where the page template puts them.
    HWND hPage = CreateWindowExW(0, page_class(), u"", WS_OVERLAPPED, 0, 0, cx + 40, cy + 120, nullptr, nullptr, nullptr,
                                 nullptr);
    BOOL ok = TRUE;
    if (hPage) {
        SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
        make_child(hPage, u"STATIC", IDC_PREVIEW_FRAME, RECT{0, 0, cx + 20, cy + 100});
        make_child(hPage, u"BUTTON", GetPreviewCtrlId(nPage), RECT{10, 10, 10 + cx, 10 + cy});
        make_child(hPage, u"BUTTON", IDC_VIEW_TOGGLE, RECT{10, cy + 20, 90, cy + 40});
        make_child(hPage, u"BUTTON", IDC_PRINTER_INFO, RECT{100, cy + 20, 180, cy + 40});
        s->work.preview.bPrinterView = printer ? 1 : 0;
        PreviewPanelProc(nPage, hPage, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ctx));
    }
    if (printer || quality || paper) {
        DrawPreviewPanel(nPage, hPage, hdc, prc, ctx, 0);
    } else if (summary) {
        HWND hTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, hPage, nullptr, nullptr, nullptr);
        DrawSettingSummary(hdc, prc, hPage, hTip);
        if (hTip)
            DestroyWindow(hTip);
    } else {
        ok = draw_watermark(GetSheetDocDMode(ctx), hdc, prc);
    }
    if (hPage)
        DestroyWindow(hPage);
    HeapFree(GetProcessHeap(), 0, s);
    return ok;
}
