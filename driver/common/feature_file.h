// Bounded access to the device description for the feature readers: sections, lists, records, texts.
#pragma once
#include "common/feature_model.h"

struct WrxFile;

namespace devmodel {

#pragma pack(push, 1)
struct SectionList {            // the list header behind a section record
    DWORD cRecords;
    DWORD dwDefault;            // offset of the default record
    DWORD dwTable;              // offset of the table of record offsets
};
struct EntryRec {               // an entry of an entry section
    DWORD dwKey, dwReserved, dwText, dwNext;
};
struct OptionRec {              // an option record
    DWORD dwKey, dwReserved, dwName;
    LONG  nValue;
    char  extra[128];
    DWORD dwTail;
};
#pragma pack(pop)
static_assert(sizeof(SectionList) == 12 && sizeof(EntryRec) == 16 && sizeof(OptionRec) == 148);

// A section as the readers see it: where it is, its list header and how many records it may hold.
struct Section {
    DWORD dwOffset = 0;         // 0 when the section is missing
    DWORD dwFirstEntry = 0;     // start of its entry chain
    SectionList list{};
    DWORD cRecords = 0;         // the list count, held to the table that lies inside the file
};

class DescFile {
public:
    explicit DescFile(WrxFile* file) : file_(file) {}
    WrxFile* wrx() const { return file_; }

    // All len bytes at off, or false; dst is cleared first so a short read never leaves stale bytes.
    bool Read(DWORD off, void* dst, DWORD len) const;
    // Finds a section and its list; false when the section is missing or its headers cannot be read.
    bool OpenSection(const char* name, Section* out) const;
    // Offset of record i of the section's table (i below cRecords).
    bool RecordOffset(const Section& s, DWORD i, DWORD* off) const;
    // 8-bit text at off cut to cch - 1 characters; empty for offset 0 or an unreadable text.
    bool ReadKey(DWORD off, char* dst, size_t cch) const;
    // UTF-16 text at off cut to cch - 1 units; false for an empty or unreadable text (dst then empty).
    bool ReadText(DWORD off, WCHAR* dst, size_t cch) const;
    // The key of the section's default record, empty when there is none.
    void DefaultKey(const Section& s, char* dst, size_t cch) const;
    // (maximum, minimum, third) of the numeric record of a section; false when missing.
    bool ReadRange(const char* name, LONG out[3]) const;

private:
    WrxFile* file_;
};

}  // namespace devmodel
