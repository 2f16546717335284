// What the My Tab page draws itself: the Edit button in either form, the guide icon, and the waiting
// dialog's bar, which differ by the system version.
#include <gtest/gtest.h>

#include "dproc/attached_ui_library.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/mytab_draw.h"
#include "dproc/pages/mytab/mytab_page.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace {

// Claims no message but WM_INITDIALOG, so a page made with it draws nothing through its procedure
// and the drawing routines have to be called directly.
INT_PTR keep_context(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, l);
    return m == WM_INITDIALOG;
}

// A 100 x 30 picture filled with one colour, to tell what a drawing routine painted.
struct Canvas {
    // A pixel that still holds this colour counts as untouched.
    static constexpr COLORREF kBlank = RGB(1, 2, 3);
    HDC dc = CreateCompatibleDC(nullptr);
    // At 32 bits a pixel GetPixel hands back the exact colour that was drawn.
    HBITMAP bm = CreateBitmap(100, 30, 1, 32, nullptr);
    // Member initializers run in order of declaration, so dc and bm have to stay above this line.
    HGDIOBJ old = SelectObject(dc, bm);
    Canvas()
    {
        RECT all{0, 0, 100, 30};
        HBRUSH b = CreateSolidBrush(kBlank);
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back in first.
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // Pixels of the rectangle that differ from c.
    int differing(RECT r, COLORREF c) const
    {
        // GetPixel gives CLR_INVALID outside the bitmap and that would count as a difference, so r
        // has to lie within 100 x 30. Right and bottom are exclusive.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) != c;
        return n;
    }
};

class MyTabDraw : public AttachedUiLibrary {
protected:
    void SetUp() override { ASSERT_TRUE(module); }
    // Runs after a failed assertion too, so a version set by one test does not reach the next.
    void TearDown() override { PlatResetSystemFacts(); }
};

TEST_F(MyTabDraw, TheEditButtonIsCustomDrawnFromXpOnAndOwnerDrawnBefore)
{
    struct Case {
        const char16_t* version;
        DWORD type;
    } cases[] = {{u"5.0.2195", BS_OWNERDRAW}, {u"5.1.2600", BS_PUSHBUTTON}, {u"10.0.19045", BS_PUSHBUTTON}};
    for (const Case& c : cases) {
        // Narrows the first three characters for the trace: "5.0", "5.1" and "10.".
        SCOPED_TRACE(std::string(c.version, c.version + 3));
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        // A new page for each version, because the button keeps the style that the preparation
        // gave it.
        HWND page = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_TEMPLATE), nullptr, keep_context, 0);
        ASSERT_TRUE(page);
        PrepareMyTabPageDrawing(page);
        // Button types are numbers and not flags, and BS_PUSHBUTTON is 0, so the type bits are
        // compared as a whole.
        EXPECT_EQ(DWORD(GetWindowLongPtrW(GetDlgItem(page, MYTAB_EDIT_BUTTON), GWL_STYLE)) & BS_TYPEMASK, c.type);
        DestroyWindow(page);
    }
}

TEST_F(MyTabDraw, BothFormsDrawTheIconFivePixelsInAndTheTextCentred)
{
    HWND page = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_TEMPLATE), nullptr, keep_context, 0);
    ASSERT_TRUE(page);
    HWND edit = GetDlgItem(page, MYTAB_EDIT_BUTTON);
    const RECT face{0, 0, 90, 24};
    // The button's own background is the reference here: pixels that differ from it belong to the
    // icon or the text.
    const COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
    const RECT inset{2, 2, 5, 22};        // between the edge and the icon
    // 16 x 16 pixels, centred in the height of 24: (24 - 16) / 2 = 4.
    const RECT icon{5, 4, 21, 20};
    // The middle of 30 to 60 is 45, half of the 90 pixels.
    const RECT text{30, 4, 60, 20};       // "Edit" centred on 90 pixels
    for (bool custom : {true, false}) {
        SCOPED_TRACE(custom ? "custom draw" : "owner draw");
        Canvas cv;
        if (custom) {
            NMCUSTOMDRAW cd{};
            cd.hdr = NMHDR{edit, MYTAB_EDIT_BUTTON, UINT(NM_CUSTOMDRAW)};
            cd.dwDrawStage = CDDS_PREPAINT;
            cd.hdc = cv.dc;
            cd.rc = face;
            // CDRF_SKIPDEFAULT keeps the button from drawing itself over the result.
            EXPECT_EQ(DrawMyTabEditButtonCustom(page, &cd), CDRF_SKIPDEFAULT);
        } else {
            // The values are, in order: type, control id, item id, action, state, window, device
            // context, rectangle and item data. State 0 is a button neither pressed nor focused.
            DRAWITEMSTRUCT di{ODT_BUTTON, MYTAB_EDIT_BUTTON, 0, ODA_DRAWENTIRE, 0, edit, cv.dc, face, 0};
            EXPECT_EQ(DrawMyTabPageItem(page, &di), 1);
        }
        EXPECT_EQ(cv.differing(inset, faceColour), 0);
        EXPECT_GT(cv.differing(icon, faceColour), 0);
        EXPECT_GT(cv.differing(text, faceColour), 0);
        EXPECT_EQ(cv.differing(RECT{91, 0, 100, 30}, Canvas::kBlank), 0) << "outside the button";
    }
    // Other stages and other buttons are left to the default drawing, which leaves the picture alone.
    struct Other {
        UINT_PTR id;
        // Each row breaks one condition: the first has the right id at a later stage, the second
        // the right stage with another id.
        DWORD stage;
    } others[] = {{MYTAB_EDIT_BUTTON, CDDS_POSTPAINT}, {1032, CDDS_PREPAINT}};
    for (const Other& o : others) {
        Canvas cv;
        NMCUSTOMDRAW cd{};
        // The window stays the Edit button in both rows, so the second is told apart by its id
        // alone.
        cd.hdr = NMHDR{edit, o.id, UINT(NM_CUSTOMDRAW)};
        cd.dwDrawStage = o.stage;
        cd.hdc = cv.dc;
        cd.rc = face;
        EXPECT_EQ(DrawMyTabEditButtonCustom(page, &cd), CDRF_DODEFAULT);
        EXPECT_EQ(cv.differing(RECT{0, 0, 100, 30}, Canvas::kBlank), 0);
    }
    DestroyWindow(page);
}

TEST_F(MyTabDraw, TheGuideIconIsDrawnByTheChildAsTheConstraintMark)
{
    HWND page = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_TEMPLATE), nullptr, keep_context, 0);
    HWND child = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_CHILD_TEMPLATE), page,
                                    keep_context, 0);
    ASSERT_TRUE(child);
    HWND icon = GetDlgItem(child, MYTAB_GUIDE_ICON);
    PrepareMyTabGuideIcon(child);
    EXPECT_EQ(DWORD(GetWindowLongPtrW(icon, GWL_STYLE)) & SS_TYPEMASK, DWORD(SS_OWNERDRAW));
    Canvas cv;
    DRAWITEMSTRUCT di{ODT_STATIC, MYTAB_GUIDE_ICON, 0, ODA_DRAWENTIRE, 0, icon, cv.dc, RECT{0, 0, 30, 30}, 0};
    EXPECT_TRUE(DrawMyTabGuideIcon(&di));
    EXPECT_GT(cv.differing(RECT{0, 0, 30, 30}, Canvas::kBlank), 0);
    // The same request under another id has to be refused. It gets a new canvas because the first
    // one already holds the icon.
    di.CtlID = 816;
    Canvas other;
    di.hDC = other.dc;
    EXPECT_FALSE(DrawMyTabGuideIcon(&di));
    EXPECT_EQ(other.differing(RECT{0, 0, 100, 30}, Canvas::kBlank), 0);
    DestroyWindow(page);
}

TEST_F(MyTabDraw, TheWaitingBarRunsToItsEndOnEitherSystem)
{
    struct Case {
        const char16_t* version;
        int range;
        // The last two rows are the extremes: no clones, and 4000 clones for a bar of only 1000
        // units. The bar has to end at its full range in both.
        DWORD clones;
    } cases[] = {{u"10.0.19045", 100, 12}, {u"5.1.2600", 1000, 3}, {u"5.1.2600", 1000, 0}, {u"5.1.2600", 1000, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.version, c.version + 3) << " clones " << c.clones);
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        // Unlike the pages above, this dialog runs its real procedure, because the range is
        // expected to be in place right after creation. The version therefore has to be set
        // before.
        HWND wait = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_WAIT_TEMPLATE), nullptr,
                                       Prc_DocMyTabWaitingProc, 0);
        ASSERT_TRUE(wait);
        HWND bar = GetDlgItem(wait, MYTAB_WAIT_BAR);
        PBRANGE r{};
        SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.iLow, 0);
        EXPECT_EQ(r.iHigh, c.range);
        RunMyTabWaitingBar(wait, c.clones);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), c.range);
        DestroyWindow(wait);
    }
    RunMyTabWaitingBar(nullptr, 5);   // no dialog shown: nothing to run
}

}  // namespace
