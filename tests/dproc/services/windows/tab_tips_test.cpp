// Tab tips: captions and tips from the device description (line breaks, the 511-character cut, a
// missing tip section), and the one tool-tip window of a sheet whose tabs get the matching tips.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/services/windows/tab_tips.h"
#include "plat/win.h"

namespace {

// The tests write g_TabTipRows, a global table, either directly or through LoadTabTipTexts. The
// fixture copies the whole table before each test and puts it back afterwards, so captions and
// tips set by one test do not reach the next.
class TabTipsTest : public ::testing::Test {
protected:
    void SetUp() override { std::memcpy(saved_, g_TabTipRows, sizeof saved_); }
    void TearDown() override { std::memcpy(g_TabTipRows, saved_, sizeof saved_); }
    void load(const std::string& source)
    {
        wrxtest::TempFile file(wrxtest::compile("format sectioned\n" + source));
        auto wrx = wrxtest::open(file.path());
        ASSERT_TRUE(wrx);
        LoadTabTipTexts(wrx.get());
    }
    // SetUp and TearDown copy sizeof saved_ bytes both ways, so this array must have as many rows
    // as g_TabTipRows.
    TabTipRow saved_[10];
};

TEST_F(TabTipsTest, CaptionsAndTipsFromTheDescription)
{
    const std::string long300(300, 'x');
    load("section Property_1 entries\n  Other text=\"No\"\n  prop_basic text=\"Basics\"\n"
         "section Tab_Prop_Basic entries\n  T1 text=\"Paper size\\\\nand source\"\n  T2 text=\"\"\n  T3 text=\"Copies\"\n"
         "section Property_2 entries\n  Prop_Layout text=\"Layout\"\n"
         "section Tab_Prop_Layout entries\n  A text=\"" + long300 + "\"\n  B text=\"" + long300 + "\"\n  C text=\"" +
         long300 + "\"\n");
    EXPECT_EQ(std::u16string(g_TabTipRows[1].szCaption), u"Basics");
    // The empty T2 adds neither text nor a line break: the result is T1, one CR LF, then T3. The
    // break inside T1 comes from the escaped \n in its text.
    EXPECT_EQ(std::u16string(g_TabTipRows[1].szTip), u"Paper size\r\nand source\r\nCopies");
    // Three texts of 300 characters joined by two CR LF pairs would make 904 characters, so this
    // tip meets the cut.
    EXPECT_EQ(std::u16string(g_TabTipRows[2].szTip).size(), 511u);
    EXPECT_EQ(g_TabTipRows[3].szTip[0], 0) << "no section: the tip stays empty";
}

LRESULT CALLBACK sheet_proc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // This class is no real property sheet, so it has to answer the query for the tab control
    // itself. The id must be the one the test gives the tab control.
    if (msg == PSM_GETTABCONTROL)
        return reinterpret_cast<LRESULT>(GetDlgItem(h, 12320));
    return DefWindowProcW(h, msg, w, l);
}

TEST_F(TabTipsTest, FirstPageMakesTheOneToolTipWindow)
{
    lstrcpynW(g_TabTipRows[1].szCaption, u"Basics", TAB_TIP_CAPTION_CCH);
    lstrcpynW(g_TabTipRows[1].szTip, u"Paper", TAB_TIP_CCH);
    WNDCLASSW wc{};
    wc.lpfnWndProc = sheet_proc;
    wc.lpszClassName = u"TabTipsTestSheet";
    RegisterClassW(&wc);
    HWND sheet = CreateWindowExW(0, u"TabTipsTestSheet", u"sheet", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(sheet);
    HWND tab = CreateWindowExW(0, WC_TABCONTROLW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 30, sheet,
                               reinterpret_cast<HMENU>(INT_PTR(12320)), nullptr, nullptr);
    HWND page = CreateWindowExW(0, u"STATIC", nullptr, WS_CHILD, 0, 30, 400, 270, sheet, nullptr, nullptr, nullptr);
    for (const char16_t* t : {u"Basics", u"Unknown"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(t);
        SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    // The call gets the page, not the sheet. The tab control is a sibling of the page and is
    // reached through their parent.
    SetPropertyTabTooltips(page);
    HWND tip = reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
    ASSERT_TRUE(tip);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "only the tab with a matching caption";
    // A second call must find the tool-tip window already set on the tab control: the handle stays
    // the same and the tool is not added twice.
    SetPropertyTabTooltips(page);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0)), tip);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // Destroying the sheet also destroys its children, the tab control and the page.
    DestroyWindow(sheet);
}

}  // namespace
