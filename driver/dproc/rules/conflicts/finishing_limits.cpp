// Paper and finishing limits: slit, perfect binding, centre staple, full bleed, print position,
// feed-direction finishing and per-page tab paper.
#include "dproc/rules/conflicts/finishing_limits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "common/device_options.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/win.h"

namespace {

// A null or empty keyword belongs to no set, so a paper the catalogue can't name passes the "not
// A5" style families in slit_family and fails the Large one. The comparison ignores case.
bool key_in(LPCSTR key, std::initializer_list<const char*> set)
{
    if (!key || !key[0]) return false;
    for (const char* s : set)
        if (lstrcmpiA(key, s) == 0) return true;
    return false;
}

const std::initializer_list<const char*> kA5Out = {"OUTA5", "OutA5W", "OUTJpnPostcard", "Out5half8half",
                                                   "Out5half8halfW"};
const std::initializer_list<const char*> kA5In = {"A5", "A5W", "JpnPostcard", "5half8half", "5half8halfW"};

struct Keys {
    LPCSTR in = nullptr, out = nullptr;
};

// Without a catalogue or a document both keywords stay null, and key_in then answers false for
// them.
Keys keys_of(const LimitContext& c)
{
    Keys k;
    if (!c.pCatalog || !c.pDoc) return k;
    k.in = dmode::GetPaperSizeKeyword(*c.pCatalog, c.pDoc->nPaperSize);
    k.out = dmode::GetOutPaperSizeKeyword(*c.pCatalog, c.pDoc->nOutPaperSize);
    return k;
}

// A match on either side is enough: an A5 input sent to a larger output still counts as A5, and so
// does the reverse.
bool in_a5(const Keys& k) { return key_in(k.out, kA5Out) || key_in(k.in, kA5In); }
bool in_a5_iso_b5(const Keys& k)
{
    return in_a5(k) || key_in(k.out, {"OUTB5_ISO", "OutB5W_ISO"}) || key_in(k.in, {"B5_ISO", "B5W_ISO"});
}
bool in_a5_b5(const Keys& k)
{
    return in_a5(k) || key_in(k.out, {"OUTB5_JIS", "OUTB5_ISO", "OutB5W", "OutB5W_ISO", "OUT16K"}) ||
           key_in(k.in, {"B5_JIS", "B5_ISO", "B5W", "B5W_ISO", "16K"});
}
bool in_large(const Keys& k)
{
    return key_in(k.out, {"OUT11x17inch", "Out11x17W", "OUTA3", "OutA3W", "OutUserPaper", "OUT12x18inch",
                          "Out12x18W", "OutSRA3"}) ||
           key_in(k.in, {"11x17inch", "11x17W", "A3", "A3W", "UserPaper", "12x18inch", "12x18W", "SRA3"});
}
bool is_sra3(const Keys& k) { return key_in(k.out, {"OutSRA3"}) || key_in(k.in, {"SRA3"}); }

// The cross dimension of the output sheet; W papers count 51 more before the user sizes replace it.
LONG cross_dimension(const LimitContext& c, const Keys& k, bool wAddition)
{
    const OEMDEV& d = *c.pDoc;
    // Starts from the width of the resolved output sheet. The two user-size cases below assign L
    // afresh instead of adjusting it, so they must stay after the 51 is added; a user size never
    // carries it.
    LONG L = d.sizOutPaper.cx;
    if (wAddition && (key_in(k.out, {"Out11x17W", "OutA3W", "Out12x18W"}) ||
                      (key_in(k.out, {"UsePaperSize"}) && key_in(k.in, {"11x17W", "A3W", "12x18W"}))))
        L += 51;
    // Output 357 takes over the input paper, so a user-defined input (256) supplies the size. The
    // shorter side is used, whichever way round it was entered: 4500 x 3200 gives 3200.
    if (d.nPaperSize == 256 && d.nOutPaperSize == 357)
        L = std::min<LONG>(d.sizInUserDefPaperMM.cx, d.sizInUserDefPaperMM.cy);
    if (d.nOutPaperSize == 256) L = std::min<LONG>(d.sizOutUserDefPaperMM.cx, d.sizOutUserDefPaperMM.cy);
    return L;
}

LONG trims(const OEMDEV& d) { return LONG(d.nTopSlitPostionMM) + LONG(d.nBottomSlitPostionMM); }

enum class Family { NotA5, NotA5IsoB5, NotA5B5, Large, NotSRA3 };
enum class SlitState { On, Off };
// The further condition a rule puts on the document, tested last in slit_family.
enum class Extra { None, CentreStapleOne, CentreStaple, PBOn, PBOff, JobOffset };

// The common order of the slit family: model, family, slit state, not cover-only, extras.
bool slit_family(const LimitContext& c, Family f, SlitState s, Extra e, bool fourStaple = false)
{
    // A true result guarantees a non-null pDoc. The callers depend on that: they dereference
    // c.pDoc on the right of their &&, so this call has to stay on the left.
    const UiDeviceModel* m = c.pModel;
    if (!m || !c.pDoc || !m->bSlit) return false;
    // The four-staple rules also need a model that can set the centre staple count.
    if (fourStaple && !m->bSetCenterStaple) return false;
    const Keys k = keys_of(c);
    bool fam = false;
    switch (f) {
    case Family::NotA5: fam = !in_a5(k); break;
    case Family::NotA5IsoB5: fam = !in_a5_iso_b5(k); break;
    case Family::NotA5B5: fam = !in_a5_b5(k); break;
    case Family::Large: fam = in_large(k); break;
    case Family::NotSRA3: fam = !is_sra3(k); break;
    }
    if (!fam) return false;
    const OEMDEV& d = *c.pDoc;
    // Both sides are reduced to bool first, so any non-zero bSlit counts as on.
    if ((d.bSlit != 0) != (s == SlitState::On)) return false;
    // This tests the nSlit value whatever bSlit says, so a stored cover-only choice also silences
    // the rules for slit off.
    if (IsSlitCoverOnly(c)) return false;
    switch (e) {
    case Extra::None: return true;
    // Exactly one centre staple is required here; CentreStaple below accepts any count.
    case Extra::CentreStapleOne: return d.bCenterStapleFold && d.nCenterStapleCount == 1;
    case Extra::CentreStaple: return d.bCenterStapleFold != 0;
    case Extra::PBOn: return d.bPerfectBinding != 0;
    case Extra::PBOff: return d.bPerfectBinding == 0;
    case Extra::JobOffset: return d.bJobOffset != 0;
    }
    return false;
}

const dmode::PaperListEntry* find_in(const std::vector<dmode::PaperListEntry>& list, LONG id)
{
    for (const auto& e : list) {
        // An entry with neither cb nor nValue ends the list early; anything after it is ignored,
        // and a list without such an entry is searched to its end.
        if (!e.cb && !e.nValue) break;
        if (e.nValue == id) return &e;
    }
    return nullptr;
}

// The output list names the model's output papers without their sizes (only its custom papers and forms carry
// them); a model output paper is the document paper of the same id, whose row holds its size and margins.
const dmode::PaperListEntry* find_paper(const LimitContext& c, LONG id, bool out)
{
    if (!c.pPapers) return nullptr;
    const dmode::PaperListEntry* e = find_in(out ? c.pPapers->out : c.pPapers->in, id);
    // The second lookup replaces the first result, so an output paper without sizes that is also
    // absent from the input list comes back as null, not as a zero-sized entry.
    if (out && e && !e->nWidth && !e->nLength) e = find_in(c.pPapers->in, id);
    return e;
}

// Views the shared edit buffer in place as a list row. It is a reference and not a copy, so later
// changes to the buffer show through it.
const ISPageListData& edit_row()
{
    return *reinterpret_cast<const ISPageListData*>(paperdlg::PerPageEditRow.row.ab);
}

// Null when the current index is outside the lists or its slot is empty; callers must test for it
// before reading rows or tab data.
const InterSheetList* current_list()
{
    const auto& ls = paperdlg::PerPageEditLists;
    return ls.nCurrent >= 0 && ls.nCurrent < paperdlg::kPerPageLists ? ls.lists[ls.nCurrent] : nullptr;
}

// The type is the first four bytes of the tab data block, copied out so that the block's alignment
// doesn't matter. Any setting other than 1 reads the second block, so callers first make sure it
// is 1 or 2.
LONG tab_type(const InterSheetList& l, LONG setting)
{
    LONG t = 0;
    std::memcpy(&t, setting == 1 ? l.TabSettingData1 : l.TabSettingData2, 4);
    return t;
}

// These are the same codes IsTabPaperPair can pair with a type; 504 is not among them.
bool is_tab_code(LONG code)
{
    return code == 499 || code == 500 || code == 501 || code == 502 || code == 503 || code == 505;
}

}  // namespace

// A null page still yields the model and the catalogue but no document, and the limit tests then
// answer FALSE.
LimitContext LimitContextOf(PageContext ctx)
{
    LimitContext c;
    c.pModel = pUiDeviceModel;
    c.pDoc = ctx ? GetSheetDocDMode(ctx) : nullptr;
    c.pCatalog = &dmode::ProcessPaperCatalog();
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    // The list pointer is taken only once the work area marks it as bound; otherwise pPapers stays
    // null and find_paper finds nothing.
    c.pPapers = w && w->bPaperListsBound ? static_cast<const dmode::SheetPaperLists*>(w->pPaperLists) : nullptr;
    return c;
}

// The same context built from the running check's state. Outside a check there is no document, so
// the rules stay quiet; a catalogue held by the check replaces the process one.
LimitContext CheckLimitContext()
{
    LimitContext c;
    c.pModel = pUiDeviceModel;
    c.pCatalog = &dmode::ProcessPaperCatalog();
    if (g_pCheckState) {
        c.pDoc = g_pCheckState->pDoc;
        c.pPapers = g_pCheckState->pPapers;
        if (g_pCheckState->pCatalog) c.pCatalog = g_pCheckState->pCatalog;
    }
    return c;
}

BOOL IsSlitCoverOnly(const LimitContext& c)
{
    if (!c.pDoc) return FALSE;
    const OptionItem* o = g_pFeatureTable ? FindFeatureOption(u"Slit", "Slit_CoverOnly") : nullptr;
    // When the feature table is not loaded or lacks the option, 2 stands for cover-only.
    return c.pDoc->nSlit == (o ? o->value : 2);
}

// Tests what is left after both trims. A cross dimension of 1300 with trims of 60 and 60 leaves
// 1180, below 1200, so slit is refused; exactly 1200 passes.
BOOL IsSlitInvalidNarrowTrim(const LimitContext& c)
{
    return slit_family(c, Family::NotA5, SlitState::On, Extra::None) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) < 1200;
}
// Looks at the sheet before trimming, so the trim amounts play no part; 1300 itself is accepted.
BOOL IsSlitInvalidSmallPaper(const LimitContext& c)
{
    return slit_family(c, Family::NotA5, SlitState::On, Extra::None) && cross_dimension(c, keys_of(c), false) < 1300;
}
// The same limit with slit still off. The slit state separates the two tests, so at most one of
// them holds for a document.
BOOL IsSlitOffSmallPaper(const LimitContext& c)
{
    return slit_family(c, Family::NotA5, SlitState::Off, Extra::None) && cross_dimension(c, keys_of(c), false) < 1300;
}
// Together with the long test this keeps a large sheet with one centre staple between 2790 and
// 2970 after trimming, both ends allowed. A cross dimension of 2970 with trims of 90 and 100
// leaves 2780 and is too short.
BOOL IsSlitInvalidLargePaperShort(const LimitContext& c)
{
    return slit_family(c, Family::Large, SlitState::On, Extra::CentreStapleOne) &&
           cross_dimension(c, keys_of(c), true) - trims(*c.pDoc) < 2790;
}
// The stored trim amounts are subtracted even though slit is off, which shows whether turning it
// on would break the limit.
BOOL IsSlitOffLargePaperShort(const LimitContext& c)
{
    return slit_family(c, Family::Large, SlitState::Off, Extra::CentreStapleOne) &&
           cross_dimension(c, keys_of(c), true) - trims(*c.pDoc) < 2790;
}
// The 51 for W papers matters here: a W sheet with a cx of 2970 counts as 3021, and trims
// totalling 30 leave 2991, above the limit.
BOOL IsSlitInvalidLargePaperLong(const LimitContext& c)
{
    return slit_family(c, Family::Large, SlitState::On, Extra::CentreStapleOne) &&
           cross_dimension(c, keys_of(c), true) - trims(*c.pDoc) > 2970;
}
BOOL IsSlitOffLargePaperLong(const LimitContext& c)
{
    return slit_family(c, Family::Large, SlitState::Off, Extra::CentreStapleOne) &&
           cross_dimension(c, keys_of(c), true) - trims(*c.pDoc) > 2970;
}
// The same 2790 to 2970 window, but for any centre staple count and only on models with
// bSetCenterStaple.
BOOL IsFourStapleOffShort(const LimitContext& c)
{
    return slit_family(c, Family::Large, SlitState::On, Extra::CentreStaple, true) &&
           cross_dimension(c, keys_of(c), true) - trims(*c.pDoc) < 2790;
}
BOOL IsFourStapleOffLong(const LimitContext& c)
{
    return slit_family(c, Family::Large, SlitState::On, Extra::CentreStaple, true) &&
           cross_dimension(c, keys_of(c), true) - trims(*c.pDoc) > 2970;
}
// With binding on, ISO B5 is exempt as well as A5. The binding-off test below exempts A5 alone, so
// the two are not exact mirrors.
BOOL IsPerfectBindInvalidSmallPaper(const LimitContext& c)
{
    return slit_family(c, Family::NotA5IsoB5, SlitState::On, Extra::PBOn) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) < 1390;
}
BOOL IsPerfectBindOffSmallPaper(const LimitContext& c)
{
    return slit_family(c, Family::NotA5, SlitState::On, Extra::PBOff) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) < 1390;
}
// An upper limit this time: more than 3070 left after trimming is too wide, and SRA3 on either
// side is exempt.
BOOL IsPerfectBindInvalidSRA3(const LimitContext& c)
{
    return slit_family(c, Family::NotSRA3, SlitState::On, Extra::PBOn) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) > 3070;
}
BOOL IsPerfectBindOffSRA3(const LimitContext& c)
{
    return slit_family(c, Family::NotSRA3, SlitState::On, Extra::PBOff) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) > 3070;
}
// Applies only with job offset on. A5 and all the B5 and 16K keywords in in_a5_b5 are exempt from
// the 1480 minimum.
BOOL IsSlitInvalidB5Paper(const LimitContext& c)
{
    return slit_family(c, Family::NotA5B5, SlitState::On, Extra::JobOffset) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) < 1480;
}
BOOL IsSlitOffB5Paper(const LimitContext& c)
{
    return slit_family(c, Family::NotA5B5, SlitState::Off, Extra::JobOffset) &&
           cross_dimension(c, keys_of(c), false) - trims(*c.pDoc) < 1480;
}

// With bPrintable the result is one sheet less its margins; otherwise it is the full sheet,
// enlarged for layouts and duplex modes that need a bigger one. On FALSE the outputs are left
// unset.
BOOL GetInputPaperExtent(const LimitContext& c, LONG* pW, LONG* pL, BOOL bPrintable)
{
    if (!c.pDoc || !c.pModel || !pW || !pL) return FALSE;
    const OEMDEV& d = *c.pDoc;
    LONG w, l, mw, ml;
    // A user size takes its margins from the model and needs no paper list; other sizes fail when
    // the list has no row for them.
    if (d.nPaperSize == 256) {
        w = d.sizInUserDefPaperMM.cx;
        l = d.sizInUserDefPaperMM.cy;
        const LONG* m = c.pModel->UserPaperMargins;
        mw = m[2] + m[0];
        ml = m[3] + m[1];
    } else {
        const dmode::PaperListEntry* e = find_paper(c, d.nPaperSize, false);
        if (!e) return FALSE;
        w = e->nWidth;
        l = e->nLength;
        mw = e->anMargin[2] + e->anMargin[0];
        ml = e->anMargin[3] + e->anMargin[1];
    }
    // Printable is tested first, so layout never enlarges that result. Otherwise a 2100 x 2970
    // sheet becomes 4200 x 5940 in mode 7, 5940 x 8400 in mode 10, and 2970 x 4200 for the
    // remaining layouts, duplex 3 or 4, or bMusenToji. Modes 7 and 10 must be tested before the
    // general bLayout case, which would swallow them.
    if (bPrintable) {
        *pW = w - mw;
        *pL = l - ml;
    } else if (d.bLayout && d.nLayoutMode == 7) {
        *pW = 2 * w;
        *pL = 2 * l;
    } else if (d.bLayout && d.nLayoutMode == 10) {
        *pW = 2 * l;
        *pL = 4 * w;
    } else if (d.bLayout || d.nDuplex == 3 || d.nDuplex == 4 || d.bMusenToji) {
        *pW = l;
        *pL = 2 * w;
    } else {
        *pW = w;
        *pL = l;
    }
    return TRUE;
}

BOOL GetOutputPrintableArea(const LimitContext& c, LONG* pW, LONG* pL)
{
    if (!c.pDoc || !c.pModel || !pW || !pL) return FALSE;
    const OEMDEV& d = *c.pDoc;
    const LONG* m = c.pModel->UserPaperMargins;
    const PPFValue p = d.InTrayPPFValue;
    switch (d.nOutPaperSize) {
    case 359:
        // A non-zero index means the tray value carries its own paper size, a hundred times finer
        // than the other sizes here: 210000 becomes 2100. Without an index the output follows the
        // input paper, hence the fall-through.
        if (p.nPPFIndex != 0) {
            *pW = p.szPPFPaperSize.cx / 100 - (m[2] + m[0]);
            *pL = p.szPPFPaperSize.cy / 100 - (m[3] + m[1]);
            return TRUE;
        }
        [[fallthrough]];
    case 357: return GetInputPaperExtent(c, pW, pL, TRUE);
    // No size can be given for 358, so the tests built on this answer FALSE for it.
    case 358: return FALSE;
    case 256:
        *pW = d.sizOutUserDefPaperMM.cx - (m[2] + m[0]);
        *pL = d.sizOutUserDefPaperMM.cy - (m[3] + m[1]);
        return TRUE;
    default: {
        const dmode::PaperListEntry* e = find_paper(c, d.nOutPaperSize, true);
        if (!e) return FALSE;
        *pW = e->nWidth - (e->anMargin[2] + e->anMargin[0]);
        *pL = e->nLength - (e->anMargin[3] + e->anMargin[1]);
        return TRUE;
    }
    }
}

// Compares the whole input extent, margins included, with the printable part of the output. The
// same 2100 x 2970 paper on both sides with margins of 50 leaves only 2000 x 2870, so full bleed
// must be off. Width is compared with width and length with length, with no turning, and an
// unknown size gives FALSE.
BOOL IsFullBleedOffForOutPaper(const LimitContext& c)
{
    LONG iw, il, ow, ol;
    if (!GetInputPaperExtent(c, &iw, &il, FALSE) || !GetOutputPrintableArea(c, &ow, &ol)) return FALSE;
    return ow < iw || ol < il;
}

BOOL IsFullBleedInvalid(const LimitContext& c)
{
    return c.pModel && c.pDoc && c.pModel->bFullBleedDepend && c.pDoc->nFullBleed != 0 && IsFullBleedOffForOutPaper(c);
}

// The plain sheet size, without the margins and layout factors of GetInputPaperExtent; it needs no
// model.
BOOL GetInPaperDimensions(const LimitContext& c, LONG* pW, LONG* pL)
{
    if (!c.pDoc || !pW || !pL) return FALSE;
    if (c.pDoc->nPaperSize == 256) {
        *pW = c.pDoc->sizInUserDefPaperMM.cx;
        *pL = c.pDoc->sizInUserDefPaperMM.cy;
        return TRUE;
    }
    const dmode::PaperListEntry* e = find_paper(c, c.pDoc->nPaperSize, false);
    if (!e) return FALSE;
    *pW = e->nWidth;
    *pL = e->nLength;
    return TRUE;
}

// Picks the size by the same cases as GetOutputPrintableArea but leaves the margins in, so a new
// output size code must be handled in both.
BOOL GetOutPaperDimensions(const LimitContext& c, LONG* pW, LONG* pL)
{
    if (!c.pDoc || !pW || !pL) return FALSE;
    const OEMDEV& d = *c.pDoc;
    const PPFValue p = d.InTrayPPFValue;
    switch (d.nOutPaperSize) {
    case 359:
        if (p.nPPFIndex != 0) {
            *pW = p.szPPFPaperSize.cx / 100;
            *pL = p.szPPFPaperSize.cy / 100;
            return TRUE;
        }
        [[fallthrough]];
    case 357: return GetInPaperDimensions(c, pW, pL);
    case 358: return FALSE;
    case 256:
        *pW = d.sizOutUserDefPaperMM.cx;
        *pL = d.sizOutUserDefPaperMM.cy;
        return TRUE;
    default: {
        const dmode::PaperListEntry* e = find_paper(c, d.nOutPaperSize, true);
        if (!e) return FALSE;
        *pW = e->nWidth;
        *pL = e->nLength;
        return TRUE;
    }
    }
}

BOOL IsPrintPositionOff(const LimitContext& c)
{
    const UiDeviceModel* m = c.pModel;
    // Print position values 0 and 2 on the model, or no bPrintPositionDepend, switch this rule
    // off.
    if (!m || m->nPrintPosition == 0 || m->nPrintPosition == 2 || !m->bPrintPositionDepend) return FALSE;
    LONG iw, il, ow, ol;
    if (!GetInPaperDimensions(c, &iw, &il) || !GetOutPaperDimensions(c, &ow, &ol)) return FALSE;
    // The output must be strictly larger in both directions. Equal sizes count as off, so output
    // 357, which returns the input's own size, gives TRUE whenever that size is known.
    return iw >= ow || il >= ol;
}

// Each row holds four keys (orientation, feed, staple mode, binding) and then the change message,
// binding message, new mode and refusal. The first row reads: orientation 1, feed 2, mode 7,
// binding 17 changes to mode 3 with messages 111 and 100, or is refused with 153.
const FeedFinishingRow kFeedStapleTable[6] = {
    {1, 2, 7, 17, 111, 100, 3, 153}, {1, 1, 5, 15, 111, 100, 3, 154}, {1, 1, 6, 16, 110, 100, 4, 154},
    {2, 2, 5, 15, 111, 100, 3, 153}, {2, 2, 6, 16, 110, 100, 4, 153}, {2, 1, 7, 17, 111, 100, 3, 154},
};

namespace {
struct PunchGroup {
    BYTE orientation;
    SHORT feed;
    BYTE binding;
    LONG refusal;
    BYTE first;   // first punch code of the group's five (4, 5 or 6, then +3 each, the last +4)
};
constexpr PunchGroup kPunchGroups[6] = {{1, 2, 17, 153, 6}, {1, 1, 15, 154, 4}, {1, 1, 16, 154, 5},
                                        {2, 2, 15, 153, 4}, {2, 2, 16, 153, 5}, {2, 1, 17, 154, 6}};
// Per position in a group: (change message, new punch count) for edge 15/16 and for edge 17.
constexpr LONG kPunchSide[5][2] = {{124, 6}, {125, 9}, {126, 12}, {129, 15}, {135, 19}};
// A replacement keeps the position within the group and moves to the code for the other kind of
// edge: codes 4, 7, 10, 13, 17 on edge 15 become 6, 9, 12, 15, 19, and those on edge 17 go back
// the same way.
constexpr LONG kPunchTop[5][2] = {{118, 4}, {119, 7}, {120, 10}, {127, 13}, {133, 17}};

// Expands the six groups by five positions into 30 rows. Group 1 (edge 15, first code 4) at
// position 1 gives code 4 + 3 = 7, message 125 and replacement 9.
constexpr std::array<FeedFinishingRow, 30> make_punch_table()
{
    std::array<FeedFinishingRow, 30> t{};
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < 5; ++i) {
            const PunchGroup& p = kPunchGroups[g];
            const auto& side = p.binding == 17 ? kPunchTop[i] : kPunchSide[i];
            // The extra 1 at the last position makes the final step 4 instead of 3: from first
            // code 6 the codes run 6, 9, 12, 15, 19.
            t[size_t(g * 5 + i)] = {p.orientation, p.feed, BYTE(p.first + 3 * i + (i == 4 ? 1 : 0)), p.binding,
                                    side[0], 100, side[1], p.refusal};
        }
    return t;
}
constexpr std::array<FeedFinishingRow, 30> kPunchRows = make_punch_table();
}  // namespace

// The macro list must name all 30 indexes; one left out would leave a zeroed row at the end
// without a compile error.
const FeedFinishingRow kFeedPunchTable[30] = {
#define R(i) kPunchRows[i]
    R(0), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), R(9), R(10), R(11), R(12), R(13), R(14),
    R(15), R(16), R(17), R(18), R(19), R(20), R(21), R(22), R(23), R(24), R(25), R(26), R(27), R(28), R(29),
#undef R
};

// All four keys must match, and the first such row wins. Null means the combination needs no
// change.
const FeedFinishingRow* FindFeedFinishingRow(const FeedFinishingRow* rows, size_t n, LONG orientation, LONG feed,
                                             LONG value, LONG binding)
{
    for (size_t i = 0; i < n; ++i)
        if (rows[i].orientation == orientation && rows[i].feed == feed && rows[i].value == value &&
            rows[i].binding == binding)
            return &rows[i];
    return nullptr;
}

// Only output 359 is examined, using the feed direction held in the tray value. Fields are written
// just for the finishing that matched and the rest of *o is untouched, so the caller must clear it
// first. Orientation 2, feed 2, staple mode 5, binding 15 yields new mode 3.
BOOL GetProfileFeedFinishingChanges(const OEMDEV* d, FeedFinishingChanges* o)
{
    if (!d || !o || d->nOutPaperSize != 359) return FALSE;
    const LONG feed = d->InTrayPPFValue.nPPFFeedDirection;
    BOOL any = FALSE;
    if (d->bStaple == 1)
        if (const FeedFinishingRow* r = FindFeedFinishingRow(kFeedStapleTable, 6, d->nOrientation, feed,
                                                             d->nStapleMode, d->nBinding)) {
            o->staple = r->change;
            o->binding = r->bindingMsg;
            o->newStapleMode = r->replacement;
            any = TRUE;
        }
    if (d->bPunch == 1)
        if (const FeedFinishingRow* r = FindFeedFinishingRow(kFeedPunchTable, 30, d->nOrientation, feed, d->nPunchNum,
                                                             d->nBinding)) {
            o->punch = r->change;
            o->binding = r->bindingMsg;
            o->newPunchNum = r->replacement;
            any = TRUE;
        }
    // Feed 2 allows folding mode 17 alone, so any other mode is changed to it; centre stapling
    // below gets a message but no replacement value.
    if (d->bFolding == 1 && d->nFoldingMode != 17 && feed == 2) {
        o->folding = 131;
        o->newFoldingMode = 17;
        any = TRUE;
    }
    if (d->bCenterStapleFold == 1 && feed == 2) {
        o->centreStaple = 130;
        any = TRUE;
    }
    return any;
}

// The outputs are not cleared here and the result is read back from them, so they must come in as
// zero; a leftover value would count as a refusal.
BOOL GetProfileFeedRefusals(const OEMDEV* d, LONG* pStaple, LONG* pPunch, LONG* pFolding)
{
    if (!d || !pStaple || !pPunch || !pFolding || d->nOutPaperSize != 359) return FALSE;
    const LONG feed = d->InTrayPPFValue.nPPFFeedDirection;
    // Later matching rows overwrite earlier ones, so every row is visited.
    if (d->bStaple == 1)
        for (const FeedFinishingRow& r : kFeedStapleTable)
            if (FindFeedFinishingRow(&r, 1, d->nOrientation, feed, d->nStapleMode, d->nBinding)) *pStaple = r.refusal;
    if (d->bPunch == 1)
        for (const FeedFinishingRow& r : kFeedPunchTable)
            if (FindFeedFinishingRow(&r, 1, d->nOrientation, feed, d->nPunchNum, d->nBinding)) *pPunch = r.refusal;
    if (d->bFolding == 1 && d->nFoldingMode != 17 && feed == 2) *pFolding = 153;
    return *pStaple || *pPunch || *pFolding;
}

// Asks whether the punch table has rows for this orientation, feed and binding, whatever the punch
// setting is. Orientation 1, feed 1, binding 15 sets the punch limit to 46 and leaves the centre
// one alone; feed 2 sets the centre limit to 45 even without a matching row.
BOOL GetOutSizeFinishingLimits(const OEMDEV* d, LONG* pCentre, LONG* pPunch)
{
    if (!d || !pCentre || !pPunch || d->nOutPaperSize != 359) return FALSE;
    const LONG feed = d->InTrayPPFValue.nPPFFeedDirection;
    bool matched = false;
    for (const FeedFinishingRow& r : kFeedPunchTable)
        if (r.orientation == d->nOrientation && r.feed == feed && r.binding == d->nBinding) {
            matched = true;
            break;
        }
    if (matched) *pPunch = feed == 1 ? 46 : 45;
    if (feed == 2) {
        *pCentre = 45;
        return TRUE;
    }
    return matched;
}

BOOL IsTabPaperPair(LONG type, LONG code)
{
    return (type == 1 && code == 499) || (type == 9 && code == 500) ||
           ((type == 501 || type == 502 || type == 503 || type == 505) && code == type);
}

// The reverse of IsTabPaperPair: gives the one code that pairs with a type, or 0 for a type that
// is not tab paper.
LONG TabTypePaperCode(LONG type)
{
    if (type == 1) return 499;
    if (type == 9) return 500;
    return type == 501 || type == 502 || type == 503 || type == 505 ? type : 0;
}

// Rows using the same tab setting must share one paper source. The row being edited is compared
// with the stored rows, and only during actions 2 and 6.
BOOL IsTabPaperSourceMismatch()
{
    const InterSheetList* l = current_list();
    if ((paperdlg::PerPageAction != 2 && paperdlg::PerPageAction != 6) || !l || !l->pRows || !l->ISPageListNum)
        return FALSE;
    const ISPageListData& e = edit_row();
    for (DWORD i = 0; i < l->ISPageListNum; ++i) {
        const ISPageListData& r = l->pRows[i];
        if (r.fgUseTabPaper != 0 && r.fgUseTabPaper == e.fgUseTabPaper && r.nPaperSource != e.nPaperSource) return TRUE;
    }
    return FALSE;
}

BOOL IsTabPaperOutSizeMismatch(const UiDeviceModel* m)
{
    const InterSheetList* l = current_list();
    const ISPageListData& e = edit_row();
    const LONG use = e.fgUseTabPaper;
    // The list and the 1 or 2 range are checked before tab_type reads the matching data block.
    if (!m || !m->bPPS_OutPaperSize || paperdlg::PerPageAction != 6 || !l || (use != 1 && use != 2)) return FALSE;
    return !IsTabPaperPair(tab_type(*l, use), e.nOutPaperSize);
}

// Hint 157 means the code is not tab paper at all, 161 that it is tab paper of another type than
// the list's. For a list of type 9, code 500 passes, 499 gives 161 and an ordinary size gives 157.
BOOL CheckPerPageEntryPaper(const UiDeviceModel* m, LONG code, LONG* pHint)
{
    if (pHint) *pHint = 0;
    const InterSheetList* l = current_list();
    const LONG use = edit_row().fgUseTabPaper;
    if (!pHint || !l || !m || !m->bPPS_OutPaperSize || paperdlg::PerPageAction != 11 || (use != 1 && use != 2))
        return FALSE;
    if (!is_tab_code(code)) {
        *pHint = 157;
        return TRUE;
    }
    if (!IsTabPaperPair(tab_type(*l, use), code)) {
        *pHint = 161;
        return TRUE;
    }
    return FALSE;
}

// Bit 1 reports a mismatch under tab setting 1 and bit 2 one under setting 2. The scan runs
// through all rows because both can occur, giving 3.
LONG GetPerPageListPaperConflicts(const UiDeviceModel* m)
{
    const InterSheetList* l = current_list();
    if (!m || !m->bPPS_OutPaperSize || !l || !l->pRows) return 0;
    LONG bits = 0;
    for (DWORD i = 0; i < l->ISPageListNum; ++i) {
        const ISPageListData& r = l->pRows[i];
        if ((r.fgUseTabPaper == 1 || r.fgUseTabPaper == 2) && !IsTabPaperPair(tab_type(*l, r.fgUseTabPaper), r.nOutPaperSize))
            bits |= r.fgUseTabPaper == 1 ? 1 : 2;
    }
    return bits;
}

BOOL IsPerPageEntryLocked(const UiDeviceModel* m, const OEMDEV* d)
{
    if (!m || !d || !m->bPPS_StapleWidth || paperdlg::PerPageAction != 15) return FALSE;
    const LONG s = edit_row().nStaple;
    // 261 and 262 are staple modes 3 and 4 in MapPerPageStapleCode. 255 defers to the document, so
    // it locks the entry when the document has no staple or uses one of those same two modes.
    return s == 0 || s == 261 || s == 262 || (s == 255 && (!d->bStaple || d->nStapleMode == 3 || d->nStapleMode == 4));
}

BOOL MapPerPageStapleCode(LONG code, LONG* pMode)
{
    // The position gives the mode, counted from 1, so 261 maps to 3. The order must not change,
    // and the codes skip 259 and 260.
    static constexpr LONG kCodes[] = {257, 258, 261, 262, 263, 264, 265, 266};
    for (LONG i = 0; i < 8; ++i)
        if (kCodes[i] == code) {
            if (pMode) *pMode = i + 1;
            return TRUE;
        }
    if (pMode) *pMode = 0;
    return FALSE;
}

BOOL CheckPerPageEntryFinishing(HWND hPage, LONG kind, const ISPageListData* pRow, LONG* pMessage, LONG* pValue)
{
    if (pMessage) *pMessage = 0;
    if (pValue) *pValue = 0;
    // The document under check takes precedence over the page's own, so the entry is judged
    // against the settings being checked.
    const OEMDEV* d = g_pCheckState && g_pCheckState->pDoc ? g_pCheckState->pDoc : GetSheetDocDMode(GetPageContext(hPage));
    if (!d || !pRow || !d->CoverMFP.bUsePerPageSet) return FALSE;
    if (kind == 3) {
        LONG mode = 0;
        // Codes without a mode, such as 0 and 255, are accepted here. A mode that draws a message
        // for the current binding edge is answered with message 148 and the value 255 to fall back
        // on.
        if (!MapPerPageStapleCode(pRow->nStaple, &mode)) return FALSE;
        const LONG edge = pages::GetBindingEdge(dmode::ProcessPaperCatalog(), d->nOrientation, *d);
        if (!GetStapleModeMessage(pUiDeviceModel, mode, edge)) return FALSE;
        if (pMessage) *pMessage = 148;
        if (pValue) *pValue = 255;
        return TRUE;
    }
    if (kind == 10) {
        if (pMessage) *pMessage = 643;
        return TRUE;
    }
    return FALSE;
}

void (*g_pfnPaintPerPageListRow)(HWND hList, int nRow, ISPageListData* pEntry) = nullptr;

// nRow counts from 1 and pRows from 0. All the tests come before redrawing is switched off, so no
// early return can leave the list frozen.
void RefreshPerPageListRow(HWND hPage, LONG nRow)
{
    HWND h = GetDlgItem(hPage, IDC_PERPAGE_LIST);
    const InterSheetList* l = current_list();
    if (!g_pfnPaintPerPageListRow || !h || !l || !l->pRows || nRow < 1 || DWORD(nRow) > l->ISPageListNum) return;
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    g_pfnPaintPerPageListRow(h, int(nRow), const_cast<ISPageListData*>(&l->pRows[nRow - 1]));
    // One item is removed on each call, so the paint hook has to insert an item and not just
    // repaint; otherwise the list would shrink by one each time.
    SendMessageW(h, LVM_DELETEITEM, WPARAM(nRow + 1), 0);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
}

// Returns 1 when the settings can stand and 2 after a message was shown. A page call checks just
// the envelope size; the fusing unit rules below apply to the other calls.
LONG CheckEnvelopeFusingUnitDepend(const DevOption* pDev, const OEMDEV* pDoc, BOOL bPage)
{
    if (!pDoc) return 1;
    const OEMDEV& d = *pDoc;
    const UiDeviceModel* m = pUiDeviceModel;
    auto show = [](int text) { MyMessageBox(GetActiveWindow(), 8, text, 0, MB_ICONINFORMATION, 0, 0); };
    LONG answer = 1;
    LONG media = d.nMediaType;
    // With per-tray paper settings the media type comes from the chosen tray; a tray index outside
    // 0 to 16 keeps the document's own type.
    if (bPage && m && m->bPaperSourceTraySetting) {
        if (d.nDefaultSource == pages::kAutoTray) {
            media = d.PTInfoAuto.nPaperType2;
        } else {
            const int i = pages::FindTrayPTInfo(d.nDefaultSource, d);
            if (i >= 0 && i <= 16) media = d.PTInfoEach[i].nPaperType2;
        }
    }
    const bool cassette = d.nOutputMethod == 7 || d.nOutputMethod == 3;
    BOOL unit = FALSE;
    if (!bPage) unit = pDev && IsDevOptionValue(pDev->dwDeviceOptionIndex, "OpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit");
    if (bPage || unit || cassette) {
        const bool user = d.nOutPaperSize == 256 || (d.nOutPaperSize == 357 && d.nPaperSize == 256);
        const LONG cx = d.sizOutPaper.cx, cy = d.sizOutPaper.cy;
        // Media 270 on a user size must lie within 1000 to 2450 by 1350 to 3750, limits included:
        // 2500 x 3000 fails on width. Standard sizes are not tested.
        if (media == 270 && user && !(cx >= 1000 && cx <= 2450 && cy >= 1350 && cy <= 3750)) {
            // The message follows the unit of whichever user size supplied the output, the
            // output's own for 256 or the input's for 357.
            const BYTE unitMM = d.nOutPaperSize == 256 ? d.byUnitOutUserDefPaper : d.byUnitInUserDefPaper;
            show(unitMM == 0 ? 451 : 452);
            answer = 2;
        }
    }
    if (bPage) return answer;
    if (!unit) {
        if (media == 270 && !cassette) {
            show(453);
            return 2;
        }
        return answer;
    }
    // With the unit fitted, media 270 at duplex 1 is the accepted combination. It returns answer
    // and not 1, so an earlier size failure is kept.
    if (media == 270 && d.nDuplex == 1) return answer;
    // Reached with the unit fitted. Media 270 in another duplex mode fails, as does other media
    // unless the output method is 3 or 7. A bad size together with a bad duplex mode shows two
    // messages in turn.
    if (!cassette || media == 270) {
        show(454);
        return 2;
    }
    return answer;
}
