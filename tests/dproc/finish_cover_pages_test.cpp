// The Finish page and the Cover Page on a property sheet of the sample queue, played by script: what
// the model hides, the count edits and their resets, the leave checks, the Default buttons, the
// cover trays and papers, and the pictures of the fold, cover and OHP lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dproc/dmode/registry_lists.h"
#include "dproc/modaldlg/modal_dialog.h"
#include "dproc/morepages/cover_page.h"
#include "dproc/morepages/finish_page.h"
#include "doc_page_fixture.h"
#include "plat/gdi_draw.h"
#include "plat/prsht.h"

namespace {

// Opens a real page of the sheet, sends it the messages a user's clicks and typing would cause,
// and checks what reaches the document's settings. A page test first sets up pUiDeviceModel and
// doc(), since the page takes its look from them, and then acts inside the callback given to
// on_page. The page's window is handed to that callback alone, so what was seen there is copied
// into locals and compared afterwards. The two picture tests need no page and call the lookup
// functions directly.
const WCHAR kQueue[] = u"Finish Queue";

class FinishPage : public DocPageSheet {
protected:
    FinishPage() : DocPageSheet(kQueue, FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2) {}
};

class CoverPage : public DocPageSheet {
protected:
    CoverPage() : DocPageSheet(kQueue, COVER_TEMPLATE_TALL, Prc_DocCoverPageProc_T3) {}
};

// A WM_COMMAND sent by hand does not toggle the box, so the check state is set first and the
// page's handler finds the new state when it runs.
void click(HWND page, int id, bool check)
{
    CheckDlgButton(page, id, check ? BST_CHECKED : BST_UNCHECKED);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// A push button has no state to set. SendMessageW returns after the handler has run, so results
// can be read at once.
void press(HWND page, int id)
{
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// The sheet's Apply button turns on when a page reports a change.
bool sheet_told(HWND page) { return IsWindowEnabled(GetDlgItem(GetParent(page), IDD_PROPSHEET_APPLY)) != FALSE; }

// Setting the text of an edit control raises EN_CHANGE, so the page's handler runs as it would for
// typed characters.
void type(HWND page, int id, const char16_t* text) { SetDlgItemTextW(page, id, text); }

}  // namespace

TEST_F(FinishPage, AModelWithoutStapleHidesItsGroupAndDefaultLeavesItsFields)
{
    pUiDeviceModel->bStaple = 0;
    // The document and its default differ on purpose: a Default that also reset the hidden field
    // would turn the 1 into 0.
    doc().bStaple = 1;
    def().bStaple = 0;
    // The flags start at the opposite of what is expected, so a callback that never ran cannot
    // pass the test.
    bool staple = true, mode = true, icon = true, enabledStaple = true;
    on_page([&](HWND page, PageContext) {
        staple = shown(page, 1026);
        mode = shown(page, 1047);
        icon = shown(page, 2197);
        enabledStaple = enabled(page, 1026);
        press(page, 1032);
    });
    EXPECT_FALSE(staple);
    EXPECT_FALSE(mode);
    EXPECT_FALSE(icon);
    EXPECT_FALSE(enabledStaple);
    // The unary plus makes a temporary value. EXPECT_EQ takes its arguments by reference, and this
    // keeps it from binding to the field inside the settings block.
    EXPECT_EQ(+doc().bStaple, 1);
}

TEST_F(FinishPage, DefaultWithNothingDifferentTellsNothing)
{
    bool told = true;
    on_page([&](HWND page, PageContext) {
        press(page, 1032);
        told = sheet_told(page);
    });
    EXPECT_FALSE(told);
}

TEST_F(FinishPage, TheSpinStopsAtTheEndsOfTheRange)
{
    doc().bPageLoop = 1;
    // The first two cases step outwards at the ends of 1 to 999 and must leave the text as it is.
    // The third steps from 5 to 6 inside the range.
    struct {
        const char16_t* start;
        int delta;
        const char16_t* expected;
    } const cases[] = {{u"999", 1, u"999"}, {u"1", -1, u"1"}, {u"5", 1, u"6"}};
    std::vector<std::u16string> got;
    on_page([&](HWND page, PageContext) {
        for (const auto& c : cases) {
            type(page, 1184, c.start);
            // An up-down control sends this notification before it moves. iPos stays 0 here, yet 5
            // must become 6, so the handler cannot take the count from iPos.
            NMUPDOWN step{};
            step.hdr.hwndFrom = GetDlgItem(page, 1185);
            step.hdr.idFrom = 1185;
            step.hdr.code = UINT(UDN_DELTAPOS);
            step.iDelta = c.delta;
            SendMessageW(page, WM_NOTIFY, 1185, reinterpret_cast<LPARAM>(&step));
            WCHAR t[16] = {};
            GetDlgItemTextW(page, 1184, t, 16);
            got.push_back(t);
        }
    });
    // The loop below indexes cases by the size of got, so a wrong size has to end the test here.
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << i;
    // The last step also has to reach the document, not just the edit field.
    EXPECT_EQ(doc().nPageLoopNum, 6);
}

TEST_F(FinishPage, ABusyMyTabContextKeepsTheFoldItemsWhileTheOtherListsAreRefilled)
{
    MyTabContext host{};
    host.dwFlags = MYTAB_FLAG_BUSY;
    LRESULT foldCount = 0, stapleCount = 0;
    on_page([&](HWND page, PageContext ctx) {
        GetSheetWorkArea(ctx)->pMyTabContext = &host;
        // The single item is a marker: a refill would replace it, so a count of one shows the fold
        // list was not touched. The staple list is emptied, so items found there later come from
        // the refill.
        SendDlgItemMessageW(page, 1053, CB_RESETCONTENT, 0, 0);
        SendDlgItemMessageW(page, 1053, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"kept"));
        SendDlgItemMessageW(page, 1047, CB_RESETCONTENT, 0, 0);
        ActivateFinishPage(page, ctx);
        foldCount = SendDlgItemMessageW(page, 1053, CB_GETCOUNT, 0, 0);
        stapleCount = SendDlgItemMessageW(page, 1047, CB_GETCOUNT, 0, 0);
        // The work area must not keep a pointer to a local of this test, nor see the busy flag
        // while the page closes.
        GetSheetWorkArea(ctx)->pMyTabContext = nullptr;
    });
    EXPECT_EQ(foldCount, 1);
    EXPECT_GT(stapleCount, 0);
}

TEST_F(FinishPage, TickingStapleAndChoosingAPositionStoresBoth)
{
    LONG second = -1;
    on_page([&](HWND page, PageContext) {
        click(page, 1026, true);
        EXPECT_TRUE(enabled(page, 1047));
        const auto* o = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(page, 1047, CB_GETITEMDATA, 1, 0));
        // CB_GETITEMDATA answers CB_ERR, which is not zero, for a row that does not exist, so a
        // null check alone would let a bad pointer through. A failed ASSERT leaves just the
        // lambda; second then stays -1 and the last expectation fails too.
        ASSERT_TRUE(o && LRESULT(o) != CB_ERR);
        second = o->value;
        choose(page, 1047, second);
    });
    EXPECT_EQ(+doc().bStaple, 1);
    EXPECT_EQ(LONG(doc().nStapleMode), second);
}

TEST(FinishPictures, FoldValuesPickTheirPicturePair)
{
    struct {
        LONG value;
        UINT image, mask;
    } const cases[] = {{3, 988, 979}, {13, 998, 989}, {99, 178, 180}, {1, 1002, 1003}, {17, 1002, 1003}, {8, 1006, 999}};
    for (const auto& c : cases) {
        // Cleared for each value, so one that sets no picture cannot pass with the pair of the
        // value before it.
        UINT image = 0, mask = 0;
        GetFoldPicture(c.value, &image, &mask);
        EXPECT_EQ(image, c.image) << c.value;
        EXPECT_EQ(mask, c.mask) << c.value;
    }
}

TEST(CoverPictures, ModeValuesPickTheirRow)
{
    // Several modes share a row: 1 and 4 give row 1, 5 and 6 give row 2. The value 9 gives row 0,
    // just as 0 does, so the result can still be used as a row number.
    const std::pair<LONG, int> cover[] = {{1, 1}, {4, 1}, {2, 3}, {3, 4}, {5, 2}, {6, 2}, {0, 0}, {9, 0}};
    for (const auto& [v, row] : cover) EXPECT_EQ(GetCoverModeRow(v), row) << v;
    const std::pair<LONG, int> ohp[] = {{1, 1}, {2, 2}, {3, 0}, {0, 0}};
    for (const auto& [v, row] : ohp) EXPECT_EQ(GetOhpModeRow(v), row) << v;
}

TEST_F(CoverPage, AFrontTrayChosenForABookletSetsTheBackTray)
{
    for (BYTE duplex : {BYTE(3), BYTE(1)}) {
        // The first pass changes both trays, so the second has to start from the defaults again.
        doc() = def();
        doc().nDuplex = duplex;
        doc().bFrontCover = 1;
        doc().bBackCover = 1;
        LONG chosen = -1;
        SHORT backBefore = doc().nBackCoverTray;
        on_page([&](HWND page, PageContext) {
            const LRESULT n = SendDlgItemMessageW(page, 1311, CB_GETCOUNT, 0, 0);
            // With at least two rows, the last one is not also the first, and choosing it is a
            // real change of tray.
            ASSERT_GT(n, 1);
            const auto* o = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(page, 1311, CB_GETITEMDATA, n - 1, 0));
            chosen = o->value;
            // Read again just before the choice, so that a change made while the page opens is not
            // taken for an effect of the choice.
            backBefore = doc().nBackCoverTray;
            choose(page, 1311, chosen);
        });
        EXPECT_EQ(LONG(doc().nFrontCoverTray), chosen) << int(duplex);
        // With duplex 3 the back cover has to take the front cover's tray; with duplex 1 it has to
        // stay as it was.
        if (duplex == 3)
            EXPECT_EQ(LONG(doc().nBackCoverTray), chosen);
        else
            EXPECT_EQ(doc().nBackCoverTray, backBefore);
    }
}

TEST_F(CoverPage, TheEntryPaperTypeChoosesEntryPapersOrProfiles)
{
    // Both features are switched on, which leaves nEntryPaperType as the one thing that decides
    // which control shows. It is set before the page opens, and each type gets a fresh page.
    pUiDeviceModel->bEntryPaperName = 1;
    pUiDeviceModel->bFCover_PaperProfile = 1;
    for (LONG type : {1, 2}) {
        pUiDeviceModel->nEntryPaperType = type;
        bool entry = false, profile = false;
        on_page([&](HWND page, PageContext) {
            entry = shown(page, 3020);
            profile = shown(page, 3307);
        });
        EXPECT_EQ(entry, type == 1) << type;
        EXPECT_EQ(profile, type != 1) << type;
    }
}

TEST_F(CoverPage, ThePerPageListsShowTheNamesTheirDialogGave)
{
    pUiDeviceModel->bPerPageSetting = 1;
    std::string calls;
    on_page([&](HWND page, PageContext ctx) {
        SheetWorkArea* w = GetSheetWorkArea(ctx);
        auto* list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
        ASSERT_TRUE(list);
        // The size of the literal includes its terminator, so nine characters are copied into the
        // zeroed block.
        std::memcpy(list->InterSheetListName, u"Chapters", sizeof u"Chapters");
        // The work area holds one pointer for this slot, so a list already there is freed before
        // it is replaced. The new block then stays with the work area and is not freed here.
        if (w->apInterSheetList[1]) FreeInterSheetList(static_cast<InterSheetList*>(w->apInterSheetList[1]));
        w->apInterSheetList[1] = list;
        HDC dc = CreateCompatibleDC(nullptr);
        // From here the drawing calls are kept as text, which lets the test search for the name
        // that was drawn.
        PlatRecordDcCalls(dc, TRUE);
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_COMBOBOX;
        d.CtlID = 1222;
        // Item 1 is the row whose name comes from slot 1 of apInterSheetList.
        d.itemID = 1;
        d.itemAction = ODA_DRAWENTIRE;
        d.hwndItem = GetDlgItem(page, 1222);
        d.hDC = dc;
        d.rcItem = RECT{0, 0, 200, 16};
        d.itemData = ULONG_PTR(SendDlgItemMessageW(page, 1222, CB_GETITEMDATA, 1, 0));
        DrawCoverPageItem(page, &d);
        char buf[4096] = {};
        // The recorded calls are fetched while recording is still on and the device context still
        // exists.
        PlatGetDcCalls(dc, buf, sizeof buf);
        calls = buf;
        PlatRecordDcCalls(dc, FALSE);
        DeleteDC(dc);
    });
    EXPECT_NE(calls.find("Chapters"), std::string::npos) << calls;
}

TEST_F(FinishPage, ACountAboveTheRangeIsStoredSilentlyButRefusedWhenThePageIsLeft)
{
    doc().bPageLoop = 1;
    doc().nPageLoopNum = 2;
    BOOL kept = FALSE;
    SHORT stored = 0;
    on_page([&](HWND page, PageContext ctx) {
        type(page, 1184, u"1000");
        // The value goes into the document as it is typed, even though 1000 is one above the upper
        // end; the range is not enforced until the page is left.
        stored = doc().nPageLoopNum;
        EXPECT_EQ(PlatGetMessageBoxCount(), 0u) << "typing alone warns of nothing";
        // TRUE means the page stays. The message box that goes with it is counted below.
        kept = LeaveFinishPage(page, ctx);
    });
    EXPECT_EQ(stored, 1000);
    EXPECT_TRUE(kept);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string text = box_text(0);
    EXPECT_NE(text.find(u"1"), std::u16string::npos);
    EXPECT_NE(text.find(u"999"), std::u16string::npos) << std::string(text.begin(), text.end());
}

TEST_F(CoverPage, AnInsertPageAboveTheRangeWarnsWithTheRangeAndKeepsThePage)
{
    pUiDeviceModel->bPICover = 1;
    pUiDeviceModel->bPICover_InsertPage = 1;
    // The insert page field belongs to this cover, so the cover is switched on in the document as
    // well as in the model.
    doc().CoverMFP.bPIFCover = 1;
    BOOL kept = FALSE;
    on_page([&](HWND page, PageContext ctx) {
        // 100 is the first value above the range, whose upper end of 99 has to appear in the
        // warning.
        type(page, 2290, u"100");
        kept = LeaveCoverPage(page, ctx);
    });
    EXPECT_TRUE(kept);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string text = box_text(0);
    EXPECT_NE(text.find(u"99"), std::u16string::npos) << std::string(text.begin(), text.end());
}

