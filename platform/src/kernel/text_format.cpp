// wsprintf's formatting rules, shared by wsprintf, the bounded printf forms and the
// formatter for untrusted format texts; plus the bounded copy, append and length.
#include "plat/codepage.h"
#include "plat/text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The original's wsprintf never writes more than this, terminator included.
constexpr size_t kWsprintfMax = 1024;
// Widths and precisions in a format are capped: a data file cannot make one conversion spin.
constexpr int kMaxField = 1 << 16;

// A bounded output cursor. The last slot is kept for the terminator: put stores a unit only while
// n + 1 < cap, otherwise it drops it and sets cut. So n stays at or below cap - 1 and finish has a
// slot to write to, provided cap is at least 1. With cap 4, "abcd" leaves "abc" with cut set.
template <class C>
struct Sink {
    C* buf;
    size_t cap;   // room in buf, terminator included; at least 1
    size_t n = 0;
    bool cut = false;
    void put(C c) {
        if (n + 1 < cap) buf[n++] = c;
        else cut = true;
    }
    void put(const C* s, size_t len) { for (size_t i = 0; i < len; ++i) put(s[i]); }
    // Stopping at cut keeps a width of 65536 into a small buffer from looping on after the buffer
    // is full.
    void pad(C c, int count) { for (int i = 0; i < count && !cut; ++i) put(c); }
    void finish() { buf[n] = 0; }
};

enum class Size { Default, Short, Long, Wide64 };

// One parsed conversion. A prec of -1 means no precision was given, which differs from 0: a zero
// value prints "0" under %d but nothing under %.0d.
struct Conversion {
    bool left = false, zero = false, alt = false;
    int width = 0;
    int prec = -1;
    Size size = Size::Default;
    char type = 0;   // 0: the format ended inside the conversion
};

enum class Kind { Int, Str, Char, Ptr, Unknown };

// An unknown type takes no argument from either source, so the next conversion receives the
// argument that might have belonged to it.
Kind kind_of(char t) {
    switch (t) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': return Kind::Int;
    case 's': case 'S': return Kind::Str;
    case 'c': case 'C': return Kind::Char;
    case 'p': return Kind::Ptr;
    default: return Kind::Unknown;
    }
}

// Takes f just past the percent sign, fills s, and returns the first unit it did not consume.
// "-08.3lld" gives left and zero set, width 8, precision 3, size Wide64 and type 'd'. Flags may
// repeat and come in either order.
template <class C>
const C* parse_conversion(const C* f, Conversion& s) {
    for (;; ++f) {
        if (*f == '-') s.left = true;
        else if (*f == '0') s.zero = true;
        else if (*f == '#') s.alt = true;
        else break;
    }
    // The clamp is applied at every digit, so the product stays near ten times kMaxField and a
    // long run of digits cannot overflow the int.
    for (; *f >= '0' && *f <= '9'; ++f) s.width = std::min(kMaxField, s.width * 10 + (*f - '0'));
    if (*f == '.') {
        // A point with no digits after it means precision 0, not "no precision".
        s.prec = 0;
        for (++f; *f >= '0' && *f <= '9'; ++f) s.prec = std::min(kMaxField, s.prec * 10 + (*f - '0'));
    }
    // "ll" has to be tried before the single 'l', or the second 'l' would be taken as the type
    // character.
    if (*f == 'h') { s.size = Size::Short; ++f; }
    else if (*f == 'l' && f[1] == 'l') { s.size = Size::Wide64; f += 2; }
    else if (*f == 'l' || *f == 'w') { s.size = Size::Long; ++f; }
    else if (*f == 'I' && f[1] == '6' && f[2] == '4') { s.size = Size::Wide64; f += 3; }
    // At the terminator f stays put and type stays 0, so the loop in format still sees the end of
    // the text. A UTF-16 unit of 0x80 or above is also left unread, and format then copies it as
    // ordinary text.
    if (*f && *f < 0x80) s.type = char(*f++);
    return f;
}

// Whether a string or character conversion reads UTF-16, for output of unit C.
template <class C>
bool reads_wide(const Conversion& s) {
    // Plain %s and %c follow the output unit, and %S and %C mean the opposite width: for UTF-16
    // output %s reads UTF-16 and %S reads bytes. An 'h' or 'l' (or 'w') prefix overrides this
    // whatever the letter's case.
    const bool upper = s.type == 'S' || s.type == 'C';
    if (s.size == Size::Short) return false;
    if (s.size == Size::Long) return true;
    return (sizeof(C) == 2) != upper;
}

// Arguments come either from a va_list or from a typed array; a typed source may
// refuse a conversion, which is then copied as written.
struct VaArgs {
    // Filled by the caller with va_copy and released there with va_end. The struct travels by
    // reference, so each read moves on to the next argument.
    va_list ap;
    bool get_int(const Conversion& s, bool isSigned, ULONGLONG& bits) {
        // A 64-bit argument has to be fetched at its full size, or the arguments after it would be
        // read from the wrong place.
        if (s.size == Size::Wide64) {
            bits = va_arg(ap, ULONGLONG);
            return true;
        }
        // Variadic calls promote short values to int, so a whole UINT is fetched and then cut to
        // 16 bits. For 65535, %hd gives -1 and %hu gives 65535. Signed values are sign-extended to
        // 64 bits because emit_int tests the sign there.
        const UINT v = va_arg(ap, UINT);
        if (s.size == Size::Short) bits = isSigned ? ULONGLONG(LONGLONG(SHORT(v))) : ULONGLONG(WORD(v));
        else bits = isSigned ? ULONGLONG(LONGLONG(INT(v))) : ULONGLONG(v);
        return true;
    }
    bool get_str(bool wide, const void*& p, bool& isWide) {
        p = va_arg(ap, const void*);
        isWide = wide;
        return true;
    }
    bool get_char(WCHAR& c, bool& isWide, bool wide) {
        c = WCHAR(va_arg(ap, int));
        isWide = wide;
        return true;
    }
    bool get_ptr(ULONGLONG& v) {
        v = ULONGLONG(UINT_PTR(va_arg(ap, void*)));
        return true;
    }
};

// next advances only when an argument is accepted. With a single PLATFMT_INT, "%s %d" copies %s as
// written and %d still gets the integer.
struct TypedArgs {
    const PlatFmtArg* args;
    size_t count;
    size_t next = 0;
    const PlatFmtArg* peek() const { return next < count ? &args[next] : nullptr; }
    bool get_int(const Conversion& s, bool isSigned, ULONGLONG& bits) {
        const PlatFmtArg* a = peek();
        if (!a) return false;
        ULONGLONG v;
        switch (a->kind) {
        // Going through LONGLONG keeps the sign when a negative value meets a 64-bit conversion;
        // the narrower sizes are cut down again below.
        case PLATFMT_INT: v = ULONGLONG(LONGLONG(a->v.i)); break;
        case PLATFMT_UINT: v = a->v.u; break;
        case PLATFMT_INT64: case PLATFMT_UINT64:
            if (s.size != Size::Wide64) return false;   // a 64-bit value never meets a 32-bit conversion
            v = a->v.u64;
            break;
        default: return false;
        }
        ++next;
        if (s.size == Size::Short) v = isSigned ? ULONGLONG(LONGLONG(SHORT(v))) : ULONGLONG(WORD(v));
        else if (s.size != Size::Wide64) v = isSigned ? ULONGLONG(LONGLONG(INT(v))) : ULONGLONG(UINT(v));
        bits = v;
        return true;
    }
    // The requested width is ignored and the argument's own tag decides how the text is read, so
    // %S with a PLATFMT_WSTR still reads UTF-16.
    bool get_str(bool, const void*& p, bool& isWide) {
        const PlatFmtArg* a = peek();
        if (!a || (a->kind != PLATFMT_WSTR && a->kind != PLATFMT_STR)) return false;
        ++next;
        isWide = a->kind == PLATFMT_WSTR;
        p = isWide ? static_cast<const void*>(a->v.wsz) : static_cast<const void*>(a->v.sz);
        return true;
    }
    bool get_char(WCHAR& c, bool& isWide, bool) {
        const PlatFmtArg* a = peek();
        if (!a || a->kind != PLATFMT_WCHAR) return false;
        ++next;
        c = a->v.wch;
        isWide = true;
        return true;
    }
    // Refusing makes format copy %p as written, so no address appears in this output.
    bool get_ptr(ULONGLONG&) { return false; }
};

// Text of the other width, in the ANSI code page, so that it can be written out.
std::u16string widen(const char* s, size_t n) {
    std::u16string out;
    if (!n) return out;
    // The first call only measures. The explicit length means no terminator is needed in s or
    // counted in m. A failed conversion yields an empty string, not an error.
    int m = MultiByteToWideChar(CP_ACP, 0, s, int(n), nullptr, 0);
    if (m <= 0) return out;
    out.resize(size_t(m));
    MultiByteToWideChar(CP_ACP, 0, s, int(n), out.data(), m);
    return out;
}

std::string narrow(const WCHAR* s, size_t n) {
    std::string out;
    if (!n) return out;
    int m = WideCharToMultiByte(CP_ACP, 0, s, int(n), nullptr, 0, nullptr, nullptr);
    if (m <= 0) return out;
    out.resize(size_t(m));
    WideCharToMultiByte(CP_ACP, 0, s, int(n), out.data(), m, nullptr, nullptr);
    return out;
}

// Returns the argument as text in the output's unit. The precision applies twice: to the units
// read from the source and to the length after conversion, since conversion can change the count.
template <class C>
std::basic_string<C> as_unit(const void* p, bool isWide, int prec) {
    // The precision bounds what is read, so an unterminated argument is not overrun.
    const size_t limit = prec < 0 ? SIZE_MAX : size_t(prec);
    size_t n = 0;
    if (isWide) {
        const WCHAR* s = static_cast<const WCHAR*>(p);
        while (n < limit && s[n]) ++n;
        if constexpr (sizeof(C) == 2) return std::u16string(s, n);
        else {
            std::string t = narrow(s, n);
            // Never leave the lead byte of a cut double-byte character behind.
            if (t.size() > limit) {
                size_t keep = 0;
                while (keep < t.size()) {
                    // Steps over whole characters. With precision 3 and three double-byte
                    // characters, t holds 6 bytes; the first character fits, the second would
                    // reach 4, so 2 bytes are kept. A lead byte at the very end counts as a single
                    // byte.
                    size_t step = IsDBCSLeadByte(BYTE(t[keep])) && keep + 1 < t.size() ? 2 : 1;
                    if (keep + step > limit) break;
                    keep += step;
                }
                t.resize(keep);
            }
            return t;
        }
    }
    const char* s = static_cast<const char*>(p);
    while (n < limit && s[n]) ++n;
    if constexpr (sizeof(C) == 1) return std::string(s, n);
    else {
        std::u16string t = widen(s, n);
        if (t.size() > limit) t.resize(limit);
        return t;
    }
}

// Strings and characters are padded with spaces only; the zero flag has no effect here.
template <class C>
void emit_field(Sink<C>& out, const Conversion& s, const std::basic_string<C>& body) {
    const int padding = s.width > int(body.size()) ? s.width - int(body.size()) : 0;
    if (!s.left) out.pad(C(' '), padding);
    out.put(body.data(), body.size());
    if (s.left) out.pad(C(' '), padding);
}

template <class C>
void emit_int(Sink<C>& out, const Conversion& s, ULONGLONG bits) {
    const bool isSigned = s.type == 'd' || s.type == 'i';
    bool neg = false;
    ULONGLONG mag = bits;
    if (isSigned && LONGLONG(bits) < 0) {
        neg = true;
        // Unsigned subtraction gives the right magnitude even for the smallest 64-bit value, which
        // has no positive signed counterpart.
        mag = ULONGLONG(0) - bits;
    }
    const unsigned base = (s.type == 'x' || s.type == 'X') ? 16 : s.type == 'o' ? 8 : 10;
    const char* digits = s.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // The longest case is a 64-bit value in octal, 22 digits.
    char tmp[24];
    int nd = 0;
    // Digits come out lowest first and are reversed when copied to num. Zero produces none, so the
    // minimum digit count supplies its "0", or leaves num empty under precision 0.
    for (ULONGLONG v = mag; v; v /= base) tmp[nd++] = digits[v % base];
    std::basic_string<C> num;
    const int minDigits = s.prec < 0 ? 1 : s.prec;
    for (int i = nd; i < minDigits; ++i) num += C('0');
    for (int i = nd - 1; i >= 0; --i) num += C(tmp[i]);
    std::basic_string<C> prefix;
    if (neg) prefix += C('-');
    if (s.alt && mag && base == 16) { prefix += C('0'); prefix += C(s.type); }
    // Octal's alternate form only needs a leading zero, so one is added unless the precision
    // already gave it: 8 prints as "010" under both %#o and %#.3o.
    if (s.alt && base == 8 && (num.empty() || num[0] != C('0'))) num.insert(num.begin(), C('0'));
    const int len = int(prefix.size() + num.size());
    const int padding = s.width > len ? s.width - len : 0;
    // Three layouts, shown for -42 in width 6: left gives "-42   ", zero gives "-00042" with the
    // sign before the fill, and the default gives "   -42". A precision turns zero fill off, so
    // %06.3d gives "  -042".
    if (s.left) {
        out.put(prefix.data(), prefix.size());
        out.put(num.data(), num.size());
        out.pad(C(' '), padding);
    } else if (s.zero && s.prec < 0) {
        out.put(prefix.data(), prefix.size());
        out.pad(C('0'), padding);
        out.put(num.data(), num.size());
    } else {
        out.pad(C(' '), padding);
        out.put(prefix.data(), prefix.size());
        out.put(num.data(), num.size());
    }
}

// Copies an unsupported or refused conversion: wsprintf writes just its type
// character, the untrusted formatter everything from the percent sign on.
template <class C>
void emit_literal(Sink<C>& out, const C* from, const C* to, bool whole) {
    // from is at the percent sign and to is just past the conversion. Without whole, "%-5y" writes
    // "y", and a lone percent sign at the end writes nothing.
    if (whole) out.put(from, size_t(to - from));
    else if (to > from + 1) out.put(to[-1]);
}

// Walks the format once, copying plain text and handing conversions to args. It stops as soon as
// the output is cut, so later arguments are not read.
template <class C, class Args>
void format(Sink<C>& out, const C* f, Args& args, bool literalRefused) {
    while (*f && !out.cut) {
        if (*f != '%') {
            out.put(*f++);
            continue;
        }
        const C* start = f++;
        if (*f == '%') {
            out.put(*f++);
            continue;
        }
        Conversion s;
        f = parse_conversion(f, s);
        const Kind kind = kind_of(s.type);
        bool done = false;
        switch (kind) {
        case Kind::Int: {
            ULONGLONG bits;
            // bits is set only when get_int returns true, so emit_int must stay behind this test.
            if ((done = args.get_int(s, s.type == 'd' || s.type == 'i', bits))) emit_int(out, s, bits);
            break;
        }
        case Kind::Str: {
            const void* p = nullptr;
            bool isWide = false;
            if ((done = args.get_str(reads_wide<C>(s), p, isWide))) {
                // The substitute is byte text, so isWide must be cleared with it. The precision
                // still applies: %.3s of a null pointer prints "(nu".
                if (!p) { p = "(null)"; isWide = false; }
                emit_field(out, s, as_unit<C>(p, isWide, s.prec));
            }
            break;
        }
        case Kind::Char: {
            WCHAR c = 0;
            bool isWide = false;
            if ((done = args.get_char(c, isWide, reads_wide<C>(s)))) {
                std::basic_string<C> body;
                // A zero character is written as a real unit and counted, unlike the end of a
                // string. If conversion to the other width fails, a zero unit stands in, so the
                // field still holds one unit. Precision is not used for characters.
                if constexpr (sizeof(C) == 2) {
                    if (isWide) body += C(c);
                    else { char b = char(c); std::u16string w = widen(&b, 1); body = w.empty() ? std::u16string(1, u'\0') : w; }
                } else {
                    if (!isWide) body += C(c);
                    else { WCHAR w = c; std::string b = narrow(&w, 1); body = b.empty() ? std::string(1, '\0') : b; }
                }
                emit_field(out, s, body);
            }
            break;
        }
        case Kind::Ptr: {
            ULONGLONG v;
            if ((done = args.get_ptr(v))) {
                // A fresh Conversion drops the width and flags given in the format: a pointer
                // prints as 16 uppercase digits, so 0x1234 becomes 0000000000001234.
                Conversion ps;
                ps.type = 'X';
                ps.prec = 16;
                emit_int(out, ps, v);
            }
            break;
        }
        case Kind::Unknown: break;
        }
        if (!done) emit_literal(out, start, f, literalRefused);
    }
}

// No exception leaves an export; what was written so far stays, terminated.
template <class C, class Args>
bool format_noexcept(Sink<C>& out, const C* f, Args& args, bool literalRefused) noexcept {
    // The strings built for fields can throw when memory runs out. Callers must still call finish
    // after a false result, because nothing here terminates the buffer.
    try {
        format(out, f, args, literalRefused);
        return true;
    } catch (...) {
        return false;
    }
}

// Guarantees the cap of at least 1 that Sink relies on. On failure dest is not written, since it
// may be null or have no usable size.
HRESULT check_cch(LPWSTR dest, size_t cch) {
    if (!dest || cch == 0 || cch > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    return S_OK;
}

HRESULT vprintf_bounded(LPWSTR dest, size_t cch, LPCWSTR fmt, va_list ap) {
    if (HRESULT hr = check_cch(dest, cch); FAILED(hr)) return hr;
    if (!fmt) {
        dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    Sink<WCHAR> out{dest, cch};
    VaArgs args;
    // The copy leaves the caller's list for the caller to end. va_list may be an array type, which
    // plain assignment could not copy.
    va_copy(args.ap, ap);
    const bool ok = format_noexcept(out, fmt, args, false);
    va_end(args.ap);
    out.finish();
    // Running out of memory is reported ahead of truncation; in both cases dest holds the
    // terminated text written so far.
    if (!ok) return E_OUTOFMEMORY;
    return out.cut ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

// Takes no buffer size, so dest must hold the whole result, up to 1024 units with the terminator.
// Longer output is cut without an error and returns 1023. After an exception the return value is
// still the count written, and only the last error tells of it.
template <class C>
int vsprintf_1024(C* dest, const C* fmt, va_list ap) {
    if (!dest || !fmt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Sink<C> out{dest, kWsprintfMax};
    VaArgs args;
    va_copy(args.ap, ap);
    const bool ok = format_noexcept(out, fmt, args, false);
    va_end(args.ap);
    out.finish();
    if (!ok) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return int(out.n);
}

}  // namespace

PLAT_EXPORT int wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) { return vsprintf_1024(lpOut, lpFmt, arglist); }
PLAT_EXPORT int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) { return vsprintf_1024(lpOut, lpFmt, arglist); }

PLAT_EXPORT int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
    va_list ap;
    va_start(ap, lpFmt);
    int n = vsprintf_1024(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

PLAT_EXPORT int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
    va_list ap;
    va_start(ap, lpFmt);
    int n = vsprintf_1024(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

PLAT_EXPORT HRESULT StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list argList) {
    return vprintf_bounded(pszDest, cchDest, pszFormat, argList);
}

PLAT_EXPORT HRESULT StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...) {
    va_list ap;
    va_start(ap, pszFormat);
    HRESULT hr = vprintf_bounded(pszDest, cchDest, pszFormat, ap);
    va_end(ap);
    return hr;
}

PLAT_EXPORT HRESULT StringCbPrintfW(LPWSTR pszDest, size_t cbDest, LPCWSTR pszFormat, ...) {
    va_list ap;
    va_start(ap, pszFormat);
    // Division rounds down, so 7 bytes count as 3 units, and a size of 0 or 1 byte becomes 0 and
    // is refused.
    HRESULT hr = vprintf_bounded(pszDest, cbDest / sizeof(WCHAR), pszFormat, ap);
    va_end(ap);
    return hr;
}

PLAT_EXPORT HRESULT PlatFormatMessageText(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat,
                                          const PlatFmtArg* args, size_t cArgs) {
    if (HRESULT hr = check_cch(pszDest, cchDest); FAILED(hr)) return hr;
    // A null args is accepted when cArgs is 0; conversions that need an argument are then copied
    // as written and the call can still return S_OK. Surplus arguments are ignored.
    if (!pszFormat || (cArgs && !args)) {
        pszDest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    Sink<WCHAR> out{pszDest, cchDest};
    TypedArgs typed{args, cArgs};
    const bool ok = format_noexcept(out, pszFormat, typed, true);
    out.finish();
    if (!ok) return E_OUTOFMEMORY;
    return out.cut ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

PLAT_EXPORT HRESULT StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc) {
    if (HRESULT hr = check_cch(pszDest, cchDest); FAILED(hr)) return hr;
    if (!pszSrc) pszSrc = u"";
    size_t i = 0;
    for (; i + 1 < cchDest && pszSrc[i]; ++i) pszDest[i] = pszSrc[i];
    pszDest[i] = 0;
    // A source unit left at i means the text was cut. With room for 4, "abc" fits exactly and
    // "abcd" leaves "abc" with the error.
    return pszSrc[i] ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

PLAT_EXPORT HRESULT StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc) {
    if (HRESULT hr = check_cch(pszDest, cchDest); FAILED(hr)) return hr;
    size_t used = 0;
    while (used < cchDest && pszDest[used]) ++used;
    // A destination without a terminator inside its own size is refused untouched.
    if (used == cchDest) return STRSAFE_E_INVALID_PARAMETER;
    // used is below cchDest here, so at least the terminator's slot remains and the copy
    // overwrites the old terminator. "abc" in a buffer of 8 leaves 5 units for the source and its
    // terminator.
    return StringCchCopyW(pszDest + used, cchDest - used, pszSrc);
}

PLAT_EXPORT HRESULT StringCchLengthW(LPCWSTR psz, size_t cchMax, size_t* pcchLength) {
    HRESULT hr = S_OK;
    size_t n = 0;
    if (!psz || cchMax > STRSAFE_MAX_CCH) {
        hr = STRSAFE_E_INVALID_PARAMETER;
    } else {
        while (n < cchMax && psz[n]) ++n;
        // Reaching cchMax means no terminator was found within it: "abc" is refused with cchMax 3
        // and gives 3 with cchMax 4. A cchMax of 0 fails without reading psz.
        if (n == cchMax) hr = STRSAFE_E_INVALID_PARAMETER;
    }
    if (pcchLength) *pcchLength = SUCCEEDED(hr) ? n : 0;
    return hr;
}
