// The paper view keeps nothing between paints: every paint builds the whole picture again from the
// settings, the pending values and the model, off-screen, and copies it once so that it never flickers.
#include "dproc/frame/preview/paper_view.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/frame/preview/paper_view_draw.h"
#include "dproc/frame/preview/preview_panel.h"
#include "plat/gdi_draw.h"

namespace paperview {
namespace {

// Borrowed pointer, null until SetPaperViewTrace sets it. While it is set, DrawPicture appends one
// line for each picture it draws, so the trace shows the layers in drawing order.
std::string* g_pTrace;

// Text for the trace only. Any code other than the two tested is written as COPY.
const char* rop_name(DWORD dwRop)
{
    if (dwRop == SRCAND) return "AND";
    if (dwRop == SRCINVERT) return "XOR";
    return "COPY";
}

}  // namespace

// Reads the size from the bitmap header without drawing. On failure *pSize is left untouched, so a
// caller must test the result before using it.
BOOL PictureSize(int nId, SIZE* pSize)
{
    const BITMAPINFOHEADER* p = LoadImgResDib(nId, nullptr);
    if (!p)
        return FALSE;
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    pSize->cx = h.biWidth;
    // A negative biHeight marks a top-down DIB, so the sign is dropped: -48 gives a height of 48.
    pSize->cy = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    return TRUE;
}

// The lowest drawing step, through which the pictures placed by this code pass. x and y are the
// top left corner. A picture that cannot be loaded draws nothing and leaves no trace line.
void DrawPicture(HDC hdc, int nId, int x, int y, DWORD dwRop)
{
    const BYTE* pBits = nullptr;
    const BITMAPINFOHEADER* p = LoadImgResDib(nId, &pBits);
    if (!p)
        return;
    SIZE sz{};
    if (!PictureSize(nId, &sz))
        return;
    // Source and target sizes are equal, so the picture is drawn one to one and dwRop alone
    // decides how it mixes with what is already there.
    StretchDIBits(hdc, x, y, sz.cx, sz.cy, 0, 0, sz.cx, sz.cy, pBits, reinterpret_cast<const BITMAPINFO*>(p),
                  DIB_RGB_COLORS, dwRop);
    if (g_pTrace) {
        char line[96];
        std::snprintf(line, sizeof line, "%d %s %d,%d %ldx%ld\n", nId, rop_name(dwRop), x, y, long(sz.cx), long(sz.cy));
        *g_pTrace += line;
    }
}

// Draws a picture with transparent parts. ANDing the mask keeps the background where the mask is
// white and clears it where it is black; XOR then puts the image into the cleared area. The mask
// must go first, and the image must be black where the mask is white.
void DrawPair(HDC hdc, int nImage, int nMask, int x, int y)
{
    DrawPicture(hdc, nMask, x, y, SRCAND);
    DrawPicture(hdc, nImage, x, y, SRCINVERT);
}

// Aligns the image's own corner with the same corner of rc and then shifts it. dx and dy are plain
// offsets, positive to the right and down for every corner: with rc.right 100, a width of 20 and
// dx -3, a right-hand corner gives x 77. The size comes from the image, so the mask has to match
// it.
void DrawPairAt(HDC hdc, int nImage, int nMask, const RECT& rc, Corner corner, int dx, int dy)
{
    SIZE sz;
    if (!PictureSize(nImage, &sz))
        return;
    const bool right = corner == kTopRight || corner == kBottomRight;
    const bool bottom = corner == kBottomLeft || corner == kBottomRight;
    const int x = right ? rc.right - sz.cx : rc.left, y = bottom ? rc.bottom - sz.cy : rc.top;
    DrawPair(hdc, nImage, nMask, x + dx, y + dy);
}

// The halves are cut to whole pixels, so a picture 15 wide centred on 100 starts at 93.
// DrawPageFrame rounds its frame the same way.
void DrawCentred(HDC hdc, int nId, int x, int y, DWORD dwRop)
{
    SIZE sz;
    if (PictureSize(nId, &sz))
        DrawPicture(hdc, nId, x - sz.cx / 2, y - sz.cy / 2, dwRop);
}

// Gives 0 to 5, a range the content and border tables rely on for their index. The poster codes 7
// to 9 share nNup and come out as 0 here, so a poster counts as having no n-up.
int NupCode(const OEMDEV& b)
{
    if (!b.bNup || b.nNup > 5)
        return 0;
    return b.nNup;
}
BOOL IsBooklet(const OEMDEV& b) { return b.nDuplex == 3 || b.nDuplex == 4; }
BOOL IsPoster(const OEMDEV& b) { return b.bNup && b.nNup >= 7 && b.nNup <= 9; }
// These two codes turn the sheet against the page orientation, which is why pick_sheet swaps
// upright and lying for them.
BOOL IsRotatingNup(const OEMDEV& b) { return NupCode(b) == 1 || NupCode(b) == 3; }
BOOL IsFoldLayout(const OEMDEV& b) { return b.bLayout && (b.nLayoutMode <= 5 || b.nLayoutMode == 10); }
// Modes 0 and 1 fit both ways round, 2 and 3 only a lying sheet, 4 and 5 only an upright one.
// DrawPageFrame passes the way the sheet picture lies, not nOrientation.
BOOL IsMatchingFold(const OEMDEV& b, BOOL bLandscape)
{
    if (!b.bLayout)
        return FALSE;
    const BYTE m = b.nLayoutMode;
    return m <= 1 || (bLandscape && (m == 2 || m == 3)) || (!bLandscape && (m == 4 || m == 5));
}
int EffectiveBindingEdge(const OEMDEV& b)
{
    return pages::GetBindingEdge(dmode::ProcessPaperCatalog(), b.nOrientation, b);
}

}  // namespace paperview

using namespace paperview;

// The string is not copied: it must outlive the drawing, or be taken away first by passing null.
void SetPaperViewTrace(std::string* pTrace) { paperview::g_pTrace = pTrace; }

namespace {

// Where each slot's value goes and how many bytes of it are taken.
struct PendingField {
    size_t offset, width;
};
// The index is the slot number, so the order here has to match the code that fills aSlots. Each
// width must equal the size of its field and fit in abValue, as the bytes are copied unchecked.
const PendingField kPendingFields[PAPER_VIEW_PENDING_SLOTS] = {
    {offsetof(OEMDEV, nOrientation), 1},  {offsetof(OEMDEV, nPaperSize), 2},
    {offsetof(OEMDEV, nOutPaperSize), 2}, {offsetof(OEMDEV, bNup), 1},
    {offsetof(OEMDEV, nNup), 1},          {offsetof(OEMDEV, bLayout), 1},
    {offsetof(OEMDEV, nLayoutMode), 1},   {offsetof(OEMDEV, nDuplex), 1},
    {offsetof(OEMDEV, nBinding), 1},      {offsetof(OEMDEV, bStaple), 1},
    {offsetof(OEMDEV, nStapleMode), 1},   {offsetof(OEMDEV, bPunch), 1},
    {offsetof(OEMDEV, nPunchNum), 1},     {offsetof(OEMDEV, sizInUserDefPaperMM), 4},
    {offsetof(OEMDEV, sizInUserDefPaperIN), 8}, {offsetof(OEMDEV, sizOutUserDefPaperMM), 4},
    {offsetof(OEMDEV, sizOutUserDefPaperIN), 8}, {offsetof(OEMDEV, nPageLayout), 1},
};

// The sheet picture: (image, mask, inset left, top, right, bottom, lying).
struct SheetPick {
    int image, mask;
    // Four margins rather than a rectangle: how far the paper lies inside each edge of the
    // picture.
    RECT inset;
    BOOL bLying;
};

// Chooses the sheet by the first match: booklet, poster, then fold or plain sheet. Returns FALSE
// with *p unwritten when the orientation or the binding has no picture.
BOOL pick_sheet(const OEMDEV& b, SheetPick* p)
{
    const RECT k4{0, 0, 4, 4};
    const BOOL rot = IsRotatingNup(b);
    // A booklet is shown opened out, so orientation 1 without a rotating n-up lies down and
    // orientation 2 stands up; a rotating n-up swaps the two.
    if (IsBooklet(b)) {
        if ((b.nOrientation == 1 && rot) || (b.nOrientation == 2 && !rot)) *p = {213, 214, k4, FALSE};
        else if ((b.nOrientation == 1 && !rot) || (b.nOrientation == 2 && rot)) *p = {215, 216, k4, TRUE};
        else return FALSE;
        return TRUE;
    }
    if (IsPoster(b)) {
        // Codes 7 to 9 become index 0 to 2. Code 8 with orientation 2 and no margin line gives
        // image 9979 and mask 9978: poster masks come just before their image, while the other
        // sheets have theirs just after.
        const int i = b.nNup - 7;
        static const int kLyingLine[] = {530, 532, 534}, kLying[] = {9977, 9979, 9981};
        static const int kUprightLine[] = {536, 538, 540}, kUpright[] = {9983, 9985, 9987};
        const BOOL lying = b.nOrientation != 1;
        const int image = lying ? (b.nPosterMarginLine ? kLyingLine[i] : kLying[i])
                                : (b.nPosterMarginLine ? kUprightLine[i] : kUpright[i]);
        *p = {image, image - 1, k4, lying};
        return TRUE;
    }
    BOOL lying;
    // A fold turns the sheet like a booklet does, and treats every orientation other than 1 as 2.
    // A plain sheet accepts only 1 and 2.
    if (IsFoldLayout(b)) {
        lying = b.nOrientation == 1 ? !rot : rot;
    } else if (b.nOrientation == 1) {
        lying = rot;
    } else if (b.nOrientation == 2) {
        lying = !rot;
    } else {
        return FALSE;
    }
    if (!lying) {
        if (!b.bMusenToji) {
            *p = {213, 214, k4, FALSE};
            return TRUE;
        }
        // The first group has a picture 10 wider and 30 taller than the paper, the second only 30
        // taller. A code in neither group fails, so no sheet is drawn.
        switch (b.nBinding) {
        case 1: case 3: case 5: case 7: case 16: *p = {9974, 9975, RECT{0, 0, 10, 30}, FALSE}; return TRUE;
        case 0: case 2: case 4: case 6: case 10: case 14: case 15: case 17:
            *p = {9972, 9973, RECT{0, 0, 0, 30}, FALSE};
            return TRUE;
        default: return FALSE;
        }
    }
    if (!b.bMusenToji) {
        *p = {215, 216, k4, TRUE};
        return TRUE;
    }
    // The accepted codes differ from the upright case: 11 and 18 are taken only here, 10 only
    // there.
    if (b.nBinding <= 7 || b.nBinding == 11 || (b.nBinding >= 14 && b.nBinding <= 18)) {
        *p = {9968, 9969, RECT{0, 0, 30, 0}, TRUE};
        return TRUE;
    }
    return FALSE;
}

// Where the two-colour symbol sits: 0 above the upright portrait sheet without a fold, else 4.
int symbol_offset(const OEMDEV& b)
{
    const BOOL rot = IsRotatingNup(b);
    if (b.nOrientation == 1 && !IsBooklet(b) && !IsFoldLayout(b) && !rot) return 0;
    // With orientation 1 a fold lays the sheet down and a rotating n-up stands it up again, as in
    // pick_sheet.
    if (b.nOrientation == 1 && IsFoldLayout(b) && rot) return 0;
    return 4;
}

// Picks the row for content_id. A booklet takes precedence over any fold. Modes 2 to 5 have a row
// for one way of lying only and otherwise fall through to the plain rows: mode 3 gives 5 on a
// lying sheet but 1 on an upright one.
int content_row(const OEMDEV& b, BOOL lying)
{
    if (IsBooklet(b)) return lying ? 2 : 3;
    if (b.bLayout) {
        switch (b.nLayoutMode) {
        case 0: case 1: return lying ? 2 : 3;
        case 2: if (lying) return 4; break;
        case 3: if (lying) return 5; break;
        case 4: if (!lying) return 6; break;
        case 5: if (!lying) return 7; break;
        case 7: return lying ? 8 : 9;
        case 8: return lying ? 13 : 11;
        case 9: return lying ? 12 : 10;
        case 10: return lying ? 14 : 15;
        default: break;
        }
    }
    return lying ? 0 : 1;
}

// Turns n-up code, row and column into a picture number. n must be 0 to 5 and col 0 to 2, as
// nothing is checked here; 0 means no picture.
int content_id(BOOL colour, int n, int row, int col)
{
    static const int kColour[6][2][3] = {
        {{219, 247, 231}, {217, 246, 230}}, {{221, 249, 237}, {220, 248, 236}}, {{223, 251, 239}, {222, 250, 238}},
        {{225, 253, 241}, {224, 252, 240}}, {{227, 255, 243}, {226, 254, 242}}, {{229, 258, 245}, {228, 256, 244}},
    };
    static const int kMono[6][2][3] = {
        {{259, 283, 271}, {260, 284, 272}}, {{261, 285, 273}, {262, 286, 274}}, {{263, 287, 275}, {264, 288, 276}},
        {{265, 289, 277}, {266, 290, 278}}, {{267, 291, 279}, {268, 292, 280}}, {{269, 293, 281}, {270, 294, 282}},
    };
    if (row <= 1) return colour ? kColour[n][row][col] : kMono[n][row][col];
    // Each n-up code has a block of 18 numbers, six rows of three columns. Colour with n 2, row 5
    // and col 1 gives 551 + 36 + 9 + 1 = 597.
    if (row <= 7) return (colour ? 551 : 659) + 18 * n + 3 * (row - 2) + col;
    // From row 8 on, the blocks hold 6 numbers: three columns for rows 8, 12 and 13, then three
    // for rows 9 to 11. Mono with n 1, row 9 and col 2 gives 11253 + 6 + 3 + 2 = 11264. Rows 14
    // and 15 ignore n.
    const int base = (colour ? 11217 : 11253) + 6 * n;
    if (row == 8 || row == 12 || row == 13) return base + col;
    if (row <= 11) return base + 3 + col;
    if (row == 14) return (colour ? 11401 : 11437) + col;
    if (row == 15) return (colour ? 11404 : 11440) + col;
    return 0;
}

// The column of the content tables: a manual zoom below the automatic one shows a smaller page.
int content_column(const OEMDEV& b, PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (b.bScaleAuto)
        return 0;
    const OEMDEV* pDefault = ctx ? GetSheetDefaultDMode(ctx) : nullptr;
    // When the model ties the print position in this way, the zoom is ignored unless the sheet's
    // default block scales automatically. Without a context there is no default block, so the two
    // model settings alone decide.
    if (m && m->nPrintPosition && m->bPrintPositionDepend && !(pDefault && pDefault->bScaleAuto))
        return 0;
    // GetAutoFitScale takes a writable block, so it gets a copy and b stays as it is.
    auto copy = std::make_unique<OEMDEV>(b);
    const dmode::ProfilePaperDefaults user = dmode::UserProfilePaperDefaults(ctx ? GetSheetPrinter(ctx) : nullptr);
    const LONG nAuto = dmode::GetAutoFitScale(dmode::ProcessPaperCatalog(), copy.get(), &user);
    // With an automatic scale of 70, a zoom of 50 gives column 2, 100 gives column 1 and 70 gives
    // column 0.
    return b.nScale < nAuto ? 2 : b.nScale > nAuto ? 1 : 0;
}

}  // namespace

// Lays the values not yet stored over pBlk in place, so pass a copy if the stored block must not
// change. Slots that are not set keep the block's own value.
void ApplyPaperViewPending(const SheetWorkArea* pWork, OEMDEV* pBlk)
{
    if (!pWork || !pBlk)
        return;
    auto* pBytes = reinterpret_cast<BYTE*>(pBlk);
    for (int i = 0; i < PAPER_VIEW_PENDING_SLOTS; ++i) {
        const PaperViewPendingSlot& slot = pWork->paperPending.aSlots[i];
        if (slot.bSet)
            std::memcpy(pBytes + kPendingFields[i].offset, slot.abValue, kPendingFields[i].width);
    }
    // The Style Setting dialog's check holds the layout before the change the same way.
    if (pWork->nupOverride.bActive)
        pBlk->nNup = BYTE(pWork->nupOverride.nValue);
    // Both overrides are applied after the slots and so win over a pending nNup or nPageLayout.
    // The values are cut to one byte.
    if (pWork->pageLayoutOverride.bActive)
        pBlk->nPageLayout = BYTE(pWork->pageLayoutOverride.nValue);
}

void DrawPaperBackground(HDC hdc, const RECT* pView, const OEMDEV* pBlk)
{
    if (!hdc || !pView || !pBlk)
        return;
    SIZE tile;
    // The size test also protects the loops below, which would not end with a step of 0.
    if (PictureSize(204, &tile) && tile.cx > 0 && tile.cy > 0) {
        const int saved = SaveDC(hdc);
        // The last tiles usually reach past the view and are cut off here. RestoreDC lifts the
        // clip again, so it does not limit the symbol or later layers.
        IntersectClipRect(hdc, pView->left, pView->top, pView->right, pView->bottom);
        for (LONG y = pView->top; y < pView->bottom; y += tile.cy)
            for (LONG x = pView->left; x < pView->right; x += tile.cx)
                DrawPicture(hdc, 204, x, y, SRCCOPY);
        RestoreDC(hdc, saved);
    }
    if (pBlk->nColorMode != 2)
        return;
    // Indexed by nSelectTwoColors, each entry being image and mask. The numbers are not in order,
    // so they cannot be computed from the index.
    static const int kSymbols[][2] = {{9956, 9957}, {9964, 9965}, {9960, 9961}, {9962, 9963}, {9966, 9967}, {9958, 9959}};
    if (pBlk->nSelectTwoColors >= 6)
        return;
    if (!IsFoldLayout(*pBlk) && pBlk->nOrientation != 1 && pBlk->nOrientation != 2)
        return;
    const int h = pView->bottom - pView->top;
    // The top 27 rows are left out and the symbol's top edge goes to the middle of the rest. With
    // top 2, height 200 and offset 4 this is 2 + 27 + 88 = 117.
    const int y = pView->top + 27 + (h + symbol_offset(*pBlk) - 27) / 2;
    DrawPair(hdc, kSymbols[pBlk->nSelectTwoColors][0], kSymbols[pBlk->nSelectTwoColors][1], 15, y);
}

// Draws the sheet and reports where it went: pSheet is the whole picture, pPaper the paper inside
// its insets, pbLandscape whether it lies. All three are written before any check, so they must be
// valid pointers; they stay empty and FALSE when no sheet is drawn.
void DrawPaperSheet(HDC hdc, const RECT* pView, const OEMDEV* pBlk, RECT* pPaper, RECT* pSheet, BOOL* pbLandscape)
{
    *pPaper = *pSheet = RECT{0, 0, 0, 0};
    *pbLandscape = FALSE;
    SheetPick pick;
    SIZE sz;
    if (!hdc || !pView || !pBlk || !pick_sheet(*pBlk, &pick) || !PictureSize(pick.image, &sz))
        return;
    const RECT& in = pick.inset;
    const LONG L = pView->left, T = pView->top, W = pView->right - pView->left, H = pView->bottom - pView->top;
    // Centres the paper rather than the picture. With a view 200 wide, a picture 110 wide and a
    // right inset of 10, x is 50 past the left edge: the paper covers 50 to 150 and the extra 10
    // hang over.
    const LONG x = L + (W + in.right - sz.cx - in.left) / 2;
    const LONG y = T + 27 + (H + in.bottom - sz.cy - in.top - 27) / 2;
    DrawPair(hdc, pick.image, pick.mask, x, y);
    *pSheet = RECT{x, y, x + sz.cx, y + sz.cy};
    *pPaper = RECT{x + in.left, y + in.top, x + sz.cx - in.right, y + sz.cy - in.bottom};
    *pbLandscape = pick.bLying;
}

void DrawPaperContent(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape, PageContext ctx)
{
    if (!hdc || !pPaper || !pBlk)
        return;
    const UiDeviceModel* m = pUiDeviceModel;
    const BYTE cm = pBlk->nColorMode;
    // Colour pictures need both a colour device and one of these modes. Without a model the mono
    // ones are used.
    const BOOL colour = m && m->bColorDevice && (cm == 0 || cm == 2 || cm == 3 || cm == 4);
    // The sheet's bLandscape has to be passed on here, since the row depends on how the sheet was
    // drawn and not on nOrientation alone. For a poster the content is then ANDed, so that the
    // sheet picture shows through.
    const int id = content_id(colour, NupCode(*pBlk), content_row(*pBlk, bLandscape), content_column(*pBlk, ctx));
    if (id)
        DrawCentred(hdc, id, (pPaper->left + pPaper->right) / 2, (pPaper->top + pPaper->bottom) / 2,
                    IsPoster(*pBlk) ? SRCAND : SRCCOPY);
}

// Reports the page frame in pFrame and draws it only if borders are on. The watermark and page
// number layers take their position from pFrame, so it is filled in even when nothing is drawn.
void DrawPageFrame(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL a, RECT* pFrame)
{
    *pFrame = RECT{0, 0, 0, 0};
    if (!hdc || !pPaper || !pBlk)
        return;
    const OEMDEV& b = *pBlk;
    int id, kind;
    // The first match wins, so fold modes 7 to 10 come before the booklet test. kind minus 1 is
    // the middle index of kBorders; kind 4 has no entry there and returns before the lookup.
    if (b.bLayout && b.nLayoutMode == 10) { id = a ? 11502 : 11504; kind = 4; }
    else if (b.bLayout && b.nLayoutMode >= 7 && b.nLayoutMode <= 9) { id = a ? 11289 : 11290; kind = 3; }
    else if (IsBooklet(b) || IsMatchingFold(b, a)) { id = a ? 348 : 350; kind = 2; }
    else { id = a ? 295 : 296; kind = 1; }
    const int cx = (pPaper->left + pPaper->right) / 2, cy = (pPaper->top + pPaper->bottom) / 2;
    SIZE sz;
    if (PictureSize(id, &sz))
        *pFrame = RECT{cx - sz.cx / 2, cy - sz.cy / 2, cx - sz.cx / 2 + sz.cx, cy - sz.cy / 2 + sz.cy};
    const UiDeviceModel* m = pUiDeviceModel;
    const int n = NupCode(b);
    // AND leaves the content under the frame visible. A booklet can have the frame without any
    // n-up, but only if the model offers booklet printing.
    if ((n && b.bNupBorder_ui && b.bPageBorder == 1) || (IsBooklet(b) && m && m->bBookletPrint && b.bBookletBorder))
        DrawPicture(hdc, id, pFrame->left, pFrame->top, SRCAND);
    if (!b.bNupBorder_ui || !n || kind > 3)
        return;
    static const int kBorders[5][3][2] = {
        {{297, 298}, {334, 337}, {11291, 11292}}, {{299, 300}, {339, 340}, {11293, 11294}},
        {{301, 302}, {341, 342}, {11295, 11296}}, {{303, 304}, {343, 344}, {11297, 11298}},
        {{305, 306}, {345, 346}, {11299, 11300}},
    };
    // n is 1 to 5 here. Code 2 with kind 2 on a lying sheet gives 339, on an upright one 340.
    const int border = kBorders[n - 1][kind - 1][a ? 0 : 1];
    if (n == 1 && kind == 1) {
        SIZE bs;
        if (!PictureSize(border, &bs))
            return;
        // This border starts at the centre line instead of being centred on it: its left edge is
        // at cx on a lying sheet, its top edge at cy on an upright one.
        if (a) DrawPicture(hdc, border, cx, cy - bs.cy / 2, SRCAND);
        else DrawPicture(hdc, border, cx - bs.cx / 2, cy, SRCAND);
        return;
    }
    DrawCentred(hdc, border, cx, cy, SRCAND);
}

// Draws straight to the caller's DC and does not apply pending values. Without bFull only the
// sheet and the punch, staple, ring and crease marks are drawn.
void DrawLayoutPreview(const OEMDEV* pBlk, HDC hdc, const RECT* pRect, PageContext ctx, BOOL bFull)
{
    // Counted before the checks, so refused calls are logged too. blkDrawn is copied after them
    // and keeps the last block that passed.
    ++g_PreviewCallLog.nLayoutDraws;
    g_PreviewCallLog.bFull = bFull;
    g_PreviewCallLog.bHaveBlock = pBlk ? TRUE : FALSE;
    if (!pBlk || !hdc || !pRect)
        return;
    std::memcpy(&g_PreviewCallLog.blkDrawn, pBlk, sizeof(OEMDEV));
    // The finishing layers adapt the punch code in their own copy; the caller's block stays as it is.
    const int nOldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    RECT rcPaper, rcSheet, rcFrame{};
    BOOL bLandscape;
    DrawPaperSheet(hdc, pRect, pBlk, &rcPaper, &rcSheet, &bLandscape);
    if (bFull) {
        // The content follows the context's document block when there is one, while the sheet and
        // all marks follow pBlk.
        const OEMDEV* pWorking = ctx ? GetSheetDocDMode(ctx) : nullptr;
        DrawPaperContent(hdc, &rcPaper, pWorking ? pWorking : pBlk, bLandscape, ctx);
        DrawPageFrame(hdc, &rcPaper, pBlk, bLandscape, &rcFrame);
        DrawBindingMarginMark(hdc, &rcPaper, pBlk, bLandscape);
    }
    DrawPunchMarks(hdc, &rcPaper, pBlk, bLandscape);
    DrawStapleMarks(hdc, &rcPaper, pBlk, bLandscape);
    DrawRingBindingMark(hdc, &rcPaper, pBlk, bLandscape);
    DrawCreaseMarks(hdc, &rcPaper, pBlk, bLandscape);
    if (bFull) {
        DrawPaperWatermarkSign(hdc, &rcFrame, pBlk, bLandscape, IsSheetContext(ctx));
        DrawDuplexEdgeMark(hdc, &rcPaper, pBlk, bLandscape);
        DrawPreviewFrame(hdc, pRect);
    }
    SetStretchBltMode(hdc, nOldMode);
}

// Copies the chosen block, lays the pending values over it and paints the layers from back to
// front into a bitmap. Does nothing without a context or a block.
void DrawPaperView(HDC hdc, const RECT* pRect, PageContext ctx, BOOL bPreviewCopy)
{
    if (!hdc || !pRect || !ctx)
        return;
    const OEMDEV* pSrc = bPreviewCopy ? GetSheetPreviewDMode(ctx) : GetSheetDocDMode(ctx);
    if (!pSrc)
        return;
    // The pending values go into this copy, so painting does not change the stored settings.
    auto copy = std::make_unique<OEMDEV>(*pSrc);
    ApplyPaperViewPending(GetSheetWorkArea(ctx), copy.get());
    const OEMDEV* b = copy.get();

    // The rectangle may be given with its edges swapped; abs here and min at the BitBlt handle
    // that. Left 300 and right 100 give a width of 200 copied to x 100.
    const int cx = std::abs(int(pRect->right - pRect->left)), cy = std::abs(int(pRect->bottom - pRect->top));
    if (cx == 0 || cy == 0)
        return;
    OffscreenDc off;
    // From here on there must be no early return, or EndOffscreenDc would be skipped.
    if (!BeginOffscreenDc(hdc, cx, cy, &off))
        return;
    HDC hMem = off.hdc;
    // Drawn at the bitmap's origin and copied to where the caller's rectangle lies.
    const RECT rcLocal{0, 0, cx, cy};
    const RECT rcView{2, 2, cx - 2, cy - 2};
    DrawPaperBackground(hMem, &rcView, b);
    SetStretchBltMode(hMem, COLORONCOLOR);
    RECT rcPaper, rcSheet, rcFrame;
    BOOL a;
    // Must come before the other layers, which place themselves by the rectangles and the lying
    // flag set here.
    DrawPaperSheet(hMem, &rcView, b, &rcPaper, &rcSheet, &a);
    // Outside posters the content is copied opaquely, so it has to come before the frame and the
    // marks or it would cover them.
    DrawPaperContent(hMem, &rcPaper, b, a, ctx);
    DrawPageFrame(hMem, &rcPaper, b, a, &rcFrame);
    DrawPaperWatermarkSign(hMem, &rcFrame, b, a, IsSheetContext(ctx));
    DrawBookletFoldMark(hMem, &rcSheet, b, a);
    DrawBindingMarginMark(hMem, &rcPaper, b, a);
    DrawPunchMarks(hMem, &rcPaper, b, a);
    DrawPageNumbers(hMem, &rcFrame, b, a);
    DrawStapleMarks(hMem, &rcPaper, b, a);
    DrawRingBindingMark(hMem, &rcPaper, b, a);
    DrawCreaseMarks(hMem, &rcPaper, b, a);
    DrawDuplexEdgeMark(hMem, &rcPaper, b, a);
    DrawBookletFinishMark(hMem, &rcSheet, b, a);

    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // A negative height asks for the character height without internal leading. 9 points at 96 dpi
    // give -12; the resolution is taken from the target DC.
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    lf.lfWeight = FW_BOLD;
    DrawPaperSizeCaption(hMem, &rcView, ctx, &lf, b);

    // Drawn over the whole bitmap after the other layers, so nothing they put near the edge covers
    // it.
    DrawPreviewFrame(hMem, &rcLocal);
    BitBlt(hdc, std::min(pRect->left, pRect->right), std::min(pRect->top, pRect->bottom), cx, cy, hMem, 0, 0, SRCCOPY);
    EndOffscreenDc(&off);
}
