// Dialogs built from DLGTEMPLATE / DLGTEMPLATEEX bytes, their modal loops and the dialog-item helpers.
#pragma once
#include "plat/window.h"

typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The fixed headers of the two template forms; variable-length fields follow each (menu, class,
// caption, font, then the items on DWORD boundaries), so the records are read through memcpy.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;           // +0
    DWORD dwExtendedStyle; // +4
    WORD cdit;             // +8
    short x;               // +10
    short y;               // +12
    short cx;              // +14
    short cy;              // +16
};
struct DLGITEMTEMPLATE {
    DWORD style;           // +0
    DWORD dwExtendedStyle; // +4
    short x;               // +8
    short y;               // +10
    short cx;              // +12
    short cy;              // +14
    WORD id;               // +16
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
// DLGTEMPLATEEX starts: WORD dlgVer (1), WORD signature (0xFFFF), DWORD helpID, DWORD exStyle,
// DWORD style, WORD cDlgItems, short x, y, cx, cy; DLGITEMTEMPLATEEX: DWORD helpID, exStyle, style,
// short x, y, cx, cy, DWORD id.

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Extra bytes of a dialog window.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DLGWINDOWEXTRA 30

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B
#define WM_NEXTDLGCTL 0x0028

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// WM_ENTERIDLE
#define MSGF_DIALOGBOX 0

// The dialog class.
#define WC_DIALOG MAKEINTRESOURCEW(0x8002)

PLAT_EXPORT INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                    DLGPROC lpDialogFunc, LPARAM dwInitParam);
PLAT_EXPORT INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                            DLGPROC lpDialogFunc, LPARAM dwInitParam);
PLAT_EXPORT HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                    DLGPROC lpDialogFunc, LPARAM dwInitParam);
PLAT_EXPORT HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                            DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxW(inst, tmpl, parent, proc) DialogBoxParamW(inst, tmpl, parent, proc, 0)
#define DialogBoxIndirectW(inst, tmpl, parent, proc) DialogBoxIndirectParamW(inst, tmpl, parent, proc, 0)
#define CreateDialogW(inst, tmpl, parent, proc) CreateDialogParamW(inst, tmpl, parent, proc, 0)
#define CreateDialogIndirectW(inst, tmpl, parent, proc) CreateDialogIndirectParamW(inst, tmpl, parent, proc, 0)
PLAT_EXPORT BOOL EndDialog(HWND hDlg, INT_PTR nResult);
PLAT_EXPORT LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
PLAT_EXPORT BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
PLAT_EXPORT HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
PLAT_EXPORT HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
PLAT_EXPORT BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
PLAT_EXPORT LONG GetDialogBaseUnits();

PLAT_EXPORT LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
PLAT_EXPORT BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
PLAT_EXPORT UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
PLAT_EXPORT BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
PLAT_EXPORT UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
PLAT_EXPORT BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
PLAT_EXPORT UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
PLAT_EXPORT BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
PLAT_EXPORT UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
PLAT_EXPORT BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
