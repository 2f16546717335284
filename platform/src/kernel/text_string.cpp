// String lengths, copies, comparisons, case mapping, number parsing and path splitting.
#include "plat/codepage.h"
#include "plat/text.h"

#include <climits>
#include <clocale>
#include <cwctype>
#include <string>

namespace {

// Full Unicode case mapping comes from the C library's UTF-8 locale; without it,
// ASCII and Latin-1 are still mapped.
locale_t unicode_locale() {
    // The static is set on the first call and kept for the life of the process, null included. If
    // the locale can't be created, every later call takes the fallback path of the mapping
    // functions without trying again.
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return loc;
}

// Maps one UTF-16 unit to one unit, so a string keeps its length and callers can write the result
// back in place.
char16_t to_upper(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    // Half of a surrogate pair isn't a character by itself, so it passes through unchanged instead
    // of reaching the C library's mapping.
    if (c >= 0xD800 && c < 0xE000) return c;
    if (locale_t loc = unicode_locale()) {
        wint_t u = towupper_l(wint_t(c), loc);
        // A mapping that doesn't fit in one 16-bit unit is dropped and the character stays as it
        // was.
        return u < 0x10000 ? char16_t(u) : c;
    }
    // Latin-1 capitals lie 32 below their small letters, so 0xE9 becomes 0xC9. 0xF7 is left out
    // because subtracting 32 would turn the division sign into the multiplication sign. 0xFF has
    // its capital outside Latin-1, at 0x178, and is handled on the next line.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 32);
    return c == 0xFF ? char16_t(0x178) : c;
}

char16_t to_lower(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    if (c >= 0xD800 && c < 0xE000) return c;
    if (locale_t loc = unicode_locale()) {
        wint_t u = towlower_l(wint_t(c), loc);
        return u < 0x10000 ? char16_t(u) : c;
    }
    // Mirror of the fallback in to_upper: 0xC9 becomes 0xE9, and 0xD7 is skipped because it is a
    // sign, not a letter.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 32);
    return c == 0x178 ? char16_t(0xFF) : c;
}

bool is_alpha(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (locale_t loc = unicode_locale()) return iswalpha_l(wint_t(c), loc) != 0;
    return c >= 0xC0;
}

// Latin-1 letters sort with their base letter first and their mark second.
constexpr char kLatin1Base[65] =
    "AAAAAAACEEEEIIII" "DNOOOOO\0OUUUUYTs"     // 0xC0 (0xD7 is the multiplication sign)
    "aaaaaaaceeeeiiii" "dnooooo\0ouuuuyty";    // 0xE0 (0xF7 is the division sign)

// Sort key of one character. compare_levels looks at cls and base for the whole string before it
// looks at any mark.
struct Weight {
    int cls;          // symbols, then digits, then letters
    char16_t base;    // the letter without case or mark
    char16_t mark;    // the character without case, when it differs from its base
    char16_t cased;   // the character as written
};

// Case is removed first, so 0xC9 and 0xE9 get the same base and mark. For 0xE9 the table index is
// 41, which gives 'e' as base while mark stays 0xE9.
Weight weigh(char16_t c) {
    char16_t lower = to_lower(c);
    char16_t base = lower;
    // A zero in the table marks a sign with no base letter, which then keeps itself as base.
    if (lower >= 0xC0 && lower <= 0xFF && kLatin1Base[lower - 0xC0]) base = char16_t(to_lower(char16_t(kLatin1Base[lower - 0xC0])));
    int cls = (c >= '0' && c <= '9') ? 1 : is_alpha(c) ? 2 : 0;
    return Weight{cls, base, lower, c};
}

// Hyphens and apostrophes are ignored in word sort until everything else is equal.
bool is_word_sort_ignored(char16_t c) { return c == '-' || c == '\'' || c == 0x2019; }

int sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Each level runs over the whole string before the next one starts, so a later level counts only
// when all earlier ones tie. "co-op" and "coop" tie on letters, marks and case, and only the final
// length check puts "coop" first.
int compare_levels(const std::u16string& a, const std::u16string& b, bool ignoreCase) {
    // First level: class and base letter, without the ignored punctuation.
    std::u16string pa, pb;
    for (char16_t c : a) if (!is_word_sort_ignored(c)) pa += c;
    for (char16_t c : b) if (!is_word_sort_ignored(c)) pb += c;
    for (size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        Weight wa = weigh(pa[i]), wb = weigh(pb[i]);
        if (wa.cls != wb.cls) return sign(wa.cls - wb.cls);
        if (wa.base != wb.base) return sign(long(wa.base) - long(wb.base));
    }
    // When one string is a prefix of the other at the first level, the shorter sorts first, before
    // any mark is looked at. The loops below rely on the equal lengths this leaves.
    if (pa.size() != pb.size()) return pa.size() < pb.size() ? -1 : 1;
    // Second level: marks; third: case (lower before upper).
    for (size_t i = 0; i < pa.size(); ++i) {
        Weight wa = weigh(pa[i]), wb = weigh(pb[i]);
        if (wa.mark != wb.mark) return sign(long(wa.mark) - long(wb.mark));
    }
    if (!ignoreCase) {
        for (size_t i = 0; i < pa.size(); ++i) {
            if (pa[i] == pb[i]) continue;
            const bool la = to_lower(pa[i]) == pa[i], lb = to_lower(pb[i]) == pb[i];
            // Lowercase sorts first, so "a" comes before "A".
            if (la != lb) return la ? -1 : 1;
            // Reached only when two different characters, neither of them lowercase, share one
            // lowercase form, since the marks already matched.
            return sign(long(pa[i]) - long(pb[i]));
        }
    }
    // Last: the ignored punctuation itself.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // The lengths are equal here, so a difference comes from where the ignored punctuation stands:
    // "a-b" sorts before "ab-" because '-' is less than 'b'.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (!ignoreCase || to_lower(a[i]) != to_lower(b[i])))
            return sign(long(a[i]) - long(b[i]));
    return 0;
}

// No exception leaves an export: running out of memory inside is reported as the system does.
template <class R, class F>
R guarded(R onFail, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        // The comparison exports pass 0 as onFail, which also means equal, so the last error is
        // what carries the failure.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return onFail;
    }
}

int compare_w(LPCWSTR a, LPCWSTR b, bool ignoreCase) {
    // Null sorts before any string, even an empty one, and two nulls are equal.
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return compare_levels(std::u16string(a), std::u16string(b), ignoreCase);
}

std::u16string ansi_to_wide(LPCSTR s) {
    std::u16string out;
    // With a length of -1 the count includes the terminator, so an empty string gives 1, and 0
    // means the conversion failed.
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return out;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_ACP, 0, s, -1, out.data(), n);
    // Drops the converted terminator, which would otherwise take part in the comparison as a
    // character.
    out.resize(size_t(n - 1));
    return out;
}

int compare_a(LPCSTR a, LPCSTR b, bool ignoreCase) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return compare_levels(ansi_to_wide(a), ansi_to_wide(b), ignoreCase);
}

template <class C>
unsigned fold_ascii(C c) {
    // Going through the unsigned type keeps bytes from 0x80 up positive where char is signed, so
    // they sort after ASCII.
    unsigned u = std::make_unsigned_t<C>(c);
    return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

// Only A to Z are folded and units are compared by value, unlike the levelled sort of the lstrcmp
// family. A count of SIZE_MAX means the terminator alone ends the loop.
template <class C>
int crt_icmp(const C* a, const C* b, size_t count) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (size_t i = 0; i < count; ++i) {
        unsigned ca = fold_ascii(a[i]), cb = fold_ascii(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both units are equal here, so one zero means both strings ended together.
        if (!ca) return 0;
    }
    return 0;
}

// Skips leading white space, takes one optional sign and stops at the first character that isn't a
// digit; no digits, or null, gives 0.
long long parse_int(const WCHAR* s, long long lo, long long hi) {
    if (!s) return 0;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        // The cap is hi + 1, not hi, so that the lowest negative value can still be reached: for
        // int it is 2147483648, which negates to exactly INT_MIN, while a positive value is cut to
        // hi at the end.
        if (v > hi + 1) v = hi + 1;   // keeps going without overflowing
    }
    if (neg) v = -v;
    return v < lo ? lo : v > hi ? hi : v;
}

// Copies at most cap - 1 units and always terminates. cap must be at least 1, because cap - 1 is
// unsigned. A null out means the caller doesn't want this part.
void copy_part(WCHAR* out, size_t cap, const WCHAR* from, size_t n) {
    if (!out) return;
    if (n > cap - 1) n = cap - 1;
    for (size_t i = 0; i < n; ++i) out[i] = from[i];
    out[n] = 0;
}

}  // namespace

PLAT_EXPORT int lstrlenW(LPCWSTR lpString) {
    size_t n = 0;
    if (lpString) while (lpString[n]) ++n;
    // A longer string reports INT_MAX instead of wrapping to a negative length.
    return n > size_t(INT_MAX) ? INT_MAX : int(n);
}

PLAT_EXPORT int lstrlenA(LPCSTR lpString) {
    size_t n = 0;
    if (lpString) while (lpString[n]) ++n;
    return n > size_t(INT_MAX) ? INT_MAX : int(n);
}

PLAT_EXPORT LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    LPWSTR d = lpString1;
    // The assignment's value is tested after the copy, so the terminator is written before the
    // loop ends. The destination must have room for it.
    while ((*d++ = *lpString2++)) {}
    return lpString1;
}

PLAT_EXPORT LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2) return nullptr;
    // With no room for even a terminator, the destination is left untouched.
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    // iMaxLength counts the terminator, so "hello" with 4 gives "hel".
    for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = 0;
    return lpString1;
}

PLAT_EXPORT LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
    if (!lpString1 || !lpString2) return nullptr;
    if (iMaxLength <= 0) return lpString1;
    int i = 0;
    for (; i < iMaxLength - 1 && lpString2[i]; ++i) lpString1[i] = lpString2[i];
    lpString1[i] = 0;
    return lpString1;
}

PLAT_EXPORT LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    // The copy starts on the old terminator, so lpString1 must already be a terminated string.
    lstrcpyW(lpString1 + lstrlenW(lpString1), lpString2);
    return lpString1;
}

PLAT_EXPORT int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2) { return guarded(0, [&] { return compare_w(lpString1, lpString2, false); }); }
PLAT_EXPORT int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2) { return guarded(0, [&] { return compare_w(lpString1, lpString2, true); }); }
PLAT_EXPORT int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return guarded(0, [&] { return compare_a(lpString1, lpString2, false); }); }
PLAT_EXPORT int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) { return guarded(0, [&] { return compare_a(lpString1, lpString2, true); }); }

PLAT_EXPORT int _wcsicmp(const WCHAR* string1, const WCHAR* string2) { return crt_icmp(string1, string2, SIZE_MAX); }
PLAT_EXPORT int _wcsnicmp(const WCHAR* string1, const WCHAR* string2, size_t count) { return crt_icmp(string1, string2, count); }
PLAT_EXPORT int _stricmp(const char* string1, const char* string2) { return crt_icmp(string1, string2, SIZE_MAX); }
PLAT_EXPORT int _strnicmp(const char* string1, const char* string2, size_t count) { return crt_icmp(string1, string2, count); }

PLAT_EXPORT int _wtoi(const WCHAR* str) { return int(parse_int(str, INT_MIN, INT_MAX)); }
PLAT_EXPORT LONG _wtol(const WCHAR* str) { return LONG(parse_int(str, INT32_MIN, INT32_MAX)); }

// Splits "C:\dir\a.tar.gz" into "C:", "\dir\", "a.tar" and ".gz". Separators stay with the
// directory and the dot with the extension, so joining the parts restores the path when none was
// cut to its buffer size.
PLAT_EXPORT void _wsplitpath(const WCHAR* path, WCHAR* drive, WCHAR* dir, WCHAR* fname, WCHAR* ext) {
    const WCHAR* p = path ? path : u"";
    if (p[0] && p[1] == ':') {
        copy_part(drive, _MAX_DRIVE, p, 2);
        p += 2;
    } else {
        // A length of 0 still writes the terminator, so a missing drive comes back as an empty
        // string.
        copy_part(drive, _MAX_DRIVE, p, 0);
    }
    const size_t n = size_t(lstrlenW(p));
    size_t nameStart = 0;
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '\\' || p[i] == '/') nameStart = i + 1;
    copy_part(dir, _MAX_DIR, p, nameStart);
    // Starting at n means a name without a dot gets an empty extension.
    size_t dot = n;
    // The search runs from the right and stops at the name, so the last dot wins and dots in
    // directories don't count. A name such as ".profile" is all extension.
    for (size_t i = n; i > nameStart; --i)
        if (p[i - 1] == '.') { dot = i - 1; break; }
    copy_part(fname, _MAX_FNAME, p + nameStart, dot - nameStart);
    copy_part(ext, _MAX_EXT, p + dot, n - dot);
}

PLAT_EXPORT LPWSTR CharUpperW(LPWSTR lpsz) {
    // A pointer whose value fits in 16 bits is itself the character to map, and the result comes
    // back the same way. Null takes this path too, so the loop below never reads through it.
    if (IS_INTRESOURCE(lpsz)) return reinterpret_cast<LPWSTR>(ULONG_PTR(to_upper(char16_t(ULONG_PTR(lpsz)))));
    for (LPWSTR p = lpsz; *p; ++p) *p = to_upper(*p);
    return lpsz;
}

PLAT_EXPORT LPWSTR CharLowerW(LPWSTR lpsz) {
    if (IS_INTRESOURCE(lpsz)) return reinterpret_cast<LPWSTR>(ULONG_PTR(to_lower(char16_t(ULONG_PTR(lpsz)))));
    for (LPWSTR p = lpsz; *p; ++p) *p = to_lower(*p);
    return lpsz;
}

PLAT_EXPORT DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
    if (!lpsz) return 0;
    // The count alone ends the loop, so zeros inside the buffer don't stop it.
    for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = to_upper(lpsz[i]);
    return cchLength;
}
