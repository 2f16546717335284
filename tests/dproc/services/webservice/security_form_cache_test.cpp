// The middle server's form cache: save and load through the registry, the records it refuses, and
// the default answers a new form starts with.
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/user_store.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "plat/win.h"
#include "dproc/security_fixture.h"
#include "dproc/user_printer_fixture.h"

namespace {

// A form being written by hand, as the device web service would fill it.
struct Form {
    // The zero fill matters: text() copies no terminator, so the zero bytes already in the buffer
    // are what end a string shorter than its field.
    std::vector<BYTE> b = std::vector<BYTE>(kMssBytes, 0);
    // There is no range check, so the index has to lie within the form's item slots.
    BYTE* item(int i) { return b.data() + kMssItems + i * kMssItemBytes; }
    // Copies the characters only, with neither a terminator nor a bound. A string as long as its
    // field therefore leaves the field unterminated, which the cutting test uses on purpose.
    void text(BYTE* p, const std::string& s) { std::memcpy(p, s.data(), s.size()); }
    // The count is not tied to the calls of add(), so a test must set it itself. It is copied as
    // two bytes, which works at any alignment of the offset.
    void count(SHORT n) { std::memcpy(b.data() + kMssCount, &n, 2); }
    BYTE* add(int i, BYTE type, const std::string& key)
    {
        // The returned pointer is the start of the item, so callers can go on writing the fields
        // of its type at item offsets. The rest of the slot is left as it was.
        BYTE* it = item(i);
        it[kItType] = type;
        text(it + kItKey, key);
        return it;
    }
    BYTE* date(int i, SHORT year, const char* month, const char* zoneH, const char* zoneM, BYTE empty = 0)
    {
        // The slot number goes into the key, so several dates in one form have different keys:
        // slot 3 becomes "when3".
        BYTE* it = add(i, 4, "when" + std::to_string(i));
        std::memcpy(it + kItYear, &year, 2);
        // Six texts stand eight bytes apart: month, day, hour, minute, zone hours and zone
        // minutes. Day, hour and minute are fixed at 1, 0 and 0, so only the year, the month and
        // the zone vary between cases.
        text(it + kItDateTexts, month);
        text(it + kItDateTexts + 8, "1");
        text(it + kItDateTexts + 16, "0");
        text(it + kItDateTexts + 24, "0");
        text(it + kItDateTexts + 32, zoneH);
        text(it + kItDateTexts + 40, zoneM);
        it[kItDateKind] = 7;
        it[kItDateEmpty] = empty;
        return it;
    }
};

// The length is bounded by the field, so a text without a terminator is read to the field's end
// and no further. A result of n characters thus reveals a missing zero: a 64-byte label that was
// cut properly gives 63.
std::string field(const BYTE* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n)); }

class FormCache : public UserPrinterTest {
protected:
    void SetUp() override
    {
        // The setting is reset on both sides of a test, inside the base fixture's lifetime: after
        // its set-up here and before its tear-down below.
        UserPrinterTest::SetUp();
        ResetUIEncryptionSetting();
    }
    void TearDown() override
    {
        ResetUIEncryptionSetting();
        UserPrinterTest::TearDown();
    }
    std::vector<BYTE> read_value(LPCWSTR name)
    {
        HKEY k;
        EXPECT_TRUE(OpenMiddleServerKey(h_, &k));
        // The first query passes no buffer and only asks for the size, the second fills the
        // vector. A value that does not exist gives an empty vector, which the callers' size
        // assertions catch.
        DWORD cb = 0;
        std::vector<BYTE> v;
        if (RegQueryValueExW(k, name, nullptr, nullptr, nullptr, &cb) == ERROR_SUCCESS) {
            v.resize(cb);
            RegQueryValueExW(k, name, nullptr, nullptr, v.data(), &cb);
        }
        RegCloseKey(k);
        return v;
    }
    bool exists(LPCWSTR name) { return securitytest::HasMiddleServerValue(h_, name); }
    // Writes the bytes as given, past SaveControlInfo, so that a damaged record can be put in
    // place. A failed ASSERT leaves this helper only; the calling test runs on.
    void write_value(LPCWSTR name, const std::vector<BYTE>& v)
    {
        HKEY k;
        ASSERT_TRUE(OpenMiddleServerKey(h_, &k));
        ASSERT_EQ(RegSetValueExW(k, name, 0, REG_BINARY, v.data(), DWORD(v.size())), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // The default answers of a form, decrypted: one text per entry value (date: seven).
    std::string entry_text(const BYTE* entries, int i, DWORD at, DWORD enc, DWORD lenAt)
    {
        // The three offsets count from the start of the entry: the cipher text at `at`, its field
        // size `enc`, and the two-byte length of the cipher text at `lenAt`.
        const BYTE* e = entries + kEntFirst + i * kEntBytesEach;
        SHORT len;
        std::memcpy(&len, e + lenAt, 2);
        // Decryption works in the buffer it is given, so the cipher text is copied out first and
        // the caller's block stays as it was. The buffer is then widened to 512 bytes, the
        // capacity passed along with the cipher length.
        std::vector<BYTE> buf(e + at, e + at + enc);
        buf.resize(512, 0);
        const DWORD n = DecryptUIStringByMode(h_, buf.data(), DWORD(len), DWORD(buf.size()));
        return std::string(reinterpret_cast<const char*>(buf.data()), n);
    }
};

// One item each of types 1, 2, 3, 4 and 6 goes out and comes back. Texts that fill or overrun
// their field show the rule for loading: a field of n bytes gives back at most n - 1 characters
// and a zero.
TEST_F(FormCache, SaveThenLoadCutsTextsToTheirFields)
{
    Form f;
    // These are 39 characters for a field of 32 bytes, so 31 survive and the loaded name ends
    // after "long".
    f.text(f.b.data() + kMssName, "Login form with a name too long to keep");
    f.text(f.b.data() + kMssVersion, "2026-12-01");
    f.count(5);
    BYTE* t = f.add(0, 1, std::string(40, 'k'));  // key fills its 32 bytes unterminated
    // Label, second text and short text fill their 64, 256 and 8 bytes exactly and leave no room
    // for a zero; 63, 255 and 7 characters are expected back.
    f.text(t + kItLabel, std::string(64, 'L'));
    f.text(t + kItText2, std::string(256, 'S'));
    f.text(t + kItShort, std::string(8, 'h'));
    t[kItByte] = 0x5A, t[kItDisplay] = 3, t[kItEntry] = 1;
    f.text(t + kItTextDefault, "user");
    t[620] = 2, t[621] = 3, t[622] = 4;
    BYTE* n = f.add(1, 2, "amount");
    // Default, lower and upper bound are four-byte signed values. The negative ones show that the
    // sign survives the record.
    const LONG def = -123456, lo = -5, hi = 99;
    std::memcpy(n + kItNumberDefault, &def, 4);
    std::memcpy(n + 632, &lo, 4);
    std::memcpy(n + 636, &hi, 4);
    BYTE* c = f.add(2, 3, "colour");
    c[kItChoiceDefault] = 5;  // any non-zero selects the first choice
    f.text(c + 641, "Yes");
    f.text(c + 673, "No");
    f.date(3, 2027, "6", "+9", "30");
    BYTE* l = f.add(4, 6, "dept");
    f.text(l + kItListDefault, "B");
    // Each option slot holds a name in its first 32 bytes and a text of 136 bytes after it. The
    // second option's text fills those 136 bytes, so 135 characters must return.
    l[kItListCount] = 2;
    f.text(l + kItListOptions, "A");
    f.text(l + kItListOptions + 32, "Alpha");
    f.text(l + kItListOptions + kItOptionBytes, "B");
    f.text(l + kItListOptions + kItOptionBytes + 32, std::string(136, 'b'));

    SaveControlInfo(h_, 42, f.b.data());
    const std::vector<BYTE> stored = read_value(u"ControlInfo");
    // The record has this size with five items here and with one item in RefusedRecords, so it
    // does not grow with the form.
    ASSERT_EQ(stored.size(), size_t(kCiBytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data()), 4), "QXCI");
    // The label consists of nothing but L, so in plain form any four of its bytes would read
    // "LLLL". Four bytes are therefore enough to tell cipher text from plain text.
    EXPECT_EQ(std::string(stored.begin() + kCiItems + 1, stored.begin() + kCiItems + 5).find("LLLL"), std::string::npos)
        << "the label is stored encrypted";

    // Loading goes into a fresh, zeroed form, so a field that was not restored cannot pass by
    // still holding what the test wrote.
    Form g;
    ASSERT_TRUE(LoadControlInfo(h_, g.b.data()));
    EXPECT_EQ(field(g.b.data() + kMssName, 32), "Login form with a name too long");
    EXPECT_EQ(field(g.b.data() + kMssVersion, 32), "2026-12-01");
    SHORT count;
    std::memcpy(&count, g.b.data() + kMssCount, 2);
    EXPECT_EQ(count, 5);
    const BYTE* u = g.item(0);
    EXPECT_EQ(field(u + kItLabel, 64), std::string(63, 'L'));
    EXPECT_EQ(field(u + kItText2, 256), std::string(255, 'S'));
    EXPECT_EQ(field(u + kItKey, 32), std::string(31, 'k'));
    EXPECT_EQ(field(u + kItShort, 8), std::string(7, 'h'));
    EXPECT_EQ(u[kItByte], 0x5A);
    EXPECT_EQ(u[kItDisplay], 3);
    EXPECT_EQ(u[kItEntry], 1);
    EXPECT_EQ(field(u + kItTextDefault, 256), "user");
    EXPECT_EQ(u[620], 2);
    EXPECT_EQ(u[622], 4);
    LONG v;
    std::memcpy(&v, g.item(1) + kItNumberDefault, 4);
    EXPECT_EQ(v, -123456);
    std::memcpy(&v, g.item(1) + 636, 4);
    EXPECT_EQ(v, 99);
    // The 5 written before the save returns as 1: the record keeps which choice is selected, not
    // the byte that said so.
    EXPECT_EQ(g.item(2)[kItChoiceDefault], 1);
    EXPECT_EQ(field(g.item(2) + 673, 32), "No");
    SHORT year;
    std::memcpy(&year, g.item(3) + kItYear, 2);
    EXPECT_EQ(year, 2027);
    EXPECT_EQ(field(g.item(3) + kItDateTexts + 32, 8), "+9");
    EXPECT_EQ(g.item(3)[kItDateKind], 7);
    EXPECT_EQ(g.item(4)[kItListCount], 2);
    EXPECT_EQ(field(g.item(4) + kItListOptions + kItOptionBytes, 32), "B");
    EXPECT_EQ(field(g.item(4) + kItListOptions + kItOptionBytes + 32, 136), std::string(135, 'b'));
}

// Each case spoils a good record in one place. The renewal flag tells two kinds of refusal apart:
// a record of the wrong size leaves the flag set, while one of the right size with bad content
// clears it.
TEST_F(FormCache, RefusedRecords)
{
    Form f;
    f.count(1);
    BYTE* l = f.add(0, 6, "dept");
    l[kItListCount] = 1;
    f.text(l + kItListOptions, "A");
    SaveControlInfo(h_, 3, f.b.data());
    const std::vector<BYTE> good = read_value(u"ControlInfo");
    ASSERT_EQ(good.size(), size_t(kCiBytes));

    // Overwrites bytes in a copy and keeps the size, so these cases get past the size check and
    // are refused for their content.
    auto with = [&](DWORD at, std::vector<BYTE> bytes) {
        std::vector<BYTE> r = good;
        std::memcpy(r.data() + at, bytes.data(), bytes.size());
        return r;
    };
    double v50 = 50.0;
    std::vector<BYTE> b50(8);
    std::memcpy(b50.data(), &v50, 8);
    struct Case { const char* what; std::vector<BYTE> record; bool renewalKept; };
    // Lengths are little-endian two-byte signed values: {0xFF, 0xFF} reads as -1 and {147, 0} as
    // 147. A negative length has to be refused just like one that is too large, since either would
    // lead a copy out of its field.
    const Case kCases[] = {
        {"one byte short", std::vector<BYTE>(good.begin(), good.end() - 1), true},
        {"one byte long", [&] { auto r = good; r.push_back(0); return r; }(), true},
        {"version 50.0", with(8, b50), false},
        {"signature", with(0, {'Q', 'X', 'C', 'J'}), false},
        {"label length over its field", with(kCiItems + 82, {82, 0}), false},
        {"negative key length", with(kCiItems + 410, {0xFF, 0xFF}), false},
        {"option count 21", with(kCiItems + 490, {21}), false},
        {"option name length over its slot", with(kCiItems + 492 + 198, {147, 0}), false},
        {"version text length", with(kCiVersionLen, {50, 0}), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        write_value(u"ControlInfo", c.record);
        // The flag is set anew for every case, because a refusal in an earlier case may have
        // cleared it.
        ASSERT_TRUE(SetMiddleServerRenewalFlag(h_, 3));
        Form g;
        // The marker bytes show whether the load wrote anything before refusing. Validation has to
        // come before decoding, or a caller would be left with half a form.
        std::memset(g.b.data(), 0xEE, 64);
        EXPECT_FALSE(LoadControlInfo(h_, g.b.data()));
        EXPECT_EQ(g.b[0], 0xEE) << "nothing decoded from a refused record";
        EXPECT_EQ(GetMiddleServerRenewalFlag(h_, nullptr), BOOL(c.renewalKept));
    }
    // The unspoiled record loads again, so the refusals came from the altered bytes and not from
    // something left behind. With a null destination the call only reports whether the record is
    // valid.
    write_value(u"ControlInfo", good);
    EXPECT_TRUE(LoadControlInfo(h_, nullptr));
}

TEST_F(FormCache, FlagsOfAnotherSizeAreIgnored)
{
    HKEY k;
    ASSERT_TRUE(OpenMiddleServerKey(h_, &k));
    // Both flags are stored two bytes long with the value 2. Neither getter passes that on: the
    // update flag reads as 1 and the renewal flag as FALSE.
    const BYTE two[2] = {2, 0};
    RegSetValueExW(k, u"UpdateFlag", 0, REG_BINARY, two, 2);
    RegSetValueExW(k, u"RenewalFlag", 0, REG_BINARY, two, 2);
    RegCloseKey(k);
    EXPECT_EQ(GetMiddleServerUpdateFlag(h_), 1u);
    EXPECT_FALSE(GetMiddleServerRenewalFlag(h_, nullptr));
    // Setting the flag replaces the odd-sized value, and the 0 read back shows that the 1 above
    // was a fallback and not a fixed answer.
    ASSERT_TRUE(SetMiddleServerUpdateFlag(h_, nullptr, 0));
    EXPECT_EQ(GetMiddleServerUpdateFlag(h_), 0u);
    ASSERT_TRUE(SetMiddleServerResetFlag(h_, 1));
    DWORD r = 0;
    EXPECT_TRUE(GetMiddleServerResetFlag(h_, &r));
    EXPECT_EQ(r, 1u);
}

TEST_F(FormCache, DefaultDateTimeEntries)
{
    struct Case { const char* what; SHORT year; const char* month; const char* zh; const char* zm; BYTE empty; std::vector<std::string> want; };
    // Year 12000 becomes 9999 and -3 becomes 0; month 13 becomes 12 and 0 becomes 1; zone hours
    // end at 13 and -12. The sign of the zone stays in the hours text, even as "-0", while the
    // minutes are stored unsigned and rounded: -45 gives "30", 15 and 46 give "0". An empty
    // default gives seven empty texts.
    const Case kCases[] = {
        {"clamped", 12000, "13", "+14", "15", 0, {"9999", "12", "1", "0", "0", "13", "0"}},
        {"half hour west", 2026, "0", "-0", "-30", 0, {"2026", "1", "1", "0", "0", "-0", "30"}},
        {"west with hours", -3, "7", "-5", "-45", 0, {"0", "7", "1", "0", "0", "-5", "30"}},
        {"rounded down", 2000, "12", "-13", "46", 0, {"2000", "12", "1", "0", "0", "-12", "0"}},
        {"empty default", 2000, "12", "9", "0", 1, {"", "", "", "", "", "", ""}},
    };
    // Each pair is the offset of a 17-byte cipher text and of its length within the entry. The
    // length sits on the next even offset: 37 + 17 = 54, but 56 + 17 = 73 gives 74.
    static constexpr DWORD kAt[7][2] = {{37, 54}, {56, 74}, {76, 94}, {96, 114}, {116, 134}, {136, 154}, {156, 174}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Form f;
        f.count(1);
        f.date(0, c.year, c.month, c.zh, c.zm, c.empty);
        MiddleServerItemNode* list = nullptr;
        ASSERT_TRUE(BuildMiddleServerItemList(f.b.data(), &list));
        std::vector<BYTE> e(kEntBytes, 0);
        ASSERT_TRUE(BuildDefaultEntries(h_, f.b.data(), list, e.data()));
        // The entries are read only after the list is freed, so they must not depend on its nodes.
        FreeMiddleServerItemList(list);
        // The kind is copied even when the default is empty, unlike the seven texts.
        EXPECT_EQ(e[kEntFirst + 36], 7) << "kind";
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(entry_text(e.data(), 0, kAt[i][0], 17, kAt[i][1]), c.want[i]) << "field " << i;
    }
}

TEST_F(FormCache, DefaultEntriesByType)
{
    Form f;
    f.text(f.b.data() + kMssName, "Form");
    f.text(f.b.data() + kMssVersion, "v7");
    f.count(5);
    f.text(f.add(0, 1, "user") + kItTextDefault, "guest");
    const LONG def = -42;
    std::memcpy(f.add(1, 2, "n") + kItNumberDefault, &def, 4);
    f.add(2, 3, "c")[kItChoiceDefault] = 1;
    BYTE* l = f.add(3, 6, "dept");
    // The default "sales" differs from the second option only in case. The answer takes the
    // option's spelling, "SALES", whereas "nowhere" below matches no option and becomes an empty
    // text.
    f.text(l + kItListDefault, "sales");
    l[kItListCount] = 2;
    f.text(l + kItListOptions, "Admin");
    f.text(l + kItListOptions + kItOptionBytes, "SALES");
    BYTE* m = f.add(4, 6, "site");
    f.text(m + kItListDefault, "nowhere");
    m[kItListCount] = 1;
    f.text(m + kItListOptions, "here");

    ASSERT_TRUE(ResetMiddleServerEntries(h_, f.b.data()));
    std::vector<BYTE> e(kEntBytes), tmp(kEntBytes);
    ASSERT_TRUE(GetInterimUI(h_, nullptr, e.data()));
    ASSERT_TRUE(GetInterimUITmp(h_, nullptr, tmp.data()));
    // The same block is stored under both values, and the comparison covers every byte, cipher
    // texts included.
    EXPECT_EQ(e, tmp);
    SHORT count;
    std::memcpy(&count, e.data() + kEntCount, 2);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(field(e.data() + kEntName, 32), "Form");
    EXPECT_EQ(field(e.data() + kEntVersion, 32), "v7");
    // Field size and length offset depend on the type: 401 bytes for a text, 17 for a number or a
    // choice, 33 for a list. The length follows on the next even offset, so 36 + 401 gives 438, 36
    // + 17 gives 54 and 36 + 33 gives 70.
    EXPECT_EQ(entry_text(e.data(), 0, 36, 401, 438), "guest");
    EXPECT_EQ(entry_text(e.data(), 1, 36, 17, 54), "-42");
    EXPECT_EQ(entry_text(e.data(), 2, 36, 17, 54), "1");
    EXPECT_EQ(entry_text(e.data(), 3, 36, 33, 70), "SALES") << "matched only in letter case";
    LONG matched;
    // In a list entry the value at offset 72 is 1 when the default was found among the options and
    // 0 when it was not, which tells an unmatched default apart by more than its empty text.
    std::memcpy(&matched, e.data() + kEntFirst + 3 * kEntBytesEach + 72, 4);
    EXPECT_EQ(matched, 1);
    EXPECT_EQ(entry_text(e.data(), 4, 36, 33, 70), "");
    std::memcpy(&matched, e.data() + kEntFirst + 4 * kEntBytesEach + 72, 4);
    EXPECT_EQ(matched, 0);
    EXPECT_TRUE(FindMiddleServerEntry(f.item(3), e.data()));
    // A copy of the item with only its type changed: an entry belongs to an item when key and type
    // both agree.
    BYTE other[kMssItemBytes] = {};
    std::memcpy(other, f.item(3), sizeof other);
    other[kItType] = 1;
    EXPECT_FALSE(FindMiddleServerEntry(other, e.data())) << "same key, other type";
}

TEST_F(FormCache, FormWithoutItemsLeavesNoAnswers)
{
    // The reset reports success although it stores neither value, so TRUE does not mean that there
    // are answers to read.
    Form f;
    f.count(0);
    EXPECT_TRUE(ResetMiddleServerEntries(h_, f.b.data()));
    EXPECT_FALSE(exists(u"InterimUI"));
    EXPECT_FALSE(exists(u"InterimUITmp"));
}

// Ids in form order from the dialog's counters; a text item that shows nothing still takes its ids.
TEST(FormControlIds, CountersRunInFormOrder)
{
    struct Case { LONG type; UINT value, label, group; };
    // Each visible type except 5 has its own value counter, and all share the label counter. A
    // choice takes two value ids (2500, then 2502) and a date six (3000, then 3006). The second
    // date's labels run from 1020 to 1029, so the next item gets 1030.
    const Case kCases[] = {
        {1, 1500, 1000, 0},      // input style 0: no controls, ids all the same
        {1, 1501, 1001, 0},
        {3, 2500, 1002, 1002},   // first choice even, the second the next odd id
        {3, 2502, 1003, 1003},
        {4, 3000, 1004, 1013},   // ten label ids: captions, separators, group box
        {5, 1015, 1014, 0},      // label and value both from the label counter
        {6, 3500, 1016, 0},
        {2, 2000, 1017, 0},
        {7, 0, 0, 0},            // hidden: no ids
        {9, 4500, 1018, 0},
        {10, 5000, 1019, 0},
        {4, 3006, 1020, 1029},
        {8, 0, 0, 0},
        {1, 1502, 1030, 0},
    };
    std::vector<MiddleServerItemNode> nodes(std::size(kCases));
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].nType = kCases[i].type;
        // The filler shows that the zeros expected for the hidden types 7 and 8 are really
        // written.
        nodes[i].idValue = 77;
        // The nodes point into the vector, which must therefore not be resized once they are
        // linked.
        nodes[i].pNext = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    AssignMiddleServerControlIds(nodes.data());
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].idValue, kCases[i].value);
        EXPECT_EQ(nodes[i].idLabel, kCases[i].label);
        EXPECT_EQ(nodes[i].idGroup, kCases[i].group);
    }
    // A second dialog starts the counters afresh.
    AssignMiddleServerControlIds(&nodes[2]);
    // Had the counters run on from the first dialog, this choice would get 2504 and 1031.
    EXPECT_EQ(nodes[2].idValue, 2500u);
    EXPECT_EQ(nodes[2].idLabel, 1000u);
}

TEST(ZoneMinutes, Rounding)
{
    struct Case { const char* text; int minutes; };
    // Up to 15 minutes count as 0, 16 to 45 as 30, and from 46 on as 0 again with no hour carried.
    // The sign is kept on the half hour, and text that is no number gives 0.
    const Case kCases[] = {{"15", 0}, {"16", 30}, {"45", 30}, {"46", 0}, {"-16", -30}, {"-45", -30}, {"-15", 0}, {"x", 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(RoundZoneMinutes(c.text), c.minutes) << c.text;
}

}  // namespace

namespace {

TEST(FormText, Utf8AndWide)
{
    struct Case { std::string utf8; DWORD cbBuffer; std::u16string wide; std::string back; };
    // A buffer of 8 bytes has room for four wide characters, so three and the zero fit. With 1000
    // bytes, 499 would fit, but the limit of 260 applies first.
    const Case kCases[] = {
        {"Abteilung \xC3\x9C" "bersicht", 64, u"Abteilung \u00DCbersicht", "Abteilung \xC3\x9C" "bersicht"},
        {"abcdef", 8, u"abc", "abc"},                                                  // size/2 - 1 characters
        {std::string(300, 'x'), 1000, std::u16string(260, u'x'), std::string(260, 'x')}, // at most 260
        {"", 8, u"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.utf8.substr(0, 20));
        // The buffer starts full of '#', so a missing terminator would show up in the string read
        // back.
        std::vector<WCHAR> buf(c.cbBuffer / 2, u'#');
        Utf8ToWide(c.utf8.c_str(), buf.data(), c.cbBuffer);
        EXPECT_EQ(std::u16string(buf.data()), c.wide);
        char back[780];
        WideToUtf8(buf.data(), back);
        EXPECT_EQ(std::string(back), c.back);
    }
}

}  // namespace
