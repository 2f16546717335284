// The screens-and-profiles Color Adjustment dialog (template 228) with its two tab pages, and the Color
// Management Detail dialog (229): the printer's resources fetched through VARNEL_D's stand-in, the
// selections they offer, and what Cancel and Restore put back.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/catalogue_fixture.h"
#include "common/user_printer_key.h"
#include "common/wrx_files.h"
#include "dproc/stores/colours/color_cache.h"
#include "dproc/dialogs/colour/color_screen_dlg.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/model/devicemodel/device_info_labels.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "plat/commctrl.h"
#include "plat/uiscript.h"

namespace {

using catalogue::Row;
using catalogue::narrow;

// Clears the whole field first so nothing of an earlier, longer text stays behind, then copies at
// most N - 1 characters. The last one is always left zero: "Soft" put into a field of four becomes
// "Sof".
template <size_t N>
void put(WCHAR (&field)[N], const char16_t* text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::char_traits<char16_t>::length(text), N - 1) * 2);
}

constexpr const WCHAR* kAdjust = u"Color Adjustment";
constexpr const WCHAR* kDetail = u"Color Management Detail";

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
// Each tab item carries the window of its page as its parameter. Controls on a page are children
// of that window and not of the dialog, so the tests go through here to reach them.
HWND page(HWND dlg, int i)
{
    TCITEMW item{};
    item.mask = TCIF_PARAM;
    SendDlgItemMessageW(dlg, 3418, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<HWND>(item.lParam);
}
LRESULT count(HWND dlg, int id) { return SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0); }
LRESULT cur(HWND dlg, int id) { return SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0); }
// A list view cell's text.
std::string cell(HWND list, int row, int col)
{
    WCHAR sz[128] = {};
    LVITEMW it{};
    // Only the column travels in the structure; the row goes in the message's first parameter.
    it.iSubItem = col;
    it.pszText = sz;
    it.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
    return narrow(sz);
}

// Opens the dialogs over a model built by hand in SetUp and a printer record built by
// build_record(). Nothing is fetched at the start: a test either calls stored_cache() to have an
// earlier fetch on hand or clicks the acquire button. look() queues checks that run while the
// dialog is open, and open() runs the whole script.
class ColorScreenDlg : public catalogue::CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string dir = VARNEL_DRIVER_DIR;
        res_ = LoadLibraryW((std::u16string(dir.begin(), dir.end()) + u"/VARNEL_S.DLL").c_str());
        ASSERT_TRUE(res_);
        savedRes_ = g_Framework.hDlgRes;
        g_Framework.hDlgRes = res_;
        sheet_->bPermitted = TRUE;
        // The value of a row is what the dialog stores in nIndex: 101, 102 or 103. The empty item
        // at the end closes the list.
        confs_ = {Row("ColAdj_ColConf_NoSet", 101, u"No setting"), Row("ColAdj_ColConf_Device", 102, u"Printer"),
                  Row("ColAdj_ColConf_Manual", 103, u"Manual"), {}};
        for (auto* l : {&scrImg_, &scrTxt_})
            *l = {Row("Dot1", 0, u"Dot 1"), Row("Dot2", 1, u"Dot 2"), Row("Line1", 2, u"Line 1"), Row("Line2", 3, u"Line 2"),
                  Row("Stochastic", 4, u"Stochastic"), {}};
        conv_ = {Row("CCD_RGBConv_Off", 1, u"Off"), Row("CCD_RGBConv_DevLink", 2, u"Device link"),
                 Row("CCD_RGBConv_Src", 3, u"Source"), {}};
        for (auto* l : {&rImg_, &rGraph_, &rText_}) *l = {Row("Pcpt", 3, u"Perceptual"), Row("Strt", 4, u"Saturation"), {}};
        // The model points into the vectors' own storage, so the lists must not grow or be
        // reassigned after this.
        model_.pColAdj_ColConf = &confs_[0].head;
        model_.pColAdj_ScrImage = &scrImg_[0].head;
        model_.pColAdj_ScrTextGraph = &scrTxt_[0].head;
        model_.pRGBConversion = &conv_[0].head;
        model_.pRGBRender_Image = &rImg_[0].head;
        model_.pRGBRender_Graph = &rGraph_[0].head;
        model_.pRGBRender_Text = &rText_[0].head;
        model_.bEntryColorConf = model_.bCCD_RGBDevLink = 1;
        model_.bDlg_ColorAdjust = 1;
        model_.nDlg_ColorAdjustType = 3;
        // Automatic acquisition is off, so a test decides for itself whether the printer is asked.
        devopt().nAutoAcquisition = 0;
        load_messages({7, 153, 154, 155, 156});
        build_record();
        // The default block comes from the printer each time it is asked for: the tests read it.
        std::memcpy(&doc(), &def(), sizeof(OEMDEV));
        doc().nColorMode = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        if (HasFailure())
            for (DWORD i = 0;; ++i) {
                // The script's log is printed only for a failed test, entry by entry until there
                // is none left, to show which step the dialog had reached.
                WCHAR line[256] = {};
                if (!PlatGetScriptLog(i, line, 256)) break;
                ADD_FAILURE() << "script: " << narrow(line);
            }
        PlatResetScript();
        // The device holds a bare pointer to rec_, which goes away with the fixture.
        d_->pColorConfigRec = nullptr;
        g_Framework.hDlgRes = savedRes_;
        if (res_) FreeLibrary(res_);
        CatalogueTest::TearDown();
    }
    // Returns the block itself and not a copy, so a change made through it is what Default and
    // Restore read next.
    OEMDEV& def() { return *GetSheetDefaultDMode(ctx()); }
    ColorResourceCache& cache() { return work().colorCache; }

    // The printer: two configurations, two tone curves, two profiles of each kind and its defaults.
    void build_record()
    {
        rec_ = std::make_unique<ColorConfigRecord>();
        ColorConfigRecord& r = *rec_;
        std::memset(&r, 0, sizeof r);
        r.nConfigs = 2;
        // Configurations and tone curves have numbers of their own (1 and 2, 5 and 6), whereas the
        // profiles below are known only by name and place in their array. Restore has to turn the
        // one kind into its number and the other into its position.
        r.aConfigs[0].nNumber = 1;
        put(r.aConfigs[0].szName, u"Office");
        r.aConfigs[1].nNumber = 2;
        put(r.aConfigs[1].szName, u"Vivid");
        r.nToneCurves = 2;
        r.aToneCurves[0].nNumber = 5;
        put(r.aToneCurves[0].szName, u"Soft");
        r.aToneCurves[1].nNumber = 6;
        put(r.aToneCurves[1].szName, u"Hard");
        r.nRGBSrcProfiles = r.nDestProfiles = r.nDevLinkProfiles = 2;
        put(r.aszRGBSrcProfiles[0], u"sRGB");
        put(r.aszRGBSrcProfiles[1], u"Wide");
        put(r.aszDestProfiles[0], u"Coated");
        put(r.aszDestProfiles[1], u"Plain");
        put(r.aszDevLinkProfiles[0], u"LinkA");
        put(r.aszDevLinkProfiles[1], u"LinkB");
        // The defaults are kept by name, so they must be looked up in the lists: "Hard" leads to
        // curve number 6 and "Wide" to position 1 of the source profiles.
        put(r.szDefaultToneCurve, u"Hard");
        put(r.szDefaultColorConfig, u"Vivid");
        put(r.szDefaultRGBSrcProfile, u"Wide");
        put(r.szDefaultDestProfile, u"Absent");   // not among the printer's destination profiles
        put(r.szDefaultDevLinkImg, u"LinkB");
        put(r.szDefaultDevLinkGraph, u"LinkA");
        put(r.szDefaultDevLinkText, u"LinkB");
        r.nDefaultDestProfMethod = 2;
        // Restoring this 2 turns the one-byte switch bCCD_AltCol on, as the Detail test checks.
        r.nDefaultAltColor = 2;
        r.nDefaultRenderImg = 4;
        r.nDefaultRenderGraph = 3;
        r.nDefaultRenderText = 4;
        r.nDefaultRGBConv = 1;
        for (LONG& a : r.anScreenAvail) a = 0;
    }
    // A previous fetch stored for this user and printer.
    void stored_cache()
    {
        // Emptied first so the cache holds this record alone. The record must be in the cache
        // before the heads are filled and the result is saved for the user. A failed assertion
        // ends only this helper, and the calling test goes on.
        std::memset(&cache(), 0, sizeof cache());
        ASSERT_TRUE(StoreColorConfigRecord(rec_.get(), &cache()));
        ASSERT_TRUE(FillColorResourceHeads(ctx()));
        ASSERT_TRUE(SaveColorResourceCache(ctx()));
    }
    // A stored copy without its default configuration does not load: the dialog opens unfetched.
    void forget_stored()
    {
        HKEY user = nullptr, k = nullptr;
        ASSERT_TRUE(OpenUserPrinterKey(h_, &user));
        // A key that does not open means nothing was stored yet, which serves as well as a deleted
        // value.
        if (RegOpenKeyExW(user, COLOR_RESIDENT_KEY, 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
            RegDeleteValueW(k, u"ColorConfigDefaultFileName");
            RegCloseKey(k);
        }
        RegCloseKey(user);
    }
    void look(std::function<void(HWND)> f)
    {
        // The script takes a plain function and a pointer, so the closure is parked here and its
        // address handed over. Each one is allocated on its own, so the address holds when the
        // vector grows. Closures that capture by reference need their variables alive until open()
        // returns.
        looks_.push_back(std::make_unique<std::function<void(HWND)>>(std::move(f)));
        PlatScriptCall([](HWND hDlg, void* pv) { (*static_cast<std::function<void(HWND)>*>(pv))(hDlg); }, looks_.back().get());
    }
    // Every step of the script has run by the time the dialog ends.
    INT_PTR open(int templateId = DLG_COLOR_ADJUST_SCREEN)
    {
        const INT_PTR r = run(templateId);
        // Steps left over mean the dialog closed early or a scripted window never came up, and
        // checks that never ran would otherwise pass unnoticed.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        return r;
    }
    INT_PTR run(int templateId)
    {
        return MyDialogBox(res_, nullptr, templateId,
                           templateId == DLG_COLOR_ADJUST_SCREEN ? ColorAdjustScreenDlgProc : ColorConfDetailDlgProc,
                           reinterpret_cast<LPARAM>(ctx()));
    }

    HMODULE res_ = nullptr, savedRes_ = nullptr;
    std::unique_ptr<ColorConfigRecord> rec_;
    std::vector<PlainOptionItem> confs_, scrImg_, scrTxt_, conv_, rImg_, rGraph_, rText_;
    std::vector<std::unique_ptr<std::function<void(HWND)>>> looks_;
};

// ---- Color Adjustment with screens and tab pages ----------------------------------------------------

TEST_F(ColorScreenDlg, ColourModeChoosesTheTabAndOnlyTheManualRowEnablesDetail)
{
    // Mode 1 opens on the second tab and modes 0 and 2 on the first. The tab's number is also its
    // page's, so 1 - tab is the page that must be hidden.
    struct Case {
        BYTE mode;
        int tab;
    } const cases[] = {{1, 1}, {0, 0}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        doc().nColorMode = c.mode;
        doc().ColAdj_ColConfInfo.nIndex = 102;
        PlatResetScript();
        PlatScriptOnDialog(0, kAdjust);
        look([&](HWND d) {
            EXPECT_EQ(SendDlgItemMessageW(d, 3418, TCM_GETCURSEL, 0, 0), c.tab);
            EXPECT_EQ(IsWindowVisible(page(d, c.tab)) != FALSE, true);
            EXPECT_EQ(IsWindowVisible(page(d, 1 - c.tab)) != FALSE, false);
        });
        // For mode 1 the dialog opened on the other tab, so the first is chosen here before its
        // controls are used.
        PlatScriptSelect(3418, 0);
        look([&](HWND d) {
            HWND conf = page(d, 0);
            EXPECT_TRUE(IsWindowVisible(conf));
            EXPECT_FALSE(enabled(conf, 3451));
            EXPECT_EQ(count(conf, 3393), 3);   // no printer configurations without a fetch
        });
        // Row 2 is the manual configuration, value 103, the one that enables the Detail button.
        // Row 0, value 101, disables it again further down.
        PlatScriptSelect(3393, 2);
        look([&](HWND d) {
            EXPECT_EQ(+doc().ColAdj_ColConfInfo.nIndex, 103);
            EXPECT_TRUE(enabled(page(d, 0), 3451));
        });
        PlatScriptSelect(3393, 0);
        look([&](HWND d) {
            EXPECT_EQ(+doc().ColAdj_ColConfInfo.nIndex, 101);
            EXPECT_FALSE(enabled(page(d, 0), 3451));
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(), IDOK);
    }
}

TEST_F(ColorScreenDlg, VanishedConfigurationIsReplacedAndCancelUndoesTheDetailToo)
{
    stored_cache();
    // Neither the printer's configurations (1 and 2) nor the model's (101 to 103) include 7, so
    // the opening check replaces it with 102, the printer's own setting.
    doc().ColAdj_ColConfInfo.nIndex = 7;
    put(doc().ColAdj_ColConfInfo.szName, u"Gone");
    doc().nCCD_DestProfMethod = 0;
    doc().nColAdj_ScrImage = 2;
    PlatScriptOnDialog(0, kAdjust);
    look([&](HWND d) {
        EXPECT_EQ(+doc().ColAdj_ColConfInfo.nIndex, 102);
        EXPECT_EQ(cur(d, 3397), 2);
        EXPECT_EQ(count(page(d, 0), 3393), 5);   // the model's three, then the printer's two
    });
    PlatScriptSelect(3397, 4);
    PlatScriptSelect(3393, 2);
    // This click opens the Detail dialog and returns once that has closed, so the next look
    // already sees what its OK stored.
    PlatScriptClick(3451);
    look([&](HWND) {
        EXPECT_EQ(+doc().nCCD_DestProfMethod, 2);
        EXPECT_EQ(+doc().nColAdj_ScrImage, 4);
    });
    PlatScriptClose(IDCANCEL);
    // The rule for the inner dialog stands last in the script but runs during the click on 3451
    // above. Its OK writes the method 2 into the shared block, and the outer Cancel must still
    // take it back.
    PlatScriptOnDialog(0, kDetail);
    PlatScriptSelect(3420, 2);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(), IDCANCEL);
    EXPECT_EQ(+doc().ColAdj_ColConfInfo.nIndex, 102);   // the opening's check stands
    EXPECT_EQ(+doc().nCCD_DestProfMethod, 0);
    EXPECT_EQ(+doc().nColAdj_ScrImage, 2);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

TEST_F(ColorScreenDlg, AcquireRefreshesBothPagesAndAFailedOneChangesNothing)
{
    // Without an answer the lists hold only the model's rows, three configurations and one curve.
    // An answer adds the printer's two to each, giving 5 and 3. The unanswered case comes first,
    // while the cache is still empty.
    struct Case {
        const char* what;
        BOOL answers;
        LRESULT configs, curves;
        std::vector<std::string> boxes;
        LONG filled;
    } const cases[] = {
        {"no answer", FALSE, 3, 1, {"M7/M154"}, 0},
        {"answered", TRUE, 5, 3, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        PlatResetMessageBoxes();
        // Decides whether the printer answers the request that the click on 3450 sends.
        d_->bMib2Ok = c.answers;
        d_->pColorConfigRec = rec_.get();
        PlatScriptOnDialog(0, kAdjust);
        PlatScriptClick(3450);
        look([&](HWND d) {
            EXPECT_EQ(+cache().bFilled, c.filled);
            EXPECT_EQ(count(page(d, 0), 3393), c.configs);
            EXPECT_EQ(count(page(d, 1), 3448), c.curves);
            EXPECT_EQ(boxes(), c.boxes);
            // The screens come from the model, so their number is the same with or without a
            // fetch.
            EXPECT_EQ(count(d, 3397), 5);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(), IDCANCEL);
    }
}

TEST_F(ColorScreenDlg, RestoreDeviceInformationOfTheToneCurvePage)
{
    // The wanted index is what Restore leaves behind: "Hard" is found as number 6, an unknown name
    // leaves the old 5, and without a fetch the model's 101 is taken.
    struct Case {
        const char* what;
        bool stored;
        const char16_t* defaultCurve;
        SHORT before, want;
    } const cases[] = {
        {"nothing fetched: no curve", false, u"Hard", 5, 101},
        {"the printer's default by its name", true, u"Hard", 5, 6},
        {"a default the list lacks changes nothing", true, u"Missing", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changed before stored_cache(), which is what carries the record into the cache and the
        // registry.
        put(rec_->szDefaultToneCurve, c.defaultCurve);
        if (c.stored) {
            stored_cache();
        } else {
            forget_stored();
        }
        doc().ColAdj_ToneCrvInfo.nIndex = c.before;
        // "Soft" is the name of curve 5, so index and name agree and the opening check finds the
        // selection in a fetched list.
        put(doc().ColAdj_ToneCrvInfo.szName, u"Soft");
        PlatResetScript();
        PlatScriptOnDialog(0, kAdjust);
        PlatScriptSelect(3418, 1);
        PlatScriptClick(3449);
        look([&](HWND d) {
            EXPECT_EQ(+doc().ColAdj_ToneCrvInfo.nIndex, c.want);
            const auto* row = reinterpret_cast<const ColorResourceEntry*>(
                SendDlgItemMessageW(page(d, 1), 3448, CB_GETITEMDATA, WPARAM(cur(page(d, 1), 3448)), 0));
            if (c.stored) {
                // The message answers CB_ERR, -1, when no row is selected; that must not be
                // followed as a pointer.
                ASSERT_TRUE(row && LRESULT(row) != CB_ERR);
                EXPECT_EQ(+row->nIndex, c.want);
            }
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(), IDOK);
    }
}

TEST_F(ColorScreenDlg, DefaultResetsAndWithoutPermissionItLocksWithTheRest)
{
    doc().nColAdj_ScrTextGraph = 3;
    // Starts from the manual configuration, whose Detail button is enabled, so its being disabled
    // afterwards shows that the page was brought up to date along with the block.
    doc().ColAdj_ColConfInfo.nIndex = 103;
    PlatScriptOnDialog(0, kAdjust);
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_EQ(+doc().nColAdj_ScrTextGraph, 0);
        EXPECT_EQ(+doc().ColAdj_ColConfInfo.nIndex, 102);
        EXPECT_EQ(cur(page(d, 0), 3393), 1);   // the page followed
        EXPECT_FALSE(enabled(page(d, 0), 3451));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(), IDOK);

    sheet_->bPermitted = FALSE;
    PlatResetScript();
    PlatScriptOnDialog(0, kAdjust);
    look([&](HWND d) {
        for (int id : {3450, 3397, 3445, 3418, 1032}) EXPECT_FALSE(enabled(d, id)) << id;
        // OK, Cancel and Help stay usable, since none of them sets a value.
        for (int id : {1, 2, 9}) EXPECT_TRUE(enabled(d, id)) << id;
        for (int id : {3393, 3451}) EXPECT_FALSE(enabled(page(d, 0), id)) << id;
        for (int id : {3448, 3449}) EXPECT_FALSE(enabled(page(d, 1), id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(), IDCANCEL);
    PlatResetScript();
    PlatScriptOnDialog(0, kDetail);
    look([&](HWND d) {
        for (int id : {3405, 3430, 3420, 3403, 3416, 1032}) EXPECT_FALSE(enabled(d, id)) << id;
        for (int id : {1, 2, 9}) EXPECT_TRUE(enabled(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_COLOR_CONF_DETAIL), IDCANCEL);
}

// Over the printer's configuration row the tip names the configuration the printer uses.
TEST_F(ColorScreenDlg, HoverTipOverThePrinterRowOnceFetched)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        // The unfetched round has to come first, because the stored copy would still be there for
        // it.
        if (filled) stored_cache();
        PlatResetScript();
        PlatScriptOnDialog(0, kAdjust);
        look([&](HWND d) {
            HWND conf = page(d, 0);
            HWND combo = GetDlgItem(conf, 3393);
            // Row 1 is the printer's own configuration, the only one this test asks a tip for.
            SendMessageW(combo, CB_SETCURSEL, 1, 0);
            // Stands in for a list dropped down by the user: the hook's shared state names the
            // combo, and -1 says that no row was hovered yet. The timer procedure is then called
            // directly, so nothing waits for a real timer.
            g_ComboHook.hDroppedCombo = combo;
            g_ComboHook.nLastHovered = -1;
            ComboTipTimerProc(conf, WM_TIMER, 0, 0);
            EXPECT_EQ(g_ComboHook.hHoverTip != nullptr, filled);
            if (filled) {
                WCHAR text[64] = {};
                TOOLINFOW ti{};
                ti.cbSize = sizeof ti;
                ti.hwnd = conf;
                ti.lpszText = text;
                SendMessageW(g_ComboHook.hHoverTip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&ti));
                EXPECT_EQ(narrow(text), "Vivid");
            }
            // The state is global and outlives this dialog, so it must not go on naming a combo
            // that is about to be destroyed.
            g_ComboHook.hDroppedCombo = nullptr;
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(), IDCANCEL);
    }
}

// ---- Color Management Detail ------------------------------------------------------------------------

TEST_F(ColorScreenDlg, DetailDeviceLinkSwitchShapesTheListAndTheConversion)
{
    // The device link adds four rows after the eighth, a heading at indent 1 and three entries at
    // indent 2, so 10 rows become 14. The last two rows stay at the outer level in both cases.
    struct Case {
        LONG devLink;
        int rows;
        std::vector<int> indents;
        SHORT storedAtOk;
    } const cases[] = {
        {0, 10, {0, 1, 1, 2, 2, 2, 1, 2, 0, 0}, 1},
        {1, 14, {0, 1, 1, 2, 2, 2, 1, 2, 1, 2, 2, 2, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devLink);
        model_.bCCD_RGBDevLink = c.devLink;
        // Conversion 2 is the device link itself. Where the model lacks it, the list offers two
        // rows, value 1 is selected in its place, and OK stores that 1.
        doc().nCCD_RGBConv = 2;
        PlatResetScript();
        PlatScriptOnDialog(0, kDetail);
        look([&](HWND d) {
            HWND list = GetDlgItem(d, 3400);
            ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), c.rows);
            for (int i = 0; i < c.rows; ++i) {
                LVITEMW it{};
                it.mask = LVIF_INDENT;
                it.iItem = i;
                SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
                EXPECT_EQ(it.iIndent, c.indents[size_t(i)]) << "row " << i;
            }
            EXPECT_EQ(count(d, 3405), c.devLink ? 3 : 2);
            const auto* row = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, 3405, CB_GETITEMDATA, WPARAM(cur(d, 3405)), 0));
            ASSERT_TRUE(row && LRESULT(row) != CB_ERR);
            EXPECT_EQ(row->value, c.devLink ? 2 : 1);
            for (int id : {3401, 3413, 3415, 3421}) EXPECT_EQ(IsWindowVisible(GetDlgItem(d, id)) != FALSE, c.devLink != 0) << id;
            // Nothing fetched: the default block's values.
            EXPECT_EQ(cell(list, 0, 1), "Source");
            // Rows 3 and 4 are the first two of the three entries at indent 2, and they take their
            // text from the render lists, where value 4 reads "Saturation".
            EXPECT_EQ(cell(list, 3, 1), "Saturation");
            EXPECT_EQ(cell(list, 4, 1), "Saturation");
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_COLOR_CONF_DETAIL), IDOK);
        EXPECT_EQ(+doc().nCCD_RGBConv, c.storedAtOk);
    }
}

TEST_F(ColorScreenDlg, DetailRestoreTakesThePrinterOrTheDefaultBlockAndCancelPutsBack)
{
    stored_cache();
    ASSERT_TRUE(StoreColorConfigRecord(rec_.get(), &cache()));
    // Each field starts away from the printer's default, so that Restore has something to change:
    // here 3 against the printer's 1.
    doc().nCCD_RGBConv = 3;
    doc().CCD_SelectDestProfInfo.nIndex = 0;
    put(doc().CCD_SelectDestProfInfo.szName, u"Coated");
    doc().bCCD_AltCol = 0;
    // Taken after the last change above, so Cancel has to bring back exactly this state, byte for
    // byte.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kDetail);
    look([&](HWND d) {
        HWND list = GetDlgItem(d, 3400);
        // The list shows the printer's defaults and not the document's values: the document still
        // has conversion 3, "Source", at this point. It also shows the name "Absent" although no
        // such profile is listed.
        EXPECT_EQ(cell(list, 0, 1), "Off");        // the printer's conversion
        EXPECT_EQ(cell(list, 1, 1), "Wide");
        EXPECT_EQ(cell(list, 7, 1), "Absent");
        EXPECT_EQ(cell(list, 12, 1), "Hard");
    });
    PlatScriptClick(3403);
    look([&](HWND d) {
        EXPECT_EQ(+doc().nCCD_RGBConv, 1);
        EXPECT_EQ(+doc().nCCD_RGBRender_Img, 4);
        EXPECT_EQ(+doc().nCCD_DestProfMethod, 2);
        EXPECT_EQ(narrow(doc().CCD_RGBSrcProfInfo.szName), "Wide");
        // A profile's index is its position counted from zero, so "Wide" is 1 and "LinkA" is 0,
        // while the tone curve below takes the curve's own number, 6.
        EXPECT_EQ(+doc().CCD_RGBSrcProfInfo.nIndex, 1);
        // A default the list lacks leaves the earlier choice standing, as for the tone curve page.
        EXPECT_EQ(narrow(doc().CCD_SelectDestProfInfo.szName), "Coated");   // "Absent" is not listed
        EXPECT_EQ(+doc().CCD_RGBDevLink_Graph.nIndex, 0);
        EXPECT_EQ(+doc().CCD_ToneCrvInfo.nIndex, 6);
        EXPECT_EQ(+doc().bCCD_AltCol, 1);
        EXPECT_TRUE(IsDlgButtonChecked(d, 3416));
        EXPECT_EQ(cur(d, 3430), 2);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_COLOR_CONF_DETAIL), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);

    // Nothing fetched: Restore copies the default block's values.
    forget_stored();
    // The copy in memory goes as well as the stored one, as either could supply the printer's
    // values.
    std::memset(&cache(), 0, sizeof cache());
    // These three differ from the default block, which Restore is expected to bring in: method 1
    // becomes 0, curve 3 becomes 101 and conversion 1 becomes 3.
    doc().nCCD_DestProfMethod = 1;
    doc().CCD_ToneCrvInfo.nIndex = 3;
    doc().nCCD_RGBConv = 1;
    PlatResetScript();
    PlatScriptOnDialog(0, kDetail);
    PlatScriptClick(3403);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_COLOR_CONF_DETAIL), IDOK);
    EXPECT_EQ(+doc().nCCD_DestProfMethod, 0);
    EXPECT_EQ(+doc().CCD_ToneCrvInfo.nIndex, 101);
    EXPECT_EQ(+doc().nCCD_RGBConv, 3);
}

// ---- the list's labels ------------------------------------------------------------------------------

TEST(DeviceInfoLabels, ReadWithinTheirFieldsAndLookedUpWithoutCase)
{
    // Longer than a label's field, to show that the text is cut and does not run into the next
    // row.
    const std::string longText(400, 'x');
    struct Case {
        const char* what;
        std::string source;
        BOOL loaded;
        DWORD rows;
    } const cases[] = {
        {"section present", "format sectioned\nsection CCD_Info_ListView entries\n  CCD_Info_RGBConv text=\"RGB\"\n"
                            "  CCD_Info_ToneCrv text=\"" + longText + "\"\n", TRUE, 2},
        {"section missing", "format sectioned\nsection Other entries\n  CCD_Info_RGBConv text=\"RGB\"\n", FALSE, 0},
    };
    // One table serves both cases, so the second also shows that a load without the section leaves
    // no rows of the first.
    DeviceInfoLabelTable t{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wrxtest::TempFile file(wrxtest::compile(c.source));
        auto f = wrxtest::open(file.path());
        ASSERT_TRUE(f);
        EXPECT_EQ(LoadDeviceInfoLabelsFrom(f.get(), &t), c.loaded);
        EXPECT_EQ(t.nRows, c.rows);
        if (!c.loaded) {
            EXPECT_EQ(FindDeviceInfoLabel(&t, "CCD_Info_RGBConv"), nullptr);
            continue;
        }
        EXPECT_EQ(narrow(FindDeviceInfoLabel(&t, "ccd_info_rgbconv")), "RGB");
        // The text is cut at whichever is smaller, the 259 characters the label keeps or the
        // longest string the file reader gives.
        EXPECT_EQ(narrow(FindDeviceInfoLabel(&t, "CCD_Info_ToneCrv")).size(), std::min<size_t>(259, WRX_MAX_STRINGW));
        EXPECT_EQ(FindDeviceInfoLabel(&t, "CCD_Info_AltCol"), nullptr);
    }
    FreeDeviceInfoLabels(&t);
    // A file that could not be opened counts as a failed load, even with a table that was just
    // freed.
    EXPECT_EQ(LoadDeviceInfoLabelsFrom(nullptr, &t), FALSE);
}

}  // namespace
