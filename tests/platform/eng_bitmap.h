// Small engine bitmaps for the drawing tests, written and compared as rows of characters.
#pragma once
#include "plat/ddi.h"

#include <string>

#include <gtest/gtest.h>

namespace engtest {

// Owns an engine bitmap for a test and turns its pixels to and from text, so that a drawing can be
// compared as a picture. The constructor creates and locks the surface; the destructor unlocks it
// before deleting, and copying is barred because two owners would free it twice. fill writes
// through EngEraseSurface, while get and text read the scan lines directly. rows builds the
// expected picture with the same newline after each row as text.
class Bitmap {
public:
    Bitmap(ULONG format, LONG cx, LONG cy, FLONG fl = BMF_TOPDOWN) {
        h_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, fl, nullptr));
        so_ = h_ ? EngLockSurface(h_) : nullptr;
    }
    ~Bitmap() {
        if (so_) EngUnlockSurface(so_);
        if (h_) EngDeleteSurface(h_);
    }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    SURFOBJ* so() const { return so_; }
    HSURF handle() const { return h_; }
    LONG cx() const { return so_->sizlBitmap.cx; }
    LONG cy() const { return so_->sizlBitmap.cy; }

    ULONG get(LONG x, LONG y) const {
        // lDelta is signed, so the cast keeps the product signed for bitmaps whose rows run
        // upwards in memory.
        const BYTE* r = static_cast<const BYTE*>(so_->pvScan0) + ptrdiff_t(y) * so_->lDelta;
        switch (so_->iBitmapFormat) {
        // The leftmost pixel is the highest bit: x = 0 shifts by 7, x = 7 by 0.
        case BMF_1BPP: return (r[x / 8] >> (7 - x % 8)) & 1;
        case BMF_4BPP: return x % 2 ? r[x / 2] & 15 : r[x / 2] >> 4;
        case BMF_8BPP: return r[x];
        case BMF_16BPP: return r[2 * x] | r[2 * x + 1] << 8;
        case BMF_24BPP: return r[3 * x] | r[3 * x + 1] << 8 | ULONG(r[3 * x + 2]) << 16;
        default: return r[4 * x] | r[4 * x + 1] << 8 | ULONG(r[4 * x + 2]) << 16 | ULONG(r[4 * x + 3]) << 24;
        }
    }
    // Fills from rows of digits or letters: '0'-'9' and 'a'-'f' give the values 0-15.
    void fill(const char* const* rows) {
        for (LONG y = 0; y < cy(); ++y)
            for (LONG x = 0; x < cx(); ++x) {
                // The caller must supply cy() strings of at least cx() characters.
                const char c = rows[y][x];
                const ULONG v = c >= 'a' ? ULONG(c - 'a' + 10) : ULONG(c - '0');
                RECTL r{x, y, x + 1, y + 1};
                EngEraseSurface(so_, &r, v);
            }
    }
    // Rows of one character per pixel: the value when below 16, else '#' for `ink` and '.' otherwise.
    std::string text(ULONG ink = 0xFFFFFFFF) const {
        std::string s;
        for (LONG y = 0; y < cy(); ++y) {
            for (LONG x = 0; x < cx(); ++x) {
                const ULONG v = get(x, y);
                if (ink != 0xFFFFFFFF) s += v == ink ? '#' : '.';
                else s += v < 10 ? char('0' + v) : v < 16 ? char('a' + v - 10) : '?';
            }
            s += '\n';
        }
        return s;
    }
private:
    HSURF h_ = nullptr;
    SURFOBJ* so_ = nullptr;
};

inline std::string rows(std::initializer_list<const char*> rs) {
    std::string s;
    for (const char* r : rs) { s += r; s += '\n'; }
    return s;
}

// Whole pixels to 28.4 fixed point: 5 becomes 80.
inline POINTFIX fix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

}  // namespace engtest
