// The Per Page Setting dialog with the sample model attached and per-page rules of the test: an entry
// the rules change is asked about when it is selected; Yes takes the rules' copy into the entry and
// its row, No empties its page text; Cancel puts the engine's slots and the lists' marks back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/sheet_state.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/perpage_rows.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "plat/commctrl.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "dproc/perpage_dialog_steps.h"
#include "dproc/rule_builder.h"
#include "dproc/sheet_page_fixture.h"

namespace {


using ruletest::Rules;
using Look = std::function<void(HWND)>;
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

constexpr SHORT kSame = 255, kTopLeft = 261;

std::string narrow(const WCHAR* p)
{
    std::string s;
    for (; p && *p; ++p) s += char(*p);
    return s;
}

InterSheetList* NewList(std::vector<SHORT> staples)
{
    auto* l = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    l->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, std::max<size_t>(staples.size(), 1) * sizeof(ISPageListData)));
    l->ISPageListNum = DWORD(staples.size());
    for (size_t i = 0; i < staples.size(); ++i) {
        l->pRows[i] = BlankPerPageEntry();
        l->pRows[i].szPageNumber[0] = char16_t(u'2' + i);
        l->pRows[i].nStaple = staples[i];
        l->pRows[i].nIndex = LONG(i + 1);
    }
    l->InterSheetListName[0] = u'L';
    return l;
}

class PerPageDlgEngine : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(g_pFeatureTable);
        ASSERT_GE(g_PerPageRows.cSlots, 2u);
        savedModel = std::make_unique<UiDeviceModel>(*pUiDeviceModel);
        originalRule = IndexedRule(0);
        originalCount = IndexedRuleCount();
        pUiDeviceModel->bPPS_Staple = 1;
        sheet.state->bPermitted = TRUE;
        sheet.dev->nDisplayConstMsg = 1;
        sheet.doc->nStapleMode = 1;
        sheet.doc->CoverMFP.nPerPageList = 1;
        sheet.doc->CoverMFP.bUsePerPageSet = 1;
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) g_pFeatureTable[r].PendingValue = -1;
        pagetest::set_entry(MSGTBL_CHG, 147, u"Change the entry?");
        pagetest::set_entry(MSGTBL_CHG, 901, u"q1");
        // An entry stapled top left takes the job's staple.
        rules.add(CST_RULE_1025,
                  {{"PerPageListStaple", "PPSStapleTopLeft", CST_EQ}, {"PerPageListStaple", "PPSStapleSame", CST_NE}},
                  {0, 1, CST_AND, CST_END}, {"PerPageListStaple", "PPSStapleSame", 0},
                  {"PerPageListStaple", "PPSStapleSame", 0}, {{CST_ACT_QUESTION, 901}});
        rules.index();
        for (int i = 0; i < INTERSHEET_LISTS; ++i) work()->apInterSheetList[i] = NewList({});
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        PlatResetScript();
        PlatResetMessageBoxes();
        for (int i = 0; i < INTERSHEET_LISTS; ++i) {
            FreeInterSheetList(static_cast<InterSheetList*>(work()->apInterSheetList[i]));
            work()->apInterSheetList[i] = nullptr;
        }
        BuildConstraintIndex(originalRule, originalCount, g_pFeatureTable, pUiDeviceModel);
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) g_pFeatureTable[r].PendingValue = -1;
        *pUiDeviceModel = *savedModel;
        paperdlg::PerPageEditLists = {};
        paperdlg::PerPageEditLists.nCurrent = -1;
        paperdlg::BeginPerPageEdit();
    }
    SheetWorkArea* work() { return GetSheetWorkArea(&sheet.psp); }
    InterSheetList* sheet_list(int i) { return static_cast<InterSheetList*>(work()->apInterSheetList[i]); }
    void replace_sheet(int i, InterSheetList* l)
    {
        FreeInterSheetList(sheet_list(i));
        work()->apInterSheetList[i] = l;
    }
    void look(Look f)
    {
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    INT_PTR run()
    {
        return DialogBoxParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(DLG_PER_PAGE_SETTING), nullptr, PerPageSettingDlgProc,
                               reinterpret_cast<LPARAM>(&sheet.psp));
    }

    pagetest::Sheet sheet{2288};
    std::unique_ptr<UiDeviceModel> savedModel;
    const ConstraintRule* originalRule = nullptr;
    LONG originalCount = 0;
    Rules rules;
    std::vector<std::unique_ptr<Look>> looks;
};

}  // namespace

// An entry the rules change (staple top left takes the job's staple), as it was stored, is asked about
// as soon as it is selected: Yes (103) takes the rules' copy into the working entry, the edit entry
// and the row; No (104) empties the page text, makes the first kind current and keeps the entry as it
// was. A selection of the entry the answer left as it is asks no more.
TEST_F(PerPageDlgEngine, EntryTheRulesChangeIsTakenOrEmptiedByTheAnswer)
{
    struct Case {
        int answer;
        SHORT staple;     // of the working entry and of the edit entry afterwards
        std::string page; // what 1614 shows
        LONG kind;        // the current kind (none chosen yet, unless No made the first one current)
    } const cases[] = {{IDYES, kSame, "2", paperdlg::kNoPerPageAction}, {IDNO, kTopLeft, "", PPK_PRINT_TYPE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        replace_sheet(0, NewList({kTopLeft}));
        PlatResetScript();
        PlatResetMessageBoxes();
        SHORT working = -1, edit = -1;
        std::string page = "-";
        LONG kind = -1;
        bool rowShowsTopLeft = false;
        DWORD asked = 0, askedAgain = 0;
        PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
        look([&](HWND) { PlatScriptMessageBoxAnswer(c.answer); });
        PlatScriptSelect(IDC_PPS_ENTRIES, 1);
        look([&](HWND d) {
            asked = PlatGetMessageBoxCount();
            working = PerPageWorkingList(0)->pRows[0].nStaple;
            edit = PerPageEditEntry().nStaple;
            kind = paperdlg::PerPageAction;
            for (const std::string& cell : perpagetest::row_texts(d, 1)) rowShowsTopLeft = rowShowsTopLeft || cell == "Top left";
            WCHAR t[64] = {};
            GetDlgItemTextW(d, IDC_PPS_PAGE_TEXT, t, 64);
            page = narrow(t);
        });
        if (c.answer == IDYES) {
            PlatScriptSelect(IDC_PPS_ENTRIES, 0);
            PlatScriptSelect(IDC_PPS_ENTRIES, 1);
            look([&](HWND) { askedAgain = PlatGetMessageBoxCount() - asked; });
        }
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(asked, 1u);
        EXPECT_EQ(askedAgain, 0u) << "the entry the rules' values fit is not asked about again";
        EXPECT_EQ(working, c.staple);
        EXPECT_EQ(edit, c.staple);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(rowShowsTopLeft, c.staple == kTopLeft) << "the row shows the entry as it now is";
        EXPECT_EQ(+sheet_list(0)->pRows[0].nStaple, kTopLeft) << "Cancel keeps the sheet's entry";
    }
}

// Whatever the engine wrote into its per-page slots and the lists' marks while the dialog was open,
// Cancel puts back what they were at opening.
TEST_F(PerPageDlgEngine, CancelPutsSlotsAndListMarksBack)
{
    replace_sheet(0, NewList({kTopLeft, kSame}));
    OptionItem* list1 = FindFeatureOption(u"PerPageSetting", "PerPageList1");
    ASSERT_TRUE(list1);
    DWORD markAtOpening = 0;
    std::vector<BYTE> slotAtOpening(PERPAGE_ROW_BYTES), slotAfter(PERPAGE_ROW_BYTES);
    auto slot_bytes = [](std::vector<BYTE>& out) {
        const PerPageRowSlot& s = g_PerPageRows.aSlot[0][0];
        if (const void* p = s.hRow ? GlobalLock(s.hRow) : nullptr) {
            std::memcpy(out.data(), p, out.size());
            GlobalUnlock(s.hRow);
        }
    };
    PlatScriptOnDialog(DLG_PER_PAGE_SETTING, nullptr);
    look([&](HWND) {
        markAtOpening = list1->mark;
        slot_bytes(slotAtOpening);
        // What a later check might leave behind.
        list1->mark = markAtOpening ? 0 : 1;
        const PerPageRowSlot& s = g_PerPageRows.aSlot[0][0];
        if (void* p = s.hRow ? GlobalLock(s.hRow) : nullptr) {
            std::memset(p, 0x5A, PERPAGE_ROW_BYTES);
            GlobalUnlock(s.hRow);
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    slot_bytes(slotAfter);
    EXPECT_EQ(list1->mark, markAtOpening);
    EXPECT_EQ(slotAfter, slotAtOpening);
}
