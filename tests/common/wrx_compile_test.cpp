// The WRX compiler: the layouts it writes, checked byte by byte, and the sources it refuses.
#include <cstring>

#include "wrx_files.h"

using namespace wrxtest;

namespace {

// Compiles short WRX sources in memory and checks either the bytes written or the reason for
// refusing them. The layout tests work out offsets from the record sizes, then follow the offsets
// stored in the image with u32 and text_at, which reads up to the first zero byte. The refusal
// tests compare the start of the message, and several also check that no image is left. The
// override tests compile a model together with a variant, and two of them compare the result with
// a plain model written out in full.
std::string text_at(const Bytes& b, size_t at) { return std::string(reinterpret_cast<const char*>(&b[at])); }

// Offsets below are counted by hand from the record sizes, not taken from the compiler.
TEST(WrxCompile, OptionSectionLayout)
{
    const Bytes b = compile("section Staple option flags=0x100 default=On\n"
                            "  Off name=\"Off\" value=0\n"
                            "  On  name=\"On\" value=010 extra=\"LEFT\"\n");
    // An 8-byte file header, a 52-byte section record, a 12-byte list header, 4 bytes per table
    // slot and 148 bytes per option record put the list at 60, the table at 72 and the records at
    // 80 and 228.
    const size_t sec = 8, list = sec + 52, table = list + 12, rec0 = table + 2 * 4, rec1 = rec0 + 148;
    EXPECT_EQ(u32(b, 4), b.size());                     // chain limit: end of the file
    EXPECT_EQ(text_at(b, sec), "Staple");
    EXPECT_EQ(u32(b, sec + 32), 0u);                    // no entry chain in an option list
    EXPECT_EQ(u32(b, sec + 44), 0x100u);
    EXPECT_EQ(u32(b, sec + 48), b.size());              // the last section ends the walk
    EXPECT_EQ(u32(b, list), 2u);
    // The default is stored as the file offset of its record, not as an index, so "On" gives 228
    // and not 1.
    EXPECT_EQ(u32(b, list + 4), rec1);                  // default record
    EXPECT_EQ(u32(b, list + 8), table);
    EXPECT_EQ(u32(b, table), rec0);
    EXPECT_EQ(u32(b, table + 4), rec1);
    EXPECT_EQ(text_at(b, u32(b, rec0)), "Off");
    EXPECT_EQ(u32(b, rec1 + 12), 10u);                  // decimal, not octal
    EXPECT_EQ(text_at(b, rec1 + 16), "LEFT");
    // The name lies outside the record, which holds only its offset at +8, while the extra text
    // sits inside the record from +16.
    const size_t name = u32(b, rec1 + 8);
    EXPECT_EQ(std::memcmp(&b[name], "O\0n\0\0\0", 6), 0);   // UTF-16LE with its terminator
}

TEST(WrxCompile, PairAndEntryLayouts)
{
    const Bytes b = compile("section FeatureSetting pairs\n  Staple = Enable\n  Punch = Disable\n"
                            "section Version entries\n  Ver_Basic text=\"1\"\n  Ver_UISetup text=\"2\"\n");
    // A pairs section puts one more level between table and data: the list counts a single block,
    // and the block's own 12-byte header counts the pairs. Here the block starts at 76 and the
    // pairs at 88, each pair being a 32-byte key followed by a 32-byte value.
    const size_t sec = 8, list = sec + 52, table = list + 12, block = table + 4, pairs = block + 12;
    EXPECT_EQ(u32(b, list), 1u);
    EXPECT_EQ(u32(b, table), block);
    EXPECT_EQ(u32(b, block), 2u);
    EXPECT_EQ(u32(b, block + 8), pairs);
    EXPECT_EQ(text_at(b, pairs), "Staple");
    EXPECT_EQ(text_at(b, pairs + 32), "Enable");
    EXPECT_EQ(text_at(b, pairs + 64 + 32), "Disable");
    // The word at +48 of a section record links to the next section, which starts right after the
    // two pairs, at 88 + 128 = 216.
    const size_t sec2 = u32(b, sec + 48);
    EXPECT_EQ(sec2, pairs + 2 * 64);
    EXPECT_EQ(text_at(b, sec2), "Version");
    // Entries can be reached in two ways, through the offset table and through a chain whose head
    // is at +32 of the section record. Both must agree on where the first entry lies.
    const size_t first = u32(b, sec2 + 32);
    EXPECT_EQ(u32(b, sec2 + 52), 2u);
    EXPECT_EQ(u32(b, sec2 + 52 + 8), sec2 + 64);        // table right after the list header
    // The section record and list header take 64 bytes and the two table slots 8, so the first
    // entry is at 216 + 72 = 288. Entries are 16 bytes each, with the link to the next at +12 and
    // zero in the last one.
    EXPECT_EQ(first, sec2 + 64 + 8);
    EXPECT_EQ(u32(b, first + 12), first + 16);          // entry chain
    EXPECT_EQ(u32(b, first + 16 + 12), 0u);
    EXPECT_EQ(text_at(b, u32(b, first + 16)), "Ver_UISetup");
}

TEST(WrxCompile, CommandFileLayout)
{
    const Bytes b = compile("format command\nsection Version entries\n  Ver_Command text=\"3\"\n"
                            "section PJL_EndCommand commands\n  command Trailer\n    EndJob = \"@PJL EOJ\"\n");
    // Command files use smaller records: 40 bytes for a section, with its link at +36 instead of
    // +48, and 8 bytes for a list header, which has no default field. The list is therefore at 48,
    // the table at 56 and the entry at 60.
    const size_t sec = 8, list = sec + 40, table = list + 8, entry = table + 4;
    EXPECT_EQ(text_at(b, sec), "Version");
    EXPECT_EQ(u32(b, list), 1u);
    EXPECT_EQ(u32(b, list + 4), table);
    EXPECT_EQ(u32(b, sec + 32), entry);
    const size_t sec2 = u32(b, sec + 36);
    EXPECT_EQ(text_at(b, sec2), "PJL_EndCommand");
    EXPECT_EQ(u32(b, sec2 + 36), b.size());
    // Two steps lead to the command: the list header gives the table's offset, and the table's
    // first slot gives the command record.
    const size_t cmd = u32(b, u32(b, sec2 + 40 + 4));
    EXPECT_EQ(text_at(b, cmd), "Trailer");
    EXPECT_EQ(u32(b, cmd + 32), 1u);
    const size_t option = u32(b, cmd + 36);
    EXPECT_EQ(text_at(b, option), "EndJob");
    // "@PJL EOJ" has 8 characters, and the stored length counts the terminating zero as well.
    EXPECT_EQ(u32(b, option + 32), 9u);                 // length with the terminator
    EXPECT_EQ(text_at(b, u32(b, option + 36)), "@PJL EOJ");
    EXPECT_EQ(u32(b, option + 40), 0u);
}

TEST(WrxCompile, ConstraintHeader)
{
    const Bytes b = compile("format constraint\nversion 1.2\n");
    // With no rules in the source the file is the bare 240-byte header. The size is asserted first
    // because the reads below go as far as offset 112 and would run outside a shorter image.
    ASSERT_EQ(b.size(), 240u);
    for (size_t count : {0u, 12u, 24u, 36u})
        EXPECT_EQ(u32(b, count), 0u);
    EXPECT_EQ(text_at(b, 48), "Ver_Cst");
    EXPECT_EQ(text_at(b, 112), "1.2");
}

TEST(WrxCompile, RefusesBadSourcesWithFileLineAndReason)
{
    // Each message opens with the file and line the compiler blames. Names and keys collide
    // regardless of letter case, as "A" with "a" and "K" with "k" show. Several cases sit just
    // past a limit: 4294967296 is one more than 32 bits hold, and the long extra text has 128
    // characters against 127. The last case is measured in code page 932 bytes, not UTF-8: 16
    // characters of 2 bytes make 32, one over the 31 allowed.
    const struct { const char* source; const char* message; } cases[] = {
        {"section A\n", "test.wrxs:1: expected: section NAME KIND"},
        {"section A widget\n", "test.wrxs:1: unknown section kind 'widget'"},
        {"section ThisSectionNameIsFarTooLongToStore option\n", "test.wrxs:1: section name must have 1 to 31"},
        {"section A option\nsection a option\n", "test.wrxs:2: section 'a' already defined at line 1"},
        {"  Key name=\"x\"\n", "test.wrxs:1: a record outside any section"},
        {"section A option\n  K name=\"x\n", "test.wrxs:2: unterminated quoted text"},
        {"section A option\n  K colour=1\n", "test.wrxs:2: a option record has no field 'colour'"},
        {"section A option\n  K value=1 value=2\n", "test.wrxs:2: attribute 'value' given twice"},
        {"section A option\n  K value=seven\n", "test.wrxs:2: 'seven' is not a number"},
        {"section A option\n  K value=4294967296\n", "test.wrxs:2: number 4294967296 is out of range"},
        {"section A option\n  K\n  k\n", "test.wrxs:3: key 'k' already given at line 2"},
        {"section A option default=Z\n  K\n", "test.wrxs:1: default 'Z' names no record of section A"},
        {"section A option\n  K extra=\"" "0123456789012345678901234567890123456789012345678901234567890123"
         "0123456789012345678901234567890123456789012345678901234567890123" "\"\n",
         "test.wrxs:2: field 'extra' holds at most 127 characters"},
        {"section A option\n  K name=\"\xC3\"\n", "test.wrxs:2: text is not valid UTF-8"},
        {"section A option\n  K\xC3\xA9\n", "test.wrxs:2: key holds a non-ASCII character"},
        {"section A range min=1\n", "test.wrxs:1: a range section needs min= and max="},
        {"section A range min=1 max=2\n  K\n", "test.wrxs:2: a range section takes its values on the section line"},
        {"section A pairs\n  K Enable\n", "test.wrxs:2: expected: KEY = VALUE"},
        {"section A pairs\n  K = 0123456789012345678901234567890123\n", "test.wrxs:2: pair value longer than 31"},
        {"section A pairs\n  K = 1\n  k = 2\n", "test.wrxs:3: pair key 'k' already given at line 2"},
        {"section A number\n  K value=1\n", "test.wrxs:2: records of a number section have no key"},
        {"section A outpaper\n  K extra=1,2,3,4\n", "test.wrxs:2: field 'extra' holds at most 3 numbers"},
        {"section A commands\n", "test.wrxs:1: commands sections belong in a command file"},
        {"format command\nsection A option\n", "test.wrxs:2: a command file holds entries, pairs and commands"},
        {"format command\nsection A commands\n  X = \"y\"\n", "test.wrxs:3: an item before the first 'command' line"},
        {"section A option\nformat command\n", "test.wrxs:2: format must come before everything else"},
        {"format constraint\nsection A option\n", "test.wrxs:2: a constraint file has no sections"},
        {"section A option flags\n", "test.wrxs:1: expected name=value, found 'flags'"},
        {"section A option\n  K name2=\"y\"\n", "test.wrxs:2: a option record has no field 'name2'"},
        {"section A fontsub\n  face=\"\xF0\x9F\x98\x80\" device=\"X\"\n",
         "test.wrxs:2: field 'face' has a character code page 932 lacks"},
        {"section A fontsub\n  face=\"\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E"
         "\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E\xE6\x98\x8E"
         "\xE6\x98\x8E\xE6\x98\x8E\" device=\"X\"\n",
         "test.wrxs:2: field 'face' holds at most 31 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // The image starts with bytes in it so that the emptiness check below proves a refusal
        // clears the caller's buffer, not merely that nothing was added.
        Bytes image = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(wrxc::Compile({{"test.wrxs", c.source}}, wrxc::Options{}, &image, &error));
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // compiler may add more detail after the expected words.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_TRUE(image.empty());
    }
}

TEST(WrxCompile, TextsAtTheirLimits)
{
    // An ASCII letter is one UTF-16 unit, so the string's length equals the measured length: 450
    // units are accepted, and the added "x" makes 451, which is refused.
    const std::string longText(450, 'x');
    std::string error;
    Bytes image;
    EXPECT_TRUE(wrxc::Compile({{"a.wrxs", "section A entries\n  K text=\"" + longText + "\"\n"}}, {}, &image, &error));
    EXPECT_FALSE(wrxc::Compile({{"a.wrxs", "section A entries\n  K text=\"" + longText + "x\"\n"}}, {}, &image, &error));
    EXPECT_EQ(error, "a.wrxs:2: field 'text' longer than 450 UTF-16 units");
    EXPECT_FALSE(wrxc::Compile({{"a.wrxs", "section A option\n  K name=\"" + std::string(291, 'n') + "\"\n"}}, {}, &image,
                               &error));
    EXPECT_EQ(error, "a.wrxs:2: field 'name' longer than 290 UTF-16 units");
}

TEST(WrxCompile, SecondFileReportsItsOwnName)
{
    std::string error;
    Bytes image;
    EXPECT_FALSE(wrxc::Compile({{"a.wrxs", "section A option\n  K\n"}, {"b.wrxs", "# comment\n  L\n"}}, {}, &image,
                               &error));
    EXPECT_EQ(error, "b.wrxs:2: a record outside any section");
    // Section names, unlike the open section, are shared by all the sources of one compile, so the
    // message has to name the file of the first definition too.
    EXPECT_FALSE(wrxc::Compile({{"a.wrxs", "section A option\n"}, {"b.wrxs", "section A range min=1 max=1\n"}}, {},
                               &image, &error));
    EXPECT_EQ(error, "b.wrxs:1: section 'A' already defined at line 1 of a.wrxs");
}

}  // namespace

// A variant changes the values of keys the model has and adds the keys it lacks; it may not invent
// sections or carry other kinds.
TEST(WrxCompile, OverridesReplaceAndAddPairs)
{
    const std::string model = "section FeatureSetting pairs\n  Dlg_ColorAdjust = Enable\n  Thinning = Enable\n";
    wrxc::Options options;
    // The variant spells the section and the first key in lower case to show that both are matched
    // without regard to case.
    options.overrides = {{"v.wrxs", "section featuresetting pairs\n  dlg_coloradjust = TYPE2\n  EdgeType = Enable\n"}};
    Bytes b;
    std::string error;
    ASSERT_TRUE(wrxc::Compile({{"m.wrxs", model}}, options, &b, &error)) << error;
    // The same layout as in PairAndEntryLayouts, with the pairs at 88; the block's count is 12
    // bytes before them. Two model pairs and one new key make 3, and the new one goes last, at
    // +128.
    const size_t pairs = 8 + 52 + 12 + 4 + 12;
    EXPECT_EQ(u32(b, pairs - 12), 3u);
    EXPECT_EQ(text_at(b, pairs), "Dlg_ColorAdjust");         // the model's spelling of the key stays
    EXPECT_EQ(text_at(b, pairs + 32), "TYPE2");
    EXPECT_EQ(text_at(b, pairs + 64 + 32), "Enable");
    EXPECT_EQ(text_at(b, pairs + 128), "EdgeType");

    // A section is looked up by name and kind together, so asking for FeatureSetting as entries is
    // answered as if it did not exist. An option section without the whole mark is refused for its
    // kind, and a value of 32 characters is one over the limit.
    const struct {
        std::string variant;
        const char* reason;
    } bad[] = {
        {"section Other pairs\n  A = B\n", "v.wrxs:1: the model has no pairs section 'Other'"},
        {"section FeatureSetting option\n  A name=\"a\"\n", "v.wrxs:1: an override holds pairs and entries sections only, or sections marked whole=yes"},
        {"section FeatureSetting entries\n  A text=\"a\"\n", "v.wrxs:1: the model has no entries section 'FeatureSetting'"},
        {"section FeatureSetting pairs\n  A = " + std::string(32, 'x') + "\n", "v.wrxs:2: pair value longer"},
    };
    for (const auto& c : bad) {
        options.overrides = {{"v.wrxs", c.variant}};
        EXPECT_FALSE(wrxc::Compile({{"m.wrxs", model}}, options, &b, &error)) << c.variant;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
        // On the first pass b still holds the image of the successful compile above, so this also
        // shows that a refused override leaves no stale image behind.
        EXPECT_TRUE(b.empty());
    }
}

// A variant's entries replace the texts of the model's entries of their keys, an empty text standing for a text
// the model lacks: the file is the one the model would make with those texts. Keys and defaults stay the model's.
TEST(WrxCompile, OverridesReplaceEntryTexts)
{
    // Only the text of Msg248 varies, which lets the same model be compiled once with an override
    // and once with the wanted text already in place.
    const auto model = [](const std::string& second) {
        return "section FeatureSetting pairs\n  A = B\nsection MessageStr entries\n  Msg007 text=\"Warning\"\n"
               "  Msg248 text=\"" + second + "\"\n  Msg478 text=\"Form\"\n";
    };
    wrxc::Options options;
    options.overrides = {{"v.wrxs", "section MessageStr entries\n  Msg248 text=\"\"\n"}};
    Bytes overridden, plain;
    std::string error;
    ASSERT_TRUE(wrxc::Compile({{"m.wrxs", model("Watermarks")}}, options, &overridden, &error)) << error;
    ASSERT_TRUE(wrxc::Compile({{"m.wrxs", model("")}}, {}, &plain, &error)) << error;
    // Comparing the whole images also covers what the variant does not mention, such as the pairs
    // section, the other messages and the offsets between them.
    EXPECT_EQ(overridden, plain);

    // Entries are stricter than pairs here: an unknown key is refused instead of added. A default
    // is refused too, even when it names an entry the model has.
    const struct {
        std::string variant;
        const char* reason;
    } bad[] = {
        {"section MessageStr entries\n  Msg999 text=\"\"\n", "v.wrxs:2: the model has no entry 'Msg999' in section"},
        {"section MessageStr entries default=Msg007\n  Msg007 text=\"\"\n", "v.wrxs:1: an override changes texts"},
    };
    for (const auto& c : bad) {
        options.overrides = {{"v.wrxs", c.variant}};
        EXPECT_FALSE(wrxc::Compile({{"m.wrxs", model("W")}}, options, &overridden, &error)) << c.variant;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

// A variant's section marked whole=yes takes the place of the model's section of its name, rows, flags and
// default, or is added after the model's sections: the file is the one a model written so would make. The
// mark belongs to variants only, and a whole section may not change a section's kind.
TEST(WrxCompile, OverridesWithWholeSections)
{
    const std::string pairs = "section FeatureSetting pairs\n  A = B\n";
    const std::string staple = "section Staple option flags=0x100 default=Off\n  Off name=\"Off\" value=0\n";
    wrxc::Options options;
    // The replacement Staple gives no flags, so the model's 0x100 must disappear with the old rows
    // and not be merged in. OpUnit has no counterpart in the model and is therefore appended.
    options.overrides = {{"v.wrxs", "section Staple option default=Two whole=yes\n  One name=\"1\" value=1\n"
                                    "  Two name=\"2\" value=2\nsection OpUnit entries whole=yes\n  On text=\"On\"\n"}};
    Bytes overridden, plain;
    std::string error;
    ASSERT_TRUE(wrxc::Compile({{"m.wrxs", pairs + staple}}, options, &overridden, &error)) << error;
    // The expected model keeps Staple after FeatureSetting, in the place of the section it
    // replaces, and has OpUnit at the end; a different order would change the offsets and fail the
    // comparison.
    ASSERT_TRUE(wrxc::Compile({{"m.wrxs", pairs + "section Staple option default=Two\n  One name=\"1\" value=1\n"
                                          "  Two name=\"2\" value=2\nsection OpUnit entries\n  On text=\"On\"\n"}},
                              {}, &plain, &error)) << error;
    EXPECT_EQ(overridden, plain);

    // The mark does not lift the ordinary rules: the kind must match the model's, "yes" is the
    // only value shown to work, and a repeated key within the section is still an error at its own
    // line.
    const struct {
        std::string variant;
        const char* reason;
    } bad[] = {
        {"section Staple entries whole=yes\n  Off text=\"Off\"\n", "v.wrxs:1: the model's section 'Staple' is of kind option"},
        {"section Staple option whole=no\n  Off name=\"Off\" value=0\n", "v.wrxs:1: whole= takes yes"},
        {"section Staple option whole=yes\n  Off name=\"Off\" value=0\n  Off name=\"Off\" value=1\n",
         "v.wrxs:3: key 'Off' already given"},
    };
    for (const auto& c : bad) {
        options.overrides = {{"v.wrxs", c.variant}};
        EXPECT_FALSE(wrxc::Compile({{"m.wrxs", pairs + staple}}, options, &overridden, &error)) << c.variant;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    EXPECT_FALSE(wrxc::Compile({{"m.wrxs", pairs + "section OpUnit entries whole=yes\n  On text=\"On\"\n"}}, {}, &plain,
                               &error));
    EXPECT_EQ(error, "m.wrxs:3: attribute 'whole' does not apply to a entries section");
}

// The driver reads at most 20 factory watermarks, the no-watermark entry taking no row: the compiler
// names each entry past them, and a model within the cap compiles without a word.
TEST(WrxCompile, WatermarksPastTheTwentyRowsAreNamed)
{
    const auto model = [](int rows) {
        std::string s = "section Watermark watermark\n  WM_None title=\"(none)\"\n";
        for (int i = 1; i <= rows; ++i)
            s += "  W" + std::to_string(i) + " title=\"T\" text=\"S\" font=\"F\" style=1 size=10 angle=0 pos=0,0 frame=1\n";
        return s;
    };
    // 20 rows fill the cap exactly, with WM_None not counted, and 22 go two past it, which shows
    // that there is one warning per surplus entry and not one for the whole section.
    for (int rows : {20, 22}) {
        std::vector<std::string> warnings;
        wrxc::Options options;
        // Warnings go to the caller's list and do not fail the compile, which is why success is
        // asserted for both row counts.
        options.warnings = &warnings;
        Bytes image;
        std::string error;
        ASSERT_TRUE(wrxc::Compile({{"m.wrxs", model(rows)}}, options, &image, &error)) << error;
        if (rows == 20) {
            // The streamed message is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            continue;
        }
        // This has to be an ASSERT: it leaves the test on a wrong count, before the two lines
        // below index into the list.
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_EQ(warnings[0].rfind("m.wrxs:23: watermark 'W21' is past the 20 rows", 0), 0u) << warnings[0];
        EXPECT_EQ(warnings[1].rfind("m.wrxs:24: watermark 'W22'", 0), 0u) << warnings[1];
    }
}
