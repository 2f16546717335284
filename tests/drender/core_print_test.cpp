// drvhost print through the built graphics library and renderer: the whole DDI sequence of a document.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/user_store.h"
#include "core_fixture.h"
#include "plat/win.h"
#include "support/png_compare.h"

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
    // Every job starts with the sample model's PJL header: the job's user and document names, no user
    // authentication (the sample's device does not authenticate), plain printing, no header page, the colour
    // adjustment, then colour, paper, layout and finishing, covers, then the stamps, copy protection and header
    // and footer, all off. The job's copies are collated by the printer (the sample's settings collate).
    const auto head = [&](const std::string& name, const char* duplex = "OFF") {
        return "UEL\nPJL @PJL JOB\nPJL @PJL COMMENT VARNEL sample colour A3 printer\n"
               "PJL @PJL SET USERNAME = \"" + core_test::UserName() + "\"\n"
               "PJL @PJL SET JOBNAME = \"" + name + "\"\nPJL @PJL SET HOSTNAME = \"\"\n"
               "PJL @PJL SET USERAUTHENTICATION = OFF\n"
               "PJL @PJL SET HOLD = OFF\nPJL @PJL SET OUTPUTMETHOD = NORMAL\n"
               "PJL @PJL SET HEADERPAGE = OFF\nPJL @PJL SET COLADJ_BRIGHTNESS = 0\nPJL @PJL SET COLADJ_CONTRAST = 0\n"
               "PJL @PJL SET RENDERMODE = COLOR\nPJL @PJL SET COLORMATCHING = AUTO\nPJL @PJL SET IMAGERGBSOURCE = SRGB\n"
               "PJL @PJL SET TEXTRGBSOURCE = SRGB\nPJL @PJL SET GRAPHICSRGBSOURCE = SRGB\nPJL @PJL SET RESOLUTION = 600\n"
               "PJL @PJL SET ORIENTATION = PORTRAIT\nPJL @PJL SET PRINTPOSITION = TOPEDGE\nPJL @PJL SET PAPER = AUTO\n"
               "PJL @PJL SET CUSTOMPAPER = \"0,M,2159,2794\"\nPJL @PJL SET MEDIASOURCE = AUTO\n"
               "PJL @PJL SET MEDIATYPE = PLAIN\nPJL @PJL SET DUPLEX = " + duplex + "\n"
               "PJL @PJL SET LAYOUT = NORMAL\nPJL @PJL SET BINDINGEDGE = LEFT\nPJL @PJL SET TABIMAGESHIFT = OFF\n"
               "PJL @PJL SET COLLATE = ON\nPJL @PJL SET JOBOFFSET = OFF\nPJL @PJL SET STAPLE = NONE\n"
               "PJL @PJL SET FINISH = NONE\nPJL @PJL SET PUNCH = OFF\nPJL @PJL SET OUTBIN = AUTO\n"
               "PJL @PJL SET OUTPUTORDER = FACEDOWN1TON\nPJL @PJL SET CENTERERASE = OFF\nPJL @PJL SET GLOSSYMODE = OFF\n"
               "PJL @PJL SET CHAPTER = OFF\nPJL @PJL SET FRONTCOVER = OFF\nPJL @PJL SET BACKCOVER = OFF\n"
               "PJL @PJL SET PIFRONTCOVER = OFF\nPJL @PJL SET PIBACKCOVER = OFF\nPJL @PJL SET OHPINTERLEAVE = OFF\n"
               "PJL @PJL SET TABPAPEREJECTION = OFF\nPJL @PJL SET DATETIMESTAMP = OFF\nPJL @PJL SET PAGESTAMP = OFF\n"
               "PJL @PJL SET PAGENUMBER = OFF\nPJL @PJL SET CROPMARK = OFF\nPJL @PJL SET COPYPROTECT = OFF\n"
               "PJL @PJL SET HEADERFOOTER = OFF\n"
               "PJL @PJL COMMENT OS = 64BIT\nPJL @PJL COMMENT DRIVERVERSION = 1.0\nPJL @PJL ENTER LANGUAGE = PCLXL\n" +
               std::string(kStream);
    };
    const char* const kA4 = "MediaSize=eA4Paper";
    // The surface starts at the printable area: 4.2 mm in at 600 dpi; the page is clipped to that area.
    const auto place = [](const char* extent) {
        return std::string("\nSetPageOrigin PageOrigin=(99, 99)\nSetPageScale PageScale=(1, 1)"
                           "\nSetClipRectangle BoundingBox=(0, 0, ") + extent + ") ClipRegion=eInterior"
                           "\nRectanglePath BoundingBox=(0, 0, " + extent + ")\nSetClipIntersect ClipRegion=eInterior";
    };
    const std::string kPlace = place("4762, 6817");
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
    const std::string afterReset = std::string("BeginPage Orientation=ePortraitOrientation MediaSize=eA5Paper") + place("3298, 4762") +
                                   "\nSetClipMode ClipMode=eNonZeroWinding\nSetFillMode FillMode=eNonZeroWinding"
                                   "\nSetPatternTxMode TxMode=eOpaque"
                                   "\nSetSourceTxMode TxMode=eOpaque\nSetROP ROP3=204\nEndPage PageCopies=1\n";
    struct Case { const char* what; const char* text; const char* settings; std::string trace; };
    const Case kCases[] = {
        {"a blank A4 page", "document \"Blank\"\npaper A4\npage\n", "", head("Blank") + first + end("Blank")},
        {"three A4 pages from one tray", "document \"Three\"\npaper A4\npage\npage\npage\n", "",
         head("Three") + first + next + next + end("Three")},
        {"three two-sided pages bound on the long edge", "document \"Duplex\"\npaper A4\npage\npage\npage\n",
         "--set duplex=long", head("Duplex", "ON") + firstPage("DuplexPageMode=eDuplexVerticalBinding") + next + next + end("Duplex")},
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
    struct Case { const char* what; const char* text; const char* set; const char* line; BYTE storedMethod = 0; };
    const Case kCases[] = {
        {"three copies uncollated", "document \"C\"\npaper A4\npage\n", "--set copies=3 --set oem.bCollate=0", "EndPage PageCopies=3\n"},
        {"collated copies are counted by the printer", "document \"C\"\npaper A4\npage\n",
         "--set copies=3 --set collate=1", "PJL @PJL SET COLLATE = ON\n"},
        {"two staples on the left and their finish", "document \"S\"\npage\n", "--set oem.bStaple=1 --set oem.nStapleMode=5",
         "PJL @PJL SET STAPLE = LEFTDOUBLE\nPJL @PJL SET FINISH = TWOPOINTS\n"},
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
        // The output method a job prints with is the user's stored one (the settings pages store it on OK), so
        // the case stores it as they would; the sample's own list has no box, so no --set could name it.
        {"a job kept in a box and printed", "document \"B\"\npage\n", "",
         "PJL @PJL SET OUTPUTMETHOD = BOXANDPRINT\nPJL @PJL SET BOXNUMBER = \"\"\nPJL @PJL SET BOXFILENAME = \"\"\n", 8},
        {"a header page from tray 2", "document \"H\"\npage\n", "--set oem.bBannerPage=1 --set oem.nBannerPageTray=258",
         "PJL @PJL SET HEADERPAGE = ON\nPJL @PJL SET HEADERPAGETRAY = TRAY2\n"},
        // The model lists its automatic output tray first; a chosen tray is named all the same.
        {"the automatic output tray", "document \"O\"\npage\n", "--set oem.nOutBin=0", "PJL @PJL SET OUTBIN = AUTO\n"},
        {"the centre output tray", "document \"O\"\npage\n", "--set oem.nOutBin=1", "PJL @PJL SET OUTBIN = UPPER\n"},
        {"the finisher tray", "document \"O\"\npage\n", "--set oem.nOutBin=2", "PJL @PJL SET OUTBIN = FINISHER\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string doc = dir_ + "/doc.txt";
        if (FILE* f = std::fopen(doc.c_str(), "w")) {
            std::fputs(c.text, f);
            std::fclose(f);
        }
        if (c.storedMethod) {
            HANDLE h = nullptr;
            std::u16string name = u"Xl";
            ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
            EXPECT_TRUE(SetUserOutputMethod(h, nullptr, c.storedMethod));
            ClosePrinter(h);
        }
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Xl " + doc + " " + c.set + " 2>/dev/null", &out), 0);
        std::string trace;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
        EXPECT_NE(trace.find(c.line), std::string::npos) << trace;
    }
}

// A job the printer collates tells it so in its header, and every page goes out once with the job's copies.
TEST_F(DriverPrintTest, CollatedCopiesAreSentWithEveryPage) {
    std::string out;
    ASSERT_EQ(Print("document \"C\"\npaper A4\npage\npage\n", &out, "--set copies=3 --set collate=1 --set oem.bCollate=0"),
              0)
        << core_test::Slurp(dir_ + "/err.txt");
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    EXPECT_NE(trace.find("PJL @PJL SET COLLATE = ON\n"), std::string::npos) << trace;
    const std::string kThree = "EndPage PageCopies=3\n";
    size_t pages = 0, copies = 0;
    for (size_t at = trace.find("EndPage"); at != std::string::npos; at = trace.find("EndPage", at + 1)) {
        ++pages;
        copies += trace.compare(at, kThree.size(), kThree) == 0;
    }
    EXPECT_EQ(pages, 2u) << trace;
    EXPECT_EQ(copies, pages) << trace;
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

// The settings that keep the pages for the job's end print without a word, forms among them; a form made by
// one job (its file handed over as the printer-interface library does) prints under a later job's pages.
TEST_F(DriverPrintTest, SettingsThatKeepPagesPrintWithoutAWordAndAFormMadePrintsLater) {
    struct Case { const char* what; void (*set)(OEMDEV&); };
    const Case kCases[] = {
        {"plain pages", [](OEMDEV&) {}},
        {"a booklet", [](OEMDEV& o) { o.nDuplex = 3; }},
        {"a poster", [](OEMDEV& o) { o.bNup = 1; o.nNup = 8; }},
        {"blank pages left out", [](OEMDEV& o) { o.bStopBlankPaper = 1; }},
        {"a form made without a form file", [](OEMDEV& o) { o.nOverlay_Switch_op = 4; }},
        {"an overlay of a form not listed", [](OEMDEV& o) { o.nOverlay_Switch_op = 2; o.nFormListPos = 40; }},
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
        EXPECT_EQ(core_test::Slurp(dir_ + "/err.txt"), "");
    }
    DriverDMode d = core_test::ValidDMode();
    d.oem.dwCheckSum = DModeChecksum(&d.oem);
    PRINTER_INFO_8W i8{&d.dm};
    ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&i8), 0)) << GetLastError();
    ClosePrinter(admin);

    const std::string form = dir_ + "/letterhead.wfv";
    std::string out;
    ASSERT_EQ(Print("document \"F\"\npaper A4\npage\nline 10 10 100 10\n",
                    &out, "--form-create " + form + " --set oem.nOverlay_Switch_op=1"), 0)
        << core_test::Slurp(dir_ + "/err.txt");
    const size_t listed = out.find("listed as Form");
    ASSERT_NE(listed, std::string::npos) << out;
    const int number = std::atoi(out.c_str() + listed + 14);
    EXPECT_GT(core_test::Slurp(form).size(), 224u) << "the page behind the form's header";
    ASSERT_EQ(Print("document \"L\"\npaper A4\npage\npage\n", &out,
                    "--set oem.nOverlay_Switch_op=2 --set oem.nOverlay=2 --set oem.nFormListPos=" +
                        std::to_string(number - 1)),
              0)
        << core_test::Slurp(dir_ + "/err.txt");
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    size_t runs = 0;
    for (size_t at = trace.find("ExecStream"); at != std::string::npos; at = trace.find("ExecStream", at + 1)) ++runs;
    EXPECT_EQ(runs, 2u) << trace;
}

// A form file that cannot be made stops the job before anything is sent, and says why.
TEST_F(DriverPrintTest, AFormThatCannotBeMadeSaysWhy) {
    struct Case { const char* what; std::string path; std::string says; };
    const Case kCases[] = {
        {"a folder that does not exist", dir_ + "/no/such/form.wfv",
         dir_ + "/no/such/form.wfv: No such file or directory"},
        {"a path longer than the list holds", dir_ + "/" + std::string(300, 'f'), "is empty or longer than 259 characters"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::remove((dir_ + "/out.prn").c_str());
        std::string out;
        EXPECT_EQ(Print("document \"F\"\npage\n", &out, "--form-create " + c.path), 1);
        const std::string err = core_test::Slurp(dir_ + "/err.txt");
        EXPECT_NE(err.find("drvhost print: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(core_test::Slurp(dir_ + "/out.prn"), "") << "no job reached the port";
    }
}

// A document's per-page list reaches the renderer at StartDoc; the sample model draws its tab texts itself:
// rows of print type 1 on their pages, the type-4 row on a sheet of its own before its page.
TEST_F(DriverPrintTest, APageListsTabRowsPrintOnTheirPagesAndSheets) {
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Xl " VARNEL_SOURCE_DIR "/samples/print/tabs.txt 2>" +
                                           dir_ + "/err.txt",
                                       &out),
              0)
        << core_test::Slurp(dir_ + "/err.txt");
    EXPECT_NE(out.find("escape 0x2000A: 1"), std::string::npos) << out;
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    size_t pages = 0, origins = 0;
    for (size_t at = trace.find("BeginPage"); at != std::string::npos; at = trace.find("BeginPage", at + 1)) ++pages;
    for (size_t at = trace.find("SetPageOrigin"); at != std::string::npos; at = trace.find("SetPageOrigin", at + 1))
        ++origins;
    EXPECT_EQ(pages, 5u) << "four pages and the appendix's tab sheet\n" << trace;
    EXPECT_GE(origins, 4u * 4u) << "each tab moves the origin to its strip and its corner and back";
}

// The tab's text lies in its tab on the rendered page: layout A (strip along the right edge, tabs down it),
// layout B (strip along the bottom edge, tabs along it from the right) and both turned to landscape, each
// at tab 2 of five.
TEST_F(DriverPrintTest, TabTextInkLiesInItsTab) {
    struct Case { const char* what; const char* orientation; const char* tabpaper; LONG left, top, right, bottom; };
    // The tab on the rendered page, 0.1 mm. Turned to landscape (rotation byte 0) layout A's strip lies along
    // the bottom edge, its tabs counted from the right.
    const Case kCases[] = {
        {"layout A", "portrait", "tabpaper 1 1 2000 2970 1870 5 10 10 2 0 0", 1870, 658, 2000, 1196},
        {"layout B", "portrait", "tabpaper 1 1 2100 2970 2840 5 10 10 2 0 1", 1252, 2840, 1616, 2970},
        {"layout A landscape", "landscape", "tabpaper 1 1 2000 2970 1870 5 10 10 2 0 0", 1774, 1870, 2312, 2000},
        // Layout B turned (rotation byte 0): its strip lies along the right edge, tabs counted from the top.
        {"layout B landscape", "landscape", "tabpaper 1 1 2100 2970 2840 5 10 10 2 0 1", 2840, 484, 2970, 848},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string list = dir_ + "/tab.list";
        if (FILE* f = std::fopen(list.c_str(), "w")) {
            std::fprintf(f, "%s\nstyle 12 1 1 1 1 Liberation Sans\nrow 1 1 1 2 Tab\n", c.tabpaper);
            std::fclose(f);
        }
        std::string out;
        ASSERT_EQ(Print("document \"T\"\npaper A4\norientation " + std::string(c.orientation) + "\npagelist " + list +
                            "\npage\n",
                        &out),
                  0)
            << core_test::Slurp(dir_ + "/err.txt");
        std::string trace;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/tab " + dir_ + "/out.prn", &trace), 0);
        testsupport::RgbImage page;
        std::string err;
        ASSERT_TRUE(testsupport::read_png(dir_ + "/tab-1.png", page, &err)) << err;
        unsigned x0 = page.width, y0 = page.height, x1 = 0, y1 = 0;
        for (unsigned y = 0; y < page.height; ++y)
            for (unsigned x = 0; x < page.width; ++x)
                if (page.at(x, y)[0] < 128) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_LE(x0, x1) << "no ink";
        auto px = [](LONG v) { return unsigned(v * 600 / 254); };
        EXPECT_GE(x0, px(c.left));
        EXPECT_LE(x1, px(c.right));
        EXPECT_GE(y0, px(c.top));
        EXPECT_LE(y1, px(c.bottom));
    }
}


// Text as an application lays it out with ExtTextOut: given widths become the spacing sent (10 mm is 236 dots at
// 600 dpi; one width for all or one each, the last repeating), and glyph indices of the font go as they are.
TEST_F(DriverPrintTest, GivenSpacingAndGlyphIndicesReachThePrinter) {
    std::string out;
    ASSERT_EQ(Print("document \"S\"\npage\nfont Arial 12\ntext 10 10 \"ABC\" spacing 10\n"
                    "text 10 30 \"ABC\" spacing 5 10\nglyphs 10 50 36 37 38\ntext 10 70 \"ABC\"\n",
                    &out),
              0)
        << core_test::Slurp(dir_ + "/err.txt");
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    std::vector<std::string> texts;
    for (size_t at = trace.find("\nText "); at != std::string::npos; at = trace.find("\nText ", at + 1))
        texts.push_back(trace.substr(at + 1, trace.find('\n', at + 1) - at - 1));
    ASSERT_EQ(texts.size(), 4u) << trace;
    // Liberation Sans, Arial's stand-in, numbers A, B and C 36, 37 and 38; at 12 points they advance 67 dots.
    EXPECT_EQ(texts[0], "Text TextData=\"ABC\" XSpacingData=[236, 236, 0]");
    EXPECT_EQ(texts[1], "Text TextData=\"ABC\" XSpacingData=[118, 236, 0]");
    EXPECT_EQ(texts[2], "Text TextData=[36, 37, 38] XSpacingData=[67, 67, 0]");
    EXPECT_EQ(texts[3], "Text TextData=\"ABC\" XSpacingData=[67, 67, 0]");
}

// Copy protection through the built driver: the tile is made from VARNEL_D's patterns, defined once before its
// first run, and its image carries ink across the tile in the method's colour.
TEST_F(DriverPrintTest, CopyProtectionPrintsItsTileOverThePage) {
    struct Case { const char* what; const char* set; bool magenta; bool under; };
    const Case kCases[] = {
        {"simple, under the page", "--set oem.bCopyProtect=1 --set oem.bCompositeMethod=0 --set oem.nCPE_SS_Placement=1", false,
         true},
        {"composite magenta, over the page",
         "--set oem.bCopyProtect=1 --set oem.bCompositeMethod=1 --set oem.nCPE_CP_Placement=0 --set oem.nCPE_CP_Color=6",
         true, false},
    };
    // A white block on the page: the tiles under the page vanish there, those over it show.
    const double kMm = 600 / 25.4;
    const int kBlock[4] = {int(20 * kMm), int(20 * kMm), int(60 * kMm), int(60 * kMm)};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string out;
        ASSERT_EQ(Print("document \"CP\"\npaper A5\npage\npen none\nbrush white\nrect 20 20 60 60\n", &out, c.set), 0)
            << core_test::Slurp(dir_ + "/err.txt");
        std::string trace;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --images " + dir_ + "/cp --render " + dir_ + "/page " + dir_ +
                                               "/out.prn", &trace),
                  0)
            << trace;
        const size_t defined = trace.find("BeginStream StreamName=\"CP0\"");
        ASSERT_NE(defined, std::string::npos) << trace.substr(0, 4000);
        EXPECT_EQ(trace.find("BeginStream StreamName=\"CP0\"", defined + 1), std::string::npos) << "defined once";
        EXPECT_LT(defined, trace.find("ExecStream StreamName=\"CP0\""));
        // Under the page: the tiles come before the block's drawing; over it, after.
        const size_t firstTile = trace.find("ExecStream StreamName=\"CP0\""), block = trace.find("\nRectangle ");
        ASSERT_NE(block, std::string::npos);
        EXPECT_EQ(firstTile < block, c.under);
        int left = -1, top = -1;
        const size_t origin = trace.find("SetPageDefaultCTM\nSetPageOrigin PageOrigin=(");
        ASSERT_NE(origin, std::string::npos);
        ASSERT_EQ(std::sscanf(trace.c_str() + origin, "SetPageDefaultCTM\nSetPageOrigin PageOrigin=(%d, %d)", &left, &top), 2);

        testsupport::RgbImage tile, page;
        std::string err;
        ASSERT_TRUE(testsupport::read_png(dir_ + "/cp-1.png", tile, &err)) << err;
        ASSERT_TRUE(testsupport::read_png(dir_ + "/page-1.png", page, &err)) << err;
        // Ink in each quarter of the tile, and of the method's colour.
        size_t quarters[4] = {}, wrongColour = 0;
        for (unsigned y = 0; y < tile.height; ++y)
            for (unsigned x = 0; x < tile.width; ++x) {
                const auto* p = tile.at(x, y);
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
                ++quarters[(y * 2 / tile.height) * 2 + x * 2 / tile.width];
                const bool magenta = p[0] > 128 && p[1] < 128 && p[2] > 128;
                wrongColour += magenta != c.magenta;
            }
        for (size_t q : quarters) EXPECT_GT(q, 100u);
        EXPECT_EQ(wrongColour, 0u);
        // Where the ink lands on the page: the tile repeated from the printable area's top left, the last tiles
        // running past its edges, nothing above or left of it; on a white paper the tile's own colours.
        ASSERT_GT(tile.width, 0u);
        ASSERT_GT(tile.height, 0u);
        size_t outside = 0, differ = 0, inked = 0, blockInk = 0;
        const int px0 = left + kBlock[0], py0 = top + kBlock[1], px1 = left + kBlock[2], py1 = top + kBlock[3];
        for (unsigned y = 0; y < page.height; ++y)
            for (unsigned x = 0; x < page.width; ++x) {
                const auto* p = page.at(x, y);
                const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                if (int(x) < left || int(y) < top) {
                    outside += !white;
                    continue;
                }
                const int bx = int(x), by = int(y);
                const bool inBlock = bx > px0 + 2 && bx < px1 - 2 && by > py0 + 2 && by < py1 - 2;
                const bool nearBlock = bx >= px0 - 2 && bx <= px1 + 2 && by >= py0 - 2 && by <= py1 + 2;
                if (inBlock && c.under) {
                    blockInk += !white;
                    continue;
                }
                if (nearBlock && !inBlock) continue;
                const auto* want = tile.at(unsigned(bx - left) % tile.width, unsigned(by - top) % tile.height);
                differ += p[0] != want[0] || p[1] != want[1] || p[2] != want[2];
                inked += !white;
            }
        EXPECT_EQ(outside, 0u) << "ink above or left of the printable area";
        EXPECT_EQ(differ, 0u) << "pixels that are not the tile's";
        EXPECT_GT(inked, size_t(page.width) * page.height / 20) << "the rendered page carries the tiles' ink";
        EXPECT_EQ(blockInk, 0u) << "the page's white block covers the tiles under it";
    }
}
