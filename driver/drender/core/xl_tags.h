// Wire codes of the PCL XL stream: data-type tags, operator bytes and attribute ids; nothing else lives here.
#pragma once
#include "plat/types.h"

namespace xl {

// Data-type tags, in the order of the writer's tag table.
enum class Tag : BYTE {
    // The low digit picks the element type and the high digit the shape, so UInt16 is 0xC1 alone,
    // 0xD1 as a pair and 0xE1 as a box.
    UByte = 0xC0, UInt16 = 0xC1, UInt32 = 0xC2, SInt16 = 0xC3, SInt32 = 0xC4,
    UByteXY = 0xD0, UInt16XY = 0xD1, UInt32XY = 0xD2, SInt16XY = 0xD3, SInt32XY = 0xD4,
    UByteBox = 0xE0, UInt16Box = 0xE1, UInt32Box = 0xE2, SInt16Box = 0xE3, SInt32Box = 0xE4,
    // Arrays share the 0xC_ row with the single values, starting at 8: 0xC8 plus the element type.
    // A tagged count follows the tag, and then the elements without tags of their own.
    UByteArray = 0xC8, UInt16Array = 0xC9, UInt32Array = 0xCA, SInt16Array = 0xCB, SInt32Array = 0xCC,
    // An embedded block's length takes four bytes behind 0xFA and one byte behind 0xFB.
    Embedded = 0xFA, EmbeddedByte = 0xFB, AttrUByte = 0xF8, AttrUInt16 = 0xF9, Real32 = 0xC5, Real32XY = 0xD5,
};
// Position matters here, not the tag value: four groups of five element types, then six others.
// SInt16XY is group 1, type 3, so it sits at index 1 * 5 + 3 = 8.
inline constexpr Tag kDataTypeTags[26] = {
    Tag::UByte,      Tag::UInt16,      Tag::UInt32,      Tag::SInt16,      Tag::SInt32,
    Tag::UByteXY,    Tag::UInt16XY,    Tag::UInt32XY,    Tag::SInt16XY,    Tag::SInt32XY,
    Tag::UByteBox,   Tag::UInt16Box,   Tag::UInt32Box,   Tag::SInt16Box,   Tag::SInt32Box,
    Tag::UByteArray, Tag::UInt16Array, Tag::UInt32Array, Tag::SInt16Array, Tag::SInt32Array,
    Tag::Embedded,   Tag::EmbeddedByte, Tag::AttrUByte,  Tag::AttrUInt16,  Tag::Real32, Tag::Real32XY,
};

// Operator bytes. Gaps in the range are operators the format reserves.
enum class Op : BYTE {
    // An operator byte comes after its attributes, each written as value first and id second. A
    // fill mode of 1 goes out as C0 01 F8 46 6E: tag, value, attribute tag, id 70, operator.
    BeginSession = 0x41, EndSession = 0x42, BeginPage = 0x43, EndPage = 0x44,
    Comment = 0x47, OpenDataSource = 0x48, CloseDataSource = 0x49, VendorUnique = 0x46,
    // ReadFontHeader and ReadChar are each followed by an embedded data block, whose length the
    // attributes before the operator also state.
    BeginFontHeader = 0x4F, ReadFontHeader = 0x50, EndFontHeader = 0x51, BeginChar = 0x52, ReadChar = 0x53,
    EndChar = 0x54, RemoveFont = 0x55, SetCharAttributes = 0x56,
    BeginStream = 0x5B, ReadStream = 0x5C, EndStream = 0x5D, ExecStream = 0x5E, RemoveStream = 0x5F,
    PopGS = 0x60, PushGS = 0x61, SetClipReplace = 0x62, SetBrushSource = 0x63, SetCharAngle = 0x64,
    SetCharScale = 0x65, SetCharShear = 0x66, SetClipIntersect = 0x67, SetClipRectangle = 0x68,
    // SetCursor and SetCursorRel take the same Point attribute; only the operator tells an
    // absolute position from an offset.
    SetClipToPage = 0x69, SetColorSpace = 0x6A, SetCursor = 0x6B, SetCursorRel = 0x6C,
    SetHalftoneMethod = 0x6D, SetFillMode = 0x6E, SetFont = 0x6F, SetLineDash = 0x70, SetLineCap = 0x71,
    SetLineJoin = 0x72, SetMiterLimit = 0x73, SetPageDefaultCTM = 0x74, SetPageOrigin = 0x75,
    SetPageRotation = 0x76, SetPageScale = 0x77, SetPatternTxMode = 0x78, SetPenSource = 0x79,
    SetPenWidth = 0x7A, SetROP = 0x7B, SetSourceTxMode = 0x7C, SetCharBoldValue = 0x7D, SetClipMode = 0x7F,
    SetPathToClip = 0x80, SetCharSubMode = 0x81, CloseSubPath = 0x84, NewPath = 0x85, PaintPath = 0x86,
    ArcPath = 0x91, BezierPath = 0x93, BezierRelPath = 0x95, Chord = 0x96, ChordPath = 0x97,
    Ellipse = 0x98, EllipsePath = 0x99, LinePath = 0x9B, LineRelPath = 0x9D, Pie = 0x9E, PiePath = 0x9F,
    Rectangle = 0xA0, RectanglePath = 0xA1, RoundRectangle = 0xA2, RoundRectanglePath = 0xA3,
    Text = 0xA8, TextPath = 0xA9, BeginImage = 0xB0, ReadImage = 0xB1, EndImage = 0xB2,
    BeginRastPattern = 0xB3, ReadRastPattern = 0xB4, EndRastPattern = 0xB5, BeginScan = 0xB6, EndScan = 0xB8,
    ScanLineRel = 0xB9,
};

// Attribute ids the renderer sends; every one is below 256 and goes out behind 0xF8.
enum class Attr : BYTE {
    // PaletteDepth and PaletteData accompany ColorSpace only when a palette is sent.
    PaletteDepth = 2, ColorSpace = 3, NullBrush = 4, NullPen = 5, PaletteData = 6, PatternSelectID = 8,
    GrayLevel = 9, RGBColor = 11, MediaSize = 37, MediaSource = 38, MediaType = 39, Orientation = 40,
    // TxMode serves both SetPatternTxMode and SetSourceTxMode, so the operator decides which mode
    // changes.
    PageAngle = 41, PageOrigin = 42, PageScale = 43, ROP3 = 44, TxMode = 45, CustomMediaSize = 47,
    CustomMediaSizeUnits = 48, PageCopies = 49, SimplexPageMode = 52, DuplexPageMode = 53,
    BoundingBox = 66, DashOffset = 67, EndPoint = 69, FillMode = 70, LineCapStyle = 71, LineJoinStyle = 72,
    LineDashStyle = 74, PenWidth = 75, Point = 76, NumberOfPoints = 77, SolidLine = 78, PointType = 80,
    ClipRegion = 83, ClipMode = 84, ColorDepth = 98, BlockHeight = 99, ColorMapping = 100, CompressMode = 101,
    DestinationSize = 103, PatternPersistence = 104, PatternDefineID = 105, SourceHeight = 107,
    SourceWidth = 108, StartLine = 109, DataOrg = 130, Measure = 134, SourceType = 136,
    UnitsPerMeasure = 137, StreamName = 139, StreamDataLength = 140, ErrorReport = 143,
    // CharDataSize counts the character's 10-byte header together with the glyph bytes and must
    // agree with the embedded block that follows.
    CharAngle = 161, CharCode = 162, CharDataSize = 163, CharScale = 164, CharShear = 165, CharSize = 166,
    FontHeaderLength = 167, FontName = 168, FontFormat = 169, SymbolSet = 170, TextData = 171,
    XSpacingData = 175, YSpacingData = 176, CharBoldValue = 177,
};

}  // namespace xl
