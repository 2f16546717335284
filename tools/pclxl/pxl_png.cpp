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
    // A flat page shrinks far below its raw size: one pass into a buffer of an eighth of it does for most
    // pages, and a page that needs more is written again into the size the first pass found.
    const png_alloc_size_t guess = PNG_IMAGE_DATA_SIZE(img) / 8 + 4096;
    png_alloc_size_t size = guess;
    out->resize(size);
    bool ok = png_image_write_to_memory(&img, out->data(), &size, 0, bmp.rgb.data(), 0, nullptr);
    if (!ok && size > guess) {
        out->resize(size);
        ok = png_image_write_to_memory(&img, out->data(), &size, 0, bmp.rgb.data(), 0, nullptr);
    }
    if (ok) {
        out->resize(size);
        return true;
    }
    if (err) *err = img.message;
    return false;
}

}  // namespace pclxl
