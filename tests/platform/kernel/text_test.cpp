// String functions: copies that stop at their bound, comparisons, case, numbers and path parts.
#include "plat/codepage.h"
#include "plat/text.h"

#include <string>

#include <gtest/gtest.h>

// Expected lengths are given as numbers, and a null string counts as length 0 in both the wide and
// the byte form. The copy checks below share one idea: the bound counts the terminator, so a bound
// of n holds at most n - 1 characters.
TEST(Text, LengthsAndCopiesStayInTheirBounds) {
    EXPECT_EQ(lstrlenW(u"Letter"), 6);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenA("A4"), 2);
    EXPECT_EQ(lstrlenA(nullptr), 0);

    struct Case { const char16_t* src; int max; std::u16string expect; };
    const Case cases[] = {
        {u"Letter", 10, u"Letter"},
        {u"Letter", 7, u"Letter"},
        {u"Letter", 6, u"Lette"},
        {u"Letter", 1, u""},
    };
    for (const Case& c : cases) {
        // Twelve elements keep buf[c.max] inside the array for the largest bound, 10; a new row
        // needs a bound of at most 11. With bound 7, "Letter" takes indexes 0 to 5 and its
        // terminator index 6, so index 7 must still hold '#'.
        WCHAR buf[12];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(lstrcpynW(buf, c.src, c.max), buf);
        EXPECT_EQ(std::u16string(buf), c.expect);
        EXPECT_EQ(buf[c.max], u'#') << "wrote past " << c.max;
    }
    WCHAR untouched[2] = {u'#', u'#'};
    // A bound of zero leaves no room even for a terminator, so nothing may be written. The array
    // then has no end mark, which is why one element is compared and not a string.
    lstrcpynW(untouched, u"x", 0);
    EXPECT_EQ(untouched[0], u'#');
    char a[4] = "###";
    lstrcpynA(a, "abcdef", 3);
    EXPECT_STREQ(a, "ab");

    WCHAR buf[16];
    lstrcpyW(buf, u"Tray ");
    lstrcatW(buf, u"2");
    EXPECT_EQ(std::u16string(buf), u"Tray 2");
    EXPECT_EQ(lstrcpyW(nullptr, u"x"), nullptr);
}

TEST(Text, WordSortComparisons) {
    // The first number is the result with case counted, the second with case ignored. Both are
    // compared exactly, so a negative result other than -1 fails.
    struct Case { const char16_t* a; const char16_t* b; int cmp; int icmp; };
    const Case cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"ABC", -1, 0},                 // lower case first, equal when case is ignored
        {u"apple", u"Banana", -1, -1},           // letters by alphabet, not by code
        {u"Zoo", u"apple", 1, 1},
        {u"abc", u"abcd", -1, -1},
        {u"a1", u"aa", -1, -1},                  // digits before letters
        {u"a_", u"a1", -1, -1},                  // symbols before digits
        {u"e\u0301", u"f", -1, -1},
        {u"\u00E9t\u00E9", u"ete", 1, 1},        // the mark counts after the letters
        {u"\u00E9t\u00E9", u"etf", -1, -1},
        {u"coop", u"co-op", -1, -1},             // the hyphen counts only at the end
        {u"co-op", u"cop", -1, -1},
        {u"", u"a", -1, -1},
        {nullptr, u"a", -1, -1},
        {nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // The pointer difference gives the row's index; the strings themselves may be null in a
        // row.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp);
        // Swapping the operands must negate the result, so a row also covers the opposite order.
        // The comparison that ignores case is checked in one order.
        EXPECT_EQ(lstrcmpW(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.icmp);
    }
    EXPECT_EQ(lstrcmpA("PCLXL", "PCLXL"), 0);
    EXPECT_EQ(lstrcmpA("pclxl", "PCLXL"), -1);
    EXPECT_EQ(lstrcmpiA("pclxl", "PCLXL"), 0);
    EXPECT_EQ(lstrcmpiA("\xC9t\xE9", "\xE9T\xC9"), 0);   // read in page 1252
}

// These comparisons go by code unit after folding A to Z, unlike the word sort above. Results that
// differ are tested by sign, not by exact value.
TEST(Text, RuntimeComparisonsFoldOnlyAscii) {
    EXPECT_EQ(_wcsicmp(u"SPLX", u"splx"), 0);
    EXPECT_LT(_wcsicmp(u"a", u"B"), 0);
    EXPECT_LT(_wcsicmp(u"_", u"A"), 0);               // 'A' folds to 'a' (0x61), above '_' (0x5F)
    EXPECT_NE(_wcsicmp(u"\u00E9", u"\u00C9"), 0);
    // "VARNEL_" is seven characters long, so a count of 7 stops before the names differ; a count
    // of 8 takes in 'U' against 'x'.
    EXPECT_EQ(_wcsnicmp(u"VARNEL_U.DLL", u"varnel_x.dll", 7), 0);
    EXPECT_NE(_wcsnicmp(u"VARNEL_U.DLL", u"varnel_x.dll", 8), 0);
    EXPECT_EQ(_stricmp("ColAdj_ScrImage", "COLADJ_SCRIMAGE"), 0);
    EXPECT_LT(_stricmp("abc", "abd"), 0);
    EXPECT_EQ(_strnicmp("ES_Center", "es_c", 4), 0);
    // The count reaches past the end of "ab", so 'c' is compared with the terminator and the
    // longer string is greater.
    EXPECT_GT(_strnicmp("abc", "ab", 3), 0);
}

TEST(Text, NumbersParseAsTheRuntimeDoes) {
    // Parsing skips leading blanks, takes one sign and stops at the first character that is no
    // digit: "0x1F" gives 0 because it stops at 'x', and "- 5" gives 0 because a blank follows the
    // sign. Values out of range stick at the nearest limit. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    struct Case { const char16_t* text; int value; };
    const Case cases[] = {
        {u"42", 42},          {u"  -17x", -17},   {u"\t+8", 8},
        {u"0x1F", 0},         {u"abc", 0},        {u"", 0},
        {u"- 5", 0},          {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},              {u"-2147483648", -2147483647 - 1},
        {u"-99999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        // The failure message narrows the text unit by unit, which suits the ASCII rows used here.
        EXPECT_EQ(_wtoi(c.text), c.value) << std::string(c.text, c.text + lstrlenW(c.text));
        EXPECT_EQ(_wtol(c.text), LONG(c.value));
    }
    EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(Text, SplitPathComponents) {
    // The drive keeps its colon, the directory its last separator and the extension its dot, so
    // the four parts joined give the path again. The extension starts at the last dot of the last
    // component: "name.tar.gz" yields ".gz", while the dot in "dir.d\\file" stays with the
    // directory.
    struct Case { const char16_t* path; const char16_t* drive; const char16_t* dir; const char16_t* name; const char16_t* ext; };
    const Case cases[] = {
        {u"C:\\drivers\\x64\\VARNEL_U.DLL", u"C:", u"\\drivers\\x64\\", u"VARNEL_U", u".DLL"},
        {u"/opt/drv/VARNEL_D.WRX",           u"",   u"/opt/drv/",        u"VARNEL_D", u".WRX"},
        {u"name.tar.gz",                     u"",   u"",                 u"name.tar", u".gz"},
        {u"C:noext",                         u"C:", u"",                 u"noext",    u""},
        {u"dir.d\\file",                     u"",   u"dir.d\\",          u"file",     u""},
        {u"",                                u"",   u"",                 u"",         u""},
    };
    for (const Case& c : cases) {
        WCHAR drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
        _wsplitpath(c.path, drive, dir, name, ext);
        EXPECT_EQ(std::u16string(drive), c.drive);
        EXPECT_EQ(std::u16string(dir), c.dir);
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(std::u16string(ext), c.ext);
    }
    // Only the parts asked for are written, each cut to its size.
    std::u16string longName(400, u'n');
    std::u16string path = u"C:\\d\\" + longName + u".txt";
    // One element more than the size the function may fill, so that a marker can sit right behind
    // it. The cut name takes _MAX_FNAME - 1 characters and a terminator. This works as long as the
    // 400 characters above exceed _MAX_FNAME.
    WCHAR name[_MAX_FNAME + 1];
    name[_MAX_FNAME] = u'#';
    _wsplitpath(path.c_str(), nullptr, nullptr, name, nullptr);
    EXPECT_EQ(lstrlenW(name), _MAX_FNAME - 1);
    EXPECT_EQ(name[_MAX_FNAME], u'#');
}

TEST(Text, CaseMapping) {
    // U+00FF maps to U+0178, outside Latin-1, so a mapping limited to one byte would fail here.
    // The change is made in place, one unit for one, and the same pointer comes back.
    WCHAR s[] = u"abc \u00E9\u00FF\u0101 xyz";
    EXPECT_EQ(CharUpperW(s), s);
    EXPECT_EQ(std::u16string(s), u"ABC \u00C9\u0178\u0100 XYZ");
    CharLowerW(s);
    EXPECT_EQ(std::u16string(s), u"abc \u00E9\u00FF\u0101 xyz");
    // A "pointer" below 0x10000 is one character.
    EXPECT_EQ(ULONG_PTR(CharUpperW(reinterpret_cast<LPWSTR>(ULONG_PTR(u'q')))), ULONG_PTR(u'Q'));
    // The answer is again a character in a pointer's place, so it is compared as an integer and
    // must not be dereferenced.
    EXPECT_EQ(ULONG_PTR(CharLowerW(reinterpret_cast<LPWSTR>(ULONG_PTR(u'\u00C9')))), ULONG_PTR(u'\u00E9'));
    WCHAR part[] = u"abcdef";
    // The count bounds the work, not a terminator: three characters change and "def" stays.
    EXPECT_EQ(CharUpperBuffW(part, 3), 3u);
    EXPECT_EQ(std::u16string(part), u"ABCdef");
}
