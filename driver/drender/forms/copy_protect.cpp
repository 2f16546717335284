#include "drender/forms/copy_protect.h"

#include <cstring>

#include "drender/core/spool.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/vector/clip_page.h"

namespace {

constexpr BYTE kPushGS = 0x61, kSetPageDefaultCTM = 0x74;
constexpr char kStream[] = "CP0";

// The built-in latent patterns, for a set whose bitmap cannot be had.
BYTE BuiltIn(int type, LONG row, LONG column) {
    if (type == 1) {
        const LONG band = (row % 16) / 4;
        const bool even = column % 2 == 0;
        if (band == 0) return even ? 0x0F : 0xFF;
        if (band == 2) return even ? 0xFF : 0x0F;
        return 0xFF;
    }
    static const BYTE kRows[4] = {0x77, 0xFF, 0xDD, 0xFF};
    return kRows[row % 4];
}

}  // namespace

void OrTilePattern(MonoBitmap& target, const MonoBitmap* pattern, int type) {
    if (!target.bits || target.rowBytes <= 0 || target.height <= 0) return;
    if (pattern) {
        if (!pattern->bits || pattern->width < 8 || pattern->width % 8 != 0 || pattern->height <= 0 ||
            pattern->rowBytes < pattern->width / 8)
            return;
        const LONG period = pattern->width / 8;
        for (LONG r = 0; r < target.height; ++r)
            for (LONG c = 0; c < target.rowBytes; ++c)
                target.bits[r * target.rowBytes + c] |= pattern->bits[(r % pattern->height) * pattern->rowBytes + c % period];
        return;
    }
    if (type != 1 && type != 2) return;
    for (LONG r = 0; r < target.height; ++r)
        for (LONG c = 0; c < target.rowBytes; ++c) target.bits[r * target.rowBytes + c] |= BuiltIn(type, r, c);
}

void BuildCopyProtectStream(XlPDEV*) {
    // The background pattern comes from the device-dependent library's bitmap resources; until bitmap
    // resources can be loaded there is no background, and a job without one gets no copy protection.
}

BOOL DrawCopyProtect(XlPDEV* pdev, LONG placement) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const OEMDEV& oem = JobOem(pdev);
    if (!model || model->CopyProtect != kCopyProtectByDriver || !oem.bCopyProtect) return FALSE;
    const LONG active = oem.bCompositeMethod ? oem.nCPE_CP_Placement : oem.nCPE_SS_Placement;
    if (active != placement) return FALSE;
    if (pdev->cpTile[0] == 0) BuildCopyProtectStream(pdev);
    const LONG tileW = pdev->cpTile[0], tileH = pdev->cpTile[1];
    if (tileW <= 0 || tileH <= 0) return FALSE;
    const PageGeometry& g = pdev->PageGeo[2];
    const LONG left = g.xOffsetPx, top = g.yOffsetPx;
    const LONG right = left + g.cxPrintablePx, bottom = top + g.cyPrintablePx;
    for (LONG y = top; y < bottom; y += tileH)
        for (LONG x = left; x < right; x += tileW) {
            XlWriteBytes(pdev, &kPushGS, 1);
            XlWriteBytes(pdev, &kSetPageDefaultCTM, 1);
            XlPutPageOrigin(pdev, SHORT(x), SHORT(y));
            XlSetPageOrigin(pdev);
            XlSetClipRectangle(pdev, 0, 0, SHORT(right), SHORT(bottom));
            XlExecStream(pdev, kStream);
            XlPopGS(pdev);
        }
    return TRUE;
}
