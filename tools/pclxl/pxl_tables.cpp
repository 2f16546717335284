// The operator, attribute and enumeration tables of PCL XL; nothing else lives here.
#include "pxl_tables.h"

#include <cstring>

namespace pclxl {

namespace {

// From here to the media sizes, an entry's position is its wire value, so kMeasure[1] names value
// 1, eMillimeter. Inserting, dropping or reordering an entry renames the values after it, and new
// names belong at the end. The lengths are taken with sizeof where a table refers to an array, so
// no count has to be kept in step by hand. This one serves two attributes, Measure and
// CustomMediaSizeUnits.
const char* const kMeasure[] = {"eInch", "eMillimeter", "eTenthsOfAMillimeter"};
const char* const kErrorReport[] = {"eNoReporting", "eBackChannel", "eErrorPage", "eBackChAndErrPage",
                                    "eNWBackChannel", "eNWErrorPage", "eNWBackChAndErrPage"};
const char* const kDataOrg[] = {"eBinaryHighByteFirst", "eBinaryLowByteFirst"};
const char* const kSourceType[] = {"eDefaultDataSource"};
// Orientation, the two media lists after it and the media sizes further down are reached through
// kExtraEnums, not through kAttrs. Their rows in kAttrs carry no names, so a number past the end
// of one of these lists is a value without a name, not one outside a closed range.
const char* const kOrientation[] = {"ePortraitOrientation", "eLandscapeOrientation", "eReversePortrait",
                                    "eReverseLandscape", "eDefaultOrientation"};
const char* const kMediaSource[] = {"eDefaultSource", "eAutoSelect", "eManualFeed", "eMultiPurposeTray",
                                    "eUpperCassette", "eLowerCassette", "eEnvelopeTray", "eThirdCassette"};
const char* const kMediaDestination[] = {"eDefaultDestination", "eFaceDownBin", "eFaceUpBin", "eJobOffsetBin"};
const char* const kSimplex[] = {"eSimplexFrontSide"};
const char* const kDuplexMode[] = {"eDuplexHorizontalBinding", "eDuplexVerticalBinding"};
const char* const kDuplexSide[] = {"eFrontMediaSide", "eBackMediaSide"};
// Values 0, 3, 4 and 5 are gaps, held open by empty names so that eSRGB lands on 6. The count is
// therefore 7, and a range test alone lets 3 through: a reader has to look for the empty name as
// well to tell a gap from a defined value.
const char* const kColorSpace[] = {"", "eGray", "eRGB", "", "", "", "eSRGB"};
// The value is an index, not a number of bits: 2 stands for 8 bits per sample. PaletteDepth,
// PrimaryDepth, DitherMatrixDepth and ColorDepth all share this list, so a change here reaches the
// four of them.
const char* const kColorDepth[] = {"e1Bit", "e4Bit", "e8Bit"};
const char* const kColorMapping[] = {"eDirectPixel", "eIndexedPixel"};
const char* const kCompressMode[] = {"eNoCompression", "eRLECompression", "eJPEGCompression", "eDeltaRowCompression"};
// Used for PointType, and numbered differently from Elem: 1 is a signed byte here but US in Elem,
// and 2 is eUInt16 here but UL there. A PointType value must be mapped before it can serve as an
// element code; only 0 and 3 happen to mean the same in both.
const char* const kDataType[] = {"eUByte", "eSByte", "eUInt16", "eSInt16"};
const char* const kArcDirection[] = {"eClockWise", "eCounterClockWise"};
// Shared by FillMode and ClipMode, which are separate attributes set by separate operators but
// number their two rules alike.
const char* const kFillMode[] = {"eNonZeroWinding", "eEvenOdd"};
const char* const kClipRegion[] = {"eInterior", "eExterior"};
const char* const kLineCap[] = {"eButtCap", "eRoundCap", "eSquareCap", "eTriangleCap"};
const char* const kLineJoin[] = {"eMiterJoin", "eRoundJoin", "eBevelJoin", "eNoJoin"};
const char* const kPersistence[] = {"eTempPattern", "ePagePattern", "eSessionPattern"};
const char* const kTxMode[] = {"eOpaque", "eTransparent"};
const char* const kWritingMode[] = {"eHorizontal", "eVertical"};
const char* const kDeviceMatrix[] = {"eDeviceBest"};
// For attributes whose single defined value is 0: NullBrush, NullPen, SolidLine and FontFormat.
// With a count of 1, any other value falls outside the range.
const char* const kZero[] = {"0"};
// Kept apart from kDataType although the first name is the same: pointing DitherMatrixDataType at
// that longer list would make 1, 2 and 3 defined values too.
const char* const kDitherType[] = {"eUByte"};
const char* const kColorTreatment[] = {"eNoTreatment", "eVivid", "eScreenMatch", "eText", "eOutofGamut",
                                       "eCIELabmatch1", "eCIELabmatch2"};
// Covers values 0 to 21. The one further named size, 96, is handled in extra_enum_name, since
// reaching it here would take 74 empty entries, for 22 to 95.
const char* const kMediaSize[] = {"eLetterPaper", "eLegalPaper", "eA4Paper", "eExecPaper", "eLedgerPaper",
                                  "eA3Paper", "eCOM10Envelope", "eMonarchEnvelope", "eC5Envelope", "eDLEnvelope",
                                  "eJB4Paper", "eJB5Paper", "eB5Envelope", "eB5Paper", "eJPostcard",
                                  "eJDoublePostcard", "eA5Paper", "eA6Paper", "eJB6Paper", "eJIS8K", "eJIS16K",
                                  "eJISExec"};

// Expands to two initializers, the array and its length, which fill enumNames and enumCount
// together: E(kMeasure) becomes kMeasure, 3. The argument must be a true array, because sizeof on
// a pointer would yield a wrong count. Both macros are undefined right after the attribute table,
// so that the short names don't reach further code.
#define E(a) a, int(sizeof a / sizeof a[0])
// Fills the same two fields with null and 0, for attributes that take a plain number or whose
// names are kept in kExtraEnums. Code that reads names has to test enumNames for null first.
#define NOENUM nullptr, 0

// A reading state takes rows that must agree. BeginImage enters Image with +1 from an ordinary
// context, while ReadImage (0) and EndImage (-1) stand in Ctx::Reading with the same state; the
// other states follow this pattern, and rows with ReadState::None keep a change of 0. Names in a
// rule must be spelled exactly as in kAttrs. For example, "PageScale|{Measure UnitsPerMeasure}"
// takes PageScale alone or the other two together. A rule of "*" stands outside that grammar and
// lets any attributes pass. LinePath and its kin list Data::Points for both of their forms, so
// that column doesn't tell which form was used.
const std::vector<OpRow> kOps = {
    {0x41, "BeginSession", 1, 1, Ctx::NoSession, ReadState::None, 0, Data::None, "Measure UnitsPerMeasure [ErrorReport]"},
    {0x42, "EndSession", 1, 1, Ctx::Session, ReadState::None, 0, Data::None, ""},
    {0x43, "BeginPage", 1, 1, Ctx::Session, ReadState::None, 0, Data::None,
     "Orientation [MediaSize|{CustomMediaSize CustomMediaSizeUnits}] [MediaSource] [MediaType] [MediaDestination] "
     "[SimplexPageMode|{DuplexPageMode [DuplexPageSide]}]"},
    {0x44, "EndPage", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "[PageCopies]"},
    {0x46, "VendorUnique", 1, 1, Ctx::Any, ReadState::None, 0, Data::VendorUnique,
     "VUExtension [VUDataLength] [VUAttr1] [VUAttr2] [VUAttr3] [VUAttr4] [VUAttr5] [VUAttr6] [SourceWidth] "
     "[SourceHeight] [StartLine] [BlockHeight]"},
    {0x47, "Comment", 1, 1, Ctx::Any, ReadState::None, 0, Data::None, "[CommentData]"},
    {0x48, "OpenDataSource", 1, 1, Ctx::Any, ReadState::None, 0, Data::None, "SourceType DataOrg"},
    {0x49, "CloseDataSource", 1, 1, Ctx::Any, ReadState::None, 0, Data::None, ""},
    {0x4F, "BeginFontHeader", 1, 1, Ctx::Any, ReadState::FontHeader, 1, Data::None, "FontName FontFormat"},
    {0x50, "ReadFontHeader", 1, 1, Ctx::Reading, ReadState::FontHeader, 0, Data::FontHeader, "FontHeaderLength"},
    {0x51, "EndFontHeader", 1, 1, Ctx::Reading, ReadState::FontHeader, -1, Data::None, ""},
    {0x52, "BeginChar", 1, 1, Ctx::Any, ReadState::Char, 1, Data::None, "FontName"},
    {0x53, "ReadChar", 1, 1, Ctx::Reading, ReadState::Char, 0, Data::CharData, "CharCode CharDataSize"},
    {0x54, "EndChar", 1, 1, Ctx::Reading, ReadState::Char, -1, Data::None, ""},
    {0x55, "RemoveFont", 1, 1, Ctx::Any, ReadState::None, 0, Data::None, "FontName"},
    {0x56, "SetCharAttributes", 2, 0, Ctx::Page, ReadState::None, 0, Data::None, "WritingMode"},
    {0x57, "SetDefaultGS", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x58, "SetColorTreatment", 3, 0, Ctx::Page, ReadState::None, 0, Data::None,
     "[ColorTreatment] [AllObjectTypes] [TextObjects] [VectorObjects] [RasterObjects]"},
    {0x5B, "BeginStream", 1, 1, Ctx::Any, ReadState::Stream, 1, Data::None, "StreamName"},
    {0x5C, "ReadStream", 1, 1, Ctx::Reading, ReadState::Stream, 0, Data::StreamData, "StreamDataLength"},
    {0x5D, "EndStream", 1, 1, Ctx::Reading, ReadState::Stream, -1, Data::None, ""},
    {0x5E, "ExecStream", 1, 1, Ctx::Any, ReadState::None, 0, Data::None, "StreamName"},
    {0x5F, "RemoveStream", 2, 0, Ctx::Page, ReadState::None, 0, Data::None, "StreamName"},
    {0x60, "PopGS", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x61, "PushGS", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x62, "SetClipReplace", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "ClipRegion"},
    {0x63, "SetBrushSource", 1, 1, Ctx::Page, ReadState::None, 0, Data::None,
     "RGBColor|GrayLevel|NullBrush|{PatternSelectID [PatternOrigin] [NewDestinationSize]}|{PrimaryArray PrimaryDepth}"},
    {0x64, "SetCharAngle", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "CharAngle"},
    {0x65, "SetCharScale", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "CharScale"},
    {0x66, "SetCharShear", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "CharShear"},
    {0x67, "SetClipIntersect", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "ClipRegion"},
    {0x68, "SetClipRectangle", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "ClipRegion BoundingBox"},
    {0x69, "SetClipToPage", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x6A, "SetColorSpace", 1, 1, Ctx::Page, ReadState::None, 0, Data::None,
     "ColorSpace|{ColorimetricColorSpace [XYChromaticities] [WhiteReferencePoint] [CRGBMinMax] [GammaGain]} "
     "[{PaletteDepth PaletteData}]"},
    {0x6B, "SetCursor", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "Point"},
    {0x6C, "SetCursorRel", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "Point"},
    {0x6D, "SetHalftoneMethod", 1, 1, Ctx::Page, ReadState::None, 0, Data::Dither,
     "[DitherOrigin] DeviceMatrix|{DitherMatrixDataType DitherMatrixSize DitherMatrixDepth} [AllObjectTypes] "
     "[TextObjects] [VectorObjects] [RasterObjects]"},
    {0x6E, "SetFillMode", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "FillMode"},
    {0x6F, "SetFont", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "{FontName CharSize SymbolSet}|PCLSelectFont"},
    {0x70, "SetLineDash", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "{LineDashStyle [DashOffset]}|SolidLine"},
    {0x71, "SetLineCap", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "LineCapStyle"},
    {0x72, "SetLineJoin", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "LineJoinStyle"},
    {0x73, "SetMiterLimit", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "MiterLength"},
    {0x74, "SetPageDefaultCTM", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x75, "SetPageOrigin", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "PageOrigin"},
    {0x76, "SetPageRotation", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "PageAngle"},
    {0x77, "SetPageScale", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "PageScale|{Measure UnitsPerMeasure}"},
    {0x78, "SetPatternTxMode", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "TxMode"},
    {0x79, "SetPenSource", 1, 1, Ctx::Page, ReadState::None, 0, Data::None,
     "RGBColor|GrayLevel|NullPen|{PatternSelectID [PatternOrigin] [NewDestinationSize]}|{PrimaryArray PrimaryDepth}"},
    {0x7A, "SetPenWidth", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "PenWidth"},
    {0x7B, "SetROP", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "ROP3"},
    {0x7C, "SetSourceTxMode", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "TxMode"},
    {0x7D, "SetCharBoldValue", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "CharBoldValue"},
    {0x7E, "SetNeutralAxis", 3, 0, Ctx::Page, ReadState::None, 0, Data::None,
     "[AllObjectTypes] [TextObjects] [VectorObjects] [RasterObjects]"},
    {0x7F, "SetClipMode", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "ClipMode"},
    {0x80, "SetPathToClip", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x81, "SetCharSubMode", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "CharSubModeArray"},
    // Undocumented: whatever attributes they carry are passed over.
    {0x82, "BeginUserDefinedLineCap", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "*"},
    {0x83, "EndUserDefinedLineCap", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "*"},
    {0x84, "CloseSubPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x85, "NewPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x86, "PaintPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, ""},
    {0x91, "ArcPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox StartPoint EndPoint [ArcDirection]"},
    {0x92, "SetColorTrapping", 3, 0, Ctx::Page, ReadState::None, 0, Data::None, "AllObjectTypes"},
    {0x93, "BezierPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::Points,
     "{NumberOfPoints PointType}|{ControlPoint1 ControlPoint2 EndPoint}"},
    {0x94, "SetAdaptiveHalftoning", 3, 0, Ctx::Page, ReadState::None, 0, Data::None,
     "[AllObjectTypes] [TextObjects] [VectorObjects] [RasterObjects]"},
    {0x95, "BezierRelPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::Points,
     "{NumberOfPoints PointType}|{ControlPoint1 ControlPoint2 EndPoint}"},
    {0x96, "Chord", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x97, "ChordPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x98, "Ellipse", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox"},
    {0x99, "EllipsePath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox"},
    {0x9B, "LinePath", 1, 1, Ctx::Page, ReadState::None, 0, Data::Points, "EndPoint|{NumberOfPoints PointType}"},
    {0x9D, "LineRelPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::Points, "EndPoint|{NumberOfPoints PointType}"},
    {0x9E, "Pie", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox StartPoint EndPoint"},
    {0x9F, "PiePath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox StartPoint EndPoint"},
    {0xA0, "Rectangle", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox"},
    {0xA1, "RectanglePath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox"},
    {0xA2, "RoundRectangle", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox EllipseDimension"},
    {0xA3, "RoundRectanglePath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "BoundingBox EllipseDimension"},
    {0xA8, "Text", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "TextData [XSpacingData] [YSpacingData]"},
    {0xA9, "TextPath", 1, 1, Ctx::Page, ReadState::None, 0, Data::None, "TextData [XSpacingData] [YSpacingData]"},
    {0xB0, "BeginImage", 1, 1, Ctx::Page, ReadState::Image, 1, Data::None,
     "ColorMapping ColorDepth SourceWidth SourceHeight DestinationSize"},
    {0xB1, "ReadImage", 1, 1, Ctx::Reading, ReadState::Image, 0, Data::Image,
     "StartLine BlockHeight CompressMode [PadBytesMultiple] [BlockByteLength]"},
    {0xB2, "EndImage", 1, 1, Ctx::Reading, ReadState::Image, -1, Data::None, ""},
    {0xB3, "BeginRastPattern", 1, 1, Ctx::Page, ReadState::Pattern, 1, Data::None,
     "ColorMapping ColorDepth SourceWidth SourceHeight DestinationSize PatternDefineID PatternPersistence"},
    {0xB4, "ReadRastPattern", 1, 1, Ctx::Reading, ReadState::Pattern, 0, Data::Pattern,
     "StartLine BlockHeight CompressMode [PadBytesMultiple] [BlockByteLength]"},
    {0xB5, "EndRastPattern", 1, 1, Ctx::Reading, ReadState::Pattern, -1, Data::None, ""},
    {0xB6, "BeginScan", 1, 1, Ctx::Page, ReadState::Scan, 1, Data::None, ""},
    {0xB8, "EndScan", 1, 1, Ctx::Reading, ReadState::Scan, -1, Data::None, ""},
    {0xB9, "ScanLineRel", 1, 1, Ctx::Reading, ReadState::Scan, 0, Data::ScanLine, "[NumberOfScanLines]"},
    {0xBF, "PassThrough", 3, 0, Ctx::Page, ReadState::None, 0, Data::PassThrough, ""},
};

// Ids are a number space of their own: 0x41 is ArcDirection here and BeginSession among the
// operators. The types column lists alternatives, so "ub r" accepts a ubyte or a real32; its short
// codes differ from the words type_name returns, and the two can't be compared directly. The
// version belongs to the attribute, not to its operator: SetBrushSource dates from 1.1, but the
// PrimaryArray it may carry from 2.0. Lookups scan the whole table, so the ascending order helps
// the reader and no code depends on it.
const std::vector<AttrRow> kAttrs = {
    {0x02, "PaletteDepth", 1, 1, "ub", E(kColorDepth)},
    {0x03, "ColorSpace", 1, 1, "ub", E(kColorSpace)},
    {0x04, "NullBrush", 1, 1, "ub", E(kZero)},
    {0x05, "NullPen", 1, 1, "ub", E(kZero)},
    {0x06, "PaletteData", 1, 1, "ub_array", NOENUM},
    {0x08, "PatternSelectID", 1, 1, "ss", NOENUM},
    {0x09, "GrayLevel", 1, 1, "ub r", NOENUM},
    {0x0B, "RGBColor", 1, 1, "ub_array r_array", NOENUM},
    {0x0C, "PatternOrigin", 1, 1, "ss_xy", NOENUM},
    {0x0D, "NewDestinationSize", 1, 1, "us_xy", NOENUM},
    {0x0E, "PrimaryArray", 2, 0, "ub_array", NOENUM},
    {0x0F, "PrimaryDepth", 2, 0, "ub", E(kColorDepth)},
    {0x11, "ColorimetricColorSpace", 2, 0, "ub", NOENUM},
    {0x12, "XYChromaticities", 2, 0, "r_array", NOENUM},
    {0x13, "WhiteReferencePoint", 2, 0, "r_array", NOENUM},
    {0x14, "CRGBMinMax", 2, 0, "r_array", NOENUM},
    {0x15, "GammaGain", 2, 0, "r_array", NOENUM},
    {0x1D, "AllObjectTypes", 3, 0, "ub", NOENUM},
    {0x1E, "TextObjects", 3, 0, "ub", NOENUM},
    {0x1F, "VectorObjects", 3, 0, "ub", NOENUM},
    {0x20, "RasterObjects", 3, 0, "ub", NOENUM},
    {0x21, "DeviceMatrix", 1, 1, "ub", E(kDeviceMatrix)},
    {0x22, "DitherMatrixDataType", 1, 1, "ub", E(kDitherType)},
    {0x23, "DitherOrigin", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x24, "MediaDestination", 2, 0, "ub", NOENUM},
    {0x25, "MediaSize", 1, 1, "ub ub_array", NOENUM},
    {0x26, "MediaSource", 1, 1, "ub", NOENUM},
    {0x27, "MediaType", 1, 1, "ub_array", NOENUM},
    {0x28, "Orientation", 1, 1, "ub", NOENUM},
    {0x29, "PageAngle", 1, 1, "ss us", NOENUM},
    {0x2A, "PageOrigin", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x2B, "PageScale", 1, 1, "r_xy ub_xy us_xy", NOENUM},
    {0x2C, "ROP3", 1, 1, "ub", NOENUM},
    {0x2D, "TxMode", 1, 1, "ub", E(kTxMode)},
    {0x2F, "CustomMediaSize", 1, 1, "us_xy r_xy", NOENUM},
    {0x30, "CustomMediaSizeUnits", 1, 1, "ub", E(kMeasure)},
    {0x31, "PageCopies", 1, 1, "us", NOENUM},
    {0x32, "DitherMatrixSize", 1, 1, "us_xy", NOENUM},
    {0x33, "DitherMatrixDepth", 1, 1, "ub", E(kColorDepth)},
    {0x34, "SimplexPageMode", 1, 1, "ub", E(kSimplex)},
    {0x35, "DuplexPageMode", 1, 1, "ub", E(kDuplexMode)},
    {0x36, "DuplexPageSide", 1, 1, "ub", E(kDuplexSide)},
    {0x41, "ArcDirection", 1, 1, "ub", E(kArcDirection)},
    {0x42, "BoundingBox", 1, 1, "ub_box us_box ss_box", NOENUM},
    {0x43, "DashOffset", 1, 1, "ub us ss", NOENUM},
    {0x44, "EllipseDimension", 1, 1, "ub_xy us_xy", NOENUM},
    {0x45, "EndPoint", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x46, "FillMode", 1, 1, "ub", E(kFillMode)},
    {0x47, "LineCapStyle", 1, 1, "ub", E(kLineCap)},
    {0x48, "LineJoinStyle", 1, 1, "ub", E(kLineJoin)},
    {0x49, "MiterLength", 1, 1, "ub us", NOENUM},
    {0x4A, "LineDashStyle", 1, 1, "ub_array us_array ss_array", NOENUM},
    {0x4B, "PenWidth", 1, 1, "ub us", NOENUM},
    {0x4C, "Point", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x4D, "NumberOfPoints", 1, 1, "ub us", NOENUM},
    {0x4E, "SolidLine", 1, 1, "ub", E(kZero)},
    {0x4F, "StartPoint", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x50, "PointType", 1, 1, "ub", E(kDataType)},
    {0x51, "ControlPoint1", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x52, "ControlPoint2", 1, 1, "ub_xy us_xy ss_xy", NOENUM},
    {0x53, "ClipRegion", 1, 1, "ub", E(kClipRegion)},
    {0x54, "ClipMode", 1, 1, "ub", E(kFillMode)},
    {0x62, "ColorDepth", 1, 1, "ub", E(kColorDepth)},
    {0x63, "BlockHeight", 1, 1, "us", NOENUM},
    {0x64, "ColorMapping", 1, 1, "ub", E(kColorMapping)},
    {0x65, "CompressMode", 1, 1, "ub", E(kCompressMode)},
    {0x66, "DestinationBox", 1, 1, "us_box", NOENUM},
    {0x67, "DestinationSize", 1, 1, "us_xy", NOENUM},
    {0x68, "PatternPersistence", 1, 1, "ub", E(kPersistence)},
    {0x69, "PatternDefineID", 1, 1, "ss", NOENUM},
    {0x6B, "SourceHeight", 1, 1, "us", NOENUM},
    {0x6C, "SourceWidth", 1, 1, "us", NOENUM},
    {0x6D, "StartLine", 1, 1, "us", NOENUM},
    {0x6E, "PadBytesMultiple", 2, 0, "ub", NOENUM},
    {0x6F, "BlockByteLength", 2, 0, "ul", NOENUM},
    {0x73, "NumberOfScanLines", 1, 1, "us", NOENUM},
    {0x78, "ColorTreatment", 3, 0, "ub", E(kColorTreatment)},
    {0x81, "CommentData", 1, 1, "ub_array us_array", NOENUM},
    {0x82, "DataOrg", 1, 1, "ub", E(kDataOrg)},
    {0x86, "Measure", 1, 1, "ub", E(kMeasure)},
    {0x88, "SourceType", 1, 1, "ub", E(kSourceType)},
    {0x89, "UnitsPerMeasure", 1, 1, "us_xy r_xy", NOENUM},
    {0x8B, "StreamName", 1, 1, "ub_array us_array", NOENUM},
    {0x8C, "StreamDataLength", 1, 1, "ul", NOENUM},
    {0x8D, "PCLSelectFont", 3, 0, "ub_array us_array", NOENUM},
    {0x8F, "ErrorReport", 1, 1, "ub", E(kErrorReport)},
    {0x91, "VUExtension", 1, 1, "ul", NOENUM},
    {0x92, "VUDataLength", 1, 1, "ul", NOENUM},
    {0x93, "VUAttr1", 1, 1, "ub us ul", NOENUM},
    {0x94, "VUAttr2", 1, 1, "ub us ul", NOENUM},
    {0x95, "VUAttr3", 1, 1, "ub us ul", NOENUM},
    {0x96, "VUAttr4", 1, 1, "ub us ul", NOENUM},
    {0x97, "VUAttr5", 1, 1, "ub us ul", NOENUM},
    {0x98, "VUAttr6", 1, 1, "ub us ul", NOENUM},
    {0xA1, "CharAngle", 1, 1, "ss us r", NOENUM},
    {0xA2, "CharCode", 1, 1, "us ub", NOENUM},
    {0xA3, "CharDataSize", 1, 1, "us ul", NOENUM},
    {0xA4, "CharScale", 1, 1, "r_xy ub_xy us_xy", NOENUM},
    {0xA5, "CharShear", 1, 1, "r_xy ub_xy us_xy ss_xy", NOENUM},
    {0xA6, "CharSize", 1, 1, "us ub r", NOENUM},
    {0xA7, "FontHeaderLength", 1, 1, "us", NOENUM},
    {0xA8, "FontName", 1, 1, "ub_array us_array", NOENUM},
    {0xA9, "FontFormat", 1, 1, "ub", E(kZero)},
    {0xAA, "SymbolSet", 1, 1, "us", NOENUM},
    {0xAB, "TextData", 1, 1, "ub_array us_array", NOENUM},
    {0xAC, "CharSubModeArray", 1, 1, "ub_array", NOENUM},
    {0xAD, "WritingMode", 2, 0, "ub", E(kWritingMode)},
    {0xAF, "XSpacingData", 1, 1, "ss_array ub_array us_array", NOENUM},
    {0xB0, "YSpacingData", 1, 1, "ss_array ub_array us_array", NOENUM},
    {0xB1, "CharBoldValue", 1, 1, "r", NOENUM},
};

#undef E
#undef NOENUM

// The media-size names are kept apart so the table stays one line per attribute.
struct Extra { const char* name; const char* const* names; int count; };
// Entries are found by attribute name, which must match the spelling in kAttrs; a misspelt one
// would simply never be found. The lengths are written out because E no longer exists at this
// point. Each attribute appears once, and extra_enum_name relies on that when a value lies past
// the end of a list.
const Extra kExtraEnums[] = {
    {"MediaSize", kMediaSize, int(sizeof kMediaSize / sizeof kMediaSize[0])},
    {"Orientation", kOrientation, int(sizeof kOrientation / sizeof kOrientation[0])},
    {"MediaSource", kMediaSource, int(sizeof kMediaSource / sizeof kMediaSource[0])},
    {"MediaDestination", kMediaDestination, int(sizeof kMediaDestination / sizeof kMediaDestination[0])},
};

}  // namespace

// Hands out the table itself, not a copy, so references and row pointers stay good while the
// program runs. The tables are vectors built during static initialization: code in another source
// file that runs before main may find them still empty.
const std::vector<OpRow>& all_ops() { return kOps; }
// The same terms as for the operators hold here. A walk over the rows meets the ids in ascending
// order, from 0x02 to 0xB1.
const std::vector<AttrRow>& all_attrs() { return kAttrs; }

// Scans from the first row and returns a pointer into kOps. The table keeps ownership, and as it
// is constant the pointer doesn't go stale through later lookups.
const OpRow* find_op(uint8_t tag) {
    for (const OpRow& o : kOps)
        if (o.tag == tag) return &o;
    // Tags between defined ones end here too: 0x45 lies between EndPage and VendorUnique but has
    // no row. Callers have to test for null before reading a rule or a context.
    return nullptr;
}

// The parameter is wider than the one-byte id in the row on purpose of comparison: 0x102 is
// compared as it stands and finds nothing, where a uint8_t parameter would cut it down to 0x02 and
// return PaletteDepth.
const AttrRow* find_attr(unsigned id) {
    for (const AttrRow& a : kAttrs)
        if (a.id == id) return &a;
    // No row has this id. Gaps are common, for instance 0x07 between PaletteData and
    // PatternSelectID.
    return nullptr;
}

// Serves callers that hold a name, such as one taken from an OpRow rule, instead of a wire id. The
// match is exact and case-sensitive, so brackets, braces and bars of the rule grammar must be
// stripped first.
const AttrRow* find_attr(const std::string& name) {
    for (const AttrRow& a : kAttrs)
        if (name == a.name) return &a;
    // For a name taken from a rule, null means that the rule and kAttrs disagree on the spelling;
    // the compiler can't notice this, since both are plain strings.
    return nullptr;
}

// Splits the tag into an element (low three bits) and a form (the other five) and uses them as
// column and row. For 0xD3 the element is 3 and the form 0xD0, XY, which gives "sint16_xy".
const char* type_name(uint8_t tag) {
    // Columns follow the order of Elem and rows the order scalar, array, xy, box. A new element
    // type needs a column here, an entry in elem_size and a higher limit in both functions.
    static const char* const names[4][6] = {
        {"ubyte", "uint16", "uint32", "sint16", "sint32", "real32"},
        {"ubyte_array", "uint16_array", "uint32_array", "sint16_array", "sint32_array", "real32_array"},
        {"ubyte_xy", "uint16_xy", "uint32_xy", "sint16_xy", "sint32_xy", "real32_xy"},
        {"ubyte_box", "uint16_box", "uint32_box", "sint16_box", "sint32_box", "real32_box"},
    };
    const int e = tag & 7;
    // Three bits can hold 6 and 7, which name no element. Turning them away before the switch
    // keeps the index inside the six columns.
    if (e > 5) return nullptr;
    // The mask keeps the form bits in place, so they compare directly with the Form constants. The
    // forms aren't evenly spaced: 0xD8 lies between XY and Box, matches neither and gives null.
    switch (tag & 0xF8) {
    case Scalar: return names[0][e];
    case Array: return names[1][e];
    case XY: return names[2][e];
    case Box: return names[3][e];
    default: return nullptr;
    }
}

// Expects the bare element code, not a whole data tag: for 0xC1 the caller passes 0xC1 & 7, which
// is 1 and gives 2 bytes, while 0xC1 itself is beyond the table and gives 0. The result is the
// size of one element, so an xy pair takes twice as much and a box four times.
int elem_size(uint8_t elem) {
    // Indexed by Elem: ubyte, uint16, uint32, sint16, sint32, real32.
    static const int sizes[] = {1, 2, 4, 2, 4, 4};
    return elem < 6 ? sizes[elem] : 0;
}

// Names of enumerated values that the attribute table leaves open (device-specific ranges).
const char* extra_enum_name(const std::string& attr, unsigned v) {
    // A matching name with a value past its list doesn't end the search. MediaSize 96 fails the
    // test against 22 entries, matches no later entry and so reaches the special case below.
    for (const Extra& e : kExtraEnums)
        if (attr == e.name && int(v) < e.count) return e.names[v];
    if (attr == "MediaSize" && v == 96) return "eDefaultPaperSize";
    // Null covers two cases that the caller can't tell apart: an attribute that isn't in
    // kExtraEnums, even if kAttrs has names for it, as with Measure, and a value without a name,
    // such as MediaSize 22.
    return nullptr;
}

}  // namespace pclxl
