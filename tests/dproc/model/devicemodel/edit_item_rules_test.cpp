// Edit-field input rules: unit conversion and range texts, length counting and cutting in the
// ANSI code page and UTF-8, the loader over whole and damaged item sections, the item text check,
// and the two exports as other libraries reach them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui_fixture.h"
#include "common/wrx_files.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/msg_tables.h"
#include "plat/win.h"

namespace {

// Restores the system code page after a case that switches it.
struct CodePage {
    // The member initializer runs before the constructor body, so this holds the old code page by
    // the time PlatSetACP changes it.
    UINT saved = GetACP();
    explicit CodePage(UINT cp) { PlatSetACP(cp); }
    ~CodePage() { PlatSetACP(saved); }
};

TEST(EditItemUnits, ConversionRoundsBoundsOutwardAndValuesToNearest)
{
    // The in and out values are integers in the from and to units. A limit must never admit a
    // value outside the exact one, so 1001 hundredths of an inch, 254.254 mm, becomes 255 as a
    // minimum and 254 as a maximum. The last three rows show that equal units, an unknown unit or
    // unit 0 leave the value as it was.
    struct Case { LONG from, to, rounding, in, out; };
    const Case kCases[] = {
        {UNIT_IN100, UNIT_MM, ROUND_MIN, 1000, 254},
        {UNIT_IN100, UNIT_MM, ROUND_MAX, 1001, 254},
        {UNIT_IN100, UNIT_MM, ROUND_MIN, 1001, 255},
        {UNIT_IN100, UNIT_MM, ROUND_NEAREST, 1002, 255},   // 254.508
        {UNIT_IN100, UNIT_MM, ROUND_MIN, -1001, -254},     // a minimum goes towards plus infinity
        {UNIT_IN100, UNIT_MM, ROUND_MAX, -1001, -255},
        {UNIT_MM10, UNIT_MM, ROUND_MIN, 1004, 100},        // tenths to millimetres: (v + 5) / 10 always
        {UNIT_MM10, UNIT_MM, ROUND_MAX, 1005, 101},
        {UNIT_MM, UNIT_MM10, ROUND_MIN, 25, 250},
        {UNIT_MM, UNIT_IN100, ROUND_MIN, 254, 1000},
        {UNIT_MM, UNIT_IN100, ROUND_MAX, 255, 1003},       // 1003.9
        {UNIT_MM, UNIT_IN100, ROUND_MIN, 255, 1004},
        {UNIT_MM10, UNIT_IN1000, ROUND_NEAREST, 2100, 8268},   // 8267.7
        {UNIT_IN1000, UNIT_IN100, ROUND_MAX, 8267, 826},
        {UNIT_IN1000, UNIT_IN100, ROUND_MIN, 8261, 827},
        {UNIT_IN100, UNIT_IN1000, ROUND_MIN, 827, 8270},
        {UNIT_IN1000, UNIT_MM10, ROUND_NEAREST, 8268, 2100},
        {UNIT_MM, UNIT_MM, ROUND_MIN, 7, 7},
        {UNIT_MM, 9, ROUND_MIN, 7, 7},
        {0, UNIT_MM, ROUND_MIN, 7, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to) + " " + std::to_string(c.in));
        // ConvertUnitValue writes its result over its input, so each row works on a copy and the
        // table stays constant.
        LONG v = c.in;
        ConvertUnitValue(c.from, c.to, c.rounding, &v);
        EXPECT_EQ(v, c.out);
    }
}

TEST(EditItemUnits, RangeBoundsAsTheMessagesShowThem)
{
    // The bound is in rule unit ru and the text in display unit du. In whole millimetres the exact
    // bound follows in brackets when the rounded number lies outside it: a minimum of 100.4 shows
    // as 100 and a maximum of 100.5 as 101, so both add it. A minimum of 100.5 shows as 101, which
    // is inside, and adds nothing. An open bound prints a single space.
    struct Case { LONG bound; BOOL max; LONG ru, du; std::u16string text; };
    const Case kCases[] = {
        {1005, TRUE, UNIT_MM10, UNIT_MM, u"101(100.5)"},
        {1004, FALSE, UNIT_MM10, UNIT_MM, u"100(100.4)"},
        {1005, FALSE, UNIT_MM10, UNIT_MM, u"101"},
        {1000, FALSE, UNIT_IN100, UNIT_MM, u"254"},
        {1005, TRUE, UNIT_MM10, UNIT_MM10, u"100.5"},
        {1000, TRUE, UNIT_MM10, UNIT_IN100, u"3.93"},
        {1000, FALSE, UNIT_MM10, UNIT_IN1000, u"3.938"},
        {-15, FALSE, 0, 0, u"-15"},
        {EDIT_NO_BOUND, FALSE, UNIT_MM10, UNIT_MM, u" "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.bound));
        WCHAR out[48];
        FormatRangeBound(c.bound, c.max, c.ru, c.du, out, 48);
        EXPECT_EQ(std::u16string(out), c.text);
    }
}

TEST(EditItemUnits, ParsingAndFormattingByDisplayUnit)
{
    // The result is in the smallest step of the display unit, so 100.5 in tenths gives 1005.
    // Missing decimals count as zeros (-3.9 in hundredths is -390), and surplus ones are dropped
    // without rounding (3.9378 in thousandths is 3937).
    EXPECT_EQ(ParseValueByUnit(u" 254", UNIT_MM), 254);
    EXPECT_EQ(ParseValueByUnit(u"100.5", UNIT_MM10), 1005);
    EXPECT_EQ(ParseValueByUnit(u"-3.9", UNIT_IN100), -390);
    EXPECT_EQ(ParseValueByUnit(u"3.9378", UNIT_IN1000), 3937);
    EXPECT_EQ(ParseValueByUnit(u"42", 0), 42);
    // An overlong number stays out of range instead of wrapping to one that may pass the check.
    EXPECT_EQ(ParseValueByUnit(u"99999999999", 0), 0x7FFFFFFF);
    // Scaling to thousandths would give -3,000,000,000, which does not fit a 32-bit LONG, so the
    // result stops at the negative limit.
    EXPECT_EQ(ParseValueByUnit(u"-3000000", UNIT_IN1000), -0x7FFFFFFF);
    WCHAR t[32];
    ASSERT_TRUE(FormatValueByUnit(1005, UNIT_MM10, UNIT_MM, t, 32));
    EXPECT_EQ(std::u16string(t), u"100.5");
    // 1000 hundredths are 10 inches, or 10000 thousandths. The zeros after the point are kept so
    // that the text shows the precision of its unit.
    ASSERT_TRUE(FormatValueByUnit(1000, UNIT_IN100, UNIT_IN1000, t, 32));
    EXPECT_EQ(std::u16string(t), u"10.000");
    ASSERT_TRUE(FormatValueByUnit(-7, 0, 0, t, 32));
    EXPECT_EQ(std::u16string(t), u"-7");
    // Having no unit on both sides means a plain integer, as in the case above, but a rule unit
    // without a display unit is refused.
    EXPECT_FALSE(FormatValueByUnit(7, UNIT_IN1000, 0, t, 32));
}

TEST(EditItemLength, CutsAtTheLastWholeCharacter)
{
    // The ANSI byte counts below hold for code page 932, where the hiragana used here take two
    // bytes each. The guard puts the earlier page back even when an assertion ends the test early.
    CodePage cp(932);
    // The limit is in the unit that kind names, bytes or characters, while kept is the number of
    // UTF-16 units left. With five UTF-8 bytes and two 3-byte characters, the second would end at
    // byte 6, so one character is kept.
    struct Case { const char* what; LONG kind, limit; std::u16string text; LONG kept; };
    const Case kCases[] = {
        {"six double-byte characters, ten bytes", EDIT_LEN_ANSI, 10, u"\u3042\u3044\u3046\u3048\u304A\u304B", 5},
        {"two 3-byte characters, five bytes", EDIT_LEN_UTF8, 5, u"\u3042\u3044", 1},
        {"characters", EDIT_LEN_CHARS, 3, u"abcdef", 3},
        {"mixed bytes", EDIT_LEN_ANSI, 3, u"a\u3042b", 2},
        {"fits", EDIT_LEN_UTF8, 9, u"a\u00E9\u3042", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::u16string t = c.text;
        EXPECT_EQ(CutItemText(c.kind, t.data(), c.limit), c.kept);
        // The cut puts a terminator into the buffer but cannot change the size of the
        // std::u16string. Going through c_str() compares the text up to that terminator.
        EXPECT_EQ(std::u16string(t.c_str()), c.text.substr(0, size_t(c.kept)));
    }
    // One, two and three bytes for the three characters.
    EXPECT_EQ(Utf8Length(u"a\u00E9\u3042"), 6);
    EXPECT_EQ(AnsiLength(u"a\u3042\uFF71"), 4);   // the half-width katakana is one byte
}

// A description file holding item sections laid out as the model stores them.
struct ItemSection {
    // Must stay shorter than 48 bytes, because wrx_image copies it to the start of a 64-byte
    // header and later writes the next-section offset at byte 48.
    std::string name;
    std::vector<BYTE> data;   // from section offset + 64
};

// Appends the low byte first, the order in which the test image stores its numbers.
void put32(std::vector<BYTE>& v, DWORD x)
{
    for (int i = 0; i < 4; ++i) v.push_back(BYTE(x >> (8 * i)));
}

// Describes one item rule before it is turned into bytes. Blocks 0 and 1 hold one byte per
// character, blocks 2 and 3 two bytes with the low one first. The tag at the same index says
// whether the listed characters are forbidden or allowed.
struct RuleSpec {
    LONG lenKind = EDIT_LEN_CHARS, minLen = 0, maxLen = 10, minValue = EDIT_NO_BOUND, maxValue = EDIT_NO_BOUND;
    LONG tags[4] = {0, 0, 0, 0};
    std::vector<std::vector<BYTE>> blocks = {{}, {}, {}, {}};
    LONG checkKind = EDIT_CHECK_MESSAGE;
};

// Lays out 24 zero bytes, six LONGs, four blocks of tag, count and data, then ten LONGs of check
// kinds and message numbers. With empty blocks that is 24 + 24 + 32 + 40 = 120 bytes. The two
// optional arguments produce damaged sections: cutTail drops the last 40 bytes, and a nonzero
// countOverride falsifies the count of the last block.
std::vector<BYTE> rule_bytes(const RuleSpec& s, bool cutTail = false, DWORD countOverride = 0)
{
    std::vector<BYTE> v(24, 0);
    for (LONG x : {s.lenKind, s.minLen, s.maxLen, s.minValue, s.maxValue, LONG(0)}) put32(v, DWORD(x));
    for (int c = 0; c < 4; ++c) {
        put32(v, DWORD(s.tags[c]));
        // Counts are in characters, not bytes, so the four bytes of '-', 0, '_', 0 are stored as
        // 2.
        const DWORD n = DWORD(c >= 2 ? s.blocks[c].size() / 2 : s.blocks[c].size());
        put32(v, c == 3 && countOverride ? countOverride : n);
        v.insert(v.end(), s.blocks[c].begin(), s.blocks[c].end());
    }
    if (!cutTail)
        for (LONG x : {s.checkKind, LONG(1), LONG(2), LONG(3), LONG(4), LONG(0), LONG(0), LONG(0), LONG(0), LONG(0)})
            put32(v, DWORD(x));
    return v;
}

// Builds the file image: an 8-byte header with the total size at offset 4, then each section as a
// 64-byte header followed by its data. Sections start on multiples of four.
wrxtest::Bytes wrx_image(const std::vector<ItemSection>& sections)
{
    wrxtest::Bytes img(8, 0);
    std::vector<size_t> starts;
    for (const ItemSection& s : sections) {
        while (img.size() % 4) img.push_back(0);
        starts.push_back(img.size());
        std::vector<BYTE> rec(64, 0);
        std::memcpy(rec.data(), s.name.c_str(), s.name.size());
        img.insert(img.end(), rec.begin(), rec.end());
        img.insert(img.end(), s.data.begin(), s.data.end());
    }
    const DWORD end = DWORD(img.size());
    // The links need a second pass, since a section's start is known only after the padding before
    // it. A first section with 120 data bytes starts at 8 and links to 8 + 64 + 120 = 192. The
    // last one links to the end of the image.
    for (size_t i = 0; i < starts.size(); ++i) {
        const DWORD next = i + 1 < starts.size() ? DWORD(starts[i + 1]) : end;
        std::memcpy(img.data() + starts[i] + 48, &next, 4);
    }
    std::memcpy(img.data() + 4, &end, 4);
    return img;
}

class EditItemLoad : public ::testing::Test {
protected:
    // The loaded rules outlive the test body, so without this the next test could find items it
    // never loaded.
    void TearDown() override { FreeEditItemRules(); }
    void load(const std::vector<ItemSection>& sections)
    {
        // The file is declared before the handle, so the handle is released first. Both are gone
        // when load returns, which means the tests read rules that no longer depend on the open
        // file.
        wrxtest::TempFile file(wrx_image(sections));
        auto f = wrxtest::open(file.path());
        // A failed assertion here leaves load but not the calling test, which then goes on without
        // rules.
        ASSERT_TRUE(f);
        LoadEditItemRules(f.get(), nullptr);
    }
};

TEST_F(EditItemLoad, ReadsTheFixedPartTheBlocksAndTheMessageGroups)
{
    RuleSpec s;
    s.lenKind = EDIT_LEN_ANSI;
    s.minLen = 1;
    s.maxLen = 32;
    s.tags[0] = EDIT_TAG_FORBIDDEN;
    s.blocks[0] = {'x', 'y'};
    s.tags[2] = EDIT_TAG_ALLOWED;
    s.blocks[2] = {'-', 0, '_', 0};
    load({{"Paper_Name", rule_bytes(s)}});
    const EditItemRule* r = GetEditItemRule(1553);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nLenKind, EDIT_LEN_ANSI);
    EXPECT_EQ(r->nMaxLen, 32);
    EXPECT_EQ(r->aBlocks[0].nCount, 2u);
    EXPECT_EQ(r->aBlocks[2].nCount, 2u);
    // A block with count 0 has a null pData, so code that walks the blocks must go by the count.
    EXPECT_EQ(r->aBlocks[1].pData, nullptr);
    EXPECT_EQ(r->nCheckKind, EDIT_CHECK_MESSAGE);
    // The message numbers 1 to 4 written by rule_bytes all differ, so a value read from a
    // neighbouring slot would show up here.
    EXPECT_EQ(r->nRangeFmtInchMsg, 4);
    EXPECT_EQ(GetEditItemRule(1555), nullptr);

    // The filter takes forbidden letters and unlisted punctuation out of both texts.
    WCHAR w[16] = u"ax-b.y_";
    char a[16] = "ax-b.y_";
    // Both lengths are passed in and updated. The narrow and wide texts lose the same characters:
    // x, the full stop and y go, so 7 becomes 4.
    int cw = 7, ca = 7, removed = 0;
    EXPECT_TRUE(FilterItemChars(r, a, &ca, w, &cw, &removed));
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(std::u16string(w), u"a-b_");
    EXPECT_STREQ(a, "a-b_");
    EXPECT_EQ(ca, 4);
}

TEST_F(EditItemLoad, DamagedSectionsLeaveTheirItemsWithoutRules)
{
    RuleSpec s;
    s.blocks[3] = {0x82, 0xA0};
    // The count claims 0x40000000 two-byte characters, or 0x80000000 bytes, while the block holds
    // two bytes.
    std::vector<BYTE> pastSection = rule_bytes(s, false, 0x40000000);
    std::vector<BYTE> cut = rule_bytes(s, true);
    // Thirty bytes end inside the 48 bytes that come before the first block.
    std::vector<BYTE> shortFixed(30, 0);
    // The whole section comes last on purpose: it is found only if the loader moves on past each
    // damaged one.
    load({{"Paper_Name", pastSection}, {"Copies", cut}, {"BoxNum", shortFixed}, {"SecurePrintId", rule_bytes(s)}});
    EXPECT_EQ(GetEditItemRule(1553), nullptr) << "count past the section";
    EXPECT_EQ(GetEditItemRule(1011), nullptr) << "message groups cut";
    EXPECT_EQ(GetEditItemRule(1419), nullptr) << "fixed part cut";
    EXPECT_NE(GetEditItemRule(1424), nullptr) << "a whole item after damaged ones";
}

TEST_F(EditItemLoad, ItemTextCheckUsesTheNamedItemsOwnRule)
{
    // The strict item's name is a prefix of the loose item's and comes first in the file, so a
    // prefix match would pick the wrong rule. "Light blue" has 10 characters, which passes a
    // maximum of 12 and fails one of 3.
    RuleSpec strict;
    strict.maxLen = 3;
    RuleSpec loose;
    loose.maxLen = 12;
    loose.minLen = 2;
    loose.tags[1] = EDIT_TAG_FORBIDDEN;
    loose.blocks[1] = {'7'};
    load({{"PaperColorName", rule_bytes(strict)}, {"PaperColorNameAuto", rule_bytes(loose)}});
    // The lower of the rule's maximum and the caller's limit applies. Item names match without
    // regard to case, and an item without a rule accepts the text whatever the limit.
    struct Case { const char* item; std::u16string text; LONG limit; BOOL valid; };
    const Case kCases[] = {
        {"PaperColorNameAuto", u"Light blue", 64, TRUE},
        {"papercolornameauto", u"Light blue", 64, TRUE},
        {"PaperColorName", u"Light blue", 64, FALSE},
        {"PaperColorNameAuto", u"Light blue", 5, FALSE},   // the caller's limit is lower
        {"PaperColorNameAuto", u"x", 64, FALSE},           // below the minimum length
        {"PaperColorNameAuto", u"Blue 7", 64, FALSE},      // a forbidden digit
        {"NoSuchItem", u"anything at all, however long", 1, TRUE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.item));
        EXPECT_EQ(IsValidItemText(c.item, c.text.c_str(), c.limit), c.valid);
    }
}

// The checks of a page's edit field while the user types and before the value is applied.
class EditItemField : public EditItemLoad {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AllocMsgTables());
        PlatResetMessageBoxes();
        // Message n starts n * MSG_ENTRY_CCH characters into the table. The texts must be in place
        // before a check composes a message box from them.
        auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_MESSAGE]));
        for (auto [n, text] : {std::pair<int, const char16_t*>{1, u"Paper name"}, {2, u"Use\\n"}, {3, u"[%s...%s]"},
                               {5, u"Length"}, {6, u"Name length: "}, {7, u"%d to %d"}}) {
            std::u16string t = text;
            std::memcpy(p + n * MSG_ENTRY_CCH, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
        }
        GlobalUnlock(g_MsgTables.ahTable[MSGTBL_MESSAGE]);
    }
    void TearDown() override
    {
        // This override hides the base version, so it has to call it for the rules to be freed.
        EditItemLoad::TearDown();
        FreeMsgTables();
        PlatResetMessageBoxes();
    }
    static std::vector<BYTE> with_messages(std::vector<BYTE> v)
    {
        // check kind stays; caption 1, text 2, range formats 3 and 3; length check 114 with 5, 6, 7.
        const size_t g = v.size() - 40;
        // The first entry is rebuilt from the two low bytes of the stored check kind, which is
        // enough for kinds below 65536. The input must come from rule_bytes with its tail intact,
        // because the last 40 bytes are overwritten.
        const LONG group[10] = {LONG(v[g]) | LONG(v[g + 1]) << 8, 1, 2, 3, 3, EDIT_CHECK_LENGTH, 5, 6, 7, 0};
        std::memcpy(v.data() + g, group, sizeof group);
        return v;
    }
    std::u16string text(HWND d, int id)
    {
        WCHAR t[128] = {};
        GetDlgItemTextW(d, id, t, 128);
        return t;
    }
};

TEST_F(EditItemField, TypingFiltersAndCutsInPlace)
{
    RuleSpec name;
    name.checkKind = EDIT_CHECK_FILTER;
    name.maxLen = 6;
    name.tags[2] = EDIT_TAG_FORBIDDEN;
    name.blocks[2] = {'*', 0};
    load({{"Paper_Name", rule_bytes(name)}});
    uitest::DlgBuilder b(WS_POPUP, u"Paper", 200, 100);
    b.item(uitest::kEdit, 1553, ES_AUTOHSCROLL, u"", 5, 5, 100, 12);
    uitest::ControlDialog d(b);
    SetDlgItemTextW(d.dlg(), 1553, u"ab*c");
    // Places the caret just behind the '*', where it would be after typing it.
    SendDlgItemMessageW(d.dlg(), 1553, EM_SETSEL, 3, 3);
    // The result is 1 although the text was changed: this check repairs the field instead of
    // rejecting it, and no message box appears.
    EXPECT_EQ(CheckEditItemInput(d.dlg(), 1553, 64), 1);
    EXPECT_EQ(text(d.dlg(), 1553), u"abc");
    DWORD start = 9, stop = 9;
    SendDlgItemMessageW(d.dlg(), 1553, EM_GETSEL, WPARAM(&start), LPARAM(&stop));
    EXPECT_EQ(start, 2u) << "the caret stays after the character before the removed one";
    SetDlgItemTextW(d.dlg(), 1553, u"abcdefgh");
    // The rule's maximum of 6 cuts the text here, since the caller's limit of 64 is higher.
    EXPECT_EQ(CheckEditItemInput(d.dlg(), 1553, 64), 1);
    EXPECT_EQ(text(d.dlg(), 1553), u"abcdef");
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(EditItemField, ApplyingChecksRangeAndLengthWithMessages)
{
    RuleSpec number;
    // Turns the length check off, so the results for this field come from the range alone.
    number.lenKind = EDIT_LEN_NONE;
    number.minValue = 1004;
    number.maxValue = 1005;
    RuleSpec free;   // both bounds open: no value check, the length check applies
    free.minLen = 2;
    free.maxLen = 4;
    load({{"BoxNum", with_messages(rule_bytes(number))}, {"BoxFileName", with_messages(rule_bytes(free))}});
    uitest::DlgBuilder b(WS_POPUP, u"Box", 200, 100);
    b.item(uitest::kEdit, 1419, 0, u"", 5, 5, 100, 12).item(uitest::kEdit, 1421, 0, u"", 5, 20, 100, 12);
    uitest::ControlDialog d(b);
    // 100.4 to 100.5 mm shown in whole millimetres: 100 and 101 pass, their neighbours do not.
    for (const char16_t* ok : {u"100", u"101"}) {
        SetDlgItemTextW(d.dlg(), 1419, ok);
        // The bounds are brought to the display unit before the comparison: (1004 + 5) / 10 = 100
        // and (1005 + 5) / 10 = 101. Comparing in tenths would refuse 100, which is 1000 and below
        // 1004.
        EXPECT_EQ(CheckEditItemValue(d.dlg(), 1419, FALSE, UNIT_MM10, UNIT_MM, 64), 1);
    }
    SetDlgItemTextW(d.dlg(), 1419, u"102");
    EXPECT_EQ(CheckEditItemValue(d.dlg(), 1419, FALSE, UNIT_MM10, UNIT_MM, 64), 0);
    SetDlgItemTextW(d.dlg(), 1419, u"99");
    EXPECT_EQ(CheckEditItemValue(d.dlg(), 1419, FALSE, UNIT_MM10, UNIT_MM, 64), 0);
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    PlatMessageBoxRecord rec{};
    WCHAR cap[64], msg[256];
    ASSERT_TRUE(PlatGetMessageBox(0, &rec, cap, 64, msg, 256));
    EXPECT_EQ(std::u16string(cap), u"Paper name");
    // The table text holds a backslash and an n as two characters. In the message they become a
    // space and a line feed, hence the space before the break.
    EXPECT_EQ(std::u16string(msg), u"Use \n[100(100.4)...101(100.5)]");
    EXPECT_EQ(rec.uType & MB_ICONWARNING, MB_ICONWARNING);
    // After a refusal the focus goes to the field that has to be corrected.
    EXPECT_EQ(GetFocus(), GetDlgItem(d.dlg(), 1419));

    SetDlgItemTextW(d.dlg(), 1421, u"abcdef");
    EXPECT_EQ(CheckEditItemValue(d.dlg(), 1421, FALSE, 0, 0, 64), 0);
    // Records are numbered from 0 across the whole test, so the length message follows the two
    // range messages as number 2.
    ASSERT_TRUE(PlatGetMessageBox(2, &rec, cap, 64, msg, 256));
    EXPECT_EQ(std::u16string(cap), u"Length");
    EXPECT_EQ(std::u16string(msg), u"Name length: 2 to 4");
    SetDlgItemTextW(d.dlg(), 1421, u"abc");
    EXPECT_EQ(CheckEditItemValue(d.dlg(), 1421, FALSE, 0, 0, 64), 1);
    EXPECT_EQ(PlatGetMessageBoxCount(), 3u);

    // The range label of a spin field, in the unit the user sees.
    SetEditItemRangeText(d.dlg(), 1419, 0, 1421, UNIT_MM10, UNIT_MM10);
    // Rule and display unit are both tenths here, so the bounds print exactly and need no
    // bracketed value.
    EXPECT_EQ(text(d.dlg(), 1421), u"mm [100.4...100.5]");
}

// Texts of the data file are formats: a conversion they do not expect prints as it stands.
TEST(EditItemMessages, RangeAndLengthTextsTakeFormatsFromTheTableSafely)
{
    ASSERT_TRUE(AllocMsgTables());
    auto put = [](int n, const std::u16string& s) {
        auto* t = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_MESSAGE]));
        std::memcpy(t + n * MSG_ENTRY_CCH, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
        GlobalUnlock(g_MsgTables.ahTable[MSGTBL_MESSAGE]);
    };
    put(2, u"Out of range. ");
    put(3, u"[%s...%s] %d %n");
    // The two %s take the bounds. The surplus %d and %n have no arguments, and a printf-style call
    // would read missing ones and, for %n, write through one, so they must come out as plain text.
    put(7, u"Too long. ");
    put(8, u"%d to %d %s");
    EditItemRule r{};
    r.nTextMsg = 2;
    r.nRangeFmtMsg = 3;
    r.nMinValue = 1004;
    r.nMaxValue = 1005;
    r.nLenCaptionMsg = 6;
    r.nLenTextMsg = 7;
    r.nLenFmtMsg = 8;
    WCHAR out[400];
    ComposeRangeMessage(&r, UNIT_MM10, UNIT_MM, out, 400);
    EXPECT_EQ(std::u16string(out), u"Out of range. [100(100.4)...101(100.5)] %d %n");
    // The limits 1 and 8 fill the two %d in order, and the surplus %s stays in the text.
    ComposeLengthMessage(&r, 1, 8, out, 400);
    EXPECT_EQ(std::u16string(out), u"Too long. 1 to 8 %s");
    FreeMsgTables();
}

// Other libraries reach the rules by name.
TEST(EditItemExports, BoundByNameFromTheLibrary)
{
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_U.DLL";
    // Widens byte by byte, which gives the right path as long as the directory name is plain
    // ASCII.
    std::u16string w(path.begin(), path.end());
    HMODULE h = LoadLibraryW(w.c_str());
    ASSERT_TRUE(h);
    // GetProcAddress returns an untyped function pointer, so the signatures written here must
    // match the exports exactly; the compiler cannot check them.
    auto getInfo = reinterpret_cast<const EditItemRule* (*)(LONG)>(GetProcAddress(h, "Prc_GetTBLimitInfo"));
    auto check = reinterpret_cast<BOOL (*)(LPCSTR, LPCWSTR, LONG)>(GetProcAddress(h, "Prc_TBLimit_CheckString"));
    ASSERT_TRUE(getInfo);
    ASSERT_TRUE(check);
    EXPECT_EQ(getInfo(4242), nullptr);
    // The test never calls LoadEditItemRules, so the library has to supply this rule by itself.
    const EditItemRule* r = getInfo(1553);
    // The sample model gives "Paper_Name" 1 to 32 characters without '*'.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nMaxLen, 32);
    EXPECT_TRUE(check("Paper_Name", u"My paper", 64));
    EXPECT_FALSE(check("Paper_Name", u"My*paper", 64));
    EXPECT_TRUE(check("NoSuchItem", u"My*paper", 64));
    // Comes last because r and both function pointers belong to the library and must not be used
    // once it is unloaded.
    FreeLibrary(h);
}

}  // namespace
