// The marks over the sheet: page order, finishing, binding and flip edge, booklet symbols and the
// watermark sign. Each layer draws from its own tables by the block's codes; a code that no table
// holds draws nothing.
#include <cstring>
#include <vector>

#include "dproc/rules/conflicts/conflict_resolution.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_output.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/frame/preview/paper_view.h"
#include "dproc/frame/preview/paper_view_draw.h"
#include "plat/gdi_draw.h"
#include "plat/sysinfo.h"

using namespace paperview;

namespace {

// These helpers treat a missing model as one without the feature, so the drawing code need not
// test for null.
const UiDeviceModel* model() { return pUiDeviceModel; }
BOOL booklet_print() { return model() && model()->bBookletPrint; }
BOOL four_bind() { return model() && model()->bBindingEdge4Bind; }

// ---- Page numbers ------------------------------------------------------------------------------

enum MarkSet { kNormal, kTurned, kSmall };

// Picture ids of a mark and its mask; image 0 means there is nothing to draw.
struct Pair {
    int image, mask;
};

Pair number_mark(int n, MarkSet set)
{
    // 14 and 15 share the picture of 16. They turn up when the last of four quarters with four
    // pages each is numbered 13 to 16.
    if (n == 14 || n == 15)
        n = 16;
    // The small set has pictures of its own for 13 and 16 only; its other numbers go on to the
    // normal table.
    if (set == kSmall && (n == 13 || n == 16))
        return n == 13 ? Pair{11301, 11302} : Pair{11303, 11304};
    struct Row { int n, image; };
    // The mask id is always the image id plus one. The rows from 491 up serve numbers that appear
    // once a second half or a later quarter continues the count, such as 17, 20, 29 and 32 for a
    // second half of sixteen pages; plain_numbers leaves them out.
    static const Row kNormalRows[] = {{1, 307}, {2, 309}, {3, 311}, {4, 313}, {5, 315}, {6, 317}, {7, 319}, {9, 321},
                                      {13, 323}, {16, 325}, {8, 491}, {10, 493}, {11, 495}, {12, 497}, {17, 499},
                                      {18, 501}, {20, 503}, {29, 505}, {32, 507}};
    static const Row kTurnedRows[] = {{1, 509}, {2, 511}, {3, 513}, {4, 515}, {5, 517}, {6, 519}, {7, 521}, {9, 523},
                                      {13, 525}, {16, 527}};
    if (set == kTurned) {
        // There is no fallback to upright marks: a number missing here draws nothing.
        for (const Row& r : kTurnedRows)
            if (r.n == n) return Pair{r.image, r.image + 1};
        return Pair{0, 0};
    }
    for (const Row& r : kNormalRows)
        if (r.n == n) return Pair{r.image, r.image + 1};
    return Pair{0, 0};
}

// Placement of a mark in its cell: 0 centred at the bottom, 1 top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right, 5 centred at the top.
enum Place { kBottom = 0, kTL = 1, kTR = 2, kBL = 3, kBR = 4, kTop = 5 };

// One page position with its number and mark style. Number 0 matches no table row, so setting it
// blanks the cell.
struct Cell {
    RECT rc;
    int number;
    MarkSet set;
    Place place;
};

void draw_cells(HDC hdc, const std::vector<Cell>& cells)
{
    for (const Cell& c : cells) {
        const Pair p = number_mark(c.number, c.set);
        SIZE sz;
        if (!p.image || !PictureSize(p.image, &sz))
            continue;
        const RECT& r = c.rc;
        // Centred at the bottom, one pixel inside the cell. The cases below change only the
        // coordinates that differ, which is why the bottom corners set x alone.
        int x = r.left + (r.right - r.left - sz.cx) / 2, y = r.bottom - 1 - sz.cy;
        switch (c.place) {
        case kTL: x = r.left + 1; y = r.top + 1; break;
        case kTR: x = r.right - 1 - sz.cx; y = r.top + 1; break;
        case kBL: x = r.left + 1; break;
        case kBR: x = r.right - 1 - sz.cx; break;
        case kTop: y = r.top + 1; break;
        default: break;
        }
        DrawPair(hdc, p.image, p.mask, x, y);
    }
}

// Multiplying before dividing makes neighbouring cells share an edge and leaves no gap at the end:
// a width of 100 in three columns splits at 33, 66 and 100.
RECT sub(const RECT& r, int col, int cols, int row, int rows)
{
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    return RECT{r.left + w * col / cols, r.top + h * row / rows, r.left + w * (col + 1) / cols, r.top + h * (row + 1) / rows};
}

// The grid of an N-up code: columns and rows for a rectangle that lies or stands.
void grid(int n, BOOL lying, int* cols, int* rows)
{
    // Indexed by the N-up code, which must be 0 to 5. Codes 1 and 3 are not square and are handled
    // below by orientation: 3 is 3 x 2 on a lying rectangle and 2 x 3 on a standing one.
    static const int kSide[] = {1, 2, 2, 3, 3, 4};
    if (n == 1) { *cols = lying ? 2 : 1; *rows = lying ? 1 : 2; return; }
    if (n == 3) { *cols = lying ? 3 : 2; *rows = lying ? 2 : 3; return; }
    *cols = *rows = kSide[n];
}

// The cells of an N-up code in a rectangle: one, two, 2 x 2, or the four corner cells of the grid.
std::vector<RECT> nup_cells(const RECT& r, int n, BOOL lying)
{
    if (n == 0)
        return {r};
    int cols, rows;
    grid(n, lying, &cols, &rows);
    if (n <= 2) {
        std::vector<RECT> out;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) out.push_back(sub(r, x, cols, y, rows));
        return out;
    }
    // Top-left, top-right, bottom-left, bottom-right: the same sequence as the rows of
    // corner_order, so cell i always takes number i.
    return {sub(r, 0, cols, 0, rows), sub(r, cols - 1, cols, 0, rows), sub(r, 0, cols, rows - 1, rows),
            sub(r, cols - 1, cols, rows - 1, rows)};
}

// The corner numbers of N-up 2 to 5 by nPageLayout 4 to 7; false for another value.
bool corner_order(int n, BOOL lying, int layout, std::vector<int>* out)
{
    // The second index is nPageLayout - 4: across from the left, down from the left, across from
    // the right, down from the right. In the 3 x 3 grid, down from the right puts 7 at the
    // top-left, 1 at the top-right, 9 at the bottom-left and 3 at the bottom-right.
    static const int kOrders[6][4][4] = {
        {{1, 2, 3, 4}, {1, 3, 2, 4}, {2, 1, 4, 3}, {3, 1, 4, 2}},          // 2
        {{1, 3, 4, 6}, {1, 5, 2, 6}, {3, 1, 6, 4}, {5, 1, 6, 2}},          // 3 lying
        {{1, 2, 5, 6}, {1, 4, 3, 6}, {2, 1, 6, 5}, {4, 1, 6, 3}},          // 3 upright
        {{1, 3, 7, 9}, {1, 7, 3, 9}, {3, 1, 9, 7}, {7, 1, 9, 3}},          // 4
        {{1, 4, 13, 16}, {1, 13, 4, 16}, {4, 1, 16, 13}, {13, 1, 16, 4}},  // 5
    };
    if (n < 2 || n > 5 || layout < 4 || layout > 7)
        return false;
    // Code 3 has two rows because its grid changes with the orientation, so codes 4 and 5 sit at
    // rows 3 and 4.
    const int row = n == 2 ? 0 : n == 3 ? (lying ? 1 : 2) : n - 1;
    out->assign(kOrders[row][layout - 4], kOrders[row][layout - 4] + 4);
    return true;
}

// Pages per N-up code, used to continue the count in the next half or quarter. The code must be 0
// to 5.
int pages_of(int n)
{
    static const int kPages[] = {1, 2, 4, 6, 9, 16};
    return kPages[n];
}

// The base order of one half or quarter.
bool base_order(int n, BOOL lying, int layout, std::vector<int>* out)
{
    if (n == 0) { *out = {1}; return true; }
    if (n == 1) {
        // A two-page split accepts only the layouts that match its direction: 2 and 3 side by
        // side, 0 and 1 stacked. Anything else is reported as unknown and the caller decides what
        // to draw.
        if (lying ? layout == 2 : layout == 0) { *out = {1, 2}; return true; }
        if (lying ? layout == 3 : layout == 1) { *out = {2, 1}; return true; }
        return false;
    }
    return corner_order(n, lying, layout, out);
}

// The numbering for a sheet without a fold or cell layout, and the fallback of DrawPageNumbers
// when a fold has no known order.
bool plain_numbers(HDC hdc, const RECT& frame, const OEMDEV& b, BOOL lying)
{
    const int n = NupCode(b);
    if (n == 0) {
        draw_cells(hdc, {Cell{frame, 1, kNormal, kBottom}});
        return true;
    }
    std::vector<int> order;
    if (n == 1) {
        const bool reversed = lying ? (b.nPageLayout == 1 || b.nPageLayout == 3) : b.nPageLayout == 3;
        order = reversed ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
    } else if (!corner_order(n, lying, b.nPageLayout, &order)) {
        // An unknown layout code draws no numbers but still counts as handled.
        return true;
    }
    const std::vector<RECT> cells = nup_cells(frame, n, lying);
    std::vector<Cell> out;
    for (size_t i = 0; i < cells.size() && i < order.size(); ++i)
        out.push_back(Cell{cells[i], order[i], kNormal, kBottom});
    // Only the marks the plain numbering has of its own.
    for (Cell& c : out)
        if (number_mark(c.number, kNormal).image >= 491) c.number = 0;
    draw_cells(hdc, out);
    return true;
}

// The two halves of a fold or booklet: side by side when the sheet lies, stacked (1 pixel apart
// from the middle) when it stands.
void halves(const RECT& r, BOOL lying, RECT out[2])
{
    if (lying) {
        const LONG mid = r.left + (r.right - r.left) / 2;
        out[0] = RECT{r.left, r.top, mid, r.bottom};
        out[1] = RECT{mid, r.top, r.right, r.bottom};
    } else {
        const LONG mid = r.top + (r.bottom - r.top) / 2;
        out[0] = RECT{r.left, r.top, r.right, mid - 1};
        out[1] = RECT{r.left, mid + 1, r.right, r.bottom};
    }
}

// How the halves of a fold relate: 0 the second half continues the count, 1 both show the same
// pages, 2 the first half is upside down, 3 the second half is.
int layout_page_kind(const OEMDEV& b)
{
    if (!b.bLayout) return 0;
    switch (b.nLayoutMode) {
    case 1: return 1;
    case 2: case 4: return 2;
    case 3: case 5: return 3;
    default: return 0;
    }
}

// Fold layouts and booklets: each half holds the cells of the N-up code, the half that a fold turns
// upside down shows its pages reversed and turned.
bool fold_numbers(HDC hdc, const RECT& frame, const OEMDEV& b, BOOL lying, bool bBooklet)
{
    const int n = NupCode(b);
    // Cutting a lying sheet across its length leaves standing halves, and the reverse.
    const BOOL halfLying = !lying;
    std::vector<int> base;
    // A two-up booklet reads nPageLayout without regard to the half's orientation; the other codes
    // go through base_order. False makes DrawPageNumbers use the plain numbering.
    if (bBooklet && n == 1) {
        if (b.nPageLayout == 1 || b.nPageLayout == 3) base = {2, 1};
        else if (b.nPageLayout == 0 || b.nPageLayout == 2) base = {1, 2};
        else return false;
    } else if (!base_order(n, halfLying, b.nPageLayout, &base)) {
        return false;
    }
    // Booklets count as kind 1, so both halves carry the same numbers and neither is turned.
    const int kind = bBooklet ? 1 : layout_page_kind(b);
    RECT half[2];
    halves(frame, lying, half);
    std::vector<Cell> out;
    for (int h = 0; h < 2; ++h) {
        const bool turned = (kind == 2 && h == 0) || (kind == 3 && h == 1);
        std::vector<int> order = base;
        // With four pages per half, the first shows 1 to 4 and the second 5 to 8.
        if (kind == 0 && h == 1)
            for (int& v : order) v += pages_of(n);
        // Turning a half by 180 degrees swaps opposite corners, so 1 2 3 4 is laid out as 4 3 2 1
        // and the marks move to the top of their cells. Turned halves never continue the count,
        // which keeps their numbers within the turned table.
        if (turned)
            order.assign(base.rbegin(), base.rend());
        const std::vector<RECT> cells = nup_cells(half[h], n, halfLying);
        for (size_t i = 0; i < cells.size() && i < order.size(); ++i)
            out.push_back(Cell{cells[i], order[i], turned ? kTurned : kNormal, turned ? kTop : kBottom});
    }
    draw_cells(hdc, out);
    return true;
}

// Requires nLayoutMode 7 to 9, which the caller has checked; the mode minus 7 indexes a table. It
// always reports the sheet as handled.
bool four_cell_numbers(HDC hdc, const RECT& frame, const OEMDEV& b, BOOL lying)
{
    const int n = NupCode(b), mode = b.nLayoutMode;
    const RECT q[4] = {sub(frame, 0, 2, 0, 2), sub(frame, 1, 2, 0, 2), sub(frame, 0, 2, 1, 2), sub(frame, 1, 2, 1, 2)};
    std::vector<Cell> out;
    if (n == 0) {
        // By quarter, top-left, top-right, bottom-left, bottom-right: mode 7 repeats page 1, mode
        // 8 counts down the columns, mode 9 counts along the rows.
        static const int kOrders[3][4] = {{1, 1, 1, 1}, {1, 3, 2, 4}, {1, 2, 3, 4}};
        for (int i = 0; i < 4; ++i) out.push_back(Cell{q[i], kOrders[mode - 7][i], kNormal, kBottom});
        draw_cells(hdc, out);
        return true;
    }
    std::vector<int> base;
    const bool known = base_order(n, lying, b.nPageLayout, &base);
    if (n <= 2) {
        // With one or two splits an unknown order leaves the sheet without numbers.
        if (!known) return true;
        // The quarters in the order they take the pages.
        static const int kFill8[] = {0, 2, 1, 3}, kFill9[] = {0, 1, 2, 3};
        for (int k = 0; k < 4; ++k) {
            const int quarter = mode == 8 ? kFill8[k] : kFill9[k];
            // Mode 7 repeats the same pages in each quarter. Otherwise the k-th quarter filled
            // starts k times the page count later: with four pages the third starts at 9 and the
            // last holds 13 to 16.
            const int add = mode == 7 ? 0 : k * pages_of(n);
            const std::vector<RECT> cells = nup_cells(q[quarter], n, lying);
            // Four cells put their marks in the matching corners, since the places from kTL on
            // follow the cell order; two cells keep them centred at the bottom.
            for (size_t i = 0; i < cells.size() && i < base.size(); ++i)
                out.push_back(Cell{cells[i], base[i] + add, kNormal, n == 2 ? Place(kTL + i) : kBottom});
        }
        draw_cells(hdc, out);
        return true;
    }
    // With six or more pages per quarter only the corner cells are numbered, and each quarter
    // starts again at 1. If the order is unknown, just the first quarter is marked, with 1 in its
    // four corners.
    for (int k = 0; k < 4; ++k) {
        const std::vector<RECT> cells = nup_cells(q[k], n, lying);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!known && k > 0) break;
            out.push_back(Cell{cells[i], known ? base[i] : 1, n == 5 ? kSmall : kNormal, Place(kTL + i)});
        }
    }
    draw_cells(hdc, out);
    return true;
}

void eight_cell_numbers(HDC hdc, const RECT& frame, BOOL lying)
{
    std::vector<Cell> out;
    const int cols = lying ? 4 : 2, rows = lying ? 2 : 4;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            RECT r = sub(frame, x, cols, y, rows);
            // The two middle rows of a standing sheet grow by a pixel at both ends. As the marks
            // hang from the cell's bottom, theirs land one pixel lower.
            if (!lying && (y == 1 || y == 2)) {
                --r.top;
                ++r.bottom;
            }
            out.push_back(Cell{r, 1, kNormal, kBottom});
        }
    draw_cells(hdc, out);
}

// ---- Finishing placements ----------------------------------------------------------------------

// A pair placed by nBinding: left and top bindings at the top-left corner, right binding at the
// top-right one, any other code at the view's origin.
void place_by_binding(HDC hdc, int image, int mask, const RECT& inner, BYTE nBinding, POINT* pAt = nullptr)
{
    SIZE sz;
    // A picture that cannot be measured is not drawn, and *pAt keeps the caller's value.
    if (!PictureSize(image, &sz))
        return;
    POINT at{0, 0};
    if (nBinding == 14 || nBinding == 15 || nBinding == 17) at = POINT{inner.left, inner.top};
    else if (nBinding == 16) at = POINT{inner.right - sz.cx, inner.top};
    DrawPair(hdc, image, mask, at.x, at.y);
    if (pAt) *pAt = at;
}

// Maps a punch code to a picture by binding edge and orientation, with 0 for no mark. On edge 14
// of a standing sheet code 7 finds the second row of kTableA, picture 10014.
int punch_picture(int edge, BOOL lying, int p)
{
    struct Row { int codes[3]; int image; };
    auto find = [p](const Row* rows, size_t count) {
        for (size_t i = 0; i < count; ++i)
            for (int c : rows[i].codes)
                if (c && c == p) return rows[i].image;
        return 0;
    };
    static const Row kEdge10Lying[] = {{{1, 6}, 10008}, {{2, 9}, 10012}, {{3, 12}, 10016}, {{15}, 10054}, {{16, 19}, 10066}};
    static const Row kTableA[] = {{{1, 4, 5}, 10010}, {{2, 7, 8}, 10014}, {{3, 10, 11}, 10018}, {{13, 14}, 10056}, {{16, 17, 18}, 10068}};
    // Edge 11 has no pictures for codes 13 to 19, so those draw nothing there, unlike the other
    // edges.
    static const Row kEdge11Lying[] = {{{1, 6}, 10020}, {{2, 9}, 10024}, {{3, 12}, 10028}};
    static const Row kEdge11Upright[] = {{{1, 4, 5}, 10022}, {{2, 7, 8}, 10026}, {{3, 10, 11}, 10030}};
    static const Row kSideLying[] = {{{1, 4, 5}, 10022}, {{2, 7, 8}, 10026}, {{3, 10, 11}, 10030}, {{13, 14}, 10060}, {{16, 17, 18}, 10072}};
    static const Row kTopUpright[] = {{{1, 6}, 10020}, {{2, 9}, 10024}, {{3, 12}, 10028}, {{15}, 10058}, {{16, 19}, 10070}};
// The count comes from sizeof, so the argument must be the array itself and not a pointer.
#define FIND(t) find(t, sizeof t / sizeof t[0])
    switch (edge) {
    case 10: return lying ? FIND(kEdge10Lying) : FIND(kTableA);
    case 11: return lying ? FIND(kEdge11Lying) : FIND(kEdge11Upright);
    case 14: case 15: case 16: return lying ? FIND(kSideLying) : FIND(kTableA);
    case 17: return lying ? FIND(kEdge10Lying) : FIND(kTopUpright);
    default: return 0;
    }
#undef FIND
}

// Image 0 means no staple mark for this edge and mode; the place is then irrelevant.
struct StapleHit {
    int image;
    int place;   // 0 origin, 1 top-left, 2 top-right
};

// Chooses by binding edge, then staple mode, then orientation. Edge 17 with mode 4 on a standing
// sheet gives 9994 at the top-right corner; the same mode on a lying sheet gives 9992 at the
// top-left.
StapleHit staple_picture(int edge, BOOL lying, int m)
{
    auto in = [m](std::initializer_list<int> l) {
        for (int v : l)
            if (v == m) return true;
        return false;
    };
    switch (edge) {
    case 0: case 14: case 15: {
        int id = 0;
        if (in({1, 3})) id = lying ? 9988 : 9990;
        else if (in({2, 5})) id = lying ? 10004 : 9998;
        // Without a binding edge of its own the staples go to the sheet's top-left corner, as on edges 14
        // and 15: the pictures are strips as wide as a staple, which at the view's origin would lie beside
        // the sheet.
        return {id, 1};
    }
    // Edges 2 and 6 have one valid case each: mode 4 on a lying sheet for 2, mode 3 on a standing
    // one for 6.
    case 2:
        return {lying && m == 4 ? 9992 : 0, m == 4 ? 2 : 0};
    case 5: case 16: {
        int id = 0;
        if (in({1, 4})) id = lying ? 9992 : 9994;
        else if (in({2, 6})) id = lying ? 10006 : 10000;
        // Edge 16 always uses the right corner; edge 5 does so for mode 4 only.
        return {id, edge == 16 || m == 4 ? 2 : 0};
    }
    case 6:
        return {!lying && m == 3 ? 9988 : 0, m == 3 ? 1 : 0};
    case 17: {
        int id = 0;
        if (in({1, 3})) id = lying ? 9988 : 9990;
        else if (in({2, 7})) id = lying ? 9996 : 10002;
        else if (m == 4) id = lying ? 9992 : 9994;
        return {id, m == 4 && !lying ? 2 : 1};
    }
    default:
        return {0, 0};
    }
}

}  // namespace

// The first matching layout wins, with booklets ahead of folds. When fold_numbers knows no order
// for the block it returns false and has drawn nothing, so the plain numbers can still be drawn on
// a clear sheet.
void DrawPageNumbers(HDC hdc, const RECT* pFrame, const OEMDEV* pBlk, BOOL bLandscape)
{
    if (!hdc || !pFrame || !pBlk)
        return;
    const OEMDEV& b = *pBlk;
    if (IsBooklet(b)) {
        if (fold_numbers(hdc, *pFrame, b, bLandscape, true)) return;
    } else if (IsMatchingFold(b, bLandscape)) {
        if (fold_numbers(hdc, *pFrame, b, bLandscape, false)) return;
    } else if (b.bLayout && b.nLayoutMode >= 7 && b.nLayoutMode <= 9) {
        if (four_cell_numbers(hdc, *pFrame, b, bLandscape)) return;
    } else if (b.bLayout && b.nLayoutMode == 10) {
        eight_cell_numbers(hdc, *pFrame, bLandscape);
        return;
    }
    plain_numbers(hdc, *pFrame, b, bLandscape);
}

void DrawBindingMarginMark(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pPaper || !pBlk || pBlk->bMusenToji)
        return;
    const OEMDEV& b = *pBlk;
    const RECT in = Inner(*pPaper);
    if (IsBooklet(b)) {
        const int id = lying ? (b.bBinding ? 11023 : 11063) : (b.bBinding ? 11022 : 11062);
        int dx, dy;
        // The few pixels move the mark to one side of the fold. With booklet printing the side
        // follows nBookletOrder, otherwise the binding code, and then only a lying sheet can
        // switch sides.
        if (booklet_print()) {
            if (lying) { dx = b.nBookletOrder == 2 ? 4 : -4; dy = -2; }
            else { dx = -2; dy = b.nBookletOrder == 4 ? 4 : -4; }
        } else {
            if (lying) { dx = b.nBinding == 16 ? 4 : -4; dy = -2; }
            else { dx = -2; dy = -4; }
        }
        // Drawn without a mask: SRCAND leaves the paper as it is wherever the picture is white.
        DrawCentred(hdc, id, (in.left + in.right) / 2 + dx, (in.top + in.bottom) / 2 + dy, SRCAND);
        return;
    }
    // Steps to the next image and mask pair when a margin is set: 437 and 438 become 439 and 440.
    const int bar = b.bBinding ? 2 : 0;
    // Models with four binding edges read the code directly and have a corner for each; codes
    // outside the list draw nothing.
    if (four_bind()) {
        struct Row { int image; Corner corner; };
        Row r;
        switch (b.nBinding) {
        case 0: r = {437, kTopLeft}; break;
        case 1: r = {437, kTopRight}; break;
        case 2: r = {433, kTopLeft}; break;
        case 3: r = {433, kBottomLeft}; break;
        case 4: r = {445, kTopLeft}; break;
        case 5: r = {445, kTopRight}; break;
        case 6: r = {441, kTopLeft}; break;
        case 7: r = {441, kBottomLeft}; break;
        case 10: r = {lying ? 433 : 437, kTopLeft}; break;
        case 11: r = {lying ? 445 : 441, kTopLeft}; break;
        default: return;
        }
        DrawPairAt(hdc, r.image + bar, r.image + bar + 1, in, r.corner);
        return;
    }
    // The picture follows the effective edge, whereas place_by_binding positions it by the stored
    // nBinding.
    const int edge = EffectiveBindingEdge(b);
    int id;
    if (edge == 14 || edge == 15 || edge == 16) id = lying ? 445 : 437;
    else if (edge == 17) id = lying ? 433 : 441;
    else return;
    place_by_binding(hdc, id + bar, id + bar + 1, in, b.nBinding);
}

void DrawPunchMarks(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pPaper || !pBlk || !pBlk->bPunch || IsBooklet(*pBlk) || pBlk->bMusenToji || four_bind())
        return;
    const OEMDEV& b = *pBlk;
    const int edge = EffectiveBindingEdge(b);
    int p = b.nPunchNum;
    LONG block[4];
    // The model's table may replace the punch code for this edge, and everything below, including
    // the 16 to 19 test, uses the replaced code. The block is read only after the lookup succeeds,
    // because it is not initialised here.
    if (model() && GetFinishingEdgeBlock(model()->pHolePunch, p, edge, block) && block[0])
        p = block[2];
    const int id = punch_picture(edge, lying, p);
    if (!id)
        return;
    const RECT in = Inner(*pPaper);
    POINT at{};
    place_by_binding(hdc, id, id + 1, in, b.nBinding, &at);
    // Codes 16 to 19 have two groups of holes: one was placed at the corner above, the other
    // follows at the middle of the same side.
    if (p < 16 || p > 19)
        return;
    SIZE sz;
    PictureSize(id, &sz);
    // On these edges the strip runs down the sheet, so the second group keeps x and is centred in
    // height; on the others it keeps y and is centred in width.
    if ((edge == 10 && lying) || edge == 17)
        DrawPair(hdc, id, id + 1, at.x, (in.top + in.bottom) / 2 - sz.cy / 2);
    else
        DrawPair(hdc, id, id + 1, (in.left + in.right) / 2 - sz.cx / 2, at.y);
}

void DrawStapleMarks(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pPaper || !pBlk || !(pBlk->bStaple || pBlk->bCenterStapleFold) || pBlk->bMusenToji)
        return;
    const OEMDEV& b = *pBlk;
    const RECT in = Inner(*pPaper);
    const int cx = (pPaper->left + pPaper->right) / 2, cy = (pPaper->top + pPaper->bottom) / 2;
    // Centres on the whole paper and not on its inner rectangle; dx and dy then shift the pair off
    // the fold line.
    auto centred_pair = [&](int image, int dx, int dy) {
        SIZE sz;
        if (PictureSize(image, &sz)) DrawPair(hdc, image, image + 1, cx - sz.cx / 2 + dx, cy - sz.cy / 2 + dy);
    };
    if (IsBooklet(b)) {
        if (booklet_print()) {
            // The order decides which side of the fold the staples go on: 4 switches a standing
            // sheet, 2 a lying one.
            if (!lying) b.nBookletOrder == 4 ? centred_pair(11064, 0, 5) : centred_pair(10002, 0, -4);
            else b.nBookletOrder != 2 ? centred_pair(10004, -4, 0) : centred_pair(10006, 5, 0);
            return;
        }
        const int edge = EffectiveBindingEdge(b);
        if (!lying) centred_pair(10002, 0, -4);
        else if (edge == 14 || edge == 15 || edge == 17) centred_pair(10004, -4, 0);
        else if (edge == 16) centred_pair(10006, 5, 0);
        return;
    }
    // Mode 8 and a centre staple without ordinary stapling skip this branch and are drawn at the
    // middle of the sheet below.
    if (b.bStaple && b.nStapleMode != 8) {
        const StapleHit hit = staple_picture(EffectiveBindingEdge(b), lying, b.nStapleMode);
        if (!hit.image)
            return;
        if (hit.place == 1) DrawPairAt(hdc, hit.image, hit.image + 1, in, kTopLeft);
        else if (hit.place == 2) DrawPairAt(hdc, hit.image, hit.image + 1, in, kTopRight);
        else DrawPair(hdc, hit.image, hit.image + 1, 0, 0);
        return;
    }
    int id = lying ? 10004 : 10002;
    // A centre fold with a single staple has its own picture; all other cases share the two-staple
    // strips also used for booklets.
    if (!b.bStaple && b.bCenterStapleFold && b.nCenterStapleCount == 1)
        id = lying ? 10062 : 10064;
    SIZE sz;
    if (!PictureSize(id, &sz))
        return;
    // A lying sheet gets the strip at the top, centred in width; a standing one at the left,
    // centred in height.
    if (lying) DrawPair(hdc, id, id + 1, (in.left + in.right) / 2 - sz.cx / 2, in.top);
    else DrawPair(hdc, id, id + 1, in.left, (in.top + in.bottom) / 2 - sz.cy / 2);
}

void DrawRingBindingMark(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pPaper || !pBlk || !pBlk->bRingBinding || IsBooklet(*pBlk) || pBlk->bMusenToji || four_bind())
        return;
    const int edge = EffectiveBindingEdge(*pBlk);
    int id = 0;
    // Rings are shown for edges 14 to 16 on a standing sheet and edge 17 on a lying one; other
    // combinations have no picture.
    if ((edge == 14 || edge == 15) && !lying) id = 11313;
    else if (edge == 16 && !lying) id = 11315;
    else if (edge == 17 && lying) id = 11317;
    if (id)
        place_by_binding(hdc, id, id + 1, Inner(*pPaper), pBlk->nBinding);
}

void DrawCreaseMarks(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pPaper || !pBlk || !model() || !model()->bCrease || !pBlk->bCrease)
        return;
    const int id = lying ? 11330 : 11332;
    SIZE sz;
    if (!PictureSize(id, &sz))
        return;
    // The number of equal parts, with one mark fewer than that. Position 2 gives four parts, so on
    // a width of 200 the marks are centred at 50, 100 and 150. An unknown position gives a single
    // crease in the middle.
    const int parts = pBlk->nCreasePos == 1 ? 3 : pBlk->nCreasePos == 2 ? 4 : pBlk->nCreasePos == 3 ? 5 : 2;
    const RECT in = Inner(*pPaper);
    for (int k = 1; k < parts; ++k) {
        if (lying) DrawPair(hdc, id, id + 1, in.left + (in.right - in.left) * k / parts - sz.cx / 2, in.top);
        else DrawPair(hdc, id, id + 1, in.left, in.top + (in.bottom - in.top) * k / parts - sz.cy / 2);
    }
}

// Both ways of choosing lead to k, a row of kRows. Only nDuplex 2 to 4 shows a mark.
void DrawDuplexEdgeMark(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pPaper || !pBlk || pBlk->nDuplex < 2 || pBlk->nDuplex > 4)
        return;
    const OEMDEV& b = *pBlk;
    int k;
    if (IsBooklet(b) && booklet_print()) {
        switch (b.nBookletOrder) {
        case 1: k = lying ? 4 : 0; break;
        case 2: k = lying ? 5 : 1; break;
        case 3: k = lying ? 2 : 6; break;
        case 4: k = lying ? 3 : 7; break;
        default: return;
        }
    } else {
        int d = b.nBinding;
        // An automatic edge depends on the paper, so the output paper is resolved first and its
        // edge derived for this orientation, 2 for lying and 1 for standing.
        if (d == pages::kBindingAuto) {
            const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
            const SHORT paper = dmode::ResolvePaperSelection(cat, b.nPaperSize, b.nOutPaperSize,
                                                             b.InTrayPPFValue.nPPFIndex, b.InTrayPPFValue.nPPFPaper);
            d = pages::GetAutoBindingEdge(cat, paper, lying ? 2 : 1, b);
        }
        switch (d) {
        case 10: k = lying ? 2 : 0; break;
        case 11: k = lying ? 4 : 6; break;
        case 15: k = lying ? 4 : 0; break;
        case 16: k = lying ? 5 : 1; break;
        case 17: k = lying ? 2 : 6; break;
        // Codes 0 to 7 are row numbers already.
        default: k = b.nBinding; break;
        }
    }
    struct Row { int image; Corner corner; int dx, dy; };
    // The offsets move the picture slightly past the corner of the sheet, so it straddles the
    // edge.
    static const Row kRows[8] = {
        {11008, kTopRight, 6, -2}, {11006, kTopLeft, -2, -2}, {11004, kBottomLeft, -2, 6}, {11048, kTopLeft, -2, -4},
        {11002, kTopRight, 6, -2}, {11000, kTopLeft, -2, -2}, {11010, kBottomLeft, -2, 6}, {11050, kTopLeft, -2, -4},
    };
    // Binding codes without a row, such as 14, end here and draw nothing.
    if (k < 0 || k > 7)
        return;
    const Row& r = kRows[k];
    DrawPairAt(hdc, r.image, r.image + 1, *pPaper, r.corner, r.dx, r.dy);
}

// The picture depends on orientation and on which side the booklet opens; without booklet printing
// only binding 16 on a lying sheet selects the other side.
void DrawBookletFoldMark(HDC hdc, const RECT* pSheet, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pSheet || !pBlk || !IsBooklet(*pBlk))
        return;
    const OEMDEV& b = *pBlk;
    int id, dx, dy;
    BOOL vcentre = FALSE;
    if (booklet_print()) {
        if (lying && b.nBookletOrder == 2) { id = 11014; dx = -3; dy = -2; }
        else if (!lying && b.nBookletOrder == 4) { id = 11052; dx = -2; dy = -3; vcentre = TRUE; }
        else if (lying) { id = 11012; dx = 0; dy = -2; }
        else { id = 11016; dx = -2; dy = 0; }
    } else if (lying && b.nBinding == 16) { id = 11014; dx = -3; dy = -2; }
    else if (lying) { id = 11012; dx = 0; dy = -2; }
    else { id = 11016; dx = -2; dy = 0; }
    const LONG W = pSheet->right - pSheet->left, H = pSheet->bottom - pSheet->top;
    // An odd dx also means that the picture starts at the middle of the sheet. With left 10 and
    // width 100, dx -3 gives 57, while -2 stays at 8. Changing an offset from odd to even
    // therefore moves the mark by half the width.
    const LONG x = pSheet->left + dx + ((dx & 1) ? W / 2 : 0);
    const LONG y = pSheet->top + dy + (vcentre ? H / 2 : 0);
    DrawPair(hdc, id, id + 1, x, y);
}

void DrawBookletFinishMark(HDC hdc, const RECT* pSheet, const OEMDEV* pBlk, BOOL lying)
{
    if (!hdc || !pSheet || !pBlk || !IsBooklet(*pBlk))
        return;
    const OEMDEV& b = *pBlk;
    int row;
    // Row 3, the standing sheet opening the other way, exists only with booklet printing.
    if (booklet_print()) row = lying ? (b.nBookletOrder == 2 ? 1 : 0) : (b.nBookletOrder == 4 ? 3 : 2);
    else row = lying ? (b.nBinding == 16 ? 1 : 0) : 2;
    // Centre stapling counts as staple and fold together, so it must be tested before the single
    // cases.
    const int col = (b.bStaple && b.bFolding) || b.bCenterStapleFold ? 3 : b.bStaple ? 1 : b.bFolding ? 2 : 0;
    static const int kRowBase[4] = {11032, 11040, 11024, 11054};
    // Each row holds four image and mask pairs in column order: row 1 with staples only is 11042,
    // masked by 11043.
    const int id = kRowBase[row] + 2 * col;
    DrawPair(hdc, id, id + 1, 5, pSheet->top);
}

// ---- Watermark sign ----------------------------------------------------------------------------

LONG PaperSignEscapement(LONG nAngle)
{
    // A true modulo: one step of 3,600 would leave angles beyond a turn outside the tables.
    LONG e = (nAngle % 360) * 10;
    // The result stays within 0 to 3590 and serves as an index into the sine and cosine tables:
    // -45 gives -450 and then 3150, and 405 gives 450.
    return e < 0 ? e + 3600 : e;
}

COLORREF PaperSignColor(const OEMDEV* pBlk)
{
    const DWORD c = DWORD(pBlk->WmkInfo.crColor);
    int r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
    // A background watermark is lightened: each channel is squeezed into 125 to 252, so black
    // becomes a mid grey.
    if (pBlk->WmkInfo.bBkGrnd) {
        r = r / 2 + 125;
        g = g / 2 + 125;
        bl = bl / 2 + 125;
    }
    // Colour survives only if the model prints watermarks in colour and the block is not in colour
    // mode 1. Otherwise the weights, which add up to 100, give a grey: pure red becomes 76.
    if (!(model() && model()->nWatermarkColor == 1 && pBlk->nColorMode != 1)) {
        const int grey = (30 * r + 59 * g + 11 * bl) / 100;
        r = g = bl = grey;
    }
    return RGB(r, g, bl);
}

// Splits the sheet into its halves, quarters or eighths, splits those by the N-up grid, and draws
// a row of asterisks in place of the watermark text in each resulting cell.
void DrawPaperWatermarkSign(HDC hdc, const RECT* pFrame, const OEMDEV* pBlk, BOOL lying, BOOL bPropertySheet)
{
    if (!hdc || !pFrame || !pBlk || !pBlk->bWmk)
        return;
    const OEMDEV& b = *pBlk;
    if (IsBooklet(b) && booklet_print() && !bPropertySheet)
        return;
    std::vector<RECT> pages;
    const RECT& f = *pFrame;
    const BYTE mode = b.nLayoutMode;
    RECT half[2];
    if (IsBooklet(b)) {
        halves(f, lying, half);
        pages.assign(half, half + 2);
    } else if (b.bLayout && mode == 10) {
        const int cols = lying ? 4 : 2, rows = lying ? 2 : 4;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) pages.push_back(sub(f, x, cols, y, rows));
    } else if (b.bLayout && mode >= 7 && mode <= 9) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) pages.push_back(sub(f, x, 2, y, 2));
    } else if (b.bLayout && ((lying && mode <= 3) || (!lying && (mode <= 1 || mode == 4 || mode == 5)))) {
        halves(f, lying, half);
        pages.assign(half, half + 2);
    } else {
        pages.push_back(f);
    }
    const int n = NupCode(b);
    // Type sizes by N-up code, one table for each number of parts, so the sign shrinks with its
    // cell. Eight parts always use 2 points.
    static const int kPoints1[] = {10, 6, 4, 4, 3, 2}, kPoints2[] = {6, 4, 3, 2, 1, 1}, kPoints4[] = {3, 2, 1, 1, 1, 1};
    const int points = pages.size() == 1 ? kPoints1[n] : pages.size() == 2 ? kPoints2[n] : pages.size() == 4 ? kPoints4[n] : 2;
    const LONG esc = PaperSignEscapement(b.WmkInfo.nAngle);
    LOGFONTW lf{};
    // A negative height asks GDI for the character height without internal leading: 10 points at
    // 96 dpi give 13 pixels.
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    lf.lfEscapement = lf.lfOrientation = esc;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, u"Times New Roman", sizeof(u"Times New Roman"));
    HFONT hFont = CreateFontIndirectW(&lf);
    if (!hFont)
        return;
    const int saved = SaveDC(hdc);
    SelectObject(hdc, hFont);
    SetTextColor(hdc, PaperSignColor(pBlk));
    SetBkMode(hdc, TRANSPARENT);
    static const WCHAR kSign[] = u"********";
    SIZE ext{};
    GetTextExtentPoint32W(hdc, kSign, 8, &ext);
    const LONG hx = ext.cx / 2, hy = ext.cy / 2;
    const LONG s = g_anPaperSin[esc], c = g_anPaperCos[esc];
    const LONG px = b.WmkInfo.ptWmkPos.x, py = b.WmkInfo.ptWmkPos.y;
    const bool layout = b.bLayout != 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        // The half a fold turns upside down: the first for modes 2 and 4, the second for 3 and 5,
        // as in layout_page_kind.
        const bool reverse = layout && ((i == 0 && (mode == 2 || mode == 4)) || (i == 1 && (mode == 3 || mode == 5)));
        const BOOL o = pages.size() == 1 ? lying : !lying;
        int cols = 1, rows = 1;
        // Unlike the page numbers, the sign goes into every cell of the grid and not just the
        // corners.
        if (n) grid(n, o, &cols, &rows);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const RECT& p = pages[i];
                const LONG w = p.right - p.left, h = p.bottom - p.top;
                const RECT cell{p.left + MulDiv(w, x, cols), p.top + MulDiv(h, y, rows), p.left + MulDiv(w, x + 1, cols),
                                p.top + MulDiv(h, y + 1, rows)};
                const LONG cw = cell.right - cell.left, ch = cell.bottom - cell.top;
                // Text is placed by its corner, so half of the rotated extent is taken back to
                // bring its centre onto the cell's centre. The tables are scaled by 1000: with c
                // 1000 and s 0 this subtracts simply hx and hy.
                LONG tx = (cell.left + cell.right) / 2 - (c * hx + s * hy) / 1000;
                LONG ty = (cell.top + cell.bottom) / 2 + (s * hx - c * hy) / 1000;
                LONG mx = 0, my = 0;
                // Positions run from -100 to 100 and fall into three zones: beyond 33 either way
                // the sign moves a third of the cell, otherwise it stays centred. Vertically the
                // sign is flipped, because a positive position means up while y grows downwards.
                if (px >= -100 && px <= -34) mx = -cw / 3;
                else if (px >= 34 && px <= 100) mx = cw / 3;
                if (py >= -100 && py <= -34) my = ch / 3;
                else if (py >= 34 && py <= 100) my = -ch / 3;
                // On an upside-down half the shift is mirrored so that the sign sits in the corner
                // the reader of that page would see.
                if (reverse) {
                    mx = -mx;
                    my = -my;
                }
                ExtTextOutW(hdc, tx + mx, ty + my, ETO_CLIPPED, &cell, kSign, 8, nullptr);
            }
    }
    // Takes the font out of the DC first, as a selected font must not be deleted.
    RestoreDC(hdc, saved);
    DeleteObject(hFont);
}
