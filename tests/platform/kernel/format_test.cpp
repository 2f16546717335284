// wsprintf's rules, the bounded printf and string forms, and the formatter for untrusted format texts.
#include "plat/codepage.h"
#include "plat/text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each unit at or above 0x80 becomes one '?', so failure output stays plain ASCII. The result goes
// into messages; the comparisons use the full string.
std::string show(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

}  // namespace

TEST(Wsprintf, FormatRules) {
    // wsprintf is given no buffer size, so the buffer must hold the longest output it can produce,
    // which the next test puts at 1024 units with the terminator.
    WCHAR buf[1100];
    // Every call also checks that the returned count equals the length of the text. A copy is
    // returned because the next call overwrites buf.
    auto W = [&](auto... args) { int n = wsprintfW(buf, args...); EXPECT_EQ(n, lstrlenW(buf)); return std::u16string(buf); };
    EXPECT_EQ(W(u"%d|%i|%u", -5, 7, 3000000000u), u"-5|7|3000000000");
    EXPECT_EQ(W(u"%ld|%lu", INT32_MIN, 0xFFFFFFFFu), u"-2147483648|4294967295");   // l is still 32 bits
    // The low 32 bits of -1 shifted left by 40 are zero, so a formatter that read just 32 bits
    // would print 0 here.
    EXPECT_EQ(W(u"%I64d|%lld|%I64u", LONGLONG(-1) << 40, LONGLONG(123456789012), ULONGLONG(~0ull)),
              u"-1099511627776|123456789012|18446744073709551615");
    // The h prefix keeps the low 16 bits: 70000 - 65536 = 4464, which is below 32768 and so stays
    // positive for %hd too.
    EXPECT_EQ(W(u"%hd|%hu", 70000, 70000), u"4464|4464");
    // The # prefix is left off for a zero value, so %#X of 0 prints a bare 0.
    EXPECT_EQ(W(u"%x|%X|%#x|%#X|%o", 255, 255, 255, 0, 8), u"ff|FF|0xff|0|10");
    // Zero padding goes between the sign and the digits, and the minus flag overrides the zero
    // flag, so %-05d pads with blanks on the right.
    EXPECT_EQ(W(u"[%5d][%-5d][%05d][%-05d]", 42, 42, -42, 42), u"[   42][42   ][-0042][42   ]");
    // For numbers the precision is a minimum digit count. With %6.3d, -7 first becomes -007 and is
    // then padded with blanks to six places.
    EXPECT_EQ(W(u"[%.3d][%6.3d][%02X%02X]", 7, -7, 0x0A, 0xBC), u"[007][  -007][0ABC]");
    // In the wide form %s and %ls take wide text while %hs and %S take narrow text; the arguments
    // must follow that order.
    EXPECT_EQ(W(u"[%s][%ls][%hs][%S]", u"wide", u"wide2", "narrow", "narrow2"), u"[wide][wide2][narrow][narrow2]");
    // For strings the precision is a maximum, so %.3s cuts abcdef to abc.
    EXPECT_EQ(W(u"[%8s][%-8s][%.3s]", u"abc", u"abc", u"abcdef"), u"[     abc][abc     ][abc]");
    EXPECT_EQ(W(u"[%c][%hc][%C][%lc]", u'\u3042', 'x', 'y', u'z'), u"[\u3042][x][y][z]");
    EXPECT_EQ(W(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
    // %% gives one percent sign, %y gives y, and the lone percent at the end prints nothing.
    EXPECT_EQ(W(u"100%% %y%"), u"100% y");                 // unknown types print their letter
    // A pointer prints as 16 upper-case hex digits, zero-filled and without a 0x prefix.
    EXPECT_EQ(W(u"%p", reinterpret_cast<void*>(0x12FF7C)), u"000000000012FF7C");
    EXPECT_EQ(W(u"%hs", "\x80"), u"\u20AC");              // 8-bit text read in page 1252

    char a[1100];
    auto A = [&](auto... args) { int n = wsprintfA(a, args...); EXPECT_EQ(n, lstrlenA(a)); return std::string(a); };
    EXPECT_EQ(A("@PJL SET ICCUCOLORPATCHPOSITION = %d\r\n", int(SHORT(-3))), "@PJL SET ICCUCOLORPATCHPOSITION = -3\r\n");
    // In the narrow form %S switches to wide text. The euro sign U+20AC comes out as the single
    // byte 0x80, the reverse of the %hs check above.
    EXPECT_EQ(A("[%s][%hs][%ls][%S]", "a", "b", u"c", u"\u20AC"), "[a][b][c][\x80]");
    EXPECT_EQ(A("[%c][%lc][%C]", 'q', u'\u00E9', u'r'), "[q][\xE9][r]");
}

TEST(Wsprintf, StopsAt1024Units) {
    std::u16string big(3000, u'x');
    std::vector<WCHAR> buf(4000, u'#');
    // The limit of 1024 units includes the terminator: 1023 characters are returned, index 1023
    // holds the terminator and index 1024 must keep its filler.
    EXPECT_EQ(wsprintfW(buf.data(), u"%s", big.c_str()), 1023);
    EXPECT_EQ(buf[1023], u'\0');
    EXPECT_EQ(buf[1024], u'#');
    std::vector<char> a(4000, '#');
    // Padding counts against the same limit, so a width of 1500 also ends at 1023.
    EXPECT_EQ(wsprintfA(a.data(), "%1500d", 1), 1023);
    EXPECT_EQ(a[1024], '#');
}

TEST(StringSafe, BoundedFormsNeverWritePastTheBuffer) {
    // cch is the size the call is told, in units including the terminator; text and hr are what
    // must come back for that size.
    struct Case { const char* what; size_t cch; std::u16string text; HRESULT hr; };
    // The full text has 11 characters, so 12 units fit it exactly. With 11 units the final 5 is
    // dropped to make room for the terminator, and with 1 unit just the terminator is left.
    const Case cases[] = {
        {"fits with room", 16, u"Tray 2 of 5", S_OK},
        {"fits exactly",   12, u"Tray 2 of 5", S_OK},
        {"one short",      11, u"Tray 2 of ", STRSAFE_E_INSUFFICIENT_BUFFER},
        {"only terminator", 1, u"", STRSAFE_E_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The array is larger than the largest cch in the table, 16, so buf[c.cch] is a real
        // element that can act as a guard.
        WCHAR buf[20];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(StringCchPrintfW(buf, c.cch, u"Tray %d of %s", 2, u"5"), c.hr);
        EXPECT_EQ(std::u16string(buf), c.text);
        EXPECT_EQ(buf[c.cch], u'#');

        // The filler is restored before each form, so text left by the previous call cannot
        // satisfy the next check.
        std::fill(std::begin(buf), std::end(buf), u'#');
        // The Cb form counts bytes, so 12 units are passed as 24.
        EXPECT_EQ(StringCbPrintfW(buf, c.cch * sizeof(WCHAR), u"Tray %d of %s", 2, u"5"), c.hr);
        EXPECT_EQ(buf[c.cch], u'#');

        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(StringCchCopyW(buf, c.cch, u"Tray 2 of 5"), c.hr);
        EXPECT_EQ(std::u16string(buf), c.text);
        EXPECT_EQ(buf[c.cch], u'#');

        std::fill(std::begin(buf), std::end(buf), u'#');
        // Appending needs a terminated destination, so the buffer starts as an empty string.
        buf[0] = 0;
        // This result is not checked because it differs by case: with cch 1 the first append is
        // already cut. The second append must give the row's result in each case.
        StringCchCatW(buf, c.cch, u"Tray 2");
        EXPECT_EQ(StringCchCatW(buf, c.cch, u" of 5"), c.hr);
        EXPECT_EQ(std::u16string(buf), c.text);
        EXPECT_EQ(buf[c.cch], u'#');
    }
    WCHAR buf[4] = {u'#', u'#', u'#', u'#'};
    // A size of zero has no room even for a terminator, so this is a bad parameter rather than a
    // cut, and nothing is written.
    EXPECT_EQ(StringCchPrintfW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buf[0], u'#');
    EXPECT_EQ(StringCchCopyW(buf, size_t(STRSAFE_MAX_CCH) + 1, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchCopyW(nullptr, 4, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // A destination that is not terminated inside its size is refused and left alone.
    EXPECT_EQ(StringCchCatW(buf, 4, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buf[3], u'#');
}

TEST(StringSafe, LengthWithinABound) {
    // The odd starting value shows that the call itself stores the length.
    size_t n = 99;
    // The bound includes the terminator, so three characters need a bound of 4.
    EXPECT_EQ(StringCchLengthW(u"abc", 4, &n), S_OK);
    EXPECT_EQ(n, 3u);
    // No terminator lies within the bound, so the call must stop after three units, fail, and set
    // the length to 0.
    const WCHAR unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(StringCchLengthW(unterminated, 3, &n), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(StringCchLengthW(nullptr, 3, &n), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchLengthW(u"abc", size_t(STRSAFE_MAX_CCH) + 1, &n), STRSAFE_E_INVALID_PARAMETER);
}

TEST(MessageText, SubstitutesOnlyExpectedArguments) {
    // Each argument carries its type, which lets the formatter compare a conversion with the next
    // argument before using it.
    const PlatFmtArg twoStrings[] = {PlatFmtWStr(u"10mm"), PlatFmtWStr(u"297mm")};
    const PlatFmtArg twoInts[] = {PlatFmtInt(25), PlatFmtInt(400)};
    const PlatFmtArg wideAndNarrow[] = {PlatFmtWStr(u"A4"), PlatFmtStr("Letter")};
    const PlatFmtArg big[] = {PlatFmtInt64(LONGLONG(1) << 40)};
    const PlatFmtArg oneChar[] = {PlatFmtWChar(u'\u3042')};
    struct Case { const char* what; std::u16string fmt; const PlatFmtArg* args; size_t n; std::u16string expect; };
    // A conversion that does not match the next argument is copied as plain text and uses up
    // nothing. In the second case %s takes 10mm, then %n, %p and %x stay as written, the next %s
    // takes 297mm, and the rest stay because no arguments are left.
    const Case cases[] = {
        {"as intended",              u"Enter %s to %s.", twoStrings, 2, u"Enter 10mm to 297mm."},
        {"text from a data file with unexpected conversions",
                                     u"%s %n %p %x %s %s %d", twoStrings, 2, u"10mm %n %p %x 297mm %s %d"},
        {"string conversion given a number", u"%s-%s", twoInts, 2, u"%s-%s"},
        {"number conversion given a string", u"%d (%s)", twoStrings, 2, u"%d (10mm)"},
        {"range label",              u"(%d-%d)", twoInts, 2, u"(25-400)"},
        {"flags and widths kept",    u"[%-5d][%05d][%#x]", twoInts, 2, u"[25   ][00400][%#x]"},
        {"no arguments",             u"100% of %s", nullptr, 0, u"100% of %s"},
        {"percent escapes",          u"%d%%", twoInts, 2, u"25%"},
        {"either string width",      u"%s/%hs/%ls/%S", wideAndNarrow, 2, u"A4/Letter/%ls/%S"},
        {"64-bit needs a 64-bit conversion", u"%d %I64d", big, 1, u"%d 1099511627776"},
        {"character",                u"[%c][%d]", oneChar, 1, u"[\u3042][%d]"},
        {"dangling percent",         u"end %", twoInts, 2, u"end %"},
        {"unknown type",             u"%5y %d", twoInts, 2, u"%5y 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR buf[64];
        EXPECT_EQ(PlatFormatMessageText(buf, 64, c.fmt.c_str(), c.args, c.n), S_OK);
        EXPECT_EQ(std::u16string(buf), c.expect) << show(buf);
    }
}

TEST(MessageText, CutsAtTheBufferAndRefusesNonsense) {
    const PlatFmtArg args[] = {PlatFmtWStr(u"a long display name")};
    WCHAR buf[12];
    std::fill(std::begin(buf), std::end(buf), u'#');
    // "Name: " takes six of the eight units, which leaves one for the letter a and one for the
    // terminator.
    EXPECT_EQ(PlatFormatMessageText(buf, 8, u"Name: %s", args, 1), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"Name: a");
    EXPECT_EQ(buf[8], u'#');
    // A huge width in the text does not run past the buffer either.
    EXPECT_EQ(PlatFormatMessageText(buf, 8, u"%999999999s", args, 1), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buf[8], u'#');
    EXPECT_EQ(PlatFormatMessageText(buf, 0, u"x", args, 1), STRSAFE_E_INVALID_PARAMETER);
    // A null array with a count of 1 is refused. The output is still set to an empty string, as
    // the next line checks.
    EXPECT_EQ(PlatFormatMessageText(buf, 8, u"%s", nullptr, 1), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buf[0], u'\0');
}

// Texts made of conversion fragments in random order, against arguments held in a block of
// exactly their size: under the address checker any read past the last argument or any
// write past the output shows up, and the guard units catch it without one.
TEST(MessageText, RandomTextsStayInsideArgumentsAndBuffer) {
    // Unfinished pieces such as %- or 99999 join with whatever follows, so %-, 99999 and x become
    // %-99999x. 2147483648 is one more than a signed 32-bit integer can hold.
    const char16_t* const kFragments[] = {u"%", u"%%", u"%s", u"%d", u"%ls", u"%hs", u"%S", u"%c", u"%p", u"%n",
                                       u"%I64u", u"%lld", u"%-", u"%0", u"%#", u"99999", u".", u"7", u"x", u"h", u"l",
                                       u"I64", u"\u3042", u"%.2147483648s", u"%2147483648d"};
    // A fixed seed makes each run produce the same texts, so a failure can be repeated.
    unsigned state = 12345;
    // The unsigned arithmetic wraps by design. The low eight bits are dropped because they repeat
    // quickly in this kind of generator; the result lies in 0 to n - 1.
    auto next = [&state](unsigned n) { state = state * 1103515245u + 12345u; return (state >> 8) % n; };
    for (int round = 0; round < 3000; ++round) {
        std::u16string fmt;
        const unsigned fragments = next(12);
        for (unsigned i = 0; i < fragments; ++i) fmt += kFragments[next(std::size(kFragments))];
        std::vector<PlatFmtArg> args;
        const unsigned nargs = next(4);
        for (unsigned i = 0; i < nargs; ++i) {
            switch (next(5)) {
            case 0: args.push_back(PlatFmtInt(INT(next(100000)) - 50000)); break;
            case 1: args.push_back(PlatFmtWStr(u"wide")); break;
            case 2: args.push_back(PlatFmtStr("narrow")); break;
            case 3: args.push_back(PlatFmtUInt64(~0ull)); break;
            default: args.push_back(PlatFmtWChar(u'Z')); break;
            }
        }
        const size_t cch = 1 + next(40);
        // Four filler units after the stated size show any write past it.
        std::vector<WCHAR> out(cch + 4, u'#');
        // A null array is valid together with a count of zero, unlike the null array with a count
        // of 1 refused in the test above.
        const HRESULT hr = PlatFormatMessageText(out.data(), cch, fmt.c_str(), args.empty() ? nullptr : args.data(), args.size());
        ASSERT_TRUE(hr == S_OK || hr == STRSAFE_E_INSUFFICIENT_BUFFER) << show(fmt);
        for (size_t i = cch; i < out.size(); ++i) ASSERT_EQ(out[i], u'#') << show(fmt);
        // The length must be below cch, which proves that a terminator was written inside the
        // stated size even when the text was cut.
        ASSERT_LT(size_t(lstrlenW(out.data())), cch);
    }
}
