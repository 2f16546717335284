// The arrangement dialog's frame: the lists inside their statics (still reachable and still talking
// to the dialog), the My Tab tab, the icon buttons and the help for a point on the tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/mytab_arrange_dlg.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace {

INT_PTR plain_proc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG; }

RECT screen_rect(HWND h)
{
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A sheet whose My Tab context offers two pages of groups and holds a short layout.
struct Arrangement {
    Arrangement()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        s->pWorkState = s->abWorkState;
        psp.lParam = reinterpret_cast<LPARAM>(s.get());
        GetSheetWorkArea(&psp)->pMyTabContext = &mt;
        mt.pGroupTable = table;
        mt.pLayout = layout;
        dlg = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(DLG_MYTAB_ARRANGE), nullptr, MyTabArrangeDlgProc,
                                 reinterpret_cast<LPARAM>(&psp));
    }
    ~Arrangement()
    {
        if (dlg) DestroyWindow(dlg);
        GetSheetWorkArea(&psp)->pMyTabContext = nullptr;
    }
    HWND in(int holder, int id) const { return GetDlgItem(GetDlgItem(dlg, holder), id); }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW psp{};
    MyTabContext mt{};
    LONG table[32] = {200, 1063, 1211, -1, 1001, 1000, -1, 1036, 1141, -1, -2, 0};
    LONG layout[12] = {1001, -1, 1036, 0};
    HWND dlg = nullptr;
};

class MyTabArrange : public AttachedUiLibrary {
protected:
    void SetUp() override { ASSERT_TRUE(module); }
};

TEST_F(MyTabArrange, ListsMoveIntoTheirStaticsWithoutMovingOnScreen)
{
    // Where the template puts them, seen through a dialog that leaves them alone.
    HWND plain = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(DLG_MYTAB_ARRANGE), nullptr, plain_proc, 0);
    ASSERT_NE(plain, nullptr);
    const struct {
        int id, holder;
    } moved[] = {{822, 851}, {823, 852}, {824, 852}, {825, 852}, {826, 852}, {845, 852}, {846, 852}};
    std::vector<RECT> before;
    for (const auto& m : moved) before.push_back(screen_rect(GetDlgItem(plain, m.id)));
    const RECT tabs[2] = {screen_rect(GetDlgItem(plain, 843)), screen_rect(GetDlgItem(plain, 844))};
    DestroyWindow(plain);

    Arrangement a;
    ASSERT_NE(a.dlg, nullptr);
    for (size_t i = 0; i < std::size(moved); ++i) {
        SCOPED_TRACE(moved[i].id);
        EXPECT_EQ(GetDlgItem(a.dlg, moved[i].id), nullptr);
        HWND c = a.in(moved[i].holder, moved[i].id);
        ASSERT_NE(c, nullptr);
        // A list keeps whole rows of its own height, which the plain dialog measures otherwise: its
        // bottom may differ by less than a row.
        const RECT now = screen_rect(c);
        const LRESULT row = std::max<LRESULT>(1, SendMessageW(c, LB_GETITEMHEIGHT, 0, 0));
        const RECT& was = before[i];
        EXPECT_TRUE(same(RECT{now.left, now.top, now.right, 0}, RECT{was.left, was.top, was.right, 0}));
        EXPECT_LT(std::abs(now.bottom - was.bottom), row);
    }
    // The lists lie on the tab controls' pages, below their tab rows.
    for (int i = 0; i < 2; ++i) {
        const RECT list = screen_rect(a.in(i ? 852 : 851, i ? 824 : 822));
        EXPECT_GE(list.left, tabs[i].left);
        EXPECT_LE(list.right, tabs[i].right);
        EXPECT_GE(list.top, tabs[i].top + 12);
        EXPECT_LE(list.bottom, tabs[i].bottom);
    }
    // The filled lists: the layout's columns and the first page's groups.
    EXPECT_EQ(SendMessageW(a.in(852, 824), LB_GETITEMDATA, 0, 0), 1001);
    EXPECT_EQ(SendMessageW(a.in(852, 826), LB_GETITEMDATA, 0, 0), 1036);
    EXPECT_GT(SendMessageW(a.in(851, 822), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(MyTabArrange, TheStaticsHandTheirListsMessagesToTheDialog)
{
    Arrangement a;
    ASSERT_NE(a.dlg, nullptr);
    HWND left = a.in(852, 824), right = a.in(852, 826);
    SendMessageW(left, LB_SETCURSEL, 0, 0);
    SendMessageW(right, LB_SETCURSEL, 0, 0);
    // The right list's selection change, as the list sends it to its parent, clears the left one.
    SendMessageW(GetParent(right), WM_COMMAND, MAKEWPARAM(826, LBN_SELCHANGE), reinterpret_cast<LPARAM>(right));
    EXPECT_EQ(SendMessageW(left, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(right, LB_GETCURSEL, 0, 0), 0);
    // The column labels paint on the dialog's background.
    HDC dc = GetDC(a.dlg);
    EXPECT_EQ(SendMessageW(GetParent(right), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(a.in(852, 823))),
              reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(a.dlg, dc);
}

TEST_F(MyTabArrange, MyTabTabAndIconButtons)
{
    Arrangement a;
    ASSERT_NE(a.dlg, nullptr);
    HWND tab = GetDlgItem(a.dlg, 844);
    ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 1);
    TCITEMW ti{};
    ti.mask = TCIF_IMAGE;
    ti.iImage = -1;
    SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(ti.iImage, 0);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_GETIMAGELIST, 0, 0));
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 1);

    // From XP on the icon buttons are plain push buttons that the dialog paints by custom draw;
    // Delete has no icon and keeps its owner drawing.
    const struct {
        int id;
        bool customDrawn;
    } buttons[] = {{827, true}, {828, true}, {830, true}, {831, true}, {838, true}, {829, false}};
    HDC dc = GetDC(a.dlg);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        HWND h = GetDlgItem(a.dlg, b.id);
        EXPECT_EQ((GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW, !b.customDrawn);
        NMCUSTOMDRAW cd{};
        cd.hdr = {h, UINT_PTR(b.id), UINT(NM_CUSTOMDRAW)};
        cd.dwDrawStage = CDDS_PREPAINT;
        cd.hdc = dc;
        cd.rc = RECT{0, 0, 60, 20};
        SetWindowLongPtrW(a.dlg, DWLP_MSGRESULT, CDRF_DODEFAULT);
        SendMessageW(a.dlg, WM_NOTIFY, WPARAM(b.id), reinterpret_cast<LPARAM>(&cd));
        EXPECT_EQ(GetWindowLongPtrW(a.dlg, DWLP_MSGRESULT), LONG_PTR(CDRF_SKIPDEFAULT));
    }
    ReleaseDC(a.dlg, dc);
}

TEST_F(MyTabArrange, HelpForAPointOnTheMyTabTabIsTheColumnLabelsThere)
{
    Arrangement a;
    ASSERT_NE(a.dlg, nullptr);
    HWND tab = GetDlgItem(a.dlg, 844), list = a.in(852, 824);
    auto centre = [](HWND h) {
        const RECT r = screen_rect(h);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const struct {
        const char* name;
        HWND item;
        int id;
        POINT at;
        HWND expected;
    } cases[] = {
        {"on the left label", tab, 844, centre(a.in(852, 823)), a.in(852, 823)},
        {"on the right icon", tab, 844, centre(a.in(852, 846)), a.in(852, 846)},
        {"on the tab row", tab, 844, POINT{screen_rect(tab).left + 3, screen_rect(tab).top + 3}, tab},
        {"another control keeps its own", list, 824, centre(a.in(852, 823)), list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HELPINFO hi{};
        hi.cbSize = sizeof hi;
        hi.iContextType = HELPINFO_WINDOW;
        hi.iCtrlId = c.id;
        hi.hItemHandle = c.item;
        hi.MousePos = c.at;
        EXPECT_EQ(MyTabArrangeHelpTarget(a.dlg, &hi), c.expected);
    }
}

// Each page with offered groups gets a tab named by its page's caption, Other too, whose caption record
// names no control.
TEST_F(MyTabArrange, EveryPageTabIsNamedByItsPagesCaption)
{
    Arrangement a;
    ASSERT_NE(a.dlg, nullptr);
    const LONG pages[] = {200, 1063, -1, -2, 201, 1779, -1, -2, 202, 1026, -1, -2,
                          203, 1148, -1, -2, 204, 1208, -1, -2, 205, 1292, -1, -2, 206, 2263, -1, -2, 0};
    std::memcpy(a.table, pages, sizeof pages);
    DestroyWindow(a.dlg);
    a.dlg = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(DLG_MYTAB_ARRANGE), nullptr, MyTabArrangeDlgProc,
                               reinterpret_cast<LPARAM>(&a.psp));
    ASSERT_NE(a.dlg, nullptr);
    const char16_t* want[] = {u"Basics", u"Layout", u"Finishing", u"Cover Page", u"Watermarks and Forms", u"Quality",
                              u"Other"};
    ASSERT_EQ(SendDlgItemMessageW(a.dlg, 843, TCM_GETITEMCOUNT, 0, 0), LRESULT(std::size(want)));
    for (size_t i = 0; i < std::size(want); ++i) {
        WCHAR text[64] = {};
        TCITEMW ti{};
        ti.mask = TCIF_TEXT;
        ti.pszText = text;
        ti.cchTextMax = 64;
        SendDlgItemMessageW(a.dlg, 843, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&ti));
        EXPECT_EQ(std::u16string(text), want[i]) << i;
    }
}

// Every group the sample model offers is listed by a name, on every page: a group without one could not
// be chosen in the dialog at all.
TEST_F(MyTabArrange, EveryGroupTheSampleOffersHasAName)
{
    auto s = std::make_unique<SheetState>();
    std::memset(s.get(), 0, sizeof(SheetState));
    s->pWorkState = s->abWorkState;
    PROPSHEETPAGEW psp{};
    psp.lParam = reinterpret_cast<LPARAM>(s.get());
    auto* mt = static_cast<MyTabContext*>(GlobalAlloc(GPTR, sizeof(MyTabContext)));
    ASSERT_TRUE(mt);
    GetSheetWorkArea(&psp)->pMyTabContext = mt;
    ASSERT_TRUE(BuildMyTabGroups(&psp, mt));
    int groups = 0;
    LONG page = 0;
    bool atHead = false;
    for (const LONG* t = mt->pGroupTable; *t; ++t) {
        if (page == 0) {
            page = *t;
            atHead = true;
        } else if (*t == -2) {
            page = 0;
        } else if (*t == -1) {
            atHead = true;
        } else if (atHead) {
            atHead = false;
            ++groups;
            WCHAR name[DISPSTR_OUT_CCH] = {};
            EXPECT_TRUE(GetMyTabItemName(*t, name, DISPSTR_OUT_CCH) && name[0]) << "page " << page << ", group " << *t;
        }
    }
    EXPECT_GT(groups, 40);
    FreeMyTabContext(&psp);
}

// OK keeps the layout's groups that the columns cannot list (here one without a name) where they stood,
// whether the user changed nothing or removed another group.
TEST_F(MyTabArrange, OkKeepsTheGroupsTheColumnsCannotList)
{
    const LONG kUnnamed = 9999;   // a group no page's strings name (a model's strings may lack any name)
    const struct {
        const char* what;
        int remove;   // a group the user deletes from the left column first; 0 none
        std::vector<LONG> want;
    } cases[] = {
        {"unchanged", 0, {kUnnamed, 1001, -1, 1036, 0}},
        {"another group deleted", 1001, {kUnnamed, -1, 1036, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arrangement a;
        const LONG table[] = {200, 1063, 1211, -1, 1001, 1000, -1, 1036, 1141, -1, -2, 201, kUnnamed, -1, -2, 0};
        const LONG layout[] = {kUnnamed, 1001, -1, 1036, 0};
        std::memcpy(a.table, table, sizeof table);
        std::memcpy(a.layout, layout, sizeof layout);
        DestroyWindow(a.dlg);
        a.dlg = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(DLG_MYTAB_ARRANGE), nullptr, MyTabArrangeDlgProc,
                                   reinterpret_cast<LPARAM>(&a.psp));
        ASSERT_NE(a.dlg, nullptr);
        HWND left = a.in(852, 824);
        ASSERT_EQ(SendMessageW(left, LB_GETCOUNT, 0, 0), 1) << "the unnamed group is listed";
        if (c.remove) {
            SendMessageW(left, LB_SETCURSEL, 0, 0);
            SendMessageW(a.dlg, WM_COMMAND, MAKEWPARAM(829, BN_CLICKED), 0);
        }
        SendMessageW(a.dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        std::vector<LONG> got;
        for (LONG v : a.layout) {
            got.push_back(v);
            if (v == 0) break;
        }
        EXPECT_EQ(got, c.want);
    }
}

}  // namespace
