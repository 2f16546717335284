// Files a user names to drvhost: a folder, a device or an oversized file is refused with the
// path and the reason, never an abort, a hang or an exhausted memory.
#include "support/fresh_state.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

using DrvhostUserFiles = testsupport::StateTest;

TEST_F(DrvhostUserFiles, FoldersDevicesAndOversizedFilesAreRefused) {
    namespace fs = std::filesystem;
    const std::string d = state_.dir();
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" VARNEL_DRIVER_DIR
                                       "' --port 'file:" + d + "/out.prn' >/dev/null 2>&1"),
              0);
    fs::create_directory(d + "/folder");
    std::ofstream(d + "/big.txt").close();
    fs::resize_file(d + "/big.txt", 17u << 20);   // sparse: costs no disk
    std::ofstream(d + "/huge.ppm").close();
    fs::resize_file(d + "/huge.ppm", 900ull << 20);
    auto doc_with = [&](const std::string& picture) {
        const std::string path = d + "/doc-" + std::to_string(std::hash<std::string>()(picture)) + ".txt";
        std::ofstream(path) << "document \"Pictures\"\npage\nimage " << picture << " 10 10 50 50\n";
        return path;
    };
    struct Case { std::string args; std::string says; };
    const Case kCases[] = {
        {"print Q '" + d + "/folder'", d + "/folder: is a folder, not a file"},
        {"print Q /dev/zero", "/dev/zero: is not a regular file"},
        {"print Q '" + d + "/big.txt'", d + "/big.txt: 17825792 bytes, more than the"},
        {"print Q '" + doc_with("/dev/zero") + "'", "/dev/zero: is not a regular file"},
        {"print Q '" + doc_with("/dev/urandom") + "'", "/dev/urandom: is not a regular file"},
        {"print Q '" + doc_with(d + "/folder") + "'", d + "/folder: is a folder, not a file"},
        {"print Q '" + doc_with(d + "/huge.ppm") + "'", d + "/huge.ppm: 943718400 bytes, more than the"},
        {"data set Q Blob --file '" + d + "/folder'", d + "/folder: is a folder, not a file"},
        {"data set Q Blob --file /dev/urandom", "/dev/urandom: is not a regular file"},
        {"data set Q Blob --file '" + d + "/big.txt'", d + "/big.txt: 17825792 bytes, more than the"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(testsupport::run_command("timeout 30 " + kBin + "/drvhost " + c.args + " 2>&1", &out), 1) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
