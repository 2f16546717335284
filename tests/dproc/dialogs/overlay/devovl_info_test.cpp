// Device Overlay Information on template 3108: same-as-front, the enable rules, the OK checks, the
// densities, Cancel after the file list, the attribute columns and the user's order in both overlay
// combos.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/devovl_fixture.h"
#include "dproc/dialogs/overlay/file_list.h"
#include "dproc/dialogs/overlay/overlay_info.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "plat/commctrl.h"

namespace {

using namespace devovltest;
using namespace devovl;

// The file list is opened from a copy of its template, so a script knows it by its caption: the
// model's text once another test loaded it, else the template's own.
const WCHAR* file_list_caption()
{
    return g_DispDevOvlDevFile[0].text[0] ? g_DispDevOvlDevFile[0].text : u"Dlg_DevOvlDevFile";
}

// Each test starts with both sides printing and with front and back differing in every member, so
// a copied or mixed-up side shows at once.
class DevOvlInfo : public DevOvlDialogTest {
protected:
    void SetUp() override
    {
        DevOvlDialogTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // setup would go on with an unfinished fixture.
        if (HasFatalFailure()) return;
        // Texts for the message boxes; the tests recognise a box by these numbers, as in
        // "M7/M296".
        load_messages({1, 2, 7, 96, 296});
        DevOvlInfoRec& o = doc().DevOvlInfo;
        o = DevOvlInfoRec{};
        o.bDevOvlSurfacePrint = 1;
        // Number, color, density and placement, in this order.
        o.DevOvlSurface = {5, 1, 60, 0};
        o.bDevOvlBackPrint = 1;
        o.DevOvlBack = {9, 2, 40, 1};
        work().bDevOverlaysFetched = 1;   // the table keeps the names the fixture gave it
    }
    INT_PTR run() { return DevOvlDialogTest::run(DLG_DEV_OVERLAY_INFO, DevOverlayInfoDlgProc); }
    DevOvlInfoRec& info() { return doc().DevOvlInfo; }
};

// What a script step saw of the dialog.
struct Seen {
    std::vector<int> enabled;                     // of the ids asked for, in order
    // Input for look: the test fills in the control ids before the script runs, and enabled gets
    // one entry for each.
    std::vector<int> ask;
    std::vector<LONG> frontItems, backItems;      // the overlay combos' numbers in item order
    LONG backSelected = -1;
    // First index is the attribute row, with the name in row 0 and the paper in row 1. Second
    // index is the column, 1 for the front and 2 for the back.
    std::u16string cells[6][3];
    // Starts as true, so a false result can only come from a look step that ran.
    bool getVisible = true;
    int focus = 0;
    DevOvlInfoRec info{};
};

// Returns the value held by the selected item, which for the overlay combos is the overlay number
// and not the position. Gives -1 without a selection or without item data.
LONG selected_value(HWND dlg, int id)
{
    const HWND h = GetDlgItem(dlg, id);
    const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
    // Must come before the item data is read: for an invalid index CB_GETITEMDATA returns CB_ERR,
    // which as a pointer is not null and would pass the check below.
    if (i == CB_ERR) return -1;
    const auto* row = reinterpret_cast<const OptionItem*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0));
    return row ? LONG(row->value) : -1;
}

std::vector<LONG> item_values(HWND dlg, int id)
{
    std::vector<LONG> v;
    const HWND h = GetDlgItem(dlg, id);
    const int n = int(SendMessageW(h, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const auto* row = reinterpret_cast<const OptionItem*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0));
        // An item without data still adds an entry, so the positions in the vector match the rows
        // of the combo.
        v.push_back(row ? LONG(row->value) : -1);
    }
    return v;
}

// Script callback that copies the state of the open dialog into the Seen passed as pv. The record
// is copied by value, so later steps or Cancel do not change what was seen.
void look(HWND dlg, void* pv)
{
    auto* s = static_cast<Seen*>(pv);
    s->enabled.clear();
    for (int id : s->ask) s->enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, id)) ? 1 : 0);
    s->frontItems = item_values(dlg, IDC_DOI_FRONT_NAME);
    s->backItems = item_values(dlg, IDC_DOI_BACK_NAME);
    s->backSelected = selected_value(dlg, IDC_DOI_BACK_NAME);
    const HWND list = GetDlgItem(dlg, IDC_DOI_LIST);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) {
            // Fresh and zeroed for each cell, so no text is carried over from the cell before.
            WCHAR t[64] = {};
            LVITEMW it{};
            it.pszText = t;
            it.cchTextMax = 64;
            it.iSubItem = c;
            SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(r), reinterpret_cast<LPARAM>(&it));
            s->cells[r][c] = t;
        }
    s->getVisible = IsWindowVisible(GetDlgItem(dlg, IDC_DOI_GET)) != 0;
    s->focus = GetDlgCtrlID(GetFocus());
    s->info = GetSheetDocDMode(GetPageContext(dlg))->DevOvlInfo;
}

// Repeats the naming rule of the test table: overlay 5 gives 35 % 26 = 9 and so "*J". Numbers that
// are 26 apart share a name.
std::u16string name_of(int n) { return u"*" + std::u16string(1, char16_t(u'A' + (n * 7) % 26)); }

bool same_side(const DevOvlSide& a, const DevOvlSide& b)
{
    return a.nDevOvlNo == b.nDevOvlNo && a.nDevOvlColor == b.nDevOvlColor && a.nDevOvlDensity == b.nDevOvlDensity &&
           a.nDevOvlPlacement == b.nDevOvlPlacement;
}

// The ids are collected in the callback and checked after run(), so a failure can report how many
// are missing and which comes first.
TEST_F(DevOvlInfo, TemplateHoldsEveryControlItNames)
{
    std::vector<int> missing;
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    PlatScriptCall([](HWND d, void* pv) {
        for (int id = 3109; id <= 3140; ++id)
            if (!GetDlgItem(d, id)) static_cast<std::vector<int>*>(pv)->push_back(id);
        for (int id : {3259, 3260, 1069, 1032, 1, 2, 9})
            if (!GetDlgItem(d, id)) static_cast<std::vector<int>*>(pv)->push_back(id);
    }, &missing);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << (missing.empty() ? 0 : missing[0]);
}

// The copy happens twice: once when the box is ticked, and again for each front change while it
// stays ticked. The first look checks the one, the second look the other.
TEST_F(DevOvlInfo, SameAsFrontCopiesTheFrontAndLocksTheBackThenCopiesEachFrontChange)
{
    Seen ticked, changed;
    // The check box comes first and must stay enabled so that it can be unticked; the five back
    // controls after it must be disabled.
    ticked.ask = changed.ask = {IDC_DOI_SAME, IDC_DOI_BACK_NAME, IDC_DOI_BACK_COLOR, IDC_DOI_BACK_DENSITY,
                                IDC_DOI_BACK_PLACEMENT, IDC_DOI_BACK_FILES};
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    PlatScriptClick(IDC_DOI_SAME);
    PlatScriptCall(look, &ticked);
    PlatScriptSelect(IDC_DOI_FRONT_NAME, 11);   // the natural order: item 11 is overlay 12
    PlatScriptSelect(IDC_DOI_FRONT_COLOR, 3);
    PlatScriptCall(look, &changed);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);

    EXPECT_TRUE(same_side(ticked.info.DevOvlBack, DevOvlSide{5, 1, 60, 0}));
    EXPECT_EQ(ticked.enabled, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ticked.backSelected, 5);
    EXPECT_EQ(ticked.cells[0][2], name_of(5)) << "the back column shows the copied number";
    EXPECT_EQ(+changed.info.DevOvlBack.nDevOvlNo, 12);
    EXPECT_EQ(+changed.info.DevOvlBack.nDevOvlColor, 3);
    EXPECT_EQ(changed.backSelected, 12);
    // After OK the document holds the copied back side too, with overlay 12 and color 3 on both
    // sides.
    EXPECT_TRUE(same_side(info().DevOvlBack, info().DevOvlSurface));
    EXPECT_EQ(+info().DevOvlSurface.nDevOvlNo, 12);
    EXPECT_EQ(+info().bDevOvlSameSurface, 1);
}

// Two separate rules disable the same four controls: placement 2 while the front prints, and front
// print switched off. The first look, at placement 0, shows them enabled.
TEST_F(DevOvlInfo, FrontPlacementTwoDisablesTheFrontDensityWhileFrontPrints)
{
    Seen first, over, off;
    first.ask = over.ask = off.ask = {IDC_DOI_FRONT_DENSITY_LABEL, IDC_DOI_FRONT_DENSITY, IDC_DOI_FRONT_DENSITY_SPIN,
                                      IDC_DOI_FRONT_DENSITY_RANGE};
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    PlatScriptCall(look, &first);
    PlatScriptSelect(IDC_DOI_FRONT_PLACEMENT, 2);
    PlatScriptCall(look, &over);
    // Front print is on from SetUp, so this click switches it off.
    PlatScriptClick(IDC_DOI_FRONT_PRINT);
    PlatScriptCall(look, &off);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(first.enabled, std::vector<int>(4, 1));
    EXPECT_EQ(+over.info.DevOvlSurface.nDevOvlPlacement, 2);
    EXPECT_EQ(over.enabled, std::vector<int>(4, 0));
    EXPECT_EQ(off.enabled, std::vector<int>(4, 0)) << "front print off disables the whole front";
    EXPECT_EQ(+info().DevOvlSurface.nDevOvlPlacement, 0) << "Cancel";
}

TEST_F(DevOvlInfo, OkWithNoSideWarnsAndStaysOpen)
{
    info().bDevOvlSurfacePrint = 0;
    info().bDevOvlBackPrint = 0;
    bool stillOpen = false;
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    PlatScriptClick(IDOK);
    // Runs only if OK left the dialog open; had it closed, stillOpen would keep its false.
    PlatScriptCall([](HWND, void* pv) { *static_cast<bool*>(pv) = true; }, &stillOpen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(boxes(), std::vector<std::string>{"M7/M296"});
}

// With the side off, OK corrects the density to the nearest bound, 19 to 20 and 150 to 100, and
// shows no message. With the side on, 19 is refused with a message and the focus returns to the
// field, while 20 is accepted as the lower bound.
TEST_F(DevOvlInfo, DensityOutOfRangeIsClampedWithItsSideOffAndRefusedWithItOn)
{
    // Typed while the front prints, then the front switched off or left on.
    const struct {
        const char* what;
        const char16_t* typed;
        bool untick;
        INT_PTR result;
        // Density in the document after the dialog has closed. For the refused case this is the
        // opening 60, since the script then leaves through Cancel.
        int stored;
    } cases[] = {
        {"19, front off", u"19", true, IDOK, 20},
        {"150, front off", u"150", true, IDOK, 100},
        {"19, front on", u"19", false, IDCANCEL, 60},
        {"20, front on", u"20", false, IDOK, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // When OK closes the dialog, the look and Cancel steps remain in the script and would
        // reach into the next case without this reset.
        PlatResetScript();
        PlatResetMessageBoxes();
        // Earlier cases may have stored front print off or another density, so both are set anew.
        info().bDevOvlSurfacePrint = 1;
        info().DevOvlSurface.nDevOvlDensity = 60;
        Seen after;
        PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
        PlatScriptType(IDC_DOI_FRONT_DENSITY, reinterpret_cast<LPCWSTR>(c.typed));
        if (c.untick) PlatScriptClick(IDC_DOI_FRONT_PRINT);
        PlatScriptClick(IDOK);
        PlatScriptCall(look, &after);   // runs only while the dialog stays open
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(+info().DevOvlSurface.nDevOvlDensity, c.stored);
        if (c.result == IDCANCEL) {
            EXPECT_EQ(after.focus, IDC_DOI_FRONT_DENSITY);
            EXPECT_EQ(boxes(), std::vector<std::string>{"M1/M2M96"});
        } else {
            EXPECT_TRUE(boxes().empty());
        }
    }
}

// The outer dialog's steps are queued first. Its click on the files button opens the list, which
// plays the second block of steps, and the outer steps go on after the list closes.
TEST_F(DevOvlInfo, CancelAfterTheFileListRestoresThisDialogsOpeningState)
{
    // A copy by value, taken before the dialog can change the record.
    const DevOvlInfoRec opening = info();
    std::memcpy(GetSheetDocDModeBackup(ctx()), &doc(), sizeof(OEMDEV));
    Seen picked;
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    // Changed before the list is opened, the number by the list itself. Cancel must undo both, so
    // a state saved when the list opens or closes would not be enough.
    PlatScriptSelect(IDC_DOI_FRONT_COLOR, 4);
    PlatScriptClick(IDC_DOI_FRONT_FILES);
    PlatScriptCall(look, &picked);
    PlatScriptClose(IDCANCEL);
    PlatScriptOnDialog(0, file_list_caption());
    PlatScriptSelect(IDC_DOF_LIST, 0);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(+picked.info.DevOvlSurface.nDevOvlNo, 1) << "the first row of the file list was picked";
    EXPECT_EQ(+picked.info.DevOvlSurface.nDevOvlColor, 4);
    EXPECT_EQ(picked.cells[0][1], name_of(1));
    // The files button records its side for the list: 1 for the front, 0 for the back.
    EXPECT_EQ(+work().nDevOvlSide, 1u);
    // Compares the whole record, so a change to a member not named here is caught too.
    EXPECT_EQ(std::memcmp(&info(), &opening, sizeof opening), 0) << "color and number both go back";
}

// The table ends at 100, so number 101 has no entry. Its column must stay blank in all six rows,
// while the front column still shows overlay 5.
TEST_F(DevOvlInfo, AttributeColumnsShowBothChosenOverlaysAndSkipNumbersOutsideTheTable)
{
    info().DevOvlBack.nDevOvlNo = 101;
    Seen seen;
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    PlatScriptCall(look, &seen);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_EQ(seen.cells[0][1], name_of(5));
    EXPECT_EQ(seen.cells[1][1], u"A4");
    for (int r = 0; r < 6; ++r) EXPECT_EQ(seen.cells[r][2], u"") << "row " << r;
    EXPECT_FALSE(seen.getVisible) << "without the device web service the printer cannot be asked";
}

// The combos must apply the same test to the stored value as the file list: a whole order is used
// as it stands, and a bad one is replaced by the natural order.
TEST_F(DevOvlInfo, BothOverlayCombosFollowTheStoredOrderOnlyWhenItIsWhole)
{
    std::vector<DWORD> reversed = natural();
    std::reverse(reversed.begin(), reversed.end());
    std::vector<DWORD> repeated = reversed, outside = reversed;
    // 96 now stands twice and 97 is missing, while size and range stay right.
    repeated[3] = repeated[4];
    outside[0] = 101;
    std::vector<BYTE> shortValue = bytes_of(reversed);
    shortValue.pop_back();
    const struct {
        const char* what;
        std::vector<BYTE> value;
        std::vector<DWORD> shown;
    } cases[] = {
        {"whole", bytes_of(reversed), reversed},
        {"399 bytes", shortValue, natural()},
        {"a repeated number", bytes_of(repeated), natural()},
        {"101", bytes_of(outside), natural()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        store(c.value);
        Seen seen;
        PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
        PlatScriptCall(look, &seen);
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(), IDCANCEL);
        // Converted to LONG, the type of the values read from the combos, so that the vectors can
        // be compared.
        const std::vector<LONG> want(c.shown.begin(), c.shown.end());
        EXPECT_EQ(seen.frontItems, want);
        EXPECT_EQ(seen.backItems, want);
        // The selection follows the number, not the row: overlay 9 is at row 8 in the natural
        // order and at row 91 in the reversed one.
        EXPECT_EQ(seen.backSelected, 9);
    }
}

// Both combos must be filled again after the list closes with OK, although it was opened from the
// back side only.
TEST_F(DevOvlInfo, SortingTheFileListByNameOrdersBothCombosFromThenOn)
{
    Seen after;
    PlatScriptOnDialog(DLG_DEV_OVERLAY_INFO, nullptr);
    PlatScriptClick(IDC_DOI_BACK_FILES);
    // Plays after the list has closed, so it sees the refilled combos.
    PlatScriptCall(look, &after);
    PlatScriptClose(IDOK);
    PlatScriptOnDialog(0, file_list_caption());
    PlatScriptCall([](HWND d, void*) {
        // The same notification as a click on the name column's header; it sorts the list before
        // the OK that stores the order.
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = GetDlgItem(d, IDC_DOF_LIST);
        nm.hdr.idFrom = IDC_DOF_LIST;
        nm.hdr.code = UINT(LVN_COLUMNCLICK);
        nm.iItem = -1;
        nm.iSubItem = 1;
        SendMessageW(d, WM_NOTIFY, IDC_DOF_LIST, reinterpret_cast<LPARAM>(&nm));
    }, nullptr);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    const std::vector<DWORD> order = read();
    // Equal names are ordered by number: 26, 52 and 78 are the first three numbers whose product
    // with 7 is divisible by 26, so all are named "*A".
    ASSERT_EQ(std::vector<DWORD>(order.begin(), order.begin() + 3), (std::vector<DWORD>{26, 52, 78})) << "by name";
    const std::vector<LONG> want(order.begin(), order.end());
    EXPECT_EQ(after.frontItems, want);
    EXPECT_EQ(after.backItems, want);
    EXPECT_EQ(after.backSelected, 9) << "the file list handed back the side's own number";
    EXPECT_EQ(+work().nDevOvlSide, 0u);
}

}  // namespace
