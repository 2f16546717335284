// Scroll bars: user actions report WM_HSCROLL / WM_VSCROLL and never move the bar; programmatic
// changes report nothing and keep the position inside the range and page.
#include <climits>
#include <functional>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// Builds small dialogs in memory, acts on their scroll bars with messages, API calls or a queued
// script, and checks what the parent is told and what position the bar ends up with. scroll_proc,
// the parent's dialog procedure, turns incoming scroll messages into Scroll records in g_scrolls,
// which the tests compare with an expected list. That list outlives a test, so it has to be
// emptied after the setup and before the action being judged. The tests on ranges and on a
// window's own bars read the state back through the API instead.
enum { kHorz = 50, kVert };

struct Scroll {
    UINT msg;
    int code;
    int pos;
    bool operator==(const Scroll& o) const { return msg == o.msg && code == o.code && pos == o.pos; }
};
std::ostream& operator<<(std::ostream& os, const Scroll& s)
{
    return os << "{" << s.msg << ", " << s.code << ", " << s.pos << "}";
}
std::vector<Scroll> g_scrolls;

INT_PTR scroll_proc(HWND, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
        // WM_HSCROLL and WM_VSCROLL carry the code in the low word and a 16-bit position in the
        // high word; the SHORT cast keeps its sign, so 0xFFFF would be recorded as -1 and not
        // 65535.
        g_scrolls.push_back(Scroll{msg, LOWORD(wp), SHORT(HIWORD(wp))});
        return TRUE;
    }
    return FALSE;
}

struct Case {
    const char* what;
    int id;
    std::function<void(HWND)> act;
    std::vector<Scroll> expected;
};

TEST(ScrollBar, UserActionsReportAndLeaveThePositionToTheParent)
{
    // The expected positions are all 0 because scroll_proc never calls SetScrollPos: even SB_TOP
    // after SB_PAGEDOWN starts from an unmoved bar.
    const std::vector<Case> cases = {
        {"SetScrollPos reports nothing", kHorz, [](HWND sb) { SetScrollPos(sb, SB_CTL, 30, TRUE); }, {}},
        {"arrow keys: a line, then the end of the scroll", kHorz,
         [](HWND sb) {
             SendMessageW(sb, WM_KEYDOWN, VK_RIGHT, 0);
             SendMessageW(sb, WM_KEYUP, VK_RIGHT, 0);
         },
         {{WM_HSCROLL, SB_LINEDOWN, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0}}},
        {"page and end keys on a vertical bar", kVert,
         [](HWND sb) {
             // SB_ENDSCROLL belongs to the key's release, so two presses followed by one release
             // expect a single one, at the end.
             SendMessageW(sb, WM_KEYDOWN, VK_NEXT, 0);
             SendMessageW(sb, WM_KEYDOWN, VK_HOME, 0);
             SendMessageW(sb, WM_KEYUP, VK_HOME, 0);
         },
         {{WM_VSCROLL, SB_PAGEDOWN, 0}, {WM_VSCROLL, SB_TOP, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}},
        {"a click on the first arrow", kHorz,
         [](HWND sb) {
             SendMessageW(sb, WM_LBUTTONDOWN, 1, MAKELONG(2, 2));
             SendMessageW(sb, WM_LBUTTONUP, 0, MAKELONG(2, 2));
         },
         {{WM_HSCROLL, SB_LINEUP, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgBuilder b(WS_POPUP | WS_VISIBLE, u"Bars", 200, 100);
        b.item(kScrollBar, kHorz, SBS_HORZ, u"", 5, 5, 150, 10).item(kScrollBar, kVert, SBS_VERT, u"", 170, 5, 10, 80);
        HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, scroll_proc, 0);
        ASSERT_TRUE(dlg);
        const HWND sb = GetDlgItem(dlg, c.id);
        // The control starts with an empty range, so it needs a real one before the action.
        SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
        // Drops whatever creation and setup reported, leaving the messages of the action alone.
        g_scrolls.clear();
        c.act(sb);
        EXPECT_EQ(g_scrolls, c.expected);
        DestroyWindow(dlg);
    }
}

TEST(ScrollBar, RangePageAndPositionStayConsistent)
{
    DlgBuilder b(WS_POPUP, u"Bars", 200, 100);
    b.item(kScrollBar, kHorz, SBS_HORZ, u"", 5, 5, 150, 10);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, scroll_proc, 0);
    const HWND sb = GetDlgItem(dlg, kHorz);
    // Starting from 9 shows that the zeros below were written by the call.
    int lo = 9, hi = 9;
    GetScrollRange(sb, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);  // a scroll bar control starts with an empty range
    EXPECT_EQ(hi, 0);
    // The highest position is max - page + 1, here 99 - 10 + 1 = 90, so the requested 200 is cut
    // to 90.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 200, 0};
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), 90);  // the last page's start is the highest position
    // The return value is the previous position, 90; the new one, -5, is raised to the minimum 0,
    // as the next line reads back.
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
    // A minimum above the maximum is refused.
    EXPECT_FALSE(SetScrollRange(sb, SB_CTL, 10, 5, FALSE));
    // A range over the whole of int keeps the same rule without overflowing.
    SCROLLINFO wide{sizeof wide, SIF_RANGE | SIF_PAGE | SIF_POS, INT_MIN, INT_MAX, 10, INT_MAX, 0};
    // INT_MAX - 10 + 1 is INT_MAX - 9, while the number of positions in this range would not fit
    // in an int.
    EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &wide, FALSE), INT_MAX - 9);

    SendMessageW(sb, SBM_SETPOS, 3, FALSE);
    PlatWindowState s;
    PlatGetWindowState(sb, &s, nullptr, 0);
    EXPECT_EQ(s.nSelected, 3);

    // A window's own bars start at 0 to 100.
    GetScrollRange(dlg, SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 100);
    // No page has been set here, so the maximum itself is the highest position and 150 becomes
    // 100.
    SetScrollPos(dlg, SB_VERT, 150, FALSE);
    EXPECT_EQ(GetScrollPos(dlg, SB_VERT), 100);
    DestroyWindow(dlg);
}

TEST(ScrollBar, AScriptDragsTheThumb)
{
    PlatResetScript();
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Drag", 200, 100);
    b.item(kScrollBar, kHorz, SBS_HORZ | WS_TABSTOP, u"", 5, 5, 150, 10);
    PlatScriptOnDialog(0, u"Drag");
    // The range is set from a script step because the dialog does not exist until the modal call
    // below, which returns only after the dialog has ended; all steps must be queued before it.
    PlatScriptCall([](HWND h, void*) { SetScrollRange(GetDlgItem(h, kHorz), SB_CTL, 0, 50, FALSE); }, nullptr);
    PlatScriptSelect(kHorz, 20);
    PlatScriptSelect(kHorz, 51);  // past the range: no such position
    PlatScriptClose(IDCANCEL);
    g_scrolls.clear();
    DialogBoxIndirectParamW(nullptr, b.get(), nullptr,
                            [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                                // scroll_proc ignores WM_COMMAND, so this wrapper has to end the
                                // dialog when the script's closing step arrives.
                                if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
                                    EndDialog(h, IDCANCEL);
                                    return TRUE;
                                }
                                return scroll_proc(h, msg, wp, lp);
                            },
                            0);
    EXPECT_EQ(g_scrolls, (std::vector<Scroll>{{WM_HSCROLL, SB_THUMBTRACK, 20},
                                               {WM_HSCROLL, SB_THUMBPOSITION, 20},
                                               {WM_HSCROLL, SB_ENDSCROLL, 0}}));
    // The step for 51 reports nothing but is still used up, so no step is left over.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    PlatResetScript();
}

}  // namespace

namespace {

// A window's standard bar shows while its range is more than a page, as the printer view's does, and hides
// when the page covers the range, unless SIF_DISABLENOSCROLL keeps it; its client area makes room for it.
TEST(ScrollBar, AWindowsOwnBarShowsWhileThereIsMoreThanAPage)
{
    DlgBuilder b(WS_POPUP, u"Bars", 200, 100);
    b.item(kButton, kHorz, BS_OWNERDRAW, u"", 5, 5, 150, 80);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, scroll_proc, 0);
    const HWND view = GetDlgItem(dlg, kHorz);
    // The client area before any bar appears is the baseline for the height check in the loop.
    RECT plain{};
    GetClientRect(view, &plain);
    // The cases run in order on one window and build on each other: the last sets just a position
    // and expects the horizontal bar still there from the third case. The second has 100
    // positions, 0 to 99, against a page of 100, so nothing is left to scroll.
    const struct {
        const char* what;
        int bar;
        SCROLLINFO si;
        bool shown;
    } cases[] = {
        {"wider than a page", SB_HORZ, {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 450, 0}, true},
        {"the page covers it", SB_HORZ, {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 100, 0, 0}, false},
        {"kept, with nothing to scroll", SB_HORZ,
         {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 99, 100, 0, 0}, true},
        {"an empty range", SB_VERT, {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0}, false},
        {"a position alone changes nothing", SB_HORZ, {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 3, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetScrollInfo(view, c.bar, &c.si, TRUE);
        const DWORD style = DWORD(GetWindowLongW(view, GWL_STYLE));
        EXPECT_EQ((style & (c.bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0, c.shown);
        RECT r{};
        GetClientRect(view, &r);
        // A horizontal bar takes its room from the bottom of the client area, so the height tells
        // whether it is there.
        if (c.bar == SB_HORZ) {
            EXPECT_EQ(r.bottom < plain.bottom, c.shown);
        }
    }
    DestroyWindow(dlg);
}

}  // namespace
