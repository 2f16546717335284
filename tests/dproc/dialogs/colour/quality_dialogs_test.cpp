// The Quality page's Out Line and Color Adjustment dialogs, run from their VARNEL_S templates over a
// sheet of an installed queue with the sample model attached: what the model shows, the layout the
// Color Adjustment type gives, the edits' ranges, OK, Cancel and Default.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/queue_dialog_fixture.h"
#include "dproc/attached_ui_library.h"
#include "common/user_printer_key.h"
#include "dproc/stores/colours/color_cache.h"
#include "dproc/dialogs/colour/color_adjust_dlg.h"
#include "dproc/dialogs/colour/tone_curve_dlg.h"
#include "dproc/rules/constraint/feature_table.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/quality/outline_dlg.h"
#include "plat/commctrl.h"
#include "plat/sysinfo.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"
#include "dproc/ui_model_fixture.h"

namespace {

constexpr const WCHAR* kQueue = u"Quality Dialogs";
constexpr const WCHAR* kOutLine = u"Out Line";
constexpr const WCHAR* kColorAdjust = u"Color Adjustment";

bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
std::u16string text_of(HWND dlg, int id)
{
    // Holds up to 127 characters and the terminator, and stays empty if the control has no text.
    WCHAR sz[128] = {};
    GetDlgItemTextW(dlg, id, sz, 128);
    return sz;
}
// Screen coordinates are turned into the dialog's own, with the rectangle taken as two points.
// Rectangles from separate runs can then be compared wherever each window was placed.
RECT client_rect_of(HWND dlg, int id)
{
    RECT rc{};
    GetWindowRect(GetDlgItem(dlg, id), &rc);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}
// Includes the caption and frame; the tests use only the difference between two heights, where
// these cancel out.
LONG window_height(HWND dlg)
{
    RECT rc{};
    GetWindowRect(dlg, &rc);
    return rc.bottom - rc.top;
}

class QualityDlgs : public QueueDialogFixture {
protected:
    QualityDlgs() : QueueDialogFixture(kQueue, 105) {}
};

// ---- Out Line ----------------------------------------------------------------------------------

constexpr int IDC_SMOOTHING = 2344, IDC_THINNING = 3344, IDC_EDGE = 3346, IDC_TRAP = 3156, IDC_AREA = 3350;

TEST_F(QualityDlgs, OutLineShowsTheSwitchedBoxesAndOkLeavesTheHiddenOnes)
{
    // The arrays run in one order throughout: smoothing, thinning, edge type, trapping. In the
    // first case the area list is enabled although every visible box is off, because the hidden
    // thinning field is on and still counts.
    struct Case {
        const char* name;
        LONG sw[4];          // Smoothing, Thinning, EdgeType, AutoTrapping switches
        BYTE fields[4];
        bool areaEnabled;
        int click;           // a box clicked before OK, 0 for none
        BYTE after[4];
    } cases[] = {
        {"no Thinning: its box hidden, its field kept", {1, 0, 1, 1}, {0, 1, 0, 0}, true, IDC_SMOOTHING, {1, 1, 0, 0}},
        {"all four off: the area is disabled", {1, 1, 1, 1}, {0, 0, 0, 0}, false, 0, {0, 0, 0, 0}},
        {"a click turns the area on", {1, 1, 1, 1}, {0, 0, 0, 0}, false, IDC_TRAP, {0, 0, 0, 1}},
    };
    // These run in the same order as the arrays of a case, so one index picks the switch, the box,
    // its icon and its field.
    const int boxes[4] = {IDC_SMOOTHING, IDC_THINNING, IDC_EDGE, IDC_TRAP};
    const int icons[4] = {2343, 3345, 3347, 3159};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bSmoothing = c.sw[0];
        pUiDeviceModel->bThinning = c.sw[1];
        pUiDeviceModel->bEdgeType = c.sw[2];
        pUiDeviceModel->bAutoTrapping = c.sw[3];
        doc().bSmoothing = c.fields[0];
        doc().bThinning = c.fields[1];
        doc().bEdgeType = c.fields[2];
        doc().bAutoTrapping = c.fields[3];
        doc().nOutlineArea = 1;
        PlatResetScript();
        PlatScriptOnDialog(0, kOutLine);
        look([&](HWND d) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(visible(d, boxes[i]), c.sw[i] != 0) << boxes[i];
                EXPECT_EQ(visible(d, icons[i]), c.sw[i] != 0) << icons[i];
                // A hidden box's check mark says nothing, so only its field is compared, after OK.
                if (c.sw[i]) {
                    EXPECT_EQ(checked(d, boxes[i]), c.fields[i] != 0) << boxes[i];
                }
            }
            EXPECT_EQ(enabled(d, 3349), c.areaEnabled);
            EXPECT_EQ(enabled(d, IDC_AREA), c.areaEnabled);
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_AREA, CB_GETCURSEL, 0, 0), 1);
        });
        // In both cases with a click the area list must be enabled afterwards, whether it was
        // before or not.
        if (c.click) {
            PlatScriptClick(c.click);
            look([&](HWND d) { EXPECT_TRUE(enabled(d, IDC_AREA)); });
        }
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_OUTLINE), IDOK);
        const BYTE after[4] = {doc().bSmoothing, doc().bThinning, doc().bEdgeType, doc().bAutoTrapping};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], c.after[i]) << i;
        EXPECT_EQ(+doc().nOutlineArea, 1);
    }
}

// "Enable_JALocale" turns smoothing on for a user in country 81 only, and the box follows.
TEST_F(QualityDlgs, OutLineSmoothingForTheJapaneseLocaleOnly)
{
    // Loading another model below moves the global pointer, so the sample model's address is kept
    // to be set again.
    UiDeviceModel* attached = pUiDeviceModel;
    for (const auto& [country, shown] : {std::pair{u"81", true}, std::pair{u"44", false}}) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, country));
        LONG smoothing = -1;
        {
            // The model lives only inside these braces, so the one value needed is copied out
            // before it is freed.
            uitest::LoadedModel m(uitest::features({{"Smoothing", "Enable_JALocale"}}));
            smoothing = m.model()->bSmoothing;
        }
        pUiDeviceModel = attached;
        pUiDeviceModel->bSmoothing = smoothing;
        PlatResetScript();
        PlatScriptOnDialog(0, kOutLine);
        // A structured binding cannot be captured by reference in C++17, hence the copy under the
        // same name.
        look([&, shown = shown](HWND d) { EXPECT_EQ(visible(d, IDC_SMOOTHING), shown); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_OUTLINE), IDCANCEL);
    }
    // Takes the country back so that it does not carry over into later tests.
    PlatSetSystemFact(PLATFACT_COUNTRY, nullptr);
}

TEST_F(QualityDlgs, OutLineAreaWithoutARowKeepsTheDialogOpenCancelRestoresTheBlock)
{
    pUiDeviceModel->bThinning = 1;
    doc().bThinning = 0;
    doc().nOutlineArea = 77;   // no row of the list has it
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kOutLine);
    look([&](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, IDC_AREA, CB_GETCURSEL, 0, 0), CB_ERR); });
    PlatScriptClick(IDC_THINNING);
    // A click and not a close, because this OK is refused and the dialog has to stay open for the
    // next check.
    PlatScriptClick(IDOK);
    look([&](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_AREA));   // still open, the list wants a choice
        EXPECT_EQ(+doc().nOutlineArea, 77);
        EXPECT_EQ(+doc().bThinning, 1);
        // The box for thinning has already written its field by now. Cancel puts the whole block
        // back, so this change outside the dialog's own fields must vanish as well.
        doc().bCollate ^= 1;   // what a constraint pass changed elsewhere meanwhile
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_OUTLINE), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(QualityDlgs, OutLineDefaultCopiesItsFieldsFromTheDefaultBlock)
{
    for (LONG* sw : {&pUiDeviceModel->bSmoothing, &pUiDeviceModel->bThinning, &pUiDeviceModel->bEdgeType,
                     &pUiDeviceModel->bAutoTrapping})
        *sw = 1;
    // A copy, since the comparisons after the dialog need values that nothing in between could
    // change.
    const OEMDEV d0 = def();   // the printer's defaults, as the sheet reads them
    // Every field is set to the opposite of its default, so none can match by accident if Default
    // leaves it out.
    doc().bSmoothing = !d0.bSmoothing, doc().bThinning = !d0.bThinning, doc().bEdgeType = !d0.bEdgeType;
    doc().bAutoTrapping = !d0.bAutoTrapping, doc().nOutlineArea = d0.nOutlineArea == 1 ? 0 : 1;
    // A field the dialog does not show; it must come through Default and OK unchanged.
    doc().nCopies = WORD(d0.nCopies + 2);
    PlatScriptOnDialog(0, kOutLine);
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_EQ(checked(d, IDC_SMOOTHING), d0.bSmoothing != 0);
        EXPECT_EQ(checked(d, IDC_THINNING), d0.bThinning != 0);
        EXPECT_EQ(checked(d, IDC_TRAP), d0.bAutoTrapping != 0);
        // In this list a row's position equals the value it stores.
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_AREA, CB_GETCURSEL, 0, 0), LRESULT(d0.nOutlineArea));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_OUTLINE), IDOK);
    EXPECT_EQ(+doc().bSmoothing, +d0.bSmoothing);
    EXPECT_EQ(+doc().bThinning, +d0.bThinning);
    EXPECT_EQ(+doc().bEdgeType, +d0.bEdgeType);
    EXPECT_EQ(+doc().nOutlineArea, +d0.nOutlineArea);
    EXPECT_EQ(+doc().nCopies, d0.nCopies + 2);   // not a field of the dialog
}

// ---- Color Adjustment --------------------------------------------------------------------------

constexpr int IDC_DENSITY = 2360, IDC_BRIGHTNESS = 1453, IDC_CONTRAST = 1459, IDC_BRIGHTNESS_SLIDER = 1733;

// What one opening of the dialog measured. Rectangles are in the dialog's client coordinates, and
// the arrays run density, brightness, contrast.
struct Layout {
    RECT density, brightness, contrast, ok, separator;
    RECT centre[3];
    LONG height;
    bool shown[3];
};

TEST_F(QualityDlgs, ColorAdjustTypeChoosesTheRowsAndShortensTheDialog)
{
    // Opens the dialog once for the given type, notes the positions and cancels, so one
    // measurement leaves nothing behind for the next. The result is filled by reference while
    // open() runs and returned after it.
    auto measure = [&](LONG type) {
        Layout l{};
        pUiDeviceModel->nDlg_ColorAdjustType = type;
        PlatResetScript();
        PlatScriptOnDialog(0, kColorAdjust);
        look([&](HWND d) {
            l.density = client_rect_of(d, IDC_DENSITY);
            l.brightness = client_rect_of(d, IDC_BRIGHTNESS);
            l.contrast = client_rect_of(d, IDC_CONTRAST);
            l.ok = client_rect_of(d, IDOK);
            l.separator = client_rect_of(d, 1069);
            const int centres[3] = {2362, 2364, 2365};
            for (int i = 0; i < 3; ++i) l.centre[i] = client_rect_of(d, centres[i]);
            l.height = window_height(d);
            // A row counts as shown only if its edit and the two controls checked with it are all
            // visible, so a row hidden by halves fails the checks for a full one.
            l.shown[0] = visible(d, IDC_DENSITY) && visible(d, 2357) && visible(d, 2363);
            l.shown[1] = visible(d, IDC_BRIGHTNESS) && visible(d, 1452) && visible(d, 1457);
            l.shown[2] = visible(d, IDC_CONTRAST) && visible(d, 1458) && visible(d, 2365);
            EXPECT_FALSE(visible(d, 2366));   // the density row never shows its unit
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_COLOR_ADJUST), IDCANCEL);
        return l;
    };
    // Type 5 shows all three rows and is the layout the others are measured against.
    const Layout all = measure(5);
    // The height a missing row gives back is measured on the centre labels, which close each row.
    const LONG pitch = all.centre[2].bottom - all.centre[1].bottom, pitch2 = all.centre[2].bottom - all.centre[0].bottom;
    // With centre labels ending at 40, 70 and 100, one missing row gives back 30 and two give back
    // 60. A pitch of zero would let every comparison of shifted positions below pass without a
    // shift.
    ASSERT_GT(pitch, 0);
    EXPECT_TRUE(all.shown[0] && all.shown[1] && all.shown[2]);
    // A type such as 255 gets the full layout.
    EXPECT_EQ(measure(255).ok.top, all.ok.top);

    // Type 1 drops the density row: the other two move up by one place, and the buttons, the
    // separator and the lower edge follow by one pitch.
    const Layout one = measure(1);
    EXPECT_FALSE(one.shown[0]);
    EXPECT_TRUE(one.shown[1] && one.shown[2]);
    EXPECT_EQ(one.brightness.top, all.density.top);   // brightness where density was
    EXPECT_EQ(one.brightness.left, all.density.left);
    EXPECT_EQ(one.contrast.top, all.brightness.top);
    EXPECT_EQ(one.ok.top, all.ok.top - pitch);
    EXPECT_EQ(one.separator.top, all.separator.top - pitch);
    EXPECT_EQ(one.height, all.height - pitch);

    // Type 2 keeps density alone, already in the top place, so only what lies below the rows
    // moves, by two pitches.
    const Layout two = measure(2);
    EXPECT_TRUE(two.shown[0]);
    EXPECT_FALSE(two.shown[1] || two.shown[2]);
    EXPECT_EQ(two.density.top, all.density.top);
    EXPECT_EQ(two.ok.top, all.ok.top - pitch2);
    EXPECT_EQ(two.height, all.height - pitch2);
}

TEST_F(QualityDlgs, ColorAdjustLabelsAndLimitsFollowTheRanges)
{
    // The limit is the length of the longer bound as a user would type it: "-15" gives 3, "-100"
    // gives 4 and 0 gives 1. The plus sign of the upper label does not count, and even 0 has one
    // there.
    struct Case {
        LONG min, max;
        std::u16string minText, maxText;
        LRESULT limit;
    } cases[] = {{-15, 15, u"-15", u"+15", 3}, {-100, 0, u"-100", u"+0", 4}, {0, 0, u"0", u"+0", 1}};
    pUiDeviceModel->nDlg_ColorAdjustType = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        // Zero lies in all three ranges, so the dialog opens with a value that it may keep.
        doc().nMonoBrightness = 0;
        pUiDeviceModel->nBrightnessMin = c.min;
        pUiDeviceModel->nBrightnessMax = c.max;
        PlatResetScript();
        PlatScriptOnDialog(0, kColorAdjust);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, 1456), c.minText);
            EXPECT_EQ(text_of(d, 1457), c.maxText);
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_BRIGHTNESS, EM_GETLIMITTEXT, 0, 0), c.limit);
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_BRIGHTNESS_SLIDER, TBM_GETRANGEMIN, 0, 0), c.min);
            EXPECT_EQ(SendDlgItemMessageW(d, IDC_BRIGHTNESS_SLIDER, TBM_GETRANGEMAX, 0, 0), c.max);
            // Only values of the range are stored: 0...0, what a model without the section has, takes 0 alone.
            SetDlgItemTextW(d, IDC_BRIGHTNESS, u"1");
            // For -15 to 15 the 1 is stored, while for -100 to 0 and for 0 to 0 it is refused and
            // the field keeps its 0.
            EXPECT_EQ(+doc().nMonoBrightness, c.max >= 1 ? 1 : 0);
            SetDlgItemTextW(d, IDC_BRIGHTNESS, u"0");
            EXPECT_EQ(+doc().nMonoBrightness, 0);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_COLOR_ADJUST), IDCANCEL);
    }
}

// One script for two edits: a bad text is cut or refused while typing, OK reports the row that has
// no valid number, and the focus goes there. The entry number only labels the case in a failure.
TEST_F(QualityDlgs, ColorAdjustEditsStoreOnlyNumbersInRangeAndOkReportsTheRow)
{
    struct Case {
        LONG type;
        int edit;
        int entry;                 // the MessageStr entry OK adds
        std::u16string reported;   // what the box says after the general text
    } cases[] = {
        {5, IDC_BRIGHTNESS, 80, u"Enter a brightness from -100 to 100."},
        {2, IDC_DENSITY, 79, u"Enter a density from -3 to 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        pUiDeviceModel->nDlg_ColorAdjustType = c.type;
        doc().nMonoDensity = 0, doc().nMonoBrightness = 0, doc().nMonoContrast = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kColorAdjust);
        look([&](HWND d) {
            // The text is cut at the first character that cannot belong to a number, so "1a2"
            // leaves "1".
            SetDlgItemTextW(d, c.edit, u"1a2");
            EXPECT_EQ(text_of(d, c.edit), u"1");
            SetDlgItemTextW(d, c.edit, u"2000");   // out of range: not stored
            // A lone minus must be allowed to stand, as it begins a negative number, but it is no
            // number yet. That is the state in which OK is clicked.
            SetDlgItemTextW(d, c.edit, u"-");
            EXPECT_EQ(text_of(d, c.edit), u"-");
        });
        PlatScriptClick(IDOK);
        look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, c.edit)); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_COLOR_ADJUST), IDCANCEL);
        // Exactly one message for one click on OK; it opens with the general sentence and names
        // the row's range after it.
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        const std::u16string text = box_text(0);
        EXPECT_NE(text.find(c.reported), std::u16string::npos) << std::string(text.begin(), text.end());
        EXPECT_EQ(text.find(u"The value entered is out of range."), 0u);
    }
    // What the edits stored before Cancel put the block back.
    pUiDeviceModel->nDlg_ColorAdjustType = 5;
    PlatResetScript();
    PlatScriptOnDialog(0, kColorAdjust);
    look([&](HWND d) {
        SetDlgItemTextW(d, IDC_CONTRAST, u"1a2");
        EXPECT_EQ(+doc().nMonoContrast, 1);
        SetDlgItemTextW(d, IDC_CONTRAST, u"-");
        // The last valid number stays in the field while the edit holds only a minus.
        EXPECT_EQ(+doc().nMonoContrast, 1);
        SetDlgItemTextW(d, IDC_CONTRAST, u"-7");
    });
    // Brightness is still 0 here, since each round above set it so and ended with Cancel, so one
    // step to the right makes it 1.
    PlatScriptKey(IDC_BRIGHTNESS_SLIDER, VK_RIGHT);   // the slider moves the edit and the field
    look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_BRIGHTNESS), u"1"); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_COLOR_ADJUST), IDOK);
    EXPECT_EQ(+doc().nMonoContrast, -7);
    EXPECT_EQ(+doc().nMonoBrightness, 1);
}

TEST_F(QualityDlgs, ColorAdjustDefaultResetsAllThreeAndCancelUndoesIt)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 1;   // density hidden, yet reset
    doc().nMonoDensity = 2, doc().nMonoBrightness = 30, doc().nMonoContrast = -30;
    // Writes to the default block itself, so that the values Default must bring in are known.
    def().nMonoDensity = 0, def().nMonoBrightness = 0, def().nMonoContrast = 0;
    // Keeps the 2, 30 and -30 for the comparison after Cancel.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kColorAdjust);
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_EQ(+doc().nMonoDensity, 0);
        EXPECT_EQ(+doc().nMonoBrightness, 0);
        EXPECT_EQ(+doc().nMonoContrast, 0);
        EXPECT_EQ(text_of(d, IDC_BRIGHTNESS), u"0");
        EXPECT_EQ(text_of(d, IDC_CONTRAST), u"0");
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_COLOR_ADJUST), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

// Default runs the check only when it changed a value. Every check starts by resetting the selected
// device-option entry, which shows whether one ran.
TEST_F(QualityDlgs, ColorAdjustDefaultChecksOnlyWhenAValueChanged)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 5;
    const OEMDEV d0 = def();
    for (bool differ : {false, true}) {
        SCOPED_TRACE(differ);
        doc().nMonoDensity = d0.nMonoDensity, doc().nMonoBrightness = d0.nMonoBrightness;
        // One step beside the default is enough to make the values differ. The cast is for the
        // signed one-byte field.
        doc().nMonoContrast = int8_t(differ ? d0.nMonoContrast + 1 : d0.nMonoContrast);
        PlatResetScript();
        PlatScriptOnDialog(0, kColorAdjust);
        // The marker is set only once the dialog is open, so a check made while opening cannot
        // wipe it. Afterwards 5 means that no check ran, and -1 that one did.
        look([](HWND) { g_nSelectedDevOption = 5; });
        PlatScriptClick(1032);
        look([&](HWND) { EXPECT_EQ(g_nSelectedDevOption, differ ? -1 : 5); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_COLOR_ADJUST), IDCANCEL);
    }
}

// Without permission the rows are locked, and so is Default, which would reset their values.
TEST_F(QualityDlgs, ColorAdjustWithoutPermissionLocksRowsAndDefault)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 5;
    sheet->bPermitted = FALSE;
    PlatScriptOnDialog(0, kColorAdjust);
    // The lock covers edits, sliders and labels of the rows alike. OK stays enabled and still
    // closes the dialog with its usual result.
    look([&](HWND d) {
        for (int id : {2357, 2363, IDC_DENSITY, 2361, 1452, IDC_BRIGHTNESS_SLIDER, IDC_BRIGHTNESS, 1454, IDC_CONTRAST,
                       1734, 1460})
            EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_FALSE(enabled(d, 1032));
        for (int id : {IDOK, IDCANCEL, 9}) EXPECT_TRUE(enabled(d, id)) << id;
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_COLOR_ADJUST), IDOK);
}

// ---- Color Adjustment with tone curves ---------------------------------------------------------

constexpr int IDC_TONE_PATCH = 3834, IDC_TONE_IMG = 3784, IDC_TONE_RESTORE = 3781;

// Adds the printer's tone curves to the quality dialogs. Curves 11 and 12 are the printer's own;
// indexes from 1000 up are the model's fixed choices, such as 1000 for off and 1002 for the same
// curve as the image.
class ToneCurveDlg : public QualityDlgs {
protected:
    // The printer's curves as a previous fetch stored them for this user and printer.
    void stored_curves(const char16_t* defaultImg, const char16_t* defaultTxt)
    {
        auto rec = std::make_unique<MonoConfigRecord>();
        // The zeros also end the names, which are copied below without a terminator: "Gamma 1.8"
        // is nine characters, 18 bytes.
        std::memset(rec.get(), 0, sizeof *rec);
        rec->nToneCurves = 2;
        rec->aToneCurves[0].nNumber = 11;
        std::memcpy(rec->aToneCurves[0].szName, u"Gamma 1.8", 18);
        rec->aToneCurves[1].nNumber = 12;
        std::memcpy(rec->aToneCurves[1].szName, u"Gamma 2.2", 18);
        std::memcpy(rec->szDefaultImg, defaultImg, std::char_traits<char16_t>::length(defaultImg) * 2);
        std::memcpy(rec->szDefaultTxt, defaultTxt, std::char_traits<char16_t>::length(defaultTxt) * 2);
        ToneCurveCache& t = GetSheetWorkArea(&psp)->toneCache;
        // Emptied so the cache holds this record's curves alone before it is saved.
        std::memset(&t, 0, sizeof t);
        ASSERT_TRUE(StoreMonoConfigRecord(rec.get(), &t));
        ASSERT_TRUE(SaveToneCurveCache(&psp));
    }
    void set_curve(ColorInfoName& f, SHORT index, const char16_t* name)
    {
        f.nIndex = index;
        // Clears what a longer name left behind, as the tests compare whole blocks byte by byte.
        std::memset(f.szName, 0, sizeof f.szName);
        std::memcpy(f.szName, name, std::char_traits<char16_t>::length(name) * 2);
    }
};

TEST_F(ToneCurveDlg, RestoreTakesThePrinterDefaults)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 4;
    // A default is a name, either of a curve or one of two special words. "Gamma 2.2" becomes 12,
    // "OFF" becomes 1000 and "_SAMEASIMAGE" becomes 1002, which only the text side uses here.
    struct Case {
        const char* what;
        bool stored;
        const char16_t *img, *txt;
        SHORT wantImg, wantTxt;
    } const cases[] = {
        {"the printer's image curve, text same as image", true, u"Gamma 2.2", u"_SAMEASIMAGE", 12, 1002},
        {"image off", true, u"OFF", u"Gamma 1.8", 1000, 11},
        {"nothing stored: both off", false, u"", u"", 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored) {
            stored_curves(c.img, c.txt);
        } else {
            // Without its count the stored copy no longer loads. The key must exist to be opened,
            // which the two stored cases before this one have seen to, so this case has to stay
            // last.
            HKEY user = nullptr, k = nullptr;
            ASSERT_TRUE(OpenUserPrinterKey(h, &user));
            ASSERT_EQ(RegOpenKeyExW(user, u"Printer Resident\\ToneCurves", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
            RegDeleteValueW(k, u"ToneCurvesNum");
            RegCloseKey(k);
            RegCloseKey(user);
        }
        // Image starts on curve 11 and text on off, so the image selection has to change in all
        // three cases.
        set_curve(doc().MonoToneCrvImg, 11, u"Gamma 1.8");
        set_curve(doc().MonoToneCrvTxt, 1000, u"");
        PlatResetScript();
        PlatScriptOnDialog(0, kColorAdjust);
        PlatScriptClick(IDC_TONE_RESTORE);
        look([&](HWND d) {
            EXPECT_EQ(+doc().MonoToneCrvImg.nIndex, c.wantImg);
            EXPECT_EQ(+doc().MonoToneCrvTxt.nIndex, c.wantTxt);
            // The combos show the rows of the new indexes.
            const LRESULT sel = SendDlgItemMessageW(d, IDC_TONE_IMG, CB_GETCURSEL, 0, 0);
            ASSERT_GE(sel, 0);
            const auto* row = reinterpret_cast<const ColorResourceEntry*>(SendDlgItemMessageW(d, IDC_TONE_IMG, CB_GETITEMDATA, sel, 0));
            EXPECT_EQ(+row->nIndex, c.wantImg);
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_COLOR_ADJUST_TONE), IDOK);
    }
    // Without a stored copy the image list holds only the model's fixed choices.
    PlatResetScript();
    PlatScriptOnDialog(0, kColorAdjust);
    look([&](HWND d) {
        const LRESULT n = SendDlgItemMessageW(d, IDC_TONE_IMG, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const auto* row = reinterpret_cast<const ColorResourceEntry*>(SendDlgItemMessageW(d, IDC_TONE_IMG, CB_GETITEMDATA, i, 0));
            // The printer's curves, 11 and 12, would fall below 1000, so a single one left in the
            // list fails here.
            EXPECT_GE(+row->nIndex, 1000);
        }
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_COLOR_ADJUST_TONE), IDCANCEL);
}

TEST_F(ToneCurveDlg, TypedValuesOutsideTheirRangesAreNotStored)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 4;
    const LONG dmin = pUiDeviceModel->nDnstDensityMin, dmax = pUiDeviceModel->nDnstDensityMax;
    doc().nColorPatchPosAdjust = 0;
    doc().nMonoDensity = 0;
    PlatScriptOnDialog(0, kColorAdjust);
    look([&](HWND d) {
        // The cases run on one open dialog and build on each other: a refused text leaves the
        // number before it. 100 is stored, 101 and 1500 leave it at 100, and "-1a" is cut to -1.
        // The range is -100 to 100 with both ends allowed.
        struct Case {
            const char16_t* text;
            SHORT stored;
        } const cases[] = {{u"250", 0}, {u"100", 100}, {u"101", 100}, {u"1500", 100}, {u"-100", -100}, {u"-1a", -1}};
        for (const Case& c : cases) {
            SetDlgItemTextW(d, IDC_TONE_PATCH, c.text);
            // Prints four units of the text, the terminator among them for a short one, so each
            // text needs at least three characters.
            EXPECT_EQ(+doc().nColorPatchPosAdjust, c.stored) << std::string(c.text, c.text + 4);
        }
        SetDlgItemTextW(d, IDC_DENSITY, u"-1");
        // The sample model's range decides: -1 is stored if the lower end allows it, and otherwise
        // the field keeps its 0.
        EXPECT_EQ(+doc().nMonoDensity, dmin <= -1 ? -1 : 0);
        const LRESULT pos = SendDlgItemMessageW(d, 2363, TBM_GETPOS, 0, 0);
        const std::u16string over = u"9";   // past the range's top
        // The next step needs 9 to be out of range, which depends on the model, so this is made
        // sure of first. Neither the field nor the slider may then move.
        ASSERT_LT(dmax, 9);
        SetDlgItemTextW(d, IDC_DENSITY, over.c_str());
        EXPECT_EQ(+doc().nMonoDensity, dmin <= -1 ? -1 : 0);
        EXPECT_EQ(SendDlgItemMessageW(d, 2363, TBM_GETPOS, 0, 0), pos);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_COLOR_ADJUST_TONE), IDOK);
    EXPECT_EQ(+doc().nColorPatchPosAdjust, -1);
}

TEST_F(ToneCurveDlg, IccuRowHelpPermissionAndCancel)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 4;
    struct Case {
        LONG iccu;
        DWORD help;
    } const cases[] = {{0, 6153}, {1, 6154}};
    for (const Case& c : cases) {
        pUiDeviceModel->bColorAdjustUseICCU = c.iccu;
        PlatResetScript();
        PlatScriptOnDialog(0, kColorAdjust);
        look([&](HWND d) {
            for (int id : {3829, 3830, 3831}) EXPECT_EQ(visible(d, id), c.iccu != 0) << id;
        });
        // The number of calls so far is also the index of the next one, which is how the help call
        // is picked out below.
        const DWORD before = PlatGetShellCallCount();
        PlatScriptClick(9);
        look([&](HWND) {
            ASSERT_EQ(PlatGetShellCallCount(), before + 1);
            PlatShellCall call{};
            ASSERT_TRUE(PlatGetShellCall(before, &call, nullptr, 0, nullptr, 0));
            // The help topic follows the layout: 6154 when the ICCU row is shown, 6153 without it.
            EXPECT_EQ(call.dwData, c.help);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_COLOR_ADJUST_TONE), IDCANCEL);
    }

    // Without permission the density controls and Default lock with the rest; OK, Cancel, Help stay.
    sheet->bPermitted = FALSE;
    PlatResetScript();
    PlatScriptOnDialog(0, kColorAdjust);
    look([&](HWND d) {
        for (int id : {3771, 3775, 3834, 3781, 3784, 3790, 2363, 2360, 2361, 1032}) EXPECT_FALSE(enabled(d, id)) << id;
        for (int id : {1, 2, 9}) EXPECT_TRUE(enabled(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_COLOR_ADJUST_TONE), IDCANCEL);
    // Given back so the last part runs with the controls usable.
    sheet->bPermitted = TRUE;

    // A selection the printer no longer has is reset at opening; Cancel undoes that too.
    stored_curves(u"Gamma 2.2", u"OFF");
    // The stored curves are 11 and 12, so the opening check cannot find 40 and replaces it.
    set_curve(doc().MonoToneCrvImg, 40, u"Vanished");
    doc().nMonoScrImg = 1;
    // Taken before the dialog opens, with the vanished curve still selected, so Cancel must undo
    // the opening's own change too.
    const OEMDEV before = doc();
    PlatResetScript();
    PlatScriptOnDialog(0, kColorAdjust);
    look([&](HWND) { EXPECT_NE(+doc().MonoToneCrvImg.nIndex, 40); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_COLOR_ADJUST_TONE), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

}  // namespace

// ---- Color Adjustment with screens --------------------------------------------------------------

namespace screens {

// The screens the printer may lack are marked until its resources are known; choosing one is undone.
TEST_F(QualityDlgs, ScreensThePrinterMayLackAreMarkedBeforeAFetch)
{
    pUiDeviceModel->nDlg_ColorAdjustType = 3;
    // Row 0 is the one screen without a mark, so it is a selection the dialog accepts before a
    // fetch.
    doc().nColAdj_ScrImage = 0;
    // The two tab pages take the dialog's texts, its caption among them, and open first: a rule each.
    PlatScriptOnDialog(0, kColorAdjust);
    // This rule is used up by a page as well; the steps that follow belong to the third rule, the
    // dialog itself.
    PlatScriptOnDialog(0, kColorAdjust);
    PlatScriptOnDialog(0, kColorAdjust);
    look([&](HWND d) {
        const LRESULT n = SendDlgItemMessageW(d, 3397, CB_GETCOUNT, 0, 0);
        ASSERT_EQ(n, 5);
        for (LRESULT i = 0; i < n; ++i) {
            const auto* row = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, 3397, CB_GETITEMDATA, i, 0));
            EXPECT_EQ(row->mark != 0, i != 0) << i;
        }
    });
    // Row 4 is marked, so the choice is turned back: both the field and the list must be at 0
    // again.
    PlatScriptSelect(3397, 4);
    look([&](HWND d) {
        EXPECT_EQ(+doc().nColAdj_ScrImage, 0);
        EXPECT_EQ(SendDlgItemMessageW(d, 3397, CB_GETCURSEL, 0, 0), 0);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(228), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

}  // namespace screens
