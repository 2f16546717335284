// Edit fields and statics: the notifications of each user action and programmatic change.
#include <functional>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// Drives single-line and multi-line edits and statics in a real dialog and compares the
// notifications recorded with an exact list. Each table case gets a new dialog from fields(),
// clears the shared notes(), runs its action, then checks the notes and one control's text. The
// two later tests read control state through messages and GetDlgItemInt instead of looking at
// notes.
enum { kEditId = 20, kMulti, kNumber, kReadOnly, kUpper, kOther, kText, kNotifyText };

// Builds the template that all the tests here start from. The starting texts matter to the cases:
// offsets such as 3 for the end of the text rely on kEditId holding "abc", and "15" relies on
// kNumber holding "1".
DlgBuilder fields()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, u"Fields", 200, 200);
    b.item(kEdit, kEditId, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, u"abc", 5, 5, 80, 12)
        .item(kEdit, kMulti, ES_MULTILINE | WS_TABSTOP, u"", 5, 20, 80, 40)
        .item(kEdit, kNumber, ES_NUMBER | WS_TABSTOP, u"1", 5, 65, 80, 12)
        .item(kEdit, kReadOnly, ES_READONLY | WS_TABSTOP, u"fixed", 5, 80, 80, 12)
        .item(kEdit, kUpper, ES_UPPERCASE | WS_TABSTOP, u"", 5, 95, 80, 12)
        .item(kButton, kOther, BS_PUSHBUTTON | WS_TABSTOP, u"Other", 5, 110, 50, 14)
        .item(kStatic, kText, SS_LEFT, u"Label", 100, 5, 50, 10)
        .item(kStatic, kNotifyText, SS_LEFT | SS_NOTIFY, u"Link", 100, 20, 50, 10);
    return b;
}

// Sends one WM_CHAR per UTF-16 unit straight to the control, with a repeat count of 1. The
// keyboard queue and the focus are bypassed, so typing adds no focus notes to a case.
void type(HWND h, const std::u16string& s)
{
    for (char16_t c : s)
        SendMessageW(h, WM_CHAR, c, 1);
}

struct Case {
    const char* what;
    std::function<void(const ControlDialog&)> act;
    // Complete and in order: an extra, missing or swapped note fails the case, and an empty list
    // states that the action is silent.
    std::vector<Note> expected;
    int id;                  // control whose text is checked afterwards
    std::u16string text;
};

const std::vector<Case>& cases()
{
    // Built once, on the first call, and then shared. The actions capture nothing and reach
    // controls only through the dialog passed in, so a case can be moved or added without
    // affecting the others.
    static const std::vector<Case> k = {
        {"setting the text sends EN_UPDATE then EN_CHANGE",
         [](const ControlDialog& d) { SetWindowTextW(d.item(kEditId), u"new"); },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"new"},
        {"the same text set again still notifies",
         [](const ControlDialog& d) { SetDlgItemTextW(d.dlg(), kEditId, u"abc"); },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"abc"},
        {"SetDlgItemInt goes through WM_SETTEXT",
         [](const ControlDialog& d) { SetDlgItemInt(d.dlg(), kNumber, 42, FALSE); },
         {{kNumber, EN_UPDATE}, {kNumber, EN_CHANGE}}, kNumber, u"42"},
        {"a multi-line field sends no EN_CHANGE for WM_SETTEXT",
         [](const ControlDialog& d) { SetWindowTextW(d.item(kMulti), u"a\r\nb"); }, {{kMulti, EN_UPDATE}}, kMulti,
         u"a\r\nb"},
        {"EM_REPLACESEL notifies", [](const ControlDialog& d) {
             // Selects the "b" of "abc", from offset 1 up to but not including 2, so that "XY" in
             // its place gives "aXYc".
             SendMessageW(d.item(kEditId), EM_SETSEL, 1, 2);
             SendMessageW(d.item(kEditId), EM_REPLACESEL, TRUE, LPARAM(u"XY"));
         },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"aXYc"},
        {"EM_SETSEL alone notifies nothing",
         [](const ControlDialog& d) { SendMessageW(d.item(kEditId), EM_SETSEL, 0, -1); }, {}, kEditId, u"abc"},
        {"each typed character is a change",
         [](const ControlDialog& d) {
             // Puts the caret after "abc" so that the letters are appended. Two characters give
             // two EN_UPDATE and EN_CHANGE pairs, not one for the whole string.
             SendMessageW(d.item(kEditId), EM_SETSEL, 3, 3);
             type(d.item(kEditId), u"de");
         },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}, {kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId,
         u"abcde"},
        {"typing over a selection replaces it",
         [](const ControlDialog& d) {
             // From 0 to -1 selects the whole text. Removing "abc" and inserting "z" counts as one
             // change, hence a single pair.
             SendMessageW(d.item(kEditId), EM_SETSEL, 0, -1);
             type(d.item(kEditId), u"z");
         },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"z"},
        {"backspace at the start changes nothing and says nothing",
         [](const ControlDialog& d) {
             // With the caret at 0 and nothing selected, there is no character to the left for the
             // backspace to remove.
             SendMessageW(d.item(kEditId), EM_SETSEL, 0, 0);
             type(d.item(kEditId), u"\b");
         },
         {}, kEditId, u"abc"},
        {"the delete key removes the next character",
         [](const ControlDialog& d) {
             SendMessageW(d.item(kEditId), EM_SETSEL, 0, 0);
             // Delete has to be sent as WM_KEYDOWN, because this key produces no WM_CHAR, unlike
             // the backspace above.
             SendMessageW(d.item(kEditId), WM_KEYDOWN, VK_DELETE, 0);
         },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"bc"},
        {"ES_NUMBER refuses a letter silently",
         [](const ControlDialog& d) {
             SendMessageW(d.item(kNumber), EM_SETSEL, 1, 1);
             // The "x" is dropped without a note and the "5" goes in after the "1", so two
             // characters typed leave one pair and the text "15".
             type(d.item(kNumber), u"x5");
         },
         {{kNumber, EN_UPDATE}, {kNumber, EN_CHANGE}}, kNumber, u"15"},
        {"a read-only field refuses typing",
         [](const ControlDialog& d) { type(d.item(kReadOnly), u"q"); }, {}, kReadOnly, u"fixed"},
        {"a read-only field still takes WM_SETTEXT",
         [](const ControlDialog& d) { SetWindowTextW(d.item(kReadOnly), u"set"); },
         {{kReadOnly, EN_UPDATE}, {kReadOnly, EN_CHANGE}}, kReadOnly, u"set"},
        {"typing past the limit sends EN_MAXTEXT and keeps the text",
         [](const ControlDialog& d) {
             // A limit of 3 equals the length of "abc", so there is no room for the "d". The
             // refusal gives EN_MAXTEXT alone, without an update or change.
             SendMessageW(d.item(kEditId), EM_LIMITTEXT, 3, 0);
             SendMessageW(d.item(kEditId), EM_SETSEL, 3, 3);
             type(d.item(kEditId), u"d");
         },
         {{kEditId, EN_MAXTEXT}}, kEditId, u"abc"},
        {"the limit does not cut WM_SETTEXT",
         [](const ControlDialog& d) {
             SendMessageW(d.item(kEditId), EM_LIMITTEXT, 2, 0);
             SetWindowTextW(d.item(kEditId), u"longer");
         },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"longer"},
        {"EM_REPLACESEL is cut to the limit",
         [](const ControlDialog& d) {
             // Three of the five characters are in use, so only "de" of "defg" fits. EN_MAXTEXT
             // comes before the pair for the part that was inserted.
             SendMessageW(d.item(kEditId), EM_LIMITTEXT, 5, 0);
             SendMessageW(d.item(kEditId), EM_SETSEL, 3, 3);
             SendMessageW(d.item(kEditId), EM_REPLACESEL, FALSE, LPARAM(u"defg"));
         },
         {{kEditId, EN_MAXTEXT}, {kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"abcde"},
        {"ES_UPPERCASE converts typed letters",
         [](const ControlDialog& d) { type(d.item(kUpper), u"ab"); },
         {{kUpper, EN_UPDATE}, {kUpper, EN_CHANGE}, {kUpper, EN_UPDATE}, {kUpper, EN_CHANGE}}, kUpper, u"AB"},
        {"focus in and out", [](const ControlDialog& d) {
             // EN_SETFOCUS is expected, so the field must not hold the focus already when this
             // runs. The button has no BS_NOTIFY style and adds no focus note of its own.
             SetFocus(d.item(kEditId));
             SetFocus(d.item(kOther));
         },
         {{kEditId, EN_SETFOCUS}, {kEditId, EN_KILLFOCUS}}, kEditId, u"abc"},
        {"undo restores the text and notifies", [](const ControlDialog& d) {
             // The position of the "x" doesn't matter, as undo must bring back "abc" either way.
             // The undo is a change too and sends its own pair.
             type(d.item(kEditId), u"x");
             SendMessageW(d.item(kEditId), EM_UNDO, 0, 0);
         },
         {{kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}, {kEditId, EN_UPDATE}, {kEditId, EN_CHANGE}}, kEditId, u"abc"},
        {"a static's text changes quietly", [](const ControlDialog& d) { SetWindowTextW(d.item(kText), u"New"); }, {},
         kText, u"New"},
        {"a static without SS_NOTIFY ignores clicks",
         [](const ControlDialog& d) { SendMessageW(d.item(kText), WM_LBUTTONDOWN, 1, 0); }, {}, kText, u"Label"},
        {"SS_NOTIFY reports clicks, double clicks and enabling",
         [](const ControlDialog& d) {
             SendMessageW(d.item(kNotifyText), WM_LBUTTONDOWN, 1, 0);
             SendMessageW(d.item(kNotifyText), WM_LBUTTONDBLCLK, 1, 0);
             // The static starts enabled, so it is disabled first: EnableWindow sends WM_ENABLE
             // only when the state really changes.
             EnableWindow(d.item(kNotifyText), FALSE);
             EnableWindow(d.item(kNotifyText), TRUE);
         },
         {{kNotifyText, STN_CLICKED}, {kNotifyText, STN_DBLCLK}, {kNotifyText, STN_DISABLE},
          {kNotifyText, STN_ENABLE}},
         kNotifyText, u"Link"},
    };
    return k;
}

TEST(EditAndStatic, EachActionSendsExactlyItsNotifications)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // A new dialog for every case keeps text limits, selections and undo state from leaking
        // into the next one.
        DlgBuilder b = fields();
        ControlDialog d(b);
        ASSERT_TRUE(d.dlg());
        // Drops whatever was recorded during creation or by the case before, so the comparison
        // covers this action alone.
        notes().clear();
        c.act(d);
        EXPECT_EQ(notes(), c.expected);
        EXPECT_EQ(text(d.item(c.id)), c.text);
    }
}

TEST(Edit, SelectionModifyFlagAndLines)
{
    DlgBuilder b = fields();
    ControlDialog d(b);
    const HWND e = d.item(kEditId);
    // Starts at 9, a value no check below expects, so an EM_GETSEL that wrote nothing would be
    // noticed.
    DWORD s = 9, en = 9;
    // An end of -1 means the end of the text, here 3. EM_GETSEL also packs the range into its
    // result, with the start in the low word and the end in the high word.
    SendMessageW(e, EM_SETSEL, 2, -1);
    EXPECT_EQ(SendMessageW(e, EM_GETSEL, WPARAM(&s), LPARAM(&en)), MAKELONG(2, 3));
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(en, 3u);
    SendMessageW(e, EM_SETSEL, 3, 1);  // backwards: the selection is the same range
    SendMessageW(e, EM_GETSEL, WPARAM(&s), LPARAM(&en));
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(en, 3u);
    EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
    type(e, u"q");
    EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
    // WM_SETTEXT clears the modify flag and puts the caret at the start.
    SetWindowTextW(e, u"reset");
    EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
    SendMessageW(e, EM_GETSEL, WPARAM(&s), LPARAM(&en));
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(en, 0u);

    const HWND m = d.item(kMulti);
    // Each line break counts as two characters, so the lines start at offsets 0, 5 and 10.
    SetWindowTextW(m, u"one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessageW(m, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(m, EM_LINEINDEX, 2, 0), 10);
    EXPECT_EQ(SendMessageW(m, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessageW(m, EM_LINELENGTH, 6, 0), 3);
    EXPECT_EQ(SendMessageW(m, EM_LINEFROMCHAR, 11, 0), 2);
    WCHAR line[8] = {};
    line[0] = 8;  // the buffer's size goes in its first WORD
    EXPECT_EQ(SendMessageW(m, EM_GETLINE, 2, LPARAM(line)), 5);
    // EM_GETLINE does not end the text with a null, so the string is built from the five
    // characters reported.
    EXPECT_EQ(std::u16string(line, 5), u"three");
    EXPECT_EQ(SendMessageW(m, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

TEST(Edit, GetDlgItemIntReadsOnlyWholeNumbers)
{
    struct Row {
        const char16_t* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    };
    // The limits depend on the sign flag: 4294967295 is the largest unsigned value and one more
    // fails, while 2147483648 is already one too many when signed. Spaces around the number are
    // accepted, but trailing letters are not. A failure gives 0 with ok FALSE.
    const Row rows[] = {
        {u"42", FALSE, TRUE, 42},        {u"  7 ", FALSE, TRUE, 7},   {u"-5", TRUE, TRUE, UINT(-5)},
        {u"-5", FALSE, FALSE, 0},        {u"12abc", FALSE, FALSE, 0}, {u"", FALSE, FALSE, 0},
        {u"4294967295", FALSE, TRUE, 4294967295u},                    {u"4294967296", FALSE, FALSE, 0},
        {u"2147483648", TRUE, FALSE, 0}, {u"+3", TRUE, TRUE, 3},
    };
    DlgBuilder b = fields();
    ControlDialog d(b);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(r.text).size()));
        SetDlgItemTextW(d.dlg(), kEditId, r.text);
        // 2 is neither TRUE nor FALSE, so the comparison passes only if the call has written the
        // flag.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(d.dlg(), kEditId, &ok, r.isSigned), r.value);
        EXPECT_EQ(ok, r.ok);
    }
}

}  // namespace
