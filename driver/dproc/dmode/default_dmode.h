// The default private block and per-page row built from the model's defaults for the printer,
// the user's country paper and measurement system.
#pragma once
#include "common/wrx_reader.h"
#include "dproc/devmodel/ui_device_model.h"
#include "dproc/dmode/builtin_defaults.h"
#include "dproc/dmode/oemdev.h"

namespace dmode {

// Per-page row fields the builder writes beyond those the row image names.
enum DefaultRowOffset : WORD {
    DRO_nPrintType = 514,          // i32
    DRO_nFeedDirection = 522,      // i32
    DRO_nOutPaperSize = 1504,      // i16
    DRO_byPPS_UserPaperUnit = 1506,
};

struct DefaultBuildSource {
    WrxFile* pFile;                // the open VARNEL_D.WRX
    UiDeviceModel* pModel;         // its model; the builder also sets nExcelJobCtrlDefault
    LPCSTR pszCountryKey;          // keyword of the user's country paper; "" or null when none
    HMODULE hSelf;                 // the font library is looked for beside this module
    LPCWSTR pszFontLib;            // null: the device-font list keeps its built-in first stage
};

// Fills *pBlk and *pRow, which the caller has set to the compiled-in images, from the
// description's defaults, in the fixed order of the steps. Nothing is reported.
void BuildDefaultsInto(const DefaultBuildSource& src, OEMDEV* pBlk, PerPageRowImage* pRow);

// The attach step's call: builds BuiltInDefaultOEMDev and BuiltInDefaultPerPageRow in place.
// Only the attaching thread runs it, before any other code can read the two records.
void BuildDefaultDocDMode(WrxFile* pFile, UiDeviceModel* pModel, LPCSTR pszCountryKey, HMODULE hSelf, LPCWSTR pszFontLib);

// The rule families of the steps; each returns false and leaves its output when it has no value.
bool GetWrxRecordDefault(WrxFile* pFile, LPCSTR pszSection, LONG* pValue);           // R
bool GetWrxRangeDefault(WrxFile* pFile, LPCSTR pszSection, LONG* pValue);            // G
bool GetWrxTableDefault(WrxFile* pFile, LPCSTR pszSection, LONG* pValue, BYTE* pbRegistered = nullptr);  // V
bool GetWrxModelListDefault(WrxFile* pFile, LPCSTR pszSection, const OptionItem* pList, LONG* pValue);   // M
bool GetWrxDefaultTray(WrxFile* pFile, LPCSTR pszSection, SHORT* pTray);             // T

}  // namespace dmode
