// Readers of the device description's sections other than the switch table.
#include "common/feature_sections.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "common/feature_switches.h"
#include "common/feature_trays.h"

namespace devmodel {
namespace {

// Turns named sections of a device description into the rows and ranges of one UiDeviceModel.
// ParseDeviceModel allocates the model and runs the readers in turn; a list whose section is
// absent stays null, except two that get built-in rows. ReadOptionList and ReadEntryList share the
// common record work and ask a callback for the value, while wider records are picked apart at
// fixed byte offsets. A list ends at its first row with an empty key, hence one row more than
// there are records. Some readers look into lists loaded earlier, so the call order matters.
// FreeDeviceModel releases the model with its lists.
template <typename Row>
Row* AllocRows(DWORD n) {
    // The count is widened before the addition, so in a 64-bit build a record count of 0xFFFFFFFF
    // does not wrap to zero rows. The extra row is the end mark that loops over szKey[0] run into.
    return static_cast<Row*>(ModelAlloc(size_t(n) + 1, sizeof(Row)));
}

// Fills the two header fields of a row. Lists read with icon false get wIcon 0, the others
// kOptionIcon.
template <typename Row>
void Head(Row& r, bool icon) {
    r.cbRow = sizeof(Row);
    r.wIcon = icon ? kOptionIcon : 0;
}

// ReadText takes its limit in characters; sizeof alone would give bytes, twice as many with the
// 16-bit WCHAR of Windows.
template <typename Row>
constexpr size_t NameChars() { return sizeof(Row::szName) / sizeof(WCHAR); }

// A value that a reader takes from its own key, or leaves to the record.
struct KeyValue { const char* key; LONG value; };
// Linear search in which the first match wins. On a miss *out is left untouched, so a caller
// either presets its default there or tests the return value, as ReadPositionalEntries does.
bool Lookup(const KeyValue* table, size_t n, const char* key, bool exact, LONG* out) {
    for (size_t i = 0; i < n; ++i) {
        if (exact ? std::strcmp(table[i].key, key) == 0 : EqualNoCase(table[i].key, key)) {
            *out = table[i].value;
            return true;
        }
    }
    return false;
}

// What a reader makes of one record: its value, and whether it keeps the record's display name.
struct Pick { LONG value; bool name = true; bool keep = true; };

// Rows from option records: key, display name, value and, in variants that have it, the extra text.
template <typename Row, typename ValueFn>
Row* ReadOptionList(const DescFile& f, const char* section, bool icon, ValueFn valueOf) {
    // A null result means that the section is missing or the allocation failed. A section with no
    // records still gives a valid list holding just its end row, and BuiltInThree relies on that
    // difference.
    Section s;
    if (!f.OpenSection(section, &s)) return nullptr;
    Row* rows = AllocRows<Row>(s.cRecords);
    if (!rows) return nullptr;
    // Counts the rows kept, apart from the record index i, so that a rejected record leaves no
    // gap. With records 0, 1 and 2 and record 1 rejected, record 2 lands in rows[1].
    DWORD out = 0;
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        if (!f.RecordOffset(s, i, &off)) break;
        OptionRec rec;
        f.Read(off, &rec, sizeof rec);       // past the end of the file a record reads as zeros
        char key[32];
        f.ReadKey(rec.dwKey, key, sizeof key);
        // The callback sees the record's own position i, not the row it will land in, so values
        // taken from the index do not shift when an earlier record is dropped.
        const Pick p = valueOf(key, rec, i);
        if (!p.keep) continue;
        Row& r = rows[out++];
        Head(r, icon);
        // Copies the whole 32-byte buffer, so a Row type used here needs a szKey of at least 32
        // bytes.
        std::memcpy(r.szKey, key, sizeof key);
        r.nValue = p.value;
        if (p.name) f.ReadText(rec.dwName, r.szName, NameChars<Row>());
        // Decided at compile time for each Row type: types without a szExtra member, such as those
        // with just key, name and value, skip this block and still compile.
        if constexpr (requires { r.szExtra; }) {
            std::memcpy(r.szExtra, rec.extra, sizeof r.szExtra);
            // The bytes come from the file and may fill the field completely, so the last one is
            // forced to zero to keep the text terminated.
            r.szExtra[sizeof r.szExtra - 1] = 0;
        }
    }
    return rows;
}

// Rows from entries (key and display text) in the section's order.
template <typename Row, typename ValueFn>
Row* ReadEntryList(const DescFile& f, const char* section, bool icon, ValueFn valueOf) {
    Section s;
    if (!f.OpenSection(section, &s)) return nullptr;
    Row* rows = AllocRows<Row>(s.cRecords);
    if (!rows) return nullptr;
    DWORD out = 0;
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        if (!f.RecordOffset(s, i, &off)) break;
        EntryRec e;
        f.Read(off, &e, sizeof e);
        char key[32];
        f.ReadKey(e.dwKey, key, sizeof key);
        // The slot is taken before the callback decides, because the callback may write into it:
        // the PBCoverTray reader fills szExtra and ReadPerPageOutPaper fills szName. out moves on
        // only when the row is kept.
        Row& r = rows[out];
        const Pick p = valueOf(key, r, i);
        // The callback may have written to the row before rejecting it. The same slot serves the
        // next entry, or becomes the end of the list, so it has to be blank again.
        if (!p.keep) { r = Row{}; continue; }
        ++out;
        // The header, key and value are set after the callback and overwrite whatever it put
        // there. Its szName survives only if it returned name = false.
        Head(r, icon);
        std::memcpy(r.szKey, key, sizeof key);
        r.nValue = p.value;
        if (p.name) f.ReadText(e.dwText, r.szName, NameChars<Row>());
    }
    return rows;
}

// The plain case for ReadOptionList: the value comes straight from the record, and the defaults of
// Pick keep both the row and its display name.
template <typename Row>
Pick RecordValue(const char*, const OptionRec& rec, DWORD) { return {rec.nValue}; }

// Numbers the rows from 0 by their position in the section, for lists whose records carry no value
// of use to the model.
Pick Index(DWORD i) { return {LONG(i)}; }

// ReadRange delivers three numbers with the maximum first and the minimum second; the third is not
// used here.
void ReadRangeInto(const DescFile& f, const char* name, Range32* r) {
    LONG v[3];
    f.ReadRange(name, v);
    r->nMax = v[0];
    r->nMin = v[1];
}

// Same order as ReadRangeInto, but cut to 16 signed bits. A maximum of 65536 becomes 0, which
// ParseDeviceModel then replaces with 1 for the cover insert ranges.
void ReadRange16(const DescFile& f, const char* name, Range16* r) {
    LONG v[3];
    f.ReadRange(name, v);
    r->nMax = SHORT(v[0]);
    r->nMin = SHORT(v[1]);
}

// UserPaper_* records give (maximum, minimum); the model keeps them as (minimum, maximum).
void ReadURange16(const DescFile& f, const char* name, URange16* r) {
    LONG v[3];
    f.ReadRange(name, v);
    r->nMin = WORD(v[1]);
    r->nMax = WORD(v[0]);
}

// Unlike the UserPaper ranges, these sections hold the minimum first, as two 32-bit numbers 64
// bytes into the section. A missing section or a failed read leaves both ends at 0.
void ReadPair16(const DescFile& f, const char* name, URange16* r) {
    r->nMin = r->nMax = 0;
    Section s;
    if (!f.OpenSection(name, &s)) return;
    LONG v[2];
    if (!f.Read(s.dwOffset + 64, v, sizeof v)) return;
    r->nMin = WORD(v[0]);
    r->nMax = WORD(v[1]);
}

// Rows {key, value} of a key/value table section; a count past the end of the file stops at the last row.
template <size_t ValueChars, typename Fn>
void ForTableRows(const DescFile& f, const char* section, Fn fn) {
    // Two steps lead to the rows: dwTable is the offset of a DWORD, which holds the offset of a
    // 12-byte header. That header has the row count at byte 0 and the offset of the first row at
    // byte 8.
    Section s;
    if (!f.OpenSection(section, &s)) return;
    DWORD block = 0;
    BYTE hdr[12];
    if (!f.Read(s.list.dwTable, &block, 4) || !f.Read(block, hdr, sizeof hdr)) return;
    DWORD count, first;
    std::memcpy(&count, hdr, 4);
    std::memcpy(&first, hdr + 8, 4);
    // A row is a 32-byte key followed directly by the value. With ValueChars = 32 a row takes 64
    // bytes, so row 3 starts at first + 192.
    constexpr DWORD cbRow = 32 + ValueChars;
    for (DWORD i = 0; i < count; ++i) {
        // Computed in 64 bits because count comes from the file: in 32 bits a large index could
        // wrap round to a valid low offset and deliver rows from the wrong place.
        const unsigned long long at = first + 1ull * cbRow * i;
        BYTE raw[cbRow];
        if (at > 0xFFFFFFFFull || !f.Read(DWORD(at), raw, cbRow)) break;
        // Both buffers are one byte longer than the field and zeroed, so a key or value that fills
        // its field without a terminator still ends properly.
        char key[33] = {}, value[ValueChars + 1] = {};
        std::memcpy(key, raw, 32);
        std::memcpy(value, raw + 32, ValueChars);
        fn(key, value);
    }
}

// ---- the readers, in the order of the load ----

void ReadNmeStart(const DescFile& f, UiDeviceModel* m) {
    // The choice of section depends on a field of the model, so DateTimePage_DlgType has to be
    // filled before this runs. Types 3 and 4 use the NME2 section, the others the NME one.
    const bool second = m->DateTimePage_DlgType == 3 || m->DateTimePage_DlgType == 4;
    ReadRange16(f, second ? "NME2_StartNumber" : "NME_StartNumber", &m->NMEStartNumber);
}

// Keys and values are compared without regard to case, and a key that is absent leaves its field
// as it was. A value outside the known words falls to the last case: PrintRateUnit becomes 1,
// MachineEncryption and dmColor become 2, and the two flags become 0.
void ReadDevInfo(const DescFile& f, UiDeviceModel* m) {
    ForTableRows<32>(f, "DevInfo", [&](const char* k, const char* v) {
        if (EqualNoCase(k, "PrintRatePPM")) m->PrintRatePPM = ParseSignedInt(v);
        else if (EqualNoCase(k, "PrintRate")) m->PrintRate = ParseSignedInt(v);
        else if (EqualNoCase(k, "PrintRateUnit"))
            m->PrintRateUnit = EqualNoCase(v, "CPS") ? 2 : EqualNoCase(v, "LPM") ? 3 : EqualNoCase(v, "IPM") ? 4 : 1;
        else if (EqualNoCase(k, "MachineEncryption")) m->MachineEncryption = EqualNoCase(v, "AES") ? 1 : 2;
        else if (EqualNoCase(k, "dmColor")) m->dmColor = EqualNoCase(v, "DMCOLOR_COLOR") ? 1 : 2;
        else if (EqualNoCase(k, "Staple")) m->DevInfoStaple = EqualNoCase(v, "TRUE") ? 1 : 0;
        else if (EqualNoCase(k, "ColorDevice")) m->ColorDevice = EqualNoCase(v, "TRUE") ? 1 : 0;
        else if (EqualNoCase(k, "PrintableWidth")) m->PrintableWidth = ParseSignedInt(v);
        else if (EqualNoCase(k, "PDLType")) {
            // "2.0": the first number starts at the first digit, the second at the next digit after it.
            m->PDLType[0] = m->PDLType[1] = 0;
            // For "PCL 6.1" the scan skips to the 6, stores 6, then goes past the dot and stores
            // 1. With a single digit, as in "6", the second number stays 0. The cast is needed
            // because isdigit is undefined for negative char values.
            const char* p = v;
            while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
            // Leaves the callback for this row only; the remaining DevInfo rows are still read.
            if (!*p) return;
            m->PDLType[0] = SHORT(ParseSignedInt(p));
            ++p;
            while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
            if (*p) m->PDLType[1] = SHORT(ParseSignedInt(p));
        }
    });
}

// Each 40-byte record holds a name, an entry count at byte 32 and the file offset of its entries
// at byte 36. Every row therefore owns a second allocation, which FreeDeviceModel has to release
// separately.
void ReadMachineInfo(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!f.OpenSection("MachineInfo", &s)) return;
    auto* rows = static_cast<MachineInfoRow*>(ModelAlloc(size_t(s.cRecords) + 1, sizeof(MachineInfoRow)));
    if (!rows) return;
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        BYTE rec[40];
        f.Read(off, rec, sizeof rec);
        MachineInfoRow& r = rows[i];
        // Copies 31 bytes and leaves the terminator to the row's own memory, which nothing has
        // written to since the allocation.
        std::memcpy(r.szName, rec, 31);
        DWORD n, at;
        std::memcpy(&n, rec + 32, 4);
        std::memcpy(&at, rec + 36, 4);
        // The entry count sizes an allocation: only entries that lie inside the file are taken.
        DWORD kept = 0;
        // Reads each entry once just to learn whether it is there. If a record claims 5 entries
        // but only 2 lie inside the file, kept ends at 2, and 3 entries are allocated, the last as
        // the end mark.
        BYTE raw[160];
        while (kept < n && at + 160ull * (kept + 1) <= 0xFFFFFFFFull && f.Read(at + 160 * kept, raw, 160)) ++kept;
        // The stored count includes the end entry, so a loop over cEntries also meets one blank
        // entry.
        r.cEntries = kept + 1;
        r.pEntries = static_cast<MachineInfoEntry*>(ModelAlloc(size_t(kept) + 1, sizeof(MachineInfoEntry)));
        if (!r.pEntries) { r.cEntries = 0; continue; }      // this row stays without entries; the next is read
        // This offset cannot wrap in 32 bits: the counting loop has already checked that the end
        // of each kept entry is within range.
        for (DWORD k = 0; k < kept; ++k) {
            f.Read(at + 160 * k, raw, 160);
            std::memcpy(r.pEntries[k].szKey, raw, 31);
            std::memcpy(r.pEntries[k].szText, raw + 32, 127);
        }
    }
    // Set together with the pointer once all rows are filled. The count includes the trailing row,
    // whose pEntries was never assigned, and FreeDeviceModel walks the same number of rows.
    m->cMachineInfo = s.cRecords + 1;
    m->pMachineInfo = rows;
}

// Can only raise the flag. Another figure type, or no section at all, leaves bPaperSizeFigureMFP
// as it was.
void ReadPaperSizeFigure(const DescFile& f, UiDeviceModel* m) {
    ForTableRows<32>(f, "PaperSizeFigure", [&](const char* k, const char* v) {
        if (EqualNoCase(k, "FigureType") && EqualNoCase(v, "MFP")) m->bPaperSizeFigureMFP = 1;
    });
}

// Copied with memcpy because a record is a plain byte buffer: a cast to LONG* could break
// alignment and aliasing rules. at + 4 must not exceed the size of the record buffer, which is not
// checked here.
LONG I32(const BYTE* rec, size_t at) { LONG v; std::memcpy(&v, rec + at, 4); return v; }
DWORD U32(const BYTE* rec, size_t at) { DWORD v; std::memcpy(&v, rec + at, 4); return v; }

// "a,b": before and after the first comma; without a comma both are the whole text.
void SplitAtComma(const char* text, char* before, size_t cb, char* after, size_t ca) {
    // Only the first comma splits: "a,b,c" gives "a" and "b,c". Text that starts with a comma
    // gives an empty first part.
    const char* comma = std::strchr(text, ',');
    if (!comma) { CopyCut(before, cb, text); CopyCut(after, ca, text); return; }
    // Leaves room for the terminator. cb must be at least 1, since cb - 1 is unsigned and would
    // become huge for 0.
    const size_t n = std::min<size_t>(size_t(comma - text), cb - 1);
    std::memcpy(before, text, n);
    before[n] = 0;
    CopyCut(after, ca, comma + 1);
}

// The table is stored as a count followed by its array. The whole array is copied however small
// the count is, and with a count of 0 it is left untouched, so readers should go by nCount.
void ReadTable(const BYTE* rec, size_t at, PaperTable* t) {
    t->nCount = I32(rec, at);
    if (t->nCount) std::memcpy(t->an, rec + at + 4, sizeof t->an);
}

// Reads a group whose parts lie at different offsets in the two places that use it. The id, width
// and length are consecutive 32-bit fields from idAt on; the name buffer must hold 128 bytes.
void ReadSheet(const BYTE* rec, size_t keyAt, size_t idAt, size_t nameAt, SheetGroup* g, char* name) {
    char text[129] = {};
    std::memcpy(text, rec + keyAt, 31);
    CopyCut(g->szKey, sizeof g->szKey, text);
    g->nId = SHORT(I32(rec, idAt));             // read as 16 bits
    g->nWidth = I32(rec, idAt + 4);
    g->nLength = I32(rec, idAt + 8);
    // The buffer is used again for the name. All of the first 127 bytes are overwritten, so
    // nothing of the key is left in it.
    std::memcpy(text, rec + nameAt, 127);
    text[127] = 0;
    CopyCut(name, 128, text);
    // A group counts as valid only when it is complete. The test uses the shortened id, so a
    // stored id of 65536 has become 0 and makes the group invalid.
    g->bValid = g->szKey[0] && name[0] && g->nId && g->nWidth && g->nLength;
}

// Reads 1136-byte records by offset, and the offsets here are the only description of that layout.
// Besides the list, it fills the custom paper limits in the model. ReadTabPaperPaperSize searches
// the finished list, so this has to run earlier.
void ReadPaperSize(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!f.OpenSection("PaperSize", &s)) return;
    PaperEntry* rows = AllocRows<PaperEntry>(s.cRecords);
    if (!rows) return;
    BYTE rec[1136];
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        PaperEntry& p = rows[i];
        p.cbRow = sizeof(PaperEntry);
        f.ReadKey(U32(rec, 0), p.szKey, sizeof p.szKey);
        p.nId = I32(rec, 16);
        p.wIcon = kOptionIcon;
        f.ReadText(U32(rec, 8), p.szName, 48);
        std::memcpy(p.szNameCopy, p.szName, sizeof p.szName);
        f.ReadText(U32(rec, 308), p.szSecond, 48);
        std::memcpy(p.szSecondCopy, p.szSecond, sizeof p.szSecond);
        p.nWidth = I32(rec, 24);
        p.nLength = I32(rec, 28);
        ReadTable(rec, 40, &p.tableA);
        // The flags in the record say which optional blocks hold data. A block whose flag is 0 is
        // not copied, so its fields in the row keep their initial content.
        p.bFlagB = I32(rec, 124);
        if (p.bFlagB) { p.nB1 = I32(rec, 128); p.nB2 = I32(rec, 132); }
        p.bMargins = I32(rec, 288);
        p.bKeyed = I32(rec, 292);
        p.bExtra = I32(rec, 296);
        if (p.bMargins) std::memcpy(p.nMargin, rec + 136, sizeof p.nMargin);
        if (p.bKeyed) std::memcpy(p.keyed, rec + 152, sizeof p.keyed);
        if (p.bExtra) std::memcpy(p.nExtra, rec + 272, sizeof p.nExtra);
        p.bFeed2 = I32(rec, 440);
        p.bFeed1 = I32(rec, 444);
        p.bTraySelect = I32(rec, 448);
        // One byte more than the 128 taken from the record, so the text is terminated even if the
        // field is full.
        char name[129] = {};
        std::memcpy(name, rec + 312, 128);
        SplitAtComma(name, p.szShortName, sizeof p.szShortName, p.szCommaName, sizeof p.szCommaName);
        ReadSheet(rec, 452, 484, 496, &p.sheet, p.szSheetName);
        SplitAtComma(p.szSheetName, p.szSheetNameBefore, 64, p.szSheetNameAfter, 64);
        ReadTable(rec, 624, &p.tableC);
        std::memcpy(p.anCountry, rec + 700, sizeof p.anCountry);
        ReadSheet(rec, 888, 1048, 920, &p.sheet2, p.szSheet2Name);
        ReadTable(rec, 1060, &p.tableD);
        // The record with this key describes custom paper. Its normal width and length serve as
        // the minimum, and the two fields at 32 and 36, which are not read for other papers, give
        // the maximum. The optional blocks are copied under the same flags as in the row.
        if (EqualNoCase(p.szKey, "UserPaper")) {
            m->nCustomMinWidth = p.nWidth;
            m->nCustomMinLength = p.nLength;
            m->nCustomMaxWidth = I32(rec, 32);
            m->nCustomMaxLength = I32(rec, 36);
            if (p.bMargins) std::memcpy(m->nCustomMargin, p.nMargin, sizeof p.nMargin);
            if (p.bKeyed) std::memcpy(m->customKeyed, p.keyed, sizeof p.keyed);
            if (p.bExtra) std::memcpy(m->nCustomExtra, p.nExtra, sizeof p.nExtra);
        }
    }
    // The end row gets its size as well, but its key stays empty, so it still ends the list.
    rows[s.cRecords].cbRow = sizeof(PaperEntry);
    m->pPaperSize = rows;
}

// The list is also the source for ReadPerPageOutPaper, which takes values and names from it by
// key.
void ReadOutPaperSize(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!f.OpenSection("OutPaperSize", &s)) return;
    OutPaperItem* rows = AllocRows<OutPaperItem>(s.cRecords);
    if (!rows) return;
    BYTE rec[324];
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        OutPaperItem& r = rows[i];
        Head(r, true);
        f.ReadKey(U32(rec, 0), r.szKey, sizeof r.szKey);
        r.nValue = I32(rec, 16);
        f.ReadText(U32(rec, 8), r.szName, 48);
        std::memcpy(r.szNameCopy, r.szName, sizeof r.szName);
        f.ReadText(U32(rec, 308), r.szSecond, 48);
        std::memcpy(r.szSecondCopy, r.szSecond, sizeof r.szSecond);
        // Three consecutive 32-bit values at 312, 316 and 320; the last one ends exactly at the
        // 324 bytes of the record.
        for (int k = 0; k < 3; ++k) r.anValue[k] = I32(rec, 312 + 4 * k);
    }
    m->pOutPaperSize = rows;
}

// Tray records (MediaType, InTray). In InTray a record not marked present is left out and the rest
// packed, as the settings library does: an empty row in the middle would end the list for every
// reader, and a later tray the application chose would be lost in the DEVMODE merge.
OptionItemB* ReadTrayRecords(const DescFile& f, const char* section, bool presentOnly) {
    // Null means a missing section or a failed allocation. ReadMediaTypeListTray tests pInTray for
    // this before it does any work.
    Section s;
    if (!f.OpenSection(section, &s)) return nullptr;
    OptionItemB* rows = AllocRows<OptionItemB>(s.cRecords);
    if (!rows) return nullptr;
    BYTE rec[156];
    DWORD out = 0;
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        // The field at byte 24 is the presence mark. MediaType is read with presentOnly false, so
        // there it is ignored and each record gets a row.
        if (presentOnly && !I32(rec, 24)) continue;
        OptionItemB& r = rows[out++];
        r.cbRow = sizeof r;
        r.wIcon = kOptionIcon;
        f.ReadKey(U32(rec, 0), r.szKey, sizeof r.szKey);
        f.ReadText(U32(rec, 8), r.szName, 32);
        r.nValue = I32(rec, 12);
        std::memcpy(r.szExtra, rec + 28, 127);
    }
    return rows;
}

// Writes to the table behind InTrayTable() rather than to the model. ParseDeviceModel resets that
// table at the start, so it reflects the latest load and not a particular model.
void ReadAllInTray(const DescFile& f) {
    Section s;
    if (!f.OpenSection("ALL_InTray", &s)) return;
    BYTE rec[156];
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        char key[32];
        f.ReadKey(U32(rec, 0), key, sizeof key);
        // The table ends at a row with an empty tray key. Only the first row with this key is
        // updated, and a key that the table does not know is ignored.
        for (InTrayRow* t = InTrayTable(); t->szTrayKey[0]; ++t) {
            if (!EqualNoCase(t->szTrayKey, key)) continue;
            t->wSourceId = WORD(I32(rec, 12));
            std::memcpy(t->szTrayText, rec + 28, 127);
            t->szTrayText[127] = 0;
            break;
        }
    }
}

// True only if something precedes the tail: "XTray1" matches "Tray1", but "Tray1" itself does not.
// An empty tail never matches; otherwise a blank tray key would accept every text.
bool EndsWithLonger(const char* text, const char* tail) {
    const size_t a = std::strlen(text), b = std::strlen(tail);
    return b > 0 && a > b && EqualNoCase(text + a - b, tail);
}

// Builds one row per row of pInTray, in the same order, and then replaces key and name where the
// section has an entry for that tray. InTray must be loaded first; without it the list stays null.
void ReadMediaTypeListTray(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!m->pInTray || !f.OpenSection("MediaTypeList_Tray", &s)) return;
    DWORD n = 0;
    while (m->pInTray[n].szKey[0]) ++n;
    OptionItemA* rows = AllocRows<OptionItemA>(n);
    if (!rows) return;
    for (DWORD i = 0; i < n; ++i) {
        const OptionItemB& t = m->pInTray[i];
        // The tray's name is not copied. A tray without an entry of its own in the section keeps
        // its tray key and has an empty name.
        rows[i].cbRow = sizeof(OptionItemA);
        std::memcpy(rows[i].szKey, t.szKey, sizeof t.szKey);
        rows[i].nValue = t.nValue;
        rows[i].dwMark = t.dwMark;
        rows[i].wIcon = t.wIcon;
    }
    // A row is renamed at most once. If two entries end with the same tray key, the second goes on
    // to the next row that matches, or is dropped if there is none.
    std::vector<bool> renamed(n, false);
    // The chain is followed as far as the list count says; an entry seen before ends it.
    std::unordered_set<DWORD> seen;
    DWORD at = s.dwFirstEntry;
    // Three things stop the walk: the count, a next offset of 0, and an offset already visited.
    // Without the last, a chain that loops back would be repeated until a count taken from the
    // file ran out.
    for (DWORD i = 0; i < s.list.cRecords && at != 0 && seen.insert(at).second; ++i) {
        EntryRec e;
        if (!f.Read(at, &e, sizeof e)) break;
        char key[32];
        f.ReadKey(e.dwKey, key, sizeof key);
        for (DWORD r = 0; r < n; ++r) {
            // Compares with the key in pInTray and not with rows[r], whose key changes once the
            // row is renamed.
            if (renamed[r] || !EndsWithLonger(key, m->pInTray[r].szKey)) continue;
            std::memcpy(rows[r].szKey, key, sizeof key);
            f.ReadText(e.dwText, rows[r].szName, 32);
            renamed[r] = true;
            break;
        }
        at = e.dwNext;
    }
    m->pMediaTypeListTray = rows;
}

void ReadResolution(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!f.OpenSection("Resolution", &s)) return;
    ResolutionItem* rows = AllocRows<ResolutionItem>(s.cRecords);
    if (!rows) return;
    BYTE rec[36];
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        ResolutionItem& r = rows[i];
        Head(r, true);
        f.ReadKey(U32(rec, 0), r.szKey, sizeof r.szKey);
        f.ReadText(U32(rec, 8), r.szName, 32);
        // The value is the position in the section, from 0, not a number from the record.
        // Reordering the section therefore changes what a stored value refers to.
        r.nValue = LONG(i);
        for (int k = 0; k < 3; ++k) r.awReso[k] = WORD(I32(rec, 20 + 4 * k));
        const LONG depth = I32(rec, 32);
        // Two depths exist in the model: a stored 1 stays 1, and anything else, such as 8 or 0,
        // becomes 24.
        r.wBitDepth = depth == 1 ? 1 : 24;
    }
    m->pResolution = rows;
}

// Takes one number from the first record: the table's first DWORD is that record's offset, and the
// country is its first four bytes. Further records are not looked at.
void ReadCountry(const DescFile& f, UiDeviceModel* m) {
    Section s;
    DWORD rec = 0;
    if (!f.OpenSection("Country", &s) || !f.Read(s.list.dwTable, &rec, 4)) return;
    f.Read(rec, &m->nCountry, 4);
}

// Two keys have fixed values, 0 and 256. For the others, value and name come from the OutPaperSize
// row with the same key, so that list must already be loaded.
OptionItemB* ReadPerPageOutPaper(const DescFile& f, const UiDeviceModel* m) {
    return ReadEntryList<OptionItemB>(f, "PerPageListOutPaperSize", true, [&](const char* key, OptionItemB& r, DWORD) {
        if (EqualNoCase(key, "PPSOutPaperSizeNoSet")) return Pick{0};
        if (EqualNoCase(key, "PPSOutPaperSizeUserPaper")) return Pick{256};
        // Starts as a rejection and is changed only by a match, so an entry whose key is not in
        // OutPaperSize is dropped.
        Pick p{0, false, false};
        ForEachRow(m->pOutPaperSize, [&](const OutPaperItem& o) {
            if (!EqualNoCase(o.szKey, key)) return true;
            // An output paper with value 0 would look the same as the "no setting" row, so its
            // entry is dropped; the search still stops at it.
            if (o.nValue != 0) {
                // name is false so that ReadEntryList does not replace the name copied on the next
                // line with the entry's own text.
                p = Pick{o.nValue, false, true};
                CopyCutW(r.szName, 32, o.szName);
            }
            return false;
        });
        return p;
    });
}

// Keeps just the two fixed keys, with values 0 and 510, and drops other sizes. A second pass over
// the finished rows fills the name copy and the 16-bit value, which depend on fields ReadEntryList
// sets after the callback.
PBCoverItem* ReadPBCoverSize(const DescFile& f) {
    PBCoverItem* rows = ReadEntryList<PBCoverItem>(f, "PBCoverSize", true, [](const char* key, PBCoverItem&, DWORD) {
        if (EqualNoCase(key, "PBCoverSizeNoSet")) return Pick{0};
        if (EqualNoCase(key, "PBCoverSizeUserPaper")) return Pick{510};
        return Pick{0, false, false};
    });
    for (PBCoverItem* r = rows; r && r->szKey[0]; ++r) {
        std::memcpy(r->szNameCopy, r->szName, sizeof r->szName);
        r->wValue = WORD(r->nValue);
    }
    return rows;
}

// The section name goes into the lookup along with the key, so the same key may have different
// values in different lists.
OptionItemA* ReadTrayKindList(const DescFile& f, const char* section) {
    return ReadEntryList<OptionItemA>(f, section, true, [&](const char* key, OptionItemA&, DWORD) {
        return Pick{GetTrayValueByListKey(section, key)};
    });
}

void ReadTabPaperPaperSize(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!f.OpenSection("TabPaperPaperSize", &s)) return;
    TabPaperItem* rows = AllocRows<TabPaperItem>(s.cRecords);
    if (!rows) return;
    BYTE rec[48];
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        TabPaperItem& r = rows[i];
        Head(r, true);
        f.ReadKey(U32(rec, 0), r.szKey, sizeof r.szKey);
        f.ReadText(U32(rec, 8), r.szName, 48);
        r.nValue = I32(rec, 12);
        // The paper key is derived from the value. Values 1 and 9 get fixed tab paper keys;
        // without these cases the search below would give them the key of the PaperSize row with
        // that id. With no match the paper key is not set.
        if (r.nValue == 1) CopyCut(r.szPaperKey, 32, "8half11Tab");
        else if (r.nValue == 9) CopyCut(r.szPaperKey, 32, "A4Tab");
        else ForEachRow(m->pPaperSize, [&](const PaperEntry& p) {
            if (p.nId != r.nValue) return true;
            CopyCut(r.szPaperKey, 32, p.szKey);
            return false;
        });
        for (int k = 0; k < 3; ++k) r.anValue[k] = I32(rec, 16 + 4 * k);
        // The 20-byte field may have no terminator, so the extra zeroed byte supplies it before
        // the comparison.
        char kind[21] = {};
        std::memcpy(kind, rec + 28, 20);
        r.bShortEdge = EqualNoCase(kind, "Short") ? 1 : 0;
    }
    m->pTabPaperPaperSize = rows;
}

// The two texts start at bytes 28 and 92, 64 bytes apart; 63 of each are copied so that the last
// byte is left for the terminator.
void ReadCollate(const DescFile& f, UiDeviceModel* m) {
    Section s;
    if (!f.OpenSection("Collate", &s)) return;
    CollateItem* rows = AllocRows<CollateItem>(s.cRecords);
    if (!rows) return;
    BYTE rec[156];
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        f.RecordOffset(s, i, &off);
        f.Read(off, rec, sizeof rec);
        CollateItem& r = rows[i];
        Head(r, true);
        f.ReadKey(U32(rec, 0), r.szKey, sizeof r.szKey);
        r.nValue = I32(rec, 12);
        r.nExtra = I32(rec, 24);
        std::memcpy(r.szText1, rec + 28, 63);
        std::memcpy(r.szText2, rec + 92, 63);
    }
    m->pCollate = rows;
}

// "Smoothing_op3": the number that starts at the key's last digit.
LONG LastDigitNumber(const char* key) {
    const char* last = nullptr;
    for (const char* p = key; *p; ++p)
        if (*p >= '0' && *p <= '9') last = p;
    // Only the last digit counts: "Smoothing_op12" gives 2, not 12. A key without digits gives 0.
    return last ? ParseSignedInt(last) : 0;
}

// A known key takes its table value wherever it stands. An unknown one gets its position counted
// from 1, so an unknown second entry has the value 2.
OptionItemA* ReadPositionalEntries(const DescFile& f, const char* section, const KeyValue* known, size_t n) {
    return ReadEntryList<OptionItemA>(f, section, true, [&](const char* key, OptionItemA&, DWORD i) {
        LONG v;
        return Pick{Lookup(known, n, key, false, &v) ? v : LONG(i + 1)};
    });
}

// Lists the model always has: without the section the built-in keys with values 1, 2, 3 and no names.
OptionItemA* BuiltInThree(const KeyValue* known) {
    // Reads three elements of known without a length, so the table passed in must have at least
    // three.
    OptionItemA* rows = AllocRows<OptionItemA>(3);
    if (!rows) return nullptr;
    for (int i = 0; i < 3; ++i) {
        Head(rows[i], true);
        CopyCut(rows[i].szKey, 32, known[i].key);
        rows[i].nValue = known[i].value;
    }
    return rows;
}

// Compares keys without regard to case and keeps unknown keys with their name and the value 0. In
// tables where 0 is a real value, such as kMonoScrImg, such a row has the same value as the first
// key. entries selects which of the two record layouts the section is read with.
template <size_t N>
OptionItemA* ReadTableValued(const DescFile& f, const char* section, const KeyValue (&table)[N], bool entries) {
    auto pick = [&](const char* key) {
        LONG v = 0;
        Lookup(table, N, key, false, &v);
        return Pick{v};
    };
    if (entries)
        return ReadEntryList<OptionItemA>(f, section, true, [&](const char* key, OptionItemA&, DWORD) { return pick(key); });
    return ReadOptionList<OptionItemA>(f, section, true, [&](const char* key, const OptionRec&, DWORD) { return pick(key); });
}

// Matched exactly, spelling included: a key that differs in one letter or in case gets value 0 and
// no name from ReadExactOptions.
const KeyValue kWeightUnitKeys[] = {
    {"WeightUnit_g_m2", 0},         {"WeightUnit_kg_46x1000", 1},  {"WeightUnit_kg_Ax1000", 2},
    {"WeightUnit_kg_Bx1000", 3},    {"WeightUnit_kg_kikux1000", 4}, {"WeightUnit_Lb_Bondx500", 5},
    {"WeightUnit_Lb_Bookx500", 6},  {"WeightUnit_Lb_Brstlx500", 7}, {"WeightUnit_Lb_Cvrxl500", 8},
    {"WeightUnit_Lb_Indexx500", 9}, {"WeightUnit_Lb_Tagx500", 10},
};
// Must stay in the order of kWeightUnitKeys, since position u here stands for the unit with value
// u there.
const char* const kWeightSuffix[] = {
    "_g_m2", "_kg_46x1000", "_kg_Ax1000", "_kg_Bx1000", "_kg_kikux1000", "_Lb_Bondx500",
    "_Lb_Bookx500", "_Lb_Brstlx500", "_Lb_Cvrxl500", "_Lb_Indexx500", "_Lb_Tagx500",
};
// Checks the lengths only; two entries swapped in one of the tables would still compile.
static_assert(std::size(kWeightSuffix) == kWeightUnits && std::size(kWeightUnitKeys) == kWeightUnits);
const KeyValue kNmeDensity[] = {{"NME_Density_Light", 1}, {"NME_Density_Normal", 2}, {"NME_Density_Dark", 3}};
const KeyValue kFCover[] = {{"Blank_FCover_PJL", 4}, {"Print_FCover_PJL", 5}, {"PrintGlossy_Fcover_PJL", 6}};
const KeyValue kBCover[] = {{"Blank_BCover_PJL", 4}, {"Print_BCover_PJL", 5}, {"PrintGlossy_Bcover_PJL", 6}};
const KeyValue kRGBConversion[] = {{"CCD_RGBConv_Off", 1}, {"CCD_RGBConv_DevLink", 2}, {"CCD_RGBConv_Src", 3}};
const KeyValue kRGBRenderImage[] = {{"CCD_RGBRender_Img_Pcpt", 3}, {"CCD_RGBRender_Img_Strt", 4}};
const KeyValue kRGBRenderGraph[] = {{"CCD_RGBRender_Graph_Pcpt", 3}, {"CCD_RGBRender_Graph_Strt", 4}};
const KeyValue kRGBRenderText[] = {{"CCD_RGBRender_Text_Pcpt", 3}, {"CCD_RGBRender_Text_Strt", 4}};
const KeyValue kColAdjScrImage[] = {
    {"ColAdj_ScrImage_Dot1", 0}, {"ColAdj_ScrImage_Dot2", 1}, {"ColAdj_ScrImage_Line1", 2},
    {"ColAdj_ScrImage_Line2", 3}, {"ColAdj_ScrImage_Stochastic", 4}};
const KeyValue kColAdjScrTextGraph[] = {
    {"ColAdj_ScrTextGraph_Dot1", 0}, {"ColAdj_ScrTextGraph_Dot2", 1}, {"ColAdj_ScrTextGraph_Line1", 2},
    {"ColAdj_ScrTextGraph_Line2", 3}, {"ColAdj_ScrTextGraph_Stochastic", 4}};
const KeyValue kMonoScrImg[] = {{"MonoScrImg_Screen1", 0}, {"MonoScrImg_Screen2", 1}, {"MonoScrImg_Stochastic", 2}};
const KeyValue kMonoScrTxt[] = {{"MonoScrTxt_Screen1", 0}, {"MonoScrTxt_Screen2", 1}, {"MonoScrTxt_SameAsImage", 2}};
const KeyValue kUseICCU[] = {{"UseICCU_None", 0}, {"UseICCU_PosAndGrad", 1}, {"UseICCU_Position", 2}};
const KeyValue kMonoToneCrvImg[] = {{"MonoToneCrvImg_NoSet", 1000}, {"MonoToneCrvImg_Other", 1001}};
const KeyValue kMonoToneCrvTxt[] = {
    {"MonoToneCrvTxt_NoSet", 1000}, {"MonoToneCrvTxt_Other", 1001}, {"MonoToneCrvTxt_SameAsImage", 1002}};
const KeyValue kMonoKeepTxtDensity[] = {
    {"MonoKeepTxtDensity_0", 0}, {"MonoKeepTxtDensity_1", 1}, {"MonoKeepTxtDensity_2", 2}, {"MonoKeepTxtDensity_3", 3}};
const KeyValue kImageShiftPOD[] = {{"ImageShiftPOD_PageSetSingle", 0}, {"ImageShiftPOD_PageSetAll", 1}};
const KeyValue kColConf[] = {{"ColAdj_ColConf_NoSet", 101}, {"ColAdj_ColConf_Device", 102}, {"ColAdj_ColConf_Manual", 103}};
const KeyValue kZoomAuto[] = {{"ZoomAuto", 1}, {"ZoomManual", 0}};
const KeyValue kOutlineArea[] = {{"OutlineArea_TextAndGraphics", 0}, {"OutlineArea_All", 1}};
const KeyValue kCornerType[] = {{"CM_CornerType_1", 1}, {"CM_CornerType_2", 2}, {"CM_CornerType_3", 3}};
const KeyValue kWithImposition[] = {
    {"CM_WithImposition_Auto", 1}, {"CM_WithImposition_Page", 2}, {"CM_WithImposition_Sheet", 3}};

// Exact (case-sensitive) keys: a value and the display name, or value 0 and no name.
template <size_t N>
OptionItemA* ReadExactOptions(const DescFile& f, const char* section, const KeyValue (&table)[N], bool icon) {
    // The result of the lookup doubles as the name flag: an unknown key keeps its row but shows no
    // name, unlike in ReadTableValued.
    return ReadOptionList<OptionItemA>(f, section, icon, [&](const char* key, const OptionRec&, DWORD) {
        LONG v = 0;
        const bool known = Lookup(table, N, key, true, &v);
        return Pick{v, known};
    });
}

MediaWeightItem* ReadMediaWeight(const DescFile& f) {
    // The unit keys are built in a second pass from each finished row's key: a row "Thick" gets
    // "Thick_g_m2" in slot 0 and "Thick_kg_46x1000" in slot 1. snprintf cuts a key that is too
    // long and still terminates it.
    MediaWeightItem* rows = ReadOptionList<MediaWeightItem>(f, "MediaWeight", true, RecordValue<MediaWeightItem>);
    for (MediaWeightItem* r = rows; r && r->szKey[0]; ++r)
        for (size_t u = 0; u < std::size(kWeightSuffix); ++u)
            std::snprintf(r->aszUnitKey[u], sizeof r->aszUnitKey[u], "%s%s", r->szKey, kWeightSuffix[u]);
    return rows;
}

}  // namespace

// Open to callers outside this namespace block, for lists where just key and name matter; all
// values are 0.
OptionItemA* ReadEntryListA(const DescFile& file, const char* section) {
    return ReadEntryList<OptionItemA>(file, section, true, [](const char*, OptionItemA&, DWORD) { return Pick{0}; });
}

// Returns a model that the caller releases with FreeDeviceModel, or null if the model itself
// cannot be allocated. A missing section or a failed list does not stop the load, so users of the
// model must expect null lists.
UiDeviceModel* ParseDeviceModel(const DescFile& f) {
    auto* m = static_cast<UiDeviceModel*>(ModelAlloc(1, sizeof(UiDeviceModel)));
    if (!m) return nullptr;
    // Has to come before ReadAllInTray, which overwrites only the table rows named in this
    // description; rows changed by an earlier load would otherwise keep their values.
    ResetInTrayTable();
    ReadFeatureSettings(f, m);
    ReadFeatureSettingsExt(f, m);
    ReadMyTabRights(f, m);

    ReadRange16(f, "Copies", &m->Copies);
    ReadURange16(f, "UserPaper_Width", &m->UserPaperWidth);
    ReadURange16(f, "UserPaper_Length", &m->UserPaperLength);
    ReadURange16(f, "PB_UserPaper_Width", &m->PBUserPaperWidth);
    ReadURange16(f, "PB_UserPaper_Length", &m->PBUserPaperLength);
    ReadPair16(f, "UserLongLengthPaper_Width", &m->LongPaperWidth);
    ReadPair16(f, "UserLongLengthPaper_Length", &m->LongPaperLength);
    ReadPair16(f, "UserLargePaper_Width", &m->LargePaperWidth);
    ReadPair16(f, "UserLargePaper_Length", &m->LargePaperLength);
    ReadNmeStart(f, m);
    m->pNMEDensity = ReadEntryList<OptionItemA>(f, "NME_Density", true, [](const char* key, OptionItemA&, DWORD) {
        // A density key outside the table counts as NME_Density_Normal, because Lookup leaves the
        // preset 2 in place.
        LONG v = 2;
        Lookup(kNmeDensity, std::size(kNmeDensity), key, false, &v);
        return Pick{v};
    });
    ReadDevInfo(f, m);
    ReadMachineInfo(f, m);
    ReadPaperSizeFigure(f, m);
    ReadPaperSize(f, m);
    // From here on the order carries data: OutPaperSize is used by ReadPerPageOutPaper, InTray by
    // ReadMediaTypeListTray, and PaperSize, loaded just above, by ReadTabPaperPaperSize.
    ReadOutPaperSize(f, m);
    m->pMediaType = ReadTrayRecords(f, "MediaType", false);
    m->pInTray = ReadTrayRecords(f, "InTray", true);
    ReadAllInTray(f);
    ReadMediaTypeListTray(f, m);
    m->pOutputTray = ReadOptionList<OptionItemB>(f, "OutputTray", true, RecordValue<OptionItemB>);
    m->pWeightUnitDev = ReadExactOptions(f, "MediaType_WeightUnitDev", kWeightUnitKeys, true);
    m->pWeightUnitDoc = ReadExactOptions(f, "MediaType_WeightUnitDoc", kWeightUnitKeys, true);
    m->pMediaWeight = ReadMediaWeight(f);
    m->pMediaColor = ReadOptionList<OptionItemB>(f, "MediaColor", true, RecordValue<OptionItemB>);
    ReadResolution(f, m);
    ReadCountry(f, m);
    m->pCombination = ReadOptionList<OptionItemB>(f, "Combination", false, RecordValue<OptionItemB>);
    m->pFolding = ReadOptionList<OptionItemC>(f, "Folding", false, RecordValue<OptionItemC>);
    m->pHolePunch = ReadOptionList<OptionItemB>(f, "HolePunch", true, RecordValue<OptionItemB>);
    m->pOutputOrder = ReadOptionList<OptionItemC>(f, "OutputOrder", true, RecordValue<OptionItemC>);
    m->pPerPageListPrintType = ReadOptionList<OptionItemB>(f, "PerPageListPrintType", true, RecordValue<OptionItemB>);
    m->pPerPageListOutPaperSize = ReadPerPageOutPaper(f, m);
    m->pMediaPrePunched = ReadOptionList<OptionItemB>(f, "MediaPrePunched", true, RecordValue<OptionItemB>);
    m->pStaple = ReadOptionList<OptionItemB>(f, "Staple", true, RecordValue<OptionItemB>);
    m->pPerPageListStaple = ReadOptionList<OptionItemB>(f, "PerPageListStaple", true, RecordValue<OptionItemB>);
    m->pPBCoverSize = ReadPBCoverSize(f);
    m->pOutputMethod = ReadOptionList<OptionItemC>(f, "OutputMethod", true, RecordValue<OptionItemC>);
    m->pJobRetention = ReadOptionList<OptionItemA>(f, "JobRetention", true, RecordValue<OptionItemA>);
    // Gives the end row of this list a size and an icon too. The loop stops at the first empty
    // key, at the latest in the extra row from AllocRows, and the key stays empty so the list
    // still ends there.
    if (m->pJobRetention) {
        OptionItemA* end = m->pJobRetention;
        while (end->szKey[0]) ++end;
        Head(*end, true);
    }
    m->pOvlFormLocation = ReadOptionList<OptionItemC>(f, "OvlForm_Location", true, RecordValue<OptionItemC>);
    m->pProfLocation = ReadOptionList<OptionItemC>(f, "Prof_Location", true, RecordValue<OptionItemC>);
    m->pFCoverTray = ReadTrayKindList(f, "FCoverTray");
    m->pBCoverTray = ReadTrayKindList(f, "BCoverTray");
    m->pSeparatePageTray = ReadTrayKindList(f, "SeparatePageTray");
    m->pOHPIntTray = ReadTrayKindList(f, "OHPIntTray");
    m->pPIFrontCover = ReadTrayKindList(f, "PIFrontCover");
    m->pPIBackCover = ReadTrayKindList(f, "PIBackCover");
    m->pBannerPageTray = ReadTrayKindList(f, "BannerPageTray");
    m->pPerPageListPaperSrc = ReadTrayKindList(f, "PerPageListPaperSrc");
    ReadTabPaperPaperSize(f, m);
    ReadCollate(f, m);
    m->pOHPInterleave = ReadOptionList<OptionItemC>(f, "OHP_Interleave", true, RecordValue<OptionItemC>);
    {
        // The flag lives outside the callback because it must last from record to record. The
        // record that sets it is dropped as well, and so are later ones even if they have a key.
        bool ended = false;     // the list ends at the first record without a key
        m->pPaperArrangement = ReadOptionList<OptionItemC>(f, "PaperArrangement", true,
            [&](const char*, const OptionRec& rec, DWORD) {
                if (rec.dwKey == 0) ended = true;
                return Pick{rec.nValue, true, !ended};
            });
    }
    auto lastDigit = [](const char* key, OptionItemA&, DWORD) { return Pick{LastDigitNumber(key)}; };
    m->pSmoothingOp = ReadEntryList<OptionItemA>(f, "Smoothing_op", true, lastDigit);
    m->pThinningOp = ReadEntryList<OptionItemA>(f, "Thinning_op", true, lastDigit);
    ReadRangeInto(f, "Dnst_Density", &m->DnstDensity);
    ReadRangeInto(f, "ColAdj_Brightness", &m->ColAdjBrightness);
    ReadRangeInto(f, "ColAdj_Contrast", &m->ColAdjContrast);
    ReadRangeInto(f, "DPE_PageNumStartPage", &m->DPEPageNumStartPage);
    ReadRangeInto(f, "DPE_PageNumStartNum", &m->DPEPageNumStartNum);
    m->pBindingEdgeMFP = ReadEntryListA(f, "BindingEdge_MFP");
    ReadRangeInto(f, "Zoom", &m->Zoom);
    // Each end is replaced on its own: a stored range of maximum 0 and minimum 50 becomes 50 to
    // 400.
    if (m->Zoom.nMax <= 0) m->Zoom.nMax = 400;
    if (m->Zoom.nMin <= 0) m->Zoom.nMin = 25;
    m->pDoubleSides = ReadOptionList<OptionItemA>(f, "DoubleSides", true, RecordValue<OptionItemA>);
    m->pSelectColor = ReadOptionList<OptionItemA>(f, "SelectColor", true, [&](const char* key, const OptionRec& rec, DWORD) {
        // Notes the presence of two-colour printing while the list is being read; the row itself
        // is kept like any other.
        if (EqualNoCase(key, "2Color")) m->bTwoColor = 1;
        return Pick{rec.nValue};
    });
    m->pThinningArea = ReadEntryList<OptionItemA>(f, "ThinningArea", true, [](const char*, OptionItemA&, DWORD i) { return Index(i); });
    ReadRangeInto(f, "CPE_StartNumber", &m->CPEStartNumber);
    ReadRangeInto(f, "PIFInsertPage", &m->PIFInsertPage);
    ReadRangeInto(f, "PIBInsertPage", &m->PIBInsertPage);
    for (Range32* r : {&m->PIFInsertPage, &m->PIBInsertPage}) {
        // Only negative values are replaced, so 0 remains a valid limit here, unlike in the ranges
        // below that test for <= 0.
        if (r->nMax < 0) r->nMax = 1;
        if (r->nMin < 0) r->nMin = 1;
    }
    m->pPBCoverTray = ReadEntryList<OptionItemC>(f, "PBCoverTray", true, [](const char* key, OptionItemC& r, DWORD) {
        WORD no;
        const char* text;
        // A tray key without a known cover tray number is left out of the list. For the others the
        // number and the extra text come from the lookup and only the display name from the entry.
        if (!FindCoverTrayByKey(key, &no, &text)) return Pick{0, false, false};
        CopyCut(r.szExtra, sizeof r.szExtra, text);
        return Pick{no};
    });
    m->pFeedDirection = ReadOptionList<OptionItemC>(f, "FeedDirection", true, RecordValue<OptionItemC>);
    m->pPerPageListFeedDirection =
        ReadOptionList<OptionItemC>(f, "PerPageListFeedDirection", true, RecordValue<OptionItemC>);
    ReadRangeInto(f, "PerPageNumber", &m->PerPageNumber);
    ReadRangeInto(f, "PerPageListPIInsert", &m->PerPageListPIInsert);
    ReadRangeInto(f, "PerPageListCaptionSize", &m->PerPageListCaptionSize);
    for (Range32* r : {&m->PerPageListPIInsert, &m->PerPageListCaptionSize}) {
        if (r->nMax <= 0) r->nMax = 1;
        if (r->nMin <= 0) r->nMin = 1;
    }
    m->pPerPageListGlossyMode = ReadOptionList<OptionItemB>(f, "PerPageListGlossyMode", true, RecordValue<OptionItemB>);
    ReadRangeInto(f, "PPSRepeatIntervalNum", &m->PPSRepeatIntervalNum);
    if (m->PPSRepeatIntervalNum.nMax <= 0) m->PPSRepeatIntervalNum.nMax = 1;
    if (m->PPSRepeatIntervalNum.nMin <= 0) m->PPSRepeatIntervalNum.nMin = 1;
    ReadRange16(f, "FCover_InsertPage", &m->FCoverInsertPage);
    ReadRange16(f, "BCover_InsertPage", &m->BCoverInsertPage);
    for (Range16* r : {&m->FCoverInsertPage, &m->BCoverInsertPage}) {
        // Tests for 0 alone, so a negative 16-bit limit is kept.
        if (r->nMax == 0) r->nMax = 1;
        if (r->nMin == 0) r->nMin = 1;
    }
    ReadRangeInto(f, "CM_CornerLength", &m->CMCornerLength);
    ReadRangeInto(f, "CM_OffsetX", &m->CMOffsetX);
    ReadRangeInto(f, "CM_OffsetY", &m->CMOffsetY);
    m->pOutlineArea = ReadExactOptions(f, "OutlineArea", kOutlineArea, true);
    {
        LONG chapter[3];
        f.ReadRange("Chapter", chapter);
        // Only the first of the three numbers is kept, the one the range readers take as the
        // maximum.
        m->nChapter = chapter[0];
    }
    m->pPrintPosition = ReadOptionList<OptionItemA>(f, "PrintPosition", false, [](const char*, const OptionRec&, DWORD i) { return Index(i); });
    m->pFCover = ReadTableValued(f, "FCover", kFCover, true);
    m->pBCover = ReadTableValued(f, "BCover", kBCover, true);
    m->pHDDSave = ReadOptionList<OptionItemA>(f, "HDDSave", false, [](const char*, const OptionRec&, DWORD i) { return Index(i); });
    m->pRGBConversion = ReadTableValued(f, "RGBConversion", kRGBConversion, false);
    m->pRGBRenderImage = ReadTableValued(f, "RGBRender_Image", kRGBRenderImage, false);
    m->pRGBRenderGraph = ReadTableValued(f, "RGBRender_Graph", kRGBRenderGraph, false);
    m->pRGBRenderText = ReadTableValued(f, "RGBRender_Text", kRGBRenderText, false);
    m->pColAdjScrImage = ReadTableValued(f, "ColAdj_ScrImage", kColAdjScrImage, false);
    m->pColAdjScrTextGraph = ReadTableValued(f, "ColAdj_ScrTextGraph", kColAdjScrTextGraph, false);
    m->pMonoScrImg = ReadTableValued(f, "MonoScrImg", kMonoScrImg, false);
    m->pMonoScrTxt = ReadTableValued(f, "MonoScrTxt", kMonoScrTxt, false);
    m->pUseICCU = ReadTableValued(f, "UseICCU", kUseICCU, false);
    m->pMonoToneCrvImg = ReadTableValued(f, "MonoToneCrvImg", kMonoToneCrvImg, false);
    m->pMonoToneCrvTxt = ReadTableValued(f, "MonoToneCrvTxt", kMonoToneCrvTxt, false);
    m->pMonoKeepTxtDensity = ReadTableValued(f, "MonoKeepTxtDensity", kMonoKeepTxtDensity, false);
    m->pZoomAuto = ReadExactOptions(f, "ZoomAuto", kZoomAuto, false);
    m->pColAdjColConf = ReadEntryList<OptionItemA>(f, "ColAdj_ColConf", true, [](const char* key, OptionItemA&, DWORD) {
        // Uses the exact comparison, yet an unknown key keeps its name and gets 0, a value that
        // none of the known keys has.
        LONG v = 0;
        Lookup(kColConf, std::size(kColConf), key, true, &v);
        return Pick{v};
    });
    m->pStapleWidth = ReadOptionList<OptionItemC>(f, "StapleWidth", true, RecordValue<OptionItemC>);
    m->pPerPageListStapleWidth = ReadOptionList<OptionItemC>(f, "PerPageListStapleWidth", true, RecordValue<OptionItemC>);
    m->pImageShiftPODPageSet = ReadTableValued(f, "ImageShiftPOD_PageSet", kImageShiftPOD, false);
    m->pTabIndexInfo = ReadOptionList<OptionItemA>(f, "TabIndexInfo", false, [](const char*, const OptionRec&, DWORD) { return Pick{0}; });
    m->pCMCornerType = ReadPositionalEntries(f, "CM_CornerType", kCornerType, std::size(kCornerType));
    // A section that exists but is empty yields a non-null list and so stays empty; the built-in
    // rows stand in only when the list came back null.
    if (!m->pCMCornerType) m->pCMCornerType = BuiltInThree(kCornerType);
    m->pCMWithImposition = ReadPositionalEntries(f, "CM_WithImposition", kWithImposition, std::size(kWithImposition));
    if (!m->pCMWithImposition) m->pCMWithImposition = BuiltInThree(kWithImposition);
    return m;
}

// Accepts null. A new list in the model has to be added to the array below, or it is never
// released. Lists whose section was absent are passed on as null pointers.
void FreeDeviceModel(UiDeviceModel* m) {
    if (!m) return;
    void* lists[] = {
        m->pPaperSize, m->pOutPaperSize, m->pMediaType, m->pInTray, m->pOutputTray, m->pWeightUnitDev,
        m->pWeightUnitDoc, m->pMediaWeight, m->pMediaColor, m->pResolution, m->pStapleWidth,
        m->pPerPageListStapleWidth, m->pCombination, m->pFolding, m->pHolePunch, m->pOutputOrder,
        m->pPerPageListPrintType, m->pPerPageListOutPaperSize, m->pMediaPrePunched, m->pStaple,
        m->pPerPageListStaple, m->pPBCoverSize, m->pOutputMethod, m->pJobRetention, m->pOvlFormLocation,
        m->pProfLocation, m->pFCoverTray, m->pBCoverTray, m->pSeparatePageTray, m->pOHPIntTray, m->pPIFrontCover,
        m->pPIBackCover, m->pPerPageListPaperSrc, m->pBannerPageTray, m->pTabPaperPaperSize, m->pCollate,
        m->pOHPInterleave, m->pPaperArrangement, m->pMediaTypeListTray, m->pNMEDensity, m->pSmoothingOp,
        m->pThinningOp, m->pBindingEdgeMFP, m->pDoubleSides, m->pSelectColor, m->pThinningArea, m->pPBCoverTray,
        m->pFeedDirection, m->pPerPageListFeedDirection, m->pOutlineArea, m->pPrintPosition,
        m->pPerPageListGlossyMode, m->pFCover, m->pBCover, m->pHDDSave, m->pRGBConversion, m->pRGBRenderImage,
        m->pRGBRenderGraph, m->pRGBRenderText, m->pColAdjScrImage, m->pColAdjScrTextGraph, m->pMonoScrImg,
        m->pMonoScrTxt, m->pUseICCU, m->pMonoToneCrvImg, m->pMonoToneCrvTxt, m->pMonoKeepTxtDensity, m->pZoomAuto,
        m->pColAdjColConf, m->pImageShiftPODPageSet, m->pTabIndexInfo, m->pCMCornerType, m->pCMWithImposition,
    };
    for (void* p : lists) ModelFree(p);
    // The entries hang from the rows, so they go first; once the row array is freed, their
    // pointers can no longer be read.
    if (m->pMachineInfo)
        for (DWORD i = 0; i < m->cMachineInfo; ++i) ModelFree(m->pMachineInfo[i].pEntries);
    ModelFree(m->pMachineInfo);
    ModelFree(m);
}

}  // namespace devmodel
