// Readers of the resource formats that the loaders take apart (string blocks, packed pictures,
// icon and cursor group directories, clips): each checks its bytes against the resource's size.
#pragma once
#include "plat/gdi.h"
#include "plat/types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace plat::res {

WORD load16(const BYTE* p);
DWORD load32(const BYTE* p);

// String `index` (0-15) of a block of sixteen counted strings. Returns 0 and the text, or the
// error: ERROR_RESOURCE_NAME_NOT_FOUND for an empty slot, ERROR_RESOURCE_DATA_NOT_FOUND for a
// block shorter than its counts.
DWORD string_in_block(const BYTE* p, size_t cb, UINT index, const BYTE** text, int* len);

// A packed picture: header, colour table, rows; with a mask (icons, cursors) the header counts
// the mask's rows too and `cy` is the image's own height.
struct Dib {
    LONG cx = 0, cy = 0;
    int bpp = 0;
    bool bottomUp = true;
    const BYTE* colors = nullptr;
    size_t nColors = 0;
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    const BYTE* bits = nullptr;
    size_t stride = 0;
    const BYTE* andMask = nullptr;
};
// False when the picture does not fit in `cb` bytes or has a form that is not drawn here.
bool read_dib(const BYTE* p, size_t cb, bool withMask, Dib& d);
// Pixel (x, y), y from the top, as 0x00RRGGBB.
ULONG dib_pixel(const Dib& d, LONG x, LONG y);

// One row of an icon or cursor group directory.
struct GroupRow {
    LONG cx = 0, cy = 0;
    int bpp = 0;
    WORD id = 0;
};
bool read_group(const BYTE* p, size_t cb, bool cursor, std::vector<GroupRow>& rows);

// One item of a standard menu template; a pop-up carries its items.
struct MenuItem {
    UINT flags = 0;   // MF_ flags without MF_END; MF_SEPARATOR for an empty item without id
    UINT id = 0;
    std::u16string text;
    bool popup = false;
    std::vector<MenuItem> items;
};
// False when the template is cut short, nests deeper than 16 levels or is not the standard form.
bool read_menu(const BYTE* p, size_t cb, std::vector<MenuItem>& items);

// An uncompressed clip: its frames, each a packed picture of the stream's format.
struct Clip {
    DWORD usPerFrame = 0;
    LONG cx = 0, cy = 0;
    int bpp = 0;
    std::vector<std::pair<const BYTE*, size_t>> frames;
};
// False when the file's chunks run past `cb` or the header and the frames disagree.
bool read_clip(const BYTE* p, size_t cb, Clip& c);

}  // namespace plat::res
