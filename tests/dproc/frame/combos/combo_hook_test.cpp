// The combo hook (widening, restore on Escape and on a foreign command, the hover reason tip), the
// item tool-tips of subclassed combos, and the text-fit rule with its debugger lines and help key.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dproc/services/windows/clip_test.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/item_reasons.h"
#include "dproc/services/windows/window_help.h"
#include "plat/win.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Hands messages and timer ticks straight to the combo hook and checks the selection, width and
// tip they leave. The hook keeps its state between messages in the global g_ComboHook, so SetUp
// resets it and the tests end a drop-down with its close-up or with a foreign command. pump()
// empties the message queue, so that work posted by the hook is done before a test reads the
// combo. The later tests call the text-fit functions directly and compare the debugger text taken
// by take_debug_output.
void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Asks for the length first, then reads into a buffer with one more character for the terminator,
// which the resize cuts off again.
std::u16string take_debug_output()
{
    const DWORD n = PlatTakeDebugOutput(nullptr, 0);
    std::u16string s(n + 1, u'\0');
    PlatTakeDebugOutput(s.data(), n + 1);
    s.resize(n);
    return s;
}

class ComboHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg_ = CreateWindowExW(0, u"STATIC", u"page", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_TRUE(dlg_);
        combo_ = make_combo(kId, CBS_DROPDOWNLIST);
        plain_ = make_combo(kPlainId, CBS_DROPDOWNLIST);
        button_ = CreateWindowExW(0, u"BUTTON", u"Other", WS_CHILD | WS_VISIBLE, 10, 100, 60, 20, dlg_,
                                  reinterpret_cast<HMENU>(INT_PTR(kButtonId)), nullptr, nullptr);
        // The third text is wider than the 80 pixel combo, so widening has something to do. The
        // four items also give the selection tests rows to move between.
        for (HWND c : {combo_, plain_})
            for (const char16_t* t : {u"A4", u"Letter", u"A very long paper name that is wider than the combo", u"B5"})
                SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        // The hook switches the extended interface on while it handles this message, so the combos
        // have to exist by now.
        CmnComboDlgHook(dlg_, WM_INITDIALOG, 0, 0);
        // The second combo loses its extended interface again: it must be left alone.
        SendMessageW(plain_, CB_SETEXTENDEDUI, FALSE, 0);
        // A combo still marked as dropped by an earlier test would make the first command here
        // look like a foreign one.
        g_ComboHook = {0, -1, nullptr, nullptr, 0, -1};
    }
    void TearDown() override
    {
        // The reasons are not tied to the window, so they are cleared apart from it. Destroying
        // the parent takes its child controls along.
        ClearItemReasons();
        DestroyWindow(dlg_);
        PlatResetInputState();
        PlatTakeDebugOutput(nullptr, 0);
    }
    // For a drop-down combo the height of 200 includes the opened list.
    HWND make_combo(int id, DWORD style)
    {
        return CreateWindowExW(0, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, 80, 200,
                               dlg_, reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    }
    // Packs the id and code as a control would, but calls the hook itself, since the plain STATIC
    // parent would not pass the command on.
    void command(int id, int code, HWND h)
    {
        CmnComboDlgHook(dlg_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(h));
    }
    static constexpr int kId = 1081, kPlainId = 1082, kButtonId = 2001;
    HWND dlg_ = nullptr, combo_ = nullptr, plain_ = nullptr, button_ = nullptr;
};

TEST_F(ComboHookTest, ExtendedInterfaceForDropDownCombos)
{
    EXPECT_TRUE(SendMessageW(combo_, CB_GETEXTENDEDUI, 0, 0));
}

TEST_F(ComboHookTest, WideningNeverNarrows)
{
    const int measured = MeasureComboItems(combo_);
    ASSERT_GT(measured, 80);
    command(kId, CBN_DROPDOWN, combo_);
    EXPECT_EQ(SendMessageW(combo_, CB_GETDROPPEDWIDTH, 0, 0), measured + 20 + 23);
    command(kId, CBN_CLOSEUP, combo_);
    // The second drop-down measures the same items again. An equal width shows that the allowance
    // is not added on top of the width already set.
    command(kId, CBN_DROPDOWN, combo_);
    EXPECT_EQ(SendMessageW(combo_, CB_GETDROPPEDWIDTH, 0, 0), measured + 20 + 23);
    command(kId, CBN_CLOSEUP, combo_);
    // Already wider than the items need, so the hook has to leave it.
    SendMessageW(combo_, CB_SETDROPPEDWIDTH, 2000, 0);
    command(kId, CBN_DROPDOWN, combo_);
    EXPECT_EQ(SendMessageW(combo_, CB_GETDROPPEDWIDTH, 0, 0), 2000);
    command(kId, CBN_CLOSEUP, combo_);
}

TEST_F(ComboHookTest, EscapeRestoresTheSelection)
{
    SendMessageW(combo_, CB_SETCURSEL, 1, 0);
    // Row 1 is remembered at this point, before the pointer moves the selection to row 3.
    command(kId, CBN_DROPDOWN, combo_);
    SendMessageW(combo_, CB_SETCURSEL, 3, 0);   // the pointer moved over the list
    command(kId, CBN_SELENDCANCEL, combo_);
    pump();
    EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 1);
    command(kId, CBN_CLOSEUP, combo_);
    // -1 means that no selection is remembered.
    EXPECT_EQ(g_ComboHook.nRememberedSel, -1);
}

TEST_F(ComboHookTest, ForeignCommandClosesAndRestores)
{
    SendMessageW(combo_, CB_SETCURSEL, 0, 0);
    // The list is really opened here, because the test also checks that the hook closes it.
    SendMessageW(combo_, CB_SHOWDROPDOWN, TRUE, 0);
    command(kId, CBN_DROPDOWN, combo_);
    SendMessageW(combo_, CB_SETCURSEL, 2, 0);
    // A command from another control while the combo counts as dropped. The selection is read
    // without pump(), so the restore has to happen within the call.
    command(kButtonId, BN_CLICKED, button_);
    EXPECT_EQ(SendMessageW(combo_, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(g_ComboHook.wDroppedId, 0);
}

TEST_F(ComboHookTest, ComboWithoutExtendedInterfaceIsLeftAlone)
{
    const LRESULT width = SendMessageW(plain_, CB_GETDROPPEDWIDTH, 0, 0);
    SendMessageW(plain_, CB_SETCURSEL, 1, 0);
    command(kPlainId, CBN_DROPDOWN, plain_);
    EXPECT_EQ(SendMessageW(plain_, CB_GETDROPPEDWIDTH, 0, 0), width);
    SendMessageW(plain_, CB_SETCURSEL, 3, 0);
    command(kPlainId, CBN_SELENDCANCEL, plain_);
    pump();
    // Row 3 stays: nothing was remembered at the drop-down, so there is nothing to restore.
    EXPECT_EQ(SendMessageW(plain_, CB_GETCURSEL, 0, 0), 3);
    command(kPlainId, CBN_CLOSEUP, plain_);
}

TEST_F(ComboHookTest, HoverShowsTheReasonOfAConstrainedChoice)
{
    // The data differs from the row number, so row 2 finds the reason filed under 12 only if the
    // lookup goes by item data.
    for (int i = 0; i < 4; ++i)
        SendMessageW(combo_, CB_SETITEMDATA, i, 10 + i);
    ASSERT_TRUE(AddItemReason(kId, 12, u"Not with stapling.\\nChoose another paper."));
    command(kId, CBN_DROPDOWN, combo_);
    SendMessageW(combo_, CB_SETCURSEL, 2, 0);
    // Called directly, so the test need not wait for a timer.
    ComboTipTimerProc(dlg_, WM_TIMER, kId, 0);
    ASSERT_TRUE(g_ComboHook.hHoverTip);
    WCHAR text[300] = {};
    // A tool is found by its window and id together, so both have to match what the hook
    // registered.
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = dlg_;
    ti.uId = 0;
    ti.lpszText = text;
    SendMessageW(g_ComboHook.hHoverTip, TTM_GETTEXTW, 300, reinterpret_cast<LPARAM>(&ti));
    // The reason holds a backslash followed by an n; in the tip these two characters have become a
    // space and a line feed.
    EXPECT_EQ(std::u16string(text), u"Not with stapling. \nChoose another paper.");
    // An unconstrained choice shows nothing.
    SendMessageW(combo_, CB_SETCURSEL, 1, 0);
    ComboTipTimerProc(dlg_, WM_TIMER, kId, 0);
    EXPECT_FALSE(g_ComboHook.hHoverTip);
    command(kId, CBN_CLOSEUP, combo_);
    EXPECT_FALSE(g_ComboHook.hDroppedCombo);
}

TEST_F(ComboHookTest, SubclassingStopsAtTheAllocatedEntries)
{
    ItemTipList list{};
    // There is room for one control. The first takes it, and the second has to be refused with its
    // window procedure unchanged.
    ASSERT_TRUE(AllocItemTipList(&list, dlg_, 1));
    const LONG_PTR before = GetWindowLongPtrW(plain_, GWLP_WNDPROC);
    EXPECT_TRUE(SubclassItemTipCtrl(&list, dlg_, kId, ITEMTIP_DIALOG));
    EXPECT_FALSE(SubclassItemTipCtrl(&list, dlg_, kPlainId, ITEMTIP_DIALOG));
    EXPECT_EQ(GetWindowLongPtrW(plain_, GWLP_WNDPROC), before);
    EXPECT_EQ(GetWindowLongPtrW(combo_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ItemTipDlgWndProc));
    EXPECT_EQ(FindItemTipCtrl(&list, dlg_, combo_), +list.pCtrls);
    // Puts the combo's own procedure back and gives up the entries while the window still exists.
    ReleaseItemTipCtrls(&list, dlg_);
    EXPECT_NE(GetWindowLongPtrW(combo_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ItemTipDlgWndProc));
    EXPECT_FALSE(list.pCtrls);
}

TEST(ClipRule, DisplayWidths)
{
    // In the last row 200 - 23 - 20 leaves 157, and 157 x 0.95 = 149.15 is cut to 149.
    struct { int ctrl, margin, extra, display; } kCases[] = {
        {100, 10, 0, 85},   // 90 x 0.95 = 85.5, cut
        {60, 0, 0, 56},     // 57 would leave less than 4 pixels
        {200, 23, 20, 149},
    };
    for (auto& c : kCases)
        EXPECT_EQ(ClipDisplayWidth(c.ctrl, c.margin, c.extra), c.display) << c.ctrl;
}

TEST(ClipRule, ReportLines)
{
    PlatTakeDebugOutput(nullptr, 0);
    // A control of 100 with margin 10 can display 85. A text of exactly 85 still fits, while 86 is
    // reported for checking.
    ClipTest_Report(CLIP_BUTTON, nullptr, 100, 85, 10, 0, u"OK", 1);
    ClipTest_Report(CLIP_BUTTON, nullptr, 100, 86, 10, 0, u"Apply", 1);
    EXPECT_EQ(take_debug_output(), u"Ok      \"OK\"\n\nCheck!! \"Apply\"\n");
    // Mode 3 adds the numbers to the line: 100 - 23 = 77, and 77 x 0.95 = 73.15 gives the display
    // width of 73.
    ClipTest_Report(CLIP_COMBO_ITEM, u"WM_Font Combo", 100, 86, 23, 0, u"Arial", 3);
    EXPECT_EQ(take_debug_output(),
              u"Check!!   WM_Font Combo -- \"Arial\"        #[DisplayWidth: 73, CharWidth: 86, Ctrl: 100, Mrgn: 23, "
              u"MrgnAdd: 0]#\n");
    ClipTest_Report(CLIP_STATIC, nullptr, 100, 10, 0, 0, u"fits", 2);   // mode 2: only failures
    EXPECT_EQ(take_debug_output(), u"");
}

class ClipHelpTest : public UserPrinterTest {};

TEST_F(ClipHelpTest, AllThreeKeysRunTheCheckElseHelpOpens)
{
    HANDLE h = h_;
    DWORD two = 2;
    // The check reads its mode from the printer's data, so it is stored there before the help
    // button is used.
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"ClipTest"), REG_DWORD, reinterpret_cast<LPBYTE>(&two), 4), 0u);
    HWND dlg = CreateWindowExW(0, u"STATIC", u"dlg", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    CreateWindowExW(0, u"BUTTON", u"&Save && Close", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, dlg,
                    reinterpret_cast<HMENU>(INT_PTR(1)), nullptr, nullptr);
    // The row with id 0 ends the list.
    const ClipTestItem items[] = {{1, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0}};
    PlatTakeDebugOutput(nullptr, 0);
    // The counter may already hold calls from earlier tests, so the test compares against its
    // present value.
    const DWORD helpCalls = PlatGetShellCallCount();

    PlatSetKeyState(VK_LCONTROL, TRUE, FALSE);
    PlatSetKeyState(VK_LSHIFT, TRUE, FALSE);
    OnDriverHelpButton(dlg, h, u"Doc Name Dialog", items, 42);
    EXPECT_EQ(PlatGetShellCallCount(), helpCalls + 1) << "without left Alt the help opens";
    EXPECT_EQ(take_debug_output(), u"");

    // Control and Shift are still down from before, so this completes the three keys. The shell
    // count must then stay where it was.
    PlatSetKeyState(VK_LMENU, TRUE, FALSE);
    OnDriverHelpButton(dlg, h, u"Doc Name Dialog", items, 42);
    EXPECT_EQ(PlatGetShellCallCount(), helpCalls + 1);
    // With "ClipTest" 2 a dialog whose texts fit writes its two banners only.
    EXPECT_EQ(take_debug_output(), u"********** Doc Name Dialog Start  ********************\n\n"
                                   u"********** Doc Name Dialog Finish ********************\n");
    // The key state outlives the dialog and would otherwise still be held down in later tests.
    PlatResetInputState();
    DestroyWindow(dlg);
}

}  // namespace
