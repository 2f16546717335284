// Every command that writes a file a user names, stopped at each step of the file's replacement (killed there, or
// failing there as a full disk fails): afterwards the file is byte for byte the old one or the new one, and once
// the command has run again nothing else is left beside it.
#include "drvhost_run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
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
                // A command names the file that found no room, whichever other file the job wrote; once the new
                // bytes are being gathered, it says the disk is full (a form file that cannot even be begun is
                // refused at the job's start with the driver's own message).
                if (r.rc != 0) {
                    EXPECT_NE(r.out.find("target.out"), std::string::npos) << r.out;
                    if (std::string(step) != "open") {
                        EXPECT_NE(r.out.find("not enough space"), std::string::npos) << r.out;
                    }
                }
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

// A settings file of two names is written where it stands. Stopped with the new text written but the file not yet
// cut, or with all written but the journal not yet dropped, and followed by what a user does next (a note added by
// hand, an import of the file, an export of another file from another folder), the export named from the root or
// from its folder: the file is the old text or the export, with the note kept whole, under both names, an import
// takes it only where it is the export, and no journal waits any more.
TEST(SettingsFileInPlace, AStopIsNeverUndoneLaterNorTheUsersNote) {
    testsupport::FreshState state;
    const std::string dir = state.dir(), files = dir + "/files", elsewhere = dir + "/elsewhere";
    fs::create_directory(files);
    fs::create_directory(elsewhere);
    Result r = drvhosttest::drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + dir +
                                    "/job.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string file = files + "/X.ini", link = files + "/X-link.ini";
    r = drvhosttest::drvhost("settings export Q '" + file + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const auto read = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string fresh = read(file);
    // Longer than the export, so that a stop before the file is cut leaves the export followed by the old tail.
    std::string old = fresh;
    for (int line = 0; line < 300; ++line) old += "; " + std::string(60, 'o') + "\r\n";
    const std::string kNote = "; note\r\n";
    const std::string fromElsewhere = "cd '" + elsewhere + "' && ";
    int n = 0;
    for (const char* step : {"written", "renamed"}) {
        for (const char* then : {"note", "import", "export elsewhere"}) {
            for (const bool relative : {false, true}) {
                SCOPED_TRACE(std::string(step) + ", then " + then + (relative ? ", named from its folder" : ""));
                write_file(file, old);
                fs::remove(link);
                fs::create_hard_link(file, link);
                const std::string cd = "cd '" + (relative ? files : elsewhere) + "' && ";
                r = drvhosttest::drvhost_as(cd + "PLAT_FILE_FAULT_FILE=X.ini PLAT_FILE_FAULT_STEP=" + step + " ",
                                            "settings export Q '" + (relative ? std::string("X.ini") : file) + "'");
                EXPECT_EQ(r.rc, 137) << r.out;
                std::string added;
                bool imported = false;
                if (std::string(then) == "note") {
                    std::ofstream(file, std::ios::binary | std::ios::app) << kNote;
                    added = kNote;
                    // The next command of any kind, from anywhere.
                    r = drvhosttest::drvhost_as(fromElsewhere, "settings export Q last.ini");
                    EXPECT_EQ(r.rc, 0) << r.out;
                } else if (std::string(then) == "import") {
                    imported = drvhosttest::drvhost_as(fromElsewhere, "settings import Q '" + file + "'").rc == 0;
                } else {
                    r = drvhosttest::drvhost_as(fromElsewhere, "settings export Q other" + std::to_string(++n) + ".ini");
                    EXPECT_EQ(r.rc, 0) << r.out;
                }
                const std::string now = read(file);
                EXPECT_TRUE(now == old + added || now == fresh + added) << now.size() << " bytes";
                // The old text is no settings file: only the export is taken.
                if (std::string(then) == "import") {
                    EXPECT_EQ(imported, now == fresh);
                }
                EXPECT_EQ(read(link), now);
                EXPECT_FALSE(std::any_of(fs::directory_iterator(dir + "/replacing"), fs::directory_iterator(),
                                         [](const fs::directory_entry& e) {
                                             return e.path().extension() == ".journal";
                                         }));
            }
        }
    }
}

// Another program holds a settings file of two names (flock, as `flock X.ini sleep 45` does) while a stopped export
// of it waits to be mended: an import is refused within a few seconds rather than reading the half written file,
// and an export fails as soon, naming the file as in use by another program. Once the program lets go, the next
// command mends the file.
TEST(SettingsFileInPlace, AFileAnotherProgramHoldsIsRefusedWithinABound) {
    testsupport::FreshState state;
    const std::string dir = state.dir(), file = dir + "/X.ini", link = dir + "/X-link.ini";
    Result r = drvhosttest::drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + dir +
                                    "/job.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhosttest::drvhost("settings export Q '" + file + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const auto read = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // Another text than the export's from its first line, so that the stop leaves a mix of the two.
    std::string old = "; an older export\r\n" + read(file);
    for (int line = 0; line < 300; ++line) old += "; " + std::string(60, 'o') + "\r\n";
    write_file(file, old);
    fs::create_hard_link(file, link);
    r = drvhosttest::drvhost_as("PLAT_FILE_FAULT_FILE=X.ini PLAT_FILE_FAULT_STEP=written ",
                                "settings export Q '" + file + "'");
    ASSERT_EQ(r.rc, 137) << r.out;
    const std::string half = read(file);
    ASSERT_TRUE(half != old);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = open(link.c_str(), O_RDONLY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "!", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    const auto timed = [](const std::string& args, double* seconds) {
        const auto start = std::chrono::steady_clock::now();
        Result result = drvhosttest::drvhost_as("timeout 120 ", args);
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    };
    double seconds = 0;
    r = timed("settings import Q '" + file + "'", &seconds);
    EXPECT_NE(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("X.ini"), std::string::npos) << r.out;
    EXPECT_LT(seconds, 30) << r.out;
    r = timed("settings export Q '" + file + "'", &seconds);
    EXPECT_NE(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("X.ini: The process cannot access the file because it is being used by another process"),
              std::string::npos)
        << r.out;
    EXPECT_LT(seconds, 30) << r.out;
    EXPECT_TRUE(read(file) == half);

    kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    close(ready[0]);
    close(ready[1]);
    r = drvhosttest::drvhost("settings import Q '" + file + "'");
    EXPECT_TRUE(read(file) == old) << r.out;
    EXPECT_TRUE(read(link) == old);
}

}  // namespace
