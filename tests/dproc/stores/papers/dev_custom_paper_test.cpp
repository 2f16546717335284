// The device custom-paper list: order, repeated names and keys, tray slots, the stored record,
// and the per-page list operations.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/services/device/dev_custom_paper.h"
#include "plat/win.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Checks how device custom papers are turned into one ordered list, given trays, stored with the
// printer and read back. The list is a single global that BuildDevCustomPaperList refills from a
// fixed array of items, so each paper test builds it first and then assigns trays or saves.
// Loading fills a record of the caller's, which is compared with the global. The last tests are
// separate from this: they work on inter-sheet lists, each owning its own heap block of rows.
struct Item { const char* name; LONG key; };

// The builder receives a bare pointer without a count, so the array has its full size whatever the
// test lists. Zeroed items have an empty name and count as unused. The list may not be longer than
// DEV_CUSTOM_ITEMS.
std::vector<DevCustomPaperItem> items(std::initializer_list<Item> list)
{
    std::vector<DevCustomPaperItem> v(DEV_CUSTOM_ITEMS);
    std::memset(v.data(), 0, v.size() * sizeof v[0]);
    int i = 0;
    for (const Item& it : list) {
        // Copies without the terminator, which the zeroed field supplies for a shorter name. A
        // name that fills the field has none.
        std::memcpy(v[i].szName, it.name, std::min(std::strlen(it.name), sizeof v[i].szName));
        v[i].nWidth = 1000 + i;
        v[i].nLength = 2000 + i;
        v[i].nOrderKey = it.key;
        ++i;
    }
    return v;
}

std::string names()
{
    std::string s;
    for (DWORD i = 0; i < g_DevCustomPaperList.dwCount; ++i)
        s += std::string(i ? "," : "") + g_DevCustomPaperList.papers[i].szName;
    return s;
}

TEST(DevCustomPaper, ListIsOrderedByKeyWithEachNameAndKeyOnce)
{
    // Keys sort as signed numbers, lowest first. Of a repeated name the item with the lowest key
    // stays: A at 5 and 1 beside B at 3 gives A,B, where keeping the 5 would give B,A. An unused
    // item does not occupy its key, so B with key 1 is kept after an empty item with the same key.
    struct { const char* what; std::vector<DevCustomPaperItem> in; const char* want; } kCases[] = {
        {"ordered by key", items({{"C", 30}, {"A", 10}, {"B", 20}}), "A,B,C"},
        {"one name twice", items({{"A", 5}, {"A", 1}, {"B", 3}}), "A,B"},
        {"equal keys: first item only", items({{"X", 7}, {"Y", 7}, {"Z", 8}}), "X,Z"},
        {"keys at the extremes", items({{"Hi", 0x7FFFFFFF}, {"Lo", LONG(0x80000000)}, {"Mid", 0}}), "Lo,Mid,Hi"},
        {"unused items in between", items({{"", 1}, {"A", 2}, {"", 0}, {"B", 1}}), "B,A"},
        {"no items", items({}), ""},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        BuildDevCustomPaperList(c.in.data());
        EXPECT_EQ(names(), c.want);
        EXPECT_EQ(g_DevCustomPaperList.dwReserved2, g_DevCustomPaperList.dwCount);
        for (DWORD i = 0; i < g_DevCustomPaperList.dwCount; ++i) {
            // The id follows the place in the sorted list and not the item's place in the input:
            // the first paper is 521, the third 523.
            EXPECT_EQ(g_DevCustomPaperList.papers[i].wId, 521 + i);
            EXPECT_EQ(g_DevCustomPaperList.papers[i].abReserved1[0], 1);
        }
    }
    BuildDevCustomPaperList(nullptr);
    EXPECT_EQ(g_DevCustomPaperList.dwCount, 0u);
}

TEST(DevCustomPaper, LongNameIsCutAndUnterminatedItemIsBounded)
{
    auto in = items({{"x", 1}});
    std::memset(in[0].szName, 'n', sizeof in[0].szName);   // no terminator at all
    BuildDevCustomPaperList(in.data());
    ASSERT_EQ(g_DevCustomPaperList.dwCount, 1u);
    EXPECT_EQ(std::strlen(g_DevCustomPaperList.papers[0].szName), 51u);
    const std::string sixty(60, 'p');
    in = items({{sixty.c_str(), 1}});
    // A paper's name keeps 51 characters, so the sixty given here lose their last nine.
    BuildDevCustomPaperList(in.data());
    EXPECT_EQ(std::string(g_DevCustomPaperList.papers[0].szName), sixty.substr(0, 51));
    // Two long names equal in their kept 51 characters are one name in the list.
    const std::string other = sixty.substr(0, 55) + "qqqqq";
    in = items({{sixty.c_str(), 1}, {other.c_str(), 2}});
    BuildDevCustomPaperList(in.data());
    EXPECT_EQ(g_DevCustomPaperList.dwCount, 1u);
}

TEST(DevCustomPaper, TraySlots)
{
    auto in = items({{"A", 1}, {"B", 2}});
    BuildDevCustomPaperList(in.data());
    // Trays run from 1 to 20, and the name must match exactly, including case. The refused calls
    // come first, so the first slots checked below also prove that none of them took one.
    struct { int tray; const char* name; BOOL ok; } kCases[] = {
        {0, "A", FALSE}, {21, "A", FALSE}, {3, "", FALSE}, {3, "Nope", FALSE}, {3, "a", FALSE},
        {1, "A", TRUE}, {20, "B", TRUE},
    };
    for (auto& c : kCases)
        EXPECT_EQ(AssignDevCustomPaperTray(c.tray, c.name), c.ok) << c.tray << " " << c.name;
    EXPECT_EQ(g_DevCustomPaperList.papers[0].adwTrays[0], 1u);
    EXPECT_EQ(g_DevCustomPaperList.papers[1].adwTrays[0], 20u);
    // Tray 1 is already assigned, so these nine fill the ten slots of the paper.
    for (int t = 2; t <= 10; ++t)
        EXPECT_TRUE(AssignDevCustomPaperTray(t, "A"));
    EXPECT_FALSE(AssignDevCustomPaperTray(11, "A")) << "an eleventh tray";
}

class DevCustomPaperPrinter : public UserPrinterTest {};

TEST_F(DevCustomPaperPrinter, SavedRecordReadsBack)
{
    auto in = items({{"A", 1}, {"B", 2}});
    BuildDevCustomPaperList(in.data());
    // Gives the record something beyond its freshly built state, so that the comparison also
    // covers the tray slots.
    AssignDevCustomPaperTray(4, "B");
    ASSERT_TRUE(SaveDevCustomPaperList(h_));
    dmode::DevCustomPaperList back = {};
    ASSERT_TRUE(dmode::LoadDevCustomPaperList(PrinterDataOf(h_), &back));
    EXPECT_EQ(std::memcmp(&back, &g_DevCustomPaperList, sizeof back), 0);
    EXPECT_FALSE(SaveDevCustomPaperList(nullptr));
}

TEST_F(DevCustomPaperPrinter, LoadAnswersZeroOrMinusOne)
{
    auto in = items({{"A", 1}, {"B", 2}, {"C", 3}});
    BuildDevCustomPaperList(in.data());
    ASSERT_TRUE(SaveDevCustomPaperList(h_));
    dmode::DevCustomPaperList back;
    // The filling makes bytes that the load did not write recognisable. Note that success is 0
    // here and failure -1, unlike the save, which answers true or false.
    std::memset(&back, 0xAB, sizeof back);
    EXPECT_EQ(LoadDevCustomPaperList(h_, &back), 0);
    EXPECT_EQ(std::memcmp(&back, &g_DevCustomPaperList, sizeof back), 0);
    EXPECT_EQ(LoadDevCustomPaperList(nullptr, &back), -1);
    EXPECT_EQ(LoadDevCustomPaperList(h_, nullptr), -1);

    // A shorter stored value (one entry) fills the front; the first two words are cleared before.
    const DWORD cbShort = 12 + sizeof(dmode::DevCustomPaper);
    dmode::DevCustomPaperList stored = g_DevCustomPaperList;
    stored.dwCount = 1;
    ASSERT_EQ(SetPrinterDataW(h_, u"M-CustomPaperData", REG_BINARY, reinterpret_cast<LPBYTE>(&stored), cbShort),
              DWORD(ERROR_SUCCESS));
    std::memset(&back, 0xAB, sizeof back);
    EXPECT_EQ(LoadDevCustomPaperList(h_, &back), 0);
    EXPECT_EQ(back.dwCount, 1u);
    EXPECT_STREQ(back.papers[0].szName, "A");
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&back.papers[1])[0], 0xAB) << "the rest is the caller's";

    // A damaged count never sends the readers past the twenty entries; a value too long fails.
    stored.dwCount = 500;
    ASSERT_EQ(SetPrinterDataW(h_, u"M-CustomPaperData", REG_BINARY, reinterpret_cast<LPBYTE>(&stored), sizeof stored),
              DWORD(ERROR_SUCCESS));
    // The stored 500 is accepted but cut to the size of the array, so loops up to dwCount stay
    // inside it.
    EXPECT_EQ(LoadDevCustomPaperList(h_, &back), 0);
    EXPECT_EQ(back.dwCount, DWORD(DEV_CUSTOM_ITEMS));
    BYTE tooLong[sizeof stored + 4] = {};
    ASSERT_EQ(SetPrinterDataW(h_, u"M-CustomPaperData", REG_BINARY, tooLong, sizeof tooLong), DWORD(ERROR_SUCCESS));
    // A value other than 0 is set so that the check can tell the count was cleared although the
    // load failed.
    back.dwCount = 7;
    EXPECT_EQ(LoadDevCustomPaperList(h_, &back), -1);
    EXPECT_EQ(back.dwCount, 0u);
}

// The list and its rows are two zeroed blocks, both given up through FreeInterSheetList. One spare
// row means that an empty list still asks for a block of some size. The indexes 100, 101 and so on
// identify rows after a deletion.
InterSheetList* make_list(std::initializer_list<LONG> tabs)
{
    auto* l = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    l->ISPageListNum = DWORD(tabs.size());
    l->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, (tabs.size() + 1) * sizeof(ISPageListData)));
    int i = 0;
    for (LONG t : tabs) {
        l->pRows[i].fgUseTabPaper = t;
        l->pRows[i].nIndex = 100 + i;
        ++i;
    }
    return l;
}

TEST(InterSheetRows, CloneDeleteAndTabPaper)
{
    InterSheetList* l = make_list({0, 0, 1});
    InterSheetList* c = CloneInterSheetList(l);
    ASSERT_TRUE(c);
    // The record is packed: its members are read into values before the checks take references.
    const ISPageListData* cRows = c->pRows;
    const ISPageListData* lRows = l->pRows;
    // The clone must have rows of its own: it is edited below while the original is expected to
    // keep its tab-paper row, and both are freed at the end.
    EXPECT_NE(cRows, lRows);
    EXPECT_EQ(DWORD(c->ISPageListNum), 3u);
    EXPECT_EQ(std::memcmp(c->pRows, l->pRows, 3 * sizeof(ISPageListData)), 0);
    EXPECT_TRUE(InterSheetListUsesTabPaper(c));

    // The deletions build on each other, so their order matters: rows 100, 101, 102 lose nothing,
    // then the first, and then the second of the remaining two. At least one row must remain, as
    // the last one is read at the count less one.
    struct { DWORD n; DWORD count; LONG first, last; } kDeletes[] = {
        {3, 3, 100, 102},   // at the count: nothing
        {0, 2, 101, 102},
        {1, 1, 101, 101},
    };
    for (auto& d : kDeletes) {
        DeleteInterSheetRow(c, d.n);
        EXPECT_EQ(DWORD(c->ISPageListNum), d.count);
        EXPECT_EQ(c->pRows[0].nIndex, d.first);
        EXPECT_EQ(c->pRows[c->ISPageListNum - 1].nIndex, d.last);
    }
    EXPECT_FALSE(InterSheetListUsesTabPaper(c)) << "the tab-paper row was deleted";
    EXPECT_TRUE(InterSheetListUsesTabPaper(l));
    DeleteInterSheetRow(c, 0);
    EXPECT_EQ(DWORD(c->ISPageListNum), 0u);
    EXPECT_FALSE(InterSheetListUsesTabPaper(c)) << "no rows";
    FreeInterSheetList(c);
    FreeInterSheetList(l);
}

}  // namespace
