// The watermark dialogs' picture: the rotation tables, the font the text is drawn in, its colour,
// one copy or tiles, the overlay's corner marks, the 8-bit palette, and an empty page or control.
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/ui_device_model.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/preview_fixture.h"

namespace {

// Checks the watermark picture mostly by the drawing calls it makes and not by its pixels. The
// fixture holds a watermark record, the draw info derived from it and a settings block; compose()
// runs them through MakeWatermarkDrawInfo, FitWatermarkPageTo and ComposeWatermarkPicture in that
// order and returns the recorded calls as text, one call per line. Tests change a field, compose
// again and count or search lines. The trigonometry tables, the colour choice and the palette are
// tested directly.
class WatermarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_->nWatermarkColor = 1;
        blk_ = std::make_unique<OEMDEV>();
        std::memset(blk_.get(), 0, sizeof(OEMDEV));
        std::memset(&wm_, 0, sizeof wm_);
        set_text(wm_.szWmkStr, u"DRAFT");
        set_text(wm_.szFontName, u"Arial");
        wm_.nStyle = 1;
        wm_.wSize = 300;
        wm_.crColor = LONG(RGB(255, 0, 0));
        std::memset(&info_, 0, sizeof info_);
        info_.rcPage = RECT{0, 0, 2100, 2970};
        info_.rcLogical = RECT{0, 0, 2100, 2970};
    }
    // The display depth is global to the platform layer. Resetting it here also covers a palette
    // test that stops early at an assertion while the depth is 8.
    void TearDown() override { PlatSetDisplayBitsPerPixel(32); }
    template <size_t N>
    static void set_text(WCHAR (&field)[N], const char16_t* text)
    {
        // Clearing first and copying at most N - 1 characters leaves a terminator in the field,
        // and no remains of a longer earlier text.
        std::memset(field, 0, sizeof field);
        for (size_t i = 0; i + 1 < N && text[i]; ++i)
            field[i] = text[i];
    }
    // The calls the picture makes, composed for a 200 x 240 control.
    std::string compose()
    {
        // Derives the font, colour and text afresh, so a change a test made to wm_ takes effect.
        // The same record goes into the settings block, because the composing step reads its flags
        // from there.
        MakeWatermarkDrawInfo(&info_, &wm_);
        blk_->WmkInfo = wm_;
        FitWatermarkPageTo(&info_, 200, 240);
        // Recording starts after the preparations, so the text contains the calls of the picture
        // alone.
        PlatRecordDcCalls(dc_, TRUE);
        const RECT client{0, 0, 200, 240};
        ComposeWatermarkPicture(&info_, dc_, &client, blk_.get());
        // The first call, without a buffer, asks for the length. One character is added for the
        // terminator, and the string is cut back to its real length at the end.
        std::string calls(PlatGetDcCalls(dc_, nullptr, 0) + 1, '\0');
        PlatGetDcCalls(dc_, calls.data(), DWORD(calls.size()));
        PlatRecordDcCalls(dc_, FALSE);
        calls.resize(std::strlen(calls.c_str()));
        return calls;
    }
    static int count(const std::string& calls, const std::string& prefix)
    {
        std::istringstream in(calls);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    previewtest::BlankModel model_;
    std::unique_ptr<OEMDEV> blk_;
    WMInfo wm_;
    WatermarkDrawInfo info_;
    previewtest::MemoryDc mem_{200, 240};
    HDC dc_ = mem_.dc;
};

TEST(WatermarkTables, EqualTruncatedCosineAndSine)
{
    const double kDegToRad = M_PI / 180.0;   // as the script that wrote them
    for (int a = -180; a <= 180; ++a) {
        // Entry 0 belongs to -180 degrees and entry 180 to 0 degrees, so the tables need 361
        // entries for both ends.
        const int i = a + 180;
        // Truncation matters: the cosine of -179 degrees times a million is about -999847.7,
        // stored as -999847 where rounding would give -999848. It also turns the tiny remainder of
        // the sine of 180 degrees into a clean zero.
        EXPECT_EQ(kWmCos[i], LONG(std::trunc(std::cos(a * kDegToRad) * 1000000))) << a;
        EXPECT_EQ(kWmSin[i], LONG(std::trunc(std::sin(a * kDegToRad) * 1000000))) << a;
    }
    EXPECT_EQ(kWmCos[1], -999847) << "cos -179";
    EXPECT_EQ(kWmCos[180], 1000000);
    EXPECT_EQ(kWmSin[180], 0);
    EXPECT_EQ(kWmSin[270], 1000000);
}

TEST(WatermarkTables, EveryAngleFindsItsEntry)
{
    // The angle is brought into one turn before 180 is added. 32767 leaves 7 and gives 187; -181
    // is the same direction as 179 and gives 359. Both 180 and -180 land on entry 0. The two INT
    // limits check that the reduction doesn't overflow.
    const std::pair<LONG, int> cases[] = {{0, 180},   {180, 0},    {-180, 0},   {179, 359}, {-179, 1},  {90, 270},
                                          {360, 180}, {540, 0},    {-540, 0},   {-181, 359}, {32767, 187}, {-32768, 172},
                                          {INT_MAX, 307}, {INT_MIN, 52}};
    for (auto [deg, idx] : cases) {
        EXPECT_EQ(WmTrigIndex(deg), idx) << deg;
        EXPECT_GE(WmTrigIndex(deg), 0);
        EXPECT_LT(WmTrigIndex(deg), WM_TRIG_ENTRIES);
    }
}

TEST_F(WatermarkTest, FontFaceStyleAndRecordFields)
{
    // Whole degrees in the record become tenths in the font, hence 450 below.
    wm_.nAngle = 45;
    wm_.ptWmkPos = POINT32{10, -20};
    wm_.wFrame = 3;
    set_text(wm_.szFontName, u"Courier");
    MakeWatermarkDrawInfo(&info_, &wm_);
    EXPECT_EQ(std::u16string(info_.lf.lfFaceName), u"Courier New");
    EXPECT_EQ(info_.lf.lfHeight, 300);
    EXPECT_EQ(info_.lf.lfWidth, 0);
    EXPECT_EQ(info_.lf.lfEscapement, 450);
    EXPECT_EQ(info_.lf.lfOutPrecision, 7);
    EXPECT_EQ(info_.lf.lfWeight, 400);
    EXPECT_EQ(info_.crColor, RGB(255, 0, 0));
    EXPECT_EQ(info_.nPosX, 10);
    EXPECT_EQ(info_.nPosY, -20);
    EXPECT_EQ(info_.nFrame, 3);
    EXPECT_EQ(std::u16string(info_.szText), u"DRAFT");

    set_text(wm_.szFontName, u"courier");
    MakeWatermarkDrawInfo(&info_, &wm_);
    EXPECT_EQ(std::u16string(info_.lf.lfFaceName), u"courier") << "only the exact case is replaced";

    // An unknown face: the GUI font's record with the requested face and style.
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    set_text(wm_.szFontName, u"No Such Face");
    // Styles 1 to 4 set weight and italic together: regular, italic, bold, bold italic. Style 9 is
    // unknown and keeps what the GUI font has, so its expectation is read from that font.
    const std::pair<SHORT, std::pair<LONG, BYTE>> styles[] = {
        {1, {400, 0}}, {2, {400, 1}}, {3, {700, 0}}, {4, {700, 1}}, {9, {gui.lfWeight, gui.lfItalic}}};
    for (const auto& [style, expect] : styles) {
        wm_.nStyle = style;
        MakeWatermarkDrawInfo(&info_, &wm_);
        EXPECT_EQ(std::u16string(info_.lf.lfFaceName), u"No Such Face");
        EXPECT_EQ(info_.lf.lfCharSet, gui.lfCharSet);
        EXPECT_EQ(info_.lf.lfWeight, expect.first) << style;
        EXPECT_EQ(info_.lf.lfItalic, expect.second) << style;
    }

    // A text that fills its field is cut to 63 characters.
    for (int i = 0; i < 128; ++i)
        wm_.szWmkStr[i] = u'W';
    // The text field has no terminator now, so the copy has to be bounded by the length of the
    // target and must end it itself.
    MakeWatermarkDrawInfo(&info_, &wm_);
    EXPECT_EQ(std::char_traits<char16_t>::length(info_.szText), 63u);
}

TEST_F(WatermarkTest, ColourPaleAsBackgroundGreyWithoutColour)
{
    struct Case {
        COLORREF in;
        BYTE background, colorMode;
        LONG modelColour;
        COLORREF out;
    };
    // Grey comes from either side: from colour mode 1 in the settings or from the value 2 in the
    // model. As a background, blue turns into the pale 125, 125, 252, and with colour off as well
    // the result is 138, 138, 138. The last row carries a set top byte, which must not survive
    // into the drawn colour.
    const Case cases[] = {
        {RGB(255, 0, 0), 0, 0, 1, RGB(255, 0, 0)},      {RGB(255, 0, 0), 0, 1, 1, RGB(76, 76, 76)},
        {RGB(255, 0, 0), 0, 0, 2, RGB(76, 76, 76)},     {RGB(0, 0, 255), 1, 0, 1, RGB(125, 125, 252)},
        {RGB(0, 0, 255), 1, 1, 1, RGB(138, 138, 138)},  {RGB(0, 0, 0) | 0xFF000000u, 0, 0, 1, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        blk_->WmkInfo.bBkGrnd = c.background;
        blk_->nColorMode = c.colorMode;
        pUiDeviceModel->nWatermarkColor = c.modelColour;
        EXPECT_EQ(GetWatermarkDrawColor(c.in, blk_.get()), c.out) << std::hex << c.in;
    }
}

TEST_F(WatermarkTest, OneCopyOrTilesAndFramesAroundIt)
{
    const std::string one = compose();
    EXPECT_EQ(count(one, "ExtTextOut"), 1) << one;
    EXPECT_EQ(count(one, "Rectangle"), 1) << "the page outline";
    EXPECT_EQ(count(one, "Polyline"), 0);

    wm_.wFrame = 2;
    const std::string ellipse = compose();
    // The ellipse is a closed line of 361 points, one per degree with the start repeated. The
    // rectangle has 5: four corners and the first again.
    EXPECT_NE(ellipse.find("Polyline 361:"), std::string::npos);
    wm_.wFrame = 3;
    EXPECT_NE(compose().find("Polyline 5:"), std::string::npos);

    wm_.wFrame = 0;
    wm_.bMultiStamp = 1;
    wm_.nAngle = 30;
    const std::string tiles = compose();
    // A loose bound on purpose of the check: the number of tiles depends on the measured text, so
    // just more than a handful is asked for.
    EXPECT_GT(count(tiles, "ExtTextOut"), 4) << "tiled over the page";
}

TEST_F(WatermarkTest, AngleZeroCentresTheTextUnrotated)
{
    // No rotation: the text box's top left lies half its size up and left of the page centre.
    const std::string calls = compose();
    std::istringstream in(calls);
    int x = 0, y = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ExtTextOutW ", 0) == 0)
            std::sscanf(line.c_str(), "ExtTextOutW %d,%d", &x, &y);
    // The coordinates are page units and not pixels of the 200 x 240 control, so the centre lies
    // at 1050, 1485. Text of height 300 starts about 150 above it; the limit of 600 leaves room
    // for the metrics of whichever font is found.
    EXPECT_LT(x, 1050);
    EXPECT_LT(y, 1485);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 1485 - 600);
    // The record holds the height as 300, and the font selected for drawing has -300, which GDI
    // takes as the character height without internal leading.
    EXPECT_NE(calls.find("SelectObject font -300,0,0,400"), std::string::npos) << "no escapement: " << calls;
}

TEST_F(WatermarkTest, OverlayMarksOnlyWhenAnOverlayPrints)
{
    // The frame around the picture draws three strokes of its own.
    const int frame = count(compose(), "MoveToEx");
    pUiDeviceModel->nOverlay_DlgType = 1;
    EXPECT_EQ(count(compose(), "MoveToEx"), frame);
    blk_->bOverlay = 1;
    const std::string calls = compose();
    EXPECT_EQ(count(calls, "MoveToEx"), frame + 4);
    // A reference, so it follows the rectangle that each later compose() computes.
    const RECT& p = info_.rcPreview;
    // The marks sit 5 pixels in from the sides and 8 from top and bottom, and the first runs 12
    // pixels across, from left + 5 to left + 17.
    const std::string first = "MoveToEx " + std::to_string(p.left + 5) + "," + std::to_string(p.top + 8);
    const std::string last = "MoveToEx " + std::to_string(p.right - 5) + "," + std::to_string(p.bottom - 8);
    EXPECT_NE(calls.find(first), std::string::npos) << calls;
    EXPECT_NE(calls.find(last), std::string::npos);
    EXPECT_NE(calls.find("LineTo " + std::to_string(p.left + 17) + "," + std::to_string(p.top + 8)), std::string::npos);
    // The newline in the search text makes the colour end there, so it is exactly 0. Without
    // colour the pen is 8421504, which is RGB(128, 128, 128).
    EXPECT_NE(calls.find("SelectObject pen 0,1,0\n"), std::string::npos) << "black on a colour model";
    blk_->nColorMode = 1;
    EXPECT_NE(compose().find("SelectObject pen 0,1,8421504"), std::string::npos) << "grey without colour";

    // Type 2 goes by the operation and not by bOverlay, which is still 1 here: operation 1 gives
    // no marks and operation 3 gives all four.
    pUiDeviceModel->nOverlay_DlgType = 2;
    blk_->nOverlay_Switch_op = 1;
    EXPECT_EQ(count(compose(), "MoveToEx"), frame);
    blk_->nOverlay_Switch_op = 3;
    EXPECT_EQ(count(compose(), "MoveToEx"), frame + 4);
}

TEST_F(WatermarkTest, EmptyPageOrControlDrawsTheFrameOnly)
{
    // One page without any size, one with a width but no height, and one with a negative width.
    // Each has to be caught before the page's proportions are used for a division.
    const RECT pages[] = {{0, 0, 0, 0}, {0, 0, 2100, 0}, {0, 0, -5, 100}};
    for (const RECT& pg : pages) {
        info_.rcPage = pg;
        const std::string calls = compose();
        EXPECT_EQ(count(calls, "ExtTextOut"), 0);
        EXPECT_EQ(count(calls, "Rectangle"), 0);
    }
    info_.rcPage = RECT{0, 0, 2100, 2970};
    MakeWatermarkDrawInfo(&info_, &wm_);
    FitWatermarkPageTo(&info_, 0, 240);
    EXPECT_EQ(info_.rcPreview.right, 0);
    FitWatermarkPageTo(&info_, 200, 240);
    EXPECT_EQ(info_.rcPreview.bottom - info_.rcPreview.top, 192) << "8/10 of the height for a portrait page";
    // The width follows from the height: 192 * 2100 / 2970 is 135 after truncation. The 65 pixels
    // left over are halved, which puts the page at x = 32.
    EXPECT_EQ(info_.rcPreview.left, (200 - 135) / 2);
}

TEST_F(WatermarkTest, PaletteOfAnEightBitDisplay)
{
    ASSERT_TRUE(PlatSetDisplayBitsPerPixel(8));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
    HPALETTE pal = CreateWatermarkPalette(screen, RGB(0, 0, 255));
    ASSERT_TRUE(pal);
    PALETTEENTRY e[256] = {};
    ASSERT_EQ(GetPaletteEntries(pal, 0, 256, e), 256u);
    PALETTEENTRY sys[253] = {};
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 253, sys), 253u);
    EXPECT_EQ(std::memcmp(e, sys, sizeof sys), 0);
    // The last three places are taken from the system colours for white, the watermark colour and
    // its pale background form, so both can be shown exactly with 256 entries.
    const PALETTEENTRY tail[3] = {{255, 255, 255, 0}, {0, 0, 255, 0}, {125, 125, 252, 0}};
    EXPECT_EQ(std::memcmp(e + 253, tail, sizeof tail), 0);
    DeleteObject(pal);
    ReleaseDC(nullptr, screen);

    // The whole preview on such a display, and on a true-colour one.
    HWND dlg = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    // The drawing function gets the dialog and looks for the control by this ID, so the child
    // needs it.
    HWND ctrl = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 160, dlg,
                                reinterpret_cast<HMENU>(INT_PTR(IDC_WATERMARK_PREVIEW)), nullptr, nullptr);
    ASSERT_TRUE(ctrl);
    MakeWatermarkDrawInfo(&info_, &wm_);
    DrawWatermarkPreview(&info_, dlg, blk_.get(), nullptr);
    EXPECT_GT(info_.rcPreview.right, info_.rcPreview.left);
    // The second run takes the path for a true-colour display with the same windows and draw info.
    PlatSetDisplayBitsPerPixel(32);
    DrawWatermarkPreview(&info_, dlg, blk_.get(), nullptr);
    DestroyWindow(dlg);
}

}  // namespace
