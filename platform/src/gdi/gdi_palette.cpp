// Palettes on screen and memory DCs. Every DC draws in true colour; a palette only changes what a
// DC reports and what a caller can read back, as on a true-colour display, unless a test makes the
// display an 8-bit one.
#include "gdi_internal.h"
#include "gdi_objects.h"

#include "plat/fonts.h"
#include "plat/gdi_draw.h"

#include <algorithm>
#include <iterator>
#include <atomic>

namespace gdi {
namespace {
std::atomic<int> g_displayBits{32};

// The twenty colours every 8-bit display keeps at both ends of its palette.
constexpr PALETTEENTRY kStaticLow[10] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
};
constexpr PALETTEENTRY kStaticHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

PALETTEENTRY system_entry(UINT i)
{
    if (i < 10) return kStaticLow[i];
    if (i >= 246) return kStaticHigh[i - 246];
    return PALETTEENTRY{0, 0, 0, 0};
}
// The default palette of every DC: the static colours, one handle shared by all DCs and never freed.
HPALETTE default_palette()
{
    static const HPALETTE h = [] {
        struct { WORD ver, n; PALETTEENTRY e[20]; } lp{0x300, 20, {}};
        std::copy(std::begin(kStaticLow), std::end(kStaticLow), lp.e);
        std::copy(std::begin(kStaticHigh), std::end(kStaticHigh), lp.e + 10);
        return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
    }();
    return h;
}
}  // namespace

int display_bits() { return g_displayBits.load(); }

}  // namespace gdi

using namespace gdi;

PLAT_EXPORT BOOL PlatSetDisplayBitsPerPixel(int nBits)
{
    if (nBits != 8 && nBits != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_displayBits = nBits;
    return TRUE;
}

PLAT_EXPORT HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL)
{
    Dc* d = dc_of(hdc);
    auto o = hpal ? obj_of(hpal, OBJ_PAL) : nullptr;
    if (!d || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const Recorded rec(hdc, "SelectPalette", {static_cast<long long>(o->entries.size())});
    const HPALETTE old = d->st.hpal ? d->st.hpal : default_palette();
    d->st.hpal = hpal == default_palette() ? nullptr : hpal;
    return old;
}

PLAT_EXPORT UINT RealizePalette(HDC hdc)
{
    Dc* d = dc_of(hdc);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return GDI_ERROR;
    }
    const Recorded rec(hdc, "RealizePalette", {});
    if (display_bits() != 8 || !d->st.hpal) return 0;
    auto o = obj_of(d->st.hpal, OBJ_PAL);
    return o ? UINT(std::min<size_t>(o->entries.size(), 256)) : 0;
}

PLAT_EXPORT UINT GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries)
{
    if (!dc_of(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (display_bits() != 8) return 0;
    if (!pPalEntries) return 256;
    if (iStart >= 256) return 0;
    const UINT c = std::min(cEntries, 256 - iStart);
    for (UINT i = 0; i < c; ++i)
        pPalEntries[i] = system_entry(iStart + i);
    return c;
}
