// Window and help utilities: the palette of a bitmap header, code page 1252 to UTF-8, context-menu
// targets and which help commands reach the help engine.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/services/windows/window_help.h"
#include "plat/uiscript.h"
#include "plat/win.h"

namespace {

TEST(WindowHelp, PaletteOfABitmapHeader)
{
    // A 40-byte header is followed by room for 256 four-byte colours, the table of an 8-bit
    // bitmap. biClrUsed stays 0, so the number of colours follows from the bit depth: 2 for 1 bit,
    // 256 for 8.
    std::vector<BYTE> buf(40 + 4 * 256);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(buf.data());
    h->biSize = 40;
    h->biBitCount = 1;
    const BYTE quads[8] = {0x10, 0x20, 0x30, 0, 0xF0, 0xE0, 0xD0, 0};   // blue, green, red, reserved
    std::memcpy(buf.data() + 40, quads, sizeof quads);
    HPALETTE pal = CreateDibPalette(h);
    ASSERT_TRUE(pal);
    PALETTEENTRY e[3] = {};
    // Three entries are asked for and two come back, so the palette has just the two colours of a
    // 1-bit bitmap.
    EXPECT_EQ(GetPaletteEntries(pal, 0, 3, e), 2u);
    // Bitmap colours are stored blue first and palette entries red first, so the bytes 10 20 30
    // must come out as red 30, green 20, blue 10.
    EXPECT_EQ(e[0].peRed, 0x30);
    EXPECT_EQ(e[0].peGreen, 0x20);
    EXPECT_EQ(e[0].peBlue, 0x10);
    EXPECT_EQ(e[1].peRed, 0xD0);
    DeleteObject(pal);
    h->biBitCount = 8;
    pal = CreateDibPalette(h);
    // With a count of 0 and no buffer, GetPaletteEntries returns the size of the palette.
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 256u);
    DeleteObject(pal);
    // A 24-bit bitmap holds its colours in the pixels and has no table to make a palette from.
    h->biBitCount = 24;
    EXPECT_FALSE(CreateDibPalette(h));
}

TEST(WindowHelp, Cp1252ToUtf8)
{
    const char src[] = "Caf\xe9 \x80";   // e acute and the euro sign
    // A code page 1252 character takes at most three bytes in UTF-8, as the euro sign does here.
    // Six characters therefore need up to 18 bytes and a terminator.
    char out[3 * 6 + 1];
    // The filler makes a missing terminator visible: the nine converted bytes would be followed by
    // Z characters.
    std::memset(out, 'Z', sizeof out);
    ASSERT_TRUE(Cp1252ToUtf8(6, out, sizeof out, src));
    EXPECT_STREQ(out, "Caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_FALSE(Cp1252ToUtf8(6, nullptr, 10, src));
    EXPECT_FALSE(Cp1252ToUtf8(6, out, 0, src));
    std::strcpy(out, "kept");
    EXPECT_TRUE(Cp1252ToUtf8(0, out, sizeof out, src));
    EXPECT_STREQ(out, "kept") << "nothing converted leaves the output";
}

TEST(WindowHelp, ContextMenuOnListedControlsOnly)
{
    HWND dlg = CreateWindowExW(0, u"STATIC", u"d", WS_OVERLAPPED | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    HWND listed = CreateWindowExW(0, u"BUTTON", u"a", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, dlg,
                                  reinterpret_cast<HMENU>(INT_PTR(101)), nullptr, nullptr);
    // This button covers the same rectangle as the listed one, so the same point can be tried with
    // either window as the clicked one.
    HWND other = CreateWindowExW(0, u"BUTTON", u"b", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, dlg,
                                 reinterpret_cast<HMENU>(INT_PTR(102)), nullptr, nullptr);
    // The id list ends with 0.
    const int ids[] = {101, 0};
    RECT rc{};
    GetWindowRect(listed, &rc);
    // The point is in screen coordinates, packed as WM_CONTEXTMENU passes it.
    const LPARAM onListed = MAKELPARAM(rc.left + 5, rc.top + 5);
    EXPECT_TRUE(IsContextMenuOnCtrls(dlg, listed, onListed, ids));
    EXPECT_FALSE(IsContextMenuOnCtrls(dlg, other, onListed, ids)) << "the clicked control's id decides";
    EXPECT_TRUE(IsContextMenuOnCtrls(dlg, dlg, onListed, ids)) << "on the dialog itself the point decides";
    EXPECT_FALSE(IsContextMenuOnCtrls(dlg, dlg, MAKELPARAM(rc.right + 100, rc.bottom + 100), ids));
    DestroyWindow(dlg);
}

TEST(WindowHelp, OnlyContextHelpReachesHtmlHelp)
{
    // The log of shell calls may already hold entries, so the test compares with the count at its
    // start. That count is also the index of the next entry, which is how the call is read back
    // below.
    const DWORD before = PlatGetShellCallCount();
    ShowDriverHelp(nullptr, HELP_WM_HELP, 0);
    ShowDriverHelp(nullptr, HELP_CONTEXTMENU, 0);
    EXPECT_EQ(PlatGetShellCallCount(), before);
    ShowDriverHelp(nullptr, HELP_CONTEXT, 1234);
    ASSERT_EQ(PlatGetShellCallCount(), before + 1);
    PlatShellCall call{};
    WCHAR file[300] = {};
    ASSERT_TRUE(PlatGetShellCall(before, &call, file, 300, nullptr, 0));
    EXPECT_EQ(call.dwKind, DWORD(PLATSHELL_HTMLHELP));
    EXPECT_EQ(call.uCommand, UINT(HH_HELP_CONTEXT));
    EXPECT_EQ(call.dwData, 1234u);
    const std::u16string f(file);
    // The name has 12 characters. Only the end of the path is compared, as the folder depends on
    // where the driver lies.
    EXPECT_EQ(f.substr(f.size() - 12), u"VARNEL__.CHM");
}

}  // namespace
