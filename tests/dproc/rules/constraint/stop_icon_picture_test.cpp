// Stop icons and the constraint mark as a page's picture shows them: the picture paints each owner-drawn
// control through its page's WM_DRAWITEM onto its own DC, the only display the pages have here. A page
// the My Tab host lays out shows its icons where the host put their clones, moved up by its scroll.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui_fixture.h"
#include "dproc/attached_ui_library.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "plat/picture.h"
#include "plat/win.h"

namespace {

constexpr LONG kShown = 2262, kHidden = 2264, kMark = IDC_HINT_FRAME, kCloned = 3145;

INT_PTR CALLBACK page_proc(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(h, DWLP_USER, l);
        return TRUE;
    }
    if (m != WM_DRAWITEM) return FALSE;
    const auto* it = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
    if (it->CtlID == UINT(kMark)) DrawConstraintIcon(it);
    else ReqDrawStopInfoIconExp(h, LONG(it->CtlID), it);
    return TRUE;
}

// A window's picture, read by client coordinates.
struct Picture {
    explicit Picture(HWND w)
    {
        RECT wr{};
        GetWindowRect(w, &wr);
        POINT c{0, 0};
        ClientToScreen(w, &c);
        origin = POINT{c.x - wr.left, c.y - wr.top};
        dc = CreateCompatibleDC(nullptr);
        bm = CreateBitmap(wr.right - wr.left, wr.bottom - wr.top, 1, 32, nullptr);
        old = SelectObject(dc, bm);
        EXPECT_TRUE(PlatPaintWindowPicture(w, dc));
        // The page's own face, away from every control.
        face = at(1, 1);
    }
    ~Picture()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    COLORREF at(LONG x, LONG y) const { return GetPixel(dc, origin.x + x, origin.y + y); }
    // Pixels of the rectangle that are not the page's face.
    int ink(const RECT& r) const
    {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) n += at(x, y) != face;
        return n;
    }
    POINT origin{};
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    COLORREF face = 0;
};

RECT client_rect_of(HWND dlg, LONG id)
{
    RECT r{};
    GetCtrlClientRect(dlg, int(id), &r);
    return r;
}

RECT moved(RECT r, LONG dy) { return RECT{r.left, r.top + dy, r.right, r.bottom + dy}; }

class StopIconPicture : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(g_Framework.hImgRes);
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        sheet->pWorkState = sheet->abWorkState;
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());

        uitest::DlgBuilder p(WS_POPUP, u"Page", 160, 80);
        p.item(uitest::kButton, kShown, BS_OWNERDRAW, u"", 10, 10, 10, 10)
            .item(uitest::kButton, kHidden, BS_OWNERDRAW, u"", 30, 10, 10, 10)
            .item(uitest::kButton, kMark, BS_OWNERDRAW, u"", 50, 10, 16, 16);
        page = CreateDialogIndirectParamW(nullptr, p.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
        ASSERT_TRUE(page);
        // The My Tab child: the clone stands where the child's template put it until the host places it.
        uitest::DlgBuilder c(WS_POPUP, u"My Tab", 160, 120);
        c.item(uitest::kButton, kCloned, BS_OWNERDRAW, u"", 100, 5, 10, 10);
        child = CreateDialogIndirectParamW(nullptr, c.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
        ASSERT_TRUE(child);

        for (LONG id : {kShown, kHidden, kCloned}) saved.push_back(*FindStopIconRow(g_StopIconTable, id));
        StoreStopIconRectExp(page);
        FindStopIconRow(g_StopIconTable, kShown)->bShown = 1;
        FindStopIconRow(g_StopIconTable, kHidden)->bShown = 0;
        StopIconRow* cloned = FindStopIconRow(g_StopIconTable, kCloned);
        cloned->bShown = 1;
        // What a page stored before My Tab took it over: its own place, not the child's.
        stale = RECT{20, 40, 35, 56};
        cloned->rc = stale;

        const RECT tmpl = client_rect_of(child, kCloned);
        item.rcPixels = RECT{20, 70, 20 + (tmpl.right - tmpl.left), 70 + (tmpl.bottom - tmpl.top)};
        list.nCount = list.nRoom = 1;
        list.aEntries[0] = MyTabCloneEntry{kCloned, &item};
        clones[0] = GetDlgItem(child, kCloned);
        mt.hChild = child;
        mt.nClones = 1;
        mt.pCloneList = &list;
        mt.phCloneWnds = clones;
        GetSheetWorkArea(&psp)->pMyTabContext = &mt;
    }
    void TearDown() override
    {
        for (const StopIconRow& r : saved) *FindStopIconRow(g_StopIconTable, r.nCtrlId) = r;
        if (sheet) GetSheetWorkArea(&psp)->pMyTabContext = nullptr;
        if (child) DestroyWindow(child);
        if (page) DestroyWindow(page);
    }

    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp{};
    HWND page = nullptr, child = nullptr;
    std::vector<StopIconRow> saved;
    RECT stale{};
    MyTabItem item{};
    MyTabCloneList list{};
    HWND clones[1] = {};
    MyTabContext mt{};
};

}  // namespace

TEST_F(StopIconPicture, IconsShowWhereTheUserLooks)
{
    ASSERT_EQ(g_pfnMyTabClonePlace, &GetMyTabClonePlace) << "My Tab answers for its clones";
    const RECT shown = client_rect_of(page, kShown), hidden = client_rect_of(page, kHidden);
    const RECT mark = client_rect_of(page, kMark), placed = item.rcPixels;
    struct Case {
        const char* what;
        HWND* window;
        LONG id;
        LONG scroll;
        RECT inked;          // where the picture shows it
        RECT blank;          // a place it must not be
    };
    const Case kCases[] = {
        {"a shown icon at its stored place", &page, kShown, 0, shown, RECT{}},
        {"a hidden icon nowhere", &page, kHidden, 0, RECT{}, hidden},
        {"the constraint mark in its item", &page, kMark, 0, mark, RECT{}},
        {"a My Tab clone where the host put it", &child, kCloned, 0, placed, stale},
        {"a My Tab clone scrolled by 40 pixels", &child, kCloned, 40, moved(placed, -40), placed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        mt.nScrollPos = c.scroll;
        // The constraint check places every icon before anything paints.
        if (c.id != kMark) ReqDrawStopInfoIconExp(*c.window, c.id, nullptr);
        if (c.inked.right > c.inked.left) {
            RECT at{};
            ASSERT_TRUE(GetCtrlClientRect(*c.window, int(c.id), &at));
            EXPECT_EQ(at.left, c.inked.left);
            EXPECT_EQ(at.top, c.inked.top);
            EXPECT_EQ(at.bottom - at.top, c.inked.bottom - c.inked.top);
        }
        const Picture pic(*c.window);
        const LONG area = (c.inked.right - c.inked.left) * (c.inked.bottom - c.inked.top);
        if (area > 0) {
            EXPECT_GT(pic.ink(c.inked), area / 8);
        }
        EXPECT_EQ(pic.ink(c.blank), 0);
    }
}

// A window that is not the host's child, or a control the host made no clone of, keeps its stored place.
TEST_F(StopIconPicture, OnlyTheHostsChildTakesTheHostsPlace)
{
    mt.hChild = page;
    ReqDrawStopInfoIconExp(child, kCloned, nullptr);
    RECT at{};
    ASSERT_TRUE(GetCtrlClientRect(child, kCloned, &at));
    EXPECT_EQ(at.top, stale.top);
    mt.hChild = child;
    list.aEntries[0].pItem = nullptr;   // no template copy held the control
    ReqDrawStopInfoIconExp(child, kCloned, nullptr);
    ASSERT_TRUE(GetCtrlClientRect(child, kCloned, &at));
    EXPECT_EQ(at.top, stale.top);
}
