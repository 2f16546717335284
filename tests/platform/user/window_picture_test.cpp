// Pictures of a dialog built from an in-memory template: the PNG shows each control where the
// template puts it, owner-drawn items drawn by the dialog's own WM_DRAWITEM.
#include "plat/win.h"
#include "plat/gdi_draw.h"
#include "plat/picture.h"
#include "plat/commctrl.h"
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
// the control's stop, which EM_SETTABSTOPS / LB_SETTABSTOPS give in dialog units of the control's dialog
// (a quarter of its font's base unit each, not the system's: a stop at 200 units of a list 226 units wide
// lies inside it). A list box without that style shows the tab as a character, so its text runs on.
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
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Tabs", 240, 60);
        b.item(k.kind, kInfo, k.style, u"", 7, 7, 226, 40);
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
        RECT unit{4, 0, 0, 0};
        ASSERT_TRUE(MapDialogRect(dlg, &unit));
        const int base = unit.left;
        for (int stop : {0, 40, 100, 200}) {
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

// A dialog painted as its picture, read in a control's window coordinates.
class Painted {
public:
    explicit Painted(HWND dlg) {
        GetWindowRect(dlg, &wr_);
        bm_ = CreateBitmap(wr_.right - wr_.left, wr_.bottom - wr_.top, 1, 32, nullptr);
        old_ = SelectObject(dc_, bm_);
        EXPECT_TRUE(PlatPaintWindowPicture(dlg, dc_));
    }
    ~Painted() {
        SelectObject(dc_, old_);
        DeleteObject(bm_);
        DeleteDC(dc_);
    }
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;
    COLORREF at(HWND ctl, LONG x, LONG y) const {
        RECT r{};
        GetWindowRect(ctl, &r);
        return GetPixel(dc_, r.left - wr_.left + x, r.top - wr_.top + y);
    }
    // Pixels of colour c inside r (CLR_INVALID: dark ones, as text and arrows are).
    int count(HWND ctl, RECT r, COLORREF c) const {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                const COLORREF p = at(ctl, x, y);
                n += c == CLR_INVALID ? GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80 : p == c;
            }
        return n;
    }
    // The columns from the first to the last with a dark pixel inside r; {-1, -1} for none.
    std::pair<LONG, LONG> ink_columns(HWND ctl, RECT r) const {
        std::pair<LONG, LONG> cols{-1, -1};
        for (LONG x = r.left; x < r.right; ++x)
            if (count(ctl, RECT{x, r.top, x + 1, r.bottom}, CLR_INVALID)) {
                if (cols.first < 0) cols.first = x;
                cols.second = x;
            }
        return cols;
    }

private:
    HDC dc_ = CreateCompatibleDC(nullptr);
    HBITMAP bm_ = nullptr;
    HGDIOBJ old_ = nullptr;
    RECT wr_{};
};

// A dialog holding one control (a class ordinal or name) at (7, 7), and that control.
template <class Class>
HWND dialog_with(Class cls, int id, DWORD style, short cx, short cy, HWND* control) {
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Parts", 300, 160);
    b.item(cls, DWORD(id), style, u"", 7, 7, cx, cy);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, owner_proc, 0);
    *control = GetDlgItem(dlg, id);
    return dlg;
}

RECT window_box(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

// A list box or report list view shows a scroll bar beside its rows once they are more than fit:
// arrows at both ends, the thumb at the top row's place. While they fit the rows take the whole
// width, unless LBS_DISABLENOSCROLL keeps the bar, then with grey arrows and no thumb.
TEST_F(WindowPicture, ListsShowAScrollBarWhileTheirRowsOverflow) {
    constexpr int kRows = 20;
    struct Case {
        const char* name;
        bool listView;
        DWORD style;
        int items;
        bool bar, thumb;
    };
    const Case cases[] = {
        {"list box, rows that fit", false, LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 3, false, false},
        {"list box, more rows", false, LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 30, true, true},
        {"list box keeping its bar", false, LBS_NOTIFY | LBS_DISABLENOSCROLL | WS_VSCROLL | WS_BORDER, 3, true, false},
        {"list box without a bar", false, LBS_NOTIFY | WS_BORDER, 30, false, false},
        {"list view, rows that fit", true, LVS_REPORT | WS_BORDER, 3, false, false},
        {"list view, more rows", true, LVS_REPORT | WS_BORDER, 30, true, true},
        {"list view that never scrolls", true, LVS_REPORT | LVS_NOSCROLL | WS_BORDER, 30, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HWND list = nullptr;
        HWND dlg = k.listView ? dialog_with(WC_LISTVIEWW, kRows, k.style, 120, 60, &list)
                              : dialog_with(kListBox, kRows, k.style, 120, 60, &list);
        ASSERT_TRUE(list);
        for (int i = 0; i < k.items; ++i) {
            const std::u16string name = u"Row " + std::u16string(1, char16_t(u'A' + i % 26));
            if (k.listView) {
                LVITEMW it{};
                it.mask = LVIF_TEXT;
                it.iItem = i;
                it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.c_str()));
                SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&it));
            } else {
                SendMessageW(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
            }
        }
        const RECT w = window_box(list);
        RECT client{};
        GetClientRect(list, &client);
        const LONG bar = GetSystemMetrics(SM_CXVSCROLL);
        EXPECT_EQ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0, k.bar);
        EXPECT_EQ(client.right, w.right - 2 - (k.bar ? bar : 0));
        // The bar's strip inside the border: the up arrow's button at its top, the track below.
        const RECT up{w.right - 1 - bar, 1, w.right - 1, 1 + bar};
        const LONG mid = w.right - 1 - bar / 2, belowUp = 1 + bar + 3, aboveDown = w.bottom - 1 - bar - 4;
        {
            const Painted shot(dlg);
            if (k.bar) {
                EXPECT_EQ(shot.count(list, up, CLR_INVALID) > 0, k.thumb) << "a black arrow";
                EXPECT_EQ(shot.count(list, up, GetSysColor(COLOR_BTNSHADOW)) > 0, !k.thumb)
                    << "grey when nothing scrolls";
            } else {
                EXPECT_EQ(shot.count(list, up, GetSysColor(COLOR_SCROLLBAR)), 0);
            }
            if (k.thumb) {
                EXPECT_EQ(shot.at(list, mid, belowUp), GetSysColor(COLOR_BTNFACE)) << "the thumb at the top";
                EXPECT_EQ(shot.at(list, mid, aboveDown), GetSysColor(COLOR_SCROLLBAR));
            } else if (k.bar) {
                EXPECT_EQ(shot.at(list, mid, belowUp), GetSysColor(COLOR_SCROLLBAR)) << "no thumb";
            }
        }
        if (!k.thumb) {
            DestroyWindow(dlg);
            continue;
        }
        // The last row brought into view: the thumb goes to the bottom, the values with it.
        if (k.listView) SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(k.items - 1), FALSE);
        else SendMessageW(list, LB_SETCURSEL, WPARAM(k.items - 1), 0);
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
        EXPECT_EQ(si.nMax, k.items - 1);
        EXPECT_EQ(si.nPos, int(k.items - si.nPage));
        const Painted shot(dlg);
        EXPECT_EQ(shot.at(list, mid, belowUp), GetSysColor(COLOR_SCROLLBAR));
        EXPECT_EQ(shot.at(list, mid, aboveDown), GetSysColor(COLOR_BTNFACE)) << "the thumb at the bottom";
        DestroyWindow(dlg);
    }
}

// A scroll bar control draws its thumb where its position puts it, as long as its page's share.
TEST_F(WindowPicture, AScrollBarControlShowsItsThumbAtItsPosition) {
    constexpr int kBar = 36;
    for (const int pos : {0, 90}) {
        SCOPED_TRACE(pos);
        HWND sb = nullptr;
        HWND dlg = dialog_with(kScrollBar, kBar, SBS_VERT, 10, 100, &sb);
        ASSERT_TRUE(sb);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, pos, 0};
        SetScrollInfo(sb, SB_CTL, &si, TRUE);
        const RECT w = window_box(sb);
        const LONG button = std::min<LONG>(w.right, w.bottom / 2), mid = w.right / 2;
        const Painted shot(dlg);
        const COLORREF top = shot.at(sb, mid, button + 3), bottom = shot.at(sb, mid, w.bottom - button - 4);
        EXPECT_EQ(top, GetSysColor(pos ? COLOR_SCROLLBAR : COLOR_BTNFACE));
        EXPECT_EQ(bottom, GetSysColor(pos ? COLOR_BTNFACE : COLOR_SCROLLBAR));
        DestroyWindow(dlg);
    }
}

// Track bars show their channel, the thumb where the position puts it and the ticks on the sides
// their style names; spin buttons an arrow in each half, grey while disabled.
TEST_F(WindowPicture, SlidersAndSpinButtonsShowTheirParts) {
    constexpr int kSlider = 30;
    struct Case {
        const char* name;
        DWORD style;
        bool before, after;   // ticks above / left of the thumb, below / right of it
    };
    const Case cases[] = {
        {"ticks below", TBS_AUTOTICKS, false, true},
        {"ticks above", TBS_AUTOTICKS | TBS_TOP, true, false},
        {"ticks on both sides", TBS_AUTOTICKS | TBS_BOTH, true, true},
        {"no ticks", TBS_NOTICKS, false, false},
        {"standing, ticks right", TBS_VERT | TBS_AUTOTICKS, false, true},
        {"standing, ticks left", TBS_VERT | TBS_LEFT, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const bool vert = k.style & TBS_VERT;
        HWND tb = nullptr;
        HWND dlg = dialog_with(TRACKBAR_CLASSW, kSlider, k.style, vert ? 20 : 150, vert ? 120 : 20, &tb);
        ASSERT_TRUE(tb);
        SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        const RECT w = window_box(tb);
        RECT thumbs[2]{};
        for (int i = 0; i < 2; ++i) {
            SendMessageW(tb, TBM_SETPOS, TRUE, i ? 8 : 2);
            SendMessageW(tb, TBM_GETTHUMBRECT, 0, LPARAM(&thumbs[i]));
        }
        const RECT& t = thumbs[1];
        ASSERT_GT(vert ? t.top : t.left, vert ? thumbs[0].bottom : thumbs[0].right) << "the thumb moves along";
        const Painted shot(dlg);
        const LONG ta = vert ? (t.top + t.bottom) / 2 : (t.left + t.right) / 2;
        const LONG tc = vert ? (t.left + t.right) / 2 : (t.top + t.bottom) / 2;
        const auto px = [&](LONG along, LONG across) {
            return vert ? shot.at(tb, across, along) : shot.at(tb, along, across);
        };
        EXPECT_EQ(px(ta, tc), GetSysColor(COLOR_BTNFACE)) << "the thumb at position 8";
        const LONG old = vert ? (thumbs[0].top + thumbs[0].bottom) / 2 : (thumbs[0].left + thumbs[0].right) / 2;
        EXPECT_EQ(px(old, tc), GetSysColor(COLOR_WINDOW)) << "the channel where the thumb was";
        // The bands beside the thumb hold the ticks, if any.
        const RECT before = vert ? RECT{0, 0, t.left, w.bottom} : RECT{0, 0, w.right, t.top};
        const RECT after = vert ? RECT{t.right, 0, w.right, w.bottom} : RECT{0, t.bottom, w.right, w.bottom};
        EXPECT_EQ(shot.count(tb, before, CLR_INVALID) > 0, k.before);
        EXPECT_EQ(shot.count(tb, after, CLR_INVALID) > 0, k.after);
        DestroyWindow(dlg);
    }

    constexpr int kSpin = 31;
    const struct {
        const char* name;
        DWORD style;
        bool enabled;
    } spins[] = {{"up and down", 0, true}, {"left and right", UDS_HORZ, true}, {"disabled", WS_DISABLED, false}};
    for (const auto& k : spins) {
        SCOPED_TRACE(k.name);
        const bool horz = k.style & UDS_HORZ;
        HWND ud = nullptr;
        HWND dlg = dialog_with(UPDOWN_CLASSW, kSpin, k.style, horz ? 24 : 12, horz ? 12 : 24, &ud);
        ASSERT_TRUE(ud);
        const RECT w = window_box(ud);
        const LONG cx = w.right, cy = w.bottom;
        const RECT halves[2] = {horz ? RECT{0, 0, cx / 2, cy} : RECT{0, 0, cx, cy / 2},
                                horz ? RECT{cx / 2, 0, cx, cy} : RECT{0, cy / 2, cx, cy}};
        const Painted shot(dlg);
        for (const RECT& half : halves) {
            EXPECT_EQ(shot.count(ud, half, CLR_INVALID) > 0, k.enabled);
            EXPECT_EQ(shot.count(ud, half, GetSysColor(COLOR_BTNSHADOW)) > 0, !k.enabled);
        }
        DestroyWindow(dlg);
    }
}

// A combo box's WS_VSCROLL is its list's: the closed box draws its field and button across its whole
// window, so that a long text runs on to the button.
TEST_F(WindowPicture, AComboBoxUsesItsWholeWidth) {
    constexpr int kCombo = 32;
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Combo", 200, 80);
    // The button takes the focus, so that the field shows its text unselected.
    b.item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 140, 60, 50, 14)
        .item(kComboBox, kCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, u"", 7, 7, 100, 60);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, owner_proc, 0);
    ASSERT_TRUE(dlg);
    const HWND cb = GetDlgItem(dlg, kCombo);
    SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"Same as original size, and longer than the box"));
    SendMessageW(cb, CB_SETCURSEL, 0, 0);
    const RECT w = window_box(cb);
    RECT client{};
    GetClientRect(cb, &client);
    EXPECT_EQ(client.right, w.right);
    COMBOBOXINFO ci{sizeof ci, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(GetComboBoxInfo(cb, &ci));
    const Painted shot(dlg);
    // The button's arrow at the right end, the text up to the button.
    EXPECT_GT(shot.count(cb, RECT{w.right - 17, 0, w.right, w.bottom}, CLR_INVALID), 0);
    const auto ink = shot.ink_columns(cb, RECT{0, 2, ci.rcButton.left, w.bottom - 2});
    EXPECT_GE(ink.second, ci.rcButton.left - 8);
    DestroyWindow(dlg);
}

// A drop list whose field a page made 32 pixels high for pictures stands at that height, and the parent draws
// its choice (here all red) into the field, as the box's own painting asks it to.
TEST_F(WindowPicture, AnOwnerDrawnDropListShowsItsTallFieldAsItsParentDrawsIt) {
    constexpr int kCombo = 32;
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Combo", 200, 80);
    b.item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 140, 60, 50, 14)
        .item(kComboBox, kCombo, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | WS_TABSTOP, u"", 7, 7, 100,
              60);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, owner_proc, 0);
    ASSERT_TRUE(dlg);
    const HWND cb = GetDlgItem(dlg, kCombo);
    SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"Blank"));
    SendMessageW(cb, CB_SETCURSEL, 0, 0);
    SendMessageW(cb, CB_SETITEMHEIGHT, WPARAM(-1), 32);
    const RECT w = window_box(cb);
    ASSERT_EQ(w.bottom, 38);
    const Painted shot(dlg);
    const RECT lower{4, 24, 40, 34};   // past a line's height, inside the field
    EXPECT_EQ(shot.count(cb, lower, RGB(255, 0, 0)), (lower.right - lower.left) * (lower.bottom - lower.top));
    DestroyWindow(dlg);
}

// Each tab is as wide as its label measures in the dialog's font (8-point MS Shell Dlg at 96 dpi):
// the picture shows every label whole, its ink as wide as the same text drawn alone.
TEST_F(WindowPicture, TabsShowTheirLabelsWhole) {
    constexpr int kTabs = 33;
    const char16_t* labels[] = {u"Tone Curve", u"Layout", u"My Tab", u"WWWW", u"iiii"};
    HWND tab = nullptr;
    HWND dlg = dialog_with(WC_TABCONTROLW, kTabs, 0, 280, 60, &tab);
    ASSERT_TRUE(tab);
    for (int i = 0; i < 5; ++i) {
        TCITEMW ti{};
        ti.mask = TCIF_TEXT;
        ti.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(labels[i]));
        SendMessageW(tab, TCM_INSERTITEMW, i, LPARAM(&ti));
    }
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::copy_n(u"MS Shell Dlg", 13, lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HDC alone = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(200, 30, 1, 32, nullptr);
    HGDIOBJ oldBm = SelectObject(alone, bm), oldFont = SelectObject(alone, font);
    const Painted shot(dlg);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testwide::n(labels[i]));
        RECT r{};
        ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, i, LPARAM(&r)));
        SIZE sz{};
        const int n = int(std::char_traits<char16_t>::length(labels[i]));
        GetTextExtentPoint32W(alone, labels[i], n, &sz);
        EXPECT_GE(r.right - r.left, sz.cx + 12);
        // The label drawn alone, for the width of its ink.
        const RECT all{0, 0, 200, 30};
        FillRect(alone, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(alone, TRANSPARENT);
        TextOutW(alone, 2, 2, labels[i], n);
        LONG first = -1, last = -1;
        for (LONG x = 0; x < 200; ++x)
            for (LONG y = 0; y < 30; ++y)
                if (GetRValue(GetPixel(alone, x, y)) < 80) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        const auto ink = shot.ink_columns(tab, RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
        EXPECT_EQ(ink.second - ink.first, last - first);
    }
    SelectObject(alone, oldFont);
    SelectObject(alone, oldBm);
    DeleteObject(bm);
    DeleteObject(font);
    DeleteDC(alone);
    DestroyWindow(dlg);
}

// A check box over a group box's frame titles the group: whatever their order in the template, the
// frame does not run through its label, yet shows beside it.
TEST_F(WindowPicture, ACheckBoxTitlingAGroupCoversTheFrame) {
    constexpr int kFrame = 34, kTitle = 35;
    for (const bool groupFirst : {true, false}) {
        SCOPED_TRACE(groupFirst ? "group box first" : "check box first");
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Group", 200, 100);
        if (groupFirst) b.item(kButton, kFrame, BS_GROUPBOX, u"", 7, 7, 150, 60);
        b.item(kButton, kTitle, BS_AUTOCHECKBOX, u"Numbering", 13, 7, 60, 10);
        if (!groupFirst) b.item(kButton, kFrame, BS_GROUPBOX, u"", 7, 7, 150, 60);
        HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, owner_proc, 0);
        ASSERT_TRUE(dlg);
        const HWND group = GetDlgItem(dlg, kFrame), check = GetDlgItem(dlg, kTitle);
        const Painted shot(dlg);
        // The frame's top line: the first row of the group box with its shadow colour.
        const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
        const RECT g = window_box(group);
        LONG row = -1;
        for (LONG y = 0; y < g.bottom && row < 0; ++y)
            if (shot.at(group, g.right - 5, y) == line) row = y;
        ASSERT_GE(row, 0);
        RECT gr{}, cr{};
        GetWindowRect(group, &gr);
        GetWindowRect(check, &cr);
        const LONG y = gr.top + row - cr.top;   // the same row in the check box
        ASSERT_GT(y, 0);
        ASSERT_LT(y, cr.bottom - cr.top);
        // Between the box and the label, and past the label's end.
        EXPECT_EQ(shot.at(check, 15, y), GetSysColor(COLOR_BTNFACE)) << "the frame behind the title";
        EXPECT_EQ(shot.at(check, cr.right - cr.left - 3, y), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(shot.at(group, (cr.right - gr.left) + 10, row), line) << "and beside it";
        DestroyWindow(dlg);
    }
}

}  // namespace
