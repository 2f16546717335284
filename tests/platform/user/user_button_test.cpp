// Buttons: the notifications and check changes of each user action and each programmatic change.
#include <functional>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// The ids run on from 10, so kRadio1 to kRadio3 are 15, 16 and 17. CheckRadioButton takes a first
// and a last id, so these three must stay consecutive, with kOtherRadio (18) outside their range.
enum { kPush = 10, kNotifyPush, kCheck, kAutoCheck, kAuto3, kRadio1, kRadio2, kRadio3, kOtherRadio, kOwner, kGroup };

// Item order matters here: a WS_GROUP item starts a group that lasts until the next WS_GROUP item.
// kRadio1 therefore leads kRadio2 and kRadio3, kOtherRadio forms a group of its own, and the flag
// on kOwner closes that one. Moving an item or dropping a flag changes which radio buttons uncheck
// each other.
DlgBuilder buttons()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, u"Buttons", 200, 200);
    b.item(kButton, kPush, BS_PUSHBUTTON | WS_TABSTOP, u"Push", 5, 5, 50, 14)
        .item(kButton, kNotifyPush, BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, u"Notify", 5, 20, 50, 14)
        .item(kButton, kCheck, BS_CHECKBOX | WS_TABSTOP, u"Check", 5, 35, 50, 10)
        .item(kButton, kAutoCheck, BS_AUTOCHECKBOX | WS_TABSTOP, u"Auto", 5, 50, 50, 10)
        .item(kButton, kAuto3, BS_AUTO3STATE | WS_TABSTOP, u"Three", 5, 65, 50, 10)
        .item(kButton, kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, u"One", 5, 80, 50, 10)
        .item(kButton, kRadio2, BS_AUTORADIOBUTTON, u"Two", 5, 95, 50, 10)
        .item(kButton, kRadio3, BS_AUTORADIOBUTTON, u"Three", 5, 110, 50, 10)
        .item(kButton, kOtherRadio, BS_AUTORADIOBUTTON | WS_GROUP, u"Other", 5, 125, 50, 10)
        .item(kButton, kOwner, BS_OWNERDRAW | WS_GROUP, u"Drawn", 5, 140, 50, 14)
        .item(kButton, kGroup, BS_GROUPBOX, u"Group", 60, 5, 100, 100);
    return b;
}

// One row of the table. The whole recorded list must equal expected, order included, so an empty
// expected asserts silence. An empty checks asserts nothing, since only the controls it lists are
// queried.
struct Case {
    const char* what;
    std::function<void(const ControlDialog&)> act;
    std::vector<Note> expected;
    std::vector<std::pair<int, UINT>> checks;  // control, BM_GETCHECK afterwards
};

// Built once, on the first call. The lambdas capture nothing and work only on the dialog passed
// in, so a row holds no state from one run to the next.
const std::vector<Case>& cases()
{
    static const std::vector<Case> k = {
        {"BM_SETCHECK notifies nothing",
         [](const ControlDialog& d) { SendMessageW(d.item(kAutoCheck), BM_SETCHECK, BST_CHECKED, 0); },
         {}, {{kAutoCheck, BST_CHECKED}}},
        {"CheckDlgButton notifies nothing",
         [](const ControlDialog& d) { CheckDlgButton(d.dlg(), kCheck, BST_CHECKED); }, {}, {{kCheck, BST_CHECKED}}},
        {"a two-state box clamps BST_INDETERMINATE",
         [](const ControlDialog& d) { CheckDlgButton(d.dlg(), kAutoCheck, BST_INDETERMINATE); }, {},
         {{kAutoCheck, BST_CHECKED}}},
        {"a push button has no check",
         [](const ControlDialog& d) { CheckDlgButton(d.dlg(), kPush, BST_CHECKED); }, {}, {{kPush, BST_UNCHECKED}}},
        {"CheckRadioButton sets the range without notifying",
         [](const ControlDialog& d) { CheckRadioButton(d.dlg(), kRadio1, kRadio3, kRadio2); }, {},
         {{kRadio1, 0}, {kRadio2, 1}, {kRadio3, 0}}},
        {"clicking a push button", [](const ControlDialog& d) { SendMessageW(d.item(kPush), BM_CLICK, 0, 0); },
         {{kPush, BN_CLICKED}}, {}},
        {"clicking a BS_NOTIFY button reports the focus it takes first",
         [](const ControlDialog& d) { SendMessageW(d.item(kNotifyPush), BM_CLICK, 0, 0); },
         {{kNotifyPush, BN_SETFOCUS}, {kNotifyPush, BN_CLICKED}}, {}},
        {"a manual check box reports the click and leaves its check alone",
         [](const ControlDialog& d) { SendMessageW(d.item(kCheck), BM_CLICK, 0, 0); }, {{kCheck, BN_CLICKED}},
         {{kCheck, BST_UNCHECKED}}},
        {"an automatic check box toggles",
         [](const ControlDialog& d) { SendMessageW(d.item(kAutoCheck), BM_CLICK, 0, 0); },
         {{kAutoCheck, BN_CLICKED}}, {{kAutoCheck, BST_CHECKED}}},
        {"an automatic three-state box goes checked, indeterminate, unchecked",
         [](const ControlDialog& d) {
             // From unchecked, the first click gives checked and the second indeterminate, which
             // is where the row stops.
             for (int i = 0; i < 2; ++i)
                 SendMessageW(d.item(kAuto3), BM_CLICK, 0, 0);
         },
         {{kAuto3, BN_CLICKED}, {kAuto3, BN_CLICKED}}, {{kAuto3, BST_INDETERMINATE}}},
        {"the space bar clicks the focused box",
         [](const ControlDialog& d) {
             // The focus moves here from kPush. Neither button has BS_NOTIFY, so the move itself
             // adds no note.
             SetFocus(d.item(kAutoCheck));
             SendMessageW(d.item(kAutoCheck), WM_KEYDOWN, VK_SPACE, 0);
             // The key press only pushes the box in; its release makes the click, so both messages
             // are needed.
             SendMessageW(d.item(kAutoCheck), WM_KEYUP, VK_SPACE, 0);
         },
         {{kAutoCheck, BN_CLICKED}}, {{kAutoCheck, BST_CHECKED}}},
        {"clicking an automatic radio button unchecks the rest of its group only",
         [](const ControlDialog& d) {
             // Both checks are set up without notifying, so only the click shows in the notes.
             // kRadio1 must then lose its check, while kOtherRadio keeping its own shows that the
             // group boundary holds.
             CheckDlgButton(d.dlg(), kRadio1, BST_CHECKED);
             CheckDlgButton(d.dlg(), kOtherRadio, BST_CHECKED);
             SendMessageW(d.item(kRadio3), BM_CLICK, 0, 0);
         },
         {{kRadio3, BN_CLICKED}}, {{kRadio1, 0}, {kRadio2, 0}, {kRadio3, 1}, {kOtherRadio, 1}}},
        {"a mouse press released outside the button is no click",
         [](const ControlDialog& d) {
             // The press lands at client point (0, 0), inside the box; the release at (500, 500)
             // lies well beyond it.
             SendMessageW(d.item(kAutoCheck), WM_LBUTTONDOWN, 1, 0);
             SendMessageW(d.item(kAutoCheck), WM_LBUTTONUP, 0, MAKELONG(500, 500));
         },
         {}, {{kAutoCheck, BST_UNCHECKED}}},
        {"a double click on a radio button", [](const ControlDialog& d) {
             SendMessageW(d.item(kRadio2), WM_LBUTTONDBLCLK, 1, 0);
         },
         {{kRadio2, BN_DOUBLECLICKED}}, {}},
        {"painting an owner-drawn button asks the parent to draw it",
         [](const ControlDialog& d) { SendMessageW(d.item(kOwner), WM_PAINT, 0, 0); }, {{kOwner, -WM_DRAWITEM}}, {}},
    };
    return k;
}

// Each row gets a new dialog, so checks and focus left by one action can't reach the next. A
// dialog that fails to open ends the whole test, skipping the remaining rows.
TEST(Button, EachActionSendsExactlyItsNotifications)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        DlgBuilder b = buttons();
        ControlDialog d(b);
        ASSERT_TRUE(d.dlg());
        // Starting with the focus on kPush makes the BS_NOTIFY row gain it during its click. The
        // notes are cleared only afterwards, because the list is shared by all dialogs and must
        // hold just what the action causes.
        SetFocus(d.item(kPush));
        notes().clear();
        c.act(d);
        EXPECT_EQ(notes(), c.expected);
        for (auto [id, check] : c.checks)
            EXPECT_EQ(IsDlgButtonChecked(d.dlg(), id), check) << "control " << id;
    }
}

TEST(Button, RadioButtonsCarryTheGroupsTabStopWithTheirCheck)
{
    DlgBuilder b = buttons();
    ControlDialog d(b);
    CheckRadioButton(d.dlg(), kRadio1, kRadio3, kRadio2);
    EXPECT_EQ(GetWindowLongW(d.item(kRadio2), GWL_STYLE) & WS_TABSTOP, LONG(WS_TABSTOP));
    EXPECT_EQ(GetWindowLongW(d.item(kRadio1), GWL_STYLE) & WS_TABSTOP, 0);
    // Arrow keys move through the group and choose the radio button they land on.
    SetFocus(d.item(kRadio2));
    notes().clear();
    // Posted rather than sent, because arrow keys are handled by IsDialogMessageW in pump(), which
    // a sent message would bypass.
    PostMessageW(d.item(kRadio2), WM_KEYDOWN, VK_DOWN, 0);
    d.pump();
    // pump() also dispatches paint messages, and kOwner then records a negative pseudo-code. Real
    // button codes are zero or more, so they survive the filter.
    std::erase_if(notes(), [](const Note& n) { return n.code < 0; });  // painting's WM_DRAWITEM
    EXPECT_EQ(GetFocus(), d.item(kRadio3));
    EXPECT_EQ(IsDlgButtonChecked(d.dlg(), kRadio3), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(d.dlg(), kRadio2), UINT(BST_UNCHECKED));
    EXPECT_EQ(notes(), (std::vector<Note>{{kRadio3, BN_CLICKED}}));
}

TEST(Button, StateAndDefaultButton)
{
    DlgBuilder b = buttons();
    ControlDialog d(b);
    // Changes only the pushed look, not the check. The result is masked because BM_GETSTATE
    // returns other state bits too.
    SendMessageW(d.item(kPush), BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageW(d.item(kPush), BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    EXPECT_EQ(SendMessageW(d.dlg(), DM_GETDEFID, 0, 0), 0);
    SendMessageW(d.dlg(), DM_SETDEFID, kPush, 0);
    // The low word carries the id and the high word the DC_HASDEFID marker; the earlier 0 means no
    // default was set.
    EXPECT_EQ(SendMessageW(d.dlg(), DM_GETDEFID, 0, 0), MAKELONG(kPush, DC_HASDEFID));
    EXPECT_EQ(GetWindowLongW(d.item(kPush), GWL_STYLE) & BS_TYPEMASK, LONG(BS_DEFPUSHBUTTON));
    // Naming a new default must also turn the old one back into a plain push button, hence the
    // look at kPush before kNotifyPush.
    SendMessageW(d.dlg(), DM_SETDEFID, kNotifyPush, 0);
    EXPECT_EQ(GetWindowLongW(d.item(kPush), GWL_STYLE) & BS_TYPEMASK, LONG(BS_PUSHBUTTON));
    EXPECT_EQ(SendMessageW(d.item(kNotifyPush), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    PlatWindowState s;
    // A three-state box keeps this value, whereas kAutoCheck in the table turns it into
    // BST_CHECKED.
    CheckDlgButton(d.dlg(), kAuto3, BST_INDETERMINATE);
    ASSERT_TRUE(PlatGetWindowState(d.item(kAuto3), &s, nullptr, 0));
    EXPECT_EQ(s.nCheck, BST_INDETERMINATE);
    EXPECT_EQ(std::u16string(s.szClass), u"Button");
}

}  // namespace
