// Threads and synchronisation: threads, waits, events, mutexes (named ones
// across processes), semaphores, critical sections, interlocked operations, TLS.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// Declares the Win32 threading interface of the platform layer. Threads, events, mutexes and
// semaphores are handles that meet in the two wait functions: a thread's end, SetEvent,
// ReleaseMutex or ReleaseSemaphore is what lets a waiter go on. Critical sections, interlocked
// operations and TLS slots take no handle and work on the caller's own record, variable or slot
// index. A critical section must be initialised before it is entered and deleted after its last
// use.
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef LPTHREAD_START_ROUTINE PTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
// GetExitCodeThread gives this value while the thread runs, so a thread that returns 259 itself
// looks unfinished.
#define STILL_ACTIVE 259
#define MAXIMUM_WAIT_OBJECTS 64
#define WAIT_ABANDONED_0 WAIT_ABANDONED
// Index 0 is a valid slot, so a failed TlsAlloc is told by this value, not by zero.
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)

#define SYNCHRONIZE 0x00100000u
#define EVENT_MODIFY_STATE 0x0002
// The standard rights 0x000F0000, SYNCHRONIZE 0x00100000 and the object's own bits 0x3 add up to
// 0x1F0003.
#define EVENT_ALL_ACCESS 0x1F0003
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS 0x1F0001
#define SEMAPHORE_MODIFY_STATE 0x0002
#define SEMAPHORE_ALL_ACCESS 0x1F0003

// Laid out as the system's record so that code embedding one keeps its size;
// the lock itself lives behind DebugInfo, made by InitializeCriticalSection.
struct CRITICAL_SECTION {
    PVOID DebugInfo;
    LONG LockCount;
    LONG RecursionCount;
    HANDLE OwningThread;
    HANDLE LockSemaphore;
    ULONG_PTR SpinCount;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;
// 8 + 4 + 4 + 8 + 8 + 8 = 40, with no padding.
static_assert(sizeof(CRITICAL_SECTION) == 40);

PLAT_EXPORT HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                                LPDWORD lpThreadId);
PLAT_EXPORT BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Starts a thread made with CREATE_SUSPENDED, which runs nothing until then.
PLAT_EXPORT DWORD ResumeThread(HANDLE hThread);

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_TIME_CRITICAL 15
// Negative numbers are real priorities, so failure needs a value outside -15 to 15.
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF
// A pseudo handle that always means the calling thread; it needs no closing.
PLAT_EXPORT HANDLE GetCurrentThread();
PLAT_EXPORT int GetThreadPriority(HANDLE hThread);
PLAT_EXPORT BOOL SetThreadPriority(HANDLE hThread, int nPriority);

PLAT_EXPORT DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
PLAT_EXPORT DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

PLAT_EXPORT HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                                LPCWSTR lpName);
PLAT_EXPORT HANDLE OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
PLAT_EXPORT BOOL SetEvent(HANDLE hEvent);
PLAT_EXPORT BOOL ResetEvent(HANDLE hEvent);

PLAT_EXPORT HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
PLAT_EXPORT HANDLE OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// Only the owning thread may release, once for each wait that took the mutex.
PLAT_EXPORT BOOL ReleaseMutex(HANDLE hMutex);

PLAT_EXPORT HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                                    LONG lMaximumCount, LPCWSTR lpName);
// A release that would pass the maximum fails and leaves the count as it was.
PLAT_EXPORT BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

PLAT_EXPORT void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLAT_EXPORT BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
PLAT_EXPORT void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLAT_EXPORT void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLAT_EXPORT BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
PLAT_EXPORT void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

PLAT_EXPORT void Sleep(DWORD dwMilliseconds);
PLAT_EXPORT BOOL SwitchToThread();

PLAT_EXPORT LONG InterlockedIncrement(LONG volatile* Addend);
PLAT_EXPORT LONG InterlockedDecrement(LONG volatile* Addend);
PLAT_EXPORT LONG InterlockedExchange(LONG volatile* Target, LONG Value);
// Returns the old value, and the store happened only if that equals Comparand: with 5 stored,
// Exchange 9 and Comparand 5 leave 9 and return 5.
PLAT_EXPORT LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comparand);
// Returns the value before the addition, unlike InterlockedIncrement, which returns the new one:
// adding 3 to 4 returns 4.
PLAT_EXPORT LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
PLAT_EXPORT PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
PLAT_EXPORT PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange, PVOID Comparand);

PLAT_EXPORT DWORD TlsAlloc();
PLAT_EXPORT LPVOID TlsGetValue(DWORD dwTlsIndex);
PLAT_EXPORT BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
PLAT_EXPORT BOOL TlsFree(DWORD dwTlsIndex);
