// Reads pictures for `drvhost print`, refusing damaged or oversized files before allocating.
#include "print_image.h"
#include "file_read.h"
#include "file_write.h"
#include "common/rgb_swap.h"

#include "plat/gdi.h"

#include <png.h>

#include <algorithm>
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

// `f` holds the file's first bytes; this adds the rest.
bool read_rest(UserFile& file, std::vector<uint8_t>& f, std::string* err) {
    const size_t had = f.size();
    f.resize(size_t(file.size()));
    size_t got = 0;
    const bool ok = file.read(f.data() + had, f.size() - had, got, err);
    f.resize(had + got);
    return ok;
}

// `f` holds the file's first bytes; the rest is read as needed, a binary picture's pixels straight into place
// or, with `leavePixels`, when the caller asks for them.
bool load_ppm(const std::string& path, std::unique_ptr<UserFile> fileOwner, std::vector<uint8_t>& f, Picture& pic,
              std::string* err, bool leavePixels) {
    UserFile& file = *fileOwner;
    const bool ascii = f[1] == '3';
    if (ascii && !read_rest(file, f, err)) return false;
    size_t i = 2;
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
    auto header = [&] {
        i = 2;
        return next(w) && next(h) && next(maxv);
    };
    bool ok = header();
    // A header that reached the end of the bytes at hand (long comments) may go on: it is read again from the
    // whole file.
    if ((!ok || i >= f.size()) && f.size() < file.size()) {
        if (!read_rest(file, f, err)) return false;
        ok = header();
    }
    if (!ok) return fail(err, path, "damaged PPM header");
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
    auto cut = [&] { return fail(err, path, "PPM pixel data cut short"); };
    if (i > file.size() || file.size() - i < cbPixels) return cut();
    f.erase(f.begin(), f.begin() + ptrdiff_t(std::min(f.size(), i)));
    if (f.size() > cbPixels) f.resize(cbPixels);
    auto stream = std::make_shared<PixelStream>(path, std::move(fileOwner), std::move(f));
    if (leavePixels) {
        pic.pixels = std::move(stream);
        return true;
    }
    pic.rgb.resize(cbPixels);
    return stream->read(pic.rgb.data(), cbPixels, err);
}

// Read from the file checked when it was opened, not once more by its name.
bool load_png(const std::string& path, UserFile& file, std::vector<uint8_t>& f, Picture& pic, std::string* err) {
    if (!read_rest(file, f, err)) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, f.data(), f.size()))
        return fail(err, path, std::string("PNG: ") + img.message);
    if (uint64_t(img.width) * img.height > kMaxPixels) {
        png_image_free(&img);
        return fail(err, path, "PNG too large");
    }
    const bool indexed = (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    img.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    pic.width = img.width;
    pic.height = img.height;
    if (indexed) {
        pic.index.resize(PNG_IMAGE_SIZE(img));
        pic.palette.resize(PNG_IMAGE_COLORMAP_SIZE(img));
    } else {
        pic.rgb.resize(PNG_IMAGE_SIZE(img));
    }
    // Transparent pixels are composed over white, as on paper.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&img, &white, indexed ? pic.index.data() : pic.rgb.data(), 0,
                               indexed ? pic.palette.data() : nullptr)) {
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

PixelStream::PixelStream(std::string path, std::unique_ptr<UserFile> file, std::vector<uint8_t> head)
    : path_(std::move(path)), file_(std::move(file)), head_(std::move(head)) {}

PixelStream::~PixelStream() = default;

bool PixelStream::read(uint8_t* dst, size_t n, std::string* err) {
    const size_t fromHead = std::min(n, head_.size() - headAt_);
    if (fromHead) std::memcpy(dst, head_.data() + headAt_, fromHead);
    headAt_ += fromHead;
    size_t got = 0;
    if (fromHead < n && !file_->read(dst + fromHead, n - fromHead, got, err)) return false;
    if (fromHead + got < n) return fail(err, path_, "PPM pixel data cut short");
    return true;
}

bool load_picture(const std::string& path, Picture& pic, std::string* err, bool leavePixels) {
    auto file = std::make_unique<UserFile>();
    if (!file->open(path, kMaxPictureFile, err)) return false;
    // The first bytes tell the kind; a binary PPM's pixels are then read where the picture keeps them.
    std::vector<uint8_t> f(size_t(std::min<uint64_t>(file->size(), 4096)));
    size_t got = 0;
    if (!file->read(f.data(), f.size(), got, err)) return false;
    f.resize(got);
    if (f.size() >= 8 && !std::memcmp(f.data(), "\x89PNG\r\n\x1a\n", 8)) return load_png(path, *file, f, pic, err);
    if (f.size() >= 3 && f[0] == 'P' && (f[1] == '6' || f[1] == '3'))
        return load_ppm(path, std::move(file), f, pic, err, leavePixels);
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
    // Encoded once into a buffer of the largest size it can take: its pages are only touched as far as the
    // picture fills them, and the user's file is then written through the one writer of such files.
    png_alloc_size_t cb = PNG_IMAGE_PNG_SIZE_MAX(img);
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[cb]);
    if (!buf) return fail(err, path, "no memory for the picture");
    if (!png_image_write_to_memory(&img, buf.get(), &cb, 0, pic.rgb.data(), 0, nullptr))
        return fail(err, path, std::string("PNG: ") + img.message);
    return write_user_file(path, buf.get(), size_t(cb), err);
}

PictureDepth picture_depth(const Picture& pic, int depth) {
    PictureDepth d;
    const bool own = !pic.palette.empty();
    d.depth = depth ? depth : own ? 8 : 24;
    const size_t ownCount = pic.palette.size() / 3;
    d.own = d.depth <= 8 && own && ownCount <= (size_t(1) << d.depth);
    if (d.depth > 8) return d;
    if (d.own) {
        for (size_t i = 0; i < ownCount; ++i) d.colors.push_back(RGB(pic.palette[3 * i], pic.palette[3 * i + 1], pic.palette[3 * i + 2]));
    } else if (d.depth == 1) {
        d.colors = {RGB(0, 0, 0), RGB(255, 255, 255)};
    } else if (d.depth == 4) {
        d.colors = {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128), RGB(128, 0, 128),
                    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),
                    RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    } else {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) d.colors.push_back(RGB(r * 51, g * 51, b * 51));
    }
    return d;
}

bool write_picture_rows(Picture& pic, const PictureDepth& pd, const std::function<BYTE*(uint32_t)>& rowAt, size_t cbStride,
                        std::string* err) {
    const int depth = pd.depth;
    if (pic.pixels && depth != 24) {
        pic.rgb.resize(size_t(pic.width) * pic.height * 3);
        if (!pic.pixels->read(pic.rgb.data(), pic.rgb.size(), err)) return false;
        pic.pixels.reset();
    }
    const std::vector<ULONG>& colors = pd.colors;
    auto nearest = [&](const uint8_t* p) -> ULONG {
        if (depth == 1) return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100 >= 128 ? 1 : 0;
        if (depth == 8) return ULONG((p[0] * 5 + 127) / 255 * 36 + (p[1] * 5 + 127) / 255 * 6 + (p[2] * 5 + 127) / 255);
        ULONG best = 0, bestD = ~0u;
        for (ULONG i = 0; i < colors.size(); ++i) {
            const int dr = p[0] - GetRValue(colors[i]), dg = p[1] - GetGValue(colors[i]), db = p[2] - GetBValue(colors[i]);
            const ULONG d = ULONG(dr * dr + dg * dg + db * db);
            if (d < bestD) best = i, bestD = d;
        }
        return best;
    };
    const size_t cbRow = (size_t(pic.width) * size_t(depth) + 7) / 8;
    const size_t bandRows = pic.pixels ? std::max<size_t>(1, (size_t(128) << 10) / cbRow) : 0;
    PixelBytes band;
    for (uint32_t y = 0; y < pic.height; ++y) {
        BYTE* row = rowAt(y);
        if (depth >= 16) std::memset(row + cbRow, 0, cbStride - cbRow);
        else std::memset(row, 0, cbStride);
        if (depth == 24) {   // the common case, kept to one tight loop for full-page pictures
            const uint8_t* p;
            if (pic.pixels) {
                const size_t at = y % bandRows;
                if (!at) {
                    band.resize(std::min<size_t>(bandRows, pic.height - y) * cbRow);
                    if (!pic.pixels->read(band.data(), band.size(), err)) return false;
                }
                p = band.data() + at * cbRow;
            } else {
                p = pic.rgb.data() + size_t(y) * pic.width * 3;
            }
            SwapRedBlue(p, row, pic.width);
            continue;
        }
        for (uint32_t x = 0; x < pic.width; ++x) {
            const size_t i = size_t(y) * pic.width + x;
            const uint8_t* p = pic.rgb.data() + i * 3;
            switch (depth) {
            case 1: case 4: case 8: {
                const ULONG v = pd.own ? pic.index[i] : nearest(p);
                const uint32_t bit = x * uint32_t(depth);
                const int sh = 8 - depth - int(bit % 8);
                row[bit / 8] = BYTE((row[bit / 8] & ~(((1 << depth) - 1) << sh)) | (v << sh));
                break;
            }
            case 16: {
                const unsigned v = unsigned(p[0] >> 3) << 10 | unsigned(p[1] >> 3) << 5 | unsigned(p[2] >> 3);
                row[2 * x] = BYTE(v), row[2 * x + 1] = BYTE(v >> 8);
                break;
            }
            default:
                row[4 * x] = p[2], row[4 * x + 1] = p[1], row[4 * x + 2] = p[0], row[4 * x + 3] = 0;
                break;
            }
        }
    }
    return true;
}

}  // namespace drvhost
