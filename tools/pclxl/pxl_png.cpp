// Rendered pages and decoded images as PNG files.
#include "pxl_render.h"

#include <cstring>

#include <png.h>

namespace pclxl {

bool write_png(const std::string& path, const Bitmap& bmp, std::string* err) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = bmp.width;
    img.height = bmp.height;
    img.format = PNG_FORMAT_RGB;
    img.flags = PNG_IMAGE_FLAG_FAST;   // pages are large and mostly flat: speed matters more than size
    if (!png_image_write_to_file(&img, path.c_str(), 0, bmp.rgb.data(), 0, nullptr)) {
        if (err) *err = path + ": " + img.message;
        return false;
    }
    return true;
}

}  // namespace pclxl
