// Units, fixed-point texts and short texts of the dialogs. The unit conversions and the fixed-point
// texts are checked against Python's exact fractions over wide ranges, besides the worked cases.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/model/units/units.h"
#include "plat/win.h"

namespace {

// Keeps the low byte of each character, so it suits the ASCII texts compared here and would garble
// others.
std::string narrow(const WCHAR* s)
{
    std::string r;
    for (; *s; ++s)
        r += char(*s);
    return r;
}

// Both conversions round to the nearest whole number with halves away from zero, alike for both
// signs: 1 is 3.94 thousandths of an inch and becomes 4, -1 becomes -4. The other way, 100
// thousandths are 25.4 tenths of a millimetre and become 25.
TEST(Units, WorkedConversions)
{
    struct { LONG in, mil, mm10; } kCases[] = {
        {1, 4, 0}, {2, 8, 1}, {-1, -4, 0}, {-2, -8, -1}, {100, 394, 25}, {2970, 11693, 754}, {4200, 16535, 1067},
        {0, 0, 0},
    };
    for (auto& c : kCases) {
        // No row expects 7, so a conversion that reports success without writing its result is
        // caught.
        LONG mil = 7, mm = 7;
        EXPECT_TRUE(Mm10ToMil(c.in, &mil));
        EXPECT_TRUE(MilToMm10(c.in, &mm));
        EXPECT_EQ(mil, c.mil) << c.in;
        EXPECT_EQ(mm, c.mm10) << c.in;
    }
}

// Digits that are not shown are cut, not rounded: 1299 hundredths are 12.99 and print as 12.9. The
// sign is kept even when the digits left are all zero, so -5 prints as -0.0. The most negative
// LONG has no positive counterpart in 32 bits and must still print its full magnitude.
TEST(Units, WorkedFixedPointTexts)
{
    struct { const char* what; void (*fn)(LONG, LPWSTR, int); LONG v; const char* want; } kCases[] = {
        {"2as1 negative below one", FormatFixed2As1, -5, "-0.0"},
        {"2as1 drops the second digit", FormatFixed2As1, 1299, "12.9"},
        {"4", FormatFixed4, 12345, "1.2345"},
        {"4 negative", FormatFixed4, -7, "-0.0007"},
        {"4as3", FormatFixed4As3, -12345, "-1.234"},
        {"4 most negative", FormatFixed4, LONG(0x80000000), "-214748.3648"},
    };
    for (auto& c : kCases) {
        WCHAR out[64];
        c.fn(c.v, out, 64);
        EXPECT_EQ(narrow(out), c.want) << c.what;
    }
    // Four characters hold three of the text and the terminator, so 1.2345 is cut to 1.2 and stays
    // terminated.
    WCHAR small[4];
    FormatFixed4(12345, small, 4);
    EXPECT_EQ(narrow(small), "1.2");
}

TEST(Units, WorkedParses)
{
    struct { const char16_t* text; LONG want; } kCases[] = {
        {u"  +3.14159", 31415}, {u"1.5", 15000}, {u"-0.25", -2500}, {u"2.", 20000}, {u"7", 70000},
        {u"1.2x4", 12040}, {u"-", 0}, {u"", 0}, {u"12a3", 120000}, {u".5", 5000},
    };
    for (auto& c : kCases)
        EXPECT_EQ(ParseDecimalX10000(c.text), c.want) << narrow(c.text);
    // The count is that of the longest printed end of the range with its minus sign: -100 takes 4
    // characters where 99 takes 2.
    EXPECT_EQ(GetRangeDigitCountL(-100, 99), 4);
    EXPECT_EQ(GetRangeDigitCountL(0, 12345), 5);
}

// Runs a Python program and returns what it printed; an empty text when python3 is missing.
std::string run_python(const std::string& program)
{
    // mkstemp replaces the X's in place and creates the file, so path names a file of this run
    // alone. The descriptor is closed at once because the program is written through the path.
    char path[] = "/tmp/units_oracle_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    std::ofstream(path) << program;
    std::string out;
    if (FILE* p = popen((std::string("python3 ") + path + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        // The pipe is read to its end before pclose waits for the program; a long output could
        // otherwise fill the pipe and leave both sides waiting.
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    std::remove(path);
    return out;
}

// One Python program computes the expected results for all values in a single run and prints one
// line per value, in the order of the vector. The loop below reads the lines back in that same
// order.
TEST(Units, AgreeWithExactFractionsOverWideRanges)
{
    // The constant seed makes the random values the same on each run, so a failing value can be
    // met again.
    std::mt19937 rng(20261215);
    std::vector<LONG> values;
    for (LONG v = -1000; v <= 1000; ++v)
        values.push_back(v);
    std::uniform_int_distribution<LONG> paper(-214747, 214747);
    for (int i = 0; i < 4000; ++i)
        values.push_back(paper(rng));
    std::ostringstream prog;
    // rnd rounds halves away from zero by working on the absolute value. fx also works on the
    // absolute value, cuts the digits it does not show and sets the sign from v, so that -5 in
    // hundredths gives -0.0. Both state independently what the C++ functions are expected to do.
    prog << "from fractions import Fraction as F\nimport math\n"
            "def rnd(x):\n  return int(math.floor(abs(x) + F(1, 2))) * (1 if x >= 0 else -1)\n"
            "def fx(v, scale, digits):\n"
            "  q = F(abs(v), scale)\n  w = int(q)\n  f = int((q - w) * 10**digits)\n"
            "  return ('-' if v < 0 else '') + str(w) + '.' + str(f).zfill(digits)\n"
            "for v in [";
    for (LONG v : values)
        prog << v << ",";
    // The last column appends a 7 to the four-digit text and cuts after scaling: 12345 becomes
    // 1.23457, then 12345.7, then 12345. The limit of 845454 is not reached by the values used
    // here.
    prog << "]:\n  print(rnd(F(v * 1000, 254)), rnd(F(v * 254, 1000)) if abs(v) <= 845454 else 0,"
            " fx(v, 100, 1), fx(v, 10000, 4), fx(v, 10000, 3), int(F(fx(v, 10000, 4) + '7') * 10000))\n";
    const std::string out = run_python(prog.str());
    // Without this check a machine lacking Python would fail at the first value with a less
    // helpful message.
    ASSERT_FALSE(out.empty()) << "python3 is needed as the oracle (Debian package python3)";
    std::istringstream in(out);
    for (LONG v : values) {
        long long mil, mm;
        std::string f21, f4, f43;
        long long parsed;
        ASSERT_TRUE(in >> mil >> mm >> f21 >> f4 >> f43 >> parsed) << "oracle output ended at " << v;
        LONG a = 0, b = 0;
        Mm10ToMil(v, &a);
        MilToMm10(v, &b);
        EXPECT_EQ(a, mil) << v;
        EXPECT_EQ(b, mm) << v;
        WCHAR s[64];
        FormatFixed2As1(v, s, 64);
        EXPECT_EQ(narrow(s), f21) << v;
        FormatFixed4(v, s, 64);
        EXPECT_EQ(narrow(s), f4) << v;
        // A fifth fraction digit is ignored: the text of v with a 7 behind it reads back as v.
        std::u16string t(s, s + lstrlenW(s));
        t += u'7';
        EXPECT_EQ(ParseDecimalX10000(t.c_str()), LONG(parsed)) << v;
        // Checks the oracle itself: a digit added behind the fourth must not change the value.
        EXPECT_EQ(LONG(parsed), v);
        FormatFixed4As3(v, s, 64);
        EXPECT_EQ(narrow(s), f43) << v;
        // Stops at the first value that fails instead of printing the same fault for thousands of
        // values.
        if (::testing::Test::HasFailure())
            break;
    }
}

// The same static block is returned on each call and cleared again, so a pointer kept from an
// earlier call sees its fields go back to zero.
OEMDEV* blank_block()
{
    static OEMDEV blk;
    std::memset(&blk, 0, sizeof blk);
    return &blk;
}

// The second number of a numbering sample is the last one used, start + copies - 1: start 5 with
// 10 copies ends at 14. Zero copies in style 4 and a negative start in style 2 give an empty text,
// while style 3 prints the negative start. Styles 0 and 9 show the start padded to four digits.
TEST(SampleTexts, NumberingAndPageNumber)
{
    struct { int style; SHORT start; WORD copies; const char* want; } kNumbering[] = {
        {2, 1, 3, "0001/0003"}, {4, 1, 0, ""}, {4, 5, 10, "5/0014"}, {2, -3, 2, ""}, {3, -3, 2, "-3"},
        {0, 42, 1, "0042"}, {9, 7, 1, "0007"},
    };
    for (auto& c : kNumbering) {
        OEMDEV* blk = blank_block();
        blk->DateTimePageNo.nNM_Style = BYTE(c.style);
        blk->DateTimePageNo.nNM_StartNum = c.start;
        blk->nCopies = c.copies;
        // Filled beforehand so that a row expecting an empty text proves the buffer was written.
        WCHAR out[SAMPLE_TEXT_CCH] = u"stale";
        FormatNumberingSample(blk, out);
        EXPECT_EQ(narrow(out), c.want) << "style " << c.style;
    }
    struct { int format; const char* want; } kPage[] = {{2, "12"}, {3, "-12-"}, {4, "3-12"}, {0, "P12"}, {7, "P12"}};
    for (auto& c : kPage) {
        OEMDEV* blk = blank_block();
        blk->DateTimePageNo.bPN_PageNumFormat = BYTE(c.format);
        blk->DateTimePageNo.nPN_StartNum = 12;
        blk->DateTimePageNo.nPN_ChapterNum = 3;
        WCHAR out[SAMPLE_TEXT_CCH];
        FormatPageNumberSample(blk, out);
        EXPECT_EQ(narrow(out), c.want) << "format " << c.format;
    }
}

class EditDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The edit field is a child with control id 50, the id the tests pass to the functions
        // under test. Destroying the parent in TearDown destroys the field with it.
        hDlg = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        hEdit = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 50, 20, hDlg, HMENU(50), nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(hDlg); }
    std::string text()
    {
        WCHAR buf[300] = {};
        GetWindowTextW(hEdit, buf, 300);
        return narrow(buf);
    }
    HWND hDlg = nullptr, hEdit = nullptr;
};

// Characters are judged one by one and not by their place, so a minus in the middle and a second
// point pass when their kind is allowed. A text whose first character is refused ends up empty.
TEST_F(EditDialog, NumericFilterCutsAtTheFirstRefusedCharacter)
{
    struct { const char16_t* in; BOOL minus, point; const char* want; } kCases[] = {
        {u"12a3", FALSE, FALSE, "12"}, {u"1-2", TRUE, FALSE, "1-2"}, {u"1-2", FALSE, FALSE, "1"},
        {u"1.5.", FALSE, TRUE, "1.5."}, {u"-1.5", FALSE, TRUE, ""}, {u"0042", FALSE, FALSE, "0042"},
    };
    for (auto& c : kCases) {
        SetWindowTextW(hEdit, c.in);
        FilterNumericEdit(hDlg, 50, c.in, c.minus, c.point);
        EXPECT_EQ(text(), c.want) << narrow(c.in);
        // Equal start and end mean a caret without a selection, placed behind the kept text so
        // that typing goes on there.
        DWORD start = 0, end = 0;
        SendMessageW(hEdit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
        EXPECT_EQ(start, DWORD(std::strlen(c.want)));
        EXPECT_EQ(end, start);
    }
}

TEST_F(EditDialog, NumberFromADisplayStringFormat)
{
    // The last, empty record ends the table. The second record has no text of its own, which makes
    // the function print the bare number, with a plus sign unless plain is set.
    DispString table[] = {{{1}, {}, "Offset_Front"}, {{2}, {}, "Offset_Back"}, {{3}, {}, "Stray"}, {}};
    const char16_t kFront[] = u"%d mm", kStray[] = u"%s %d %n";
    std::memcpy(table[0].text, kFront, sizeof kFront);
    std::memcpy(table[2].text, kStray, sizeof kStray);
    // Only the first cch characters of the key are compared, so Offset_X with 7 matches on Offset_
    // and finds the front record first.
    struct { const char* key; int cch; BOOL plain; const char* want; } kCases[] = {
        {"Offset_Front", 12, FALSE, "5 mm"},
        {"Offset_Back", 11, FALSE, "+5"},
        {"Offset_Back", 11, TRUE, "5"},
        {"Offset_X", 7, TRUE, "5 mm"},        // the first record of the 7-character prefix
        {"Stray", 5, TRUE, "%s 5 %n"},        // conversions past the number print as written
    };
    for (auto& c : kCases) {
        SetWindowTextW(hEdit, u"old");
        SetDlgItemDispNumber(hDlg, c.key, c.cch, table, 5, 50, c.plain);
        EXPECT_EQ(text(), c.want) << c.key;
    }
    SetWindowTextW(hEdit, u"old");
    // A key without a record leaves the control as it was instead of clearing it.
    SetDlgItemDispNumber(hDlg, "Nothing", 7, table, 5, 50, TRUE);
    EXPECT_EQ(text(), "old");
}

TEST(ShortStrings, CopiesJoinsAndSplits)
{
    LPWSTR a = DupStringLocal(u"abc");
    ASSERT_TRUE(a);
    EXPECT_EQ(narrow(a), "abc");
    EXPECT_EQ(DupStringLocal(nullptr), nullptr);
    // A successful join hands back a new block and releases the first one, so only ab may be used
    // from here. A null second text gives null and leaves ab with the caller, who still has to
    // free it.
    LPWSTR ab = AppendStringLocal(a, u"def");   // frees a
    ASSERT_TRUE(ab);
    EXPECT_EQ(narrow(ab), "abcdef");
    EXPECT_EQ(AppendStringLocal(ab, nullptr), nullptr);   // nothing freed
    EXPECT_EQ(narrow(ab), "abcdef");
    LocalFree(ab);

    // The first comma divides the text and later ones stay in the second part. Without a comma
    // both parts come back empty, even though there was text.
    struct { const char16_t* in; const char* first; const char* second; } kCases[] = {
        {u"Tray1,Plain", "Tray1", "Plain"}, {u"no comma", "", ""}, {u",x,y", "", "x,y"}, {u"a,", "a", ""},
    };
    for (auto& c : kCases) {
        WCHAR first[260] = u"stale", second[96] = u"stale";
        SplitCommaPair(c.in, first, second);
        EXPECT_EQ(narrow(first), c.first);
        EXPECT_EQ(narrow(second), c.second);
    }
    // Both parts are longer than their buffers, so they are cut to 259 and 95 characters, which
    // leaves room for the terminator.
    std::u16string longText(300, u'x');
    longText += u",";
    longText += std::u16string(200, u'y');
    WCHAR first[260], second[96];
    SplitCommaPair(longText.c_str(), first, second);
    EXPECT_EQ(lstrlenW(first), 259);
    EXPECT_EQ(lstrlenW(second), 95);
}

}  // namespace

namespace {

TEST_F(EditDialog, PageNumberSampleFromTheSheetsBlock)
{
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    // Has to follow the memset, which would set the pointer back to null.
    sheet->pWorkState = sheet->abWorkState;
    PROPSHEETPAGEW page = {};
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    OEMDEV* blk = GetSheetDocDMode(&page);
    blk->DateTimePageNo.bPN_PageNumFormat = 3;
    blk->DateTimePageNo.nPN_StartNum = 7;
    SetPageNumberSample(hDlg, &page, 50);
    EXPECT_EQ(text(), "-7-");
    SetWindowTextW(hEdit, u"kept");
    SetPageNumberSample(hDlg, nullptr, 50);   // no context: no block
    EXPECT_EQ(text(), "kept");
}

// The key of the selected combo entry decides which row of WeightUnitTable supplies the text; this
// one belongs to row 5. The table is shared by the process, so the row's text is saved, replaced
// by a known one and put back at the end.
TEST_F(EditDialog, WeightUnitTipOfTheShownEntry)
{
    const HWND hCombo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 50, 80, hDlg,
                                        HMENU(60), nullptr, nullptr);
    OptionItem item = {};
    std::memcpy(item.key, "WeightUnit_Lb_Bondx500", 23);
    const char16_t kText[] = u"lb (Bond)";
    WCHAR saved[48];
    std::memcpy(saved, WeightUnitTable[5].text, sizeof saved);
    std::memcpy(WeightUnitTable[5].text, kText, sizeof kText);
    WCHAR out[48] = u"stale";
    EXPECT_FALSE(GetWeightUnitTipText(hDlg, 60, out)) << "no entry shown";
    SendMessageW(hCombo, CB_ADDSTRING, 0, LPARAM(u"Bond"));
    SendMessageW(hCombo, CB_SETITEMDATA, 0, LPARAM(&item));
    SendMessageW(hCombo, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(GetWeightUnitTipText(hDlg, 60, out));
    EXPECT_EQ(narrow(out), "lb (Bond)");
    // The 16 bytes end with a zero, which cuts off what remains of the longer key behind them.
    std::memcpy(item.key, "WeightUnit_none\0", 16);
    WCHAR out2[48] = u"stale";
    // Success does not mean that a text was written: for an unmatched key the buffer keeps its old
    // content, so a caller has to fill it beforehand.
    EXPECT_TRUE(GetWeightUnitTipText(hDlg, 60, out2)) << "no row matches: still 1";
    EXPECT_EQ(narrow(out2), "stale");
    std::memcpy(WeightUnitTable[5].text, saved, sizeof saved);
}

TEST(MessageChecks, EntryPresenceAndNumberConversion)
{
    ASSERT_TRUE(AllocMsgTables());
    EXPECT_FALSE(HasMessageStr());
    // Writes one entry straight into the locked table, at n times the fixed entry length. The + 1
    // takes the terminator along and the factor 2 turns characters into bytes.
    auto put = [](int n, const char16_t* text) {
        auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_MESSAGE]));
        std::memcpy(p + n * MSG_ENTRY_CCH, text, (std::char_traits<char16_t>::length(text) + 1) * 2);
        GlobalUnlock(g_MsgTables.ahTable[MSGTBL_MESSAGE]);
    };
    put(96, u"x");
    put(10, u"%d pages");
    put(11, u"100%");
    put(12, u"%s");
    EXPECT_TRUE(HasMessageStr());
    // Only a %d counts as a number: a percent sign at the end and a %s do not. Entry 5000, which
    // was not written, gives FALSE as well.
    EXPECT_TRUE(MessageStrHasNumber(10));
    EXPECT_FALSE(MessageStrHasNumber(11));
    EXPECT_FALSE(MessageStrHasNumber(12));
    EXPECT_FALSE(MessageStrHasNumber(5000));
    FreeMsgTables();
}

}  // namespace
