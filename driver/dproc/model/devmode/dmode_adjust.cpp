// The adjustment steps and the paper geometry they and the merge rely on.
#include "dproc/model/devmode/dmode_adjust.h"

#include <algorithm>
#include <cstring>

#include "common/builtin_defaults.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devmode/paper_output.h"
#include "dproc/model/units/sheet_geometry.h"

namespace dmode {

namespace {

// N-up code with poster codes counted as none; 0 when N-up is off.
int NupCode(const OEMDEV& b)
{
    if (!b.bNup) return 0;
    const int n = b.nNup;
    return (n >= 7 && n <= 9) ? 0 : n;
}

const UiDeviceModel* Model(const PaperCatalog& cat) { return cat.pModel; }

// Reports 1 only for a real change, so callers can OR the results of several steps into one
// "something changed" flag.
int SetByte(BYTE* field, BYTE v)
{
    if (*field == v) return 0;
    *field = v;
    return 1;
}

// Looks up the option row whose value equals the current field and replaces the field with the
// substitute that row holds for the block's binding edge. The parameters come in groups of four
// per edge, counted from kBindingLeft: the first of a group says whether a substitute exists, the
// third is the substitute. For the second edge that means params[4] and params[6].
int AdjustByOptionParams(const PaperCatalog& cat, const OptionItem* list, OEMDEV* pBlk, BYTE* pField)
{
    const BYTE edge = pages::GetBindingEdge(cat, pBlk->nOrientation, *pBlk);
    if (edge < pages::kBindingLeft || edge > pages::kBindingTop) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    // Rows have variable length, so the walk moves by each row's own byte count; the guard bounds
    // it at 4096 rows if no end row turns up.
    for (int guard = 0; p && guard < 4096; ++guard) {
        ParamOptionItem row;
        // Only the common head is copied at first, because the end row may be no longer than that.
        // The params are read after cb has shown that the row is long enough to hold them.
        std::memcpy(&row, p, sizeof(OptionItem));
        if (!row.key[0] || row.cb < sizeof(ParamOptionItem)) return 0;
        std::memcpy(&row, p, sizeof row);
        if (row.value == *pField) {
            const int block = edge - pages::kBindingLeft;
            if (!row.params[4 * block]) return 0;
            return SetByte(pField, BYTE(row.params[4 * block + 2]));
        }
        p += row.cb;
    }
    return 0;
}

// Rounds to nearest for non-negative values and a positive div, with the product in 64 bits so it
// cannot overflow. 2970 * 100 / 2100 gives (297000 + 1050) / 2100 = 141.
LONG RoundDiv(LONG a, LONG mul, LONG div)
{
    const long long n = static_cast<long long>(a) * mul;
    return LONG((n + div / 2) / div);
}

}  // namespace

int GetNupLayoutClass(const OEMDEV& b)
{
    const int n = NupCode(b);
    if (n == 1) return b.nOrientation == 1 ? 0 : 1;
    if (n >= 2 && n <= 5) return 2;
    return -1;
}

int AdjustBindingPosition(const PaperCatalog& cat, OEMDEV* pBlk)
{
    const UiDeviceModel* m = Model(cat);
    BYTE b = pBlk->nBinding;
    if (m && m->bBindingEdge4Bind) {
        const int land = pages::GetNupSheetLandscape(*pBlk);
        if (land == 0) {
            // Both tables keep the lowest bit and move the value into the pairs that suit the
            // sheet: 0-1 and 6-7 for portrait, 2-3 and 4-5 for landscape. A 5 becomes 7 on
            // portrait and goes back to 5 on landscape, so turning the sheet twice loses nothing.
            static const BYTE kPortrait[8] = {0, 1, 0, 1, 6, 7, 6, 7};
            b = b >= 8 ? 0 : kPortrait[b];
        } else if (land == 1) {
            static const BYTE kLandscape[8] = {2, 3, 2, 3, 4, 5, 4, 5};
            b = b >= 8 ? 2 : kLandscape[b];
        }
    } else if (b < pages::kBindingAuto || b > pages::kBindingTop) {
        b = pages::kBindingAuto;
    }
    return SetByte(&pBlk->nBinding, b);
}

int AdjustPageLayout(OEMDEV* pBlk)
{
    BYTE v = pBlk->nPageLayout;
    // Each layout class owns a value range: 0-1, 2-3 or 4-7. Between the two 2-up classes, 1 and 3
    // are counterparts and survive a change of orientation; other foreign values fall back to the
    // first of the range. Without N-up, or with a poster code, the old value stays.
    switch (GetNupLayoutClass(*pBlk)) {
    case 0: v = (v == 0 || v == 1) ? v : v == 3 ? 1 : 0; break;
    case 1: v = (v == 2 || v == 3) ? v : v == 1 ? 3 : 2; break;
    case 2: v = (v >= 4 && v <= 7) ? v : 4; break;
    default: return 0;
    }
    return SetByte(&pBlk->nPageLayout, v);
}

int AdjustStapleMode(const PaperCatalog& cat, OEMDEV* pBlk)
{
    return Model(cat) ? AdjustByOptionParams(cat, Model(cat)->pStaple, pBlk, &pBlk->nStapleMode) : 0;
}

int AdjustPunchSetting(const PaperCatalog& cat, OEMDEV* pBlk)
{
    // ValidateDocDMode does not run this step; a caller that wants the punch setting to follow the
    // binding edge calls it separately.
    return Model(cat) ? AdjustByOptionParams(cat, Model(cat)->pHolePunch, pBlk, &pBlk->nPunchNum) : 0;
}

int AdjustBookletOrder(OEMDEV* pBlk)
{
    // Orders 1 and 2 belong to portrait documents, 3 and 4 to the others, and the matching order
    // is two apart: 2 becomes 4 on landscape and 2 again on portrait.
    const bool portrait = pBlk->nOrientation == 1;
    const BYTE v = pBlk->nBookletOrder;
    if (v == 1 || v == 2) {
        if (portrait) return 0;
        pBlk->nBookletOrder = BYTE(v + 2);
        return 1;
    }
    if (v == 3 || v == 4) {
        if (!portrait) return 0;
        pBlk->nBookletOrder = BYTE(v - 2);
        return 1;
    }
    // Reached only with a value outside 1-4, so this assignment is a change in every case.
    pBlk->nBookletOrder = portrait ? 1 : 3;
    return 1;
}

int AdjustLayoutMode(const PaperCatalog& cat, OEMDEV* pBlk)
{
    // The test uses the orientation of the sheet, not that of the document as in
    // AdjustBookletOrder. Modes 2 and 3 pair with 4 and 5; other modes pass through untouched.
    const bool portrait = pages::GetSheetOrientation(cat, pBlk->nOrientation, *pBlk) == 1;
    BYTE v = pBlk->nLayoutMode;
    if (portrait && (v == 2 || v == 3)) v = BYTE(v + 2);
    else if (!portrait && (v == 4 || v == 5)) v = BYTE(v - 2);
    return SetByte(&pBlk->nLayoutMode, v);
}

int ValidateDocDMode(const PaperCatalog& cat, OEMDEV* pBlk, HANDLE hPrinter)
{
    if (!pBlk) return 0;
    int r = 0;
    // The binding is settled before the staple step, which derives its edge from this same block.
    // Results are joined with |= so that every step runs even after an earlier one has reported a
    // change.
    if (cat.pModel && cat.pModel->bBindingEdge4Bind) r |= AdjustBindingPosition(cat, pBlk);
    r |= AdjustPageLayout(pBlk);
    r |= AdjustStapleMode(cat, pBlk);
    r |= AdjustBookletOrder(pBlk);
    r |= AdjustLayoutMode(cat, pBlk);
    if (hPrinter && IsMonoDriver(hPrinter, nullptr)) ApplyMonoDModeDefaults(pBlk);
    return r;
}

bool GetPaperSizeAndMargins(const PaperCatalog& cat, const OEMDEV& blk, LONG id, int isOutput, SIZE32* pSize,
                            LONG (&margins)[4])
{
    const UiDeviceModel* m = Model(cat);
    auto userMargins = [&] { for (int i = 0; i < 4; ++i) margins[i] = m ? m->UserPaperMargins[i] : 0; };
    // The id is not looked up for these papers: the size is the one already stored in the block,
    // so that field must belong to this id before the call.
    if ((id & kPaperFormBit) || (id >= kPaperCustomFirst && id <= kPaperDeviceLast)) {
        const SIZE16 s = isOutput ? blk.sizOutPaper : blk.sizServerPaper;
        *pSize = {s.cx, s.cy};
        userMargins();
        return true;
    }
    if (id == kPaperCustomSize) {
        const SIZE16 s = isOutput ? blk.sizOutUserDefPaperMM : blk.sizInUserDefPaperMM;
        *pSize = {s.cx, s.cy};
        userMargins();
        return true;
    }
    // When the catalogue has no such row, the size and margins are left as the caller set them.
    const PaperRow* row = cat.FindById(id);
    if (!row) return false;
    *pSize = {row->nWidth, row->nLength};
    std::memcpy(margins, row->anMargin, sizeof margins);
    return true;
}

bool GetPaperSizeMicrons(const PaperCatalog& cat, const OEMDEV& blk, const std::vector<PaperListEntry>* pList,
                         LONG id, int isOutput, LONG* pWidth, LONG* pLength)
{
    if ((id & kPaperFormBit) || (id >= kPaperCustomFirst && id <= kPaperDeviceLast)) {
        if (!pList) return false;
        for (const PaperListEntry& e : *pList) {
            // An entry with cb 0 ends the list, even if the vector holds more after it.
            if (!e.cb) break;
            if (e.nPaperId != id) continue;
            *pWidth = e.nWidthUm ? e.nWidthUm : e.nWidth * 100;
            *pLength = e.nLengthUm ? e.nLengthUm : e.nLength * 100;
            return true;
        }
        return false;
    }
    if (id != kPaperCustomSize) {
        const PaperRow* row = cat.FindById(id);
        if (!row) return false;
        *pWidth = row->nWidth * 100;
        *pLength = row->nLength * 100;
        return true;
    }
    const SIZE32 in = isOutput ? blk.sizOutUserDefPaperIN : blk.sizInUserDefPaperIN;
    const SIZE16 mm = isOutput ? blk.sizOutUserDefPaperMM : blk.sizInUserDefPaperMM;
    // The inch fields keep a finer size, but only when they agree with the millimetre fields.
    LONG w = LONG((static_cast<long long>(in.cx) * 254 + 5) / 10);
    LONG l = LONG((static_cast<long long>(in.cy) * 254 + 5) / 10);
    // Each axis is checked on its own. An inch value of 8268 gives 210007, which rounds to 2100
    // and is kept if the millimetre field says 2100; with any other millimetre value that field
    // times 100 is used.
    if ((w + 50) / 100 != mm.cx) w = LONG(mm.cx) * 100;
    if ((l + 50) / 100 != mm.cy) l = LONG(mm.cy) * 100;
    *pWidth = w;
    *pLength = l;
    return true;
}

LONG GetAutoFitScale(const PaperCatalog& cat, OEMDEV* pBlk, const ProfilePaperDefaults* pUser)
{
    SIZE32 in{};
    LONG inM[4];
    if (!GetPaperSizeAndMargins(cat, *pBlk, pBlk->nPaperSize, 0, &in, inM)) return 100;
    const bool combine79 = pBlk->bLayout && pBlk->nLayoutMode >= 7 && pBlk->nLayoutMode <= 9;
    SIZE32 out{};
    LONG outM[4] = {};
    PaperArea area{};
    const SHORT o = pBlk->nOutPaperSize;
    const bool noProfile = pBlk->InTrayPPFValue.nPPFIndex == 0;
    // A profile selection with profile index 0 counts as "same as input".
    if (o == kOutSameAsInputA || o == kOutSameAsInput || (o == kOutProfilePaper && noProfile)) {
        if (GetFoldedSheetArea(cat, pBlk, &area)) {
            out = {area.nWidth, area.nLength};
            std::memcpy(outM, area.anMargin, sizeof outM);
        } else if (combine79) {
            // Each side is halved, but the margins stay those of the full input paper.
            out = {in.cx / 2, in.cy / 2};
            std::memcpy(outM, inM, sizeof outM);
        } else {
            // Output and input are the same sheet here, so there is nothing to scale.
            return 100;
        }
    } else if (o == kOutProfilePaper) {
        SHORT id = 0, a = 0, b = 0;
        GetEffectiveOutPaper(cat, *pBlk, BuiltInDefaultOEMDev.nPaperSize, pUser, &id, &a, &b);
        const bool booklet = (pBlk->nDuplex == 3 || pBlk->nDuplex == 4) && !(cat.pModel && cat.pModel->bBookletPrint);
        LONG w = a, l = b;
        // These cases print on half of the sheet, turned: a 2970 x 4200 sheet gives 2100 x 2970.
        // They are tested first and so win over the layout modes below, where mode 10 would give
        // 1050 x 1485 from the same sheet.
        if (booklet || pBlk->bMusenToji || (pBlk->bLayout && (pBlk->nLayoutMode < 7 || pBlk->nLayoutMode > 10))) {
            w = b / 2; l = a;
        } else if (combine79) {
            w = a / 2; l = b / 2;
        } else if (pBlk->bLayout && pBlk->nLayoutMode == 10) {
            w = b / 4; l = a / 2;
        }
        SHORT areaId = 0;
        if (!MakePaperAreaFromEntry(cat, id, w, l, &areaId, &area)) return 100;
        out = {area.nWidth, area.nLength};
        if (area.bResMargins) {
            // Six sets of {resolution, left, top, right, bottom} in dots.
            LONG sets[6][5];
            std::memcpy(sets, area.abResMargins, sizeof sets);
            // Only the set for the block's horizontal resolution counts, and its dots become 0.1
            // mm: 100 dots at 600 give 42. The s[0] > 0 test also prevents a division by zero.
            // Without a matching set the margins stay 0.
            for (const auto& s : sets)
                if (s[0] == pBlk->nResoH && s[0] > 0) {
                    for (int i = 0; i < 4; ++i) outM[i] = LONG(static_cast<long long>(s[i + 1]) * 254 / s[0]);
                    break;
                }
        } else if (area.bMargins) {
            std::memcpy(outM, area.anMargin, sizeof outM);
        } else {
            for (int i = 0; i < 4; ++i) outM[i] = cat.pModel ? cat.pModel->UserPaperMargins[i] : 0;
        }
    } else if (o == kOutDoubleSize) {
        return 100;
    } else if (GetFoldedSheetArea(cat, pBlk, &area)) {
        out = {area.nWidth, area.nLength};
        std::memcpy(outM, area.anMargin, sizeof outM);
    } else {
        if (!GetPaperSizeAndMargins(cat, *pBlk, o, 1, &out, outM)) return 100;
        if (combine79) out = {out.cx / 2, out.cy / 2};
    }
    const LONG inW = in.cx - inM[0] - inM[2], inL = in.cy - inM[1] - inM[3];
    const LONG outW = out.cx - outM[0] - outM[2], outL = out.cy - outM[1] - outM[3];
    // A paper without printable area has nothing to fit; dividing by it would give no zoom at all.
    if (inW <= 0 || inL <= 0 || outW <= 0 || outL <= 0) return 100;
    // The smaller ratio wins so that both directions fit: 2000 x 2870 onto 1380 x 2000 gives 69
    // and 70, hence 69.
    return std::min(RoundDiv(outW, 100, inW), RoundDiv(outL, 100, inL));
}

namespace {

// Matches on nValue, whereas GetPaperSizeMicrons matches on nPaperId. The result points into the
// vector and is valid only while the list is unchanged.
const PaperListEntry* find_entry(const std::vector<PaperListEntry>& v, LONG value)
{
    for (const auto& e : v) {
        if (!e.cb) break;
        if (e.nValue == value) return &e;
    }
    return nullptr;
}

}  // namespace

void UpdatePaperFields(const PaperCatalog& cat, OEMDEV* d, const SheetPaperLists* lists, const ProfilePaperDefaults* pUser)
{
    if (!d) return;
    if (lists && !lists->out.empty()) {
        SIZE32 size{};
        LONG margins[4] = {};
        // This comes first because sizPaper is also the source for the output size below, both for
        // "same as input" and as the last fallback. An unknown paper id keeps the old size and
        // margins.
        if (GetPaperSizeAndMargins(cat, *d, d->nPaperSize, 0, &size, margins)) {
            d->sizPaper.cx = SHORT(size.cx);
            d->sizPaper.cy = SHORT(size.cy);
            d->rcMargin.left = SHORT(margins[0]);
            d->rcMargin.top = SHORT(margins[1]);
            d->rcMargin.right = SHORT(margins[2]);
            d->rcMargin.bottom = SHORT(margins[3]);
        }
    }
    const SHORT o = d->nOutPaperSize;
    if (o == 356 || o == 357) {
        d->sizOutPaper = d->sizPaper;
        // The profile's output paper fields keep their previous values on this path.
        return;
    }
    const SHORT resolved =
        ResolvePaperSelection(cat, d->nPaperSize, o, d->InTrayPPFValue.nPPFIndex, d->InTrayPPFValue.nPPFPaper);
    SHORT id = 0, w = 0, l = 0;
    GetEffectiveOutPaper(cat, *d, BuiltInDefaultOEMDev.nPaperSize, pUser, &id, &w, &l);
    d->nPPFOutPaperSize = id;
    d->sizPPFOutPaper.cx = w;
    d->sizPPFOutPaper.cy = l;
    const PaperListEntry* e = lists ? find_entry(lists->out, o) : nullptr;
    if (o == 359 && resolved == 512 && d->InTrayPPFValue.nPPFIndex) {
        // The profile's size is divided by 100 to reach the block's 0.1 mm, so 210000 becomes
        // 2100.
        d->sizOutPaper.cx = SHORT(d->InTrayPPFValue.szPPFPaperSize.cx / 100);
        d->sizOutPaper.cy = SHORT(d->InTrayPPFValue.szPPFPaperSize.cy / 100);
    } else if (e && ((resolved & 0x1000) || (resolved >= 512 && resolved <= 541))) {
        // For 358 the sheet is twice the entry's paper, with the old length as its width: 2100 x
        // 2970 becomes 2970 x 4200.
        d->sizOutPaper.cx = SHORT(o == 358 ? e->nLength : e->nWidth);
        d->sizOutPaper.cy = SHORT(o == 358 ? e->nWidth * 2 : e->nLength);
    } else {
        SIZE32 s{};
        // The block passed here already carries the profile paper fields set above.
        if (GetPaperDimensions(cat, *d, &s)) {
            d->sizOutPaper.cx = SHORT(s.cx);
            d->sizOutPaper.cy = SHORT(s.cy);
        } else {
            d->sizOutPaper = d->sizPaper;
        }
    }
}

}  // namespace dmode
