// The e-mail notification address as the Other page and the Email Setting dialog take it: the cut of
// a typed address to what the field holds in the ANSI code page, and the two checks of its form.
#pragma once
#include "plat/win.h"

#define EMAIL_ADDRESS_MAX_BYTES 128   // the address in the ANSI code page, without its terminator

// The length an ANSI text of cb bytes keeps: cb when it fits, else 128, or 127 when the 128th byte
// starts a double-byte character.
int CutEmailAddressBytes(const char* pAnsi, int cb);
// Cuts the edit's text to the field's bytes, keeping the caret. TRUE when the text was cut.
BOOL LimitEmailAddressText(HWND hEdit);

// 1 for an empty text; otherwise the text (at most 128 ANSI bytes of it) must hold no double-byte
// character and exactly one '@', neither first nor last. The Other page's rule.
BOOL IsEmailAddressSbcs(LPCWSTR pszText);
// As above, but double-byte characters are allowed and their second byte is never taken for '@'.
// The Email Setting dialog's rule.
BOOL IsEmailAddressValid(LPCWSTR pszText);

// The address of the block (1880 of the window) refused as the page or the dialog refuses it: with
// notification on and no address MessageStr 3 and 110, else, when the rule fails, 221, both under
// caption 1 with the warning icon, and the focus moved to 1880. TRUE when refused.
BOOL RefuseEmailAddress(HWND hWnd, BYTE bNotify, LPCWSTR pszAddress, BOOL bSbcsOnly);

// 1 when this process is the shell (its executable is explorer.exe, case ignored).
BOOL IsExplorerHost();
