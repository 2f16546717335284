// The My Tab page's child dialog over stand-in owning pages: which pages see a message, the unchecking
// click of a radio, the scroll bar and the wheel; and the context menu's edits of the layout. Then My Tab
// on a sheet of the sample queue with the real owning pages behind its clones.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "dproc/doc_page_fixture.h"
#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "common/registry_lists.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/module/framework_state.h"
#include "plat/uiscript.h"
#include "dproc/pages/mytab/mytab_arrange_dlg.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/pages/mytab/mytab_menu.h"
#include "dproc/pages/mytab/mytab_page.h"
#include "dproc/pages/mytab/mytab_paper.h"
#include "dproc/pages/mytab/mytab_tips.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace {

using Values = std::vector<LONG>;

struct Call {
    int page;
    UINT msg;
    WPARAM w;
};
std::vector<Call> g_calls;
// What each stand-in page answers, and whether it reports a change.
INT_PTR g_answer[2];
DWORD g_reportsChange[2];

// A dialog procedure has no room for extra data, so the page's number is a template argument and
// each page gets a function of its own.
template <int N> INT_PTR stand_in_page(HWND hDlg, UINT m, WPARAM w, LPARAM)
{
    g_calls.push_back({N, m, w});
    if (g_reportsChange[N])
        if (MyTabContext* mt = GetMyTabContext(hDlg, nullptr)) mt->bChanged = 1;
    return g_answer[N];
}
const MyTabPageRow kRows[2] = {{200, "first", stand_in_page<0>, "Property_1"},
                               {201, "second", stand_in_page<1>, "Property_2"}};

// The creation parameter is the address of the PROPSHEETPAGEW. Kept in DWLP_USER, it lets code
// that has only the window find the sheet.
INT_PTR keep_context(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, l);
    return m == WM_INITDIALOG;
}

// A sheet whose My Tab child dialog has two stand-in owning pages and no clones.
struct Child {
    // With the default procedure the child forwards nothing itself, so a test calls the forwarding
    // or the real child procedure directly. Tests that need to watch a rebuild pass their own
    // procedure.
    explicit Child(DLGPROC childProc = keep_context)
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        s->pWorkState = s->abWorkState;
        // The page has to lead to the sheet state before GetSheetWorkArea is called with it on the
        // next line.
        psp.lParam = reinterpret_cast<LPARAM>(s.get());
        // The work area only borrows the context, which is a member of this object; the destructor
        // takes the pointer out again.
        GetSheetWorkArea(&psp)->pMyTabContext = &mt;
        owners[0] = &kRows[0], owners[1] = &kRows[1];
        mt.ppOwnerPages = owners;
        mt.nOwnerPages = 2;
        page = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(800), nullptr, keep_context,
                                  reinterpret_cast<LPARAM>(&psp));
        child = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(802), page, childProc,
                                   reinterpret_cast<LPARAM>(&psp));
        mt.hChild = child;
        // The reset comes last in the constructor, so a test has to set its answers after it has
        // built a Child. It also drops what the previous case left in these globals.
        g_calls.clear();
        g_answer[0] = g_answer[1] = 0;
        g_reportsChange[0] = g_reportsChange[1] = 0;
    }
    ~Child()
    {
        // Destroying the page destroys the child with it. The context stays attached until then,
        // so a handler that runs during the destruction still finds it.
        DestroyWindow(page);
        GetSheetWorkArea(&psp)->pMyTabContext = nullptr;
    }
    std::vector<int> pages_called() const
    {
        std::vector<int> v;
        for (const Call& c : g_calls) v.push_back(c.page);
        return v;
    }
    std::unique_ptr<SheetState> s;
    // The sheet and the dialogs hold the addresses of psp, mt and owners, so a Child has to stay
    // where it was built.
    PROPSHEETPAGEW psp{};
    MyTabContext mt{};
    const MyTabPageRow* owners[2];
    HWND page = nullptr, child = nullptr;
};

class MyTabPage : public AttachedUiLibrary {
protected:
    void SetUp() override { ASSERT_TRUE(module); }
};

TEST_F(MyTabPage, TheFirstPageThatHandlesACommandWinsButDefaultReachesAll)
{
    struct Case {
        const char* name;
        UINT msg;
        WPARAM w;
        INT_PTR answers[2];
        // The pages expected to see the message, in order. Command 1026 stops at the first nonzero
        // answer: {1, 1} reaches page 0 only, {0, 1} goes on to page 1. Command 1032 and
        // WM_INITDIALOG reach both although page 0 answers 1.
        std::vector<int> called;
    } cases[] = {
        {"command, first handles", WM_COMMAND, MAKEWPARAM(1026, BN_CLICKED), {1, 1}, {0}},
        {"command, second handles", WM_COMMAND, MAKEWPARAM(1026, BN_CLICKED), {0, 1}, {0, 1}},
        {"default", WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), {1, 1}, {0, 1}},
        {"init", WM_INITDIALOG, 0, {1, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Child ch;
        g_answer[0] = c.answers[0], g_answer[1] = c.answers[1];
        ForwardMyTabMessage(ch.child, c.msg, c.w, 0, &ch.psp);
        EXPECT_EQ(ch.pages_called(), c.called);
    }
}

TEST_F(MyTabPage, ChangeFlagIsCollectedOverThePages)
{
    Child ch;
    g_answer[0] = g_answer[1] = 1;
    g_reportsChange[0] = 1;
    // 1032 reaches both pages. Page 0 reports a change and page 1 does not, so the flag has to
    // survive the silent page that comes after.
    ForwardMyTabMessage(ch.child, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), 0, &ch.psp);
    EXPECT_EQ(ch.mt.bChanged, 1u);
    g_reportsChange[0] = 0;
    // Now neither page reports, so the 1 left by the first forwarding has to be cleared by the
    // second.
    ForwardMyTabMessage(ch.child, WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), 0, &ch.psp);
    EXPECT_EQ(ch.mt.bChanged, 0u);
}

TEST_F(MyTabPage, ARadiosUncheckingClickDoesNothing)
{
    Child ch;
    // The notification is handed to the procedure directly below, because a real click would check
    // an automatic radio button and the unchecked state could not be tested.
    HWND radio = CreateWindowExW(0, u"Button", u"r", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 20, 10, ch.child,
                                 reinterpret_cast<HMENU>(INT_PTR(1211)), nullptr, nullptr);
    const WPARAM click = MAKEWPARAM(1211, BN_CLICKED);
    EXPECT_EQ(Prc_DocMyTabChildProc(ch.child, WM_COMMAND, click, reinterpret_cast<LPARAM>(radio)), 0);
    EXPECT_TRUE(g_calls.empty());
    // The same notification counts once the radio is checked, so the check state alone decides
    // between the two calls.
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    Prc_DocMyTabChildProc(ch.child, WM_COMMAND, click, reinterpret_cast<LPARAM>(radio));
    EXPECT_FALSE(g_calls.empty());
}

TEST_F(MyTabPage, ScrollBarOnlyForContentTallerThanTheChild)
{
    // 256 is the last height that fits and 257 the first that does not, which pins the comparison
    // to the pixel.
    for (LONG height : {256, 257}) {
        SCOPED_TRACE(height);
        Child ch;
        ch.mt.nContentHeight = height;
        SetupMyTabScrollBar(ch.child, &ch.mt);
        HWND bar = GetDlgItem(ch.page, MYTAB_SCROLL_BAR);
        // IsWindowVisible takes the parents into account, so the bar shows for 257 only if the
        // page is visible as well.
        EXPECT_EQ(IsWindowVisible(bar) != FALSE, height > 256);
        EXPECT_EQ(ch.mt.nScrollMax > 0, height > 256);
    }
}

TEST_F(MyTabPage, WheelScrollsOnlyWhileTheBarHasTheFocus)
{
    Child ch;
    ch.mt.nContentHeight = 400;
    SetupMyTabScrollBar(ch.child, &ch.mt);
    // The wheel distance is the signed high word, and 120 is one notch. The cast through SHORT and
    // WORD turns -120 into 0xFF88 without spilling into other bits; a negative distance scrolls
    // down.
    const WPARAM notchDown = MAKEWPARAM(0, WORD(SHORT(-120)));
    Prc_DocMyTabProc(ch.page, WM_MOUSEWHEEL, notchDown, 0);
    EXPECT_EQ(ch.mt.nScrollPos, 0);
    // The same message is sent again after this, so the focus is the only difference between
    // staying at 0 and moving to 30.
    SetFocus(GetDlgItem(ch.page, MYTAB_SCROLL_BAR));
    Prc_DocMyTabProc(ch.page, WM_MOUSEWHEEL, notchDown, 0);
    EXPECT_EQ(ch.mt.nScrollPos, 30);
    // Scroll-bar codes: lines of 20, clamped to the range.
    EXPECT_EQ(MyTabScrollTarget(&ch.mt, SB_LINEDOWN, 0), 50);
    EXPECT_EQ(MyTabScrollTarget(&ch.mt, SB_TOP, 0), 0);
    // Still 30 after the two calls above: MyTabScrollTarget only works out a position, while
    // ScrollMyTabTo moves the content.
    EXPECT_EQ(MyTabScrollTarget(&ch.mt, SB_ENDSCROLL, 0), 30);
    // A target far beyond the end has to stop where the last page of the content fills the view.
    ScrollMyTabTo(ch.child, &ch.psp, 100000);
    EXPECT_EQ(ch.mt.nScrollPos, ch.mt.nScrollMax - ch.mt.nScrollPage);
}

// A child whose destroy and init do what the owning pages' handlers do to the sheet's lists: a new
// per-page list and cleared watermark records.
INT_PTR resetting_child(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(h, DWLP_USER, l);
        SheetWorkArea* w = GetSheetWorkArea(reinterpret_cast<PageContext>(l));
        // pPublicWM is still null when the Child constructor creates the dialog, so the reset is
        // skipped then and takes effect only once the test has attached its records.
        if (w && w->pPublicWM) {
            // Only an empty slot is filled. If the rebuild empties the slot for its duration, the
            // list made here has to give way to the edited one afterwards.
            if (!w->apInterSheetList[3]) w->apInterSheetList[3] = GlobalAlloc(GPTR, sizeof(InterSheetList));
            std::memset(w->pPublicWM, 0, 30 * sizeof(WMInfo));
            w->nPublicWM = 0;
        }
    }
    return m == WM_INITDIALOG;
}

TEST_F(MyTabPage, ARebuildKeepsTheListsEditedBeforeIt)
{
    Child ch(resetting_child);
    SheetWorkArea* w = GetSheetWorkArea(&ch.psp);
    void* edited = GlobalAlloc(GPTR, sizeof(InterSheetList));
    std::vector<WMInfo> marks(30);
    std::memset(marks.data(), 0, 30 * sizeof(WMInfo));
    // The whole first record is filled with one value, so a single byte of it, checked below,
    // tells whether it came back after the clearing.
    std::memset(&marks[0], 0x5A, sizeof(WMInfo));
    w->apInterSheetList[3] = edited;
    w->pPublicWM = marks.data();
    w->nPublicWM = 1;
    RebuildMyTabClones(ch.child, &ch.psp);
    // The unary plus gives EXPECT_EQ a copy of the value; a packed member could not be bound to
    // the reference it takes.
    EXPECT_EQ(+w->apInterSheetList[3], edited);
    EXPECT_EQ(+w->nPublicWM, 1u);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&marks[0])[10], 0x5A);
    EXPECT_FALSE(ch.mt.dwFlags & MYTAB_FLAG_REBUILD);
    // marks is destroyed before ch, and edited is freed below, so the work area has to let go of
    // both before the Child destructor destroys the dialogs.
    w->apInterSheetList[3] = nullptr;
    w->pPublicWM = nullptr;
    GlobalFree(edited);
}

std::u16string last_log()
{
    // Entries count from 0, so the newest is n - 1; an empty log gives an empty string instead of
    // a wrapped index.
    const DWORD n = PlatGetScriptLogCount();
    if (!n) return u"";
    WCHAR buf[256] = {};
    PlatGetScriptLog(n - 1, buf, 256);
    return buf;
}

TEST_F(MyTabPage, TheMenuOffersWhatFitsThePageItWasOpenedOn)
{
    Child ch;
    // A block for one page: its number 202, then a group with its head 1026 and the member 2197,
    // closed by -1. -2 closes the page and 0 the table.
    LONG table[] = {202, 1026, 2197, -1, -2, 0};
    BYTE rights[3] = {1, 1, 1};
    ch.mt.pGroupTable = table;
    ch.mt.pRights = rights;
    // 2197 is in the table, so this control stands for group 1026. The other one, 1029, is in no
    // group.
    HWND staple = CreateWindowExW(0, u"Button", u"Staple", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 40, 10, ch.child,
                                  reinterpret_cast<HMENU>(INT_PTR(2197)), nullptr, nullptr);
    HWND other = CreateWindowExW(0, u"Button", u"Other", WS_CHILD | BS_AUTOCHECKBOX, 0, 20, 40, 10, ch.child,
                                 reinterpret_cast<HMENU>(INT_PTR(1029)), nullptr, nullptr);
    const std::u16string help = IsVistaOrLater() ? u"" : u" 901";
    // No choice is scripted, so each menu logs "-> 0". The return value 1 therefore says that a
    // menu was shown, not that something was chosen.
    PlatResetScript();
    // On another page (no marker): the two additions only, and nothing chosen.
    EXPECT_EQ(ShowMyTabMenu(ch.child, staple, -1), 1);
    EXPECT_EQ(last_log(), u"menu" + help + u" 902 903 -> 0");
    // With the marker set, the same control on the same page also gets the commands 904 to 906.
    ch.mt.dwMarker = MYTAB_MARKER;
    EXPECT_EQ(ShowMyTabMenu(ch.child, staple, -1), 1);
    EXPECT_EQ(last_log(), u"menu" + help + u" 902 903 904 905 906 -> 0");
    // A control of no offered group, or rights that forbid editing: no menu, the page shows its help.
    const DWORD before = PlatGetScriptLogCount();
    EXPECT_EQ(ShowMyTabMenu(ch.child, other, -1), 0);
    // The control is the one that got a menu before, so this refusal comes from the rights alone.
    rights[0] = 0;
    EXPECT_EQ(ShowMyTabMenu(ch.child, staple, -1), 0);
    // An unchanged count shows that no menu was opened at all, which the return value 0 alone
    // would not prove.
    EXPECT_EQ(PlatGetScriptLogCount(), before);
    // Both arrays die before ch does, so the context must not keep their addresses while its
    // dialogs are destroyed.
    ch.mt.pRights = nullptr;
    ch.mt.pGroupTable = nullptr;
}

TEST_F(MyTabPage, ArrangementDialogAddsAGroupOnceAndCancelKeepsTheLayout)
{
    struct Case {
        const char* name;
        // Functions and not plain calls, because the steps have to be recorded after
        // PlatScriptOnDialog has named the dialog they belong to.
        std::vector<std::function<void()>> steps;
        int close;
        // The layout starts as 1001, -1, 1036, which leaves 1063 as the one group of the table not
        // shown. In the first case 827 puts it at the end of the left column, and 828 then adds
        // nothing on the right. In the second, Cancel has to drop what the click on 1032 did.
        Values after;
    } cases[] = {
        {"a group cannot stand twice",
         {[] { PlatScriptSelect(822, 0); }, [] { PlatScriptClick(827); }, [] { PlatScriptSelect(822, 0); },
          [] { PlatScriptClick(828); }},
         IDOK,
         {1001, 1063, -1, 1036, 0}},
        {"restore default, then cancel", {[] { PlatScriptClick(1032); }}, IDCANCEL, {1001, -1, 1036, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Child ch;
        LONG table[] = {200, 1063, 1211, -1, 1001, 1000, -1, 1036, 1141, -1, -2, 0};
        Values layout{1001, -1, 1036, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // the room of the table: 9 values + 2
        ch.mt.pGroupTable = table;
        ch.mt.pLayout = layout.data();
        PlatResetScript();
        // The dialog opens from a copy of its template, so the script knows it by its caption.
        PlatScriptOnDialog(0, u"Edit My Tab");
        for (const auto& step : c.steps) step();
        // The dialog is modal and returns only when closed, so the closing step has to be recorded
        // before it opens.
        PlatScriptClose(c.close);
        EXPECT_EQ(MyDialogBox(g_Framework.hDlgRes, nullptr, DLG_MYTAB_ARRANGE, MyTabArrangeDlgProc,
                              reinterpret_cast<LPARAM>(&ch.psp)),
                  c.close);
        // Cuts the list to the expected length, which includes the 0 that ends it; values behind
        // that 0 are not compared.
        layout.resize(c.after.size());
        EXPECT_EQ(layout, c.after);
        ch.mt.pGroupTable = nullptr;
        ch.mt.pLayout = nullptr;
    }
}

// The edits work on a plain array, so no fixture and no dialog are needed.
TEST(MyTabMenu, LayoutEdits)
{
    struct Case {
        const char* name;
        // A layout is the heads of the left column, -1 as the column mark, the heads of the right
        // column, and 0 as the end.
        Values before;
        LONG head;
        UINT cmd;
        // False has to go with an unchanged list. Up and down stay within a column: the first
        // group on the right does not move up across the mark, nor does the last on the left move
        // down.
        bool changed;
        Values after;
    } cases[] = {
        {"add right moves a left group to the right's end", {1063, 1001, -1, 1026}, 1063, IDM_MYTAB_ADD_RIGHT, true,
         {1001, -1, 1026, 1063}},
        {"add left moves a right group to the left's end", {1063, -1, 1026, 1001}, 1026, IDM_MYTAB_ADD_LEFT, true,
         {1063, 1026, -1, 1001}},
        {"add left on a left group", {1063, -1, 1026}, 1063, IDM_MYTAB_ADD_LEFT, false, {1063, -1, 1026}},
        {"add a new group left", {1063, -1, 1026}, 1014, IDM_MYTAB_ADD_LEFT, true, {1063, 1014, -1, 1026}},
        {"add to a list without a column mark", {1063}, 1014, IDM_MYTAB_ADD_RIGHT, true, {1063, -1, 1014}},
        {"up on the first right group", {1063, -1, 1026, 1001}, 1026, IDM_MYTAB_UP, false, {1063, -1, 1026, 1001}},
        {"up on the first group", {1063, 1001, -1}, 1063, IDM_MYTAB_UP, false, {1063, 1001, -1}},
        {"up", {1063, -1, 1026, 1001}, 1001, IDM_MYTAB_UP, true, {1063, -1, 1001, 1026}},
        {"down on the last left group", {1063, -1, 1026}, 1063, IDM_MYTAB_DOWN, false, {1063, -1, 1026}},
        {"down on the last group", {1063, -1, 1026}, 1026, IDM_MYTAB_DOWN, false, {1063, -1, 1026}},
        {"down", {1063, 1001, -1}, 1063, IDM_MYTAB_DOWN, true, {1001, 1063, -1}},
        {"delete", {1063, -1, 1026}, 1026, IDM_MYTAB_DELETE, true, {1063, -1}},
        {"delete a group not shown", {1063, -1, 1026}, 1001, IDM_MYTAB_DELETE, false, {1063, -1, 1026}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values list = c.before;
        // Gives room for an addition. All 16 values are compared, so a leftover behind a shortened
        // list is caught as well: after "delete" the list must be 1063, -1 and fourteen zeros.
        list.resize(16, 0);
        EXPECT_EQ(EditMyTabLayout(list.data(), DWORD(list.size()), c.head, c.cmd) != FALSE, c.changed);
        Values want = c.after;
        want.resize(16, 0);
        EXPECT_EQ(list, want);
    }
    // A full list refuses an addition and stays whole.
    Values full{1063, -1, 1026, 0};
    // Three values and the closing 0 fill the four places; a fourth value would leave no room for
    // the 0.
    EXPECT_FALSE(EditMyTabLayout(full.data(), 4, 1001, IDM_MYTAB_ADD_LEFT));
    EXPECT_EQ(full, (Values{1063, -1, 1026, 0}));
}

TEST(MyTabMenu, AControlNamesTheGroupItBelongsTo)
{
    // Two page blocks: 200 with the groups 1063 (members 1211 and 1020) and 1001 (member 1000),
    // then 202 with the group 1026 (member 2197).
    LONG table[] = {200, 1063, 1211, 1020, -1, 1001, 1000, -1, -2, 202, 1026, 2197, -1, -2, 0};
    MyTabContext mt{};
    mt.pGroupTable = table;
    EXPECT_EQ(FindMyTabGroupHead(&mt, 1020), 1063);
    EXPECT_EQ(FindMyTabGroupHead(&mt, 1001), 1001);
    EXPECT_EQ(FindMyTabGroupHead(&mt, 2197), 1026);
    // 200, 202, -1 and 0 do occur in the table, but as page numbers and marks, so a plain search
    // for the value would wrongly find them.
    for (LONG notInAGroup : {0, 200, 202, -1, 9999}) EXPECT_EQ(FindMyTabGroupHead(&mt, notInAGroup), 0) << notInAGroup;
}

// The sheet's VARNEL_D hook, seen from the child: the template id it is handed and whether it takes
// the message.
std::vector<int> g_hookIds;
BOOL g_hookConsumes;
INT_PTR child_hook(int id, HWND, UINT, WPARAM, LPARAM, BOOL* pHandled)
{
    g_hookIds.push_back(id);
    *pHandled = g_hookConsumes;
    return g_hookConsumes ? 55 : 0;
}

TEST_F(MyTabPage, TheChildsOwnChainRunsAheadOfTheOwningPages)
{
    FARPROC& slot = g_DDProc.apfn[DDP_DDProc_DlgProc];
    // Put back even when an assertion ends the test, so later tests do not run through this hook.
    struct Restore {
        FARPROC& slot;
        FARPROC saved;
        ~Restore() { slot = saved; }
    } restore{slot, slot};
    // Comes after restore has copied the old pointer; the other way round it would save the hook
    // itself.
    slot = reinterpret_cast<FARPROC>(child_hook);
    for (BOOL consumes : {TRUE, FALSE}) {
        SCOPED_TRACE(consumes);
        Child ch;
        // Cleared once the dialogs exist, so the first id recorded belongs to the command sent
        // below.
        g_hookIds.clear();
        g_hookConsumes = consumes;
        g_answer[0] = 1;
        const INT_PTR r = Prc_DocMyTabChildProc(ch.child, WM_COMMAND, MAKEWPARAM(1026, BN_CLICKED), 0);
        // Ends the test if the hook was not called, since g_hookIds[0] would then read past the
        // end.
        ASSERT_FALSE(g_hookIds.empty());
        EXPECT_EQ(g_hookIds[0], MYTAB_CHILD_TEMPLATE);
        // A consumed message returns the hook's 55 and reaches no page; otherwise the result is
        // the 1 that page 0 answers.
        EXPECT_EQ(r, consumes ? 55 : 1);
        // Handled by the first page, the command is followed by the full refresh's activation.
        EXPECT_EQ(g_calls.empty(), consumes != FALSE);
        if (!g_calls.empty()) {
            EXPECT_EQ(g_calls[0].msg, UINT(WM_COMMAND));
        }
    }
}

int g_childDestroyed;
INT_PTR counting_child(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // A rebuild sends the child WM_DESTROY, so this count stands for the number of rebuilds.
    if (m == WM_DESTROY) ++g_childDestroyed;
    return keep_context(h, m, w, l);
}
int g_activated;
void count_activation(HWND, PageContext) { ++g_activated; }

TEST_F(MyTabPage, EntryNameSelectRebuildsTheClonesUnlessCancelled)
{
    struct Case {
        const char* name;
        LONG entryType;   // 1: papers chosen by their entry names
        const char16_t* caption;
        int close;
        // Cancel leaves the clones alone for entry names but still rebuilds them for paper
        // profiles. Activation follows in the OK row only.
        int rebuilds, activations;
    } cases[] = {
        {"entry names, OK", 1, u"Entry Name Select", IDOK, 1, 1},
        {"entry names, Cancel", 1, u"Entry Name Select", IDCANCEL, 0, 0},
        {"paper profiles, Cancel", 2, u"Paper Profiles", IDCANCEL, 1, 0},
    };
    UiDeviceModel* const saved = pUiDeviceModel;
    auto model = std::make_unique<UiDeviceModel>();
    model->bEntryPaperName = 1;
    pUiDeviceModel = model.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->nEntryPaperType = c.entryType;
        Child ch(counting_child);
        // The Child of the previous pass was destroyed at the end of that pass and counted too, so
        // the counters start again here.
        g_childDestroyed = g_activated = 0;
        PlatResetScript();
        // Opened through the driver's own dialog box call, from a copy of the template: known by caption.
        PlatScriptOnDialog(0, c.caption);
        PlatScriptClose(c.close);
        // The counting function stands in for the activation that would otherwise follow.
        RunMyTabEntryNameSelect(ch.page, &ch.psp, count_activation);
        // Steps left over would mean that no dialog with the expected caption opened to use them.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(g_childDestroyed, c.rebuilds);
        EXPECT_EQ(g_activated, c.activations);
    }
    PlatResetScript();
    // The global has to let go of the model before the unique_ptr frees it. The loop above uses
    // EXPECT and not ASSERT, which would return early and skip this line.
    pUiDeviceModel = saved;
}

TEST_F(MyTabPage, DefaultPaperTypeOpensOnTheAutoTabOnlyForTheAutomaticTray)
{
    struct Case {
        const char* name;
        bool table;       // the model has an input-tray table
        SHORT source;     // the document's tray
        LONG tab;
    } cases[] = {
        {"the automatic tray", true, 7, 1},
        {"another tray", true, 258, 0},
        {"no tray table", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Child ch;
        ResetInTrayTable();
        // In the last case the row is zeroed and the document's tray is 0 as well. Comparing the
        // codes alone would match and give tab 1; the expected 0 shows that an empty row does not
        // count.
        if (c.table) InTrayTable[0].nTrayCode = 7;
        else std::memset(&InTrayTable[0], 0, sizeof InTrayTable[0]);
        GetSheetDocDMode(&ch.psp)->nDefaultSource = c.source;
        // 5 is neither of the expected results, so a call that left the field untouched would be
        // noticed.
        GetSheetWorkArea(&ch.psp)->nDefaultPaperTab = 5;
        RecordMyTabAutoTray(&ch.psp);
        EXPECT_EQ(+GetSheetWorkArea(&ch.psp)->nDefaultPaperTab, c.tab);
    }
    ResetInTrayTable();
}

TEST_F(MyTabPage, StopIconsOfTheClonesAndTheSummaryGetTheirTipWindows)
{
    Child ch;
    const LONG icon = g_StopIconTable[0].nCtrlId;
    CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 8, 8, ch.child, reinterpret_cast<HMENU>(INT_PTR(icon)),
                    nullptr, nullptr);
    CreateMyTabStopIconTips(ch.child);
    // The table is shared and its hTip is replaced by the next build, so the handle is kept here
    // to check later that the old window is gone.
    const HWND tip = FindStopIconRow(g_StopIconTable, icon)->hTip;
    ASSERT_TRUE(IsWindow(tip));
    // Each build of the clones makes the tips again; the last build's go.
    CreateMyTabStopIconTips(ch.child);
    EXPECT_TRUE(IsWindow(FindStopIconRow(g_StopIconTable, icon)->hTip));
    EXPECT_FALSE(IsWindow(tip));
    // My Tab's summary tip is its own: the Basics page, which shares the page id, keeps its tip window.
    HWND basicsTip = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // A window of the test's own is registered under the shared page id, so that an overwrite by
    // My Tab's tips would show.
    SetDocPageTipWnd(MYTAB_PAGE_ID, basicsTip);
    CreateMyTabPageTips(ch.page);
    EXPECT_TRUE(GetMyTabSummaryTipWnd());
    EXPECT_NE(GetMyTabSummaryTipWnd(), basicsTip);
    EXPECT_EQ(GetDocPageTipWnd(MYTAB_PAGE_ID), basicsTip);
    // Taken out before the window is destroyed, so the table does not keep a dead handle for later
    // tests.
    SetDocPageTipWnd(MYTAB_PAGE_ID, nullptr);
    DestroyWindow(basicsTip);
}

// My Tab alone on a sheet of the sample queue; the pages behind its clones are the real ones.
class MyTabOnSheet : public DocPageSheet {
protected:
    MyTabOnSheet() : DocPageSheet(u"My Tab Queue", MYTAB_TEMPLATE, Prc_DocMyTabProc) {}
    void SetUp() override
    {
        DocPageSheet::SetUp();
        GetSheetWorkArea(&psp)->bShowMyTab = 1;
    }
    static std::u16string text_of(HWND h)
    {
        WCHAR t[256] = {};
        GetWindowTextW(h, t, 256);
        return t;
    }
};

TEST_F(MyTabOnSheet, EveryCloneShowsTheTextItsOwnPageShows)
{
    // Every group of the Finish page and of the Cover Page; those the model does not offer give nothing.
    const Values layout = {1026, 1780, 1029, 1037, 1781, 1044, 3504, 1182, 1177, 1142, 3731, 3355,
                           1183, 1055, 3508, 3479, 2304, -1,   1148, 1150, 1159, 1216, 1157, 1214, 0};
    // Stored as the user's layout before the page opens, since the clones are built from it. The
    // size is in bytes and includes the closing 0: 25 values of 4 bytes make 100.
    ASSERT_TRUE(WriteUserMyTabValue(h, layout.data(), DWORD(layout.size() * sizeof(LONG)), MYTAB_VALUE_LAYOUT));
    std::map<LONG, std::u16string> clones;
    on_page([&](HWND, PageContext ctx) {
        const MyTabContext* mt = GetMyTabContext(nullptr, ctx);
        const auto* list = mt ? static_cast<const MyTabCloneList*>(mt->pCloneList) : nullptr;
        // The window list runs parallel to the entries: index e is the same control in both. An
        // entry without a window has a null handle and is skipped.
        for (DWORD e = 0; list && mt->phCloneWnds && e < list->nCount; ++e) {
            WCHAR cls[16] = {};
            HWND c = mt->phCloneWnds[e];
            // Only labels and buttons are collected; the contents of edit and list controls are
            // not compared.
            if (c && GetClassNameW(c, cls, 16) && (!lstrcmpiW(cls, u"Static") || !lstrcmpiW(cls, u"Button")))
                clones[list->aEntries[e].nCtrlId] = text_of(c);
        }
    });
    // Labels, buttons and range labels filled from the model, as users found them blank on My Tab.
    for (LONG id : {3496, 3501, 1021, 1186, 1215, 1308, 1315, 3802, 2292}) {
        // Checked first because clones[id] would add an empty text for a missing id, which the
        // comparison at the end would then take for a clone.
        ASSERT_TRUE(clones.count(id)) << id;
        EXPECT_FALSE(clones[id].empty()) << id;
    }
    const struct {
        int tmpl;
        DLGPROC proc;
    } owners[] = {{FINISH_TEMPLATE_TALL, Prc_DocFinishingProc_T2}, {COVER_TEMPLATE_TALL, Prc_DocCoverPageProc_T3}};
    std::map<LONG, std::u16string> own;
    for (const auto& o : owners) {
        // Switches the fixture to the owning page, so that on_page opens that page instead of My
        // Tab.
        tmpl = o.tmpl, proc = o.proc;
        on_page([&](HWND page, PageContext) {
            // Only ids that have a clone are looked up. An id found on both pages would keep the
            // text of the Cover page, which comes second.
            for (const auto& c : clones)
                if (HWND w = GetDlgItem(page, c.first)) own[c.first] = text_of(w);
        });
    }
    for (const auto& c : clones) {
        ASSERT_TRUE(own.count(c.first)) << c.first;
        // Both texts are narrowed character by character to make a failure readable, so only the
        // low byte of each character is compared.
        EXPECT_EQ(std::string(c.second.begin(), c.second.end()), std::string(own[c.first].begin(), own[c.first].end()))
            << c.first;
    }
}

}  // namespace
