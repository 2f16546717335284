// Output paper codes resolved to the printed paper, and the sheets of folded papers.
#include "dproc/model/devmode/paper_output.h"

#include <cstring>

#include "common/registry_lists.h"

namespace dmode {

namespace {

// A catalog without a model counts as every switch being off, so callers need no null check of
// their own.
bool model_switch(const PaperCatalog& cat, LONG UiDeviceModel::*field)
{
    return cat.pModel && cat.pModel->*field;
}

// Margins come from the row but the size from the caller, because a halved or custom sheet has no
// row of its own dimensions. The area is built in a local and assigned whole, so nothing from an
// earlier use of *pArea remains.
void area_from_row(const PaperRow& r, LONG width, LONG length, PaperArea* pArea)
{
    PaperArea a{};
    a.nWidth = width;
    a.nLength = length;
    std::memcpy(a.anMargin, r.anMargin, sizeof a.anMargin);
    std::memcpy(a.abResMargins, r.abResMargins, sizeof a.abResMargins);
    std::memcpy(a.anMoreMargins, r.anMoreMargins, sizeof a.anMoreMargins);
    a.bMargins = r.bMargins;
    a.bResMargins = r.bResMargins;
    a.bMoreMargins = r.bMoreMargins;
    *pArea = a;
}

}  // namespace

// Searches backwards through the half links: the double of a paper is the first catalog row whose
// valid half key names it. Returns 0 when the id is unknown or no row halves to it. A custom-type
// id comes back unchanged, so its caller has to double the size itself.
SHORT GetDoublePaperId(const PaperCatalog& cat, LONG id)
{
    if (IsCustomTypePaper(id)) return SHORT(id);
    const PaperRow* self = cat.FindById(id);
    if (!self) return 0;
    for (const PaperRow& r : cat.papers)
        if (r.bHalfValid && WrxTextEqual(r.szHalfKey, self->szKey)) return SHORT(r.nId);
    return 0;
}

SHORT ResolvePaperSelection(const PaperCatalog& cat, SHORT nPaperSize, SHORT nOutPaperSize, SHORT nPPFIndex, SHORT nPPFPaper)
{
    switch (nOutPaperSize) {
    case kOutSameAsInputA:
    case kOutSameAsInput:
        return nPaperSize;
    case kOutDoubleSize: {
        const SHORT d = GetDoublePaperId(cat, nPaperSize);
        // A paper without a double is printed at its input size rather than failing.
        return d ? d : nPaperSize;
    }
    case kOutProfilePaper:
        // A profile's custom size is returned as the first custom id, which makes
        // GetPaperDimensions read sizServerPaper instead of the user-defined sizes. Profile index
        // 0 means no profile, and the input paper applies.
        if (nPPFIndex) return nPPFPaper == kPaperCustomSize ? SHORT(kPaperCustomFirst) : nPPFPaper;
        return nPaperSize;
    default:
        return nOutPaperSize;
    }
}

// *pSize is written only on success; the one failure is a non-custom id that the catalog lacks.
bool GetPaperDimensions(const PaperCatalog& cat, const OEMDEV& blk, SIZE32* pSize)
{
    const SHORT r = ResolvePaperSelection(cat, blk.nPaperSize, blk.nOutPaperSize, blk.InTrayPPFValue.nPPFIndex,
                                          blk.InTrayPPFValue.nPPFPaper);
    if (!IsCustomTypePaper(r)) {
        const PaperRow* row = cat.FindById(r);
        if (!row) return false;
        pSize->cx = row->nWidth;
        pSize->cy = row->nLength;
        return true;
    }
    LONG w, l;
    if (r == kPaperCustomSize) {
        const SIZE16 s = blk.nOutPaperSize == kPaperCustomSize ? blk.sizOutUserDefPaperMM : blk.sizInUserDefPaperMM;
        w = s.cx, l = s.cy;
    } else {
        // An id equal to nOutPaperSize was chosen directly as output; otherwise it was reached
        // through the input paper or a profile.
        const SIZE16 s = r == blk.nOutPaperSize ? blk.sizOutPaper : blk.sizServerPaper;
        w = s.cx, l = s.cy;
    }
    // Only custom papers get here, since a catalog double has already returned its own row's size.
    // The short side is doubled and the sides swap: 1000 x 1500 becomes 1500 x 2000.
    if (blk.nOutPaperSize == kOutDoubleSize) {
        pSize->cx = l;
        pSize->cy = 2 * w;
    } else {
        pSize->cx = w;
        pSize->cy = l;
    }
    return true;
}

// The given size is paired with the margins of the row for id. Either output may be null, and both
// stay untouched when the row is missing.
bool MakePaperAreaFromEntry(const PaperCatalog& cat, LONG id, LONG width, LONG length, SHORT* pAreaId, PaperArea* pArea)
{
    const PaperRow* row = cat.FindById(id);
    if (!row) return false;
    if (pAreaId) *pAreaId = SHORT(id);
    if (pArea) area_from_row(*row, width, length, pArea);
    return true;
}

// Catalog papers use the half stored in their row, so useOutSize matters only for custom ones.
// Those keep their id and are cut across the length: 2000 x 3000 gives 1500 x 2000.
bool GetHalfPaperArea(const PaperCatalog& cat, LONG id, bool useOutSize, const OEMDEV& blk, SHORT* pHalfId, PaperArea* pArea)
{
    if (IsCustomTypePaper(id)) {
        const PaperRow* row = cat.CustomSizeRow();
        if (!row) return false;
        const SIZE16 s = useOutSize ? blk.sizOutPaper : blk.sizPaper;
        if (pHalfId) *pHalfId = SHORT(id);
        if (pArea) area_from_row(*row, s.cy / 2, s.cx, pArea);
        return true;
    }
    const PaperRow* row = cat.FindById(id);
    if (!row || !row->bHalfValid) return false;
    if (pHalfId) *pHalfId = SHORT(row->nHalfId);
    if (pArea) area_from_row(*row, row->nHalfWidth, row->nHalfLength, pArea);
    return true;
}

// Halves the output sheet once per fold. *pArea is written only after the last fold succeeds, and
// the block is unchanged on return although sizOutPaper is borrowed meanwhile.
bool GetFoldedSheetArea(const PaperCatalog& cat, OEMDEV* pBlk, PaperArea* pArea)
{
    OEMDEV& b = *pBlk;
    SHORT p = ResolvePaperSelection(cat, b.nPaperSize, b.nOutPaperSize, b.InTrayPPFValue.nPPFIndex, b.InTrayPPFValue.nPPFPaper);
    const bool useOut = b.nOutPaperSize != kOutSameAsInputA && b.nOutPaperSize != kOutSameAsInput &&
                        b.nOutPaperSize != kOutDoubleSize;
    LONG w, l;
    if (b.nOutPaperSize == kOutProfilePaper) {
        p = b.nPPFOutPaperSize;
        w = b.sizPPFOutPaper.cx, l = b.sizPPFOutPaper.cy;
    } else if (useOut) {
        w = b.sizOutPaper.cx, l = b.sizOutPaper.cy;
    } else {
        w = b.sizPaper.cx, l = b.sizPaper.cy;
    }

    const bool bookletByDriver = model_switch(cat, &UiDeviceModel::bBookletPrint);
    const bool layoutFold = b.bLayout && b.nLayoutMode != 7 && b.nLayoutMode != 8 && b.nLayoutMode != 9 && b.nLayoutMode != 10;
    int folds;
    // This test comes first, so such a duplex setting or bMusenToji gives one fold even in layout
    // modes 7 to 10. Of those modes, 10 folds three times and the others twice.
    if ((!bookletByDriver && (b.nDuplex == 3 || b.nDuplex == 4)) || layoutFold || b.bMusenToji)
        folds = 1;
    else if (!b.bLayout)
        return false;
    else
        folds = b.nLayoutMode == 10 ? 3 : 2;

    const SIZE16 saved = b.sizOutPaper;
    bool ok = false;
    bool u = useOut;
    for (int i = 0; i < folds; ++i) {
        PaperArea a{};
        SHORT q = p;
        // GetHalfPaperArea takes custom sizes from the block, so the current sheet is passed
        // through sizOutPaper. Three folds of a custom 4000 x 6000 give 3000 x 4000, 2000 x 3000,
        // then 1500 x 2000.
        b.sizOutPaper.cx = SHORT(w);
        b.sizOutPaper.cy = SHORT(l);
        ok = GetHalfPaperArea(cat, p, u, b, &q, &a);
        // A paper with no half in the catalog is halved by arithmetic and continues as a custom
        // size with that row's margins.
        if (!ok) ok = MakePaperAreaFromEntry(cat, kPaperCustomSize, l / 2, w, &q, &a);
        // Restored before the failure check, so that leaving the loop early cannot keep the
        // borrowed size.
        b.sizOutPaper = saved;
        if (!ok) break;
        p = q;
        w = a.nWidth, l = a.nLength;
        // From the second fold on, the size must come from sizOutPaper, as sizPaper still holds
        // the unfolded input.
        u = true;
        if (i == folds - 1 && pArea) *pArea = a;
    }
    return ok;
}

ProfilePaperDefaults UserProfilePaperDefaults(HANDLE hPrinter)
{
    ProfilePaperDefaults d{};
    // The lambdas capture nothing; the printer handle reaches them through ctx, so it must stay
    // open while the readers are in use. A null handle makes both report no value.
    d.ctx = hPrinter;
    d.readOutPaper = [](void* ctx, LONG* pValue) {
        DWORD v = 0;
        if (!ctx || !GetOutPaperSizeDefault(ctx, &v)) return false;
        *pValue = LONG(v);
        return true;
    };
    d.readCustomSize = [](void* ctx, LONG* pWidth, LONG* pHeight) {
        DWORD w = 0, h = 0;
        // Both dimensions must be read before either output is written, so a caller never gets
        // half a size.
        if (!ctx || !GetOutCustomPaperWidthDefault(ctx, &w) || !GetOutCustomPaperHeightDefault(ctx, &h)) return false;
        *pWidth = LONG(w);
        *pHeight = LONG(h);
        return true;
    };
    return d;
}

void GetEffectiveOutPaper(const PaperCatalog& cat, const OEMDEV& blk, SHORT defaultPaper,
                          const ProfilePaperDefaults* pUser, SHORT* pId, SHORT* pWidth, SHORT* pLength)
{
    LONG p = ResolvePaperSelection(cat, blk.nPaperSize, blk.nOutPaperSize, blk.InTrayPPFValue.nPPFIndex,
                                   blk.InTrayPPFValue.nPPFPaper);
    const LONG m = blk.nOutPaperSize;
    const bool sameAsIn = m == kOutSameAsInputA || m == kOutSameAsInput || m == kOutDoubleSize;
    LONG w = sameAsIn ? blk.sizPaper.cx : blk.sizOutPaper.cx;
    LONG l = sameAsIn ? blk.sizPaper.cy : blk.sizOutPaper.cy;
    if (IsCustomTypePaper(p)) p = kPaperCustomSize;
    if (m == kOutProfilePaper) {
        if (!blk.InTrayPPFValue.nPPFIndex) {
            w = blk.sizPaper.cx, l = blk.sizPaper.cy;
        } else {
            // The profile size is stored 100 times finer than the block's sizes: 210000 becomes
            // 2100.
            w = blk.InTrayPPFValue.szPPFPaperSize.cx / 100;
            l = blk.InTrayPPFValue.szPPFPaperSize.cy / 100;
            // A profile that names no paper falls back to defaultPaper, which the user's stored
            // default, if readable, then replaces.
            if (model_switch(cat, &UiDeviceModel::bPaperProfileDontCare) && blk.InTrayPPFValue.nPPFPaper == 0) {
                p = defaultPaper;
                const PaperRow* row = cat.FindById(p);
                w = row ? row->nWidth : 0;
                l = row ? row->nLength : 0;
                LONG v = 0;
                if (pUser && pUser->readOutPaper && pUser->readOutPaper(pUser->ctx, &v)) {
                    p = v;
                    const PaperRow* r2 = p != kPaperCustomSize ? cat.FindById(p) : nullptr;
                    LONG cw = 0, ch = 0;
                    // A stored id that is custom, unknown or without dimensions takes its size
                    // from the stored custom width and height.
                    if (r2 && r2->nWidth && r2->nLength)
                        w = r2->nWidth, l = r2->nLength;
                    else if (pUser->readCustomSize && pUser->readCustomSize(pUser->ctx, &cw, &ch))
                        w = SHORT(cw), l = SHORT(ch);
                }
            }
        }
    }
    if (pId) *pId = SHORT(p);
    if (pWidth) *pWidth = SHORT(w);
    if (pLength) *pLength = SHORT(l);
}

}  // namespace dmode
