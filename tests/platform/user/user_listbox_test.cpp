// List boxes: LBN_ notifications come from the user's actions only; items, data, sorting,
// multiple selection and owner-drawn items.
#include <functional>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// Sends messages to list boxes of several styles and checks which notifications, measure and draw
// requests reach the dialog. The table cases each fill one list with alpha, beta and gamma, park
// the focus on a button, clear the shared notes() and then act. The other tests cover sorting and
// item data, owner-drawn items and the rounding of a list's height to whole rows. Item indexes
// count from 0.
enum { kList = 30, kQuiet, kMulti, kExtended, kSorted, kDrawn, kVariable, kOther };

// One list for each style under test. kQuiet lacks LBS_NOTIFY, and of the two owner-drawn lists
// only kVariable has LBS_HASSTRINGS, so only that one keeps the text of its items.
DlgBuilder lists()
{
    DlgBuilder b(WS_POPUP | WS_CAPTION | WS_VISIBLE, u"Lists", 300, 200);
    b.item(kListBox, kList, LBS_NOTIFY | WS_TABSTOP | WS_VSCROLL, u"", 5, 5, 80, 40)
        .item(kListBox, kQuiet, WS_TABSTOP, u"", 90, 5, 80, 40)
        .item(kListBox, kMulti, LBS_NOTIFY | LBS_MULTIPLESEL | WS_TABSTOP, u"", 5, 50, 80, 40)
        .item(kListBox, kExtended, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_TABSTOP, u"", 90, 50, 80, 40)
        .item(kListBox, kSorted, LBS_SORT | WS_TABSTOP, u"", 5, 95, 80, 40)
        .item(kListBox, kDrawn, LBS_NOTIFY | LBS_OWNERDRAWFIXED | WS_TABSTOP, u"", 90, 95, 80, 40)
        .item(kListBox, kVariable, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_TABSTOP, u"", 175, 95, 80, 40)
        .item(kButton, kOther, BS_PUSHBUTTON | WS_TABSTOP, u"Other", 175, 5, 50, 14);
    return b;
}

// The order given is the order of the items, except in a list with LBS_SORT, where LB_ADDSTRING
// puts each string in its sorted place.
void fill(HWND lb, std::initializer_list<const char16_t*> items)
{
    for (const char16_t* s : items)
        SendMessageW(lb, LB_ADDSTRING, 0, LPARAM(s));
}

struct Case {
    const char* what;
    int id;
    std::function<void(HWND lb)> act;
    std::vector<Note> expected;
    // In the multiple-selection lists this is the item with the focus rectangle, which need not be
    // selected. LB_ERR stands for no selection in a single-selection list.
    int cursel;  // LB_GETCURSEL afterwards
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> k = {
        {"LB_SETCURSEL notifies nothing", kList, [](HWND lb) { SendMessageW(lb, LB_SETCURSEL, 2, 0); }, {}, 2},
        {"LB_SELECTSTRING notifies nothing", kList,
         [](HWND lb) { SendMessageW(lb, LB_SELECTSTRING, WPARAM(-1), LPARAM(u"be")); }, {}, 1},
        {"a click selects and reports", kList, [](HWND lb) {
             // Row heights depend on the font, so the place to click is taken from item 1's own
             // rectangle, one pixel below its top edge.
             RECT r;
             SendMessageW(lb, LB_GETITEMRECT, 1, LPARAM(&r));
             SendMessageW(lb, WM_LBUTTONDOWN, 1, MAKELONG(2, r.top + 1));
         },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}}, 1},
        {"a click on the selected item reports again", kList, [](HWND lb) {
             SendMessageW(lb, LB_SETCURSEL, 0, 0);
             // Taking the focus before the click gives the one LBN_SETFOCUS. The click then
             // reports LBN_SELCHANGE although item 0 was already selected.
             SetFocus(lb);
             SendMessageW(lb, WM_LBUTTONDOWN, 1, MAKELONG(2, 1));
         },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}}, 0},
        {"a double click reports the selection, then the double click", kList,
         [](HWND lb) {
             SetFocus(lb);
             // No WM_LBUTTONDOWN is sent first, so both the selection and the double click are
             // reported by this one message.
             SendMessageW(lb, WM_LBUTTONDBLCLK, 1, MAKELONG(2, 1));
         },
         {{kList, LBN_SETFOCUS}, {kList, LBN_SELCHANGE}, {kList, LBN_DBLCLK}}, 0},
        {"arrow keys move the selection and report", kList,
         [](HWND lb) {
             // Starts from item 0: Down goes to 1 and End to 2, with one note each. Keys sent
             // directly to the list don't move the focus, so there is no LBN_SETFOCUS.
             SendMessageW(lb, LB_SETCURSEL, 0, 0);
             SendMessageW(lb, WM_KEYDOWN, VK_DOWN, 0);
             SendMessageW(lb, WM_KEYDOWN, VK_END, 0);
         },
         {{kList, LBN_SELCHANGE}, {kList, LBN_SELCHANGE}}, 2},
        {"a typed letter selects the next item starting with it", kList,
         [](HWND lb) { SendMessageW(lb, WM_CHAR, u'g', 0); }, {{kList, LBN_SELCHANGE}}, 2},
        {"without LBS_NOTIFY only the focus is reported", kQuiet,
         [](HWND lb) {
             SetFocus(lb);
             // The key still moves the selection to item 0, as the final index shows. Only the
             // LBN_SELCHANGE is left out.
             SendMessageW(lb, WM_KEYDOWN, VK_DOWN, 0);
         },
         {{kQuiet, LBN_SETFOCUS}}, 0},
        {"deleting and adding items notifies nothing", kList,
         [](HWND lb) {
             // The selection stays with "gamma": deleting item 0 moves it from 2 to 1, and the
             // insertion at 0 moves it back to 2.
             SendMessageW(lb, LB_SETCURSEL, 2, 0);
             SendMessageW(lb, LB_DELETESTRING, 0, 0);
             SendMessageW(lb, LB_INSERTSTRING, 0, LPARAM(u"first"));
         },
         {}, 2},
        {"LB_SETCURSEL -1 clears the selection", kList,
         [](HWND lb) {
             SendMessageW(lb, LB_SETCURSEL, 1, 0);
             // LB_ERR is the normal result for -1 and doesn't mean that clearing failed.
             EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
         },
         {}, LB_ERR},
        {"a click in a multiple-selection list toggles the item", kMulti,
         [](HWND lb) {
             // The first click selects item 0 and the second deselects it. The expected index is
             // still 0, because the focus rectangle stays on the item.
             SendMessageW(lb, WM_LBUTTONDOWN, 1, MAKELONG(2, 1));
             SendMessageW(lb, WM_LBUTTONDOWN, 1, MAKELONG(2, 1));
             EXPECT_EQ(SendMessageW(lb, LB_GETSEL, 0, 0), 0);
         },
         {{kMulti, LBN_SETFOCUS}, {kMulti, LBN_SELCHANGE}, {kMulti, LBN_SELCHANGE}}, 0},
        {"arrows in a multiple-selection list report without selecting", kMulti,
         [](HWND lb) {
             SendMessageW(lb, WM_KEYDOWN, VK_DOWN, 0);
             SendMessageW(lb, WM_KEYDOWN, VK_DOWN, 0);
             // Nothing is selected by the keys, so the expected index of 1 is purely where the
             // focus rectangle ended up.
             EXPECT_EQ(SendMessageW(lb, LB_GETSELCOUNT, 0, 0), 0);
         },
         {{kMulti, LBN_SELCHANGE}, {kMulti, LBN_SELCHANGE}}, 1},
        {"LB_SETSEL notifies nothing", kMulti,
         [](HWND lb) {
             // An index of -1 applies to every item, hence the count of 3.
             SendMessageW(lb, LB_SETSEL, TRUE, -1);
             EXPECT_EQ(SendMessageW(lb, LB_GETSELCOUNT, 0, 0), 3);
         },
         {}, 0},
        {"a click in an extended list selects only that item", kExtended,
         [](HWND lb) {
             // Selecting all three first shows that a plain click, without Ctrl or Shift, also
             // deselects the others.
             SendMessageW(lb, LB_SETSEL, TRUE, -1);
             SendMessageW(lb, WM_LBUTTONDOWN, 1, MAKELONG(2, 1));
             EXPECT_EQ(SendMessageW(lb, LB_GETSELCOUNT, 0, 0), 1);
         },
         {{kExtended, LBN_SETFOCUS}, {kExtended, LBN_SELCHANGE}}, 0},
    };
    return k;
}

TEST(ListBox, EachActionSendsExactlyItsNotifications)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        DlgBuilder b = lists();
        ControlDialog d(b);
        ASSERT_TRUE(d.dlg());
        fill(d.item(c.id), {u"alpha", u"beta", u"gamma"});
        // Parks the focus outside the list, so that a click or SetFocus in the action really
        // brings LBN_SETFOCUS. It must come before the clear, as moving the focus can leave notes
        // itself.
        SetFocus(d.item(kOther));
        notes().clear();
        c.act(d.item(c.id));
        EXPECT_EQ(notes(), c.expected);
        EXPECT_EQ(SendMessageW(d.item(c.id), LB_GETCURSEL, 0, 0), c.cursel);
    }
}

TEST(ListBox, ItemsDataSortingAndSearch)
{
    DlgBuilder b = lists();
    ControlDialog d(b);
    const HWND s = d.item(kSorted);
    // Stored as Apple, fig, pear. Adding "banana" makes the order Apple, banana, fig, pear, which
    // the indexes below rely on.
    fill(s, {u"pear", u"Apple", u"fig"});
    EXPECT_EQ(SendMessageW(s, LB_ADDSTRING, 0, LPARAM(u"banana")), 1);  // sorted in, case ignored
    WCHAR buf[16];
    EXPECT_EQ(SendMessageW(s, LB_GETTEXT, 0, LPARAM(buf)), 5);
    EXPECT_EQ(std::u16string(buf), u"Apple");
    // A start of -1 searches from the first item. LB_FINDSTRING matches a prefix and ignores case,
    // while LB_FINDSTRINGEXACT needs the whole string, so "fi" doesn't find "fig".
    EXPECT_EQ(SendMessageW(s, LB_FINDSTRING, WPARAM(-1), LPARAM(u"F")), 2);
    EXPECT_EQ(SendMessageW(s, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"fi")), LB_ERR);
    EXPECT_EQ(SendMessageW(s, LB_FINDSTRING, 2, LPARAM(u"a")), 0);  // wraps round from after the start
    // Attached to "pear" at index 3. Once item 0 is deleted, "pear" is at 2, and the last check
    // finds the value still with it.
    EXPECT_EQ(SendMessageW(s, LB_SETITEMDATA, 3, 0xBEEF), TRUE);
    EXPECT_EQ(SendMessageW(s, LB_GETITEMDATA, 3, 0), 0xBEEF);
    EXPECT_EQ(SendMessageW(s, LB_GETITEMDATA, 4, 0), LB_ERR);
    // Index 9 lies beyond the end, so nothing is added. The deletion below, which returns the
    // number of items left, therefore gives 3.
    EXPECT_EQ(SendMessageW(s, LB_INSERTSTRING, 9, LPARAM(u"x")), LB_ERR);
    EXPECT_EQ(SendMessageW(s, LB_GETTEXTLEN, 1, 0), 6);
    EXPECT_EQ(SendMessageW(s, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(s, LB_GETCOUNT, 0, 0), 3);
    ULONG_PTR data;
    BOOL sel;
    ASSERT_TRUE(PlatGetListItem(s, 2, buf, 16, &data, &sel));
    EXPECT_EQ(std::u16string(buf), u"pear");
    EXPECT_EQ(data, 0xBEEFu);
}

TEST(ListBox, OwnerDrawnItemsAreMeasuredDrawnAndDeleted)
{
    DlgBuilder b = lists();
    // Cleared before creation, not after it, because the measure request sent while the dialog is
    // being created is what the first check looks for.
    notes().clear();
    // The fixed list is measured once at creation; the variable one for every item added.
    HWND dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, recording_proc, 0);
    ASSERT_TRUE(dlg);
    // A message is recorded as its negated number, which keeps it apart from the positive
    // notification codes.
    EXPECT_EQ(notes(), (std::vector<Note>{{kDrawn, -WM_MEASUREITEM}}));
    const HWND fixed = GetDlgItem(dlg, kDrawn), variable = GetDlgItem(dlg, kVariable);
    EXPECT_EQ(SendMessageW(fixed, LB_GETITEMHEIGHT, 0, 0), 20);  // the dialog's answer for item 0
    notes().clear();
    SendMessageW(fixed, LB_ADDSTRING, 0, 0x1111);  // without LBS_HASSTRINGS the "string" is the data
    SendMessageW(variable, LB_ADDSTRING, 0, LPARAM(u"a"));
    SendMessageW(variable, LB_ADDSTRING, 0, LPARAM(u"b"));
    // Three items were added but only two were measured: the fixed list keeps the height it got at
    // creation.
    EXPECT_EQ(notes(), (std::vector<Note>{{kVariable, -WM_MEASUREITEM}, {kVariable, -WM_MEASUREITEM}}));
    EXPECT_EQ(SendMessageW(variable, LB_GETITEMHEIGHT, 1, 0), 21);
    EXPECT_EQ(SendMessageW(fixed, LB_GETITEMDATA, 0, 0), 0x1111);
    ULONG_PTR got = 0;
    // Without stored strings, LB_GETTEXT copies the item's data value into the buffer and returns
    // its size in bytes, so the buffer must hold a ULONG_PTR.
    EXPECT_EQ(SendMessageW(fixed, LB_GETTEXT, 0, LPARAM(&got)), LRESULT(sizeof(ULONG_PTR)));
    EXPECT_EQ(got, 0x1111u);
    notes().clear();
    SendMessageW(fixed, WM_PAINT, 0, 0);
    EXPECT_EQ(notes(), (std::vector<Note>{{kDrawn, -WM_DRAWITEM}}));
    DestroyWindow(dlg);
}

// A list keeps only whole rows unless LBS_NOINTEGRALHEIGHT says otherwise: its height is cut to the
// last row that fits in the height it was given, and found again from that height when its rows
// change height, so that rows growing and shrinking back leave it as it was.
TEST(ListBox, ItKeepsWholeRowsWhereItsStyleAsks)
{
    constexpr int kRows = 40;
    const struct {
        const char* name;
        DWORD style;
        bool whole;
    } cases[] = {
        {"whole rows", LBS_NOTIFY | WS_BORDER, true},
        {"whole rows with a scroll bar", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, true},
        {"the height given", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Rows", 200, 120);
        b.item(kListBox, kRows, c.style, u"", 5, 5, 80, 43);
        ControlDialog d(b);
        const HWND lb = d.item(kRows);
        RECT given{0, 0, 80, 43};
        // Turns the template's dialog units into pixels using the dialog's font, which gives the
        // height the list had before any cut to whole rows.
        MapDialogRect(d.dlg(), &given);
        const auto height = [&] {
            RECT r{};
            GetWindowRect(lb, &r);
            return LONG(r.bottom - r.top);
        };
        // Uses the client area, since the border is not part of any row. A client height of 57
        // with rows of 19 holds exactly three and leaves no remainder.
        const auto rows_fit = [&] {
            RECT cr{};
            GetClientRect(lb, &cr);
            return cr.bottom % LONG(SendMessageW(lb, LB_GETITEMHEIGHT, 0, 0)) == 0;
        };
        const LONG first = height();
        // This works only while the given height is not itself a whole number of rows. The same
        // goes for the row height of 19 and the move to 100 below, where the uncut list must show
        // a remainder, so check all three when changing a size.
        EXPECT_EQ(first == given.bottom - given.top, !c.whole);
        EXPECT_LE(first, given.bottom - given.top);
        EXPECT_EQ(rows_fit(), c.whole);
        SendMessageW(lb, LB_SETITEMHEIGHT, 0, 19);
        EXPECT_EQ(rows_fit(), c.whole);
        // The dialog's font again: rows of its height.
        SendMessageW(lb, WM_SETFONT, SendMessageW(d.dlg(), WM_GETFONT, 0, 0), FALSE);
        // Catches a height worked out from the last cut instead of the given one. Ignoring the
        // border, 50 pixels cut to rows of 16 is 48, and to rows of 19 is 38; going back to 16
        // from 38 would leave 32 instead of 48.
        EXPECT_EQ(height(), first) << "back to the rows it had";
        MoveWindow(lb, 0, 0, 100, 100, FALSE);
        EXPECT_EQ(rows_fit(), c.whole) << "after a move";
    }
}

}  // namespace
