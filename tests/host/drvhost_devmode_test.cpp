// drvhost event and devmode, run as a user runs them: a queue's set-up, its address from a TCP port, and its
// DEVMODE or an application's DEVMODE converted by the queue's configuration library.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "drvhost_run.h"
#include "support/fresh_state.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

// Each test starts with queue P already installed on a TCP port. The tests rely on that port: its
// host part is what the data query reads back as the queue's address.
class DrvhostDevmode : public testsupport::StateTest {
protected:
    void SetUp() override {
        const Result r = drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port tcp:127.0.0.1:9100");
        // A fatal failure here makes gtest skip the test body, so no test runs against a queue
        // that was not installed.
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
};

TEST_F(DrvhostDevmode, InstallStoresTheAddressAndEventsRun) {
    EXPECT_EQ(drvhost("data get P IPAddress").out, "127.0.0.1\n");
    EXPECT_EQ(drvhost("data get P InitializeData").out, "1\n");
    // The exit codes separate three outcomes: 0 for an event that ran, 2 for an event word the
    // command does not take (answered with the usage text), 1 for a known event on a printer that
    // does not exist.
    const struct { const char* args; int rc; const char* text; } cases[] = {
        {"event P initialize", 0, "initialize on 'P': done"},
        {"event P cache-refresh", 0, "cache-refresh on 'P': done"},
        {"event P upgrade", 0, "upgrade on 'P': done"},
        {"event P delete", 2, "usage:"},
        {"event Nobody initialize", 1, "no printer 'Nobody'"},
    };
    for (const auto& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.out;
    }
}

// A model with the maker's driver API: installing its queue copies the companion files of the driver folder
// into the system's folders (the platform's C:\Windows, under the folder drvhost runs in) and names the API's
// procedures in the printer's data; a cache refresh copies them again, but leaves a newer file in place.
TEST_F(DrvhostDevmode, ADriverApiModelCopiesItsCompanionFiles) {
    namespace fs = std::filesystem;
    // On the host "C:" is an ordinary folder name, so the whole Windows tree lies inside the
    // test's own state folder.
    const fs::path root = fs::path(state_.dir()) / "root", windows = root / "C:" / "Windows";
    for (const char* sub : {"system32", "SysWOW64"}) fs::create_directories(windows / sub);
    const std::string variant = VARNEL_DRIVER_DIR "/../driver-variants/driverapi";
    // The working directory decides where the copies land, so each command changes to root first.
    // Error output is merged into the result, which lets a failed assertion show it.
    const auto in_root = [&](const std::string& args) {
        Result r;
        r.rc = testsupport::run_command("cd '" + root.string() + "' && " VARNEL_BIN_DIR "/drvhost " + args + " 2>&1", &r.out);
        return r;
    };
    // The sample model has no driver API: nothing is copied and the printer names no procedures.
    Result r = in_root("install --name S --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() + "/s.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    // This check has to come before queue A is installed, since that install fills the same
    // folder.
    EXPECT_TRUE(fs::is_empty(windows / "system32"));
    EXPECT_NE(in_root("data get S DriverAPI_DDAProc").rc, 0);

    r = in_root("install --name A --driver-dir '" + variant + "' --port 'file:" + state_.dir() + "/a.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    // The 32-bit library changes its name on the way: VRNDrvAPIIF32.DLL becomes
    // SysWOW64/VRNDrvAPIIF.DLL, the same name as the system32 copy but with different source bytes
    // expected.
    const struct { const char* copy; const char* from; } files[] = {
        {"system32/VRNDrvAPIIF.DLL", "VRNDrvAPIIF.DLL"},
        {"VRNDrvAPIW64.EXE", "VRNDrvAPIW64.EXE"},
        {"SysWOW64/VRNDrvAPIIF.DLL", "VRNDrvAPIIF32.DLL"},
    };
    for (const auto& f : files) {
        const std::string source = testsupport::read_whole_file(variant + "/" + f.from);
        // An empty source would equal an empty copy, and the comparison would prove nothing.
        ASSERT_FALSE(source.empty()) << f.from;
        EXPECT_EQ(testsupport::read_whole_file((windows / f.copy).string()), source) << f.copy;
    }
    EXPECT_EQ(in_root("data get A DriverAPI_DDAProc").out, "@*Sub*(DAPIIFNM).DLL\n");

    // Two files set up opposite outcomes for one refresh: the first is made a day newer than its
    // source and must survive, the second is deleted and must come back.
    const fs::path later = windows / "VRNDrvAPIW64.EXE", again = windows / "system32" / "VRNDrvAPIIF.DLL";
    std::ofstream(later, std::ios::binary) << "a later driver's file";
    // The time is set after the write, because writing would reset it to the present.
    fs::last_write_time(later, fs::last_write_time(variant + "/VRNDrvAPIW64.EXE") + std::chrono::hours(24));
    fs::remove(again);
    r = in_root("event A cache-refresh");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(testsupport::read_whole_file(later.string()), "a later driver's file");
    EXPECT_EQ(testsupport::read_whole_file(again.string()), testsupport::read_whole_file(variant + "/VRNDrvAPIIF.DLL"));
}

// The queue's DEVMODE is saved once, then damaged or cut copies of it are fed back in to see how
// each is judged and converted.
TEST_F(DrvhostDevmode, TheQueuesDevmodeAndAConversion) {
    const std::string dir = state_.dir();
    Result r = drvhost("devmode P --out '" + dir + "/d.bin'");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "dmSize=220\n")) << r.out;
    EXPECT_TRUE(Has(r, "private block: valid")) << r.out;

    std::string bytes;
    {
        std::ifstream f(dir + "/d.bin", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    // 19904 is the 220 public bytes plus 19684 private ones. The edits below index into this
    // buffer, so a wrong size must stop the test here.
    ASSERT_EQ(bytes.size(), 19904u);
    std::string damaged = bytes;
    // One flipped bit at offset 324, past the 220 public bytes, leaves the declared sizes intact,
    // so only the checksum can give it away.
    damaged[224 + 100] ^= 1;
    std::ofstream(dir + "/bad.bin", std::ios::binary) << damaged;
    // The first 100 bytes still include the size fields at offsets 68 and 70, so the file declares
    // 220 + 19684 = 19904 bytes while holding 100.
    std::ofstream(dir + "/tiny.bin", std::ios::binary) << bytes.substr(0, 100);
    // With the extra size zeroed, the declared total is 220 + 0, which matches the file's length:
    // a well-formed DEVMODE without private data.
    std::string publicOnly = bytes.substr(0, 220);
    publicOnly[70] = publicOnly[71] = 0;   // dmDriverExtra 0
    std::ofstream(dir + "/public.bin", std::ios::binary) << publicOnly;
    // A bad checksum or an absent private block still converts with exit code 0; a file shorter
    // than it declares, or one never written such as none.bin, fails with 1.
    const struct { const char* file; int rc; const char* text; } cases[] = {
        {"d.bin", 0, "input: 19904 bytes, private block: valid"},
        {"bad.bin", 0, "input: 19904 bytes, private block: checksum does not match"},
        {"public.bin", 0, "input: 220 bytes, private block: no private block of this driver (sizes)"},
        {"tiny.bin", 1, "its sizes declare 19904 bytes, the file holds 100"},
        {"none.bin", 1, "none.bin"},
    };
    for (const auto& c : cases) {
        r = drvhost("devmode P --in '" + dir + "/" + c.file + "'");
        EXPECT_EQ(r.rc, c.rc) << c.file << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.text)) << c.file << "\n" << r.out;
        // For bad.bin and public.bin the input line reports another state, so this match can only
        // come from the converted result.
        if (c.rc == 0) { EXPECT_TRUE(Has(r, "private block: valid\n")) << "the converted DEVMODE is whole: " << r.out; }
    }
}

}  // namespace
