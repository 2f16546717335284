// A model file zero-filled in a copy of the driver's folder, loaded as a spooler loads it when it installs a
// queue (the configuration library, the settings library it binds, and what those read): the libraries name the
// file themselves, in the debugger output, where no drvhost stands between them and the spooler.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/model_file_damage.h"
#include "common/wrx_reader.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

namespace fs = std::filesystem;

std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string U8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string TakeDebugOutput() {
    const DWORD n = PlatTakeDebugOutput(nullptr, 0);
    std::u16string text(n + 1, u'\0');
    PlatTakeDebugOutput(text.data(), n + 1);
    text.resize(n);
    return U8(text);
}

// The driver's files in a folder of their own, `zeroed` overwritten with zeros at its size.
std::string DriverCopy(const std::string& dir, const std::string& zeroed) {
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(VARNEL_DRIVER_DIR)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".DLL" || ext == ".WRX" || ext == ".RZP"))
            fs::copy_file(e.path(), dir + "/" + e.path().filename().string());
    }
    if (!zeroed.empty()) {
        const std::string path = dir + "/" + zeroed;
        const std::string zeros(size_t(fs::file_size(path)), '\0');
        std::ofstream(path, std::ios::binary | std::ios::trunc) << zeros;
    }
    return dir;
}

using DamagedModel = testsupport::StateTest;

TEST_F(DamagedModel, AZeroFilledModelFileIsNamedByTheLibrariesTheSpoolerLoads) {
    TakeDebugOutput();
    int n = 0;
    for (const char* file : {"", "VARNEL_D.WRX", "VARNEL_M.WRX", "VARNEL__.WRX"}) {
        SCOPED_TRACE(*file ? file : "an intact folder");
        const std::string dir = DriverCopy(state_.dir() + "/drivers" + std::to_string(++n), file);
        const std::u16string queue = u"Queue " + U16(std::to_string(n));
        // Each copy is a driver of its own, so that the spooler loads its libraries from that folder.
        ASSERT_TRUE(testsupport::InstallVarnelQueue(queue.c_str(), (u"Varnel " + U16(std::to_string(n))).c_str(),
                                                    U16(dir).c_str(), u"file:/dev/null"));
        std::vector<std::string> named;
        std::istringstream said(TakeDebugOutput());
        for (std::string line; std::getline(said, line);)
            if (line.find(" is damaged: ") != std::string::npos) named.push_back(line);
        if (!*file) {
            EXPECT_TRUE(named.empty()) << named.front();
            continue;
        }
        // The file, by its path, and no other: the rest of the folder is intact.
        ASSERT_FALSE(named.empty());
        for (const std::string& line : named) EXPECT_EQ(line.rfind(dir + "/" + file + " is damaged: ", 0), 0u) << line;
    }
}

// What each model file cannot do without, as the libraries name it.
TEST_F(DamagedModel, TheDamageIsWhatTheFileCannotDoWithout) {
    struct Case {
        const char* file;
        const char* says;   // for the zero-filled file
    };
    const Case kCases[] = {
        {"VARNEL_D.WRX", "it holds no section"},
        {"VARNEL_M.WRX", "it holds no section"},
        {"VARNEL__.WRX", "it holds no section"},
        {"VARNEL_C.WRX", ""},   // a file of constraint rules may hold none
    };
    const std::string intact = VARNEL_DRIVER_DIR;
    const std::string dir = DriverCopy(state_.dir() + "/zeros", "");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        WrxFile* f = OpenWrxFile(U16(intact + "/" + c.file).c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(DescribeModelFileDamage(f), "");
        CloseWrxFile(f);
        const std::string path = dir + "/" + c.file;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size_t(fs::file_size(path)), '\0');
        f = OpenWrxFile(U16(path).c_str());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(DescribeModelFileDamage(f), c.says);
        CloseWrxFile(f);
    }
}

}  // namespace
