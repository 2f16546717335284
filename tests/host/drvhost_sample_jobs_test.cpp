// Every sample document printed through the built driver, plainly, turned to landscape and in two
// copies, and a few once with the settings whose path they show: each job's bytes against its recorded
// digest, so that a change anywhere between the page description and the port that alters what the
// printer receives shows here.
#include "support/fresh_state.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;
const std::string kGolden = VARNEL_SOURCE_DIR "/tests/host/sample_jobs.golden";

// FNV-1a over the job, its PJL user name (whoever runs the test) set aside.
std::string digest(std::string job) {
    const std::string key = "@PJL SET USERNAME = \"";
    const size_t at = job.find(key);
    if (at != std::string::npos) job.erase(at + key.size(), job.find('"', at + key.size()) - at - key.size());
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : job) h = (h ^ c) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "%zu %016llx", job.size(), h);
    return text;
}

class SampleJobs : public testsupport::StateTest {};

// Set VARNEL_UPDATE_GOLDEN=1 to record the digests again after a deliberate change to what is sent.
TEST_F(SampleJobs, EverySampleSendsTheRecordedBytes) {
    const std::string dir = state_.dir();
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir " VARNEL_DRIVER_DIR " --port file:" + dir +
                                       "/out.prn >/dev/null 2>&1"),
              0);
    const char* const kSamples[] = {"escapes", "images", "letter", "minimal", "shapes", "tabs", "text", "two_orientations"};
    const struct { const char* name; const char* settings; } kVariants[] = {
        {"plain", ""}, {"landscape", " --set orientation=landscape"}, {"copies", " --set copies=2"}};
    // Samples that show one path of the driver, printed once with the settings that take it: small text sent as
    // downloaded one-bit glyphs (no resident face in their place), whose pixels the scan converter decides.
    const struct { const char* sample; const char* name; const char* settings; } kOnce[] = {
        {"bitmap_text", "bitmaps", " --set oem.nFontDownLoad=2 --set oem.nTTFont=1"}};
    std::string got;
    const auto print = [&](const std::string& sample, const std::string& name, const std::string& settings) {
        SCOPED_TRACE(sample + " " + name);
        std::remove((dir + "/out.prn").c_str());
        std::string out;
        EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print Q " VARNEL_SOURCE_DIR "/samples/print/" + sample + ".txt" +
                                           settings + " 2>&1", &out),
                  0)
            << out;
        got += sample + " " + name + " " + digest(testsupport::read_whole_file(dir + "/out.prn")) + "\n";
    };
    for (const char* sample : kSamples)
        for (const auto& v : kVariants) print(sample, v.name, v.settings);
    for (const auto& o : kOnce) print(o.sample, o.name, o.settings);
    if (std::getenv("VARNEL_UPDATE_GOLDEN")) {
        std::ofstream(kGolden, std::ios::binary) << got;
        return;
    }
    const std::string want = testsupport::read_whole_file(kGolden);
    EXPECT_EQ(want, got) << "the jobs differ from " << kGolden
                         << "; after a deliberate change to what is sent, run the test with VARNEL_UPDATE_GOLDEN=1";
}

}  // namespace
