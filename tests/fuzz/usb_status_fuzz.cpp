// Fuzz target: any text as a USB printer's status file, through the list reader and the option and tray
// mappings. Nothing may read past an entry or a record, nor write past one.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "ddproc/device/usb_status.h"

namespace {
const char* const kOptions[] = {"OpMachine", "OpInTrayUnit", "OpPunchKit", "OpSaddleKit", "OpStaplerUnit",
                                "OpStreamPunch", "OpCoverSheetUnit", "OpRingBinder", "OpZFoldUnit", "OpRelayUnit",
                                "OpExtFNSUnit", "OpExtFNSUnit_Middle", "OpOpenStacker", "Unknown"};
const char* const kTrays[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTray5",
                              "InTray6", "InTrayLCT", "InTrayManual", "Unknown"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/usb_status_fuzz_" + std::to_string(getpid()) + ".ini";
    // Half the inputs lead with the section and a supported model, so that the mappings run.
    const bool lead = size && (data[0] & 1);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    if (lead) std::fputs("[PrinterStatus]\nMODEL=7700\n", f);
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    UsbStatusList* list = ReadUsbStatusFile(file.c_str());
    if (!list) return 0;
    for (ULONGLONG i = 0; i < list->cEntries; ++i) {
        if (strnlen(list->pEntries[i].szKey, USB_STATUS_TEXT) >= USB_STATUS_TEXT) __builtin_trap();
        if (strnlen(list->pEntries[i].szValue, USB_STATUS_TEXT) >= USB_STATUS_TEXT) __builtin_trap();
    }
    std::vector<OptionAnswer> options(sizeof kOptions / sizeof kOptions[0]);
    for (size_t i = 0; i < options.size(); ++i) {
        std::memset(&options[i], 'o', sizeof options[i]);   // option keywords that fill their 32 bytes, too
        if (i + 1 < options.size()) std::snprintf(options[i].option, sizeof options[i].option, "%s", kOptions[i]);
    }
    std::vector<DevTrayStatus> trays(sizeof kTrays / sizeof kTrays[0]);
    for (size_t i = 0; i < trays.size(); ++i) {
        std::memset(&trays[i], 't', sizeof trays[i]);
        if (i + 1 < trays.size()) std::snprintf(trays[i].szTray, sizeof trays[i].szTray, "%s", kTrays[i]);
    }
    DDProc_IsSupportModel_USB(nullptr, list);
    DDProc_OptionRequest_USB(nullptr, list, DWORD(options.size()), options.data());
    DDProc_InputTrayStatus_USB(nullptr, list, DWORD(trays.size()), trays.data());
    for (const OptionAnswer& o : options)
        if (strnlen(o.answer, 32) >= 32 && o.answer[0] != 'o') __builtin_trap();
    DDProc_DeletePrinterStatus_USB(list);
    return 0;
}
