// A recorded segment's bytes sent on: to the spooler, to another store, or as a user stream the page
// calls up by name.
#include "drender/pagestore/segment_out.h"

#include <algorithm>
#include <cstring>

#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/pagestore/page_store.h"

namespace {

constexpr char kStreamHeader[] = ") HP-PCL XL;2;1\n";
constexpr DWORD kStreamHeaderBytes = 16;
// The literal's terminating NUL is not part of the stream, hence the minus one: 17 bytes stored,
// 16 sent.
static_assert(sizeof kStreamHeader - 1 == kStreamHeaderBytes);

}  // namespace

// `buffer` must hold kPageStoreChunk bytes. An empty segment copies nothing and succeeds; after a
// failure, the chunks already written stay written.
BOOL CopySegmentOut(XlPDEV* pdev, const PageSegment* seg, BYTE* buffer, PageStore* dest) {
    if (!seg || !seg->pStore || !buffer || seg->nStart < 0 || seg->nLength < 0) return FALSE;
    for (DWORD done = 0, total = DWORD(seg->nLength); done < total;) {
        DWORD n = 0;
        // A read of zero bytes counts as failure, since `done` would otherwise never advance and
        // the loop never end.
        if (!PageStoreRead(seg->pStore, DWORD(seg->nStart) + done, buffer, std::min(total - done, kPageStoreChunk), &n) ||
            n == 0)
            return FALSE;
        // cbLength is read afresh for each chunk, so each one is written at the store's current
        // end.
        const BOOL written = dest ? PageStoreWrite(dest, dest->cbLength, buffer, n) : WriteSpool(pdev, buffer, n);
        if (!written) return FALSE;
        done += n;
    }
    return TRUE;
}

BOOL DefineStreamFromSegment(XlPDEV* pdev, const PageSegment* seg, const char* name, BYTE* buffer) {
    if (!seg || !seg->pStore || !name || !buffer || seg->nLength < 0) return FALSE;
    // The declared length covers header and body: a 100-byte segment announces 116.
    const DWORD length = kStreamHeaderBytes + DWORD(seg->nLength);
    XlSeq seq(pdev);
    seq.UByteArray(reinterpret_cast<const BYTE*>(name), WORD(std::strlen(name))).Attr(xl::Attr::StreamName)
        .Op(xl::Op::BeginStream);
    seq.UInt32(length).Attr(xl::Attr::StreamDataLength).Op(xl::Op::ReadStream);
    seq.DataLength(length, true).Bytes(kStreamHeader, kStreamHeaderBytes);
    // The body bypasses `seq`, so the operators and header it holds must go out first.
    seq.Flush();
    for (DWORD done = 0, total = DWORD(seg->nLength); done < total;) {
        DWORD n = 0;
        if (!PageStoreRead(seg->pStore, DWORD(seg->nStart) + done, buffer, std::min(total - done, kPageStoreChunk), &n) ||
            n == 0 || !XlWriteBytes(pdev, buffer, n))
            return FALSE;
        done += n;
    }
    XlSeq(pdev).Op(xl::Op::EndStream);
    return TRUE;
}
