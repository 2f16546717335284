// Pictures for `drvhost print`: PNG and PPM files read into 8-bit RGB rows.
#pragma once
#include <cstdint>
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

struct Picture {
    uint32_t width = 0, height = 0;
    PixelBytes rgb;   // rows top to bottom, three bytes per pixel
    // Indexed PNGs keep their palette: one index per pixel, rows top to bottom, and the colours as red, green, blue.
    std::vector<uint8_t> index;
    std::vector<uint8_t> palette;
};

// Reads a PNG or a binary/ASCII PPM (P6, P3). On failure *err names the file and the fault.
bool load_picture(const std::string& path, Picture& pic, std::string* err);
// Writes the picture as an RGB PNG.
bool save_picture(const std::string& path, const Picture& pic, std::string* err);

}  // namespace drvhost
