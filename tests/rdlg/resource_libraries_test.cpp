// VARNEL_R and VARNEL_S as the pages and dialogs use them, through the platform's resource calls:
// texts, templates by language, pictures, the wait clip, and templates opened by id.
#include "plat/win.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/prsht.h"
#include "plat/uiscript.h"
#include "support/template_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The suite loads both libraries once and runs two tests on the shared handles. One walks a table
// of cases through a switch, each case picking its library, id and kind of check; the other
// selects bitmaps into a memory context and reads their pixels. SetUp checks the handles before
// each test, so a library that did not load fails there and the body never uses a null module. The
// timed and modal cases need an order: the clock is stepped with messages dispatched between
// steps, and a dialog's script is queued before the dialog opens.
const std::string kDriverDir = VARNEL_DRIVER_DIR;

// Turns each byte into one UTF-16 unit without decoding, so it is right only for ASCII paths.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class ResourceLibraries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        r_ = LoadLibraryW(wide(kDriverDir + "/VARNEL_R.DLL").c_str());
        s_ = LoadLibraryW(wide(kDriverDir + "/VARNEL_S.DLL").c_str());
    }
    static void TearDownTestSuite() {
        FreeLibrary(r_);
        FreeLibrary(s_);
    }
    void SetUp() override {
        ASSERT_NE(r_, nullptr);
        ASSERT_NE(s_, nullptr);
    }
    // The String cases change the language of the whole thread; without this the last one would
    // carry over into the next test.
    void TearDown() override { SetThreadUILanguage(0); }
    static HMODULE r_, s_;
};
HMODULE ResourceLibraries::r_ = nullptr;
HMODULE ResourceLibraries::s_ = nullptr;

INT_PTR CALLBACK page_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Ends a modal dialog with the button pressed.
INT_PTR CALLBACK modal_proc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    // The button's id becomes the result of DialogBoxParamW, which the Modal case compares with
    // IDOK.
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) return EndDialog(h, LOWORD(wp));
    return msg == WM_INITDIALOG;
}

// Moves the timer clock, then empties the thread's queue, so that messages due by then reach their
// windows before the caller looks at any state.
void advance(DWORD ms) {
    PlatAdvanceTimerClock(ms);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

TEST_F(ResourceLibraries, WhatThePagesAndDialogsLoad) {
    enum Check { String, Template, Bitmap, Icon, Clip, Page, Modal };
    struct Case {
        const char* what;
        Check check;
        bool fromR;
        int id;
        // Only the String and Template checks read this.
        int lang;           // thread UI language, or the fixed language of a template look-up (0: none)
        // Only the Template check reads this; the others expect their resource to be there.
        bool found;
    };
    const Case cases[] = {
        {"9015 under 1041", String, true, 9015, 0x411, true},
        {"9015 under 1033", String, true, 9015, 0x409, true},
        {"My Tab under 1033", Template, false, 800, 0x409, true},
        {"My Tab not under 1041", Template, false, 800, 0x411, false},
        {"Basics under 1041", Template, false, 200, 0x411, true},
        {"Basics not under 1033", Template, false, 200, 0x409, false},
        {"a third language finds nothing", Template, false, 800, 0x407, false},
        {"list views' state strip", Bitmap, true, 10034, 0, true},
        {"My Tab icon", Icon, false, 920, 0, true},
        {"wait clip", Clip, true, 11141, 0, true},
        {"Basics as a page", Page, false, 200, 0, true},
        {"Version as a modal dialog", Modal, false, 186, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HMODULE m = c.fromR ? r_ : s_;
        switch (c.check) {
        case String: {
            SetThreadUILanguage(WORD(c.lang));
            WCHAR buf[32] = {};
            // The count leaves out the terminator, so "None" gives 4 under either language.
            EXPECT_EQ(LoadStringW(m, UINT(c.id), buf, 32), 4);
            EXPECT_EQ(std::u16string(buf), u"None");
            break;
        }
        case Template:
            // Cleared first, so that an error left by an earlier call cannot satisfy the check
            // below.
            SetLastError(0);
            EXPECT_EQ(FindResourceExW(m, RT_DIALOG, MAKEINTRESOURCEW(c.id), WORD(c.lang)) != nullptr, c.found);
            if (!c.found) {
                // This error, unlike one for a missing name, says the template exists but not in
                // the language asked for: 800 is found under 0x409 and not under 0x411, 200 the
                // other way round.
                EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_LANG_NOT_FOUND));
            }
            break;
        case Bitmap: {
            HBITMAP b = LoadBitmapW(m, MAKEINTRESOURCEW(c.id));
            ASSERT_NE(b, nullptr);
            BITMAP bm{};
            ASSERT_EQ(GetObjectW(b, sizeof bm, &bm), int(sizeof bm));
            EXPECT_EQ(bm.bmWidth, 15);
            EXPECT_EQ(bm.bmHeight, 45);
            EXPECT_EQ(bm.bmBitsPixel, 1);
            DeleteObject(b);
            break;
        }
        case Icon: {
            HICON i = LoadIconW(m, MAKEINTRESOURCEW(c.id));
            EXPECT_NE(i, nullptr);
            DestroyIcon(i);
            break;
        }
        case Clip: {
            HWND an = CreateWindowExW(0, ANIMATE_CLASSW, nullptr, WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                                      nullptr);
            ASSERT_NE(an, nullptr);
            ASSERT_TRUE(SendMessageW(an, ACM_OPENW, WPARAM(m), LPARAM(MAKEINTRESOURCEW(c.id))));
            // Repeat count -1 plays without end, and the range runs from frame 0 to 0xFFFF, which
            // stands for the last frame.
            ASSERT_TRUE(SendMessageW(an, ACM_PLAY, WPARAM(-1), MAKELONG(0, 0xFFFF)));
            PlatWindowState ws;
            // One frame passes per 100 ms: k runs from 1 to 11, so eleven steps lead from frame 0
            // to frame 11, and the step after the loop wraps to 0.
            for (int k = 1; k < 12; ++k) advance(100);
            ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
            EXPECT_EQ(ws.nItems, 12);
            EXPECT_EQ(ws.dwSelStart, 11u);   // the twelfth frame
            advance(100);
            ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
            EXPECT_EQ(ws.dwSelStart, 0u);    // and round again
            DestroyWindow(an);
            break;
        }
        case Page: {
            bool made = false;
            EXPECT_EQ(testsupport::run_template_page(m, c.id, page_proc, u"Basics", &made), 1);
            EXPECT_TRUE(made);
            break;
        }
        case Modal:
            // The steps are queued before the dialog opens because DialogBoxParamW does not return
            // until the dialog has ended.
            PlatResetScript();
            ASSERT_TRUE(PlatScriptOnDialog(WORD(c.id), nullptr));
            PlatScriptClose(IDOK);
            EXPECT_EQ(DialogBoxParamW(m, MAKEINTRESOURCEW(c.id), nullptr, modal_proc, 0), IDOK);
            // Nothing left over shows the script's steps were used up, not that the dialog ended
            // ahead of them.
            EXPECT_EQ(PlatScriptPendingSteps(), 0u);
            PlatResetScript();
            break;
        }
    }
}

// The pictures drawn as a pair, the mask with SRCAND and then the image with SRCINVERT: the mask is white
// where the background is to stay and black under the picture, the image black where the background stays.
// A pair whose roles were swapped shows as a solid block.
TEST_F(ResourceLibraries, EachMaskAndImagePairHasItsMaskWhereTheDrawingTakesIt) {
    const struct {
        const char* what;
        int image, mask;
    } kPairs[] = {
        {"constraint mark", 410, 411}, {"information icon", 198, 199}, {"stop icon", 202, 203},
        {"stop icon of 1929", 403, 404}, {"stop icon of the copy protect rows", 405, 406},
        {"information icon of the watermark position", 200, 201}, {"watermark list icons", 482, 483},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    // An ASSERT that fails in here leaves only the lambda. The loop below goes on with the values
    // it had, which fail its checks too: a mask not loaded leaves corner black and blacks 0, an
    // image not loaded leaves the mask's white corner.
    const auto corner_and_blacks = [&](int id, COLORREF* corner, int* blacks) {
        HBITMAP b = LoadBitmapW(r_, MAKEINTRESOURCEW(id));
        BITMAP bm{};
        ASSERT_NE(b, nullptr) << id;
        ASSERT_EQ(GetObjectW(b, sizeof bm, &bm), int(sizeof bm));
        HGDIOBJ old = SelectObject(dc, b);
        *corner = GetPixel(dc, 0, 0);
        *blacks = 0;
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x) *blacks += GetPixel(dc, x, y) == RGB(0, 0, 0);
        // The bitmap has to leave the context before it is deleted, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(dc, old);
        DeleteObject(b);
    };
    for (const auto& p : kPairs) {
        SCOPED_TRACE(p.what);
        COLORREF corner = 0;
        int blacks = 0;
        // The top left pixel stands for the background. The black count catches a mask that is
        // white all over, which would pass the corner check yet clear no place for the picture.
        corner_and_blacks(p.mask, &corner, &blacks);
        EXPECT_EQ(corner, RGB(255, 255, 255)) << "mask " << p.mask;
        EXPECT_GT(blacks, 0) << "mask " << p.mask;
        // The count is filled in again here, but only the corner is checked for an image.
        corner_and_blacks(p.image, &corner, &blacks);
        EXPECT_EQ(corner, RGB(0, 0, 0)) << "image " << p.image;
    }
    DeleteDC(dc);
}

}  // namespace
