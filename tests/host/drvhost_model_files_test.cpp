// drvhost with a damaged model file in the driver folder: the file and its damage are named in
// the dumper's words and the command fails, for answers as for printing.
#include "support/fresh_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
        // Zeros keep every count and offset in bounds: a file without a section is named so.
        {"VARNEL_D.WRX", -1, SIZE_MAX, "it holds no section"},
        {"VARNEL_M.WRX", -1, SIZE_MAX, "it holds no section"},
        {"VARNEL_M.WRX", -1, 64, "it holds no section"},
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
// drvhost says it once as the sheet opens, and the sheet still works. A file whose header counts no rules, as a
// zero-filled one does, is whole: a model without constraints, of which nothing is said.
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
    // Cut, and zero-filled at its size.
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
            if (zeros) {
                EXPECT_EQ(at, std::string::npos) << out;
                continue;
            }
            ASSERT_NE(at, std::string::npos) << out;
            EXPECT_EQ(out.find(said, at + 1), std::string::npos) << "said once\n" << out;
            EXPECT_NE(out.find("without the model's constraint rules"), std::string::npos) << out;
        }
    }
}

// A model without constraint rules prints and answers: a rule file that wrxc makes from no rule, and a zero-filled
// one, whose header counts no rules either. A device description lacking sections that have built-in defaults
// prints, answers and opens its pages too, and so do a command file without its job start or page table and a
// version file without its version; a description lacking its device information (the job's protocol class) or the
// values of a device option (without which the graphics library does not load), and a command file without the end
// table that closes the job its header opens, are named as damaged and the commands fail.
TEST_F(DrvhostModelFiles, OnlyWhatTheDriverCannotDoWithoutMakesAModelDamaged) {
    namespace fs = std::filesystem;
    const std::string drivers = state_.dir() + "/drivers-copy";
    fs::copy(VARNEL_DRIVER_DIR, drivers, fs::copy_options::recursive);
    std::ofstream(state_.dir() + "/doc.txt") << "document \"One\"\npage\nline 10 10 100 10\n";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" + drivers + "' --port 'file:" +
                                       state_.dir() + "/out.prn' >/dev/null 2>&1"),
              0);
    // A section's name changed in the file's chain, so that the driver's look-up no longer finds it.
    // The command file chains 40-byte records, each naming the next at +36; the others 52-byte ones, at +48.
    const auto rename_section = [](const char* from, const char* to, size_t record = 52) {
        return [=](const std::string& path) {
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            std::string b((std::istreambuf_iterator<char>(f)), {});
            auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, b.data() + at, 4); return v; };
            for (size_t at = 8; at + record <= b.size() && at < u32(4); at = u32(at + record - 4)) {
                if (std::string(b.c_str() + at) != from) continue;
                f.clear();
                f.seekp(std::streamoff(at));
                f.write(to, std::streamsize(std::strlen(to) + 1));
                return true;
            }
            return false;
        };
    };
    const std::string rules = drivers + "/VARNEL_C.WRX";
    struct Case {
        const char* what;
        const char* file;
        std::function<bool(const std::string&)> change;
        const char* says;   // null: the commands succeed
    };
    const Case kCases[] = {
        {"a rule file of no rules", "VARNEL_C.WRX",
         [&](const std::string& path) {
             std::ofstream(state_.dir() + "/none.wrxs") << "format constraint\nversion 1.00\n";
             return testsupport::run_command(kBin + "/wrxc -o '" + path + "' '" + state_.dir() + "/none.wrxs' 2>&1") == 0;
         },
         nullptr},
        {"a zero-filled rule file", "VARNEL_C.WRX",
         [](const std::string& path) {
             const std::string none(size_t(fs::file_size(path)), '\0');
             std::ofstream(path, std::ios::binary | std::ios::trunc) << none;
             return true;
         },
         nullptr},
        {"no paper sizes", "VARNEL_D.WRX", rename_section("PaperSize", "PaperSizX"), nullptr},
        {"no feature switches", "VARNEL_D.WRX", rename_section("FeatureSetting", "FeatureSettinX"), nullptr},
        // A job without the model's protocol class would name protocol 0;0, which no printer reads.
        {"no device information", "VARNEL_D.WRX", rename_section("DevInfo", "DevInfX"), "missing: DevInfo"},
        {"no values of a device option", "VARNEL_D.WRX", rename_section("OpFinisher", "OpFinisheX"),
         "the sections of these device options' values are missing: OpFinisher"},
        {"no device options", "VARNEL_D.WRX", rename_section("DeviceOption", "DeviceOptioX"), "missing: DeviceOption"},
        // Each command table is read on its own: a job without its header or its page values still prints. The end
        // table closes the PJL job the header opens.
        {"no job start commands", "VARNEL_M.WRX", rename_section("PJL_StartCommand", "PJL_StartCommanX", 40), nullptr},
        {"no page commands", "VARNEL_M.WRX", rename_section("BeginPage", "BeginPagX", 40), nullptr},
        {"no job end commands", "VARNEL_M.WRX", rename_section("PJL_EndCommand", "PJL_EndCommanX", 40),
         "missing: PJL_EndCommand"},
        {"no driver version", "VARNEL__.WRX", rename_section("Version", "VersioX"), nullptr},
    };
    std::ofstream(state_.dir() + "/ok.txt") << "ok\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string path = drivers + "/" + c.file;
        ASSERT_TRUE(c.change(path));
        for (const char* command : {"print Q doc.txt", "caps Q DC_PAPERS", "options Q", "properties Q --script ok.txt"}) {
            SCOPED_TRACE(command);
            // The pages are opened on the files whose sections have just become optional.
            const bool pages =
                !c.says && (std::strcmp(c.file, "VARNEL_M.WRX") == 0 || std::strcmp(c.file, "VARNEL__.WRX") == 0);
            if (!pages && std::strncmp(command, "properties", 10) == 0) continue;
            std::string out;
            const int rc = testsupport::run_command("cd '" + state_.dir() + "' && " + kBin + "/drvhost " + command + " 2>&1", &out);
            if (!c.says) {
                EXPECT_EQ(rc, 0) << out;
                EXPECT_EQ(out.find(" is damaged: "), std::string::npos) << out;
                continue;
            }
            EXPECT_EQ(rc, 1) << out;
            EXPECT_NE(out.find(path + " is damaged: "), std::string::npos) << out;
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
        }
        if (!c.says) {
            std::string dump;
            EXPECT_EQ(testsupport::run_command(kBin + "/pxldump '" + state_.dir() + "/out.prn'", &dump), 0) << dump;
            EXPECT_NE(dump.find("EndPage"), std::string::npos) << dump;
            // Without the start table the job has no header; the other tables still write theirs.
            const bool header = std::string(c.what) != "no job start commands";
            EXPECT_EQ(dump.find("@PJL ENTER LANGUAGE") != std::string::npos, header) << dump;
        }
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/" + c.file, path, fs::copy_options::overwrite_existing);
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

namespace {

// A rule file without rules is a model whose settings all stand: check answers that nothing holds.
// One whose rules count more conditions than its table holds is damaged, though every table lies
// inside the file: the dumper names the rule, and so does check, which refuses to answer for it.
TEST_F(DrvhostModelFiles, RuleCountsPastTheirTablesAreDamageAndNoRulesAreNone) {
    namespace fs = std::filesystem;
    const std::string drivers = state_.dir() + "/drivers-copy";
    fs::copy(VARNEL_DRIVER_DIR, drivers, fs::copy_options::recursive);
    const std::string rules = drivers + "/VARNEL_C.WRX";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" + drivers + "' --port 'file:" +
                                       state_.dir() + "/out.prn' >/dev/null 2>&1"),
              0);
    std::ofstream(state_.dir() + "/none.wrxs") << "format constraint\nversion 1.00\n";
    ASSERT_EQ(testsupport::run_command(kBin + "/wrxc -o '" + rules + "' '" + state_.dir() + "/none.wrxs' 2>&1"), 0);
    std::string out;
    EXPECT_EQ(testsupport::run_command(kBin + "/drvhost check Q 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("0 of 0 rules hold"), std::string::npos) << out;

    // The first rule's condition count (the byte at 4 of its record) raised past the whole table.
    fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_C.WRX", rules, fs::copy_options::overwrite_existing);
    {
        std::fstream f(rules, std::ios::in | std::ios::out | std::ios::binary);
        uint32_t at = 0;
        f.seekg(4);
        f.read(reinterpret_cast<char*>(&at), 4);
        f.seekp(std::streamoff(at + 4));
        f.put(char(255));
    }
    EXPECT_NE(testsupport::run_command(kBin + "/wrxdump '" + rules + "' 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("rule 0: its conditions run past the table"), std::string::npos) << out;
    EXPECT_EQ(testsupport::run_command(kBin + "/drvhost check Q 2>&1", &out), 1) << out;
    EXPECT_NE(out.find(rules + " is damaged: rule 0: its conditions run past the table"), std::string::npos) << out;
}

}  // namespace
