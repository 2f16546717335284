// Threads and synchronisation: waits on every kind of object, timeouts,
// ownership and abandonment of mutexes, named mutexes shared with a second
// process, critical sections, interlocked operations and TLS slots.
#include "plat/files.h"
#include "plat/sync.h"
#include "support/fresh_state.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The cast drops fractions of a millisecond, so tests that check a minimum time ask for slightly
// less than they slept.
long long ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Runs a body on a platform thread and returns its exit code.
DWORD run_thread(std::function<DWORD()> body) {
    // CreateThread hands over a single pointer, so the body travels in a heap copy that the new
    // thread deletes once it has run.
    auto* fn = new std::function<DWORD()>(std::move(body));
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // CreateThread takes.
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        auto* f = static_cast<std::function<DWORD()>*>(p);
        DWORD r = (*f)();
        delete f;
        return r;
    }, fn, 0, nullptr);
    if (!t) return DWORD(-1);
    // Waiting here without a limit lets bodies capture the caller's locals by reference, but a
    // body that never ends hangs the test.
    WaitForSingleObject(t, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    CloseHandle(t);
    return code;
}

TEST(Threads, RunWaitAndExitCode) {
    // The thread blocks on this event, so the checks for "still running" below do not depend on
    // how fast it is scheduled.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // This lives on the test's stack and is read by the thread, so the test must not return before
    // the thread has ended.
    struct Arg { HANDLE go; } arg{go};
    DWORD tid = 0;
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD {
        WaitForSingleObject(static_cast<Arg*>(p)->go, INFINITE);
        return 42;
    }, &arg, 0, &tid);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(tid, 0u);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(t, 20), DWORD(WAIT_TIMEOUT));
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(t, 0), DWORD(WAIT_OBJECT_0)) << "a finished thread stays signalled";
    CloseHandle(t);
    CloseHandle(go);
    // A thread without a start function is refused with an error.
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(Threads, SuspendedUntilResumed) {
    // Static, so that the lambda can reach it without a capture; it is set back to 0 below because
    // a static keeps its value when the test is repeated in one process.
    static std::atomic<int> ran{0};
    ran = 0;
    HANDLE t = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { ran = 1; return 0; }, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(t, nullptr);
    // Gives a thread that ignored the suspended flag time to run and be noticed.
    Sleep(30);
    EXPECT_EQ(ran.load(), 0);
    // ResumeThread returns the suspend count from before the call: 1 for the suspended thread, and
    // 0 further down, where nothing is suspended any more.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, 5000), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(ResumeThread(t), 0u);
    CloseHandle(t);
}

TEST(Events, ManualAndAutoReset) {
    // The fields first and second are the results of two waits in a row. They differ only for an
    // auto-reset event that starts set, because the first wait uses the signal up.
    struct Case { const char* what; BOOL manual; BOOL initial; DWORD first, second; };
    const Case cases[] = {
        {"manual, set", TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {"auto, set", FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {"manual, clear", TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {"auto, clear", FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE e = CreateEventW(nullptr, c.manual, c.initial, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(WaitForSingleObject(e, 0), c.first);
        EXPECT_EQ(WaitForSingleObject(e, 0), c.second);
        EXPECT_TRUE(SetEvent(e));
        // The set just before makes this a real check: without the reset, the wait below would
        // succeed for both kinds.
        EXPECT_TRUE(ResetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), DWORD(WAIT_TIMEOUT)) << "reset clears";
        CloseHandle(e);
    }
}

TEST(Events, AutoResetWakesOneWaiterPerSet) {
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woke{0};
    std::vector<std::thread> ts;
    for (int i = 0; i < 3; ++i)
        ts.emplace_back([&] {
            // The limit keeps the joins at the end from hanging if a wake-up is lost; woke then
            // stays below 3.
            if (WaitForSingleObject(e, 10000) == WAIT_OBJECT_0) ++woke;
        });
    // Each set lets exactly one waiter through; a little time shows no second one follows.
    for (int expected = 1; expected <= 3; ++expected) {
        // The next set must not come before the last one has been taken: setting an auto-reset
        // event that is already set changes nothing, so two quick sets could wake a single thread.
        SetEvent(e);
        auto t0 = Clock::now();
        while (woke.load() < expected && ms_since(t0) < 5000) Sleep(1);
        Sleep(30);
        EXPECT_EQ(woke.load(), expected);
    }
    for (auto& t : ts) t.join();
    CloseHandle(e);
}

TEST(Events, NamesShareOneObject) {
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"Local\\job-ready");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // This asks for an auto-reset event that starts set, the opposite of the first call on both
    // counts. As the object exists, neither wish takes effect. The name has no prefix, yet it
    // means the same object as with Local or Global in front.
    HANDLE b = CreateEventW(nullptr, FALSE, TRUE, u"job-ready");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(b, 0), DWORD(WAIT_TIMEOUT)) << "the existing object's state holds";
    HANDLE c = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\job-ready");
    ASSERT_NE(c, nullptr);
    SetEvent(c);
    // The signal was given through c and arrives at a, so the three handles lead to one object.
    EXPECT_EQ(WaitForSingleObject(a, 0), DWORD(WAIT_OBJECT_0));

    HANDLE m = CreateMutexW(nullptr, FALSE, u"job-ready");
    EXPECT_EQ(m, nullptr) << "one namespace for all kinds";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(c);
    // An open call makes nothing, so it fails once the three handles are closed.
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"job-ready"), nullptr) << "gone with its last handle";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Waits, TimeoutsAndErrors) {
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto t0 = Clock::now();
    EXPECT_EQ(WaitForSingleObject(e, 60), DWORD(WAIT_TIMEOUT));
    EXPECT_GE(ms_since(t0), 55);

    // A valid handle of a kind that cannot be waited on; the table below expects the same error
    // for it as for a handle that does not exist.
    HANDLE file = CreateFileW(u"\\\\.\\/dev/null", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // One more than the 64 handles a single wait takes. The entries repeat one event, but the
    // table waits for any of them, so the count alone is at fault.
    std::vector<HANDLE> many(65, e);
    HANDLE twice[2] = {e, e};
    struct Case { const char* what; DWORD count; const HANDLE* handles; BOOL all; DWORD error; };
    const Case cases[] = {
        {"no handles", 0, &e, FALSE, ERROR_INVALID_PARAMETER},
        {"more than 64", 65, many.data(), FALSE, ERROR_INVALID_PARAMETER},
        {"null array", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
        {"a file is not waitable", 1, &file, FALSE, ERROR_INVALID_HANDLE},
        {"one object twice, wait all", 2, twice, TRUE, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the error left by the case before, which several cases share, so that a call
        // which sets none cannot pass.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), c.error);
    }
    HANDLE bogus = reinterpret_cast<HANDLE>(0x7777);
    EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(file);
    CloseHandle(e);
}

TEST(Waits, AnyAndAll) {
    HANDLE e[3];
    for (auto& h : e) h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Set in the order 2, 1, so that the result below shows the index decides and not which event
    // was set first.
    SetEvent(e[2]);
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), DWORD(WAIT_OBJECT_0 + 1)) << "the lowest signalled index";
    // The wait before used up event 1 alone, so event 2 is still there to be found.
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), DWORD(WAIT_OBJECT_0 + 2));
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), DWORD(WAIT_TIMEOUT));

    // Waiting for all takes nothing until all can be taken together.
    SetEvent(e[0]);
    SetEvent(e[1]);
    // Events 0 and 1 are set and 2 is clear, so this times out.
    EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 20), DWORD(WAIT_TIMEOUT));
    // Shows that the failed wait left event 0 set. This wait uses it up, which is why it is set
    // again below.
    EXPECT_EQ(WaitForSingleObject(e[0], 0), DWORD(WAIT_OBJECT_0));
    SetEvent(e[0]);
    std::thread later([&] {
        Sleep(30);
        SetEvent(e[2]);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 5000), DWORD(WAIT_OBJECT_0));
    later.join();
    // The successful wait took all three signals at once, so each event is clear again.
    for (auto& h : e) EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
    for (auto& h : e) CloseHandle(h);
}

TEST(Mutexes, OwnershipIsRecursiveAndPerThread) {
    // Owned from the start, the mutex is held once; the wait below makes it twice. The first
    // release leaves it at one, the second frees it, and a third is refused.
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(run_thread([&] { return WaitForSingleObject(m, 0); }), DWORD(WAIT_TIMEOUT));
    // The error is read inside the body because each thread has its own last error.
    EXPECT_EQ(run_thread([&] { return ReleaseMutex(m) ? 0u : GetLastError(); }), DWORD(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(run_thread([&] { return WaitForSingleObject(m, 0); }), DWORD(WAIT_TIMEOUT)) << "still held once";
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    EXPECT_EQ(run_thread([&] {
        DWORD r = WaitForSingleObject(m, 0);
        // Without this release the thread would end as owner, and the mutex would be abandoned
        // instead of free.
        ReleaseMutex(m);
        return r;
    }), DWORD(WAIT_OBJECT_0));
    CloseHandle(m);
}

TEST(Mutexes, AnOwnerThatEndsAbandonsTheMutex) {
    HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
    // The body takes the mutex and its thread ends without releasing it, which is what abandons
    // it.
    EXPECT_EQ(run_thread([&] { return WaitForSingleObject(m, 0); }), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(m, 1000), DWORD(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(m)) << "an abandoned mutex is owned by the thread told so";
    // The release before this matters: it makes this a fresh wait on a free mutex, not one more
    // hold by its owner.
    EXPECT_EQ(WaitForSingleObject(m, 0), DWORD(WAIT_OBJECT_0)) << "abandonment is told once";
    ReleaseMutex(m);
    CloseHandle(m);
}

TEST(Semaphores, CountsAndLimits) {
    struct Bad { LONG initial, maximum; };
    // A negative start, a start above the maximum, and a maximum of zero.
    for (const Bad& b : {Bad{-1, 2}, Bad{3, 2}, Bad{0, 0}}) {
        SCOPED_TRACE(b.initial);
        EXPECT_EQ(CreateSemaphoreW(nullptr, b.initial, b.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // The count starts at 1 with a limit of 3. One wait brings it to 0, and releasing 2 makes it
    // 2. Releasing 2 more would give 4, so that call is refused as a whole and adds nothing.
    // Releasing 1 then reports 2 as the previous count and reaches 3, which the three waits at the
    // end use up.
    HANDLE s = CreateSemaphoreW(nullptr, 1, 3, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(WaitForSingleObject(s, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(s, 0), DWORD(WAIT_TIMEOUT));
    LONG prev = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &prev));
    EXPECT_EQ(prev, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 2, &prev));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_POSTS));
    EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(ReleaseSemaphore(s, 1, &prev));
    EXPECT_EQ(prev, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(s, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(s);
}

TEST(CriticalSections, RecursiveAndExclusive) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    // Entering and then trying to enter from the same thread count alike, so both need a leave of
    // their own.
    EXPECT_EQ(cs.RecursionCount, 2);
    // Runs on another thread, since the owner itself would be let in again.
    EXPECT_EQ(run_thread([&] { return DWORD(TryEnterCriticalSection(&cs)); }), 0u);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(run_thread([&] {
        BOOL got = TryEnterCriticalSection(&cs);
        if (got) LeaveCriticalSection(&cs);
        return DWORD(got);
    }), 1u);

    long counter = 0;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                // Reading and writing back are separate steps on a plain variable, so two threads
                // inside at once could lose an increment and the total would fall short of 4 *
                // 10000.
                long v = counter;
                counter = v + 1;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValues) {
    // Increment and decrement return the new value; exchange, compare-exchange and exchange-add
    // return the old one. The value runs 5, 6, 5, 9, stays 9 when compared with 8, becomes 1 when
    // compared with 9, and ends at 1 - 3 = -2.
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 8), 9) << "no match: unchanged, old value back";
    EXPECT_EQ(v, 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(InterlockedExchangeAdd(&v, -3), 1);
    EXPECT_EQ(v, -2);
    int a = 0, b = 0;
    PVOID volatile p = &a;
    EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
    // The pointer holds &b by now, so comparing with &a changes nothing and returns &b. The next
    // call matches and stores null.
    EXPECT_EQ(InterlockedCompareExchangePointer(&p, nullptr, &a), &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&p, nullptr, &b), &b);
    EXPECT_EQ(p, nullptr);

    volatile LONG shared = 0;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) InterlockedIncrement(&shared);
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(shared, 40000);
}

TEST(Tls, SlotsArePerThreadAndStartEmpty) {
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int here = 0, there = 0;
    EXPECT_TRUE(TlsSetValue(slot, &here));
    EXPECT_EQ(run_thread([&] {
        // Null is also a value a slot can hold, so the last error is checked as well: success
        // means a valid but empty slot, while a freed one sets an error, as tested below. Results
        // 1 and 2 tell which step failed.
        if (TlsGetValue(slot) != nullptr || GetLastError() != ERROR_SUCCESS) return 1u;
        TlsSetValue(slot, &there);
        return TlsGetValue(slot) == &there ? 0u : 2u;
    }), 0u);
    // The other thread stored its own pointer in the same slot, and this thread's value is
    // untouched.
    EXPECT_EQ(TlsGetValue(slot), &here);
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The slot freed above held a pointer in this thread, which must not show through if the same
    // index is handed out again.
    DWORD again = TlsAlloc();
    EXPECT_EQ(TlsGetValue(again), nullptr) << "a reused slot starts empty";
    EXPECT_TRUE(TlsFree(again));
    EXPECT_FALSE(TlsFree(again));
    // An index beyond the range of slots is refused.
    EXPECT_FALSE(TlsSetValue(5000, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(Sleeping, SleepAndYield) {
    auto t0 = Clock::now();
    Sleep(30);
    EXPECT_GE(ms_since(t0), 29);
    Sleep(0);
    EXPECT_TRUE(SwitchToThread());
}

// ---- Named mutexes across processes ----

const char16_t kMutexName[] = u"Global\\varnel-test-mutex";

// Exit codes of the child: what its wait returned.
int child_code(DWORD r) {
    // An exit status keeps only eight bits, so the wait results cannot be passed on as they are:
    // WAIT_TIMEOUT is 258 and would arrive as 2, the code used here for an abandoned mutex. The
    // codes from 10 up, returned by the children themselves, stay clear of these.
    return r == WAIT_OBJECT_0 ? 0 : r == WAIT_TIMEOUT ? 1 : r == WAIT_ABANDONED ? 2 : 3;
}

// argv: timeout in ms, then "release" or "keep"
int child_mutex_wait(int argc, char** argv) {
    if (argc < 2) return 10;
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
    // 20 means there is no such mutex, which the tests expect once the last handle is closed; 11
    // is any other failure to open it.
    if (!m) return GetLastError() == ERROR_FILE_NOT_FOUND ? 20 : 11;
    DWORD r = WaitForSingleObject(m, DWORD(std::atol(argv[0])));
    // A wait that reports abandonment also makes the caller the owner, so both results call for a
    // release.
    if ((r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) && std::string(argv[1]) == "release") ReleaseMutex(m);
    // "keep" leaves the process owning the mutex when it ends.
    return child_code(r);
}
const testsupport::ChildRegistrar kMutexWait("mutex-wait", child_mutex_wait);

// Returns 0 only if the mutex was there already; 12 means the child made a new one and so did not
// see its parent's.
int child_mutex_create(int, char**) {
    HANDLE m = CreateMutexW(nullptr, TRUE, kMutexName);
    if (!m) return 11;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return 12;
    return 0;
}
const testsupport::ChildRegistrar kMutexCreate("mutex-create", child_mutex_create);

TEST(NamedMutexes, ExcludeAcrossProcesses) {
    testsupport::FreshState state;
    HANDLE m = CreateMutexW(nullptr, TRUE, kMutexName);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(testsupport::run_child("mutex-wait", {"0", "release"}), 1) << "held here, so the child times out";
    EXPECT_EQ(testsupport::run_child("mutex-create"), 0) << "the child sees the object exists";

    // The child waits while this process holds the mutex, and gets it once released.
    std::atomic<int> code{-1};
    auto t0 = Clock::now();
    // Started from a thread of its own because run_child returns the exit code and so lasts as
    // long as the child. The release has to stay on the main thread, which owns the mutex.
    std::thread child([&] { code = testsupport::run_child("mutex-wait", {"10000", "release"}); });
    Sleep(300);
    EXPECT_TRUE(ReleaseMutex(m));
    child.join();
    EXPECT_EQ(code.load(), 0);
    // The clock starts before the child does, and the child cannot get the mutex before the
    // release 300 ms later; the lower limit leaves some slack.
    EXPECT_GE(ms_since(t0), 250);

    EXPECT_EQ(WaitForSingleObject(m, 1000), DWORD(WAIT_OBJECT_0)) << "released by the child";
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
    EXPECT_EQ(testsupport::run_child("mutex-wait", {"0", "release"}), 20) << "gone with the last handle";
}

TEST(NamedMutexes, AProcessThatDiesOwningItAbandonsIt) {
    testsupport::FreshState state;
    HANDLE m = CreateMutexW(nullptr, FALSE, kMutexName);
    ASSERT_NE(m, nullptr);
    // The child reports 0 for a normal wait and ends as owner. The handle open here keeps the
    // object in being, so the abandonment is still there to be told.
    EXPECT_EQ(testsupport::run_child("mutex-wait", {"0", "keep"}), 0);
    EXPECT_EQ(WaitForSingleObject(m, 2000), DWORD(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(m));
    // An abandoned mutex would give 2 here; 0 shows that the wait above used the message up.
    EXPECT_EQ(testsupport::run_child("mutex-wait", {"0", "release"}), 0) << "told only once";
    CloseHandle(m);
}

TEST(NamedMutexes, NamesStayInsideTheirFolder) {
    testsupport::FreshState state;
    // Path separators of both kinds, the two dot names and letters outside ASCII: each name has to
    // become one file directly in the folder.
    const char16_t* names[] = {u"..\\..\\escape", u"../../escape", u"Local\\a/b\\c", u".", u"..", u"x\u00e9\u4e2d"};
    std::vector<HANDLE> hs;
    for (const char16_t* name : names) {
        HANDLE h = CreateMutexW(nullptr, FALSE, name);
        ASSERT_NE(h, nullptr);
        hs.push_back(h);
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(state.dir()) / "objects" / "mutex";
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(state.dir())) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(e.path().parent_path(), folder) << e.path();
        // Files ending in .lock must lie in the folder too but are not counted, so the total can
        // be compared with the number of names.
        if (e.path().extension() != ".lock") {
            ++files;
            EXPECT_EQ(fs::status(e.path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    // The walk sees only the state folder, so a file that landed outside it, or two names that
    // shared one file, would leave this count short.
    EXPECT_EQ(files, std::size(names));
    for (HANDLE h : hs) CloseHandle(h);
    // Nothing is left of the name once the prefix is taken off.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Global\\"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
}

}  // namespace
