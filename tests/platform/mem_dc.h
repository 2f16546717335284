// A memory DC on a small 32-bit DIB section whose pixels a test reads as text, for drawing tests
// that compare with pictures drawn by hand.
#pragma once
#include "plat/win.h"
#include "plat/gdi_draw.h"

#include <initializer_list>
#include <string>

namespace {

// A memory DC holding a 32-bit DIB section of w x h, filled white.
struct Mem {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    DWORD* bits = nullptr;
    int w, h;
    Mem(int w_, int h_) : w(w_), h(h_) {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<DWORD*>(p);
        old = SelectObject(dc, bm);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Mem() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // The picture as rows of '#' (black), '.' (white), 'r' (red), 'b' (blue) and '?' for anything else, read
    // from the bits themselves (GetPixel sees only what the clip lets through).
    std::string ascii() const {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const DWORD c = bits[y * w + x] & 0xFFFFFF;
                s += c == 0 ? '#' : c == 0xFFFFFF ? '.' : c == 0xFF0000 ? 'r' : c == 0x0000FF ? 'b' : '?';
            }
            s += '\n';
        }
        return s;
    }
};

std::string rows(std::initializer_list<const char*> r) {
    std::string s;
    for (const char* l : r) (s += l) += '\n';
    return s;
}

}  // namespace
