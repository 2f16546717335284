// Control visibility, the driver's help files, context-menu targets and small conversions.
#include <cstring>
#include <vector>

#include "dproc/services/windows/clip_test.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_help.h"

namespace {

const LONG kHitCaption = 2;   // WM_NCHITTEST over the caption bar

// The path of VARNEL_U with its file name replaced; false when it does not fit.
bool help_path(LPCWSTR pszFile, WCHAR (&szPath)[MAX_PATH])
{
    // GetModuleFileNameW returns the buffer size when the path was cut, so n equal to MAX_PATH is
    // a failure just as 0 is.
    const DWORD n = GetModuleFileNameW(g_Framework.hInstance, szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    DWORD name = 0;
    // After the loop, name is the position behind the last separator, or 0 when the path has none.
    for (DWORD i = 0; i < n; ++i)
        if (szPath[i] == u'\\' || szPath[i] == u'/')
            name = i + 1;
    const int len = lstrlenW(pszFile);
    // With name 20 and a file name of 11 characters the sum is 31 and fits; 259 is the largest sum
    // accepted, because the copy below also takes the terminator.
    if (name + DWORD(len) >= MAX_PATH)
        return false;
    std::memcpy(szPath + name, pszFile, (len + 1) * sizeof(WCHAR));
    return true;
}

// ptClient is in client coordinates of hDlg. A missing control holds no point, and the right and
// bottom edges count as outside, so touching controls never both claim a point.
bool rect_holds(HWND hDlg, HWND hCtrl, POINT ptClient)
{
    RECT rc{};
    if (!hCtrl || !GetWindowRect(hCtrl, &rc))
        return false;
    // A RECT is mapped as two points, from the screen (null) to the dialog.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    return ptClient.x >= rc.left && ptClient.x < rc.right && ptClient.y >= rc.top && ptClient.y < rc.bottom;
}

}  // namespace

// WM_NEXTDLGCTL lets the dialog manager move the default button's border along with the focus,
// which a plain SetFocus does not do. The TRUE says that wParam is a window handle.
void FocusDlgItem(HWND hDlg, int nCtrlId)
{
    HWND hCtrl = GetDlgItem(hDlg, nCtrlId);
    if (hCtrl && GetFocus() != hCtrl)
        SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hCtrl), TRUE);
}

// Visibility and enable state move together, since a control that is hidden but enabled can still
// be reached by its access key. Showing also enables, so a caller that wants a visible, disabled
// control has to disable it afterwards.
void ShowWnd(HWND hWnd, BOOL bOn)
{
    if (!hWnd)
        return;
    ShowWindow(hWnd, bOn ? SW_SHOW : SW_HIDE);
    EnableWindow(hWnd, bOn);
}

void ShowDlgItem(HWND hDlg, int nCtrlId, BOOL bOn) { ShowWnd(GetDlgItem(hDlg, nCtrlId), bOn); }

void CentreWindowOnDesktop(HWND hWnd)
{
    RECT rcDesk{}, rc{};
    if (!GetClientRect(GetDesktopWindow(), &rcDesk) || !GetWindowRect(hWnd, &rc))
        return;
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    // On a desktop 1920 wide, a window 400 wide goes to x = 960 - 200 = 760. Size, activation and
    // Z order stay as they are.
    SetWindowPos(hWnd, nullptr, (rcDesk.right - rcDesk.left) / 2 - w / 2, (rcDesk.bottom - rcDesk.top) / 2 - h / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CenterLabelOnSliderZero(HWND hDlg, int nSliderId, int nLabelId)
{
    HWND hSlider = GetDlgItem(hDlg, nSliderId), hLabel = GetDlgItem(hDlg, nLabelId);
    if (!hSlider || !hLabel)
        return;
    // The thumb has to be moved before its rectangle is read below; the slider stays at 0
    // afterwards.
    SendMessageW(hSlider, TBM_SETPOS, TRUE, 0);
    RECT rcThumb{}, rcLabel{};
    SendMessageW(hSlider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rcThumb));
    MapWindowPoints(hSlider, hDlg, reinterpret_cast<POINT*>(&rcThumb), 2);
    if (!GetWindowRect(hLabel, &rcLabel))
        return;
    // MoveWindow takes a child's position in its parent's client coordinates, so the label's
    // screen rectangle is mapped to the dialog first.
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcLabel), 2);
    const LONG cxLabel = rcLabel.right - rcLabel.left;
    // The added 1 rounds odd widths up. A thumb from 100 to 111 and a label 40 wide give 100 + 6 -
    // 20 = 86.
    const LONG x = rcThumb.left + (rcThumb.right - rcThumb.left + 1) / 2 - (cxLabel + 1) / 2;
    MoveWindow(hLabel, x, rcLabel.top, cxLabel, rcLabel.bottom - rcLabel.top, FALSE);
}

// Columns are asked for in turn until one is refused; the first refused index is the count, so a
// list without columns gives 0.
int GetListViewColumnCount(HWND hList)
{
    int n = 0;
    for (;; ++n) {
        LVCOLUMNW col{};
        col.mask = LVCF_FMT;
        if (!SendMessageW(hList, LVM_GETCOLUMNW, WPARAM(n), reinterpret_cast<LPARAM>(&col)))
            return n;
    }
}

void ShowDriverHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData)
{
    WCHAR szPath[MAX_PATH];
    if (!IsVistaOrLater() && help_path(u"VARNEL__.HLP", szPath)) {
        // Opening the file only tests that it is there; when that fails, control goes on to the
        // .CHM file below.
        HANDLE h = CreateFileW(szPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            const DWORD pos = GetMessagePos();
            // DefDlgProcW tells which part of the window lies under the position of the last
            // message. Over the caption no help is opened, and the return below still keeps the
            // .CHM file from being tried.
            if (DefDlgProcW(hWnd, WM_NCHITTEST, 0, LPARAM(pos)) != kHitCaption)
                WinHelpW(hWnd, szPath, uCommand, dwData);
            return;
        }
    }
    if (!help_path(u"VARNEL__.CHM", szPath))
        return;
    if (uCommand == HELP_CONTEXT || uCommand == HH_HELP_CONTEXT)
        HtmlHelpW(hWnd, szPath, HH_HELP_CONTEXT, dwData);
}

// pIds ends at its first value that is not positive. A clicked window with an id decides by that
// id alone; only with no window, or one whose id is 0, is the point compared with the rectangles
// of the listed controls.
BOOL IsContextMenuOnCtrls(HWND hDlg, HWND hClicked, LPARAM lParamPoint, const int* pIds)
{
    if (!pIds)
        return FALSE;
    const int nId = hClicked ? GetDlgCtrlID(hClicked) : 0;
    if (nId != 0) {
        for (const int* p = pIds; *p > 0; ++p)
            if (*p == nId)
                return TRUE;
        return FALSE;
    }
    // The coordinates are signed: on a monitor left of the primary one a low word of 0xFFF6 means
    // -10, which the SHORT cast keeps.
    POINT pt{SHORT(LOWORD(lParamPoint)), SHORT(HIWORD(lParamPoint))};
    ScreenToClient(hDlg, &pt);
    for (const int* p = pIds; *p > 0; ++p)
        if (rect_holds(hDlg, GetDlgItem(hDlg, *p), pt))
            return TRUE;
    return FALSE;
}

// Only a click reported for the page itself is looked into. The first listed control that exists,
// is available in this context and holds the point becomes the target; otherwise the page is
// returned.
HWND GetContextMenuTarget(HWND hPage, HWND hClicked, LPARAM lParamPoint)
{
    if (hClicked != hPage)
        return hClicked;
    static const int kPreview[] = {1130, 1201, 3150, 3010, 0};
    POINT pt{SHORT(LOWORD(lParamPoint)), SHORT(HIWORD(lParamPoint))};
    ScreenToClient(hPage, &pt);
    PageContext ctx = GetPageContext(hPage);
    for (int i = 0; i < 5 && kPreview[i]; ++i) {
        HWND h = GetDlgItem(hPage, kPreview[i]);
        if (h && IsMyTabItemAvailable(ctx, kPreview[i]) && rect_holds(hPage, h, pt))
            return h;
    }
    return hClicked;
}

BOOL Cp1252ToUtf8(int cbSource, char* pszOut, int cbOut, const char* pSource)
{
    if (!pszOut || cbOut == 0 || cbSource < 0)
        return FALSE;
    // The extra zeroed character is room for the terminator, which MultiByteToWideChar does not
    // write when it is given an explicit length.
    auto* w = static_cast<LPWSTR>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T(cbSource) + 1) * sizeof(WCHAR)));
    if (!w)
        return FALSE;
    const int n = cbSource ? MultiByteToWideChar(1252, MB_PRECOMPOSED, pSource, cbSource, w, cbSource) : 0;
    if (n > 0) {
        w[n] = 0;
        // The caller's buffer holds three bytes a source byte and one: the terminator always fits.
        const int out = WideCharToMultiByte(CP_UTF8, 0, w, -1, pszOut, cbOut, nullptr, nullptr);
        // WideCharToMultiByte returns 0 when the result does not fit, so a short buffer is
        // reported as a failure, and the temporary text is freed here too.
        if (out == 0) {
            HeapFree(GetProcessHeap(), 0, w);
            return FALSE;
        }
        pszOut[out < cbOut ? out : cbOut - 1] = 0;
    }
    HeapFree(GetProcessHeap(), 0, w);
    return TRUE;
}

// The colour table must follow the 40-byte header directly and hold all 2, 16 or 256 entries for
// its bit depth. Other depths have no palette here and give null. The caller owns the returned
// palette and frees it with DeleteObject.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* pHeader)
{
    if (!pHeader)
        return nullptr;
    int n;
    switch (pHeader->biBitCount) {
    case 1: n = 2; break;
    case 4: n = 16; break;
    case 8: n = 256; break;
    default: return nullptr;
    }
    std::vector<BYTE> buf(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(n));
    auto* pal = reinterpret_cast<LOGPALETTE*>(buf.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = WORD(n);
    const BYTE* quads = reinterpret_cast<const BYTE*>(pHeader) + 40;
    for (int i = 0; i < n; ++i) {
        // The colour table stores blue, green, red, while a palette entry wants red, green, blue:
        // bytes 10, 20, 30 become red 30, green 20, blue 10.
        PALETTEENTRY e{quads[i * 4 + 2], quads[i * 4 + 1], quads[i * 4], 0};
        std::memcpy(&pal->palPalEntry[0] + i, &e, sizeof e);
    }
    return CreatePalette(pal);
}

BOOL ShellOpenFile(HWND hOwner, LPCWSTR pszTarget)
{
    WCHAR szDir[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, szDir);
    const HINSTANCE h = ShellExecuteW(hOwner, u"open", pszTarget, nullptr, szDir, SW_SHOW);
    // ShellExecuteW reports success with a value above 32; smaller values are error codes, not
    // handles.
    return reinterpret_cast<INT_PTR>(h) > 32;
}

void OnDriverHelpButton(HWND hDlg, HANDLE hPrinter, LPCWSTR pszName, const ClipTestItem* pItems, DWORD dwHelpId)
{
    if (!RunClipTest(hDlg, hPrinter, pszName, pItems))
        ShowDriverHelp(hDlg, HELP_CONTEXT, dwHelpId);
}
