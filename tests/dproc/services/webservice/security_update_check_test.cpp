// The update check against the scripted stand-in of the device web service: when the middle server's
// form is fetched, cached and its answers reset; and the device's authentication on the device options.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/update_check.h"
#include "plat/win.h"
#include "dproc/security_fixture.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Each update test puts registry values into a starting state, hands a key=value script to the
// loaded library double, runs one check and compares what the registry and the call log then hold.
// Everything goes through the printer handle h_ and the global model pointer, so the fixtures swap
// the globals in SetUp and put them back in TearDown. The last part needs no library: it fills a
// capability by hand and checks which option indices the mapping writes into a plain array.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class UpdateCheck : public UserPrinterTest {
protected:
    void SetUp() override
    {
        UserPrinterTest::SetUp();
        ResetUIEncryptionSetting();
        // Unloading comes before loading, so the handle in g_TrlsApi, and the entry points looked
        // up from it below, belong to the library just loaded.
        UnloadTRLSLibrary();
        ASSERT_TRUE(LoadTRLSLibraryFrom(wide(VARNEL_O_FULL_PATH).c_str()));
        // The three control functions come from the very module the check calls into, so script
        // and log are shared with it. The pointers are good only until TearDown unloads the
        // library.
        setScript_ = reinterpret_cast<void (*)(const char*)>(GetProcAddress(g_TrlsApi.hLib, "StubO_SetScript"));
        log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_Log"));
        clearLog_ = reinterpret_cast<void (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_ClearLog"));
        savedModel_ = pUiDeviceModel;
        // A zeroed model has the interim setting off, so a test that expects a fetch must switch
        // it on first.
        std::memset(&model_, 0, sizeof model_);
        pUiDeviceModel = &model_;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, so it has to be put back before the
        // fixture is destroyed.
        pUiDeviceModel = savedModel_;
        UnloadTRLSLibrary();
        ResetUIEncryptionSetting();
        UserPrinterTest::TearDown();
    }
    // One check as a holder runs it: a fresh cache, a session, the check, the end of the session.
    BOOL check(const std::string& script)
    {
        // The script is in place and the log empty before the session is created, so the log
        // covers this check alone, session start included.
        setScript_(script.c_str());
        clearLog_();
        TRLSCom* com = TRLSCom_Create();
        TRLSContext* ctx = CreateTRLSSession(5.0, com, "host");
        // The check runs even when no session came back; only the clean-up below depends on a
        // context.
        const BOOL ok = RunTRLSUpdateCheck(ctx, com, h_);
        if (ctx)
            TRLS_Cleanup(ctx);
        // The com object was handed to the session, so it is deleted after the context has been
        // cleaned up.
        TRLSCom_Delete(com);
        return ok;
    }
    bool has(LPCWSTR name) { return securitytest::HasMiddleServerValue(h_, name); }
    // Reads the whole cached form and takes the text at kMssVersion; "(none)" stands for a form
    // that can't be loaded.
    std::string cached_version()
    {
        std::vector<BYTE> form(kMssBytes);
        if (!LoadControlInfo(h_, form.data()))
            return "(none)";
        return reinterpret_cast<const char*>(form.data() + kMssVersion);
    }
    DWORD count()
    {
        DWORD v = 0;
        // 0xFFFFFFFF stands for a count that can't be read, which keeps a missing value apart from
        // a stored 0.
        return GetMiddleServerUpdateCount(h_, nullptr, &v) ? v : 0xFFFFFFFF;
    }
    // Looks for the logged call up to its first argument, so it tells that the fetch was tried,
    // not that it succeeded; the rows with a failing fetch expect true.
    bool fetched() { return std::string(log_()).find("TRLSGetMiddleServerSetting(h,") != std::string::npos; }

    void (*setScript_)(const char*) = nullptr;
    const char* (*log_)() = nullptr;
    void (*clearLog_)() = nullptr;
    UiDeviceModel model_;
    UiDeviceModel* savedModel_ = nullptr;
};

// Every line ends with a newline, so a row can append a further setting, such as a failing result
// for one call.
const std::string kMiddle = "cap.type=MiddleServer\ncap.revision=5\nmss.version=v1\nmss.items=2\n";

TEST_F(UpdateCheck, Cases)
{
    struct Case {
        const char* what;
        bool interim;                       // the model's InterimAuthenticSetting
        std::function<void()> before;
        std::string script;
        // What RunTRLSUpdateCheck returns. A failed fetch still expects TRUE; a refused capability
        // expects FALSE.
        BOOL result;
        bool fetched;
        std::string version;                // cached form's version text afterwards
        DWORD count;                        // UpdateCount afterwards (0xFFFFFFFF: missing)
        bool answers;                       // InterimUI present
        DWORD reset;
    };
    auto nothing = [] {};
    auto cached = [this] {      // a first check cached revision 5, version v1
        check(kMiddle);
        // The pattern replaces the answers left by the check above, as if the user had filled them
        // in.
        SetInterimUI(h_, nullptr, std::vector<BYTE>(kEntBytes, 0xAB).data());
    };
    // The count follows the revision, not the version text: after a first check at revision 5 the
    // count is 1, revision 6 with the same v1 makes it 2, and v2 at revision 5 leaves it at 1. A
    // stored 2147483646 comes back as 1 when the next form is counted.
    const Case kCases[] = {
        {"first form", true, nothing, kMiddle, TRUE, true, "v1", 1, true, 1},
        {"model without the interim setting", false, nothing, kMiddle, TRUE, false, "(none)", 0xFFFFFFFF, false, 0},
        {"update flag 0", true, [this] { SetMiddleServerUpdateFlag(h_, nullptr, 0); },
         kMiddle, TRUE, false, "(none)", 0xFFFFFFFF, false, 0},
        {"capability refused", true, nothing, kMiddle + "TRLSGetAuthCapability.result=4\n", FALSE, false, "(none)", 0xFFFFFFFF, false, 0},
        {"unchanged form", true, cached, kMiddle, TRUE, true, "v1", 1, true, 1},
        {"count wraps", true, [this] { SetMiddleServerUpdateCount(h_, nullptr, 2147483646); },
         kMiddle, TRUE, true, "v1", 1, true, 1},
        {"new revision counts", true, cached, "cap.type=MiddleServer\ncap.revision=6\nmss.version=v1\n", TRUE, true, "v1", 2, true, 1},
        {"new version, old revision, reset set: answers kept", true, cached,
         "cap.type=MiddleServer\ncap.revision=5\nmss.version=v2\n", TRUE, true, "v2", 1, true, 1},
        {"new version, old revision, reset cleared: answers rebuilt", true,
         [&] { cached(); SetMiddleServerResetFlag(h_, 0); },
         "cap.type=MiddleServer\ncap.revision=5\nmss.version=v2\n", TRUE, true, "v2", 1, true, 1},
        {"fetch fails: cache kept", true, cached, kMiddle + "TRLSGetMiddleServerSetting.result=4\n", TRUE, true, "v1", 1, true, 1},
        {"forced check, no middle server", true, [&] { cached(); SetMiddleServerUpdateFlag(h_, nullptr, 2); },
         "cap.type=Device\n", TRUE, false, "(none)", 1, true, 1},
        {"forced check, fetch fails", true, [&] { cached(); SetMiddleServerUpdateFlag(h_, nullptr, 2); },
         "cap.type=MiddleServer\ncap.revision=6\nTRLSGetMiddleServerSetting.result=7\n", TRUE, true, "(none)", 1, true, 1},
        // A cut cache keeps RenewalFlag, so the revision looks unchanged and ResetFlag keeps the answers;
        // the form saved by this check must survive the forced check's clean-up.
        {"forced check, cut cache, same revision, reset set", true,
         [&] {
             cached();
             HKEY k;
             OpenMiddleServerKey(h_, &k);
             // One byte short of a full record, so the value exists but has the wrong size. Only
             // ControlInfo is overwritten; the other values stay as the first check left them.
             const std::vector<BYTE> cut(kCiBytes - 1, 0);
             RegSetValueExW(k, u"ControlInfo", 0, REG_BINARY, cut.data(), DWORD(cut.size()));
             RegCloseKey(k);
             SetMiddleServerUpdateFlag(h_, nullptr, 2);
         },
         kMiddle, TRUE, true, "v1", 1, true, 1},
        {"forced check, form current", true, [&] { cached(); SetMiddleServerUpdateFlag(h_, nullptr, 2); },
         kMiddle, TRUE, true, "v1", 1, true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // All rows use the same printer, so the values of the row before must go first, or a
        // "(none)" or a missing count could not be told from a leftover.
        for (LPCWSTR v : {u"ControlInfo", u"RenewalFlag", u"ResetFlag", u"UpdateCount", u"UpdateFlag", u"InterimUI", u"InterimUITmp"})
            DeleteMiddleServerValue(h_, v);
        // The setting is on while the row prepares itself, because cached() runs a real check that
        // must fetch; the row's own value applies only to the check under test.
        model_.bInterimAuthenticSetting = 1;
        c.before();
        model_.bInterimAuthenticSetting = c.interim;
        EXPECT_EQ(check(c.script), c.result);
        EXPECT_EQ(fetched(), c.fetched) << log_();
        EXPECT_EQ(cached_version(), c.version);
        EXPECT_EQ(count(), c.count);
        EXPECT_EQ(has(u"InterimUI"), c.answers);
        EXPECT_EQ(has(u"InterimUITmp"), c.answers && c.count != 0xFFFFFFFF);
        // Starts at 0 because the result of the read is not looked at: rows that never store a
        // flag expect 0.
        DWORD reset = 0;
        GetMiddleServerResetFlag(h_, &reset);
        EXPECT_EQ(reset, c.reset);
    }
}

// The table above sees only whether answers are present; here their bytes are compared, with the
// 0xAB pattern showing whether they were replaced.
TEST_F(UpdateCheck, KeptAnswersAreNotRebuilt)
{
    model_.bInterimAuthenticSetting = 1;
    check(kMiddle);
    const std::vector<BYTE> mine(kEntBytes, 0xAB);
    SetInterimUI(h_, nullptr, mine.data());
    // The first check left ResetFlag set, so a changed version alone must not touch the answers.
    check("cap.type=MiddleServer\ncap.revision=5\nmss.version=v2\n");
    std::vector<BYTE> now(kEntBytes);
    ASSERT_TRUE(GetInterimUI(h_, nullptr, now.data()));
    EXPECT_EQ(now, mine) << "ResetFlag set: the user's answers stay";
    SetMiddleServerResetFlag(h_, 0);
    // v3 differs from the v2 cached by the previous check, so the form counts as new again, this
    // time with the flag cleared.
    check("cap.type=MiddleServer\ncap.revision=5\nmss.version=v3\n");
    ASSERT_TRUE(GetInterimUI(h_, nullptr, now.data()));
    EXPECT_NE(now, mine);
}

TEST_F(UpdateCheck, NoSessionStillDeletesDuringAForcedCheck)
{
    model_.bInterimAuthenticSetting = 1;
    check(kMiddle);
    SetMiddleServerUpdateFlag(h_, nullptr, 2);
    // Without a context the answer is FALSE, yet the cached form is gone afterwards: with flag 2
    // the deletion does not wait for a session.
    EXPECT_FALSE(RunTRLSUpdateCheck(nullptr, nullptr, h_));
    EXPECT_FALSE(has(u"ControlInfo"));
}

// Device options of a small model: DevUserAuthentication and DevAccountTrack with their choices.
class AuthMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The position in the list is the index the table expects: 0 for Dis, 1 for GeneralSV, 2
        // for Engin, 3 for InterSV.
        securitytest::AddOptionRows(auth_, {"DevUserAuthentic_Dis", "DevUserAuthentic_GeneralSV", "DevUserAuthentic_Engin", "DevUserAuthentic_InterSV"});
        securitytest::AddOptionRows(track_, {"DevAccountTrack_Dis", "DevAccountTrack_Ena"});
        // Three of the four entries are filled below; the last stays zeroed.
        std::memset(defs_, 0, sizeof defs_);
        securitytest::SetOptionDef(defs_[0], "OpMachine", nullptr);
        // Written in lower case on purpose of the lookup: the rows still expect this option's
        // index to be set.
        securitytest::SetOptionDef(defs_[1], "devuserauthentication", auth_.data());
        securitytest::SetOptionDef(defs_[2], "DevAccountTrack", track_.data());
        savedDefs_ = g_pDeviceOptionDef;
        g_pDeviceOptionDef = defs_;
        savedModel_ = pUiDeviceModel;
        std::memset(&model_, 0, sizeof model_);
        pUiDeviceModel = &model_;
    }
    void TearDown() override
    {
        g_pDeviceOptionDef = savedDefs_;
        pUiDeviceModel = savedModel_;
    }
    std::vector<PlainOptionItem> auth_, track_;
    DeviceOptionDef defs_[4];
    DeviceOptionDef* savedDefs_ = nullptr;
    UiDeviceModel model_;
    UiDeviceModel* savedModel_ = nullptr;
};

TEST_F(AuthMapping, Cases)
{
    struct Case { const char* type; const char* track; bool interim; BOOL known; DWORD auth; DWORD trackIdx; BOOL changed; };
    // For example, Device with OnWithUserAuthentication gives 2, the Engin choice, and 1, the Ena
    // choice. An expected 9 means that the index was left as it was.
    const Case kCases[] = {
        {"MiddleServer", "None", false, TRUE, 0, 0, FALSE},         // no interim setting: disabled
        {"MiddleServer", "None", true, TRUE, 3, 0, TRUE},
        {"Server", "Password", false, TRUE, 1, 1, TRUE},
        {"Device", "OnWithUserAuthentication", false, TRUE, 2, 1, TRUE},
        {"None", "AccountPassword", false, TRUE, 0, 1, TRUE},
        {"Device", "Unknown", false, TRUE, 2, 9, TRUE},             // unknown track leaves it
        {"device", "password", false, FALSE, 9, 9, FALSE},          // both compared exactly
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.track);
        model_.bInterimAuthenticSetting = c.interim;
        TRLSContext ctx{};
        std::strcpy(ctx.capability.szAuthType, c.type);
        std::strcpy(ctx.capability.szAccountTrack, c.track);
        DWORD idx[64] = {};
        // 9 lies outside both lists of choices, so an index the mapping did not write is easy to
        // tell.
        idx[1] = 9, idx[2] = 9;
        // This row starts from the values it should end with, so that changed comes out FALSE;
        // from 9 the mapping to 0 would count as a change.
        if (std::string(c.type) == "MiddleServer" && !c.interim)
            idx[1] = 0, idx[2] = 0;
        // Neither TRUE nor FALSE, so a call that forgets to write the result shows up.
        BOOL changed = 7;
        EXPECT_EQ(MapDevAuthToDevOption(&ctx, idx, &changed), c.known);
        EXPECT_EQ(idx[1], c.auth);
        EXPECT_EQ(idx[2], c.trackIdx);
        if (c.known) {
            EXPECT_EQ(changed, c.changed);
        }
        // Entry 0 belongs to OpMachine, which the mapping has no business with.
        EXPECT_EQ(idx[0], 0u);
    }
}

}  // namespace
