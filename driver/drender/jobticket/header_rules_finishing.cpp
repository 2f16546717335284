// Finishing, cover and insert entries of the job header whose choice needs more than one value, or that
// leave a value in the PDEV for the commands and pages after them.
#include "drender/jobticket/header_rules_finishing.h"

#include <algorithm>
#include <cstring>

#include "drender/jobticket/custom_papers.h"
#include "common/registry_lists.h"
#include "plat/win.h"

// Returns 1 if a row of the per-page list asks for tab paper, else 0. The scan runs on temporary
// copies that are freed before the return, so the PDEV's own list is left unchanged.
int JobUsesTabPaper(XlPDEV* pdev) {
    const auto* list = pdev ? static_cast<const InterSheetList*>(pdev->pInterSheetList) : nullptr;
    if (!list) return 0;
    const DWORD declared = list->ISPageListNum;
    // The clamped count sizes the allocation, the copy and the loop alike, so the three must keep
    // using n. A list that declares 10 rows under a limit of 8 has rows 0 to 7 looked at.
    const DWORD n = std::min(declared, PerPageRowLimit());
    if (n == 0 || !list->pRows) return 0;
    auto* header = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    auto* rows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(ISPageListData)));
    int uses = 0;
    // A failed allocation gives the same answer as a job without tab paper.
    if (header && rows) {
        std::memcpy(header, list, sizeof *header);
        std::memcpy(rows, list->pRows, SIZE_T(n) * sizeof(ISPageListData));
        // Stops at the first row that is set. The comparison turns a nonzero flag into exactly 1,
        // which RuleTabIndexInfo tests for.
        for (DWORD i = 0; i < n && !uses; ++i) uses = rows[i].fgUseTabPaper != 0;
    }
    // One allocation may have failed while the other succeeded, so each block is checked and freed
    // by itself.
    if (header) GlobalFree(header);
    if (rows) GlobalFree(rows);
    return uses;
}

namespace header_rules {

using devmodel::UiDeviceModel;

// The printer collates, so every page goes out once with the job's copy count.
void RuleCollate(const HeaderWalk& w) {
    // Either the public DEVMODE field or the driver's own flag is enough. wPageCopies changes in
    // this branch alone; with collation off it keeps the value it had.
    if (w.pdev->pdmState->dm.dm.dmCollate == 1 || w.oem.bCollate) {
        w.Write("CollateON");
        w.pdev->wPageCopies = w.oem.nCopies;
        return;
    }
    w.Write("CollateOFF");
}

void RuleJobOffset(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    if (!o.bJobOffset) return w.Write("JobOffsetOFF");
    w.Write("JobOffsetON");
    // A second entry says what is offset. Without collation it is the sheets. With it,
    // bOffset_SortOn is asked first and wins if both flags are 1; bOffset_SortOnSheetsCopies alone
    // gives both names.
    if (!o.bCollate) w.Write("SheetsOffset");
    else if (o.bOffset_SortOn == 1) w.Write("CopiesOffset");
    else if (o.bOffset_SortOnSheetsCopies == 1) w.WriteAll("CopiesOffset", "SheetsOffset");
    else w.Write("SheetsOffset");
}

// The chapter commands read the job's own per-page list: its inserted sheets move the chapters' pages, so the
// list is handed over before the command is written.
void RuleChapter(const HeaderWalk& w) {
    // Chapter mode without a page list counts as off. The ticket receives the PDEV's list pointer
    // itself, not a copy, so that list must outlive the ticket's use of it.
    if (w.oem.bChapterMode && w.oem.szChapterPage[0] != 0) {
        w.pdev->jobTicket.pPerPageList = static_cast<InterSheetList*>(w.pdev->pInterSheetList);
        w.Write("ChapterON");
        return;
    }
    w.Write("ChapterOFF");
}

// The key comes from the model's own staple table. No stapling, no model and a mode missing from
// the table all leave match null and end in StapleOFF.
void RuleStaple(const HeaderWalk& w) {
    const devmodel::OptionItemB* match = nullptr;
    if (w.oem.bStaple && w.model)
        devmodel::ForEachRow(w.model->pStaple, [&](const devmodel::OptionItemB& r) {
            if (r.nValue == LONG(w.oem.nStapleMode)) match = &r;
            return !match;
        });
    if (match) return WriteKey(w, match->szKey);
    w.Write("StapleOFF");
}

// Uses fixed names instead of the model's table. Plain stapling takes precedence:
// bCenterStapleFold matters only while bStaple is off, where a count of 1 gives CenterStaple4P.
void RuleFinish(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    if (!o.bStaple) {
        if (!o.bCenterStapleFold) return w.Write("FinishNone");
        return w.Write(o.nCenterStapleCount == 1 ? "CenterStaple4P" : "CenterStaple");
    }
    // Modes 5 to 7 share one name here; they are also the modes for which the StapleWidth row
    // opens. A mode outside 3 to 8 gives FinishNone even though stapling is on.
    switch (o.nStapleMode) {
    case 3: return w.Write("FinishLeft1Point");
    case 4: return w.Write("FinishRight1Point");
    case 5: case 6: case 7: return w.Write("FinishAny2Point");
    case 8: return w.Write("CenterStaple");
    default: return w.Write("FinishNone");
    }
}

// A paper-profile index of 510 names no profile the printer keeps: the size goes out without it.
void RulePerfectBindMode(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    if (!o.bPerfectBinding) return w.Write("PBMode_OFF");
    w.Write(o.nCoverMode == 3 || o.nCoverMode == 4 ? "PBMode_ON" : "PBMode_ExceptNin1");
    // An EntryPaperType of 2 settles the cover by its profile, and the media name below is then
    // not tried, even if the size switch is off or the index is 0. Index 7 writes the profile and
    // the size, index 510 the size alone.
    if (w.Switch(&UiDeviceModel::EntryPaperType) == 2) {
        const SHORT profile = o.PBCoverPPFValue.nPPFIndex;
        if (!w.Switch(&UiDeviceModel::PBCoverSize) || profile == 0) return;
        if (profile != 510) w.Write("PBPaperProfile");
        w.Write("PBPaperSize");
    } else if (w.Switch(&UiDeviceModel::EntryPaperName) && o.nCoverTray >= 1 && o.nCoverTray <= 8) {
        w.Write("PBUserMediaName");
    }
}

void RuleExtFNSMode(const HeaderWalk& w) {
    if (!w.Switch(&UiDeviceModel::ExtFNSMode)) return;
    // The two units are judged separately and each gets its own entry. With nExtFNSMode 1, the
    // first selected and the middle one not, the result is ExtFNSMode_Off and ExtFNSMode2_Inline.
    const BOOL unit = w.Selected("OpExtFNSUnit", "DisOpExtFNSUnit");
    const BOOL middle = w.Selected("OpExtFNSUnit_Middle", "DisOpExtFNSUnit_Middle");
    const bool inline1 = w.oem.nExtFNSMode == 1;
    w.Write(inline1 && !unit ? "ExtFNSMode_Inline" : "ExtFNSMode_Off");
    w.Write(inline1 && !middle ? "ExtFNSMode2_Inline" : "ExtFNSMode2_Off");
}

namespace {

// What differs between front and back cover, filled by position. The names at the end are all
// plain strings, so a swapped pair would still compile and write the wrong entry.
struct CoverSide {
    BYTE on;
    LONG driverPrints;      // the model's feature flag: the driver prints this cover itself
    BYTE mode;
    LONG profileSwitch;
    const PPFValue& profile;
    SHORT tray;
    const char *off, *blank, *print, *paperProfile, *insertPage, *feedDirection, *colorName, *userSize, *size;
};

// The cover's own entry goes out first, then its options, each behind its model switch. A cover
// that is off or printed by the driver writes the off name and no options.
void CoverRule(const HeaderWalk& w, const CoverSide& c) {
    if (!c.on || c.driverPrints) return w.Write(c.off);
    w.Write(c.mode == 4 ? c.blank : c.mode == 5 ? c.print : c.off);
    if (c.profileSwitch && c.profile.nPPFIndex != 0) w.Write(c.paperProfile);
    if (w.Switch(&UiDeviceModel::FBCover_InsertPage) && c.mode == 4) w.Write(c.insertPage);
    if (w.Switch(&UiDeviceModel::FeedDirection)) w.Write(c.feedDirection);
    if (w.Switch(&UiDeviceModel::PaperColorName)) w.Write(c.colorName);
    if (w.Switch(&UiDeviceModel::PPS_OutPaperSize))
        w.Write(c.profile.nPPFIndex != 0 && IsCoverOnUserPaper(w.pdev, c.profile, c.tray) == 1 ? c.userSize : c.size);
}

// The same idea for inserter covers. The question about user paper is a function pointer because
// front and back ask different ones; a result of exactly 1 means yes.
struct InserterCover {
    BYTE on;
    int (*onUserPaper)(XlPDEV*);
    const char *pjl, *paperProfile, *feedDirection, *userSize, *size, *colorName;
};

// The paper-profile switch governs every option behind the cover's own.
void InserterCoverRule(const HeaderWalk& w, const InserterCover& c) {
    // Unlike CoverRule, an unused cover writes nothing here. The off name comes from the
    // PIFrontCover and PIBackCover rows, which are open while PICover_PaperProfile is off.
    if (!c.on) return;
    w.Write(c.pjl);
    if (!w.Switch(&UiDeviceModel::PICover_PaperProfile)) return;
    w.Write(c.paperProfile);
    if (w.Switch(&UiDeviceModel::FeedDirection)) w.Write(c.feedDirection);
    if (w.Switch(&UiDeviceModel::PPS_OutPaperSize)) w.Write(c.onUserPaper(w.pdev) == 1 ? c.userSize : c.size);
    if (w.Switch(&UiDeviceModel::PaperColorName)) w.Write(c.colorName);
}

}  // namespace

void RuleFrontCover(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    // Feature flag 2 belongs to the front cover and flag 3 to the back; the rows for the covers'
    // media names test the same flags and must stay in step.
    CoverRule(w, {o.bFrontCover, devmodel::GetModelFeatureFlag(2), o.nFrontCoverMode,
                  w.Switch(&UiDeviceModel::FCover_PaperProfile), o.FCoverPPFValue, o.nFrontCoverTray,
                  "FrontCoverOFF", "Blank_Fcover_PJL", "Print_Fcover_PJL", "FCover_PaperProfile", "FCover_InsertPage",
                  "FCover_FeedDirection", "FCover_MediaColorName", "FCover_UserPaperSize", "FCover_PaperSize"});
}

void RuleBackCover(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    CoverRule(w, {o.bBackCover, devmodel::GetModelFeatureFlag(3), o.nBackCoverMode,
                  w.Switch(&UiDeviceModel::BCover_PaperProfile), o.BCoverPPFValue, o.nBackCoverTray,
                  "BackCoverOFF", "Blank_Bcover_PJL", "Print_Bcover_PJL", "BCover_PaperProfile", "BCover_InsertPage",
                  "BCover_FeedDirection", "BCover_MediaColorName", "BCover_UserPaperSize", "BCover_PaperSize"});
}

void RulePIFrontCover2(const HeaderWalk& w) {
    InserterCoverRule(w, {w.oem.CoverMFP.bPIFCover, IsPIFCoverOnUserPaper, "PIFCover_PJL", "PIFCover_PaperProfile",
                          "PIFCover_FeedDirection", "PIFCover_UserPaperSize", "PIFCover_PaperSize",
                          "PIFCover_MediaColorName"});
}

void RulePIBackCover2(const HeaderWalk& w) {
    InserterCoverRule(w, {w.oem.CoverMFP.bPIBCover, IsPIBCoverOnUserPaper, "PIBCover_PJL", "PIBCover_PaperProfile",
                          "PIBCover_FeedDirection", "PIBCover_UserPaperSize", "PIBCover_PaperSize",
                          "PIBCover_MediaColorName"});
}

// Both tab banks are told; the variables of each read the bank iTabBank names.
void RuleTabIndexInfo(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    // JobUsesTabPaper comes last because it allocates and copies the list; the cheaper tests spare
    // most of that work when they fail.
    if (!w.Switch(&UiDeviceModel::TabIndexInfoPJL) || o.nTabPaperEjection != 1 || o.CoverMFP.bUsePerPageSet != 1 ||
        JobUsesTabPaper(w.pdev) != 1)
        return;
    // The bank has to be set before each write, because the entry's variables read it while being
    // written. It stays at 2 afterwards.
    w.pdev->jobTicket.iTabBank = 1;
    w.Write("TabIndexInfo");
    w.pdev->jobTicket.iTabBank = 2;
    w.Write("TabIndexInfo");
}

}  // namespace header_rules
