// Message tables: entry numbers from keys, the two long texts, texts cut to their slots, newline
// escapes, message boxes through the platform's scripted MessageBoxW, and the language tag.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/builtin_messages.h"
#include "common/wrx_files.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "plat/win.h"

namespace {

// Tables allocated and filled from one compiled description; freed afterwards.
class MsgTablesTest : public ::testing::Test {
protected:
    // Every test starts with newly allocated tables and an empty message box record, so box
    // indexes count from 0 in each test.
    void SetUp() override
    {
        ASSERT_TRUE(AllocMsgTables());
        PlatResetMessageBoxes();
    }
    // The handles in g_MsgTables are valid only until here; the box record is cleared so that no
    // scripted answer or logged box reaches the next test.
    void TearDown() override
    {
        FreeMsgTables();
        PlatResetMessageBoxes();
    }
    // Compiles the given sections and loads every table from the one file. A table whose section
    // the source leaves out keeps its contents. A failed assertion here returns from this helper
    // only, not from the calling test.
    void load(const std::string& source)
    {
        wrxtest::TempFile file(wrxtest::compile("format sectioned\n" + source));
        auto f = wrxtest::open(file.path());
        ASSERT_TRUE(f);
        for (int i = 0; i < MSGTBL_COUNT; ++i)
            LoadMsgTable(f.get(), kMsgTableSections[i], g_MsgTables.ahTable[i]);
    }
    // Returns the stored text with its newline escapes unexpanded. The size constant is in bytes,
    // hence the division by 2 for WCHAR units, and the buffer has room for the long texts too.
    static std::u16string entry(MsgTableId id, int n)
    {
        WCHAR buf[MSG_LONG_TEXT_BYTES / 2];
        CopyMsgTableEntry(id, n, buf, MSG_LONG_TEXT_BYTES / 2);
        return buf;
    }
    // Reads back the box with index i, counted from 0 since the last reset. Caption and record are
    // optional outputs, and texts longer than 399 characters would not fit the buffers.
    static std::u16string box_text(DWORD i, std::u16string* caption = nullptr, PlatMessageBoxRecord* rec = nullptr)
    {
        WCHAR c[400] = {}, t[400] = {};
        PlatMessageBoxRecord r = {};
        EXPECT_TRUE(PlatGetMessageBox(i, &r, c, 400, t, 400));
        if (caption) *caption = c;
        if (rec) *rec = r;
        return t;
    }
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Only the first run of digits counts: "A7b9" gives 7, "M12x3" gives 12 and "X05" gives 5, while a
// key without digits such as "Only" gives entry 0. Number 999 lies past the last entry, 998, and
// is dropped.
TEST_F(MsgTablesTest, KeysNameTheirEntryByTheFirstDigitRun)
{
    load("section MessageStr entries\n"
         "  Msg5 text=\"five\"\n  Only text=\"zero\"\n  A7b9 text=\"seven\"\n  M12x3 text=\"twelve\"\n"
         "  Msg0999 text=\"past the table\"\n  Msg998 text=\"last\"\n  Empty998 text=\"\"\n"
         "section ChgMessageStr entries\n  X05 text=\"first\"\n  5 text=\"later wins\"\n");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 5), u"five");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 0), u"zero");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 7), u"seven");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 12), u"twelve");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 998), u"last") << "an empty text leaves the entry";
    // "X05" and "5" both name entry 5, so the one read later replaces the other.
    EXPECT_EQ(entry(MSGTBL_CHG, 5), u"later wins");
    // The length leaves out the terminator: "five" gives 4. Numbers outside the table, 999 and -1,
    // give 0 rather than reading beyond it.
    EXPECT_EQ(GetMsgTableTextLen(g_MsgTables.ahTable[MSGTBL_MESSAGE], 5), 4u);
    EXPECT_EQ(GetMsgTableTextLen(g_MsgTables.ahTable[MSGTBL_MESSAGE], 999), 0u);
    EXPECT_EQ(GetMsgTableTextLen(g_MsgTables.ahTable[MSGTBL_MESSAGE], -1), 0u);
}

// A 290-character text does not fit a 290-unit slot with its terminator: it is cut to 289, and the
// next entry's slot is untouched.
TEST_F(MsgTablesTest, LongTextsAreCutToTheirSlot)
{
    // Hint 307 and tool chip 340 are the two entries with room for long texts, so their 400 and
    // 450 characters survive whole. Tool chip 341 has 289 characters, the longest text that fits
    // an ordinary slot.
    load("section HintStr entries\n  H6 text=\"" + repeat('a', 290) + "\"\n  H7 text=\"next\"\n"
         "  H307 text=\"" + repeat('b', 400) + "\"\n"
         "section ToolChipStr entries\n  T340 text=\"" + repeat('c', 450) + "\"\n  T341 text=\"" + repeat('d', 289) + "\"\n");
    EXPECT_EQ(entry(MSGTBL_HINT, 6), std::u16string(289, u'a'));
    EXPECT_EQ(entry(MSGTBL_HINT, 7), u"next");
    EXPECT_EQ(entry(MSGTBL_HINT, 307), std::u16string(400, u'b')) << "from the long-text block";
    EXPECT_EQ(GetMsgTableTextLen(g_MsgTables.ahTable[MSGTBL_HINT], 307), 0u) << "the table's slot stays empty";
    EXPECT_EQ(entry(MSGTBL_TOOLCHIP, 340), std::u16string(450, u'c'));
    EXPECT_EQ(entry(MSGTBL_TOOLCHIP, 341), std::u16string(289, u'd'));
}

TEST_F(MsgTablesTest, MissingSectionLeavesTheTable)
{
    // The file is valid but holds only an unrelated section, so the FALSE below comes from the
    // missing name and not from a failed open.
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection X pairs\n"));
    auto f = wrxtest::open(file.path());
    EXPECT_FALSE(LoadMsgTable(f.get(), "MessageStr", g_MsgTables.ahTable[MSGTBL_MESSAGE]));
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 0), u"");
}

// The driver's own texts of the messages that many models lack stand until a model's own text replaces them;
// an empty text in the model leaves them as it leaves any entry.
TEST_F(MsgTablesTest, TheDriversOwnTextsStandWhereTheModelHasNone)
{
    // A string cannot be built from a null pointer, so both numbers must be ones the driver has a
    // text for; BuiltInMessageStr returns null for others, as for 7 below.
    const std::u16string own248 = BuiltInMessageStr(248), own478 = BuiltInMessageStr(478);
    ASSERT_FALSE(own248.empty());
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 248), own248) << "before any model is read";
    // The empty text for 248 must leave the driver's words, while 478 has words of its own and
    // replaces them.
    load("section MessageStr entries\n  Msg248 text=\"\"\n  Msg478 text=\"Model's own %s\"\n");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 248), own248);
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 478), u"Model's own %s");
    EXPECT_EQ(entry(MSGTBL_MESSAGE, 247), u"") << "no text of its own";
    WCHAR shown[MSG_ENTRY_CCH];
    // Read through GetMessageStr rather than entry(), because only the former turns the stored
    // escape into a line break.
    GetMessageStr(248, shown, MSG_ENTRY_CCH);
    EXPECT_NE(std::u16string(shown).find(u"them. \nThey"), std::u16string::npos) << "its line break as a model's";
    EXPECT_FALSE(own478.empty());
    EXPECT_EQ(BuiltInMessageStr(7), nullptr);
}

// Every conflict and question the driver's own checks can add has words: in the sample model, and in the
// driver for a model that has none (the conflict and question boxes' captions and headings among them).
TEST_F(MsgTablesTest, EveryMessageTheChecksAddHasWordsInTheSampleAndTheDriver)
{
    // Each row ties a table to the function that supplies the driver's own texts for it. When a
    // check starts to use another message number, add it here so that both sources are tested.
    const struct {
        MsgTableId table;
        LPCWSTR (*builtIn)(LONG);
        std::vector<int> numbers;
    } kUsed[] = {
        {MSGTBL_CST, BuiltInConflictMessage,
         {0, 1, 70, 71, 72, 140, 141, 142, 143, 145, 146, 147, 150, 162, 697, 698, 699, 737, 816}},
        {MSGTBL_CHG, BuiltInChangeMessage, {0, 1, 147}},
    };
    for (const auto& t : kUsed)
        for (int n : t.numbers) {
            // Tested for null before use, so a number without a text is reported as a failure
            // instead of crashing the test.
            const LPCWSTR own = t.builtIn(n);
            EXPECT_TRUE(own && own[0]) << kMsgTableSections[t.table] << " " << n << ": no text in the driver";
            EXPECT_EQ(entry(t.table, n), own ? std::u16string(own) : u"") << "before any model is read";
        }
    auto f = wrxtest::open(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX");
    ASSERT_TRUE(f);
    for (int i = 0; i < MSGTBL_COUNT; ++i) {
        WCHAR* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[i]));
        // The tables already hold the driver's own texts from the allocation. Without this
        // clearing, a text missing from the sample would be hidden by the driver's and the last
        // loop would pass regardless.
        std::fill(p, p + MSG_TABLE_ENTRIES * MSG_ENTRY_CCH, WCHAR(0));   // the sample's texts alone
        GlobalUnlock(g_MsgTables.ahTable[i]);
        LoadMsgTable(f.get(), kMsgTableSections[i], g_MsgTables.ahTable[i]);
    }
    for (const auto& t : kUsed)
        for (int n : t.numbers)
            EXPECT_NE(entry(t.table, n), u"") << kMsgTableSections[t.table] << " " << n << ": no text in the sample";
}

TEST_F(MsgTablesTest, NewlineEscapesBecomeABlankAndALineFeed)
{
    // After C++ unescaping, the file holds a backslash and n between the words and two backslashes
    // and n at the end. Both must come out as one blank and one line feed.
    load("section MessageStr entries\n  M1 text=\"one\\ntwo\\\\n\"\n");
    WCHAR buf[MSG_ENTRY_CCH];
    GetMessageStr(1, buf, MSG_ENTRY_CCH);
    EXPECT_EQ(std::u16string(buf), u"one \ntwo \n");
    // Prefilled without a terminator, so the test proves that one is written: four units hold
    // "one" and the closing zero.
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    GetMessageStr(1, small, 4);
    EXPECT_EQ(std::u16string(small), u"one") << "cut, terminated";
    // A null buffer must be accepted by both functions, even when the size passed with it is not
    // 0.
    GetMessageStr(1, nullptr, 10);
    ExpandNewlineEscapes(nullptr);
    // A backslash as the last character starts no escape; it stays, and the scan must not run past
    // the terminator.
    WCHAR tail[] = u"end\\";
    ExpandNewlineEscapes(tail);
    EXPECT_EQ(std::u16string(tail), u"end\\");
}

TEST_F(MsgTablesTest, MessageBoxesComposeCaptionTextsAndArguments)
{
    load("section MessageStr entries\n"
         "  M1 text=\"Caption\"\n  M2 text=\"%d of %d pages\"\n  M3 text=\" (more)\"\n  M4 text=\"Name %s in %s\"\n"
         "  M5 text=\"%s %p %n %d %d %d\"\n  M6 text=\"Line\\nNext\"\n");
    // The scripted answer serves one box only. The first call returns IDNO, and the later ones
    // fall back to their default button.
    ASSERT_TRUE(PlatScriptMessageBoxAnswer(IDNO));
    // Entry 1 is the caption, entry 2 the text and entry 3 is appended to it; the numbers 4 and 9
    // then fill "%d of %d pages".
    EXPECT_EQ(MyMessageBox(nullptr, 1, 2, 3, MB_YESNO | MB_ICONQUESTION, 4, 9), IDNO);
    EXPECT_EQ(MyMessageBox(nullptr, 1, 2, 0, MB_OK, 1, 2), IDOK);
    // The second text number is -1 here, and like 0 above it adds nothing.
    EXPECT_EQ(MyMessageBoxStr(nullptr, 1, 4, -1, MB_OKCANCEL, u"alice", nullptr), IDOK);
    EXPECT_EQ(MyMessageBox(nullptr, 1, 5, 0, MB_YESNO | MB_DEFBUTTON2, 7, 8), IDNO) << "the default button";
    EXPECT_EQ(MyMessageBox(nullptr, 1, 6, 0, MB_OK, 0, 0), IDOK);
    ASSERT_EQ(PlatGetMessageBoxCount(), 5u);
    std::u16string caption;
    PlatMessageBoxRecord r;
    EXPECT_EQ(box_text(0, &caption, &r), u"4 of 9 pages (more)");
    EXPECT_EQ(caption, u"Caption");
    EXPECT_EQ(r.uType, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(r.nAnswer, IDNO);
    EXPECT_EQ(box_text(1), u"1 of 2 pages") << "no second text for entry 0";
    EXPECT_EQ(box_text(2), u"Name alice in ") << "a null string is empty";
    // A format from the data file takes only the arguments given, of the right kind.
    const std::u16string odd = box_text(3);
    // The arguments are numbers, so "%s" is left as written. With the blank it takes three
    // characters, which puts "%p" at position 3.
    EXPECT_EQ(odd.find(u"%p"), 3u) << std::string(odd.begin(), odd.end());
    EXPECT_EQ(box_text(4), u"Line \nNext");
    // Five boxes were shown, with indexes 0 to 4, so 5 is the first index refused.
    EXPECT_FALSE(PlatGetMessageBox(5, nullptr, nullptr, 0, nullptr, 0));
}

TEST_F(MsgTablesTest, ShowMessageStrBoxNeedsCaptionAndText)
{
    load("section MessageStr entries\n  M1 text=\"Caption\"\n  M2 text=\"Text\\nkept\"\n");
    // The arguments are offsets in characters into the message table, not entry numbers, hence the
    // factor MSG_ENTRY_CCH.
    EXPECT_EQ(ShowMessageStrBox(nullptr, 1 * MSG_ENTRY_CCH, 2 * MSG_ENTRY_CCH), 1);
    // Entry 3 is empty and 999 lies past the table. Both calls return 0 without showing a box, so
    // the count below stays 1.
    EXPECT_EQ(ShowMessageStrBox(nullptr, 1 * MSG_ENTRY_CCH, 3 * MSG_ENTRY_CCH), 0);
    EXPECT_EQ(ShowMessageStrBox(nullptr, 1 * MSG_ENTRY_CCH, 999 * MSG_ENTRY_CCH), 0);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    PlatMessageBoxRecord r;
    EXPECT_EQ(box_text(0, nullptr, &r), u"Text\\nkept") << "no escapes expanded here";
    EXPECT_EQ(r.uType, UINT(MB_ICONWARNING));
}

// Languages with a row in the table give a name, such as 0x409 for "EN-US". Others give their
// number as four upper-case hex digits, so 0x40c becomes "040C".
TEST(FrameworkLanguageTag, TableRowsOrHexOfTheModelsLanguage)
{
    const struct { LONG id; std::u16string tag; } cases[] = {
        {0x11, u"JA"}, {0x409, u"EN-US"}, {0x40c, u"040C"}, {0xf, u"IS"}, {0x804, u"ZH-CN"}, {0, u"0000"},
    };
    UiDeviceModel model = {};
    for (const auto& c : cases) {
        model.nCountry = c.id;
        pUiDeviceModel = &model;
        EXPECT_EQ(std::u16string(GetLanguageTag()), c.tag) << c.id;
    }
    // The global points at a local variable and must be cleared before the test returns. Without a
    // model the tag is that of language 0.
    pUiDeviceModel = nullptr;
    EXPECT_EQ(std::u16string(GetLanguageTag()), u"0000");
}

// Both ends of the accepted range are tested: 0 and IDNO + 1, which is 8, are refused, and the
// refusal sets the last error.
TEST(FrameworkMessageBox, ScriptRefusesAnswersNoBoxOffers)
{
    EXPECT_FALSE(PlatScriptMessageBoxAnswer(0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(PlatScriptMessageBoxAnswer(IDNO + 1));
    // This test does not use the fixture, so it clears the record itself, before the boxes and
    // again at the end.
    PlatResetMessageBoxes();
    // Null text and caption are allowed. With no scripted answer the default button decides: the
    // third of Yes, No and Cancel here, the first of Retry and Cancel in the next call.
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_RETRYCANCEL), IDRETRY);
    WCHAR cut[3];
    PlatMessageBoxRecord r;
    // Index 1 is the second box. The text is not wanted, so its buffer is null with size 0.
    ASSERT_TRUE(PlatGetMessageBox(1, &r, cut, 3, nullptr, 0));
    EXPECT_EQ(std::u16string(cut), u"c");
    PlatResetMessageBoxes();
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

}  // namespace
