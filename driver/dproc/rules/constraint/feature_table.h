// The feature table: one row per settings control, tying its feature keyword to the choices
// the model offers and, once bound, to the field that stores the current value.
#pragma once
#include <cstddef>

#include "dproc/rules/constraint/binding_rows.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "common/oemdev.h"

struct FeatureRow {
    LONG        ControlId;
    LONG        CompanionIds[10];
    LONG        IconId;
    LONG        PageIds[10];
    LONG        Kind;
    WCHAR       Feature[32];
    WCHAR       Option[32];
    LONG        IsDeviceOption;
    LONG        ExternalOptions;
    BYTE*       Field;          // bound before every check; null when nothing stores the feature
    LONG        Width;          // width code of Field
    LONG        PendingValue;   // -1 none
    LONG        Disabled;
    LONG        InDeviceBlock;
    LONG        PerPage;
    OptionItem* Options;
};

// Rows the engine looks up often, remembered when the table is built; 0 when absent.
struct FeatureRowIndices {
    LONG nStaple_op, nHolePunch_op, nPaperSize, nUserPaper_Width, nUserPaper_Length;
    LONG nOutPaperSize, nOutUserPaper_Width, nOutUserPaper_Length, nPerPageListStaple;
    LONG nPerPageListHolePunch, nColAdj_Smoothing, nHeaderFooter, nResolution;
    LONG nRow1214;           // cached by conflict resolution
    LONG nBindingEdgeRow;    // cached on first use; 0 searches again
};
extern FeatureRowIndices g_FeatureRowIdx;
extern LONG g_bPaperSizeTwice;

// The process's table; null before the build, after a failed build and after release.
extern FeatureRow* g_pFeatureTable;
// Counts the builds, so that what others work out per table is redone for a new one.
extern ULONG g_nFeatureTableBuild;

FeatureRow* BuildFeatureTable(UiBindingRow* pRows, const DeviceOptionDef* pDevOptions);
// Frees the table and the option lists made for it.
void FreeFeatureTable();
// Attach: clears the remembered rows, builds the table, picks the binding edge from the
// built-in default settings. Detach frees it.
void AttachFeatureTable();

LONG GetFeatureIconId(const UiBindingRow* pRow);
BOOL IsFeatureHiddenByModel(const UiBindingRow* pRow);
BOOL IsFeatureKeywordHidden(const WCHAR* pszFeature);
LONG SelectBindingEdgeFeature(const UiDeviceModel* pModel, const OEMDEV* pDoc);
BOOL SetBindingEdgeFeature(LPCSTR pszKeyword);

// Points the PaperSize and OutPaperSize rows at a sheet's own paper lists (which carry the papers'
// sizes), or back at the model's tables when a list is null.
void SetPaperFeatureOptions(OptionItem* pInPapers, OptionItem* pOutPapers);

int  GetFeatureIndexById(LONG controlId);
WORD FindFeatureRowByKeyword(const WCHAR* pszFeature);
OptionItem* FindFeatureOption(const WCHAR* pszFeature, LPCSTR pszOption);
// The row a change of the control concerns on a page with that window (= template) id.
WORD FindFeatureRowForControl(LONG pageId, LONG controlId);
LONG GetFeatureDisableFlag(LONG pageId, LONG controlId, const FeatureRow* pTable);

// A wide keyword of at most 32 characters (ended by NUL or by its 32nd character) in the system
// code page; empty when it does not convert.
void NarrowKeyword(const WCHAR* pszKeyword, char out[33]);
// Shared helpers of the engine: wide keyword compared with an 8-bit one, letter case ignored.
BOOL FeatureIs(const WCHAR* pszFeature, LPCSTR pszName);
// Two wide keywords of at most 32 characters, letter case ignored.
BOOL KeywordsEqualNoCase(const WCHAR* a, const WCHAR* b);
// The rows of a feature's list are chained by their size, which is at least the head that every
// list row has (key, value, mark, icon); a row that stops there has no display name.
inline constexpr DWORD kOptionHeadCb = offsetof(OptionItem, name);
// The next option of a list (chained by cb); null past the end.
const OptionItem* NextOption(const OptionItem* p);
// The row's display name, as much of it as the row holds, cut to cch - 1 characters.
void CopyOptionName(const OptionItem* pOption, WCHAR* pszOut, size_t cch);

// State of the check in progress that lookups read: the selected device-option entry (-1
// none) and the per-page column being edited (paperdlg::PerPageAction).
extern LONG g_nSelectedDevOption;

#pragma pack(push, 1)
// A row of the static double-sides table: the engine marks its booklet choices, the Layout page reads them.
struct DoubleSidesItem {
    DWORD cb;          // 53
    char  key[32];
    LONG  value;
    DWORD mark;        // set by the constraint engine
    WORD  iconId;
    BYTE  abName[7];   // the short display-name field the row keeps
};
#pragma pack(pop)
static_assert(sizeof(DoubleSidesItem) == 53);
extern DoubleSidesItem g_DoubleSidesTable[5];
