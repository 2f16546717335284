// Conflict resolution and device-option dependencies on a headless finishing page with the sample
// model attached: warning texts and their headers, refusals, layout marks on raw-only queues,
// the dependency rules with their forced settings, applying those settings, and the envelope
// export as VARNEL_C reaches it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui_fixture.h"
#include "dproc/attached_ui_library.h"
#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/conflicts/device_dependencies.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/paper_change_record.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/win.h"
#include "dproc/sheet_page_fixture.h"
#include "wrx_compile.h"

namespace {

// The sheet fixture is built for this page and begin_check uses it by default, so field binding
// and row lookups agree. A test for another page passes that page's ID to begin_check, as the
// staple test does with 100.
constexpr LONG kFinishingPage = 110;

using pagetest::num;
using pagetest::page_proc;
using pagetest::set_entry;

// A row's mark, read by value: the N-up table's rows are packed at 146 bytes.
DWORD mark_of(const OptionItem* o) { return o->mark; }

// The three poster rows of an N-up list.
std::vector<OptionItem*> poster_rows(OptionItem* list)
{
    // The whole list is walked once per key, so the result is ordered 2x2, 3x3, 4x4 whatever the
    // order in the list. A missing key shortens the result and a repeated one lengthens it, which
    // is why callers require exactly three rows before indexing.
    std::vector<OptionItem*> rows;
    for (const char* key : {"2x2", "3x3", "4x4"})
        for (OptionItem* o = list; o && o->key[0]; o = const_cast<OptionItem*>(NextOption(o)))
            if (std::strcmp(o->key, key) == 0) rows.push_back(o);
    return rows;
}

// Each test runs between begin_check, which points the engine's globals at this fixture's page and
// state, and end_check, which takes them away again. The functions under test read those globals,
// so none that depends on a running check may be called outside that span. Values the tests change
// in the shared model are undone by TearDown; changes to feature rows, options and other globals
// are undone by the test that makes them.
class Conflicts : public AttachedUiLibrary {
protected:

    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(g_pFeatureTable);
        ASSERT_TRUE(pUiDeviceModel);
        // Tests write straight through pUiDeviceModel, which outlives them, so a full copy is kept
        // here for TearDown to put back.
        model = std::make_unique<UiDeviceModel>(*pUiDeviceModel);
        // The window carries only the controls these tests need: the two check boxes that forced
        // settings switch, 1026 and 3504, and the combo box 1047. The sheet page reaches page_proc
        // as the creation parameter.
        uitest::DlgBuilder b(WS_POPUP, u"Page", 300, 200);
        b.item(uitest::kButton, 1026, BS_AUTOCHECKBOX, u"Staple", 10, 10, 80, 10)
            .item(uitest::kButton, 3504, BS_AUTOCHECKBOX, u"Slit", 10, 30, 80, 10)
            .item(uitest::kComboBox, 1047, CBS_DROPDOWNLIST, u"", 10, 50, 100, 80);
        dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
        ASSERT_TRUE(dlg);
        // The feature table is shared by the tests, so pending values are set back to -1 before
        // each one. A row with an empty Feature name ends the table.
        for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) g_pFeatureTable[r].PendingValue = -1;
        PlatResetMessageBoxes();
        // The header entries end in a backslash and the letter n, two characters and not a line
        // feed. In refusals this pair comes out as a space and a line feed: "Conflict:\\n"
        // followed by message 148 reads "Conflict: \n\r\ncst148".
        set_entry(MSGTBL_CST, 1, u"Conflict:\\n");
        set_entry(MSGTBL_CST, 2, u"Setting:\\n");
        set_entry(MSGTBL_CST, 3, u"Refused %s: ");
        set_entry(MSGTBL_CHG, 1, u"Changes follow:\\n");
        // Each entry's text names its own number, so comparing the output shows which message was
        // chosen and not merely that there was one.
        for (int n : {71, 146, 148, 149, 155}) set_entry(MSGTBL_CST, n, (u"cst" + num(n)).c_str());
    }
    void TearDown() override
    {
        // The globals are cleared before the window and the fixture's members go, also when a
        // failed assertion left a test before its own end_check.
        end_check();
        // SetUp may have stopped before the window was created, so the handle is checked before it
        // is destroyed.
        if (IsWindow(dlg)) DestroyWindow(dlg);
        *pUiDeviceModel = *model;
        // The per-page lists can still point at a test's local rows. After zeroing, nCurrent is
        // set to -1 because 0 is a usable index, the one the tab paper test selects.
        paperdlg::PerPageAction = paperdlg::kNoPerPageAction;
        paperdlg::PerPageEditLists = {};
        paperdlg::PerPageEditLists.nCurrent = -1;
        PlatResetMessageBoxes();
    }

    // The state a check of the finishing page holds while its steps run.
    void begin_check(LONG ctrl, LONG pageId = kFinishingPage)
    {
        // Everything a check reads is rebuilt from scratch, so nothing carries over between two
        // checks in one test. Tests that need another catalog or other run flags must set them
        // after this call, since it overwrites both.
        state = CheckState{};
        state.pageId = pageId;
        state.pDoc = doc;
        state.pDevOption = reinterpret_cast<BYTE*>(dev);
        state.pCatalog = &dmode::ProcessPaperCatalog();
        state.pFixSetting = GetSheetWorkArea(&psp)->abFixSetting;
        page = PageCheck{dlg, &psp, GetSheetWorkArea(&psp), FALSE, {}};
        // The globals hold addresses of fixture members, not copies, so later changes to state or
        // page reach the running check directly.
        g_pPageCheck = &page;
        g_pCheckState = &state;
        g_CheckRun = CheckRunFlags{};
        g_CheckRun.bSheetPage = TRUE;
        BindContext bc{pageId, ctrl, TRUE, nullptr};
        // Binding connects the table's rows to the fields of this document and these device
        // options for the given page and control. It has to precede ApplyForcedSettings and any
        // ReadBoundValue, which work through those fields. Because fields are bound and not
        // copied, document values may be set after it.
        BindFeatureFields(bc, g_pFeatureTable, doc, state.pDevOption, g_pDeviceOptionDef);
    }
    void end_check()
    {
        g_pPageCheck = nullptr;
        g_pCheckState = nullptr;
    }
    LONG dependencies(LONG ctrl, ForcedSettingList* list, BOOL show, BOOL* changed)
    {
        // The text is emptied first because the checks append to what they find and add a header
        // only to an empty text. A test that wants earlier text kept calls
        // CheckDeviceOptionDependencies itself.
        text[0] = 0;
        return CheckDeviceOptionDependencies(dlg, ctrl, list, text, kCheckTextCch, show, changed);
    }
    static std::u16string records(const ForcedSettingList& l)
    {
        // The list ends at a record whose ControlId is 0, and a null pFirst gives an empty string.
        // The space after each number keeps a search for "1026 " from matching the front of a
        // longer ID.
        std::u16string s;
        for (const ForcedSetting* r = l.pFirst; r && r->ControlId; ++r) s += num(r->ControlId) + u" ";
        return s;
    }

    std::unique_ptr<UiDeviceModel> model;
    // The sheet is declared before psp, doc and dev because members are initialised in declaration
    // order and those three refer into it.
    pagetest::Sheet sheet{kFinishingPage};
    PROPSHEETPAGEW& psp = sheet.psp;
    OEMDEV* doc = sheet.doc;
    DevOption* dev = sheet.dev;
    HWND dlg = nullptr;
    CheckState state;
    PageCheck page{};
    WCHAR text[kCheckTextCch] = {};
};


// With the overlay switch at 4, control 3104 is refused either way; nOverlayShared only picks the
// wording, 0 giving message 148 under the conflict header and 1 giving message 149 under the
// setting header.
TEST_F(Conflicts, RefusalHeadersAndMessages)
{
    begin_check(3104);
    doc->nOverlay_Switch_op = 4;
    struct Case {
        SHORT shared;
        const char16_t* expected;
    } const cases[] = {{0, u"Conflict: \n\r\ncst148"}, {1, u"Setting: \n\r\ncst149"}};
    for (const Case& c : cases) {
        dev->nOverlayShared = c.shared;
        // Without this reset the second case would be appended to the first one's text and get no
        // header of its own.
        text[0] = 0;
        EXPECT_TRUE(CheckChangeRefusal(dlg, doc, 3104, text, kCheckTextCch, dev));
        EXPECT_EQ(std::u16string(text), c.expected);
    }
    // A second refusal follows a line break without a second header.
    EXPECT_TRUE(CheckChangeRefusal(dlg, doc, 3104, text, kCheckTextCch, dev));
    EXPECT_EQ(std::u16string(text), u"Setting: \n\r\ncst149\r\ncst149");
    // Other values of the switch and other controls refuse nothing.
    doc->nOverlay_Switch_op = 2;
    text[0] = 0;
    EXPECT_FALSE(CheckChangeRefusal(dlg, doc, 3104, text, kCheckTextCch, dev));
    EXPECT_FALSE(CheckChangeRefusal(dlg, doc, 1, text, kCheckTextCch, dev));
    EXPECT_EQ(text[0], 0);
}

TEST_F(Conflicts, FormattedRefusalTakesTheOptionName)
{
    // Entry 3 leads: its own %s takes the option name, the message's the empty second text.
    set_entry(MSGTBL_CST, 155, u"screen %s is not installed");
    FormatCstMessage(text, kCheckTextCch, 155, u"Line 1");
    EXPECT_EQ(std::u16string(text), u"Refused Line 1: screen  is not installed");
    // A text from the data file asking for more than it is given never reads past its arguments.
    set_entry(MSGTBL_CST, 155, u"%s %s %s %d");
    // The limit of 8 counts the terminator, so seven characters fit at most. The lead-in "Refused
    // " alone has eight, so the result has to be cut.
    FormatCstMessage(text, 8, 155, u"x");
    EXPECT_LT(std::u16string(text).size(), 8u);
}

// The same raw-only input is checked twice, as a sheet page and as a host page. The first only
// marks the three poster rows with 1 and returns FALSE with no text; the second also returns TRUE
// with message 71.
TEST_F(Conflicts, RawOnlySheetPageMarksLayoutsWithoutMessage)
{
    // The sample's own N-up choices, as the Layout page lists them.
    OptionItem* nup[3] = {FindFeatureOption(u"Nup_op", "2x2"), FindFeatureOption(u"Nup_op", "3x3"),
                          FindFeatureOption(u"Nup_op", "4x4")};
    for (OptionItem* o : nup) ASSERT_TRUE(o);
    begin_check(1025);
    // Set after begin_check, which resets the run flags.
    g_CheckRun.bRawOnly = TRUE;
    doc->bNup = 1;
    doc->nNup = 7;
    doc->bScaleAuto = 0;
    pUiDeviceModel->bPoster = 0;
    // Starts from known marks, as the rows belong to the shared table and may carry marks from an
    // earlier check.
    ResetLayoutOptionMarks(dlg);
    text[0] = 0;
    EXPECT_FALSE(CheckFixedConflicts(dlg, 1025, text, kCheckTextCch, TRUE));
    EXPECT_EQ(text[0], 0);
    for (OptionItem* o : nup) EXPECT_EQ(mark_of(o), 1u) << o->key;
    // With bPoster at 0 the answer follows the marks: false while the three rows hold 1, true once
    // they are back at 0.
    EXPECT_FALSE(IsPosterUnavailable()) << "the Layout page's picture reads the same rows";
    ResetLayoutOptionMarks(dlg);
    for (OptionItem* o : nup) EXPECT_EQ(mark_of(o), 0u) << o->key;
    EXPECT_TRUE(IsPosterUnavailable());
    // A host page of a raw-only queue says why.
    g_CheckRun.bSheetPage = FALSE;
    EXPECT_TRUE(CheckFixedConflicts(dlg, 1025, text, kCheckTextCch, TRUE));
    EXPECT_EQ(std::u16string(text), u"Conflict: \n\r\ncst71");
    // The marked rows outlive this test, so their marks are cleared before it ends.
    ResetLayoutOptionMarks(dlg);
    end_check();
}

// The layout options are rows of the table's option lists: after a rebuild the references are
// those of the new table, never the rows of the old one.
TEST_F(Conflicts, LayoutOptionsFollowARebuiltFeatureTable)
{
    // The row number is kept across the rebuilds, because only the table's address and the row's
    // Options change. 0xFFFF is the lookup's answer for an unknown keyword.
    const WORD nupRow = FindFeatureRowByKeyword(u"Nup_op");
    ASSERT_NE(nupRow, 0xFFFF);
    // These rows are read again after the table has been freed and rebuilt. That works because the
    // option list is not part of what is freed: the rebuilt table refers to this same list, as the
    // later comparison with own shows.
    OptionItem* const own = g_pFeatureTable[nupRow].Options;
    const std::vector<OptionItem*> first = poster_rows(own);
    ASSERT_EQ(first.size(), 3u);
    ResetLayoutOptionMarks(dlg);   // resolves the references in this table
    // The rebuilt table's N-up choice takes the vocabulary's table of the N-up names, whose poster
    // rows are other rows with the same keys.
    FreeFeatureTable();
    AttachFeatureTable();
    ASSERT_TRUE(g_pFeatureTable);
    OptionItem* const other = FindStaticOptionTable("Nup");
    // Two different lists are essential here; with one shared list, old and new references could
    // not be told apart.
    ASSERT_NE(other, own);
    g_pFeatureTable[nupRow].Options = other;
    const std::vector<OptionItem*> second = poster_rows(other);
    ASSERT_EQ(second.size(), 3u);
    // Both sets are marked so that the reset reveals which rows it writes: the new ones drop to 0
    // and the old ones must keep their 1.
    for (int i = 0; i < 3; ++i) first[i]->mark = 1, second[i]->mark = 1;
    ResetLayoutOptionMarks(dlg);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mark_of(second[i]), 0u) << i;
        EXPECT_EQ(mark_of(first[i]), 1u) << i;   // the old table's rows are not written
    }
    // The raw-only marking pass marks the new rows too.
    begin_check(1025);
    g_CheckRun.bRawOnly = TRUE;
    g_CheckRun.bSheetPage = FALSE;
    doc->bScaleAuto = 0;
    // With messages off, the check is run for its marks alone, so a null text of length 0 is
    // enough.
    CheckFixedConflicts(dlg, 0, nullptr, 0, FALSE);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mark_of(second[i]), 1u) << i;
    ResetLayoutOptionMarks(dlg);
    // Rebuilt once more, the table takes its own list again and the references follow it.
    end_check();
    FreeFeatureTable();
    // The rebuild also discards the substituted Options pointer, so the exchanged list does not
    // reach later tests.
    AttachFeatureTable();
    ASSERT_TRUE(g_pFeatureTable);
    EXPECT_EQ(g_pFeatureTable[nupRow].Options, own);
    ResetLayoutOptionMarks(dlg);
    // These rows still held the 1 set before the first reset. Finding 0 shows that the references
    // have moved back to the table's own list, and leaves its marks clear.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mark_of(first[i]), 0u) << i;
}

// Sizes are in tenths of a millimetre. The custom paper of 3200 x 5000 lies above the large
// class's minimum of 3000 x 4330 and within its maximum of 3300 x 12000, so output sizes 357 and
// 358 both bring message 146.
TEST_F(Conflicts, LargeCustomPaperOutputSameOrDoubleGivesEntryTwoAndMessage146)
{
    // A catalog whose user paper spans the large class: 300 x 433 mm and more is large.
    UiDeviceModel& m = *pUiDeviceModel;
    m.bUseLargeCustomPaper = 1;
    m.bUseLongLengthPaper = 0;
    m.nUserPaperWidthMin = 1000, m.nUserPaperWidthMax = 2970, m.nUserPaperLengthMin = 1000, m.nUserPaperLengthMax = 4320;
    m.nLargePaperWidthMin = 3000, m.nLargePaperWidthMax = 3300, m.nLargePaperLengthMin = 4330;
    m.nLargePaperLengthMax = 12000;
    dmode::PaperCatalog cat;
    dmode::PaperRow user{};
    std::strcpy(user.szKey, "UserPaper");
    user.nId = 256;
    user.nWidth = 1000, user.nMaxWidth = 3300, user.nLength = 1000, user.nMaxLength = 12000;
    cat.papers = {user};
    cat.pModel = &m;
    begin_check(1040);
    // The local catalog replaces the process catalog that begin_check has just put in. Its single
    // row has ID 256, the paper size the document is given next.
    state.pCatalog = &cat;
    doc->nPaperSize = 256;
    doc->sizInUserDefPaperMM = {3200, 5000};
    for (SHORT out : {357, 358}) {
        doc->nOutPaperSize = out;
        text[0] = 0;
        EXPECT_TRUE(CheckFixedConflicts(dlg, 1040, text, kCheckTextCch, TRUE)) << out;
        EXPECT_EQ(std::u16string(text), u"Setting: \n\r\ncst146");
    }
    // The paper is still large; only the output size differs, so the message depends on both.
    doc->nOutPaperSize = 0;
    text[0] = 0;
    EXPECT_FALSE(CheckFixedConflicts(dlg, 1040, text, kCheckTextCch, TRUE));
    // A custom paper of the plain class is no concern.
    doc->nOutPaperSize = 357;
    // 2100 x 2970 is below both large minimums, so output size 357 alone brings no message.
    doc->sizInUserDefPaperMM = {2100, 2970};
    EXPECT_FALSE(CheckFixedConflicts(dlg, 1040, text, kCheckTextCch, TRUE));
}

TEST_F(Conflicts, NeedsDependencyCheckByControlAndFourBind)
{
    // Four-edge binding changes the answer for some controls: 1000, 1046 and 1779 need the check
    // while it is 0 and no longer do at 1. Control 1047 needs none even with it at 0.
    pUiDeviceModel->bBindingEdge4Bind = 0;
    for (LONG c : {1000, 1020, 1023, 1025, 1031, 1040, 1046, 1296, 1779}) EXPECT_TRUE(NeedsDependencyCheck(c)) << c;
    EXPECT_FALSE(NeedsDependencyCheck(1047));
    pUiDeviceModel->bBindingEdge4Bind = 1;
    for (LONG c : {1000, 1046, 1779}) EXPECT_FALSE(NeedsDependencyCheck(c)) << c;
}

// Each limit is tested on both sides of its edge. At an output length of 3000, position 2540 is
// still accepted and 2541 fires; at 4000, position 270 is accepted and 269 fires. A length of 3500
// accepts even position 0, so neither limit applies there.
TEST_F(Conflicts, CreaseLimitsAtTheirEdges)
{
    set_entry(MSGTBL_CHG, 205, u"crease");
    pUiDeviceModel->bCrease = 1;
    begin_check(3508);
    doc->bCrease = 1;
    doc->nCreasePos = 0;
    struct Case {
        SHORT cy, pos;
        bool fires;
    } const cases[] = {{3000, 2541, true}, {3000, 2540, false}, {4000, 269, true}, {4000, 270, false},
                       {3500, 0, false}};
    for (const Case& c : cases) {
        doc->sizOutPaper.cy = c.cy;
        doc->nCrease_One_Pos_MM = c.pos;
        // Each case gets its own list, which the function fills and FreeForcedSettings releases at
        // the end of the pass.
        ForcedSettingList list;
        BOOL changed = FALSE;
        EXPECT_EQ(dependencies(3508, &list, TRUE, &changed), c.fires ? TRUE : FALSE) << c.cy << " " << c.pos;
        // Add* keeps the header's line break.
        EXPECT_EQ(std::u16string(text), c.fires ? u"Changes follow:\\n\r\ncrease" : u"");
        FreeForcedSettings(&list);
    }
}

TEST_F(Conflicts, MessagesOffStillForcesTheSlitReset)
{
    pUiDeviceModel->bSlit = 1;
    begin_check(3504);
    doc->bSlit = 1;
    doc->nSlit = 1;
    doc->nPaperSize = 9999;
    doc->nOutPaperSize = 9999;
    doc->sizOutPaper.cx = 1000;
    doc->nTopSlitPostionMM = doc->nBottomSlitPostionMM = 200;
    doc->nTopSlitPostionInch = doc->nBottomSlitPostionInch = 800;
    ForcedSettingList list;
    BOOL changed = FALSE;
    // The return value tells of a message, not of a change. With messages off it is FALSE although
    // settings were forced, so a caller must look at changed to know whether there is anything to
    // apply.
    EXPECT_FALSE(dependencies(3504, &list, FALSE, &changed));
    ASSERT_TRUE(changed);
    ApplyForcedSettings(dlg, &list);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    // Both slit positions go from 200 to 80 tenths of a millimetre. That is 8 mm, or 0.315 inch,
    // hence 315 in the inch fields. The unary plus hands the macro a copy, so it binds no
    // reference to a field of the document structure.
    EXPECT_EQ(+doc->nTopSlitPostionMM, 80);
    EXPECT_EQ(+doc->nTopSlitPostionInch, 315);
    EXPECT_EQ(+doc->nBottomSlitPostionMM, 80);
    EXPECT_EQ(+doc->nBottomSlitPostionInch, 315);
    EXPECT_EQ(+doc->bSlit, 0);
    FreeForcedSettings(&list);

    // A large paper only switches the slit off.
    doc->bSlit = 1;
    // The positions start at 0 so that a reset to 80 would be noticed; on large paper they must
    // stay as they are.
    doc->nTopSlitPostionMM = doc->nBottomSlitPostionMM = 0;
    doc->bCenterStapleFold = 1;
    doc->nCenterStapleCount = 1;
    doc->sizOutPaper.cx = 4000;
    dmode::PaperCatalog cat;
    dmode::OutPaperRow a3{};
    std::strcpy(a3.szKey, "OUTA3");
    a3.nId = 301;
    cat.outPapers = {a3};
    // The output paper 301 is looked up in this local catalog under the key OUTA3, so the catalog
    // must be in the state before the large paper question is asked.
    state.pCatalog = &cat;
    doc->nOutPaperSize = 301;
    // Makes sure the setup really counts as large paper; otherwise the check below would take the
    // ordinary slit branch.
    ASSERT_TRUE(IsSlitInvalidLargePaperLong(CheckLimitContext()));
    dependencies(3504, &list, TRUE, &changed);
    ASSERT_TRUE(changed);
    ApplyForcedSettings(dlg, &list);
    EXPECT_EQ(+doc->bSlit, 0);
    EXPECT_EQ(+doc->nTopSlitPostionMM, 0);
    FreeForcedSettings(&list);
}

TEST_F(Conflicts, RefusedStapleModeSwitchesStaplingOffWhereTheBoxIs)
{
    // Index 0 stands for a row that was not found, so the staple rules would have nothing to work
    // on.
    ASSERT_NE(g_FeatureRowIdx.nStaple_op, 0);
    pUiDeviceModel->bFeedDirection = 1;
    set_entry(MSGTBL_CHG, 410, u"staple refused");
    // The finishing page holds the Staple box; the Basics page does not, and its check must neither
    // read a row for the box nor force it.
    struct Case {
        LONG page;
        bool boxRecord;
    } const cases[] = {{kFinishingPage, true}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        begin_check(1046, c.page);
        doc->nOrientation = 1;
        doc->InTrayPPFValue.nPPFFeedDirection = 2;
        doc->nBinding = 17;
        doc->bStaple = 1;
        doc->nStapleMode = 5;
        // Confirms what the two cases rest on: control 1026 has a row on the finishing page and
        // none on page 100.
        ASSERT_EQ(FindFeatureRowForControl(c.page, 1026) != 0xFFFF, c.boxRecord);
        ForcedSettingList list;
        BOOL changed = FALSE;
        // The warning comes on both pages. Only the forced record for the box depends on the page,
        // so the message alone does not tell whether stapling was switched off.
        EXPECT_TRUE(dependencies(1046, &list, TRUE, &changed));
        EXPECT_NE(std::u16string(text).find(u"staple refused"), std::u16string::npos);
        ASSERT_TRUE(changed);
        EXPECT_EQ(records(list).find(u"1026 ") != std::u16string::npos, c.boxRecord);
        ApplyForcedSettings(dlg, &list);
        // On page 100 no record for 1026 is made, so applying the list leaves bStaple at 1.
        EXPECT_EQ(+doc->bStaple, c.boxRecord ? 0 : 1);
        FreeForcedSettings(&list);
        end_check();
    }
}

// The replacement function is called through a plain function pointer and cannot capture anything,
// so it leaves its arguments in these globals for the test to read.
LONG g_askedPaper = -1, g_askedOut = -1;
LONG asked_change_message(PageContext, WORD, LONG paper, LONG out)
{
    g_askedPaper = paper;
    g_askedOut = out;
    return 1;
}

TEST_F(Conflicts, StapleChangeMessageAsksWithThePaperFromBeforeTheChange)
{
    ASSERT_NE(g_FeatureRowIdx.nStaple_op, 0);
    // A reference to the table entry, so assigning to slot replaces the function the dependency
    // check calls. The table is global, and the bound function is put back at the end.
    FARPROC& slot = g_DDProc.apfn[DDP_DDProc_Chk_ChangeMessage_Staple];
    const FARPROC bound = slot;
    slot = reinterpret_cast<FARPROC>(&asked_change_message);
    pUiDeviceModel->bFeedDirection = 1;
    begin_check(1046);
    doc->nOrientation = 1;
    doc->InTrayPPFValue.nPPFFeedDirection = 2;
    doc->nBinding = 17;
    doc->bStaple = 1;
    doc->nStapleMode = 5;
    doc->nPaperSize = 9;
    doc->nOutPaperSize = 357;
    // Nothing recorded yet: the document is compared with itself. Then the Basics page records A3
    // before a paper change to A4.
    PaperChangeRecord& rec = GetSheetWorkArea(&psp)->paperBefore;
    struct Case {
        bool record;
        LONG paper, out;
    } const cases[] = {{false, 9, 357}, {true, 8, 357}};
    // The order matters: a record stays in the sheet's work area once made, so the case without
    // one has to run first.
    for (const Case& c : cases) {
        if (c.record) {
            // Only the copy gets paper 8; the document keeps 9 throughout. The function being
            // asked with 8 therefore proves that the value came from the record and not from the
            // document.
            OEMDEV before = *doc;
            before.nPaperSize = 8;
            pages::RecordPaperChange(&rec, pages::kCtlPaperSize, before);
        }
        ForcedSettingList list;
        BOOL changed = FALSE;
        dependencies(1046, &list, TRUE, &changed);
        FreeForcedSettings(&list);
        EXPECT_EQ(g_askedPaper, c.paper);
        EXPECT_EQ(g_askedOut, c.out);
    }
    slot = bound;
}

// The profile's paper is 9. Output size 9 agrees with it; 8 brings message 150 on the profile
// control and clears the profile from the output control. With 357 the profile control stays
// silent, yet the output control still clears the profile, so the two checks do not share one
// condition.
TEST_F(Conflicts, ProfileSizeAgainstTheOutputPaper)
{
    pUiDeviceModel->bEntryPaperName = 1;
    pUiDeviceModel->nEntryPaperType = 2;
    set_entry(MSGTBL_CST, 150, u"cst150");
    set_entry(MSGTBL_CHG, 175, u"chg175");
    // Check 9 on the profile control, D19 on the output size with the profile it clears.
    struct Case {
        const char* what;
        SHORT out;
        const char16_t* check9;
        bool d19;
    } const cases[] = {
        {"the profile's size", 9, u"", false},
        {"another size", 8, u"Conflict: \n\r\ncst150", true},
        {"from the input paper", 357, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin_check(3339);
        doc->InTrayPPFValue.nPPFIndex = 4;
        doc->InTrayPPFValue.nPPFPaper = 9;
        doc->nOutPaperSize = c.out;
        text[0] = 0;
        CheckFixedConflicts(dlg, 3339, text, kCheckTextCch, TRUE);
        EXPECT_EQ(std::u16string(text), c.check9);
        // Changing another control runs no check 9.
        text[0] = 0;
        CheckFixedConflicts(dlg, 1040, text, kCheckTextCch, TRUE);
        EXPECT_EQ(std::u16string(text).find(u"cst150"), std::u16string::npos);
        end_check();

        // The same document is checked again from the output size control. A new begin_check is
        // needed because the fields are bound for the control that changed.
        begin_check(1040);
        ForcedSettingList list;
        BOOL changed = FALSE;
        EXPECT_EQ(dependencies(1040, &list, TRUE, &changed), c.d19);
        EXPECT_EQ(std::u16string(text).find(u"chg175") != std::u16string::npos, c.d19);
        EXPECT_EQ(records(list).find(u"3339 ") != std::u16string::npos, c.d19);
        ApplyForcedSettings(dlg, &list);
        // A forced record for 3339 takes the profile index from 4 to 0; without one it stays at 4.
        EXPECT_EQ(+doc->InTrayPPFValue.nPPFIndex, c.d19 ? 0 : 4);
        FreeForcedSettings(&list);
        end_check();
    }
}

TEST_F(Conflicts, EngineScreensByTheColourCache)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 3;
    set_entry(MSGTBL_CST, 156, u"cst156");
    OptionItem* stochastic = FindFeatureOption(u"ColAdj_ScrImage", "ColAdj_ScrImage_Stochastic");
    OptionItem* dot1 = FindFeatureOption(u"ColAdj_ScrImage", "ColAdj_ScrImage_Dot1");
    ASSERT_TRUE(stochastic && dot1);
    ColorResourceCache& cache = GetSheetWorkArea(&psp)->colorCache;
    // Stochastic is screen 4 of each family: availability values 3 (image) and 7 (text/graphics).
    struct Case {
        const char* what;
        LONG filled;
        SHORT image, text;
        bool imageOff, textOff;
    } const cases[] = {
        {"not filled: every screen is off", 0, 0, 0, true, true},
        {"filled, both available", 1, 0, 0, false, false},
        {"filled, image screen missing", 1, -2, 0, true, false},
        {"filled, text screen missing", 1, 0, -2, false, true},
        {"another state", 2, -2, -2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cache belongs to the sheet and not to the check, so begin_check does not reset it
        // and each case clears it here.
        cache = ColorResourceCache{};
        cache.bFilled = c.filled;
        cache.anScreenAvail[3] = c.image;
        cache.anScreenAvail[7] = c.text;
        begin_check(3397);
        doc->nColAdj_ScrImage = 4;
        doc->nColAdj_ScrTextGraph = 4;
        stochastic->mark = 0;
        // This pass writes only the marks on the option rows, so it gets no text. Only the image
        // screen's availability decides the mark looked at below.
        CheckFixedConflicts(dlg, 3397, nullptr, 0, FALSE);
        EXPECT_EQ(stochastic->mark != 0, c.imageOff);
        EXPECT_EQ(mark_of(dot1), 0u);   // the first screen is never refused
        // The image and text/graphics screens are refused independently, each by its own control
        // and message: 3397 with 155 and 3445 with 156.
        for (const auto& [ctrl, off, msg] : {std::tuple{3397L, c.imageOff, u"cst155"}, std::tuple{3445L, c.textOff, u"cst156"}}) {
            text[0] = 0;
            EXPECT_EQ(CheckChangeRefusal(dlg, doc, ctrl, text, kCheckTextCch, dev) != 0, off) << ctrl;
            EXPECT_EQ(std::u16string(text).find(msg) != std::u16string::npos, off) << ctrl;
        }
        ForcedSettingList list;
        BOOL changed = FALSE;
        CollectImpliedSettings(dlg, 0, &list, nullptr, 0, TRUE, &changed);
        // In a state other than 0 and 1 every screen but the first is reset.
        const bool imageReset = c.filled == 1 ? c.imageOff : true, textReset = c.filled == 1 ? c.textOff : true;
        EXPECT_EQ(records(list).find(u"3397 ") != std::u16string::npos, imageReset);
        EXPECT_EQ(records(list).find(u"3445 ") != std::u16string::npos, textReset);
        FreeForcedSettings(&list);
        end_check();
    }
    // The row belongs to the shared table, so its mark must not stay behind for other tests.
    stochastic->mark = 0;
}

TEST_F(Conflicts, ForcedRecordWithoutRowIsPassedOver)
{
    begin_check(3504);
    const LONG slitRow = FindFeatureRowByKeyword(u"Slit");
    ASSERT_NE(slitRow, 0xFFFF);
    ASSERT_TRUE(g_pFeatureTable[slitRow].Field);
    // Starts the slit at 1 so that the forced 0 is a visible change in both the bound field and
    // the check box.
    WriteBoundValue(slitRow, g_pFeatureTable[slitRow].Field, 1);
    SHORT pos = 0;
    // The zeroed fourth record ends the list, since its ControlId is 0.
    ForcedSetting recs[4] = {};
    recs[0] = {1026, reinterpret_cast<BYTE*>(&pos), 1, 0};   // no row: nothing to write through
    recs[1] = {3504, g_pFeatureTable[slitRow].Field, 0, slitRow};
    // Row 0 does not by itself stop a record: 3659 has none either, but its value is written
    // straight through the pointer, so pos ends at 80.
    recs[2] = {3659, reinterpret_cast<BYTE*>(&pos), 80, 0};
    ForcedSettingList list;
    list.pFirst = recs;
    ApplyForcedSettings(dlg, &list);
    EXPECT_EQ(ReadBoundValue(g_pFeatureTable[slitRow].Field, slitRow), 0);
    EXPECT_EQ(SendMessageW(GetDlgItem(dlg, 3504), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(pos, 80);
    // The records are a local array, so the list lets go of them here and FreeForcedSettings is
    // not called on it.
    list.pFirst = nullptr;
}

// With whole FALSE, the two-character escape at the end of the header is dropped before the line
// break; with TRUE it stays in the text as it is. The header "a" is shorter than the escape and
// covers the length check.
TEST_F(Conflicts, AddStripsOnlyATrailingLineBreakEscape)
{
    struct Case {
        const char16_t* header;
        BOOL whole;
        const char16_t* expected;
    } const cases[] = {
        {u"Changes follow:\\n", FALSE, u"Changes follow:\r\nmsg"},
        {u"Changes follow:\\n", TRUE, u"Changes follow:\\n\r\nmsg"},
        {u"Changes follow:", FALSE, u"Changes follow:\r\nmsg"},   // nothing to strip: kept whole
        {u"a", FALSE, u"a\r\nmsg"},
    };
    set_entry(MSGTBL_CHG, 300, u"msg");
    for (const Case& c : cases) {
        set_entry(MSGTBL_CHG, 1, c.header);
        text[0] = 0;
        AddChgMessage(text, kCheckTextCch, 300, c.whole);
        EXPECT_EQ(std::u16string(text), c.expected) << int(c.whole);
    }
}

TEST_F(Conflicts, TabPaperSourceWithTextAlreadyPresent)
{
    set_entry(MSGTBL_CHG, 180, u"source %s");
    std::vector<ISPageListData> rows(2);
    std::memset(rows.data(), 0, rows.size() * sizeof(ISPageListData));
    rows[0].fgUseTabPaper = 1;
    rows[0].nPaperSource = 3;
    rows[1].fgUseTabPaper = 1;
    rows[1].nPaperSource = 4;
    InterSheetList list{};
    list.ISPageListNum = 2;
    list.pRows = rows.data();
    paperdlg::PerPageEditLists = {};
    // The global list table holds only the address, so list and rows must live until the forced
    // settings have been applied.
    paperdlg::PerPageEditLists.lists[0] = &list;
    paperdlg::PerPageEditLists.nCurrent = 0;
    paperdlg::PerPageAction = 2;
    // Row 1 is the one being edited. The edit buffer holds a copy of row 0 with source 3, while
    // row 1 in the list still has source 4, so the expected 3 can only come from the edited copy.
    paperdlg::PerPageEditRow.nRow = 1;
    auto& edit = *reinterpret_cast<ISPageListData*>(paperdlg::PerPageEditRow.row.ab);
    edit = rows[0];
    begin_check(1610);
    ForcedSettingList forced;
    BOOL changed = FALSE;
    // Twenty bytes are the nine characters and the terminator at two bytes each.
    std::memcpy(text, u"rule text", 20);
    // Called directly, because dependencies() would first empty the text. With text already there,
    // the message follows a line break and gets no change header.
    const BOOL r = CheckDeviceOptionDependencies(dlg, 1610, &forced, text, kCheckTextCch, TRUE, &changed);
    EXPECT_EQ(std::u16string(text).rfind(u"rule text\r\nsource ", 0), 0u) << std::string(text, text + 5);
    (void)r;
    ASSERT_TRUE(changed);
    ApplyForcedSettings(dlg, &forced);
    EXPECT_EQ(+rows[1].nPaperSource, 3);   // the list's tab rows take the edited row's tray
    FreeForcedSettings(&forced);
    // TearDown resets the lists and the action but not the edited row, so that is done here.
    paperdlg::PerPageEditRow.nRow = 0;
}

TEST_F(Conflicts, ImpliedSettingsOnALocalQueueHandBackAnEmptyList)
{
    begin_check(1000);
    ForcedSettingList list;
    // Starts at TRUE to show that the function itself sets it to FALSE when it forces nothing.
    BOOL changed = TRUE;
    EXPECT_FALSE(CollectImpliedSettings(dlg, 1000, &list, nullptr, 0, TRUE, &changed));
    ASSERT_TRUE(list.pFirst);
    EXPECT_FALSE(changed);
    // Even an empty result is an allocated list holding just the ending record, so it has to be
    // freed like any other.
    EXPECT_EQ(list.pFirst->ControlId, 0);
    FreeForcedSettings(&list);
}

TEST_F(Conflicts, EnvelopeFusingThroughTheExport)
{
    using Fn = LONG (*)(const DevOption*, const OEMDEV*, BOOL);
    // The function is fetched by its exported name, so Fn must match its real signature; the
    // compiler cannot check the cast.
    const auto fn = reinterpret_cast<Fn>(GetProcAddress(module, "CheckEnvelopeFusingUnitDepend"));
    ASSERT_TRUE(fn);
    struct Case {
        SHORT media;
        BYTE method;
        SHORT out, cx, cy;
        LONG answer;
        std::vector<int> boxes;
    } const cases[] = {
        {0, 1, 0, 2100, 2970, 1, {}},                 // plain paper, no unit: nothing to say
        {270, 1, 0, 2100, 2970, 2, {453}},            // envelope without the unit
        {270, 7, 256, 2500, 2000, 2, {451}},          // a user size outside the envelope range
        {270, 7, 256, 2450, 3750, 1, {}},             // at the range's corner
    };
    for (const Case& c : cases) {
        PlatResetMessageBoxes();
        doc->nMediaType = c.media;
        doc->nOutputMethod = c.method;
        doc->nOutPaperSize = c.out;
        doc->sizOutPaper = {c.cx, c.cy};
        doc->byUnitOutUserDefPaper = 0;
        EXPECT_EQ(fn(dev, doc, FALSE), c.answer) << c.media << " " << int(c.method);
        ASSERT_EQ(PlatGetMessageBoxCount(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            PlatMessageBoxRecord rec{};
            WCHAR cap[300] = {}, t[400] = {}, expected[MSG_ENTRY_CCH] = {};
            ASSERT_TRUE(PlatGetMessageBox(DWORD(i), &rec, cap, 300, t, 400));
            // The expected text is read from the message table, so the test follows the data when
            // its wording changes.
            GetMessageStr(c.boxes[i], expected, MSG_ENTRY_CCH);
            EXPECT_EQ(std::u16string(t), std::u16string(expected));
            // The sample model's entries of this check speak of envelopes (no other dialog's text).
            EXPECT_NE(std::u16string(t).find(u"nvelope"), std::u16string::npos) << c.boxes[i];
            EXPECT_EQ(rec.uType & MB_ICONINFORMATION, UINT(MB_ICONINFORMATION));
        }
    }
}

// The model variant with an envelope fusing unit among its device options, the unit installed.
TEST_F(Conflicts, EnvelopeFusingWithTheUnitInstalled)
{
    // WrxFile refers to these bytes and does not own them, so the vector is declared here to
    // outlive the file and the option list loaded from it.
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(wrxc::Compile({{"unit.wrxs", "section DeviceOption entries\n"
                                             "    OpEnvelopeFusingUnit text=\"Envelope fusing unit\"\n"
                                             "section OpEnvelopeFusingUnit entries default=DisOpEnvelopeFusingUnit\n"
                                             "    DisOpEnvelopeFusingUnit text=\"Not installed\"\n"
                                             "    EnaOpEnvelopeFusingUnit text=\"Installed\"\n"}},
                              {}, &image, &error))
        << error;
    WrxFile file{};
    file.pbImage = image.data();
    file.cbImage = DWORD(image.size());
    // The built-in device options are copied before the load and put back right after it, so later
    // tests start from the same values whatever the load writes there.
    const DevOption savedDefaults = BuiltInDefaultDevOption;
    DeviceOptionDef* const sampleOptions = g_pDeviceOptionDef;
    DeviceOptionDef* const unitOptions = LoadDeviceOptionList(&file, pUiDeviceModel);
    BuiltInDefaultDevOption = savedDefaults;
    ASSERT_TRUE(unitOptions);
    g_pDeviceOptionDef = unitOptions;
    const OptionItem* installed = nullptr;
    // The number of the installed choice is taken from the loaded list by its key, not assumed
    // from its position in the source text.
    for (const OptionItem* v = unitOptions[0].pValues; v && v->key[0]; v = NextOptionItem(v))
        if (std::strcmp(v->key, "EnaOpEnvelopeFusingUnit") == 0) installed = v;
    ASSERT_TRUE(installed);
    // The compiled model declares a single device option, so its setting is in slot 0.
    dev->dwDeviceOptionIndex[0] = DWORD(installed->value);

    // The library's own copy of the option list stays the sample's: the core's is the variant's.
    struct Case {
        const char* what;
        SHORT media, cx, cy;
        BYTE method, duplex;
        LONG answer;
        std::vector<int> boxes;
    } const cases[] = {
        {"envelope too large, one-sided", 270, 2500, 2000, 1, 1, 2, {451}},
        {"envelope too large, two-sided", 270, 2500, 2000, 1, 2, 2, {451, 454}},
        {"envelope at the corner, one-sided", 270, 2450, 3750, 1, 1, 1, {}},
        {"plain paper, output method 1", 0, 2100, 2970, 1, 1, 2, {454}},
        {"plain paper, output method 7", 0, 2100, 2970, 7, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetMessageBoxes();
        doc->nMediaType = c.media;
        doc->nOutputMethod = c.method;
        doc->nDuplex = c.duplex;
        doc->nOutPaperSize = 256;
        doc->sizOutPaper = {c.cx, c.cy};
        doc->byUnitOutUserDefPaper = 0;
        EXPECT_EQ(CheckEnvelopeFusingUnitDepend(dev, doc, FALSE), c.answer);
        EXPECT_EQ(PlatGetMessageBoxCount(), c.boxes.size());
        // A wrong count does not stop the test, so the loop is bounded by both the expected and
        // the shown boxes.
        for (size_t i = 0; i < c.boxes.size() && i < PlatGetMessageBoxCount(); ++i) {
            PlatMessageBoxRecord rec{};
            WCHAR cap[300] = {}, t[400] = {}, expected[MSG_ENTRY_CCH] = {};
            ASSERT_TRUE(PlatGetMessageBox(DWORD(i), &rec, cap, 300, t, 400));
            GetMessageStr(c.boxes[i], expected, MSG_ENTRY_CCH);
            EXPECT_EQ(std::u16string(t), std::u16string(expected)) << c.boxes[i];
        }
    }
    // The global goes back to the sample's list before the variant's is freed, so it never points
    // at released memory.
    g_pDeviceOptionDef = sampleOptions;
    FreeDeviceOptionList(unitOptions);
}

TEST_F(Conflicts, TwoChangeWarningsShareOneHeader)
{
    // The index in force is remembered by its first rule and count, which is all that is needed to
    // build it again afterwards.
    const ConstraintRule* const original = IndexedRule(0);
    const LONG originalCount = IndexedRuleCount();
    const LONG row = g_FeatureRowIdx.nStaple_op;
    ASSERT_NE(row, 0);
    begin_check(1047);
    const LONG cur = ReadBoundValue(g_pFeatureTable[row].Field, row);
    const char* key = nullptr;
    // Finds the key of the staple mode now set, so that the rules' condition holds whatever the
    // default is. The assertion ends the loop if no option has that value.
    for (LONG n = 0; !key; ++n) {
        const OptionItem* o = OptionAt(g_pFeatureTable[row].Options, n);
        ASSERT_TRUE(o && o->key[0]);
        if (o->value == cur) key = o->key;
    }
    // Three warning rules on the staple mode: messages 901, 902 and 901 again.
    ConstraintCond cond{};
    // Eighteen bytes are the nine characters without a terminator; the zero-initialised structure
    // supplies it, as it does for the option name copied below.
    std::memcpy(cond.szFeature, u"Staple_op", 18);
    cond.nCompare = CST_EQ;
    for (size_t i = 0; key[i]; ++i) cond.szOption[i] = WCHAR(key[i]);
    ConstraintCond target = cond, target2 = cond;
    std::memset(target.szOption, 0, sizeof target.szOption);
    // The program evaluates condition 0 and ends, so each rule fires on that one condition. Its
    // two entries are the 2 in the rule's initialiser.
    LONG program[] = {0, CST_END};
    ConstraintAction actions[3] = {{CST_ACT_CHANGE, 901}, {CST_ACT_CHANGE, 902}, {CST_ACT_CHANGE, 901}};
    ConstraintRule rules[3];
    for (int i = 0; i < 3; ++i)
        rules[i] = ConstraintRule{CST_RULE_1023, 1, &cond, 2, program, target, target2, 1, &actions[i]};
    ASSERT_TRUE(BuildConstraintIndex(rules, 3, g_pFeatureTable, pUiDeviceModel));
    set_entry(MSGTBL_CST, 901, u"first");
    set_entry(MSGTBL_CST, 902, u"second");
    text[0] = 0;
    const BOOL fired = CheckChangeWarning(dlg, 1047, FALSE, text, kCheckTextCch);
    // The temporary rules point at local conditions, program and actions, so the original index is
    // restored straight after the call, before any result is examined.
    BuildConstraintIndex(original, originalCount, g_pFeatureTable, pUiDeviceModel);
    EXPECT_TRUE(fired);
    // Message 901 belongs to two rules but appears once. The first warning follows the header's
    // line feed directly, without the extra line break that refusals have.
    EXPECT_EQ(std::u16string(text), u"Conflict: \nfirst\r\nsecond");
    // The per-page list itself never warns.
    text[0] = 0;
    EXPECT_FALSE(CheckChangeWarning(dlg, IDC_PERPAGE_LIST, FALSE, text, kCheckTextCch));
}

}  // namespace
