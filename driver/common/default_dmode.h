// The default private block and per-page row built from the model's defaults for the printer,
// the user's country paper and measurement system.
#pragma once
#include "common/builtin_defaults.h"
#include "common/feature_model.h"
#include "common/oemdev.h"
#include "common/wrx_reader.h"

namespace dmode {

// Per-page row fields the builder writes beyond those the row image names.
enum DefaultRowOffset : WORD {
    DRO_nPrintType = 514,          // i32
    DRO_nFeedDirection = 522,      // i32
    DRO_nOutPaperSize = 1504,      // i16
    DRO_byPPS_UserPaperUnit = 1506,
};

// What the builder needs of a library's model: each library fills it from its own model type.
// Lists are walked by their rows' own size and end at the row with an empty key; an absent
// model leaves everything 0 and null.
struct DefaultModelView {
    LONG bPaperFigureMFP, bColorDevice, nCopyProtect, nCopyProtect_DlgType, bBindingEdge4Bind;
    LONG bPaperArrangement, nWatermarkColor, nDateTimePage_DlgType, bFCoverPrintByDriver, bBCoverPrintByDriver;
    LONG* pnExcelJobCtrlDefault;   // the builder clears the model's job control default
    // The tray codes of the input-tray table's rows as the library's load left them ("ALL_InTray"
    // renumbers trays); without them the compiled-in codes are used.
    BOOL bTrayCodes;
    SHORT anTrayCodes[22];
    using List = const devmodel::OptionHead*;
    List pInTray, pPaperArrangement, pTabIndexInfo, pOvlFormLocation, pProfLocation, pStapleWidth;
    List pImageShiftPODPageSet, pNMEDensity, pSmoothingOp, pThinningOp, pThinningArea, pPBCoverTray;
    List pOutlineArea, pPerPageListOutPaperSize, pPBCoverSize, pCMCornerType, pCMWithImposition;
    List pFCover, pBCover, pColAdjColConf, pRGBConversion, pRGBRenderImage, pRGBRenderGraph;
    List pRGBRenderText, pColAdjScrImage, pColAdjScrTextGraph, pMonoScrImg, pMonoScrTxt, pUseICCU;
    List pMonoToneCrvImg, pMonoToneCrvTxt, pMonoKeepTxtDensity;
};

// A list of any row variant seen by its head.
template <typename Row>
const devmodel::OptionHead* ListHead(const Row* list)
{
    return reinterpret_cast<const devmodel::OptionHead*>(list);
}

// Takes the tray codes of the view from the library's loaded input-tray table, by row key;
// a row the table lacks keeps its compiled-in code.
void FillTrayCodes(DefaultModelView& v, bool (*loadedCode)(LPCSTR key, SHORT* pCode));

// The view of the renderer's and VARNEL_D's model type.
DefaultModelView DefaultModelViewOf(devmodel::UiDeviceModel* pModel);

// Points the option lists of the two cover modes at the driver's own cover choices (TRUE) or the
// device's; the library whose constraint engine offers those choices passes it.
using CoverListsHook = void (*)(BOOL bFrontByDriver, BOOL bBackByDriver);

struct DefaultBuildSource {
    WrxFile* pFile;                // the open VARNEL_D.WRX
    DefaultModelView model;        // its model
    LPCSTR pszCountryKey;          // keyword of the user's country paper; "" or null when none
    HMODULE hSelf;                 // the font library is looked for beside this module
    LPCWSTR pszFontLib;            // null: the device-font list keeps its built-in first stage
    CoverListsHook pfnCoverLists;  // null where no constraint engine offers the cover choices
};

// Fills *pBlk and *pRow, which the caller has set to the compiled-in images, from the
// description's defaults, in the fixed order of the steps. Nothing is reported.
void BuildDefaultsInto(const DefaultBuildSource& src, OEMDEV* pBlk, PerPageRowImage* pRow);

// The rule families of the steps; each returns false and leaves its output when it has no value.
bool GetWrxRecordDefault(WrxFile* pFile, LPCSTR pszSection, LONG* pValue);           // R
bool GetWrxRangeDefault(WrxFile* pFile, LPCSTR pszSection, LONG* pValue);            // G
bool GetWrxTableDefault(WrxFile* pFile, LPCSTR pszSection, LONG* pValue, BYTE* pbRegistered = nullptr);  // V
bool GetWrxModelListDefault(WrxFile* pFile, LPCSTR pszSection, const devmodel::OptionHead* pList, LONG* pValue);   // M
bool GetWrxDefaultTray(WrxFile* pFile, LPCSTR pszSection, SHORT* pTray, const SHORT* pCodes = nullptr);   // T

}  // namespace dmode
