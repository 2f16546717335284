#include "dproc/stores/settingsfiles/setting_fields.h"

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
        LONG v = 0;
        const BOOL ok = GetSettingInt(doc, sec, key, &v);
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
    if (!GetSettingInt(doc, sec, key, &v)) {
        out->Check(FALSE);
        return CountRead::Bad;
    }
    // The full value is bounded, not its cut to the field: a count sizes an allocation.
    if (v < 0 || DWORD(v) > bound) {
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
