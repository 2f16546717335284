// The wait dialog: a small window with an animation and Cancel, run on a thread of its own while
// the UI thread is blocked in a device query.
#pragma once
#include <atomic>

#include "plat/win.h"

#define WAIT_DLG_TEMPLATE   211
#define WAIT_DLG_ANIM_CTRL  3166    // placeholder the animation is laid over
#define WAIT_DLG_TEXT_CTRL  3167
#define WAIT_DLG_ANIM_ID    12345   // child id of the animation control
#define WAIT_DLG_AVI        11141   // the animation in VARNEL_R
#define WAIT_DLG_MESSAGE    543     // MessageStr shown while waiting
#define WAIT_DLG_TEXT_CCH   291
#define WAIT_DLG_SIGNATURE  (DWORD('Q') | DWORD('X') << 8 | DWORD('W') << 16 | DWORD('D') << 24)

struct WaitDialog;
struct WaitDialogVtbl {
    // Stops a running thread and frees the texts; bit 0 of flags also frees the object itself.
    void (*destroy)(WaitDialog* self, UINT flags);
};

struct WaitDialog {
    const WaitDialogVtbl* vtbl;
    DWORD   dwSignature;      // WAIT_DLG_SIGNATURE; the wait thread runs only while it is intact
    LPWSTR  pszTitle;         // the printer's name, or null
    LPWSTR  pszMessage;       // MessageStr 543, or null
    DWORD   dwAnimId;
    HWND    hOwner;
    HANDLE  hThread;
    HANDLE  hStartEvent;
    HANDLE  hStopEvent;
    LONG    nStartCount;
    HWND    hAnimate;
    HWND    hDlg;
    // Set by the wait thread, read by the owner's thread: an atomic 32-bit value, never reset.
    std::atomic<DWORD> dwCancelled;
};
static_assert(sizeof(std::atomic<DWORD>) == 4);

void InitWaitDialog(WaitDialog* pDlg, HANDLE hPrinter);
void TermWaitDialog(WaitDialog* pDlg);
void StartWaitDialog(WaitDialog* pDlg, HWND hOwner);
void StopWaitDialog(WaitDialog* pDlg);
// The counting rule of the callers: only the start from zero makes the thread.
void BeginWaitDialog(WaitDialog* pDlg, HWND hOwner);
void EndWaitDialog(WaitDialog* pDlg);

DWORD WaitDialogThread(LPVOID pv);
INT_PTR WaitDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

PLAT_EXPORT DWORD OperateWaitDialog(WaitDialog* pDlg, DWORD dwOperation, DWORD_PTR dwArgument);
