// The settings document: parsing and rendering as tables of texts, typed values, files on disk
// (marks, damage, a save that finds no room, names that take no file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "dproc/stores/settingsfiles/setting_doc.h"
#include "support/file_size_limit.h"
#include "support/fresh_state.h"
#include "support/name_kinds.h"

namespace {

// Runs the settings document in memory first and then on disk. Parse and Render carry text into a
// document and back, and Shape flattens the parsed lists to one string, so that a case is a row of
// expected texts. A Doc owns its document, so FreeSettingDoc also runs when an ASSERT leaves a
// test early. The file tests put raw bytes into the folder of their fixture, load or save there,
// and compare the bytes that result. Where a test reads GetLastError after a refusal, it mostly
// clears the code first so that an older one cannot pass for the new.
struct DocDeleter {
    // unique_ptr skips its deleter for a null pointer, so a Doc made from a refused parse calls
    // nothing here.
    void operator()(SettingDoc* d) const { FreeSettingDoc(d); }
};
using Doc = std::unique_ptr<SettingDoc, DocDeleter>;

// The length goes in as characters, not bytes, and without the terminator. The Doc is empty when
// the parser returns null.
Doc Parse(const std::u16string& s) { return Doc(ParseSettingDoc(s.data(), DWORD(s.size()))); }

// Copies the rendered text into a string and gives the global memory back, so that callers have
// nothing to free.
std::u16string Render(const SettingDoc* d)
{
    DWORD cb = 0;
    WCHAR* t = SettingDocToText(d, &cb);
    EXPECT_NE(t, nullptr);
    // cb counts bytes and a character takes two: "k=v\r\n" comes back as 10 bytes, which makes 5
    // characters.
    std::u16string s(t, cb / 2);
    GlobalFree(t);
    return s;
}

// Sections and lines as "[name]" then kind:key=value per line, for comparing structure.
std::u16string Shape(const SettingDoc* d)
{
    std::u16string s;
    // Sections, and the lines within one, are singly linked lists in file order that end in null.
    for (const SettingSection* sec = d->first; sec; sec = sec->next) {
        // Lines ahead of the first header belong to a section with an empty name, which shows as
        // "[]".
        s += u"[" + std::u16string(sec->name) + u"]";
        for (const SettingLine* l = sec->first; l; l = l->next) {
            // The kind becomes one digit. In the table below a comment shows as 0, a key line as 1
            // and a blank line as 2.
            s += char16_t(u'0' + l->kind);
            // A comment is compared by its whole text, leading blanks included, while other lines
            // show the key and value the parser took out of them.
            s += l->kind == SETTING_LINE_COMMENT ? std::u16string(u"#") + l->text
                                                 : std::u16string(l->key) + u"=" + l->value;
            s += u"|";
        }
    }
    return s;
}

// Widens byte by byte, which is right for ASCII only. It serves for paths, numbers and plain
// names; texts with other characters are written as u"" literals.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Rendering is not a plain copy of the input: it ends the last line with CR LF, drops text behind
// a header, and puts an empty line between a section that has lines and the next header, unless
// one is there already.
TEST(SettingDoc, ParsesAndRenders)
{
    struct Case {
        const char* what;
        std::u16string text, shape, rendered;
    };
    // In the first row "a=1" precedes any header and lands in the nameless section. " k = v "
    // gives key "k" and value "v", yet renders with its blanks, because the line's own text is
    // written back. In the last row [B] has no lines, so no empty line goes between it and [C].
    const Case cases[] = {
        {"five lines", u"a=1\r\n[S]\r\n k = v \r\n\r\n;note", u"[]1a=1|[S]1k=v|2=|0#;note|",
         u"a=1\r\n\r\n[S]\r\n k = v \r\n\r\n;note\r\n"},
        {"last line without CR LF", u"[S]\r\nk=v", u"[S]1k=v|", u"[S]\r\nk=v\r\n"},
        {"final CR LF adds no line", u"[S]\r\nk=v\r\n", u"[S]1k=v|", u"[S]\r\nk=v\r\n"},
        {"lone CR and LF stay in the line", u"[S]\r\nk=a\rb\nc\r\n", u"[S]1k=a\rb\nc|",
         u"[S]\r\nk=a\rb\nc\r\n"},
        {"text behind the header", u"[S]x\r\nk=v", u"[S]1k=v|", u"[S]\r\nk=v\r\n"},
        {"empty brackets are a key line", u"[]", u"[]1[]=|", u"[]\r\n"},
        {"open bracket alone is a key line", u"[", u"[]1[=|", u"[\r\n"},
        {"k=a=b", u"[S]\r\nk=a=b", u"[S]1k=a=b|", u"[S]\r\nk=a=b\r\n"},
        {"leading equals sign is blank", u"[S]\r\n=v", u"[S]2=v|", u"[S]\r\n=v\r\n"},
        {"blanks only are a key", u"[S]\r\n \t", u"[S]1 \t=|", u"[S]\r\n \t\r\n"},
        {"comment after blanks", u"  ;c=1", u"[]0#  ;c=1|", u"  ;c=1\r\n"},
        {"empty line between sections kept once", u"[A]\r\nk=1\r\n\r\n[B]\r\nk=2", u"[A]1k=1|2=|[B]1k=2|",
         u"[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"},
        {"empty section after key section", u"[A]\r\nk=1\r\n[B]\r\n[C]\r\nk=2", u"[A]1k=1|[B][C]1k=2|",
         u"[A]\r\nk=1\r\n\r\n[B]\r\n[C]\r\nk=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d = Parse(c.text);
        // Shape and Render follow the pointer, so a refused parse has to end the test here.
        ASSERT_TRUE(d);
        EXPECT_EQ(Shape(d.get()), c.shape);
        EXPECT_EQ(Render(d.get()), c.rendered);
    }
}

// The name and key fields have fixed sizes, so 300 characters are held as 255 and 1,500 as 1,023.
// The line's full text, 1,502 characters here, is kept beside the cut key.
TEST(SettingDoc, CutsLongKeysAndNamesButNotTheLine)
{
    const std::u16string longKey(1500, u'k'), longName(300, u'n');
    Doc d = Parse(u"[" + longName + u"]\r\n" + longKey + u"=v");
    ASSERT_TRUE(d);
    // The text starts with a header, so there is no nameless section and the first one is the
    // long-named one.
    EXPECT_EQ(std::u16string(d->first->name), longName.substr(0, 255));
    EXPECT_EQ(std::u16string(d->first->first->key), longKey.substr(0, 1023));
    EXPECT_EQ(std::u16string(d->first->first->text), longKey + u"=v");
}

TEST(SettingDoc, RefusesEmptyText)
{
    SetLastError(0);
    // A valid pointer with length 0 is refused just like a null pointer with a length, so a
    // document cannot come from no text at all.
    EXPECT_EQ(ParseSettingDoc(u"x", 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ParseSettingDoc(nullptr, 3), nullptr);
}

// Both [S] sections stay apart in the document, and lookups as well as puts work on the first
// match.
TEST(SettingDoc, DuplicatesUseTheFirstAndPutsReplaceInPlace)
{
    Doc d = Parse(u"[S]\r\nk=1\r\nk=2\r\nz=0\r\n[S]\r\nk=3");
    ASSERT_TRUE(d);
    LONG v = 0;
    ASSERT_TRUE(GetSettingInt(d.get(), u"S", u"k", &v));
    EXPECT_EQ(v, 1);
    // Changes k=1 to k=9 where it stands. The second k=2 and the k=3 of the later [S] are left
    // alone.
    ASSERT_TRUE(PutSettingInt(d.get(), u"S", u"k", 9));
    // A new key goes to the end of the first [S], behind z=0, and not to the last section of that
    // name.
    ASSERT_TRUE(PutSettingInt(d.get(), u"S", u"new", 4));
    // No section T exists yet, so one is added at the end of the document.
    ASSERT_TRUE(PutSettingInt(d.get(), u"T", u"t", 5));
    EXPECT_EQ(Render(d.get()), u"[S]\r\nk=9\r\nk=2\r\nz=0\r\nnew=4\r\n\r\n[S]\r\nk=3\r\n\r\n[T]\r\nt=5\r\n");
}

TEST(SettingDoc, ValuesAndArguments)
{
    Doc d(CreateSettingDoc());
    ASSERT_TRUE(d);
    SetLastError(0);
    // A raw value may not be empty, since "k=" counts as having no value. An empty string is still
    // possible through PutSettingString below, which stores the quotes.
    EXPECT_FALSE(PutSettingValue(d.get(), u"S", u"k", u""));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(PutSettingValue(d.get(), u"", u"k", u"1"));
    EXPECT_FALSE(PutSettingValue(d.get(), u"S", nullptr, u"1"));
    EXPECT_EQ(d->first, nullptr) << "a refused put adds nothing";

    ASSERT_TRUE(PutSettingString(d.get(), u"S", u"e", u""));
    EXPECT_TRUE(HasSettingValue(d.get(), u"S", u"e"));
    // The old content tells the two cases apart: a stored empty string overwrites it, while a bare
    // "k=" further down leaves it.
    WCHAR buf[8] = u"keep";
    ASSERT_TRUE(GetSettingString(d.get(), u"S", u"e", buf, 8));
    EXPECT_EQ(std::u16string(buf), u"");

    Doc bare = Parse(u"[S]\r\nk=\r\n");
    EXPECT_FALSE(HasSettingValue(bare.get(), u"S", u"k"));
    EXPECT_FALSE(HasSettingValue(bare.get(), u"S", u""));
    LONG v = 7;
    // A key without a value is no error for the typed readers: the integer is set to 0, which the
    // starting 7 proves was written.
    ASSERT_TRUE(GetSettingInt(bare.get(), u"S", u"k", &v));
    EXPECT_EQ(v, 0);
    WCHAR keep[8] = u"keep";
    ASSERT_TRUE(GetSettingString(bare.get(), u"S", u"k", keep, 8));
    EXPECT_EQ(std::u16string(keep), u"keep");
    // A buffer of no characters cannot take even the terminator, so the call is refused.
    EXPECT_FALSE(GetSettingValue(bare.get(), u"S", u"k", nullptr, keep, 0));
    EXPECT_FALSE(HasSettingValue(nullptr, u"S", u"k"));
}

// Reading takes an optional blank and sign, then digits up to the first other character. "12abc"
// gives 12, "0x10" stops at the x and gives 0, and text without digits is 0 and still a success.
TEST(SettingDoc, IntegersReadAsLeadingDecimalDigits)
{
    const struct {
        const char16_t* raw;
        LONG want;
    } cases[] = {{u"12abc", 12}, {u"-7", -7}, {u"abc", 0}, {u"0x10", 0}, {u" +5", 5}, {u"2147483647", 2147483647}};
    for (const auto& c : cases) {
        Doc d = Parse(u"[S]\r\nk=" + std::u16string(c.raw));
        // Starts at a value no case expects, so a reader that leaves it unset fails the rows that
        // want 0.
        LONG v = 99;
        ASSERT_TRUE(GetSettingInt(d.get(), u"S", u"k", &v));
        EXPECT_EQ(v, c.want) << std::string(c.raw, c.raw + std::char_traits<char16_t>::length(c.raw));
    }
    Doc d(CreateSettingDoc());
    // Written as a subtraction because 2147483648 alone does not fit an int. The smallest LONG has
    // to render with all its digits.
    ASSERT_TRUE(PutSettingInt(d.get(), u"S", u"k", -2147483647 - 1));
    EXPECT_EQ(Render(d.get()), u"[S]\r\nk=-2147483648\r\n");
}

// The last two texts go to the limit of 1,023 stored characters, once with plain characters and
// once with escapes that take two places for one.
TEST(SettingDoc, StringsRoundTripWithEscapes)
{
    const std::u16string texts[] = {
        u"plain", u"line\nfeed\rreturn", u"\"quoted\" and 'single'", u"back\\slash\\", u"\u00e9\u4e2d\U0001F600",
        // 1,021 characters give 1,023 with the quotes.
        std::u16string(1021, u'x'),
        // 340 escapes and one character: 681 characters, 683 quoted.
        std::u16string(340, u'\n') + u"z",
    };
    for (const std::u16string& t : texts) {
        Doc d(CreateSettingDoc());
        ASSERT_TRUE(PutSettingString(d.get(), u"S", u"k", t.c_str()));
        // Longer than the longest text and filled with question marks, so the comparison below
        // depends on the terminator the reader writes.
        std::u16string buf(1100, u'?');
        ASSERT_TRUE(GetSettingString(d.get(), u"S", u"k", buf.data(), DWORD(buf.size())));
        EXPECT_EQ(std::u16string(buf.c_str()), t);
    }
    // The file text of k is "a\qb\" with its quotes. The value q is a single quote mark, both
    // opening and closing, and reads as empty; raw has no quotes and is taken as it stands.
    Doc d = Parse(u"[S]\r\nk=\"a\\qb\\\"\r\nraw=plain\r\nq=\"");
    WCHAR buf[16];
    ASSERT_TRUE(GetSettingString(d.get(), u"S", u"k", buf, 16));
    EXPECT_EQ(std::u16string(buf), u"ab") << "unknown escape dropped, trailing backslash dropped";
    ASSERT_TRUE(GetSettingString(d.get(), u"S", u"raw", buf, 16));
    EXPECT_EQ(std::u16string(buf), u"plain");
    ASSERT_TRUE(GetSettingString(d.get(), u"S", u"q", buf, 16));
    EXPECT_EQ(std::u16string(buf), u"");
}

// A value too long for the buffer is cut and the call still succeeds. The size counts the
// terminator, so 4 leaves room for "abc" and 3 for "ab".
TEST(SettingDoc, ValuesAreCutToTheBuffer)
{
    Doc d = Parse(u"[S]\r\nk=\"abcdef\"\r\nr=abcdef");
    WCHAR buf[6] = {u'?', u'?', u'?', u'?', u'?', u'?'};
    WCHAR guard[2] = {u'G', u'G'};
    ASSERT_TRUE(GetSettingString(d.get(), u"S", u"k", buf, 4));
    EXPECT_EQ(std::u16string(buf), u"abc");
    // The array has six places but the call was told four, so the fifth has to keep its mark.
    EXPECT_EQ(buf[4], u'?');
    ASSERT_TRUE(GetSettingValue(d.get(), u"S", u"r", nullptr, buf, 3));
    EXPECT_EQ(std::u16string(buf), u"ab");
    EXPECT_EQ(guard[0], u'G');
}

TEST(SettingDoc, AnsiStrings)
{
    Doc d(CreateSettingDoc());
    ASSERT_TRUE(PutSettingAnsiString(d.get(), u"S", u"k", "caf\xe9"));
    char buf[8];
    ASSERT_TRUE(GetSettingAnsiString(d.get(), u"S", u"k", buf, 8));
    EXPECT_STREQ(buf, "caf\xe9");
    SetLastError(0);
    // Unlike the wide reader, this one refuses a buffer that is too small: "caf\xe9" needs 5 bytes
    // with its terminator and gets 3.
    EXPECT_FALSE(GetSettingAnsiString(d.get(), u"S", u"k", buf, 3));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // A missing key is no failure either and reads as an empty string.
    ASSERT_TRUE(GetSettingAnsiString(d.get(), u"S", u"missing", buf, 8));
    EXPECT_STREQ(buf, "");
}

class SettingFile : public testsupport::StateTest {
protected:
    std::string Path(const char* name) const { return state_.dir() + "/" + name; }
    static void WriteBytes(const std::string& p, const std::string& bytes)
    {
        // Binary mode keeps CR LF, lone LF and zero bytes as given. The temporary stream closes at
        // the end of the statement, so the file is complete before it is loaded.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        // Stream-buffer iterators take the bytes raw, blanks and zeros included. A file that
        // cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static bool Exists(const std::string& p)
    {
        struct stat st;
        // stat follows links, so a link whose target is gone counts as not existing; the save test
        // below builds on that.
        return stat(p.c_str(), &st) == 0;
    }
};

TEST_F(SettingFile, SavesWithMarkAndLoadsWithOrWithout)
{
    Doc d(CreateSettingDoc());
    // These characters take two, three, three and four bytes in UTF-8, and the last is a surrogate
    // pair in UTF-16.
    const std::u16string text = u"\u00e9\u4e2d\uffee\U0001F600";
    ASSERT_TRUE(PutSettingString(d.get(), u"S\u4e2d", u"k", text.c_str()));
    const std::string p = Path("a.txt");
    ASSERT_TRUE(SaveSettingDoc(d.get(), U16(p).c_str()));
    const std::string bytes = ReadBytes(p);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3, 5), "[S\xE4\xB8\xAD");
    EXPECT_FALSE(Exists(p + ".new"));

    // First the file as saved, then the same bytes without the three of the mark. Both have to
    // load to the same document.
    for (const std::string& file : {bytes, bytes.substr(3)}) {
        WriteBytes(p, file);
        Doc back(LoadSettingDoc(U16(p).c_str()));
        ASSERT_TRUE(back);
        WCHAR buf[32];
        ASSERT_TRUE(GetSettingString(back.get(), u"S\u4e2d", u"k", buf, 32));
        EXPECT_EQ(std::u16string(buf), text);
        EXPECT_EQ(Render(back.get()), Render(d.get()));
    }
}

TEST_F(SettingFile, DamagedFilesFailCleanly)
{
    // A file is whole only if its last line is ended, by CR LF or by LF alone; a lone CR ends
    // nothing. Lines count from 1. Strings with a zero byte carry an explicit length, because the
    // literal would otherwise stop at the zero. A file cut inside a character is reported as bad
    // UTF-8, not as cut.
    const struct {
        const char* what;
        std::string bytes;
        DWORD err;            // 0: the file loads
        DWORD kind, line;     // where a damaged file stops being settings text
    } cases[] = {
        {"whole", "[S]\r\nk=\"\"\r\nj=\r\n", 0, SETTING_DOC_WHOLE, 0},
        {"lines an editor ended in LF alone", "[S]\r\nk=\"\"\nj=\n", 0, SETTING_DOC_WHOLE, 0},
        {"cut after LF-ended lines", "[S]\nk=1\nj=", ERROR_INVALID_DATA, SETTING_DOC_CUT, 3},
        {"empty", "", ERROR_INVALID_PARAMETER, SETTING_DOC_WHOLE, 0},
        {"mark only", "\xEF\xBB\xBF", ERROR_INVALID_PARAMETER, SETTING_DOC_WHOLE, 0},
        {"leading zero", std::string("\0[S]\r\nk=1\r\n", 11), ERROR_INVALID_DATA, SETTING_DOC_ZERO_BYTE, 1},
        {"mark then zero", std::string("\xEF\xBB\xBF\0k\r\n", 7), ERROR_INVALID_DATA, SETTING_DOC_ZERO_BYTE, 1},
        {"zero inside", std::string("[S]\r\nk=1\0j=2\r\n", 14), ERROR_INVALID_DATA, SETTING_DOC_ZERO_BYTE, 2},
        {"malformed UTF-8", "[S]\r\nk=1\r\nk=\xC3\x28\xFF\xE2\x82\r\n", ERROR_INVALID_DATA, SETTING_DOC_NOT_UTF8, 3},
        {"an encoded surrogate", "[S]\r\nk=\xED\xA0\x80\r\n", ERROR_INVALID_DATA, SETTING_DOC_NOT_UTF8, 2},
        {"cut inside a character", "[S]\r\nk=\xE4\xB8", ERROR_INVALID_DATA, SETTING_DOC_NOT_UTF8, 2},
        {"cut in half", "[S]\r\nk=1\r\nj=", ERROR_INVALID_DATA, SETTING_DOC_CUT, 3},
        {"one long line", std::string(300000, 'k') + "=" + std::string(70000, 'v'), ERROR_INVALID_DATA, SETTING_DOC_CUT, 1},
        {"lone CRs", std::string(5000, '\r'), ERROR_INVALID_DATA, SETTING_DOC_CUT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = Path("bad.txt");
        WriteBytes(p, c.bytes);
        SetLastError(0);
        // Neither 99 is an expected result, so the loader has to fill both fields on success and
        // on refusal alike.
        SettingDocDamage damage{99, 99};
        Doc d(LoadSettingDocEx(U16(p).c_str(), &damage));
        EXPECT_EQ(bool(d), c.err == 0);
        if (!d) {
            EXPECT_EQ(GetLastError(), c.err);
        }
        EXPECT_EQ(damage.kind, c.kind);
        EXPECT_EQ(damage.line, c.line);
        // The files that load hold an empty quoted k and a bare j, which have to read as a text
        // and as 0.
        if (d) {
            WCHAR buf[4];
            EXPECT_TRUE(GetSettingString(d.get(), u"S", u"k", buf, 4));
            LONG v;
            EXPECT_TRUE(GetSettingInt(d.get(), u"S", u"j", &v));
            EXPECT_EQ(v, 0);
        }
    }
    SetLastError(0);
    EXPECT_EQ(LoadSettingDoc(U16(Path("missing.txt")).c_str()), nullptr);
    EXPECT_NE(GetLastError(), DWORD(0));
    EXPECT_EQ(LoadSettingDoc(u""), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// The text goes into the file itself: a user's file that happens to be named like the target with ".new"
// behind it is no scratch file, and nothing is left beside the target.
TEST_F(SettingFile, SavingLeavesEveryOtherFileAlone)
{
    const std::string p = Path("mine.ini");
    // Made before the save, so a save that used this name for its own text would destroy it.
    WriteBytes(p + ".new", "the user's own notes");
    Doc d(CreateSettingDoc());
    ASSERT_TRUE(PutSettingInt(d.get(), u"S", u"k", 1));
    ASSERT_TRUE(SaveSettingDoc(d.get(), U16(p).c_str()));
    EXPECT_EQ(ReadBytes(p + ".new"), "the user's own notes");
    EXPECT_EQ(ReadBytes(p), "\xEF\xBB\xBF[S]\r\nk=1\r\n");
    size_t files = 0;
    // rfind from position 0 is a prefix test, and its result adds 0 or 1. The two names expected
    // are the target and the ".new" file.
    for (const auto& e : std::filesystem::directory_iterator(state_.dir()))
        files += e.path().filename().string().rfind("mine.ini", 0) == 0;
    EXPECT_EQ(files, 2u);
}

// A full disk (the file-size limit of the process stands in for one) fails the save before a byte of the
// previous file is overwritten: it stays as it was, and nothing is left beside it.
TEST_F(SettingFile, FailedSaveKeepsTheOldFile)
{
    const std::string p = Path("keep.txt");
    const std::string old = "\xEF\xBB\xBF[S]\r\nk=1\r\n";
    WriteBytes(p, old);
    Doc d(CreateSettingDoc());
    // The first hundred lines alone take 980 bytes, so the new text cannot fit under the limit of
    // 512, while the old file of 13 bytes does.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(PutSettingInt(d.get(), u"S", (u"key" + U16(std::to_string(i))).c_str(), i));

    BOOL ok;
    DWORD err;
    {
        // The limit holds for this block only. The error code is taken inside it, before leaving
        // the block can change it.
        testsupport::FileSizeLimit full(512);
        ASSERT_TRUE(full.ok());
        SetLastError(0);
        ok = SaveSettingDoc(d.get(), U16(p).c_str());
        err = GetLastError();
    }

    EXPECT_FALSE(ok);
    EXPECT_NE(err, DWORD(0));
    EXPECT_EQ(ReadBytes(p), old);
    EXPECT_FALSE(Exists(p + ".new"));

}

// The file a user names is written where it stands: a link to a file is followed and stays a link, and the
// file keeps its mode and its other names. Any other kind of name is refused at once (a FIFO without waiting
// for a reader) and left as it was, and nothing is made beside it.
TEST_F(SettingFile, SaveWritesThroughToAFileAndRefusesEveryOtherKind)
{
    namespace fs = std::filesystem;
    Doc d(CreateSettingDoc());
    ASSERT_TRUE(PutSettingInt(d.get(), u"S", u"k", 1));
    const std::string saved = "\xEF\xBB\xBF[S]\r\nk=1\r\n";
    const testsupport::NameKind files[] = {
        {"a file of mode 0640 with a second name", [](const std::string& at) {
             // The old text is longer than the 13 bytes saved, so a save that does not shorten the
             // file leaves a tail. The second hard link shows whether the same file was written: a
             // replacement would leave the old text under that name.
             std::ofstream(at) << "old text, longer than the new one, whose tail must go";
             return chmod(at.c_str(), 0640) == 0 && link(at.c_str(), (at + ".second").c_str()) == 0;
         }},
        {"a link to a file", [](const std::string& at) {
             std::ofstream(at + ".target") << "old";
             return testsupport::make_link(at, false);
         }},
    };
    struct Kind {
        testsupport::NameKind kind;
        bool written;
    };
    std::vector<Kind> kinds;
    for (const auto& k : files) kinds.push_back({k, true});
    for (const auto& k : testsupport::kNamesThatTakeNoFile) kinds.push_back({k, false});
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind.what);
        // A folder of its own for the case lets the test count all the names in it afterwards.
        const std::string folder = Path(("case" + std::to_string(++n)).c_str());
        fs::create_directory(folder);
        const std::string at = folder + "/dest.rzp";
        ASSERT_TRUE(k.kind.make(at));
        struct stat before{};
        // lstat looks at the name itself, so for a link the mode and inode compared below are
        // those of the link, not of its target.
        ASSERT_EQ(lstat(at.c_str(), &before), 0);
        const BOOL ok = SaveSettingDoc(d.get(), U16(at).c_str());
        EXPECT_EQ(bool(ok), k.written);
        struct stat after{};
        ASSERT_EQ(lstat(at.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "the name keeps its kind and mode";
        // The same inode means the name was not replaced by a new file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (k.written) {
            const std::string file = S_ISLNK(after.st_mode) ? at + ".target" : at;
            EXPECT_EQ(ReadBytes(file), saved);
            if (Exists(at + ".second")) {
                EXPECT_EQ(ReadBytes(at + ".second"), saved);
            }
        } else {
            // A link that leads nowhere is reported as a missing file, since it is a link by lstat
            // but does not exist by stat. The other refused kinds give access denied.
            EXPECT_EQ(GetLastError(), DWORD(S_ISLNK(before.st_mode) && !Exists(at) ? ERROR_FILE_NOT_FOUND
                                                                                   : ERROR_ACCESS_DENIED));
            // Saving to a dangling link must not create the file it points to.
            EXPECT_FALSE(Exists(at + ".target") && fs::is_regular_file(at + ".target"));
        }
        size_t names = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++names;
        // The name itself, plus a target and a second name where the case made them; each adds 0
        // or 1.
        EXPECT_EQ(names, size_t(1 + Exists(at + ".target") + Exists(at + ".second")));
    }
}

// A FIFO or a device named for reading fails at once, rather than waiting for a writer or reading for ever.
TEST_F(SettingFile, LoadRefusesFifosAndDevices)
{
    const std::string fifo = Path("fifo.rzp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody opens the FIFO for writing and /dev/zero has no end, so the loader has to refuse by
    // the kind of file before it reads.
    for (const std::string& p : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(p);
        SettingDocDamage damage{99, 99};
        EXPECT_EQ(LoadSettingDocEx(U16(p).c_str(), &damage), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_EQ(damage.kind, DWORD(SETTING_DOC_WHOLE)) << "no damage of a text: no text was read";
    }
}

}  // namespace
