// scripts/fuzz.sh shares one time budget among the fuzz targets, so CI's length does not grow
// with their number.
#include "support/fresh_state.h"

#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FuzzBudget, TargetsShareTheBudgetWhateverTheirNumberAndTheProcessors) {
    struct Case { int targets, jobs, budget; };
    const Case kCases[] = {{12, 2, 600}, {5, 2, 600}, {1, 2, 600}, {12, 8, 600}, {3, 8, 600}, {40, 1, 300}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.targets) + " targets, " + std::to_string(c.jobs) + " at a time");
        std::string names;
        for (int i = 0; i < c.targets; ++i) names += " t" + std::to_string(i) + "_fuzz";
        std::string out;
        ASSERT_EQ(testsupport::run_command("env -u FUZZ_SECONDS FUZZ_JOBS=" + std::to_string(c.jobs) +
                                               " FUZZ_TOTAL_SECONDS=" + std::to_string(c.budget) + " bash '" +
                                               VARNEL_SOURCE_DIR "/scripts/fuzz.sh' --plan" + names,
                                           &out),
                  0)
            << out;
        std::map<std::string, int> seconds;
        std::istringstream in(out);
        for (std::string name; in >> name;) {
            if (name == "fuzz:") break;
            in >> seconds[name];
        }
        ASSERT_EQ(int(seconds.size()), c.targets) << out;
        // Run c.jobs at a time, the targets take this many rounds of the longest share.
        const int rounds = (c.targets + c.jobs - 1) / c.jobs;
        int longest = 0;
        for (const auto& [name, s] : seconds) {
            EXPECT_GE(s, 1) << name;
            longest = std::max(longest, s);
        }
        EXPECT_LE(rounds * longest, c.budget) << out;
        EXPECT_GE(rounds * longest, c.budget * 9 / 10) << out;   // and the budget is used, not wasted
    }
}

}  // namespace
