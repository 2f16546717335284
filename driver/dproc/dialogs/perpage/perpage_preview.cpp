// The corner picture of the Per Page Setting dialog: the document's layout with the selected entry
// applied, or the entry's tab with its caption, and the lines of text over it.
#include <cstring>
#include <memory>

#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/perpage/perpage_sub_texts.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/dialogs/perpage/sub_drawing.h"
#include "dproc/frame/preview/paper_view.h"
#include "plat/gdi_draw.h"

// Draws the dialog's corner picture in two layers: the background with either a tab sheet or the
// document layout, then up to three lines of white text on top. For the layout, an entry's staple,
// punch, paper, profile and duplex values are laid over a copy of the document block, so the
// sheet's settings do not change. Picture and text test the same tab condition separately;
// changing one alone would put tab lines over a layout.
void ApplyPerPageEntryToBlock(const ISPageListData& e, OEMDEV* d, BOOL* pFull)
{
    static const BYTE kStapleModes[] = {1, 2, 3, 4, 3, 4, 5, 6, 7, 8};   // staple codes 257..266
    // 0 turns stapling off and 255 leaves the document's choice alone; hole punch below treats
    // both values the same way.
    if (e.nStaple == 0) d->bStaple = 0;
    else if (e.nStaple != 255) {
        d->bStaple = 1;
        // Code 261 gives index 4 and so mode 3, the same as 259. A code outside the range still
        // turns stapling on but keeps the document's mode.
        if (e.nStaple >= 257 && e.nStaple <= 266) d->nStapleMode = kStapleModes[e.nStaple - 257];
    }
    if (e.nHolePunch != 255) d->bPunch = e.nHolePunch != 0;
    SHORT out = 0;
    std::memcpy(&out, reinterpret_cast<const BYTE*>(&e) + offsetof(ISPageListData, nOutPaperSize), sizeof out);
    if (out != 0) {
        d->nOutPaperSize = out;
        d->nFeedDirection = SHORT(e.nFeedDirection);
    }
    SHORT profile = 0;
    std::memcpy(&profile, reinterpret_cast<const BYTE*>(&e) + offsetof(ISPageListData, nPaperProFileInfoIndex), sizeof profile);
    // The copy starts at PPF_szPPFName and takes the size of a whole PPFValue, so the entry's
    // layout from there on must match that structure.
    if (profile != 0)
        std::memcpy(&d->InTrayPPFValue, reinterpret_cast<const BYTE*>(&e) + offsetof(ISPageListData, PPF_szPPFName),
                    sizeof(PPFValue));
    if (e.nPrintType == 1 || e.nPrintType == 2) d->nDuplex = BYTE(e.nPrintType);
    if (pFull) *pFull = !(e.nPrintType == 0 || e.nPrintType == 4);
}

void DrawPerPageLayoutPicture(HDC hdc, const RECT* pRect, PageContext ctx, const ISPageListData* pEntry)
{
    const OEMDEV* doc = GetSheetDocDMode(ctx);
    if (!doc) return;
    if (!pEntry) {
        DrawLayoutPreview(doc, hdc, pRect, ctx, TRUE);
        return;
    }
    // The document's block stays as it is: the picture is drawn from a changed copy.
    auto copy = std::make_unique<OEMDEV>(*doc);
    BOOL full = TRUE;
    ApplyPerPageEntryToBlock(*pEntry, copy.get(), &full);
    DrawLayoutPreview(copy.get(), hdc, pRect, ctx, full);
}

namespace {

int text_len(const WCHAR* s, int cap)
{
    int n = 0;
    while (n < cap && s[n]) ++n;
    return n;
}

// One line at x 5 and *py; *py moves below it by its height.
void text_line(HDC dc, int* py, const WCHAR* s)
{
    const int n = text_len(s, 1023);
    SIZE sz{};
    // An empty line is measured as one space, so it still takes up height and the next line moves
    // down.
    GetTextExtentPoint32W(dc, n ? s : u" ", n ? n : 1, &sz);
    ExtTextOutW(dc, 5, *py, 0, nullptr, s, UINT(n), nullptr);
    *py += sz.cy;
}

}  // namespace

void BuildPerPagePreviewLines(const PerPagePreviewInput& in, PerPagePreviewLines* p)
{
    std::memset(p, 0, sizeof *p);
    const bool entry = in.bEntryRow && in.pEdit;
    const WCHAR* head = g_HandOn.aszPerPageView[entry ? 4 : 2];
    int n = text_len(head, HANDON_CCH);
    std::memcpy(p->asz[0], head, size_t(n) * sizeof(WCHAR));
    if (entry)
        for (int i = 0; i < 256 && in.pEdit->szPageNumber[i] && n < 1023; ++i) p->asz[0][n++] = in.pEdit->szPageNumber[i];
    p->n = 1;
    if (!(in.bTabPicture && in.pEdit && in.pList)) return;
    const TabPaper paper = ReadTabPaper(*in.pList, in.pEdit->fgUseTabPaper == 2 ? 2 : 1);
    GetTabPaperSize(paper.nPaperSize, nullptr, p->asz[1], 48);
    // Position 2 of 5 tabs gives the label followed by 2/5; with no position the label stands
    // alone.
    if (in.nTabPosition > 0) {
        const PlatFmtArg args[3] = {PlatFmtWStr(g_HandOn.aszPerPageView[3]), PlatFmtInt(in.nTabPosition),
                                    PlatFmtInt(paper.nNumberOfTab)};
        PlatFormatMessageText(p->asz[2], 1024, u"%s%d/%d", args, 3);
    } else {
        std::memcpy(p->asz[2], g_HandOn.aszPerPageView[3], sizeof g_HandOn.aszPerPageView[3]);
    }
    p->n = 3;
}

void DrawPerPagePreview(PageContext ctx, const DRAWITEMSTRUCT* pItem, const PerPagePreviewInput& in)
{
    SubCanvas c(pItem);
    if (!c.dc) return;
    TileBitmap(c.dc, 1012, c.rc);
    const bool tab = in.bTabPicture && in.pEdit && in.pList;
    if (tab) {
        const ISPageListData& e = *in.pEdit;
        const int sheet = e.nPrintType == 0 || e.nPrintType == 4 ? 1120 : 1121;
        const SIZE bm = GetResBitmapSize(sheet);
        // Centred across and shifted down: a 300 by 260 area and a 200 by 200 bitmap give f = 50
        // and y = 26 + 24 = 50. The area is taken to start at 0, 0.
        const int f = (c.rc.right - bm.cx) / 2, y = (c.rc.bottom - bm.cy - 8) / 2 + 24;
        DrawMaskedBitmap(c.dc, 1016, sheet, f, y);
        const TabPaper paper = ReadTabPaper(*in.pList, e.fgUseTabPaper == 2 ? 2 : 1);
        SIZE size{};
        GetTabPaperSize(paper.nPaperSize, &size, nullptr, 0);
        const RECT r = {f + 105, y + 3, f + 186, y + 160};
        DrawTabWithText(c.dc, ctx, ReadTabText(e), paper, &r, size);
    } else {
        DrawPerPageLayoutPicture(c.dc, &c.rc, ctx, in.bEntryRow ? in.pEdit : nullptr);
    }
    HFONT font = CreateBoldGuiFont(c.dc);
    if (!font) return;
    HGDIOBJ old = SelectObject(c.dc, font);
    SetTextColor(c.dc, RGB(255, 255, 255));
    SetBkMode(c.dc, TRANSPARENT);
    PerPagePreviewLines lines;
    BuildPerPagePreviewLines(in, &lines);
    int y = 5;
    for (int i = 0; i < lines.n; ++i) text_line(c.dc, &y, lines.asz[i]);
    // A font must not be deleted while it is selected, so the old one goes back first.
    SelectObject(c.dc, old);
    DeleteObject(font);
}
