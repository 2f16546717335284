// Layout of the private block that follows the public DEVMODE: every field at its persisted
// offset and width. Typed out by a script from the field list; the asserts at the end pin
// every named field's offset and width, so a slip in either fails the build.
#pragma once
#include <cstddef>
#include "plat/types.h"

// Maps a fixed block of 19672 bytes onto one struct, so that a field can be reached by name at the
// place where the persisted format keeps it. Small records come first, each with its size pinned,
// and are then nested in OEMDEV, some of them several times. One-byte packing removes the
// compiler's own padding, and the gaps of the format are spelled out as reserved members instead.
// A width changed anywhere moves whatever follows it, and the checks at the end turn that into a
// build error. The offsets hold where HANDLE is 8 bytes wide, so a 32-bit build does not compile.
#define OEMDEV_SIZE 19672u
// The low byte comes first in memory: 0x53 'S', 0x50 'P', 0x4C 'L', 0x58 'X'. The block's
// signature member is four CHARs with no room for a terminator, so it has to be compared as four
// bytes, not as a null-ended string.
#define OEMDEV_SIGNATURE 0x584C5053u  // "SPLX" read as a little-endian word
#define OEMDEV_VERSION 1u

// Tags of the installed package, compared with the block's szModel and szPDL.
inline constexpr char kOemModelTag[] = "XR7700_7";
// With its terminator this takes 6 of the 16 bytes of szPDL, and the model tag above takes 9 of
// the 16 of szModel. A longer tag has to stay within 15 characters to fit there as a null-ended
// string.
inline constexpr char kOemPdlTag[] = "PCLXL";

// Output paper codes that stand for "the same as the input paper".
inline constexpr LONG kOutSameAsInputA = 356;
// Both 356 and 357 carry this meaning, so a test for "same as input" has to accept either. They
// are LONG here while the block's paper codes are SHORT; both values fit a SHORT, so a comparison
// loses nothing.
inline constexpr LONG kOutSameAsInput = 357;

#pragma pack(push, 1)

// 32 bytes of key, a LONG, four SHORTs, 256 bytes of name and one byte: 32 + 4 + 8 + 256 + 1 =
// 301. The odd size means that neighbours in an array alternate between even and odd addresses.
struct PTInfo {
    CHAR szKey[32];                                      // +0
    // Aligned within the record, but not where the record itself starts at an odd offset. Read it
    // through the packed struct; a plain LONG pointer to it may be misaligned.
    LONG nValue;                                         // +32
    SHORT nPaperType2;                                   // +36
    SHORT nPaperWeight;                                  // +38
    SHORT nPaperWeightUnit;                              // +40
    SHORT nPaperColor;                                   // +42
    // 128 wide units are 256 bytes, from +44 up to +300. Length limits for string calls count
    // units, so they take 128 and not sizeof.
    WCHAR tcPaperColorName[128];                         // +44
    // The last byte of the record. With default packing the struct would be padded to 304 bytes,
    // and an array of it would drift by 3 bytes per element.
    BYTE nPaperPrePunched;                               // +300
};
static_assert(sizeof(PTInfo) == 301);

// Two 32-bit values, twice the width of SIZE16 further down. The block uses both forms side by
// side, so copy member by member between them and check the range when narrowing.
struct SIZE32 {
    LONG cx;                                             // +0
    LONG cy;                                             // +4
};
static_assert(sizeof(SIZE32) == 8);

// Used six times in the block: once for the input tray, three times directly for covers and twice
// inside CoverMFPInfo. A change to it therefore moves offsets in six places. Its 407 bytes are
// odd, so a field that follows directly changes parity.
struct PPFValue {
    // 64 wide units take 128 bytes, which is why the index behind it sits at +128.
    WCHAR szPPFName[64];                                 // +0
    SHORT nPPFIndex;                                     // +128
    SHORT nPPFPaper;                                     // +130
    // A pair of LONGs in spite of the "sz" in its name; it holds no text. It spans +132 to +139.
    SIZE32 szPPFPaperSize;                               // +132
    SHORT nPPFFeedDirection;                             // +140
    SHORT nPPFType;                                      // +142
    SHORT nPPFWeightUnit;                                // +144
    SHORT nPPFWeight;                                    // +146
    SHORT nPPFColor;                                     // +148
    // Starts at +150, an even place within the record. In a record that itself starts at an odd
    // offset the wide characters are misaligned, so a WCHAR pointer into it has to be treated as
    // unaligned.
    WCHAR szPPFColorName[128];                           // +150
    // At 150 + 256 = 406, the single byte that brings the record to 407.
    BYTE nPPFHole;                                       // +406
};
static_assert(sizeof(PPFValue) == 407);

// 2 + 256 + 4 * 2 + 1 = 267 bytes. TrayEntryNameSet puts a filler byte between two of these, so
// that the next one starts at an even offset again.
struct TrayEntryName {
    SHORT nEntryNameIndex;                               // +0
    // Begins at +2, right behind the index, and its 128 units end at +258.
    WCHAR szValueEntryName[128];                         // +2
    SHORT nValueTray;                                    // +258
    SHORT nValueMediaType;                               // +260
    SHORT nValueMediaWeight;                             // +262
    SHORT nValueMediaColor;                              // +264
    // Ends the record at an odd size. The filler that follows it in the block belongs to the
    // enclosing struct and not to this one.
    BYTE nValueMediaPunch;                               // +266
};
static_assert(sizeof(TrayEntryName) == 267);

// Same shape as SIZE32, but a type of its own with x and y, so the two cannot be assigned to each
// other by mistake.
struct POINT32 {
    LONG x;                                              // +0
    LONG y;                                              // +4
};
static_assert(sizeof(POINT32) == 8);

// Fixed parts first: 32 bytes of key, then three wide texts of 64, 258 and 64 bytes reach +418.
// The numbers behind them bring the total to 449.
struct WMInfo {
    CHAR szKey[32];                                      // +0
    WCHAR szWmkTitle[32];                                // +32
    // 129 units hold 128 characters and a terminator. They take 258 bytes, so the next text starts
    // at 96 + 258 = 354.
    WCHAR szWmkStr[129];                                 // +96
    WCHAR szFontName[32];                                // +354
    SHORT nStyle;                                        // +418
    WORD wSize;                                          // +420
    // At +422, which is not a multiple of 4; default alignment would put it at +424 and shift the
    // rest of the record.
    LONG crColor;                                        // +422
    SHORT nAngle;                                        // +426
    // Two LONG pairs follow each other here, at +428 and +436. In the block, whose copy of the
    // record starts at 11840, they land at 12268 and 12276.
    POINT32 ptWmkPos;                                    // +428
    POINT32 ptStrPOS;                                    // +436
    WORD wFrame;                                         // +444
    BYTE bBkGrnd;                                        // +446
    BYTE bFstPg;                                         // +447
    // The third of three single bytes behind wFrame; 446 + 3 gives the size of 449.
    BYTE bMultiStamp;                                    // +448
};
static_assert(sizeof(WMInfo) == 449);

// Occurs twice in the block, once per side. Packed it is 26 bytes; with default alignment the
// SHORT at +19 and the LONG at +21 would move and the record would grow to 32.
struct ImgShiftSide {
    BYTE byHShift;                                       // +0
    BYTE byVShift;                                       // +1
    SHORT nX;                                            // +2
    SHORT nY;                                            // +4
    SHORT nInterval;                                     // +6
    SHORT nOffset;                                       // +8
    // First of four members that repeat the four SHORTs from +2 under an _Inch name, 8 bytes
    // further on: nX at +2 and nX_Inch at +10, nOffset at +8 and nOffset_Inch at +16.
    SHORT nX_Inch;                                       // +10
    SHORT nY_Inch;                                       // +12
    SHORT nInterval_Inch;                                // +14
    SHORT nOffset_Inch;                                  // +16
    // This single byte at +18 pushes the next two members to the odd offsets 19 and 21.
    BYTE bImgShiftPOD_Precision;                         // +18
    SHORT nInterval2;                                    // +19
    // Four bytes wide, while nInterval2 in front of it has two. The pair cannot be handled by one
    // routine that takes SHORT pointers.
    LONG nInterval2_Inch;                                // +21
    BYTE bImgShiftPOD_Pageset;                           // +25
};
static_assert(sizeof(ImgShiftSide) == 26);

// 2 + 4 + 2 = 8 bytes. Default alignment would move the LONG to +4 and make the record 12 bytes
// long.
struct DateTimeFormat {
    WORD wDateFormat;                                    // +0
    // A LONG although the name starts with "b", so a copy through a BYTE would lose three of its
    // four bytes.
    LONG bTimeFormat;                                    // +2
    WORD wTimeFormat;                                    // +6
};
static_assert(sizeof(DateTimeFormat) == 8);

// An index and a name of 48 units: 2 + 96 = 98 bytes. The block holds nine of these, several in
// unbroken runs, where the start of one is the start of the last plus 98.
struct ColorInfoName {
    SHORT nIndex;                                        // +0
    WCHAR szName[48];                                    // +2
};
static_assert(sizeof(ColorInfoName) == 98);

// Two names of 41 units, a LONG and 4 filler bytes: 82 + 82 + 4 + 4 = 172. The block holds eight
// records of this kind.
struct ProfileEntry {
    // Room for 40 characters and the terminator; 41 * 2 = 82 bytes.
    WCHAR szProfileName[41];                             // +0
    WCHAR szDownloadName[41];                            // +82
    LONG dwSrcType;                                      // +164
    // Part of the record's size. Without it the records that follow each other in the block would
    // start 4 bytes too early, 8 by the third.
    BYTE reserved_168[4];                                // +168
};
static_assert(sizeof(ProfileEntry) == 172);

// Two SHORTs, so a side can be at most 32767 of whatever unit it is stored in. It is half the size
// of SIZE32, and a cast between the two reads the wrong bytes.
struct SIZE16 {
    SHORT cx;                                            // +0
    SHORT cy;                                            // +2
};
static_assert(sizeof(SIZE16) == 4);

// 8 bytes, against 16 for the Windows RECT. It cannot be passed by cast to a function that takes a
// RECT; the four values have to be copied one by one.
struct RECT16 {
    SHORT left;                                          // +0
    SHORT top;                                           // +2
    SHORT right;                                         // +4
    SHORT bottom;                                        // +6
};
static_assert(sizeof(RECT16) == 8);

// Two groups of the same shape, one byte, a SHORT, a PPFValue and a SHORT, which take 1 + 2 + 407
// + 2 = 412 bytes each. Three more bytes end the record at 827.
struct CoverMFPInfo {
    BYTE bPIFCover;                                      // +0
    // At an odd offset because of the single byte in front of it. The nested record that follows
    // starts at +3, which is odd as well.
    SHORT nPIFCoverTray;                                 // +1
    PPFValue PIFCoverPPFValue;                           // +3
    SHORT nPIFCoverNum;                                  // +410
    // The second group starts here, 412 bytes behind the first, and repeats its members in the
    // same order.
    BYTE bPIBCover;                                      // +412
    SHORT nPIBCoverTray;                                 // +413
    PPFValue PIBCoverPPFValue;                           // +415
    SHORT nPIBCoverNum;                                  // +822
    // Behind both groups, at 2 * 412 = 824, and so not tied to one of them by position.
    BYTE bUsePerPageSet;                                 // +824
    SHORT nPerPageList;                                  // +825
};
static_assert(sizeof(CoverMFPInfo) == 827);

// Three groups with different prefixes and no gaps: +0 to +9, +10 to +33 and +34 to +45. The
// number of single bytes varies, so several SHORTs and the three LONGs sit at odd offsets.
struct DateTimePageNoInfo {
    BYTE bDateTime;                                      // +0
    SHORT nDT_PagetoPrint;                               // +1
    SHORT nDT_Color;                                     // +3
    SHORT nDT_Position;                                  // +5
    BYTE nDT_Font;                                       // +7
    BYTE nDT_FontSize;                                   // +8
    BYTE bDT_PrintToOutside;                             // +9
    BYTE bPageNo;                                        // +10
    // The first of three LONGs in a row, at +11, +15 and +19. None of them is aligned within the
    // record.
    LONG nPN_StartPage;                                  // +11
    LONG nPN_StartNum;                                   // +15
    LONG nPN_ChapterNum;                                 // +19
    BYTE bPN_PageNumFormat;                              // +23
    BYTE bPN_PrintCoverCK;                               // +24
    SHORT nPN_PrintCover;                                // +25
    SHORT nPN_PrintNumColor;                             // +27
    SHORT nPN_PrintNumPos;                               // +29
    BYTE nPN_Font;                                       // +31
    BYTE nPN_FontSize;                                   // +32
    BYTE bPN_PrintToOutside;                             // +33
    // Starts the third group. The block also has a member of the same name at its own level, which
    // is a different byte.
    BYTE bNumbering;                                     // +34
    // A SHORT, while nPN_StartNum in the group before is a LONG. A value moved from there to here
    // has to fit 16 bits.
    SHORT nNM_StartNum;                                  // +35
    SHORT nNM_PagetoPrint;                               // +37
    SHORT nNM_Color;                                     // +39
    SHORT nNM_Position;                                  // +41
    BYTE nNM_Style;                                      // +43
    BYTE nNM_FontSize;                                   // +44
    BYTE bNM_PrintToOutside;                             // +45
};
static_assert(sizeof(DateTimePageNoInfo) == 46);

// Four single bytes, so the record has no alignment needs and can start at an odd offset without
// harm.
struct DevOvlSide {
    BYTE nDevOvlNo;                                      // +0
    BYTE nDevOvlColor;                                   // +1
    BYTE nDevOvlDensity;                                 // +2
    BYTE nDevOvlPlacement;                               // +3
};
static_assert(sizeof(DevOvlSide) == 4);

// A switch byte and a four-byte side, twice, then two bytes: 5 + 5 + 2 = 12.
struct DevOvlInfoRec {
    BYTE bDevOvlSurfacePrint;                            // +0
    DevOvlSide DevOvlSurface;                            // +1
    BYTE bDevOvlBackPrint;                               // +5
    DevOvlSide DevOvlBack;                               // +6
    BYTE bDevOvlSameSurface;                             // +10
    BYTE nDevOvlPages;                                   // +11
};
static_assert(sizeof(DevOvlInfoRec) == 12);

// The first byte is unsigned, the three behind it are signed and run from -128 to 127. Reading
// them as BYTE turns -1 into 255.
struct ColorMatch {
    BYTE nType;                                          // +0
    int8_t nBrightness;                                  // +1
    int8_t nContrast;                                    // +2
    int8_t nSaturation;                                  // +3
};
static_assert(sizeof(ColorMatch) == 4);

// Four signed bytes, the same size as ColorMatch. The two follow each other in several places, and
// swapping them would not change a size, so the size checks alone would not notice.
struct ColorBalance {
    int8_t nCyan;                                        // +0
    int8_t nMagenta;                                     // +1
    int8_t nYellow;                                      // +2
    int8_t nBlack;                                       // +3
};
static_assert(sizeof(ColorBalance) == 4);

// Three signed bytes and no filler, which makes the records built from it odd in length.
struct ColorOthers {
    int8_t nPureBlack;                                   // +0
    int8_t nScreen;                                      // +1
    int8_t nSmoothing;                                   // +2
};
static_assert(sizeof(ColorOthers) == 3);

// The same three parts that ColorAdjustMFPInfo keeps under its "All" names, joined into one
// record: 4 + 4 + 3 = 11 bytes.
struct ColorAdjustEach {
    ColorMatch Match;                                    // +0
    ColorBalance Balance;                                // +4
    ColorOthers Others;                                  // +8
};
static_assert(sizeof(ColorAdjustEach) == 11);

// Two bytes in place of the eleven of ColorAdjustEach. It cannot stand in for that record.
struct ColorAdjustEtc {
    int8_t nMatchBalance;                                // +0
    int8_t nScreenSmooth;                                // +1
};
static_assert(sizeof(ColorAdjustEtc) == 2);

// Two bytes, then the three parts as separate members up to +13, then the records: 13 + 11 + 11 +
// 2 + 11 = 48.
struct ColorAdjustMFPInfo {
    BYTE nMatchSettings;                                 // +0
    BYTE nMatchType;                                     // +1
    ColorMatch MatchAll;                                 // +2
    ColorBalance BalanceAll;                             // +6
    ColorOthers OthersAll;                               // +10
    ColorAdjustEach EachText;                            // +13
    ColorAdjustEach EachPhoto;                           // +24
    // The short form, 2 bytes from +35. The member behind it carries the full 11-byte form and
    // therefore starts at +37.
    ColorAdjustEtc EachEtc;                              // +35
    ColorAdjustEach EachEtcType2;                        // +37
};
static_assert(sizeof(ColorAdjustMFPInfo) == 48);

// Two bytes at an even place in the block, right behind four single bytes that start at 13818.
struct ColorICMInfo {
    BYTE nMethod;                                        // +0
    BYTE nIntent;                                        // +1
};
static_assert(sizeof(ColorICMInfo) == 2);

// Four single bytes. Three of these records follow each other in the block, 4 bytes apart.
struct ColorObjectInfo {
    BYTE nColorChg;                                      // +0
    BYTE nScreen;                                        // +1
    BYTE nMkBlack;                                       // +2
    BYTE nDestProfile;                                   // +3
};
static_assert(sizeof(ColorObjectInfo) == 4);

// Four records of 267 bytes with one filler byte between two of them, so they start 268 apart: +0,
// +268, +536 and +804. There is no filler behind the last: 4 * 267 + 3 = 1071. An array of padded
// elements would be 1072 bytes and would move what follows.
struct TrayEntryNameSet {
    TrayEntryName InTaryEntryName;                       // +0
    BYTE reserved_267;                                   // +267
    TrayEntryName PBTaryEntryName;                       // +268
    BYTE reserved_535;                                   // +535
    TrayEntryName FCTaryEntryName;                       // +536
    BYTE reserved_803;                                   // +803
    TrayEntryName BCTaryEntryName;                       // +804
};
static_assert(sizeof(TrayEntryNameSet) == 1071);

// The whole block. The number in a reserved member's name is its own offset, so a gap can be found
// and checked by name. Keep the gaps in place when a field is added: take bytes out of a reserved
// member and leave the offsets behind it as they are.
struct OEMDEV {
    DWORD dwSize;                                        // +0
    // CHARs with a "dw" name. Four bytes at +4 without a terminator.
    CHAR dwSignature[4];                                 // +4
    DWORD dwVersion;                                     // +8
    DWORD dwSize2;                                       // +12
    // 16 bytes, terminator included if it is read as a string. These are narrow characters, unlike
    // the WCHAR names that fill most of the longer fields.
    CHAR szModel[16];                                    // +16
    CHAR szPDL[16];                                      // +32
    // Holds +48 to +51, so that the LONG behind it starts at +52.
    BYTE reserved_48[4];                                 // +48
    // A LONG flag of four bytes. Flags in this block are BYTE or LONG, and the "b" prefix does not
    // tell which, so look at the type before copying one by width.
    LONG bPassthruOff;                                   // +52
    // Eight bytes that bring the next member to +64, a multiple of its size.
    BYTE reserved_56[8];                                 // +56
    // The one member whose width depends on the build: 8 bytes in a 64-bit one. With 4 bytes the
    // members behind it would move down by 4 and the checks would fail. A handle number means
    // something just where it was opened, so a value found in stored bytes is not an open printer.
    HANDLE hPrinter;                                     // +64
    BYTE nOrientation;                                   // +72
    BYTE reserved_73;                                    // +73
    SHORT nPaperSize;                                    // +74
    SIZE16 sizPaper;                                     // +76
    RECT16 rcMargin;                                     // +80
    // The unit byte comes first and pushes the SHORT pair behind it to +89, an odd offset.
    BYTE byUnitInUserDefPaper;                           // +88
    SIZE16 sizInUserDefPaperMM;                          // +89
    // Three bytes that bring the LONG pair to +96: 89 + 4 = 93, and 93 + 3 = 96.
    BYTE reserved_93[3];                                 // +93
    // LONGs here, while the MM pair is made of SHORTs. The same size is kept in two widths, and
    // one cannot be copied over the other.
    SIZE32 sizInUserDefPaperIN;                          // +96
    // The members for the output paper start here and mirror the input ones, but not at a constant
    // distance: the unit byte is at 110 against 88, a shift of 22, and the LONG pair at 116
    // against 96, a shift of 20.
    SHORT nOutPaperSize;                                 // +104
    SIZE16 sizOutPaper;                                  // +106
    BYTE byUnitOutUserDefPaper;                          // +110
    SIZE16 sizOutUserDefPaperMM;                         // +111
    // One filler byte suffices here, where the input side needs three: 111 + 4 = 115, and 116 is
    // already a multiple of 4.
    BYTE reserved_115;                                   // +115
    SIZE32 sizOutUserDefPaperIN;                         // +116
    BYTE bScaleAuto;                                     // +124
    BYTE reserved_125;                                   // +125
    SHORT nScale;                                        // +126
    SHORT nDefaultSource;                                // +128
    SHORT nMediaType;                                    // +130
    SHORT nFeedDirection;                                // +132
    BYTE nWeightUnitDoc;                                 // +134
    // Starts at the odd offset 135, because a single byte stands in front of it. Its SHORTs, its
    // LONG and its wide text are therefore misaligned.
    PTInfo PTInfoAuto;                                   // +135
    // Element i starts at 436 + 301 * i. The last, with i = 16, starts at 5252 and ends at 5553,
    // where the next member begins. An index of 17 would reach into that member.
    PTInfo PTInfoEach[17];                               // +436
    // At 5553, odd again, and 407 bytes long. It ends at 5960, which puts the SHORT behind it at
    // an even offset without a filler.
    PPFValue InTrayPPFValue;                             // +5553
    SHORT nPPFOutPaperSize;                              // +5960
    SIZE16 sizPPFOutPaper;                               // +5962
    // Unsigned, so it runs to 65535; a copy into a SHORT turns values above 32767 negative.
    WORD nCopies;                                        // +5966
    BYTE bCollate;                                       // +5968
    BYTE bJobOffset;                                     // +5969
    BYTE nPrintPosition;                                 // +5970
    BYTE nOutputMethod;                                  // +5971
    // 16 characters and a terminator, wide: 17 * 2 = 34 bytes. The member behind it is narrow, so
    // the two need different string calls.
    WCHAR szSecurePrintID[17];                           // +5972
    // Narrow, 73 bytes, and so it ends at the odd offset 6079; the filler there moves the length
    // behind it to 6080.
    CHAR szSecurePrintPass[73];                          // +6006
    BYTE reserved_6079;                                  // +6079
    SHORT nSecurePrintPassLen;                           // +6080
    // 31 units are 62 bytes: 6082 + 62 = 6144, the start of the next member. Text written past the
    // 31st unit would land in it.
    WCHAR szBoxFileName[31];                             // +6082
    WCHAR szBoxNumber[17];                               // +6144
    BYTE bHDDSave;                                       // +6178
    BYTE bPopupDocNameDlg;                               // +6179
    // 260 units, the size of MAX_PATH, so the longest text is 259 units and a terminator.
    WCHAR szOutputFileName[260];                         // +6180
    // 257 units with the terminator, as the member after it has too. They take 514 bytes each:
    // 6700, 7214, 7728.
    WCHAR szBoxName[257];                                // +6700
    WCHAR szBoxFolderName[257];                          // +7214
    // Narrow and 273 bytes long, with its own length member at 8002. The one filler byte at 8001
    // is there because 273 is odd.
    CHAR szFolderPass[273];                              // +7728
    BYTE reserved_8001;                                  // +8001
    SHORT nFolderPassLen;                                // +8002
    BYTE bPaperOption1;                                  // +8004
    BYTE bPaperOption2;                                  // +8005
    BYTE bUserAuth;                                      // +8006
    BYTE nBoxHoldType;                                   // +8007
    // From here to 8301 narrow texts and single bytes follow each other without a filler: 193, 73,
    // 1, 9 and 17 bytes. Alignment plays no part for them, but an overlong write goes straight
    // into the next member.
    CHAR szQXUserName[193];                              // +8008
    CHAR szQXUserKey[73];                                // +8201
    BYTE bAccountTrack;                                  // +8274
    CHAR szQXSectionName[9];                             // +8275
    CHAR szQXSectionKey[17];                             // +8284
    BYTE reserved_8301;                                  // +8301
    SHORT nServerSetting;                                // +8302
    // 81 units, 162 bytes, ending at 8466. Wide texts like this one and the next share the area
    // with narrow ones, so take the character width from the type.
    WCHAR szTreeDomainName[81];                          // +8304
    WCHAR szExpenseCode[9];                              // +8466
    // The same width as szSecurePrintPass and built the same way: 73 bytes, a filler byte, then
    // the length as a SHORT.
    CHAR szServerPass[73];                               // +8484
    BYTE reserved_8557;                                  // +8557
    SHORT nServerPassLen;                                // +8558
    SHORT nFullBleed;                                    // +8560
    BYTE bFullBleed_PostCard;                            // +8562
    BYTE bNup;                                           // +8563
    // The block has a second member with a similar name, byNupPages at 9601. They are two bytes at
    // two places, and writing one does not change the other.
    BYTE nNup;                                           // +8564
    BYTE nPageLayout;                                    // +8565
    // Not the same byte as bNupBorder at 9603.
    BYTE bNupBorder_ui;                                  // +8566
    BYTE bPageBorder;                                    // +8567
    BYTE nPosterMarginLine;                              // +8568
    BYTE bRotate180;                                     // +8569
    BYTE bStopBlankPaper;                                // +8570
    BYTE bChapterMode;                                   // +8571
    // 512 units are 1024 bytes, the largest single text of the block; it ends at 9596.
    WCHAR szChapterPage[512];                            // +8572
    BYTE nDuplex;                                        // +9596
    BYTE bMusenToji;                                     // +9597
    // Easy to mix up with byBookletOrder: this one is at 9598, the other at 9606.
    BYTE nBookletOrder;                                  // +9598
    BYTE bBookletBorder;                                 // +9599
    BYTE bPrintOrder;                                    // +9600
    // Starts a second run of layout members, with "by" names where the first run from 8563 has "n"
    // names. Neither run can be copied onto the other, since the order of the members differs.
    BYTE byNupPages;                                     // +9601
    BYTE byNupOrder;                                     // +9602
    BYTE bNupBorder;                                     // +9603
    BYTE byPosterPages;                                  // +9604
    BYTE bPosterBorder;                                  // +9605
    BYTE byBookletOrder;                                 // +9606
    BYTE reserved_9607;                                  // +9607
    // From here on WORDs follow, so the filler byte at 9607 makes the offset even.
    WORD wBookletSheets;                                 // +9608
    WORD wBookletMargin;                                 // +9610
    BYTE bBinding;                                       // +9612
    BYTE nBinding;                                       // +9613
    BYTE bBindingSame;                                   // +9614
    BYTE byBindingUnit;                                  // +9615
    // Up and down come as a pair, and the pair is then repeated under _Inch names 4 bytes further
    // on, at 9620 and 9622.
    SHORT nBindingUp;                                    // +9616
    SHORT nBindingDown;                                  // +9618
    SHORT nBindingUp_Inch;                               // +9620
    SHORT nBindingDown_Inch;                             // +9622
    BYTE nBindingMode;                                   // +9624
    BYTE bImgShift;                                      // +9625
    BYTE byImageShiftUnit;                               // +9626
    BYTE nImgShiftSetting;                               // +9627
    // 26 bytes from 9628 on. The spelling "Fron" is part of the member's name and is used again in
    // the checks below, so a rename has to cover both.
    ImgShiftSide ImgShiftFronSide;                       // +9628
    // Starts at 9628 + 26 = 9654. A member of the back side is thus 26 bytes behind its
    // counterpart on the front side.
    ImgShiftSide ImgShiftBackSide;                       // +9654
    BYTE bImgShiftBackAuto;                              // +9680
    BYTE reserved_9681;                                  // +9681
    // Four SHORTs outside the two side records, front pair first and back pair second, from 9682
    // to 9689.
    SHORT nFrontImgShiftGap;                             // +9682
    SHORT nFrontImgShiftOutOfs;                          // +9684
    SHORT nBackImgShiftGap;                              // +9686
    SHORT nBackImgShiftOutOfs;                           // +9688
    BYTE bBookletSplit;                                  // +9690
    BYTE reserved_9691;                                  // +9691
    SHORT nBookletSplitUnit;                             // +9692
    BYTE bBookSpread;                                    // +9694
    // The switch, the mode and the width are three separate bytes; the member for the centre
    // staple is a LONG far behind, at 19588.
    BYTE bStaple;                                        // +9695
    BYTE nStapleMode;                                    // +9696
    BYTE nStapleWidth;                                   // +9697
    BYTE bPunch;                                         // +9698
    BYTE nPunchNum;                                      // +9699
    // A SHORT among single bytes. It needs no filler, because the bytes in front of it come out
    // even at 9700.
    SHORT nOutBin;                                       // +9700
    BYTE nOutputMode;                                    // +9702
    BYTE bCenterStapleFold;                              // +9703
    BYTE bCenterErase;                                   // +9704
    BYTE bFolding;                                       // +9705
    BYTE nFoldingMode;                                   // +9706
    BYTE bTrim;                                          // +9707
    BYTE bLayout;                                        // +9708
    BYTE nLayoutMode;                                    // +9709
    BYTE bPageLoop;                                      // +9710
    BYTE reserved_9711;                                  // +9711
    // The filler at 9711 keeps this SHORT at an even offset, and the two bytes behind it are a gap
    // as well.
    SHORT nPageLoopNum;                                  // +9712
    BYTE reserved_9714[2];                               // +9714
    BYTE nTabPaperEjection;                              // +9716
    BYTE bPileMode;                                      // +9717
    BYTE bTandem;                                        // +9718
    BYTE bRingBinding;                                   // +9719
    BYTE bRB_FrontFace;                                  // +9720
    BYTE bRB_BackFace;                                   // +9721
    BYTE bPerfectBinding;                                // +9722
    BYTE bTABImageShift;                                 // +9723
    BYTE bPaperArrangement;                              // +9724
    BYTE nCoverMode;                                     // +9725
    BYTE nCoverTray;                                     // +9726
    // Starts at 9727, so its inner fields are at odd offsets, unlike those of the two cover
    // records further on, which start at even ones.
    PPFValue PBCoverPPFValue;                            // +9727
    // A unit byte, a SHORT pair at an odd offset, one filler and a LONG pair, the same pattern as
    // for the user-defined output paper at 110.
    BYTE byPB_UserPaperUnit;                             // +10134
    SIZE16 sizPB_UserPaperMM;                            // +10135
    BYTE reserved_10139;                                 // +10139
    SIZE32 sizPB_UserPaperIN;                            // +10140
    BYTE bCoverDuplex;                                   // +10148
    BYTE bCoverTrim;                                     // +10149
    BYTE bCoverGlossyMode;                               // +10150
    BYTE reserved_10151;                                 // +10151
    SHORT nSpinWidth_mm;                                 // +10152
    SHORT nTABWidth_mm;                                  // +10154
    BYTE bFrontCover;                                    // +10156
    BYTE nFrontCoverMode;                                // +10157
    SHORT nFrontCoverTray;                               // +10158
    // At 10160, a multiple of 16, so the SHORTs, the LONG pair and the wide texts inside are
    // aligned here.
    PPFValue FCoverPPFValue;                             // +10160
    BYTE reserved_10567;                                 // +10567
    SHORT FCoverInsertPageNum;                           // +10568
    BYTE bBackCover;                                     // +10570
    BYTE nBackCoverMode;                                 // +10571
    SHORT nBackCoverTray;                                // +10572
    // At 10574, even but not a multiple of 4. The SHORTs inside are aligned, the LONG pair at
    // 10706 is not.
    PPFValue BCoverPPFValue;                             // +10574
    BYTE reserved_10981;                                 // +10981
    SHORT BCoverInsertPageNum;                           // +10982
    BYTE bOHP;                                           // +10984
    BYTE nOHPMode;                                       // +10985
    SHORT nOHPTray;                                      // +10986
    // 827 bytes from 10988 to 11814. It brings two more PPFValue records into the block, at 10991
    // and 11403.
    CoverMFPInfo CoverMFP;                               // +10988
    // Thirteen bytes, because the record before it ends at the odd 11815 and the LONG behind it
    // belongs at 11828.
    BYTE reserved_11815[13];                             // +11815
    LONG bPPSRepeatOn;                                   // +11828
    SHORT nPPSRepeatIntervalNum;                         // +11832
    SHORT nTabIndexInfo;                                 // +11834
    BYTE bWmk;                                           // +11836
    BYTE reserved_11837;                                 // +11837
    WORD wWmkListPos;                                    // +11838
    // 449 bytes from 11840, ending at 12289. The single bytes that follow directly need no filler.
    WMInfo WmkInfo;                                      // +11840
    BYTE bHeadFooter;                                    // +12289
    // A block-level byte. DateTimePageNo has a member of the same name, which lies at 12468.
    BYTE bNumbering;                                     // +12290
    BYTE nNumberingType;                                 // +12291
    BYTE nNumberingDensity;                              // +12292
    BYTE nNumberingColor;                                // +12293
    BYTE nNumberingMode;                                 // +12294
    BYTE reserved_12295;                                 // +12295
    SHORT nNumberingStartNum;                            // +12296
    BYTE bDateStamp;                                     // +12298
    BYTE nDateStampType;                                 // +12299
    BYTE nDateStampMode;                                 // +12300
    BYTE bPageStamp;                                     // +12301
    BYTE nPageStampMode;                                 // +12302
    BYTE reserved_12303;                                 // +12303
    SHORT nPageStampStartPage;                           // +12304
    SHORT nPageStampStartNum;                            // +12306
    SHORT nHFE_DevSetting;                               // +12308
    BYTE bHFE_PrintHeader;                               // +12310
    BYTE bHFE_PrintFooter;                               // +12311
    // Signed, in spite of the "dw" in its name. dwStartNumber at 12496 is another LONG with a
    // similar name.
    LONG dwHFE_StartNumber;                              // +12312
    BYTE bHFE_Digit;                                     // +12316
    BYTE nHFE_PagetoPrint;                               // +12317
    SHORT nHFE_TextColor;                                // +12318
    BYTE nHFE_HeaderPos;                                 // +12320
    BYTE nHFE_FooterPos;                                 // +12321
    BYTE bCopyProtect;                                   // +12322
    BYTE nCSE_CopyProtectOp;                             // +12323
    // Again 73 narrow bytes, one filler and a SHORT length. The pattern occurs four times in the
    // block with this size, and twice more with other sizes.
    CHAR szCopyGuardPass[73];                            // +12324
    BYTE reserved_12397;                                 // +12397
    SHORT nCopyGuardPassLen;                             // +12398
    BYTE bStamp;                                         // +12400
    BYTE nStampType;                                     // +12401
    BYTE nFixedStamp;                                    // +12402
    BYTE nRecordStamp;                                   // +12403
    BYTE bTimeDate;                                      // +12404
    BYTE nDateFormat;                                    // +12405
    BYTE nTimeFormat;                                    // +12406
    BYTE nPattern;                                       // +12407
    BYTE nPatternSize;                                   // +12408
    BYTE reserved_12409;                                 // +12409
    // The block's own angle, a SHORT at 12410. WmkInfo carries one of the same name at 12266.
    SHORT nAngle;                                        // +12410
    BYTE bBannerPage;                                    // +12412
    BYTE reserved_12413;                                 // +12413
    SHORT nBannerPageTray;                               // +12414
    BYTE bSerialNo;                                      // +12416
    BYTE bDistributionNumber;                            // +12417
    BYTE bJobNumber;                                     // +12418
    BYTE bCompositeMethod;                               // +12419
    BYTE nCPE_CP_Placement;                              // +12420
    BYTE nCPE_SS_Placement;                              // +12421
    BYTE nBackPattern;                                   // +12422
    BYTE reserved_12423;                                 // +12423
    SHORT nCPE_CP_Color;                                 // +12424
    SHORT nCPE_CP_Density;                               // +12426
    SHORT nCPE_CP_Contrast;                              // +12428
    SHORT nCPE_SS_Color;                                 // +12430
    SHORT nCPE_SS_Density;                               // +12432
    // 46 bytes from 12434, ending at 12480. Its first LONG lies at 12445, an odd offset.
    DateTimePageNoInfo DateTimePageNo;                   // +12434
    // Two records of 8 bytes back to back, at 12480 and 12488. The LONG inside each is 2 bytes off
    // a multiple of 4.
    DateTimeFormat CP_DateTime;                          // +12480
    DateTimeFormat DPE_DateTime;                         // +12488
    LONG dwStartNumber;                                  // +12496
    // Four bytes wide, while bHFE_Digit is a single byte.
    LONG bDigit;                                         // +12500
    WCHAR szCPText[32];                                  // +12504
    WCHAR szCPFontName[32];                              // +12568
    BYTE bOverlay;                                       // +12632
    BYTE reserved_12633;                                 // +12633
    SHORT nFormListPos;                                  // +12634
    BYTE bCreateForm;                                    // +12636
    BYTE reserved_12637;                                 // +12637
    // 41 units like the names in ProfileEntry: 82 bytes, which end at 12720, where the LONG behind
    // them is aligned.
    WCHAR szOvlFname_PS[41];                             // +12638
    LONG dwOvlSrcType;                                   // +12720
    BYTE nOverlay;                                       // +12724
    BYTE nFormLaying;                                    // +12725
    BYTE nOverlay_Switch_op;                             // +12726
    // Starts at the odd 12727, which does no harm, since the record is made of single bytes. It
    // ends at 12739, and one filler follows.
    DevOvlInfoRec DevOvlInfo;                            // +12727
    BYTE reserved_12739;                                 // +12739
    SHORT nFormListPos2p;                                // +12740
    BYTE bEnable2p;                                      // +12742
    BYTE bCropMark;                                      // +12743
    SHORT nCM_Position;                                  // +12744
    SHORT nCM_CornerType;                                // +12746
    SHORT nCM_CornerLength;                              // +12748
    SHORT nCM_OffsetX;                                   // +12750
    SHORT nCM_OffsetY;                                   // +12752
    SHORT nCM_WithImposition;                            // +12754
    BYTE bCM_WithDuplex;                                 // +12756
    BYTE reserved_12757;                                 // +12757
    SHORT nColAdj_ScrImage;                              // +12758
    SHORT nColAdj_ScrTextGraph;                          // +12760
    // The first two of the 98-byte records lie back to back: 12762, then 12860, ending at 12958.
    ColorInfoName ColAdj_ColConfInfo;                    // +12762
    ColorInfoName ColAdj_ToneCrvInfo;                    // +12860
    SHORT nCCD_RGBConv;                                  // +12958
    ColorInfoName CCD_RGBSrcProfInfo;                    // +12960
    SHORT nCCD_RGBRender_Img;                            // +13058
    SHORT nCCD_RGBRender_Graph;                          // +13060
    SHORT nCCD_RGBRender_Text;                           // +13062
    SHORT nCCD_DestProfMethod;                           // +13064
    // Begins a run of five records without a gap, at 13066, 13164, 13262, 13360 and 13458. The run
    // ends at 13066 + 5 * 98 = 13556.
    ColorInfoName CCD_SelectDestProfInfo;                // +13066
    ColorInfoName CCD_RGBDevLink_Img;                    // +13164
    ColorInfoName CCD_RGBDevLink_Graph;                  // +13262
    ColorInfoName CCD_RGBDevLink_Text;                   // +13360
    ColorInfoName CCD_ToneCrvInfo;                       // +13458
    BYTE bCCD_AltCol;                                    // +13556
    BYTE reserved_13557;                                 // +13557
    SHORT nMonoScrImg;                                   // +13558
    SHORT nMonoScrTxt;                                   // +13560
    SHORT nUseICCU;                                      // +13562
    SHORT nColorPatchPosAdjust;                          // +13564
    // The last two 98-byte records, at 13566 and 13664.
    ColorInfoName MonoToneCrvImg;                        // +13566
    ColorInfoName MonoToneCrvTxt;                        // +13664
    SHORT nMonoKeepTxtDensity;                           // +13762
    BYTE nColorMode;                                     // +13764
    BYTE nColorMatch;                                    // +13765
    BYTE reserved_13766[4];                              // +13766
    // 48 bytes from 13770. The next three members are signed single bytes of the block itself, at
    // 13818 to 13820.
    ColorAdjustMFPInfo ColorAdjustMFP;                   // +13770
    int8_t nMonoDensity;                                 // +13818
    int8_t nMonoBrightness;                              // +13819
    int8_t nMonoContrast;                                // +13820
    BYTE nSelectTwoColors;                               // +13821
    ColorICMInfo ColorICM;                               // +13822
    BYTE byResolution;                                   // +13824
    BYTE reserved_13825;                                 // +13825
    // SHORTs from here to 13833. The resolution byte in front of them needs the filler at 13825.
    SHORT nResoH;                                        // +13826
    SHORT nResoV;                                        // +13828
    SHORT nResoHV;                                       // +13830
    SHORT nBitsPixel;                                    // +13832
    BYTE nColorPattern;                                  // +13834
    BYTE nCompressMode;                                  // +13835
    BYTE bGlossyMode;                                    // +13836
    BYTE bTonerSave;                                     // +13837
    BYTE bPoint4Char;                                    // +13838
    BYTE bDiminBarcode;                                  // +13839
    BYTE bColorSeparation;                               // +13840
    BYTE bSmoothing;                                     // +13841
    BYTE nSmoothing;                                     // +13842
    BYTE bDraftPrint;                                    // +13843
    BYTE bThinning;                                      // +13844
    BYTE nThinning;                                      // +13845
    BYTE bPrintBlack;                                    // +13846
    BYTE nPrintBlack;                                    // +13847
    BYTE bEdgeType;                                      // +13848
    BYTE nEdgeType;                                      // +13849
    BYTE bAutoTrapping;                                  // +13850
    BYTE bBlackOverPrint;                                // +13851
    BYTE nBlackOverPrint;                                // +13852
    // Three records of four bytes, at 13853, 13857 and 13861, in the order image, character,
    // graphics.
    ColorObjectInfo ColorImage;                          // +13853
    ColorObjectInfo ColorChar;                           // +13857
    ColorObjectInfo ColorGraphics;                       // +13861
    // A single byte that differs by one letter from the record in front of it. It begins where
    // that record ends, at 13865.
    BYTE nColorGraphics;                                 // +13865
    SHORT nSimProfileMode;                               // +13866
    // 172 bytes to 14040. The mode SHORT comes first, and the same order is kept for the pair that
    // follows.
    ProfileEntry SimProfile;                             // +13868
    SHORT nDestProfileMode;                              // +14040
    ProfileEntry DestProfile;                            // +14042
    // Two bytes, since the record before ends at 14214 and the LONG behind starts at 14216.
    BYTE reserved_14214[2];                              // +14214
    LONG dwProfSrcType;                                  // +14216
    // Four SHORTs in the order common, image, character, graphics. The three records behind them
    // run character, image, graphics, so SHORT and record cannot be matched by position.
    SHORT nCommonRGBColor;                               // +14220
    SHORT nImageRGBColor;                                // +14222
    SHORT nCharRGBColor;                                 // +14224
    SHORT nGraphicsRGBColor;                             // +14226
    // Three records 172 bytes apart: 14228, 14400 and 14572, ending at 14744.
    ProfileEntry CharRGBSc;                              // +14228
    ProfileEntry ImageRGBSc;                             // +14400
    ProfileEntry GraphRGBSc;                             // +14572
    // Three SHORTs in the same order as the three records behind them, character, image, graphics,
    // which is not the case for the RGB group above.
    SHORT nCharDestColor;                                // +14744
    SHORT nImageDestColor;                               // +14746
    SHORT nGraphDestColor;                               // +14748
    // At 14750, so the LONG inside, at 14914, is 2 bytes off a multiple of 4. In the RGB records
    // the same member is aligned.
    ProfileEntry CharDestSc;                             // +14750
    ProfileEntry ImageDestSc;                            // +14922
    ProfileEntry GraphDestSc;                            // +15094
    BYTE bImageEdgeEnhance;                              // +15266
    BYTE bCharEdgeEnhance;                               // +15267
    BYTE bGraphEdgeEnhance;                              // +15268
    BYTE bMatchPaperColor;                               // +15269
    SHORT nSimCMYKGray;                                  // +15270
    BYTE nJpegCompressRatio;                             // +15272
    BYTE nJpegSamplingRate;                              // +15273
    BYTE nTTFont;                                        // +15274
    BYTE nFontDownLoad;                                  // +15275
    // 27 names of 32 bytes each, 864 bytes in all. Name i starts at 15276 + 32 * i and may use 31
    // characters and a terminator.
    CHAR SubTTFontName[27][32];                          // +15276
    // One byte per row, with the same row count of 27 as the name tables around it.
    BYTE bySubPrnFontIndex[27];                          // +16140
    // Starts at the odd 16167 because of the 27 bytes before it. These are narrow characters, so
    // that does not matter to them; the one filler at 17031 restores an even offset.
    CHAR SubPrnFontName[27][32];                         // +16167
    BYTE reserved_17031;                                 // +17031
    // A WORD can hold far more than the 27 rows of the tables, so a loop that takes its limit from
    // here has to stop at 27 too.
    WORD SubFontEntryNum;                                // +17032
    BYTE reserved_17034[2];                              // +17034
    // 27 LONGs, 108 bytes, from 17036 to 17143. The rows are 4 bytes apart here and 32 in the name
    // tables, so index by row and not by byte distance.
    LONG SubTTFontNameNumber[27];                        // +17036
    SHORT nOutlineArea;                                  // +17144
    BYTE reserved_17146[2];                              // +17146
    // A LONG flag at a multiple of 4, for which the two bytes at 17146 are left free.
    LONG bPPTRmvWhiteBkg;                                // +17148
    BYTE bRectOutMode;                                   // +17152
    BYTE b2ColorGradation;                               // +17153
    BYTE bChkBlankRatio;                                 // +17154
    BYTE nChkBlankRatio;                                 // +17155
    BYTE reserved_17156[2];                              // +17156
    BYTE bUserAuthenticationOn;                          // +17158
    BYTE bAccountTrackOn;                                // +17159
    BYTE bEmailNotifyOn;                                 // +17160
    BYTE reserved_17161;                                 // +17161
    // 128 wide characters and a terminator: 258 bytes, ending at 17420.
    WCHAR szEmailAddress[129];                           // +17162
    BYTE nUserAuthKind;                                  // +17420
    BYTE reserved_17421;                                 // +17421
    // Wide, 81 units in 162 bytes, while the member behind it has the same count of 81 but is
    // narrow and takes 81 bytes. Code that treats the two alike would read or write past the
    // second.
    WCHAR szAuthUserName[81];                            // +17422
    CHAR szAuthUserPass[81];                             // +17584
    BYTE reserved_17665;                                 // +17665
    SHORT nAuthUserPassLen;                              // +17666
    // 12 units, so 11 characters and a terminator. It is much shorter than the user name above.
    WCHAR szAccountName[12];                             // +17668
    SHORT nAccountParam;                                 // +17692
    CHAR szAccountPass[73];                              // +17694
    BYTE reserved_17767;                                 // +17767
    SHORT nAccountPassLen;                               // +17768
    // Six narrow bytes that end at 17776, directly in front of a single byte. No filler guards
    // against a text that is too long.
    CHAR szAccountCode[6];                               // +17770
    BYTE bAuthOption;                                    // +17776
    // 44 bytes up to 17821. The next named member is a single byte at an odd offset.
    BYTE reserved_17777[44];                             // +17777
    BYTE nLowDensity;                                    // +17821
    SIZE16 sizServerPaper;                               // +17822
    BYTE bLandscape270;                                  // +17826
    BYTE reserved_17827;                                 // +17827
    BYTE byEasySetState;                                 // +17828
    BYTE reserved_17829;                                 // +17829
    // 32 units from 17830, ending at 17894, where the 16 units of the next name begin.
    WCHAR szEasySetName[32];                             // +17830
    WCHAR szAppName[16];                                 // +17894
    BYTE reserved_17926[2];                              // +17926
    // The two bytes at 17926 bring this DWORD to 17928, a multiple of 4.
    DWORD dwAppVersion;                                  // +17928
    BYTE byAppReserved;                                  // +17932
    BYTE reserved_17933;                                 // +17933
    // 1071 bytes from 17934. Since it starts at an even offset and its parts are 268 apart, the
    // four names inside are aligned for wide characters. The spelling "Tary" of its members is
    // repeated in the checks.
    TrayEntryNameSet TrayEntryNameSetInfo;               // +17934
    // The largest gap of the block. It runs from 19005 to 19541 and makes up for the odd end of
    // the record before it.
    BYTE reserved_19005[537];                            // +19005
    // 32 bytes have room for 256 bits. They end at 19574.
    BYTE byEntryPaperBits[32];                           // +19542
    BYTE bOffset_SortOn;                                 // +19574
    BYTE reserved_19575;                                 // +19575
    // WORDs that alternate with single bytes, which is why filler bytes stand at 19575 and 19581.
    WORD Offset_SortOnCopies;                            // +19576
    WORD Offset_SortOnSheets;                            // +19578
    BYTE bOffset_SortOnSheetsCopies;                     // +19580
    BYTE reserved_19581;                                 // +19581
    WORD Offset_SortOffSheets;                           // +19582
    BYTE bOffset_SortOffCopiesRelay;                     // +19584
    BYTE nThinningArea;                                  // +19585
    BYTE reserved_19586[2];                              // +19586
    // From here on the switches are LONGs and stand at multiples of 4; the two-byte gaps at 19594,
    // 19602 and 19626 exist for that.
    LONG nSetCenterStaple;                               // +19588
    SHORT nCenterStapleCount;                            // +19592
    BYTE reserved_19594[2];                              // +19594
    LONG bSquareFold;                                    // +19596
    SHORT nSquareFoldSpin;                               // +19600
    BYTE reserved_19602[2];                              // +19602
    LONG bSlit;                                          // +19604
    SHORT nSlitSelect;                                   // +19608
    SHORT nSlit;                                         // +19610
    // Three pairs, MM first and Inch second, at 19612, 19616 and 19620. "Postion" is the spelling
    // in the checks too, and both have to change together.
    SHORT nTopSlitPostionMM;                             // +19612
    SHORT nTopSlitPostionInch;                           // +19614
    SHORT nBottomSlitPostionMM;                          // +19616
    SHORT nBottomSlitPostionInch;                        // +19618
    SHORT nBodySlitPostionMM;                            // +19620
    SHORT nBodySlitPostionInch;                          // +19622
    SHORT nSlitUnit;                                     // +19624
    BYTE reserved_19626[2];                              // +19626
    LONG bCrease;                                        // +19628
    LONG bCreaseSide;                                    // +19632
    SHORT nCreaseUnit;                                   // +19636
    SHORT nCreasePos;                                    // +19638
    // Four pairs of SHORTs 4 bytes apart, at 19640, 19644, 19648 and 19652, again with MM in front
    // of Inch.
    SHORT nCrease_One_Pos_MM;                            // +19640
    SHORT nCrease_One_Pos_Inch;                          // +19642
    SHORT nCrease_Two_Pos_MM;                            // +19644
    SHORT nCrease_Two_Pos_Inch;                          // +19646
    SHORT nCrease_Tri_Pos_MM;                            // +19648
    SHORT nCrease_Tri_Pos_Inch;                          // +19650
    SHORT nCrease_For_Pos_MM;                            // +19652
    SHORT nCrease_For_Pos_Inch;                          // +19654
    SHORT nPBCoverCrease;                                // +19656
    SHORT nPBCoverCreaseSide;                            // +19658
    SHORT nExtFNSMode;                                   // +19660
    BYTE reserved_19662[2];                              // +19662
    // The last named member, at 19664. Code that sums the block has to treat these four bytes by a
    // rule of its own, because storing the sum changes them.
    DWORD dwCheckSum;                                    // +19664
    // Four trailing bytes; 19668 + 4 gives the full size. No check below names this member, but
    // without it the size check fails.
    BYTE reserved_19668[4];                              // +19668
};
#pragma pack(pop)
// Written as a number and not through OEMDEV_SIZE, so a new size has to be entered in both places.
static_assert(sizeof(OEMDEV) == 19672);

// Offset and width of every named field, as the persisted format fixes them.
#define OEMDEV_AT(member, off, width) \
    static_assert(offsetof(OEMDEV, member) == (off) && sizeof(((OEMDEV*)nullptr)->member) == (width), #member)
// The check joins offset and width in one assertion and gives the member's name as the message, so
// a failed build names the field. The null pointer is not followed, since sizeof does not evaluate
// its operand.
OEMDEV_AT(dwSize, 0, 4);
OEMDEV_AT(dwSignature, 4, 4);
OEMDEV_AT(dwVersion, 8, 4);
OEMDEV_AT(dwSize2, 12, 4);
OEMDEV_AT(szModel, 16, 16);
OEMDEV_AT(szPDL, 32, 16);
// The gap from 48 to 51 has no line of its own. A wrong filler width shows up here, as a wrong
// offset of the next named member.
OEMDEV_AT(bPassthruOff, 52, 4);
// The width of 8 is what ties the header to 64-bit builds.
OEMDEV_AT(hPrinter, 64, 8);
OEMDEV_AT(nOrientation, 72, 1);
OEMDEV_AT(nPaperSize, 74, 2);
OEMDEV_AT(sizPaper.cx, 76, 2);
OEMDEV_AT(sizPaper.cy, 78, 2);
OEMDEV_AT(rcMargin.left, 80, 2);
OEMDEV_AT(rcMargin.top, 82, 2);
OEMDEV_AT(rcMargin.right, 84, 2);
OEMDEV_AT(rcMargin.bottom, 86, 2);
OEMDEV_AT(byUnitInUserDefPaper, 88, 1);
// A nested member is given by its path, and the offset is counted from the start of the block: 89
// for the pair and +0 for cx.
OEMDEV_AT(sizInUserDefPaperMM.cx, 89, 2);
OEMDEV_AT(sizInUserDefPaperMM.cy, 91, 2);
OEMDEV_AT(sizInUserDefPaperIN.cx, 96, 4);
OEMDEV_AT(sizInUserDefPaperIN.cy, 100, 4);
OEMDEV_AT(nOutPaperSize, 104, 2);
OEMDEV_AT(sizOutPaper.cx, 106, 2);
OEMDEV_AT(sizOutPaper.cy, 108, 2);
OEMDEV_AT(byUnitOutUserDefPaper, 110, 1);
OEMDEV_AT(sizOutUserDefPaperMM.cx, 111, 2);
OEMDEV_AT(sizOutUserDefPaperMM.cy, 113, 2);
OEMDEV_AT(sizOutUserDefPaperIN.cx, 116, 4);
OEMDEV_AT(sizOutUserDefPaperIN.cy, 120, 4);
OEMDEV_AT(bScaleAuto, 124, 1);
OEMDEV_AT(nScale, 126, 2);
OEMDEV_AT(nDefaultSource, 128, 2);
OEMDEV_AT(nMediaType, 130, 2);
OEMDEV_AT(nFeedDirection, 132, 2);
OEMDEV_AT(nWeightUnitDoc, 134, 1);
// Offsets inside a record are the record's start plus the inner offset: 135 + 0 here, and 135 + 32
// = 167 for the next line.
OEMDEV_AT(PTInfoAuto.szKey, 135, 32);
OEMDEV_AT(PTInfoAuto.nValue, 167, 4);
OEMDEV_AT(PTInfoAuto.nPaperType2, 171, 2);
OEMDEV_AT(PTInfoAuto.nPaperWeight, 173, 2);
OEMDEV_AT(PTInfoAuto.nPaperWeightUnit, 175, 2);
OEMDEV_AT(PTInfoAuto.nPaperColor, 177, 2);
// The width is in bytes: 128 units of 2.
OEMDEV_AT(PTInfoAuto.tcPaperColorName, 179, 256);
OEMDEV_AT(PTInfoAuto.nPaperPrePunched, 435, 1);
// From here the 17 elements are checked one after another, eight lines each. Adding 301 to the
// offsets of one element gives those of the next.
OEMDEV_AT(PTInfoEach[0].szKey, 436, 32);
// 468 is a multiple of 4, so nValue is aligned in this element. As 301 leaves 1 when divided by 4,
// that comes back at every fourth element: 0, 4, 8, 12 and 16.
OEMDEV_AT(PTInfoEach[0].nValue, 468, 4);
OEMDEV_AT(PTInfoEach[0].nPaperType2, 472, 2);
OEMDEV_AT(PTInfoEach[0].nPaperWeight, 474, 2);
OEMDEV_AT(PTInfoEach[0].nPaperWeightUnit, 476, 2);
OEMDEV_AT(PTInfoEach[0].nPaperColor, 478, 2);
OEMDEV_AT(PTInfoEach[0].tcPaperColorName, 480, 256);
OEMDEV_AT(PTInfoEach[0].nPaperPrePunched, 736, 1);
// 436 + 301 = 737, the first odd element start.
OEMDEV_AT(PTInfoEach[1].szKey, 737, 32);
OEMDEV_AT(PTInfoEach[1].nValue, 769, 4);
OEMDEV_AT(PTInfoEach[1].nPaperType2, 773, 2);
OEMDEV_AT(PTInfoEach[1].nPaperWeight, 775, 2);
OEMDEV_AT(PTInfoEach[1].nPaperWeightUnit, 777, 2);
OEMDEV_AT(PTInfoEach[1].nPaperColor, 779, 2);
OEMDEV_AT(PTInfoEach[1].tcPaperColorName, 781, 256);
OEMDEV_AT(PTInfoEach[1].nPaperPrePunched, 1037, 1);
OEMDEV_AT(PTInfoEach[2].szKey, 1038, 32);
OEMDEV_AT(PTInfoEach[2].nValue, 1070, 4);
OEMDEV_AT(PTInfoEach[2].nPaperType2, 1074, 2);
OEMDEV_AT(PTInfoEach[2].nPaperWeight, 1076, 2);
OEMDEV_AT(PTInfoEach[2].nPaperWeightUnit, 1078, 2);
OEMDEV_AT(PTInfoEach[2].nPaperColor, 1080, 2);
OEMDEV_AT(PTInfoEach[2].tcPaperColorName, 1082, 256);
OEMDEV_AT(PTInfoEach[2].nPaperPrePunched, 1338, 1);
OEMDEV_AT(PTInfoEach[3].szKey, 1339, 32);
OEMDEV_AT(PTInfoEach[3].nValue, 1371, 4);
OEMDEV_AT(PTInfoEach[3].nPaperType2, 1375, 2);
OEMDEV_AT(PTInfoEach[3].nPaperWeight, 1377, 2);
OEMDEV_AT(PTInfoEach[3].nPaperWeightUnit, 1379, 2);
OEMDEV_AT(PTInfoEach[3].nPaperColor, 1381, 2);
OEMDEV_AT(PTInfoEach[3].tcPaperColorName, 1383, 256);
OEMDEV_AT(PTInfoEach[3].nPaperPrePunched, 1639, 1);
OEMDEV_AT(PTInfoEach[4].szKey, 1640, 32);
// 468 + 4 * 301 = 1672, which is 418 * 4: the aligned case again, four elements on.
OEMDEV_AT(PTInfoEach[4].nValue, 1672, 4);
OEMDEV_AT(PTInfoEach[4].nPaperType2, 1676, 2);
OEMDEV_AT(PTInfoEach[4].nPaperWeight, 1678, 2);
OEMDEV_AT(PTInfoEach[4].nPaperWeightUnit, 1680, 2);
OEMDEV_AT(PTInfoEach[4].nPaperColor, 1682, 2);
OEMDEV_AT(PTInfoEach[4].tcPaperColorName, 1684, 256);
OEMDEV_AT(PTInfoEach[4].nPaperPrePunched, 1940, 1);
OEMDEV_AT(PTInfoEach[5].szKey, 1941, 32);
OEMDEV_AT(PTInfoEach[5].nValue, 1973, 4);
OEMDEV_AT(PTInfoEach[5].nPaperType2, 1977, 2);
OEMDEV_AT(PTInfoEach[5].nPaperWeight, 1979, 2);
OEMDEV_AT(PTInfoEach[5].nPaperWeightUnit, 1981, 2);
OEMDEV_AT(PTInfoEach[5].nPaperColor, 1983, 2);
OEMDEV_AT(PTInfoEach[5].tcPaperColorName, 1985, 256);
OEMDEV_AT(PTInfoEach[5].nPaperPrePunched, 2241, 1);
OEMDEV_AT(PTInfoEach[6].szKey, 2242, 32);
OEMDEV_AT(PTInfoEach[6].nValue, 2274, 4);
OEMDEV_AT(PTInfoEach[6].nPaperType2, 2278, 2);
OEMDEV_AT(PTInfoEach[6].nPaperWeight, 2280, 2);
OEMDEV_AT(PTInfoEach[6].nPaperWeightUnit, 2282, 2);
OEMDEV_AT(PTInfoEach[6].nPaperColor, 2284, 2);
OEMDEV_AT(PTInfoEach[6].tcPaperColorName, 2286, 256);
OEMDEV_AT(PTInfoEach[6].nPaperPrePunched, 2542, 1);
OEMDEV_AT(PTInfoEach[7].szKey, 2543, 32);
OEMDEV_AT(PTInfoEach[7].nValue, 2575, 4);
OEMDEV_AT(PTInfoEach[7].nPaperType2, 2579, 2);
OEMDEV_AT(PTInfoEach[7].nPaperWeight, 2581, 2);
OEMDEV_AT(PTInfoEach[7].nPaperWeightUnit, 2583, 2);
OEMDEV_AT(PTInfoEach[7].nPaperColor, 2585, 2);
OEMDEV_AT(PTInfoEach[7].tcPaperColorName, 2587, 256);
OEMDEV_AT(PTInfoEach[7].nPaperPrePunched, 2843, 1);
// Element 8, halfway through: 436 + 8 * 301 = 2844.
OEMDEV_AT(PTInfoEach[8].szKey, 2844, 32);
OEMDEV_AT(PTInfoEach[8].nValue, 2876, 4);
OEMDEV_AT(PTInfoEach[8].nPaperType2, 2880, 2);
OEMDEV_AT(PTInfoEach[8].nPaperWeight, 2882, 2);
OEMDEV_AT(PTInfoEach[8].nPaperWeightUnit, 2884, 2);
OEMDEV_AT(PTInfoEach[8].nPaperColor, 2886, 2);
OEMDEV_AT(PTInfoEach[8].tcPaperColorName, 2888, 256);
OEMDEV_AT(PTInfoEach[8].nPaperPrePunched, 3144, 1);
OEMDEV_AT(PTInfoEach[9].szKey, 3145, 32);
OEMDEV_AT(PTInfoEach[9].nValue, 3177, 4);
OEMDEV_AT(PTInfoEach[9].nPaperType2, 3181, 2);
OEMDEV_AT(PTInfoEach[9].nPaperWeight, 3183, 2);
OEMDEV_AT(PTInfoEach[9].nPaperWeightUnit, 3185, 2);
OEMDEV_AT(PTInfoEach[9].nPaperColor, 3187, 2);
OEMDEV_AT(PTInfoEach[9].tcPaperColorName, 3189, 256);
OEMDEV_AT(PTInfoEach[9].nPaperPrePunched, 3445, 1);
OEMDEV_AT(PTInfoEach[10].szKey, 3446, 32);
OEMDEV_AT(PTInfoEach[10].nValue, 3478, 4);
OEMDEV_AT(PTInfoEach[10].nPaperType2, 3482, 2);
OEMDEV_AT(PTInfoEach[10].nPaperWeight, 3484, 2);
OEMDEV_AT(PTInfoEach[10].nPaperWeightUnit, 3486, 2);
OEMDEV_AT(PTInfoEach[10].nPaperColor, 3488, 2);
OEMDEV_AT(PTInfoEach[10].tcPaperColorName, 3490, 256);
OEMDEV_AT(PTInfoEach[10].nPaperPrePunched, 3746, 1);
OEMDEV_AT(PTInfoEach[11].szKey, 3747, 32);
OEMDEV_AT(PTInfoEach[11].nValue, 3779, 4);
OEMDEV_AT(PTInfoEach[11].nPaperType2, 3783, 2);
OEMDEV_AT(PTInfoEach[11].nPaperWeight, 3785, 2);
OEMDEV_AT(PTInfoEach[11].nPaperWeightUnit, 3787, 2);
OEMDEV_AT(PTInfoEach[11].nPaperColor, 3789, 2);
OEMDEV_AT(PTInfoEach[11].tcPaperColorName, 3791, 256);
OEMDEV_AT(PTInfoEach[11].nPaperPrePunched, 4047, 1);
OEMDEV_AT(PTInfoEach[12].szKey, 4048, 32);
OEMDEV_AT(PTInfoEach[12].nValue, 4080, 4);
OEMDEV_AT(PTInfoEach[12].nPaperType2, 4084, 2);
OEMDEV_AT(PTInfoEach[12].nPaperWeight, 4086, 2);
OEMDEV_AT(PTInfoEach[12].nPaperWeightUnit, 4088, 2);
OEMDEV_AT(PTInfoEach[12].nPaperColor, 4090, 2);
OEMDEV_AT(PTInfoEach[12].tcPaperColorName, 4092, 256);
OEMDEV_AT(PTInfoEach[12].nPaperPrePunched, 4348, 1);
OEMDEV_AT(PTInfoEach[13].szKey, 4349, 32);
OEMDEV_AT(PTInfoEach[13].nValue, 4381, 4);
OEMDEV_AT(PTInfoEach[13].nPaperType2, 4385, 2);
OEMDEV_AT(PTInfoEach[13].nPaperWeight, 4387, 2);
OEMDEV_AT(PTInfoEach[13].nPaperWeightUnit, 4389, 2);
OEMDEV_AT(PTInfoEach[13].nPaperColor, 4391, 2);
OEMDEV_AT(PTInfoEach[13].tcPaperColorName, 4393, 256);
OEMDEV_AT(PTInfoEach[13].nPaperPrePunched, 4649, 1);
OEMDEV_AT(PTInfoEach[14].szKey, 4650, 32);
OEMDEV_AT(PTInfoEach[14].nValue, 4682, 4);
OEMDEV_AT(PTInfoEach[14].nPaperType2, 4686, 2);
OEMDEV_AT(PTInfoEach[14].nPaperWeight, 4688, 2);
OEMDEV_AT(PTInfoEach[14].nPaperWeightUnit, 4690, 2);
OEMDEV_AT(PTInfoEach[14].nPaperColor, 4692, 2);
OEMDEV_AT(PTInfoEach[14].tcPaperColorName, 4694, 256);
OEMDEV_AT(PTInfoEach[14].nPaperPrePunched, 4950, 1);
OEMDEV_AT(PTInfoEach[15].szKey, 4951, 32);
OEMDEV_AT(PTInfoEach[15].nValue, 4983, 4);
OEMDEV_AT(PTInfoEach[15].nPaperType2, 4987, 2);
OEMDEV_AT(PTInfoEach[15].nPaperWeight, 4989, 2);
OEMDEV_AT(PTInfoEach[15].nPaperWeightUnit, 4991, 2);
OEMDEV_AT(PTInfoEach[15].nPaperColor, 4993, 2);
OEMDEV_AT(PTInfoEach[15].tcPaperColorName, 4995, 256);
OEMDEV_AT(PTInfoEach[15].nPaperPrePunched, 5251, 1);
// The last element: 436 + 16 * 301 = 5252. If the array length is changed, lines have to be added
// or removed here, since a shorter array is not caught by index alone.
OEMDEV_AT(PTInfoEach[16].szKey, 5252, 32);
OEMDEV_AT(PTInfoEach[16].nValue, 5284, 4);
OEMDEV_AT(PTInfoEach[16].nPaperType2, 5288, 2);
OEMDEV_AT(PTInfoEach[16].nPaperWeight, 5290, 2);
OEMDEV_AT(PTInfoEach[16].nPaperWeightUnit, 5292, 2);
OEMDEV_AT(PTInfoEach[16].nPaperColor, 5294, 2);
OEMDEV_AT(PTInfoEach[16].tcPaperColorName, 5296, 256);
// 5252 + 300 = 5552, one byte before the next record, so there is no gap behind the array.
OEMDEV_AT(PTInfoEach[16].nPaperPrePunched, 5552, 1);
// From 5553 the inner offsets of PPFValue are added: 5553 + 128 = 5681 for the index, 5553 + 132 =
// 5685 for the size pair.
OEMDEV_AT(InTrayPPFValue.szPPFName, 5553, 128);
OEMDEV_AT(InTrayPPFValue.nPPFIndex, 5681, 2);
OEMDEV_AT(InTrayPPFValue.nPPFPaper, 5683, 2);
OEMDEV_AT(InTrayPPFValue.szPPFPaperSize.cx, 5685, 4);
OEMDEV_AT(InTrayPPFValue.szPPFPaperSize.cy, 5689, 4);
OEMDEV_AT(InTrayPPFValue.nPPFFeedDirection, 5693, 2);
OEMDEV_AT(InTrayPPFValue.nPPFType, 5695, 2);
OEMDEV_AT(InTrayPPFValue.nPPFWeightUnit, 5697, 2);
OEMDEV_AT(InTrayPPFValue.nPPFWeight, 5699, 2);
OEMDEV_AT(InTrayPPFValue.nPPFColor, 5701, 2);
OEMDEV_AT(InTrayPPFValue.szPPFColorName, 5703, 256);
OEMDEV_AT(InTrayPPFValue.nPPFHole, 5959, 1);
OEMDEV_AT(nPPFOutPaperSize, 5960, 2);
OEMDEV_AT(sizPPFOutPaper.cx, 5962, 2);
OEMDEV_AT(sizPPFOutPaper.cy, 5964, 2);
OEMDEV_AT(nCopies, 5966, 2);
OEMDEV_AT(bCollate, 5968, 1);
OEMDEV_AT(bJobOffset, 5969, 1);
OEMDEV_AT(nPrintPosition, 5970, 1);
OEMDEV_AT(nOutputMethod, 5971, 1);
OEMDEV_AT(szSecurePrintID, 5972, 34);
OEMDEV_AT(szSecurePrintPass, 6006, 73);
OEMDEV_AT(nSecurePrintPassLen, 6080, 2);
OEMDEV_AT(szBoxFileName, 6082, 62);
OEMDEV_AT(szBoxNumber, 6144, 34);
OEMDEV_AT(bHDDSave, 6178, 1);
OEMDEV_AT(bPopupDocNameDlg, 6179, 1);
// 520 bytes for 260 units. A width of 260 here would mean that the member had become narrow.
OEMDEV_AT(szOutputFileName, 6180, 520);
OEMDEV_AT(szBoxName, 6700, 514);
OEMDEV_AT(szBoxFolderName, 7214, 514);
OEMDEV_AT(szFolderPass, 7728, 273);
OEMDEV_AT(nFolderPassLen, 8002, 2);
OEMDEV_AT(bPaperOption1, 8004, 1);
OEMDEV_AT(bPaperOption2, 8005, 1);
OEMDEV_AT(bUserAuth, 8006, 1);
OEMDEV_AT(nBoxHoldType, 8007, 1);
OEMDEV_AT(szQXUserName, 8008, 193);
OEMDEV_AT(szQXUserKey, 8201, 73);
OEMDEV_AT(bAccountTrack, 8274, 1);
OEMDEV_AT(szQXSectionName, 8275, 9);
OEMDEV_AT(szQXSectionKey, 8284, 17);
OEMDEV_AT(nServerSetting, 8302, 2);
OEMDEV_AT(szTreeDomainName, 8304, 162);
OEMDEV_AT(szExpenseCode, 8466, 18);
OEMDEV_AT(szServerPass, 8484, 73);
OEMDEV_AT(nServerPassLen, 8558, 2);
OEMDEV_AT(nFullBleed, 8560, 2);
OEMDEV_AT(bFullBleed_PostCard, 8562, 1);
OEMDEV_AT(bNup, 8563, 1);
OEMDEV_AT(nNup, 8564, 1);
OEMDEV_AT(nPageLayout, 8565, 1);
OEMDEV_AT(bNupBorder_ui, 8566, 1);
OEMDEV_AT(bPageBorder, 8567, 1);
OEMDEV_AT(nPosterMarginLine, 8568, 1);
OEMDEV_AT(bRotate180, 8569, 1);
OEMDEV_AT(bStopBlankPaper, 8570, 1);
OEMDEV_AT(bChapterMode, 8571, 1);
OEMDEV_AT(szChapterPage, 8572, 1024);
OEMDEV_AT(nDuplex, 9596, 1);
OEMDEV_AT(bMusenToji, 9597, 1);
OEMDEV_AT(nBookletOrder, 9598, 1);
OEMDEV_AT(bBookletBorder, 9599, 1);
OEMDEV_AT(bPrintOrder, 9600, 1);
OEMDEV_AT(byNupPages, 9601, 1);
OEMDEV_AT(byNupOrder, 9602, 1);
OEMDEV_AT(bNupBorder, 9603, 1);
OEMDEV_AT(byPosterPages, 9604, 1);
OEMDEV_AT(bPosterBorder, 9605, 1);
OEMDEV_AT(byBookletOrder, 9606, 1);
OEMDEV_AT(wBookletSheets, 9608, 2);
OEMDEV_AT(wBookletMargin, 9610, 2);
OEMDEV_AT(bBinding, 9612, 1);
OEMDEV_AT(nBinding, 9613, 1);
OEMDEV_AT(bBindingSame, 9614, 1);
OEMDEV_AT(byBindingUnit, 9615, 1);
OEMDEV_AT(nBindingUp, 9616, 2);
OEMDEV_AT(nBindingDown, 9618, 2);
OEMDEV_AT(nBindingUp_Inch, 9620, 2);
OEMDEV_AT(nBindingDown_Inch, 9622, 2);
OEMDEV_AT(nBindingMode, 9624, 1);
OEMDEV_AT(bImgShift, 9625, 1);
OEMDEV_AT(byImageShiftUnit, 9626, 1);
OEMDEV_AT(nImgShiftSetting, 9627, 1);
// The front side from 9628; the fourteen lines for the back side repeat the widths with 26 added
// to the offsets.
OEMDEV_AT(ImgShiftFronSide.byHShift, 9628, 1);
OEMDEV_AT(ImgShiftFronSide.byVShift, 9629, 1);
OEMDEV_AT(ImgShiftFronSide.nX, 9630, 2);
OEMDEV_AT(ImgShiftFronSide.nY, 9632, 2);
OEMDEV_AT(ImgShiftFronSide.nInterval, 9634, 2);
OEMDEV_AT(ImgShiftFronSide.nOffset, 9636, 2);
OEMDEV_AT(ImgShiftFronSide.nX_Inch, 9638, 2);
OEMDEV_AT(ImgShiftFronSide.nY_Inch, 9640, 2);
OEMDEV_AT(ImgShiftFronSide.nInterval_Inch, 9642, 2);
OEMDEV_AT(ImgShiftFronSide.nOffset_Inch, 9644, 2);
OEMDEV_AT(ImgShiftFronSide.bImgShiftPOD_Precision, 9646, 1);
OEMDEV_AT(ImgShiftFronSide.nInterval2, 9647, 2);
// Width 4 against 2 in the line above: the one pair in this record whose halves differ.
OEMDEV_AT(ImgShiftFronSide.nInterval2_Inch, 9649, 4);
OEMDEV_AT(ImgShiftFronSide.bImgShiftPOD_Pageset, 9653, 1);
OEMDEV_AT(ImgShiftBackSide.byHShift, 9654, 1);
OEMDEV_AT(ImgShiftBackSide.byVShift, 9655, 1);
OEMDEV_AT(ImgShiftBackSide.nX, 9656, 2);
OEMDEV_AT(ImgShiftBackSide.nY, 9658, 2);
OEMDEV_AT(ImgShiftBackSide.nInterval, 9660, 2);
OEMDEV_AT(ImgShiftBackSide.nOffset, 9662, 2);
OEMDEV_AT(ImgShiftBackSide.nX_Inch, 9664, 2);
OEMDEV_AT(ImgShiftBackSide.nY_Inch, 9666, 2);
OEMDEV_AT(ImgShiftBackSide.nInterval_Inch, 9668, 2);
OEMDEV_AT(ImgShiftBackSide.nOffset_Inch, 9670, 2);
OEMDEV_AT(ImgShiftBackSide.bImgShiftPOD_Precision, 9672, 1);
OEMDEV_AT(ImgShiftBackSide.nInterval2, 9673, 2);
OEMDEV_AT(ImgShiftBackSide.nInterval2_Inch, 9675, 4);
OEMDEV_AT(ImgShiftBackSide.bImgShiftPOD_Pageset, 9679, 1);
OEMDEV_AT(bImgShiftBackAuto, 9680, 1);
OEMDEV_AT(nFrontImgShiftGap, 9682, 2);
OEMDEV_AT(nFrontImgShiftOutOfs, 9684, 2);
OEMDEV_AT(nBackImgShiftGap, 9686, 2);
OEMDEV_AT(nBackImgShiftOutOfs, 9688, 2);
OEMDEV_AT(bBookletSplit, 9690, 1);
OEMDEV_AT(nBookletSplitUnit, 9692, 2);
OEMDEV_AT(bBookSpread, 9694, 1);
OEMDEV_AT(bStaple, 9695, 1);
OEMDEV_AT(nStapleMode, 9696, 1);
OEMDEV_AT(nStapleWidth, 9697, 1);
OEMDEV_AT(bPunch, 9698, 1);
OEMDEV_AT(nPunchNum, 9699, 1);
OEMDEV_AT(nOutBin, 9700, 2);
OEMDEV_AT(nOutputMode, 9702, 1);
OEMDEV_AT(bCenterStapleFold, 9703, 1);
OEMDEV_AT(bCenterErase, 9704, 1);
OEMDEV_AT(bFolding, 9705, 1);
OEMDEV_AT(nFoldingMode, 9706, 1);
OEMDEV_AT(bTrim, 9707, 1);
OEMDEV_AT(bLayout, 9708, 1);
OEMDEV_AT(nLayoutMode, 9709, 1);
OEMDEV_AT(bPageLoop, 9710, 1);
OEMDEV_AT(nPageLoopNum, 9712, 2);
OEMDEV_AT(nTabPaperEjection, 9716, 1);
OEMDEV_AT(bPileMode, 9717, 1);
OEMDEV_AT(bTandem, 9718, 1);
OEMDEV_AT(bRingBinding, 9719, 1);
OEMDEV_AT(bRB_FrontFace, 9720, 1);
OEMDEV_AT(bRB_BackFace, 9721, 1);
OEMDEV_AT(bPerfectBinding, 9722, 1);
OEMDEV_AT(bTABImageShift, 9723, 1);
OEMDEV_AT(bPaperArrangement, 9724, 1);
OEMDEV_AT(nCoverMode, 9725, 1);
OEMDEV_AT(nCoverTray, 9726, 1);
// 9727 + 0. The eleven inner offsets of PPFValue now apply to the second of its six places.
OEMDEV_AT(PBCoverPPFValue.szPPFName, 9727, 128);
OEMDEV_AT(PBCoverPPFValue.nPPFIndex, 9855, 2);
OEMDEV_AT(PBCoverPPFValue.nPPFPaper, 9857, 2);
OEMDEV_AT(PBCoverPPFValue.szPPFPaperSize.cx, 9859, 4);
OEMDEV_AT(PBCoverPPFValue.szPPFPaperSize.cy, 9863, 4);
OEMDEV_AT(PBCoverPPFValue.nPPFFeedDirection, 9867, 2);
OEMDEV_AT(PBCoverPPFValue.nPPFType, 9869, 2);
OEMDEV_AT(PBCoverPPFValue.nPPFWeightUnit, 9871, 2);
OEMDEV_AT(PBCoverPPFValue.nPPFWeight, 9873, 2);
OEMDEV_AT(PBCoverPPFValue.nPPFColor, 9875, 2);
OEMDEV_AT(PBCoverPPFValue.szPPFColorName, 9877, 256);
OEMDEV_AT(PBCoverPPFValue.nPPFHole, 10133, 1);
OEMDEV_AT(byPB_UserPaperUnit, 10134, 1);
OEMDEV_AT(sizPB_UserPaperMM.cx, 10135, 2);
OEMDEV_AT(sizPB_UserPaperMM.cy, 10137, 2);
OEMDEV_AT(sizPB_UserPaperIN.cx, 10140, 4);
OEMDEV_AT(sizPB_UserPaperIN.cy, 10144, 4);
OEMDEV_AT(bCoverDuplex, 10148, 1);
OEMDEV_AT(bCoverTrim, 10149, 1);
OEMDEV_AT(bCoverGlossyMode, 10150, 1);
OEMDEV_AT(nSpinWidth_mm, 10152, 2);
OEMDEV_AT(nTABWidth_mm, 10154, 2);
OEMDEV_AT(bFrontCover, 10156, 1);
OEMDEV_AT(nFrontCoverMode, 10157, 1);
OEMDEV_AT(nFrontCoverTray, 10158, 2);
// Third place, from 10160: the LONG pair comes to 10160 + 132 = 10292, a multiple of 4.
OEMDEV_AT(FCoverPPFValue.szPPFName, 10160, 128);
OEMDEV_AT(FCoverPPFValue.nPPFIndex, 10288, 2);
OEMDEV_AT(FCoverPPFValue.nPPFPaper, 10290, 2);
OEMDEV_AT(FCoverPPFValue.szPPFPaperSize.cx, 10292, 4);
OEMDEV_AT(FCoverPPFValue.szPPFPaperSize.cy, 10296, 4);
OEMDEV_AT(FCoverPPFValue.nPPFFeedDirection, 10300, 2);
OEMDEV_AT(FCoverPPFValue.nPPFType, 10302, 2);
OEMDEV_AT(FCoverPPFValue.nPPFWeightUnit, 10304, 2);
OEMDEV_AT(FCoverPPFValue.nPPFWeight, 10306, 2);
OEMDEV_AT(FCoverPPFValue.nPPFColor, 10308, 2);
OEMDEV_AT(FCoverPPFValue.szPPFColorName, 10310, 256);
OEMDEV_AT(FCoverPPFValue.nPPFHole, 10566, 1);
OEMDEV_AT(FCoverInsertPageNum, 10568, 2);
OEMDEV_AT(bBackCover, 10570, 1);
OEMDEV_AT(nBackCoverMode, 10571, 1);
OEMDEV_AT(nBackCoverTray, 10572, 2);
OEMDEV_AT(BCoverPPFValue.szPPFName, 10574, 128);
OEMDEV_AT(BCoverPPFValue.nPPFIndex, 10702, 2);
OEMDEV_AT(BCoverPPFValue.nPPFPaper, 10704, 2);
OEMDEV_AT(BCoverPPFValue.szPPFPaperSize.cx, 10706, 4);
OEMDEV_AT(BCoverPPFValue.szPPFPaperSize.cy, 10710, 4);
OEMDEV_AT(BCoverPPFValue.nPPFFeedDirection, 10714, 2);
OEMDEV_AT(BCoverPPFValue.nPPFType, 10716, 2);
OEMDEV_AT(BCoverPPFValue.nPPFWeightUnit, 10718, 2);
OEMDEV_AT(BCoverPPFValue.nPPFWeight, 10720, 2);
OEMDEV_AT(BCoverPPFValue.nPPFColor, 10722, 2);
OEMDEV_AT(BCoverPPFValue.szPPFColorName, 10724, 256);
OEMDEV_AT(BCoverPPFValue.nPPFHole, 10980, 1);
OEMDEV_AT(BCoverInsertPageNum, 10982, 2);
OEMDEV_AT(bOHP, 10984, 1);
OEMDEV_AT(nOHPMode, 10985, 1);
OEMDEV_AT(nOHPTray, 10986, 2);
OEMDEV_AT(CoverMFP.bPIFCover, 10988, 1);
OEMDEV_AT(CoverMFP.nPIFCoverTray, 10989, 2);
// Two levels of nesting add up: 10988 for CoverMFP, 3 for the record within it, 0 for the name.
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.szPPFName, 10991, 128);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFIndex, 11119, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFPaper, 11121, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.szPPFPaperSize.cx, 11123, 4);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.szPPFPaperSize.cy, 11127, 4);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFFeedDirection, 11131, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFType, 11133, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFWeightUnit, 11135, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFWeight, 11137, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFColor, 11139, 2);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.szPPFColorName, 11141, 256);
OEMDEV_AT(CoverMFP.PIFCoverPPFValue.nPPFHole, 11397, 1);
OEMDEV_AT(CoverMFP.nPIFCoverNum, 11398, 2);
OEMDEV_AT(CoverMFP.bPIBCover, 11400, 1);
OEMDEV_AT(CoverMFP.nPIBCoverTray, 11401, 2);
// 412 behind its counterpart in the first group: 10991 + 412 = 11403.
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.szPPFName, 11403, 128);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFIndex, 11531, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFPaper, 11533, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.szPPFPaperSize.cx, 11535, 4);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.szPPFPaperSize.cy, 11539, 4);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFFeedDirection, 11543, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFType, 11545, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFWeightUnit, 11547, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFWeight, 11549, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFColor, 11551, 2);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.szPPFColorName, 11553, 256);
OEMDEV_AT(CoverMFP.PIBCoverPPFValue.nPPFHole, 11809, 1);
OEMDEV_AT(CoverMFP.nPIBCoverNum, 11810, 2);
OEMDEV_AT(CoverMFP.bUsePerPageSet, 11812, 1);
OEMDEV_AT(CoverMFP.nPerPageList, 11813, 2);
OEMDEV_AT(bPPSRepeatOn, 11828, 4);
OEMDEV_AT(nPPSRepeatIntervalNum, 11832, 2);
OEMDEV_AT(nTabIndexInfo, 11834, 2);
OEMDEV_AT(bWmk, 11836, 1);
OEMDEV_AT(wWmkListPos, 11838, 2);
OEMDEV_AT(WmkInfo.szKey, 11840, 32);
OEMDEV_AT(WmkInfo.szWmkTitle, 11872, 64);
// 11840 + 96 = 11936, and 129 units give the width of 258.
OEMDEV_AT(WmkInfo.szWmkStr, 11936, 258);
OEMDEV_AT(WmkInfo.szFontName, 12194, 64);
OEMDEV_AT(WmkInfo.nStyle, 12258, 2);
OEMDEV_AT(WmkInfo.wSize, 12260, 2);
OEMDEV_AT(WmkInfo.crColor, 12262, 4);
OEMDEV_AT(WmkInfo.nAngle, 12266, 2);
OEMDEV_AT(WmkInfo.ptWmkPos.x, 12268, 4);
OEMDEV_AT(WmkInfo.ptWmkPos.y, 12272, 4);
OEMDEV_AT(WmkInfo.ptStrPOS.x, 12276, 4);
OEMDEV_AT(WmkInfo.ptStrPOS.y, 12280, 4);
OEMDEV_AT(WmkInfo.wFrame, 12284, 2);
OEMDEV_AT(WmkInfo.bBkGrnd, 12286, 1);
OEMDEV_AT(WmkInfo.bFstPg, 12287, 1);
OEMDEV_AT(WmkInfo.bMultiStamp, 12288, 1);
OEMDEV_AT(bHeadFooter, 12289, 1);
OEMDEV_AT(bNumbering, 12290, 1);
OEMDEV_AT(nNumberingType, 12291, 1);
OEMDEV_AT(nNumberingDensity, 12292, 1);
OEMDEV_AT(nNumberingColor, 12293, 1);
OEMDEV_AT(nNumberingMode, 12294, 1);
OEMDEV_AT(nNumberingStartNum, 12296, 2);
OEMDEV_AT(bDateStamp, 12298, 1);
OEMDEV_AT(nDateStampType, 12299, 1);
OEMDEV_AT(nDateStampMode, 12300, 1);
OEMDEV_AT(bPageStamp, 12301, 1);
OEMDEV_AT(nPageStampMode, 12302, 1);
OEMDEV_AT(nPageStampStartPage, 12304, 2);
OEMDEV_AT(nPageStampStartNum, 12306, 2);
OEMDEV_AT(nHFE_DevSetting, 12308, 2);
OEMDEV_AT(bHFE_PrintHeader, 12310, 1);
OEMDEV_AT(bHFE_PrintFooter, 12311, 1);
OEMDEV_AT(dwHFE_StartNumber, 12312, 4);
OEMDEV_AT(bHFE_Digit, 12316, 1);
OEMDEV_AT(nHFE_PagetoPrint, 12317, 1);
OEMDEV_AT(nHFE_TextColor, 12318, 2);
OEMDEV_AT(nHFE_HeaderPos, 12320, 1);
OEMDEV_AT(nHFE_FooterPos, 12321, 1);
OEMDEV_AT(bCopyProtect, 12322, 1);
OEMDEV_AT(nCSE_CopyProtectOp, 12323, 1);
OEMDEV_AT(szCopyGuardPass, 12324, 73);
OEMDEV_AT(nCopyGuardPassLen, 12398, 2);
OEMDEV_AT(bStamp, 12400, 1);
OEMDEV_AT(nStampType, 12401, 1);
OEMDEV_AT(nFixedStamp, 12402, 1);
OEMDEV_AT(nRecordStamp, 12403, 1);
OEMDEV_AT(bTimeDate, 12404, 1);
OEMDEV_AT(nDateFormat, 12405, 1);
OEMDEV_AT(nTimeFormat, 12406, 1);
OEMDEV_AT(nPattern, 12407, 1);
OEMDEV_AT(nPatternSize, 12408, 1);
OEMDEV_AT(nAngle, 12410, 2);
OEMDEV_AT(bBannerPage, 12412, 1);
OEMDEV_AT(nBannerPageTray, 12414, 2);
OEMDEV_AT(bSerialNo, 12416, 1);
OEMDEV_AT(bDistributionNumber, 12417, 1);
OEMDEV_AT(bJobNumber, 12418, 1);
OEMDEV_AT(bCompositeMethod, 12419, 1);
OEMDEV_AT(nCPE_CP_Placement, 12420, 1);
OEMDEV_AT(nCPE_SS_Placement, 12421, 1);
OEMDEV_AT(nBackPattern, 12422, 1);
OEMDEV_AT(nCPE_CP_Color, 12424, 2);
OEMDEV_AT(nCPE_CP_Density, 12426, 2);
OEMDEV_AT(nCPE_CP_Contrast, 12428, 2);
OEMDEV_AT(nCPE_SS_Color, 12430, 2);
OEMDEV_AT(nCPE_SS_Density, 12432, 2);
OEMDEV_AT(DateTimePageNo.bDateTime, 12434, 1);
OEMDEV_AT(DateTimePageNo.nDT_PagetoPrint, 12435, 2);
OEMDEV_AT(DateTimePageNo.nDT_Color, 12437, 2);
OEMDEV_AT(DateTimePageNo.nDT_Position, 12439, 2);
OEMDEV_AT(DateTimePageNo.nDT_Font, 12441, 1);
OEMDEV_AT(DateTimePageNo.nDT_FontSize, 12442, 1);
OEMDEV_AT(DateTimePageNo.bDT_PrintToOutside, 12443, 1);
OEMDEV_AT(DateTimePageNo.bPageNo, 12444, 1);
// 12434 + 11 = 12445, the first of the three odd LONG offsets in this record.
OEMDEV_AT(DateTimePageNo.nPN_StartPage, 12445, 4);
OEMDEV_AT(DateTimePageNo.nPN_StartNum, 12449, 4);
OEMDEV_AT(DateTimePageNo.nPN_ChapterNum, 12453, 4);
OEMDEV_AT(DateTimePageNo.bPN_PageNumFormat, 12457, 1);
OEMDEV_AT(DateTimePageNo.bPN_PrintCoverCK, 12458, 1);
OEMDEV_AT(DateTimePageNo.nPN_PrintCover, 12459, 2);
OEMDEV_AT(DateTimePageNo.nPN_PrintNumColor, 12461, 2);
OEMDEV_AT(DateTimePageNo.nPN_PrintNumPos, 12463, 2);
OEMDEV_AT(DateTimePageNo.nPN_Font, 12465, 1);
OEMDEV_AT(DateTimePageNo.nPN_FontSize, 12466, 1);
OEMDEV_AT(DateTimePageNo.bPN_PrintToOutside, 12467, 1);
OEMDEV_AT(DateTimePageNo.bNumbering, 12468, 1);
OEMDEV_AT(DateTimePageNo.nNM_StartNum, 12469, 2);
OEMDEV_AT(DateTimePageNo.nNM_PagetoPrint, 12471, 2);
OEMDEV_AT(DateTimePageNo.nNM_Color, 12473, 2);
OEMDEV_AT(DateTimePageNo.nNM_Position, 12475, 2);
OEMDEV_AT(DateTimePageNo.nNM_Style, 12477, 1);
OEMDEV_AT(DateTimePageNo.nNM_FontSize, 12478, 1);
OEMDEV_AT(DateTimePageNo.bNM_PrintToOutside, 12479, 1);
OEMDEV_AT(CP_DateTime.wDateFormat, 12480, 2);
// 12480 + 2 = 12482 with width 4, which holds under one-byte packing; default alignment would give
// 12484.
OEMDEV_AT(CP_DateTime.bTimeFormat, 12482, 4);
OEMDEV_AT(CP_DateTime.wTimeFormat, 12486, 2);
OEMDEV_AT(DPE_DateTime.wDateFormat, 12488, 2);
OEMDEV_AT(DPE_DateTime.bTimeFormat, 12490, 4);
OEMDEV_AT(DPE_DateTime.wTimeFormat, 12494, 2);
OEMDEV_AT(dwStartNumber, 12496, 4);
OEMDEV_AT(bDigit, 12500, 4);
OEMDEV_AT(szCPText, 12504, 64);
OEMDEV_AT(szCPFontName, 12568, 64);
OEMDEV_AT(bOverlay, 12632, 1);
OEMDEV_AT(nFormListPos, 12634, 2);
OEMDEV_AT(bCreateForm, 12636, 1);
OEMDEV_AT(szOvlFname_PS, 12638, 82);
OEMDEV_AT(dwOvlSrcType, 12720, 4);
OEMDEV_AT(nOverlay, 12724, 1);
OEMDEV_AT(nFormLaying, 12725, 1);
OEMDEV_AT(nOverlay_Switch_op, 12726, 1);
OEMDEV_AT(DevOvlInfo.bDevOvlSurfacePrint, 12727, 1);
// 12727 + 1 + 0: the side record inside DevOvlInfoRec starts right behind its switch byte.
OEMDEV_AT(DevOvlInfo.DevOvlSurface.nDevOvlNo, 12728, 1);
OEMDEV_AT(DevOvlInfo.DevOvlSurface.nDevOvlColor, 12729, 1);
OEMDEV_AT(DevOvlInfo.DevOvlSurface.nDevOvlDensity, 12730, 1);
OEMDEV_AT(DevOvlInfo.DevOvlSurface.nDevOvlPlacement, 12731, 1);
OEMDEV_AT(DevOvlInfo.bDevOvlBackPrint, 12732, 1);
OEMDEV_AT(DevOvlInfo.DevOvlBack.nDevOvlNo, 12733, 1);
OEMDEV_AT(DevOvlInfo.DevOvlBack.nDevOvlColor, 12734, 1);
OEMDEV_AT(DevOvlInfo.DevOvlBack.nDevOvlDensity, 12735, 1);
OEMDEV_AT(DevOvlInfo.DevOvlBack.nDevOvlPlacement, 12736, 1);
OEMDEV_AT(DevOvlInfo.bDevOvlSameSurface, 12737, 1);
OEMDEV_AT(DevOvlInfo.nDevOvlPages, 12738, 1);
OEMDEV_AT(nFormListPos2p, 12740, 2);
OEMDEV_AT(bEnable2p, 12742, 1);
OEMDEV_AT(bCropMark, 12743, 1);
OEMDEV_AT(nCM_Position, 12744, 2);
OEMDEV_AT(nCM_CornerType, 12746, 2);
OEMDEV_AT(nCM_CornerLength, 12748, 2);
OEMDEV_AT(nCM_OffsetX, 12750, 2);
OEMDEV_AT(nCM_OffsetY, 12752, 2);
OEMDEV_AT(nCM_WithImposition, 12754, 2);
OEMDEV_AT(bCM_WithDuplex, 12756, 1);
OEMDEV_AT(nColAdj_ScrImage, 12758, 2);
OEMDEV_AT(nColAdj_ScrTextGraph, 12760, 2);
// The nine ColorInfoName records get two lines each, 2 bytes for the index and 96 for the name.
OEMDEV_AT(ColAdj_ColConfInfo.nIndex, 12762, 2);
OEMDEV_AT(ColAdj_ColConfInfo.szName, 12764, 96);
OEMDEV_AT(ColAdj_ToneCrvInfo.nIndex, 12860, 2);
OEMDEV_AT(ColAdj_ToneCrvInfo.szName, 12862, 96);
OEMDEV_AT(nCCD_RGBConv, 12958, 2);
OEMDEV_AT(CCD_RGBSrcProfInfo.nIndex, 12960, 2);
OEMDEV_AT(CCD_RGBSrcProfInfo.szName, 12962, 96);
OEMDEV_AT(nCCD_RGBRender_Img, 13058, 2);
OEMDEV_AT(nCCD_RGBRender_Graph, 13060, 2);
OEMDEV_AT(nCCD_RGBRender_Text, 13062, 2);
OEMDEV_AT(nCCD_DestProfMethod, 13064, 2);
OEMDEV_AT(CCD_SelectDestProfInfo.nIndex, 13066, 2);
OEMDEV_AT(CCD_SelectDestProfInfo.szName, 13068, 96);
OEMDEV_AT(CCD_RGBDevLink_Img.nIndex, 13164, 2);
OEMDEV_AT(CCD_RGBDevLink_Img.szName, 13166, 96);
OEMDEV_AT(CCD_RGBDevLink_Graph.nIndex, 13262, 2);
OEMDEV_AT(CCD_RGBDevLink_Graph.szName, 13264, 96);
OEMDEV_AT(CCD_RGBDevLink_Text.nIndex, 13360, 2);
OEMDEV_AT(CCD_RGBDevLink_Text.szName, 13362, 96);
OEMDEV_AT(CCD_ToneCrvInfo.nIndex, 13458, 2);
OEMDEV_AT(CCD_ToneCrvInfo.szName, 13460, 96);
OEMDEV_AT(bCCD_AltCol, 13556, 1);
OEMDEV_AT(nMonoScrImg, 13558, 2);
OEMDEV_AT(nMonoScrTxt, 13560, 2);
OEMDEV_AT(nUseICCU, 13562, 2);
OEMDEV_AT(nColorPatchPosAdjust, 13564, 2);
OEMDEV_AT(MonoToneCrvImg.nIndex, 13566, 2);
OEMDEV_AT(MonoToneCrvImg.szName, 13568, 96);
OEMDEV_AT(MonoToneCrvTxt.nIndex, 13664, 2);
OEMDEV_AT(MonoToneCrvTxt.szName, 13666, 96);
OEMDEV_AT(nMonoKeepTxtDensity, 13762, 2);
OEMDEV_AT(nColorMode, 13764, 1);
OEMDEV_AT(nColorMatch, 13765, 1);
OEMDEV_AT(ColorAdjustMFP.nMatchSettings, 13770, 1);
OEMDEV_AT(ColorAdjustMFP.nMatchType, 13771, 1);
// 13770 + 2 = 13772. The widths of 1 do not show whether a member is signed, so a change from
// int8_t to BYTE would pass these checks.
OEMDEV_AT(ColorAdjustMFP.MatchAll.nType, 13772, 1);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nBrightness, 13773, 1);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nContrast, 13774, 1);
OEMDEV_AT(ColorAdjustMFP.MatchAll.nSaturation, 13775, 1);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nCyan, 13776, 1);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nMagenta, 13777, 1);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nYellow, 13778, 1);
OEMDEV_AT(ColorAdjustMFP.BalanceAll.nBlack, 13779, 1);
OEMDEV_AT(ColorAdjustMFP.OthersAll.nPureBlack, 13780, 1);
OEMDEV_AT(ColorAdjustMFP.OthersAll.nScreen, 13781, 1);
OEMDEV_AT(ColorAdjustMFP.OthersAll.nSmoothing, 13782, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nType, 13783, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nBrightness, 13784, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nContrast, 13785, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Match.nSaturation, 13786, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nCyan, 13787, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nMagenta, 13788, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nYellow, 13789, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Balance.nBlack, 13790, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Others.nPureBlack, 13791, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Others.nScreen, 13792, 1);
OEMDEV_AT(ColorAdjustMFP.EachText.Others.nSmoothing, 13793, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nType, 13794, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nBrightness, 13795, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nContrast, 13796, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Match.nSaturation, 13797, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nCyan, 13798, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nMagenta, 13799, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nYellow, 13800, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Balance.nBlack, 13801, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Others.nPureBlack, 13802, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Others.nScreen, 13803, 1);
OEMDEV_AT(ColorAdjustMFP.EachPhoto.Others.nSmoothing, 13804, 1);
// 13770 + 35 = 13805; two lines suffice for the short record, and the next one begins at 13807.
OEMDEV_AT(ColorAdjustMFP.EachEtc.nMatchBalance, 13805, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtc.nScreenSmooth, 13806, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Match.nType, 13807, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Match.nBrightness, 13808, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Match.nContrast, 13809, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Match.nSaturation, 13810, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Balance.nCyan, 13811, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Balance.nMagenta, 13812, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Balance.nYellow, 13813, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Balance.nBlack, 13814, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Others.nPureBlack, 13815, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Others.nScreen, 13816, 1);
OEMDEV_AT(ColorAdjustMFP.EachEtcType2.Others.nSmoothing, 13817, 1);
OEMDEV_AT(nMonoDensity, 13818, 1);
OEMDEV_AT(nMonoBrightness, 13819, 1);
OEMDEV_AT(nMonoContrast, 13820, 1);
OEMDEV_AT(nSelectTwoColors, 13821, 1);
OEMDEV_AT(ColorICM.nMethod, 13822, 1);
OEMDEV_AT(ColorICM.nIntent, 13823, 1);
OEMDEV_AT(byResolution, 13824, 1);
OEMDEV_AT(nResoH, 13826, 2);
OEMDEV_AT(nResoV, 13828, 2);
OEMDEV_AT(nResoHV, 13830, 2);
OEMDEV_AT(nBitsPixel, 13832, 2);
OEMDEV_AT(nColorPattern, 13834, 1);
OEMDEV_AT(nCompressMode, 13835, 1);
OEMDEV_AT(bGlossyMode, 13836, 1);
OEMDEV_AT(bTonerSave, 13837, 1);
OEMDEV_AT(bPoint4Char, 13838, 1);
OEMDEV_AT(bDiminBarcode, 13839, 1);
OEMDEV_AT(bColorSeparation, 13840, 1);
OEMDEV_AT(bSmoothing, 13841, 1);
OEMDEV_AT(nSmoothing, 13842, 1);
OEMDEV_AT(bDraftPrint, 13843, 1);
OEMDEV_AT(bThinning, 13844, 1);
OEMDEV_AT(nThinning, 13845, 1);
OEMDEV_AT(bPrintBlack, 13846, 1);
OEMDEV_AT(nPrintBlack, 13847, 1);
OEMDEV_AT(bEdgeType, 13848, 1);
OEMDEV_AT(nEdgeType, 13849, 1);
OEMDEV_AT(bAutoTrapping, 13850, 1);
OEMDEV_AT(bBlackOverPrint, 13851, 1);
OEMDEV_AT(nBlackOverPrint, 13852, 1);
OEMDEV_AT(ColorImage.nColorChg, 13853, 1);
OEMDEV_AT(ColorImage.nScreen, 13854, 1);
OEMDEV_AT(ColorImage.nMkBlack, 13855, 1);
OEMDEV_AT(ColorImage.nDestProfile, 13856, 1);
OEMDEV_AT(ColorChar.nColorChg, 13857, 1);
OEMDEV_AT(ColorChar.nScreen, 13858, 1);
OEMDEV_AT(ColorChar.nMkBlack, 13859, 1);
OEMDEV_AT(ColorChar.nDestProfile, 13860, 1);
OEMDEV_AT(ColorGraphics.nColorChg, 13861, 1);
OEMDEV_AT(ColorGraphics.nScreen, 13862, 1);
OEMDEV_AT(ColorGraphics.nMkBlack, 13863, 1);
OEMDEV_AT(ColorGraphics.nDestProfile, 13864, 1);
OEMDEV_AT(nColorGraphics, 13865, 1);
OEMDEV_AT(nSimProfileMode, 13866, 2);
OEMDEV_AT(SimProfile.szProfileName, 13868, 82);
OEMDEV_AT(SimProfile.szDownloadName, 13950, 82);
// 13868 + 164 = 14032. The four reserved bytes of the record lie behind it and explain the jump to
// 14040.
OEMDEV_AT(SimProfile.dwSrcType, 14032, 4);
OEMDEV_AT(nDestProfileMode, 14040, 2);
OEMDEV_AT(DestProfile.szProfileName, 14042, 82);
OEMDEV_AT(DestProfile.szDownloadName, 14124, 82);
OEMDEV_AT(DestProfile.dwSrcType, 14206, 4);
OEMDEV_AT(dwProfSrcType, 14216, 4);
OEMDEV_AT(nCommonRGBColor, 14220, 2);
OEMDEV_AT(nImageRGBColor, 14222, 2);
OEMDEV_AT(nCharRGBColor, 14224, 2);
OEMDEV_AT(nGraphicsRGBColor, 14226, 2);
OEMDEV_AT(CharRGBSc.szProfileName, 14228, 82);
OEMDEV_AT(CharRGBSc.szDownloadName, 14310, 82);
OEMDEV_AT(CharRGBSc.dwSrcType, 14392, 4);
OEMDEV_AT(ImageRGBSc.szProfileName, 14400, 82);
OEMDEV_AT(ImageRGBSc.szDownloadName, 14482, 82);
OEMDEV_AT(ImageRGBSc.dwSrcType, 14564, 4);
OEMDEV_AT(GraphRGBSc.szProfileName, 14572, 82);
OEMDEV_AT(GraphRGBSc.szDownloadName, 14654, 82);
OEMDEV_AT(GraphRGBSc.dwSrcType, 14736, 4);
OEMDEV_AT(nCharDestColor, 14744, 2);
OEMDEV_AT(nImageDestColor, 14746, 2);
OEMDEV_AT(nGraphDestColor, 14748, 2);
OEMDEV_AT(CharDestSc.szProfileName, 14750, 82);
OEMDEV_AT(CharDestSc.szDownloadName, 14832, 82);
// 14750 + 164 = 14914, even but no multiple of 4, while the RGB counterpart at 14392 is one.
OEMDEV_AT(CharDestSc.dwSrcType, 14914, 4);
OEMDEV_AT(ImageDestSc.szProfileName, 14922, 82);
OEMDEV_AT(ImageDestSc.szDownloadName, 15004, 82);
OEMDEV_AT(ImageDestSc.dwSrcType, 15086, 4);
OEMDEV_AT(GraphDestSc.szProfileName, 15094, 82);
OEMDEV_AT(GraphDestSc.szDownloadName, 15176, 82);
OEMDEV_AT(GraphDestSc.dwSrcType, 15258, 4);
OEMDEV_AT(bImageEdgeEnhance, 15266, 1);
OEMDEV_AT(bCharEdgeEnhance, 15267, 1);
OEMDEV_AT(bGraphEdgeEnhance, 15268, 1);
OEMDEV_AT(bMatchPaperColor, 15269, 1);
OEMDEV_AT(nSimCMYKGray, 15270, 2);
OEMDEV_AT(nJpegCompressRatio, 15272, 1);
OEMDEV_AT(nJpegSamplingRate, 15273, 1);
OEMDEV_AT(nTTFont, 15274, 1);
OEMDEV_AT(nFontDownLoad, 15275, 1);
// Row i is at 15276 + 32 * i; row 26 is at 15276 + 832 = 16108.
OEMDEV_AT(SubTTFontName[0], 15276, 32);
OEMDEV_AT(SubTTFontName[1], 15308, 32);
OEMDEV_AT(SubTTFontName[2], 15340, 32);
OEMDEV_AT(SubTTFontName[3], 15372, 32);
OEMDEV_AT(SubTTFontName[4], 15404, 32);
OEMDEV_AT(SubTTFontName[5], 15436, 32);
OEMDEV_AT(SubTTFontName[6], 15468, 32);
OEMDEV_AT(SubTTFontName[7], 15500, 32);
OEMDEV_AT(SubTTFontName[8], 15532, 32);
OEMDEV_AT(SubTTFontName[9], 15564, 32);
OEMDEV_AT(SubTTFontName[10], 15596, 32);
OEMDEV_AT(SubTTFontName[11], 15628, 32);
OEMDEV_AT(SubTTFontName[12], 15660, 32);
OEMDEV_AT(SubTTFontName[13], 15692, 32);
OEMDEV_AT(SubTTFontName[14], 15724, 32);
OEMDEV_AT(SubTTFontName[15], 15756, 32);
OEMDEV_AT(SubTTFontName[16], 15788, 32);
OEMDEV_AT(SubTTFontName[17], 15820, 32);
OEMDEV_AT(SubTTFontName[18], 15852, 32);
OEMDEV_AT(SubTTFontName[19], 15884, 32);
OEMDEV_AT(SubTTFontName[20], 15916, 32);
OEMDEV_AT(SubTTFontName[21], 15948, 32);
OEMDEV_AT(SubTTFontName[22], 15980, 32);
OEMDEV_AT(SubTTFontName[23], 16012, 32);
OEMDEV_AT(SubTTFontName[24], 16044, 32);
OEMDEV_AT(SubTTFontName[25], 16076, 32);
OEMDEV_AT(SubTTFontName[26], 16108, 32);
// Single bytes, so the offset grows by 1 per row and ends at 16140 + 26 = 16166.
OEMDEV_AT(bySubPrnFontIndex[0], 16140, 1);
OEMDEV_AT(bySubPrnFontIndex[1], 16141, 1);
OEMDEV_AT(bySubPrnFontIndex[2], 16142, 1);
OEMDEV_AT(bySubPrnFontIndex[3], 16143, 1);
OEMDEV_AT(bySubPrnFontIndex[4], 16144, 1);
OEMDEV_AT(bySubPrnFontIndex[5], 16145, 1);
OEMDEV_AT(bySubPrnFontIndex[6], 16146, 1);
OEMDEV_AT(bySubPrnFontIndex[7], 16147, 1);
OEMDEV_AT(bySubPrnFontIndex[8], 16148, 1);
OEMDEV_AT(bySubPrnFontIndex[9], 16149, 1);
OEMDEV_AT(bySubPrnFontIndex[10], 16150, 1);
OEMDEV_AT(bySubPrnFontIndex[11], 16151, 1);
OEMDEV_AT(bySubPrnFontIndex[12], 16152, 1);
OEMDEV_AT(bySubPrnFontIndex[13], 16153, 1);
OEMDEV_AT(bySubPrnFontIndex[14], 16154, 1);
OEMDEV_AT(bySubPrnFontIndex[15], 16155, 1);
OEMDEV_AT(bySubPrnFontIndex[16], 16156, 1);
OEMDEV_AT(bySubPrnFontIndex[17], 16157, 1);
OEMDEV_AT(bySubPrnFontIndex[18], 16158, 1);
OEMDEV_AT(bySubPrnFontIndex[19], 16159, 1);
OEMDEV_AT(bySubPrnFontIndex[20], 16160, 1);
OEMDEV_AT(bySubPrnFontIndex[21], 16161, 1);
OEMDEV_AT(bySubPrnFontIndex[22], 16162, 1);
OEMDEV_AT(bySubPrnFontIndex[23], 16163, 1);
OEMDEV_AT(bySubPrnFontIndex[24], 16164, 1);
OEMDEV_AT(bySubPrnFontIndex[25], 16165, 1);
OEMDEV_AT(bySubPrnFontIndex[26], 16166, 1);
// Starts one byte behind the last index byte; row 26 is at 16167 + 832 = 16999 and ends at 17031.
OEMDEV_AT(SubPrnFontName[0], 16167, 32);
OEMDEV_AT(SubPrnFontName[1], 16199, 32);
OEMDEV_AT(SubPrnFontName[2], 16231, 32);
OEMDEV_AT(SubPrnFontName[3], 16263, 32);
OEMDEV_AT(SubPrnFontName[4], 16295, 32);
OEMDEV_AT(SubPrnFontName[5], 16327, 32);
OEMDEV_AT(SubPrnFontName[6], 16359, 32);
OEMDEV_AT(SubPrnFontName[7], 16391, 32);
OEMDEV_AT(SubPrnFontName[8], 16423, 32);
OEMDEV_AT(SubPrnFontName[9], 16455, 32);
OEMDEV_AT(SubPrnFontName[10], 16487, 32);
OEMDEV_AT(SubPrnFontName[11], 16519, 32);
OEMDEV_AT(SubPrnFontName[12], 16551, 32);
OEMDEV_AT(SubPrnFontName[13], 16583, 32);
OEMDEV_AT(SubPrnFontName[14], 16615, 32);
OEMDEV_AT(SubPrnFontName[15], 16647, 32);
OEMDEV_AT(SubPrnFontName[16], 16679, 32);
OEMDEV_AT(SubPrnFontName[17], 16711, 32);
OEMDEV_AT(SubPrnFontName[18], 16743, 32);
OEMDEV_AT(SubPrnFontName[19], 16775, 32);
OEMDEV_AT(SubPrnFontName[20], 16807, 32);
OEMDEV_AT(SubPrnFontName[21], 16839, 32);
OEMDEV_AT(SubPrnFontName[22], 16871, 32);
OEMDEV_AT(SubPrnFontName[23], 16903, 32);
OEMDEV_AT(SubPrnFontName[24], 16935, 32);
OEMDEV_AT(SubPrnFontName[25], 16967, 32);
OEMDEV_AT(SubPrnFontName[26], 16999, 32);
OEMDEV_AT(SubFontEntryNum, 17032, 2);
// LONG rows: 17036 + 4 * 26 = 17140 for the last one, which ends where nOutlineArea starts.
OEMDEV_AT(SubTTFontNameNumber[0], 17036, 4);
OEMDEV_AT(SubTTFontNameNumber[1], 17040, 4);
OEMDEV_AT(SubTTFontNameNumber[2], 17044, 4);
OEMDEV_AT(SubTTFontNameNumber[3], 17048, 4);
OEMDEV_AT(SubTTFontNameNumber[4], 17052, 4);
OEMDEV_AT(SubTTFontNameNumber[5], 17056, 4);
OEMDEV_AT(SubTTFontNameNumber[6], 17060, 4);
OEMDEV_AT(SubTTFontNameNumber[7], 17064, 4);
OEMDEV_AT(SubTTFontNameNumber[8], 17068, 4);
OEMDEV_AT(SubTTFontNameNumber[9], 17072, 4);
OEMDEV_AT(SubTTFontNameNumber[10], 17076, 4);
OEMDEV_AT(SubTTFontNameNumber[11], 17080, 4);
OEMDEV_AT(SubTTFontNameNumber[12], 17084, 4);
OEMDEV_AT(SubTTFontNameNumber[13], 17088, 4);
OEMDEV_AT(SubTTFontNameNumber[14], 17092, 4);
OEMDEV_AT(SubTTFontNameNumber[15], 17096, 4);
OEMDEV_AT(SubTTFontNameNumber[16], 17100, 4);
OEMDEV_AT(SubTTFontNameNumber[17], 17104, 4);
OEMDEV_AT(SubTTFontNameNumber[18], 17108, 4);
OEMDEV_AT(SubTTFontNameNumber[19], 17112, 4);
OEMDEV_AT(SubTTFontNameNumber[20], 17116, 4);
OEMDEV_AT(SubTTFontNameNumber[21], 17120, 4);
OEMDEV_AT(SubTTFontNameNumber[22], 17124, 4);
OEMDEV_AT(SubTTFontNameNumber[23], 17128, 4);
OEMDEV_AT(SubTTFontNameNumber[24], 17132, 4);
OEMDEV_AT(SubTTFontNameNumber[25], 17136, 4);
OEMDEV_AT(SubTTFontNameNumber[26], 17140, 4);
OEMDEV_AT(nOutlineArea, 17144, 2);
OEMDEV_AT(bPPTRmvWhiteBkg, 17148, 4);
OEMDEV_AT(bRectOutMode, 17152, 1);
OEMDEV_AT(b2ColorGradation, 17153, 1);
OEMDEV_AT(bChkBlankRatio, 17154, 1);
OEMDEV_AT(nChkBlankRatio, 17155, 1);
OEMDEV_AT(bUserAuthenticationOn, 17158, 1);
OEMDEV_AT(bAccountTrackOn, 17159, 1);
OEMDEV_AT(bEmailNotifyOn, 17160, 1);
OEMDEV_AT(szEmailAddress, 17162, 258);
OEMDEV_AT(nUserAuthKind, 17420, 1);
OEMDEV_AT(szAuthUserName, 17422, 162);
// 81 bytes, half the width of the name in the line above, though both arrays have 81 elements.
OEMDEV_AT(szAuthUserPass, 17584, 81);
OEMDEV_AT(nAuthUserPassLen, 17666, 2);
OEMDEV_AT(szAccountName, 17668, 24);
OEMDEV_AT(nAccountParam, 17692, 2);
OEMDEV_AT(szAccountPass, 17694, 73);
OEMDEV_AT(nAccountPassLen, 17768, 2);
OEMDEV_AT(szAccountCode, 17770, 6);
OEMDEV_AT(bAuthOption, 17776, 1);
OEMDEV_AT(nLowDensity, 17821, 1);
OEMDEV_AT(sizServerPaper.cx, 17822, 2);
OEMDEV_AT(sizServerPaper.cy, 17824, 2);
OEMDEV_AT(bLandscape270, 17826, 1);
OEMDEV_AT(byEasySetState, 17828, 1);
OEMDEV_AT(szEasySetName, 17830, 64);
OEMDEV_AT(szAppName, 17894, 32);
OEMDEV_AT(dwAppVersion, 17928, 4);
OEMDEV_AT(byAppReserved, 17932, 1);
// The first of four records with seven lines each. Starts are 268 apart, one more than the
// record's size.
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex, 17934, 2);
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName, 17936, 256);
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.nValueTray, 18192, 2);
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType, 18194, 2);
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.nValueMediaWeight, 18196, 2);
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.nValueMediaColor, 18198, 2);
OEMDEV_AT(TrayEntryNameSetInfo.InTaryEntryName.nValueMediaPunch, 18200, 1);
// 17934 + 268 = 18202; the filler at 18201 is left out of the checks and shows up in this offset.
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.nEntryNameIndex, 18202, 2);
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.szValueEntryName, 18204, 256);
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.nValueTray, 18460, 2);
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaType, 18462, 2);
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaWeight, 18464, 2);
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaColor, 18466, 2);
OEMDEV_AT(TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaPunch, 18468, 1);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.nEntryNameIndex, 18470, 2);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.szValueEntryName, 18472, 256);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.nValueTray, 18728, 2);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaType, 18730, 2);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaWeight, 18732, 2);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaColor, 18734, 2);
OEMDEV_AT(TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaPunch, 18736, 1);
// 17934 + 3 * 268 = 18738. The last byte of this record is at 19004, and the long gap begins right
// behind it.
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.nEntryNameIndex, 18738, 2);
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.szValueEntryName, 18740, 256);
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.nValueTray, 18996, 2);
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaType, 18998, 2);
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaWeight, 19000, 2);
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaColor, 19002, 2);
OEMDEV_AT(TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaPunch, 19004, 1);
// 19005 + 537 = 19542, so this line also confirms the length of the long reserved gap.
OEMDEV_AT(byEntryPaperBits, 19542, 32);
OEMDEV_AT(bOffset_SortOn, 19574, 1);
OEMDEV_AT(Offset_SortOnCopies, 19576, 2);
OEMDEV_AT(Offset_SortOnSheets, 19578, 2);
OEMDEV_AT(bOffset_SortOnSheetsCopies, 19580, 1);
OEMDEV_AT(Offset_SortOffSheets, 19582, 2);
OEMDEV_AT(bOffset_SortOffCopiesRelay, 19584, 1);
OEMDEV_AT(nThinningArea, 19585, 1);
// A LONG at 19588 = 4 * 4897, behind the two filler bytes at 19586.
OEMDEV_AT(nSetCenterStaple, 19588, 4);
OEMDEV_AT(nCenterStapleCount, 19592, 2);
OEMDEV_AT(bSquareFold, 19596, 4);
OEMDEV_AT(nSquareFoldSpin, 19600, 2);
OEMDEV_AT(bSlit, 19604, 4);
OEMDEV_AT(nSlitSelect, 19608, 2);
OEMDEV_AT(nSlit, 19610, 2);
OEMDEV_AT(nTopSlitPostionMM, 19612, 2);
OEMDEV_AT(nTopSlitPostionInch, 19614, 2);
OEMDEV_AT(nBottomSlitPostionMM, 19616, 2);
OEMDEV_AT(nBottomSlitPostionInch, 19618, 2);
OEMDEV_AT(nBodySlitPostionMM, 19620, 2);
OEMDEV_AT(nBodySlitPostionInch, 19622, 2);
OEMDEV_AT(nSlitUnit, 19624, 2);
OEMDEV_AT(bCrease, 19628, 4);
OEMDEV_AT(bCreaseSide, 19632, 4);
OEMDEV_AT(nCreaseUnit, 19636, 2);
OEMDEV_AT(nCreasePos, 19638, 2);
OEMDEV_AT(nCrease_One_Pos_MM, 19640, 2);
OEMDEV_AT(nCrease_One_Pos_Inch, 19642, 2);
OEMDEV_AT(nCrease_Two_Pos_MM, 19644, 2);
OEMDEV_AT(nCrease_Two_Pos_Inch, 19646, 2);
OEMDEV_AT(nCrease_Tri_Pos_MM, 19648, 2);
OEMDEV_AT(nCrease_Tri_Pos_Inch, 19650, 2);
OEMDEV_AT(nCrease_For_Pos_MM, 19652, 2);
OEMDEV_AT(nCrease_For_Pos_Inch, 19654, 2);
OEMDEV_AT(nPBCoverCrease, 19656, 2);
OEMDEV_AT(nPBCoverCreaseSide, 19658, 2);
OEMDEV_AT(nExtFNSMode, 19660, 2);
// 19664 + 4 + 4 reserved bytes = 19672, which ties the last named offset to the size of the whole
// block.
OEMDEV_AT(dwCheckSum, 19664, 4);
#undef OEMDEV_AT
