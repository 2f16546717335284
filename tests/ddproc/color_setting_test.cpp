// VARNEL_D's fourteen colour setting dialogs on VARNEL_S's templates: the members and where they
// differ, what each kind of control shows and writes, the Graphics radio buttons, and the items
// the combos draw for the printer's resident profiles.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet_state.h"
#include "common/wrx_reader.h"
#include "ddproc/dd_sheet.h"
#include "ddproc/dialogs/color_controls.h"
#include "ddproc/dialogs/color_items.h"
#include "ddproc/dialogs/color_member.h"
#include "ddproc/dialogs/color_members.h"
#include "ddproc/dialogs/dd_dlg_hook.h"
#include "ddproc/dialogs/ui_proc_path.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "wrx_compile.h"

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so this suits ASCII text only. That is
// enough for the module path it builds in SetUp.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Only the characters are copied, without their terminators. Those come from the zeroed record,
// which also leaves the tail of both name fields at zero for bytewise comparison. There is no
// length check, so the literals have to fit the fields.
ProfileEntry profile(const char16_t* download, const char16_t* name, LONG location)
{
    ProfileEntry e = {};
    std::memcpy(e.szDownloadName, download, std::char_traits<char16_t>::length(download) * 2);
    std::memcpy(e.szProfileName, name, std::char_traits<char16_t>::length(name) * 2);
    e.dwSrcType = location;
    // A nonzero mark in the reserved bytes makes the whole-record comparisons stricter: a copy
    // must carry it along, and a record that is meant to be cleared must lose it.
    e.reserved_168[0] = 0x5A;
    return e;
}

// Compares every byte, including reserved ones, padding and whatever follows a name's terminator.
// Two records with equal names still differ if one has leftovers behind the text, so both sides
// should start from a zeroed record.
bool same(const ProfileEntry& a, const ProfileEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
::testing::AssertionResult zero_but_name(const ProfileEntry& e, const std::u16string& name)
{
    // The expected record is built from zeros plus the profile name, so a leftover download name,
    // location or reserved byte makes the check fail.
    ProfileEntry z = {};
    std::memcpy(z.szProfileName, name.data(), name.size() * 2);
    if (same(e, z)) return ::testing::AssertionSuccess();
    // The name fields hold 41 units, which is 82 bytes, and may be full with no terminator. The
    // 42nd unit stays zero, so the strings built for the failure message always end.
    WCHAR n[42] = {}, d[42] = {};
    std::memcpy(n, e.szProfileName, 82);
    std::memcpy(d, e.szDownloadName, 82);
    const std::u16string nn(n), dd(d);
    return ::testing::AssertionFailure() << "name \"" << std::string(nn.begin(), nn.end()) << "\" download \""
                                         << std::string(dd.begin(), dd.end()) << "\" location " << e.dwSrcType;
}

// Adds the printer's profile lists to the sheet. The work area gets only a pointer and a count, so
// the vectors here own the entries that the dialog reads.
struct Sheet : DdSheet {
    OEMDEV* defaults() { return reinterpret_cast<OEMDEV*>(s->abDefaultOEMDev); }
    void profiles(ColorProfileList list, std::vector<ProfileEntry> v)
    {
        // The entries move into the member before their address is taken, because v ends with this
        // call. Filling a list again must go through here too, so that pointer and count change
        // together with the storage.
        lists[list] = std::move(v);
        s->work.apProfileList[list] = lists[list].data();
        s->work.anProfileCount[list] = DWORD(lists[list].size());
    }
    std::vector<ProfileEntry> lists[3];
};

// A Win32 dialog procedure has no parameter for the template number, so it is passed through this
// global. That works because the fixture keeps one dialog open at a time.
int g_template = 0;
// Adapts DDProc_DlgProc to the Win32 signature. When the message was not handled the result is
// replaced by FALSE, which tells the dialog manager to do its default processing.
INT_PTR CALLBACK host_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    BOOL handled = FALSE;
    const INT_PTR r = DDProc_DlgProc(DWORD(g_template), h, msg, wp, lp, &handled);
    return handled ? r : FALSE;
}

// Installs the standard member table and loads the templates for each test, then plays the user:
// helpers set a control's state and send the notification that Windows would have sent. Everything
// replaced in SetUp is put back in TearDown.
class ColorSettingTest : public ::testing::Test {
public:
    void SetUp() override
    {
        size_t n = 0;
        const ColorMemberDesc* const* members = StandardColorMembers(&n);
        // The former table, its count and the former dialogs module are kept, because these
        // settings are global and would otherwise carry over into other tests.
        prevTable_ = SetColorMembers(members, n, &prevCount_);
        prevModule_ = GetDDProcDialogsModule();
        SetDDProcDialogsModule(nullptr);   // no VARNEL_U: the fields alone are the check
        // The result is not checked here. A failed load leaves a null handle, which the template
        // test asserts on and TearDown skips.
        templates_ = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL").c_str());
    }
    void TearDown() override
    {
        // The dialog goes first, while its member table and template module are still in place,
        // since its destruction messages still run through host_proc. The model is freed last,
        // even when a failed assertion made the test return early.
        close();
        SetColorMembers(prevTable_, prevCount_, nullptr);
        SetDDProcDialogsModule(prevModule_);
        if (templates_) FreeLibrary(templates_);
        FreeDDProcModel();
    }
    HWND open(int tmpl, Sheet& sh)
    {
        // The old dialog must be gone before g_template changes, or its destruction messages would
        // be dispatched under the new template's number. The new number must in turn be set before
        // creation, because WM_INITDIALOG arrives inside CreateDialogParamW.
        close();
        g_template = tmpl;
        dlg_ = CreateDialogParamW(templates_, MAKEINTRESOURCEW(tmpl), nullptr, host_proc, reinterpret_cast<LPARAM>(&sh.page));
        return dlg_;
    }
    // Clearing the handle makes a second call do nothing, so a test may close its dialog itself
    // and TearDown can still call this.
    void close()
    {
        if (dlg_) DestroyWindow(dlg_);
        dlg_ = nullptr;
    }
    // Calls the procedure directly instead of using SendMessage, because the tests check the
    // handled flag and the raw result, and neither would come back unchanged through the dialog
    // manager.
    INT_PTR send(UINT msg, WPARAM wp, LPARAM lp, BOOL* handled)
    {
        *handled = FALSE;
        return DDProc_DlgProc(DWORD(g_template), dlg_, msg, wp, lp, handled);
    }
    void command(WORD id, WORD code)
    {
        BOOL h;
        send(WM_COMMAND, MAKEWPARAM(id, code), 0, &h);
    }
    // CB_SETCURSEL sends no notification, so the selection is set first and CBN_SELENDOK follows
    // by hand. The item is a position in the list, not its item data: position 8 of combo 1524
    // carries data 129.
    void choose(WORD combo, int item)
    {
        SendDlgItemMessageW(dlg_, combo, CB_SETCURSEL, WPARAM(item), 0);
        command(combo, CBN_SELENDOK);
    }
    // CheckDlgButton changes the state without notifying anyone. The state is flipped before
    // BN_CLICKED is sent, the order in which an automatic check box does it, so the handler reads
    // the new state.
    void click(WORD button)
    {
        CheckDlgButton(dlg_, button, IsDlgButtonChecked(dlg_, button) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        command(button, BN_CLICKED);
    }
    // CheckDlgButton does not clear the other buttons of a group, so the partner is unchecked
    // explicitly before the click is reported.
    void radio(WORD on, WORD off)
    {
        CheckDlgButton(dlg_, on, BST_CHECKED);
        CheckDlgButton(dlg_, off, BST_UNCHECKED);
        command(on, BN_CLICKED);
    }
    LRESULT sel(WORD combo) { return SendDlgItemMessageW(dlg_, combo, CB_GETCURSEL, 0, 0); }
    LRESULT count(WORD combo) { return SendDlgItemMessageW(dlg_, combo, CB_GETCOUNT, 0, 0); }
    LONG data(WORD combo, LRESULT i) { return LONG(SendDlgItemMessageW(dlg_, combo, CB_GETITEMDATA, WPARAM(i), 0)); }
    // CB_GETLBTEXT takes no buffer size, so the buffer has to be longer than any item the tests
    // read. It starts zeroed, so a failed read gives an empty string.
    std::u16string text(WORD combo, LRESULT i)
    {
        WCHAR buf[300] = {};
        SendDlgItemMessageW(dlg_, combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    // A control missing from the template counts as not enabled, because GetDlgItem then returns
    // null.
    bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dlg_, id)); }

    // Compiles the pairs, plus further sections if given, into an image and loads the model from
    // memory. The image lives in img_, so its bytes outlast this call. A failed ASSERT leaves only
    // this helper and the calling test goes on. Tests that load a second model free the first one
    // before.
    void load_model(const std::string& pairs, const std::string& sections = "")
    {
        std::string error;
        img_.clear();
        ASSERT_TRUE(wrxc::Compile({{"t.wrxs", "section FeatureSetting pairs\n" + pairs + "\n" + sections}}, {}, &img_, &error))
            << error;
        WrxFile f = {};
        f.pbImage = img_.data();
        f.cbImage = DWORD(img_.size());
        ASSERT_TRUE(LoadDDProcModelFromFile(&f));
    }

    const ColorMemberDesc* const* prevTable_ = nullptr;
    size_t prevCount_ = 0;
    HMODULE prevModule_ = nullptr, templates_ = nullptr;
    HWND dlg_ = nullptr;
    std::vector<uint8_t> img_;
};

// Thirteen templates serve fourteen members: 123 has two, and the model's Dlg_ColorSetting value
// decides which of them is found.
const int kTemplates[] = {122, 123, 124, 125, 128, 2505, 2506, 2507, 2508, 2529, 2530, 2589, 2590};

// ---- the members ----

TEST_F(ColorSettingTest, EveryTemplateOpensWithTheControlsItsMemberReads)
{
    ASSERT_TRUE(templates_);
    for (int t : kTemplates) {
        SCOPED_TRACE(t);
        Sheet sh;
        ASSERT_TRUE(open(t, sh));
        const ColorMemberDesc* d = FindColorMember(DWORD(t));
        ASSERT_TRUE(d);
        for (size_t i = 0; i < d->nControls; ++i) EXPECT_TRUE(GetDlgItem(dlg_, d->pControls[i].wId)) << d->pControls[i].wId;
        // The lock and icon lists end with a zero id. The help table holds pairs with the control
        // id first, hence the step of two below.
        for (const int* p = d->pLockIds; *p; ++p) EXPECT_TRUE(GetDlgItem(dlg_, *p)) << *p;
        for (const int* p = d->pIconIds; *p; ++p) EXPECT_TRUE(GetDlgItem(dlg_, *p)) << *p;
        for (const DWORD* p = d->pHelpTable; *p; p += 2) EXPECT_TRUE(GetDlgItem(dlg_, int(*p))) << *p;
    }
}

TEST_F(ColorSettingTest, Type3TakesItsOwnMemberForTemplate123Only)
{
    load_model("  Dlg_ColorSetting = TYPE3");
    ASSERT_TRUE(FindColorMember(123));
    EXPECT_TRUE(FindColorMember(123)->dwFlags & CMF_TYPE3);
    for (int t : kTemplates) {
        if (t != 123) {
            EXPECT_FALSE(FindColorMember(DWORD(t))->dwFlags & CMF_TYPE3) << t;
        }
    }
    // FindColorMember consults the loaded model, so the same lookup of 123 must change its answer
    // once the TYPE3 model is replaced.
    FreeDDProcModel();
    load_model("  Dlg_ColorSetting = TYPE2");
    EXPECT_FALSE(FindColorMember(123)->dwFlags & CMF_TYPE3);
}

TEST_F(ColorSettingTest, WithoutPermissionType3KeepsLabelsAndGroupsEnabled)
{
    const struct {
        const char* type;
        int tmpl;
        bool labels;   // labels and groups stay enabled
    } cases[] = {{"TYPE3", 123, true}, {"TYPE1", 123, false}, {"TYPE1", 122, false}};
    // The first two rows use the same template and differ only in the model's type, so label 1502,
    // for example, must stay enabled under TYPE3 and be disabled under TYPE1. The input controls
    // are disabled in all three rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.tmpl));
        load_model(std::string("  Dlg_ColorSetting = ") + c.type);
        Sheet sh;
        sh.s->bPermitted = FALSE;
        ASSERT_TRUE(open(c.tmpl, sh));
        for (int id : {1504, 1354, 1335, 1332, 1509, 1353, 1334, 1330, 1477, 1475, 1032}) EXPECT_FALSE(enabled(id)) << id;
        for (int id : {1502, 1468, 1501, 1506, 1473}) EXPECT_EQ(enabled(id), c.labels) << id;
        // Member 122 leaves the Text RGB source's label enabled.
        EXPECT_EQ(enabled(1507), c.labels || c.tmpl == 122);
        for (int id : {IDOK, IDCANCEL, 9, 1069, 1503}) EXPECT_TRUE(enabled(id) || id == 1503) << id;
        close();
        FreeDDProcModel();
    }
}

TEST_F(ColorSettingTest, Halftone2529And2530DifferOnlyInTheirHelpAndReselectWhenActivated)
{
    const ColorMemberDesc* a = FindColorMember(2529);
    const ColorMemberDesc* b = FindColorMember(2530);
    ASSERT_TRUE(a && b);
    // The difference lies in the help context of the dialog as a whole. The per-control help
    // tables are compared further down and must agree.
    EXPECT_EQ(a->dwHelpContext, 6633u);
    EXPECT_EQ(b->dwHelpContext, 6632u);
    EXPECT_EQ(a->dwFlags, b->dwFlags);
    EXPECT_EQ(a->wHintId, b->wHintId);
    ASSERT_EQ(a->nControls, b->nControls);
    for (size_t i = 0; i < a->nControls; ++i) EXPECT_EQ(a->pControls[i].wId, b->pControls[i].wId);
    ASSERT_EQ(a->nDefaultFields, b->nDefaultFields);
    for (size_t i = 0; i < a->nDefaultFields; ++i) EXPECT_EQ(a->pDefaultFields[i].dwOffset, b->pDefaultFields[i].dwOffset);
    for (size_t i = 0; a->pHelpTable[i]; ++i) EXPECT_EQ(a->pHelpTable[i], b->pHelpTable[i]);

    Sheet sh;
    ASSERT_TRUE(open(2529, sh));
    EXPECT_EQ(sel(1332), 0);
    // The document changes behind the open dialog, and WM_ACTIVATE must make the combos follow.
    // The checks compare the selected item's data with the field, so they do not depend on the
    // order of the items.
    sh.doc()->ColorImage.nScreen = 2;
    sh.doc()->ColorChar.nScreen = 1;
    sh.doc()->ColorGraphics.nScreen = 4;
    BOOL h;
    send(WM_ACTIVATE, WA_ACTIVE, 0, &h);
    EXPECT_TRUE(h);
    EXPECT_EQ(data(1332, sel(1332)), 2);
    EXPECT_EQ(data(1330, sel(1330)), 1);
    EXPECT_EQ(data(1522, sel(1522)), 4);
}

// Default per member: which fields come back from the default block. The destination fields come
// back with their records in every member.
TEST_F(ColorSettingTest, DefaultResetsTheMembersFieldsAndEachDestinationWithItsRecord)
{
#define AT(f) DWORD(offsetof(OEMDEV, f))
    // Each row watches one byte. An added number reaches into a nested record, so that byte stands
    // for the whole record. Rows with reset false show that Default leaves fields outside the
    // member's set alone.
    const struct {
        int tmpl;
        DWORD offset;
        bool reset;
        bool dest = false;   // a destination field: 0 automatic or 128
    } cases[] = {
        {123, AT(nImageRGBColor), true},   {123, AT(ColorChar) + 3, true}, {123, AT(nSimProfileMode), false},
        {125, AT(nCommonRGBColor), true},  {125, AT(nImageRGBColor), false}, {125, AT(nColorGraphics), true},
        {122, AT(nDestProfileMode), true, true}, {122, AT(DestProfile) + 90, true}, {122, AT(nImageDestColor), false, true},
        {124, AT(bMatchPaperColor), true}, {124, AT(nDestProfileMode), false},
        {128, AT(GraphDestSc) + 90, true}, {128, AT(nGraphDestColor), true, true}, {128, AT(bImageEdgeEnhance), false},
        {2505, AT(bGraphEdgeEnhance), true}, {2505, AT(nSimCMYKGray), true},
        {2506, AT(GraphDestSc) + 90, true}, {2506, AT(nGraphDestColor), true, true}, {2506, AT(nImageDestColor), false, true},
        {2506, AT(bCharEdgeEnhance), true}, {2506, AT(nSimProfileMode), false},
        {2507, AT(SimProfile) + 90, true},
        {2508, AT(ColorImage) + 2, true},  {2508, AT(nCharRGBColor), false},
        {2529, AT(ColorGraphics) + 1, true}, {2529, AT(nImageRGBColor), false},
        {2589, AT(ImageDestSc) + 90, true}, {2589, AT(nImageDestColor), true, true}, {2589, AT(nCharDestColor), true, true},
        {2589, AT(bImageEdgeEnhance), false},
        {2590, AT(GraphRGBSc) + 90, true}, {2590, AT(nGraphicsRGBColor), false}, {2590, AT(nColorGraphics), false},
    };
#undef AT
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tmpl) + " @" + std::to_string(c.offset));
        Sheet sh;
        ASSERT_TRUE(open(c.tmpl, sh));
        // Values the controls offer, so that showing them again changes nothing.
        const BYTE def = c.dest ? 0 : 1, cur = c.dest ? 128 : 2;
        // Both bytes are planted after opening, so the dialog's initial display cannot adjust them
        // first. In the rows for 125, the default is 1 and the document 2: after Default
        // nCommonRGBColor reads 1, while nImageRGBColor still reads 2.
        reinterpret_cast<BYTE*>(sh.defaults())[c.offset] = def;
        reinterpret_cast<BYTE*>(sh.doc())[c.offset] = cur;
        BOOL h;
        send(WM_COMMAND, DD_DEFAULT_BUTTON, 0, &h);
        EXPECT_TRUE(h);
        EXPECT_EQ(reinterpret_cast<BYTE*>(sh.doc())[c.offset], c.reset ? def : cur);
    }
}

// ---- the controls ----

TEST_F(ColorSettingTest, ControlsShowAndWriteTheirFields)
{
    // The lists mix entries with and without a profile name, and kDest has one download name in
    // mixed case, so that item texts and name matching are both exercised.
    const ProfileEntry kRgb[] = {profile(u"RGBA", u"Rgb A", 1), profile(u"RGBB", u"", 2)};
    const ProfileEntry kDest[] = {profile(u"DESTA", u"Dest A", 1), profile(u"DestB", u"Dest B", 1),
                                  profile(u"DESTC", u"", 3)};
    const ProfileEntry kSim[] = {profile(u"SIMA", u"Sim A", 1), profile(u"SIMB", u"", 1), profile(u"SIMC", u"Sim C", 2)};
    // The before step edits the document ahead of opening, for what the dialog shows at the start.
    // The act step then works on the open dialog.
    struct Case {
        const char* what;
        int tmpl;
        std::function<void(OEMDEV*)> before;
        std::function<void(ColorSettingTest&, Sheet&)> act;
    };
    const Case cases[] = {
        {"a sheet offers the first two RGB sources and no profile", 128, nullptr,
         [](ColorSettingTest& t, Sheet& sh) {
             for (WORD c : {1504, 1509, 1513}) {
                 // Two RGB profiles are loaded for every case, yet these combos hold just the two
                 // fixed sources.
                 ASSERT_EQ(t.count(c), 2);
                 EXPECT_EQ(t.data(c, 0), 0);
                 EXPECT_EQ(t.data(c, 1), 1);
             }
             EXPECT_EQ(t.text(1504, 1), u"Img_sRGB");
             EXPECT_EQ(+sh.doc()->nImageRGBColor, 1);
         }},
        {"a source the list lacks falls back to item 0 and is written back", 128,
         [](OEMDEV* d) { d->nImageRGBColor = 135; d->nCharRGBColor = 300; d->nSimCMYKGray = 9; d->nCommonRGBColor = 7; },
         [](ColorSettingTest& t, Sheet& sh) {
             // Neither 135 nor 300 is the data of an item, so both combos fall to item 0. No
             // button is pressed here: opening the dialog alone already corrects the document,
             // record included.
             EXPECT_EQ(t.sel(1504), 0);
             EXPECT_EQ(+sh.doc()->nImageRGBColor, 0);
             EXPECT_TRUE(zero_but_name(sh.doc()->ImageRGBSc, u"Img_DeviceRGB"));
             EXPECT_EQ(+sh.doc()->nCharRGBColor, 0);
             EXPECT_EQ(t.sel(1627), 0);
             EXPECT_EQ(+sh.doc()->nSimCMYKGray, 0);
         }},
        {"a plain combo without a match shows nothing and OK leaves its field", 128,
         [](OEMDEV* d) { d->ColorImage.nColorChg = 9; d->ColorChar.nScreen = 2; },
         [](ColorSettingTest& t, Sheet& sh) {
             EXPECT_EQ(t.sel(1354), CB_ERR);
             EXPECT_EQ(t.data(1330, t.sel(1330)), 2);
             t.command(IDOK, BN_CLICKED);
             EXPECT_EQ(+sh.doc()->ColorImage.nColorChg, 9);
             EXPECT_EQ(+sh.doc()->ColorChar.nScreen, 2);
         }},
        {"destination: automatic and three profiles, selection 2 is profile 1", 128, nullptr,
         [&](ColorSettingTest& t, Sheet& sh) {
             ASSERT_EQ(t.count(1599), 4);
             EXPECT_EQ(t.text(1599, 2), u"DestB (Dest B) ");
             // Position 0 is the automatic entry, so position 2 minus 1 gives kDest[1]. The field
             // holds 128 for whichever destination profile is chosen, and only the record tells
             // which one it is.
             t.choose(1599, 2);
             EXPECT_EQ(+sh.doc()->nImageDestColor, 128);
             EXPECT_TRUE(same(sh.doc()->ImageDestSc, kDest[1]));
             t.choose(1599, 0);
             EXPECT_EQ(+sh.doc()->nImageDestColor, 0);
             EXPECT_TRUE(same(sh.doc()->ImageDestSc, ProfileEntry{}));
         }},
        {"destination: the record's download name chooses, without regard to case", 128,
         [&](OEMDEV* d) {
             d->nCharDestColor = 128;
             d->CharDestSc = profile(u"destc", u"", 0);
             d->nGraphDestColor = 128;
             d->GraphDestSc = profile(u"GONE", u"Gone", 1);
         },
         [](ColorSettingTest& t, Sheet& sh) {
             // DESTC is profile 2 and so sits at position 3. The stored record has location 0 and
             // the printer's entry has 3, which shows that the download name alone decides the
             // match.
             EXPECT_EQ(t.sel(1592), 3);
             EXPECT_EQ(+sh.doc()->nCharDestColor, 128);
             EXPECT_EQ(t.sel(1584), 0);   // a profile no longer held: automatic, written back
             EXPECT_EQ(+sh.doc()->nGraphDestColor, 0);
             EXPECT_TRUE(same(sh.doc()->GraphDestSc, ProfileEntry{}));
         }},
        {"nSimProfileMode 130 is simulation profile 2", 128, [](OEMDEV* d) { d->nSimProfileMode = 130; },
         [&](ColorSettingTest& t, Sheet& sh) {
             // Seven fixed options come first, then the three profiles with data 128 to 130.
             // Unlike a destination, the mode itself carries the index: 130 minus 128 is 2, so the
             // record becomes kSim[2].
             ASSERT_EQ(t.count(1524), 10);
             EXPECT_EQ(t.data(1524, t.sel(1524)), 130);
             t.command(IDOK, BN_CLICKED);
             EXPECT_EQ(+sh.doc()->nSimProfileMode, 130);
             EXPECT_TRUE(same(sh.doc()->SimProfile, kSim[2]));
         }},
        {"a simulation option keeps its name only; a lost profile takes item 0", 128,
         [](OEMDEV* d) { d->nSimProfileMode = 150; d->SimProfile = profile(u"GONE", u"", 0); },
         [](ColorSettingTest& t, Sheet& sh) {
             EXPECT_EQ(t.sel(1524), 0);
             EXPECT_EQ(+sh.doc()->nSimProfileMode, 0);
             EXPECT_TRUE(zero_but_name(sh.doc()->SimProfile, u"Simu_None"));
             t.choose(1524, 2);
             EXPECT_EQ(+sh.doc()->nSimProfileMode, 2);
             EXPECT_TRUE(zero_but_name(sh.doc()->SimProfile, u"Simu_Euroscale"));
             t.choose(1524, 8);   // data 129: the second profile, by its download name too
             EXPECT_EQ(+sh.doc()->nSimProfileMode, 129);
         }},
        {"RGB source 0 zeroes the record but for the option's name", 2505,
         [](OEMDEV* d) { d->nImageRGBColor = 1; d->ImageRGBSc = profile(u"OLD", u"Old", 7); },
         [](ColorSettingTest& t, Sheet& sh) {
             t.choose(1504, 0);
             EXPECT_EQ(+sh.doc()->nImageRGBColor, 0);
             EXPECT_TRUE(zero_but_name(sh.doc()->ImageRGBSc, u"Img_DeviceRGB"));
         }},
        {"an edge box writes exactly 0 or 1", 2505, [](OEMDEV* d) { d->bImageEdgeEnhance = 7; },
         [](ColorSettingTest& t, Sheet& sh) {
             // Any nonzero value shows as checked, so 7 does as well. The first click clears the
             // box and writes 0, and the second writes 1, not the former 7.
             EXPECT_EQ(IsDlgButtonChecked(t.dlg_, 2509), BST_CHECKED);
             t.click(2509);
             EXPECT_EQ(+sh.doc()->bImageEdgeEnhance, 0);
             t.click(2509);
             EXPECT_EQ(+sh.doc()->bImageEdgeEnhance, 1);
         }},
        {"the common source of 2590 falls back and is drawn by the dialog", 2590, [](OEMDEV* d) { d->nCommonRGBColor = 5; },
         [](ColorSettingTest& t, Sheet& sh) {
             EXPECT_EQ(t.sel(1634), 0);
             EXPECT_EQ(+sh.doc()->nCommonRGBColor, 0);
             t.choose(1634, 1);
             EXPECT_EQ(+sh.doc()->nCommonRGBColor, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sh;
        // The lists have to be in place before open, because the combos are filled while the
        // dialog initialises.
        sh.profiles(CPL_RGB_SOURCE, {std::begin(kRgb), std::end(kRgb)});
        sh.profiles(CPL_DESTINATION, {std::begin(kDest), std::end(kDest)});
        sh.profiles(CPL_SIMULATION, {std::begin(kSim), std::end(kSim)});
        sh.doc()->nImageRGBColor = sh.doc()->nCharRGBColor = sh.doc()->nGraphicsRGBColor = 1;
        if (c.before) c.before(sh.doc());
        ASSERT_TRUE(open(c.tmpl, sh));
        c.act(*this, sh);
        // Closes the dialog while sh still exists, since the dialog was handed a page that belongs
        // to it.
        close();
    }
}

// ---- the Graphics radio buttons ----

TEST_F(ColorSettingTest, SameAsImageCopiesImageIntoGraphicsByVariant)
{
    // Three behaviours are covered: 123 copies the source number but not the record, 122, 124 and
    // 2507 copy both, and 125 and 2508 copy neither. The colour change and screen values are
    // copied in all of them.
    const struct {
        int tmpl;
        bool source;   // nGraphicsRGBColor follows (A, B)
        bool record;   // GraphRGBSc follows (B)
    } cases[] = {{123, true, false}, {122, true, true}, {124, true, true}, {2507, true, true}, {125, false, false},
                 {2508, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl);
        Sheet sh;
        OEMDEV* d = sh.doc();
        d->nImageRGBColor = 1;
        d->ColorImage.nColorChg = 2;
        d->ColorImage.nMkBlack = 1;
        d->ColorImage.nScreen = 2;
        d->nGraphicsRGBColor = 0;
        d->GraphRGBSc = profile(u"KEEP", u"Keep", 1);
        d->nColorGraphics = 0;
        ASSERT_TRUE(open(c.tmpl, sh));
        EXPECT_EQ(IsDlgButtonChecked(dlg_, 1475), BST_CHECKED);
        radio(1477, 1475);
        EXPECT_EQ(+d->nColorGraphics, 1);
        EXPECT_EQ(+d->ColorGraphics.nColorChg, 2);
        EXPECT_EQ(+d->ColorGraphics.nScreen, 2);
        // The black setting is compared only where the template has control 1335.
        if (GetDlgItem(dlg_, 1335)) {
            EXPECT_EQ(+d->ColorGraphics.nMkBlack, 1);
        }
        EXPECT_EQ(+d->nGraphicsRGBColor, c.source ? 1 : 0);
        // The copied source 1 is named from the Graphics combo's own options, so the record reads
        // Graph_sRGB and not Img_sRGB. Where the record does not follow, the KEEP entry must
        // survive byte for byte.
        if (c.record)
            EXPECT_TRUE(zero_but_name(d->GraphRGBSc, u"Graph_sRGB"));
        else
            EXPECT_TRUE(same(d->GraphRGBSc, profile(u"KEEP", u"Keep", 1)));
        // Later changes of Image reach Graphics again only when the buttons are read.
        d->ColorImage.nScreen = 1;
        BOOL h;
        const INT_PTR r = send(WM_COLOR_REFRESH, 0, 0, &h);
        // These three members answer the refresh by copying again, so the Graphics screen goes
        // from 2 to 1. The others report the message as unhandled, return 0 and keep 2.
        const bool rereads = c.tmpl == 122 || c.tmpl == 124 || c.tmpl == 2507;
        EXPECT_EQ(h, rereads);
        EXPECT_EQ(r, rereads ? 1 : 0);
        EXPECT_EQ(+d->ColorGraphics.nScreen, rereads ? 1 : 2);
        close();
    }
}

// ---- items ----

TEST_F(ColorSettingTest, ProfileItemsNameTheDownloadTheProfileAndTheLocation)
{
    load_model("  Dlg_ColorSetting = TYPE1", "section Prof_Location option\n  HDD name=\"Hard Disk\" value=2\n  Flash name=\"Flash\" value=3\n");
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    ASSERT_TRUE(m && m->pProfLocation);
    // The number comes from the loaded model, so the expected text depends on the model's first
    // location row and not on a repeated constant.
    const LONG hdd = m->pProfLocation[0].nValue;
    const struct {
        ProfileEntry e;
        const char16_t* text;
    } cases[] = {
        {profile(u"DL1", u"Photo", hdd), u"DL1 (Photo) Hard Disk"},
        {profile(u"DL2", u"", hdd), u"DL2 Hard Disk"},
        {profile(u"DL3", u"Print", 4711), u"DL3 (Print) "},
        {profile(u"DL4", u"", 4711), u"DL4 "},
    };
    // An empty profile name drops the parentheses along with their space, and a location the model
    // does not list, here 4711, adds no text. The space before the location stays, so DL4 gives
    // "DL4 " with a trailing blank.
    for (const auto& c : cases) {
        WCHAR out[COLOR_ITEM_TEXT_CCH];
        ASSERT_TRUE(FormatColorProfileItem(&c.e, out));
        EXPECT_EQ(std::u16string(out), c.text);
    }
    // Names that fill their whole field are read within it.
    ProfileEntry full = {};
    // Filling all 41 units leaves no terminator in either name, so the formatter has to stop at
    // the field's end. The expected text is 41 + 2 + 41 + 2 = 86 units long.
    for (int i = 0; i < 41; ++i) {
        full.szDownloadName[i] = u'D';
        full.szProfileName[i] = u'P';
    }
    full.dwSrcType = 4711;
    WCHAR out[COLOR_ITEM_TEXT_CCH];
    ASSERT_TRUE(FormatColorProfileItem(&full, out));
    EXPECT_EQ(std::u16string(out), std::u16string(41, u'D') + u" (" + std::u16string(41, u'P') + u") ");
}

TEST_F(ColorSettingTest, AnItemMatchingNothingDrawsAnEmptyRowWithItsFocus)
{
    Sheet sh;
    sh.profiles(CPL_SIMULATION, {profile(u"SIMA", u"", 0)});
    ASSERT_TRUE(open(128, sh));
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    // A negative height makes the bitmap top-down, so it matches the 120 by 16 item rectangle
    // drawn below.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 120, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bm);
    // With one simulation profile loaded, 128 finds it and 129 points past it. No destinations are
    // loaded, so 130 finds nothing in combo 1599. Data 0 and 1 are options their combos do have,
    // while 999 and 77 are not.
    const struct {
        WORD combo;
        ULONG_PTR data;
        bool text;
    } cases[] = {{1524, 999, false}, {1524, 128, true}, {1524, 129, false}, {1599, 130, false}, {1504, 0, true},
                 {1354, 77, false}, {1354, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.combo) + " " + std::to_string(c.data));
        RECT all{0, 0, 120, 16};
        // Painting the bitmap white first keeps one case's pixels from counting in the next.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT di = {};
        di.CtlType = ODT_COMBOBOX;
        di.CtlID = c.combo;
        di.itemID = 0;
        di.itemAction = ODA_DRAWENTIRE | ODA_FOCUS;
        di.itemState = ODS_SELECTED;
        di.hwndItem = GetDlgItem(dlg_, c.combo);
        di.hDC = dc;
        di.rcItem = all;
        // The item data is passed in the structure and not taken from the combo, so values that no
        // real item holds can be drawn as well.
        di.itemData = c.data;
        BOOL h;
        EXPECT_EQ(send(WM_DRAWITEM, c.combo, reinterpret_cast<LPARAM>(&di), &h), 1);
        EXPECT_TRUE(h);
        const COLORREF back = GetSysColor(COLOR_HIGHLIGHT);
        bool other = false;
        // The scan stays two pixels inside the edges to leave out the focus rectangle. Any pixel
        // there that is not the highlight colour must come from text, so an empty row is highlight
        // throughout.
        for (int x = 2; x < 118; ++x)
            for (int y = 2; y < 14; ++y) other |= GetPixel(dc, x, y) != back;
        EXPECT_EQ(other, c.text);
        // The corner lies on the focus rectangle, so it must differ from the highlight even in a
        // row without text.
        EXPECT_NE(GetPixel(dc, 0, 0), back) << "focus rectangle";
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the former one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}

}  // namespace
