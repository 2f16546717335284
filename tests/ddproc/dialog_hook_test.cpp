// VARNEL_D's dialog entry: which ids and messages it takes, where it finds VARNEL_U, and the colour
// dialog engine run on a member table written here, with and without VARNEL_U's services beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_state.h"
#include "common/wrx_reader.h"
#include "ddproc/dialogs/color_member.h"
#include "ddproc/dialogs/dd_dlg_hook.h"
#include "ddproc/dialogs/ui_proc_path.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"
#include "ddproc/dd_sheet.h"
#include "platform/ui_fixture.h"
#include "plat/win.h"
#include "stubs/colordlg/color_services_stub.h"
#include "wrx_compile.h"

namespace {

using namespace uitest;

// Each byte of the path becomes one UTF-16 unit, so the folder comes out right only while its path
// is plain ASCII.
const std::u16string kFixtureDir = [] {
    const std::string s = COLORDLG_FIXTURE_DIR;
    return std::u16string(s.begin(), s.end());
}();

// ---- a member written for the test: an owner-drawn combo and a check box on two bytes of OEMDEV ----

enum : WORD { kCombo = 1354, kCheck = 1526, kIcon = 1336, kLocked = 1502 };
// The combo's and the check box's bytes are neighbours, so one two-byte span can cover both.
// kOtherField belongs to neither control nor to the span, which lets a test see what Default
// leaves alone and what Cancel still restores.
constexpr DWORD kComboField = 700, kCheckField = 701, kOtherField = 5000;

BYTE* bytes(OEMDEV* p) { return reinterpret_cast<BYTE*>(p); }

// Gives every item its own index as item data: "Two" sits at index 2 and carries 2. select_combo
// can therefore use the field's byte directly as an index, while read_combo goes through the item
// data.
void fill_combo(HWND hDlg, WORD id, const OEMDEV*)
{
    SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
    for (const char16_t* t : {u"Zero", u"One", u"Two"}) {
        const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(i), i);
    }
}
void select_combo(HWND hDlg, WORD id, const OEMDEV* p)
{
    SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, reinterpret_cast<const BYTE*>(p)[kComboField], 0);
}
void read_combo(HWND hDlg, WORD id, OEMDEV* p)
{
    // With nothing selected the field keeps its old value. Without this test, the CB_ERR from a
    // failed item lookup would be cut to a byte and stored as 255.
    const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
    if (i != CB_ERR)
        bytes(p)[kComboField] = BYTE(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(i), 0));
}
void select_check(HWND hDlg, WORD id, const OEMDEV* p)
{
    // Any non-zero byte shows as checked, but read_check writes back only 0 or 1, so a field of
    // 0x11 does not survive a read unchanged.
    CheckDlgButton(hDlg, id, reinterpret_cast<const BYTE*>(p)[kCheckField] ? BST_CHECKED : BST_UNCHECKED);
}
void read_check(HWND hDlg, WORD id, OEMDEV* p) { bytes(p)[kCheckField] = IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

int g_draws = 0;
void draw_item(HWND, const DRAWITEMSTRUCT*) { ++g_draws; }

// The check box has no fill routine because it holds no items; both controls need the select and
// read pair, which moves the value to the screen and back.
const ColorMemberControl kControls[] = {
    {kCombo, CC_COMBO, kComboField, 1, TRUE, fill_combo, select_combo, read_combo},
    {kCheck, CC_BUTTON, kCheckField, 1, FALSE, nullptr, select_check, read_check},
};
// These are the controls that go grey on a sheet without permission. The list ends at 0. kCheck is
// left out on purpose, so a test can tell this list from a blanket disabling of the dialog.
const int kLocks[] = {kCombo, kLocked, 0};
const int kIcons[] = {kIcon, 0};
const DWORD kHelp[] = {kCombo, 6660, 0};
// Starting at 700 with length 2, the span takes in bytes 700 and 701, so Default resets the check
// box along with the combo.
const ColorFieldSpan kDefaults[] = {{kComboField, 2}};
constexpr WORD kTemplate = 125;
// The only member with a draw routine and the refresh flag, which is why the engine tests run on
// its template.
const ColorMemberDesc kMember = {kTemplate, CMF_REFRESH, 125, 6632, kHelp, kControls, 2, kLocks, kIcons,
                                 kDefaults, 1, draw_item, nullptr};
// Shares its controls and template number with the next member; the type flag is what a lookup has
// to tell them apart by, and the tests compare addresses to see which one came back.
const ColorMemberDesc kMember123 = {123, 0, 123, 6632, kHelp, kControls, 2, kLocks, kIcons, kDefaults, 1, nullptr, nullptr};
const ColorMemberDesc kMember123Type3 = {123, CMF_TYPE3, 123, 6633, kHelp, kControls, 2, kLocks, kIcons, kDefaults, 1,
                                         nullptr, nullptr};
// The plain 123 member stands before the type 3 one, so a lookup that simply took the first
// matching number would fail the TYPE3 cases.
const ColorMemberDesc* const kTable[] = {&kMember, &kMember123, &kMember123Type3};

struct Sheet : DdSheet {
    BYTE& at(DWORD off) { return bytes(doc())[off]; }
};

// The hosting procedure a VARNEL_U dialog would be: the entry first, its answer when handled.
BOOL g_lastHandled = FALSE;
// Returns FALSE for whatever the entry leaves unhandled, so the dialog manager goes on with its
// own processing. g_lastHandled is written after the entry returns: messages nested inside
// WM_INITDIALOG set it earlier, and the outer call's result overwrites theirs.
INT_PTR CALLBACK host_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    BOOL handled = FALSE;
    const INT_PTR r = DDProc_DlgProc(kTemplate, h, msg, wp, lp, &handled);
    g_lastHandled = handled;
    return handled ? r : FALSE;
}

// Runs the engine on kTable in place of the real members. A test that wants VARNEL_U calls
// with_services before open, since the library is looked for at WM_INITDIALOG; one that wants none
// clears the dialogs module instead. Table and module are process-wide, so both are put back after
// each test.
class ColorEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prevTable_ = SetColorMembers(kTable, 3, &prevCount_);
        prevModule_ = GetDDProcDialogsModule();
    }
    void TearDown() override
    {
        // The window goes first: its WM_DESTROY still passes through host_proc into the engine,
        // which needs the test's member table and the loaded library at that moment.
        if (dlg_) DestroyWindow(dlg_);
        SetColorMembers(prevTable_, prevCount_, nullptr);
        SetDDProcDialogsModule(prevModule_);
        // Freed only after the earlier module is back in place, so the dialogs module never names
        // an unloaded library.
        if (stub_) FreeLibrary(stub_);
    }
    // VARNEL_D's folder made the stand-in's, so VARNEL_U there is found and loaded at WM_INITDIALOG.
    ColorServicesRecord* with_services()
    {
        // Loading the same path again yields the same module, so the engine's calls move the
        // counters of the very record returned here.
        stub_ = LoadLibraryW((kFixtureDir + u"/VARNEL_U.DLL").c_str());
        if (!stub_) return nullptr;
        SetDDProcDialogsModule(stub_);
        // The record lives in the library and may hold counts from an earlier test if the library
        // stayed loaded, so it is reset before use.
        auto* rec = reinterpret_cast<ColorServicesRecord* (*)()>(GetProcAddress(stub_, "StubColorServices"))();
        *rec = ColorServicesRecord{0, 0, 0, nullptr, 0, 0, 0, 0, 0, TRUE, 0, 0, 0};
        return rec;
    }
    // The page context travels as the creation parameter and reaches the engine as the lParam of
    // WM_INITDIALOG. By the time this returns, the engine has already filled the controls from the
    // sheet, so fields must be set beforehand.
    HWND open(PROPSHEETPAGEW* ctx)
    {
        DlgBuilder b(WS_POPUP | WS_CAPTION, u"Template Caption", 200, 120);
        // CBS_HASSTRINGS makes the owner-drawn combo keep the texts itself; without it the string
        // pointer would be stored as the item data.
        b.item(kComboBox, kCombo, WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, u"", 5, 5, 100, 60)
            .item(kButton, kCheck, WS_TABSTOP | BS_AUTOCHECKBOX, u"Match", 5, 25, 80, 12)
            .item(kButton, kIcon, BS_OWNERDRAW, u"", 90, 25, 10, 10)
            .item(kButton, kLocked, WS_TABSTOP, u"Locked", 5, 40, 60, 12)
            .item(kButton, DD_DEFAULT_BUTTON, WS_TABSTOP, u"Default", 5, 60, 60, 14)
            .item(kButton, IDOK, WS_TABSTOP, u"OK", 70, 100, 40, 14)
            .item(kButton, IDCANCEL, WS_TABSTOP, u"Cancel", 120, 100, 40, 14);
        dlg_ = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, host_proc, reinterpret_cast<LPARAM>(ctx));
        return dlg_;
    }
    // Calls the entry directly instead of through host_proc, which would hide the answer of an
    // unhandled message. The flag is cleared each time so that a TRUE left by the previous call
    // cannot pass for this one's.
    INT_PTR send(UINT msg, WPARAM wp, LPARAM lp, BOOL* handled)
    {
        *handled = FALSE;
        return DDProc_DlgProc(kTemplate, dlg_, msg, wp, lp, handled);
    }
    // CB_SETCURSEL sends no notification to the parent, so the engine learns of the pick only when
    // the test sends CBN_SELENDOK itself.
    void pick(int item) { SendDlgItemMessageW(dlg_, kCombo, CB_SETCURSEL, WPARAM(item), 0); }
    LRESULT picked() { return SendDlgItemMessageW(dlg_, kCombo, CB_GETCURSEL, 0, 0); }

    const ColorMemberDesc* const* prevTable_ = nullptr;
    size_t prevCount_ = 0;
    // stub_ stays null unless with_services ran, so TearDown frees only a library this fixture
    // loaded.
    HMODULE prevModule_ = nullptr, stub_ = nullptr;
    HWND dlg_ = nullptr;
};

// ---- the entry's dispatch ----

TEST_F(ColorEngineTest, EntryTakesOnlyItsIdsAndMessages)
{
    Sheet sh;
    HWND page = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(page);
    // In the third row, 0x10737 splits into control 0x737, which is 1847, and notification code 1
    // in the high word; a button click has code 0 there.
    struct Case {
        DWORD id;
        UINT msg;
        WPARAM wp;
        bool userData;
    } cases[] = {
        {156, WM_COMMAND, DD_MEDIA_TYPE_BUTTON, false},   // the media button without user data
        {156, WM_COMMAND, DD_MEDIA_TYPE_BUTTON, true},    // with it: the media dialogs answer 0 until they land
        {156, WM_COMMAND, 0x10737, true},                 // a notification on 1847 is not the click
        {156, WM_INITDIALOG, 0, true},
        {100, WM_COMMAND, DD_MEDIA_TYPE_BUTTON, true},
        {4711, WM_COMMAND, IDOK, true},
        {124, WM_INITDIALOG, 0, true},                    // a colour template without a member
    };
    for (const Case& c : cases) {
        SetWindowLongPtrW(page, DWLP_USER, c.userData ? reinterpret_cast<LONG_PTR>(&sh.page) : 0);
        // Starting from both values shows that the flag is left untouched; from FALSE alone, an
        // entry that wrote FALSE would look the same.
        for (BOOL start : {FALSE, TRUE}) {
            BOOL flag = start;
            EXPECT_EQ(DDProc_DlgProc(c.id, page, c.msg, c.wp, 0, &flag), 0) << c.id << " " << c.wp;
            EXPECT_EQ(flag, start) << c.id << " " << c.wp;
        }
        EXPECT_EQ(DDProc_DlgProc(c.id, page, c.msg, c.wp, 0, nullptr), 0);   // a null flag is never written
    }
    DestroyWindow(page);
}

TEST_F(ColorEngineTest, Template123TakesTheType3MemberOnlyForType3)
{
    // "type3" shows that case does not matter, and "TYPE33" that the whole value has to match and
    // not just its beginning.
    struct Case {
        const char* value;   // "Dlg_ColorSetting", or null for no model at all
        const ColorMemberDesc* member;
    } cases[] = {
        {"TYPE3", &kMember123Type3}, {"type3", &kMember123Type3}, {"TYPE1", &kMember123}, {"TYPE2", &kMember123},
        {"TYPE4", &kMember123},      {"TYPE255", &kMember123},    {"TYPE33", &kMember123}, {nullptr, &kMember123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "no model");
        // The file record only borrows these bytes, so the vector must stay alive and unchanged
        // for as long as the file is read.
        std::vector<uint8_t> img;
        WrxFile f = {};
        if (c.value) {
            std::string error;
            ASSERT_TRUE(wrxc::Compile({{"t.wrxs", std::string("section FeatureSetting pairs\n  Dlg_ColorSetting = ") +
                                                      c.value + "\n"}},
                                      {}, &img, &error))
                << error;
            f.pbImage = img.data();
            f.cbImage = DWORD(img.size());
            ASSERT_TRUE(LoadDDProcModelFromFile(&f));
        }
        EXPECT_EQ(FindColorMember(123), c.member);
        EXPECT_EQ(FindColorMember(kTemplate), &kMember);
        EXPECT_EQ(FindColorMember(122), nullptr);
        // Freed in every round, so the last case, which loads nothing, really runs without a
        // model.
        FreeDDProcModel();
    }
}

TEST_F(ColorEngineTest, VarnelUIsFoundBesideARenamedLibrary)
{
    WCHAR path[MAX_PATH];
    // The folder is what counts: the result must name VARNEL_U.DLL beside this module, whatever
    // the module itself is called.
    HMODULE renamed = LoadLibraryW((kFixtureDir + u"/DEVDLG.DLL").c_str());
    ASSERT_TRUE(renamed);
    SetDDProcDialogsModule(renamed);
    ASSERT_TRUE(GetUIProcDllPath(path));
    EXPECT_EQ(std::u16string(path), kFixtureDir + u"/VARNEL_U.DLL");
    SetDDProcDialogsModule(nullptr);
    // Marks the buffer so that the empty string afterwards is known to come from the failing call
    // and not from the earlier contents.
    path[0] = u'x';
    EXPECT_FALSE(GetUIProcDllPath(path));
    EXPECT_EQ(path[0], 0);
    FreeLibrary(renamed);
}

// ---- the engine ----

TEST_F(ColorEngineTest, OpenWithServicesChecksHintsAndTakesTheCancelCopy)
{
    ColorServicesRecord* rec = with_services();
    ASSERT_TRUE(rec);
    Sheet sh;
    // Set before opening, and different from the zeroed sheet, so the selections seen later must
    // have come from these bytes.
    sh.at(kComboField) = 2;
    sh.at(kCheckField) = 1;
    ASSERT_TRUE(open(&sh.page));
    EXPECT_TRUE(g_lastHandled);
    EXPECT_EQ(rec->nDispStringCalls, 2);
    EXPECT_EQ(rec->nToolWnds, 1);
    EXPECT_EQ(rec->nConstraintCalls, 1);
    // The check made on opening names no control, unlike the one after a pick, which carries the
    // control's id.
    EXPECT_EQ(rec->wLastConstraintCtrl, 0);
    EXPECT_EQ(rec->nHintCalls, 1);
    EXPECT_EQ(rec->nLastHintId, 125);
    EXPECT_EQ(picked(), 2);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, kCheck), BST_CHECKED);
    // Cancel puts this copy back, so it has to match the working block in full once the dialog is
    // open.
    EXPECT_EQ(std::memcmp(sh.doc(), sh.s->abBackupOEMDev, sizeof(OEMDEV)), 0);

    BOOL handled = FALSE;
    DRAWITEMSTRUCT di{};
    // An id in the member's icon list is drawn by VARNEL_U's service, while the combo below goes
    // to the member's own draw routine.
    di.CtlID = kIcon;
    EXPECT_EQ(send(WM_DRAWITEM, kIcon, reinterpret_cast<LPARAM>(&di), &handled), 1);
    EXPECT_TRUE(handled);
    EXPECT_EQ(rec->nIconDraws, 1);
    di.CtlID = kCombo;
    // The counter is global and may already have moved while the dialog was opening, so it
    // restarts here to count this one message.
    g_draws = 0;
    EXPECT_EQ(send(WM_DRAWITEM, kCombo, reinterpret_cast<LPARAM>(&di), &handled), 1);
    EXPECT_EQ(g_draws, 1);
    MEASUREITEMSTRUCT mi{};
    mi.CtlID = kCombo;
    EXPECT_EQ(send(WM_MEASUREITEM, kCombo, reinterpret_cast<LPARAM>(&mi), &handled), 1);
    EXPECT_EQ(mi.itemHeight, 16u);
    mi.CtlID = kCheck;
    EXPECT_EQ(send(WM_MEASUREITEM, kCheck, reinterpret_cast<LPARAM>(&mi), &handled), 0);
    EXPECT_FALSE(handled);
}

TEST_F(ColorEngineTest, DeclinedChangesPutFieldAndSelectionBack)
{
    ColorServicesRecord* rec = with_services();
    ASSERT_TRUE(rec);
    Sheet sh;
    sh.at(kComboField) = 1;
    ASSERT_TRUE(open(&sh.page));
    // The rows build on each other, so their order matters. The field starts at 1; answers 100 and
    // 101 refuse the picks of 2 and 0 and it stays 1; 199 lets 2 stand, and 0 then lets 0 stand.
    struct Case {
        LONG answer;
        int pick;
        BYTE field;          // afterwards, in the block and selected in the combo
    } cases[] = {{100, 2, 1}, {101, 0, 1}, {199, 2, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        rec->nConstraintAnswer = c.answer;
        pick(c.pick);
        BOOL handled = FALSE;
        EXPECT_EQ(send(WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELENDOK), 0, &handled), 0);
        EXPECT_TRUE(handled);
        EXPECT_EQ(rec->wLastConstraintCtrl, kCombo);
        EXPECT_EQ(rec->pLastToolWnd, reinterpret_cast<void*>(0x7001));
        EXPECT_EQ(sh.at(kComboField), c.field);
        EXPECT_EQ(picked(), LRESULT(c.field));
    }
    // A check box refused the same way keeps its old state on screen.
    rec->nConstraintAnswer = 100;
    // Setting the state from code sends no BN_CLICKED, so the click follows by hand. The refused
    // field is still 0 from the zeroed sheet, and the box must go back to match it.
    CheckDlgButton(dlg_, kCheck, BST_CHECKED);
    BOOL handled = FALSE;
    send(WM_COMMAND, MAKEWPARAM(kCheck, BN_CLICKED), 0, &handled);
    EXPECT_EQ(sh.at(kCheckField), 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, kCheck), BST_UNCHECKED);
    // The buttons the hosting procedure owns answer 1 and stay unhandled.
    EXPECT_EQ(send(WM_COMMAND, CM_DLMANAGER_BUTTON, 0, &handled), 1);
    EXPECT_FALSE(handled);
}

TEST_F(ColorEngineTest, CancelRestoresEveryByteDefaultCopiesItsFields)
{
    ColorServicesRecord* rec = with_services();
    ASSERT_TRUE(rec);
    Sheet sh;
    std::memset(sh.doc(), 0x11, sizeof(OEMDEV));
    // The fill value 0x11 is 17, which is no index in a three-item combo, so this byte gets a
    // valid one before the dialog opens.
    sh.at(kComboField) = 0;
    std::vector<BYTE> before(bytes(sh.doc()), bytes(sh.doc()) + sizeof(OEMDEV));
    ASSERT_TRUE(open(&sh.page));
    // The answer 199 lets the pick stand, so the block differs from its opening state before
    // Default and Cancel are tried.
    rec->nConstraintAnswer = 199;
    pick(2);
    BOOL handled = FALSE;
    send(WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELENDOK), 0, &handled);
    sh.at(kOtherField) = 0x77;                 // what a constraint pass changed elsewhere
    // The last byte of the block shows that Cancel's copy runs to the very end.
    sh.at(sizeof(OEMDEV) - 1) = 0x78;

    // Default: the member's span from the sheet's default block, the rest stays.
    bytes(reinterpret_cast<OEMDEV*>(sh.s->abDefaultOEMDev))[kComboField] = 1;
    // The second byte of the span is the check box's field, which was non-zero until now; its
    // turning 0 proves that Default copies both bytes.
    bytes(reinterpret_cast<OEMDEV*>(sh.s->abDefaultOEMDev))[kComboField + 1] = 0;
    // Opening and the pick have already run checks, so only the difference shows that Default runs
    // exactly one more.
    const int checksBefore = rec->nConstraintCalls;
    EXPECT_EQ(send(WM_COMMAND, DD_DEFAULT_BUTTON, 0, &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sh.at(kComboField), 1);
    EXPECT_EQ(sh.at(kCheckField), 0);
    EXPECT_EQ(picked(), 1);
    EXPECT_EQ(rec->nConstraintCalls, checksBefore + 1);
    EXPECT_EQ(sh.at(kOtherField), 0x77);

    EXPECT_EQ(send(WM_COMMAND, IDCANCEL, 0, &handled), 1);
    EXPECT_TRUE(handled);
    // Compared with a copy taken before opening: Cancel undoes the pick, what Default wrote and
    // the bytes changed behind the engine's back.
    EXPECT_EQ(std::memcmp(sh.doc(), before.data(), before.size()), 0);
}

TEST_F(ColorEngineTest, DefaultWithoutADefaultBlockIsLeftToTheHost)
{
    SetDDProcDialogsModule(nullptr);
    // A zero first byte would name a sheet, whose fields lie far past these 64 bytes.
    BYTE notASheet[64] = {CONTEXT_KIND_SHEET + 1};
    PROPSHEETPAGEW ctx{};
    ctx.lParam = reinterpret_cast<LPARAM>(notASheet);
    // The dialog still opens on a context that is no sheet; only Default has nothing to copy from
    // and is passed on.
    ASSERT_TRUE(open(&ctx));
    BOOL handled = FALSE;
    EXPECT_EQ(send(WM_COMMAND, DD_DEFAULT_BUTTON, 0, &handled), 0);
    EXPECT_FALSE(handled);
}

TEST_F(ColorEngineTest, WithoutVarnelUTheTemplateTextsStayAndOkWrites)
{
    SetDDProcDialogsModule(nullptr);   // no folder, so no VARNEL_U
    Sheet sh;
    // Has to be cleared before opening, because the controls are expected to be disabled as soon
    // as the dialog exists.
    sh.s->bPermitted = FALSE;
    ASSERT_TRUE(open(&sh.page));
    WCHAR caption[64] = {};
    GetWindowTextW(dlg_, caption, 64);
    EXPECT_EQ(std::u16string(caption), u"Template Caption");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_, kCombo)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_, kLocked)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg_, kCheck)));

    BOOL handled = FALSE;
    DRAWITEMSTRUCT di{};
    di.CtlID = kIcon;
    EXPECT_EQ(send(WM_DRAWITEM, kIcon, reinterpret_cast<LPARAM>(&di), &handled), 0);   // no stop icons
    EXPECT_FALSE(handled);
    // Disabling the combo only keeps the user out; messages sent from code still change its
    // selection.
    pick(2);
    send(WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELENDOK), 0, &handled);   // no check: the value stands
    EXPECT_EQ(sh.at(kComboField), 2);
    // No click message follows, so the field is still 0 until OK reads the control itself.
    CheckDlgButton(dlg_, kCheck, BST_CHECKED);
    EXPECT_EQ(send(WM_COMMAND, IDOK, 0, &handled), 1);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sh.at(kCheckField), 1);
    EXPECT_EQ(send(WM_COLOR_REFRESH, 0, 0, &handled), 1);
    EXPECT_TRUE(handled);
    // Sent by hand while the window lives on, so the engine gets WM_DESTROY a second time when
    // TearDown destroys the dialog.
    EXPECT_EQ(send(WM_DESTROY, 0, 0, &handled), 0);
    EXPECT_TRUE(handled);
}

}  // namespace
