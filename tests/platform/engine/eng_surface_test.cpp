// Engine surfaces, palettes and modules: layouts the driver computes with, and refusals.
#include "plat/ddi.h"
#include "platform/eng_bitmap.h"
#include "support/fresh_state.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engtest::Bitmap;

// Rows are padded to whole 32-bit units, so 3 pixels at 16 bits make 48 bits and take 8 bytes.
// Each case builds one bitmap and checks the fields a driver uses to walk its rows.
TEST(EngSurface, BitmapLayoutPerFormat) {
    // stride is the positive byte count of one row; the sign expected in lDelta comes from fl.
    struct Case { ULONG format; LONG cx, cy; FLONG fl; LONG stride; };
    const Case cases[] = {
        {BMF_1BPP, 9, 3, BMF_TOPDOWN, 4},     // 9 bits round up to a DWORD
        {BMF_4BPP, 9, 2, 0, 8},               // 36 bits
        {BMF_8BPP, 5, 2, BMF_TOPDOWN, 8},
        {BMF_16BPP, 3, 2, 0, 8},
        {BMF_24BPP, 5, 3, BMF_TOPDOWN, 16},   // 15 bytes
        {BMF_32BPP, 2, 2, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Bitmap b(c.format, c.cx, c.cy, c.fl);
        SURFOBJ* so = b.so();
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->iType, STYPE_BITMAP);
        EXPECT_EQ(so->iBitmapFormat, c.format);
        // The size counts the padding: 5x3 at 24 bits is 16 * 3 = 48 bytes, not 45.
        EXPECT_EQ(so->cjBits, ULONG(c.stride * c.cy));
        // A driver may cache a surface under this number, and zero tells it not to, so a fresh
        // bitmap needs another value.
        EXPECT_NE(so->iUniq, 0u);
        EXPECT_EQ(so->hsurf, b.handle());
        const BYTE* bits = static_cast<BYTE*>(so->pvBits);
        if (c.fl & BMF_TOPDOWN) {
            EXPECT_EQ(so->lDelta, c.stride);
            EXPECT_EQ(so->pvScan0, so->pvBits);
        } else {
            // Bottom-up: the top row of the picture is the last in memory.
            EXPECT_EQ(so->lDelta, -c.stride);
            // Adding lDelta to pvScan0 must still step down the picture. For the 4-bit case
            // pvScan0 is bits + 8 and lDelta is -8, which puts the second row at bits + 0.
            EXPECT_EQ(static_cast<BYTE*>(so->pvScan0), bits + (c.cy - 1) * c.stride);
        }
        // The padding is checked along with the pixels; ASSERT stops at the first bad byte instead
        // of reporting each one.
        for (ULONG i = 0; i < so->cjBits; ++i) ASSERT_EQ(bits[i], 0) << "byte " << i << " not zeroed";
    }
}

TEST(EngSurface, BottomUpEraseWritesTheLastRowInMemory) {
    Bitmap b(BMF_8BPP, 4, 3, 0);
    // Right and bottom are exclusive, so this is the top row alone. With a stride of 4 and three
    // rows it begins at byte 2 * 4 = 8, while byte 0 belongs to the bottom row and stays zero.
    RECTL top{0, 0, 4, 1};
    ASSERT_TRUE(EngEraseSurface(b.so(), &top, 7));
    const BYTE* bits = static_cast<BYTE*>(b.so()->pvBits);
    EXPECT_EQ(bits[2 * 4], 7);
    EXPECT_EQ(bits[0], 0);
}

TEST(EngSurface, EraseIsClippedToTheSurface) {
    Bitmap b(BMF_1BPP, 5, 3);
    // Cut to the 5x3 surface this becomes columns 3 to 4 of rows 0 to 1; neither the negative top
    // nor the right edge of 40 may reach memory outside the bitmap.
    RECTL r{3, -2, 40, 2};
    ASSERT_TRUE(EngEraseSurface(b.so(), &r, 1));
    EXPECT_EQ(b.text(), engtest::rows({"00011", "00011", "00000"}));
    RECTL r24{0, 0, 2, 1};
    Bitmap c(BMF_24BPP, 2, 1);
    // A 24-bit pixel holds three bytes, so the colour's top byte is dropped and the last pixel of
    // the row reads back as 0xFFFFFF.
    ASSERT_TRUE(EngEraseSurface(c.so(), &r24, 0xFFFFFFFF));
    EXPECT_EQ(c.get(1, 0), 0xFFFFFFu);
}

TEST(EngSurface, RefusesBadBitmaps) {
    // width is the caller's stride in bytes, and zero leaves it to the engine. The stride case
    // passes real bits: four 8-bit pixels need 4 bytes and it offers 3. The size case would need
    // 100000 * 4 * 100000 bytes, far beyond a 32-bit cjBits.
    struct Case { const char* what; SIZEL sz; LONG width; ULONG format; PVOID bits; };
    BYTE tiny[4];
    const Case cases[] = {
        {"zero width", {0, 4}, 0, BMF_8BPP, nullptr},
        {"negative height", {4, -1}, 0, BMF_8BPP, nullptr},
        {"unknown format", {4, 4}, 0, 99, nullptr},
        {"compressed format", {4, 4}, 0, BMF_JPEG, nullptr},
        {"stride below a row", {4, 4}, 3, BMF_8BPP, tiny},
        {"more than 2 GB", {100000, 100000}, 0, BMF_32BPP, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or the error left by the previous refusal would satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(EngCreateBitmap(c.sz, c.width, c.format, 0, c.bits), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // An address the engine never handed out as a surface is refused by both delete and lock.
    EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(tiny)));
    EXPECT_EQ(EngLockSurface(reinterpret_cast<HSURF>(tiny)), nullptr);
}

TEST(EngSurface, CallerBitsAreUsedInPlace) {
    // Three 16-bit pixels take 6 bytes and pad to 8, so two rows need 16. The vector keeps
    // ownership of the bits and must outlive the surface.
    std::vector<BYTE> mem(8 * 2, 0xAA);
    HBITMAP h = EngCreateBitmap(SIZEL{3, 2}, 8, BMF_16BPP, BMF_TOPDOWN | BMF_NOZEROINIT, mem.data());
    ASSERT_NE(h, nullptr);
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(h));
    EXPECT_EQ(so->pvBits, mem.data());
    EXPECT_EQ(mem[0], 0xAA);   // not cleared
    // One pixel, x 1 and y 1: one stride of 8 plus 2 bytes. The 16-bit value is stored low byte
    // first, hence 0x34 before 0x12.
    RECTL r{1, 1, 2, 2};
    EngEraseSurface(so, &r, 0x1234);
    EXPECT_EQ(mem[8 + 2], 0x34);
    EXPECT_EQ(mem[8 + 3], 0x12);
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(h)));
}

namespace {
// Its value is never read or set; only its address is used, as a recognisable non-null DHPDEV and
// DHSURF.
BOOL gEnableDriverSeen = FALSE;
// Not called here; the test only compares its address with what the device's function lookup
// returns.
BOOL fake_realize(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) { return TRUE; }
}  // namespace

TEST(EngSurface, DeviceSurfaceTakesTheDeviceAndHooks) {
    // The count of 1 in ded must match this table. An index absent from it, such as
    // INDEX_DrvBitBlt, looks up as null.
    DRVFN fns[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PVOID>(&fake_realize)}};
    DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5, 1, fns};
    HDEV hdev = EngHostCreateDevice(&ded);
    ASSERT_NE(hdev, nullptr);
    EngHostSetDevicePdev(hdev, reinterpret_cast<DHPDEV>(&gEnableDriverSeen));
    EXPECT_EQ(EngHostDriverFunction(hdev, INDEX_DrvRealizeBrush), reinterpret_cast<PVOID>(&fake_realize));
    EXPECT_EQ(EngHostDriverFunction(hdev, INDEX_DrvBitBlt), nullptr);

    HSURF hs = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&gEnableDriverSeen), SIZEL{100, 50}, BMF_24BPP);
    ASSERT_NE(hs, nullptr);
    EXPECT_FALSE(EngAssociateSurface(hs, hdev, 0x80000000));   // not a hook
    ASSERT_TRUE(EngAssociateSurface(hs, hdev, 0x225FB));
    // Checked before the mark as well, so that the later true can only come from
    // EngMarkBandingSurface.
    EXPECT_FALSE(EngHostIsBandingSurface(hs));
    ASSERT_TRUE(EngMarkBandingSurface(hs));
    SURFOBJ* so = EngLockSurface(hs);
    EXPECT_EQ(so->iType, STYPE_DEVICE);
    EXPECT_EQ(so->hdev, hdev);
    EXPECT_EQ(so->dhpdev, reinterpret_cast<DHPDEV>(&gEnableDriverSeen));
    EXPECT_EQ(so->pvBits, nullptr);
    EXPECT_EQ(EngHostSurfaceHooks(hs), 0x225FBu);
    EXPECT_TRUE(EngHostIsBandingSurface(hs));
    // Nothing to draw on: the engine refuses rather than writing through a null pointer.
    RECTL r{0, 0, 10, 10};
    EXPECT_FALSE(EngEraseSurface(so, &r, 0));
    // Taken down in reverse: unlock, delete the surface, then delete the device that the surface
    // refers to through hdev.
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(hs));
    EngHostDeleteDevice(hdev);
}

TEST(EngPalette, IndicesAndColours) {
    ULONG mono[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
    // An indexed palette answers with the nearest entry: 200 is 55 from white and 200 from black
    // in each channel, so the grey maps to index 1.
    HPALETTE pIdx = EngCreatePalette(PAL_INDEXED, 2, mono, 0, 0, 0);
    // With red in the low byte the index equals the COLORREF, 0x030201 for RGB(1, 2, 3); PAL_BGR
    // puts red on top and gives 0x010203.
    HPALETTE pRgb = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xFF, 0xFF00, 0xFF0000);
    HPALETTE pBgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    HPALETTE p565 = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F);
    ASSERT_TRUE(pIdx && pRgb && pBgr && p565);
    struct Case { HPALETTE pal; COLORREF rgb; ULONG index; };
    const Case cases[] = {
        {pIdx, RGB(200, 200, 200), 1}, {pIdx, RGB(20, 40, 10), 0},
        {pRgb, RGB(1, 2, 3), 0x030201}, {pBgr, RGB(1, 2, 3), 0x010203},
        {p565, RGB(255, 0, 0), 0xF800}, {p565, RGB(0, 255, 0), 0x07E0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngHostPaletteIndex(c.pal, c.rgb), c.index);
    }
    EXPECT_EQ(EngHostPaletteColor(pBgr, 0x010203), RGB(1, 2, 3));
    // Six bits of green, all set, must widen to 255; a plain shift left by two would stop at 252.
    EXPECT_EQ(EngHostPaletteColor(p565, 0x07E0), RGB(0, 255, 0));
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
    // The red mask is empty and the green and blue masks overlap.
    EXPECT_EQ(EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0, 0xFF, 0xFF), nullptr);
    for (HPALETTE p : {pIdx, pRgb, pBgr, p565}) EXPECT_TRUE(EngDeletePalette(p));
    EXPECT_FALSE(EngDeletePalette(pIdx));
}

namespace {

// One compiled resource entry: sizes, numeric type and name, the fixed tail, data padded.
void add_entry(std::vector<BYTE>& out, WORD type, WORD name, const std::string& data) {
    auto u32 = [&](DWORD v) { for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i))); };
    auto u16 = [&](WORD v) { out.push_back(BYTE(v)); out.push_back(BYTE(v >> 8)); };
    u32(DWORD(data.size()));
    // The header's own size: 8 bytes of sizes, 4 each for type and name, and the 16-byte tail.
    u32(32);
    // 0xFFFF announces a number where a string could otherwise stand.
    u16(0xFFFF); u16(type);
    u16(0xFFFF); u16(name);
    u32(0); u16(0x30); u16(0x409); u32(0); u32(0);
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4) out.push_back(0);
}

// Widens byte by byte without decoding UTF-8, so it is right for ASCII paths only.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Each case writes its module files in a folder of its own.
class EngModule : public testsupport::StateTest {
protected:
    std::string write_file(const std::string& name, const std::vector<BYTE>& bytes) {
        const std::string path = state_.dir() + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a test loads the file. An existing file is replaced.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

}  // namespace

TEST_F(EngModule, FindsResourcesInsideALibraryFile) {
    std::vector<BYTE> res;
    add_entry(res, 0, 0, "");          // the stream's leading empty entry
    add_entry(res, 10, 257, "font table");
    add_entry(res, 10, 258, "xyz");
    std::vector<BYTE> file(63 + res.size(), 0x7F);  // 63 bytes stand for the code before the resources, at an odd offset
    std::copy(res.begin(), res.end(), file.begin() + 63);
    std::u16string path = u16(write_file("eng_module_ok.dll", file));
    HANDLE h = EngLoadModule(path.data());
    ASSERT_NE(h, nullptr);
    ULONG cb = 0;
    // The name comes before the type here, the reverse of add_entry. Reaching 258 means stepping
    // over entry 257 and its padding, 10 bytes of data rounded to 12.
    const char* p = static_cast<const char*>(EngFindResource(h, 258, 10, &cb));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, cb), "xyz");
    p = static_cast<const char*>(EngFindResource(h, 257, 10, &cb));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, cb), "font table");
    SetLastError(0);
    EXPECT_EQ(EngFindResource(h, 259, 10, &cb), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_FOUND));
    EngFreeModule(h);
    // A freed handle finds nothing, even a resource it found before.
    EXPECT_EQ(EngFindResource(h, 258, 10, &cb), nullptr);

    std::u16string missing = u16(state_.dir() + "/no_such_module.dll");
    EXPECT_EQ(EngLoadModule(missing.data()), nullptr);
    std::u16string folder = u16(state_.dir());
    EXPECT_EQ(EngLoadModule(folder.data()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// Every PDEV loads the same library: its bytes are read once per process and shared, and a
// changed file is read again.
TEST_F(EngModule, AFileIsReadOncePerProcessAndAgainWhenItChanges) {
    std::vector<BYTE> res;
    add_entry(res, 0, 0, "");
    add_entry(res, 10, 1, "first");
    std::u16string path = u16(write_file("shared.dll", res));
    HANDLE a = EngLoadModule(path.data()), b = EngLoadModule(path.data());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ULONG cb = 0;
    const void* pa = EngFindResource(a, 1, 10, &cb);
    ASSERT_NE(pa, nullptr);
    // Equal addresses, not just equal text, show that both handles share one copy.
    EXPECT_EQ(EngFindResource(b, 1, 10, &cb), pa);
    auto text = [&](HANDLE h) {
        ULONG n = 0;
        const char* p = static_cast<const char*>(EngFindResource(h, 1, 10, &n));
        return p ? std::string(p, n) : std::string();
    };
    EngFreeModule(a);
    EXPECT_EQ(text(b), "first");   // b keeps it

    std::vector<BYTE> changed;
    add_entry(changed, 0, 0, "");
    // Both texts pad to 8 bytes, so the old and new files are 72 bytes each and their size alone
    // can't reveal the change.
    add_entry(changed, 10, 1, "second!");
    write_file("shared.dll", changed);
    HANDLE c = EngLoadModule(path.data());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(text(c), "second!");
    // The new load leaves the older handle on the bytes it was opened with.
    EXPECT_EQ(text(b), "first");
    EngFreeModule(b);
    EngFreeModule(c);
}

TEST_F(EngModule, DamagedEntryEndsTheSearch) {
    std::vector<BYTE> file;
    add_entry(file, 0, 0, "");
    add_entry(file, 10, 1, "abcd");
    // The first entry fills bytes 0 to 31, so this is the low half of the second entry's data
    // size: 4 becomes 65535 in a file of 104 bytes. The next entry is located from that size, so
    // the intact entry 2 is out of reach too. Loading still succeeds; the damage shows only in the
    // search.
    file[32] = 0xFF; file[33] = 0xFF;   // data size far past the end
    add_entry(file, 10, 2, "efgh");
    std::u16string path = u16(write_file("eng_module_bad.dll", file));
    HANDLE h = EngLoadModule(path.data());
    ASSERT_NE(h, nullptr);
    ULONG cb = 0;
    EXPECT_EQ(EngFindResource(h, 1, 10, &cb), nullptr);
    EXPECT_EQ(EngFindResource(h, 2, 10, &cb), nullptr);
    EngFreeModule(h);
}
