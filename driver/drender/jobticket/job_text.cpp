// Cleaning of outside values and the writers of numbers and keywords.
#include "drender/jobticket/job_text.h"

#include <cstdio>
#include <cstring>

#include "common/cipher_wipe.h"
#include "plat/win.h"

namespace {

// A typed text never holds more than this; longer ones are cut before conversion.
constexpr int kMaxOutsideChars = 1024;

bool IsControl(WCHAR c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

void CleanOutsideText(WCHAR* text, int cch) {
    if (!text) return;
    for (int i = 0; cch < 0 ? text[i] != 0 : i < cch; ++i) {
        if (IsControl(text[i]) && text[i] != 0)
            text[i] = u' ';
        else if (text[i] == u'"')
            text[i] = u'\'';
    }
}

int PutOutsideText(const WCHAR* text, int cchMax, int utf8, char* out, DWORD limit) {
    if (!out) return 1;
    // Texts of the packed settings blocks may start on an odd address: units are read as bytes.
    const auto* bytes = reinterpret_cast<const BYTE*>(text);
    auto unit = [&](int i) { return WCHAR(bytes[2 * i] | bytes[2 * i + 1] << 8); };
    int cch = 0;
    if (text)
        while (cch < cchMax && cch < kMaxOutsideChars && unit(cch)) ++cch;
    if (cch == 0) {
        std::memset(out, 0, limit);
        return 1;
    }
    WCHAR* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, SIZE_T(cch + 1) * sizeof(WCHAR)));
    if (!copy) {
        std::memset(out, 0, limit);
        return 1;
    }
    std::memcpy(copy, text, SIZE_T(cch) * sizeof(WCHAR));
    CleanOutsideText(copy, cch);
    const int result = utf8 ? WideToUtf8Text(copy, cch, out, limit) : WideToAnsiText(copy, cch, out, limit, GetACP());
    // A code page's best-fit mapping can turn a harmless character into a quote (a full-width quotation
    // mark becomes '"'): the bytes are cleaned once more. No lead or trail byte of a double-byte character
    // lies in the ranges replaced.
    if (!utf8)
        for (DWORD i = 0; i < limit && out[i]; ++i) {
            const BYTE b = BYTE(out[i]);
            if (b < 0x20 || b == 0x7F) out[i] = ' ';
            else if (b == '"') out[i] = '\'';
        }
    // Typed texts include account names and ids: no copy stays behind in freed memory.
    CipherWipe(copy, SIZE_T(cch + 1) * sizeof(WCHAR));
    GlobalFree(copy);
    return result;
}

int PutOutsideAnsi(const char* text, int cbMax, int utf8, char* out, DWORD limit) {
    if (!out) return 1;
    const int cb = text ? int(strnlen(text, SIZE_T(cbMax > 0 ? cbMax : 0))) : 0;
    WCHAR wide[kMaxOutsideChars + 1] = {};
    const int cch = cb > 0 ? MultiByteToWideChar(CP_ACP, 0, text, cb, wide, kMaxOutsideChars) : 0;
    const int result = PutOutsideText(wide, cch > 0 ? cch : 0, utf8, out, limit);
    CipherWipe(wide, sizeof wide);
    return result;
}

int PutNumber(LONG value, int utf8, char* out, DWORD limit) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    return PutText(text, utf8, out, limit);
}

int PutUnsigned(DWORD value, int utf8, char* out, DWORD limit) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(value));
    return PutText(text, utf8, out, limit);
}

int PutWord(const char* word, int utf8, char* out, DWORD limit) { return PutText(word, utf8, out, limit); }
