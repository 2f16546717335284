// Command templates as they reach the printer: quoting and escapes, placeholders and their fields, the
// /OMIT flag, commands that are dropped, and the text writers behind the variables.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core_fixture.h"
#include "drender/core/spool.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/job_variables.h"
#include "drender/jobticket/template_expand.h"

namespace {

using core_test::BarePdev;

// Recorder appends here, so a command that arrives in several spool writes still reads as one
// string; Write clears it between templates.
std::string g_wire;
// Stands in for the spool's write function. It reports the full count and TRUE, so the spool sees
// a complete write and has no remainder to send again.
BOOL Recorder(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    g_wire.append(static_cast<const char*>(pBuf), cbBuf);
    *pcWritten = cbBuf;
    return TRUE;
}

// What the last formatter call was given.
struct Seen {
    // calls counts formatter calls since the last reset; the other fields hold only the latest
    // call.
    int calls, api, utf8, cipher;
    DWORD limit;
};
Seen g_seen;
// A test may point this at another text; SetUp puts the default back, since expected lengths such
// as 8 depend on it.
const char* g_text = "Jonathan";

// The right-hand side is built from the old g_seen before the assignment, so the call count
// survives while the other fields are replaced.
int Remember(int api, int utf8, int cipher, DWORD limit) {
    g_seen = {g_seen.calls + 1, api, utf8, cipher, limit};
    return 1;
}
int Echo(XlPDEV*, int api, int utf8, int cipher, char* out, DWORD limit) {
    Remember(api, utf8, cipher, limit);
    return PutText(g_text, utf8, out, limit);
}
// Result 0 says that the value cannot be produced. The template writer must then drop the whole
// command, including text that stood before the placeholder.
int Refuse(XlPDEV*, int api, int utf8, int cipher, char*, DWORD limit) {
    Remember(api, utf8, cipher, limit);
    return 0;
}
// Uses the whole limit and leaves no terminator, so the value's length has to be bounded by the
// limit and not by a search for NUL. With length -1 it yields 1024 bytes, and two such values fill
// the 2048 bytes of a command.
int Fill(XlPDEV*, int api, int utf8, int cipher, char* out, DWORD limit) {
    Remember(api, utf8, cipher, limit);
    std::memset(out, 'F', limit);
    return 1;
}
// Succeeds with a result other than 1 and writes nothing, which lets a test tell a formatter's own
// result from the writer's usual 1.
int EmptyTwo(XlPDEV*, int api, int utf8, int cipher, char*, DWORD limit) {
    Remember(api, utf8, cipher, limit);
    return 2;
}
// The third column says which spellings of a placeholder are accepted: %s{(Name)...} is the plain
// form and %s{API(Name)...} the API form. The row with the null name ends the table, so new rows
// go before it.
const JobVariable kVariables[] = {
    {"Echo", Echo, kBothForms},
    {"ApiOnly", Echo, kApiForm},
    {"PlainOnly", Echo, kPlainForm},
    {"Refuse", Refuse, kBothForms},
    {"Fill", Fill, kBothForms},
    {"EmptyTwo", EmptyTwo, kBothForms},
    {"Abcdefghijklmnopqrstuvwxyz01234", Echo, kBothForms},   // 31 characters
    {nullptr, nullptr, 0},
};

// Swaps the spool writer and the variable table for the ones above, both process-wide, and takes
// them out again after the test so that other tests see the real ones.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_wire.clear();
        // The value-initialised struct also sets the call count to 0, which the tests that expect
        // no formatter call rely on.
        g_seen = {};
        g_text = "Jonathan";
        SetSpoolWriterForTest(Recorder);
        SetJobVariablesForTest(kVariables);
    }
    void TearDown() override {
        SetJobVariablesForTest(nullptr);
        SetSpoolWriterForTest(nullptr);
    }
    // The bytes one template puts on the wire, and its result.
    std::string Write(const std::string& templ, int* result) {
        // Dropping earlier bytes first makes an empty return value mean that this template wrote
        // nothing.
        g_wire.clear();
        *result = WriteCommandTemplate(pdev_.p, templ.c_str());
        // The command may still sit in the spool's buffer; without the flush g_wire could be read
        // before Recorder has seen it.
        FlushSpool(pdev_.p);
        return g_wire;
    }
    BarePdev pdev_;
};

// Shows bytes as text, so that a failed comparison prints control characters and NULs. The loop
// variable is unsigned because a negative char would be widened and print as FFFFFFE9 and not E9;
// b holds two digits, a blank and the terminator.
std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

}  // namespace

// Covers the step that turns a stored command text into bytes, apart from placeholders, and needs
// no fixture because neither spool nor variables take part.
TEST(UnquoteCommand, TranslatesEscapesUpToTheClosingQuote) {
    // bytes is a std::string and not a C string because one case expects a NUL in its middle.
    struct Case { const char* what; const char* templ; std::string bytes; };
    // A hexadecimal escape takes two characters, and one that is no digit counts as 0: \xZ1 gives
    // 01 and \x1Z gives 10. If the text ends inside an escape, the escape yields nothing, so AB\x4
    // gives AB. In the last case the first quote opens the text and the second closes it at once,
    // so AB is not reached.
    const Case kCases[] = {
        {"no quotes", "@PJL JOB", "@PJL JOB"},
        {"quoted, flags behind", "\"@PJL JOB\" /OMIT", "@PJL JOB"},
        {"escaped quote and backslash", "\"A\\\"B\\\\C\"", "A\"B\\C"},
        {"line ends", "A\\r\\nB", "A\r\nB"},
        {"hexadecimal in either case", "\\x1B\\x4a\\x4A", "\x1BJJ"},
        {"a high half that is no digit", "\\xZ1", std::string("\x01", 1)},
        {"a low half that is no digit", "\\x1Z", "\x10"},
        {"a NUL byte by its escape", "A\\x00B", std::string("A\0B", 3)},
        {"any other escaped character", "\\q\\%", "q%"},
        {"a backslash at the very end", "AB\\", "AB"},
        {"a hexadecimal escape cut by the end", "AB\\x4", "AB"},
        {"only the first quote is skipped", "\"\"AB", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        char out[64] = {};
        // The returned count is the only measure of the output, since no terminator is written and
        // a NUL can be part of the data.
        const DWORD n = UnquoteCommand(c.templ, out, sizeof out);
        EXPECT_EQ(Hex(std::string(out, n)), Hex(c.bytes));
    }
    // The capacity bounds the output; nothing is terminated.
    char small[4];
    // The filler marks untouched bytes: after a call with capacity 3 the fourth must still be '#'.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(UnquoteCommand("\"ABCDEFG\"", small, 3), 3u);
    EXPECT_EQ(std::string(small, 4), "ABC#");
}

// Runs whole templates through parsing, expansion and spooling. A result of 0 goes with an empty
// wire, because a command is sent complete or not at all.
TEST_F(TemplateTest, WritesTheCommandWithItsPlaceholdersExpanded) {
    struct Case { const char* what; const char* templ; std::string wire; int result; };
    // An unknown name is not an error: its value is empty and the result stays 1, but with /OMIT
    // the empty value suppresses the command. A broken placeholder gives 0. The flag counts only
    // behind the closing quote, so /OMIT inside the text is sent as text. At the upper end, two
    // values of 1024 bytes make exactly 2048; one X before them leaves 1023 for the second value,
    // and one X behind them finds no room, so both commands are dropped.
    const Case kCases[] = {
        {"an empty template", "", "", 1},
        {"no placeholder", "\"@PJL JOB\\r\\n\"", "@PJL JOB\r\n", 1},
        {"a value in the text", "@PJL SET USERNAME=\\\"%s{(Echo),-1,,}\\\"\\r\\n", "@PJL SET USERNAME=\"Jonathan\"\r\n", 1},
        {"an unescaped quote ends the text", "@PJL A=\"%s{(Echo),-1,,}\"", "@PJL A=", 1},
        {"two values", "%s{(Echo),3,,}-%s{(Echo),-1,,}", "Jon-Jonathan", 1},
        {"the declared length cuts", "%s{(Echo),5,,}X", "JonatX", 1},
        {"no number is length 0", "A%s{(Echo),,,}B", "AB", 1},
        {"blanks and a plus sign", "%s{(Echo), +3,,}", "Jon", 1},
        {"the largest length", "%s{(Echo),999,,}", "Jonathan", 1},
        {"a length of four characters", "A%s{(Echo),1000,,}", "", 0},
        {"an unknown name writes nothing for it", "A%s{(Nobody),-1,,}B", "AB", 1},
        {"an unknown name with /OMIT", "\"A%s{(Nobody),-1,,}B\" /OMIT", "", 1},
        {"/OMIT keeps the variable's result", "\"A%s{(EmptyTwo),-1,,}\" /OMIT", "", 2},
        {"/OMIT with a value", "\"A%s{(Echo),-1,,}\" /OMIT", "AJonathan", 1},
        {"/OMIT in any letter case", "\"A%s{(Nobody),,,}\" /omit", "", 1},
        {"a flag behind escapes is found", "\"\\r\\n\\r\\nA/B%s{(Nobody),,,}\" /OMIT", "", 1},
        {"a slash inside the text is no flag", "\"\\x41\\x42\\x43/OMIT%s{(Nobody),,,}\"", "ABC/OMIT", 1},
        {"a percent sign of another kind ends the scan", "A%d %s{(Echo),-1,,}", "A%d %s{(Echo),-1,,}", 1},
        {"no opening parenthesis", "A%s{Echo),-1,,}", "", 0},
        {"no closing parenthesis", "A%s{(Echo,-1,,}", "", 0},
        {"two commas only", "A%s{(Echo),-1,}", "", 0},
        {"no closing brace", "A%s{(Echo),-1,,", "", 0},
        {"a name of 31 characters", "%s{(Abcdefghijklmnopqrstuvwxyz01234),-1,,}", "Jonathan", 1},
        {"a name of 32 characters", "A%s{(Abcdefghijklmnopqrstuvwxyz012345),-1,,}", "", 0},
        {"the API form of an API variable", "%s{API(ApiOnly),-1,,}", "Jonathan", 1},
        {"the plain form of an API variable", "A%s{(ApiOnly),-1,,}", "", 0},
        {"the API form in lower case", "A%s{api(PlainOnly),-1,,}", "", 0},
        {"the plain form of a plain variable", "%s{(PlainOnly),-1,,}", "Jonathan", 1},
        {"a value that cannot be produced", "A%s{(Refuse),-1,,}B", "", 0},
        {"a cipher field of another name", "%s{(Echo),-1,,XES}", "Jonathan", 1},
        {"values that fill the command exactly", "%s{(Fill),-1,,}%s{(Fill),-1,,}", std::string(2048, 'F'), 1},
        {"a value beyond the room left", "X%s{(Fill),-1,,}%s{(Fill),-1,,}", "", 0},
        {"text beyond the room left", "%s{(Fill),-1,,}%s{(Fill),-1,,}X", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starts at a value that no case expects, so a result left unset would show.
        int result = -1;
        // Write has to run before the next line reads result, so the two checks cannot change
        // places.
        EXPECT_EQ(Write(c.templ, &result), c.wire);
        EXPECT_EQ(result, c.result);
    }
    int result = -1;
    // A null template is refused with 0, unlike the empty template above, which succeeds with 1
    // and writes nothing.
    EXPECT_EQ(WriteCommandTemplate(pdev_.p, nullptr), 0);
    EXPECT_EQ(Write("A%s{(Echo),-1,,}", &result), "AJonathan");
}

// The cipher field picks the kind by its first three letters; DES always gets 72 bytes of room. Which cipher
// runs is the model's business (no model here: the value goes as it is).
TEST_F(TemplateTest, CipherFieldsChooseTheKindAndTheDesLength) {
    struct Case { const char* templ; int cipher; DWORD limit; };
    // For DES the declared 10 is replaced by 72, while AES keeps its declared 16, and -1 stands
    // for the full 1024. Case does not matter and letters behind the third are ignored, so des3 is
    // DES; DE is too short to match and leaves the value plain.
    const Case kCases[] = {
        {"P=%s{(Echo),10,,DES}", kCipherDes, 72},
        {"P=%s{(Echo),10,,des3}", kCipherDes, 72},
        {"P=%s{(Echo),-1,,AES}", kCipherAes, 1024},
        {"P=%s{(Echo),16,UTF8,aes}", kCipherAes, 16},
        {"P=%s{(Echo),16,,DE}", kCipherNone, 16},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.templ);
        // No model is attached, so there is no machine cipher: a value asked encrypted drops its command.
        int result = -1;
        // The conditions on c.cipher here and below depend on kCipherNone being zero and the other
        // kinds being non-zero.
        EXPECT_EQ(Write(c.templ, &result), c.cipher ? "" : "P=Jonathan");
        EXPECT_EQ(result, c.cipher ? 0 : 1);
        // The formatter was reached even where the command was dropped: the value is produced
        // first with the cipher's limit, and only the encryption after it fails.
        EXPECT_EQ(g_seen.cipher, c.cipher);
        EXPECT_EQ(g_seen.limit, c.limit);

        char value[kValueCapacity] = {};
        // Starts at a wrong length, so the check for 0 proves that a failed call resets it.
        ULONGLONG cb = 99;
        int cipher = -1;
        EXPECT_EQ(ExpandPlaceholder(pdev_.p, c.templ, value, sizeof value, &cb, &cipher), c.cipher ? 0 : 1);
        EXPECT_EQ(cipher, c.cipher);
        // The 8 is the length of "Jonathan"; a declared length of 10 or 16 does not pad the value.
        EXPECT_EQ(cb, c.cipher ? 0u : 8u);
        // Without a PDEV there is no key to encrypt with: the value is dropped, never sent plain.
        cb = 99;
        EXPECT_EQ(ExpandPlaceholder(nullptr, c.templ, value, sizeof value, &cb, &cipher), c.cipher ? 0 : 1);
        if (c.cipher) {
            // After a failed encryption the buffer must not keep the plain value, so the eight
            // bytes where the name would stand are expected to be zero.
            EXPECT_EQ(std::string(value, 8), std::string(8, '\0'));
        }
    }
}

// Calls ExpandPlaceholder directly and checks what the formatter was handed, which the wire alone
// cannot show.
TEST_F(TemplateTest, PlaceholderFieldsReachTheFormatter) {
    struct Case { const char* text; int api, utf8; DWORD limit; std::string value; };
    // Negative lengths other than -1 also mean the full 1024, whereas 0 is a real limit that
    // leaves no room. The encoding field is compared by its first four letters without regard to
    // case, so "utf8 please" selects UTF-8 and "UTF-8" or "UTF" do not. Text around the
    // placeholder is skipped and does not enter the value.
    const Case kCases[] = {
        {"%s{(Echo),-1,,}", 0, 0, 1024, "Jonathan"},
        {"%s{(Echo),-5,,}", 0, 0, 1024, "Jonathan"},
        {"%s{ApI(Echo),4,,}", 1, 0, 4, "Jona"},
        {"%s{(Echo),0,,}", 0, 0, 0, ""},
        {"%s{(Echo),-1,UTF8,}", 0, 1, 1024, "Jonathan"},
        {"%s{(Echo),-1,utf8 please,}", 0, 1, 1024, "Jonathan"},
        {"%s{(Echo),-1,UTF-8,}", 0, 0, 1024, "Jonathan"},
        {"%s{(Echo),-1,UTF,}", 0, 0, 1024, "Jonathan"},
        {"text before %s{(Echo),2,,} and after", 0, 0, 2, "Jo"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        char value[kValueCapacity];
        // Zeroes the buffer because the comparison below reads value as a C string and a value cut
        // at its limit has no terminator of its own.
        std::memset(value, 0, sizeof value);
        ULONGLONG cb = 0;
        int cipher = -1;
        EXPECT_EQ(ExpandPlaceholder(pdev_.p, c.text, value, sizeof value, &cb, &cipher), 1);
        EXPECT_EQ(g_seen.api, c.api);
        EXPECT_EQ(g_seen.utf8, c.utf8);
        EXPECT_EQ(g_seen.limit, c.limit);
        EXPECT_EQ(cipher, kCipherNone);
        EXPECT_EQ(std::string(value), c.value);
        EXPECT_EQ(cb, c.value.size());
    }
    // Text that is no placeholder gives an empty value and calls nothing.
    g_seen = {};
    // Old content and an old length are put in on purpose: both must be cleared although no
    // formatter runs. The null last argument shows that a caller may leave out the cipher kind.
    char value[8] = "stale";
    ULONGLONG cb = 5;
    EXPECT_EQ(ExpandPlaceholder(pdev_.p, "no percent", value, sizeof value, &cb, nullptr), 1);
    EXPECT_EQ(ExpandPlaceholder(pdev_.p, "50% off", value, sizeof value, &cb, nullptr), 1);
    EXPECT_EQ(value[0], '\0');
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(g_seen.calls, 0);
}

TEST(PutText, CopiesOrConvertsWithinTheLimit) {
    struct Case { const char* what; const char* text; int utf8; DWORD limit; std::string bytes; };
    // Pairs of backslashes are read from the left: of three, the first two become CR LF and the
    // third stays. With limit 2 only one backslash of the pair fits, so no break is made. In UTF-8
    // the accented letter takes two bytes, so "caf" plus that letter needs 5; with limit 4 the
    // result stops at 3 bytes and not in the middle of the letter.
    const Case kCases[] = {
        {"copied", "Jonathan", 0, 16, "Jonathan"},
        {"cut at the limit, unterminated", "Jonathan", 0, 3, "Jon"},
        {"two backslashes are a line break", "a\\\\b", 0, 16, "a\r\nb"},
        {"three backslashes", "a\\\\\\b", 0, 16, "a\r\n\\b"},
        {"a pair split by the limit stays", "a\\\\b", 0, 2, "a\\"},
        {"the ANSI code page as UTF-8", "caf\xE9", 1, 16, "caf\xC3\xA9"},
        {"UTF-8 cut before a whole character", "caf\xE9", 1, 4, "caf"},
        {"UTF-8 that just fits", "caf\xE9", 1, 5, "caf\xC3\xA9"},
        {"line breaks after conversion", "\xE9\\\\", 1, 16, "\xC3\xA9\r\n"},
        {"an empty text", "", 0, 16, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        char out[32];
        // A visible filler shows both the terminator, where there is one, and a write past the
        // limit. The limits stay below the buffer's 32 bytes, so out[c.limit] is a valid guard
        // byte.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(PutText(c.text, c.utf8, out, c.limit), 1);
        EXPECT_EQ(Hex(std::string(out, c.bytes.size())), Hex(c.bytes));
        // Terminated when shorter than the limit; nothing written past the limit.
        if (c.bytes.size() < c.limit && !c.bytes.empty()) {
            EXPECT_EQ(out[c.bytes.size()], '\0');
        }
        EXPECT_EQ(out[c.limit], '#');
    }
}

TEST(PutWideText, ConvertsToUtf8OrTheAnsiCodePage) {
    struct Case { const char* what; std::u16string text; int utf8; DWORD limit; std::string bytes; };
    // The euro sign takes three UTF-8 bytes, so two of them need 6 and a limit of 5 keeps only the
    // first. The code page cases expect E9 for the accented letter and a question mark for a
    // character that the page cannot hold.
    const Case kCases[] = {
        {"UTF-8", u"caf\u00E9", 1, 16, "caf\xC3\xA9"},
        {"ANSI", u"caf\u00E9", 0, 16, "caf\xE9"},
        {"UTF-8 cut before a whole character", u"\u20AC\u20AC", 1, 5, "\xE2\x82\xAC"},
        {"ANSI cut at the limit", u"Jonathan", 0, 3, "Jon"},
        {"a character the code page lacks", u"a\u4E00", 0, 16, "a?"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        char out[32];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(PutWideText(c.text.c_str(), c.utf8, out, c.limit), 1);
        // Hex prints three characters per byte, hence the factor 3 to compare only the expected
        // bytes.
        EXPECT_EQ(Hex(std::string(out, c.limit)).substr(0, 3 * c.bytes.size()), Hex(c.bytes));
        // Unlike PutText, whose test asks for just one terminator, the rest of the room up to the
        // limit must be zero here: with limit 5 and one euro sign, the last two bytes.
        EXPECT_EQ(std::string(out + c.bytes.size(), c.limit - c.bytes.size()), std::string(c.limit - c.bytes.size(), '\0'));
        EXPECT_EQ(out[c.limit], '#');
    }
    char out[8];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(PutWideText(u"", 1, out, 6), 1);
    // An empty text still clears its six bytes, and the two behind them stay untouched.
    EXPECT_EQ(std::string(out, 8), std::string(6, '\0') + "##");
}

// Templates made of the characters that matter to the parser, of any length: whatever they hold, the
// command stays within its buffer and nothing is read past the template's end.
TEST_F(TemplateTest, ArbitraryTemplatesStayWithinTheirBuffers) {
    static const char kAlphabet[] = "%s{}(),\\\"/xXAPIapiUTF8DESAESOMIT0123456789- EchoFillNobody";
    // Whole pieces of syntax are mixed in because single random characters would rarely form a
    // valid placeholder, and the expansion code would hardly be reached.
    const std::string fragments[] = {"%s{(Echo),-1,,}", "%s{(Fill),-1,,}", "%s{API(ApiOnly),5,UTF8,}", "\\x", "/OMIT",
                                  "%s{(Echo),3,,DES}", "\\\"", "%s{("};
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 rng(1214);
    for (int round = 0; round < 2000; ++round) {
        std::string templ;
        // Lengths up to 1599 characters, with two 1024-byte Fill values possible early on, bring
        // the output to the command's capacity and beyond. A fragment added last may run a little
        // past the chosen length.
        const size_t length = rng() % 1600;
        while (templ.size() < length) {
            if (rng() % 4 == 0)
                templ += fragments[rng() % std::size(fragments)];
            else
                templ += kAlphabet[rng() % (sizeof kAlphabet - 1)];
        }
        SCOPED_TRACE(templ);
        int result = -1;
        const std::string wire = Write(templ, &result);
        ASSERT_LE(wire.size(), kCommandCapacity);
        // A failed template must leave nothing behind, not even the text in front of the faulty
        // placeholder.
        if (result == 0) {
            ASSERT_EQ(wire, "");
        }
    }
}
