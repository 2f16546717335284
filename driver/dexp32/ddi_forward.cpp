// Forwarding entries: each reads the renderer's function bound to its DDI index and calls it with the
// caller's arguments unchanged, or answers as a driver without that function would.
#include "dexp32/ddi_forward.h"

#include <iterator>

#include "dexp32/module_self.h"
#include "drender/fonts/font_ddi.h"
#include "plat/win.h"

namespace {

// One pair as the renderer hands it out: the engine's DRVFN layout.
using DdiFunctionEntry = DRVFN;

// Indices reach 76; a slot per possible index keeps the look-up a single load.
constexpr ULONG kSlotCount = 128;
// Indexed by DDI index. A null slot means the renderer has no such function; LoadDdiFunctionTable
// fills the slots and the forwarders read them at each call, so a forwarder works as soon as its
// slot is bound.
PVOID DdiForwardSlots[kSlotCount] = {};
// Receives the renderer's pairs during LoadDdiFunctionTable; the function pointers are copied to
// the slots, so its content does not matter afterwards.
DdiFunctionEntry DdiPairBuffer[kPairBufferEntries] = {};

// The index is not range-checked, so it must be below kSlotCount. Fn must be the exact function
// type of that index: the slot holds an untyped pointer and the compiler cannot notice a mismatch.
template <typename Fn>
Fn Bound(ULONG iFunc) { return reinterpret_cast<Fn>(DdiForwardSlots[iFunc]); }

// A null device handle tells the engine that the device could not be enabled, so without a
// renderer no later call arrives with a handle from here.
DHPDEV FwdDrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                        ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                        HANDLE hDriver) {
    auto f = Bound<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
    return f ? f(pdm, pwszLogAddress, cPat, phsurfPatterns, cjCaps, pdevcaps, cjDevInfo, pdi, hdev, pwszDeviceName,
                 hDriver)
             : nullptr;
}
// FALSE refuses the change from the old device to the new one.
BOOL FwdDrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    auto f = Bound<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
    return f ? f(dhpdevOld, dhpdevNew) : FALSE;
}
// There is no result to report, so an unbound slot makes this a no-op; the same holds for the
// other VOID forwarders.
VOID FwdDrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    if (auto f = Bound<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)) f(dhpdev, hdev);
}
VOID FwdDrvDisablePDEV(DHPDEV dhpdev) {
    if (auto f = Bound<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) f(dhpdev);
}
// Null is the failure answer here, as for the device handle.
HSURF FwdDrvEnableSurface(DHPDEV dhpdev) {
    auto f = Bound<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
    return f ? f(dhpdev) : nullptr;
}
VOID FwdDrvDisableSurface(DHPDEV dhpdev) {
    if (auto f = Bound<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) f(dhpdev);
}
// FALSE reports that nothing was drawn. The forwarder does not fall back to the engine's own Eng
// functions; any such punting is left to the renderer. The other drawing entries follow the same
// pattern.
BOOL FwdDrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                  POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
    auto f = Bound<PFN_DrvBitBlt>(INDEX_DrvBitBlt);
    return f ? f(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4) : FALSE;
}
BOOL FwdDrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode) {
    auto f = Bound<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt);
    return f ? f(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode) : FALSE;
}
BOOL FwdDrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                    POINTL* pptlSrc) {
    auto f = Bound<PFN_DrvCopyBits>(INDEX_DrvCopyBits);
    return f ? f(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc) : FALSE;
}
BOOL FwdDrvGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex,
                        PVOID pMesh, ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode) {
    auto f = Bound<PFN_DrvGradientFill>(INDEX_DrvGradientFill);
    return f ? f(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode) : FALSE;
}
// Takes the DrvStretchBlt arguments plus a brush and a raster operation, and has a slot of its
// own: it is not routed through DrvStretchBlt when unbound.
BOOL FwdDrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                         COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                         ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
    auto f = Bound<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP);
    return f ? f(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo, rop4)
             : FALSE;
}
BOOL FwdDrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                   BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    auto f = Bound<PFN_DrvTextOut>(INDEX_DrvTextOut);
    return f ? f(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix) : FALSE;
}
// Zero is FO_HGLYPHS, the mode in which the engine keeps only glyph handles for the font, so it is
// a valid mode and not an error code.
ULONG FwdDrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo) {
    auto f = Bound<PFN_DrvGetGlyphMode>(INDEX_DrvGetGlyphMode);
    return f ? f(dhpdev, pfo) : 0;
}
// pbo is passed through untouched, so whatever the renderer attaches to the brush is what its
// drawing functions later find there.
BOOL FwdDrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                        ULONG iHatch) {
    auto f = Bound<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush);
    return f ? f(pbo, psoTarget, psoPattern, psoMask, pxlo, iHatch) : FALSE;
}
BOOL FwdDrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
    auto f = Bound<PFN_DrvPaint>(INDEX_DrvPaint);
    return f ? f(pso, pco, pbo, pptlBrushOrg, mix) : FALSE;
}
BOOL FwdDrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                    FLONG flOptions) {
    auto f = Bound<PFN_DrvFillPath>(INDEX_DrvFillPath);
    return f ? f(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions) : FALSE;
}
BOOL FwdDrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                             LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                             FLONG flOptions) {
    auto f = Bound<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath);
    return f ? f(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions) : FALSE;
}
BOOL FwdDrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
                  MIX mix) {
    auto f = Bound<PFN_DrvLineTo>(INDEX_DrvLineTo);
    return f ? f(pso, pco, pbo, x1, y1, x2, y2, prclBounds, mix) : FALSE;
}
BOOL FwdDrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                      LINEATTRS* plineattrs, MIX mix) {
    auto f = Bound<PFN_DrvStrokePath>(INDEX_DrvStrokePath);
    return f ? f(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix) : FALSE;
}
// FALSE makes the document fail at its start rather than at its first page.
BOOL FwdDrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    auto f = Bound<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
    return f ? f(pso, pwszDocName, dwJobId) : FALSE;
}
BOOL FwdDrvStartPage(SURFOBJ* pso) {
    auto f = Bound<PFN_DrvStartPage>(INDEX_DrvStartPage);
    return f ? f(pso) : FALSE;
}
BOOL FwdDrvSendPage(SURFOBJ* pso) {
    auto f = Bound<PFN_DrvSendPage>(INDEX_DrvSendPage);
    return f ? f(pso) : FALSE;
}
BOOL FwdDrvEndDoc(SURFOBJ* pso, FLONG fl) {
    auto f = Bound<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
    return f ? f(pso, fl) : FALSE;
}
// pptl is an output: the renderer writes the origin of the first band there. When the slot is
// unbound it is left unwritten and FALSE is the only answer.
BOOL FwdDrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    auto f = Bound<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
    return f ? f(pso, pptl) : FALSE;
}
// Also reports the next band's origin through pptl, which stays unwritten when the slot is
// unbound.
BOOL FwdDrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    auto f = Bound<PFN_DrvNextBand>(INDEX_DrvNextBand);
    return f ? f(pso, pptl) : FALSE;
}
// Null means no metrics. In that case pid is not written either, so a caller must test the result
// before using it.
PIFIMETRICS FwdDrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid) {
    auto f = Bound<PFN_DrvQueryFont>(INDEX_DrvQueryFont);
    return f ? f(dhpdev, iFile, iFace, pid) : nullptr;
}
PVOID FwdDrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
    auto f = Bound<PFN_DrvQueryFontTree>(INDEX_DrvQueryFontTree);
    return f ? f(dhpdev, iFile, iFace, iMode, pid) : nullptr;
}
// Zero could pass for a data size, so the missing function is reported as FD_ERROR, which becomes
// -1 in the signed result.
LONG FwdDrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                         ULONG cjSize) {
    auto f = Bound<PFN_DrvQueryFontData>(INDEX_DrvQueryFontData);
    return f ? f(dhpdev, pfo, iMode, hg, pgd, pv, cjSize) : LONG(FD_ERROR);
}
VOID FwdDrvDestroyFont(FONTOBJ* pfo) {
    if (auto f = Bound<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont)) f(pfo);
}
// Unlike the other entries with a numeric result, this one answers with all bits set, which is -1
// when read as a signed escape result and so reads as an error, not as an unsupported escape.
ULONG FwdDrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    auto f = Bound<PFN_DrvEscape>(INDEX_DrvEscape);
    return f ? f(pso, iEsc, cjIn, pvIn, cjOut, pvOut) : 0xFFFFFFFFu;
}

// Drops the signature so that functions of different types fit the one pointer field of DRVFN. The
// index beside it in the table is then the only record of its type, so each row must pair the two
// correctly.
template <typename Fn>
PVOID Fp(Fn fn) { return reinterpret_cast<PVOID>(fn); }

// Decides which of the renderer's pairs may be bound. It scans the whole table, which is
// acceptable because it runs only while loading and not on drawing calls.
bool IsForwarded(ULONG iFunc) {
    // This index is in the table too, but it is served by the library's own function, so a
    // renderer pair for it must not be stored.
    if (iFunc == INDEX_DrvDisableDriver) return false;
    for (const DRVFN& e : DrvFnTable)
        if (e.iFunc == iFunc) return true;
    return false;
}

// The renderer's path: this library's folder and its file name, within the 256 units the folder may take.
bool RendererPath(WCHAR (&path)[256]) {
    // The handle must already have been kept by process attach: with a null handle this call would
    // return the path of the running program instead.
    const DWORD n = GetModuleFileNameW(GraphicsModuleHandle(), path, 256);
    // A result equal to the buffer size means the path was cut short, so 256 is refused along with
    // 0.
    if (n == 0 || n >= 256) return false;
    DWORD cut = 0;
    // Leaves cut just past the last separator of either kind: for C:\drv\VARNEL_G.DLL it is 7.
    // With no separator it stays 0 and the path becomes the bare file name.
    for (DWORD i = 0; i < n; ++i)
        if (path[i] == u'\\' || path[i] == u'/') cut = i + 1;
    static const char16_t kName[] = u"VARNEL_X.DLL";
    // std::size counts the terminator, so the name takes 13 units and the folder part may be at
    // most 243 long.
    if (cut + std::size(kName) > 256) return false;
    // The terminator is copied as well, which cuts off whatever is left of a longer original file
    // name.
    for (size_t i = 0; i < std::size(kName); ++i) path[cut + i] = kName[i];
    return true;
}

}  // namespace

// The graphics library's own, which the engine calls when it lets the driver go; the renderer stays loaded.
PLAT_EXPORT VOID DrvDisableDriver() {}

// The array size is fixed by kGraphicsTableEntries, and the engine is told that count. Too many
// rows do not compile, but too few do: the rest would be zero rows with null functions. A new
// entry therefore needs its forwarder, its row and a raised constant together.
const DRVFN DrvFnTable[kGraphicsTableEntries] = {
    {INDEX_DrvDisableDriver, Fp(DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Fp(FwdDrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Fp(FwdDrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Fp(FwdDrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Fp(FwdDrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Fp(FwdDrvEnableSurface)},
    {INDEX_DrvDisableSurface, Fp(FwdDrvDisableSurface)},
    {INDEX_DrvBitBlt, Fp(FwdDrvBitBlt)},
    {INDEX_DrvStretchBlt, Fp(FwdDrvStretchBlt)},
    {INDEX_DrvCopyBits, Fp(FwdDrvCopyBits)},
    {INDEX_DrvGradientFill, Fp(FwdDrvGradientFill)},
    {INDEX_DrvStretchBltROP, Fp(FwdDrvStretchBltROP)},
    {INDEX_DrvTextOut, Fp(FwdDrvTextOut)},
    {INDEX_DrvGetGlyphMode, Fp(FwdDrvGetGlyphMode)},
    {INDEX_DrvRealizeBrush, Fp(FwdDrvRealizeBrush)},
    {INDEX_DrvPaint, Fp(FwdDrvPaint)},
    {INDEX_DrvFillPath, Fp(FwdDrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Fp(FwdDrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Fp(FwdDrvLineTo)},
    {INDEX_DrvStrokePath, Fp(FwdDrvStrokePath)},
    {INDEX_DrvStartDoc, Fp(FwdDrvStartDoc)},
    {INDEX_DrvStartPage, Fp(FwdDrvStartPage)},
    {INDEX_DrvSendPage, Fp(FwdDrvSendPage)},
    {INDEX_DrvEndDoc, Fp(FwdDrvEndDoc)},
    {INDEX_DrvStartBanding, Fp(FwdDrvStartBanding)},
    {INDEX_DrvNextBand, Fp(FwdDrvNextBand)},
    {INDEX_DrvQueryFont, Fp(FwdDrvQueryFont)},
    {INDEX_DrvQueryFontTree, Fp(FwdDrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Fp(FwdDrvQueryFontData)},
    {INDEX_DrvDestroyFont, Fp(FwdDrvDestroyFont)},
    {INDEX_DrvEscape, Fp(FwdDrvEscape)},
};

// Returns 0 with the slots untouched on every failure. DrvEnableDriver ignores the result, because
// unbound forwarders already give failure answers. A repeated call takes another reference on the
// renderer and writes the slots again.
int LoadDdiFunctionTable() {
    WCHAR path[256] = {};
    if (!RendererPath(path)) return 0;
    // The full path ties the renderer to this library's own folder rather than to the system's
    // search order.
    HMODULE lib = LoadLibraryW(path);
    if (!lib) return 0;
    using QueryFn = ULONG (*)(DdiFunctionEntry*, ULONG);
    auto query = reinterpret_cast<QueryFn>(GetProcAddress(lib, "QueryFunctionTblPtr"));
    // The renderer is asked twice: with no buffer it returns how many pairs it has, then with a
    // buffer of that many it fills them in and returns how many it wrote.
    const ULONG count = query ? query(nullptr, 0) : 0;
    // A count beyond the pair buffer is refused rather than trusted: the renderer would write past it.
    const ULONG got = count && count <= kPairBufferEntries ? query(DdiPairBuffer, count) : 0;
    // More pairs than asked for is treated as a failure, like none at all. Unloading is still
    // possible here only because no slot points into the library yet.
    if (got == 0 || got > count) {
        FreeLibrary(lib);
        return 0;
    }
    // Only the pairs reported as written are read; got may be smaller than count.
    for (ULONG i = 0; i < got; ++i) {
        const DdiFunctionEntry& e = DdiPairBuffer[i];
        // The range test protects the slot array, and IsForwarded drops functions the engine is
        // never offered. If an index comes twice, the last pair wins.
        if (e.iFunc < kSlotCount && IsForwarded(e.iFunc)) DdiForwardSlots[e.iFunc] = e.pfn;
    }
    // The renderer stays loaded for the life of the process: the slots point into it.
    return 1;
}
