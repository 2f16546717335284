// The caption over the paper view: which paper the document has, an arrow, which paper it prints on,
// each custom size in the unit the user chose, and the copies.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devmode/paper_output.h"
#include "common/registry_lists.h"
#include "dproc/frame/preview/paper_view.h"
#include "plat/fonts.h"
#include "plat/gdi_draw.h"
#include "plat/sysinfo.h"

namespace {

// copy_name stops one short of this size to leave room for the terminator. The callers here limit
// it to 36 or 48 characters, so a name buffer handed to GetPaperSizeDispName must hold at least 49
// WCHARs.
constexpr int kNameCch = 260;
// Output codes that stand for a rule instead of a paper: 356 and 357 repeat the document line, 358
// is resolved through the catalog, and 359 takes the paper of the selected profile, or repeats the
// document line when the profile index is 0.
constexpr LONG kOutSameAsIn = 356, kOutSameAsIn2 = 357, kOutDouble = 358, kOutProfile = 359;

// These papers live in the sheet's lists and are looked up by code; 256 is the one custom size
// kept in the block itself, so it needs no list.
bool is_list_custom(LONG code) { return (code & dmode::kPaperFormBit) || (code >= 512 && code <= 541); }
bool is_custom(LONG code) { return code == 256 || is_list_custom(code); }

// Null without a context, a work area or loaded lists, so callers must test it. The lists stay
// owned by the work area.
const dmode::SheetPaperLists* lists_of(PageContext ctx)
{
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w ? static_cast<const dmode::SheetPaperLists*>(w->pPaperLists) : nullptr;
}

// The result points into the vector and holds only until that list changes.
const dmode::PaperListEntry* find_entry(const std::vector<dmode::PaperListEntry>& list, LONG code)
{
    for (const dmode::PaperListEntry& e : list) {
        // An entry with cb 0 ends the list even when the vector goes on after it.
        if (e.cb == 0)
            break;
        if (e.nValue == code)
            return &e;
    }
    return nullptr;
}

// The custom paper of a code in the sheet's list: the output list first for the output paper.
const dmode::PaperListEntry* find_custom(PageContext ctx, LONG code, bool output)
{
    const dmode::SheetPaperLists* p = lists_of(ctx);
    if (!p)
        return nullptr;
    const dmode::PaperListEntry* e = find_entry(output ? p->out : p->in, code);
    // A code held by just one of the two lists is still found, whichever side asked for it.
    return e ? e : find_entry(output ? p->in : p->out, code);
}

// The source need not be terminated: the bound is tested before each character is read, and the
// terminator is added here.
void copy_name(LPWSTR out, const WCHAR* src, size_t cch)
{
    size_t n = 0;
    while (n < cch && src[n] && n + 1 < size_t(kNameCch)) ++n;
    std::memcpy(out, src, n * sizeof(WCHAR));
    out[n] = 0;
}

// The name columns of the model's paper tables; the rows are packed and read by copy.
bool model_name(LONG code, bool output, bool second, LPWSTR out)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const OptionItem* list = m ? (output ? m->pOutPaperSize : m->pPaperSize) : nullptr;
    // The table ends at a row with cb 0 or an empty key, and the step to the next row goes through
    // NextOptionItem because it is not an array of one fixed type.
    for (const OptionItem* it = list; it && it->cb && it->key[0]; it = NextOptionItem(it)) {
        if (it->value != code)
            continue;
        // Both row types give a 48-character name column, copied as raw bytes so that no unaligned
        // WCHAR is read.
        WCHAR name[48];
        if (output) {
            // A row shorter than the full layout has no name columns to read. The search then
            // fails without touching the output, which the caller has already emptied.
            if (it->cb < sizeof(OutPaperEntry)) return false;
            std::memcpy(name, reinterpret_cast<const BYTE*>(it) + (second ? offsetof(OutPaperEntry, name2) : offsetof(OutPaperEntry, name)), sizeof name);
        } else {
            if (it->cb < sizeof(PaperEntry)) return false;
            std::memcpy(name, reinterpret_cast<const BYTE*>(it) + (second ? offsetof(PaperEntry, name2) : offsetof(PaperEntry, name)), sizeof name);
        }
        copy_name(out, name, 48);
        return true;
    }
    return false;
}

std::u16string ratio(LONG v, LONG d)
{
    // FormatDecimalRatio writes at most 63 characters and the terminator, so 64 is enough.
    WCHAR buf[64];
    FormatDecimalRatio(v, d, buf);
    return std::u16string(buf);
}

// A custom size as " (WxHmm)" or " (WxH\")".
std::u16string size_part(BYTE unit, const std::u16string& w, const std::u16string& h)
{
    // Unit 0 is millimetres; any other value gets the inch sign.
    return u" (" + w + u"x" + h + (unit == 0 ? u"mm)" : u"\")");
}

}  // namespace

// Takes a side in tenths of a millimetre, with the exact microns or 0 when they are unknown, and
// returns hundredths or thousandths of an inch. The limits are in tenths of a millimetre too,
// hence the factor 100 against microns.
LONG CustomSideToInches(LONG v, LONG micro, LONG lo, LONG hi, BOOL limited, BOOL thousandths)
{
    // Half of 254, so an ordinary side rounds to the nearest unit.
    LONG r = 127;
    bool atLimit = false;
    if (limited) {
        // A side at a limit is rounded inward, so the inch figure does not fall outside the
        // allowed range. At a lower limit of 900, 90000 + 253 over 254 gives 355, where nearest
        // would give 354. At an upper limit of 3050, 305000 over 254 gives 1200 instead of 1201.
        if (micro ? LONGLONG(lo) * 100 >= micro : v == lo) { r = 253; atLimit = true; }
        else if (micro ? LONGLONG(micro) >= LONGLONG(hi) * 100 : v == hi) { r = 0; atLimit = true; }
    }
    // Microns give the finer figure: 210000 becomes 2100127 / 254 = 8268, shown as 8.268. At a
    // limit the tenths are used instead, because only that branch applies the inward rounding in
    // r.
    if (thousandths)
        return micro && !atLimit ? LONG((LONGLONG(micro) * 10 + 127) / 254) : LONG((LONGLONG(v) * 1000 + r) / 254);
    return LONG((LONGLONG(v) * 100 + r) / 254);
}

namespace {

std::u16string custom_size_text(LONG code, BYTE unit, SIZE32 size, SIZE32 micro, const SIZE32* pStoredIn)
{
    if (unit == 0)
        return size_part(0, ratio(size.cx, 10), ratio(size.cy, 10));
    const UiDeviceModel* m = pUiDeviceModel;
    const bool thousandths = m && m->bPaperFigureMFP;
    const LONG div = thousandths ? 1000 : 100;
    // The block keeps the inch figures of its own custom size, so they are shown as stored and not
    // converted back from millimetres, which could change the last digit.
    if (code == 256 && pStoredIn)
        return size_part(unit, ratio(pStoredIn->cx, div), ratio(pStoredIn->cy, div));
    SIZE32 lo{}, hi{};
    dmode::GetCustomPaperLimits(dmode::ProcessPaperCatalog(), &lo, &hi);
    // Only the 512 to 541 papers are held to the limits; papers with the form bit round to the
    // nearest.
    const bool limited = code >= 512 && code <= 541;
    return size_part(unit, ratio(CustomSideToInches(size.cx, micro.cx, lo.cx, hi.cx, limited, thousandths), div),
                     ratio(CustomSideToInches(size.cy, micro.cy, lo.cy, hi.cy, limited, thousandths), div));
}

void draw_line(HDC hdc, const RECT& view, int x, int y, std::u16string text)
{
    SIZE ext{};
    GetTextExtentPoint32W(hdc, text.c_str(), int(text.size()), &ext);
    const int avail = view.right - 2 * x;
    if (ext.cx >= avail) {
        // FitTextWithEllipsis may write three dots and a terminator after the last character, so
        // the string grows by four first and is cut to the returned length afterwards.
        text.resize(text.size() + 4);
        const int n = FitTextWithEllipsis(hdc, text.data(), int(text.size() - 4), ext.cx, avail);
        text.resize(size_t(n));
    }
    ExtTextOutW(hdc, x, y, ETO_CLIPPED, &view, text.c_str(), UINT(text.size()), nullptr);
}

}  // namespace

// Writes nValue / nDivisor as decimal text without trailing zeros. The buffer must hold 64 WCHARs.
// The fraction is the remainder itself, so the divisor must be a power of ten; the callers here
// pass 10, 100 or 1000.
void FormatDecimalRatio(LONG nValue, LONG nDivisor, LPWSTR pszOut)
{
    if (!pszOut)
        return;
    // A zero or negative divisor counts as 1, which keeps the division defined.
    const LONGLONG d = nDivisor > 0 ? nDivisor : 1;
    // Widened before the sign is dropped, since the smallest LONG has no positive counterpart in
    // 32 bits.
    const LONGLONG v = nValue;
    const bool negative = v < 0;
    const ULONGLONG mag = ULONGLONG(negative ? -v : v);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%s%llu", negative ? "-" : "", (unsigned long long)(mag / ULONGLONG(d)));
    const ULONGLONG rem = mag % ULONGLONG(d);
    if (d >= 2 && rem != 0) {
        // The width of d - 1 gives the number of decimals and keeps leading zeros: 8050 over 1000
        // leaves 50, printed as 050 and trimmed to 8.05.
        const int digits = std::snprintf(nullptr, 0, "%lld", (long long)(d - 1));
        char frac[32];
        std::snprintf(frac, sizeof frac, "%0*llu", digits, (unsigned long long)rem);
        // The remainder is not zero here, so trimming always leaves at least one digit after the
        // point.
        int len = int(std::strlen(frac));
        while (len > 0 && frac[len - 1] == '0') frac[--len] = 0;
        n += std::snprintf(text + n, sizeof text - size_t(n), ".%s", frac);
    }
    int i = 0;
    for (; text[i] && i < 63; ++i) pszOut[i] = WCHAR(text[i]);
    pszOut[i] = 0;
}

// Shortens the text in place and returns its new length. The buffer needs room for cch + 4
// characters, because with nothing cut the dots and terminator land after the text.
int FitTextWithEllipsis(HDC hdc, LPWSTR pszText, int cch, int nWidth, int nAvail)
{
    (void)nWidth;
    if (!hdc || !pszText || cch < 0)
        return 0;
    static const WCHAR kDots[] = u"...";
    SIZE dots{};
    GetTextExtentPoint32W(hdc, kDots, 3, &dots);
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    // The estimate stays within the text, whatever the font's average width says.
    LONGLONG est = tm.tmAveCharWidth > 0 ? (LONGLONG(nAvail) - dots.cx) / tm.tmAveCharWidth : cch;
    if (est > cch) est = cch;
    if (est < 0) est = 0;
    std::u16string trial;
    // The search starts at the estimate and only shrinks, so text narrower than the font's average
    // may be cut sooner than strictly needed. Starting there saves measuring one string per
    // character.
    int keep = int(est);
    for (; keep > 0; --keep) {
        trial.assign(pszText, size_t(keep));
        trial += kDots;
        SIZE ext{};
        GetTextExtentPoint32W(hdc, trial.c_str(), int(trial.size()), &ext);
        if (ext.cx <= nAvail)
            break;
    }
    // Copies the terminator along with the dots. When no character fits, the dots stand alone,
    // even if they are wider than the space.
    std::memcpy(pszText + keep, kDots, sizeof kDots);
    return keep + 3;
}

// Finds a device paper by its name and reports the unit of that entry. On FALSE *pUnit keeps its
// old value, which the caller relies on.
BOOL GetDeviceCustomPaperUnit(PageContext ctx, LPCWSTR pszName, BYTE* pUnit)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const dmode::SheetPaperLists* p = lists_of(ctx);
    if (!m || !m->bSetCustomPaper_Device || m->nDeviceCustomPaperDlgOpen != 2 || !p || !pszName)
        return FALSE;
    for (const auto* list : {&p->in, &p->out})
        for (const dmode::PaperListEntry& e : *list) {
            if (e.cb == 0)
                break;
            // Other custom papers may carry the same name, so only codes in the device range
            // count.
            if (e.nValue < dmode::kPaperDeviceFirst || e.nValue > dmode::kPaperDeviceLast)
                continue;
            // A device paper's name need not end inside its field.
            const size_t len = size_t(std::find(std::begin(e.szName), std::end(e.szName), u'\0') - std::begin(e.szName));
            if (std::u16string(e.szName, len) == pszName) {
                if (pUnit) *pUnit = BYTE(e.nUnit);
                return TRUE;
            }
        }
    return FALSE;
}

// nKind picks the table and name column: 1 the second input name, 2 the first output name, 3 the
// second output name, anything else the first input name. An unknown code leaves the name empty,
// but the unit is still written.
void GetPaperSizeDispName(LONG nCode, PageContext ctx, const OEMDEV* pBlk, LPWSTR pszName, int nKind, BYTE* pUnit)
{
    if (!pszName)
        return;
    pszName[0] = 0;
    BYTE unit = 0;
    if (is_list_custom(nCode)) {
        if (const dmode::PaperListEntry* e = find_custom(ctx, nCode, nKind == 2 || nKind == 3)) {
            copy_name(pszName, e->szName, 36);
            unit = BYTE(e->nUnit);
            BYTE dev;
            // For a name that belongs to a device paper, that paper's unit replaces the one of the
            // entry found by code.
            if (GetDeviceCustomPaperUnit(ctx, pszName, &dev))
                unit = dev;
        }
        if (pUnit) *pUnit = unit;
        return;
    }
    const UiDeviceModel* m = pUiDeviceModel;
    switch (nKind) {
    case 1:
        model_name(nCode, false, true, pszName);
        unit = pBlk ? pBlk->byUnitInUserDefPaper : 0;
        break;
    case 2:
        model_name(nCode, true, false, pszName);
        unit = pBlk ? pBlk->byUnitOutUserDefPaper : 0;
        break;
    case 3:
        unit = pBlk ? pBlk->byUnitOutUserDefPaper : 0;
        // A selected profile ignores the block's output unit and reports millimetres. Its code 0
        // is swapped for the printer's default output paper, in this local copy only: the caller
        // still sees 0 and has to look up the size itself.
        if (pBlk && pBlk->nOutPaperSize == kOutProfile && pBlk->InTrayPPFValue.nPPFIndex) {
            unit = 0;
            DWORD v;
            if (nCode == 0 && m && m->bPaperProfileDontCare && ctx && GetOutPaperSizeDefault(GetSheetPrinter(ctx), &v))
                nCode = LONG(v);
        }
        model_name(nCode, true, true, pszName);
        break;
    default:
        model_name(nCode, false, false, pszName);
        unit = pBlk ? pBlk->byUnitInUserDefPaper : 0;
        break;
    }
    if (pUnit) *pUnit = unit;
}

// Sizes come out in tenths of a millimetre. Microns are 0 for catalog papers, which tells
// CustomSideToInches to work from the tenths. On FALSE neither output is written.
BOOL GetPaperSizeMetrics(PageContext ctx, const OEMDEV* pBlk, LONG nCode, BOOL bOutput, SIZE32* pSize, SIZE32* pMicrons)
{
    SIZE32 size{}, micro{};
    if (is_list_custom(nCode)) {
        const dmode::PaperListEntry* e = find_custom(ctx, nCode, bOutput != FALSE);
        if (!e)
            return FALSE;
        size = SIZE32{e->nWidth, e->nLength};
        micro = SIZE32{e->nWidthUm, e->nLengthUm};
    } else if (nCode == 256) {
        if (!pBlk)
            return FALSE;
        const SIZE16 mm = bOutput ? pBlk->sizOutUserDefPaperMM : pBlk->sizInUserDefPaperMM;
        const SIZE32 in = bOutput ? pBlk->sizOutUserDefPaperIN : pBlk->sizInUserDefPaperIN;
        size = SIZE32{mm.cx, mm.cy};
        // Reads the stored inches as thousandths and keeps the microns only if they round back to
        // the stored millimetres. 8268 gives 210007, which rounds to 2100 and is kept; 827, a
        // figure in hundredths, gives 21006, which does not match 2100, so 210000 is used.
        auto exact = [](LONG inch, LONG tenth) {
            const LONGLONG um = (LONGLONG(inch) * 254 + 5) / 10;
            return (um + 50) / 100 == tenth ? LONG(um) : LONG(LONGLONG(tenth) * 100);
        };
        micro = SIZE32{exact(in.cx, size.cx), exact(in.cy, size.cy)};
    } else {
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        if (bOutput) {
            const dmode::OutPaperRow* r = cat.FindOutById(nCode);
            if (!r) return FALSE;
            size = SIZE32{r->nWidth, r->nLength};
        } else {
            const dmode::PaperRow* r = cat.FindById(nCode);
            if (!r) return FALSE;
            size = SIZE32{r->nWidth, r->nLength};
        }
    }
    if (pSize) *pSize = size;
    if (pMicrons) *pMicrons = micro;
    return TRUE;
}

void DrawPaperSizeCaption(HDC hdc, const RECT* pView, PageContext ctx, const LOGFONTW* pFont, const OEMDEV* pBlk)
{
    if (!hdc || !pView || !pFont || !pBlk)
        return;
    HFONT hFont = CreateFontIndirectW(pFont);
    if (!hFont)
        return;
    // The saved state is restored at the end, which takes the font, pen and brush out of the DC
    // before they are deleted.
    const int saved = SaveDC(hdc);
    SelectObject(hdc, hFont);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);
    const RECT& view = *pView;
    const int x = view.left + 2, y = view.top + 2;

    // The document paper.
    WCHAR name[kNameCch];
    BYTE unit = 0;
    const LONG inCode = pBlk->nPaperSize;
    GetPaperSizeDispName(inCode, ctx, pBlk, name, 1, &unit);
    std::u16string first(name);
    if (is_custom(inCode)) {
        SIZE32 size{}, micro{};
        // When the size cannot be found, the line shows the name alone.
        if (GetPaperSizeMetrics(ctx, pBlk, inCode, FALSE, &size, &micro)) {
            const SIZE32 stored = pBlk->sizInUserDefPaperIN;
            first += custom_size_text(inCode, unit, size, micro, &stored);
        }
    }
    draw_line(hdc, view, x, y, first);

    // The arrow down to the output paper.
    SIZE ext{};
    // One capital letter gives the line height and the unit for the arrow.
    GetTextExtentPoint32W(hdc, u"X", 1, &ext);
    const int w = ext.cx, h = ext.cy, y2 = y + h;
    // With a letter 8 wide and 16 high the box runs from x + 6 to x + 14 and from y2 + 4 to y2 +
    // 12.
    RECT sq{x + w / 4 + h / 4, y2 + h / 4, x + w / 4 + h - h / 4, y2 + h - h / 4};
    HPEN hPen = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    HBRUSH hBrush = CreateSolidBrush(RGB(255, 255, 255));
    // Without pen or brush only the arrow is left out; both text lines are still drawn.
    if (hPen && hBrush) {
        SelectObject(hdc, hPen);
        SelectObject(hdc, hBrush);
        const POINT tri[3] = {{sq.left, sq.top}, {sq.left + (sq.right - sq.left) / 2, sq.bottom}, {sq.right, sq.top}};
        Polygon(hdc, tri, 3);
    }

    // The output paper.
    const LONG out = pBlk->nOutPaperSize;
    std::u16string second;
    if (out == kOutSameAsIn || out == kOutSameAsIn2 || (out == kOutProfile && pBlk->InTrayPPFValue.nPPFIndex == 0)) {
        second = first;
    } else {
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        LONG code = out;
        SIZE32 size{}, micro{};
        bool haveSize = false;
        if (out == kOutDouble) {
            code = dmode::ResolvePaperSelection(cat, pBlk->nPaperSize, pBlk->nOutPaperSize, pBlk->InTrayPPFValue.nPPFIndex,
                                                pBlk->InTrayPPFValue.nPPFPaper);
            haveSize = dmode::GetPaperDimensions(cat, *pBlk, &size);
        } else if (out == kOutProfile) {
            code = pBlk->InTrayPPFValue.nPPFPaper;
            const SIZE32 um = pBlk->InTrayPPFValue.szPPFPaperSize;
            // The profile stores microns, rounded here to tenths of a millimetre: 210050 becomes
            // 2101. The micro value stays 0, so any inch figure is derived from these tenths.
            size = SIZE32{LONG((LONGLONG(um.cx) + 50) / 100), LONG((LONGLONG(um.cy) + 50) / 100)};
            haveSize = true;
        } else {
            haveSize = GetPaperSizeMetrics(ctx, pBlk, code, TRUE, &size, &micro) != FALSE;
        }
        GetPaperSizeDispName(code, ctx, pBlk, name, 3, &unit);
        // When the output table has no name for the custom size, the input table's name is used.
        // The null pointer keeps the output unit already read.
        if (code == 256 && !name[0])
            GetPaperSizeDispName(code, ctx, pBlk, name, 1, nullptr);
        second = name;
        const UiDeviceModel* m = pUiDeviceModel;
        if (is_custom(code) && haveSize) {
            const SIZE32 stored = pBlk->sizOutUserDefPaperIN;
            second += custom_size_text(code, unit, size, micro, &stored);
        } else if (code == 0 && m && m->bPaperProfileDontCare && ctx) {
            const HANDLE hPrinter = GetSheetPrinter(ctx);
            DWORD user = 0, cx = 0, cy = 0;
            if (GetOutPaperSizeDefault(hPrinter, &user) && user == 256 && GetOutCustomPaperWidthDefault(hPrinter, &cx) &&
                GetOutCustomPaperHeightDefault(hPrinter, &cy))
                second += size_part(0, ratio(LONG(cx), 10), ratio(LONG(cy), 10));
        }
    }
    // One line height is left between the two texts for the arrow.
    draw_line(hdc, view, x, y2 + h, second);

    // The copies in the bottom-right corner.
    WCHAR copies[16];
    wsprintfW(copies, u"x%d", int(pBlk->nCopies));
    const int n = int(std::char_traits<char16_t>::length(copies));
    GetTextExtentPoint32W(hdc, copies, n, &ext);
    ExtTextOutW(hdc, view.right - 2 - ext.cx, view.bottom - 2 - ext.cy, ETO_CLIPPED, &view, copies, UINT(n), nullptr);

    RestoreDC(hdc, saved);
    if (hPen) DeleteObject(hPen);
    if (hBrush) DeleteObject(hBrush);
    DeleteObject(hFont);
}
