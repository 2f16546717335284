// A private block written field by field is adjusted by the steps the Basics page and the DEVMODE merge
// run, so that a value set alone does not leave the values derived from it stale (an output paper whose
// size and zoom still belong to the paper before it).
#include "dproc/exports/host/dmode_host.h"

#include "common/driver_dmode.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/devmode/paper_lists.h"

PLAT_EXPORT BOOL HostAdjustDocDMode(LPCWSTR pszPrinter, DEVMODEW* pdm, DWORD cbDm)
{
    HANDLE h = nullptr;
    if (!pszPrinter || !pdm || cbDm < DRIVER_DMODE_SIZE || pdm->dmSize != sizeof(DEVMODEW) ||
        pdm->dmDriverExtra != DRIVER_DMODE_SIZE - sizeof(DEVMODEW) ||
        !OpenPrinterW(const_cast<LPWSTR>(pszPrinter), &h, nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* d = reinterpret_cast<DriverDMode*>(pdm);
    OEMDEV* blk = &d->oem;
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    // The lists the sheet's pages choose papers from: a custom or form output paper takes its size there.
    dmode::SheetPaperLists lists;
    dmode::InitDocPaperLists(cat, &lists, h, true, false);
    // A registered or device paper that the merge put in (an application's dmPaperSize) has its size in
    // the list alone: the Basics page copies it into sizServerPaper when the paper is chosen, and the paper
    // fields below are worked out from there. Without it they took the size of the paper chosen before.
    if (blk->nPaperSize >= 512 && blk->nPaperSize <= 541) {
        for (const dmode::PaperListEntry& e : lists.in) {
            if (!e.cb) break;
            if (e.nValue != blk->nPaperSize) continue;
            const LONG cx = e.nWidthUm ? e.nWidthUm / 100 : e.nWidth;
            const LONG cy = e.nLengthUm ? e.nLengthUm / 100 : e.nLength;
            if (cx > 0 && cy > 0) blk->sizServerPaper = {SHORT(cx), SHORT(cy)};
            break;
        }
    }
    const dmode::ProfilePaperDefaults user = dmode::UserProfilePaperDefaults(h);
    dmode::UpdatePaperFields(cat, blk, &lists, &user);
    dmode::FreeDocPaperLists(&lists);
    if (blk->bScaleAuto) blk->nScale = SHORT(dmode::GetAutoFitScale(cat, blk, &user));
    dmode::AdjustPunchSetting(cat, blk);
    dmode::AdjustBindingPosition(cat, blk);
    dmode::ValidateDocDMode(cat, blk, h);
    ClosePrinter(h);
    Prc_UpdateCmnDModeArea(pdm, blk, nullptr, 0, pszPrinter);
    SealDriverDMode(d);
    return TRUE;
}
