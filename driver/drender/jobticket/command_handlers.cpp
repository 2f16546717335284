// The embedded per-page commands and the colour-adjustment commands of the job header.
#include "drender/jobticket/command_handlers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/user_values.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/page_ranges.h"
#include "common/registry_lists.h"
#include "plat/win.h"

namespace {

const CommandEntry* StartTable(XlPDEV* pdev) { return static_cast<const CommandEntry*>(pdev->CmdTables[kCmdStartTable]); }

const devmodel::UiDeviceModel* Model() { return devmodel::DeviceModel(); }

// Writes `option` of every start-table row named exactly `name`, or of the first one only.
void WriteNamedRows(XlPDEV* pdev, const char* name, const char* option, bool firstOnly) {
    const CommandEntry* t = StartTable(pdev);
    for (DWORD i = 0; t && t[i].name[0]; ++i) {
        if (std::strncmp(t[i].name, name, sizeof t[i].name) != 0) continue;
        WriteStartOption(pdev, i, option);
        if (firstOnly) return;
    }
}

SHORT RowShort(const ISPageListData& r, DWORD at) {
    SHORT v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&r) + at, sizeof v);
    return v;
}
constexpr DWORD kInsertCountAt = 1244, kUserMediaAt = 1246;

// The working copy of the job's per-page list and the page-range texts and modes of its entries, hung from
// the PDEV while the per-page commands are written and taken down, every pointer cleared, when they are.
class PerPageWork {
public:
    explicit PerPageWork(XlPDEV* pdev) : pdev_(pdev) {}
    ~PerPageWork() {
        // Once the work began, nothing it hung on the PDEV outlives it, whether or not memory ran out.
        if (begun_) {
            pdev_->jobTicket.pPerPageList = nullptr;
            pdev_->jobTicket.apszPageRanges = nullptr;
            pdev_->jobTicket.anPerPageMode = nullptr;
        }
        for (void* p : {static_cast<void*>(header_), static_cast<void*>(rows_), static_cast<void*>(texts_),
                        static_cast<void*>(ranges_), static_cast<void*>(modes_)})
            if (p) GlobalFree(p);
    }
    PerPageWork(const PerPageWork&) = delete;
    PerPageWork& operator=(const PerPageWork&) = delete;

    // False when there is nothing to write or memory runs out; the PDEV is then left as it was.
    bool Start() {
        if (!JobOem(pdev_).CoverMFP.bUsePerPageSet) return false;
        const auto* list = static_cast<const InterSheetList*>(pdev_->pInterSheetList);
        if (!list) return false;
        // The count arrives by escape: rows past the model's list length are never read.
        const DWORD declared = list->ISPageListNum;
        n_ = std::min(declared, PerPageRowLimit());
        if (n_ && !list->pRows) return false;
        begun_ = true;
        const SIZE_T slots = SIZE_T(std::max<DWORD>(n_, 1));
        header_ = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
        rows_ = static_cast<ISPageListData*>(GlobalAlloc(GPTR, slots * sizeof(ISPageListData)));
        texts_ = static_cast<char*>(GlobalAlloc(GPTR, slots * kPageRangeTextBytes));
        ranges_ = static_cast<char**>(GlobalAlloc(GPTR, slots * sizeof(char*)));
        modes_ = static_cast<DWORD*>(GlobalAlloc(GPTR, slots * sizeof(DWORD)));
        if (!header_ || !rows_ || !texts_ || !ranges_ || !modes_) return false;
        std::memcpy(header_, list, sizeof *header_);
        if (n_) std::memcpy(rows_, list->pRows, SIZE_T(n_) * sizeof(ISPageListData));
        for (DWORD i = 0; i < n_; ++i) TerminateRowTexts(rows_[i]);
        header_->ISPageListNum = n_;
        header_->pRows = rows_;
        for (DWORD i = 0; i < n_; ++i) ranges_[i] = texts_ + SIZE_T(i) * kPageRangeTextBytes;
        const devmodel::UiDeviceModel* m = Model();
        BuildPerPageRangeTexts(rows_, n_, ranges_, modes_, m ? m->PPS_TabPaperSetting : 0);
        pdev_->jobTicket.pPerPageList = header_;
        pdev_->jobTicket.apszPageRanges = ranges_;
        pdev_->jobTicket.anPerPageMode = modes_;
        return true;
    }
    DWORD Count() const { return n_; }
    ISPageListData& Row(DWORD i) { return rows_[i]; }
    // Each entry in turn, with its index in the PDEV for the variables.
    template <typename Fn>
    void ForEach(Fn fn) {
        for (DWORD i = 0; i < n_; ++i) {
            pdev_->jobTicket.iPerPageEntry = SHORT(i);
            fn(rows_[i]);
        }
    }

private:
    XlPDEV* pdev_;
    bool begun_ = false;
    DWORD n_ = 0;
    InterSheetList* header_ = nullptr;
    ISPageListData* rows_ = nullptr;
    char* texts_ = nullptr;
    char** ranges_ = nullptr;
    DWORD* modes_ = nullptr;
};

void WriteUserMediaName(XlPDEV* pdev, const ISPageListData& e) {
    if (RowShort(e, kUserMediaAt) != 0) WriteNamedRows(pdev, "PPSUserMediaName", "PPSUserMediaName", false);
}

// Slots 3 to 10 have no commands: the DDI's own empty entry serves them.
void NoEmbeddedCommand(XlPDEV*, DWORD) { XlDrvDisableDriver(); }

}  // namespace

void WriteStartOption(XlPDEV* pdev, DWORD row, const char* option) {
    const CommandEntry* t = StartTable(pdev);
    if (!t || !t[row].options) return;
    const auto* options = static_cast<const CommandOption*>(t[row].options);
    WriteCommandTemplate(pdev, options[FindCommandOption(options, option)].templ);
}

DWORD PerPageRowLimit() {
    const devmodel::UiDeviceModel* m = Model();
    const LONG lines = m ? m->PPS_LVEditLines : 0;
    return lines > 0 && lines < LONG(INTERSHEET_MAX_ROWS) ? DWORD(lines) : DWORD(INTERSHEET_MAX_ROWS);
}

void WritePerPageSettings(XlPDEV* pdev, DWORD row) {
    PerPageWork work(pdev);
    if (!work.Start()) return;
    const devmodel::UiDeviceModel* m = Model();
    // The model record is packed: a switch is copied out, never loaded through a misaligned pointer.
    const auto on = [&](LONG devmodel::UiDeviceModel::*s) {
        LONG v = 0;
        if (m) std::memcpy(&v, &(m->*s), sizeof v);
        return v != 0;
    };
    work.ForEach([&](ISPageListData& e) {
        WriteStartOption(pdev, row, "PerPageSet");
        if (on(&devmodel::UiDeviceModel::PPS_InsertPage) && e.fgUseTabPaper == 0 && RowShort(e, kInsertCountAt) > 1)
            WriteNamedRows(pdev, "PPSInsertPage", "PPSInsertPage", true);
        WriteUserMediaName(pdev, e);
        if (on(&devmodel::UiDeviceModel::PPS_OutPaperSize)) {
            if (e.nPaperProFileInfoIndex != 0 && on(&devmodel::UiDeviceModel::PaperProfileDontCare)) {
                DWORD stored = 0;
                if (e.PPF_nPPFPaper != 0) e.nOutPaperSize = e.PPF_nPPFPaper;
                else if (GetOutPaperSizeDefault(pdev->hPrinter, &stored)) e.nOutPaperSize = SHORT(stored);
            }
            WriteStartOption(pdev, row, e.nOutPaperSize == 256 ? "PPSOutPaperSizeUserPaper" : "PerPageListOutPaperSize");
        }
        if (on(&devmodel::UiDeviceModel::PPS_PaperProfile) && e.nPaperProFileInfoIndex != 0)
            WriteStartOption(pdev, row, "PerPageListPaperProFile");
    });
    if (on(&devmodel::UiDeviceModel::PPS_FeedDirection))
        work.ForEach([&](ISPageListData&) { WriteStartOption(pdev, row, "FeedDirection"); });
    if (on(&devmodel::UiDeviceModel::PaperColorName))
        work.ForEach([&](ISPageListData&) { WriteStartOption(pdev, row, "PPSMediaColorName"); });
}

void WritePerPageSettingsBasic(XlPDEV* pdev, DWORD row) {
    PerPageWork work(pdev);
    if (!work.Start()) return;
    const devmodel::UiDeviceModel* m = Model();
    work.ForEach([&](ISPageListData& e) {
        WriteStartOption(pdev, row, "PerPageSet");
        // The variable itself leaves out a count of one or none.
        if (m && m->PPS_InsertPage) WriteStartOption(pdev, row, "PPSInsertPages");
        WriteUserMediaName(pdev, e);
    });
}

const EmbeddedCommandHandler EmbeddedCommandTable[kEmbeddedCommandSlots] = {
    WritePerPageSettings, WritePerPageSettingsBasic, NoEmbeddedCommand, NoEmbeddedCommand, NoEmbeddedCommand,
    NoEmbeddedCommand,    NoEmbeddedCommand,         NoEmbeddedCommand, NoEmbeddedCommand, NoEmbeddedCommand,
};

// ---- colour adjustment -------------------------------------------------------------------------------

namespace {

// The option `base` with a suffix.
struct OptionName {
    char text[32];
    OptionName(const char* base, const char* suffix) { std::snprintf(text, sizeof text, "%s%s", base, suffix); }
};

// One setting for the whole page, or one each for text, photo and graphics.
void WriteWholeOrEach(XlPDEV* pdev, DWORD row, const char* base, bool each) {
    if (!each) return WriteStartOption(pdev, row, base);
    for (const char* part : {"Text", "Photo", "Graph"}) WriteStartOption(pdev, row, OptionName(base, part).text);
}

// The three per-object records in the order their options go out.
const ColorAdjustEach* EachRecords(const OEMDEV& o, int k) {
    const ColorAdjustMFPInfo& c = o.ColorAdjustMFP;
    return k == 0 ? &c.EachText : k == 1 ? &c.EachPhoto : &c.EachEtcType2;
}

// Match types, pure black, screen and smoothing: the whole page's word for mode 0, the word of each object
// with its number 1 to 3 for mode 1, nothing for any other mode.
template <typename WordOf>
void WriteByObject(XlPDEV* pdev, const OEMDEV& o, DWORD row, int whole, WordOf word, int firstObject = 0) {
    const BYTE m = o.ColorAdjustMFP.nMatchSettings;
    if (m == 0) return WriteStartOption(pdev, row, word(whole));
    if (m != 1) return;
    for (int k = firstObject; k < 3; ++k) {
        char suffix[12];
        std::snprintf(suffix, sizeof suffix, "%d", k + 1);
        WriteStartOption(pdev, row, OptionName(word(k), suffix).text);
    }
}

const char* MatchTypeWord(int t) {
    return t == 1 ? "CM_TypeVivid" : t == 2 ? "CM_TypePhoto" : t == 3 ? "CM_TypeColor" : "CM_TypeAuto";
}
const char* PureBlackWord(int v) { return v == 1 ? "OT_PureBlack_OFF" : v == 2 ? "OT_PureBlack_ON" : "OT_Auto"; }
const char* ScreenWord(int v) {
    return v == 1 ? "OT_ScreenGrad" : v == 2 ? "OT_ScreenReso" : v == 3 ? "OT_ScreenHiRes" : "OT_ScreenAuto";
}
const char* SmoothingWord(int v) {
    return v == 1 ? "OT_Smooth_OFF" : v == 2 ? "OT_SmoothDark" : v == 3 ? "OT_SmoothMedium" : v == 4 ? "OT_SmoothLight"
                                                                                                      : "OT_SmoothAuto";
}

void WriteColAdjBrightness(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Brightness", o.ColorAdjustMFP.nMatchSettings != 0);
}
void WriteColAdjContrast(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Contrast", o.ColorAdjustMFP.nMatchSettings != 0);
}
void WriteColAdjSaturation(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Saturation", o.ColorAdjustMFP.nMatchSettings != 0);
}
// The colour balance takes its per-object options only in mode 1.
void WriteColAdjCyan(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Cyan", o.ColorAdjustMFP.nMatchSettings == 1);
}
void WriteColAdjMagenta(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Magenta", o.ColorAdjustMFP.nMatchSettings == 1);
}
void WriteColAdjYellow(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Yellow", o.ColorAdjustMFP.nMatchSettings == 1);
}
void WriteColAdjBlack(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteWholeOrEach(pdev, row, "ColAdj_Black", o.ColorAdjustMFP.nMatchSettings == 1);
}
void WriteColorMatchType(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteByObject(pdev, o, row, -1, [&](int k) {
        return MatchTypeWord(k < 0 ? o.ColorAdjustMFP.MatchAll.nType : EachRecords(o, k)->Match.nType);
    });
}
void WritePureBlack(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteByObject(pdev, o, row, -1, [&](int k) {
        return PureBlackWord(k < 0 ? o.ColorAdjustMFP.OthersAll.nPureBlack : EachRecords(o, k)->Others.nPureBlack);
    });
}
void WriteScreen(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    WriteByObject(pdev, o, row, -1, [&](int k) {
        return ScreenWord(k < 0 ? o.ColorAdjustMFP.OthersAll.nScreen : EachRecords(o, k)->Others.nScreen);
    });
}
// Smoothing has no text option; per object it is written only where the model asks for it.
void WriteSmoothing(XlPDEV* pdev, const OEMDEV& o, DWORD row) {
    const devmodel::UiDeviceModel* m = Model();
    if (o.ColorAdjustMFP.nMatchSettings == 1 && !(m && m->ColAdj_Smoothing == 1)) return;
    WriteByObject(
        pdev, o, row, -1,
        [&](int k) {
            return SmoothingWord(k < 0 ? o.ColorAdjustMFP.OthersAll.nSmoothing : EachRecords(o, k)->Others.nSmoothing);
        },
        1);
}

}  // namespace

const ColorAdjustCommand ColorAdjustCommandList1[] = {
    {"ColAdj_Brightness", WriteColAdjBrightness},
    {"ColAdj_Contrast", WriteColAdjContrast},
    {"", nullptr},
};
const ColorAdjustCommand ColorAdjustCommandList2[] = {
    {"ColAdj_Saturation", WriteColAdjSaturation},
    {"ColAdj_Cyan", WriteColAdjCyan},
    {"ColAdj_Magenta", WriteColAdjMagenta},
    {"ColAdj_Yellow", WriteColAdjYellow},
    {"ColAdj_Black", WriteColAdjBlack},
    {"ColAdj_ColorMatchType", WriteColorMatchType},
    {"ColAdj_PureBlack", WritePureBlack},
    {"ColAdj_Screen", WriteScreen},
    {"ColAdj_Smoothing", WriteSmoothing},
    {"", nullptr},
};
