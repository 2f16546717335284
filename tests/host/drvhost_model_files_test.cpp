// drvhost with a damaged model file in the driver folder: the file and its damage are named in
// the dumper's words and the command fails, for answers as for printing.
#include "support/fresh_state.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

using DrvhostModelFiles = testsupport::StateTest;

TEST_F(DrvhostModelFiles, ADamagedFileIsNamedAndTheCommandFails) {
    namespace fs = std::filesystem;
    const std::string drivers = state_.dir() + "/drivers-copy";
    fs::copy(VARNEL_DRIVER_DIR, drivers, fs::copy_options::recursive);
    std::ofstream(state_.dir() + "/doc.txt") << "document \"One\"\npage\n";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" + drivers + "' --port 'file:" +
                                       state_.dir() + "/out.prn' >/dev/null 2>&1"),
              0);
    struct Case {
        const char* file;
        size_t keep;   // bytes left of the file; 0 empties it
        const char* says;
    };
    const Case kCases[] = {
        {"VARNEL_D.WRX", 5000, "is cut by the end"},
        {"VARNEL_D.WRX", 0, "empty file"},
        {"VARNEL_M.WRX", 100, "is cut by the end"},
    };
    for (const Case& c : kCases) {
        const std::string path = drivers + "/" + c.file;
        SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(c.keep));
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/" + c.file, path, fs::copy_options::overwrite_existing);
        fs::resize_file(path, c.keep);
        for (const char* command : {"caps Q DC_PAPERS", "print Q doc.txt"}) {
            SCOPED_TRACE(command);
            std::string out;
            EXPECT_EQ(testsupport::run_command("cd '" + state_.dir() + "' && " + kBin + "/drvhost " + command + " 2>&1", &out), 1)
                << out;
            EXPECT_NE(out.find(path + " is damaged: "), std::string::npos) << out;
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
        }
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/" + c.file, path, fs::copy_options::overwrite_existing);
    }
    std::string out;
    EXPECT_EQ(testsupport::run_command("cd '" + state_.dir() + "' && " + kBin + "/drvhost print Q doc.txt 2>&1", &out), 0)
        << out;
}

// The settings pages run without the model's rules when their file is damaged, and the sheet itself never says so:
// drvhost says it once as the sheet opens, and the sheet still works.
TEST_F(DrvhostModelFiles, ADamagedRulesFileIsSaidOnceAsTheSheetOpens) {
    namespace fs = std::filesystem;
    const std::string drivers = state_.dir() + "/drivers-copy";
    fs::copy(VARNEL_DRIVER_DIR, drivers, fs::copy_options::recursive);
    fs::resize_file(drivers + "/VARNEL_C.WRX", 300);
    std::ofstream(state_.dir() + "/ok.txt") << "ok\n";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" + drivers + "' --port 'file:" +
                                       state_.dir() + "/out.prn' >/dev/null 2>&1"),
              0);
    const std::string said = drivers + "/VARNEL_C.WRX is damaged: ";
    for (const char* command :
         {"properties Q --script ok.txt", "properties Q --sheet printer --page settings --script ok.txt"}) {
        SCOPED_TRACE(command);
        std::string out;
        const std::string line = "cd '" + state_.dir() + "' && " + kBin + "/drvhost " + command + " 2>&1";
        EXPECT_EQ(testsupport::run_command(line, &out), 0) << out;
        const size_t at = out.find(said);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said once\n" << out;
        EXPECT_NE(out.find("without the model's constraint rules"), std::string::npos) << out;
    }
}

}  // namespace
