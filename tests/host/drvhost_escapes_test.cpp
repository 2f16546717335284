// drvhost print of a document with the printer-interface library's escapes, as a new user runs it: the escapes
// before the first page and after `end` reach the renderer with StartDoc and before EndDoc, an escape that asks
// for an output prints it, and the job with its bracketed page-end drawing passes the checker.
#include "support/fresh_state.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = std::string(VARNEL_BIN_DIR);

using DrvhostEscapes = testsupport::StateTest;

TEST_F(DrvhostEscapes, TheSampleDocumentShowsTheOrientationByteAndTheDocumentNameInTheImage) {
    const std::string prn = state_.dir() + "/job.prn";
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name P --driver-dir '" VARNEL_DRIVER_DIR
                                                 "' --port 'file:" + prn + "' 2>&1", &out), 0) << out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print P '" VARNEL_SOURCE_DIR "/samples/print/escapes.txt' 2>&1",
                                       &out), 0) << out;
    EXPECT_NE(out.find("escape 0x30011: 1\nescape 0x30007: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("escape 0x10004: 1\n  000000 01\n"), std::string::npos) << "portrait sheet";
    // The document name "Escapes" at byte 40,232 (0x9D28) of the image.
    EXPECT_NE(out.find("  009d20 00 00 00 00 00 00 00 00 45 00 73 00 63 00 61 00 70 00 65 00 73 00 00 00"),
              std::string::npos);
    const size_t image = out.find("escape 0x10001: 1");
    ASSERT_NE(image, std::string::npos);
    EXPECT_LT(out.find("escape 0x20001: 1"), image) << "the image is read after the page, before EndDoc";
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn + "' 2>&1", &trace), 0) << trace;
    const size_t push = trace.find("PushGS");
    ASSERT_NE(push, std::string::npos) << trace;
    EXPECT_NE(trace.find("PopGS", push), std::string::npos);
}

}  // namespace
