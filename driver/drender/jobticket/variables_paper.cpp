// Job variables of the output paper, the custom papers and the media of the job's tray.
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "drender/core/user_values.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/jobticket/custom_papers.h"
#include "drender/jobticket/tray_media.h"
#include "drender/jobticket/variable_sources.h"

using namespace jobvars;
using devmodel::UiDeviceModel;

namespace {

using Fmt = int (*)(XlPDEV*, int, int, int, char*, DWORD);

// Pairs the custom-paper buffer with its size in bytes. CustomPaper has to remain an array inside
// XlPDEV, since sizeof on a pointer would give only the size of the pointer.
devmodel::CustomPaperList Customs(XlPDEV* pdev) { return {pdev->CustomPaper, sizeof pdev->CustomPaper}; }

// Null means that the model doesn't list this id, and callers must test for it. The text belongs
// to the model's entry and is not a copy. The template of the same name further down is unrelated:
// it reads user-entered media names from the device block.
const char* EntryName(const UiDeviceModel* m, LONG id) {
    const devmodel::PaperEntry* e = devmodel::FindPaperEntry(m, id);
    return e ? e->szShortName : nullptr;
}
// The entry's name, else the custom paper's; null when neither exists.
const char* EntryNameOrCustom(const UiDeviceModel* m, LONG id) {
    // An id that the model doesn't list is reported under the custom paper's name, so a null here
    // means that the model lacks both entries.
    const char* n = EntryName(m, id);
    return n ? n : EntryName(m, devmodel::kCustomPaper);
}

// Settles on one of three results: the word AUTO, a paper's name, or CUSTOMPAPER with a number.
// The tests run from the most special case to the general one, and only a custom paper that is not
// to be named reaches the numbered form at the end.
int OutPaperSize(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m) return 0;
    const OEMDEV& o = Oem(pdev);
    const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(o);
    if (m->OutPutPaperPJLAuto && o.nOutPaperSize == devmodel::kOutSameAsDoc2) return PutWord("AUTO", utf8, out, limit);
    LONG index = 0, unit = 0;
    devmodel::Size32 size{};
    const bool custom = devmodel::GetCustomMediaSize(m, jp, Customs(pdev), &index, &unit, &size);
    const char* key = devmodel::GetOutPaperSizeKey(m, o.nOutPaperSize);
    // The model may ask for custom papers to be reported by name. The output-size key
    // "UsePaperSize", in upper or lower case, overrides that and brings back the numbered form.
    const bool byName = m->CustomPaperSizePJLChange && !(key && devmodel::EqualNoCase(key, "UsePaperSize"));
    char name[128] = {};
    // Without this switch one query names both standard papers and custom papers reported by name.
    // With it, the two cases look up different ids: nPPFOutPaperSize for a named custom paper and
    // the effective paper id for a standard one.
    if (!m->Booklet_NoreductionSet) {
        if (!custom || byName) {
            if (!devmodel::GetOutputPaperInfo(m, jp, nullptr, nullptr, nullptr, name)) return 0;
            return PutWord(name, utf8, out, limit);
        }
    } else if (custom && byName) {
        const char* n = EntryNameOrCustom(m, o.nPPFOutPaperSize);
        return n ? PutWord(n, utf8, out, limit) : 0;
    } else if (!custom) {
        LONG id = devmodel::GetEffectivePaperId(m, jp);
        // Applies when the output size is to follow the profile. With no profile selected the
        // answer is AUTO if the model allows it, else the document's size. A selected profile
        // whose paper is 0 names no size, so the printer's stored default is used, or the default
        // input paper if none can be read. A profile with a paper of its own keeps the effective
        // id found above.
        if (m->PaperProfileDontCare && o.nOutPaperSize == devmodel::kOutProfile) {
            if (!Selected(o.InTrayPPFValue)) {
                if (m->OutPutPaperPJLAuto) return PutWord("AUTO", utf8, out, limit);
                id = o.nPaperSize;
            } else if (o.InTrayPPFValue.nPPFPaper == 0) {
                DWORD v = 0;
                id = GetOutPaperSizeDefault(pdev->hPrinter, &v) ? LONG(v) : devmodel::DefaultInputPaper().nPaperSize;
            }
        }
        const char* n = EntryNameOrCustom(m, id);
        return n ? PutWord(n, utf8, out, limit) : 0;
    }
    // Reached only for a custom paper that is not reported by name, in either branch above. Index
    // 12 gives CUSTOMPAPER12.
    std::snprintf(name, sizeof name, "CUSTOMPAPER%d", int(index));
    return PutWord(name, utf8, out, limit);
}

// The output width or length in 0.1 mm, held to the model's custom limits.
template <bool Width>
int CustomPaperM(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m) return 0;
    OEMDEV& o = Oem(pdev);
    LONG v = 0;
    if (m->Booklet_NoreductionSet) {
        const SHORT op = o.nOutPaperSize;
        // This changes the device block itself, so the new sizOutPaper is still there for whatever
        // reads it after this call. It has to happen before jp is built from the same block. The
        // range test relies on the constants from kOutSameAsDoc1 to kOutSheetOfDoc being
        // consecutive in meaning as well as in value.
        if (op >= devmodel::kOutSameAsDoc1 && op <= devmodel::kOutSheetOfDoc) o.sizOutPaper = o.sizPaper;
        const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(o);
        // The profile's size comes first. The document's own size is taken when a custom paper is
        // printed at the document's size, and sizOutPaper covers the rest.
        if (op == devmodel::kOutProfile)
            v = Width ? o.sizPPFOutPaper.cx : o.sizPPFOutPaper.cy;
        else if (devmodel::GetEffectivePaperId(m, jp) == devmodel::kCustomPaper &&
                 (op == devmodel::kOutSameAsDoc1 || op == devmodel::kOutSameAsDoc2))
            v = Width ? o.sizPaper.cx : o.sizPaper.cy;
        else
            v = Width ? o.sizOutPaper.cx : o.sizOutPaper.cy;
    } else {
        devmodel::Size32 s{};
        devmodel::GetOutputPaperSize(m, devmodel::JobPaperFromOemdev(o), &s, nullptr);
        v = Width ? s.cx : s.cy;
    }
    devmodel::Size32 lo{}, hi{};
    devmodel::GetModelCustomPaperLimits(m, &lo, &hi);
    const LONG mn = Width ? lo.cx : lo.cy, mx = Width ? hi.cx : hi.cy;
    // With limits of 900 and 3300, a size of 3500 becomes 3300 and a size of 0 becomes 900.
    v = v < mn ? mn : v > mx ? mx : v;
    return PutUnsigned(DWORD(v), utf8, out, limit);
}

template <bool Width>
int CustomPaperI(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m) return 0;
    devmodel::Size32 s{}, lo{}, hi{};
    devmodel::GetOutputPaperSize(m, devmodel::JobPaperFromOemdev(Oem(pdev)), &s, nullptr);
    devmodel::GetModelCustomPaperLimits(m, &lo, &hi);
    // Turns 0.1 mm into thousandths of an inch, and the added 127, half of 254, rounds to the
    // nearest. 2100 (210 mm) gives 2100127 / 254 = 8268. The product is formed in 64 bits because
    // it would overflow a LONG for sizes above about 2.1 million.
    auto inch = [](LONG w) { return LONG((LONGLONG(w) * 1000 + 127) / 254); };
    // The limits go through the same conversion as the size, so the comparison is made in one unit
    // and a size exactly at a limit stays there.
    const LONG v = inch(Width ? s.cx : s.cy), mn = inch(Width ? lo.cx : lo.cy), mx = inch(Width ? hi.cx : hi.cy);
    return PutUnsigned(DWORD(v < mn ? mn : v > mx ? mx : v), utf8, out, limit);
}

int CustomPaperNameString(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m) return 0;
    LONG index = 0, unit = 0;
    devmodel::Size32 size{};
    // Only indexes 10 to 29 have a name to report here. Other custom papers, and papers that are
    // not custom, give result 0.
    if (!devmodel::GetCustomMediaSize(m, devmodel::JobPaperFromOemdev(Oem(pdev)), Customs(pdev), &index, &unit, &size) ||
        index < 10 || index > 29)
        return 0;
    // These papers are stored after the user's own entries, so the user count is the base. With 5
    // user entries, index 12 reads position 5 + 12 - 10 = 7.
    const CustomPaperEntry* e = CustomPaperAt(pdev, LONG(CustomPaperUserCount(pdev)) + index - 10);
    if (!e) return 0;
    return PutOutsideText(e->szName, 36, utf8, out, limit);
}

int CustomPaperNo(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const SHORT sel = pdev->jobTicket.iCustomPaperSel;
    const CustomPaperEntry* e = CustomPaperSelected(pdev);
    LONG v = sel;
    // Codes above 520 are renumbered from 10 upwards: 521 becomes 10 and 530 becomes 19. For a
    // lower code, or when no entry is selected, the selection number itself is written.
    if (e && e->wPaperCode > 520) v = LONG(e->wPaperCode) - 511;
    return PutNumber(v, utf8, out, limit);
}

int CustomPaperUnit(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    const OEMDEV& o = Oem(pdev);
    const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(o);
    const SHORT sel = pdev->jobTicket.iCustomPaperSel;
    bool inch = false;
    // For a selected entry, inches are reported only if the output is not a sheet paper, because
    // CustomPaperSize computes sheet sizes in 0.1 mm whatever the entry's unit. Selection 0
    // follows the job's custom paper, or the user-defined paper's unit if there is none. Any other
    // selection without an entry stays metric.
    if (const CustomPaperEntry* e = CustomPaperSelected(pdev))
        inch = !devmodel::GetOutputSheetPaper(m, jp, nullptr, nullptr, nullptr, nullptr) && e->nUnit != 0;
    else if (sel == 0) {
        LONG index = 0, unit = 0;
        devmodel::Size32 size{};
        inch = devmodel::GetCustomMediaSize(m, jp, Customs(pdev), &index, &unit, &size) ? unit != 0
                                                                                         : o.byUnitInUserDefPaper != 0;
    }
    return PutWord(inch ? "I" : "M", utf8, out, limit);
}

// The custom paper's width or length for the printer; empty (result 0) for a selection outside the list.
template <bool Width>
int CustomPaperSize(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m) return 0;
    const OEMDEV& o = Oem(pdev);
    const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(o);
    devmodel::Size32 lo{}, hi{};
    devmodel::GetModelCustomPaperLimits(m, &lo, &hi);
    const LONGLONG mn = Width ? lo.cx : lo.cy;
    LONGLONG W = Width ? hi.cx : hi.cy;
    // The printable width replaces the maximum only if it is positive and no larger than that
    // maximum, so it can tighten the limit but never widen it. Lengths are not affected.
    if (Width && m->CustomPaperType == 2 && m->PrintableWidth > 0 && m->PrintableWidth <= W) W = m->PrintableWidth;
    const bool sheet = devmodel::GetOutputSheetPaper(m, jp, nullptr, nullptr, nullptr, nullptr);
    const SHORT sel = pdev->jobTicket.iCustomPaperSel;
    LONGLONG v = 0;
    if (const CustomPaperEntry* e = CustomPaperSelected(pdev)) {
        const LONGLONG w = Width ? e->nWidth : e->nLength;
        // Entry sizes are stored in thousandths of a millimetre. A sheet is half the entry turned
        // round: 297000 by 420000 gives width 2100 and length 2970. Otherwise a metric size is
        // rounded to 0.1 mm and an inch size to thousandths of an inch. At the inch limits the
        // minimum is rounded up and the maximum down, so the result can't leave the permitted
        // range: 900 gives 3544 and 3300 gives 12992.
        if (sheet)
            v = Width ? LONGLONG(e->nLength) / 100 / 2 : std::min<LONGLONG>(e->nWidth, W * 100) / 100;
        else if (e->nUnit == 0)
            v = Width ? (std::min(w, W * 100) + 50) / 100 : (w + 50) / 100;
        else if (w <= mn * 100)
            v = (mn * 1000 + 253) / 254;
        else if (w >= W * 100)
            v = W * 1000 / 254;
        else
            v = (w * 10 + 127) / 254;
    } else if (sel == 0) {
        LONG index = 0, unit = 0;
        devmodel::Size32 size{};
        LONGLONG x;
        bool inch;
        bool gotCustom = false;
        if (devmodel::GetCustomMediaSize(m, jp, Customs(pdev), &index, &unit, &size)) {
            x = Width ? size.cx : size.cy;
            inch = unit != 0;
            gotCustom = true;
        } else {
            inch = o.byUnitInUserDefPaper != 0;
            x = inch ? (Width ? o.sizInUserDefPaperIN.cx : o.sizInUserDefPaperIN.cy)
                     : (Width ? o.sizInUserDefPaperMM.cx : o.sizInUserDefPaperMM.cy);
        }
        if (Width) {
            // The limit is built a hundred times finer than the result, to match x * 100. With W
            // 3300 the inch cap is 1299213, so a width of 13000 is written as 12992. In metric the
            // cap is 330000, and 3500 becomes 3300.
            const LONGLONG cap = inch ? (W * 100000 + 127) / 254 : W * 100;
            v = std::min(x * 100, cap) / 100;
        } else {
            // The sheet's length is in 0.1 mm like its width: limited to the model's maximum, not divided again.
            v = gotCustom && sheet ? std::min(x, W) : x;
        }
    } else {
        return 0;
    }
    return PutNumber(LONG(v), utf8, out, limit);
}

// Weight and colour of the job's paper: the chosen profile under EntryPaperType 2, else the job tray's.
template <MediaList What>
int TrayMedia(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m || !m->MediaTypeDetail) return 0;
    const OEMDEV& o = Oem(pdev);
    LONG v;
    // A selected profile counts only under EntryPaperType 2. Otherwise the job tray's record
    // decides, and a tray without a record gives result 0.
    if (m->EntryPaperType == 2 && Selected(o.InTrayPPFValue)) {
        v = What == MediaList::Weight ? o.InTrayPPFValue.nPPFWeight : o.InTrayPPFValue.nPPFColor;
    } else {
        const PTInfo* r = FindTrayPaperRecord(o.nDefaultSource, o);
        if (!r) return 0;
        v = What == MediaList::Weight ? r->nPaperWeight : r->nPaperColor;
    }
    // A code that has no row in the model's list writes an empty text, which differs from the
    // result 0 of the early exits.
    const char* text = What == MediaList::Weight ? ExtraByValue(m->pMediaWeight, v, "") : ExtraByValue(m->pMediaColor, v, "");
    return PutWord(text, utf8, out, limit);
}

int MediaColorName(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m || !m->MediaTypeDetail || m->PaperColorName != 1) return 0;
    const OEMDEV& o = Oem(pdev);
    if (m->EntryPaperType == 2 && Selected(o.InTrayPPFValue)) {
        // Only a user-defined colour has a name worth sending. For a built-in colour the result is
        // 0, and MediaColor carries the value instead. The tray path below applies the same rule.
        if (!IsUserDefineColor(o.InTrayPPFValue.nPPFColor)) return 0;
        return PutOutsideText(o.InTrayPPFValue.szPPFColorName, 128, utf8, out, limit);
    }
    if (!IsTrayColorUserDefined(pdev)) return 0;
    const PTInfo* r = FindTrayPaperRecord(o.nDefaultSource, o);
    return r ? PutOutsideText(r->tcPaperColorName, 128, utf8, out, limit) : 0;
}

int FeedDirection(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m || !m->pFeedDirection) return 0;
    const OEMDEV& o = Oem(pdev);
    LONG v = o.nFeedDirection;
    if (m->EntryPaperType == 2 && Selected(o.InTrayPPFValue)) {
        v = ProfileFeedDirection(pdev, o.InTrayPPFValue.nPPFFeedDirection);
    } else if (o.nOutPaperSize == devmodel::kOutSameAsDoc2) {
        const devmodel::PaperEntry* e = devmodel::FindPaperEntry(m, o.nPaperSize);
        // When the output size is the same as the document's, a direction that the paper entry
        // flags (bFeed1 for 1, bFeed2 for 2) is replaced by 0. A profile's direction skips this
        // check.
        if (e && ((v == 1 && e->bFeed1) || (v == 2 && e->bFeed2))) v = 0;
    }
    return PutWord(ExtraByValue(m->pFeedDirection, v, ""), utf8, out, limit);
}

template <size_t Offset>
int EntryName(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    // The offset is counted in bytes from the start of OEMDEV, hence the BYTE pointer. The cast
    // hides the type from the compiler, so each offset in the table must lead to a TrayEntryName.
    // Index 0 marks a name that is not set and gives result 0.
    const auto* rec = reinterpret_cast<const TrayEntryName*>(reinterpret_cast<const BYTE*>(&Oem(pdev)) + Offset);
    if (rec->nEntryNameIndex == 0) return 0;
    return PutOutsideText(rec->szValueEntryName, 128, utf8, out, limit);
}
constexpr size_t kEntryNames = offsetof(OEMDEV, TrayEntryNameSetInfo);

}  // namespace

// Every row here is offered in the plain form only, which is why the handlers leave the api
// parameter unnamed. The four user-media rows share one template and differ only in the offset
// added to kEntryNames. The row of nulls has to stay last.
const JobVariable kPaperVariables[] = {
    {"OutPaperSize", OutPaperSize, kPlainForm},
    {"CustomPaperWidthM", CustomPaperM<true>, kPlainForm},
    {"CustomPaperHeightM", CustomPaperM<false>, kPlainForm},
    {"CustomPaperWidthI", CustomPaperI<true>, kPlainForm},
    {"CustomPaperHeightI", CustomPaperI<false>, kPlainForm},
    {"CustomPaperNameString", CustomPaperNameString, kPlainForm},
    {"CustomPaperNo", CustomPaperNo, kPlainForm},
    {"CustomPaperUnit", CustomPaperUnit, kPlainForm},
    {"CustomPaperWidth", CustomPaperSize<true>, kPlainForm},
    {"CustomPaperHeight", CustomPaperSize<false>, kPlainForm},
    {"MediaWeight", TrayMedia<MediaList::Weight>, kPlainForm},
    {"MediaColor", TrayMedia<MediaList::Color>, kPlainForm},
    {"MediaColorName", MediaColorName, kPlainForm},
    {"FeedDirection", FeedDirection, kPlainForm},
    {"UserMediaName", EntryName<kEntryNames + offsetof(TrayEntryNameSet, InTaryEntryName)>, kPlainForm},
    {"PBUserMediaName", EntryName<kEntryNames + offsetof(TrayEntryNameSet, PBTaryEntryName)>, kPlainForm},
    {"FrontCoverUserMediaName", EntryName<kEntryNames + offsetof(TrayEntryNameSet, FCTaryEntryName)>, kPlainForm},
    {"BackCoverUserMediaName", EntryName<kEntryNames + offsetof(TrayEntryNameSet, BCTaryEntryName)>, kPlainForm},
    {"MonoToneCrvImg", [](XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) -> int {
         return PutOutsideText(Oem(pdev).MonoToneCrvImg.szName, 48, utf8, out, limit);
     }, kPlainForm},
    {"MonoToneCrvTxt", [](XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) -> int {
         return PutOutsideText(Oem(pdev).MonoToneCrvTxt.szName, 48, utf8, out, limit);
     }, kPlainForm},
    {nullptr, nullptr, 0},
};
