// What the rule file cannot say about a change: warning boxes before a conflicting change takes
// effect, refusals of staple, punch, overlay and screen choices, the fixed family conflicts with
// their option marks, and the staple and punch look-ups the dependency rules share.
#pragma once
#include "dproc/rules/constraint/check_hooks.h"
#include "common/ui_device_model.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"

enum : LONG { EDGE_LEFT = 15, EDGE_RIGHT = 16, EDGE_TOP = 17 };

// Entry n of CstMessageStr with every backslash-n turned into a blank and a line feed.
void GetCstMessage(int n, LPWSTR pszBuf, DWORD cchBuf);
// The text a conflict box shows: pszText, or when it holds nothing but blanks (a model without texts for
// its messages) the driver's own word, so that no box is empty.
LPCWSTR ConflictBoxText(LPCWSTR pszText);
// The text a change question shows: pszText, or, when it holds no words beyond the heading (entry 1 of
// ChgMessageStr) because the model has no texts for its items, the heading and a line in the driver's words,
// written into pszOut; a Yes still makes the changes.
LPCWSTR ChangeQuestionText(LPCWSTR pszText, LPWSTR pszOut, DWORD cchOut);
// That line: what a question says of changes whose messages have no text in the model.
extern const WCHAR kUntoldChange[];
// Entry 3 followed by entry n (n > 0) used as a format with the option name as its one text.
void FormatCstMessage(LPWSTR pszOut, DWORD cchOut, int n, LPCWSTR pszOptionName);

// The option's block for a binding edge: {enable flag, refusal message, out value, availability
// message}; FALSE when the list has no option of that value, no blocks or the edge is another.
BOOL GetFinishingEdgeBlock(const OptionItem* pList, LONG value, LONG edge, LONG out[4]);
LONG GetStapleModeMessage(const UiDeviceModel* pModel, LONG mode, LONG edge);
LONG GetPunchNumMessage(const UiDeviceModel* pModel, LONG punch, LONG edge);
// Message number (0 = available) and the replacement value.
LONG CheckStapleAvailable(const UiDeviceModel* pModel, const OEMDEV* pDoc, LONG edge, LONG* pOut, PageContext ctx,
                          LONG nCtrlId);
LONG CheckPunchAvailable(const UiDeviceModel* pModel, const OEMDEV* pDoc, LONG edge, LONG* pOut, PageContext ctx,
                         LONG nCtrlId);
BOOL IsPunchCodeForEdge(LONG punch, LONG edge);

BOOL CheckChangeRefusal(HWND hPage, const OEMDEV* pDoc, LONG nCtrlId, LPWSTR pszText, DWORD cchText,
                        const DevOption* pDev);
// Appends entry m with the header (entry 1, or the given header) when the text is still empty.
void AppendCstWithHeader(LPWSTR pszText, DWORD cchText, int m, int header = 1);
