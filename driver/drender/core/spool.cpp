// The byte sink and the spool buffer: small writes gathered below the capacity, large ones passed straight
// through after what is waiting, so the bytes reach the spooler in the order of the calls.
#include "drender/core/spool.h"

#include <cstring>

#include "drender/pagestore/page_store.h"
#include "plat/spooler.h"
#include "plat/win.h"

namespace {

SpoolWriter g_writer = nullptr;

BOOL CallWriter(HANDLE h, const BYTE* p, DWORD cb, DWORD* written) {
    return g_writer ? g_writer(h, const_cast<BYTE*>(p), cb, written) : WritePrinter(h, const_cast<BYTE*>(p), cb, written);
}

// Writes until everything is out or the job is aborted. A spooler that takes fewer bytes is called again
// with the rest; one that reports success without taking any (or more than offered) would keep the loop
// going for ever or lose count, so it counts as a failed write.
BOOL WriteAll(XlPDEV* pdev, const BYTE* p, DWORD cb) {
    while (cb > 0 && !(pdev->fJobState & JOB_ABORTED)) {
        DWORD written = 0;
        if (!CallWriter(pdev->hPrinter, p, cb, &written) || written == 0 || written > cb) {
            pdev->fJobState |= JOB_ABORTED;
            break;
        }
        pdev->fJobState |= JOB_BYTES_SENT;
        p += written;
        cb -= written;
    }
    return (pdev->fJobState & JOB_ABORTED) ? FALSE : TRUE;
}

BYTE* SpoolArea(XlPDEV* pdev) {
    BYTE* region = pdev->apBuf[kSpoolSlot];
    if (!region || pdev->acbBuf[kSpoolSlot] < kSpoolLead + pdev->cbSpoolCap) return nullptr;
    return region + kSpoolLead;
}

}  // namespace

void SetSpoolWriterForTest(SpoolWriter writer) { g_writer = writer; }

BOOL XlWriteBytes(XlPDEV* pdev, const void* pv, DWORD cb) {
    if (cb == 0) return TRUE;
    if (!IsValidPDEV(pdev) || !pv) return FALSE;
    if (!pdev->bRecording) return WriteSpool(pdev, pv, cb);
    // A recorded job is kept for its replay at the end. Bytes it cannot keep (no store, or a store that would
    // pass its 32-bit size) fail the job: a page silently missing from the replay would print wrong.
    if (pdev->fJobState & JOB_ABORTED) return FALSE;
    auto* store = static_cast<PageStore*>(pdev->pPageBuf);
    if (!store || !PageStoreWrite(store, store->cbLength, pv, cb)) {
        pdev->fJobState |= JOB_ABORTED;
        return FALSE;
    }
    return TRUE;
}

BOOL WriteSpool(XlPDEV* pdev, const void* pv, DWORD cb) {
    if (cb == 0) return TRUE;
    if (!IsValidPDEV(pdev) || !pv) return FALSE;
    // An aborted job writes nothing more, and says so, until the document ends.
    if (pdev->fJobState & JOB_ABORTED) return FALSE;
    // Without a surface there is no spool buffer, and no job to write to.
    if (!pdev->apBuf[kSpoolSlot]) return FALSE;
    const BYTE* p = static_cast<const BYTE*>(pv);
    // A write that fills the buffer by itself goes straight through: the buffer then never holds the whole
    // capacity, and a flush never hands the spooler more than capacity - 1 bytes.
    if (cb >= pdev->cbSpoolCap) {
        const BOOL flushed = FlushSpool(pdev);
        if (pdev->bCancelled) {
            pdev->fJobState |= JOB_BYTES_SENT;
            return TRUE;
        }
        return flushed && WriteAll(pdev, p, cb);
    }
    BYTE* area = SpoolArea(pdev);
    if (!area) return FALSE;
    if (pdev->cbSpoolFill + cb >= pdev->cbSpoolCap) FlushSpool(pdev);
    if (pdev->fJobState & JOB_ABORTED) return FALSE;
    std::memcpy(area + pdev->cbSpoolFill, p, cb);
    pdev->cbSpoolFill += cb;
    return TRUE;
}

BOOL FlushSpool(XlPDEV* pdev) {
    if (!IsValidPDEV(pdev)) return FALSE;
    const DWORD cb = pdev->cbSpoolFill;
    if (cb == 0) return TRUE;
    pdev->cbSpoolFill = 0;
    if (pdev->bCancelled) {
        pdev->fJobState |= JOB_BYTES_SENT;
        return TRUE;
    }
    BYTE* area = SpoolArea(pdev);
    return area ? WriteAll(pdev, area, cb) : FALSE;
}
