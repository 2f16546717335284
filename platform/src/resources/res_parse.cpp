// Readers of the packed resource formats, bounded by the resource's size.
#include "res_parse.h"
#include "plat/error.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace plat::res {

// Turns raw resource bytes into small descriptions that mostly point back into the same buffer, so
// that buffer must outlive a Dib, a string's text and a Clip's frames; menu items and group rows
// are copied out. The readers compare what they need with what is left of the size before reading
// it. Words go through load16 and load32, which copy bytes because resource data need not be
// aligned. dib_pixel checks nothing against the size and relies on read_dib having accepted the
// picture. A reader that fails may leave its output partly filled.
DWORD load32(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
WORD load16(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }

// The slots have no offset table, so each earlier string is stepped over. With counts 3, 0, 5,
// index 2 has its count at byte 10 and its text at byte 12. Damage after the wanted slot goes
// unnoticed.
DWORD string_in_block(const BYTE* p, size_t cb, UINT index, const BYTE** text, int* len) {
    size_t off = 0;
    for (UINT i = 0; i < 16; ++i) {
        if (cb - off < 2) return ERROR_RESOURCE_DATA_NOT_FOUND;
        const WORD n = load16(p + off);
        off += 2;
        // The count is in UTF-16 units, not bytes. off never passes cb, so the subtraction cannot
        // wrap.
        if (size_t(n) * 2 > cb - off) return ERROR_RESOURCE_DATA_NOT_FOUND;
        if (i == index) {
            if (!n) return ERROR_RESOURCE_NAME_NOT_FOUND;
            *text = p + off;
            *len = n;
            return 0;
        }
        off += size_t(n) * 2;
    }
    return ERROR_RESOURCE_NAME_NOT_FOUND;
}

bool read_dib(const BYTE* p, size_t cb, bool withMask, Dib& d) {
    if (cb < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    // INT_MIN is refused before std::abs, which cannot represent its positive value. A header
    // longer than the basic one is accepted, and its extra bytes are skipped through biSize.
    if (h.biSize < sizeof h || h.biSize > cb || h.biWidth <= 0 || h.biWidth > 0x7FFF || h.biHeight == 0 ||
        h.biHeight == INT_MIN || std::abs(h.biHeight) > 0xFFFF || h.biPlanes != 1)
        return false;
    d.cx = h.biWidth;
    d.bpp = h.biBitCount;
    d.bottomUp = h.biHeight > 0;
    LONG height = std::abs(h.biHeight);
    if (withMask) {
        // Picture and mask have equal heights, so a header height of 64 means 32 picture rows and
        // 32 mask rows.
        if (height % 2) return false;
        height /= 2;
    }
    d.cy = height;
    size_t off = h.biSize;
    switch (d.bpp) {
    case 1: case 4: case 8:
        if (h.biCompression != BI_RGB || h.biClrUsed > (1u << d.bpp)) return false;
        // Zero colours used stands for the full table, 256 entries at 8 bits.
        d.nColors = h.biClrUsed ? h.biClrUsed : (1u << d.bpp);
        break;
    case 16: case 32:
        if (h.biCompression == BI_BITFIELDS) {
            if (cb - off < 12) return false;
            for (int i = 0; i < 3; ++i) d.masks[i] = load32(p + off + 4 * i);
            off += 12;
        } else if (h.biCompression != BI_RGB) {
            return false;
        } else if (d.bpp == 32) {
            // A plain 16-bit picture reaches no branch here and keeps the 5-5-5 masks a new Dib
            // starts with, so callers should pass a fresh one.
            d.masks[0] = 0xFF0000; d.masks[1] = 0xFF00; d.masks[2] = 0xFF;
        }
        break;
    case 24:
        if (h.biCompression != BI_RGB) return false;
        break;
    default:
        return false;
    }
    // Deeper pictures may still carry a table (a palette hint for the display); the rows follow it.
    const size_t table = d.bpp <= 8 ? d.nColors : h.biClrUsed;
    // Dividing the remainder avoids an overflow that multiplying a huge colour count could cause.
    if (table > (cb - off) / 4) return false;
    d.colors = p + off;
    off += table * 4;
    // Rows are padded to four bytes: 10 pixels at 24 bits need 30 bytes and take 32.
    d.stride = (size_t(d.cx) * size_t(d.bpp) + 31) / 32 * 4;
    const size_t image = d.stride * size_t(d.cy);
    if (image > cb - off) return false;
    d.bits = p + off;
    off += image;
    if (withMask) {
        // The mask has one bit per pixel and its own row padding, so a 48-pixel row takes 8 bytes
        // whatever the picture's depth.
        const size_t maskBytes = (size_t(d.cx) + 31) / 32 * 4 * size_t(d.cy);
        if (maskBytes > cb - off) return false;
        d.andMask = p + off;
    }
    return true;
}

namespace {
DWORD channel(DWORD v, DWORD mask) {
    // An empty mask must leave here, as the loop below would never find a set bit.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const DWORD m = mask >> shift, c = (v & mask) >> shift;
    // Stretches the channel to 0-255: a 5-bit value of 16 gives 16 * 255 / 31 = 131.
    return m ? c * 255 / m : 0;
}
}  // namespace

ULONG dib_pixel(const Dib& d, LONG x, LONG y) {
    // Bottom-up pictures store the last row first, so y = 0 of 32 rows reads stored row 31. The
    // caller keeps x and y inside the picture.
    const BYTE* row = d.bits + size_t(d.bottomUp ? d.cy - 1 - y : y) * d.stride;
    auto indexed = [&](size_t i) -> ULONG {
        // A short table is legal, so an index past it gives black instead of reading row bytes as
        // a colour.
        if (i >= d.nColors) return 0;
        const BYTE* q = d.colors + 4 * i;   // blue, green, red, reserved
        return ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0];
    };
    switch (d.bpp) {
    // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
    case 1: return indexed((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return indexed((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
    case 8: return indexed(row[x]);
    case 16: case 32: {
        const DWORD v = d.bpp == 16 ? load16(row + 2 * x) : load32(row + 4 * x);
        return channel(v, d.masks[0]) << 16 | channel(v, d.masks[1]) << 8 | channel(v, d.masks[2]);
    }
    default: {
        const BYTE* q = row + 3 * x;
        return ULONG(q[2]) << 16 | ULONG(q[1]) << 8 | q[0];
    }
    }
}

bool read_group(const BYTE* p, size_t cb, bool cursor, std::vector<GroupRow>& rows) {
    if (cb < 6 || load16(p) != 0 || load16(p + 2) != (cursor ? 2 : 1)) return false;
    const WORD n = load16(p + 4);
    // Every entry is checked here at once, so a refused directory adds no rows. Accepted rows are
    // appended to what the vector holds.
    if (!n || size_t(n) * 14 > cb - 6) return false;
    for (WORD i = 0; i < n; ++i) {
        const BYTE* e = p + 6 + 14 * size_t(i);
        GroupRow r;
        if (cursor) {
            r.cx = load16(e);
            r.cy = load16(e + 2) / 2;   // the directory counts the mask rows
        } else {
            // A byte cannot hold 256, so zero stands for it.
            r.cx = e[0] ? e[0] : 256;
            r.cy = e[1] ? e[1] : 256;
        }
        r.bpp = load16(e + 6);
        r.id = load16(e + 12);
        rows.push_back(r);
    }
    return true;
}

namespace {

constexpr UINT kPopup = 0x10, kEnd = 0x80, kSeparator = 0x800;

// One level of items up to the one marked last.
bool read_items(const BYTE* p, size_t cb, size_t& off, std::vector<MenuItem>& out, int depth) {
    if (depth > 16) return false;
    while (true) {
        if (cb - off < 2) return false;
        MenuItem it;
        const WORD flags = load16(p + off);
        off += 2;
        it.flags = flags & ~kEnd;
        it.popup = flags & kPopup;
        // A pop-up has no id word; its text follows the flags directly.
        if (!it.popup) {
            if (cb - off < 2) return false;
            it.id = load16(p + off);
            off += 2;
        }
        while (true) {
            if (cb - off < 2) return false;
            const WORD c = load16(p + off);
            off += 2;
            if (!c) break;
            it.text.push_back(char16_t(c));
        }
        if (!it.popup && !it.id && it.text.empty()) it.flags |= kSeparator;
        // The children lie right after their parent's text. off is shared by reference, so this
        // level resumes where theirs ended.
        if (it.popup && !read_items(p, cb, off, it.items, depth + 1)) return false;
        out.push_back(std::move(it));
        // Tested on the raw flags, since the item's copy has lost the mark, and only after the
        // children that follow a last pop-up are read.
        if (flags & kEnd) return true;
    }
}

}  // namespace

bool read_menu(const BYTE* p, size_t cb, std::vector<MenuItem>& items) {
    // Version 0 and its header's extra size: the standard form.
    if (cb < 4 || load16(p) != 0) return false;
    size_t off = 4 + size_t(load16(p + 2));
    // The offset is checked first because read_items subtracts it from cb.
    return off <= cb && read_items(p, cb, off, items, 0);
}

namespace {

// A chunk: four-letter code and size, its data after the eight-byte head, padded to even.
struct Chunk {
    char id[4];
    size_t at = 0, size = 0;
};
bool chunk_at(const BYTE* p, size_t end, size_t off, Chunk& c) {
    if (off > end || end - off < 8) return false;
    std::memcpy(c.id, p + off, 4);
    c.size = load32(p + off + 4);
    c.at = off + 8;
    return c.size <= end - c.at;
}
bool is(const Chunk& c, const char* id) { return !std::memcmp(c.id, id, 4); }

}  // namespace

bool read_clip(const BYTE* p, size_t cb, Clip& clip) {
    Chunk riff;
    if (!chunk_at(p, cb, 0, riff) || !is(riff, "RIFF") || riff.size < 4 || std::memcmp(p + 8, "AVI ", 4)) return false;
    const size_t end = riff.at + riff.size;
    DWORD total = 0;
    bool haveHeader = false, haveFormat = false;
    // Lists are walked at most two deep: hdrl holds avih and strl; strl holds strf.
    for (size_t off = riff.at + 4; off < end;) {
        Chunk c;
        if (!chunk_at(p, end, off, c)) return false;
        // Odd data has a pad byte: size 5 advances 6. A missing final pad leaves off one past the
        // end, which just stops the loop.
        off = c.at + c.size + (c.size & 1);
        if (!is(c, "LIST") || c.size < 4) continue;
        const BYTE* kind = p + c.at;
        const size_t lend = c.at + c.size;
        for (size_t o = c.at + 4; o < lend;) {
            Chunk s;
            if (!chunk_at(p, lend, o, s)) return false;
            o = s.at + s.size + (s.size & 1);
            if (!std::memcmp(kind, "hdrl", 4) && is(s, "avih")) {
                // The last field read, the height, ends at byte 40.
                if (s.size < 40) return false;
                clip.usPerFrame = load32(p + s.at);
                total = load32(p + s.at + 16);
                clip.cx = LONG(load32(p + s.at + 32));
                clip.cy = LONG(load32(p + s.at + 36));
                haveHeader = true;
            } else if (!std::memcmp(kind, "hdrl", 4) && is(s, "LIST") && s.size >= 4 && !std::memcmp(p + s.at, "strl", 4)) {
                for (size_t q = s.at + 4; q < s.at + s.size;) {
                    Chunk f;
                    if (!chunk_at(p, s.at + s.size, q, f)) return false;
                    q = f.at + f.size + (f.size & 1);
                    // The first format wins; those of later streams are passed over.
                    if (is(f, "strf") && !haveFormat) {
                        if (f.size < sizeof(BITMAPINFOHEADER)) return false;
                        BITMAPINFOHEADER h;
                        std::memcpy(&h, p + f.at, sizeof h);
                        if (h.biCompression != BI_RGB) return false;   // frames are drawn as they are stored
                        clip.bpp = h.biBitCount;
                        haveFormat = true;
                    }
                }
            } else if (!std::memcmp(kind, "movi", 4) && s.size && (s.id[2] == 'd' && (s.id[3] == 'b' || s.id[3] == 'c'))) {
                clip.frames.emplace_back(p + s.at, s.size);
            }
        }
    }
    // Both sizes must be positive before the casts below. Empty frame chunks were not collected,
    // so they make the count disagree with the header.
    if (!haveHeader || !haveFormat || clip.cx <= 0 || clip.cy <= 0 || total != clip.frames.size()) return false;
    const size_t frameBytes = (size_t(clip.cx) * size_t(clip.bpp) + 31) / 32 * 4 * size_t(clip.cy);
    for (const auto& f : clip.frames)
        if (f.second < frameBytes) return false;
    return true;
}

}  // namespace plat::res
