// Engine bitmaps that live for one drawing call.
#include "drender/image/temp_bitmap.h"

#include "drender/image/image_writer.h"

bool TempBitmap::Create(SIZEL size, ULONG format, LONG stride, FLONG flags, bool associate, HDEV hdev) {
    // Lets one object be created again without leaking its earlier bitmap.
    Release();
    const LONG bits = BitsOfFormat(format);
    if (!bits || size.cx <= 0 || size.cy <= 0 || stride < 0) return false;
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, hence 32 bytes.
    const ULONGLONG rowBytes = stride ? ULONGLONG(stride) : (ULONGLONG(size.cx) * bits + 31) / 32 * 4;
    if (rowBytes * ULONGLONG(size.cy) > 0x7FFFFFFF) return false;
    hbm_ = EngCreateBitmap(size, stride, format, flags, nullptr);
    if (!hbm_) return false;
    // Association comes before the lock; if either fails, the bitmap is deleted again.
    if ((associate && !EngAssociateSurface(reinterpret_cast<HSURF>(hbm_), hdev, 0)) ||
        !(so_ = EngLockSurface(reinterpret_cast<HSURF>(hbm_)))) {
        Release();
        return false;
    }
    return true;
}

// The surface is unlocked before it is deleted, and clearing both members makes a second call do
// nothing.
void TempBitmap::Release() {
    if (so_) EngUnlockSurface(so_);
    if (hbm_) EngDeleteSurface(reinterpret_cast<HSURF>(hbm_));
    so_ = nullptr;
    hbm_ = nullptr;
}
