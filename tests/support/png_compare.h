// Pictures for tests: PNG files read as RGB, and a comparison of two renderings of one page that
// forgives pixels near an edge (anti-aliasing, rounding of coordinates) but nothing else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct RgbImage {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;          // rows top to bottom, R G B
    const uint8_t* at(unsigned x, unsigned y) const { return rgb.data() + (size_t(y) * width + x) * 3; }
};

bool read_png(const std::string& path, RgbImage& out, std::string* err);

struct ImageDiff {
    bool sizeMismatch = false;         // the sizes differ by more than the margin
    size_t compared = 0, differing = 0;
    unsigned firstX = 0, firstY = 0;   // of the first differing pixel, row by row
    std::string text() const;          // for a failing test
};

// Compares a and b over their common area. A pixel counts only when, in both pictures, every pixel
// within `margin` of it has its colour (it lies `margin` pixels away from any edge); it differs when
// a channel differs by more than `tolerance`.
ImageDiff compare_images(const RgbImage& a, const RgbImage& b, int margin = 2, int tolerance = 0);

}  // namespace testsupport
