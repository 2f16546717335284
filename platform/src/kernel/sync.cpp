// Threads, waits and the waitable objects: events, mutexes (named ones shared
// with other processes through a locked file), semaphores; critical sections,
// interlocked operations and thread-local slots.
#include "plat/sync.h"
#include "plat/sysinfo.h"
#include "handles.h"
#include "named.h"
#include "text.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace plat::spool::port {
// Serves waits on events, semaphores, mutexes and threads by trying to take each object under one
// process-wide lock and sleeping on one shared condition until something changes. Handles resolve
// to shared objects, and a call that makes one of them takeable changes it under the lock and then
// notifies, so that sleeping waits scan again. Names lead to live objects through a table of weak
// references; a named mutex also locks a byte of a file, which the wait loop has to poll. A thread
// that ends gives up the mutexes it still owns. Critical sections, interlocked operations and
// thread-local slots do not use this lock.
void deliver_due_answers();
}

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

// One lock and one condition for every waitable object: a wait on several
// objects sees them all change under the same lock.
// Recursive, because the last reference to a mutex may drop while the lock is
// held, and its destructor takes the lock too.
struct Sync {
    std::recursive_mutex lock;
    std::condition_variable_any changed;
};

// Allocated once and not destroyed, so threads and destructors that run late in process exit still
// find a working lock.
Sync& waits() {
    static Sync* s = new Sync;
    return *s;
}

// Asks the kernel once per thread and caches the answer. The same number serves as mutex owner, as
// critical section owner and as the identifier CreateThread reports.
pid_t current_tid() {
    thread_local pid_t tid = pid_t(syscall(SYS_gettid));
    return tid;
}

// A cross-process mutex cannot wake us through the condition; such waits look again this often.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// The interface through which wait_for handles every kind of object. try_take must not block: it
// runs under the lock that all the other objects need in order to change.
struct Waitable : KObject {
    using KObject::KObject;
    // Under the sync lock. Takes the object for `tid` if it is signalled now;
    // *abandoned tells a mutex whose owner went away without releasing it.
    virtual bool try_take(pid_t tid, bool* abandoned) = 0;
    // Gives back what try_take took, when a wait for all cannot complete.
    virtual void untake(pid_t tid) = 0;
    // True for an object whose state can change outside this process, where no notification
    // arrives; wait_for then shortens its sleeps.
    virtual bool polled() const { return false; }
};

// An auto-reset event is used up by the first successful take, so one SetEvent lets one wait
// through. A manual one stays signalled until ResetEvent, which is why untake has nothing to
// restore for it.
struct EventObj : Waitable {
    EventObj() : Waitable(Kind::Event) {}
    bool manual = false;
    bool signalled = false;
    bool try_take(pid_t, bool*) override {
        if (!signalled) return false;
        if (!manual) signalled = false;
        return true;
    }
    void untake(pid_t) override {
        if (!manual) signalled = true;
    }
};

// The count stays between 0 and maximum. untake needs no upper check, because it only returns a
// unit taken earlier under the same hold of the sync lock.
struct SemaphoreObj : Waitable {
    SemaphoreObj() : Waitable(Kind::Semaphore) {}
    LONG count = 0;
    LONG maximum = 1;
    bool try_take(pid_t, bool*) override {
        if (count <= 0) return false;
        --count;
        return true;
    }
    void untake(pid_t) override { ++count; }
};

// State shared by the running thread and its handles. Once done is set it stays set, so later
// waits succeed at once, and taking a finished thread uses nothing up.
struct ThreadObj : Waitable {
    ThreadObj() : Waitable(Kind::Thread) {}
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID param = nullptr;
    pid_t tid = 0;
    DWORD suspended = 0;
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
    bool try_take(pid_t, bool*) override { return done; }
    void untake(pid_t) override {}
};

struct MutexObj;
// Plain pointers to the existing mutexes, entered by the constructor and removed by the
// destructor. They keep no mutex alive; they let abandon_owned find what an ending thread holds
// without going through handles.
std::set<MutexObj*>& live_mutexes() {
    static auto* s = new std::set<MutexObj*>;
    return *s;
}

struct MutexObj : Waitable {
    MutexObj() : Waitable(Kind::Mutex) { live_mutexes().insert(this); }
    ~MutexObj() override {
        {
            std::lock_guard<std::recursive_mutex> g(waits().lock);
            live_mutexes().erase(this);
        }
        if (fd >= 0) {
            // The byte lock is held only while the mutex has an owner, since release and abandon
            // both drop it.
            if (owner) byte_unlock(fd, 0);
            object_detach(fd, file);
        }
    }
    pid_t owner = 0;
    DWORD count = 0;
    // Set when an owner ended without releasing, and cleared by the next taker, so exactly one
    // wait in this process reports it.
    bool abandoned = false;
    int fd = -1;        // named: byte 0 is ownership across processes, its contents '1' while owned
    std::string file;

    bool polled() const override { return fd >= 0; }
    bool try_take(pid_t tid, bool* wasAbandoned) override;
    void untake(pid_t tid) override { release(tid); }
    void release(pid_t tid) {
        // A caller that is not the owner changes nothing here; ReleaseMutex checks ownership first
        // so that it can report the error. Recursive takes must be matched: after two takes the
        // first release lowers the count from 2 to 1 and returns, and the second frees the mutex.
        if (owner != tid || count == 0) return;
        if (--count > 0) return;
        owner = 0;
        if (fd >= 0) {
            // The '0' has to be written before the byte is unlocked. In the other order another
            // process could take the lock, still read '1' and report an abandoned mutex, or have
            // its own '1' overwritten.
            char c = '0';
            (void)!pwrite(fd, &c, 1, 0);
            byte_unlock(fd, 0);
        }
    }
    // The owner thread ended: the next taker is told, here and, through the
    // byte left at '1', in other processes.
    void abandon() {
        // Drops every recursion level at once, because the thread that would have released them is
        // gone.
        owner = 0;
        count = 0;
        abandoned = true;
        if (fd >= 0) byte_unlock(fd, 0);
    }
};

// Runs twice for a thread started by CreateThread that has taken a mutex: once from thread_main
// and again from its ExitHook. The second pass finds nothing left unless a mutex was taken in
// between.
void abandon_owned(pid_t tid) {
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    bool any = false;
    for (MutexObj* m : live_mutexes()) {
        if (m->owner == tid) {
            m->abandon();
            any = true;
        }
    }
    if (any) waits().changed.notify_all();
}

// A thread_local of this type is made when a thread first becomes owner of a mutex. Its destructor
// covers threads that do not run through thread_main.
struct ExitHook {
    ~ExitHook() { abandon_owned(current_tid()); }
};

bool MutexObj::try_take(pid_t tid, bool* wasAbandoned) {
    // The owner takes its mutex again by counting only. The file is left alone, as this process
    // already holds the byte.
    if (owner == tid) {
        if (count == 0xFFFFFFFFu) return false;  // the recursion count is 32 bits wide
        ++count;
        return true;
    }
    if (owner) return false;
    if (fd >= 0) {
        // The byte is locked before its contents are read, since only the holder can trust them. A
        // '1' found at this point was left by an owner that went away without releasing. When the
        // lock is refused the object stays untaken, and the polling in wait_for tries again.
        if (!byte_lock(fd, 0, true, false)) return false;
        char c = 0;
        if (pread(fd, &c, 1, 0) == 1 && c == '1') abandoned = true;
        c = '1';
        (void)!pwrite(fd, &c, 1, 0);
    }
    // Constructed here on the thread's first ownership, so that its destructor runs when the
    // thread exits.
    thread_local ExitHook hook;
    (void)&hook;
    owner = tid;
    count = 1;
    if (abandoned) {
        abandoned = false;
        *wasAbandoned = true;
    }
    return true;
}

// Names of this process's events, mutexes and semaphores: one namespace, as the system's.
std::map<std::u16string, std::weak_ptr<Waitable>>& names() {
    static auto* m = new std::map<std::u16string, std::weak_ptr<Waitable>>;
    return *m;
}

// Caller holds the sync lock. The live object of a name, if any.
std::shared_ptr<Waitable> named(const std::u16string& key) {
    // An entry whose object has died is erased on lookup, so a name is free again once the last
    // reference to its object is gone.
    auto it = names().find(key);
    if (it == names().end()) return nullptr;
    auto obj = it->second.lock();
    if (!obj) names().erase(it);
    return obj;
}

// Handles of kinds that cannot be waited on fail the cast. A null result of the lookup passes
// through the cast as null and ends in the same ERROR_INVALID_HANDLE.
std::shared_ptr<Waitable> waitable(HANDLE h) {
    auto obj = handle_get_any(h);
    auto w = std::dynamic_pointer_cast<Waitable>(obj);
    if (!w) SetLastError(ERROR_INVALID_HANDLE);
    return w;
}

// The caller must not hold the sync lock: the condition releases one level of the recursive lock,
// so an outer hold would keep every other thread from changing an object. The objects are tried
// before the deadline is checked, so a timeout of 0 makes one full attempt and then returns
// WAIT_TIMEOUT.
DWORD wait_for(const std::vector<std::shared_ptr<Waitable>>& objs, bool all, DWORD ms) {
    Sync& s = waits();
    const pid_t tid = current_tid();
    const bool forever = ms == INFINITE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : ms);
    const bool polled = std::any_of(objs.begin(), objs.end(), [](const auto& o) { return o->polled(); });
    std::unique_lock<std::recursive_mutex> g(s.lock);
    for (;;) {
        if (all) {
            // Waiting for all is all or nothing. If the third of three objects refuses, taken is 2
            // and objects 1 and 0 are given back before sleeping. The lock is held throughout, so
            // no other thread here sees the partial take.
            size_t taken = 0;
            bool anyAbandoned = false;
            for (; taken < objs.size(); ++taken) {
                bool ab = false;
                if (!objs[taken]->try_take(tid, &ab)) break;
                anyAbandoned |= ab;
            }
            if (taken == objs.size()) {
                if (anyAbandoned) s.changed.notify_all();
                return anyAbandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
            }
            while (taken-- > 0) objs[taken]->untake(tid);
        } else {
            // The lowest index that can be taken wins, and the objects after it are not touched.
            // With only object 2 signalled the result is WAIT_OBJECT_0 + 2, or WAIT_ABANDONED_0 +
            // 2 for an abandoned mutex.
            for (size_t i = 0; i < objs.size(); ++i) {
                bool ab = false;
                if (objs[i]->try_take(tid, &ab)) return DWORD((ab ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
            }
        }
        auto now = Clock::now();
        if (!forever && now >= deadline) return WAIT_TIMEOUT;
        // An endless wait still wakes each hour and simply scans again. With a polled object a 12
        // ms wait looks at about 0, 5, 10 and 12 ms, as the earlier of deadline and next poll is
        // chosen.
        auto until = forever ? now + std::chrono::hours(1) : deadline;
        if (polled) until = std::min(until, now + kPollInterval);
        s.changed.wait_until(g, until);
    }
}

// The scheduler of this platform has one class for every thread: a priority is recorded, so that
// code that hands its own priority to a new thread reads back what it set, and changes nothing else.
thread_local int t_priority = THREAD_PRIORITY_NORMAL;

// The heap-allocated reference passes to this thread, which frees the holder and keeps the object
// alive even if every handle is closed.
void* thread_main(void* p) {
    auto* holder = static_cast<std::shared_ptr<ThreadObj>*>(p);
    std::shared_ptr<ThreadObj> t = std::move(*holder);
    delete holder;
    Sync& s = waits();
    {
        std::unique_lock<std::recursive_mutex> g(s.lock);
        // Published before the wait for resumption, because CreateThread blocks until it sees the
        // identifier, also for a thread created suspended.
        t->tid = current_tid();
        s.changed.notify_all();
        s.changed.wait(g, [&] { return t->suspended == 0; });
        // Copied only after resumption, so a priority set while the thread was suspended is the
        // one it reads back.
        t_priority = t->priority;
    }
    DWORD code = t->start(t->param);
    // Comes before done is set, so whoever sees the thread finished also finds its mutexes already
    // given up.
    abandon_owned(current_tid());
    {
        std::lock_guard<std::recursive_mutex> g(s.lock);
        t->exitCode = code;
        t->done = true;
    }
    s.changed.notify_all();
    return nullptr;
}

// Looks up and registers a name under one hold of the lock, so two creators of a name cannot both
// register an object. If the name exists, the caller's new object is dropped and the existing one
// keeps its state. A null or empty name skips the table.
template <class T>
HANDLE create_named(const WCHAR* lpName, Kind kind, const std::shared_ptr<T>& fresh) {
    std::u16string key;
    if (lpName && *lpName) {
        if (!object_key(lpName, &key)) return nullptr;
        std::lock_guard<std::recursive_mutex> g(waits().lock);
        if (auto existing = named(key)) {
            // All kinds share the namespace, so creating a semaphore under the name of a live
            // event fails.
            if (existing->kind != kind) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            HANDLE h = handle_insert(existing);
            SetLastError(ERROR_ALREADY_EXISTS);
            return h;
        }
        names()[key] = fresh;
    }
    HANDLE h = handle_insert(fresh);
    SetLastError(ERROR_SUCCESS);
    return h;
}

// Searches only this process's table; an event created by another process is reported as
// ERROR_FILE_NOT_FOUND.
HANDLE open_named(const WCHAR* lpName, Kind kind) {
    std::u16string key;
    if (!lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!object_key(lpName, &key)) return nullptr;
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    auto existing = named(key);
    if (!existing) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (existing->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return handle_insert(existing);
}

// A named mutex of this process, or one attached to the object file that other processes share.
HANDLE mutex_named(const WCHAR* lpName, bool create, bool initialOwner) {
    std::u16string key;
    if (!object_key(lpName, &key)) return nullptr;
    std::unique_lock<std::recursive_mutex> g(waits().lock);
    if (auto existing = named(key)) {
        if (existing->kind != Kind::Mutex) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        HANDLE h = handle_insert(existing);
        SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return h;
    }
    // This process has no live object of that name, so a new one is attached to the shared file.
    // fresh then tells whether this call created the object or joined one that exists.
    auto m = std::make_shared<MutexObj>();
    m->file = object_file("mutex", key);
    bool fresh = false;
    m->fd = object_attach(m->file, create, &fresh);
    if (m->fd < 0) {
        DWORD e = GetLastError();
        g.unlock();  // the object's destructor takes the sync lock
        m.reset();
        SetLastError(e);
        return nullptr;
    }
    // Resets the ownership byte before the first take; a '1' left in the file would otherwise be
    // read as abandonment.
    if (fresh) {
        char c = '0';
        (void)!pwrite(m->fd, &c, 1, 0);
    }
    names()[key] = m;
    // Initial ownership goes only to the creator. A caller that joins an existing mutex gets
    // ERROR_ALREADY_EXISTS and has to wait for it.
    if (fresh && initialOwner) {
        bool ab = false;
        m->try_take(current_tid(), &ab);
    }
    HANDLE h = handle_insert(m);
    SetLastError(create && !fresh ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

// Thread-local slots: values per thread, and a generation per slot so that a
// slot freed and allocated again reads as null in every thread.
constexpr DWORD kTlsSlots = 1088;
// Holds what all threads share about the slots. TlsAlloc raises a slot's generation before handing
// it out, so the first one is 1 and does not match the 0 of an untouched TlsValue.
struct TlsTable {
    std::mutex lock;
    bool used[kTlsSlots] = {};
    unsigned generation[kTlsSlots] = {};
};
TlsTable& tls_table() {
    static auto* t = new TlsTable;
    return *t;
}
struct TlsValue {
    unsigned generation = 0;
    LPVOID value = nullptr;
};
thread_local std::vector<TlsValue> t_tls;

struct CritImpl {
    std::recursive_mutex m;
};

}  // namespace
}  // namespace plat

using namespace plat;

namespace {
// Not an entry of the handle table, so the priority functions compare against it before they look
// a handle up.
HANDLE const kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(LONG_PTR(-2));
}

PLAT_EXPORT HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                                LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t = std::make_shared<ThreadObj>();
    t->start = lpStartAddress;
    t->param = lpParameter;
    t->suspended = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins the thread; its end and exit code are read from the ThreadObj instead.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // A size below the system minimum would be refused, so it is raised; 0 keeps the default.
    if (dwStackSize) pthread_attr_setstacksize(&attr, std::max<SIZE_T>(dwStackSize, PTHREAD_STACK_MIN));
    auto* holder = new std::shared_ptr<ThreadObj>(t);
    pthread_t pt;
    int rc = pthread_create(&pt, &attr, thread_main, holder);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // thread_main never ran, so the holder is still owned here.
        delete holder;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        // The identifier is the kernel's thread id, known once the thread runs.
        std::unique_lock<std::recursive_mutex> g(waits().lock);
        waits().changed.wait(g, [&] { return t->tid != 0; });
    }
    if (lpThreadId) *lpThreadId = DWORD(t->tid);
    return handle_insert(t);
}

PLAT_EXPORT BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto t = handle_as<ThreadObj>(hThread, Kind::Thread);
    if (!t) return FALSE;
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    *lpExitCode = t->exitCode;
    return TRUE;
}

PLAT_EXPORT HANDLE GetCurrentThread() { return kCurrentThreadPseudoHandle; }

PLAT_EXPORT int GetThreadPriority(HANDLE hThread) {
    if (hThread == kCurrentThreadPseudoHandle) return t_priority;
    auto t = handle_as<ThreadObj>(hThread, Kind::Thread);
    if (!t) return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    return t->priority;
}

PLAT_EXPORT BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    const bool known = (nPriority >= THREAD_PRIORITY_LOWEST && nPriority <= THREAD_PRIORITY_HIGHEST) ||
                       nPriority == THREAD_PRIORITY_IDLE || nPriority == THREAD_PRIORITY_TIME_CRITICAL;
    if (!known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hThread == kCurrentThreadPseudoHandle) {
        t_priority = nPriority;
        return TRUE;
    }
    auto t = handle_as<ThreadObj>(hThread, Kind::Thread);
    if (!t) return FALSE;
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    t->priority = nPriority;
    // A thread may name itself by a real handle, and its own copy must then follow.
    if (t->tid == current_tid()) t_priority = nPriority;
    return TRUE;
}

// Returns the count before the call: 1 for a thread created suspended, which starts now, and 0 for
// one already running.
PLAT_EXPORT DWORD ResumeThread(HANDLE hThread) {
    auto t = handle_as<ThreadObj>(hThread, Kind::Thread);
    if (!t) return DWORD(-1);
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    DWORD previous = t->suspended;
    if (t->suspended > 0 && --t->suspended == 0) waits().changed.notify_all();
    return previous;
}

PLAT_EXPORT DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The references taken here keep the objects alive through the wait, even if another thread
    // closes the handles meanwhile.
    std::vector<std::shared_ptr<Waitable>> objs;
    for (DWORD i = 0; i < nCount; ++i) {
        auto w = waitable(lpHandles[i]);
        if (!w) return WAIT_FAILED;
        // Waiting for all of one object twice could never complete on an auto-reset object.
        if (bWaitAll && std::find(objs.begin(), objs.end(), w) != objs.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objs.push_back(std::move(w));
    }
    return wait_for(objs, bWaitAll, dwMilliseconds);
}

PLAT_EXPORT DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

PLAT_EXPORT HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
    auto e = std::make_shared<EventObj>();
    e->manual = bManualReset;
    e->signalled = bInitialState;
    return create_named(lpName, Kind::Event, e);
}

PLAT_EXPORT HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName) { return open_named(lpName, Kind::Event); }

PLAT_EXPORT BOOL SetEvent(HANDLE hEvent) {
    auto e = handle_as<EventObj>(hEvent, Kind::Event);
    if (!e) return FALSE;
    {
        std::lock_guard<std::recursive_mutex> g(waits().lock);
        e->signalled = true;
    }
    // Everyone is woken because waits on different objects share the condition; waking a single
    // thread could pick one that waits for something else. An auto-reset event still lets only one
    // through, as the first scan clears it.
    waits().changed.notify_all();
    return TRUE;
}

// Needs no notification, since clearing an event cannot complete a wait.
PLAT_EXPORT BOOL ResetEvent(HANDLE hEvent) {
    auto e = handle_as<EventObj>(hEvent, Kind::Event);
    if (!e) return FALSE;
    std::lock_guard<std::recursive_mutex> g(waits().lock);
    e->signalled = false;
    return TRUE;
}

PLAT_EXPORT HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    if (lpName && *lpName) return mutex_named(lpName, true, bInitialOwner);
    auto m = std::make_shared<MutexObj>();
    if (bInitialOwner) {
        std::lock_guard<std::recursive_mutex> g(waits().lock);
        bool ab = false;
        m->try_take(current_tid(), &ab);
    }
    HANDLE h = handle_insert(m);
    SetLastError(ERROR_SUCCESS);
    return h;
}

PLAT_EXPORT HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return mutex_named(lpName, false, false);
}

PLAT_EXPORT BOOL ReleaseMutex(HANDLE hMutex) {
    auto m = handle_as<MutexObj>(hMutex, Kind::Mutex);
    if (!m) return FALSE;
    {
        std::lock_guard<std::recursive_mutex> g(waits().lock);
        if (m->owner != current_tid()) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        m->release(current_tid());
    }
    waits().changed.notify_all();
    return TRUE;
}

PLAT_EXPORT HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = std::make_shared<SemaphoreObj>();
    s->count = lInitialCount;
    s->maximum = lMaximumCount;
    return create_named(lpName, Kind::Semaphore, s);
}

PLAT_EXPORT BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
    auto s = handle_as<SemaphoreObj>(hSemaphore, Kind::Semaphore);
    if (!s) return FALSE;
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        std::lock_guard<std::recursive_mutex> g(waits().lock);
        // Written as a subtraction because count plus release could overflow. With 3 of 5 in use
        // as the count, releasing 3 exceeds the 2 left, so the call fails and the count stays 3.
        if (lReleaseCount > s->maximum - s->count) {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return FALSE;
        }
        if (lpPreviousCount) *lpPreviousCount = s->count;
        s->count += lReleaseCount;
    }
    waits().changed.notify_all();
    return TRUE;
}

PLAT_EXPORT BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD dwSpinCount) {
    if (!cs) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *cs = CRITICAL_SECTION{};
    cs->LockCount = -1;
    cs->SpinCount = dwSpinCount;
    // Allocation failure has to come back as FALSE, not as an exception. DebugInfo owns the lock
    // until DeleteCriticalSection.
    cs->DebugInfo = new (std::nothrow) CritImpl;
    if (!cs->DebugInfo) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT void InitializeCriticalSection(LPCRITICAL_SECTION cs) { InitializeCriticalSectionAndSpinCount(cs, 0); }

PLAT_EXPORT void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    static_cast<CritImpl*>(cs->DebugInfo)->m.lock();
    // Written only after the lock is obtained, so no two threads update the owner and count
    // together.
    cs->OwningThread = reinterpret_cast<HANDLE>(intptr_t(current_tid()));
    ++cs->RecursionCount;
}

PLAT_EXPORT BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    if (!static_cast<CritImpl*>(cs->DebugInfo)->m.try_lock()) return FALSE;
    cs->OwningThread = reinterpret_cast<HANDLE>(intptr_t(current_tid()));
    ++cs->RecursionCount;
    return TRUE;
}

PLAT_EXPORT void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    // Leaving a section this thread does not hold would corrupt the lock; it is ignored.
    if (cs->OwningThread != reinterpret_cast<HANDLE>(intptr_t(current_tid())) || cs->RecursionCount <= 0) return;
    // The owner is cleared before the unlock; afterwards the write could erase the next owner's
    // entry. Each leave undoes one enter, so the inner lock is released once per call.
    if (--cs->RecursionCount == 0) cs->OwningThread = nullptr;
    static_cast<CritImpl*>(cs->DebugInfo)->m.unlock();
}

// The section must not be held by any thread, as destroying an owned std::recursive_mutex is
// undefined.
PLAT_EXPORT void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return;
    delete static_cast<CritImpl*>(cs->DebugInfo);
    *cs = CRITICAL_SECTION{};
}

PLAT_EXPORT void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == INFINITE) {
        // pause returns after a signal handler has run, hence the loop.
        for (;;) pause();
    }
    if (dwMilliseconds == 0) {
        sched_yield();
        return;
    }
    if (PlatAdvanceTestTicks(dwMilliseconds)) {
        sched_yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
    }
    // A USB printer's late answer arrives while its caller waits.
    plat::spool::port::deliver_due_answers();
}

PLAT_EXPORT BOOL SwitchToThread() { return sched_yield() == 0; }

PLAT_EXPORT LONG InterlockedIncrement(LONG volatile* Addend) { return __atomic_add_fetch(Addend, 1, __ATOMIC_SEQ_CST); }
PLAT_EXPORT LONG InterlockedDecrement(LONG volatile* Addend) { return __atomic_sub_fetch(Addend, 1, __ATOMIC_SEQ_CST); }
PLAT_EXPORT LONG InterlockedExchange(LONG volatile* Target, LONG Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}
// With 5 stored, a comparand of 5 and an exchange of 9 store 9 and return 5; a comparand of 3
// leaves the 5 and also returns 5. Callers detect success by comparing the result with their
// comparand.
PLAT_EXPORT LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comparand) {
    __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;  // the value found, whether or not it was replaced
}
// Returns the value before the addition, unlike InterlockedIncrement: with 4 stored, adding 1
// returns 4 here and 5 there.
PLAT_EXPORT LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value) {
    return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}
PLAT_EXPORT PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}
PLAT_EXPORT PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange, PVOID Comparand) {
    __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;
}

PLAT_EXPORT DWORD TlsAlloc() {
    TlsTable& t = tls_table();
    std::lock_guard<std::mutex> g(t.lock);
    for (DWORD i = 0; i < kTlsSlots; ++i) {
        if (!t.used[i]) {
            t.used[i] = true;
            // Makes values stored under an earlier use of the slot stale in every thread without
            // visiting those threads.
            ++t.generation[i];
            return i;
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

PLAT_EXPORT BOOL TlsFree(DWORD dwTlsIndex) {
    TlsTable& t = tls_table();
    std::lock_guard<std::mutex> g(t.lock);
    if (dwTlsIndex >= kTlsSlots || !t.used[dwTlsIndex]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Stored values are neither cleared nor freed; what they point to remains the caller's to
    // release.
    t.used[dwTlsIndex] = false;
    return TRUE;
}

PLAT_EXPORT BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
    TlsTable& t = tls_table();
    unsigned gen;
    {
        std::lock_guard<std::mutex> g(t.lock);
        if (dwTlsIndex >= kTlsSlots || !t.used[dwTlsIndex]) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        gen = t.generation[dwTlsIndex];
    }
    // The table belongs to this thread, so it needs no lock. Setting slot 7 in an empty table
    // grows it to 8 entries, the others keeping generation 0.
    if (t_tls.size() <= dwTlsIndex) t_tls.resize(dwTlsIndex + 1);
    t_tls[dwTlsIndex] = TlsValue{gen, lpTlsValue};
    return TRUE;
}

PLAT_EXPORT LPVOID TlsGetValue(DWORD dwTlsIndex) {
    TlsTable& t = tls_table();
    unsigned gen;
    {
        std::lock_guard<std::mutex> g(t.lock);
        if (dwTlsIndex >= kTlsSlots || !t.used[dwTlsIndex]) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        gen = t.generation[dwTlsIndex];
    }
    // A null value is a valid value; callers tell it from a failure by the cleared last error.
    SetLastError(ERROR_SUCCESS);
    // A slot this thread has not set, or set before the slot was freed and allocated again, reads
    // as null. For example, a value stored under generation 1 is ignored once the slot is at 2.
    if (t_tls.size() <= dwTlsIndex || t_tls[dwTlsIndex].generation != gen) return nullptr;
    return t_tls[dwTlsIndex].value;
}
