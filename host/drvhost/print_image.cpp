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
    pic.rgb.resize(size_t(w * h * 3));
    if (ascii) {
        for (uint8_t& s : pic.rgb) {
            uint64_t v;
            if (!next(v) || v > 255) return fail(err, path, "PPM sample missing or above 255");
            s = uint8_t(v);
        }
        return true;
    }
    ++i;   // the single white space after the maximum
    if (f.size() < i || f.size() - i < pic.rgb.size()) return fail(err, path, "PPM pixel data cut short");
    std::memcpy(pic.rgb.data(), f.data() + i, pic.rgb.size());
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
    img.format = PNG_FORMAT_RGB;
    pic.width = img.width;
    pic.height = img.height;
    pic.rgb.resize(PNG_IMAGE_SIZE(img));
    // Transparent pixels are composed over white, as on paper.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&img, &white, pic.rgb.data(), 0, nullptr)) {
        const std::string m = img.message;
        png_image_free(&img);
        return fail(err, path, "PNG: " + m);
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

}  // namespace drvhost
