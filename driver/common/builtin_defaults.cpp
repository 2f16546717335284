// Content of the compiled-in default private block and per-page row.
#include "common/builtin_defaults.h"

#include "common/font_substitution.h"

namespace {

// Copies at most N - 1 characters and writes no terminator. It relies on the destination being
// zeroed beforehand, so a string that is too long is cut but still ends in a zero: "sRGB" into
// four elements would leave "sRG".
template <size_t N>
constexpr void put_ansi(CHAR (&dst)[N], const char* s) {
    for (size_t i = 0; i + 1 < N && s[i]; ++i) dst[i] = s[i];
}
// Works as put_ansi does, with the same need for a zeroed destination, but on UTF-16 units.
template <size_t N>
constexpr void put_text(WCHAR (&dst)[N], const char16_t* s) {
    for (size_t i = 0; i + 1 < N && s[i]; ++i) dst[i] = s[i];
}

// Runs at compile time for the images below. The block starts with all members zeroed, so only
// defaults other than 0 need a line here, and a field added to OEMDEV defaults to 0 until it gets
// one.
constexpr OEMDEV make_builtin_oemdev() {
    OEMDEV b{};
    // header
    b.dwSize = OEMDEV_SIZE;
    b.dwSignature[0] = 'S'; b.dwSignature[1] = 'P'; b.dwSignature[2] = 'L'; b.dwSignature[3] = 'X';
    b.dwVersion = OEMDEV_VERSION;
    b.dwSize2 = OEMDEV_SIZE;
    put_ansi(b.szModel, kOemModelTag);
    put_ansi(b.szPDL, kOemPdlTag);

    // paper: A4 portrait; the inch twins of the user sizes in hundredths
    b.nOrientation = 1;
    b.nPaperSize = 9;
    // The same A4 size, in tenths of a millimetre, is repeated for the input paper, the output
    // paper, both user sizes and the server paper. A different default paper means changing all of
    // them together, and the inch twins too.
    b.sizPaper = {2100, 2970};
    b.rcMargin = {43, 43, 43, 43};
    b.sizInUserDefPaperMM = {2100, 2970};
    // 210.0 mm / 25.4 = 8.268 inches gives 827, and 297.0 mm / 25.4 = 11.693 inches gives 1169.
    // The twins are written out by hand, so nothing here recalculates them when the metric size
    // changes.
    b.sizInUserDefPaperIN = {827, 1169};
    b.nOutPaperSize = 357;
    b.sizOutPaper = {2100, 2970};
    b.sizOutUserDefPaperMM = {2100, 2970};
    b.sizOutUserDefPaperIN = {827, 1169};
    b.sizServerPaper = {2100, 2970};

    // scaling, tray, media: trays 0-9 carry the plain-paper type, weight and colour
    b.bScaleAuto = 1;
    b.nScale = 100;
    b.nDefaultSource = 7;
    b.nMediaType = 257;
    b.PTInfoAuto.nPaperType2 = 256;
    b.PTInfoAuto.nPaperWeight = 257;
    b.PTInfoAuto.nPaperColor = 257;
    // Each tray entry gets the same three values as PTInfoAuto above; a change to one set needs
    // the same change in the other to keep them equal.
    for (int i = 0; i < 10; ++i) {
        b.PTInfoEach[i].nPaperType2 = 256;
        b.PTInfoEach[i].nPaperWeight = 257;
        b.PTInfoEach[i].nPaperColor = 257;
    }

    // copies, server
    b.nCopies = 1;
    b.nServerSetting = 1;

    // layout
    b.nNup = 1;
    b.bPageBorder = 1;
    b.nDuplex = 1;
    b.nBookletOrder = 1;
    b.bPrintOrder = 1;
    b.byNupPages = 1;
    b.byNupOrder = 1;
    b.byPosterPages = 1;
    b.byBookletOrder = 1;
    b.wBookletMargin = 1;
    b.bBindingSame = 1;
    b.nBookletSplitUnit = 1;

    // image shift
    b.ImgShiftFronSide.byHShift = 1;
    b.ImgShiftFronSide.byVShift = 1;
    b.ImgShiftBackSide.byVShift = 1;

    // finishing
    b.nStapleMode = 1;
    b.nPunchNum = 1;
    b.nOutBin = 257;
    b.nFoldingMode = 3;
    b.nPageLoopNum = 1;
    b.reserved_9714[0] = 1;  // a value the image has always carried; no key reads it
    b.bRB_BackFace = 1;
    b.nCoverMode = 1;
    b.nCoverTray = 31;
    b.nSpinWidth_mm = 100;
    b.nTABWidth_mm = 125;

    // covers and inserts
    b.nFrontCoverMode = 4;
    b.nFrontCoverTray = 32767;
    b.FCoverInsertPageNum = 1;
    b.nBackCoverMode = 4;
    b.nBackCoverTray = 32767;
    b.BCoverInsertPageNum = 1;
    b.nOHPMode = 1;
    b.nOHPTray = 257;
    b.CoverMFP.nPIFCoverTray = 1001;
    b.CoverMFP.nPIFCoverNum = 1;
    b.CoverMFP.nPIBCoverTray = 1001;
    b.CoverMFP.nPIBCoverNum = 1;
    b.CoverMFP.nPerPageList = 1;
    b.nTabIndexInfo = 257;

    // watermark: red, framed, behind the page
    b.WmkInfo.nStyle = 1;
    b.WmkInfo.wSize = 72;
    // A COLORREF keeps red in its low byte, so 255 is full red with no green or blue.
    b.WmkInfo.crColor = 255;
    b.WmkInfo.wFrame = 1;
    b.WmkInfo.bBkGrnd = 1;

    // numbering, stamps, header and footer
    b.nNumberingDensity = 2;
    b.nNumberingStartNum = 1;
    b.nDateStampMode = 1;
    b.nPageStampStartPage = 1;
    b.nPageStampStartNum = 1;
    b.nHFE_DevSetting = 1;
    b.bHFE_PrintHeader = 1;
    b.bHFE_PrintFooter = 1;
    b.dwHFE_StartNumber = 1;
    b.bHFE_Digit = 1;
    b.nHFE_TextColor = 1;
    b.nHFE_HeaderPos = 2;
    b.nHFE_FooterPos = 2;

    // copy protection
    b.nCSE_CopyProtectOp = 1;
    b.bStamp = 1;
    b.nFixedStamp = 1;
    b.nRecordStamp = 1;
    b.nPatternSize = 1;
    b.nAngle = 1;
    b.nBannerPageTray = 7;
    b.bCompositeMethod = 1;
    b.nBackPattern = 1;
    b.nCPE_CP_Color = 1;
    b.nCPE_SS_Color = 1;

    // date, time, page number
    b.DateTimePageNo.nDT_PagetoPrint = 1;
    b.DateTimePageNo.nDT_Color = 1;
    b.DateTimePageNo.nDT_Position = 1;
    b.DateTimePageNo.nDT_Font = 1;
    b.DateTimePageNo.nDT_FontSize = 1;
    b.DateTimePageNo.nPN_StartPage = 1;
    b.DateTimePageNo.nPN_StartNum = 1;
    b.DateTimePageNo.nPN_ChapterNum = 1;
    b.DateTimePageNo.bPN_PrintCoverCK = 1;
    b.DateTimePageNo.nPN_PrintCover = 1;
    b.DateTimePageNo.nPN_PrintNumColor = 1;
    b.DateTimePageNo.nPN_PrintNumPos = 1;
    b.DateTimePageNo.nPN_Font = 1;
    b.DateTimePageNo.nPN_FontSize = 1;
    b.DateTimePageNo.nNM_StartNum = 1;
    b.DateTimePageNo.nNM_Position = 1;
    b.DateTimePageNo.nNM_Style = 1;
    b.DateTimePageNo.nNM_FontSize = 5;
    b.CP_DateTime.wTimeFormat = 1;
    b.DPE_DateTime.wTimeFormat = 1;
    b.dwStartNumber = 1;
    b.bDigit = 1;

    // overlay: no form selected
    b.nFormListPos = -1;
    b.nOverlay = 2;
    b.DevOvlInfo.bDevOvlSurfacePrint = 1;
    b.DevOvlInfo.DevOvlSurface.nDevOvlNo = 1;
    b.DevOvlInfo.DevOvlSurface.nDevOvlDensity = 100;
    b.DevOvlInfo.bDevOvlBackPrint = 1;
    b.DevOvlInfo.DevOvlBack.nDevOvlNo = 1;
    b.DevOvlInfo.DevOvlBack.nDevOvlDensity = 100;
    b.DevOvlInfo.bDevOvlSameSurface = 1;
    b.nFormListPos2p = -1;

    // crop marks
    b.nCM_Position = 1;
    b.nCM_CornerType = 1;
    b.nCM_WithImposition = 1;

    // colour management
    b.ColAdj_ColConfInfo.nIndex = 102;
    b.ColAdj_ToneCrvInfo.nIndex = 101;
    b.nCCD_RGBConv = 3;
    b.CCD_RGBSrcProfInfo.nIndex = 101;
    b.nCCD_RGBRender_Img = 4;
    b.nCCD_RGBRender_Graph = 4;
    b.nCCD_RGBRender_Text = 4;
    b.CCD_SelectDestProfInfo.nIndex = 101;
    b.CCD_RGBDevLink_Img.nIndex = 101;
    b.CCD_RGBDevLink_Graph.nIndex = 101;
    b.CCD_RGBDevLink_Text.nIndex = 101;
    b.CCD_ToneCrvInfo.nIndex = 101;
    b.bCCD_AltCol = 1;
    b.MonoToneCrvImg.nIndex = 1000;
    b.MonoToneCrvTxt.nIndex = 1000;

    // colour and quality
    b.nColorMode = 1;
    b.ColorAdjustMFP.EachEtc.nMatchBalance = 1;
    b.ColorAdjustMFP.EachEtc.nScreenSmooth = 1;
    b.ColorICM.nMethod = 1;
    b.ColorICM.nIntent = 2;
    b.nResoH = 600;
    b.nResoV = 600;
    b.nResoHV = 848;
    b.nBitsPixel = 24;
    b.nColorPattern = 1;
    b.nCompressMode = 4;
    b.nSmoothing = 1;
    b.nThinning = 1;
    b.ColorImage.nColorChg = 1;
    b.ColorImage.nScreen = 1;
    b.ColorChar.nMkBlack = 1;
    b.ColorGraphics.nColorChg = 1;
    b.ColorGraphics.nScreen = 2;
    b.nColorGraphics = 1;

    // colour profiles
    b.nCommonRGBColor = 1;
    b.nImageRGBColor = 1;
    b.nCharRGBColor = 1;
    b.nGraphicsRGBColor = 1;
    put_text(b.CharRGBSc.szProfileName, u"sRGB");
    put_text(b.ImageRGBSc.szProfileName, u"sRGB");
    put_text(b.GraphRGBSc.szProfileName, u"sRGB");

    // image compression, fonts. The check numbers are those the image has always carried;
    // entries 1 and 2 do not match their names, and the builder's first font step recomputes
    // them all, so they survive only when the builder does not run.
    b.nJpegCompressRatio = 95;
    b.nJpegSamplingRate = 2;
    b.nFontDownLoad = 1;
    // The numbers pair with kBuiltInFontSubs by position, so reordering that table means
    // reordering this list as well.
    constexpr LONG kCompiledCheckNumbers[] = {489, 726, 1405, 630, 938, 1383, 1624, 1169, 1410};
    // Adding or removing a substitution without its number stops the build here. The check covers
    // the count only, not whether a number belongs to its name.
    static_assert(sizeof kCompiledCheckNumbers / sizeof kCompiledCheckNumbers[0] ==
                  sizeof kBuiltInFontSubs / sizeof kBuiltInFontSubs[0]);
    // The four arrays are filled in parallel, so index i describes one substitution in all of
    // them. An index beyond the end of any of them would be a compile error, since the block is
    // built in a constant expression.
    for (size_t i = 0; i < sizeof kBuiltInFontSubs / sizeof kBuiltInFontSubs[0]; ++i) {
        put_ansi(b.SubTTFontName[i], kBuiltInFontSubs[i].pszTTFontName);
        put_ansi(b.SubPrnFontName[i], kBuiltInFontSubs[i].pszPrnFontName);
        b.bySubPrnFontIndex[i] = kBuiltInFontSubs[i].byPrnFontIndex;
        b.SubTTFontNameNumber[i] = kCompiledCheckNumbers[i];
    }
    // Records how many of the leading entries are in use; it comes from the table's size, so it
    // follows the table without an edit.
    b.SubFontEntryNum = WORD(sizeof kBuiltInFontSubs / sizeof kBuiltInFontSubs[0]);

    // output checks; two reserved bytes the image has always carried
    b.bRectOutMode = 1;
    b.b2ColorGradation = 1;
    b.nChkBlankRatio = 75;
    b.reserved_17156[1] = 5;
    b.reserved_17827 = 128;

    // offset stacking
    b.bOffset_SortOn = 1;
    b.Offset_SortOnCopies = 1;
    b.Offset_SortOnSheets = 1;
    b.Offset_SortOffSheets = 1;

    // slit and crease; the inch twins in thousandths
    b.nSlit = 1;
    // The metric positions are in tenths of a millimetre, and the twins are rounded to the nearest
    // thousandth of an inch: 80 is 8.0 mm or 0.31496 inches, hence 315, and 1500 is 150.0 mm or
    // 5.9055 inches, hence 5906.
    b.nTopSlitPostionMM = 80;
    b.nTopSlitPostionInch = 315;
    b.nBottomSlitPostionMM = 80;
    b.nBottomSlitPostionInch = 315;
    b.nCrease_One_Pos_MM = 1200;
    b.nCrease_One_Pos_Inch = 4724;
    b.nCrease_Two_Pos_MM = 1300;
    b.nCrease_Two_Pos_Inch = 5118;
    b.nCrease_Tri_Pos_MM = 1400;
    b.nCrease_Tri_Pos_Inch = 5512;
    b.nCrease_For_Pos_MM = 1500;
    b.nCrease_For_Pos_Inch = 5906;

    // The checksum stays 0: whoever copies the block into an image computes it.
    return b;
}

// Writes the low cb bytes of v, lowest first: 2100 is 0x0834 and is stored as 34 08 00 00. Going
// byte by byte allows offsets that are not aligned, such as 1507 for a 32-bit value, and works in
// a constant expression, where casting the buffer to an integer pointer is not allowed. The caller
// must keep off + cb within the row.
constexpr void put_le(PerPageRowImage& r, WORD off, uint32_t v, int cb) {
    for (int i = 0; i < cb; ++i) r.ab[off + i] = BYTE(v >> (8 * i));
}

// As with the private block, the row starts zeroed and only the other defaults are written. The
// width passed to put_le has to agree with the field type noted beside each offset in the header,
// or a neighbouring field is overwritten.
constexpr PerPageRowImage make_builtin_per_page_row() {
    PerPageRowImage r{};
    put_le(r, PPR_nPaperSource, 32767, 4);
    put_le(r, PPR_nStaple, 255, 2);
    put_le(r, PPR_nStapleWidth, 255, 4);
    put_le(r, PPR_nHolePunch, 255, 2);
    put_le(r, PPR_TabText_nPositionV, 1, 4);
    put_le(r, PPR_TabText_nPositionH, 1, 4);
    constexpr char16_t kTabFont[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // MS PGothic
    // Each UTF-16 unit takes two bytes, so unit i goes to 1160 + 2 * i. The eight units end at
    // byte 1175, well before the next named field at 1228, and the terminator is the zero already
    // in the row.
    for (size_t i = 0; kTabFont[i]; ++i) put_le(r, WORD(PPR_TabText_szFontName + 2 * i), kTabFont[i], 2);
    put_le(r, PPR_TabText_dwSize, 12, 4);
    put_le(r, PPR_TabText_nRealTabPos, 1, 4);
    put_le(r, PPR_nIndex, 1, 4);
    put_le(r, PPR_wInsertCount, 1, 2);
    // Width comes first and height four bytes later. These are the same A4 figures as in the
    // private block, and have to be changed along with them.
    put_le(r, PPR_sizPPS_UserPaperMM, 2100, 4);
    put_le(r, PPR_sizPPS_UserPaperMM + 4, 2970, 4);
    put_le(r, PPR_sizPPS_UserPaperIN, 827, 4);
    put_le(r, PPR_sizPPS_UserPaperIN + 4, 1169, 4);
    put_le(r, PPR_nPPSGlossyMode, 255, 4);
    return r;
}

}  // namespace

// constinit makes the build fail if the value could not be computed at compile time, so no
// initialiser of another translation unit can see it unfilled. Unlike constexpr it leaves the
// object writable.
constinit OEMDEV BuiltInDefaultOEMDev = make_builtin_oemdev();
constinit PerPageRowImage BuiltInDefaultPerPageRow = make_builtin_per_page_row();

const OEMDEV& CompiledDefaultOEMDev()
{
    // This is a second, constant copy, separate from BuiltInDefaultOEMDev, so writes to that
    // global never show here. It has static storage, so the returned reference stays valid for the
    // life of the program.
    static constexpr OEMDEV kImage = make_builtin_oemdev();
    return kImage;
}

const PerPageRowImage& CompiledDefaultPerPageRow()
{
    // Kept apart from BuiltInDefaultPerPageRow for the same reason: the writable row may change,
    // this one cannot.
    static constexpr PerPageRowImage kImage = make_builtin_per_page_row();
    return kImage;
}

