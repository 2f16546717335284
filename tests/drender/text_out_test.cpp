// Text through DrvTextOut with the engine's own font objects: downloads, the cache, printer-font
// substitution, character attributes and spacing, judged on the checker's reading of the stream.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drender/core/ddi_handlers.h"
#include "drender/fonts/device_fonts.h"
#include "drender/fonts/download_cache.h"
#include "drender/fonts/fonts.h"
#include "drender/fonts/text_layout.h"
#include "drender/vector/clip.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// Drives XlDrvTextOut on a surface whose device is the fixture's own, then judges the bytes it
// wrote by parsing them with the pclxl checker. Fonts and strings made through Font and String
// belong to the fixture until TearDown, so a test can draw with them repeatedly and must not
// delete them itself.
class TextOutTest : public XlTest {
protected:
    void SetUp() override {
        XlTest::SetUp();
        so_.dhpdev = core_test::Dh(P());
        P()->iBand = 0;
        P()->Bands[0].fl = 1;
        XlCache(P()).dwClipIsPage = 1;
        // Slot and variant numbers start at 0, so -1 is what says that no font is current; a
        // zeroed state would point at the first slot.
        FontState(P()).iCurSlot = FontState(P()).iCurVariant = -1;
        black_ = EngHostCreateSolidBrush(&so_, 0, 0);
        white_ = EngHostCreateSolidBrush(&so_, 0xFFFFFF, 0xFFFFFF);
    }
    // Strings go before the fonts they were created from, and the driver drops its data for a font
    // while the FONTOBJ still exists. The caches are freed through P(), so that must happen before
    // the base class tears the device down.
    void TearDown() override {
        for (STROBJ* s : strings_) EngHostDeleteString(s);
        for (FONTOBJ* f : fonts_) {
            XlDrvDestroyFont(f);
            EngHostDeleteFont(f);
        }
        EngHostDeleteBrush(black_);
        EngHostDeleteBrush(white_);
        FreeFontCache(P());
        FreeDeviceFontTable(P());
        ForgetClipOnNewPage(P());
        XlTest::TearDown();
    }
    OEMDEV& Oem() { return P()->pdmState->dm.oem; }
    // A negative lfHeight asks for px as the em height rather than the cell height. Escapement is
    // in tenths of a degree, so 900 is a quarter turn, and the orientation gets the same value so
    // that the glyphs turn along with the baseline.
    FONTOBJ* Font(const char16_t* face, LONG px, LONG weight = 400, LONG escapement = 0, BYTE charSet = 0) {
        LOGFONTW lf{};
        lf.lfHeight = -px;
        lf.lfWeight = weight;
        lf.lfEscapement = lf.lfOrientation = escapement;
        lf.lfCharSet = charSet;
        // Stops after 31 characters, which leaves the last of the 32 elements at the zero set by
        // the initialiser, so the name stays terminated.
        for (size_t i = 0; face[i] && i < 31; ++i) lf.lfFaceName[i] = face[i];
        FONTOBJ* f = EngHostCreateFont(nullptr, &lf, 600, 600);
        EXPECT_NE(f, nullptr);
        fonts_.push_back(f);
        return f;
    }
    STROBJ* String(FONTOBJ* f, const std::u16string& s, POINTL at) {
        STROBJ* so = EngHostCreateString(f, reinterpret_cast<LPCWSTR>(s.c_str()), ULONG(s.size()), &at);
        EXPECT_NE(so, nullptr);
        strings_.push_back(so);
        return so;
    }
    // The default mix has R2_COPYPEN (0x0D) in both bytes, the low one for the foreground and the
    // high one for the background. A null opaque rectangle means that no box is painted behind the
    // text.
    BOOL Draw(FONTOBJ* f, const std::u16string& s, POINTL at = {500, 500}, RECTL* opaque = nullptr, MIX mix = 0x0D0D) {
        return XlDrvTextOut(&so_, String(f, s, at), f, nullptr, nullptr, opaque, black_, white_, nullptr, mix);
    }
    // Takes the output written since the last Take and makes it a complete job. The job stays in
    // job_ because DataOf resolves an operator's offsets against it: use DataOf only with
    // operators of the job held there now, before another Read replaces it.
    pclxl::Report Read() {
        job_ = Job(Take());
        const pclxl::Report r = pclxl::check_job(job_);
        EXPECT_TRUE(r.ok) << r.text();
        return r;
    }
    // Returns the operators of one name in stream order. The pointers lead into r.ops, so the
    // report has to outlive the result. Operators for which the checker has no row have no name to
    // compare and are skipped.
    static std::vector<const pclxl::Operator*> All(const pclxl::Report& r, const std::string& op) {
        std::vector<const pclxl::Operator*> out;
        for (const pclxl::Operator& o : r.ops)
            if (o.row && op == o.row->name) out.push_back(&o);
        return out;
    }
    // Character codes in the order they were downloaded, for all fonts together. The default
    // character and the parts of composite letters show up as 0xFFFF.
    static std::vector<unsigned> Codes(const pclxl::Report& r) {
        std::vector<unsigned> out;
        for (const pclxl::Operator* o : All(r, "ReadChar")) out.push_back(unsigned(o->num("CharCode")));
        return out;
    }
    Bytes DataOf(const pclxl::Operator* o) const {
        return Bytes(job_.begin() + long(o->dataOffset), job_.begin() + long(o->dataOffset + o->dataLength));
    }
    // A hand-made printer font at table index i (the font library's resources are another test's).
    void DeviceFontAt(UINT i, const char16_t* family, BYTE charSet, const char* pclName, BYTE boldSim = 0) {
        // The count and the allocation below must agree. GPTR zeroes the memory, so entries a test
        // leaves unset have a null ifi and an empty name.
        FontState(P()).byPrnFontCount = 128;
        if (!P()->pDevFontTable) P()->pDevFontTable = GlobalAlloc(GPTR, sizeof(XlDeviceFont) * 128);
        XlDeviceFont& e = DeviceFontTable(P())[i];
        const size_t n = std::char_traits<char16_t>::length(family);
        // One block holds the metrics and, directly after them, the family name; the extra
        // character is its terminator. Only the n characters are copied below, and the zeroed
        // allocation supplies the end. dpwszFamilyName is a byte offset from the start of the
        // structure.
        const ULONG cj = ULONG(sizeof(IFIMETRICS) + 2 * (n + 1));
        e.ifi = static_cast<IFIMETRICS*>(GlobalAlloc(GPTR, cj));
        e.ifi->cjThis = cj;
        e.ifi->dpwszFamilyName = sizeof(IFIMETRICS);
        std::memcpy(reinterpret_cast<BYTE*>(e.ifi) + sizeof(IFIMETRICS), family, 2 * n);
        e.ifi->jWinCharSet = charSet;
        e.ifi->fwdUnitsPerEm = 1000;
        // Copies exactly 16 bytes, so callers pass names padded with spaces to that length, as in
        // "Arial" followed by 11 spaces.
        std::memcpy(e.pclName, pclName, 16);
        e.symbolSet = charSet == 128 ? 619 : 629;
        e.boldSim = boldSim;
    }
    // Fills one row of the substitution table: a TrueType name, the sum of its bytes and the
    // printer family it maps to. The stored name is cut to 31 characters while the sum covers the
    // whole argument, so names should be shorter than 32.
    void Pair(UINT row, const char* ttName, BYTE family) {
        OEMDEV& o = Oem();
        std::memset(o.SubTTFontName[row], 0, 32);
        std::strncpy(o.SubTTFontName[row], ttName, 31);
        LONG sum = 0;
        // The cast makes bytes above 127 count as 128 to 255 instead of as negative numbers.
        // "Arial" gives 65+114+105+97+108 = 489, and "Arila" gives the same sum, which the
        // substitution test relies on.
        for (size_t i = 0; ttName[i]; ++i) sum += BYTE(ttName[i]);
        o.SubTTFontNameNumber[row] = sum;
        o.bySubPrnFontIndex[row] = family;
        // The entry count only grows here. A test that starts over with fewer rows has to set it
        // to 0 first, or old rows stay in force.
        if (o.SubFontEntryNum <= row) o.SubFontEntryNum = WORD(row + 1);
    }
    Bytes job_;
    SURFOBJ so_{};
    BRUSHOBJ* black_ = nullptr;
    BRUSHOBJ* white_ = nullptr;
    std::vector<FONTOBJ*> fonts_;
    std::vector<STROBJ*> strings_;
};

TEST_F(TextOutTest, AFirstTextSendsHeaderDefaultAndItsCharactersASecondOnlyNewCodes) {
    FONTOBJ* f = Font(u"Arial", 100);
    ASSERT_TRUE(Draw(f, u"abba"));
    const Bytes first = Take();
    // The first piece of output is kept, because the second text refers to a font whose header is
    // only in that piece; the two are joined below before they are checked.
    job_ = Job(first);
    pclxl::Report r = pclxl::check_job(job_);
    ASSERT_TRUE(r.ok) << r.text();
    ASSERT_EQ(All(r, "BeginFontHeader").size(), 1u);
    // "abba" has four characters but two distinct codes, each downloaded once, in order of first
    // use and after the default character 0xFFFF.
    EXPECT_EQ(Codes(r), (std::vector<unsigned>{0xFFFF, 'a', 'b'}));
    // The default character goes alone, closed before the text's own characters.
    EXPECT_EQ(All(r, "EndChar").size(), 2u);
    const Bytes head = DataOf(All(r, "ReadFontHeader")[0]);
    EXPECT_EQ(head, Hex("00 00 00 00 01 00 04 00"));
    const auto text = All(r, "Text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->find("TextData")->value.nums, (std::vector<double>{'a', 'b', 'b', 'a'}));
    ASSERT_NE(text[0]->find("XSpacingData"), nullptr);
    const size_t setFonts = All(r, "SetFont").size();

    // The second text in the same job: no header, only the new code, and no second SetFont.
    ASSERT_TRUE(Draw(f, u"abc", {500, 700}));
    job_ = Job(Cat({first, Take()}));
    r = pclxl::check_job(job_);
    ASSERT_TRUE(r.ok) << r.text();
    EXPECT_EQ(All(r, "BeginFontHeader").size(), 1u);
    EXPECT_EQ(Codes(r), (std::vector<unsigned>{0xFFFF, 'a', 'b', 'c'}));
    EXPECT_EQ(All(r, "SetFont").size(), setFonts);
}

TEST_F(TextOutTest, TheGtSegmentCarriesSixTablesInItsOrder) {
    ASSERT_TRUE(Draw(Font(u"Arial", 100), u"H"));
    const pclxl::Report r = Read();
    const auto h = All(r, "ReadFontHeader");
    ASSERT_GE(h.size(), 4u);
    // The header arrives in several reads: h[0] is the fixed eight bytes, h[1] the segment's tag
    // and size, h[2] the table directory's head and h[3] the table records.
    const Bytes seg = DataOf(h[1]), dir = DataOf(h[2]), recs = DataOf(h[3]);
    EXPECT_EQ(seg[0], 'G');
    EXPECT_EQ(seg[1], 'T');
    // Two big-endian words: 6 tables, then 0x60 = 96, which is 6 records of 16 bytes.
    EXPECT_EQ(Bytes(dir.begin() + 4, dir.begin() + 8), Hex("00 06 00 60"));
    ASSERT_EQ(recs.size(), 96u);
    const char* tags[6] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};
    // The first table follows the 12-byte directory head and the 96 bytes of records: 12 + 96 =
    // 108.
    DWORD expected = 108;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(tags[i]);
        EXPECT_EQ(std::string(recs.begin() + 16 * i, recs.begin() + 16 * i + 4), tags[i]);
        const DWORD off = DWORD(recs[16 * i + 8]) << 24 | recs[16 * i + 9] << 16 | recs[16 * i + 10] << 8 | recs[16 * i + 11];
        const DWORD len = DWORD(recs[16 * i + 12]) << 24 | recs[16 * i + 13] << 16 | recs[16 * i + 14] << 8 | recs[16 * i + 15];
        // A table the face lacks keeps its record, with length and offset both 0, and takes no
        // room, so the expected offset does not move.
        if (len == 0) {
            EXPECT_EQ(off, 0u);
            continue;
        }
        EXPECT_EQ(off, expected);
        // Tables are padded to a multiple of four, while the record holds the unpadded length: a
        // length of 5 moves the next offset by 8.
        expected += (len + 3) & ~3u;
    }
    // The segment's size is big-endian in bytes 2 to 5 and counts everything from the directory
    // head through the last table's padding, which is where the running offset ends.
    const DWORD size = DWORD(seg[2]) << 24 | seg[3] << 16 | seg[4] << 8 | seg[5];
    EXPECT_EQ(size, expected);
}

TEST_F(TextOutTest, AnAccentedLetterBringsItsComponentsUnderTheLastCode) {
    ASSERT_TRUE(Draw(Font(u"Arial", 100), u"\u00E9"));
    const pclxl::Report r = Read();
    const auto chars = All(r, "ReadChar");
    ASSERT_EQ(chars.size(), 4u);   // default, the letter, its two parts
    EXPECT_EQ(chars[1]->num("CharCode"), 0xE9);
    std::vector<unsigned> parts;
    for (size_t i = 2; i < 4; ++i) {
        // The parts carry the same code as the default character, so only their place in the
        // stream and their glyph number tell them apart.
        EXPECT_EQ(chars[i]->num("CharCode"), 0xFFFF);
        const Bytes d = DataOf(chars[i]);
        // Bytes 8 and 9 of the character data hold the glyph number, high byte first.
        parts.push_back(unsigned(d[8] << 8 | d[9]));
    }
    // e and acute in the sample face.
    EXPECT_EQ(parts, (std::vector<unsigned>{72, 118}));
}

// Spacing describes the step from one character to the next, so a single character has none and
// both attributes are left out instead of being sent as zeros.
TEST_F(TextOutTest, OneCharacterSendsNoSpacing) {
    ASSERT_TRUE(Draw(Font(u"Arial", 100), u"x"));
    const pclxl::Report r = Read();
    const auto text = All(r, "Text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->find("XSpacingData"), nullptr);
    EXPECT_EQ(text[0]->find("YSpacingData"), nullptr);
}

TEST_F(TextOutTest, SpacingFollowsTheGlyphPositions) {
    FONTOBJ* f = Font(u"Arial", 100);
    STROBJ* so = String(f, u"Wave", {300, 400});
    // The array belongs to the caller, who frees it with GlobalFree. It holds cGlyphs steps in x
    // followed by cGlyphs steps in y; on this level line the y half is 0.
    SHORT* sp = XlBuildTextSpacing(P(), f, so, 0, FALSE);
    ASSERT_NE(sp, nullptr);
    for (ULONG i = 0; i + 1 < so->cGlyphs; ++i) {
        EXPECT_EQ(sp[i], so->pgp[i + 1].ptl.x - so->pgp[i].ptl.x);
        EXPECT_EQ(sp[so->cGlyphs + i], 0);
    }
    // The last glyph has no successor to measure to, so its step is 0.
    EXPECT_EQ(sp[so->cGlyphs - 1], 0);
    GlobalFree(sp);
}

TEST_F(TextOutTest, AnglesOfTurnedFontsAndBitmapDownloads) {
    // Escapement is in tenths of a degree and the expected angle in whole degrees, so 900 becomes
    // 90. The bitmap case expects no character angle although its font is turned as well.
    struct Case { const char* what; LONG escapement; BYTE download; SHORT angle; BYTE technology; };
    const Case kCases[] = {
        {"upward outlines", 900, 0, 90, 0x01},
        {"downward outlines", 2700, 0, 270, 0x01},
        {"upward bitmaps", 900, 2, 0, 0xFE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case starts without downloaded fonts, selection or remembered state. Otherwise a
        // font already sent would produce no header to look at, and an angle left from the
        // previous case could suppress a SetCharAngle.
        FreeFontCache(P());
        ForgetFontSelection(P());
        InvalidateStateCache(P());
        XlCache(P()).charAngle = 0;
        Oem().nFontDownLoad = c.download;
        ASSERT_TRUE(Draw(Font(u"Times New Roman", 120, 400, c.escapement), u"Up"));
        const pclxl::Report r = Read();
        const auto angle = All(r, "SetCharAngle");
        // The last angle in the stream is the one that counts. No operator at all is read as 0,
        // the value the cached state was given above.
        const SHORT sent = angle.empty() ? 0 : SHORT(angle.back()->num("CharAngle"));
        EXPECT_EQ(sent, c.angle);
        const auto head = All(r, "ReadFontHeader");
        ASSERT_FALSE(head.empty());
        EXPECT_EQ(DataOf(head[0])[4], c.technology);
    }
}

TEST_F(TextOutTest, AnOpaqueBoxOfCopyPenPaintsWithPatternCopy) {
    RECTL box{100, 100, 900, 300};
    ASSERT_TRUE(Draw(Font(u"Arial", 100), u"Box", {120, 250}, &box, 0x0D0D));
    const pclxl::Report r = Read();
    // The box goes out before the characters that lie on it, so the first SetROP is the box's.
    // 0xF0 is the raster operation that copies the pattern.
    const auto rops = All(r, "SetROP");
    ASSERT_FALSE(rops.empty());
    EXPECT_EQ(rops[0]->num("ROP3"), 0xF0);
    EXPECT_EQ(All(r, "Rectangle").size(), 1u);
}

TEST_F(TextOutTest, AnUnderlineIsTheFirstExtraRectangleInTheForegroundBrush) {
    FONTOBJ* f = Font(u"Arial", 100);
    STROBJ* so = String(f, u"Under", {500, 500});
    // The empty third rectangle ends the list, which is passed without a count.
    RECTL extra[3] = {{500, 510, 800, 518}, {500, 530, 800, 538}, {}};
    ASSERT_TRUE(XlDrvTextOut(&so_, so, f, nullptr, extra, nullptr, black_, white_, nullptr, R2_NOT | (R2_COPYPEN << 8)));
    const pclxl::Report r = Read();
    const auto rects = All(r, "Rectangle");
    ASSERT_EQ(rects.size(), 1u);   // only the first rectangle of the list
    EXPECT_EQ(rects[0]->find("BoundingBox")->value.nums, (std::vector<double>{500, 510, 800, 518}));
    EXPECT_EQ(All(r, "SetROP")[0]->num("ROP3"), 0x55);   // R2_NOT: the destination inverted
}

TEST_F(TextOutTest, AFullFontMemoryRemovesTheDownloadedFontsFirst) {
    // Room for one font's header and a few characters, not for a second font.
    P()->cbFontMemSize = 6000;
    ASSERT_TRUE(Draw(Font(u"Arial", 100), u"ab"));
    const Bytes first = Take();
    EXPECT_GT(P()->cbFontMemUsed, 0u);
    EXPECT_LT(P()->cbFontMemUsed, 6000u);
    ASSERT_TRUE(Draw(Font(u"Times New Roman", 100), u"cd", {500, 800}));
    // Joined with the first output so that the checker has seen the font that RemoveFont names.
    job_ = Job(Cat({first, Take()}));
    const pclxl::Report r = pclxl::check_job(job_);
    ASSERT_TRUE(r.ok) << r.text();
    const auto removed = All(r, "RemoveFont");
    ASSERT_EQ(removed.size(), 1u);
    // Skips the ten characters before the family: "BP" and eight digits.
    EXPECT_EQ(removed[0]->find("FontName")->value.bytes.substr(10), "Arial");
    EXPECT_EQ(All(r, "BeginFontHeader").size(), 2u);
    // Two fonts were downloaded but one slot is in use, so removing the first font also gave its
    // slot back.
    EXPECT_EQ(FontState(P()).cSlotsUsed, 1);
    // The same text again finds its font and sends nothing more.
    P()->cbFontMemSize = 0;
    // Draw makes a new string but no new font, so fonts_.back() is still the Times New Roman
    // object of the previous text.
    ASSERT_TRUE(Draw(fonts_.back(), u"cd", {500, 900}));
    const Bytes again = Take();
    job_ = Job(again);
    EXPECT_EQ(Codes(pclxl::check_job(job_)), std::vector<unsigned>{});
}

TEST_F(TextOutTest, FontNamesCarryTheKeyAndTheFamily) {
    char name[64];
    MakeDownloadFontName(P(), 12345, 0, 0, "Arial", name);
    EXPECT_STREQ(name, "BP00012345Arial");
    const std::string longFamily(80, 'x');
    MakeDownloadFontName(P(), 7, 0, 0, longFamily.c_str(), name);
    // Ten characters of prefix and 80 of family would make 90; the name is cut to 63 so that it
    // fits the 64-byte buffer with its terminator.
    EXPECT_EQ(std::strlen(name), 63u);
}

TEST_F(TextOutTest, TheTwoHundredAndFirstFontTakesTheOldestSlot) {
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(FindOrAddFont(P(), "Face", 64, DWORD(i), 0, 0, FALSE), 0) << i;
    EXPECT_EQ(FontState(P()).cSlotsUsed, 200);
    // Taking a free slot is bookkeeping only and writes nothing to the stream.
    EXPECT_TRUE(Take().empty());
    // With all 200 slots taken, key 200 replaces the font in slot 0, the one with key 0. The count
    // stays at 200 and iNextSlot moves on to 1, so the next replacement would hit the next oldest.
    EXPECT_EQ(FindOrAddFont(P(), "Face", 64, 200, 0, 0, FALSE), 0);
    const pclxl::Report r = Read();
    const auto removed = All(r, "RemoveFont");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->find("FontName")->value.bytes, "BP00000000Face");
    EXPECT_EQ(FontState(P()).cSlotsUsed, 200);
    EXPECT_EQ(FontState(P()).iNextSlot, 1);
    EXPECT_EQ(IsFontDownloaded(P(), "Face", 64, 0, 0, 0, FALSE), 0);
    EXPECT_EQ(IsFontDownloaded(P(), "Face", 64, 200, 0, 0, FALSE), 1);
}

// FindOrAddFont returns 0 when it had to add the font and 1 when it was already there. The last
// argument selects bitmaps.
TEST_F(TextOutTest, BitmapVariantsShareTheirFontsSlotOutlineStylesDoNot) {
    EXPECT_EQ(FindOrAddFont(P(), "Face", 64, 5, 0, 0, TRUE), 0);
    EXPECT_EQ(FindOrAddFont(P(), "Face", 64, 5, 0, 0, TRUE), 1);
    // No font key is passed, so this works on the font that the preceding FindOrAddFont made
    // current; the order of these calls matters.
    EXPECT_EQ(MarkCharSent(P(), nullptr, 'A', FALSE), 0);
    EXPECT_EQ(MarkCharSent(P(), nullptr, 'A', TRUE), 1);
    EXPECT_EQ(FindOrAddFont(P(), "Face", 64, 9, 1, 0, FALSE), 0);
    EXPECT_EQ(FindOrAddFont(P(), "Face", 64, 9, 2, 0, FALSE), 0);   // another style: a slot of its own
    // One slot for key 5 and two for key 9, whose styles 1 and 2 are kept apart.
    EXPECT_EQ(FontState(P()).cSlotsUsed, 3);
}

TEST_F(TextOutTest, TextAndGlyphIndicesInOneFontGoToTwoFonts) {
    // An application that prints a face by characters and then by glyph indices: glyph 65 is not 'A'.
    struct Case { const char* what; BYTE download; };
    const Case kCases[] = {{"outlines", 0}, {"bitmaps", 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FreeFontCache(P());
        ForgetFontSelection(P());
        InvalidateStateCache(P());
        Oem().nFontDownLoad = c.download;
        FONTOBJ* f = Font(u"Arial", 100);
        ASSERT_TRUE(Draw(f, u"AB"));
        // Glyph numbers 65 and 66 equal the codes of 'A' and 'B'. A cache that went by the number
        // alone would take them for characters already sent.
        const std::u16string glyphs = {65, 66};
        const POINTL at{500, 700};
        STROBJ* so = EngHostCreateStringEx(f, reinterpret_cast<LPCWSTR>(glyphs.c_str()), 2, &at, nullptr,
                                           SO_GLYPHINDEX_TEXTOUT);
        ASSERT_NE(so, nullptr);
        strings_.push_back(so);
        ASSERT_TRUE(XlDrvTextOut(&so_, so, f, nullptr, nullptr, nullptr, black_, white_, nullptr, 0x0D0D));
        const pclxl::Report r = Read();
        const auto heads = All(r, "BeginFontHeader");
        ASSERT_EQ(heads.size(), 2u);
        EXPECT_NE(heads[0]->find("FontName")->value.bytes, heads[1]->find("FontName")->value.bytes);
        const std::vector<unsigned> codes = Codes(r);
        // Once as a character and once as a glyph. A count of 1 would mean that the second text
        // printed with the first text's shapes.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 65u), 2);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 66u), 2);
    }
}

TEST_F(TextOutTest, PairedFacesPrintInThePrinterFont) {
    // The table indices used in these tests fit (family - 1) * 4, plus 1 for bold: family 1 bold
    // is entry 1, and family 29 is entry 112. With 128 entries, family 40 falls outside.
    DeviceFontAt(1, u"Arial", 0, "Arial         Bd");
    Pair(0, "Arial", 1);
    ASSERT_TRUE(Draw(Font(u"Arial", 100, 700), u"Bold \u20AC"));
    const pclxl::Report r = Read();
    EXPECT_TRUE(All(r, "BeginFontHeader").empty());
    const auto sel = All(r, "SetFont");
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0]->find("FontName")->value.bytes, "Arial         Bd");
    EXPECT_EQ(sel[0]->num("SymbolSet"), 629);
    const auto text = All(r, "Text");
    ASSERT_EQ(text.size(), 1u);
    // The text goes out as single bytes of code page 1252, where the euro sign is 0x80.
    EXPECT_EQ(text[0]->find("TextData")->value.bytes, "Bold \x80");
}

// A TrueType face prints in the printer's font of its pair when the name matches, not only its byte sum, and
// the printer's Western font holds every character of the text: code page 1252 and nothing more. Any other
// letter downloads the face, or the printer would print the conversion's stand-in for it.
TEST_F(TextOutTest, SubstitutionNeedsTheNameAndEveryCharacter) {
    // `stored` is the name put in the face's row and `before` an optional row ahead of it;
    // `device` tells whether the printer's font is expected. With "Arila" first, the search has to
    // go on past a row whose sum of 489 matches but whose name does not.
    struct Case { const char* what; const char* stored; BYTE family; const char* before; std::u16string text; bool device; };
    const Case kCases[] = {
        {"the face itself", "Arial", 1, nullptr, u"Text", true},
        {"a name of the same byte sum", "Arila", 1, nullptr, u"Text", false},
        {"a family beyond the table", "Arial", 40, nullptr, u"Text", false},
        {"a family the printer lacks", "Arial", 3, nullptr, u"Text", false},
        {"the face after a row of the same byte sum", "Arial", 1, "Arila", u"Text", true},
        {"the euro sign, at 0x80 of the code page", "Arial", 1, nullptr, u"Euro \u20AC", true},
        {"Latin-1", "Arial", 1, nullptr, u"Caf\u00E9 \u00FC", true},
        {"A with macron", "Arial", 1, nullptr, u"\u0100", false},
        {"l with stroke", "Arial", 1, nullptr, u"Wroc\u0142aw", false},
        {"s with cedilla", "Arial", 1, nullptr, u"Ba\u015F", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FreeFontCache(P());
        ForgetFontSelection(P());
        FreeDeviceFontTable(P());
        DeviceFontAt(0, u"Arial", 0, "Arial           ");
        Oem().SubFontEntryNum = 0;
        // A row of another face before the face's own one points at a family the printer lacks.
        if (c.before) Pair(0, c.before, 3);
        Pair(c.before ? 1 : 0, c.stored, c.family);
        ASSERT_TRUE(Draw(Font(u"Arial", 100), c.text));
        const pclxl::Report r = Read();
        // The absence of a downloaded header is the sign that the printer's own font was used.
        EXPECT_EQ(All(r, "BeginFontHeader").empty(), c.device);
    }
}

TEST_F(TextOutTest, JapaneseRunsPrintInThePrinterFontUnlessTheyHoldPrivateCharacters) {
    struct Case { const char* what; const char16_t* face; std::u16string text; bool device; bool vertical; };
    // One unsuitable character sends the whole run to a downloaded font: the kana beside the
    // private or control character would qualify by itself.
    const Case kCases[] = {
        {"kana", u"MS Gothic", u"\u3042\u3044", true, false},
        {"a private character", u"MS Gothic", u"\u3042\uE000", false, false},
        {"a control character", u"MS Gothic", u"\u3042\u0007", false, false},
        {"a character outside code page 932", u"MS Gothic", u"\u3042\u0100", false, false},
        {"a code page 932 extension", u"MS Gothic", u"\u2460\uFF71", true, false},
        {"a vertical face", u"@MS Gothic", u"\u3042", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FreeFontCache(P());
        ForgetFontSelection(P());
        FreeDeviceFontTable(P());
        Oem().SubFontEntryNum = 0;
        DeviceFontAt(112, u"HGGothic-Bold", 128, "HG-GothicB      ");
        FONTOBJ* f = Font(c.face, 100, 400, 0, 128);
        ASSERT_NE(f, nullptr);
        // The family name is read from the font object rather than from c.face, so the row holds
        // the name the font really reports. A leading '@', the mark of a vertical face, is left
        // out of the row. Narrowing to char keeps only the low byte, which suits ASCII names.
        const IFIMETRICS* ifi = FONTOBJ_pifi(f);
        const char16_t* fam = reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
        std::string ansi;
        for (size_t i = fam[0] == u'@' ? 1 : 0; fam[i]; ++i) ansi += char(fam[i]);
        Pair(0, ansi.c_str(), 29);
        ASSERT_TRUE(Draw(f, c.text));
        const pclxl::Report r = Read();
        EXPECT_EQ(All(r, "BeginFontHeader").empty(), c.device);
        if (!c.device) continue;
        const auto sel = All(r, "SetFont");
        ASSERT_EQ(sel.size(), 1u);
        const std::string name = sel[0]->find("FontName")->value.bytes;
        // The vertical face prints in the same table entry, with '@' put in front of the
        // 16-character name.
        EXPECT_EQ(name, c.vertical ? "@HG-GothicB      " : "HG-GothicB      ");
        EXPECT_EQ(sel[0]->num("SymbolSet"), 619);
    }
}

TEST(TextLayout, TrigTablesAsThePrinterComputesThem) {
    EXPECT_EQ(SinTenths(900), 999);
    EXPECT_EQ(SinTenths(300), 499);
    EXPECT_EQ(CosTenths(0), 1000);
    int sinOff = 0, cosOff = 0;
    for (UINT t = 0; t <= 3600; ++t) {
        const long double a = (long double)t * 3.14159265358979323846264338327950288L / 1800.0L;
        // The conversion to int cuts toward zero, as the table values do: a sine of 0.0017 for a
        // tenth of a degree gives 1, not 2.
        const int s = int(1000.0L * std::sin(a)), c = int(1000.0L * std::cos(a));
        if (SinTenths(t) != s) {
            ++sinOff;
            EXPECT_EQ(std::abs(SinTenths(t) - s), 1) << t;
        }
        if (CosTenths(t) != c) {
            ++cosOff;
            EXPECT_EQ(std::abs(CosTenths(t) - c), 1) << t;
        }
    }
    // Pins the exact number of entries that differ by one from the reference, in each table.
    // Regenerating a table with other rounding, or correcting 999 to 1000 at 90 degrees, changes
    // the count.
    EXPECT_EQ(sinOff, 10);
    EXPECT_EQ(cosOff, 10);
}

TEST(TextLayout, VectorLengthsRoundUp) {
    struct Case { LONG x, y, n; };
    // Exact lengths stay as they are (3,4 gives 5) and any fraction rounds up: 1,1 is 1.41 and
    // gives 2; 100,1 is 100.005 and gives 101. In the last case the squares add up to
    // 8,000,000,000,000, more than 32 bits hold, and the root 2828427.1 gives 2828428.
    const Case kCases[] = {{0, 0, 0}, {0, -7, 7}, {5, 0, 5}, {3, 4, 5}, {-3, 4, 5}, {1, 1, 2}, {100, 1, 101},
                           {2000000, 2000000, 2828428}};
    for (const Case& c : kCases) EXPECT_EQ(IntVectorLength(c.x, c.y), c.n) << c.x << "," << c.y;
}

}  // namespace
