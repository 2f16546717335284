// The file list of the overlays stored on the printer on template 3141, and the user's overlay order
// it keeps: which stored values count, the rows and the selection at open, the three-step column sort
// and its arrows, OK storing the order and the choice, and Cancel putting back its own opening state.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/devovl_fixture.h"
#include "dproc/dialogs/overlay/file_list.h"
#include "plat/commctrl.h"

namespace {

using namespace devovltest;
using namespace devovl;

// Runs the overlay file list dialog under a script and checks what it shows, stores and restores.
// A test first sets the stored order and the chosen number, then queues its script steps, and only
// then calls run(), which plays them while the dialog is open and returns its result. The look
// step copies the list's state into a Seen, because the controls are gone once run() returns. The
// expectations then compare that copy, the stored order read back, and the document and work data.
class DevOvlFileList : public DevOvlDialogTest {
protected:
    INT_PTR run() { return DevOvlDialogTest::run(DLG_DEV_OVL_FILE_LIST, DevOverlayFileDlgProc); }
};

// What a script step saw of the list.
struct Seen {
    std::vector<DWORD> numbers;
    // Row indices, not overlay numbers; numbers[selected[0]] gives the overlay that is selected.
    std::vector<int> selected;
    std::u16string name0, paper0;
    // Both start at -1, which no sort state checked here uses: mode 0 is the opening order and 1
    // is ascending.
    int column = -1, mode = -1;
    std::vector<int> arrows;   // header image per column, -1 without one
    int dateWidth = 0;
    bool allControls = true;
};

// Script callback; pv is the Seen to fill. The vectors are cleared first, so the same Seen can be
// filled again.
void look(HWND dlg, void* pv)
{
    auto* s = static_cast<Seen*>(pv);
    const HWND list = GetDlgItem(dlg, IDC_DOF_LIST);
    s->numbers.clear();
    s->selected.clear();
    const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        s->numbers.push_back(GetDevOverlayItemNumber(list, i));
        if (SendMessageW(list, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) s->selected.push_back(i);
    }
    WCHAR t[64] = {};
    LVITEMW it{};
    it.pszText = t;
    it.cchTextMax = 64;
    it.iSubItem = 1;
    SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&it));
    // Copied at once, because the next request writes the paper name into the same buffer.
    s->name0 = t;
    it.iSubItem = 2;
    SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&it));
    s->paper0 = t;
    GetDevOverlaySort(&s->column, &s->mode);
    s->arrows.clear();
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    for (int c = 0; c < kFileListColumns; ++c) {
        HDITEMW hi{};
        // HDM_GETITEMW fills only the members named in the mask. Without HDI_IMAGE, iImage would
        // stay 0, which is also the index of the ascending arrow.
        hi.mask = HDI_FORMAT | HDI_IMAGE;
        SendMessageW(header, HDM_GETITEMW, WPARAM(c), reinterpret_cast<LPARAM>(&hi));
        // An image index counts only when the item is flagged as having an image on the right of
        // its title; otherwise the column is recorded as having no arrow.
        s->arrows.push_back((hi.fmt & HDF_IMAGE) && (hi.fmt & HDF_BITMAP_ON_RIGHT) ? hi.iImage : -1);
    }
    s->dateWidth = int(SendMessageW(list, LVM_GETCOLUMNWIDTH, kFileListColumns - 1, 0));
    for (int id : {3142, 3143, 1, 2, 9}) s->allControls = s->allControls && GetDlgItem(dlg, id) != nullptr;
}

// Sends the dialog the notification a list view sends its parent for a header click. SendMessageW
// returns after the handler has run, so the next step already sees the sorted rows.
void click_column(HWND dlg, int column)
{
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = GetDlgItem(dlg, IDC_DOF_LIST);
    nm.hdr.idFrom = IDC_DOF_LIST;
    nm.hdr.code = UINT(LVN_COLUMNCLICK);
    nm.iItem = -1;
    nm.iSubItem = column;
    SendMessageW(dlg, WM_NOTIFY, IDC_DOF_LIST, reinterpret_cast<LPARAM>(&nm));
}

// A valid value is 400 bytes of binary data: 100 DWORDs holding each number from 1 to 100 once.
// For anything else, read gives the natural order and sets its flag to FALSE.
TEST_F(DevOvlFileList, StoredOrderCountsOnlyWhenWholeAndEachNumberOnce)
{
    std::vector<DWORD> reversed = natural();
    std::reverse(reversed.begin(), reversed.end());
    // Starts as TRUE, so the first EXPECT_FALSE shows that read itself cleared it.
    BOOL ok = TRUE;
    EXPECT_EQ(read(&ok), natural()) << "nothing stored";
    EXPECT_FALSE(ok);

    store(bytes_of(reversed));
    EXPECT_EQ(read(&ok), reversed);
    EXPECT_TRUE(ok);

    std::vector<DWORD> repeated = reversed, outside = reversed, zero = reversed;
    // The size stays right and each number is in range, but 94 now stands twice and 95 is missing,
    // so only a check for duplicates can reject it.
    repeated[5] = repeated[6];
    outside[0] = 101;
    zero[99] = 0;
    std::vector<BYTE> shortValue = bytes_of(reversed), longValue = bytes_of(reversed);
    shortValue.pop_back();
    // One more DWORD with the value 1, making 101 entries.
    longValue.insert(longValue.end(), {1, 0, 0, 0});
    const struct {
        const char* what;
        std::vector<BYTE> value;
        DWORD type;
    } bad[] = {
        {"399 bytes", shortValue, REG_BINARY},
        {"404 bytes", longValue, REG_BINARY},
        {"a repeated number", bytes_of(repeated), REG_BINARY},
        {"101", bytes_of(outside), REG_BINARY},
        {"0", bytes_of(zero), REG_BINARY},
        {"not binary", bytes_of(reversed), REG_SZ},
    };
    for (const auto& c : bad) {
        store(c.value, c.type);
        EXPECT_EQ(read(&ok), natural()) << c.what;
        EXPECT_FALSE(ok) << c.what;
    }
}

// The current overlay is found by number, not by row: number 1 lies at row 41 of the stored order,
// so row 41 must be selected.
TEST_F(DevOvlFileList, OpensInStoredOrderWithTheCurrentNumberSelected)
{
    std::vector<DWORD> order = natural();
    std::swap(order[0], order[41]);   // 42 first, 1 at place 41
    store(bytes_of(order));
    work().nDevOvlChosen = 1;
    Seen seen;
    PlatScriptOnDialog(DLG_DEV_OVL_FILE_LIST, nullptr);
    PlatScriptCall(look, &seen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_TRUE(seen.allControls);
    EXPECT_EQ(seen.numbers, order);
    EXPECT_EQ(seen.selected, std::vector<int>{41});
    // Row 0 holds overlay 42, and 42 * 7 % 26 = 8 gives the name "*I".
    EXPECT_EQ(seen.name0, u"*" + std::u16string(1, char16_t(u'A' + 42 * 7 % 26)));
    EXPECT_EQ(seen.paper0, u"A4");
    EXPECT_GT(seen.dateWidth, 12) << "the date column is sized to its title, not to nothing";
    EXPECT_TRUE(work().pDevOvlPositions == nullptr);   // freed with the dialog
}

// The stored order is reversed so that the order of opening differs from the natural one;
// otherwise the third click could not be told from a sort by number.
TEST_F(DevOvlFileList, ColumnClicksSortUpDownThenBackWithTheirArrows)
{
    std::vector<DWORD> order = natural();
    std::reverse(order.begin(), order.end());
    store(bytes_of(order));
    Seen up, down, back, other;
    PlatScriptOnDialog(DLG_DEV_OVL_FILE_LIST, nullptr);
    PlatScriptCall([](HWND d, void*) { click_column(d, 1); }, nullptr);
    PlatScriptCall(look, &up);
    PlatScriptCall([](HWND d, void*) { click_column(d, 1); }, nullptr);
    PlatScriptCall(look, &down);
    PlatScriptCall([](HWND d, void*) { click_column(d, 1); }, nullptr);
    PlatScriptCall(look, &back);
    // Column 1 is back at the opening order, so this click sorts it ascending again. The click on
    // column 2 must then start at ascending too, not go on to column 1's next step.
    PlatScriptCall([](HWND d, void*) { click_column(d, 1); click_column(d, 2); }, nullptr);
    PlatScriptCall(look, &other);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);

    // By name, equal names by number text: "*A" holds the numbers n with 7n = 0 mod 26, that is 26, 52, 78.
    ASSERT_EQ(up.numbers.size(), size_t(DEV_OVERLAY_COUNT));
    EXPECT_EQ(std::vector<DWORD>(up.numbers.begin(), up.numbers.begin() + 3), (std::vector<DWORD>{26, 52, 78}));
    EXPECT_EQ(up.column, 1);
    EXPECT_EQ(up.mode, 1);
    EXPECT_EQ(up.arrows, (std::vector<int>{-1, 0, -1, -1, -1, -1, -1}));
    // Descending is the exact mirror of ascending, ties included, so the "*A" rows end the list as
    // 78, 52, 26.
    std::vector<DWORD> reversedUp(up.numbers.rbegin(), up.numbers.rend());
    EXPECT_EQ(down.numbers, reversedUp);
    EXPECT_EQ(down.arrows[1], 1);
    EXPECT_EQ(back.numbers, order) << "the third click restores the order of opening";
    EXPECT_EQ(back.mode, 0);
    EXPECT_EQ(back.column, 0);
    EXPECT_EQ(back.arrows, std::vector<int>(kFileListColumns, -1));
    // Every paper is "A4": the second column sorts by number text alone ("   1" .. " 100").
    EXPECT_EQ(other.column, 2);
    EXPECT_EQ(other.mode, 1);
    EXPECT_EQ(other.arrows, (std::vector<int>{-1, -1, 0, -1, -1, -1, -1}));
    EXPECT_EQ(other.numbers, natural());
}

// Sorting moves the rows, but the selection must stay with overlay 7, so OK stores the new order
// and leaves the choice unchanged.
TEST_F(DevOvlFileList, OkStoresTheShownOrderAndTheChoice)
{
    work().nDevOvlChosen = 7;
    Seen sorted;
    PlatScriptOnDialog(DLG_DEV_OVL_FILE_LIST, nullptr);
    PlatScriptCall([](HWND d, void*) { click_column(d, 1); }, nullptr);
    PlatScriptCall(look, &sorted);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    BOOL ok = FALSE;
    EXPECT_EQ(read(&ok), sorted.numbers);
    EXPECT_TRUE(ok);
    EXPECT_EQ(+work().nDevOvlChosen, 7u);
    ASSERT_EQ(sorted.selected.size(), 1u);
    EXPECT_EQ(sorted.numbers[size_t(sorted.selected[0])], 7u);

    // A row picked by the user is the choice.
    PlatScriptOnDialog(DLG_DEV_OVL_FILE_LIST, nullptr);
    PlatScriptSelect(IDC_DOF_LIST, 0);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    // The second run opens in the order stored by the first, so row 0 is the first number of that
    // sorted list.
    EXPECT_EQ(+work().nDevOvlChosen, sorted.numbers[0]);
}

// 0 is not among the numbers 1 to 100, so no row matches. OK without a selection must leave the
// chosen number as it was.
TEST_F(DevOvlFileList, WithoutTheCurrentNumberNothingIsSelectedAndOkKeepsIt)
{
    work().nDevOvlChosen = 0;
    Seen seen;
    PlatScriptOnDialog(DLG_DEV_OVL_FILE_LIST, nullptr);
    PlatScriptCall(look, &seen);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    EXPECT_TRUE(seen.selected.empty());
    EXPECT_EQ(+work().nDevOvlChosen, 0u);
}

// Three distinct numbers tell the sources apart: 3 in the document at opening, 9 in the sheet
// backup and 50 written while the list is open. Restoring from the sheet backup would give 9
// instead of 3.
TEST_F(DevOvlFileList, CancelPutsBackItsOwnOpeningStateAndLeavesTheSheetBackup)
{
    doc().DevOvlInfo.DevOvlSurface.nDevOvlNo = 3;
    GetSheetDocDModeBackup(ctx())->DevOvlInfo.DevOvlSurface.nDevOvlNo = 9;   // the opening dialog's copy
    std::vector<DWORD> reversed = natural();
    std::reverse(reversed.begin(), reversed.end());
    store(bytes_of(reversed));
    PlatScriptOnDialog(DLG_DEV_OVL_FILE_LIST, nullptr);
    PlatScriptCall([](HWND d, void*) {
        GetSheetDocDMode(GetPageContext(d))->DevOvlInfo.DevOvlSurface.nDevOvlNo = 50;
        click_column(d, 1);
    }, nullptr);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(+doc().DevOvlInfo.DevOvlSurface.nDevOvlNo, 3);
    EXPECT_EQ(+GetSheetDocDModeBackup(ctx())->DevOvlInfo.DevOvlSurface.nDevOvlNo, 9);
    // The step also sorted by column 1, so the reversed order shows that this sort was not stored.
    EXPECT_EQ(read(), reversed) << "Cancel writes no order";
}

}  // namespace
