// The Per Page Setting dialog: the tab numbering of its entry list, the entry images, and the dialog
// driven as a user would on template 2297: its controls, an empty list, adding an entry, the page
// text checks, OK copying the lists back and Cancel restoring them, and the repetition interval.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/catalogue_dialog_fixture.h"
#include "dproc/perpage_dialog_steps.h"
#include "common/builtin_defaults.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

namespace {

using perpagetest::choose_kind;

// The four fields that decide the numbering; the other fields of a row come from
// BlankPerPageEntry.
struct TabEntry {
    const char16_t* pages;
    LONG printType;
    LONG tab;      // 0 none, 1 or 2 the tab type
    LONG fixed;    // the stored caption position, 0 automatic
};

// A list owning its rows, with nTabs tabs for both tab types.
struct ListFixture {
    InterSheetList list{};
    // list.pRows points into this vector. Growing it after construction would leave that pointer
    // stale, and a copied fixture would still point at the rows of the first one.
    std::vector<ISPageListData> rows;
    ListFixture(std::vector<TabEntry> es, LONG nTabs)
    {
        for (const TabEntry& e : es) {
            ISPageListData d = BlankPerPageEntry();
            // Clearing the whole field first leaves a terminating zero behind the characters
            // copied next.
            std::memset(d.szPageNumber, 0, sizeof d.szPageNumber);
            for (int i = 0; e.pages[i]; ++i) d.szPageNumber[i] = e.pages[i];
            d.nPrintType = e.printType;
            d.fgUseTabPaper = e.tab;
            d.TabText_nTabPos = e.fixed;
            rows.push_back(d);
        }
        list.ISPageListNum = DWORD(rows.size());
        list.pRows = rows.data();
        // The tab count is stored as four bytes at offset 16 of each setting block. Both tab types
        // get the same count, so a case can use either.
        std::memcpy(list.TabSettingData1 + 16, &nTabs, 4);
        std::memcpy(list.TabSettingData2 + 16, &nTabs, 4);
    }
};

// Returns one position per row and drops the second array. A case must not have more rows than
// kPerPageTabSlots, because the result is read from arrays of that size.
std::vector<LONG> Positions(const ListFixture& f, LONG setting)
{
    LONG pos[kPerPageTabSlots], first[kPerPageTabSlots];
    ComputeTabPositionsOf(f.list, setting, pos, first, kPerPageTabSlots);
    return std::vector<LONG>(pos, pos + f.rows.size());
}

TEST(PerPageTabNumbering, PositionsByPageTypeAndCount)
{
    // tabs is the count stored in the list, setting the number of tab types handed to the
    // computation; 0 in positions means that the entry gets no tab position.
    struct Case {
        const char* name;
        std::vector<TabEntry> entries;
        LONG tabs, setting;
        std::vector<LONG> positions;
    };
    // Entries are numbered by page, so page 3 gets 1 although page 9 is listed first. With two tab
    // types, entries of one page go by print type: types 0, 3, 1, 4 in list order receive 4, 3, 2,
    // 1. A stored position restarts the count from itself, so 3 is followed by 4. Past the last
    // tab the count returns to 1: with 99 cut to 15, a fixed 14 is followed by 15 and then 1.
    const Case cases[] = {
        {"one tab type: two entries of a page at most", {{u"5", 0, 1, 0}, {u"5", 0, 1, 0}, {u"5", 0, 1, 0}}, 5, 1, {1, 2, 0}},
        {"a fixed position carries on", {{u"2", 0, 1, 3}, {u"4", 0, 1, 0}, {u"1", 0, 0, 0}}, 5, 1, {3, 4, 0}},
        {"the count cycles", {{u"1", 0, 1, 0}, {u"2", 0, 1, 0}, {u"3", 0, 1, 0}, {u"4", 0, 1, 0}, {u"5", 0, 1, 0}, {u"6", 0, 1, 0}},
         5, 1, {1, 2, 3, 4, 5, 1}},
        {"pages in ascending order, not list order", {{u"9", 0, 1, 0}, {u"3", 0, 1, 0}}, 5, 1, {2, 1}},
        {"each tab type counts alone", {{u"1", 0, 1, 0}, {u"2", 0, 2, 0}, {u"3", 0, 1, 0}}, 5, 2, {1, 1, 2}},
        {"two types: print type 4 first, then 1, 3, 0", {{u"5", 0, 1, 0}, {u"5", 3, 1, 0}, {u"5", 1, 1, 0}, {u"5", 4, 1, 0}},
         9, 2, {4, 3, 2, 1}},
        {"a stored count of 0 is taken as 1", {{u"1", 0, 1, 0}, {u"2", 0, 1, 0}}, 0, 1, {1, 1}},
        {"a stored count above 15 is taken as 15", {{u"1", 0, 1, 14}, {u"2", 0, 1, 0}, {u"3", 0, 1, 0}}, 99, 1, {14, 15, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f(c.entries, c.tabs);
        EXPECT_EQ(Positions(f, c.setting), c.positions);
    }
}

TEST(PerPageTabNumbering, EmptyListsAndMissingArraysAreLeftAlone)
{
    ListFixture f({}, 5);
    // 7 is a value the computation would not produce for these lists, so finding it again shows
    // that the array was not written.
    LONG pos[4] = {7, 7, 7, 7}, first[4] = {7, 7, 7, 7};
    ComputeTabPositionsOf(f.list, 1, pos, first, 4);
    EXPECT_EQ(pos[0], 7);
    ListFixture g({{u"1", 0, 1, 0}}, 5);
    // One missing array must end the call quietly; the next call, with both arrays, shows what is
    // normally written.
    ComputeTabPositionsOf(g.list, 1, nullptr, first, 4);
    ComputeTabPositionsOf(g.list, 1, pos, first, 4);
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(first[0], 1);
    // The list has one row, yet the second slot no longer holds 7: unused slots of this array are
    // set to -1.
    EXPECT_EQ(first[1], -1);
}

// An entry on tab paper has image 3 for print types 0 and 4 and image 4 for type 1. Without a tab,
// types 0 and 4 give 0, type 1 gives 1 and type 2 gives 2, while type 3 follows the document's
// duplex setting: 1 gives 1, 2 gives 2 and 0 gives none. -1 means no image.
TEST(PerPageEntryImage, ByPrintTypeTabUseAndDocumentDuplex)
{
    struct Case {
        LONG printType, tab, duplex;
        int image;
    } const cases[] = {
        {0, 1, 1, 3}, {4, 2, 1, 3}, {1, 1, 1, 4}, {2, 1, 1, -1}, {0, 0, 1, 0}, {4, 0, 2, 0},
        {1, 0, 1, 1}, {2, 0, 1, 2}, {3, 0, 1, 1}, {3, 0, 2, 2}, {3, 0, 0, -1}, {9, 0, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPerPageEntryImage(c.printType, c.tab, c.duplex), c.image) << c.printType << "/" << c.tab << "/" << c.duplex;
}

// ---- the dialog

std::string text_of(HWND dlg, int id)
{
    // Zeroed, so a call that copies nothing reads as an empty string; 300 characters leave room
    // for the longest page text the field accepts, 256.
    WCHAR buf[300] = {};
    GetDlgItemTextW(dlg, id, buf, 300);
    std::string s;
    for (const WCHAR* p = buf; *p; ++p) s += char(*p);
    return s;
}

// Builds a list in global memory and hands ownership to the caller. The tests put it in
// work().apInterSheetList, from where replace_sheet or TearDown releases it with
// FreeInterSheetList.
InterSheetList* NewList(std::vector<std::u16string> pages)
{
    auto* l = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    // At least one row is allocated, so that an empty list still has a row array behind pRows.
    l->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, std::max<size_t>(pages.size(), 1) * sizeof(ISPageListData)));
    l->ISPageListNum = DWORD(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        l->pRows[i] = BlankPerPageEntry();
        for (size_t c = 0; c < pages[i].size(); ++c) l->pRows[i].szPageNumber[c] = pages[i][c];
        // Entries are numbered from 1, unlike the array index.
        l->pRows[i].nIndex = LONG(i + 1);
    }
    l->InterSheetListName[0] = u'L';
    return l;
}

// A null list or a missing row gives "-", so a wrong count shows up as a failed comparison instead
// of a read past the rows.
std::u16string Pages(const InterSheetList* l, DWORD i) { return l && i < l->ISPageListNum ? std::u16string(l->pRows[i].szPageNumber) : u"-"; }

// Every test starts with an empty list in each slot of the sheet and with limits the cases rely
// on: 20 entries, and a repetition interval from 2 to 999. A test queues its script first, then
// calls run, and checks the sheet's lists after the dialog has closed.
class PerPageDlg : public catalogue::CatalogueDialogTest {
protected:
    void SetUp() override
    {
        CatalogueDialogTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be tested here before the model is used.
        if (HasFatalFailure()) return;
        model_.nPPS_LVEditLines = 20;
        model_.nPerPageNumberMax = 9999;
        model_.nPerPageListPIInsertMin = 1, model_.nPerPageListPIInsertMax = 99;
        model_.bPPSRepeatInterval = 1;
        model_.nPPSRepeatIntervalNumMin = 2, model_.nPPSRepeatIntervalNumMax = 999;
        load_messages({1, 2, 3, 131, 230, 231, 232, 233, 294, 54, 615});
        PlatResetScript();
        PlatResetMessageBoxes();
        for (int i = 0; i < INTERSHEET_LISTS; ++i) work().apInterSheetList[i] = NewList({});
        doc().CoverMFP.nPerPageList = 1;
    }
    void TearDown() override
    {
        // The lists are released while the base fixture's data still exists, and each slot is
        // cleared so that nothing can release the same list twice.
        for (int i = 0; i < INTERSHEET_LISTS; ++i) {
            FreeInterSheetList(static_cast<InterSheetList*>(work().apInterSheetList[i]));
            work().apInterSheetList[i] = nullptr;
        }
        CatalogueDialogTest::TearDown();
    }
    InterSheetList* sheet(int i) { return static_cast<InterSheetList*>(work().apInterSheetList[i]); }
    // Frees the list in the slot and takes ownership of the new one. Pointers obtained earlier
    // from sheet(i) are no longer valid afterwards.
    void replace_sheet(int i, InterSheetList* l)
    {
        FreeInterSheetList(sheet(i));
        work().apInterSheetList[i] = l;
    }
    // The dialog is modal, so this returns after the script has closed it, with the button's id as
    // the result. Without a closing step queued beforehand, nothing in the test would end it.
    INT_PTR run()
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(DLG_PER_PAGE_SETTING), nullptr, PerPageSettingDlgProc,
                               reinterpret_cast<LPARAM>(ctx()));
    }
    // Counts the start and end rows too, so a list of n entries gives n + 2, and entry i of the
    // list stands in row i + 1.
    int rows(HWND d) { return int(SendDlgItemMessageW(d, IDC_PPS_ENTRIES, LVM_GETITEMCOUNT, 0, 0)); }
    // A missing box reads as an empty string, so a search in it fails cleanly.
    std::string box(size_t i) { return boxes().size() > i ? boxes()[i] : std::string(); }
};

TEST_F(PerPageDlg, EveryControlOfTheTemplateIsThereAndAnEmptyListShowsTwoRows)
{
    bool all = true;
    int n = -1;
    // These start out opposite to the expected states, and n starts at -1, so the test fails if
    // the callback does not run.
    BOOL addOn = FALSE, deleteOn = TRUE;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    // The callback runs while the dialog is open, between the queued steps around it. It copies
    // what it needs into locals, because the window no longer exists when run returns.
    look([&](HWND d) {
        for (int id : {1199, 1235, 1139, 1087, 1092, 1095, 1539, 1612, 1105, 1102, 1098, 2298, 1109, 1107, 1108, 1284, 1613,
                       2234, 1614, 1609, 1616, 1610, 2299, 2300, 2301, 2302, 3513, 3514, 3515, 3516, 1674, 1676, 1618,
                       1146, 1620, 2532, 2538, 2545, 2546, 3463, 3512, 3828, 1015, 1016, 1, 2, 9})
            if (!GetDlgItem(d, id)) all = false, ADD_FAILURE() << "no control " << id;
        n = rows(d);
        addOn = IsWindowEnabled(GetDlgItem(d, IDC_PPS_ADD));
        deleteOn = IsWindowEnabled(GetDlgItem(d, IDC_PPS_DELETE));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_TRUE(all);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(addOn);
    EXPECT_FALSE(deleteOn);
}

TEST_F(PerPageDlg, AddTypeAndOkWritesTheSheetsListInNormalForm)
{
    std::string shown;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    PlatScriptClick(IDC_PPS_ADD);
    // The text is typed out of order on purpose: OK sorts and joins it, so 4 and 1-3 are stored as
    // 1-4, while the field still shows it as typed.
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"4,1-3");
    look([&](HWND d) { shown = text_of(d, IDC_PPS_PAGE_TEXT) + "/" + std::to_string(rows(d)); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(shown, "4,1-3/3");
    // The unary plus passes a copy of the number; EXPECT_EQ would otherwise bind a reference to
    // the field itself.
    ASSERT_EQ(+sheet(0)->ISPageListNum, 1u);
    EXPECT_EQ(Pages(sheet(0), 0), u"1-4");
    EXPECT_EQ(+sheet(0)->pRows[0].nIndex, 1);
}

// A lone 0 names no page and is taken back to the previous, empty text. The zero in 10 is
// accepted, so the check concerns the number as a whole and not the digit.
TEST_F(PerPageDlg, PageTextZeroIsUndoneTenIsKept)
{
    std::string afterZero, afterTen;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    PlatScriptClick(IDC_PPS_ADD);
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"0");
    look([&](HWND d) { afterZero = text_of(d, IDC_PPS_PAGE_TEXT); });
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"10");
    look([&](HWND d) { afterTen = text_of(d, IDC_PPS_PAGE_TEXT); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(afterZero, "");
    EXPECT_EQ(afterTen, "10");
    EXPECT_EQ(+sheet(0)->ISPageListNum, 0u) << "Cancel keeps the sheet's list";
}

TEST_F(PerPageDlg, OverlappingEntriesKeepOkOpenNamingThePages)
{
    // The ranges share pages 4 and 5.
    replace_sheet(0, NewList({u"1-5", u"4-8"}));
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    // Row 0 is the start row, so row 1 is the first entry. Selecting an entry matters, since OK
    // pressed on the start row skips this check.
    PlatScriptSelect(IDC_PPS_ENTRIES, 1);
    // OK is clicked as an ordinary button because the dialog is expected to stay open; the Cancel
    // after it ends the run.
    PlatScriptClick(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_GE(boxes().size(), 1u);
    EXPECT_NE(box(0).find("M230"), std::string::npos) << box(0);
    EXPECT_EQ(Pages(sheet(0), 0), u"1-5");
}

TEST_F(PerPageDlg, OkOnTheStartRowSkipsTheEntryCheck)
{
    replace_sheet(0, NewList({u"1-5", u"4-8"}));
    // The same overlapping entries as in the test above, but without selecting one, so OK closes
    // the dialog and no box appears.
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(boxes().size(), 0u);
}

TEST_F(PerPageDlg, CancelRestoresTheSavedCloneAfterASubDialogPublished)
{
    replace_sheet(0, NewList({u"2"}));
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    PlatScriptSelect(IDC_PPS_ENTRIES, 1);
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"7");
    // Publishing puts the edited list into the sheet in mid-dialog. The 7 is then already outside
    // the dialog's working copy, and Cancel has to bring back the list saved at the start.
    look([&](HWND d) { PublishPerPageLists(d, &work()); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(Pages(sheet(0), 0), u"2");
}

TEST_F(PerPageDlg, EntriesBeyondTheLimitAreKeptAndAddIsOff)
{
    std::vector<std::u16string> pages;
    // Puts the units digit first, then a zero, then the tens digit: 1 gives 100, 12 gives 201 and
    // 25 gives 502. The 25 page numbers are all different, so the overlap check has nothing to
    // report.
    for (int i = 1; i <= 25; ++i) pages.push_back(std::u16string(1, char16_t(u'0' + i % 10)) + u"0" + std::u16string(1, char16_t(u'0' + i / 10)));
    InterSheetList* l = NewList(pages);
    for (DWORD i = 0; i < l->ISPageListNum; ++i) l->pRows[i].nIndex = 3;   // a damaged numbering
    replace_sheet(0, l);
    int n = 0;
    BOOL addOn = TRUE;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    look([&](HWND d) {
        n = rows(d);
        addOn = IsWindowEnabled(GetDlgItem(d, IDC_PPS_ADD));
    });
    // Clicking the disabled button must add nothing, which the final count of 25 confirms.
    PlatScriptClick(IDC_PPS_ADD);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    // 25 entries plus the start and end rows, although the model's limit is 20: the limit stops
    // additions and does not cut a stored list.
    EXPECT_EQ(n, 27);
    EXPECT_FALSE(addOn);
    EXPECT_EQ(+sheet(0)->ISPageListNum, 25u);
}

TEST_F(PerPageDlg, RepetitionIntervalOutOfRangeWarnsAndKeepsTheValue)
{
    replace_sheet(0, NewList({u"2"}));
    doc().bPPSRepeatOn = 1;
    doc().nPPSRepeatIntervalNum = 5;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    // 1 lies below the minimum of 2 and raises message 615. The 12 typed next is in range and is
    // the value OK stores.
    PlatScriptType(IDC_PPS_REPEAT_NUM, u"1");
    PlatScriptType(IDC_PPS_REPEAT_NUM, u"12");
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    ASSERT_GE(boxes().size(), 1u);
    EXPECT_NE(box(0).find("M615"), std::string::npos) << box(0);
    EXPECT_EQ(+doc().nPPSRepeatIntervalNum, 12);
}

TEST_F(PerPageDlg, CaptionPositionColumnMarksComputedPositions)
{
    // One tab type, so the count is read from TabSettingData1 alone.
    model_.nPPS_TabPaperSetting = 1;
    model_.bPPS_TabPosition = 1;
    InterSheetList* l = NewList({u"2", u"4", u"6"});
    const LONG tabs = 5;
    std::memcpy(l->TabSettingData1 + 16, &tabs, 4);
    // The third row stays without tab paper, to show that its column is left empty.
    l->pRows[0].fgUseTabPaper = l->pRows[1].fgUseTabPaper = 1;
    // A stored 3 is shown as 3/5. The next entry has no stored position, so it carries on with 4
    // and is shown with a star as *4/5.
    l->pRows[0].TabText_nTabPos = 3;
    replace_sheet(0, l);
    std::vector<std::string> texts;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    look([&](HWND d) {
        HWND h = GetDlgItem(d, IDC_PPS_ENTRIES);
        // The number of columns depends on the model's switches, so it is asked from the header,
        // and the last column is found from it.
        const int cols = int(SendMessageW(HWND(SendMessageW(h, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
        // Starts at 1 to pass over the start row.
        for (int r = 1; r <= 3; ++r) {
            WCHAR t[40] = {};
            LVITEMW it{};
            it.iSubItem = cols - 1;
            it.pszText = t;
            it.cchTextMax = 40;
            SendMessageW(h, LVM_GETITEMTEXTW, WPARAM(r), LPARAM(&it));
            std::string s;
            for (const WCHAR* p = t; *p; ++p) s += char(*p);
            texts.push_back(s);
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    // The caption position column is the last one shown on this model.
    EXPECT_EQ(texts, (std::vector<std::string>{"3/5", "*4/5", ""}));
}

TEST_F(PerPageDlg, TabEntryTakesOnePageAndAStoredPositionPastTheTabsResets)
{
    model_.nPPS_TabPaperSetting = 1;
    model_.bPPS_TabPaper = model_.bPPS_TabPosition = 1;
    InterSheetList* l = NewList({u"4"});
    const LONG tabs = 5;
    std::memcpy(l->TabSettingData1 + 16, &tabs, 4);
    l->pRows[0].fgUseTabPaper = 1;
    // Position 7 does not exist with 5 tabs. Selecting the entry turns it into 0, the automatic
    // position.
    l->pRows[0].TabText_nTabPos = 7;
    replace_sheet(0, l);
    LONG shownPos = -1;
    std::string afterSeven, afterComma, afterDash;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    PlatScriptSelect(IDC_PPS_ENTRIES, 1);
    look([&](HWND) { shownPos = PerPageEditEntry().TabText_nTabPos; });
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"7");
    look([&](HWND d) { afterSeven = text_of(d, IDC_PPS_PAGE_TEXT); });
    // An entry on tab paper holds a single page, so a comma or a dash after the 7 is taken back as
    // soon as it is typed.
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"7,");
    look([&](HWND d) { afterComma = text_of(d, IDC_PPS_PAGE_TEXT); });
    PlatScriptType(IDC_PPS_PAGE_TEXT, u"7-");
    look([&](HWND d) { afterDash = text_of(d, IDC_PPS_PAGE_TEXT); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_EQ(shownPos, 0);
    EXPECT_EQ(afterSeven, "7");
    EXPECT_EQ(afterComma, "7");
    EXPECT_EQ(afterDash, "7");
    EXPECT_EQ(Pages(sheet(0), 0), u"7");
}

// The page text's limit follows the model's switches.
TEST_F(PerPageDlg, PageTextLimitBySwitches)
{
    // The limit-break switch outweighs tab paper and gives 256 either way. Without it the field
    // takes 14 characters with tab paper and 20 without.
    struct Case {
        BYTE limitBreak, tabPaper;
        LRESULT limit;
    } const cases[] = {{1, 0, 256}, {1, 1, 256}, {0, 1, 14}, {0, 0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.limitBreak) * 10 + c.tabPaper);
        model_.bPPS_PageNumLimitBreak = c.limitBreak;
        model_.bPPS_TabPaper = c.tabPaper;
        LRESULT limit = -1;
        // The script of the previous round has been used up, so each case starts with an empty
        // one.
        PlatResetScript();
        PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
        look([&](HWND d) { limit = SendDlgItemMessageW(d, IDC_PPS_PAGE_TEXT, EM_GETLIMITTEXT, 0, 0); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(limit, c.limit);
    }
}

// The staple positions that the effective binding edge rules out carry a mark once the dialog is open.
TEST_F(PerPageDlg, StapleChoicesMarkedByTheBindingEdge)
{
    using catalogue::Row;
    // The empty last item ends the list. The model is given a pointer to the first item, so the
    // vector must keep its size and outlive the dialog.
    std::vector<PlainOptionItem> staples = {
        Row("PPSStapleSame", 255, u"Same"),           Row("PPSOneStapleLTop", 257, u"L top"),
        Row("PPSOneStapleRTop", 258, u"R top"),       Row("PPSTwoStaplesL", 259, u"Two L"),
        Row("PPSTwoStaplesR", 260, u"Two R"),         Row("PPSTwoStaplesTop", 261, u"Two top"),
        Row("PPSTwoStaplesCenter", 262, u"Two centre"), {}};
    model_.bPPS_Staple = 1;
    model_.pPerPageListStaple = &staples[0].head;
    struct Case {
        BYTE edge;
        std::vector<DWORD> marks;   // same, L top, R top, two L, two R, two top, two centre
    } const cases[] = {
        {16, {0, 1, 0, 1, 0, 1, 0}},
        {15, {0, 0, 1, 0, 1, 1, 0}},
        {17, {0, 0, 0, 1, 1, 0, 0}},
        {1, {0, 0, 0, 0, 0, 0, 0}},
    };
    // Edge 16 marks the single left staple, two left and two top; edge 15 does the same with right
    // for left; 17 marks two left and two right, and 1 marks nothing. The same-as-document and
    // centre choices stay unmarked in the four cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edge));
        for (PlainOptionItem& r : staples) r.head.mark = 7;   // left over from an earlier opening
        doc().nBinding = c.edge;
        std::vector<DWORD> marks;
        PlatResetScript();
        PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
        look([&](HWND) {
            // Stops one short of the vector's size to leave out the empty item that ends the list.
            for (size_t i = 0; i + 1 < staples.size(); ++i) marks.push_back(staples[i].head.mark);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(marks, c.marks);
    }
}

// An entry whose output size the model no longer offers shows none; only OK keeps that.
TEST_F(PerPageDlg, OutputSizeNoLongerOfferedShowsNoneAndCancelRestoresIt)
{
    using catalogue::Row;
    std::vector<PlainOptionItem> sizes = {Row("PPSOutPaperSizeNoSet", 0, u"None"), Row("A4", 9, u"A4"),
                                          Row("PPSOutPaperSizeUserPaper", 256, u"Own size"), {}};
    model_.bPPS_OutPaperSize = 1;
    model_.pPerPageListOutPaperSize = &sizes[0].head;
    // stored is the size the sheet's first entry must hold after closing: 0 once OK has written
    // the emptied value, 8 when Cancel drops it.
    struct Case {
        int close;
        SHORT stored;
    } const cases[] = {{IDOK, 0}, {IDCANCEL, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.close);
        // Built anew for each case, since the run closed with OK changes the stored size.
        InterSheetList* l = NewList({u"2", u"3"});
        // Size 8 is missing from the model's list and 9 is in it, so the second entry shows that
        // an offered size survives both ways of closing.
        l->pRows[0].nOutPaperSize = 8;
        l->pRows[1].nOutPaperSize = 9;
        replace_sheet(0, l);
        SHORT shown = -1;
        PlatResetScript();
        PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
        PlatScriptSelect(IDC_PPS_ENTRIES, 1);
        look([&](HWND) { shown = PerPageEditEntry().nOutPaperSize; });
        PlatScriptClose(c.close);
        EXPECT_EQ(run(), c.close);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(+sheet(0)->pRows[0].nOutPaperSize, c.stored);
        EXPECT_EQ(+sheet(0)->pRows[1].nOutPaperSize, 9);
    }
}

// The sheet's forms that fit the output range join the model's sizes, before the entry's own size,
// for as long as the dialog is open.
TEST_F(PerPageDlg, OutputSizesOfTheSheetJoinTheModelsList)
{
    using catalogue::Row;
    std::vector<PlainOptionItem> sizes = {Row("PPSOutPaperSizeNoSet", 0, u"None"),
                                          Row("PPSOutPaperSizeUserPaper", 256, u"Own size"), Row("A4", 9, u"A4"), {}};
    model_.bPPS_OutPaperSize = 1;
    model_.pPerPageListOutPaperSize = &sizes[0].head;
    dmode::SheetPaperLists lists;
    // Three rows are filled below; the fourth stays zero, and its empty key ends the list.
    lists.out.resize(4);
    std::memset(lists.out.data(), 0, lists.out.size() * sizeof(dmode::PaperListEntry));
    const struct {
        const char* key;
        LONG id;
        const char16_t* name;
        DWORD inRange;
    } rows[] = {{"A4", 9, u"A4", 0}, {"OutServerPaper", 0x1001, u"Form one", 1}, {"OutServerPaper", 0x1002, u"Too big", 0}};
    for (size_t i = 0; i < 3; ++i) {
        dmode::PaperListEntry& r = lists.out[i];
        r.cb = sizeof r;
        std::strcpy(r.szKey, rows[i].key);
        r.nValue = r.nPaperId = rows[i].id;
        // Copied as a zero-filled block of 36 characters, so the rest of the name field is cleared
        // as well.
        WCHAR name[36] = {};
        for (int k = 0; rows[i].name[k]; ++k) name[k] = rows[i].name[k];
        std::memcpy(r.szName, name, sizeof name);
        r.bInRange = rows[i].inRange;
    }
    // The sheet borrows this local object, so the binding is undone at the end of the test, before
    // lists is destroyed.
    work().pPaperLists = &lists;
    work().bPaperListsBound = 1;
    InterSheetList* l = NewList({u"2"});
    l->pRows[0].nOutPaperSize = 0x1001;
    replace_sheet(0, l);
    std::vector<LONG> values;
    std::string formName;
    std::vector<std::string> startRow;
    SHORT kept = -1;
    // The document uses the form as well, so that the start row has to look up its name.
    doc().nOutPaperSize = 0x1001;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    look([&](HWND d) {
        // Items are not taken to have a fixed size: cb gives the distance in bytes to the next
        // one, and an empty key ends the walk.
        for (const OptionItem* o = g_PerPageDlg.pOutSizeChoices; o && o->key[0]; o = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(o) + o->cb)) {
            values.push_back(o->value);
            if (o->value == 0x1001) formName = catalogue::narrow(o->name);
        }
        // 0x1001 is missing from the model's own list, so it would have been emptied to 0 had the
        // sheet's forms not joined before the check.
        kept = PerPageWorkingList(0)->pRows[0].nOutPaperSize;
        // The start row names the document's size from the sheet's list.
        startRow = perpagetest::row_texts(d, 0);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    work().pPaperLists = nullptr;
    work().bPaperListsBound = 0;
    // Form 0x1001 is added, 0x1002 is left out because it is not in range, and A4 appears once
    // although both lists hold it. The entry's own size, 256, stood second in the model's list and
    // now comes last.
    EXPECT_EQ(values, (std::vector<LONG>{0, 9, 0x1001, 256}));
    EXPECT_EQ(formName, "Form one");
    EXPECT_EQ(kept, 0x1001);
    EXPECT_NE(std::find(startRow.begin(), startRow.end(), "Form one"), startRow.end());
    EXPECT_EQ(g_PerPageDlg.pOutSizeChoices, nullptr) << "the model's list is in use again after closing";
}

// A stored profile selection the sheet's profile list no longer holds is emptied in the working
// list; the sheet's own list keeps it until OK.
TEST_F(PerPageDlg, ProfileSelectionNoLongerListedIsEmptied)
{
    model_.nEntryPaperType = 2;
    model_.bPPS_PaperProfile = 1;
    auto profile = [](const char16_t* name, SHORT index) {
        PPFValue v{};
        for (int i = 0; name[i]; ++i) v.szPPFName[i] = name[i];
        v.nPPFIndex = index;
        v.nPPFPaper = 9;
        return v;
    };
    const PPFValue listed = profile(u"Heavy", 3), gone = profile(u"Gone", 4);
    // Profiles are stored from index 1, so a count of 1 refers to aPaperProfiles[1].
    work().nPaperProfiles = 1;
    std::memcpy(reinterpret_cast<BYTE*>(&work().aPaperProfiles[1]) + offsetof(PaperProfile, ppf), &listed, sizeof listed);
    InterSheetList* l = NewList({u"2", u"3"});
    const PPFValue* sel[] = {&listed, &gone};
    for (int i = 0; i < 2; ++i) {
        l->pRows[i].nPaperProFileInfoIndex = sel[i]->nPPFIndex;
        // Copies a whole PPFValue over the row, beginning at its PPF_szPPFName. This needs the
        // row's fields from there on to have the same layout as PPFValue.
        std::memcpy(reinterpret_cast<BYTE*>(&l->pRows[i]) + offsetof(ISPageListData, PPF_szPPFName), sel[i], sizeof(PPFValue));
    }
    replace_sheet(0, l);
    SHORT numbers[2] = {-1, -1}, indexes[2] = {-1, -1};
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    // Read from the working list while the dialog is open; the sheet's own list is checked
    // separately after Cancel.
    look([&](HWND) {
        for (int i = 0; i < 2; ++i) {
            numbers[i] = PerPageWorkingList(0)->pRows[i].nPaperProFileInfoIndex;
            indexes[i] = PerPageWorkingList(0)->pRows[i].PPF_nPPFIndex;
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(numbers[0], 3);
    EXPECT_EQ(indexes[0], 3);
    EXPECT_EQ(numbers[1], 0);
    EXPECT_EQ(indexes[1], 0);
    EXPECT_EQ(+sheet(0)->pRows[1].nPaperProFileInfoIndex, 4) << "Cancel keeps the stored selection";
}

// The start and end rows write their first column in italics, 4 pixels below the row's height;
// entry rows in the list's own font.
TEST_F(PerPageDlg, StartAndEndRowsAreDrawnInItalics)
{
    replace_sheet(0, NewList({u"2"}));
    std::string calls[3];
    LONG rowHeight = 0;
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    look([&](HWND d) {
        HWND lv = GetDlgItem(d, IDC_PPS_ENTRIES);
        // Rows 0 and 2 are the start and end rows, and row 1 is the single entry. The draw message
        // is built by hand for each, so the test does not depend on the window being painted.
        for (int row = 0; row < 3; ++row) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = IDC_PPS_ENTRIES;
            dis.itemID = UINT(row);
            dis.hwndItem = lv;
            SendMessageW(lv, LVM_GETITEMRECT, WPARAM(row), LPARAM(&dis.rcItem));
            rowHeight = dis.rcItem.bottom - dis.rcItem.top;
            dis.hDC = GetDC(lv);
            // Recording has to start before the draw message is sent, and the calls are fetched
            // before it is switched off and the device context released.
            PlatRecordDcCalls(dis.hDC, TRUE);
            SendMessageW(d, WM_DRAWITEM, IDC_PPS_ENTRIES, LPARAM(&dis));
            char buf[8192] = {};
            PlatGetDcCalls(dis.hDC, buf, sizeof buf);
            calls[row] = buf;
            PlatRecordDcCalls(dis.hDC, FALSE);
            ReleaseDC(lv, dis.hDC);
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    ASSERT_GT(rowHeight, 4);
    // "SelectObject font height,width,escapement,weight,italic "face""
    const std::string font = "SelectObject font ";
    for (int row = 0; row < 3; ++row) {
        bool isItalic = false;
        // Looks through every font selected for the row, because the list's own font may be
        // recorded too. A row 20 pixels high needs one whose numbers begin with -16 and end in ,1,
        // the italic flag.
        for (size_t at = calls[row].find(font); at != std::string::npos; at = calls[row].find(font, at + 1)) {
            const size_t from = at + font.size();
            const std::string nums = calls[row].substr(from, calls[row].find_first_of(" \n", from) - from);
            const std::string want = "-" + std::to_string(rowHeight - 4) + ",";
            if (nums.compare(0, want.size(), want) == 0 && nums.size() >= 2 && nums.compare(nums.size() - 2, 2, ",1") == 0)
                isItalic = true;
        }
        // Italics are required in the start and end rows and must be absent from the entry row.
        EXPECT_EQ(isItalic, row != 1) << row << ": " << calls[row];
    }
}

// Holds the tray of the latest query. It is a global because the callback is a plain function
// pointer and cannot capture a test's locals.
LONG g_stopTray = -1;
// Answers the dialog's question whether a paper must be stopped: anything heavier than 200 is. It
// also sets the message number to 0, so no particular message is asked for.
LONG stop_heavy_paper(WORD weight, WORD tray, LONG, LONG, LONG* msg, BYTE, LONG)
{
    g_stopTray = tray;
    if (msg) *msg = 0;
    return weight > 200;
}

// The registered paper kind selects the entry's paper and marks the papers the entry's tray (the
// document's when it follows the document) cannot take: the printer's answer or an envelope.
TEST_F(PerPageDlg, RegisteredPaperChoiceSelectsTheEntrysPaperAndMarksStops)
{
    model_.bPPS_EntryPaperName = 1;
    struct Paper {
        // Plain passes, Heavy is stopped by its weight of 250, and Envelope is light enough for
        // the callback, so a mark on it must come from its type.
        SHORT number, type, weight;
        const char16_t* name;
    } const papers[] = {{1, 1, 80, u"Plain"}, {2, 1, 250, u"Heavy"}, {3, 270, 80, u"Envelope"}};
    work().nEntryPaperNames = 3;
    for (const Paper& p : papers) {
        EntryPaperName e{};
        e.nNumber = p.number;
        e.nMediaType = p.type;
        e.nMediaWeight = p.weight;
        for (int i = 0; p.name[i]; ++i) e.szName[i] = p.name[i];
        std::memcpy(&work().aEntryPaperNames[p.number], &e, sizeof e);
        // One bit per paper number, highest bit first: papers 1, 2 and 3 set 0x80, 0x40 and 0x20
        // of the first byte.
        doc().byEntryPaperBits[(p.number - 1) / 8] |= BYTE(0x80u >> ((p.number - 1) % 8));
    }
    // The table holds untyped function pointers, so the compiler does not compare signatures;
    // stop_heavy_paper has to match the way the dialog calls this slot.
    g_DDProc.apfn[DDP_DDProc_CheckStopEntryPaper] = reinterpret_cast<FARPROC>(&stop_heavy_paper);
    // The tray expected in the second case, where the entry's source 32767 means that it follows
    // the document. An entry with source 257 is asked about with 257 itself.
    doc().nDefaultSource = 258;
    struct Case {
        LONG source, tray;
    } const cases[] = {{257, 257}, {32767, 258}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        InterSheetList* l = NewList({u"2"});
        l->pRows[0].nPaperSource = SHORT(c.source);
        SetEntryPaper(l->pRows[0], 3, u"Envelope");
        replace_sheet(0, l);
        g_stopTray = -1;
        SHORT selected = -1;
        std::vector<DWORD> warn;
        PlatResetScript();
        PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
        PlatScriptSelect(IDC_PPS_ENTRIES, 1);
        look([&](HWND d) {
            choose_kind(d, PPK_ENTRY_PAPER);
            HWND cb = GetDlgItem(d, IDC_PPS_CHOICE);
            const LRESULT at = SendMessageW(cb, CB_GETCURSEL, 0, 0);
            // With nothing selected the index is negative and there is no item data to follow, so
            // selected keeps its -1 and the check fails.
            if (at >= 0) selected = reinterpret_cast<const EntryPaperName*>(SendMessageW(cb, CB_GETITEMDATA, WPARAM(at), 0))->nNumber;
            for (const Paper& p : papers) {
                EntryPaperName e;
                std::memcpy(&e, &work().aEntryPaperNames[p.number], sizeof e);
                warn.push_back(e.dwWarnBits);
            }
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(selected, 3);
        EXPECT_EQ(g_stopTray, c.tray);
        EXPECT_EQ(warn, (std::vector<DWORD>{0, 1, 1}));
    }
}

// The paper profile kind selects the entry's profile number.
TEST_F(PerPageDlg, ProfileChoiceSelectsTheEntrysProfile)
{
    model_.nEntryPaperType = 2;
    model_.bPPS_PaperProfile = 1;
    work().nPaperProfiles = 2;
    for (SHORT i = 1; i <= 2; ++i) {
        PPFValue v{};
        v.szPPFName[0] = char16_t(u'A' + i);
        v.nPPFIndex = i;
        std::memcpy(reinterpret_cast<BYTE*>(&work().aPaperProfiles[i]) + offsetof(PaperProfile, ppf), &v, sizeof v);
    }
    struct Case {
        // Item 0 of the choice box belongs to an entry without a profile, so the two profiles
        // stand at the items equal to their numbers.
        SHORT number;
        LRESULT item;
    } const cases[] = {{2, 2}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        InterSheetList* l = NewList({u"2"});
        l->pRows[0].nPaperProFileInfoIndex = c.number;
        // For number 0 the row keeps the blank profile fields it got from NewList.
        if (c.number)
            std::memcpy(reinterpret_cast<BYTE*>(&l->pRows[0]) + offsetof(ISPageListData, PPF_szPPFName),
                        reinterpret_cast<const BYTE*>(&work().aPaperProfiles[c.number]) + offsetof(PaperProfile, ppf),
                        sizeof(PPFValue));
        replace_sheet(0, l);
        LRESULT item = -2;
        PlatResetScript();
        PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
        PlatScriptSelect(IDC_PPS_ENTRIES, 1);
        look([&](HWND d) {
            choose_kind(d, PPK_PROFILE);
            item = SendDlgItemMessageW(d, IDC_PPS_CHOICE, CB_GETCURSEL, 0, 0);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(item, c.item);
    }
}

}  // namespace
