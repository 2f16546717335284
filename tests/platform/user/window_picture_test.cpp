// Pictures of a dialog built from an in-memory template: the PNG shows each control where the
// template puts it, owner-drawn items drawn by the dialog's own WM_DRAWITEM.
#include "plat/win.h"
#include "plat/gdi_draw.h"
#include "plat/picture.h"
#include "platform/ui_fixture.h"
#include "platform/wide.h"
#include "support/fresh_state.h"
#include "support/png_compare.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace uitest;

constexpr int kOwner = 10, kCheck = 11, kRadio = 12, kNameEdit = 13, kSizes = 14, kSizeCombo = 15, kGroup = 16, kLabel = 17;

// Fills the owner-drawn button with pure red, so that the picture shows exactly where it went.
INT_PTR owner_proc(HWND, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        return TRUE;
    }
    return FALSE;
}

HWND demo_dialog() {
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, u"Picture", 200, 120);
    b.item(kStatic, kLabel, SS_LEFT, u"&Name:", 7, 9, 30, 8)
        .item(kEdit, kNameEdit, ES_AUTOHSCROLL | WS_BORDER, u"Ada", 40, 7, 80, 12)
        .item(kButton, kGroup, BS_GROUPBOX, u"Options", 7, 24, 113, 40)
        .item(kButton, kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, u"Duplex", 14, 36, 60, 10)
        .item(kButton, kRadio, BS_AUTORADIOBUTTON, u"Colour", 14, 49, 60, 10)
        .item(kListBox, kSizes, LBS_NOTIFY | WS_BORDER, u"", 127, 7, 66, 40)
        .item(kComboBox, kSizeCombo, CBS_DROPDOWNLIST, u"", 127, 52, 66, 60)
        .item(kButton, kOwner, BS_OWNERDRAW, u"", 7, 72, 50, 14)
        .item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 90, 100, 50, 14)
        .item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, u"Cancel", 143, 100, 50, 14);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, owner_proc, 0);
    SendDlgItemMessageW(dlg, kCheck, BM_SETCHECK, BST_CHECKED, 0);
    SendDlgItemMessageW(dlg, kRadio, BM_SETCHECK, BST_CHECKED, 0);
    for (const char16_t* s : {u"A4", u"Letter", u"Legal"}) {
        SendDlgItemMessageW(dlg, kSizes, LB_ADDSTRING, 0, LPARAM(s));
        SendDlgItemMessageW(dlg, kSizeCombo, CB_ADDSTRING, 0, LPARAM(s));
    }
    SendDlgItemMessageW(dlg, kSizes, LB_SETCURSEL, 1, 0);
    SendDlgItemMessageW(dlg, kSizeCombo, CB_SETCURSEL, 2, 0);
    return dlg;
}

class WindowPicture : public testsupport::StateTest {};

TEST_F(WindowPicture, DialogSavedAsPngShowsItsControls) {
    HWND dlg = demo_dialog();
    ASSERT_TRUE(dlg);
    const std::string path = (std::filesystem::path(state_.dir()) / "dialog.png").string();
    ASSERT_TRUE(PlatSaveWindowPicture(dlg, testwide::w(path).c_str()));
    if (const char* keep = std::getenv("PICTURE_KEEP")) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

    testsupport::RgbImage img;
    std::string err;
    ASSERT_TRUE(testsupport::read_png(path, img, &err)) << err;
    RECT wr{};
    GetWindowRect(dlg, &wr);
    ASSERT_EQ(img.width, unsigned(wr.right - wr.left));
    ASSERT_EQ(img.height, unsigned(wr.bottom - wr.top));

    // Where the template put each control, in picture pixels.
    auto place = [&](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        return RECT{r.left - wr.left, r.top - wr.top, r.right - wr.left, r.bottom - wr.top};
    };
    auto rgb = [&](LONG x, LONG y) {
        const uint8_t* p = img.at(unsigned(x), unsigned(y));
        return RGB(p[0], p[1], p[2]);
    };
    // The owner-drawn button is red all over, and nothing next to it is.
    const RECT o = place(kOwner);
    EXPECT_EQ(rgb(o.left, o.top), RGB(255, 0, 0));
    EXPECT_EQ(rgb(o.right - 1, o.bottom - 1), RGB(255, 0, 0));
    EXPECT_NE(rgb(o.right + 1, o.top), RGB(255, 0, 0));
    // The edit field and the list are white inside; the list's chosen line is highlighted.
    const RECT e = place(kNameEdit);
    EXPECT_EQ(rgb(e.right - 4, (e.top + e.bottom) / 2), RGB(255, 255, 255));
    const RECT l = place(kSizes);
    bool highlighted = false;
    for (LONG y = l.top; y < l.bottom; ++y) highlighted |= rgb(l.right - 4, y) == RGB(0, 120, 215);
    EXPECT_TRUE(highlighted);
    // Text is drawn inside the label's box and not beyond the dialog's client area.
    const RECT s = place(kLabel);
    int ink = 0;
    for (LONG y = s.top; y < s.bottom; ++y)
        for (LONG x = s.left; x < s.right; ++x) ink += rgb(x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 10);
    // The check box shows its mark: dark pixels inside the 13-pixel box.
    const RECT c = place(kCheck);
    const LONG top = c.top + (c.bottom - c.top - 13) / 2;
    int mark = 0;
    for (LONG y = top + 2; y < top + 11; ++y)
        for (LONG x = c.left + 2; x < c.left + 11; ++x) mark += rgb(x, y) == RGB(0, 0, 0);
    EXPECT_GT(mark, 4);
    DestroyWindow(dlg);
}

TEST_F(WindowPicture, BadArgumentsFail) {
    EXPECT_FALSE(PlatSaveWindowPicture(nullptr, u"/tmp/x.png"));
    HWND dlg = demo_dialog();
    EXPECT_FALSE(PlatSaveWindowPicture(dlg, nullptr));
    EXPECT_FALSE(PlatSaveWindowPicture(dlg, u"/nonexistent-dir/x.png"));
    DestroyWindow(dlg);
}

// A window of the program's own class that paints through GetDC(hwnd) rather than BeginPaint draws
// into the picture at its client area; outside painting its DC draws nowhere and is released.
LRESULT CALLBACK getdc_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcW(h, msg, wp, lp);
    HDC dc = GetDC(h);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT r{2, 3, 12, 8};
    FillRect(dc, &r, blue);
    DeleteObject(blue);
    ReleaseDC(h, dc);
    return 0;
}

TEST_F(WindowPicture, GetDcOfAPaintingWindowDrawsIntoItsPicture) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = getdc_proc;
    wc.lpszClassName = u"GetDcPainter";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND w = CreateWindowExW(0, u"GetDcPainter", u"", WS_POPUP, 0, 0, 30, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    POINT client{0, 0};
    ClientToScreen(w, &client);
    RECT wr{};
    GetWindowRect(w, &wr);
    const int ox = client.x - wr.left, oy = client.y - wr.top;   // the client area within the picture

    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(30, 20, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    const RECT all{0, 0, 30, 20};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(PlatPaintWindowPicture(w, mem));
    EXPECT_EQ(GetPixel(mem, ox + 2, oy + 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, ox + 11, oy + 7), RGB(0, 0, 255));
    EXPECT_NE(GetPixel(mem, ox + 12, oy + 8), RGB(0, 0, 255));

    // Outside painting: a DC that measures and draws nothing, released once.
    HDC idle = GetDC(w);
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle, mem);
    EXPECT_EQ(GetDeviceCaps(idle, LOGPIXELSX), 96);
    EXPECT_EQ(ReleaseDC(w, idle), 1);
    EXPECT_EQ(ReleaseDC(w, idle), 0);

    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    DestroyWindow(w);
    UnregisterClassW(u"GetDcPainter", nullptr);
}

// Text with a tab in a multi-line field or a list box with LBS_USETABSTOPS: the text after it starts at
// the control's stop, which EM_SETTABSTOPS / LB_SETTABSTOPS give in dialog units (a quarter of the base
// unit each). A list box without that style shows the tab as a character, so its text runs on.
TEST_F(WindowPicture, TextAfterATabStartsAtTheControlsTabStop) {
    constexpr int kInfo = 20;
    struct Case {
        const char* name;
        WORD kind;
        DWORD style;
        UINT setStops;
    };
    const Case cases[] = {
        {"edit", WORD(kEdit), ES_MULTILINE | ES_READONLY | WS_BORDER, EM_SETTABSTOPS},
        {"list", WORD(kListBox), LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER, LB_SETTABSTOPS},
        {"list without stops", WORD(kListBox), LBS_NOTIFY | WS_BORDER, LB_SETTABSTOPS},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Tabs", 200, 60);
        b.item(k.kind, kInfo, k.style, u"", 7, 7, 186, 40);
        HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, owner_proc, 0);
        ASSERT_TRUE(dlg);
        const bool list = k.setStops == LB_SETTABSTOPS;
        if (list) SendDlgItemMessageW(dlg, kInfo, LB_ADDSTRING, 0, LPARAM(u"I\tI"));
        else SetDlgItemTextW(dlg, kInfo, u"I\tI\r\nI\tI");
        const bool tabbed = !list || (k.style & LBS_USETABSTOPS);
        POINT client{0, 0};
        ClientToScreen(GetDlgItem(dlg, kInfo), &client);
        RECT wr{}, cr{};
        GetWindowRect(dlg, &wr);
        GetClientRect(GetDlgItem(dlg, kInfo), &cr);
        // The start of each run of ink on the control's first text line, in control pixels.
        auto runs = [&](int stop) {
            if (stop) {
                EXPECT_EQ(SendDlgItemMessageW(dlg, kInfo, k.setStops, 1, LPARAM(&stop)), LRESULT(tabbed));
            }
            const std::string path = (std::filesystem::path(state_.dir()) / "tabs.png").string();
            EXPECT_TRUE(PlatSaveWindowPicture(dlg, testwide::w(path).c_str()));
            testsupport::RgbImage img;
            std::string err;
            EXPECT_TRUE(testsupport::read_png(path, img, &err)) << err;
            std::vector<LONG> starts;
            bool inked = false;
            for (LONG x = 0; x < cr.right && img.width; ++x) {
                bool ink = false;
                for (LONG y = 1; y < 12; ++y) {
                    const uint8_t* p = img.at(unsigned(client.x - wr.left + x), unsigned(client.y - wr.top + y));
                    ink |= p[0] < 100 && p[1] < 100 && p[2] < 100;
                }
                if (ink && !inked) starts.push_back(x);
                inked = ink;
            }
            return starts;
        };
        const int base = LOWORD(GetDialogBaseUnits());
        for (int stop : {0, 40, 100}) {
            const std::vector<LONG> r = runs(stop);
            ASSERT_GE(r.size(), 2u) << stop;
            const LONG expected = (stop ? stop : 32) * base / 4;
            if (tabbed) {
                ASSERT_EQ(r.size(), 2u) << stop;
                EXPECT_NEAR(r.back() - r.front(), expected, 2) << "stop " << stop;
            } else {
                EXPECT_LT(r.back() - r.front(), expected / 2) << "stop " << stop;
            }
        }
        DestroyWindow(dlg);
    }
}

}  // namespace
