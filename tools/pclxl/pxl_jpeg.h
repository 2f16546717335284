// Baseline JPEG blocks of images, decoded with libjpeg-turbo.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pclxl {

struct JpegImage {
    unsigned width = 0, height = 0, components = 0;   // 1 grey or 3 RGB
    std::vector<uint8_t> pixels;                      // rows top to bottom
};

// Refuses damaged data and pictures above `maxPixels` with *err, never exits the process.
bool decode_jpeg(const uint8_t* data, size_t size, JpegImage& out, std::string* err, uint64_t maxPixels = uint64_t(64) << 20);

}  // namespace pclxl
