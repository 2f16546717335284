// Job variables of the front, back, post-inserter and perfect-binding covers.
#include <cstdio>

#include "drender/core/user_values.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/jobticket/custom_papers.h"
#include "drender/jobticket/variable_sources.h"

using namespace jobvars;
using devmodel::UiDeviceModel;

namespace {

// Writes the values of the cover variables into the job ticket. The table at the end binds each
// name to a formatter, and most formatters are templates fixed to one cover at compile time, so
// that they all keep the common formatter signature. Most ask Source for the cover's tray and
// paper profile; where both can supply a value, a selected profile is preferred and the tray's
// record in the device block is the fallback. The result then goes out as a word or a number
// through the Put helpers. The perfect-binding pair reads its own settings fields instead of
// calling Source.
enum class Cover { Front, Back, PIFront, PIBack };

// The profile pointer refers into the job settings, so it is valid only as long as they are.
// Source never leaves it null: whether a profile is chosen is told by Selected, not by the
// pointer.
struct CoverSource {
    SHORT tray;
    const PPFValue* ppf;
};
// The front and back covers keep their settings in OEMDEV itself, the two PI covers in its
// CoverMFP part. PIBack is served by the default case, so a new enumerator would silently read its
// fields until it gets a case here.
CoverSource Source(XlPDEV* pdev, Cover c) {
    const OEMDEV& o = Oem(pdev);
    switch (c) {
    case Cover::Front: return {o.nFrontCoverTray, &o.FCoverPPFValue};
    case Cover::Back: return {o.nBackCoverTray, &o.BCoverPPFValue};
    case Cover::PIFront: return {o.CoverMFP.nPIFCoverTray, &o.CoverMFP.PIFCoverPPFValue};
    default: return {o.CoverMFP.nPIBCoverTray, &o.CoverMFP.PIBCoverPPFValue};
    }
}

// Counts of 1 or less return 0 and write nothing, while 2 writes "2". The choice is front or not
// front, so instantiating this for a PI cover would give the back cover's count.
template <Cover C>
int InsertPages(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const SHORT n = C == Cover::Front ? Oem(pdev).FCoverInsertPageNum : Oem(pdev).BCoverInsertPageNum;
    return n > 1 ? PutNumber(n, utf8, out, limit) : 0;
}

// A tray record's feed direction as the printer names it: the record counts the two the other way round,
// and a direction the paper does not offer becomes 0.
LONG TrayFeed(const DevTrayRecord& r) {
    // A record value of 1 becomes 2, 2 becomes 1, and anything else becomes 0.
    const LONG d = r.Feed() == 1 ? 2 : r.Feed() == 2 ? 1 : 0;
    const devmodel::PaperEntry* e = devmodel::FindPaperEntry(Model(), r.Paper());
    if (e && ((d == 1 && e->bFeed1) || (d == 2 && e->bFeed2))) return 0;
    return d;
}

// When EntryPaperType is not 2, direction 0 is looked up without consulting profile or tray.
// Otherwise a selected profile decides before the tray does. A missing tray record returns 0 at
// once, whereas a direction without a row in the model's list still goes through PutWord, as an
// empty word.
template <Cover C>
int FeedDirection(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m || !m->pFeedDirection) return 0;
    const CoverSource s = Source(pdev, C);
    LONG v = 0;
    if (m->EntryPaperType == 2) {
        if (Selected(*s.ppf)) {
            v = ProfileFeedDirection(pdev, s.ppf->nPPFFeedDirection);
        } else {
            DevTrayRecord r{};
            if (!FindDevTrayRecord(pdev, s.tray, &r)) return 0;
            v = TrayFeed(r);
        }
    }
    return PutWord(ExtraByValue(m->pFeedDirection, v, ""), utf8, out, limit);
}

// Gives a name only for a user-defined colour; other colours return 0. The profile counts only
// when EntryPaperType is 2, so on other models the tray's record is read even if a profile is
// selected.
template <Cover C>
int MediaColorName(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m || !m->MediaTypeDetail || m->PaperColorName != 1) return 0;
    const CoverSource s = Source(pdev, C);
    if (m->EntryPaperType == 2 && Selected(*s.ppf)) {
        if (!IsUserDefineColor(s.ppf->nPPFColor)) return 0;
        return PutOutsideText(s.ppf->szPPFColorName, 128, utf8, out, limit);
    }
    DevTrayRecord r{};
    if (!FindDevTrayRecord(pdev, s.tray, &r) || !IsUserDefineColor(r.Color())) return 0;
    // The record's name may fill all 128 characters, and ColorName adds the terminator in the
    // 129th.
    WCHAR name[129];
    r.ColorName(name);
    return PutOutsideText(name, 128, utf8, out, limit);
}

template <Cover C>
int PaperSize(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    const OEMDEV& o = Oem(pdev);
    const CoverSource s = Source(pdev, C);
    LONG id = 0;
    if (Selected(*s.ppf)) {
        id = ProfilePaper(pdev, s.ppf->nPPFPaper);
    } else {
        // Two paper codes in a record refer to other settings and must be resolved before the
        // lookup: one means the job's own paper, the other the input tray's profile, which falls
        // back to the job's paper when none is selected. Without a record the id stays 0.
        DevTrayRecord r{};
        if (FindDevTrayRecord(pdev, s.tray, &r)) id = r.Paper();
        if (id == devmodel::kOutSameAsDoc2) id = o.nPaperSize;
        else if (id == devmodel::kOutProfile) id = Selected(o.InTrayPPFValue) ? o.InTrayPPFValue.nPPFPaper : o.nPaperSize;
    }
    const devmodel::PaperEntry* e = devmodel::FindPaperEntry(m, id);
    // A user paper that came by way of the tray is written as AUTO even if the model has an entry
    // for it; one from the cover's own profile keeps its short name.
    if (!e || (IsUserPaperId(id) && !Selected(*s.ppf))) return PutWord("AUTO", utf8, out, limit);
    return PutWord(e->szShortName, utf8, out, limit);
}

// Profile sizes are divided by 100 and the job's paper sizes are used as they are, so a profile
// width of 21000 is written as 210. The division drops the remainder: 21590 gives 215.
template <Cover C, bool Width>
int PaperMM(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const OEMDEV& o = Oem(pdev);
    const CoverSource s = Source(pdev, C);
    LONG v = 0;
    if (Selected(*s.ppf)) {
        v = (Width ? s.ppf->szPPFPaperSize.cx : s.ppf->szPPFPaperSize.cy) / 100;
        // With PaperProfileDontCare set, a profile whose paper is 0 takes the printer's default
        // custom size. The profile's own size stands when that query returns false.
        DWORD user = 0;
        if (s.ppf->nPPFPaper == 0 && MODEL_SWITCH(PaperProfileDontCare) &&
            (Width ? GetOutCustomPaperWidthDefault(pdev->hPrinter, &user)
                   : GetOutCustomPaperHeightDefault(pdev->hPrinter, &user)))
            v = LONG(user);
    } else {
        // Resolves the same two codes as PaperSize, so the size and the name describe the same
        // sheet. Any other paper takes the job's output size, not a size looked up for the
        // record's paper.
        DevTrayRecord r{};
        const LONG paper = FindDevTrayRecord(pdev, s.tray, &r) ? r.Paper() : 0;
        if (paper == devmodel::kOutSameAsDoc2)
            v = Width ? o.sizPaper.cx : o.sizPaper.cy;
        else if (paper == devmodel::kOutProfile)
            v = Selected(o.InTrayPPFValue)
                    ? (Width ? o.InTrayPPFValue.szPPFPaperSize.cx : o.InTrayPPFValue.szPPFPaperSize.cy) / 100
                    : (Width ? o.sizPaper.cx : o.sizPaper.cy);
        else
            v = Width ? o.sizOutPaper.cx : o.sizOutPaper.cy;
    }
    return PutNumber(v, utf8, out, limit);
}

// A tray code without a row in the input-tray table returns 0 and writes nothing.
template <Cover C>
int CoverTray(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const devmodel::InTrayRow* t = TrayRow(Source(pdev, C).tray);
    return t ? PutWord(t->szTrayText, utf8, out, limit) : 0;
}

// What picks both the field and the list searched by PutMediaText, which keeps the two in step.
// With neither profile nor record, value 0 is looked up like any other, so NOSET or OFF appears
// only if the list has no row for 0.
template <Cover C, MediaList What>
int CoverMedia(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const CoverSource s = Source(pdev, C);
    LONG v = 0;
    if (Selected(*s.ppf)) {
        v = What == MediaList::Type ? s.ppf->nPPFType : What == MediaList::Weight ? s.ppf->nPPFWeight
          : What == MediaList::Color ? s.ppf->nPPFColor : s.ppf->nPPFHole;
    } else {
        DevTrayRecord r{};
        if (FindDevTrayRecord(pdev, s.tray, &r))
            v = What == MediaList::Type ? r.Type() : What == MediaList::Weight ? r.Weight()
              : What == MediaList::Color ? r.Color() : r.PrePunched();
    }
    return PutMediaText(What, v, utf8, out, limit);
}

// Stricter than Selected: a negative index counts as selected there but writes no number here.
template <Cover C>
int ProfileId(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const SHORT n = Source(pdev, C).ppf->nPPFIndex;
    return n > 0 ? PutNumber(n, utf8, out, limit) : 0;
}

// Builds one line of four fields: tray, type, weight and colour.
int PBTray(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    const OEMDEV& o = Oem(pdev);
    const BYTE n = o.nCoverTray;
    char tray[16];
    // 12 has to be tested first, or it would come out as TRAY12. Above 20 the number restarts, so
    // 25 gives PITRAY5, and from 31 on the word is PBTRAY.
    if (n == 12) std::snprintf(tray, sizeof tray, "FEEDER");
    else if (n <= 20) std::snprintf(tray, sizeof tray, "TRAY%d", n);
    else if (n <= 30) std::snprintf(tray, sizeof tray, "PITRAY%d", n - 20);
    else std::snprintf(tray, sizeof tray, "PBTRAY");
    // These values stay for trays above 20 too, unless a profile replaces them below.
    LONG type = 256, weight = 257, color = 257;
    if (n >= 1 && n <= 20) {
        const DevTrayRecord r{JobDevOption(pdev) + kDevTrayRecordAt + DWORD(n - 1) * kDevTrayRecordSize};
        type = r.Type(), weight = r.Weight(), color = r.Color();
    }
    // Tray 0 has no record (they are numbered from tray 1): it shows the values of a tray without one.
    const PPFValue& pb = o.PBCoverPPFValue;
    // Index 510 leaves the tray's media in place; PBPaperProfileSize also treats it apart and
    // takes the size from the user paper.
    if (m && m->EntryPaperType == 2 && Selected(pb) && pb.nPPFIndex != 510)
        type = pb.nPPFType, weight = pb.nPPFWeight, color = pb.nPPFColor;
    // Without a model each field reads NOSET. The null list passed in that case only gives the
    // lambda its row type and is not searched.
    auto text = [&](const auto* list, LONG v) { return m ? ExtraByValue(list, SHORT(v), "NOSET") : "NOSET"; };
    char line[600];
    std::snprintf(line, sizeof line, "%s,%s,%s,%s", tray, text(m ? m->pMediaType : nullptr, type),
                  text(m ? m->pMediaWeight : nullptr, weight), text(m ? m->pMediaColor : nullptr, color));
    return PutWord(line, utf8, out, limit);
}

// Unlike PaperMM, this writes the stored sizes undivided: a profile of 21000 by 29700 gives
// "M,21000,29700". With no profile the line is "M,0,0", not an empty value.
int PBPaperProfileSize(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const OEMDEV& o = Oem(pdev);
    const PPFValue& pb = o.PBCoverPPFValue;
    LONG cx = 0, cy = 0;
    if (pb.nPPFIndex == 510) cx = o.sizPB_UserPaperMM.cx, cy = o.sizPB_UserPaperMM.cy;
    else if (pb.nPPFIndex != 0) cx = pb.szPPFPaperSize.cx, cy = pb.szPPFPaperSize.cy;
    char line[48];
    std::snprintf(line, sizeof line, "%c,%d,%d", 'M', int(cx), int(cy));
    return PutWord(line, utf8, out, limit);
}

}  // namespace

// The row with the null name ends the table and must stay last. Front and back have no tray, media
// or profile number rows here, and no row answers the API form.
const JobVariable kCoverVariables[] = {
    {"FCoverInsertPages", InsertPages<Cover::Front>, kPlainForm},
    {"BCoverInsertPages", InsertPages<Cover::Back>, kPlainForm},
    {"FCoverFeedDirection", FeedDirection<Cover::Front>, kPlainForm},
    {"BCoverFeedDirection", FeedDirection<Cover::Back>, kPlainForm},
    {"PIFCoverFeedDirection", FeedDirection<Cover::PIFront>, kPlainForm},
    {"PIBCoverFeedDirection", FeedDirection<Cover::PIBack>, kPlainForm},
    {"FCoverMediaColorName", MediaColorName<Cover::Front>, kPlainForm},
    {"BCoverMediaColorName", MediaColorName<Cover::Back>, kPlainForm},
    {"PIFCoverMediaColorName", MediaColorName<Cover::PIFront>, kPlainForm},
    {"PIBCoverMediaColorName", MediaColorName<Cover::PIBack>, kPlainForm},
    {"FCoverPaperSize", PaperSize<Cover::Front>, kPlainForm},
    {"BCoverPaperSize", PaperSize<Cover::Back>, kPlainForm},
    {"PIFCoverPaperSize", PaperSize<Cover::PIFront>, kPlainForm},
    {"PIBCoverPaperSize", PaperSize<Cover::PIBack>, kPlainForm},
    {"FCoverPaperWidthM", PaperMM<Cover::Front, true>, kPlainForm},
    {"FCoverPaperHeightM", PaperMM<Cover::Front, false>, kPlainForm},
    {"BCoverPaperWidthM", PaperMM<Cover::Back, true>, kPlainForm},
    {"BCoverPaperHeightM", PaperMM<Cover::Back, false>, kPlainForm},
    {"PIFCoverPaperWidthM", PaperMM<Cover::PIFront, true>, kPlainForm},
    {"PIFCoverPaperHeightM", PaperMM<Cover::PIFront, false>, kPlainForm},
    {"PIBCoverPaperWidthM", PaperMM<Cover::PIBack, true>, kPlainForm},
    {"PIBCoverPaperHeightM", PaperMM<Cover::PIBack, false>, kPlainForm},
    {"PIFCoverTray", CoverTray<Cover::PIFront>, kPlainForm},
    {"PIBCoverTray", CoverTray<Cover::PIBack>, kPlainForm},
    {"PIFCoverMediaType", CoverMedia<Cover::PIFront, MediaList::Type>, kPlainForm},
    {"PIFCoverMediaWeight", CoverMedia<Cover::PIFront, MediaList::Weight>, kPlainForm},
    {"PIFCoverMediaColor", CoverMedia<Cover::PIFront, MediaList::Color>, kPlainForm},
    {"PIFCoverMediaPrePunched", CoverMedia<Cover::PIFront, MediaList::PrePunched>, kPlainForm},
    {"PIBCoverMediaType", CoverMedia<Cover::PIBack, MediaList::Type>, kPlainForm},
    {"PIBCoverMediaWeight", CoverMedia<Cover::PIBack, MediaList::Weight>, kPlainForm},
    {"PIBCoverMediaColor", CoverMedia<Cover::PIBack, MediaList::Color>, kPlainForm},
    {"PIBCoverMediaPrePunched", CoverMedia<Cover::PIBack, MediaList::PrePunched>, kPlainForm},
    {"PIFCoverPaperProFileID", ProfileId<Cover::PIFront>, kPlainForm},
    {"PIBCoverPaperProFileID", ProfileId<Cover::PIBack>, kPlainForm},
    {"PBTray", PBTray, kPlainForm},
    {"PBPaperProfileSize", PBPaperProfileSize, kPlainForm},
    {nullptr, nullptr, 0},
};
