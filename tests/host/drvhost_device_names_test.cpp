// Names in the device namespace ("\\.\NAME", "//./NAME") given where a file belongs: a file dialog's answer, a
// settings file on the command line. Each is refused at once with the reason; none reaches the pipe or the device
// it names, where a read would wait for a writer for ever or a device's endless bytes would run on.
#include "drvhost_run.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;
using drvhosttest::Result;

// A queue, a personal preset to export and a FIFO in the folder the commands run in.
class DrvhostDeviceNames : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(mkfifo((dir_ + "/FIFO").c_str(), 0600), 0);
        ASSERT_EQ(run("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + dir_ + "/job.prn'").rc, 0);
        const Result r = run("properties Q --page basics --script " +
                             script("save.txt", {"select 1132 2", "type 1011 3", "click 1133", "ok", "dialog Save Preset",
                                                 "type 1901 Draft", "click 1904", "ok"}));
        ASSERT_EQ(r.rc, 0) << r.out;
        std::ofstream(dir_ + "/doc.txt") << "document \"Memo\"\npage\nrect 10 10 60 40\n";
    }
    // Runs in the test's folder; a command that still waits after 20 seconds is stopped and shows as 124.
    Result run(const std::string& args) {
        return drvhosttest::drvhost_as("cd '" + dir_ + "' && timeout -s KILL 20 ", args);
    }
    std::string script(const std::string& name, std::initializer_list<std::string> lines) {
        std::ofstream out(dir_ + "/" + name);
        for (const std::string& l : lines) out << l << "\n";
        return "'" + dir_ + "/" + name + "'";
    }
    std::string dir_;
};

TEST_F(DrvhostDeviceNames, AnswersAndFilesInTheDeviceNamespaceAreRefusedAtOnce) {
    struct Asker {
        const char* what;
        std::function<std::string(const std::string&)> args;   // for the name given
        const char* says;
    };
    const Asker kAskers[] = {
        {"Export Preset",
         [this](const std::string& name) {
             return "properties Q --page basics --script " +
                    script("export.txt", {"click 1134", "ok", "dialog Edit Presets", "select 1907 3", "click 1912",
                                            "ok", "dialog Export Preset", "file " + name, "ok"});
         },
         "The file name is not valid."},
        {"Import Preset",
         [this](const std::string& name) {
             return "properties Q --page basics --script " +
                    script("import.txt", {"click 1134", "ok", "dialog Edit Presets", "click 1911", "ok",
                                            "dialog Import Preset", "file " + name, "ok"});
         },
         "The file name is not valid."},
        {"the form a job records",
         [this](const std::string& name) {
             return "print Q doc.txt --set oem.nOverlay_Switch_op=1 --script " +
                    script("form.txt", {"dialog Create New Overlay Form File", "type 1281 Memo", "file " + name,
                                          "ok"});
         },
         "The file name is not valid."},
        {"settings fix", [](const std::string& name) { return "settings fix Q '" + name + "'"; },
         "names a pipe or a device"},
    };
    const std::string kNames[] = {"\\\\.\\FIFO", "\\\\.\\/dev/zero", "//.//" + dir_ + "/FIFO"};
    for (const Asker& a : kAskers) {
        for (const std::string& name : kNames) {
            SCOPED_TRACE(std::string(a.what) + ": " + name);
            const Result r = run(a.args(name));
            EXPECT_NE(r.rc, 128 + 9) << "still waiting on the name\n" << r.out;
            EXPECT_NE(r.out.find(a.says), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("printed 1 page"), std::string::npos) << r.out;
            struct stat st = {};
            EXPECT_TRUE(stat((dir_ + "/FIFO").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
    }
}

}  // namespace
