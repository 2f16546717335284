// The User Defined Paper dialogs on templates 151, 226 and 3312 as a user drives them: the values
// shown and stored across unit switches, the bounds, OK's range warning, the paper-profile target
// that writes only the registry, Cancel, Default and the spins.
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "dproc/catalogue_dialog_fixture.h"
#include "common/builtin_defaults.h"
#include "common/user_keys.h"
#include "common/wrx_files.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "common/registry_lists.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "plat/commctrl.h"

namespace {

using namespace catalogue;

std::string text_of(HWND dlg, int id)
{
    WCHAR buf[128] = {};
    GetDlgItemTextW(dlg, id, buf, 128);
    return narrow(buf);
}

ISPageListData& pps() { return *reinterpret_cast<ISPageListData*>(paperdlg::PerPageEditRow.row.ab); }

class UserPaperDlg : public CatalogueDialogTest {
protected:
    void SetUp() override
    {
        CatalogueDialogTest::SetUp();
        if (HasFatalFailure()) return;
        savedDefault_ = BuiltInDefaultOEMDev;
        // Not a fine-unit model: whole millimetres and 0.01 inch; minimum width 100.4 mm, maximum 432.5 mm.
        model_.bPaperFigureMFP = 0;
        model_.nUserPaperWidthMin = 1004, model_.nUserPaperWidthMax = 4325;
        model_.nUserPaperLengthMin = 1480, model_.nUserPaperLengthMax = 4570;
        model_.nPBUserPaperWidthMin = 1820, model_.nPBUserPaperWidthMax = 3200;
        model_.nPBUserPaperLengthMin = 2570, model_.nPBUserPaperLengthMax = 4570;
        load_messages({1, 2, 7, 12, 13, 14, 15, 220, 476});
        PlatResetScript();
        PlatResetMessageBoxes();
        std::memset(&pps(), 0, sizeof(ISPageListData));
    }
    void TearDown() override
    {
        BuiltInDefaultOEMDev = savedDefault_;
        CatalogueDialogTest::TearDown();
    }
    INT_PTR run(int tmpl, DLGPROC proc)
    {
        return DialogBoxParamW(res_, MAKEINTRESOURCEW(tmpl), nullptr, proc, reinterpret_cast<LPARAM>(ctx()));
    }
    INT_PTR run_user(DWORD target)
    {
        SetUserPaperTarget(ctx(), target);
        return run(DLG_USER_PAPER, UserPaperDlgProc);
    }
    // The output paper's user size as the sheet holds it.
    void out_size(BYTE unit, SHORT w, SHORT l, LONG wi, LONG li)
    {
        doc().byUnitOutUserDefPaper = unit;
        doc().sizOutUserDefPaperMM.cx = w, doc().sizOutUserDefPaperMM.cy = l;
        doc().sizOutUserDefPaperIN.cx = wi, doc().sizOutUserDefPaperIN.cy = li;
    }
    std::string box(DWORD i) { return boxes().size() > i ? boxes()[i] : std::string(); }

    OEMDEV savedDefault_{};
};

TEST_F(UserPaperDlg, EveryControlOfTheThreeTemplatesIsThere)
{
    struct T { int tmpl; DLGPROC proc; const UserPaperCtrls* c; } const ts[] = {
        {DLG_USER_PAPER, UserPaperDlgProc, &kUserPaperCtrls},
        {DLG_PB_USER_PAPER, PBUserPaperDlgProc, &kPBUserPaperCtrls},
        {DLG_PPS_USER_PAPER, PerPageUserPaperDlgProc, &kPPSUserPaperCtrls},
    };
    for (const T& t : ts) {
        PlatResetScript();
        PlatScriptOnDialog(WORD(t.tmpl), nullptr);
        bool all = true;
        look([&](HWND d) {
            const UserPaperCtrls& c = *t.c;
            for (int id : {c.label[0], c.label[1], c.edit[0], c.edit[1], c.spin[0], c.spin[1], c.range[0], c.range[1],
                           c.group, c.mm, c.inch, 1015, 1016, 1069, 1, 2, 1032, 9})
                all = all && GetDlgItem(d, id) != nullptr;
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(run(t.tmpl, t.proc), IDCANCEL) << t.tmpl;
        EXPECT_TRUE(all) << t.tmpl;
    }
}

// Help with left Ctrl, Shift and Alt held and the printer's "ClipTest" set checks whether the
// texts fit instead of opening help; without Alt help opens.
TEST_F(UserPaperDlg, HelpChecksTheTextFitOfEachTemplateWhileTheTestKeysAreHeld)
{
    struct T { int tmpl; DLGPROC proc; } const ts[] = {
        {DLG_USER_PAPER, UserPaperDlgProc}, {DLG_PB_USER_PAPER, PBUserPaperDlgProc},
        {DLG_PPS_USER_PAPER, PerPageUserPaperDlgProc},
    };
    for (const T& t : ts) {
        SCOPED_TRACE(t.tmpl);
        for (bool alt : {false, true}) {
            const HelpClick c = click_help_with_clip_keys(WORD(t.tmpl), alt, [&] { return run(t.tmpl, t.proc); });
            const std::string& out = c.out;
            if (!alt) {
                EXPECT_TRUE(c.bHelpOpened);
                EXPECT_EQ(out, "");
                continue;
            }
            EXPECT_FALSE(c.bHelpOpened);
            EXPECT_EQ(out.rfind("********** Custom Size Settings Dialog Start", 0), 0u) << out;
            EXPECT_NE(out.find("********** Custom Size Settings Dialog Finish"), std::string::npos);
            size_t reports = 0;
            for (size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1))
                if (out.compare(at + 1, 2, "Ok") == 0 || out.compare(at + 1, 7, "Check!!") == 0) ++reports;
            EXPECT_EQ(reports, 11u) << out;   // four labels, the group, two radios and four buttons
            EXPECT_NE(out.find("\"Cancel\""), std::string::npos);
        }
    }
}

TEST_F(UserPaperDlg, RoundedBoundsShowAndStoreAsTheExactOnes)
{
    out_size(0, 1004, 2970, 396, 1169);
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1336), "100");
        EXPECT_EQ(text_of(d, 1273), "mm [100...433]");
        EXPECT_EQ(text_of(d, 1411), "mm [148...457]");
        EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, 1004);   // stored back as shown: the exact bound
    });
    PlatScriptType(1337, u"458");   // past the length range
    PlatScriptType(1336, u"433");
    PlatScriptClose(IDOK);          // refused: the length is out of range
    look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1337)); });
    PlatScriptType(1337, u"457");
    PlatScriptClose(IDOK);
    EXPECT_EQ(run_user(UPT_OUTPUT), IDOK);
    EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, 4325);
    EXPECT_EQ(+doc().sizOutUserDefPaperMM.cy, 4570);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(box(0), "M1/M2\n\nM14");

    PlatResetScript();
    PlatResetMessageBoxes();
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    PlatScriptType(1336, u"434");
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1336)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run_user(UPT_OUTPUT), IDCANCEL);
    EXPECT_EQ(box(0), "M1/M2\n\nM12");
    EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, 4325);   // Cancel: as before the dialog
}

TEST_F(UserPaperDlg, UnitSwitchesKeepTheExactSizeAndTheBounds)
{
    struct Case { const char* what; BYTE unit; std::vector<int> clicks; BYTE wantUnit; SHORT w, l; LONG wi, li; };
    const Case cases[] = {
        // Opened in inch: OK reads the shown texts back.
        {"inch, OK untouched", 1, {}, 1, 2101, 2972, 827, 1170},
        // mm to inch then OK: the exact 0.1-mm size, not the 0.01-inch value converted back.
        {"mm to inch", 0, {1241}, 1, 2100, 2970, 827, 1169},
        {"mm to inch to mm", 0, {1241, 1240}, 0, 2100, 2970, 827, 1169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        out_size(c.unit, 2100, 2970, 827, 1170);
        PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
        for (int id : c.clicks) PlatScriptClick(id);
        PlatScriptClose(IDOK);
        EXPECT_EQ(run_user(UPT_OUTPUT), IDOK);
        EXPECT_EQ(+doc().byUnitOutUserDefPaper, c.wantUnit);
        EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, c.w);
        EXPECT_EQ(+doc().sizOutUserDefPaperMM.cy, c.l);
        EXPECT_EQ(+doc().sizOutUserDefPaperIN.cx, c.wi);
        EXPECT_EQ(+doc().sizOutUserDefPaperIN.cy, c.li);
    }

    // A width exactly at the minimum survives inch and back.
    PlatResetScript();
    out_size(0, 1004, 2970, 396, 1169);
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    PlatScriptClick(1241);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1336), "3.96");
        EXPECT_EQ(text_of(d, 1273), "inch [3.96...17.02]");
    });
    PlatScriptClick(1240);
    look([&](HWND d) { EXPECT_EQ(text_of(d, 1336), "100"); });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run_user(UPT_INPUT + 1), IDOK);
    EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, 1004);
    EXPECT_EQ(boxes().size(), 0u);
}

// The constraint engine with a rule file of the test's own: after a unit click, wider than 297 mm,
// it proposes 297 mm and asks first. A rule concerns a changed control only through a condition on
// that control's feature, looked up among the binding rows of the page context's template: the
// unit radios' rows are template 151's, and their feature has no field of its own (the unit byte
// differs by the size being edited), so its condition never holds and the width's decides.
TEST_F(UserPaperDlg, AUnitClickTheEngineRefusesPutsTheUnitAndTheRadiosBack)
{
    const wrxtest::TempFile rules(wrxtest::compile("format constraint\n"
                                                   "version t1\n"
                                                   "rule document\n"
                                                   "  target OutUserPaper_Width -\n"
                                                   "  target2 OutUserPaper_Width 2970\n"
                                                   "  if UserPaper_Unit UserPaper_Inch ==\n"
                                                   "  if OutUserPaper_Width 2970 >\n"
                                                   "  program 0 1 or end\n"
                                                   "  action question 5\n"));
    ConstraintFileHeader header{};
    LoadConstraintFileFromPath(wrxtest::widen(rules.path()).c_str(), &header);
    ASSERT_EQ(header.nRules, 1);
    g_FeatureRowIdx = {};
    g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);
    ASSERT_TRUE(g_pFeatureTable);
    // The unit's two choices, as a model listing them would give them; the engine has no list of its own for them.
    std::vector<PlainOptionItem> units = {Row("UserPaper_MM", 0, u"mm"), Row("UserPaper_Inch", 1, u"inch"), {}};
    const LONG unitRow = FindFeatureRowForControl(DLG_USER_PAPER, 1241);
    ASSERT_NE(unitRow, 0xFFFF);
    g_pFeatureTable[unitRow].Options = &units[0].head;
    ASSERT_TRUE(BuildConstraintIndex(pConstraintRules, header.nRules, g_pFeatureTable, pUiDeviceModel));
    devopt().nDisplayConstMsg = 1;
    page_.pszTemplate = MAKEINTRESOURCEW(DLG_USER_PAPER);

    struct Case { const char* what; SHORT width; int answer; BYTE unit; size_t boxes; } const cases[] = {
        {"the rule holds, No", 3000, IDNO, 0, 1},
        {"the rule does not hold", 2100, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        PlatResetMessageBoxes();
        out_size(0, c.width, 3500, 1181, 1378);
        PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
        PlatScriptClick(1241);
        if (c.answer) PlatScriptAnswerBox(c.answer);
        look([&](HWND d) {
            EXPECT_EQ(+doc().byUnitOutUserDefPaper, c.unit);
            EXPECT_EQ(IsDlgButtonChecked(d, 1240), UINT(c.unit ? BST_UNCHECKED : BST_CHECKED));
            EXPECT_EQ(IsDlgButtonChecked(d, 1241), UINT(c.unit ? BST_CHECKED : BST_UNCHECKED));
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(run_user(UPT_OUTPUT), IDOK);
        EXPECT_EQ(boxes().size(), c.boxes);
        EXPECT_EQ(+doc().byUnitOutUserDefPaper, c.unit);
        EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, c.width);   // the engine's proposal was refused or never made
    }
    page_.pszTemplate = nullptr;
    g_pFeatureTable[unitRow].Options = nullptr;
    FreeConstraintIndex();
    FreeFeatureTable();
    FreeConstraintTables(&header);
}

TEST_F(UserPaperDlg, CancelRestoresEveryFieldOfTheWorkingBlock)
{
    out_size(0, 2100, 2970, 827, 1169);
    doc().byUnitInUserDefPaper = 0;
    doc().sizInUserDefPaperMM.cx = 1820;
    const OEMDEV before = doc();
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    PlatScriptType(1336, u"300");
    PlatScriptClick(1241);
    PlatScriptType(1337, u"12.5");
    look([&](HWND) { EXPECT_EQ(+doc().byUnitInUserDefPaper, 1); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run_user(UPT_INPUT), IDCANCEL);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(UserPaperDlg, OKKeepsOnlyTheSizeWhateverElseChangedWhileOpen)
{
    out_size(0, 2100, 2970, 827, 1169);
    OEMDEV before = doc();
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    PlatScriptType(1336, u"300");
    look([&](HWND) { doc().nFeedDirection = SHORT(doc().nFeedDirection + 1); });   // as a rule's change would
    PlatScriptClose(IDOK);
    EXPECT_EQ(run_user(UPT_OUTPUT), IDOK);
    EXPECT_EQ(+doc().nFeedDirection, +before.nFeedDirection);
    before.sizOutUserDefPaperMM.cx = 3000;
    before.sizOutUserDefPaperIN.cx = 1181;
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(UserPaperDlg, ProfileDefaultTargetWritesOnlyTheRegistryAtOK)
{
    BuiltInDefaultOEMDev.sizInUserDefPaperMM.cx = 2100;
    BuiltInDefaultOEMDev.sizInUserDefPaperMM.cy = 2970;
    BOOL made[4] = {};
    ASSERT_TRUE(InitPaperProfileDefault(h_, &made[0], &made[1], &made[2], &made[3]));
    ASSERT_TRUE(SetOutCustomPaperWidthDefault(h_, 0));
    const OEMDEV before = doc();
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1336), "210");   // missing or 0: the default block's size
        EXPECT_EQ(IsDlgButtonChecked(d, 1240), UINT(BST_CHECKED));
        for (int id : {1240, 1241, 1409}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
    });
    PlatScriptType(1336, u"100");   // the rounded minimum
    PlatScriptType(1337, u"300");
    PlatScriptClick(1032);          // Default: only the texts
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1336), "210");
        DWORD v = 7;
        EXPECT_FALSE(GetOutCustomPaperHeightDefault(h_, &v) && v == 3000);
    });
    PlatScriptType(1336, u"100");
    PlatScriptClose(IDOK);
    EXPECT_EQ(run_user(UPT_PROFILE_DEFAULT), IDOK);
    DWORD w = 0, l = 0;
    EXPECT_TRUE(GetOutCustomPaperWidthDefault(h_, &w));
    EXPECT_TRUE(GetOutCustomPaperHeightDefault(h_, &l));
    EXPECT_EQ(w, 1004u);   // the exact minimum, never 1000 below it
    EXPECT_EQ(l, 2970u);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(UserPaperDlg, ProfileDefaultTargetChecksTheTypedSize)
{
    model_.bPaper_L_LargerThan_W = 1;
    BOOL made[4] = {};
    ASSERT_TRUE(InitPaperProfileDefault(h_, &made[0], &made[1], &made[2], &made[3]));
    ASSERT_TRUE(SetOutCustomPaperWidthDefault(h_, 2100));
    ASSERT_TRUE(SetOutCustomPaperHeightDefault(h_, 2970));
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    PlatScriptType(1336, u"300");
    PlatScriptType(1337, u"200");
    PlatScriptClose(IDOK);   // wider than long: refused although the stored size is fine
    look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 1336)); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run_user(UPT_PROFILE_DEFAULT), IDCANCEL);
    EXPECT_EQ(box(0), "M1/M220");
    DWORD w = 0;
    EXPECT_TRUE(GetOutCustomPaperWidthDefault(h_, &w));
    EXPECT_EQ(w, 2100u);
}

// A paper-profile default that cannot be stored is told, and the dialog stays for another try or Cancel:
// it never closes as if the user had cancelled.
TEST_F(UserPaperDlg, AProfileDefaultThatCannotBeStoredIsToldAndTheDialogStays)
{
    BOOL made[4] = {};
    ASSERT_TRUE(InitPaperProfileDefault(h_, &made[0], &made[1], &made[2], &made[3]));
    ASSERT_TRUE(SetOutCustomPaperWidthDefault(h_, 2100));
    ASSERT_TRUE(SetOutCustomPaperHeightDefault(h_, 2970));
    std::u16string sid;
    ASSERT_EQ(GetCallerSidText(&sid), 0u);
    // A user hive that cannot be read stands for any store that refuses the write.
    const std::string hive = state_.dir() + "/registry/users/" + narrow(sid.c_str()) + ".hive";
    const std::string whole = testsupport::read_whole_file(hive);
    ASSERT_FALSE(whole.empty());
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    PlatScriptType(1336, u"200");
    look([&](HWND) { std::ofstream(hive, std::ios::binary | std::ios::trunc) << "damaged"; });
    PlatScriptClose(IDOK);
    look([&](HWND d) {
        EXPECT_TRUE(IsWindowVisible(d)) << "the dialog stays";
        std::ofstream(hive, std::ios::binary | std::ios::trunc) << whole;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run_user(UPT_PROFILE_DEFAULT), IDCANCEL);
    EXPECT_EQ(box(0), "M7/M476");
    DWORD w = 0;
    EXPECT_TRUE(GetOutCustomPaperWidthDefault(h_, &w));
    EXPECT_EQ(w, 2100u);
}

TEST_F(UserPaperDlg, SpinPastABoundStaysThereAndItsEchoLeavesTheSpin)
{
    out_size(0, 4300, 2970, 1693, 1169);
    PlatScriptOnDialog(DLG_USER_PAPER, nullptr);
    look([&](HWND d) {
        HWND spin = GetDlgItem(d, 1338);
        EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 430);
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = spin;
        nm.hdr.idFrom = 1338;
        nm.hdr.code = UINT(UDN_DELTAPOS);
        nm.iPos = 430;
        nm.iDelta = 10;
        SendMessageW(d, WM_NOTIFY, 1338, reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(text_of(d, 1336), "433");
        EXPECT_EQ(work().UserPaperFlags & UPF_SPIN_WROTE, 0u);   // the echo cleared it
        EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 430);   // and left the spin alone
        EXPECT_EQ(+doc().sizOutUserDefPaperMM.cx, 4325);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run_user(UPT_OUTPUT), IDCANCEL);
}

TEST_F(UserPaperDlg, CoverSizeUsesTheCoverRange)
{
    doc().byPB_UserPaperUnit = 0;
    doc().sizPB_UserPaperMM.cx = 2100, doc().sizPB_UserPaperMM.cy = 2970;
    PlatScriptOnDialog(DLG_PB_USER_PAPER, nullptr);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 3330), "mm [182...320]");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1015)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1016)));
    });
    PlatScriptType(3328, u"150");
    PlatScriptClose(IDOK);
    PlatScriptType(3328, u"200");
    PlatScriptClick(3337);
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(DLG_PB_USER_PAPER, PBUserPaperDlgProc), IDOK);
    EXPECT_EQ(box(0), "M1/M2\n\nM12");
    EXPECT_EQ(+doc().byPB_UserPaperUnit, 1);
    EXPECT_EQ(+doc().sizPB_UserPaperMM.cx, 2000);
    EXPECT_EQ(+doc().sizPB_UserPaperIN.cx, 787);
}

TEST_F(UserPaperDlg, PerPageDefaultTakesTheOutputSizeAndCancelPutsTheEntryBack)
{
    BuiltInDefaultOEMDev.byUnitOutUserDefPaper = 1;
    BuiltInDefaultOEMDev.sizOutUserDefPaperMM.cx = 2159;
    BuiltInDefaultOEMDev.sizOutUserDefPaperMM.cy = 2794;
    pps().byPPS_UserPaperUnit = 0;
    pps().sizPPS_UserPaperMM_cx = 2100, pps().sizPPS_UserPaperMM_cy = 2970;
    pps().sizPPS_UserPaperIN_cx = 827, pps().sizPPS_UserPaperIN_cy = 1169;
    const ISPageListData before = pps();
    const OEMDEV docBefore = doc();

    PlatScriptOnDialog(DLG_PPS_USER_PAPER, nullptr);
    PlatScriptType(3314, u"300");
    PlatScriptClick(3323);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(run(DLG_PPS_USER_PAPER, PerPageUserPaperDlgProc), IDCANCEL);
    EXPECT_EQ(std::memcmp(&pps(), &before, sizeof before), 0);

    PlatResetScript();
    PlatScriptOnDialog(DLG_PPS_USER_PAPER, nullptr);
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 3323), UINT(BST_CHECKED));
        EXPECT_EQ(text_of(d, 3314), "8.50");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(run(DLG_PPS_USER_PAPER, PerPageUserPaperDlgProc), IDOK);
    EXPECT_EQ(+pps().byPPS_UserPaperUnit, 2);
    EXPECT_EQ(+pps().sizPPS_UserPaperIN_cx, 850);
    EXPECT_EQ(+pps().sizPPS_UserPaperIN_cy, 1100);
    EXPECT_EQ(+pps().sizPPS_UserPaperMM_cx, 2159);
    EXPECT_EQ(std::memcmp(&doc(), &docBefore, sizeof(OEMDEV)), 0);   // only the entry changes
}

}  // namespace
