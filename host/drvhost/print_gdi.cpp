// Items drawn through the DC's own calls. Millimetres become device pixels at the DC's resolution;
// shapes are drawn at sixteen logical units a pixel (a world transform), so that their points
// reach the driver finer than whole pixels, as the engine's 28.4 coordinates carry them.
#include "print_gdi.h"
#include "engine_draw.h"
#include "print_image.h"
#include "queue_text.h"

#include "plat/fonts.h"
#include "plat/gdi_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace drvhost {

namespace {

constexpr double kFine = 16;   // logical units a device pixel while shapes are drawn

// The ternary raster operation of a pattern transfer under a binary mix (R2_...): the mix's truth
// table over pen and destination, the source ignored.
DWORD pattern_rop3(int mix) {
    const ULONG t = (ULONG(mix) - 1) & 0xF;
    DWORD r = 0;
    for (ULONG i = 0; i < 8; ++i) r |= ((t >> ((i >> 2) * 2 + (i & 1))) & 1) << i;
    return r << 16;
}

// The DC as the item found it, and the objects made for the item, given back when it is drawn.
class ItemState {
public:
    explicit ItemState(HDC hdc) : hdc_(hdc), level_(SaveDC(hdc)) {}
    ~ItemState() {
        if (level_) RestoreDC(hdc_, level_);
        for (HGDIOBJ h : made_) DeleteObject(h);
    }
    ItemState(const ItemState&) = delete;
    ItemState& operator=(const ItemState&) = delete;
    // Selects an object made for the item; false when it could not be made.
    bool use(HGDIOBJ h) {
        if (!h) return false;
        made_.push_back(h);
        SelectObject(hdc_, h);
        return true;
    }
    void keep(HGDIOBJ h) { if (h) made_.push_back(h); }

private:
    HDC hdc_;
    int level_;
    std::vector<HGDIOBJ> made_;
};

// A picture as a 32-bit bitmap (blue, green, red and a spare byte a pixel).
HBITMAP picture_bitmap(const Picture& pic) {
    std::vector<BYTE> bits(size_t(pic.width) * pic.height * 4);
    for (size_t i = 0; i < size_t(pic.width) * pic.height; ++i) {
        bits[4 * i] = pic.rgb[3 * i + 2];
        bits[4 * i + 1] = pic.rgb[3 * i + 1];
        bits[4 * i + 2] = pic.rgb[3 * i];
    }
    return CreateBitmap(int(pic.width), int(pic.height), 1, 32, bits.data());
}

// A mask picture as a monochrome bitmap: 1 where the picture is not white, the pixels that show the image.
HBITMAP mask_bitmap(const Picture& pic) {
    const size_t stride = (size_t(pic.width) + 15) / 16 * 2;
    std::vector<BYTE> bits(stride * pic.height);
    for (uint32_t y = 0; y < pic.height; ++y)
        for (uint32_t x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.rgb.data() + (size_t(y) * pic.width + x) * 3;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) bits[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
        }
    return CreateBitmap(int(pic.width), int(pic.height), 1, 1, bits.data());
}

// A picture item: the picture as a DIB section at the depth the item asks for, in a memory DC,
// copied or stretched (HALFTONE) onto the page, through its mask when it has one.
bool draw_picture(HDC hdc, ItemState& st, const Item& it, ULONG dpiX, ULONG dpiY, const std::string& where,
                  std::vector<std::string>* refused, std::string* err) {
    Picture pic;
    std::string perr;
    if (!load_picture(it.file, pic, &perr, true)) { if (err) *err = where + perr; return false; }
    Picture maskPic;
    if (!it.mask.empty()) {
        if (!load_picture(it.mask, maskPic, &perr)) { if (err) *err = where + perr; return false; }
        if (maskPic.width != pic.width || maskPic.height != pic.height) {
            if (err) *err = where + it.mask + ": the mask is not the picture's size";
            return false;
        }
    }
    const PictureDepth pd = picture_depth(pic, it.depth);
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * pd.colors.size());
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    const LONG w = LONG(pic.width), h = LONG(pic.height);
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, it.bottomUp ? h : -h, 1, WORD(pd.depth), BI_RGB, 0, 0, 0,
                                     DWORD(pd.colors.size()), 0};
    for (size_t i = 0; i < pd.colors.size(); ++i) {
        BYTE* q = info.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
        q[0] = GetBValue(pd.colors[i]), q[1] = GetGValue(pd.colors[i]), q[2] = GetRValue(pd.colors[i]), q[3] = 0;
    }
    void* pv = nullptr;
    HBITMAP bm = CreateDIBSection(hdc, bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    st.keep(bm);
    if (!bm) { if (err) *err = where + it.file + ": the source bitmap cannot be made"; return false; }
    // Rows as the section keeps them: the top one last when they run upwards.
    const size_t stride = (size_t(w) * size_t(pd.depth) + 31) / 32 * 4;
    BYTE* bits = static_cast<BYTE*>(pv);
    auto rowAt = [&](uint32_t y) { return bits + size_t(it.bottomUp ? uint32_t(h) - 1 - y : y) * stride; };
    perr.clear();
    if (!write_picture_rows(pic, pd, rowAt, stride, &perr)) {
        if (err) *err = where + (perr.empty() ? it.file + ": the source bitmap cannot be made" : perr);
        return false;
    }
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bm);
    // A negative width or height turns the destination around: the picture is mirrored into it.
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    const LONG l = std::lround(it.pts[0] * sx), t = std::lround(it.pts[1] * sy);
    const LONG r = std::lround((it.pts[0] + it.pts[2]) * sx), b = std::lround((it.pts[1] + it.pts[3]) * sy);
    const bool readsPattern = ((it.rop >> 4) & 0x0F) != (it.rop & 0x0F);
    if (readsPattern && it.brush.kind == BrushSpec::Solid) st.use(CreateSolidBrush(it.brush.color));
    SetStretchBltMode(hdc, HALFTONE);
    const DWORD rop3 = DWORD(it.rop) << 16;
    const bool sameSize = r - l == w && b - t == h;
    const char* call = "StretchBlt";
    bool ok;
    if (it.mask.empty() && sameSize) {
        call = "BitBlt";
        ok = BitBlt(hdc, int(l), int(t), int(w), int(h), mem, 0, 0, rop3) != FALSE;
    } else if (it.mask.empty()) {
        ok = StretchBlt(hdc, int(l), int(t), int(r - l), int(b - t), mem, 0, 0, int(w), int(h), rop3) != FALSE;
    } else if (it.rop == 0xCC) {
        HBITMAP mask = mask_bitmap(maskPic);
        st.keep(mask);
        const POINT corners[3] = {{int(l), int(t)}, {int(r), int(t)}, {int(l), int(b)}};
        call = "PlgBlt";
        ok = PlgBlt(hdc, corners, mem, 0, 0, int(w), int(h), mask, 0, 0) != FALSE;
    } else if (sameSize) {
        HBITMAP mask = mask_bitmap(maskPic);
        st.keep(mask);
        call = "MaskBlt";
        ok = MaskBlt(hdc, int(l), int(t), int(w), int(h), mem, 0, 0, mask, 0, 0, MAKEROP4(rop3, 0x00AA0029)) != FALSE;
    } else {
        SelectObject(mem, old);
        DeleteDC(mem);
        if (err) *err = where + "a masked picture is stretched only with rop srccopy";
        return false;
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    // The document goes on when the driver refuses the transfer.
    if (!ok) {
        std::fprintf(stderr, "drvhost print: %s%s failed\n", where.c_str(), call);
        if (refused) refused->push_back(where + call);
    }
    return true;
}

void fine_transform(HDC hdc, bool on) {
    const XFORM fine{FLOAT(1 / kFine), 0, 0, FLOAT(1 / kFine), 0, 0};
    if (on) SetWorldTransform(hdc, &fine);
    else ModifyWorldTransform(hdc, nullptr, MWT_IDENTITY);
}

bool draw_text(HDC hdc, ItemState& st, const Item& it, ULONG dpiX, ULONG dpiY, const std::string& where) {
    const FontSpec& f = it.font;
    LOGFONTW lf{};
    lf.lfHeight = -LONG(std::lround(f.size * dpiY / 72.0));
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic ? 1 : 0;
    lf.lfUnderline = f.underline ? 1 : 0;
    lf.lfEscapement = lf.lfOrientation = LONG(std::lround(f.angle * 10));
    lf.lfCharSet = BYTE(f.charset);
    const std::u16string face = to_u16(f.face);
    std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1) * sizeof(WCHAR));
    if (!st.use(CreateFontIndirectW(&lf))) {
        std::fprintf(stderr, "drvhost print: %sno font for '%s'\n", where.c_str(), f.face.c_str());
        return false;
    }
    const std::u16string text = it.glyphIndices ? it.glyphUnits : to_u16(it.text);
    if (text.empty()) return true;
    // The reference point is the top-left corner of the text's cell.
    SetTextAlign(hdc, TA_TOP | TA_LEFT);
    SetTextColor(hdc, it.pen.none ? RGB(0, 0, 0) : it.pen.color);
    SetBkMode(hdc, it.textBox ? OPAQUE : TRANSPARENT);
    if (it.textBox) SetBkColor(hdc, it.textBoxColor);
    // Given spacing is along the baseline, in the device's pixels across.
    std::vector<INT> dx;
    for (size_t i = 0; i < text.size() && !it.spacing.empty(); ++i)
        dx.push_back(INT(std::lround(it.spacing[it.spacing.size() == 1 ? 0 : std::min(i, it.spacing.size() - 1)] * dpiX / 25.4)));
    return ExtTextOutW(hdc, int(std::lround(it.pts[0] * dpiX / 25.4)), int(std::lround(it.pts[1] * dpiY / 25.4)),
                       it.glyphIndices ? ETO_GLYPH_INDEX : 0, nullptr, text.data(), UINT(text.size()),
                       dx.empty() ? nullptr : dx.data()) != FALSE;
}

}  // namespace

bool draw_with_gdi(HDC hdc, const Item& it, ULONG dpiX, ULONG dpiY, std::vector<std::string>* refused, std::string* err) {
    const std::string where = "line " + std::to_string(it.line) + ": ";
    const double sx = dpiX / 25.4, sy = dpiY / 25.4;
    auto X = [&](double mm) { return mm * sx; };
    auto Y = [&](double mm) { return mm * sy; };
    auto fine = [&](double px) { return LONG(std::lround(px * kFine)); };
    auto P = [&](size_t i) { return POINT{fine(X(it.pts[i])), fine(Y(it.pts[i + 1]))}; };
    auto report = [&](const char* call, bool ok) {
        // The document goes on when the driver refuses one drawing call.
        if (!ok) {
            std::fprintf(stderr, "drvhost print: %s%s failed\n", where.c_str(), call);
            if (refused) refused->push_back(where + call);
        }
        return true;
    };
    ItemState st(hdc);
    SetGraphicsMode(hdc, GM_ADVANCED);

    // The clip of the item: a rectangle of whole pixels, or a polygon's area by its fill rule.
    if (it.clip.kind == ClipSpec::Rect) {
        const auto& c = it.clip.pts;
        HRGN r = CreateRectRgn(int(std::lround(X(std::min(c[0], c[2])))), int(std::lround(Y(std::min(c[1], c[3])))),
                               int(std::lround(X(std::max(c[0], c[2])))), int(std::lround(Y(std::max(c[1], c[3])))));
        SelectClipRgn(hdc, r);
        st.keep(r);
    } else if (it.clip.kind == ClipSpec::Path) {
        std::vector<POINT> pts;
        for (size_t i = 0; i + 1 < it.clip.pts.size(); i += 2)
            pts.push_back(POINT{fine(X(it.clip.pts[i])), fine(Y(it.clip.pts[i + 1]))});
        SetPolyFillMode(hdc, it.clip.winding ? WINDING : ALTERNATE);
        fine_transform(hdc, true);
        BeginPath(hdc);
        Polygon(hdc, pts.data(), int(pts.size()));
        EndPath(hdc);
        SelectClipPath(hdc, RGN_COPY);
        fine_transform(hdc, false);
    }
    SetROP2(hdc, it.mix);
    // A transparent background leaves the page alone where a hatch has no line.
    SetBkMode(hdc, it.transparent ? TRANSPARENT : OPAQUE);
    SetPolyFillMode(hdc, it.winding ? WINDING : ALTERNATE);

    if (it.kind == Item::Text) return report("TextOut", draw_text(hdc, st, it, dpiX, dpiY, where));
    if (it.kind == Item::Image) return draw_picture(hdc, st, it, dpiX, dpiY, where, refused, err);
    if (it.kind == Item::Gradient) {
        std::vector<TRIVERTEX> v;
        for (size_t i = 0; i < it.colors.size(); ++i) {
            const COLORREF c = it.colors[i];
            v.push_back(TRIVERTEX{fine(X(it.pts[2 * i])), fine(Y(it.pts[2 * i + 1])), COLOR16(GetRValue(c) << 8),
                                  COLOR16(GetGValue(c) << 8), COLOR16(GetBValue(c) << 8), 0});
        }
        GRADIENT_TRIANGLE tri{0, 1, 2};
        GRADIENT_RECT gr{0, 1};
        void* mesh = it.gradientMode == GRADIENT_FILL_TRIANGLE ? static_cast<void*>(&tri) : static_cast<void*>(&gr);
        fine_transform(hdc, true);
        return report("GradientFill", GradientFill(hdc, v.data(), ULONG(v.size()), mesh, 1, it.gradientMode) != FALSE);
    }

    const bool hasFill = it.brush.kind != BrushSpec::None && (it.kind == Item::Rect || it.kind == Item::Polygon || it.kind == Item::Ellipse);
    const bool hasPen = !it.pen.none;
    if (hasFill) {
        HBRUSH b = nullptr;
        switch (it.brush.kind) {
        case BrushSpec::Solid: b = CreateSolidBrush(it.brush.color); break;
        case BrushSpec::Hatch:
            b = CreateHatchBrush(int(it.brush.hatch), it.brush.color);
            SetBkColor(hdc, it.brush.back);   // the hatch's gaps
            break;
        case BrushSpec::Pattern: {
            Picture pic;
            std::string perr;
            if (!load_picture(it.brush.file, pic, &perr)) { if (err) *err = where + perr; return false; }
            HBITMAP bm = picture_bitmap(pic);
            st.keep(bm);
            b = bm ? CreatePatternBrush(bm) : nullptr;
            break;
        }
        default: break;
        }
        if (!st.use(b)) { if (err) *err = where + "the brush cannot be made"; return false; }
    } else {
        SelectObject(hdc, GetStockObject(NULL_BRUSH));
    }
    if (hasPen) {
        const int style = it.pen.style >= 0 && it.pen.style < 5 ? it.pen.style : PS_SOLID;
        HPEN pen;
        if (it.pen.width > 0) {
            // Whole device pixels, as an application's pen takes its width in whole logical units;
            // dashes are multiples of the width.
            const LOGBRUSH lb{BS_SOLID, it.pen.color, 0};
            const LONG px = std::max(1L, std::lround(it.pen.width * sx));
            pen = ExtCreatePen(PS_GEOMETRIC | DWORD(style) | PS_ENDCAP_ROUND | PS_JOIN_ROUND, DWORD(px * LONG(kFine)), &lb, 0, nullptr);
        } else {
            pen = CreatePen(style, 0, it.pen.color);
        }
        if (!st.use(pen)) { if (err) *err = where + "the pen cannot be made"; return false; }
    } else {
        SelectObject(hdc, GetStockObject(NULL_PEN));
    }

    // An unbordered rectangle is a pattern block transfer by the mix.
    if (it.kind == Item::Rect && !hasPen) {
        if (!hasFill) return true;
        const LONG l = std::lround(X(std::min(it.pts[0], it.pts[2]))), t = std::lround(Y(std::min(it.pts[1], it.pts[3])));
        const LONG r = std::lround(X(std::max(it.pts[0], it.pts[2]))), b = std::lround(Y(std::max(it.pts[1], it.pts[3])));
        if (r <= l || b <= t) return true;
        return report("PatBlt", PatBlt(hdc, int(l), int(t), int(r - l), int(b - t), pattern_rop3(it.mix)) != FALSE);
    }
    if (!hasPen && !hasFill) return true;

    // The shape as a path: filled, outlined, or both in one call.
    fine_transform(hdc, true);
    BeginPath(hdc);
    switch (it.kind) {
    case Item::Line: {
        const POINT a = P(0), b = P(2);
        MoveToEx(hdc, int(a.x), int(a.y), nullptr);
        LineTo(hdc, int(b.x), int(b.y));
        break;
    }
    case Item::Rect: {
        const POINT q[4] = {P(0), POINT{fine(X(it.pts[2])), fine(Y(it.pts[1]))}, P(2), POINT{fine(X(it.pts[0])), fine(Y(it.pts[3]))}};
        Polygon(hdc, q, 4);
        break;
    }
    case Item::Ellipse: {
        const EllipseCurve e = ellipse_curve(X(it.pts[0]), Y(it.pts[1]), X(it.pts[2]), Y(it.pts[3]));
        POINT q[13];
        for (int i = 0; i < 13; ++i) q[i] = POINT{fine(e.x[i]), fine(e.y[i])};
        PolyBezier(hdc, q, 13);
        CloseFigure(hdc);
        break;
    }
    case Item::Bezier:
    case Item::Polyline: {
        std::vector<POINT> q;
        for (size_t i = 0; i + 1 < it.pts.size(); i += 2) q.push_back(P(i));
        if (it.kind == Item::Bezier) PolyBezier(hdc, q.data(), DWORD(q.size()));
        else Polyline(hdc, q.data(), int(q.size()));
        break;
    }
    default: {
        // One closed figure, or for a polygon with holes one a part.
        std::vector<size_t> starts{0};
        starts.insert(starts.end(), it.figures.begin(), it.figures.end());
        starts.push_back(it.pts.size());
        std::vector<POINT> q;
        std::vector<INT> counts;
        for (size_t f = 0; f + 1 < starts.size(); ++f) {
            for (size_t i = starts[f]; i + 1 < starts[f + 1]; i += 2) q.push_back(P(i));
            counts.push_back(INT((starts[f + 1] - starts[f]) / 2));
        }
        PolyPolygon(hdc, q.data(), counts.data(), int(counts.size()));
        break;
    }
    }
    EndPath(hdc);
    if (hasFill && hasPen) return report("StrokeAndFillPath", StrokeAndFillPath(hdc) != FALSE);
    if (hasFill) return report("FillPath", FillPath(hdc) != FALSE);
    return report("StrokePath", StrokePath(hdc) != FALSE);
}

}  // namespace drvhost
