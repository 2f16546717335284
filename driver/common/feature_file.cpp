// Bounded access to the device description for the feature readers: sections, lists, records, texts.
#include "common/feature_file.h"


#include "common/wrx_reader.h"

namespace devmodel {

// ASCII letters only, as the C locale's tolower folds them, without a library call per character:
// the model's names are compared thousands of times while it loads.
bool EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

bool DescFile::Read(DWORD off, void* dst, DWORD len) const {
    std::memset(dst, 0, len);
    if (!file_ || off == 0) return false;
    return ReadWrxFile(file_, dst, len, off) == len;
}

bool DescFile::OpenSection(const char* name, Section* out) const {
    *out = Section{};
    if (!file_) return false;
    const DWORD off = FindWrxSection(file_, name);
    if (off == 0) return false;
    BYTE rec[52];
    if (!Read(off, rec, sizeof rec)) return false;
    std::memcpy(&out->dwFirstEntry, rec + 32, 4);
    // A section without a list is a section with no records; range sections need only the record.
    Read(off + 52, &out->list, sizeof out->list);
    out->dwOffset = off;
    // The count sizes allocations, so it is held to the part of the offset table inside the file.
    const DWORD table = out->list.dwTable;
    auto slotInside = [&](DWORD k) {          // can slot k - 1 of the table be read?
        const unsigned long long at = table + 4ull * (k - 1);
        DWORD probe;
        return table != 0 && at <= 0xFFFFFFFBull && Read(static_cast<DWORD>(at), &probe, 4);
    };
    DWORD n = out->list.cRecords;
    if (n != 0 && !slotInside(n)) {
        DWORD lo = 0, hi = n - 1;
        while (lo < hi) {
            const DWORD mid = lo + (hi - lo + 1) / 2;
            if (slotInside(mid)) lo = mid; else hi = mid - 1;
        }
        n = lo;
    }
    out->cRecords = n;
    return true;
}

bool DescFile::RecordOffset(const Section& s, DWORD i, DWORD* off) const {
    *off = 0;
    if (i >= s.cRecords) return false;
    return Read(s.list.dwTable + 4 * i, off, 4);
}

bool DescFile::ReadKey(DWORD off, char* dst, size_t cch) const {
    dst[0] = 0;
    if (!file_ || off == 0) return false;
    if (ReadWrxStringA(file_, off, dst, DWORD(cch))) return true;
    dst[0] = 0;
    return false;
}

bool DescFile::ReadText(DWORD off, WCHAR* dst, size_t cch) const {
    dst[0] = 0;
    if (!file_ || off == 0) return false;
    if (ReadWrxStringW(file_, off, dst, DWORD(cch))) return dst[0] != 0;
    dst[0] = 0;
    return false;
}

void DescFile::DefaultKey(const Section& s, char* dst, size_t cch) const {
    dst[0] = 0;
    DWORD keyOff = 0;
    if (s.list.dwDefault && Read(s.list.dwDefault, &keyOff, 4)) ReadKey(keyOff, dst, cch);
}

bool DescFile::ReadRange(const char* name, LONG out[3]) const {
    out[0] = out[1] = out[2] = 0;
    if (!file_) return false;
    const DWORD off = FindWrxSection(file_, name);
    return off != 0 && ReadWrxRange(file_, off + 64, out);
}

}  // namespace devmodel
