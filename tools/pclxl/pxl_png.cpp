// Rendered pages and decoded images as PNG files.
#include "pxl_render.h"

#include <cstring>

#include <png.h>

namespace pclxl {

bool encode_png(const Bitmap& bmp, std::vector<uint8_t>* out, std::string* err) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = bmp.width;
    img.height = bmp.height;
    img.format = PNG_FORMAT_RGB;
    img.flags = PNG_IMAGE_FLAG_FAST;   // pages are large and mostly flat: speed matters more than size
    // Made in memory, so that the file is opened only by the caller's checked writer.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&img, nullptr, &size, 0, bmp.rgb.data(), 0, nullptr)) {
        out->resize(size);
        if (png_image_write_to_memory(&img, out->data(), &size, 0, bmp.rgb.data(), 0, nullptr)) {
            out->resize(size);
            return true;
        }
    }
    if (err) *err = img.message;
    return false;
}

}  // namespace pclxl
