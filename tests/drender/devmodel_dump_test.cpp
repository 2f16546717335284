// The renderer's model of the sample printer, printed and compared with its golden text.
#include <fstream>
#include <sstream>

#include "common/feature_sections.h"
#include "devmodel_fixture.h"
#include "drender/devmodel/model_dump.h"

using namespace devmodel;

namespace {

// Dumps the model parsed from the sample description file and compares it byte for byte with a
// stored golden text. Both sides are handled in binary, so line ends count. On a mismatch
// FirstDifference finds the line to show in the failure message.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads both texts in step and counts lines from 1. A text that ends early shows as <end>, and
// "nothing" comes back when both end together.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = bool(std::getline(sa, la)), hb = bool(std::getline(sb, lb));
        if (!ha && !hb) return "nothing";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + ":\n  golden: " + (ha ? la : "<end>") + "\n  dumped: " + (hb ? lb : "<end>");
    }
}

}  // namespace

// Set VARNEL_UPDATE_GOLDEN=1 to rewrite the golden text after a deliberate change to the model.
TEST(DevmodelDump, SampleModelMatchesGoldenText) {
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX";
    WrxFile* wrx = OpenWrxFile(devmodel_test::Widen(path).c_str());
    ASSERT_NE(wrx, nullptr) << path;
    const DescFile file(wrx);
    UiDeviceModel* model = ParseDeviceModel(file);
    DeviceOptionTable* options = BuildDeviceOptionTable(file, model);
    CloseWrxFile(wrx);
    // This stops the test, since the dump is meaningless without a model; a missing option table
    // is reported but still dumped.
    ASSERT_NE(model, nullptr);
    EXPECT_NE(options, nullptr) << "the sample model needs its DeviceOption section";
    const std::string text = DumpDeviceModel(model, options);
    FreeDeviceOptionTable(options);
    FreeDeviceModel(model);

    const std::string golden = std::string(VARNEL_SOURCE_DIR) + "/tests/drender/devmodel_sample.golden";
    // In update mode the new text is written and the comparison is skipped.
    if (std::getenv("VARNEL_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << text;
        return;
    }
    const std::string want = ReadText(golden);
    EXPECT_TRUE(want == text) << "the model differs from " << golden << " at " << FirstDifference(want, text)
                              << "\nafter a deliberate change to the model, run the test with VARNEL_UPDATE_GOLDEN=1";
}
