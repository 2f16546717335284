// Text and font operators: downloads counted against the printer's font memory, the character state
// behind last-value caches, and the Text operator that also marks the page as printed on.
#include "drender/core/xl_text.h"

#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"

using xl::Attr;
using xl::Op;

namespace {

// The cap bounds the scan, so a fixed-size name field that is full and has no terminator is still
// read within its bounds.
WORD NameLength(const char* name, size_t cap) { return name ? WORD(strnlen(name, cap)) : 0; }

// Fields inside a character's data block are high byte first, unlike the tagged values around
// them, so Put16 would swap them.
void PutBE16(XlSeq& s, WORD v) { s.Put8(BYTE(v >> 8)).Put8(BYTE(v)); }

// A value taken as it lies in memory (the caller stored it big-endian already).
void PutRaw16(XlSeq& s, WORD v) {
    BYTE b[2];
    std::memcpy(b, &v, 2);
    s.Put8(b[0]).Put8(b[1]);
}

}  // namespace

void XlRemoveFont(XlPDEV* pdev, const char* fontName) {
    XlSeq(pdev)
        .UByteArray(reinterpret_cast<const BYTE*>(fontName), NameLength(fontName, 0xFFFF)).Attr(Attr::FontName)
        .Op(Op::RemoveFont);
}

// cb is 16 bits, so a longer header has to come in several calls. The length always takes the
// four-byte form, whatever its size.
void XlReadFontHeader(XlPDEV* pdev, const BYTE* header, WORD cb) {
    XlSeq(pdev)
        .UInt16(cb).Attr(Attr::FontHeaderLength).Op(Op::ReadFontHeader)
        .DataLength(cb, true).Bytes(header, cb);
    pdev->cbFontMemUsed += cb;
}

void XlDownloadChar(XlPDEV* pdev, const char* fontName, const BYTE* data, DWORD cb, WORD code,
                    const XlGlyphMetrics* metrics, const XlBitmapGlyph* bitmap, BOOL isBitmap) {
    XlStateCacheRec& c = XlCache(pdev);
    XlSeq s(pdev);
    pdev->cbFontMemUsed += 3;
    // BeginChar and the font name go out only when no character is open. Later calls add ReadChar
    // blocks under the same BeginChar, ignoring fontName, until XlEndChar closes it.
    if (!c.bCharOpen) {
        s.UByteArray(reinterpret_cast<const BYTE*>(fontName), NameLength(fontName, 0xFFFF)).Attr(Attr::FontName)
            .Op(Op::BeginChar);
        c.bCharOpen = 1;
    }
    // The character's data block is its 10-byte header and the glyph bytes.
    const DWORD cbChar = cb + 10;
    if (!isBitmap) {
        // A glyph with either flag field set is sent under code 0xFFFF in place of its own
        // character code.
        const bool part = metrics && (metrics->dwFlags || metrics->dwComponentFlags);
        s.UInt16(part ? 0xFFFF : code).Attr(Attr::CharCode)
            .UInt32(cbChar).Attr(Attr::CharDataSize)
            .Op(Op::ReadChar)
            .DataLength(cbChar, true);
        s.Put8(1).Put8(1);
        // This size counts itself, the three words after it and the glyph data, but not the two
        // bytes before it. With cb = 100 the block is 110 bytes long and this field says 108.
        PutBE16(s, WORD(cb + 8));
        PutRaw16(s, metrics ? metrics->wLeftSideBearing : 0);
        PutRaw16(s, metrics ? metrics->wAdvanceWidth : 0);
        PutBE16(s, metrics && !metrics->dwFlags ? metrics->wGlyphId : 0);
        s.Bytes(data, cb);
        // 13 is the tagged code (3), tagged size (5), two attribute ids (4) and the operator (1);
        // 5 is the long block introducer and 10 the character header.
        pdev->cbFontMemUsed += 13 + 5 + 10 + cb;
        return;
    }
    s.UInt16(code).Attr(Attr::CharCode).UInt32(cbChar).Attr(Attr::CharDataSize).Op(Op::ReadChar)
        .DataLength(cbChar);
    // The introducer is 2 bytes while the block stays below 256, so 245 glyph bytes use the short
    // form and 246 the long one.
    pdev->cbFontMemUsed += 13 + (cbChar < 256 ? 2 : 5) + 10;
    // Without a bitmap record all fields are 0, the height test below holds, and data is copied as
    // it stands.
    const XlBitmapGlyph g = bitmap ? *bitmap : XlBitmapGlyph{};
    s.Put8(0).Put8(0);
    PutBE16(s, WORD(g.nLeft));
    PutBE16(s, WORD(g.nTop));
    PutBE16(s, g.wWidth);
    PutBE16(s, g.wHeight);
    if (g.wWidth == g.wSourceWidth || g.wHeight == 0) {
        s.Bytes(data, cb);
        pdev->cbFontMemUsed += cb;
        return;
    }
    // Narrower source rows are padded out to the glyph's width. Exactly cb bytes follow the header, as
    // the size sent says, and no more source bytes are read than the caller's rows hold.
    const DWORD pad = g.wWidth > g.wSourceWidth ? DWORD(g.wWidth - g.wSourceWidth) / 8 : 0;
    // For a 32-pixel glyph from 20-pixel rows, srcRow is 3 and pad is 1, giving 4 bytes a row. At
    // height 10 and cb = 40, padAll is 10 and 30 bytes are read from data.
    const DWORD srcRow = (DWORD(g.wSourceWidth) + 7) / 8;
    const DWORD padAll = DWORD(g.wHeight) * pad;
    // Guards the unsigned subtraction: when the padding alone reaches cb, no source bytes are
    // read.
    const DWORD cbSource = cb > padAll ? cb - padAll : 0;
    DWORD written = 0, read = 0;
    for (WORD row = 0; row < g.wHeight && written < cb; ++row) {
        for (DWORD i = 0; i < srcRow && written < cb; ++i, ++written)
            s.Put8(data && read < cbSource ? data[read++] : 0);
        for (DWORD i = 0; i < pad && written < cb; ++i, ++written) s.Put8(0);
    }
    // Fills up to cb when the rows came out shorter, since the block length has already been sent.
    for (; written < cb; ++written) s.Put8(0);
    pdev->cbFontMemUsed += cb;
}

// Does nothing when no character is open, so a repeated call neither writes a second EndChar nor
// counts its byte again.
void XlEndChar(XlPDEV* pdev) {
    XlStateCacheRec& c = XlCache(pdev);
    if (!c.bCharOpen) return;
    XlPutOperator(pdev, Op::EndChar);
    c.bCharOpen = 0;
    pdev->cbFontMemUsed += 1;
}

void XlSetFont(XlPDEV* pdev, const XlFontSelect& font) {
    XlSeq(pdev)
        .UByteArray(reinterpret_cast<const BYTE*>(font.szName), NameLength(font.szName, sizeof font.szName))
        .Attr(Attr::FontName)
        .UInt16(font.wCharSize).Attr(Attr::CharSize)
        .UInt16(font.wSymbolSet).Attr(Attr::SymbolSet)
        .Op(Op::SetFont);
}

void XlSetCharScale(XlPDEV* pdev, float x, float y) {
    XlStateCacheRec& c = XlCache(pdev);
    const float lx = c.charScale[0], ly = c.charScale[1];
    c.charScale[0] = x, c.charScale[1] = y;
    if (x == lx && y == ly) return;
    XlSeq(pdev).Real32XY(x, y).Attr(Attr::CharScale).Op(Op::SetCharScale);
    // Dropping the cached angle makes the next XlSetCharAngle send its value again even if it has
    // not changed; XlSetCharShear does the same.
    c.charAngle = -1;
}

void XlSetCharShear(XlPDEV* pdev, float x, float y) {
    XlStateCacheRec& c = XlCache(pdev);
    const float lx = c.charShear[0], ly = c.charShear[1];
    c.charShear[0] = x, c.charShear[1] = y;
    if (x == lx && y == ly) return;
    XlSeq(pdev).Real32XY(x, y).Attr(Attr::CharShear).Op(Op::SetCharShear);
    c.charAngle = -1;
}

void XlSetCharBoldValue(XlPDEV* pdev, float value) {
    XlStateCacheRec& c = XlCache(pdev);
    const float last = c.charBold;
    c.charBold = value;
    if (value == last) return;
    XlSeq(pdev).Real32(value).Attr(Attr::CharBoldValue).Op(Op::SetCharBoldValue);
}

void XlSetCharAngle(XlPDEV* pdev, SHORT angle) {
    XlStateCacheRec& c = XlCache(pdev);
    const SHORT last = c.charAngle;
    c.charAngle = angle;
    if (angle == last) return;
    XlSeq(pdev).SInt16(angle).Attr(Attr::CharAngle).Op(Op::SetCharAngle);
}

// forceInk wins even over null text. Wide text skips only codes 13 and 32, plus two more codes
// when doubleByte is set, while single-byte text skips 9 to 13 and 32. A count of 0 is blank.
BOOL IsNonBlankText(BOOL wide, BOOL forceInk, BOOL doubleByte, const void* text, WORD count) {
    if (forceInk) return TRUE;
    if (!text) return FALSE;
    for (WORD i = 0; i < count; ++i) {
        if (wide) {
            WORD ch;
            std::memcpy(&ch, static_cast<const BYTE*>(text) + 2 * i, 2);
            if (ch == 13 || ch == 32) continue;
            if (doubleByte && (ch == 0x8140 || ch == 0x0D0A)) continue;
            return TRUE;
        }
        const BYTE b = static_cast<const BYTE*>(text)[i];
        if ((b >= 9 && b <= 13) || b == 32) continue;
        return TRUE;
    }
    return FALSE;
}

namespace {
bool AnyNonZero(const SHORT* a, WORD n) {
    for (WORD i = 0; i < n; ++i)
        if (a[i]) return true;
    return false;
}
}  // namespace

void XlText(XlPDEV* pdev, BOOL wide, BOOL forceInk, BOOL doubleByte, const void* text, const SHORT* xSpacing,
            const SHORT* ySpacing, WORD count) {
    const XlStateCacheRec& c = XlCache(pdev);
    // Null text still sends the Text operator, with an empty array.
    if (!text) count = 0;
    // The mark is set only while blank-page suppression is on, outside page-end drawing, and for
    // visible characters in a brush that is not white. Testing the bit first skips the text scan
    // once the page is marked.
    if (pdev->pdmState->dm.oem.bStopBlankPaper && !(pdev->fPageMarks & 0x1) && !pdev->bPageEndDrawing &&
        IsNonBlankText(wide, forceInk, doubleByte, text, count) && !c.bBrushWhite)
        pdev->fPageMarks |= 0x1;
    XlSeq s(pdev);
    if (wide) {
        s.Tag(xl::Tag::UInt16Array).UInt16(count);
        s.Bytes(text, DWORD(count) * 2);
    } else {
        s.UByteArray(static_cast<const BYTE*>(text), count);
    }
    s.Attr(Attr::TextData);
    // Spacing is left out for a single character and when all entries are 0. Otherwise each array
    // must hold count entries.
    if (count > 1) {
        if (xSpacing && AnyNonZero(xSpacing, count)) s.SInt16Array(xSpacing, count).Attr(Attr::XSpacingData);
        if (ySpacing && AnyNonZero(ySpacing, count)) s.SInt16Array(ySpacing, count).Attr(Attr::YSpacingData);
    }
    s.Op(Op::Text);
}
