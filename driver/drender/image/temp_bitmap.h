// Engine bitmaps that live for one drawing call: created, optionally tied to the device, locked, and let go
// together whatever way the call ends.
#pragma once
#include "plat/win.h"

class TempBitmap {
public:
    TempBitmap() = default;
    ~TempBitmap() { Release(); }
    TempBitmap(const TempBitmap&) = delete;
    TempBitmap& operator=(const TempBitmap&) = delete;

    // A bitmap of `size` in `format`; `stride` 0 takes the engine's own. Its bytes are counted in 64 bits first,
    // and one whose bytes would not fit 31 bits is refused. With `associate` it is tied to the device `hdev`, and
    // fails when it cannot be.
    bool Create(SIZEL size, ULONG format, LONG stride, FLONG flags, bool associate = false, HDEV hdev = nullptr);
    SURFOBJ* so() const { return so_; }
    void Release();

private:
    HBITMAP hbm_ = nullptr;
    SURFOBJ* so_ = nullptr;
};
