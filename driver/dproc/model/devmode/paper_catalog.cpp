// Reads the model's input and output paper tables out of the description file.
#include "dproc/model/devmode/paper_catalog.h"

#include <cstring>

namespace dmode {

namespace {

// Fills a PaperCatalog with copies of the paper records in an open description and answers lookups
// on it by id or keyword. Loading goes from the section to its list header, then through a table
// of record offsets to each record, which is read into a zeroed buffer before its fields are
// copied out. The lookups scan the rows in file order and return the first match. Their pointers,
// keywords included, lead into the catalog's vectors, so loading the catalog again invalidates
// them.
LONG i32_at(const BYTE* p, size_t at)
{
    LONG v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

void copy_key(char (&dst)[32], const BYTE* src)
{
    // Takes 31 bytes whatever they hold, so a source field without a terminator still gives a
    // closed string.
    std::memcpy(dst, src, 31);
    dst[31] = 0;
}

// Record offsets of a section's list, bounded by the file so a damaged count never drives a loop.
bool list_of(WrxFile* f, LPCSTR section, WrxList* pList, DWORD* pcRecords)
{
    // An offset of 0 means the section was not found; the list header directly follows the
    // section's own header.
    const DWORD s = FindWrxSection(f, section);
    if (!s || !ReadWrxListHeader(f, s + sizeof(WrxSection), pList))
        return false;
    DWORD c = pList->dwCount;
    if (f->pbImage) {
        // Each table entry is a 4-byte offset: a table starting 100 bytes before the end has room
        // for 25. One that starts past the end has room for none. Without an image in memory the
        // count stays as read, and the loops stop at the first offset that cannot be read.
        const DWORD room = pList->dwTable < f->cbImage ? (f->cbImage - pList->dwTable) / 4 : 0;
        if (c > room) c = room;
    }
    *pcRecords = c;
    return true;
}

bool key_equal(LPCSTR a, LPCSTR b) { return WrxTextEqual(a, b) != FALSE; }

}  // namespace

const PaperRow* PaperCatalog::FindById(LONG id) const
{
    for (const PaperRow& r : papers)
        if (r.nId == id) return &r;
    return nullptr;
}

const PaperRow* PaperCatalog::FindByKey(LPCSTR key) const
{
    for (const PaperRow& r : papers)
        if (key_equal(r.szKey, key)) return &r;
    return nullptr;
}

const OutPaperRow* PaperCatalog::FindOutById(LONG id) const
{
    for (const OutPaperRow& r : outPapers)
        if (r.nId == id) return &r;
    return nullptr;
}

LPCSTR GetPaperSizeKeyword(const PaperCatalog& cat, LONG id)
{
    const PaperRow* r = cat.FindById(id);
    return r ? r->szKey : nullptr;
}

LPCSTR GetOutPaperSizeKeyword(const PaperCatalog& cat, LONG id)
{
    const OutPaperRow* r = cat.FindOutById(id);
    return r ? r->szKey : nullptr;
}

const PaperRow* PaperCatalog::UserPaper() const { return FindByKey("UserPaper"); }

void LoadPaperCatalog(WrxFile* f, const UiDeviceModel* pModel, PaperCatalog* pCat)
{
    // Cleared before the null test, so a load without a file leaves an empty catalog rather than
    // the rows of an earlier one.
    pCat->papers.clear();
    pCat->outPapers.clear();
    // Just the pointer is kept, so the model must live as long as the catalog is used.
    pCat->pModel = pModel;
    pCat->nDefaultPaperValue = 0;
    if (!f) return;

    WrxList list{};
    DWORD c = 0;
    if (list_of(f, "PaperSize", &list, &c)) {
        BYTE rec[1136];
        if (list.dwDefault) {
            std::memset(rec, 0, sizeof rec);
            // The value is the LONG at 16, so the first 20 bytes of the default record are enough.
            ReadWrxBlock(f, list.dwDefault, 20, rec);
            pCat->nDefaultPaperValue = i32_at(rec, 16);
        }
        for (DWORD i = 0; i < c; ++i) {
            DWORD off = 0;
            // An unreadable offset ends the list, while a record without a key is merely skipped.
            if (!ReadWrxDword(f, list.dwTable + i * 4, &off)) break;
            // Cleared for each record, so a short one cannot take over the tail of the one before
            // it.
            std::memset(rec, 0, sizeof rec);
            ReadWrxFile(f, rec, sizeof rec, off);   // a short record reads as zeros past the end
            PaperRow r{};
            DWORD keyOff = 0;
            std::memcpy(&keyOff, rec, 4);
            // A record without a key (damaged table) is left out: an empty key ends every list made from the rows.
            if (!ReadWrxStringA(f, keyOff, r.szKey, sizeof r.szKey) || !r.szKey[0]) continue;
            ReadWrxStringW(f, i32_at(rec, 8), r.szName, 48);
            r.nId = i32_at(rec, 16);
            r.nWidth = i32_at(rec, 24);
            r.nLength = i32_at(rec, 28);
            r.nMaxWidth = i32_at(rec, 32);
            r.nMaxLength = i32_at(rec, 36);
            r.bMargins = i32_at(rec, 288);
            r.bResMargins = i32_at(rec, 292);
            r.bMoreMargins = i32_at(rec, 296);
            if (r.bMargins) std::memcpy(r.anMargin, rec + 136, sizeof r.anMargin);
            if (r.bResMargins) std::memcpy(r.abResMargins, rec + 152, sizeof r.abResMargins);
            if (r.bMoreMargins) std::memcpy(r.anMoreMargins, rec + 272, sizeof r.anMoreMargins);
            // The half paper's id, width and length lie side by side, but where they start is
            // worked out for each record.
            const size_t halfAt = WrxPaperHalfAt(rec);
            r.nHalfId = i32_at(rec, halfAt);
            r.nHalfWidth = i32_at(rec, halfAt + 4);
            r.nHalfLength = i32_at(rec, halfAt + 8);
            copy_key(r.szHalfKey, rec + 452);
            // One missing part makes the whole link invalid.
            r.bHalfValid = r.szHalfKey[0] && rec[496] && r.nHalfId && r.nHalfWidth && r.nHalfLength;
            std::memcpy(r.anCountry, rec + 700, sizeof r.anCountry);
            pCat->papers.push_back(r);
        }
    }
    // The list and count are reused, and after a missing section they may still describe the input
    // papers, so they are read only inside this branch.
    if (list_of(f, "OutPaperSize", &list, &c)) {
        for (DWORD i = 0; i < c; ++i) {
            DWORD off = 0;
            if (!ReadWrxDword(f, list.dwTable + i * 4, &off)) break;
            WrxOutPaperRecord rec{};
            ReadWrxFile(f, &rec, sizeof rec, off);
            OutPaperRow r{};
            if (!ReadWrxStringA(f, rec.dwKey, r.szKey, sizeof r.szKey) || !r.szKey[0]) continue;
            ReadWrxStringW(f, rec.dwName, r.szName, 48);
            r.nId = rec.lValue;
            r.nWidth = rec.lWidth;
            r.nLength = rec.lLength;
            pCat->outPapers.push_back(r);
        }
    }
}

}  // namespace dmode
