// The WRX reader over small compiled files: its edge cases, in memory and in file mode, and damaged files.
#include <algorithm>
#include <cstring>
#include <functional>

#include "wrx_files.h"

using namespace wrxtest;

namespace {

std::string repeat(char c, size_t n) { return std::string(n, c); }

// The section record's name, to tell which of several sections a lookup returned.
std::string name_at(WrxFile* f, DWORD offset)
{
    WrxSection s = {};
    // An offset of 0, which FindWrxSection returns for a missing name, fails this read, so a
    // failed lookup shows up as the fallback text in the comparison.
    if (!ReadWrxSectionHeader(f, offset, &s))
        return "<none>";
    return std::string(s.szName, strnlen(s.szName, sizeof s.szName));
}

// The first entry of a section's chain.
WrxEntry first_entry(WrxFile* f, const char* section)
{
    WrxSection s = {};
    WrxEntry e = {};
    EXPECT_TRUE(ReadWrxSectionHeader(f, FindWrxSection(f, section), &s)) << section;
    EXPECT_TRUE(ReadWrxEntry(f, s.dwFirstEntry, &e)) << section;
    return e;
}

// One row of the table. The source is compiled, the damage applied to the bytes, and the check run
// twice on the resulting file: once with its image in memory and once reading from disk. A check
// must therefore hold in both modes.
struct EdgeCase {
    const char* what;
    std::string source;
    std::function<void(Bytes&)> damage;          // changes the compiled bytes, when set
    std::function<void(WrxFile*)> check;
    // Last and with a default, so that rows can leave it out; the row with two sections named Dup
    // sets it, since it needs the compiler to accept the repeated name.
    bool allowDuplicates = false;
};

// These strings must stay above the table: objects at namespace scope in one source file are
// initialised in order of definition, and the rows concatenate them while the table is being
// built. 290 is the length limit of both the key and the ordinary UTF-16 text.
const std::string k290 = repeat('k', 290);
const std::string kText290 = repeat('w', 290);
const std::string kText300 = repeat('v', 300);

const EdgeCase kEdgeCases[] = {
    {"an empty file opens and has no sections", "",
     [](Bytes& b) { b.clear(); },
     [](WrxFile* f) {
         EXPECT_EQ(FindWrxSection(f, "Zoom"), 0u);
         EXPECT_EQ(FindWrxSection(f, ""), 0u);
         char key[32] = "x";
         EXPECT_FALSE(GetWrxDefaultKey(f, "Zoom", key, sizeof key));
     }},
    {"a file without sections has none", "format sectioned\n", nullptr,
     [](WrxFile* f) { EXPECT_EQ(FindWrxSection(f, "Zoom"), 0u); }},
    {"names match whole, ignoring letter case",
     "section ZoomAuto option\n  ZoomAuto\nsection Zoom range min=25 max=400\n", nullptr,
     [](WrxFile* f) {
         // ZoomAuto comes first in the file, so a lookup that compared just the length of the
         // wanted name would return it for zoom. The name read back has the spelling stored in the
         // file, not that of the query.
         EXPECT_EQ(name_at(f, FindWrxSection(f, "zoom")), "Zoom");
         EXPECT_EQ(name_at(f, FindWrxSection(f, "ZOOMAUTO")), "ZoomAuto");
         EXPECT_EQ(FindWrxSection(f, "Zoo"), 0u);
         EXPECT_EQ(FindWrxSection(f, "ZoomAutoX"), 0u);
         EXPECT_EQ(FindWrxSection(f, "Zoom "), 0u);
     }},
    {"the first of two sections of one name wins",
     "section Dup range min=1 max=10\nsection Other range min=0 max=0\nsection dup range min=2 max=20\n", nullptr,
     [](WrxFile* f) {
         LONG r[3] = {};
         // Adding 64 skips the 52-byte section record and the 12-byte list header to reach the
         // range. DUP matches the first section, so the result is 10 and 1; the later dup would
         // give 20 and 2.
         ASSERT_TRUE(ReadWrxRange(f, FindWrxSection(f, "DUP") + 64, r));
         EXPECT_EQ(r[0], 10);
         EXPECT_EQ(r[1], 1);
     },
     true},
    {"a section header at offset 0 is not read", "section A range min=1 max=2\n", nullptr,
     [](WrxFile* f) {
         WrxSection s;
         // The pattern makes a stray write visible: a refused read must leave the record as it
         // was, and a dword of four 0xAB bytes reads 0xABABABAB.
         std::memset(&s, 0xAB, sizeof s);
         EXPECT_FALSE(ReadWrxSectionHeader(f, 0, &s));
         EXPECT_EQ(s.szName[0], char(0xAB));
         EXPECT_EQ(s.dwNext, 0xABABABABu);
     }},
    {"a key cut by the end of the file ends there", "section T entries\n  TailKey\n",
     [](Bytes& b) { ASSERT_EQ(b.back(), 0); b.pop_back(); },
     [](WrxFile* f) {
         // The byte removed from the end was the key's terminator, so the text now runs up to the
         // end of the file. That counts as the end of the key, not as a failure.
         char key[WRX_MAX_STRINGA + 1] = {};
         EXPECT_TRUE(ReadWrxStringA(f, first_entry(f, "T").dwKey, key, sizeof key));
         EXPECT_STREQ(key, "TailKey");
     }},
    {"an empty UTF-16 text fails, an empty key succeeds", "section T entries\n  \"\" text=\"\"\n", nullptr,
     [](WrxFile* f) {
         const WrxEntry e = first_entry(f, "T");
         ASSERT_NE(e.dwTextW, 0u);
         WCHAR text[WRX_MAX_STRINGW + 1] = {};
         text[0] = u'!';
         EXPECT_FALSE(ReadWrxStringW(f, e.dwTextW, text, WRX_MAX_STRINGW + 1));
         EXPECT_EQ(text[0], u'!');
         char key[WRX_MAX_STRINGA + 1] = "junk";
         EXPECT_TRUE(ReadWrxStringA(f, e.dwKey, key, sizeof key));
         EXPECT_STREQ(key, "");
     }},
    {"a key of 290 bytes is read whole", "section T entries\n  " + k290 + "\n", nullptr,
     [](WrxFile* f) {
         char key[WRX_MAX_STRINGA + 2];
         std::memset(key, 0x55, sizeof key);
         EXPECT_TRUE(ReadWrxStringA(f, first_entry(f, "T").dwKey, key, WRX_MAX_STRINGA + 1));
         EXPECT_EQ(std::string(key), k290);
         EXPECT_EQ(key[WRX_MAX_STRINGA + 1], 0x55);   // one past the destination stays untouched
     }},
    {"a key of 291 bytes without terminator fails", "section T entries\n  " + k290 + " text8=\"tail\"\n",
     [](Bytes& b) {
         // The key's terminator becomes a letter, so the key runs on into the next text.
         const std::string needle = k290 + '\0' + "tail";
         // Finding the key, its terminator and tail in one run proves that the second text lies
         // directly behind the key. Byte 290 of the match is then the terminator, and overwriting
         // it gives 291 bytes of k before tail.
         auto it = std::search(b.begin(), b.end(), needle.begin(), needle.end());
         ASSERT_NE(it, b.end());
         *(it + 290) = 'k';
     },
     [](WrxFile* f) {
         char key[WRX_MAX_STRINGA + 1] = "untouched";
         EXPECT_FALSE(ReadWrxStringA(f, first_entry(f, "T").dwKey, key, sizeof key));
         EXPECT_STREQ(key, "untouched");
     }},
    {"a key is cut to a smaller destination", "section T entries\n  LongerThanEight\n", nullptr,
     [](WrxFile* f) {
         char key[10];
         std::memset(key, 0x55, sizeof key);
         // The 15-character key does have its terminator within the limit, so a small destination
         // just shortens it: 7 characters and a terminator in the 8 bytes offered. key[8] is the
         // first byte outside them.
         EXPECT_TRUE(ReadWrxStringA(f, first_entry(f, "T").dwKey, key, 8));
         EXPECT_STREQ(key, "LongerT");
         EXPECT_EQ(key[8], 0x55);
     }},
    {"a UTF-16 text at its 290-character limit never overruns its slot",
     "section T entries\n  A text=\"" + kText290 + "\"\n  B text=\"" + kText300 + "\"\n", nullptr,
     [](WrxFile* f) {
         const WrxEntry a = first_entry(f, "T");
         WrxEntry b = {};
         ASSERT_TRUE(ReadWrxEntry(f, a.dwNext, &b));
         WCHAR text[WRX_MAX_LONGSTRINGW + 2];
         // Whole in a slot of limit + 1.
         std::fill(std::begin(text), std::end(text), u'#');
         EXPECT_TRUE(ReadWrxStringW(f, a.dwTextW, text, WRX_MAX_STRINGW + 1));
         EXPECT_EQ(std::u16string(text).size(), 290u);
         EXPECT_EQ(text[WRX_MAX_STRINGW + 1], u'#');
         // A slot of 290 units takes 289 characters and the terminator.
         std::fill(std::begin(text), std::end(text), u'#');
         EXPECT_TRUE(ReadWrxStringW(f, a.dwTextW, text, WRX_MAX_STRINGW));
         EXPECT_EQ(std::u16string(text).size(), 289u);
         EXPECT_EQ(text[WRX_MAX_STRINGW], u'#');
         // A longer text is cut at the limit; the long form reads it whole.
         std::fill(std::begin(text), std::end(text), u'#');
         EXPECT_TRUE(ReadWrxStringW(f, b.dwTextW, text, WRX_MAX_STRINGW + 1));
         // A text over the limit is shortened and still succeeds, whereas a key over the limit
         // fails.
         EXPECT_EQ(std::u16string(text).size(), 290u);
         EXPECT_TRUE(ReadWrxLongStringW(f, b.dwTextW, text, WRX_MAX_LONGSTRINGW + 1));
         EXPECT_EQ(std::u16string(text).size(), 300u);
     }},
    {"a default key must be shorter than capacity - 1",
     "section S7 option default=Seven77\n  Seven77\nsection S6 option default=Six666\n  Six666\n"
     "section None option\n  Some\n", nullptr,
     [](WrxFile* f) {
         char key[8];
         std::memset(key, 0x55, sizeof key);
         // With a capacity of 8 the key must be shorter than 7. Seven77 has 7 characters and is
         // refused although it would fit with its terminator; Six666 has 6 and passes.
         EXPECT_FALSE(GetWrxDefaultKey(f, "S7", key, sizeof key));
         // Unlike the string readers, a refused default key clears the destination, here all 8
         // bytes of the pattern.
         EXPECT_EQ(std::string(key, 8), std::string(8, '\0'));
         EXPECT_TRUE(GetWrxDefaultKey(f, "S6", key, sizeof key));
         EXPECT_STREQ(key, "Six666");
         EXPECT_FALSE(GetWrxDefaultKey(f, "None", key, sizeof key));
         EXPECT_FALSE(GetWrxDefaultKey(f, "Missing", key, sizeof key));
     }},
    {"a range is read maximum first", "section R range min=-5 max=9999 default=1\n", nullptr,
     [](WrxFile* f) {
         LONG r[3] = {7, 7, 7};
         EXPECT_TRUE(ReadWrxRange(f, FindWrxSection(f, "R") + 64, r));
         EXPECT_EQ(r[0], 9999);
         EXPECT_EQ(r[1], -5);
         EXPECT_EQ(r[2], 1);
     }},
    {"a range cut by the end of the file is not read", "section R range min=1 max=2 default=3\n",
     [](Bytes& b) { b.resize(b.size() - 6); },
     [](WrxFile* f) {
         LONG r[3] = {7, 7, 7};
         EXPECT_FALSE(ReadWrxRange(f, FindWrxSection(f, "R") + 64, r));
         EXPECT_EQ(r[0], 7);
         EXPECT_EQ(r[1], 7);
         EXPECT_EQ(r[2], 7);
     }},
    {"reads stop at the end of the file", "section R range min=1 max=2 default=3\n", nullptr,
     [](WrxFile* f) {
         // Header 8, section record 52, list header 12 and range 48 make 120 bytes. A 16-byte read
         // at 116 therefore returns 4.
         const DWORD size = 8 + 52 + 12 + 48;
         BYTE buf[16];
         EXPECT_EQ(ReadWrxFile(f, buf, sizeof buf, size - 4), 4u);
         EXPECT_EQ(ReadWrxFile(f, buf, sizeof buf, size), 0u);
         // 0xFFFFFFF0 plus 16 wraps to 0 in 32 bits, so a bounds check that added offset and
         // length would let this read through.
         EXPECT_EQ(ReadWrxFile(f, buf, sizeof buf, 0xFFFFFFF0u), 0u);
         DWORD dw = 0x12345678;
         // The dword and block reads report success even when nothing lies at the offset, and the
         // dword keeps its old value. Callers have to preset it to notice.
         EXPECT_TRUE(ReadWrxDword(f, size, &dw));
         EXPECT_EQ(dw, 0x12345678u);
         EXPECT_TRUE(ReadWrxBlock(f, size + 100, sizeof buf, buf));
         WrxEntry e = {};
         EXPECT_FALSE(ReadWrxEntry(f, size, &e));
         WrxOptionRecord o = {};
         EXPECT_TRUE(ReadWrxOptionRecord(f, size - 1, &o));   // one byte is enough
         WrxList l = {};
         EXPECT_FALSE(ReadWrxListHeader(f, size, &l));
         char key[8] = "keep";
         EXPECT_TRUE(ReadWrxStringA(f, size, key, sizeof key));   // past the end reads as an empty key
         EXPECT_STREQ(key, "");
     }},
    {"typed records read their fields",
     "section InTray intray\n  InTray1 name=\"Tray 1\" value=257 flag=1 extra=\"TRAY1\"\n"
     "section OutPaperSize outpaper\n  A4 name=\"A4\" value=9 width=2100 length=2970 name2=\"A4 paper\" extra=1,2,3\n"
     "section Resolution resolution\n  R600 name=\"600\" xres=600 yres=601 reso=602 bpp=24\n"
     "section Staple option\n  StapleOn name=\"On\" value=5 extra=\"LEFT\"\n", nullptr,
     [](WrxFile* f) {
         // Follows the path to a section's first record: the list header lies 52 bytes behind the
         // section's start, its dwTable points at a table of offsets, and the first dword there is
         // the offset of the record.
         auto record = [&](const char* section) {
             WrxList l = {};
             DWORD at = 0;
             EXPECT_TRUE(ReadWrxListHeader(f, FindWrxSection(f, section) + 52, &l));
             EXPECT_TRUE(ReadWrxDword(f, l.dwTable, &at));
             return at;
         };
         WrxInTrayRecord t = {};
         ASSERT_TRUE(ReadWrxInTrayRecord(f, record("InTray"), &t));
         EXPECT_EQ(t.lValue, 257);
         EXPECT_EQ(t.lFlag, 1);
         EXPECT_STREQ(t.szExtra, "TRAY1");
         WCHAR name[WRX_MAX_STRINGW + 1] = {};
         EXPECT_TRUE(ReadWrxStringW(f, t.dwName, name, WRX_MAX_STRINGW + 1));
         EXPECT_EQ(std::u16string(name), u"Tray 1");
         WrxOutPaperRecord p = {};
         ASSERT_TRUE(ReadWrxOutPaperRecord(f, record("OutPaperSize"), &p));
         EXPECT_EQ(p.lValue, 9);
         EXPECT_EQ(p.lWidth, 2100);
         EXPECT_EQ(p.lLength, 2970);
         EXPECT_EQ(p.alExtra[2], 3);
         EXPECT_TRUE(ReadWrxStringW(f, p.dwName2, name, WRX_MAX_STRINGW + 1));
         EXPECT_EQ(std::u16string(name), u"A4 paper");
         WrxResolutionRecord r = {};
         ASSERT_TRUE(ReadWrxResolutionRecord(f, record("Resolution"), &r));
         EXPECT_EQ(r.lResoH, 600);
         EXPECT_EQ(r.lResoV, 601);
         EXPECT_EQ(r.lResoHV, 602);
         EXPECT_EQ(r.lBitsPerPixel, 24);
         WrxOptionRecord o = {};
         ASSERT_TRUE(ReadWrxOptionRecord(f, record("Staple"), &o));
         EXPECT_EQ(o.lValue, 5);
         EXPECT_STREQ(o.szExtra, "LEFT");
     }},
};

TEST(WrxReader, EdgeCasesInMemoryAndFromTheFile)
{
    for (const EdgeCase& c : kEdgeCases) {
        Bytes bytes = compile(c.source, c.allowDuplicates);
        if (c.damage)
            c.damage(bytes);
        const TempFile file(bytes);
        for (const bool fileMode : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fileMode ? " (file mode)" : " (image)"));
            // Opened anew for each mode, because to_file_mode frees the image for good.
            WrxPtr f = open(file.path());
            ASSERT_TRUE(f);
            if (fileMode)
                to_file_mode(f.get());
            else
                ASSERT_TRUE(f->pbImage);
            c.check(f.get());
        }
    }
}

TEST(WrxReader, MissingFileIsNull)
{
    EXPECT_EQ(OpenWrxFile(u"/nonexistent/VARNEL_D.WRX"), nullptr);
    EXPECT_EQ(OpenWrxFile(nullptr), nullptr);
    EXPECT_EQ(OpenWrxFileA("/nonexistent/VARNEL_D.WRX"), nullptr);
    EXPECT_EQ(OpenWrxFileA(nullptr), nullptr);
    CloseWrxFile(nullptr);
}

// The 8-bit-path form reads the same file whole, as the wide form does.
TEST(WrxReader, EightBitPathOpensTheSameFile)
{
    const Bytes image = compile("section FeatureSetting pairs\n  Any = Thing\n");
    TempFile file(image);
    WrxPtr wide = open(file.path());
    WrxPtr narrow(OpenWrxFileA(file.path().c_str()));
    ASSERT_TRUE(wide && narrow);
    // Must stop the test on a mismatch, because the comparison below reads image.size() bytes from
    // the opened image.
    ASSERT_EQ(narrow->cbImage, image.size());
    EXPECT_EQ(std::memcmp(narrow->pbImage, image.data(), image.size()), 0);
    EXPECT_EQ(std::u16string(narrow->szPath), std::u16string(wide->szPath));
    EXPECT_EQ(FindWrxSection(narrow.get(), "featuresetting"), FindWrxSection(wide.get(), "FeatureSetting"));
}

TEST(WrxReader, ParseDecimal)
{
    // Leading spaces are skipped but a tab is not, one sign is accepted, and reading stops at the
    // first character that is not a digit. No digits give 0, and values out of range are held at
    // the limits: 99999999999 becomes 2147483647. The lowest value is written as a subtraction
    // because 2147483648 does not fit a 32-bit int.
    const struct { const char* text; LONG value; } cases[] = {
        {"  -42x", -42}, {"+7", 7}, {"abc", 0}, {"", 0}, {"12 3", 12}, {"--1", 0}, {"\t5", 0},
        {"2147483647", 2147483647}, {"-2147483648", LONG(-2147483647 - 1)},
        {"99999999999", 2147483647}, {"-99999999999", LONG(-2147483647 - 1)}, {"4\xB2", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimalA(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseDecimalA(nullptr), 0);
}

// An opened file answers look-ups from the index it made of its sections; a context its caller built
// around the same bytes walks the chain. Both must answer alike, damage included.
void expect_index_answers_as_the_walk(WrxFile* opened, Bytes& bytes)
{
    ASSERT_TRUE(opened->pSections);
    // The context borrows the caller's bytes and has no section index, which makes the lookup walk
    // the chain. It must not go to CloseWrxFile, as it does not own the image.
    WrxFile walked = {};
    walked.pbImage = bytes.data();
    walked.cbImage = DWORD(bytes.size());
    for (const char* name : {"A", "b", "C", "Missing", "", "AB"})
        EXPECT_EQ(FindWrxSection(opened, name), FindWrxSection(&walked, name)) << name;
}

// Files whose chain or counts cannot be trusted: every lookup ends and reports the section missing.
TEST(WrxReader, DamagedChainsEndTheWalk)
{
    const std::string source = "section A range min=1 max=2\nsection B range min=1 max=2\nsection C range min=1 max=2\n";
    // Each section takes 52 + 12 + 48 = 112 bytes, which puts them at 8, 120 and 232. The next
    // offset is the dword at +48 of a section, and the dword at 4 of the file is the chain limit.
    const DWORD a = 8, b = a + 112, c = b + 112;
    // Several rows raise the limit to 0xFFFFFFFF so that the limit does not end the walk before
    // the damaged offset is used. For the wrapping one, 0xFFFFFFF0 plus a 52-byte record gives 36
    // in 32 bits, which would look like a place inside the file.
    const struct { const char* what; std::function<void(Bytes&)> damage; } cases[] = {
        {"a section points back to the first", [&](Bytes& f) { put32(f, c + 48, a); }},
        {"a section points at itself", [&](Bytes& f) { put32(f, b + 48, b); }},
        {"a next offset past the file below a huge limit",
         [&](Bytes& f) { put32(f, 4, 0xFFFFFFFFu); put32(f, c + 48, 0x7FFFFFF0u); }},
        {"a section record cut in half", [&](Bytes& f) { put32(f, 4, 0xFFFFFFFFu); f.resize(c + 26); }},
        {"a next offset that wraps", [&](Bytes& f) { put32(f, 4, 0xFFFFFFFFu); put32(f, c + 48, 0xFFFFFFF0u); }},
        {"a chain limit of 0", [&](Bytes& f) { put32(f, 4, 0); }},
        {"a header cut short", [&](Bytes& f) { f.resize(5); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Bytes bytes = compile(source);
        ASSERT_EQ(u32(bytes, b + 48), c);   // the layout the damage is aimed at
        k.damage(bytes);
        const TempFile file(bytes);
        WrxPtr f = open(file.path());
        ASSERT_TRUE(f);
        EXPECT_EQ(FindWrxSection(f.get(), "Missing"), 0u);
        char key[32];
        EXPECT_FALSE(GetWrxDefaultKey(f.get(), "Missing", key, sizeof key));
        expect_index_answers_as_the_walk(f.get(), bytes);
    }
}

// A section found past the chain limit does not count.
TEST(WrxReader, SectionAtOrPastTheChainLimitIsMissing)
{
    Bytes bytes = compile("section A range min=1 max=2\nsection B range min=1 max=2\n");
    put32(bytes, 4, 8 + 112);   // the limit sits at B
    const TempFile file(bytes);
    WrxPtr f = open(file.path());
    EXPECT_EQ(FindWrxSection(f.get(), "A"), 8u);
    // B starts at 120, exactly the limit, so the limit itself is already outside; A at 8 is below
    // it.
    EXPECT_EQ(FindWrxSection(f.get(), "B"), 0u);
    expect_index_answers_as_the_walk(f.get(), bytes);
}

}  // namespace
