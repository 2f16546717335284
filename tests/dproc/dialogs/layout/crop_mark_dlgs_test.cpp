// The Layout page's detail dialogs (Binding Margin, Style, Booklet, Print Position, Print Type
// Details) and the Overlay page's Cropmark Setting, run from their VARNEL_S templates over a sheet
// whose blocks start from the built-in defaults, with the sample model attached; and the crop mark
// picture's plan of bitmaps and positions for the settings that decide it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "dproc/dialogs/layout/crop_mark_dlg.h"
#include "dproc/dialogs/layout/crop_mark_preview.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/static_option_names.h"
#include "common/sheet_state.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/sheet_page_fixture.h"

namespace {

// ---- the picture's plan -------------------------------------------------------------------

OEMDEV marks(SHORT pos, SHORT shape, SHORT length, SHORT offX, SHORT offY, SHORT imposition)
{
    // Starting from zeros leaves nDuplex, bNup and bLayout at 0, so these marks alone describe a
    // plain portrait sheet. The tests set those fields afterwards when they want a booklet, an nup
    // job or a poster.
    OEMDEV d{};
    d.nOrientation = 1;
    d.nCM_Position = pos;
    d.nCM_CornerType = shape;
    d.nCM_CornerLength = length;
    d.nCM_OffsetX = offX;
    d.nCM_OffsetY = offY;
    d.nCM_WithImposition = imposition;
    return d;
}

// Flattens a plan into one string per bitmap, "image/mask@x,y", so that a whole plan compares as a
// vector and a failure prints readable values. Orientation and background go out through the two
// pointers, either of which may be null.
std::vector<std::string> plan_of(const OEMDEV& d, bool* portrait = nullptr, WORD* back = nullptr)
{
    CropMarkPlan p;
    PlanCropMarkPreview(&d, &p);
    if (portrait) *portrait = p.bPortrait;
    if (back) *back = p.wBackground;
    std::vector<std::string> out;
    // nBlits bounds the read: entries past the count are not part of the plan, and the strings
    // keep the plan's own order, which the tests index into.
    for (int i = 0; i < p.nBlits; ++i)
        out.push_back(std::to_string(p.aBlits[i].wImage) + "/" + std::to_string(p.aBlits[i].wMask) + "@" +
                      std::to_string(p.aBlits[i].x) + "," + std::to_string(p.aBlits[i].y));
    return out;
}

TEST(CropMarkPlan, CornersShapesAndOffsets)
{
    // Positions count from the item's pixel 3,3; TL, BL, TR, BR in that order.
    EXPECT_EQ(plan_of(marks(1, 1, 100, 0, 0, 1)),
              (std::vector<std::string>{"11183/11184@50,24", "11181/11182@50,166", "11187/11188@140,24",
                                        "11185/11186@140,166"}));
    // Each row gives the image expected at the top left. Shapes 2 and 3 share 11207 at length 0,
    // although they differ at length 100, so the length must be looked at before the shape.
    struct Case { const char* name; SHORT shape, length; WORD tl; } kShapes[] = {
        {"shape 2", 2, 100, 11191}, {"shape 3", 3, 100, 11199}, {"an unknown shape draws the first", 9, 100, 11183},
        {"length 0 wins over the shape", 2, 0, 11207}, {"length 0, shape 3", 3, 0, 11207},
    };
    for (const Case& c : kShapes) {
        const auto p = plan_of(marks(1, c.shape, c.length, 0, 0, 1));
        ASSERT_EQ(p.size(), 4u) << c.name;
        // The image numbers have five digits, so the first five characters are the image alone,
        // without its mask and position.
        EXPECT_EQ(p[0].substr(0, 5), std::to_string(c.tl)) << c.name;
    }
    // Away from the page cell for a positive offset, into it for a negative one; only the sign counts.
    EXPECT_EQ(plan_of(marks(1, 1, 100, 5, 5, 1))[0], "11183/11184@46,20");
    // Without an offset this mark sits at 140,166 and now at 144,170, while the top left one goes
    // from 50,24 to 46,20: four pixels on both axes, in opposite directions.
    EXPECT_EQ(plan_of(marks(1, 1, 100, 5, 5, 1))[3], "11185/11186@144,170");
    EXPECT_EQ(plan_of(marks(1, 1, 100, -1, -1, 1))[0], "11183/11184@54,28");
    EXPECT_EQ(plan_of(marks(1, 1, 100, -1, -1, 1)), plan_of(marks(1, 1, 100, -50, -50, 1)));
}

TEST(CropMarkPlan, OrientationImpositionAndCentres)
{
    // Both start with a value that the first plan has to overwrite: true where a landscape picture
    // is expected, 0 where 11175 is.
    bool portrait = true;
    WORD back = 0;

    OEMDEV booklet = marks(1, 1, 100, 0, 0, 2);
    booklet.nDuplex = 3;
    EXPECT_EQ(plan_of(booklet, &portrait, &back).size(), 8u) << "Page imposition: both pages' corners";
    EXPECT_FALSE(portrait) << "a booklet turns the sheet";
    EXPECT_EQ(back, 11175);
    booklet.nCM_WithImposition = 3;
    EXPECT_EQ(plan_of(booklet).size(), 4u) << "Sheet imposition: the sheet's corners only";

    // nNup is a code and not a number of pages: 1 means two pages here, and the Style test below
    // gets 2 for four pages per sheet.
    OEMDEV twoUp = marks(1, 1, 100, 0, 0, 1);
    twoUp.bNup = 1;
    twoUp.nNup = 1;
    plan_of(twoUp, &portrait, &back);
    EXPECT_FALSE(portrait) << "a portrait 2up job is drawn landscape";
    EXPECT_EQ(back, 11174);
    twoUp.nNup = 6;
    plan_of(twoUp, &portrait);
    EXPECT_TRUE(portrait) << "from six pages up the document's orientation stays";

    OEMDEV poster = marks(1, 1, 100, 0, 0, 1);
    poster.bLayout = 1;
    poster.nLayoutMode = 8;
    // The sum is left open to show its parts: four corner marks and twelve more for the grid.
    // Sheet imposition, set below, drops the twelve and leaves the four.
    EXPECT_EQ(plan_of(poster, &portrait, &back).size(), 4u + 12u) << "the poster grid's marks";
    EXPECT_TRUE(portrait) << "a poster does not turn the sheet";
    EXPECT_EQ(back, 11505);
    poster.nCM_WithImposition = 3;
    EXPECT_EQ(plan_of(poster).size(), 4u);

    // Centre marks move out with a positive offset along the picture's long side.
    EXPECT_EQ(plan_of(marks(2, 1, 100, 5, 0, 1)),
              (std::vector<std::string>{"11177/11178@46,94", "11177/11178@148,94"}));
    // Position 3 asks for corners and centres together. The four corner marks come first in the
    // plan, which is why the centre marks are read as entries 4 and 5.
    OEMDEV land = marks(3, 1, 100, 0, -5, 1);
    land.nOrientation = 2;
    const auto p = plan_of(land);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[4], "11179/11180@94,54");
    EXPECT_EQ(p[5], "11179/11180@94,140");
}

TEST(CropMarkText, Syntax)
{
    // A sign or a point needs a digit to count as a number. A bare fraction such as .5 passes, but
    // not once a minus stands before it, and leading blanks are skipped without rescuing a lone
    // minus.
    struct Case { const char16_t* text; bool ok; } kCases[] = {
        {u"-", false}, {u"--", false}, {u"-.", false}, {u".", false}, {u"..", false}, {u".-", false},
        {u"  -", false}, {u"-1.5", true}, {u".5", true}, {u"-.5", false}, {u"12", true}, {u" 3.0", true},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CheckCropNumberText(c.text) != FALSE, c.ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

// ---- the dialogs --------------------------------------------------------------------------

using Look = std::function<void(HWND)>;
// The script takes a plain function and a pointer, so a lambda with captures travels as a pointer
// to its std::function and is called back here. That object must still exist when the step runs.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

// Counts the PSM_CHANGED messages that reach the owner window. It is a global because a window
// procedure has no access to the fixture; SetUp puts it back to 0 for each test.
LONG g_nChanged;
WNDPROC g_pfnOwner;
// Stands in front of the owner's own procedure: it counts the change notice and passes every
// message on, so the window otherwise behaves as before.
LRESULT CALLBACK owner_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == PSM_CHANGED) ++g_nChanged;
    return CallWindowProcW(g_pfnOwner, h, msg, wp, lp);
}

// Each test queues its script first and then calls open(), which runs the dialog modally while the
// script types, clicks and looks. Checks placed after open() see what the dialog left in the
// sheet's document block.
class CropMarkDlgs : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // The model is shared by the process and the tests change its fields, so a copy is kept
        // for TearDown to put back.
        savedModel = *pUiDeviceModel;
        // Without the permission the dialogs lock their controls, as the templates test at the end
        // shows, and the scripted typing and clicking would have nothing to act on.
        sheet.state->bPermitted = TRUE;
        std::memcpy(GetSheetDefaultDMode(&sheet.psp), sheet.doc, sizeof(OEMDEV));
        owner = CreateWindowExW(0, u"STATIC", u"page", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        g_pfnOwner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owner_proc)));
        g_nChanged = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        // Steps that were not reached hold pointers into looks, which is destroyed with the
        // fixture, so the script is emptied before that happens.
        PlatResetScript();
        PlatResetMessageBoxes();
        DestroyWindow(owner);
    }
    // Finds the dialog procedure through the table by template number and runs the dialog with the
    // sheet's page as its parameter. An unknown template fails the test and gives -1, which equals
    // neither IDOK nor IDCANCEL.
    INT_PTR open(int templateId)
    {
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        // The call is modal and comes back when the dialog ends, so the script queued beforehand
        // has to contain the step that closes it.
        return MyDialogBox(g_Framework.hDlgRes, owner, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&sheet.psp));
    }
    void look(Look f)
    {
        // Each function gets its own allocation because the script keeps its address: when the
        // vector grows, the unique_ptrs move but the functions stay where they are.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    // Gives the text of the i-th recorded message box, or an empty string if there is none, so
    // that a search for a phrase then fails instead of reading a missing record.
    std::u16string box_text(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        return text;
    }

    pagetest::Sheet sheet{157};
    HWND owner = nullptr;
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
};

bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
// IsWindowVisible also asks whether the parents are shown, so the answer means something only
// while the dialog is up, that is, from within a look.
bool visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
std::u16string text_of(HWND d, int id)
{
    WCHAR sz[128] = {};
    GetDlgItemTextW(d, id, sz, 128);
    return sz;
}

constexpr const WCHAR* kCropCaption = u"Cropmark Setting";
constexpr const WCHAR* kTypeCaption = u"Print Type Details";

TEST_F(CropMarkDlgs, CropMarkCenterDisablesTheCornerControlsAndOkStoresSignedOffsets)
{
    // The limits are in tenths of a millimetre: -5 and 10 appear in the label as -0.5 and 1.0.
    pUiDeviceModel->nCMOffsetXMin = -5;
    pUiDeviceModel->nCMOffsetXMax = 10;
    sheet.doc->nCM_Position = 1;
    sheet.doc->nCM_OffsetX = 0;
    PlatScriptOnDialog(0, kCropCaption);
    look([](HWND d) {
        EXPECT_EQ(text_of(d, 2648), u"-0.5 to 1.0 mm") << "the range label's format filled with both ends";
        for (int id : {2636, 2637, 2639, 2640}) EXPECT_TRUE(enabled(d, id)) << id;
    });
    PlatScriptSelect(2635, 1);   // Centres
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nCM_Position, 2);
        for (int id : {2636, 2637, 2639, 2640, 2641, 2642}) EXPECT_FALSE(enabled(d, id)) << id;
    });
    // Nothing typed on the way is stored either: "-" is no number, and -1 already means -10
    // tenths, below the limit of -5.
    PlatScriptType(2646, u"-1.5");
    look([&](HWND) { EXPECT_EQ(+sheet.doc->nCM_OffsetX, 0) << "-1.5 mm lies outside -0.5 .. 1.0"; });
    // This OK raises the range warning while the click is still being handled, so the answer to
    // the box is queued directly after it and the look at the focus only then.
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 2646)) << "the warning leaves the focus on the field"; });
    PlatScriptType(2646, u"-0.5");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(225), IDOK);
    // An empty script proves that the looks above did run; one left in the queue would have
    // checked nothing and failed nothing.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+sheet.doc->nCM_OffsetX, -5);
    const std::u16string warning = box_text(0);
    EXPECT_NE(warning.find(u"-0.5"), std::u16string::npos) << std::string(warning.begin(), warning.end());
    EXPECT_NE(warning.find(u"1.0"), std::u16string::npos);
}

TEST_F(CropMarkDlgs, CropMarkComboWithoutSelectionStopsOkAndCancelRestores)
{
    sheet.doc->nCM_WithImposition = 7;   // in no list
    sheet.doc->nCM_CornerLength = 100;
    PlatScriptOnDialog(0, kCropCaption);
    look([](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 2664, CB_GETCURSEL, 0, 0), CB_ERR); });
    // The length is kept in tenths of a millimetre, so 12.5 is stored as 125 while typing, and
    // Cancel below has a real change to undo.
    PlatScriptType(2640, u"12.5");
    look([&](HWND) { EXPECT_EQ(+sheet.doc->nCM_CornerLength, 125); });
    // No box answer follows this click: OK stops at the empty combo silently, and the box count of
    // 0 after the run confirms it.
    PlatScriptClick(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 2664)) << "OK stops at the combo without a choice"; });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(225), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    EXPECT_EQ(+sheet.doc->nCM_CornerLength, 100) << "Cancel puts the opening block back";
    EXPECT_EQ(+sheet.doc->nCM_WithImposition, 7);
}

TEST_F(CropMarkDlgs, PrintTypeSectionCountIsCheckedAtOk)
{
    sheet.doc->bBookletSplit = 1;
    sheet.doc->nBookletSplitUnit = 15;
    PlatScriptOnDialog(0, kTypeCaption);
    look([](HWND d) {
        EXPECT_EQ(text_of(d, 3743), u"[1...50]");
        EXPECT_TRUE(enabled(d, 3741));
    });
    // 0 lies just below the range of 1 to 50, so the block keeps 15 while the field shows 0, and
    // OK has to judge the text rather than the stored count.
    PlatScriptType(3741, u"0");
    look([&](HWND) { EXPECT_EQ(+sheet.doc->nBookletSplitUnit, 15) << "0 is stored nowhere"; });
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3741)); });
    // Unchecked over the bad count, the default count comes back and OK passes.
    PlatScriptClick(3739);
    look([](HWND d) {
        EXPECT_EQ(text_of(d, 3741), u"15");
        EXPECT_FALSE(enabled(d, 3741));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(234), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // The only warning came from the first OK. The second one passes because clearing the check
    // box had already replaced the bad text with 15.
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_NE(box_text(0).find(u"from 1 to 50"), std::u16string::npos);
    EXPECT_EQ(+sheet.doc->bBookletSplit, 0);
    EXPECT_EQ(+sheet.doc->nBookletSplitUnit, 15);
}

TEST_F(CropMarkDlgs, PrintTypeAdhesiveBindingTellsTheSheetAtOnce)
{
    // The model must offer adhesive binding for the click on its check box to take effect.
    pUiDeviceModel->bAdhesiveBind = 1;
    sheet.doc->bMusenToji = 0;
    PlatScriptOnDialog(0, kTypeCaption);
    PlatScriptClick(1230);
    look([&](HWND) {
        EXPECT_EQ(+sheet.doc->bMusenToji, 1);
        EXPECT_EQ(g_nChanged, 1) << "the sheet learns of it before OK";
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(234), IDCANCEL);
    EXPECT_EQ(+sheet.doc->bMusenToji, 0) << "Cancel still restores the opening block";
}

TEST_F(CropMarkDlgs, PrintTypeWithoutSectionsHidesThemAndKeepsAStoredCount)
{
    pUiDeviceModel->bBookletSplit = 0;
    sheet.doc->bBookletSplit = 0;
    sheet.doc->nBookletSplitUnit = 700;   // outside the range, and nothing to mend it with
    PlatScriptOnDialog(0, kTypeCaption);
    look([](HWND d) {
        for (int id = 3738; id <= 3743; ++id) EXPECT_FALSE(visible(d, id)) << id;
    });
    // The section controls are hidden, so OK neither warns about 700 nor replaces it.
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(234), IDOK);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    EXPECT_EQ(+sheet.doc->nBookletSplitUnit, 700);
}

// The dialog adjusts the stored direction on opening, before it takes the copy that Cancel
// restores. Order 1 with a landscape document becomes 3, the choice below makes it 4, and Cancel
// returns to 3 and not to 1.
TEST_F(CropMarkDlgs, BookletDirectionFollowsTheOrientationAndCancelKeepsTheAdjustment)
{
    sheet.doc->nOrientation = 2;
    sheet.doc->nBookletOrder = 1;
    PlatScriptOnDialog(0, u"Booklet Setting");
    look([](HWND d) {
        // A failed ASSERT leaves only this function. The script carries on and still closes the
        // dialog, so the test does not hang in the modal loop.
        ASSERT_EQ(SendDlgItemMessageW(d, 1590, CB_GETCOUNT, 0, 0), 2);
        const LRESULT i = SendDlgItemMessageW(d, 1590, CB_GETCURSEL, 0, 0);
        const auto* row = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(d, 1590, CB_GETITEMDATA, WPARAM(i), 0));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value, 3) << "a landscape document opens on the top edge";
    });
    PlatScriptSelect(1590, 1);
    PlatScriptClick(1406);
    look([&](HWND) {
        EXPECT_EQ(+sheet.doc->nBookletOrder, 4);
        EXPECT_EQ(+sheet.doc->bBookletBorder, 1);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(134), IDCANCEL);
    EXPECT_EQ(+sheet.doc->nBookletOrder, 3) << "Cancel keeps what the opening adjustment moved";
    EXPECT_EQ(+sheet.doc->bBookletBorder, 0);
}

TEST_F(CropMarkDlgs, PrintPositionOutsideTheChoicesIsKept)
{
    sheet.doc->nPrintPosition = 3;
    PlatScriptOnDialog(0, u"Print Position Setting");
    look([](HWND d) {
        // The three radios stand for the positions 0 to 2, so a stored 3 checks none of them, and
        // OK then has no choice to write.
        for (int id : {1892, 1893, 1894}) EXPECT_NE(IsDlgButtonChecked(d, id), UINT(BST_CHECKED)) << id;
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(163), IDOK);
    EXPECT_EQ(+sheet.doc->nPrintPosition, 3) << "no radio checked keeps the stored position";

    sheet.doc->nPrintPosition = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Print Position Setting");
    PlatScriptClick(1894);
    look([&](HWND) { EXPECT_EQ(+sheet.doc->nPrintPosition, 2); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(163), IDCANCEL);
    EXPECT_EQ(+sheet.doc->nPrintPosition, 0);
}

TEST_F(CropMarkDlgs, BindingMarginUnitsRangesAndTheSimplexBack)
{
    // Without the model's sections the range is 0 to 50 mm, 0.00 to 1.96 inch.
    std::vector<RangeLimit> saved(g_RangeLimits, g_RangeLimits + cRangeLimits);
    // Setting both ends to 0 makes the two sections count as absent, and the dialog falls back to
    // its built-in range. The table belongs to the process, hence the copy above and its return at
    // the end.
    for (const char* name : {"BindShift_Front", "BindShift_Back"})
        for (size_t i = 0; i < cRangeLimits; ++i)
            if (std::strcmp(g_RangeLimits[i].section, name) == 0) g_RangeLimits[i].nMin = g_RangeLimits[i].nMax = 0;
    sheet.doc->nDuplex = 1;
    sheet.doc->byBindingUnit = 0;
    sheet.doc->bBindingSame = 0;
    // Millimetres are whole and inches are hundredths, each in a field of its own: 10 mm is 0.39
    // inch, stored as 39. The back starts with other values, 3 and 12, so that the copy made on
    // opening can be seen.
    sheet.doc->nBindingUp = 10;
    sheet.doc->nBindingUp_Inch = 39;
    sheet.doc->nBindingDown = 3;
    sheet.doc->nBindingDown_Inch = 12;
    PlatScriptOnDialog(0, u"Binding Margin Setting");
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1347), u"mm [0...50]");
        for (int id : {1345, 1365, 1367, 1348, 1423}) EXPECT_FALSE(enabled(d, id)) << id << " on one-sided printing";
        EXPECT_EQ(+sheet.doc->nBindingDown, 10) << "the back takes the front's margin";
    });
    PlatScriptClick(1241);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1347), u"inch [0.00...1.96]");
        EXPECT_EQ(text_of(d, 1362), u"0.39");
    });
    PlatScriptClick(1240);
    look([&](HWND d) { EXPECT_EQ(text_of(d, 1362), u"10") << "and back to the same millimetres"; });
    // 51 is one over the limit. The warning comes at OK, after which 12 is typed and accepted.
    PlatScriptType(1362, u"51");
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1362)); });
    PlatScriptType(1362, u"12");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(117), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(+sheet.doc->nBindingUp, 12);
    EXPECT_EQ(+sheet.doc->nBindingDown, 12);
    // 12 mm is 0.472 inch, kept as 47. Typing in millimetres thus updates the inch field too, and
    // on one-sided printing the back receives both.
    EXPECT_EQ(+sheet.doc->nBindingDown_Inch, 47);

    // Cancel brings back what the dialog found, the simplex copy included.
    sheet.doc->bBindingSame = 0;
    sheet.doc->nBindingDown = 3;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Binding Margin Setting");
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(117), IDCANCEL);
    EXPECT_EQ(+sheet.doc->bBindingSame, 0);
    EXPECT_EQ(+sheet.doc->nBindingDown, 3);
    std::copy(saved.begin(), saved.end(), g_RangeLimits);
}

TEST_F(CropMarkDlgs, BindingMarginSameCopiesEachKeystrokeAndDefault)
{
    sheet.doc->nDuplex = 2;
    sheet.doc->byBindingUnit = 0;
    sheet.doc->bBindingSame = 1;
    // The sheet's default block is made afresh from the process default at each look.
    const OEMDEV savedDefault = BuiltInDefaultOEMDev;
    // Front and back defaults differ on purpose: a 7 in the back after Default can only be the
    // front's value, as its own default is 2.
    BuiltInDefaultOEMDev.bBindingSame = 1;
    BuiltInDefaultOEMDev.nBindingUp = 7;
    BuiltInDefaultOEMDev.nBindingDown = 2;
    BuiltInDefaultOEMDev.byBindingUnit = 0;
    PlatScriptOnDialog(0, u"Binding Margin Setting");
    PlatScriptType(1362, u"8");
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1365), u"8");
        EXPECT_FALSE(enabled(d, 1365)) << "Same leaves the back to the front";
    });
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nBindingDown, 7) << "Default with Same copies the front default";
        EXPECT_EQ(text_of(d, 1365), u"7");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(117), IDOK);
    // Put back before the last checks, since the default block is shared by the process. The
    // checks need only the sheet's own document.
    BuiltInDefaultOEMDev = savedDefault;
    EXPECT_EQ(+sheet.doc->nBindingUp, 7);
    EXPECT_EQ(+sheet.doc->nBindingDown, 7);
}

TEST_F(CropMarkDlgs, StyleListsFollowTheLayout)
{
    sheet.doc->bNup = 1;
    sheet.doc->nNup = 1;
    sheet.doc->nOrientation = 1;
    sheet.doc->nPageLayout = 0;
    PlatScriptOnDialog(0, u"Style Setting");
    look([](HWND d) { EXPECT_EQ(SendDlgItemMessageW(d, 1405, CB_GETCOUNT, 0, 0), 2); });
    PlatScriptSelect(1025, 1);   // 4 pages per sheet
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nNup, 2);
        // Order 0 belongs to the two-page list. Four pages per sheet have a list of their own with
        // four orders, the first of which has the value 4, so the stored order has to move along
        // with the layout.
        EXPECT_EQ(+sheet.doc->nPageLayout, 4) << "the order moves to the grid's first";
        EXPECT_EQ(SendDlgItemMessageW(d, 1405, CB_GETCOUNT, 0, 0), 4);
        const SheetWorkArea* w = GetSheetWorkArea(&sheet.psp);
        EXPECT_EQ(+w->nupOverride.bActive, 0) << "the overrides last only for the check";
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(116), IDOK);
    EXPECT_EQ(+sheet.doc->nNup, 2);
    EXPECT_EQ(+sheet.doc->byPosterPages, 1);

    // A poster layout shows the paste border instead of the order and borders; OK counts its sheets.
    sheet.doc->nNup = 8;
    // Starting from 1 shows that the 3 found after OK was worked out by the dialog from layout 8
    // and was not there before.
    sheet.doc->byPosterPages = 1;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Style Setting");
    look([](HWND d) {
        EXPECT_TRUE(visible(d, 1580));
        for (int id : {1404, 1405, 1837, 1578}) EXPECT_FALSE(visible(d, id)) << id;
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(116), IDOK);
    EXPECT_EQ(+sheet.doc->nNup, 8);
    EXPECT_EQ(+sheet.doc->byPosterPages, 3);

    // Without posters the rows go, and a stored poster code opens with no choice and stops OK.
    pUiDeviceModel->bPoster = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Style Setting");
    look([](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, 1025, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(SendDlgItemMessageW(d, 1025, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_TRUE(visible(d, 1580));
    });
    // As with the crop mark combo, a list without a choice stops OK by taking the focus, and the
    // dialog then has to be closed with Cancel.
    PlatScriptClick(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1025)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(116), IDCANCEL);
    EXPECT_EQ(+sheet.doc->nNup, 8);
}

TEST_F(CropMarkDlgs, TemplatesHoldTheirControlsAndNoPermissionLocksThem)
{
    // ids are the controls that must exist in the template, and locked are those that must be
    // disabled when the sheet lacks the permission. Cancel is checked separately, because it has
    // to stay usable.
    struct Case { int templ; const WCHAR* caption; std::vector<int> ids, locked; } kCases[] = {
        {225, kCropCaption,
         {2670, 2634, 2635, 2638, 2636, 2637, 2643, 2639, 2640, 2641, 2642, 3462, 2644, 2645, 2646, 2647, 2648, 2649,
          2650, 2661, 2662, 2665, 2663, 2664, 2667, 2666, 1, 2, 1032, 9},
         {2635, 2637, 2640, 2646, 2650, 2664, 2666, 1032}},
        {234, kTypeCaption, {3738, 3739, 3740, 3741, 3742, 3743, 3744, 3745, 2209, 1230, 1, 2, 1032, 9},
         {3739, 3741, 3745, 1230}},
        {116, u"Style Setting", {1235, 1022, 1025, 1112, 1580, 1404, 1405, 1837, 1578, 1407, 1, 2, 1032, 9},
         {1022, 1025, 1580, 1032}},
        {117, u"Binding Margin Setting",
         {1410, 1591, 1242, 1243, 1343, 1362, 1364, 1347, 1345, 1365, 1367, 1348, 1399, 1423, 1409, 1240, 1241, 1, 2,
          1032, 9},
         {1242, 1243, 1362, 1365, 1423, 1240, 1241, 1032}},
        {134, u"Booklet Setting", {1235, 1608, 1586, 1590, 1406, 1, 2, 1032, 9}, {1586, 1590, 1406, 1032}},
        {163, u"Print Position Setting", {1891, 1892, 3455, 1893, 3456, 1894, 1896, 1897, 1895, 1015, 1016, 1, 2, 1032, 9},
         {1892, 1893, 1894, 1895, 1032}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.templ);
        sheet.state->bPermitted = FALSE;
        PlatResetScript();
        PlatScriptOnDialog(0, c.caption);
        // Capturing c by reference is sound because open() runs the script within the same pass of
        // the loop.
        look([&](HWND d) {
            for (int id : c.ids) EXPECT_TRUE(GetDlgItem(d, id)) << id;
            for (int id : c.locked) EXPECT_FALSE(enabled(d, id)) << id;
            EXPECT_TRUE(enabled(d, IDCANCEL));
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(c.templ), IDCANCEL);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

TEST_F(CropMarkDlgs, PictureIsComposedOffScreenAndCopiedOnce)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC: a bitmap compatible with a fresh memory DC would be monochrome,
    // since such a DC starts with a one-bit bitmap selected.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 200);
    SelectObject(dc, bmp);
    // Recording starts after the bitmap is selected, so the log holds the preview's own calls. A
    // single BitBlt there means that the marks were drawn on another DC first.
    PlatRecordDcCalls(dc, TRUE);
    sheet.doc->nCM_Position = 3;
    const RECT item{0, 0, 196, 196};
    DrawCropMarkPreview(dc, &item, &sheet.psp);
    char calls[4096] = {};
    PlatGetDcCalls(dc, calls, sizeof calls);
    EXPECT_STREQ(calls, "BitBlt 0,0,196,196,0,0,13369376\n");
    // The marks are black on the white sheet: a corner mark's pixel.
    CropMarkPlan plan;
    PlanCropMarkPreview(sheet.doc, &plan);
    // The plan's positions are used directly as pixels of the target, which works because the item
    // starts at 0,0. The mask leaves just the three colour bytes.
    EXPECT_EQ(GetPixel(dc, plan.aBlits[0].x, plan.aBlits[0].y + 15) & 0xFFFFFF, 0u);
    // The DC goes first, because a bitmap cannot be deleted while it is still selected into one.
    DeleteDC(dc);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
}

}  // namespace
