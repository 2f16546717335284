// drvhost install, list, data and remove, run as a user runs them: the queue
// they make is the one the spooler functions print to.
#include "plat/win.h"
#include "support/fresh_state.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";

struct Result {
    int rc;
    std::string out;
};
// Runs the tool through a shell, so callers must put single quotes round names and paths that may
// hold spaces. Standard error is folded into the same string, which lets the tests look for error
// messages and normal output in one place.
Result drvhost(const std::string& args) {
    Result r;
    r.rc = testsupport::run_command(kDrvhost + " " + args + " 2>&1", &r.out);
    return r;
}

// Reads in binary mode so that CR LF pairs and zero bytes come back unchanged. A file that cannot
// be opened reads as an empty string, so a port that wrote nothing shows up as a mismatch in
// print_job.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using DrvhostQueue = testsupport::StateTest;

// A raw job through the spooler to the queue, which its file port must receive as it was sent.
void print_job(std::u16string queue, const std::string& port) {
    // The queue name is taken by value because OpenPrinterW wants a writable pointer. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(queue.data(), &h, nullptr));
    // With no output file named, the job goes to the queue's own port.
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Test"), nullptr, nullptr};
    ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di)), 0u);
    char job[] = "\x1b%-12345X@PJL\r\n";
    DWORD w = 0;
    // The size leaves out the literal's closing zero: the array has 16 bytes and 15 are sent. The
    // comparison below also stops at that zero, so both sides cover the same 15 bytes.
    ASSERT_TRUE(WritePrinter(h, job, DWORD(sizeof job - 1), &w));
    ASSERT_TRUE(EndDocPrinter(h));
    ClosePrinter(h);
    // There is no wait before this read, so the whole job must be in the file once the document
    // has ended and the handle is closed. The file must hold this job and nothing else.
    EXPECT_EQ(read_file(port), std::string(job));
}

TEST_F(DrvhostQueue, InstallListDataRemove) {
    const std::string out = state_.dir() + "/job.prn";
    Result r = drvhost("install --name 'Office PCL' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + out +
                    "' --ip 10.0.0.5");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("installed printer 'Office PCL'"), std::string::npos) << r.out;

    r = drvhost("list");
    EXPECT_EQ(r.rc, 0);
    // The whole output is compared, so this also fixes the tab-separated format and shows that no
    // other queue is listed.
    EXPECT_EQ(r.out, "Office PCL\tdriver=Varnel PCL XL\tport=file:" + out + "\n");

    r = drvhost("data get 'Office PCL' IPAddress");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "10.0.0.5\n");
    r = drvhost("data set 'Office PCL' ClipTest yes");
    EXPECT_EQ(r.rc, 0) << r.out;
    // The value was set as ClipTest and is read as cliptest: names must match whatever their case.
    EXPECT_EQ(drvhost("data get 'Office PCL' cliptest").out, "yes\n");

    const std::string blob = state_.dir() + "/blob.bin", back = state_.dir() + "/back.bin";
    // The length is given because the first byte is zero; without it the string would be empty.
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next command reads them.
    std::ofstream(blob, std::ios::binary) << std::string("\x00\x01\xFF\x10", 4);
    ASSERT_EQ(drvhost("data set 'Office PCL' InitDataBackup --file '" + blob + "'").rc, 0);
    // Without --file a binary value is printed as a hex dump, an offset followed by the bytes;
    // with --file the raw bytes are written out.
    EXPECT_EQ(drvhost("data get 'Office PCL' InitDataBackup").out, "00000000  00 01 ff 10\n");
    ASSERT_EQ(drvhost("data get 'Office PCL' InitDataBackup --file '" + back + "'").rc, 0);
    EXPECT_EQ(read_file(back), read_file(blob));
    ASSERT_EQ(drvhost("data delete 'Office PCL' InitDataBackup").rc, 0);
    r = drvhost("data get 'Office PCL' InitDataBackup");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("no such value"), std::string::npos) << r.out;

    // The installed queue prints: the driver folder, the data file and the port are as given.
    HANDLE h = nullptr;
    std::u16string name = u"Office PCL";
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    DWORD need = 0;
    std::vector<BYTE> buf(2048);
    // The structure and the strings it points to share this buffer, so d is usable only while buf
    // lives and is not resized.
    ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), DWORD(buf.size()), &need));
    auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
    std::u16string dataFile(d->pDataFile);
    EXPECT_EQ(dataFile.substr(dataFile.rfind(u'/') + 1), u"VARNEL_D.WRX");
    // The cut position comes from the data file's path, so this holds only while both files lie in
    // the same folder.
    EXPECT_EQ(std::u16string(d->pConfigFile).substr(dataFile.rfind(u'/') + 1), u"VARNEL_C.DLL");
    ClosePrinter(h);
    print_job(u"Office PCL", out);

    r = drvhost("remove 'Office PCL'");
    EXPECT_EQ(r.rc, 0) << r.out;
    r = drvhost("list");
    EXPECT_EQ(r.rc, 0);
    EXPECT_NE(r.out.find("no printers installed"), std::string::npos);
}

TEST_F(DrvhostQueue, ErrorsSayWhatAndFail) {
    // Q must exist before the table runs: the "already exists" row and the data rows rely on it.
    ASSERT_EQ(drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port tcp:127.0.0.1:9100").rc, 0);
    struct Case {
        std::string args;
        // The rows expect 0 for success, 1 for a well-formed command that cannot be carried out,
        // and 2 with a usage line for a malformed one.
        int rc;
        const char* says;
    };
    auto named = [](size_t n) {
        return "install --name " + std::string(n, 'n') + " --driver-dir '" VARNEL_DRIVER_DIR "' --port tcp:127.0.0.1:9100";
    };
    // The first three rows test the name limit from both sides: 220 characters install, 221 are
    // refused. "data set Q X" has neither a value nor --file, so it is a usage error, while an
    // unreadable file is an ordinary failure.
    const Case kCases[] = {
        {named(220), 0, "installed printer"},
        {named(221), 1, "the name has 221 characters; a printer's name may have at most 220"},
        {named(300), 1, "the name has 300 characters; a printer's name may have at most 220"},
        {"install", 2, "usage: drvhost install"},
        {"install --name Q --driver-dir '" VARNEL_DRIVER_DIR "'", 1, "already exists"},
        {"install --name R --driver-dir '" VARNEL_DRIVER_DIR "' --port lpt1", 1, "port is not valid"},
        {"install --name R --driver-dir '" VARNEL_DRIVER_DIR "' --port tcp:host:99999", 1, "port is not valid"},
        {"install --name 'a\\b' --driver-dir '" VARNEL_DRIVER_DIR "'", 1, "may not be empty or hold"},
        {"install --name R --driver-dir /nonexistent/folder", 1, "does not exist"},
        {"remove Nope", 1, "no such printer"},
        {"remove", 2, "usage: drvhost remove"},
        {"data get Nope IPAddress", 1, "no such printer"},
        {"data frob Q X", 2, "usage: drvhost data"},
        {"data set Q X", 2, "usage: drvhost data"},
        {"data set Q X --file /nonexistent/file", 1, "/nonexistent/file: No such file or directory"},
        {"list extra", 2, "usage: drvhost list"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.args);
        Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }

    // A damaged store stops every command with a message, and stays as it was for inspection.
    const std::string hive = state_.dir() + "/registry/machine.hive";
    std::string image = read_file(hive);
    ASSERT_GT(image.size(), 30u);
    // XOR with a nonzero constant changes the byte whatever it held (0x00 becomes 0x5A), so the
    // image is sure to differ while its size stays the same.
    image[image.size() / 2] ^= 0x5A;
    std::ofstream(hive, std::ios::binary | std::ios::trunc) << image;
    for (const char* args : {"list", "data get Q IPAddress", "remove Q"}) {
        SCOPED_TRACE(args);
        Result r = drvhost(args);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("damaged"), std::string::npos) << r.out;
    }
    // The comparison comes after "remove Q", a command that would otherwise change the store.
    EXPECT_EQ(read_file(hive), image);
}

// A port whose name the spooler cannot keep is refused with the reason, and the queues installed before it
// go on working: the machine's registry is never written with a name its reader refuses.
TEST_F(DrvhostQueue, APortNameTooLongIsRefusedAndEarlierQueuesStillPrint) {
    const std::string out = state_.dir() + "/first.prn";
    ASSERT_EQ(drvhost("install --name First --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + out + "'").rc, 0);
    // The port name is 4 characters of "tcp:", 300 of host and 5 of ":9100", which gives the 309
    // in the message.
    Result r = drvhost("install --name Long --driver-dir '" VARNEL_DRIVER_DIR "' --port 'tcp:" + std::string(300, 'a') +
                       ":9100'");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("the port name has 309 characters; a port's name may have at most 255"), std::string::npos)
        << r.out;
    // The success message must be absent too, so a refusal printed after a finished install would
    // fail here.
    EXPECT_EQ(r.out.find("installed"), std::string::npos) << r.out;
    r = drvhost("list");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out, "First\tdriver=Varnel PCL XL\tport=file:" + out + "\n");

    print_job(u"First", out);
}

TEST(DrvhostQueueNewUser, DefaultStateAndPortUnderHome) {
    testsupport::FreshState home;   // used as HOME; the state directory falls back below it
    // The variable is unset and HOME replaced for the child process alone. Each command here needs
    // this prefix, or it would look at a different state directory.
    const std::string env = "env -u PLAT_STATE_DIR HOME='" + home.dir() + "' ";
    std::string out;
    int rc = testsupport::run_command(env + kDrvhost + " install --name Sample 2>&1", &out);
    ASSERT_EQ(rc, 0) << out;
    // No port was given, so the default is a file named after the queue: Sample prints to
    // Sample.prn.
    const std::string port = home.dir() + "/.local/state/varnel-platform/output/Sample.prn";
    EXPECT_NE(out.find("port    file:" + port), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(home.dir() + "/.local/state/varnel-platform/registry/machine.hive"));
    rc = testsupport::run_command(env + kDrvhost + " list", &out);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, "Sample\tdriver=Varnel PCL XL\tport=file:" + port + "\n");
}

}  // namespace

namespace {

// A second queue of the same driver from another folder (here one without the settings library) leaves
// the first queue on its own folder: its capabilities and options read the same with the second queue
// installed and after it is removed.
TEST_F(DrvhostQueue, EachQueueKeepsTheDriverFolderItWasInstalledWith) {
    namespace fs = std::filesystem;
    const std::string other = state_.dir() + "/other-driver";
    fs::create_directory(other);
    // Leaving one file out makes the two folders differ, so a mix-up between them can show in what
    // the first queue reports.
    for (const auto& e : fs::directory_iterator(VARNEL_DRIVER_DIR))
        if (e.is_regular_file() && e.path().filename() != "VARNEL_U.DLL")
            fs::copy_file(e.path(), other + "/" + e.path().filename().string());
    ASSERT_EQ(drvhost("install --name First --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/first.prn'").rc, 0);
    // The baseline is taken before the second queue exists. The checks that follow make sure it
    // holds real answers, since two equal failures would also compare as the same.
    const Result caps = drvhost("caps First DC_COPIES"), options = drvhost("options First");
    ASSERT_EQ(caps.rc, 0) << caps.out;
    ASSERT_NE(caps.out.find("9999"), std::string::npos) << caps.out;
    ASSERT_EQ(options.rc, 0) << options.out;

    Result r = drvhost("install --name Second --driver-dir '" + other + "' --port 'file:" + state_.dir() + "/second.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* step : {"with the second queue", "after it is removed"}) {
        SCOPED_TRACE(step);
        r = drvhost("caps First DC_COPIES");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(r.out, caps.out);
        r = drvhost("options First");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(r.out, options.out);
        // The first pass removes the second queue, so its removal must succeed. The second pass
        // then runs the same checks without it, and removing it again must fail with 1.
        ASSERT_EQ(drvhost("remove Second").rc, std::string(step) == "with the second queue" ? 0 : 1);
    }
}

}  // namespace
