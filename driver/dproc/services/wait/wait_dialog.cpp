// The wait dialog and its thread. Start and stop are handshakes over two manual-reset events; the
// thread's loop polls and never blocks, so the window animates while the owner's thread waits.
#include <cstring>

#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/wait/wait_dialog.h"

namespace {

// Shows a cancellable wait window from a second thread, with the WaitDialog object as the state
// both threads share. InitWaitDialog must come first, since it sets the signature, texts and count
// the rest relies on. Starting creates the thread and waits until it reports its window; stopping
// signals it, waits for it to end and only then closes the handles. nStartCount lets nested users
// share one window, and OperateWaitDialog changes the text or button and reads the cancel flag
// while it runs.
void destroy_wait_dialog(WaitDialog* self, UINT flags)
{
    TermWaitDialog(self);
    if (flags & 1)
        delete self;
}
const WaitDialogVtbl kWaitDialogVtbl = {destroy_wait_dialog};

LPWSTR copy_text(LPCWSTR psz)
{
    const size_t n = lstrlenW(psz);
    // The zeroed extra element is the terminator. The caller owns the block and must free it with
    // HeapFree.
    auto* p = static_cast<LPWSTR>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (n + 1) * sizeof(WCHAR)));
    if (p)
        std::memcpy(p, psz, n * sizeof(WCHAR));
    return p;
}

void centre_on_owner(HWND hDlg, HWND hOwner)
{
    RECT rcOwner, rcDlg;
    if (!GetWindowRect(hOwner ? hOwner : GetDesktopWindow(), &rcOwner) || !GetWindowRect(hDlg, &rcDlg))
        return;
    // For an owner spanning 100 to 900 and a dialog 300 wide, x is 100 + 400 - 150 = 350.
    const LONG x = rcOwner.left + (rcOwner.right - rcOwner.left) / 2 - (rcDlg.right - rcDlg.left) / 2;
    const LONG y = rcOwner.top + (rcOwner.bottom - rcOwner.top) / 2 - (rcDlg.bottom - rcDlg.top) / 2;
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void init_dialog(HWND hDlg, WaitDialog* p)
{
    centre_on_owner(hDlg, p->hOwner);
    HWND hAnim = CreateWindowExW(0, u"SysAnimate32", nullptr, WS_CHILD | ACS_TRANSPARENT, 0, 0, 0, 0, hDlg,
                                 reinterpret_cast<HMENU>(INT_PTR(WAIT_DLG_ANIM_ID)), g_Framework.hInstance, nullptr);
    if (hAnim) {
        RECT rc{};
        if (HWND hPlace = GetDlgItem(hDlg, WAIT_DLG_ANIM_CTRL)) {
            GetWindowRect(hPlace, &rc);
            // The placeholder's rectangle is in screen coordinates, while a child is placed in
            // client coordinates; both corners are converted. Without a placeholder the rectangle
            // stays empty.
            MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
        }
        SetWindowPos(hAnim, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        SendMessageW(hAnim, ACM_OPENW, reinterpret_cast<WPARAM>(g_Framework.hImgRes),
                     LPARAM(WORD(p->dwAnimId)));
        ShowWindow(hAnim, SW_SHOW);
        p->hAnimate = hAnim;
    }
    if (p->pszTitle)
        SetWindowTextW(hDlg, p->pszTitle);
    if (p->pszMessage)
        SetDlgItemTextW(hDlg, WAIT_DLG_TEXT_CTRL, p->pszMessage);
    // OperateWaitDialog touches the window only once this is set.
    p->hDlg = hDlg;
    WCHAR szCancel[DISPSTR_OUT_CCH + 1] = {};
    if (GetDispStringByKey(g_DispProperty0, "Cancel", szCancel))
        SetDlgItemTextW(hDlg, IDCANCEL, szCancel);
}

}  // namespace

void InitWaitDialog(WaitDialog* pDlg, HANDLE hPrinter)
{
    pDlg->vtbl = &kWaitDialogVtbl;
    pDlg->dwSignature = WAIT_DLG_SIGNATURE;
    pDlg->pszTitle = nullptr;
    pDlg->pszMessage = nullptr;
    pDlg->dwAnimId = WAIT_DLG_AVI;
    pDlg->hOwner = nullptr;
    pDlg->hThread = pDlg->hStartEvent = pDlg->hStopEvent = nullptr;
    pDlg->nStartCount = 0;
    pDlg->hAnimate = pDlg->hDlg = nullptr;
    pDlg->dwCancelled.store(0);

    WCHAR szName[260] = {};
    DWORD cbNeeded = 0;
    // The first call is meant to fail and report the size needed; without a printer handle the
    // name stays empty.
    if (hPrinter && !GetPrinterW(hPrinter, 1, nullptr, 0, &cbNeeded) && cbNeeded) {
        auto* pBuf = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cbNeeded));
        if (pBuf && GetPrinterW(hPrinter, 1, pBuf, cbNeeded, &cbNeeded)) {
            const auto* pi = reinterpret_cast<const PRINTER_INFO_1W*>(pBuf);
            if (pi->pName)
                lstrcpynW(szName, pi->pName, 260);
        }
        if (pBuf)
            HeapFree(GetProcessHeap(), 0, pBuf);
    }
    pDlg->pszTitle = copy_text(szName);
    pDlg->pszMessage =
        static_cast<LPWSTR>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, WAIT_DLG_TEXT_CCH * sizeof(WCHAR)));
    if (pDlg->pszMessage)
        GetMessageStr(WAIT_DLG_MESSAGE, pDlg->pszMessage, WAIT_DLG_TEXT_CCH);
}

void TermWaitDialog(WaitDialog* pDlg)
{
    // Forcing the count to 1 makes the next stop the last one, however many starts are still open.
    // The thread must be gone before the texts it may read are freed.
    pDlg->nStartCount = 1;
    StopWaitDialog(pDlg);
    if (pDlg->pszTitle) {
        HeapFree(GetProcessHeap(), 0, pDlg->pszTitle);
        pDlg->pszTitle = nullptr;
    }
    if (pDlg->pszMessage) {
        HeapFree(GetProcessHeap(), 0, pDlg->pszMessage);
        pDlg->pszMessage = nullptr;
    }
}

void StartWaitDialog(WaitDialog* pDlg, HWND hOwner)
{
    pDlg->hOwner = hOwner;
    // The thread starts suspended because it reads both event handles on entry; they must be
    // stored in the object before it resumes.
    HANDLE hThread = CreateThread(nullptr, 0, WaitDialogThread, pDlg, CREATE_SUSPENDED, nullptr);
    if (hThread) {
        SetThreadPriority(hThread, GetThreadPriority(GetCurrentThread()));
        pDlg->hStartEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        pDlg->hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        pDlg->hThread = hThread;
        ResumeThread(hThread);
        // Without a start event the thread cannot report; it still ends at the stop.
        while (pDlg->hStartEvent && WaitForSingleObject(pDlg->hStartEvent, 0) == WAIT_TIMEOUT) {
        }
    }
    // Counted even when no thread was made, so that each start still pairs with one stop.
    ++pDlg->nStartCount;
}

void StopWaitDialog(WaitDialog* pDlg)
{
    --pDlg->nStartCount;
    if (pDlg->nStartCount != 0 || !pDlg->hThread)
        return;
    if (pDlg->hStopEvent)
        SetEvent(pDlg->hStopEvent);
    // The thread uses the object and its events until it returns, so nothing below may run
    // earlier.
    while (WaitForSingleObject(pDlg->hThread, 0) == WAIT_TIMEOUT) {
    }
    pDlg->hDlg = nullptr;
    pDlg->hAnimate = nullptr;
    CloseHandle(pDlg->hThread);
    pDlg->hThread = nullptr;
    if (pDlg->hStartEvent)
        CloseHandle(pDlg->hStartEvent);
    pDlg->hStartEvent = nullptr;
    if (pDlg->hStopEvent)
        CloseHandle(pDlg->hStopEvent);
    pDlg->hStopEvent = nullptr;
    if (pDlg->hOwner)
        SetForegroundWindow(pDlg->hOwner);
    pDlg->hOwner = nullptr;
}

void BeginWaitDialog(WaitDialog* pDlg, HWND hOwner)
{
    // Begin, Begin, End, End takes the count through 1, 2, 1, 0: one window, closed by the last
    // End. A nested Begin keeps the first owner.
    if (pDlg->nStartCount != 0)
        ++pDlg->nStartCount;
    else
        StartWaitDialog(pDlg, hOwner);
}

void EndWaitDialog(WaitDialog* pDlg)
{
    if (pDlg->nStartCount != 0)
        StopWaitDialog(pDlg);
}

DWORD WaitDialogThread(LPVOID pv)
{
    auto* p = static_cast<WaitDialog*>(pv);
    if (!p)
        return 0;
    HANDLE hStart = p->hStartEvent;
    HANDLE hStop = p->hStopEvent;
    HWND hDlg = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(WAIT_DLG_TEMPLATE), nullptr,
                                   WaitDialogProc, reinterpret_cast<LPARAM>(p));
    if (hDlg) {
        const LONG_PTR ex = GetWindowLongPtrW(hDlg, GWL_EXSTYLE);
        SetWindowLongPtrW(hDlg, GWL_EXSTYLE, (ex & ~LONG_PTR(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
        // Showing the window sends WM_SHOWWINDOW, which starts the animation created during
        // WM_INITDIALOG.
        ShowWindow(hDlg, SW_SHOW);
        SetWindowPos(hDlg, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Signalled even when the dialog could not be created, or StartWaitDialog would go on waiting.
    if (hStart)
        SetEvent(hStart);
    bool bEnd = false;
    while (p->dwSignature == WAIT_DLG_SIGNATURE) {
        // A missing stop event counts as a stop, so the thread cannot outlive its only way to be
        // ended.
        if (!hStop || WaitForSingleObject(hStop, 0) != WAIT_TIMEOUT) {
            if (hDlg)
                DestroyWindow(hDlg);
            bEnd = true;
        }
        MSG msg;
        // After DestroyWindow this runs once more to drain the queue before the loop ends.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (bEnd)
            break;
    }
    return 1;
}

INT_PTR WaitDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG stores the pointer, hence the tests of p
    // below.
    auto* p = reinterpret_cast<WaitDialog*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    switch (uMsg) {
    case WM_INITDIALOG:
        p = reinterpret_cast<WaitDialog*>(lParam);
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        if (p)
            init_dialog(hDlg, p);
        return 1;
    case WM_SHOWWINDOW:
        // Repeat count -1 loops without end, from frame 0 to the last frame, which 0xFFFF stands
        // for.
        if (wParam && p && p->hAnimate)
            SendMessageW(p->hAnimate, ACM_PLAY, WPARAM(-1), MAKELPARAM(0, 0xFFFF));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && p) {
            // The button is disabled after the first press. The window stays up: Cancel only sets
            // a flag, which the owner's thread polls through operation 5.
            if (p->hDlg)
                EnableWindow(GetDlgItem(p->hDlg, IDCANCEL), FALSE);
            p->dwCancelled.store(1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

PLAT_EXPORT DWORD OperateWaitDialog(WaitDialog* pDlg, DWORD dwOperation, DWORD_PTR dwArgument)
{
    if (!pDlg)
        return 0;
    const int nArg = int(DWORD(dwArgument));
    switch (dwOperation) {
    case 1:
        if (nArg != 0 && pDlg->hDlg) {
            WCHAR sz[WAIT_DLG_TEXT_CCH] = {};
            GetMessageStr(nArg, sz, WAIT_DLG_TEXT_CCH);
            // An empty text leaves the current one in place.
            if (sz[0])
                SetDlgItemTextW(pDlg->hDlg, WAIT_DLG_TEXT_CTRL, sz);
        }
        return 1;
    case 2:
        // Puts back the standard message after operation 1 replaced it.
        if (pDlg->pszMessage && pDlg->hDlg) {
            SetDlgItemTextW(pDlg->hDlg, WAIT_DLG_TEXT_CTRL, pDlg->pszMessage);
            InvalidateRect(pDlg->hDlg, nullptr, TRUE);
        }
        return 1;
    case 3:
        // A nonzero argument enables Cancel and zero disables it; the cancel flag is not touched.
        if (pDlg->hDlg)
            EnableWindow(GetDlgItem(pDlg->hDlg, IDCANCEL), dwArgument != 0);
        return 1;
    case 4:
        if (pDlg->nStartCount != 0)
            StopWaitDialog(pDlg);
        MyMessageBox(pDlg->hOwner, 7, nArg, 0, MB_ICONWARNING, 0, 0);
        return 1;
    case 5:
        return pDlg->dwCancelled.load();
    default:
        return 0;
    }
}
