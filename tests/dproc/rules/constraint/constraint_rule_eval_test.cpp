// Rule evaluation: the program and its check, the concern filter, the tray slots of media
// conditions, the second pass for user papers, fixed settings, and option lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dproc/rules/constraint/perpage_fields.h"
#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/rule_builder.h"
#include "dproc/ui_model_fixture.h"

namespace {

using ruletest::Cond;
using ruletest::Rules;

// The fixture shares its state with the evaluator through globals: the feature table, the rule
// index and g_pCheckState. A test adds rules, calls rules.index(), binds the table to doc and then
// evaluates. Binding stores field addresses, so later writes to doc are seen without binding
// again. The index must exist before eval(), which takes the rule's condition count from it.
class RuleEval : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The row index outlives a test, so it is emptied before the new table is built; otherwise
        // entries from the previous test could carry over.
        g_FeatureRowIdx = {};
        g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);
        // A fatal failure here makes gtest skip the test body, so no test runs on a null table.
        // TearDown still runs.
        ASSERT_TRUE(g_pFeatureTable);
        state.pDoc = &doc;
        state.pageId = 100;
        g_pCheckState = &state;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture object and would dangle once the test is
        // over.
        g_pCheckState = nullptr;
        FreeConstraintIndex();
        FreeFeatureTable();
    }
    // Points the table's rows at the fields of doc. The null arguments leave this binding with the
    // document alone; per-page entries are bound separately.
    void bind(LONG changed = 0)
    {
        BindContext ctx{};
        ctx.changedControl = changed;
        BindFeatureFields(ctx, g_pFeatureTable, &doc, nullptr, nullptr);
    }
    // Evaluates with the rule's full condition count. The result starts at -7, a value no test
    // expects from a finished rule, so a test can tell a stored 0 from a result that was never
    // written.
    LONG eval(LONG rule, LONG* result, LONG changed = 0, BOOL filter = FALSE)
    {
        *result = -7;
        return EvaluateRule(changed, rule, IndexedRule(rule)->byCondCount, filter, nullptr, result);
    }
    OEMDEV doc{};
    CheckState state;
    Rules rules;
};

}  // namespace

// A program of 0 1 1003 1017 holds only when both conditions hold; 0 1 1004 without 1017 never.
TEST_F(RuleEval, ConditionsOnEditFieldsAndTheirValues)
{
    // ZoomValue is an edit field: its option keyword is the number itself.
    rules.add(CST_RULE_1022, {{"ZoomValue", "150", CST_GT}, {"Copies", "3", CST_GE}}, {0, 1, CST_AND, CST_END});
    // Without CST_END the value left by CST_OR is never taken as the result. The call still ends
    // with EVAL_DONE, but the result is 0 even at 200/3, where both conditions hold.
    rules.add(CST_RULE_1022, {{"ZoomValue", "150", CST_GT}, {"Copies", "3", CST_GE}}, {0, 1, CST_OR});
    rules.index();
    bind();
    struct Case { SHORT scale; WORD copies; LONG result; };
    // 151 and 150 show that CST_GT is strict, and 3 copies that CST_GE includes its limit. 200/1
    // and 100/5 each satisfy one condition, which CST_AND must reject.
    const Case kCases[] = {{100, 1, 0}, {200, 1, 0}, {100, 5, 0}, {200, 3, 1}, {151, 9, 1}, {150, 9, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.scale) + "/" + std::to_string(c.copies));
        doc.nScale = c.scale;
        doc.nCopies = c.copies;
        LONG res;
        ASSERT_EQ(eval(0, &res), EVAL_DONE);
        // Compares truth values, so a program that holds may give any nonzero number.
        EXPECT_EQ(res != 0, c.result != 0);
        ASSERT_EQ(eval(1, &res), EVAL_DONE);
        EXPECT_EQ(res, 0);
    }
}

// A program that would leave its stack or name a condition the rule lacks is refused when the
// index is built and never run.
TEST_F(RuleEval, BadProgramsAreNeverEvaluated)
{
    struct Case { const char* what; std::vector<LONG> program; bool ok; };
    // Each 0 pushes the value of condition 0, so 21 of them need one stack place more than the 20
    // that are allowed.
    std::vector<LONG> deep(21, 0);
    deep.push_back(CST_END);
    std::vector<LONG> twenty(20, 0);
    // Each CST_OR replaces two values with one: 20 values less 19 leaves the single value that
    // CST_END takes.
    for (int i = 0; i < 19; ++i) twenty.push_back(CST_OR);
    twenty.push_back(CST_END);
    const Case kCases[] = {
        {"and on one value", {0, CST_AND, CST_END}, false},
        {"end on an empty stack", {CST_END}, false},
        {"condition past the count", {0, 2, CST_AND, CST_END}, false},
        {"negative token", {-1, CST_END}, false},
        {"unknown word", {0, 1, 7777, CST_END}, false},
        {"21 values", deep, false},
        {"20 values", twenty, true},
        {"no end", {0, 1, CST_OR}, true},
    };
    // All programs get the same two conditions, and both hold for the document set below, so a
    // differing return code can come only from the program itself.
    for (const Case& c : kCases) rules.add(CST_RULE_1022, {{"ZoomValue", "1", CST_GE}, {"Copies", "1", CST_GE}}, c.program);
    rules.index();
    bind();
    doc.nScale = 100;
    doc.nCopies = 1;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].what);
        // The rules have one type and were added in case order, so i names both the case and its
        // index entry.
        EXPECT_EQ(g_pConstraintIndex[i].ProgramOk != 0, kCases[i].ok);
        LONG res;
        const LONG r = eval(LONG(i), &res);
        if (kCases[i].ok) {
            EXPECT_EQ(r, EVAL_DONE);
        } else {
            EXPECT_EQ(r, EVAL_BAD_PROGRAM);
            EXPECT_EQ(res, -7) << "the result stays as the caller left it";
        }
    }
}

// One return code covers a keyword without a row, a row without the named option and a row without
// an option list. Such a rule counts as failed, which is different from a rule that was evaluated
// and does not hold.
TEST_F(RuleEval, MissingRowsAndOptionsFailTheRule)
{
    rules.add(CST_RULE_1022, {{"NoSuchFeature", "", CST_EQ}}, {0, CST_END});
    rules.add(CST_RULE_1022, {{"Nup", "NoSuchOption", CST_EQ}}, {0, CST_END});
    rules.add(CST_RULE_1022, {{"PaperSize", "A4", CST_EQ}}, {0, CST_END});   // no model: no list
    // ZoomValue takes its option keyword as a number, and ParseEditOptionValue accepts whole
    // numbers only, so "12.5" leaves the condition without a value to compare.
    rules.add(CST_RULE_1022, {{"ZoomValue", "12.5", CST_EQ}}, {0, CST_END});
    rules.index();
    bind();
    LONG res;
    EXPECT_EQ(eval(0, &res), EVAL_NO_ROW);
    EXPECT_EQ(eval(1, &res), EVAL_NO_ROW);
    EXPECT_EQ(eval(2, &res), EVAL_NO_ROW);
    EXPECT_EQ(eval(3, &res), EVAL_NO_ROW) << "a decimal keyword names no value";
}

TEST_F(RuleEval, TheFilterSkipsRulesThatDoNotNameTheChange)
{
    rules.add(CST_RULE_1022, {{"ZoomValue", "1", CST_GE}}, {0, CST_END});
    rules.add(CST_RULE_1022, {{"Copies", "1", CST_GE}}, {0, CST_END});
    rules.index();
    bind();
    doc.nScale = 100;
    doc.nCopies = 2;
    LONG res;
    // Control 1011 is "Copies" on page 100.
    EXPECT_EQ(eval(0, &res, 1011, TRUE), EVAL_NOT_CONCERNED);
    // Rule 1 names Copies, so it passes the filter and is evaluated: 2 >= 1 holds.
    EXPECT_EQ(eval(1, &res, 1011, TRUE), EVAL_DONE);
    EXPECT_EQ(res, 1);
    // The control must have a row before the filter can compare it with the rule's conditions.
    // Without one the answer is EVAL_NO_ROW, although the same rule gave EVAL_NOT_CONCERNED above.
    EXPECT_EQ(eval(0, &res, 4242, TRUE), EVAL_NO_ROW) << "a control without a row";
    // With the filter off, the changed control no longer decides whether the rule runs.
    EXPECT_EQ(eval(0, &res, 1011, FALSE), EVAL_DONE);
}

TEST_F(RuleEval, AFixedSecondTargetKeepsADocumentRuleFromHolding)
{
    // The two rules differ only in type. Both name Copies as first target and Collate with the
    // option On as second, so the difference in their results comes from the type.
    rules.add(CST_RULE_1022, {{"Copies", "1", CST_GE}}, {0, CST_END}, {"Copies", "", 0}, {"Collate", "On", 0});
    rules.add(CST_RULE_1023, {{"Copies", "1", CST_GE}}, {0, CST_END}, {"Copies", "", 0}, {"Collate", "On", 0});
    rules.index();
    bind();
    doc.nCopies = 2;
    BYTE fix[FIX_SETTING_SIZE] = {};
    fix[0] = 1;
    // Copies the seven letters without a terminator; the zeroed buffer supplies it.
    std::memcpy(fix + 4, "Collate", 7);
    state.pFixSetting = fix;
    LONG res;
    ASSERT_EQ(eval(0, &res), EVAL_DONE);
    // The condition itself holds, 2 >= 1. The fixed setting turns the result to 0 and not the
    // return code, so callers see an ordinary rule that does not hold.
    EXPECT_EQ(res, 0);
    ASSERT_EQ(eval(1, &res), EVAL_DONE);
    EXPECT_EQ(res, 1) << "only document rules give way to fixed settings";
    // The fixed settings are read at evaluation time: dropping the pointer changes the answer
    // without a new index or binding.
    state.pFixSetting = nullptr;
    ASSERT_EQ(eval(0, &res), EVAL_DONE);
    EXPECT_EQ(res, 1);
}

TEST_F(RuleEval, PerPageRulesMarkTheirRowsAndGroupsFollowTheTypes)
{
    // The types come in ascending order with none for the third group. The expected groups are
    // therefore first 0 count 1, first 1 count 2, an empty one, and first 3 count 1.
    rules.add(CST_RULE_1022, {{"Copies", "1", CST_GE}}, {0, CST_END});
    rules.add(CST_RULE_1023, {{"Copies", "1", CST_GE}}, {0, CST_END});
    rules.add(CST_RULE_1023, {{"Copies", "1", CST_GE}}, {0, CST_END});
    rules.add(CST_RULE_1025, {{"ZoomValue", "1", CST_GE}}, {0, CST_END}, {"Collate", "", 0});
    rules.index();
    const FeatureRow* t = g_pFeatureTable;
    // The marks are set while the index is built, with no binding needed. ZoomValue is a condition
    // and Collate a target of the 1025 rule, so both are marked; Copies appears only in rules of
    // other types and stays 0.
    EXPECT_EQ(t[FindFeatureRowByKeyword(u"ZoomValue")].PerPage, 1);
    EXPECT_EQ(t[FindFeatureRowByKeyword(u"Collate")].PerPage, 1);
    EXPECT_EQ(t[FindFeatureRowByKeyword(u"Copies")].PerPage, 0);
    EXPECT_EQ(g_RuleGroups[0].first, 0);
    EXPECT_EQ(g_RuleGroups[0].count, 1);
    EXPECT_EQ(g_RuleGroups[1].first, 1);
    EXPECT_EQ(g_RuleGroups[1].count, 2);
    // For an empty group the count alone is checked, so no meaning should be read into its first
    // index.
    EXPECT_EQ(g_RuleGroups[2].count, 0);
    EXPECT_EQ(g_RuleGroups[3].first, 3);
    EXPECT_EQ(g_RuleGroups[3].count, 1);
}

// The whole keyword must be digits with an optional minus in front. Trailing characters spoil it,
// as in "3x" and "12.", and a bare minus or an empty keyword gives OPT_NONE and not 0, since 0 is
// a valid value.
TEST(EditOptionValue, WholeNumbersOnly)
{
    struct Case { const char16_t* key; LONG value; };
    const Case kCases[] = {
        {u"12", 12}, {u"-3", -3}, {u"0", 0}, {u"2100", 2100},
        {u"12.5", OPT_NONE}, {u"12.", OPT_NONE}, {u"", OPT_NONE}, {u"-", OPT_NONE}, {u"A4", OPT_NONE}, {u"3x", OPT_NONE},
    };
    for (const Case& c : kCases) {
        // The zeroed buffer ends the key, because the copy below leaves out the terminator.
        WCHAR w[32] = {};
        std::memcpy(w, c.key, std::char_traits<char16_t>::length(c.key) * 2);
        EXPECT_EQ(ParseEditOptionValue(w), c.value) << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
    }
}

TEST_F(RuleEval, KeywordsSharingACacheSlotAreBothFound)
{
    const WORD nup = FindFeatureRowByKeyword(u"Nup");
    ASSERT_NE(nup, 0xFFFF);
    const OptionItem* list = g_pFeatureTable[nup].Options;
    ASSERT_TRUE(list);
    // Two keywords of the same characters in another order have the same sum.
    OptionItem own[3] = {};
    own[0] = *list;
    own[1] = *list;
    // The size is set on all three items, including the third, whose key stays empty. Indexes 0
    // and 1 are thus the only real matches.
    for (OptionItem& o : own) o.cb = sizeof(OptionItem);
    // Both keys sum to 65 + 66 = 131, so they fall on the same cache slot.
    std::strcpy(own[0].key, "AB");
    std::strcpy(own[1].key, "BA");
    g_pFeatureTable[nup].Options = own;
    BeginOptionKeyCache();
    ASSERT_TRUE(g_pOptionKeyCache);
    // The first round meets an empty cache and later rounds meet what the earlier ones left. As AB
    // and BA compete for one slot, a lookup that trusted the slot without comparing the key would
    // return the other index.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(FindOptionIndex(u"AB", nup), 0);
        EXPECT_EQ(FindOptionIndex(u"BA", nup), 1);
        EXPECT_EQ(FindOptionIndex(u"ab", nup), 0) << "lists compare keys without letter case";
        EXPECT_EQ(FindOptionIndex(u"CC", nup), OPT_NONE);
    }
    // This keyword has a value of its own and is found although the list has no such key.
    EXPECT_EQ(FindOptionIndex(u"UserPaper", nup), OPT_USER_PAPER);
    EndOptionKeyCache();
    // Lookups must also work after the cache is gone.
    EXPECT_EQ(FindOptionIndex(u"BA", nup), 1);
    // The replacement list lives on this function's stack, so the row gets its own list back
    // before TearDown frees the table.
    g_pFeatureTable[nup].Options = const_cast<OptionItem*>(list);
}

// Registered papers of the body, front-cover and back-cover slots give the bits 1, 4 and 8.
TEST(RuleSlots, MediaConditionsMaskTheSlotsInUse)
{
    uitest::LoadedModel m(uitest::features({{"EntryPaperName", "Enable"}}));
    ASSERT_TRUE(m.model() && m.model()->bEntryPaperName);
    OEMDEV doc{};
    CheckState state;
    state.pDoc = &doc;
    g_pCheckState = &state;
    doc.bFrontCover = 1;
    doc.TrayEntryNameSetInfo.FCTaryEntryName.nEntryNameIndex = 1;
    doc.TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaType = 5;
    BOOL plain = FALSE;
    // The front cover's registered paper has media 5, which matches and gives bit 4; media 6 is
    // found in no slot.
    EXPECT_EQ(GetMediaTypeSlotMask(CST_EQ, 5, &plain), 4);
    EXPECT_TRUE(plain) << "the body slot has no registered paper";
    EXPECT_EQ(GetMediaTypeSlotMask(CST_EQ, 6, &plain), 0);
    doc.bBackCover = 1;
    doc.TrayEntryNameSetInfo.BCTaryEntryName.nEntryNameIndex = 2;
    doc.TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaType = 6;
    // The front cover has media 5 and fails the inequality, the back cover has media 6 and passes,
    // so the mask is 8 and not 4 + 8 = 12.
    EXPECT_EQ(GetMediaTypeSlotMask(CST_NE, 5, &plain), 8);
    // Neither 5 nor 6 is below 5, so no slot bit is set.
    EXPECT_EQ(GetMediaTypeSlotMask(CST_LT, 5, &plain), 0);
    EXPECT_FALSE(plain);
    // A cover slot that is switched off is not in use, whatever its record says.
    doc.bFrontCover = 0;
    EXPECT_EQ(GetMediaTypeSlotMask(CST_EQ, 5, &plain), 0);

    // The program runs once per slot bit until it holds.
    std::vector<ConstraintCond> conds(2);
    std::vector<LONG> program = {0, 1, CST_AND, CST_END};
    ConstraintRule r{};
    // The rule is put together by hand and borrows the storage of both vectors, which must outlive
    // the calls below.
    r.byCondCount = 2;
    r.pConds = conds.data();
    r.nIntCount = LONG(program.size());
    r.pInts = program.data();
    // Condition 0 is marked as tested by slot and has bit 4 in its mask; condition 1 brings a
    // fixed result. In the turn for bit 4 condition 0 counts as holding, and with condition 1 at 1
    // the AND holds.
    LONG res[2] = {0, 1};
    const BYTE tested[2] = {1, 0};
    BYTE masks[2] = {4, 0};
    EXPECT_EQ(RunRuleProgramBySlot(r, res, tested, masks, 2), 1);
    // With condition 1 at 0, no slot can make the AND hold.
    res[1] = 0;
    EXPECT_EQ(RunRuleProgramBySlot(r, res, tested, masks, 2), 0);
    masks[0] = 0;
    res[1] = 1;
    EXPECT_EQ(RunRuleProgramBySlot(r, res, tested, masks, 2), 0) << "no slot: the program does not run";
    g_pCheckState = nullptr;
}

// A rule on a user paper's width fails its first pass on the document's own size fields and
// holds in the second on the size of the selected user paper.
TEST_F(RuleEval, UserPaperRulesGetASecondPass)
{
    rules.add(CST_RULE_1022, {{"UserPaper_Width", "2000", CST_GE}}, {0, CST_END});
    rules.add(CST_RULE_1022, {{"Copies", "2000", CST_GE}}, {0, CST_END});
    rules.index();
    // Naming UserPaper_Width in a condition is what flags a rule for the second pass; the decision
    // is made when the index is built.
    EXPECT_EQ(g_pConstraintIndex[0].PaperFlag, 1);
    EXPECT_EQ(g_pConstraintIndex[1].PaperFlag, 0);
    dmode::PaperListEntry papers[2] = {};
    for (auto& e : papers) e.cb = sizeof(dmode::PaperListEntry);
    std::strcpy(papers[0].szKey, "User1");
    // This value ties the entry to the document: paper size 512 selects it, and 9 selects nothing
    // in the list.
    papers[0].nValue = 512;
    papers[0].nWidth = 2100;
    papers[0].nLength = 2970;
    const WORD ps = FindFeatureRowByKeyword(u"PaperSize");
    ASSERT_NE(ps, 0xFFFF);
    // The row's list pointer has the type OptionItem, so the paper entries go in through a cast.
    // Each entry carries its own size in cb.
    g_pFeatureTable[ps].Options = reinterpret_cast<OptionItem*>(papers);
    dmode::SheetPaperLists lists;
    lists.bBuilt = true;
    state.pPapers = &lists;
    bind();
    struct Case { SHORT paper; SHORT docWidth; LONG listWidth; LONG result; };
    const Case kCases[] = {
        {512, 0, 2100, 1},      // second pass: the user paper is wide enough
        {512, 0, 1900, 0},
        {512, 2500, 1900, 1},   // first pass already holds on the document's field
        {9, 0, 2100, 0},        // not a user paper: no second answer
    };
    for (const Case& c : kCases) {
        // Puts paper and list width into one number, 5122100 for the first case.
        SCOPED_TRACE(c.paper * 10000 + c.listWidth);
        doc.nPaperSize = c.paper;
        doc.sizInUserDefPaperMM.cx = c.docWidth;
        papers[0].nWidth = c.listWidth;
        LONG res;
        ASSERT_EQ(eval(0, &res), EVAL_DONE);
        EXPECT_EQ(res, c.result);
    }
    // The remaining values repeat the first case, which held, so the missing lists alone turn the
    // result to 0.
    state.pPapers = nullptr;
    doc.nPaperSize = 512;
    doc.sizInUserDefPaperMM.cx = 0;
    papers[0].nWidth = 2100;
    LONG res;
    ASSERT_EQ(eval(0, &res), EVAL_DONE);
    EXPECT_EQ(res, 0) << "without the sheet's lists there is one pass";
    // The entries are local to this test, so the row must not keep pointing at them when the table
    // is freed.
    g_pFeatureTable[ps].Options = nullptr;
}

// Without registered papers a media condition compares the document's media as any other.
TEST_F(RuleEval, MediaConditionsWithoutRegisteredPapersComparePlainly)
{
    uitest::LoadedModel m(uitest::features({{"EntryPaperName", "Off"}}) +
                          "section MediaType option\n  Plain value=1\n  Transparency value=6\n");
    ASSERT_TRUE(m.model());
    // The fixture built its table before this model was loaded. Building it again lets the
    // MediaType row pick up the options that the rules name.
    FreeFeatureTable();
    g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);
    rules.add(CST_RULE_1022, {{"MediaType", "Transparency", CST_EQ}}, {0, CST_END});
    rules.add(CST_RULE_1022, {{"MediaType", "Plain", CST_NE}}, {0, CST_END});
    rules.index();
    doc.nMediaType = 6;
    bind();
    LONG res;
    // The answer must be the same with and without a changed control.
    for (LONG changed : {0, 1003}) {
        SCOPED_TRACE(changed);
        ASSERT_EQ(eval(0, &res, changed), EVAL_DONE);
        EXPECT_EQ(res, 1);
        ASSERT_EQ(eval(1, &res, changed), EVAL_DONE);
        EXPECT_EQ(res, 1);
    }
    doc.nMediaType = 1;
    ASSERT_EQ(eval(0, &res), EVAL_DONE);
    EXPECT_EQ(res, 0);
    ASSERT_EQ(eval(1, &res), EVAL_DONE);
    EXPECT_EQ(res, 0);
    // The model is a local and is gone before TearDown runs, so the index and table are released
    // while it still exists. TearDown calls both functions again, so they must accept a repeated
    // call.
    FreeConstraintIndex();
    FreeFeatureTable();
}

// The per-page columns read the entry of a per-page list, not the DEVMODE.
TEST_F(RuleEval, PerPageColumnsReadTheEntry)
{
    bind();
    const WORD staple = FindFeatureRowByKeyword(u"PerPageListStaple");
    ASSERT_NE(staple, 0xFFFF);
    EXPECT_FALSE(g_pFeatureTable[staple].Field) << "no document field";
    PerPageRowImage entry{};
    // Binding an entry gives the rows addresses inside its byte image: the staple column a 16-bit
    // field at offset 526, the paper source a 32-bit number at 518.
    BindPerPageFields(1610, &entry);
    EXPECT_EQ(g_pFeatureTable[staple].Field, entry.ab + 526);
    EXPECT_EQ(g_pFeatureTable[staple].Width, FW_I16);
    const WORD src = FindFeatureRowByKeyword(u"PerPageListPaperSrc");
    EXPECT_EQ(g_pFeatureTable[src].Field, entry.ab + 518);
    EXPECT_EQ(g_pFeatureTable[src].Width, FW_I32_NUMBER);
    BYTE* f = nullptr;
    LONG w = 0;
    // The media column has no field in this entry. It gets one through a registered paper, as the
    // next test shows. Copies is refused because it is no per-page column.
    EXPECT_FALSE(GetPerPageField(g_pFeatureTable[FindFeatureRowByKeyword(u"PerPageListMediaType")], &entry, &f, &w));
    EXPECT_FALSE(GetPerPageField(g_pFeatureTable[FindFeatureRowByKeyword(u"Copies")], &entry, &f, &w));
}

// On a per-page entry, a media condition compares the registered paper the entry names.
TEST_F(RuleEval, PerPageEntryMediaComesFromItsRegisteredPaper)
{
    uitest::LoadedModel m(uitest::features({{"EntryPaperName", "Enable"}}) +
                          "section MediaType option\n  Plain value=1\n  Transparency value=6\n");
    ASSERT_TRUE(m.model());
    FreeFeatureTable();
    g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);
    rules.add(CST_RULE_1025, {{"PerPageListMediaType", "Transparency", CST_EQ}}, {0, CST_END});
    rules.index();
    bind();
    auto list = std::make_unique<paperdlg::EntryPaperList>();
    list->cRows = 2;
    // An entry names a paper by the first number of a row, and the second is that paper's media.
    // Number 3 leads to media 6, Transparency, and number 2 to media 1, Plain.
    list->rows[0] = {2, 1, 80, 0};
    list->rows[1] = {3, 6, 120, 1};
    // The global borrows the list from the unique_ptr, so it is cleared below before the list is
    // destroyed.
    paperdlg::g_pEntryPaperList = list.get();
    paperdlg::BeginPerPageEdit();
    struct Case { SHORT number; LONG result; };
    const Case kCases[] = {{3, 1}, {2, 0}, {9, 0}, {-1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        // The row is a plain byte image, so the 16-bit number is copied to its offset and not
        // written through a typed pointer.
        std::memcpy(paperdlg::PerPageEditRow.row.ab + paperdlg::PPE_nEntryPaperNumber, &c.number, 2);
        LONG res;
        ASSERT_EQ(eval(0, &res, 1610), EVAL_DONE);
        EXPECT_EQ(res, c.result);
        BYTE* f = nullptr;
        LONG w = 0;
        const bool bound = GetPerPageField(g_pFeatureTable[FindFeatureRowByKeyword(u"PerPageListMediaType")],
                                           &paperdlg::PerPageEditRow.row, &f, &w);
        // Numbers 9 and -1 are not in the list, so no field is found. The rule still ends with
        // EVAL_DONE and does not hold, instead of failing with EVAL_NO_ROW.
        EXPECT_EQ(bound, c.number == 3 || c.number == 2);
    }
    paperdlg::g_pEntryPaperList = nullptr;
    FreeConstraintIndex();
    FreeFeatureTable();
}

// The stop icons evaluate a rule without its last condition (the test of the target's own value):
// the program still names it, and it counts as holding.
TEST_F(RuleEval, FewerConditionsThanTheProgramNames)
{
    rules.add(CST_RULE_1022, {{"ZoomValue", "150", CST_GT}, {"Copies", "3", CST_GE}}, {0, 1, CST_AND, CST_END});
    rules.index();
    bind();
    struct Case { SHORT scale; WORD copies; LONG conds; bool holds; };
    // At 200/1 the Copies condition is false. With one condition passed it counts as holding and
    // the rule holds; with both passed it does not. At 100/9 the first condition is still tested
    // and fails. With none passed, both count as holding.
    const Case kCases[] = {{200, 1, 1, true}, {100, 9, 1, false}, {200, 1, 2, false}, {200, 1, 0, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.conds);
        doc.nScale = c.scale;
        doc.nCopies = c.copies;
        LONG res = -7;
        // Calls EvaluateRule directly because eval() passes the rule's full condition count.
        ASSERT_EQ(EvaluateRule(0, 0, c.conds, FALSE, nullptr, &res), EVAL_DONE);
        EXPECT_EQ(res != 0, c.holds);
    }
}
