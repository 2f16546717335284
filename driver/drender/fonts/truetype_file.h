// Reading a TrueType font file image as GDI hands it over: tables, cmap format 4, loca and glyph records,
// every offset and length checked against the table and the image.
#pragma once
#include "plat/win.h"

inline DWORD ReadBE32(DWORD v) { return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24); }
inline constexpr DWORD TtTag(char a, char b, char c, char d) {
    return DWORD(BYTE(a)) << 24 | DWORD(BYTE(b)) << 16 | DWORD(BYTE(c)) << 8 | BYTE(d);
}

// A font file image and the offset of the member font's table directory (0 outside collections).
struct TtImage {
    const BYTE* pb = nullptr;
    DWORD cb = 0;
    DWORD member = 0;
};

bool TtRead16(const TtImage& f, DWORD at, WORD* v);
bool TtRead32(const TtImage& f, DWORD at, DWORD* v);
// The table's place in the image; false when absent or when it does not lie inside the image.
bool TtFindTable(const TtImage& f, DWORD tag, DWORD* offset, DWORD* length);
// Copies cb bytes at `offset` of the table (tag 0: of the image); answers the table's length, 0 when absent.
DWORD GetTrueTypeTable(const TtImage& f, DWORD tag, DWORD offset, void* buf, DWORD cb);
// The member of a collection whose name is the family name (or the first member).
DWORD SelectTtcMember(const BYTE* image, DWORD cbImage, const WCHAR* family, BYTE charSet);

// What the character download needs of one font, kept with its FONTOBJ.
struct XlTTFontRecord {
    DWORD bInit;                 // head and maxp read
    BYTE* pCmap;                 // copy of the format 4 subtable (owned)
    DWORD cbCmap;
    WORD segCount, segCountX2;
    DWORD offEnd, offStart, offDelta, offRange;
    WORD indexToLocFormat, numGlyphs;
    DWORD offCmap, offLoca, offGlyf;
    WORD encodingId, numberOfHMetrics;
    DWORD offHmtx;
    DWORD cbLoca, cbGlyf, cbHmtx;
    DWORD bTablesRead;           // cmap, hhea, hmtx looked up
};

// The cmap, hhea and hmtx facts of the record; false when the font has no format 4 cmap.
bool TtReadCharTables(const TtImage& f, XlTTFontRecord* rec);
// indexToLocFormat and numGlyphs; false when head or maxp is missing or short.
bool TtReadGlyphCount(const TtImage& f, XlTTFontRecord* rec);
WORD LookupCmap4(const XlTTFontRecord* rec, WORD code);
// Offset (in the image) and length of glyph g's data; false when loca or glyf does not hold it.
bool ReadLocaEntry(const TtImage& f, const XlTTFontRecord* rec, WORD g, DWORD* offset, DWORD* length);
// Left side bearing and advance of glyph g from hmtx, else its xMin and xMax.
void TtGlyphMetrics(const TtImage& f, const XlTTFontRecord* rec, WORD g, DWORD glyphAt, DWORD glyphLen, SHORT* lsb,
                    WORD* advance);
// Free the record GDI's font keeps for the driver.
void FreeTTFontRecord(XlTTFontRecord* rec);
