/*
 * Wraps ExtEscape for the driver's private codes and holds a local copy of the renderer's job
 * record. JobRecord::Read must succeed before the record is used: the numeric accessors give 0
 * without it, but the pointer accessors do not check.
 */
#include "duicore/docevent/private_escape.h"
#include "plat/printdc.h"

#include <cstring>
#include <new>

int PrivateEscape(HDC hdc, int code, const void* pIn, DWORD cbIn, void* pOut, DWORD cbOut) {
    return ExtEscape(hdc, code, int(cbIn), static_cast<LPCSTR>(pIn), int(cbOut), static_cast<LPSTR>(pOut));
}

int PrivateEscapeValue(HDC hdc, int code, DWORD value) { return PrivateEscape(hdc, code, &value, 4, nullptr, 0); }

DWORD PrivateEscapeQuery(HDC hdc, int code) {
    DWORD value = 0;
    if (PrivateEscape(hdc, code, nullptr, 0, &value, 4) <= 0) return 0;
    return value;
}

bool JobRecord::Read(HDC hdc) {
    // Emptied first, so that a failed read leaves the record invalid instead of showing an older
    // job's data.
    bytes_.clear();
    std::vector<BYTE> copy;
    try {
        copy.assign(kJobRecordSize, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (PrivateEscape(hdc, ESC_GET_JOB_RECORD, nullptr, 0, copy.data(), kJobRecordSize) <= 0) return false;
    bytes_.swap(copy);
    return true;
}

LONG JobRecord::Long(DWORD at) const {
    LONG v = 0;
    if (valid()) std::memcpy(&v, bytes_.data() + at, 4);
    return v;
}

WORD DevOptionWord(const BYTE* devOption, DWORD at) {
    WORD v;
    // Copied bytewise, so the offset need not be aligned.
    std::memcpy(&v, devOption + at, 2);
    return v;
}

WORD JobRecord::Word(DWORD at) const {
    WORD v = 0;
    if (valid()) std::memcpy(&v, bytes_.data() + at, 2);
    return v;
}

void JobRecord::SetLong(DWORD at, LONG v) {
    if (valid()) std::memcpy(bytes_.data() + at, &v, 4);
}
