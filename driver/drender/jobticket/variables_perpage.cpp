// Job variables of the per-page entry being written and of the tab banks.
#include <cstdio>
#include <cstring>

#include "drender/core/user_values.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/jobticket/custom_papers.h"
#include "drender/jobticket/tray_media.h"
#include "drender/jobticket/variable_sources.h"

using namespace jobvars;
using devmodel::UiDeviceModel;

namespace {

// Turns the per-page entry being written, and the tab banks, into the text of job variables. The
// position comes from the job ticket in the PDEV (iPerPageEntry, iTabBank), so it has to be set
// before a formatter runs. PPSParam and FormatPPSParam2 build the same thirteen-field line and
// share TailWords for its last five fields. They differ in where the media words come from: the
// first uses the tray's paper record, the second goes through MediaClassTable. A formatter that
// has nothing to say returns 0 without writing a value.
constexpr DWORD kTabKindAt = 16;

LONG TabKind(const InterSheetList& list, LONG bank) {
    // Banks count from 1; any other number has no tab data and reads as kind 0, which TabWord
    // turns into NONE.
    if (bank != 1 && bank != 2) return 0;
    LONG kind;
    // The kind lies inside a plain byte block, so it is copied out rather than read through a cast
    // pointer.
    std::memcpy(&kind, (bank == 1 ? list.TabSettingData1 : list.TabSettingData2) + kTabKindAt, sizeof kind);
    return kind;
}
// Kind 1 carries no digit: 1 gives TAB, 2 gives TAB2, 15 gives TAB15, and 0 or 16 gives NONE.
void TabWord(LONG kind, char word[16]) {
    if (kind == 1) std::snprintf(word, 16, "TAB");
    else if (kind >= 2 && kind <= 15) std::snprintf(word, 16, "TAB%d", int(kind));
    else std::snprintf(word, 16, "NONE");
}

// The staple word of an entry: 255 follows the job, 1 the job's mode, other values are page codes.
const char* EntryStapleWord(const OEMDEV& o, const ISPageListData& e, bool pitch) {
    // The width has its own 255 marker and is settled apart from the staple code, so an entry may
    // follow the job in one and not in the other.
    const LONG width = e.nStapleWidth == 255 ? o.nStapleWidth : e.nStapleWidth;
    LONG mode;
    if (e.nStaple == 255) {
        // Centre stapling with fold is tested before bStaple, so it wins whatever the job's staple
        // switch and mode say.
        if (o.bCenterStapleFold) return "CENTER";
        mode = o.bStaple ? o.nStapleMode : 0;
    } else if (e.nStaple == 1) {
        // Unlike 255, this takes the job's mode even when bStaple is off, and does not look at
        // centre stapling.
        mode = o.nStapleMode;
    } else {
        switch (e.nStaple) {
        case 261: mode = 3; break;
        case 262: mode = 4; break;
        // Three page codes fall together on mode 5; StapleWord cannot tell them apart afterwards.
        case 263: case 264: case 265: mode = 5; break;
        case 266: return "CENTER";
        default: return "OFF";
        }
    }
    const char* w = StapleWord(mode, width, pitch);
    // The result goes straight into a %s field, so a null word becomes an empty one.
    return w ? w : "";
}

// Recognises the tray by its model key, PITray1 to PITray5 in either letter case, not by its
// number. A tray with no model row counts as an ordinary one.
bool IsPostInserterTray(LONG tray) {
    const devmodel::InTrayRow* t = TrayRow(tray);
    if (!t) return false;
    for (int k = 1; k <= 5; ++k) {
        char key[24];
        std::snprintf(key, sizeof key, "PITray%d", k);
        if (devmodel::EqualNoCase(t->szTrayKey, key)) return true;
    }
    return false;
}

// Fields 9 to 13 of both per-page lines: tab, staple and punch words, the staple end and the page ranges.
struct PerPageTail {
    char tab[16];
    const char* staple;
    const char* hole;
    const char* end;
    const char* ranges;
};
PerPageTail TailWords(XlPDEV* pdev, const ISPageListData& e, const InterSheetList& list) {
    const UiDeviceModel* m = Model();
    const OEMDEV& o = Oem(pdev);
    PerPageTail t{};
    // fgUseTabPaper doubles as the bank number: 0 means no tab paper, 1 or 2 picks the bank whose
    // kind is read.
    TabWord(e.fgUseTabPaper == 0 ? 0 : TabKind(list, e.fgUseTabPaper), t.tab);
    t.staple = EntryStapleWord(o, e, m && m->PPS_StapleWidth);
    t.hole = "OFF";
    if (m && m->PPS_HolePunch) {
        // With nPunchNum 3 and bPunch off, an entry of 255 yields count 0 while an entry of 1
        // still yields 3. Other entry values never reach PunchWord and stay OFF.
        const LONG count = e.nHolePunch == 255 ? (o.bPunch ? o.nPunchNum : 0) : e.nHolePunch == 1 ? o.nPunchNum : 0;
        t.hole = e.nHolePunch == 255 || e.nHolePunch == 1 ? PunchWord(count) : "OFF";
    }
    t.end = e.fgStapleEnd == 1 ? "END" : "CONT";
    const SHORT i = pdev->jobTicket.iPerPageEntry;
    t.ranges = pdev->jobTicket.apszPageRanges ? pdev->jobTicket.apszPageRanges[i] : "";
    // Both a missing table and a null slot in it end as an empty last field, so the line keeps its
    // thirteen fields.
    if (!t.ranges) t.ranges = "";
    return t;
}

DWORD EntryMode(XlPDEV* pdev) {
    const SHORT i = pdev->jobTicket.iPerPageEntry;
    // Without a mode table the mode is 0, which both per-page lines treat as outside the printing
    // modes 1 to 3.
    return pdev->jobTicket.anPerPageMode ? pdev->jobTicket.anPerPageMode[i] : 0;
}
const char* DuplexWord(DWORD mode, const OEMDEV& o) {
    if (mode == 2) return "ON";
    // Mode 3 leaves the choice to the job: nDuplex 1 gives OFF, any other value ON. Mode 2 is ON
    // regardless of the job.
    if (mode == 3) return o.nDuplex == 1 ? "OFF" : "ON";
    return "OFF";
}
LONG EntryTray(const OEMDEV& o, const ISPageListData& e) {
    return e.nPaperSource == kSameAsJobTray ? o.nDefaultSource : e.nPaperSource;
}

int PPSParam(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const ISPageListData* e = CurrentEntry(pdev);
    const InterSheetList* list = PerPageList(pdev);
    if (!e) return 0;
    const UiDeviceModel* m = Model();
    const OEMDEV& o = Oem(pdev);
    const DWORD mode = EntryMode(pdev);
    const char* print = "PRINT";
    const char* duplex = DuplexWord(mode, o);
    // Modes 1 to 3 print. Any other mode is a blank sheet, except on tab paper when the model's
    // PPS_TabPaperSetting is 2.
    if (mode != 1 && mode != 2 && mode != 3)
        print = e->fgUseTabPaper != 0 && m && m->PPS_TabPaperSetting == 2 ? "PRINT" : "BLANK";
    LONG tray = EntryTray(o, *e);
    const devmodel::InTrayRow* t = TrayRow(tray);
    const char *type = "NOSET", *weight = "NOSET", *color = "NOSET", *punch = "OFF";
    // Post-inserter trays skip the paper record lookup, so their media fields keep NOSET and the
    // punch field keeps OFF.
    if (!IsPostInserterTray(tray))
        if (const PTInfo* r = FindTrayPaperRecord(SHORT(tray), o); r && m) {
            // The record holds numbers; the model's option lists turn them into words, and a value
            // the model does not list falls back to NOSET.
            type = ExtraByValue(m->pMediaType, r->nPaperType2, "NOSET");
            weight = ExtraByValue(m->pMediaWeight, r->nPaperWeight, "NOSET");
            color = ExtraByValue(m->pMediaColor, r->nPaperColor, "NOSET");
            punch = r->nPaperPrePunched ? "ON" : "OFF";
        }
    const PerPageTail w = TailWords(pdev, *e, *list);
    char line[1024];
    std::snprintf(line, sizeof line, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", print, BindingWord(pdev), duplex,
                  t ? t->szTrayText : "", type, weight, color, punch, w.tab, w.staple, w.hole, w.end, w.ranges);
    return PutWord(line, utf8, out, limit);
}

int OutPaperSizeName(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const ISPageListData* e = CurrentEntry(pdev);
    if (!e) return 0;
    // Size 0 is a setting of its own and must be caught before the lookup. An unknown size still
    // writes an empty word instead of returning 0.
    if (e->nOutPaperSize == 0) return PutWord("THRU", utf8, out, limit);
    const devmodel::PaperEntry* p = devmodel::FindPaperEntry(Model(), e->nOutPaperSize);
    return PutWord(p ? p->szShortName : "", utf8, out, limit);
}

int OutPaperSizeUserPaper(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const ISPageListData* e = CurrentEntry(pdev);
    if (!e || e->nOutPaperSize != devmodel::kCustomPaper) return 0;
    LONG cx = e->sizPPS_UserPaperMM_cx, cy = e->sizPPS_UserPaperMM_cy;
    // The printer's default size replaces the entry's only when a profile is chosen, the model has
    // the switch and the profile itself names no paper.
    if (e->nPaperProFileInfoIndex != 0 && MODEL_SWITCH(PaperProfileDontCare) && e->PPF_nPPFPaper == 0) {
        DWORD v = 0;
        // Width and height are replaced separately: if one query fails, that side keeps the
        // entry's own millimetres.
        if (GetOutCustomPaperWidthDefault(pdev->hPrinter, &v)) cx = LONG(v);
        if (GetOutCustomPaperHeightDefault(pdev->hPrinter, &v)) cy = LONG(v);
    }
    char line[48];
    std::snprintf(line, sizeof line, "M,%d,%d", int(cx), int(cy));
    return PutWord(line, utf8, out, limit);
}

int PaperProfile(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const ISPageListData* e = CurrentEntry(pdev);
    // Index 0 stands for no profile, so no value is written for it.
    if (!e || e->nPaperProFileInfoIndex == 0) return 0;
    return PutNumber(e->nPaperProFileInfoIndex, utf8, out, limit);
}

int FeedDirection(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const ISPageListData* e = CurrentEntry(pdev);
    const UiDeviceModel* m = Model();
    if (!e || !m) return 0;
    const char* text = ExtraByValue(m->pFeedDirection, e->nFeedDirection, "");
    if (e->nPaperProFileInfoIndex != 0 && m->PaperProfileDontCare) {
        const LONG v = ProfileFeedDirection(pdev, e->PPF_nPPFFeedDirection);
        // The entry's own word is passed as the fallback, so a profile direction the model does
        // not list leaves the earlier result in place. That is why the entry's lookup comes first.
        text = ExtraByValue(m->pFeedDirection, v, text);
    }
    return PutWord(text, utf8, out, limit);
}

int UserMediaName(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const ISPageListData* e = CurrentEntry(pdev);
    if (!e) return 0;
    // One unit more than is copied: the 65th stays zero and ends a name that fills all 64.
    WCHAR name[65] = {};
    std::memcpy(name, e->abDialogData + 4, 64 * sizeof(WCHAR));   // +1248 of the row
    return PutOutsideText(name, 64, utf8, out, limit);
}

int MediaColorName(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const UiDeviceModel* m = Model();
    if (!m || !m->MediaTypeDetail || m->PaperColorName != 1) return 0;
    const auto* list = static_cast<const InterSheetList*>(pdev->pInterSheetList);
    const SHORT i = pdev->jobTicket.iPerPageEntry;
    // A list with rows decides alone, by the current index. An empty list gives nothing, and the
    // cover settings are consulted only when there is no list at all.
    if (list && list->ISPageListNum > 0) {
        if (!list->pRows || i < 0 || DWORD(i) >= list->ISPageListNum) return 0;
        const ISPageListData& r = list->pRows[i];
        // Only user-defined colours carry a name of their own; for others the stored name is
        // ignored.
        if (!IsUserDefineColor(r.PPF_nPPFColor)) return 0;
        return PutOutsideText(r.PPF_szPPFColorName, 128, utf8, out, limit);
    }
    if (list) return 0;
    const char* row = pdev->jobTicket.pszStartRow;
    const OEMDEV& o = Oem(pdev);
    // The start row's name selects the cover whose profile values apply. The match is exact, case
    // included, and any other row gives no value.
    const PPFValue* v = !row ? nullptr : std::strcmp(row, "FrontCover") == 0 ? &o.FCoverPPFValue
                                       : std::strcmp(row, "BackCover") == 0  ? &o.BCoverPPFValue : nullptr;
    if (!v || !IsUserDefineColor(v->nPPFColor)) return 0;
    return PutOutsideText(v->szPPFColorName, 128, utf8, out, limit);
}

int TabBankSetting(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const auto* list = static_cast<const InterSheetList*>(pdev->pInterSheetList);
    if (!list) return 0;
    const LONG bank = pdev->jobTicket.iTabBank;
    const OEMDEV& o = Oem(pdev);
    LONG paper = 0;
    // The bank's data begins with its paper number; the tab kind sits further on in the same
    // block.
    if (bank == 1 || bank == 2) std::memcpy(&paper, bank == 1 ? list->TabSettingData1 : list->TabSettingData2, 4);
    LONG tray = o.nTabIndexInfo;
    // The first row that uses this bank supplies the tray. If none does, the job's nTabIndexInfo
    // set above stays.
    for (DWORD r = 0; list->pRows && r < list->ISPageListNum; ++r)
        if (list->pRows[r].fgUseTabPaper == bank) {
            tray = list->pRows[r].nPaperSource;
            break;
        }
    const devmodel::InTrayRow* t = TrayRow(tray);
    // A tray without a row or without text is replaced by the job's tab tray; if that has no row
    // either, the field is left empty.
    if (!t || !t->szTrayText[0]) t = TrayRow(o.nTabIndexInfo);
    // Two bank paper numbers differ from the model's ids: 9 is looked up as 500 and 1 as 499.
    // Others pass unchanged.
    const LONG id = paper == 9 ? 500 : paper == 1 ? 499 : paper;
    const devmodel::PaperEntry* p = devmodel::FindPaperEntry(Model(), id);
    char tab[16];
    TabWord(TabKind(*list, bank), tab);
    char line[400];
    std::snprintf(line, sizeof line, "%s,%s,%s", t ? t->szTrayText : "", p ? p->szShortName : "", tab);
    return PutWord(line, utf8, out, limit);
}

}  // namespace

// Which paper, weight, colour and pre-printed words the printer takes for a media type of the model.
const MediaClassRow MediaClassTable[] = {
    {"Plain", "PAPER", "NORMAL", "NONE", "OFF"},
    {"Special", "SPECIAL", "NORMAL", "NONE", "OFF"},
    {"Envelope", "ENVELOPE", "NORMAL", "NONE", "OFF"},
    {"Letterhead", "LETTERHEAD", "NORMAL", "NONE", "OFF"},
    {"OHP", "TRANSPARENCY", "NORMAL", "NONE", "OFF"},
    {"SingleSided", "SINGLESIDEDONLY", "NORMAL", "NONE", "OFF"},
    {"PlainPaper2nd", "PAPER", "NORMAL", "NONE", "ON"},
    {"Thick1", "PAPER", "THICK", "NONE", "OFF"},
    {"Thick2", "PAPER", "THICK2", "NONE", "OFF"},
    {"Thick3", "PAPER", "THICK3", "NONE", "OFF"},
    {"Thick4", "PAPER", "THICK4", "NONE", "OFF"},
    {"Thick1_2nd", "PAPER", "THICK", "NONE", "ON"},
    {"Thick2_2nd", "PAPER", "THICK2", "NONE", "ON"},
    {"Thick3_2nd", "PAPER", "THICK3", "NONE", "ON"},
    {"Thick4_2nd", "PAPER", "THICK4", "NONE", "ON"},
    {"Color", "PAPER", "NORMAL", "OTHER", "OFF"},
    {"Thick1Plus", "PAPER", "THICKPLUS", "NONE", "OFF"},
    {"Thick1Plus_2nd", "PAPER", "THICKPLUS", "NONE", "ON"},
    {"", "", "", "", ""},
};
// Eighteen media keys and the empty end row. Adding a class means raising this count and keeping
// the end row last, since the search stops at the first empty key.
static_assert(sizeof(MediaClassRow) == 160 && sizeof MediaClassTable / sizeof MediaClassTable[0] == 19);

namespace {

// The class row of the media loaded in the entry's tray: the key of the model's first media type with that
// value, looked up exactly; null when either step finds nothing.
const MediaClassRow* EntryMediaClass(XlPDEV* pdev, const ISPageListData& e) {
    const UiDeviceModel* m = Model();
    const SHORT type = GetTrayMediaType(m, SHORT(EntryTray(Oem(pdev), e)), Oem(pdev));
    const devmodel::OptionItemB* row = nullptr;
    devmodel::ForEachRow(m ? m->pMediaType : nullptr, [&](const devmodel::OptionItemB& r) {
        // Returning true moves on to the next row; false stops, so the first row with the value is
        // kept when several share it.
        if (SHORT(r.nValue) != type) return true;
        row = &r;
        return false;
    });
    if (!row) return nullptr;
    for (const MediaClassRow* c = MediaClassTable; c->szKey[0]; ++c)
        if (std::strncmp(c->szKey, row->szKey, sizeof c->szKey) == 0) return c;
    return nullptr;
}

}  // namespace

int FormatPPSParam2(XlPDEV* pdev, int api, int utf8, int, char* out, DWORD limit) {
    if (api || !pdev || !pdev->pdmState) return 0;
    const ISPageListData* e = CurrentEntry(pdev);
    if (!e) return 0;
    const OEMDEV& o = Oem(pdev);
    const DWORD mode = EntryMode(pdev);
    const devmodel::InTrayRow* t = TrayRow(EntryTray(o, *e));
    // These defaults stand when the tray's media has no class row, and then tab paper does not
    // change the paper word either.
    const char *paper = "PAPER", *weight = "NORMAL", *color = "NONE";
    if (const MediaClassRow* c = EntryMediaClass(pdev, *e)) {
        // Tab paper overrides only the paper word; weight and colour still come from the class of
        // the media in the tray.
        paper = e->fgUseTabPaper != 0 ? "TAB" : c->szPaper;
        weight = c->szWeight;
        color = c->szColor;
    }
    const PerPageTail w = TailWords(pdev, *e, *PerPageList(pdev));
    char line[1024];
    // Same field order as PPSParam, but tab paper does not turn a blank sheet into PRINT here, and
    // the eighth field is fixed at OFF. The class's pre-printed word is written by
    // FormatPPSMediaPrePrinted instead.
    std::snprintf(line, sizeof line, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s",
                  mode >= 1 && mode <= 3 ? "PRINT" : "BLANK", BindingWord(pdev), DuplexWord(mode, o),
                  t ? t->szTrayText : "", paper, weight, color, "OFF", w.tab, w.staple, w.hole, w.end, w.ranges);
    return PutWord(line, utf8, out, limit);
}

int FormatPPSMediaPrePrinted(XlPDEV* pdev, int api, int utf8, int, char* out, DWORD limit) {
    if (api || !pdev || !pdev->pdmState) return 0;
    const ISPageListData* e = CurrentEntry(pdev);
    if (!e) return 0;
    const MediaClassRow* c = EntryMediaClass(pdev, *e);
    // Media of a second-side class such as Thick1_2nd gives ON; media without a class row counts
    // as not pre-printed.
    return PutWord(c ? c->szPrePrinted : "OFF", utf8, out, limit);
}

int FormatPPSInsertPage(XlPDEV* pdev, int api, int utf8, int, char* out, DWORD limit) {
    if (api || !pdev || !pdev->pdmState) return 0;
    const ISPageListData* e = CurrentEntry(pdev);
    if (!e) return 0;
    SHORT n;
    // The number takes the first two bytes of the dialog data; the media name read by
    // UserMediaName starts at byte 4 of the same block.
    std::memcpy(&n, e->abDialogData, sizeof n);   // +1244 of the row
    return PutNumber(n, utf8, out, limit);
}

// The null row ends the table, so new variables go before it. The functions share one signature,
// which is why several leave parameters unnamed.
const JobVariable kPerPageVariables[] = {
    {"PPSParam", PPSParam, kPlainForm},
    {"PerPageListOutPaperSize", OutPaperSizeName, kPlainForm},
    {"PPSOutPaperSizeUserPaper", OutPaperSizeUserPaper, kPlainForm},
    {"PerPageListPaperProFile", PaperProfile, kPlainForm},
    {"PPSFeedDirection", FeedDirection, kPlainForm},
    {"PPSUserMediaName", UserMediaName, kPlainForm},
    {"PPSMediaColorName", MediaColorName, kPlainForm},
    {"PPSTabBankSetting", TabBankSetting, kBothForms},
    {nullptr, nullptr, 0},
};
