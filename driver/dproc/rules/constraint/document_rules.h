// The passes of a check that act on holding rules: prescriptions and questions of document rules,
// rule actions (enable states, evaluation), stop and information marks, custom-size option marks.
#pragma once
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/rules/constraint/rule_eval.h"

// 1 when a holding rule carries a question and messages are shown.
LONG CheckDocumentRules(HWND hPage, LONG nCtrlId, BOOL bDeviceSheet, LONG* pApplied, LPWSTR pszQuestion,
                        DWORD cchQuestion, BOOL bShowMessages, BOOL bChanged);
// 0 when an evaluation pair did not evaluate.
LONG ApplyRuleActions(HWND hPage, void* pPageData, LONG nCtrlId, LONG nRule, StopIconRow* pTable, LONG nRow,
                      LONG nIndex, LONG* pEvaluated, LONG* pResult, LONG* pFirstRow, BOOL bChanged);
void UpdateStopInfoMarks(HWND hPage, LONG nCtrlId, BOOL bDeviceSheet, StopIconRow* pTable);
void SetUserPaperClassMarks(HWND hPage, LONG nRow, LONG nClass, LONG nMark);
// The custom-size class (1 to 3) of a paper code of the row's list, 0 when none.
LONG UserPaperClassOf(LONG nRow, LONG nPaperCode);
