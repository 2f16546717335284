// Dialogs from templates in memory: creation order, dialog units, keyboard navigation, and modal
// loops played by a script (controls set, a nested dialog and message boxes answered).
#include <thread>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// The tests' expected log lines spell these ids as numbers, such as "type 101 'Alice'" and "click
// 102", so a changed value has to be changed there too.
enum { kName = 101, kAgree = 102, kSmall = 103, kLarge = 104, kMore = 105, kAsk = 106, kInner = 201 };

// Filled by the dialog procedures while a modal loop runs and read by the tests after it has
// returned, when the controls themselves are gone.
struct Outcome {
    std::u16string name, inner;
    // 9 is none of the button states (0, 1 and 2), so a field that was never written cannot pass
    // for a checked or unchecked button.
    UINT agree = 9, large = 9;
    int nested = 0;
    int asked = 0;
    int askedElsewhere = 0;
    int subclassChars = 0;
    std::vector<UINT> order;  // dialog messages of interest, in arrival order
};
Outcome g_out;
// The edit's procedure from before the subclassing. One variable is enough because just the outer
// dialog's name field is subclassed, and a new outer dialog overwrites it.
WNDPROC g_editProc;

// Counts the characters that reach the name field and passes each message on unchanged. The count
// shows that scripted typing goes through the window procedure, where setting the text directly
// would leave it at 0.
LRESULT counting_edit(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CHAR)
        ++g_out.subclassChars;
    return CallWindowProcW(g_editProc, h, msg, wp, lp);
}

// Returns the template's bytes by value. The caller has to keep the vector alive while it passes a
// pointer into it to the dialog function.
std::vector<BYTE> inner_template()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME, u"Nested", 120, 60);
    b.item(kEdit, kInner, WS_TABSTOP | WS_BORDER, u"", 5, 5, 100, 12)
        .item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 5, 30, 40, 14);
    return b.bytes();
}

// Copies the field's text out before ending the dialog. The final return is TRUE for
// WM_INITDIALOG, which leaves the choice of the first focus to the dialog manager, and FALSE for
// other messages.
INT_PTR inner_proc(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        WCHAR buf[64];
        GetDlgItemTextW(h, kInner, buf, 64);
        g_out.inner = buf;
        EndDialog(h, IDOK);
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

// Serves both the modal and the modeless tests. Its closing commands share one branch that copies
// the controls' state into g_out and ends the dialog with the command's id, so a test can tell
// from the result which command closed it.
INT_PTR outer_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SETFONT:
    case WM_INITDIALOG:
        // Both messages are recorded on arrival, so the order in which they come can be compared:
        // the font first, then the initialisation.
        g_out.order.push_back(msg);
        if (msg == WM_INITDIALOG) {
            // The creation parameter has to arrive unchanged. A test that creates a dialog with
            // this procedure must therefore pass 0x5EED.
            EXPECT_EQ(lp, 0x5EED);
            // SetWindowLongPtrW returns the procedure it replaces. That value has to be kept,
            // since counting_edit hands each message on to it.
            g_editProc = WNDPROC(SetWindowLongPtrW(GetDlgItem(h, kName), GWLP_WNDPROC, LONG_PTR(counting_edit)));
            // Small starts checked, so a later checked Large is the result of a click. This also
            // moves the group's tab stop, which the navigation test depends on.
            CheckRadioButton(h, kSmall, kLarge, kSmall);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case kMore: {
            // The vector stays in scope for the whole nested modal call. Script steps for the
            // nested dialog run inside that call, before this click is finished.
            const std::vector<BYTE> t = inner_template();
            g_out.nested = int(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), h,
                                                       inner_proc, 0));
            return TRUE;
        }
        case kAsk:
            // Does not return until the box is answered, so the script's step after the click on
            // Ask must be the answer.
            g_out.asked = MessageBoxW(h, u"Proceed?", u"Question", MB_YESNO | MB_ICONQUESTION);
            return TRUE;
        case IDOK:
        case IDCANCEL:
        // No button has this id. It reaches the procedure through a script's closing step and
        // shows that the step's number becomes the dialog's result.
        case 1234: {
            WCHAR buf[64];
            GetDlgItemTextW(h, kName, buf, 64);
            g_out.name = buf;
            g_out.agree = IsDlgButtonChecked(h, kAgree);
            g_out.large = IsDlgButtonChecked(h, kLarge);
            EndDialog(h, LOWORD(wp));
            return TRUE;
        }
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// WS_GROUP on Small opens the radio group and WS_GROUP on More ends it, so arrow navigation stays
// between Small and Large. Large has no tab stop of its own; the checked button carries it.
std::vector<BYTE> outer_template()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, u"Settings", 200, 120);
    b.item(kStatic, 100, SS_LEFT, u"&Name:", 5, 7, 30, 8)
        .item(kEdit, kName, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, u"old", 40, 5, 100, 12)
        .item(kButton, kAgree, BS_AUTOCHECKBOX | WS_TABSTOP, u"Agree", 5, 22, 60, 10)
        .item(kButton, kSmall, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, u"Small", 5, 36, 60, 10)
        .item(kButton, kLarge, BS_AUTORADIOBUTTON, u"Large", 5, 48, 60, 10)
        .item(kButton, kMore, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, u"More...", 5, 62, 50, 14)
        .item(kButton, kAsk, BS_PUSHBUTTON | WS_TABSTOP, u"Ask", 60, 62, 50, 14)
        .item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 90, 100, 50, 14)
        .item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, u"Cancel", 145, 100, 50, 14);
    return b.bytes();
}

// Script, message box records and g_out are shared by the whole process. The fixture resets the
// script and the records on both sides of a test, so steps left over from one test cannot play in
// another.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatResetScript();
        PlatResetMessageBoxes();
        g_out = Outcome{};
    }
    void TearDown() override
    {
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    // Copies a numbered list of texts out through a pair of functions, one for the count and one
    // for the text at an index. The log and the faults have the same shape and share it.
    static std::vector<std::u16string> lines(DWORD (*count)(), DWORD (*get)(DWORD, LPWSTR, DWORD))
    {
        std::vector<std::u16string> out;
        for (DWORD i = 0; i < count(); ++i) {
            WCHAR buf[128];
            get(i, buf, 128);
            out.push_back(buf);
        }
        return out;
    }
    std::vector<std::u16string> log() { return lines(PlatGetScriptLogCount, PlatGetScriptLog); }
    // Faults are the failures alone, while the log also holds the steps that ran. A skipped step
    // appears in both.
    std::vector<std::u16string> faults() { return lines(PlatGetScriptFaultCount, PlatGetScriptFault); }
};

// Runs as a step on the dialog's thread, which then waits in join and handles no messages. The
// worker's box must therefore be answered without help from that thread. The join also makes the
// result in g_out visible before the script goes on.
void ask_from_another_thread(HWND, void*)
{
    std::thread t([] { g_out.askedElsewhere = MessageBoxW(nullptr, u"From a worker", u"Worker", MB_YESNO); });
    t.join();
}

// The complete run: all the steps are queued first, and the single modal call then plays them,
// including those of the nested dialog and both boxes.
TEST_F(DialogTest, AScriptPlaysAModalDialogWithANestedDialogAndBoxes)
{
    // Steps queued after this call belong to the dialog with that title, until the next such call
    // names another.
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Settings"));
    PlatScriptType(kName, u"Alice");
    PlatScriptClick(kAgree);
    PlatScriptSelect(kLarge, 0);  // radio buttons are clicked, not selected: logged and skipped
    PlatScriptClick(kLarge);
    PlatScriptClick(kMore);
    PlatScriptClick(kAsk);
    // Placed right after the click that opens the box. The click is still waiting inside
    // MessageBoxW when this answer is used.
    PlatScriptAnswerBox(IDYES);
    PlatScriptCall(ask_from_another_thread, nullptr);
    PlatScriptAnswerBox(IDNO);
    PlatScriptClose(1234);
    // Queued last but played in the middle: the nested dialog opens at the click on More, and the
    // outer steps after that click wait until it has closed.
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Nested"));
    PlatScriptType(kInner, u"deep");
    PlatScriptClose(IDOK);

    const std::vector<BYTE> t = outer_template();
    const INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr,
                                              outer_proc, 0x5EED);
    EXPECT_EQ(r, 1234);
    EXPECT_EQ(g_out.name, u"Alice");
    EXPECT_EQ(g_out.agree, UINT(BST_CHECKED));
    EXPECT_EQ(g_out.large, UINT(BST_CHECKED));
    EXPECT_EQ(g_out.nested, IDOK);
    EXPECT_EQ(g_out.inner, u"deep");
    EXPECT_EQ(g_out.asked, IDYES);
    EXPECT_EQ(g_out.askedElsewhere, IDNO);
    EXPECT_EQ(g_out.subclassChars, 5);  // the subclass saw every typed character
    EXPECT_EQ(g_out.order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // The worker's box is recorded too. Index 0 is the first one shown, the question asked by the
    // dialog, which has an owner.
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    PlatMessageBoxRecord rec;
    WCHAR cap[32], txt[32];
    ASSERT_TRUE(PlatGetMessageBox(0, &rec, cap, 32, txt, 32));
    EXPECT_EQ(std::u16string(cap), u"Question");
    EXPECT_EQ(rec.nAnswer, IDYES);
    EXPECT_NE(rec.hWndOwner, nullptr);
    // The lines for 'Nested' stand between "click 105" and "click 106" because the click on More
    // returns after the nested dialog ends. The numbers in the box lines are the answers: 6 is
    // IDYES and 7 is IDNO.
    const std::vector<std::u16string> expected = {
        u"open 'Settings'", u"type 101 'Alice'", u"click 102", u"select 104 0", u"select 104: no item 0",
        u"click 104", u"click 105", u"open 'Nested'", u"type 201 'deep'", u"close 1", u"click 106",
        u"box 6 'Question'", u"call", u"box 7 'Worker'", u"close 1234",
    };
    EXPECT_EQ(log(), expected);
}

// With no steps waiting, the dialog must not block the run. It ends through its default button, so
// the result is IDOK and the name field still holds the template's text.
TEST_F(DialogTest, AnUnscriptedDialogIsClosedAsEnterWould)
{
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDOK);
    EXPECT_EQ(g_out.name, u"old");
    const std::vector<std::u16string> expected = {u"open 'Settings'", u"unscripted 'Settings': enter"};
    EXPECT_EQ(log(), expected);
}

TEST_F(DialogTest, ScriptStepsOnUnavailableControlsAreLoggedAndSkipped)
{
    PlatScriptOnDialog(0, u"Settings");
    // The check box is disabled by a step because it does not exist until the dialog is open. The
    // next step then finds a control that cannot be clicked.
    PlatScriptCall([](HWND h, void*) { EnableWindow(GetDlgItem(h, kAgree), FALSE); }, nullptr);
    PlatScriptClick(kAgree);
    PlatScriptClick(999);
    PlatScriptAnswerBox(IDNO);  // no box comes
    PlatScriptClose(IDCANCEL);
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDCANCEL);
    EXPECT_EQ(g_out.agree, UINT(BST_UNCHECKED));
    // A failing click leaves two lines, the step and then the reason. The answer for a box that
    // never came leaves just its reason. The steps after a failure still run, so the close at the
    // end is reached.
    const std::vector<std::u16string> expected = {
        u"open 'Settings'", u"call", u"click 102", u"click 102: control not available", u"click 999",
        u"click 999: no such control", u"box 7: no box was shown", u"close 2",
    };
    EXPECT_EQ(log(), expected);
    const std::vector<std::u16string> failed = {u"click 102: control not available", u"click 999: no such control",
                                                u"box 7: no box was shown"};
    EXPECT_EQ(faults(), failed) << "a skipped step is a fault of the script, not a step that ran";
}

// A caller that fails a script on its faults must learn of the steps that never ran, by what they were.
TEST_F(DialogTest, StepsThatNeverRanAreFaultsNamingThem)
{
    PlatScriptOnDialog(0, u"Settings");
    // This step runs and reports a fault of its own, with the text it chooses. The label given
    // last stands in the log in place of the plain "call".
    PlatScriptCallStep([](HWND, void*) { PlatScriptFault(u"picture x.png: not saved"); }, nullptr, u"picture x.png");
    PlatScriptClose(IDCANCEL);
    PlatScriptClick(kAgree);            // after the close: dropped with the dialog
    PlatScriptEnd(nullptr, nullptr, IDOK);   // a caller's fallback close is no step of the user's
    PlatScriptOnDialog(0, u"Never");
    PlatScriptSelect(7, 2);             // its dialog never opens
    PlatScriptEnd(nullptr, nullptr, IDOK);
    PlatScriptOnDialogEx(0, u"Maybe", PLATSCRIPT_CALLER_ANSWERS);
    PlatScriptAnswerFile(u"x.frm");     // the caller's answer in case it opens: no user's step
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 2u);
    // Three causes in one list: a fault raised by a step, a step cut off when its dialog closed,
    // and a step whose dialog never opened. The End steps and the caller's own answer add nothing.
    const std::vector<std::u16string> expected = {u"picture x.png: not saved",
                                                  u"click 102: not run, 'Settings' closed before it",
                                                  u"select 7 2: not run, no dialog 'Never' opened"};
    EXPECT_EQ(faults(), expected);
    EXPECT_EQ(log()[1], u"picture x.png") << "the call is logged as the step it stands for";
    PlatResetScript();
    // The reset drops the recorded faults as well as the steps, so they must be read before it.
    EXPECT_EQ(PlatGetScriptFaultCount(), 0u);
}

// A global because the script's procedures are lambdas without captures.
int g_endCalls;

// No closing step is given, so the End step does the closing: it calls its procedure once, then
// closes with IDCANCEL. None of this counts as a fault.
TEST_F(DialogTest, TheEndStepClosesADialogItsScriptLeftOpen)
{
    PlatScriptOnDialog(0, u"Settings");
    PlatScriptType(kName, u"Bob");
    PlatScriptEnd([](HWND, void*) { ++g_endCalls; }, nullptr, IDCANCEL);
    g_endCalls = 0;
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDCANCEL);
    EXPECT_EQ(g_endCalls, 1);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(PlatGetScriptFaultCount(), 0u);
    const std::vector<std::u16string> expected = {u"open 'Settings'", u"type 101 'Bob'", u"end: close 2"};
    EXPECT_EQ(log(), expected);
}

// A dialog that only its own answers close (Cancel and Esc are no answer): a closing step it refuses leaves
// it open, and an End step without a button ends it unanswered; no other button is pressed for it.
INT_PTR answers_only_proc(HWND h, UINT msg, WPARAM wp, LPARAM)
{
    // Just these two commands end the dialog. The return below claims other commands as handled
    // without acting on them, so a Cancel changes nothing.
    if (msg == WM_COMMAND && (LOWORD(wp) == IDYES || LOWORD(wp) == IDNO))
        EndDialog(h, LOWORD(wp));
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

// The first two closing steps send IDCANCEL, which the procedure ignores. The last End step has 0
// for a button and ends the dialog directly, which gives the result 0.
TEST_F(DialogTest, AnEndStepWithoutAButtonEndsADialogUnansweredPressingNothing)
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME, u"Question", 120, 60);
    b.item(kButton, IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP, u"Yes", 5, 30, 40, 14)
        .item(kButton, IDNO, BS_PUSHBUTTON | WS_TABSTOP, u"No", 50, 30, 40, 14);
    PlatScriptOnDialog(0, u"Question");
    PlatScriptClose(IDCANCEL);
    PlatScriptEnd(nullptr, nullptr, IDCANCEL);
    PlatScriptEnd([](HWND h, void*) { g_endCalls = IsWindowVisible(h) ? 1 : -1; }, nullptr, 0);
    // Keeps three outcomes apart: 0 if the End procedure never ran, 1 if it saw the dialog
    // visible, -1 if the dialog was already hidden.
    g_endCalls = 0;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, answers_only_proc, 0), 0)
        << "neither Yes, the default, nor No";
    EXPECT_EQ(g_endCalls, 1) << "the procedure sees the dialog still open";
    const std::vector<std::u16string> expected = {u"open 'Question'", u"close 2", u"end: close 2", u"end: no answer"};
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);

    // Answered by its own button, the steps after it are dropped quietly.
    PlatResetScript();
    PlatScriptOnDialog(0, u"Question");
    PlatScriptClick(IDNO);
    PlatScriptEnd(nullptr, nullptr, 0);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, answers_only_proc, 0), IDNO);
    EXPECT_EQ(PlatGetScriptFaultCount(), 0u);
}

// Holds a check state read by a step while the dialog is open. Tests set it to 9 beforehand, so a
// step that did not run cannot pass for either state.
UINT g_heldChecked;

TEST_F(DialogTest, AControlMovedIntoAStaticStaysReachable)
{
    PlatScriptOnDialog(0, u"Settings");
    // After this the check box is a child of the static control and no longer a direct child of
    // the dialog. The click that follows has to search deeper than GetDlgItem on the dialog would.
    PlatScriptCall([](HWND h, void*) { SetParent(GetDlgItem(h, kAgree), GetDlgItem(h, 100)); }, nullptr);
    PlatScriptClick(kAgree);
    // The state is asked of the static, the new parent. The value in g_out would not do, because
    // outer_proc asks the dialog itself.
    PlatScriptCall([](HWND h, void*) { g_heldChecked = IsDlgButtonChecked(GetDlgItem(h, 100), kAgree); }, nullptr);
    PlatScriptClose(IDCANCEL);
    g_heldChecked = 9;
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDCANCEL);
    EXPECT_EQ(g_heldChecked, UINT(BST_CHECKED));
    const std::vector<std::u16string> expected = {u"open 'Settings'", u"call", u"click 102", u"call", u"close 2"};
    EXPECT_EQ(log(), expected);
}

// A page that lays some of its controls out in an inner dialog of its own (a page inside the page
// inside the dialog): the steps reach them there, and a password field there is still not logged.
INT_PTR plain_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }
constexpr int kDeepCheck = 301, kDeepPassword = 302;
std::u16string g_deepPassword;

// The step builds the nesting at run time: Settings holds Page, Page holds Inner, and Inner holds
// the two controls. The later steps name the controls by id alone and must find them two dialogs
// down.
TEST_F(DialogTest, AControlOfAPagesInnerDialogIsReachable)
{
    PlatScriptOnDialog(0, u"Settings");
    PlatScriptCall(
        [](HWND h, void*) {
            // Both templates are locals of the step. They are needed just while the dialogs are
            // being created, so they may go away when the step ends.
            DlgBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL, u"Page", 150, 80);
            const HWND p = CreateDialogIndirectParamW(nullptr, page.get(), h, plain_proc, 0);
            DlgBuilder inner(WS_CHILD | WS_VISIBLE | DS_CONTROL, u"Inner", 140, 60);
            inner.item(kButton, kDeepCheck, BS_AUTOCHECKBOX | WS_TABSTOP, u"Deep", 5, 5, 60, 10)
                .item(kEdit, kDeepPassword, WS_TABSTOP | WS_BORDER | ES_PASSWORD, u"", 5, 20, 60, 12);
            CreateDialogIndirectParamW(nullptr, inner.get(), p, plain_proc, 0);
        },
        nullptr);
    PlatScriptClick(kDeepCheck);
    PlatScriptType(kDeepPassword, u"s3cret");
    PlatScriptCall(
        [](HWND h, void*) {
            // Walks the dialog's children and then their children. GetDlgItem looks at direct
            // children, so the match is the window that directly holds the check box, which is the
            // inner dialog.
            for (HWND p = GetWindow(h, GW_CHILD); p; p = GetWindow(p, GW_HWNDNEXT))
                for (HWND k = GetWindow(p, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
                    if (GetDlgItem(k, kDeepCheck)) {
                        g_heldChecked = IsDlgButtonChecked(k, kDeepCheck);
                        WCHAR buf[32] = {};
                        GetDlgItemTextW(k, kDeepPassword, buf, 32);
                        // The text is read back from the field because the log gives "type 302
                        // (password)" without it. Without this check, a step that typed nothing
                        // would go unnoticed.
                        g_deepPassword = buf;
                    }
        },
        nullptr);
    PlatScriptClose(IDCANCEL);
    g_heldChecked = 9;
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDCANCEL);
    EXPECT_EQ(g_heldChecked, UINT(BST_CHECKED));
    EXPECT_EQ(g_deepPassword, u"s3cret");
    const std::vector<std::u16string> expected = {u"open 'Settings'", u"call",     u"open 'Page'",
                                                  u"open 'Inner'",    u"click 301", u"type 302 (password)",
                                                  u"call",            u"close 2"};
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

TEST_F(DialogTest, WhatIsTypedIntoAPasswordFieldIsNotLogged)
{
    // The outer dialog's name field, made a password field before the step types into it.
    PlatScriptOnDialog(0, u"Settings");
    // The field becomes a password field at run time, not through its template style. The log has
    // to go by the state at the moment of typing.
    PlatScriptCall([](HWND h, void*) { SendMessageW(GetDlgItem(h, kName), EM_SETPASSWORDCHAR, u'*', 0); }, nullptr);
    PlatScriptType(kName, u"s3cret");
    PlatScriptClose(IDOK);
    const std::vector<BYTE> t = outer_template();
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, outer_proc, 0x5EED),
              IDOK);
    EXPECT_EQ(g_out.name, u"s3cret") << "the field still got the text";
    const std::vector<std::u16string> expected = {u"open 'Settings'", u"call", u"type 101 (password)", u"close 1"};
    EXPECT_EQ(log(), expected);
}

// Works on a dialog that is not modal, so sizes, focus and tab order can be examined step by step
// without a script. The dialog stays open throughout, and later checks start from the focus that
// earlier ones left.
TEST_F(DialogTest, ModelessDialogLayoutFocusAndNavigation)
{
    const std::vector<BYTE> t = outer_template();
    HWND parent = CreateWindowExW(0, u"#32770", u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(parent);
    HWND dlg = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), parent, outer_proc,
                                          0x5EED);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetWindow(dlg, GW_OWNER), parent);
    // WM_INITDIALOG returned TRUE: the first tab stop has the focus, its text selected.
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kName));
    DWORD s, e;
    // The selection's start and end are written through the two pointers. "old" has three
    // characters, so a difference of 3 means that the whole text is selected.
    SendDlgItemMessageW(dlg, kName, EM_GETSEL, WPARAM(&s), LPARAM(&e));
    EXPECT_EQ(e - s, 3u);
    // Dialog units from the 8-point dialog font (6 x 13 pixels per character cell).
    RECT r{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &r));
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 13);
    RECT c;
    GetClientRect(dlg, &c);
    // The template's size is that of the client area; caption and frame come on top. Here 200
    // units give 200 * 6 / 4 = 300 pixels across, and 120 units give 120 * 13 / 8 = 195 down.
    EXPECT_EQ(c.right, 200 * 6 / 4);
    EXPECT_EQ(c.bottom, 120 * 13 / 8);
    GetWindowRect(GetDlgItem(dlg, kName), &r);
    EXPECT_EQ(r.right - r.left, 100 * 6 / 4);
    EXPECT_EQ(SendMessageW(dlg, WM_GETFONT, 0, 0), SendDlgItemMessageW(dlg, kName, WM_GETFONT, 0, 0));
    EXPECT_NE(SendMessageW(dlg, WM_GETFONT, 0, 0), 0);
    // The font WM_GETFONT gives is one a program can select to measure its texts as they are drawn: the
    // template's face and size, not the DC's own font.
    {
        const HFONT given = HFONT(SendMessageW(dlg, WM_GETFONT, 0, 0));
        EXPECT_EQ(GetObjectType(given), DWORD(OBJ_FONT));
        LOGFONTW lf{};
        // A negative height asks for the character height without internal leading: 8 * 96 / 72 is
        // 10.67, rounded to 11.
        lf.lfHeight = -11;  // 8 points at 96 dpi
        lf.lfWeight = FW_NORMAL;
        const std::u16string face = u"MS Shell Dlg";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        const HFONT own = CreateFontIndirectW(&lf);
        const HDC dc = GetDC(dlg);
        // Measures the text in the given font, or in whatever font the DC already has when given
        // null. The former font is selected again afterwards, which is what allows the test's own
        // font to be deleted below.
        const auto width = [&](HGDIOBJ f) {
            const HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
            SIZE sz{};
            GetTextExtentPoint32W(dc, u"Same as body", 12, &sz);
            if (old) SelectObject(dc, old);
            return sz.cx;
        };
        const LONG plain = width(nullptr);
        EXPECT_EQ(width(given), width(own));
        EXPECT_LT(width(given), plain) << "the DC's own font is the wider system font";
        ReleaseDC(dlg, dc);
        // Just the font created here is deleted. The one from WM_GETFONT is still in use by the
        // dialog and its controls.
        DeleteObject(own);
    }

    // Tab order: the edit, the check box, the checked radio (the other lost its tab stop), More, Ask, OK, Cancel.
    const int order[] = {kAgree, kSmall, kMore, kAsk, IDOK, IDCANCEL, kName};
    // Starts at the name field, which has the focus, and takes seven steps forward. The last one
    // wraps from Cancel to the name field, so the next check starts from there as well.
    for (int id : order) {
        SendMessageW(dlg, WM_NEXTDLGCTL, 0, 0);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // A nonzero first parameter moves backwards. From the first tab stop that wraps round to the
    // last one, Cancel.
    SendMessageW(dlg, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // Within the radio group the next item after Large is Small again: navigation wraps inside the
    // group and does not run on to More.
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, kSmall), FALSE), GetDlgItem(dlg, kLarge));
    EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, kLarge), FALSE), GetDlgItem(dlg, kSmall));

    // WM_CTLCOLOR* answers come straight from the dialog procedure; other answers through DWLP_MSGRESULT.
    SetWindowLongPtrW(dlg, DWLP_USER, 77);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_USER), 77);
    EXPECT_EQ(GetWindowLongPtrW(dlg, DWLP_DLGPROC), LONG_PTR(outer_proc));
    DestroyWindow(dlg);
    DestroyWindow(parent);
}

// Runs the same broken template twice. Without the style one impossible control makes the whole
// creation fail; with it the dialog appears, the edit exists and the bad item is left out.
TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialogUnlessDsNoFailCreate)
{
    for (DWORD extra : {DWORD(0), DWORD(DS_NOFAILCREATE)}) {
        SCOPED_TRACE(extra);
        DlgBuilder b(WS_POPUP | extra, u"Broken", 100, 50);
        b.item(kEdit, kName, WS_TABSTOP, u"x", 5, 5, 50, 12);
        // The second item names an ordinal class that does not exist.
        b.item(0x99, 300, 0, u"", 5, 20, 50, 12);
        HWND h = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
        if (extra) {
            ASSERT_TRUE(h);
            EXPECT_TRUE(GetDlgItem(h, kName));
            EXPECT_FALSE(GetDlgItem(h, 300));
            DestroyWindow(h);
        } else {
            EXPECT_FALSE(h);
        }
    }
    // A modal call that cannot create its dialog returns -1, which differs from the 0 of a dialog
    // that was ended with that value.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, outer_proc, 0), -1);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, outer_proc, 0), -1);  // the program has no resources
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
}

}  // namespace

namespace {

using namespace uitest;

INT_PTR colour_proc(HWND h, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_CTLCOLORSTATIC:
        return INT_PTR(0xB0B0);  // a brush handle, answered directly
    case WM_USER + 5:
        // TRUE merely says that the message was handled; the value the sender gets is the one
        // stored here. Returning 4321 directly would not deliver it for this kind of message.
        SetWindowLongPtrW(h, DWLP_MSGRESULT, 4321);
        return TRUE;
    // Leaves the message to the dialog manager. The test's WM_USER + 6 takes this path and gets 0.
    default:
        return FALSE;
    }
}

TEST(DialogManager, ChildDialogsJoinTheTabOrderAndAnswersFollowTheirKind)
{
    DlgBuilder outer(WS_POPUP | WS_VISIBLE, u"Sheet", 200, 150);
    outer.item(kEdit, 10, WS_TABSTOP, u"", 5, 5, 50, 12).item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 5, 130, 50, 14);
    HWND sheet = CreateDialogIndirectParamW(nullptr, outer.get(), nullptr, colour_proc, 0);
    ASSERT_TRUE(sheet);
    // A page: a child dialog with DS_CONTROL, placed between the edit and OK in z-order.
    DlgBuilder page(WS_CHILD | WS_VISIBLE | DS_CONTROL | WS_CAPTION, u"Page", 150, 100);
    page.item(kEdit, 20, WS_TABSTOP, u"", 5, 5, 50, 12).item(kButton, 21, BS_AUTOCHECKBOX | WS_TABSTOP, u"c", 5, 20, 50, 10);
    HWND child = CreateDialogIndirectParamW(nullptr, page.get(), sheet, colour_proc, 0);
    ASSERT_TRUE(child);
    EXPECT_EQ(GetParent(child), sheet);
    EXPECT_EQ(GetWindowLongW(child, GWL_STYLE) & WS_CAPTION, 0);  // DS_CONTROL drops the caption
    EXPECT_EQ(GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, LONG(WS_EX_CONTROLPARENT));
    // The page was created last and so stands after OK. Tab order follows z-order, so moving the
    // page behind the edit puts its controls between the edit and OK.
    SetWindowPos(child, GetDlgItem(sheet, 10), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND c = GetDlgItem(sheet, 10);
    std::vector<HWND> order;
    // Each search starts from the control found before. Four steps go through both page controls
    // and OK and come back to the edit, which shows that the page is entered and left again.
    for (int i = 0; i < 4; ++i)
        order.push_back(c = GetNextDlgTabItem(sheet, c, FALSE));
    EXPECT_EQ(order, (std::vector<HWND>{GetDlgItem(child, 20), GetDlgItem(child, 21), GetDlgItem(sheet, IDOK),
                                        GetDlgItem(sheet, 10)}));

    EXPECT_EQ(SendMessageW(sheet, WM_CTLCOLORSTATIC, 0, LPARAM(GetDlgItem(sheet, 10))), 0xB0B0);
    EXPECT_EQ(SendMessageW(sheet, WM_USER + 5, 0, 0), 4321);
    EXPECT_EQ(SendMessageW(sheet, WM_USER + 6, 0, 0), 0);
    DestroyWindow(sheet);
    EXPECT_FALSE(IsWindow(child));
}

}  // namespace

namespace {

using namespace uitest;

// Destroys its dialog on the first notification from a control: the control is then gone in the
// middle of its own message, which must end without touching it again.
INT_PTR destroying_proc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    // A nonzero lParam marks a message that comes from a control. The scroll bar reports through
    // WM_VSCROLL, the other controls through WM_COMMAND.
    if ((msg == WM_COMMAND || msg == WM_VSCROLL) && lp) {
        DestroyWindow(h);
        return TRUE;
    }
    return FALSE;
}

TEST(DialogManager, ADialogDestroyedFromAControlsNotificationEndsCleanly)
{
    // Each action sends its control one or more messages directly, so by the time it returns the
    // notification has been handled and the dialog should be gone.
    struct Row {
        const char* what;
        void (*act)(HWND dlg);
    };
    const Row rows[] = {
        {"button click", [](HWND d) { SendMessageW(GetDlgItem(d, 1), BM_CLICK, 0, 0); }},
        {"typed character", [](HWND d) { SendMessageW(GetDlgItem(d, 2), WM_CHAR, u'a', 1); }},
        {"list click", [](HWND d) { SendMessageW(GetDlgItem(d, 3), WM_LBUTTONDBLCLK, 1, MAKELONG(1, 1)); }},
        {"combo pick", [](HWND d) {
             COMBOBOXINFO ci{sizeof ci, {}, {}, 0, nullptr, nullptr, nullptr};
             GetComboBoxInfo(GetDlgItem(d, 4), &ci);
             // The list was never dropped; the release is sent straight to it. The list's handle
             // has to be fetched first, because the box goes away during this message.
             SendMessageW(ci.hwndList, WM_LBUTTONUP, 0, MAKELONG(1, 1));
         }},
        {"scroll key", [](HWND d) { SendMessageW(GetDlgItem(d, 5), WM_KEYDOWN, VK_DOWN, 0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DlgBuilder b(WS_POPUP | WS_VISIBLE, u"Doomed", 200, 150);
        b.item(kButton, 1, BS_AUTOCHECKBOX, u"b", 5, 5, 50, 10)
            .item(kEdit, 2, 0, u"", 5, 20, 50, 12)
            .item(kListBox, 3, LBS_NOTIFY, u"", 5, 35, 50, 40)
            .item(kComboBox, 4, CBS_DROPDOWNLIST, u"", 60, 5, 50, 60)
            .item(kScrollBar, 5, SBS_VERT, u"", 120, 5, 10, 60);
        HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
        ASSERT_TRUE(dlg);
        SendDlgItemMessageW(dlg, 3, LB_ADDSTRING, 0, LPARAM(u"x"));
        SendDlgItemMessageW(dlg, 4, CB_ADDSTRING, 0, LPARAM(u"x"));
        // The destroying procedure is installed after the controls exist and hold their items. A
        // notification sent while they were being set up would otherwise destroy the dialog too
        // early.
        SetWindowLongPtrW(dlg, DWLP_DLGPROC, LONG_PTR(destroying_proc));
        r.act(dlg);
        EXPECT_FALSE(IsWindow(dlg));
    }
}

}  // namespace

namespace {

using namespace uitest;

TEST(DialogManager, BothTemplateFormsGiveTheSameDialog)
{
    // One entry for each template form, each with three rectangles in a fixed order: the label,
    // the edit and the dialog itself.
    std::vector<std::vector<RECT>> rects;
    // The flag picks the extended or the classic template layout. The contents are the same, so a
    // difference in the result comes from how the template is read.
    for (bool extended : {true, false}) {
        SCOPED_TRACE(extended);
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Form", 160, 80, extended);
        b.item(kStatic, 10, SS_LEFT, u"Label", 5, 5, 40, 8)
            .item(kEdit, 11, WS_TABSTOP | WS_BORDER, u"text", 50, 5, 60, 12, WS_EX_CLIENTEDGE)
            .item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 100, 60, 50, 14);
        HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(text(dlg), u"Form");
        EXPECT_EQ(text(GetDlgItem(dlg, 11)), u"text");
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dlg, 11), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, LONG(WS_EX_CLIENTEDGE));
        std::vector<RECT> r(3);
        GetWindowRect(GetDlgItem(dlg, 10), &r[0]);
        GetWindowRect(GetDlgItem(dlg, 11), &r[1]);
        GetWindowRect(dlg, &r[2]);
        rects.push_back(r);
        DestroyWindow(dlg);
    }
    ASSERT_EQ(rects.size(), 2u);
    // RECT is four LONGs without padding, so comparing the bytes compares the coordinates. The
    // index printed on failure tells which window differs.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&rects[0][i], &rects[1][i], sizeof(RECT)), 0) << i;
}

}  // namespace

namespace {

using namespace uitest;

TEST(DialogManager, TheDefaultButtonFollowsTheFocusAmongPushButtons)
{
    DlgBuilder b(WS_POPUP | WS_VISIBLE, u"Default", 160, 80);
    b.item(kEdit, 11, WS_TABSTOP, u"", 5, 5, 60, 12)
        .item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 50, 60, 50, 14)
        .item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, u"Cancel", 105, 60, 50, 14);
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
    ASSERT_TRUE(dlg);
    // Masks out the button type, since the rest of the style holds unrelated bits such as
    // WS_TABSTOP and WS_VISIBLE.
    const auto type = [&](int id) { return GetWindowLongW(GetDlgItem(dlg, id), GWL_STYLE) & BS_TYPEMASK; };
    // With TRUE as the last parameter the first one is the window to focus, not a direction.
    SendMessageW(dlg, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dlg, IDCANCEL)), TRUE);
    EXPECT_EQ(type(IDCANCEL), LONG(BS_DEFPUSHBUTTON));
    EXPECT_EQ(type(IDOK), LONG(BS_PUSHBUTTON));
    // The dialog's own default stays OK, and comes back when a control that is no button has the focus.
    EXPECT_EQ(SendMessageW(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    // Cancel is the last tab stop, so one step forward wraps to the edit. Since that is no push
    // button, the heavy border goes back from Cancel to OK.
    SendMessageW(dlg, WM_NEXTDLGCTL, 0, 0);  // Tab: round to the edit
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 11);
    EXPECT_EQ(type(IDCANCEL), LONG(BS_PUSHBUTTON));
    EXPECT_EQ(type(IDOK), LONG(BS_DEFPUSHBUTTON));
    DestroyWindow(dlg);
}

}  // namespace

namespace {

using namespace uitest;

// A copy of the last help request. The structure behind the message's pointer need not outlive the
// message, while the test reads the values after the dialog has closed.
HELPINFO g_help;
int g_helps;

TEST(DialogManager, F1AsksTheDialogForHelpWithTheControlsContext)
{
    PlatResetScript();
    g_helps = 0;
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Help", 160, 80);
    // The last argument is the control's help context id, after an extended style of 0. The same
    // 5011 has to come back in the help request and in the recorded call.
    b.item(kEdit, 11, WS_TABSTOP, u"", 5, 5, 60, 12, 0, 5011)
        .item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 50, 60, 50, 14);
    PlatScriptOnDialog(0, u"Help");
    // The key is given to the edit, yet the request has to arrive at the dialog, with the edit's
    // id and context filled in.
    PlatScriptKey(11, VK_F1);
    PlatScriptClose(IDOK);
    DialogBoxIndirectParamW(nullptr, b.get(), nullptr,
                            [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                                if (msg == WM_HELP) {
                                    g_help = *reinterpret_cast<const HELPINFO*>(lp);
                                    ++g_helps;
                                    WinHelpW(h, u"VARNEL__.HLP", HELP_CONTEXTPOPUP, g_help.dwContextId);
                                    return TRUE;
                                }
                                if (msg == WM_COMMAND && LOWORD(wp) == IDOK)
                                    EndDialog(h, IDOK);
                                return msg == WM_INITDIALOG;
                            },
                            0);
    EXPECT_EQ(g_helps, 1);
    EXPECT_EQ(g_help.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(g_help.iCtrlId, 11);
    EXPECT_EQ(g_help.dwContextId, 5011u);
    PlatShellCall call;
    // Must hold before the next line, where the count less one would wrap round if nothing had
    // been recorded. The last entry is read because earlier calls may still be in the list.
    ASSERT_GE(PlatGetShellCallCount(), 1u);
    ASSERT_TRUE(PlatGetShellCall(PlatGetShellCallCount() - 1, &call, nullptr, 0, nullptr, 0));
    EXPECT_EQ(call.dwData, 5011u);
    PlatResetScript();
    PlatResetInputState();
}

}  // namespace
