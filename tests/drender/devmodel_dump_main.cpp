// xlmodeldump FILE: prints the renderer's model of a device description, as the golden test does.
#include <cstdio>
#include <string>

#include "common/feature_sections.h"
#include "common/wrx_reader.h"
#include "drender/devmodel/model_dump.h"

// Widens the path, parses the description file into a model and its option table, and writes their
// dump to standard output. Exit code 2 means wrong usage and 1 a file that cannot be opened or
// yields no model.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: xlmodeldump VARNEL_D.WRX\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::u16string path(name.begin(), name.end());
    WrxFile* wrx = OpenWrxFile(path.c_str());
    if (!wrx) {
        std::fprintf(stderr, "xlmodeldump: cannot open %s\n", argv[1]);
        return 1;
    }
    const devmodel::DescFile file(wrx);
    devmodel::UiDeviceModel* model = devmodel::ParseDeviceModel(file);
    devmodel::DeviceOptionTable* options = devmodel::BuildDeviceOptionTable(file, model);
    // The dump works from the model and the table alone, so the file can be closed first.
    CloseWrxFile(wrx);
    const std::string text = devmodel::DumpDeviceModel(model, options);
    std::fwrite(text.data(), 1, text.size(), stdout);
    devmodel::FreeDeviceOptionTable(options);
    devmodel::FreeDeviceModel(model);
    return model ? 0 : 1;
}
