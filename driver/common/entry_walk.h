// The walk over a text section's entry chain that several readers share: the count comes from the
// list header, and an in-memory image bounds it again so that a damaged count cannot run the chain on.
#pragma once
#include "common/wrx_reader.h"

// Calls fn(key, text offset) for each entry until it answers false; false when the section is missing.
template <class Fn>
bool WalkSectionEntries(WrxFile* f, LPCSTR section, Fn fn)
{
    const DWORD s = f ? FindWrxSection(f, section) : 0;
    WrxSection sec = {};
    WrxList list = {};
    if (!s || !ReadWrxSectionHeader(f, s, &sec) || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list))
        return false;
    DWORD at = sec.dwFirstEntry;
    const DWORD limit = f->pbImage ? f->cbImage / sizeof(WrxEntry) : list.dwCount;
    for (DWORD n = 0; n < list.dwCount && n < limit && at; ++n) {
        WrxEntry e = {};
        if (!ReadWrxEntry(f, at, &e))
            break;
        char key[292] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        if (!fn(static_cast<const char*>(key), e.dwTextW))
            break;
        at = e.dwNext;
    }
    return true;
}
