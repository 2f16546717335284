// Printer DCs made by CreateDCW on a queue of the recording graphics library, whose folder also
// holds a configuration library that logs its document events into the same log: the events
// interleave with the DDI calls in the engine's order, a failure or a cancel stops the job before
// anything reaches the port, and calls out of order or on the wrong DC fail with nothing sent.
#include "support/fresh_state.h"

#include "plat/win.h"
#include "plat/enghost_dc.h"
#include "plat/printdc.h"
#include "plat/gdi_draw.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;
const std::string kSamples = std::string(VARNEL_SOURCE_DIR) + "/samples/print";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrinterDcTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Rec --driver-dir " + kBin + "/../recdrv --port file:" +
                                           dir_ + "/out.prn 2>/dev/null"),
                  0);
        log_ = dir_ + "/calls.log";
        setenv("REC_DRV_LOG", log_.c_str(), 1);
        setenv("DOC_EVENT_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        for (const char* v : {"REC_DRV_LOG", "DOC_EVENT_LOG", "DOC_EVENT_FAIL", "DOC_EVENT_CANCEL", "REC_DRV_SURFACE", "DOC_QUERY_REFUSE"}) unsetenv(v);
    }
    // drvhost print of a document; its exit status.
    int print(const std::string& doc) {
        std::remove(log_.c_str());
        std::remove((dir_ + "/out.prn").c_str());
        return testsupport::run_command(kBin + "/drvhost print Rec " + doc + " >" + dir_ + "/said.txt 2>&1");
    }
    std::string calls() const { return slurp(log_); }
    // Ends the page, the document and the DC; what the page sent, from page_dc on.
    std::string finish(HDC dc) {
        EXPECT_EQ(EndPage(dc), 1);
        const std::string log = calls();
        EXPECT_EQ(EndDoc(dc), 1);
        EXPECT_TRUE(DeleteDC(dc));
        return log;
    }
    // A printer DC with a document and a page open, the log emptied of what came before.
    HDC page_dc(const char16_t* doc) {
        HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
        DOCINFOW di{int(sizeof(DOCINFOW)), doc, nullptr, nullptr, 0};
        if (!dc || StartDocW(dc, &di) <= 0 || StartPage(dc) != 1) return nullptr;
        std::remove(log_.c_str());
        return dc;
    }
    std::string port() const { return slurp(dir_ + "/out.prn"); }
    std::string said() const { return slurp(dir_ + "/said.txt"); }
    std::string dir_, log_;
};

TEST_F(PrinterDcTest, DocumentEventsArriveAroundTheDriversCalls) {
    ASSERT_EQ(print(kSamples + "/minimal.txt"), 0) << said();
    EXPECT_EQ(calls(),
              "DrvDocumentEvent CREATEDCPRE printer=set hdc=none device=Rec devmode=set ic=0\n"
              "DrvEnableDriver engine=30100\n"
              "DrvEnablePDEV device=Rec orientation=1 paper=9 copies=1\n"
              "DrvCompletePDEV same-hdev=1\n"
              "DrvEnableSurface device\n"
              "DrvDocumentEvent CREATEDCPOST printer=set hdc=set\n"
              "DrvDocumentEvent STARTDOC printer=set hdc=set name=Minimal\n"
              "DrvStartDoc name=Minimal job=set\n"
              "DrvDocumentEvent STARTDOCPOST printer=set hdc=set job=set\n"
              "DrvDocumentEvent STARTPAGE printer=set hdc=set\n"
              "DrvStartPage 1\n"
              "DrvBitBlt rop4=F0F0 rect=39,39,79,79 src=none brush=000000 clip=trivial\n"
              "DrvDocumentEvent ENDPAGE printer=set hdc=set\n"
              "DrvSendPage 1\n"
              "DrvDocumentEvent ENDDOC printer=set hdc=set\n"
              "DrvEndDoc flags=0\n"
              "DevQueryPrintEx printer=set\n"   // the job's turn at the port
              "DrvDocumentEvent ENDDOCPOST printer=set hdc=set\n"
              "DrvDocumentEvent DELETEDC printer=set hdc=set\n"
              "DrvDisableSurface\n"
              "DrvDisablePDEV\n"
              "DrvDisableDriver\n");
    EXPECT_EQ(port(), "JOB Minimal\nPAGE 1\nEND\n");
}

TEST_F(PrinterDcTest, ResetAndEscapesAreAnnounced) {
    std::ofstream(dir_ + "/doc.txt") << "document \"Two\"\npage\nescape 8 0F 00 00 00\npage\norientation landscape\n";
    ASSERT_EQ(print(dir_ + "/doc.txt"), 0) << said();
    const std::string log = calls();
    EXPECT_NE(log.find("DrvDocumentEvent ESCAPE printer=set hdc=set code=8 in=4\nDrvEscape 8 in=4\n"), std::string::npos) << log;
    EXPECT_NE(log.find("DrvSendPage 1\n"
                       "DrvDocumentEvent RESETDCPRE printer=set hdc=set orientation=2\n"
                       "DrvEnablePDEV device=Rec orientation=2 paper=9 copies=1\n"
                       "DrvCompletePDEV same-hdev=1\n"
                       "DrvEnableSurface device\n"
                       "DrvResetPDEV pages=1\n"
                       "DrvDisableSurface\n"
                       "DrvDisablePDEV\n"
                       "DrvDocumentEvent RESETDCPOST printer=set hdc=set\n"
                       "DrvDocumentEvent STARTPAGE printer=set hdc=set\n"
                       "DrvStartPage 2\n"),
              std::string::npos)
        << log;
}

// A refusal at StartDoc, or a cancel the configuration library makes through the spooler once the
// job exists, stops the job: the print fails and the port receives nothing.
TEST_F(PrinterDcTest, FailureOrCancelAtStartDocSendsNothing) {
    struct Case { const char* var; const char* event; bool driverStarted; };
    for (const Case& c : {Case{"DOC_EVENT_FAIL", "STARTDOC", false}, Case{"DOC_EVENT_FAIL", "STARTDOCPOST", true},
                          Case{"DOC_EVENT_CANCEL", "STARTDOCPOST", true}}) {
        SCOPED_TRACE(std::string(c.var) + "=" + c.event);
        setenv(c.var, c.event, 1);
        EXPECT_EQ(print(kSamples + "/minimal.txt"), 1);
        unsetenv(c.var);
        EXPECT_NE(said().find("StartDoc failed"), std::string::npos) << said();
        const std::string log = calls();
        EXPECT_EQ(log.find("DrvStartDoc") != std::string::npos, c.driverStarted) << log;
        EXPECT_EQ(log.find("DrvStartPage"), std::string::npos) << log;
        EXPECT_EQ(port(), "");
    }
}

TEST_F(PrinterDcTest, AJobTheLibraryRefusesNeverReachesThePort) {
    for (bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        if (refuse) setenv("DOC_QUERY_REFUSE", "1", 1);
        print(kSamples + "/minimal.txt");
        unsetenv("DOC_QUERY_REFUSE");
        EXPECT_NE(calls().find("DevQueryPrintEx printer=set"), std::string::npos) << calls();
        EXPECT_EQ(port().empty(), refuse);
    }
}

TEST_F(PrinterDcTest, FailureAtCreateDcMakesNoDc) {
    setenv("DOC_EVENT_FAIL", "CREATEDCPRE", 1);
    SetLastError(0);
    EXPECT_EQ(CreateDCW(nullptr, u"Rec", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));
    EXPECT_EQ(calls(), "DrvDocumentEvent CREATEDCPRE printer=set hdc=none device=Rec devmode=none ic=0\n");
}

TEST_F(PrinterDcTest, CapsComeFromTheDriversGdiInfo) {
    HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 50);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 413);   // A4 at 50 dpi
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 584);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrinterDcTest, CallsOutOfOrderFailAndSendNothing) {
    SetLastError(0);
    EXPECT_EQ(CreateDCW(nullptr, u"Nobody", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(CreateDCW(nullptr, nullptr, nullptr, nullptr), nullptr);

    HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR);   // no document yet
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(StartDocW(dc, nullptr), SP_ERROR);
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Left open", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    EXPECT_EQ(StartDocW(dc, &di), SP_ERROR);   // one document at a time
    ASSERT_EQ(StartPage(dc), 1);
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);   // only between pages
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ExtEscape(dc, 8, -1, nullptr, 0, nullptr), -1);
    EXPECT_EQ(ExtEscape(dc, 8, 4, nullptr, 0, nullptr), -1);
    // A DC deleted with its document open aborts the job.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(port(), "");
    EXPECT_NE(calls().find("DrvEndDoc flags=1\n"), std::string::npos) << calls();
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ExtEscape(dc, 8, 0, nullptr, 0, nullptr), -1);

    // A memory DC has no driver to take escapes, nor a document.
    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ExtEscape(mem, 8, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(StartDocW(mem, &di), SP_ERROR);
    EXPECT_FALSE(EngHostDcDraw(mem, [](HDC, const ENGHOST_PAGE*, PVOID) { return TRUE; }, nullptr));
    DeleteDC(mem);
}

// The engine hands a host its drawing: at once on a surface that does not band, once per band at
// EndPage on one that does, with the band's origin.
TEST_F(PrinterDcTest, HostDrawingReachesEachBand) {
    setenv("REC_DRV_SURFACE", "band", 1);
    HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Bands", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    std::vector<std::string> seen;
    auto note = [](HDC, const ENGHOST_PAGE* pg, PVOID pv) -> BOOL {
        static_cast<std::vector<std::string>*>(pv)->push_back(std::to_string(pg->ptlBand.y) + (pg->bFirstBand ? " first" : ""));
        return pg->pso && pg->pGdiInfo->ulLogPixelsX == 50;
    };
    EXPECT_FALSE(EngHostDcDraw(dc, note, &seen));   // no page open
    ASSERT_EQ(StartPage(dc), 1);
    ASSERT_TRUE(EngHostDcDraw(dc, note, &seen));
    EXPECT_TRUE(seen.empty());
    ASSERT_EQ(EndPage(dc), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"0 first", "292"}));
    // A drawing that fails fails its page.
    ASSERT_EQ(StartPage(dc), 1);
    ASSERT_TRUE(EngHostDcDraw(dc, [](HDC, const ENGHOST_PAGE*, PVOID) -> BOOL { return FALSE; }, nullptr));
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(port(), "");
}

// Drawing calls on a printer DC reach the driver as the engine's objects: rectangles painted by a
// raster operation as DrvBitBlt, shapes and lines as paths (the palette's index of each colour), in
// device pixels of the page.
TEST_F(PrinterDcTest, DrawingCallsBecomeTheDriversCalls) {
    HDC dc = CreateDCW(nullptr, u"Rec", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 4));   // no page to draw on
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Shapes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_EQ(StartPage(dc), 1);
    std::remove(log_.c_str());
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{1, 2, 11, 12};
    EXPECT_TRUE(FillRect(dc, &r, red));
    EXPECT_TRUE(PatBlt(dc, 5, 5, 10, 10, BLACKNESS));
    SelectObject(dc, red);
    EXPECT_TRUE(Rectangle(dc, 10, 10, 20, 30));
    SelectObject(dc, GetStockObject(NULL_PEN));
    const POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    EXPECT_TRUE(Polygon(dc, tri, 3));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(Polyline(dc, tri, 3));
    MoveToEx(dc, 3, 4, nullptr);
    EXPECT_TRUE(LineTo(dc, 30, 4));
    // The page's mapping applies: two device pixels a logical unit.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    EXPECT_TRUE(PatBlt(dc, 1, 1, 2, 2, WHITENESS));
    EXPECT_EQ(finish(dc),
              "DrvBitBlt rop4=F0F0 rect=1,2,11,12 src=none brush=FF0000 clip=trivial\n"
              "DrvBitBlt rop4=0000 rect=5,5,15,15 src=none brush=none clip=trivial\n"
              "DrvFillPath path=ML4Z brush=FF0000 mode=alternate clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML4Z pen=000000 cosmetic clip=trivial mix=0D0D\n"
              "DrvFillPath path=ML3Z brush=FF0000 mode=alternate clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML3 pen=000000 cosmetic clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML2 pen=000000 cosmetic clip=trivial mix=0D0D\n"
              "DrvBitBlt rop4=FFFF rect=2,2,6,6 src=none brush=none clip=trivial\n"
              "DrvDocumentEvent ENDPAGE printer=set hdc=set\n"
              "DrvSendPage 1\n");
    DeleteObject(red);
}

// Text on a printer DC is the driver's DrvTextOut with a font realised on its device, the same font
// object for each call in it, destroyed before the device goes.
TEST_F(PrinterDcTest, TextBecomesTheDriversTextOut) {
    HDC dc = page_dc(u"Text");
    ASSERT_NE(dc, nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -20;
    const std::u16string face = u"Liberation Sans";
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 255));
    EXPECT_TRUE(TextOutW(dc, 10, 20, u"Hi", 2));
    const RECT cell{0, 0, 40, 40};
    EXPECT_TRUE(ExtTextOutW(dc, 10, 60, ETO_CLIPPED, &cell, u"Yo", 2, nullptr));
    ASSERT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    DeleteObject(font);
    const std::string log = calls();
    const size_t first = log.find("DrvTextOut text=Hi glyphs=2 ");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("brush=0000FF clip=trivial\n", first), std::string::npos) << log;
    const size_t second = log.find("DrvTextOut text=Yo glyphs=2 ");
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_NE(log.find("clip=rect\n", second), std::string::npos) << log;
    // One font for both calls, destroyed before the surface goes.
    const size_t destroyed = log.find("DrvDestroyFont");
    ASSERT_NE(destroyed, std::string::npos) << log;
    EXPECT_EQ(log.find("DrvDestroyFont", destroyed + 1), std::string::npos) << log;
    EXPECT_LT(destroyed, log.find("DrvDisableSurface")) << log;
}

// A path made on a printer DC reaches the driver whole when it is used: filled figures all closed,
// a stroked open figure left open; the DC's clip goes with each call.
TEST_F(PrinterDcTest, PathsReachTheDriverWhole) {
    HDC dc = page_dc(u"Paths");
    ASSERT_NE(dc, nullptr);
    auto figures = [](HDC h) {
        BeginPath(h);
        MoveToEx(h, 0, 0, nullptr);
        LineTo(h, 10, 0);
        LineTo(h, 10, 10);
        Rectangle(h, 20, 20, 30, 30);
        EndPath(h);
    };
    // A clip that shows nothing makes no call; one rectangle makes a rect clip.
    const RECT any{0, 0, 50, 50};
    ASSERT_NE(IntersectClipRect(dc, 0, 0, 5, 5), RGN_ERROR);
    ASSERT_NE(ExcludeClipRect(dc, 0, 0, 5, 5), RGN_ERROR);
    EXPECT_TRUE(FillRect(dc, &any, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    SelectClipRgn(dc, nullptr);
    ASSERT_NE(IntersectClipRect(dc, 0, 0, 40, 40), RGN_ERROR);
    figures(dc);
    EXPECT_TRUE(StrokeAndFillPath(dc));
    SelectClipRgn(dc, nullptr);
    figures(dc);
    EXPECT_TRUE(StrokePath(dc));
    EXPECT_FALSE(FillPath(dc));   // the path was used
    EXPECT_EQ(finish(dc),
              "DrvFillPath path=ML3ZML4Z brush=FFFFFF mode=alternate clip=rect mix=0D0D\n"
              "DrvStrokePath path=ML3ZML4Z pen=000000 cosmetic clip=rect mix=0D0D\n"
              "DrvStrokePath path=ML3ML4Z pen=000000 cosmetic clip=trivial mix=0D0D\n"
              "DrvDocumentEvent ENDPAGE printer=set hdc=set\n"
              "DrvSendPage 1\n");
}

// On a surface the driver does not hook, the engine draws the printer DC's calls: a dashed cosmetic
// pen leaves gaps (three pixels on, one off), a solid one none, in the page the driver sends.
TEST_F(PrinterDcTest, EngineDrawsDashedPensOnAnUnhookedSurface) {
    setenv("REC_DRV_SURFACE", "bitmap", 1);
    HDC dc = page_dc(u"Dashes");
    ASSERT_NE(dc, nullptr);
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    SelectObject(dc, dash);
    MoveToEx(dc, 0, 10, nullptr);
    LineTo(dc, 40, 10);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 20, nullptr);
    LineTo(dc, 40, 20);
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    DeleteObject(dash);
    const std::string job = port();
    const size_t header = job.find("P6\n413 584\n255\n");
    ASSERT_NE(header, std::string::npos) << job.substr(0, 40);
    const size_t pixels = header + std::string("P6\n413 584\n255\n").size();
    auto row = [&](int y) {
        std::string r;
        for (int x = 0; x < 40; ++x) r += job[pixels + (size_t(y) * 413 + size_t(x)) * 3] == 0 ? '#' : '.';
        return r;
    };
    EXPECT_EQ(row(20), std::string(40, '#'));
    EXPECT_EQ(row(10), "###.###.###.###.###.###.###.###.###.###.") << row(10);
}

// Transfers from a memory DC onto a printer DC hand the driver a copy of the source's pixels: same
// size as DrvBitBlt, stretched (or mirrored) as DrvStretchBlt, a DIB's bits the same way.
TEST_F(PrinterDcTest, TransfersHandTheDriverTheSourcePixels) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(4, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    const RECT all{0, 0, 4, 2};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &all, red);
    HDC dc = page_dc(u"Pictures");
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(BitBlt(dc, 10, 10, 4, 2, mem, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dc, 20, 20, 8, 4, mem, 0, 0, 4, 2, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dc, 20, 20, -8, 4, mem, 0, 0, 4, 2, SRCCOPY));   // mirrored
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD dib[4] = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 6, 6, 0, 0, 2, 2, dib, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(finish(dc),
              "DrvBitBlt rop4=CCCC rect=10,10,14,12 src=bitmap brush=none clip=trivial\n"
              "DrvStretchBlt mode=3 src=4x2 dest=20,20,28,24 clip=trivial\n"
              "DrvStretchBlt mode=3 src=4x2 dest=20,20,12,24 clip=trivial\n"
              "DrvStretchBlt mode=3 src=2x2 dest=0,0,6,6 clip=trivial\n"
              "DrvBitBlt rop4=0000 rect=0,0,2,2 src=none brush=none clip=trivial\n"
              "DrvDocumentEvent ENDPAGE printer=set hdc=set\n"
              "DrvSendPage 1\n");
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteObject(red);
    DeleteDC(mem);
}

}  // namespace
