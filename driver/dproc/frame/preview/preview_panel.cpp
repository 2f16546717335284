// The panel's state lives in the sheet's work area so that every page of the sheet shows the view
// the user chose last, and the printer picture keeps its scroll position across pages.
#include "dproc/frame/preview/preview_panel.h"

#include "dproc/frame/preview/paper_view.h"

#include <algorithm>
#include <cstring>

#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/services/webservice/device_lists.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/window_help.h"
#include "dproc/services/windows/window_utils.h"
#include "plat/gdi_draw.h"

// Runs the preview area of a property page: sets up its control, switches between the paper or
// quality picture and the printer picture, scrolls the latter and opens the printer's web page.
// PreviewPanelProc reacts to page messages and changes the shared PreviewPanelState;
// DrawPreviewPanel later reads that state to pick the view. A control must be recorded by
// SubclassPreviewCtrl before SetPreviewScrollRange can find it or PreviewScrollProc can handle its
// scroll messages. Scroll positions live both in the control's bars, which drawing reads, and in
// the panel state, from which the bars are set again.
PreviewCallLog g_PreviewCallLog;

namespace {

// On these pages DrawPreviewPanel draws the printer picture whatever bPrinterView says.
constexpr LONG kPrinterPages[] = {156, 157};
// Serves both as the horizontal scroll range and as the least width of the drawing target. The two
// must stay equal, or scrolling would stop short of the picture's right edge or run past it.
constexpr int kPrinterWidth = PRINTER_VIEW_MIN_WIDTH;
constexpr int kLineStep = 10;

// Gives null for a null context or a missing work area; the row lookups accept that null, so
// callers can pass the result straight on.
PreviewPanelState* panel_of(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w ? &w->preview : nullptr;
}

// Narrower than the list of pages with a quality control in GetPreviewCtrlId: 205 and 2531 have
// that control too, but DrawPreviewPanel gives them the paper view.
BOOL is_quality_page(LONG nPageId) { return nPageId == 105 || nPageId == 196; }
BOOL is_printer_page(LONG nPageId) { return std::find(std::begin(kPrinterPages), std::end(kPrinterPages), nPageId) != std::end(kPrinterPages); }

// Colour models that choose the colour mode in a combo show the paper view on their quality pages too.
BOOL quality_shows_paper()
{
    return pUiDeviceModel && pUiDeviceModel->bColorDevice && pUiDeviceModel->nSelectColorUI == 1;
}

PreviewCtrlRow* row_of_page(PreviewPanelState* p, HWND hPage)
{
    if (!p)
        return nullptr;
    // The count is clamped to the array's size, so a bad nRows can't lead the loop outside aRows.
    const LONG n = std::clamp<LONG>(p->nRows, 0, PREVIEW_MAX_CTRLS);
    for (LONG i = 0; i < n; ++i)
        if (p->aRows[i].hPage == hPage)
            return &p->aRows[i];
    return nullptr;
}

PreviewCtrlRow* row_of_ctrl(PreviewPanelState* p, HWND hCtrl)
{
    if (!p)
        return nullptr;
    const LONG n = std::clamp<LONG>(p->nRows, 0, PREVIEW_MAX_CTRLS);
    for (LONG i = 0; i < n; ++i)
        if (p->aRows[i].hCtrl == hCtrl)
            return &p->aRows[i];
    return nullptr;
}

// Replaces the control's own window procedure. The row is looked up anew for each message through
// the parent page's context, since the row holds the previous procedure; without one, the default
// handling applies.
LRESULT CALLBACK PreviewScrollProc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    PreviewCtrlRow* row = row_of_ctrl(panel_of(GetPageContext(GetParent(hCtrl))), hCtrl);
    if (!row || !row->pfnPrevProc)
        return DefWindowProcW(hCtrl, uMsg, wParam, lParam);
    // Scroll messages end here and don't reach the previous procedure, so the position is changed
    // in one place only.
    if (uMsg == WM_HSCROLL)
        return ScrollPreviewHorz(hCtrl, wParam);
    if (uMsg == WM_VSCROLL)
        return ScrollPreviewVert(hCtrl, wParam);
    return CallWindowProcW(reinterpret_cast<WNDPROC>(row->pfnPrevProc), hCtrl, uMsg, wParam, lParam);
}

void set_bar(HWND hCtrl, int nBar, int nMax, int nPage, int nPos)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = nMax;
    // A negative page size, possible when the control is smaller than the bars deducted from it,
    // would turn into a huge unsigned number without the clamp.
    si.nPage = UINT(std::max(nPage, 0));
    si.nPos = nPos;
    SetScrollInfo(hCtrl, nBar, &si, TRUE);
}

// Moves one bar according to the scroll code in wParam, clamps the result, then stores it in both
// the bar and the panel state. Codes that name no movement keep the current position.
LRESULT scroll(HWND hCtrl, int nBar, WPARAM wParam)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(hCtrl, nBar, &si))
        return 0;
    const int nPage = int(si.nPage);
    int pos = si.nPos;
    switch (LOWORD(wParam)) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= nPage; break;
    case SB_PAGEDOWN: pos += nPage; break;
    case SB_THUMBPOSITION:
    // The thumb position arrives as 16 bits in the high word; the SHORT cast keeps its sign.
    case SB_THUMBTRACK: pos = SHORT(HIWORD(wParam)); break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax - nPage; break;
    default: break;
    }
    // The last position is the maximum less one page. With a range of 0 to 300, a page of 200 and
    // position 95, a line down gives 105 and is cut to 100. The outer max comes last so that a
    // page larger than the range yields nMin, not a negative position.
    pos = std::max(si.nMin, std::min(pos, si.nMax - nPage));
    const int old = si.nPos;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hCtrl, nBar, &si, TRUE);
    if (PreviewPanelState* p = panel_of(GetPageContext(GetParent(hCtrl)))) {
        (nBar == SB_HORZ ? p->nScrollX : p->nScrollY) = pos;
        // Marks the position as chosen, so SetPreviewScrollRange doesn't centre the picture again.
        p->bScrollInit = 1;
    }
    if (pos != old)
        InvalidateRect(hCtrl, nullptr, FALSE);
    return 0;
}

void open_printer_info(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->szDeviceAddress[0])
        return;
    // One byte longer than the field and zeroed, so the text is terminated even when the address
    // fills the field completely.
    char szAddress[sizeof w->szDeviceAddress + 1] = {};
    std::memcpy(szAddress, w->szDeviceAddress, sizeof w->szDeviceAddress);
    WCHAR szUrl[96];
    if (BuildPrinterInfoUrl(szAddress, szUrl, 96))
        ShellOpenFile(hPage, szUrl);
}

// Leaves out the slash, colon, at sign and space, so an accepted address can only form the host
// part of the URL, without a path, port or user name.
BOOL is_host_char(WCHAR c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// Hex groups separated by colons, an IPv4 tail allowed: what a bracketed host may hold.
BOOL is_ipv6_literal(const WCHAR* p, int n)
{
    int colons = 0;
    for (int i = 0; i < n; ++i) {
        const WCHAR c = p[i];
        if (c == u':')
            ++colons;
        else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'.'))
            return FALSE;
    }
    // The shortest forms, such as "::1", have two colons; eight full groups have seven.
    return colons >= 2 && colons <= 7;
}

}  // namespace

void ResetPreviewCallLog() { std::memset(&g_PreviewCallLog, 0, sizeof g_PreviewCallLog); }

// Maps a page to the control that holds its preview. 0 means the page has none;
// GetPreviewCtrlOfPage then returns null and SubclassPreviewCtrl does nothing.
int GetPreviewCtrlId(LONG nPageId)
{
    static constexpr LONG kPaper[] = {100, 101, 104, 109, 110, 112, 113, 161, 171, 187, 190, 200, 201, 202, 203, 204, 206, 2288};
    static constexpr LONG kPrinter[] = {102, 107, 156, 157, 207, 208};
    static constexpr LONG kQuality[] = {105, 196, 205, 2531};
    if (std::find(std::begin(kPaper), std::end(kPaper), nPageId) != std::end(kPaper)) return IDC_PREVIEW_PAPER;
    if (std::find(std::begin(kPrinter), std::end(kPrinter), nPageId) != std::end(kPrinter)) return IDC_PREVIEW_PRINTER;
    if (std::find(std::begin(kQuality), std::end(kQuality), nPageId) != std::end(kQuality)) return IDC_PREVIEW_QUALITY;
    return 0;
}

HWND GetPreviewCtrlOfPage(LONG nPageId, HWND hPage)
{
    const int id = GetPreviewCtrlId(nPageId);
    return id && hPage ? GetDlgItem(hPage, id) : nullptr;
}

// Accepts either the page or a direct child of it: the frame control is sought in hWnd first, then
// in its parent. If neither has it, the whole of hWnd is repainted.
void InvalidatePreview(HWND hWnd)
{
    if (!hWnd)
        return;
    ++g_PreviewCallLog.nInvalidates;
    HWND hHolder = GetDlgItem(hWnd, IDC_PREVIEW_FRAME) ? hWnd : nullptr;
    if (!hHolder && GetParent(hWnd) && GetDlgItem(GetParent(hWnd), IDC_PREVIEW_FRAME))
        hHolder = GetParent(hWnd);
    if (!hHolder) {
        g_PreviewCallLog.hInvalidated = hWnd;
        InvalidateRect(hWnd, nullptr, FALSE);
        return;
    }
    g_PreviewCallLog.hInvalidated = hHolder;
    RECT rc{};
    GetWindowRect(GetDlgItem(hHolder, IDC_PREVIEW_FRAME), &rc);
    // Converts from screen to client coordinates of the holder, as InvalidateRect expects; the
    // count 2 treats the RECT as two points.
    MapWindowPoints(nullptr, hHolder, reinterpret_cast<POINT*>(&rc), 2);
    InvalidateRect(hHolder, &rc, FALSE);
}

void DrawPreviewFrame(HDC hdc, const RECT* pRect)
{
    if (!hdc || !pRect)
        return;
    // Right and bottom are exclusive in a RECT, so the lines run on the last pixel inside it.
    const int l = pRect->left, t = pRect->top, r = pRect->right - 1, b = pRect->bottom - 1;
    HPEN hShadow = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ hOld = SelectObject(hdc, hShadow);
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(hdc, r - pass, t, nullptr);
        LineTo(hdc, l, t);
        LineTo(hdc, l, b);
    }
    HPEN hLight = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_3DLIGHT));
    SelectObject(hdc, hLight);
    MoveToEx(hdc, l, b, nullptr);
    LineTo(hdc, r, b);
    LineTo(hdc, r, t);
    // Both pens must be out of the DC before they are deleted, because GDI can't delete a selected
    // object properly.
    SelectObject(hdc, hOld);
    DeleteObject(hShadow);
    DeleteObject(hLight);
}

void EnablePrinterInfoButton(HWND hPage, PageContext ctx)
{
    HWND hButton = hPage ? GetDlgItem(hPage, IDC_PRINTER_INFO) : nullptr;
    if (!hButton)
        return;
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    // The button's own visibility counts: the page itself is still hidden while it is set up.
    EnableWndIfVisible(hButton, w && w->szDeviceAddress[0]);
}

// Records the control and its previous procedure in the next free row. A full table leaves the
// control with its own procedure, and SetPreviewScrollRange then skips the page.
void SubclassPreviewCtrl(LONG nPageId, HWND hPage, PageContext ctx)
{
    PreviewPanelState* p = panel_of(ctx);
    HWND hCtrl = GetPreviewCtrlOfPage(nPageId, hPage);
    if (!p || !hCtrl || p->nRows < 0 || p->nRows >= PREVIEW_MAX_CTRLS)
        return;
    PreviewCtrlRow& row = p->aRows[p->nRows];
    row.hPage = hPage;
    row.hCtrl = hCtrl;
    row.pfnPrevProc = reinterpret_cast<void*>(
        SetWindowLongPtrW(hCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PreviewScrollProc)));
    // Raised last, so lookups find the row only once it is complete.
    ++p->nRows;
}

void SetPreviewScrollRange(LONG, HWND hPage, LONG, PageContext ctx, BOOL bPrinterView)
{
    PreviewPanelState* p = panel_of(ctx);
    PreviewCtrlRow* row = row_of_page(p, hPage);
    if (!row || !row->hCtrl)
        return;
    HWND hCtrl = row->hCtrl;
    // Only the printer picture scrolls. The bars are emptied, but nScrollX and nScrollY stay
    // untouched, so switching back restores the old position.
    if (!bPrinterView) {
        set_bar(hCtrl, SB_HORZ, 0, 0, 0);
        set_bar(hCtrl, SB_VERT, 0, 0, 0);
        EnableWindow(hCtrl, FALSE);
        return;
    }
    RECT rc{};
    GetWindowRect(hCtrl, &rc);
    // Takes off one pixel on each side for the border.
    int w = rc.right - rc.left - 2, h = rc.bottom - rc.top - 2;
    // A control narrower than the picture needs a horizontal bar, which costs it height.
    if (w < kPrinterWidth)
        h -= GetSystemMetrics(SM_CYHSCROLL);
    if (h < 0)
        w -= GetSystemMetrics(SM_CXVSCROLL);
    if (!p->bScrollInit) {
        p->bScrollInit = 1;
        // Centres the picture on first use: if it were 400 wide and the control 300, the start
        // would be 50. A control wider than the picture starts at 0.
        p->nScrollX = std::max(0, (kPrinterWidth - w) / 2);
        p->nScrollY = std::max(0, -(h / 2));
    }
    set_bar(hCtrl, SB_HORZ, kPrinterWidth, w, p->nScrollX);
    set_bar(hCtrl, SB_VERT, 0, h, p->nScrollY);
    EnableWindow(hCtrl, TRUE);
}

// The button names the view a click leads to, not the one shown, so bPrinterView selects the paper
// or quality text.
void SetViewToggleText(LONG nPageId, HWND hPage, BOOL bPrinterView)
{
    HWND hButton = hPage ? GetDlgItem(hPage, IDC_VIEW_TOGGLE) : nullptr;
    if (!hButton)
        return;
    int rec = P0_VIEW_PRINTER;
    if (bPrinterView)
        rec = is_quality_page(nPageId) && !quality_shows_paper() ? P0_VIEW_QUALITY : P0_VIEW_PAPER;
    SetWindowTextW(hButton, g_DispProperty0[rec].text);
}

LRESULT ScrollPreviewHorz(HWND hCtrl, WPARAM wParam) { return scroll(hCtrl, SB_HORZ, wParam); }
LRESULT ScrollPreviewVert(HWND hCtrl, WPARAM wParam) { return scroll(hCtrl, SB_VERT, wParam); }

// Writes pszUrl only on success; a failure leaves the caller's buffer as it was. At most 64 bytes
// of the address are used.
BOOL BuildPrinterInfoUrl(const char* pszAddress, LPWSTR pszUrl, DWORD cchUrl)
{
    if (!pszAddress || !pszAddress[0] || !pszUrl || cchUrl == 0)
        return FALSE;
    WCHAR szHost[65] = {};
    const int cb = int(strnlen(pszAddress, 64));
    const int n = MultiByteToWideChar(CP_ACP, 0, pszAddress, cb, szHost, 64);
    if (n <= 0)
        return FALSE;
    szHost[n] = 0;
    int len = n;
    BOOL bIpv6 = FALSE;
    // A colon or percent sign marks the address as IPv6, which must stand in brackets within a
    // URL.
    for (int i = 0; i < n; ++i)
        if (szHost[i] == u':' || szHost[i] == u'%')
            bIpv6 = TRUE;
    if (bIpv6) {
        for (int i = 0; i < n; ++i)
            if (szHost[i] == u'%') {
                len = i;
                break;
            }
        if (!is_ipv6_literal(szHost, len))
            return FALSE;
    } else {
        for (int i = 0; i < n; ++i)
            if (!is_host_char(szHost[i]))
                return FALSE;
    }
    szHost[len] = 0;
    WCHAR szOut[96];
    const int cch = bIpv6 ? wsprintfW(szOut, u"http://[%s]/", szHost) : wsprintfW(szOut, u"http://%s/", szHost);
    // An equal length is refused too, since the terminating zero needs one more character.
    if (cch <= 0 || DWORD(cch) >= cchUrl)
        return FALSE;
    std::memcpy(pszUrl, szOut, sizeof(WCHAR) * size_t(cch + 1));
    return TRUE;
}

void PreviewPanelProc(LONG nPageId, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG: {
        // Here lParam must be the page context itself; the later messages fetch it from the page
        // window.
        const PageContext ctx = reinterpret_cast<PageContext>(lParam);
        PreviewPanelState* p = panel_of(ctx);
        if (!p)
            return;
        // Must precede SetPreviewScrollRange, which finds the control through the row added here.
        SubclassPreviewCtrl(nPageId, hPage, ctx);
        SetPreviewScrollRange(nPageId, hPage, 0, ctx, p->bPrinterView);
        // The flag belongs to the shared state, so the pages initialised later skip this step.
        if (!p->bAddressResolved) {
            UpdateSheetDevAddress(ctx);
            p->bAddressResolved = 1;
        }
        if (pUiDeviceModel && pUiDeviceModel->bHeaderFooterNumberHF)
            ApplyDevHeaderFooterList(ctx);
        return;
    }
    case WM_COMMAND: {
        if (HIWORD(wParam) != BN_CLICKED)
            return;
        const PageContext ctx = GetPageContext(hPage);
        if (LOWORD(wParam) == IDC_VIEW_TOGGLE) {
            PreviewPanelState* p = panel_of(ctx);
            if (!p)
                return;
            // Flipped first, because the range, the button text and the repaint below all depend
            // on the new value.
            p->bPrinterView = !p->bPrinterView;
            SetPreviewScrollRange(nPageId, hPage, 0, ctx, p->bPrinterView);
            SetViewToggleText(nPageId, hPage, p->bPrinterView);
            InvalidatePreview(hPage);
        } else if (LOWORD(wParam) == IDC_PRINTER_INFO) {
            open_printer_info(hPage, ctx);
        }
        return;
    }
    case WM_NOTIFY: {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!pHdr || pHdr->code != UINT(PSN_SETACTIVE))
            return;
        const PageContext ctx = GetPageContext(hPage);
        if (PreviewPanelState* p = panel_of(ctx)) {
            // Another page may have switched the view or scrolled since this one was last active,
            // so its bars and button are brought into line with the shared state.
            SetPreviewScrollRange(nPageId, hPage, 0, ctx, p->bPrinterView);
            SetViewToggleText(nPageId, hPage, p->bPrinterView);
        }
        return;
    }
    default:
        return;
    }
}

void DrawPreviewPanel(LONG nPageId, HWND hPage, HDC hdc, const RECT* pRect, PageContext ctx, DWORD dwFlags)
{
    if (!hdc || !pRect)
        return;
    const BOOL bFrozen = (dwFlags & PREVIEW_FROZEN) != 0;
    const OEMDEV* pBlk = !ctx ? nullptr : bFrozen ? GetSheetPreviewDMode(ctx) : GetSheetDocDMode(ctx);
    ++g_PreviewCallLog.nPanelDraws;
    g_PreviewCallLog.nPageId = nPageId;
    g_PreviewCallLog.dwFlags = dwFlags;
    // When this is FALSE, blkDrawn still holds the block of an earlier draw, as the copy below is
    // skipped.
    g_PreviewCallLog.bHaveBlock = pBlk ? TRUE : FALSE;
    if (pBlk)
        std::memcpy(&g_PreviewCallLog.blkDrawn, pBlk, sizeof(OEMDEV));

    const BOOL bPrinterPage = is_printer_page(nPageId);
    const PreviewPanelState* p = panel_of(ctx);
    if (!bPrinterPage && !(p && p->bPrinterView)) {
        if (is_quality_page(nPageId) && !quality_shows_paper()) {
            DrawQualityView(hdc, pRect, ctx, bFrozen);
        } else {
            DrawPaperView(hdc, pRect, ctx, bFrozen);
        }
        return;
    }

    using PFN_DrawPrinterView = void (*)(HDC, const RECT*, const PrinterViewRequest*);
    // The printer picture is drawn through a function table entry; while that is null, neither
    // picture nor frame is drawn.
    const auto pfnDraw = reinterpret_cast<PFN_DrawPrinterView>(g_DDProc.apfn[DDP_DrawPrinterView]);
    if (!pfnDraw)
        return;
    PrinterViewRequest req;
    std::memset(&req, 0, sizeof req);
    POINT ptOld{};
    HWND hCtrl = GetPreviewCtrlOfPage(nPageId, hPage);
    // Moves the origin against the scroll position: at position 50, what is drawn at x = 50 lands
    // at 0.
    if (hCtrl)
        SetViewportOrgEx(hdc, -GetScrollPos(hCtrl, SB_HORZ), -GetScrollPos(hCtrl, SB_VERT), &ptOld);
    BuildPrinterViewRequest(!bPrinterPage, ctx, &req, pBlk);
    RECT rcTarget = {pRect->left + 2, pRect->top + 2, pRect->right - 2, pRect->bottom - 2};
    // The target may grow wider than pRect; the part beyond it comes into view by scrolling.
    rcTarget.right = rcTarget.left + std::max<LONG>(kPrinterWidth, rcTarget.right - rcTarget.left);
    rcTarget.bottom = std::max(rcTarget.bottom, rcTarget.top);
    pfnDraw(hdc, &rcTarget, &req);
    // The old origin must be back before the frame is drawn, or the frame would scroll along with
    // the picture.
    if (hCtrl)
        SetViewportOrgEx(hdc, ptOld.x, ptOld.y, nullptr);
    DrawPreviewFrame(hdc, pRect);
}
