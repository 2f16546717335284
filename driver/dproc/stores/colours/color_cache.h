// The colour resources held in the printer, kept in the sheet's work area for the colour adjustment
// dialogs: fetched through VARNEL_D, stored per user and printer, headed by the model's fixed choices,
// and the selections of the private block checked against them.
#pragma once
#include "common/sheet_state.h"
#include "dproc/stores/colours/color_records.h"
#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// Indexes of the fixed choices: below them an index names a resource of the printer.
#define COLOR_FIXED_INDEX       101
#define TONE_CURVE_NONE         1000
#define TONE_CURVE_OTHER        1001
#define TONE_CURVE_SAME         1002

// MessageStr entries of the acquisition: the caption of its warning, the printer reporting nothing,
// no answer at all, and the two waiting texts.
#define COLOR_MSG_CAPTION       7
#define COLOR_MSG_NOT_READY     153
#define COLOR_MSG_NO_ANSWER     154

// Where the cache's values live below the per-user printer key, and what reads them. pszSubKey null is
// the key itself. query answers as RegQueryValueExW does (ERROR_MORE_DATA for a value longer than *pcb).
#define COLOR_RESIDENT_KEY u"Printer Resident"
struct ColorValueSource {
    void* pCtx;
    LONG (*query)(void* pCtx, LPCWSTR pszSubKey, LPCWSTR pszName, DWORD* pType, BYTE* pData, DWORD* pcb);
    void (*remove)(void* pCtx, LPCWSTR pszSubKey, LPCWSTR pszName);
};

// The record into the cache (the caller clears the cache first). Counts are held to what the record
// and the lists hold; a negative count is 0.
BOOL StoreColorConfigRecord(const ColorConfigRecord* pRec, ColorResourceCache* pCache);
BOOL StoreMonoConfigRecord(const MonoConfigRecord* pRec, ToneCurveCache* pCache);

// The model's choices at the head of each list, and lists 6, 7 and 8 derived again.
BOOL FillColorResourceHeads(PageContext ctx);
BOOL FillColorResourceHeadsOf(ColorResourceCache* pCache, const UiDeviceModel* pModel);
// Selections of the private block that no longer name a row of their list take the default block's.
BOOL ValidateColorResourceSelections(PageContext ctx);

// The variant-3 store: 1 when every value was read (the filled flag is then set) or written.
BOOL LoadColorResourceCache(PageContext ctx);
BOOL SaveColorResourceCache(PageContext ctx);
BOOL LoadColorResourceCacheFrom(const ColorValueSource& src, ColorResourceCache* pCache);
// The variant-4 store.
BOOL LoadToneCurveCache(PageContext ctx);
BOOL SaveToneCurveCache(PageContext ctx);
BOOL LoadToneCurveCacheFrom(const ColorValueSource& src, ToneCurveCache* pCache);

// The model's option rows in order, the 1001 row replaced by the printer's curves; at most
// TONE_CURVE_ROWS rows.
BOOL BuildToneCurveChoices(const OptionItem* pModelList, ToneCurveChoiceList* pChoices, const ToneCurveCache* pDev);
SHORT FindToneCurveIndex(const ToneCurveChoiceList* pList, LPCWSTR pszName);
BOOL ValidateToneCurveSelections(PageContext ctx);
// Both choice lists of the sheet's cache from the model's two lists.
void BuildSheetToneCurveChoices(PageContext ctx);

// Fetch from the printer into the cache. byUser: the user pressed an acquire button, so failures are
// reported; at a dialog's opening they are silent. The cache keeps what it had when the fetch fails.
BOOL AcquireColorResources(HWND hDlg, PageContext ctx, BOOL byUser);
BOOL AcquireToneCurves(HWND hDlg, PageContext ctx, BOOL byUser);

// What a dialog of either variant does at opening: clear the cache, fetch silently when the printer
// is set to acquire automatically (saving what came), else load the stored copy; then the heads or
// the choice lists and the selections' check.
void OpenColorResourceCache(HWND hDlg, PageContext ctx);
void OpenToneCurveCache(HWND hDlg, PageContext ctx);
