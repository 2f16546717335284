// The text writers that end most job variables: code page conversion, the byte limit, and the line
// breaks that stored texts carry as two backslashes.
#include <cstring>

#include "common/cipher_wipe.h"
#include "drender/jobticket/template_expand.h"
#include "plat/win.h"

namespace {

constexpr int kWorkChars = 511;   // PutText's UTF-16 step: 1,024 bytes, the NUL included

int WideLength(const WCHAR* text) {
    int n = 0;
    while (text[n]) ++n;
    return n;
}

// The bytes of whole characters among the first `limit` of `text` (cb bytes): a cut never leaves half a
// character behind for the printer to misread.
DWORD WholeCharacters(const char* text, DWORD cb, DWORD limit, UINT codePage) {
    if (cb <= limit) return cb;
    const auto* p = reinterpret_cast<const BYTE*>(text);
    if (codePage == CP_UTF8) {
        DWORD n = limit;
        while (n > 0 && (p[n] & 0xC0) == 0x80) --n;   // p[n] is the first byte left out
        return n;
    }
    DWORD n = 0;
    while (n < limit) {
        const DWORD step = IsDBCSLeadByteEx(codePage, p[n]) ? 2 : 1;
        if (n + step > limit) break;
        n += step;
    }
    return n;
}

// The work buffer of a conversion: three bytes per UTF-16 unit hold any character of either encoding.
SIZE_T WorkBytes(int cch) { return SIZE_T(cch > 0 ? cch : 0) * 3 + 1; }
char* AllocWork(int cch) { return static_cast<char*>(GlobalAlloc(GPTR, WorkBytes(cch))); }
// The texts passed through here include passwords: no copy is left behind in freed memory.
void FreeWork(void* work, SIZE_T cb) {
    CipherWipe(work, cb);
    GlobalFree(work);
}

// Converts into the work buffer, then copies what fits into out and terminates it when shorter.
void ConvertAndCut(const WCHAR* text, int cch, char* work, char* out, DWORD limit, UINT codePage) {
    const int cb = cch > 0 ? WideCharToMultiByte(codePage, 0, text, cch, work, cch * 3, nullptr, nullptr) : 0;
    const DWORD n = cb > 0 ? WholeCharacters(work, DWORD(cb), limit, codePage == CP_ACP ? GetACP() : codePage) : 0;
    std::memcpy(out, work, n);
    if (n < limit) out[n] = 0;
}

}  // namespace

int WideToUtf8Text(const WCHAR* text, int cch, char* out, DWORD limit) {
    if (!out) return 1;
    std::memset(out, 0, limit);
    if (char* work = text ? AllocWork(cch) : nullptr) {
        ConvertAndCut(text, cch, work, out, limit, CP_UTF8);
        FreeWork(work, WorkBytes(cch));
    }
    return 1;
}

int WideToAnsiText(const WCHAR* text, int cch, char* out, DWORD limit, UINT codePage) {
    if (!out) return 0;
    char* work = AllocWork(text ? cch : 0);
    if (!work) return 0;
    std::memset(out, 0, limit);
    if (text) ConvertAndCut(text, cch, work, out, limit, codePage);
    FreeWork(work, WorkBytes(text ? cch : 0));
    return 1;
}

int PutText(const char* text, int utf8, char* out, DWORD limit) {
    if (!out) return 1;
    if (!text) text = "";
    DWORD len = 0;
    if (utf8) {
        WCHAR* work = static_cast<WCHAR*>(GlobalAlloc(GPTR, (kWorkChars + 1) * sizeof(WCHAR)));
        if (work) {
            const UINT acp = GetACP();
            const DWORD cbIn = WholeCharacters(text, DWORD(std::strlen(text)), kWorkChars, acp);
            const int cch = cbIn ? MultiByteToWideChar(acp, 0, text, int(cbIn), work, kWorkChars) : 0;
            char* bytes = cch > 0 ? AllocWork(cch) : nullptr;
            if (bytes) {
                ConvertAndCut(work, cch, bytes, out, limit, CP_UTF8);
                len = DWORD(strnlen(out, limit));
                FreeWork(bytes, WorkBytes(cch));
            }
            FreeWork(work, (kWorkChars + 1) * sizeof(WCHAR));
        }
    } else {
        len = DWORD(strnlen(text, limit));
        std::memcpy(out, text, len);
    }
    if (len > 0 && len < limit) out[len] = 0;
    // The step walks whole characters: a double-byte character whose trail byte is a backslash is never
    // half of a pair. UTF-8 output has no such trail bytes.
    const UINT acp = utf8 ? CP_UTF8 : GetACP();
    for (DWORD i = 0; i + 1 < len; ++i) {
        if (acp != CP_UTF8 && IsDBCSLeadByteEx(acp, BYTE(out[i]))) {
            ++i;
            continue;
        }
        if (out[i] == '\\' && out[i + 1] == '\\') {
            out[i] = '\r';
            out[++i] = '\n';
        }
    }
    return 1;
}

int PutWideText(const WCHAR* text, int utf8, char* out, DWORD limit) {
    if (!out) return 1;
    if (!text || !text[0]) {
        std::memset(out, 0, limit);
        return 1;
    }
    const int cch = WideLength(text);
    return utf8 ? WideToUtf8Text(text, cch, out, limit) : WideToAnsiText(text, cch, out, limit, GetACP());
}
