// Job settings at PDEV creation. For now a valid driver DEVMODE from the caller is taken whole and anything
// else starts from the model's defaults with the caller's orientation, paper, resolution and copies; the
// merge with the printer's stored settings and the device block joins here.
#include "drender/core/job_dmode.h"

#include <cstring>

#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

namespace {

constexpr WORD kSpecVersion = 0x401;

// Runs as the last change to the settings in BuildJobDMode: the sum stored here is the one
// CheckDMode recomputes, so a later write to the summed bytes would make the block fail that
// check.
void SealDMode(DModeState* st) {
    st->dm.dwTrailer = DRIVER_DMODE_TRAILER;
    st->dm.oem.dwCheckSum = DModeChecksum(&st->dm.oem);
}

// Lays down the model's defaults first and then replaces single values with those the application
// flagged in dmFields. With app null no flag counts as set and the defaults stand. Members not
// assigned here keep what the caller put there, which is zero from BuildJobDMode.
void DefaultPrivateBlock(OEMDEV& oem, const DEVMODEW* app) {
    oem.dwSize = OEMDEV_SIZE;
    std::memcpy(oem.dwSignature, "SPLX", 4);
    oem.dwVersion = OEMDEV_VERSION;
    oem.dwSize2 = OEMDEV_SIZE;
    devmodel::CopyCut(oem.szModel, sizeof oem.szModel, kOemModelTag);
    devmodel::CopyCut(oem.szPDL, sizeof oem.szPDL, kOemPdlTag);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    // The null test lives in here, so the code below may read app only behind a true field().
    auto field = [&](DWORD bit) { return app && (app->dmFields & bit) != 0; };

    oem.nOrientation = field(DM_ORIENTATION) && app->dmOrientation == DMORIENT_LANDSCAPE ? 2 : 1;
    const devmodel::DefaultPaper& def = devmodel::DefaultInputPaper();
    oem.nPaperSize = def.nPaperSize;
    oem.sizPaper.cx = def.cx, oem.sizPaper.cy = def.cy;
    oem.rcMargin.left = def.rcMargin[0], oem.rcMargin.top = def.rcMargin[1];
    oem.rcMargin.right = def.rcMargin[2], oem.rcMargin.bottom = def.rcMargin[3];
    // Id, size and margins change together. The custom id, or an id the model does not list,
    // leaves the default paper in place as a whole.
    if (field(DM_PAPERSIZE) && app->dmPaperSize != devmodel::kCustomPaper)
        if (const devmodel::PaperEntry* e = devmodel::FindPaperEntry(model, app->dmPaperSize)) {
            oem.nPaperSize = SHORT(e->nId);
            oem.sizPaper.cx = SHORT(e->nWidth), oem.sizPaper.cy = SHORT(e->nLength);
            oem.rcMargin.left = SHORT(e->nMargin[0]), oem.rcMargin.top = SHORT(e->nMargin[1]);
            oem.rcMargin.right = SHORT(e->nMargin[2]), oem.rcMargin.bottom = SHORT(e->nMargin[3]);
        }

    // The first listed resolution, or the one the caller names when the model lists it.
    // The bit depth stays the default row's: naming a resolution does not change the colour of the job.
    const devmodel::ResolutionItem* reso = nullptr;
    const devmodel::ResolutionItem* first = nullptr;
    devmodel::ForEachRow(model ? model->pResolution : nullptr, [&](const devmodel::ResolutionItem& r) {
        if (!first) first = reso = &r;
        // Either flag is enough to start the comparison, but both numbers must match the row. A
        // negative quality code such as -4 is compared as 65532, so it does not pick a 600 dpi
        // row.
        if ((field(DM_PRINTQUALITY) || field(DM_YRESOLUTION)) && r.awReso[0] == WORD(app->dmPrintQuality) &&
            r.awReso[1] == WORD(app->dmYResolution))
            reso = &r;
        return true;
    });
    if (reso) {
        oem.byResolution = BYTE(reso->nValue);
        oem.nResoH = SHORT(reso->awReso[0]), oem.nResoV = SHORT(reso->awReso[1]), oem.nResoHV = SHORT(reso->awReso[2]);
        oem.nBitsPixel = SHORT(first->wBitDepth);
    }
    oem.nCopies = 1;
    // A count out of range is dropped, not clamped: with nMax 99, a request for 100 gives 1 copy.
    // An nMax of 0 or less sets no upper limit.
    if (field(DM_COPIES) && app->dmCopies >= 1 && (!model || app->dmCopies <= model->Copies.nMax || model->Copies.nMax <= 0))
        oem.nCopies = WORD(app->dmCopies);
}

// Rewrites the whole public part from the private block, so the two agree; DefaultPrivateBlock
// must have run before.
void PublicFromPrivate(DModeState* st, const WCHAR* printerName) {
    DEVMODEW& d = st->dm.dm;
    const OEMDEV& oem = st->dm.oem;
    std::memset(&d, 0, sizeof d);
    // The name ends at a comma or after 31 characters, and the cleared structure supplies the
    // terminator.
    for (int i = 0; printerName && printerName[i] && printerName[i] != u',' && i < CCHDEVICENAME - 1; ++i)
        d.dmDeviceName[i] = printerName[i];
    d.dmSpecVersion = kSpecVersion;
    d.dmDriverVersion = DRIVER_DMODE_VERSION;
    d.dmSize = sizeof(DEVMODEW);
    d.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    d.dmFields = DRIVER_DMODE_FIELDS;
    d.dmOrientation = oem.nOrientation;
    d.dmPaperSize = oem.nPaperSize;
    d.dmPaperWidth = oem.sizPaper.cx;
    d.dmPaperLength = oem.sizPaper.cy;
    d.dmScale = 100;
    d.dmCopies = SHORT(oem.nCopies);
    d.dmPrintQuality = oem.nResoH;
    d.dmYResolution = oem.nResoV;
    d.dmCollate = DMCOLLATE_TRUE;
}

}  // namespace

// Adds the block up as 32-bit words, wrapping on overflow: 0xFFFFFFFF plus 2 gives 1.
DWORD DModeChecksum(const OEMDEV* oem) {
    if (!oem) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(oem);
    DWORD sum = 0;
    for (DWORD off = 0; off < OEMDEV_CHECKSUM_BYTES; off += 4) {
        DWORD w;
        std::memcpy(&w, p + off, 4);
        sum += w;
    }
    return sum;
}

BOOL CheckDMode(const DEVMODEW* pdm, DWORD cb) {
    if (!pdm || cb < sizeof(DEVMODEW)) return FALSE;
    if (pdm->dmSpecVersion != kSpecVersion || pdm->dmSize != sizeof(DEVMODEW) || pdm->dmDriverExtra != DRIVER_DMODE_EXTRA)
        return FALSE;
    // The header was covered by the first size test; this one must pass before the trailer and
    // private block are read.
    if (cb < DRIVER_DMODE_SIZE) return FALSE;
    const auto* dm = reinterpret_cast<const DriverDMode*>(pdm);
    if (dm->dwTrailer != DRIVER_DMODE_TRAILER || dm->oem.dwSize2 != OEMDEV_SIZE) return FALSE;
    // The 17th byte stays zero, so a tag filling all 16 bytes is still terminated for strcmp.
    char model[17] = {}, pdl[17] = {};
    std::memcpy(model, dm->oem.szModel, 16);
    std::memcpy(pdl, dm->oem.szPDL, 16);
    if (std::strcmp(model, kOemModelTag) != 0 || std::strcmp(pdl, kOemPdlTag) != 0) return FALSE;
    return DModeChecksum(&dm->oem) == dm->oem.dwCheckSum;
}

BOOL BuildJobDMode(DModeState* target, const DEVMODEW* app, HANDLE printer, const WCHAR* printerName, DWORD flags) {
    // Built in zeroed scratch memory, so target is untouched if the allocation fails.
    auto* scratch = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)));
    if (!scratch) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Only as many bytes as the caller's header declares are read from its DEVMODE.
    const DWORD cbApp = app && app->dmSize >= sizeof(DEVMODEW) ? DWORD(app->dmSize) + app->dmDriverExtra : 0;
    const DEVMODEW* merge = (flags & kMergeAppDMode) ? app : nullptr;
    if (merge && CheckDMode(merge, cbApp)) {
        std::memcpy(&scratch->dm, merge, sizeof(DriverDMode));
    } else {
        // A header declaring less than a full DEVMODEW gives cbApp 0, and its fields are then
        // ignored.
        DefaultPrivateBlock(scratch->dm.oem, cbApp ? merge : nullptr);
        PublicFromPrivate(scratch, printerName);
    }
    // A block taken from the application carries an earlier handle value; this job's handle
    // replaces it before the checksum is renewed.
    std::memcpy(&scratch->dm.oem.hPrinter, &printer, sizeof printer);
    SealDMode(scratch);
    // Without kCopyWhole the result is still TRUE but target keeps its old contents.
    if (flags & kCopyWhole) std::memcpy(target, scratch, sizeof(DModeState));
    GlobalFree(scratch);
    return TRUE;
}
