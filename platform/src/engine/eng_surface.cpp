// Engine surfaces, palettes and devices: creation, association with a driver, and pixel access.
#include "eng_internal.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace eng {

// Each registry is a function-local static, built on the first call, so code running during static
// initialisation can use it too. The create functions below hand out the address that add returns,
// cast to the handle type, and the other entry points turn a handle back into its object with
// find.
Registry<Device>& devices() { static Registry<Device> r; return r; }
Registry<Palette>& palettes() { static Registry<Palette> r; return r; }
Registry<Surface>& surfaces() { static Registry<Surface> r; return r; }
Registry<Path>& paths() { static Registry<Path> r; return r; }
Registry<Clip>& clips() { static Registry<Clip> r; return r; }
Registry<Brush>& brushes() { static Registry<Brush> r; return r; }
Registry<Xlate>& xlates() { static Registry<Xlate> r; return r; }
Registry<Xform>& xforms() { static Registry<Xform> r; return r; }

ULONG next_uniq() {
    static std::atomic<ULONG> n{0};
    // The increment and the read are one atomic step, so two threads creating surfaces at once get
    // different numbers. The first value is 1; after 0xFFFFFFFF the counter wraps to 0, the test
    // below steps on to 1, and numbers then repeat.
    ULONG v = ++n;
    // 0 tells a driver that the object must not be cached, so it is never handed out.
    if (v == 0) v = ++n;
    return v;
}

Surface* surface_of(SURFOBJ* pso) { return surfaces().find(pso); }
Surface* surface_of(HSURF h) { return surfaces().find(h); }

// Returns the raw pixel value in the low bits, not a colour. Coordinates are not checked here, so
// callers clip x and y to the bitmap first.
ULONG get_pixel(const SURFOBJ* so, LONG x, LONG y) {
    const BYTE* r = row(so, y);
    switch (so->iBitmapFormat) {
    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 and shifts it right
    // by 5.
    case BMF_1BPP: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    // Even x sits in the high nibble, odd x in the low one.
    case BMF_4BPP: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case BMF_8BPP: return r[x];
    case BMF_16BPP: return ULONG(r[2 * x]) | ULONG(r[2 * x + 1]) << 8;
    case BMF_24BPP: return ULONG(r[3 * x]) | ULONG(r[3 * x + 1]) << 8 | ULONG(r[3 * x + 2]) << 16;
    // Copied with memcpy because a caller's buffer and stride need not put the pixel on a 4-byte
    // boundary.
    case BMF_32BPP: { ULONG v; std::memcpy(&v, r + 4 * size_t(x), 4); return v; }
    default: return 0;
    }
}

// The counterpart of get_pixel, with the same layout and the same need for clipped coordinates.
// Below 8 bits it rewrites the whole byte to change one pixel, so threads must not draw
// neighbouring pixels of one byte at the same time.
void put_pixel(SURFOBJ* so, LONG x, LONG y, ULONG v) {
    BYTE* r = row(so, y);
    switch (so->iBitmapFormat) {
    case BMF_1BPP: {
        const BYTE bit = BYTE(0x80 >> (x & 7));
        r[x >> 3] = (v & 1) ? BYTE(r[x >> 3] | bit) : BYTE(r[x >> 3] & ~bit);
        break;
    }
    case BMF_4BPP:
        r[x >> 1] = (x & 1) ? BYTE((r[x >> 1] & 0xF0) | (v & 0x0F)) : BYTE((r[x >> 1] & 0x0F) | (v & 0x0F) << 4);
        break;
    case BMF_8BPP: r[x] = BYTE(v); break;
    case BMF_16BPP: r[2 * x] = BYTE(v); r[2 * x + 1] = BYTE(v >> 8); break;
    case BMF_24BPP: r[3 * x] = BYTE(v); r[3 * x + 1] = BYTE(v >> 8); r[3 * x + 2] = BYTE(v >> 16); break;
    case BMF_32BPP: std::memcpy(r + 4 * size_t(x), &v, 4); break;
    default: break;
    }
}

// ---- colours ---------------------------------------------------------------------------------

namespace {
// The test of m itself ends the loop for an empty mask, which gives 0. For 0xF800 the shift is 11.
int mask_shift(FLONG m) { int s = 0; while (m && !(m & 1)) { m >>= 1; ++s; } return s; }
// Counts the run of ones from the lowest set bit and stops at the first gap, so masks are expected
// to be contiguous: 0xF800 gives 5.
int mask_bits(FLONG m) { m >>= mask_shift(m); int b = 0; while (m & 1) { m >>= 1; ++b; } return b; }
// Widens or narrows one masked field to 8 bits. Narrow fields are scaled rather than shifted so
// that a full field becomes 255: with 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
BYTE field_get(ULONG v, FLONG m) {
    if (!m) return 0;
    const int b = mask_bits(m);
    ULONG f = (v & m) >> mask_shift(m);
    if (b >= 8) return BYTE(f >> (b - 8));
    return BYTE(f * 255 / ((1u << b) - 1));
}
ULONG field_put(BYTE c, FLONG m) {
    if (!m) return 0;
    const int b = mask_bits(m);
    // Adding 127 rounds to the nearest step, which lets a value from field_get return to its
    // field: 131 * 31 + 127 = 4188, divided by 255 is 16 again, where plain truncation would give
    // 15. Fields of 8 bits or more take the byte in their top bits and leave the rest zero.
    const ULONG f = b >= 8 ? ULONG(c) << (b - 8) : (ULONG(c) * ((1u << b) - 1) + 127) / 255;
    return (f << mask_shift(m)) & m;
}
}  // namespace

COLORREF palette_color(const Palette* pal, ULONG i) {
    if (!pal) return i & 0xFFFFFF;
    switch (pal->iMode) {
    // An index past the end gives black instead of reading outside the table; the mask drops the
    // top byte of an entry, which is not part of the colour.
    case PAL_INDEXED: return i < pal->colors.size() ? (pal->colors[i] & 0xFFFFFF) : 0;
    case PAL_RGB: return i & 0xFFFFFF;
    // COLORREF keeps red in the low byte, so this swaps the outer bytes: 0x112233 becomes
    // 0x332211.
    case PAL_BGR: return RGB(BYTE(i >> 16), BYTE(i >> 8), BYTE(i));
    case PAL_BITFIELDS:
        return RGB(field_get(i, pal->flRed), field_get(i, pal->flGreen), field_get(i, pal->flBlue));
    default: return i & 0xFFFFFF;
    }
}

ULONG palette_index(const Palette* pal, COLORREF rgb) {
    rgb &= 0xFFFFFF;
    if (!pal) return rgb;
    const BYTE r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    switch (pal->iMode) {
    case PAL_INDEXED: {
        ULONG best = 0;
        // -1 means that no entry has been measured yet, so the first one is always taken.
        long bestD = -1;
        for (size_t k = 0; k < pal->colors.size(); ++k) {
            const COLORREF c = pal->colors[k];
            const long dr = long(GetRValue(c)) - r, dg = long(GetGValue(c)) - g, db = long(GetBValue(c)) - b;
            // Squared distance weighted by how bright each channel looks: a difference of 10 costs
            // 5900 in green but 1100 in blue. The largest sum, 255 * 255 * 100 = 6502500, fits a
            // 32-bit long.
            const long d = dr * dr * 30 + dg * dg * 59 + db * db * 11;
            // The strict comparison keeps the lowest index among equally near entries, so
            // duplicate colours resolve to the first.
            if (bestD < 0 || d < bestD) { bestD = d; best = ULONG(k); }
            if (d == 0) break;
        }
        return best;
    }
    case PAL_RGB: return rgb;
    case PAL_BGR: return ULONG(b) | ULONG(g) << 8 | ULONG(r) << 16;
    case PAL_BITFIELDS: return field_put(r, pal->flRed) | field_put(g, pal->flGreen) | field_put(b, pal->flBlue);
    default: return rgb;
    }
}

// Without a translation the engine takes the bitmap conventions: white is all ones
// in 1, 4 and 8 bits (grey levels), 5-6-5 in 16 bits, blue in the low byte above that.
ULONG rgb_to_surface(const SURFOBJ* so, XLATEOBJ* pxlo, COLORREF rgb) {
    // A translation decides the value alone; the surface format is not consulted.
    if (pxlo) return XLATEOBJ_iXlate(pxlo, rgb & 0xFFFFFF);
    const ULONG r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    // The weights add up to 100, so white stays 255 and becomes 15 in 4 bits and 1 in 1 bit.
    const ULONG grey = (30 * r + 59 * g + 11 * b) / 100;
    switch (so->iBitmapFormat) {
    case BMF_1BPP: return grey >= 128 ? 1 : 0;
    case BMF_4BPP: return grey >> 4;
    case BMF_8BPP: return grey;
    // Low bits are cut, not rounded: red 255, green 128, blue 0 gives 31 << 11 | 32 << 5 = 0xFC00.
    case BMF_16BPP: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    default: return b | g << 8 | r << 16;
    }
}

}  // namespace eng

using namespace eng;

// ---- devices -----------------------------------------------------------------------------------

PLAT_EXPORT HDEV EngHostCreateDevice(const DRVENABLEDATA* pded) {
    // A count of 0 needs no table and makes a device without driver functions.
    if (!pded || (pded->c && !pded->pdrvfn)) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto d = std::make_unique<Device>();
    for (ULONG i = 0; i < pded->c; ++i) {
        const DRVFN& f = pded->pdrvfn[i];
        // Entries with an index of 128 or more are skipped without an error, and a repeated index
        // keeps the last function given.
        if (f.iFunc < 128) d->fn[f.iFunc] = f.pfn;
    }
    return reinterpret_cast<HDEV>(devices().add(std::move(d)));
}

PLAT_EXPORT VOID EngHostSetDevicePdev(HDEV hdev, DHPDEV dhpdev) {
    // EngAssociateSurface copies this value into the surface, so it has to be set before surfaces
    // are associated; those associated earlier keep the old one.
    if (Device* d = devices().find(hdev)) d->dhpdev = dhpdev;
}

PLAT_EXPORT PVOID EngHostDriverFunction(HDEV hdev, ULONG iFunc) {
    Device* d = devices().find(hdev);
    return d && iFunc < 128 ? d->fn[iFunc] : nullptr;
}

PLAT_EXPORT VOID EngHostDeleteDevice(HDEV hdev) { devices().remove(hdev); }

PLAT_EXPORT FLONG EngHostSurfaceHooks(HSURF hsurf) {
    Surface* s = surface_of(hsurf);
    return s ? s->hooks : 0;
}

PLAT_EXPORT BOOL EngHostIsBandingSurface(HSURF hsurf) {
    Surface* s = surface_of(hsurf);
    return s ? s->banding : FALSE;
}

PLAT_EXPORT BOOL EngHostSetStyleStep(HSURF hsurf, LONG xStep, LONG yStep, LONG den) {
    Surface* s = surface_of(hsurf);
    // The cosmetic dash code in eng_stroke.cpp divides the steps by den and multiplies pixel
    // lengths by the result. With xStep 1 and den 3, a horizontal run of 30 pixels uses up 10
    // style units.
    if (!s || xStep <= 0 || yStep <= 0 || den <= 0) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    s->styleX = xStep;
    s->styleY = yStep;
    s->styleDen = den;
    return TRUE;
}

// ---- surfaces ----------------------------------------------------------------------------------

PLAT_EXPORT HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
    const ULONG bpp = format_bpp(iFormat);
    if (!bpp || sizl.cx <= 0 || sizl.cy <= 0 || lWidth < 0) {
        std::fprintf(stderr, "EngCreateBitmap: format %u, %dx%d, width %d refused\n", iFormat, sizl.cx, sizl.cy, lWidth);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Sizes are worked out in 64 bits so that large dimensions cannot wrap before the limit is
    // checked. This is the least a row needs: 10 pixels at 1 bit take 2 bytes.
    const uint64_t rowBytes = (uint64_t(sizl.cx) * bpp + 7) / 8;
    uint64_t stride = uint64_t(lWidth);
    // Rows of engine-allocated bitmaps are padded to 4 bytes: 10 pixels at 24 bits need 30 bytes
    // and get 32. For a caller's buffer the layout is not guessed, so a width of 0 is refused by
    // the next check.
    if (stride == 0 && !pvBits) stride = (uint64_t(sizl.cx) * bpp + 31) / 32 * 4;
    // The upper limit keeps the total size and the signed lDelta within 31 bits.
    if (stride < rowBytes || stride * uint64_t(sizl.cy) > 0x7FFFFFFFull) {
        std::fprintf(stderr, "EngCreateBitmap: stride %llu for %dx%d at %u bits refused\n",
                     (unsigned long long)stride, sizl.cx, sizl.cy, bpp);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = std::make_unique<Surface>();
    const size_t cb = size_t(stride * uint64_t(sizl.cy));
    BYTE* bits = static_cast<BYTE*>(pvBits);
    // A caller's buffer is used in place and stays the caller's to free, so it must outlive the
    // surface; only memory allocated here belongs to it.
    if (!bits) {
        s->owned.reset(new (std::nothrow) BYTE[cb]);
        if (!s->owned) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
        if (!(fl & BMF_NOZEROINIT)) std::memset(s->owned.get(), 0, cb);
        bits = s->owned.get();
    }
    SURFOBJ& so = s->so;
    so.sizlBitmap = sizl;
    so.cjBits = ULONG(cb);
    so.pvBits = bits;
    if (fl & BMF_TOPDOWN) {
        so.pvScan0 = bits;
        so.lDelta = LONG(stride);
    } else {
        // Bottom-up: row 0 is stored last and the step is negative. With a stride of 32 and 10
        // rows, pvScan0 is bits + 288 and row 9 lies at bits.
        so.pvScan0 = bits + (sizl.cy - 1) * stride;
        so.lDelta = -LONG(stride);
    }
    so.iUniq = next_uniq();
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = USHORT(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE | BMF_USERMEM));
    Surface* p = surfaces().add(std::move(s));
    // The handle is the registered object's own address, so it can only be filled in after add.
    p->so.hsurf = reinterpret_cast<HSURF>(p);
    return reinterpret_cast<HBITMAP>(p);
}

PLAT_EXPORT HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
    if (sizl.cx <= 0 || sizl.cy <= 0) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto s = std::make_unique<Surface>();
    // No pixel pointer is set for a device surface; dhsurf is the driver's own handle to it.
    s->so.dhsurf = dhsurf;
    s->so.sizlBitmap = sizl;
    s->so.iUniq = next_uniq();
    s->so.iBitmapFormat = iFormatCompat;
    s->so.iType = STYPE_DEVICE;
    Surface* p = surfaces().add(std::move(s));
    p->so.hsurf = reinterpret_cast<HSURF>(p);
    return reinterpret_cast<HSURF>(p);
}

PLAT_EXPORT BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
    Surface* s = surface_of(hsurf);
    Device* d = devices().find(hdev);
    // One flag outside HOOK_FLAGS refuses the whole call, before anything in the surface has
    // changed.
    if (!s || !d || (flHooks & ~FLONG(HOOK_FLAGS))) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // The surface keeps the device's address, so the device has to outlive its use through the
    // surface.
    s->device = d;
    s->hooks = flHooks;
    s->so.hdev = hdev;
    s->so.dhpdev = d->dhpdev;
    return TRUE;
}

PLAT_EXPORT BOOL EngMarkBandingSurface(HSURF hsurf) {
    Surface* s = surface_of(hsurf);
    if (!s) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    s->banding = TRUE;
    return TRUE;
}

PLAT_EXPORT BOOL EngDeleteSurface(HSURF hsurf) {
    if (!surfaces().remove(hsurf)) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    return TRUE;
}

PLAT_EXPORT SURFOBJ* EngLockSurface(HSURF hsurf) {
    Surface* s = surface_of(hsurf);
    if (!s) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    ++s->locks;
    // Points into the registered Surface itself, not a copy, so it is valid only as long as the
    // surface exists.
    return &s->so;
}

PLAT_EXPORT VOID EngUnlockSurface(SURFOBJ* pso) {
    // An unlock without a matching lock is ignored, which keeps the count from going below zero.
    if (Surface* s = surface_of(pso); s && s->locks > 0) --s->locks;
}

PLAT_EXPORT BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
    if (!has_bits(pso) || !prcl) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    RECTL r = ordered(*prcl);
    // A rectangle wholly outside the surface counts as success with nothing to erase. Past this
    // point the rectangle has at least one row and one column.
    if (!intersect(r, RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy})) return TRUE;
    iColor &= format_mask(pso->iBitmapFormat);
    const ULONG bpp = format_bpp(pso->iBitmapFormat);
    // Pixels here share bytes, so copying whole bytes could overwrite neighbours outside the
    // rectangle: at 4 bits, a left edge of 1 shares its byte with pixel 0.
    if (bpp < 8) {
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) put_pixel(pso, x, y, iColor);
        return TRUE;
    }
    // Whole-byte pixels: the first row is written pixel by pixel, the others copied from it,
    // since page-sized surfaces are erased at every page.
    const size_t bytes = size_t(bpp / 8), span = size_t(r.right - r.left) * bytes;
    for (LONG x = r.left; x < r.right; ++x) put_pixel(pso, x, r.top, iColor);
    const BYTE* first = row(pso, r.top) + size_t(r.left) * bytes;
    // Only the rectangle's width is copied, leaving pixels beside it untouched: columns 10 to 20
    // at 24 bits are 30 bytes from offset 30.
    for (LONG y = r.top + 1; y < r.bottom; ++y) std::memcpy(row(pso, y) + size_t(r.left) * bytes, first, span);
    return TRUE;
}

// ---- palettes ----------------------------------------------------------------------------------

PLAT_EXPORT HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                      FLONG flBlue) {
    auto p = std::make_unique<Palette>();
    p->iMode = iMode;
    switch (iMode) {
    case PAL_INDEXED:
        if (!cColors || !pulColors || cColors > 65536) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
        // The colours are copied, so the caller's array may go away after the call.
        p->colors.assign(pulColors, pulColors + cColors);
        break;
    case PAL_BITFIELDS:
        // An empty mask would make its channel read as 0 and drop it on writing, so all three are
        // required.
        if (!flRed || !flGreen || !flBlue) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
        p->flRed = flRed; p->flGreen = flGreen; p->flBlue = flBlue;
        break;
    case PAL_RGB:
    case PAL_BGR:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<HPALETTE>(palettes().add(std::move(p)));
}

PLAT_EXPORT BOOL EngDeletePalette(HPALETTE hpal) {
    if (!palettes().remove(hpal)) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    return TRUE;
}

PLAT_EXPORT ULONG EngHostPaletteIndex(HPALETTE hpal, COLORREF rgb) {
    // A null handle means no palette, and palette_index then returns the colour's low 24 bits
    // unchanged.
    return palette_index(hpal ? palettes().find(hpal) : nullptr, rgb);
}

PLAT_EXPORT COLORREF EngHostPaletteColor(HPALETTE hpal, ULONG iColor) {
    return palette_color(hpal ? palettes().find(hpal) : nullptr, iColor);
}
