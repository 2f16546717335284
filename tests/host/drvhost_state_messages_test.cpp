// What drvhost says when its state folder cannot take a write: the cause, and the folder by name.
#include "support/fresh_state.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";

std::string state_dir() {
    const char* s = std::getenv("PLAT_STATE_DIR");
    return s ? s : "";
}

// Each child prints what drvhost said, so the test shows it when a check fails.
int run_and_show(const std::string& args, std::string* out) {
    const int rc = testsupport::run_command(kDrvhost + " " + args + " 2>&1", out);
    std::printf("drvhost %s -> %d: %s\n", args.c_str(), rc, out->c_str());
    return rc;
}

int child_read_only(int, char**) {
    const std::string dir = state_dir();
    if (dir.empty() || !testsupport::private_mount(dir, "")) return 77;
    std::string out;
    const std::string named = "the state folder " + dir + " is on a read-only file system";
    if (run_and_show("print Q '" + dir + "/doc.txt'", &out) == 0) return 10;
    if (out.find(named) == std::string::npos) return 11;
    if (run_and_show("data set Q Mine text", &out) == 0) return 12;
    if (out.find("access denied: " + named) == std::string::npos) return 13;
    if (out.find("only the owner") != std::string::npos) return 14;
    return 0;
}
const testsupport::ChildRegistrar kChildReadOnly("drvhost-read-only-state", child_read_only);

// argv[0]: the folder under the state folder to fill, argv[1]: what the message must name besides "full".
int child_full_folder(int argc, char** argv) {
    const std::string dir = state_dir();
    if (argc < 2 || dir.empty() || !testsupport::private_mount(dir + "/" + argv[0], "32k")) return 77;
    std::string out;
    if (run_and_show("print Q '" + dir + "/doc.txt'", &out) == 0) return 10;
    if (out.find("full") == std::string::npos && out.find("not enough space") == std::string::npos) return 11;
    if (out.find(dir + "/" + argv[1]) == std::string::npos) return 12;
    return 0;
}
const testsupport::ChildRegistrar kChildFullFolder("drvhost-full-folder", child_full_folder);

class DrvhostStateMessages : public testsupport::StateTest {
protected:
    void SetUp() override {
        const std::string out = state_.dir() + "/port/out.prn";
        std::filesystem::create_directory(state_.dir() + "/port");
        ASSERT_EQ(testsupport::run_command(kDrvhost + " install --name Q --driver-dir '" VARNEL_DRIVER_DIR
                                           "' --port 'file:" + out + "' >/dev/null 2>&1"),
                  0);
        std::ofstream doc(state_.dir() + "/doc.txt");
        doc << "document \"Messages\"\npaper A4\n";
        for (int i = 0; i < 200; ++i) doc << "page\ntext 100 100 \"A line of text on a page\"\n";
    }
    void run(const char* child, const std::vector<std::string>& args = {}) {
        std::string out;
        const int rc = testsupport::run_child(child, args, &out);
        if (rc == 77) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(rc, 0) << out;
    }
};

TEST_F(DrvhostStateMessages, AReadOnlyStateFolderIsNamedByPrintAndDataSet) { run("drvhost-read-only-state"); }

// The spool folder holds the per-user cache and the spooled job; the port's folder, the job's file.
TEST_F(DrvhostStateMessages, AFullFolderIsNamedByPrint) {
    const struct {
        const char* folder;
        const char* named;
    } kCases[] = {{"spool", "spool"}, {"port", "port/out.prn"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.folder);
        run("drvhost-full-folder", {c.folder, c.named});
    }
}

}  // namespace
