// The page commands of a PCL XL job: BeginPage with the page's set-up (media, tray, duplex, copies and
// the vendor-unique options of the model's command table) and EndPage. The job frame and the replay of a
// recorded job both call these; they call nothing that sequences pages.
#include "drender/core/page_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/feature_trays.h"
#include "common/registry_lists.h"
#include "drender/core/nup_cells.h"
#include "drender/core/page_placement.h"
#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/forms/copy_protect.h"
#include "drender/jobticket/command_tables.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/recording.h"
#include "drender/vector/clip.h"
#include "drender/vector/clip_page.h"


namespace {

template <typename T> T Get(const BYTE* base, size_t at) {
    T v;
    std::memcpy(&v, base + at, sizeof v);
    return v;
}
template <typename T> void Put(BYTE* base, size_t at, T v) { std::memcpy(base + at, &v, sizeof v); }

constexpr LONG kRotate180ByDriver = 1;

}  // namespace


WORD XlPageCopies(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    if (oem.bCollate) return 1;
    return oem.nCopies ? oem.nCopies : 1;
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

BYTE XlPageOrientation(XlPDEV* pdev, const PageParams& page) {
    BYTE o = page.nOrientation;
    XlSideValues v = LoadSideValues(pdev);
    if (devmodel::IsDriverImposition(devmodel::JobPaperFromOemdev(JobOem(pdev)))) {
        // Pages placed several to a sheet share the sheet: its first page fixes the orientation. The job was
        // turned to its sheets at its header, so the page's set-up holds the sheet's orientation already.
        if (v.wFirstOrientation == 0) {
            v.wFirstOrientation = WORD(GetSheetOrientationInForce(pdev));
            v.byOrientation = BYTE(v.wFirstOrientation);
        }
        o = BYTE(v.wFirstOrientation);
    } else {
        v.wFirstOrientation = o;
        v.byOrientation = o;
    }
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

const PageCommandOption* FindPageCommand(const char* name, const XlPDEV* pdev) {
    if (!name || !pdev) return nullptr;
    const auto* entry = static_cast<const CommandEntry*>(pdev->CmdTables[kCmdPageTable]);
    for (; entry && entry->name[0]; ++entry)
        if (std::strncmp(entry->name, name, sizeof entry->name) == 0)
            return static_cast<const PageCommandOption*>(entry->options);
    return nullptr;
}

int FindPageOptionIndex(const PageCommandOption* options, const char* keyword) {
    if (!options || !keyword) return -1;
    for (int i = 0; options[i].name[0]; ++i)
        if (std::strncmp(options[i].name, keyword, sizeof options[i].name) == 0) return i;
    return -1;
}

int FindPaperOptionIndex(const PageCommandOption* options, LONG paperId) {
    const devmodel::PaperEntry* entry = devmodel::FindPaperEntry(devmodel::DeviceModel(), paperId);
    return entry ? FindPageOptionIndex(options, entry->szKey) : -1;
}

LONG XlBindingMargin(LONG edge, BOOL portrait, LONG margin, LONG scale, BOOL* toWidth) {
    const XlBindingSide side = XlBindingSideOf(edge, FALSE);
    *toWidth = XlBindingGrowsWidth(side, portrait);
    if (side.axis == 0) return 0;
    // A scale of 0 or below would divide by zero or turn the margin round; such a page is taken at full size.
    // The product exceeds 32 bits for margins above 214 mm, so it is formed in 64 bits.
    if (scale <= 0) scale = 1000000;
    const long long amount = (static_cast<long long>(margin) * 10 * 1000000 + scale / 2) / scale;
    return LONG(std::clamp<long long>(amount, 0, 0xFFFF));
}

namespace {

enum class OptionKind { Number, VendorUnique, Name };

// Digits up to the end or the first comma make a number; "VDU/" a vendor-unique command; the rest a name.
OptionKind KindOf(const char* value) {
    if (IsVendorUniqueCommand(value)) return OptionKind::VendorUnique;
    for (const char* c = value; *c && *c != ','; ++c)
        if (*c < '0' || *c > '9') return OptionKind::Name;
    return OptionKind::Number;
}

// A tray or size number of the command file as the byte its attribute takes. A number of 256 or more names
// no tray or size the attribute can carry, and cut to its low byte it would name another one: the option is
// refused, and the caller sends what it sends for a tray or paper without an option (a BeginPage without
// MediaSource or a size is no page the printer takes).
bool OptionByte(const char* text, BYTE* value) {
    const DWORD n = ParseDecimalString(text);
    if (n > 0xFF) return false;
    *value = BYTE(n);
    return true;
}

// An option's value text, terminated even when the table's field is full.
struct OptionValue {
    char text[sizeof PageCommandOption::command + 1] = {};
    explicit OptionValue(const PageCommandOption* option) {
        if (option) std::memcpy(text, option->command, sizeof option->command);
    }
};

const PageCommandOption* OptionOf(const PageCommandOption* list, int index) {
    return list && index >= 0 ? &list[index] : nullptr;
}

// The keyword of a value in one of the model's lists of tray or media rows.
const char* KeywordOf(const devmodel::OptionItemB* rows, LONG value) {
    const char* found = nullptr;
    devmodel::ForEachRow(rows, [&](const devmodel::OptionItemB& row) {
        if (row.nValue != value) return true;
        found = row.szKey;
        return false;
    });
    return found;
}

WORD TraySourceId(const char* trayKey) {
    for (const devmodel::InTrayRow* row = devmodel::InTrayTable(); row && row->szTrayKey[0]; ++row)
        if (std::strcmp(row->szTrayKey, trayKey) == 0) return row->wSourceId;
    return 0;
}

// The media type the tray holds on models that keep one per tray; other trays keep the page's.
LONG TrayMediaType(const OEMDEV& job, SHORT tray, LONG mediaType) {
    const LONG autoTray = TraySourceId("InTrayAuto"), firstTray = TraySourceId("InTray1");
    if (tray == autoTray) return job.PTInfoAuto.nPaperType2;
    const LONG k = LONG(tray) - firstTray;
    if (firstTray && k >= 0 && k < LONG(sizeof job.PTInfoEach / sizeof job.PTInfoEach[0]))
        return job.PTInfoEach[k].nPaperType2;
    return mediaType;
}

// The leading signed decimal of a row's page text, after spaces.
LONG RowPageNumber(const ISPageListData& row) {
    size_t i = 0;
    const size_t n = sizeof row.szPageNumber / sizeof row.szPageNumber[0];
    while (i < n && row.szPageNumber[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (row.szPageNumber[i] == u'-' || row.szPageNumber[i] == u'+')) negative = row.szPageNumber[i++] == u'-';
    long long v = 0;
    for (; i < n && row.szPageNumber[i] >= u'0' && row.szPageNumber[i] <= u'9'; ++i)
        v = std::min<long long>(v * 10 + (row.szPageNumber[i] - u'0'), 0x7FFFFFFF);
    return LONG(negative ? -v : v);
}

constexpr LONG kTabPaperId = 499, kTabPaperWideId = 500;

LONG TabSettingPaper(const InterSheetList& list, LONG setting) {
    const BYTE* record = setting == 1 ? list.TabSettingData1 : setting == 2 ? list.TabSettingData2 : nullptr;
    if (!record) return 0;
    LONG paper;
    std::memcpy(&paper, record, sizeof paper);   // the record's first word is its paper
    // The record names the two tab papers by codes of its own.
    if (paper == 1) return kTabPaperId;
    if (paper == 9) return kTabPaperWideId;
    return paper;
}

// Positions inside the tab-paper state at 56,344.
constexpr size_t kTabPendingAt = 0, kTabRowIndexAt = 32;

// The copy-protect pattern under the page's drawing at its start, or over it at its end.
void CopyProtectPageStart(XlPDEV* pdev) { DrawCopyProtect(pdev, 1); }
void CopyProtectPageEnd(XlPDEV* pdev) { DrawCopyProtect(pdev, 0); }

}  // namespace

LONG PerPageTabPaper(XlPDEV* pdev, const PageParams& page) {
    const auto* list = static_cast<const InterSheetList*>(pdev->pInterSheetList);
    if (!list || !list->pRows) return 0;
    // The block of the escape holds at most the rows a list can have; a larger count is not read past them.
    const DWORD declared = list->ISPageListNum;   // by value: the packed field may sit unaligned
    const DWORD rows = std::min<DWORD>(declared, INTERSHEET_MAX_ROWS);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    if (model && model->PPS_TabPaperSetting == 2) {
        const LONG pending = Get<LONG>(pdev->tabState, kTabPendingAt);
        const LONG index = Get<LONG>(pdev->tabState, kTabRowIndexAt);
        if (pending && index >= 0 && DWORD(index) < rows) return TabSettingPaper(*list, list->pRows[index].fgUseTabPaper);
        return 0;
    }
    DWORD n = LoadSideValues(pdev).nSheetSide;
    if (page.nDuplex != 2) n /= 2;
    for (DWORD i = 0; i < rows; ++i) {
        const ISPageListData& row = list->pRows[i];
        if (!row.fgUseTabPaper) continue;
        const LONG number = RowPageNumber(row);
        const bool text = row.TabText_szText[0] != 0;
        const bool onPage = number == LONG(n + 1) && row.nPrintType != 0 && row.nPrintType != 4;
        const bool onTabSheet = pdev->bTabSheet && text &&
                                ((number == LONG(n) && row.nPrintType == 0) || (number == LONG(n + 1) && row.nPrintType == 4));
        if (onPage || onTabSheet) return TabSettingPaper(*list, row.fgUseTabPaper);
    }
    return 0;
}

// The pending tab row has given its paper to the BeginPage just written; the next page has its own.
void ClearPendingTabRow(XlPDEV* pdev) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    if (model && model->PPS_TabPaperSetting == 2) Put<LONG>(pdev->tabState, kTabPendingAt, 0);
}

void XlBeginPage(XlPDEV* pdev, const PageParams& page) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    OEMDEV& oem = JobOem(pdev);

    // The page's own settings stand in the job settings while its attributes are worked out, so that every
    // question to the model sees this page.
    const PageCommandOption* mediaCommand = FindPageCommand("BP_MediaType", pdev);
    const bool sidesCommand = FindPageCommand("BP_DoubleSides", pdev) != nullptr;
    const PageCommandOption* sizeCommand = FindPageCommand("BP_OutPaperSize", pdev);
    PageParams jobPage;
    CapturePageParams(oem, &jobPage);
    StorePageParams(pdev->beginPageWork, page);
    StorePageParams(pdev->beginPageWork + sizeof(PageParams), jobPage);
    ApplyPageParams(page, &oem);
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);

    // Output paper and scale. Printing at the original size asks about the document's own paper.
    const bool original = devmodel::IsOriginalSizeToPDL(model, job) || devmodel::IsOriginalSizeToCustomPDL(model, job);
    devmodel::JobPaper asked = job;
    if (original) {
        asked.nOutPaperSize = job.nPaperSize;
        asked.sizOutPaper = job.sizPaper;
    }
    char key[32] = {};
    LONG outId = page.nPaperSize, scale = 1000000;
    devmodel::PaperSizeInfo info{};
    bool custom = original;
    if (model && devmodel::GetOutputScale(model, asked, key, &outId, &info, &scale)) custom = true;
    LONG width = page.cxPaper, height = page.cyPaper;
    if (info.nWidth > 0 && info.nLength > 0) width = info.nWidth, height = info.nLength;

    // Models that need a size option for every standard paper get any other paper as a custom size.
    if (model && model->CustomMediaSizePDL) {
        const LONG tested = outId == devmodel::kOutSameAsDoc1 || outId == devmodel::kOutSameAsDoc2 ? page.nPaperSize : outId;
        if (!key[0] || FindPageOptionIndex(sizeCommand, key) < 0 || devmodel::IsCustomPaperId(tested)) custom = true;
    }

    // The binding margin enlarges the paper on the bound edge.
    if (page.bBinding && model) {
        LONG kind = page.nBinding, orientation = page.nOrientation;
        if (devmodel::IsDriverImposition(job)) {
            // Pages placed on a sheet are bound as the sheet is.
            orientation = GetSheetOrientationInForce(pdev);
        }
        if (kind == 14) kind = devmodel::GetLayoutBindingEdge(outId, orientation, job);
        const LONG edge = XlBindingEdgeCode(kind, orientation == 1, model->BindingEdge == 1, oem.bLandscape270);
        BOOL toWidth = FALSE;
        const LONG margin =
            XlBindingMargin(edge, orientation == 1, std::max<LONG>(page.nBindingUp, page.nBindingDown), scale, &toWidth);
        LONG w = width, h = height;
        (toWidth ? w : h) += margin;
        char name[128] = {};
        if (devmodel::MakeCustomPaperInfo(model, w, h, key, &outId, &info, name)) {
            width = info.nWidth, height = info.nLength;
        } else {
            outId = devmodel::kCustomPaper;
            width = w, height = h;
        }
        custom = true;
    }

    // The tray's option: a vendor-unique command goes out now, before the page's attributes.
    const SHORT tray = page.nDefaultSource;
    const PageCommandOption* trayOption = nullptr;
    if (const char* trayKey = model ? KeywordOf(model->pInTray, tray) : nullptr) {
        const PageCommandOption* trays = FindPageCommand("BP_InTray", pdev);
        trayOption = OptionOf(trays, FindPageOptionIndex(trays, trayKey));
    }
    const OptionValue trayValue(trayOption);
    const bool trayVendor = trayOption && KindOf(trayValue.text) == OptionKind::VendorUnique;
    if (trayVendor) XlSendVendorUnique(pdev, trayValue.text);

    // The size option: the per-page list's tab paper for this sheet, else the output paper's.
    const PageCommandOption* sizeOption = nullptr;
    if (oem.CoverMFP.bUsePerPageSet && pdev->pInterSheetList) {
        if (const LONG paper = PerPageTabPaper(pdev, page)) {
            sizeOption = OptionOf(sizeCommand, FindPaperOptionIndex(sizeCommand, paper));
            if (sizeOption) {
                outId = paper;
                if (const devmodel::PaperEntry* e = devmodel::FindPaperEntry(model, paper)) width = e->nWidth, height = e->nLength;
            }
        }
    }
    if (!sizeOption && key[0]) sizeOption = OptionOf(sizeCommand, FindPageOptionIndex(sizeCommand, key));
    const OptionValue sizeValue(sizeOption);
    const bool sizeVendor = sizeOption && KindOf(sizeValue.text) == OptionKind::VendorUnique;
    if (sizeVendor) XlSendVendorUnique(pdev, sizeValue.text);

    // The media type: the tray's on models that keep one per tray, and its option.
    LONG mediaType = page.nMediaType;
    if (model && model->MediaTypeDetail) mediaType = TrayMediaType(oem, tray, mediaType);
    const PageCommandOption* mediaOption = nullptr;
    if (mediaCommand && model)
        if (const char* mediaKey = KeywordOf(model->pMediaType, mediaType))
            mediaOption = OptionOf(mediaCommand, FindPageOptionIndex(mediaCommand, mediaKey));
    const OptionValue mediaValue(mediaOption);
    const OptionKind mediaKind = KindOf(mediaValue.text);
    if (mediaOption && mediaKind == OptionKind::VendorUnique) XlSendVendorUnique(pdev, mediaValue.text);

    const BYTE orientation = XlPageOrientation(pdev, page);
    XlSideValues side = LoadSideValues(pdev);
    XlSeq seq(pdev);

    if (WORD(tray) != side.wLastTray && !trayVendor) {
        BYTE source = 1;
        if (trayOption && KindOf(trayValue.text) == OptionKind::Number) {
            if (!OptionByte(trayValue.text, &source)) source = 1;
        } else if (trayOption && !XlFindMediaSource(trayValue.text, &source)) {
            source = 1;
        }
        seq.UByte(source).Attr(xl::Attr::MediaSource);
    }
    side.wLastTray = WORD(tray);

    seq.UByte(orientation).Attr(xl::Attr::Orientation);

    if (!sizeVendor) {
        devmodel::Size32 minimum{}, maximum{};
        devmodel::GetModelCustomPaperLimits(model, &minimum, &maximum);
        WORD w = 0, h = 0;
        XlClampCustomSize(width, height, custom ? maximum.cy : 0, &w, &h);
        const LONG v = outId >= 512 && outId <= 541 ? outId - 511 : 0;
        auto sendPaper = [&] {
            // A standard paper without a size code of its own goes out by its size: MediaSize 50, the code
            // of no numbered paper, is no size a printer knows.
            if (custom || v == 0)
                seq.UByte(2).Attr(xl::Attr::CustomMediaSizeUnits).UInt16XY(w, h).Attr(xl::Attr::CustomMediaSize);
            else
                seq.UByte(XlMediaSizeCode(v)).Attr(xl::Attr::MediaSize);
        };
        if (!sizeOption || outId == devmodel::kCustomPaper) {
            sendPaper();
        } else {
            char first[33] = {}, second[33] = {};
            const char* comma = std::strchr(sizeValue.text, ',');
            const size_t cbFirst = comma ? size_t(comma - sizeValue.text) : std::strlen(sizeValue.text);
            std::memcpy(first, sizeValue.text, std::min<size_t>(cbFirst, 32));
            if (comma) std::memcpy(second, comma + 1, std::min<size_t>(std::strlen(comma + 1), 32));
            const bool borderless = model && model->FullBleed && oem.nFullBleed && comma;
            if (KindOf(sizeValue.text) == OptionKind::Name) {
                BYTE code = 0;
                if (XlFindMediaSize(first, &code) && (!borderless || OptionByte(second, &code)))
                    seq.UByte(code).Attr(xl::Attr::MediaSize);
                else
                    sendPaper();
            } else {
                BYTE code = 0;
                if (OptionByte(borderless ? second : first, &code)) seq.UByte(code).Attr(xl::Attr::MediaSize);
                else sendPaper();
            }
        }
    }

    if (WORD(mediaType) != side.wLastMediaType && mediaOption && mediaKind == OptionKind::Name)
        seq.UByteArray(reinterpret_cast<const BYTE*>(mediaValue.text), WORD(std::strlen(mediaValue.text)))
            .Attr(xl::Attr::MediaType);
    side.wLastMediaType = WORD(mediaType);

    side.byLastDuplexSeen = page.nDuplex;
    if (!sidesCommand) {
        side.byLastDuplexSent = page.nDuplex;
    } else if (side.byLastDuplexSeen != side.byLastDuplexSent) {
        side.byLastDuplexSent = side.byLastDuplexSeen;
        if (page.nDuplex == 1) {
            seq.UByte(0).Attr(xl::Attr::SimplexPageMode);
        } else {
            BYTE binding;
            if (devmodel::IsDriverBooklet(job)) {
                binding = side.byOrientation == 1 ? 0 : 1;
            } else {
                const bool portrait = page.nOrientation == 1;
                // The long-edge question turns a page's own orientation to its sheet's itself.
                const bool longEdge = devmodel::IsBindingOnLongEdge(GetPageOwnOrientation(pdev, page.nOrientation), job);
                binding = portrait == longEdge ? 1 : 0;
            }
            seq.UByte(binding).Attr(xl::Attr::DuplexPageMode);
        }
    }
    StoreSideValues(pdev, side);
    seq.Op(xl::Op::BeginPage);
    seq.Flush();

    ApplyPageParams(LoadPageParams(pdev->beginPageWork + sizeof(PageParams)), &oem);
    std::memset(pdev->beginPageWork, 0, sizeof pdev->beginPageWork);
    CopyProtectPageStart(pdev);
}

void XlEndPage(XlPDEV* pdev, WORD copies) {
    CopyProtectPageEnd(pdev);
    XlSideValues side = LoadSideValues(pdev);
    const DWORD step = XlSideStep(side.byLastDuplexSeen, side.nSheetSide, pdev->bSettingsChanged);
    side.nSheetSide += step;
    side.dwSideTotal += step * copies;
    side.wLastCopies = copies;
    StoreSideValues(pdev, side);
    const WORD sent = pdev->wPageCopies ? pdev->wPageCopies : copies;
    XlSeq(pdev).UInt16(sent).Attr(xl::Attr::PageCopies).Op(xl::Op::EndPage);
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
// A listed name may carry 255 itself ("eTray5"), so the answer says whether the name was found.
template <size_t N> bool Lookup(const NamedValue (&table)[N], const char* name, BYTE* value) {
    *value = 255;
    if (!name) return false;
    for (const NamedValue& row : table)
        if (std::strcmp(row.name, name) == 0) {
            *value = row.value;
            return true;
        }
    return false;
}
}  // namespace

bool XlFindMediaSize(const char* name, BYTE* value) { return Lookup(kMediaSizeNames, name, value); }
bool XlFindMediaSource(const char* name, BYTE* value) { return Lookup(kMediaSourceNames, name, value); }
BYTE XlMediaSizeValue(const char* name) { BYTE v; XlFindMediaSize(name, &v); return v; }
BYTE XlMediaSourceValue(const char* name) { BYTE v; XlFindMediaSource(name, &v); return v; }
