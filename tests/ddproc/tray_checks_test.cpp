// Entry-paper, cover-tray and capability answers of VARNEL_D.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ddproc/checks/tray_checks.h"

namespace {

// Columns follow the struct, not the call: flag and unit stand before the expected results, while
// the call passes the message pointer ahead of them. A unit changes the wording and not the
// verdict: item 3017 on tray 30 with media 267 stops in both rows, with 698 for unit 0 and 709 for
// unit 6.
TEST(EntryPaper, Cases)
{
    struct Case { const char* what; WORD media, tray; LONG item, kind; BYTE flag; LONG unit; LONG stop, message; } cases[] = {
        {"other item", 267, 30, 1000, 1, 0, 0, 0, -1},
        {"media 0", 0, 30, 3017, 1, 0, 0, 0, -1},
        {"3017 tray 22 allowed", 267, 22, 3017, 1, 0, 0, 0, -1},
        {"3017 tray 30 media 267 unit 6", 267, 30, 3017, 1, 0, 6, 1, 709},
        {"3017 tray 30 media 267 unit 0", 267, 30, 3017, 1, 0, 0, 1, 698},
        {"3017 tray 30 media 262 allowed", 262, 30, 3017, 1, 0, 0, 0, -1},
        {"1610 flagged media 262 kind 3", 262, 30, 1610, 3, 1, 0, 1, 643},
        {"1610 flagged media 261 allowed", 261, 30, 1610, 3, 1, 0, 0, -1},
        {"1610 flagged kind 1 unit 2", 262, 30, 1610, 1, 1, 2, 1, 726},
        {"1610 entry tray kind 1", 100, 1003, 1610, 1, 0, 0, 1, 699},
        {"3014 entry tray kind 2", 100, 1001, 3014, 2, 0, 0, 1, 640},
        {"3020 media 267 kind 1", 267, 30, 3020, 1, 0, 0, 1, 628},
        {"3020 tray 263 allowed", 267, 263, 3020, 1, 0, 0, 0, -1},
        {"3023 media 100 allowed", 100, 30, 3023, 1, 0, 0, 0, -1},
        {"3014 kind 3 stops without message", 267, 30, 3014, 3, 0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        // Starting again from -1 keeps one row's message from passing for the next row's. It also
        // lets the last row tell a stop without a message from a stop with one.
        LONG message = -1;
        EXPECT_EQ(DDProc_CheckStopEntryPaper(c.media, c.tray, c.item, c.kind, &message, c.flag, c.unit), c.stop) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
    // These are the arguments of the 709 row without a place for the message: the verdict must not
    // depend on that pointer.
    EXPECT_EQ(DDProc_CheckStopEntryPaper(267, 30, 3017, 1, nullptr, 0, 6), 1);
}

TEST(WeightUnitMessages, Table)
{
    // Unit 0 returns the message unchanged. A unit with no entry for the message does the same, as
    // 702 does with 11 although 6 turns it into 730.
    EXPECT_EQ(MapWeightUnitMessage(698, 0), 698);
    EXPECT_EQ(MapWeightUnitMessage(698, 1), 704);
    EXPECT_EQ(MapWeightUnitMessage(714, 10), 724);
    EXPECT_EQ(MapWeightUnitMessage(702, 6), 730);
    EXPECT_EQ(MapWeightUnitMessage(702, 11), 702);
    EXPECT_EQ(DDProc_CheckPPSSettingChangeCBTray(1005), 1);
    EXPECT_EQ(DDProc_CheckPPSSettingChangeCBTray(1006), 0);
}

// Every tray suitable for the cover unless a case spoils it.
std::unique_ptr<OEMDEV> cover_block()
{
    auto dm = std::make_unique<OEMDEV>();
    // Zero is the neutral state of the whole block, so a case has to set just the fields it is
    // about.
    std::memset(dm.get(), 0, sizeof(OEMDEV));
    dm->bPerfectBinding = 1;
    // The loop fills all the tray records and not just the six that most calls scan, because one
    // case passes a larger tray count.
    for (PTInfo& t : dm->PTInfoEach) {
        t.nPaperWeight = 262;
        t.nPaperType2 = 256;
    }
    return dm;
}

// Receives the results of one check. All slots start at -1, so a slot still at -1 shows that no
// message was given for that cause.
struct Outputs {
    LONG v[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    LONG first = -1;
    // Slots 0 to 3 form the first group of messages and 4 to 7 the second. The pointers lead into
    // this object, which must outlive the call that gets them.
    DdCoverMessages out() { return {{&v[0], &v[1], &v[2], &v[3]}, {&v[4], &v[5], &v[6], &v[7]}}; }
};

TEST(CoverTray, PrePunchedTray)
{
    auto dm = cover_block();
    // Record 0 belongs to tray 1. Spoiling it stops the check of tray 1, names tray 2 as the first
    // usable one, and leaves the check of tray 2 itself at 0.
    dm->PTInfoEach[0].nPaperPrePunched = 1;
    Outputs a;
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 1, 1, 1086, a.out(), 6, &a.first), 1);
    EXPECT_EQ(a.v[1], 737);
    EXPECT_EQ(a.v[0], -1);
    EXPECT_EQ(a.first, 2);
    Outputs b;
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 1, 2, 1094, b.out(), 6, &b.first), 1);
    EXPECT_EQ(b.v[1], 654);   // the message of tray 2
    EXPECT_EQ(b.v[4], -1);
    Outputs c;
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 2, 1, 1086, c.out(), 6, &c.first), 0);
    // Tray 1 is still pre-punched here; without perfect binding the call that stopped at first
    // answers 0.
    dm->bPerfectBinding = 0;
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 1, 1, 1086, c.out(), 6, &c.first), 0);
}

TEST(CoverTray, NoTrayScannedOrUsable)
{
    auto dm = cover_block();
    dm->PTInfoEach[0].nPaperWeight = 100;
    Outputs a;
    // A tray count of 1 limits the scan to the heavy tray 1, so the good trays behind it are not
    // found.
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 1, 1, 1086, a.out(), 1, &a.first), 1);
    EXPECT_EQ(a.first, DD_NO_USABLE_TRAY);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(a.v[i], -1) << i;
    // Every tray heavy: kind 2 tells 661 for the causes seen and for the tray's own.
    for (PTInfo& t : dm->PTInfoEach) t.nPaperWeight = 100;
    Outputs b;
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 1, 2, 1086, b.out(), 6, &b.first), 1);
    EXPECT_EQ(b.v[0], 661);
    EXPECT_EQ(b.v[4], 661);
    EXPECT_EQ(b.v[5], -1);
    // A tray count beyond the per-tray records scans them and stops there.
    Outputs c;
    // The unit picks the wording of the weight message: 6 gives 709, the number the entry-paper
    // table also expects for that unit.
    dm->nWeightUnitDoc = 6;
    EXPECT_EQ(DdCheckStopPBCover(*dm, nullptr, 0, 1, 2311, c.out(), 21, &c.first), 1);
    EXPECT_EQ(c.first, DD_NO_USABLE_TRAY);
    EXPECT_EQ(c.v[4], 709);
    EXPECT_EQ(c.v[5], 737);
}

TEST(CoverTray, PerPageListUsesTheTray)
{
    auto dm = cover_block();
    dm->CoverMFP.bUsePerPageSet = 1;
    // Source numbers run from 257 for tray 1, so 258 is tray 2 and 259 is tray 3. No row leads to
    // tray 1, which is why it has no cause and comes back as the first usable tray.
    dm->nDefaultSource = 258;
    ISPageListData rows[2] = {};
    rows[0].nPaperSource = 0x7FFF;   // the document's source: tray 2
    rows[1].nPaperSource = 259;      // tray 3
    InterSheetList list = {};
    list.ISPageListNum = 2;
    list.pRows = rows;
    EXPECT_TRUE(DdGetCoverCauses(*dm, &list, 2).perPage);
    EXPECT_TRUE(DdGetCoverCauses(*dm, &list, 3).perPage);
    EXPECT_FALSE(DdGetCoverCauses(*dm, &list, 1).any());
    Outputs a;
    EXPECT_EQ(DdCheckStopPBCover(*dm, &list, 2, 1, 1086, a.out(), 6, &a.first), 1);
    EXPECT_EQ(a.v[2], 791);
    EXPECT_EQ(a.first, 1);
}

// An option list with its selection; every row's items are numbered by position.
struct OptionList {
    // Room for eight options of up to four values; add relies on its callers to stay within that.
    // The definitions have one record more, so a zeroed one follows even a full list.
    PlainOptionItem items[8][4] = {};
    DeviceOptionDef defs[9] = {};
    // The zeroed bytes are the storage behind pdo and are freed with this object. The definitions
    // point into items, so a list has to stay where it was built.
    std::unique_ptr<BYTE[]> block{new BYTE[sizeof(DevOption)]()};
    DevOption* pdo;
    int rows = 0;
    OptionList() : pdo(reinterpret_cast<DevOption*>(block.get())) {}
    void add(const char* option, std::initializer_list<const char*> values, int selected)
    {
        int i = 0;
        for (const char* v : values) {
            PlainOptionItem& r = items[rows][i];
            // The size covers the whole row although the definition exposes just its head.
            r.head.cb = sizeof r;
            std::strcpy(r.head.key, v);
            r.head.value = i++;
        }
        defs[rows].cb = sizeof(DeviceOptionDef);
        std::strcpy(defs[rows].key, option);
        defs[rows].pValues = &items[rows][0].head;
        // The selection is a position among the values: 1 with {"DisOpInTray2", "EnaOpInTray2"}
        // means the second. The row count moves on last, since the lines above still index with
        // it.
        pdo->dwDeviceOptionIndex[rows++] = DWORD(selected);
    }
};

TEST(MaxCheckValue, ByTrayUnit)
{
    struct Case { const char* selected; LONG want; } cases[] = {
        {"DisOpInTrayUnit", 3}, {"opintrayunit2", 6}, {"OpInTrayUnit4", 21}, {"OpInTrayUnit5", 0}};
    for (const Case& c : cases) {
        // A new list for each row keeps the option under test the only one present.
        OptionList o;
        o.add("OpInTrayUnit", {c.selected}, 0);
        EXPECT_EQ(DDProc_lGetMaxCheckValue(o.defs, o.pdo->dwDeviceOptionIndex), c.want) << c.selected;
    }
    OptionList none;
    EXPECT_EQ(DDProc_lGetMaxCheckValue(none.defs, none.pdo->dwDeviceOptionIndex), 0);
}

// Pads an option item to 256 bytes, the step from one tray to the next that head.cb announces.
struct TrayRow {
    OptionItem head;
    BYTE rest[256 - sizeof(OptionItem)];
};

TEST(DeviceCapabilities, TraysByInstalledOptions)
{
    // Four rows are filled and the fifth stays zeroed behind them.
    TrayRow trays[5] = {};
    const char* keys[] = {"InTray1", "InTray2", "InTray3", "InTrayManual"};
    for (int i = 0; i < 4; ++i) {
        trays[i].head.cb = sizeof(TrayRow);
        std::strcpy(trays[i].head.key, keys[i]);
        trays[i].head.value = 257 + i;
        for (int c = 0; keys[i][c]; ++c) trays[i].head.name[c] = WCHAR(keys[i][c]);
    }
    auto model = std::make_unique<UiDeviceModel>();
    std::memset(model.get(), 0, sizeof(UiDeviceModel));
    model->pInTray = &trays[0].head;
    OptionList o;
    // Tray 2 has its enabling value selected and tray 3 its disabling one, under a key in lower
    // case. Trays 1, 2 and the manual one remain, hence 3 bins: 257, 258 and 260.
    o.add("OpInTray2", {"DisOpInTray2", "EnaOpInTray2"}, 1);
    o.add("opintray3", {"DisOpInTray3", "EnaOpInTray3"}, 0);
    LONG n = -1;
    // Without a buffer the call just reports the count.
    ASSERT_EQ(DDProc_DeviceCapabilities(model.get(), o.defs, nullptr, o.pdo, 6, nullptr, &n), 1);
    EXPECT_EQ(n, 3);
    WORD bins[4] = {};
    DDProc_DeviceCapabilities(model.get(), o.defs, nullptr, o.pdo, 6, bins, &n);
    EXPECT_EQ(bins[0], 257);
    EXPECT_EQ(bins[1], 258);
    EXPECT_EQ(bins[2], 260);
    WCHAR names[4][24] = {};
    DDProc_DeviceCapabilities(model.get(), o.defs, nullptr, o.pdo, 12, names, &n);
    // Names lie 24 characters apart with no gap for the missing tray 3, so the third is
    // "InTrayManual", whose character 6 is 'M'.
    EXPECT_EQ(names[2][0], WCHAR('I'));
    EXPECT_EQ(names[2][6], WCHAR('M'));
}

TEST(DeviceCapabilities, DuplexStapleAndOthers)
{
    OptionList o;
    LONG n = -1;
    // These capabilities are answered from the options alone, so no model is passed.
    EXPECT_EQ(DDProc_DeviceCapabilities(nullptr, o.defs, nullptr, o.pdo, 30, nullptr, &n), 1);
    EXPECT_EQ(n, 0);
    o.add("OpStaplerUnit", {"DisOpStaplerUnit", "OpStaplerUnit1"}, 1);
    EXPECT_EQ(DDProc_DeviceCapabilities(nullptr, o.defs, nullptr, o.pdo, 30, nullptr, &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(DDProc_DeviceCapabilities(nullptr, o.defs, nullptr, o.pdo, 7, nullptr, &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(DDProc_DeviceCapabilities(nullptr, o.defs, nullptr, o.pdo, 18, nullptr, &n), 0);
    // With neither a model nor a place for the count the call answers 0.
    EXPECT_EQ(DDProc_DeviceCapabilities(nullptr, o.defs, nullptr, o.pdo, 6, nullptr, nullptr), 0);
}

}  // namespace
