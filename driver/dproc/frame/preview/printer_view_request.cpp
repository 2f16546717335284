// The printer picture's request: installed options always, and on a document page the paper path
// of the settings as the page shows them, pending values included.
#include <cstring>

#include "common/device_options.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/frame/preview/preview_panel.h"

namespace {

// The slot's bSet decides, not its value, so a pending 0 still replaces the field: with nOutBin
// 260 and a slot set to 0 the result is 0, and with the slot unset it is 260.
LONG pending_or(const PendingSlot& slot, LONG nValue) { return slot.bSet ? slot.nValue : nValue; }

// The flag of each output bin value; two values share a flag where the picture shows one bin.
struct BinFlag {
    // Either value selects the flag. A bin without a partner is entered twice, as in {282, 282},
    // so that the comparison needs no special case.
    SHORT bins[2];
    size_t offset;
};
constexpr BinFlag kBinFlags[] = {
    {{258, 259}, offsetof(PrinterViewRequest, bOutBin258or259)}, {{260, 271}, offsetof(PrinterViewRequest, bOutBin260or271)},
    {{261, 272}, offsetof(PrinterViewRequest, bOutBin261or272)}, {{262, 274}, offsetof(PrinterViewRequest, bOutBin262or274)},
    {{263, 276}, offsetof(PrinterViewRequest, bOutBin263or276)}, {{264, 273}, offsetof(PrinterViewRequest, bOutBin264or273)},
    {{265, 275}, offsetof(PrinterViewRequest, bOutBin265or275)}, {{266, 277}, offsetof(PrinterViewRequest, bOutBin266or277)},
    {{267, 278}, offsetof(PrinterViewRequest, bOutBin267or278)}, {{268, 279}, offsetof(PrinterViewRequest, bOutBin268or279)},
    {{269, 280}, offsetof(PrinterViewRequest, bOutBin269or280)}, {{270, 281}, offsetof(PrinterViewRequest, bOutBin270or281)},
    {{282, 282}, offsetof(PrinterViewRequest, bOutBin282)},      {{283, 283}, offsetof(PrinterViewRequest, bOutBin283)},
    {{284, 284}, offsetof(PrinterViewRequest, bOutBin284)},      {{286, 286}, offsetof(PrinterViewRequest, bOutBin286)},
    {{287, 287}, offsetof(PrinterViewRequest, bOutBin287)},      {{288, 288}, offsetof(PrinterViewRequest, bOutBin288)},
    {{285, 285}, offsetof(PrinterViewRequest, bOutBin285)},      {{289, 289}, offsetof(PrinterViewRequest, bOutBin289)},
};

struct FoldFlag {
    LONG mode;
    size_t offset;
};
constexpr FoldFlag kFoldFlags[] = {
    {3, offsetof(PrinterViewRequest, bFoldMode3)},   {4, offsetof(PrinterViewRequest, bFoldMode4)},
    {5, offsetof(PrinterViewRequest, bFoldMode5)},   {6, offsetof(PrinterViewRequest, bFoldMode6)},
    {15, offsetof(PrinterViewRequest, bFoldMode15)}, {13, offsetof(PrinterViewRequest, bFoldMode13)},
    {14, offsetof(PrinterViewRequest, bFoldMode14)}, {1, offsetof(PrinterViewRequest, bFoldMode1)},
    {2, offsetof(PrinterViewRequest, bFoldMode2)},   {7, offsetof(PrinterViewRequest, bFoldMode7)},
    {8, offsetof(PrinterViewRequest, bFoldMode8)},   {9, offsetof(PrinterViewRequest, bFoldMode9)},
    {10, offsetof(PrinterViewRequest, bFoldMode10)}, {11, offsetof(PrinterViewRequest, bFoldMode11)},
    {12, offsetof(PrinterViewRequest, bFoldMode12)},
};

// Indexed by tray number minus kFirstPITray, so the order must follow the tray numbers and the
// length must match the 5 in set_cover_tray.
constexpr size_t kPITrayFlags[] = {
    offsetof(PrinterViewRequest, bCoverFromFirstTray), offsetof(PrinterViewRequest, bCoverFromSecondTray),
    offsetof(PrinterViewRequest, bCoverFromThirdTray), offsetof(PrinterViewRequest, bCoverFromFourthTray),
    offsetof(PrinterViewRequest, bCoverFromFifthTray),
};
constexpr LONG kFirstPITray = 1001;

// Writes a whole DWORD at a byte offset into the request. Each offset in the tables must therefore
// name a DWORD-sized field, or the copy would run into its neighbour.
void set_flag(PrinterViewRequest* pReq, size_t offset)
{
    const DWORD one = 1;
    std::memcpy(reinterpret_cast<BYTE*>(pReq) + offset, &one, sizeof one);
}

// Turns any nonzero value into 1. Zero leaves the field as it was instead of clearing it.
void set_bool(PrinterViewRequest* pReq, size_t offset, LONG bOn)
{
    if (bOn)
        set_flag(pReq, offset);
}

// Front and back cover share the same tray flags: when both come from tray 1002, one flag is set.
// Tray 1003 gives index 2, bCoverFromThirdTray; a number outside 1001 to 1005 sets nothing.
void set_cover_tray(PrinterViewRequest* pReq, LONG bCover, LONG nTray)
{
    if (bCover && nTray >= kFirstPITray && nTray < kFirstPITray + 5)
        set_flag(pReq, kPITrayFlags[nTray - kFirstPITray]);
}

// Translates the tray number into the option key that the picture uses. The first item with that
// value wins, and without a match szInTray stays untouched.
void set_tray_key(PrinterViewRequest* pReq, LONG nTray)
{
    if (!pUiDeviceModel)
        return;
    // The list ends at an item whose cb is 0 or whose key is empty, as well as at a null pointer.
    for (const OptionItem* it = pUiDeviceModel->pInTray; it && it->cb && it->key[0]; it = NextOptionItem(it)) {
        if (it->value == nTray) {
            std::memcpy(pReq->szInTray, it->key, sizeof pReq->szInTray);
            // The copy takes a fixed number of bytes, so a key that fills the buffer would
            // otherwise be left without a terminator.
            pReq->szInTray[sizeof pReq->szInTray - 1] = 0;
            return;
        }
    }
}

}  // namespace

// Flags are switched on here but not off, so the caller must pass a request that is already
// cleared. Without a request or the sheet's device options nothing is written.
void BuildPrinterViewRequest(BOOL bDocument, PageContext ctx, PrinterViewRequest* pReq, const OEMDEV* pBlk)
{
    DevOption* pdo = ctx ? GetSheetDevOption(ctx) : nullptr;
    if (!pReq || !pdo)
        return;
    pReq->bHighlight = bDocument ? 1 : 0;
    pReq->pDefs = g_pDeviceOptionDef;
    pReq->pDevOption = pdo;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Printer pages stop here, with only the highlight, the option definitions and the installed
    // options filled in.
    if (!bDocument || !pBlk || !w)
        return;
    const PreviewPending& pend = w->previewPending;

    set_tray_key(pReq, pending_or(pend.inTray, pBlk->nDefaultSource));
    const LONG nOutBin = pending_or(pend.outBin, pBlk->nOutBin);
    // Bin 271, for example, matches the second value of {260, 271} and sets bOutBin260or271; a bin
    // not in the table sets no flag.
    for (const BinFlag& f : kBinFlags)
        if (nOutBin == f.bins[0] || nOutBin == f.bins[1])
            set_flag(pReq, f.offset);
    set_bool(pReq, offsetof(PrinterViewRequest, bCenterStapleFold), pending_or(pend.centerStapleFold, pBlk->bCenterStapleFold));
    set_cover_tray(pReq, pending_or(pend.frontCover, pBlk->CoverMFP.bPIFCover),
                   pending_or(pend.frontCoverTray, pBlk->CoverMFP.nPIFCoverTray));
    set_cover_tray(pReq, pending_or(pend.backCover, pBlk->CoverMFP.bPIBCover),
                   pending_or(pend.backCoverTray, pBlk->CoverMFP.nPIBCoverTray));
    // Trimming is taken straight from the settings; no pending slot is consulted for it.
    set_bool(pReq, offsetof(PrinterViewRequest, bTrim), pBlk->bTrim);
    // The mode counts only while folding is on, and each of the two can be pending on its own.
    // Settings with folding off, a pending folding of 1 and a pending mode of 6 give bFoldMode6
    // and bFolding.
    const LONG bFolding = pending_or(pend.folding, pBlk->bFolding);
    if (bFolding) {
        const LONG nMode = pending_or(pend.foldingMode, pBlk->nFoldingMode);
        for (const FoldFlag& f : kFoldFlags)
            if (nMode == f.mode)
                set_flag(pReq, f.offset);
    }
    set_bool(pReq, offsetof(PrinterViewRequest, bFolding), bFolding);
    set_bool(pReq, offsetof(PrinterViewRequest, bPerfectBinding), pending_or(pend.perfectBinding, pBlk->bPerfectBinding));
    set_bool(pReq, offsetof(PrinterViewRequest, bRingBinding), pending_or(pend.ringBinding, pBlk->bRingBinding));
}
