// Every command that writes a file a user names, stopped at each step of the file's replacement (killed there, or
// failing there as a full disk fails): afterwards the file is byte for byte the old one or the new one, and once
// the command has run again nothing else is left beside it.
#include "drvhost_run.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using drvhosttest::Result;

std::string write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct Writer {
    // The command writing "{}", with the files of the case's folder at hand.
    std::string (*command)(const std::string& dir, const std::string& file);
    // The command sets up what it needs the first time (a preset to export).
    std::string (*setup)(const std::string& dir);
};

std::string with(std::string text, const std::string& file) {
    for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, file);
    return text;
}

const Writer kWriters[] = {
    // The settings tool's export with the user's path, as the outside tool calls it.
    {[](const std::string&, const std::string& f) { return with("settings export Q '{}'", f); },
     nullptr},
    {[](const std::string& dir, const std::string& f) {
         write_file(dir + "/export.txt", with("click 1134\nok\ndialog Edit Presets\nselect 1907 3\nclick 1912\nok\n"
                                              "dialog Export Preset\nfile {}\nok\n",
                                              f));
         return "properties Q --page basics --script '" + dir + "/export.txt'";
     },
     [](const std::string& dir) {
         write_file(dir + "/save.txt", "select 1132 2\ntype 1011 3\nclick 1133\nok\ndialog Save Preset\n"
                                       "type 1901 Draft\nok\n");
         return "properties Q --page basics --script '" + dir + "/save.txt'";
     }},
    {[](const std::string& dir, const std::string& f) { return "print Q '" + dir + "/doc.txt' --set oem.nOverlay_Switch_op=1 --form-create '" + f + "'"; },
     nullptr},
    {[](const std::string&, const std::string& f) { return with("devmode Q --out '{}'", f); }, nullptr},
    {[](const std::string&, const std::string& f) { return with("picture demo '{}'", f); }, nullptr},
};

class UserFileStops : public testsupport::StateTest, public ::testing::WithParamInterface<Writer> {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        fs::create_directory(dir_ + "/files");
        const Result r = drvhosttest::drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                                              dir_ + "/job.prn'");
        ASSERT_EQ(r.rc, 0) << r.out;
        write_file(dir_ + "/doc.txt", "document \"Form\"\npage\npen 0.5 black\nrect 10 10 60 40\ntext 10 60 \"Memo\"\n");
        if (GetParam().setup) {
            const Result s = drvhosttest::drvhost(GetParam().setup(dir_));
            ASSERT_EQ(s.rc, 0) << s.out;
        }
    }
    Result run(const std::string& file, const std::string& env = "") {
        return drvhosttest::drvhost_as(env + "timeout 120 ", GetParam().command(dir_, file));
    }
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir_ + "/files")) v.push_back(e.path().filename().string());
        return v;
    }
    std::string dir_;
};

TEST_P(UserFileStops, TheFileIsTheOldOneOrTheNewOne) {
    const std::string file = dir_ + "/files/target.out";
    // What the command writes when nothing stops it: the new bytes.
    Result r = run(file);
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string fresh = read(file);
    ASSERT_FALSE(fresh.empty());
    const std::string kOlds[] = {"old\r\n", fresh + std::string(64 * 1024, 'o') + "\r\nzKey=stray\r\n"};
    for (const char* step : {"open", "room", "rename", "renamed"}) {
        for (const std::string& old : kOlds) {
            SCOPED_TRACE(std::string(step) + (old.size() < fresh.size() ? ", old file shorter" : ", old file longer"));
            write_file(file, old);
            const std::string fault = std::string("PLAT_FILE_FAULT_FILE=target.out PLAT_FILE_FAULT_STEP=") + step + " ";
            r = run(file, fault);
            EXPECT_EQ(r.rc, 137) << "not stopped at the step\n" << r.out;
            const std::string now = read(file);
            EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes, neither the old file nor the new";
            // A full disk at the step, or any other failing write there, keeps the old file and says so.
            if (std::string(step) != "renamed") {
                write_file(file, old);
                r = run(file, fault + "PLAT_FILE_FAULT_ACTION=fail ");
                // A dialog says so in a message box and offers the file dialog again; a command fails.
                EXPECT_TRUE(r.rc != 0 || r.out.find("could not be written") != std::string::npos) << r.out;
                EXPECT_EQ(read(file), old);
            }
            r = run(file);
            EXPECT_EQ(r.rc, 0) << r.out;
            EXPECT_EQ(read(file), fresh);
            EXPECT_EQ(names(), std::vector<std::string>{"target.out"});
        }
    }
}

// One suite a writer, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(SettingsExport, UserFileStops, ::testing::Values(kWriters[0]));
INSTANTIATE_TEST_SUITE_P(ExportPreset, UserFileStops, ::testing::Values(kWriters[1]));
INSTANTIATE_TEST_SUITE_P(FormCreate, UserFileStops, ::testing::Values(kWriters[2]));
INSTANTIATE_TEST_SUITE_P(DevmodeOut, UserFileStops, ::testing::Values(kWriters[3]));
INSTANTIATE_TEST_SUITE_P(Picture, UserFileStops, ::testing::Values(kWriters[4]));

}  // namespace
