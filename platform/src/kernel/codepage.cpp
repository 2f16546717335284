// Code pages 1252, 932, UTF-8 and Symbol, and the settable ANSI code page.
#include "plat/codepage.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <iconv.h>

namespace {

// Converts text between byte code pages and UTF-16 for MultiByteToWideChar and
// WideCharToMultiByte. Both check their arguments, turn the code page number into a Page with
// resolve, check the flags that page takes, and run decode or encode into a temporary string; the
// caller's buffer is written only once the whole result is known to fit. Page 932 works from
// tables built at first use, the other pages from arithmetic and small constant tables. CP_ACP and
// CP_THREAD_ACP follow g_acp, which PlatSetACP changes for the whole process.
enum class Page { Cp1252, Cp932, Utf8, Symbol, None };

std::atomic<UINT> g_acp{1252};

// Each conversion resolves its page once at the start, so a PlatSetACP on another thread cannot
// switch pages halfway through a text. Numbers without a converter give None, which the exports
// report as ERROR_INVALID_PARAMETER.
Page resolve(UINT cp) {
    if (cp == CP_ACP || cp == CP_THREAD_ACP) cp = g_acp.load();
    else if (cp == CP_OEMCP) cp = GetOEMCP();
    switch (cp) {
    case 1252: return Page::Cp1252;
    case 932: return Page::Cp932;
    case CP_UTF8: return Page::Utf8;
    case CP_SYMBOL: return Page::Symbol;
    default: return Page::None;
    }
}

constexpr char16_t kNone = 0xFFFF;   // no mapping; U+FFFF is never a character of these pages
constexpr WORD kNoCode = 0xFFFF;     // no byte code; 0xFFFF is no code of page 932

// 1252 differs from Latin-1 only here. The five holes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same value in both directions.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,   // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,   // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,   // 0x98
};

// Best fit of 1252 for Latin Extended-A: the letter without its mark, or the
// 1252 code that holds the letter itself; 0 where nothing fits.
constexpr char kLatinExtA[129] =
    "AaAaAaCcCcCcCcDd\xD0" "dEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi\0\0JjKk\0LlLlLlLlLlNnNnNn\0\0\0OoOoOo\x8C\x9C"
    "RrRrRrSsSsSs\x8A\x9ATtTtTtUuUuUuUuUuUuWwYy\x9FZzZz\x8E\x9E\0";
static_assert(sizeof(kLatinExtA) == 129);

// Returns the byte, or -1 when the page has none. U+20AC is entry 0 of the table and gives 0x80,
// while U+0080 gives -1 because that byte is taken by U+20AC.
int encode_1252_exact(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == c) return 0x80 + i;
    return -1;
}

int encode_1252_best_fit(char16_t c) {
    // The table holds plain chars, which may be signed; without the BYTE cast an entry such as
    // 0xD0 for U+0110 could come out negative and be taken for "no code".
    if (c >= 0x100 && c < 0x180) return kLatinExtA[c - 0x100] ? BYTE(kLatinExtA[c - 0x100]) : -1;
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;   // full-width forms of ASCII
    return -1;
}

bool is_932_lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Trail bytes overlap ASCII letters and the lead range, so a byte's role is known only by scanning
// from the start of the text.
bool is_932_trail(BYTE b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
constexpr char16_t k932Default = 0x30FB;   // what an undefined double-byte code reads as

// Page 932 comes from the C library's converter once, as tables; the bytes the
// converter does not know (0x80, 0xA0, 0xFD-0xFF) are mapped as the original maps them.
struct Tables932 {
    // Lead bytes on their own stay kNone here; decode does not look them up singly.
    char16_t toWide[0x10000];   // single bytes at their value, pairs at lead << 8 | trail
    WORD exact[0x10000];        // round-trip code of each UTF-16 unit
    WORD bestFit[0x10000];      // one-way code for units without a round trip
    bool ok = false;
};

// Returns tables with ok still false when the C library lacks either converter. The three arrays
// take 384 KB together, which is why they live on the heap.
std::unique_ptr<Tables932> build_932() {
    auto t = std::make_unique<Tables932>();
    std::fill(std::begin(t->toWide), std::end(t->toWide), kNone);
    std::fill(std::begin(t->exact), std::end(t->exact), kNoCode);
    std::fill(std::begin(t->bestFit), std::end(t->bestFit), kNoCode);
    iconv_t dec = iconv_open("UTF-16LE", "CP932");
    iconv_t enc = iconv_open("CP932", "UTF-16LE");
    if (dec == iconv_t(-1) || enc == iconv_t(-1)) {
        if (dec != iconv_t(-1)) iconv_close(dec);
        if (enc != iconv_t(-1)) iconv_close(enc);
        return t;
    }
    for (unsigned b = 0; b < 0x100; ++b) {
        if (is_932_lead(BYTE(b))) continue;
        // The single bytes are filled in by rule, without the converter. Half-width katakana run
        // in step with their codes: 0xB1 gives 0xFF61 + 0x10 = U+FF71.
        if (b < 0x80) t->toWide[b] = char16_t(b);
        else if (b >= 0xA1 && b <= 0xDF) t->toWide[b] = char16_t(0xFF61 + (b - 0xA1));
        else if (b == 0x80) t->toWide[b] = 0x0080;
        else if (b == 0xA0) t->toWide[b] = 0xF8F0;
        else t->toWide[b] = char16_t(0xF8F1 + (b - 0xFD));
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_932_lead(BYTE(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!is_932_trail(BYTE(trail))) continue;
            char in[2] = {char(lead), char(trail)};
            char out[8];
            char* pin = in;
            char* pout = out;
            size_t nin = 2, nout = sizeof out;
            // Puts the converter back in its initial state, so that a pair it rejected cannot
            // affect the next one.
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            // Only a pair that yields exactly one UTF-16 unit is kept; the others stay kNone and
            // decode treats them as undefined.
            if (iconv(dec, &pin, &nin, &pout, &nout) == size_t(-1) || sizeof out - nout != 2) continue;
            t->toWide[lead << 8 | trail] = char16_t(BYTE(out[0]) | BYTE(out[1]) << 8);
        }
    }
    // Where several codes read as the same character, the lowest code is written,
    // except that the NEC-selected rows (leads 0xED, 0xEE) give way to any other.
    for (unsigned code = 0; code < 0x10000; ++code) {
        char16_t u = t->toWide[code];
        if (u == kNone) continue;
        WORD& slot = t->exact[u];
        const bool necSelected = (code >> 8) == 0xED || (code >> 8) == 0xEE;
        const bool slotNecSelected = (slot >> 8) == 0xED || (slot >> 8) == 0xEE;
        // Codes come in rising order, so the first to claim a character keeps it. If 0xED40 and
        // 0xFA5C read alike, 0xFA5C takes the slot over, and a later code cannot displace it.
        if (slot == kNoCode || (slotNecSelected && !necSelected)) slot = WORD(code);
    }
    // Asks the encoder only about units that no byte code reads as. ASCII is skipped because its
    // codes are already exact, and surrogates because a lone half is no character.
    for (unsigned u = 0x80; u < 0x10000; ++u) {
        if (t->exact[u] != kNoCode || (u >= 0xD800 && u < 0xE000)) continue;
        char in[2] = {char(u & 0xFF), char(u >> 8)};
        char out[8];
        char* pin = in;
        char* pout = out;
        size_t nin = 2, nout = sizeof out;
        iconv(enc, nullptr, nullptr, nullptr, nullptr);
        if (iconv(enc, &pin, &nin, &pout, &nout) == size_t(-1)) continue;
        const size_t n = sizeof out - nout;
        // The length tells the two forms apart: one byte is stored as its value, two as lead << 8
        // | trail, the layout put_code expects.
        if (n == 1) t->bestFit[u] = BYTE(out[0]);
        else if (n == 2) t->bestFit[u] = WORD(BYTE(out[0]) << 8 | BYTE(out[1]));
    }
    iconv_close(dec);
    iconv_close(enc);
    t->ok = true;
    return t;
}

const Tables932* tables_932() {
    static std::once_flag once;
    static Tables932* tables = nullptr;
    // Concurrent first callers wait for one build, and the tables then stay for the life of the
    // process. If the build throws, call_once does not count it as done and the next caller tries
    // again.
    std::call_once(once, [] { tables = build_932().release(); });
    return tables->ok ? tables : nullptr;
}

// Each maximal invalid part of a UTF-8 sequence reads as one U+FFFD.
bool decode_utf8(const BYTE* s, size_t n, bool strict, std::u16string& out) {
    size_t i = 0;
    while (i < n) {
        const BYTE b = s[i];
        if (b < 0x80) { out += char16_t(b); ++i; continue; }
        size_t need;
        char32_t c;
        // Limits for the second byte only, narrowed below for some leads. They shut out overlong
        // forms after 0xE0 and 0xF0 and values above U+10FFFF after 0xF4; the leads 0xC0, 0xC1 and
        // 0xF5 upwards match no branch.
        BYTE lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) { need = 1; c = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) {
            need = 2; c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;   // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3; c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            if (strict) return false;
            out += u'\xFFFD';
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= need && i + k < n; ++k) {
            const BYTE cb = s[i + k];
            if (cb < (k == 1 ? lo : 0x80) || cb > (k == 1 ? hi : 0xBF)) break;
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            c = (c << 6) | (cb & 0x3F);
        }
        // The sequence broke off or the input ended. k counts the lead and the continuation bytes
        // accepted, so the offending byte is read afresh: E3 81 41 gives U+FFFD and then "A".
        if (k <= need) {
            if (strict) return false;
            out += u'\xFFFD';
            i += k;
            continue;
        }
        if (c >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += need + 1;
    }
    return true;
}

// Returns 0 or an error code; after an error out may hold part of the text and must be dropped.
// The strict flag matters only to UTF-8 and 932, since each byte of 1252 has a mapping.
DWORD decode(Page page, DWORD flags, const BYTE* s, size_t n, std::u16string& out) {
    const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    // Enough for all pages, as no byte yields more than one UTF-16 unit.
    out.reserve(n);
    switch (page) {
    case Page::Cp1252:
        for (size_t i = 0; i < n; ++i) out += (s[i] >= 0x80 && s[i] < 0xA0) ? k1252High[s[i] - 0x80] : char16_t(s[i]);
        return 0;
    case Page::Symbol:
        // The symbol page places its characters in the private-use row F0xx; the
        // controls below 0x20 stay as they are.
        for (size_t i = 0; i < n; ++i) out += s[i] < 0x20 ? char16_t(s[i]) : char16_t(0xF000 + s[i]);
        return 0;
    case Page::Utf8:
        return decode_utf8(s, n, strict, out) ? 0 : DWORD(ERROR_NO_UNICODE_TRANSLATION);
    case Page::Cp932: {
        const Tables932* t = tables_932();
        if (!t) return ERROR_INVALID_PARAMETER;
        for (size_t i = 0; i < n; ++i) {
            const BYTE b = s[i];
            if (!is_932_lead(b)) {
                out += t->toWide[b];
                continue;
            }
            if (i + 1 < n && is_932_trail(s[i + 1])) {
                // An undefined pair is consumed whole and reads as one default character, unlike a
                // lead with a bad trail: 0x81 0x20 gives U+30FB and then a space.
                const char16_t u = t->toWide[b << 8 | s[i + 1]];
                if (u == kNone && strict) return ERROR_NO_UNICODE_TRANSLATION;
                out += u == kNone ? k932Default : u;
                ++i;
                continue;
            }
            // A lead byte without a trail byte: the next byte is left to stand on its own.
            if (strict) return ERROR_NO_UNICODE_TRANSLATION;
            out += k932Default;
        }
        return 0;
    }
    case Page::None: break;
    }
    return ERROR_INVALID_PARAMETER;
}

// The settings for one encode call; usedDefault is the one field encode writes back.
struct EncodeOptions {
    bool bestFit = true;
    bool strict = false;         // UTF-8: unpaired surrogates fail instead of becoming U+FFFD
    char defaultChar[2] = {'?', 0};  // one byte, or a double-byte pair in 932
    size_t cbDefault = 1;
    bool usedDefault = false;
};

// Expects a scalar value: encode joins pairs and replaces lone surrogates before calling. U+20AC
// becomes E2 82 AC.
void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
    }
}

// Codes above 0xFF are double-byte pairs and go out lead first.
void put_code(std::string& out, WORD code) {
    if (code > 0xFF) out += char(code >> 8);
    out += char(code & 0xFF);
}

DWORD encode(Page page, const char16_t* s, size_t n, EncodeOptions& o, std::string& out) {
    const Tables932* t = nullptr;
    if (page == Page::Cp932 && !(t = tables_932())) return ERROR_INVALID_PARAMETER;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // A high surrogate counts as a pair only with a low one inside the given length; a half at
        // the end of the input is unpaired.
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
        if (page == Page::Utf8) {
            if (pair) {
                put_utf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
                ++i;
            } else if (c >= 0xD800 && c < 0xE000) {
                if (o.strict) return ERROR_NO_UNICODE_TRANSLATION;
                put_utf8(out, 0xFFFD);
            } else {
                put_utf8(out, c);
            }
            continue;
        }
        if (page == Page::Symbol) {
            // Symbol has no default character, so a unit outside these two ranges, plain "A"
            // included, fails the whole call.
            if (c < 0x20) out += char(c);
            else if (c >= 0xF020 && c <= 0xF0FF) out += char(c - 0xF000);
            else return ERROR_NO_UNICODE_TRANSLATION;
            continue;
        }
        // Stays -1 for a surrogate pair, since the byte pages hold nothing beyond U+FFFF, and the
        // default character is written.
        int code = -1;
        if (!pair) {
            if (page == Page::Cp1252) {
                code = encode_1252_exact(c);
                if (code < 0 && o.bestFit) code = encode_1252_best_fit(c);
            } else {
                if (t->exact[c] != kNoCode) code = t->exact[c];
                else if (o.bestFit && t->bestFit[c] != kNoCode) code = t->bestFit[c];
            }
        }
        if (code >= 0) {
            put_code(out, WORD(code));
        } else {
            // A surrogate pair is one character and takes one default character.
            out.append(o.defaultChar, o.cbDefault);
            o.usedDefault = true;
            if (pair) ++i;
        }
    }
    return 0;
}

int fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// No exception leaves an export: running out of memory inside is reported as the system does.
template <class R, class F>
R guarded(R onFail, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return onFail;
    }
}

}  // namespace

// CP_ACP conversions follow this value from the next call on.
PLAT_EXPORT UINT GetACP() { return g_acp.load(); }

// The OEM page that goes with each ANSI page of the supported locales.
PLAT_EXPORT UINT GetOEMCP() { return g_acp.load() == 932 ? 932 : 437; }

// Accepts only real page numbers, so g_acp never holds a pseudo page and resolve needs a single
// step.
PLAT_EXPORT BOOL PlatSetACP(UINT codePage) {
    if (codePage != 1252 && codePage != 932 && codePage != CP_UTF8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_acp.store(codePage);
    return TRUE;
}

PLAT_EXPORT int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                    LPWSTR lpWideCharStr, int cchWideChar) {
    return guarded<int>(0, [&]() -> int {
        // A null output buffer is allowed only with size 0, the length query; input and output may
        // not start at the same address.
        if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
            (cchWideChar && !lpWideCharStr) ||
            (cchWideChar && static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr)))
            return fail(ERROR_INVALID_PARAMETER);
        const Page page = resolve(CodePage);
        if (page == Page::None) return fail(ERROR_INVALID_PARAMETER);
        // The flags accepted per page. Of these only MB_ERR_INVALID_CHARS changes the result; the
        // others are let through without effect.
        const DWORD allowed = page == Page::Utf8 ? DWORD(MB_ERR_INVALID_CHARS)
                              : page == Page::Symbol ? 0u
                              : DWORD(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS);
        if ((dwFlags & ~allowed) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE)))
            return fail(ERROR_INVALID_FLAGS);
        // With -1 the terminator is converted and counted, so "abc" returns 4. An explicit length
        // gets no terminator added.
        const size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
        std::u16string out;
        if (DWORD err = decode(page, dwFlags, reinterpret_cast<const BYTE*>(lpMultiByteStr), n, out)) return fail(err);
        if (out.size() > size_t(INT_MAX)) return fail(ERROR_INVALID_PARAMETER);
        // A length query still converts the whole text, so invalid input fails here just as it
        // would with a buffer.
        if (cchWideChar == 0) return int(out.size());
        // A buffer that is too small is left as it was: no half-converted text.
        if (out.size() > size_t(cchWideChar)) return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(lpWideCharStr, out.data(), out.size() * sizeof(WCHAR));
        return int(out.size());
    });
}

PLAT_EXPORT int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                    LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                    LPBOOL lpUsedDefaultChar) {
    return guarded<int>(0, [&]() -> int {
        // Cleared before any check, so a failing call that returns early leaves FALSE rather than
        // an old value.
        if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
        if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
            (cbMultiByte && !lpMultiByteStr) ||
            (cbMultiByte && static_cast<const void*>(lpWideCharStr) == static_cast<const void*>(lpMultiByteStr)))
            return fail(ERROR_INVALID_PARAMETER);
        const Page page = resolve(CodePage);
        if (page == Page::None) return fail(ERROR_INVALID_PARAMETER);
        const bool bytePage = page == Page::Cp1252 || page == Page::Cp932;
        // UTF-8 and Symbol have no default character to report.
        if (!bytePage && (lpDefaultChar || lpUsedDefaultChar)) return fail(ERROR_INVALID_PARAMETER);
        // Here only WC_NO_BEST_FIT_CHARS and WC_ERR_INVALID_CHARS have an effect; the rest are
        // accepted and ignored.
        const DWORD allowed = page == Page::Utf8 ? DWORD(WC_ERR_INVALID_CHARS)
                              : page == Page::Symbol ? 0u
                              : DWORD(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS);
        if (dwFlags & ~allowed) return fail(ERROR_INVALID_FLAGS);

        EncodeOptions o;
        o.bestFit = !(dwFlags & WC_NO_BEST_FIT_CHARS);
        o.strict = (dwFlags & WC_ERR_INVALID_CHARS) != 0;
        // A default that starts with a zero byte counts as not given and leaves "?" in place.
        if (lpDefaultChar && lpDefaultChar[0]) {
            const BYTE lead = BYTE(lpDefaultChar[0]);
            if (page == Page::Cp932 && is_932_lead(lead) && is_932_trail(BYTE(lpDefaultChar[1])))
            {
                o.defaultChar[0] = lpDefaultChar[0];
                o.defaultChar[1] = lpDefaultChar[1];
                o.cbDefault = 2;
            } else {
                o.defaultChar[0] = lpDefaultChar[0];
            }
        }
        size_t n = 0;
        if (cchWideChar == -1) {
            while (lpWideCharStr[n]) ++n;
            ++n;
        } else {
            n = size_t(cchWideChar);
        }
        std::string out;
        if (DWORD err = encode(page, lpWideCharStr, n, o, out)) return fail(err);
        if (out.size() > size_t(INT_MAX)) return fail(ERROR_INVALID_PARAMETER);
        // Set before the size checks, so a length query or a buffer that is too small reports it
        // as well.
        if (lpUsedDefaultChar) *lpUsedDefaultChar = o.usedDefault ? TRUE : FALSE;
        if (cbMultiByte == 0) return int(out.size());
        if (out.size() > size_t(cbMultiByte)) return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(lpMultiByteStr, out.data(), out.size());
        return int(out.size());
    });
}

PLAT_EXPORT BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
    const Page page = resolve(CodePage);
    if (page == Page::None) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The other known pages answer FALSE without setting an error, so callers can tell them from
    // an unknown page by GetLastError.
    return page == Page::Cp932 && is_932_lead(TestChar);
}

PLAT_EXPORT BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }
