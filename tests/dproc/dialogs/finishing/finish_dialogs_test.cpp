// The Finish page's detail dialogs for perfect binding, job offset and ring binding, run from their
// VARNEL_S templates over a sheet whose blocks start from the built-in defaults, with the sample
// model attached. VARNEL_D's cover-tray answers are replaced by the test where the marks matter.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/sheet_state.h"
#include "common/ui_device_model.h"
#include "dproc/dialogs/finishing/offset_setting_dlg.h"
#include "dproc/dialogs/finishing/perfect_binding_dlg.h"
#include "dproc/dialogs/finishing/ring_binding_dlg.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/static_option_names.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/sheet_page_fixture.h"

namespace {

using Look = std::function<void(HWND)>;
// The script hook takes a plain function pointer plus a void pointer, which a capturing lambda
// cannot be. The Look therefore travels by address and must stay alive until its step has run.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

// Counts message 1128 as it arrives at the owner window. SetUp zeroes it, and a test that opens
// several dialogs has to zero it again if it wants a count per opening.
LONG g_nChanged;
WNDPROC g_pfnOwner;
// Subclass procedure of the owner window. It only counts and passes everything on to the saved
// procedure, so the window otherwise behaves as an ordinary STATIC.
LRESULT CALLBACK owner_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == 1128) ++g_nChanged;
    return CallWindowProcW(g_pfnOwner, h, msg, wp, lp);
}

// VARNEL_D's cover-tray check as the test answers it: the trays whose codes are listed stop, and the
// print modes stop while g_bModesStop is set.
std::vector<LONG> g_stoppedTrays;
bool g_bModesStop;
LONG fake_max(const void*, const DWORD*) { return 21; }
// A return of 1 means stop and 0 means pass. For control 2311, the print mode combo, the tray list
// is ignored and only g_bModesStop decides. For other controls the tray code is looked up in
// g_stoppedTrays. The output pointers are left untouched.
LONG fake_cover_check(PageContext, const void*, LONG tray, LONG, WORD ctrl, LONG*, LONG*, LONG*, LONG*, LONG*, LONG*,
                      LONG*, LONG*, LONG, LONG*)
{
    if (ctrl == 2311) return g_bModesStop ? 1 : 0;
    for (LONG t : g_stoppedTrays)
        if (t == tray) return 1;
    return 0;
}

// The device model, the built-in defaults, the range table and the function table are shared by
// the whole process, and the tests write to all four. The fixture copies them before a test and
// puts them back afterwards, so a test may change them freely without affecting the next one.
class FinishDlgs : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        savedModel = *pUiDeviceModel;
        savedDefault = BuiltInDefaultOEMDev;
        // Copied by value, because set_spine_range edits the rows of the table in place.
        savedRanges.assign(g_RangeLimits, g_RangeLimits + cRangeLimits);
        savedMax = g_DDProc.apfn[DDP_DDProc_lGetMaxCheckValue];
        savedCheck = g_DDProc.apfn[DDP_DDProc_CheckStopPBCoverTray];
        sheet.state->bPermitted = TRUE;
        owner = CreateWindowExW(0, u"STATIC", u"page", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        // The old procedure has to be kept, since owner_proc forwards to it.
        g_pfnOwner = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(owner_proc)));
        g_nChanged = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
        // Tenths of a millimetre, so the width runs from 1.0 to 30.0 mm. A fixed range keeps the
        // expected texts independent of what the table held before.
        set_spine_range(10, 300);
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        BuiltInDefaultOEMDev = savedDefault;
        std::copy(savedRanges.begin(), savedRanges.end(), g_RangeLimits);
        g_DDProc.apfn[DDP_DDProc_lGetMaxCheckValue] = savedMax;
        g_DDProc.apfn[DDP_DDProc_CheckStopPBCoverTray] = savedCheck;
        PlatResetScript();
        PlatResetMessageBoxes();
        // A test that leaves a key held down would otherwise change how later tests see the
        // keyboard.
        PlatResetInputState();
        DestroyWindow(owner);
    }
    static void set_spine_range(LONG lo, LONG hi)
    {
        // Walks the whole table and changes every row of the section, not just the first match.
        // The comma joins both assignments into the one statement governed by the if.
        for (size_t i = 0; i < cRangeLimits; ++i)
            if (std::strcmp(g_RangeLimits[i].section, "PBSpinWidth") == 0) g_RangeLimits[i].nMin = lo, g_RangeLimits[i].nMax = hi;
    }
    // Runs the dialog modally and returns its result code, or -1 when the table has no row for the
    // template. The call comes back only once the dialog has closed, so the script that closes it
    // must be queued beforehand. The dialog procedure comes from the same table the program uses,
    // and the sheet's page structure is its parameter.
    INT_PTR open(int templateId)
    {
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, owner, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&sheet.psp));
    }
    // Queues a check that runs inside the dialog at this point of the script. Each Look has its
    // own heap block because the vector may move its elements when it grows, while the script
    // keeps the raw address. Lambdas that capture by reference need those locals to live until
    // open() has returned.
    void look(Look f)
    {
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    // Text of the i-th message box since the last reset, counted from zero. It is empty if there
    // was no such box, so a search in it fails instead of reading stale text.
    std::u16string box_text(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        return text;
    }
    // A model with the entry paper combo (type 1) or the cover size combo (type 2).
    void paper_combos(LONG type)
    {
        pUiDeviceModel->bEntryPaperName = 1;
        pUiDeviceModel->nEntryPaperType = type;
        pUiDeviceModel->bPBCoverSize = 1;
    }
    // Replaces both entries together; TearDown restores the real ones.
    void fake_cover_checks()
    {
        g_DDProc.apfn[DDP_DDProc_lGetMaxCheckValue] = reinterpret_cast<FARPROC>(fake_max);
        g_DDProc.apfn[DDP_DDProc_CheckStopPBCoverTray] = reinterpret_cast<FARPROC>(fake_cover_check);
    }

    pagetest::Sheet sheet{2309};
    HWND owner = nullptr;
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
    OEMDEV savedDefault;
    std::vector<RangeLimit> savedRanges;
    FARPROC savedMax = nullptr, savedCheck = nullptr;
};

// Dialogs open from a copy of their template: scripts find them by caption.
constexpr const WCHAR* kPBCaption = u"Perfect Binding Setting";
constexpr const WCHAR* kOffsetCaption = u"Offset Setting";
constexpr const WCHAR* kRingCaption = u"Ring Binding Setting";

// A control that does not exist also reads as disabled, because GetDlgItem then gives null. An
// expectation of false therefore does not prove that the control is there.
bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
bool visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
bool checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
// The buffer starts zeroed, so a missing control gives an empty string. Texts longer than 127
// characters are cut.
std::u16string text_of(HWND d, int id)
{
    WCHAR sz[128] = {};
    GetDlgItemTextW(d, id, sz, 128);
    return sz;
}

// ---- Perfect Binding ----------------------------------------------------------------------

TEST_F(FinishDlgs, PerfectBindingModelSwitchesChooseTheControlsShown)
{
    // The last two columns are the expected result. The first row has the cover size switch on yet
    // expects no size combo, since type 1 rules it out; the last has type 1 but no registered
    // papers, so neither combo shows.
    struct Case { const char* name; LONG entryNames, type, coverSize, glossy, crease; bool entry, size; } kCases[] = {
        {"type 1: registered papers only", 1, 1, 1, 1, 1, true, false},
        {"type 2 with cover sizes", 1, 2, 1, 0, 0, false, true},
        {"type 2 without cover sizes", 1, 2, 0, 1, 0, false, false},
        {"no registered papers", 0, 1, 1, 0, 1, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bEntryPaperName = c.entryNames;
        pUiDeviceModel->nEntryPaperType = c.type;
        pUiDeviceModel->bPBCoverSize = c.coverSize;
        pUiDeviceModel->bPBCoverGlossyMode = c.glossy;
        pUiDeviceModel->bCrease = c.crease;
        // Drops steps left over from the previous case, which would otherwise run against this
        // dialog.
        PlatResetScript();
        PlatScriptOnDialog(0, kPBCaption);
        look([&](HWND d) {
            EXPECT_EQ(visible(d, 3017), c.entry);
            EXPECT_EQ(visible(d, 3099), c.entry);
            EXPECT_EQ(visible(d, 3324), c.size);
            EXPECT_EQ(visible(d, 3325), c.size);
            EXPECT_EQ(visible(d, 3297), c.glossy != 0);
            for (int id : {3611, 3612, 3613}) EXPECT_EQ(visible(d, id), c.crease != 0) << id;
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_PERFECT_BINDING), IDCANCEL);
        // The expectations inside a look count only if the look ran. No pending steps means the
        // script was used up to its end.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

// Walks the cover mode through its items within one dialog, then opens the dialog once per tray
// code. The first part checks that controls follow a live change, the second that they follow the
// stored value at opening.
TEST_F(FinishDlgs, PerfectBindingCoverModeAndTrayDecideWhatIsEnabled)
{
    paper_combos(1);
    pUiDeviceModel->bCrease = 1;
    sheet.doc->nCoverMode = 1;
    sheet.doc->nCoverTray = 1;
    sheet.doc->nPBCoverCrease = 0;
    PlatScriptOnDialog(0, kPBCaption);
    // Items of the mode combo: Cover_Blank, Cover_Print_1, _2, _3.
    struct Step { int item; bool duplex, spine; } kModes[] = {{0, false, false}, {1, true, false}, {2, true, true},
                                                              {3, true, true}, {0, false, false}};
    for (const Step& s : kModes) {
        PlatScriptSelect(2311, s.item);
        // The looks run later, inside open(), when this loop is long over, so the step is captured
        // by value. The stored mode is the item plus one: item 2 is stored as 3. The list ends on
        // item 0 again to show that enabled controls are also disabled once more.
        look([&, s](HWND d) {
            // The unary plus gives EXPECT_EQ a promoted temporary instead of a reference to the
            // structure's field. A byte field then also prints as a number in a failure, not as a
            // character.
            EXPECT_EQ(+sheet.doc->nCoverMode, s.item + 1);
            EXPECT_EQ(enabled(d, 2314), s.duplex) << "item " << s.item;
            for (int id : {2318, 2319, 2320, 2321}) EXPECT_EQ(enabled(d, id), s.spine) << "item " << s.item << " id " << id;
        });
    }
    look([](HWND d) { EXPECT_FALSE(enabled(d, 3613)) << "the crease side follows the crease box"; });
    PlatScriptClick(3612);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nPBCoverCrease, 1);
        EXPECT_TRUE(enabled(d, 3613));
        // The count has run since SetUp, so a total of one also shows that the five mode picks
        // before the click did not each send the message.
        EXPECT_EQ(g_nChanged, 1) << "the page hears of a changed box";
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PERFECT_BINDING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);

    // The codes 20 and 21, and 25 and 26, sit on either side of a change: the registered papers
    // are offered at 20 and 26 but not at 21 and 25. Code 31 is refused again.
    struct Tray { LONG code; bool entry; } kTrays[] = {{1, true}, {20, true}, {21, false}, {25, false}, {26, true},
                                                       {31, false}};
    for (const Tray& t : kTrays) {
        sheet.doc->nCoverTray = BYTE(t.code);
        PlatResetScript();
        PlatScriptOnDialog(0, kPBCaption);
        look([&](HWND d) {
            EXPECT_EQ(enabled(d, 3017), t.entry) << "tray " << t.code;
            if (t.code > 1) {
                // With no matching row the combo has no selection, and CB_ERR is -1. Written back
                // as a byte it would turn the tray into 255, which is why the stored code is
                // compared after OK.
                EXPECT_EQ(SendDlgItemMessageW(d, 2313, CB_GETCURSEL, 0, 0), CB_ERR) << "no row has the code";
            }
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_PERFECT_BINDING), IDOK);
        EXPECT_EQ(+sheet.doc->nCoverTray, t.code) << "a stored tray outside the list is kept";
    }
}

// The width is stored in tenths of a millimetre as the text changes, but only while the text is a
// number in range. OK then checks the text itself, so a bad text cannot slip through behind the
// last good value.
TEST_F(FinishDlgs, PerfectBindingSpineWidthIsStoredOnlyInsideItsRange)
{
    // The width edit is enabled only for the stored modes 3 and 4.
    sheet.doc->nCoverMode = 3;
    sheet.doc->nSpinWidth_mm = 50;
    PlatScriptOnDialog(0, kPBCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 2321), u"mm[1.0...30.0]");
        EXPECT_EQ(text_of(d, 2319), u"5.0");
        // Hundredths are cut, not rounded: 30.05 mm is 300 tenths.
        SetDlgItemTextW(d, 2319, u"30.05");
        // SetDlgItemTextW notifies the dialog before it returns, so the field can be checked on
        // the next line.
        EXPECT_EQ(+sheet.doc->nSpinWidth_mm, 300);
        SetDlgItemTextW(d, 2319, u"12.3");
        EXPECT_EQ(+sheet.doc->nSpinWidth_mm, 123);
    });
    look([&](HWND d) {
        // The first two lie one tenth outside the limits, 301 and 9 against 300 and 10. The field
        // must still hold 123 after each of them, and the last one stays in the edit for the OK
        // that follows.
        for (const char16_t* bad : {u"30.1", u"0.9", u"", u"-1.0"}) {
            SetDlgItemTextW(d, 2319, bad);
            EXPECT_EQ(+sheet.doc->nSpinWidth_mm, 123) << "nothing stored";
        }
    });
    PlatScriptClick(IDOK);
    // The box is modal and opens from within the OK click, so its answer has to be the very next
    // step.
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 2319)) << "OK stays with the focus on the width"; });
    PlatScriptType(2319, u"2");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PERFECT_BINDING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // Exactly one box: the second OK, with 2 typed, passes without a warning and stores 20 tenths.
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string warning = box_text(0);
    EXPECT_NE(warning.find(u"from 1 to 30 mm"), std::u16string::npos) << std::string(warning.begin(), warning.end());
    EXPECT_EQ(+sheet.doc->nSpinWidth_mm, 20);
}

// Picking the custom size opens a second dialog from within the first. The test covers that
// nesting, the doubled notification that Enter causes, and the restore on Cancel after both
// dialogs have changed the block.
TEST_F(FinishDlgs, PerfectBindingCustomSizeOpensOnceWithEnterAndCancelRestoresIt)
{
    paper_combos(2);
    // The limits are in tenths of a millimetre like the sizes, so the 250 typed later becomes 2500
    // and lies inside the width range of 1000 to 3200.
    pUiDeviceModel->nPBUserPaperWidthMin = 1000, pUiDeviceModel->nPBUserPaperWidthMax = 3200;
    pUiDeviceModel->nPBUserPaperLengthMin = 1000, pUiDeviceModel->nPBUserPaperLengthMax = 4570;
    sheet.doc->nCoverMode = 2;
    sheet.doc->byPB_UserPaperUnit = 0;
    sheet.doc->sizPB_UserPaperMM.cx = 2100, sheet.doc->sizPB_UserPaperMM.cy = 2970;
    // The whole block is kept, because the check at the end compares bytes and so catches fields
    // the test never names.
    const OEMDEV before = *sheet.doc;
    PlatScriptOnDialog(0, kPBCaption);
    PlatScriptCall([](HWND, void*) { PlatSetKeyState(VK_RETURN, TRUE, FALSE); }, nullptr);
    PlatScriptSelect(3324, 1);   // the custom size, confirmed with Enter: the list reports the pick twice
    PlatScriptSelect(3324, 1);
    PlatScriptCall([](HWND, void*) { PlatSetKeyState(VK_RETURN, FALSE, FALSE); }, nullptr);
    look([&](HWND) {
        EXPECT_EQ(+sheet.doc->PBCoverPPFValue.nPPFIndex, 510);
        EXPECT_EQ(+sheet.doc->sizPB_UserPaperMM.cx, 2500);
        EXPECT_EQ(g_nChanged, 2) << "the size dialog's OK and the changed size each tell the page";
    });
    // Changes one more field, unrelated to the size, that Cancel has to bring back.
    PlatScriptClick(2314);
    PlatScriptClose(IDCANCEL);
    // These steps belong to the nested dialog and are matched by its caption. They run while the
    // first dialog is still handling the pick, so the new size is in place before the look queued
    // above.
    PlatScriptOnDialog(0, u"Cover Size");
    PlatScriptType(3328, u"250");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PERFECT_BINDING), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    int opened = 0;
    for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
        WCHAR line[256] = {};
        PlatGetScriptLog(i, line, 256);
        // rfind with position 0 matches only at the start of the line, so a line that merely
        // contains the word is not counted.
        if (std::u16string(line).rfind(u"open", 0) == 0) ++opened;
    }
    EXPECT_EQ(opened, 2) << "the cover dialog and the size dialog once";
    EXPECT_EQ(std::memcmp(sheet.doc, &before, sizeof(OEMDEV)), 0) << "Cancel restores every field";
}

// Default takes over the paper index and the width but leaves the custom size alone, and it does
// not send the change message. Every starting value differs from its default in at least one case,
// so an untouched field would show.
TEST_F(FinishDlgs, PerfectBindingDefaultClearsThePaperChoicesWithoutTellingThePage)
{
    paper_combos(2);
    sheet.doc->TrayEntryNameSetInfo.PBTaryEntryName.nEntryNameIndex = 4;
    sheet.doc->nSpinWidth_mm = 250;
    // In each row the result is the default's index, whatever the working one was: 510 goes to 0,
    // 0 goes to 510, and 7 goes to 0.
    struct Case { SHORT working, dflt, after; } kCases[] = {{510, 0, 0}, {0, 510, 510}, {7, 0, 0}};
    for (const Case& c : kCases) {
        sheet.doc->PBCoverPPFValue.nPPFIndex = c.working;
        sheet.doc->sizPB_UserPaperMM.cx = 2345;
        BuiltInDefaultOEMDev.PBCoverPPFValue.nPPFIndex = c.dflt;
        BuiltInDefaultOEMDev.nSpinWidth_mm = 30;
        // The count goes on over several openings, so it restarts here to cover this case alone.
        g_nChanged = 0;
        PlatResetScript();
        PlatScriptOnDialog(0, kPBCaption);
        PlatScriptClick(1032);
        look([&](HWND d) { EXPECT_EQ(text_of(d, 2319), u"3.0"); });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_PERFECT_BINDING), IDOK);
        EXPECT_EQ(+sheet.doc->PBCoverPPFValue.nPPFIndex, c.after) << c.working << " / " << c.dflt;
        EXPECT_EQ(+sheet.doc->sizPB_UserPaperMM.cx, 2345) << "the custom size itself stays";
        EXPECT_EQ(+sheet.doc->TrayEntryNameSetInfo.PBTaryEntryName.nEntryNameIndex, 0);
        EXPECT_EQ(+sheet.doc->nSpinWidth_mm, 30);
        EXPECT_EQ(g_nChanged, 0);
    }
}

// The marks live in the shared option rows, not in the sheet's block, so they outlast the dialog.
// A check that only ever set marks would leave old ones behind; the test switches the answers from
// stop to pass, first within one dialog and then between two openings.
TEST_F(FinishDlgs, CoverTrayMarksAreClearedWhenTheirCheckPassesAgain)
{
    fake_cover_checks();
    // Three trays, so that a row after the first two is marked too.
    PlainOptionItem trays[4] = {};
    const char* keys[] = {"Cover_Tray_1", "Cover_Tray_2", "Cover_Tray_3"};
    for (int i = 0; i < 3; ++i) {
        // Rows are walked by their own size in bytes, so it must be filled in. The fourth element
        // stays zero, and its empty key ends the list.
        trays[i].head.cb = sizeof(PlainOptionItem);
        std::strcpy(trays[i].head.key, keys[i]);
        trays[i].head.value = i + 1;
        trays[i].head.iconId = 32515;
        trays[i].head.name[0] = u'A' + i;
    }
    // Points at a local array, valid only during this test. TearDown puts the saved model back.
    pUiDeviceModel->pPBCoverTray = &trays[0].head;
    sheet.doc->nCoverTray = 1;
    const OptionItem* modes = FindStaticOptionTable("PBCoverMode");
    ASSERT_TRUE(modes);
    // One character per row of the mode table, 1 for a marked row. It steps by the size each row
    // states, because the rows may be larger than an OptionItem, and it stops at an empty key.
    const auto mode_marks = [&] {
        std::string s;
        for (const auto* r = reinterpret_cast<const BYTE*>(modes); reinterpret_cast<const OptionItem*>(r)->key[0];
             r += reinterpret_cast<const OptionItem*>(r)->cb)
            s += reinterpret_cast<const OptionItem*>(r)->mark ? '1' : '0';
        return s;
    };

    g_stoppedTrays = {3};
    g_bModesStop = true;
    PlatScriptOnDialog(0, kPBCaption);
    look([&](HWND) {
        EXPECT_EQ(+trays[2].head.mark, 1u);
        EXPECT_EQ(mode_marks(), "0111") << "the blank cover is never marked";
        // Changing the answers does nothing by itself; the marks are worked out anew when the next
        // step picks a tray.
        g_stoppedTrays.clear();
        g_bModesStop = false;
    });
    PlatScriptSelect(2313, 1);
    look([&](HWND) {
        EXPECT_EQ(+sheet.doc->nCoverTray, 2);
        // The pick was the second row, so a clear third mark shows that the rows are all checked
        // again and not just the chosen one.
        EXPECT_EQ(+trays[2].head.mark, 0u) << "the third tray passes now";
        EXPECT_EQ(mode_marks(), "0000");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PERFECT_BINDING), IDOK);

    // Across openings: marked at one opening, clear at the next.
    for (bool stop : {true, false}) {
        g_stoppedTrays = stop ? std::vector<LONG>{3} : std::vector<LONG>{};
        PlatResetScript();
        PlatScriptOnDialog(0, kPBCaption);
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_PERFECT_BINDING), IDCANCEL);
        // The dialog was cancelled, yet the mark set at its opening is still there: Cancel
        // restores the sheet's block, not the option rows.
        EXPECT_EQ(+trays[2].head.mark, stop ? 1u : 0u);
    }
}

// First checks the lookup of the picture on its own, then draws into a memory bitmap and reads
// back the recorded calls.
TEST_F(FinishDlgs, PerfectBindingSummaryDrawsTheCoverPicture)
{
    // For modes 2 and 4 duplex moves on by two: 11152 becomes 11154 and 11160 becomes 11162. Mode
    // 1 has the same picture either way. Mode 5 and a duplex value of 2 have none.
    struct Case { LONG duplex, mode; bool found; WORD picture; } kCases[] = {
        {1, 1, true, 11150}, {0, 1, true, 11150}, {1, 2, true, 11154}, {0, 2, true, 11152},
        {1, 4, true, 11162}, {0, 4, true, 11160}, {0, 5, false, 0}, {2, 1, false, 0},
    };
    for (const Case& c : kCases) {
        WORD pic = 0, mask = 0;
        EXPECT_EQ(FindPBSummaryPicture(c.duplex, c.mode, &pic, &mask) != FALSE, c.found) << c.duplex << "/" << c.mode;
        if (c.found) {
            EXPECT_EQ(pic, c.picture);
            // The mask is the resource right after its picture, for example 11155 for 11154.
            EXPECT_EQ(mask, c.picture + 1);
        }
    }
    sheet.doc->nCoverMode = 2;
    sheet.doc->bCoverDuplex = 0;
    PlatScriptOnDialog(0, kPBCaption);
    look([&](HWND d) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 300);
        // A fresh memory DC holds only a one-pixel monochrome bitmap, so a real one is selected
        // before drawing. Recording starts after that, which leaves the first recorded call to the
        // drawing itself.
        SelectObject(dc, bmp);
        PlatRecordDcCalls(dc, TRUE);
        DRAWITEMSTRUCT dis{};
        dis.CtlID = 3296;
        dis.hDC = dc;
        dis.hwndItem = GetDlgItem(d, 3296);
        GetClientRect(dis.hwndItem, &dis.rcItem);
        DrawPBSummary(d, &dis);
        std::vector<char> calls(1 << 16);
        PlatGetDcCalls(dc, calls.data(), DWORD(calls.size()));
        const std::string s = calls.data();
        // The tiles of the background, then the mask and the picture at the picture's size.
        EXPECT_EQ(s.rfind("BitBlt 2,2,", 0), 0u) << s;
        // The number is SRCAND in decimal, 0x008800C6, and 6684742 below is SRCINVERT, 0x00660046.
        // The AND with the mask clears the shape and the XOR then puts the picture into it, which
        // makes it look transparent around the edges.
        EXPECT_NE(s.find(",0,0,8913094\n"), std::string::npos) << "mask with SRCAND: " << s;
        EXPECT_NE(s.find(",0,0,6684742\n"), std::string::npos) << "picture with SRCINVERT: " << s;
        // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
        DeleteDC(dc);
        DeleteObject(bmp);
        ReleaseDC(nullptr, screen);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_PERFECT_BINDING), IDCANCEL);
}

// ---- Offset --------------------------------------------------------------------------------

TEST_F(FinishDlgs, OffsetFollowsCollationAndCopiesRelay)
{
    sheet.doc->bCollate = 0;
    sheet.doc->nCopies = 12;
    sheet.doc->bOffset_SortOn = 1;
    sheet.doc->bOffset_SortOffCopiesRelay = 0;
    sheet.doc->Offset_SortOffSheets = 3;
    PlatScriptOnDialog(0, kOffsetCaption);
    look([](HWND d) {
        for (int id : {3233, 3234, 3235, 3243, 3244, 3236, 3237, 3238, 3245, 3246, 3239})
            EXPECT_FALSE(enabled(d, id)) << id << " with uncollated output";
        for (int id : {3249, 3240, 3241, 3242}) EXPECT_TRUE(enabled(d, id)) << id;
        EXPECT_EQ(text_of(d, 3240), u"3");
    });
    // Turning the relay on replaces the count of 3 with the 12 copies and locks the edit, as the
    // number is no longer the user's to type.
    PlatScriptClick(3242);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->Offset_SortOffSheets, 12) << "the count follows the copies";
        EXPECT_EQ(text_of(d, 3240), u"12");
        EXPECT_FALSE(enabled(d, 3240));
    });
    PlatScriptClick(3242);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->bOffset_SortOffCopiesRelay, 0);
        EXPECT_EQ(+sheet.doc->Offset_SortOffSheets, 12) << "turned off, the count stays";
        EXPECT_TRUE(enabled(d, 3240));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_OFFSET_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);

    // The same sheet goes on with the values of the first half; only the collation changes, so now
    // the other group of controls must be the live one.
    sheet.doc->bCollate = 1;
    PlatResetScript();
    PlatScriptOnDialog(0, kOffsetCaption);
    look([](HWND d) {
        EXPECT_TRUE(checked(d, 3233));
        EXPECT_TRUE(enabled(d, 3234));
        EXPECT_FALSE(enabled(d, 3237));
        for (int id : {3249, 3240, 3242}) EXPECT_FALSE(enabled(d, id)) << id << " with collated output";
    });
    // Picks the second collated choice, stored as 2, which swaps the edit in use from 3234 to
    // 3237.
    PlatScriptClick(3236);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->bOffset_SortOn, 2);
        EXPECT_FALSE(enabled(d, 3234));
        EXPECT_TRUE(enabled(d, 3237));
        EXPECT_TRUE(enabled(d, 3239));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_OFFSET_SETTING), IDCANCEL);
    EXPECT_EQ(+sheet.doc->bOffset_SortOn, 1) << "Cancel restores the opening block";
}

// The dialog has three counts but only one applies at a time. OK must check that one and ignore
// the others, or a bad text in a disabled edit would block the user.
TEST_F(FinishDlgs, OffsetOkChecksOnlyTheCountInUse)
{
    sheet.doc->bCollate = 1;
    sheet.doc->bOffset_SortOn = 1;
    sheet.doc->Offset_SortOnCopies = 5;
    PlatScriptOnDialog(0, kOffsetCaption);
    // Both edits are out of use here and left empty on purpose, a text that would fail if OK
    // looked at it.
    PlatScriptType(3237, u"");
    PlatScriptType(3240, u"");
    PlatScriptType(3234, u"10000");
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3234), u"1000") << "four digits fit";
        EXPECT_EQ(+sheet.doc->Offset_SortOnCopies, 1000);
        // The length limit of an edit holds for typing but not for text set by the program. That
        // gets all five digits in and so tests the range check of the storing code, not the edit.
        SetDlgItemTextW(d, 3234, u"10000");
        EXPECT_EQ(+sheet.doc->Offset_SortOnCopies, 1000) << "10000 is not stored";
        SetDlgItemTextW(d, 3234, u"0");
        EXPECT_EQ(+sheet.doc->Offset_SortOnCopies, 1000);
    });
    PlatScriptType(3234, u"");
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3234)); });
    PlatScriptType(3234, u"9999");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_OFFSET_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u) << "the empty sheets edits are not checked";
    const std::u16string warning = box_text(0);
    EXPECT_NE(warning.find(u"from 1 to 9999"), std::u16string::npos) << std::string(warning.begin(), warning.end());
    EXPECT_EQ(+sheet.doc->Offset_SortOnCopies, 9999);

    // Uncollated, the uncollated count is the one checked.
    sheet.doc->bCollate = 0;
    PlatResetScript();
    // Box numbers start again from zero, so box_text(0) below is the new warning and not the one
    // from the first half.
    PlatResetMessageBoxes();
    PlatScriptOnDialog(0, kOffsetCaption);
    PlatScriptType(3240, u"0");
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3240)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_OFFSET_SETTING), IDCANCEL);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    // The uncollated count has its own, wider limit: 65535 where the collated one stops at 9999.
    EXPECT_NE(box_text(0).find(u"from 1 to 65535"), std::u16string::npos);
}

// The default block has the relay on together with a count of 7, while the sheet has 5 copies.
// Default must take both as they are and not run the relay, which would turn the 7 into 5.
TEST_F(FinishDlgs, OffsetDefaultTakesTheSixFieldsWithoutRelay)
{
    sheet.doc->bCollate = 0;
    sheet.doc->nCopies = 5;
    // Six different starting points are set, so that a field copied to the wrong place or left out
    // shows up.
    BuiltInDefaultOEMDev.bOffset_SortOn = 2;
    BuiltInDefaultOEMDev.Offset_SortOnCopies = 4;
    BuiltInDefaultOEMDev.Offset_SortOnSheets = 6;
    BuiltInDefaultOEMDev.bOffset_SortOnSheetsCopies = 1;
    BuiltInDefaultOEMDev.Offset_SortOffSheets = 7;
    BuiltInDefaultOEMDev.bOffset_SortOffCopiesRelay = 1;
    PlatScriptOnDialog(0, kOffsetCaption);
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3240), u"7") << "not the 5 copies";
        EXPECT_TRUE(checked(d, 3242));
        EXPECT_TRUE(checked(d, 3236));
        EXPECT_EQ(text_of(d, 3237), u"6");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_OFFSET_SETTING), IDOK);
    EXPECT_EQ(+sheet.doc->bOffset_SortOn, 2);
    EXPECT_EQ(+sheet.doc->Offset_SortOnCopies, 4);
    EXPECT_EQ(+sheet.doc->Offset_SortOnSheets, 6);
    EXPECT_EQ(+sheet.doc->bOffset_SortOnSheetsCopies, 1);
    EXPECT_EQ(+sheet.doc->Offset_SortOffSheets, 7);
    EXPECT_EQ(+sheet.doc->bOffset_SortOffCopiesRelay, 1);
}

// ---- Ring Binding ----------------------------------------------------------------------------

TEST_F(FinishDlgs, RingBindingFacesUnknownValuesAndDefault)
{
    // Neither radio stands for 5, so the front face opens with nothing checked, while the back
    // face has a normal 0.
    sheet.doc->bRB_FrontFace = 5;
    sheet.doc->bRB_BackFace = 0;
    PlatScriptOnDialog(0, kRingCaption);
    look([](HWND d) {
        EXPECT_FALSE(checked(d, 3483));
        EXPECT_FALSE(checked(d, 3484));
        EXPECT_TRUE(checked(d, 3488));
    });
    PlatScriptClick(3487);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->bRB_BackFace, 1);
        EXPECT_FALSE(checked(d, 3488));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_RING_BINDING), IDOK);
    EXPECT_EQ(+sheet.doc->bRB_FrontFace, 5) << "a face without a checked radio keeps its value";
    EXPECT_EQ(+sheet.doc->bRB_BackFace, 1);

    // Both defaults differ from what the first opening left, 5 and 1, so the click has to change
    // both faces.
    BuiltInDefaultOEMDev.bRB_FrontFace = 1;
    BuiltInDefaultOEMDev.bRB_BackFace = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, kRingCaption);
    PlatScriptClick(1032);
    look([](HWND d) {
        EXPECT_TRUE(checked(d, 3484));
        EXPECT_TRUE(checked(d, 3488));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_RING_BINDING), IDOK);
    EXPECT_EQ(+sheet.doc->bRB_FrontFace, 1);
    EXPECT_EQ(+sheet.doc->bRB_BackFace, 0);
}

// ---- all three -------------------------------------------------------------------------------

TEST_F(FinishDlgs, TemplatesHoldTheirControlsAndNoPermissionLocksThem)
{
    paper_combos(1);
    pUiDeviceModel->bPBCoverGlossyMode = 1;
    sheet.doc->nCoverTray = 1;   // a tray of the body: the registered papers are offered
    // The ids must exist, the locked ones must be disabled without permission, and the open ones
    // must stay usable. OK and Cancel, 1 and 2, stay open in each dialog so that it can still be
    // closed, while Default, 1032, is locked.
    struct Case { int templ; const WCHAR* caption; std::vector<int> ids, locked, open; } kCases[] = {
        {DLG_PERFECT_BINDING, kPBCaption,
         {3296, 3298, 2310, 2311, 2312, 2313, 3073, 3099, 3017, 3326, 3325, 3324, 3611, 3612, 3613, 3461, 3297, 2315,
          2314, 2316, 2317, 2318, 2319, 2320, 2321, 1, 2, 1032, 9},
         {2310, 2311, 2312, 2313, 2314, 2316, 2319, 2320, 3612, 3613, 1032},
         {3297, 3017, 1, 2, 9}},
        {DLG_OFFSET_SETTING, kOffsetCaption,
         {3247, 3233, 3234, 3235, 3243, 3244, 3236, 3237, 3238, 3245, 3246, 3239, 3248, 3249, 3240, 3241, 3250, 3251,
          3242, 1, 2, 1032, 9},
         {3247, 3233, 3234, 3235, 3243, 3244, 3236, 3237, 3238, 3245, 3246, 3239, 3248, 3249, 3240, 3241, 3250, 3251,
          3242, 1032},
         {1, 2, 9}},
        {DLG_RING_BINDING, kRingCaption, {3481, 3482, 3483, 3484, 3485, 3486, 3487, 3488, 1, 2, 1032, 9},
         {3482, 3483, 3484, 3486, 3487, 3488, 1032}, {1, 2, 9}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.templ);
        // Set before the opening, since SetUp grants the permission to the tests by default.
        sheet.state->bPermitted = FALSE;
        PlatResetScript();
        PlatScriptOnDialog(0, c.caption);
        look([&](HWND d) {
            // Existence is checked separately, because the check for locked controls would also
            // pass for a control that is missing from the template.
            for (int id : c.ids) EXPECT_TRUE(GetDlgItem(d, id)) << id;
            for (int id : c.locked) EXPECT_FALSE(enabled(d, id)) << id;
            for (int id : c.open) EXPECT_TRUE(enabled(d, id)) << id;
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(c.templ), IDCANCEL);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

}  // namespace
