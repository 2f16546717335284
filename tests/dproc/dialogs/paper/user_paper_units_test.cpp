// Sizes a user types for a paper of their own: the conversions checked against Python's exact
// fractions for every 0.1-mm value on both inch units, the whole-millimetre snapping at the bounds,
// the range and warning texts, typed texts too long for any field, and the two size checks.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dproc/model/texts/msg_tables.h"
#include "dproc/dialogs/paper/user_paper_units.h"
#include "plat/uiscript.h"
#include "common/wrx_files.h"

namespace {

using namespace userpaper;

// Keeps the low byte of each character, which is enough because the texts compared here are plain
// ASCII. A null pointer gives an empty string.
std::string narrow(const WCHAR* s)
{
    std::string r;
    for (; s && *s; ++s) r += char(*s);
    return r;
}
// Widens byte by byte, so it suits ASCII text alone; narrow turns such text back unchanged.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Runs the program from a temporary file under python3 and returns what it printed. No temporary
// file, no pipe or no interpreter leads to an empty string, since stderr is discarded, and the
// caller must check for that.
std::string run_python(const std::string& program)
{
    char path[] = "/tmp/user_paper_oracle_XXXXXX";
    // mkstemp writes the chosen name over the X characters, which is why path is a writable array.
    // It also creates the file, so the descriptor can be closed and the file opened again by name.
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before python3 reads it.
    std::ofstream(path) << program;
    std::string out;
    if (FILE* p = popen((std::string("python3 ") + path + " 2>/dev/null").c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    // Removed after pclose has waited for the interpreter, so the script is not deleted while it
    // is still to be read.
    std::remove(path);
    return out;
}

// With k units to the inch, v tenths of a millimetre are v * k / 254 units. For v = 2100 and k =
// 1000 that is 8267.7, so nearest and up give 8268 and down gives 8267; 8268 * 254 / 1000 is
// 2100.07, which rounds back to 2100. The oracle rounds halves upward.
TEST(UserPaperUnits, ConversionsAgreeWithExactFractionsForEveryTenthOfAMillimetre)
{
    // For v from 1 to 20,000 tenths, on both inch units: nearest, up, down, back from the nearest,
    // whole mm, and the snapping of the rounded value with v as the minimum and as the maximum.
    const std::string out = run_python(
        "from fractions import Fraction as F\nimport math\n"
        "def near(x):\n  return math.floor(x + F(1, 2))\n"
        "def snap(m, lo, hi):\n"
        "  if m == near(F(lo, 10)) and m * 10 < lo: return lo\n"
        "  if m == near(F(hi, 10)) and m * 10 > hi: return hi\n"
        "  return m * 10\n"
        "for k in (100, 1000):\n"
        "  for v in range(1, 20001):\n"
        "    x = F(v * k, 254)\n"
        "    u = near(x)\n"
        "    m = near(F(v, 10))\n"
        "    print(u, math.ceil(x), math.floor(x), near(F(u * 254, k)), m, snap(m, v, 30000), snap(m, 1, v))\n");
    ASSERT_FALSE(out.empty()) << "python3 is needed as the oracle (Debian package python3)";
    std::istringstream in(out);
    // The order false, true must match k = 100, 1000 in the script, and the seven reads below must
    // match its print, or the stream and the loop fall out of step.
    for (bool fine : {false, true}) {
        for (LONGLONG v = 1; v <= 20000; ++v) {
            long long u, up, down, back, mm, snapLo, snapHi;
            ASSERT_TRUE(in >> u >> up >> down >> back >> mm >> snapLo >> snapHi) << "oracle ended at " << v;
            ASSERT_EQ(InchNearest(v, fine), u) << v << " fine " << fine;
            ASSERT_EQ(InchUp(v, fine), up) << v;
            ASSERT_EQ(InchDown(v, fine), down) << v;
            ASSERT_EQ(TenthsFromInch(u, fine), back) << v;
            ASSERT_EQ(WholeMmFromTenths(v), mm) << v;
            // With v = 1004 as the minimum, 100 mm would be 1000 and below it, so 1004 is wanted.
            // With v = 1006 the rounded 101 mm is 1010, already inside, and stays 1010.
            ASSERT_EQ(SnapWholeMm(mm, LONG(v), 30000), snapLo) << v;
            // With v = 1006 as the maximum, 101 mm would be 1010 and above it, so 1006 is wanted.
            // For a maximum of 1 to 4 the rounded value is 0, the minimum's test comes first and
            // the result is 1.
            ASSERT_EQ(SnapWholeMm(mm, 1, LONG(v)), snapHi) << v;
        }
    }
}

// Limits are the minimum width and length followed by the maximum width and length, in tenths of a
// millimetre; the index 0 picks the width and 1 the length.
TEST(UserPaperUnits, WorkedSizesOfTheRangesAndTheirTexts)
{
    // Not a fine-unit model: minimum width 100.4 mm, maximum 432.5 mm.
    const UserPaperLimits lim{{1004, 1480}, {4325, 4570}};
    WCHAR label[120], lo[64], hi[64];
    FormatRangeLabel(lim, 0, UPD_MM, label, 120);
    EXPECT_EQ(narrow(label), "mm [100...433]");
    // The exact bound follows in brackets when rounding changed it, because 100 and 433 alone
    // would misstate a range of 100.4 to 432.5.
    FormatRangeErrorBounds(lim, 0, UPD_MM, lo, hi, 64);
    EXPECT_EQ(narrow(lo), "100(100.4)");
    EXPECT_EQ(narrow(hi), "433(432.5)");
    FormatRangeErrorBounds(lim, 1, UPD_MM, lo, hi, 64);   // exact bounds: no second form
    EXPECT_EQ(narrow(lo), "148");
    EXPECT_EQ(narrow(hi), "457");

    // The wanted value is in tenths of a millimetre for both millimetre codes and in hundredths or
    // thousandths for the inch codes. Surplus decimals are cut, not rounded (210.57 gives 2105),
    // and reading stops at the first character that does not fit, so 8.2x5 counts as 8.2.
    struct { const char* text; int code; int dim; LONGLONG want; } const typed[] = {
        {"100", UPD_MM, 0, 1004},          // the rounded minimum stands for the exact one
        {"101", UPD_MM, 0, 1010},
        {"433", UPD_MM, 0, 4325},          // the rounded maximum likewise
        {"434", UPD_MM, 0, 4340},          // past it: out of range
        {"99", UPD_MM, 0, 990},
        {"210.57", UPD_MM_TENTHS, 0, 2105},
        {"8.27", UPD_INCH_100, 0, 827},
        {"8.268", UPD_INCH_1000, 0, 8268},
        {"8.2", UPD_INCH_1000, 0, 8200},   // missing places are zeros
        {"8.2x5", UPD_INCH_1000, 0, 8200},
        {"", UPD_MM, 0, 0},
    };
    for (const auto& c : typed)
        EXPECT_EQ(ParseTyped(wide(c.text).c_str(), c.code, lim, c.dim), c.want) << c.text;

    // Inch bounds round inward, so the inch range never exceeds the millimetre range.
    EXPECT_EQ(InchNearest(2100, true), 8268);
    // 1004 tenths are 3952.76 thousandths of an inch, raised to 3953, and 4325 are 17027.56,
    // lowered to 17027. In hundredths the same bounds become 396 and 1702.
    FormatRangeLabel(lim, 0, UPD_INCH_1000, label, 120);
    EXPECT_EQ(narrow(label), "inch [3.953...17.027]");
    FormatRangeLabel(lim, 0, UPD_INCH_100, label, 120);
    EXPECT_EQ(narrow(label), "inch [3.96...17.02]");
    FormatRangeLabel(lim, 1, UPD_MM_TENTHS, label, 120);
    EXPECT_EQ(narrow(label), "mm [148.0...457.0]");
}

TEST(UserPaperUnits, TextsTooLongForAnyFieldSaturateOutOfRangeInsteadOfWrapping)
{
    const UserPaperLimits lim{{900, 1480}, {3200, 4570}};
    // 2^32 + 2100 would wrap to 2100 in 32 bits.
    const std::u16string wraps = u"4294969396";
    EXPECT_GT(ParseTyped(wraps.c_str(), UPD_MM, lim, 0), 3200);
    // Four hundred digits overflow 64 bits as well, so the parser has to stop growing the number.
    // The test asks for a result above 2^32 and leaves the exact cap open.
    std::u16string huge(400, u'9');
    for (int code : {UPD_MM, UPD_MM_TENTHS, UPD_INCH_100, UPD_INCH_1000}) {
        EXPECT_GT(ParseTyped(huge.c_str(), code, lim, 0), 1LL << 32) << code;
        EXPECT_GT(SpinValueOfText(huge.c_str(), code), 1LL << 32) << code;
    }
    // The sign must survive the saturation: a huge negative text stays below zero.
    EXPECT_LT(ParseTyped((u"-" + huge).c_str(), UPD_INCH_100, lim, 0), 0);
}

TEST(UserPaperUnits, CoverLimitsAreTheModelsRangeUnchanged)
{
    UiDeviceModel m{};
    m.nPBUserPaperWidthMin = 1820, m.nPBUserPaperWidthMax = 3200;
    m.nPBUserPaperLengthMin = 2570, m.nPBUserPaperLengthMax = 4570;
    m.bUseLongLengthPaper = 1, m.nLongPaperLengthMax = 12000;   // never widens the cover
    SIZE32 lo{}, hi{};
    GetPBUserPaperLimits(&m, &lo, &hi);
    EXPECT_EQ(lo.cx, 1820);
    EXPECT_EQ(lo.cy, 2570);
    EXPECT_EQ(hi.cx, 3200);
    EXPECT_EQ(hi.cy, 4570);
    // lo and hi still hold the model's values here, so the zero shows that a null model clears the
    // result instead of leaving it as it was.
    GetPBUserPaperLimits(nullptr, &lo, &hi);
    EXPECT_EQ(hi.cy, 0);
}

// Gives each test empty message tables and an empty record of message boxes, so box numbers count
// from 0. load then fills the tables from entries written in the test, and box reads back what was
// shown.
class UserPaperMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AllocMsgTables());
        PlatResetMessageBoxes();
        PlatResetScript();
    }
    void TearDown() override
    {
        FreeMsgTables();
        PlatResetScript();
    }
    // Compiles the entries to a temporary data file and loads each section into the table with the
    // same index. kMsgTableSections and ahTable therefore have to keep the same order.
    void load(const std::string& entries)
    {
        wrxtest::TempFile file(wrxtest::compile("format sectioned\n" + entries));
        auto f = wrxtest::open(file.path());
        ASSERT_TRUE(f);
        for (int i = 0; i < MSGTBL_COUNT; ++i) LoadMsgTable(f.get(), kMsgTableSections[i], g_MsgTables.ahTable[i]);
    }
    // Joins caption and text with a slash so that one comparison covers both. The buffer sizes
    // passed are counts of characters.
    static std::string box(DWORD i)
    {
        WCHAR c[300] = {}, t[1100] = {};
        PlatMessageBoxRecord r{};
        PlatGetMessageBox(i, &r, c, 300, t, 1100);
        return narrow(c) + "/" + narrow(t);
    }
};

TEST_F(UserPaperMessages, RangeWarningJoinsTheGeneralTextAndTheDimensionsFormat)
{
    // M1 is the caption, M2 the general text, M12 the width format in millimetres and M15 the
    // length format in inches. A backslash and the character after it come out as a space and a
    // line break, which is why the expected text reads "heck it".
    load("section MessageStr entries\n"
         "  M1 text=\"Out of range\"\n"
         "  M2 text=\"The value is out of range.\\Check it.\"\n"
         "  M12 text=\"Width %s to %s mm\"\n"
         "  M15 text=\"Length %s to %s inch\"\n");
    const UserPaperLimits lim{{1004, 1480}, {4325, 4570}};
    ShowUserPaperRangeError(nullptr, lim, 0, false, false);
    // Length in inches, with the last flag off for hundredths: 1480 tenths are 582.7, raised to
    // 583, and 4570 are 1799.2, lowered to 1799, shown as 5.83 and 17.99.
    ShowUserPaperRangeError(nullptr, lim, 1, true, false);
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    EXPECT_EQ(box(0), "Out of range/The value is out of range. \nheck it.\n\nWidth 100(100.4) to 433(432.5) mm");
    EXPECT_EQ(box(1), "Out of range/The value is out of range. \nheck it.\n\nLength 5.83 to 17.99 inch");
    PlatMessageBoxRecord r{};
    WCHAR cap[8], txt[8];
    PlatGetMessageBox(0, &r, cap, 8, txt, 8);
    EXPECT_EQ(r.uType, UINT(MB_ICONWARNING));
}

TEST_F(UserPaperMessages, FormatsFromTheDataFileAreNeverCutNorTrusted)
{
    // An entry as long as the table allows, and a format asking for more arguments than it gets.
    const std::string longText(280, 'x');
    load("section MessageStr entries\n  M1 text=\"C\"\n  M2 text=\"" + longText + "\"\n"
         "  M14 text=\"" + longText + " %s..%s %s %d\"\n");
    WCHAR out[1200];
    // Composing the text and refusing it with an empty buffer both pass; a non-empty result must
    // then hold the general text uncut and the two bounds.
    EXPECT_TRUE(ComposeRangeError(UPM_LENGTH_MM, u"148", u"457", out, 1200) || out[0] == 0);
    const std::string s = narrow(out);
    if (!s.empty()) {
        EXPECT_EQ(s.substr(0, 280), longText);
        EXPECT_NE(s.find("148..457"), std::string::npos);
    }
    const UserPaperLimits lim{{1480, 1480}, {4570, 4570}};
    ShowUserPaperRangeError(nullptr, lim, 1, false, false);   // shows or not, never overruns
}

TEST_F(UserPaperMessages, LengthBelowWidthAndTheLongLengthQuestion)
{
    load("section MessageStr entries\n  M1 text=\"Paper\"\n  M220 text=\"Length below width\"\n"
         "section ChgMessageStr entries\n  C0 text=\"Change\"\n  C1 text=\"Head\\n\"\n"
         "  C506 text=\"Narrower?\"\n  C507 text=\"Wider?\"\n");
    UiDeviceModel m{};
    m.bPaper_L_LargerThan_W = 1;
    // The width comes before the length: 2101 by 2100 is wider than long and fails, while 3000 by
    // 2100 passes once the model's switch is off. One refusal in three calls means one box.
    EXPECT_TRUE(CheckLengthNotBelowWidth(nullptr, &m, 2100, 2100));   // equal passes
    EXPECT_FALSE(CheckLengthNotBelowWidth(nullptr, &m, 2101, 2100));
    m.bPaper_L_LargerThan_W = 0;
    EXPECT_TRUE(CheckLengthNotBelowWidth(nullptr, &m, 3000, 2100));
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(box(0), "Paper/Length below width");

    m.bUseLongLengthPaper = 1;
    m.nLongPaperWidthMin = 2100, m.nLongPaperWidthMax = 3200;
    m.nLongPaperLengthMin = 4571, m.nLongPaperLengthMax = 12000;
    m.bPaperFigureMFP = 1;
    // answer is the button scripted for the question, want the return value, and wantInch stays -1
    // where the inch width must not be written.
    struct Case { const char* what; LONGLONG length, width; int answer; int want; LONGLONG wantWidth, wantInch; bool asked; };
    // The width is examined when the length lies within 4571 to 12000. A yes moves the width to
    // the bound it missed, with the inch figure rounded inward: 2100 becomes 8268 and 3200 becomes
    // 12598 thousandths. A no returns 0 and leaves both values alone.
    const Case cases[] = {
        {"length just below the range", 4570, 900, IDYES, 1, 900, -1, false},
        {"length just above the range", 12001, 900, IDYES, 1, 900, -1, false},
        {"width inside", 4571, 2100, IDYES, 1, 2100, -1, false},
        {"too narrow, yes", 4571, 2099, IDYES, 1, 2100, InchUp(2100, true), true},
        {"too narrow, no", 5000, 900, IDNO, 0, 900, -1, true},
        {"too wide, yes", 12000, 3201, IDYES, 1, 3200, InchDown(3200, true), true},
    };
    for (const Case& c : cases) {
        PlatResetMessageBoxes();
        PlatResetScript();
        // An answer is scripted even where no question is expected; the box count below tells
        // whether one was asked.
        PlatScriptMessageBoxAnswer(c.answer);
        LONGLONG w = c.width, u = -1;
        EXPECT_EQ(ConfirmLongLengthWidth(nullptr, &m, c.length, &w, &u), c.want) << c.what;
        EXPECT_EQ(w, c.wantWidth) << c.what;
        EXPECT_EQ(u, c.wantInch) << c.what;
        EXPECT_EQ(PlatGetMessageBoxCount(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(box(0), std::string("Change/Head \n") + (c.width < 2100 ? "Wider?" : "Narrower?")) << c.what;
        }
    }
}

}  // namespace
