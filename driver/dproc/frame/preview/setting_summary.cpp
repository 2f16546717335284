// What each summary cell shows is decided apart from the drawing, so that the choice of icons and
// tips for a setting can be read without pixels.
#include "dproc/frame/preview/setting_summary.h"

#include <cstring>

#include "dproc/rules/constraint/hint_panel.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/sheet/setting_tests.h"
#include "plat/gdi_draw.h"

namespace {

// Pairs are drawn in the order they are added, so later ones lie on top. A sixth pair is dropped;
// cover_cell can reach exactly five.
void add_pair(SummaryCell* c, int image, int mask)
{
    if (c->nPairs < 5) {
        c->aImage[c->nPairs] = image;
        c->aMask[c->nPairs] = mask;
        ++c->nPairs;
    }
}
void add_tip(SummaryCell* c, int tip)
{
    if (c->nTips < SUMMARY_MAX_TIPS)
        c->aTips[c->nTips++] = tip;
}
void simple(SummaryCell* c, int image, int mask, int tip)
{
    add_pair(c, image, mask);
    add_tip(c, tip);
}

// True only on a host page whose model prints booklets, with nDuplex 3 or 4. The cell then looks
// as if no watermark were chosen, although bWmk is still set.
BOOL watermark_hidden(const UiDeviceModel* m, const OEMDEV* d, BOOL bHostPage)
{
    return bHostPage && m->bBookletPrint && (d->nDuplex == 3 || d->nDuplex == 4);
}

// One row serves up to three methods that share a picture but may differ in their tip. A 0 in
// methods is an empty place and is skipped in the search, so method 0 cannot match it.
struct MethodIcon {
    int methods[3];
    int image;
    BOOL bOverBase;    // drawn over the base pair 803 / 804
    int tips[3];       // by the method's place in methods
};
constexpr MethodIcon kMethodIcons[] = {
    {{1, 7, 0}, 807, FALSE, {2, 2, 0}},      {{2, 21, 0}, 809, FALSE, {15, 15, 0}}, {{3, 0, 0}, 811, TRUE, {4, 0, 0}},
    {{4, 10, 0}, 805, FALSE, {5, 5, 0}},     {{8, 0, 0}, 809, FALSE, {3, 0, 0}},    {{9, 0, 0}, 815, TRUE, {6, 0, 0}},
    {{11, 0, 0}, 1086, FALSE, {9, 0, 0}},    {{12, 0, 0}, 11146, FALSE, {332, 0, 0}},
    {{13, 0, 0}, 11148, FALSE, {333, 0, 0}}, {{14, 0, 0}, 1147, FALSE, {10, 0, 0}}, {{15, 0, 0}, 1149, FALSE, {11, 0, 0}},
    {{16, 0, 0}, 1151, FALSE, {12, 0, 0}},   {{19, 0, 0}, 809, FALSE, {13, 0, 0}},  {{20, 0, 0}, 809, FALSE, {14, 0, 0}},
    {{22, 23, 24}, 1151, FALSE, {16, 17, 18}},
};

// A form creation document replaces everything else in the cell. Otherwise the tandem pair goes in
// first, beneath the method's picture, while its tip 7 comes last.
void output_cell(const UiDeviceModel* m, const OEMDEV* d, SummaryCell* c)
{
    if (IsFormCreationDocument(m, *d)) {
        simple(c, 801, 802, 8);
        return;
    }
    if (m->bTandem && d->bTandem)
        add_pair(c, 813, 814);
    const int method = d->nOutputMethod;
    // Methods without a row, such as 0 or 5, keep the base picture 803 and tip 1.
    int image = 803, tip = 1;
    BOOL bOverBase = FALSE;
    for (const MethodIcon& mi : kMethodIcons)
        for (int k = 0; k < 3; ++k)
            if (mi.methods[k] && mi.methods[k] == method) {
                // Method 23 stands second in {22, 23, 24}, so it takes image 1151 and the second
                // tip, 17.
                image = mi.image;
                tip = mi.tips[k];
                bOverBase = mi.bOverBase;
            }
    // Methods 3 and 9 are overlays: method 3 draws 803 / 804 first and 811 / 812 over it.
    if (bOverBase)
        add_pair(c, 803, 804);
    // Each mask in this cell has the id right after its image; a new row in kMethodIcons must keep
    // to that.
    simple(c, image, image + 1, tip);
    if (m->bTandem && d->bTandem)
        add_tip(c, 7);
}

struct FoldIcon {
    int mode, image, tip;
};
constexpr FoldIcon kFoldIcons[] = {
    {1, 861, 53}, {2, 861, 54}, {4, 847, 52}, {5, 849, 55},  {6, 851, 56},  {7, 863, 57},
    {8, 865, 58}, {9, 829, 59}, {10, 831, 60}, {11, 841, 61}, {12, 843, 62}, {17, 861, 68},
};

// A function counts only when the model has it and the settings switch it on, so a value left over
// from another model shows nothing. With folding on, the fold mode chooses the picture and
// stapling appears only as a tip; with folding off, the staple, trim and slit combination chooses
// it.
void finish_cell(const UiDeviceModel* m, const OEMDEV* d, SummaryCell* c)
{
    const BOOL s = m->bCenterStaple && d->bCenterStapleFold;
    const BOOL t = m->bTrim && d->bTrim;
    const BOOL l = m->bSlit && d->bSlit;
    const BOOL f = m->bFolding && d->bFolding;
    if (f) {
        const int mode = d->nFoldingMode;
        // Shown for a mode that neither the table nor the tests below name, such as 3.
        int image = 845, tip = 51;
        for (const FoldIcon& fi : kFoldIcons)
            if (fi.mode == mode) {
                image = fi.image;
                tip = fi.tip;
            }
        // Modes 13 to 16 are kept out of the table because their picture also depends on slitting,
        // and for 15 and 16 on trimming as well. Mode 15 with both gives 11352, with slitting
        // alone 11350, with trimming alone 855 and with neither 853; the tip is 65 each time.
        if (mode == 13) { image = l ? 11346 : 857; tip = 63; }
        if (mode == 14) { image = l ? 11348 : 859; tip = 64; }
        if (mode == 15) { image = l && t ? 11352 : l ? 11350 : t ? 855 : 853; tip = 65; }
        if (mode == 16) { image = l && t ? 11360 : l ? 11358 : t ? 11215 : 11213; tip = 67; }
        simple(c, image, image + 1, tip);
    } else {
        int image = 0;
        if (s && t && l) image = 11340;
        else if (s && t) image = 839;
        else if (s && l) image = 11342;
        else if (s) image = 837;
        else if (t) image = 0;          // trimming alone has no picture of its own
        else if (l) image = 11344;
        else image = 833;
        if (image)
            add_pair(c, image, image + 1);
        // Tip 50 tells that folding is off, and appears only where the model could fold.
        if (m->bFolding)
            add_tip(c, 50);
    }
    // These tips are added whether folding is on or off: each function the model has reports its
    // state, on or off.
    if (m->bCenterStaple) add_tip(c, s ? 81 : 80);
    if (m->bTrim) add_tip(c, t ? 91 : 90);
    if (m->bSlit) add_tip(c, l ? 263 : 262);
}

// Returns 0 for a mode without a tip, which cover_cell tests before adding anything. Modes 1 and 4
// share a tip, as they share a picture.
int front_cover_tip(int mode)
{
    switch (mode) {
    case 1: case 4: return 104;
    case 2: return 106;
    case 3: return 107;
    case 5: return 105;
    case 6: return 117;
    default: return 0;
    }
}
int back_cover_tip(int mode)
{
    switch (mode) {
    case 1: case 4: return 109;
    case 2: return 111;
    case 3: return 112;
    case 5: return 110;
    case 6: return 118;
    default: return 0;
    }
}

// Builds the picture from back to front: back insert, back cover, the body, front cover, front
// insert. With bPerPageSetting on but per-page use off, a back cover of mode 1 and a front insert
// give the images 867, 873 and 883 and the tips 101, 103, 109, 114 and 115.
void cover_cell(const UiDeviceModel* m, const OEMDEV* d, SummaryCell* c)
{
    const BOOL a = d->bFrontCover != 0, k = d->bBackCover != 0;
    const BOOL p = m->bPerPageSetting && d->CoverMFP.bUsePerPageSet;
    const BOOL fi = m->bPICover && d->CoverMFP.bPIFCover;
    const BOOL bi = m->bPICover && d->CoverMFP.bPIBCover;
    const int fm = d->nFrontCoverMode, bm = d->nBackCoverMode;
    if (bi) add_pair(c, 881, 882);
    if (k) {
        if (bm == 1 || bm == 4) add_pair(c, 867, 868);
        else if (bm == 2 || bm == 3 || bm == 5 || bm == 6) add_pair(c, 869, 870);
    }
    // Exactly one body picture is added: per-page settings win over covers and inserts, and 871
    // stands for a document with none of these.
    if (p) add_pair(c, 875, 876);
    else if (a || k || fi || bi) add_pair(c, 873, 874);
    else add_pair(c, 871, 872);
    if (a) {
        if (fm == 1 || fm == 4) add_pair(c, 877, 878);
        else if (fm == 2 || fm == 3 || fm == 5 || fm == 6) add_pair(c, 879, 880);
    }
    if (fi) add_pair(c, 883, 884);

    BOOL bFrontOff = !a;
    // The tip about the body appears only on models with per-page settings, while its picture is
    // drawn on all of them.
    if (m->bPerPageSetting) {
        if (p) add_tip(c, 102);
        else if (a || k || fi || bi) add_tip(c, 101);
        else {
            add_tip(c, 100);
            bFrontOff = TRUE;
        }
    }
    if (bFrontOff) add_tip(c, 103);
    else if (int tip = front_cover_tip(fm)) add_tip(c, tip);
    if (!k) add_tip(c, 108);
    else if (int tip = back_cover_tip(bm)) add_tip(c, tip);
    // The insert tips state on or off for both covers, but only where the model has the inserter
    // option.
    if (m->bPICover) {
        add_tip(c, fi ? 114 : 113);
        add_tip(c, bi ? 116 : 115);
    }
}

// A cover mode outside 1 to 4, or a bPerfectBinding other than 0 or 1, leaves the cell empty, yet
// GetSummaryCell still returns TRUE for it. With binding on, mode 1 has its own image, and both
// images share the mask 11166.
void perfect_binding_cell(const OEMDEV* d, SummaryCell* c)
{
    const int mode = d->nCoverMode;
    if (mode < 1 || mode > 4)
        return;
    if (d->bPerfectBinding == 1)
        simple(c, mode == 1 ? 11165 : 11164, 11166, 261);
    else if (d->bPerfectBinding == 0)
        simple(c, 11167, 11168, 260);
}

// All three states share the mask 906. A hidden watermark is tested together with an absent one,
// ahead of the background case.
void watermark_cell(const UiDeviceModel* m, const OEMDEV* d, BOOL bHostPage, SummaryCell* c)
{
    if (!d->bWmk || watermark_hidden(m, d, bHostPage))
        simple(c, 907, 906, 150);
    else if (d->WmkInfo.bBkGrnd)
        simple(c, 909, 906, 151);
    else
        simple(c, 908, 906, 152);
}

// Used in place of watermark_cell on models with overlays, so its pictures combine both settings:
// the first group is with a visible watermark, the second without.
void overlay_cell(const UiDeviceModel* m, const OEMDEV* d, BOOL bHostPage, SummaryCell* c)
{
    const BOOL g = m->nOverlay_DlgType == 2;
    const int op = d->nOverlay_Switch_op;
    // Dialog types 0 and 1 read the bOverlay switch, while type 2 ignores it and reads
    // nOverlay_Switch_op, where 2 and 3 count as on.
    const BOOL on = ((m->nOverlay_DlgType == 0 || m->nOverlay_DlgType == 1) && d->bOverlay) || (g && (op == 2 || op == 3));
    const BOOL bForm = IsFormCreationDocument(m, *d);
    // In both groups a form creation document goes before an overlay that is on. For dialog type
    // 2, operation 3 without a watermark shows image 11114 with tip 240, and operation 2 the same
    // image with tip 239.
    if (d->bWmk && !watermark_hidden(m, d, bHostPage)) {
        if (bForm) simple(c, 11122, 11123, g ? 242 : 224);
        else if (on) simple(c, 11120, 11121, g && op == 3 ? 244 : g ? 243 : 225);
        else simple(c, 11118, 11119, g ? 241 : 223);
    } else {
        if (bForm) simple(c, 11116, 11117, g ? 238 : 221);
        else if (on) simple(c, 11114, 11115, g && op == 3 ? 240 : g ? 239 : 222);
        else simple(c, 11112, 11113, g ? 237 : 220);
    }
}

// Type 2 picks the picture by nCSE_CopyProtectOp; the other types know only off, composite and not
// composite.
void protect_cell(const UiDeviceModel* m, const OEMDEV* d, SummaryCell* c)
{
    if (m->nCopyProtect == 2) {
        if (!d->bCopyProtect) {
            simple(c, 1101, 1102, 245);
            return;
        }
        static constexpr int kGuard[][2] = {{1093, 246}, {1095, 247}, {1097, 248}, {1099, 249}};
        const int op = d->nCSE_CopyProtectOp;
        // Operation 3 reads row 2 of the table: image 1097, mask 1098, tip 248. The range test
        // keeps the index inside the four rows, and any other operation leaves the cell empty.
        if (op >= 1 && op <= 4)
            simple(c, kGuard[op - 1][0], kGuard[op - 1][0] + 1, kGuard[op - 1][1]);
        return;
    }
    if (!d->bCopyProtect) simple(c, 956, 957, 226);
    else if (d->bCompositeMethod) simple(c, 11110, 11111, m->nCopyProtect == 256 ? 250 : 227);
    else simple(c, 11108, 11109, 228);
}

void stamp_cell(const UiDeviceModel* m, const OEMDEV* d, SummaryCell* c)
{
    const BOOL dt = d->DateTimePageNo.bDateTime != 0, p = d->DateTimePageNo.bPageNo != 0;
    const BOOL n = d->DateTimePageNo.bNumbering != 0;
    // Dialog types 3 and 4 show one picture for whatever is on and let the tip tell the
    // combinations apart: date with numbering gives 335, date alone 336. Other types ignore
    // bNumbering and have a separate picture for date and page number.
    if (m->nDateTimePage_DlgType == 3 || m->nDateTimePage_DlgType == 4) {
        if (dt && p) simple(c, 11128, 11129, n ? 232 : 334);
        else if (dt) simple(c, 11128, 11129, n ? 335 : 336);
        else if (p) simple(c, 11128, 11129, n ? 337 : 338);
        else if (n) simple(c, 11128, 11129, 339);
        else simple(c, 11126, 11127, 229);
        return;
    }
    if (dt && p) simple(c, 11128, 11129, 232);
    else if (dt) simple(c, 11130, 11131, 231);
    else if (p) simple(c, 11124, 11125, 230);
    else simple(c, 11126, 11127, 229);
}

}  // namespace

// FALSE means the cell is not shown, because the model lacks the function or the position is
// unused. TRUE does not promise a picture, since some cells can stay empty. The cell is cleared
// before the model and settings are checked, so after FALSE it holds no pairs or tips.
BOOL GetSummaryCell(int nRow, int nCol, const OEMDEV* d, const DWORD* pIdx, BOOL bHostPage, SummaryCell* c)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!c)
        return FALSE;
    std::memset(c, 0, sizeof *c);
    if (!m || !d)
        return FALSE;
    // Row and column are folded into one number, row 2 column 4 becoming 24, which needs column
    // numbers below 10.
    switch (nRow * 10 + nCol) {
    case 11: if (!m->bJobRetention) return FALSE; output_cell(m, d, c); break;
    case 12: if (!m->bImageShift) return FALSE; d->bImgShift ? simple(c, 819, 820, 21) : simple(c, 817, 818, 20); break;
    case 13: if (!m->bChapter) return FALSE; d->bChapterMode ? simple(c, 823, 824, 31) : simple(c, 821, 822, 30); break;
    case 14: if (!m->bDivideOutput) return FALSE; d->bPageLoop ? simple(c, 827, 828, 41) : simple(c, 825, 826, 40); break;
    case 15: if (!m->bFolding && !m->bCenterStaple) return FALSE; finish_cell(m, d, c); break;
    // The covers cell has no model test of its own; cover_cell checks the optional parts itself.
    case 21: cover_cell(m, d, c); break;
    case 22: if (!m->bPerfectBinding) return FALSE; perfect_binding_cell(d, c); break;
    case 23:
        if (!m->bOHP_Interleave) return FALSE;
        if (!d->bOHP) simple(c, 899, 898, 130);
        else if (d->nOHPMode == 2) simple(c, 900, 898, 132);
        else simple(c, 897, 898, 131);
        break;
    case 24: m->bOverlay ? overlay_cell(m, d, bHostPage, c) : watermark_cell(m, d, bHostPage, c); break;
    case 25: if (!m->nCopyProtect) return FALSE; protect_cell(m, d, c); break;
    case 32:
        if (!m->bUserAuthentication) return FALSE;
        // The two option cells test opposite ends: here anything other than the disabled value
        // shows as on, while account tracking below shows as on only for its enabled value.
        if (IsDevOptionValue(pIdx, "DevUserAuthentication", "DevUserAuthentic_Dis")) simple(c, 948, 949, 200);
        else simple(c, 950, 951, 201);
        break;
    case 33:
        if (!m->bAccountTrackSetting) return FALSE;
        if (IsDevOptionValue(pIdx, "DevAccountTrack", "DevAccountTrack_Ena")) simple(c, 954, 955, 211);
        else simple(c, 952, 953, 210);
        break;
    case 34: if (!m->bDateTimePage) return FALSE; stamp_cell(m, d, c); break;
    case 35: if (!m->bCropMark) return FALSE; d->bCropMark ? simple(c, 11172, 11170, 340) : simple(c, 11171, 11170, 341); break;
    default: return FALSE;   // 3,1 is never drawn
    }
    return TRUE;
}

// Draws one pair into a cell. A picture that fits keeps its size and sits in the top left corner;
// a larger one is shrunk in proportion and centred. The images of a cell drawn this way line up
// only if their sizes agree.
void FitBitmapPair(HDC hdc, const RECT* pCell, int nImage, int nMask)
{
    const BYTE *pImageBits = nullptr, *pMaskBits = nullptr;
    const BITMAPINFOHEADER* pImage = LoadImgResDib(nImage, &pImageBits);
    const BITMAPINFOHEADER* pMask = LoadImgResDib(nMask, &pMaskBits);
    if (!hdc || !pCell || !pImage || !pMask)
        return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, pImage, sizeof h);
    BITMAPINFOHEADER hm;
    std::memcpy(&hm, pMask, sizeof hm);
    const int bw = h.biWidth, bh = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int mw = hm.biWidth, mh = hm.biHeight < 0 ? -hm.biHeight : hm.biHeight;
    const int cw = pCell->right - pCell->left, ch = pCell->bottom - pCell->top;
    int x = pCell->left, y = pCell->top, w = bw, hgt = bh;
    if (bw > cw || bh > ch) {
        const double sx = double(cw) / bw, sy = double(ch) / bh;
        // The smaller factor makes both sides fit: an image of 40 x 20 in a cell of 20 x 20 takes
        // 0.5, becomes 20 x 10 and moves down by 5.
        const double s = sx < sy ? sx : sy;
        w = int(bw * s);
        hgt = int(bh * s);
        x = pCell->left + (cw - w) / 2;
        y = pCell->top + (ch - hgt) / 2;
    }
    // A cell with no width or height, as in a very small item, scales the picture down to nothing
    // and ends here.
    if (w <= 0 || hgt <= 0)
        return;
    const int nOld = SetStretchBltMode(hdc, COLORONCOLOR);
    // The mask is stretched to the image's target size, so the two cover the same area even if
    // their own sizes differ. It must go first: it clears the shape that the XOR then fills.
    StretchDIBits(hdc, x, y, w, hgt, 0, 0, mw, mh, pMaskBits, reinterpret_cast<const BITMAPINFO*>(pMask),
                  DIB_RGB_COLORS, SRCAND);
    StretchDIBits(hdc, x, y, w, hgt, 0, 0, bw, bh, pImageBits, reinterpret_cast<const BITMAPINFO*>(pImage),
                  DIB_RGB_COLORS, SRCINVERT);
    SetStretchBltMode(hdc, nOld);
}

// Composes all cells in a memory picture and copies it once, refreshing the tooltips along the
// way. Without a page context the cells are refused, so a white framed area remains and the old
// tips are still removed.
void DrawSettingSummary(HDC hdc, const RECT* pItem, HWND hPage, HWND hTip)
{
    if (!hdc || !pItem)
        return;
    const PageContext ctx = GetPageContext(hPage);
    const OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    const DevOption* pdo = ctx ? GetSheetDevOption(ctx) : nullptr;
    // A page of a host's record, not any sheet of this package: an application's own document sheet
    // shows a booklet's watermark as the defaults sheet does.
    const BOOL bHostPage = ctx && !IsSheetContext(ctx);
    const int W = pItem->right - pItem->left, H = pItem->bottom - pItem->top;
    if (W <= 0 || H <= 0)
        return;
    HDC hMem = CreateCompatibleDC(hdc);
    HBITMAP hBmp = hMem ? CreateCompatibleBitmap(hdc, W, H) : nullptr;
    if (!hBmp) {
        if (hMem) DeleteDC(hMem);
        return;
    }
    HGDIOBJ hOld = SelectObject(hMem, hBmp);
    // The memory picture starts at (0, 0); the cells are laid out in the item's own coordinates.
    SetViewportOrgEx(hMem, -pItem->left, -pItem->top, nullptr);
    FillRect(hMem, pItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Three pixels stay free on each side for the frame; what the division leaves over remains
    // blank at the right and bottom.
    const int cw = (W - 6) / SUMMARY_COLUMNS, ch = (H - 6) / SUMMARY_ROWS;
    for (int row = 1; row <= SUMMARY_ROWS; ++row)
        for (int col = 1; col <= SUMMARY_COLUMNS; ++col) {
            // A cell that shows no tip now must not keep the one it showed before.
            if (hTip && hPage) {
                TOOLINFOW gone = {};
                gone.cbSize = sizeof gone;
                gone.hwnd = hPage;
                // The tooltip is found again by page window and tool id, so this must be the same
                // id that SetPreviewToolTip receives below.
                gone.uId = SummaryCellToolId(row, col);
                SendMessageW(hTip, TTM_DELTOOLW, 0, LPARAM(&gone));
            }
            SummaryCell cell;
            if (!GetSummaryCell(row, col, d, pdo ? pdo->dwDeviceOptionIndex : nullptr, bHostPage, &cell))
                continue;
            RECT rc;
            rc.left = pItem->left + 3 + (col - 1) * cw;
            rc.top = pItem->top + 3 + (row - 1) * ch;
            rc.right = rc.left + cw;
            rc.bottom = rc.top + ch;
            for (int i = 0; i < cell.nPairs; ++i)
                FitBitmapPair(hMem, &rc, cell.aImage[i], cell.aMask[i]);
            if (cell.nTips && hTip && hPage)
                SetPreviewToolTip(hPage, hTip, &rc, cell.aTips, cell.nTips, SummaryCellToolId(row, col));
        }
    DrawPreviewFrame(hMem, pItem);
    // The origin goes back to zero so that the copy reads from the bitmap's own corner.
    SetViewportOrgEx(hMem, 0, 0, nullptr);
    BitBlt(hdc, 0, 0, W, H, hMem, 0, 0, SRCCOPY);
    SelectObject(hMem, hOld);
    DeleteObject(hBmp);
    DeleteDC(hMem);
}
