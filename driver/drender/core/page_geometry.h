// The page's paper and printable area in 0.1 mm and in device pixels, in the page's own orientation.
#pragma once
#include "drender/core/pdev.h"
#include "drender/devmodel/model_state.h"

BOOL IsBorderlessJob(const OEMDEV& oem);
// orientation 1 portrait, else landscape; extra (16 bytes) is set to zero.
void CalcPageGeometry(PageGeometry* geo, BYTE* extra, const DModeState* state, LONG orientation);
// The PDEV's page geometry (all three of its records) computed afresh for an orientation of the job's paper.
void SetPdevPageGeometry(XlPDEV* pdev, LONG orientation);

// 0.1 mm to pixels as the printer's own tables round them: to whole thousandths of an inch first.
inline LONG TenthsToPixels(LONG v, LONG dpi) { return LONG((LONGLONG(v) * 1000 + 127) / 254 * dpi / 1000); }

// A paper description's pixel margins (left, top, right, bottom): its own row for the horizontal
// resolution, else its margins in 0.1 mm converted; untouched when it has neither.
template <class Paper>
void PaperPixelMargins(const Paper& paper, LONG resoH, LONG margin[4]) {
    if (paper.bKeyed)
        for (const devmodel::KeyedMargin& k : paper.keyed)
            if (k.nKey == resoH) {
                margin[0] = k.nLeft, margin[1] = k.nTop, margin[2] = k.nRight, margin[3] = k.nBottom;
                return;
            }
    if (paper.bMargins)
        for (int i = 0; i < 4; ++i) margin[i] = TenthsToPixels(paper.nMargin[i], resoH);
}

// The paper's own pixel sizes for the resolutions across and down the page replace the computed ones.
void PaperPixelSizeFromTable(const devmodel::PaperEntry* entry, LONG dpiW, LONG dpiH, bool portrait, LONG* wpx,
                             LONG* hpx);
