// drvhost print against the recording graphics library: the DDI calls in the engine's order,
// the objects they carry, and the engine drawing for a driver that hooks nothing.
#include "platform/print_fixture.h"

#include <string>

namespace {

using printfix::kBin;
using printfix::kSamples;

// Runs drvhost print as a separate process and judges it by its exit status, its messages, the log
// of DDI calls the recording driver keeps and the bytes that reach the port. A test writes or
// picks a document and prints it, with environment variables choosing the driver's surface and the
// calls it refuses. It then compares the log text, where the order of calls matters, or reads
// single pixels out of the picture a page became. The log path and the captured output belong to
// the fixture, so a result is read after the print it describes and before the next one.
class PrintTest : public printfix::RecQueueTest {
protected:
    // Prints a document with the stub's surface kind; returns drvhost's exit status.
    int print(const std::string& doc, const std::string& surface = "device", const std::string& extra = "",
              const std::string& refuse = "") {
        // The settings are environment assignments put before the command. An empty refuse still
        // sets its variable, to nothing, which leaves the driver refusing no call. Standard output
        // lands in out_, separate from what errors() returns.
        return run_print("REC_DRV_REFUSE=" + refuse + " REC_DRV_SURFACE=" + surface + " REC_DRV_LOG=" + log_, doc, extra, &out_);
    }
    std::string out_;
};

}  // namespace

TEST_F(PrintTest, CallsTheDriverInTheEnginesOrder) {
    ASSERT_EQ(print(kSamples + "/minimal.txt", "device", "--set copies=3 --set orientation=landscape"), 0) << errors();
    // The two settings show up in DrvEnablePDEV as orientation=2 and copies=3. Copies are left to
    // the driver: the log has one page, not three. rop4=F0F0 is a pattern copy, so the rectangle
    // is painted with the brush alone. The teardown mirrors the setup: surface, PDEV, driver.
    EXPECT_EQ(calls(),
              "DrvEnableDriver engine=30100\n"
              "DrvEnablePDEV device=Rec orientation=2 paper=9 copies=3\n"
              "DrvCompletePDEV same-hdev=1\n"
              "DrvEnableSurface device\n"
              "DrvStartDoc name=Minimal job=set\n"
              "DrvStartPage 1\n"
              "DrvBitBlt rop4=F0F0 rect=39,39,79,79 src=none brush=000000 clip=trivial\n"
              "DrvSendPage 1\n"
              "DrvEndDoc flags=0\n"
              "DrvDisableSurface\n"
              "DrvDisablePDEV\n"
              "DrvDisableDriver\n");
    // What the driver wrote went through the spooler to the queue's port.
    EXPECT_EQ(port(), "JOB Minimal\nPAGE 1\nEND\n");
}

TEST_F(PrintTest, SampleDocumentBecomesTheseCalls) {
    ASSERT_EQ(print(kSamples + "/shapes.txt"), 0) << errors();
    // In a path, M starts a figure, L and C give lines or Béziers with the count of points
    // including the start, and Z closes it. ML4Z is thus a closed four-cornered figure, and MC13Z
    // four Béziers: one start and 4 x 3 further points. Each fill with a pattern brush follows its
    // own DrvRealizeBrush, even when two in a row use the same hatch. The mixes are the R2 codes
    // doubled: 0D is copypen, 07 xorpen, 0B nop.
    EXPECT_EQ(calls(),
              "DrvEnableDriver engine=30100\n"
              "DrvEnablePDEV device=Rec orientation=1 paper=9 copies=1\n"
              "DrvCompletePDEV same-hdev=1\n"
              "DrvEnableSurface device\n"
              "DrvStartDoc name=Shapes job=set\n"
              "DrvStartPage 1\n"
              "DrvLineTo 20,20-374,20 pen=000000 clip=trivial\n"
              "DrvBitBlt rop4=F0F0 rect=20,39,118,98 src=none brush=FFD000 clip=trivial\n"
              "DrvRealizeBrush hatch=4 pattern=8x8\n"
              "DrvStrokeAndFillPath path=ML4Z pen=0000FF geometric brush=pattern(8x8 FF0000) mode=alternate clip=trivial\n"
              "DrvStrokePath path=ML4 pen=0000FF geometric clip=trivial mix=0D0D\n"
              "DrvStrokeAndFillPath path=ML5Z pen=0000FF geometric brush=008000 mode=winding clip=trivial\n"
              "DrvStrokeAndFillPath path=ML5Z pen=0000FF geometric brush=008000 mode=alternate clip=trivial\n"
              "DrvStrokePath path=MC4 pen=000000 geometric clip=trivial mix=0D0D\n"
              "DrvStrokeAndFillPath path=MC13Z pen=000000 geometric brush=00FFFF mode=alternate clip=trivial\n"
              "DrvSendPage 1\n"
              "DrvStartPage 2\n"
              "DrvFillPath path=MC13Z brush=FF00FF mode=alternate clip=rect mix=0D0D\n"
              "DrvRealizeBrush hatch=6 pattern=8x8\n"
              "DrvBitBlt rop4=F0F0 rect=197,20,394,217 src=none brush=pattern(8x8 000000) clip=complex\n"
              "DrvStretchBlt mode=4 src=8x8 dest=39,295,118,374 clip=trivial\n"
              "DrvBitBlt rop4=CCCC rect=197,295,205,303 src=bitmap brush=none clip=trivial\n"
              "DrvEscape 8 in=4\n"
              "DrvSendPage 2\n"
              "DrvStartPage 3\n"
              "DrvStrokePath path=ML2 pen=000000 cosmetic clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML2 pen=000000 cosmetic clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML2 pen=0000FF geometric clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML2 pen=FF0000 geometric clip=trivial mix=0D0D\n"
              "DrvStrokeAndFillPath path=ML4ZML4Z pen=000000 geometric brush=40A0FF mode=alternate clip=trivial\n"
              "DrvBitBlt rop4=F0F0 rect=217,98,374,236 src=none brush=FFFF00 clip=trivial\n"
              "DrvRealizeBrush hatch=5 pattern=8x8\n"
              "DrvStrokeAndFillPath path=ML4Z pen=000000 geometric brush=pattern(8x8 FF0000) mode=alternate clip=trivial\n"
              "DrvRealizeBrush hatch=5 pattern=8x8\n"
              "DrvStrokeAndFillPath path=ML4Z pen=000000 geometric brush=pattern(8x8 FF0000) mode=alternate clip=trivial\n"
              "DrvBitBlt rop4=F0F0 rect=39,276,374,295 src=none brush=000000 clip=trivial\n"
              "DrvFillPath path=ML4Z brush=008000 mode=alternate clip=trivial mix=0707\n"
              "DrvFillPath path=ML4Z brush=008000 mode=alternate clip=trivial mix=0B0B\n"
              "DrvSendPage 3\n"
              "DrvEndDoc flags=0\n"
              "DrvDisableSurface\n"
              "DrvDisablePDEV\n"
              "DrvDisableDriver\n");
    // The driver's answer to the escape comes back through the spooler's client to drvhost, which
    // prints it.
    EXPECT_NE(out_.find("escape 0x8: 1"), std::string::npos) << out_;
}

TEST_F(PrintTest, EngineDrawsForADriverThatHooksNothing) {
    // The bitmap surface sends finished pictures, so this output can serve as the reference for
    // the banded run below.
    ASSERT_EQ(print(kSamples + "/shapes.txt", "bitmap"), 0) << errors();
    const std::string whole = port();
    EXPECT_EQ(calls().find("DrvBitBlt"), std::string::npos);   // nothing hooked: the engine drew
    // Banding through two half-page bands gives the same pictures, each escape made once.
    ASSERT_EQ(print(kSamples + "/shapes.txt", "band"), 0) << errors();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both sides on failure, and they
    // hold raw pixels.
    EXPECT_TRUE(port() == whole) << "banded output differs from the whole-page output";
    const std::string log = calls();
    // The page is 584 rows high, so the second of two equal bands starts at 292. The three lines
    // must follow each other directly.
    EXPECT_NE(log.find("DrvStartBanding\nDrvNextBand from y=0\nDrvNextBand from y=292\n"), std::string::npos) << log;
    // The first and the last match are the same place, so the second band did not repeat the
    // escape.
    EXPECT_EQ(log.find("DrvEscape"), log.rfind("DrvEscape"));

    // The minimal page: a black square from (39, 39) to (79, 79) on white, 413 pixels wide.
    ASSERT_EQ(print(kSamples + "/minimal.txt", "bitmap"), 0) << errors();
    const std::string all = port();
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    ASSERT_EQ(all.rfind("JOB Minimal\nP6\n", 0), 0u);
    // Skips "JOB Minimal" and its newline, 12 characters, so that the picture's header comes
    // first.
    const std::string ppm = all.substr(12);
    const size_t start = ppm.find("255\n") + 4;
    // Three bytes a pixel, rows from the top without padding. Pixel (39, 39) starts at (39 * 413 +
    // 39) * 3 = 48438 bytes past the header.
    auto pixel = [&](int x, int y) { return ppm.substr(start + (size_t(y) * 413 + size_t(x)) * 3, 3); };
    EXPECT_EQ(ppm.substr(0, 12), "P6\n413 584\n2");
    EXPECT_EQ(pixel(39, 39), std::string(3, '\0'));
    // The right and bottom edges are exclusive: 78 is the last black column and row, and 79 is
    // white again.
    EXPECT_EQ(pixel(78, 78), std::string(3, '\0'));
    EXPECT_EQ(pixel(79, 79), std::string(3, '\xFF'));
    EXPECT_EQ(pixel(38, 50), std::string(3, '\xFF'));
}

TEST_F(PrintTest, RefusesWhatItCannotPrint) {
    // status is 1 where the document itself is at fault and 2 where a setting on the command line
    // is. message need only occur somewhere in the diagnostics.
    struct Case { const char* what; std::string doc; std::string extra; int status; const char* message; };
    // The write calls run while this table is built, so the documents exist before the first
    // print. Where a message names a line, it is the line of the document that holds the bad
    // command.
    const Case cases[] = {
        {"no page", write("a.txt", "document \"x\"\n"), "", 1, "no page"},
        {"drawing before a page", write("b.txt", "rect 1 2 3 4\npage\n"), "", 1, "line 1"},
        {"wrong coordinates", write("c.txt", "page\nrect 1 2 3\n"), "", 1, "line 2"},
        {"unknown colour", write("d.txt", "page\nbrush purple-ish\n"), "", 1, "line 2"},
        {"missing picture", write("e.txt", "page\nimage none.png 0 0 10 10\n"), "", 1, "none.png"},
        {"damaged picture", write("f.txt", "page\nimage bad.ppm 0 0 10 10\n"), "", 1, "bad.ppm"},
        {"unknown setting", kSamples + "/minimal.txt", "--set speed=fast", 2, "unknown setting"},
        {"bad setting value", kSamples + "/minimal.txt", "--set copies=none", 2, "bad setting"},
        {"unknown pen style", write("g.txt", "page\npen 1 black wavy\n"), "", 1, "pen styles"},
        {"unknown mix", write("h.txt", "page\nmix sideways\n"), "", 1, "line 2: mix"},
        {"unknown background", write("i.txt", "page\nbackground grey\n"), "", 1, "line 2: background"},
        {"a hole of two points", write("j.txt", "page\npolygon 0 0 9 0 9 9 / 1 1 2 2\n"), "", 1, "three or more"},
        {"a figure parted at its start", write("k.txt", "page\npolygon / 0 0 9 0 9 9\n"), "", 1, "three or more"},
        {"a coordinate that is no number", write("m.txt", "page\nrect nan 0 10 10\n"), "", 1, "line 2: coordinates are numbers"},
        {"an infinite coordinate", write("n.txt", "page\nline 0 0 inf 5\n"), "", 1, "line 2: coordinates are numbers"},
        {"a coordinate beyond any page", write("o.txt", "page\npolygon 0 0 1e300 0 5 5\n"), "", 1, "line 2: coordinates"},
        {"a clip of no number", write("p.txt", "page\nclip rect 0 0 -nan 5\n"), "", 1, "line 2: clip rect"},
        {"a pen of infinite width", write("q.txt", "page\npen infinity black\n"), "", 1, "line 2: pen"},
        {"text that is no UTF-8", write("r.txt", "page\ntext 1 2 \"caf\xE9\"\n"), "", 1, "line 2: not UTF-8 text"},
        {"a face name that is no UTF-8", write("s.txt", "page\nfont \"Ar\xC0\xAF" "al\" 12\n"), "", 1, "line 2: not UTF-8 text"},
        {"a name whose escapes are no UTF-8", write("t.txt", "document \"caf\\xE9\"\npage\n"), "", 1, "line 1: document: "},
        {"a stretched masked picture that mixes",
         write("l.txt", "page\nimage " + kSamples + "/photo.png 0 0 40 20 rop srcinvert mask " + kSamples + "/mask.png\n"), "", 1,
         "line 2: a masked picture is stretched only with rop srccopy"},
    };
    // The header promises 4 x 4 pixels, 48 bytes, and only two follow. It has to be written before
    // the loop, since a document in the table names it.
    write("bad.ppm", "P6\n4 4\n255\nxx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT, so one failing case does not hide those after it.
        EXPECT_EQ(print(c.doc, "device", c.extra), c.status);
        EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
    }
    // The same split of exit statuses holds here: an unknown queue gives 1, a command without its
    // document 2.
    EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print NoSuchQueue " + kSamples + "/minimal.txt 2>/dev/null"), 1);
    EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print Rec 2>/dev/null"), 2);
}

TEST_F(PrintTest, PngPictureIsStretchedOntoThePage) {
    // 2 x 2 pixels (red, green / blue, white) stretched to 10 mm, 20 pixels at 50 dpi.
    const std::string png = std::string(VARNEL_SOURCE_DIR) + "/tests/platform/fixtures/print_quadrants.png";
    ASSERT_EQ(print(write("png.txt", "page\nimage " + png + " 0 0 10 10\n"), "bitmap"), 0) << errors();
    const std::string all = port();
    // The search finds the end of the header whatever job line stands before it, since the pixels
    // start right after the maximum value.
    const size_t start = all.find("255\n") + 4;
    auto pixel = [&](int x, int y) { return all.substr(start + (size_t(y) * 413 + size_t(x)) * 3, 3); };
    // The length is passed because the literals contain zero bytes, at which a plain string
    // constructor would stop. The samples lie near the picture's corners, well away from the seams
    // at pixel 10 where a stretch may blend colours.
    EXPECT_EQ(pixel(2, 2), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(pixel(17, 2), std::string("\x00\xFF\x00", 3));
    EXPECT_EQ(pixel(2, 17), std::string("\x00\x00\xFF", 3));
    EXPECT_EQ(pixel(17, 17), std::string("\xFF\xFF\xFF", 3));
    EXPECT_EQ(pixel(25, 5), std::string("\xFF\xFF\xFF", 3));   // the page beyond the picture
}

TEST_F(PrintTest, PageOfAnotherOrientationResetsTheDc) {
    // One millimetre at 50 dpi is 1.97 pixels, hence the 2 x 2 rectangles. The pen and brush are
    // set again on the second page.
    const std::string doc = write("reset.txt", "document \"Reset\"\npage\npen none\nbrush black\nrect 0 0 1 1\n"
                                               "page\norientation landscape\npen none\nbrush black\nrect 0 0 1 1\n");
    ASSERT_EQ(print(doc), 0) << errors();
    // The new PDEV and its surface are enabled and told of the old one by DrvResetPDEV before the
    // old pair is disabled. The change falls between DrvSendPage 1 and DrvStartPage 2, inside a
    // single DrvStartDoc and DrvEndDoc, so page numbers run on.
    EXPECT_EQ(calls(),
              "DrvEnableDriver engine=30100\n"
              "DrvEnablePDEV device=Rec orientation=1 paper=9 copies=1\n"
              "DrvCompletePDEV same-hdev=1\n"
              "DrvEnableSurface device\n"
              "DrvStartDoc name=Reset job=set\n"
              "DrvStartPage 1\n"
              "DrvBitBlt rop4=F0F0 rect=0,0,2,2 src=none brush=000000 clip=trivial\n"
              "DrvSendPage 1\n"
              "DrvEnablePDEV device=Rec orientation=2 paper=9 copies=1\n"
              "DrvCompletePDEV same-hdev=1\n"
              "DrvEnableSurface device\n"
              "DrvResetPDEV pages=1\n"
              "DrvDisableSurface\n"
              "DrvDisablePDEV\n"
              "DrvStartPage 2\n"
              "DrvBitBlt rop4=F0F0 rect=0,0,2,2 src=none brush=000000 clip=trivial\n"
              "DrvSendPage 2\n"
              "DrvEndDoc flags=0\n"
              "DrvDisableSurface\n"
              "DrvDisablePDEV\n"
              "DrvDisableDriver\n");
    EXPECT_EQ(port(), "JOB Reset\nPAGE 1\nPAGE 2\nEND\n");
}

// Drawing calls the driver refuses leave the job without them: the print names how many and which,
// and does not report success.
TEST_F(PrintTest, RefusedDrawingCallsAreNamedAndFailThePrint) {
    // refuse lists DDI calls without their Drv prefix, separated by commas.
    struct Case { const char* refuse; int status; const char* says; };
    // The counts agree with the calls the same document makes when nothing is refused. It has five
    // DrvBitBlt calls: one on the first page and two on each of the others. It has six
    // DrvStrokePath and seven DrvStrokeAndFillPath calls, 13 together. The messages use drvhost's
    // own call names, so PatBlt and BitBlt both appear for the one DDI call.
    const Case kCases[] = {
        {"", 0, "printed 3 pages of 'Shapes'"},
        // An unbordered rectangle is drvhost's PatBlt, which reaches the driver as DrvBitBlt.
        {"BitBlt", 1, "3 pages of 'Shapes' sent to 'Rec' without 5 drawing calls the driver refused: line 11: PatBlt, "
                      "line 34: PatBlt, line 37: BitBlt, line 58: PatBlt, line 70: PatBlt\n"},
        {"StrokePath,StrokeAndFillPath", 1,
         "without 13 drawing calls the driver refused: line 14: StrokeAndFillPath, line 16: StrokePath, "
         "line 19: StrokeAndFillPath, line 21: StrokeAndFillPath, line 23: StrokePath, line 25: StrokeAndFillPath, "
         "line 43: StrokePath, line 45: StrokePath, line 47: StrokePath, line 49: StrokePath, "
         "line 54: StrokeAndFillPath, line 61: StrokeAndFillPath, line 63: StrokeAndFillPath\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.refuse);
        EXPECT_EQ(print(kSamples + "/shapes.txt", "device", "", c.refuse), c.status) << errors();
        // Both streams are joined, so the test does not depend on which of them carries the
        // message.
        EXPECT_NE((out_ + errors()).find(c.says), std::string::npos) << out_ << errors();
        EXPECT_NE(port(), "");   // the job itself went out
    }
}

// An unbordered rectangle's block transfer takes the raster operation of the mix in force.
TEST_F(PrintTest, BlockTransferCarriesTheMix) {
    // A mix stays in force until the next one, so each rectangle is drawn with the mix named just
    // before it.
    const std::string doc = write("mix.txt", "page\npen none\nbrush black\nmix xorpen\nrect 0 0 1 1\nmix nop\nrect 0 0 1 1\n"
                                             "mix notcopypen\nrect 0 0 1 1\nmix maskpen\nrect 0 0 1 1\nmix copypen\nrect 0 0 1 1\n");
    ASSERT_EQ(print(doc), 0) << errors();
    const std::string c = calls();
    const size_t first = c.find("DrvBitBlt");
    // Without this stop, the loop below would start its search from npos.
    ASSERT_NE(first, std::string::npos) << c;
    std::string rops;
    // Each step moves past the five characters of the label, so the next search cannot find the
    // same one again.
    for (size_t at = first; (at = c.find("rop4=", at)) != std::string::npos; at += 5) rops += c.substr(at + 5, 4) + " ";
    // Each value is a ROP3 code given twice, for foreground and background. With P the brush and D
    // the page, 5A is P xor D, AA leaves D, 0F is not P, A0 is P and D, and F0 is P.
    EXPECT_EQ(rops, "5A5A AAAA 0F0F A0A0 F0F0 ");
}

// drvhost's pictures reach the driver through the DC's transfers in the form the document gives them:
// each depth with its colours, rows running up, a stretched mixing transfer whole, a mask.
TEST_F(PrintTest, PicturesKeepTheirFormatOnTheWayToTheDriver) {
    // Calls run_print directly because print() has no parameter for these switches. They make the
    // log describe the source's bits, colours and first row, and let the driver take stretched
    // transfers that mix.
    ASSERT_EQ(run_print("REC_DRV_SOURCE=1 REC_DRV_STRETCHROP=1 REC_DRV_LOG=" + log_, kSamples + "/images.txt", "", &out_), 0)
        << errors();
    const std::string log = calls();
    // Fragments, each looked for anywhere in the log, so their order here does not matter. A
    // destination whose left exceeds its right, such as 197 to 118, is mirrored, and one whose top
    // exceeds its bottom is upside down. rop4=AACC copies the source where the mask is set and
    // keeps the page elsewhere. 6666 is source xor page. C0C0 is source and brush, which is why
    // that entry alone carries a brush.
    const char* const kSent[] = {
        "DrvStretchBlt mode=4 src=96x64 dest=197,20,118,72 clip=trivial bits=24/down",   // mirrored left to right
        "DrvStretchBlt mode=4 src=96x64 dest=217,72,295,20 clip=trivial bits=24/up",     // rows up, upside down
        "src=48x32 dest=315,20,374,59 clip=trivial bits=8/down pal=256:FFFFFF,1E1EC8,C83C1E,141414 row0=03030303",
        "src=48x32 dest=20,89,79,128 clip=trivial bits=4/down pal=16:FFFFFF,1E1EC8,C83C1E,141414 row0=33333333",
        "bits=1/down pal=2:000000,FFFFFF",
        "bits=8/down pal=256:000000,330000,660000,990000",
        "bits=16/down row0=5E2E5E2E",
        "bits=32/down row0=F0965A00",
        "DrvStretchBltROP rop4=AACC mode=4 src=96x64 from=0,0,96,64 dest=20,148,138,226 mask=bitmap brush=none",
        "DrvStretchBltROP rop4=6666 mode=4 src=8x8 from=0,0,8,8 dest=157,148,217,207 mask=none brush=none",
        "DrvStretchBltROP rop4=C0C0 mode=4 src=8x8 from=0,0,8,8 dest=236,148,295,207 mask=none brush=FF0000",
        "DrvStretchBlt mode=4 src=96x64 dest=197,315,374,433 clip=rect",
    };
    for (const char* line : kSent) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}
