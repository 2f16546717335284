// Fuzz target: the PJL job header of random jobs. The input sets the job's settings, switches of the sample
// model, the device's security words, the interim authentication block (count and control kinds), a per-page
// list of up to eight rows (its declared count free) and the document name; the header is built over the test
// file of every entry the builder knows, or over the sample model's own file, and put between a UEL and JOB
// and an ENTER LANGUAGE, stream and EOJ: the PCL XL checker must take the job, and the per-page working
// copies must be gone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bare_pdev.h"
#include "drender/jobticket/pjl_header.h"
#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "common/registry_lists.h"
#include "plat/win.h"
#include "pxl_check.h"

namespace {

std::string g_wire;
BOOL Record(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    g_wire.append(static_cast<const char*>(pBuf), cbBuf);
    *pcWritten = cbBuf;
    return TRUE;
}

void Require(bool ok, const char* what, const std::string& detail = "") {
    if (ok) return;
    std::fprintf(stderr, "pjl_header_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The input read front to back; past its end every value is 0.
struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
    void Bytes(void* out, size_t cb) {
        for (size_t i = 0; i < cb; ++i) static_cast<uint8_t*>(out)[i] = Byte();
    }
};

struct Setup {
    XlPDEV* pdev = nullptr;
    devmodel::UiDeviceModel saved{};
    InterSheetList* list = nullptr;
    std::u16string folders[2];
    int loaded = -1;

    Setup() {
        const std::string state =
            (std::filesystem::temp_directory_path() / ("pjl_header_fuzz_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(state);
        setenv("PLAT_STATE_DIR", state.c_str(), 1);
        const std::string sample = VARNEL_DRIVER_DIR "/", entries = PJL_HEADER_FIXTURE_DIR;
        folders[0] = std::u16string(entries.begin(), entries.end());
        folders[1] = std::u16string(sample.begin(), sample.end());
        devmodel::SetDeviceModelFolderForTest(folders[1].c_str());
        Require(devmodel::AttachDeviceModel() == 1, "the sample model does not load");
        saved = *devmodel::DeviceModel();
        SetSpoolWriterForTest(Record);
        pdev = NewBarePdev();
        Require(pdev != nullptr, "no PDEV");
        list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
        list->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, 8 * sizeof(ISPageListData)));
        devmodel::ColorCommandList* colors = nullptr;
        devmodel::LoadColorSettingCommands(&colors);
        pdev->CmdTables[3] = colors;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(getenv("PLAT_STATE_DIR")), ec);
        });
    }
    void Use(int file) {
        if (file == loaded) return;
        SetCommandFileFolderForTest(folders[file].c_str());
        LoadCommandFile(pdev);
        Require(pdev->CmdTables[kCmdStartTable] != nullptr, "no start table");
        loaded = file;
    }
    static Setup& Get() {
        static Setup* s = new Setup;
        return *s;
    }
};

// Job settings the header's rules read, by their offsets in the private block.
constexpr uint32_t kOemBytes[] = {5971, 6178, 11812, 12412, 12414, 12415, 13765, 17160, 17420};
// Ranges of the private block the colour, paper, finishing and stamp rules read: orientation to media,
// copies and collation, N-up and chapters, duplex to the covers, inserts and tab paper, stamps to overlays,
// colour, edges, outline and the finisher settings at the end.
struct Range { uint32_t from, to; };
constexpr Range kOemRanges[] = {{72, 136}, {5553, 5555}, {5681, 5683}, {5959, 5960}, {5966, 5972}, {8560, 8574},
                                {9596, 9728}, {10148, 10160}, {10984, 10990}, {11812, 11836}, {12289, 12760},
                                {13558, 13566}, {13764, 13870}, {14220, 14228}, {15266, 15270}, {17144, 17156},
                                {19574, 19664}};
// Model switches of those rules; each takes a small value, or 256 (a switch value the copy-protect case asks).
using Switch = LONG devmodel::UiDeviceModel::*;
using M = devmodel::UiDeviceModel;
constexpr Switch kRuleSwitches[] = {
    &M::ThinningArea, &M::EdgeType_op, &M::Outline, &M::Dlg_ColorAdjust, &M::ColorAdjustUseICCU, &M::CopyProtect,
    &M::CopyProtectDriverType, &M::CopyProtect_DlgType, &M::SetCustomPaper_Device, &M::FullBleed, &M::PaperOption1,
    &M::PrintPosition, &M::FeedDirection, &M::MediaTypeDetail, &M::EntryPaperType, &M::Rotate180,
    &M::ImageShift_SwitchSetup, &M::ImageShiftType, &M::PaperArrangement, &M::GlossyMode, &M::SetCenterStaple,
    &M::BookletSplit, &M::BookSpread, &M::PBCoverSize, &M::EntryPaperName, &M::Slit, &M::Crease, &M::ExtFNSMode,
    &M::FCover_PaperProfile, &M::FBCover_InsertPage, &M::BCover_PaperProfile, &M::PICover_PaperProfile,
    &M::PPSRepeatInterval, &M::TabPaperEjection, &M::TabIndexInfoPJL, &M::HeaderFooterKind, &M::NumberKind,
    &M::DateTimePage_DlgType, &M::Overlay_DlgType, &M::DateTimeFont, &M::DateTimeFontSize, &M::DateTimePageColor,
    &M::PageNumberType, &M::DPE_PN_Font, &M::DPE_PN_FontSize, &M::DPE_PN_ChapterNum, &M::CropMark, &M::BookletPrint,
    &M::ImageShiftPrint, &M::FCoverPrint, &M::BCoverPrint, &M::OHPPrint,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = Setup::Get();
    XlPDEV* pdev = s.pdev;
    Input in{data, size};
    s.Use(in.Byte() & 1);

    auto* model = const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel());
    *model = s.saved;
    const uint8_t switches = in.Byte();
    model->UserAuthentication_M = switches & 1;
    model->InterimAuthenticSetting = switches >> 1 & 1;
    model->HardSecurityMode = switches >> 2 & 1;
    model->SecurePrintId = switches >> 3 & 1;
    model->BoxSave = switches >> 4 & 3;
    model->FixSecurePrint = switches >> 6 & 1;
    model->QXPJLVer = switches >> 7;
    const uint8_t perPage = in.Byte();
    model->PPS_InsertPage = perPage & 1;
    model->PPS_OutPaperSize = perPage >> 1 & 1;
    model->PPS_PaperProfile = perPage >> 2 & 1;
    model->PPS_FeedDirection = perPage >> 3 & 1;
    model->PaperColorName = perPage >> 4 & 1;
    model->PaperProfileDontCare = perPage >> 5 & 1;
    model->ColAdj_Smoothing = perPage >> 6 & 1;
    model->nCountry = LONG(in.Word());
    model->PPS_LVEditLines = 1 + in.Byte() % 8;

    std::memset(&pdev->dmState, 0, sizeof pdev->dmState);
    BYTE* oem = reinterpret_cast<BYTE*>(&JobOem(pdev));
    for (uint32_t at : kOemBytes) oem[at] = in.Byte();
    in.Bytes(&JobOem(pdev).ColorAdjustMFP, sizeof JobOem(pdev).ColorAdjustMFP);
    for (const Range& r : kOemRanges) in.Bytes(oem + r.from, r.to - r.from);
    pdev->pdmState->dm.dm.dmCollate = SHORT(in.Byte() % 3);
    for (Switch sw : kRuleSwitches) {
        const uint8_t b = in.Byte();
        const LONG v = b >= 250 ? 256 : LONG(b % 5);
        std::memcpy(&(model->*sw), &v, sizeof v);   // the model record is packed
    }
    // The custom-paper block's counts come from printer data: any value.
    in.Bytes(pdev->CustomPaper, 4);
    BYTE* devOption = JobDevOption(pdev);
    for (uint32_t at : {15240u, 15248u}) devOption[at] = in.Byte();
    // Device options: the position of each of the first options.
    for (uint32_t i = 0; i < 8; ++i) devOption[14976 + 4 * i] = in.Byte() % 4;

    std::memset(pdev->AuthMiddleServer, 0, sizeof pdev->AuthMiddleServer);
    in.Bytes(pdev->AuthMiddleServer + 36, 2);
    for (int i = 0; i < 10; ++i) {
        pdev->AuthMiddleServer[40 + 440 * i + 32] = in.Byte();
        pdev->AuthMiddleServer[40 + 440 * i + 36] = in.Byte();
    }

    // The list's declared count is free; the rows behind it are eight.
    const uint8_t rows = in.Byte() % 9;
    std::memset(s.list->pRows, 0, 8 * sizeof(ISPageListData));
    s.list->ISPageListNum = rows == 8 ? in.Word() : rows;
    for (uint8_t r = 0; r < 8; ++r) {
        BYTE* row = reinterpret_cast<BYTE*>(&s.list->pRows[r]);
        for (uint32_t at : {514u, 518u, 519u, 526u, 532u, 534u, 538u, 1244u, 1246u, 1504u, 1505u, 1523u, 1655u})
            row[at] = in.Byte();
        for (int c = 0; c < 6; ++c) row[2 * c] = BYTE("0123456789,-"[in.Byte() % 12]);
    }
    pdev->pInterSheetList = (switches & 0x20) ? s.list : nullptr;
    std::memset(pdev->szDocName, 0, sizeof pdev->szDocName);
    for (int c = 0; c < 40 && in.n; ++c) pdev->szDocName[c] = WCHAR(in.Byte() | (c % 3 == 0 ? in.Byte() << 8 : 0));

    g_wire.clear();
    BuildPJLJobHeader(pdev);
    FlushSpool(pdev);
    // The chapter rule hands the job's own list to the chapter commands; no working copy may be left.
    Require((!pdev->jobTicket.pPerPageList || pdev->jobTicket.pPerPageList == pdev->pInterSheetList) &&
                !pdev->jobTicket.apszPageRanges && !pdev->jobTicket.anPerPageMode,
            "per-page working copies left behind");
    Require(pdev->jobTicket.iCustomPaperSel >= 0 && pdev->jobTicket.iCustomPaperSel <= 29,
            "a custom paper past the block", std::to_string(pdev->jobTicket.iCustomPaperSel));
    pdev->jobTicket.pPerPageList = nullptr;
    pdev->jobTicket.iCustomPaperSel = 0;
    const std::string job = std::string("\x1B%-12345X@PJL JOB\r\n") + g_wire +
                            "@PJL ENTER LANGUAGE = PCLXL\r\n) HP-PCL XL;2;1;\n\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X";
    // The sample's own header opens the job and enters the language itself.
    const std::string checked =
        s.loaded == 1 ? g_wire + ") HP-PCL XL;2;1;\n\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X" : job;
    const pclxl::Report r = pclxl::check_job(reinterpret_cast<const uint8_t*>(checked.data()), checked.size());
    Require(r.ok, "the header is not well-formed PJL", r.text());
    *model = s.saved;
    return 0;
}
