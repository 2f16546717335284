// The rule index built at attach, and the evaluation of one rule against the bound settings.
#pragma once
#include "dproc/rules/constraint/field_binding.h"
#include "dproc/rules/constraint/option_index.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/devmode/paper_lists.h"

struct ConstraintIndexRow {
    LONG  ConditionCount;
    LONG* ConditionRows;     // -1 for a condition without feature
    LONG  TargetRow;
    LONG  SecondTargetRow;
    LONG  PaperFlag;
    LONG  ProgramOk;         // the program stays inside its conditions and its stack
};

struct RuleGroup { LONG first; LONG count; };
// Groups of types 1022, 1023, 1024 and 1025 in that order.
extern RuleGroup g_RuleGroups[4];
extern ConstraintIndexRow* g_pConstraintIndex;

// Results of EvaluateRule.
enum : LONG {
    EVAL_DONE = 110, EVAL_NOT_CONCERNED = 111, EVAL_NO_ROW = 0xFFFF, EVAL_NO_LIST = 0xFFFE,
    EVAL_BAD_PROGRAM = 0xFFFB,   // the program would leave its stack or name a missing condition
    EVAL_NO_MEMORY = 0xFFFA,     // no room for the condition results
};
inline constexpr int kRuleStackDepth = 20;

// What a check knows beyond the feature table: the page under test and its blocks, filled by
// the page's check or by a headless check.
struct CheckState {
    LONG    pageId = 0;
    OEMDEV* pDoc = nullptr;
    BYTE*   pDevOption = nullptr;
    const BYTE* pFixSetting = nullptr;                 // FIX_SETTING_SIZE bytes, or null
    const dmode::SheetPaperLists* pPapers = nullptr;   // null or unbuilt: no user-paper pass
    const dmode::PaperCatalog* pCatalog = nullptr;     // for the size classes of custom papers
    BOOL    bPaperDlgOpen = FALSE;   // the Default Paper Setting dialog is open (its saved tray:
                                     // paperdlg::g_PaperDlgState)
    BOOL    bPerPagePass = FALSE;    // the per-page list checks evaluate
    BOOL    bTrayMismatch = FALSE;   // set by an evaluation for the per-page checks
};
extern CheckState* g_pCheckState;

LONG FindConditionFeatureRow(FeatureRow* pTable, const WCHAR* pszFeature, const WCHAR* pszOption);
BOOL IsUserPaperDimensionFeature(const WCHAR* pszFeature);
// Checks a rule's program: every token a condition or an operator, no pop from an empty
// stack and never more than 20 values.
BOOL CheckRuleProgram(const ConstraintRule& rule);

BOOL BuildConstraintIndex(const ConstraintRule* pRules, LONG nRules, FeatureRow* pTable, const UiDeviceModel* pModel);
void FreeConstraintIndex();
LONG GetConditionRow(LONG rule, LONG cond);
LONG GetTargetRow(const FeatureRow* pTable, BOOL bDeviceSheet, LONG rule);
LONG GetSecondTargetRow(LONG rule);
// The rules the index was built over.
const ConstraintRule* IndexedRule(LONG rule);
LONG IndexedRuleCount();

LONG EvaluateRule(LONG changedControl, LONG rule, LONG nConds, BOOL bFilter, LONG* pFirstRow, LONG* pResult);
BOOL CompareCondition(LONG cond, LONG rule, const BYTE* pField, LONG value, LONG row);
LONG RunRuleProgram(const ConstraintRule& rule, const LONG* pResults);
LONG RunRuleProgramBySlot(const ConstraintRule& rule, LONG* pResults, const BYTE* pTested, const BYTE* pMasks, LONG nConds);
LONG GetMediaTypeSlotMask(LONG op, LONG value, BOOL* pPlain);
LONG GetMediaWeightSlotMask(LONG op, LONG value, BOOL* pPlain);
LONG GetPrePunchedSlotMask(LONG op, LONG value, BOOL* pPlain);
BOOL MatchUserPaperClass(const UiDeviceModel* pModel, const WCHAR* pszFeature, LONG classIndex, const OEMDEV* pDoc,
                         BOOL* pUserPaper);
BOOL CompareUserPaperSize(const FeatureRow* pTable, LONG row, LONG value, LONG op);
BOOL AreBothCustomSizes(LONG row, LONG a, LONG b);
BOOL IsLargeCustomPaper(const void* pIgnored, const OEMDEV* pDoc);
