// The web-service lock held around one call into the device web-service library.
#pragma once
#include "dproc/model/module/framework_state.h"
#include "plat/win.h"

// Before attach has made the lock (a test that binds by hand) the process has one lock of its own.
CRITICAL_SECTION* TrlsLockSection();

class TrlsLock {
public:
    TrlsLock() : cs_(TrlsLockSection()) { EnterCriticalSection(cs_); }
    ~TrlsLock() { LeaveCriticalSection(cs_); }
    TrlsLock(const TrlsLock&) = delete;
    TrlsLock& operator=(const TrlsLock&) = delete;
private:
    CRITICAL_SECTION* cs_;
};
