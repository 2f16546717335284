// 10,000 mixed drawing calls on a memory DC holding a 32-bit bitmap of 1000 x 800.
#include <benchmark/benchmark.h>

#include "plat/win.h"
#include "plat/gdi_draw.h"

namespace {

// Each pass makes 1,250 calls of each of eight kinds. The objects are created once, outside the
// timing, and the picture is not cleared between passes.
void BM_MixedDrawingCalls(benchmark::State& state)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    // The negative height makes the bitmap top-down.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1000, -800, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bm);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(200, 0, 0)), dash = CreatePen(PS_DASH, 1, RGB(0, 0, 200));
    HBRUSH solid = CreateSolidBrush(RGB(0, 160, 0)), hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(90, 90, 90));
    const char16_t text[] = u"Drawing calls";
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Spreads the shapes while keeping them on the bitmap: x stays below 900 and y below
            // 700, so the longest line ends at 989, 759 at most. For i = 30 the position is 210,
            // 190.
            const int x = (i * 37) % 900, y = (i * 53) % 700;
            switch (i % 8) {
            // Here i is a multiple of 8, so the pens take turns: dashed at 0, wide at 8, dashed at
            // 16. The chosen pen also outlines the shapes that follow.
            case 0: SelectObject(dc, i % 16 ? wide : dash); MoveToEx(dc, x, y, nullptr); LineTo(dc, x + 90, y + 60); break;
            case 1: SelectObject(dc, i % 16 ? solid : hatch); Rectangle(dc, x, y, x + 60, y + 40); break;
            case 2: Ellipse(dc, x, y, x + 50, y + 50); break;
            case 3: { RECT r{x, y, x + 40, y + 30}; FillRect(dc, &r, solid); break; }
            case 4: PatBlt(dc, x, y, 30, 30, PATINVERT); break;
            // Source and target share a 40 x 40 area, so the copy has to cope with overlap.
            case 5: BitBlt(dc, x + 10, y + 10, 50, 50, dc, x, y, SRCCOPY); break;
            case 6: TextOutW(dc, x, y, text, 13); break;
            default: { const POINT p[] = {{x, y}, {x + 40, y + 5}, {x + 20, y + 45}}; Polygon(dc, p, 3); }
            }
        }
    }
    // Takes the bitmap out of the DC, as a selected bitmap can't be deleted.
    SelectObject(dc, old);
    DeleteObject(wide);
    DeleteObject(dash);
    DeleteObject(solid);
    DeleteObject(hatch);
    DeleteObject(bm);
    DeleteDC(dc);
}
BENCHMARK(BM_MixedDrawingCalls)->Unit(benchmark::kMillisecond);

}  // namespace
