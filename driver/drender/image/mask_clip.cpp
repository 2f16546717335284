// A one-bit mask as the printer's clip.
#include "drender/image/mask_clip.h"

#include <algorithm>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/vector/clip_page.h"
#include "drender/vector/path_ops.h"
#include "drender/vector/vector_state.h"

using xl::Attr;
using xl::Op;

namespace {

SHORT Clamp16(LONGLONG v) { return SHORT(std::clamp<LONGLONG>(v, -32768, 32767)); }

}  // namespace

bool IsMaskedRop(const SURFOBJ* mask, const POINTL* maskAt, DWORD rop4) {
    return BYTE(rop4) != BYTE(rop4 >> 8) && mask && maskAt && mask->iBitmapFormat == BMF_1BPP && mask->pvScan0 &&
           mask->sizlBitmap.cx > 0 && mask->sizlBitmap.cy > 0;
}

std::vector<RECTL> MaskRects(const SURFOBJ* mask, POINTL at, SIZEL size) {
    std::vector<RECTL> done, open, next;   // open: rectangles still growing downwards, left to right
    std::vector<std::pair<LONG, LONG>> runs;
    // The window's columns that lie on the bitmap.
    const LONG x0 = LONG(std::clamp<LONGLONG>(-LONGLONG(at.x), 0, std::max<LONG>(size.cx, 0)));
    const LONG x1 = LONG(std::clamp<LONGLONG>(LONGLONG(mask->sizlBitmap.cx) - at.x, x0, std::max<LONG>(size.cx, x0)));
    // Likewise its rows: the others hold no set pixel.
    const LONG y0 = LONG(std::clamp<LONGLONG>(-LONGLONG(at.y), 0, std::max<LONG>(size.cy, 0)));
    const LONG y1 = LONG(std::clamp<LONGLONG>(LONGLONG(mask->sizlBitmap.cy) - at.y, y0, std::max<LONG>(size.cy, y0)));
    for (LONG y = y0; y < y1; ++y) {
        runs.clear();
        const BYTE* row = static_cast<const BYTE*>(mask->pvScan0) + (LONGLONG(at.y) + y) * mask->lDelta;
        auto set = [&](LONG x) {
            const LONG mx = at.x + x;
            return (row[mx >> 3] & (0x80 >> (mx & 7))) != 0;
        };
        for (LONG x = x0; x < x1;) {
            if (!set(x)) {
                ++x;
                continue;
            }
            LONG end = x + 1;
            while (end < x1 && set(end)) ++end;
            runs.emplace_back(x, end);
            x = end;
        }
        next.clear();
        size_t i = 0;
        for (const auto& [left, right] : runs) {
            while (i < open.size() && open[i].left < left) done.push_back(open[i++]);
            if (i < open.size() && open[i].left == left && open[i].right == right) {
                open[i].bottom = y + 1;
                next.push_back(open[i++]);
            } else {
                next.push_back(RECTL{left, y, right, y + 1});
            }
        }
        while (i < open.size()) done.push_back(open[i++]);
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

void XlClipToRects(XlPDEV* pdev, const std::vector<RECTL>& rects, POINTL offset, bool exterior) {
    // The rectangles never overlap, so even-odd gives the same interior, and an exterior needs it.
    XlSetClipMode(pdev, 1);
    XlNewPath(pdev);
    // A clip's outline paints nothing: the page's marks come from what is drawn through it.
    for (const RECTL& r : rects)
        XlSeq(pdev)
            .SInt16Box(Clamp16(LONGLONG(r.left) + offset.x), Clamp16(LONGLONG(r.top) + offset.y),
                       Clamp16(LONGLONG(r.right) + offset.x), Clamp16(LONGLONG(r.bottom) + offset.y))
            .Attr(Attr::BoundingBox)
            .Op(Op::RectanglePath);
    XlSetClipIntersect(pdev, exterior ? 1 : 0);
    XlCache(pdev).dwClipIsPage = 0;
}

void ForgetMaskClip(XlPDEV* pdev) {
    ForgetClipCache(pdev);
    EmptyClipPathCache(pdev);
    // The driver's own drawing on a tab's sheet sets no clip: the page is given back to it here.
    if (pdev->bTabSheet) XlResetClip(pdev);
}
