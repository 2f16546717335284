// DrvTextOut: one text call of GDI as PCL XL. The font is a printer font where the job's substitution
// pairs allow, else the TrueType font downloaded as outlines, or as bitmaps where outlines cannot go.
#include <cstring>
#include <strings.h>

#include "drender/core/ddi_handlers.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/core/xl_text.h"
#include "drender/devmodel/model_state.h"
#include "drender/fonts/device_fonts.h"
#include "drender/fonts/download_cache.h"
#include "drender/fonts/font_download.h"
#include "drender/fonts/prn_sjis_char.h"
#include "drender/fonts/fonts.h"
#include "drender/fonts/text_layout.h"
#include "drender/fonts/text_output.h"
#include "drender/vector/brushes.h"
#include "drender/vector/clip.h"
#include "drender/vector/drawn_area.h"
#include "drender/vector/path_ops.h"
#include "drender/vector/pens.h"
#include "plat/win.h"

namespace {

// The characters code page 1252 places at 0x80 to 0x9F, which a Western printer font also holds.
constexpr WCHAR k1252Extra[27] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6,
                                  0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                                  0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};

constexpr float kBoldValue = 0.015f;
constexpr float kItalicShear = 0.31623f;
constexpr BYTE kTextRop = 0xFC;
constexpr BYTE kBackgroundWatermarkRop = 0xA8;

// True when nothing is to be sent: the job is cancelled, or the current band is not one marked in
// bit 0 of its flags. The range of iBand is tested before it is used as an index.
bool Suppressed(XlPDEV* pdev) {
    const bool vectorBand = pdev->iBand >= 0 && pdev->iBand < kBandSlots && (pdev->Bands[pdev->iBand].fl & 1);
    return !vectorBand || pdev->bCancelled;
}

// Codes up to 0xFF pass without a look at the table, which lists only the code page's characters
// above that.
bool WesternChar(WCHAR c) {
    if (c <= 0xFF) return true;
    for (WCHAR e : k1252Extra)
        if (e == c) return true;
    return false;
}

// The cast to BYTE keeps bytes of 0x80 and up positive. The sum is compared with the stored
// SubTTFontNameNumber, so both must be formed alike: "AB" gives 65 + 66 = 131.
LONG ByteSum(const char* s) {
    LONG sum = 0;
    for (size_t i = 0; i < 32 && s[i]; ++i) sum += BYTE(s[i]);
    return sum;
}

// The substitution pair whose TrueType face is this family, or -1. Two names of one byte sum must not take
// each other's printer font, so a row of the same sum under another name is passed over.
int SubstitutionRow(const OEMDEV& oem, const char* family) {
    const LONG sum = ByteSum(family);
    // The settings' count is capped at 27 rows before it bounds the search.
    const UINT rows = oem.SubFontEntryNum < 27 ? oem.SubFontEntryNum : 27;
    for (UINT j = 0; j < rows; ++j)
        if (oem.SubTTFontNameNumber[j] == sum && strncasecmp(oem.SubTTFontName[j], family, 32) == 0) return int(j);
    return -1;
}

// Whether the printer's font holds every character of the text. Text in code page 1252 is no exception: its
// characters outside the code page would reach the printer as the conversion's default character.
bool Repertoire(const STROBJ* pstro, BYTE charSet) {
    // Without the characters themselves nothing can be checked, so the font is refused and the
    // text gets downloaded.
    if (!pstro->pwszOrg) return false;
    for (ULONG i = 0; i < pstro->cGlyphs; ++i) {
        const WCHAR c = pstro->pwszOrg[i];
        if (charSet == 128) {
            if (!IsPrnSjisChar(c)) return false;
        } else if (charSet == 2) {
            char b = 0;
            if (WideCharToMultiByte(CP_SYMBOL, 0, &c, 1, &b, 1, nullptr, nullptr) != 1 || b == 0) return false;
        } else if (!WesternChar(c)) {
            return false;
        }
    }
    return true;
}

// What XlTextOut finds out about the font. dev and devIndex mean something only while device is
// true. sim is the style GDI simulates, style the one the face itself has; key, style and family
// identify a download in the cache, until family is overwritten with the download's name.
struct TextFont {
    bool device = false;
    XlDeviceFont* dev = nullptr;
    UINT devIndex = 0;
    BYTE charSet = 0;
    DWORD key = 0;
    bool vertical = false;
    bool postscript = false;
    BYTE sim = 0;
    BYTE style = 0;
    char family[64] = {};
};

// The codes of XlFontVariant::byStyle. Bold is therefore 1 or 4 and italic 2 or 4, which is how
// XlTextOut tests them; they are not bits to be combined.
BYTE StyleCode(bool bold, bool italic) { return bold && italic ? 4 : italic ? 2 : bold ? 1 : 0; }

// The -1 for other character sets makes WideToCodePage use the system's ANSI code page.
UINT FamilyCodePage(BYTE charSet) { return charSet == 0 ? 1252 : charSet == 128 ? 932 : UINT(-1); }

// Device font of a substitution, or null when the text is downloaded.
XlDeviceFont* Substitute(XlPDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, const IFIMETRICS* ifi, DWORD codePage,
                         const char* family, UINT* index) {
    const OEMDEV& oem = JobOem(pdev);
    // Glyph-index text carries no character codes, so a printer font could not be given it.
    if (oem.nTTFont != 0 || oem.SubFontEntryNum == 0 || (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT)) return nullptr;
    if (codePage != 0 && codePage != 932 && codePage != 1252 && !(ifi->flInfo & FM_INFO_DSIG)) return nullptr;
    const int row = SubstitutionRow(oem, family);
    if (row < 0 || !Repertoire(pstro, ifi->jWinCharSet)) return nullptr;
    const bool bold = (pfo->flFontType & FO_SIM_BOLD) || (ifi->fsSelection & FM_SEL_BOLD);
    const bool italic = (pfo->flFontType & FO_SIM_ITALIC) || (ifi->fsSelection & FM_SEL_ITALIC);
    // Each printer family takes four device fonts in a row: regular, bold, italic, bold italic.
    // Family 3 in bold italic gives (3 - 1) * 4 + 1 + 2 = 11, which is face 12 for DeviceFont. A
    // stored index of 0 ends up negative for any style and is refused below.
    const int i = (int(oem.bySubPrnFontIndex[row]) - 1) * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
    if (i < 0 || i >= int(kDeviceFontSlots)) return nullptr;
    XlDeviceFont* d = DeviceFont(pdev, ULONG(i) + 1);
    // The repertoire was tested for the TrueType font's character set, so the answer holds only
    // for a printer font of the same set.
    if (!d || d->ifi->jWinCharSet != ifi->jWinCharSet) return nullptr;
    *index = UINT(i);
    return d;
}

// Glyph positions of the call, from the string object or enumerated into a copy the caller frees.
GLYPHPOS* Positions(STROBJ* pstro, bool* owned) {
    *owned = false;
    // The string object keeps ownership of its own array. Null comes back for an empty string and
    // for failed memory, and the caller gives up on both.
    if (pstro->pgp || !pstro->cGlyphs) return pstro->pgp;
    auto* copy = static_cast<GLYPHPOS*>(GlobalAlloc(GPTR, sizeof(GLYPHPOS) * pstro->cGlyphs));
    if (!copy) return nullptr;
    STROBJ_vEnumStart(pstro);
    ULONG done = 0;
    for (BOOL more = TRUE; more && done < pstro->cGlyphs;) {
        ULONG c = 0;
        GLYPHPOS* batch = nullptr;
        more = STROBJ_bEnum(pstro, &c, &batch);
        for (ULONG i = 0; i < c && batch && done < pstro->cGlyphs; ++i) copy[done++] = batch[i];
        if (!c) break;
    }
    *owned = true;
    return copy;
}

// Leaves its own brush, raster operation, null pen and fill mode selected, so text drawn after it
// must set these again. Coordinates are clamped to the 16 bits the operator takes.
void DrawBox(XlPDEV* pdev, const RECTL* r, BRUSHOBJ* pbo, BYTE rop) {
    EnsureBrushRealized(pdev, pbo);
    XlSetBrush(pdev, pbo, 1);
    XlSelectROP(pdev, rop);
    XlSetPen(pdev, nullptr, nullptr, nullptr, 0);
    XlSetFillMode(pdev, 1);
    XlRectangle(pdev, XlClamp16(r->left), XlClamp16(r->top), XlClamp16(r->right), XlClamp16(r->bottom));
}

// Glyph data the call still sends: every code not yet marked in the current variant (all of them when the
// font is new).
DWORD EstimateGlyphs(XlPDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, GLYPHPOS* pgp, ULONG count, const TtImage* image,
                     bool bitmap, bool glyphIndex, bool known) {
    DWORD e = 0;
    for (ULONG i = 0; i < count; ++i) {
        // Must choose the code just as the sending loop in XlTextOut does, or the marks looked up
        // here belong to other characters.
        const WORD code = pstro->pwszOrg ? WORD(pstro->pwszOrg[i]) : WORD(pgp[i].hg);
        // The marks are those of the current variant, so they are asked only when the caller has
        // made the known font current. Nothing is marked here, so a character that occurs twice in
        // the text is counted twice and the estimate errs on the high side.
        if (known && MarkCharSent(pdev, pfo, code, TRUE)) continue;
        e += bitmap ? XlDownloadBitmapChar(pdev, &pgp[i], pfo, "", code, TRUE)
                    : XlDownloadTrueTypeChar(pdev, pfo, "", code, pgp[i].hg, FALSE, image, glyphIndex, TRUE);
    }
    return e;
}

}  // namespace

// Answers the bytes written without the terminator, or 0 on failure. The buffer is cleared first
// and one byte is held back, so the result is terminated however the conversion goes.
int WideToCodePage(const WCHAR* text, int count, char* buf, int cb, UINT codePage) {
    if (!buf || cb <= 0) return 0;
    std::memset(buf, 0, size_t(cb));
    const UINT cp = codePage == UINT(-1) ? GetACP() : codePage;
    const int n = text && count > 0 ? WideCharToMultiByte(cp, 0, text, count, buf, cb - 1, nullptr, nullptr) : 0;
    buf[cb - 1] = 0;
    return n > 0 ? n : 0;
}

BOOL IsReadableMemory(const void* p, size_t) { return p != nullptr; }

// Adds to the page's drawn area the part of the text's background that lies inside the clip
// bounds, or whichever of the two rectangles is given. Blank text and paint that leaves no mark
// add nothing.
void AddTextDrawnRect(XlPDEV* pdev, BOOL wide, BOOL glyphIndex, BOOL doubleByte, const void* text, WORD count,
                      CLIPOBJ* pco, STROBJ* pstro) {
    if (!IsDrawnAreaCollected(pdev) || JobOem(pdev).nOverlay_Switch_op == 4) return;
    if (!IsNonBlankText(wide, glyphIndex, doubleByte, text, count) || !XlIsMarkingPaint(pdev)) return;
    RECTL r{};
    if (pco && pstro) {
        // Text wholly outside the clip leaves no area to add.
        if (!IntersectDrawn(pco->rclBounds, pstro->rclBkGround, &r)) return;
    } else if (pco) {
        r = pco->rclBounds;
    } else if (pstro) {
        r = pstro->rclBkGround;
    } else {
        return;
    }
    if (r.left < r.right && r.top < r.bottom) AddDrawnRect(pdev, &r);
}

// Draws the two rectangles first, then picks the font, derives the angle from its transform,
// downloads what the printer lacks, sets the character attributes, selects the font and sends the
// text. Each stage uses the results of the one before, so the order matters. Where a font,
// metrics, transform or memory is wanting, the text is left out and the call still answers TRUE.
// From Positions onwards each early return has to free pgp if owned, and codes once allocated.
BOOL XlTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
               BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
    XlPDEV* pdev = PdevOf(pso);
    const OEMDEV& oem = JobOem(pdev);
    XlFontState& fs = FontState(pdev);
    // The clip comes first because it applies to the rectangles as well as the text.
    XlSetClip(pdev, pco);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const bool special = model && model->Watermark_DrawType == 2 && pdev->bPageEndDrawing && oem.WmkInfo.bBkGrnd;
    // The low byte of mix is the foreground mix, used here, and the next byte the background mix,
    // used for the opaque rectangle. The raster operation's byte sits in bits 16 to 23: mix 13
    // gives 0x00F00021 and so 0xF0.
    if (prclExtra)
        DrawBox(pdev, prclExtra, pboFore, special ? kBackgroundWatermarkRop : BYTE(MixToRop3(mix & 0xFF) >> 16));
    if (prclOpaque)
        DrawBox(pdev, prclOpaque, pboOpaque,
                special ? kBackgroundWatermarkRop : BYTE(MixToRop3((mix >> 8) & 0xFF) >> 16));
    // Tested only after the rectangles, which a call may ask for without any text.
    if (!pstro || !pfo || pstro->cGlyphs == 0) return TRUE;
    // Set again in full, since DrawBox may have left another brush and raster operation behind.
    EnsureBrushRealized(pdev, pboFore);
    XlSetBrush(pdev, pboFore, 1);
    XlSelectROP(pdev, special ? kBackgroundWatermarkRop : kTextRop);
    XlSetPen(pdev, nullptr, nullptr, nullptr, 0);
    XlSetFillMode(pdev, 1);

    // Which font prints the text.
    IFIMETRICS* pifi = FONTOBJ_pifi(pfo);
    TextFont f;
    f.postscript = (pfo->flFontType & FO_POSTSCRIPT) || (pifi && (pifi->flInfo & FM_INFO_TECH_TYPE1));
    const DWORD codePage = STROBJ_dwGetCodePage(pstro);
    const bool glyphIndex = (pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
    // A font GDI realised as one of the printer's own; faces count from 1, the device index from
    // 0.
    if (pfo->iFace >= 1 && pfo->iFace <= PrnFontCount(pdev) && (pfo->flFontType & DEVICE_FONTTYPE)) {
        f.dev = DeviceFont(pdev, pfo->iFace);
        if (!f.dev) return TRUE;
        f.device = true;
        f.devIndex = pfo->iFace - 1;
        f.charSet = f.dev->ifi->jWinCharSet;
        f.key = pfo->iUniq;
    } else if (pfo->flFontType & TRUETYPE_FONTTYPE) {
        if (!pifi) return TRUE;
        if (!IsReadableMemory(pifi, sizeof(IFIMETRICS))) {
            XlNewPath(pdev);
            return TRUE;
        }
        const bool simBold = pfo->flFontType & FO_SIM_BOLD, simItalic = pfo->flFontType & FO_SIM_ITALIC;
        f.sim = StyleCode(simBold, simItalic);
        f.style = StyleCode(pifi->fsSelection & FM_SEL_BOLD, pifi->fsSelection & FM_SEL_ITALIC);
        f.charSet = pifi->jWinCharSet;
        // dpwszFamilyName is an offset in bytes from the start of the metrics, hence the step
        // through a BYTE pointer.
        const WCHAR* fam = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + pifi->dpwszFamilyName);
        int len = 0;
        while (fam[len] && len < 63) ++len;
        // A leading @ marks the vertical form of a face. It is taken off so that the substitution
        // pairs and the cache see the plain name; the flag puts it back when a printer font is
        // selected.
        f.vertical = len > 0 && fam[0] == u'@';
        WideToCodePage(f.vertical ? fam + 1 : fam, f.vertical ? len - 1 : len, f.family, sizeof f.family,
                       FamilyCodePage(f.charSet));
        // The code page is part of the key, so one font used under two code pages is downloaded
        // twice rather than sharing character codes.
        f.key = codePage + pfo->iUniq;
        UINT index = 0;
        if (XlDeviceFont* d = Substitute(pdev, pfo, pstro, pifi, codePage, f.family, &index)) {
            f.device = true;
            f.dev = d;
            f.devIndex = index;
        }
    } else if (f.postscript && IsReadableMemory(pifi, sizeof(IFIMETRICS))) {
        f.charSet = pifi->jWinCharSet;
        const WCHAR* fam = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + pifi->dpwszFamilyName);
        int len = 0;
        while (fam[len] && len < 63) ++len;
        WideToCodePage(fam, len, f.family, sizeof f.family, FamilyCodePage(f.charSet));
        f.key = codePage + pfo->iUniq;
    } else {
        return TRUE;
    }

    // The transform gives the angle and the scale.
    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
    // The device font's metrics serve only where GDI realised that font. A substituted TrueType
    // font keeps its own, even though a printer font prints it.
    const IFIMETRICS* m = f.device && !(pfo->flFontType & TRUETYPE_FONTTYPE) ? f.dev->ifi : pifi;
    XFORML xf{};
    // XFORMOBJ_iGetXform answers 0xFFFFFFFF when it fails.
    const bool haveXform = pxo && m && IsReadableMemory(pxo, 4) && XFORMOBJ_iGetXform(pxo, &xf) != 0xFFFFFFFFu;
    // The transform maps the units of the font GDI realised, so its em is measured in those units.
    const LONG upem = m ? m->fwdUnitsPerEm : 0;
    const float u = float(upem) * 256.0f;
    SHORT angle = 0;
    if (haveXform) {
        // The factor 256 in u leaves eight fraction bits, which the shift drops, rounding down. A
        // tiny negative value such as -3 therefore becomes -1 and not 0, which is why the tests
        // below accept -1 as zero.
        const LONG a = LONG(u * xf.eM11) >> 8, b = LONG(u * xf.eM12) >> 8, c = LONG(u * xf.eM21) >> 8,
                   d = LONG(u * xf.eM22) >> 8;
        // Quarter turns are read from the signs alone, so the common angles come out exact; other
        // angles go through XlTextAngle.
        if ((a == 0 && d == 0) || (a == -1 && d == -1)) angle = b > 0 ? 270 : 90;
        else if ((b == 0 && c == 0) || (b == -1 && c == -1)) angle = a > 0 ? 0 : 180;
        else angle = XlTextAngle(pfo, pxo, upem);
    }
    XlNewPath(pdev);

    bool owned = false;
    GLYPHPOS* pgp = Positions(pstro, &owned);
    if (!pgp) return TRUE;
    WORD* codes = nullptr;
    bool bitmap = false;
    // XlText takes its count as a WORD, so a longer string is cut to 65,535 characters.
    const ULONG count = pstro->cGlyphs < 0xFFFF ? pstro->cGlyphs : 0xFFFF;
    if (!f.device) {
        bitmap = oem.nFontDownLoad == 2;
        // Vertical and PostScript fonts go as bitmaps. The attribute step further down passes
        // bitmaps over, so what earlier text set is put back to neutral here.
        if (f.vertical || f.postscript) {
            XlSetCharBoldValue(pdev, 0);
            XlSetCharShear(pdev, 0, 0);
            XlSetCharScale(pdev, 1, 1);
            XlSetCharAngle(pdev, 0);
            bitmap = true;
        }
        if (!m || !haveXform) {
            if (owned) GlobalFree(pgp);
            return TRUE;
        }
        TtImage image;
        if (!bitmap) {
            ULONG cb = 0;
            const BYTE* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(pfo, &cb));
            image = TtImage{file, cb, 0};
            // A collection holds several fonts in one file; the member is found by family name and
            // character set. The size is tested before the tag is read.
            if (file && cb >= 12 && std::memcmp(file, "ttcf", 4) == 0) {
                const WCHAR* fam = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(pifi) + pifi->dpwszFamilyName);
                image.member = SelectTtcMember(file, cb, fam, f.charSet);
            }
            // Without the file image there are no outlines to send: the glyphs go as GDI draws them.
            if (!file || cb < 12) bitmap = true;
        }
        codes = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (count ? count : 1)));
        if (!codes) {
            if (owned) GlobalFree(pgp);
            return TRUE;
        }
        // Pixels to tenths of a point, 720 to the inch: an em of 100 pixels at 600 dpi gives 100 *
        // 720 / 600 = 120, or 12 points. A resolution of 0 counts as 600.
        fs.wCharSizeDp = WORD(XlFontEmHeight(pfo, pxo, upem) * 720 / (pdev->nResoY ? pdev->nResoY : 600));
        const BOOL gi = glyphIndex ? TRUE : FALSE;
        const BYTE style = f.style;
        // A size of 0 means that no font memory is budgeted: the estimates are skipped and no font
        // is removed to make room.
        if (pdev->cbFontMemSize == 0) {
            pdev->cbFontMemUsed = 0;
        } else {
            const bool known = IsFontDownloaded(pdev, f.family, 64, f.key, style, gi, bitmap) != 0;
            DWORD e = 0;
            if (!known) {
                // A font the printer lacks costs its header and, for outlines, the default
                // character, before any of the text. Estimate mode gives these sizes without
                // writing anything.
                e = XlWriteFontHeader(pdev, pfo, "", &image, bitmap, TRUE) + 3;
                if (!bitmap) e += XlDownloadTrueTypeChar(pdev, pfo, "", pifi->wcDefaultChar, 0, TRUE, &image, FALSE, TRUE);
                e += 1;
                if (pdev->cbFontMemUsed + e >= pdev->cbFontMemSize) {
                    XlRemoveAllFonts(pdev);
                    pdev->cbFontMemUsed = 0;
                    e = 0;
                }
            } else {
                FindOrAddFont(pdev, f.family, 64, f.key, style, gi, bitmap);   // found: becomes current
            }
            e += 3 + EstimateGlyphs(pdev, pfo, pstro, pgp, count, &image, bitmap, glyphIndex, known);
            // The second test adds the glyphs still to be sent. If they do not fit, every font
            // goes, perhaps this one too, so whether the header is needed is settled afresh by
            // FindOrAddFont below and not by known.
            if (pdev->cbFontMemUsed + e + 1 >= pdev->cbFontMemSize) {
                XlRemoveAllFonts(pdev);
                pdev->cbFontMemUsed = 0;
            }
        }
        char name[64];
        MakeDownloadFontName(pdev, f.key, style, gi, f.family, name);
        // An answer of 0 means that the font was just added, so the printer needs the header, and
        // for outlines the default character, before any character of the text.
        if (!FindOrAddFont(pdev, f.family, 64, f.key, style, gi, bitmap)) {
            XlEndChar(pdev);
            XlWriteFontHeader(pdev, pfo, name, &image, bitmap, FALSE);
            if (!bitmap) {
                XlDownloadTrueTypeChar(pdev, pfo, name, pifi->wcDefaultChar, 0, TRUE, &image, FALSE, FALSE);
                XlEndChar(pdev);
            }
        }
        for (ULONG i = 0; i < count; ++i) {
            const WORD code = pstro->pwszOrg ? WORD(pstro->pwszOrg[i]) : WORD(pgp[i].hg);
            // Tested with TRUE, sent, and then marked with FALSE. Since the mark is set within the
            // loop, a character repeated in the text is sent once. Moving the mark ahead of the
            // test would leave the printer without the glyph.
            if (!MarkCharSent(pdev, pfo, code, TRUE)) {
                if (bitmap) XlDownloadBitmapChar(pdev, &pgp[i], pfo, name, code, FALSE);
                else XlDownloadTrueTypeChar(pdev, pfo, name, code, pgp[i].hg, FALSE, &image, gi, FALSE);
                MarkCharSent(pdev, pfo, code, FALSE);
            }
            // The text is later sent as these codes, the same ones the glyphs were downloaded
            // under.
            codes[i] = code;
        }
        XlEndChar(pdev);
        // From here on family holds the download's name, which the font selection uses. The cache
        // is looked up by the real family name, so this has to stay after the last lookup.
        std::memcpy(f.family, name, sizeof f.family);
    }
    // Needed for printer fonts, as the download branch has already made this test for itself.
    if (!m || !haveXform) {
        if (owned) GlobalFree(pgp);
        if (codes) GlobalFree(codes);
        return TRUE;
    }

    // Character attributes; bitmap glyphs carry their own style.
    if (!bitmap) {
        float bold = 0, shear = 0;
        if (!f.device) {
            bold = (f.sim == 1 || f.sim == 4) ? kBoldValue : 0;
            shear = (f.sim == 2 || f.sim == 4) ? kItalicShear : 0;
            fs.bySimCode = f.sim;
        } else {
            // The remainder by four undoes the index built in Substitute: 1 bold, 2 italic, 3
            // both. The effect is added only where the device font is marked as simulating that
            // style; otherwise its own glyphs have it.
            const UINT st = f.devIndex % 4;
            bold = ((st == 1 || st == 3) && f.dev->boldSim) ? kBoldValue : 0;
            shear = ((st == 2 || st == 3) && f.dev->italicSim) ? kItalicShear : 0;
        }
        // Bold and shear are set with the angle at 0; the real angle follows once all attributes
        // are set.
        if ((bold != 0 || shear != 0) && angle != 0) XlSetCharAngle(pdev, 0);
        XlSetCharBoldValue(pdev, bold);
        XlSetCharShear(pdev, shear, 0);
        const float e11 = u * xf.eM11, e22 = u * xf.eM22, e12 = u * xf.eM12, e21 = u * xf.eM21;
        // Width relative to height, as the character size carries only the height. With e11 half
        // of e22 the ratio is 0.5 and the characters print at half width. Text turned a quarter
        // has zeros on the diagonal, so the other two entries are used; signs are dropped, since
        // the angle covers direction.
        float r = 0;
        if (e11 != 0 && e22 != 0) r = e11 / e22;
        else if (e12 != 0 && e21 != 0) r = (e12 < 0 ? -e12 : e12) / (e21 < 0 ? -e21 : e21);
        if (r != 0) XlSetCharScale(pdev, r < 0 ? -r : r, 1.0f);
    }
    // Downloaded bitmaps are already turned as GDI drew them, so turning them again would be
    // wrong.
    XlSetCharAngle(pdev, bitmap && !f.device ? 0 : angle);

    // The font selection, sent again only when it changed.
    XlFontSelect sel{};
    if (f.device) {
        size_t at = 0;
        if (f.vertical) sel.szName[at++] = 0x40;
        std::memcpy(sel.szName + at, f.dev->pclName, 16);
        sel.wSymbolSet = f.dev->symbolSet;
    } else {
        // sel starts zeroed, so leaving out the last byte keeps the name terminated.
        std::memcpy(sel.szName, f.family, sizeof f.family - 1);
    }
    const LONG em = XlFontEmHeight(pfo, pxo, upem);
    // Kept within 1 to 65,535, as the field is a WORD and a failed measurement gives 0.
    sel.wCharSize = WORD(em > 0 ? (em > 0xFFFF ? 0xFFFF : em) : 1);
    // An iUniq of 0 identifies no font, so such a font is selected every time. The name is
    // compared as well, since the same key can stand for a printer font in one call and a download
    // in the next.
    if (!(f.key == fs.dwLastFontKey && pfo->iUniq != 0 && std::strncmp(sel.szName, fs.szLastFont, 64) == 0)) {
        XlSetFont(pdev, sel);
        std::memcpy(fs.szLastFont, sel.szName, sizeof fs.szLastFont);
    }
    fs.dwLastFontKey = f.key;

    // The text starts at the first glyph's position; the advances below are relative to it.
    XlSetCursor(pdev, pgp[0].ptl.x, pgp[0].ptl.y);
    // A substituted TrueType font counts as not a device font here: its glyph handles belong to
    // the TrueType font, so the widths must come from GDI.
    SHORT* spacing = XlBuildTextSpacing(pdev, pfo, pstro, angle, f.device && !(pfo->flFontType & TRUETYPE_FONTTYPE));
    if (!spacing) {
        if (owned) GlobalFree(pgp);
        if (codes) GlobalFree(codes);
        return TRUE;
    }
    const SHORT* xs = spacing;
    // The y advances start after cGlyphs x values, even where count was cut shorter.
    const SHORT* ys = spacing + pstro->cGlyphs;
    const WCHAR* text = pstro->pwszOrg;
    if (!f.device) {
        XlText(pdev, TRUE, glyphIndex, FALSE, codes, xs, ys, WORD(count));
        AddTextDrawnRect(pdev, TRUE, glyphIndex, FALSE, codes, WORD(count), pco, pstro);
    } else if (text && (f.charSet == 0 || f.charSet == 2)) {
        // Western and symbol printer fonts take one byte per character. Converting each character
        // alone keeps the bytes in step with the advances.
        auto* bytes = static_cast<char*>(GlobalAlloc(GPTR, count + 1));
        if (bytes) {
            for (ULONG i = 0; i < count; ++i) {
                char b = 0;
                WideCharToMultiByte(f.charSet == 2 ? CP_SYMBOL : 1252, 0, &text[i], 1, &b, 1, nullptr, nullptr);
                bytes[i] = b;
            }
            XlText(pdev, FALSE, FALSE, FALSE, bytes, xs, ys, WORD(count));
            AddTextDrawnRect(pdev, FALSE, FALSE, FALSE, bytes, WORD(count), pco, pstro);
            GlobalFree(bytes);
        }
    } else if (text && f.charSet == 128) {
        // One call sends characters of one width, so single bytes are used only if the whole text
        // is ASCII up to 0x7E or half-width katakana; one other character makes all of it 16-bit.
        bool single = true;
        for (ULONG i = 0; i < count; ++i)
            if (!(text[i] <= 0x7E || (text[i] >= 0xFF61 && text[i] <= 0xFF9F))) single = false;
        auto* out = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (count + 1)));
        if (out) {
            // The same block serves both forms, as bytes or as WORDs; its size allows for the
            // wider one.
            BYTE* bytes = reinterpret_cast<BYTE*>(out);
            for (ULONG i = 0; i < count; ++i) {
                // In the 16-bit form the lead byte goes high: U+3042 converts to 0x82 0xA0 and is
                // sent as 0x82A0, while the letter A becomes 0x0041.
                char mb[4] = {};
                const int n = WideCharToMultiByte(932, 0, &text[i], 1, mb, sizeof mb, nullptr, nullptr);
                if (single) bytes[i] = BYTE(mb[0]);
                else out[i] = n == 2 ? WORD(BYTE(mb[0]) << 8 | BYTE(mb[1])) : BYTE(mb[0]);
            }
            XlText(pdev, !single, FALSE, !single, out, xs, ys, WORD(count));
            AddTextDrawnRect(pdev, !single, FALSE, !single, out, WORD(count), pco, pstro);
            GlobalFree(out);
        }
    } else if (text) {
        // Printer fonts of other character sets are given the UTF-16 units unconverted.
        XlText(pdev, TRUE, FALSE, FALSE, text, xs, ys, WORD(count));
        AddTextDrawnRect(pdev, TRUE, FALSE, FALSE, text, WORD(count), pco, pstro);
    }
    GlobalFree(spacing);
    if (owned) GlobalFree(pgp);
    if (codes) GlobalFree(codes);
    return TRUE;
}

// Entry from GDI. A surface without a valid PDEV is handed to GDI's own EngTextOut; otherwise
// XlTextOut does the work unless the band is suppressed.
BOOL XlDrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    XlPDEV* pdev = PdevOf(pso);
    if (!IsValidPDEV(pdev))
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    // Set before the suppression test, so the page counts as drawn on even when this call sends
    // nothing.
    pdev->bPageDrawn = 1;
    if (Suppressed(pdev)) return TRUE;
    return XlTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}
