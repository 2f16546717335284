// Message queues, one per thread: sending (across threads too), posting, the pump, and timers on a
// clock that the test moves.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <unordered_map>

#include "plat/sysinfo.h"
#include "user_internal.h"

namespace user {

namespace {

// Each thread has one Queue, made on first use and kept in a process-wide table, while timers, the
// timer clock and registered message names are shared by all threads. A send within a thread calls
// the window procedure directly; a send to another thread leaves a Sent record in the target's
// queue, and the sender sleeps on its own queue until the receiver marks the record done.
// Everything a thread receives goes through peek, which runs sent messages first and then offers
// posted ones, a pending quit, due timers and windows to paint, in that order. Queue::m guards one
// thread's lists and Queues::m the shared tables, and neither is held while a window procedure
// runs.
struct Queue;

// A message sent from another thread, waiting for this thread to handle it.
struct Sent {
    HWND h;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    // Both result and done are written and read under the mutex of the sender's queue, from->m,
    // not that of the receiving queue.
    LRESULT result = 0;
    bool done = false;
    // Shared ownership, so the receiver can still lock and notify this queue after the sending
    // thread has dropped its own from the table.
    std::shared_ptr<Queue> from;
};

struct Queue {
    DWORD tid = 0;
    std::mutex m;
    std::condition_variable cv;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<Sent>> sent;
    // A flag and not a posted message, so that WM_QUIT is offered only once no posted message
    // matches, however early the quit was asked for.
    bool quit = false;
    int quitCode = 0;
};

struct Timer {
    HWND h;
    DWORD tid;
    UINT_PTR id;
    UINT elapse;
    // In milliseconds of Queues::clock, not of the system's tick count.
    ULONGLONG due;
    TIMERPROC proc;
};

struct Queues {
    std::mutex m;
    std::unordered_map<DWORD, std::shared_ptr<Queue>> byThread;
    std::vector<Timer> timers;
    // Starts at 0 and moves only in PlatAdvanceTimerClock. Atomic because PlatGetTimerClock reads
    // it without taking m.
    std::atomic<ULONGLONG> clock{0};
    UINT_PTR nextTimerId = 0x7FFF0001;
    std::map<std::u16string, UINT> registered;
    UINT nextRegistered = 0xC000;
};

Queues& queues()
{
    static Queues* q = new Queues;  // never destroyed: messages may be sent from detach code at exit
    return *q;
}

// Plain pointer: the queue is owned by the table, and a thread's windows may still be destroyed
// (and send messages) while its other thread-local objects are going away.
thread_local Queue* t_queue = nullptr;
thread_local int t_inSend = 0;
thread_local MSG t_last{};

// Finds a thread's queue by its id. With create false an unknown thread gives null, which is how
// PostThreadMessageW tells that a thread has no queue yet.
std::shared_ptr<Queue> queue_of(DWORD tid, bool create)
{
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    auto it = qs.byThread.find(tid);
    if (it != qs.byThread.end())
        return it->second;
    if (!create)
        return nullptr;
    auto q = std::make_shared<Queue>();
    q->tid = tid;
    qs.byThread[tid] = q;
    return q;
}

// The calling thread's queue, looked up once and then cached as a plain pointer. It stays valid
// because only forget_thread_queue removes the table's entry, and it does so on the owning thread
// and clears the pointer too.
Queue& my_queue()
{
    if (!t_queue)
        t_queue = queue_of(GetCurrentThreadId(), true).get();
    return *t_queue;
}

// Handles the messages other threads sent to this one; true when there was one.
bool run_sent()
{
    Queue& q = my_queue();
    bool any = false;
    for (;;) {
        std::shared_ptr<Sent> s;
        {
            // Held only to take one record off the list. The window procedure may send, post or
            // peek on this same queue, and the mutex is not recursive.
            std::lock_guard<std::mutex> g(q.m);
            if (q.sent.empty())
                return any;
            s = q.sent.front();
            q.sent.pop_front();
        }
        any = true;
        LRESULT r = 0;
        // A count and not a flag, as the procedure may itself pump and handle a further sent
        // message before it returns.
        ++t_inSend;
        // The window may have gone since the message was sent; the sender is then still answered,
        // with 0, so that it does not go on waiting.
        if (Window* w = win(s->h))
            r = call_proc(w, s->msg, s->wp, s->lp);
        --t_inSend;
        {
            // The sender tests done under this same mutex before it sleeps, so the answer cannot
            // slip in between its test and its wait.
            std::lock_guard<std::mutex> g(s->from->m);
            s->result = r;
            s->done = true;
        }
        s->from->cv.notify_all();
    }
}

// The window and range filter for posted messages. A window also matches messages of its
// descendants, and a range of 0 to 0 lets every message number through. Both ends of a range count
// as inside it.
bool matches(const MSG& m, HWND h, UINT lo, UINT hi)
{
    if (h && m.hwnd != h && !IsChild(h, m.hwnd))
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

MSG make_msg(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    MSG m{h, msg, wp, lp, GetTickCount(), POINT{0, 0}};
    GetCursorPos(&m.pt);
    return m;
}

// A due timer of this thread as a WM_TIMER message; taking it moves its next due time on by one
// period.
bool take_timer(HWND h, MSG* out, bool remove)
{
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    // The next due time is counted from now and not from the old due time, so missed periods merge
    // into one message. With a period of 100 due at 100 and the clock moved to 350, one WM_TIMER
    // comes and the next is due at 450.
    const ULONGLONG now = qs.clock.load();
    const DWORD tid = GetCurrentThreadId();
    for (Timer& t : qs.timers) {
        if (t.tid != tid || t.due > now || (h && t.h != h))
            continue;
        if (remove)
            t.due = now + std::max<UINT>(t.elapse, 1);
        *out = make_msg(t.h, WM_TIMER, t.id, LPARAM(t.proc));
        return true;
    }
    return false;
}

// A window of this thread waiting to be painted, as a WM_PAINT message.
bool take_paint(HWND h, MSG* out, bool remove)
{
    const DWORD tid = GetCurrentThreadId();
    // A walk over the window tree with an explicit stack. A window that is hidden or belongs to
    // another thread is skipped along with everything below it, since its children are never
    // pushed.
    std::vector<HWND> stack = top_level_windows();
    while (!stack.empty()) {
        const HWND c = stack.back();
        stack.pop_back();
        Window* w = win(c);
        if (!w || w->tid != tid || !(w->style & WS_VISIBLE))
            continue;
        if (w->invalid && (!h || h == c || IsChild(h, c))) {
            // Validated when taken, so that a procedure which never calls BeginPaint cannot spin the loop.
            if (remove)
                w->invalid = false;
            *out = make_msg(c, WM_PAINT, 0, 0);
            return true;
        }
        // Pushed in reverse so that the first child is popped first; a parent is always looked at
        // before its children.
        stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    }
    return false;
}

// Takes or just looks at the next message for this thread without waiting. Sent messages are run
// here even when the filter lets nothing through or the caller does not remove anything.
bool peek(MSG* out, HWND h, UINT lo, UINT hi, bool remove)
{
    run_sent();
    Queue& q = my_queue();
    {
        std::lock_guard<std::mutex> g(q.m);
        for (auto it = q.posted.begin(); it != q.posted.end();) {
            // Messages for a window that has gone go with it.
            if (it->hwnd && !IsWindow(it->hwnd)) {
                it = q.posted.erase(it);
                continue;
            }
            if (!matches(*it, h, lo, hi)) {
                ++it;
                continue;
            }
            *out = *it;
            if (remove)
                q.posted.erase(it);
            return true;
        }
        // The window filter does not apply to a quit, only the message range does.
        if (q.quit && (lo == 0 && hi == 0 ? true : (WM_QUIT >= lo && WM_QUIT <= hi))) {
            *out = make_msg(nullptr, WM_QUIT, WPARAM(q.quitCode), 0);
            if (remove)
                q.quit = false;
            return true;
        }
    }
    // Timers and paints are looked for after q.m is released. They are made up afresh at each call
    // and never stored in the queue, so with remove false the same one is found again next time.
    const bool wantTimer = (lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi);
    const bool wantPaint = (lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi);
    if (wantTimer && take_timer(h, out, remove))
        return true;
    if (wantPaint && take_paint(h, out, remove))
        return true;
    return false;
}

bool post_to(DWORD tid, const MSG& m)
{
    auto q = queue_of(tid, true);
    {
        std::lock_guard<std::mutex> g(q->m);
        // Bounds a queue whose thread does not pump: with 10000 messages waiting, the next post
        // fails and the queue stays as it was.
        if (q->posted.size() >= 10000) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        q->posted.push_back(m);
    }
    q->cv.notify_all();
    return true;
}

// Sends to a window of another thread and waits, handling this thread's own incoming messages
// meanwhile so that two threads sending to each other do not lock up. A timeout of 0 waits forever.
bool send_across(Window* w, UINT msg, WPARAM wp, LPARAM lp, UINT timeoutMs, LRESULT* result)
{
    auto target = queue_of(w->tid, true);
    auto s = std::make_shared<Sent>();
    s->h = w->h;
    s->msg = msg;
    s->wp = wp;
    s->lp = lp;
    // Called for its effect of setting t_queue, which the loop below uses directly; queue_of alone
    // would not set it.
    my_queue();
    s->from = queue_of(GetCurrentThreadId(), true);
    {
        std::lock_guard<std::mutex> g(target->m);
        target->sent.push_back(s);
    }
    target->cv.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Must come before the lock, because run_sent takes the same mutex itself.
        run_sent();
        std::unique_lock<std::mutex> g(t_queue->m);
        if (s->done) {
            *result = s->result;
            return true;
        }
        // Something arrived after run_sent looked. Going round again releases the lock and handles
        // it, as its sender may be waiting for this thread.
        if (!t_queue->sent.empty())
            continue;
        if (timeoutMs && std::chrono::steady_clock::now() >= deadline) {
            // The receiver may still handle it later; its answer is then dropped.
            std::lock_guard<std::mutex> tg(target->m);
            // If the receiver has already taken the record, nothing is erased here; the record
            // outlives this call because the receiver holds a share of it.
            target->sent.erase(std::remove(target->sent.begin(), target->sent.end(), s), target->sent.end());
            return false;
        }
        t_queue->cv.wait_for(g, std::chrono::milliseconds(10));
    }
}

// Clears ok when the handle is bad or the wait timed out, and returns 0 in both cases, so ok is
// what tells a failure from an answer of 0. The timeout has no effect within one thread, where the
// procedure is simply called.
LRESULT send(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT timeoutMs, bool* ok)
{
    *ok = true;
    Window* w = win_checked(h);
    if (!w) {
        *ok = false;
        return 0;
    }
    if (w->tid == GetCurrentThreadId())
        return call_proc(w, msg, wp, lp);
    LRESULT r = 0;
    if (!send_across(w, msg, wp, lp, timeoutMs, &r)) {
        SetLastError(ERROR_TIMEOUT);
        *ok = false;
    }
    return r;
}

}  // namespace

// Handles at most one message, without waiting. False means either that nothing was there or that
// a quit is pending, so a caller's loop has to tell the two apart by other means.
bool pump_one(HWND modalDialog)
{
    MSG m;
    if (!peek(&m, nullptr, 0, 0, true))
        return false;
    if (m.message == WM_QUIT) {
        // Left for the outer loop: a modal loop ends and the quit goes on up.
        PostQuitMessage(int(m.wParam));
        return false;
    }
    if (!modalDialog || !IsDialogMessageW(modalDialog, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return true;
}

// Acts on the calling thread's own queue and timers. Clearing t_queue matters as much as the
// erase: a later call to my_queue then makes a new queue instead of using a freed one.
void forget_thread_queue()
{
    const DWORD tid = GetCurrentThreadId();
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    qs.byThread.erase(tid);
    t_queue = nullptr;
    qs.timers.erase(std::remove_if(qs.timers.begin(), qs.timers.end(), [&](const Timer& t) { return t.tid == tid; }),
                    qs.timers.end());
}

bool wait_for_message(DWORD ms)
{
    Queue& q = my_queue();
    std::unique_lock<std::mutex> g(q.m);
    if (!q.posted.empty() || !q.sent.empty() || q.quit)
        return true;
    // A single wait without a loop, so a wake-up for another reason, such as the timer clock
    // moving, can end it early with false.
    q.cv.wait_for(g, std::chrono::milliseconds(ms));
    return !q.posted.empty() || !q.sent.empty() || q.quit;
}

}  // namespace user

using namespace user;

PLAT_EXPORT LRESULT SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (h == HWND_BROADCAST) {
        for (HWND t : top_level_windows())
            if (IsWindow(t))
                SendMessageW(t, msg, wp, lp);
        return 0;
    }
    bool ok;
    return send(h, msg, wp, lp, 0, &ok);
}

PLAT_EXPORT LRESULT SendMessageTimeoutW(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT, UINT timeout,
                                        PDWORD_PTR result)
{
    if (h == HWND_BROADCAST) {
        for (HWND t : top_level_windows())
            if (IsWindow(t)) {
                bool ok;
                send(t, msg, wp, lp, std::max<UINT>(timeout, 1), &ok);
            }
        if (result)
            *result = 0;
        return 1;
    }
    bool ok;
    // Raised to at least 1, because send_across takes 0 to mean no limit. In a broadcast the limit
    // holds for each window separately, not for the whole round.
    const LRESULT r = send(h, msg, wp, lp, std::max<UINT>(timeout, 1), &ok);
    if (result)
        *result = DWORD_PTR(r);
    return ok ? 1 : 0;
}

PLAT_EXPORT BOOL PostMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!h)
        return post_to(GetCurrentThreadId(), make_msg(nullptr, msg, wp, lp)) ? TRUE : FALSE;
    if (h == HWND_BROADCAST) {
        for (HWND t : top_level_windows())
            if (Window* w = win(t))
                post_to(w->tid, make_msg(t, msg, wp, lp));
        return TRUE;
    }
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    return post_to(w->tid, make_msg(h, msg, wp, lp)) ? TRUE : FALSE;
}

PLAT_EXPORT BOOL PostThreadMessageW(DWORD tid, UINT msg, WPARAM wp, LPARAM lp)
{
    // Unlike a post to a window, this does not create the queue: the thread must already have used
    // one or been sent something.
    if (!queue_of(tid, false)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return post_to(tid, make_msg(nullptr, msg, wp, lp)) ? TRUE : FALSE;
}

PLAT_EXPORT BOOL PeekMessageW(LPMSG m, HWND h, UINT lo, UINT hi, UINT flags)
{
    if (!m) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!peek(m, h, lo, hi, flags & PM_REMOVE))
        return FALSE;
    // Remembered even when the message is left in the queue; GetMessagePos and GetMessageTime
    // report from this copy.
    t_last = *m;
    return TRUE;
}

PLAT_EXPORT BOOL GetMessageW(LPMSG m, HWND h, UINT lo, UINT hi)
{
    if (!m) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (h && !IsWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        if (peek(m, h, lo, hi, true)) {
            t_last = *m;
            return m->message == WM_QUIT ? FALSE : TRUE;
        }
        // Idle: a script may have a step for a modeless dialog of this thread.
        if (script_modeless_step())
            continue;
        Queue& q = my_queue();
        std::unique_lock<std::mutex> g(q.m);
        // Tested again under the lock, as a message may have come since peek looked. The wait is
        // cut at 50 ms so that paints and script steps, which are not in these lists, are looked
        // for again.
        if (q.posted.empty() && q.sent.empty() && !q.quit)
            q.cv.wait_for(g, std::chrono::milliseconds(50));
    }
}

PLAT_EXPORT BOOL WaitMessage()
{
    while (!wait_for_message(50)) {
    }
    return TRUE;
}

PLAT_EXPORT LRESULT DispatchMessageW(const MSG* m)
{
    if (!m) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A timer set with a callback carries it in lParam, and it is called here directly, so such a
    // timer needs no window.
    if (m->message == WM_TIMER && m->lParam) {
        TIMERPROC proc = TIMERPROC(m->lParam);
        proc(m->hwnd, WM_TIMER, m->wParam, m->time);
        return 0;
    }
    if (!m->hwnd)
        return 0;
    Window* w = win_checked(m->hwnd);
    if (!w || w->tid != GetCurrentThreadId())
        return 0;
    return call_proc(w, m->message, m->wParam, m->lParam);
}

PLAT_EXPORT BOOL TranslateMessage(const MSG* m)
{
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN))
        return FALSE;
    const UINT vk = UINT(m->wParam);
    // F1 asks the focused window for help; its DefWindowProcW passes the request up to a window
    // that gives it.
    if (vk == VK_F1 && m->message == WM_KEYDOWN && m->hwnd) {
        if (Window* w = win(m->hwnd)) {
            // Filled on the stack, which is enough because SendMessageW returns only after the
            // window has handled it. A top-level window reports control id 0.
            HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, w->parent ? int(w->id) : 0, HANDLE(m->hwnd), w->helpId,
                        m->pt};
            SendMessageW(m->hwnd, WM_HELP, 0, LPARAM(&hi));
            return TRUE;
        }
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    WCHAR c = 0;
    // Letters arrive as capitals: with 'C' (67), Ctrl gives 3, Shift keeps 67, and neither gives
    // 99, a small c.
    if (vk >= 'A' && vk <= 'Z')
        c = ctrl ? WCHAR(vk - 'A' + 1) : WCHAR(shift ? vk : vk + 32);
    else if (vk >= '0' && vk <= '9')
        c = WCHAR(vk);
    else if (vk == VK_SPACE || vk == VK_BACK || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB)
        c = WCHAR(vk);
    if (!c)
        return FALSE;
    PostMessageW(m->hwnd, m->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, m->lParam);
    return TRUE;
}

PLAT_EXPORT void PostQuitMessage(int code)
{
    Queue& q = my_queue();
    {
        std::lock_guard<std::mutex> g(q.m);
        q.quit = true;
        q.quitCode = code;
    }
    q.cv.notify_all();
}

PLAT_EXPORT BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }
PLAT_EXPORT BOOL ReplyMessage(LRESULT) { return t_inSend > 0 ? TRUE : FALSE; }
PLAT_EXPORT DWORD GetMessagePos() { return DWORD(MAKELONG(WORD(t_last.pt.x), WORD(t_last.pt.y))); }
PLAT_EXPORT LONG GetMessageTime() { return LONG(t_last.time); }

PLAT_EXPORT UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    std::u16string key;
    // Only a to z are folded, so "Ping" and "PING" share one number while other letters must match
    // exactly.
    for (const WCHAR* p = name; *p; ++p)
        key += (*p >= u'a' && *p <= u'z') ? WCHAR(*p - 32) : *p;
    auto it = qs.registered.find(key);
    if (it != qs.registered.end())
        return it->second;
    if (qs.nextRegistered == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return qs.registered[key] = qs.nextRegistered++;
}

// ---- Timers -------------------------------------------------------------------------

PLAT_EXPORT UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (h) {
        Window* w = win_checked(h);
        if (!w)
            return 0;
        if (w->tid != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    // Without a window the caller's id is ignored and a fresh number is handed out, so each such
    // call makes a new timer.
    if (!h)
        id = qs.nextTimerId++;
    const ULONGLONG due = qs.clock.load() + elapse;
    // The same window and id again replaces the timer in place, period and callback included, and
    // starts its wait anew.
    for (Timer& t : qs.timers)
        if (h && t.h == h && t.id == id) {
            t = Timer{h, GetCurrentThreadId(), id, elapse, due, proc};
            return id;
        }
    qs.timers.push_back(Timer{h, GetCurrentThreadId(), id, elapse, due, proc});
    return h ? (id ? id : 1) : id;
}

// Matches on window and id together; a timer set without a window is ended with a null handle and
// the number SetTimer returned.
PLAT_EXPORT BOOL KillTimer(HWND h, UINT_PTR id)
{
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    const size_t before = qs.timers.size();
    qs.timers.erase(std::remove_if(qs.timers.begin(), qs.timers.end(),
                                   [&](const Timer& t) { return t.h == h && t.id == id; }),
                    qs.timers.end());
    if (qs.timers.size() == before) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

namespace user {
void kill_window_timers(HWND h)
{
    Queues& qs = queues();
    std::lock_guard<std::mutex> g(qs.m);
    qs.timers.erase(std::remove_if(qs.timers.begin(), qs.timers.end(), [&](const Timer& t) { return t.h == h; }),
                    qs.timers.end());
}
}  // namespace user

PLAT_EXPORT void PlatAdvanceTimerClock(DWORD ms)
{
    Queues& qs = queues();
    // The queues are gathered under the table's lock and woken after it is released; the shared
    // pointers keep them alive if a thread leaves in between.
    std::vector<std::shared_ptr<Queue>> all;
    {
        std::lock_guard<std::mutex> g(qs.m);
        qs.clock += ms;
        for (auto& [tid, q] : qs.byThread)
            all.push_back(q);
    }
    for (auto& q : all)
        q->cv.notify_all();
}

PLAT_EXPORT ULONGLONG PlatGetTimerClock() { return queues().clock.load(); }
