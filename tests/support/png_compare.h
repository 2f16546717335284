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
    size_t compared = 0;               // pixels of the common area
    size_t differing = 0;              // pixels that differ away from every edge
    size_t forgiven = 0;               // pixels that differ within the margin of an edge
    unsigned firstX = 0, firstY = 0;   // of the first differing pixel, row by row
    std::string text() const;          // for a failing test
};

// Compares a and b over their common area. A pixel differs when a channel differs by more than
// `tolerance`; it is forgiven when, in both pictures, a colour changes within `margin` of it (an edge
// drawn a pixel or two apart by the two renderers), but not when only one picture has an edge there (a
// speck, or a thin line that the other lacks).
ImageDiff compare_images(const RgbImage& a, const RgbImage& b, int margin = 2, int tolerance = 0);

}  // namespace testsupport
