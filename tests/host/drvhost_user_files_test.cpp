// Files a user names to drvhost, to read or to write, tried as a new user tries them: a folder, a device, a FIFO, a
// link, an oversized, empty, cut or random file. Each command refuses what takes no file with the path and the
// reason, or does what it should; none aborts, hangs, exhausts memory, or replaces a device or a link.
#include "drvhost_run.h"
#include "support/name_kinds.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;
using drvhosttest::Result;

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

// Each name under a folder with what it is: a file with its bytes, a link with its target, a folder, a FIFO.
std::map<std::string, std::string> contents(const std::string& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> m;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const fs::file_status st = fs::symlink_status(e.path());
        m[e.path().string()] = fs::is_symlink(st)     ? "link to " + fs::read_symlink(e.path()).string()
                               : fs::is_directory(st) ? "folder"
                               : fs::is_fifo(st)      ? "FIFO"
                                                      : "file " + testsupport::read_whole_file(e.path().string());
    }
    return m;
}

std::string write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// `text` with each "{}" replaced by `path`.
std::string with(std::string text, const std::string& path) {
    for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, path);
    return text;
}

// A queue whose commands get their files from files/, write their own output to out/ and keep their private
// folders in tmp/, each within half a minute.
class DrvhostNamedFiles : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        for (const char* d : {"/files", "/out", "/tmp"}) std::filesystem::create_directory(dir_ + d);
        const Result r =
            drvhosttest::drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + dir_ + "/out/job.prn'");
        ASSERT_EQ(r.rc, 0) << r.out;
        doc_ = write_file(dir_ + "/out/doc.txt",
                          "document \"Sample\"\npage\npen 0.5 black\nbrush red\nrect 10 10 60 40\ntext 10 60 \"Hello\"\n");
    }
    Result run(const std::string& args) {
        return drvhosttest::drvhost_as("TMPDIR='" + dir_ + "/tmp' timeout 30 ", args);
    }
    // Checks what every case must hold: the command ended by itself, as a command ends, and left no private folder.
    void ended(const Result& r) {
        EXPECT_NE(r.rc, 124) << "still running after half a minute\n" << r.out;
        EXPECT_TRUE(r.rc == 0 || r.rc == 1 || r.rc == 2) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/tmp"));
    }
    std::string dir_, doc_;
};

TEST_F(DrvhostNamedFiles, FilesToReadThatAreNoneOrDamagedAreNamedOrRead) {
    namespace fs = std::filesystem;
    const std::string out = dir_ + "/out", files = dir_ + "/files";
    // Valid files of each kind, for their halves.
    Result r = run("check Q --save '" + out + "/saved.dm'");
    ASSERT_TRUE(r.rc == 0 || r.rc == 1) << r.out;
    r = run("settings export Q '" + out + "/export.ini'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string settings = testsupport::read_whole_file(out + "/export.ini");
    const std::string devmode = testsupport::read_whole_file(out + "/saved.dm");
    const std::string picture =
        testsupport::read_whole_file(VARNEL_SOURCE_DIR "/tests/platform/fixtures/print_quadrants.png");
    const std::string pages = testsupport::read_whole_file(VARNEL_SOURCE_DIR "/samples/print/tabs.list");
    ASSERT_FALSE(settings.empty() || devmode.empty() || picture.empty() || pages.empty());
    const std::string doc = testsupport::read_whole_file(doc_);

    struct Reader {
        std::string args;      // the file is "{}"
        std::string valid;     // a whole file of its kind
        std::string document;  // when set: a document naming the file as "{}", printed as out/ref.txt
    };
    const Reader kReaders[] = {
        {"print Q {}", doc, ""},
        {"render Q {} '" + out + "/page'", doc, ""},
        {"print Q '" + doc_ + "' --script {}", "box ok\nbox yes\n", ""},
        {"print Q '" + out + "/ref.txt'", picture, "document \"Picture\"\npage\nimage {} 10 10 20 20\n"},
        {"print Q '" + out + "/ref.txt'", pages, "document \"Tabs\"\npagelist {}\npage\n"},
        {"check Q --devmode {}", devmode, ""},
        {"devmode Q --in {}", devmode, ""},
        {"data set Q Blob --file {}", doc, ""},
        {"dialog 3002 --script {}", "click 3146\nok\n", ""},
        {"properties Q --script {}", "tab 1\nok\n", ""},
        {"properties Q --dialog EntryNameSelectDlgProc --script {}", "click 3146\nok\n", ""},
        {"properties Q --sheet printer --page settings --script {}", "ok\n", ""},
        {"settings import Q {}", settings, ""},
        {"settings default Q {}", settings, ""},
        {"settings fix Q {}", settings, ""},
        {"settings personal Q {}", settings, ""},
    };
    fs::create_directory(files + "/folder");
    ASSERT_EQ(mkfifo((files + "/fifo").c_str(), 0600), 0);
    write_file(files + "/empty", "");
    std::string noise(4096, '\0');
    std::mt19937 bytes(121);
    for (char& c : noise) c = char(bytes());
    write_file(files + "/random", noise);
    struct Kind {
        const char* what;
        std::string path;
        bool refused;   // no file: the command must fail and name it
    };
    const Kind kKinds[] = {
        {"a folder", files + "/folder", true},          {"a device", "/dev/zero", true},
        {"a FIFO", files + "/fifo", true},              {"an empty file", files + "/empty", false},
        {"a file cut in half", files + "/half", false}, {"random bytes", files + "/random", false},
    };
    for (const Reader& reader : kReaders) {
        write_file(files + "/half", reader.valid.substr(0, reader.valid.size() / 2));
        for (const Kind& k : kKinds) {
            const std::string quoted = "'" + k.path + "'";
            if (!reader.document.empty()) write_file(out + "/ref.txt", with(reader.document, k.path));
            const std::string args = with(reader.args, quoted);
            SCOPED_TRACE(args + ": " + k.what);
            const auto before = contents(files);
            const Result r = run(args);
            ended(r);
            if (k.refused) {
                EXPECT_TRUE(r.rc == 1 || r.rc == 2) << r.out;
            }
            if (r.rc != 0) {
                EXPECT_NE(r.out.find(k.path), std::string::npos) << r.out;
            }
            EXPECT_EQ(contents(files), before);
        }
    }
}

TEST_F(DrvhostNamedFiles, DestinationsThatAreNoFileAreLeftAsTheyAreAndALinkIsWrittenThrough) {
    namespace fs = std::filesystem;
    const std::string out = dir_ + "/out", files = dir_ + "/files";
    const std::string one = write_file(out + "/one.txt", "document \"One\"\npage\nrect 10 10 20 20\n");
    ASSERT_EQ(run("data set Q Blob --file '" + doc_ + "'").rc, 0);
    struct Writer {
        std::string args;     // the file is "{}"
        std::string suffix;   // what the command adds to the name it is given
        bool png;
    };
    const Writer kWriters[] = {
        {"settings export Q {}", "", false},
        {"check Q --save {}", "", false},
        {"devmode Q --out {}", "", false},
        {"data get Q Blob --file {}", "", false},
        {"print Q '" + doc_ + "' --set oem.nOverlay_Switch_op=1 --form-create {}", "", false},
        {"picture demo {}", "", true},
        {"device picture Q {}", "", true},
        {"render Q '" + one + "' {}", "-1.png", true},
        {"properties Q --preview paper --picture {}", "", true},
        {"properties Q --dialog EntryNameSelectDlgProc --picture {}", "", true},
        {"properties Q --sheet printer --page settings --picture {}", "", true},
    };
    // Each kind of destination, made at `at` in its own folder; a link's target sits beside it.
    std::vector<testsupport::NameKind> kKinds(std::begin(testsupport::kNamesThatTakeNoFile),
                                              std::end(testsupport::kNamesThatTakeNoFile));
    kKinds.push_back({"a link to a file", [](const std::string& at) {
                          write_file(at + ".target", "kept");
                          return testsupport::make_link(at, false);
                      }});
    int n = 0;
    for (const Writer& writer : kWriters) {
        for (const testsupport::NameKind& k : kKinds) {
            const std::string name = files + "/case" + std::to_string(++n) + "/dest";
            fs::create_directory(files + "/case" + std::to_string(n));
            const std::string at = name + writer.suffix;
            ASSERT_TRUE(k.make(at));
            const std::string args = with(writer.args, "'" + name + "'");
            SCOPED_TRACE(args + ": " + k.what);
            auto expected = contents(files);
            const Result r = run(args);
            ended(r);
            const bool throughLink = fs::is_regular_file(at);
            if (throughLink) {
                EXPECT_TRUE(r.rc == 0 || (r.rc == 1 && writer.args.rfind("check", 0) == 0)) << r.out;
                const std::string written = testsupport::read_whole_file(at + ".target");
                EXPECT_NE(written, "kept");
                EXPECT_EQ(written.rfind(writer.png ? "\x89PNG" : "", 0), 0u);
                expected[at + ".target"] = "file " + written;
            } else {
                EXPECT_TRUE(r.rc == 1 || r.rc == 2) << r.out;
                EXPECT_NE(r.out.find(at), std::string::npos) << r.out;
            }
            EXPECT_EQ(contents(files), expected);
        }
    }
}

// The form dialog's answer that takes no file (a folder, a FIFO, a link to nothing, a name in a missing folder)
// cancels the job, and the user is told which file could not be made: nothing reaches the port, and what stands
// at the name is left as it was.
TEST_F(DrvhostNamedFiles, AFormFileTheDialogCannotMakeCancelsTheJob) {
    namespace fs = std::filesystem;
    const std::string files = dir_ + "/files";
    std::vector<testsupport::NameKind> kinds(std::begin(testsupport::kNamesThatTakeNoFile),
                                             std::end(testsupport::kNamesThatTakeNoFile));
    kinds.push_back({"a name in a missing folder", [](const std::string&) { return true; }});
    int n = 0;
    for (const testsupport::NameKind& k : kinds) {
        SCOPED_TRACE(k.what);
        const std::string folder = files + "/case" + std::to_string(++n);
        fs::create_directory(folder);
        const std::string at = n == int(kinds.size()) ? folder + "/missing/memo.frm" : folder + "/memo.frm";
        ASSERT_TRUE(k.make(at));
        const std::string script = write_file(dir_ + "/out/form" + std::to_string(n) + ".txt",
                                              "dialog Create New Overlay Form File\ntype 1281 Memo\nfile " + at +
                                                  "\nok\nanswer 6\n");
        fs::remove(dir_ + "/out/job.prn");
        const auto before = contents(folder);
        const Result r = run("print Q '" + doc_ + "' --set oem.nOverlay_Switch_op=1 --script '" + script + "'");
        ended(r);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_EQ(r.out.find("printed 1 page"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(at), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(dir_ + "/out/job.prn")) << r.out;
        EXPECT_EQ(contents(folder), before);
    }
    // A model without a text of its own for the message: the driver's text names the file all the same.
    const Result installed = run("install --name V --driver-dir '" VARNEL_DRIVER_DIR
                                 "/../driver-variants/builtinmessages' --port 'file:" + dir_ + "/out/job.prn'");
    ASSERT_EQ(installed.rc, 0) << installed.out;
    const std::string at = files + "/variant/memo.frm";
    fs::create_directories(at);
    const std::string script = write_file(dir_ + "/out/form-v.txt", "dialog Create New Overlay Form File\ntype 1281 Memo\nfile " +
                                                                          at + "\nok\nanswer 6\n");
    const Result r = run("print V '" + doc_ + "' --set oem.nOverlay_Switch_op=1 --script '" + script + "'");
    ended(r);
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("The form file " + at + " could not be created: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The job was cancelled."), std::string::npos) << r.out;
}

// A form job that fails removes the form files it made: drvhost's own and the one its answer to the form
// dialog made with the dialog's extension.
TEST_F(DrvhostNamedFiles, AFailedFormJobLeavesNoFormFileBehind) {
    const std::string files = dir_ + "/files";
    const std::string doc = write_file(dir_ + "/out/broken.txt", "document \"F\"\npage\nimage missing.png 0 0 10 10\n");
    const Result r = run("print Q '" + doc + "' --form-create '" + files + "/letterhead' --set oem.nOverlay_Switch_op=1");
    ended(r);
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_TRUE(contents(files).empty()) << contents(files).begin()->first;
}

// A form that a job prints and that is not whole (empty, its header alone, a header of another kind) stops the job
// with a message that names the file, rather than printing the job without its form and saying nothing.
TEST_F(DrvhostNamedFiles, AFormThatIsNotWholeStopsTheJobThatPrintsIt) {
    const std::string form = dir_ + "/files/letterhead.wfv";
    Result r = run("print Q '" + doc_ + "' --set oem.nOverlay_Switch_op=1 --form-create '" + form + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_NE(r.out.find("listed as Form1"), std::string::npos) << r.out;
    const std::string whole = testsupport::read_whole_file(form);
    ASSERT_GT(whole.size(), 224u);
    // The header is filled as the driver's form writer fills it: the name, the job's paper (Letter, the
    // queue's default, in 0.1 mm), colour, orientation and resolution.
    const auto word = [&](size_t at) { return int(static_cast<unsigned char>(whole[at])) | int(static_cast<unsigned char>(whole[at + 1])) << 8; };
    EXPECT_EQ(std::string(whole.c_str() + 16), "letterhead");
    EXPECT_EQ(word(80), 2159);
    EXPECT_EQ(word(84), 2794);
    EXPECT_EQ(word(88), 2);
    EXPECT_EQ(word(90), 1);
    EXPECT_EQ(word(92), 600);
    const std::string overlay = "print Q '" + doc_ + "' --set oem.nOverlay_Switch_op=2 --set oem.nFormListPos=0 --set oem.nOverlay=2";
    std::filesystem::remove(dir_ + "/out/job.prn");
    r = run(overlay);
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string version3 = whole, wrongSize = whole;
    version3[4] = 3;
    wrongSize[6] = 96;
    struct Damage { const char* what; std::string bytes; };
    const Damage kDamages[] = {
        {"empty", ""},
        {"its header alone", whole.substr(0, 224)},
        {"cut inside its header", whole.substr(0, 100)},
        {"no form file", "document \"Letter\"\npage\n" + std::string(300, ' ')},
        {"a header of another version", version3},
        {"a header size not its version's", wrongSize},
    };
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        write_file(form, d.bytes);
        std::filesystem::remove(dir_ + "/out/job.prn");
        r = run(overlay);
        ended(r);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("The overlay form file " + form + " is empty, cut short or damaged"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("printed 1 page"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/out/job.prn")) << r.out;
    }
    // The form made again prints as before.
    write_file(form, whole);
    r = run(overlay);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("printed 1 page"), std::string::npos) << r.out;
    // A model without a text of its own for the message: the driver's text names the file all the same.
    r = run("install --name V --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/builtinmessages' --port 'file:" +
            dir_ + "/out/job.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string formV = dir_ + "/files/letterhead-v.wfv";
    r = run("print V '" + doc_ + "' --set oem.nOverlay_Switch_op=1 --form-create '" + formV + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    write_file(formV, whole.substr(0, 224));
    r = run("print V '" + doc_ + "' --set oem.nOverlay_Switch_op=2 --set oem.nFormListPos=0 --set oem.nOverlay=2");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("The overlay form file " + formV + " is empty, cut short or damaged"), std::string::npos)
        << r.out;
}

}  // namespace
