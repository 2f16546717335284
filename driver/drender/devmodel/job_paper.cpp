// The job settings that the model's paper, binding and option questions read, taken from the private DEVMODE.
#include "drender/devmodel/job_paper.h"

#include "common/oemdev.h"

namespace devmodel {

// Copies field by field into a zeroed JobPaper, so a field added to the struct stays 0 until a
// line for it is added here. The result holds no pointer into dm and may be changed freely.
JobPaper JobPaperFromOemdev(const OEMDEV& dm) {
    JobPaper j{};
    j.nOrientation = dm.nOrientation;
    j.nPaperSize = dm.nPaperSize;
    j.sizPaper = {dm.sizPaper.cx, dm.sizPaper.cy};
    j.rcMargin[0] = dm.rcMargin.left;
    j.rcMargin[1] = dm.rcMargin.top;
    j.rcMargin[2] = dm.rcMargin.right;
    j.rcMargin[3] = dm.rcMargin.bottom;
    j.byUnitInUserDefPaper = dm.byUnitInUserDefPaper;
    j.sizInUserDefPaperMM = {dm.sizInUserDefPaperMM.cx, dm.sizInUserDefPaperMM.cy};
    j.sizInUserDefPaperIN = {dm.sizInUserDefPaperIN.cx, dm.sizInUserDefPaperIN.cy};
    // Ids with a meaning of their own, such as kOutSameAsDoc1, are copied as they stand; they are
    // not resolved to a size here.
    j.nOutPaperSize = dm.nOutPaperSize;
    j.sizOutPaper = {dm.sizOutPaper.cx, dm.sizOutPaper.cy};
    j.byUnitOutUserDefPaper = dm.byUnitOutUserDefPaper;
    j.sizOutUserDefPaperMM = {dm.sizOutUserDefPaperMM.cx, dm.sizOutUserDefPaperMM.cy};
    j.sizOutUserDefPaperIN = {dm.sizOutUserDefPaperIN.cx, dm.sizOutUserDefPaperIN.cy};
    j.bScaleAuto = dm.bScaleAuto;
    j.nScale = dm.nScale;
    j.nFeedDirection = dm.nFeedDirection;
    // These three values sit in a nested record of the private block and are flattened here; the
    // profile's output paper, below, comes from the block itself.
    j.nPPFIndex = dm.InTrayPPFValue.nPPFIndex;
    j.nPPFPaper = dm.InTrayPPFValue.nPPFPaper;
    j.nPPFFeedDirection = dm.InTrayPPFValue.nPPFFeedDirection;
    j.nPPFOutPaperSize = dm.nPPFOutPaperSize;
    j.sizPPFOutPaper = {dm.sizPPFOutPaper.cx, dm.sizPPFOutPaper.cy};
    j.nOutputMethod = dm.nOutputMethod;
    j.nFullBleed = dm.nFullBleed;
    j.bNup = dm.bNup;
    j.nNup = dm.nNup;
    j.nDuplex = dm.nDuplex;
    j.bMusenToji = dm.bMusenToji;
    j.bLayout = dm.bLayout;
    j.nLayoutMode = dm.nLayoutMode;
    j.nBinding = dm.nBinding;
    j.bFrontCover = dm.bFrontCover;
    j.bBackCover = dm.bBackCover;
    return j;
}

}  // namespace devmodel
