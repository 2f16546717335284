// A bare PDEV record for the renderer's benchmarks: markers, a spool buffer of the given size and a spooler
// that takes every byte and drops it.
#pragma once
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "plat/win.h"

namespace bench {

inline BOOL Discard(HANDLE, LPVOID, DWORD cb, LPDWORD written) {
    *written = cb;
    return TRUE;
}

struct BarePdev {
    XlPDEV* p;
    explicit BarePdev(DWORD cbSpool) {
        p = static_cast<XlPDEV*>(GlobalAlloc(GPTR, sizeof(XlPDEV)));
        p->wMarker = p->wMarker2 = kPdevMarker;
        p->cbPDEV = kPdevSize;
        p->pdmState = &p->dmState;
        p->Settings.cbSpool = cbSpool;
        AllocWorkBuffers(p);
        SetSpoolWriterForTest(Discard);
    }
    ~BarePdev() {
        SetSpoolWriterForTest(nullptr);
        DeleteSurface(p);
        GlobalFree(p);
    }
    BarePdev(const BarePdev&) = delete;
    BarePdev& operator=(const BarePdev&) = delete;
};

}  // namespace bench
