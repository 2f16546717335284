// The page set-up record taken from, and put back into, the job settings.
#include "drender/core/page_params.h"

#include <cstring>

#include "drender/core/side_values.h"

// Copies the per-page settings between the job's OEMDEV and a packed PageParams record.
// CapturePageParams and ApplyPageParams mirror each other field by field, so a setting added to
// one must be added to the other to survive the round trip. CapturePageSetup builds on the capture
// and adds the page-start marks, while LoadPageParams and StorePageParams move whole records to
// and from raw bytes.
void CapturePageParams(const OEMDEV& job, PageParams* out) {
    // Zeroing first gives the filler bytes, the two marks and rDrawnShare a defined value, since
    // none of them is set from the job.
    PageParams p{};
    p.nPaperSize = job.nPaperSize;
    p.cxPaper = job.sizPaper.cx;
    p.cyPaper = job.sizPaper.cy;
    p.nOutPaperSize = job.nOutPaperSize;
    p.cxOutPaper = job.sizOutPaper.cx;
    p.cyOutPaper = job.sizOutPaper.cy;
    p.nMediaType = job.nMediaType;
    p.nDefaultSource = job.nDefaultSource;
    p.nOrientation = job.nOrientation;
    p.nScale = job.nScale;
    p.nBinding = job.nBinding;
    p.bBinding = job.bBinding;
    p.nBindingUp = job.nBindingUp;
    p.nBindingDown = job.nBindingDown;
    p.bNup = job.bNup;
    p.nNup = job.nNup;
    p.nDuplex = job.nDuplex;
    p.bRotate180 = job.bRotate180;
    p.nPageLayout = job.nPageLayout;
    p.bPageBorder = job.bPageBorder;
    p.bImgShift = job.bImgShift;
    p.bWmk = job.bWmk;
    p.wWmkListPos = job.wWmkListPos;
    std::memcpy(&p.WmkInfo, &job.WmkInfo, sizeof p.WmkInfo);
    p.bHeadFooter = job.bHeadFooter;
    p.bNumbering = job.bNumbering;
    p.nNumberingType = job.nNumberingType;
    p.nNumberingDensity = job.nNumberingDensity;
    p.nNumberingColor = job.nNumberingColor;
    p.nNumberingMode = job.nNumberingMode;
    p.nNumberingStartNum = job.nNumberingStartNum;
    p.bDateStamp = job.bDateStamp;
    p.nDateStampType = job.nDateStampType;
    p.nDateStampMode = job.nDateStampMode;
    p.bPageStamp = job.bPageStamp;
    p.nPageStampMode = job.nPageStampMode;
    p.nPageStampStartPage = job.nPageStampStartPage;
    p.nPageStampStartNum = job.nPageStampStartNum;
    // All 520 bytes are overwritten, so anything the caller had put in the marks or the drawn
    // share is lost.
    std::memcpy(out, &p, sizeof p);
}

// Settings outside the record, such as the resolution and rcMargin, keep the job's current values,
// and CalcPageGeometry reads both. The header mark, tab mark and drawn share are not written to
// the job.
void ApplyPageParams(const PageParams& page, OEMDEV* job) {
    const PageParams p = page;   // the record may sit unaligned inside the PDEV
    job->nPaperSize = p.nPaperSize;
    job->sizPaper.cx = p.cxPaper;
    job->sizPaper.cy = p.cyPaper;
    job->nOutPaperSize = p.nOutPaperSize;
    job->sizOutPaper.cx = p.cxOutPaper;
    job->sizOutPaper.cy = p.cyOutPaper;
    job->nMediaType = p.nMediaType;
    job->nDefaultSource = p.nDefaultSource;
    job->nOrientation = p.nOrientation;
    job->nScale = p.nScale;
    job->nBinding = p.nBinding;
    job->bBinding = p.bBinding;
    job->nBindingUp = p.nBindingUp;
    job->nBindingDown = p.nBindingDown;
    job->bNup = p.bNup;
    job->nNup = p.nNup;
    job->nDuplex = p.nDuplex;
    job->bRotate180 = p.bRotate180;
    job->nPageLayout = p.nPageLayout;
    job->bPageBorder = p.bPageBorder;
    job->bImgShift = p.bImgShift;
    job->bWmk = p.bWmk;
    job->wWmkListPos = p.wWmkListPos;
    // The watermark block is copied whole; it fills the record from offset 46 up to bHeadFooter at
    // 495.
    std::memcpy(&job->WmkInfo, &p.WmkInfo, sizeof p.WmkInfo);
    job->bHeadFooter = p.bHeadFooter;
    job->bNumbering = p.bNumbering;
    job->nNumberingType = p.nNumberingType;
    job->nNumberingDensity = p.nNumberingDensity;
    job->nNumberingColor = p.nNumberingColor;
    job->nNumberingMode = p.nNumberingMode;
    job->nNumberingStartNum = p.nNumberingStartNum;
    job->bDateStamp = p.bDateStamp;
    job->nDateStampType = p.nDateStampType;
    job->nDateStampMode = p.nDateStampMode;
    job->bPageStamp = p.bPageStamp;
    job->nPageStampMode = p.nPageStampMode;
    job->nPageStampStartPage = p.nPageStampStartPage;
    job->nPageStampStartNum = p.nPageStampStartNum;
}

void CapturePageSetup(XlPDEV* pdev, PageParams* out) {
    // This must come first, because the capture rewrites the whole record and would reset both
    // marks to zero.
    CapturePageParams(JobOem(pdev), out);
    out->bJobHeaderDone = IsJobHeaderDone(pdev) ? 1 : 0;
    out->bTabMark = 255;
}

// Copying bytes avoids reading a PageParams through a pointer that may not be aligned; the source
// must hold a full 520 bytes.
PageParams LoadPageParams(const BYTE* at) {
    PageParams p;
    std::memcpy(&p, at, sizeof p);
    return p;
}

// The destination needs room for 520 bytes, which the header asserts for the PDEV's pageSetup and
// curParams.
void StorePageParams(BYTE* at, const PageParams& page) { std::memcpy(at, &page, sizeof page); }
