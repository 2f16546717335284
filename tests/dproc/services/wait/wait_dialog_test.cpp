// The wait dialog on its own thread: nested starts, stops, destruction, Cancel across a restart,
// the operations VARNEL_D drives and the warning box.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/wait/wait_dialog.h"
#include "plat/win.h"

namespace {

// Turns each byte into one UTF-16 unit, which is correct for ASCII text.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The table is a single block of entries with MSG_ENTRY_CCH characters each, so text n starts at n
// * MSG_ENTRY_CCH. Clearing the entry first supplies the terminator that the copy leaves out; the
// text must therefore be shorter than an entry.
void put_message(int n, const char16_t* text)
{
    auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_MESSAGE]));
    ASSERT_TRUE(p);
    std::memset(p + n * MSG_ENTRY_CCH, 0, MSG_ENTRY_CCH * sizeof(WCHAR));
    std::memcpy(p + n * MSG_ENTRY_CCH, text, (std::char_traits<char16_t>::length(text)) * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_MESSAGE]);
}

// The buffer starts zeroed, so a missing control reads as an empty text.
std::u16string item_text(HWND hDlg, int id)
{
    WCHAR sz[300] = {};
    GetDlgItemTextW(hDlg, id, sz, 300);
    return sz;
}

// The order in SetUp matters: the message tables must exist before texts are put into them, and
// text 543 must be there before InitWaitDialog, which takes it as the waiting message.
class WaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Framework.hDlgRes = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
        g_Framework.hImgRes = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL").c_str());
        ASSERT_TRUE(g_Framework.hDlgRes);
        ASSERT_TRUE(AllocMsgTables());
        // The tests pass 550 and 600 as message numbers, and 7 is the caption of the warning box.
        // Number 551 gets no text here, and MessageOperations relies on it being empty.
        put_message(543, u"Waiting for the printer");
        put_message(550, u"The printer is waking up");
        put_message(7, u"Warning");
        put_message(600, u"The printer did not answer");
        // The message box records are shared by the whole process; without the reset, a count or
        // index 0 could belong to an earlier test.
        PlatResetMessageBoxes();
        InitWaitDialog(&dlg_, nullptr);
    }
    void TearDown() override
    {
        // Undone in reverse: the dialog ends before the texts and resource modules it was set up
        // from are released.
        TermWaitDialog(&dlg_);
        FreeMsgTables();
        if (g_Framework.hImgRes) FreeLibrary(g_Framework.hImgRes);
        FreeLibrary(g_Framework.hDlgRes);
        g_Framework.hDlgRes = g_Framework.hImgRes = nullptr;
    }
    WaitDialog dlg_;
};

TEST_F(WaitDialogTest, ConstructionHoldsTheWaitingTextAndNoThread)
{
    EXPECT_EQ(dlg_.dwSignature, WAIT_DLG_SIGNATURE);
    EXPECT_EQ(dlg_.dwAnimId, DWORD(WAIT_DLG_AVI));
    ASSERT_TRUE(dlg_.pszMessage);
    EXPECT_EQ(std::u16string(dlg_.pszMessage), u"Waiting for the printer");
    EXPECT_FALSE(dlg_.hThread);
    EXPECT_FALSE(dlg_.hDlg);
    // Operation 5 asks whether Cancel was pressed, and it can be asked before there is a window.
    EXPECT_EQ(OperateWaitDialog(&dlg_, 5, 0), 0u);
}

TEST_F(WaitDialogTest, NestedStartsAndStopsShowOneWindow)
{
    BeginWaitDialog(&dlg_, nullptr);
    // Read without any waiting, so BeginWaitDialog must not return before the other thread has
    // created the window.
    HWND first = dlg_.hDlg;
    HANDLE thread = dlg_.hThread;
    ASSERT_TRUE(first);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_TRUE(GetWindowLongPtrW(first, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongPtrW(first, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The template's texts: the waiting message over "Wait...", Cancel disabled until enabled.
    EXPECT_EQ(item_text(first, WAIT_DLG_TEXT_CTRL), u"Waiting for the printer");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(first, IDCANCEL)));
    EXPECT_TRUE(GetDlgItem(first, WAIT_DLG_ANIM_ID));

    // A second start adds to the count and keeps the window and thread. The count runs 1, 2, 1, 0
    // over this test, and the window goes when it reaches 0.
    BeginWaitDialog(&dlg_, nullptr);
    EXPECT_EQ(dlg_.hDlg, first);
    EXPECT_EQ(dlg_.hThread, thread);
    EXPECT_EQ(dlg_.nStartCount, 2);
    EndWaitDialog(&dlg_);
    EXPECT_EQ(dlg_.hDlg, first);
    EXPECT_TRUE(IsWindow(first));
    EndWaitDialog(&dlg_);
    EXPECT_EQ(dlg_.nStartCount, 0);
    EXPECT_FALSE(dlg_.hDlg);
    EXPECT_FALSE(dlg_.hThread);
    // The object's own handle is null by now, so the saved one is used to see that the window
    // itself is gone.
    EXPECT_FALSE(IsWindow(first));
    EndWaitDialog(&dlg_);   // a stop without a start is not counted
    EXPECT_EQ(dlg_.nStartCount, 0);
}

TEST_F(WaitDialogTest, DestroyingAStartedObjectEndsTheThread)
{
    auto* p = new WaitDialog;
    InitWaitDialog(p, nullptr);
    StartWaitDialog(p, nullptr);
    // Saved beforehand because p must not be read after destroy(p, 1). There is no stop before it:
    // destruction alone has to end the window.
    HWND h = p->hDlg;
    ASSERT_TRUE(h);
    p->vtbl->destroy(p, 1);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(WaitDialogTest, CancelStaysAcrossARestart)
{
    StartWaitDialog(&dlg_, nullptr);
    HWND cancel = GetDlgItem(dlg_.hDlg, IDCANCEL);
    // Operation 3 switches the Cancel button: 1 enables it, 0 disables it.
    EXPECT_EQ(OperateWaitDialog(&dlg_, 3, 1), 1u);
    EXPECT_TRUE(IsWindowEnabled(cancel));
    EXPECT_EQ(OperateWaitDialog(&dlg_, 5, 0), 0u);
    // SendMessageW returns after the dialog's thread has handled the click, so the checks that
    // follow need no waiting.
    SendMessageW(dlg_.hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    EXPECT_EQ(OperateWaitDialog(&dlg_, 5, 0), 1u);
    EXPECT_FALSE(IsWindowEnabled(cancel));
    // Cancel does not close the window: that is the owner's business.
    EXPECT_TRUE(IsWindowVisible(dlg_.hDlg));
    StopWaitDialog(&dlg_);
    EXPECT_EQ(OperateWaitDialog(&dlg_, 5, 0), 1u);
    // The restart brings a new window with the waiting text, but the answer of operation 5 belongs
    // to the object and is not reset by it.
    StartWaitDialog(&dlg_, nullptr);
    EXPECT_EQ(OperateWaitDialog(&dlg_, 5, 0), 1u);
    EXPECT_EQ(item_text(dlg_.hDlg, WAIT_DLG_TEXT_CTRL), u"Waiting for the printer");
    StopWaitDialog(&dlg_);
}

// Operation 1 shows a message by its number, 2 goes back to the waiting text and 3 switches
// Cancel. An unknown operation or a null object answers 0, which keeps these cases apart from an
// operation that had nothing to do.
TEST_F(WaitDialogTest, MessageOperations)
{
    StartWaitDialog(&dlg_, nullptr);
    HWND h = dlg_.hDlg;
    EXPECT_EQ(OperateWaitDialog(&dlg_, 1, 550), 1u);
    EXPECT_EQ(item_text(h, WAIT_DLG_TEXT_CTRL), u"The printer is waking up");
    EXPECT_EQ(OperateWaitDialog(&dlg_, 1, 551), 1u);   // an empty text leaves the shown one
    EXPECT_EQ(item_text(h, WAIT_DLG_TEXT_CTRL), u"The printer is waking up");
    EXPECT_EQ(OperateWaitDialog(&dlg_, 2, 0), 1u);
    EXPECT_EQ(item_text(h, WAIT_DLG_TEXT_CTRL), u"Waiting for the printer");
    EXPECT_EQ(OperateWaitDialog(&dlg_, 3, 0), 1u);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDCANCEL)));
    EXPECT_EQ(OperateWaitDialog(&dlg_, 9, 0), 0u);
    EXPECT_EQ(OperateWaitDialog(nullptr, 5, 0), 0u);
    StopWaitDialog(&dlg_);
    // Without a window the operations do nothing and still answer 1.
    EXPECT_EQ(OperateWaitDialog(&dlg_, 1, 550), 1u);
    EXPECT_EQ(OperateWaitDialog(&dlg_, 3, 1), 1u);
}

TEST_F(WaitDialogTest, WarningOnAnUnstartedObjectHasNoOwnerAndStopsNothing)
{
    EXPECT_EQ(OperateWaitDialog(&dlg_, 4, 600), 1u);
    EXPECT_EQ(dlg_.nStartCount, 0);
    // Exactly one box is required first, so that record 0 below is the one this call produced.
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    PlatMessageBoxRecord rec{};
    WCHAR caption[64] = {}, text[300] = {};
    ASSERT_TRUE(PlatGetMessageBox(0, &rec, caption, 64, text, 300));
    EXPECT_FALSE(rec.hWndOwner);
    EXPECT_EQ(std::u16string(caption), u"Warning");
    EXPECT_EQ(std::u16string(text), u"The printer did not answer");
    EXPECT_TRUE(rec.uType & MB_ICONWARNING);
}

TEST_F(WaitDialogTest, WarningEndsAStartedDialogAndForgetsItsOwner)
{
    HWND owner = CreateWindowExW(0, u"STATIC", u"owner", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    // The dialog has an owner while it runs. Operation 4 stops the dialog before its box is
    // recorded as ownerless, so the owner given here must not turn up in the record.
    StartWaitDialog(&dlg_, owner);
    EXPECT_EQ(dlg_.hOwner, owner);
    HWND h = dlg_.hDlg;
    EXPECT_EQ(OperateWaitDialog(&dlg_, 4, 600), 1u);
    EXPECT_FALSE(IsWindow(h));
    PlatMessageBoxRecord rec{};
    ASSERT_TRUE(PlatGetMessageBox(0, &rec, nullptr, 0, nullptr, 0));
    EXPECT_FALSE(rec.hWndOwner);
    DestroyWindow(owner);
}

}  // namespace
