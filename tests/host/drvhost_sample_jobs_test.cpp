// Every sample document printed through the built driver, plainly, turned to landscape and in two
// copies: each job's bytes against its recorded digest, so that a change anywhere between the page
// description and the port that alters what the printer receives shows here.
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
    std::string got;
    for (const char* sample : kSamples)
        for (const auto& v : kVariants) {
            SCOPED_TRACE(std::string(sample) + " " + v.name);
            std::remove((dir + "/out.prn").c_str());
            std::string out;
            EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print Q " VARNEL_SOURCE_DIR "/samples/print/" + sample + ".txt" +
                                               v.settings + " 2>&1", &out),
                      0)
                << out;
            got += std::string(sample) + " " + v.name + " " + digest(testsupport::read_whole_file(dir + "/out.prn")) + "\n";
        }
    if (std::getenv("VARNEL_UPDATE_GOLDEN")) {
        std::ofstream(kGolden, std::ios::binary) << got;
        return;
    }
    const std::string want = testsupport::read_whole_file(kGolden);
    EXPECT_EQ(want, got) << "the jobs differ from " << kGolden
                         << "; after a deliberate change to what is sent, run the test with VARNEL_UPDATE_GOLDEN=1";
}

}  // namespace
