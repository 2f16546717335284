// Paper, tray, media and layout entries of the job header whose choice needs more than one value.
#include "drender/jobticket/header_rules_paper.h"

#include <algorithm>

#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/jobticket/custom_papers.h"

namespace header_rules {

using devmodel::UiDeviceModel;

// The OutPaperSize option goes out even with no model. CustomPaperName follows only if the size
// lookup succeeds and gives an index from 10 to 29, so index 9 or 30 adds nothing.
void RuleOutPaperSize(const HeaderWalk& w) {
    w.Write("OutPaperSize");
    if (!w.model) return;
    LONG index = 0, unit = 0;
    devmodel::Size32 size{};
    const devmodel::CustomPaperList list{w.pdev->CustomPaper, sizeof w.pdev->CustomPaper};
    if (devmodel::GetCustomMediaSize(w.model, devmodel::JobPaperFromOemdev(w.oem), list, &index, &unit, &size) &&
        index >= 10 && index <= 29)
        w.Write("CustomPaperName");
}

// One command for the block, then one per paper; the variables of each read the paper iCustomPaperSel names.
void RuleCustomPaper(const HeaderWalk& w) {
    // Selection 0 stands for the block command. The loop then moves iCustomPaperSel from 1 to n
    // before each write, and it keeps the last value afterwards.
    XlPDEV* pdev = w.pdev;
    pdev->jobTicket.iCustomPaperSel = 0;
    w.Write("CustomPaper");
    SHORT user, device;
    std::memcpy(&user, pdev->CustomPaper, sizeof user);
    std::memcpy(&device, pdev->CustomPaper + 2, sizeof device);
    LONG n = std::min<LONG>(user, 9);
    // Device papers are numbered straight after the user ones. With user 3, device 4 and the
    // switch on, n is 7; with the switch off it stays 3.
    if (w.Switch(&UiDeviceModel::SetCustomPaper_Device)) n += device;
    // The counts come from printer data: the selection never names an entry past those the block holds.
    const LONG held = LONG(CustomPaperUserCount(pdev));
    // A negative device count becomes 0 here. std::clamp needs an upper bound of at least 0, so
    // held must not exceed kCustomPaperSlots.
    const LONG devicesHeld = std::clamp<LONG>(device, 0, LONG(kCustomPaperSlots) - held);
    n = std::min(n, held + devicesHeld);
    for (LONG k = 1; k <= n; ++k) {
        pdev->jobTicket.iCustomPaperSel = SHORT(k);
        w.Write("CustomPaper");
    }
}

void RuleMediaTypeCb(const HeaderWalk& w) {
    WORD index = 0;
    if (GetMediaTypeIndex(w.model, w.oem, &index)) WriteRowKey(w, w.model->pMediaType, index);
}

void RuleLayout(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    if (o.bLayout) return ApplyValueRule(w, kLayoutModes);
    // The macro reads a local named o, so the reference above must keep that name.
    if (HR_PRINTER_BOOKLET) return w.Write("LayoutBooklet4in1");
    w.Write(o.bMusenToji ? "LayoutAdhesive" : "LayoutNormal");
}

// Kind 2 applies without looking at the paper. Other nonzero kinds depend on whether the tray can
// be selected for the job's sizes and paper profile.
bool PrintPositionApplies(const HeaderWalk& w) {
    const LONG kind = w.Switch(&UiDeviceModel::PrintPosition);
    if (kind == 0 || !w.model) return false;
    if (kind == 2) return true;
    const OEMDEV& o = w.oem;
    return devmodel::IsPaperTraySelectable(w.model, o.nPaperSize, o.nOutPaperSize, o.InTrayPPFValue.nPPFIndex,
                                           o.InTrayPPFValue.nPPFPaper) != 0;
}

// A tray that no paper-type record names counts as not pre-punched.
LONG JobPaperPrePunched(const HeaderWalk& w) {
    // The paper profile's hole value comes first, then the automatic tray's record, then the first
    // record matching the chosen tray.
    const OEMDEV& o = w.oem;
    if (w.Switch(&UiDeviceModel::EntryPaperType) == 2 && o.InTrayPPFValue.nPPFIndex != 0) return o.InTrayPPFValue.nPPFHole;
    if (o.nDefaultSource == AutoTrayCode()) return o.PTInfoAuto.nPaperPrePunched;
    for (const PTInfo& r : o.PTInfoEach)
        if (r.nValue == LONG(o.nDefaultSource)) return r.nPaperPrePunched;
    return 0;
}

LONG JobBindingEdge(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    // Edge 14 is worked out from the effective paper and the orientation. With no model it is
    // returned as it is, and the BindingEdge row, having no case for 14, writes LeftBinding.
    if (o.nBinding != 14 || !w.model) return o.nBinding;
    const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(o);
    return devmodel::GetLayoutBindingEdge(devmodel::GetEffectivePaperId(w.model, jp), o.nOrientation, jp);
}

bool PodPrecisionApplies(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    const LONG type = w.Switch(&UiDeviceModel::ImageShiftType);
    if (type != 2 && type != 3) return false;
    // Shift type 2 accepts nDuplex 3 or bMusenToji; type 3 also accepts nDuplex 4 or a layout.
    return o.nDuplex == 3 || o.bMusenToji || (o.bLayout && type == 3) || (o.nDuplex == 4 && type == 3);
}

bool PodPageSetApplies(const HeaderWalk& w) {
    const OEMDEV& o = w.oem;
    // A layout alone does not open this gate, unlike PodPrecisionApplies with type 3.
    return w.Switch(&UiDeviceModel::ImageShiftType) == 3 && (o.nDuplex == 3 || o.nDuplex == 4 || o.bMusenToji);
}

}  // namespace header_rules
