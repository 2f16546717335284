// Draws the pages of a checked PCL XL job onto RGB bitmaps at the job's resolution, and hands
// over each decoded image at its source size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pxl_fonts.h"

namespace pclxl {

// Rows top to bottom, three bytes (R, G, B) per pixel.
struct Bitmap {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint8_t* at(unsigned x, unsigned y) { return rgb.data() + (size_t(y) * width + x) * 3; }
    const uint8_t* at(unsigned x, unsigned y) const { return rgb.data() + (size_t(y) * width + x) * 3; }
};

struct RenderOptions {
    // Device resolution; 0 takes the job's PJL RESOLUTION, else the session's units.
    double dpi = 0;
    // Pages and images beyond these are refused rather than allocated.
    uint64_t maxPagePixels = uint64_t(300) << 20;
    uint64_t maxImagePixels = uint64_t(64) << 20;
    // Clip masks and pattern tiles held at once (pushed graphics states keep theirs).
    uint64_t maxHeldBytes = uint64_t(2) << 30;
    std::function<bool(const Bitmap& page, int number)> onPage;     // false stops the job
    std::function<bool(const Bitmap& image, int number)> onImage;   // each decoded image, source size
    // Each downloaded TrueType font as it leaves: at RemoveFont and at the session's end.
    std::function<void(const std::string& name, const DownloadedFont& font)> onFont;
};

struct RenderStats {
    int pages = 0, images = 0;
    int textSkipped = 0;           // TextPath operators, and Text in a font the job did not download
    double dpi = 0;
};

// Checks the job, then draws it. False with *err (the checker's finding, or what the renderer
// refuses: an absurd page or image size, an undecodable JPEG block, streams nested too deep).
bool render_job(const uint8_t* data, size_t size, const RenderOptions& opt, RenderStats* stats, std::string* err);

// The ternary raster operation on packed 0xRRGGBB colours, bit by bit through its truth table
// (T paint, S source, D destination).
uint32_t rop3(uint8_t rop, uint32_t t, uint32_t s, uint32_t d);

// The bitmap as the bytes of a PNG file; false with `err` when libpng refuses it.
bool encode_png(const Bitmap& bmp, std::vector<uint8_t>* out, std::string* err);

}  // namespace pclxl
