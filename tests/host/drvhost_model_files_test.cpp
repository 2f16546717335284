// drvhost with a damaged model file in the driver folder: the file and its damage are named in
// the dumper's words and the command fails, for answers as for printing.
#include "support/fresh_state.h"

#include <algorithm>
#include <cstdint>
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
        long keep;      // bytes left of the file; 0 empties it, -1 keeps its size
        size_t zeros;   // bytes from the start overwritten with zeros; SIZE_MAX the whole file
        const char* says;
    };
    const Case kCases[] = {
        {"VARNEL_D.WRX", 5000, 0, "is cut by the end"},
        {"VARNEL_D.WRX", 0, 0, "empty file"},
        {"VARNEL_M.WRX", 100, 0, "is cut by the end"},
        // Zeros keep every count and offset in bounds: what is missing is named.
        {"VARNEL_D.WRX", -1, SIZE_MAX, "missing: FeatureSetting, DevInfo, PaperSize"},
        {"VARNEL_M.WRX", -1, SIZE_MAX, "missing: BeginPage, PJL_StartCommand, PJL_EndCommand"},
        {"VARNEL_M.WRX", -1, 64, "missing: BeginPage, PJL_StartCommand, PJL_EndCommand"},
    };
    for (const Case& c : kCases) {
        const std::string path = drivers + "/" + c.file;
        SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(c.keep) + ", zeros " + std::to_string(c.zeros));
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/" + c.file, path, fs::copy_options::overwrite_existing);
        if (c.keep >= 0) fs::resize_file(path, size_t(c.keep));
        if (c.zeros) {
            const size_t n = std::min<size_t>(c.zeros, fs::file_size(path));
            std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).write(std::string(n, '\0').data(), std::streamsize(n));
        }
        for (const char* command : {"caps Q DC_PAPERS", "print Q doc.txt", "options Q"}) {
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
    const std::string rules = drivers + "/VARNEL_C.WRX";
    std::ofstream(state_.dir() + "/ok.txt") << "ok\n";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" + drivers + "' --port 'file:" +
                                       state_.dir() + "/out.prn' >/dev/null 2>&1"),
              0);
    const std::string said = rules + " is damaged: ";
    // Cut, and zero-filled at its size: a file whose counts are all zero holds no rule and is as damaged.
    for (const bool zeros : {false, true}) {
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_C.WRX", rules, fs::copy_options::overwrite_existing);
        if (zeros) {
            const std::string none(size_t(fs::file_size(rules)), '\0');
            std::ofstream(rules, std::ios::binary | std::ios::trunc) << none;
        } else {
            fs::resize_file(rules, 300);
        }
        for (const char* command :
             {"properties Q --script ok.txt", "properties Q --sheet printer --page settings --script ok.txt"}) {
            SCOPED_TRACE(std::string(command) + (zeros ? ", zero-filled" : ", cut"));
            std::string out;
            const std::string line = "cd '" + state_.dir() + "' && " + kBin + "/drvhost " + command + " 2>&1";
            EXPECT_EQ(testsupport::run_command(line, &out), 0) << out;
            const size_t at = out.find(said);
            ASSERT_NE(at, std::string::npos) << out;
            EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said once\n" << out;
            EXPECT_NE(out.find("without the model's constraint rules"), std::string::npos) << out;
            if (zeros) {
                EXPECT_NE(out.find("no rules"), std::string::npos) << out;
            }
        }
    }
}

// The commands that answer from the model, or store what it gives, name a zero-filled file the driver cannot do
// without and fail before they answer: the queue's rules, its DEVMODE, the settings export and a printer event.
TEST_F(DrvhostModelFiles, AZeroFilledFileIsNamedByEveryCommandThatAnswersFromTheModel) {
    namespace fs = std::filesystem;
    const std::string drivers = state_.dir() + "/drivers-copy";
    fs::create_directory(drivers);
    for (const auto& e : fs::directory_iterator(VARNEL_DRIVER_DIR)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".DLL" || ext == ".WRX" || ext == ".RZP"))
            fs::copy_file(e.path(), drivers + "/" + e.path().filename().string());
    }
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" + drivers + "' --port 'file:" +
                                       state_.dir() + "/out.prn' >/dev/null 2>&1"),
              0);
    const char* const kCommands[] = {"check Q", "devmode Q", "settings export Q export.ini", "event Q initialize"};
    for (const char* file : {"VARNEL_D.WRX", "VARNEL_M.WRX", "VARNEL__.WRX"}) {
        const std::string path = drivers + "/" + file;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size_t(fs::file_size(path)), '\0');
        for (const char* command : kCommands) {
            SCOPED_TRACE(std::string(file) + ": " + command);
            std::string out;
            EXPECT_EQ(testsupport::run_command("cd '" + state_.dir() + "' && " + kBin + "/drvhost " + command + " 2>&1", &out), 1)
                << out;
            EXPECT_NE(out.find(path + " is damaged: "), std::string::npos) << out;
        }
        EXPECT_FALSE(fs::exists(state_.dir() + "/export.ini"));
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/" + file, path, fs::copy_options::overwrite_existing);
    }
    for (const char* command : kCommands) {
        SCOPED_TRACE(std::string("intact: ") + command);
        std::string out;
        const int rc = testsupport::run_command("cd '" + state_.dir() + "' && " + kBin + "/drvhost " + command + " 2>&1", &out);
        EXPECT_TRUE(rc == 0 || std::string(command) == "check Q") << out;
        EXPECT_EQ(out.find(" is damaged: "), std::string::npos) << out;
    }
}

}  // namespace
