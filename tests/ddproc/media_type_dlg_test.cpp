// VARNEL_D's media type setting dialogs on VARNEL_S's templates: which template the model opens, the
// tray list and its cells, a change and its refusal, Cancel per variant, the inserter trays and
// colour names of type 4, and the basis-weight units with their hover tip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/sheet_state.h"
#include "common/wrx_reader.h"
#include "ddproc/dd_sheet.h"
#include "ddproc/dialogs/dd_dlg_hook.h"
#include "ddproc/dialogs/ui_proc_path.h"
#include "ddproc/mediatype/media_type_dlg.h"
#include "ddproc/mediatype/media_type_list.h"
#include "ddproc/mediatype/media_type_model.h"
#include "ddproc/model/ddproc_model.h"
#include "platform/ui_fixture.h"
#include "plat/commctrl.h"
#include "plat/win.h"
#include "stubs/colordlg/color_services_stub.h"
#include "wrx_compile.h"

namespace {

// Widens byte by byte, which is right for ASCII only. A path with other characters would come out
// wrong.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const std::u16string kFixtureDir = wide(COLORDLG_FIXTURE_DIR);

// Trays, lists and texts of a small model; the switches come from each test.
const char kSections[] = R"wrx(
section InTray intray flags=0x100 default=InTrayAuto
    InTrayAuto      name="Auto select"  value=7    flag=1  extra="AUTO"
    InTray1         name="Tray 1"       value=257  flag=1  extra="TRAY1"
    InTray2         name="Tray 2"       value=258  flag=1  extra="TRAY2"
    PITray1         name="Inserter"     value=300  flag=1  extra="PI1"
section OutPaperSize outpaper default=A4
    UsePaperSize    name="Use paper size"  name2="Use"  value=400
    A3              name="A3"   name2="A3"  value=8   width=2970 length=4200 extra=1,0,0
    A4              name="A4"   name2="A4"  value=9   width=2100 length=2970 extra=1,0,0
section MediaType intray flags=0x100 default=Plain
    Plain           name="Plain paper"   value=256  flag=1  extra="PLAIN"
    Thick1          name="Thick paper"   value=3    flag=1  extra="THICK1"
section MediaWeight option default=MediaWeightNormal
    MediaWeightNormal   name="Normal"   value=257  extra="NORMAL"
    MediaWeightHeavy1   name="Heavy 1"  value=2    extra="HEAVY1"
section MediaColor option default=MediaColorWhite
    MediaColorWhite     name="White"        value=257  extra="WHITE"
    UserDefineColor     name="User colour"  value=9    extra="USER"
section MediaPrePunched option default=Punch_OFF
    Punch_OFF       name="Not pre-punched"  value=0
    Punch_ON        name="Pre-punched"      value=1  extra="PREPUNCHED"
section MediaType_WeightUnitDev option default=WeightUnit_g_m2
    WeightUnit_g_m2         name="g/m2"
    WeightUnit_Lb_Bondx500  name="lb (bond)"
section MediaTypeList_Size entries
    MediaTypeList_Size_Unknown      text="Unknown size"
section MediaTypeList_Orient entries
    MediaTypeList_Portrait          text="Portrait"
    MediaTypeList_Landscape         text="Landscape"
section MediaTypeList_Type entries
    MediaTypeList_Type_Unknown      text="Unknown type"
section MediaTypeList_Weight entries
    MediaTypeList_Weight_Unknown    text="Unknown weight"
section MediaTypeList_Color entries
    MediaTypeList_Color_Unknown     text="Unknown colour"
section MediaTypeList_Hole entries
    MediaTypeList_Hole_Unknown      text="Unknown hole"
section MediaTypeList_PaperPrf entries
    MediaTypeList_PaperPrf_Unknown  text="No profile"
section MediaType_WeightUnit entries
    WeightUnitTxt_g_m2          text="Grams per square metre"
    WeightUnitTxt_Lb_Bondx500   text="Pounds per 500 bond sheets"
section MediaWeight_by_Unit entries
    MediaWeightNormal_g_m2          text="Normal (64-90 g)"
    MediaWeightNormal_Lb_Bondx500   text="Normal (17-24 lb)"
)wrx";

// The working device block starts as the compiled one: A4, portrait, plain paper, no profile.
struct Sheet : DdSheet {
    // The base is built first, so page is already usable when the whole working block is
    // overwritten here.
    Sheet() { *dev() = MakeCompiledDevOption(); }
    DevOption* dev() { return DdGetDevOption(&page); }
    // k is the index of the record, and the list shows record k in row k. The block has 18
    // records, so k runs from 0 to 17.
    TraySetting& tray(int k) { return dev()->TraySetting[k]; }
};

// Drives the dialog procedure without a message loop. The order is load_model, then open, then
// select a row, then choose or command; the dialog's template and columns come from the loaded
// model, so a model must be there before open.
class MediaTypeDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module handles are global to the process, so the earlier ones are kept and put back
        // for the tests that follow.
        prevModule_ = GetDDProcDialogsModule();
        prevTemplates_ = GetDDProcTemplatesModule();
        SetDDProcDialogsModule(nullptr);   // no VARNEL_U unless a test asks for the stand-in
        templates_ = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
    }
    void TearDown() override
    {
        // Destroying the dialog still sends messages to its procedure, so this comes before the
        // modules are freed and the model is dropped.
        close();
        SetDDProcDialogsModule(prevModule_);
        SetDDProcTemplatesModule(prevTemplates_);
        if (templates_) FreeLibrary(templates_);
        if (stub_) FreeLibrary(stub_);
        FreeDDProcModel();
    }
    ColorServicesRecord* with_services()
    {
        stub_ = LoadLibraryW((kFixtureDir + u"/VARNEL_U.DLL").c_str());
        if (!stub_) return nullptr;
        SetDDProcDialogsModule(stub_);
        // The stub exports a function that returns its record. The record lies inside the DLL, so
        // the pointer is good until TearDown frees stub_. Clearing it removes counts and answers
        // left by an earlier use.
        auto* rec = reinterpret_cast<ColorServicesRecord* (*)()>(GetProcAddress(stub_, "StubColorServices"))();
        *rec = ColorServicesRecord{};
        return rec;
    }
    // Builds one source text from the switches in pairs and the given sections, compiles it in
    // memory and loads the image. The pairs must come straight after the FeatureSetting line to
    // belong to it. A failed assertion leaves this helper but not the test that called it.
    void load_model(const std::string& pairs, const std::string& sections = kSections)
    {
        std::string error;
        // The image is a member, so its bytes last beyond this call. A test may load several
        // models in turn, hence the clearing.
        img_.clear();
        ASSERT_TRUE(wrxc::Compile({{"t.wrxs", "section FeatureSetting pairs\n" + pairs + "\n" + sections}}, {}, &img_,
                                  &error))
            << error;
        WrxFile f = {};
        f.pbImage = img_.data();
        f.cbImage = DWORD(img_.size());
        ASSERT_TRUE(LoadDDProcModelFromFile(&f));
    }
    HWND open(Sheet& sh)
    {
        close();
        // The template follows from the type in the loaded model, just as it does when the page's
        // button opens the dialog.
        const int tmpl = MediaTypeTemplateOf(ddmedia::GetMediaSwitches().nType);
        // A modeless dialog returns at once, so the test can send it messages. The page pointer
        // reaches the procedure as the lParam of WM_INITDIALOG.
        dlg_ = CreateDialogParamW(templates_, MAKEINTRESOURCEW(tmpl), nullptr, MediaTypeSettingDlgProc,
                                  reinterpret_cast<LPARAM>(&sh.page));
        return dlg_;
    }
    void close()
    {
        if (dlg_) DestroyWindow(dlg_);
        // Clearing the handle allows a second call, since open, the tests and TearDown may each
        // close.
        dlg_ = nullptr;
    }
    // Calls the procedure directly, because sending the message to the window would return the
    // dialog manager's result instead of the procedure's own.
    INT_PTR command(WORD id, WORD code) { return MediaTypeSettingDlgProc(dlg_, WM_COMMAND, MAKEWPARAM(id, code), 0); }
    // Picks the item whose value is v and reports the change as the combo would.
    void choose(WORD combo, LONG v)
    {
        HWND h = GetDlgItem(dlg_, combo);
        ASSERT_TRUE(h) << combo;
        const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
        LRESULT at = -1;
        // Item data is a pointer to the choice's OptionHead, so the search goes by value and
        // doesn't depend on the order of the list.
        for (LRESULT i = 0; i < n; ++i)
            if (reinterpret_cast<const devmodel::OptionHead*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0))->nValue == v)
                at = i;
        ASSERT_GE(at, 0) << combo << " has no " << v;
        // CB_SETCURSEL sends no notification, so the change has to be reported by the command that
        // follows.
        SendMessageW(h, CB_SETCURSEL, WPARAM(at), 0);
        command(combo, CBN_SELENDOK);
    }
    LONG shown(WORD combo)
    {
        HWND h = GetDlgItem(dlg_, combo);
        const LRESULT i = SendMessageW(h, CB_GETCURSEL, 0, 0);
        // -9999 means "nothing selected"; none of the models here has a choice with that value.
        if (i < 0) return -9999;
        return reinterpret_cast<const devmodel::OptionHead*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0))->nValue;
    }
    // Selects a row as a click would, with the list's notification.
    void select(int row)
    {
        HWND hList = GetDlgItem(dlg_, IDC_MT_LIST);
        LVITEMW it = {};
        it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        it.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(hList, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&it));
        // The notification is also delivered by hand, with an old state of 0 and a new state of
        // selected, so the procedure sees the row becoming selected.
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = hList;
        nm.hdr.idFrom = IDC_MT_LIST;
        nm.hdr.code = UINT(LVN_ITEMCHANGED);
        nm.iItem = row;
        nm.uNewState = LVIS_SELECTED;
        MediaTypeSettingDlgProc(dlg_, WM_NOTIFY, IDC_MT_LIST, reinterpret_cast<LPARAM>(&nm));
    }
    std::u16string cell(int row, int col)
    {
        WCHAR buf[300] = {};
        LVITEMW it = {};
        // For LVM_GETITEMTEXTW the row goes in wParam and the column in iSubItem, with 0 for the
        // tray name.
        it.iSubItem = col;
        it.pszText = buf;
        it.cchTextMax = 300;
        SendDlgItemMessageW(dlg_, IDC_MT_LIST, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
        return buf;
    }
    int rows() { return int(SendDlgItemMessageW(dlg_, IDC_MT_LIST, LVM_GETITEMCOUNT, 0, 0)); }
    // Reads the control's own state, so it works while the dialog is hidden. A control that isn't
    // in the template also reads as disabled.
    bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dlg_, id)); }
    std::u16string text(int id)
    {
        WCHAR buf[300] = {};
        GetDlgItemTextW(dlg_, id, buf, 300);
        return buf;
    }

    HMODULE prevModule_ = nullptr, prevTemplates_ = nullptr, templates_ = nullptr, stub_ = nullptr;
    HWND dlg_ = nullptr;
    std::vector<uint8_t> img_;
};

// Ends with a line break so that a test can append further switches.
const char kAllOn[] = "  MediaWeight = Enable\n  MediaColor = Enable\n  MediaPrePunched = Enable\n";

// ---- opening ----

TEST_F(MediaTypeDlgTest, TheModelsTypeChoosesTheTemplate)
{
    const struct {
        const char* pairs;
        int tmpl;
    } cases[] = {
        {"", 155},                                  // key absent: type 1
        {"  Dlg_MediaType = TYPE2", 165},
        {"  Dlg_MediaType = type3", 166},           // compared without regard to case
        {"  Dlg_MediaType = TYPE4", 3301},
        {"  Dlg_MediaType = TYPE5", 0},             // no dialog
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        load_model(c.pairs);
        // The switches are read from the loaded model, so this has to stand between loading and
        // freeing it.
        EXPECT_EQ(MediaTypeTemplateOf(ddmedia::GetMediaSwitches().nType), c.tmpl);
        FreeDDProcModel();
    }
}

// The page's parent (the property sheet) counts PSM_CHANGED.
int g_changed = 0;
INT_PTR CALLBACK sheet_proc(HWND, UINT msg, WPARAM, LPARAM)
{
    if (msg == PSM_CHANGED_MSG) ++g_changed;
    return FALSE;
}
INT_PTR CALLBACK page_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(MediaTypeDlgTest, TheButtonOpensThroughVarnelUAndLeavesTheClickToThePage)
{
    ColorServicesRecord* rec = with_services();
    ASSERT_TRUE(rec);
    uitest::DlgBuilder sheetTmpl(WS_POPUP, u"Sheet", 200, 100);
    uitest::DlgBuilder pageTmpl(WS_CHILD, u"", 180, 80);
    HWND hSheet = CreateDialogIndirectParamW(nullptr, sheetTmpl.get(), nullptr, sheet_proc, 0);
    // The page is a child of the sheet, so a change it reports to its parent arrives in sheet_proc
    // and is counted there.
    HWND hPage = CreateDialogIndirectParamW(nullptr, pageTmpl.get(), hSheet, page_proc, 0);
    ASSERT_TRUE(hSheet && hPage);
    Sheet sh;
    // The sheet is told of a change only when a dialog opened and was answered with IDOK: TYPE4 is
    // cancelled and TYPE5 has no template, so both leave the count at 0.
    const struct {
        const char* pairs;
        INT_PTR answer;
        int tmpl;       // 0: no dialog
        int changed;
    } cases[] = {
        {"", IDOK, 155, 1},
        {"  Dlg_MediaType = TYPE4", IDCANCEL, 3301, 0},
        {"  Dlg_MediaType = TYPE5", IDOK, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        load_model(c.pairs);
        rec->nDialogCalls = 0;
        // The stub returns this answer in place of running a dialog, so it must be set before the
        // click.
        rec->nDialogAnswer = c.answer;
        g_changed = 0;
        // page_proc stores nothing, so the page pointer is put where the page's handler can find
        // it.
        SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(&sh.page));
        BOOL handled = FALSE;
        // A result of 0 with handled still FALSE lets the page go on processing the click itself.
        EXPECT_EQ(DDProc_DlgProc(DD_PAGE_CONFIGURE, hPage, WM_COMMAND, DD_MEDIA_TYPE_BUTTON, 0, &handled), 0);
        EXPECT_FALSE(handled);
        EXPECT_EQ(rec->nDialogCalls, c.tmpl ? 1 : 0);
        if (c.tmpl) {
            EXPECT_EQ(rec->nLastTemplate, c.tmpl);
        }
        EXPECT_EQ(g_changed, c.changed);
        FreeDDProcModel();
    }
    // Destroying the sheet takes its child page with it.
    DestroyWindow(hSheet);
}

// ---- the list ----

TEST_F(MediaTypeDlgTest, RowsSkipTheAutoTrayAndWriteTheTrayKeys)
{
    load_model(std::string(kAllOn) + "  MediaPaperProfile = Enable");
    Sheet sh;
    // The first number is in range and is padded to three digits, giving "007-Office". 501 and 0
    // are out of range and give the unknown profile, even when a name is stored. -2 shows the
    // media type instead, here type 3, "Thick paper".
    const struct {
        SHORT no;
        const char16_t* name;
        std::u16string shown;
    } cases[] = {
        {7, u"Office", u"007-Office"},
        {501, u"Ignored", u"      No profile"},
        {0, u"", u"      No profile"},
        {-2, u"", u"      Thick paper"},
    };
    for (int k = 0; k < 3; ++k) {
        sh.tray(k).nPaperProfileNo = cases[k].no;
        // Two bytes for each character, without a terminator. The name still ends correctly
        // because the rest of the compiled block's field is zero.
        std::memcpy(sh.tray(k).szPaperProfileName, cases[k].name, std::char_traits<char16_t>::length(cases[k].name) * 2);
    }
    // Overwrites what the loop stored for the third tray. The case replaced here, number 0, is
    // checked further down on the second tray.
    sh.tray(2).nPaperProfileNo = cases[3].no;   // the last row shows the media type
    sh.tray(2).nPaperType = 3;
    ASSERT_TRUE(open(sh));
    ASSERT_EQ(rows(), 3);                       // InTray1, InTray2, PITray1
    EXPECT_EQ(cell(0, 0), u"Tray 1");
    EXPECT_EQ(cell(0, 1), cases[0].shown);
    EXPECT_EQ(cell(2, 1), cases[3].shown);
    const char* keys[] = {"InTray1", "InTray2", "PITray1"};
    const LONG values[] = {257, 258, 300};
    for (int k = 0; k < 3; ++k) {
        EXPECT_STREQ(sh.tray(k).szTrayKey, keys[k]);
        EXPECT_EQ(sh.tray(k).nTrayValue, values[k]);
    }
    // The record after the last listed tray gets no key, so filling the list writes exactly as
    // many records as it has rows.
    EXPECT_EQ(sh.tray(3).szTrayKey[0], 0);
    // Profile numbers out of range name the unknown profile.
    for (SHORT no : {SHORT(501), SHORT(0)}) {
        sh.tray(1).nPaperProfileNo = no;
        // Filling again reads the records anew, so a changed number shows without opening the
        // dialog a second time.
        FillMediaTypeList(dlg_, &sh.page);
        EXPECT_EQ(cell(1, 1), cases[1].shown) << no;
    }
    // Tray, profile, size, orientation, type, weight, colour, hole.
    EXPECT_EQ(MediaTypeColumnCount(), 8);
}

TEST_F(MediaTypeDlgTest, ValuesNoChoiceCarriesLeaveEmptyCellsAndNoSelection)
{
    load_model(kAllOn);
    Sheet sh;
    // 77 and 200 are in no list of the model, while colour 9 is the user colour. The cell and the
    // combo have to agree: both empty for the first two, both showing the colour for the third.
    // With the profile column off, size moves to column 1.
    sh.tray(0).nPaperSize = 77;
    sh.tray(0).nPaperColor = 9;
    sh.tray(0).nPaperPrePunched = 200;
    ASSERT_TRUE(open(sh));
    EXPECT_EQ(cell(0, 1), u"");                 // size
    EXPECT_EQ(cell(0, 2), u"Portrait");
    EXPECT_EQ(cell(0, 5), u"User colour");
    EXPECT_EQ(cell(0, 6), u"");                 // pre-punched
    EXPECT_EQ(shown(ddmedia::IDC_MT_SIZE), -9999);
    EXPECT_EQ(shown(ddmedia::IDC_MT_COLOR), 9);
    EXPECT_EQ(shown(ddmedia::IDC_MT_HOLE), -9999);
}

TEST_F(MediaTypeDlgTest, NineteenTraysFillEighteenRecordsAndNothingElse)
{
    std::string trays = "section InTray intray flags=0x100 default=InTrayAuto\n"
                        "    InTrayAuto name=\"Auto\" value=7 flag=1 extra=\"AUTO\"\n";
    // Gives values 501 to 519. The automatic tray is skipped, so 19 trays compete for 18 records
    // and the last one to fit is 518.
    for (int i = 1; i <= 19; ++i)
        trays += "    InTray" + std::to_string(i) + " name=\"T" + std::to_string(i) + "\" value=" + std::to_string(500 + i) +
                 " flag=1 extra=\"T\"\n";
    std::string sections = kSections;
    const size_t from = sections.find("section InTray"), to = sections.find("section OutPaperSize");
    // Swaps the tray section for the longer one and leaves the rest of the model as it was.
    sections.replace(from, to - from, trays);
    load_model(kAllOn, sections);
    Sheet sh;
    // A pattern that isn't zero makes a stray write of zeros visible as well.
    std::memset(sh.dev(), 0x5A, sizeof(DevOption));
    DevOption before;
    std::memcpy(&before, sh.dev(), sizeof before);
    ASSERT_TRUE(open(sh));
    EXPECT_EQ(rows(), 18);
    EXPECT_EQ(sh.tray(17).nTrayValue, 518);
    // The tray key and the tray value are the two fields that opening may write. They are copied
    // into the snapshot, so the comparison that follows fails on a change in any other byte,
    // including those behind the last record.
    for (int k = 0; k < 18; ++k) {
        std::memcpy(before.TraySetting[k].szTrayKey, sh.tray(k).szTrayKey, 32);
        before.TraySetting[k].nTrayValue = sh.tray(k).nTrayValue;
    }
    EXPECT_EQ(std::memcmp(&before, sh.dev(), sizeof before), 0);
}

// ---- changes ----

TEST_F(MediaTypeDlgTest, ASizeChangeMarksTheTrayEvenWhenRefused)
{
    ColorServicesRecord* rec = with_services();
    ASSERT_TRUE(rec);
    load_model(kAllOn);
    // Answers 100 and 101 refuse the change and the size returns to 9, A4. Answers 0 and 199 let
    // it through, and 8, A3, stays.
    const struct {
        LONG answer;
        SHORT size;
    } cases[] = {{0, 8}, {100, 9}, {101, 9}, {199, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Sheet sh;
        ASSERT_TRUE(open(sh));
        select(1);
        // Must be set before choose, which runs the constraint check at once.
        rec->nConstraintAnswer = c.answer;
        choose(ddmedia::IDC_MT_SIZE, 8);
        EXPECT_EQ(sh.tray(1).nPaperSize, c.size);
        // The mark records that the user touched the size, so a refusal doesn't take it back. The
        // neighbouring tray stays unmarked.
        EXPECT_EQ(GetTraySizeSet(*sh.dev(), 1), 1);
        EXPECT_EQ(GetTraySizeSet(*sh.dev(), 0), 0);
        EXPECT_EQ(shown(ddmedia::IDC_MT_SIZE), c.size);
        EXPECT_EQ(cell(1, 1), c.size == 8 ? u"A3" : u"A4");   // the row is drawn again
        EXPECT_EQ(rec->wLastConstraintCtrl, ddmedia::IDC_MT_SIZE);
        EXPECT_EQ(rec->nLastHintId, 156);
    }
}

TEST_F(MediaTypeDlgTest, CancelPutsBackWhatTheVariantEdits)
{
    const struct {
        const char* type;
        bool weightAndColour;   // restored (types 1 and 4) or never touched (type 3)
    } cases[] = {{"TYPE1", true}, {"TYPE2", true}, {"TYPE3", false}, {"TYPE4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        load_model(std::string(kAllOn) + "  Dlg_MediaType = " + c.type);
        Sheet sh;
        ASSERT_TRUE(open(sh));
        select(0);
        choose(ddmedia::IDC_MT_SIZE, 8);
        choose(ddmedia::IDC_MT_TYPE, 3);
        // Not each variant has the colour combo, and choose would fail without it.
        if (GetDlgItem(dlg_, ddmedia::IDC_MT_COLOR)) choose(ddmedia::IDC_MT_COLOR, 9);
        // A field the dialog does not edit changes behind it; Cancel leaves it.
        sh.tray(0).nPaperProfileNo = 44;
        // Where the dialog doesn't edit the colour, the test changes it from outside. Cancel must
        // then leave the 9, whereas the other variants go back to 257.
        if (!c.weightAndColour) sh.tray(0).nPaperColor = 9;
        EXPECT_EQ(sh.tray(0).nPaperSize, 8);
        // Cancel restores the size, the type and the size mark of the tray from their state at
        // opening.
        command(IDCANCEL, BN_CLICKED);
        EXPECT_EQ(sh.tray(0).nPaperSize, 9);
        EXPECT_EQ(sh.tray(0).nPaperType, 256);
        EXPECT_EQ(GetTraySizeSet(*sh.dev(), 0), 0);
        // Restoring whole records would pass for the size but fail here and on the profile number,
        // which has to stay at 44.
        EXPECT_EQ(sh.tray(0).nPaperColor, c.weightAndColour ? 257 : 9);
        EXPECT_EQ(sh.tray(0).nPaperProfileNo, 44);
        close();
        FreeDDProcModel();
    }
}

TEST_F(MediaTypeDlgTest, WithoutASelectedRowAChangeWritesNothing)
{
    load_model(kAllOn);
    Sheet sh;
    ASSERT_TRUE(open(sh));
    LVITEMW it = {};
    it.stateMask = LVIS_SELECTED;
    // Item -1 addresses each row, and a state of 0 under the selected mask removes the selection.
    SendDlgItemMessageW(dlg_, IDC_MT_LIST, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&it));
    SendDlgItemMessageW(dlg_, ddmedia::IDC_MT_SIZE, CB_SETCURSEL, 0, 0);
    // The command still counts as handled and returns 1, although there is no tray to write to.
    EXPECT_EQ(command(ddmedia::IDC_MT_SIZE, CBN_SELENDOK), 1);
    EXPECT_EQ(sh.tray(0).nPaperSize, 9);
    EXPECT_EQ(GetTraySizeSet(*sh.dev(), 0), 0);
}

// ---- type 4 ----

const char kType4[] = "  MediaWeight = Enable\n  MediaColor = Enable\n  MediaPrePunched = Enable\n"
                      "  Dlg_MediaType = TYPE4\n  PaperColorName = Enable\n  Dlg_DefaultMediaType = TYPE2\n"
                      "  MediaType_WeightUnit = Enable\n";

TEST_F(MediaTypeDlgTest, InserterRowDisablesAllButTheSize)
{
    load_model(kType4);
    Sheet sh;
    ASSERT_TRUE(open(sh));
    // These controls describe properties that an inserter tray doesn't offer.
    const int ids[] = {1861, 1862, 1005, 1003, 1089, 1091, 13810, 13811, 1097, 1094, 1084, 1086, 3256, 3257};
    // Opening on an ordinary tray leaves its controls enabled, though the dialog is not shown yet.
    for (int id : ids) EXPECT_TRUE(enabled(id)) << id;
    select(2);   // PITray1
    for (int id : ids) EXPECT_FALSE(enabled(id)) << id;
    // 1, 2 and 9 are the standard ids of OK, Cancel and Help; they and the size controls stay
    // usable on an inserter row.
    for (int id : {1859, 1860, 1844, 1, 2, 9}) EXPECT_TRUE(enabled(id)) << id;
    // Going back to an ordinary tray has to undo the disabling, or the controls would stay dead
    // after one visit to the inserter.
    select(1);   // InTray2
    for (int id : ids) EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(MediaTypeDlgTest, LocksOutlastTheRowSelection)
{
    load_model(kType4);
    {
        SCOPED_TRACE("no permission");
        Sheet sh;
        // Set before opening. Selecting a row normally enables its controls, so the select below
        // checks that this lock wins.
        sh.s->bPermitted = FALSE;
        ASSERT_TRUE(open(sh));
        select(1);
        for (int id : {1844, 1860, 1862, 1003, 1086, 1091, 1094, 3257, 13811}) EXPECT_FALSE(enabled(id)) << id;
        EXPECT_TRUE(enabled(1859));
    }
    {
        SCOPED_TRACE("acquired from the printer");
        Sheet sh;
        // The lock needs both this setting and the acquired mark of the sheet; the last block sets
        // this one alone and the controls stay enabled. Unlike missing permission, this lock
        // leaves 1844 enabled.
        sh.dev()->nAutoAcquisition = 1;
        sh.s->work.bAcquired = 1;
        ASSERT_TRUE(open(sh));
        select(1);
        for (int id : {1860, 1862, 1003, 1086, 1091, 1094, 13811, 3257}) EXPECT_FALSE(enabled(id)) << id;
        EXPECT_TRUE(enabled(1844));
    }
    {
        SCOPED_TRACE("automatic but not acquired in this sheet");
        Sheet sh;
        sh.dev()->nAutoAcquisition = 1;
        ASSERT_TRUE(open(sh));
        EXPECT_TRUE(enabled(1860));
    }
}

TEST_F(MediaTypeDlgTest, InserterTraysAreNormalisedAtOpeningAndStaySoAfterCancel)
{
    load_model(std::string(kType4) + "  UsePITrayDeviceInfo = Enable\n");
    Sheet sh;
    std::memcpy(sh.tray(2).szTrayKey, "PITray1", 7);   // stored before this opening
    // No tray of this model has this key, so the record gets no row. It must be recognised by its
    // stored key, not through the list.
    std::memcpy(sh.tray(5).szTrayKey, "PBTray2", 7);
    for (int k : {0, 2, 5}) {
        sh.tray(k).nPaperColor = 9;
        sh.tray(k).nPaperPrePunched = 1;
        sh.tray(k).szMediaColorName[0] = u'R';
    }
    ASSERT_TRUE(open(sh));
    // Cancel puts back the values kept at opening. They have to be kept after the normalisation,
    // or the 9 and the old name would return here.
    command(IDCANCEL, BN_CLICKED);
    for (int k : {2, 5}) {
        EXPECT_EQ(sh.tray(k).nPaperColor, -1) << k;
        EXPECT_EQ(sh.tray(k).nPaperPrePunched, 0) << k;   // "Punch_OFF"
        EXPECT_EQ(sh.tray(k).szMediaColorName[0], 0) << k;
    }
    // The first tray had the same values stored but is no inserter tray, so it keeps them.
    EXPECT_EQ(sh.tray(0).nPaperColor, 9);
    EXPECT_EQ(sh.tray(0).szMediaColorName[0], u'R');
}

TEST_F(MediaTypeDlgTest, ColourNamesGoToTheirRecordAndColumn)
{
    for (const char* weight : {"Enable", "Disable"}) {
        SCOPED_TRACE(weight);
        std::string pairs = kType4;
        // Replaces the first "Enable" in the text, which belongs to MediaWeight as long as that
        // switch stands first in kType4.
        pairs.replace(pairs.find("Enable"), 6, weight);   // MediaWeight
        load_model(pairs);
        Sheet sh;
        // This record has no row in a model with three trays, which shows that the greying is
        // decided by the record's colour and not by the list.
        sh.tray(17).nPaperColor = 9;                      // the 18th record's user colour
        ASSERT_TRUE(open(sh));
        select(1);
        SetDlgItemTextW(dlg_, IDC_MT_COLOR_NAME, u"Sea blue");
        command(IDC_MT_COLOR_NAME, EN_CHANGE);
        EXPECT_EQ(std::u16string(sh.tray(1).szMediaColorName), u"Sea blue");
        // Tray, size, orientation, type, [weight,] colour, colour name.
        const int col = std::strcmp(weight, "Enable") == 0 ? 6 : 5;
        EXPECT_EQ(cell(1, col), u"Sea blue");
        // Tray 1 still has its ordinary colour, so its name is greyed although one is stored; the
        // user colour in record 17 makes its name active.
        EXPECT_TRUE(IsMediaColorNameGreyed(dlg_, 1));
        EXPECT_FALSE(IsMediaColorNameGreyed(dlg_, 17));
        // A long name is cut to 127 characters.
        const std::u16string longName(300, u'x');
        SetDlgItemTextW(dlg_, IDC_MT_COLOR_NAME, longName.c_str());
        command(IDC_MT_COLOR_NAME, EN_CHANGE);
        // 300 characters go in and 127 are stored, followed by the terminator.
        EXPECT_EQ(std::u16string(sh.tray(1).szMediaColorName).size(), 127u);
        select(0);
        // The edit follows the selected row, and the first tray has no name stored.
        EXPECT_EQ(text(IDC_MT_COLOR_NAME), u"");
        command(IDOK, BN_CLICKED);
        close();
        FreeDDProcModel();
    }
}

// ---- weight units ----

TEST_F(MediaTypeDlgTest, DeviceWideUnitRenamesEveryWeightAtOnce)
{
    load_model(std::string(kAllOn) + "  MediaType_WeightUnit = Enable\n");
    Sheet sh;
    ASSERT_TRUE(open(sh));
    // The name is looked up by weight and unit together: MediaWeightNormal with g_m2 finds
    // MediaWeightNormal_g_m2.
    EXPECT_EQ(cell(0, 4), u"Normal (64-90 g)");
    EXPECT_EQ(text(IDC_MT_UNIT_TEXT), u"Grams per square metre");
    // The unit section gives no values, yet the pound unit is found in the combo under code 5.
    choose(ddmedia::IDC_MT_UNIT, 5);
    EXPECT_EQ(sh.dev()->nDevWeightUnit, 5);
    EXPECT_EQ(text(IDC_MT_UNIT_TEXT), u"Pounds per 500 bond sheets");
    // This variant keeps one unit for the whole device, so each row changes its weight name, not
    // just the selected one.
    for (int r = 0; r < rows(); ++r) EXPECT_EQ(cell(r, 4), u"Normal (17-24 lb)") << r;
    // Type 1 shows no tip over the unit list.
    OnMediaComboDropDown(dlg_, GetDlgItem(dlg_, ddmedia::IDC_MT_UNIT));
    // The timer procedure is called directly, so the test doesn't have to wait for the hover
    // delay.
    DdComboTipTimerProc(dlg_, WM_TIMER, ddmedia::IDC_MT_UNIT, 0);
    EXPECT_EQ(MediaComboTipWindow(), nullptr);
    OnMediaComboCloseUp(dlg_);
    command(IDCANCEL, BN_CLICKED);
    // The device-wide unit is part of what Cancel restores, although it lies outside the tray
    // records.
    EXPECT_EQ(sh.dev()->nDevWeightUnit, 0);
}

TEST_F(MediaTypeDlgTest, PerTrayUnitsAndTheHoverTip)
{
    load_model(kType4);
    Sheet sh;
    // With type 4 the unit belongs to the tray, so this row shows pounds while the first one keeps
    // grams.
    sh.tray(1).nWeightUnit = 5;
    ASSERT_TRUE(open(sh));
    EXPECT_EQ(cell(0, 4), u"Normal (64-90 g)");
    EXPECT_EQ(cell(1, 4), u"Normal (17-24 lb)");
    HWND hUnit = GetDlgItem(dlg_, ddmedia::IDC_MT_UNIT);
    OnMediaComboDropDown(dlg_, hUnit);
    // Moves the selection in the open list without reporting a choice, as hovering would. The tip
    // has to follow the list and not the unit stored for the tray.
    SendMessageW(hUnit, CB_SETCURSEL, 1, 0);
    DdComboTipTimerProc(dlg_, WM_TIMER, ddmedia::IDC_MT_UNIT, 0);
    ASSERT_NE(MediaComboTipWindow(), nullptr);
    WCHAR buf[256] = {};
    EXPECT_TRUE(GetWeightUnitMeaning(dlg_, hUnit, buf));
    EXPECT_EQ(std::u16string(buf), u"Pounds per 500 bond sheets");
    OnMediaComboCloseUp(dlg_);
    // Closing the list must also remove the tip window, or it would stay on the screen without its
    // list.
    EXPECT_EQ(MediaComboTipWindow(), nullptr);
    // Unit codes over 10 name the weight plainly.
    const devmodel::OptionHead* normal = ddmedia::FindChoice(ddmedia::IDC_MT_WEIGHT, 257);
    // The name lookup below takes this pointer, so the test stops here if the weight isn't in the
    // model.
    ASSERT_TRUE(normal);
    EXPECT_EQ(std::u16string(ddmedia::GetMediaWeightUnitName(normal, 11)), u"Normal");
}

// ---- the colour name's input rule ----

// Lengths in UTF-8 bytes, so that a cut by characters alone would keep one byte too many.
const char kColorNameRule[] = R"wrx(
section PaperColorName edititem len=103 minlen=0 maxlen=12 check=112
    letters forbid "qQ"
    digits allow "0123"
    other forbid "*?"
    double allow ""
)wrx";

TEST_F(MediaTypeDlgTest, TypingAColourNameDropsWhatItsRuleRefuses)
{
    struct Case {
        const char* what;
        const char16_t* before;
        DWORD caret;
        const char16_t* typed;
        const char16_t* after;
        DWORD caretAfter;
    };
    // Typing "27" keeps the allowed 2 and drops the 7, so the caret goes from 5 to 6. "Café au
    // lait" has 12 characters but 13 bytes, as the é takes two; dropping the last letter leaves 11
    // characters in 12 bytes, the rule's maxlen.
    const Case kCases[] = {
        {"forbidden letter", u"Sea blue", 3, u"Q", u"Sea blue", 3},
        {"digit outside the allowed list", u"Blue ", 5, u"27", u"Blue 2", 6},
        {"forbidden punctuation", u"Red", 3, u"*?", u"Red", 3},
        {"caret inside the text", u"Red", 1, u"*", u"Red", 1},
        {"double-byte class with an empty allowed list", u"Blue", 4, u"\u3042", u"Blue", 4},
        {"nothing refused", u"Sea", 3, u" green", u"Sea green", 9},
        {"cut at the rule's byte length", u"", 0, u"Caf\u00e9 au lait", u"Caf\u00e9 au lai", 11},
    };
    load_model(kType4, std::string(kSections) + kColorNameRule);
    Sheet sh;
    ASSERT_TRUE(open(sh));
    select(1);
    HWND h = GetDlgItem(dlg_, IDC_MT_COLOR_NAME);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SetWindowTextW(h, c.before);
        // An equal start and end is a caret without a selection, so the text that follows is
        // inserted and replaces nothing.
        SendMessageW(h, EM_SETSEL, c.caret, c.caret);
        // The edit reports this change to the dialog itself, so the rule is applied the way it is
        // for real typing, without a call to command.
        SendMessageW(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.typed));
        EXPECT_EQ(text(IDC_MT_COLOR_NAME), std::u16string(c.after));
        // 99 is no possible caret here, so an unanswered query can't pass for a correct one.
        DWORD start = 99, end = 99;
        SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.caretAfter);
        EXPECT_EQ(end, c.caretAfter);
        // The record has to receive the text after the rule was applied, not what was typed.
        EXPECT_EQ(std::u16string(sh.tray(1).szMediaColorName), std::u16string(c.after));
    }
    // This kind of rule corrects the text silently, so none of the cases may raise a message box.
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    close();
    FreeDDProcModel();

    // A rule that checks with a message leaves the typing alone.
    std::string checked = std::string(kSections) + kColorNameRule;
    checked.replace(checked.find("check=112"), 9, "check=113");
    load_model(kType4, checked);
    ASSERT_TRUE(open(sh));
    select(1);
    h = GetDlgItem(dlg_, IDC_MT_COLOR_NAME);
    SetWindowTextW(h, u"");
    // Under the first rule each of these three characters would be dropped: the Q as a letter, the
    // asterisk as punctuation, the 7 as a digit that isn't in the list.
    SendMessageW(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"Q*7"));
    EXPECT_EQ(text(IDC_MT_COLOR_NAME), u"Q*7");
}

}  // namespace
