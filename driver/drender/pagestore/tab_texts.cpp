// Tab texts from the per-page list. Every quantity is worked out in 0.1 mm on the tab paper's own sheet and
// turned into pixels at the end; the origin moves around each tab so the text is drawn at the tab's corner.
#include "drender/core/page_reset.h"
#include "drender/pagestore/tab_texts.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/page_range_text.h"
#include "drender/core/page_commands.h"
#include "drender/core/side_values.h"
#include "drender/core/spool.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/pagestore/tab_groups.h"
#include "drender/vector/outline_text.h"
#include "drender/vector/path_ops.h"

namespace {

constexpr BYTE kSetPageDefaultCTM = 0x74, kSetClipToPage = 0x69;
constexpr BYTE kGray = 1, kRgb = 2;
constexpr LONG kOutSameAsDoc1 = 356, kOutSameAsDoc2 = 357;

// MulDiv as the engine rounds it: to the nearest, halves away from zero; 64 bits inside.
LONG Scale(LONG v, LONG dpi) {
    const long long p = static_cast<long long>(v) * dpi;
    const long long q = (p >= 0 ? p + 127 : p - 127) / 254;
    return LONG(std::clamp<long long>(q, -0x7FFFFFFF, 0x7FFFFFFF));
}
SHORT Short(LONG v) { return SHORT(std::clamp<LONG>(v, -32768, 32767)); }

DWORD RowCount(const InterSheetList* list) {
    if (!list || !list->pRows) return 0;
    const DWORD declared = list->ISPageListNum;   // by value: the packed field may sit unaligned
    return std::min<DWORD>(declared, INTERSHEET_MAX_ROWS);
}

using Ranges = PageRangeMatch;

// The row's page ranges against a page.
Ranges RangesHold(const ISPageListData& row, LONG page) {
    WCHAR copy[sizeof row.szPageNumber / sizeof(WCHAR)];
    std::memcpy(copy, row.szPageNumber, sizeof copy);
    return MatchPageRangeText(copy, sizeof copy / sizeof(WCHAR), page);
}

const TabPaperRecord* RecordOf(const InterSheetList& list, LONG k) {
    if (k == 1) return reinterpret_cast<const TabPaperRecord*>(list.TabSettingData1);
    if (k == 2) return reinterpret_cast<const TabPaperRecord*>(list.TabSettingData2);
    return nullptr;
}

struct Box { LONG left, top, right, bottom; };

// The strip along the tab edge, every tab position of it, as a box in device pixels.
Box StripBox(const TabGeometry& g, LONG xr, LONG yr) {
    const TabPaperRecord& tp = *g.tp;
    const POINTL e = TabCorner(g, 1, false);
    if (!g.layoutB) {
        if (g.portrait) return {Scale(e.x - 1, xr), 0, Scale(e.x - g.W, xr), Scale(tp.cy, yr)};
        if (g.rotated) return {0, Scale(e.y - 1, yr), Scale(tp.cy, xr), Scale(e.y - g.W, yr)};
        return {0, Scale(e.y + 1, yr), Scale(tp.cy, xr), Scale(e.y + g.W, yr)};
    }
    if (g.portrait) return {0, Scale(e.y - 1, yr), Scale(tp.cx - 1, xr), Scale(e.y - g.W, yr)};
    if (g.rotated) return {Scale(e.x, xr), 0, Scale(e.x - g.W, xr), Scale(tp.cx - 1, yr)};
    return {Scale(e.x, xr), 0, Scale(e.x + g.W - 1, xr), Scale(tp.cx - 1, yr)};
}

void MoveOrigin(XlPDEV* pdev, LONG x, LONG y) {
    XlPutPageOrigin(pdev, Short(x), Short(y));
    XlSetPageOrigin(pdev);
}

// The row's text lines in the tab, as filled glyph outlines in 0.1 mm at the printer's resolution.
void DrawTabTextLines(XlPDEV* pdev, const ISPageListData& row, const TabGeometry& g, LONG xr, LONG yr, LONG x, LONG y) {
    OutlineTextBox box{g.layoutB, g.portrait, g.rotated, g.W, g.L, g.tp->nTextPosition, xr, yr};
    WCHAR text[sizeof row.TabText_szText / sizeof(WCHAR)];
    std::memcpy(text, row.TabText_szText, sizeof text);
    OutlineTextStyle style{};
    style.text = text;
    style.cch = sizeof text / sizeof(WCHAR);
    style.nOrient = row.TabText_nOrient;
    style.nPositionV = row.TabText_nPositionV;
    style.nPositionH = row.TabText_nPositionH;
    std::memcpy(style.face, row.TabText_szFontName, sizeof style.face);
    style.face[31] = 0;
    style.nStyle = row.TabText_nStyle;
    style.dwSize = row.TabText_dwSize;
    DrawOutlineTabText(pdev, box, style, x, y);
}

// One row's text in tab t of its tab paper, on the page or sheet in progress.
void DrawTabText(XlPDEV* pdev, const ISPageListData& row, const TabGeometry& g, POINTL o, LONG t) {
    const OEMDEV& oem = JobOem(pdev);
    const LONG xr = g.portrait ? oem.nResoH : oem.nResoV, yr = g.portrait ? oem.nResoV : oem.nResoH;
    const bool grey = oem.nColorMode == 1;
    XlWriteBytes(pdev, &kSetPageDefaultCTM, 1);
    XlWriteBytes(pdev, &kSetClipToPage, 1);
    XlSetColorSpace(pdev, grey ? kGray : kRgb, nullptr, 0);
    XlSelectROP(pdev, 252);

    const LONG ox = Scale(o.x, xr), oy = Scale(o.y, yr);
    MoveOrigin(pdev, ox, oy);
    const LONG bx = Scale(-o.x, xr), by = Scale(-o.y, yr);
    const BYTE white[3] = {255, 255, 255};
    XlSetPenSource(pdev, nullptr, TRUE);
    XlSetBrushSource(pdev, white, FALSE);
    const Box b = StripBox(g, xr, yr);
    XlRectangle(pdev, Short(b.left + bx), Short(b.top + by), Short(b.right + bx), Short(b.bottom + by));
    MoveOrigin(pdev, bx, by);

    const POINTL c = TabCorner(g, t, row.TabText_nOrient == 1);
    const POINTL f = TabOffset(g, t);
    MoveOrigin(pdev, Scale(f.x + o.x, xr), Scale(f.y + o.y, yr));
    const BYTE black[3] = {0, 0, 0};
    XlSetBrushSource(pdev, black, FALSE);
    DrawTabTextLines(pdev, row, g, xr, yr, Scale(c.x - f.x - o.x, xr), Scale(c.y - f.y - o.y, yr));
    MoveOrigin(pdev, Scale(-(f.x + o.x), xr), Scale(-(f.y + o.y), yr));
}

}  // namespace

LONG FindPageListRow(const InterSheetList* list, LONG start, LONG page) {
    const DWORD rows = RowCount(list);
    for (DWORD i = DWORD(std::max<LONG>(start, 0)); i < rows; ++i) {
        const Ranges r = RangesHold(list->pRows[i], page);
        if (r == Ranges::Stop) return -1;
        if (r == Ranges::Holds) return LONG(i);
    }
    return -1;
}

LONG NextTabTextRow(const InterSheetList* list, LONG page, LONG* index, LONG printType) {
    const DWORD rows = RowCount(list);
    for (DWORD i = DWORD(std::max<LONG>(*index, 0)); i < rows; ++i) {
        const ISPageListData& row = list->pRows[i];
        if (!row.fgUseTabPaper || (printType >= 0 && row.nPrintType != printType)) continue;
        const Ranges r = RangesHold(row, page);
        if (r == Ranges::Stop) break;
        if (r == Ranges::Misses) continue;
        *index = LONG(i);
        return LONG(i);
    }
    *index = LONG(rows);
    return -1;
}

BOOL HasTabText(const InterSheetList* list) {
    const DWORD rows = RowCount(list);
    for (DWORD i = 0; i < rows; ++i)
        if (list->pRows[i].fgUseTabPaper && list->pRows[i].TabText_szText[0]) return TRUE;
    return FALSE;
}

void GetOutputPaperMargins(const OEMDEV& oem, LONG margins[4]) {
    const LONG id = oem.nOutPaperSize == kOutSameAsDoc1 || oem.nOutPaperSize == kOutSameAsDoc2 ? oem.nPaperSize
                                                                                                 : oem.nOutPaperSize;
    if (const devmodel::PaperEntry* e = devmodel::FindPaperEntry(devmodel::DeviceModel(), id))
        std::memcpy(margins, e->nMargin, 4 * sizeof(LONG));
}

POINTL TabCorner(const TabGeometry& g, LONG t, bool second) {
    const TabPaperRecord& tp = *g.tp;
    const LONG n = tp.nNumberOfTab, sa = 10 * tp.nSpaceAbove, gap = 10 * tp.nGap;
    const LONG m = t < 2 ? 0 : std::min(t - 1, n);
    const LONG step = m * (g.L + gap);
    const LONG ofs = tp.ofsHorzTab, cx = tp.cx, cy = tp.cy, W = g.W, L = g.L;
    if (!g.layoutB) {
        if (g.portrait) {
            const LONG y = sa + step;
            return second ? POINTL{ofs, y + L} : POINTL{ofs + W, y};
        }
        if (g.rotated) {
            const LONG x = cy - sa - step;
            return second ? POINTL{x - L, ofs} : POINTL{x, ofs + W};
        }
        const LONG x = sa + step;
        return second ? POINTL{x + L, cx - ofs} : POINTL{x, cx - ofs - W};
    }
    if (g.portrait) {
        const LONG x = cx - sa - step;
        return second ? POINTL{x - L, cy - W} : POINTL{x, cy};
    }
    if (!g.rotated) {
        const LONG y = cx - sa - step;
        return second ? POINTL{W, y - L} : POINTL{0, y};
    }
    const LONG y = sa + step;
    return second ? POINTL{cy - W, y + L} : POINTL{cy, y};
}

POINTL TabOffset(const TabGeometry& g, LONG t) {
    // Counted wide: a record's tab count may be near the LONG limit where its pitch is 0, and the row's
    // position is signed. The offsets themselves fit, as the record's checks bound pitch and pitch x count.
    const long long n = g.tp->nNumberOfTab, pitch = g.L + 10LL * g.tp->nGap;
    const auto at = [pitch](long long k) { return LONG(pitch * k); };
    if (!g.layoutB) {
        if (g.portrait) return {0, at(t - 1LL)};
        return g.rotated ? POINTL{at(n - t), 0} : POINTL{at(t - 1LL), 0};
    }
    if (g.portrait) return {at(t - 1LL), 0};
    return g.rotated ? POINTL{0, at(t - 1LL)} : POINTL{0, at(n - t + 1)};
}

void MarkTabTextPage(XlPDEV* pdev, LONG printType, LONG pageNumber) {
    const auto* list = static_cast<const InterSheetList*>(pdev->pInterSheetList);
    LONG index = 0;
    if (NextTabTextRow(list, pageNumber, &index, printType) < 0) return;
    XlTabState t = LoadTabState(pdev);
    t.bTabPending = 1;
    t.iTabRow = index;
    StoreTabState(pdev, t);
}

void DrawTabTexts(XlPDEV* pdev, BOOL ownSheet, const PageParams& page, WORD copies, LONG printType, LONG pageNumber) {
    const auto* list = static_cast<const InterSheetList*>(pdev->pInterSheetList);
    if (!list) return;
    const DWORD sideAtEntry = LoadSideValues(pdev).nSheetSide;
    const OEMDEV& oem = JobOem(pdev);
    LONG orientation = page.nOrientation;
    const WORD sheet = LoadSideValues(pdev).wFirstOrientation;
    if (devmodel::IsDriverImposition(devmodel::JobPaperFromOemdev(oem)) && sheet) orientation = sheet;
    const bool portrait = orientation == 1;
    const bool rotated = oem.bLandscape270 == 0;
    bool drew = false;
    for (LONG i = 0; NextTabTextRow(list, pageNumber, &i, printType) >= 0; ++i) {
        const ISPageListData& row = list->pRows[i];
        drew = true;
        XlTabState ts = LoadTabState(pdev);
        ts.bTabPending = 1;
        ts.iTabRow = i;
        StoreTabState(pdev, ts);
        const LONG k = row.fgUseTabPaper;
        const TabPaperRecord* tp = RecordOf(*list, k);
        // A record without tabs, or whose tabs have no length, places nothing: no division by a tab count.
        if (!tp || tp->nNumberOfTab <= 0) continue;
        const LONG n = tp->nNumberOfTab;
        TabGeometry g{tp, 0, 0, portrait, rotated, tp->lTabEdge != 0};
        // The record's sizes come from the per-page list, outside input: sums and products are taken wide, and
        // a tab whose length or width does not fit the page's coordinates places nothing.
        using Wide = __int128;
        const Wide spaces = Wide(10) * (Wide(n - 1) * tp->nGap + Wide(tp->nSpaceBelow) + tp->nSpaceAbove);
        const Wide width = Wide(g.layoutB ? tp->cy : tp->cx) - tp->ofsHorzTab;
        const Wide length = (Wide(g.layoutB ? tp->cx : tp->cy) - spaces) / n;
        if (length <= 0 || length > INT32_MAX || width < INT32_MIN || width > INT32_MAX) continue;
        // Real tab papers measure a few hundred millimetres: a record reaching beyond 100 m (0.1 mm units) places
        // nothing, so that every corner, offset and strip drawn from it stays well inside LONG.
        constexpr Wide kMaxExtent = 1000000;
        const auto fits = [](Wide v) { return v >= -kMaxExtent && v <= kMaxExtent; };
        if (!fits(tp->cx) || !fits(tp->cy) || !fits(tp->ofsHorzTab) || !fits(tp->nTextPosition) ||
            !fits(Wide(10) * tp->nSpaceAbove) ||
            !fits(Wide(10) * tp->nGap) || !fits(width) || !fits(length) || !fits(Wide(n) * (length + Wide(10) * tp->nGap)))
            continue;
        g.W = LONG(width);
        g.L = LONG(length);
        XlTabRecordings rec = LoadTabRecordings(pdev);
        const LONG last = rec.nLastTab[k - 1];
        LONG t = row.TabText_nTabPos;
        if (t == 0) t = ((last % n) + n) % n + 1;
        if (ownSheet) {
            XlBeginPage(pdev, page);
            ResetStateCache(pdev);
        }
        // The row's position is outside input: one more than 255 tabs away from the first draws nothing, so
        // that its offset along the edge stays inside LONG (a paper has a handful of tabs).
        if (row.TabText_szText[0] && t >= -255 && t <= 255) {
            LONG m[4] = {0, 0, 0, 0};
            GetOutputPaperMargins(oem, m);
            POINTL o;
            if (!g.layoutB) {
                const LONG across = m[0] + g.W + m[2];
                o = portrait ? POINTL{across, 0} : rotated ? POINTL{0, across} : POINTL{0, -across};
            } else {
                const LONG down = m[1] + m[3] + g.W;
                o = portrait ? POINTL{m[0] + m[2], down} : rotated ? POINTL{down, m[0] + m[2]} : POINTL{down, 0};
            }
            DrawTabText(pdev, row, g, o, t);
        }
        if (ownSheet) {
            XlEndPage(pdev, copies);
            ResetPageState(pdev);
        }
        rec = LoadTabRecordings(pdev);
        rec.nLastTab[k - 1] = SHORT(std::clamp<LONG>(t, -32768, 32767));
        StoreTabRecordings(pdev, rec);
    }
    // The flag goes as it came: a tab row pending from the library (escape 0x20011) stays for the BeginPage
    // that follows when no row of this call was drawn.
    if (drew) {
        XlTabState ts = LoadTabState(pdev);
        ts.bTabPending = 0;
        StoreTabState(pdev, ts);
    }
    XlSideValues side = LoadSideValues(pdev);
    side.nSheetSide = sideAtEntry;
    StoreSideValues(pdev, side);
}

namespace {

bool ListMode() { return TabPaperMode() == 2; }

// The side the next page falls on, counted in sheets for one-sided output.
LONG SideNumber(XlPDEV* pdev) {
    DWORD side = LoadSideValues(pdev).nSheetSide;
    if (JobOem(pdev).nDuplex != 2) side /= 2;
    return LONG(side);
}

PageParams SetUpOf(XlPDEV* pdev, const PageParams* page) {
    if (page) return *page;
    PageParams own;
    CapturePageSetup(pdev, &own);
    return own;
}

}  // namespace

void TabItemsBeforeSheet(XlPDEV* pdev, const PageParams* page) {
    if (TabStreamsMode()) FlushDeferredTabSheet(pdev);
    else if (ListMode()) DrawTabTexts(pdev, TRUE, SetUpOf(pdev, page), XlPageCopies(pdev), 4, SideNumber(pdev) + 1);
}

void TabItemsAfterContent(XlPDEV* pdev, const PageParams* page) {
    if (TabStreamsMode()) {
        RunTabProc(pdev);
    } else if (ListMode()) {
        const PageParams setUp = SetUpOf(pdev, page);
        DrawTabTexts(pdev, FALSE, setUp, XlPageCopies(pdev), 1, SideNumber(pdev) + 1);
        DrawTabTexts(pdev, FALSE, setUp, XlPageCopies(pdev), 3, SideNumber(pdev) + 1);
    }
}

void TabItemsAfterSheet(XlPDEV* pdev, const PageParams* page) {
    if (ListMode()) DrawTabTexts(pdev, TRUE, SetUpOf(pdev, page), XlPageCopies(pdev), 0, SideNumber(pdev));
}

void TabItemsAfterJob(XlPDEV* pdev) {
    if (TabStreamsMode()) RunTabPostSheet(pdev);
}

void MarkTabTextSheet(XlPDEV* pdev) {
    if (!ListMode()) return;
    MarkTabTextPage(pdev, 1, SideNumber(pdev) + 1);
    MarkTabTextPage(pdev, 3, SideNumber(pdev) + 1);
}
