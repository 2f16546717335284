// The paper view: which pictures each layer draws where, the pending values, the caption's texts and
// the one copy to the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dproc/model/module/framework_state.h"
#include "dproc/frame/preview/paper_view.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/preview_fixture.h"

namespace {

using previewtest::BlankModel;
using previewtest::MemoryDc;
using previewtest::Sheet;

// The view is the control less two pixels on each side, 314 x 264. Positions expected below are
// worked out from these numbers.
constexpr RECT kControl{0, 0, 318, 268};
constexpr RECT kView{2, 2, 316, 266};

// Runs the drawing functions against a memory DC and checks the text trace they leave: a line per
// picture with its resource id, raster operation, position and size. Most tests draw the sheet
// first, because the other layers take the paper rectangle and the lying flag it returns.
class PaperViewTest : public ::testing::Test {
protected:
    // The pictures are resources of the driver's DLL, loaded once for the suite and found by the
    // drawing code through the framework's global.
    static void SetUpTestSuite()
    {
        std::u16string path;
        for (char c : std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL")
            path += char16_t(c);
        g_Framework.hImgRes = LoadLibraryW(path.c_str());
    }
    static void TearDownTestSuite()
    {
        if (g_Framework.hImgRes)
            FreeLibrary(g_Framework.hImgRes);
        g_Framework.hImgRes = nullptr;
    }
    // Starting point of the tests: an upright, single-sided sheet with left binding, automatic
    // zoom and one copy. A failed library load stops the test here, before it draws.
    void SetUp() override
    {
        ASSERT_TRUE(g_Framework.hImgRes);
        b = sheet.doc();
        b->nOrientation = 1;
        b->nDuplex = 1;
        b->nBinding = 15;
        b->bScaleAuto = 1;
        b->nCopies = 1;
    }
    // The trace pointer refers to a string local to a test or helper. Clearing it here covers a
    // test that an ASSERT leaves early, so that nothing later writes to a dead string.
    void TearDown() override { SetPaperViewTrace(nullptr); }

    // The whole view's pictures, one line each.
    std::vector<std::string> paint()
    {
        std::string trace;
        SetPaperViewTrace(&trace);
        DrawPaperView(dc.dc, &kControl, &sheet.page, FALSE);
        SetPaperViewTrace(nullptr);
        return lines(trace);
    }
    // Traces only what f draws. Anything needed beforehand, such as the paper rectangle, is best
    // drawn outside f so that its pictures stay out of the result.
    template <typename F>
    std::vector<std::string> layer(F f)
    {
        std::string trace;
        SetPaperViewTrace(&trace);
        f();
        SetPaperViewTrace(nullptr);
        return lines(trace);
    }
    // Splits the trace into lines and drops those of picture 204, so that expected counts do not
    // depend on how many tiles fill the background.
    static std::vector<std::string> lines(const std::string& s)
    {
        std::vector<std::string> out;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("204 ", 0) != 0)   // the background tiles
                out.push_back(l);
        return out;
    }
    // A line begins with its picture id and atoi stops at the following space: "216 AND 92,101
    // 138x96" gives 216.
    static std::vector<int> ids(const std::vector<std::string>& ls)
    {
        std::vector<int> out;
        for (const std::string& l : ls) out.push_back(std::atoi(l.c_str()));
        return out;
    }
    static bool has(const std::vector<std::string>& ls, int id)
    {
        for (int i : ids(ls))
            if (i == id) return true;
        return false;
    }
    // Sheet, paper and frame rectangles and the landscape flag of the block as it stands.
    void geometry(RECT* paper, RECT* frame, BOOL* lying)
    {
        RECT sheetRc;
        // The order is fixed: the frame is computed from the paper and the lying flag that the
        // sheet has just returned.
        DrawPaperSheet(dc.dc, &kView, b, paper, &sheetRc, lying);
        DrawPageFrame(dc.dc, paper, b, *lying, frame);
    }

    BlankModel model;
    Sheet sheet;
    // Points at the document block owned by sheet, so a test that writes through b changes what
    // the next paint reads.
    OEMDEV* b = nullptr;
    MemoryDc dc{318, 268};
};

// ---- Sheet, content and frame ---------------------------------------------------------------------

struct SheetCase {
    // One row of settings with the sheet picture and the direction they must give.
    const char* name;
    BYTE orientation, bNup, nNup, bLayout, mode, duplex, musen, binding;
    int image;   // 0: no sheet
    BOOL lying;
};

TEST_F(PaperViewTest, SheetPictureFollowsOrientationNupLayoutBookletAndPoster)
{
    // A 2-up, a 6-up, a fold layout and a booklet each turn the sheet against the document. Two
    // turns cancel out, which is why the portrait 2-up with layout mode 1 stands again.
    static const SheetCase kCases[] = {
        {"portrait", 1, 0, 0, 0, 0, 1, 0, 15, 213, FALSE},
        {"landscape", 2, 0, 0, 0, 0, 1, 0, 15, 215, TRUE},
        {"portrait 2-up lies", 1, 1, 1, 0, 0, 1, 0, 15, 215, TRUE},
        {"portrait 2-up with layout mode 1 stands", 1, 1, 1, 1, 1, 1, 0, 15, 213, FALSE},
        {"portrait 4-up stands", 1, 1, 2, 0, 0, 1, 0, 15, 213, FALSE},
        {"landscape 6-up stands", 2, 1, 3, 0, 0, 1, 0, 15, 213, FALSE},
        {"fold layout turns the portrait sheet", 1, 0, 0, 1, 0, 1, 0, 15, 215, TRUE},
        {"four-cell layout does not turn it", 1, 0, 0, 1, 8, 1, 0, 15, 213, FALSE},
        {"booklet of a portrait document lies", 1, 0, 0, 0, 0, 3, 0, 15, 215, TRUE},
        {"booklet ignores stapleless binding", 1, 0, 0, 0, 0, 4, 1, 12, 215, TRUE},
        {"booklet ignores the poster", 2, 1, 8, 0, 0, 3, 0, 15, 213, FALSE},
        {"booklet of another orientation", 0, 0, 0, 0, 0, 3, 0, 15, 0, FALSE},
        {"poster 2x2 portrait", 1, 1, 7, 0, 0, 1, 0, 15, 9983, FALSE},
        {"poster ignores the layout mode", 2, 1, 9, 1, 0, 1, 0, 15, 9981, TRUE},
        {"stapleless right binding upright", 1, 0, 0, 0, 0, 1, 1, 16, 9974, FALSE},
        {"stapleless left binding upright", 1, 0, 0, 0, 0, 1, 1, 15, 9972, FALSE},
        {"stapleless binding 12 upright draws no sheet", 1, 0, 0, 0, 0, 1, 1, 12, 0, FALSE},
        {"stapleless lying", 2, 0, 0, 0, 0, 1, 1, 11, 9968, TRUE},
        {"orientation 0 draws nothing", 0, 0, 0, 0, 0, 1, 0, 15, 0, FALSE},
    };
    // Each row sets all eight inputs, so no row depends on the one before it.
    for (const SheetCase& c : kCases) {
        b->nOrientation = c.orientation;
        b->bNup = c.bNup;
        b->nNup = c.nNup;
        b->bLayout = c.bLayout;
        b->nLayoutMode = c.mode;
        b->nDuplex = c.duplex;
        b->bMusenToji = c.musen;
        b->nBinding = c.binding;
        RECT paper, sheetRc;
        // Starts as TRUE so that the rows expecting FALSE prove the function writes the flag even
        // when it draws nothing.
        BOOL lying = TRUE;
        const auto drawn = layer([&] { DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying); });
        if (!c.image) {
            EXPECT_TRUE(drawn.empty()) << c.name;
            EXPECT_EQ(paper.left, 0) << c.name;
            EXPECT_EQ(paper.right, 0) << c.name;
            EXPECT_FALSE(lying) << c.name;
            continue;
        }
        // A picture with a transparent outline takes two lines, its mask drawn with AND and then
        // the picture with XOR. The picture itself is therefore entry 1.
        ASSERT_EQ(drawn.size(), 2u) << c.name;
        EXPECT_EQ(ids(drawn)[1], c.image) << c.name;
        EXPECT_EQ(lying, c.lying) << c.name;
    }
}

TEST_F(PaperViewTest, SheetIsCentredBelowTheTopBandAndThePaperLeavesTheShadow)
{
    b->nOrientation = 2;
    RECT paper, sheetRc;
    BOOL lying;
    const auto drawn = layer([&] { DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying); });
    // 215 is 138 x 96: x = 2 + (314 + 4 - 138) / 2, y = 2 + 27 + (264 + 4 - 96 - 27) / 2.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "216 AND 92,101 138x96");
    EXPECT_EQ(drawn[1], "215 XOR 92,101 138x96");
    // 92 + 138 = 230 is the sheet's right edge. The paper ends 4 pixels earlier, at 226, and in
    // the same way at 101 + 96 - 4 = 193 below, which leaves the shadow outside.
    EXPECT_EQ(sheetRc.right, 230);
    EXPECT_EQ(paper.right, 226);
    EXPECT_EQ(paper.bottom, 193);
}

// colourModel is what the device can do and colorMode what the document asks for; either one can
// make the content black and white.
struct ContentCase {
    const char* name;
    BYTE orientation, nNup, bLayout, mode, duplex, colorMode;
    BOOL colourModel;
    int id;
};

TEST_F(PaperViewTest, ContentPictureByColourNupAndLayoutRow)
{
    static const ContentCase kCases[] = {
        {"colour portrait", 1, 0, 0, 0, 1, 0, TRUE, 217},
        {"colour landscape", 2, 0, 0, 0, 1, 0, TRUE, 219},
        {"mono mode on a colour model", 2, 0, 0, 0, 1, 1, TRUE, 259},
        {"mono model", 1, 0, 0, 0, 1, 0, FALSE, 260},
        {"colour 16-up upright", 1, 5, 0, 0, 1, 3, TRUE, 228},
        {"booklet lying (row 2)", 1, 0, 0, 0, 3, 0, TRUE, 551},
        {"fold mode 3 lying (row 5) 4-up", 1, 2, 1, 3, 1, 0, TRUE, 551 + 36 + 9},
        {"fold mode 2 upright falls back to row 1", 2, 2, 1, 2, 1, 0, TRUE, 222},
        {"mode 8 lying (row 13)", 2, 0, 1, 8, 1, 0, TRUE, 11217},
        {"mode 8 upright (row 11)", 1, 0, 1, 8, 1, 0, TRUE, 11220},
        {"mode 10 lying mono (row 14)", 1, 0, 1, 10, 1, 1, TRUE, 11437},
        {"mode 10 upright colour (row 15)", 2, 0, 1, 10, 1, 0, TRUE, 11404},
    };
    for (const ContentCase& c : kCases) {
        model->bColorDevice = c.colourModel;
        b->nOrientation = c.orientation;
        // N-up is switched on exactly when the row names a kind, so a 0 in nNup stands for one
        // page per sheet.
        b->bNup = c.nNup ? 1 : 0;
        b->nNup = c.nNup;
        b->bLayout = c.bLayout;
        b->nLayoutMode = c.mode;
        b->nDuplex = c.duplex;
        b->nColorMode = c.colorMode;
        RECT paper, sheetRc;
        BOOL lying;
        // Drawn outside the trace: the content needs its paper and direction, but only the
        // content's own line is counted.
        DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying);
        const auto drawn = layer([&] { DrawPaperContent(dc.dc, &paper, b, lying, &sheet.page); });
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(ids(drawn)[0], c.id) << c.name;
        // The content covers its area with a plain copy and needs no mask, hence one line here
        // where the sheet has two.
        EXPECT_NE(drawn[0].find(" COPY "), std::string::npos) << c.name;
    }
}

TEST_F(PaperViewTest, ManualZoomEqualToTheAutomaticOneTakesTheFirstColumn)
{
    model->bColorDevice = TRUE;
    b->nOrientation = 2;
    RECT paper, frame;
    BOOL lying;
    geometry(&paper, &frame, &lying);
    // Reads the block anew on each call, so changing the zoom between calls is enough; the
    // geometry does not have to be drawn again.
    auto content = [&] { return ids(layer([&] { DrawPaperContent(dc.dc, &paper, b, lying, &sheet.page); }))[0]; };
    b->bScaleAuto = 0;
    // Without the model's paper tables the automatic zoom is 100.
    b->nScale = 100;
    EXPECT_EQ(content(), 219);
    b->nScale = 50;
    EXPECT_EQ(content(), 231);
    b->nScale = 200;
    EXPECT_EQ(content(), 247);
    // nScale is still 200 here. The picture returns to 219 because the automatic zoom ignores the
    // stored number.
    b->bScaleAuto = 1;
    EXPECT_EQ(content(), 219);
}

TEST_F(PaperViewTest, NupBorderIsDrawnWithoutTheFrameWhenPageBorderIsNotOne)
{
    b->nOrientation = 1;
    b->bNup = 1;
    b->nNup = 2;
    b->bNupBorder_ui = 1;
    b->bPageBorder = 2;
    RECT paper, sheetRc, frame;
    BOOL lying;
    // The sheet is drawn only for its rectangle and direction, which the frame call takes as
    // input.
    DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying);
    auto drawn = ids(layer([&] { DrawPageFrame(dc.dc, &paper, b, lying, &frame); }));
    // 296 is the page frame and 300 the 4-up border. With bPageBorder at 2 only the frame drops
    // out; the border does not depend on it.
    EXPECT_EQ(drawn, (std::vector<int>{300}));
    b->bPageBorder = 1;
    drawn = ids(layer([&] { DrawPageFrame(dc.dc, &paper, b, lying, &frame); }));
    EXPECT_EQ(drawn, (std::vector<int>{296, 300}));
    // 2-up lies; its border line starts at the paper's centre.
    b->nNup = 1;
    // Going from 4-up to 2-up turns the sheet, so the rectangle and flag from before are stale and
    // must be fetched again.
    DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying);
    const auto line = layer([&] { DrawPageFrame(dc.dc, &paper, b, lying, &frame); });
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(std::atoi(line[1].c_str()), 297);
    const int cx = (paper.left + paper.right) / 2;
    // Compares only up to the comma, that is the id, the operation and x; the vertical position
    // and the size are left open.
    EXPECT_EQ(line[1].substr(0, line[1].find(',')), "297 AND " + std::to_string(cx));
}

// The generated matrix: sheet, content, frame, border and binding marks of every combination, as
// text; the typed rows above check single combinations against the tables.
TEST_F(PaperViewTest, MatrixGolden)
{
    // Two models, two orientations, nine N-up kinds, eleven layout modes, two duplex values and
    // two bindings give 2 x 2 x 9 x 11 x 2 x 2 = 1584 lines. Changing a list or the nesting order
    // changes the golden text.
    std::string got;
    static const BYTE kNups[] = {0, 1, 2, 3, 4, 5, 7, 8, 9};
    // -1 means that the layout is off. It differs from mode 0, where the layout is on and the mode
    // number happens to be 0.
    static const int kModes[] = {-1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
    b->bNupBorder_ui = 1;
    b->bPageBorder = 1;
    b->bBookletBorder = 1;
    for (int modelKind = 0; modelKind < 2; ++modelKind) {
        model->bBookletPrint = modelKind;
        model->bBindingEdge4Bind = modelKind;
        for (BYTE o : {1, 2})
            for (BYTE nup : kNups)
                for (int mode : kModes)
                    for (BYTE duplex : {1, 3})
                        for (BYTE binding : {1, 16}) {
                            b->nOrientation = o;
                            b->bNup = nup ? 1 : 0;
                            b->nNup = nup;
                            b->bLayout = mode >= 0;
                            b->nLayoutMode = BYTE(mode < 0 ? 0 : mode);
                            b->nDuplex = duplex;
                            b->nBinding = binding;
                            RECT paper, sheetRc, frame;
                            BOOL lying;
                            // All four layers go into one trace in painting order. The sheet has
                            // to come first, since it fills the rectangle and the flag that the
                            // others use.
                            const auto drawn = layer([&] {
                                DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying);
                                DrawPaperContent(dc.dc, &paper, b, lying, &sheet.page);
                                DrawPageFrame(dc.dc, &paper, b, lying, &frame);
                                DrawBindingMarginMark(dc.dc, &paper, b, lying);
                            });
                            char head[96];
                            std::snprintf(head, sizeof head, "%s o%d nup%d mode%d dup%d bind%d:",
                                          modelKind ? "booklet+4bind" : "plain", o, nup, mode, duplex, binding);
                            got += head;
                            for (const std::string& l : drawn) got += " [" + l + "]";
                            got += "\n";
                        }
    }
    const std::string path = std::string(VARNEL_SOURCE_DIR) + "/tests/dproc/golden/paper_view_matrix.txt";
    // In update mode the file is rewritten and the test ends without comparing anything, so a run
    // with the variable set to 1 proves nothing about the drawing.
    if (const char* u = std::getenv("VARNEL_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::ofstream(path, std::ios::binary) << got;
        return;
    }
    // Read in binary, as it was written, so line ends compare byte for byte. A file that cannot be
    // opened reads as empty text and fails the comparison.
    std::ifstream in(path, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(want, got) << "set VARNEL_UPDATE_GOLDEN=1 to rewrite " << path << " after a deliberate change";
}

// ---- The whole view ---------------------------------------------------------------------------

TEST_F(PaperViewTest, PendingSlotChangesThePictureAndTheBlockKeepsItsValue)
{
    b->nOrientation = 1;
    auto before = paint();
    EXPECT_TRUE(has(before, 213));
    // Slot 0 holds the orientation. Its 2 has to reach the picture, 215 in place of 213, while the
    // block keeps its 1.
    PaperViewPendingSlot& slot = sheet.work().paperPending.aSlots[0];
    slot.bSet = 1;
    slot.abValue[0] = 2;
    const auto after = paint();
    EXPECT_TRUE(has(after, 215));
    EXPECT_FALSE(has(after, 213));
    EXPECT_EQ(+b->nOrientation, 1);

    // A 16-bit slot and an 8-byte one take their whole widths.
    OEMDEV copy{};
    auto& p = sheet.work().paperPending;
    p.aSlots[1].bSet = 1;
    const SHORT paper = 0x1234;
    std::memcpy(p.aSlots[1].abValue, &paper, 2);
    p.aSlots[16].bSet = 1;
    const LONG in[2] = {11000, 17000};
    std::memcpy(p.aSlots[16].abValue, in, 8);
    ApplyPaperViewPending(&sheet.work(), &copy);
    EXPECT_EQ(+copy.nPaperSize, 0x1234);
    EXPECT_EQ(+copy.sizOutUserDefPaperIN.cx, 11000);
    EXPECT_EQ(+copy.sizOutUserDefPaperIN.cy, 17000);
    // Slot 0 is still set from the first half of the test, so its orientation arrives together
    // with the two new values.
    EXPECT_EQ(+copy.nOrientation, 2);
}

TEST_F(PaperViewTest, TargetReceivesOneCopyPerPaintAndTheBlockIsUnchanged)
{
    b->bNup = 1;
    b->nNup = 2;
    b->nPageLayout = 5;
    b->bPunch = 1;
    b->nPunchNum = 16;
    b->bStaple = 1;
    b->nStapleMode = 1;
    b->bWmk = 1;
    // A full copy of the block, so that the memcmp at the end catches a change to any byte of it
    // and not just to the fields set above.
    const auto saved = std::make_unique<OEMDEV>(*b);
    // Larger than the control on purpose: the 318 x 268 in the recorded copy must then come from
    // the control's rectangle and not from the size of the DC.
    MemoryDc target(400, 300);
    PlatRecordDcCalls(target.dc, TRUE);
    DrawPaperView(target.dc, &kControl, &sheet.page, FALSE);
    // The first call passes no buffer and only asks for the length; one more byte is added for the
    // terminator. The second call fetches the text.
    std::string calls(PlatGetDcCalls(target.dc, nullptr, 0) + 1, '\0');
    PlatGetDcCalls(target.dc, calls.data(), DWORD(calls.size()));
    PlatRecordDcCalls(target.dc, FALSE);
    int blts = 0, others = 0;
    std::istringstream in(calls.c_str());
    for (std::string l; std::getline(in, l);) {
        // Selecting objects and the Set calls only change the DC's state and are let through. Any
        // other call would be drawing straight to the screen, which could flicker.
        if (l.rfind("BitBlt ", 0) == 0) ++blts;
        else if (l.rfind("SelectObject", 0) != 0 && l.rfind("Set", 0) != 0) ++others;
    }
    EXPECT_EQ(blts, 1) << calls;
    EXPECT_EQ(others, 0) << calls;
    // The last number is the raster operation SRCCOPY, 0x00CC0020, written in decimal.
    EXPECT_NE(calls.find("BitBlt 0,0,318,268,0,0,13369376"), std::string::npos) << calls;
    EXPECT_EQ(std::memcmp(saved.get(), b, sizeof(OEMDEV)), 0);
}

TEST_F(PaperViewTest, DispatcherDrawsThePaperViewOnDocumentPages)
{
    MemoryDc target(320, 270);
    PlatRecordDcCalls(target.dc, TRUE);
    // Goes in through the dispatcher with the same control rectangle; the same final copy shows
    // that the paper view was chosen.
    DrawPreviewPanel(100, nullptr, target.dc, &kControl, &sheet.page, 0);
    std::string calls(PlatGetDcCalls(target.dc, nullptr, 0) + 1, '\0');
    PlatGetDcCalls(target.dc, calls.data(), DWORD(calls.size()));
    PlatRecordDcCalls(target.dc, FALSE);
    EXPECT_NE(calls.find("BitBlt 0,0,318,268"), std::string::npos) << calls;
}

TEST_F(PaperViewTest, LayoutPreviewWithoutTheFullFlagDrawsOnlyTheSheetAndFinishing)
{
    b->bNup = 1;
    b->nNup = 2;
    b->nPageLayout = 4;
    b->bStaple = 1;
    b->nStapleMode = 1;
    b->nBinding = 15;
    std::string trace;
    SetPaperViewTrace(&trace);
    DrawLayoutPreview(b, dc.dc, &kView, &sheet.page, FALSE);
    auto drawn = ids(lines(trace));
    // The sheet and the staple, each as mask and picture. The 4-up set above leaves no content,
    // border or numbers without the full flag.
    EXPECT_EQ(drawn, (std::vector<int>{214, 213, 9991, 9990}));
    // The trace is appended to and stays switched on across both calls, so it must be emptied in
    // between.
    trace.clear();
    DrawLayoutPreview(b, dc.dc, &kView, &sheet.page, TRUE);
    drawn = ids(lines(trace));
    EXPECT_TRUE(has(lines(trace), 264));   // the 4-up content, black and white
    EXPECT_TRUE(has(lines(trace), 437));   // the left binding edge
    SetPaperViewTrace(nullptr);
}

// ---- Marks ---------------------------------------------------------------------------------------

TEST_F(PaperViewTest, PageNumbersOfPlainFoldAndFourCellLayouts)
{
    // Returns the number pictures in drawing order. Each number is a mask followed by its picture,
    // so only the odd entries are taken. The geometry is drawn again on every call because the
    // layout settings changed between calls can turn the sheet.
    auto numbers = [&] {
        RECT paper, frame;
        BOOL lying;
        geometry(&paper, &frame, &lying);
        std::vector<int> out;
        const auto drawn = layer([&] { DrawPageNumbers(dc.dc, &frame, b, lying); });
        for (size_t i = 1; i < drawn.size(); i += 2) out.push_back(std::atoi(drawn[i].c_str()));
        return out;
    };
    b->bNup = 1;
    b->nNup = 2;
    b->nPageLayout = 0;
    EXPECT_TRUE(numbers().empty()) << "4-up with nPageLayout 0";
    b->nPageLayout = 5;
    // Ids go up by two for each number: 307 is 1, 309 is 2, 311 is 3 and 313 is 4. The expected
    // order thus reads 1, 3, 2, 4.
    EXPECT_EQ(numbers(), (std::vector<int>{307, 311, 309, 313}));
    b->bLayout = 1;
    b->nLayoutMode = 0;
    // 1, 3, 2, 4 then 5, 7, 6, 8 in the second half.
    EXPECT_EQ(numbers(), (std::vector<int>{307, 311, 309, 313, 315, 319, 317, 491}));
    b->nLayoutMode = 2;   // the first half turned and reversed: 4, 2, 3, 1
    // Turned digits have pictures of their own, 509 for 1 up to 515 for 4, so 515, 511, 513, 509
    // reads 4, 2, 3, 1. The second half keeps the upright ones.
    EXPECT_EQ(numbers(), (std::vector<int>{515, 511, 513, 509, 307, 311, 309, 313}));
    b->bNup = 0;
    b->nLayoutMode = 1;
    // Without N-up both halves hold the same single page, so the number 1 appears twice.
    EXPECT_EQ(numbers(), (std::vector<int>{307, 307}));
    b->nLayoutMode = 8;
    // Mode 8 makes four cells by itself: N-up is off here and four numbers still appear.
    EXPECT_EQ(numbers(), (std::vector<int>{307, 311, 309, 313}));
    b->nLayoutMode = 4;   // a mode that does not fit the lying sheet: plain numbering
    b->nOrientation = 1;
    EXPECT_EQ(numbers(), (std::vector<int>{307}));
}

TEST_F(PaperViewTest, EightCellLayoutUprightAlignsBothColumns)
{
    b->nOrientation = 2;   // a fold layout turns the landscape document upright
    b->bLayout = 1;
    b->nLayoutMode = 10;
    RECT paper, frame;
    BOOL lying;
    geometry(&paper, &frame, &lying);
    ASSERT_FALSE(lying);
    const auto drawn = layer([&] { DrawPageNumbers(dc.dc, &frame, b, lying); });
    // Eight numbers, each a mask and a picture.
    ASSERT_EQ(drawn.size(), 16u);
    for (size_t row = 0; row < 4; ++row) {
        const std::string& left = drawn[4 * row + 1];
        const std::string& right = drawn[4 * row + 3];
        // From the comma on a line holds y and the size, so both columns must agree in these while
        // x may differ.
        EXPECT_EQ(left.substr(left.find(',')), right.substr(right.find(','))) << row;
    }
}

TEST_F(PaperViewTest, PunchSixteenLyingOnEdgeTenDrawsTwoGroups)
{
    b->nOrientation = 2;
    b->bPunch = 1;
    b->nPunchNum = 16;
    b->nBinding = 10;
    RECT paper, frame;
    BOOL lying;
    geometry(&paper, &frame, &lying);
    ASSERT_TRUE(lying);
    const auto drawn = layer([&] { DrawPunchMarks(dc.dc, &paper, b, lying); });
    // Two groups of holes, each a mask and a picture, so the pictures are entries 1 and 3.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1], "10066 XOR 0,0 40x7") << "edge 10 places at the view's origin";
    // Marks are placed inside the paper less one pixel on each side. The second group is centred
    // on its height, where 3 is half of the picture's 7 pixels rounded down.
    const RECT in{paper.left + 1, paper.top + 1, paper.right - 1, paper.bottom - 1};
    EXPECT_EQ(drawn[3], "10066 XOR 0," + std::to_string((in.top + in.bottom) / 2 - 3) + " 40x7");
    // On a booklet, or with stapleless binding, nothing.
    b->nDuplex = 3;
    EXPECT_TRUE(layer([&] { DrawPunchMarks(dc.dc, &paper, b, lying); }).empty());
}

TEST_F(PaperViewTest, StaplePlacementsByEdgeAndMode)
{
    b->bStaple = 1;
    b->nStapleMode = 1;
    b->nBinding = 5;
    RECT paper, frame;
    BOOL lying;
    geometry(&paper, &frame, &lying);
    auto drawn = layer([&] { DrawStapleMarks(dc.dc, &paper, b, lying); });
    ASSERT_EQ(drawn.size(), 2u);
    // The text after the last space is the size and is cut off, so only the picture, the operation
    // and the place are compared.
    EXPECT_EQ(drawn[1].substr(0, drawn[1].rfind(' ')), "9994 XOR 0,0") << "mode 1 on edge 5 lands at the origin";
    b->nStapleMode = 4;
    drawn = layer([&] { DrawStapleMarks(dc.dc, &paper, b, lying); });
    ASSERT_EQ(drawn.size(), 2u);
    // Mode 4 puts the 12-pixel picture in the top-right corner, one pixel inside the paper on both
    // sides.
    EXPECT_EQ(drawn[1], "9994 XOR " + std::to_string(paper.right - 1 - 12) + "," + std::to_string(paper.top + 1) + " 12x12");
    // Without a binding edge ("Double, left" on a new queue) the strip lies on the sheet, at its top-left corner.
    b->nBinding = 0;
    b->nStapleMode = 5;
    drawn = layer([&] { DrawStapleMarks(dc.dc, &paper, b, lying); });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].substr(0, drawn[1].rfind(' ')),
              std::string(lying ? "10004" : "9998") + " XOR " + std::to_string(paper.left + 1) + "," + std::to_string(paper.top + 1));
    b->nBinding = 5;
    b->nStapleMode = 9;
    // A staple mode without a placement draws nothing at all, not even the mask.
    EXPECT_TRUE(layer([&] { DrawStapleMarks(dc.dc, &paper, b, lying); }).empty());
    b->bStaple = 0;
    b->bCenterStapleFold = 1;
    b->nCenterStapleCount = 1;
    // The centre staple has its own switch and is drawn although bStaple is off.
    EXPECT_EQ(ids(layer([&] { DrawStapleMarks(dc.dc, &paper, b, lying); })), (std::vector<int>{10065, 10064}));
}

TEST_F(PaperViewTest, DuplexEdgeAndBookletMarks)
{
    b->nDuplex = 2;
    b->nBinding = 15;
    RECT paper, frame;
    BOOL lying;
    geometry(&paper, &frame, &lying);
    auto drawn = layer([&] { DrawDuplexEdgeMark(dc.dc, &paper, b, lying); });
    ASSERT_EQ(drawn.size(), 2u);
    // Left binding on the upright sheet: k 0, top-right moved (6, -2).
    EXPECT_EQ(drawn[1], "11008 XOR " + std::to_string(paper.right - 10 + 6) + "," + std::to_string(paper.top - 2) + " 10x10");
    b->nBinding = 99;
    // A binding value without a table entry gives no mark.
    EXPECT_TRUE(layer([&] { DrawDuplexEdgeMark(dc.dc, &paper, b, lying); }).empty());

    model->bBookletPrint = 1;
    b->nDuplex = 3;
    b->nBookletOrder = 2;
    b->bStaple = 1;
    b->bFolding = 1;
    RECT sheetRc;
    // The booklet turns the portrait sheet, so the geometry from the duplex half no longer holds.
    // The booklet marks are also placed by the whole sheet's rectangle and not by the paper's.
    DrawPaperSheet(dc.dc, &kView, b, &paper, &sheetRc, &lying);
    ASSERT_TRUE(lying);
    EXPECT_EQ(ids(layer([&] { DrawBookletFinishMark(dc.dc, &sheetRc, b, lying); })), (std::vector<int>{11047, 11046}));
    drawn = layer([&] { DrawBookletFoldMark(dc.dc, &sheetRc, b, lying); });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].substr(0, drawn[1].rfind(' ')),
              "11014 XOR " + std::to_string(sheetRc.left - 3 + 69) + "," + std::to_string(sheetRc.top - 2));
}

TEST_F(PaperViewTest, WatermarkSignAngleAndColour)
{
    struct AngleCase { LONG angle, esc; };
    // Angles are degrees and the result is tenths of a degree within one turn. 32767 is 91 turns
    // plus 7 degrees, so 70; -32768 is brought up by 92 turns to 352 degrees, so 3520.
    for (const AngleCase& c : {AngleCase{-90, 2700}, {0, 0}, {45, 450}, {360, 0}, {-360, 0}, {32767, 70}, {-32768, 3520}})
        EXPECT_EQ(PaperSignEscapement(c.angle), c.esc) << c.angle;
    // Both tables are indexed by tenths of a degree and scaled by 1000. The values match an angle
    // half a degree past the index, with the fraction cut off: the sine of 0.5 degrees is 0.0087,
    // giving 8, and index 895 lands on 90 degrees.
    EXPECT_EQ(g_anPaperSin[0], 8);
    EXPECT_EQ(g_anPaperCos[0], 999);
    EXPECT_EQ(g_anPaperSin[895], 1000);
    EXPECT_EQ(g_anPaperSin[2700], -999);

    model->nWatermarkColor = 1;
    b->WmkInfo.crColor = LONG(RGB(200, 100, 0));
    b->WmkInfo.bBkGrnd = 1;
    b->nColorMode = 0;
    // A background watermark is lightened by halving each channel and adding 125: 200 becomes 225,
    // 100 becomes 175 and 0 becomes 125.
    EXPECT_EQ(PaperSignColor(b), RGB(225, 175, 125));
    b->nColorMode = 1;   // black and white: grey
    // The grey is weighted from the lightened channels and not from the original ones: (6750 +
    // 10325 + 1375) / 100 = 184.
    const int grey = (30 * 225 + 59 * 175 + 11 * 125) / 100;
    EXPECT_EQ(PaperSignColor(b), RGB(grey, grey, grey));
}

TEST_F(PaperViewTest, WatermarkSignDrawsOneClippedTextPerCell)
{
    b->bWmk = 1;
    b->WmkInfo.nAngle = -90;
    b->bNup = 1;
    b->nNup = 2;
    RECT paper, frame;
    BOOL lying;
    geometry(&paper, &frame, &lying);
    // Recording begins after the geometry is drawn, so only the calls of the sign itself are
    // counted.
    PlatRecordDcCalls(dc.dc, TRUE);
    DrawPaperWatermarkSign(dc.dc, &frame, b, lying, TRUE);
    std::string calls(PlatGetDcCalls(dc.dc, nullptr, 0) + 1, '\0');
    PlatGetDcCalls(dc.dc, calls.data(), DWORD(calls.size()));
    PlatRecordDcCalls(dc.dc, FALSE);
    size_t texts = 0;
    for (size_t at = calls.find("ExtTextOutW"); at != std::string::npos; at = calls.find("ExtTextOutW", at + 1)) ++texts;
    // One text for each of the four cells of the 4-up.
    EXPECT_EQ(texts, 4u) << calls;
    EXPECT_NE(calls.find("Times New Roman"), std::string::npos) << calls;
    // The escapement reaches the font: -90 degrees is the same direction as 270, or 2700 tenths.
    EXPECT_NE(calls.find(",2700,"), std::string::npos) << calls;
}

// ---- Caption -------------------------------------------------------------------------------------

TEST(PaperCaption, FormatDecimalRatio)
{
    struct Case { LONG v, d; const char16_t* text; };
    // Trailing zeros and a bare decimal point are dropped, so 2100 / 10 is "210", but an inner
    // zero stays, as in "11.05". A divisor of 0 gives the plain value instead of dividing.
    static const Case kCases[] = {{2159, 10, u"215.9"}, {2100, 10, u"210"}, {8500, 1000, u"8.5"}, {11690, 1000, u"11.69"},
                                  {1105, 100, u"11.05"}, {7, 1, u"7"}, {5, 0, u"5"}, {-25, 10, u"-2.5"},
                                  {2147483647, 1000, u"2147483.647"}};
    for (const Case& c : kCases) {
        WCHAR out[64];
        FormatDecimalRatio(c.v, c.d, out);
        EXPECT_EQ(std::u16string(out), c.text) << c.v << "/" << c.d;
    }
}

TEST(PaperCaption, FitTextWithEllipsisKeepsWithinTheTextAndTheWidth)
{
    MemoryDc dc(100, 100);
    // The buffer is larger than the text because the three full stops are written into it in
    // place.
    WCHAR text[64] = u"A very long paper name indeed";
    const int cch = int(std::char_traits<char16_t>::length(text));
    SIZE full{};
    GetTextExtentPoint32W(dc.dc, text, cch, &full);
    // Gets the text's full width and the room there is, half of it here, and returns the new
    // length with the full stops included.
    const int n = FitTextWithEllipsis(dc.dc, text, cch, full.cx, full.cx / 2);
    ASSERT_GT(n, 3);
    EXPECT_EQ(std::u16string(text + n - 3), u"...");
    SIZE cut{};
    GetTextExtentPoint32W(dc.dc, text, n, &cut);
    EXPECT_LE(cut.cx, full.cx / 2);
    // Nothing fits: the three full stops alone; a huge room never reads past the text.
    WCHAR tiny[16] = u"Letter";
    EXPECT_EQ(FitTextWithEllipsis(dc.dc, tiny, 6, 50, 0), 3);
    EXPECT_EQ(std::u16string(tiny), u"...");
    WCHAR roomy[16] = u"Letter";
    // The room would allow far more than six characters, so the kept part is capped at the text's
    // length: 6 + 3 = 9.
    EXPECT_EQ(FitTextWithEllipsis(dc.dc, roomy, 6, 50, 1000000), 9);
    EXPECT_EQ(std::u16string(roomy), u"Letter...");
}

// Checks the caption by the text calls recorded on the DC, since it draws words and not pictures.
class PaperCaptionTest : public PaperViewTest {
protected:
    // Returns the caption's strings in drawing order. Each one is cut from the call's first quote
    // to the end of the line, so the expected values carry their quotes too.
    std::vector<std::string> texts(const RECT& view = kView)
    {
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        PlatRecordDcCalls(dc.dc, TRUE);
        DrawPaperSizeCaption(dc.dc, &view, &sheet.page, &lf, b);
        std::string calls(PlatGetDcCalls(dc.dc, nullptr, 0) + 1, '\0');
        PlatGetDcCalls(dc.dc, calls.data(), DWORD(calls.size()));
        PlatRecordDcCalls(dc.dc, FALSE);
        std::vector<std::string> out;
        std::istringstream in(calls.c_str());
        for (std::string l; std::getline(in, l);)
            if (l.rfind("ExtTextOutW", 0) == 0) out.push_back(l.substr(l.find('"')));
        return out;
    }
};

TEST_F(PaperCaptionTest, UserSizeInMillimetresAndCopies)
{
    b->nPaperSize = 256;
    b->byUnitInUserDefPaper = 0;
    // Millimetre sizes are stored in tenths: 2100 x 2970 shows as 210x297.
    b->sizInUserDefPaperMM = SIZE16{2100, 2970};
    b->nOutPaperSize = 356;
    const auto t = texts();
    // The input size, the output size and the number of copies, in this order.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "\" (210x297mm)\"");
    EXPECT_EQ(t[1], t[0]) << "output 356 repeats the first line";
    EXPECT_EQ(t[2], "\"x1\"");
}

TEST_F(PaperCaptionTest, UserSizeInInchesAsStored)
{
    b->nPaperSize = 256;
    b->byUnitInUserDefPaper = 1;
    // The millimetre fields are filled as well, to show that the inch unit takes its own fields,
    // in hundredths: 850 x 1100 shows as 8.5x11.
    b->sizInUserDefPaperMM = SIZE16{2159, 2794};
    b->sizInUserDefPaperIN = SIZE32{850, 1100};
    b->nOutPaperSize = 357;
    b->nCopies = 12;
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "\" (8.5x11\")\"");
    EXPECT_EQ(t[2], "\"x12\"");
}

TEST_F(PaperCaptionTest, LongLineEndsInEllipsis)
{
    b->nPaperSize = 256;
    b->sizInUserDefPaperMM = SIZE16{12345, 23456};
    b->nOutPaperSize = 356;
    const RECT narrow{2, 2, 60, 266};
    const auto t = texts(narrow);
    ASSERT_GE(t.size(), 1u);
    // The last character is the closing quote of the recorded call, so the check covers four
    // characters for three full stops.
    EXPECT_EQ(t[0].substr(t[0].size() - 4), "...\"") << t[0];
}

TEST(PaperCaption, UserPaperSidesAtTheLimitsRoundInward)
{
    // A user paper of 100 to 3000 (0.1 mm) wide: 3000 is 11.811 inches, 100 is 0.3937.
    struct Case { LONG v, micro; BOOL limited, thousandths; LONG inches; };
    static const Case kCases[] = {
        {3000, 0, TRUE, FALSE, 1181},      // the largest width truncated
        {100, 0, TRUE, FALSE, 40},         // the smallest rounded up
        {1000, 0, TRUE, FALSE, 394},       // others to the nearest
        {3000, 0, FALSE, FALSE, 1181},     // custom codes other than user papers: nearest (118.11)
        {100, 0, FALSE, FALSE, 39},
        {3000, 0, TRUE, TRUE, 11811},
        {100, 0, TRUE, TRUE, 394},
        {1500, 150012, TRUE, TRUE, 5906},  // the exact size when it is known and not at a limit
        {3000, 300000, TRUE, TRUE, 11811}, // exact size at the maximum: the 0.1 mm value, truncated
        {2147483, 0, FALSE, TRUE, 8454657}, // no overflow on the way
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CustomSideToInches(c.v, c.micro, 100, 3000, c.limited, c.thousandths), c.inches) << c.v << " " << c.micro;
}

}  // namespace
