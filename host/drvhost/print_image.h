// Pictures for `drvhost print`: PNG and PPM files read into 8-bit RGB rows.
#pragma once
#include "plat/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace drvhost {

// An allocator whose resize leaves new bytes unset: a full-page picture's bytes are all read or written right
// after, and zeroing them first would be one more pass over megabytes per page.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnsetAllocator<U>; };
    UnsetAllocator() = default;
    template <class U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
};
using PixelBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

class UserFile;

// A binary PPM's pixels still in its file, handed out in order.
class PixelStream {
public:
    PixelStream(std::string path, std::unique_ptr<UserFile> file, std::vector<uint8_t> head);
    ~PixelStream();
    // The next `n` bytes; false with *err ("PATH: why") when the file ends before them or cannot be read.
    bool read(uint8_t* dst, size_t n, std::string* err);

private:
    std::string path_;
    std::unique_ptr<UserFile> file_;
    std::vector<uint8_t> head_;   // the pixel bytes read with the header
    size_t headAt_ = 0;
};

struct Picture {
    uint32_t width = 0, height = 0;
    PixelBytes rgb;   // rows top to bottom, three bytes per pixel
    // Set instead of `rgb` when the pixels were left in the file (load_picture's `leavePixels`).
    std::shared_ptr<PixelStream> pixels;
    // Indexed PNGs keep their palette: one index per pixel, rows top to bottom, and the colours as red, green, blue.
    std::vector<uint8_t> index;
    std::vector<uint8_t> palette;
};

// Reads a PNG or a binary/ASCII PPM (P6, P3). On failure *err names the file and the fault. With `leavePixels`, a
// binary PPM's pixels stay in the file for the caller to read through `pixels` (a full page is then read
// once, in pieces that stay in the cache, where it is needed).
bool load_picture(const std::string& path, Picture& pic, std::string* err, bool leavePixels = false);
// A picture's pixels at `depth` bits (0: its own, 8 for an indexed PNG, else 24): the depth taken and, at 1
// to 8 bits, the colours (RGB values) its indices stand for: an indexed PNG's own palette when it fits
// (`own`), else black and white, the sixteen basic colours or a 6x6x6 cube.
struct PictureDepth {
    int depth = 24;
    std::vector<ULONG> colors;
    bool own = false;
};
PictureDepth picture_depth(const Picture& pic, int depth);
// Writes each row of the picture (top first) at the depth, blue first as bitmaps keep colours, where
// rowAt(y) says, each zeroed to `cbStride` bytes. A picture whose pixels were left in its file is read
// here, a band of rows at a time for 24 bits; false with *err when the file ends early.
bool write_picture_rows(Picture& pic, const PictureDepth& d, const std::function<BYTE*(uint32_t)>& rowAt, size_t cbStride,
                        std::string* err);
// Writes the picture as an RGB PNG.
bool save_picture(const std::string& path, const Picture& pic, std::string* err);

}  // namespace drvhost
