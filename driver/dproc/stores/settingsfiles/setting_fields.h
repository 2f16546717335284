// Typed fields of packed records moved to and from the keys of a settings document, shared by
// every section writer: integers wholly numbers of their field's kind, UTF-16 and ANSI texts in their field's
// size, every key tried and the last failure remembered.
#pragma once
#include <cstddef>
#include <string>

#include "dproc/stores/settingsfiles/oemdev_keys.h"
#include "dproc/stores/settingsfiles/setting_doc.h"

namespace settingsfile {

// Walks every key, remembering the last failure's code: a section writer tries them all.
struct Outcome {
    DWORD lastErr = 0;
    bool failed = false;
    void Check(BOOL ok)
    {
        if (!ok) Fail(GetLastError());
    }
    void Fail(DWORD err)
    {
        failed = true;
        lastErr = err;
    }
    BOOL Result() const
    {
        if (!failed) return TRUE;
        SetLastError(lastErr);
        return FALSE;
    }
};

// One key of a record: its name (behind a caller's prefix), kind, offset and, for texts, size
// (characters for Text, bytes for Ansi, terminator included).
struct FieldKey {
    const char16_t* key;
    OemKeyKind kind;
    WORD off;
    WORD cch;
};

LONG ReadFieldInt(const BYTE* p, OemKeyKind kind);
// Values out of the field's range keep their low bits.
void StoreFieldInt(BYTE* p, UINT width, LONG v);

// p points at the field. Reading leaves the field alone when the key is absent or empty, and
// when its value does not fit (an ANSI text longer than its field; an integer's text that is not wholly a
// number, which fails with ERROR_INVALID_DATA, or a number beyond the field's kind, ERROR_ARITHMETIC_OVERFLOW).
void PutField(SettingDoc* doc, LPCWSTR sec, LPCWSTR key, OemKeyKind kind, WORD cch, const BYTE* p, Outcome* out);
void GetField(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, OemKeyKind kind, WORD cch, BYTE* p, Outcome* out);

// Every key of the table, each named prefix + key, in table order.
void SerializeFields(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, const std::u16string& prefix, const FieldKey* keys,
                     size_t n, BYTE* base, Outcome* out);

// An integer key into or out of a 32-bit count or value.
void SerializeInt(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, LPCWSTR key, DWORD* pValue, Outcome* out);

enum class CountRead { Absent, Ok, Bad };
// A count key read for sizing a list: Absent leaves *pCount alone, Ok gives a value from 0 to
// bound, Bad (not wholly a number, negative or above the bound) records the failure and leaves *pCount.
CountRead ReadCount(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, DWORD bound, DWORD* pCount, Outcome* out);

// "name" followed by the decimal number n (and an optional tail), as keys of numbered entries.
std::u16string NumberedKey(const char16_t* name, DWORD n, const char16_t* tail = u"");

}  // namespace settingsfile
