// Job header entries of collation and finishing: output, stapling, punching, folding, binding, slitting and
// creasing, front and back covers, post-inserter covers, transparency interleaving and tab paper.
// Included by the builder alone, which checks every entry name of every group against the others.
#pragma once
#include "drender/devmodel/device_options.h"
#include "drender/jobticket/header_walk.h"

namespace header_rules {

// Has an effect beyond its entry: when collating it sets the PDEV's wPageCopies, so it has to run
// before anything that reads that count.
void RuleCollate(const HeaderWalk& w);
// Writes one entry when offsetting is off; when it is on, JobOffsetON comes first and is followed
// by what to offset.
void RuleJobOffset(const HeaderWalk& w);
void RuleChapter(const HeaderWalk& w);
// Staple, Finish and the StapleWidth row all read nStapleMode. For mode 5, Staple writes the
// model's key for 5, Finish writes FinishAny2Point and the width row opens. A new mode needs all
// three looked at.
void RuleStaple(const HeaderWalk& w);
void RuleFinish(const HeaderWalk& w);
// Cover modes 3 and 4 give PBMode_ON, the others PBMode_ExceptNin1. With binding off, PBMode_OFF
// goes out alone.
void RulePerfectBindMode(const HeaderWalk& w);
// Writes nothing on a model without the ExtFNSMode switch; otherwise it writes two entries, one
// for each unit.
void RuleExtFNSMode(const HeaderWalk& w);
// A front cover the driver prints itself is reported as FrontCoverOFF, so the printer is not asked
// to add one as well.
void RuleFrontCover(const HeaderWalk& w);
void RuleBackCover(const HeaderWalk& w);
// Works beside the PIFrontCover row. That row names the tray while PICover_PaperProfile is off;
// this rule adds profile, feed direction, size and colour while it is on. PIFCover_PJL is written
// in both cases if the cover is used.
void RulePIFrontCover2(const HeaderWalk& w);
void RulePIBackCover2(const HeaderWalk& w);
// Writes nothing unless the model switch, tab ejection, per-page settings and a row with tab paper
// all come together.
void RuleTabIndexInfo(const HeaderWalk& w);

// Entries decided by functions. The names have to differ from those in kFinishingValueRules, which
// is why the inserter rules end in 2 beside the plain PIFrontCover and PIBackCover rows.
inline constexpr HeaderRule kFinishingCodeRules[] = {
    {"Collate", RuleCollate},
    {"JobOffset", RuleJobOffset},
    {"Chapter", RuleChapter},
    {"Staple", RuleStaple},
    {"Finish", RuleFinish},
    {"PerfectBindMode", RulePerfectBindMode},
    {"ExtFNSMode", RuleExtFNSMode},
    {"FrontCover", RuleFrontCover},
    {"BackCover", RuleBackCover},
    {"PIFrontCover2", RulePIFrontCover2},
    {"PIBackCover2", RulePIBackCover2},
    {"TabIndexInfo", RuleTabIndexInfo},
};

// These conditions are plain text that relies on the o and the switch access HR_GATE provides, so
// they work only inside it. They are undefined again after the table.
#define HR_CENTER_STAPLE (o.bCenterStapleFold && HR_SWITCH(SetCenterStaple))
// For the position rows. The Slit row itself tests the model switch alone, so that Slit_Off can
// still be written when the user has slitting off.
#define HR_SLIT (o.bSlit && HR_SWITCH(Slit))
// Split the same way as slitting: the Crease row needs the switch, the rows behind it need bCrease
// too. The gate ignores nCreasePos, so all four position rows open together.
#define HR_CREASE (HR_SWITCH(Crease) && o.bCrease)
// Opens the two face rows for an nDuplex of 1 or 2 with ring binding on; other values leave both
// out.
#define HR_RING_SIMPLEX (o.bRingBinding && (o.nDuplex == 1 || o.nDuplex == 2))

// A row with no value function and no pairs has one fixed name, as OutputTray does; its gate, if
// it has one, decides whether it applies. Elsewhere the name before the pairs is the default: an
// inserter tray of 1001 has no pair and gives PIFTray1, and 1002 gives PIFTray2. In Folding,
// bFolding is asked first, so mode 0 gives HalfFoldIn; with it off, a centre-stapled job takes 3,
// FoldCntrFoldIn, and otherwise kOff gives FoldingOFF. HolePunch folds several punch numbers into
// one name: 1, 4, 5 and 6 are all TwoHoles.
inline constexpr ValueRule kFinishingValueRules[] = {
    {"OutputTray", nullptr, nullptr, "OutputTray", {}},
    {"OutputOrder", nullptr, HR_VALUE(o.nOutputMode), "FaceDownOneN",
     {{1, "FaceDownNOne"}, {2, "FaceUpNOne"}, {3, "FaceUpOneN"}}},
    {"PaperArrangement", HR_GATE(HR_SWITCH(PaperArrangement)), nullptr, "PaperArrangement", {}},
    {"PileMode", nullptr, HR_VALUE(o.bPileMode != 0), "PileModeOFF", {{1, "PileModeON"}}},
    {"Tandem", nullptr, HR_VALUE(o.bTandem != 0), "TandemOFF", {{1, "TandemON"}}},
    {"DivideFinish", HR_GATE(o.bPageLoop), nullptr, "DivideFinish", {}},
    {"GlossyMode", HR_GATE(HR_SWITCH(GlossyMode)), HR_VALUE(o.bGlossyMode != 0), "GlossyModeOFF", {{1, "GlossyModeON"}}},
    {"StapleWidth", HR_GATE(o.bStaple && o.nStapleMode >= 5 && o.nStapleMode <= 7), HR_VALUE(o.nStapleWidth),
     "StapleWidthWide", {{2, "StapleWidthNarrow"}, {1, "StapleWidthMidlle"}}},
    {"HolePunch", nullptr, HR_VALUE(o.bPunch ? LONG(o.nPunchNum) : 0), "HolePunchOFF",
     {{1, "TwoHoles"}, {4, "TwoHoles"}, {5, "TwoHoles"}, {6, "TwoHoles"},
      {2, "ThreeHoles"}, {7, "ThreeHoles"}, {8, "ThreeHoles"}, {9, "ThreeHoles"},
      {3, "FourHoles"}, {10, "FourHoles"}, {11, "FourHoles"}, {12, "FourHoles"},
      {13, "StreamHoles"}, {14, "StreamHoles"}, {15, "StreamHoles"},
      {16, "DoubleHoles"}, {17, "DoubleHoles"}, {18, "DoubleHoles"}, {19, "DoubleHoles"}}},
    {"Trim", nullptr, HR_VALUE(o.bTrim != 0), "TrimOFF", {{1, "TrimON"}}},
    {"CenterErase", nullptr, HR_VALUE(o.bCenterErase), "CenterEraseOFF", {{1, "CenterEraseON"}}},
    // Without folding, a centre-stapled booklet is still folded in the middle.
    {"Folding", nullptr, HR_VALUE(o.bFolding ? LONG(o.nFoldingMode) : o.bCenterStapleFold ? 3 : kOff), "HalfFoldIn",
     {{kOff, "FoldingOFF"}, {1, "Z_Fold2"}, {2, "Z_Fold1"}, {3, "FoldCntrFoldIn"}, {4, "HalfFoldOut"},
      {5, "LetterFoldIn"}, {6, "LetterFoldOut"}, {7, "ZigzagFoldIn"}, {8, "ZigzagFoldOut"}, {9, "DParallelFoldIn"},
      {10, "DParallelFoldOut"}, {11, "GateFoldIn"}, {12, "GateFoldOut"}, {13, "MLetterFoldIn"},
      {14, "MLetterFoldOut"}, {15, "MHalfFold"}, {16, "MHalfFoldOut"}, {17, "Z_Fold"}}},
    {"SquareFold", HR_GATE(HR_CENTER_STAPLE), HR_VALUE(o.bSquareFold != 0), "SquareFoldOFF", {{1, "SquareFoldON"}}},
    {"SquareFoldSpinScroll", HR_GATE(HR_CENTER_STAPLE && o.bSquareFold), HR_VALUE(o.nSquareFoldSpin),
     "SquareFoldSpinScroll_NORMAL",
     {{-2, "SquareFoldSpinScroll_WEAK2"}, {-1, "SquareFoldSpinScroll_WEAK"}, {1, "SquareFoldSpinScroll_STRONG"},
      {2, "SquareFoldSpinScroll_STRONG2"}}},
    {"BookletSplit", HR_GATE(HR_SWITCH(BookletSplit) && o.bBookletSplit), nullptr, "BookletSplit", {}},
    {"BookSpread", HR_GATE(HR_SWITCH(BookSpread)), HR_VALUE(o.bBookSpread != 0), "BookSpreadOFF", {{1, "BookSpreadON"}}},
    {"PBUserMediaName", HR_GATE(o.bPerfectBinding && o.nCoverTray >= 1 && o.nCoverTray <= 11), nullptr,
     "PBUserMediaName", {}},
    {"PBCoverCrease", HR_GATE(o.bPerfectBinding && o.nPBCoverCrease == 0), nullptr, "PBCoverCreaseOFF", {}},
    {"PBCoverCreaseSide", HR_GATE(o.bPerfectBinding && o.nPBCoverCrease != 0), HR_VALUE(o.nPBCoverCreaseSide),
     "PBCoverCreaseSideSpine", {{1, "PBCoverCreaseSideGutter"}, {2, "PBCoverCreaseSideSpineAndGutter"}}},
    {"RingBindMode", nullptr, HR_VALUE(o.bRingBinding != 0), "RBMode_OFF", {{1, "RBMode_ON"}}},
    {"RB_FrontFace", HR_GATE(HR_RING_SIMPLEX), HR_VALUE(o.bRB_FrontFace != 0), "RB_FrontFaceOut",
     {{1, "RB_FrontFaceIn"}}},
    {"RB_BackFace", HR_GATE(HR_RING_SIMPLEX), HR_VALUE(o.bRB_BackFace != 0), "RB_BackFaceOut", {{1, "RB_BackFaceIn"}}},
    {"Slit", HR_GATE(HR_SWITCH(Slit)), HR_VALUE(o.bSlit ? LONG(o.nSlit) : 0), "Slit_Off",
     {{1, "Slit_All"}, {2, "Slit_CoverOnly"}}},
    {"TopSlitPostion", HR_GATE(HR_SLIT), nullptr, "TopSlitPostionM", {}},
    {"bottomSlitPostion", HR_GATE(HR_SLIT), nullptr, "BottomSlitPostionM", {}},
    {"BodySlitPostion", HR_GATE(HR_SLIT), nullptr, "BodySlitPostionM", {}},
    {"Crease", HR_GATE(HR_SWITCH(Crease)), HR_VALUE(o.bCrease != 0), "CreaseOFF", {{1, "CreaseON"}}},
    {"Crease_cb", HR_GATE(HR_CREASE), HR_VALUE(o.nCreasePos), "Crease_One",
     {{1, "Crease_Two"}, {2, "Crease_Tri"}, {3, "Crease_For"}}},
    {"Crease_One_Pos", HR_GATE(HR_CREASE), nullptr, "Crease_One_PosM", {}},
    {"Crease_Two_Pos", HR_GATE(HR_CREASE), nullptr, "Crease_Two_PosM", {}},
    {"Crease_Tri_Pos", HR_GATE(HR_CREASE), nullptr, "Crease_Tri_PosM", {}},
    {"Crease_for_Pos", HR_GATE(HR_CREASE), nullptr, "Crease_for_PosM", {}},
    // A cover the driver prints itself needs no media name in the header.
    {"FrontCoverUserMediaName", HR_GATE(o.bFrontCover && devmodel::GetModelFeatureFlag(2) == 0), nullptr,
     "FrontCoverUserMediaName", {}},
    {"BackCoverUserMediaName", HR_GATE(o.bBackCover && devmodel::GetModelFeatureFlag(3) == 0), nullptr,
     "BackCoverUserMediaName", {}},
    {"PIFrontCover", HR_GATE(!HR_SWITCH(PICover_PaperProfile)),
     HR_VALUE(o.CoverMFP.bPIFCover ? LONG(o.CoverMFP.nPIFCoverTray) : kOff), "PIFTray1",
     {{kOff, "PIFrontCoverOFF"}, {1002, "PIFTray2"}, {1003, "PIFTray3"}, {1004, "PIFTray4"}, {1005, "PIFTray5"}}},
    {"PIFrontPage", HR_GATE(o.CoverMFP.bPIFCover && o.CoverMFP.nPIFCoverNum >= 2), nullptr, "PIFrontPage", {}},
    {"PIBackCover", HR_GATE(!HR_SWITCH(PICover_PaperProfile)),
     HR_VALUE(o.CoverMFP.bPIBCover ? LONG(o.CoverMFP.nPIBCoverTray) : kOff), "PIBTray1",
     {{kOff, "PIBackCoverOFF"}, {1002, "PIBTray2"}, {1003, "PIBTray3"}, {1004, "PIBTray4"}, {1005, "PIBTray5"}}},
    {"PIBackPage", HR_GATE(o.CoverMFP.bPIBCover && o.CoverMFP.nPIBCoverNum >= 2), nullptr, "PIBackPage", {}},
    // Transparencies the driver interleaves itself are not the printer's business.
    {"OHP_Interleave", nullptr, HR_VALUE(o.bOHP && devmodel::GetModelFeatureFlag(4) == 0 ? LONG(o.nOHPMode) : 0),
     "OHP_InterleaveOFF", {{1, "Blank_OHPInt"}, {2, "Duplicate_OHPInt"}}},
    {"PPSRepeatInterval", HR_GATE(HR_SWITCH(PPSRepeatInterval) && o.bPPSRepeatOn != 0), nullptr,
     "PPSRepeatInterval_ON", {}},
    {"TabPaperEjection", HR_GATE(HR_SWITCH(TabPaperEjection)), HR_VALUE(o.nTabPaperEjection), "TabPaperEjectionOFF",
     {{1, "TabPaperEjectionON"}}},
};

#undef HR_CENTER_STAPLE
#undef HR_SLIT
#undef HR_CREASE
#undef HR_RING_SIMPLEX

}  // namespace header_rules
