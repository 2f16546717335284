// Resources of a loaded module: found by type, name and language in the module's compiled
// resource stream, and the loaders of strings, bitmaps, icons, cursors and menus built on them.
#pragma once
#include "plat/types.h"
#include "plat/error.h"
#include "plat/iconinfo.h"

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

// LoadImageW
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000

// Menus
#define MF_STRING 0x00000000
#define MF_ENABLED 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010
#define MF_BYCOMMAND 0x00000000
#define MF_BYPOSITION 0x00000400
#define MF_SEPARATOR 0x00000800
#define MF_END 0x00000080

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401L
#endif
#ifndef ERROR_INVALID_CURSOR_HANDLE
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#endif


PLAT_EXPORT HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
PLAT_EXPORT HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
PLAT_EXPORT HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
PLAT_EXPORT LPVOID LockResource(HGLOBAL hResData);
PLAT_EXPORT DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
PLAT_EXPORT BOOL FreeResource(HGLOBAL hResData);

// The module's resources in the order of its index: types, the names of a type, the languages of a
// name; a procedure returning FALSE ends the walk. Names and types are ordinals or strings.
typedef BOOL (*ENUMRESTYPEPROCW)(HMODULE hModule, LPWSTR lpType, LONG_PTR lParam);
typedef BOOL (*ENUMRESNAMEPROCW)(HMODULE hModule, LPCWSTR lpType, LPWSTR lpName, LONG_PTR lParam);
typedef BOOL (*ENUMRESLANGPROCW)(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage, LONG_PTR lParam);
PLAT_EXPORT BOOL EnumResourceTypesW(HMODULE hModule, ENUMRESTYPEPROCW lpEnumFunc, LONG_PTR lParam);
PLAT_EXPORT BOOL EnumResourceNamesW(HMODULE hModule, LPCWSTR lpType, ENUMRESNAMEPROCW lpEnumFunc, LONG_PTR lParam);
PLAT_EXPORT BOOL EnumResourceLanguagesW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, ENUMRESLANGPROCW lpEnumFunc,
                                        LONG_PTR lParam);

// The language FindResourceW tries first; 0 in SetThreadUILanguage goes back to the user's.
PLAT_EXPORT LANGID GetThreadUILanguage();
PLAT_EXPORT LANGID SetThreadUILanguage(LANGID LangId);

PLAT_EXPORT int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
PLAT_EXPORT int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

PLAT_EXPORT HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
PLAT_EXPORT HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
PLAT_EXPORT HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
PLAT_EXPORT BOOL DestroyIcon(HICON hIcon);
PLAT_EXPORT BOOL DestroyCursor(HCURSOR hCursor);
// New bitmaps of the image and its mask, which the caller deletes.
PLAT_EXPORT BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo);

PLAT_EXPORT HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
PLAT_EXPORT BOOL DestroyMenu(HMENU hMenu);
PLAT_EXPORT int GetMenuItemCount(HMENU hMenu);
PLAT_EXPORT HMENU GetSubMenu(HMENU hMenu, int nPos);
PLAT_EXPORT UINT GetMenuItemID(HMENU hMenu, int nPos);
PLAT_EXPORT int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
PLAT_EXPORT UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
