// The entry paper name catalogue: conversion of the printer's records, the per-user cache and its
// damage, the silent and the dialog refresh with their failures, tray assignment, the validity
// mask, the warning bits of the four targets and the selection checks.
#include <cstring>
#include <fstream>
#include <iterator>

#include "dproc/catalogue_fixture.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"

namespace {

using namespace catalogue;
using namespace paperdlg;

// Fixture for the entry paper tests. Records and tray loads are set on the simulated printer, and
// the tests then follow them into the sheet's work state, the user's cache and the document's
// validity mask.
class EntryPapers : public CatalogueTest {
protected:
    // The sample catalogue: a plain paper, an envelope and one whose keywords match nothing.
    void sample_catalogue()
    {
        device_papers({EntryRec("11", u"Office White", "plain", "W80", "White", "Punch_OFF"),
                       EntryRec("12", u"Envelope DL", "Envelope", "W120", "White", "Punch_OFF"),
                       EntryRec("40", u"Mystery", "Vellum", "W999", "Mauve", "Punch_3")});
        // The second tray's name differs from the catalogue's in case alone, which shows that
        // trays are matched by exact name.
        tray_loads({TrayLoad("Tray1", u"Office White"), TrayLoad("Tray2", u"office white")});
    }
    // Builds a selection for the checks below. The name "x" belongs to no sample paper, so a
    // selection that passes proves that the name was not compared. By default the paper is white
    // (1) and not punched (0).
    static TrayEntryName selection(SHORT index, SHORT type, SHORT weight, SHORT color = 1, BYTE punch = 0)
    {
        TrayEntryName t{};
        t.nEntryNameIndex = index;
        t.szValueEntryName[0] = u'x';
        t.nValueTray = 257;
        t.nValueMediaType = type;
        t.nValueMediaWeight = weight;
        t.nValueMediaColor = color;
        t.nValueMediaPunch = punch;
        return t;
    }
};

TEST_F(EntryPapers, ConvertsRecordsMatchingKeywordsCaseInsensitively)
{
    sample_catalogue();
    auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
    // Slot 0 is filled beforehand because the conversion has to clear it: it stands for "no
    // entry", and the papers start at slot 1.
    list[0].nNumber = 9;
    list[0].szName[0] = u'z';
    ConvertDevEntryPapers(entryRecs_.data(), list.get(), 3);
    // The unary plus hands the macro a copy of the value. The macro takes its arguments by
    // reference, which a field of a packed structure does not allow.
    EXPECT_EQ(+list[0].nNumber, 0);
    EXPECT_EQ(list[0].szName[0], 0);
    // The number comes from the position in the list, while the printer's own number "11" survives
    // only as text. "plain" still gives type 1 although its case differs, and W80 gives 80.
    // Mystery's four unknown keywords give 0 without the paper being dropped.
    struct Want { SHORT number; const char* name; const char* text; SHORT type, weight, color; BYTE punch; } const want[] = {
        {1, "Office White", "11", 1, 80, 1, 0},
        {2, "Envelope DL", "12", 270, 120, 1, 0},
        {3, "Mystery", "40", 0, 0, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const EntryPaperName& s = list[i + 1];
        EXPECT_EQ(+s.nNumber, want[i].number);
        EXPECT_EQ(narrow(s.szName), want[i].name);
        EXPECT_EQ(narrow(s.szNumberText), want[i].text);
        EXPECT_EQ(+s.nMediaType, want[i].type);
        EXPECT_EQ(+s.nMediaWeight, want[i].weight);
        EXPECT_EQ(+s.nMediaColor, want[i].color);
        EXPECT_EQ(+s.bPrePunched, want[i].punch);
        EXPECT_EQ(+s.dwWarnBits, 0u);
        EXPECT_EQ(+s.anTrays[0], 0);
    }
}

TEST_F(EntryPapers, UnterminatedDeviceTextsAreCutInsideTheirFields)
{
    // The texts fill their fields with no terminating zero, as a printer might send them. The
    // conversion must stop at the field's end and keep room for its own zero, hence 15 and 127
    // characters. Slot 2 stays empty because just one record was passed.
    DevEntryPaperRec r{};
    std::memset(r.szNumber, '7', sizeof r.szNumber);
    for (WCHAR& c : r.szName) c = u'N';
    std::memset(r.szMediaType, 'P', 32);
    auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
    ConvertDevEntryPapers(&r, list.get(), 1);
    EXPECT_EQ(narrow(list[1].szNumberText), std::string(15, '7'));
    EXPECT_EQ(narrow(list[1].szName), std::string(127, 'N'));
    EXPECT_EQ(+list[1].nMediaType, 0);
    EXPECT_EQ(list[2].szName[0], 0);
}

TEST_F(EntryPapers, CacheRoundTripAndItsLayout)
{
    work().nEntryPaperNames = 2;
    sample_catalogue();
    ConvertDevEntryPapers(entryRecs_.data(), work().aEntryPaperNames, 2);
    // The conversion leaves the trays at 0, so one is set by hand to have something to find in the
    // stored bytes.
    work().aEntryPaperNames[1].anTrays[0] = 257;
    ASSERT_TRUE(WriteEntryPaperNameReg(ctx()));
    std::vector<BYTE> blob;
    ASSERT_TRUE(user_value(u"EntryPaperNameList", &blob));
    // 257 slots (slot 0 and 256 papers) of 384 bytes make 98688, and a check value of 4 bytes
    // follows. Caches already stored depend on this layout, so a change of the structure makes
    // them unreadable.
    ASSERT_EQ(blob.size(), 98692u);
    EXPECT_EQ(user_dword(u"EntryPaperNameNum"), 2u);
    // The check value is the length in bytes plus the sum of the list read as 32-bit words,
    // wrapping on overflow.
    DWORD sum = 98688, check = 0;
    for (size_t i = 0; i < 98688; i += 4) {
        DWORD w;
        std::memcpy(&w, blob.data() + i, 4);
        sum += w;
    }
    std::memcpy(&check, blob.data() + 98688, 4);
    EXPECT_EQ(check, sum);
    EXPECT_EQ(blob[384 + 48], 'O');             // slot 1's name
    EXPECT_EQ(blob[384 + 304], 1);              // its number
    EXPECT_EQ(blob[384 + 346], 257 & 0xFF);     // its first tray

    // Both the list and its count are wiped, so what is found after the read can only come from
    // the cache.
    std::memset(work().aEntryPaperNames, 0, sizeof work().aEntryPaperNames);
    work().nEntryPaperNames = 0;
    ASSERT_TRUE(ReadEntryPaperNameReg(ctx()));
    EXPECT_EQ(+work().nEntryPaperNames, 2u);
    EXPECT_EQ(narrow(work().aEntryPaperNames[2].szName), "Envelope DL");
}

TEST_F(EntryPapers, DamagedCacheIsDeletedAndTheListEmptied)
{
    sample_catalogue();
    ConvertDevEntryPapers(entryRecs_.data(), work().aEntryPaperNames, 3);
    work().nEntryPaperNames = 3;
    ASSERT_TRUE(WriteEntryPaperNameReg(ctx()));
    std::vector<BYTE> good;
    ASSERT_TRUE(user_value(u"EntryPaperNameList", &good));
    // The flip column gives the byte to change, with -1 for none. Byte 5000 lies in the list, so
    // the computed sum moves; byte 98690 lies in the stored check value behind it. A count of 257
    // is one more than the papers the slots can hold, although the list itself is intact.
    struct Case { const char* what; size_t size; int flip; DWORD count; } const cases[] = {
        {"one byte short", 98691, -1, 3},
        {"one byte long", 98693, -1, 3},
        {"far oversized", 300000, -1, 3},
        {"one changed byte", 98692, 5000, 3},
        {"changed check value", 98692, 98690, 3},
        {"count beyond the slots", 98692, -1, 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a good copy. Growing it pads with zeros, so the long cases differ
        // from the good cache in their length alone.
        std::vector<BYTE> bad(good);
        bad.resize(c.size);
        if (c.flip >= 0) bad[size_t(c.flip)] ^= 0x01;
        set_user_value(u"EntryPaperNameNum", REG_DWORD, &c.count, 4);
        set_user_value(u"EntryPaperNameList", REG_BINARY, bad.data(), DWORD(bad.size()));
        // Old contents are put back in the work state first, so the checks show that a rejected
        // cache also empties the list in memory.
        work().nEntryPaperNames = 3;
        work().aEntryPaperNames[1].szName[0] = u'Q';
        EXPECT_FALSE(ReadEntryPaperNameReg(ctx()));
        EXPECT_EQ(+work().nEntryPaperNames, 0u);
        EXPECT_EQ(work().aEntryPaperNames[1].szName[0], 0);
        EXPECT_FALSE(user_value(u"EntryPaperNameNum"));
        EXPECT_FALSE(user_value(u"EntryPaperNameList"));
    }
}

// A value that is absent or has the wrong type is treated more gently than a damaged cache: the
// read fails and the count in memory becomes 0, but what is stored is not deleted.
TEST_F(EntryPapers, UnreadableCacheKeepsItsValues)
{
    const DWORD two = 2;
    set_user_value(u"EntryPaperNameNum", REG_DWORD, &two, 4);
    work().nEntryPaperNames = 5;
    EXPECT_FALSE(ReadEntryPaperNameReg(ctx()));    // no list value
    EXPECT_EQ(+work().nEntryPaperNames, 0u);
    EXPECT_TRUE(user_value(u"EntryPaperNameNum"));
    // Two bytes of binary data in place of a DWORD make the count itself unreadable.
    const WORD shortNum = 2;
    set_user_value(u"EntryPaperNameNum", REG_BINARY, &shortNum, 2);
    EXPECT_FALSE(ReadEntryPaperNameReg(ctx()));
    EXPECT_TRUE(user_value(u"EntryPaperNameNum"));
}

TEST_F(EntryPapers, SilentRefreshStoresAssignsTraysAndWrites)
{
    sample_catalogue();
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(+work().nEntryPaperNames, 3u);
    // Tray 1 holds it by exact name; tray 2's differs in case. The automatic tray is never asked.
    EXPECT_EQ(+work().aEntryPaperNames[1].anTrays[0], 257);
    EXPECT_EQ(+work().aEntryPaperNames[1].anTrays[1], 0);
    // The request has a fixed 18 rows, though the names end after the third here, so the rows from
    // index 3 on go out blank.
    EXPECT_EQ(d_->nLastTrayRows, 18u);
    EXPECT_EQ(std::string(d_->aLastTrayRequest[0].szTray), "Tray1");
    EXPECT_EQ(std::string(d_->aLastTrayRequest[2].szTray), "PITray1");
    EXPECT_EQ(d_->aLastTrayRequest[3].szTray[0], 0);
    EXPECT_EQ(user_dword(u"EntryPaperNameNum"), 3u);
    for (BYTE b : doc().byEntryPaperBits) EXPECT_EQ(b, 0);   // this road leaves the mask
    // The constraint engine sees the new list.
    const EntryPaper* seen = FindEntryPaperByNumber(g_pEntryPaperList, 2);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->nMediaType, 270);
    EXPECT_EQ(seen->nMediaWeight, 120);

    // The same catalogue again: nothing stored, nothing written.
    const DWORD marker = 77;
    set_user_value(u"EntryPaperNameNum", REG_DWORD, &marker, 4);
    // The tray query is counted as well, because an unchanged catalogue must not cost another one.
    const DWORD mib2 = d_->nMib2Calls;
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(user_dword(u"EntryPaperNameNum"), 77u);
    EXPECT_EQ(d_->nMib2Calls, mib2);

    // A name differing only in case is no change either; a changed weight is.
    entryRecs_[0].szName[0] = u'o';
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(user_dword(u"EntryPaperNameNum"), 77u);
    // Going from 80 to 120 changes a property of the paper, so this time the list is stored and
    // the count of 3 replaces the marker.
    std::strcpy(entryRecs_[0].szWeight, "W120");
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(user_dword(u"EntryPaperNameNum"), 3u);
}

TEST_F(EntryPapers, EmptyCatalogue)
{
    device_papers({});
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));   // nothing changed: nothing written
    EXPECT_EQ(+work().nEntryPaperNames, 0u);
    EXPECT_FALSE(user_value(u"EntryPaperNameList"));
    // The dialog refresh takes an empty catalogue as a success too: it shows no message box, and
    // the mask has no bit set.
    ASSERT_TRUE(RefreshEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(+work().nEntryPaperNames, 0u);
    for (BYTE b : doc().byEntryPaperBits) EXPECT_EQ(b, 0);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(EntryPapers, PrinterReportingMoreThanTheSlotsIsBounded)
{
    std::vector<DevEntryPaperRec> recs(256, EntryRec("1", u"P", "Plain", "W80", "White", "Punch_OFF"));
    // The printer claims 300 papers but supplies 256 records. The count must be cut to 256 before
    // anything is copied, since the last slot is number 256. The mask's 32 bytes hold exactly 256
    // bits, so each byte ends up as 0xFF.
    device_papers(recs, 300);
    ASSERT_TRUE(RefreshEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(+work().nEntryPaperNames, 256u);
    EXPECT_EQ(+work().aEntryPaperNames[256].nNumber, 256);
    for (BYTE b : doc().byEntryPaperBits) EXPECT_EQ(b, 0xFF);
}

// Address, fetch and tray failures: list, cache and mask as they were (a changed list stored
// before the tray query failed stays); the dialog road says why, the silent one says nothing.
TEST_F(EntryPapers, FailingRoadsLeaveWhatTheyHad)
{
    sample_catalogue();
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    std::vector<BYTE> cache;
    ASSERT_TRUE(user_value(u"EntryPaperNameList", &cache));
    // A copy of the good list, because the cases with a failing tray query leave the changed list
    // behind and the next case must not start from it.
    const auto before = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
    std::memcpy(before.get(), work().aEntryPaperNames, kEntryListBytes);
    entryRecs_[2].szName[0] = u'W';   // the printer's catalogue changed: "Mystery" became "Wystery"

    enum Fail { kAddress, kFetch, kTrays, kReady };
    // The fail column names the one step that goes wrong. The new list is stored before the trays
    // are asked, so just the two tray cases keep it. The dialog shows M153 if the printer is not
    // ready and M154 for the other failures.
    struct Case { const char* what; bool dialog; Fail fail; bool keepsChangedList; const char* box; } const cases[] = {
        {"silent, no address", false, kAddress, false, nullptr},
        {"silent, fetch fails", false, kFetch, false, nullptr},
        {"silent, tray query fails", false, kTrays, true, nullptr},
        {"dialog, no address", true, kAddress, false, "M7/M154"},
        {"dialog, fetch fails", true, kFetch, false, "M7/M154"},
        {"dialog, tray query fails", true, kTrays, true, "M7/M154"},
        {"dialog, not ready", true, kReady, false, "M7/M153"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(work().aEntryPaperNames, before.get(), kEntryListBytes);
        work().nEntryPaperNames = 3;
        // 0xA0 marks entries 1 and 3. A rebuild for three papers would give 0xE0, so an unwanted
        // one cannot go unnoticed.
        doc().byEntryPaperBits[0] = 0xA0;
        std::strcpy(d_->szAddress, c.fail == kAddress ? "" : "192.0.2.7");
        d_->bEntryPapersOk = c.fail != kFetch;
        d_->bMib2TraysFail = c.fail == kTrays;
        d_->bMib2Done = c.fail != kReady;
        PlatResetMessageBoxes();
        EXPECT_FALSE(c.dialog ? RefreshEntryPaperNames(nullptr, ctx()) : AcquireEntryPaperNames(nullptr, ctx()));
        // The first letter of slot 3 tells the lists apart: M for the old "Mystery", W for the
        // changed name.
        EXPECT_EQ(work().aEntryPaperNames[3].szName[0], c.keepsChangedList ? u'W' : u'M');
        std::vector<BYTE> now;
        ASSERT_TRUE(user_value(u"EntryPaperNameList", &now));
        EXPECT_TRUE(now == cache);
        EXPECT_EQ(doc().byEntryPaperBits[0], 0xA0);
        EXPECT_EQ(boxes(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    }
}

TEST_F(EntryPapers, DialogRefreshRebuildsTheMaskAndClearsPerPageRows)
{
    sample_catalogue();
    // The mask starts full so that leftover bits would show. SetEntryValidBits keeps the bits
    // beyond its count, so the refresh has to clear the mask before it sets the three new ones.
    std::memset(doc().byEntryPaperBits, 0xFF, 32);
    // A per-page list naming entries 2 and 9.
    auto rows = std::make_unique<ISPageListData[]>(2);
    std::memset(rows.get(), 0, 2 * sizeof(ISPageListData));
    InterSheetList list{};
    list.ISPageListNum = 2;
    list.pRows = rows.get();
    for (int i = 0; i < 2; ++i) {
        const SHORT n = i == 0 ? 2 : 9;
        BYTE* r = reinterpret_cast<BYTE*>(&rows[i]);
        std::memcpy(r + PPE_nEntryPaperNumber, &n, 2);
        // Six bytes are the three letters without a terminating zero, which the cleared row
        // supplies. The fields are reached by byte offset, so the number is copied as two raw
        // bytes as well.
        std::memcpy(r + PPE_szEntryPaperName, u"Old", 6);
    }
    // The work state now points at a list on this function's stack, which is why the pointer is
    // taken out again at the end.
    work().apInterSheetList[4] = &list;
    // The text for a cleared row comes from this static table, which outlives the test. It is
    // given a name here and emptied again below. The 16 bytes are seven letters and the zero.
    OptionItem* noSet = FindStaticOptionTable("SelectEntryPaperName");
    ASSERT_TRUE(noSet);
    std::memcpy(noSet->name, u"Not set", 16);

    ASSERT_TRUE(RefreshEntryPaperNames(nullptr, ctx()));
    // Three papers set the three highest bits of the first byte: 0x80, 0x40 and 0x20 make 0xE0.
    EXPECT_EQ(doc().byEntryPaperBits[0], 0xE0);
    for (int i = 1; i < 32; ++i) EXPECT_EQ(doc().byEntryPaperBits[i], 0);
    EXPECT_FALSE(user_value(u"EntryPaperNameList"));   // this road does not write the cache
    const BYTE* r0 = reinterpret_cast<const BYTE*>(&rows[0]);
    const BYTE* r1 = reinterpret_cast<const BYTE*>(&rows[1]);
    // Entry 2 is still in the catalogue of three, so its row keeps even the old name. Entry 9 is
    // not, so its number becomes 0 and its name the "Not set" text.
    EXPECT_EQ(narrow(reinterpret_cast<const WCHAR*>(r0 + PPE_szEntryPaperName)), "Old");
    EXPECT_EQ(narrow(reinterpret_cast<const WCHAR*>(r1 + PPE_szEntryPaperName)), "Not set");
    SHORT n = -1;
    std::memcpy(&n, r1 + PPE_nEntryPaperNumber, 2);
    EXPECT_EQ(n, 0);
    std::memset(noSet->name, 0, sizeof noSet->name);
    work().apInterSheetList[4] = nullptr;
}

// With the resend wait on, Cancel of the wait dialog ends the wait at its first poll.
TEST_F(EntryPapers, CancelEndsTheResendWait)
{
    // A lambda that becomes a plain function pointer cannot capture, so the counter is static. It
    // keeps its value between runs and is therefore set to 0 by hand.
    static int polls;
    polls = 0;
    d_->pfnOperateWait = [](void*, DWORD op, DWORD_PTR) -> DWORD {
        // Operation 5 is the poll, and the answer 1 stands for Cancel. Other operations get 0 and
        // are not counted.
        if (op != 5) return 0;
        ++polls;
        return 1;
    };
    model_.bSNMP_MIBResend = 1;
    model_.nSNMP_MIBResendTime = 600;
    // One failing query is enough to start the wait for a resend.
    d_->nMib2Failures = 1;
    sample_catalogue();
    EXPECT_FALSE(RefreshEntryPaperNames(nullptr, ctx()));
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"M7/M154"});
    // After Cancel the catalogue itself must not be asked for.
    EXPECT_EQ(d_->nEntryPaperCalls, 0u);
}

TEST_F(EntryPapers, ValidityMask)
{
    BYTE mask[32] = {};
    EXPECT_TRUE(SetEntryValidBits(mask, 0));
    for (BYTE b : mask) EXPECT_EQ(b, 0);
    // The highest bit of a byte is its first entry. Entry n sits in byte (n - 1) / 8, at 0x80
    // shifted right by (n - 1) % 8, so entry 9 is bit 0x80 of byte 1.
    mask[1] = 0x80;   // entry 9 alone
    // Number 0, meaning no entry, counts as valid whatever the mask holds. A number above 256
    // gives -1 rather than 0, so a caller that tests for nonzero would take 257 for a valid entry.
    struct Case { LONG number; int valid; } const cases[] = {
        {0, 1}, {1, 0}, {8, 0}, {9, 1}, {10, 0}, {256, 0}, {257, -1}, {-1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsEntryValid(mask, c.number), c.valid) << c.number;
    EXPECT_TRUE(SetEntryValidBits(mask, 3));
    EXPECT_EQ(mask[0], 0xE0);
    EXPECT_EQ(mask[1], 0x80);   // bits beyond n are kept
    // A count above 256 is reported as a failure, but the mask is still filled completely and not
    // left as it was.
    EXPECT_FALSE(SetEntryValidBits(mask, 300));
    for (BYTE b : mask) EXPECT_EQ(b, 0xFF);
}

TEST_F(EntryPapers, WarningBitsOfTheMainTray)
{
    // F: envelope fusing unit, E: envelope entry, M: output method 3 or 7, U: in-tray unit 1.
    struct Case { bool F, E; LONG method; bool U; bool stop; bool flagged; } const cases[] = {
        {true, true, 1, false, false, true},
        {true, true, 3, false, false, true},
        {true, false, 1, false, false, true},
        {true, false, 3, false, false, false},
        {true, false, 7, false, true, true},
        {false, true, 1, false, false, true},
        {false, true, 3, false, false, false},
        {false, true, 3, true, false, true},
        {false, true, 7, true, false, true},
        {false, true, 3, false, true, true},
        {false, false, 1, true, false, false},
    };
    auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.F << c.E << c.method << c.U << c.stop);
        devopt().dwDeviceOptionIndex[0] = c.F ? 1 : 0;
        devopt().dwDeviceOptionIndex[1] = c.U ? 1 : 2;
        list[1].nMediaType = c.E ? 270 : 1;
        list[1].nMediaWeight = 120;
        list[1].dwWarnBits = 0x104;   // back cover set, and a bit above the low byte
        // The printer refuses the weight that equals this value, so 120 hits the entry in slot 1
        // and 0 switches the refusal off for it.
        d_->nStopWeight = c.stop ? 120 : 0;
        CheckEntryPaperTrayAvail(list.get(), 257, IDC_ENTRY_MAIN_TRAY, 0, c.method, &devopt());
        // The main tray owns bit 1. The back cover's bit 4 must survive and the bit above the low
        // byte must go, so 0x104 becomes 0x05 when flagged and 0x04 when not.
        EXPECT_EQ(+list[1].dwWarnBits, c.flagged ? 0x05u : 0x04u);
        EXPECT_EQ(+list[1].wIconId, 32515);
        // Slot 0 takes only VARNEL_D's answer.
        EXPECT_EQ(+list[0].dwWarnBits, 0u);
    }
}

TEST_F(EntryPapers, WarningBitsOfTheCovers)
{
    // Each slot has one property that can cause a warning: 1 is an envelope, 2 is punched and 3
    // has the refused weight. Slot 4 has none of them and must stay clear of the bit.
    auto list = std::make_unique<EntryPaperName[]>(ENTRY_PAPER_SLOTS);
    list[1].nMediaType = 270;
    list[2].bPrePunched = 1;
    list[3].nMediaWeight = 80;
    d_->nStopWeight = 80;
    struct Case { LONG combo; DWORD bit; bool envelope, punched, stopped; } const cases[] = {
        {IDC_ENTRY_FRONT_COVER, 2, true, false, true},
        {IDC_ENTRY_BACK_COVER, 4, true, false, true},
        {IDC_ENTRY_PB_COVER, 8, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        // The covers are judged without the device options, so null is passed for them.
        CheckEntryPaperTrayAvail(list.get(), 257, c.combo, 1, 1, nullptr);
        EXPECT_EQ((list[1].dwWarnBits & c.bit) != 0, c.envelope);
        EXPECT_EQ((list[2].dwWarnBits & c.bit) != 0, c.punched);
        EXPECT_EQ((list[3].dwWarnBits & c.bit) != 0, c.stopped);
        EXPECT_EQ(list[4].dwWarnBits & c.bit, 0u);
    }
    // The bits add up over the three calls because each call changes its own target's bit and
    // leaves the others: 2, 4 and 8 are all set on the envelope.
    EXPECT_EQ(+list[1].dwWarnBits, 2u | 4u | 8u);
}

TEST_F(EntryPapers, SelectionChecks)
{
    sample_catalogue();
    ConvertDevEntryPapers(entryRecs_.data(), work().aEntryPaperNames, 3);
    work().nEntryPaperNames = 3;
    // A selection is valid if the slot with its number still has the same type, weight, colour and
    // punching. Number 4 carries zeros, which equal the empty slot 4, so it is the count of 3 that
    // rejects it. Number 300 lies outside the array and must be refused before a slot is read.
    struct Case { const char* what; TrayEntryName sel; BOOL valid; } const cases[] = {
        {"still there", selection(1, 1, 80), TRUE},
        {"name is not compared", selection(2, 270, 120), TRUE},
        {"weight changed", selection(1, 1, 120), FALSE},
        {"colour changed", selection(1, 1, 80, 3), FALSE},
        {"punch changed", selection(1, 1, 80, 1, 1), FALSE},
        {"past the list", selection(4, 0, 0, 0), FALSE},
        {"far past the list", selection(300, 0, 0, 0), FALSE},
        {"no entry", selection(0, 0, 0, 0), FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(IsEntryPaperSelValid(&work(), &c.sel), c.valid) << c.what;

    TrayEntryName sel = selection(2, 270, 120);
    // The result tells whether there was something to clear, so the second call on the same
    // selection gives FALSE.
    EXPECT_TRUE(ClearEntryPaperSel(&sel));
    EXPECT_EQ(+sel.nEntryNameIndex, 0);
    EXPECT_EQ(+sel.nValueTray, 0);
    EXPECT_EQ(sel.szValueEntryName[0], 0);
    EXPECT_FALSE(ClearEntryPaperSel(&sel));

    EXPECT_EQ(FindEntryPaperByNumber(work().aEntryPaperNames, 2), &work().aEntryPaperNames[2]);
    // Only the low 16 bits count: 0x10002 is cut to 2 and finds slot 2. Number 0 finds the "no
    // entry" slot, and a negative number finds nothing.
    EXPECT_EQ(FindEntryPaperByNumber(work().aEntryPaperNames, 0x10002), &work().aEntryPaperNames[2]);
    EXPECT_EQ(FindEntryPaperByNumber(work().aEntryPaperNames, 0), &work().aEntryPaperNames[0]);
    EXPECT_EQ(FindEntryPaperByNumber(work().aEntryPaperNames, -3), nullptr);
}

TEST_F(EntryPapers, TextsAndTrayNames)
{
    sample_catalogue();
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    // The refresh gave this paper tray 1 alone, so a second tray is added by hand to show how the
    // names are joined.
    work().aEntryPaperNames[1].anTrays[1] = 258;
    work().aEntryPaperNames[1].anTrays[2] = 999;   // no such tray: left out
    EntryPaperTexts t;
    GetEntryPaperTexts(ctx(), &work().aEntryPaperNames[1], &t);
    EXPECT_EQ(narrow(t.szNumber), "11");
    EXPECT_EQ(narrow(t.szName), "Office White");
    EXPECT_EQ(narrow(t.szMediaType), "Plain");
    EXPECT_EQ(narrow(t.szColor), "White");
    EXPECT_EQ(narrow(t.szPunch), "Not punched");
    EXPECT_EQ(t.szColorName[0], 0);
    GetEntryPaperTexts(ctx(), &work().aEntryPaperNames[3], &t);
    // Keywords that were not recognised are stored as 0, and 0 gives an empty text rather than a
    // number.
    EXPECT_EQ(t.szMediaType[0], 0);
    EXPECT_EQ(t.szWeight[0], 0);

    WCHAR trays[64];
    GetEntryPaperTrayText(ctx(), u"Office White", trays, 64);
    EXPECT_EQ(narrow(trays), "Tray 1, Tray 2");
    // The paper is looked up by its exact name. If none is found the buffer is emptied, so the
    // text of the previous call does not stay.
    GetEntryPaperTrayText(ctx(), u"office white", trays, 64);
    EXPECT_EQ(narrow(trays), "");
    // Eight units hold seven characters and the terminating zero, so "Tray 1, Tray 2" is cut after
    // the comma.
    GetEntryPaperTrayText(ctx(), u"Office White", trays, 8);
    EXPECT_EQ(narrow(trays), "Tray 1,");
}

TEST_F(EntryPapers, PageActivationRunsOncePerSheet)
{
    sample_catalogue();
    const DWORD one = 1;
    set_user_value(u"EntryPaperNameUpdateFlag", REG_DWORD, &one, 4);
    // The flag is 1 and there is no cache yet, so the printer is asked once. The check then stores
    // the list, builds the mask for three papers and sets the flag back to 0.
    CheckEntryPaperCatalogue(nullptr, ctx());
    EXPECT_EQ(+work().nEntryPaperNames, 3u);
    EXPECT_EQ(doc().byEntryPaperBits[0], 0xE0);
    EXPECT_EQ(user_dword(u"EntryPaperNameUpdateFlag"), 0u);
    EXPECT_EQ(d_->nEntryPaperCalls, 1u);
    // Flag 0: nothing read, nothing fetched.
    work().nEntryPaperNames = 0;
    CheckEntryPaperCatalogue(nullptr, ctx());
    EXPECT_EQ(+work().nEntryPaperNames, 0u);
    // Flag set again: the cache is enough.
    set_user_value(u"EntryPaperNameUpdateFlag", REG_DWORD, &one, 4);
    // The count returns to 3 while the printer's call counter stays at 1, so the list came from
    // the cache that the first check wrote.
    CheckEntryPaperCatalogue(nullptr, ctx());
    EXPECT_EQ(+work().nEntryPaperNames, 3u);
    EXPECT_EQ(d_->nEntryPaperCalls, 1u);
    // A window without a sheet has nothing to check.
    CheckEntryPaperCatalogue(nullptr, GetPageContext(nullptr));
    CheckPaperProfileCatalogue(nullptr, GetPageContext(nullptr));
    EXPECT_EQ(d_->nEntryPaperCalls, 1u);
}

}  // namespace
