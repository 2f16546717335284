// Fuzz target: any UTF-16 text as a typed e-mail address, under the single-byte and the Japanese ANSI
// code pages: the cut must leave at most 128 ANSI bytes with no character split and the caret inside,
// and both checks must answer without reading past the text; the Other page's rule is never looser
// than the dialog's.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dproc/pages/other/email_address.h"
#include "plat/codepage.h"
#include "plat/win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    PlatSetACP(data[0] & 1 ? 932 : 1252);
    std::vector<WCHAR> text;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const WCHAR c = WCHAR(data[i] | (data[i + 1] << 8));
        if (c) text.push_back(c);
    }
    text.push_back(0);
    const BOOL sbcs = IsEmailAddressSbcs(text.data());
    const BOOL valid = IsEmailAddressValid(text.data());
    if (sbcs && !valid) std::abort();
    HWND e = CreateWindowExW(0, u"EDIT", u"", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    if (!e) return 0;
    SetWindowTextW(e, text.data());
    const DWORD caret = DWORD(text.size());
    SendMessageW(e, EM_SETSEL, caret, caret);
    LimitEmailAddressText(e);
    const int cch = GetWindowTextLengthW(e);
    std::vector<WCHAR> out(size_t(cch) + 1);
    GetWindowTextW(e, out.data(), cch + 1);
    std::vector<char> ansi(out.size() * 2 + 2);
    const int n = WideCharToMultiByte(CP_ACP, 0, out.data(), -1, ansi.data(), int(ansi.size()), nullptr, nullptr);
    const int whole = WideCharToMultiByte(CP_ACP, 0, text.data(), -1, nullptr, 0, nullptr, nullptr);
    if (whole - 1 > EMAIL_ADDRESS_MAX_BYTES && n - 1 > EMAIL_ADDRESS_MAX_BYTES) std::abort();
    for (int i = 0; i < n - 1;) {
        if (IsDBCSLeadByte(BYTE(ansi[size_t(i)]))) {
            if (i + 1 >= n - 1) std::abort();
            i += 2;
        } else {
            ++i;
        }
    }
    DWORD a = 0, b = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    if (a > DWORD(cch) || b > DWORD(cch)) std::abort();
    IsEmailAddressSbcs(out.data());
    IsEmailAddressValid(out.data());
    DestroyWindow(e);
    return 0;
}
