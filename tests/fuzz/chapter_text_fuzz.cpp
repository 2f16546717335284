// Fuzz target: any UTF-16 text in the chapter field, cut under the single-byte and the Japanese ANSI
// code pages. The field must end within 511 ANSI bytes with no character split, and the caret must
// stay inside the text.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dproc/pages/layout/layout_page.h"
#include "plat/codepage.h"
#include "plat/win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    PlatSetACP(data[0] & 1 ? 932 : 1252);
    const DWORD caret = data[1] * 4u;
    std::vector<WCHAR> text;
    for (size_t i = 2; i + 1 < size; i += 2) {
        const WCHAR c = WCHAR(data[i] | (data[i + 1] << 8));
        if (c) text.push_back(c);
    }
    text.push_back(0);
    HWND e = CreateWindowExW(0, u"EDIT", u"", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    if (!e) return 0;
    SetWindowTextW(e, text.data());
    SendMessageW(e, EM_SETSEL, caret, caret);
    LimitChapterText(e);
    const int cch = GetWindowTextLengthW(e);
    std::vector<WCHAR> out(size_t(cch) + 1);
    GetWindowTextW(e, out.data(), cch + 1);
    std::vector<char> ansi(out.size() * 2 + 2);
    const int n = WideCharToMultiByte(CP_ACP, 0, out.data(), -1, ansi.data(), int(ansi.size()), nullptr, nullptr);
    // A text that was cut fits; one that was not cut was short enough already.
    if (n - 1 >= 512) std::abort();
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
    DestroyWindow(e);
    return 0;
}
