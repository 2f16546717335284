// The bidirectional queries against the stand-in library: binding, the request protocol, the
// configuration query with its wait, and the status conversions. The stand-in's log is the check.
#include "ddproc/device/bidi_config.h"
#include "ddproc/device/bidi_status.h"
#include "plat/win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string narrow(const WCHAR* w)
{
    std::string s;
    for (; *w; ++w) s += char(*w);
    return s;
}

// The sample printer's OID as script fields.
constexpr char kOidFields[] =
    "u16@324=1; u16@326=3; u16@328=6; u16@330=1; u16@332=4; u16@334=1; u16@336=40729; u16@338=1; "
    "u16@340=1; u16@342=1; u16@344=2; u16@346=1; u16@348=126; u16@350=2";

// Each test writes a script that decides what the library answers, calls the code under test, and
// then reads the log of library calls. Script and log are handed over through environment
// variables, so a test must finish its script before the first call.
class Bidi : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("bidi_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        script_ = (dir_ / "device.script").string();
        log_ = (dir_ / "calls.log").string();
        setenv("VARNEL_B_SCRIPT", script_.c_str(), 1);
        setenv("VARNEL_B_LOG", log_.c_str(), 1);
        unsetenv("VARNEL_U_CANCEL_AT");
        PlatTakeDebugOutput(nullptr, 0);
        WCHAR sink[4096];
        PlatTakeDebugOutput(sink, 4096);
        Script("");
    }
    void TearDown() override
    {
        // Tick count and environment belong to the whole process, so they are put back here, where
        // it happens even after an ASSERT has cut the test short.
        PlatSetSystemFact(PLATFACT_TICKS, nullptr);
        unsetenv("VARNEL_B_SCRIPT");
        unsetenv("VARNEL_B_LOG");
        unsetenv("VARNEL_U_CANCEL_AT");
        fs::remove_all(dir_);
    }
    // Replaces the whole script. The temporary stream is closed at the end of the statement, so
    // the text is written out before the next library call.
    void Script(const std::string& text) { std::ofstream(script_) << text; }
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Counts log lines that begin with the prefix. A bare function name therefore counts both the
    // count call and the fill call, and a longer argument text also matches, which is why some
    // tests check a second, longer prefix for 0.
    int Calls(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& l : Log()) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    static BdcEnv Env(const char* variant = "full", BdcModel m = SampleModel())
    {
        BdcEnv env;
        const std::u16string d = wide(std::string(BIDI_FIXTURE_DIR) + "/" + variant);
        std::memcpy(env.szDir, d.c_str(), (d.size() + 1) * sizeof(WCHAR));
        env.model = m;
        return env;
    }
    static BdcModel SampleModel()
    {
        BdcModel m;
        m.PaperColorName = m.UsePITrayDeviceInfo = m.CCD_RGBDevLink = m.EntryColorConf = true;
        return m;
    }
    fs::path dir_;
    std::string script_, log_;
};

// ---- Binding and the request protocol --------------------------------------------------------

TEST_F(Bidi, BindingNeedsAllSeventyNamesBesideVarnelD)
{
    EXPECT_TRUE(IsEnableBdcLibIn(Env("full").szDir));
    // A name that is never called still makes the library unusable.
    EXPECT_FALSE(IsEnableBdcLibIn(Env("nojobhistory").szDir));
    EXPECT_FALSE(IsEnableBdcLibIn(Env("no-such-folder").szDir));
    EXPECT_EQ(CreateBdcContext("10.0.0.5", nullptr, Env("nojobhistory").szDir), nullptr);

    WCHAR text[512] = {};
    // Empties the debug output first, because the failed bindings above may have written to it;
    // the text read after the next binding is then its own.
    PlatTakeDebugOutput(text, 512);
    BdcBindTable table;
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(BuildBdcLibraryPath(Env("nopapername2").szDir, path));
    EXPECT_FALSE(BindBdcLibrary(path, &table));
    EXPECT_EQ(table.hLibrary, nullptr);
    PlatTakeDebugOutput(text, 512);
    EXPECT_EQ(narrow(text), "BdcGetDevEntryPaperName2TH");
}

TEST_F(Bidi, TheLibraryIsNeverTakenFromTheSearchPath)
{
    // A bare name would find a VARNEL_B.DLL in the program's folder or the working directory; the
    // client only ever asks for the one beside VARNEL_D.
    const fs::path cwd = fs::current_path();
    fs::current_path(std::string(BIDI_FIXTURE_DIR) + "/full");
    const BOOL enabled = IsEnableBdcLibIn(Env("no-such-folder").szDir);
    fs::current_path(cwd);
    EXPECT_FALSE(enabled);
}

TEST_F(Bidi, ThePathMustFitTheBuffer)
{
    BdcEnv env;
    // The folder itself fits, but it leaves 10 units, and the file name VARNEL_B.DLL alone needs
    // 12. The path must be refused rather than cut, and no context is created from it.
    for (int i = 0; i < MAX_PATH - 10; ++i) env.szDir[i] = u'a';
    WCHAR path[MAX_PATH];
    EXPECT_FALSE(BuildBdcLibraryPath(env.szDir, path));
    EXPECT_EQ(CreateBdcContext("10.0.0.5", "", env.szDir), nullptr);
}

TEST_F(Bidi, ContextCarriesTheCutAddressAndCommunity)
{
    const std::string community40(40, 'c');
    BdcContext* ctx = CreateBdcContext("192.0.2.7", community40.c_str(), Env().szDir);
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(BdcRequestCommInfoEx(ctx, "192.0.2.7", community40.c_str()));
    BdcRequest(ctx, Res_Option);
    FreeBdcContext(ctx);
    const std::string c32(32, 'c');
    EXPECT_EQ(Calls("BdcGetDevCommInfoEx address=192.0.2.7 community=" + c32 + " "), 0);
    // A prefix match would accept the uncut community as well; the loop at the end rules that out
    // by looking for the 40-character form in each line.
    EXPECT_EQ(Calls("BdcGetDevCommInfoEx address=192.0.2.7 community=" + c32), 1);
    // Here more text follows the community, so the match proves that it ends after exactly 32 of
    // its 40 characters.
    EXPECT_EQ(Calls("BdcGetDevOptionInfo2 address=192.0.2.7 community=" + c32 + " words=1,1"), 1);
    for (const auto& l : Log()) EXPECT_EQ(l.find(community40), std::string::npos) << l;
}

TEST_F(Bidi, ListRequestsFollowTheTwoCallProtocol)
{
    // A list is fetched in two calls, the first for the number of entries and the second to fill a
    // buffer. In the scripts, count is that number, first the status of the first call and result
    // the status of the second.
    struct Case {
        const char* what;
        const char* script;
        BdcResult request;
        BOOL ok;
        DWORD kept;
        int fills;   // second calls made
    };
    // The requests judge the second status differently: for Res_Option 1 fails and 2 passes, for
    // Res_CMProfile both fail. For Res_Option a first status of 1 passes and -1 ends the request.
    // A count of 0 or 4097 stops it before the second call, while a list over its own maximum is
    // cut: 600 profiles to 500, 12 colour configurations to 8.
    const Case kCases[] = {
        {"600 profiles keep 500", "BdcGetDevPaperProfileInfo2.count = 600\n", Res_PaperProfile, TRUE, 500, 1},
        {"count call 1 with 3 entries", "BdcGetDevOptionInfo2.count = 3\nBdcGetDevOptionInfo2.first = 1\n",
         Res_Option, TRUE, 3, 1},
        {"second call 1, negative-or-1", "BdcGetDevOptionInfo2.count = 3\nBdcGetDevOptionInfo2.result = 1\n",
         Res_Option, FALSE, 0, 1},
        {"second call 1, non-zero", "BdcGetDevCMProfileInfo2.count = 3\nBdcGetDevCMProfileInfo2.result = 1\n",
         Res_CMProfile, FALSE, 0, 1},
        {"second call 2 passes negative-or-1",
         "BdcGetDevOptionInfo2.count = 3\nBdcGetDevOptionInfo2.result = 2\n", Res_Option, TRUE, 3, 1},
        {"second call 2 fails non-zero",
         "BdcGetDevCMProfileInfo2.count = 3\nBdcGetDevCMProfileInfo2.result = 2\n", Res_CMProfile, FALSE, 0, 1},
        {"count 0", "BdcGetDevOptionInfo2.count = 0\n", Res_Option, FALSE, 0, 0},
        {"negative count call", "BdcGetDevOptionInfo2.count = 3\nBdcGetDevOptionInfo2.first = -1\n",
         Res_Option, FALSE, 0, 0},
        {"count beyond the bound", "BdcGetDevOptionInfo2.count = 4097\n", Res_Option, FALSE, 0, 0},
        {"huge count", "BdcGetDevOptionInfo2.count = 0xFFFFFFFF\n", Res_Option, FALSE, 0, 0},
        {"colour configurations cut to 8", "BdcGetDevColorConfigInfo2.count = 12\n", Res_ColorConfig, TRUE, 8, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove(log_);
        Script(c.script);
        BdcContext* ctx = CreateBdcContext("10.0.0.5", "public", Env().szDir);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(BdcRequest(ctx, c.request), c.ok);
        EXPECT_EQ(ctx->results[c.request].cEntries, c.kept);
        EXPECT_EQ(ctx->results[c.request].pb != nullptr, bool(c.ok));
        int fills = 0;
        // The size test comes first because size() - 5 would wrap for a shorter line.
        for (const auto& l : Log()) fills += l.size() > 5 && l.compare(l.size() - 5, 5, " fill") == 0;
        EXPECT_EQ(fills, c.fills);
        FreeBdcContext(ctx);
    }
}

// ---- The configuration query -----------------------------------------------------------------

struct QueryRows {
    OptionAnswer options[3] = {};
    DevTrayStatus trays[3] = {};
    // Option rows 0, 1 and 2 ask for OpPunchKit, OpInTrayUnit and OpOpenStacker; a test that
    // passes a count of 1 asks for the first alone. The trays are not in number order, so a result
    // filled by position instead of by name would show. The answers start empty.
    QueryRows()
    {
        BdcSetKeyword(options[0].option, "OpPunchKit");
        BdcSetKeyword(options[1].option, "OpInTrayUnit");
        BdcSetKeyword(options[2].option, "OpOpenStacker");
        BdcSetKeyword(trays[0].szTray, "InTray3");
        BdcSetKeyword(trays[1].szTray, "InTray1");
        BdcSetKeyword(trays[2].szTray, "PITray1");
    }
};

// The answer that makes the library pose as the sample printer. Without it the query treats the
// device as another model and, unless told to skip that check, leaves the rows alone.
std::string name_oid() { return std::string("BdcGetDevNameEx2.0 = ") + kOidFields + "\n"; }

TEST_F(Bidi, WakeUpProbeAndWait)
{
    struct Case {
        const char* what;
        const char* script;     // beside the name answer
        // With the tick count set to 4294965000, the wrap is 2296 ms away, so a 7-second wait ends
        // at 4294972000; kept in 32 bits that would be 4704 and already look past.
        DWORD seconds;
        const char* cancelAt;
        BOOL result;
        DWORD waitResult;
        int polls;              // op=5 calls
        int commCalls;
        bool restored;          // op=2 seen
    };
    // A fail value of 1 lets the first probe fail and the retry succeed; 99 is more than the
    // probes made, so none succeeds. A timeout is followed by one more probe, a cancel is not.
    // With a wait time of 0 there is no polling, but the retry still takes place. The wait result
    // stays kWaitTimedOut even when the retry is answered.
    const Case kCases[] = {
        {"printer answers", "", 7, nullptr, TRUE, 0, 0, 1, false},
        {"silent printer, 7 s", "BdcGetDevCommInfoEx.fail = 99\n", 7, nullptr, FALSE, kWaitTimedOut, 15, 2, true},
        {"asleep, answers the retry", "BdcGetDevCommInfoEx.fail = 1\n", 7, nullptr, TRUE, kWaitTimedOut, 15, 2, true},
        {"cancel", "BdcGetDevCommInfoEx.fail = 99\n", 7, "3", FALSE, kWaitCancelled, 3, 1, false},
        {"wait time 0", "BdcGetDevCommInfoEx.fail = 99\n", 0, nullptr, FALSE, 0, 0, 2, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove(log_);
        Script(name_oid() + c.script);
        // The variable outlives the row that sets it, so the other rows must remove it; the row
        // after the cancel would otherwise inherit it.
        if (c.cancelAt) setenv("VARNEL_U_CANCEL_AT", c.cancelAt, 1);
        else unsetenv("VARNEL_U_CANCEL_AT");
        // The tick count sits just below the 32-bit wrap: a 32-bit deadline would wrap and skip the wait.
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, u"4294965000"));
        int dummy = 0;
        DeviceWaitParams wait{c.seconds, 1, &dummy, 500, 550, 0};
        // 7 is a value the query does not give here; it has to write 0 on success and on failure
        // alike.
        int done = 7;
        const BdcQueryArgs a{3, TRUE, "10.0.0.5", &done, 0, nullptr, 0, nullptr, "public", &wait};
        EXPECT_EQ(GetPrinterInfoMib2(Env(), a), c.result);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(wait.dwResult, c.waitResult);
        EXPECT_EQ(Calls("OperateWaitDialog dialog op=5"), c.polls);
        EXPECT_EQ(Calls("BdcGetDevCommInfoEx"), c.commCalls);
        EXPECT_EQ(Calls("OperateWaitDialog dialog op=2"), c.restored ? 1 : 0);
        EXPECT_EQ(Calls("BdcGetDevOptionInfo2"), 0);
        if (c.commCalls == 1 && c.result) {
            EXPECT_EQ(Calls("OperateWaitDialog"), 0);
        }
        if (c.waitResult) {
            EXPECT_EQ(Calls("OperateWaitDialog dialog op=1 arg=550"), 1);
        }
        PlatSetSystemFact(PLATFACT_TICKS, nullptr);
    }
}

TEST_F(Bidi, OptionAnswersAndTraysOfTheSampleModel)
{
    struct Case {
        const char* what;
        std::string script;
        BOOL skip;
        const char* punch;
        const char* intray;
        int done;
    };
    // Script fields name a type, a byte offset in the entry and a value; u32 is a number, a is
    // 8-bit text. The number behind the function name selects the entry, so bypass and pfu, both
    // entry 1, are alternatives.
    const std::string lct1 = "BdcGetDevOptionInfo2.0 = u32@4=1; u32@8=3; a@12=Large Capacity Tray1\n";
    const std::string bypass = "BdcGetDevOptionInfo2.1 = u32@4=4; u32@8=3; a@12=BypassTray\n";
    const std::string pfu = "BdcGetDevOptionInfo2.1 = u32@4=3; u32@8=3; a@12=3 TRAY PFU\n";
    const std::string punch = "BdcGetDevOptionInfo2.2 = u32@4=8; u32@8=6; a@12=Punch Kit\n";
    const std::string fin70 = "BdcGetDevFinisherInfo2.0 = u32@136=0x70\n";
    // Large Capacity Tray1 gives OpInTrayUnit4 beside the bypass tray but DisOpInTrayUnit beside
    // the 3-tray unit. A row without a punch kit gets DisOpPunchKit, a definite answer, whereas
    // another model leaves the rows as they were and still returns TRUE; done tells the two apart.
    const Case kCases[] = {
        {"finisher 0x70 with the punch kit", name_oid() + lct1 + bypass + punch + fin70, FALSE, "OpPunchKit3",
         "OpInTrayUnit4", 1},
        {"LCT1 with the 3-tray unit", name_oid() + lct1 + pfu, FALSE, "DisOpPunchKit", "DisOpInTrayUnit", 1},
        {"another model", "BdcGetDevNameEx2.0 = u16@324=1; u16@326=3\n" + lct1, FALSE, "keep", "keep", 0},
        {"another model, check skipped", "BdcGetDevNameEx2.0 = u16@324=1\n" + lct1 + bypass, TRUE,
         "DisOpPunchKit", "OpInTrayUnit4", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Script(c.script);
        QueryRows rows;
        BdcSetKeyword(rows.options[0].answer, "keep");
        BdcSetKeyword(rows.options[1].answer, "keep");
        int done = 7;
        const BdcQueryArgs a{887, c.skip, "10.0.0.5", &done, 3, rows.options, 3, rows.trays, "public", nullptr};
        EXPECT_TRUE(GetPrinterInfoMib2(Env(), a));
        EXPECT_EQ(done, c.done);
        EXPECT_STREQ(rows.options[0].answer, c.punch);
        EXPECT_STREQ(rows.options[1].answer, c.intray);
        if (!c.done) {
            EXPECT_STREQ(rows.trays[0].szSize, "");
        }
    }
}

TEST_F(Bidi, FinisherCapabilityBits)
{
    // 0x70 sets 0x10, 0x20, 0x40: finisher bits 1, 2, 8 and 16; each punch answer needs its bit.
    struct Case { DWORD caps; const char* answer; };
    // The punch kit is reported in each row, so the capability bits alone decide. 0x10 gives
    // OpPunchKit1, adding 0x20 gives OpPunchKit2 and adding 0x40 gives OpPunchKit3, but 0x20
    // without 0x10 gives DisOpPunchKit.
    const Case kCases[] = {{0x70, "OpPunchKit3"}, {0x30, "OpPunchKit2"}, {0x100000, "OpPunchKit4"},
                           {0x10, "OpPunchKit1"}, {0x20, "DisOpPunchKit"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.caps);
        // The option name is in lower case here and in mixed case in the test above; both are
        // recognised, so the comparison ignores letter case.
        Script(name_oid() + "BdcGetDevOptionInfo2.0 = u32@4=8; u32@8=6; a@12=punch kit\n" +
               "BdcGetDevFinisherInfo2.0 = u32@136=" + std::to_string(c.caps) + "\n");
        QueryRows rows;
        const BdcQueryArgs a{0x225, FALSE, "10.0.0.5", nullptr, 1, rows.options, 0, nullptr, "", nullptr};
        EXPECT_TRUE(QueryDeviceConfig(Env(), a));
        EXPECT_STREQ(rows.options[0].answer, c.answer);
    }
}

TEST_F(Bidi, SecondPassOnlyWithTheOptionalComponents)
{
    // The same stacker entry is offered both times. When the request for the optional components
    // fails, the query still returns TRUE and the row stays empty, so a caller cannot take TRUE to
    // mean that each row was answered.
    const std::string stacker = "BdcGetDevOptionInfo2.0 = u32@4=18; u32@8=5; a@12=Open Stacker\n";
    for (bool optional : {true, false}) {
        SCOPED_TRACE(optional);
        Script(name_oid() + stacker + (optional ? "" : "BdcGetDevOptionalCompConfigID.result = 1\n"));
        QueryRows rows;
        const BdcQueryArgs a{887, FALSE, "10.0.0.5", nullptr, 3, rows.options, 0, nullptr, "", nullptr};
        EXPECT_TRUE(QueryDeviceConfig(Env(), a));
        EXPECT_STREQ(rows.options[2].answer, optional ? "OpOpenStacker1" : "");
    }
}

TEST_F(Bidi, TrayRows)
{
    // Three input trays, numbered 6, 3 and 1 at offset 4, and one expansion tray from a separate
    // request. The w fields are UTF-16 text. Codes such as size 777 and weight 99 are ones without
    // a keyword.
    const std::string level4 =
        "BdcGetDevInputTrayInfoEx2.0 = u32@4=6; u16@12=1; u32@16=0; u32@96=3; u32@88=3; u32@92=99; "
        "u32@100=1; u32@180=-1; w@184=Six; u32@440=9; w@444=Lemon; u16@20=250\n"
        "BdcGetDevInputTrayInfoEx2.1 = u32@4=3; u16@12=260\n"
        "BdcGetDevInputTrayInfoEx2.2 = u32@4=1; u16@12=777; u32@16=98; u32@96=0; u32@92=35\n"
        "BdcGetDevExpandTrayInfoEx2.0 = u32@4=1; u16@12=259; u32@16=2; u32@20=25; u32@24=36; u32@40=3; "
        "w@44=Inserter; u32@300=4\n";
    Script(name_oid() + level4);
    QueryRows rows;
    const BdcQueryArgs a{0x47, FALSE, "10.0.0.5", nullptr, 0, nullptr, 3, rows.trays, "", nullptr};
    EXPECT_TRUE(QueryDeviceConfig(Env(), a));
    EXPECT_EQ(Calls("BdcGetDevInputTrayInfoEx2 address=10.0.0.5 community= words=1,1 comm=0 level=4 fill"), 1);
    // Tray number 6 answers for InTray3 before the entry numbered 3; size code 1 names nothing.
    const DevTrayStatus& t3 = rows.trays[0];
    EXPECT_STREQ(t3.szSize, "");
    EXPECT_STREQ(t3.szFeed, "MediaTypeList_Landscape");
    EXPECT_STREQ(t3.szMediaType, "Yellow");
    EXPECT_STREQ(t3.szWeight, "");
    EXPECT_STREQ(t3.szColor, "Yellow");
    EXPECT_STREQ(t3.szHole, "Punch_ON");
    EXPECT_STREQ(t3.szWeightUnit, "");
    EXPECT_EQ(t3.dwValue, 250u);
    EXPECT_EQ(t3.dwValue2, 9u);
    EXPECT_EQ(narrow(t3.szText2), "Six");
    EXPECT_EQ(narrow(t3.szColorName), "Lemon");
    // An unknown size code empties the field; colour 0 names nothing.
    const DevTrayStatus& t1 = rows.trays[1];
    EXPECT_STREQ(t1.szSize, "");
    EXPECT_STREQ(t1.szMediaType, "Embossed");
    EXPECT_STREQ(t1.szWeight, "Weight81_91");
    EXPECT_STREQ(t1.szColor, "");
    // The expansion tray: no clearing, colour and hole untouched.
    const DevTrayStatus& pi = rows.trays[2];
    EXPECT_STREQ(pi.szSize, "OutA3");
    EXPECT_STREQ(pi.szFeed, "MediaTypeList_Portrait");
    EXPECT_STREQ(pi.szMediaType, "Fine");
    EXPECT_STREQ(pi.szWeight, "Weight92_130");
    EXPECT_STREQ(pi.szWeightUnit, "WeightUnit_Lb_Bondx500");
    EXPECT_STREQ(pi.szColor, "MediaTypeList_Color_Unknown");
    EXPECT_EQ(narrow(pi.szText2), "Inserter");
    EXPECT_EQ(pi.dwValue2, 4u);
}

TEST_F(Bidi, PreliminaryFailureAndMissingAddress)
{
    // The identifying fields are right, but the call's own status says failure; the status must
    // win and the query ends.
    Script(name_oid() + "BdcGetDevNameEx2.result = 1\n");
    int done = 7;
    BdcQueryArgs a{7, FALSE, "10.0.0.5", &done, 0, nullptr, 0, nullptr, nullptr, nullptr};
    EXPECT_FALSE(QueryDeviceConfig(Env(), a));
    EXPECT_EQ(done, 0);
    a.pszAddress = nullptr;
    done = 7;
    SetLastError(0);
    EXPECT_FALSE(QueryDeviceConfig(Env(), a));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(done, 0);
}

// ---- The status exports ----------------------------------------------------------------------

TEST_F(Bidi, EntryPapersAndProfiles)
{
    Script("BdcGetDevEntryPaperName2.0 = u32@4=1; w@8=Thick; u32@264=65; u32@268=-1; u32@272=13; u32@276=7\n"
           "BdcGetDevEntryPaperName2.1 = u32@4=2; w@8=Thick; u32@264=1\n"
           "BdcGetDevEntryPaperName2.2 = u32@4=3; w@8=thick; u32@264=1\n"
           "BdcGetDevPaperProfileInfoEx2.0 = u32@4=5; w@8=Film; u32@276=65; u32@264=0; u32@272=-1; u32@284=1; "
           "u32@268=-1; u32@280=0; u32@288=2970; u32@292=2100; w@296=Clear\n");
    std::vector<DevEntryPaperRec> papers(256);
    int count = -1;
    ASSERT_TRUE(EntryPaperNameStatus(Env(), "10.0.0.5", &count, papers.data(), nullptr));
    EXPECT_EQ(count, 2);   // the repeated name is one record; names compare case-sensitively
    EXPECT_STREQ(papers[0].szNumber, "1");
    EXPECT_STREQ(papers[0].szMediaType, "OHP");
    EXPECT_STREQ(papers[0].szWeight, "");
    EXPECT_STREQ(papers[0].szColor, "Red");
    EXPECT_STREQ(papers[0].szPunch, "");    // code 7 leaves the caller's field
    EXPECT_STREQ(papers[1].szNumber, "3");

    std::vector<DevPaperProfileRec> profiles(500);
    BdcSetKeyword(profiles[0].szMediaType, "caller");
    BdcSetKeyword(profiles[0].szColor, "caller");
    ASSERT_TRUE(PaperProFileStatus(Env(), "10.0.0.5", &count, profiles.data(), nullptr));
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(profiles[0].szMediaType, "caller");   // no OHP row for profiles
    EXPECT_STREQ(profiles[0].szColor, "caller");       // colour 0 has no keyword
    EXPECT_STREQ(profiles[0].szWeightUnit, "");
    EXPECT_STREQ(profiles[0].szHole, "Punch_OFF");
    EXPECT_EQ(profiles[0].dwLength, 2970u);
    EXPECT_EQ(profiles[0].dwWidth, 2100u);
    EXPECT_EQ(narrow(profiles[0].szColorName), "Clear");
    EXPECT_EQ(Calls("BdcGetDevPaperProfileInfoEx2"), 2);
    EXPECT_FALSE(EntryPaperNameStatus(Env(), nullptr, &count, papers.data(), nullptr));
}

TEST_F(Bidi, CustomPapersStopAtTheCapacity)
{
    Script("BdcGetDevEntryCustomPaper2.count = 25\nBdcGetDevEntryCustomPaper2.all = a@8=Banner; u32@136=10; u32@140=20\n");
    // Larger than the capacity passed, so that a write past 20 lands in a real element and is seen
    // in items[20] instead of damaging memory.
    std::vector<DevCustomPaperItem> items(25);
    int count = 20;
    ASSERT_TRUE(InfinitePaperStatus(Env(), "10.0.0.5", &count, items.data(), ""));
    EXPECT_EQ(count, 20);
    EXPECT_STREQ(items[19].szName, "Banner");
    EXPECT_STREQ(items[20].szName, "");
}

TEST_F(Bidi, ColourChain)
{
    struct Case {
        const char* what;
        bool entryColorConf;
        const char* extra;
        BOOL ok;
        DWORD configs;
    };
    // Without EntryColorConf the function succeeds but skips the configurations, so cConfigs keeps
    // its 77 and the defaults are not asked for. A failed destination request ends the chain with
    // FALSE, also before the configurations.
    const Case kCases[] = {
        {"whole chain", true, "", TRUE, 1},
        {"no EntryColorConf", false, "", TRUE, 77},
        {"destination fails", true, "BdcGetDevCPDestProfileInfo2.result = 3\n", FALSE, 77},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove(log_);
        std::ifstream sample(BIDI_SAMPLE_SCRIPT);
        std::stringstream ss;
        ss << sample.rdbuf() << c.extra;
        Script(ss.str());
        BdcModel m = SampleModel();
        m.EntryColorConf = c.entryColorConf;
        auto rec = std::make_unique<DevColorConfigRec>();
        std::memset(rec.get(), 0, sizeof *rec);
        rec->cConfigs = 77;
        EXPECT_EQ(ColorConfigStatus(Env("full", m), "10.0.0.5", rec.get(), ""), c.ok);
        EXPECT_EQ(rec->cConfigs, c.configs);
        // Holds in the failing row too: the default tone curve is stored even though the
        // destination request fails, so a FALSE result may come with a partly filled record.
        EXPECT_EQ(narrow(rec->szDefaultToneCurve), "Standard");
        EXPECT_EQ(Calls("BdcGetDevColorConfigDefInfo2"), c.entryColorConf && c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_EQ(rec->listA.cNames, 1u);
            EXPECT_EQ(narrow(rec->listA.szNames[0]), "Vivid RGB");
            EXPECT_EQ(narrow(rec->listB.szNames[0]), "Photo RGB");
            EXPECT_EQ(rec->cToneCurves, 2u);
            EXPECT_EQ(rec->screens[7], 8u);
            EXPECT_EQ(narrow(rec->szDevLink[2]), "Link C");
        }
    }
}

TEST_F(Bidi, MonoConfiguration)
{
    // One default entry is not enough; the function fails before it asks for the curve list. With
    // two entries, below, it goes on.
    Script("BdcGetDevElementToneCurveDefault2.0 = w@12=One\n");
    auto rec = std::make_unique<DevMonoConfigRec>();
    std::memset(rec.get(), 0, sizeof *rec);
    EXPECT_FALSE(MonoConfigStatus(Env(), "10.0.0.5", rec.get(), ""));
    EXPECT_EQ(Calls("BdcGetDevToneCurveInfo2"), 0);

    Script("BdcGetDevElementToneCurveDefault2.count = 2\nBdcGetDevElementToneCurveDefault2.1 = w@12=Two\n"
           "BdcGetDevToneCurveInfo2.count = 120\nBdcGetDevToneCurveInfo2.all = u32@4=5; w@8=Curve\n");
    EXPECT_TRUE(MonoConfigStatus(Env(), "10.0.0.5", rec.get(), ""));
    EXPECT_EQ(rec->cToneCurves, 100u);
    EXPECT_EQ(narrow(rec->toneCurves[99].szName), "Curve");
    EXPECT_EQ(narrow(rec->szElementDefault2), "Two");
}

TEST_F(Bidi, PostcardsNetworkAndWakeOnLan)
{
    // The post card check is true for the value 2 and false for 1. The address text has 32
    // characters, of which 12 are wanted; with the terminator they fill the 13 bytes of mac.
    Script("BdcGetDevFullBleedInfo2.0 = u32@4=2\nBdcGetDevNetGeneralInfo.0 = a@4=0080C7A1B2C3DDEEFF00112233445566\n");
    EXPECT_TRUE(FBPostCardStatus(Env(), "10.0.0.5", nullptr));
    char mac[13];
    std::memset(mac, 'x', sizeof mac);
    EXPECT_TRUE(GetDevNetGeneralInfo(Env(), "10.0.0.5", mac, nullptr));
    EXPECT_STREQ(mac, "0080C7A1B2C3");
    const std::string target(40, 'A');
    EXPECT_TRUE(SendWOL(Env(), "10.0.0.5", target.c_str(), nullptr));
    // The pair fixes the length: a prefix of 31 letters matches and one of 32 does not, so the
    // target is cut to exactly 31.
    EXPECT_EQ(Calls("BdcSendWOL target=" + std::string(31, 'A')), 1);
    EXPECT_EQ(Calls("BdcSendWOL target=" + std::string(32, 'A')), 0);
    Script("BdcGetDevFullBleedInfo2.0 = u32@4=1\nBdcSendWOL.result = 1\n");
    EXPECT_FALSE(FBPostCardStatus(Env(), "10.0.0.5", nullptr));
    EXPECT_FALSE(SendWOL(Env(), "10.0.0.5", "0080C7A1B2C3", nullptr));
}

TEST_F(Bidi, UnterminatedTextsAreCutWithinTheirFields)
{
    // Every byte of the custom paper's name and the option's name set: the copies stop at the field.
    std::string name(200, 'N');
    // In the custom paper entry the name starts at offset 8 and the next field used is at 136,
    // which leaves 128 bytes. The 200 letters run over that end, and the copy must stop at 127
    // with a terminator.
    Script("BdcGetDevEntryCustomPaper2.0 = a@8=" + name + "\n" + name_oid() +
           "BdcGetDevOptionInfo2.0 = u32@4=1; u32@8=3; a@12=" + std::string(64, 'L') + "\n");
    DevCustomPaperItem items[1];
    int count = 1;
    ASSERT_TRUE(InfinitePaperStatus(Env(), "10.0.0.5", &count, items, ""));
    EXPECT_EQ(std::string(items[0].szName), std::string(127, 'N'));
}

}  // namespace
