// drvhost fonts, tried as a user tries it on a freshly installed queue: the families of the
// printer's fonts, the default substitution pairs, and clear failures.
#include "drvhost_run.h"
#include "support/fresh_state.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

using DrvhostFonts = testsupport::StateTest;

TEST_F(DrvhostFonts, FamiliesAndPairsOfTheSampleQueue)
{
    ASSERT_EQ(drvhost("install --name 'Office PCL' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    const Result r = drvhost("fonts 'Office PCL'");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* line : {"32 device-font families", "   1  ITC AvantGarde Book        0 ANSI",
                             "  20  Symbol                     2 symbol",
                             "  32  HGPMincho-Light          128 Shift-JIS", "9 substitution pairs in the default settings",
                             "  Courier New          -> Courier            family 11",
                             "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D"})   // the Mincho face in UTF-8
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(DrvhostFonts, UsageMissingQueueAndMissingDescription)
{
    // A driver folder without the model's description: the library has nothing to list from.
    const std::string bare = state_.dir() + "/bare";
    std::filesystem::create_directories(bare);
    for (const auto& e : std::filesystem::directory_iterator(VARNEL_DRIVER_DIR))
        if (e.path().extension() != ".WRX" && e.is_regular_file())
            std::filesystem::copy_file(e.path(), bare + "/" + e.path().filename().string());
    ASSERT_EQ(drvhost("install --name Bare --driver-dir '" + bare + "'").rc, 0);

    struct Case { const char* args; int rc; const char* says; };
    const Case cases[] = {
        {"fonts", 2, "usage: drvhost fonts PRINTER"},
        {"fonts A B", 2, "usage: drvhost fonts PRINTER"},
        {"fonts Nobody", 1, "no printer 'Nobody': The printer name is invalid. (error 1801)"},
        {"fonts Bare", 1, "cannot list its families (VARNEL_D.WRX beside it is missing"},
    };
    for (const Case& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
