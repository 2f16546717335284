// The paper profile list on template 3002: a plain list without the default choices, a refresh
// undone by Cancel, the default size and feed direction for profiles without a size (a refused
// long-edge feed, the user size opened on every second Enter notification, OK storing both).
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/catalogue_dialog_fixture.h"
#include "common/registry_lists.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "plat/commctrl.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace {

using namespace catalogue;
using namespace profilelist;

// Each test prepares registry, model and device profiles, queues user steps, then calls run(),
// which opens the real dialog and plays them. Code passed to look runs inside the dialog while it
// is open, so values it captures are checked after run() returns. The stored defaults are written
// before the dialog opens and read back afterwards, so a test sees what OK kept. Drawing is
// checked by sending the dialog a draw request for a memory bitmap and searching the recorded
// calls as text. Lengths here are in tenths of a millimetre, except in the profile records, which
// use thousandths.
class ProfileSelect : public CatalogueDialogTest {
protected:
    void SetUp() override
    {
        CatalogueDialogTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it must be asked
        // for here before the fixture is used.
        if (HasFatalFailure()) return;
        // The empty last row ends the list. The values equal the positions, so choosing combo item
        // 2 later means value 2, the long edge.
        feeds_ = {Row("FeedAuto", 0, u"Auto"), Row("FeedShort", 1, u"Short edge"), Row("FeedLong", 2, u"Long edge"), {}};
        model_.pFeedDirection = &feeds_[0].head;
        // The limit for long-edge feeding: a length of 2970 (297 mm) still fits, 2971 does not.
        model_.nPrintableWidth = 2970;
        model_.nUserPaperWidthMin = 900, model_.nUserPaperWidthMax = 3200;
        model_.nUserPaperLengthMin = 1480, model_.nUserPaperLengthMax = 12000;
        load_messages({1, 2, 12, 14, 600, 601, 610, 611, 612, 613, 614});
        // Coated carries a size, 210000 by 297000 for 210 by 297 mm. Banner has 0 by 0 and so
        // stands for a profile without one, for which the default size matters.
        device_profiles({ProfileRec(7, u"Coated", "A4", 210000, 297000), ProfileRec(9, u"Banner", "B9", 0, 0)});
        ASSERT_TRUE(paperdlg::AcquirePaperProfiles(nullptr, ctx(), FALSE));
        // Stores the acquired profiles as the registry cache. The dialog can then open with these
        // two even after a test changes what the device reports.
        ASSERT_TRUE(paperdlg::WritePaperProfileReg(ctx()));
        // Clears steps and message boxes left from the preparation, so that a test counts only its
        // own.
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        // Releases Enter here as well, so a test that ends early cannot leave the key held for the
        // next one.
        PlatSetKeyState(VK_RETURN, FALSE, FALSE);
        CatalogueDialogTest::TearDown();
    }
    INT_PTR run()
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(DLG_PAPER_PROFILE_SELECT), nullptr, PaperProfileSelectDlgProc,
                               reinterpret_cast<LPARAM>(ctx()));
    }
    // The stored defaults: size, custom width and height, feed direction.
    void stored(DWORD size, DWORD w, DWORD h, DWORD feed)
    {
        // The defaults must exist before the setters run. An assertion failing in this helper ends
        // only the helper, and the calling test goes on.
        BOOL made[4] = {};
        ASSERT_TRUE(InitPaperProfileDefault(h_, &made[0], &made[1], &made[2], &made[3]));
        ASSERT_TRUE(SetOutPaperSizeDefault(h_, size));
        ASSERT_TRUE(SetOutCustomPaperWidthDefault(h_, w));
        ASSERT_TRUE(SetOutCustomPaperHeightDefault(h_, h));
        ASSERT_TRUE(SetFeedDirectionDefault(h_, feed));
    }
    static LONG selected(HWND d, int id)
    {
        // Gives the selected item's data, not its position, so tests compare sizes and directions
        // by value. No selection gives -1.
        const LRESULT i = SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0);
        return i < 0 ? -1 : LONG(SendDlgItemMessageW(d, id, CB_GETITEMDATA, WPARAM(i), 0));
    }
    static int index_of(HWND d, int id, LONG value)
    {
        // Finds the position that holds a value, because drawing needs a position while the tests
        // think in values. A value not in the list gives -1.
        const int n = int(SendDlgItemMessageW(d, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (LONG(SendDlgItemMessageW(d, id, CB_GETITEMDATA, WPARAM(i), 0)) == value) return i;
        return -1;
    }

    static HMODULE images()
    {
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL";
        // Widens the path character by character, which is right for ASCII paths only. The caller
        // owns the module and frees it after the dialog has closed.
        return LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    }
    // What drawing item n of control id (itemData: a list row's slot, else the combo item's) records.
    static std::string drawn(HWND d, int id, int n, UINT state = 0)
    {
        const HWND h = GetDlgItem(d, id);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen DC because a new memory DC holds a one-pixel monochrome bitmap, and
        // a bitmap compatible with that would be monochrome too.
        HBITMAP bmp = CreateCompatibleBitmap(screen, 900, 40);
        const HGDIOBJ old = SelectObject(dc, bmp);
        PlatRecordDcCalls(dc, TRUE);
        DRAWITEMSTRUCT dis{};
        dis.CtlID = UINT(id);
        dis.itemID = UINT(n);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hwndItem = h;
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, 300, 16};
        if (id == IDC_PPS_LIST) {
            dis.CtlType = ODT_LISTVIEW;
            // A list row's lParam has to be fetched and passed as itemData by hand, since this
            // request does not come from the control itself.
            LVITEMW it{};
            it.mask = LVIF_PARAM;
            it.iItem = n;
            SendMessageW(h, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
            dis.itemData = ULONG_PTR(it.lParam);
        } else {
            dis.CtlType = ODT_COMBOBOX;
            dis.itemData = ULONG_PTR(SendMessageW(h, CB_GETITEMDATA, WPARAM(n), 0));
        }
        // Goes to the dialog, the owner that draws the items. For a profile row drawn as selected
        // this also enables or disables the default controls, so calling drawn can change the
        // dialog.
        SendMessageW(d, WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(&dis));
        // The first call only asks for the length. One more character leaves room for the
        // terminator, which is cut off again below.
        std::string calls(PlatGetDcCalls(dc, nullptr, 0) + 1, '\0');
        PlatGetDcCalls(dc, calls.data(), DWORD(calls.size()));
        calls.resize(calls.size() - 1);
        // The old bitmap goes back first, because a bitmap still selected into a DC must not be
        // deleted.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return calls;
    }
    static std::vector<std::string> lines_with(const std::string& calls, const char* word)
    {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < calls.size()) {
            // Splits the log at line ends. A last line without a line end is still examined before
            // the loop stops.
            const size_t end = calls.find('\n', at);
            const std::string line = calls.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (line.find(word) != std::string::npos) out.push_back(line);
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return out;
    }

    // The model points into this vector, so it must not be resized while a dialog is open.
    // Changing a row in place is fine and shows at the next drawing.
    std::vector<PlainOptionItem> feeds_;
};

TEST_F(ProfileSelect, WithoutTheDefaultChoicesItIsAPlainListAndCancelUndoesARefresh)
{
    model_.bPaperProfileDontCare = 0;
    // Changes the device's answer only after SetUp filled the cache: the dialog opens with the two
    // cached profiles, and Refresh brings the single new one.
    device_profiles({ProfileRec(3, u"Fresh", "A3", 297000, 420000)});
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    look([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_PPS_LIST, LVM_GETITEMCOUNT, 0, 0), 2);
        for (int id : {3819, 3820, 3821, 3822, 1015, 1016}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, id))) << id;
    });
    PlatScriptClick(IDC_PPS_REFRESH);
    look([&](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, IDC_PPS_LIST, LVM_GETITEMCOUNT, 0, 0), 1); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    // The unary plus makes a temporary value, so the macro binds its reference to that and not to
    // the field.
    EXPECT_EQ(+work().nPaperProfiles, 2u);   // the cache read back
    EXPECT_EQ(narrow(work().aPaperProfiles[1].ppf.szPPFName), "Coated");
}

TEST_F(ProfileSelect, LongEdgeFeedingOfATooLongSizeIsRefusedAndOKStoresTheDefaults)
{
    model_.bPaperProfileDontCare = 1;
    // The length 4200 exceeds the printable width 2970, so direction 2 is unfit while 0 and 1
    // remain allowed.
    stored(256, 2100, 4200, 1);   // a user size longer than the printable width
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    look([&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_PPS_SIZE)));
        EXPECT_EQ(selected(d, IDC_PPS_SIZE), 256);
        EXPECT_EQ(selected(d, IDC_PPS_FEED), 1);
    });
    PlatScriptSelect(IDC_PPS_FEED, 2);   // long edge first
    // The refusal has already put the selection back to the former direction, 1, by the time this
    // step runs.
    look([&](HWND d) { EXPECT_EQ(selected(d, IDC_PPS_FEED), 1); });
    PlatScriptSelect(IDC_PPS_FEED, 0);   // automatic
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    // Exactly one box: the long-edge choice raised it, and neither the change to automatic nor OK
    // added another.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "M610/M611M612");
    // Starts at 9, which is no direction in the list, so a read that left the variable alone could
    // not pass for the stored 0.
    DWORD size = 0, feed = 9;
    EXPECT_TRUE(GetOutPaperSizeDefault(h_, &size));
    EXPECT_TRUE(GetFeedDirectionDefault(h_, &feed));
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(feed, 0u);
}

TEST_F(ProfileSelect, WithEnterHeldTheUserSizeOpensOnEverySecondNotification)
{
    model_.bPaperProfileDontCare = 1;
    // Starts on size 9, so that both selections below really move to the user size or notify about
    // it again.
    stored(9, 2100, 2970, 0);
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    DWORD pendingAfterFirst = 0;
    int user = -1;
    look([&](HWND d) { user = index_of(d, IDC_PPS_SIZE, 256); });
    // The position is fixed here because steps are queued before the combo exists. The first look
    // finds the real position, and the check after run() confirms it is 2.
    PlatScriptSelect(IDC_PPS_SIZE, 2);   // the user size, last
    look([&](HWND d) {
        pendingAfterFirst = PlatScriptPendingSteps();
        EXPECT_EQ(selected(d, IDC_PPS_SIZE), 256);
    });
    PlatScriptSelect(IDC_PPS_SIZE, 2);
    // Runs after the user size dialog has closed again, since that dialog opens and finishes
    // within the selection step before this one.
    look([&](HWND d) {
        EXPECT_EQ(GetUserPaperTarget(ctx()), DWORD(UPT_PROFILE_DEFAULT));
        EXPECT_EQ(selected(d, IDC_PPS_SIZE), 256);
    });
    PlatScriptClose(IDOK);
    // These steps belong to the second dialog, found by its title. They are queued after the first
    // dialog's OK but are played earlier, when the second selection opens it.
    PlatScriptOnDialog(0, u"User Defined Paper");   // opened through the driver's own dialog box call
    PlatScriptType(1336, u"250");
    PlatScriptType(1337, u"350");
    PlatScriptClose(IDOK);
    // Held for the whole run, so both selections are made with Enter down.
    PlatSetKeyState(VK_RETURN, TRUE, FALSE);
    EXPECT_EQ(run(), IDOK);
    PlatSetKeyState(VK_RETURN, FALSE, FALSE);
    EXPECT_EQ(user, 2);
    EXPECT_EQ(pendingAfterFirst, 6u);   // the first notification opened nothing: the user dialog's steps wait
    // Nothing left over proves that the second dialog did open and used up its steps.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    DWORD w = 0, l = 0, size = 0;
    EXPECT_TRUE(GetOutCustomPaperWidthDefault(h_, &w));
    EXPECT_TRUE(GetOutCustomPaperHeightDefault(h_, &l));
    EXPECT_TRUE(GetOutPaperSizeDefault(h_, &size));
    // The typed 250 mm is stored as 2500, and 350 mm as 3500.
    EXPECT_EQ(w, 2500u);
    EXPECT_EQ(l, 3500u);
    EXPECT_EQ(size, 256u);
}

TEST_F(ProfileSelect, RowsAreDrawnByTheDialogWithTheColourNameGreyUnlessTheUsersOwn)
{
    model_.bPaperProfileDontCare = 1;
    model_.bPaperColorName = 1;
    colors_ = {Row("White", 1, u"White"), Row("UserDefineColor", 99, u"Own colour"), {}};
    model_.pMediaColor = &colors_[0].head;
    // Both profiles name their colour, but only Banner has the colour key UserDefineColor. Its
    // name Sky is therefore expected in black and Snow in grey.
    device_profiles({ProfileRec(7, u"Coated", "A4", 210000, 297000, "Plain", "W80", "GSM", "White", u"Snow"),
                     ProfileRec(9, u"Banner", "B9", 0, 0, "Plain", "W80", "GSM", "UserDefineColor", u"Sky")});
    // SetUp stored these profiles without colours, so they are acquired and cached again before
    // the dialog opens.
    ASSERT_TRUE(paperdlg::AcquirePaperProfiles(nullptr, ctx(), FALSE));
    ASSERT_TRUE(paperdlg::WritePaperProfileReg(ctx()));
    stored(9, 2100, 2970, 0);
    const HMODULE savedImg = g_Framework.hImgRes;
    g_Framework.hImgRes = images();
    std::string plain, own, selectedRow;
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    look([&](HWND d) {
        const HWND list = GetDlgItem(d, IDC_PPS_LIST);
        EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & LVS_OWNERDRAWFIXED);
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_WNDPROC)), mediadlg::FullRowRepaintListProc);
        // In a report list the small image list's height sets the row height, so a 1 by 15 image
        // takes almost no width yet fixes how tall the rows are.
        const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        int cx = 0, cy = 0;
        EXPECT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
        EXPECT_EQ(cx, 1);
        EXPECT_EQ(cy, 15);
        plain = drawn(d, IDC_PPS_LIST, 0);
        own = drawn(d, IDC_PPS_LIST, 1);
        // Enabled by hand first, so that finding it disabled afterwards can only come from drawing
        // row 0 as selected.
        EnableWindow(GetDlgItem(d, IDC_PPS_SIZE), TRUE);
        selectedRow = drawn(d, IDC_PPS_LIST, 0, ODS_SELECTED);
        // A selected profile with a size leaves the defaults alone: they stand in for none.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_PPS_SIZE)));
        // Row 1 has no size, so drawing it selected turns the size default on again. Only this
        // effect matters and the recorded text is dropped.
        drawn(d, IDC_PPS_LIST, 1, ODS_SELECTED);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_PPS_SIZE)));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    FreeLibrary(g_Framework.hImgRes);
    g_Framework.hImgRes = savedImg;

    // With a base unit 8 pixels wide this gives 8 / 4 + 5 = 7, so the first cell's text must start
    // at x = 7. The comma in the check below keeps 7 from matching 70.
    const int indent = LOWORD(GetDialogBaseUnits()) / 4 + 5;
    const std::vector<std::string> texts = lines_with(plain, "ExtTextOutW");
    // Fatal on purpose, because the checks below index into the vector.
    ASSERT_EQ(texts.size(), 9u);   // every column, the colour name among them
    EXPECT_EQ(texts[0].rfind("ExtTextOutW " + std::to_string(indent) + ",", 0), 0u) << texts[0];
    EXPECT_NE(texts[7].find("Snow"), std::string::npos);
    const std::string grey = "SetTextColor " + std::to_string(GetSysColor(COLOR_GRAYTEXT) & 0xFFFFFF);
    const std::string black = "SetTextColor " + std::to_string(GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF);
    // The colour-name cell's text colour is the one set last before its text.
    auto colour_before_cell = [](const std::string& calls, const char* cell) {
        const size_t at = calls.find(cell);
        // Searches backwards from the cell's text, so it finds the nearest colour change before it
        // and not a later cell's.
        const size_t set = calls.rfind("SetTextColor ", at);
        return calls.substr(set, calls.find('\n', set) - set);
    };
    EXPECT_EQ(colour_before_cell(plain, "Snow"), grey) << plain;
    EXPECT_EQ(colour_before_cell(plain, "Coated"), black);
    EXPECT_EQ(colour_before_cell(own, "Sky"), black);
    EXPECT_NE(selectedRow.find("SetTextColor " + std::to_string(GetSysColor(COLOR_HIGHLIGHTTEXT) & 0xFFFFFF)),
              std::string::npos);
    EXPECT_NE(selectedRow.find("FillRect 0,0,"), std::string::npos);
}

TEST_F(ProfileSelect, FeedDirectionItemsShowTheirIconsAndTheUnfitOnesTheirOwn)
{
    model_.bPaperProfileDontCare = 1;
    // The icon is the row's own. An unfit direction shows this one in place of the usual direction
    // icon, or none if the row has none.
    feeds_[2].head.iconId = OPTION_ICON_WARNING;
    stored(256, 2100, 4200, 0);   // a user size too long to feed long edge first
    const HMODULE savedImg = g_Framework.hImgRes;
    g_Framework.hImgRes = images();
    std::string autoItem, shortItem, longItem, longOwnIcon;
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    look([&](HWND d) {
        autoItem = drawn(d, IDC_PPS_FEED, index_of(d, IDC_PPS_FEED, 0));
        shortItem = drawn(d, IDC_PPS_FEED, index_of(d, IDC_PPS_FEED, 1));
        // Changed while the dialog is open: the same unfit item is drawn once without an icon of
        // its own and once with it.
        feeds_[2].head.iconId = 0;   // unfit, and no icon of its own
        longItem = drawn(d, IDC_PPS_FEED, index_of(d, IDC_PPS_FEED, 2));
        feeds_[2].head.iconId = OPTION_ICON_WARNING;
        longOwnIcon = drawn(d, IDC_PPS_FEED, index_of(d, IDC_PPS_FEED, 2));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    FreeLibrary(g_Framework.hImgRes);
    g_Framework.hImgRes = savedImg;
    EXPECT_TRUE(lines_with(autoItem, "DrawIconEx").empty()) << autoItem;
    EXPECT_EQ(lines_with(shortItem, "DrawIconEx").size(), 1u) << shortItem;
    EXPECT_TRUE(lines_with(longItem, "DrawIconEx").empty()) << longItem;
    EXPECT_EQ(lines_with(longOwnIcon, "DrawIconEx").size(), 1u) << longOwnIcon;
    EXPECT_NE(shortItem.find("Short edge"), std::string::npos);
}

TEST_F(ProfileSelect, SizesAreTheSheetsOutputRowsWithTheUserSizeLast)
{
    model_.bPaperProfileDontCare = 1;
    stored(300, 2100, 2970, 0);
    auto row = [](const char* key, LONG value, const char16_t* name, DWORD mark) {
        dmode::PaperListEntry r{};
        r.cb = sizeof r;
        std::strcpy(r.szKey, key);
        r.nValue = r.nPaperId = value;
        r.dwMark = mark;
        r.wIcon = OPTION_ICON_WARNING;
        // Copies the characters without a terminator; the zeroed entry supplies it, so a name must
        // be shorter than the field.
        std::memcpy(r.szName, name, std::char_traits<char16_t>::length(name) * 2);
        return r;
    };
    dmode::SheetPaperLists lists;
    lists.bBuilt = true;
    // The user size is put first on purpose, to show that the dialog moves it to the end. The
    // empty entry ends the list and is not counted, hence three rows.
    lists.out = {row("UserPaper", 256, u"User size", 0), row("A4", 9, u"A4", 0),
                 row("OutCustomPaper", 300, u"My card", 1), dmode::PaperListEntry{}};
    // The work area only borrows this local object, so the pointer is cleared again before the
    // test returns.
    work().pPaperLists = &lists;
    work().bPaperListsBound = 1;
    std::vector<std::string> names;
    LONG selectedSize = -1;
    std::string marked, unmarked;
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    look([&](HWND d) {
        const int n = int(SendDlgItemMessageW(d, IDC_PPS_SIZE, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            WCHAR text[64] = {};
            SendDlgItemMessageW(d, IDC_PPS_SIZE, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            names.push_back(narrow(text));
        }
        selectedSize = selected(d, IDC_PPS_SIZE);
        marked = drawn(d, IDC_PPS_SIZE, index_of(d, IDC_PPS_SIZE, 300));
        // All rows carry the same icon, so the difference between the two drawings comes from the
        // mark alone.
        unmarked = drawn(d, IDC_PPS_SIZE, index_of(d, IDC_PPS_SIZE, 9));
        EXPECT_EQ(+work().nProfileSizeRows, 3u);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(), IDCANCEL);
    work().pPaperLists = nullptr;
    work().bPaperListsBound = 0;
    EXPECT_EQ(names, (std::vector<std::string>{"A4", "My card", "User size"}));
    EXPECT_EQ(selectedSize, 300);
    EXPECT_EQ(lines_with(marked, "DrawIconEx").size(), 1u) << marked;
    EXPECT_TRUE(lines_with(unmarked, "DrawIconEx").empty()) << unmarked;
    // The dialog's copy goes with it.
    EXPECT_TRUE(work().pProfileSizeRows == nullptr);
    EXPECT_EQ(+work().nProfileSizeRows, 0u);
}

TEST_F(ProfileSelect, IsFeedDirectionUnfitByTheLengthAcrossThePath)
{
    // Direction 2 is tried on both sides of the printable width: 2970 fits and 2971 does not. The
    // other directions take 9999 without complaint, and the width stays 2100 throughout, so the
    // length decides.
    struct Case { LONG dir, size, length; BOOL unfit; } const cases[] = {
        {0, 256, 9999, FALSE}, {1, 256, 9999, FALSE}, {2, 256, 2970, FALSE}, {2, 256, 2971, TRUE}, {3, 256, 9999, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFeedDirectionUnfit(c.dir, c.size, 2100, c.length), c.unfit) << c.dir << " " << c.length;
}

}  // namespace
