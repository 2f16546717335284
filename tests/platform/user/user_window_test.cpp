// The window manager and the message queues: creation and destruction order, window longs and
// subclassing, posting and sending (across threads too), timers on the test's clock, focus,
// enabling, visibility and geometry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui_fixture.h"

namespace {

// Checks window behaviour by creating windows of one test class and logging the messages they
// receive. logging_proc appends a Seen to g_seen for a message listed in g_watch, then passes the
// message to the default procedure; tests compare the log with an expected sequence. WindowTest
// registers the class and empties both globals before a test, and afterwards destroys surviving
// windows, unregisters the class and resets the input state. A test picks its messages in g_watch
// before the action it judges, and clears g_seen when earlier steps have already logged some. The
// final test uses no fixture and covers simulated keys, metrics and recorded shell calls.
struct Seen {
    HWND h;
    UINT msg;
    bool operator==(const Seen& o) const { return h == o.h && msg == o.msg; }
};
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << "{" << s.h << ", 0x" << std::hex << s.msg << "}"; }

std::vector<Seen> g_seen;
// Empty means nothing is logged; a message listed twice would be logged twice, since the loop does
// not stop at a match.
std::vector<UINT> g_watch;

// Logs before the default handling runs, so a message sent from inside that handling appears after
// the one that caused it.
LRESULT logging_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    for (UINT m : g_watch)
        if (m == msg)
            g_seen.push_back(Seen{h, msg});
    return DefWindowProcW(h, msg, wp, lp);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = logging_proc;
        wc.lpszClassName = u"TestLogger";
        // Sixteen extra bytes give two pointer-sized slots, at offsets 0 and 8, which the
        // window-long test relies on.
        wc.cbWndExtra = 16;
        RegisterClassW(&wc);
        g_seen.clear();
        g_watch.clear();
    }
    void TearDown() override
    {
        // A test may have destroyed a window itself, and destroying a parent takes its children
        // along, so each handle is checked before use.
        for (HWND h : made_)
            if (IsWindow(h))
                DestroyWindow(h);
        // A class can be unregistered only when no window of it is left, hence after the loop.
        UnregisterClassW(u"TestLogger", nullptr);
        PlatResetInputState();
    }
    // Creates a 200 by 100 window at 10,20 and remembers it for TearDown. For a child the menu
    // argument carries its control id; a top-level window should keep the default 0, because there
    // the same argument means a menu.
    HWND make(HWND parent, DWORD style, int id = 0)
    {
        HWND h = CreateWindowExW(0, u"TestLogger", u"w", style, 10, 20, 200, 100, parent, HMENU(uintptr_t(id)),
                                 nullptr, nullptr);
        made_.push_back(h);
        return h;
    }
    std::vector<HWND> made_;
};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder)
{
    // Set before the first make, because creation itself is what is being logged.
    g_watch = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY, WM_DESTROY, WM_NCDESTROY};
    HWND top = make(nullptr, WS_OVERLAPPEDWINDOW);
    HWND child = make(top, WS_CHILD, 7);
    HWND grandchild = make(child, WS_CHILD, 8);
    // A window's own four messages come before its parent hears of it, and the grandchild is
    // announced to child, its direct parent, and not to top.
    const std::vector<Seen> created = {
        {top, WM_NCCREATE},   {top, WM_CREATE},   {top, WM_SIZE},        {top, WM_MOVE},
        {child, WM_NCCREATE}, {child, WM_CREATE}, {child, WM_SIZE},      {child, WM_MOVE},
        {top, WM_PARENTNOTIFY},
        {grandchild, WM_NCCREATE}, {grandchild, WM_CREATE}, {grandchild, WM_SIZE}, {grandchild, WM_MOVE},
        {child, WM_PARENTNOTIFY},
    };
    EXPECT_EQ(g_seen, created);
    g_seen.clear();
    ASSERT_TRUE(DestroyWindow(top));
    // WM_DESTROY goes down the tree first; WM_NCDESTROY comes back up after the children are gone.
    const std::vector<Seen> destroyed = {
        {top, WM_DESTROY},          {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    EXPECT_EQ(g_seen, destroyed);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, TreeQueries)
{
    HWND top = make(nullptr, WS_OVERLAPPEDWINDOW);
    HWND a = make(top, WS_CHILD, 1);
    HWND b = make(top, WS_CHILD, 2);
    // A popup made with a parent argument is owned by that window and is not its child, which the
    // queries below tell apart.
    HWND owned = make(top, WS_POPUP);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetDlgItem(top, 2), b);
    EXPECT_EQ(GetDlgCtrlID(b), 2);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(owned), top);  // a popup's "parent" is its owner
    EXPECT_EQ(GetAncestor(a, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), top);
    EXPECT_TRUE(IsChild(top, a));
    EXPECT_FALSE(IsChild(top, owned));
    WCHAR cls[32];
    // The length of the class name without its terminator.
    EXPECT_EQ(GetClassNameW(a, cls, 32), 10);
    EXPECT_EQ(std::u16string(cls), u"TestLogger");
    // All four windows have the title "w", but the children are not top-level and so are not
    // searched; of top and owned, the later one is found.
    EXPECT_EQ(FindWindowW(u"testlogger", u"w"), owned);  // class names ignore case; newest first
    int count = 0;
    EnumChildWindows(top, [](HWND, LPARAM p) -> BOOL { ++*reinterpret_cast<int*>(p); return TRUE; }, LPARAM(&count));
    // Counts a and b; the owned popup is not among the children.
    EXPECT_EQ(count, 2);
}

WNDPROC g_prev;
int g_subclassed;
// Counts one message and forwards everything to g_prev, which must hold the replaced procedure by
// the time a message is forwarded.
LRESULT subclass_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER + 1)
        ++g_subclassed;
    return CallWindowProcW(g_prev, h, msg, wp, lp);
}

TEST_F(WindowTest, WindowLongsAndSubclassing)
{
    HWND h = make(nullptr, WS_OVERLAPPED);
    // The call returns the previous value, which is 0 on a new window.
    EXPECT_EQ(SetWindowLongPtrW(h, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 1234);
    EXPECT_EQ(SetWindowLongPtrW(h, 8, 0x1122334455667788LL), 0);
    EXPECT_EQ(GetWindowLongPtrW(h, 8), 0x1122334455667788LL);
    // Zero is also a valid stored value, so the last error is cleared first to tell failure from a
    // real 0.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(h, 12), 0);  // 8 bytes from offset 12 run past the 16 extra bytes
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));

    g_watch = {WM_STYLECHANGING, WM_STYLECHANGED};
    SetWindowLongW(h, GWL_STYLE, LONG(WS_OVERLAPPED | WS_BORDER));
    EXPECT_EQ(g_seen, (std::vector<Seen>{{h, WM_STYLECHANGING}, {h, WM_STYLECHANGED}}));
    EXPECT_EQ(DWORD(GetWindowLongW(h, GWL_STYLE)) & WS_BORDER, DWORD(WS_BORDER));

    // Installing a procedure returns the one it replaces, which subclass_proc needs for
    // forwarding.
    g_prev = WNDPROC(SetWindowLongPtrW(h, GWLP_WNDPROC, LONG_PTR(subclass_proc)));
    EXPECT_EQ(g_prev, logging_proc);
    g_subclassed = 0;
    g_watch = {WM_USER + 1};
    g_seen.clear();
    SendMessageW(h, WM_USER + 1, 0, 0);
    EXPECT_EQ(g_subclassed, 1);
    EXPECT_EQ(g_seen.size(), 1u);  // and the original procedure saw it through CallWindowProcW

    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(HWND(uintptr_t(0xdead0)), GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, PostedMessagesComeInOrderThroughFiltersAndQuit)
{
    HWND h = make(nullptr, WS_OVERLAPPED);
    PostMessageW(h, WM_USER + 1, 1, 0);
    PostMessageW(h, WM_USER + 2, 2, 0);
    // Without a window the message goes to the thread's own queue and comes back with a null hwnd.
    PostMessageW(nullptr, WM_USER + 3, 3, 0);
    MSG m;
    // The filter takes the second message from the middle of the queue; the other two keep their
    // order.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    // PM_NOREMOVE leaves the message queued, so the GetMessageW below returns the same one.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, UINT(WM_USER + 1));
    EXPECT_EQ(m.hwnd, h);
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, UINT(WM_USER + 3));
    EXPECT_EQ(m.hwnd, nullptr);
    PostQuitMessage(5);
    // GetMessageW returns FALSE for WM_QUIT, with the exit code in wParam; the quit is delivered
    // once, so the peek after it finds nothing.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, SendingAcrossThreadsRunsOnTheOwnersThread)
{
    HWND h = make(nullptr, WS_OVERLAPPED);
    g_watch = {WM_USER + 9};
    std::atomic<bool> done{false};
    LRESULT result = -1;
    std::thread t([&] {
        result = SendMessageW(h, WM_USER + 9, 0, 0);
        done = true;
    });
    // The message is handled only while this thread pumps.
    while (!done) {
        MSG m;
        // A message sent from another thread is handled inside PeekMessageW, even when that
        // returns FALSE. GetMessageW would go on waiting for a posted message and the loop would
        // not see done.
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
    }
    // The join also makes it valid to read result, which is a plain variable written by the other
    // thread.
    t.join();
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(result, 0);

    // A thread that never pumps: the timeout form gives up.
    HWND other = nullptr;
    std::atomic<bool> release{false};
    // Owns a window but pumps no messages, and stays alive until release is set. The window is not
    // in made_, as it ends with its thread.
    std::thread idle([&] {
        other = CreateWindowExW(0, u"TestLogger", u"o", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!other)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DWORD_PTR r = 0;
    SetLastError(0);
    // Waits 30 ms, then returns 0 with ERROR_TIMEOUT because the owner never handles the message.
    EXPECT_EQ(SendMessageTimeoutW(other, WM_USER + 9, 0, 0, SMTO_NORMAL, 30, &r), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    EXPECT_FALSE(DestroyWindow(other));  // another thread's window
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Only now may the owner finish: the checks above need its window to exist.
    release = true;
    idle.join();
    EXPECT_FALSE(IsWindow(other));  // a thread's windows end with it
    SendMessageW(HWND_BROADCAST, WM_NULL, 0, 0);  // and so cannot hold up a broadcast
}

int g_timerProcCalls;
void timer_proc(HWND, UINT, UINT_PTR, DWORD) { ++g_timerProcCalls; }

TEST_F(WindowTest, TimersFireOnTheTestsClock)
{
    HWND h = make(nullptr, WS_OVERLAPPED);
    ASSERT_EQ(SetTimer(h, 3, 100, nullptr), 3u);
    MSG m;
    // The clock moves only when the test advances it, so nothing is due yet.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    PlatAdvanceTimerClock(99);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The clock now stands at 99 + 250 = 349, past the periods ending at 100, 200 and 300.
    PlatAdvanceTimerClock(250);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));  // looking leaves it due
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(m.hwnd, h);
    EXPECT_EQ(m.wParam, 3u);
    // Several periods gone by still make one WM_TIMER.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(h, 3));
    PlatAdvanceTimerClock(1000);
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(KillTimer(h, 3));

    g_timerProcCalls = 0;
    // With no window the id passed in is ignored and a new one is returned, which KillTimer needs
    // later.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, timer_proc);
    ASSERT_NE(id, 0u);
    PlatAdvanceTimerClock(10);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // Dispatching the WM_TIMER is what calls timer_proc; taking it from the queue does not.
    DispatchMessageW(&m);
    EXPECT_EQ(g_timerProcCalls, 1);
    KillTimer(nullptr, id);
}

TEST_F(WindowTest, FocusEnablingAndVisibility)
{
    HWND top = make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = make(top, WS_CHILD | WS_VISIBLE, 1);
    HWND b = make(top, WS_CHILD, 2);
    EXPECT_TRUE(IsWindowVisible(a));
    EXPECT_FALSE(IsWindowVisible(b));
    ShowWindow(b, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(b));
    ShowWindow(top, SW_HIDE);
    // b still has its own visible style, but a hidden ancestor makes it count as not visible.
    EXPECT_FALSE(IsWindowVisible(b));  // follows the parents
    ShowWindow(top, SW_SHOW);

    g_watch = {WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE};
    SetFocus(a);
    // Drops the messages of the first SetFocus, so that the log holds just the move from a to b.
    g_seen.clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    EXPECT_EQ(GetFocus(), b);
    g_seen.clear();
    // The result tells whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(EnableWindow(b, FALSE));  // was enabled
    // Disabling the focused window takes the focus away first.
    EXPECT_EQ(g_seen, (std::vector<Seen>{{b, WM_KILLFOCUS}, {b, WM_ENABLE}}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_TRUE(EnableWindow(b, TRUE));  // was disabled
    // Losing the focus leaves top the active window.
    EXPECT_EQ(GetActiveWindow(), top);
}

// The system menu is the window's own; its Close greyed, the window's SC_CLOSE closes nothing.
TEST_F(WindowTest, SystemMenuCloseGreyedRefusesTheCloseCommand)
{
    HWND top = make(nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = make(nullptr, WS_OVERLAPPEDWINDOW);
    // FALSE asks for the window's own copy of the menu: repeated calls give the same handle, and
    // another window has a different one.
    const HMENU menu = GetSystemMenu(top, FALSE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(GetSystemMenu(top, FALSE), menu);
    EXPECT_NE(GetSystemMenu(other, FALSE), menu);
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    EXPECT_EQ(GetMenuItemID(menu, 6), UINT(SC_CLOSE));
    // The result is the item's previous state, so the same call gives MF_ENABLED first and
    // MF_GRAYED the second time; an unknown item gives -1.
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), BOOL(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), BOOL(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 0x1234, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_TRUE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(top));
    // A reverted menu is the original again, with Close offered.
    EXPECT_EQ(GetSystemMenu(top, TRUE), nullptr);
    EXPECT_FALSE(GetMenuState(GetSystemMenu(top, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // With Close enabled again, the default handling of the command destroys the window. Its
    // handle stays in made_, where TearDown's IsWindow check skips it.
    SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(GetSystemMenu(top, FALSE), nullptr);
}

TEST_F(WindowTest, GeometryMapsBetweenWindowsAndScreen)
{
    HWND top = CreateWindowExW(0, u"TestLogger", u"t", WS_POPUP | WS_CAPTION, 100, 50, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    // Created without make, so it has to be listed by hand for TearDown to destroy it.
    made_.push_back(top);
    HWND child = make(top, WS_CHILD, 1);  // at 10,20 of the parent's client area
    RECT r;
    GetClientRect(top, &r);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    // The frame lies on both sides, while the caption takes height once, at the top.
    EXPECT_EQ(r.right, 300 - 2 * frame);
    EXPECT_EQ(r.bottom, 200 - 2 * frame - caption);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // The parent's screen position, plus its frame, plus the child's offset of 10; the vertical
    // sum also includes the caption.
    EXPECT_EQ(p.x, 100 + frame + 10);
    EXPECT_EQ(p.y, 50 + frame + caption + 20);
    POINT q{5, 5};
    MapWindowPoints(child, top, &q, 1);
    // The child sits at 10,20 in top's client area, so its point 5,5 becomes 15,25.
    EXPECT_EQ(q.x, 15);
    EXPECT_EQ(q.y, 25);
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 0);
    g_watch = {WM_MOVE, WM_SIZE};
    MoveWindow(child, 1, 2, 30, 40, TRUE);
    // A move that also resizes reports WM_MOVE first, whereas creation reports WM_SIZE first.
    EXPECT_EQ(g_seen, (std::vector<Seen>{{child, WM_MOVE}, {child, WM_SIZE}}));
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 30);
    RECT adj{0, 0, 100, 100};
    AdjustWindowRectEx(&adj, WS_CAPTION, FALSE, 0);
    // The rectangle grows outward from the client area, so its top becomes negative.
    EXPECT_EQ(adj.top, -(frame + caption));
}

TEST_F(WindowTest, OnlyAWindowThatMovesOrChangesSizeIsRepainted)
{
    HWND top = CreateWindowExW(0, u"TestLogger", u"t", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    made_.push_back(top);
    HWND child = make(top, WS_CHILD | WS_VISIBLE, 1);
    // Clears any paint still pending from creation, which would otherwise make the checks below
    // report an update region.
    ValidateRect(child, nullptr);
    RECT r;
    // Put back where it is, as a control does from its own paint: no new paint comes of it.
    MoveWindow(child, 10, 20, 200, 100, TRUE);
    EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));
    MoveWindow(child, 11, 20, 200, 100, FALSE);
    EXPECT_FALSE(GetUpdateRect(child, &r, FALSE)) << "no repaint was asked";
    MoveWindow(child, 11, 20, 210, 100, TRUE);
    EXPECT_TRUE(GetUpdateRect(child, &r, FALSE));
}

TEST_F(WindowTest, TextInBothForms)
{
    HWND h = make(nullptr, WS_OVERLAPPED);
    // The byte 0xE9 becomes the single character U+00E9, so the text has four characters.
    EXPECT_TRUE(SetWindowTextA(h, "caf\xe9"));  // code page 1252
    WCHAR w[16];
    EXPECT_EQ(GetWindowTextW(h, w, 16), 4);
    EXPECT_EQ(std::u16string(w), u"caf\u00e9");
    char a[3];
    // Three bytes hold two characters and the terminator; the stored text keeps its full length,
    // as the last check shows.
    EXPECT_EQ(GetWindowTextA(h, a, 3), 2);  // cut to the buffer, terminated
    EXPECT_STREQ(a, "ca");
    EXPECT_EQ(GetWindowTextLengthW(h), 4);
}

TEST(InputState, KeysMetricsColoursAndShellCallsAreTheTestsToSet)
{
    PlatResetInputState();
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    PlatSetKeyState(VK_LSHIFT, TRUE, FALSE);
    // Pressing the left key also puts the general VK_SHIFT down; a key that is down has the high
    // bit set, which makes the SHORT negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_LSHIFT), 0);
    BYTE keys[256];
    GetKeyboardState(keys);
    EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
    PlatSetSystemMetric(SM_CYCAPTION, 30);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), DWORD(0xFFFFFF));
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(5)), nullptr);
    MessageBeep(0);
    EXPECT_EQ(PlatGetBeepCount(), 1u);

    EXPECT_TRUE(WinHelpW(nullptr, u"VARNEL__.HLP", HELP_CONTEXT, 42));
    EXPECT_GT(uintptr_t(ShellExecuteW(nullptr, u"open", u"http://10.0.0.1/", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
    // A writable array, because CreateProcessW may modify its command line.
    WCHAR cmd[] = u"ZTPROFDL.EXE /s";
    PROCESS_INFORMATION pi;
    EXPECT_FALSE(CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    // The failed CreateProcessW is recorded as well, so there are three calls, numbered from 0 in
    // the order they were made.
    ASSERT_EQ(PlatGetShellCallCount(), 3u);
    PlatShellCall call;
    WCHAR file[64], args[64];
    ASSERT_TRUE(PlatGetShellCall(1, &call, file, 64, args, 64));
    EXPECT_EQ(call.dwKind, DWORD(PLATSHELL_SHELLEXECUTE));
    EXPECT_EQ(std::u16string(file), u"http://10.0.0.1/");
    // For a ShellExecute record the second text is the verb.
    EXPECT_EQ(std::u16string(args), u"open");
    ASSERT_TRUE(PlatGetShellCall(0, &call, file, 64, args, 64));
    EXPECT_EQ(call.uCommand, UINT(HELP_CONTEXT));
    EXPECT_EQ(call.dwData, 42u);
    PlatResetInputState();
    EXPECT_EQ(PlatGetShellCallCount(), 0u);
}

}  // namespace
