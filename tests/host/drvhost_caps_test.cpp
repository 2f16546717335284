// drvhost caps, tried as a user tries it on a freshly installed queue: names and numbers of
// capabilities, papers with names and sizes, and clear failures.
#include "drvhost_run.h"
#include "support/fresh_state.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

using DrvhostCaps = testsupport::StateTest;

// Installs one queue, then asks it for each capability in turn; a case passes on exit code 0 plus
// a fragment of the output, so the rest of the wording may change freely.
TEST_F(DrvhostCaps, AnswersOfTheSampleQueue)
{
    ASSERT_EQ(drvhost("install --name 'Office PCL' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    struct Case { const char* index; const char* shows; };
    // The index is accepted as a full name, in lower case without the DC_ prefix, or as a number:
    // 2 is DC_PAPERS, whose A4 entry has id 9. An unsupported capability such as DC_NUP is still
    // an answer, with exit code 0.
    const Case cases[] = {
        {"DC_PAPERS", "210.0 x   297.0 mm  A4"},
        {"papernames", "DC_PAPERNAMES (16):"},
        {"2", "id 9 "},
        {"DC_ENUMRESOLUTIONS", "600 x 600 dpi"},
        {"DC_MINEXTENT", "width x length"},
        {"DC_DUPLEX", "DC_DUPLEX (7): 1"},
        {"DC_MEDIATYPES", "Plain paper"},
        {"DC_NUP", "not supported"},
        {"DC_BINS", "DC_BINS (6):"},
    };
    for (const Case& c : cases) {
        const Result r = drvhost("caps 'Office PCL' " + std::string(c.index));
        EXPECT_EQ(r.rc, 0) << c.index << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.index << "\n" << r.out;
    }
}

// No queue is installed here, so the exit code 2 rows also show that bad arguments are reported
// ahead of the missing printer, which gives 1.
TEST_F(DrvhostCaps, UsageAndMissingQueue)
{
    struct Case { const char* args; int rc; const char* says; };
    // 70000 does not fit the 16-bit capability number, whose largest value is 65535.
    const Case cases[] = {
        {"caps", 2, "usage: drvhost caps"},
        {"caps Q", 2, "usage: drvhost caps"},
        {"caps Q DC_NOTHING", 2, "not a capability"},
        {"caps Q 70000", 2, "not a capability"},
        {"caps Nobody DC_PAPERS", 1, "no printer 'Nobody': The printer name is invalid. (error 1801)"},
        {"print Nobody " VARNEL_SOURCE_DIR "/samples/print/minimal.txt", 1, "no printer 'Nobody': no such printer"},
    };
    for (const Case& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
