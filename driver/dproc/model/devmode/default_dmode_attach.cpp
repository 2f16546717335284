// The start-up build of the defaults, the process's paper tables, and VARNEL_U's two exports
// around the default block.
#include "dproc/model/devmode/default_dmode_attach.h"

#include "common/section_readers.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/paper_country.h"

namespace dmode {

namespace {

// Written only by the attaching and detaching thread, read-only in between.
PaperCatalog g_processPapers;

}  // namespace

DefaultModelView DefaultModelViewOf(UiDeviceModel* m)
{
    DefaultModelView v{};
    if (!m) return v;
    v.bPaperFigureMFP = m->bPaperFigureMFP;
    v.bColorDevice = m->bColorDevice;
    v.nCopyProtect = m->nCopyProtect;
    v.nCopyProtect_DlgType = m->nCopyProtect_DlgType;
    v.bBindingEdge4Bind = m->bBindingEdge4Bind;
    v.bPaperArrangement = m->bPaperArrangement;
    v.nWatermarkColor = m->nWatermarkColor;
    v.nDateTimePage_DlgType = m->nDateTimePage_DlgType;
    v.bFCoverPrintByDriver = m->bFCoverPrintByDriver;
    v.bBCoverPrintByDriver = m->bBCoverPrintByDriver;
    v.pnExcelJobCtrlDefault = &m->nExcelJobCtrlDefault;
    FillTrayCodes(v, [](LPCSTR key, SHORT* pCode) {
        for (const InTrayTableRow& row : InTrayTable)
            if (row.key[0] && WrxTextEqual(row.key, key)) {
                *pCode = row.nTrayCode;
                return true;
            }
        return false;
    });
    v.pInTray = ListHead(m->pInTray);
    v.pPaperArrangement = ListHead(m->pPaperArrangement);
    v.pTabIndexInfo = ListHead(m->pTabIndexInfo);
    v.pOvlFormLocation = ListHead(m->pOvlForm_Location);
    v.pProfLocation = ListHead(m->pProf_Location);
    v.pStapleWidth = ListHead(m->pStapleWidth);
    v.pImageShiftPODPageSet = ListHead(m->pImageShiftPOD_PageSet);
    v.pNMEDensity = ListHead(m->pNME_Density);
    v.pSmoothingOp = ListHead(m->pSmoothing_op);
    v.pThinningOp = ListHead(m->pThinning_op);
    v.pThinningArea = ListHead(m->pThinningArea);
    v.pPBCoverTray = ListHead(m->pPBCoverTray);
    v.pOutlineArea = ListHead(m->pOutlineArea);
    v.pPerPageListOutPaperSize = ListHead(m->pPerPageListOutPaperSize);
    v.pPBCoverSize = ListHead(m->pPBCoverSize);
    v.pCMCornerType = ListHead(m->pCM_CornerType);
    v.pCMWithImposition = ListHead(m->pCM_WithImposition);
    v.pFCover = ListHead(m->pFCover);
    v.pBCover = ListHead(m->pBCover);
    v.pColAdjColConf = ListHead(m->pColAdj_ColConf);
    v.pRGBConversion = ListHead(m->pRGBConversion);
    v.pRGBRenderImage = ListHead(m->pRGBRender_Image);
    v.pRGBRenderGraph = ListHead(m->pRGBRender_Graph);
    v.pRGBRenderText = ListHead(m->pRGBRender_Text);
    v.pColAdjScrImage = ListHead(m->pColAdj_ScrImage);
    v.pColAdjScrTextGraph = ListHead(m->pColAdj_ScrTextGraph);
    v.pMonoScrImg = ListHead(m->pMonoScrImg);
    v.pMonoScrTxt = ListHead(m->pMonoScrTxt);
    v.pUseICCU = ListHead(m->pUseICCU);
    v.pMonoToneCrvImg = ListHead(m->pMonoToneCrvImg);
    v.pMonoToneCrvTxt = ListHead(m->pMonoToneCrvTxt);
    v.pMonoKeepTxtDensity = ListHead(m->pMonoKeepTxtDensity);
    return v;
}

void BuildDefaultDocDMode(WrxFile* pFile, UiDeviceModel* pModel, LPCSTR pszCountryKey, HMODULE hSelf, LPCWSTR pszFontLib,
                          CoverListsHook pfnCoverLists)
{
    BuildDefaultsInto({pFile, DefaultModelViewOf(pModel), pszCountryKey, hSelf, pszFontLib, pfnCoverLists},
                      &BuiltInDefaultOEMDev, &BuiltInDefaultPerPageRow);
}

void BuildProcessDefaults(WrxFile* pFile, UiDeviceModel* pModel, HMODULE hSelf, CoverListsHook pfnCoverLists)
{
    if (!pFile || !pModel) return;
    LoadPaperCatalog(pFile, pModel, &g_processPapers);
    BuildDefaultDocDMode(pFile, pModel, GetCountryPaperKey(g_processPapers), hSelf, u"VARNEL_F.DLL", pfnCoverLists);
}

void ReleaseProcessDefaults()
{
    g_processPapers = PaperCatalog{};
}

const PaperCatalog& ProcessPaperCatalog() { return g_processPapers; }

void GetCountryDefaultDMode(OEMDEV* pOut)
{
    *pOut = BuiltInDefaultOEMDev;
    ApplyCountryPaper(g_processPapers, pOut);
}

}  // namespace dmode

// A hook the configuration library calls on every DEVMODE it normalises; nothing to do here.
PLAT_EXPORT void Prc_NormalizeDMode(void*, void*, LONG, LONG_PTR) {}

// The keyword of the user's country paper in the caller's open description; the result is the
// length the keyword needs with its terminator, so a caller can size its buffer.
PLAT_EXPORT DWORD Prc_GetDefaultInPaperKey(LPSTR pBuf, DWORD cbBuf, WrxFile* pFile)
{
    if (!pFile) {
        // Without a file only the papers' country lists count, as read at start-up.
        dmode::PaperCatalog countriesOnly = dmode::ProcessPaperCatalog();
        countriesOnly.nDefaultPaperValue = 0;
        return dmode::GetDefaultInPaperKey(countriesOnly, pBuf, cbBuf);
    }
    dmode::PaperCatalog cat;
    dmode::LoadPaperCatalog(pFile, pUiDeviceModel, &cat);
    return dmode::GetDefaultInPaperKey(cat, pBuf, cbBuf);
}
