// The My Tab clones over the sample templates of VARNEL_S: which groups a model offers, the clone list
// a layout gives, and where the two-column layout puts the clones in the child dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "plat/win.h"
#include "dproc/ui_model_fixture.h"

namespace {

using Values = std::vector<LONG>;
using Features = std::initializer_list<std::pair<const char*, const char*>>;

// Dialog procedure for both test dialogs: it stores the creation parameter, here the property
// sheet page, in DWLP_USER. It returns TRUE for WM_INITDIALOG alone, so other messages keep their
// default dialog handling.
INT_PTR keep_context(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, l);
    return m == WM_INITDIALOG;
}

// A sheet with its My Tab context, the My Tab page and its child dialog made from their templates.
struct Built {
    explicit Built(Features f, Values layout, bool guide = false) : Built(uitest::features(f), layout, guide) {}
    // Sets the sheet up in the order the calls depend on: context and rights first, then page and
    // child dialog, then the offered groups, the layout, and last the clones, which
    // LoadMyTabTemplates makes in the child.
    Built(const std::string& source, Values layout, bool guide) : model(source)
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        // Set after the memset, which would wipe it; the work state is a buffer inside the
        // SheetState itself.
        s->pWorkState = s->abWorkState;
        psp.lParam = reinterpret_cast<LPARAM>(s.get());
        mt = static_cast<MyTabContext*>(GlobalAlloc(GPTR, sizeof(MyTabContext)));
        GetSheetWorkArea(&psp)->pMyTabContext = mt;
        // Rights of a user who may open and edit; any other pair hides the guide.
        auto* r = static_cast<BYTE*>(GlobalAlloc(GPTR, 3));
        r[MYTAB_RIGHT_OPEN] = guide ? 1 : 2;
        r[MYTAB_RIGHT_EDIT] = guide ? 1 : 2;
        mt->pRights = r;
        page = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(800), nullptr, keep_context,
                                  reinterpret_cast<LPARAM>(&psp));
        child = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(802), page, keep_context,
                                   reinterpret_cast<LPARAM>(&psp));
        EXPECT_TRUE(BuildMyTabGroups(&psp, mt));
        // Tests pass their layout without the closing 0 that ends the list, so it is added here.
        layout.push_back(0);
        std::copy_n(layout.begin(), std::min<size_t>(layout.size(), MyTabLayoutRoom(mt)), mt->pLayout);
        // A layout longer than the room loses its own 0 in the copy above. With room for 4, {a, b,
        // c, d, 0} is copied as a, b, c, d, and this line turns d into the 0 that ends the list.
        mt->pLayout[MyTabLayoutRoom(mt) - 1] = 0;
        // The result is only stored, because gtest's ASSERT macros cannot be used in a
        // constructor; a test that depends on it asserts built itself.
        built = LoadMyTabTemplates(child, &psp);
    }
    // The clones go first, while the context that lists them still exists, and pRights goes before
    // mt because it is read through mt. Destroying the page destroys the child dialog with it.
    ~Built()
    {
        FreeMyTabClones(mt);
        ClearMyTabSheetFields(&psp);
        GlobalFree(mt->pRights);
        GlobalFree(mt);
        DestroyWindow(page);
        ResetMyTabRuntimeTables();
    }
    const MyTabCloneList* list() const { return static_cast<const MyTabCloneList*>(mt->pCloneList); }
    // Ids of the made clones in clone-list order.
    Values made() const
    {
        // phCloneWnds runs parallel to aEntries; a null window marks an entry for which no control
        // was made, and its id is left out.
        Values v;
        for (DWORD e = 0; e < list()->nCount; ++e)
            if (mt->phCloneWnds[e]) v.push_back(list()->aEntries[e].nCtrlId);
        return v;
    }
    // Finds the first entry with this id that has an item; entries without one are passed over,
    // and null means that there is none.
    const MyTabItem* item(LONG id) const
    {
        for (DWORD e = 0; e < list()->nCount; ++e)
            if (list()->aEntries[e].nCtrlId == id && list()->aEntries[e].pItem) return list()->aEntries[e].pItem;
        return nullptr;
    }
    // An id without an item gives a rectangle of -1s, so a comparison with a real position fails
    // instead of reading through null.
    RECT units(LONG id) const
    {
        const MyTabItem* it = item(id);
        return it ? it->rcUnits : RECT{-1, -1, -1, -1};
    }
    // Declared first so that the model is loaded before the constructor body needs it and is
    // destroyed after the other members.
    uitest::LoadedModel model;
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW psp{};
    MyTabContext* mt = nullptr;
    HWND page = nullptr, child = nullptr;
    BOOL built = FALSE;
};

bool has(const Values& v, LONG x) { return std::find(v.begin(), v.end(), x) != v.end(); }

class MyTabClones : public AttachedUiLibrary {
protected:
    // A fatal failure here keeps gtest from running the test body, which could not create its
    // dialogs without the module.
    void SetUp() override { ASSERT_TRUE(module); }
};

TEST_F(MyTabClones, LayoutValuesNamingNoOfferedGroupGiveNothing)
{
    // Header/footer off: its group is not offered, so it yields no clone and its page is not owned.
    Built b({{"Overlay", "Enable"}}, {1202, 1063, -1, 1063, 99999, -1, -1, 1211});
    ASSERT_TRUE(b.built);
    ASSERT_EQ(b.mt->nOwnerPages, 1u);
    EXPECT_EQ(b.mt->ppOwnerPages[0]->nTemplateId, 200);
    // The repeated group once, the member id 1211 heads nothing.
    EXPECT_EQ(b.made(), (Values{1063, 1211, 1020, 1023}));
    // The skipped 1202 ahead of it leaves no gap: 1063 stands where the first group of the left
    // column stands.
    EXPECT_EQ(b.units(1063).left, 17);
    EXPECT_EQ(b.units(1063).top, 5);
}

TEST_F(MyTabClones, DateTimeGroupsFollowTheDialogType)
{
    struct Case {
        const char* type;
        Values offeredHeads, notHeads;
    } cases[] = {
        {"TYPE2", {2113, 2338}, {2629}},
        {"TYPE3", {2629}, {2113, 2338}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The layout names the heads of both dialog types, so the model's type alone decides which
        // of them become clones.
        Built b({{"DateTimePage", "Enable"}, {"DateTimePage_DlgType", c.type}, {"HeaderFooterNumber", "Number"}},
                {2629, 2113, -1, 2338});
        Values heads;
        // A head follows a -1 or the page id 204, so the loop starts at 1. The -2 that ends a page
        // also follows a -1 and may land in heads, which does no harm as heads is only searched
        // for given ids. The first group of other pages is not collected.
        for (LONG i = 1; b.mt->pGroupTable[i] != 0; ++i)
            if (b.mt->pGroupTable[i - 1] == -1 || b.mt->pGroupTable[i - 1] == 204) heads.push_back(b.mt->pGroupTable[i]);
        for (LONG h : c.offeredHeads) EXPECT_TRUE(has(heads, h)) << h;
        for (LONG h : c.notHeads) EXPECT_FALSE(has(heads, h)) << h;
        for (LONG h : c.offeredHeads) EXPECT_TRUE(has(b.made(), h)) << h;
    }
    // Type 3 keeps the group whole: numbering, date/time and page number under 2629.
    Built whole({{"DateTimePage", "Enable"}, {"DateTimePage_DlgType", "TYPE3"}}, {2629});
    // 2113 heads no group under this type, yet it is made here as a member of 2629.
    EXPECT_TRUE(has(whole.made(), 2113));
    EXPECT_TRUE(has(whole.made(), 2630));
}

TEST_F(MyTabClones, MissingControlsCollapseTheirGroupAndColumn)
{
    // Paper profiles (3338-3340, 3823) only with entry paper type 2.
    const Values layout{1036, 1063};
    Built full({{"EntryPaperName", "Enable"}, {"EntryPaperType", "TYPE2"}}, layout);
    Built part({{"EntryPaperName", "Enable"}, {"EntryPaperType", "TYPE1"}}, layout);
    // Both groups share the left column, so the height lost by 1036 is the whole difference in
    // content height, and 1063 below it must move up by exactly that much.
    const LONG shrink = full.mt->nContentHeight - part.mt->nContentHeight;
    EXPECT_GT(shrink, 0);
    EXPECT_EQ(full.units(1063).top - part.units(1063).top, shrink);
    // The group's head stays; it stands with its offset of 12 units.
    EXPECT_EQ(part.units(1036).top, full.units(1036).top);
    EXPECT_EQ(part.units(1036).left, 17 + 12);
}

TEST_F(MyTabClones, PrintBlackStandsRightAlignedInEitherColumn)
{
    for (const Values& layout : {Values{2355}, Values{1063, -1, 2355}}) {
        Built b({{"PrintWithBlack", "Driver"}}, layout);
        // A single value puts the group in the left column, which ends at 132 units; the
        // three-value layout puts it in the right one, which ends at 2 * 132 = 264.
        const LONG limit = layout.size() == 1 ? 132 : 264;
        EXPECT_EQ(b.units(2355).right, limit);
        // The group's members move with the head.
        const MyTabItem* head = b.item(2355);
        const MyTabItem* member = b.item(2354);
        ASSERT_TRUE(head && member);
        // x is the position in the page's template and rcUnits the one on My Tab, so equal
        // differences mean that head and member were shifted by the same amount.
        EXPECT_EQ(member->rcUnits.left - head->rcUnits.left, member->x - head->x);
    }
}

TEST_F(MyTabClones, TheGuideMovesTheColumnsDown)
{
    struct Case {
        bool guide;
        LONG firstTop, lineTop;
        // The guide takes 68 units: 73 - 5 for the first row and 72 - 4 for the line, which stays
        // one unit above that row.
        bool guideShown;
    } cases[] = {{true, 73, 72, true}, {false, 5, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide);
        Built b({}, {1063, -1, 1001}, c.guide);
        EXPECT_EQ(b.units(1063).top, c.firstTop);
        EXPECT_EQ(b.units(1001).top, c.firstTop);
        // The right column starts one column width after the left one: 17 + 132 = 149.
        EXPECT_EQ(b.units(1001).left, 149);
        RECT line;
        GetWindowRect(GetDlgItem(b.child, 1135), &line);
        // The two points are the rectangle's corners, brought from screen to the child's client
        // coordinates, because MapDialogRect below gives client pixels too.
        MapWindowPoints(nullptr, b.child, reinterpret_cast<POINT*>(&line), 2);
        RECT want{0, c.lineTop, 0, 0};
        MapDialogRect(b.child, &want);
        EXPECT_EQ(line.top, want.top);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(b.child, 816)) != FALSE, c.guideShown);
        // Without the guide its frame must be empty, not merely its controls hidden.
        const RECT guideFrame = GetSheetWorkArea(&b.psp)->rcMyTabGuide;
        EXPECT_EQ(guideFrame.bottom > guideFrame.top, c.guideShown);
    }
}

TEST_F(MyTabClones, ClonesCarryThePagesIdsHelpAndTheirOwnClass)
{
    Built b({{"Staple", "Enable"}}, {1026, -1, 1063});
    ASSERT_TRUE(b.built);
    HWND staple = GetDlgItem(b.child, 1026);
    ASSERT_TRUE(staple);
    WCHAR cls[32] = {};
    GetClassNameW(staple, cls, 32);
    EXPECT_EQ(lstrcmpiW(cls, u"Button"), 0);
    // The clone keeps the Button class but has its window procedure replaced, so both are checked.
    EXPECT_EQ(GetWindowLongPtrW(staple, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(MyTabCloneProc));
    // The layout in pixels is the one in dialog units.
    RECT want = b.units(1026);
    MapDialogRect(b.child, &want);
    RECT got;
    GetWindowRect(staple, &got);
    MapWindowPoints(nullptr, b.child, reinterpret_cast<POINT*>(&got), 2);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    // The guide's six pairs lead the help table, then one per clone.
    const DWORD* help = GetSheetWorkArea(&b.psp)->pMyTabCloneHelp;
    ASSERT_TRUE(help);
    EXPECT_EQ(help[0], 1135u);
    // Six pairs fill indexes 0 to 11, so the first clone's id stands at 12.
    EXPECT_EQ(help[12], b.made()[0]);
}

// The peer reads the page templates from the compiled stream and the group table from its source, and
// lays the clones out on its own.
std::string run_peer(bool guide, const Values& layout, const Values& missing)
{
    // Joins ids with commas: {1063, -1, 1001} becomes 1063,-1,1001.
    auto join = [](const Values& v) {
        std::string s;
        for (LONG x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
        return s;
    };
    // The missing ids stand in quotes so that an empty list still reaches the script as an
    // argument; the layout has none and must not be empty.
    const std::string cmd = std::string(PYTHON3_EXE) + " " + VARNEL_SOURCE_DIR + "/tests/dproc/mytab_layout_peer.py " +
                            VARNEL_DRIVER_DIR + "/varnel_s_VARNEL_S.res " + VARNEL_SOURCE_DIR +
                            "/driver/dproc/pages/mytab/mytab_tables.cpp " + (guide ? "1 " : "0 ") + join(layout) +
                            " '" + join(missing) + "'";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) out += buf;
        // A script that exits with an error fails the test here, with the command shown for
        // running it by hand. If popen itself fails, the empty result fails the caller's
        // comparison.
        EXPECT_EQ(pclose(f), 0) << cmd;
    }
    return out;
}

TEST_F(MyTabClones, RectanglesAgreeWithThePeer)
{
    struct Case {
        const char* name;
        std::string model;
        Values layout;
        bool guide;
    } cases[] = {
        {"basics both columns", uitest::features({{"Staple", "Enable"}}), {1063, 1036, 1064, -1, 1001, 1178, 1014}, false},
        {"guide, finish and quality", uitest::features({{"Staple", "Enable"}, {"Punch", "Enable"}, {"PrintWithBlack", "Driver"}}),
         {1026, 1029, 2355, -1, 1037, 1298, 1310}, true},
        {"collapsed profiles, other page",
         uitest::features({{"EntryPaperName", "Enable"}, {"EntryPaperType", "TYPE1"}, {"ExcelJobCtrl", "Enable"}}),
         {1036, 1008, -1, 2263, 2261, 1218, 1865}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b(c.model, c.layout, c.guide);
        Values missing;
        for (LONG v : MyTabGroupTable) {
            if (v == 0) break;
            // Collects the control ids this model lacks, for the peer to leave out: v > 0 drops
            // the separators and the slot lookup drops page ids.
            if (v > 0 && FindMyTabPageSlot(v) < 0 && !IsMyTabItemAvailable(&b.psp, v)) missing.push_back(v);
        }
        std::ostringstream mine;
        for (DWORD e = 0; e < b.list()->nCount; ++e)
            if (const MyTabItem* it = b.list()->aEntries[e].pItem) {
                const RECT& r = it->rcUnits;
                // One line per placed item, in clone-list order; the texts are compared whole, so
                // the peer has to print the same order and format.
                mine << it->nCtrlId << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
            }
        // Keeps two empty outputs from passing as agreement.
        EXPECT_FALSE(mine.str().empty());
        EXPECT_EQ(mine.str(), run_peer(c.guide, c.layout, missing));
    }
}

TEST(MyTabTemplateCopy, ReadsBothTemplateForms)
{
    // A plain template with a font and two items: a button by ordinal, an up-down by class name.
    std::vector<WORD> w;
    // Writes a DWORD as two words, low word first, as it lies in memory.
    auto dw = [&](DWORD v) { w.push_back(WORD(v)), w.push_back(WORD(v >> 16)); };
    auto text = [&](const char16_t* s) { for (; *s; ++s) w.push_back(*s); w.push_back(0); };
    // Each item of a dialog template starts on a DWORD boundary, which is an even count of words
    // here.
    auto align = [&] { if (w.size() % 2) w.push_back(0); };
    // Header: style, extended style, the item count 2, then position and size. The next line adds
    // no menu, the default class, an empty title, and the point size and font name that DS_SETFONT
    // calls for.
    dw(DS_SETFONT | WS_CHILD), dw(0), w.push_back(2), w.insert(w.end(), {0, 0, 100, 50});
    w.push_back(0), w.push_back(0), w.push_back(0), w.push_back(8), text(u"Font");
    align(), dw(BS_AUTOCHECKBOX), dw(0), w.insert(w.end(), {7, 9, 50, 10}), w.push_back(1026);
    // 0xFFFF announces a class given by ordinal, and 0x80 is the button class; the last 0 says
    // that no creation data follows.
    w.insert(w.end(), {0xFFFF, 0x80}), text(u"Staple"), w.push_back(0);
    align(), dw(0), dw(0), w.insert(w.end(), {1, 2, 3, 4}), w.push_back(1012), text(u"msctls_updown32"), w.push_back(0),
        w.push_back(0);
    MyTabTemplateCopy* c = CopyMyTabTemplate(w.data(), DWORD(w.size() * 2), 200);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->nItems, 2u);
    EXPECT_EQ(c->aItems[0].nCtrlId, 1026);
    EXPECT_EQ(c->aItems[0].wClass, MYTAB_CLASS_BUTTON);
    EXPECT_EQ(c->aItems[0].y, 9);
    EXPECT_EQ(c->aItems[1].wClass, MYTAB_CLASS_UPDOWN);
    GlobalFree(c);
    // Cut short anywhere: never more items than whole ones.
    for (DWORD cb = 0; cb < w.size() * 2; cb += 3)
        if (MyTabTemplateCopy* p = CopyMyTabTemplate(w.data(), cb, 200)) {
            // Steps of 3 bytes also cut in the middle of a word. A null result is accepted, and a
            // copy that is returned must not count more than the two items.
            EXPECT_LE(p->nItems, 2u);
            GlobalFree(p);
        }
}

}  // namespace
