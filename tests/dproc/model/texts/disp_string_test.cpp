// Display-string tables: which record a section's entry fills, what the two appliers set on a
// dialog, the single-text lookups, and the texts handed on from a load.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "plat/win.h"

namespace {

// Widens byte by byte, so the result is right only for ASCII input. It is used here for the driver
// library's path.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A dialog stand-in: a popup with static children, one per id.
class FakeDialog {
public:
    // Every child starts with the text "template" and with WS_TABSTOP, and the window with its own
    // caption. A test can therefore tell a control that was set or lost its tab stop from one left
    // as built.
    explicit FakeDialog(std::initializer_list<int> ids)
    {
        // The window is created without WS_VISIBLE, so nothing is shown. It must exist before the
        // loop below, because each child names it as parent.
        hDlg = CreateWindowExW(0, u"Static", u"template caption", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                               nullptr, nullptr);
        // For a WS_CHILD window the menu argument carries the control id, which is what GetDlgItem
        // later searches for.
        for (int id : ids)
            CreateWindowExW(0, u"Static", u"template", WS_CHILD | WS_TABSTOP, 0, 0, 10, 10, hDlg,
                            HMENU(INT_PTR(id)), nullptr, nullptr);
    }
    // Destroying the popup destroys its children too, so they need no cleanup of their own.
    ~FakeDialog() { DestroyWindow(hDlg); }
    // Id 0 stands for the dialog itself and reads its caption; other ids read the child. The
    // buffer starts zeroed, so it is terminated even if nothing is written to it.
    std::u16string text(int id) const
    {
        WCHAR buf[300] = {};
        GetWindowTextW(id ? GetDlgItem(hDlg, id) : hDlg, buf, 300);
        return buf;
    }
    // Ask only for ids given to the constructor: a false result for an absent control would say
    // nothing about its style.
    bool tabstop(int id) const { return GetWindowLongW(GetDlgItem(hDlg, id), GWL_STYLE) & WS_TABSTOP; }
    HWND hDlg;
};

// Clears the whole slot first, so no tail of a longer earlier text remains, then copies at most
// DISPSTR_TEXT_CCH - 1 units, which keeps the last one as terminator.
void set_text(DispString& r, const char16_t* t)
{
    std::memset(r.text, 0, sizeof r.text);
    for (int i = 0; t[i] && i < DISPSTR_TEXT_CCH - 1; ++i)
        r.text[i] = t[i];
}

// One row of the load test: two sections are loaded in turn into the same table, and the four
// texts are compared after both.
struct LoadCase {
    const char* what;
    const char* entries;         // the section's entries
    const char* later;           // entries of a second section loaded after it
    const char16_t* want[4];     // texts of the four records after the load
};

TEST(DispStringLoad, EachEntryFillsTheFirstRecordOfItsKey)
{
    // The cases hold only a pointer into this string, so it must stay alive until the loop ends.
    const std::string longText = std::string("  Lower text=\"") + std::string(80, 'q') + "\"\n";
    // Records 0 and 1 share the key "Same". An entry "SAME" matches without regard to case and
    // fills record 0 alone, while "Sam" and "Longer_" match no record, since the whole key has to
    // agree.
    const LoadCase kCases[] = {
        {"equal keys: only the first record", "  Same text=\"one\"\n", "",
         {u"one", u"", u"", u""}},
        {"key differing only in case", "  lower text=\"cased\"\n  SAME text=\"upper\"\n", "",
         {u"upper", u"", u"", u"cased"}},
        {"prefix of a key is another key", "  Sam text=\"short\"\n  Longer_ text=\"long\"\n", "",
         {u"", u"", u"", u""}},
        {"empty text keeps the record's", "  Longer text=\"x\"\n", "  Longer text=\"\"\n",
         {u"", u"", u"x", u""}},
        {"a later load overwrites", "  Longer text=\"a\"\n", "  Longer text=\"b\"\n",
         {u"", u"", u"b", u""}},
        {"text cut to 63 characters", longText.c_str(), "",
         {u"", u"", u"", u"qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"}},
    };
    for (const LoadCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case so no text carries over. The empty record at the end has no key
        // and closes the table.
        DispString table[] = {{{10}, {}, "Same"}, {{11}, {}, "Same"}, {{12}, {}, "Longer"}, {{13}, {}, "Lower"}, {}};
        // Section Dlg_U is written even when a case has no later entries, so the second load finds
        // its section and returns TRUE.
        wrxtest::TempFile file(wrxtest::compile(std::string("format sectioned\nsection Dlg_T entries\n") + c.entries +
                                                "section Dlg_U entries\n" + c.later));
        auto f = wrxtest::open(file.path());
        ASSERT_TRUE(f);
        // The file spells this section "Dlg_T"; loading it as "dlg_t" shows that section names are
        // matched without regard to case.
        EXPECT_TRUE(LoadDispStringTable(f.get(), "dlg_t", table));
        EXPECT_TRUE(LoadDispStringTable(f.get(), "Dlg_U", table));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::u16string(table[i].text), c.want[i]) << "record " << i;
    }
}

// A missing section is reported by FALSE, and the text already in the record must survive.
TEST(DispStringLoad, MissingSectionLeavesTheTable)
{
    DispString table[] = {{{10}, {}, "Key"}, {}};
    set_text(table[0], u"kept");
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection Other entries\n  Key text=\"x\"\n"));
    auto f = wrxtest::open(file.path());
    EXPECT_FALSE(LoadDispStringTable(f.get(), "Dlg_T", table));
    EXPECT_EQ(std::u16string(table[0].text), u"kept");
}

TEST(DispStringApply, DialogFormSetsCaptionAndControls)
{
    // Id lists end at the first 0, so {1130, 0, 77} reaches 1130 but never 77. Record 4 has no
    // text and leaves control 22 alone; record 5 names a control the dialog lacks, which does not
    // make the call fail.
    DispString table[] = {{{-1}, {}, "Caption"}, {{1130, 0, 77}, {}, "One"}, {{-1, 21}, {}, "Skip"},
                          {{20, 21}, {}, "Two"}, {{22}, {}, "Empty"}, {{99}, {}, "Absent"}, {}};
    set_text(table[0], u"caption text");
    set_text(table[1], u"one");
    set_text(table[2], u"minus");
    set_text(table[3], u"two");
    set_text(table[5], u"absent");
    FakeDialog dlg({1130, 77, 20, 21, 22});
    // Record 0 has only -1: a -1 id sets nothing, not even the caption.
    EXPECT_TRUE(ReplaceDlgDispString(dlg.hDlg, table));
    EXPECT_EQ(dlg.text(0), u"template caption");
    // With 100 in place of -1 the same record now sets the window's caption, although the dialog
    // has no child 100.
    table[0].ctrlIds[0] = 100;
    EXPECT_TRUE(ReplaceDlgDispString(dlg.hDlg, table));
    struct { int id; const char16_t* want; } kWant[] = {
        {0, u"caption text"}, {1130, u"one"}, {77, u"template"}, {20, u"two"}, {21, u"two"}, {22, u"template"},
    };
    for (auto& w : kWant)
        EXPECT_EQ(dlg.text(w.id), w.want) << "control " << w.id;
}

TEST(DispStringApply, CommonFormSkipsTheOtherViewCaptionsAndTabStops)
{
    // Works on a copy so the shared g_DispProperty0 stays as it was. The extra element takes in
    // the record that follows the P0_COUNT named ones.
    DispString table[P0_COUNT + 1];
    std::memcpy(table, g_DispProperty0, sizeof table);
    set_text(table[P0_VIEW_PRINTER], u"printer view");
    // This text must not reach control 1130, which has to end with the printer view's text.
    set_text(table[P0_VIEW_QUALITY], u"quality view");
    set_text(table[P0_OK], u"ok!");
    set_text(table[P0_EASY_SET_DEFAULTS], u"defaults");
    FakeDialog dlg({1130, 1, 1115, 1112});   // 1110 and the rest of the list are absent
    EXPECT_TRUE(ReplaceDlgDispStringCmnItem(dlg.hDlg, table));
    EXPECT_EQ(dlg.text(0), u"template caption");
    EXPECT_EQ(dlg.text(1130), u"printer view");
    EXPECT_EQ(dlg.text(1), u"ok!");
    // Both ids are in kNoTabStopCtrlIds and were created with WS_TABSTOP, so the call itself must
    // have removed the style. Control 1 is not in the list and keeps it.
    EXPECT_FALSE(dlg.tabstop(1115));
    EXPECT_FALSE(dlg.tabstop(1112));
    EXPECT_TRUE(dlg.tabstop(1));
}

TEST(DispStringApply, NoTabListHoldsTheIconsOnceAndEnds)
{
    std::set<int> seen;
    // The list has no count; -1 ends it, so every real id must be positive. The insert reports
    // false for an id already seen, which exposes a duplicate.
    for (const INT* p = kNoTabStopCtrlIds; *p != -1; ++p) {
        EXPECT_GT(*p, 0);
        EXPECT_TRUE(seen.insert(*p).second) << *p << " twice";
    }
    // The first ten ids are checked in order; for the rest of the list only membership of a few is
    // checked.
    const int kFirst[] = {1115, 1110, 1108, 1140, 2504, 2260, 1111, 2242, 1195, 1112};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(kNoTabStopCtrlIds[i], kFirst[i]);
    for (int id : {3159, 13818, 3818, 1929, 1203})   // an icon listed twice, the last icons, a picture
        EXPECT_TRUE(seen.count(id)) << id;
    FakeDialog dlg({3818, 1203, 1011});
    ReplaceDlgDispStringCmn(dlg.hDlg, g_DispProperty0);
    EXPECT_FALSE(dlg.tabstop(3818));
    EXPECT_FALSE(dlg.tabstop(1203));
    EXPECT_TRUE(dlg.tabstop(1011)) << "an edit field keeps its place in the Tab order";
}

// Unlike the load, this lookup tells "Title" from "title", so both can stand in one table with
// different texts.
TEST(DispStringLookup, ByKeyCountsCase)
{
    DispString table[] = {{{-1}, {}, "Title"}, {{5}, {}, "title"}, {}};
    set_text(table[0], u"upper");
    set_text(table[1], u"lower");
    struct { const char* key; BOOL found; const char16_t* want; } kCases[] = {
        {"Title", TRUE, u"upper"}, {"title", TRUE, u"lower"}, {"TITLE", FALSE, u"untouched"}, {"Titl", FALSE, u"untouched"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.key);
        // Filled beforehand to show that a failed lookup leaves the caller's buffer alone.
        WCHAR out[DISPSTR_OUT_CCH] = u"untouched";
        EXPECT_EQ(GetDispStringByKey(table, c.key, out), c.found);
        EXPECT_EQ(std::u16string(out), c.want);
    }
}

TEST(DispStringLookup, SingleTextFromTheLibrarysDescription)
{
    // Loads the built driver library itself, so this test depends on VARNEL_U.DLL being present in
    // the driver directory.
    const HMODULE h = LoadLibraryW(wide(VARNEL_DRIVER_DIR "/VARNEL_U.DLL").c_str());
    ASSERT_TRUE(h);
    // The compiler cannot check this signature against the export; a change to the exported
    // function's parameters must be repeated here by hand.
    auto single = reinterpret_cast<BOOL (*)(HMODULE, LPCSTR, LPCSTR, LPWSTR)>(GetProcAddress(h, "SetDispStringSingle"));
    ASSERT_TRUE(single);
    // Here section and key are both matched without regard to case, in contrast to
    // GetDispStringByKey, but a key that is only a prefix, such as "ViewPape", still fails.
    struct { const char* section; const char* key; BOOL found; const char16_t* want; } kCases[] = {
        {"Property_0", "viewpaper", TRUE, u"Paper View"},
        {"property_0", "ViewPaper", TRUE, u"Paper View"},
        {"Property_0", "ViewPape", FALSE, u"untouched"},
        {"No_Such_Section", "ViewPaper", FALSE, u"untouched"},
        {"Property_1", "Prop_Basic", TRUE, u"Basics"},      // a page title, as VARNEL_C asks for it
        {"Property_11", "Prop_Settings", TRUE, u"Settings"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.key);
        WCHAR out[WRX_MAX_STRINGW + 1] = u"untouched";
        EXPECT_EQ(single(h, c.section, c.key, out), c.found);
        EXPECT_EQ(std::u16string(out), c.want);
    }
    // The function pointer is usable only while the library is loaded, so the release comes after
    // the last call.
    FreeLibrary(h);
}

TEST(DispStringHandOn, PresetNamesFollowProperty0AndKeepEnglishWithoutIt)
{
    // The tables and g_HandOn are globals shared by the tests, so each hand-on test resets them
    // before it starts and again at its end.
    ResetDispStringTables();
    EXPECT_EQ(std::u16string(g_HandOn.szPresetDefault), u"Default");
    EXPECT_EQ(std::u16string(g_HandOn.szVersionLabel), u"Version");
    // The section has no entry for the default preset's name, so "Default" stays while the
    // untitled name changes to "Nameless".
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection Property_0 entries\n"
                                            "  EasySetUntitled text=\"Nameless\"\n  OK text=\"Okay\"\n"));
    auto f = wrxtest::open(file.path());
    LoadDispStringTables(f.get());
    EXPECT_EQ(std::u16string(g_HandOn.szPresetDefault), u"Default");
    EXPECT_EQ(std::u16string(g_HandOn.szPresetUntitled), u"Nameless");
    EXPECT_EQ(std::u16string(g_DispProperty0[P0_OK].text), u"Okay");
    // Sections of the per-page kind hand on only the program's own texts (records with -1).
    DispString perPage[] = {{{-1}, {}, "PerPageListNum"}, {{300}, {}, "PerPageListStaple"}, {}};
    set_text(perPage[0], u"No.");
    set_text(perPage[1], u"Staple");
    // Record 0 has id -1 and its "No." reaches column 0. Record 1 belongs to control 300, so
    // "Staple" is not handed on and column 8 stays empty.
    HandOnDispStrings("Dlg_PerPageSetting", perPage);
    EXPECT_EQ(std::u16string(g_HandOn.aszPerPageColumn[0]), u"No.");
    EXPECT_EQ(std::u16string(g_HandOn.aszPerPageColumn[8]), u"");
    ResetDispStringTables();
    EXPECT_EQ(std::u16string(g_DispProperty0[P0_OK].text), u"");
}

TEST(DispStringHandOn, SectionsWithoutTheirTableStillHandOnTheirTexts)
{
    // Starting from the English texts matters here, because two of the rows below expect them to
    // remain.
    ResetDispStringTables();
    wrxtest::TempFile file(wrxtest::compile(
        "format sectioned\n"
        "section Dlg_CreateOvlForm entries\n  dlg_createovlform text=\"Neues Formular\"\n"
        "section Dlg_FontSetting entries\n  PrinterFontNotUse text=\"<Keine>\"\n"
        "section Dlg_PerPageSetting entries\n  PerPageListNum text=\"Nr.\"\n  PPView_PageNumber text=\"Seite\"\n"
        "section Dlg_PaperSourceTraySetting entries\n  MediaTypeList_Hole text=\"Lochung\"\n"
        "section Dlg_ManageOvlForm entries\n  OvlForm_LocationList text=\"\"\n"));
    auto f = wrxtest::open(file.path());
    LoadDispStringTables(f.get());
    struct { const WCHAR* dest; const char16_t* want; } kCases[] = {
        {g_HandOn.szCreateOvlFormTitle, u"Neues Formular"},   // key case ignored by the load
        {g_HandOn.szPrinterFontNotUse, u"<Keine>"},
        {g_HandOn.aszPerPageColumn[0], u"Nr."},
        {g_HandOn.aszPerPageView[4], u"Seite"},
        {g_HandOn.aszMediaTypeColumn[9], u"Lochung"},
        {g_HandOn.aszOvlFormColumn[2], u"Location"},          // an empty text keeps the English one
        {g_HandOn.szImportOvlFormTitle, u"Import Overlay Form File"},   // section missing
    };
    for (auto& c : kCases)
        EXPECT_EQ(std::u16string(c.dest), c.want);
    // The reset must bring back the English title over the loaded "Neues Formular", not merely
    // clear it.
    ResetDispStringTables();
    EXPECT_EQ(std::u16string(g_HandOn.szCreateOvlFormTitle), u"Create New Overlay Form File");
}

// The control's current text is the format, and the result replaces it. Only two numbers, 10 and
// 250, are supplied, so a third or fourth conversion has nothing to consume.
TEST(DispStringFormat, ItemNumbersThroughTheCheckedFormatter)
{
    struct { const char16_t* format; const char16_t* want; } kCases[] = {
        {u"(%u - %u)", u"(10 - 250)"},
        {u"%d to %d mm", u"10 to 250 mm"},
        {u"%u %u %s %u", u"10 250 %s %u"},   // conversions past the two numbers print as written
        {u"no numbers", u"no numbers"},
    };
    for (auto& c : kCases) {
        // A new dialog for each row, since formatting overwrites the text it started from.
        FakeDialog dlg({40});
        SetWindowTextW(GetDlgItem(dlg.hDlg, 40), c.format);
        FormatDlgItemNumbers(dlg.hDlg, 40, 10, 250);
        EXPECT_EQ(dlg.text(40), c.want);
    }
}

}  // namespace
