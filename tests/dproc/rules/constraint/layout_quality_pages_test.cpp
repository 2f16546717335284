// The Layout and monochrome Quality pages on a property sheet of the sample queue, played by script:
// their lists and refresh rules, their handlers, and the fields leaving the Layout page derives for
// the renderer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/model/options/option_names.h"
#include "common/section_readers.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/pages/quality/quality_mono_page.h"
#include "plat/codepage.h"
#include "plat/commctrl.h"
#include "plat/uiscript.h"
#include "dproc/doc_page_fixture.h"
#include "dproc/security_fixture.h"

namespace {

const WCHAR kQueue[] = u"Layout Queue";

// Runs a callback on an open page of this template. The tests set the model and doc() before
// on_page, because the lists and check boxes are filled from them as the page opens.
class LayoutPage : public DocPageSheet {
protected:
    LayoutPage() : DocPageSheet(kQueue, LAYOUT_TEMPLATE_TALL, Prc_DocPaper2Proc) {}
};

class QualityMonoPage : public DocPageSheet {
protected:
    QualityMonoPage() : DocPageSheet(kQueue, QUALITY_TEMPLATE_TALL, Prc_DocQualityMonoProc) {}
};

// Builds an option list in memory. Rows with a key are numbered in sequence from first, so six
// keys at the default get 0 to 5, and a row with an empty key keeps the value it had. The vector
// owns the rows: a model pointer to its first head is good only while the vector lives and is not
// resized.
std::vector<PlainOptionItem> rows(std::initializer_list<const char*> keys, LONG first = 0)
{
    std::vector<PlainOptionItem> v;
    securitytest::AddOptionRows(v, keys);
    LONG value = first;
    for (auto& r : v)
        if (r.head.key[0]) r.head.value = value++;
    return v;
}

}  // namespace

TEST_F(LayoutPage, TheNupListOffersPostersOnlyWithTheModelSwitch)
{
    // The page is opened afresh for both switch values, since its list is filled from the model.
    // Looking at the last key is enough: the posters follow the n-up choices, so without them the
    // list ends at 16up.
    for (LONG poster : {1, 0}) {
        pUiDeviceModel->bPoster = poster;
        std::vector<std::string> got;
        on_page([&](HWND page, PageContext) { got = keys(page, 1025); });
        // back() on an empty vector is undefined, so an unfilled list has to stop the test here.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), poster ? "4x4" : "16up");
    }
}

TEST_F(LayoutPage, TurnedCombinationsDropTheRepeatsOfTheWrongClass)
{
    auto list = rows({"Off", "TwoRepeatR_L", "TwoRepeatR_R", "TwoRepeatR_U", "TwoRepeatR_D", "Turned"});
    // The other rows keep 0 to 4 as values. Giving the last one 7 sets its value apart from its
    // index 5 and matches the nLayoutMode used below.
    list[5].head.value = 7;
    pUiDeviceModel->pCombination = &list[0].head;
    pUiDeviceModel->bEngine2in1 = 1;
    struct {
        BYTE nup;
        std::vector<std::string> expected;
    } const cases[] = {
        {1, {"Off", "TwoRepeatR_U", "TwoRepeatR_D", "Turned"}},   // 2up
        {2, {"Off", "TwoRepeatR_L", "TwoRepeatR_R", "Turned"}},   // 4up
    };
    for (const auto& c : cases) {
        doc().nOrientation = 1;
        doc().bNup = 1;
        doc().nNup = c.nup;
        doc().bLayout = 1;
        doc().nLayoutMode = 7;
        std::vector<std::string> got;
        on_page([&](HWND page, PageContext ctx) {
            // Both fields are set again on the open page and the combo refilled directly, so the
            // list depends on these values and not on what opening the page may have written.
            doc().nNup = c.nup;
            doc().nLayoutMode = 7;
            FillCombinationCombo(page, ctx);
            got = keys(page, 1031);
        });
        EXPECT_EQ(got, c.expected) << int(c.nup);
    }
}

TEST_F(LayoutPage, BookletTakesTheBindingMarginAway)
{
    pUiDeviceModel->bBindingShift = 1;
    pUiDeviceModel->bBookletPrint = 1;
    doc().bBinding = 1;
    // Each flag starts as the opposite of what is expected, so a callback that stops early at its
    // ASSERT, which leaves only the lambda, still fails the checks below.
    bool margin = true, edge = true, label = true, booklet = false;
    on_page([&](HWND page, PageContext ctx) {
        // The box has to start checked, or finding it clear after the booklet choice would prove
        // nothing.
        EXPECT_TRUE(IsDlgButtonChecked(page, 1288));
        ASSERT_TRUE(choose(page, 1286, 3));
        UpdateLayoutControls(page, ctx);
        // One flag covers both states: the margin box must end up neither checked nor enabled.
        margin = IsDlgButtonChecked(page, 1288) || enabled(page, 1288);
        edge = enabled(page, 1046);
        label = enabled(page, 1049);
        booklet = enabled(page, 1128);
    });
    EXPECT_EQ(+doc().nDuplex, 3);
    EXPECT_EQ(+doc().bBinding, 0);
    EXPECT_FALSE(margin);
    EXPECT_FALSE(edge);
    EXPECT_FALSE(label);
    EXPECT_TRUE(booklet);
}

TEST_F(LayoutPage, BindingPositionModelsShowTheirListInItsOrder)
{
    auto list = rows({"TopBinding", "LeftBinding"});
    // The names are UTF-16, so they are copied by bytes; sizeof of the literal includes its
    // terminator, here 9 units or 18 bytes.
    std::memcpy(list[0].head.name, u"Top side", sizeof u"Top side");
    std::memcpy(list[1].head.name, u"Left side", sizeof u"Left side");
    pUiDeviceModel->pBindingEdge_MFP = &list[0].head;
    pUiDeviceModel->bBindingEdge4Bind = 0;
    doc().nDuplex = 2;
    doc().nBinding = 3;   // not offered: the first choice is taken and written back
    std::vector<std::string> got;
    std::u16string firstName;
    std::string chosen;
    on_page([&](HWND page, PageContext) {
        got = keys(page, 1046);
        // The item data is a pointer to the option row, which is how the displayed name can be
        // read back while the page is open.
        firstName = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(page, 1046, CB_GETITEMDATA, 0, 0))->name;
        chosen = selected_key(page, 1046);
    });
    EXPECT_EQ(got, (std::vector<std::string>{"TopBinding", "LeftBinding"}));
    EXPECT_EQ(firstName, u"Top side");
    EXPECT_EQ(chosen, "TopBinding");
    // The row itself has the value 0 from rows(), yet 17 is stored: nBinding holds a code
    // belonging to the chosen key, not the row's number.
    EXPECT_EQ(+doc().nBinding, 17);
}

TEST_F(LayoutPage, LeavingDerivesTheRendererFields)
{
    pUiDeviceModel->bPoster = 1;
    pUiDeviceModel->bBookletPrint = 1;
    // The inputs come first, then the derived fields. The border field follows a different setting
    // in each mode: the cut lines for a poster (1 gives 2, and the n-up border is ignored, as the
    // 3x3 row shows), bNupBorder_ui for plain n-up, and bBookletBorder once duplex is 3.
    struct {
        const char* what;
        BYTE nup;            // chosen in the combo
        BYTE duplex;
        BYTE posterLine, bookletBorder, nupBorderUi;
        BYTE posterPages, nupPages, nupBorder, posterBorder;
    } const cases[] = {
        {"2x2 poster with cut lines", 7, 1, 1, 0, 0, 2, 1, 2, 1},
        {"3x3 poster without lines", 8, 1, 0, 0, 1, 3, 1, 0, 0},
        {"4up with its border", 2, 1, 0, 0, 1, 1, 1, 1, 0},
        {"booklet with its border over 4up", 2, 3, 0, 1, 0, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the defaults keeps fields derived for one row from satisfying the next.
        doc() = BuiltInDefaultOEMDev;
        doc().bNup = 1;
        doc().bScaleAuto = 1;   // posters print only at the automatic zoom
        doc().nDuplex = c.duplex;
        doc().nPosterMarginLine = c.posterLine;
        doc().bBookletBorder = c.bookletBorder;
        doc().bNupBorder_ui = c.nupBorderUi;
        doc().nBookletOrder = 2;
        BOOL kept = TRUE;
        on_page([&](HWND page, PageContext ctx) {
            ASSERT_TRUE(choose(page, 1025, c.nup));
            // The poster count must be right before the page is validated; the other derived
            // fields are read only after leaving.
            EXPECT_EQ(+doc().byPosterPages, c.posterPages) << "set as the combo is read";
            kept = ValidateLayoutPage(page, ctx);
        });
        // FALSE means the page may be left. The variable starts as TRUE so that a callback cut
        // short cannot pass.
        EXPECT_FALSE(kept);
        EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
        EXPECT_EQ(+doc().nNup, c.nup);
        EXPECT_EQ(+doc().byNupPages, c.nupPages);
        EXPECT_EQ(+doc().bNupBorder, c.nupBorder);
        EXPECT_EQ(+doc().bPosterBorder, c.posterBorder);
        // The order 2 set above reaches the renderer field only for the booklet row; the other
        // rows get 1.
        EXPECT_EQ(+doc().byBookletOrder, c.duplex == 3 ? 2 : 1);
    }
}

TEST_F(LayoutPage, ChapterPagesAreCheckedAndWrittenInNormalForm)
{
    pUiDeviceModel->bChapter = 1;
    pUiDeviceModel->nChapterMax = 100;
    pUiDeviceModel->nChapterMaxCnt = 0;   // 30 ranges
    // The odd numbers 1 to 61 are one over the 30 allowed. No two are adjacent, so they cannot be
    // merged into fewer ranges, and all lie below the maximum of 100, so only the count is at
    // fault.
    std::u16string many;   // 31 single pages
    for (int i = 1; i <= 61; i += 2) {
        if (!many.empty()) many += u',';
        for (char ch : std::to_string(i)) many += char16_t(ch);
    }
    // The accepted text is sorted and joined: 1-2 and 3 become 1-3, and 5 moves to the end. The
    // rejected ones are a page 0, a page above nChapterMax, too many ranges and an empty text;
    // each keeps the page open with one message.
    struct {
        const char16_t* text;
        BOOL kept;
        int message;            // 0: none
        const char16_t* stored;
    } const cases[] = {
        {u"5,1-2,3", FALSE, 0, u"1-3,5"},
        {u"0,4", TRUE, 232, nullptr},
        {u"2,101", TRUE, 235, nullptr},
        {many.c_str(), TRUE, 234, nullptr},
        {u"", TRUE, 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        PlatResetMessageBoxes();
        doc().bChapterMode = 1;
        std::memset(doc().szChapterPage, 0, sizeof doc().szChapterPage);
        // Neither TRUE nor FALSE, so a validation that never ran matches no row.
        BOOL kept = -1;
        on_page([&](HWND page, PageContext ctx) {
            SetDlgItemTextW(page, 1147, c.text);
            kept = ValidateLayoutPage(page, ctx);
        });
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(PlatGetMessageBoxCount(), c.message ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(std::u16string(doc().szChapterPage), c.stored);
        }
    }
}

TEST(LayoutChapterText, LongTextIsCutWithoutSplittingADoubleByteCharacter)
{
    // The limit is 511 bytes in the active code page, not characters. With two-byte characters 255
    // of them take 510 bytes and a 256th would need 512, so one byte stays unused; a single-byte
    // digit in front fills it.
    struct {
        UINT codePage;
        std::u16string text;
        size_t maxBytes;
    } const cases[] = {
        {1252, std::u16string(600, u'7'), 511},
        {932, std::u16string(300, u'\u3042'), 510},           // two bytes each: 255 characters
        {932, u"1" + std::u16string(300, u'\u3042'), 511},    // 1 + 255 x 2
    };
    for (const auto& c : cases) {
        // Set before the limit is applied, because both the cut and the CP_ACP conversion below
        // depend on it.
        PlatSetACP(c.codePage);
        HWND e = CreateWindowExW(0, u"EDIT", u"", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
        SetWindowTextW(e, c.text.c_str());
        // Cutting replaces the text, so the caret is placed at 5 to check that the user's position
        // survives.
        SendMessageW(e, EM_SETSEL, 5, 5);
        EXPECT_TRUE(LimitChapterText(e));
        WCHAR out[600] = {};
        GetWindowTextW(e, out, 600);
        char ansi[1200] = {};
        const int n = WideCharToMultiByte(CP_ACP, 0, out, -1, ansi, sizeof ansi, nullptr, nullptr);
        // With a source length of -1 the returned count includes the terminator, hence n - 1.
        EXPECT_EQ(size_t(n - 1), c.maxBytes) << c.codePage;
        DWORD a = 0, b = 0;
        SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        EXPECT_EQ(a, 5u);
        DestroyWindow(e);
    }
    PlatSetACP(1252);
}

TEST_F(QualityMonoPage, TheModelDecidesWhatIsShownAndEnabled)
{
    // The second entry stays zeroed and ends the list, as its cb is 0, which leaves one resolution
    // to choose from.
    std::vector<ResolutionEntry> one(2);
    one[0].cb = sizeof(ResolutionEntry);
    std::strcpy(one[0].key, "Reso600");
    auto level = rows({"Smoothing_op1"});
    // The lists hold control ids. Compression shows the difference between hiding and disabling:
    // 1300 is enabled for a monochrome job and stays visible but disabled for a colour one.
    struct {
        const char* what;
        LONG outline, oneResolution, oneLevel, compression;
        BYTE colorMode;
        std::vector<int> hidden, shownIds, disabled, enabledIds;
    } const cases[] = {
        {"one resolution", 0, 1, 0, 1, 0, {1165, 1013, 1297}, {2344, 2352}, {}, {1300}},
        {"outline", 1, 0, 0, 1, 0, {2344, 2345, 2352, 2353, 3284, 3285}, {3341, 1013}, {}, {}},
        {"one smoothing level", 0, 0, 1, 1, 0, {}, {2345}, {2345}, {}},
        {"compression of a colour job", 0, 0, 0, 1, 1, {}, {1300}, {1299, 1300}, {}},
    };
    // Put back before each row, so a switch or list pointer set for one row does not carry into
    // the next.
    const UiDeviceModel saved = *pUiDeviceModel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *pUiDeviceModel = saved;
        pUiDeviceModel->bOutline = c.outline;
        pUiDeviceModel->bSmoothing = pUiDeviceModel->bSmoothing_op = 1;
        pUiDeviceModel->bImageCompression = c.compression;
        if (c.oneResolution) pUiDeviceModel->pResolution = reinterpret_cast<OptionItem*>(one.data());
        if (c.oneLevel) pUiDeviceModel->pSmoothing_op = &level[0].head;
        doc().bSmoothing = 1;
        doc().nColorMode = c.colorMode;
        // A failure is coded by its kind: the plain id was shown but should be hidden, a negative
        // id was missing, +100000 was enabled but should not be, +200000 was disabled. So 102345
        // says that control 2345 was wrongly enabled.
        std::vector<int> wrong;
        on_page([&](HWND page, PageContext) {
            for (int id : c.hidden) if (shown(page, id)) wrong.push_back(id);
            for (int id : c.shownIds) if (!shown(page, id)) wrong.push_back(-id);
            for (int id : c.disabled) if (enabled(page, id)) wrong.push_back(id + 100000);
            for (int id : c.enabledIds) if (!enabled(page, id)) wrong.push_back(id + 200000);
        });
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first " << (wrong.empty() ? 0 : wrong[0]);
    }
}

TEST_F(QualityMonoPage, AResolutionWritesItsRowAndPrintBlackKeepsItsOrder)
{
    std::vector<LONG> blacks;
    on_page([&](HWND page, PageContext) {
        ASSERT_TRUE(choose(page, 1013, 2));
        HWND c = GetDlgItem(page, 2356);
        // Values are collected by list index, so the comparison below also fixes the display order
        // 2, 0, 1, which is not the numeric one.
        for (LRESULT i = 0; i < SendMessageW(c, CB_GETCOUNT, 0, 0); ++i)
            blacks.push_back(reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0))->value);
    });
    EXPECT_EQ(+doc().byResolution, 2);
    EXPECT_EQ(+doc().nResoH, 600);
    EXPECT_EQ(+doc().nResoV, 600);
    EXPECT_EQ(+doc().nBitsPixel, 1);
    EXPECT_EQ(blacks, (std::vector<LONG>{2, 0, 1}));
}

TEST_F(QualityMonoPage, WithOutlineLeavingAndDefaultLeaveSmoothingAlone)
{
    pUiDeviceModel->bOutline = 1;
    doc().bSmoothing = 1;
    doc().nSmoothing = 2;
    doc().bThinning = 1;
    def().bSmoothing = 0;
    def().bThinning = 0;
    // Toner save is the counter-check: it must change to the default, which proves that the reset
    // ran while smoothing and thinning were left alone.
    doc().bTonerSave = 1;
    def().bTonerSave = 0;
    on_page([&](HWND page, PageContext ctx) {
        // With outline on these boxes are hidden. Clearing them, with the defaults also at 0,
        // means that either leaving or Default would turn the fields to 0 if it still handled
        // them.
        CheckDlgButton(page, 2344, BST_UNCHECKED);
        CheckDlgButton(page, 2352, BST_UNCHECKED);
        ValidateQualityMonoPage(page, ctx);
        ResetQualityMonoToDefault(page, ctx);
    });
    EXPECT_EQ(+doc().bSmoothing, 1);
    EXPECT_EQ(+doc().nSmoothing, 2);
    EXPECT_EQ(+doc().bThinning, 1);
    EXPECT_EQ(+doc().bTonerSave, 0) << "the Default button restores what the page shows";
}

TEST_F(LayoutPage, HelpWritesTheTextFitCheckWhileTheTestKeysAreHeld)
{
    DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4), 0u);
    // Control and Shift are held in both rounds and only Alt varies, so Alt alone decides between
    // the help call and the text check.
    PlatSetKeyState(VK_LCONTROL, TRUE, FALSE);
    PlatSetKeyState(VK_LSHIFT, TRUE, FALSE);
    for (bool alt : {false, true}) {
        PlatSetKeyState(VK_LMENU, alt, FALSE);
        PlatTakeDebugOutput(nullptr, 0);
        const DWORD helpCalls = PlatGetShellCallCount();
        on_page([&](HWND page, PageContext) {
            PSHNOTIFY n{};
            // The notification is sent as the property sheet would send it, with the sheet, the
            // page's parent, as its source.
            n.hdr.hwndFrom = GetParent(page);
            n.hdr.code = UINT(PSN_HELP);
            SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        });
        // The first call asks for the length, the second fetches the text; the extra unit holds
        // the terminator and is dropped by the resize.
        const DWORD cch = PlatTakeDebugOutput(nullptr, 0);
        std::u16string out(cch + 1, u'\0');
        PlatTakeDebugOutput(out.data(), cch + 1);
        out.resize(cch);
        const std::string text(out.begin(), out.end());
        // Without Alt exactly one shell call opens the help and no report is written; with Alt the
        // report replaces the help.
        EXPECT_EQ(PlatGetShellCallCount(), helpCalls + (alt ? 0 : 1)) << alt;
        EXPECT_EQ(text.find("Layout Tab") != std::string::npos, alt) << text;
    }
    // Releases the keys, which would otherwise still count as held in later tests.
    PlatResetInputState();
}

TEST_F(LayoutPage, ABookletWithBothCoversTakesTheFrontCoverTrayForTheBack)
{
    pUiDeviceModel->bBookletPrint = 1;
    pUiDeviceModel->bFCoverPrintByDriver = 1;
    pUiDeviceModel->bBCoverPrintByDriver = 1;
    doc().bFrontCover = 1;
    // The two trays differ, so the final 259 can only have come from the front cover. Choosing
    // duplex 3 is the only action taken on the page.
    doc().nFrontCoverTray = 259;
    doc().nBackCoverTray = 7;
    on_page([&](HWND page, PageContext) { ASSERT_TRUE(choose(page, 1286, 3)); });
    EXPECT_EQ(+doc().nBackCoverTray, 259);
}
