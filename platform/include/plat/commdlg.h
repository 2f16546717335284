// The common dialogs: open and save file names, colour and folder choice. Nothing is shown: each
// answers what the test script gave (PlatScriptAnswerFile, PlatScriptAnswerColor) and is written to
// the script log; without an answer the dialog is cancelled.
#pragma once
#include "plat/commctrl.h"
#include "plat/window.h"

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_NOVALIDATE 0x00000100
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_ENABLESIZING 0x00800000

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEW* LPOPENFILENAMEW;
static_assert(sizeof(OPENFILENAMEW) == 152 && offsetof(OPENFILENAMEW, Flags) == 96);

// Explorer-style dialogs with a hook (OFN_EXPLORER | OFN_ENABLEHOOK) are real dialogs here: the hook runs as
// the procedure of a child dialog (the caller's template with OFN_ENABLETEMPLATE, else an empty one) inside
// the standard dialog, gets WM_INITDIALOG with the OPENFILENAMEW and the notifications below; the standard
// dialog answers the CDM_ messages. A script plays it by its caption: steps type into the caller's controls,
// a file answer (PlatScriptAnswerFile) selects the path as a click in the list would (or cancels), and OK
// checks and takes it. OK with an empty name takes a file answer queued for the dialog it was opened from.
// Controls of the standard dialog.
#define stc2 1089   // the file-type label
#define stc3 1090   // the file-name label
#define cmb1 1136   // the file-type combo
#define edt1 1152   // the file name
#define stc32 1119  // in the caller's template: where the standard controls go

struct OFNOTIFYW {
    NMHDR hdr;
    LPOPENFILENAMEW lpOFN;
    LPWSTR pszFile;
};
static_assert(sizeof(OFNOTIFYW) == 40);

#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)

// CommDlgExtendedError codes.
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ANYCOLOR 0x00000100
#define CC_SOLIDCOLOR 0x00000080

struct CHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
typedef CHOOSECOLORW* LPCHOOSECOLORW;
static_assert(sizeof(CHOOSECOLORW) == 72);

// Item id lists name folders; here a list holds one item, the folder's path.
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

typedef int (*BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)

struct BROWSEINFOW {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPWSTR pszDisplayName;
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOW* LPBROWSEINFOW;
static_assert(sizeof(BROWSEINFOW) == 64);

PLAT_EXPORT BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn);
PLAT_EXPORT BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn);
PLAT_EXPORT BOOL ChooseColorW(LPCHOOSECOLORW lpcc);
// The calling thread's reason for the last FALSE of a common dialog; 0 when the user cancelled.
PLAT_EXPORT DWORD CommDlgExtendedError();
// Null when cancelled; free the list with CoTaskMemFree.
PLAT_EXPORT PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// Copies the folder's path into pszPath (MAX_PATH characters).
PLAT_EXPORT BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
PLAT_EXPORT void* CoTaskMemAlloc(SIZE_T cb);
PLAT_EXPORT void CoTaskMemFree(void* pv);

// Test side: the next common dialog shown while this step is next in line of its dialog's script
// answers the path (file dialogs and folder choice) or the colour; a null path cancels.
PLAT_EXPORT BOOL PlatScriptAnswerFile(LPCWSTR pszPath);
PLAT_EXPORT BOOL PlatScriptAnswerColor(COLORREF rgb);
