// drvhost event and devmode, run as a user runs them: a queue's set-up, its address from a TCP port, and its
// DEVMODE or an application's DEVMODE converted by the queue's configuration library.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "drvhost_run.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

class DrvhostDevmode : public testsupport::StateTest {
protected:
    void SetUp() override {
        const Result r = drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port tcp:127.0.0.1:9100");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
};

TEST_F(DrvhostDevmode, InstallStoresTheAddressAndEventsRun) {
    EXPECT_EQ(drvhost("data get P IPAddress").out, "127.0.0.1\n");
    EXPECT_EQ(drvhost("data get P InitializeData").out, "1\n");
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
    ASSERT_EQ(bytes.size(), 19904u);
    std::string damaged = bytes;
    damaged[224 + 100] ^= 1;
    std::ofstream(dir + "/bad.bin", std::ios::binary) << damaged;
    std::ofstream(dir + "/tiny.bin", std::ios::binary) << bytes.substr(0, 100);
    std::string publicOnly = bytes.substr(0, 220);
    publicOnly[70] = publicOnly[71] = 0;   // dmDriverExtra 0
    std::ofstream(dir + "/public.bin", std::ios::binary) << publicOnly;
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
        if (c.rc == 0) { EXPECT_TRUE(Has(r, "private block: valid\n")) << "the converted DEVMODE is whole: " << r.out; }
    }
}

}  // namespace
