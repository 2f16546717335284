// Conversions between 8-bit text and UTF-16: tables, size protocol, default characters and errors.
#include "plat/codepage.h"

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks both directions of the conversion between bytes and UTF-16, and how the calls report
// failure. Most tests are tables of cases run in a loop, with the case's name traced so that a
// failure points at its row. The two helpers ask for the size first and then convert into a buffer
// of just that size, so a comparison through them also checks that both calls agree. Tests of
// sizes and errors call the functions directly and read the last error straight after the failing
// call. The last test changes the ANSI page that the other calls may resolve to, and sets 1252
// again before it goes on.
std::u16string to_wide(UINT cp, const std::string& s, DWORD flags = 0) {
    int n = MultiByteToWideChar(cp, flags, s.data(), int(s.size()), nullptr, 0);
    // A size of 0 means failure, and comes back as an empty string. The helper itself reports
    // nothing, so the caller's comparison with the expected text has to catch it.
    std::u16string out(size_t(n > 0 ? n : 0), u'\0');
    if (n > 0) { EXPECT_EQ(MultiByteToWideChar(cp, flags, s.data(), int(s.size()), out.data(), n), n); }
    return out;
}

// The default character and the used flag go to the size query as well as to the conversion,
// because the default changes the size: U+00E9 on page 932 takes one byte as "?" but two as
// "\x81\x45". After a success the flag holds what the second call wrote.
std::string to_bytes(UINT cp, const std::u16string& s, DWORD flags = 0, BOOL* used = nullptr, const char* def = nullptr) {
    int n = WideCharToMultiByte(cp, flags, s.data(), int(s.size()), nullptr, 0, def, used);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) { EXPECT_EQ(WideCharToMultiByte(cp, flags, s.data(), int(s.size()), out.data(), n, def, used), n); }
    return out;
}

// A row must hold in both directions, so a byte code that reads as a character but is not the one
// written for it does not belong here; the duplicates have a test of their own.
struct RoundTrip { const char* what; UINT cp; std::string bytes; std::u16string text; };
// Some literals are split because a hex escape takes in as many hex digits as follow: "\x9F"
// directly before B would be read as the single escape \x9FB.
const RoundTrip kRoundTrips[] = {
    {"1252 ASCII",                 1252, "Letter", u"Letter"},
    {"1252 euro and quotes",       1252, "\x80\x91\x92\x93\x94", u"\u20AC\u2018\u2019\u201C\u201D"},
    {"1252 dagger to Y diaeresis", 1252, "\x86\x87\x88\x89\x8A\x8B\x8C\x8E", u"\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D"},
    {"1252 rest of the high row",  1252, "\x82\x83\x84\x85\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F",
                                         u"\u201A\u0192\u201E\u2026\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178"},
    {"1252 holes are controls",    1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
    {"1252 Latin-1 half",          1252, "\xA0\xE9\xFF", u"\u00A0\u00E9\u00FF"},
    {"932 hiragana A",             932,  "\x82\xA0", u"\u3042"},
    {"932 kanji and ASCII",        932,  "A\x88\x9F" "B", u"A\u4E9CB"},
    {"932 half-width katakana",    932,  "\xB1\xDF", u"\uFF71\uFF9F"},
    {"932 backslash stays",        932,  "\x5C\x7E", u"\\~"},
    {"932 wave dash row",          932,  "\x81\x5C\x81\x60\x81\x61\x81\x7C", u"\u2015\uFF5E\u2225\uFF0D"},
    {"932 full-width signs",       932,  "\x81\x91\x81\x92\x81\xCA\xFA\x55", u"\uFFE0\uFFE1\uFFE2\uFFE4"},
    {"932 NEC and IBM rows",       932,  "\x87\x40\xFA\x40", u"\u2460\u2170"},
    {"932 user area",              932,  "\xF0\x40", u"\uE000"},
    {"932 singles the original keeps", 932, "\x80\xA0\xFD", u"\u0080\uF8F0\uF8F1"},
    {"UTF-8 all lengths",          CP_UTF8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
    {"Symbol",                     CP_SYMBOL, "\x01\x41\xB7", u"\u0001\uF041\uF0B7"},
};

}  // namespace

TEST(CodePage, RoundTripsEachPage) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_wide(c.cp, c.bytes, 0), c.text);
        // Starts as TRUE so that FALSE afterwards shows the conversion cleared it.
        BOOL used = TRUE;
        // CP_UTF8 refuses a pointer to the used flag with ERROR_INVALID_PARAMETER, so the flag is
        // asked for on the two byte pages only.
        const bool bytePage = c.cp == 1252 || c.cp == 932;
        EXPECT_EQ(to_bytes(c.cp, c.text, 0, bytePage ? &used : nullptr), c.bytes);
        if (bytePage) { EXPECT_FALSE(used); }
    }
}

TEST(CodePage, DuplicateCodesWriteTheirPreferredForm) {
    struct Case { std::u16string text; std::string bytes; };
    const Case cases[] = {
        {u"\uFFE2", "\x81\xCA"},   // also at 0xEEF9 and 0xFA54
        {u"\u2235", "\x81\xE6"},   // also at 0x8797 and 0xFA5B
        {u"\u2160", "\x87\x54"},   // also at 0xFA4A
        {u"\u7E8A", "\xFA\x5C"},   // also at 0xED40
        {u"\u2252", "\x81\xE0"},   // also at 0x8790
    };
    for (const Case& c : cases) EXPECT_EQ(to_bytes(932, c.text), c.bytes);
    // The other direction accepts the code that is not preferred, so bytes ED 40 read as U+7E8A
    // and are written back as FA 5C.
    EXPECT_EQ(to_wide(932, "\xED\x40"), u"\u7E8A");
}

TEST(CodePage, SizeProtocolCountsTheTerminatorOfMinusOne) {
    WCHAR w[8];
    // A length of -1 takes the text up to its terminator and counts that too, giving 3 + 1 = 4;
    // the explicit length 3 below gives 3.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, w, 8), 4);
    EXPECT_EQ(std::u16string(w), u"abc");
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, nullptr, 0), 3);
    // Four bytes make two characters, and the terminator makes 3: the result counts UTF-16 units,
    // not bytes.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x82\xA0\x82\xA2", -1, nullptr, 0), 3);

    // Too small: fails and leaves the buffer alone.
    std::memset(w, 0x55, sizeof w);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // The fill sets each byte to 0x55, so an untouched 16-bit unit reads 0x5555.
    EXPECT_EQ(w[0], WCHAR(0x5555));

    char b[8];
    // Two bytes for U+3042, one for "a" and one for the terminator. Room for 3 would hold the text
    // alone, yet the call below must fail without writing even the first character.
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042a", -1, nullptr, 0, nullptr, nullptr), 4);
    std::memset(b, 'x', sizeof b);
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042a", -1, b, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(b[0], 'x');
    EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042a", -1, b, 4, nullptr, nullptr), 4);
    EXPECT_STREQ(b, "\x82\xA0" "a");
}

TEST(CodePage, DefaultCharacterAndBestFit) {
    struct Case {
        const char* what; UINT cp; DWORD flags; std::u16string text; const char* def;
        std::string bytes; bool used;
    };
    // The flag reports the default character only: a best fit such as U+0141 to "L" leaves it
    // false, and refusing best fits turns the same kind of input into a default. A surrogate pair
    // is two units but gives one "?".
    const Case cases[] = {
        {"1252 no slot",                 1252, 0, u"a\u3042b", nullptr, "a?b", true},
        {"1252 own default",             1252, 0, u"\u3042", "*", "*", true},
        {"1252 best fit drops the mark", 1252, 0, u"\u0101\u0141", nullptr, "aL", false},
        {"1252 best fit refused",        1252, WC_NO_BEST_FIT_CHARS, u"\u0101", nullptr, "?", true},
        {"1252 best fit full-width",     1252, 0, u"\uFF21\uFF11", nullptr, "A1", false},
        {"1252 C1 without a slot",       1252, 0, u"\u0080", nullptr, "?", true},
        {"1252 surrogate pair is one",   1252, 0, u"\U0001F600", nullptr, "?", true},
        {"932 no slot",                  932,  0, u"\u00E9", nullptr, "?", true},
        {"932 double-byte default",      932,  0, u"\u00E9", "\x81\x45", "\x81\x45", true},
        {"932 best fit yen",             932,  0, u"\u00A5", nullptr, "\x5C", false},
        {"932 best fit refused",         932,  WC_NO_BEST_FIT_CHARS, u"\u00A5", nullptr, "?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so a call that never writes the flag fails
        // the check.
        BOOL used = !c.used;
        EXPECT_EQ(to_bytes(c.cp, c.text, c.flags, &used, c.def), c.bytes);
        EXPECT_EQ(bool(used), c.used);
    }
}

TEST(CodePage, InvalidInputReadsAsReplacementOrFails) {
    struct Case { const char* what; UINT cp; std::string bytes; std::u16string lenient; };
    // The number of replacements shows where reading resumes. After lead byte 82 with bad trail
    // 20, only the lead is replaced and 20 is read again as a space. The cut E2 82 is one
    // replacement, while C0 AF gives two and ED A0 80 three, one for each byte.
    const Case cases[] = {
        {"932 undefined pair",            932,     "\x85\x40", u"\u30FB"},
        {"932 lead byte with bad trail",  932,     "\x82\x20" "A", u"\u30FB A"},
        {"932 lead byte at the end",      932,     "A\x82", u"A\u30FB"},
        {"UTF-8 cut sequence",            CP_UTF8, "\xE2\x82" "A", u"\uFFFDA"},
        {"UTF-8 stray continuation",      CP_UTF8, "\x80" "A", u"\uFFFDA"},
        {"UTF-8 overlong",                CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"UTF-8 encoded surrogate",       CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_wide(c.cp, c.bytes), c.lenient);
        // Clears the code left by the row before, which would otherwise satisfy the check below
        // without this call setting it.
        SetLastError(0);
        // Even the size query must reject the input when the strict flag is given, before there is
        // any buffer to fill.
        EXPECT_EQ(MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.bytes.data(), int(c.bytes.size()), nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    }
    // A lone surrogate becomes U+FFFD in UTF-8 unless the caller asks for an error.
    EXPECT_EQ(to_bytes(CP_UTF8, u"a\xD800"), "a\xEF\xBF\xBD");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xD800", 2, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    // The symbol page reads byte 41 as U+F041, so a plain U+0041 has no byte there; the call fails
    // instead of writing a default character.
    EXPECT_EQ(WideCharToMultiByte(CP_SYMBOL, 0, u"A", 1, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, RefusesBadArguments) {
    WCHAR w[4];
    char b[4];
    BOOL used;
    struct Case { const char* what; std::function<int()> call; DWORD error; };
    // The calls are stored as lambdas and run in the loop below, so each one's error is read
    // before the next call can replace it. They capture the buffers by reference, which must
    // therefore outlive the table.
    const Case cases[] = {
        {"unknown page",       [&] { return MultiByteToWideChar(1250, 0, "a", 1, w, 4); }, ERROR_INVALID_PARAMETER},
        {"null source",        [&] { return MultiByteToWideChar(1252, 0, nullptr, 1, w, 4); }, ERROR_INVALID_PARAMETER},
        {"zero source length", [&] { return MultiByteToWideChar(1252, 0, "a", 0, w, 4); }, ERROR_INVALID_PARAMETER},
        {"negative output",    [&] { return MultiByteToWideChar(1252, 0, "a", 1, w, -1); }, ERROR_INVALID_PARAMETER},
        {"UTF-8 precomposed",  [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {"symbol with flags",  [&] { return MultiByteToWideChar(CP_SYMBOL, MB_ERR_INVALID_CHARS, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {"both compositions",  [&] { return MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
        {"wide unknown page",  [&] { return WideCharToMultiByte(437, 0, u"a", 1, b, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
        {"UTF-8 default char", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, b, 4, "?", nullptr); }, ERROR_INVALID_PARAMETER},
        {"UTF-8 used flag",    [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, b, 4, nullptr, &used); }, ERROR_INVALID_PARAMETER},
        {"1252 strict flag",   [&] { return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", 1, b, 4, nullptr, nullptr); }, ERROR_INVALID_FLAGS},
        {"zero wide length",   [&] { return WideCharToMultiByte(1252, 0, u"a", 0, b, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetLastError(), c.error);
    }
    const char16_t same[] = u"ab";
    // Source and destination are the same address. The 4 bytes of room would be enough for "ab",
    // so the refusal is about the shared buffer and not its size.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, same, 2, const_cast<char*>(reinterpret_cast<const char*>(same)), 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, AnsiPageIsSettable) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_FALSE(IsDBCSLeadByte(0x82));
    ASSERT_TRUE(PlatSetACP(932));
    EXPECT_EQ(GetACP(), 932u);
    // Setting the ANSI page to 932 moves the OEM page along with it, from 437.
    EXPECT_EQ(GetOEMCP(), 932u);
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
    EXPECT_FALSE(IsDBCSLeadByte(0xA1));
    EXPECT_EQ(to_wide(CP_ACP, "\x82\xA0"), u"\u3042");
    EXPECT_FALSE(PlatSetACP(1250));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A refused page leaves the earlier choice in force.
    EXPECT_EQ(GetACP(), 932u);
    ASSERT_TRUE(PlatSetACP(1252));
    // CP_ACP follows the page set at the time of the call: byte 80 is the euro sign under 1252 but
    // U+0080 under 932.
    EXPECT_EQ(to_wide(CP_ACP, "\x80"), u"\u20AC");

    struct Lead { BYTE b; BOOL lead; };
    // The values sit on both sides of the range ends: 81 to 9F and E0 to FC are lead bytes, while
    // A0 to DF between them are single bytes.
    const Lead leads[] = {{0x80, FALSE}, {0x81, TRUE}, {0x9F, TRUE}, {0xA0, FALSE}, {0xDF, FALSE},
                          {0xE0, TRUE}, {0xFC, TRUE}, {0xFD, FALSE}, {0x41, FALSE}};
    for (const Lead& l : leads) EXPECT_EQ(IsDBCSLeadByteEx(932, l.b), l.lead) << int(l.b);
    EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
    // E3 starts a three-byte sequence in UTF-8, yet it is not a lead byte in the double-byte
    // sense.
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xE3));
}
