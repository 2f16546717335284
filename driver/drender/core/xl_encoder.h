// The lowest layer of the PCL XL writer: data values, attribute ids, operators and embedded blocks,
// written low byte first through the job's one byte sink.
#pragma once
#include "drender/core/pdev.h"
#include "drender/core/xl_tags.h"

// Coordinates that do not fit the 16 bits of their tag are held at the nearest end of the range
// instead of losing their high bits.
SHORT XlClamp16(LONG v);

// A small buffer that gathers one operator's values, ids and operator byte and writes them at once.
class XlSeq {
public:
    explicit XlSeq(XlPDEV* pdev) : pdev_(pdev) {}
    ~XlSeq() { Flush(); }
    XlSeq(const XlSeq&) = delete;
    XlSeq& operator=(const XlSeq&) = delete;

    XlSeq& UByte(BYTE v) { return Tag(xl::Tag::UByte).Put8(v); }
    XlSeq& UInt16(WORD v) { return Tag(xl::Tag::UInt16).Put16(v); }
    XlSeq& UInt32(DWORD v) { return Tag(xl::Tag::UInt32).Put32(v); }
    XlSeq& SInt16(SHORT v) { return Tag(xl::Tag::SInt16).Put16(WORD(v)); }
    XlSeq& Real32(float v);
    XlSeq& UInt16XY(WORD x, WORD y) { return Tag(xl::Tag::UInt16XY).Put16(x).Put16(y); }
    XlSeq& SInt16XY(SHORT x, SHORT y) { return Tag(xl::Tag::SInt16XY).Put16(WORD(x)).Put16(WORD(y)); }
    XlSeq& Real32XY(float x, float y);
    XlSeq& SInt16Box(SHORT l, SHORT t, SHORT r, SHORT b);
    XlSeq& UByteArray(const BYTE* p, WORD n);
    XlSeq& UInt16Array(const WORD* p, WORD n);
    XlSeq& SInt16Array(const SHORT* p, WORD n);
    XlSeq& Attr(xl::Attr a) { return Tag(xl::Tag::AttrUByte).Put8(BYTE(a)); }
    XlSeq& Op(xl::Op o) { return Put8(BYTE(o)); }
    // The introducer of an embedded block: 0xFB and one length byte below 256 unless `always32`, else 0xFA.
    XlSeq& DataLength(DWORD cb, bool always32 = false);
    // Raw bytes (an embedded block's contents).
    XlSeq& Bytes(const void* p, DWORD cb);
    XlSeq& Tag(xl::Tag t) { return Put8(BYTE(t)); }
    XlSeq& Put8(BYTE v);
    XlSeq& Put16(WORD v) { return Put8(BYTE(v)).Put8(BYTE(v >> 8)); }
    XlSeq& Put32(DWORD v) { return Put16(WORD(v)).Put16(WORD(v >> 16)); }
    // Hands what was gathered to the byte sink; returns the bytes handed over.
    DWORD Flush();

private:
    XlPDEV* pdev_;
    BYTE buf_[256];
    DWORD n_ = 0;
};

void XlPutUByte(XlPDEV* pdev, BYTE value, BOOL asAttribute);
void XlPutUInt16(XlPDEV* pdev, WORD value);
void XlPutUInt16XY(XlPDEV* pdev, WORD x, WORD y);
void XlPutReal32XY(XlPDEV* pdev, float x, float y);
void XlPutUByteArray(XlPDEV* pdev, const BYTE* bytes, WORD count);
void XlPutUInt16Array(XlPDEV* pdev, const WORD* elements, WORD count);
void XlPutSInt16Array(XlPDEV* pdev, const SHORT* elements, WORD count);
void XlPutOperator(XlPDEV* pdev, xl::Op op);

// Pixel formats of the raster entries: 1 one bit, 2 four bits, 3 eight bits, 5 twenty-four bits.
BYTE XlColorDepthOf(LONG pixelFormat);
void XlBeginImage(XlPDEV* pdev, WORD srcWidth, WORD srcHeight, LONG pixelFormat, BYTE colorMapping,
                  const RECTL& dest);
// CompressMode values of ReadImage.
inline constexpr BYTE kCompressNone = 0, kCompressRLE = 1, kCompressJPEG = 2, kCompressDeltaRow = 3;
void XlReadImage(XlPDEV* pdev, const BYTE* data, WORD startLine, WORD blockHeight, DWORD cbData, BYTE compressMode);
void XlEndImage(XlPDEV* pdev);
