// Owner-drawn items: the background by state and control kind, where icons, pictures and texts
// land, and the label of a track bar's zero.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// An item of 200 x 40 on a white memory DC.
struct Item {
    Item()
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        old = SelectObject(dc, bm);
        clear();
        dis.CtlType = ODT_LISTBOX;
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, kW, kH};
    }
    ~Item()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    void clear()
    {
        RECT r{0, 0, kW, kH};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    bool column_drawn(int x) const
    {
        for (int y = 0; y < kH; ++y)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                return true;
        return false;
    }
    // The first and one past the last column with anything drawn; (-1, -1) for none.
    std::pair<int, int> drawn() const
    {
        int first = -1, last = -1;
        for (int x = 0; x < kW; ++x)
            if (column_drawn(x)) {
                if (first < 0)
                    first = x;
                last = x + 1;
            }
        return {first, last};
    }
    static constexpr int kW = 200, kH = 40;
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    DRAWITEMSTRUCT dis = {};
};

TEST(OwnerDraw, BackgroundByStateAndControl)
{
    const struct { UINT state; UINT type; int color; } kCases[] = {
        {ODS_SELECTED, ODT_LISTBOX, COLOR_HIGHLIGHT},
        {ODS_SELECTED | ODS_DISABLED, ODT_LISTBOX, COLOR_HIGHLIGHT},
        {ODS_SELECTED | ODS_DISABLED, ODT_COMBOBOX, COLOR_INACTIVECAPTION},
        {0, ODT_COMBOBOX, COLOR_WINDOW},
        {ODS_DISABLED, ODT_LISTBOX, COLOR_WINDOW},
        {ODS_DISABLED, ODT_COMBOBOX, COLOR_BTNFACE},
    };
    Item it;
    for (const auto& c : kCases) {
        it.dis.itemState = c.state;
        it.dis.CtlType = c.type;
        FillOwnerItemBack(&it.dis);
        EXPECT_EQ(GetPixel(it.dc, 100, 20), GetSysColor(c.color)) << c.state << " " << c.type;
    }
}

TEST(OwnerDraw, IconAndTextPlaces)
{
    Item it;
    EXPECT_TRUE(DrawOwnerItemSysIconLabel(&it.dis, 0, nullptr)) << "no text answers 1";
    EXPECT_EQ(it.drawn().first, -1);

    // Without an icon the text stands 20 px in, or 4 in a combo's edit field.
    const struct { UINT state; int x; } kNoIcon[] = {{0, 20}, {ODS_COMBOBOXEDIT, 4}};
    for (const auto& c : kNoIcon) {
        it.clear();
        it.dis.itemState = c.state;
        EXPECT_TRUE(DrawOwnerItemSysIconLabel(&it.dis, 0, u"Tray"));
        EXPECT_GE(it.drawn().first, c.x);
        EXPECT_LT(it.drawn().first, c.x + 4);
    }
    // An icon fills the item's height at its left edge; the text then stands 20 px in also in a
    // combo's edit field.
    HMODULE dlgRes = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
    ASSERT_TRUE(dlgRes);
    it.clear();
    DrawOwnerItemIconText(&it.dis, 920, nullptr, dlgRes);
    EXPECT_GE(it.drawn().first, 0);
    EXPECT_LT(it.drawn().first, 8) << "the icon's own margin only";
    EXPECT_LE(it.drawn().second, Item::kH);
    it.clear();
    it.dis.rcItem.bottom = 12;   // an icon of 12 px, then a gap up to the text
    DrawOwnerItemIconText(&it.dis, 920, u"Tray", dlgRes);
    for (int x = 12; x < 20; ++x)
        EXPECT_FALSE(it.column_drawn(x)) << x;
    EXPECT_TRUE(it.column_drawn(21));
    FreeLibrary(dlgRes);
}

TEST(OwnerDraw, StripPicturesBesideTheirColumn)
{
    g_Framework.hImgRes = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL").c_str());
    ASSERT_TRUE(g_Framework.hImgRes);
    const int base = LOWORD(GetDialogBaseUnits()), half = base / 2;
    Item it;
    // Picture 1 of 32 px, no icon column: the picture at half a base unit, the text past 32 px.
    DrawOwnerItemBitmap32Text(&it.dis, 180, 181, 1, nullptr);
    EXPECT_GE(it.drawn().first, half);
    EXPECT_LE(it.drawn().second, half + 32);
    EXPECT_NE(it.drawn().first, -1) << "the picture is drawn";
    it.clear();
    DrawOwnerItemBitmap32Text(&it.dis, 0, 0, 0, u"A4");
    EXPECT_GE(it.drawn().first, base + 32);

    // An icon column of half a base unit and 16 px comes first, also when no icon is drawn in it.
    it.clear();
    DrawOwnerItemBitmapText(&it.dis, 0, 180, 181, 0, nullptr, 16, 32);
    EXPECT_GE(it.drawn().first, 2 * half + 16);
    it.clear();
    DrawOwnerItemBitmapText(&it.dis, 0, 0, 0, 0, u"A4", 16, 32);
    EXPECT_GE(it.drawn().first, base + 32 + half + 16);

    // The overlay needs both of its bitmaps; missing ones leave the picture alone.
    it.clear();
    DrawOwnerItemBitmapOverlayText(&it.dis, 180, 181, 0, nullptr, 0, 0);
    const auto plain = it.drawn();
    EXPECT_GE(plain.first, half);
    it.clear();
    DrawOwnerItemBitmapOverlayText(&it.dis, 180, 0, 0, nullptr, 182, 183);
    EXPECT_EQ(it.drawn().first, -1) << "the picture needs its mask";
    FreeLibrary(g_Framework.hImgRes);
    g_Framework.hImgRes = nullptr;
}

TEST(OwnerDraw, LabelCentredOverTheSliderZero)
{
    HWND dlg = CreateWindowExW(0, u"STATIC", u"d", WS_OVERLAPPED, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    HWND tb = CreateWindowExW(0, TRACKBAR_CLASSW, u"", WS_CHILD, 40, 50, 200, 30, dlg,
                              reinterpret_cast<HMENU>(INT_PTR(10)), nullptr, nullptr);
    HWND label = CreateWindowExW(0, u"STATIC", u"0", WS_CHILD, 300, 20, 21, 12, dlg,
                                 reinterpret_cast<HMENU>(INT_PTR(11)), nullptr, nullptr);
    SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(WORD(SHORT(-10)), 10));
    SendMessageW(tb, TBM_SETPOS, TRUE, 7);
    CenterLabelOnSliderZero(dlg, 10, 11);
    EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 0);
    RECT thumb{}, rc{};
    SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    MapWindowPoints(tb, dlg, reinterpret_cast<POINT*>(&thumb), 2);
    GetWindowRect(label, &rc);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, thumb.left + (thumb.right - thumb.left + 1) / 2 - 11);
    EXPECT_EQ(rc.top, 20) << "the label keeps its top and size";
    EXPECT_EQ(rc.right - rc.left, 21);
    // Zero in the middle of -10..10: the label's centre is the control's.
    EXPECT_NEAR((rc.left + rc.right) / 2, 40 + 100, 1);
    DestroyWindow(dlg);
}

}  // namespace
