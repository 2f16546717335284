// The preview panel of the document and printer pages: the printer picture's request byte for byte,
// the scrolled printer view, the view shared by the pages of a sheet, the toggle's texts, the
// printer's web page and the quality picture's choice.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stubs/varnel_d/varnel_d_script.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/frame/preview/preview_panel.h"
#include "plat/gdi_draw.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "dproc/preview_fixture.h"

namespace {

// Widens byte by byte without decoding, so only ASCII text comes through unchanged.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

using previewtest::Sheet;
using previewtest::page_class;

// A page of the sheet with the panel's controls: the frame, the view control of the page's kind,
// the toggle and the "Printer Info" button.
struct Page {
    // The Sheet must outlive the Page, because the window keeps a raw pointer to sh.page. The
    // tests declare the sheet first, so it is destroyed last. Passing 0 as nViewCtrl makes no view
    // control and leaves hView null.
    Page(Sheet& sh, int nViewCtrl, int cxView = 500)
    {
        hWnd = CreateWindowExW(0, page_class(), u"page", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr,
                               nullptr, nullptr);
        // This has to follow CreateWindowExW, which supplies the handle, just as the child() calls
        // below need hWnd as their parent.
        SetWindowLongPtrW(hWnd, DWLP_USER, reinterpret_cast<LONG_PTR>(&sh.page));
        child(u"STATIC", IDC_PREVIEW_FRAME, 0, 0, 520, 460);
        if (nViewCtrl)
            hView = child(u"BUTTON", nViewCtrl, 10, 10, cxView, 300);
        hToggle = child(u"BUTTON", IDC_VIEW_TOGGLE, 10, 400, 80, 20);
        hInfo = child(u"BUTTON", IDC_PRINTER_INFO, 100, 400, 80, 20);
    }
    // Destroying the parent window also destroys its child controls, so they need no cleanup of
    // their own.
    ~Page() { DestroyWindow(hWnd); }
    HWND child(const char16_t* cls, int id, int x, int y, int cx, int cy)
    {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, x, y, cx, cy, hWnd,
                               reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    }
    std::u16string toggle_text() const
    {
        WCHAR buf[64] = {};
        GetWindowTextW(hToggle, buf, 64);
        return buf;
    }
    HWND hWnd = nullptr, hView = nullptr, hToggle = nullptr, hInfo = nullptr;
};

// Gives each test three paper trays and the toggle texts through the global device model and
// string table. The printer view tests derive from it and call its SetUp and TearDown from their
// own.
class PreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(trays_, 0, sizeof trays_);
        // Key and value of each tray. The value is what nDefaultSource or a pending tray is
        // matched against, and the key is the name the request carries: source 3 gives "InTray3".
        // Only three of the four records are filled, so the last one stays all zero.
        const std::pair<const char*, LONG> rows[] = {{"InTray1", 1}, {"InTray3", 3}, {"InTrayManual", 4}};
        for (int i = 0; i < 3; ++i) {
            trays_[i].head.cb = OPTION_ITEM_PLAIN_CB;
            std::strcpy(trays_[i].head.key, rows[i].first);
            trays_[i].head.value = rows[i].second;
        }
        pUiDeviceModel->pInTray = &trays_[0].head;
        // Entries past the sixth are null and are skipped by the loop. The copy includes the
        // terminator at two bytes a character, so "Paper View" takes (10 + 1) * 2 = 22 bytes.
        const char16_t* texts[P0_COUNT] = {u"Printer View", u"Paper View", u"", u"", u"", u"Quality View"};
        for (int i = 0; i < P0_COUNT; ++i)
            if (texts[i])
                std::memcpy(g_DispProperty0[i].text, texts[i], (std::char_traits<char16_t>::length(texts[i]) + 1) * 2);
    }
    // The string table is global, so the texts are emptied here to keep them from reaching tests
    // outside this fixture.
    void TearDown() override
    {
        for (int i = 0; i < P0_COUNT; ++i)
            g_DispProperty0[i].text[0] = 0;
    }
    previewtest::BlankModel model_;
    PlainOptionItem trays_[4];
};

// Returns the offsets of the flags that are 1, in ascending order, so expected lists must be
// ascending too. The flags are DWORDs from offset 49 up to the end of the record: offset 61 is the
// fourth, (61 - 49) / 4 = 3 steps on. Any value other than 0 or 1 fails the test, but the walk
// goes on.
std::vector<int> set_flags(const PrinterViewRequest& r)
{
    std::vector<int> out;
    const BYTE* p = reinterpret_cast<const BYTE*>(&r);
    for (int off = 49; off < PRINTER_VIEW_REQUEST_SIZE; off += 4) {
        DWORD v;
        // The flags start at an odd offset and are never aligned, so the value is copied out
        // instead of being read through a DWORD pointer.
        std::memcpy(&v, p + off, 4);
        if (v == 1)
            out.push_back(off);
        else
            EXPECT_EQ(v, 0u) << "flag at " << off;
    }
    return out;
}

TEST_F(PreviewPanelTest, RequestCarriesThePaperPathAtItsOffsets)
{
    // The function pointer takes lambdas without captures. It may change the document settings,
    // the pending choices, or both, before the request is built.
    struct Case {
        const char* what;
        void (*set)(OEMDEV*, PreviewPending*);
        std::vector<int> flags;
    };
    // A pending slot holds a set mark and then a value. With the mark at 1 the pending value
    // replaces the document's, even when it is 0; with the mark at 0 the document's setting
    // counts. Bin numbers do not map to offsets by a formula (285 gives 121 but 286 gives 109), so
    // each one is listed. In the folding cases, offset 217 is set along with the flag of the mode.
    const Case cases[] = {
        {"nothing", [](OEMDEV*, PreviewPending*) {}, {}},
        {"bin 258", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 258; }, {49}},
        {"bin 271", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 271; }, {53}},
        {"bin 274", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 274; }, {61}},
        {"bin 281", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 281; }, {93}},
        {"bin 285", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 285; }, {121}},
        {"bin 286", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 286; }, {109}},
        {"bin 287", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 287; }, {113}},
        {"bin 289", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 289; }, {125}},
        {"bin 290 has no flag", [](OEMDEV* d, PreviewPending*) { d->nOutBin = 290; }, {}},
        {"centre staple", [](OEMDEV* d, PreviewPending*) { d->bCenterStapleFold = 1; }, {129}},
        {"front cover PI 1",
         [](OEMDEV* d, PreviewPending*) { d->CoverMFP.bPIFCover = 1; d->CoverMFP.nPIFCoverTray = 1001; }, {133}},
        {"both covers",
         [](OEMDEV* d, PreviewPending*) {
             // Front and back cover trays share one run of flags, at 133 + 4 * (tray - 1001). Tray
             // 1002 gives 137 and tray 1005 gives 149.
             d->CoverMFP.bPIFCover = 1; d->CoverMFP.nPIFCoverTray = 1002;
             d->CoverMFP.bPIBCover = 1; d->CoverMFP.nPIBCoverTray = 1005;
         },
         {137, 149}},
        {"cover off keeps its tray quiet",
         [](OEMDEV* d, PreviewPending*) { d->CoverMFP.bPIBCover = 0; d->CoverMFP.nPIBCoverTray = 1003; }, {}},
        {"tray 1000 is no PI tray",
         [](OEMDEV* d, PreviewPending*) { d->CoverMFP.bPIFCover = 1; d->CoverMFP.nPIFCoverTray = 1000; }, {}},
        {"folding mode 15", [](OEMDEV* d, PreviewPending*) { d->bFolding = 1; d->nFoldingMode = 15; }, {173, 217}},
        {"folding mode 3", [](OEMDEV* d, PreviewPending*) { d->bFolding = 1; d->nFoldingMode = 3; }, {153, 217}},
        {"folding mode 12", [](OEMDEV* d, PreviewPending*) { d->bFolding = 1; d->nFoldingMode = 12; }, {213, 217}},
        {"folding mode without folding", [](OEMDEV* d, PreviewPending*) { d->nFoldingMode = 13; }, {}},
        {"trim, perfect and ring binding",
         [](OEMDEV* d, PreviewPending*) { d->bTrim = 1; d->bPerfectBinding = 1; d->bRingBinding = 1; }, {169, 221, 225}},
        {"a set pending bin wins",
         [](OEMDEV* d, PreviewPending* p) { d->nOutBin = 258; p->outBin = {1, 287}; }, {113}},
        {"a pending folding off wins",
         [](OEMDEV* d, PreviewPending* p) { d->bFolding = 1; d->nFoldingMode = 1; p->folding = {1, 0}; }, {}},
        {"a clear pending slot leaves the setting",
         [](OEMDEV* d, PreviewPending* p) { d->bRingBinding = 1; p->ringBinding = {0, 0}; }, {225}},
        {"pending cover tray",
         [](OEMDEV* d, PreviewPending* p) {
             // The document's tray 1001 alone would set 133. The pending tray 1004 replaces it, so
             // only 133 + 4 * 3 = 145 is set.
             d->CoverMFP.bPIFCover = 1; d->CoverMFP.nPIFCoverTray = 1001; p->frontCoverTray = {1, 1004};
         },
         {145}},
    };
    for (const Case& c : cases) {
        // A fresh sheet for each case keeps the settings and pending choices of one case out of
        // the next.
        Sheet sh;
        c.set(sh.doc(), &sh.work().previewPending);
        PrinterViewRequest r;
        // Zeroing first makes a flag that the builder leaves untouched read as 0 in set_flags.
        std::memset(&r, 0, sizeof r);
        BuildPrinterViewRequest(TRUE, &sh.page, &r, sh.doc());
        EXPECT_EQ(set_flags(r), c.flags) << c.what;
        // The unary plus makes a temporary copy, because the test macro takes its arguments by
        // reference and a reference cannot bind to a field of a packed record.
        EXPECT_EQ(+r.bHighlight, 1) << c.what;
        const DevOption* pdo = r.pDevOption;   // read by value: the record is packed
        EXPECT_EQ(pdo, GetSheetDevOption(&sh.page));
    }
}

TEST_F(PreviewPanelTest, RequestNamesTheTrayAndOnPrinterPagesOnlyThePointers)
{
    Sheet sh;
    sh.doc()->nDefaultSource = 3;
    sh.doc()->nOutBin = 258;
    PrinterViewRequest r;
    std::memset(&r, 0, sizeof r);
    BuildPrinterViewRequest(TRUE, &sh.page, &r, sh.doc());
    EXPECT_STREQ(r.szInTray, "InTray3");
    sh.work().previewPending.inTray = {1, 4};
    // Cleared again so that the name from the first build cannot pass for a result of the second.
    std::memset(&r, 0, sizeof r);
    BuildPrinterViewRequest(TRUE, &sh.page, &r, sh.doc());
    EXPECT_STREQ(r.szInTray, "InTrayManual") << "the pending tray";

    // Both records start with the same non-zero filler, so any extra byte the builder writes shows
    // up in the comparison. The sheet still has bin 258 and a pending tray set, which would fill
    // the flag at 49 and the tray name if flag 0 did not suppress them.
    std::memset(&r, 0xAB, sizeof r);
    PrinterViewRequest expected;
    std::memset(&expected, 0xAB, sizeof expected);
    expected.bHighlight = 0;
    expected.pDefs = g_pDeviceOptionDef;
    expected.pDevOption = GetSheetDevOption(&sh.page);
    BuildPrinterViewRequest(FALSE, &sh.page, &r, sh.doc());
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0) << "flag 0 writes the flag and the two pointers only";
}

TEST_F(PreviewPanelTest, PrinterViewStartsCentredAndScrollsWithinItsWidth)
{
    Sheet sh;
    // Set before WM_INITDIALOG, since the scroll range set up there depends on the view in use.
    sh.work().preview.bPrinterView = 1;
    Page pg(sh, IDC_PREVIEW_PAPER, 500);
    PreviewPanelProc(100, pg.hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sh.page));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(pg.hView, SB_HORZ, &si));
    // The picture is 640 wide and the visible part 498, so the furthest position is 640 - 498 =
    // 142 and the centre is half of that, 71.
    EXPECT_EQ(si.nPos, 71);
    EXPECT_EQ(si.nPage, 498u);
    EXPECT_EQ(si.nMax, 640);
    EXPECT_TRUE(IsWindowEnabled(pg.hView));

    struct Step {
        WPARAM code;
        int expected;
    };
    // The steps build on each other, so their order matters. A line moves by 10, from 71 to 81 and
    // back; a page right from 71 would pass the end and stops at 142. Thumb codes carry the
    // position in the high word, and 500 is likewise cut to 142. SB_ENDSCROLL leaves the position
    // alone.
    const Step steps[] = {
        {SB_LINERIGHT, 81},  {SB_LINELEFT, 71},  {SB_PAGERIGHT, 142}, {SB_LINERIGHT, 142}, {SB_PAGELEFT, 0},
        {SB_LINELEFT, 0},    {SB_RIGHT, 142},    {SB_LEFT, 0},        {MAKEWPARAM(SB_THUMBTRACK, 100), 100},
        {MAKEWPARAM(SB_THUMBPOSITION, 500), 142}, {SB_ENDSCROLL, 142},
    };
    for (const Step& s : steps) {
        SendMessageW(pg.hView, WM_HSCROLL, s.code, 0);
        EXPECT_EQ(GetScrollPos(pg.hView, SB_HORZ), s.expected) << "code " << LOWORD(s.code);
        // The position is also kept in the sheet's shared preview state, which is where another
        // page takes it from.
        EXPECT_EQ(+sh.work().preview.nScrollX, s.expected);
    }

    // A second page of the sheet keeps the position the first one scrolled to.
    Page other(sh, IDC_PREVIEW_PAPER, 500);
    PreviewPanelProc(101, other.hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sh.page));
    EXPECT_EQ(GetScrollPos(other.hView, SB_HORZ), 142);
    // One row is counted for each view control that has been subclassed, here one on each of the
    // two pages.
    EXPECT_EQ(+sh.work().preview.nRows, 2);
}

TEST_F(PreviewPanelTest, ViewChosenOnOnePageOpensOnTheOthersWithTheirToggleTexts)
{
    Sheet sh;
    Page basics(sh, IDC_PREVIEW_PAPER), quality(sh, IDC_PREVIEW_QUALITY);
    PreviewPanelProc(100, basics.hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sh.page));
    PreviewPanelProc(196, quality.hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sh.page));
    EXPECT_FALSE(IsWindowEnabled(basics.hView)) << "the paper view does not scroll";

    // The click switches the view for the whole sheet, while the toggle names the view that
    // another click would lead to: "Paper View" while the printer view is showing.
    PreviewPanelProc(100, basics.hWnd, WM_COMMAND, MAKEWPARAM(IDC_VIEW_TOGGLE, BN_CLICKED), 0);
    EXPECT_EQ(+sh.work().preview.bPrinterView, 1);
    EXPECT_EQ(basics.toggle_text(), u"Paper View");
    EXPECT_TRUE(IsWindowEnabled(basics.hView));

    // The other page takes over the shared view when it becomes active, so its toggle text and its
    // control are checked only after this notification.
    NMHDR hdr{quality.hWnd, 0, UINT(PSN_SETACTIVE)};
    PreviewPanelProc(196, quality.hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(quality.toggle_text(), u"Quality View") << "no colour device";
    EXPECT_TRUE(IsWindowEnabled(quality.hView));

    struct Case {
        LONG page;
        BOOL printerView, colour;
        LONG selectUi;
        const char16_t* text;
    };
    // The text follows the page number passed in, not the window, so one toggle serves every case.
    // With the printer view off it reads "Printer View". With it on, page 105 goes back to the
    // quality view, page 100 to the paper view, and page 196 to the paper view on a colour device
    // with nSelectColorUI 1.
    const Case cases[] = {
        {100, FALSE, FALSE, 0, u"Printer View"}, {196, FALSE, FALSE, 0, u"Printer View"},
        {100, TRUE, FALSE, 0, u"Paper View"},    {105, TRUE, FALSE, 0, u"Quality View"},
        {196, TRUE, TRUE, 2, u"Quality View"},   {196, TRUE, TRUE, 1, u"Paper View"},
        {105, TRUE, FALSE, 1, u"Quality View"},
    };
    for (const Case& c : cases) {
        pUiDeviceModel->bColorDevice = c.colour;
        pUiDeviceModel->nSelectColorUI = c.selectUi;
        SetViewToggleText(c.page, quality.hWnd, c.printerView);
        EXPECT_EQ(quality.toggle_text(), c.text) << c.page << " " << c.printerView << " " << c.selectUi;
    }
}

TEST_F(PreviewPanelTest, ControlsOfEachPageAndThe32ndPageUnscrolled)
{
    // Pages without a view control, such as 103, and the page number 0 give the id 0.
    const std::pair<LONG, int> ids[] = {{100, 1235}, {2288, 1235}, {206, 1235}, {102, 1104}, {157, 1104},
                                        {208, 1104}, {105, 1236},  {2531, 1236}, {103, 0},   {0, 0}};
    for (auto [page, id] : ids)
        EXPECT_EQ(GetPreviewCtrlId(page), id) << page;

    Sheet sh;
    // Held by pointer because Page destroys its window in the destructor. If the vector held Page
    // objects, growing it would copy them and destroy windows still in use.
    std::vector<std::unique_ptr<Page>> pages;
    // Makes one page more than the sheet has rows for, so the last control finds no free row.
    for (int i = 0; i < PREVIEW_MAX_CTRLS + 1; ++i) {
        pages.push_back(std::make_unique<Page>(sh, IDC_PREVIEW_PAPER));
        SubclassPreviewCtrl(100, pages.back()->hWnd, &sh.page);
    }
    EXPECT_EQ(+sh.work().preview.nRows, PREVIEW_MAX_CTRLS);
    sh.work().preview.bPrinterView = 1;
    SetPreviewScrollRange(100, pages.back()->hWnd, 0, &sh.page, TRUE);
    // On a subclassed control of this width SB_RIGHT would scroll to 142. Here the message reaches
    // the plain control and the position stays 0.
    EXPECT_EQ(SendMessageW(pages.back()->hView, WM_HSCROLL, SB_RIGHT, 0), 0);
    EXPECT_EQ(GetScrollPos(pages.back()->hView, SB_HORZ), 0) << "not subclassed: no scrolling";
}

TEST(PreviewPrinterInfo, OnlyAddressesAndHostNamesBecomeTheWebPage)
{
    // Anything with a colon has to pass as an IPv6 address and is put in brackets, since a bare
    // colon in a URL would start the port. The text is cut at the percent sign first, so "%3"
    // leaves nothing and is refused.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"192.168.0.5", u"http://192.168.0.5/"},
        {"printer-1.example.com", u"http://printer-1.example.com/"},
        {"fe80::1%3", u"http://[fe80::1]/"},
        {"2001:db8::7", u"http://[2001:db8::7]/"},
        {"::ffff:10.0.0.1", u"http://[::ffff:10.0.0.1]/"},
        {"", nullptr},
        {"%3", nullptr},
        {"host/../evil", nullptr},
        {"a b", nullptr},
        {"javascript:alert(1)", nullptr},
        {"x\"&calc", nullptr},
        {"fe80::1%3 /c", u"http://[fe80::1]/"},   // the zone and all after it are cut off
        {"user@host", nullptr},
    };
    for (auto [address, url] : cases) {
        // The '#' marks the buffer, so a refused address can be shown to have left it untouched.
        WCHAR buf[96] = {u'#', 0};
        const BOOL ok = BuildPrinterInfoUrl(address, buf, 96);
        EXPECT_EQ(ok, url != nullptr) << address;
        if (url)
            EXPECT_EQ(std::u16string(buf), url) << address;
        else
            EXPECT_EQ(buf[0], u'#') << "nothing written for " << address;
    }
    // The URL would need 19 characters and a terminator, 20 units against the 8 available.
    WCHAR small[8];
    EXPECT_FALSE(BuildPrinterInfoUrl("192.168.0.5", small, 8)) << "too long for the buffer";
}

TEST_F(PreviewPanelTest, PrinterInfoOpensTheBracketedAddressAndNothingWithoutOne)
{
    Sheet sh;
    Page pg(sh, IDC_PREVIEW_PAPER);
    // The call count runs on across tests, so only the difference from this value means anything.
    // It also serves below as the index of the next call recorded.
    const DWORD before = PlatGetShellCallCount();
    PreviewPanelProc(100, pg.hWnd, WM_COMMAND, MAKEWPARAM(IDC_PRINTER_INFO, BN_CLICKED), 0);
    EXPECT_EQ(PlatGetShellCallCount(), before) << "no address";
    EnablePrinterInfoButton(pg.hWnd, &sh.page);
    EXPECT_FALSE(IsWindowEnabled(pg.hInfo));

    std::strcpy(sh.work().szDeviceAddress, "fe80::1%3");
    EnablePrinterInfoButton(pg.hWnd, &sh.page);
    EXPECT_TRUE(IsWindowEnabled(pg.hInfo));
    PreviewPanelProc(100, pg.hWnd, WM_COMMAND, MAKEWPARAM(IDC_PRINTER_INFO, BN_CLICKED), 0);
    ASSERT_EQ(PlatGetShellCallCount(), before + 1);
    PlatShellCall call{};
    WCHAR file[128], args[16];
    ASSERT_TRUE(PlatGetShellCall(before, &call, file, 128, args, 16));
    EXPECT_EQ(call.dwKind, DWORD(PLATSHELL_SHELLEXECUTE));
    EXPECT_EQ(std::u16string(file), u"http://[fe80::1]/");

    // The command goes straight to the panel, whatever the state of the button, so this checks
    // that the address is examined again at the click.
    std::strcpy(sh.work().szDeviceAddress, "bad host;rm");
    PreviewPanelProc(100, pg.hWnd, WM_COMMAND, MAKEWPARAM(IDC_PRINTER_INFO, BN_CLICKED), 0);
    EXPECT_EQ(PlatGetShellCallCount(), before + 1) << "a text that is no address opens nothing";
}

TEST(PreviewQuality, ColorMatchPicksItsPair)
{
    // Each row holds the colour match value, the picture id and the mask id, the mask being the
    // picture's id plus 1. Values outside 2 to 9 fall back to the pair of value 7, 371 and 372.
    const int cases[][3] = {{2, 389, 390}, {3, 393, 394}, {4, 383, 384}, {5, 401, 402}, {6, 375, 376}, {7, 371, 372},
                            {8, 379, 380}, {9, 1084, 1085}, {0, 371, 372},  {1, 371, 372}, {10, 371, 372}, {255, 371, 372}};
    for (const auto& c : cases) {
        int image = 0, mask = 0;
        GetQualityBitmapIds(c[0], &image, &mask);
        EXPECT_EQ(image, c[1]) << c[0];
        EXPECT_EQ(mask, c[2]) << c[0];
    }
}

// Puts the stub library's DrawPrinterView into the global function table, so that a draw is
// recorded in script_ and the tests can read back the request, the rectangle and the viewport
// origin.
class PreviewPrinterViewTest : public PreviewPanelTest {
protected:
    void SetUp() override
    {
        PreviewPanelTest::SetUp();
        stub_ = LoadLibraryW(wide(VARNEL_D_STUB_PATH).c_str());
        ASSERT_TRUE(stub_);
        auto set = reinterpret_cast<PFN_StubVarnelD_SetScript>(GetProcAddress(stub_, "StubVarnelD_SetScript"));
        ASSERT_TRUE(set);
        // Cleared before the stub gets its address, so the draw count starts at 0 for every test.
        std::memset(&script_, 0, sizeof script_);
        set(&script_);
        saved_ = g_DDProc.apfn[DDP_DrawPrinterView];
        g_DDProc.apfn[DDP_DrawPrinterView] = GetProcAddress(stub_, "DrawPrinterView");
    }
    void TearDown() override
    {
        // The table entry goes back before the library is freed, or it would point into unloaded
        // code. The stub is also given a null script, as script_ ends with the fixture.
        g_DDProc.apfn[DDP_DrawPrinterView] = saved_;
        if (stub_) {
            reinterpret_cast<PFN_StubVarnelD_SetScript>(GetProcAddress(stub_, "StubVarnelD_SetScript"))(nullptr);
            FreeLibrary(stub_);
        }
        PreviewPanelTest::TearDown();
    }
    // Copies out the request of the latest recorded draw, so it means something only after at
    // least one draw.
    PrinterViewRequest last() const
    {
        PrinterViewRequest r;
        std::memcpy(&r, script_.abLastViewRequest, sizeof r);
        return r;
    }
    HMODULE stub_ = nullptr;
    StubDScript script_;
    FARPROC saved_ = nullptr;
    // Must stay declared before dc_, which is initialised from it.
    previewtest::MemoryDc mem_{700, 400};
    HDC dc_ = mem_.dc;
};

TEST_F(PreviewPrinterViewTest, DispatcherDrawsThePrinterScrolledAndAtLeastFullWidth)
{
    Sheet sh;
    Page pg(sh, IDC_PREVIEW_PAPER, 500);
    sh.doc()->nOutBin = 287;
    const RECT item{0, 0, 500, 300};

    DrawPreviewPanel(100, pg.hWnd, dc_, &item, &sh.page, 0);
    EXPECT_EQ(script_.nViewDraws, 0u) << "the paper view";

    sh.work().preview.bPrinterView = 1;
    // Sent after the view is switched, so that the control gets its scroll range and the centred
    // position 71 that the draw uses.
    PreviewPanelProc(100, pg.hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&sh.page));
    DrawPreviewPanel(100, pg.hWnd, dc_, &item, &sh.page, 0);
    ASSERT_EQ(script_.nViewDraws, 1u);
    EXPECT_EQ(+last().bHighlight, 1);
    EXPECT_EQ(set_flags(last()), std::vector<int>{113});
    // The picture is inset by 2 from the item, which gives the bottom 300 - 2 = 298. The right
    // edge would be 498 by the same rule but is pushed out to hold the full 640.
    EXPECT_EQ(script_.rcLastView.left, 2);
    EXPECT_EQ(script_.rcLastView.top, 2);
    EXPECT_EQ(script_.rcLastView.right, 2 + 640) << "widened to the picture's width";
    EXPECT_EQ(script_.rcLastView.bottom, 298);
    EXPECT_EQ(script_.ptLastViewportOrg.x, -71) << "scrolled to the control's position";
    POINT org{};
    GetViewportOrgEx(dc_, &org);
    EXPECT_EQ(org.x, 0) << "the origin is put back";

    // The printer pages draw the configuration only; a frozen draw shows the frozen copy.
    Page printer(sh, IDC_PREVIEW_PRINTER, 700);
    // Page 156 draws the printer even with the sheet's printer view off. Bin 287 is still set in
    // the document, yet no flag appears because the request is built without highlighting.
    sh.work().preview.bPrinterView = 0;
    DrawPreviewPanel(156, printer.hWnd, dc_, &item, &sh.page, 0);
    ASSERT_EQ(script_.nViewDraws, 2u);
    EXPECT_EQ(+last().bHighlight, 0);
    EXPECT_TRUE(set_flags(last()).empty());

    sh.work().preview.bPrinterView = 1;
    // The frozen copy now has bin 258 while the live document keeps 287, so flag 49 instead of 113
    // shows which of the two was drawn.
    GetSheetPreviewDMode(&sh.page)->nOutBin = 258;
    DrawPreviewPanel(100, pg.hWnd, dc_, &item, &sh.page, PREVIEW_FROZEN);
    EXPECT_EQ(set_flags(last()), std::vector<int>{49});

    // The count stays at 3, the frozen draw being the third. TearDown puts the saved entry back.
    g_DDProc.apfn[DDP_DrawPrinterView] = nullptr;
    DrawPreviewPanel(100, pg.hWnd, dc_, &item, &sh.page, 0);
    EXPECT_EQ(script_.nViewDraws, 3u) << "not bound: nothing";
}

}  // namespace
