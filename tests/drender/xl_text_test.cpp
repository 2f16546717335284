// Text and font operators: character downloads and the font-memory count, the character-state caches,
// spacing arrays, and when a text run marks the page as printed on.
#include <cstring>
#include <limits>
#include <vector>

#include "drender/core/page_reset.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_text.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// Follows character downloads, font selection and text runs through the stream, the font-memory
// count and the page marks. The first download opens a character sequence with BeginChar, later
// ones join it while bCharOpen is set, and XlEndChar closes it. Character state is cached apart
// from the other graphics state and survives PopGS. Text output omits spacing that moves nothing,
// and it marks the page only when the run would leave something visible.
TEST_F(XlTest, TrueTypeCharactersOfOneFontShareOneBeginChar) {
    std::vector<BYTE> glyph(20, 0x11);
    XlGlyphMetrics m{};
    m.wLeftSideBearing = 0x0500;   // 5, stored big-endian by the caller
    m.wAdvanceWidth = 0x5802;      // 600
    // Unlike the bearing and advance, which are copied as they stand, the glyph id is given in
    // host order and swapped by the writer.
    m.wGlyphId = 0x1234;
    XlDownloadChar(P(), "F1", glyph.data(), 20, 0x41, &m, nullptr, FALSE);
    const Bytes first = Take();
    const Bytes head = Hex(R"(
        C8 C1 02 00 46 31  F8 A8  52   // FontName "F1", BeginChar
        C1 41 00  F8 A2                // CharCode 0x41
        C2 1E 00 00 00  F8 A3          // CharDataSize 30 as uint32
        53                             // ReadChar
        FA 1E 00 00 00                 // long form even for 30 bytes
        01 01  00 1C                   // format 1, class 1, size 28 big-endian
        00 05  02 58                   // bearing and advance as given
        12 34                          // glyph id big-endian)");
    ASSERT_EQ(first.size(), head.size() + 20);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + head.size()), head);
    // 13 covers CharCode, CharDataSize and ReadChar (5 + 7 + 1), 5 the long block intro, 10 the
    // glyph header and 20 the outline. The 3 is charged for each character, whether or not
    // BeginChar is written, which makes 51.
    EXPECT_EQ(P()->cbFontMemUsed, 3u + 13 + 5 + 10 + 20);

    m.dwComponentFlags = 1;   // a part of a composite glyph has no code of its own
    XlDownloadChar(P(), "F1", glyph.data(), 20, 0x42, &m, nullptr, FALSE);
    const Bytes second = Take();
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 4), Hex("C1 FF FF F8")) << "no second BeginChar";
    m.dwFlags = 1;
    XlDownloadChar(P(), "F1", glyph.data(), 20, 0x43, &m, nullptr, FALSE);
    const Bytes third = Take();
    // With no BeginChar in front, the id follows 5 + 7 + 1 bytes of attributes and operator, 5 of
    // block intro and 8 of header, so it starts at 26.
    EXPECT_EQ(Bytes(third.begin() + 26, third.begin() + 28), Hex("00 00")) << "glyph id withheld";

    XlEndChar(P());
    // A second close finds no open sequence and writes nothing, so the count below grows by 1 and
    // not by 2.
    XlEndChar(P());
    EXPECT_EQ(Take(), Hex("54"));
    EXPECT_EQ(P()->cbFontMemUsed, 3 * (3u + 13 + 5 + 10 + 20) + 1);
}

TEST_F(XlTest, BitmapCharactersChooseTheirBlockFormAndPadNarrowRows) {
    // The 10 header bytes count towards the block length: 200 + 10 = 210 still fits the short
    // form, 300 + 10 = 310 does not. In the last row 9 pixels fill 2 source bytes and 17 need 3,
    // so two rows make 6 bytes and a block of 16.
    const struct {
        const char* name;
        WORD width, height, srcWidth;
        DWORD cb;
        const char* intro;
    } cases[] = {
        {"300 bytes", 8, 300, 8, 300, "FA 36 01 00 00"},
        {"200 bytes", 8, 200, 8, 200, "FB D2"},
        {"17 wide from 9 wide rows", 17, 2, 9, 6, "FB 10"},
    };
    for (const auto& c : cases) {
        // Pretends a sequence is already open, so no BeginChar is written and the stream starts at
        // CharCode.
        XlCache(P()).bCharOpen = 1;
        P()->cbFontMemUsed = 0;
        std::vector<BYTE> src(c.cb, 0xAB);
        const XlBitmapGlyph g{-1, 2, c.width, c.height, c.srcWidth};
        XlDownloadChar(P(), "B", src.data(), c.cb, 7, nullptr, &g, TRUE);
        const Bytes b = Take();
        // Spells out CharDataSize for the three sizes in the table: 310 is 36 01, 210 is D2 00 and
        // 16 is 10 00. A row of another size needs its own branch.
        const Bytes head = Hex("C1 07 00 F8 A2  C2 " + std::string(c.cb + 10 == 310 ? "36 01" : c.cb + 10 == 210 ? "D2 00" : "10 00") +
                               " 00 00 F8 A3  53");
        const Bytes intro = Hex(c.intro);
        ASSERT_EQ(b.size(), head.size() + intro.size() + 10 + c.cb) << c.name;
        EXPECT_EQ(Bytes(b.begin(), b.begin() + head.size()), head) << c.name;
        EXPECT_EQ(Bytes(b.begin() + head.size(), b.begin() + head.size() + intro.size()), intro) << c.name;
        const size_t at = head.size() + intro.size();
        const Bytes glyphHead = Cat({Hex("00 00 FF FF 00 02"), {BYTE(c.width >> 8), BYTE(c.width), BYTE(c.height >> 8), BYTE(c.height)}});
        EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 10), glyphHead) << c.name;
        // The count takes the padded size, and the block intro at its real length of 5 or 2 bytes.
        EXPECT_EQ(P()->cbFontMemUsed, 3 + 13 + intro.size() + 10 + c.cb) << c.name;
        if (c.width != c.srcWidth) {
            EXPECT_EQ(Bytes(b.begin() + at + 10, b.end()), Hex("AB AB 00  AB AB 00   // 2 source bytes, 1 zero per row"));
        }
    }
}

// A glyph whose declared size does not match its rows still sends exactly the bytes it declared, and
// reads no more of the caller's rows than it was given.
TEST_F(XlTest, BitmapRowsNeverOverrunTheSource) {
    XlCache(P()).bCharOpen = 1;
    std::vector<BYTE> src(2, 0xCD);   // 9-pixel rows padded to 17: 2 rows need 4 source bytes
    const XlBitmapGlyph g{0, 0, 17, 2, 9};
    XlDownloadChar(P(), "B", src.data(), 4, 1, nullptr, &g, TRUE);   // claims 4 bytes: 2 of source, 2 of padding
    const Bytes b = Take();
    // The first row gives CD CD and its padding zero. The fourth byte begins the second row, whose
    // source lies past the two bytes available, so it is 0 as well.
    EXPECT_EQ(Bytes(b.end() - 4, b.end()), Hex("CD CD 00 00"));
}

TEST_F(XlTest, FontHeaderRemovalAndSelection) {
    const BYTE header[3] = {0, 1, 2};
    // The header block uses the long form even for 3 bytes, and only those 3 data bytes enter the
    // font-memory count.
    XlReadFontHeader(P(), header, 3);
    EXPECT_EQ(Take(), Hex("C1 03 00 F8 A7  50  FA 03 00 00 00  00 01 02"));
    EXPECT_EQ(P()->cbFontMemUsed, 3u);
    XlRemoveFont(P(), "F1");
    EXPECT_EQ(Take(), Hex("C8 C1 02 00 46 31 F8 A8 55"));
    XlFontSelect f{};
    // The name is padded with spaces to 16 characters, and the padding is sent too.
    std::strcpy(f.szName, "Courier         ");
    f.wCharSize = 50;
    f.wSymbolSet = 629;
    XlSetFont(P(), f);
    EXPECT_EQ(Take(), Hex(R"(C8 C1 10 00 43 6F 75 72 69 65 72 20 20 20 20 20 20 20 20 20  F8 A8   // FontName
                             C1 32 00 F8 A6   // CharSize 50
                             C1 75 02 F8 AA   // SymbolSet 629
                             6F)"));
    // Neither removing a font nor selecting one changes the count.
    EXPECT_EQ(P()->cbFontMemUsed, 3u);
}

TEST_F(XlTest, CharacterStateIsSentOnlyWhenItChanges) {
    ResetStateCache(P());
    XlSetCharScale(P(), 1.0f, 1.0f);
    XlSetCharScale(P(), 1.0f, 1.0f);
    EXPECT_EQ(Take(), Hex("D5 00 00 80 3F 00 00 80 3F F8 A4 65"));
    XlSetCharAngle(P(), 0);   // 0 was the page's angle, but the scale change forgets it
    XlSetCharAngle(P(), 0);
    EXPECT_EQ(Take(), Hex("C3 00 00 F8 A1 64"));
    // The page starts with shear and boldness at 0, and unlike the angle they stay known after a
    // scale change, so nothing is sent.
    XlSetCharShear(P(), 0.0f, 0.0f);
    XlSetCharBoldValue(P(), 0.0f);
    EXPECT_EQ(Take(), Bytes{});
    XlSetCharBoldValue(P(), 0.5f);
    XlSetCharShear(P(), 0.25f, 0.0f);
    EXPECT_EQ(Take(), Hex("C5 00 00 00 3F F8 B1 7D  D5 00 00 80 3E 00 00 00 00 F8 A5 66"));
    XlPopGS(P());
    Take();
    XlSetCharScale(P(), 1.0f, 1.0f);
    EXPECT_EQ(Take(), Bytes{}) << "PopGS keeps the character state";
    // NaN is unequal even to itself, so the repeat is sent as well: two operators of 12 bytes. A
    // test for less or greater would find no change.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    XlSetCharScale(P(), nan, 1.0f);
    XlSetCharScale(P(), nan, 1.0f);
    EXPECT_EQ(Take().size(), 24u) << "an unordered comparison counts as a change";
}

TEST_F(XlTest, TextWritesSpacingOnlyWhenItMoves) {
    const BYTE ab[2] = {'A', 'B'};
    // One non-zero entry is enough to send the whole array, leading zero included; an array of
    // zeros is left out just like a null one.
    const SHORT zeros[2] = {0, 0}, moves[2] = {0, 120};
    XlText(P(), FALSE, FALSE, FALSE, ab, zeros, zeros, 2);
    EXPECT_EQ(Take(), Hex("C8 C1 02 00 41 42 F8 AB  A8"));
    XlText(P(), FALSE, FALSE, FALSE, ab, moves, nullptr, 2);
    EXPECT_EQ(Take(), Hex("C8 C1 02 00 41 42 F8 AB  CB C1 02 00 00 00 78 00 F8 AF  A8"));
    const WORD wide[1] = {0x3042};
    XlText(P(), TRUE, FALSE, FALSE, wide, moves, moves, 1);   // one character never carries spacing
    EXPECT_EQ(Take(), Hex("C9 C1 01 00 42 30 F8 AB A8"));
}

TEST_F(XlTest, BlankRunsDoNotMarkThePage) {
    // 0x8140 counts as a space only when the double-byte flag is set; without it the same code is
    // a printing character.
    const WORD ideoSpace[2] = {0x8140, 32};
    const struct {
        const char* name;
        BOOL wide, force, dbcs;
        const void* text;
        WORD count;
        BOOL nonBlank;
    } cases[] = {
        {"spaces and CR", FALSE, FALSE, FALSE, " \r \t", 4, FALSE},
        {"forced", FALSE, TRUE, FALSE, " \r", 2, TRUE},
        {"a letter", FALSE, FALSE, FALSE, " x", 2, TRUE},
        {"empty", FALSE, FALSE, FALSE, "", 0, FALSE},
        {"ideographic space, double byte", TRUE, FALSE, TRUE, ideoSpace, 2, FALSE},
        {"ideographic space, single byte", TRUE, FALSE, FALSE, ideoSpace, 2, TRUE},
    };
    P()->pdmState->dm.oem.bStopBlankPaper = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(IsNonBlankText(c.wide, c.force, c.dbcs, c.text, c.count), c.nonBlank) << c.name;
        // Cleared for each row, so a mark left by an earlier run cannot pass for this one's.
        P()->fPageMarks = 0;
        XlText(P(), c.wide, c.force, c.dbcs, c.text, nullptr, nullptr, c.count);
        EXPECT_EQ(P()->fPageMarks & 1, c.nonBlank ? 1u : 0u) << c.name;
    }
    Take();
    P()->fPageMarks = 0;
    // The brush colour alone decides here: the same letters would mark the page if the brush were
    // not white.
    XlCache(P()).bBrushWhite = 1;
    XlText(P(), FALSE, FALSE, FALSE, "ink", nullptr, nullptr, 3);
    EXPECT_EQ(P()->fPageMarks, 0u) << "white text leaves no ink";
    Take();
}

}  // namespace
