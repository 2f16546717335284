// Fuzz target: any bytes as the device description, read into the renderer's model and its
// device-option table, printed, and freed; the printer-interface library's own readers (vendor name,
// authentication texts) run over the same file. Nothing may read outside the file or the lists.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "common/auth_messages.h"
#include "common/feature_sections.h"
#include "common/wrx_reader.h"
#include "common/wrx_vendor_name.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/devmodel_fuzz_" + std::to_string(getpid()) + ".wrx";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::u16string wide(path.begin(), path.end());
    WrxFile* wrx = OpenWrxFile(wide.c_str());
    if (!wrx) return 0;
    const devmodel::DescFile file(wrx);
    devmodel::UiDeviceModel* model = devmodel::ParseDeviceModel(file);
    devmodel::DeviceOptionTable* options = devmodel::BuildDeviceOptionTable(file, model);
    size_t vendorChars = 0;
    VisitWrxVendorNames(wrx, [](const char* text, void* ctx) {
        while (*text++) ++*static_cast<size_t*>(ctx);
        return true;
    }, &vendorChars);
    LoadAuthMessageStr(wrx);
    FreeAuthMessageStr();
    CloseWrxFile(wrx);
    const std::string text = devmodel::DumpDeviceModel(model, options);
    devmodel::FreeDeviceOptionTable(options);
    devmodel::FreeDeviceModel(model);
    return text.empty() ? 0 : 0;
}
