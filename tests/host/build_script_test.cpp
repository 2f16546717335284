// scripts/build.sh, which the demo builds with: the build's progress as it goes, and a failed
// compile's whole message rather than silence.
#include "support/fresh_state.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using BuildScript = testsupport::StateTest;

TEST_F(BuildScript, ShowsProgressAndACompileErrorInFull) {
    const std::string src = state_.dir() + "/src", out = state_.dir() + "/out";
    ASSERT_EQ(testsupport::run_command("mkdir -p '" + src + "'"), 0);
    std::ofstream(src + "/CMakeLists.txt") << "cmake_minimum_required(VERSION 3.16)\nproject(p CXX)\n"
                                              "add_executable(good good.cpp)\nadd_executable(bad bad.cpp)\n";
    std::ofstream(src + "/good.cpp") << "int main() { return 0; }\n";
    std::ofstream(src + "/bad.cpp") << "int main() {\n    return no_such_name;\n}\n";
    const std::string run = "BUILD_JOBS=1 bash '" VARNEL_SOURCE_DIR "/scripts/build.sh' '" + src + "' '" + out + "' 2>&1";
    std::string said;
    EXPECT_NE(testsupport::run_command(run, &said), 0);
    EXPECT_NE(said.find("building: "), std::string::npos) << said;
    // The failed command, the compiler's error with its line, and the source line it points at.
    EXPECT_NE(said.find("FAILED: "), std::string::npos) << said;
    EXPECT_NE(said.find("bad.cpp:2:"), std::string::npos) << said;
    EXPECT_NE(said.find("return no_such_name;"), std::string::npos) << said;

    std::ofstream(src + "/bad.cpp", std::ios::trunc) << "int main() { return 0; }\n";
    EXPECT_EQ(testsupport::run_command(run, &said), 0) << said;
    EXPECT_NE(said.find("built: "), std::string::npos) << said;
}

}  // namespace
