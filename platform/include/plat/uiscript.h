// Test and host side of the headless window system: scripts that play the user inside modal loops,
// the clock that timers run on, the input state, the record of help and shell calls, and a reader
// of each window's visual state. These are the platform's own calls, not the operating system's.
#pragma once
#include "plat/window.h"

// ---- Scripts --------------------------------------------------------------------
// A rule names a dialog by its template id (dialogs made from a template resource) or by its
// caption as it stands once WM_INITDIALOG has run; the steps added after it run, one each time the
// dialog's loop falls idle, so that the messages a step causes are handled before the next one.
// Each rule is used by the first dialog that matches it. A dialog that no step closes is closed as
// a user pressing Enter would, then Escape, then ended with IDCANCEL, each written to the log; a box
// that no step answers takes its default button.
PLAT_EXPORT BOOL PlatScriptOnDialog(WORD wTemplateId, LPCWSTR pszCaption);
// The same with flags. PLATSCRIPT_CALLER_ANSWERS: the rule's steps are the caller's own answers for a
// dialog that may or may not open, not a user's script: when they never run they are neither pending
// nor faults.
#define PLATSCRIPT_CALLER_ANSWERS 0x1
PLAT_EXPORT BOOL PlatScriptOnDialogEx(WORD wTemplateId, LPCWSTR pszCaption, DWORD dwFlags);
// Focuses control nId and types the text over its whole contents, character by character (an
// empty text clears it). In a combo box with an edit field, the field receives the characters; in a
// drop-down list, the item of exactly that text is picked as the mouse would, and a text it does not
// list is a fault ("type 1000: no item 'A5'").
PLAT_EXPORT BOOL PlatScriptType(int nId, LPCWSTR pszText);
// Clicks control nId with the mouse (buttons, statics with SS_NOTIFY).
PLAT_EXPORT BOOL PlatScriptClick(int nId);
// Picks item iItem of a list box, combo box or list view with the mouse; of a scroll bar or a
// track bar, drags the thumb to position iItem; of a tab control, clicks tab iItem.
PLAT_EXPORT BOOL PlatScriptSelect(int nId, int iItem);
// Focuses control nId (the dialog for 0) and presses and releases the virtual key vk.
PLAT_EXPORT BOOL PlatScriptKey(int nId, UINT vk);
// The next message box shown while this step is next in line answers nAnswer (IDOK to IDNO).
PLAT_EXPORT BOOL PlatScriptAnswerBox(int nAnswer);
// Lets the test look at or act on the dialog at this point.
typedef void (*PLATSCRIPTPROC)(HWND hDlg, void* pv);
PLAT_EXPORT BOOL PlatScriptCall(PLATSCRIPTPROC pfn, void* pv);
// The same, with the script step it stands for ("picture out/a.png"): the log and the faults name it so.
PLAT_EXPORT BOOL PlatScriptCallStep(PLATSCRIPTPROC pfn, void* pv, LPCWSTR pszStep);
// Called from a step's procedure that could not do what the step asks: the line is logged and is a fault.
PLAT_EXPORT void PlatScriptFault(LPCWSTR pszLine);
// Closes the dialog with button nButton (IDOK, IDCANCEL or any other id): clicks the button when
// the dialog has one, else sends the command as the keyboard would.
PLAT_EXPORT BOOL PlatScriptClose(int nButton);
// The close a caller adds after the steps of a script that may leave its dialog open: if the dialog is
// still open when this step's turn comes, calls pfn (may be null; to say so) and closes it as
// PlatScriptClose does. When the dialog closed first it is dropped quietly: it is neither pending nor a
// fault, and the log shows it as "end: close N". nButton 0 presses nothing: after pfn the dialog is ended
// with result 0, unanswered ("end: no answer"), for a dialog that refused the closes before it.
PLAT_EXPORT BOOL PlatScriptEnd(PLATSCRIPTPROC pfn, void* pv, int nButton);
// Forgets every rule, run and log line.
PLAT_EXPORT void PlatResetScript();
// Steps not yet run, over every rule (unmatched rules included).
PLAT_EXPORT DWORD PlatScriptPendingSteps();
// What went wrong with the script, one line a step: the steps that ran and could not act ("click 1022:
// no such control", "select 1000: no item 9", "box 6: no box was shown", a menu command the menu does not
// offer, PlatScriptFault's lines), in the order they ran, then the steps that never ran ("ok: not run,
// 'Save Preset' closed before it", "... no dialog 'Caption' opened"). Same conventions as the log.
PLAT_EXPORT DWORD PlatGetScriptFault(DWORD i, LPWSTR psz, DWORD cch);
PLAT_EXPORT DWORD PlatGetScriptFaultCount();
// Line i of the log, oldest first ("open 'Caption'", "type 1001 'abc'", "click 1", "box 6", ...).
// Returns the line's length, or 0 with ERROR_INVALID_PARAMETER past the end; the text is cut to
// cch and always terminated.
PLAT_EXPORT DWORD PlatGetScriptLog(DWORD i, LPWSTR psz, DWORD cch);
PLAT_EXPORT DWORD PlatGetScriptLogCount();

// ---- Clock of timers ------------------------------------------------------------
// Timers fire only when the test moves this clock; WM_TIMER is then queued as the original does.
PLAT_EXPORT void PlatAdvanceTimerClock(DWORD ms);
PLAT_EXPORT ULONGLONG PlatGetTimerClock();

// ---- Input state ----------------------------------------------------------------
// Key vk down (and toggled) as GetKeyState, GetAsyncKeyState and GetKeyboardState report it.
PLAT_EXPORT void PlatSetKeyState(int vk, BOOL bDown, BOOL bToggled);
// Every key up, metrics and colours back to their defaults, the beep and shell records cleared.
PLAT_EXPORT void PlatResetInputState();
PLAT_EXPORT void PlatSetSystemMetric(int nIndex, int nValue);
PLAT_EXPORT void PlatSetSysColor(int nIndex, DWORD rgb);
PLAT_EXPORT DWORD PlatGetBeepCount();

// ---- Help and shell calls -------------------------------------------------------
enum PlatShellCallKind : DWORD {
    PLATSHELL_WINHELP = 1,
    PLATSHELL_HTMLHELP = 2,
    PLATSHELL_SHELLEXECUTE = 3,
    PLATSHELL_CREATEPROCESS = 4,
};
struct PlatShellCall {
    DWORD dwKind;          // PlatShellCallKind
    HWND hwnd;
    UINT uCommand;         // WinHelp / HtmlHelp command, ShellExecute show command, process flags
    ULONG_PTR dwData;
};
// Call i, oldest first; the file (help file, document or program) and the operation or command
// line, each cut to its capacity and terminated. FALSE with ERROR_INVALID_PARAMETER past the end.
PLAT_EXPORT DWORD PlatGetShellCallCount();
PLAT_EXPORT BOOL PlatGetShellCall(DWORD i, PlatShellCall* pCall, LPWSTR pszFile, DWORD cchFile, LPWSTR pszArgs,
                                  DWORD cchArgs);

// ---- Visual state of a window ---------------------------------------------------
// What a picture of the window needs, read without sending it any message.
struct PlatWindowState {
    WCHAR szClass[32];
    DWORD dwStyle;
    DWORD dwExStyle;
    int nId;
    RECT rcWindow;     // screen coordinates
    RECT rcClient;     // client coordinates
    BOOL bVisible;     // with its parents
    BOOL bEnabled;
    BOOL bFocused;
    int nCheck;        // buttons: BST_*; else -1
    int nSelected;     // list and combo boxes: current item; scroll bars: position; else -1
    int nItems;        // list and combo boxes: item count; else -1
    DWORD dwSelStart;  // edit fields (and a combo box's field): selection
    DWORD dwSelEnd;
    BOOL bDropped;     // combo boxes
};
// FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that is gone. The text is cut to cch.
PLAT_EXPORT BOOL PlatGetWindowState(HWND hWnd, PlatWindowState* pState, LPWSTR pszText, DWORD cchText);
// Item i of a list or combo box: its text (cut to cch), data and selection state.
PLAT_EXPORT BOOL PlatGetListItem(HWND hWnd, int i, LPWSTR pszText, DWORD cch, ULONG_PTR* pData, BOOL* pbSelected);
// The tab stops a list box with LBS_USETABSTOPS draws its items by, in pixels from the items' left edge,
// up to its client width: at most cap of them into pStops; the number there are. 0 for other windows.
PLAT_EXPORT int PlatGetListTabStops(HWND hWnd, int* pStops, int cap);
