// drvhost print through the built graphics library and renderer: the whole DDI sequence of a document.
#include <cstdio>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

const std::string kBin = VARNEL_BIN_DIR;

class DriverPrintTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Xl --driver-dir " VARNEL_DRIVER_DIR
                                           " --port file:" + dir_ + "/out.prn >/dev/null 2>&1"),
                  0);
    }
    int Print(const std::string& text, std::string* out, const std::string& settings = "") {
        const std::string doc = dir_ + "/doc.txt";
        if (FILE* f = std::fopen(doc.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        return testsupport::run_command(kBin + "/drvhost print Xl " + doc + " " + settings + " 2>" + dir_ + "/err.txt", out);
    }
    std::string dir_;
};

}  // namespace

TEST_F(DriverPrintTest, BlankDocumentsRunTheWholeSequence) {
    struct Case { const char* what; const char* text; const char* says; };
    const Case kCases[] = {
        {"one blank page", "document \"Blank\"\npage\n", "printed 1 page of 'Blank' on 'Xl'"},
        {"two landscape pages", "document \"Two\"\norientation landscape\npage\npage\n", "printed 2 pages of 'Two' on 'Xl'"},
        {"a page reset to another paper", "document \"Reset\"\npage\npage\npaper A5\n", "printed 2 pages of 'Reset' on 'Xl'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string out;
        EXPECT_EQ(Print(c.text, &out), 0) << core_test::Slurp(dir_ + "/err.txt");
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        std::string trace;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    }
}

// The job's frame, traced by the checker: one header, each page from BeginPage to EndPage, one end with the
// PJL trailer. A job whose pages share a tray and a duplex mode names them on the first page only.
TEST_F(DriverPrintTest, JobsTraceAsTheirGoldens) {
    const char* const kStream =
        "HEADER ) HP-PCL XL;2;1;\n"
        "BeginSession UnitsPerMeasure=(600, 600) Measure=eInch ErrorReport=eErrorPage\n"
        "OpenDataSource SourceType=eDefaultDataSource DataOrg=eBinaryLowByteFirst\n";
    // Every job starts with the sample model's PJL header: the job's user and document names, the public user
    // the model's authentication falls back to, plain printing, no header page and the colour adjustment.
    const auto head = [&](const std::string& name) {
        return "UEL\nPJL @PJL JOB\nPJL @PJL COMMENT VARNEL sample colour A3 printer\n"
               "PJL @PJL SET USERNAME = \"" + core_test::UserName() + "\"\n"
               "PJL @PJL SET JOBNAME = \"" + name + "\"\nPJL @PJL SET HOSTNAME = \"\"\n"
               "PJL @PJL SET USERAUTHENTICATION = PUBLIC\nPJL @PJL SET AUTHENTICATIONSERVER = NONE\n"
               "PJL @PJL SET DEPARTMENT = \"\"\nPJL @PJL SET HOLD = OFF\nPJL @PJL SET OUTPUTMETHOD = NORMAL\n"
               "PJL @PJL SET HEADERPAGE = OFF\nPJL @PJL SET COLADJ_BRIGHTNESS = 0\nPJL @PJL SET COLADJ_CONTRAST = 0\n"
               "PJL @PJL COMMENT OS = 64BIT\nPJL @PJL COMMENT DRIVERVERSION = 1.0\nPJL @PJL ENTER LANGUAGE = PCLXL\n" +
               std::string(kStream);
    };
    const char* const kA4 = "MediaSize=eA4Paper";
    // The surface starts at the printable area: 4.2 mm in at 600 dpi.
    const char* const kPlace = "\nSetPageOrigin PageOrigin=(99, 99)\nSetPageScale PageScale=(1, 1)";
    // A new PDEV knows nothing of the printer's state, so the first page sends its clip and fill modes and both transfer
    // modes; a later page starts from the page reset, which knows the clip and fill modes a new page has.
    const auto firstPage = [&](const std::string& sides) {
        return std::string("BeginPage MediaSource=eAutoSelect Orientation=ePortraitOrientation ") + kA4 + " " + sides +
               kPlace +
               "\nSetClipMode ClipMode=eNonZeroWinding\nSetFillMode FillMode=eNonZeroWinding\nSetPatternTxMode TxMode=eOpaque"
               "\nSetSourceTxMode TxMode=eOpaque"
               "\nSetROP ROP3=204\nEndPage PageCopies=1\n";
    };
    const std::string first = firstPage("SimplexPageMode=eSimplexFrontSide");
    const std::string next = std::string("BeginPage Orientation=ePortraitOrientation ") + kA4 + kPlace +
                             "\nSetPatternTxMode TxMode=eOpaque\nSetSourceTxMode TxMode=eOpaque\n"
                             "SetROP ROP3=204\nEndPage PageCopies=1\n";
    // The trailer names the job by its document name.
    const auto end = [](const char* name) {
        return std::string("CloseDataSource\nEndSession\nUEL\nPJL @PJL EOJ NAME = \"") + name + "\"\nUEL\n";
    };
    // A ResetDC gives the job a new PDEV, which knows nothing of the printer's state either.
    const std::string afterReset = std::string("BeginPage Orientation=ePortraitOrientation MediaSize=eA5Paper") + kPlace +
                                   "\nSetClipMode ClipMode=eNonZeroWinding\nSetFillMode FillMode=eNonZeroWinding"
                                   "\nSetPatternTxMode TxMode=eOpaque"
                                   "\nSetSourceTxMode TxMode=eOpaque\nSetROP ROP3=204\nEndPage PageCopies=1\n";
    struct Case { const char* what; const char* text; const char* settings; std::string trace; };
    const Case kCases[] = {
        {"a blank A4 page", "document \"Blank\"\npaper A4\npage\n", "", head("Blank") + first + end("Blank")},
        {"three A4 pages from one tray", "document \"Three\"\npaper A4\npage\npage\npage\n", "",
         head("Three") + first + next + next + end("Three")},
        {"three two-sided pages bound on the long edge", "document \"Duplex\"\npaper A4\npage\npage\npage\n",
         "--set duplex=long", head("Duplex") + firstPage("DuplexPageMode=eDuplexVerticalBinding") + next + next + end("Duplex")},
        {"a page after a reset to A5", "document \"R\"\npaper A4\npage\npage\npaper A5\n", "",
         head("R") + first + afterReset + end("R")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string out;
        ASSERT_EQ(Print(c.text, &out, c.settings), 0) << core_test::Slurp(dir_ + "/err.txt");
        std::string trace;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0);
        EXPECT_EQ(trace, c.trace);
    }
}

// The page's attributes follow the settings the job is printed with.
TEST_F(DriverPrintTest, PagesCarryTheJobsSettings) {
    struct Case { const char* what; const char* text; const char* set; const char* line; };
    const Case kCases[] = {
        {"three copies uncollated", "document \"C\"\npaper A4\npage\n", "--set copies=3 --set oem.bCollate=0", "EndPage PageCopies=3\n"},
        {"collated copies are repeated by the printer", "document \"C\"\npaper A4\npage\n",
         "--set copies=3 --set collate=1", "EndPage PageCopies=1\n"},
        {"landscape", "document \"L\"\npaper A4\norientation landscape\npage\n", "",
         "Orientation=eLandscapeOrientation MediaSize=eA4Paper SimplexPageMode=eSimplexFrontSide\n"},
        // The sample model keeps a media type per tray; the automatic tray's is the page's.
        {"a media type named by the command file", "document \"M\"\npaper A4\npage\npage\n",
         "--set mediatype=2 --set oem.PTInfoAuto.nPaperType2=2",
         "MediaSize=eA4Paper MediaType=\"Recycled\" SimplexPageMode=eSimplexFrontSide\n"},
        {"plain paper is left to the printer", "document \"M\"\npaper A4\npage\n", "--set mediatype=1",
         "MediaSize=eA4Paper SimplexPageMode=eSimplexFrontSide\n"},
        {"a page reset to A5", "document \"R\"\npaper A4\npage\npage\npaper A5\n", "",
         "BeginPage Orientation=ePortraitOrientation MediaSize=eA5Paper\n"},
        {"a job kept in a box and printed", "document \"B\"\npage\n", "--set oem.nOutputMethod=8",
         "PJL @PJL SET OUTPUTMETHOD = BOXANDPRINT\nPJL @PJL SET BOXNUMBER = \"\"\nPJL @PJL SET BOXFILENAME = \"\"\n"},
        {"a header page from tray 2", "document \"H\"\npage\n", "--set oem.bBannerPage=1 --set oem.nBannerPageTray=258",
         "PJL @PJL SET HEADERPAGE = ON\nPJL @PJL SET HEADERPAGETRAY = TRAY2\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string doc = dir_ + "/doc.txt";
        if (FILE* f = std::fopen(doc.c_str(), "w")) {
            std::fputs(c.text, f);
            std::fclose(f);
        }
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Xl " + doc + " " + c.set + " 2>/dev/null", &out), 0);
        std::string trace;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
        EXPECT_NE(trace.find(c.line), std::string::npos) << trace;
    }
}

// The shapes sample through the built driver: each feature of its drawing shows in the checked trace.
TEST_F(DriverPrintTest, TheShapesSampleDrawsItsFeatures) {
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Xl " VARNEL_SOURCE_DIR "/samples/print/shapes.txt 2>" +
                                       dir_ + "/err.txt", &out),
              0)
        << core_test::Slurp(dir_ + "/err.txt");
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    const char* const kFeatures[] = {
        "SetLineDash LineDashStyle=[36, 12] DashOffset=0\n",       // the dashed one-pixel pen
        "SetFillMode FillMode=eEvenOdd\n",                        // the hollow star and the hole
        "BezierRelPath NumberOfPoints=12",                         // an ellipse of four curves
        "SetColorSpace ColorSpace=eRGB PaletteDepth=e8Bit PaletteData=[255, 0, 0, 255, 255, 255]\n",  // red hatch
        "SetPatternTxMode TxMode=eTransparent\n",                 // the transparent hatch
        "SetROP ROP3=90\n",                                        // the XOR mix
        "SetClipRectangle BoundingBox=(472, 472, 2362, 2362) ClipRegion=eInterior\n",   // clip rect 20 20 100 100
    };
    for (const char* f : kFeatures) EXPECT_NE(trace.find(f), std::string::npos) << f << "\n" << trace;
}

// Settings that need overlay forms cannot be applied yet: drvhost print names each such setting it went
// without and what became of the pages; the settings that only need the pages kept now print without a word.
TEST_F(DriverPrintTest, SettingsThatNeedFormsAreNamedWhenLeftOut) {
    const std::string kForm = "form creation not applied: no form file was written and no page was printed";
    const std::string kOverlay = "overlay printing not applied: the pages were printed without the form";
    struct Case { const char* what; void (*set)(OEMDEV&); std::vector<std::string> notices; };
    const Case kCases[] = {
        {"plain pages", [](OEMDEV&) {}, {}},
        {"a booklet", [](OEMDEV& o) { o.nDuplex = 3; }, {}},
        {"a poster", [](OEMDEV& o) { o.bNup = 1; o.nNup = 8; }, {}},
        {"blank pages left out", [](OEMDEV& o) { o.bStopBlankPaper = 1; }, {}},
        {"a form made", [](OEMDEV& o) { o.nOverlay_Switch_op = 4; }, {kForm}},
        {"an overlay printed", [](OEMDEV& o) { o.nOverlay_Switch_op = 2; o.nFormListPos = 0; }, {kOverlay}},
        {"an overlay without a form", [](OEMDEV& o) { o.bOverlay = 1; o.nFormListPos = -1; }, {}},
        {"several at once", [](OEMDEV& o) { o.nDuplex = 4; o.bStopBlankPaper = 1; o.bCreateForm = 1; }, {kForm}},
    };
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Xl"), &admin, &all));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DriverDMode d = core_test::ValidDMode();
        c.set(d.oem);
        d.oem.dwCheckSum = DModeChecksum(&d.oem);
        PRINTER_INFO_8W i8{&d.dm};
        ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&i8), 0)) << GetLastError();
        std::string out;
        ASSERT_EQ(Print("document \"K\"\npaper A4\npage\npage\n", &out), 0) << core_test::Slurp(dir_ + "/err.txt");
        EXPECT_NE(out.find("printed 2 pages of 'K' on 'Xl'"), std::string::npos) << out;
        std::string want;
        for (const std::string& n : c.notices) want += "drvhost print: " + n + "\n";
        EXPECT_EQ(core_test::Slurp(dir_ + "/err.txt"), want);
    }
    ClosePrinter(admin);
}
