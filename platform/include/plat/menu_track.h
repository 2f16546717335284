// Changing a loaded menu and showing it as a pop-up. Nothing is shown: the command comes from the test
// script (or none), and the offered items go to the script log.
#pragma once
#include "plat/resources.h"
#include "plat/window.h"

#define TPM_LEFTALIGN   0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_NONOTIFY    0x0080
#define TPM_RETURNCMD   0x0100

PLAT_EXPORT BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
PLAT_EXPORT BOOL ModifyMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// With TPM_RETURNCMD the chosen command, or 0 when none was chosen; otherwise TRUE, and the command goes to
// the owner as WM_COMMAND. A scripted command that the menu does not offer chooses nothing.
PLAT_EXPORT BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

// The window's own copy of its system menu (Restore, Move, Size, Minimize, Maximize, a separator and
// Close), made at the first call and kept until the window goes; bRevert drops the copy and returns NULL.
// A greyed or disabled Close also refuses the window's SC_CLOSE, as Alt+F4 finds nothing to choose.
PLAT_EXPORT HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
// MF_ENABLED, MF_GRAYED or MF_DISABLED, with MF_BYCOMMAND or MF_BYPOSITION: the item's previous state
// (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1 when there is no such item.
PLAT_EXPORT BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);

// Test side: the next pop-up menu shown while this step is next in line chooses the command (0: none).
PLAT_EXPORT BOOL PlatScriptAnswerMenu(UINT uCommand);
