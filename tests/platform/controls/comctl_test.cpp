// Common controls: the notifications each sends for a user's action and for a change made by
// code, pinned as sequences, and the values they keep.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"
#include "plat/picture.h"
#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// Builds small dialogs in memory, drives their controls with messages as a user or a program
// would, and compares what the parent heard, what the controls answer and what they paint with
// fixed expectations. Many tests walk a table of cases: a fresh dialog is made, the case's action
// runs, and the log and the resulting state are compared. The parent procedures write to logs and
// read refusal flags that are shared by the whole file, so a case must reset them after creating
// its dialog and before acting. Painting is checked by drawing a control into a bitmap and
// counting or reading pixels.
enum { kField = 40, kUpDown, kTrack, kProgress, kTab, kList };

// One notification as the dialog saw it: WM_COMMAND (a = code), WM_NOTIFY (a = code; for
// UDN_DELTAPOS b, c = iPos, iDelta; for the list view's b = iItem, c = uNewState or, of
// LVN_COLUMNCLICK, iSubItem) or a scroll message (a = code, b = position).
struct Event {
    UINT msg;
    int id;
    int a;
    // The defaults let an expected row name just the first three values. A notification for which
    // event_proc fills neither b nor c, such as TCN_SELCHANGE, therefore compares equal to a row
    // like {WM_NOTIFY, kTab, code}.
    int b = 0;
    int c = 0;
    bool operator==(const Event& o) const { return msg == o.msg && id == o.id && a == o.a && b == o.b && c == o.c; }
};
// Found by argument-dependent lookup when a comparison fails, so the test report prints readable
// events instead of raw bytes. The message and the code come out as decimal numbers.
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << "{" << e.msg << ", " << e.id << ", " << e.a << ", " << e.b << ", " << e.c << "}";
}
// Shared by all tests that use event_proc or tab_tip_proc. Building a dialog and preparing its
// controls can add entries of their own, so a test clears it right before the step whose
// notifications it pins.
std::vector<Event> g_events;
UINT g_refuse = 0;  // a WM_NOTIFY code the dialog answers TRUE to, once

// The usual parent of the controls under test. It appends what it hears to g_events and otherwise
// stays passive, apart from the single refusal asked for through g_refuse. Other procedures in the
// file forward to it for the messages they do not handle themselves.
INT_PTR event_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        // A control's WM_COMMAND carries its window in lParam and is logged. One without a window
        // is how the scripted close arrives: it ends a modal dialog with IDOK or IDCANCEL as the
        // result and leaves no entry in the log.
        if (lp)
            g_events.push_back(Event{msg, LOWORD(wp), HIWORD(wp)});
        else if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            EndDialog(dlg, LOWORD(wp));
        return TRUE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        // Notification codes are unsigned numbers that wrap below zero, so the code is narrowed to
        // int here and the expected rows apply the same cast. Without it the comparison in Event
        // would mix signedness, and brace initialisation would reject the narrowing.
        Event e{msg, int(hdr->idFrom), int(hdr->code)};
        // The structure behind lParam depends on the code, so the longer forms are read only after
        // the code has been recognised. The list view test covers the codes from LVN_FIRST down to
        // LVN_FIRST - 19; codes outside it, such as LVN_KEYDOWN or NM_CLICK, keep b and c at 0.
        if (hdr->code == UDN_DELTAPOS) {
            const auto* ud = reinterpret_cast<const NMUPDOWN*>(lp);
            e.b = ud->iPos;
            e.c = ud->iDelta;
        } else if (hdr->code <= LVN_FIRST && hdr->code > LVN_FIRST - 20) {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lp);
            e.b = lv->iItem;
            e.c = hdr->code == LVN_COLUMNCLICK ? lv->iSubItem : int(lv->uNewState);
        }
        g_events.push_back(e);
        // The refusal is cleared before answering, so it hits the first matching notification and
        // later ones pass. The event was already logged above, which is why a refused notification
        // still shows up in the expected lists.
        if (g_refuse && hdr->code == g_refuse) {
            g_refuse = 0;
            // For WM_NOTIFY the return value of a dialog procedure just tells that the message was
            // handled. The answer the control receives is taken from DWLP_MSGRESULT, so both this
            // call and the TRUE below are needed for a refusal to arrive.
            SetWindowLongPtrW(dlg, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll message from a control has the control's window in lParam, and its identifier
        // is looked up from there. The high word is the 16-bit position; the cast to SHORT keeps
        // the sign of a negative one.
        g_events.push_back(Event{msg, GetDlgCtrlID(HWND(lp)), LOWORD(wp), SHORT(HIWORD(wp))});
        return TRUE;
    default:
        return FALSE;
    }
}

// The edit field stands directly before the up-down control because UDS_AUTOBUDDY takes the
// preceding window as the buddy. Moving another item between them would pair the arrows with the
// wrong control. udStyle applies to the up-down control alone, so cases that don't concern it pass
// 0.
DlgBuilder controls_template(DWORD udStyle)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Common", 240, 160);
    b.item(kEdit, kField, ES_AUTOHSCROLL, u"", 5, 5, 50, 12)
        .item(UPDOWN_CLASSW, kUpDown, udStyle, u"", 55, 5, 10, 12)
        .item(TRACKBAR_CLASSW, kTrack, TBS_AUTOTICKS, u"", 5, 25, 100, 15)
        .item(PROGRESS_CLASSW, kProgress, 0, u"", 5, 45, 100, 10)
        .item(WC_TABCONTROLW, kTab, 0, u"", 5, 60, 200, 90);
    return b;
}

// Appends tabs to an empty control and gives the tab at place i the data value 100 + i, which lets
// a test recognise a tab after others were inserted before it. A failed ASSERT_EQ leaves this
// helper but not the calling test.
void add_tabs(HWND tab, std::initializer_list<const char16_t*> names)
{
    int i = 0;
    for (const char16_t* n : names) {
        TCITEMW ti{};
        ti.mask = TCIF_TEXT | TCIF_PARAM;
        ti.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(n));
        ti.lParam = 100 + i;
        ASSERT_EQ(SendMessageW(tab, TCM_INSERTITEMW, i, LPARAM(&ti)), i);
        ++i;
    }
}

// One row of the NotificationSequences table. act runs on a fresh dialog with an empty log,
// expected is the whole log afterwards, and check, if given, then reads the state the action left.
// An action that needs preparation clears g_events itself after preparing.
struct Case {
    const char* what;
    DWORD udStyle;
    std::function<void(HWND dlg)> act;
    std::vector<Event> expected;
    std::function<void(HWND dlg)> check = nullptr;
};

// Sends the press and the release straight to the window, without moving a real pointer. The
// release matters for the up-down control, since it is what produces SB_ENDSCROLL; a case that
// sends WM_LBUTTONDOWN alone expects no such entry.
void click(HWND h, int x, int y)
{
    SendMessageW(h, WM_LBUTTONDOWN, 1, MAKELONG(x, y));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELONG(x, y));
}
// The key-up half ends a scroll: the track bar reports TB_ENDTRACK and the up-down control
// SB_ENDSCROLL for it. Cases that want to leave that entry out send WM_KEYDOWN by themselves.
void key(HWND h, UINT vk)
{
    SendMessageW(h, WM_KEYDOWN, vk, 0);
    SendMessageW(h, WM_KEYUP, vk, 0);
}

constexpr UINT kEnChange = EN_CHANGE, kEnUpdate = EN_UPDATE;
// The full pairing used by the up-down cases: the preceding edit becomes the buddy, the position
// is written into it as a number, the arrows are placed at its right end, and the arrow keys step
// the value.
constexpr DWORD kBuddy = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

TEST(CommonControls, NotificationSequences)
{
    // Only the half of the control that a click falls in counts here. 1 lies at the top in the up
    // arrow, and 1000 is far below the small window, which still counts as the lower half, so the
    // test needs no exact pixel height.
    const int up = 1, down = 1000;  // y of a click on the up and the down arrow
    const std::vector<Case> cases = {
        {"up arrow: asks, writes the buddy (EN_CHANGE), reports the position, ends the scroll", kBuddy,
         [&](HWND d) {
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETRANGE32, 0, 10);
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETPOS32, 0, 5);
             // Setting the position has just rewritten the buddy and so logged EN_UPDATE and
             // EN_CHANGE, as the next case shows. They are dropped here so that the list starts
             // with the click: from 5 with a step of 1, giving 6 in the buddy and in both scroll
             // messages.
             g_events.clear();
             click(GetDlgItem(d, kUpDown), 1, up);
         },
         {{WM_NOTIFY, kUpDown, int(UDN_DELTAPOS), 5, 1},
          {WM_COMMAND, kField, int(kEnUpdate)},
          {WM_COMMAND, kField, int(kEnChange)},
          {WM_VSCROLL, kUpDown, SB_THUMBPOSITION, 6},
          {WM_VSCROLL, kUpDown, SB_ENDSCROLL, 6}},
         [](HWND d) { EXPECT_EQ(text(GetDlgItem(d, kField)), u"6"); }},
        {"UDM_SETPOS32 only rewrites the buddy", kBuddy,
         [](HWND d) { SendMessageW(GetDlgItem(d, kUpDown), UDM_SETPOS32, 0, 1234); },
         {{WM_COMMAND, kField, int(kEnUpdate)},
          {WM_COMMAND, kField, int(kEnChange)}},
         [](HWND d) {
             EXPECT_EQ(text(GetDlgItem(d, kField)), u"100");  // clamped to the default range 100..0
         }},
        {"a refused step changes nothing", kBuddy,
         [&](HWND d) {
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETRANGE32, 0, 10);
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETPOS32, 0, 5);
             g_events.clear();
             g_refuse = UDN_DELTAPOS;
             // The step is offered as 5 with a change of -1 and refused, so neither the buddy nor
             // the parent's scroll message follows. No release is sent, hence no SB_ENDSCROLL
             // either, and the position read afterwards is still 5.
             SendMessageW(GetDlgItem(d, kUpDown), WM_LBUTTONDOWN, 1, MAKELONG(1, down));
         },
         {{WM_NOTIFY, kUpDown, int(UDN_DELTAPOS), 5, -1}},
         [](HWND d) { EXPECT_EQ(SendMessageW(GetDlgItem(d, kUpDown), UDM_GETPOS32, 0, 0), 5); }},
        {"the default range runs from 100 down to 0: the up arrow lowers the value", kBuddy,
         [&](HWND d) {
             // No range is set on purpose. With the lower limit at 100 and the upper at 0, "up"
             // means toward the upper limit, so 50 is offered with a change of -1 and becomes 49.
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETPOS, 0, 50);
             g_events.clear();
             key(GetDlgItem(d, kUpDown), VK_UP);
         },
         {{WM_NOTIFY, kUpDown, int(UDN_DELTAPOS), 50, -1},
          {WM_COMMAND, kField, int(kEnUpdate)},
          {WM_COMMAND, kField, int(kEnChange)},
          {WM_VSCROLL, kUpDown, SB_THUMBPOSITION, 49},
          {WM_VSCROLL, kUpDown, SB_ENDSCROLL, 49}}},
        {"UDS_WRAP wraps at the end; without it the end stops the step silently", kBuddy | UDS_WRAP,
         [&](HWND d) {
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETRANGE32, 0, 3);
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETPOS32, 0, 3);
             g_events.clear();
             // The notification carries the change that really happens, not the nominal step: from
             // 3 in the range 0 to 3, wrapping lands on 0, so iDelta is -3. Only the key press is
             // sent, so the list ends without SB_ENDSCROLL.
             SendMessageW(GetDlgItem(d, kUpDown), WM_KEYDOWN, VK_UP, 0);
         },
         {{WM_NOTIFY, kUpDown, int(UDN_DELTAPOS), 3, -3},
          {WM_COMMAND, kField, int(kEnUpdate)},
          {WM_COMMAND, kField, int(kEnChange)},
          {WM_VSCROLL, kUpDown, SB_THUMBPOSITION, 0}}},
        {"the buddy's typed text is the position the next step starts from", kBuddy,
         [&](HWND d) {
             SendMessageW(GetDlgItem(d, kUpDown), UDM_SETRANGE32, 0, 5000);
             // The text is typed behind the control's back, so the next step has to read the buddy
             // again. The thousands separator is understood on the way in, 1499 plus 1 is offered,
             // and the result is written back with a separator as 1,500. The range must reach past
             // 1500, or the step would be clamped.
             SetWindowTextW(GetDlgItem(d, kField), u"1,499");
             g_events.clear();
             SendMessageW(GetDlgItem(d, kUpDown), WM_KEYDOWN, VK_UP, 0);
         },
         {{WM_NOTIFY, kUpDown, int(UDN_DELTAPOS), 1499, 1},
          {WM_COMMAND, kField, int(kEnUpdate)},
          {WM_COMMAND, kField, int(kEnChange)},
          {WM_VSCROLL, kUpDown, SB_THUMBPOSITION, 1500}},
         [](HWND d) { EXPECT_EQ(text(GetDlgItem(d, kField)), u"1,500"); }},
        {"track bar keys move the thumb and report; code reports nothing", 0,
         [](HWND d) {
             // Three keys give six entries, a movement and a TB_ENDTRACK for each. The position in
             // these messages is 0, since only the thumb codes carry one. The TBM_SETPOS in the
             // middle adds nothing to the log, and VK_END then takes the thumb to 100, the end of
             // the default range.
             const HWND tb = GetDlgItem(d, kTrack);
             key(tb, VK_RIGHT);
             key(tb, VK_NEXT);
             SendMessageW(tb, TBM_SETPOS, TRUE, 90);
             key(tb, VK_END);
         },
         {{WM_HSCROLL, kTrack, TB_LINEDOWN, 0},
          {WM_HSCROLL, kTrack, TB_ENDTRACK, 0},
          {WM_HSCROLL, kTrack, TB_PAGEDOWN, 0},
          {WM_HSCROLL, kTrack, TB_ENDTRACK, 0},
          {WM_HSCROLL, kTrack, TB_BOTTOM, 0},
          {WM_HSCROLL, kTrack, TB_ENDTRACK, 0}},
         [](HWND d) { EXPECT_EQ(SendMessageW(GetDlgItem(d, kTrack), TBM_GETPOS, 0, 0), 100); }},
        {"progress bar: nothing to the parent", 0,
         [](HWND d) {
             const HWND pb = GetDlgItem(d, kProgress);
             // The answer is the former range packed into one value, 0 low and 100 high. With the
             // new range 0 to 20 and a step of 15, the first step goes from 0 to 15. The second
             // reaches 30, which is past the end and wraps by the 21 values of the range to 9.
             EXPECT_EQ(SendMessageW(pb, PBM_SETRANGE32, 0, 20), MAKELONG(0, 100));
             SendMessageW(pb, PBM_SETSTEP, 15, 0);
             EXPECT_EQ(SendMessageW(pb, PBM_STEPIT, 0, 0), 0);
             EXPECT_EQ(SendMessageW(pb, PBM_STEPIT, 0, 0), 15);
             EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 9);  // past the end starts again
             // PBM_SETPOS answers the former position, 9, and clamps the new one to the range, so
             // 500 is kept as 20. The two lines have to be read together with the steps above,
             // because each answer is the position left by the call before it.
             EXPECT_EQ(SendMessageW(pb, PBM_SETPOS, 500, 0), 9);
             EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 20);
         },
         {}},
        {"tab click: asks, switches, reports", 0,
         [](HWND d) {
             const HWND tab = GetDlgItem(d, kTab);
             add_tabs(tab, {u"General", u"Paper"});
             RECT r;
             ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, LPARAM(&r)));
             // The first tab inserted became the current one, so a click two pixels inside the
             // second tab is a real change. TCN_SELCHANGING comes before the switch and can still
             // stop it; TCN_SELCHANGE comes after it.
             click(tab, r.left + 2, r.top + 2);
         },
         {{WM_NOTIFY, kTab, int(TCN_SELCHANGING)}, {WM_NOTIFY, kTab, int(TCN_SELCHANGE)}},
         [](HWND d) { EXPECT_EQ(SendMessageW(GetDlgItem(d, kTab), TCM_GETCURSEL, 0, 0), 1); }},
        {"a refused TCN_SELCHANGING keeps the tab", 0,
         [](HWND d) {
             add_tabs(GetDlgItem(d, kTab), {u"General", u"Paper"});
             // The right arrow would move from tab 0 to tab 1. TCN_KEYDOWN has another code and
             // passes untouched, then the single refusal is spent on TCN_SELCHANGING, so no
             // TCN_SELCHANGE follows and the selection stays at 0.
             g_refuse = TCN_SELCHANGING;
             SendMessageW(GetDlgItem(d, kTab), WM_KEYDOWN, VK_RIGHT, 0);
         },
         {{WM_NOTIFY, kTab, int(TCN_KEYDOWN)}, {WM_NOTIFY, kTab, int(TCN_SELCHANGING)}},
         [](HWND d) { EXPECT_EQ(SendMessageW(GetDlgItem(d, kTab), TCM_GETCURSEL, 0, 0), 0); }},
        {"TCM_SETCURSEL notifies nothing", 0,
         [](HWND d) {
             add_tabs(GetDlgItem(d, kTab), {u"General", u"Paper", u"Finish"});
             // The message answers the tab that was current before, here 0. Index 3 does not exist
             // among three tabs, so the second call answers -1 and leaves tab 2 current, which the
             // check then confirms.
             EXPECT_EQ(SendMessageW(GetDlgItem(d, kTab), TCM_SETCURSEL, 2, 0), 0);
             EXPECT_EQ(SendMessageW(GetDlgItem(d, kTab), TCM_SETCURSEL, 3, 0), -1);
         },
         {},
         [](HWND d) { EXPECT_EQ(SendMessageW(GetDlgItem(d, kTab), TCM_GETCURSEL, 0, 0), 2); }},
    };
    // Each case gets its own dialog, so no position, range or tab can leak from one row of the
    // table to the next. The log and the refusal are reset after creation, because creating the
    // controls may already notify the parent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgBuilder b = controls_template(c.udStyle);
        const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
        ASSERT_TRUE(dlg);
        g_events.clear();
        g_refuse = 0;
        c.act(dlg);
        EXPECT_EQ(g_events, c.expected);
        // Runs after the comparison of the log, so messages it sends to read state cannot disturb
        // the pinned sequence.
        if (c.check)
            c.check(dlg);
        DestroyWindow(dlg);
    }
}

// Walks one dialog through the up-down control's values in order, and later steps rest on earlier
// ones: the 17 typed into the buddy is what the change of base rewrites and what the window state
// reports at the end.
TEST(CommonControls, UpDownBuddyAndValues)
{
    DlgBuilder b = controls_template(kBuddy);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    ASSERT_TRUE(dlg);
    const HWND ud = GetDlgItem(dlg, kUpDown), edit = GetDlgItem(dlg, kField);
    EXPECT_EQ(HWND(SendMessageW(ud, UDM_GETBUDDY, 0, 0)), edit);
    // UDS_ALIGNRIGHT: the arrows sit at the right end of the field, which gives up their width.
    RECT re, ru;
    GetWindowRect(edit, &re);
    GetWindowRect(ud, &ru);
    // Both rectangles are in screen coordinates. The arrows begin exactly where the shortened
    // field ends, so the two windows touch without overlapping.
    EXPECT_EQ(ru.left, re.right);
    EXPECT_EQ(ru.top, re.top);

    // The 16-bit form packs the upper limit in the low word and the lower limit in the high word,
    // so MAKELONG(20, 0) is the range 0 to 20. The 32-bit query writes through two pointers; both
    // variables start at -1 so that a query that wrote nothing would be noticed.
    SendMessageW(ud, UDM_SETRANGE, 0, MAKELONG(20, 0));
    EXPECT_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), MAKELONG(20, 0));
    int lo = -1, hi = -1;
    SendMessageW(ud, UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);

    // Text that is no number makes the position unreadable. The 32-bit query reports it through
    // the flag passed by pointer, the 16-bit one through a nonzero high word. Once the buddy holds
    // 17 again, the same flag must be reset to FALSE.
    SetWindowTextW(edit, u"abc");
    BOOL err = FALSE;
    SendMessageW(ud, UDM_GETPOS32, 0, LPARAM(&err));
    EXPECT_TRUE(err);
    EXPECT_EQ(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 1);
    SetWindowTextW(edit, u"17");
    EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, LPARAM(&err)), 17);
    EXPECT_FALSE(err);

    // Changing the base answers the former base and rewrites the buddy at once: 17 becomes 0x11. A
    // refused base answers 0 instead of a base.
    EXPECT_EQ(SendMessageW(ud, UDM_SETBASE, 16, 0), 10);
    EXPECT_EQ(text(edit), u"0x11");
    EXPECT_EQ(SendMessageW(ud, UDM_SETBASE, 7, 0), 0);  // neither 10 nor 16: refused

    // Two steps are stored and the query offers room for four. The answer is the number of steps
    // there are, 2, not the room given, so a caller must not read past it.
    const UDACCEL accel[2] = {{0, 5}, {2, 10}};
    EXPECT_TRUE(SendMessageW(ud, UDM_SETACCEL, 2, LPARAM(accel)));
    UDACCEL got[4] = {};
    EXPECT_EQ(SendMessageW(ud, UDM_GETACCEL, 4, LPARAM(got)), 2);
    EXPECT_EQ(got[1].nInc, 10u);

    // For an up-down control nSelected is its position. It is still 17, which shows that switching
    // to base 16 changed the way the number is written and not its value.
    PlatWindowState ws;
    ASSERT_TRUE(PlatGetWindowState(ud, &ws, nullptr, 0));
    EXPECT_EQ(ws.nSelected, 17);
    DestroyWindow(dlg);

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&icc));
    // A size that does not match the structure makes the call fail and set the last error, which
    // is how a caller with a wrong layout is told apart from a valid one.
    icc.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&icc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(CommonControls, TrackBarThumbFollowsThePosition)
{
    // The thumb (11 px along, 2 px from the sides, leaving 5 px to the ticks on their side) slides
    // with its centre from 7 px to the length less 7; a click on it pages nowhere.
    const struct { DWORD style; int pos; RECT thumb; } kCases[] = {
        {0, 0, {2, 2, 13, 23}},
        {0, 100, {188, 2, 199, 23}},
        {0, 50, {95, 2, 106, 23}},
        {TBS_BOTH, 50, {95, 7, 106, 23}},
        {TBS_NOTICKS, 50, {95, 2, 106, 28}},
        {TBS_VERT, 100, {2, 188, 23, 199}},
        {TBS_VERT | TBS_LEFT, 100, {7, 188, 28, 199}},
    };
    // The control is 200 long and 30 across. The centre runs from 7 to 193, so position 50 of 100
    // puts it at 100 and the thumb spans 95 to 106. Across, the thumb takes 30 less 2 on each side
    // and less 5 on each side that has ticks, which is why TBS_NOTICKS gives 2 to 28 and TBS_BOTH
    // 7 to 23.
    for (const auto& c : kCases) {
        // A standing bar is the lying one with its axes swapped, so the width and height, the
        // click coordinates and the direction of the centre all follow this flag.
        const bool vert = c.style & TBS_VERT;
        HWND tb = CreateWindowExW(0, TRACKBAR_CLASSW, u"", WS_POPUP | c.style, 0, 0, vert ? 30 : 200, vert ? 200 : 30,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tb);
        SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
        SendMessageW(tb, TBM_SETPOS, FALSE, c.pos);
        RECT r{};
        SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.left, c.thumb.left) << c.pos;
        EXPECT_EQ(r.top, c.thumb.top) << c.pos;
        EXPECT_EQ(r.right, c.thumb.right) << c.pos;
        EXPECT_EQ(r.bottom, c.thumb.bottom) << c.pos;
        const int along = vert ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
        // The press lands in the middle of the thumb along the track, and 10 across lies inside
        // every thumb rectangle of the table. Such a press takes hold of the thumb. Had the
        // rectangle and the hit test disagreed, it would count as a press beside the thumb and
        // move the position by a page.
        SendMessageW(tb, WM_LBUTTONDOWN, 0, vert ? MAKELPARAM(10, along) : MAKELPARAM(along, 10));
        EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), c.pos);
        DestroyWindow(tb);
    }
}

// A progress bar shows its position's share of the range: from the left, or from the bottom when it
// stands, in the bar colour, the rest in the background.
TEST(CommonControls, ProgressBarFillsItsShare)
{
    // The sample points stay well away from the edge between bar and background, so that a border
    // or rounding of a pixel can't decide the result. At 25 of 100 on a length of 102 the edge is
    // near 26, and the samples are at 10 and 60. For the standing bar the filled point has the
    // larger y, since it fills from below.
    struct Case { const char* name; DWORD style; int pos; COLORREF bar; POINT filled, empty; } cases[] = {
        {"a quarter across", 0, 25, CLR_DEFAULT, {10, 5}, {60, 5}},
        {"own colour, three quarters", 0, 75, RGB(0, 0, 255), {70, 5}, {95, 5}},
        {"standing, a half", PBS_VERTICAL, 50, RGB(255, 0, 0), {5, 80}, {5, 20}},
    };
    for (const Case& c : cases) {
        const bool standing = c.style & PBS_VERTICAL;
        HWND pb = CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_POPUP | c.style, 0, 0, standing ? 12 : 102,
                                  standing ? 102 : 12, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(pb) << c.name;
        SendMessageW(pb, PBM_SETRANGE32, 0, 100);
        SendMessageW(pb, PBM_SETPOS, c.pos, 0);
        // CLR_DEFAULT in the table means that no colour is set. For that row the exact bar colour
        // is not pinned; the filled pixel only has to differ from the empty one.
        if (c.bar != CLR_DEFAULT) SendMessageW(pb, PBM_SETBARCOLOR, 0, c.bar);
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bm = CreateBitmap(120, 120, 1, 32, nullptr);
        const HGDIOBJ old = SelectObject(dc, bm);
        // Paints the control into a memory bitmap instead of the screen, which lets the colours be
        // read back with GetPixel. The 120 by 120 bitmap holds both the lying and the standing
        // window.
        ASSERT_TRUE(PlatPaintWindowPicture(pb, dc));
        const COLORREF filled = GetPixel(dc, c.filled.x, c.filled.y), empty = GetPixel(dc, c.empty.x, c.empty.y);
        if (c.bar != CLR_DEFAULT) {
            EXPECT_EQ(filled, c.bar) << c.name;
        }
        EXPECT_NE(filled, empty) << c.name;
        EXPECT_EQ(empty, GetSysColor(COLOR_BTNFACE)) << c.name;
        // The old bitmap goes back into the device context first, because a bitmap can't be
        // deleted while it is selected into one. The same order is kept wherever the file paints
        // into a bitmap.
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
        DestroyWindow(pb);
    }
}

// The checks build on one another: two tabs are added, a third goes in front of them, and the
// later indices, the data value and the window state all refer to that order of Layout, General,
// Paper.
TEST(CommonControls, TabItemsAndGeometry)
{
    DlgBuilder b = controls_template(0);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    ASSERT_TRUE(dlg);
    const HWND tab = GetDlgItem(dlg, kTab);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), -1);
    add_tabs(tab, {u"General", u"Paper"});
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);  // the first tab becomes the current one

    // Inserting before the current tab keeps the same tab current.
    TCITEMW ti{};
    ti.mask = TCIF_TEXT;
    ti.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Layout"));
    EXPECT_EQ(SendMessageW(tab, TCM_INSERTITEMW, 0, LPARAM(&ti)), 0);
    // The new tab took index 0 and pushed General to index 1. The current index moves along with
    // it, so the same page stays selected although its number changed.
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);

    // Room for four characters holds three and the terminator, so "Paper" is cut to "Pap" instead
    // of overflowing. The tab at index 2 is the one add_tabs inserted second, and its data is
    // still 101 after the insertion in front of it.
    WCHAR buf[4];
    TCITEMW get{};
    get.mask = TCIF_TEXT | TCIF_PARAM;
    get.pszText = buf;
    get.cchTextMax = 4;
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 2, LPARAM(&get)));
    EXPECT_EQ(std::u16string(buf), u"Pap");
    EXPECT_EQ(get.lParam, 101);
    EXPECT_FALSE(SendMessageW(tab, TCM_GETITEMW, 3, LPARAM(&get)));

    // The display area and the window rectangle convert into each other.
    RECT client;
    GetClientRect(tab, &client);
    RECT r = client;
    // FALSE turns the control's rectangle into the area left for a page, which starts below the
    // row of tabs. TRUE goes the other way, and applying it to the result must bring back the top
    // and the right edge that were started from.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, LPARAM(&r));
    RECT tab1;
    SendMessageW(tab, TCM_GETITEMRECT, 0, LPARAM(&tab1));
    EXPECT_GE(r.top, tab1.bottom);
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, LPARAM(&r));
    EXPECT_EQ(r.top, client.top);
    EXPECT_EQ(r.right, client.right);

    PlatWindowState ws;
    ASSERT_TRUE(PlatGetWindowState(tab, &ws, nullptr, 0));
    EXPECT_EQ(ws.nItems, 3);
    EXPECT_EQ(ws.nSelected, 1);
    DestroyWindow(dlg);
}

// The script is queued before the dialog exists and is tied to it by its caption, "Common".
// DialogBoxIndirectParamW then runs the modal loop, in which the steps are carried out in order,
// and it returns the value of the closing step.
TEST(CommonControls, ScriptStepsReachTheControls)
{
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Common"));
    // The first step runs inside the open dialog. It can therefore add the tabs and set the range
    // the later steps need, and it clears the log so that this preparation does not count. The
    // other steps are queued behind it and must stay after it.
    PlatScriptCall(
        [](HWND d, void*) {
            add_tabs(GetDlgItem(d, kTab), {u"General", u"Paper"});
            SendMessageW(GetDlgItem(d, kUpDown), UDM_SETRANGE32, 0, 9);
            g_events.clear();
        },
        nullptr);
    PlatScriptKey(kUpDown, VK_UP);
    PlatScriptSelect(kTrack, 30);
    PlatScriptSelect(kTab, 1);
    // There are just two tabs, so index 5 can't be chosen. The step must leave no notification and
    // must not stop the script, since the close after it still has to run.
    PlatScriptSelect(kTab, 5);
    PlatScriptClose(IDCANCEL);
    DlgBuilder b = controls_template(kBuddy);
    g_events.clear();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0), IDCANCEL);
    std::vector<Event> mine;
    // Keeps the edit field's EN_CHANGE and drops its other WM_COMMAND codes, such as EN_UPDATE,
    // which are not the subject here. Notifications and scroll messages all pass.
    for (const Event& e : g_events)
        if (e.msg != WM_COMMAND || e.a == int(kEnChange))
            mine.push_back(e);
    const std::vector<Event> expected = {
        {WM_NOTIFY, kUpDown, int(UDN_DELTAPOS), 0, 1},
        {WM_COMMAND, kField, int(kEnChange)},
        {WM_VSCROLL, kUpDown, SB_THUMBPOSITION, 1},
        {WM_VSCROLL, kUpDown, SB_ENDSCROLL, 1},
        {WM_HSCROLL, kTrack, TB_THUMBTRACK, 30},
        {WM_HSCROLL, kTrack, TB_THUMBPOSITION, 30},
        {WM_HSCROLL, kTrack, TB_ENDTRACK, 0},
        {WM_NOTIFY, kTab, int(TCN_SELCHANGING)},
        {WM_NOTIFY, kTab, int(TCN_SELCHANGE)},
    };
    EXPECT_EQ(mine, expected);
    // All queued steps were used up, so none was left waiting for a dialog or control that did not
    // turn up.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

// ---- List view --------------------------------------------------------------------

HWND list_dialog(DWORD style, DWORD exStyle = 0)
{
    // Makes the list the list view tests start from: columns Name and Size of 100 pixels each, and
    // the rows Letter, A4, Legal with the data 30, 20, 10. The data falls while the row number
    // rises, so sorting by it reverses the rows. The caller destroys the returned dialog.
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"List", 240, 160);
    b.item(WC_LISTVIEWW, kList, LVS_REPORT | style, u"", 5, 5, 220, 140);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    const HWND lv = GetDlgItem(dlg, kList);
    // A mask of 0 in wParam means that all extended style bits are taken from lParam, so passing
    // exStyle as it is also clears whatever it does not name.
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle);
    const char16_t* heads[] = {u"Name", u"Size"};
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(heads[c]));
        col.cx = 100;
        SendMessageW(lv, LVM_INSERTCOLUMNW, c, LPARAM(&col));
    }
    const char16_t* names[] = {u"Letter", u"A4", u"Legal"};
    for (int i = 0; i < 3; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = i;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(names[i]));
        // Gives 30, 20 and 10 for i = 0, 1 and 2, distinct values that by_param can sort and
        // LVM_FINDITEMW can look up.
        it.lParam = 10 * (3 - i);
        SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it));
    }
    return dlg;
}

// mask says which state bits the call may touch and state gives their new values, so set_state(lv,
// 1, 0, kSel) would deselect the row and leave its focus alone. The answer is FALSE when the
// parent refuses the change.
LRESULT set_state(HWND lv, int i, UINT state, UINT mask)
{
    LVITEMW it{};
    it.state = state;
    it.stateMask = mask;
    return SendMessageW(lv, LVM_SETITEMSTATE, WPARAM(i), LPARAM(&it));
}

constexpr int kChanging = int(LVN_ITEMCHANGING), kChanged = int(LVN_ITEMCHANGED);
constexpr int kSel = LVIS_SELECTED, kFoc = LVIS_FOCUSED;

// One row of the list view table. selected is compared with the window state after the log, and -1
// stands for no selected row.
struct ListCase {
    const char* what;
    DWORD style;
    DWORD exStyle;
    std::function<void(HWND lv)> act;
    std::vector<Event> expected;
    int selected;  // first selected item afterwards
};

// Pins the pair LVN_ITEMCHANGING and LVN_ITEMCHANGED around every change of an item's state. The
// first can still be refused, the second comes when the state has changed, and b and c of the
// event hold the row and its new state.
TEST(ListView, EveryStateChangeIsAskedAndReported)
{
    const std::vector<ListCase> cases = {
        {"selection by code", 0, 0, [](HWND lv) { set_state(lv, 1, kSel, kSel); },
         {{WM_NOTIFY, kList, kChanging, 1, kSel}, {WM_NOTIFY, kList, kChanged, 1, kSel}}, 1},
        {"a state already set changes nothing", 0, 0,
         [](HWND lv) {
             set_state(lv, 1, kSel, kSel);
             g_events.clear();
             set_state(lv, 1, kSel, kSel);
         },
         {}, 1},
        {"single selection: the old item is deselected first", LVS_SINGLESEL, 0,
         [](HWND lv) {
             // Row 0 is selected first and the log cleared, so the list shows only the move to row
             // 2. The deselection has a new state of 0 and is completed, with both of its
             // notifications, before row 2 is asked about. At no point are two rows selected.
             set_state(lv, 0, kSel, kSel);
             g_events.clear();
             set_state(lv, 2, kSel, kSel);
         },
         {{WM_NOTIFY, kList, kChanging, 0, 0},
          {WM_NOTIFY, kList, kChanged, 0, 0},
          {WM_NOTIFY, kList, kChanging, 2, kSel},
          {WM_NOTIFY, kList, kChanged, 2, kSel}},
         2},
        {"a refused LVN_ITEMCHANGING keeps the state", 0, 0,
         [](HWND lv) {
             g_refuse = LVN_ITEMCHANGING;
             EXPECT_FALSE(set_state(lv, 1, kSel, kSel));
         },
         {{WM_NOTIFY, kList, kChanging, 1, kSel}}, -1},
        {"a click selects and focuses the row, then NM_CLICK", 0, 0,
         [](HWND lv) {
             set_state(lv, 0, kSel, kSel);
             g_events.clear();
             RECT r;
             // The row's place is asked for rather than assumed, since it depends on the height of
             // the header and of the rows. Selection and focus arrive together as one change with
             // both bits set, not as two.
             SendMessageW(lv, LVM_GETITEMRECT, 2, LPARAM(&r));
             SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG(40, r.top + 1));
         },
         {{WM_NOTIFY, kList, kChanging, 0, 0},
          {WM_NOTIFY, kList, kChanged, 0, 0},
          {WM_NOTIFY, kList, kChanging, 2, kSel | kFoc},
          {WM_NOTIFY, kList, kChanged, 2, kSel | kFoc},
          {WM_NOTIFY, kList, int(NM_CLICK)}},
         2},
        {"a click on the header reports the column", 0, 0,
         [](HWND lv) { SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG(150, 2)); },
         {{WM_NOTIFY, kList, int(LVN_COLUMNCLICK), -1, 1}}, -1},
        {"a header whose buttons were taken away reports no click", 0, 0,
         [](HWND lv) {
             const HWND hd = HWND(SendMessageW(lv, LVM_GETHEADER, 0, 0));
             // The header is a window of its own, and its HDS_BUTTONS style decides whether it can
             // be clicked. The click is sent to the list at x = 150, inside the second column,
             // exactly as in the case before, so the style is the only difference.
             SetWindowLongPtrW(hd, GWL_STYLE, GetWindowLongPtrW(hd, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
             SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG(150, 2));
         },
         {}, -1},
        {"LVS_NOSORTHEADER: no click either", LVS_NOSORTHEADER, 0,
         [](HWND lv) { SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG(150, 2)); }, {}, -1},
        {"space toggles the focused item's check box", 0, LVS_EX_CHECKBOXES,
         [](HWND lv) {
             // Just the focus is set, not the selection, so the key must act on the focused row.
             // State image 2 is the checked box. The new state in the notification contains the
             // focus bit as well, because it describes the whole state and not only the bits that
             // changed.
             set_state(lv, 1, kFoc, kFoc);
             g_events.clear();
             SendMessageW(lv, WM_KEYDOWN, VK_SPACE, 0);
             EXPECT_EQ(SendMessageW(lv, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), LRESULT(INDEXTOSTATEIMAGEMASK(2)));
         },
         {{WM_NOTIFY, kList, int(LVN_KEYDOWN), 0, 0},
          {WM_NOTIFY, kList, kChanging, 1, int(INDEXTOSTATEIMAGEMASK(2)) | kFoc},
          {WM_NOTIFY, kList, kChanged, 1, int(INDEXTOSTATEIMAGEMASK(2)) | kFoc}},
         -1},
        {"insert and delete everything", 0, 0,
         [](HWND lv) {
             // The new row goes to index 1 already selected, so the insertion is reported first
             // and the change of state after it. That makes four rows. Deleting everything is
             // announced once with item -1, and then the rows are reported from the last, 3, down
             // to 0.
             LVITEMW it{};
             it.mask = LVIF_TEXT | LVIF_STATE;
             it.iItem = 1;
             it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"B5"));
             it.state = it.stateMask = kSel;
             EXPECT_EQ(SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it)), 1);
             EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
             SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
         },
         {{WM_NOTIFY, kList, int(LVN_INSERTITEM), 1, 0},
          {WM_NOTIFY, kList, kChanging, 1, kSel},
          {WM_NOTIFY, kList, kChanged, 1, kSel},
          {WM_NOTIFY, kList, int(LVN_DELETEALLITEMS), -1, 0},
          {WM_NOTIFY, kList, int(LVN_DELETEITEM), 3, 0},
          {WM_NOTIFY, kList, int(LVN_DELETEITEM), 2, 0},
          {WM_NOTIFY, kList, int(LVN_DELETEITEM), 1, 0},
          {WM_NOTIFY, kList, int(LVN_DELETEITEM), 0, 0}},
         -1},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND dlg = list_dialog(c.style, c.exStyle);
        ASSERT_TRUE(dlg);
        const HWND lv = GetDlgItem(dlg, kList);
        // Filling the list in list_dialog has sent its own LVN_INSERTITEM notifications to the
        // same log, so it is emptied here before the case acts.
        g_events.clear();
        g_refuse = 0;
        c.act(lv);
        EXPECT_EQ(g_events, c.expected);
        PlatWindowState ws;
        ASSERT_TRUE(PlatGetWindowState(lv, &ws, nullptr, 0));
        EXPECT_EQ(ws.nSelected, c.selected);
        DestroyWindow(dlg);
    }
}

// Compares the rows' data values. The third argument is the value given with LVM_SORTITEMS: 1
// sorts upward and -1 would turn every result round and sort downward. Comparing instead of
// subtracting avoids overflow for large values.
int by_param(LPARAM a, LPARAM b, LPARAM sign) { return int(sign) * (a < b ? -1 : a > b ? 1 : 0); }

// Reads one cell through LVM_GETITEMTEXTW, which takes the row in wParam and needs no mask. At
// most 63 characters come back. For a cell whose text is kept by the parent, this read triggers
// LVN_GETDISPINFOW.
std::u16string item_text(HWND lv, int i, int sub)
{
    WCHAR buf[64] = {};
    LVITEMW it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = 64;
    SendMessageW(lv, LVM_GETITEMTEXTW, i, LPARAM(&it));
    return buf;
}

// Counts how often the list asked for a text; g_drawn below counts the rows it asked to have
// drawn. A test sets a counter to 0 right before the step it measures.
int g_dispInfo = 0;
int g_drawn = 0;
// Replaces event_proc for a list whose parent supplies texts and draws rows. A requested text
// names its own cell, so row 1 and sub-item 1 give "row1.1"; the numbers are built from single
// digits and hold for 0 to 9. Everything else goes on to event_proc.
INT_PTR dispinfo_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == LVN_GETDISPINFOW) {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(lp);
        ++g_dispInfo;
        std::u16string s = u"row" + std::u16string(1, char16_t(u'0' + di->item.iItem)) + u"." +
                           std::u16string(1, char16_t(u'0' + di->item.iSubItem));
        // Writes into the buffer the control supplied, and the extra character copies the
        // terminator along with the text.
        std::copy_n(s.c_str(), s.size() + 1, reinterpret_cast<char16_t*>(di->item.pszText));
        return TRUE;
    }
    if (msg == WM_DRAWITEM && reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->CtlType == ODT_LISTVIEW) {
        ++g_drawn;
        return TRUE;
    }
    return event_proc(dlg, msg, wp, lp);
}

// The same dialog is taken through sorting, searching, callback texts, owner drawing and column
// queries. The order matters: from the sort on, the rows are Legal, A4, Letter, and the later
// indices refer to that order.
TEST(ListView, SubItemsSortingCallbackTextAndOwnerDraw)
{
    const HWND dlg = list_dialog(LVS_OWNERDRAWFIXED);
    ASSERT_TRUE(dlg);
    // The procedure is exchanged after the list has been built, so the rows are inserted under
    // event_proc and the counters see nothing but the steps below.
    SetWindowLongPtrW(dlg, DWLP_DLGPROC, LONG_PTR(dispinfo_proc));
    const HWND lv = GetDlgItem(dlg, kList);
    // In order: Letter, A4, Legal with data 30, 20, 10.
    EXPECT_EQ(item_text(lv, 2, 0), u"Legal");
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"8.5 x 14"));
    EXPECT_TRUE(SendMessageW(lv, LVM_SETITEMTEXTW, 2, LPARAM(&sub)));
    EXPECT_EQ(item_text(lv, 2, 1), u"8.5 x 14");

    // The 1 in wParam reaches by_param as its sign argument. The data 30, 20, 10 sorts to 10, 20,
    // 30, which turns the rows round, and the sub-item text set on Legal moves with it from row 2
    // to row 0.
    EXPECT_TRUE(SendMessageW(lv, LVM_SORTITEMS, 1, LPARAM(by_param)));
    EXPECT_EQ(item_text(lv, 0, 0), u"Legal");
    EXPECT_EQ(item_text(lv, 0, 1), u"8.5 x 14");  // sub-items travel with their row
    EXPECT_EQ(item_text(lv, 2, 0), u"Letter");

    LVFINDINFOW fi{};
    fi.flags = LVFI_PARAM;
    fi.lParam = 20;
    EXPECT_EQ(SendMessageW(lv, LVM_FINDITEMW, WPARAM(-1), LPARAM(&fi)), 1);
    fi.flags = LVFI_STRING | LVFI_PARTIAL;
    fi.psz = reinterpret_cast<LPCWSTR>(u"Le");
    // "Le" begins both Legal in row 0 and Letter in row 2. Since the search starts after the given
    // item, it skips row 0 and finds 2; starting from -1, as in the search by data above, includes
    // row 0.
    EXPECT_EQ(SendMessageW(lv, LVM_FINDITEMW, 0, LPARAM(&fi)), 2);  // searched after item 0

    // Text kept by the parent comes through LVN_GETDISPINFOW each time it is read.
    sub.iSubItem = 1;
    sub.pszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(lv, LVM_SETITEMTEXTW, 1, LPARAM(&sub));
    // Storing the callback marker must not count as a read, so the counter is zeroed after it. One
    // read of the cell then has to cause exactly one question to the parent.
    g_dispInfo = 0;
    EXPECT_EQ(item_text(lv, 1, 1), u"row1.1");
    EXPECT_EQ(g_dispInfo, 1);

    g_drawn = 0;
    InvalidateRect(lv, nullptr, TRUE);
    // UpdateWindow paints at once instead of waiting for the message loop, so the count can be
    // read on the next line. Three rows give three WM_DRAWITEM messages.
    UpdateWindow(lv);
    EXPECT_EQ(g_drawn, 3);

    LVCOLUMNW col{};
    WCHAR buf[16];
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = buf;
    col.cchTextMax = 16;
    ASSERT_TRUE(SendMessageW(lv, LVM_GETCOLUMNW, 1, LPARAM(&col)));
    EXPECT_EQ(std::u16string(buf), u"Size");
    EXPECT_EQ(col.cx, 100);
    DestroyWindow(dlg);
}

// The top of row i in the list's client area. It is above 0 while a visible header takes the first
// pixels, and 0 when the rows start at the very top.
int row_top(HWND lv, int i)
{
    RECT r{};
    SendMessageW(lv, LVM_GETITEMRECT, WPARAM(i), LPARAM(&r));
    return r.top;
}

// Treats the header as a real child window of the list: columns changed through the list must show
// in it, and hiding it must give its room to the rows. The second dialog checks the style that
// leaves it hidden from the start.
TEST(ListView, TheHeaderMirrorsTheColumnsAndCanBeHidden)
{
    const HWND dlg = list_dialog(0);
    const HWND lv = GetDlgItem(dlg, kList);
    const HWND hd = HWND(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(IsWindow(hd));
    EXPECT_EQ(GetParent(hd), lv);
    EXPECT_EQ(SendMessageW(hd, HDM_GETITEMCOUNT, 0, 0), 2);
    // Only the first column is narrowed. The second keeps its width of 100 but must start at 60,
    // so its header item has to span 60 to 160.
    SendMessageW(lv, LVM_SETCOLUMNWIDTH, 0, MAKELONG(60, 0));
    WCHAR text[16] = {};
    HDITEMW it{};
    it.mask = HDI_TEXT | HDI_WIDTH;
    it.pszText = text;
    it.cchTextMax = 16;
    ASSERT_TRUE(SendMessageW(hd, HDM_GETITEMW, 1, LPARAM(&it)));
    EXPECT_EQ(std::u16string(text), u"Size");
    EXPECT_EQ(it.cxy, 100);
    RECT r{};
    ASSERT_TRUE(SendMessageW(hd, HDM_GETITEMRECT, 1, LPARAM(&r)));
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 160);
    EXPECT_GT(SendMessageW(hd, HDM_GETBITMAPMARGIN, 0, 0), 0);
    const LRESULT narrow = SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, LPARAM(u"L"));
    EXPECT_GT(narrow, 0);
    EXPECT_GT(SendMessageW(lv, LVM_GETSTRINGWIDTHW, 0, LPARAM(u"Letter size")), narrow);

    // A list made wider takes its header along.
    RECT lr{}, hr{};
    GetWindowRect(lv, &lr);
    // Adds 150 pixels to the width and leaves the place and the stacking order alone. The header's
    // client width must then equal the list's, so it has been resized along with it.
    SetWindowPos(lv, nullptr, 0, 0, lr.right - lr.left + 150, lr.bottom - lr.top, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(lv, &lr);
    GetClientRect(hd, &hr);
    EXPECT_EQ(hr.right, lr.right);

    // Rows start under the header while it shows, at the top once it is hidden.
    EXPECT_GT(row_top(lv, 0), 0);
    ShowWindow(hd, SW_HIDE);
    EXPECT_EQ(row_top(lv, 0), 0);
    EXPECT_TRUE(SendMessageW(lv, LVM_DELETECOLUMN, 0, 0));
    EXPECT_EQ(SendMessageW(hd, HDM_GETITEMCOUNT, 0, 0), 1);
    DestroyWindow(dlg);

    const HWND bare = list_dialog(LVS_NOCOLUMNHEADER);
    const HWND blv = GetDlgItem(bare, kList);
    // With LVS_NOCOLUMNHEADER the header can still be asked for, but it isn't visible, and the
    // rows begin at 0 just as after hiding it by hand.
    EXPECT_FALSE(IsWindowVisible(HWND(SendMessageW(blv, LVM_GETHEADER, 0, 0))));
    EXPECT_EQ(row_top(blv, 0), 0);
    DestroyWindow(bare);
}

// For each view without columns it checks three things that have to agree: the item rectangles,
// the reported position, and the item that a click in a rectangle selects. Going back to the
// details view must show the header again.
TEST(ListView, IconAndListViewsLayItemsOutAndHitThem)
{
    const struct {
        const char* name;
        WPARAM view;
        bool acrossFirst;  // the second item sits beside the first, not under it
    } views[] = {{"icons", LV_VIEW_ICON, true}, {"small icons", LV_VIEW_SMALLICON, true}, {"list", LV_VIEW_LIST, false}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        const HWND dlg = list_dialog(0);
        const HWND lv = GetDlgItem(dlg, kList);
        const HWND hd = HWND(SendMessageW(lv, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(SendMessageW(lv, LVM_SETVIEW, v.view, 0), 1);
        EXPECT_EQ(SendMessageW(lv, LVM_GETVIEW, 0, 0), LRESULT(v.view));
        EXPECT_FALSE(IsWindowVisible(hd));
        RECT r0{}, r1{}, r2{};
        SendMessageW(lv, LVM_GETITEMRECT, 0, LPARAM(&r0));
        SendMessageW(lv, LVM_GETITEMRECT, 1, LPARAM(&r1));
        SendMessageW(lv, LVM_GETITEMRECT, 2, LPARAM(&r2));
        EXPECT_EQ(r0.top, 0);
        EXPECT_EQ(r0.left, 0);
        // Icons are laid out in lines, so item 1 has the same top as item 0 and starts at or after
        // its right edge. The list view fills downward, so there the roles of the two axes are
        // exchanged.
        if (v.acrossFirst) {
            EXPECT_EQ(r1.top, r0.top);
            EXPECT_GE(r1.left, r0.right);
        } else {
            EXPECT_EQ(r1.left, r0.left);
            EXPECT_GE(r1.top, r0.bottom);
        }
        POINT at{};
        EXPECT_TRUE(SendMessageW(lv, LVM_GETITEMPOSITION, 2, LPARAM(&at)));
        EXPECT_EQ(at.x, r2.left);
        // A press in the middle of item 2's rectangle has to select item 2, which ties the hit
        // test to the layout just read.
        SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG((r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2));
        EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
        SendMessageW(lv, LVM_SETVIEW, LV_VIEW_DETAILS, 0);
        EXPECT_TRUE(IsWindowVisible(hd));
        // No view has the number 7, so the message answers -1 instead of the 1 that an accepted
        // view gives.
        EXPECT_EQ(SendMessageW(lv, LVM_SETVIEW, 7, 0), -1);
        DestroyWindow(dlg);
    }
}

// The report view scrolls by whole rows: the top row and the rows per page, a row brought into view,
// a scroll rounded to rows and kept within the list, and the rows' places and hits following the scroll.
TEST(ListView, TheReportViewScrollsByRows)
{
    const HWND dlg = list_dialog(0);
    const HWND lv = GetDlgItem(dlg, kList);
    // Fills the list up to 40 rows, far more than fit. The loop starts at 3 because list_dialog
    // already put in three rows, so the index i is also the row's final place.
    for (int i = 3; i < 40; ++i) {
        const std::u16string name = u"Row" + std::u16string(1, char16_t(u'0' + i / 10)) + char16_t(u'0' + i % 10);
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.c_str()));
        SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it));
    }
    RECT row0{};
    SendMessageW(lv, LVM_GETITEMRECT, 0, LPARAM(&row0));
    const int rh = row0.bottom - row0.top, perPage = int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    RECT client{};
    GetClientRect(lv, &client);
    ASSERT_GT(rh, 0);
    // A page is counted in whole rows that fit between the header's lower edge, where row 0
    // starts, and the bottom of the client area. The division drops a partly visible row. The
    // bound of 30 that follows makes sure that row 30 is out of view at first.
    EXPECT_EQ(perPage, (client.bottom - row0.top) / rh);
    ASSERT_LT(perPage, 30);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 0);

    EXPECT_TRUE(SendMessageW(lv, LVM_ENSUREVISIBLE, 30, FALSE));
    // Scrolling goes only as far as needed. Row 30 comes in as the last of the page, so with 10
    // rows to a page, for instance, the top row would be 21. Coming back up to row 5, it enters as
    // the first of the page and is itself the top row.
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 30 - perPage + 1) << "the row comes in at the bottom";
    EXPECT_TRUE(SendMessageW(lv, LVM_ENSUREVISIBLE, 5, FALSE));
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 5) << "and at the top from below";
    EXPECT_FALSE(SendMessageW(lv, LVM_ENSUREVISIBLE, 40, FALSE));

    SendMessageW(lv, LVM_SCROLL, 0, 2 * rh + rh / 2 + 1);   // two and a half rows: three
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 8);
    RECT r8{};
    SendMessageW(lv, LVM_GETITEMRECT, 8, LPARAM(&r8));
    EXPECT_EQ(r8.top, row0.top) << "the top row sits under the header";
    // After the scroll the place of row 8 is the one row 0 had. The click there must select 8, so
    // the hit test has to add the scroll and not take the place as the index.
    SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG(10, (r8.top + r8.bottom) / 2));
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 8);
    SendMessageW(lv, LVM_SCROLL, 0, 1000 * rh);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 40 - perPage) << "no further than the last row";
    SendMessageW(lv, LVM_SCROLL, 0, -1000 * rh);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 0);

    SendMessageW(lv, LVM_ENSUREVISIBLE, 39, FALSE);
    // Deletes from the end so that the remaining indices stay valid while the loop runs. The list
    // was scrolled to its end with 40 rows; with 30 left, the last possible top row is 30 -
    // perPage, and the scroll has to come back to it.
    for (int i = 39; i >= 30; --i)
        SendMessageW(lv, LVM_DELETEITEM, WPARAM(i), 0);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 30 - perPage) << "deleted rows take the scroll back";
    SendMessageW(lv, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 0);
    DestroyWindow(dlg);
}

// The user scrolls a report list: the keys keep the selected row in view, the scroll bar's
// messages and the wheel move the rows, and the bar's values follow the top row. The bar shows only
// while the rows overflow, and the header spans what it leaves.
TEST(ListView, TheUserScrollsItAndTheSelectionStaysInView)
{
    const HWND dlg = list_dialog(LVS_SINGLESEL);
    const HWND lv = GetDlgItem(dlg, kList);
    const auto top = [&] { return int(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0)); };
    // The vertical bar takes its width out of the client area, so the header has to be resized
    // when the bar appears and again when it goes. This is checked before filling, after filling
    // and after emptying the list.
    const auto header_spans_client = [&] {
        RECT hr{}, cr{};
        GetWindowRect(HWND(SendMessageW(lv, LVM_GETHEADER, 0, 0)), &hr);
        GetClientRect(lv, &cr);
        return hr.right - hr.left == cr.right;
    };
    EXPECT_FALSE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL) << "three rows fit";
    EXPECT_TRUE(header_spans_client());
    for (int i = 3; i < 40; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Row"));
        SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it));
    }
    const int count = 40, perPage = int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    // Conditions for the numbers below: a page of fewer than 20 rows means that 40 rows overflow,
    // and one of more than 3 means that the first three rows fitted without a bar.
    ASSERT_GT(perPage, 3);
    ASSERT_LT(perPage, 20);
    EXPECT_TRUE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(header_spans_client());
    const auto selected = [&] { return int(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); };
    const auto in_view = [&] { return selected() >= top() && selected() < top() + perPage; };

    SetFocus(lv);
    key(lv, VK_HOME);
    // From row 0, perPage + 2 presses select row perPage + 2. That row enters at the bottom of the
    // page, so the top row is perPage + 2 - perPage + 1 = 3. The view is checked after each press,
    // since a single late scroll would not show at the end.
    for (int i = 0; i < perPage + 2; ++i) {
        key(lv, VK_DOWN);
        EXPECT_TRUE(in_view()) << "after " << i + 1 << " downs";
    }
    EXPECT_EQ(selected(), perPage + 2);
    EXPECT_EQ(top(), 3);
    key(lv, VK_END);
    EXPECT_EQ(top(), count - perPage);
    key(lv, VK_HOME);
    EXPECT_EQ(top(), 0);

    // The steps are a chain: each starts from the top row the one before left behind, so their
    // order can't be changed. A page is perPage rows, which takes 1 to 1 + perPage. The thumb
    // codes carry their position in the high word of wParam.
    const struct {
        const char* what;
        UINT msg;
        WPARAM wp;
        int top;
    } steps[] = {
        {"a line down", WM_VSCROLL, SB_LINEDOWN, 1},
        {"a page down", WM_VSCROLL, SB_PAGEDOWN, 1 + perPage},
        {"a line up", WM_VSCROLL, SB_LINEUP, perPage},
        {"the thumb dragged", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 7},
        {"the thumb let go", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9), 9},
        {"to the bottom", WM_VSCROLL, SB_BOTTOM, count - perPage},
        {"no page past the bottom", WM_VSCROLL, SB_PAGEDOWN, count - perPage},
        {"to the top", WM_VSCROLL, SB_TOP, 0},
        {"no line above the top", WM_VSCROLL, SB_LINEUP, 0},
        {"a notch of the wheel toward the user", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 3},
        {"half a notch", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA / 2)), 3},
        {"the other half", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA / 2)), 6},
        {"two notches away", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(2 * WHEEL_DELTA)), 0},
    };
    // One notch of the wheel moves three rows, and toward the user the amount is negative. Half a
    // notch moves nothing by itself but is remembered, so the second half completes the three rows
    // from 3 to 6. Two notches away would give six rows back and reach 0.
    for (const auto& st : steps) {
        SendMessageW(lv, st.msg, st.wp, 0);
        EXPECT_EQ(top(), st.top) << st.what;
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
        // The bar must agree with the rows after every step. Its values are row numbers: the
        // position is the top row, the maximum is the last row's index, 39, and the page is the
        // number of whole rows shown.
        EXPECT_EQ(si.nPos, st.top) << st.what;
        EXPECT_EQ(si.nMax, count - 1);
        EXPECT_EQ(int(si.nPage), perPage);
    }

    // Leaves two rows, which fit, so the style bit of the bar goes away and the header gets back
    // the width that the bar had taken.
    for (int i = count - 1; i >= 2; --i)
        SendMessageW(lv, LVM_DELETEITEM, WPARAM(i), 0);
    EXPECT_FALSE(GetWindowLongW(lv, GWL_STYLE) & WS_VSCROLL) << "the rows fit again";
    EXPECT_TRUE(header_spans_client());
    DestroyWindow(dlg);
}

// Columns wider than a report list scroll sideways: a horizontal bar shows while they overflow, its
// messages move the rows, the header and the hit rows with them, and it takes its room from the rows
// per page and from the vertical bar's page.
TEST(ListView, ColumnsWiderThanTheListScrollSideways)
{
    const HWND dlg = list_dialog(LVS_SINGLESEL);
    const HWND lv = GetDlgItem(dlg, kList);
    const HWND header = HWND(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    // How far the rows are scrolled sideways: row 0 starts at 0 when unscrolled and at a negative
    // x otherwise, so the sign is turned. The next helper gives the header's left edge in the
    // list's client coordinates, which must be the negative of the same number.
    const auto left = [&] {
        RECT r{};
        SendMessageW(lv, LVM_GETITEMRECT, 0, LPARAM(&r));
        return -int(r.left);
    };
    const auto header_left = [&] {
        RECT hr{};
        GetWindowRect(header, &hr);
        POINT origin{0, 0};
        ClientToScreen(lv, &origin);
        return int(hr.left - origin.x);
    };
    EXPECT_FALSE(GetWindowLongW(lv, GWL_STYLE) & WS_HSCROLL) << "two columns of 100 fit";
    for (int i = 3; i < 30; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Row"));
        SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it));
    }
    // Taken while the vertical bar already shows but the horizontal one does not, so the later
    // comparison measures the effect of the horizontal bar alone. The same number must come back
    // at the end, when the columns fit again.
    const int tallPage = int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    // The columns are now 100 and 400 wide, 500 together. The farthest scroll is what doesn't fit,
    // 500 less the client width, and it is worked out from the real width and not fixed, as the
    // width depends on the vertical bar.
    SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(400, 0));
    const int total = 500;
    ASSERT_TRUE(GetWindowLongW(lv, GWL_STYLE) & WS_HSCROLL);
    RECT client{};
    GetClientRect(lv, &client);
    const int width = client.right, far = total - width;
    ASSERT_GT(far, 0);
    EXPECT_LT(int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0)), tallPage) << "the bar covers a row";
    SCROLLINFO vert{sizeof vert, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &vert));
    EXPECT_EQ(int(vert.nPage), int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0)));

    // Measures how far one line scrolls instead of assuming it, then returns to the left end so
    // that the table starts from 0. The lambda is called on the spot, which allows the result to
    // be const.
    const int line = [&] {
        SendMessageW(lv, WM_HSCROLL, SB_LINERIGHT, 0);
        const int l = left();
        SendMessageW(lv, WM_HSCROLL, SB_LEFT, 0);
        return l;
    }();
    ASSERT_GT(line, 0);
    // As in the vertical table, each step goes on from the offset the last one left. WM_HSCROLL
    // with SB_RIGHT goes to the end and is limited to far; LVM_SCROLL is relative, so -20 leads to
    // far - 20. The last row leaves the offset at 50, which the clicks after the loop rely on.
    const struct {
        const char* what;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        int left;
    } steps[] = {
        {"a line right", WM_HSCROLL, SB_LINERIGHT, 0, line},
        {"a page right", WM_HSCROLL, SB_PAGERIGHT, 0, std::min(far, line + width)},
        {"the thumb let go", WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0, 30},
        {"to the right end", WM_HSCROLL, SB_RIGHT, 0, far},
        {"no line past it", WM_HSCROLL, SB_LINERIGHT, 0, far},
        {"scrolled back by code", LVM_SCROLL, WPARAM(-20), 0, far - 20},
        {"to the left end", WM_HSCROLL, SB_LEFT, 0, 0},
        {"no line before it", WM_HSCROLL, SB_LINELEFT, 0, 0},
        {"by code to the right", LVM_SCROLL, 50, 0, 50},
    };
    for (const auto& st : steps) {
        SendMessageW(lv, st.msg, st.wp, st.lp);
        EXPECT_EQ(left(), st.left) << st.what;
        EXPECT_EQ(header_left(), -st.left) << st.what << ": the header moves with the columns";
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(lv, SB_HORZ, &si));
        EXPECT_EQ(si.nPos, st.left) << st.what;
        // Sideways the bar counts pixels: the maximum is 499 for 500 pixels of columns, and the
        // page is the client width.
        EXPECT_EQ(si.nMax, total - 1);
        EXPECT_EQ(int(si.nPage), width);
    }
    // A click on the header names the column that shows under it: 60 pixels in, 50 scrolled, the second.
    g_events.clear();
    // The x of 60 plus the offset of 50 is 110 in column coordinates, past the first column's 100,
    // so sub-item 1 is reported. Without adding the offset, the click would name column 0.
    SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELPARAM(60, 2));
    EXPECT_EQ(g_events, (std::vector<Event>{{WM_NOTIFY, kList, int(LVN_COLUMNCLICK), -1, 1}}));
    // A click where the second row shows picks it, wherever the columns stand.
    RECT r1{};
    SendMessageW(lv, LVM_GETITEMRECT, 1, LPARAM(&r1));
    SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELPARAM(10, (r1.top + r1.bottom) / 2));
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);

    // 100 and 60 pixels fit again. The bar has to go, the offset has to fall from 50 back to 0 for
    // rows and header alike, and the rows per page have to return to the earlier number.
    SendMessageW(lv, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(60, 0));
    EXPECT_FALSE(GetWindowLongW(lv, GWL_STYLE) & WS_HSCROLL) << "the columns fit again";
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(header_left(), 0);
    EXPECT_EQ(int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0)), tallPage);
    DestroyWindow(dlg);
}

// A list of two size x size pictures, each one solid colour.
HIMAGELIST solid_list(int size, COLORREF first, COLORREF second)
{
    // Draws both pictures side by side as a strip 2 * size wide; ImageList_Add cuts it into
    // pictures of the list's width, so they become picture 0 and picture 1. The caller has to
    // destroy the returned list.
    const HIMAGELIST il = ImageList_Create(size, size, ILC_COLOR32, 2, 2);
    std::vector<uint32_t> px(size_t(2 * size * size));
    // COLORREF has red in its lowest byte, while a 32-bit bitmap pixel has blue there and red at
    // bit 16, so the outer channels are exchanged. RGB(255, 0, 0), which is 0x0000FF, becomes
    // 0xFF0000.
    const auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < 2 * size; ++x)
            px[size_t(y * 2 * size + x)] = rgb(x < size ? first : second);
    const HBITMAP bm = CreateBitmap(2 * size, size, 1, 32, px.data());
    ImageList_Add(il, bm, nullptr);
    // ImageList_Add copies the pixels, so the bitmap isn't needed any longer and would leak if it
    // were kept.
    DeleteObject(bm);
    return il;
}

// Both image lists are set for each view, with four different colours. Finding a picture's colour
// and none of the other list's colours shows which list the view drew from. The number of coloured
// pixels, 144 or 36, also shows that a picture is drawn whole and once.
TEST(ListView, IconViewsPaintTheirPicturesAndLabels)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), yellow = RGB(255, 255, 0);
    const struct {
        const char* name;
        WPARAM view;
        int size;                      // of the pictures that view draws
        COLORREF first, second;        // its pictures; the other list's colours must not show
        COLORREF absent1, absent2;
    } views[] = {
        {"icons use the normal list", LV_VIEW_ICON, 12, red, green, blue, yellow},
        {"small icons use the small list", LV_VIEW_SMALLICON, 6, blue, yellow, red, green},
        {"the list uses the small list", LV_VIEW_LIST, 6, blue, yellow, red, green},
    };
    const HIMAGELIST large = solid_list(12, red, green), small = solid_list(6, blue, yellow);
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        const HWND dlg = list_dialog(0);
        const HWND lv = GetDlgItem(dlg, kList);
        SendMessageW(lv, LVM_SETVIEW, v.view, 0);
        SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(large));
        SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(small));
        for (int i = 0; i < 2; ++i) {
            LVITEMW it{};
            it.mask = LVIF_IMAGE;
            it.iItem = i;
            it.iImage = i;
            SendMessageW(lv, LVM_SETITEMW, 0, LPARAM(&it));
        }
        set_state(lv, 2, LVIS_SELECTED, LVIS_SELECTED);
        SetFocus(lv);  // the selection shows while the list has the focus

        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bm = CreateBitmap(600, 400, 1, 32, nullptr);
        const HGDIOBJ old = SelectObject(dc, bm);
        ASSERT_TRUE(PlatPaintWindowPicture(lv, dc));
        RECT wr{};
        GetWindowRect(lv, &wr);
        POINT co{0, 0};
        // The painted picture starts at the window's outer corner, while item rectangles count
        // from the client area. The difference between the client origin on screen and the
        // window's corner is what has to be added to each coordinate.
        ClientToScreen(lv, &co);
        // Counts the pixels of a colour, and the dark (text) ones, in an item's cell.
        const auto count = [&](int item, COLORREF c) {
            RECT r{};
            SendMessageW(lv, LVM_GETITEMRECT, item, LPARAM(&r));
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const COLORREF p = GetPixel(dc, x + co.x - wr.left, y + co.y - wr.top);
                    // CLR_INVALID is no colour of a pixel and serves as a request for dark ones,
                    // with all three channels below 80. This finds text without pinning the exact
                    // shades at the edges of the letters.
                    n += c == CLR_INVALID ? (GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80) : p == c;
                }
            return n;
        };
        EXPECT_EQ(count(0, v.first), v.size * v.size);
        EXPECT_EQ(count(1, v.second), v.size * v.size);
        EXPECT_EQ(count(0, v.second), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(count(i, v.absent1) + count(i, v.absent2), 0) << i;
            // Row 2 is selected, so its label is looked for through the highlight colour below and
            // not through dark pixels.
            if (i < 2) {
                EXPECT_GT(count(i, CLR_INVALID), 0) << "label of " << i;
            }
        }
        EXPECT_GT(count(2, GetSysColor(COLOR_HIGHLIGHT)), 0);  // the selected label
        EXPECT_EQ(count(0, GetSysColor(COLOR_HIGHLIGHT)), 0);
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
        DestroyWindow(dlg);
    }
    // The two lists serve the dialogs of all three views, so they are destroyed after the loop and
    // not with one of the dialogs.
    ImageList_Destroy(large);
    ImageList_Destroy(small);
}

// Runs a modal dialog with its own procedure and checks the script from two sides: the row
// selected when the dialog is closed, and the log the script kept of its steps. The second
// selection names a row that isn't there and must not disturb the first.
TEST(ListView, AScriptPicksARow)
{
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"List"));
    PlatScriptSelect(kList, 1);
    PlatScriptSelect(kList, 7);
    PlatScriptClose(IDOK);
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"List", 240, 160);
    b.item(WC_LISTVIEWW, kList, LVS_REPORT, u"", 5, 5, 220, 140);
    struct Seen {
        // -2 is neither a row nor the -1 for "nothing selected", so it would show that the closing
        // command never reached the procedure.
        int selected = -2;
    };
    // Static, because the procedure has to be a plain function pointer: a lambda converts to one
    // only when it captures nothing, and then it can't reach the test's ordinary local variables.
    static Seen seen;
    const auto proc = [](HWND dlg, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
        // The rows are put in while the dialog is being initialised, so they exist by the time the
        // script selects row 1.
        if (msg == WM_INITDIALOG) {
            LVITEMW it{};
            it.mask = LVIF_TEXT;
            it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"x"));
            for (int i = 0; i < 3; ++i)
                SendMessageW(GetDlgItem(dlg, kList), LVM_INSERTITEMW, 0, LPARAM(&it));
            return TRUE;
        }
        // The selection has to be read before event_proc gets the command, since event_proc ends
        // the dialog on IDOK.
        if (msg == WM_COMMAND && LOWORD(wp) == IDOK)
            seen.selected = int(SendMessageW(GetDlgItem(dlg, kList), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        return event_proc(dlg, msg, wp, lp);
    };
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, proc, 0), IDOK);
    EXPECT_EQ(seen.selected, 1);
    std::vector<std::u16string> lines;
    for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
        WCHAR buf[128];
        PlatGetScriptLog(i, buf, 128);
        lines.push_back(buf);
    }
    // The log names controls and results by number: 45 is kList, the sixth identifier counted from
    // 40, and 1 is IDOK. Renumbering the identifiers changes these lines. The failed selection
    // leaves two lines, the step and the reason.
    const std::vector<std::u16string> expected = {u"open 'List'", u"select 45 1", u"select 45 7",
                                                  u"select 45: no item 7", u"close 1"};
    EXPECT_EQ(lines, expected);
}

// ---- Tooltips, animation, image lists ------------------------------------------------

// The window that owns the tools: it hears TTN_SHOW, TTN_POP and answers TTN_GETDISPINFOW.
std::vector<std::string> g_tips;
// Logs the tooltip's questions and its showing and hiding as short strings with the tool's id. For
// a tool made with TTF_IDISHWND that id is the window handle as a number. The text it hands out is
// a literal, so the pointer stays valid after the return.
LRESULT tool_owner_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_NOTIFY)
        return DefWindowProcW(h, msg, wp, lp);
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    const std::string id = std::to_string(hdr->idFrom);
    if (hdr->code == TTN_GETDISPINFOW) {
        g_tips.push_back("text? " + id);
        reinterpret_cast<NMTTDISPINFOW*>(lp)->lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"From callback"));
    } else if (hdr->code == TTN_SHOW) {
        g_tips.push_back("show " + id);
    } else if (hdr->code == TTN_POP) {
        g_tips.push_back("pop " + id);
    }
    // Answering 0 to TTN_SHOW leaves the placing of the tip to the tooltip itself, and the test
    // later reads that place.
    return 0;
}

std::u16string window_text(HWND h)
{
    WCHAR buf[64] = {};
    GetWindowTextW(h, buf, 64);
    return buf;
}

// Dispatches what is waiting and returns as soon as the queue is empty, so it doesn't block. After
// the timer clock has been moved on, this is what delivers the due WM_TIMER messages.
void pump()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
}

// Follows one tooltip through three ways of getting its events: a tool whose window it subclasses,
// an area for which the owner relays messages, and a tracked tool placed by code. After that come
// the delays, and last the undoing of the subclass.
TEST(Tooltip, TipsShowWhereTheMouseRestsOrWhereTrackedAndGoOnAClick)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = tool_owner_proc;
    wc.lpszClassName = u"ToolOwner";
    RegisterClassW(&wc);
    const HWND owner = CreateWindowExW(0, u"ToolOwner", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                                       nullptr, nullptr, nullptr);
    const HWND icon = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 32, 32, owner, HMENU(5),
                                      nullptr, nullptr);
    // Remembered before the tool is added, since TTF_SUBCLASS replaces the icon's procedure. The
    // last check compares with this value once the tooltip is destroyed.
    const LONG_PTR iconProc = GetWindowLongPtrW(icon, GWLP_WNDPROC);
    const HWND tt = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                                    owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tt);
    // Without a delay the tip appears while the mouse message is being handled, so the first
    // checks need neither a timer nor a message loop.
    SendMessageW(tt, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    // A maximum width makes the tooltip honour line breaks, which the two-line text of the icon
    // needs. The comparison of heights further down depends on it.
    SendMessageW(tt, TTM_SETMAXTIPWIDTH, 0, 1024);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = UINT_PTR(icon);
    ti.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Paper\r\nsize"));
    ASSERT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&ti)));
    // An area of the owner's client instead of a window. It has no TTF_SUBCLASS, so mouse messages
    // have to be handed over with TTM_RELAYEVENT, and its text is asked of the owner when the tip
    // is about to show.
    TOOLINFOW cb{};
    cb.cbSize = sizeof cb;
    cb.hwnd = owner;
    cb.uId = 7;
    cb.rect = RECT{50, 50, 80, 80};
    cb.lpszText = LPSTR_TEXTCALLBACKW;
    ASSERT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&cb)));
    const std::string iconId = std::to_string(UINT_PTR(icon));

    // The icon's own mouse messages reach the tooltip through the subclass.
    g_tips.clear();
    SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELONG(3, 3));
    EXPECT_TRUE(IsWindowVisible(tt));
    EXPECT_EQ(window_text(tt), u"Paper\r\nsize");
    RECT two{}, one{};
    GetWindowRect(tt, &two);
    // A press hides the tip. The tip's rectangle was saved before that, because its height is
    // compared with that of the one-line tip later.
    SendMessageW(icon, WM_LBUTTONDOWN, 1, MAKELONG(3, 3));
    EXPECT_FALSE(IsWindowVisible(tt));

    // A callback tool of the owner's area, relayed by the owner itself.
    MSG m{owner, WM_MOUSEMOVE, 0, MAKELONG(60, 60), 0, {}};
    SendMessageW(tt, TTM_RELAYEVENT, 0, LPARAM(&m));
    EXPECT_EQ(window_text(tt), u"From callback");
    GetWindowRect(tt, &one);
    EXPECT_GT(two.bottom - two.top, one.bottom - one.top);  // two lines
    // The owner stands at 100, 100 and the pointer is at 60, 60 in it, so the pointer is at 160,
    // 160 on screen. The tip starts at the same x and 20 pixels lower.
    EXPECT_EQ(one.left, 160);                                 // at the pointer, below it
    EXPECT_EQ(one.top, 180);
    // The point 5, 5 lies before the icon, which begins at 10, and before the area, which begins
    // at 50, so the tip is taken down.
    m.lParam = MAKELONG(5, 5);  // outside every tool
    SendMessageW(tt, TTM_RELAYEVENT, 0, LPARAM(&m));
    EXPECT_FALSE(IsWindowVisible(tt));
    // The whole exchange in order: the icon's tip needs no question since its text was given,
    // while the area's text is asked for before its tip shows. Each show is matched by one pop.
    const std::vector<std::string> hover = {"show " + iconId, "pop " + iconId, "text? 7", "show 7", "pop 7"};
    EXPECT_EQ(g_tips, hover);

    // A tracked tool shows where it is put and follows the position.
    TOOLINFOW tr{};
    // TTF_TRACK hands the showing over to TTM_TRACKACTIVATE, and TTF_ABSOLUTE places the tip
    // exactly at the given screen point. The position is set before activating, so the tip has a
    // place from the start, and a later position moves the visible tip.
    tr.cbSize = sizeof tr;
    tr.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tr.hwnd = owner;
    tr.uId = 9;
    tr.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Plain paper"));
    ASSERT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&tr)));
    SendMessageW(tt, TTM_TRACKPOSITION, 0, MAKELONG(300, 200));
    SendMessageW(tt, TTM_TRACKACTIVATE, TRUE, LPARAM(&tr));
    EXPECT_TRUE(IsWindowVisible(tt));
    SendMessageW(tt, TTM_TRACKPOSITION, 0, MAKELONG(310, 220));
    RECT r{};
    GetWindowRect(tt, &r);
    EXPECT_EQ(r.left, 310);
    EXPECT_EQ(r.top, 220);
    SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELONG(3, 3));  // the tracked tip stays until deactivated
    EXPECT_EQ(window_text(tt), u"Paper\r\nsize");
    SendMessageW(tt, TTM_TRACKACTIVATE, FALSE, LPARAM(&tr));
    SendMessageW(icon, WM_LBUTTONDOWN, 1, MAKELONG(3, 3));
    EXPECT_FALSE(IsWindowVisible(tt));

    // With an initial delay the tip waits for the timer.
    SendMessageW(tt, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    // The move starts the delay of 500. Pumping right away must show nothing, since the timer
    // isn't due. PlatAdvanceTimerClock moves the timers' clock on by hand, so the test does not
    // really wait.
    SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELONG(4, 4));
    pump();
    EXPECT_FALSE(IsWindowVisible(tt));
    PlatAdvanceTimerClock(500);
    pump();
    EXPECT_TRUE(IsWindowVisible(tt));
    // The time for which a tip stays is asked of the control and then let pass, so the test does
    // not depend on its default value.
    PlatAdvanceTimerClock(DWORD(SendMessageW(tt, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0)));
    pump();
    EXPECT_FALSE(IsWindowVisible(tt));

    // The icon gets its own procedure back when the tooltip goes.
    DestroyWindow(tt);
    EXPECT_EQ(GetWindowLongPtrW(icon, GWLP_WNDPROC), iconProc);
    DestroyWindow(owner);
}

// The tool here has no TTF_SUBCLASS and no message is relayed by the test, so the tip can appear
// only because the tab control passes its own mouse messages to the tooltip set with
// TCM_SETTOOLTIPS.
TEST(Tooltip, ATabControlRelaysTheMouseToItsTooltip)
{
    const HWND dlg = CreateDialogIndirectParamW(nullptr, controls_template(0).get(), nullptr, event_proc, 0);
    const HWND tab = GetDlgItem(dlg, kTab);
    add_tabs(tab, {u"Basics", u"Layout"});
    const HWND tt = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                                    dlg, nullptr, nullptr, nullptr);
    // Makes the tip appear within the mouse message itself, so its visibility can be checked
    // without any timer.
    SendMessageW(tt, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tab, TCM_SETTOOLTIPS, WPARAM(tt), 0);
    RECT r{};
    ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, LPARAM(&r)));
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = tab;
    ti.uId = 1;
    ti.rect = r;
    ti.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Page layout and N-up"));
    ASSERT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&ti)));
    SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELONG((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_TRUE(IsWindowVisible(tt));
    EXPECT_EQ(window_text(tt), u"Page layout and N-up");
    SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELONG(r.left - 100, r.top));  // off the tab
    EXPECT_FALSE(IsWindowVisible(tt));
    DestroyWindow(tt);
    DestroyWindow(dlg);
}

// Answers the tab tips' TTN_GETDISPINFOW with "tip <index>" and records which tab was asked.
INT_PTR tab_tip_proc(HWND, UINT msg, WPARAM, LPARAM lp)
{
    // Reading the code through the longer structure is harmless for other notifications, since
    // only the common header at its start is touched until the code is known. The text goes into
    // the structure's own buffer with a terminator, and the index is written as one digit.
    if (msg != WM_NOTIFY)
        return FALSE;
    auto* di = reinterpret_cast<NMTTDISPINFOW*>(lp);
    if (di->hdr.code != TTN_GETDISPINFOW)
        return FALSE;
    g_events.push_back(Event{msg, int(di->hdr.idFrom), int(di->hdr.code)});
    const std::u16string t = u"tip " + std::u16string(1, char16_t(u'0' + di->hdr.idFrom));
    std::copy(t.begin(), t.end(), di->szText);
    di->szText[t.size()] = 0;
    return TRUE;
}

// With TCS_TOOLTIPS the control creates a tooltip by itself and registers a tool for each tab. The
// cases change the tabs after that, so the tools have to follow: their number, their ids and their
// rectangles must match the tabs as they are when the mouse comes.
TEST(Tooltip, ATabControlWithTooltipsMakesItsOwnAndAsksItsParentForTheTexts)
{
    const struct {
        const char* name;
        std::function<void(HWND tab)> change;  // after the tabs "Basics", "Paper and quality", "Finishing"
        int hover;                             // the tab to rest on
        const char16_t* tip;                   // what shows there; null: nothing
    } cases[] = {
        {"each tab has its tip", nullptr, 1, u"tip 1"},
        {"the last tab too", nullptr, 2, u"tip 2"},
        {"the tips move with the tabs after a deletion", [](HWND tab) { SendMessageW(tab, TCM_DELETEITEM, 0, 0); }, 0,
         u"tip 0"},
        {"a widened tab's tip covers its new place",
         [](HWND tab) {
             TCITEMW ti{};
             ti.mask = TCIF_TEXT;
             ti.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Basic settings of the job"));
             SendMessageW(tab, TCM_SETITEMW, 0, LPARAM(&ti));
         },
         1, u"tip 1"},
        {"no tabs, no tips", [](HWND tab) { SendMessageW(tab, TCM_DELETEALLITEMS, 0, 0); }, -1, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts from the same three tabs in a new dialog. The tabs are changed before
        // the log is cleared, so what stays in it comes from the mouse resting on one tab.
        SCOPED_TRACE(c.name);
        DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Tabs", 240, 160);
        b.item(WC_TABCONTROLW, kTab, TCS_TOOLTIPS, u"", 5, 5, 220, 140);
        const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, tab_tip_proc, 0);
        const HWND tab = GetDlgItem(dlg, kTab);
        const HWND tt = HWND(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
        ASSERT_TRUE(IsWindow(tt));
        WCHAR cls[64] = {};
        GetClassNameW(tt, cls, 64);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cls)), u"tooltips_class32");
        SendMessageW(tt, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
        add_tabs(tab, {u"Basics", u"Paper and quality", u"Finishing"});
        if (c.change)
            c.change(tab);
        g_events.clear();
        RECT r{};
        if (c.hover >= 0)
            ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, c.hover, LPARAM(&r)));
        else
            r = RECT{2, 2, 40, 20};  // where the first tab was
        // The tab's rectangle has been read after the change. For the widened first tab this means
        // the middle of the second tab's new place, where a tool with an old rectangle would give
        // the wrong index.
        SendMessageW(tab, WM_MOUSEMOVE, 0, MAKELONG((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        EXPECT_EQ(IsWindowVisible(tt) != FALSE, c.tip != nullptr);
        if (c.tip) {
            EXPECT_EQ(window_text(tt), c.tip);
            // One question, with the tab's index as the id. After the first tab has been deleted,
            // the one that followed is asked for as 0, so the ids are renumbered together with the
            // tabs.
            EXPECT_EQ(g_events, (std::vector<Event>{{WM_NOTIFY, c.hover, int(TTN_GETDISPINFOW)}}));
        }
        DestroyWindow(dlg);
        EXPECT_FALSE(IsWindow(tt));  // went with the control
    }
    // Without the style there is no tooltip until one is given.
    const HWND dlg = CreateDialogIndirectParamW(nullptr, controls_template(0).get(), nullptr, event_proc, 0);
    EXPECT_EQ(SendMessageW(GetDlgItem(dlg, kTab), TCM_GETTOOLTIPS, 0, 0), 0);
    DestroyWindow(dlg);
}

// Checks the tooltip as a store of tools keyed by owner window and id, without any mouse. For a
// tooltip, nSelected in the window state is the index of the tracked tool, or -1 when none is
// tracked.
TEST(Tooltip, ToolsAreKeptByWindowAndIdAndOnlyTrackToolsTrack)
{
    const HWND owner = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    const HWND tt = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, owner, nullptr,
                                    nullptr, nullptr);
    ASSERT_TRUE(tt);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = owner;
    ti.uId = UINT_PTR(owner);
    ti.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Paper size"));
    ti.lParam = 77;
    EXPECT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&ti)));
    // Copies the first tool's description and changes its flags, id, size and text. The same
    // window with another id is a separate tool, so the count rises to 2. A size that matches no
    // known form of the structure is refused and does not count.
    TOOLINFOW tr = ti;
    tr.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tr.uId = 9;
    tr.cbSize = TTTOOLINFOW_V1_SIZE;  // the shorter form older callers pass
    tr.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Tracked"));
    EXPECT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&tr)));
    TOOLINFOW bad = ti;
    bad.cbSize = 40;
    EXPECT_FALSE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&bad)));
    EXPECT_EQ(SendMessageW(tt, TTM_GETTOOLCOUNT, 0, 0), 2);

    ti.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Form"));
    // The tool to change is found by its window and id; just the text is replaced. Reading it back
    // shows that the flags and the data value of 77 are still those it was added with.
    SendMessageW(tt, TTM_UPDATETIPTEXTW, 0, LPARAM(&ti));
    WCHAR buf[80] = {};
    TOOLINFOW got{};
    got.cbSize = sizeof got;
    got.hwnd = owner;
    got.uId = UINT_PTR(owner);
    // The caller supplies the buffer in which the text is returned, so it has to be set before the
    // query.
    got.lpszText = buf;
    ASSERT_TRUE(SendMessageW(tt, TTM_GETTOOLINFOW, 0, LPARAM(&got)));
    EXPECT_EQ(std::u16string(buf), u"Form");
    EXPECT_EQ(got.uFlags, UINT(TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_EQ(got.lParam, 77);

    // A tool without TTF_TRACK is not tracked.
    SendMessageW(tt, TTM_TRACKACTIVATE, TRUE, LPARAM(&ti));
    PlatWindowState ws;
    ASSERT_TRUE(PlatGetWindowState(tt, &ws, nullptr, 0));
    EXPECT_EQ(ws.nSelected, -1);
    SendMessageW(tt, TTM_TRACKPOSITION, 0, MAKELONG(30, 40));
    // tr was added second, so the tracked index is 1. When the first tool is deleted further down,
    // the same tool stays tracked and its index becomes 0.
    SendMessageW(tt, TTM_TRACKACTIVATE, TRUE, LPARAM(&tr));
    ASSERT_TRUE(PlatGetWindowState(tt, &ws, nullptr, 0));
    EXPECT_EQ(ws.nSelected, 1);

    // The first answer is the former width, and -1 means that there was no limit.
    EXPECT_EQ(SendMessageW(tt, TTM_SETMAXTIPWIDTH, 0, 300), -1);
    EXPECT_EQ(SendMessageW(tt, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // One automatic value sets the others in proportion: 1000 gives ten times as much, 10000, for
    // how long a tip stays, and a fifth, 200, for the delay between one tip and the next.
    SendMessageW(tt, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 1000);
    EXPECT_EQ(SendMessageW(tt, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 10000);
    EXPECT_EQ(SendMessageW(tt, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 200);

    SendMessageW(tt, TTM_DELTOOLW, 0, LPARAM(&ti));
    EXPECT_EQ(SendMessageW(tt, TTM_GETTOOLCOUNT, 0, 0), 1);
    ASSERT_TRUE(PlatGetWindowState(tt, &ws, nullptr, 0));
    EXPECT_EQ(ws.nSelected, 0);  // the tracked tool moved up with the deletion

    // Two tools of one window, told apart by their ids, each found by a point in its rectangle.
    TOOLINFOW area = ti;
    area.uFlags = 0;
    // The two areas meet at x = 50: 21 covers 0 to 50 and 22 covers 50 to 100, both 20 high. The
    // points 10 and 60 thus fall one into each, and the point at y = 30 below them falls into
    // none.
    for (UINT_PTR id : {21, 22}) {
        area.uId = id;
        area.rect = RECT{LONG(id == 21 ? 0 : 50), 0, LONG(id == 21 ? 50 : 100), 20};
        area.lpszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(id == 21 ? u"Left" : u"Right"));
        EXPECT_TRUE(SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&area)));
    }
    for (const auto& [x, want] : {std::pair<LONG, const char16_t*>{10, u"Left"}, {60, u"Right"}}) {
        TTHITTESTINFOW hit{};
        hit.hwnd = owner;
        hit.pt = POINT{x, 10};
        hit.ti.cbSize = sizeof hit.ti;
        hit.ti.lpszText = buf;
        ASSERT_TRUE(SendMessageW(tt, TTM_HITTESTW, 0, LPARAM(&hit))) << x;
        EXPECT_EQ(std::u16string(buf), want);
        EXPECT_EQ(hit.ti.uId, x < 50 ? 21u : 22u);
    }
    TTHITTESTINFOW miss{};
    miss.hwnd = owner;
    miss.pt = POINT{10, 30};
    EXPECT_FALSE(SendMessageW(tt, TTM_HITTESTW, 0, LPARAM(&miss)));
    for (UINT_PTR id : {21, 22}) {
        area.uId = id;
        SendMessageW(tt, TTM_DELTOOLW, 0, LPARAM(&area));
    }
    // The tooltip was created with this window as its owner, so it is destroyed together with it.
    DestroyWindow(owner);
}

// A failed open has to leave the control as if nothing had been opened: playing is refused both
// before and after it, and the window state reports -1 for the clip.
TEST(Animation, AClipThatIsNotThereIsRefused)
{
    const HWND an = CreateWindowExW(0, ANIMATE_CLASSW, nullptr, WS_POPUP | ACS_TRANSPARENT, 0, 0, 40, 40, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_TRUE(an);
    EXPECT_FALSE(SendMessageW(an, ACM_PLAY, 1, MAKELONG(0, -1)));  // nothing open
    EXPECT_FALSE(SendMessageW(an, ACM_OPENW, 0, LPARAM(MAKEINTRESOURCEW(150))));  // the program has no clips
    EXPECT_FALSE(SendMessageW(an, ACM_PLAY, 1, MAKELONG(0, -1)));
    EXPECT_TRUE(SendMessageW(an, ACM_OPENW, 0, 0));  // closing always succeeds
    PlatWindowState ws;
    ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
    EXPECT_EQ(ws.nSelected, -1);
    DestroyWindow(an);
}

// A silent clip of 2x2 24-bit frames, each of one colour, written chunk by chunk.
struct AviWriter {
    // Appends the number in the machine's own byte order. RIFF stores numbers with the low byte
    // first, so this relies on a little-endian machine.
    static void u32(std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
    // A chunk is a four-letter name, the length of the body, and the body. A body of odd length
    // gets one more byte so that the next chunk starts at an even place, but the stored length
    // leaves it out: 5 bytes are stored as length 5 and take 14 in all.
    static std::string chunk(const char* id, const std::string& body)
    {
        std::string b(id, 4);
        u32(b, uint32_t(body.size()));
        b += body;
        if (body.size() & 1)
            b += '\0';
        return b;
    }
    // A list is a chunk named LIST whose body begins with its own four-letter type, so the stored
    // length includes those four bytes.
    static std::string list(const char* type, const std::string& body) { return chunk("LIST", std::string(type, 4) + body); }
    // The clip around its frames: a 100 ms frame time and one stream of the given header and format.
    static std::string riff(uint32_t frames, uint32_t width, uint32_t height, std::string strh, const std::string& strf,
                            const std::string& movi)
    {
        // The main header is fourteen 32-bit numbers. The first is the time of a frame in
        // microseconds, 100000 for 100 ms. The number of frames, the one stream, and the width and
        // height have their fixed places further on, so the order of the values must not change.
        std::string avih;
        for (uint32_t v : {100000u, 0u, 0u, 0u, frames, 0u, 1u, 0u, width, height, 0u, 0u, 0u, 0u})
            u32(avih, v);
        // The caller passes only the stream's type and handler, eight characters. Filling up with
        // zeros to 56 bytes gives the stream header its full size.
        strh.resize(56, '\0');
        // The nesting is what a reader looks for: the headers in a list named hdrl, with the
        // stream's header and format in an inner list strl, and then the frames in a list named
        // movi.
        const std::string body = "AVI " + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
                                 list("movi", movi);
        return chunk("RIFF", body);
    }
    // Returns the bitmap header as raw bytes for the stream's format chunk. colours is the number
    // of palette entries that the caller appends after it; 0 fits a format without a palette.
    static std::string format(LONG width, LONG height, WORD bits, uint32_t compression, DWORD colours = 0)
    {
        BITMAPINFOHEADER bi{};
        bi.biSize = sizeof bi;
        bi.biWidth = width;
        bi.biHeight = height;
        bi.biPlanes = 1;
        bi.biBitCount = bits;
        bi.biCompression = compression;
        bi.biClrUsed = colours;
        return std::string(reinterpret_cast<const char*>(&bi), sizeof bi);
    }
    // The defaults make a clip that can be played, and each further argument spoils one property.
    // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so a frame needs 16; passing 8
    // gives a frame too small for its picture.
    static std::string clip(int frames, const char* stream = "vids", uint32_t compression = BI_RGB, size_t frameBytes = 16)
    {
        std::string movi;
        for (int f = 0; f < frames; ++f) {
            std::string px;
            for (int k = 0; k < 2; ++k)
                px += std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);  // two red pixels, padded row
            // Changes one byte of the first stored pixel. Rows are stored from the bottom up, so
            // this is the lower left pixel, and the lower right one at 1, 1 stays pure red in
            // every frame.
            px[0] = char(f);  // frames differ
            px.resize(frameBytes, '\0');
            movi += chunk("00db", px);
        }
        return riff(uint32_t(frames), 2, 2, std::string(stream, 4) + "DIB ", format(2, 2, 24, compression), movi);
    }
};

std::u16string write_clip(const std::string& bytes)
{
    // ctest runs each test in its own process side by side: one file per process and test, so that two
    // tests never read each other's clip.
    const std::string path = testing::TempDir() + "clip-" + std::to_string(getpid()) + "-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".avi";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Widens the path byte by byte, which is right for plain ASCII paths. The name is the same for
    // every call within one test, so a later clip replaces the earlier file.
    return std::u16string(path.begin(), path.end());
}

// Opens a clip of three frames, checks the first picture, and then plays with the timer clock
// moved by hand. Starting and stopping reach the parent as WM_COMMAND with ACN_START and ACN_STOP.
// In the end several unsuitable files are tried on the same control.
TEST(Animation, AClipFromAFilePlaysItsFramesAndTellsTheParent)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Wait", 100, 60);
    b.item(ANIMATE_CLASSW, 12345, ACS_TRANSPARENT, u"", 5, 5, 40, 40);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    const HWND an = GetDlgItem(dlg, 12345);
    const std::u16string path = write_clip(AviWriter::clip(3));
    ASSERT_TRUE(SendMessageW(an, ACM_OPENW, 0, LPARAM(path.c_str())));
    PlatWindowState ws;
    ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
    EXPECT_EQ(ws.nItems, 3);
    {
        // The first frame is painted at the control's corner.
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bm = CreateBitmap(100, 100, 1, 32, nullptr);
        const HGDIOBJ old = SelectObject(dc, bm);
        EXPECT_TRUE(PlatPaintWindowPicture(an, dc));
        // The picture is 2 by 2 and sits at the corner, so 1, 1 lies inside it and 3, 3 outside.
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
        EXPECT_NE(GetPixel(dc, 3, 3), RGB(255, 0, 0));
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // The frames count from 0 to 2, so an end of 3 doesn't exist and the request is refused before
    // anything starts. It is sent before the log is cleared, and playing begins after that.
    EXPECT_FALSE(SendMessageW(an, ACM_PLAY, 1, MAKELONG(1, 3)));  // past the last frame
    g_events.clear();
    // Frames 1..2 twice: four frame times, then it stops by itself.
    ASSERT_TRUE(SendMessageW(an, ACM_PLAY, 2, MAKELONG(1, -1)));
    // Frames 1 and 2 played twice last four frame times of 100 ms each. After three of them the
    // clip is still playing, and the fourth, after the loop, ends it without ACM_STOP.
    for (int t = 0; t < 3; ++t) {
        PlatAdvanceTimerClock(100);
        pump();
        EXPECT_TRUE(SendMessageW(an, ACM_ISPLAYING, 0, 0)) << t;
    }
    PlatAdvanceTimerClock(100);
    pump();
    EXPECT_FALSE(SendMessageW(an, ACM_ISPLAYING, 0, 0));
    const std::vector<Event> expected = {{WM_COMMAND, 12345, ACN_START}, {WM_COMMAND, 12345, ACN_STOP}};
    EXPECT_EQ(g_events, expected);

    // A damaged or unsuitable clip opens nothing.
    std::string cut = AviWriter::clip(3);
    // Takes ten bytes off the end, so the lengths stored in the file promise more than is there.
    // The open must fail on that and not play the part that can be read.
    cut.resize(cut.size() - 10);
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"not a RIFF file", "RIFX" + AviWriter::clip(1).substr(4)},
        {"cut short", cut},
        {"with sound", AviWriter::clip(1, "auds")},
        {"a compression it cannot play", AviWriter::clip(1, "vids", 3)},
        {"a frame smaller than the picture", AviWriter::clip(1, "vids", BI_RGB, 8)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const std::u16string p = write_clip(c.bytes);
        EXPECT_FALSE(SendMessageW(an, ACM_OPENW, 0, LPARAM(p.c_str())));
        // Checked after each refused file: the clip opened earlier is gone too, so a failed open
        // leaves the control without a clip instead of with the old one.
        ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
        EXPECT_EQ(ws.nSelected, -1);
    }
    const std::u16string missing = path + u".none";
    EXPECT_FALSE(SendMessageW(an, ACM_OPENW, 0, LPARAM(missing.c_str())));
    DestroyWindow(dlg);
}

// A 2x2 icon: red, (clear), green, white; its image is black where the mask lets through.
HICON colour_icon()
{
    const uint32_t px[] = {0xFF0000, 0, 0x00FF00, 0xFFFFFF};
    // A mask bit of 1 means clear. In the first row 0x40 sets the second bit from the left, which
    // is the upper right pixel; the second row has none set. Each row of a 1-bit bitmap takes two
    // bytes, hence the zeros between them.
    const uint8_t andBits[] = {0x40, 0, 0x00, 0};   // 1-bit rows padded to 16 bits
    const HBITMAP color = CreateBitmap(2, 2, 1, 32, px), mask = CreateBitmap(2, 2, 1, 1, andBits);
    ICONINFO ii{TRUE, 0, 0, mask, color};
    const HICON ic = CreateIconIndirect(&ii);
    // CreateIconIndirect makes its own copies of both bitmaps, so these two are still the
    // function's to delete.
    DeleteObject(color);
    DeleteObject(mask);
    return ic;
}

// A monochrome 2x2 icon: AND rows {01, 00}, XOR rows {10, 00}: white, (clear), black, black.
HICON mono_icon()
{
    const uint8_t bits[] = {0x40, 0, 0x00, 0, 0x80, 0, 0x00, 0};
    // Without a colour bitmap, the mask is twice as high as the icon: the upper two rows are the
    // AND mask and the lower two the XOR mask. A pixel with AND 0 shows its XOR bit, 1 for white
    // and 0 for black; AND 1 with XOR 0 leaves the background.
    const HBITMAP mask = CreateBitmap(2, 4, 1, 1, bits);
    ICONINFO ii{TRUE, 0, 0, mask, nullptr};
    const HICON ic = CreateIconIndirect(&ii);
    DeleteObject(mask);
    return ic;
}

// Draws each list's single picture over a blue background, so a pixel that the mask leaves alone
// reads as blue. A list without a mask can't leave it alone and shows the image's black there. In
// the scaled case each source pixel becomes a block of 2 by 2.
TEST(ImageList, IconsAddedToAListDrawThroughTheirMask)
{
    const COLORREF W = RGB(255, 255, 255), K = 0, r = RGB(255, 0, 0), g = RGB(0, 255, 0), b = RGB(0, 0, 255);
    struct Case {
        const char* name;
        HICON (*make)();
        int size;   // the list's picture size
        UINT flags;
        std::vector<COLORREF> want;   // rows of `size` pixels, over a blue background
    };
    const Case cases[] = {
        {"masked list keeps the background where the icon is clear", colour_icon, 2, ILC_COLOR32 | ILC_MASK,
         {r, b, g, W}},
        {"a list without a mask paints the clear pixel black", colour_icon, 2, ILC_COLOR32, {r, K, g, W}},
        {"a monochrome icon takes its image from the mask's lower half", mono_icon, 2, ILC_COLOR32 | ILC_MASK,
         {W, b, K, K}},
        {"the icon is scaled to the list's size", colour_icon, 4, ILC_COLOR32 | ILC_MASK,
         {r, r, b, b, r, r, b, b, g, g, W, W, g, g, W, W}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HICON ic = c.make();
        ASSERT_TRUE(ic);
        const HIMAGELIST il = ImageList_Create(c.size, c.size, c.flags, 1, 1);
        EXPECT_EQ(ImageList_AddIcon(il, ic), 0);
        // Destroyed before drawing on purpose: the pixels compared below must come from the list's
        // own copy.
        DestroyIcon(ic);   // the list keeps its own picture
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP target = CreateBitmap(c.size, c.size, 1, 32, nullptr);
        const HGDIOBJ old = SelectObject(dc, target);
        const RECT all{0, 0, c.size, c.size};
        const HBRUSH blue = CreateSolidBrush(b);
        FillRect(dc, &all, blue);
        EXPECT_TRUE(ImageList_Draw(il, 0, dc, 0, 0, ILD_NORMAL));
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                EXPECT_EQ(GetPixel(dc, x, y), c.want[size_t(y * c.size + x)]) << x << "," << y;
        SelectObject(dc, old);
        DeleteObject(blue);
        DeleteObject(target);
        DeleteDC(dc);
        ImageList_Destroy(il);
    }
}

// The strip R M B B over M G B B holds two pictures: R M over M G, and a plain blue one. The key
// colour makes the two M pixels clear in a masked list. After the drawing, the same lists serve to
// check indices, wrong handles and destruction.
TEST(ImageList, PicturesAreCutFromStripsAndDrawnThroughTheirMask)
{
    // A strip of two 2x2 pictures; magenta is the key colour of the first.
    const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, M = 0xFF00FF;
    const uint32_t strip[] = {R, M, B, B, M, G, B, B};
    const HBITMAP bm = CreateBitmap(4, 2, 1, 32, strip);
    ASSERT_TRUE(bm);
    const HIMAGELIST il = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 4, 4);
    ASSERT_TRUE(il);
    // The answer is the index of the first picture added, 0, although two were cut from the strip
    // of 4 pixels; the count on the next line shows both.
    EXPECT_EQ(ImageList_AddMasked(il, bm, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(il), 2);
    const HIMAGELIST plain = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
    EXPECT_EQ(ImageList_AddMasked(plain, bm, RGB(255, 0, 255)), 0);  // no mask: the key stays a colour
    const HIMAGELIST wide = ImageList_Create(8, 2, ILC_COLOR32, 1, 1);
    EXPECT_EQ(ImageList_Add(wide, bm, nullptr), -1);  // narrower than one picture

    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP target = CreateBitmap(8, 2, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc, target);
    const RECT all{0, 0, 8, 2};
    // White is chosen for the background because it makes clear pixels visible: in the first
    // drawing the two key-coloured pixels must come out white.
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(ImageList_Draw(il, 0, dc, 0, 0, ILD_NORMAL));
    // ILD_MASK draws the mask itself, black where the picture covers and white where it is clear.
    // The list without a mask, drawn next to it, shows the magenta pixels as they are, even though
    // a transparent drawing was asked for.
    EXPECT_TRUE(ImageList_Draw(il, 0, dc, 2, 0, ILD_MASK));
    EXPECT_TRUE(ImageList_Draw(plain, 0, dc, 4, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(ImageList_Draw(il, 1, dc, 6, 0, ILD_NORMAL));
    const COLORREF W = RGB(255, 255, 255), K = 0, r = RGB(255, 0, 0), g = RGB(0, 255, 0), b = RGB(0, 0, 255),
                   m = RGB(255, 0, 255);
    const COLORREF expected[2][8] = {{r, W, K, W, r, m, b, b}, {W, g, W, K, m, g, b, b}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]) << x << "," << y;
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);

    const HICON ic = colour_icon();
    EXPECT_EQ(ImageList_AddIcon(il, reinterpret_cast<HICON>(uintptr_t(0x5678))), -1);  // not an icon
    // The icon becomes picture 2, after the two from the strip. Replacing picture 0 answers its
    // index and does not change the count, while index 5 doesn't exist and answers -1. The wrong
    // handles before and after add nothing either, so three pictures are left.
    EXPECT_EQ(ImageList_AddIcon(il, ic), 2);
    EXPECT_EQ(ImageList_ReplaceIcon(il, 0, ic), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(il, 5, ic), -1);
    EXPECT_EQ(ImageList_Add(il, reinterpret_cast<HBITMAP>(uintptr_t(0x1234)), nullptr), -1);  // not a bitmap
    EXPECT_EQ(ImageList_GetImageCount(il), 3);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
    EXPECT_EQ(cx, 2);
    // With three pictures the last index is 2, so this draw has to be refused because of its
    // index.
    EXPECT_FALSE(ImageList_Draw(il, 3, reinterpret_cast<HDC>(uintptr_t(1)), 0, 0, ILD_NORMAL));
    for (HIMAGELIST l : {plain, wide})
        EXPECT_TRUE(ImageList_Destroy(l));
    EXPECT_TRUE(ImageList_Destroy(il));
    // A destroyed list is no longer a valid handle: destroying it again fails with
    // ERROR_INVALID_HANDLE, and adding to it answers -1.
    EXPECT_FALSE(ImageList_Destroy(il));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ImageList_Add(il, bm, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 16, 0, 1, 1), nullptr);
    DeleteObject(bm);
    DestroyIcon(ic);

    SetThemeAppProperties(STAP_ALLOW_NONCLIENT);
    EXPECT_EQ(EnableThemeDialogTexture(nullptr, ETDT_ENABLETAB), E_INVALIDARG);
}

}  // namespace

namespace {

// The list's parent for the painting cases: answers I_IMAGECALLBACK pictures with picture 1 and,
// when asked to, custom-draws: row 1's text green, row 2 left to the parent (drawn as nothing).
bool g_customDraw = false;
// Answers a request for a picture by filling the structure and returning TRUE. The custom draw
// answers go through DWLP_MSGRESULT, where 0 asks for the normal drawing. When g_customDraw is
// off, NM_CUSTOMDRAW is left unhandled like any other notification.
INT_PTR paint_parent(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg != WM_NOTIFY)
        return FALSE;
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    LRESULT r = 0;
    if (hdr->code == LVN_GETDISPINFOW) {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(lp);
        if (di->item.mask & LVIF_IMAGE)
            di->item.iImage = 1;
        return TRUE;
    }
    if (hdr->code == NM_CUSTOMDRAW && g_customDraw) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
        // The stages depend on one another: rows are offered one by one only if the first stage
        // was answered with CDRF_NOTIFYITEMDRAW. Then row 1 is drawn by the list in the changed
        // colour, and row 2 is skipped altogether, so it stays without text.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            r = CDRF_NOTIFYITEMDRAW;
        else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 1)
            cd->clrText = RGB(0, 160, 0);
        else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 2)
            r = CDRF_SKIPDEFAULT;
    } else {
        return FALSE;
    }
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, r);
    return TRUE;
}

// The list painted into a bitmap; counts pixels by client rectangle.
struct Shot {
    // Any window can be given here, and pixel works for all of them; count asks for item
    // rectangles with a list view message and so makes sense for list views only. The picture is
    // taken once, in the constructor, and later changes of the window don't show in it.
    HWND lv;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(600, 400, 1, 32, nullptr);
    // The members are initialised in the order they are declared, so the device context and the
    // bitmap exist by the time one is selected into the other. Moving this line above them would
    // select an uninitialised handle.
    HGDIOBJ old = SelectObject(dc, bm);
    POINT at{};
    explicit Shot(HWND list) : lv(list)
    {
        EXPECT_TRUE(PlatPaintWindowPicture(lv, dc));
        RECT wr{};
        GetWindowRect(lv, &wr);
        POINT co{0, 0};
        ClientToScreen(lv, &co);
        // The place of the client area within the painted window, which is not 0, 0 when the
        // window has a border. pixel adds it, so callers can use client coordinates.
        at = POINT{co.x - wr.left, co.y - wr.top};
    }
    // Puts the old bitmap back before deleting the new one, then deletes the device context. Tests
    // that destroy the window themselves may do so before or after this.
    ~Shot()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    COLORREF pixel(int x, int y) const { return GetPixel(dc, x + at.x, y + at.y); }
    // Pixels of colour c (CLR_INVALID: dark ones) in the part of row `item` between x0 and x1.
    int count(int item, int x0, int x1, COLORREF c) const
    {
        // Takes the row's top and bottom from the list and the limits in x from the caller, which
        // allows one column or just the area of a picture to be counted. x1 itself is not
        // included.
        RECT r{};
        SendMessageW(lv, LVM_GETITEMRECT, item, LPARAM(&r));
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF p = pixel(x, y);
                n += c == CLR_INVALID ? (GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80) : p == c;
            }
        return n;
    }
};

// Builds each case's list under paint_parent, lets setup change it, and has Shot paint it once for
// check. The columns are 100 wide, so x from 0 to 100 is the label and from 100 to 200 the
// sub-item.
TEST(ListView, TheReportViewPaintsRowsSubItemsPicturesAndSelection)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), yellow = RGB(255, 255, 0);
    const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    const COLORREF teal = RGB(0, 128, 128), drawn = RGB(0, 160, 0);
    struct Case {
        const char* what;
        DWORD style, exStyle;
        bool focus;
        void (*setup)(HWND lv);
        void (*check)(const Shot& s);
    };
    // setup and check are plain function pointers, so their lambdas can't capture. The colours are
    // copied to static variables, which the lambdas can reach without capturing.
    static COLORREF s_hl, s_face, s_red, s_green, s_blue, s_yellow, s_teal, s_drawn;
    s_hl = hl, s_face = face, s_red = red, s_green = green, s_blue = blue, s_yellow = yellow, s_teal = teal;
    s_drawn = drawn;
    const Case cases[] = {
        {"texts of every column; the list's background colour around them", 0, 0, false,
         [](HWND lv) {
             LVITEMW it{};
             it.iSubItem = 1;
             it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"8.5 x 11"));
             SendMessageW(lv, LVM_SETITEMTEXTW, 0, LPARAM(&it));
             EXPECT_TRUE(SendMessageW(lv, LVM_SETBKCOLOR, 0, s_teal));
         },
         [](const Shot& s) {
             EXPECT_EQ(SendMessageW(s.lv, LVM_GETBKCOLOR, 0, 0), LRESULT(s_teal));
             EXPECT_GT(s.count(0, 0, 100, CLR_INVALID), 0);
             EXPECT_GT(s.count(0, 100, 200, CLR_INVALID), 0);  // the sub-item
             EXPECT_EQ(s.count(1, 100, 200, CLR_INVALID), 0);  // none given
             EXPECT_GT(s.count(1, 100, 200, s_teal), 0);
         }},
        {"a selected, focused row of a focused list: label on the highlight and a focus box", 0, 0, true,
         [](HWND lv) { set_state(lv, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); },
         [](const Shot& s) {
             EXPECT_GT(s.count(1, 0, 100, s_hl), 0);
             // The focus box is drawn by inverting, so on the highlight its dots have the
             // highlight's colour with all 24 bits turned round. Counting that colour finds the
             // box without knowing which pixels are dotted.
             EXPECT_GT(s.count(1, 0, 100, s_hl ^ 0xFFFFFF), 0);  // the dotted box over it
             EXPECT_EQ(s.count(1, 100, 200, s_hl), 0);           // the sub-item stays plain
             EXPECT_EQ(s.count(0, 0, 200, s_hl), 0);
         }},
        {"full-row selection takes the sub-items", 0, LVS_EX_FULLROWSELECT, true,
         [](HWND lv) { set_state(lv, 1, LVIS_SELECTED, LVIS_SELECTED); },
         [](const Shot& s) { EXPECT_GT(s.count(1, 100, 200, s_hl), 0); }},
        {"without the focus the selection does not show", 0, 0, false,
         [](HWND lv) { set_state(lv, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); },
         [](const Shot& s) {
             EXPECT_EQ(s.count(1, 0, 200, s_hl), 0);
             EXPECT_EQ(s.count(1, 0, 100, s_hl ^ 0xFFFFFF), 0);
         }},
        {"LVS_SHOWSELALWAYS shows it dimmed", LVS_SHOWSELALWAYS, 0, false,
         [](HWND lv) { set_state(lv, 1, LVIS_SELECTED, LVIS_SELECTED); },
         [](const Shot& s) {
             EXPECT_EQ(s.count(1, 0, 200, s_hl), 0);
             EXPECT_GT(s.count(1, 0, 100, s_face), 0);
         }},
        {"text and text background colours", 0, 0, false,
         [](HWND lv) {
             SendMessageW(lv, LVM_SETTEXTCOLOR, 0, s_red);
             SendMessageW(lv, LVM_SETTEXTBKCOLOR, 0, s_yellow);
         },
         [](const Shot& s) {
             EXPECT_EQ(SendMessageW(s.lv, LVM_GETTEXTBKCOLOR, 0, 0), LRESULT(s_yellow));
             EXPECT_GT(s.count(0, 0, 100, s_red), 0);
             EXPECT_GT(s.count(0, 0, 100, s_yellow), 0);
         }},
        {"small pictures: given, asked of the parent, and with an overlay", 0, 0, false,
         [](HWND lv) {
             // Picture 0 is blue and picture 1 yellow, and picture 1 is also registered as overlay
             // 1. Row 0 shows 0, row 1 has its picture asked of paint_parent, which answers 1, and
             // row 2 shows 0 covered by the overlay. A whole 6 by 6 picture is 36 pixels.
             const HIMAGELIST il = solid_list(6, s_blue, s_yellow);
             ImageList_SetOverlayImage(il, 1, 1);
             SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(il));
             const int images[] = {0, I_IMAGECALLBACK, 0};
             for (int i = 0; i < 3; ++i) {
                 LVITEMW it{};
                 it.mask = LVIF_IMAGE | LVIF_STATE;
                 it.iItem = i;
                 it.iImage = images[i];
                 it.state = i == 2 ? INDEXTOOVERLAYMASK(1) : 0;
                 it.stateMask = LVIS_OVERLAYMASK;
                 SendMessageW(lv, LVM_SETITEMW, 0, LPARAM(&it));
             }
         },
         [](const Shot& s) {
             EXPECT_EQ(s.count(0, 0, 20, s_blue), 36);
             EXPECT_EQ(s.count(1, 0, 20, s_yellow), 36);  // from the parent
             EXPECT_EQ(s.count(2, 0, 20, s_yellow), 36);  // the overlay over picture 0
             EXPECT_EQ(s.count(2, 0, 20, s_blue), 0);
             // The list was created in setup and its handle isn't kept in the table, so it is
             // fetched back from the control to be destroyed once the painting is done.
             ImageList_Destroy(HIMAGELIST(SendMessageW(s.lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0)));
         }},
        {"check boxes: the checked one is filled", 0, LVS_EX_CHECKBOXES, false,
         [](HWND lv) { set_state(lv, 1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK); },
         [](const Shot& s) {
             EXPECT_GT(s.count(0, 0, 16, CLR_INVALID), 0);
             // The first 16 pixels hold the box. Both boxes have dark outlines, so the checked one
             // is recognised by having more dark pixels than the empty one.
             EXPECT_GT(s.count(1, 0, 16, CLR_INVALID), s.count(0, 0, 16, CLR_INVALID));
         }},
        {"a state image list draws the state's picture", 0, 0, false,
         [](HWND lv) {
             // State images count from 1, with 0 for none, so state 2 draws the second picture,
             // the green one. Rows whose state was not set must show neither colour.
             SendMessageW(lv, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(solid_list(6, s_red, s_green)));
             set_state(lv, 0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
         },
         [](const Shot& s) {
             EXPECT_EQ(s.count(0, 0, 20, s_green), 36);
             EXPECT_EQ(s.count(1, 0, 20, s_green) + s.count(1, 0, 20, s_red), 0);  // state 0: nothing
             ImageList_Destroy(HIMAGELIST(SendMessageW(s.lv, LVM_GETIMAGELIST, LVSIL_STATE, 0)));
         }},
        {"custom draw changes a row's colour and draws another itself", 0, 0, false,
         [](HWND) { g_customDraw = true; },
         [](const Shot& s) {
             // The flag is needed only while Shot paints, which is over before check is called.
             // Turning it off here keeps the drawing of later dialogs normal.
             g_customDraw = false;
             EXPECT_GT(s.count(1, 0, 100, s_drawn), 0);
             EXPECT_EQ(s.count(0, 0, 100, s_drawn), 0);
             EXPECT_EQ(s.count(2, 0, 200, CLR_INVALID), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"List", 240, 160);
        b.item(WC_LISTVIEWW, kList, LVS_REPORT | c.style, u"", 5, 5, 220, 140);
        const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, paint_parent, 0);
        const HWND lv = GetDlgItem(dlg, kList);
        SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, c.exStyle);
        for (int col = 0; col < 2; ++col) {
            LVCOLUMNW lc{};
            lc.mask = LVCF_WIDTH;
            lc.cx = 100;
            SendMessageW(lv, LVM_INSERTCOLUMNW, col, LPARAM(&lc));
        }
        for (const char16_t* name : {u"Letter", u"A4", u"Legal"}) {
            LVITEMW it{};
            it.mask = LVIF_TEXT;
            // An index beyond the end appends the row, so the three names keep the order in which
            // they are listed.
            it.iItem = 99;
            it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name));
            SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it));
        }
        c.setup(lv);
        // The focus has to be set before the picture is taken, because the list draws its
        // selection in the highlight colour only while it has the focus.
        if (c.focus)
            SetFocus(lv);
        {
            Shot shot(lv);
            c.check(shot);
        }
        DestroyWindow(dlg);
    }
}

// LVM_SORTITEMSEX passes the rows' places and not their data values, so the texts are read from
// the list, whose window comes in as the third argument. The list therefore has to answer for the
// places it passes while it is sorting.
int CALLBACK by_name_length(LPARAM a, LPARAM b, LPARAM lv)
{
    WCHAR ta[32] = {}, tb[32] = {};
    LVITEMW it{};
    it.cchTextMax = 32;
    it.pszText = ta;
    SendMessageW(HWND(lv), LVM_GETITEMTEXTW, a, LPARAM(&it));
    it.pszText = tb;
    SendMessageW(HWND(lv), LVM_GETITEMTEXTW, b, LPARAM(&it));
    return int(std::u16string(ta).size()) - int(std::u16string(tb).size());
}

// The names are 6, 2 and 5 characters long, which gives the order A4, Legal, Letter. The list's
// own window goes into wParam because by_name_length needs it for its queries. Without a
// comparison function the message is refused.
TEST(ListView, SortItemsExComparesItemsByTheirPlaces)
{
    const HWND dlg = list_dialog(0);
    const HWND lv = GetDlgItem(dlg, kList);
    EXPECT_TRUE(SendMessageW(lv, LVM_SORTITEMSEX, WPARAM(lv), LPARAM(by_name_length)));
    std::vector<std::u16string> names;
    for (int i = 0; i < 3; ++i) {
        WCHAR t[32] = {};
        LVITEMW it{};
        it.cchTextMax = 32;
        it.pszText = t;
        SendMessageW(lv, LVM_GETITEMTEXTW, i, LPARAM(&it));
        names.push_back(t);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A4", u"Legal", u"Letter"}));
    EXPECT_FALSE(SendMessageW(lv, LVM_SORTITEMSEX, 0, 0));
    DestroyWindow(dlg);
}

}  // namespace

namespace {

// The parent of the label-editing cases: logs the two notifications (with the text offered at the
// end, "null" for a cancelled edit) and answers them as the case says.
std::vector<std::string> g_edits;
// Both start with the values that let an edit through: beginning is not refused and the new text
// is accepted. The test sets them anew for each case.
bool g_refuseBegin = false, g_acceptEnd = true;
// The two notifications give TRUE opposite meanings: at the beginning it forbids the edit, at the
// end it accepts the text. Both answers go through DWLP_MSGRESULT.
INT_PTR edit_parent(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg != WM_NOTIFY)
        return FALSE;
    const auto* di = reinterpret_cast<const NMLVDISPINFOW*>(lp);
    LRESULT r;
    if (di->hdr.code == LVN_BEGINLABELEDITW) {
        g_edits.push_back("begin " + std::to_string(di->item.iItem));
        r = g_refuseBegin;
    } else if (di->hdr.code == LVN_ENDLABELEDITW) {
        std::string t;
        // The text pointer is null when the edit was cancelled, so it is tested before it is read,
        // and the log then says "null". The narrowing to char is enough for the plain ASCII texts
        // of these cases.
        for (const WCHAR* p = di->item.pszText; p && *p; ++p)
            t += char(*p);
        g_edits.push_back("end " + std::to_string(di->item.iItem) + " " + (di->item.pszText ? t : "null"));
        r = g_acceptEnd;
    } else {
        return FALSE;
    }
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, r);
    return TRUE;
}

std::u16string row_text(HWND lv, int i)
{
    WCHAR t[64] = {};
    LVITEMW it{};
    it.cchTextMax = 64;
    it.pszText = t;
    SendMessageW(lv, LVM_GETITEMTEXTW, i, LPARAM(&it));
    return t;
}

// Each case runs the edit on row 1, A4, and pins three things: the log of the two notifications,
// the row's text afterwards, and that no edit control is left. Cases that start by F2 or by a
// click get a null edit handle and fetch the control themselves.
TEST(ListView, LabelsAreEditedInPlaceAndKeptWhenTheParentAgrees)
{
    struct Case {
        const char* what;
        bool refuseBegin, acceptEnd;
        // Called with a null edit when startsByMessage is false, and not called at all when the
        // parent refused to begin.
        void (*act)(HWND lv, HWND edit);  // edit: what LVM_EDITLABELW on row 1 gave, unless null here
        std::vector<std::string> log;
        std::u16string after;  // row 1's text
        bool startsByMessage = true;
    };
    const auto enter = [](HWND, HWND e) {
        SetWindowTextW(e, u"B5");
        SendMessageW(e, WM_KEYDOWN, VK_RETURN, 0);
    };
    const Case cases[] = {
        {"Enter keeps the text the parent agrees to", false, true, enter, {"begin 1", "end 1 B5"}, u"B5"},
        {"the parent refuses the new text", false, false, enter, {"begin 1", "end 1 B5"}, u"A4"},
        {"Escape drops it", false, true,
         [](HWND, HWND e) {
             SetWindowTextW(e, u"B5");
             SendMessageW(e, WM_KEYDOWN, VK_ESCAPE, 0);
         },
         {"begin 1", "end 1 null"}, u"A4"},
        {"the focus leaving the edit keeps it", false, true,
         [](HWND lv, HWND e) {
             SetWindowTextW(e, u"C6");
             // Moving the focus away ends the edit as Enter does, with the text offered to the
             // parent, and unlike Escape, which offers null.
             SetFocus(GetParent(lv));
         },
         {"begin 1", "end 1 C6"}, u"C6"},
        {"deleting the row cancels the edit", false, true,
         [](HWND lv, HWND) { SendMessageW(lv, LVM_DELETEITEM, 1, 0); }, {"begin 1", "end 1 null"}, u"Legal"},
        {"a parent that refuses to begin: no edit", true, true, [](HWND, HWND) {}, {"begin 1"}, u"A4"},
        {"F2 edits the focused row", false, true,
         [](HWND lv, HWND) {
             // F2 acts on the focused row, so the focus is put on row 1 first. The edit control
             // exists as soon as the key message returns and can be asked for right away.
             set_state(lv, 1, LVIS_FOCUSED, LVIS_FOCUSED);
             SendMessageW(lv, WM_KEYDOWN, VK_F2, 0);
             const HWND e = HWND(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0));
             SetWindowTextW(e, u"D7");
             SendMessageW(e, WM_KEYDOWN, VK_RETURN, 0);
         },
         {"begin 1", "end 1 D7"}, u"D7", false},
        {"a click on the selected, focused row edits it", false, true,
         [](HWND lv, HWND) {
             SetFocus(lv);
             // The row has to be focused and selected beforehand: a press on a row that isn't
             // would just select it. The edit control is expected directly after the press, with
             // no timer in between.
             set_state(lv, 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
             RECT r{};
             SendMessageW(lv, LVM_GETITEMRECT, 1, LPARAM(&r));
             SendMessageW(lv, WM_LBUTTONDOWN, 1, MAKELONG(40, r.top + 2));
             const HWND e = HWND(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0));
             SetWindowTextW(e, u"E8");
             SendMessageW(e, WM_KEYDOWN, VK_RETURN, 0);
         },
         {"begin 1", "end 1 E8"}, u"E8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"List", 240, 160);
        b.item(WC_LISTVIEWW, kList, LVS_REPORT | LVS_EDITLABELS, u"", 5, 5, 220, 140);
        const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, edit_parent, 0);
        const HWND lv = GetDlgItem(dlg, kList);
        LVCOLUMNW lc{};
        lc.mask = LVCF_WIDTH;
        lc.cx = 100;
        SendMessageW(lv, LVM_INSERTCOLUMNW, 0, LPARAM(&lc));
        for (const char16_t* name : {u"Letter", u"A4", u"Legal"}) {
            LVITEMW it{};
            it.mask = LVIF_TEXT;
            it.iItem = 99;
            it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name));
            SendMessageW(lv, LVM_INSERTITEMW, 0, LPARAM(&it));
        }
        g_edits.clear();
        g_refuseBegin = c.refuseBegin;
        g_acceptEnd = c.acceptEnd;
        HWND e = nullptr;
        if (c.startsByMessage) {
            // The message answers the edit control, or null when the parent refused. The control
            // has the focus and holds the row's present text, so typing replaces or extends A4.
            e = HWND(SendMessageW(lv, LVM_EDITLABELW, 1, 0));
            EXPECT_EQ(e != nullptr, !c.refuseBegin);
            if (e) {
                EXPECT_EQ(HWND(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0)), e);
                EXPECT_EQ(GetFocus(), e);
                WCHAR t[16] = {};
                GetWindowTextW(e, t, 16);
                EXPECT_EQ(std::u16string(t), u"A4");
            }
        }
        if (e || !c.startsByMessage)
            c.act(lv, e);
        // Compared after the action has ended the edit. In the deletion case row 1 is gone, so
        // what stands there now is the next row, Legal, and the edit was closed as cancelled.
        EXPECT_EQ(g_edits, c.log);
        EXPECT_EQ(row_text(lv, 1), c.after);
        EXPECT_EQ(SendMessageW(lv, LVM_GETEDITCONTROL, 0, 0), 0);
        DestroyWindow(dlg);
    }
}

}  // namespace

namespace {

// The header's parent: logs each notification as "name item value" (the width, or the place for
// HDN_ENDDRAG) and refuses the code held in g_headerRefuse.
std::vector<std::string> g_head;
// Unlike g_refuse, this stays in force until it is set again, so a refused code is refused each
// time. The tests put it back to 0 when they are done.
UINT g_headerRefuse = 0;
// Logs the notifications found in its table and passes over others without a line. It returns TRUE
// in both cases, with the refusal or 0 as the answer.
INT_PTR header_parent(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg != WM_NOTIFY)
        return FALSE;
    const auto* nm = reinterpret_cast<const NMHEADERW*>(lp);
    const struct {
        UINT code;
        const char* name;
    } names[] = {{HDN_ITEMCLICKW, "click"},     {HDN_ITEMCHANGINGW, "changing"}, {HDN_ITEMCHANGEDW, "changed"},
                 {HDN_BEGINTRACKW, "begintrack"}, {HDN_TRACKW, "track"},        {HDN_ENDTRACKW, "endtrack"},
                 {HDN_BEGINDRAG, "begindrag"},   {HDN_ENDDRAG, "enddrag"},       {HDN_DIVIDERDBLCLICKW, "dblclick"},
                 {LVN_COLUMNCLICK, "columnclick"}};
    for (const auto& n : names)
        if (n.code == nm->hdr.code) {
            std::string line = std::string(n.name) + " " + std::to_string(nm->iItem);
            // LVN_COLUMNCLICK comes with the list view's structure, in which the item number
            // stands at the same place, but no item pointer follows. So pitem is not read for it,
            // and for a header's click it may be null, which leaves the line without a value.
            if (nm->hdr.code != LVN_COLUMNCLICK && nm->pitem)
                line += " " + std::to_string(nm->hdr.code == HDN_ENDDRAG ? nm->pitem->iOrder : nm->pitem->cxy);
            g_head.push_back(line);
        }
    const bool refuse = g_headerRefuse && nm->hdr.code == g_headerRefuse;
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, refuse);
    return TRUE;
}

// Sends one mouse message at height 3, inside the header. A move carries no button in wParam, so
// the header has to know from the earlier press that a drag is going on.
void mouse(HWND h, UINT msg, int x) { SendMessageW(h, msg, msg == WM_MOUSEMOVE ? 0 : 1, MAKELONG(x, 3)); }

// Three items of 80 pixels put the dividers at 80, 160 and 240. Each case makes its gesture, and
// then the log, the width of item 0 and the order are compared. The mouse capture must have been
// given back at the end, also when the parent refused.
TEST(Header, DividersResizeItemsDragsMoveThemAndTheParentMayRefuse)
{
    struct Case {
        const char* what;
        DWORD style;
        UINT refuse;
        void (*act)(HWND hd);
        std::vector<std::string> log;
        int width0;               // item 0's width after
        std::vector<int> order;   // after
    };
    const Case cases[] = {
        {"a divider dragged resizes the item before it", HDS_BUTTONS, 0,
         [](HWND hd) {
             // The press at 81 is a pixel off the divider and still takes hold of it. The new
             // width is the pointer's distance from the item's left edge, so the pointer at 100
             // gives 100, and not 99 as counting from the press would.
             mouse(hd, WM_LBUTTONDOWN, 81);
             mouse(hd, WM_MOUSEMOVE, 100);
             mouse(hd, WM_LBUTTONUP, 120);
         },
         {"begintrack 0 80", "track 0 100", "endtrack 0 120", "changing 0 120", "changed 0 120"}, 120, {0, 1, 2}},
        {"a refused begin leaves it", HDS_BUTTONS, HDN_BEGINTRACKW,
         [](HWND hd) {
             mouse(hd, WM_LBUTTONDOWN, 79);
             mouse(hd, WM_MOUSEMOVE, 100);
             mouse(hd, WM_LBUTTONUP, 100);
         },
         {"begintrack 0 80"}, 80, {0, 1, 2}},
        {"a refused change keeps the width", HDS_BUTTONS, HDN_ITEMCHANGINGW,
         [](HWND hd) {
             // The release ends the tracking with 50, but the change is asked about separately and
             // refused there. No "changed" follows, and the width goes back to 80.
             mouse(hd, WM_LBUTTONDOWN, 80);
             mouse(hd, WM_LBUTTONUP, 50);
         },
         {"begintrack 0 80", "endtrack 0 50", "changing 0 50"}, 80, {0, 1, 2}},
        {"a click inside an item is a click", HDS_BUTTONS, 0,
         [](HWND hd) { mouse(hd, WM_LBUTTONDOWN, 120); }, {"click 1"}, 80, {0, 1, 2}},
        {"a double click on a divider", HDS_BUTTONS, 0, [](HWND hd) { mouse(hd, WM_LBUTTONDBLCLK, 160); },
         {"dblclick 1"}, 80, {0, 1, 2}},
        {"with drag and drop, a press without moving is a click when released", HDS_BUTTONS | HDS_DRAGDROP, 0,
         [](HWND hd) {
             mouse(hd, WM_LBUTTONDOWN, 20);
             // A move of two pixels is too short to begin a drag. With HDS_DRAGDROP the header
             // can't tell a click from a drag at the press, so the click comes with the release.
             mouse(hd, WM_MOUSEMOVE, 22);
             mouse(hd, WM_LBUTTONUP, 22);
         },
         {"click 0"}, 80, {0, 1, 2}},
        {"an item dragged over the last takes its place", HDS_BUTTONS | HDS_DRAGDROP, 0,
         [](HWND hd) {
             // The move by 80 begins the drag, and the release at 200 is over the last item, which
             // spans 160 to 240. Item 0 takes that place, number 2, and the other two move up,
             // which gives the order 1, 2, 0. The width stays as it was.
             mouse(hd, WM_LBUTTONDOWN, 20);
             mouse(hd, WM_MOUSEMOVE, 100);
             mouse(hd, WM_LBUTTONUP, 200);
         },
         {"begindrag 0", "enddrag 0 2"}, 80, {1, 2, 0}},
        {"a refused drop keeps the order", HDS_BUTTONS | HDS_DRAGDROP, HDN_ENDDRAG,
         [](HWND hd) {
             mouse(hd, WM_LBUTTONDOWN, 20);
             mouse(hd, WM_MOUSEMOVE, 100);
             mouse(hd, WM_LBUTTONUP, 200);
         },
         {"begindrag 0", "enddrag 0 2"}, 80, {0, 1, 2}},
        {"without drag and drop a drag is nothing", HDS_BUTTONS, 0,
         [](HWND hd) {
             mouse(hd, WM_LBUTTONDOWN, 20);
             mouse(hd, WM_MOUSEMOVE, 100);
             mouse(hd, WM_LBUTTONUP, 200);
         },
         {"click 0"}, 80, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Head", 240, 60);
        b.item(WC_HEADERW, kList, c.style, u"", 0, 0, 220, 12);
        const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, header_parent, 0);
        const HWND hd = GetDlgItem(dlg, kList);
        for (int i = 0; i < 3; ++i) {
            HDITEMW it{};
            it.mask = HDI_WIDTH | HDI_TEXT;
            it.cxy = 80;
            it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Col"));
            SendMessageW(hd, HDM_INSERTITEMW, i, LPARAM(&it));
        }
        g_head.clear();
        // Set after the items were inserted, so that inserting them can't meet the refusal.
        g_headerRefuse = c.refuse;
        c.act(hd);
        EXPECT_EQ(g_head, c.log);
        HDITEMW it{};
        it.mask = HDI_WIDTH;
        SendMessageW(hd, HDM_GETITEMW, 0, LPARAM(&it));
        EXPECT_EQ(it.cxy, c.width0);
        int order[3] = {};
        EXPECT_TRUE(SendMessageW(hd, HDM_GETORDERARRAY, 3, LPARAM(order)));
        EXPECT_EQ(std::vector<int>(order, order + 3), c.order);
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(dlg);
    }
    g_headerRefuse = 0;
}

// The order tells which item stands at each place from the left. After {2, 0, 1}, item 2 is at 0,
// item 0 at 100 and item 1 at 200, and the pictures are looked for at those places.
TEST(Header, OrderArraysItemRectsAndPicturesLeftOrRightOfTheText)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Head", 240, 60);
    b.item(WC_HEADERW, kList, HDS_BUTTONS, u"", 0, 0, 220, 14);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, header_parent, 0);
    const HWND hd = GetDlgItem(dlg, kList);
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    const HIMAGELIST il = solid_list(6, red, green);
    EXPECT_EQ(SendMessageW(hd, HDM_SETIMAGELIST, 0, LPARAM(il)), 0);
    const int fmts[] = {HDF_STRING | HDF_IMAGE, HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT, HDF_STRING};
    for (int i = 0; i < 3; ++i) {
        HDITEMW it{};
        it.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
        it.cxy = 100;
        it.fmt = fmts[i];
        // The third item has a picture number as well, but its format lacks HDF_IMAGE, so nothing
        // may be drawn for it.
        it.iImage = i == 0 ? 0 : 1;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Size"));
        SendMessageW(hd, HDM_INSERTITEMW, i, LPARAM(&it));
    }
    // Bad order arrays are refused; a good one moves the rectangles.
    const int dup[3] = {0, 0, 1}, good[3] = {2, 0, 1};
    // The first array names item 0 twice and leaves out item 2; the second call gives a length of
    // 2 for three items. Either would leave an item without a place, so both are refused and the
    // order stays as it was.
    EXPECT_FALSE(SendMessageW(hd, HDM_SETORDERARRAY, 3, LPARAM(dup)));
    EXPECT_FALSE(SendMessageW(hd, HDM_SETORDERARRAY, 2, LPARAM(good)));
    EXPECT_TRUE(SendMessageW(hd, HDM_SETORDERARRAY, 3, LPARAM(good)));
    RECT r{};
    SendMessageW(hd, HDM_GETITEMRECT, 0, LPARAM(&r));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(SendMessageW(hd, HDM_ORDERTOINDEX, 0, 0), 2);
    HDITEMW q{};
    q.mask = HDI_ORDER;
    SendMessageW(hd, HDM_GETITEMW, 1, LPARAM(&q));
    EXPECT_EQ(q.iOrder, 2);

    const Shot shot(hd);
    // The first and last x of a colour's pixels in an item's cell.
    const auto span = [&](int left, COLORREF c) {
        // The start values lie outside any cell, so a colour that doesn't occur comes back as 1000
        // and -1. The last check adds two such -1 values to show that item 2 has neither picture.
        int lo = 1000, hi = -1;
        for (int y = 0; y < 14 * 2; ++y)
            for (int x = left; x < left + 100; ++x)
                if (shot.pixel(x, y) == c) {
                    lo = std::min(lo, x - left);
                    hi = std::max(hi, x - left);
                }
        return std::pair<int, int>{lo, hi};
    };
    const int margin = int(SendMessageW(hd, HDM_GETBITMAPMARGIN, 0, 0));
    EXPECT_EQ(span(100, red), (std::pair<int, int>{margin, margin + 5}));  // item 0: at the left
    const auto right = span(200, green);                                   // item 1: after its text
    // The right-hand picture has to start beyond the margin, the picture's own width of 6 and at
    // least ten pixels of text. Its exact place depends on the text's width, so only its lower
    // bound and its size are pinned.
    EXPECT_GT(right.first, margin + 6 + 10);
    EXPECT_EQ(right.second - right.first, 5);
    EXPECT_EQ(span(0, red).second + span(0, green).second, -2);  // item 2: no picture
    DestroyWindow(dlg);
    ImageList_Destroy(il);
}

// The header is a child of the list, so its notifications go to the list first. The test checks
// that the list both acts on them, by taking over the width, and passes them on to its own parent.
TEST(Header, AListViewsColumnsFollowItsHeader)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"List", 240, 160);
    b.item(WC_LISTVIEWW, kList, LVS_REPORT, u"", 5, 5, 220, 140);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, header_parent, 0);
    const HWND lv = GetDlgItem(dlg, kList);
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH;
        col.cx = 100;
        SendMessageW(lv, LVM_INSERTCOLUMNW, c, LPARAM(&col));
    }
    const HWND hd = HWND(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    g_head.clear();
    // Presses on the divider at 100 and lets go at 60 without a move in between, so the log has no
    // "track" line. The width that the list reports must already be the new one.
    mouse(hd, WM_LBUTTONDOWN, 100);
    mouse(hd, WM_LBUTTONUP, 60);
    EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), 60);
    // The header's news reaches the list's parent, the click as a column click.
    mouse(hd, WM_LBUTTONDOWN, 90);
    // A click on a header item arrives as the list's LVN_COLUMNCLICK, for which the logged item
    // number is -1, because the column is given as the sub-item.
    const std::vector<std::string> log = {"begintrack 0 100", "endtrack 0 60", "changing 0 60", "changed 0 60",
                                          "columnclick -1"};
    EXPECT_EQ(g_head, log);
    // A refused resize through the header leaves the column as it was.
    g_headerRefuse = HDN_BEGINTRACKW;
    mouse(hd, WM_LBUTTONDOWN, 60);
    mouse(hd, WM_LBUTTONUP, 10);
    g_headerRefuse = 0;
    EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), 60);
    // Column order goes through the header; drag and drop follows the extended style.
    const int order[2] = {1, 0};
    // Set and read back through the list, which hands the order on to its header, where it is
    // kept.
    EXPECT_TRUE(SendMessageW(lv, LVM_SETCOLUMNORDERARRAY, 2, LPARAM(order)));
    int back[2] = {};
    EXPECT_TRUE(SendMessageW(lv, LVM_GETCOLUMNORDERARRAY, 2, LPARAM(back)));
    EXPECT_EQ(back[0], 1);
    // The extended style of the list has to appear as HDS_DRAGDROP in the style of the header
    // window, since that is where the drag is handled.
    SendMessageW(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
    EXPECT_TRUE(GetWindowLongPtrW(hd, GWL_STYLE) & HDS_DRAGDROP);
    DestroyWindow(dlg);
}

}  // namespace

namespace {

// A tab's width must make room for its picture. The three tabs have the same text, so the
// difference in width between them comes from the picture alone.
TEST(TabControl, TabsPaintTheirPicturesAndTheCurrentTabStandsOut)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Tabs", 240, 120);
    b.item(WC_TABCONTROLW, kTab, 0, u"", 5, 5, 200, 90);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    const HWND tab = GetDlgItem(dlg, kTab);
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    const HIMAGELIST il = solid_list(6, red, green);
    const int images[] = {0, -1, 1};
    for (int i = 0; i < 3; ++i) {
        TCITEMW ti{};
        ti.mask = TCIF_TEXT | TCIF_IMAGE;
        ti.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(u"Paper"));
        ti.iImage = images[i];
        SendMessageW(tab, TCM_INSERTITEMW, i, LPARAM(&ti));
    }
    // Measured before the image list is set, when the picture number has no effect yet. Afterwards
    // the first tab is 10 pixels wider, for a picture of 6, and the second, with -1, keeps its
    // width.
    RECT before{};
    SendMessageW(tab, TCM_GETITEMRECT, 0, LPARAM(&before));
    EXPECT_EQ(SendMessageW(tab, TCM_SETIMAGELIST, 0, LPARAM(il)), 0);
    RECT r[3]{};
    for (int i = 0; i < 3; ++i)
        SendMessageW(tab, TCM_GETITEMRECT, i, LPARAM(&r[i]));
    EXPECT_EQ(r[0].right - r[0].left, before.right - before.left + 10);  // room for the picture
    EXPECT_EQ(r[1].right - r[1].left, before.right - before.left);       // no picture
    SendMessageW(tab, TCM_SETCURSEL, 1, 0);
    const Shot shot(tab);
    const auto count = [&](const RECT& cell, COLORREF c) {
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                n += c == CLR_INVALID ? GetRValue(shot.pixel(x, y)) < 80 && GetGValue(shot.pixel(x, y)) < 80
                                      : shot.pixel(x, y) == c;
        return n;
    };
    EXPECT_EQ(count(r[0], red), 36);
    EXPECT_EQ(count(r[2], green), 36);
    EXPECT_EQ(count(r[1], red) + count(r[1], green), 0);
    for (const RECT& cell : r)
        EXPECT_GT(count(cell, CLR_INVALID), 0);  // the text
    // The current tab, number 1, has more pixels of the window colour than a tab that isn't
    // current, which is how it stands out.
    EXPECT_GT(count(r[1], GetSysColor(COLOR_WINDOW)), count(r[0], GetSysColor(COLOR_WINDOW)));
    DestroyWindow(dlg);
    ImageList_Destroy(il);
}

// Seven tabs in a control that holds about three: arrows at the row's right end scroll it, the chosen tab
// comes into view by code, by the keyboard and by the arrows' owner alike, and the arrows go once all fit.
TEST(TabControl, ARowWiderThanTheControlScrollsToTheChosenTab)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Tabs", 240, 120);
    b.item(WC_TABCONTROLW, kTab, 0, u"", 5, 5, 120, 90);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    const HWND tab = GetDlgItem(dlg, kTab);
    add_tabs(tab, {u"Basics", u"Layout", u"Finishing", u"Cover Page", u"Watermarks", u"Quality", u"Other"});
    // The arrows are an up-down control that the tab control makes as its own child, so they are
    // found by class among its children.
    const HWND arrows = FindWindowExW(tab, nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(arrows, nullptr);
    EXPECT_TRUE(IsWindowVisible(arrows));
    EXPECT_EQ(GetDlgCtrlID(arrows), 1);
    RECT client{}, a{};
    GetClientRect(tab, &client);
    GetWindowRect(arrows, &a);
    // The arrows' rectangle was read in screen coordinates; treating it as two points converts
    // both corners to the tab control's client area, where the tabs' rectangles are.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&a), 2);
    EXPECT_EQ(a.right, client.right);
    // A tab counts as in view only if it is shown whole, between the left edge and the arrows.
    // Tabs scrolled away to the left have a negative left edge.
    const auto in_view = [&](int i) {
        RECT r{};
        SendMessageW(tab, TCM_GETITEMRECT, WPARAM(i), LPARAM(&r));
        return r.left >= 0 && r.right <= a.left;
    };
    EXPECT_TRUE(in_view(0));
    EXPECT_FALSE(in_view(6));

    // Choosing by code scrolls as far as is needed to show tab 5, which pushes tab 0 out at the
    // left. The right arrow key then chooses tab 6 and has to bring it into view in the same way.
    SendMessageW(tab, TCM_SETCURSEL, 5, 0);
    EXPECT_TRUE(in_view(5));
    EXPECT_FALSE(in_view(0));
    SendMessageW(tab, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 6);
    EXPECT_TRUE(in_view(6));
    // The arrows' left half scrolls back one tab at a time; the chosen tab stays chosen out of view.
    for (int i = 0; i < 6; ++i)
        SendMessageW(arrows, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(in_view(0));
    EXPECT_FALSE(in_view(6));
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 6);
    // A click lands on the tab drawn under it, not on one scrolled away.
    RECT r1{};
    // Tab 1's rectangle already takes the scrolling into account, so a point just inside it must
    // hit tab 1.
    SendMessageW(tab, TCM_GETITEMRECT, 1, LPARAM(&r1));
    TCHITTESTINFO ht{};
    ht.pt = POINT{r1.left + 3, r1.top + 3};
    EXPECT_EQ(SendMessageW(tab, TCM_HITTEST, 0, LPARAM(&ht)), 1);

    // Deletes the third tab until two are left. The current tab is among those deleted, and the
    // row must go back to its start, since tab 0 has to be in view once the arrows are hidden.
    while (SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0) > 2)
        SendMessageW(tab, TCM_DELETEITEM, 2, 0);
    EXPECT_FALSE(IsWindowVisible(arrows));
    RECT last{};
    SendMessageW(tab, TCM_GETITEMRECT, 1, LPARAM(&last));
    EXPECT_TRUE(in_view(0));
    EXPECT_LE(last.right, client.right);
    DestroyWindow(dlg);
}

}  // namespace

namespace {

// The parent of the custom-draw button: logs the stages and draws the button red itself; the
// owner-drawn button logs whether it was given a device context.
std::vector<std::string> g_draws;
// Answers the custom draw with a request for the stage after painting, so an ordinary button logs
// two stages. The IDOK button is filled red here and answered with CDRF_SKIPDEFAULT, which leaves
// out the normal painting and the second stage with it.
INT_PTR draw_parent(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // The action tells why the owner is asked to draw: 1 for the whole control and 4 for a
        // change of focus.
        g_draws.push_back(std::string("drawitem ") + std::to_string(dis->itemAction) + (dis->hDC ? " dc" : " no dc"));
        return TRUE;
    }
    if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lp)->code != NM_CUSTOMDRAW)
        return FALSE;
    const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(lp);
    g_draws.push_back("custom " + std::to_string(cd->dwDrawStage) + " " + std::to_string(cd->uItemState));
    LRESULT r = CDRF_NOTIFYPOSTPAINT;
    if (cd->dwDrawStage == CDDS_PREPAINT && cd->hdr.idFrom == IDOK) {
        const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(cd->hdc, &cd->rc, red);
        DeleteObject(red);
        r = CDRF_SKIPDEFAULT;
    }
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, r);
    return TRUE;
}

// Paints one kind of button after another and compares a single log at the end, so the order of
// the steps is the order of the expected lines. The group box adds no line, because it does not
// offer its painting.
TEST(CommonControls, ButtonsOfferTheirPaintingToTheParent)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Buttons", 200, 80);
    b.item(kButton, IDOK, BS_DEFPUSHBUTTON, u"Edit", 5, 5, 50, 14)
        .item(kButton, IDCANCEL, BS_AUTOCHECKBOX, u"Both", 5, 25, 50, 14)
        .item(kButton, 300, BS_GROUPBOX, u"Group", 5, 45, 50, 14)
        .item(kButton, 301, BS_OWNERDRAW, u"Own", 60, 5, 50, 14)
        .item(kStatic, 302, SS_OWNERDRAW, u"", 60, 25, 20, 20);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, draw_parent, 0);
    // Checked before the log is cleared, so the painting this may cause isn't counted. The state
    // then shows as CDIS_CHECKED in both stages of the check box.
    SendDlgItemMessageW(dlg, IDCANCEL, BM_SETCHECK, BST_CHECKED, 0);
    g_draws.clear();
    const Shot ok(GetDlgItem(dlg, IDOK));
    RECT rc{};
    GetClientRect(GetDlgItem(dlg, IDOK), &rc);
    // The middle of the button is where the text would be. Pure red there shows that the parent's
    // fill was kept and nothing was drawn over it.
    EXPECT_EQ(ok.pixel(rc.right / 2, rc.bottom / 2), RGB(255, 0, 0));
    { const Shot check(GetDlgItem(dlg, IDCANCEL)); }
    { const Shot group(GetDlgItem(dlg, 300)); }
    { const Shot own(GetDlgItem(dlg, 301)); }
    // Focus changes reach the owner with a device context too.
    SetFocus(GetDlgItem(dlg, 301));
    // An owner-drawn static painting itself hands its owner the paint context.
    InvalidateRect(GetDlgItem(dlg, 302), nullptr, TRUE);
    // Makes the static paint at once through its own paint message, which gives the last "drawitem
    // 1 dc" line.
    UpdateWindow(GetDlgItem(dlg, 302));
    const std::vector<std::string> expected = {
        "custom 1 " + std::to_string(CDIS_DEFAULT),  // skipped: no post-paint
        "custom 1 " + std::to_string(CDIS_CHECKED),
        "custom 2 " + std::to_string(CDIS_CHECKED),
        "drawitem 1 dc",
        "drawitem 4 dc",
        "drawitem 1 dc",
    };
    EXPECT_EQ(g_draws, expected);
    DestroyWindow(dlg);
}

}  // namespace

namespace {

// A silent 4x2 clip of RLE8 frames over the colours black, red and green.
std::string rle8_clip(const std::vector<std::string>& frames)
{
    // The palette follows the header directly, four bytes for each colour in the order blue,
    // green, red and a zero. The 3 passed to format is its number of entries. The length is given
    // explicitly because the bytes contain zeros, which would end a plain string.
    const std::string strf = AviWriter::format(4, 2, 8, BI_RLE8, 3) +
                             std::string("\x00\x00\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00", 12);  // black, red, green
    std::string movi;
    for (const std::string& f : frames)
        movi += AviWriter::chunk("00dc", f);
    return AviWriter::riff(uint32_t(frames.size()), 4, 2, "vidsRLE ", strf, movi);
}

// A frame holds only what differs from the one before, so showing frame n means that the frames up
// to n have been decoded in order. Rows are stored from the bottom up, so what a frame writes
// first lands in the bottom row.
TEST(Animation, RunLengthFramesPaintEachOnTheOnesBefore)
{
    using B = std::string;
    // Frame 0: the bottom row red (a run), the top row green, green, red, red (literal); the end.
    const B first("\x04\x01\x00\x00\x00\x04\x02\x02\x01\x01\x00\x01", 12);
    // Frame 1: a move to the top row's second pixel, one black pixel there, the end.
    const B second("\x00\x02\x01\x01\x01\x00\x00\x01", 8);
    // Frame 2: damaged: a run past the row's end, a move far past it and a pixel there, a literal
    // longer than the frame.
    const B damaged("\x0A\x02\x00\x02\xC8\x00\x01\x01\x00\x06\x02", 11);
    struct Case {
        const char* what;
        int frame;
        const char* top;     // the top row's colours: r red, g green, k black
        const char* bottom;
    };
    // The order of the rows is part of the test. Frame 1 is shown on top of frame 0, and going
    // back to 0 must not keep the black pixel of frame 1. Frame 2 then needs 0 and 1 again: its
    // run of ten fills the four pixels of the bottom row, and the top row stays that of frame 1.
    const Case cases[] = {
        {"the first frame", 0, "ggrr", "rrrr"},
        {"the second frame changes one pixel of the first", 1, "gkrr", "rrrr"},
        {"going back decodes from the start", 0, "ggrr", "rrrr"},
        {"a damaged frame changes nothing outside the picture", 2, "gkrr", "gggg"},
    };
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Wait", 100, 60);
    b.item(ANIMATE_CLASSW, 12345, ACS_TRANSPARENT, u"", 5, 5, 40, 40);
    const HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, event_proc, 0);
    const HWND an = GetDlgItem(dlg, 12345);
    const std::u16string path = write_clip(rle8_clip({first, second, damaged}));
    ASSERT_TRUE(SendMessageW(an, ACM_OPENW, 0, LPARAM(path.c_str())));
    const auto colour = [](char k) {
        return k == 'r' ? RGB(255, 0, 0) : k == 'g' ? RGB(0, 255, 0) : RGB(0, 0, 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Plays from a frame to the same frame, which puts just that one on show. It is painted
        // before ACM_STOP is sent.
        ASSERT_TRUE(SendMessageW(an, ACM_PLAY, 1, MAKELONG(c.frame, c.frame)));
        const Shot shot(an);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(shot.pixel(x, 0), colour(c.top[x])) << x;
            EXPECT_EQ(shot.pixel(x, 1), colour(c.bottom[x])) << x;
        }
        SendMessageW(an, ACM_STOP, 0, 0);
    }
    DestroyWindow(dlg);
}

}  // namespace

#include "plat/actctx.h"

namespace {

// Activations form a stack: each gives a cookie, and normally only the topmost can be taken off.
// Contexts are counted, with one reference for the creator, one for each activation and one for
// each GetCurrentActCtx. The steps use these counts up one after the other.
TEST(ActivationContext, ContextsAreCountedAndActivatedInOrderWithoutOtherEffect)
{
    ACTCTXW bad{};
    bad.cbSize = 40;
    bad.lpSource = reinterpret_cast<LPCWSTR>(u"app.manifest");
    EXPECT_EQ(CreateActCtxW(&bad), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    ACTCTXW none{};
    none.cbSize = sizeof none;  // neither a file nor a module
    EXPECT_EQ(CreateActCtxW(&none), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateActCtxW(nullptr), INVALID_HANDLE_VALUE);

    // A module's manifest resource, as an isolation-aware library names its own.
    ACTCTXW ac{};
    ac.cbSize = sizeof ac;
    ac.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    ac.hModule = GetModuleHandleW(nullptr);
    ac.lpResourceName = MAKEINTRESOURCEW(2);
    // The same description is used twice and gives two contexts with separate handles, which lets
    // the test tell which of them is the current one.
    const HANDLE a = CreateActCtxW(&ac), b = CreateActCtxW(&ac);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    // Starts with a value that isn't null, so that the null for "nothing active" must really have
    // been written by the call.
    HANDLE cur = INVALID_HANDLE_VALUE;
    EXPECT_TRUE(GetCurrentActCtx(&cur));
    EXPECT_EQ(cur, nullptr);
    ULONG_PTR ca = 0, cb = 0, cc = 0;
    ASSERT_TRUE(ActivateActCtx(a, &ca));
    ASSERT_TRUE(ActivateActCtx(b, &cb));
    EXPECT_TRUE(GetCurrentActCtx(&cur));
    EXPECT_EQ(cur, b);
    // GetCurrentActCtx adds a reference to the context it returns. Without this release, b would
    // still be held at the end and the last activation of it would succeed.
    ReleaseActCtx(cur);
    // Only the latest activation comes off, unless forced with those over it.
    EXPECT_FALSE(DeactivateActCtx(0, ca));
    EXPECT_TRUE(DeactivateActCtx(0, cb));
    EXPECT_FALSE(DeactivateActCtx(0, cb));  // gone
    ASSERT_TRUE(ActivateActCtx(b, &cc));
    // ca is the lower of two activations. The flag takes it off together with the one above it, so
    // nothing is active afterwards and the cookie cc is used up as well.
    EXPECT_TRUE(DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, ca));
    EXPECT_TRUE(GetCurrentActCtx(&cur));
    EXPECT_EQ(cur, nullptr);
    EXPECT_FALSE(DeactivateActCtx(0, cc));
    // An activation holds its context: released while active, it stays until deactivated.
    ASSERT_TRUE(ActivateActCtx(a, &ca));
    ReleaseActCtx(a);
    EXPECT_TRUE(GetCurrentActCtx(&cur));
    EXPECT_EQ(cur, a);
    // Gives back the reference just taken, so that the activation is the only thing still holding
    // a. Taking the activation off then frees the context, and activating it again fails.
    ReleaseActCtx(cur);
    EXPECT_TRUE(DeactivateActCtx(0, ca));
    EXPECT_FALSE(ActivateActCtx(a, &ca));  // freed now
    // b has no activation left, so the creator's reference is the last one and this frees it at
    // once.
    ReleaseActCtx(b);
    EXPECT_FALSE(ActivateActCtx(b, &cb));
    EXPECT_FALSE(ActivateActCtx(nullptr, nullptr));
}

}  // namespace
