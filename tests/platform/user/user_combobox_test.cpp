// Combo boxes: programmatic changes notify nothing; each user action sends its CBN_ sequence.
#include <functional>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// The values matter as well as the names: kDropList is 42, and the last test here spells that
// number in its expected fault texts ("type 42: no item 'b'"). A name inserted before kDropList
// shifts it and breaks those strings.
enum { kSimple = 40, kDropDown, kDropList, kDrawn, kOther };

// Puts one combo box of each style under test into a single dialog, with a push button beside them
// that serves as a place to park the focus. For the drop-down styles the template height of 60
// units is that of the dropped state, not of the closed box, which the geometry test relies on.
DlgBuilder combos()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, u"Combos", 300, 200);
    b.item(kComboBox, kSimple, CBS_SIMPLE | WS_TABSTOP, u"", 5, 5, 80, 60)
        .item(kComboBox, kDropDown, CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL, u"", 90, 5, 80, 60)
        .item(kComboBox, kDropList, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, u"", 175, 5, 80, 60)
        .item(kComboBox, kDrawn, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP, u"", 5, 80, 80, 60)
        .item(kButton, kOther, BS_PUSHBUTTON | WS_TABSTOP, u"Other", 175, 80, 50, 14);
    return b;
}

// A user's pick with the mouse: a click on the box drops its list, a click in the list picks.
void pick(HWND cb, int i)
{
    // The structure's own size has to be in its first member before the call; GetComboBoxInfo
    // refuses a structure whose size it does not recognise.
    COMBOBOXINFO ci{sizeof ci, {}, {}, 0, nullptr, nullptr, nullptr};
    // A failed ASSERT returns from pick alone. The calling case goes on, and its comparison of
    // notifications then fails as well.
    ASSERT_TRUE(GetComboBoxInfo(cb, &ci));
    // The low two bits of the style hold the combo type: 1 simple, 2 drop-down, 3 drop-down list.
    // A simple box shows its list permanently, so there is nothing to drop, and a click on the box
    // would be an extra user action in the sequence.
    if ((GetWindowLongW(cb, GWL_STYLE) & 3) != CBS_SIMPLE)
        SendMessageW(cb, WM_LBUTTONDOWN, 1, 0);
    RECT r;
    // The rectangle comes back in the list's client coordinates, which are also what the mouse
    // messages below carry, so no mapping is needed.
    SendMessageW(ci.hwndList, LB_GETITEMRECT, WPARAM(i), LPARAM(&r));
    // Two pixels in and one below the item's top edge lies inside item i whatever the item height
    // is. For an item whose top is 0 the point is (2, 1).
    SendMessageW(ci.hwndList, WM_LBUTTONDOWN, 1, MAKELONG(2, r.top + 1));
    // The button has to come up at the same point to complete the pick; the press alone leaves the
    // list tracking the mouse.
    SendMessageW(ci.hwndList, WM_LBUTTONUP, 0, MAKELONG(2, r.top + 1));
}

// One row of the table: an action on the combo box with the given id, and the state it must leave.
// Notifications, selection and text are checked separately, so a row can show that a selection
// changed while nothing was reported.
struct Case {
    const char* what;
    int id;
    // Runs after the box has been filled with alpha, beta and gamma, the focus parked on the
    // button and the recorded notes cleared. Whatever it triggers, including its own preparation,
    // counts towards the expected notes.
    std::function<void(HWND cb)> act;
    // Compared as a whole vector, so a missing, additional or reordered notification fails the
    // row. An empty list means that the action has to be silent.
    std::vector<Note> expected;
    // The index CB_GETCURSEL gives afterwards, or CB_ERR when nothing is selected. Typed text
    // leaves it at CB_ERR even though the field is not empty.
    int cursel;
    std::u16string text;  // the combo box's window text afterwards
};

// Builds the table on the first call and hands out the same one afterwards. The actions capture
// nothing and each row gets a dialog of its own, so rows can be added or moved without affecting
// one another.
const std::vector<Case>& cases()
{
    static const std::vector<Case> k = {
        {"CB_SETCURSEL notifies nothing", kDropList, [](HWND cb) { SendMessageW(cb, CB_SETCURSEL, 1, 0); }, {}, 1,
         u"beta"},
        {"CB_SETCURSEL fills a drop-down's field quietly", kDropDown,
         [](HWND cb) { SendMessageW(cb, CB_SETCURSEL, 2, 0); }, {}, 2, u"gamma"},
        {"CB_SETCURSEL -1 empties the field", kDropDown,
         [](HWND cb) {
             // An item is selected first so that the field holds "alpha". Without this step the
             // empty text expected below would already be there before the action.
             SendMessageW(cb, CB_SETCURSEL, 0, 0);
             // CB_ERR is the normal answer to -1 and does not mean that clearing failed; the row's
             // selection and text show that it worked.
             EXPECT_EQ(SendMessageW(cb, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
         },
         {}, CB_ERR, u""},
        {"CB_SELECTSTRING notifies nothing", kDropList,
         [](HWND cb) { SendMessageW(cb, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"ga")); }, {}, 2, u"gamma"},
        {"CB_RESETCONTENT notifies nothing", kDropDown,
         [](HWND cb) {
             // Gives the reset a selection and a field text to clear; on a box with neither, the
             // row would pass even if the reset left them alone.
             SendMessageW(cb, CB_SETCURSEL, 0, 0);
             SendMessageW(cb, CB_RESETCONTENT, 0, 0);
         },
         {}, CB_ERR, u""},
        {"a user's pick from a drop-down list", kDropList, [](HWND cb) { pick(cb, 1); },
         {{kDropList, CBN_SETFOCUS}, {kDropList, CBN_DROPDOWN}, {kDropList, CBN_SELCHANGE}, {kDropList, CBN_SELENDOK}, {kDropList, CBN_CLOSEUP}},
         1, u"beta"},
        {"a user's pick in a simple box reports CBN_SELENDOK first", kSimple,
         [](HWND cb) { pick(cb, 2); },
         {{kSimple, CBN_SETFOCUS}, {kSimple, CBN_SELENDOK}, {kSimple, CBN_SELCHANGE}}, 2,
         u"gamma"},
        {"CB_SHOWDROPDOWN opens and cancels", kDropList,
         [](HWND cb) {
             // Dropping the list by message reports CBN_DROPDOWN although a program asked for it,
             // unlike the selection messages above. No item is picked before the list is closed
             // again, so the close counts as a cancel.
             SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
             EXPECT_TRUE(SendMessageW(cb, CB_GETDROPPEDSTATE, 0, 0));
             SendMessageW(cb, CB_SHOWDROPDOWN, FALSE, 0);
         },
         {{kDropList, CBN_DROPDOWN}, {kDropList, CBN_SELENDCANCEL}, {kDropList, CBN_CLOSEUP}}, CB_ERR, u""},
        {"the down arrow on a closed list moves the selection", kDropList,
         [](HWND cb) {
             // Starts from item 0, silently, so the arrow has a definite place to go: 0 to 1,
             // which is "beta". The single CBN_SELCHANGE in the row therefore belongs to the key.
             SendMessageW(cb, CB_SETCURSEL, 0, 0);
             SendMessageW(cb, WM_KEYDOWN, VK_DOWN, 0);
         },
         {{kDropList, CBN_SELCHANGE}}, 1, u"beta"},
        {"with the extended interface the down arrow drops the list", kDropList,
         [](HWND cb) {
             // With this switch on, the first down arrow opens the list instead of moving the
             // selection. The second moves from no selection to item 0, which gives CBN_SELCHANGE
             // and "alpha", and Return accepts it with CBN_SELENDOK before CBN_CLOSEUP.
             SendMessageW(cb, CB_SETEXTENDEDUI, TRUE, 0);
             SendMessageW(cb, WM_KEYDOWN, VK_DOWN, 0);
             SendMessageW(cb, WM_KEYDOWN, VK_DOWN, 0);
             SendMessageW(cb, WM_KEYDOWN, VK_RETURN, 0);
         },
         {{kDropList, CBN_DROPDOWN}, {kDropList, CBN_SELCHANGE}, {kDropList, CBN_SELENDOK}, {kDropList, CBN_CLOSEUP}},
         0, u"alpha"},
        {"F4 drops and escape cancels", kDropList,
         [](HWND cb) {
             // Sent to the combo box itself and not through a dialog loop, so Escape below reaches
             // the box and cannot be taken as the dialog's Cancel.
             SendMessageW(cb, WM_KEYDOWN, VK_F4, 0);
             SendMessageW(cb, WM_KEYDOWN, VK_ESCAPE, 0);
         },
         {{kDropList, CBN_DROPDOWN}, {kDropList, CBN_SELENDCANCEL}, {kDropList, CBN_CLOSEUP}}, CB_ERR, u""},
        {"typing in the field reports CBN_EDITUPDATE then CBN_EDITCHANGE", kDropDown,
         [](HWND cb) {
             COMBOBOXINFO ci{sizeof ci, {}, {}, 0, nullptr, nullptr, nullptr};
             ASSERT_TRUE(GetComboBoxInfo(cb, &ci));
             // The character goes to the edit control inside the combo box, where a user's typing
             // would arrive; the drop-down's own window is just the frame around it.
             SendMessageW(ci.hwndItem, WM_CHAR, u'x', 1);
         },
         {{kDropDown, CBN_EDITUPDATE}, {kDropDown, CBN_EDITCHANGE}}, CB_ERR, u"x"},
        {"setting the combo box's text is an edit of its field", kDropDown,
         [](HWND cb) { SetWindowTextW(cb, u"typed"); }, {{kDropDown, CBN_EDITUPDATE}, {kDropDown, CBN_EDITCHANGE}},
         CB_ERR, u"typed"},
        {"focus goes to the field, reported once for the combo box", kDropDown,
         [](HWND cb) {
             // The box passes the focus on to its edit control. That inner move must not show up
             // as a second CBN_SETFOCUS or as a CBN_KILLFOCUS; the row expects one of each for the
             // whole visit.
             SetFocus(cb);
             SetFocus(GetDlgItem(GetParent(cb), kOther));
         },
         {{kDropDown, CBN_SETFOCUS}, {kDropDown, CBN_KILLFOCUS}}, CB_ERR, u""},
        {"Enter in the field of a dropped box closes the list, not the dialog", kDropDown,
         [](HWND cb) {
             // Focusing the box first makes GetFocus below return its inner field, which is where
             // the Enter key has to be addressed.
             SetFocus(cb);
             SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
             // Posted, not sent, because the key has to come out of the queue and pass through
             // IsDialogMessageW. That is the place where Enter would otherwise become a press of
             // the default button.
             PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
             const HWND dlg = GetParent(cb);
             MSG m;
             // The range from WM_KEYDOWN to WM_CHAR takes in the posted key and a character made
             // from it, and leaves other messages in the queue. The loop ends as soon as no such
             // message is waiting. Nothing was selected, so the row expects CB_ERR in spite of
             // CBN_SELENDOK.
             while (PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE))
                 if (!IsDialogMessageW(dlg, &m))
                     DispatchMessageW(&m);
         },
         {{kDropDown, CBN_SETFOCUS}, {kDropDown, CBN_DROPDOWN}, {kDropDown, CBN_SELENDOK}, {kDropDown, CBN_CLOSEUP}},
         CB_ERR, u""},
        {"losing the focus while dropped cancels first", kDropList,
         [](HWND cb) {
             // Taking the focus away from an open list has to close it as a cancel first.
             // CBN_KILLFOCUS therefore comes last, after CBN_SELENDCANCEL and CBN_CLOSEUP.
             SetFocus(cb);
             SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
             SetFocus(GetDlgItem(GetParent(cb), kOther));
         },
         {{kDropList, CBN_SETFOCUS}, {kDropList, CBN_DROPDOWN}, {kDropList, CBN_SELENDCANCEL},
          {kDropList, CBN_CLOSEUP}, {kDropList, CBN_KILLFOCUS}},
         CB_ERR, u""},
    };
    return k;
}

// Plays each row on a fresh dialog, then compares notes, selection and text. The EXPECT checks let
// later rows run after a mismatch, and the trace names the row that failed.
TEST(ComboBox, EachActionSendsExactlyItsNotifications)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        DlgBuilder b = combos();
        ControlDialog d(b);
        ASSERT_TRUE(d.dlg());
        const HWND cb = d.item(c.id);
        // None of the boxes has CBS_SORT, so the strings keep this order and the indexes 0, 1 and
        // 2 in the table stand for alpha, beta and gamma.
        for (const char16_t* s : {u"alpha", u"beta", u"gamma"})
            SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(s));
        // The box under test must start without the focus, or the CBN_SETFOCUS that several rows
        // expect would never come. The notes are cleared after this step, so that filling and
        // focusing leave no trace in the comparison.
        SetFocus(d.item(kOther));
        notes().clear();
        c.act(cb);
        EXPECT_EQ(notes(), c.expected);
        EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), c.cursel);
        EXPECT_EQ(text(cb), c.text);
    }
}

TEST(ComboBox, ListWindowItemDataAndGeometry)
{
    DlgBuilder b = combos();
    ControlDialog d(b);
    const HWND cb = d.item(kDropList);
    EXPECT_EQ(SendMessageW(cb, CB_ADDSTRING, 0, LPARAM(u"one")), 0);
    EXPECT_EQ(SendMessageW(cb, CB_SETITEMDATA, 0, 77), TRUE);
    EXPECT_EQ(SendMessageW(cb, CB_GETITEMDATA, 0, 0), 77);
    // Only item 0 exists, so index 5 is out of range and gives CB_ERR. That is also what item data
    // of -1 would look like; the 77 above avoids the ambiguity.
    EXPECT_EQ(SendMessageW(cb, CB_GETITEMDATA, 5, 0), CB_ERR);
    COMBOBOXINFO ci{sizeof ci, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(GetComboBoxInfo(cb, &ci));
    WCHAR cls[16];
    GetClassNameW(ci.hwndList, cls, 16);
    EXPECT_EQ(std::u16string(cls), u"ComboLBox");
    EXPECT_EQ(ci.hwndItem, cb);  // a drop-down list has no field
    // The strings live in the list window itself: the one item added through the combo box is the
    // one counted here.
    EXPECT_EQ(SendMessageW(ci.hwndList, LB_GETCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(ci.hwndList));
    // The closed box is measured before anything is resized; r is the reference for the height
    // check after MoveWindow.
    RECT r, dropped;
    GetWindowRect(cb, &r);
    // The width is in pixels, not in dialog units, so the same 500 is expected from the getter and
    // from the dropped rectangle.
    SendMessageW(cb, CB_SETDROPPEDWIDTH, 500, 0);
    EXPECT_EQ(SendMessageW(cb, CB_GETDROPPEDWIDTH, 0, 0), 500);
    SendMessageW(cb, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    EXPECT_EQ(dropped.right - dropped.left, 500);
    EXPECT_GT(dropped.bottom, r.bottom);  // the template's height is the dropped height
    // Sizing a drop-down box later sizes its list; the box keeps the height of its field.
    MoveWindow(cb, 10, 10, 120, 240, FALSE);
    // The 240 passed as height goes to the list, while the box stays as tall as it was in r. The
    // width of 120 does apply to the box.
    RECT moved;
    GetWindowRect(cb, &moved);
    EXPECT_EQ(moved.bottom - moved.top, r.bottom - r.top);
    EXPECT_EQ(moved.right - moved.left, 120);
    SendMessageW(cb, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 240);
    SendMessageW(cb, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(ci.hwndList));
    PlatWindowState s;
    ASSERT_TRUE(PlatGetWindowState(cb, &s, nullptr, 0));
    EXPECT_TRUE(s.bDropped);
    EXPECT_EQ(s.nItems, 1);
    // The list's handle was copied into ci earlier, so it can still be asked about once the combo
    // box that owned it is gone.
    DestroyWindow(d.dlg());
    EXPECT_FALSE(IsWindow(ci.hwndList));  // the list goes with its combo box
}

TEST(ComboBox, OwnerDrawnItemsAreAskedOfTheComboBoxsParent)
{
    DlgBuilder b = combos();
    // The notes are cleared before the dialog exists because the measure request arrives while the
    // controls are being created.
    notes().clear();
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
    ASSERT_TRUE(dlg);
    // Messages other than commands appear in the notes with a negated number. A fixed-height
    // owner-drawn box asks for its size once, at creation, and kDrawn is the one owner-drawn
    // control in the template.
    EXPECT_EQ(notes(), (std::vector<Note>{{kDrawn, -WM_MEASUREITEM}}));
    const HWND cb = GetDlgItem(dlg, kDrawn);
    // The box is owner-drawn without CBS_HASSTRINGS, so the 5 is stored as the item's data and is
    // not read as a pointer to a string.
    SendMessageW(cb, CB_ADDSTRING, 0, 5);
    // A closed box draws its selected item, so one has to be selected before the paint below. The
    // notes are cleared in between to leave just the draw request.
    SendMessageW(cb, CB_SETCURSEL, 0, 0);
    notes().clear();
    SendMessageW(cb, WM_PAINT, 0, 0);
    EXPECT_EQ(notes(), (std::vector<Note>{{kDrawn, -WM_DRAWITEM}}));
    DestroyWindow(dlg);
}

}  // namespace

namespace {

// The steps queued here run inside the modal loop that DialogBoxIndirectParamW starts. The
// procedure records what the user-like actions report and packs the final state into the dialog's
// result.
TEST(ComboBox, AScriptPicksAndTypesInsideAModalLoop)
{
    PlatResetScript();
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Pick", 200, 100);
    b.item(kComboBox, kDropList, CBS_DROPDOWNLIST | WS_TABSTOP, u"", 5, 5, 80, 60)
        .item(kComboBox, kDropDown, CBS_DROPDOWN | WS_TABSTOP, u"", 90, 5, 80, 60)
        .item(kListBox, 60, LBS_NOTIFY | WS_TABSTOP, u"", 5, 30, 80, 40);
    PlatScriptOnDialog(0, u"Pick");
    PlatScriptSelect(kDropList, 2);
    PlatScriptType(kDropDown, u"ab");
    PlatScriptSelect(60, 1);
    PlatScriptClose(IDOK);
    // The dialog procedure is a lambda turned into a plain function pointer and so cannot capture
    // locals. Static variables carry its findings out, and seen is cleared in case the test runs
    // more than once in a process.
    static std::vector<Note> seen;
    static std::u16string field;
    seen.clear();
    const INT_PTR r = DialogBoxIndirectParamW(
        nullptr, b.get(), nullptr,
        [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                for (const char16_t* s : {u"alpha", u"beta", u"gamma"}) {
                    SendDlgItemMessageW(h, kDropList, CB_ADDSTRING, 0, LPARAM(s));
                    SendDlgItemMessageW(h, 60, LB_ADDSTRING, 0, LPARAM(s));
                }
                return FALSE;
            }
            if (msg == WM_COMMAND && lp && LOWORD(wp) != IDOK) {
                const int code = HIWORD(wp);
                // The same number means different things to the two classes: 4 is LBN_SETFOCUS but
                // CBN_KILLFOCUS, and 5 is LBN_KILLFOCUS but CBN_EDITCHANGE. One shared test would
                // drop the edit changes expected below.
                const bool focusNote = LOWORD(wp) == 60 ? (code == LBN_SETFOCUS || code == LBN_KILLFOCUS)
                                                        : (code == CBN_SETFOCUS || code == CBN_KILLFOCUS);
                if (!focusNote)
                    seen.push_back(Note{LOWORD(wp), code});
            }
            if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
                // Read before the dialog ends, since its controls no longer exist once the modal
                // call has returned.
                field = text(GetDlgItem(h, kDropDown));
                // Both selections travel in one number: combo item 2 times 10 plus list item 1
                // gives the 21 expected below.
                EndDialog(h, SendDlgItemMessageW(h, kDropList, CB_GETCURSEL, 0, 0) * 10 +
                                 SendDlgItemMessageW(h, 60, LB_GETCURSEL, 0, 0));
                return TRUE;
            }
            return FALSE;
        },
        0);
    EXPECT_EQ(r, 21);
    EXPECT_EQ(field, u"ab");
    // Typing "ab" gives two pairs of CBN_EDITUPDATE and CBN_EDITCHANGE, one for each character.
    const std::vector<Note> expected = {
        {kDropList, CBN_DROPDOWN},     {kDropList, CBN_SELCHANGE},    {kDropList, CBN_SELENDOK},
        {kDropList, CBN_CLOSEUP},      {kDropDown, CBN_EDITUPDATE},   {kDropDown, CBN_EDITCHANGE},
        {kDropDown, CBN_EDITUPDATE},   {kDropDown, CBN_EDITCHANGE},   {60, LBN_SELCHANGE},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    PlatResetScript();
}

// A drop-down list has no field to type into: the text names the item to pick, as a whole and as written.
// Taken key by key, "b" or "bx" would pick whatever item their first letter finds.
TEST(ComboBox, TypingIntoADropDownListPicksTheItemOfThatTextOrFails)
{
    // Rows cover an exact match, a prefix, an item's text with more after it, a difference in
    // case, and the empty text. The last four must leave the selection at CB_ERR and produce one
    // fault each.
    const struct {
        const char16_t* typed;
        LRESULT picked;          // the selection OK finds
        const char16_t* fault;   // nullptr: none
    } cases[] = {
        {u"beta", 1, nullptr},
        {u"gamma", 2, nullptr},
        {u"b", CB_ERR, u"type 42: no item 'b'"},
        {u"betamax", CB_ERR, u"type 42: no item 'betamax'"},
        {u"Beta", CB_ERR, u"type 42: no item 'Beta'"},
        {u"", CB_ERR, u"type 42: no item ''"},
    };
    DlgBuilder b(WS_POPUP | WS_CAPTION, u"Pick", 200, 100);
    b.item(kComboBox, kDropList, CBS_DROPDOWNLIST | WS_TABSTOP, u"", 5, 5, 80, 60);
    // Static so that the captureless dialog procedure can reach it; it goes back to 0 before each
    // row.
    static int changes;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        PlatResetScript();
        PlatScriptOnDialog(0, u"Pick");
        PlatScriptType(kDropList, c.typed);
        PlatScriptClose(IDOK);
        changes = 0;
        const INT_PTR r = DialogBoxIndirectParamW(
            nullptr, b.get(), nullptr,
            [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
                if (msg == WM_INITDIALOG) {
                    for (const char16_t* s : {u"alpha", u"beta", u"gamma"})
                        SendDlgItemMessageW(h, kDropList, CB_ADDSTRING, 0, LPARAM(s));
                    return FALSE;
                }
                if (msg == WM_COMMAND && LOWORD(wp) == kDropList && HIWORD(wp) == CBN_SELCHANGE)
                    ++changes;
                if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
                    EndDialog(h, SendDlgItemMessageW(h, kDropList, CB_GETCURSEL, 0, 0));
                    return TRUE;
                }
                return FALSE;
            },
            0);
        EXPECT_EQ(r, c.picked);
        // A successful pick reports CBN_SELCHANGE exactly once however long the text is: "beta"
        // must not report one change per letter.
        EXPECT_EQ(changes, c.picked == CB_ERR ? 0 : 1) << "a pick is the user's: it says so";
        std::vector<std::u16string> faults;
        for (DWORD i = 0; i < PlatGetScriptFaultCount(); ++i) {
            WCHAR line[64] = {};
            PlatGetScriptFault(i, line, 64);
            faults.push_back(line);
        }
        // A null fault stands for an empty list, so a row that succeeds also proves that no fault
        // was recorded. The list is read before the next row's reset.
        EXPECT_EQ(faults, c.fault ? std::vector<std::u16string>{c.fault} : std::vector<std::u16string>{});
    }
    PlatResetScript();
}

}  // namespace
