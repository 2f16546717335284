// Any answers of the bidirectional library through the option rules, the tray filling and the status
// conversions: every field is read within its entry and every text is cut within its field.
#include "ddproc/device/bidi_config.h"
#include "ddproc/device/bidi_status.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
const DWORD kEntrySizes[kBdcResultCount] = {132, 12, 76, 0, 144, 8, 140, 144, 280, 168, 552, 8, 1028, 12,
                                            772, 276, 260, 260, 140, 264, 264, 36, 1036, 8, 32, 560};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // First byte: model switches; second: the input-tray level's choice.
    BdcModel model;
    model.PaperColorName = data[0] & 1;
    model.MediaPaperProfile = data[0] & 2;
    model.UsePITrayDeviceInfo = data[0] & 4;
    const DWORD level = BdcInputTrayLevel(model);
    auto ctx = std::make_unique<BdcContext>();
    std::memset(ctx.get(), 0, sizeof *ctx);
    size_t at = 2;
    // The name answer takes the first bytes; the rest is dealt out to the answers in turn, each
    // answer exactly as long as its entries so that a read past them is seen.
    const size_t nameBytes = std::min<size_t>(size - at, kBdcDevNameSize - kBdcOidOffset);
    std::memcpy(ctx->devName + kBdcOidOffset, data + at, nameBytes);
    at += nameBytes;
    std::vector<std::vector<BYTE>> buffers(kBdcResultCount);
    for (int r = 0; r < kBdcResultCount && at < size; ++r) {
        const DWORD cb = r == Res_InputTray ? (level == 4 ? 700 : level == 3 ? 316 : 556) : kEntrySizes[r];
        const DWORD wanted = data[at++] % 4;
        const DWORD count = std::min<DWORD>(wanted, DWORD((size - at) / cb));
        if (!count) continue;
        buffers[r].assign(data + at, data + at + size_t(count) * cb);
        at += size_t(count) * cb;
        ctx->results[r] = BdcResultSlot{buffers[r].data(), count, cb};
    }

    OptionAnswer options[12] = {};
    const char* const names[] = {"OpMachine", "OpInTrayUnit", "OpPunchKit", "OpSaddleKit", "OpStaplerUnit",
                                 "OpCoverSheetUnit", "OpStreamPunch", "OpZFoldUnit", "OpRingBinder",
                                 "OpRelayUnit", "OpExtFNSUnit_Middle", "OpOpenStacker"};
    for (int i = 0; i < 12; ++i) BdcSetKeyword(options[i].option, names[i]);
    const BOOL match = IsSupportedModelOid(ctx.get());
    ApplyOptionAnswerRules(ctx.get(), match, 1, options, 12);
    ApplyOptionAnswerRules(ctx.get(), match, 2, options, 12);
    DevTrayStatus trays[4] = {};
    const char* const trayNames[] = {"InTray1", "InTray3", "InTrayManual", "PITray1"};
    for (int i = 0; i < 4; ++i) BdcSetKeyword(trays[i].szTray, trayNames[i]);
    FillTrayRows(ctx.get(), model, trays, 4);
    for (const DevTrayStatus& t : trays)
        if (t.szSize[31] || t.szMediaType[31] || t.szText2[127] || t.szColorName[127]) std::abort();

    std::vector<DevEntryPaperRec> papers(256);
    FillEntryPapers(ctx.get(), papers.data(), 256);
    std::vector<DevPaperProfileRec> profiles(500);
    FillPaperProfiles(ctx.get(), false, profiles.data());
    FillPaperProfiles(ctx.get(), true, profiles.data());
    DevCustomPaperItem items[2] = {};
    FillCustomPapers(ctx.get(), items, 2);
    if (items[0].szName[127] || items[1].szName[127]) std::abort();
    auto color = std::make_unique<DevColorConfigRec>();
    std::memset(color.get(), 0, sizeof *color);
    FillProfileLists(ctx.get(), color.get());
    if (color->listA.cNames > 50 || color->listB.cNames > 50 || color->listC.cNames > 50) std::abort();
    return 0;
}
