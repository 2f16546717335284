// The list of DDI handlers that the graphics library asks the renderer for, and the export that hands it out.
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "plat/win.h"

namespace {

// One pair of the list: the engine's DRVFN layout, which crosses into the graphics library.
using DdiFunctionEntry = DRVFN;

template <typename Fn>
constexpr DdiFunctionEntry Pair(ULONG iFunc, Fn fn) { return DdiFunctionEntry{iFunc, reinterpret_cast<PVOID>(fn)}; }

// Handed out in this order; 8 and 49 are listed although the graphics library keeps neither.
const DdiFunctionEntry kFunctionTable[] = {
    Pair(INDEX_DrvDisableDriver, XlDrvDisableDriver),
    Pair(INDEX_DrvEnablePDEV, XlDrvEnablePDEV),
    Pair(INDEX_DrvResetPDEV, XlDrvResetPDEV),
    Pair(INDEX_DrvCompletePDEV, XlDrvCompletePDEV),
    Pair(INDEX_DrvDisablePDEV, XlDrvDisablePDEV),
    Pair(INDEX_DrvEnableSurface, XlDrvEnableSurface),
    Pair(INDEX_DrvDisableSurface, XlDrvDisableSurface),
    Pair(INDEX_DrvBitBlt, XlDrvBitBlt),
    Pair(INDEX_DrvStretchBlt, XlDrvStretchBlt),
    Pair(INDEX_DrvCopyBits, XlDrvCopyBits),
    Pair(INDEX_DrvGradientFill, XlDrvGradientFill),
    Pair(INDEX_DrvStretchBltROP, XlDrvStretchBltROP),
    Pair(INDEX_DrvTextOut, XlDrvTextOut),
    Pair(INDEX_DrvGetGlyphMode, XlDrvGetGlyphMode),
    Pair(INDEX_DrvRealizeBrush, XlDrvRealizeBrush),
    Pair(INDEX_DrvPaint, XlDrvPaint),
    Pair(INDEX_DrvFillPath, XlDrvFillPath),
    Pair(INDEX_DrvStrokeAndFillPath, XlDrvStrokeAndFillPath),
    Pair(INDEX_DrvLineTo, XlDrvLineTo),
    Pair(INDEX_DrvStrokePath, XlDrvStrokePath),
    Pair(INDEX_DrvStartDoc, XlDrvStartDoc),
    Pair(INDEX_DrvStartPage, XlDrvStartPage),
    Pair(INDEX_DrvSendPage, XlDrvSendPage),
    Pair(INDEX_DrvEndDoc, XlDrvEndDoc),
    Pair(INDEX_DrvStartBanding, XlDrvStartBanding),
    Pair(INDEX_DrvNextBand, XlDrvNextBand),
    Pair(INDEX_DrvQueryFont, XlDrvQueryFont),
    Pair(INDEX_DrvQueryFontTree, XlDrvQueryFontTree),
    Pair(INDEX_DrvQueryFontData, XlDrvQueryFontData),
    Pair(INDEX_DrvDestroyFont, XlDrvDestroyFont),
    Pair(INDEX_DrvQueryTrueTypeOutline, XlDrvQueryTrueTypeOutline),
    Pair(INDEX_DrvEscape, XlDrvEscape),
};
constexpr ULONG kFunctionCount = ULONG(sizeof kFunctionTable / sizeof kFunctionTable[0]);
static_assert(kFunctionCount == 32 && sizeof kFunctionTable == 512);

}  // namespace

// The graphics library's own DrvDisableDriver is the one the engine calls; this one is only listed.
VOID XlDrvDisableDriver() {}

// count is a number of pairs, not bytes.
PLAT_EXPORT ULONG QueryFunctionTblPtr(DdiFunctionEntry* buffer, ULONG count) {
    if (!buffer) return kFunctionCount;
    if (count < kFunctionCount) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return 0;
    }
    std::memcpy(buffer, kFunctionTable, sizeof kFunctionTable);
    return kFunctionCount;
}
