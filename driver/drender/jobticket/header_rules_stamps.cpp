// Stamp, page-number, numbering and crop-mark entries of the job header whose choice needs more than one value.
#include "drender/jobticket/header_rules_stamps.h"

namespace header_rules {

using devmodel::UiDeviceModel;

namespace {
// Without a model this is 0, which sends both colour rules to their default case and makes
// RulePageNumber write nothing.
LONG DlgType(const HeaderWalk& w) { return w.Switch(&UiDeviceModel::DateTimePage_DlgType); }
}  // namespace

// The fourth dialog prints the date and time in black only, whether or not the stamp is on.
void RuleDateTimeColor(const HeaderWalk& w) {
    const bool on = w.oem.DateTimePageNo.bDateTime != 0;
    switch (DlgType(w)) {
    case 3:
        // The third dialog needs the model's colour switch at 1 as well as the stamp. The default
        // case asks instead that the QXPJLVer switch is not 1.
        if (w.Switch(&UiDeviceModel::DateTimePageColor) == 1 && on) ApplyValueRule(w, kDateTimeColors);
        return;
    case 4: return w.Write("DPE_DateTimeBlack");
    default:
        if (!w.Pjl1() && on) ApplyValueRule(w, kDateTimeColors);
    }
}

void RulePageStamp(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    if (o.bHeadFooter && o.bPageStamp) {
        return w.Write(o.nPageStampMode == 1   ? "PageStampNoFrntCvr"
                       : o.nPageStampMode == 2 ? "PageStampNoCvr"
                                               : "PageStampAllPages");
    }
    // The off state is written out only when Pjl1() is false; otherwise a job without a page stamp
    // leaves this entry empty.
    if (!w.Pjl1()) w.Write("PageStampNone");
}

void RulePageNumber(const HeaderWalk& w) {
    const DateTimePageNoInfo& d = w.oem.DateTimePageNo;
    const LONG dlg = DlgType(w);
    if (dlg != 1 && dlg != 3 && dlg != 4) return;
    if (d.bPageNo) {
        // With the cover check off, nPN_PrintCover is not read. With it on, 2 picks the back cover
        // option and other values the front and back one.
        if (!d.bPN_PrintCoverCK) return w.Write("DPE_PageNumPrintNotCover");
        return w.Write(d.nPN_PrintCover == 2 ? "DPE_PageNumPrintBCover" : "DPE_PageNumPrintFBCover");
    }
    // Dialog 1 stays silent about switched-off numbers when Pjl1() holds, while dialogs 3 and 4
    // state it in either case.
    if (dlg == 3 || dlg == 4 || !w.Pjl1()) w.Write("DPE_PageNumberOFF");
}

void RulePageNumColor(const HeaderWalk& w) {
    if (!w.oem.DateTimePageNo.bPageNo) return;
    switch (DlgType(w)) {
    case 3: return ApplyValueRule(w, kPageNumColors);
    case 4: return w.Write("DPE_PageNumBlack");
    default:
        if (!w.Pjl1()) ApplyValueRule(w, kPageNumColors);
    }
}

void RuleNumbering(const HeaderWalk& w) {
    if (!w.Pjl1()) return;
    const OEMDEV& o = w.oem;
    bool on;
    LONG pages = o.nNumberingMode;
    // HeaderFooterKind takes precedence over the dialog type, so the order of these branches
    // decides which settings group turns numbering on.
    if (w.Switch(&UiDeviceModel::HeaderFooterKind)) {
        on = o.bHeadFooter && o.bNumbering;
    } else if (DlgType(w) == 3 || DlgType(w) == 4) {
        on = o.DateTimePageNo.bNumbering != 0;
        // In this branch the page choice must come from the same group as the on flag, replacing
        // the o.nNumberingMode read above.
        pages = o.DateTimePageNo.nNM_PagetoPrint;
    } else {
        on = w.Switch(&UiDeviceModel::NumberKind) && o.bNumbering;
    }
    if (!on) return w.Write("NumberingNone");
    // A nonzero numbering type wins over the page choice, so pages is not looked at then.
    if (o.nNumberingType) return w.Write("WatermarkNumber");
    w.Write(pages == 1 ? "NumberingFrntCvr" : "NumberingAllPages");
}

// Corner marks carry their type and length; centre marks alone have neither.
void RuleTombo(const HeaderWalk& w) {
    if (!w.Switch(&UiDeviceModel::CropMark)) return;
    const OEMDEV& o = w.oem;
    if (!o.bCropMark) return w.Write("TomboOFF");
    const SHORT position = o.nCM_Position;
    w.Write(position == 2 ? "CM_Position_Center" : position == 3 ? "CM_Position_CornerCenter" : "CM_Position_Corner");
    const SHORT imposition = o.nCM_WithImposition;
    // Imposition 2 means per page and 3 per sheet. Other values follow the layout: imposition 1
    // with the layout on and mode 4 gives Page, with mode 7 Sheet.
    const char* perPage = imposition == 2 || (imposition != 3 && o.bLayout && o.nLayoutMode >= 1 && o.nLayoutMode <= 5)
                              ? "CM_WithImposition_Page"
                              : "CM_WithImposition_Sheet";
    if (position == 1 || position == 3) {
        const SHORT corner = o.nCM_CornerType;
        // WriteAll writes its arguments from left to right, so the imposition option lands between
        // the corner type and the length.
        w.WriteAll(corner == 2 ? "CM_CornerType_2" : corner == 3 ? "CM_CornerType_3" : "CM_CornerType_1", perPage,
                   "CM_CornerLength");
    } else {
        w.Write(perPage);
    }
    w.WriteAll("CM_OffsetX", "CM_OffsetY", o.bCM_WithDuplex ? "CM_WithDuplexON" : "CM_WithDuplexOFF");
}

}  // namespace header_rules
