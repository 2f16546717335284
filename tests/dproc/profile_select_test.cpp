// The paper profile list on template 3002: a plain list without the default choices, a refresh
// undone by Cancel, the default size and feed direction for profiles without a size (a refused
// long-edge feed, the user size opened on every second Enter notification, OK storing both).
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue_dialog_fixture.h"
#include "dproc/dmode/registry_lists.h"
#include "dproc/framework/startup.h"
#include "dproc/paperdialogs/paper_profiles.h"
#include "dproc/profilelist/profile_select.h"
#include "dproc/userpaper/user_paper_dlg.h"
#include "plat/commctrl.h"

namespace {

using namespace catalogue;
using namespace profilelist;

// The tests queue script steps first and then call run(), which blocks until the dialog closes.
// The checks inside look() run while it is open, those after run() see what it stored.
class ProfileSelect : public CatalogueDialogTest {
protected:
    void SetUp() override
    {
        CatalogueDialogTest::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so this one has to stop
        // by itself.
        if (HasFatalFailure()) return;
        // The empty last row ends the list. The model keeps a pointer to the first row, so feeds_
        // must not be resized afterwards.
        feeds_ = {Row("FeedAuto", 0, u"Auto"), Row("FeedShort", 1, u"Short edge"), Row("FeedLong", 2, u"Long edge"), {}};
        model_.pFeedDirection = &feeds_[0].head;
        // Lengths in the model are tenths of a millimetre: 2970 is the limit that a length of 4200
        // exceeds in the long-edge test.
        model_.nPrintableWidth = 2970;
        model_.nUserPaperWidthMin = 900, model_.nUserPaperWidthMax = 3200;
        model_.nUserPaperLengthMin = 1480, model_.nUserPaperLengthMax = 12000;
        load_messages({1, 2, 12, 14, 600, 601, 610, 611, 612, 613, 614});
        // The second profile has no size of its own, and it is for such profiles that the default
        // size and feed direction exist.
        device_profiles({ProfileRec(7, u"Coated", "A4", 210000, 297000), ProfileRec(9, u"Banner", "B9", 0, 0)});
        ASSERT_TRUE(paperdlg::AcquirePaperProfiles(nullptr, ctx(), FALSE));
        // The two profiles are stored before any dialog opens, so a dialog finds them there even
        // after the device offers others.
        ASSERT_TRUE(paperdlg::WritePaperProfileReg(ctx()));
        // The script and the recorded boxes are emptied last, so that the tests count only their
        // own.
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        // The key is released here as well, in case a test ends while Enter is still held.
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
        // The defaults are created before they are set. Which of the four were new does not matter
        // here.
        BOOL made[4] = {};
        ASSERT_TRUE(InitPaperProfileDefault(h_, &made[0], &made[1], &made[2], &made[3]));
        ASSERT_TRUE(SetOutPaperSizeDefault(h_, size));
        ASSERT_TRUE(SetOutCustomPaperWidthDefault(h_, w));
        ASSERT_TRUE(SetOutCustomPaperHeightDefault(h_, h));
        ASSERT_TRUE(SetFeedDirectionDefault(h_, feed));
    }
    static LONG selected(HWND d, int id)
    {
        // With nothing selected the combo gives a negative index, which is passed on as -1 instead
        // of asking for the data of a row that does not exist.
        const LRESULT i = SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0);
        return i < 0 ? -1 : LONG(SendDlgItemMessageW(d, id, CB_GETITEMDATA, WPARAM(i), 0));
    }
    static int index_of(HWND d, int id, LONG value)
    {
        const int n = int(SendDlgItemMessageW(d, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (LONG(SendDlgItemMessageW(d, id, CB_GETITEMDATA, WPARAM(i), 0)) == value) return i;
        return -1;
    }

    // Storage for the feed rows, which the model reaches by pointer.
    std::vector<PlainOptionItem> feeds_;
};

TEST_F(ProfileSelect, WithoutTheDefaultChoicesItIsAPlainListAndCancelUndoesARefresh)
{
    model_.bPaperProfileDontCare = 0;
    // From here on the device offers one profile while the stored list still has two. The row
    // counts of 2 before the refresh and 1 after it tell the two sources apart.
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
    EXPECT_EQ(+work().nPaperProfiles, 2u);   // the cache read back
    // Coated was handed over first but is kept at index 1, so the stored order is not the order of
    // the device.
    EXPECT_EQ(narrow(work().aPaperProfiles[1].ppf.szPPFName), "Coated");
}

TEST_F(ProfileSelect, LongEdgeFeedingOfATooLongSizeIsRefusedAndOKStoresTheDefaults)
{
    model_.bPaperProfileDontCare = 1;
    stored(256, 2100, 4200, 1);   // a user size longer than the printable width
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    look([&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_PPS_SIZE)));
        EXPECT_EQ(selected(d, IDC_PPS_SIZE), 256);
        EXPECT_EQ(selected(d, IDC_PPS_FEED), 1);
    });
    // The rows stand in the order of their values, so index 2 is the long edge. The length of 4200
    // exceeds 2970, so the choice is refused with a box and the combo goes back to 1.
    PlatScriptSelect(IDC_PPS_FEED, 2);   // long edge first
    look([&](HWND d) { EXPECT_EQ(selected(d, IDC_PPS_FEED), 1); });
    PlatScriptSelect(IDC_PPS_FEED, 0);   // automatic
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(), IDOK);
    // A single box shows that the change to automatic feeding of the same size raised no
    // objection.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "M610/M611M612");
    // The feed starts at 9 so that the expected 0 can only come from the stored value.
    DWORD size = 0, feed = 9;
    EXPECT_TRUE(GetOutPaperSizeDefault(h_, &size));
    EXPECT_TRUE(GetFeedDirectionDefault(h_, &feed));
    EXPECT_EQ(size, 256u);
    EXPECT_EQ(feed, 0u);
}

TEST_F(ProfileSelect, WithEnterHeldTheUserSizeOpensOnEverySecondNotification)
{
    model_.bPaperProfileDontCare = 1;
    // The dialog starts on a size other than 256, so choosing the user size is a real change.
    stored(9, 2100, 2970, 0);
    PlatScriptOnDialog(DLG_PAPER_PROFILE_SELECT, nullptr);
    DWORD pendingAfterFirst = 0;
    int user = -1;
    look([&](HWND d) { user = index_of(d, IDC_PPS_SIZE, 256); });
    PlatScriptSelect(IDC_PPS_SIZE, 2);   // the user size, last
    look([&](HWND d) {
        // Six steps are left at this point: the second choice, its look and the OK of this dialog,
        // then the two typed fields and the OK of the user dialog.
        pendingAfterFirst = PlatScriptPendingSteps();
        EXPECT_EQ(selected(d, IDC_PPS_SIZE), 256);
    });
    PlatScriptSelect(IDC_PPS_SIZE, 2);
    look([&](HWND d) {
        EXPECT_EQ(GetUserPaperTarget(ctx()), DWORD(UPT_PROFILE_DEFAULT));
        EXPECT_EQ(selected(d, IDC_PPS_SIZE), 256);
    });
    PlatScriptClose(IDOK);
    // These steps are tied to the other dialog by its caption and wait until it opens, although
    // they are queued after this dialog's OK.
    PlatScriptOnDialog(0, u"User Defined Paper");   // opened through the driver's own dialog box call
    // The fields take millimetres and the store keeps tenths: 250 becomes 2500 and 350 becomes
    // 3500, both within the limits set in SetUp.
    PlatScriptType(1336, u"250");
    PlatScriptType(1337, u"350");
    PlatScriptClose(IDOK);
    // The key must be down before the dialog runs, because its state matters when the size
    // notification arrives.
    PlatSetKeyState(VK_RETURN, TRUE, FALSE);
    EXPECT_EQ(run(), IDOK);
    PlatSetKeyState(VK_RETURN, FALSE, FALSE);
    EXPECT_EQ(user, 2);
    EXPECT_EQ(pendingAfterFirst, 6u);   // the first notification opened nothing: the user dialog's steps wait
    // No step is left over, so the user dialog did open and took its input on the second
    // notification.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    DWORD w = 0, l = 0, size = 0;
    EXPECT_TRUE(GetOutCustomPaperWidthDefault(h_, &w));
    EXPECT_TRUE(GetOutCustomPaperHeightDefault(h_, &l));
    EXPECT_TRUE(GetOutPaperSizeDefault(h_, &size));
    EXPECT_EQ(w, 2500u);
    EXPECT_EQ(l, 3500u);
    EXPECT_EQ(size, 256u);
}

TEST_F(ProfileSelect, IsFeedDirectionUnfitByTheLengthAcrossThePath)
{
    // Only direction 2, the long edge, is held against the printable width of 2970. A length equal
    // to it still fits and 2971 does not, while the other directions accept even 9999.
    struct Case { LONG dir, size, length; BOOL unfit; } const cases[] = {
        {0, 256, 9999, FALSE}, {1, 256, 9999, FALSE}, {2, 256, 2970, FALSE}, {2, 256, 2971, TRUE}, {3, 256, 9999, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFeedDirectionUnfit(c.dir, c.size, 2100, c.length), c.unfit) << c.dir << " " << c.length;
}

}  // namespace
