// Attach of VARNEL_U against the sample model and without a description: what the library holds,
// what it binds, and that it unloads and loads again. The start-up code compiled into this program
// attaches from the library's own folder, so it reads exactly the files the library read.
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "common/ui_device_model.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/exports/library/framework_dump.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "common/perpage_rows.h"
#include "dproc/exports/library/startup.h"
#include "plat/win.h"

namespace {

namespace fs = std::filesystem;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const std::string kDriverDir = VARNEL_DRIVER_DIR;

HMODULE load(const std::string& path)
{
    const HMODULE h = LoadLibraryW(wide(path).c_str());
    EXPECT_TRUE(h) << path << " error " << GetLastError();
    return h;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where two texts differ, for a readable failure.
std::string first_difference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb)
            return "same";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + ":\n  golden: " + (ha ? la : "<end>") + "\n  dumped: " + (hb ? lb : "<end>");
    }
}

TEST(FrameworkAttach, SampleModelTablesAndBindings)
{
    const HMODULE h = load(kDriverDir + "/VARNEL_U.DLL");
    ASSERT_TRUE(h);
    auto getImgResInst = reinterpret_cast<HMODULE (*)()>(GetProcAddress(h, "GetImgResInst"));
    ASSERT_TRUE(getImgResInst);
    EXPECT_TRUE(getImgResInst()) << "VARNEL_R beside the library";
    EXPECT_TRUE(GetProcAddress(h, "SetChildInfo"));

    FrameworkAttach(h);
    const UiDeviceModel* m = pUiDeviceModel;
    ASSERT_TRUE(m);
    EXPECT_EQ(+m->bTonerSave, 1);
    EXPECT_EQ(+m->nChapterMaxCnt, 50);
    EXPECT_EQ(+m->nCopyProtect, 256);
    EXPECT_EQ(+m->bOverlay_Shared, 1);
    EXPECT_EQ(+m->nFixUserNamePasswordTargetAuth, 3);
    EXPECT_EQ(+m->byMyTab_Open_User, 2);
    EXPECT_EQ(+m->nCopiesMax, 9999);
    EXPECT_EQ(+m->nCopiesMin, 1);
    EXPECT_EQ(+m->nZoomMax, 400);
    EXPECT_EQ(+m->nZoomMin, 25);
    EXPECT_EQ(+m->nPrintRatePPM, 45);
    EXPECT_EQ(+m->nPDLVersionMajor, 2);
    EXPECT_EQ(+m->nPDLVersionMinor, 1);
    EXPECT_EQ(+m->nDevColorMode, 1);
    EXPECT_EQ(+m->bPaperFigureMFP, 1);
    EXPECT_EQ(+m->bTwoColorMode, 1);
    EXPECT_EQ(+m->nMachineInfoRows, 3);
    ASSERT_TRUE(+m->pDoubleSides);
    EXPECT_STREQ(m->pDoubleSides->key, "Simplex");

    EXPECT_EQ(g_ConstraintHeader.nRules, 6);
    ASSERT_TRUE(pConstraintRules);
    EXPECT_EQ(pConstraintRules[1].pConds, pConstraintConds + 3);
    EXPECT_EQ(std::u16string(VersionCst), u"1.02");

    WCHAR text[MSG_ENTRY_CCH];
    CopyMsgTableEntry(MSGTBL_CST, 0, text, MSG_ENTRY_CCH);
    EXPECT_EQ(std::u16string(text), u"Settings conflict");
    EXPECT_EQ(g_PerPageRows.cSlots, DWORD(m->nPPS_LVEditLines));
    EXPECT_STREQ(g_SectionLists.OverlaySwitch[4].head.key, "Ovl_Host_CreateShare");

    // A page put on tab paper takes its tab type's paper as output size: the Per Page Setting must list that
    // size by name, or the page's cell (and its job word) stays empty.
    for (const LONG type : {1L, 9L}) {
        const LONG code = TabTypePaperCode(type);
        const OptionItem* listed = nullptr;
        for (const OptionItem* o = m->pPerPageListOutPaperSize; o && o->cb && !listed; o = NextOptionItem(o))
            if (o->value == code && o->name[0]) listed = o;
        EXPECT_TRUE(listed) << "tab paper " << code;
    }

    // Every entry point is whatever VARNEL_D exports under its name: absent ones stay null.
    ASSERT_TRUE(g_DDProc.hLib);
    for (int i = 0; i < DDP_COUNT; ++i)
        EXPECT_EQ(g_DDProc.apfn[i], GetProcAddress(g_DDProc.hLib, kDDProcNames[i])) << kDDProcNames[i];
    const DDProcBinding before = g_DDProc;
    BindDDProcLib(h);
    EXPECT_EQ(std::memcmp(&before, &g_DDProc, sizeof before), 0) << "a second binding changes nothing";

    // Every sample rule names features and options the table knows, so each is evaluated on
    // the default settings; with them the finishing and media rules do not hold.
    ASSERT_TRUE(g_pFeatureTable);
    ASSERT_EQ(IndexedRuleCount(), 6);
    {
        OEMDEV doc = BuiltInDefaultOEMDev;
        CheckState state;
        state.pDoc = &doc;
        g_pCheckState = &state;
        BindContext ctx{};
        BindFeatureFields(ctx, g_pFeatureTable, &doc, nullptr, g_pDeviceOptionDef);
        for (LONG r = 0; r < IndexedRuleCount(); ++r) {
            LONG res = -1;
            EXPECT_EQ(EvaluateRule(0, r, IndexedRule(r)->byCondCount, FALSE, nullptr, &res), EVAL_DONE) << r;
            EXPECT_EQ(res, 0) << r;
        }
        g_pCheckState = nullptr;
    }

    // What the driver believes about the sample printer, for a reviewer to read.
    const std::string text2 = DumpFrameworkState();
    const std::string golden = std::string(VARNEL_SOURCE_DIR) + "/tests/dproc/golden/uimodel_sample.txt";
    if (const char* update = std::getenv("VARNEL_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::ofstream(golden, std::ios::binary) << text2;
    else
        EXPECT_TRUE(read_text(golden) == text2) << first_difference(read_text(golden), text2);

    FrameworkDetach();
    EXPECT_EQ(pUiDeviceModel, nullptr);
    EXPECT_EQ(pConstraintRules, nullptr);
    EXPECT_EQ(g_ConstraintHeader.nRules, 0);
    EXPECT_EQ(g_DDProc.hLib, nullptr);
    EXPECT_EQ(g_MsgTables.ahTable[MSGTBL_MESSAGE], nullptr);
    EXPECT_EQ(g_PerPageRows.cSlots, 0u);
    EXPECT_TRUE(FreeLibrary(h));
}

// Unload and load again: the library attaches afresh each time (the sanitizer build checks that
// detach gave everything back).
TEST(FrameworkAttach, UnloadsAndLoadsAgain)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const HMODULE h = load(kDriverDir + "/VARNEL_U.DLL");
        ASSERT_TRUE(h);
        auto getImgResInst = reinterpret_cast<HMODULE (*)()>(GetProcAddress(h, "GetImgResInst"));
        ASSERT_TRUE(getImgResInst);
        EXPECT_TRUE(getImgResInst());
        EXPECT_TRUE(FreeLibrary(h));
    }
}

// A folder with the library and its constraint rules but neither the description nor the
// sibling libraries: attach succeeds with the built-in defaults and nothing bound.
TEST(FrameworkAttach, WithoutDescriptionKeepsBuiltInDefaults)
{
    const fs::path dir = fs::temp_directory_path() / ("varnel_u_nodesc_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(kDriverDir + "/VARNEL_U.DLL", dir / "VARNEL_U.DLL", fs::copy_options::overwrite_existing);
    fs::copy_file(kDriverDir + "/VARNEL_C.WRX", dir / "VARNEL_C.WRX", fs::copy_options::overwrite_existing);
    const HMODULE h = load((dir / "VARNEL_U.DLL").string());
    ASSERT_TRUE(h);
    auto getImgResInst = reinterpret_cast<HMODULE (*)()>(GetProcAddress(h, "GetImgResInst"));
    ASSERT_TRUE(getImgResInst);
    EXPECT_EQ(getImgResInst(), nullptr);

    FrameworkAttach(h);
    EXPECT_EQ(pUiDeviceModel, nullptr);
    EXPECT_EQ(g_DDProc.hLib, nullptr);
    for (int i = 0; i < DDP_COUNT; ++i)
        EXPECT_EQ(g_DDProc.apfn[i], nullptr);
    EXPECT_EQ(g_PerPageRows.cSlots, 0u);
    EXPECT_EQ(g_ConstraintHeader.nRules, 6);
    WCHAR text[MSG_ENTRY_CCH] = {u'x'};
    GetMessageStr(420, text, MSG_ENTRY_CCH);
    EXPECT_EQ(text[0], 0);
    EXPECT_STREQ(g_SectionLists.OverlaySwitch[0].head.key, "Ovl_Nosetting");
    EXPECT_EQ(std::u16string(g_DescriptionSettings.szVendorName), u"Halvane");
    EXPECT_EQ(std::u16string(GetLanguageTag()), u"0000");
    EXPECT_EQ(std::u16string(VersionCst), u"1.02");
    EXPECT_NE(DumpFrameworkState().find("no model"), std::string::npos);
    FrameworkDetach();
    EXPECT_TRUE(FreeLibrary(h));

    // Without the rule file either: one empty row in each table, and the version text stays "5".
    fs::remove(dir / "VARNEL_C.WRX");
    const HMODULE h2 = load((dir / "VARNEL_U.DLL").string());
    ASSERT_TRUE(h2);
    FrameworkAttach(h2);
    EXPECT_EQ(g_ConstraintHeader.nRules, 0);
    ASSERT_TRUE(pConstraintRules && pConstraintConds && pConstraintInts && pConstraintActions);
    EXPECT_EQ(pConstraintRules->pConds, pConstraintConds);
    EXPECT_EQ(std::u16string(VersionCst), u"5");
    FrameworkDetach();
    EXPECT_TRUE(FreeLibrary(h2));
    fs::remove_all(dir);
}

}  // namespace
