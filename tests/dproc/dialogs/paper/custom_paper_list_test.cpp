// The custom paper list without its dialog: the one-line texts, the ids, the name rules, the
// papers made from profiles and their room in the record, and the commit that writes the record
// before it touches a form.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/dialogs/paper/custom_paper_list.h"
#include "dproc/user_printer_fixture.h"

namespace {

using dmode::CustomPaperData;
using dmode::CustomPaperEntry;
using namespace custompaper;

// The whole sheet counts as printable: right and bottom repeat width and length, while left and
// top stay 0. Sizes are in thousandths of a millimetre, so 210000 is 210 mm.
CustomPaperEntry Entry(const char16_t* name, LONG w, LONG l, SHORT id, SHORT unit = 0)
{
    CustomPaperEntry e{};
    // Only the characters are copied, two bytes apiece. The zeroed entry supplies the terminator,
    // so a name must be shorter than szName.
    std::memcpy(e.szName, name, std::char_traits<char16_t>::length(name) * 2);
    e.nWidth = w, e.nLength = l, e.nPrintRight = w, e.nPrintBottom = l, e.nId = id, e.nUnit = unit;
    return e;
}

// Keeps just the low byte of a character, which is enough for the ASCII names used here and lets a
// failed check print readable text.
std::string narrow(const WCHAR* p)
{
    std::string s;
    for (; *p; ++p) s += char(*p);
    return s;
}

// Lower bounds come first, then upper ones, width before length, in tenths of a millimetre: 1004
// is 100.4 mm, or 100400 in an entry, and 4570 is 457.0 mm.
const UserPaperLimits kLimits = {{1004, 1480}, {4325, 4570}};

// Entries hold metric sizes whatever their unit; the unit only picks how the line shows them, so
// 215900 reads as 8.50 inch because 215.9 / 25.4 is 8.5.
TEST(CustomPaperList, LinesShowTheSizeInTheEntrysUnitInsideTheLimits)
{
    // The fine flag buys one more decimal: none becomes one in mm, two become three in inches. In
    // the last case the 100.4 mm bound is 3.953 inch and shows as 3.96, while 457 mm is 17.992
    // inch and shows as 17.99, so both shown inch values stay inside the limits.
    struct Case { LONG w, l; SHORT unit; bool fine; const char* want; } const cases[] = {
        {210000, 297000, 0, false, "A\t(210 x 297mm)"},
        {210000, 297000, 0, true, "A\t(210.0 x 297.0mm)"},
        {215900, 279400, 1, false, "A\t(8.50 x 11.00inch)"},
        {215900, 279400, 1, true, "A\t(8.500 x 11.000inch)"},
        // Below and above the limits the line shows the rounded bounds, never the stored value.
        {50000, 999000, 0, false, "A\t(100 x 457mm)"},
        {50000, 999000, 0, true, "A\t(100.4 x 457.0mm)"},
        {0, 999000, 1, false, "A\t(3.96 x 17.99inch)"},
    };
    for (const Case& c : cases) {
        WCHAR out[kLineCch];
        FormatCustomPaperLine(Entry(u"A", c.w, c.l, 512, c.unit), c.fine, kLimits, out);
        EXPECT_EQ(narrow(out), c.want) << c.w << " " << c.unit << " " << c.fine;
    }
}

TEST(CustomPaperList, AStoredRecordIsBoundedBeforeUse)
{
    CustomPaperData rec{};
    rec.nCustom = 40;   // past the table
    // A negative count has to work as no device papers, not shorten the custom part or wrap to a
    // huge unsigned number.
    rec.nUser = -3;
    for (auto& e : rec.entries) {
        for (auto& c : e.szName) c = u'x';   // no terminator anywhere
        e.nId = 512;
    }
    UINT nc = 0;
    const std::vector<CustomPaperEntry> list = EntriesOf(rec, &nc);
    // The table has 29 places, so the count of 40 is cut to 29 and the whole table belongs to the
    // custom papers.
    ASSERT_EQ(list.size(), 29u);
    EXPECT_EQ(nc, 29u);
    EXPECT_EQ(std::char_traits<char16_t>::length(list[0].szName), size_t(kNameChars));
    WCHAR out[kLineCch];
    // The last entry, index 28, is formatted to show that its name was ended as well; 35
    // characters of it come before the tab.
    FormatCustomPaperLine(list[28], false, kLimits, out);
    EXPECT_EQ(narrow(out).substr(0, 36), std::string(35, 'x') + "\t");
}

// What a damaged record holds never reaches the list: sizes outside the limits and a paper stored twice drop
// their entry, a unit is mm or inch, and custom ids are custom and unique.
TEST(CustomPaperList, ADamagedStoredRecordIsMadeFitForTheDialog)
{
    // The three expected lists describe what is left after the clean-up, custom papers first and
    // device papers after them. Empty lists mean that the entry was dropped.
    struct Case {
        const char* what;
        std::vector<CustomPaperEntry> custom, device;
        std::vector<std::string> names;
        std::vector<SHORT> ids, units;
    };
    // The limits are inclusive: 1004 tenths is 100400, so 100400 stays and 100399 goes. When two
    // entries share id 513, the first keeps it and the second gets 512, the lowest free one. Ids 9
    // and 530 are both replaced, giving 512 and 513, while the device paper keeps 521.
    const Case cases[] = {
        {"sound", {Entry(u"A", 210000, 297000, 512, 1)}, {Entry(u"D", 200000, 300000, 521)}, {"A", "D"}, {512, 521}, {1, 0}},
        {"widest width", {Entry(u"A", 0x7FFFFFFF, 297000, 512), Entry(u"B", 210000, 297000, 513)}, {}, {"B"}, {513}, {0}},
        {"negative length", {Entry(u"A", 210000, -297000, 512)}, {}, {}, {}, {}},
        {"zero width", {Entry(u"A", 0, 297000, 512)}, {}, {}, {}, {}},
        {"on the limits", {Entry(u"A", 100400, 457000, 512)}, {}, {"A"}, {512}, {0}},
        {"just past a limit", {Entry(u"A", 100399, 457000, 512)}, {}, {}, {}, {}},
        {"a device paper past the limits keeps the printer's size", {}, {Entry(u"D", 999000, 300000, 521)}, {"D"},
         {521}, {0}},
        {"a device paper of no size", {}, {Entry(u"D", 0, 300000, 521)}, {}, {}, {}},
        {"unit 7", {Entry(u"A", 210000, 297000, 512, 7)}, {}, {"A"}, {512}, {0}},
        {"a repeated id", {Entry(u"A", 210000, 297000, 513), Entry(u"B", 210000, 297000, 513)}, {}, {"A", "B"},
         {513, 512}, {0, 0}},
        // The same paper twice could never be stored, its form being its name; a name taken again under another
        // id is the user's to change at OK.
        {"the same paper twice", {Entry(u"A", 210000, 297000, 512), Entry(u"a", 210000, 297000, 512)}, {}, {"A"},
         {512}, {0}},
        {"a name again under another id", {Entry(u"A", 210000, 297000, 512), Entry(u"A", 200000, 297000, 513)}, {},
         {"A", "A"}, {512, 513}, {0, 0}},
        {"ids that are no custom ids", {Entry(u"A", 210000, 297000, 9), Entry(u"B", 210000, 297000, 530)},
         {Entry(u"D", 200000, 300000, 521)}, {"A", "B", "D"}, {512, 513, 521}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomPaperData rec{};
        // Both kinds share one table without a gap: the first nCustom places are custom papers and
        // the next nUser places are device papers. The copy below must follow that order.
        rec.nCustom = SHORT(c.custom.size());
        rec.nUser = SHORT(c.device.size());
        size_t at = 0;
        for (const auto* part : {&c.custom, &c.device})
            for (const CustomPaperEntry& e : *part) rec.entries[at++] = e;
        // The record is changed in place, so the counts read back by EntriesOf are those left
        // after entries were dropped.
        SanitiseCustomPaperRecord(&rec, kLimits);
        UINT nc = 0;
        std::vector<std::string> names;
        std::vector<SHORT> ids, units;
        for (const CustomPaperEntry& e : EntriesOf(rec, &nc)) {
            names.push_back(narrow(e.szName));
            ids.push_back(e.nId);
            units.push_back(e.nUnit);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(units, c.units);
    }
}

// Custom ids come from two ranges with the device ids between them. Once 512 to 520 are used, the
// next is 542, although 521 is the only id in between that the list holds.
TEST(CustomPaperList, NewIdsAreTheLowestFreeOnesPastTheDeviceIds)
{
    std::vector<CustomPaperEntry> list;
    EXPECT_EQ(NextCustomId(list), 512);
    for (SHORT id = 512; id <= 520; ++id) list.push_back(Entry(u"c", 1, 1, id));
    list.push_back(Entry(u"d", 1, 1, 521));
    EXPECT_EQ(NextCustomId(list), 542);
    // Index 3 holds id 512 + 3 = 515. The gap it leaves is filled before the higher range is used
    // again.
    list.erase(list.begin() + 3);
    EXPECT_EQ(NextCustomId(list), 515);
}

TEST(CustomPaperList, NamesClashIgnoringCaseButAnEntryMayKeepItsOwnForm)
{
    const std::vector<CustomPaperEntry> list = {Entry(u"Mine", 1, 1, 512), Entry(u"Other", 1, 1, 513),
                                                Entry(u"Dev", 1, 1, 521)};
    // This is the stored record, apart from the list being edited. It tells which spooler forms
    // belong to our own papers, so the form "Stored" does not block that name while "Envelope #10"
    // does.
    CustomPaperData rec{};
    rec.nCustom = 1;
    rec.entries[0] = Entry(u"Stored", 1, 1, 512);
    const std::vector<LPCWSTR> model = {u"A4", u"Letter"};
    const std::vector<LPCWSTR> forms = {u"Stored", u"Envelope #10"};
    // The context only points at these locals, so they must outlive it. The 2 is the number of
    // custom papers in the list; the flag after it decides whether the device entry "Dev" behind
    // them takes part in the comparison.
    const NameContext withDevice{&list, 2, true, &model, &forms, &rec};
    const NameContext plain{&list, 2, false, &model, &forms, &rec};
    struct Case { const NameContext* c; int skip; const char16_t* name; bool free; } const cases[] = {
        {&withDevice, 0, u"mine", true},             // the entry itself
        {&withDevice, 0, u"OTHER", false},           // another entry
        {&withDevice, 0, u"dev", true},              // device entries do not count there
        {&plain, 0, u"dev", false},
        {&withDevice, 0, u"a4", false},              // a model paper
        {&withDevice, 0, u"ENVELOPE #10", false},    // a form none of our papers owns
        {&withDevice, 0, u"stored", true},           // our own paper's form
        {&withDevice, 0, u"New", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCustomPaperNameFree(*c.c, c.skip, c.name), c.free) << narrow(c.name);
    EXPECT_TRUE(IsBlankName(u"   "));
    EXPECT_TRUE(IsBlankName(u""));
    EXPECT_FALSE(IsBlankName(u" a"));
}

TEST(CustomPaperList, ProfilesFillTheRecordUpToItsRoomAndSortByTheirNumber)
{
    // The margins are in tenths of a millimetre and are scaled by 100 for the entry. The first
    // becomes the left edge, 3000; the third and fourth are taken off width and length, giving
    // 195000 and 294000.
    const LONG margins[4] = {30, 40, 50, 60};
    CustomPaperData rec{};
    rec.nCustom = 2;
    rec.entries[0] = Entry(u"Own", 210000, 297000, 512);
    rec.entries[1] = Entry(u"[7] Heavy", 210000, 297000, 513);   // an own entry with a profile's name
    std::vector<ProfilePick> picks;
    // The numbers are out of order on purpose, so the sorted result checked below cannot come from
    // the order of the picks.
    for (SHORT n : {30, 7, 2, 11})
        picks.push_back({MakeProfileEntry(n, n == 7 ? u"Heavy" : u"P", 200000, 300000, margins)});
    for (SHORT n = 100; n < 130; ++n) picks.push_back({MakeProfileEntry(n, u"Q", 200000, 300000, margins)});
    std::vector<std::string> asked;
    // The first callback answers the questions, here with yes, and notes what was asked. The
    // second tells whether a form of that name exists; it ignores case, so "[2] p" matches the
    // pick "[2] P".
    const AddResult r = AddProfiles(
        &rec, picks, [&](int text, LPCWSTR name) { asked.push_back(std::to_string(text) + narrow(name)); return true; },
        [](LPCWSTR name) { return lstrcmpiW(name, u"[2] p") == 0; });
    // Questions follow the order of the picks, so 7 comes before 2. Text 449 goes with a name
    // already in the record and 450 with a name that only a form has.
    EXPECT_EQ(asked, (std::vector<std::string>{"449[7] Heavy", "450[2] P"}));
    // The own entry of the same name made room for its profile: 1 own + 28 profiles.
    EXPECT_EQ(+rec.nCustom, 1);
    EXPECT_EQ(+rec.nUser, 28);
    // There are 4 + 30 = 34 picks for 28 places. The four low numbers and 100 to 123 fit, which
    // leaves 124 to 129 over.
    EXPECT_EQ(r.notAdded.size(), 6u);
    EXPECT_EQ(narrow(r.notAdded.front().c_str()), "[124] Q");
    std::vector<LONGLONG> numbers;
    // Place 0 is still the own paper, so the profiles occupy places 1 to 28.
    for (int i = 1; i < 29; ++i) {
        const CustomPaperEntry e = rec.entries[i];
        numbers.push_back(BracketNumber(e.szName));
        EXPECT_GE(+e.nId, 521);
        EXPECT_LE(+e.nId, 4095);
    }
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(numbers.front(), 2);
    const CustomPaperEntry first = rec.entries[1];
    EXPECT_EQ(+first.nPrintLeft, 3000);
    EXPECT_EQ(+first.nPrintRight, 200000 - 5000);
    EXPECT_EQ(+first.nPrintBottom, 300000 - 6000);
}

// A profile whose name is already in the record is decided by the question alone, since the form
// callback here reports no forms.
TEST(CustomPaperList, AFullRecordAddsNoProfileAndAskedNoLeavesItOut)
{
    const LONG margins[4] = {};
    CustomPaperData rec{};
    rec.nUser = 1;
    rec.entries[0] = MakeProfileEntry(5, u"P", 1000, 2000, margins);
    // The id is set by hand so that the check after the overwrite can tell a kept id from a newly
    // given one.
    rec.entries[0].nId = 521;
    const std::vector<ProfilePick> picks = {{MakeProfileEntry(5, u"P", 3000, 4000, margins)}};
    AddProfiles(&rec, picks, [](int, LPCWSTR) { return false; }, [](LPCWSTR) { return false; });
    EXPECT_EQ(+rec.entries[0].nWidth, 1000);   // No keeps the entry as it was
    AddProfiles(&rec, picks, [](int, LPCWSTR) { return true; }, [](LPCWSTR) { return false; });
    EXPECT_EQ(+rec.entries[0].nWidth, 3000);   // Yes overwrites it in place, id kept
    EXPECT_EQ(+rec.entries[0].nId, 521);
    EXPECT_EQ(+rec.nUser, 1);
    EXPECT_EQ(BracketNumber(u"[12] x"), 12);
    // A name without a usable number gives a value above the 32-bit range, which puts it behind
    // the numbered profiles when sorting. The number 99999999999 is treated that way too, as it
    // does not fit in 32 bits.
    EXPECT_GT(BracketNumber(u"[99999999999] A"), 0xFFFFFFFFLL);
    EXPECT_GT(BracketNumber(u"]x["), 0xFFFFFFFFLL);
    EXPECT_GT(BracketNumber(u"["), 0xFFFFFFFFLL);
}

class CustomPaperCommit : public UserPrinterTest {
protected:
    // Uses EXPECT because a function that returns a value cannot contain ASSERT. The buffer is
    // kept until the names have been copied, since FORM_INFO_1W holds pointers to its strings.
    std::vector<std::string> form_names()
    {
        std::vector<BYTE> buf;
        std::vector<FORM_INFO_1W> forms;
        EXPECT_TRUE(dmode::EnumPrinterForms(h_, &buf, &forms));
        std::vector<std::string> out;
        for (const FORM_INFO_1W& f : forms)
            if (f.Flags == 0) out.push_back(narrow(f.pName));   // the user forms
        return out;
    }
    void add_form(const char16_t* name)
    {
        FORM_INFO_1W f{};
        // The structure wants a writable pointer, but AddFormW only reads the name, so casting the
        // literal is fine.
        f.pName = const_cast<LPWSTR>(name);
        f.Size = {100000, 100000};
        f.ImageableArea = {0, 0, 100000, 100000};
        ASSERT_TRUE(AddFormW(h_, 1, reinterpret_cast<LPBYTE>(&f)));
    }
};

TEST_F(CustomPaperCommit, TheRecordIsWrittenFirstAndARefusedWriteTouchesNoForm)
{
    CustomPaperData opening{};
    opening.nCustom = 1;
    opening.entries[0] = Entry(u"Old", 100000, 100000, 512);
    // The opening record claims a paper "Old", so its form must exist for the commit to have
    // something to take away.
    add_form(u"Old");
    CustomPaperData rec{};
    rec.nCustom = 1;
    rec.nUser = 1;
    rec.entries[0] = Entry(u"Wide", 400000, 300000, 512);
    rec.entries[0].nPrintLeft = 4000;
    rec.entries[1] = Entry(u"Dev", 200000, 300000, 521);
    // The last value is the printable width in thousandths of a millimetre, 300 mm here, narrower
    // than the 400 mm paper.
    const CommitPlan plan{true, false, 300000};

    // The failure is used up by one write, so the same commit can be repeated below and succeed.
    PlatFailNextPrinterDataWrite(u"CustomPaperData", ERROR_ACCESS_DENIED);
    EXPECT_EQ(CommitCustomPapers(h_, opening, rec, plan, nullptr), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(form_names(), std::vector<std::string>{"Old"});
    DWORD type = 0, needed = 0;
    // The refused write leaves no value behind, and "Old" is still the one user form.
    EXPECT_EQ(GetPrinterDataW(h_, u"CustomPaperData", &type, nullptr, 0, &needed), DWORD(ERROR_FILE_NOT_FOUND));

    EXPECT_EQ(CommitCustomPapers(h_, opening, rec, plan, nullptr), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(form_names(), std::vector<std::string>{"Wide"});   // device papers get no form
    CustomPaperData back{};
    ASSERT_EQ(GetPrinterDataW(h_, u"CustomPaperData", &type, reinterpret_cast<LPBYTE>(&back), sizeof back, &needed), 0u);
    // The stored bytes must equal the record exactly, unused places included; these are zero
    // because the record was zeroed at the start.
    EXPECT_EQ(std::memcmp(&back, &rec, sizeof rec), 0);
    std::vector<BYTE> buf(1024);
    ASSERT_TRUE(GetFormW(h_, u"Wide", 1, buf.data(), DWORD(buf.size()), &needed));
    const auto* f = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
    // Wider than the printable width: the form prints within it from the left edge.
    EXPECT_EQ(f->Size.cx, 400000);
    // The entry's own left edge of 4000 is given up here: the printable area starts at 0 and ends
    // at 300000.
    EXPECT_EQ(f->ImageableArea.left, 0);
    EXPECT_EQ(f->ImageableArea.right, 300000);
}

// A form the spooler refuses must not leave printer data naming papers that have no form: the save is taken
// back whole and says which paper was refused.
TEST_F(CustomPaperCommit, ARefusedFormPutsRecordAndFormsBack)
{
    CustomPaperData opening{};
    opening.nCustom = 1;
    opening.entries[0] = Entry(u"Old", 100000, 100000, 512);
    add_form(u"Old");
    // The old record is stored beforehand so that there is something to put back; the first commit
    // test starts without one.
    ASSERT_EQ(SetPrinterDataW(h_, u"CustomPaperData", REG_BINARY, reinterpret_cast<LPBYTE>(&opening), sizeof opening), 0u);
    CustomPaperData rec{};
    rec.nCustom = 2;
    rec.entries[0] = Entry(u"Good", 200000, 300000, 512);
    // "Good" stands before "Bad", so its form may already have been added when the refusal comes
    // and must then be taken away again.
    rec.entries[1] = Entry(u"Bad", 200000, 300000, 513);
    rec.entries[1].nPrintRight = 250000;   // past the paper's edge: no form can have it
    // Starts at a value that is no index of this record, so the 1 expected below can only have
    // been set by the commit.
    int refused = 99;
    EXPECT_EQ(CommitCustomPapers(h_, opening, rec, CommitPlan{true, false, 0}, &refused), DWORD(ERROR_INVALID_FORM_SIZE));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(form_names(), std::vector<std::string>{"Old"});
    CustomPaperData back{};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(h_, u"CustomPaperData", &type, reinterpret_cast<LPBYTE>(&back), sizeof back, &needed), 0u);
    EXPECT_EQ(std::memcmp(&back, &opening, sizeof opening), 0);
}

}  // namespace
