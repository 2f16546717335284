// The frame of a PCL XL job: header, pages and end. Every byte goes through the job's one byte sink, so the
// spool buffer sees the job in the order written here.
#include "drender/core/job_stream.h"
#include "drender/core/page_placement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

namespace {

// Byte positions inside the PDEV's side and set-up values (which begin at 56,252).
constexpr size_t kLastTrayAt = 0, kLastMediaAt = 2, kOrientationAt = 4, kFirstOrientationAt = 6,
                 kDuplexSeenAt = 8, kDuplexSentAt = 9, kLastCopiesAt = 10, kSideTotalAt = 12, kSheetSideAt = 16,
                 kJobHeaderDoneAt = 26;
constexpr size_t kClearedAtJobEnd = 16;   // 56,252 up to the side counter

template <typename T> T Get(const XlPDEV* pdev, size_t at) {
    T v;
    std::memcpy(&v, pdev->sideValues + at, sizeof v);
    return v;
}
template <typename T> void Put(XlPDEV* pdev, size_t at, T v) { std::memcpy(pdev->sideValues + at, &v, sizeof v); }

constexpr LONG kRotate180ByDriver = 1;
// No tray has been sent in this job yet: tray 0 is a tray like any other and must reach the first page.
constexpr WORD kNoTraySent = 0xFFFF;

}  // namespace

XlSideValues LoadSideValues(const XlPDEV* pdev) {
    XlSideValues v{};
    v.wLastTray = Get<WORD>(pdev, kLastTrayAt);
    v.wLastMediaType = Get<WORD>(pdev, kLastMediaAt);
    v.byOrientation = Get<BYTE>(pdev, kOrientationAt);
    v.wFirstOrientation = Get<WORD>(pdev, kFirstOrientationAt);
    v.byLastDuplexSeen = Get<BYTE>(pdev, kDuplexSeenAt);
    v.byLastDuplexSent = Get<BYTE>(pdev, kDuplexSentAt);
    v.wLastCopies = Get<WORD>(pdev, kLastCopiesAt);
    v.dwSideTotal = Get<DWORD>(pdev, kSideTotalAt);
    v.nSheetSide = Get<DWORD>(pdev, kSheetSideAt);
    return v;
}

void StoreSideValues(XlPDEV* pdev, const XlSideValues& v) {
    Put(pdev, kLastTrayAt, v.wLastTray);
    Put(pdev, kLastMediaAt, v.wLastMediaType);
    Put(pdev, kOrientationAt, v.byOrientation);
    Put(pdev, kFirstOrientationAt, v.wFirstOrientation);
    Put(pdev, kDuplexSeenAt, v.byLastDuplexSeen);
    Put(pdev, kDuplexSentAt, v.byLastDuplexSent);
    Put(pdev, kLastCopiesAt, v.wLastCopies);
    Put(pdev, kSideTotalAt, v.dwSideTotal);
    Put(pdev, kSheetSideAt, v.nSheetSide);
}

void ClearSideValues(XlPDEV* pdev) {
    std::memset(pdev->sideValues, 0, kClearedAtJobEnd);
    Put<DWORD>(pdev, kSheetSideAt, 0);
}

BOOL IsJobHeaderDone(const XlPDEV* pdev) { return pdev->sideValues[kJobHeaderDoneAt] != 0; }
void SetJobHeaderDone(XlPDEV* pdev, BOOL done) { pdev->sideValues[kJobHeaderDoneAt] = done ? 1 : 0; }

XlPageSetup CapturePageSetup(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    XlPageSetup p{};
    p.nPaperSize = oem.nPaperSize;
    p.cxPaper = oem.sizPaper.cx;
    p.cyPaper = oem.sizPaper.cy;
    p.nMediaType = oem.nMediaType;
    p.nDefaultSource = oem.nDefaultSource;
    p.nOrientation = oem.nOrientation;
    p.nDuplex = oem.nDuplex;
    p.bRotate180 = oem.bRotate180;
    return p;
}

void BuildPJLJobHeader(XlPDEV*) {}

WORD XlPageCopies(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    if (oem.bCollate) return 1;
    return oem.nCopies ? oem.nCopies : 1;
}

DWORD XlSideStep(BYTE lastDuplexSeen, DWORD sideCounter, BOOL newSheet) {
    const bool odd = (sideCounter & 1) != 0;
    if (lastDuplexSeen == 1) return odd ? 3 : 2;
    if (newSheet) return odd ? 1 : 2;
    return 1;
}

void XlClampCustomSize(LONG width, LONG height, LONG maxHeight, WORD* outWidth, WORD* outHeight) {
    if (maxHeight > 0) height = std::min(height, maxHeight);
    *outWidth = WORD(std::clamp<LONG>(width, 0, 0xFFFF));
    *outHeight = WORD(std::clamp<LONG>(height, 0, 0xFFFF));
}

BYTE XlMediaSizeCode(LONG v) {
    if (v >= 10 && v <= 19) return BYTE(130 + v);
    if (v >= 20 && v <= 29) return BYTE(180 + v);
    return BYTE(50 + v);
}

BYTE XlPageOrientation(XlPDEV* pdev, const XlPageSetup& page) {
    const BYTE o = page.nOrientation;
    XlSideValues v = LoadSideValues(pdev);
    v.byOrientation = o;
    v.wFirstOrientation = o;
    StoreSideValues(pdev, v);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const bool reversed = model && model->Rotate180 == kRotate180ByDriver && page.bRotate180;
    const BYTE base = o == 1 ? 0 : 1;
    return reversed ? BYTE(base + 2) : base;
}

void XlBeginSession(XlPDEV* pdev) {
    XlSeq(pdev)
        .UInt16XY(WORD(pdev->Settings.nResoX), WORD(pdev->Settings.nResoY)).Attr(xl::Attr::UnitsPerMeasure)
        .UByte(0).Attr(xl::Attr::Measure)
        .UByte(2).Attr(xl::Attr::ErrorReport)
        .Op(xl::Op::BeginSession);
}

void XlBeginPage(XlPDEV* pdev, const XlPageSetup& page) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    XlSideValues side = LoadSideValues(pdev);

    // Output paper and scale; a size the model does not know as a standard one goes out as a custom size.
    bool custom = false;
    LONG outId = page.nPaperSize;
    LONG width = page.cxPaper, height = page.cyPaper;
    if (model) {
        const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(JobOem(pdev));
        char key[32] = {};
        devmodel::PaperSizeInfo info{};
        LONG scale = 1000000;
        custom = devmodel::IsOriginalSizeToPDL(model, job) || devmodel::IsOriginalSizeToCustomPDL(model, job);
        if (devmodel::GetOutputScale(model, job, key, &outId, &info, &scale)) custom = true;
        if (info.nWidth > 0 && info.nLength > 0) width = info.nWidth, height = info.nLength;
    }
    if (outId == devmodel::kCustomPaper) custom = true;

    XlSeq seq(pdev);
    const WORD tray = WORD(page.nDefaultSource);
    if (tray != side.wLastTray) seq.UByte(1).Attr(xl::Attr::MediaSource);
    side.wLastTray = tray;
    StoreSideValues(pdev, side);
    seq.UByte(XlPageOrientation(pdev, page)).Attr(xl::Attr::Orientation);
    if (custom) {
        WORD w = 0, h = 0;
        XlClampCustomSize(width, height, model ? model->nCustomMaxLength : 0, &w, &h);
        seq.UByte(2).Attr(xl::Attr::CustomMediaSizeUnits).UInt16XY(w, h).Attr(xl::Attr::CustomMediaSize);
    } else {
        // A standard paper whose name the printer is not told by a size option goes out by its size: the
        // bare code of an unnamed paper is no MediaSize the printer knows.
        const LONG v = outId >= 512 && outId <= 541 ? outId - 511 : 0;
        if (v) {
            seq.UByte(XlMediaSizeCode(v)).Attr(xl::Attr::MediaSize);
        } else {
            WORD w = 0, h = 0;
            XlClampCustomSize(width, height, 0, &w, &h);
            seq.UByte(2).Attr(xl::Attr::CustomMediaSizeUnits).UInt16XY(w, h).Attr(xl::Attr::CustomMediaSize);
        }
    }
    // Without a BeginPage command table no media type and no sides are sent; the duplex memory still follows.
    side = LoadSideValues(pdev);
    side.wLastMediaType = WORD(page.nMediaType);
    side.byLastDuplexSeen = page.nDuplex;
    side.byLastDuplexSent = page.nDuplex;
    StoreSideValues(pdev, side);
    seq.Op(xl::Op::BeginPage);
}

void XlEndPage(XlPDEV* pdev, WORD copies) {
    XlSideValues side = LoadSideValues(pdev);
    const DWORD step = XlSideStep(side.byLastDuplexSeen, side.nSheetSide, pdev->bSettingsChanged);
    side.nSheetSide += step;
    side.dwSideTotal += step * copies;
    side.wLastCopies = copies;
    StoreSideValues(pdev, side);
    const WORD sent = pdev->wPageCopies ? pdev->wPageCopies : copies;
    XlSeq(pdev).UInt16(sent).Attr(xl::Attr::PageCopies).Op(xl::Op::EndPage);
}

void StartJob(XlPDEV* pdev) {
    XlPutPageOrigin(pdev, 0, 0);
    if (IsJobHeaderDone(pdev)) return;
    pdev->wPageCopies = 0;
    XlSideValues side = LoadSideValues(pdev);
    side.wLastTray = kNoTraySent;
    StoreSideValues(pdev, side);
    BuildPJLJobHeader(pdev);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    char line[48];
    const int n = std::snprintf(line, sizeof line, ") HP-PCL XL;%d;%d;\n", model ? model->PDLType[0] : 0,
                                model ? model->PDLType[1] : 0);
    XlWriteBytes(pdev, line, DWORD(n));
    XlBeginSession(pdev);
    XlSeq(pdev)
        .UByte(0).Attr(xl::Attr::SourceType)
        .UByte(1).Attr(xl::Attr::DataOrg)
        .Op(xl::Op::OpenDataSource);
    SetJobHeaderDone(pdev, TRUE);
}

void StartPageOutput(XlPDEV* pdev) {
    pdev->fPageMarks = 0;
    const XlPageSetup page = CapturePageSetup(pdev);
    XlBeginPage(pdev, page);
    pdev->bPageOpen = 1;
    SendPagePlacement(pdev);
    std::memset(pdev->curParams, 0, sizeof pdev->curParams);
    pdev->bPageDrawn = 0;
    XlSetFillMode(pdev, 0);
    XlSelectROP(pdev, 0xCC);
}

void EndPageOutput(XlPDEV* pdev) {
    XlEndPage(pdev, XlPageCopies(pdev));
    ResetStateCache(pdev);
    pdev->bPageOpen = 0;
    pdev->bSettingsChanged = 0;
}

void EndJob(XlPDEV* pdev) {
    if (!(pdev->fJobState & JOB_PAGE_SENT)) {
        XlEndPage(pdev, XlPageCopies(pdev));
        ResetStateCache(pdev);
        pdev->bSettingsChanged = 0;
    }
    XlSeq(pdev).Op(xl::Op::CloseDataSource).Op(xl::Op::EndSession);
    ClearSideValues(pdev);
    pdev->bPageOpen = 0;
    pdev->bSettingsChanged = 0;
    pdev->nCellCounter = 0;
}

DWORD ParseDecimalString(const char* text) {
    if (!text) return 0;
    const size_t n = std::min<size_t>(std::strlen(text), 10);   // ten digits are all a 32-bit value holds
    DWORD value = 0, power = 1;
    for (size_t k = 0; k < n; ++k) {
        const DWORD digit = DWORD(BYTE(text[n - 1 - k]) & 0x0F);
        if (digit <= 9) value += digit * power;
        power *= 10;
    }
    return value;
}

BOOL IsVendorUniqueCommand(const char* text) {
    return text && std::strlen(text) > 3 && std::strncmp(text, "VDU/", 4) == 0;
}

void XlSendVendorUnique(XlPDEV* pdev, const char* command) {
    if (!IsVendorUniqueCommand(command)) return;
    XlSeq seq(pdev);
    const char* p = command + 4;
    for (;;) {
        const char* under = std::strchr(p, '_');
        const char* slash = under ? std::strchr(under + 1, '/') : nullptr;
        if (!under || !slash) break;   // a field without its closing slash is ignored
        const size_t cbCode = size_t(under - p), cbValue = size_t(slash - under - 1);
        if (cbCode <= 3 && cbValue <= 31) {
            char code[4] = {}, value[32] = {};
            std::memcpy(code, p, cbCode);
            std::memcpy(value, under + 1, cbValue);
            switch (ParseDecimalString(code)) {
            case 0xC2: seq.UInt32(ParseDecimalString(value)); break;
            case 0xC8: seq.UByteArray(reinterpret_cast<const BYTE*>(value), WORD(cbValue)); break;
            case 0xF8: seq.Attr(xl::Attr(BYTE(ParseDecimalString(value)))); break;
            default: break;
            }
        }
        p = slash + 1;
    }
    seq.Op(xl::Op::VendorUnique);
}

namespace {
struct NamedValue { const char* name; BYTE value; };
constexpr NamedValue kMediaSizeNames[] = {
    {"eLetterPaper", 0}, {"eLegalPaper", 1}, {"eA4Paper", 2}, {"eExecPaper", 3}, {"eLedgerPaper", 4},
    {"eA3Paper", 5}, {"eCOM10Envelope", 6}, {"eMonarchEnvelope", 7}, {"eC5Envelope", 8}, {"eDLEnvelope", 9},
    {"eJB4Paper", 10}, {"eJB5Paper", 11}, {"eB5Envelope", 12}, {"eJPostcard", 14}, {"eJDoublePostcard", 15},
    {"eA5Paper", 16}, {"eA6Paper", 17}, {"eJB6Paper", 18}, {"JIS16K", 20}, {"JISExec", 21},
    {"e4x6inchPaper", 42}, {"e11x14inchPaper", 70}, {"eDK8Paper", 140}, {"eYoukei4Paper", 151},
    {"eA3WidePaper", 185}, {"eSPFolio", 195}, {"eEnvelopeChou3", 196}, {"eEnvelopeChou4", 197}, {"eKAI_32", 198},
    {"eKAI_16", 199}, {"eKAI_8", 200}, {"eC6Envelope", 202}, {"eISOB5Paper", 226}, {"eStatementPaper", 232},
    {"eFolioPaper", 233}, {"eFoolscapPaper", 234}, {"eQuartoPaper", 235}, {"eUSGovtLetterPaper", 239},
    {"e12x18inchPaper", 246},
};
constexpr NamedValue kMediaSourceNames[] = {
    {"eAutoSelect", 1}, {"eManualFeed", 2}, {"eMultiPurposeTray", 3}, {"eUpperCassette", 4},
    {"eLowerCassette", 5}, {"eEnvelopeTray", 6}, {"eThirdCassette", 7}, {"eTray5", 255},
};
template <size_t N> BYTE Lookup(const NamedValue (&table)[N], const char* name) {
    if (!name) return 255;
    for (const NamedValue& row : table)
        if (std::strcmp(row.name, name) == 0) return row.value;
    return 255;
}
}  // namespace

BYTE XlMediaSizeValue(const char* name) { return Lookup(kMediaSizeNames, name); }
BYTE XlMediaSourceValue(const char* name) { return Lookup(kMediaSourceNames, name); }
