// The image shift dialogs of kinds 1, 2 and 3 with their tab pages, and the tab image shift dialog,
// run from their VARNEL_S templates over a sheet of an installed queue with the sample model attached:
// what is stored while typing, the warnings of OK and of a tab switch, the unit switch, the back side
// that follows the front, the finer digit kept behind a coarser text, Cancel and Default.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/layout/image_shift_dlg.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/dialogs/layout/tab_image_shift_dlg.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

constexpr const WCHAR* kQueue = u"Image Shift";
// MyDialogBox runs a copy of the template, so the script knows the dialogs by their captions.
constexpr const WCHAR* kShiftCaption = u"Image Shift Setting";
constexpr const WCHAR* kTabCaption = u"Tab Image Shift";

using Look = std::function<void(HWND)>;
// Calls the std::function behind the pointer, which lets a lambda with captures serve as a script
// step.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
std::u16string text_of(HWND dlg, int id)
{
    WCHAR sz[128] = {};
    GetDlgItemTextW(dlg, id, sz, 128);
    return sz;
}
// The pages are windows of their own under the tab control 3375. Their controls have to be looked
// up on the page, since GetDlgItem searches only the direct children of the window it is given.
HWND page(HWND dlg, int i) { return GetTabPageWindow(GetDlgItem(dlg, 3375), i); }
int tab_sel(HWND dlg) { return int(SendDlgItemMessageW(dlg, 3375, TCM_GETCURSEL, 0, 0)); }

// Builds a sheet by hand around a freshly installed queue: SetUp links queue, SheetState and
// property page, and doc() and work() reach the blocks through that page just as the dialogs do.
// Scripts are queued before open() runs the dialog.
class ImageShiftDlgs : public AttachedUiLibrary {
protected:
    // The texts the attach loaded stay in the process: suites that run later expect the built-in ones.
    static void TearDownTestSuite()
    {
        // The base class finishes first, and then the texts and ranges go back to the built-in
        // ones.
        AttachedUiLibrary::TearDownTestSuite();
        ResetDispStringTables();
        ResetImageShiftRanges();
    }
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        savedModel = *pUiDeviceModel;
        std::u16string dir(state.dir().begin(), state.dir().end());
        // The port is a file in the test's own state directory, so nothing leaves it.
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        sheet = std::make_unique<SheetState>();
        // The clearing has to come before the lines below, which set the pointer, the handle and
        // the permission; done later it would wipe them again.
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // The work state lives in a buffer inside the same object, so the pointer holds only as
        // long as the SheetState stays at its address. It is therefore allocated once and not
        // copied.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        sheet->bPermitted = TRUE;
        psp.pszTemplate = MAKEINTRESOURCEW(101);
        // This is the link from the page to the sheet. The accessors in the following lines take
        // only the page, so it must be set before them.
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        doc() = *GetSheetDefaultDMode(&psp);
        // Two-sided printing keeps the back side's fields open; the simplex row of the kind 1
        // table shows them disabled.
        doc().nDuplex = 2;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        PlatResetScript();
        PlatResetMessageBoxes();
        // SetUp may stop at an ASSERT before the printer is opened; h is then still null and there
        // is nothing to close.
        if (h) ClosePrinter(h);
    }

    OEMDEV& doc() { return *GetSheetDocDMode(&psp); }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }

    // Looks up the procedure by template number and runs the dialog modally without an owner. A
    // missing row fails the test and gives -1, which no closing button returns.
    INT_PTR open(int templateId)
    {
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    void look(Look f)
    {
        // The script keeps the address of the function, so it is held by a unique_ptr, which lets
        // the vector grow without moving it.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    // Types into a control of a page: the script finds controls of the dialog itself only.
    void type_on_page(int i, int id, const char16_t* text)
    {
        // The captures are copies, because the step runs long after this call has returned. The
        // text is copied as a pointer only, so callers must pass a literal or something that lives
        // as long.
        look([=](HWND d) { SetDlgItemTextW(page(d, i), id, text); });
    }
    void click_on_page(int i, int id)
    {
        // BM_CLICK makes the button act as if pressed, so the page gets its usual notification and
        // the handler runs before SendMessageW returns.
        look([=](HWND d) {
            HWND b = GetDlgItem(page(d, i), id);
            SendMessageW(b, BM_CLICK, 0, 0);
        });
    }
    std::u16string box_text(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        return text;
    }

    // Declared first and so destroyed last, which keeps the state directory in place until the
    // members below are gone.
    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
};

// ---- tab image shift -------------------------------------------------------------------------

TEST_F(ImageShiftDlgs, TabWidthStoresOnlyValuesInItsRangeAndOkWarns)
{
    // Tenths of a millimetre: 125 is shown as 12.5, and the range of 10.0 to 15.0 corresponds to
    // 100 to 150.
    doc().nTABWidth_mm = 125;
    PlatScriptOnDialog(0, kTabCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 2325), u"12.5");
        EXPECT_EQ(text_of(d, 2327), u"mm[10.0...15.0]");
    });
    PlatScriptType(2325, u"9.9");
    look([&](HWND) { EXPECT_EQ(+doc().nTABWidth_mm, 125) << "a width below the range is not stored"; });
    // This OK does not end the dialog, because 9.9 is below 10.0. The steps after it run in the
    // same dialog, and the second OK further down closes it.
    PlatScriptClose(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 2325)) << "the dialog stays open with the focus in the field";
    });
    PlatScriptType(2325, u"12.34");
    // The second decimal is dropped: 12.34 becomes 123 tenths.
    look([&](HWND) { EXPECT_EQ(+doc().nTABWidth_mm, 123); });
    PlatScriptType(2325, u"14.9");
    // The first step goes from 14.9 to 15.0, and the second finds the value already at the end.
    PlatScriptKey(2326, VK_UP);
    PlatScriptKey(2326, VK_UP);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 2325), u"15.0") << "a step at the range end stays there";
        EXPECT_EQ(+doc().nTABWidth_mm, 150);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_TAB_IMAGE_SHIFT), IDOK);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_NE(box_text(0).find(u"from 10 to 15 mm"), std::u16string::npos);
    EXPECT_EQ(+doc().nTABWidth_mm, 150);
}

TEST_F(ImageShiftDlgs, TabWidthCancelRestoresAndDefaultResets)
{
    doc().nTABWidth_mm = 140;
    PlatScriptOnDialog(0, kTabCaption);
    PlatScriptType(2325, u"11");
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_TAB_IMAGE_SHIFT), IDCANCEL);
    EXPECT_EQ(+doc().nTABWidth_mm, 140);
    PlatResetScript();
    PlatScriptOnDialog(0, kTabCaption);
    // Button 1032 is Default. It replaces 14.0 with 12.5, and the check after OK compares with the
    // default block itself.
    PlatScriptClick(1032);
    look([&](HWND d) { EXPECT_EQ(text_of(d, 2325), u"12.5"); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_TAB_IMAGE_SHIFT), IDOK);
    EXPECT_EQ(+doc().nTABWidth_mm, +GetSheetDefaultDMode(&psp)->nTABWidth_mm);
}

// ---- kind 1 ------------------------------------------------------------------------------------

TEST_F(ImageShiftDlgs, Kind1EnableStatesFollowThePrinterSettingAndSimplex)
{
    // The three flags say what must be enabled: the front fields, the back fields and the box that
    // lets the back follow the front.
    struct Case {
        const char* name;
        LONG switchSetup;
        BYTE setting, duplex;
        bool front, back, autoBox;
    } kCases[] = {
        {"driver values, duplex", 1, 0, 2, true, true, true},
        {"a stored printer setting disables both sides without the setting group", 0, 1, 2, false, false, false},
        {"simplex leaves the front", 1, 0, 1, true, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bImageShift_SwitchSetup = c.switchSetup;
        doc().nImgShiftSetting = c.setting;
        doc().nDuplex = c.duplex;
        // With the automatic back switched off, the back fields depend on the printer setting and
        // on duplex alone.
        doc().bImgShiftBackAuto = 0;
        PlatResetScript();
        PlatScriptOnDialog(0, kShiftCaption);
        look([&](HWND d) {
            EXPECT_EQ(visible(d, 1412), c.switchSetup != 0);
            EXPECT_EQ(enabled(d, 1258), c.front);
            EXPECT_EQ(enabled(d, 1246), c.front);
            EXPECT_EQ(enabled(d, 1265), c.back);
            EXPECT_EQ(enabled(d, 1250), c.back);
            EXPECT_EQ(enabled(d, 1607), c.autoBox);
            EXPECT_FALSE(visible(d, 1369)) << "the model has no back pages interval";
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_IMAGE_SHIFT_MFP), IDCANCEL);
    }
}

TEST_F(ImageShiftDlgs, Kind1OutOfRangeWarnsAtOkAndTheInchSwitchClampsIt)
{
    doc().byImageShiftUnit = 0;
    doc().ImgShiftFronSide.nX = 100;
    PlatScriptOnDialog(0, kShiftCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1258), u"10.0");
        EXPECT_EQ(text_of(d, 1257), u"mm[0.0...250.0]");
        EXPECT_EQ(text_of(d, 1387), u"mm[0.0...30.0]") << "the model's range, ten times its figures";
    });
    // Typing goes through 3, 30 and 300. The first two are stored as 30 and 300 tenths; the last
    // would be 3000, over the limit of 2500, so 300 tenths remains.
    PlatScriptType(1258, u"300");
    look([&](HWND) {
        EXPECT_EQ(+doc().ImgShiftFronSide.nX, 300) << "300 is outside 0..250.0: the last text inside, 30, stays stored";
    });
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1258)); });
    // The unit switch reads the field and not the stored value: 300 mm is cut to 250.0, which
    // gives 2500 tenths and 9842 thousandths of an inch. It does this without a warning, so the
    // box count stays at one.
    PlatScriptClick(1241);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1258), u"9.842") << "clamped to the range end on the way to inch";
        EXPECT_EQ(+doc().ImgShiftFronSide.nX, 2500);
        EXPECT_EQ(+doc().ImgShiftFronSide.nX_Inch, 9842);
        EXPECT_EQ(+doc().byImageShiftUnit, 1);
        EXPECT_EQ(text_of(d, 1257), u"inch[0.000...9.842]");
    });
    // 0.484 inch is 12.29 mm and appears as 12.3 after the switch. The inch figure keeps the 484
    // that was typed and is not recomputed from 123 tenths.
    PlatScriptType(1258, u"0.484");
    PlatScriptClick(1240);
    look([&](HWND d) { EXPECT_EQ(text_of(d, 1258), u"12.3"); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_IMAGE_SHIFT_MFP), IDOK);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_NE(box_text(0).find(u"Enter a shift from 0 to 250 mm."), std::u16string::npos) << "entry 42";
    EXPECT_EQ(+doc().ImgShiftFronSide.nX, 123);
    EXPECT_EQ(+doc().ImgShiftFronSide.nX_Inch, 484);
}

TEST_F(ImageShiftDlgs, Kind1BackSideFollowsTheFrontAndCancelRestoresEverything)
{
    doc().ImgShiftFronSide.byHShift = 1;
    doc().ImgShiftFronSide.byVShift = 1;
    // The back starts cleared, so the vertical 1 seen after the click can only have come from the
    // front. The horizontal direction is mirrored instead, 1 on the front giving 0 on the back.
    doc().ImgShiftBackSide = {};
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kShiftCaption);
    PlatScriptClick(1607);
    look([&](HWND d) {
        EXPECT_EQ(+doc().bImgShiftBackAuto, 1);
        EXPECT_EQ(+doc().ImgShiftBackSide.byHShift, 0) << "right on the front is left on the back";
        EXPECT_EQ(+doc().ImgShiftBackSide.byVShift, 1);
        EXPECT_FALSE(enabled(d, 1265));
    });
    PlatScriptClick(1246);
    PlatScriptType(1258, u"12.5");
    look([&](HWND d) {
        EXPECT_EQ(+doc().ImgShiftFronSide.byHShift, 0);
        EXPECT_EQ(+doc().ImgShiftBackSide.byHShift, 1);
        EXPECT_EQ(IsDlgButtonChecked(d, 1251), UINT(BST_CHECKED));
        EXPECT_EQ(+doc().ImgShiftBackSide.nX, 125);
        EXPECT_EQ(text_of(d, 1265), u"12.5");
    });
    // Switching the unit adds one more change for Cancel to undo, besides the shift, the
    // directions and the automatic back.
    PlatScriptClick(1241);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_IMAGE_SHIFT_MFP), IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &doc(), sizeof(OEMDEV)), 0) << "Cancel puts the whole block back";
}

// ---- kinds 2 and 3 ---------------------------------------------------------------------------

TEST_F(ImageShiftDlgs, Kind2PageRefusesToBeLeftWhileItsValueIsInvalid)
{
    struct Case {
        const char* name;
        bool keyboard;
    } kCases[] = {{"click", false}, {"keyboard", true}};
    // Both ways of changing the tab, a click and the arrow key, have to meet the same refusal, so
    // the same steps run once for each.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        work().ImgShiftStartTab = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kShiftCaption);
        look([&](HWND d) {
            EXPECT_EQ(tab_sel(d), 0);
            EXPECT_EQ(+work().ImgShiftTab1Shown, 1);
            EXPECT_EQ(+work().ImgShiftTab2Shown, 0);
            EXPECT_EQ(text_of(page(d, 0), 1387), u"mm[0.0...30.0]");
        });
        // 31 lies just over the 30.0 of the label. The page checks itself when it is about to be
        // left, which raises the warning and puts the focus back on the field.
        type_on_page(0, 1366, u"31");
        if (c.keyboard)
            PlatScriptKey(3375, VK_RIGHT);
        else
            PlatScriptSelect(3375, 1);
        look([&](HWND d) {
            EXPECT_EQ(tab_sel(d), 0) << "the page stays";
            EXPECT_EQ(GetFocus(), GetDlgItem(page(d, 0), 1366));
            EXPECT_EQ(+work().ImgShiftTab2Shown, 0);
        });
        type_on_page(0, 1366, u"20");
        PlatScriptSelect(3375, 1);
        look([&](HWND d) {
            EXPECT_EQ(tab_sel(d), 1);
            EXPECT_EQ(+doc().ImgShiftFronSide.nInterval, 200);
            EXPECT_TRUE(IsWindowVisible(page(d, 1)));
            EXPECT_FALSE(IsWindowVisible(page(d, 0)));
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_IMAGE_SHIFT_POD), IDOK);
        // One warning in all, from the refused switch. With 20 in place, the second switch and OK
        // pass without another.
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_NE(box_text(0).find(u"pages interval from 0 to 30 mm"), std::u16string::npos);
    }
}

TEST_F(ImageShiftDlgs, Kind2StartTabShowsOnlyThatPageAndOkChecksOnlyShownPages)
{
    // Opening on the second page leaves the first one unshown. OK goes by the two Shown flags,
    // which is why the damaged interval set below does no harm here.
    work().ImgShiftStartTab = 1;
    doc().ImgShiftFronSide.nInterval = 30000;   // damaged: far outside the page's range
    doc().ImgShiftFronSide.bImgShiftPOD_Precision = 1;
    PlatScriptOnDialog(0, kShiftCaption);
    look([&](HWND d) {
        EXPECT_EQ(tab_sel(d), 1);
        EXPECT_EQ(+work().ImgShiftTab1Shown, 0);
        EXPECT_EQ(+work().ImgShiftTab2Shown, 1);
        EXPECT_EQ(+work().PreciseIntervalMm, 99999);
    });
    // The precise interval keeps its hidden second decimal through the precision switch.
    type_on_page(1, 3384, u"12.34");
    // Takes precision off: the text falls to one decimal and the back interval opens. The next
    // click turns it on again and has to bring back 12.34, not 12.30.
    click_on_page(1, 3378);
    look([&](HWND d) {
        EXPECT_EQ(text_of(page(d, 1), 3384), u"12.3");
        EXPECT_EQ(+doc().ImgShiftFronSide.bImgShiftPOD_Precision, 0);
        EXPECT_TRUE(enabled(page(d, 1), 3385)) << "the back interval is free again";
    });
    click_on_page(1, 3378);
    look([&](HWND d) {
        EXPECT_EQ(text_of(page(d, 1), 3384), u"12.34");
        EXPECT_EQ(+doc().ImgShiftFronSide.nInterval2, 1234);
        EXPECT_EQ(+doc().ImgShiftBackSide.nInterval2, 1234) << "with high precision the back equals the front";
        EXPECT_FALSE(enabled(page(d, 1), 3385));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_IMAGE_SHIFT_POD), IDOK) << "the first page was never shown, so its bad value is not checked";
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
}

TEST_F(ImageShiftDlgs, Kind3TargetKeepsTheSecondDecimalAndRefusesALargeSingleOffset)
{
    work().ImgShiftStartTab = 1;
    doc().byImageShiftUnit = 1;   // kind 3 works in millimetres whatever the block holds
    // 0 is the single target, whose range goes up to 50.00 with two decimals; 1 is all pages, with
    // one decimal and an end of 30.0.
    doc().ImgShiftFronSide.bImgShiftPOD_Pageset = 0;
    PlatScriptOnDialog(0, kShiftCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(page(d, 1), 1388), u"mm[0.00...50.00]");
        EXPECT_EQ(text_of(d, 1257), u"mm[-30.0...30.0]");
        EXPECT_EQ(text_of(page(d, 1), 3753), text_of(page(d, 1), 3751));
    });
    type_on_page(1, 1368, u"5.25");
    look([&](HWND d) {
        EXPECT_EQ(+doc().ImgShiftFronSide.nOffset, 525);
        HWND combo = GetDlgItem(page(d, 1), 3752);
        // CB_SETCURSEL sends no notification to the parent, so the choice made by hand needs the
        // WM_COMMAND after it for the page to react.
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        SendMessageW(page(d, 1), WM_COMMAND, MAKEWPARAM(3752, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
        EXPECT_EQ(+doc().ImgShiftFronSide.bImgShiftPOD_Pageset, 1);
        EXPECT_EQ(text_of(page(d, 1), 1368), u"5.2");
        EXPECT_EQ(+doc().ImgShiftFronSide.nOffset, 520);
        EXPECT_EQ(text_of(page(d, 1), 3754), u"All pages");
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        SendMessageW(page(d, 1), WM_COMMAND, MAKEWPARAM(3752, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
        // The finer text returns because the cut to 5.2 did not discard the second decimal; the
        // stored offset goes 525, 520 and 525 again, in hundredths of a millimetre.
        EXPECT_EQ(text_of(page(d, 1), 1368), u"5.25");
        EXPECT_EQ(+doc().ImgShiftFronSide.nOffset, 525);
    });
    type_on_page(1, 1368, u"60.00");
    PlatScriptSelect(3375, 0);
    look([&](HWND d) {
        EXPECT_EQ(tab_sel(d), 1);
        EXPECT_EQ(+doc().ImgShiftFronSide.nOffset, 525);
    });
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(page(d, 1), 1368)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_IMAGE_SHIFT_POD2), IDCANCEL);
    // One warning comes from the refused tab switch and one from OK. Cancel closes the dialog
    // without checking the field.
    ASSERT_EQ(PlatGetMessageBoxCount(), 2u);
    for (DWORD i = 0; i < 2; ++i)
        EXPECT_NE(box_text(i).find(u"outside offset from 0 to 30 mm"), std::u16string::npos) << "entry 46";
}

// Kind 3's outside offset for all pages is held to the outside-offset range (0 to 30 mm on the sample): the
// field shows that range, its arrows stop at its end, it takes "25.0" whole, and OK refuses 35 mm.
TEST_F(ImageShiftDlgs, Kind3OffsetForAllPagesShowsStepsAndTakesItsRange)
{
    work().ImgShiftStartTab = 1;
    doc().ImgShiftFronSide.bImgShiftPOD_Pageset = 1;
    PlatScriptOnDialog(0, kShiftCaption);
    look([&](HWND d) {
        const HWND p = page(d, 1);
        EXPECT_EQ(text_of(p, 1388), u"mm[0.0...30.0]");
        // UDM_GETRANGE packs the upper end into the low word and the lower end into the high word.
        const LRESULT range = SendDlgItemMessageW(p, 1374, UDM_GETRANGE, 0, 0);
        EXPECT_EQ(LOWORD(range), 300) << "the arrows stop at 30.0";
        EXPECT_EQ(HIWORD(range), 0);
        // Four characters are just enough for "25.0"; a smaller limit would cut the last digit off
        // typed values.
        EXPECT_EQ(SendDlgItemMessageW(p, 1368, EM_GETLIMITTEXT, 0, 0), 4);
    });
    type_on_page(1, 1368, u"25.0");
    look([&](HWND d) {
        EXPECT_EQ(text_of(page(d, 1), 1368), u"25.0");
        // The arrows count in tenths, with 300 for 30.0, but the block stores hundredths, so 25.0
        // becomes 2500.
        EXPECT_EQ(+doc().ImgShiftFronSide.nOffset, 2500);
    });
    type_on_page(1, 1368, u"35.0");
    PlatScriptClose(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_IMAGE_SHIFT_POD2), IDCANCEL);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_NE(box_text(0).find(u"outside offset from 0 to 30 mm"), std::u16string::npos);
}

TEST_F(ImageShiftDlgs, BadStoredValuesOpenAndOkNamesTheFirstBadField)
{
    // The extremes of a 16-bit value and codes beyond the known choices: the dialogs must open on
    // them without failing and leave the complaint to OK.
    doc().ImgShiftFronSide.nX = -32768;
    doc().ImgShiftFronSide.byHShift = 7;
    doc().ImgShiftBackSide.nY = 32767;
    doc().ImgShiftFronSide.nInterval2 = 30000;
    doc().ImgShiftFronSide.bImgShiftPOD_Precision = 9;
    work().PreciseIntervalMm = 99999;
    for (int id : {DLG_IMAGE_SHIFT_MFP, DLG_IMAGE_SHIFT_POD, DLG_IMAGE_SHIFT_POD2}) {
        SCOPED_TRACE(id);
        PlatResetScript();
        // Cleared for each dialog, so that the count of 1 at the end of the loop applies to that
        // kind alone. Cancel puts the bad values back, and the next kind starts from the same
        // block.
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kShiftCaption);
        PlatScriptClose(IDOK);
        look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1258)) << "the front horizontal shift fails first"; });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(id), IDCANCEL);
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    }
}

TEST_F(ImageShiftDlgs, OpenerPicksTheKindsDialogAndTheStartTab)
{
    EXPECT_EQ(ImageShiftTemplateFor(1), DLG_IMAGE_SHIFT_MFP);
    EXPECT_EQ(ImageShiftTemplateFor(2), DLG_IMAGE_SHIFT_POD);
    EXPECT_EQ(ImageShiftTemplateFor(3), DLG_IMAGE_SHIFT_POD2);
    EXPECT_EQ(ImageShiftTemplateFor(4), 0);
    // No script is queued for this call: with an unknown kind it must return 0 at once, without a
    // dialog that would wait for input.
    EXPECT_EQ(OpenImageShiftDlg(nullptr, &psp, 7), 0) << "other kinds open nothing";
    doc().nDuplex = 3;
    PlatScriptOnDialog(0, kShiftCaption);
    look([&](HWND d) { EXPECT_EQ(tab_sel(d), 1) << "a booklet starts on the second page"; });
    PlatScriptClose(IDOK);
    EXPECT_EQ(OpenImageShiftDlg(nullptr, &psp, 2), IDOK);
    // Checked after the dialog has closed: the opener must not leave the sheet's preview frozen.
    EXPECT_FALSE(IsSheetPreviewFrozen(&psp));
}

}  // namespace
