// The layout check itself, on small windows that each hold one fault a picture shows and the check must
// name: a list row (by its own tab stops) or a list view cell or column title cut, a drop list with items and
// none chosen, a resource key shown as a text, tabs past their control's edge with no arrows to reach them or
// a chosen tab scrolled out of view; and the same controls with room and a choice, which pass. (A tab control
// sizes its tabs itself: the dialogs' check finds its cut labels.)
#include "plat/commctrl.h"
#include "plat/win.h"
#include "support/layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::u16string kLong = u"A choice far too long for its narrow control";

HWND child(HWND parent, const char16_t* cls, DWORD style, int w, int h, const char16_t* text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(100)), nullptr, nullptr);
}

// Seven tabs in a control a third as wide: the control shows its arrows and starts at the first tab.
HWND seven_tabs(HWND parent) {
    HWND tab = child(parent, WC_TABCONTROLW, 0, 200, 100);
    int i = 0;
    for (const char16_t* t : {u"Basics", u"Layout", u"Finishing", u"Cover Page", u"Watermarks", u"Quality", u"Other"}) {
        TCITEMW it{};
        it.mask = TCIF_TEXT;
        it.pszText = const_cast<LPWSTR>(t);
        SendMessageW(tab, TCM_INSERTITEMW, WPARAM(i++), reinterpret_cast<LPARAM>(&it));
    }
    return tab;
}

HWND arrows_of(HWND tab) { return FindWindowExW(tab, nullptr, UPDOWN_CLASSW, nullptr); }

void list_view(HWND parent, int columnWidth, const std::u16string& text) {
    HWND lv = child(parent, WC_LISTVIEWW, LVS_REPORT, 300, 100);
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT;
    col.cx = columnWidth;
    col.pszText = const_cast<LPWSTR>(u"Name");
    SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.pszText = const_cast<LPWSTR>(text.c_str());
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

TEST(LayoutCheck, NamesWhatAPictureShowsWrong) {
    const struct {
        const char* what;
        std::function<void(HWND)> make;
        const char* fault;   // empty: the window reads well
    } cases[] = {
        {"a list row wider than its list",
         [](HWND p) { SendMessageW(child(p, u"ListBox", 0, 60, 80), LB_ADDSTRING, 0, LPARAM(kLong.c_str())); }, "cut"},
        {"a list row that fits", [](HWND p) { SendMessageW(child(p, u"ListBox", 0, 400, 80), LB_ADDSTRING, 0, LPARAM(u"Tray 1")); },
         ""},
        {"a tab in a list without tab stops",
         [](HWND p) { SendMessageW(child(p, u"ListBox", 0, 400, 80), LB_ADDSTRING, 0, LPARAM(u"Machine\tC4500")); },
         "holds a tab"},
        {"a tab in a list with tab stops",
         [](HWND p) {
             SendMessageW(child(p, u"ListBox", LBS_USETABSTOPS, 400, 80), LB_ADDSTRING, 0, LPARAM(u"Machine\tC4500"));
         },
         ""},
        {"a tab stop that pushes a row's value past the list's edge",
         [](HWND p) {
             HWND lb = child(p, u"ListBox", LBS_USETABSTOPS, 150, 80);
             int stop = 80;  // dialog units, wider than the list
             SendMessageW(lb, LB_SETTABSTOPS, 1, LPARAM(&stop));
             SendMessageW(lb, LB_ADDSTRING, 0, LPARAM(u"Tray\tSame as body"));
         },
         "cut"},
        {"a tab stop that leaves the value room",
         [](HWND p) {
             HWND lb = child(p, u"ListBox", LBS_USETABSTOPS, 150, 80);
             int stop = 20;
             SendMessageW(lb, LB_SETTABSTOPS, 1, LPARAM(&stop));
             SendMessageW(lb, LB_ADDSTRING, 0, LPARAM(u"Tray\tSame as body"));
         },
         ""},
        {"a cell wider than its column", [](HWND p) { list_view(p, 40, kLong); }, "row 0 column 0"},
        {"a column title wider than its column", [](HWND p) { list_view(p, 20, u"T"); }, "column 0 title \"Name\" cut"},
        {"a cell that fits its column", [](HWND p) { list_view(p, 290, u"Tray 1"); }, ""},
        {"a drop list with items and none chosen",
         [](HWND p) {
             HWND cb = child(p, u"ComboBox", CBS_DROPDOWNLIST, 200, 120);
             SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"Plain"));
         },
         "holds 1 items and shows none chosen"},
        {"a drop list showing its choice",
         [](HWND p) {
             HWND cb = child(p, u"ComboBox", CBS_DROPDOWNLIST, 200, 120);
             SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"Plain"));
             SendMessageW(cb, CB_SETCURSEL, 0, 0);
         },
         ""},
        {"tabs past the control's edge and no arrows to reach them",
         [](HWND p) { ShowWindow(arrows_of(seven_tabs(p)), SW_HIDE); }, "lies beyond the control's edge"},
        {"a chosen tab the arrows have scrolled out of view",
         [](HWND p) {
             HWND tab = seven_tabs(p);
             SendMessageW(tab, TCM_SETCURSEL, 6, 0);
             SendMessageW(tab, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(arrows_of(tab)));
         },
         "chosen tab 6 \"Other\" out of view"},
        {"a chosen tab brought into view", [](HWND p) { SendMessageW(seven_tabs(p), TCM_SETCURSEL, 5, 0); }, ""},
        {"a key for a text", [](HWND p) { child(p, u"Static", SS_LEFT, 200, 20, u"CPE_String"); }, "shows the raw id"},
        {"a key among a list's choices",
         [](HWND p) {
             HWND cb = child(p, u"ComboBox", CBS_DROPDOWNLIST, 200, 120);
             SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"Arial"));
             SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"CPE_Font_Item"));
             SendMessageW(cb, CB_SETCURSEL, 0, 0);
         },
         "item 1: shows the raw id"},
    };
    const LOGFONTW font = testsupport::dialog_logfont(u"MS Shell Dlg", 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dlg = CreateWindowExW(0, u"Static", u"Check", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dlg, nullptr);
        c.make(dlg);
        std::string all;
        for (const std::string& f : testsupport::check_layout(dlg, font)) all += f + "\n";
        if (*c.fault)
            EXPECT_NE(all.find(c.fault), std::string::npos) << all;
        else
            EXPECT_EQ(all, "");
        DestroyWindow(dlg);
    }
}

// A template's keys stand for texts its procedure puts in: only the texts a user reads are checked for them.
TEST(LayoutCheck, KeysCountOnlyInTheTextsShown) {
    HWND dlg = CreateWindowExW(0, u"Static", u"Dlg_Caption", WS_POPUP, 0, 0, 500, 300, nullptr, nullptr, nullptr, nullptr);
    child(dlg, u"Static", SS_LEFT, 200, 20, u"CSE_String");
    const LOGFONTW font = testsupport::dialog_logfont(u"MS Shell Dlg", 9);
    EXPECT_EQ(testsupport::check_layout(dlg, font).size(), 2u);
    EXPECT_TRUE(testsupport::check_layout(dlg, font, false).empty());
    DestroyWindow(dlg);
}

// A known fault covers what it names and nothing else, and says so when it is no longer found.
TEST(LayoutCheck, KnownFaultsCoverWhatTheyNameOnly) {
    const std::string found = "ColorSettingDlgProc:122: control 1332 (ComboBox): holds 2 items and shows none chosen\n"
                              "UserSettingDlgProc: control 1015 (Button): at -16,50 to 16,82, outside the dialog\n"
                              "UserSettingDlgProcX: control 1015 (Button): at -16,50 to 16,82, outside the dialog\n"
                              "CopyGuardEditDlgProc (inner 0): control 3180 \"CSE_String\": shows the raw id \"CSE_String\"\n";
    const std::vector<testsupport::KnownFault> known = {
        {"ColorSettingDlgProc", -1, "none chosen", "a"},
        {"UserSettingDlgProc", 1015, "outside", "a"},
        {"CopyGuardEditDlgProc", -1, "raw id", "a"},
        {"PaperSettingDlgProc", 1094, "cut", "a"},
    };
    EXPECT_EQ(testsupport::unexpected_faults(found, known),
              "UserSettingDlgProcX: control 1015 (Button): at -16,50 to 16,82, outside the dialog\n"
              "no longer found, take it out of the known faults: PaperSettingDlgProc control 1094 cut (a)\n");
}

}  // namespace
