// Pictures for `drvhost print`: PNG and PPM files read into 8-bit RGB rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace drvhost {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;   // rows top to bottom, three bytes per pixel
    // Indexed PNGs keep their palette: one index per pixel, rows top to bottom, and the colours as red, green, blue.
    std::vector<uint8_t> index;
    std::vector<uint8_t> palette;
};

// Reads a PNG or a binary/ASCII PPM (P6, P3). On failure *err names the file and the fault.
bool load_picture(const std::string& path, Picture& pic, std::string* err);
// Writes the picture as an RGB PNG.
bool save_picture(const std::string& path, const Picture& pic, std::string* err);

}  // namespace drvhost
