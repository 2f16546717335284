// Printer DCs made by CreateDCW on a queue of the recording graphics library, whose folder also
// holds a configuration library that logs its document events into the same log: the events
// interleave with the DDI calls in the engine's order, a failure or a cancel stops the job before
// anything reaches the port, and calls out of order or on the wrong DC fail with nothing sent.
#include "platform/print_fixture.h"

#include "plat/win.h"
#include "plat/enghost_dc.h"
#include "plat/printdc.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using printfix::kSamples;

class PrinterDcTest : public printfix::RecQueueTest {
protected:
    void SetUp() override {
        RecQueueTest::SetUp();
        setenv("REC_DRV_LOG", log_.c_str(), 1);
        setenv("DOC_EVENT_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        for (const char* v : {"REC_DRV_LOG", "DOC_EVENT_LOG", "DOC_EVENT_FAIL", "DOC_EVENT_CANCEL", "REC_DRV_SURFACE", "DOC_QUERY_REFUSE",
                              "REC_DRV_SOURCE", "REC_DRV_STRETCHROP"}) unsetenv(v);
    }
    // drvhost print of a document (its output and diagnostics in said()); its exit status.
    int print(const std::string& doc) { return run_print("", doc, ">" + dir_ + "/said.txt"); }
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
    std::string said() const { return printfix::slurp(dir_ + "/said.txt") + errors(); }
    // What one page's drawing sends the driver, the page's end left out.
    std::string drawn(const std::function<void(HDC)>& draw) {
        HDC dc = page_dc(u"Calls");
        if (!dc) return "no page";
        draw(dc);
        const std::string log = finish(dc);
        return log.substr(0, log.find("DrvDocumentEvent ENDPAGE"));
    }
};

// A logical font of a face at a height in pixels (negative: of the characters).
LOGFONTW face_font(const std::u16string& face, LONG height) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    face.copy(lf.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
    return lf;
}

// A 4 x 2 bitmap on a memory DC: its left half red, its right half white.
struct RedWhite {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(4, 2, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    RedWhite() {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        const RECT left{0, 0, 2, 2}, right{2, 0, 4, 2};
        FillRect(mem, &left, red);
        FillRect(mem, &right, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DeleteObject(red);
    }
    ~RedWhite() {
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
    }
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
    const std::string doc = write("doc.txt", "document \"Two\"\npage\nescape 8 0F 00 00 00\npage\norientation landscape\n");
    ASSERT_EQ(print(doc), 0) << said();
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
// device pixels of the page; a shape filled and outlined as one DrvStrokeAndFillPath, one plain
// segment as DrvLineTo, when the driver hooks them. An unclipped drawing whose pen may reach past
// the page's edge is clipped to the page's rectangle, else its clip is trivial.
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
              "DrvStrokeAndFillPath path=ML4Z pen=000000 cosmetic brush=FF0000 mode=alternate clip=trivial\n"
              "DrvFillPath path=ML3Z brush=FF0000 mode=alternate clip=trivial mix=0D0D\n"
              "DrvStrokePath path=ML3 pen=000000 cosmetic clip=rect mix=0D0D\n"
              "DrvLineTo 3,4-30,4 pen=000000 clip=trivial\n"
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
    const RECT cell{0, 50, 40, 70};
    EXPECT_TRUE(ExtTextOutW(dc, 10, 60, ETO_CLIPPED, &cell, u"Yo", 2, nullptr));
    const RECT above{0, 0, 40, 40};   // shows none of the text: no call
    EXPECT_TRUE(ExtTextOutW(dc, 10, 60, ETO_CLIPPED, &above, u"No", 2, nullptr));
    ASSERT_EQ(EndPage(dc), 1);
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    DeleteObject(font);
    const std::string log = calls();
    const size_t first = log.find("DrvTextOut text=Hi glyphs=2 ");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find("brush=0000FF clip=trivial", first), std::string::npos) << log;
    const size_t second = log.find("DrvTextOut text=Yo glyphs=2 ");
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_NE(log.find("clip=rect", second), std::string::npos) << log;
    EXPECT_EQ(log.find("DrvTextOut text=No"), std::string::npos) << log;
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
              "DrvStrokeAndFillPath path=ML3ZML4Z pen=000000 cosmetic brush=FFFFFF mode=alternate clip=rect\n"
              "DrvStrokePath path=ML3ML4Z pen=000000 cosmetic clip=rect mix=0D0D\n"
              "DrvDocumentEvent ENDPAGE printer=set hdc=set\n"
              "DrvSendPage 1\n");
}

// On a surface the driver does not hook, the engine draws what the printer DC's calls hand over,
// in the page the driver sends: each case draws along its own row of the page.
TEST_F(PrinterDcTest, EngineDrawsWhatAnUnhookedSurfaceIsHanded) {
    setenv("REC_DRV_SURFACE", "bitmap", 1);
    RedWhite src;
    auto line = [](HDC dc, int y, HPEN pen) {
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, 40, y);
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    struct Case { const char* what; int y; std::function<void(HDC, int)> draw; std::string row; };
    const Case kCases[] = {
        {"a dashed cosmetic pen: three on, one off", 10, [&](HDC dc, int y) { line(dc, y, CreatePen(PS_DASH, 1, RGB(0, 0, 0))); },
         "###.###.###.###.###.###.###.###.###.###."},
        {"a solid pen", 20, [&](HDC dc, int y) { line(dc, y, CreatePen(PS_SOLID, 1, RGB(0, 0, 0))); }, std::string(40, '#')},
        {"a user style: two on, two off, one on, three off", 30,
         [&](HDC dc, int y) {
             const LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
             const DWORD style[4] = {2, 2, 1, 3};
             line(dc, y, ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 4, style));
         },
         "##..#...##..#...##..#...##..#...##..#..."},
        {"a pattern brush tiles its pixels from the page's corner", 40,
         [&](HDC dc, int y) {
             HBRUSH pat = CreatePatternBrush(src.bm);
             const RECT r{0, y, 16, y + 1};
             FillRect(dc, &r, pat);
             DeleteObject(pat);
         },
         "rr..rr..rr..rr.." + std::string(24, '.')},
        {"a focus rectangle's dots", 50,
         [](HDC dc, int y) {
             PatBlt(dc, 0, y, 20, 1, BLACKNESS);
             const RECT r{0, y, 12, y + 3};
             DrawFocusRect(dc, &r);
         },
         ".#.#.#.#.#.#########" + std::string(20, '.')},
        {"a stretched transfer that mixes", 60,
         [&](HDC dc, int y) { StretchBlt(dc, 0, y, 8, 1, src.mem, 0, 0, 4, 1, SRCAND); }, "rrrr" + std::string(36, '.')},
        {"an ellipse's Béziers, filled and outlined", 80,
         [](HDC dc, int y) {
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Ellipse(dc, 2, y - 4, 22, y + 5);
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
         },
         ".." + std::string(20, '#') + std::string(18, '.')},   // the box's pixels but its last column
        {"TransparentBlt leaves its colour out", 70,
         [&](HDC dc, int y) {
             PatBlt(dc, 0, y, 12, 1, BLACKNESS);
             TransparentBlt(dc, 0, y, 8, 1, src.mem, 0, 0, 4, 1, RGB(255, 255, 255));
         },
         "rrrr########" + std::string(28, '.')},
    };
    HDC dc = page_dc(u"Engine");
    ASSERT_NE(dc, nullptr);
    for (const Case& c : kCases) c.draw(dc, c.y);
    ASSERT_EQ(EndPage(dc), 1);
    ASSERT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    const std::string job = port();
    const size_t header = job.find("P6\n413 584\n255\n");
    ASSERT_NE(header, std::string::npos) << job.substr(0, 40);
    const size_t pixels = header + std::string("P6\n413 584\n255\n").size();
    auto row = [&](int y) {
        std::string r;
        for (int x = 0; x < 40; ++x) {
            const std::string px = job.substr(pixels + (size_t(y) * 413 + size_t(x)) * 3, 3);
            r += px == std::string(3, '\0') ? '#' : px == std::string(3, '\xFF') ? '.' : px == std::string("\xFF\0\0", 3) ? 'r' : '?';
        }
        return r;
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(row(c.y), c.row);
    }
}

// Transfers from a memory DC onto a printer DC hand the driver a copy of the source's pixels: same
// size as DrvBitBlt, stretched (or mirrored) as DrvStretchBlt by the DC's stretch mode, a DIB's
// bits the same way.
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
    SetStretchBltMode(dc, HALFTONE);   // the destination's mode goes with a stretch
    EXPECT_TRUE(StretchBlt(dc, 20, 20, 8, 4, mem, 0, 0, 4, 2, SRCCOPY));
    SetStretchBltMode(dc, COLORONCOLOR);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD dib[4] = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 6, 6, 0, 0, 2, 2, dib, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(finish(dc),
              "DrvBitBlt rop4=CCCC rect=10,10,14,12 src=bitmap brush=none clip=trivial\n"
              "DrvStretchBlt mode=1 src=4x2 dest=20,20,28,24 clip=trivial\n"
              "DrvStretchBlt mode=1 src=4x2 dest=20,20,12,24 clip=trivial\n"
              "DrvStretchBlt mode=4 src=4x2 dest=20,20,28,24 clip=trivial\n"
              "DrvStretchBlt mode=3 src=2x2 dest=0,0,6,6 clip=trivial\n"
              "DrvBitBlt rop4=0000 rect=0,0,2,2 src=none brush=none clip=trivial\n"
              "DrvDocumentEvent ENDPAGE printer=set hdc=set\n"
              "DrvSendPage 1\n");
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteObject(red);
    DeleteDC(mem);
}

// The calls a printer DC draws by other calls, and the brushes, masks and mixes the driver is
// handed for them, one case a row.
TEST_F(PrinterDcTest, EveryDrawingCallReachesTheDriver) {
    RedWhite src;
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
        const char* sent;
    };
    const Case kCases[] = {
        {"RoundRect as a path of its outline",
         [](HDC dc) { EXPECT_TRUE(RoundRect(dc, 0, 0, 20, 10, 4, 4)); },
         "DrvStrokeAndFillPath path=ML20Z pen=000000 cosmetic brush=FFFFFF mode=alternate clip=rect\n"},
        {"unbordered rectangles as block transfers by the mix in force",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));
             for (int mix : {R2_XORPEN, R2_NOP, R2_NOTCOPYPEN, R2_MASKPEN, R2_BLACK}) {
                 SetROP2(dc, mix);
                 EXPECT_TRUE(Rectangle(dc, 1, 1, 3, 4));
             }
             EXPECT_TRUE(Rectangle(dc, 1, 1, 2, 9));   // nothing left of it
         },
         "DrvBitBlt rop4=F0F0 rect=0,0,4,4 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=5A5A rect=1,1,2,3 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=AAAA rect=1,1,2,3 src=none brush=none clip=trivial\n"
         "DrvBitBlt rop4=0F0F rect=1,1,2,3 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=A0A0 rect=1,1,2,3 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=0000 rect=1,1,2,3 src=none brush=none clip=trivial\n"},
        {"Ellipse as four Béziers round its box",
         [](HDC dc) { EXPECT_TRUE(Ellipse(dc, 0, 0, 20, 10)); },
         "DrvStrokeAndFillPath path=MC13Z pen=000000 cosmetic brush=FFFFFF mode=alternate clip=rect\n"},
        {"FrameRect as four sides",
         [](HDC dc) {
             const RECT r{0, 0, 10, 5};
             EXPECT_TRUE(FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
         },
         "DrvBitBlt rop4=F0F0 rect=0,0,10,1 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=F0F0 rect=0,4,10,5 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=F0F0 rect=0,1,1,4 src=none brush=000000 clip=trivial\n"
         "DrvBitBlt rop4=F0F0 rect=9,1,10,4 src=none brush=000000 clip=trivial\n"},
        {"InvertRect as the inverting raster operation",
         [](HDC dc) {
             const RECT r{1, 1, 5, 5};
             EXPECT_TRUE(InvertRect(dc, &r));
         },
         "DrvBitBlt rop4=5555 rect=1,1,5,5 src=none brush=none clip=trivial\n"},
        {"DrawFocusRect as four sides of checked dots",
         [](HDC dc) {
             const RECT r{0, 0, 6, 4};
             EXPECT_TRUE(DrawFocusRect(dc, &r));
         },
         "DrvRealizeBrush hatch=6 pattern=8x8\n"
         "DrvBitBlt rop4=5A5A rect=0,0,6,1 src=none brush=pattern(8x8 000000) clip=trivial\n"
         "DrvRealizeBrush hatch=6 pattern=8x8\n"
         "DrvBitBlt rop4=5A5A rect=0,3,6,4 src=none brush=pattern(8x8 000000) clip=trivial\n"
         "DrvRealizeBrush hatch=6 pattern=8x8\n"
         "DrvBitBlt rop4=5A5A rect=0,1,1,3 src=none brush=pattern(8x8 000000) clip=trivial\n"
         "DrvRealizeBrush hatch=6 pattern=8x8\n"
         "DrvBitBlt rop4=5A5A rect=5,1,6,3 src=none brush=pattern(8x8 000000) clip=trivial\n"},
        {"a focus rectangle one pixel high has one side there",
         [](HDC dc) {
             const RECT r{0, 0, 3, 1};
             EXPECT_TRUE(DrawFocusRect(dc, &r));
         },
         "DrvRealizeBrush hatch=6 pattern=8x8\n"
         "DrvBitBlt rop4=5A5A rect=0,0,3,1 src=none brush=pattern(8x8 000000) clip=trivial\n"},
        {"DrawEdge as its lines and face",
         [](HDC dc) {
             RECT r{0, 0, 4, 3};
             EXPECT_TRUE(DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_LEFT | BF_TOP | BF_MIDDLE));
         },
         "DrvBitBlt rop4=F0F0 rect=0,0,1,3 src=none brush=F0F0F0 clip=trivial\n"
         "DrvBitBlt rop4=F0F0 rect=0,0,4,1 src=none brush=F0F0F0 clip=trivial\n"
         "DrvBitBlt rop4=F0F0 rect=1,1,4,3 src=none brush=F0F0F0 clip=trivial\n"},
        {"a pattern brush",
         [&src](HDC dc) {
             HBRUSH pat = CreatePatternBrush(src.bm);
             const RECT r{0, 0, 8, 8};
             EXPECT_TRUE(FillRect(dc, &r, pat));
             DeleteObject(pat);
         },
         "DrvRealizeBrush hatch=6 pattern=4x2\n"
         "DrvBitBlt rop4=F0F0 rect=0,0,8,8 src=none brush=pattern(4x2 000000) clip=trivial\n"},
        {"a stretched transfer that mixes, stretched first",
         [&src](HDC dc) { EXPECT_TRUE(StretchBlt(dc, 10, 10, 8, 4, src.mem, 0, 0, 4, 2, SRCAND)); },
         "DrvBitBlt rop4=8888 rect=10,10,18,14 src=bitmap brush=none clip=trivial\n"},
        {"a mirrored transfer that mixes",
         [&src](HDC dc) { EXPECT_TRUE(StretchBlt(dc, 10, 10, -4, 2, src.mem, 0, 0, 4, 2, SRCPAINT)); },
         "DrvBitBlt rop4=EEEE rect=6,10,10,12 src=bitmap brush=none clip=trivial\n"},
        {"a stretched transfer past the page's edge, cut to it",
         [&src](HDC dc) { EXPECT_TRUE(StretchBlt(dc, 400, 0, 40, 4, src.mem, 0, 0, 4, 2, SRCINVERT)); },
         "DrvBitBlt rop4=6666 rect=400,0,413,4 src=bitmap brush=none clip=trivial\n"},
        {"PolyBezier as its curve",
         [](HDC dc) {
             const POINT curve[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
             EXPECT_TRUE(PolyBezier(dc, curve, 4));
         },
         "DrvStrokePath path=MC4 pen=000000 cosmetic clip=rect mix=0D0D\n"},
        {"a path's area as the clip",
         [](HDC dc) {
             BeginPath(dc);
             Ellipse(dc, 0, 0, 10, 10);
             EndPath(dc);
             EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
             EXPECT_TRUE(PatBlt(dc, 0, 0, 20, 20, BLACKNESS));
         },
         "DrvBitBlt rop4=0000 rect=0,0,20,20 src=none brush=none clip=complex\n"},
        {"GradientFill with its vertices and the pixels they reach",
         [](HDC dc) {
             TRIVERTEX v[2] = {{5, 5, 0xFF00, 0, 0, 0}, {15, 10, 0, 0, 0xFF00, 0}};
             GRADIENT_RECT r{0, 1};
             EXPECT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
             // Between whole pixels the vertices round and the extent takes in every pixel touched.
             SetGraphicsMode(dc, GM_ADVANCED);
             const XFORM half{0.5f, 0, 0, 0.5f, 0, 0};
             SetWorldTransform(dc, &half);
             TRIVERTEX w[3] = {{21, 41, 0, 0, 0, 0}, {61, 41, 0, 0, 0, 0}, {21, 81, 0, 0, 0, 0}};
             GRADIENT_TRIANGLE tri{0, 1, 2};
             EXPECT_TRUE(GradientFill(dc, w, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
         },
         "DrvGradientFill vertices=2 mesh=1 mode=0 5,5 15,10 ext=5,5,15,10 clip=trivial\n"
         "DrvGradientFill vertices=3 mesh=1 mode=2 11,21 31,21 11,41 ext=10,20,31,41 clip=trivial\n"},
        {"a hatch's gaps left alone on a transparent background",
         [](HDC dc) {
             HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
             SelectObject(dc, hatch);
             SelectObject(dc, GetStockObject(NULL_PEN));
             const POINT tri[3] = {{10, 10}, {20, 10}, {10, 20}};
             EXPECT_TRUE(Polygon(dc, tri, 3));
             SetBkMode(dc, TRANSPARENT);
             EXPECT_TRUE(Polygon(dc, tri, 3));
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
             DeleteObject(hatch);
         },
         "DrvRealizeBrush hatch=4 pattern=8x8\n"
         "DrvFillPath path=ML3Z brush=pattern(8x8 FF0000) mode=alternate clip=trivial mix=0D0D\n"
         "DrvRealizeBrush hatch=4 pattern=8x8\n"
         "DrvFillPath path=ML3Z brush=pattern(8x8 FF0000) mode=alternate clip=trivial mix=0B0D\n"},
        {"a polygon's area as the clip",
         [](HDC dc) {
             const POINT tri[3] = {{10, 10}, {30, 10}, {10, 30}};
             BeginPath(dc);
             Polygon(dc, tri, 3);
             EndPath(dc);
             EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
             EXPECT_TRUE(PatBlt(dc, 0, 0, 40, 40, BLACKNESS));
             // Narrowed by a rectangle it is rectangles again; outside it nothing is sent.
             EXPECT_NE(IntersectClipRect(dc, 0, 0, 12, 12), RGN_ERROR);
             EXPECT_TRUE(PatBlt(dc, 0, 0, 40, 40, BLACKNESS));
             BeginPath(dc);
             Polygon(dc, tri, 3);
             EndPath(dc);
             EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
             EXPECT_TRUE(PatBlt(dc, 32, 32, 5, 5, BLACKNESS));
         },
         "DrvBitBlt rop4=0000 rect=0,0,40,40 src=none brush=none clip=complex\n"
         "DrvBitBlt rop4=0000 rect=0,0,40,40 src=none brush=none clip=rect\n"},
        {"TransparentBlt with a mask of what shows",
         [&src](HDC dc) { EXPECT_TRUE(TransparentBlt(dc, 0, 0, 8, 4, src.mem, 0, 0, 4, 2, RGB(255, 255, 255))); },
         "DrvBitBlt rop4=AACC rect=0,0,8,4 src=bitmap brush=none clip=trivial mask=16set\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawn(c.draw), c.sent);
    }
}

// An icon on a printer DC: its mask ANDed and its image XORed on at the size asked.
TEST_F(PrinterDcTest, IconsReachTheDriverAsTwoTransfers) {
    RedWhite image;
    HBITMAP mask = CreateBitmap(4, 2, 1, 1, nullptr);
    const ICONINFO info{TRUE, 0, 0, mask, image.bm};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(drawn([icon](HDC dc) {
                  EXPECT_TRUE(DrawIconEx(dc, 5, 5, icon, 0, 0, 0, nullptr, DI_NORMAL));
                  EXPECT_TRUE(DrawIconEx(dc, 20, 20, icon, 8, 4, 0, nullptr, DI_NORMAL));
              }),
              "DrvBitBlt rop4=8888 rect=5,5,9,7 src=bitmap brush=none clip=trivial\n"
              "DrvBitBlt rop4=6666 rect=5,5,9,7 src=bitmap brush=none clip=trivial\n"
              "DrvBitBlt rop4=8888 rect=20,20,28,24 src=bitmap brush=none clip=trivial\n"
              "DrvBitBlt rop4=6666 rect=20,20,28,24 src=bitmap brush=none clip=trivial\n");
    DestroyIcon(icon);
    DeleteObject(mask);
}

// Text keeps the caller's spacing as the glyphs' places, and an opaque background goes with it as
// the cell beneath them.
TEST_F(PrinterDcTest, TextCarriesSpacingAndItsBackground) {
    const LOGFONTW lf = face_font(u"Liberation Sans", -20);
    HFONT font = CreateFontIndirectW(&lf);
    const std::string log = drawn([font](HDC dc) {
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const INT dx[3] = {30, 5, 12};
        EXPECT_TRUE(ExtTextOutW(dc, 10, 20, 0, nullptr, u"abc", 3, dx));
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 255, 0));
        EXPECT_TRUE(TextOutW(dc, 10, 60, u"Hi", 2));
    });
    DeleteObject(font);
    const size_t spaced = log.find("DrvTextOut text=abc glyphs=3 pgp=given ");
    ASSERT_NE(spaced, std::string::npos) << log;
    const size_t line = log.find('\n', spaced);
    const std::string first = log.substr(spaced, line - spaced);
    EXPECT_NE(first.find(" pos=10,"), std::string::npos) << first;
    // The glyphs stand 30 and 5 pixels apart on one baseline, whatever the font's advances.
    const size_t at = first.find(" pos=") + 5;
    const std::string pos = first.substr(at, first.find(" file=") - at);
    const std::string y = pos.substr(pos.find(',') + 1, pos.find(' ') - pos.find(',') - 1);
    EXPECT_EQ(pos, "10," + y + " 40," + y + " 45," + y) << first;
    EXPECT_EQ(first.find("opaque="), std::string::npos) << first;   // transparent background
    const size_t opaque = log.find("DrvTextOut text=Hi ");
    ASSERT_NE(opaque, std::string::npos) << log;
    const std::string second = log.substr(opaque, log.find('\n', opaque) - opaque);
    // The background is the string's cell in the font realised on the device, from the point given down past
    // the baseline; that font's rounded ascender may start it a pixel above the point.
    long cell[4] = {};
    const size_t o = second.find(" opaque=");
    ASSERT_NE(o, std::string::npos) << second;
    ASSERT_EQ(std::sscanf(second.c_str() + o, " opaque=%ld,%ld,%ld,%ld", &cell[0], &cell[1], &cell[2], &cell[3]), 4) << second;
    EXPECT_EQ(cell[0], 10) << second;
    EXPECT_TRUE(cell[1] == 59 || cell[1] == 60) << second;
    EXPECT_GT(cell[3], 78) << second;
    EXPECT_NE(second.find(" FFFF00"), std::string::npos) << second;
}

// An underlined font's text carries its bar as the call's extra rectangle, as wide as the string's
// box and inside it, with the same font object as the plain text; a turned line has none.
TEST_F(PrinterDcTest, UnderlinesGoWithTheText) {
    LOGFONTW lf = face_font(u"DejaVu Sans", -40);
    HFONT plain = CreateFontIndirectW(&lf);
    lf.lfUnderline = TRUE;
    HFONT under = CreateFontIndirectW(&lf);
    lf.lfEscapement = lf.lfOrientation = 900;
    HFONT turned = CreateFontIndirectW(&lf);
    HDC dc = page_dc(u"Underline");
    ASSERT_NE(dc, nullptr);
    SetBkColor(dc, RGB(0, 0, 255));
    SelectObject(dc, plain);
    EXPECT_TRUE(TextOutW(dc, 10, 20, u"ab", 2));
    SelectObject(dc, under);
    EXPECT_TRUE(TextOutW(dc, 10, 100, u"ab", 2));
    SelectObject(dc, turned);
    EXPECT_TRUE(TextOutW(dc, 200, 200, u"ab", 2));
    const std::string log = finish(dc);
    const std::string all = calls();   // the fonts go with the DC
    DeleteObject(plain);
    DeleteObject(under);
    DeleteObject(turned);
    std::vector<std::string> texts;
    for (size_t at = 0; (at = log.find("DrvTextOut", at)) != std::string::npos; at = log.find('\n', at))
        texts.push_back(log.substr(at, log.find('\n', at) - at));
    ASSERT_EQ(texts.size(), 3u) << log;
    EXPECT_EQ(texts[0].find(" extra="), std::string::npos) << texts[0];
    EXPECT_EQ(texts[2].find(" extra="), std::string::npos) << texts[2];
    long box[4] = {}, bar[4] = {};
    const size_t o = texts[1].find(" opaque="), e = texts[1].find(" extra=");
    ASSERT_NE(o, std::string::npos) << texts[1];
    ASSERT_NE(e, std::string::npos) << texts[1];
    ASSERT_EQ(std::sscanf(texts[1].c_str() + o, " opaque=%ld,%ld,%ld,%ld", &box[0], &box[1], &box[2], &box[3]), 4);
    ASSERT_EQ(std::sscanf(texts[1].c_str() + e, " extra=%ld,%ld,%ld,%ld", &bar[0], &bar[1], &bar[2], &bar[3]), 4);
    EXPECT_EQ(bar[0], box[0]);
    EXPECT_EQ(bar[2], box[2]);
    EXPECT_GT(bar[1], box[1] + 20);   // under the baseline, a little above the cell's bottom
    EXPECT_LE(bar[3], box[3]);
    EXPECT_GE(bar[3] - bar[1], 1);
    // The turned text is one more font; the underlined one shares the plain one's.
    size_t fonts = 0;
    for (size_t at = 0; (at = all.find("DrvDestroyFont", at)) != std::string::npos; ++at) ++fonts;
    EXPECT_EQ(fonts, 2u) << all;
}

}  // namespace

namespace {

// A DIB of `bits` a pixel, `cx` wide, whose rows run down (negative height) or up, with `colors`
// (RGB values) as its colour table.
struct Dib {
    std::vector<BYTE> info;
    Dib(int cx, int cy, int bits, std::vector<COLORREF> colors = {}) : info(sizeof(BITMAPINFOHEADER) + 4 * colors.size()) {
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), cx, cy, 1, WORD(bits), BI_RGB, 0, 0, 0, DWORD(colors.size()), 0};
        for (size_t i = 0; i < colors.size(); ++i) {
            BYTE* q = info.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
            q[0] = GetBValue(colors[i]), q[1] = GetGValue(colors[i]), q[2] = GetRValue(colors[i]);
        }
    }
    const BITMAPINFO* bi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

}  // namespace

// Pictures reach the driver as the caller holds them: at their own depth, with their colour table,
// their rows running up or down, and a mask where the call has one; a stretched transfer that mixes
// goes whole to a driver that takes it.
TEST_F(PrinterDcTest, PicturesReachTheDriverInTheirOwnFormat) {
    setenv("REC_DRV_SOURCE", "1", 1);
    setenv("REC_DRV_STRETCHROP", "1", 1);
    const Dib four(4, -2, 4, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    const BYTE fourBits[8] = {0x01, 0x20, 0, 0, 0x22, 0x11, 0, 0};
    const Dib eight(2, 2, 8, {RGB(0, 0, 0), RGB(255, 255, 255)});   // bottom-up
    const BYTE eightBits[8] = {0, 1, 0, 0, 1, 0, 0, 0};
    const Dib sixteen(2, -1, 16);
    const WORD sixteenBits[2] = {0x7C00, 0x001F};
    const Dib one(8, -1, 1, {RGB(0, 0, 128), RGB(255, 255, 0)});
    const BYTE oneBits[4] = {0xF0, 0, 0, 0};
    HBITMAP mask = CreateBitmap(4, 2, 1, 1, nullptr);   // all clear
    RedWhite src;
    struct Case { const char* what; std::function<void(HDC)> draw; std::string sent; };
    const Case kCases[] = {
        {"four bits at their size, rows down",
         [&](HDC dc) { EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 2, 0, 0, 4, 2, fourBits, four.bi(), DIB_RGB_COLORS, SRCCOPY), 2); },
         "DrvBitBlt rop4=CCCC rect=0,0,4,2 src=bitmap brush=none clip=trivial bits=4/down pal=16:0000FF,00FF00,FF0000,FFFFFF "
         "row0=0120\n"},
        {"eight bits stretched, rows up",
         [&](HDC dc) { EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, eightBits, eight.bi(), DIB_RGB_COLORS, SRCCOPY), 2); },
         "DrvStretchBlt mode=1 src=2x2 dest=0,0,4,4 clip=trivial bits=8/up pal=256:000000,FFFFFF,FFFFFF,FFFFFF row0=0100\n"},
        {"sixteen bits",
         [&](HDC dc) { EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, sixteenBits, sixteen.bi(), DIB_RGB_COLORS, SRCCOPY), 1); },
         "DrvBitBlt rop4=CCCC rect=0,0,2,1 src=bitmap brush=none clip=trivial bits=16/down row0=007C1F00\n"},
        {"one bit with its own two colours",
         [&](HDC dc) { EXPECT_EQ(SetDIBitsToDevice(dc, 3, 4, 8, 1, 0, 0, 0, 1, oneBits, one.bi(), DIB_RGB_COLORS), 1); },
         "DrvBitBlt rop4=CCCC rect=3,4,11,5 src=bitmap brush=none clip=trivial bits=1/down pal=2:800000,00FFFF row0=F0\n"},
        {"a stretched transfer that mixes, whole",
         [&](HDC dc) { EXPECT_TRUE(StretchBlt(dc, 10, 10, 8, 4, src.mem, 0, 0, 4, 2, SRCINVERT)); },
         "DrvStretchBltROP rop4=6666 mode=1 src=4x2 from=0,0,4,2 dest=10,10,18,14 mask=none brush=none clip=trivial "
         "bits=32/down row0=0000FF00\n"},
        {"a stretched, mirrored picture through its mask",
         [&](HDC dc) {
             const POINT corners[3] = {{18, 10}, {10, 10}, {18, 14}};
             EXPECT_TRUE(PlgBlt(dc, corners, src.mem, 0, 0, 4, 2, mask, 0, 0));
         },
         "DrvStretchBltROP rop4=AACC mode=1 src=4x2 from=0,0,4,2 dest=18,10,10,14 mask=bitmap brush=none clip=trivial "
         "bits=32/down row0=0000FF00\n"},
        {"a picture at its size through its mask",
         [&](HDC dc) { EXPECT_TRUE(MaskBlt(dc, 10, 10, 4, 2, src.mem, 0, 0, mask, 0, 0, MAKEROP4(SRCINVERT, 0x00AA0029))); },
         "DrvBitBlt rop4=AA66 rect=10,10,14,12 src=bitmap brush=none clip=trivial mask=0set bits=32/down row0=0000FF00\n"},
        {"a source rectangle past the bitmap: what lies past it left out by a mask",
         [&](HDC dc) { EXPECT_TRUE(BitBlt(dc, 0, 0, 6, 2, src.mem, 0, 0, SRCCOPY)); },
         "DrvBitBlt rop4=AACC rect=0,0,6,2 src=bitmap brush=none clip=trivial mask=8set bits=24/down row0=0000FF00\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawn(c.draw), c.sent);
    }
    // Parallelograms that turn the picture are not taken.
    HDC dc = page_dc(u"Turned");
    ASSERT_NE(dc, nullptr);
    const POINT turned[3] = {{10, 10}, {10, 18}, {6, 10}};
    EXPECT_FALSE(PlgBlt(dc, turned, src.mem, 0, 0, 4, 2, nullptr, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(finish(dc).find("DrvStretch"), std::string::npos);
    DeleteObject(mask);
}

// On a surface drawn band by band an escape still reaches the driver when it is made, once, its
// answer there and then; the page's drawing follows at EndPage.
TEST_F(PrinterDcTest, EscapesOnABandedPageAreMadeAtOnce) {
    setenv("REC_DRV_SURFACE", "band", 1);
    HDC dc = page_dc(u"Bands");
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, BLACKNESS));
    const DWORD query = 0x1000;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof query, reinterpret_cast<LPCSTR>(&query), 0, nullptr), 1);
    // Made before any band is drawn.
    EXPECT_EQ(calls(), "DrvDocumentEvent ESCAPE printer=set hdc=set code=8 in=4\nDrvEscape 8 in=4\n");
    const std::string log = finish(dc);
    EXPECT_EQ(log.find("DrvEscape"), log.rfind("DrvEscape"));
    EXPECT_NE(log.find("DrvStartBanding"), std::string::npos) << log;
}
