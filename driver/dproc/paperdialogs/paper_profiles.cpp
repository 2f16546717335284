// Size comparisons of paper-profile selections.
#include "dproc/paperdialogs/paper_profiles.h"

#include <cstdint>

namespace paperdlg {

namespace {

// A profile size in 0.001 mm to the document's 0.1 mm; wide arithmetic, as a damaged block may
// hold any value.
int64_t to_tenths(LONG v) { return (int64_t(v) + 50) / 100; }

}  // namespace

BOOL IsPaperProfileModel(const UiDeviceModel* m)
{
    return m && m->bEntryPaperName && m->nEntryPaperType == 2;
}

BOOL IsProfileSizeDifferent(const OEMDEV* pDoc, const PPFValue* pProfile)
{
    if (!pDoc || !pProfile || !IsPaperProfileModel(pUiDeviceModel)) return FALSE;
    const PPFValue p = *pProfile;
    if (p.nPPFIndex == 0) return FALSE;
    const LONG out = pDoc->nOutPaperSize;
    switch (out) {
    case 256: {
        const SIZE16 doc = pDoc->sizOutUserDefPaperMM;
        return doc.cx != to_tenths(p.szPPFPaperSize.cx) || doc.cy != to_tenths(p.szPPFPaperSize.cy);
    }
    case 357:
    case 358:
    case 359: return FALSE;
    default: return out != p.nPPFPaper;
    }
}

BOOL IsPaperProfileSizeMismatch(const OEMDEV* pDoc)
{
    if (!pDoc || !IsPaperProfileModel(pUiDeviceModel) || pDoc->InTrayPPFValue.nPPFIndex == 0) return FALSE;
    return pDoc->nOutPaperSize == 357 || IsProfileSizeDifferent(pDoc, &pDoc->InTrayPPFValue);
}

}  // namespace paperdlg
