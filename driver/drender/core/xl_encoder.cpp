// The PCL XL binary encoder: one small writer per wire type, all through the job's byte sink.
#include "drender/core/xl_encoder.h"

#include <cstring>

#include "drender/core/spool.h"

using xl::Attr;
using xl::Op;
using xl::Tag;

SHORT XlClamp16(LONG v) { return SHORT(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

XlSeq& XlSeq::Put8(BYTE v) {
    if (n_ == sizeof buf_) Flush();
    buf_[n_++] = v;
    return *this;
}

DWORD XlSeq::Flush() {
    const DWORD n = n_;
    if (n) XlWriteBytes(pdev_, buf_, n);
    n_ = 0;
    return n;
}

XlSeq& XlSeq::Real32(float v) {
    DWORD bits;
    std::memcpy(&bits, &v, 4);
    return Tag(Tag::Real32).Put32(bits);
}

XlSeq& XlSeq::Real32XY(float x, float y) {
    DWORD bx, by;
    std::memcpy(&bx, &x, 4);
    std::memcpy(&by, &y, 4);
    return Tag(Tag::Real32XY).Put32(bx).Put32(by);
}

XlSeq& XlSeq::SInt16Box(SHORT l, SHORT t, SHORT r, SHORT b) {
    return Tag(Tag::SInt16Box).Put16(WORD(l)).Put16(WORD(t)).Put16(WORD(r)).Put16(WORD(b));
}

// Array counts always go out as uint16, whatever their size.
XlSeq& XlSeq::UByteArray(const BYTE* p, WORD n) {
    if (!p) n = 0;
    Tag(Tag::UByteArray).UInt16(n);
    return Bytes(p, n);
}

XlSeq& XlSeq::UInt16Array(const WORD* p, WORD n) {
    Tag(Tag::UInt16Array).UInt16(n);
    for (WORD i = 0; i < n; ++i) Put16(p ? p[i] : 0);
    return *this;
}

XlSeq& XlSeq::SInt16Array(const SHORT* p, WORD n) {
    Tag(Tag::SInt16Array).UInt16(n);
    for (WORD i = 0; i < n; ++i) Put16(WORD(p ? p[i] : 0));
    return *this;
}

XlSeq& XlSeq::DataLength(DWORD cb, bool always32) {
    if (cb < 256 && !always32) return Tag(Tag::EmbeddedByte).Put8(BYTE(cb));
    return Tag(Tag::Embedded).Put32(cb);
}

XlSeq& XlSeq::Bytes(const void* p, DWORD cb) {
    if (!p || cb == 0) return *this;
    // Large blocks skip the gathering buffer.
    if (cb > sizeof buf_ - n_) {
        Flush();
        if (cb >= sizeof buf_) {
            XlWriteBytes(pdev_, p, cb);
            return *this;
        }
    }
    std::memcpy(buf_ + n_, p, cb);
    n_ += cb;
    return *this;
}

void XlPutUByte(XlPDEV* pdev, BYTE value, BOOL asAttribute) {
    XlSeq s(pdev);
    if (asAttribute)
        s.Attr(xl::Attr(value));
    else
        s.UByte(value);
}
void XlPutUInt16(XlPDEV* pdev, WORD value) { XlSeq(pdev).UInt16(value); }
void XlPutUInt16XY(XlPDEV* pdev, WORD x, WORD y) { XlSeq(pdev).UInt16XY(x, y); }
void XlPutReal32XY(XlPDEV* pdev, float x, float y) { XlSeq(pdev).Real32XY(x, y); }
void XlPutUByteArray(XlPDEV* pdev, const BYTE* bytes, WORD count) { XlSeq(pdev).UByteArray(bytes, count); }
void XlPutUInt16Array(XlPDEV* pdev, const WORD* elements, WORD count) { XlSeq(pdev).UInt16Array(elements, count); }
void XlPutSInt16Array(XlPDEV* pdev, const SHORT* elements, WORD count) { XlSeq(pdev).SInt16Array(elements, count); }
void XlPutOperator(XlPDEV* pdev, Op op) { XlSeq(pdev).Op(op); }

// Formats without a depth of their own are sent as 8-bit samples, the widest depth the image takes.
BYTE XlColorDepthOf(LONG pixelFormat) {
    switch (pixelFormat) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
    }
}

namespace {
// A destination larger than the 16 bits of its tag is held at their end, not cut to its low bits.
WORD ClampU16(long long v) { return WORD(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }
}  // namespace

void XlBeginImage(XlPDEV* pdev, WORD srcWidth, WORD srcHeight, LONG pixelFormat, BYTE colorMapping,
                  const RECTL& dest) {
    const WORD cx = ClampU16((long long)dest.right - dest.left), cy = ClampU16((long long)dest.bottom - dest.top);
    XlSeq(pdev)
        .UByte(colorMapping).Attr(Attr::ColorMapping)
        .UByte(XlColorDepthOf(pixelFormat)).Attr(Attr::ColorDepth)
        .UInt16(srcWidth).Attr(Attr::SourceWidth)
        .UInt16(srcHeight).Attr(Attr::SourceHeight)
        .UInt16XY(cx, cy).Attr(Attr::DestinationSize)
        .Op(Op::BeginImage);
}

void XlReadImage(XlPDEV* pdev, const BYTE* data, WORD startLine, WORD blockHeight, DWORD cbData, BYTE compressMode) {
    // The block's length is declared before its bytes: a block without bytes would leave the printer
    // reading the operators that follow as image data.
    if (!data || cbData == 0) return;
    XlSeq(pdev)
        .UInt16(startLine).Attr(Attr::StartLine)
        .UInt16(blockHeight).Attr(Attr::BlockHeight)
        .UByte(compressMode).Attr(Attr::CompressMode)
        .Op(Op::ReadImage)
        .DataLength(cbData)
        .Bytes(data, cbData);
}

void XlEndImage(XlPDEV* pdev) { XlPutOperator(pdev, Op::EndImage); }
