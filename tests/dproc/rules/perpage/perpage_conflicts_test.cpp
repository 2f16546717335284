// Per-page list conflicts with the sample model attached: the sheet's stored lists and the Per Page
// Setting dialog's working lists checked entry by entry, their flags, working copies and messages,
// the question with its answers, and the registered paper of an entry asked of VARNEL_D.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui_fixture.h"
#include "dproc/attached_ui_library.h"
#include "dproc/rules/conflicts/device_dependencies.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/rules/perpage/perpage_defaults.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "plat/win.h"
#include "dproc/rule_builder.h"
#include "dproc/sheet_page_fixture.h"

namespace {

using ruletest::Rules;

constexpr LONG kPage = 110;
constexpr SHORT kSame = 255, kTopLeft = 261;

using pagetest::page_proc;
using pagetest::set_entry;

SHORT flag(const ISPageListData& r, WORD off)
{
    SHORT v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&r) + off, sizeof v);
    return v;
}

// A list whose rows are allocated with the list, one per staple value.
struct TestList {
    InterSheetList list{};
    std::vector<ISPageListData> rows;
    explicit TestList(std::vector<SHORT> staples, DWORD claimed = 0)
    {
        rows.resize(staples.size());
        std::memset(rows.data(), 0, rows.size() * sizeof(ISPageListData));
        for (size_t i = 0; i < staples.size(); ++i) {
            rows[i].nStaple = staples[i];
            rows[i].nPaperSource = 1;
        }
        list.pRows = rows.data();
        list.ISPageListNum = claimed ? claimed : DWORD(rows.size());
    }
};

// The entry-paper check of VARNEL_D as the test scripts it.
LONG g_stopTray = -1;
LONG g_stopAnswer = 0;
LONG stop_entry_paper(WORD, WORD tray, LONG, LONG, LONG* msg, BYTE, LONG)
{
    g_stopTray = tray;
    if (msg) *msg = 0;
    return g_stopAnswer;
}

class PerPageConflicts : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(g_pFeatureTable);
        ASSERT_GE(g_PerPageRows.cSlots, 4u);
        originalRule = IndexedRule(0);
        originalCount = IndexedRuleCount();
        model = std::make_unique<UiDeviceModel>(*pUiDeviceModel);
        GetSheetDevOption(&psp)->nDisplayConstMsg = 1;
        doc->nStapleMode = 1;
        doc->CoverMFP.nPerPageList = 1;
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) g_pFeatureTable[r].PendingValue = -1;
        for (int n : {901, 902, 903}) set_entry(MSGTBL_CHG, n, (u"q" + std::u16string(1, char16_t('0' + n % 10))).c_str());
        // An entry stapled top left takes the job's staple; it also switches the job's stapling off.
        rules.add(CST_RULE_1025,
                  {{"PerPageListStaple", "PPSStapleTopLeft", CST_EQ}, {"PerPageListStaple", "PPSStapleSame", CST_NE}},
                  {0, 1, CST_AND, CST_END}, {"PerPageListStaple", "PPSStapleSame", 0},
                  {"PerPageListStaple", "PPSStapleSame", 0}, {{CST_ACT_QUESTION, 901}, {CST_ACT_QUESTION, 902}});
        rules.add(CST_RULE_1025, {{"PerPageListStaple", "PPSStapleTopLeft", CST_EQ}}, {0, CST_END},
                  {"Staple_op", "", 0}, {"Staple_op", "StapleOff", 0},
                  {{CST_ACT_QUESTION, 903}, {CST_ACT_QUESTION, 901}});
        rules.index();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        g_pPageCheck = nullptr;
        g_pCheckState = nullptr;
        if (IsWindow(dlg)) DestroyWindow(dlg);
        BuildConstraintIndex(originalRule, originalCount, g_pFeatureTable, pUiDeviceModel);
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) g_pFeatureTable[r].PendingValue = -1;
        *pUiDeviceModel = *model;
        paperdlg::PerPageEditLists = {};
        paperdlg::PerPageEditLists.nCurrent = -1;
        paperdlg::BeginPerPageEdit();
        paperdlg::g_pEntryPaperList = nullptr;
        g_DDProc.apfn[DDP_DDProc_CheckStopEntryPaper] = savedStop;
        PlatResetMessageBoxes();
    }

    // The page, with the per-page list view and its entry editor when it stands for the dialog.
    void make_page(bool dialog)
    {
        uitest::DlgBuilder b(WS_POPUP, u"Page", 300, 200);
        b.item(uitest::kComboBox, 1047, CBS_DROPDOWNLIST, u"", 10, 10, 100, 80);
        if (dialog)
            b.item(uitest::kListBox, IDC_PERPAGE_LIST, 0, u"", 10, 40, 100, 60)
                .item(uitest::kButton, IDC_PERPAGE_ENTRY, 0, u"", 10, 110, 100, 14);
        dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
        ASSERT_TRUE(dlg);
    }
    void begin_check(LONG ctrl)
    {
        state = CheckState{};
        state.pageId = kPage;
        state.pDoc = doc;
        state.pDevOption = reinterpret_cast<BYTE*>(GetSheetDevOption(&psp));
        page = PageCheck{dlg, &psp, GetSheetWorkArea(&psp), FALSE, {}};
        g_pPageCheck = &page;
        g_pCheckState = &state;
        BindContext bc{kPage, ctrl, TRUE, nullptr};
        BindFeatureFields(bc, g_pFeatureTable, doc, state.pDevOption, g_pDeviceOptionDef);
    }
    static std::vector<LONG> messages(LONG l, LONG e)
    {
        const LONG* p = nullptr;
        const DWORD n = GetPerPageEntryMessages(l, e, &p);
        return std::vector<LONG>(p, p + n);
    }
    static SHORT copy_staple(LONG l, LONG e)
    {
        ISPageListData r{};
        EXPECT_TRUE(GetPerPageEntryCopy(l, e, &r));
        return r.nStaple;
    }
    // The dialog edits entry 2 of list 1.
    void edit_second_entry(TestList& t)
    {
        paperdlg::PerPageEditLists.lists[0] = &t.list;
        paperdlg::PerPageEditLists.nCurrent = 0;
        std::memcpy(paperdlg::PerPageEditRow.row.ab, &t.rows[1], sizeof(ISPageListData));
        paperdlg::PerPageEditRow.nRow = 2;
    }

    const ConstraintRule* originalRule = nullptr;
    LONG originalCount = 0;
    FARPROC savedStop = g_DDProc.apfn[DDP_DDProc_CheckStopEntryPaper];
    std::unique_ptr<UiDeviceModel> model;
    pagetest::Sheet sheet{kPage};
    PROPSHEETPAGEW& psp = sheet.psp;
    OEMDEV* doc = sheet.doc;
    HWND dlg = nullptr;
    CheckState state;
    PageCheck page{};
    Rules rules;
};

}  // namespace

TEST_F(PerPageConflicts, StoredListsFlagConflictingEntriesAndCollectTheirMessages)
{
    make_page(false);
    TestList first({kTopLeft, kSame, kTopLeft}), third({kSame});
    SheetWorkArea* w = GetSheetWorkArea(&psp);
    w->apInterSheetList[0] = &first.list;
    w->apInterSheetList[2] = &third.list;
    // The notice counts only a change of the list the document uses; list numbers run 1 to 10.
    struct Case { SHORT listInUse; LONG result; };
    const Case cases[] = {{1, 1}, {3, 0}, {0, 0}, {11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listInUse);
        doc->CoverMFP.nPerPageList = c.listInUse;
        doc->nStapleMode = 1;
        begin_check(IDC_PERPAGE_SWITCH);
        EXPECT_EQ(CheckPerPageLists(dlg, IDC_PERPAGE_SWITCH, FALSE), c.result);
        for (size_t e = 0; e < 3; ++e) {
            const bool conflict = first.rows[e].nStaple == kTopLeft;
            EXPECT_EQ(flag(first.rows[e], PPE_nConflict), conflict ? 1 : 0) << e;
            EXPECT_EQ(IsPerPageEntrySlotInConflict(0, LONG(e)), conflict) << e;
            // The rule's value goes into the working copy; the stored entry keeps its own.
            EXPECT_EQ(copy_staple(0, LONG(e)), kSame) << e;
        }
        EXPECT_EQ(first.rows[0].nStaple, kTopLeft);
        EXPECT_EQ(messages(0, 0), (std::vector<LONG>{901, 902, 903}));
        EXPECT_TRUE(messages(0, 1).empty());
        EXPECT_TRUE(IsPerPageListInConflict(0));
        EXPECT_FALSE(IsPerPageListInConflict(2));
        // The lists' choices of the per-page switch carry the same marks.
        const OptionItem* list1 = FindFeatureOption(u"PerPageSetting", "PerPageList1");
        const OptionItem* list3 = FindFeatureOption(u"PerPageSetting", "PerPageList3");
        ASSERT_TRUE(list1 && list3);
        EXPECT_EQ(list1->mark, 1u);
        EXPECT_EQ(list3->mark, 0u);
        EXPECT_EQ(flag(third.rows[0], PPE_nConflict), 0);
        // The document's stapling is prescribed off for the check to apply.
        EXPECT_EQ(g_pFeatureTable[g_FeatureRowIdx.nStaple_op].PendingValue, 0);
        g_pFeatureTable[g_FeatureRowIdx.nStaple_op].PendingValue = -1;
    }
    // A change that concerns no per-page rule checks nothing.
    first.rows[0].nStaple = kTopLeft;
    EXPECT_EQ(CheckPerPageLists(dlg, 1047, TRUE), 0);
    w->apInterSheetList[0] = w->apInterSheetList[2] = nullptr;
}

TEST_F(PerPageConflicts, CountsPastTheSlotsAreNotFollowed)
{
    make_page(false);
    // The count claims more entries than any list holds; only entries with a slot are read.
    const DWORD slots = g_PerPageRows.cSlots;
    TestList big(std::vector<SHORT>(size_t(slots) + 3, kTopLeft), 0xFFFFFFFFu);
    GetSheetWorkArea(&psp)->apInterSheetList[4] = &big.list;
    begin_check(IDC_PERPAGE_SWITCH);
    CheckPerPageLists(dlg, IDC_PERPAGE_SWITCH, FALSE);
    EXPECT_EQ(flag(big.rows[slots - 1], PPE_nConflict), 1);
    EXPECT_EQ(flag(big.rows[slots], PPE_nConflict), 0);
    GetSheetWorkArea(&psp)->apInterSheetList[4] = nullptr;
}

TEST_F(PerPageConflicts, TheDialogsEntryIsAskedAboutAndAnswered)
{
    make_page(true);
    TestList t({kSame, kTopLeft});
    struct Case {
        const char16_t* question;
        int answer;
        const char16_t* text;
        LONG result;
    };
    // Entry 147 always gets a line feed before the messages, unless it ends in an escape other
    // than the line break.
    const Case cases[] = {
        {u"Change the entry?", IDYES, u"Change the entry?\nq1\nq2\nq3\n", CHECK_PERPAGE_ACCEPTED},
        {u"Change the entry?\\n", IDNO, u"Change the entry? \n\nq1\nq2\nq3\n", CHECK_PERPAGE_REFUSED},
        {u"Change the entry?\\t", IDYES, u"Change the entry?\\tq1\nq2\nq3\n", CHECK_PERPAGE_ACCEPTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        set_entry(MSGTBL_CHG, 147, c.question);
        edit_second_entry(t);
        doc->nStapleMode = 1;
        begin_check(IDC_PERPAGE_ENTRY);
        EXPECT_EQ(CheckPerPageLists(dlg, IDC_PERPAGE_ENTRY, FALSE), 0);
        g_pPageCheck = nullptr;
        g_pCheckState = nullptr;
        // Only the entry under edit is flagged; the dialog writes the copies back itself.
        EXPECT_TRUE(IsCurrentPerPageEntryInConflict());
        EXPECT_EQ(paperdlg::PerPageEditRow.bChanged, 1);
        EXPECT_EQ(flag(t.rows[1], PPE_nConflict), 0);
        EXPECT_EQ(copy_staple(0, 1), kSame);
        EXPECT_TRUE(IsPerPageListInConflict(0));

        PlatResetMessageBoxes();
        PlatScriptMessageBoxAnswer(c.answer);
        EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_PERPAGE_LIST, -1, nullptr), c.result);
        ASSERT_GE(PlatGetMessageBoxCount(), 1u);
        PlatMessageBoxRecord rec{};
        WCHAR cap[300] = {}, text[1100] = {};
        ASSERT_TRUE(PlatGetMessageBox(0, &rec, cap, 300, text, 1100));
        EXPECT_EQ(std::u16string(text), c.text);
        const bool refused = c.answer == IDNO;
        EXPECT_EQ(paperdlg::PerPageEditRow.bRefused, refused ? 1 : 0);
        EXPECT_EQ(flag(*reinterpret_cast<const ISPageListData*>(paperdlg::PerPageEditRow.row.ab), PPE_nRefused),
                  refused ? 1 : 0);
        EXPECT_EQ(flag(t.rows[1], PPE_nRefused), refused ? 1 : 0);
        t.rows[1] = ISPageListData{};
        t.rows[1].nStaple = kTopLeft;
    }
}

TEST_F(PerPageConflicts, RegisteredPaperOfAnEntryIsAskedWithItsTray)
{
    make_page(false);
    pUiDeviceModel->bEntryPaperName = 1;
    pUiDeviceModel->bPPS_Staple = 0;
    doc->bPerfectBinding = 1;
    doc->CoverMFP.bUsePerPageSet = 1;
    doc->nDefaultSource = 3;
    auto papers = std::make_unique<paperdlg::EntryPaperList>();
    papers->rows[0].nNumber = 5;
    papers->rows[0].nMediaWeight = 7;
    papers->cRows = 1;
    paperdlg::g_pEntryPaperList = papers.get();
    g_DDProc.apfn[DDP_DDProc_CheckStopEntryPaper] = reinterpret_cast<FARPROC>(&stop_entry_paper);
    struct Case { LONG source; LONG answer; LONG tray; bool stopped; };
    // An entry that follows the document's tray (0x7FFF) is asked with the document's tray.
    const Case cases[] = {{0x7FFF, 1, 3, true}, {2, 1, 2, true}, {2, 0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TestList t({kSame});
        t.rows[0].nPaperSource = c.source;
        const SHORT number = 5;
        std::memcpy(reinterpret_cast<BYTE*>(&t.rows[0]) + paperdlg::PPE_nEntryPaperNumber, &number, 2);
        std::memcpy(reinterpret_cast<BYTE*>(&t.rows[0]) + paperdlg::PPE_szEntryPaperName, u"Heavy", 12);
        GetSheetWorkArea(&psp)->apInterSheetList[1] = &t.list;
        g_stopAnswer = c.answer;
        g_stopTray = -1;
        begin_check(IDC_PERPAGE_SWITCH);
        CheckPerPageLists(dlg, IDC_PERPAGE_SWITCH, FALSE);
        EXPECT_EQ(g_stopTray, c.tray);
        EXPECT_EQ(flag(t.rows[0], PPE_nConflict), c.stopped ? 1 : 0);
        ISPageListData copy{};
        ASSERT_TRUE(GetPerPageEntryCopy(1, 0, &copy));
        SHORT copied;
        std::memcpy(&copied, reinterpret_cast<const BYTE*>(&copy) + paperdlg::PPE_nEntryPaperNumber, 2);
        EXPECT_EQ(copied, c.stopped ? 0 : 5);
        // The device named no message of its own: a stopped entry's message is 643.
        EXPECT_EQ(messages(1, 0), c.stopped ? std::vector<LONG>{643} : std::vector<LONG>{});
        GetSheetWorkArea(&psp)->apInterSheetList[1] = nullptr;
    }
}

// Switching per-page settings on with a question answered No takes back the mark of the list in use.
TEST_F(PerPageConflicts, RefusedSwitchClearsTheMarkOfTheCurrentList)
{
    Rules onSwitch;
    onSwitch.add(CST_RULE_1022, {{"PerPageSetting", "PerPageList1", CST_EQ}}, {0, CST_END}, {"Staple_op", "", 0},
                 {"Staple_op", "StapleOff", 0}, {{CST_ACT_QUESTION, 901}});
    onSwitch.index();
    pagetest::Sheet cover(203);
    cover.doc->nStapleMode = 1;
    cover.doc->CoverMFP.bUsePerPageSet = 1;
    cover.dev->nDisplayConstMsg = 1;
    uitest::DlgBuilder b(WS_POPUP, u"Page", 300, 200);
    b.item(uitest::kButton, IDC_PERPAGE_SWITCH, BS_AUTOCHECKBOX, u"Per page", 10, 10, 80, 10)
        .item(uitest::kComboBox, 1047, CBS_DROPDOWNLIST, u"", 10, 30, 100, 80);
    dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&cover.psp));
    ASSERT_TRUE(dlg);
    OptionItem* list1 = FindFeatureOption(u"PerPageSetting", "PerPageList1");
    ASSERT_TRUE(list1);
    list1->mark = 1;
    paperdlg::PerPageEditLists.nCurrent = 0;
    PlatScriptMessageBoxAnswer(IDNO);
    EXPECT_EQ(DoConstraints(FALSE, dlg, nullptr, IDC_PERPAGE_SWITCH, -1, nullptr), CHECK_REFUSED_NO);
    EXPECT_EQ(list1->mark, 0u);
    EXPECT_EQ(cover.doc->nStapleMode, 1);
}

// The lists' options are the per-page switch's choices: a list without a name takes its option's
// display name, cut to the 16 characters a name holds.
TEST_F(PerPageConflicts, UnnamedListTakesItsOptionsNameCutTo16)
{
    OptionItem* list3 = FindFeatureOption(u"PerPageSetting", "PerPageList3");
    ASSERT_TRUE(list3);
    const OptionItem saved = *list3;
    const char16_t name[] = u"Third list of pages";
    std::memset(list3->name, 0, sizeof list3->name);
    std::memcpy(list3->name, name, sizeof name);
    InterSheetList l{};
    EXPECT_TRUE(InitPerPageListDefault(&l, 3));
    *list3 = saved;
    WCHAR got[INTERSHEET_NAME_CCH];
    std::memcpy(got, l.InterSheetListName, sizeof got);
    EXPECT_EQ(std::u16string(got), u"Third list of pa");
}

// The punch of the document counts an entry's punch in the list the document uses, not list 1.
TEST_F(PerPageConflicts, PunchOfAnEntryCountsInTheListInUse)
{
    make_page(false);
    pUiDeviceModel->bPerPageSetting = 1;
    pUiDeviceModel->bPPS_HolePunch = 1;
    doc->bPunch = 0;
    doc->CoverMFP.bUsePerPageSet = 1;
    TestList plain({kSame}), punched({kSame});
    punched.rows[0].nHolePunch = 1;
    SheetWorkArea* w = GetSheetWorkArea(&psp);
    w->apInterSheetList[0] = &plain.list;
    w->apInterSheetList[1] = &punched.list;
    for (SHORT number : {1, 2}) {
        doc->CoverMFP.nPerPageList = number;
        EXPECT_EQ(IsPunchInEffect(&psp), number == 2) << number;
    }
    w->apInterSheetList[0] = w->apInterSheetList[1] = nullptr;
}
