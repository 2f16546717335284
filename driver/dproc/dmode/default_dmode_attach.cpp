// The start-up build of the defaults, the process's paper tables, and VARNEL_U's two exports
// around the default block.
#include "dproc/dmode/default_dmode_attach.h"

#include "dproc/dmode/builtin_defaults.h"
#include "dproc/dmode/default_dmode.h"
#include "dproc/dmode/paper_country.h"

namespace dmode {

namespace {

// Written only by the attaching and detaching thread, read-only in between.
PaperCatalog g_processPapers;

}  // namespace

void BuildProcessDefaults(WrxFile* pFile, UiDeviceModel* pModel, HMODULE hSelf)
{
    if (!pFile || !pModel) return;
    LoadPaperCatalog(pFile, pModel, &g_processPapers);
    BuildDefaultDocDMode(pFile, pModel, GetCountryPaperKey(g_processPapers), hSelf, u"VARNEL_F.DLL");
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
