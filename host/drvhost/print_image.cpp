// Reads pictures for `drvhost print`, refusing damaged or oversized files before allocating.
#include "print_image.h"
#include "file_read.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace drvhost {

namespace {

// Larger pictures are not what a page description carries; refusing them bounds the allocation.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;
// The largest file that can hold such a picture: an ASCII PPM spends up to four bytes a sample.
constexpr size_t kMaxPictureFile = size_t(kMaxPixels) * 3 * 4 + 4096;

bool fail(std::string* err, const std::string& path, const std::string& why) {
    if (err) *err = path + ": " + why;
    return false;
}

bool load_ppm(const std::string& path, const std::vector<uint8_t>& f, Picture& pic, std::string* err) {
    size_t i = 2;
    const bool ascii = f[1] == '3';
    auto next = [&](uint64_t& v) {
        while (i < f.size()) {
            if (f[i] == '#') { while (i < f.size() && f[i] != '\n') ++i; }
            else if (std::isspace(f[i])) ++i;
            else break;
        }
        if (i >= f.size() || !std::isdigit(f[i])) return false;
        v = 0;
        while (i < f.size() && std::isdigit(f[i]) && v < 1000000) v = v * 10 + uint64_t(f[i++] - '0');
        return true;
    };
    uint64_t w, h, maxv;
    if (!next(w) || !next(h) || !next(maxv)) return fail(err, path, "damaged PPM header");
    if (!w || !h || w * h > kMaxPixels) return fail(err, path, "PPM of " + std::to_string(w) + "x" + std::to_string(h) + " pixels refused");
    if (maxv != 255) return fail(err, path, "only PPM with 8-bit samples (maximum 255) is read");
    pic.width = uint32_t(w);
    pic.height = uint32_t(h);
    const size_t cbPixels = size_t(w * h * 3);
    if (ascii) {
        pic.rgb.resize(cbPixels);
        for (uint8_t& s : pic.rgb) {
            uint64_t v;
            if (!next(v) || v > 255) return fail(err, path, "PPM sample missing or above 255");
            s = uint8_t(v);
        }
        return true;
    }
    ++i;   // the single white space after the maximum
    if (f.size() < i || f.size() - i < cbPixels) return fail(err, path, "PPM pixel data cut short");
    pic.rgb.assign(f.begin() + ptrdiff_t(i), f.begin() + ptrdiff_t(i + cbPixels));   // one copy, no zeroing first
    return true;
}

bool load_png(const std::string& path, Picture& pic, std::string* err) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return fail(err, path, std::string("PNG: ") + img.message);
    if (uint64_t(img.width) * img.height > kMaxPixels) {
        png_image_free(&img);
        return fail(err, path, "PNG too large");
    }
    const bool indexed = (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    img.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    pic.width = img.width;
    pic.height = img.height;
    std::vector<uint8_t>& out = indexed ? pic.index : pic.rgb;
    out.resize(PNG_IMAGE_SIZE(img));
    if (indexed) pic.palette.resize(PNG_IMAGE_COLORMAP_SIZE(img));
    // Transparent pixels are composed over white, as on paper.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&img, &white, out.data(), 0, indexed ? pic.palette.data() : nullptr)) {
        const std::string m = img.message;
        png_image_free(&img);
        return fail(err, path, "PNG: " + m);
    }
    if (indexed) {
        pic.palette.resize(size_t(img.colormap_entries) * 3);
        pic.rgb.resize(size_t(pic.width) * pic.height * 3);
        for (size_t i = 0; i < pic.index.size(); ++i) {
            // An index past the colours the file gave is drawn white, never read beyond the palette.
            const size_t at = size_t(pic.index[i]) * 3;
            for (int k = 0; k < 3; ++k) pic.rgb[i * 3 + k] = at + 2 < pic.palette.size() ? pic.palette[at + k] : 255;
        }
    }
    return true;
}

}  // namespace

bool load_picture(const std::string& path, Picture& pic, std::string* err) {
    std::vector<uint8_t> f;
    if (!read_user_file(path, kMaxPictureFile, f, err)) return false;
    if (f.size() >= 8 && !std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8)) return load_png(path, pic, err);
    if (f.size() >= 3 && f[0] == 'P' && (f[1] == '6' || f[1] == '3')) return load_ppm(path, f, pic, err);
    return fail(err, path, "neither PNG nor PPM");
}

bool save_picture(const std::string& path, const Picture& pic, std::string* err) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = pic.width;
    img.height = pic.height;
    img.format = PNG_FORMAT_RGB;
    img.flags = PNG_IMAGE_FLAG_FAST;   // pages are large and mostly flat: speed matters more than size
    if (!png_image_write_to_file(&img, path.c_str(), 0, pic.rgb.data(), 0, nullptr)) return fail(err, path, std::string("PNG: ") + img.message);
    return true;
}

}  // namespace drvhost
