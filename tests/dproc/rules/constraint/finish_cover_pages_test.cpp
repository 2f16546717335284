// The Finish page and the Cover Page on a property sheet of the sample queue, played by script: what
// the model hides, the count edits and their resets, the leave checks, the Default buttons, the
// cover trays and papers, and the pictures of the fold, cover and OHP lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "common/section_readers.h"
#include "common/registry_lists.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/control_picture.h"
#include "dproc/doc_page_fixture.h"
#include "plat/gdi_draw.h"
#include "plat/prsht.h"
#include "plat/sysinfo.h"
#include "dproc/rule_builder.h"
#include "dproc/sheet_page_fixture.h"

namespace {

const WCHAR kQueue[] = u"Finish Queue";

class FinishPage : public DocPageSheet {
protected:
    FinishPage() : DocPageSheet(kQueue, FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2) {}
};

class CoverPage : public DocPageSheet {
protected:
    CoverPage() : DocPageSheet(kQueue, COVER_TEMPLATE_TALL, Prc_DocCoverPageProc_T3) {}
};

void click(HWND page, int id, bool check)
{
    CheckDlgButton(page, id, check ? BST_CHECKED : BST_UNCHECKED);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

void press(HWND page, int id)
{
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// The sheet's Apply button turns on when a page reports a change.
bool sheet_told(HWND page) { return IsWindowEnabled(GetDlgItem(GetParent(page), IDD_PROPSHEET_APPLY)) != FALSE; }

void type(HWND page, int id, const char16_t* text) { SetDlgItemTextW(page, id, text); }

}  // namespace

TEST_F(FinishPage, AModelWithoutStapleHidesItsGroupAndDefaultLeavesItsFields)
{
    pUiDeviceModel->bStaple = 0;
    doc().bStaple = 1;
    def().bStaple = 0;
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
    struct {
        const char16_t* start;
        int delta;
        const char16_t* expected;
    } const cases[] = {{u"999", 1, u"999"}, {u"1", -1, u"1"}, {u"5", 1, u"6"}};
    std::vector<std::u16string> got;
    on_page([&](HWND page, PageContext) {
        for (const auto& c : cases) {
            type(page, 1184, c.start);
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
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << i;
    EXPECT_EQ(doc().nPageLoopNum, 6);
}

TEST_F(FinishPage, ABusyMyTabContextKeepsTheFoldItemsWhileTheOtherListsAreRefilled)
{
    MyTabContext host{};
    host.dwFlags = MYTAB_FLAG_BUSY;
    LRESULT foldCount = 0, stapleCount = 0;
    on_page([&](HWND page, PageContext ctx) {
        GetSheetWorkArea(ctx)->pMyTabContext = &host;
        SendDlgItemMessageW(page, 1053, CB_RESETCONTENT, 0, 0);
        SendDlgItemMessageW(page, 1053, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"kept"));
        SendDlgItemMessageW(page, 1047, CB_RESETCONTENT, 0, 0);
        ActivateFinishPage(page, ctx);
        foldCount = SendDlgItemMessageW(page, 1053, CB_GETCOUNT, 0, 0);
        stapleCount = SendDlgItemMessageW(page, 1047, CB_GETCOUNT, 0, 0);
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
        UINT image = 0, mask = 0;
        GetFoldPicture(c.value, &image, &mask);
        EXPECT_EQ(image, c.image) << c.value;
        EXPECT_EQ(mask, c.mask) << c.value;
    }
}

TEST(CoverPictures, ModeValuesPickTheirRow)
{
    const std::pair<LONG, int> cover[] = {{1, 1}, {4, 1}, {2, 3}, {3, 4}, {5, 2}, {6, 2}, {0, 0}, {9, 0}};
    for (const auto& [v, row] : cover) EXPECT_EQ(GetCoverModeRow(v), row) << v;
    const std::pair<LONG, int> ohp[] = {{1, 1}, {2, 2}, {3, 0}, {0, 0}};
    for (const auto& [v, row] : ohp) EXPECT_EQ(GetOhpModeRow(v), row) << v;
}

TEST_F(CoverPage, AFrontTrayChosenForABookletSetsTheBackTray)
{
    for (BYTE duplex : {BYTE(3), BYTE(1)}) {
        doc() = def();
        doc().nDuplex = duplex;
        doc().bFrontCover = 1;
        doc().bBackCover = 1;
        LONG chosen = -1;
        SHORT backBefore = doc().nBackCoverTray;
        on_page([&](HWND page, PageContext) {
            const LRESULT n = SendDlgItemMessageW(page, 1311, CB_GETCOUNT, 0, 0);
            ASSERT_GT(n, 1);
            const auto* o = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(page, 1311, CB_GETITEMDATA, n - 1, 0));
            chosen = o->value;
            backBefore = doc().nBackCoverTray;
            choose(page, 1311, chosen);
        });
        EXPECT_EQ(LONG(doc().nFrontCoverTray), chosen) << int(duplex);
        if (duplex == 3)
            EXPECT_EQ(LONG(doc().nBackCoverTray), chosen);
        else
            EXPECT_EQ(doc().nBackCoverTray, backBefore);
    }
}

TEST_F(CoverPage, TheEntryPaperTypeChoosesEntryPapersOrProfiles)
{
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

namespace {

// An option combo's item as the pages draw it: its background, the icon (none for 0) and the name.
controlpicture::Draw option_item(UINT icon, const char16_t* name)
{
    return [icon, name](const DRAWITEMSTRUCT& d) {
        FillOwnerItemBack(&d);
        DrawOwnerItemSysIconText(&d, icon, name);
    };
}

}  // namespace

// A staple position that a rule marks for the paper shows the warning icon before its name in the combo
// as the page paints it: the sample rules out two staples at the top of A5 paper.
TEST_F(FinishPage, AMarkedStaplePositionShowsTheWarningIcon)
{
    doc().nPaperSize = 11;
    doc().bStaple = 1;
    doc().nStapleMode = 7;
    std::string key;
    std::vector<COLORREF> shown, marked, plain;
    on_page([&](HWND page, PageContext) {
        key = selected_key(page, 1047);
        SetFocus(GetDlgItem(page, 1032));
        HWND c = GetDlgItem(page, 1047);
        shown = controlpicture::Picture(c);
        marked = controlpicture::Picture(c, option_item(32515, u"Double, top"));
        plain = controlpicture::Picture(c, option_item(0, u"Double, top"));
    });
    EXPECT_EQ(key, "StapleDoubleTop");
    EXPECT_TRUE(shown == marked);
    EXPECT_FALSE(marked == plain);
}

// A per-page list named in the Per Page Setting dialog shows that name in the list combo as the page
// paints it, and a user picks it by that name.
TEST_F(CoverPage, ARenamedPerPageListShowsAndIsPickedByItsName)
{
    pUiDeviceModel->bPerPageSetting = 1;
    std::vector<COLORREF> shown, named, numbered;
    run_sheet([&] {
        PlatScriptClick(1159);
        PlatScriptClick(1215);
        PlatScriptType(1222, u"Chapter Tabs");
        look([&](HWND s) {
            HWND page = reinterpret_cast<HWND>(SendMessageW(s, PSM_GETCURRENTPAGEHWND, 0, 0));
            SetFocus(GetDlgItem(page, 1032));
            HWND c = GetDlgItem(page, 1222);
            shown = controlpicture::Picture(c);
            named = controlpicture::Picture(c, option_item(0, u"Chapter Tabs"));
            numbered = controlpicture::Picture(c, option_item(0, u"List 1"));
        });
        PlatScriptClose(IDCANCEL);
        PlatScriptOnDialog(0, u"Per Page Setting");
        PlatScriptClick(1095);
        PlatScriptClose(IDOK);
        PlatScriptOnDialog(0, u"List Name");
        PlatScriptType(1626, u"Chapter Tabs");
        PlatScriptClose(IDOK);
    });
    EXPECT_EQ(PlatGetScriptFaultCount(), 0u);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_TRUE(shown == named);
    EXPECT_FALSE(named == numbered);
}

TEST_F(CoverPage, ThePerPageListsShowTheNamesTheirDialogGave)
{
    pUiDeviceModel->bPerPageSetting = 1;
    std::string calls;
    on_page([&](HWND page, PageContext ctx) {
        SheetWorkArea* w = GetSheetWorkArea(ctx);
        auto* list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
        ASSERT_TRUE(list);
        std::memcpy(list->InterSheetListName, u"Chapters", sizeof u"Chapters");
        if (w->apInterSheetList[1]) FreeInterSheetList(static_cast<InterSheetList*>(w->apInterSheetList[1]));
        w->apInterSheetList[1] = list;
        HDC dc = CreateCompatibleDC(nullptr);
        PlatRecordDcCalls(dc, TRUE);
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_COMBOBOX;
        d.CtlID = 1222;
        d.itemID = 1;
        d.itemAction = ODA_DRAWENTIRE;
        d.hwndItem = GetDlgItem(page, 1222);
        d.hDC = dc;
        d.rcItem = RECT{0, 0, 200, 16};
        d.itemData = ULONG_PTR(SendDlgItemMessageW(page, 1222, CB_GETITEMDATA, 1, 0));
        DrawCoverPageItem(page, &d);
        char buf[4096] = {};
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
        stored = doc().nPageLoopNum;
        EXPECT_EQ(PlatGetMessageBoxCount(), 0u) << "typing alone warns of nothing";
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
    doc().CoverMFP.bPIFCover = 1;
    BOOL kept = FALSE;
    on_page([&](HWND page, PageContext ctx) {
        type(page, 2290, u"100");
        kept = LeaveCoverPage(page, ctx);
    });
    EXPECT_TRUE(kept);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string text = box_text(0);
    EXPECT_NE(text.find(u"99"), std::u16string::npos) << std::string(text.begin(), text.end());
}


// ---- count resets, refusals, My Tab, layout and drawing ---------------------------------------

namespace {

// Unticking the box of a count whose stored number lies outside its range (0 here) puts the default
// count back and tells the sheet; the Finish page's Division Finish and the Cover Page's Front Cover.
struct CountReset {
    const char* what;
    int tmpl;
    DLGPROC proc;
    int check, edit;
    void (*arm)(OEMDEV&, SHORT);
    SHORT (*count)(const OEMDEV&);
};

const CountReset kCountResets[] = {
    {"division", FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2, 1182, 1184,
     [](OEMDEV& d, SHORT n) { d.bPageLoop = 1, d.nPageLoopNum = n; }, [](const OEMDEV& d) { return d.nPageLoopNum; }},
    {"front cover", COVER_TEMPLATE_TALL, Prc_DocCoverPageProc_T3, 1148, 3803,
     [](OEMDEV& d, SHORT n) { d.bFrontCover = 1, d.FCoverInsertPageNum = n; },
     [](const OEMDEV& d) { return d.FCoverInsertPageNum; }},
};

std::u16string text_of(HWND page, int id)
{
    WCHAR t[32] = {};
    GetDlgItemTextW(page, id, t, 32);
    return t;
}

// Either page on the same sheet: the case names the template and procedure.
class FinishOrCoverPage : public FinishPage {};

}  // namespace

TEST_F(FinishOrCoverPage, UntickingWithACountOutsideItsRangePutsTheDefaultCountBack)
{
    pUiDeviceModel->bFBCover_InsertPage = 1;
    for (const CountReset& c : kCountResets) {
        SCOPED_TRACE(c.what);
        tmpl = c.tmpl;
        proc = c.proc;
        doc() = def();
        c.arm(doc(), 0);
        bool told = false;
        std::u16string before, after;
        on_page([&](HWND page, PageContext) {
            before = text_of(page, c.edit);
            click(page, c.check, false);
            after = text_of(page, c.edit);
            told = sheet_told(page);
        });
        // The sheet's default block is the model's: its count lies inside the range.
        const SHORT want = c.count(def());
        EXPECT_EQ(before, u"0") << "the stored count is shown as it is";
        EXPECT_GT(want, 0);
        EXPECT_EQ(c.count(doc()), want);
        EXPECT_EQ(after, pagetest::num(want));
        EXPECT_TRUE(told);
    }
}

// The engine asks before a double staple on the left, which would switch punching off; the answer No
// refuses the change (a rule of the test's own, so the sample's rules need not ask about staples).
TEST_F(CoverPage, TheRangeLabelsShowTheModelsRanges)
{
    pUiDeviceModel->bPICover_InsertPage = 1;
    pUiDeviceModel->bFBCover_InsertPage = 1;
    std::map<int, std::u16string> labels;
    on_page([&](HWND page, PageContext) {
        for (int id : {3802, 3806, 2292, 2296}) labels[id] = text_of(page, id);
    });
    // The sample's four counts run from 1 to 99.
    for (int id : {3802, 3806, 2292, 2296}) EXPECT_EQ(labels[id], u"[1...99]") << id;
}

class FinishPageRefusing : public ruletest::OwnRules<FinishPage> {
protected:
    void SetUp() override
    {
        OwnRules::SetUp();
        pagetest::set_entry(MSGTBL_CHG, 901, u"A double staple on the left ends punching. Change?");
        rules.add(CST_RULE_1022, {{"Staple_op", "StapleDoubleLeft", CST_EQ}}, {0, CST_END}, {"HolePunch_op", "", 0},
                  {"HolePunch_op", "PunchOff", 0}, {{CST_ACT_QUESTION, 901}});
        rules.index();
        GetSheetDevOption(&psp)->nDisplayConstMsg = 1;
    }
};

TEST_F(FinishPageRefusing, ARefusedStaplePositionLeavesComboFieldPreviewAndPresetAsBefore)
{
    doc().bStaple = 1;
    doc().nStapleMode = 3;   // top left
    doc().bPunch = 1;
    doc().nPunchNum = 1;
    doc().byEasySetState = EASYSET_STATE_DEFAULT;
    PlatScriptMessageBoxAnswer(IDNO);
    std::string shown;
    bool told = true, pending = true;
    on_page([&](HWND page, PageContext ctx) {
        ASSERT_TRUE(choose(page, 1047, 5));   // double, left
        shown = selected_key(page, 1047);
        told = sheet_told(page);
        pending = GetSheetWorkArea(ctx)->paperPending.aSlots[10].bSet != 0;
    });
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u) << "the engine asked";
    EXPECT_EQ(+doc().nStapleMode, 3);
    EXPECT_EQ(shown, "StapleTopLeft");
    EXPECT_EQ(+doc().nPunchNum, 1);
    EXPECT_FALSE(pending) << "the preview's override ends with the change";
    EXPECT_EQ(+doc().byEasySetState, EASYSET_STATE_DEFAULT);
    EXPECT_FALSE(told);
}

// With My Tab in the sheet the activation leaves the normalising to the shared refresh, asked for
// N-up, duplex, staple and punch: a staple position off the binding edge moves, the booklet order
// (another normaliser) stays.
TEST_F(FinishPage, WithMyTabTheActivationNormalisesNupDuplexStapleAndPunchOnly)
{
    // A staple list whose first position names the second as its replacement on a right binding.
    ParamOptionItem rows[3] = {};
    for (int i = 0; i < 2; ++i) {
        rows[i].cb = sizeof(ParamOptionItem);
        rows[i].key[0] = char('A' + i);
        rows[i].value = i + 1;
    }
    rows[0].params[4] = 1;
    rows[0].params[6] = 2;
    pUiDeviceModel->pStaple = reinterpret_cast<OptionItem*>(rows);
    doc().nOrientation = 1;
    doc().nBinding = 16;   // right
    doc().bStaple = 1;
    doc().nStapleMode = 1;
    doc().nBookletOrder = 0;
    OEMDEV moved = doc();
    ASSERT_EQ(dmode::AdjustStapleMode(dmode::ProcessPaperCatalog(), &moved), 1);
    GetSheetWorkArea(&psp)->bShowMyTab = 1;
    bool told = false;
    on_page([&](HWND page, PageContext) { told = sheet_told(page); });
    EXPECT_EQ(+doc().nStapleMode, +moved.nStapleMode);
    EXPECT_EQ(+doc().nBookletOrder, 0);
    EXPECT_TRUE(told);
}

namespace {

RECT rect_in(HWND page, int id)
{
    RECT r{};
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

// A model with OHP interleave but no OHP modes: the tray label, combo and icon move up together into
// the hidden mode combo's place; on My Tab's clones nothing moves.
TEST_F(CoverPage, WithoutOhpModesTheTrayGroupTakesTheModeCombosPlace)
{
    pUiDeviceModel->bOHP_Interleave = 1;
    MyTabContext clones{};
    clones.dwMarker = MYTAB_MARKER;
    struct {
        LONG modes;
        bool myTab;
    } const cases[] = {{1, false}, {0, false}, {0, true}};
    std::map<int, RECT> at[3];
    bool modeShown[3] = {};
    for (int i = 0; i < 3; ++i) {
        pUiDeviceModel->bOHP_Interleave_op = cases[i].modes;
        GetSheetWorkArea(&psp)->pMyTabContext = cases[i].myTab ? &clones : nullptr;
        on_page([&](HWND page, PageContext) {
            for (int id : {1320, 1321, 1322}) at[i][id] = rect_in(page, id);
            // The engine shows the stop icon where the page recorded it, and keeps it hidden now.
            const StopIconRow* icon = FindStopIconRow(g_StopIconTable, 1155);
            at[i][1155] = icon ? icon->rc : RECT{};
            modeShown[i] = shown(page, 1320);
        });
        GetSheetWorkArea(&psp)->pMyTabContext = nullptr;
    }
    EXPECT_TRUE(modeShown[0]);
    EXPECT_FALSE(modeShown[1]);
    const RECT& mode = at[0][1320];
    EXPECT_EQ(at[1][1321].top, mode.top);
    EXPECT_EQ(at[1][1321].left, at[0][1321].left);
    const LONG up = at[0][1321].top - mode.top;
    ASSERT_GT(up, 0) << "the template puts the tray row below the mode combo";
    for (int id : {1322, 1155}) EXPECT_EQ(at[1][id].top, at[0][id].top - up) << id;
    for (int id : {1321, 1322}) EXPECT_EQ(at[2][id].top, at[0][id].top) << id;
}

// The EMF rule: an old system, a remote printer, a sheet and the EMF spool option lock the per-page
// setting whatever its box says; any one missing leaves it to the box.
TEST_F(CoverPage, TheEmfRuleLocksThePerPageSettingOnOldSystemsPrintingRemotely)
{
    pUiDeviceModel->bPerPageSetting = 1;
    pUiDeviceModel->bEMFSpool = 1;
    GetSheetDevOption(&psp)->nEMFSpool = 1;
    RemoteQueue remote(kQueue);
    ASSERT_TRUE(remote.ok());
    for (const RemoteQueue::Case& c : remote.cases(h)) {
        ASSERT_TRUE(RemoteQueue::set_version(c.version));
        sheet->hPrinter = c.printer;
        std::vector<bool> on;
        on_page([&](HWND page, PageContext ctx) {
            CheckDlgButton(page, 1159, BST_CHECKED);
            UpdateCoverPageControls(page, ctx);
            for (int id : {1159, 1222, 1215}) on.push_back(enabled(page, id));
        });
        EXPECT_EQ(on, std::vector<bool>(3, !c.locked)) << c.name();
    }
    sheet->hPrinter = h;
}

namespace {

// What an owner-drawn item leaves on a bitmap of its size, pixel by pixel.
std::vector<COLORREF> rendered(const std::function<void(DRAWITEMSTRUCT&)>& draw)
{
    constexpr int kW = 160, kH = 36;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, kW, kH);
    HGDIOBJ old = SelectObject(dc, bmp);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_COMBOBOX;
    d.itemAction = ODA_DRAWENTIRE;
    d.hDC = dc;
    d.rcItem = RECT{0, 0, kW, kH};
    draw(d);
    std::vector<COLORREF> px;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) px.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return px;
}

OptionItem option(LONG value, DWORD mark)
{
    OptionItem o{};
    o.cb = sizeof(PlainOptionItem);
    std::strcpy(o.key, "Probe");
    o.value = value;
    o.mark = mark;
    std::memcpy(o.name, u"Probe", sizeof u"Probe");
    return o;
}

}  // namespace

// The fold and cover-mode combos draw the picture cell their option's value names (a marked cover
// option with the mark over it): each item matches the cell drawn directly, and not a neighbour's.
TEST_F(FinishOrCoverPage, ThePictureCombosDrawTheCellOfTheirValue)
{
    struct {
        const char* what;
        int tmpl;
        DLGPROC proc;
        int combo;
        LONG value;
        DWORD mark;
        UINT image, mask, row, overImage, overMask, otherImage;
    } const cases[] = {
        {"fold 3", FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2, 1053, 3, 0, 988, 979, 0, 0, 0, 990},
        {"fold 13", FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2, 1053, 13, 0, 998, 989, 0, 0, 0, 988},
        {"fold 99", FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2, 1053, 99, 0, 178, 180, 0, 0, 0, 988},
        {"cover 2", COVER_TEMPLATE_TALL, Prc_DocCoverPageProc_T3, 1305, 2, 0, 178, 180, 3, 0, 0, 181},
        {"cover 2 marked", COVER_TEMPLATE_TALL, Prc_DocCoverPageProc_T3, 1305, 2, 1, 178, 180, 3, 779, 780, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmpl = c.tmpl;
        proc = c.proc;
        const OptionItem o = option(c.value, c.mark);
        std::vector<COLORREF> item, want, other;
        on_page([&](HWND page, PageContext) {
            item = rendered([&](DRAWITEMSTRUCT& d) {
                d.CtlID = UINT(c.combo);
                d.hwndItem = GetDlgItem(page, c.combo);
                d.itemData = reinterpret_cast<ULONG_PTR>(&o);
                SendMessageW(page, WM_DRAWITEM, WPARAM(c.combo), reinterpret_cast<LPARAM>(&d));
            });
        });
        want = rendered([&](DRAWITEMSTRUCT& d) {
            FillOwnerItemBack(&d);
            if (c.overImage)
                DrawOwnerItemBitmapOverlayText(&d, c.image, c.mask, int(c.row), o.name, c.overImage, c.overMask);
            else
                DrawOwnerItemBitmap32Text(&d, c.image, c.mask, int(c.row), o.name);
        });
        // The cell without its mark, or another picture, tells the two apart.
        other = rendered([&](DRAWITEMSTRUCT& d) {
            FillOwnerItemBack(&d);
            if (c.overImage)
                DrawOwnerItemBitmapOverlayText(&d, c.image, c.mask, int(c.row), o.name, 0, 0);
            else
                DrawOwnerItemBitmap32Text(&d, c.otherImage, c.otherImage + 1, int(c.row), o.name);
        });
        EXPECT_TRUE(item == want);
        EXPECT_FALSE(want == other);
    }
}

// The second profile icons are drawn only on models whose profiles may leave the paper open.
TEST_F(CoverPage, TheSecondProfileIconsAreDrawnOnlyWhereTheModelHasThem)
{
    pUiDeviceModel->bFCover_PaperProfile = 1;
    pUiDeviceModel->nEntryPaperType = 2;
    for (LONG dontCare : {0, 1}) {
        pUiDeviceModel->bPaperProfileDontCare = dontCare;
        INT_PTR drawn = -1;
        on_page([&](HWND page, PageContext) {
            HDC dc = CreateCompatibleDC(nullptr);
            DRAWITEMSTRUCT d{};
            d.CtlType = ODT_BUTTON;
            d.CtlID = 3824;
            d.hwndItem = GetDlgItem(page, 3824);
            d.hDC = dc;
            d.rcItem = RECT{0, 0, 16, 16};
            drawn = DrawCoverPageItem(page, &d);
            DeleteDC(dc);
        });
        EXPECT_EQ(drawn, dontCare) << dontCare;
    }
}

// The page's text-fit check runs only with the printer's test value and the three test keys held, and
// reports between its banners, the option combos by their names.
TEST_F(FinishPage, TheTextFitCheckRunsOnlyWhileTheTestKeysAreHeld)
{
    DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4), 0u);
    auto output = [] {
        const DWORD n = PlatTakeDebugOutput(nullptr, 0);
        std::u16string t(n + 1, u'\0');
        PlatTakeDebugOutput(t.data(), n + 1);
        t.resize(n);
        return std::string(t.begin(), t.end());
    };
    BOOL withoutKeys = TRUE, withKeys = FALSE;
    std::string out;
    on_page([&](HWND page, PageContext) {
        output();
        withoutKeys = ClipTestFinishPage(page, h);
        EXPECT_EQ(output(), "");
        for (int vk : {VK_LCONTROL, VK_LSHIFT, VK_LMENU}) PlatSetKeyState(vk, TRUE, FALSE);
        withKeys = ClipTestFinishPage(page, h);
        out = output();
        PlatResetInputState();
    });
    EXPECT_FALSE(withoutKeys);
    EXPECT_TRUE(withKeys);
    EXPECT_EQ(out.rfind("********** Finish Tab Start", 0), 0u) << out;
    EXPECT_NE(out.find("********** Finish Tab Finish"), std::string::npos) << out;
    EXPECT_NE(out.find("Staple Combo"), std::string::npos) << out;
}
