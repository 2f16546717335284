// drvhost list-libraries: the nine libraries of the driver folder, each loaded,
// in a stable order; a library that cannot be loaded fails the command.
#include "support/fresh_state.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";

// Splits at newlines. A closing newline adds no empty entry, so "a\nb\n" gives two lines and empty
// text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(DrvhostLibraries, ListsAndLoadsTheNineLibraries) {
    testsupport::FreshState state;
    std::string out;
    int rc = testsupport::run_command(kDrvhost + " list-libraries --driver-dir '" VARNEL_DRIVER_DIR "' 2>&1", &out);
    EXPECT_EQ(rc, 0) << out;
    struct Row { const char* name; bool setChildInfo; };
    // Kept in name order, because the loop below pairs row i with the i-th listed line.
    const Row rows[] = {
        {"VARNEL_C.DLL", true}, {"VARNEL_D.DLL", true}, {"VARNEL_F.DLL", false},
        {"VARNEL_G.DLL", true}, {"VARNEL_J.DLL", false}, {"VARNEL_R.DLL", false},
        {"VARNEL_S.DLL", false}, {"VARNEL_U.DLL", true}, {"VARNEL_X.DLL", true},
    };
    std::vector<std::string> listed;
    // rfind with position 0 can match only at the start of the line, so the closing "9 libraries,
    // ..." line is not taken for a row.
    for (const auto& line : lines_of(out))
        if (line.rfind("VARNEL_", 0) == 0) listed.push_back(line);
    // Stops the test on a wrong count, since the loop indexes rows by the position in listed and
    // would run past the array.
    ASSERT_EQ(listed.size(), std::size(rows)) << out;
    for (size_t i = 0; i < listed.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        std::istringstream fields(listed[i]);
        std::string name, load, child, path;
        fields >> name >> load >> child >> path;
        EXPECT_EQ(name, r.name) << "listed in name order";
        EXPECT_EQ(load, "loaded");
        EXPECT_EQ(child, r.setChildInfo ? "yes" : "no");
        EXPECT_EQ(std::filesystem::path(path).filename(), r.name);
        // Compares the files themselves, so a path spelled differently still passes if it leads to
        // the same library.
        EXPECT_TRUE(std::filesystem::equivalent(path, std::string(VARNEL_DRIVER_DIR) + "/" + r.name));
    }
    EXPECT_NE(out.find("9 libraries, 0 failed to load"), std::string::npos) << out;
}

TEST(DrvhostLibraries, FailuresAreReportedAndFailTheCommand) {
    testsupport::FreshState state;
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(state.dir()) / "driver";
    fs::create_directories(dir);
    fs::copy_file(fs::path(VARNEL_DRIVER_DIR) / "VARNEL_J.DLL", dir / "VARNEL_J.DLL");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command runs.
    std::ofstream(dir / "VARNEL_Z.DLL") << "not a library";
    // A library cut short, as an interrupted copy leaves it: refused before it is mapped.
    fs::copy_file(fs::path(VARNEL_DRIVER_DIR) / "VARNEL_X.DLL", dir / "VARNEL_X.DLL");
    // The first half stays intact, so unlike VARNEL_Z.DLL this file still begins as a real library
    // does.
    fs::resize_file(dir / "VARNEL_X.DLL", fs::file_size(dir / "VARNEL_X.DLL") / 2);

    std::string out;
    int rc = testsupport::run_command(kDrvhost + " list-libraries --driver-dir '" + dir.string() + "' 2>&1", &out);
    // One library that loads does not save the run: any failure among the three gives exit code 1.
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("VARNEL_J.DLL   loaded"), std::string::npos) << out;
    for (const char* bad : {"VARNEL_X.DLL", "VARNEL_Z.DLL"}) {
        const std::string path = (dir / bad).string();
        // The spaces are matched exactly, so a change of column widths breaks this. The path
        // stands twice, once as the row's own and once opening the error text.
        EXPECT_NE(out.find(std::string(bad) + "   failed             -            " + path + ": " + path +
                           " is not a valid Win32 application. (error 193)"),
                  std::string::npos)
            << out;
    }
    // The total includes the failures: J loads, X and Z do not, hence 3 and 2.
    EXPECT_NE(out.find("3 libraries, 2 failed to load"), std::string::npos) << out;

    const fs::path empty = fs::path(state.dir()) / "empty";
    fs::create_directories(empty);
    // A folder with nothing to load is a failure too, not a success with zero libraries.
    EXPECT_EQ(testsupport::run_command(kDrvhost + " list-libraries --driver-dir '" + empty.string() + "' 2>&1", &out), 1);
    EXPECT_NE(out.find("no driver libraries"), std::string::npos) << out;
    // A surplus argument ends with 2, which keeps a wrong command line apart from a failed load,
    // which ends with 1.
    EXPECT_EQ(testsupport::run_command(kDrvhost + " list-libraries extra 2>&1", &out), 2) << out;
}

}  // namespace
