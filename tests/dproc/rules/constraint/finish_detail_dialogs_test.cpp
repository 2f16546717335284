// The Finish page's centre-staple, crease and slit dialogs, run from their VARNEL_S templates over a
// sheet whose blocks start from the built-in defaults, with the sample model attached.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/sheet_state.h"
#include "dproc/rules/constraint/feature_table.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/dialogs/finishing/center_staple_dlg.h"
#include "dproc/dialogs/finishing/crease_setting_dlg.h"
#include "dproc/dialogs/finishing/finish_lengths.h"
#include "dproc/dialogs/finishing/slit_setting_dlg.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/static_option_names.h"
#include "plat/win.h"
#include "dproc/sheet_page_fixture.h"

namespace {

using Look = std::function<void(HWND)>;
// The script takes a plain function and a void pointer, so this hands the call on to the
// std::function behind the pointer. That Look must still be alive when the step runs inside the
// dialog's modal loop, which is why look() stores it in the fixture.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

constexpr const WCHAR* kStapleCaption = u"Center Staple Settings";
constexpr const WCHAR* kCreaseCaption = u"Crease Setting";
constexpr const WCHAR* kSlitCaption = u"Slit Setting";

// Each test fills sheet.doc, queues script steps and then calls open(), which blocks while the
// steps drive the dialog. Expectations inside a look() therefore run during open(), on the live
// controls and on the block the dialog edits in place. Lambdas capturing test locals by reference
// rely on those locals outliving the open() call.
class FinishDetailDlgs : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // The device model and the built-in defaults are globals that tests overwrite, so both are
        // copied here and put back in TearDown. Without that, one test's slit or crease defaults
        // would leak into the next.
        savedModel = *pUiDeviceModel;
        savedDefault = BuiltInDefaultOEMDev;
        // Controls are locked when this flag is FALSE, as the last test shows, so the other tests
        // need it set before they can type or click.
        sheet.state->bPermitted = TRUE;
        owner = CreateWindowExW(0, u"STATIC", u"page", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        // The script queue and the message box records are global too; clearing them here keeps
        // leftovers of an earlier test out of the pending-step and box counts.
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        BuiltInDefaultOEMDev = savedDefault;
        restore_entries();
        // An empty copy means add_wide_out_papers() did not run, so the catalogue is left as it
        // is.
        if (!savedOutPapers.empty())
            const_cast<dmode::PaperCatalog&>(dmode::ProcessPaperCatalog()).outPapers = savedOutPapers;
        PlatResetScript();
        PlatResetMessageBoxes();
        DestroyWindow(owner);
    }
    // Runs one dialog to its end and returns its result. The procedure is looked up by template
    // number, and the sheet's psp travels as the init parameter. A template without a row records
    // a failure and gives -1, which matches neither IDOK nor IDCANCEL, so the caller's comparison
    // fails as well.
    INT_PTR open(int templateId)
    {
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, owner, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&sheet.psp));
    }
    void look(Look f)
    {
        // Each Look gets its own heap block because the script keeps its raw address. Growing the
        // vector moves the unique_ptrs but not the Looks they own, so addresses queued earlier
        // stay valid.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    // Text of the box with index i, counted from 0 since the last reset. A box that was not
    // recorded gives an empty string, so a later comparison or find fails instead of reading stale
    // text.
    std::u16string box_text(DWORD i)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        return text;
    }
    static std::u16string message(int n)
    {
        WCHAR t[MSG_ENTRY_CCH] = {};
        GetMessageStr(n, t, MSG_ENTRY_CCH);
        return t;
    }
    // A MessageStr entry emptied for the test, as a model without it has it.
    void drop_entry(int n)
    {
        // The table is one flat block of fixed-width entries, so entry n starts n * MSG_ENTRY_CCH
        // characters in.
        auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_MESSAGE]));
        ASSERT_TRUE(p);
        // The text has to be saved before the next line writes the terminator over its first
        // character. Drop an entry at most once per test: a second drop would save an empty
        // string, and restore_entries(), which works in order, would leave the entry empty.
        dropped.push_back({n, std::u16string(p + n * MSG_ENTRY_CCH)});
        p[n * MSG_ENTRY_CCH] = 0;
        GlobalUnlock(g_MsgTables.ahTable[MSGTBL_MESSAGE]);
    }
    void restore_entries()
    {
        for (const auto& e : dropped) {
            auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_MESSAGE]));
            // The extra character copies the terminator back along with the text.
            std::memcpy(p + e.first * MSG_ENTRY_CCH, e.second.c_str(), (e.second.size() + 1) * sizeof(WCHAR));
            GlobalUnlock(g_MsgTables.ahTable[MSGTBL_MESSAGE]);
        }
        // Cleared so that a second call would have nothing left to write.
        dropped.clear();
    }
    // The sample model has no wide output sizes: two are added for the test and taken out again.
    void add_wide_out_papers()
    {
        auto& rows = const_cast<dmode::PaperCatalog&>(dmode::ProcessPaperCatalog()).outPapers;
        // Taken before the first push_back, so the copy holds just the model's own rows; TearDown
        // also reads a non-empty copy as the sign that rows were added.
        savedOutPapers = rows;
        dmode::OutPaperRow r{};
        // The one row object serves twice: push_back copies it, so changing the key and number
        // afterwards does not touch the row already added.
        std::strcpy(r.szKey, "OutA3W");
        r.nId = 302;
        rows.push_back(r);
        std::strcpy(r.szKey, "Out12x18W");
        r.nId = 303;
        rows.push_back(r);
    }
    // Finds the number of an output size by its key. An unknown key is reported as a non-fatal
    // failure and gives 0, so a test using a wide size has to call add_wide_out_papers() first.
    static LONG out_paper(const char* key)
    {
        for (const dmode::OutPaperRow& r : dmode::ProcessPaperCatalog().outPapers)
            if (std::strcmp(r.szKey, key) == 0) return r.nId;
        ADD_FAILURE() << "no output paper " << key;
        return 0;
    }
    // A saddle-stitched booklet on the output size given, slit on for all sheets.
    void booklet(const char* outKey, SHORT cx, SHORT top, SHORT bottom)
    {
        // The model must offer slitting and centre stapling as well as the document asking for
        // them, so both sides are set here.
        pUiDeviceModel->bSlit = 1;
        pUiDeviceModel->bSetCenterStaple = 1;
        sheet.doc->nPaperSize = 8;   // A3: of the large papers the four-staple window applies to
        sheet.doc->nOutPaperSize = SHORT(out_paper(outKey));
        // Lengths are in tenths of a millimetre: 2970 is 297.0 mm. The slit widths below use the
        // same unit.
        sheet.doc->sizOutPaper.cx = cx;
        sheet.doc->bSlit = 1;
        // 1 slits all sheets, while 2 slits the cover only; a test that wants 2 sets it after
        // calling booklet().
        sheet.doc->nSlit = 1;
        sheet.doc->bCenterStapleFold = 1;
        // Just the millimetre fields are written. A test that opens the dialog in inches has to
        // set the inch fields itself, or they keep what the sheet started with.
        sheet.doc->nTopSlitPostionMM = top;
        sheet.doc->nBottomSlitPostionMM = bottom;
    }

    pagetest::Sheet sheet{110};
    HWND owner = nullptr;
    std::vector<std::unique_ptr<Look>> looks;
    // Entry number and former text of each emptied message, in the order they were dropped.
    std::vector<std::pair<int, std::u16string>> dropped;
    UiDeviceModel savedModel;
    OEMDEV savedDefault;
    std::vector<dmode::OutPaperRow> savedOutPapers;
};

bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
// Anything other than BST_CHECKED counts as not checked.
bool checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
std::u16string text_of(HWND d, int id)
{
    WCHAR sz[128] = {};
    GetDlgItemTextW(d, id, sz, 128);
    return sz;
}
// Used for failure output alone: each UTF-16 unit is cut down to one char, so text outside ASCII
// comes out garbled there.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// ---- lengths ---------------------------------------------------------------------------------

TEST(FinishLengths, ReadAgainstTheRangeInEitherUnit)
{
    // The limits are in tenths of a millimetre whichever unit the text is in; results are tenths
    // of a millimetre and thousandths of an inch. The inch limits lie inside the millimetre ones:
    // 260 is 1023.6 thousandths and ends at 1023, 80 is 314.96 and starts at 315, and -10 gives
    // -39, so -0.04 inch is refused. The malformed rows have a leading part that would fit their
    // range (12.0, 1.0 and 1.2 mm), so it is their form that gets them refused.
    struct Case { const char16_t* text; int unit; LONG lo, hi; BOOL ok; LONG mm, inch; } kCases[] = {
        {u"26.0", FINISH_UNIT_MM, 80, 260, TRUE, 260, 1023},   // the rounded 1024 lies past the inch end
        {u"8.0", FINISH_UNIT_MM, 80, 260, TRUE, 80, 315},
        {u"7.9", FINISH_UNIT_MM, 80, 260, FALSE, 0, 0},
        {u"0.3", FINISH_UNIT_INCH, 80, 260, FALSE, 0, 0},      // below 0.315
        {u"0.5", FINISH_UNIT_INCH, 80, 260, TRUE, 127, 500},
        {u"-1.0", FINISH_UNIT_MM, -10, 10, TRUE, -10, -39},
        {u"-0.04", FINISH_UNIT_INCH, -10, 10, FALSE, 0, 0},
        {u"", FINISH_UNIT_MM, 80, 260, FALSE, 0, 0},
        {u"1-2", FINISH_UNIT_MM, -10, 10, FALSE, 0, 0},        // not a number: nothing read
        {u"12.", FINISH_UNIT_MM, 80, 260, FALSE, 0, 0},
        {u"1.2.3", FINISH_UNIT_MM, 0, 2900, FALSE, 0, 0},
    };
    for (const Case& c : kCases) {
        // Set anew for each row; for a refused text the outputs are not compared, so the zeros in
        // those rows are fillers.
        LONG mm = 0, inch = 0;
        EXPECT_EQ(ReadFinishLength(c.text, c.unit, c.lo, c.hi, &mm, &inch), c.ok) << narrow(c.text);
        if (c.ok) {
            EXPECT_EQ(mm, c.mm) << narrow(c.text);
            EXPECT_EQ(inch, c.inch) << narrow(c.text);
        }
    }
}

// ---- Center Staple ---------------------------------------------------------------------------

TEST_F(FinishDetailDlgs, CenterStapleIntensityFollowsTheSquareFoldAndTheTrackBar)
{
    sheet.doc->bSquareFold = 0;
    sheet.doc->nSquareFoldSpin = 0;
    sheet.doc->nCenterStapleCount = 0;
    // The intensity controls, track bar 3605 and edit 3609 among them, which are usable only while
    // the square fold box 3603 is checked.
    const int group[] = {3604, 3605, 3606, 3607, 3608, 3609, 3610};
    PlatScriptOnDialog(0, kStapleCaption);
    look([&](HWND d) {
        for (int id : group) EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_EQ(SendDlgItemMessageW(d, 3602, CB_GETCURSEL, 0, 0), 0);
    });
    // Checking the box enables the group, which the typing into 3609 in the next step depends on.
    PlatScriptClick(3603);
    PlatScriptType(3609, u"2");
    look([&](HWND d) {
        for (int id : group) EXPECT_TRUE(enabled(d, id)) << id;
        // The unary plus passes gtest a promoted copy, so no reference is bound to the struct's
        // field and a byte-sized field would print as a number.
        EXPECT_EQ(+sheet.doc->bSquareFold, 1);
        EXPECT_EQ(+sheet.doc->nSquareFoldSpin, 2);
        EXPECT_EQ(SendDlgItemMessageW(d, 3605, TBM_GETPOS, 0, 0), 2);
        // The track bar moved by the user: its position reaches the edit and the field.
        SendDlgItemMessageW(d, 3605, TBM_SETPOSNOTIFY, 0, -1);
        EXPECT_EQ(text_of(d, 3609), u"-1");
        EXPECT_EQ(+sheet.doc->nSquareFoldSpin, -1);
    });
    PlatScriptSelect(3602, 1);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CENTER_STAPLE), IDOK);
    // Shows that each queued step ran. Without this check a dialog that closed early would skip
    // the expectations in its looks and the test could still pass.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+sheet.doc->nCenterStapleCount, 1);
    EXPECT_EQ(+sheet.doc->nSquareFoldSpin, -1);

    // Cancel puts back what the dialog opened with; Default takes the three fields.
    BuiltInDefaultOEMDev.bSquareFold = 0;
    // The three defaults differ from what the first run stored (fold 1, intensity -1, count 1), so
    // a field that Default missed would show up below.
    BuiltInDefaultOEMDev.nSquareFoldSpin = 1;
    BuiltInDefaultOEMDev.nCenterStapleCount = 0;
    // Copied after the first dialog was accepted, so Cancel has to return to those accepted values
    // and not to the ones the test began with.
    const OEMDEV before = *sheet.doc;
    PlatResetScript();
    PlatScriptOnDialog(0, kStapleCaption);
    PlatScriptClick(1032);
    look([&](HWND d) {
        // The edit takes the default intensity even though the same click turns the square fold
        // off and greys the group.
        EXPECT_EQ(text_of(d, 3609), u"1");
        EXPECT_FALSE(checked(d, 3603));
        EXPECT_FALSE(enabled(d, 3605));
        EXPECT_EQ(+sheet.doc->nCenterStapleCount, 0);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CENTER_STAPLE), IDCANCEL);
    // Compares the whole block, so a change to any other field is caught too.
    EXPECT_EQ(std::memcmp(sheet.doc, &before, sizeof(OEMDEV)), 0);
}

TEST_F(FinishDetailDlgs, CenterStapleBadIntensityKeepsTheDialogOpen)
{
    struct Case { const char* name; bool entry; DWORD boxes; } kCases[] = {
        {"with the model's range text", true, 1}, {"without it", false, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The entry stays empty until TearDown, so the row that needs the text has to come first.
        if (!c.entry) drop_entry(455);
        sheet.doc->bSquareFold = 1;
        sheet.doc->nSquareFoldSpin = 7;   // a damaged setting: shown, never stored
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kStapleCaption);
        look([](HWND d) { EXPECT_EQ(text_of(d, 3609), u"7"); });
        PlatScriptClick(IDOK);
        // An answer is queued just where a box is expected, since the pending-step check below
        // wants each step used. Without the range text no box appears, yet OK is still refused and
        // the focus still goes to the edit.
        if (c.entry) PlatScriptAnswerBox(IDOK);
        look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3609)); });
        // A lone minus sign is no number and is refused like the 7 before it; -2 is the lowest
        // value accepted and lets the dialog close.
        PlatScriptType(3609, u"-");
        PlatScriptClick(IDOK);
        if (c.entry) PlatScriptAnswerBox(IDOK);
        PlatScriptType(3609, u"-2");
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_CENTER_STAPLE), IDOK);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        // OK is refused twice per row, once for 7 and once for the minus sign, so a row with the
        // text gives two boxes and the row without it none.
        EXPECT_EQ(PlatGetMessageBoxCount(), 2 * c.boxes);
        if (c.entry) {
            const std::u16string t = box_text(0);
            EXPECT_NE(t.find(u"from -2 to 2"), std::u16string::npos) << narrow(t);
        }
        EXPECT_EQ(+sheet.doc->nSquareFoldSpin, -2);
    }
}

TEST_F(FinishDetailDlgs, FourCenterStapleIsMarkedOnlyWhileTheLengthIsOutsideItsWindow)
{
    const OptionItem* shown = nullptr;
    // The records vary in size: each gives its own length in cb, so the walk steps in bytes and
    // not by sizeof(OptionItem). An empty key ends the table.
    for (const OptionItem* r = FindStaticOptionTable("CenterStapleCount"); r && r->key[0];
         r = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(r) + r->cb))
        if (std::strcmp(r->key, "FourCenterStaple") == 0) shown = r;
    ASSERT_TRUE(shown);
    add_wide_out_papers();
    // A3 across 297.0 mm: slits of 10.0 mm each leave 277.0 (short), none 297.0 (inside), and the
    // wide A3 with 5.1 mm more leaves 302.1 (long).
    struct Case { const char* out; SHORT slit; DWORD mark; } kCases[] = {
        {"SameAsOriginal", 100, 1}, {"SameAsOriginal", 0, 0}, {"OutA3W", 0, 1}, {"SameAsOriginal", 80, 0}};
    // The slit is taken off both edges: 297.0 less 2 x 10.0 is 277.0 and marked, while 2 x 8.0
    // leaves 281.0 and is not. The last row follows a marked one, so it also shows that the mark
    // is taken off again.
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.out) + " " + std::to_string(c.slit));
        booklet(c.out, 2970, c.slit, c.slit);
        PlatResetScript();
        PlatScriptOnDialog(0, kStapleCaption);
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_CENTER_STAPLE), IDCANCEL);
        // Read after the dialog has closed with Cancel: the mark sits in the shared option table
        // and stays there until a later opening works it out again.
        EXPECT_EQ(shown->mark, c.mark);
        // The feature table need not hold the option; where it does, its mark must agree with the
        // static table's.
        if (const OptionItem* o = FindFeatureOption(u"CenterStapleCount", "FourCenterStaple")) {
            EXPECT_EQ(o->mark, c.mark);
        }
    }
}

// ---- Crease ----------------------------------------------------------------------------------

TEST_F(FinishDetailDlgs, CreaseRangesFollowTheOutputLengthAndTheCount)
{
    // L is the output length in tenths of a millimetre, and n is one less than the number of
    // creases. The last crease ends at L less 46.0 mm in the shorter rows (2400 gives 1940, 2970
    // gives 2510), with each earlier one ending 1.0 mm sooner; 290.0 mm is the highest end here.
    // At 3360 and 4880 the first minimum is L less 330.0 mm, so 6.0 and 158.0, but one tenth more
    // brings it back to 7.0.
    struct Case { SHORT L, n; std::vector<CreaseRange> ranges; const char16_t* first; } kCases[] = {
        {2400, 0, {{70, 1940}}, u"[7.0...194.0]"},
        {3360, 0, {{60, 2900}}, u"[6.0...290.0]"},
        {4880, 0, {{1580, 2900}}, u"[158.0...290.0]"},
        {4881, 0, {{70, 2900}}, u"[7.0...290.0]"},
        {2970, 1, {{70, 2500}, {510, 2510}}, u"[7.0...250.0]"},
        {2970, 3, {{70, 2480}, {510, 2490}, {1010, 2500}, {1510, 2510}}, u"[7.0...248.0]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.L);
        sheet.doc->sizOutPaper.cy = c.L;
        sheet.doc->nCreasePos = c.n;
        sheet.doc->nCreaseUnit = 0;
        // The minimum of each later crease is the position before it plus 1.0 mm, so 500, 1000 and
        // 1500 give the 510, 1010 and 1510 in the table.
        sheet.doc->nCrease_One_Pos_MM = 500;
        sheet.doc->nCrease_Two_Pos_MM = 1000;
        sheet.doc->nCrease_Tri_Pos_MM = 1500;
        sheet.doc->nCrease_For_Pos_MM = 2000;
        PlatResetScript();
        PlatScriptOnDialog(0, kCreaseCaption);
        look([&](HWND d) {
            const CreaseRange* r = GetCreaseRanges();
            // Compares just the creases in use, as the rows list no ranges for the others.
            for (size_t k = 0; k < c.ranges.size(); ++k) {
                EXPECT_EQ(r[k].nMin, c.ranges[k].nMin) << "position " << k + 1;
                EXPECT_EQ(r[k].nMax, c.ranges[k].nMax) << "position " << k + 1;
            }
            EXPECT_EQ(text_of(d, 3726), c.first);
            // The position edits are four numbers apart (3711, 3715, 3719, 3723), and those up to
            // index n are enabled.
            for (int k = 0; k < CREASE_POSITIONS; ++k)
                EXPECT_EQ(enabled(d, 3711 + 4 * k), k <= c.n) << "position " << k + 1;
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_CREASE_SETTING), IDCANCEL);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

TEST_F(FinishDetailDlgs, CreasePositionTypedMovesTheNextMinimum)
{
    sheet.doc->sizOutPaper.cy = 2970;
    sheet.doc->nCreasePos = 1;
    sheet.doc->nCreaseUnit = 0;
    sheet.doc->nCrease_One_Pos_MM = 500;
    sheet.doc->nCrease_Two_Pos_MM = 1000;
    PlatScriptOnDialog(0, kCreaseCaption);
    // 3.0 mm is 30, below the minimum of 70. The field keeps 500, and the second minimum becomes
    // 70 + 10 = 80.
    PlatScriptType(3711, u"3.0");
    look([&](HWND) {
        EXPECT_EQ(+sheet.doc->nCrease_One_Pos_MM, 500) << "below the range: not stored";
        EXPECT_EQ(GetCreaseRanges()[1].nMin, 80) << "the range's minimum plus 1.0 mm, not the typed value's";
    });
    // 100.0 mm is in range, so both units are stored (1000 and 3937) and the second minimum moves
    // to 1010, just above the 1000 that position 2 still holds.
    PlatScriptType(3711, u"100.0");
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nCrease_One_Pos_MM, 1000);
        EXPECT_EQ(+sheet.doc->nCrease_One_Pos_Inch, 3937);
        EXPECT_EQ(GetCreaseRanges()[1].nMin, 1010);
        EXPECT_EQ(text_of(d, 3727), u"[101.0...251.0]");
    });
    // Position 2 now lies below its minimum: OK names it with its range and keeps the dialog.
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3715)); });
    PlatScriptType(3715, u"120.5");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_CREASE_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string t = box_text(0);
    EXPECT_NE(t.find(u"crease 2 within 101.0mm-251.0mm"), std::u16string::npos) << narrow(t);
    EXPECT_EQ(+sheet.doc->nCrease_Two_Pos_MM, 1205);
}

TEST_F(FinishDetailDlgs, CreaseUnitSwitchRewritesTheEditsAndStoresNothing)
{
    // Over 488.0 mm the first range is the plain 7.0 to 290.0 mm, which reads 0.276 to 11.417 in
    // inches.
    sheet.doc->sizOutPaper.cy = 5000;
    sheet.doc->nCreasePos = 0;
    sheet.doc->nCreaseUnit = 0;
    sheet.doc->nCrease_One_Pos_MM = 500;
    sheet.doc->nCrease_For_Pos_MM = 2000;
    // The bytes from the first position to the end of the last inch field, the 2 being that
    // field's size. Comparing them as one run covers the fields of all four positions, including
    // those whose edits are disabled.
    const size_t from = offsetof(OEMDEV, nCrease_One_Pos_MM), to = offsetof(OEMDEV, nCrease_For_Pos_Inch) + 2;
    auto fields = [&] { return std::string(reinterpret_cast<const char*>(sheet.doc) + from, to - from); };
    std::string opened;
    PlatScriptOnDialog(0, kCreaseCaption);
    look([&](HWND) {
        // Taken once the dialog is up and not before it opens, because opening already stores the
        // inch companion: 50.0 mm gives 1969.
        opened = fields();
        EXPECT_EQ(+sheet.doc->nCrease_One_Pos_Inch, 1969) << "the edit read back gives the companion";
    });
    PlatScriptClick(3706);
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nCreaseUnit, 1);
        EXPECT_EQ(text_of(d, 3711), u"1.969");
        EXPECT_EQ(text_of(d, 3723), u"7.874");
        EXPECT_EQ(text_of(d, 3713), u"inch");
        EXPECT_EQ(text_of(d, 3726), u"[0.276...11.417]");
        EXPECT_EQ(fields(), opened) << "nothing stored";
    });
    // The way back must not drift: the edit showed 1.969 inch and has to return to exactly 50.0
    // mm, with the stored fields still untouched.
    PlatScriptClick(3705);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3711), u"50.0");
        EXPECT_EQ(text_of(d, 3723), u"200.0");
        EXPECT_EQ(text_of(d, 3713), u"mm");
        EXPECT_EQ(text_of(d, 3726), u"[7.0...290.0]");
        EXPECT_EQ(fields(), opened);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CREASE_SETTING), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

TEST_F(FinishDetailDlgs, CreaseOutOfRangeCountAndUnitOpenWithoutHarm)
{
    sheet.doc->sizOutPaper.cy = 2970;
    // A count past the end of the list selects nothing and leaves all four edits disabled; it is
    // not taken as "all creases in use".
    sheet.doc->nCreasePos = 9;
    // A unit other than 0 and 1 checks neither button, but OK still checks the position, and it
    // goes by the inch field, which is why -5000 below draws the box.
    sheet.doc->nCreaseUnit = 7;
    sheet.doc->nCrease_One_Pos_MM = 500;
    sheet.doc->nCrease_One_Pos_Inch = -5000;
    PlatScriptOnDialog(0, kCreaseCaption);
    look([](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, 3709, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_FALSE(checked(d, 3705));
        EXPECT_FALSE(checked(d, 3706));
        for (int id : {3711, 3715, 3719, 3723}) EXPECT_FALSE(enabled(d, id)) << id;
    });
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CREASE_SETTING), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u) << "the inch position outside its range is refused";
}

TEST_F(FinishDetailDlgs, CreaseSpinStepsDefaultAndCancel)
{
    sheet.doc->sizOutPaper.cy = 2970;
    sheet.doc->nCreasePos = 0;
    sheet.doc->nCreaseUnit = 0;
    sheet.doc->nCrease_One_Pos_MM = 500;
    // Each default differs from what the test puts in the sheet or expects there after the step,
    // and the unit is inches, so Default has to switch the unit, the count and the edits together.
    // The edits then show the stored inch values: 2756 reads 2.756.
    BuiltInDefaultOEMDev.bCreaseSide = 1;
    BuiltInDefaultOEMDev.nCreaseUnit = 1;
    BuiltInDefaultOEMDev.nCreasePos = 1;
    BuiltInDefaultOEMDev.nCrease_One_Pos_MM = 700;
    BuiltInDefaultOEMDev.nCrease_One_Pos_Inch = 2756;
    BuiltInDefaultOEMDev.nCrease_Two_Pos_MM = 900;
    BuiltInDefaultOEMDev.nCrease_Two_Pos_Inch = 3543;
    const OEMDEV before = *sheet.doc;
    PlatScriptOnDialog(0, kCreaseCaption);
    // One step up on the spin control beside the first edit adds a tenth of a millimetre, 500 to
    // 501, and the change is stored at once.
    PlatScriptKey(3712, VK_UP);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3711), u"50.1") << "the step writes the buddy in tenths of a millimetre";
        EXPECT_EQ(+sheet.doc->nCrease_One_Pos_MM, 501);
    });
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_TRUE(checked(d, 3706));
        EXPECT_EQ(SendDlgItemMessageW(d, 3709, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(text_of(d, 3711), u"2.756");
        EXPECT_EQ(text_of(d, 3715), u"3.543");
        EXPECT_TRUE(enabled(d, 3715));
        EXPECT_EQ(+sheet.doc->bCreaseSide, 1);
        EXPECT_EQ(+sheet.doc->nCrease_Two_Pos_MM, 900);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_CREASE_SETTING), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(std::memcmp(sheet.doc, &before, sizeof(OEMDEV)), 0) << "Cancel restores every field";
}

// ---- Slit ------------------------------------------------------------------------------------

TEST_F(FinishDetailDlgs, SlitFinishedLengthRules)
{
    // The finished length is the width less both slits, and a refusal names the total slit that
    // would just fit: 297.0 - 279.0 = 18.0 with four staples, 320.0 - 297.0 = 23.0 when too long,
    // 150.0 - 139.0 = 11.0 under perfect binding, 160.0 - 148.0 = 12.0 with job offset and 130.0 -
    // 120.0 = 10.0 otherwise. The wide size passes narrowly: 290.0 + 5.1 - 16.0 = 279.1. A result
    // of -1 marks a refused OK, entry is the message number and value the text put into it.
    struct Case {
        const char* name; const char* out; SHORT cx, top, bottom, count, slit; BYTE pb, offset;
        INT_PTR result; int entry; const char16_t* value;
    } kCases[] = {
        {"four staples, 277.0 left", "SameAsOriginal", 2970, 100, 100, 1, 1, 0, 0, -1, 466, u"18.0"},
        {"two staples", "SameAsOriginal", 2970, 100, 100, 0, 1, 0, 0, IDOK, 0, nullptr},
        {"cover only", "SameAsOriginal", 2970, 100, 100, 1, 2, 0, 0, IDOK, 0, nullptr},
        {"wide size adds 5.1 mm", "Out12x18W", 2900, 80, 80, 1, 1, 0, 0, IDOK, 0, nullptr},
        {"four staples, too long", "SameAsOriginal", 3200, 80, 80, 1, 1, 0, 0, -1, 464, u"23.0"},
        {"perfect binding, too short", "SameAsOriginal", 1500, 80, 80, 0, 1, 1, 0, -1, 466, u"11.0"},
        {"job offset, too short", "SameAsOriginal", 1600, 80, 80, 0, 1, 0, 1, -1, 466, u"12.0"},
        {"below 120.0 mm", "SameAsOriginal", 1300, 80, 80, 0, 1, 0, 0, -1, 466, u"10.0"},
    };
    add_wide_out_papers();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Has to come before the lines below, since it sets nSlit to 1 and the cover-only row
        // needs 2.
        booklet(c.out, c.cx, c.top, c.bottom);
        sheet.doc->nCenterStapleCount = c.count;
        sheet.doc->nSlit = c.slit;
        sheet.doc->bPerfectBinding = c.pb;
        sheet.doc->bJobOffset = c.offset;
        sheet.doc->nSlitUnit = 0;
        // Zero lies inside the body slit's range, so the length rule is the only one that can
        // object.
        sheet.doc->nBodySlitPostionMM = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kSlitCaption);
        // In the accepted rows this click ends the dialog and is the last step; the refused rows
        // need an answer to the box and a Cancel as well.
        PlatScriptClick(IDOK);
        if (c.result != IDOK) {
            PlatScriptAnswerBox(IDOK);
            look([](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3658)); });
            PlatScriptClose(IDCANCEL);
        }
        EXPECT_EQ(open(DLG_SLIT_SETTING), c.result == IDOK ? IDOK : IDCANCEL);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        if (c.result == IDOK) {
            EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
            continue;
        }
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        std::u16string want = message(c.entry);
        // The expected text is built from the model's own message, so the test does not depend on
        // its wording. The entry must contain %s, as replace() throws when find() comes back
        // empty-handed.
        want.replace(want.find(u"%s"), 2, c.value);
        EXPECT_EQ(box_text(0), want);
    }
}

TEST_F(FinishDetailDlgs, SlitTopAndBottomDifferenceStopsBeforeTheRanges)
{
    // 8.0 and 19.0 mm are both inside the slit range of 8.0 to 26.0, so the 11.0 mm between them
    // is what gets refused.
    booklet("SameAsOriginal", 2970, 80, 190);
    sheet.doc->nBodySlitPostionMM = 50;   // outside its range too: the difference is named first
    PlatScriptOnDialog(0, kSlitCaption);
    PlatScriptClick(IDOK);
    PlatScriptAnswerBox(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_SLIT_SETTING), IDCANCEL);
    // A single box shows that OK stops at the first rule broken and does not go on to the body
    // slit.
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(box_text(0), message(456));
}

TEST_F(FinishDetailDlgs, SlitUnderPerfectBindingTheBottomFollowsTheTop)
{
    booklet("SameAsOriginal", 2970, 100, 150);
    // The staple fold set by booklet() is taken off so that the sheet is perfect bound only.
    sheet.doc->bCenterStapleFold = 0;
    sheet.doc->bPerfectBinding = 1;
    sheet.doc->nSlitUnit = 0;
    PlatScriptOnDialog(0, kSlitCaption);
    look([&](HWND d) {
        // Opening the dialog is enough to overwrite the stored 150 with the top slit's 100;
        // nothing has been typed yet.
        EXPECT_EQ(+sheet.doc->nBottomSlitPostionMM, 100);
        EXPECT_EQ(text_of(d, 3662), u"10.0");
        for (int id : {3661, 3662, 3663, 3664}) EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_TRUE(enabled(d, 3658));
    });
    PlatScriptType(3658, u"12.0");
    look([&](HWND d) {
        EXPECT_EQ(+sheet.doc->nBottomSlitPostionMM, 120);
        EXPECT_EQ(+sheet.doc->nBottomSlitPostionInch, 472);
        EXPECT_EQ(text_of(d, 3662), u"12.0");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_SLIT_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

TEST_F(FinishDetailDlgs, SlitUnitsRangesAndStoredCompanions)
{
    booklet("SameAsOriginal", 2970, 100, 100);
    // Two staples keep the four-staple window out of play: the final slits of 18.0 and 10.0 leave
    // 269.0 mm, which four staples would refuse at OK.
    sheet.doc->nCenterStapleCount = 0;
    sheet.doc->nSlitUnit = 1;
    sheet.doc->nTopSlitPostionInch = 394;
    PlatScriptOnDialog(0, kSlitCaption);
    look([](HWND d) {
        EXPECT_EQ(text_of(d, 3660), u"inch[0.315...1.023]");
        EXPECT_EQ(text_of(d, 3664), u"inch[0.315...1.023]");
        EXPECT_EQ(text_of(d, 3669), u"inch[-0.039...0.039]");
        EXPECT_TRUE(checked(d, 3672));
    });
    PlatScriptType(3658, u"0.3");
    look([&](HWND) { EXPECT_EQ(+sheet.doc->nTopSlitPostionInch, 394) << "below 0.315: not stored"; });
    // Switching to millimetres rewrites the edit from the stored 100, so the refused 0.3
    // disappears and 10.0 is shown.
    PlatScriptClick(3671);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3660), u"mm[8.0...26.0]");
        EXPECT_EQ(text_of(d, 3669), u"mm[-1.0...1.0]");
        EXPECT_EQ(text_of(d, 3658), u"10.0");
        EXPECT_EQ(+sheet.doc->nTopSlitPostionInch, 394);
    });
    PlatScriptType(3658, u"26.0");
    look([&](HWND) {
        EXPECT_EQ(+sheet.doc->nTopSlitPostionMM, 260);
        EXPECT_EQ(+sheet.doc->nTopSlitPostionInch, 1023);
    });
    // The bottom slit is still 10.0. Leaving the top at 26.0 would put the two 16.0 mm apart, and
    // OK refuses a difference of 11.0 already; 18.0 brings it down to 8.0.
    PlatScriptType(3658, u"18.0");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_SLIT_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+sheet.doc->nSlitUnit, 0);
    EXPECT_EQ(+sheet.doc->nTopSlitPostionMM, 180);
}

TEST_F(FinishDetailDlgs, SlitStoredWidthsOutsideTheirRangesAreRefusedAtOk)
{
    // A unit field other than 0 and 1 shows and checks inches.
    struct Case { SHORT top, bottom, topIn, bottomIn, body, unit; int entry; int focus; } kCases[] = {
        {70, 70, 276, 276, 0, 0, 458, 3658}, {100, 300, 394, 1181, 0, 0, -1, 3658},
        {100, 100, 394, 394, 20, 0, 462, 3667}, {260, 270, 1023, 1063, 0, 9, 461, 3662},
    };
    // Rows with an entry number break one range and expect the focus on that edit; -1 stands for
    // the difference rule. In the second row the bottom's 30.0 mm is out of range too, but the
    // 20.0 mm difference is named first. The last row is checked in inches, where 1063 is over the
    // end of 1023.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.entry);
        booklet("SameAsOriginal", 2970, c.top, c.bottom);
        sheet.doc->nCenterStapleCount = 0;
        sheet.doc->nTopSlitPostionInch = c.topIn;
        sheet.doc->nBottomSlitPostionInch = c.bottomIn;
        sheet.doc->nBodySlitPostionMM = c.body;
        sheet.doc->nBodySlitPostionInch = 0;
        sheet.doc->nSlitUnit = c.unit;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kSlitCaption);
        PlatScriptClick(IDOK);
        PlatScriptAnswerBox(IDOK);
        look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, c.focus)); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_SLIT_SETTING), IDCANCEL);
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        // The difference message stands alone, while a range message is entry 2 followed by the
        // entry for that slit.
        const std::u16string want = c.entry < 0 ? message(456) : message(2) + message(c.entry);
        EXPECT_EQ(box_text(0), want);
    }
}

TEST_F(FinishDetailDlgs, SlitDefaultTakesTheNineValuesAndCancelRestores)
{
    booklet("SameAsOriginal", 2970, 100, 120);
    sheet.doc->nCenterStapleCount = 0;
    sheet.doc->nSlitUnit = 0;
    BuiltInDefaultOEMDev.nSlit = 2;
    BuiltInDefaultOEMDev.nTopSlitPostionMM = 90;
    BuiltInDefaultOEMDev.nTopSlitPostionInch = 354;
    BuiltInDefaultOEMDev.nBottomSlitPostionMM = 110;
    BuiltInDefaultOEMDev.nBottomSlitPostionInch = 433;
    BuiltInDefaultOEMDev.nBodySlitPostionMM = -5;
    BuiltInDefaultOEMDev.nBodySlitPostionInch = -20;
    BuiltInDefaultOEMDev.nSlitUnit = 1;
    const OEMDEV before = *sheet.doc;
    PlatScriptOnDialog(0, kSlitCaption);
    // The body slit is not set by this test, so the step counts from the sheet's starting 0: one
    // down is -0.1, stored as -1.
    PlatScriptKey(3668, VK_DOWN);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3667), u"-0.1");
        EXPECT_EQ(+sheet.doc->nBodySlitPostionMM, -1);
    });
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_TRUE(checked(d, 3672));
        EXPECT_EQ(text_of(d, 3658), u"0.354");
        EXPECT_EQ(text_of(d, 3662), u"0.433");
        // The sign has to survive although the whole part is zero: -20 thousandths reads -0.020.
        EXPECT_EQ(text_of(d, 3667), u"-0.020");
        EXPECT_EQ(text_of(d, 3660), u"inch[0.315...1.023]");
        EXPECT_EQ(+sheet.doc->nSlit, 2);
        EXPECT_EQ(+sheet.doc->nBottomSlitPostionMM, 110);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_SLIT_SETTING), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(std::memcmp(sheet.doc, &before, sizeof(OEMDEV)), 0) << "Cancel restores every field";
}

// ---- all three -------------------------------------------------------------------------------

TEST_F(FinishDetailDlgs, TemplatesHoldTheirControlsAndNoPermissionLocksThem)
{
    // ids must exist in the template, locked must be disabled without permission, and open must
    // stay usable: OK, Cancel and Help. An id listed only in ids, such as 3614 or 3673, is checked
    // for presence alone.
    struct Case { int templ; const WCHAR* caption; std::vector<int> ids, locked, open; } kCases[] = {
        {DLG_CENTER_STAPLE, kStapleCaption,
         {3601, 3602, 3603, 3604, 3605, 3606, 3607, 3608, 3609, 3610, 3614, 1, 2, 1032, 9},
         {3601, 3602, 3603, 3604, 3605, 3606, 3607, 3608, 3609, 3610, 1032}, {1, 2, 9}},
        {DLG_CREASE_SETTING, kCreaseCaption,
         {3704, 3705, 3706, 3707, 3708, 3709, 3710, 3711, 3712, 3713, 3714, 3715, 3716, 3717, 3718, 3719, 3720,
          3721, 3722, 3723, 3724, 3725, 3726, 3727, 3728, 3729, 1, 2, 1032, 9},
         {3704, 3705, 3706, 3709, 3711, 3712, 3726, 1032}, {1, 2, 9}},
        {DLG_SLIT_SETTING, kSlitCaption,
         {3654, 3655, 3656, 3657, 3658, 3659, 3660, 3673, 3661, 3662, 3663, 3664, 3665, 3666, 3667, 3668, 3669,
          3670, 3671, 3672, 1, 2, 1032, 9},
         {3654, 3655, 3656, 3657, 3658, 3659, 3660, 3661, 3662, 3663, 3664, 3666, 3667, 3668, 3669, 3670, 3671,
          3672, 1032},
         {1, 2, 9}},
    };
    // With the square fold on, the intensity group would be enabled if permission were given, so
    // finding it disabled proves the lock. For the same reason the crease row lists only the first
    // position's controls: with one crease the others are disabled anyway.
    sheet.doc->bSquareFold = 1;
    sheet.doc->nCreasePos = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.templ);
        sheet.state->bPermitted = FALSE;
        PlatResetScript();
        PlatScriptOnDialog(0, c.caption);
        look([&](HWND d) {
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
