// The window system: message boxes here; windows, dialogs, controls and scripts in the headers below.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// Buttons and icons of MessageBoxW.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define MB_TYPEMASK 0x0000000Fu

// Results.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Shows nothing: the answer comes from the script (PlatScriptMessageBoxAnswer); without one the
// box takes its default button, as a user pressing Enter would. Every box is kept in the transcript.
PLAT_EXPORT int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);

// Test and host side. Answers are taken in the order queued, one per box.
PLAT_EXPORT BOOL PlatScriptMessageBoxAnswer(int nAnswer);
// Forgets queued answers and the transcript.
PLAT_EXPORT void PlatResetMessageBoxes();
// Number of boxes shown since the last reset.
PLAT_EXPORT DWORD PlatGetMessageBoxCount();
// Box i of the transcript, oldest first: caption and text (cut to their capacities, always
// terminated), its style and the answer given. FALSE and ERROR_INVALID_PARAMETER past the end.
struct PlatMessageBoxRecord {
    UINT uType;
    int nAnswer;
    HWND hWndOwner;
};
PLAT_EXPORT BOOL PlatGetMessageBox(DWORD i, PlatMessageBoxRecord* pRecord, LPWSTR pszCaption, DWORD cchCaption,
                                   LPWSTR pszText, DWORD cchText);

#include "plat/window.h"
#include "plat/dialog.h"
#include "plat/controls.h"
#include "plat/uiscript.h"
#include "plat/commctrl.h"
#include "plat/prsht.h"
#include "plat/commdlg.h"
