// The e-mail address cut and checks, walked character by character in the ANSI code page so that a
// trail byte is never mistaken for a lead byte or for '@'.
#include "dproc/pages/other/email_address.h"

#include <vector>

#include "dproc/model/texts/msg_tables.h"
#include "plat/codepage.h"

namespace {

// The address in the ANSI code page, at most 128 bytes of it and never half a character.
std::vector<char> ansi_of(LPCWSTR pszText, int* pcb)
{
    std::vector<char> ansi;
    *pcb = 0;
    const int cch = lstrlenW(pszText);
    if (cch <= 0) return ansi;
    ansi.resize(size_t(cch) * 2 + 2);
    const int n = WideCharToMultiByte(CP_ACP, 0, pszText, cch, ansi.data(), int(ansi.size()), nullptr, nullptr);
    *pcb = n > 0 ? CutEmailAddressBytes(ansi.data(), n) : 0;
    return ansi;
}

// Whether the character at i is double-byte, and so its width.
int char_width(const char* p, int i, int cb)
{
    return IsDBCSLeadByte(BYTE(p[i])) && i + 1 < cb ? 2 : 1;
}

// One '@', neither first nor last; with bSbcsOnly no double-byte character at all.
BOOL check_address(LPCWSTR pszText, bool bSbcsOnly)
{
    if (!pszText || !pszText[0]) return TRUE;
    int cb = 0;
    const std::vector<char> ansi = ansi_of(pszText, &cb);
    if (cb <= 0) return FALSE;
    const char* p = ansi.data();
    int at = 0, atPos = -1;
    for (int i = 0; i < cb;) {
        const int w = char_width(p, i, cb);
        if (w == 2) {
            if (bSbcsOnly) return FALSE;
        } else if (p[i] == '@') {
            ++at;
            atPos = i;
        }
        i += w;
    }
    return at == 1 && atPos != 0 && atPos != cb - 1;
}

}  // namespace

int CutEmailAddressBytes(const char* pAnsi, int cb)
{
    if (cb <= EMAIL_ADDRESS_MAX_BYTES) return cb < 0 ? 0 : cb;
    // Byte 127 (from 0) is a lead byte only when a character starts there; a trail byte of that value
    // is the end of the character before it.
    int i = 0;
    while (i < EMAIL_ADDRESS_MAX_BYTES - 1)
        i += char_width(pAnsi, i, cb);
    if (i == EMAIL_ADDRESS_MAX_BYTES - 1 && char_width(pAnsi, i, cb) == 2) return EMAIL_ADDRESS_MAX_BYTES - 1;
    return EMAIL_ADDRESS_MAX_BYTES;
}

BOOL LimitEmailAddressText(HWND hEdit)
{
    // The whole text is read, whatever its length, so that a paste is cut as well as typing is.
    const int cch = GetWindowTextLengthW(hEdit);
    if (cch <= 0) return FALSE;
    std::vector<WCHAR> text(size_t(cch) + 1);
    GetWindowTextW(hEdit, text.data(), cch + 1);
    std::vector<char> ansi(size_t(cch) * 2 + 2);
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), cch, ansi.data(), int(ansi.size()), nullptr, nullptr);
    if (n <= EMAIL_ADDRESS_MAX_BYTES) return FALSE;
    const int cut = CutEmailAddressBytes(ansi.data(), n);
    DWORD selStart = 0, selEnd = 0;
    SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    WCHAR back[EMAIL_ADDRESS_MAX_BYTES + 1] = {};
    const int m = MultiByteToWideChar(CP_ACP, 0, ansi.data(), cut, back, EMAIL_ADDRESS_MAX_BYTES);
    back[m > 0 ? m : 0] = 0;
    SetWindowTextW(hEdit, back);
    const DWORD len = DWORD(lstrlenW(back));
    SendMessageW(hEdit, EM_SETSEL, WPARAM(selStart < len ? selStart : len), LPARAM(selEnd < len ? selEnd : len));
    return TRUE;
}

BOOL IsEmailAddressSbcs(LPCWSTR pszText) { return check_address(pszText, true); }

BOOL IsEmailAddressValid(LPCWSTR pszText) { return check_address(pszText, false); }

BOOL RefuseEmailAddress(HWND hWnd, BYTE bNotify, LPCWSTR pszAddress, BOOL bSbcsOnly)
{
    const bool empty = !pszAddress || !pszAddress[0];
    int text = 0, text2 = 0;
    if (bNotify && empty) {
        text = 3;
        text2 = 110;
    } else if (!(bSbcsOnly ? IsEmailAddressSbcs(pszAddress) : IsEmailAddressValid(pszAddress))) {
        text = 221;
    }
    if (!text) return FALSE;
    MyMessageBox(hWnd, 1, text, text2, MB_OK | MB_ICONWARNING, 0, 0);
    if (HWND e = GetDlgItem(hWnd, 1880)) SetFocus(e);
    return TRUE;
}

BOOL IsExplorerHost()
{
    WCHAR path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (!n || n >= MAX_PATH) return FALSE;
    const WCHAR* base = path;
    for (const WCHAR* p = path; *p; ++p)
        if (*p == u'/' || *p == u'\\') base = p + 1;
    return lstrcmpiW(base, u"explorer.exe") == 0;
}
