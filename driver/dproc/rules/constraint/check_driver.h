// The constraint check a page runs after each change and when it is shown: binding, rules,
// questions and warnings, prescribed values, enable states, option marks, hints and stop icons.
#pragma once
#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/sheet/page_context.h"

// Results of the check.
enum : LONG {
    CHECK_NONE = 0, CHECK_REFUSED_NO = 100, CHECK_WARNED = 101, CHECK_PERPAGE_ACCEPTED = 103,
    CHECK_PERPAGE_REFUSED = 104, CHECK_STANDS = 199,
};

// Controls the check knows by number.
enum : LONG {
    IDC_PERPAGE_LIST = 1539, IDC_PERPAGE_ENTRY = 1610, IDC_PERPAGE_SWITCH = 1159, IDC_PERPAGE_CHOICE = 1222,
    IDC_MEDIA_TYPE = 1003, IDC_MEDIA_WEIGHT = 1086, IDC_PREPUNCHED = 1094, IDC_TRAY = 1006,
};
inline constexpr DWORD kCheckTextCch = 1024;

// Set at the start of every check; read by the conflict, dependency and stop-icon steps.
struct CheckRunFlags {
    BOOL bAdmin, bRawOnly, bVista, bRemote, bSheetPage, bMono, bAlways;
};
extern CheckRunFlags g_CheckRun;

// Options whose constraint mark a check set; emptied at every initial check.
struct MarkedOptionNode {
    OptionItem* pOption;
    MarkedOptionNode* pNext;
};
extern MarkedOptionNode* g_pMarkedOptions;
BOOL IsOptionMarked(const OptionItem* p);
void FreeMarkedOptions();

// What the page under check is: its window, context, template id and blocks. Null outside a check.
struct PageCheck {
    HWND hPage;
    PageContext ctx;
    SheetWorkArea* pWork;
    BOOL bDeviceSheet;
    CheckState state;
};
extern PageCheck* g_pPageCheck;

// The template id a page was made from (its property-sheet page's template), 0 when unknown.
LONG GetPageTemplateId(PageContext ctx);
BOOL PageHasControl(HWND hPage, LONG nCtrlId);

PLAT_EXPORT LONG DoConstraints(BOOL bBindOnly, HWND hPage, void* pPageData, WORD wCtrlId, LONG nDevOptionEntry,
                               void* pIgnored);
LONG DoConstraintsEx(BOOL bBindOnly, HWND hPage, void* pPageData, WORD wCtrlId, LONG nDevOptionEntry, void* pIgnored,
                     LONG nRepaintCtrl);
LONG RunConstraintChecks(HWND hPage, void* pPageData, LONG nCtrlId, BOOL bDeviceSheet, BOOL bShowMessages,
                         LONG nRepaintCtrl);
LONG EvaluateConstraints(HWND hPage, void* pPageData, LONG nCtrlId, BOOL bDeviceSheet, BOOL bShowMessages,
                         BOOL bChanged);
// The value item i of a row's combo (list box) stands for; false for an item that stands for none.
bool ItemChoiceValue(const FeatureRow& row, HWND hCtrl, bool bCombo, LRESULT nItem, LONG* pValue);
LONG ApplyPendingValue(HWND hPage, LONG nRow, LONG* pOutFlag);
void ApplyFeatureEnableState(HWND hPage, LONG nRow, LONG nIndex, LONG nCtrlId);
BOOL AskConstraintQuestion(HWND hPage, LPWSTR pszQuestion);
BOOL RepaintControlOnly(HWND hPage, LONG nCtrlId);
// Page procedures: the control follows the restriction of a feature (lookup id, else its own id).
BOOL EnableFeatureCtrl(HWND hDlg, LONG nPageId, LONG nLookupId, LONG nCtrlId, const FeatureRow* pTable, BOOL bUseTable);
