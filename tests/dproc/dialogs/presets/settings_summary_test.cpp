// The settings summary: its label table, tabs, list columns and separator rows, reading a preset for
// display, and the rows of the Basics and Layout pages.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/section_readers.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/dialogs/presets/settings_summary.h"
#include "dproc/dialogs/presets/summary_rows.h"
#include "plat/commctrl.h"
#include "dproc/preset_fixture.h"
#include "wrx_compile.h"

namespace {

// Drives the summary page builders against a test sheet and reads the resulting list view back as
// plain rows. A test sets fields in the fixture's preset and device model, Build runs one page
// builder on the hidden list view, and Rows, Labels or Shown turn its items into values to
// compare. The loaded label table maps keys to themselves, so rows are found by key, not by
// translated text. Option vocabularies, the label table, the Nup names and the code page are
// shared by the whole process, so what a test renames there is reset before the next one.
struct Row {
    std::string label;
    int indent;
    // Holds one of the SUMMARY_IMAGE_ values. Shown treats zero as no check box, so
    // SUMMARY_IMAGE_NONE has to stay zero.
    int image;
    std::string v1, v2;
    // The item's lParam: 1 on separator rows and 0 on an ordinary row, as the separator test
    // checks.
    LPARAM data;
};

// Characters outside ASCII become '?', which is enough for keys and digits. The code page test
// compares wcell results in hex instead, because two different letters would look alike here.
std::string u8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
    return out;
}

// Reads one cell at full width. The message takes the row in wParam and the column from iSubItem,
// and the zeroed buffer yields an empty string if nothing is written.
std::u16string wcell(HWND list, int row, int col)
{
    WCHAR buf[SUMMARY_TEXT_CCH] = {};
    LVITEMW it{};
    it.iSubItem = col;
    it.pszText = buf;
    it.cchTextMax = SUMMARY_TEXT_CCH;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&it));
    return buf;
}

std::string cell(HWND list, int row, int col) { return u8(wcell(list, row, col)); }

// Takes a snapshot of the list, so the rows stay valid after the list is rebuilt or destroyed.
std::vector<Row> Rows(HWND list)
{
    std::vector<Row> out;
    const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        LVITEMW it{};
        // The list view fills in just the fields named in the mask, so indent, image and lParam
        // have to be asked for here. The three texts are fetched apart through cell.
        it.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
        it.iItem = i;
        SendMessageW(list, LVM_GETITEMW, 0, LPARAM(&it));
        out.push_back({cell(list, i, 0), it.iIndent, it.iImage, cell(list, i, 1), cell(list, i, 2), it.lParam});
    }
    return out;
}

// The labels of the test's table are their keys, so rows read as the keys they were made from.
const char* const kKeys[] = {
    "ES_Orientation", "ES_Portrait", "ES_Landscape", "ES_PaperSize", "ES_OutPaperSize", "ES_PaperProfile",
    "ES_FeedDirection", "ES_FullBleed", "ES_ZoomAuto", "ES_ZoomManual", "ES_InTray", "ES_MediaType",
    "ES_MediaWeight", "ES_MediaColor", "ES_PaperColorName", "ES_MediaPrePunched", "ES_Copies", "ES_Collate",
    "ES_Offset_SortOn", "ES_Offset_SortOnCopies", "ES_Offset_SortOnSheets", "ES_Offset_SortOnSheetsCopies",
    "ES_Offset_SortOff", "ES_Offset_SortOffSheets", "ES_Offset_SortOffCopiesRelay", "ES_Nup", "ES_NupStyle",
    "ES_BorderLine", "ES_PosterMarginLine", "ES_Chapter", "ES_ChapterText", "ES_DoubleSides",
    "ES_BookletBinding", "ES_BookletBorder", "ES_BindingEdge", "ES_BindingShift", "ES_ImageShift",
    "ES_ImgShiftMFP_Setup", "ES_ImgShiftMFP_Driver", "ES_ImgShiftMFP_Printer", "ES_ImgShiftMFP_Unit",
    "ES_ImgShiftMFP_MM", "ES_ImgShiftMFP_Inch", "ES_ImgShiftMFP_Front", "ES_ImgShiftMFP_FrontL",
    "ES_ImgShiftMFP_FrontR", "ES_ImgShiftMFP_FrontT", "ES_ImgShiftMFP_FrontB", "ES_ImgShiftMFP_FrontI",
    "ES_ImgShiftMFP_FrontO", "ES_ImgShiftMFP_Back", "ES_ImgShiftMFP_BackL", "ES_ImgShiftMFP_BackT",
    "ES_ImgShiftMFP_BackI", "ES_ImgShiftMFP_BackO", "ES_ImgShiftMFP_Auto", "ES_ImgShiftPOD_FrontR",
    "ES_ImgShiftPOD_FrontT", "ES_ImgShiftPOD_BackR", "ES_ImgShiftPOD_BackT", "ES_ImgShiftPOD_Tab1",
    "ES_ImgShiftPOD_Tab2", "ES_ImgShiftPOD_FrontI", "ES_ImgShiftPOD_BackI", "ES_ImgShiftPOD_Precision",
    "ES_ImageShiftPOD_PageSet", "ES_PrintPositionSetting", "ES_PrnPos_TopEdge", "ES_OverlayForPPT",
    "ES_RectOutMode", "ES_ChkBlankRatio", "ES_Resolution", "ES_ColorAdjustment", "ES_Dnst_Density",
    "ES_ColAdj_Brightness", "ES_ColAdj_Contrast", "ES_ColAdj_ToneCrv", "ES_FontSetting", "ES_FontDownload",
    "ES_FontSubstitute", "ES_FontSubTable",
};

// Writes label source in which the kKeys entries have their own key as text. ES_Zoom comes
// separately because its text is a pattern that tests vary, and extra is appended last so that its
// lines fall into the same section.
std::string LabelSource(const std::string& zoom, const std::string& extra = "")
{
    std::string s = "format sectioned\nsection Easy_ShowSetting entries\n";
    for (const char* k : kKeys) s += std::string("    ") + k + " text=\"" + k + "\"\n";
    s += "    ES_Zoom text=\"" + zoom + "\"\n" + extra;
    return s;
}

// Builds one row of an option list. The tests put such rows in a vector and close it with an empty
// row, whose empty key marks the end of the list.
PlainOptionItem Opt(const char* key, LONG value, const std::u16string& name)
{
    PlainOptionItem r{};
    // Rows carry their own size, and the walks over option tables in these tests step by it, so a
    // row left at 0 would not lead to the next one.
    r.head.cb = OPTION_ITEM_PLAIN_CB;
    std::snprintf(r.head.key, sizeof r.head.key, "%s", key);
    r.head.value = value;
    // Stopping at 47 characters keeps a zero after the name, as the record was zeroed above.
    for (size_t i = 0; i < name.size() && i < 47; ++i) r.head.name[i] = name[i];
    return r;
}

// Owns the list view, the settings block preset_ and the set_ handed to the builders. Apart from
// pPrivate, set_ starts empty, so a page shows no watermarks, forms or per-page lists until a test
// attaches them.
class Summary : public PresetSheetTest {
protected:
    void SetUp() override
    {
        // The base goes first because Labels below writes its files under state_.dir(), which the
        // base sets up.
        PresetSheetTest::SetUp();
        Labels(LabelSource("Zoom (%d-%d%%)"));
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&icc);
        // The window is created without WS_VISIBLE and so stays hidden. Its width of 480 matters:
        // the column test derives the width of the third column from the client area.
        list_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 480, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(list_);
        InitSummaryList(list_);
        // The builders read preset_ through this pointer, so a test that assigns a fresh
        // SettingSet to set_ has to set it again.
        set_.pPrivate = &preset_;
        // preset_ has no initialiser, so without this its fields would start with whatever the
        // memory held.
        std::memset(&preset_, 0, sizeof preset_);
    }
    void TearDown() override
    {
        // The list is released while its window still exists, since the call works on the window
        // handle and takes the image list off it.
        ReleaseSummaryList(list_);
        DestroyWindow(list_);
        // The label and Nup tables live outside the fixture and would otherwise carry this test's
        // texts into the next one.
        FreeShowSettingTable();
        ResetNupTables();
        PresetSheetTest::TearDown();
    }
    // Compiles label source, writes the result to a file and loads the table from there, as the
    // program would from disk. A second call writes the same file again and loads it anew, which
    // is how a test changes labels halfway.
    void Labels(const std::string& source)
    {
        std::vector<uint8_t> image;
        std::string error;
        // A failed assertion leaves this helper but not the calling test, which then goes on with
        // the labels loaded before.
        ASSERT_TRUE(wrxc::Compile({{"labels.wrxs", source}}, {}, &image, &error)) << error;
        const std::string path = state_.dir() + "/labels.wrx";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // The path is widened byte by byte, which is right for an ASCII directory name.
        LoadShowSettingTableFromPath(std::u16string(path.begin(), path.end()).c_str());
    }
    // Nothing here empties the list, yet tests build several times and compare whole rows, so a
    // builder has to begin with an empty list.
    std::vector<Row> Build(SummaryBuilder fn)
    {
        fn(ctx(), list_, &set_);
        return Rows(list_);
    }
    // Returns the first row with that label or null. The pointer points into the vector passed in,
    // so a result taken from a temporary is good until the end of that statement.
    static const Row* Find(const std::vector<Row>& rows, const std::string& label)
    {
        for (const Row& r : rows)
            if (r.label == label) return &r;
        return nullptr;
    }
    // Shows indent as leading dots, so a row at indent 1 labelled ES_BorderLine reads
    // ".ES_BorderLine". Other than Shown, it leaves out images and values.
    static std::vector<std::string> Labels(const std::vector<Row>& rows)
    {
        std::vector<std::string> out;
        for (const Row& r : rows) out.push_back(std::string(size_t(r.indent), '.') + r.label);
        return out;
    }

    HWND list_ = nullptr;
    OEMDEV preset_;
    SettingSet set_{};
};

TEST_F(Summary, LabelTableMatchesKeysInAnyCaseAndCutsLongOnes)
{
    // Key and text are both 280 characters long, past the 259 that the table keeps. The first 259
    // characters of the key find the entry and return 259 characters of text, while the full key
    // finds nothing, as the stored key is shorter than what is asked for.
    const std::string longKey = "ES_" + std::string(277, 'k');
    const std::string longText(280, 't');
    Labels("format sectioned\nsection Easy_ShowSetting entries\n    es_copies text=\"Copies\"\n    " + longKey +
           " text=\"" + longText + "\"\n");
    struct Case {
        std::string key;
        std::string want;
    } cases[] = {
        {"ES_Copies", "Copies"},
        {"ES_COPIES", "Copies"},
        {"ES_Missing", ""},
        {longKey.substr(0, 259), std::string(259, 't')},
        {longKey, ""},
    };
    for (const Case& c : cases) {
        // Left uninitialised on purpose of the check: a missing key must still write an empty
        // string, or the comparison would read leftovers.
        WCHAR out[SUMMARY_TEXT_CCH];
        GetShowSettingText(c.key.c_str(), out);
        EXPECT_EQ(u8(out), c.want) << c.key.substr(0, 20);
    }

    // A key absent from the table keeps its row, with an empty label.
    AddSummaryRow(list_, "ES_Copies", 0, TRUE, 5, 0);
    // The arguments after the key are the indent, whether the row has a check box, its state, and
    // the row index, as the assertions below read them back.
    AddSummaryRow(list_, "ES_Missing", 2, FALSE, 0, 1);
    AddSummaryRow(list_, "ES_Copies", 1, TRUE, 0, 2);
    const std::vector<Row> rows = Rows(list_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "Copies");
    // The state given was 5, so a nonzero value counts as checked and not just 1.
    EXPECT_EQ(rows[0].image, SUMMARY_IMAGE_CHECKED);
    EXPECT_EQ(rows[1].label, "");
    EXPECT_EQ(rows[1].indent, 2);
    // Without the check box flag the row has no image, whatever its state argument says.
    EXPECT_EQ(rows[1].image, SUMMARY_IMAGE_NONE);
    EXPECT_EQ(rows[2].image, SUMMARY_IMAGE_UNCHECKED);

    // No file, no section: an empty table.
    for (const std::string& source : {std::string("format sectioned\nsection Other entries\n    a text=\"b\"\n")}) {
        Labels(source);
        EXPECT_EQ(g_nShowSettingItems, 0u);
    }
    // A path that cannot be opened drops the table loaded before, so both the count and the
    // pointer are cleared and old labels do not linger.
    LoadShowSettingTableFromPath(u"/nonexistent/VARNEL_D.WRX");
    EXPECT_EQ(g_nShowSettingItems, 0u);
    EXPECT_EQ(g_pShowSettingTable, nullptr);
}

TEST_F(Summary, TabCaptionsLoseTheirMnemonics)
{
    // A doubled ampersand stands for one literal character and a single one before a letter is
    // dropped, so "A&&&B" gives "&" from the first two and then plain "B". An ampersand at the
    // very end marks no letter and is kept.
    struct Case {
        std::u16string text;
        const char* key;
        std::string want;
    } cases[] = {
        {u"Ba&&sics", "Prop_Basic", "Ba&sics"},
        {u"&Layout", "prop_layout", "Layout"},
        {u"Cover&", "Prop_CoverPage", "Cover&"},
        {u"A&&&B", "Prop_Quality", "A&B"},
        {u"Anything", "Prop_Unknown", ""},
    };
    // Four rows are filled and the fifth stays zeroed, so its empty key ends the lookup for
    // Prop_Unknown.
    DispString table[5] = {};
    for (int i = 0; i < 4; ++i) {
        // The row looked up as "prop_layout" is stored as "Prop_Layout", so that case passes only
        // if the key comparison ignores case.
        std::snprintf(table[i].key, DISPSTR_KEY_CB, "%s", cases[i].key[0] == 'p' ? "Prop_Layout" : cases[i].key);
        table[i].ctrlIds[0] = DISPSTR_NO_CTRL;
        CopyDispText(table[i].text, DISPSTR_TEXT_CCH, cases[i].text.c_str());
    }
    for (const Case& c : cases) {
        WCHAR out[SUMMARY_TEXT_CCH];
        GetDispTextNoMnemonic(table, c.key, out);
        EXPECT_EQ(u8(out), c.want) << c.key;
    }
    // The buffer starts with a character in it, which shows that a null table still writes an
    // empty string.
    WCHAR out[SUMMARY_TEXT_CCH] = {u'x'};
    GetDispTextNoMnemonic(nullptr, "Prop_Basic", out);
    EXPECT_EQ(out[0], 0);

    // The seven tabs carry their page numbers.
    CopyDispText(g_DispSummaryBasics[0].text, DISPSTR_TEXT_CCH, u"&&Basics");
    const HWND tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_POPUP, 0, 0, 400, 24, nullptr, nullptr, nullptr, nullptr);
    InitSummaryTabs(tab);
    ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), SUMMARY_PAGES);
    for (int i = 0; i < SUMMARY_PAGES; ++i) {
        WCHAR text[64] = {};
        TCITEMW t{};
        t.mask = TCIF_TEXT | TCIF_PARAM;
        t.pszText = text;
        t.cchTextMax = 64;
        SendMessageW(tab, TCM_GETITEMW, WPARAM(i), LPARAM(&t));
        // The tab's lParam counts pages from 1 while the tab index counts from 0.
        EXPECT_EQ(t.lParam, i + 1);
        if (i == 0) {
            // The caption was stored as "&&Basics", so the tab gets its text through the same
            // removal of mnemonics.
            EXPECT_EQ(u8(text), "&Basics");
        }
    }
    DestroyWindow(tab);
    // The caption table is global, so the text put in above is cleared again for later tests.
    g_DispSummaryBasics[0].text[0] = 0;
}

TEST_F(Summary, SeparatorsFillOnlyColumnsSomeRowUses)
{
    // Columns: the row between the separators has a label and a first value, which makes those two
    // columns count as used and leaves the third unused.
    AddSummarySeparator(list_, 0);
    AddSummaryRow(list_, "ES_Copies", 0, FALSE, 0, 1);
    SetSummaryCell(list_, 1, 1, u"3");
    AddSummarySeparator(list_, 2);
    // This comes after the last row is in place, because the columns that get dashes depend on the
    // texts of the other rows.
    FillSummarySeparators(list_);
    const std::vector<Row> rows = Rows(list_);
    const std::string dashes(60, '-');
    for (int i : {0, 2}) {
        // The lParam is what tells a separator from a row whose label merely looks like dashes.
        EXPECT_EQ(rows[i].data, 1);
        EXPECT_EQ(rows[i].label, dashes);
        EXPECT_EQ(rows[i].v1, dashes);
        EXPECT_EQ(rows[i].v2, "") << "no row has text in the second value column";
    }
    EXPECT_EQ(rows[1].label, "ES_Copies");
    EXPECT_EQ(rows[1].data, 0);
}

TEST_F(Summary, SecondValueColumnTakesTheRestAndAutosizingWidensIt)
{
    const HWND narrow = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    InitSummaryList(narrow);
    // The first two columns take 150 and 100, more than the 200 the window offers. The remainder
    // would be -50, so the third column gets 0 and not a negative width.
    EXPECT_EQ(SendMessageW(narrow, LVM_GETCOLUMNWIDTH, 0, 0), 150);
    EXPECT_EQ(SendMessageW(narrow, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    EXPECT_EQ(SendMessageW(narrow, LVM_GETCOLUMNWIDTH, 2, 0), 0);
    EXPECT_EQ(SendMessageW(narrow, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    AddSummaryRow(narrow, "ES_Copies", 0, FALSE, 0, 0);
    SetSummaryCell(narrow, 0, 2, u"a second value wide enough to need room");
    AutoSizeSummaryColumns(narrow);
    // Sizing by content gives the third column room again, although it started at zero width.
    EXPECT_GT(SendMessageW(narrow, LVM_GETCOLUMNWIDTH, 2, 0), 100);
    ReleaseSummaryList(narrow);
    // The image list must be gone from the control after the release, while the window itself
    // still exists.
    EXPECT_EQ(SendMessageW(narrow, LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);
    DestroyWindow(narrow);

    RECT rc{};
    GetClientRect(list_, &rc);
    // In a client area wide enough, the third column gets what is left after 150 + 100, so 480
    // pixels leave 230.
    EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 2, 0), rc.right - 250);
}

TEST_F(Summary, PresetIsReadWithEveryGroupAndBadTextLeavesTheListAlone)
{
    // The sheet's lists are loaded before a preset is taken from the sheet.
    LoadSheetLists(ctx());
    blk()->nCopies = 7;
    blk()->nPaperSize = 9;
    // All eight group flags are off, yet the summary is still expected to show the stored values.
    const BYTE none[8] = {};
    EasySetPreset* p = PresetOfSheet(u"Only Basics", none);
    ASSERT_TRUE(p);
    // The sheet moves on; the preset still holds its own copies and paper, whatever its flags say.
    blk()->nCopies = 2;
    blk()->nPaperSize = 11;
    // The block starts from the sheet with 2 copies and paper 11, so the 7 and 9 expected below
    // can come from nowhere but the preset.
    preset_ = *blk();
    // The set returned belongs to the caller and is released with FreeSettingSet, apart from the
    // preset, which has its own FreePreset.
    SettingSet* set = ParsePresetForSummary(h_, p, &preset_);
    ASSERT_TRUE(set);
    // The unary plus passes a copy of the value, so the assertion does not bind a reference to a
    // field inside the block.
    EXPECT_EQ(+preset_.nCopies, 7);
    EXPECT_EQ(+preset_.nPaperSize, 9);
    EXPECT_EQ(+p->header.restore[0], 0) << "the preset itself is not changed";
    FreeSettingSet(set);
    FreePreset(p);

    EasySetPreset* bad = RawPreset(u"Bad", 0);
    preset_ = *blk();
    // A preset whose text cannot be read gives null, and the caller still has to free the preset
    // itself.
    EXPECT_EQ(ParsePresetForSummary(h_, bad, &preset_), nullptr);
    FreePreset(bad);
    AddSummaryRow(list_, "ES_Copies", 0, FALSE, 0, 0);
    // With a null set the page is not built and the list is not emptied, so the row added just
    // before stays.
    ShowSummaryPage(ctx(), list_, nullptr, 1);
    EXPECT_EQ(Rows(list_).size(), 1u);
}

// ---- Basics ----

TEST_F(Summary, BasicsPaperTexts)
{
    // The sheet gets a plain pointer to these lists, so they must outlive the calls below, and the
    // pointer is taken back before they go.
    auto lists = std::make_unique<dmode::SheetPaperLists>();
    dmode::PaperListEntry custom{};
    custom.cb = sizeof custom;
    custom.nValue = custom.nPaperId = 512;
    CopyDispText(custom.szName, 36, u"Poster");
    // Sizes are in micrometres and an inch is 25400 of them, so 215900 by 279400 is 8.5 by 11
    // inches.
    custom.nWidthUm = 215900;
    custom.nLengthUm = 279400;
    custom.nUnit = 1;
    // An empty entry closes the list.
    lists->in = {custom, dmode::PaperListEntry{}};
    lists->out = lists->in;
    work()->pPaperLists = lists.get();

    // Paper 256 takes its size from the preset's user-defined fields, with millimetres in tenths,
    // so 2975 reads 297.5. Paper 512 is found in the list and brings its own name, size and unit.
    // In the third case output paper 356 gives the same text as the input paper.
    struct Case {
        const char* what;
        bool mfp;
        BYTE sheetUnit;
        SHORT in, out;
        SIZE16 mm;
        SIZE32 inch;
        std::string wantIn, wantOut;
    } cases[] = {
        {"inches on the MFP kind", true, 1, 256, 256, {2159, 2794}, {8500, 11000}, " (8.5x11\")", " (8.5x11\")"},
        {"millimetres in tenths", false, 0, 256, 256, {2100, 2975}, {0, 0}, " (210x297.5mm)", " (210x297.5mm)"},
        {"same as input without its option", false, 0, 256, 356, {2100, 2975}, {0, 0}, " (210x297.5mm)", " (210x297.5mm)"},
        {"list paper in hundredths", false, 0, 512, 512, {}, {}, "Poster (8.5x11\")", "Poster (8.5x11\")"},
        {"list paper in thousandths", true, 0, 512, 512, {}, {}, "Poster (8.5x11\")", "Poster (8.5x11\")"},
    };
    for (const Case& c : cases) {
        // Selects the finer inch figures: 8.5 inches is 8500 thousandths with it and 850
        // hundredths without, and both have to print as 8.5.
        model_->bPaperFigureMFP = c.mfp;
        // The unit is taken from the sheet's block. The preset gets the opposite unit on the next
        // line, so reading the wrong one would swap inches and millimetres in the text.
        blk()->byUnitInUserDefPaper = blk()->byUnitOutUserDefPaper = c.sheetUnit;
        preset_.byUnitInUserDefPaper = preset_.byUnitOutUserDefPaper = BYTE(1 - c.sheetUnit);  // never read
        preset_.nPaperSize = c.in;
        preset_.nOutPaperSize = c.out;
        preset_.sizInUserDefPaperMM = preset_.sizOutUserDefPaperMM = c.mm;
        preset_.sizInUserDefPaperIN = preset_.sizOutUserDefPaperIN = c.inch;
        WCHAR in[SUMMARY_TEXT_CCH], out[SUMMARY_TEXT_CCH];
        FormatSummaryPaperNames(ctx(), &preset_, in, out);
        EXPECT_EQ(u8(in), c.wantIn) << c.what;
        EXPECT_EQ(u8(out), c.wantOut) << c.what;
    }
    // The lists end with this scope, so the sheet must not keep their address.
    work()->pPaperLists = nullptr;
}

// The texts of custom sizes agree with decimal arithmetic for a sweep of sizes.
TEST_F(Summary, BasicsPaperSizesAgreeWithDecimalPeer)
{
    auto lists = std::make_unique<dmode::SheetPaperLists>();
    work()->pPaperLists = lists.get();
    // One collects the input for the script and the other our texts, line for line in the same
    // order.
    std::string sizes, ours;
    for (int mfp = 0; mfp < 2; ++mfp)
        for (int unit = 0; unit < 2; ++unit)
            for (LONG um = 98765; um < 1300000; um += 37337) {
                // The sweep runs from 98765 in steps of 37337 and gives 33 widths below 1300000.
                // With two units and two figure settings that makes 132 lines.
                dmode::PaperListEntry e{};
                e.cb = sizeof e;
                e.nValue = e.nPaperId = 520;
                e.nWidthUm = um;
                // The length is derived from the width but falls elsewhere between two rounding
                // steps: 98765 gives 148147 + 7 = 148154. In millimetres the pair reads
                // 98.8x148.2.
                e.nLengthUm = um * 3 / 2 + 7;
                e.nUnit = SHORT(unit);
                lists->in = {e, dmode::PaperListEntry{}};
                model_->bPaperFigureMFP = mfp;
                // The value matches the single list entry, whose name is empty, so the text starts
                // with the space before the bracket.
                preset_.nPaperSize = 520;
                WCHAR in[SUMMARY_TEXT_CCH], out[SUMMARY_TEXT_CCH];
                FormatSummaryPaperNames(ctx(), &preset_, in, out);
                ours += u8(in) + "\n";
                sizes += std::to_string(mfp) + " " + std::to_string(unit) + " " + std::to_string(e.nWidthUm) + " " +
                         std::to_string(e.nLengthUm) + "\n";
            }
    work()->pPaperLists = nullptr;
    const std::string input = state_.dir() + "/sizes.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the script opens it.
    std::ofstream(input) << sizes;
    // The peer rounds to the nearest step by adding half a step before an integer division: 100
    // micrometres for tenths of a millimetre, 254 for hundredths of an inch, and 25.4, scaled by
    // ten, for thousandths. So 215900 gives (2159000 + 127) // 254 = 8500, printed as 8.5.
    // Normalising drops trailing zeros, and the 'f' format keeps a value such as 10 from printing
    // as 1E+1.
    const char* script =
        "import sys\n"
        "from decimal import Decimal\n"
        "def d(v, q):\n"
        "    t = format((Decimal(v) / q).normalize(), 'f')\n"
        "    return t\n"
        "for line in open(sys.argv[1]):\n"
        "    mfp, unit, w, h = map(int, line.split())\n"
        "    if unit == 0:\n"
        "        print(' (%sx%smm)' % (d((w + 50) // 100, 10), d((h + 50) // 100, 10)))\n"
        "    elif mfp:\n"
        "        print(' (%sx%s\")' % (d((w * 10 + 127) // 254, 1000), d((h * 10 + 127) // 254, 1000)))\n"
        "    else:\n"
        "        print(' (%sx%s\")' % (d((w + 127) // 254, 100), d((h + 127) // 254, 100)))\n";
    const std::string scriptPath = state_.dir() + "/peer.py";
    std::ofstream(scriptPath) << script;
    std::string peer;
    // The exit status is asserted first, so a script that fails to run is not mistaken for a
    // difference in the texts.
    ASSERT_EQ(testsupport::run_command(std::string(PYTHON3_EXE) + " " + scriptPath + " " + input, &peer), 0);
    EXPECT_EQ(ours, peer);
}

TEST_F(Summary, BasicsZoomLabelIsFormattedWithTheRangeOnly)
{
    model_->nZoomMin = 50;
    model_->nZoomMax = 200;
    preset_.nScale = 150;
    // The label is loaded text with at most two numbers to fill in. The first %d takes the minimum
    // and the second the maximum, and %% becomes one percent sign. Sequences such as %s and %n
    // stay as typed, since a formatter that obeyed them would look for arguments that do not
    // exist.
    struct Case {
        std::string label, want;
    } cases[] = {
        {"Zoom (%d-%d%%)", "Zoom (50-200%)"},
        {"Zoom %s %d %n", "Zoom %s 50 %n"},
        {"Zoom", "Zoom"},
    };
    for (const Case& c : cases) {
        // The zoom label lives in the loaded table, so the table is loaded again for each pattern.
        Labels(LabelSource(c.label));
        const std::vector<Row> rows = Build(BuildBasicsSummary);
        // The row is looked up by the finished label, so a wrongly filled pattern shows up as a
        // missing row.
        const Row* r = Find(rows, c.want);
        ASSERT_TRUE(r) << c.label;
        EXPECT_EQ(r->v1, "ES_ZoomManual");
        EXPECT_EQ(r->v2, "150%");
        EXPECT_EQ(r->image, SUMMARY_IMAGE_NONE);
    }
}

TEST_F(Summary, BasicsTrayRecords)
{
    // The names tell the sources apart: "Doc" is the document's own media type, "Plain" belongs to
    // the record for automatic selection and "Thick" to the record of tray 1.
    std::vector<PlainOptionItem> types = {Opt("Plain", 1, u"Plain"), Opt("Thick", 2, u"Thick"), Opt("Auto", 3, u"Doc"), {}};
    model_->pMediaType = &types[0].head;
    model_->bMediaColor = 1;
    preset_.nMediaType = 3;
    preset_.PTInfoAuto.nPaperType2 = 1;
    preset_.PTInfoEach[0].nPaperType2 = 2;
    // nValue names the tray a record belongs to. Tray 1 finds this record, while tray 2 finds none
    // and falls back to the document's type.
    preset_.PTInfoEach[0].nValue = 1;
    // Tray 7 is automatic selection, whose record counts with the detail option, while a numbered
    // tray needs the tray setting option. Where the wrong option is on, the document's type is
    // shown.
    struct Case {
        const char* what;
        SHORT tray;
        LONG detail, traySetting;
        std::string type;
        bool record;
    } cases[] = {
        {"auto with detail", 7, 1, 0, "Plain", true},
        {"auto without detail", 7, 0, 1, "Doc", false},
        {"tray without tray setting", 1, 1, 0, "Doc", false},
        {"tray with its own record", 1, 0, 1, "Thick", true},
        {"tray without a record", 2, 0, 1, "Doc", false},
    };
    for (const Case& c : cases) {
        model_->bMediaTypeDetail = c.detail;
        model_->bPaperSourceTraySetting = c.traySetting;
        preset_.nDefaultSource = c.tray;
        const std::vector<Row> rows = Build(BuildBasicsSummary);
        ASSERT_TRUE(Find(rows, "ES_MediaType")) << c.what;
        EXPECT_EQ(Find(rows, "ES_MediaType")->v1, c.type) << c.what;
        // The colour row appears just when a record is in use, so its presence shows which path
        // was taken even apart from the type name.
        EXPECT_EQ(Find(rows, "ES_MediaColor") != nullptr, c.record) << c.what;
    }
}

TEST_F(Summary, BasicsWeightUnitComesFromTheDocumentByteWhenTheModelSaysSo)
{
    // One weight row named in each unit, then the end row.
    std::vector<MediaWeightEntry> weights(2);
    std::memset(weights.data(), 0, sizeof(MediaWeightEntry) * 2);
    weights[0].cb = sizeof(MediaWeightEntry);
    std::strcpy(weights[0].key, "W1");
    weights[0].value = 5;
    CopyDispText(weights[0].name, 32, u"plain");
    // The unit's index is part of its name, so the text in the cell tells which unit was picked.
    for (int u = 0; u < 11; ++u) CopyDispText(weights[0].units[u].name, 48, (u"unit " + std::u16string(1, char16_t(u'0' + u))).c_str());
    model_->pMediaWeight = reinterpret_cast<OptionItem*>(weights.data());
    model_->bMediaWeight = 1;
    model_->bMediaType_WeightUnit = 1;
    model_->bMediaTypeDetail = 1;
    // Tray 7 together with the detail option makes the automatic record the source of weight and
    // unit.
    preset_.nDefaultSource = 7;
    // The document says unit 3 and the record below says unit 2, so the two sources give different
    // texts.
    preset_.nWeightUnitDoc = 3;
    preset_.PTInfoAuto.nPaperWeight = 5;
    preset_.PTInfoAuto.nPaperWeightUnit = 2;
    // Just the default type 1 switches to the document's unit; with 0 and 2 the record's unit
    // stands.
    for (LONG defaultType : {0, 1, 2}) {
        model_->nDlg_DefaultMediaType = defaultType;
        const std::vector<Row> rows = Build(BuildBasicsSummary);
        const Row* r = Find(rows, "ES_MediaWeight");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->v1, defaultType == 1 ? "unit 3" : "unit 2") << defaultType;
    }
    // A weight that the list does not hold keeps its row and leaves the value empty.
    preset_.PTInfoAuto.nPaperWeight = 6;
    EXPECT_EQ(Find(Build(BuildBasicsSummary), "ES_MediaWeight")->v1, "") << "no row has the weight";
}

TEST_F(Summary, BasicsOffsetGroup)
{
    model_->bOffsetSetting = 1;
    // The copies and the three offset values all differ, so a value in a row tells which field it
    // came from.
    preset_.nCopies = 4;
    preset_.Offset_SortOnCopies = 2;
    preset_.Offset_SortOnSheets = 3;
    preset_.Offset_SortOffSheets = 9;
    // With collation on, the switch chooses between the copies row (2) and the sheets rows (3).
    // With collation off, the sheets value is the stored 9, unless the relay flag is set, in which
    // case it follows the number of copies and shows 4.
    struct Case {
        BYTE collate, sortOn, relay;
        std::vector<std::string> rows;
        std::vector<std::string> values;
    } cases[] = {
        {1, 1, 0, {".ES_Offset_SortOn", "...ES_Offset_SortOnCopies"}, {"", "2"}},
        {1, 0, 0, {".ES_Offset_SortOn", "...ES_Offset_SortOnSheets", "...ES_Offset_SortOnSheetsCopies"}, {"", "3", ""}},
        {0, 0, 1, {".ES_Offset_SortOff", "...ES_Offset_SortOffSheets", "...ES_Offset_SortOffCopiesRelay"}, {"", "4", ""}},
        {0, 0, 0, {".ES_Offset_SortOff", "...ES_Offset_SortOffSheets", "...ES_Offset_SortOffCopiesRelay"}, {"", "9", ""}},
    };
    for (const Case& c : cases) {
        preset_.bCollate = c.collate;
        preset_.bOffset_SortOn = c.sortOn;
        preset_.bOffset_SortOffCopiesRelay = c.relay;
        const std::vector<Row> rows = Build(BuildBasicsSummary);
        std::vector<std::string> got, values;
        for (const Row& r : rows)
            if (r.label.rfind("ES_Offset", 0) == 0) {
                // The prefix is tested on the bare label and the dots are added afterwards, as an
                // indented label would no longer begin with ES_Offset.
                got.push_back(std::string(size_t(r.indent), '.') + r.label);
                values.push_back(r.v1);
            }
        EXPECT_EQ(got, c.rows);
        EXPECT_EQ(values, c.values);
    }
}

// ---- Layout ----

TEST_F(Summary, LayoutNupRows)
{
    model_->bPoster = 1;
    // Entry 6 of the name table is the one shown for Nup code 8. TearDown resets the table, so
    // this name does not reach other tests.
    CopyDispText(g_NupNameTable[6].head.name, 48, u"3 x 3 Poster");
    preset_.bNup = 1;
    preset_.nNup = 8;
    std::vector<std::string> labels = Labels(Build(BuildLayoutSummary));
    // Just the first rows are compared, since the page goes on with rows that have nothing to do
    // with this setting.
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 2),
              (std::vector<std::string>{"ES_Nup", ".ES_PosterMarginLine"}));
    EXPECT_EQ(Rows(list_)[0].v1, "3 x 3 Poster");
    model_->bPoster = 0;
    // Without poster support the row stays but code 8 finds no name, so the value cell is empty.
    EXPECT_EQ(Build(BuildLayoutSummary)[0].v1, "") << "a poster code counts only with posters";

    // An ordinary code of 2 brings the style and border rows in place of the poster's margin line
    // row.
    preset_.nNup = 2;
    labels = Labels(Build(BuildLayoutSummary));
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3),
              (std::vector<std::string>{"ES_Nup", ".ES_NupStyle", ".ES_BorderLine"}));
}

TEST_F(Summary, LayoutChapterText)
{
    model_->bChapter = 1;
    // A cell holds 259 characters. A text of 259 fits in one row, 260 leaves one character for a
    // second row, and 511, the most that fits the field with its terminator, leaves 252.
    for (size_t len : {size_t(259), size_t(260), size_t(511)}) {
        std::u16string pages;
        for (size_t i = 0; i < len; ++i) pages += char16_t(u'0' + i % 10);
        PutText(preset_.szChapterPage, 512, pages);
        const std::vector<Row> rows = Build(BuildLayoutSummary);
        size_t at = 0;
        while (at < rows.size() && rows[at].label != "ES_ChapterText") ++at;
        // Both the chapter row and one after it must exist, because the next row is inspected even
        // when no continuation is expected.
        ASSERT_LT(at + 1, rows.size());
        EXPECT_EQ(rows[at].v1.size(), 259u);
        // A continuation row is recognised by its empty label; the row that otherwise follows has
        // one.
        const bool second = rows[at + 1].label.empty();
        EXPECT_EQ(second, len > 259) << len;
        if (second) {
            EXPECT_EQ(rows[at + 1].indent, 1);
            // The second row goes on exactly where the first stopped, so no character is lost or
            // repeated at the cut.
            EXPECT_EQ(rows[at + 1].v1, u8(pages.substr(259))) << len;
        }
    }
}

TEST_F(Summary, LayoutBindingEdgeAndBookletRows)
{
    model_->bBindingEdge4Bind = 1;
    model_->bBindingShift = 1;
    model_->bBookletPrint = 1;
    preset_.bNup = 1;
    preset_.nNup = 6;   // no known sheet layout
    std::vector<std::string> labels = Labels(Build(BuildLayoutSummary));
    // Gives the label right below the named row, or "?" if there is none. It refers to labels by
    // reference, so it looks at the newest build after labels is assigned again.
    auto after = [&](const std::string& l) {
        for (size_t i = 0; i + 1 < labels.size(); ++i)
            if (labels[i] == l) return labels[i + 1];
        return std::string("?");
    };
    // For a Nup code without a known sheet layout the binding edge row is left out, so the shift
    // row moves up to the duplex row.
    EXPECT_EQ(after("ES_DoubleSides"), "ES_BindingShift");

    // Booklet rows only for a booklet duplex code, on the package's own sheet.
    for (BYTE duplex : {BYTE(2), BYTE(3), BYTE(4)}) {
        preset_.nDuplex = duplex;
        // A single page per sheet has a known layout, which brings the binding edge row back for
        // the checks after the loop.
        preset_.nNup = 1;
        preset_.nOrientation = 1;
        preset_.nBookletOrder = 2;
        labels = Labels(Build(BuildLayoutSummary));
        const bool booklet = after("ES_DoubleSides") == ".ES_BookletBinding";
        // Codes 3 and 4 are booklets and 2 is not. The loop ends on 4, so the checks below it see
        // a booklet.
        EXPECT_EQ(booklet, duplex != 2) << int(duplex);
    }
    EXPECT_EQ(after("ES_DoubleSides"), ".ES_BookletBinding");
    EXPECT_EQ(after(".ES_BookletBinding"), ".ES_BookletBorder");
    EXPECT_EQ(after(".ES_BookletBorder"), "ES_BindingEdge");
}

TEST_F(Summary, LayoutImageShiftByType)
{
    model_->bImageShift = 1;
    preset_.bImgShift = 1;
    // Stored in tenths of a millimetre, so 15 shows as 1.5.
    preset_.ImgShiftFronSide.nX = 15;
    // The second interval is in hundredths: 1234 is 12.34 and loses its last digit while the
    // precision flag is off.
    preset_.ImgShiftFronSide.nInterval2 = 1234;
    // The scale of the offset depends on the shift type: 456 reads 4.56 with type 3 and 45.6 with
    // types 1 and 2.
    preset_.ImgShiftFronSide.nOffset = 456;
    // Collects the rows from the image shift heading down to the next row at indent 0, so the rest
    // of the page cannot disturb the comparison.
    auto group = [&] {
        std::vector<std::string> out;
        bool in = false;
        for (const Row& r : Build(BuildLayoutSummary)) {
            if (r.label == "ES_ImageShift") in = true;
            else if (in && r.indent == 0) break;
            if (in) out.push_back(std::string(size_t(r.indent), '.') + r.label + (r.v1.empty() ? "" : "=" + r.v1));
        }
        return out;
    };
    model_->nImageShiftType = 3;
    // With the back side set to automatic, a single row stands in for the back side's own values.
    preset_.bImgShiftBackAuto = 1;
    EXPECT_EQ(group(), (std::vector<std::string>{
                           "ES_ImageShift", ".ES_ImgShiftMFP_Unit=ES_ImgShiftMFP_MM", ".ES_ImgShiftMFP_Front",
                           "..ES_ImgShiftPOD_FrontR=1.5", "..ES_ImgShiftPOD_FrontT=0.0", ".ES_ImgShiftMFP_Auto",
                           ".ES_ImgShiftPOD_Tab1", "..ES_ImgShiftMFP_Front", "...ES_ImgShiftMFP_FrontI=0.0",
                           ".ES_ImgShiftPOD_Tab2", "..ES_ImgShiftMFP_Front", "...ES_ImgShiftPOD_FrontI=12.3",
                           "...ES_ImgShiftMFP_FrontO=4.56", "...ES_ImageShiftPOD_PageSet",
                           "..ES_ImgShiftPOD_Precision"}));
    // The precision flag keeps both decimals; type 2 shows the flag under the second interval.
    model_->nImageShiftType = 2;
    preset_.ImgShiftFronSide.bImgShiftPOD_Precision = 1;
    // Turning the automatic back side off brings out its rows, which the checks below look for.
    preset_.bImgShiftBackAuto = 0;
    std::vector<std::string> g = group();
    // The remaining checks search for single rows, as just the ones that the type and the flag
    // change are of interest.
    EXPECT_NE(std::find(g.begin(), g.end(), "...ES_ImgShiftPOD_FrontI=12.34"), g.end());
    EXPECT_NE(std::find(g.begin(), g.end(), "...ES_ImgShiftPOD_Precision"), g.end());
    EXPECT_NE(std::find(g.begin(), g.end(), "...ES_ImgShiftPOD_BackI=0.00"), g.end());
    EXPECT_EQ(std::count(g.begin(), g.end(), "...ES_ImgShiftMFP_FrontO=45.6"), 2) << "the front offset stands for the back";
    // Inches: ten-thousandths cut to three decimals without the flag.
    preset_.byImageShiftUnit = 1;
    preset_.ImgShiftFronSide.bImgShiftPOD_Precision = 0;
    // 12345 is 1.2345 inches. The expected 1.234 shows that the last digit is dropped, as rounding
    // half up would give 1.235.
    preset_.ImgShiftFronSide.nInterval2_Inch = 12345;
    g = group();
    EXPECT_NE(std::find(g.begin(), g.end(), "...ES_ImgShiftPOD_FrontI=1.234"), g.end());

    // The other kinds: a printer-side setting ends the group after the setup row.
    model_->nImageShiftType = 1;
    model_->bImageShift_SwitchSetup = 1;
    preset_.byImageShiftUnit = 0;
    preset_.nImgShiftSetting = 1;
    EXPECT_EQ(group(), (std::vector<std::string>{"ES_ImageShift", ".ES_ImgShiftMFP_Setup=ES_ImgShiftMFP_Printer"}));
    preset_.nImgShiftSetting = 0;
    // Turns the horizontal label from left to right, while the amount still comes from nX.
    preset_.ImgShiftFronSide.byHShift = 1;
    preset_.bImgShiftBackAuto = 1;
    // The front offset row appears when the model has this option.
    model_->bImgShiftMFP_FrontO = 1;
    EXPECT_EQ(group(), (std::vector<std::string>{
                           "ES_ImageShift", ".ES_ImgShiftMFP_Setup=ES_ImgShiftMFP_Driver",
                           ".ES_ImgShiftMFP_Unit=ES_ImgShiftMFP_MM", ".ES_ImgShiftMFP_Front",
                           "..ES_ImgShiftMFP_FrontR=1.5", "..ES_ImgShiftMFP_FrontT=0.0", "..ES_ImgShiftMFP_FrontI=0.0",
                           "..ES_ImgShiftMFP_FrontO=45.6", ".ES_ImgShiftMFP_Auto"}));
}

TEST_F(Summary, LayoutPrintPosition)
{
    model_->nPrintPosition = 1;
    // Position 0 has a name and 3 has none here. In the second case the row stays with an empty
    // value, so the setting is still visible.
    for (BYTE pos : {BYTE(0), BYTE(3)}) {
        preset_.nPrintPosition = pos;
        const std::vector<Row> rows = Build(BuildLayoutSummary);
        const Row* r = Find(rows, "ES_PrintPositionSetting");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->v1, pos == 0 ? "ES_PrnPos_TopEdge" : "");
    }
}

// ---- Other ----

TEST_F(Summary, OtherRowsNameTheBlankRatio)
{
    // The table is shared and not a copy, so the names written below are what the builder reads
    // until they are reset.
    OptionItem* ratios = FindStaticOptionTable("ChkBlankRatio_op");
    ASSERT_TRUE(ratios);
    // Rows are stepped over by their stored size and not by the size of OptionItem, because a
    // table's rows may carry more than the common head.
    const DWORD cb = ratios->cb;
    for (OptionItem* r = ratios; r->key[0]; r = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + cb))
        CopyDispText(r->name, 48, r->value == 75 ? u"75 %" : u"50 %");
    preset_.bPPTRmvWhiteBkg = 1;
    preset_.bChkBlankRatio = 1;
    // The blank check is on in the preset, yet its row is missing as long as the model lacks the
    // options.
    EXPECT_EQ(Labels(Build(BuildOtherSummary)), std::vector<std::string>{"ES_OverlayForPPT"});
    model_->bRectOutMode = 1;
    model_->bChkBlankRatio = 1;
    // Ratios 75 and 50 are in the table and 60 is not, so the last one keeps its checked row but
    // has no value text.
    for (BYTE ratio : {BYTE(75), BYTE(50), BYTE(60)}) {
        preset_.nChkBlankRatio = ratio;
        const std::vector<Row> rows = Build(BuildOtherSummary);
        ASSERT_EQ(Labels(rows), (std::vector<std::string>{"ES_OverlayForPPT", "ES_RectOutMode", "ES_ChkBlankRatio"}));
        EXPECT_EQ(rows[0].image, SUMMARY_IMAGE_CHECKED);
        EXPECT_EQ(rows[1].image, SUMMARY_IMAGE_UNCHECKED);
        EXPECT_EQ(rows[2].image, SUMMARY_IMAGE_CHECKED);
        EXPECT_EQ(rows[2].v1, ratio == 75 ? "75 %" : ratio == 50 ? "50 %" : "") << int(ratio);
    }
    // Puts the shared names back, since the base fixture's TearDown does not reset them.
    ResetStaticOptionNames();
}

// ---- Quality ----

TEST_F(Summary, QualityRows)
{
    // A one-option resolution list has no row; two options have one.
    std::vector<PlainOptionItem> reso = {Opt("R600", 1, u"600 dpi"), {}, {}};
    model_->pResolution = &reso[0].head;
    EXPECT_EQ(Find(Build(BuildQualitySummary), "ES_Resolution"), nullptr);
    // The second row is written in place, so the model's pointer to the first row stays valid.
    // Growing the vector could move the rows.
    reso[1] = Opt("R1200", 2, u"1200 dpi");
    preset_.byResolution = 2;
    {
        const std::vector<Row> rows = Build(BuildQualitySummary);
        ASSERT_TRUE(Find(rows, "ES_Resolution"));
        EXPECT_EQ(Find(rows, "ES_Resolution")->v1, "1200 dpi");
    }

    // The adjustment type decides between density and brightness with contrast.
    model_->bDlg_ColorAdjust = 1;
    // Type 1 shows brightness and contrast, type 2 shows density, and the two sets exclude each
    // other.
    for (LONG type : {1, 2}) {
        model_->nDlg_ColorAdjustType = type;
        const std::vector<Row> rows = Build(BuildQualitySummary);
        EXPECT_EQ(Find(rows, "ES_Dnst_Density") != nullptr, type == 2) << type;
        EXPECT_EQ(Find(rows, "ES_ColAdj_Brightness") != nullptr, type == 1) << type;
        EXPECT_EQ(Find(rows, "ES_ColAdj_Contrast") != nullptr, type == 1) << type;
    }

    // A named selection from 101 up shows its fixed option's name, below 101 its own name.
    OptionItem* tone = FindStaticOptionTable("ColAdj_ToneCrv");
    ASSERT_TRUE(tone);
    for (OptionItem* r = tone; r->key[0]; r = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + r->cb))
        if (r->value == 101) CopyDispText(r->name, 48, u"Not set");
    // Type 3 is the one that shows the tone curve row checked below.
    model_->nDlg_ColorAdjustType = 3;
    PutText(preset_.ColAdj_ToneCrvInfo.szName, 48, u"Stored name");
    // Index 101 is named by the fixed option set above, and index 5 by the name stored in the
    // preset itself.
    for (SHORT index : {SHORT(101), SHORT(5)}) {
        preset_.ColAdj_ToneCrvInfo.nIndex = index;
        const std::vector<Row> rows = Build(BuildQualitySummary);
        ASSERT_TRUE(Find(rows, "ES_ColAdj_ToneCrv"));
        EXPECT_EQ(Find(rows, "ES_ColAdj_ToneCrv")->v1, index == 101 ? "Not set" : "Stored name");
    }
    ResetStaticOptionNames();

    // Fonts: substitution rows stop at 27 whatever the count says; nTTFont 1 clears the check.
    preset_.SubFontEntryNum = 40;
    preset_.nTTFont = 1;
    // The names go into index 26, the last of 27 rows, so finding them in the final row proves
    // that the list goes up to that one and stops there. The copied lengths include the
    // terminator.
    std::memcpy(preset_.SubTTFontName[26], "Face", 5);
    std::memcpy(preset_.SubPrnFontName[26], "Device", 7);
    const std::vector<Row> rows = Build(BuildQualitySummary);
    size_t at = 0;
    while (at < rows.size() && rows[at].label != "ES_FontSubTable") ++at;
    // The font rows end the page, so what follows the heading can be counted as substitutions. A
    // stored count of 40 must not lead the builder past the 27 entries.
    ASSERT_EQ(rows.size() - at - 1, 27u);
    EXPECT_EQ(rows.back().label, "Face");
    EXPECT_EQ(rows.back().v1, "Device");
    EXPECT_EQ(rows.back().indent, 2);
    EXPECT_EQ(Find(rows, "ES_FontSubstitute")->image, SUMMARY_IMAGE_UNCHECKED);
}

}  // namespace

// ---- Finish, Cover Page and Overlay ----

// The labels of these pages, each its own key as above.
const char* const kPageKeys[] = {
    "ES_BCoverTray", "ES_BCover_InsertPage", "ES_BCover_PaperProfile", "ES_BackCover", "ES_BannerPage",
    "ES_BodySlitPostion", "ES_CM_CornerLength", "ES_CM_CornerType", "ES_CM_OffsetX", "ES_CM_OffsetY",
    "ES_CM_Position", "ES_CM_WithDuplex", "ES_CM_WithImposition", "ES_CPDE_Color", "ES_CPDE_Effect", "ES_CPDE_Font",
    "ES_CPDE_Pattern", "ES_CPDE_Placement", "ES_CPDE_String", "ES_CPDE_TextSize", "ES_CPE_CP_Pattern",
    "ES_CPE_String", "ES_CSE_CP_Effect", "ES_CSE_CP_Pattern", "ES_CSE_CP_Placement", "ES_CSE_DateTime",
    "ES_CSE_Detail", "ES_CSE_DistributionNumber", "ES_CSE_JobNumber", "ES_CSE_SerialNumber", "ES_CSE_StartNumber",
    "ES_CSE_String", "ES_CSE_TextAngle", "ES_CSE_TextSize", "ES_CSE_Type", "ES_CenterErase", "ES_CenterStaple",
    "ES_CenterStapleCount", "ES_CopyProtect", "ES_CopySecurity", "ES_Crease", "ES_CreaseSide", "ES_Crease_For_Pos",
    "ES_Crease_One_Pos", "ES_Crease_Tri_Pos", "ES_Crease_Two_Pos", "ES_Crease_cb", "ES_CropMark",
    "ES_DPE_DT_PrintToOutside", "ES_DPE_DateTime", "ES_DPE_DateTimeColor", "ES_DPE_DateTimeFormat",
    "ES_DPE_DateTimePagetoPrint", "ES_DPE_DateTimePosition", "ES_DPE_NM_PrintToOutside", "ES_DPE_Numbering",
    "ES_DPE_NumberingColor", "ES_DPE_NumberingPosition", "ES_DPE_NumberingStartNum", "ES_DPE_Numbering_PagetoPrint",
    "ES_DPE_PN_Font", "ES_DPE_PN_FontSize", "ES_DPE_PN_PrintToOutside", "ES_DPE_PageNumColor",
    "ES_DPE_PageNumPosition", "ES_DPE_PageNumPrintCover", "ES_DPE_PageNumSkipPages", "ES_DPE_PageNumStartNum",
    "ES_DPE_PageNumStartPage", "ES_DPE_PageNumber", "ES_DateTimeFont", "ES_DateTimeFontSize", "ES_DevOvlPages",
    "ES_DevOvlSurfacePrint", "ES_DevOvlbackPrint", "ES_DivideFinish", "ES_DivideOutput",
    "ES_EntryNameSetting_BCTray", "ES_EntryNameSetting_FCTray", "ES_EntryNameSetting_PBTray", "ES_ExtFNSMode",
    "ES_FCoverTray", "ES_FCover_InsertPage", "ES_FCover_PaperProfile", "ES_Folding", "ES_FrontCover",
    "ES_HolePunch", "ES_NME2_FontSize", "ES_NME_Density", "ES_NME_PagetoPrint", "ES_NME_StartNumber", "ES_NME_Type",
    "ES_Numbering", "ES_OHPIntTray", "ES_OHP_Interleave", "ES_OutputOrder", "ES_OutputTray", "ES_Overlay",
    "ES_Overlay_Switch", "ES_OvlList", "ES_Ovl_Create", "ES_Ovl_OtherPages", "ES_Ovl_Pages", "ES_Ovl_Placement",
    "ES_PBCoverCrease", "ES_PBCoverCreaseSide", "ES_PBCoverDuplex", "ES_PBCoverGlossyMode", "ES_PBCoverMode",
    "ES_PBCoverSize", "ES_PBCoverTray", "ES_PBCoverTriming", "ES_PBSpinWidth", "ES_PIBCover_PaperProfile",
    "ES_PIBInsertPage", "ES_PIBackCover", "ES_PIFCover_PaperProfile", "ES_PIFInsertPage", "ES_PIFrontCover",
    "ES_PaperArrangement", "ES_PerPageSetting", "ES_PerPage_NoData", "ES_PerPage_WidthData", "ES_PerfectBinding",
    "ES_PileMode", "ES_RB_BackFace", "ES_RB_BackFaceIn", "ES_RB_BackFaceOut", "ES_RB_FrontFace",
    "ES_RB_FrontFaceIn", "ES_RB_FrontFaceOut", "ES_RingBinding", "ES_Slit", "ES_Slit_cb", "ES_SquareFold",
    "ES_SquareFoldSpin", "ES_Staple", "ES_StapleWidth", "ES_TabPaperEjection", "ES_Tandem", "ES_TopSlitPostion",
    "ES_Trim", "ES_WMList", "ES_WM_Angle", "ES_WM_Box", "ES_WM_Color", "ES_WM_FirstPage", "ES_WM_Font",
    "ES_WM_Pos_X", "ES_WM_Pos_Y", "ES_WM_Position", "ES_WM_Repeat", "ES_WM_Sharing", "ES_WM_Size", "ES_WM_String",
    "ES_WM_Style", "ES_WM_TextDensity", "ES_WM_Transparent", "ES_Watermark", "ES_bottomSlitPostion",
};

// Every row of a vocabulary named by its own key, so that values read as the keys they stand for.
void NameByKey(const char* section)
{
    // A misspelt section would leave its names unset, so it is reported here by name, where the
    // later row comparison would show just empty values.
    OptionItem* r = FindStaticOptionTable(section);
    ASSERT_TRUE(r) << section;
    for (; r->key[0]; r = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + r->cb)) {
        // Keys are widened character by character, which holds because they are plain ASCII.
        const std::u16string name(r->key, r->key + std::strlen(r->key));
        CopyDispText(r->name, 48, name.c_str());
    }
}

// Finds one row of a fixed vocabulary for a test to rename or flag. It gives null both for an
// unknown section and for an unknown key, and the row it returns is the shared one.
OptionItem* VocabOption(const char* section, const char* key)
{
    for (OptionItem* r = FindStaticOptionTable(section); r && r->key[0];
         r = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + r->cb))
        if (std::strcmp(r->key, key) == 0) return r;
    return nullptr;
}

// Adds the labels of the Finish, Cover Page and Overlay pages and cleans up vocabulary names and
// the code page, so tests here may rename options freely.
class SummaryPages : public Summary {
protected:
    void SetUp() override
    {
        Summary::SetUp();
        // The copy-protect tables with their own rows, whatever vocabulary an earlier test left.
        SetCopyProtectVocabulary(FALSE);
        ResetStaticOptionNames();
        std::string extra;
        for (const char* k : kPageKeys) extra += std::string("    ") + k + " text=\"" + k + "\"\n";
        // Loads the table a second time, now with both key lists. The plain zoom label has no
        // numbers to fill in.
        Labels(LabelSource("Zoom", extra));
    }
    void TearDown() override
    {
        ResetStaticOptionNames();
        // A test below leaves code page 932 active, which would change how later tests decode
        // 8-bit names.
        PlatSetACP(1252);
        Summary::TearDown();
    }
    // label=value rows, indent as dots, "[x]"/"[ ]" before a check row's label.
    std::vector<std::string> Shown(SummaryBuilder fn)
    {
        std::vector<std::string> out;
        for (const Row& r : Build(fn)) {
            std::string s(size_t(r.indent), '.');
            if (r.image) s += r.image == SUMMARY_IMAGE_CHECKED ? "[x]" : "[ ]";
            s += r.label;
            // The equals sign is written even if just the second value is present, so such a row
            // reads "label=|text" and cannot be mistaken for one with a first value.
            if (!r.v1.empty() || !r.v2.empty()) s += "=" + r.v1;
            if (!r.v2.empty()) s += "|" + r.v2;
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(SummaryPages, FinishRows)
{
    std::vector<PlainOptionItem> widths = {Opt("W1", 1, u"Narrow"), {}};
    model_->bStapleWidth = 1;
    model_->pStapleWidth = &widths[0].head;
    preset_.nStapleWidth = 1;
    // The width has its own model option and appears without a staple row, at the indent it would
    // have below one.
    EXPECT_EQ(Shown(BuildFinishSummary), std::vector<std::string>{".ES_StapleWidth=Narrow"}) << "no staple row above it";

    // The perfect-binding group: a cover mode outside the vocabulary leaves its cell empty; the cover
    // size by its profile index.
    NameByKey("PBCoverMode");
    std::vector<PlainOptionItem> sizes = {Opt("PBCoverSizeNoSet", 0, u"Not set"), Opt("PBUser", 510, u"User size"), {}};
    model_->bStapleWidth = 0;
    model_->bPerfectBinding = 1;
    model_->bPBCoverSize = 1;
    model_->nEntryPaperType = 2;
    model_->pPBCoverSize = &sizes[0].head;
    preset_.bPerfectBinding = 1;
    // The spine width is in tenths of a millimetre, so 125 shows as 12.5 in the last row.
    preset_.nSpinWidth_mm = 125;
    PutText(preset_.PBCoverPPFValue.szPPFName, 64, u"Heavy stock");
    // Index 510 is the user's own size, whose figures follow the name: 2105 tenths read 210.5, and
    // 850 hundredths or, with fine figures, 8500 thousandths read 8.5. Index 0 is named by the
    // size list. Index 7 is not in that list and shows the name kept with the profile. Mode 5 is
    // not in the vocabulary and gives no text.
    struct Case {
        BYTE mode;
        SHORT index;
        BYTE unit;
        SIZE16 mm;
        SIZE32 inch;
        LONG fine;
        std::string wantMode, wantSize;
    } cases[] = {
        {5, 510, 0, {2100, 2970}, {}, 0, "", "User size (210x297mm)"},
        {2, 510, 0, {2105, 2970}, {}, 0, "Cover_Print_1", "User size (210.5x297mm)"},
        {1, 510, 1, {}, {850, 1100}, 0, "Cover_Blank", "User size (8.5x11\")"},
        {1, 510, 1, {}, {8500, 11000}, 1, "Cover_Blank", "User size (8.5x11\")"},
        {4, 0, 0, {}, {}, 0, "Cover_Print_3", "Not set"},
        {4, 7, 0, {}, {}, 0, "Cover_Print_3", "Heavy stock"},
    };
    for (const Case& c : cases) {
        preset_.nCoverMode = c.mode;
        preset_.PBCoverPPFValue.nPPFIndex = c.index;
        preset_.byPB_UserPaperUnit = c.unit;
        preset_.sizPB_UserPaperMM = c.mm;
        preset_.sizPB_UserPaperIN = c.inch;
        model_->bPaperFigureMFP = c.fine;
        // Mode and size vary with the case, while the rest of the group is the same throughout.
        const std::vector<std::string> want = {
            "[x]ES_PerfectBinding", ".ES_PBCoverMode" + (c.wantMode.empty() ? "" : "=" + c.wantMode), ".ES_PBCoverTray",
            ".ES_PBCoverSize=" + c.wantSize, ".[ ]ES_PBCoverDuplex", ".[ ]ES_PBCoverTriming", ".ES_PBSpinWidth=12.5"};
        EXPECT_EQ(Shown(BuildFinishSummary), want) << int(c.mode) << " " << c.index;
    }
}

TEST_F(SummaryPages, CoverRowsAndPerPageLists)
{
    // With the driver printing covers the mode comes from the fixed vocabulary, not the model's list.
    NameByKey("FrontCover");
    NameByKey("BackCover");
    // The list has an option for the same value 2 under another name, so the text shows whether
    // the list or the fixed vocabulary was used.
    std::vector<PlainOptionItem> fcover = {Opt("Other", 2, u"From the list"), {}};
    model_->pFCover = model_->pBCover = &fcover[0].head;
    preset_.bFrontCover = 1;
    preset_.nFrontCoverMode = 2;
    preset_.nBackCoverMode = 2;
    // Set for the front cover alone. The front cover's name then comes from the vocabulary while
    // the back cover still takes its name from the list.
    model_->bFCoverPrintByDriver = 1;
    EXPECT_EQ(Shown(BuildCoverSummary), (std::vector<std::string>{"[x]ES_FrontCover=Print_S_FCover", ".ES_FCoverTray",
                                                                   "[ ]ES_BackCover=From the list", ".ES_BCoverTray"}));

    // Per-page setting with no lists: ten rows named by the vocabulary, empty values.
    NameByKey("PerPageSetting");
    model_->bPerPageSetting = 1;
    preset_.CoverMFP.bUsePerPageSet = 1;
    preset_.CoverMFP.nPerPageList = 3;
    std::vector<std::string> want = {"[x]ES_FrontCover=Print_S_FCover", ".ES_FCoverTray", "[ ]ES_BackCover=From the list",
                                     ".ES_BCoverTray", "[x]ES_PerPageSetting=PerPageList3"};
    // Without lists there is still one row for each of the ten slots, named by the vocabulary.
    for (int n = 1; n <= 10; ++n) want.push_back(".PerPageList" + std::to_string(n));
    EXPECT_EQ(Shown(BuildCoverSummary), want);

    // Lists the set holds: a named one with rows, a named empty one, an unnamed one.
    InterSheetList lists[3] = {};
    lstrcpynW(lists[0].InterSheetListName, u"Chapters", INTERSHEET_NAME_CCH);
    // A nonzero count is what makes the slot show as filled; the other two lists keep 0.
    lists[0].ISPageListNum = 4;
    lstrcpynW(lists[1].InterSheetListName, u"Empty", INTERSHEET_NAME_CCH);
    // Slot i is shown in row i + 1 of the ten. The first of these rows is want[5], so slots 0, 2
    // and 9 change want[5], want[7] and want[14].
    set_.apInterSheet[0] = &lists[0];
    set_.apInterSheet[2] = &lists[1];
    set_.apInterSheet[9] = &lists[2];
    // The preset selects list 3, which is slot 2, so the heading takes that list's own name in
    // place of PerPageList3.
    want[4] = "[x]ES_PerPageSetting=Empty";
    want[5] = ".Chapters=ES_PerPage_WidthData";
    want[7] = ".Empty=ES_PerPage_NoData";
    // An unnamed list keeps the vocabulary's name but, unlike an empty slot, says that it has no
    // data.
    want[14] = ".PerPageList10=ES_PerPage_NoData";
    EXPECT_EQ(Shown(BuildCoverSummary), want);
    // Just above the ten lists, so neither a slot nor a vocabulary option matches and the heading
    // shows no value.
    preset_.CoverMFP.nPerPageList = 11;
    EXPECT_EQ(Shown(BuildCoverSummary)[4], "[x]ES_PerPageSetting") << "no option of that value";
    // The lists are local to this test, so set_ must not keep pointing at them.
    for (InterSheetList*& l : set_.apInterSheet) l = nullptr;
}

TEST_F(SummaryPages, OverlayWatermarkRowsAndLists)
{
    // Not in use, with the position at the order's end: no title, no detail.
    WMOrder order[2] = {};
    std::strcpy(order[0].szKey, "K0");
    order[0].bPublic = 1;
    PutText(order[0].szName, 32, u"Shared one");
    PutText(order[1].szName, 32, u"Mine");
    WMInfo pub[1], priv[1];
    Watermark(pub[0], u"Shared one", "K0");
    PutText(pub[0].szWmkStr, 129, u"SHARED");
    // This watermark is named "Other", so the order's entry "Mine" matches nothing and is shown
    // without a text.
    Watermark(priv[0], u"Other");
    set_.pOrder = order;
    set_.pPublicWM = pub;
    set_.nPublicWM = 1;
    set_.pPrivateWM = priv;
    set_.nPrivateWM = 1;
    std::vector<PlainOptionItem> trays = {Opt("Auto", 0, u"Auto"), {}};
    model_->pBannerPageTray = &trays[0].head;
    // Positions count from 0, so with two entries the value 2 is one past the last and gives no
    // title.
    preset_.wWmkListPos = 2;
    set_.nOrder = 2;
    std::vector<std::string> shown = Shown(BuildOverlaySummary);
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0], "[ ]ES_Watermark");
    EXPECT_EQ(shown[1], "[ ]ES_BannerPage=Auto");
    const std::string dashes(SUMMARY_SEPARATOR_CCH, '-');
    // The order's rows: the public one found by key with its text and the sharing mark; the private
    // one, found nowhere, with its name alone.
    const std::vector<std::string> tail(shown.end() - 5, shown.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ES_WMList", ".Shared one=SHARED|ES_WM_Sharing", ".Mine",
                                              dashes + "=" + dashes + "|" + dashes, "ES_OvlList"}));
    preset_.wWmkListPos = 1;
    // With the watermark off, the title still comes from the order entry at the stored position.
    EXPECT_EQ(Shown(BuildOverlaySummary)[0], "[ ]ES_Watermark=Mine");

    // An empty order: separator, heading, separator; columns that no row writes stay empty.
    set_.nOrder = 0;
    const std::vector<Row> rows = Build(BuildOverlaySummary);
    // The six rows are the watermark, the banner page, a separator, the watermark heading, another
    // separator and the overlay heading.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3].label, "ES_WMList");
    EXPECT_EQ(rows[5].label, "ES_OvlList");
    for (size_t sep : {size_t(2), size_t(4)}) {
        EXPECT_EQ(rows[sep].data, 1);
        EXPECT_EQ(rows[sep].label, dashes);
        EXPECT_EQ(rows[sep].v1, dashes) << "the banner tray's column";
        EXPECT_EQ(rows[sep].v2, "") << "no row writes the last column";
    }

    // In use: the block's own title and the detail rows.
    preset_.bWmk = 1;
    // Once the watermark is in use, the title and details come from the block and no longer from
    // the order.
    Watermark(preset_.WmkInfo, u"Draft");
    shown = Shown(BuildOverlaySummary);
    EXPECT_EQ(shown[0], "[x]ES_Watermark=Draft");
    EXPECT_EQ(shown[1], ".ES_WM_String=Draft");
    // A grey model shows the density, 255 less the colour; a damaged colour wraps.
    model_->nWatermarkColor = 2;
    // Colour 55 gives 255 - 55 = 200. The lowest 32-bit value would give 2147483903, which does
    // not fit and wraps to -2147483393, so the expected text fixes the wrapped result.
    for (const auto& [colour, want] : {std::pair<LONG, std::string>{55, "200"}, {LONG(-2147483647 - 1), "-2147483393"}}) {
        preset_.WmkInfo.crColor = colour;
        shown = Shown(BuildOverlaySummary);
        EXPECT_NE(std::find(shown.begin(), shown.end(), ".ES_WM_TextDensity=" + want), shown.end()) << colour;
    }
    // The order and both watermark arrays are locals, so set_ is emptied and then given its preset
    // pointer again.
    set_ = SettingSet{};
    set_.pPrivate = &preset_;
}

TEST_F(SummaryPages, OverlayCopyGuardAndStampTexts)
{
    model_->nCopyProtect = 2;
    for (const char* s : {"CopyProtect_op", "CSE_CP_Effect", "CSE_TextSize", "CSE_TextAngle", "CSE_CP_Placement",
                          "DateFormat", "TimeFormat"})
        NameByKey(s);
    // Date and time names carry brackets, which the row leaves out: "[MM/DD/YY]" is expected as
    // MM/DD/YY.
    CopyDispText(VocabOption("DateFormat", "DateFormat_MMDDYY")->name, 48, u"[MM/DD/YY]");
    CopyDispText(VocabOption("TimeFormat", "TimeFormat_HHMM")->name, 48, u"[HH:MM]");
    OptionItem* pattern = VocabOption("CSE_CP_Pattern", "CSE_CP_Pattern2");
    ASSERT_TRUE(pattern);
    CopyDispText(pattern->name, 48, u"Waves");
    // Only the protection itself is switched on, so the text, date and number rows show their
    // values behind empty check boxes.
    preset_.bCopyProtect = 1;
    preset_.nBackPattern = 2;
    preset_.CP_DateTime.wDateFormat = 2;
    preset_.CP_DateTime.wTimeFormat = 2;
    // The start number is padded to eight digits by default, so 42 reads 00000042, and shown
    // plainly once bDigit is set.
    preset_.dwStartNumber = 42;
    // Keeps the copy security rows by searching within the line, because Shown puts dots and check
    // boxes in front of the label.
    auto group = [&] {
        std::vector<std::string> out;
        for (const std::string& s : Shown(BuildOverlaySummary))
            if (s.find("ES_CopySecurity") != std::string::npos || s.find("ES_CSE") != std::string::npos) out.push_back(s);
        return out;
    };
    // Operation 4, the repeatable stamp, has no pattern or effect row; operation 1 has both.
    for (BYTE op : {BYTE(1), BYTE(4)}) {
        preset_.nCSE_CopyProtectOp = op;
        std::vector<std::string> want = {
            "[x]ES_CopySecurity=" + std::string(op == 1 ? "CP_CopyGuard" : "CP_RepeatableStamp"), ".ES_CSE_Type",
            "...[ ]ES_CSE_String", "...[ ]ES_CSE_DateTime=MM/DD/YY", "...[ ]ES_CSE_SerialNumber",
            "...[ ]ES_CSE_DistributionNumber=ES_CSE_StartNumber|00000042", "...[ ]ES_CSE_JobNumber", ".ES_CSE_Detail",
            "...ES_CSE_TextSize=CSE_TextSize_Small", "...ES_CSE_TextAngle=CSE_TextAngle_P45",
            "...ES_CSE_CP_Placement=CSE_CP_Front"};
        if (op != 4) {
            want.push_back("...ES_CSE_CP_Pattern=Waves");
            want.push_back("...ES_CSE_CP_Effect=CSE_CP_EmbossText");
        }
        EXPECT_EQ(group(), want) << int(op);
    }
    // The time joins the date without the time name's first character; digits as typed.
    preset_.CP_DateTime.bTimeFormat = 1;
    preset_.bDigit = 1;
    EXPECT_EQ(group()[3], "...[ ]ES_CSE_DateTime=MM/DD/YY HH:MM");
    EXPECT_EQ(group()[5], "...[ ]ES_CSE_DistributionNumber=ES_CSE_StartNumber|42");
    // An unknown time format empties the whole date and time value, and not just its time part.
    preset_.CP_DateTime.wTimeFormat = 9;
    EXPECT_EQ(group()[3], "...[ ]ES_CSE_DateTime") << "a format outside the vocabulary";

    // Stamp texts by the rows' two flags: both set gives "*" and the name, and a row with both set but
    // no name hands over to the next row; the name is read within 47 characters.
    struct Case {
        const char* what;
        // One pair for each of three consecutive rows, written to the two bytes at the end of a
        // row. Pairs not given are zero.
        BYTE flags[3][2];
        std::u16string names[3];
        std::string want;
    } cases[] = {
        {"plain row", {{0, 0}}, {u"Copy"}, "Copy"},
        {"second flag clear", {{1, 0}}, {u"Copy"}, "Copy"},
        {"both flags", {{1, 1}}, {u"Copy"}, "*Copy"},
        {"both flags, no name: the next row", {{1, 1}, {1, 1}, {0, 0}}, {u"", u"", u"Third"}, "Third"},
        {"rows run out", {{1, 1}, {1, 1}, {1, 1}}, {u"", u"", u""}, ""},
        {"a long name", {{0, 0}}, {std::u16string(48, u'n')}, std::string(47, 'n')},
    };
    OptionItem* rows = FindStaticOptionTable("CSE_String");
    ASSERT_TRUE(rows);
    // The test writes to bytes 144 and 145 and steps by 146, so a change of the row size must stop
    // it here before it writes into the wrong row.
    ASSERT_EQ(rows->cb, 146u);
    // From the third-last row, so that the rows can run out.
    int total = 0;
    for (OptionItem* r = rows; r->key[0]; r = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + r->cb)) ++total;
    // Gives the address of one of the last three rows of the table: with i = 2 it is the last row
    // before the end marker, so a search that goes on from there runs out.
    auto row = [&](int i) { return reinterpret_cast<BYTE*>(rows) + size_t(146) * size_t(total - 3 + i); };
    preset_.bStamp = 1;
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            auto* r = reinterpret_cast<OptionItem*>(row(i));
            std::memset(r->name, 0, sizeof r->name);
            // Up to 48 characters are copied, which may fill the name without leaving a
            // terminator. The expected text of 47 shows that reading stops by length.
            std::memcpy(r->name, c.names[i].data(), std::min<size_t>(c.names[i].size(), 48) * sizeof(WCHAR));
            row(i)[144] = c.flags[i][0];
            row(i)[145] = c.flags[i][1];
        }
        LONG value;
        // The value is copied out byte by byte, as a row at a multiple of 146 bytes need not be
        // aligned for a LONG.
        std::memcpy(&value, row(0) + offsetof(OptionItem, value), sizeof value);
        // The preset selects the first of the three rows, so a result from a later row shows that
        // the builder moved on.
        preset_.nFixedStamp = BYTE(value);
        EXPECT_EQ(group()[2], "...[x]ES_CSE_String" + (c.want.empty() ? "" : "=" + c.want)) << c.what;
    }
}

TEST_F(SummaryPages, OverlayCopyProtectPicksTheStampByItsKind)
{
    model_->nCopyProtect = 1;
    // One option is a fixed stamp and the other a stamp recorded in the device, both in the same
    // vocabulary section.
    OptionItem* fixed = VocabOption("CPE_StringTYPE3_op", "CPE_COPY");
    OptionItem* slot = VocabOption("CPE_StringTYPE3_op", "CPE_MachineSetting1");
    ASSERT_TRUE(fixed && slot);
    CopyDispText(fixed->name, 48, u"COPY");
    CopyDispText(slot->name, 48, u"Device one");
    // Byte 145 is the second of the two row flags; the mark "*" before the name depends on both of
    // them.
    reinterpret_cast<BYTE*>(slot)[145] = 1;
    preset_.bCopyProtect = 1;
    // Both stamp numbers are set at the same time, so the text shown depends on nStampType alone.
    preset_.nFixedStamp = 2;
    preset_.nRecordStamp = 1;
    auto group = [&] {
        std::vector<std::string> out;
        for (const std::string& s : Shown(BuildOverlaySummary))
            if (s.find("ES_CopyProtect") != std::string::npos || s.find("ES_CPE") != std::string::npos) out.push_back(s);
        return out;
    };
    EXPECT_EQ(group(), (std::vector<std::string>{"[x]ES_CopyProtect", ".ES_CPE_String=COPY"}));
    preset_.nStampType = 1;
    // Adds the pattern row, which was missing in the first comparison.
    preset_.bCompositeMethod = 1;
    EXPECT_EQ(group(), (std::vector<std::string>{"[x]ES_CopyProtect", ".ES_CPE_String=*Device one", ".ES_CPE_CP_Pattern"}));
}

TEST_F(SummaryPages, OverlayFormsByKind)
{
    NameByKey("Ovl_Pages");
    // A form file with a header, and one that is gone.
    const std::string path = state_.dir() + "/LETTER.WFV";
    BYTE header[96] = {'W', 'F', 'V', '1', 1, 0, 96, 0};
    // The form's name is read from offset 16 of the header, and the zeros after it end the name.
    std::memcpy(header + 16, "Letterhead", 10);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    OverlayFormEntry forms[3] = {};
    PutText(forms[0].szPath, 520, std::u16string(path.begin(), path.end()));
    // For a file that cannot be read, the row still shows the file name from the path but no form
    // name.
    PutText(forms[1].szPath, 520, u"/nowhere/GONE.WFV");
    set_.pForms = forms;
    set_.nForms = 2;
    model_->bOverlay = 1;
    // With dialog type 1 the entries are form files known by path; type 0, used further down,
    // shows overlays stored in the printer.
    model_->nOverlay_DlgType = 1;
    preset_.bOverlay = 1;
    preset_.nOverlay = 3;
    auto overlay = [&] {
        for (const std::string& s : Shown(BuildOverlaySummary))
            if (s.find("ES_Overlay") != std::string::npos) return s;
        return std::string("?");
    };
    // Two forms are attached, so 0 and 1 are valid positions. Both -1 and 2 lie outside and leave
    // the row checked but without a name.
    struct Case {
        SHORT pos;
        std::string want;
    } cases[] = {{0, "[x]ES_Overlay=LETTER.WFV (Letterhead)"}, {1, "[x]ES_Overlay=GONE.WFV"}, {-1, "[x]ES_Overlay"}, {2, "[x]ES_Overlay"}};
    for (const Case& c : cases) {
        preset_.nFormListPos = c.pos;
        EXPECT_EQ(overlay(), c.want) << c.pos;
    }
    std::vector<std::string> shown = Shown(BuildOverlaySummary);
    // The forms are the last rows of the page, in the order of the array.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()),
              (std::vector<std::string>{".LETTER.WFV=Letterhead", ".GONE.WFV"}));
    EXPECT_NE(std::find(shown.begin(), shown.end(), ".ES_Ovl_Pages=Ovl_FirstPage"), shown.end());
    // The same stored page choice gets another name under soft overlay type 2.
    model_->nSoftOverlay_DlgType = 2;
    shown = Shown(BuildOverlaySummary);
    EXPECT_NE(std::find(shown.begin(), shown.end(), ".ES_Ovl_Pages=Ovl_FirstPageOnly"), shown.end());

    // Printer overlays: names read within their fields, even with no terminator in the row.
    std::vector<PlainOptionItem> where = {Opt("Loc_Disk", 2, u"Disk"), {}};
    model_->pOvlForm_Location = &where[0].head;
    model_->nOverlay_DlgType = 0;
    // Fills the whole entry with letters, so that no name field has a terminator. The expected 41
    // and 63 characters are where the reading has to stop.
    std::memset(&forms[0], 'A', sizeof forms[0]);
    // Set after the fill, which had overwritten it, so that the location can be found in the list.
    forms[0].dev.dwSrcType = 2;
    std::memset(&forms[1], 0, sizeof forms[1]);
    std::strcpy(forms[1].dev.szFname, "PLAIN");
    // No location has the value 7, so its name is empty. The space that precedes it in the heading
    // remains, hence the expected "PLAIN " with a trailing space.
    forms[1].dev.dwSrcType = 7;
    const std::string a41(41, 'A'), a63(63, 'A');
    struct Dev {
        SHORT pos;
        std::string want;
    } devs[] = {{0, "[x]ES_Overlay=" + a41 + " (" + a63 + ") Disk"}, {1, "[x]ES_Overlay=PLAIN "}};
    for (const Dev& d : devs) {
        preset_.nFormListPos = d.pos;
        EXPECT_EQ(overlay(), d.want) << d.pos;
    }
    shown = Shown(BuildOverlaySummary);
    EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()),
              (std::vector<std::string>{"." + a41 + "=" + a63 + "|Disk", ".PLAIN"}));
    // The forms are local to this test, so set_ lets go of them before they disappear.
    set_ = SettingSet{};
    set_.pPrivate = &preset_;
}

TEST_F(SummaryPages, OverlayPageNumberStampByType)
{
    model_->bDateTimePage = 1;
    model_->nPageNumberType = 2;
    for (const char* s : {"DPE_PageNumSkipPages", "DPE_PageNumPrintCover", "DPE_PageNumPosition", "DPE_DateTimePosition",
                          "DPE_DateTimePagetoPrint"})
        NameByKey(s);
    preset_.DateTimePageNo.nPN_StartNum = 5;
    preset_.DateTimePageNo.nPN_PrintCover = 1;
    preset_.DateTimePageNo.nPN_PrintNumPos = 1;
    preset_.DateTimePageNo.nDT_Position = 1;
    preset_.DateTimePageNo.nDT_PagetoPrint = 1;
    // Takes the rows from the date and time heading down to the next separator. The heading is
    // told from its detail rows by the bracket at the start, since detail rows begin with a dot.
    auto stamps = [&] {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& s : Shown(BuildOverlaySummary)) {
            if (s.find("ES_DPE_DateTime") != std::string::npos && s[0] == '[') in = true;
            if (s.compare(0, 3, "---") == 0) in = false;
            if (in) out.push_back(s);
        }
        return out;
    };
    const std::string pages = ".ES_DPE_DateTimePagetoPrint=DPE_DateTimeAllPages";
    const std::string position = ".ES_DPE_DateTimePosition=DPE_DateTimeTopLeft";
    // Type 2: the skip row right after the heading and the start number as a number.
    model_->nDateTimePage_DlgType = 2;
    // This type shows neither a position row for the date nor one for the page number.
    EXPECT_EQ(stamps(), (std::vector<std::string>{"[ ]ES_DPE_DateTime", pages, "[ ]ES_DPE_PageNumber",
                                                  ".ES_DPE_PageNumSkipPages=DPE_PageNumSkip1st", ".ES_DPE_PageNumStartPage=0",
                                                  ".ES_DPE_PageNumStartNum=5"}));
    // Type 1 with a number-only page number: the covers row; with an unknown number type no start row.
    model_->nDateTimePage_DlgType = 1;
    model_->nPageNumberType = 1;
    std::vector<std::string> s = stamps();
    // The first four rows belong to the date and time, so the page number group starts at index 4.
    EXPECT_EQ(std::vector<std::string>(s.begin() + 4, s.end()),
              (std::vector<std::string>{"[ ]ES_DPE_PageNumber", ".ES_DPE_PageNumStartPage=0", ".ES_DPE_PageNumStartNum=5",
                                        ".[ ]ES_DPE_PageNumPrintCover=DPE_PageNumPrintFBCover",
                                        ".ES_DPE_PageNumPosition=DPE_PageNumTopLeft"}));
    EXPECT_EQ(s[3], position);
    model_->nPageNumberType = 3;
    s = stamps();
    // The count must be 0: the start number is stored, but a number type the page does not know
    // gives it no row.
    EXPECT_EQ(std::count(s.begin(), s.end(), ".ES_DPE_PageNumStartNum=5"), 0);
    // Type 4: the skip row after the start number and the outside switches.
    model_->nDateTimePage_DlgType = 4;
    model_->nPageNumberType = 1;
    s = stamps();
    // Compared from the end, as the outside switches also add rows to the date and time group and
    // move the later ones down.
    EXPECT_EQ(std::vector<std::string>(s.end() - 5, s.end()),
              (std::vector<std::string>{".ES_DPE_PageNumStartPage=0", ".ES_DPE_PageNumStartNum=5",
                                        ".ES_DPE_PageNumSkipPages=DPE_PageNumSkip1st",
                                        ".ES_DPE_PageNumPosition=DPE_PageNumTopLeft", "..[ ]ES_DPE_PN_PrintToOutside"}));
}

// The 8-bit names of printer overlays and of font substitutions show as the system code page gives
// them; python3's codecs decode the same bytes.
TEST_F(SummaryPages, EightBitNamesAgreeWithCodePagePeer)
{
    // The bytes are chosen per code page. The names for 932 mix two-byte characters, single-byte
    // ones and ASCII, so a decoder that works byte by byte would be noticed.
    const struct {
        UINT cp;
        std::vector<std::string> names;
    } pages[] = {
        {1252, {"Caf\xe9", "\x80uro \xe4\xf6\xfc", "Na\xefve\x99 \xa9"}},
        {932, {"\x83\x65\x83\x58\x83\x67", "\x93\xfa\x96\x7b\x8c\xea", "\xb1\xb2\xb3", "ABC\x81\x5c"}},
    };
    // Writes the low byte of a character first, which is the order of the script's utf-16-le
    // output.
    auto hex = [](const std::u16string& s) {
        std::string out;
        char b[8];
        for (char16_t c : s) std::snprintf(b, sizeof b, "%02x%02x", unsigned(c & 0xff), unsigned(c >> 8)), out += b;
        return out;
    };
    OverlayFormEntry form{};
    set_.pForms = &form;
    set_.nForms = 1;
    model_->nOverlay_DlgType = 0;
    preset_.SubFontEntryNum = 1;
    std::string input, ours;
    for (const auto& page : pages) {
        ASSERT_TRUE(PlatSetACP(page.cp));
        for (const std::string& name : page.names) {
            // Clearing the entry first leaves zeros behind the copied bytes and removes the rest
            // of a longer name from the round before.
            std::memset(&form, 0, sizeof form);
            std::memcpy(form.dev.szFname, name.data(), name.size());
            std::memcpy(form.dev.szFormName, name.data(), name.size());
            std::memset(preset_.SubTTFontName[0], 0, 32);
            std::memcpy(preset_.SubTTFontName[0], name.data(), name.size());
            BuildOverlaySummary(ctx(), list_, &set_);
            // The single overlay form is the last row of its page.
            const int last = int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)) - 1;
            // Both cells are read before the next builder runs, because that one reuses the same
            // list.
            ours += hex(wcell(list_, last, 0)) + " " + hex(wcell(list_, last, 1)) + " ";
            BuildQualitySummary(ctx(), list_, &set_);
            // With one substitution entry, the font's name is the last row of the Quality page.
            ours += hex(wcell(list_, int(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)) - 1, 0)) + "\n";
            std::string bytes;
            for (unsigned char c : name) bytes += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
            input += std::to_string(page.cp) + " " + bytes + "\n";
        }
    }
    set_ = SettingSet{};
    set_.pPrivate = &preset_;
    const std::string inputPath = state_.dir() + "/names.txt", scriptPath = state_.dir() + "/codepages.py";
    std::ofstream(inputPath) << input;
    // The script prints its result three times, since our line holds the file name, the form name
    // and the font name made from the same bytes.
    std::ofstream(scriptPath) << "import sys\n"
                                 "for line in open(sys.argv[1]):\n"
                                 "    cp, raw = line.split()\n"
                                 "    h = bytes.fromhex(raw).decode('cp' + cp).encode('utf-16-le').hex()\n"
                                 "    print(h, h, h)\n";
    std::string peer;
    ASSERT_EQ(testsupport::run_command(std::string(PYTHON3_EXE) + " " + scriptPath + " " + inputPath, &peer), 0) << peer;
    EXPECT_EQ(ours, peer);
}

// A preset saved from a sheet whose lists hold a form, watermarks in order and a named per-page list
// shows them in the Overlay and Cover Page lists.
TEST_F(SummaryPages, SavedPresetListsShowInTheRows)
{
    // Must come first: it creates the form, watermark and per-page lists that the rest of the test
    // fills.
    LoadSheetLists(ctx());
    SheetWorkArea* w = work();
    ASSERT_TRUE(w->pFormList && w->pPrivateWM && w->pWMOrder && w->apInterSheetList[1]);
    const std::string path = state_.dir() + "/MEMO.WFV";
    BYTE header[96] = {'W', 'F', 'V', '1', 1, 0, 96, 0};
    std::memcpy(header + 16, "Memo form", 9);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    ASSERT_TRUE(AddFormFile(static_cast<FormList*>(w->pFormList), std::u16string(path.begin(), path.end()).c_str()));
    auto* priv = static_cast<WMInfo*>(w->pPrivateWM);
    Watermark(priv[0], u"Private mark");
    PutText(priv[0].szWmkStr, 129, u"PRIVATE");
    // The arrays have their own counters, so an entry written without raising the count would not
    // be part of the list.
    w->nPrivateWM = 1;
    auto* order = static_cast<WMOrder*>(w->pWMOrder);
    // The order entry is made from the watermark, which lets the summary find the watermark's text
    // again after saving and reading.
    SetWMarkOrderEntry(&order[0], &priv[0], FALSE);
    w->nWMOrder = 1;
    // Index 1 is the second slot, so the first one keeps its vocabulary name, as checked at the
    // end.
    auto* list2 = static_cast<InterSheetList*>(w->apInterSheetList[1]);
    lstrcpynW(list2->InterSheetListName, u"Inserts", INTERSHEET_NAME_CCH);
    // All eight groups are marked, in contrast to the test that reads a preset saved with none.
    const BYTE all[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EasySetPreset* p = PresetOfSheet(u"With lists", all);
    ASSERT_TRUE(p);

    preset_ = *blk();
    SettingSet* set = ParsePresetForSummary(h_, p, &preset_);
    ASSERT_TRUE(set);
    model_->bPerPageSetting = 1;
    NameByKey("PerPageSetting");
    // The set read back from the preset is passed directly, as the Build helper would show the
    // fixture's own set_.
    BuildOverlaySummary(ctx(), list_, set);
    std::vector<Row> rows = Rows(list_);
    ASSERT_GE(rows.size(), 5u);
    // Counted from the end, the page closes with the watermark heading, the one watermark, a
    // separator, the overlay heading and the one form.
    EXPECT_EQ(rows[rows.size() - 5].label, "ES_WMList");
    EXPECT_EQ(rows[rows.size() - 4].label, "Private mark");
    EXPECT_EQ(rows[rows.size() - 4].v1, "PRIVATE");
    EXPECT_EQ(rows[rows.size() - 1].label, "MEMO.WFV");
    EXPECT_EQ(rows[rows.size() - 1].v1, "Memo form");
    BuildCoverSummary(ctx(), list_, set);
    rows = Rows(list_);
    ASSERT_TRUE(Find(rows, "Inserts"));
    EXPECT_EQ(Find(rows, "Inserts")->indent, 1);
    EXPECT_TRUE(Find(rows, "PerPageList1"));
    // The rows are copies, but the set is what the builders read from, so it is freed after the
    // last build.
    FreeSettingSet(set);
    FreePreset(p);
}
