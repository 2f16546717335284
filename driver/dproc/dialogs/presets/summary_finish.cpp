// The Finish and Cover Page pages of the settings summary: stapling, punching, folding and the other
// finishers with the perfect-binding group; the covers, the inserted covers, the per-page lists and the
// transparency interleave.
#include <string>

#include "common/section_readers.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/dialogs/presets/summary_rows.h"
#include "dproc/frame/preview/paper_view.h"
#include "dproc/dialogs/paper/user_paper_units.h"

namespace {

// This profile index marks a cover size entered by the user. Zero means the first listed size, and
// other values a named profile.
constexpr SHORT kPBUserPaper = 510;
// Option values run from 1 to this count, while the set's array of lists starts at 0, so list n is
// at index n - 1.
constexpr int kPerPageLists = 10;

std::u16string mm(LONG tenths) { return SummaryFixed(tenths, 1, 1); }

std::u16string ratio(LONG v, LONG d)
{
    WCHAR buf[64];
    FormatDecimalRatio(v, d, buf);
    return buf;
}

// The display name of the list's nth row (0 first); empty when the list is shorter.
std::u16string nth_name(const OptionItem* pList, int n)
{
    // The walk stops at a null item, a record shorter than OptionItem or an empty key. n is
    // compared before it is lowered: with n = 1 the first row fails and leaves 0, and the second
    // row matches.
    for (const OptionItem* it = pList; it && it->cb >= sizeof(OptionItem) && it->key[0]; it = NextOptionItem(it))
        if (n-- == 0) return SummaryField(it->name, 48);
    return {};
}

std::u16string cut(std::u16string text)
{
    // Cutting at 259 characters leaves room for the terminator in a SUMMARY_TEXT_CCH buffer.
    if (text.size() > SUMMARY_TEXT_CCH - 1) text.resize(SUMMARY_TEXT_CCH - 1);
    return text;
}

// Index 0 gives the name of the model's first cover size. Index 510 gives the second name with the
// user's measurements behind it, and any other index gives the profile name stored in the preset.
std::u16string cover_size(const OEMDEV& b, const UiDeviceModel& m)
{
    const SHORT index = b.PBCoverPPFValue.nPPFIndex;
    if (index == 0) return nth_name(m.pPBCoverSize, 0);
    if (index != kPBUserPaper) return SummaryField(b.PBCoverPPFValue.szPPFName, 64);
    const std::u16string name = nth_name(m.pPBCoverSize, 1);
    // The preset stores the size separately for each unit. Unit 0 reads the metric pair in tenths
    // of a millimetre, so 2100 by 2970 is formatted with a divisor of 10; any other unit reads the
    // inch pair.
    if (b.byPB_UserPaperUnit == 0) {
        const SIZE16 s = b.sizPB_UserPaperMM;
        return cut(name + u" (" + ratio(s.cx, 10) + u"x" + ratio(s.cy, 10) + u"mm)");
    }
    const SIZE32 s = b.sizPB_UserPaperIN;
    // The inch divisor depends on the model's precision, so the stored inch values are read in the
    // current model's scale.
    const LONG div = userpaper::InchScale(userpaper::IsFineUnitModel(&m));
    return cut(name + u" (" + ratio(s.cx, div) + u"x" + ratio(s.cy, div) + u"\")");
}

// A tray's entry name, or the vocabulary's not-set text when none is chosen.
std::u16string entry_name(const TrayEntryName& e)
{
    // Index 0 means that no entry is chosen; the stored name is then ignored, whatever it holds.
    const SHORT index = e.nEntryNameIndex;
    if (index) return SummaryField(e.szValueEntryName, 128);
    return SummaryText(SummaryVocabName("SelectEntryPaperName", 0));
}

// Works like entry_name, but the caller names the not-set vocabulary because each profile slot has
// its own.
std::u16string profile_name(const PPFValue& v, LPCSTR pszNoSet)
{
    const SHORT index = v.nPPFIndex;
    if (index) return SummaryField(v.szPPFName, 64);
    return SummaryText(SummaryVocabName(pszNoSet, 0));
}

// The set's per-page list of option n (1 to 10) when it holds one with a name.
std::u16string list_name(const SettingSet& set, LONG n)
{
    // The range test comes before the array access, so an option value outside 1 to 10 gives an
    // empty name, as does a slot without a list.
    const InterSheetList* l = n >= 1 && n <= kPerPageLists ? set.apInterSheet[n - 1] : nullptr;
    return l ? SummaryField(l->InterSheetListName, INTERSHEET_NAME_CCH) : std::u16string();
}

// Adds one row for the chosen list and then one for each of the 10 lists, whether or not the
// preset holds them or the setting is on.
void per_page_rows(SummaryPageWriter& rows, const SettingSet& set, const CoverMFPInfo& c)
{
    const OptionItem* vocab = FindStaticOptionTable("PerPageSetting");
    std::u16string chosen;
    // The name saved with the preset's list wins over the fixed option name. For nPerPageList 3
    // the option valued 3 is found and apInterSheet[2] is read; if that has no name, the option's
    // own is used. A value the vocabulary lacks leaves the text empty.
    if (const OptionItem* o = paperdlg::FindOptionByValue(vocab, c.nPerPageList)) {
        chosen = list_name(set, o->value);
        if (chosen.empty()) chosen = SummaryField(o->name, 48);
    }
    rows.CheckText("ES_PerPageSetting", 0, c.bUsePerPageSet, chosen);
    const std::u16string withData = SummaryLabel("ES_PerPage_WidthData"), noData = SummaryLabel("ES_PerPage_NoData");
    for (LONG n = 1; n <= kPerPageLists; ++n) {
        const InterSheetList* l = set.apInterSheet[n - 1];
        std::u16string label = list_name(set, n);
        // A list without a name still needs a label, so the fixed name of option n is used.
        if (label.empty()) label = SummaryText(SummaryOptionName(vocab, n));
        const DWORD count = l ? DWORD(l->ISPageListNum) : 0;
        // There are three outcomes: no list passes a null value, a list with no pages gets the
        // no-data text, and a list with at least one page gets the with-data text.
        rows.Labeled(label.c_str(), 1, l ? (count ? withData : noData).c_str() : nullptr);
    }
}

// Details listed under the perfect binding row. They are added even when binding is off in the
// preset, since only the model's flags are tested here.
void perfect_binding_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m)
{
    rows.Vocab("ES_PBCoverMode", 1, "PBCoverMode", b.nCoverMode);
    rows.Option("ES_PBCoverTray", 1, m.pPBCoverTray, b.nCoverTray);
    // The cover size needs entry paper type 2 and the entry name below needs type 1, so at most
    // one of these two rows appears.
    if (m.bPBCoverSize && m.nEntryPaperType == 2) rows.Text("ES_PBCoverSize", 1, cover_size(b, m));
    if (m.bEntryPaperName && m.nEntryPaperType == 1)
        rows.Text("ES_EntryNameSetting_PBTray", 1, entry_name(b.TrayEntryNameSetInfo.PBTaryEntryName));
    if (m.bPBCoverGlossyMode) rows.Check("ES_PBCoverGlossyMode", 1, b.bCoverGlossyMode);
    if (m.bCrease) {
        rows.Check("ES_PBCoverCrease", 1, b.nPBCoverCrease);
        // The crease side sits one level deeper because it belongs to the crease check above it.
        rows.Vocab("ES_PBCoverCreaseSide", 2, "PBCoverCreaseSide", b.nPBCoverCreaseSide);
    }
    rows.Check("ES_PBCoverDuplex", 1, b.bCoverDuplex);
    rows.Check("ES_PBCoverTriming", 1, b.bCoverTrim);
    rows.Text("ES_PBSpinWidth", 1, mm(b.nSpinWidth_mm));
}

// A cover's mode: the fixed vocabulary when the driver prints the cover, else the model's list.
std::u16string cover_mode(LONG bByDriver, LPCSTR pszVocab, const OptionItem* pList, LONG nMode)
{
    return SummaryText(bByDriver ? SummaryVocabName(pszVocab, nMode) : SummaryOptionName(pList, nMode));
}

// What differs between the front and the back cover's rows.
struct CoverSide {
    // Both sides are initialised by position in BuildCoverSummary. Many members share the type
    // LPCSTR, so a changed order would still compile but put texts under the wrong keys; change
    // the initialisers together with this list.
    LPCSTR pszCover, pszTray, pszEntry, pszProfile, pszInsert;
    LPCSTR pszModeVocab, pszNoProfileVocab;
    // Nonzero makes cover_mode use the pszModeVocab vocabulary; zero makes it use pModes.
    LONG bByDriver;
    const OptionItem *pModes, *pTrays;
    LONG bProfile;
};

// Adds one cover's rows. The cover's on state only sets the check on the first row; tray, entry,
// profile and insert page are listed for a cover that is off as well.
void cover_rows(SummaryPageWriter& rows, const UiDeviceModel& m, const CoverSide& s, LONG on, LONG mode, LONG tray,
                const TrayEntryName& entry, const PPFValue& profile, LONG insertPage)
{
    rows.CheckText(s.pszCover, 0, on, cover_mode(s.bByDriver, s.pszModeVocab, s.pModes, mode));
    rows.Option(s.pszTray, 1, s.pTrays, tray);
    if (m.bEntryPaperName && m.nEntryPaperType == 1) rows.Text(s.pszEntry, 1, entry_name(entry));
    if (s.bProfile && m.nEntryPaperType == 2) rows.Text(s.pszProfile, 1, profile_name(profile, s.pszNoProfileVocab));
    if (m.bFBCover_InsertPage) rows.Text(s.pszInsert, 1, SummaryInt(insertPage));
}

}  // namespace

// A row's presence depends on what the model supports, not on whether the preset turns the
// function on. A model with stapling therefore shows the staple row and its mode even for a preset
// with stapling off. pSet and its pPrivate must not be null.
void BuildFinishSummary(PageContext, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);

    if (m.bStaple) rows.CheckText("ES_Staple", 0, b.bStaple, SummaryText(SummaryOptionName(m.pStaple, b.nStapleMode)));
    if (m.bStapleWidth) rows.Option("ES_StapleWidth", 1, m.pStapleWidth, b.nStapleWidth);
    if (m.bHolePunch) rows.CheckText("ES_HolePunch", 0, b.bPunch, SummaryText(SummaryOptionName(m.pHolePunch, b.nPunchNum)));
    if (m.bFolding) rows.CheckText("ES_Folding", 0, b.bFolding, SummaryText(SummaryOptionName(m.pFolding, b.nFoldingMode)));
    if (m.bCenterStaple) rows.Check("ES_CenterStaple", 0, b.bCenterStapleFold);
    // This flag is tested apart from bCenterStaple, so the count and square fold rows do not
    // depend on the row above being present.
    if (m.bSetCenterStaple) {
        rows.Vocab("ES_CenterStapleCount", 1, "CenterStapleCount", b.nCenterStapleCount);
        rows.Check("ES_SquareFold", 1, b.bSquareFold);
        rows.Text("ES_SquareFoldSpin", 2, SummaryInt(b.nSquareFoldSpin));
    }
    if (m.bCenterErase) rows.Check("ES_CenterErase", 0, b.bCenterErase);
    if (m.bTrim) rows.Check("ES_Trim", 0, b.bTrim);
    // The three positions go through mm, which takes tenths, and are listed whichever slit mode is
    // chosen.
    if (m.bSlit) {
        rows.Check("ES_Slit", 0, b.bSlit);
        rows.Vocab("ES_Slit_cb", 0, "Slit_cb", b.nSlit);
        rows.Text("ES_TopSlitPostion", 2, mm(b.nTopSlitPostionMM));
        rows.Text("ES_bottomSlitPostion", 2, mm(b.nBottomSlitPostionMM));
        rows.Text("ES_BodySlitPostion", 2, mm(b.nBodySlitPostionMM));
    }
    if (m.bDivideOutput) {
        rows.Check("ES_DivideOutput", 0, b.bPageLoop);
        rows.Text("ES_DivideFinish", 1, SummaryInt(b.nPageLoopNum));
    }
    if (m.bOutputTray) rows.Option("ES_OutputTray", 0, m.pOutputTray, b.nOutBin);
    if (m.bOutputOrder) rows.Option("ES_OutputOrder", 0, m.pOutputOrder, b.nOutputMode);
    if (m.bExtFNSMode) rows.Check("ES_ExtFNSMode", 0, b.nExtFNSMode);
    if (m.bPaperArrangement) rows.Option("ES_PaperArrangement", 0, m.pPaperArrangement, b.bPaperArrangement);
    if (m.bTabPaperEjection) rows.Check("ES_TabPaperEjection", 0, b.nTabPaperEjection);
    if (m.bPileMode) rows.Check("ES_PileMode", 0, b.bPileMode);
    if (m.bTandem) rows.Check("ES_Tandem", 0, b.bTandem);
    // The same flag also controls the cover crease rows inside the perfect binding group.
    if (m.bCrease) {
        // Every crease position is shown, whichever count is chosen.
        rows.Check("ES_Crease", 0, b.bCrease);
        rows.Vocab("ES_CreaseSide", 0, "CreaseSide", b.bCreaseSide);
        rows.Vocab("ES_Crease_cb", 1, "Crease_cb", b.nCreasePos);
        rows.Text("ES_Crease_One_Pos", 1, mm(b.nCrease_One_Pos_MM));
        rows.Text("ES_Crease_Two_Pos", 1, mm(b.nCrease_Two_Pos_MM));
        rows.Text("ES_Crease_Tri_Pos", 1, mm(b.nCrease_Tri_Pos_MM));
        rows.Text("ES_Crease_For_Pos", 1, mm(b.nCrease_For_Pos_MM));
    }
    if (m.bRingBinding) {
        rows.Check("ES_RingBinding", 0, b.bRingBinding);
        rows.Choice("ES_RB_FrontFace", 1, b.bRB_FrontFace, "ES_RB_FrontFaceOut", "ES_RB_FrontFaceIn");
        rows.Choice("ES_RB_BackFace", 1, b.bRB_BackFace, "ES_RB_BackFaceOut", "ES_RB_BackFaceIn");
    }
    // The group's details are added straight after its check row so that they appear indented
    // beneath it.
    if (m.bPerfectBinding) {
        rows.Check("ES_PerfectBinding", 0, b.bPerfectBinding);
        perfect_binding_rows(rows, b, m);
    }
}

// Lists the front cover, the back cover, the inserted covers, the per-page lists and the
// interleave, in that order. Most values come from the block or its CoverMFP part, but the
// per-page lists hang on the set itself, which is why per_page_rows takes the whole set.
void BuildCoverSummary(PageContext, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const CoverMFPInfo& c = b.CoverMFP;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);
    const bool profiles = m.nEntryPaperType == 2;

    // front and back must fill the same members in the same order; they differ only in keys,
    // vocabularies and the model's fields for that side.
    const CoverSide front = {"ES_FrontCover", "ES_FCoverTray", "ES_EntryNameSetting_FCTray", "ES_FCover_PaperProfile",
                             "ES_FCover_InsertPage", "FrontCover", "FCover_PaperProfile", m.bFCoverPrintByDriver,
                             m.pFCover, m.pFCoverTray, m.bFCover_PaperProfile};
    const CoverSide back = {"ES_BackCover", "ES_BCoverTray", "ES_EntryNameSetting_BCTray", "ES_BCover_PaperProfile",
                            "ES_BCover_InsertPage", "BackCover", "BCover_PaperProfile", m.bBCoverPrintByDriver,
                            m.pBCover, m.pBCoverTray, m.bBCover_PaperProfile};
    cover_rows(rows, m, front, b.bFrontCover, b.nFrontCoverMode, b.nFrontCoverTray, b.TrayEntryNameSetInfo.FCTaryEntryName,
               b.FCoverPPFValue, b.FCoverInsertPageNum);
    cover_rows(rows, m, back, b.bBackCover, b.nBackCoverMode, b.nBackCoverTray, b.TrayEntryNameSetInfo.BCTaryEntryName,
               b.BCoverPPFValue, b.BCoverInsertPageNum);

    if (m.bPICover) {
        // The profile rows need both the model's flag and entry paper type 2. One result serves
        // the front and the back insert, so their profile rows appear or vanish together.
        const bool piProfiles = m.bPICover_PaperProfile && profiles;
        // The text beside the check is the tray the inserted cover is fed from, not a print mode
        // as for the printed covers above.
        rows.CheckText("ES_PIFrontCover", 0, c.bPIFCover, SummaryText(SummaryOptionName(m.pPIFrontCover, c.nPIFCoverTray)));
        if (piProfiles)
            rows.Text("ES_PIFCover_PaperProfile", 1, profile_name(c.PIFCoverPPFValue, "PIFCover_PaperProfile"));
        if (m.bPICover_InsertPage) rows.Text("ES_PIFInsertPage", 1, SummaryInt(c.nPIFCoverNum));
        rows.CheckText("ES_PIBackCover", 0, c.bPIBCover, SummaryText(SummaryOptionName(m.pPIBackCover, c.nPIBCoverTray)));
        if (piProfiles)
            rows.Text("ES_PIBCover_PaperProfile", 1, profile_name(c.PIBCoverPPFValue, "PIBCover_PaperProfile"));
        if (m.bPICover_InsertPage) rows.Text("ES_PIBInsertPage", 1, SummaryInt(c.nPIBCoverNum));
    }
    if (m.bPerPageSetting) per_page_rows(rows, *pSet, c);
    if (m.bOHP_Interleave) {
        rows.CheckText("ES_OHP_Interleave", 0, b.bOHP, SummaryText(SummaryOptionName(m.pOHP_Interleave, b.nOHPMode)));
        // The interleave tray is listed even when the interleave itself is off.
        rows.Option("ES_OHPIntTray", 1, m.pOHPIntTray, b.nOHPTray);
    }
}
