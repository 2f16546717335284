#include "dproc/stores/settingsfiles/setting_fields.h"
#include "dproc/model/devmode/setting_ranges.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace settingsfile {

namespace {

// A WCHAR text field inside a packed record, through a copy: the field may sit at an odd offset.
void PutText(SettingDoc* doc, LPCWSTR sec, LPCWSTR key, const void* field, size_t cch, Outcome* out)
{
    std::u16string text(cch, u'\0');
    std::memcpy(text.data(), field, cch * sizeof(WCHAR));
    text.resize(std::u16string(text.c_str()).size());  // up to the terminator, or cch if none
    out->Check(PutSettingString(doc, sec, key, text.c_str()));
}

void GetText(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, void* field, size_t cch, Outcome* out)
{
    std::u16string buf(cch, u'\0');
    std::memcpy(buf.data(), field, cch * sizeof(WCHAR));
    const BOOL ok = GetSettingString(doc, sec, key, buf.data(), DWORD(cch));
    out->Check(ok);
    if (ok) std::memcpy(field, buf.data(), cch * sizeof(WCHAR));
}

// The bounds of an integer key's field: a value beyond them is no value of the field, not its low bits.
void KindBounds(OemKeyKind kind, LONGLONG* lo, LONGLONG* hi)
{
    switch (kind) {
    case OemKeyKind::I8: *lo = -128, *hi = 127; return;
    case OemKeyKind::U8: *lo = 0, *hi = 0xFF; return;
    case OemKeyKind::I16: *lo = -32768, *hi = 32767; return;
    case OemKeyKind::U16: *lo = 0, *hi = 0xFFFF; return;
    default: *lo = -0x80000000ll, *hi = 0x7FFFFFFF; return;
    }
}

// "settings file: [SECTION] KEY=VALUE: why", control characters of the value shown as escapes, so that a tool
// can say which line of a refused file holds a number the driver does not take.
void TraceRefusedNumber(LPCWSTR sec, LPCWSTR key, const WCHAR* value, bool beyond, LONGLONG lo, LONGLONG hi)
{
    std::u16string line = u"settings file: [";
    line.append(sec).append(u"] ").append(key).append(u"=");
    for (size_t i = 0; value[i] && i < 64; ++i) {
        const WCHAR c = value[i];
        if (c >= 0x20 && c != 0x7F) {
            line += c;
            continue;
        }
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\x%02X", unsigned(c));
        line.append(esc, esc + std::strlen(esc));
    }
    char why[64];
    if (beyond) std::snprintf(why, sizeof why, ": the field holds %lld to %lld", (long long)lo, (long long)hi);
    else std::snprintf(why, sizeof why, ": not wholly a number");
    line.append(why, why + std::strlen(why));
    OutputDebugStringW(line.c_str());
}

// The key's value as a number within [lo, hi]. FALSE with ERROR_INVALID_DATA for text that is no number, with
// ERROR_ARITHMETIC_OVERFLOW for a number beyond the bounds (a value the printer does not take, as the range
// table's are). The value is taken whole after the line's equals sign, not as the document cuts it for texts
// (to 1,023 characters), so that a long run of blanks cannot hide what follows the number.
BOOL ReadWholeNumber(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, LONGLONG lo, LONGLONG hi, LONG* pValue)
{
    const SettingLine* line = doc ? FindSettingKey(FindSettingSection(doc, sec), key) : nullptr;
    const WCHAR* at = line && line->text ? line->text : u"";
    while (*at && *at != u'=') ++at;
    const WholeNumber n = *at ? ParseWholeNumber(at + 1, lo, hi, pValue) : WholeNumber::NotANumber;
    if (n == WholeNumber::Ok) return TRUE;
    TraceRefusedNumber(sec, key, *at ? at + 1 : at, n == WholeNumber::OutOfBounds, lo, hi);
    SetLastError(n == WholeNumber::OutOfBounds ? ERROR_ARITHMETIC_OVERFLOW : ERROR_INVALID_DATA);
    return FALSE;
}

}  // namespace

LONG ReadFieldInt(const BYTE* p, OemKeyKind kind)
{
    switch (kind) {
    case OemKeyKind::I8: return static_cast<signed char>(*p);
    case OemKeyKind::U8: return *p;
    case OemKeyKind::I16: { SHORT v; std::memcpy(&v, p, 2); return v; }
    case OemKeyKind::U16: { WORD v; std::memcpy(&v, p, 2); return v; }
    default: { LONG v; std::memcpy(&v, p, 4); return v; }
    }
}

void StoreFieldInt(BYTE* p, UINT width, LONG v)
{
    const DWORD u = DWORD(v);
    for (UINT i = 0; i < width; ++i) p[i] = BYTE(u >> (8 * i));
}

void PutField(SettingDoc* doc, LPCWSTR sec, LPCWSTR key, OemKeyKind kind, WORD cch, const BYTE* p, Outcome* out)
{
    if (kind == OemKeyKind::Text) {
        PutText(doc, sec, key, p, cch, out);
    } else if (kind == OemKeyKind::Ansi) {
        std::string text(reinterpret_cast<const char*>(p), cch);
        text.resize(std::strlen(text.c_str()));
        out->Check(PutSettingAnsiString(doc, sec, key, text.c_str()));
    } else {
        out->Check(PutSettingInt(doc, sec, key, ReadFieldInt(p, kind)));
    }
}

void GetField(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, OemKeyKind kind, WORD cch, BYTE* p, Outcome* out)
{
    if (!HasSettingValue(doc, sec, key)) return;
    if (kind == OemKeyKind::Text) {
        GetText(doc, sec, key, p, cch, out);
    } else if (kind == OemKeyKind::Ansi) {
        // Converted aside: a text too long for its field leaves the field as it was.
        std::vector<char> buf(cch, 0);
        const BOOL ok = GetSettingAnsiString(doc, sec, key, buf.data(), cch);
        out->Check(ok);
        if (ok) std::memcpy(p, buf.data(), cch);
    } else {
        LONGLONG lo = 0, hi = 0;
        KindBounds(kind, &lo, &hi);
        LONG v = 0;
        const BOOL ok = ReadWholeNumber(doc, sec, key, lo, hi, &v);
        out->Check(ok);
        if (ok) StoreFieldInt(p, OemKeyWidth(OemKey{{}, kind, cch, 0}), v);
    }
}

void SerializeFields(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, const std::u16string& prefix, const FieldKey* keys,
                     size_t n, BYTE* base, Outcome* out)
{
    std::u16string name;
    for (size_t i = 0; i < n; ++i) {
        const FieldKey& k = keys[i];
        name = prefix + k.key;
        if (bWrite)
            PutField(doc, sec, name.c_str(), k.kind, k.cch, base + k.off, out);
        else
            GetField(doc, sec, name.c_str(), k.kind, k.cch, base + k.off, out);
    }
}

void SerializeInt(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, LPCWSTR key, DWORD* pValue, Outcome* out)
{
    BYTE raw[4];
    std::memcpy(raw, pValue, 4);
    if (bWrite) {
        PutField(doc, sec, key, OemKeyKind::I32, 0, raw, out);
        return;
    }
    GetField(doc, sec, key, OemKeyKind::I32, 0, raw, out);
    std::memcpy(pValue, raw, 4);
}

CountRead ReadCount(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, DWORD bound, DWORD* pCount, Outcome* out)
{
    if (!HasSettingValue(doc, sec, key)) return CountRead::Absent;
    LONG v = 0;
    // The full value is bounded, not its cut to the field: a count sizes an allocation. A count past its
    // list's room is a damaged file rather than a setting the printer does not take.
    if (!ReadWholeNumber(doc, sec, key, 0, bound, &v)) {
        out->Fail(ERROR_INVALID_DATA);
        return CountRead::Bad;
    }
    *pCount = DWORD(v);
    return CountRead::Ok;
}

std::u16string NumberedKey(const char16_t* name, DWORD n, const char16_t* tail)
{
    std::u16string s(name);
    char digits[16];
    const int len = std::snprintf(digits, sizeof digits, "%u", unsigned(n));
    s.append(digits, digits + len);
    return s.append(tail);
}

}  // namespace settingsfile
