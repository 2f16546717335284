// Pens, brushes, bitmaps and regions: their creation, the stock set, their selection into DCs, the
// bits of bitmaps, the DC's clip rectangles and drawing attributes.
#include "gdi_objects.h"
#include "engine/eng_internal.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace gdi {

namespace {
// The registry holds a shared pointer in its own heap cell, so a handle is one reference among
// several: a DC that has the object selected holds another. Being a function-local static, it is
// built at first use.
eng::Registry<std::shared_ptr<Obj>>& objs() { static eng::Registry<std::shared_ptr<Obj>> r; return r; }

void fail(DWORD e) { SetLastError(e); }

HGDIOBJ add(std::shared_ptr<Obj> o) { return objs().add(std::make_unique<std::shared_ptr<Obj>>(std::move(o))); }

// Bitmaps larger than this are refused rather than allocated.
constexpr size_t kMaxBitmapBytes = size_t(256) << 20;

}  // namespace

// Refuses sizes or depths it cannot lay out, then returns a bitmap whose pixels are all zero and
// lie in its own buffer. Rows are padded by kind: 10 monochrome pixels are 10 bits, so a device
// row takes 2 bytes and a DIB row 4; 3 pixels at 24 bits are 72 bits, so 10 bytes against 12.
std::shared_ptr<Bitmap> new_bitmap(LONG cx, LONG cy, int bpp, bool dib, bool bottomUp) {
    // Indexed and 16-bit pixels come with a DIB's colour table or layout; device bitmaps have neither.
    const bool known = bpp == 1 || bpp == 24 || bpp == 32 || (dib && (bpp == 4 || bpp == 8 || bpp == 16));
    if (cx <= 0 || cy <= 0 || !known) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
    const size_t rowBits = size_t(cx) * size_t(bpp);
    // Device-dependent rows end on a 16-bit boundary, DIB rows on a 32-bit one.
    const size_t stride = dib ? (rowBits + 31) / 32 * 4 : (rowBits + 15) / 16 * 2;
    // The sides are bounded first, so the product is taken only for sides of at most 65535. The
    // limit itself is allowed: 8192 by 8192 at 32 bits is exactly 256 MiB and passes.
    if (cx > 65535 || cy > 65535 || stride * size_t(cy) > kMaxBitmapBytes) { fail(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
    auto b = std::make_shared<Bitmap>();
    b->cx = cx;
    b->cy = cy;
    b->bpp = bpp;
    b->stride = LONG(stride);
    b->dib = dib;
    b->bottomUp = bottomUp;
    b->own.assign(stride * size_t(cy), 0);
    // `bits` points into `own`, so a member-wise copy of a Bitmap still points at the source's
    // pixels until it is re-aimed, as CreateBrushIndirect does.
    b->bits = b->own.data();
    return b;
}

namespace {

// Takes NULL so that a caller can pass on the result of new_bitmap unchecked; the error new_bitmap
// set then stands.
HGDIOBJ add_bitmap(std::shared_ptr<Bitmap> b) {
    if (!b) return nullptr;
    auto o = std::make_shared<Obj>();
    o->type = OBJ_BITMAP;
    o->bm = std::move(b);
    return add(std::move(o));
}

// Builds one stock object, or returns NULL for an index it has none for. The stock flag makes
// delete_drawing_object keep the handle and SetDIBits refuse to write.
std::shared_ptr<Obj> make_stock(int i) {
    auto o = std::make_shared<Obj>();
    o->stock = true;
    switch (i) {
    case WHITE_BRUSH: case LTGRAY_BRUSH: case GRAY_BRUSH: case DKGRAY_BRUSH: case BLACK_BRUSH: case DC_BRUSH: {
        static const COLORREF c[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
        o->type = OBJ_BRUSH;
        // The table is indexed by the brush constants themselves, WHITE_BRUSH being 0 and
        // BLACK_BRUSH 4. DC_BRUSH lies beyond it and must be answered before the lookup.
        o->color = i == DC_BRUSH ? 0xFFFFFF : c[i];
        return o;
    }
    case NULL_BRUSH: o->type = OBJ_BRUSH; o->style = BS_NULL; return o;
    case WHITE_PEN: o->type = OBJ_PEN; o->color = 0xFFFFFF; return o;
    case BLACK_PEN: case DC_PEN: o->type = OBJ_PEN; return o;
    case NULL_PEN: o->type = OBJ_PEN; o->style = PS_NULL; return o;
    // new_bitmap leaves the pixel 0, so it is set to white here. The object stands in wherever a
    // memory DC has no bitmap selected.
    case -1: o->type = OBJ_BITMAP; o->bm = new_bitmap(1, 1, 1, false, false); o->bm->put(0, 0, 0xFFFFFF); return o;
    default: return nullptr;
    }
}

// Stock objects by index; -1 is the 1x1 monochrome bitmap of a new memory DC.
struct Stock {
    // Slots are shifted by one to make room for index -1: the monochrome bitmap is in slot 0,
    // WHITE_BRUSH (0) in slot 1 and BLACK_PEN (7) in slot 8. `h` runs parallel to it.
    std::shared_ptr<Obj> obj[20];
    HGDIOBJ h[20] = {};
    Stock() {
        for (int i = -1; i < 19; ++i) {
            auto o = make_stock(i);
            // A skipped index leaves a NULL object and a NULL handle in its slot, which stock_obj
            // and stock_handle then return as they are.
            if (!o) continue;
            obj[i + 1] = o;
            h[i + 1] = add(o);
        }
    }
};
// Building the set calls add(), so the registry is complete before this static is and is destroyed
// after it.
Stock& stock() { static Stock s; return s; }

// Right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10. Rectangles that
// merely touch therefore share no point.
bool in_rects(const std::vector<RECT>& v, LONG x, LONG y) {
    for (const RECT& r : v)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

// Maps two opposite corners and sorts them, because a mapping with an axis running upwards or
// leftwards swaps them, and the clip code needs left below right and top below bottom.
RECT to_device(const Dc* d, int l, int t, int r, int b) {
    POINT p[2] = {{l, t}, {r, b}};
    // The cast relies on a DC's handle being the address of its Dc; select_drawing_object relies
    // on the same.
    LPtoDP(reinterpret_cast<HDC>(const_cast<Dc*>(d)), p, 2);
    RECT o{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
    return o;
}

// The DC's clip as rectangles; unclipped: the whole coordinate space.
std::vector<RECT> clip_or_all(const Dc* d) {
    if (d->st.clipped) return d->st.clip;
    // Half the integer range each way keeps the width within an int: 1073741823 + 1073741824 is
    // exactly INT_MAX.
    return {RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2}};
}
}  // namespace

// A type of 0 accepts an object of any kind. The result is a reference of its own, so the object
// stays alive for the caller even if the handle is removed meanwhile. No error is set here; the
// callers choose the code.
std::shared_ptr<Obj> obj_of(HGDIOBJ h, DWORD type) {
    auto* p = objs().find(h);
    if (!p || (type && (*p)->type != type)) return nullptr;
    return *p;
}
std::shared_ptr<Obj> stock_obj(int i) { return (i >= -1 && i < 19) ? stock().obj[i + 1] : nullptr; }
HGDIOBJ stock_handle(int i) { return (i >= -1 && i < 19) ? stock().h[i + 1] : nullptr; }
// A DC that never had a pen or brush selected holds NULL, and these two turn that into the stock
// object, so drawing code need not test for it.
std::shared_ptr<Obj> dc_pen(const Dc* d) { return d->st.pen ? d->st.pen : stock_obj(BLACK_PEN); }
std::shared_ptr<Obj> dc_brush(const Dc* d) { return d->st.brush ? d->st.brush : stock_obj(WHITE_BRUSH); }

// Stores the object and its handle together and returns the handle that was selected before. Where
// nothing was selected yet it returns the stock handle, so a caller that puts the old object back
// gets the initial state without a special case.
HGDIOBJ select_drawing_object(Dc* d, HGDIOBJ h) {
    auto o = obj_of(h);
    if (!o) { fail(ERROR_INVALID_HANDLE); return nullptr; }
    switch (o->type) {
    case OBJ_PEN: {
        HGDIOBJ old = d->st.hpen ? d->st.hpen : stock_handle(BLACK_PEN);
        // The shared pointer keeps the pen usable if its handle is deleted while selected; the
        // handle is stored beside it to be handed back later.
        d->st.pen = o;
        d->st.hpen = h;
        return old;
    }
    case OBJ_BRUSH: {
        HGDIOBJ old = d->st.hbrush ? d->st.hbrush : stock_handle(WHITE_BRUSH);
        d->st.brush = o;
        d->st.hbrush = h;
        return old;
    }
    case OBJ_BITMAP: {
        // Only memory DCs hold bitmaps.
        if (d->screen) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
        HGDIOBJ old = d->hbitmap ? d->hbitmap : stock_handle(-1);
        // The bitmap belongs to the Dc and not to its DcState, so the states kept in `saved` do
        // not include it, unlike the pen and brush.
        d->bitmap = o;
        d->hbitmap = h;
        return old;
    }
    case OBJ_REGION:
        // A region is copied into the clip rather than held, so there is no previous object to
        // return. The caller gets the region kind from SelectClipRgn dressed as a handle.
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(reinterpret_cast<HDC>(d), reinterpret_cast<HRGN>(h))));
    default:
        fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
}

// Returns false for a handle that is not in this registry, without setting an error.
bool delete_drawing_object(HGDIOBJ h) {
    auto o = obj_of(h);
    if (!o) return false;
    // Stock handles are shared by the whole program, so deletion reports success and does nothing.
    // Callers can reach this unknowingly: CreateBitmap returns a stock handle for a zero size.
    if (o->stock) return true;
    // A DC still holding the object keeps its own reference; the handle goes now.
    objs().remove(objs().find(h));
    return true;
}

// Describes the object in the structure for its kind. With a NULL buffer the result is the size
// needed; otherwise it is the number of bytes copied.
int get_drawing_object(HGDIOBJ h, int c, void* pv) {
    auto o = obj_of(h);
    if (!o) { fail(ERROR_INVALID_HANDLE); return 0; }
    auto put = [&](const void* src, int n) {
        if (!pv) return n;
        // A short buffer gets the leading part only: with room for 10 bytes of a 16-byte LOGPEN,
        // 10 are copied and 10 returned. A zero or negative size copies nothing.
        n = std::min(n, c);
        if (n <= 0) return 0;
        std::memcpy(pv, src, size_t(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        LOGPEN lp{o->style, POINT{o->width, 0}, o->color};
        return put(&lp, int(sizeof lp));
    }
    case OBJ_BRUSH: {
        // A pattern brush reports a hatch of 0, since CreateBrushIndirect does not keep the
        // bitmap's handle.
        LOGBRUSH lb{o->style, o->color, ULONG_PTR(o->hatch)};
        return put(&lb, int(sizeof lb));
    }
    case OBJ_BITMAP: {
        const Bitmap& b = *o->bm;
        DIBSECTION ds{};
        ds.dsBm = BITMAP{0, b.cx, b.cy, b.stride, 1, WORD(b.bpp), b.dib ? b.bits : nullptr};
        // A DIB section answers with the full DIBSECTION for a size query or a large enough
        // buffer, and with the leading BITMAP alone for a smaller one. copy_bitmap in gdi_icon.cpp
        // depends on this: it passes room for a BITMAP and requires exactly that size back.
        if (!b.dib || (pv && c < int(sizeof(DIBSECTION)))) return put(&ds.dsBm, int(sizeof(BITMAP)));
        // The sign of the height carries the row order: positive for bottom up, negative for top
        // down.
        ds.dsBmih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), b.cx, b.bottomUp ? b.cy : -b.cy, 1, WORD(b.bpp), BI_RGB,
                                     DWORD(b.stride) * DWORD(b.cy), 0, 0, 0, 0};
        return put(&ds, int(sizeof ds));
    }
    case OBJ_PAL: {
        // Only the number of entries is given; the colours come from GetPaletteEntries. The count
        // fits, as CreatePalette took it from a WORD.
        const WORD n = WORD(o->entries.size());
        return put(&n, int(sizeof n));
    }
    default:
        fail(ERROR_INVALID_HANDLE);
        return 0;
    }
}

// Splits the plane at every edge of both lists and keeps the cells the operation lets through,
// joined along rows.
std::vector<RECT> combine_rects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
    // The sorted, distinct edges cut the plane into cells that lie wholly inside or outside every
    // rectangle. With a from 0 to 10 and b from 5 to 15 on the same rows, the columns are 0-5,
    // 5-10 and 10-15; RGN_AND keeps the second, RGN_DIFF the first.
    std::vector<LONG> xs, ys;
    for (const auto* v : {&a, &b})
        for (const RECT& r : *v) {
            // An empty rectangle covers nothing, and its edges would only cut more cells.
            if (r.left >= r.right || r.top >= r.bottom) continue;
            xs.push_back(r.left); xs.push_back(r.right);
            ys.push_back(r.top); ys.push_back(r.bottom);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<RECT> out;
    // Written as j + 1 < size because size() - 1 would wrap round when both lists are empty; the
    // result is then empty too.
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        RECT run{0, 0, 0, 0};
        bool open = false;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Testing the cell's top left corner decides for the whole cell, as no edge runs
            // through its inside.
            const bool ia = in_rects(a, xs[i], ys[j]), ib = in_rects(b, xs[i], ys[j]);
            bool keep = false;
            switch (mode) {
            case RGN_AND: keep = ia && ib; break;
            case RGN_OR: keep = ia || ib; break;
            case RGN_XOR: keep = ia != ib; break;
            case RGN_DIFF: keep = ia && !ib; break;
            default: keep = ia; break;
            }
            // The run grows only if it ends where this cell starts. A dropped cell leaves a gap,
            // so the next kept cell closes the run and opens another: 0-10 XOR 3-6 gives 0-3 and
            // 6-10.
            if (keep && open && run.right == xs[i]) run.right = xs[i + 1];
            else if (keep) {
                if (open) out.push_back(run);
                run = RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]};
                open = true;
            }
        }
        // The last run of a row has no later cell to close it, so it is written out here.
        if (open) out.push_back(run);
    }
    return out;
}

int region_kind(const std::vector<RECT>& r) { return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

}  // namespace gdi

using namespace gdi;

// ---- pens and brushes ------------------------------------------------------------------------

PLAT_EXPORT HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
    auto o = std::make_shared<Obj>();
    o->type = OBJ_PEN;
    o->style = UINT(iStyle);
    o->width = std::max(cWidth, 0);
    // Styled lines are one pixel wide; a wider pen with a dash style draws solid.
    if (o->width > 1 && iStyle >= PS_DASH && iStyle <= PS_DASHDOTDOT) o->style = PS_SOLID;
    // The top byte of a COLORREF is a flag for palette colours, not part of the colour, and is
    // dropped.
    o->color = color & 0xFFFFFF;
    return reinterpret_cast<HPEN>(add(std::move(o)));
}

PLAT_EXPORT HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
    const DWORD kind = iPenStyle & PS_STYLE_MASK;
    const bool user = kind == PS_USERSTYLE;
    // A user style needs 1 to 16 dash lengths and any other style must come with none. PS_COSMETIC
    // is 0, so a pen given no type flag counts as cosmetic and must have width 1.
    if (!plbrush || (kind > PS_INSIDEFRAME && !user) || (user && (!pstyle || cStyle == 0 || cStyle > 16)) ||
        (!user && cStyle) || ((iPenStyle & PS_TYPE_MASK) == PS_COSMETIC && cWidth != 1) || cWidth > 0x7FFF) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_shared<Obj>();
    o->type = OBJ_PEN;
    // The whole style word is kept, with its type, cap and join bits, so a reader must mask it
    // with PS_STYLE_MASK before comparing it with a dash style; pens from CreatePen hold the plain
    // style.
    o->style = iPenStyle;
    o->width = LONG(cWidth);
    o->color = plbrush->lbColor & 0xFFFFFF;
    if (user) o->dashes.assign(pstyle, pstyle + cStyle);
    return reinterpret_cast<HPEN>(add(std::move(o)));
}

// The solid, hatch and pattern creators all end here, so the checks and the copying of a pattern
// are in one place.
PLAT_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb || (lb->lbStyle > BS_PATTERN) || (lb->lbStyle == BS_HATCHED && lb->lbHatch > HS_DIAGCROSS)) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto o = std::make_shared<Obj>();
    o->type = OBJ_BRUSH;
    o->style = lb->lbStyle;
    o->color = lb->lbColor & 0xFFFFFF;
    o->hatch = LONG(lb->lbHatch);
    if (lb->lbStyle == BS_PATTERN) {
        // For a pattern brush lbHatch carries the bitmap's handle instead of a hatch number.
        auto bm = obj_of(reinterpret_cast<HGDIOBJ>(lb->lbHatch), OBJ_BITMAP);
        if (!bm) { fail(ERROR_INVALID_HANDLE); return nullptr; }
        o->pattern = std::make_shared<Bitmap>(*bm->bm);   // the brush keeps a copy of the bits
        // The copied `bits` still points at the source's pixels. If the source owned them, the
        // copied buffer already has them and only the pointer moves; otherwise stride times height
        // bytes are fetched into a buffer of the brush's own.
        if (!o->pattern->own.empty()) o->pattern->bits = o->pattern->own.data();
        else {
            o->pattern->own.assign(o->pattern->bits, o->pattern->bits + size_t(o->pattern->stride) * size_t(o->pattern->cy));
            o->pattern->bits = o->pattern->own.data();
        }
        // The brush no longer depends on the bitmap, whose handle may be deleted at any time, so
        // no trace of the handle is left here.
        o->hatch = 0;
    }
    return reinterpret_cast<HBRUSH>(add(std::move(o)));
}

PLAT_EXPORT HPALETTE CreatePalette(const LOGPALETTE* plpal) {
    if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
    auto o = std::make_shared<Obj>();
    o->type = OBJ_PAL;
    o->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    return reinterpret_cast<HPALETTE>(add(std::move(o)));
}

// Without a buffer the result is the palette's size; a start at or past the end gives 0 with no
// error set.
PLAT_EXPORT UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
    auto o = obj_of(hpal, OBJ_PAL);
    if (!o) { fail(ERROR_INVALID_HANDLE); return 0; }
    const UINT n = UINT(o->entries.size());
    if (!pPalEntries) return n;
    if (iStart >= n) return 0;
    // The subtraction cannot wrap, since iStart is known to be below n. Of 16 entries, asking for
    // 20 from entry 10 gives 6.
    const UINT c = std::min(cEntries, n - iStart);
    std::copy_n(o->entries.begin() + iStart, c, pPalEntries);
    return c;
}

PLAT_EXPORT HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}
PLAT_EXPORT HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
    if (iHatch < 0) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
    LOGBRUSH lb{BS_HATCHED, color, ULONG_PTR(iHatch)};
    return CreateBrushIndirect(&lb);
}
PLAT_EXPORT HBRUSH CreatePatternBrush(HBITMAP hbm) {
    LOGBRUSH lb{BS_PATTERN, 0, ULONG_PTR(hbm)};
    return CreateBrushIndirect(&lb);
}

// Fonts are kept apart from the drawing objects, and both font indexes give the same handle. An
// index without an object yields NULL.
PLAT_EXPORT HGDIOBJ GetStockObject(int i) {
    if (i == SYSTEM_FONT || i == DEFAULT_GUI_FONT) return stock_font_handle();
    return stock_handle(i);
}

// Drawing objects, fonts and DCs are looked up in separate places, so an error is set only after
// all three have failed.
PLAT_EXPORT DWORD GetObjectType(HGDIOBJ h) {
    if (auto o = obj_of(h)) return o->type;
    if (font_of(h)) return OBJ_FONT;
    if (Dc* d = dc_of(reinterpret_cast<HDC>(h))) return d->screen ? OBJ_DC : OBJ_MEMDC;
    fail(ERROR_INVALID_HANDLE);
    return 0;
}

// Answers with the stock handle where nothing was selected, in agreement with what
// select_drawing_object returns as the old object. A screen DC has no bitmap: that gives NULL
// without an error.
PLAT_EXPORT HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    Dc* d = dc_of(hdc);
    if (!d) { fail(ERROR_INVALID_HANDLE); return nullptr; }
    switch (type) {
    case OBJ_PEN: return d->st.hpen ? d->st.hpen : stock_handle(BLACK_PEN);
    case OBJ_BRUSH: return d->st.hbrush ? d->st.hbrush : stock_handle(WHITE_BRUSH);
    case OBJ_FONT: return d->st.hfont ? d->st.hfont : stock_font_handle();
    case OBJ_BITMAP: return d->screen ? nullptr : d->hbitmap ? d->hbitmap : stock_handle(-1);
    default: fail(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// ---- bitmaps ---------------------------------------------------------------------------------

PLAT_EXPORT HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits) {
    if (nPlanes != 1) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
    // A zero side yields the shared stock bitmap, not a new one.
    if (nWidth == 0 || nHeight == 0) return reinterpret_cast<HBITMAP>(stock_handle(-1));
    auto b = new_bitmap(nWidth, nHeight, int(nBitCount), false, false);
    if (!b) return nullptr;
    // The caller's buffer must hold full rows padded to 16 bits: a 10 by 4 monochrome bitmap reads
    // 2 times 4, or 8 bytes.
    if (lpBits) std::memcpy(b->bits, lpBits, b->own.size());
    return reinterpret_cast<HBITMAP>(add_bitmap(std::move(b)));
}

PLAT_EXPORT HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    Dc* d = dc_of(hdc);
    if (!d) { fail(ERROR_INVALID_HANDLE); return nullptr; }
    if (cx == 0 || cy == 0) return reinterpret_cast<HBITMAP>(stock_handle(-1));
    // A memory DC still holding its first bitmap is monochrome, as that bitmap is.
    const int bpp = (!d->screen && d->bitmap) ? d->bitmap->bm->bpp : !d->screen ? 1 : 32;
    // Indexed and 16-bit pixels exist only in DIB sections: the new bitmap is one like the DC's.
    if (bpp == 4 || bpp == 8 || bpp == 16) {
        auto b = new_bitmap(cx, cy, bpp, true, false);
        // The pixels are indices, so they mean the same colours only with the DC bitmap's table
        // copied along.
        if (b) b->colors = d->bitmap->bm->colors;
        return reinterpret_cast<HBITMAP>(add_bitmap(std::move(b)));
    }
    return reinterpret_cast<HBITMAP>(add_bitmap(new_bitmap(cx, cy, bpp, false, false)));
}

PLAT_EXPORT HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection, DWORD) {
    // Cleared before any check, so a failing call leaves the caller NULL rather than an old
    // pointer.
    if (ppvBits) *ppvBits = nullptr;
    // Only uncompressed sections in their own memory are made. INT_MIN is refused because its
    // negation below would overflow, and a colour count may not exceed what the depth can index,
    // 16 for 4 bits.
    if (!pbmi || usage != DIB_RGB_COLORS || hSection || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        pbmi->bmiHeader.biCompression != BI_RGB || pbmi->bmiHeader.biHeight == INT_MIN ||
        (pbmi->bmiHeader.biBitCount <= 8 && pbmi->bmiHeader.biClrUsed > (1u << pbmi->bmiHeader.biBitCount))) {
        fail(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    auto b = new_bitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biBitCount, true, h.biHeight > 0);
    if (!b) return nullptr;
    // An indexed section keeps the caller's colours: its pixels are indices into them.
    if (h.biBitCount <= 8) {
        // A count of 0 stands for the full table, such as 256 colours at 8 bits.
        const DWORD n = h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount;
        // The table follows the header by its stated size, which may be larger than
        // BITMAPINFOHEADER.
        const auto* q = reinterpret_cast<const BYTE*>(pbmi) + h.biSize;
        for (DWORD i = 0; i < n; ++i, q += 4) b->colors.push_back(ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0]);
    }
    // Read before `b` is moved into the object, after which it is empty. The address stays good
    // because the buffer moves with the bitmap and is not reallocated.
    BYTE* bits = b->bits;
    HBITMAP r = reinterpret_cast<HBITMAP>(add_bitmap(std::move(b)));
    if (ppvBits) *ppvBits = bits;
    return r;
}

PLAT_EXPORT LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
    auto o = obj_of(hbit, OBJ_BITMAP);
    if (!o || cb < 0) { fail(ERROR_INVALID_PARAMETER); return 0; }
    const Bitmap& b = *o->bm;
    // Rows as a device bitmap holds them: top down, each ending on a 16-bit boundary.
    const LONG rowBytes = LONG((size_t(b.cx) * size_t(b.bpp) + 15) / 16 * 2);
    const LONG total = rowBytes * b.cy;
    if (!lpvBits) return total;
    const LONG n = std::min(cb, total);
    auto* out = static_cast<BYTE*>(lpvBits);
    // Stops at the caller's size even within a row. A 10 by 4 monochrome bitmap has 2-byte rows
    // and 8 bytes in all; with cb at 5, rows 0 and 1 are copied whole and row 2 gives one byte.
    for (LONG y = 0; y * rowBytes < n; ++y) {
        const LONG take = std::min(rowBytes, n - y * rowBytes);
        // A DIB's rows may be longer than the ones returned, so their extra padding is left
        // behind: 3 pixels at 24 bits are stored in 12 bytes and returned in 10.
        std::memcpy(out + y * rowBytes, b.line(y), size_t(std::min(take, b.stride)));
        if (take > b.stride) std::memset(out + y * rowBytes + b.stride, 0, size_t(take - b.stride));
    }
    return n;
}

namespace {
// A pixel of a DIB row in the format of `h` (BI_RGB, colours after the header) as 0x00RRGGBB.
ULONG dib_row_pixel(const BITMAPINFO* bi, const BYTE* row, LONG x) {
    const BITMAPINFOHEADER& h = bi->bmiHeader;
    if (h.biBitCount <= 8) {
        const int bpp = h.biBitCount;
        // The leftmost pixel sits in the highest bits. At 1 bit, pixel 10 is bit 5 of byte 1; at 4
        // bits, pixel 3 is the low half of byte 1.
        const ULONG i = bpp == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : bpp == 4 ? (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15 : row[x];
        const DWORD n = h.biClrUsed ? h.biClrUsed : 1u << bpp;
        // An index past the table reads as black, so no bytes beyond the table are touched.
        if (i >= n) return 0;
        const BYTE* q = reinterpret_cast<const BYTE*>(bi) + h.biSize + 4 * i;
        return ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0];
    }
    if (h.biBitCount == 16) {
        const unsigned v = unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
        // Widens 5 bits to 8 by repeating the top bits at the bottom, so that full intensity stays
        // full: 31 becomes 255, where a plain shift would give 248, and 16 becomes 132.
        auto c = [](unsigned f) { return ULONG((f << 3) | (f >> 2)); };
        return c((v >> 10) & 31) << 16 | c((v >> 5) & 31) << 8 | c(v & 31);
    }
    const BYTE* q = row + size_t(x) * (h.biBitCount / 8);
    return ULONG(q[0]) | ULONG(q[1]) << 8 | ULONG(q[2]) << 16;
}

// Whether the bitmap stores rows exactly as a DIB of `h` does: same depth and, for indexed
// pixels, the same colour table, so that rows move as they are.
bool same_rows(const Bitmap& b, const BITMAPINFO* bi) {
    const BITMAPINFOHEADER& h = bi->bmiHeader;
    // A device bitmap pads its rows to 16 bits and is never taken as equal, even at the same
    // depth.
    if (!b.dib || b.bpp != h.biBitCount) return false;
    // Above 8 bits there is no colour table to compare, so the depth alone decides.
    if (b.bpp > 8) return true;
    const DWORD n = h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount;
    if (n != b.colors.size()) return false;
    const BYTE* q = reinterpret_cast<const BYTE*>(bi) + h.biSize;
    for (DWORD i = 0; i < n; ++i, q += 4)
        if (b.colors[i] != (ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0])) return false;
    return true;
}

// Moves `cLines` DIB rows from `start` between the bitmap and a caller's buffer in the format of
// `bi`; returns the rows moved, 0 for a format it cannot take. Rows from the caller may be of any
// uncompressed depth; rows to the caller are of 24 or 32 bits, or of the bitmap's own format.
int dib_rows(Bitmap& b, const BITMAPINFO* bi, UINT start, UINT cLines, BYTE* buf, bool toBitmap) {
    const BITMAPINFOHEADER& h = bi->bmiHeader;
    const WORD bits = h.biBitCount;
    const bool depthOk = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool raw = depthOk && same_rows(b, bi);
    // Rows to the caller are converted only to 24 or 32 bits, because writing an indexed or 16-bit
    // format would need a search for matching colours or a packing step; a raw copy needs neither.
    // The widths must agree, as nothing is scaled or cut.
    if (h.biCompression != BI_RGB || !depthOk || (!toBitmap && !raw && bits != 24 && bits != 32) || h.biWidth != b.cx ||
        h.biHeight == INT_MIN || (bits <= 8 && h.biClrUsed > (1u << bits))) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool bottomUp = h.biHeight > 0;
    const size_t stride = (size_t(h.biWidth) * bits + 31) / 32 * 4;
    const int px = bits / 8;
    int moved = 0;
    for (UINT i = 0; i < cLines; ++i) {
        const LONG line = LONG(start + i);             // counted from the buffer's first row
        if (line >= rows || line >= b.cy) break;
        const LONG y = bottomUp ? rows - 1 - line : line;   // the bitmap row
        if (y < 0 || y >= b.cy) break;
        // The buffer holds only the rows asked for, its first being `start`, so the offset counts
        // from i and not from `line`.
        BYTE* p = buf + size_t(i) * stride;
        if (raw) {
            const size_t n = std::min(stride, size_t(b.stride));
            if (toBitmap) std::memcpy(b.line(y), p, n);
            else std::memcpy(p, b.line(y), n);
        } else {
            for (LONG x = 0; x < b.cx; ++x) {
                if (toBitmap) {
                    // Conversion goes through 0x00RRGGBB, which dib_row_pixel produces and the
                    // bitmap turns into its own format.
                    b.put(x, y, dib_row_pixel(bi, p, x));
                    continue;
                }
                BYTE* q = p + size_t(x) * size_t(px);
                const ULONG v = b.get(x, y);
                // Blue goes first in memory. Only 24 and 32 bits reach this point, so a pixel has
                // three bytes, or a fourth that is set to 0.
                q[0] = BYTE(v); q[1] = BYTE(v >> 8); q[2] = BYTE(v >> 16);
                if (px == 4) q[3] = 0;
            }
        }
        ++moved;
    }
    return moved;
}
}  // namespace

PLAT_EXPORT int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage) {
    auto o = obj_of(hbm, OBJ_BITMAP);
    if (!dc_of(hdc) || !o || !lpbmi || usage != DIB_RGB_COLORS) { fail(ERROR_INVALID_PARAMETER); return 0; }
    Bitmap& b = *o->bm;
    if (!lpvBits) {
        // Without a buffer the caller learns the bitmap's shape.
        BITMAPINFOHEADER& h = lpbmi->bmiHeader;
        if (h.biSize < sizeof(BITMAPINFOHEADER)) { fail(ERROR_INVALID_PARAMETER); return 0; }
        h.biWidth = b.cx;
        h.biHeight = b.cy;
        h.biPlanes = 1;
        // A depth the caller filled in is kept. If it is 0, 1 bit is proposed for a monochrome
        // bitmap and 32 for any other, both of which new_bitmap accepts.
        if (h.biBitCount == 0) h.biBitCount = WORD(b.bpp == 1 ? 1 : 32);
        h.biCompression = BI_RGB;
        // Rows are counted with DIB padding: 10 by 4 at 24 bits is 32 bytes a row, 128 in all.
        h.biSizeImage = DWORD((size_t(b.cx) * h.biBitCount + 31) / 32 * 4 * size_t(b.cy));
        return b.cy;
    }
    return dib_rows(b, lpbmi, start, cLines, static_cast<BYTE*>(lpvBits), false);
}

PLAT_EXPORT int SetDIBits(HDC, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT usage) {
    auto o = obj_of(hbm, OBJ_BITMAP);
    // Stock bitmaps are refused because the one monochrome pixel is shared by every memory DC
    // without a bitmap of its own.
    if (!o || !lpbmi || !lpBits || usage != DIB_RGB_COLORS || o->stock) { fail(ERROR_INVALID_PARAMETER); return 0; }
    // The cast drops const only to fit the shared signature; in this direction dib_rows just reads
    // the buffer.
    return dib_rows(*o->bm, lpbmi, start, cLines, static_cast<BYTE*>(const_cast<VOID*>(lpBits)), true);
}

// ---- regions and clipping --------------------------------------------------------------------

PLAT_EXPORT HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
    auto o = std::make_shared<Obj>();
    o->type = OBJ_REGION;
    const RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    // An empty rectangle is stored as no rectangle, which is how region_kind recognises
    // NULLREGION. The corners may come in any order.
    if (r.left < r.right && r.top < r.bottom) o->rects.push_back(r);
    return reinterpret_cast<HRGN>(add(std::move(o)));
}

PLAT_EXPORT HRGN CreateRectRgnIndirect(const RECT* r) {
    if (!r) { fail(ERROR_INVALID_PARAMETER); return nullptr; }
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

PLAT_EXPORT int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    auto d = obj_of(hrgnDst, OBJ_REGION), a = obj_of(hrgnSrc1, OBJ_REGION);
    // RGN_COPY ignores the second source, so its handle may be NULL; repeating the first keeps the
    // check below simple.
    auto b = iMode == RGN_COPY ? a : obj_of(hrgnSrc2, OBJ_REGION);
    if (!d || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) { fail(ERROR_INVALID_PARAMETER); return RGN_ERROR; }
    // The destination may also be a source: the combined list is complete before it replaces the
    // old one.
    d->rects = iMode == RGN_COPY ? a->rects : combine_rects(a->rects, b->rects, iMode);
    return region_kind(d->rects);
}

PLAT_EXPORT int GetRgnBox(HRGN hrgn, RECT* lprc) {
    auto o = obj_of(hrgn, OBJ_REGION);
    if (!o || !lprc) { fail(ERROR_INVALID_PARAMETER); return RGN_ERROR; }
    *lprc = RECT{0, 0, 0, 0};
    for (size_t i = 0; i < o->rects.size(); ++i) {
        const RECT& r = o->rects[i];
        // The first rectangle starts the box. Joining it to the zero rectangle would pull the
        // origin in, turning 10-20 into 0-20.
        if (i == 0) *lprc = r;
        else *lprc = RECT{std::min(lprc->left, r.left), std::min(lprc->top, r.top), std::max(lprc->right, r.right),
                          std::max(lprc->bottom, r.bottom)};
    }
    return region_kind(o->rects);
}

PLAT_EXPORT BOOL PtInRegion(HRGN hrgn, int x, int y) {
    auto o = obj_of(hrgn, OBJ_REGION);
    return o && in_rects(o->rects, x, y);
}

PLAT_EXPORT int SelectClipRgn(HDC hdc, HRGN hrgn) {
    RECT box{0, 0, 0, 0};
    // The box is fetched only for the record of the call; a NULL or unknown region is recorded
    // without numbers.
    const bool known = hrgn && GetRgnBox(hrgn, &box) != RGN_ERROR;
    const Recorded rec(hdc, "SelectClipRgn", known ? std::initializer_list<long long>{box.left, box.top, box.right, box.bottom}
                                                   : std::initializer_list<long long>{});
    Dc* d = dc_of(hdc);
    if (!d) { fail(ERROR_INVALID_HANDLE); return RGN_ERROR; }
    d->st.clipPath.reset();
    // No region means no clip at all, unlike an empty region, which leaves `clipped` set with no
    // rectangles and so lets nothing through.
    if (!hrgn) { d->st.clipped = false; d->st.clip.clear(); return SIMPLEREGION; }
    auto o = obj_of(hrgn, OBJ_REGION);
    if (!o) { fail(ERROR_INVALID_HANDLE); return RGN_ERROR; }
    // The DC takes a copy: the region may change or go afterwards.
    d->st.clipped = true;
    // The region's coordinates are taken as device pixels, without the mapping that
    // IntersectClipRect and ExcludeClipRect apply to theirs.
    d->st.clip = o->rects;
    return region_kind(d->st.clip);
}

PLAT_EXPORT int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    const Recorded rec(hdc, "IntersectClipRect", {left, top, right, bottom});
    Dc* d = dc_of(hdc);
    if (!d) { fail(ERROR_INVALID_HANDLE); return RGN_ERROR; }
    // This must come before `clipped` is set: clip_or_all reads that flag, and on an unclipped DC
    // it would otherwise return the empty list and the result would be empty.
    d->st.clip = combine_rects(clip_or_all(d), {to_device(d, left, top, right, bottom)}, RGN_AND);
    d->st.clipped = true;
    // The clip is no longer exactly a path's area, so the path must not be handed to the driver
    // any more.
    d->st.clipPath.reset();
    return region_kind(d->st.clip);
}

PLAT_EXPORT int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    const Recorded rec(hdc, "ExcludeClipRect", {left, top, right, bottom});
    Dc* d = dc_of(hdc);
    if (!d) { fail(ERROR_INVALID_HANDLE); return RGN_ERROR; }
    // As above, the old clip is read before the flag is set. On an unclipped DC, cutting out one
    // rectangle leaves four: the band above, the pieces left and right, and the band below.
    d->st.clip = combine_rects(clip_or_all(d), {to_device(d, left, top, right, bottom)}, RGN_DIFF);
    d->st.clipped = true;
    d->st.clipPath.reset();
    return region_kind(d->st.clip);
}

PLAT_EXPORT int GetClipBox(HDC hdc, RECT* lprect) {
    Dc* d = dc_of(hdc);
    if (!d || !lprect) { fail(ERROR_INVALID_PARAMETER); return RGN_ERROR; }
    RECT area{0, 0, kScreenCx, kScreenCy};
    if (!d->screen) {
        // A memory DC's area is its bitmap, or the one stock pixel while none is selected.
        const auto bm = d->bitmap ? d->bitmap->bm : stock_obj(-1)->bm;
        area = RECT{0, 0, bm->cx, bm->cy};
    }
    const auto v = combine_rects(clip_or_all(d), {area}, RGN_AND);
    RECT box{0, 0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i)
        box = i == 0 ? v[i] : RECT{std::min(box.left, v[i].left), std::min(box.top, v[i].top),
                                   std::max(box.right, v[i].right), std::max(box.bottom, v[i].bottom)};
    // The box is joined in device pixels and converted afterwards; the corners are then sorted
    // again, since the mapping may flip an axis.
    POINT p[2] = {{box.left, box.top}, {box.right, box.bottom}};
    DPtoLP(hdc, p, 2);
    *lprect = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
    // The kind describes the visible part, so an unclipped screen DC gives SIMPLEREGION.
    return region_kind(v);
}

// ---- attributes ------------------------------------------------------------------------------

namespace {
// Shared body of the attribute setters: replaces one DcState field and returns its old value,
// which callers such as DrawIconEx use to restore it. The setter passes in its range check as
// `ok`; if that or the DC lookup fails, the field is unchanged and `bad` is returned.
template <class T, class V> V set_attr(HDC hdc, const char* name, T DcState::*field, V value, V bad, bool ok) {
    // Built before the checks, so a refused call goes through it as well.
    const Recorded rec(hdc, name, {static_cast<long long>(value)});
    Dc* d = dc_of(hdc);
    if (!d || !ok) { fail(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE); return bad; }
    const V old = V(d->st.*field);
    d->st.*field = T(value);
    return old;
}
template <class T, class V> V get_attr(HDC hdc, T DcState::*field, V bad) {
    Dc* d = dc_of(hdc);
    if (!d) { fail(ERROR_INVALID_HANDLE); return bad; }
    return V(d->st.*field);
}
}  // namespace

PLAT_EXPORT COLORREF SetTextColor(HDC hdc, COLORREF c) { return set_attr(hdc, "SetTextColor", &DcState::text, c & 0xFFFFFF, CLR_INVALID, true); }
PLAT_EXPORT COLORREF GetTextColor(HDC hdc) { return get_attr(hdc, &DcState::text, CLR_INVALID); }
PLAT_EXPORT COLORREF SetBkColor(HDC hdc, COLORREF c) { return set_attr(hdc, "SetBkColor", &DcState::bk, c & 0xFFFFFF, CLR_INVALID, true); }
PLAT_EXPORT COLORREF GetBkColor(HDC hdc) { return get_attr(hdc, &DcState::bk, CLR_INVALID); }
// 0 can serve as the failure value because it is neither TRANSPARENT nor OPAQUE.
PLAT_EXPORT int SetBkMode(HDC hdc, int m) { return set_attr(hdc, "SetBkMode", &DcState::bkMode, m, 0, m == TRANSPARENT || m == OPAQUE); }
PLAT_EXPORT int GetBkMode(HDC hdc) { return get_attr(hdc, &DcState::bkMode, 0); }
PLAT_EXPORT int SetROP2(HDC hdc, int r) { return set_attr(hdc, "SetROP2", &DcState::rop2, r, 0, r >= R2_BLACK && r <= R2_WHITE); }
PLAT_EXPORT int GetROP2(HDC hdc) { return get_attr(hdc, &DcState::rop2, 0); }
PLAT_EXPORT UINT SetTextAlign(HDC hdc, UINT a) { return set_attr(hdc, "SetTextAlign", &DcState::align, a, UINT(GDI_ERROR), a <= 0x1F); }
PLAT_EXPORT UINT GetTextAlign(HDC hdc) { return get_attr(hdc, &DcState::align, UINT(GDI_ERROR)); }
PLAT_EXPORT int SetTextCharacterExtra(HDC hdc, int n) {
    // Any spacing is accepted, negative included, and 0 is the initial one, so failure needs a
    // value outside normal use.
    return set_attr(hdc, "SetTextCharacterExtra", &DcState::charExtra, n, int(0x80000000), true);
}
PLAT_EXPORT int GetTextCharacterExtra(HDC hdc) { return get_attr(hdc, &DcState::charExtra, int(0x80000000)); }
PLAT_EXPORT int SetPolyFillMode(HDC hdc, int m) { return set_attr(hdc, "SetPolyFillMode", &DcState::fillMode, m, 0, m == ALTERNATE || m == WINDING); }
PLAT_EXPORT int GetPolyFillMode(HDC hdc) { return get_attr(hdc, &DcState::fillMode, 0); }
PLAT_EXPORT int SetStretchBltMode(HDC hdc, int m) {
    return set_attr(hdc, "SetStretchBltMode", &DcState::stretchMode, m, 0, m >= BLACKONWHITE && m <= HALFTONE);
}
PLAT_EXPORT int GetStretchBltMode(HDC hdc) { return get_attr(hdc, &DcState::stretchMode, 0); }
