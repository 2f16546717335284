// PNG reading and the edge-forgiving comparison of two renderings.
#include "support/png_compare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <png.h>

namespace testsupport {

bool read_png(const std::string& path, RgbImage& out, std::string* err) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        if (err) *err = path + ": " + img.message;
        return false;
    }
    img.format = PNG_FORMAT_RGB;
    out.width = img.width;
    out.height = img.height;
    out.rgb.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr)) {
        if (err) *err = path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

namespace {

// Counts, for every pixel, the colour changes (to the right or below) within `margin` of it,
// through a summed-area table of the change map.
class Edges {
public:
    Edges(const RgbImage& im, unsigned w, unsigned h) : w_(w), h_(h), sum_((size_t(w) + 1) * (size_t(h) + 1), 0) {
        auto same = [&](unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
            return !std::memcmp(im.at(x0, y0), im.at(x1, y1), 3);
        };
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const bool change = (x + 1 < w && !same(x, y, x + 1, y)) || (y + 1 < h && !same(x, y, x, y + 1));
                sum_[idx(x + 1, y + 1)] = (change ? 1 : 0) + sum_[idx(x, y + 1)] + sum_[idx(x + 1, y)] - sum_[idx(x, y)];
            }
    }
    bool near(unsigned x, unsigned y, int m) const {
        // A change between a pixel and its neighbour also counts for the pixel one before.
        const unsigned x0 = unsigned(std::max(0, int(x) - m - 1)), y0 = unsigned(std::max(0, int(y) - m - 1));
        const unsigned x1 = std::min(w_, x + unsigned(m) + 1), y1 = std::min(h_, y + unsigned(m) + 1);
        return sum_[idx(x1, y1)] - sum_[idx(x0, y1)] - sum_[idx(x1, y0)] + sum_[idx(x0, y0)] > 0;
    }

private:
    size_t idx(unsigned x, unsigned y) const { return size_t(y) * (w_ + 1) + x; }
    unsigned w_, h_;
    std::vector<uint32_t> sum_;
};

}  // namespace

ImageDiff compare_images(const RgbImage& a, const RgbImage& b, int margin, int tolerance) {
    ImageDiff d;
    const unsigned w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    d.sizeMismatch = std::max(a.width, b.width) - w > unsigned(margin) || std::max(a.height, b.height) - h > unsigned(margin);
    d.compared = size_t(w) * h;
    // The edge maps cost a pass over both pictures: they are made at the first difference only.
    std::unique_ptr<Edges> ea, eb;
    for (unsigned y = 0; y < h; ++y) {
        if (!std::memcmp(a.at(0, y), b.at(0, y), size_t(w) * 3)) continue;
        for (unsigned x = 0; x < w; ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            bool differs = false;
            for (int c = 0; c < 3; ++c) differs |= std::abs(int(p[c]) - int(q[c])) > tolerance;
            if (!differs) continue;
            if (!ea) { ea = std::make_unique<Edges>(a, w, h); eb = std::make_unique<Edges>(b, w, h); }
            // Both pictures must have an edge there: a speck or a missing thin line is an edge of one only.
            if (ea->near(x, y, margin) && eb->near(x, y, margin)) { ++d.forgiven; continue; }
            if (!d.differing++) { d.firstX = x; d.firstY = y; }
        }
    }
    return d;
}

std::string ImageDiff::text() const {
    std::string s = std::to_string(differing) + " of " + std::to_string(compared) + " pixels differ away from edges (" +
                    std::to_string(forgiven) + " more near an edge)";
    if (differing) s += ", the first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
    if (sizeMismatch) s += "; the sizes differ by more than the margin";
    return s;
}

}  // namespace testsupport
