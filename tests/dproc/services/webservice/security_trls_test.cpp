// Binding of the device web-service stand-in, the serialised calls and what a session records, and the
// TRLSCom cache shared by sessions.
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/trls_api.h"
#include "dproc/services/webservice/trls_lock.h"
#include "common/trls_session.h"
#include "plat/win.h"

namespace {

// Widens byte by byte, which is right for ASCII paths only.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The stand-in's own controls, found beside its nineteen names.
struct StubO {
    // These pointers lead into the loaded library and are valid only until it is unloaded; bind()
    // fetches them anew each time.
    void (*setScript)(const char*);
    const char* (*log)();
    void (*clearLog)();
    int (*overlaps)();
};

class TrlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bind(VARNEL_O_FULL_PATH)); }
    void TearDown() override { UnloadTRLSLibrary(); }
    bool bind(const char* path)
    {
        // Any earlier binding is dropped first, so each test starts from a fresh load. If the load
        // fails, the function returns before it touches the controls.
        UnloadTRLSLibrary();
        if (!LoadTRLSLibraryFrom(wide(path).c_str()))
            return false;
        const HMODULE h = g_TrlsApi.hLib;
        stub_.setScript = reinterpret_cast<void (*)(const char*)>(GetProcAddress(h, "StubO_SetScript"));
        stub_.log = reinterpret_cast<const char* (*)()>(GetProcAddress(h, "StubO_Log"));
        stub_.clearLog = reinterpret_cast<void (*)()>(GetProcAddress(h, "StubO_ClearLog"));
        stub_.overlaps = reinterpret_cast<int (*)()>(GetProcAddress(h, "StubO_Overlaps"));
        // Script and log are cleared so that neither answers nor lines from an earlier test can
        // reach this one.
        stub_.setScript("");
        stub_.clearLog();
        return true;
    }
    std::string log() const { return stub_.log(); }
    StubO stub_{};
};

TEST(TrlsBinding, LackingOneNameReleasesTheLibraryAndWarmUpCallsNothing)
{
    UnloadTRLSLibrary();
    EXPECT_FALSE(LoadTRLSLibraryFrom(wide(VARNEL_O_NOABBR_PATH).c_str()));
    // The whole table is checked byte by byte: one pointer left from the partly successful binding
    // would lead into a library that is no longer loaded.
    const BYTE* p = reinterpret_cast<const BYTE*>(&g_TrlsApi);
    for (size_t i = 0; i < sizeof g_TrlsApi; ++i)
        ASSERT_EQ(p[i], 0) << "table byte " << i;
    // With an empty table this has to return quietly instead of calling through a null pointer.
    TRLS_AccessWarmUp();
    EXPECT_FALSE(CreateTRLSSession(4.0, nullptr, "printer")) << "no session without the library";
    // The structure sizes are answered without the library, so callers can size their buffers
    // before it is bound.
    EXPECT_EQ(TRLS_Sizeof_HeaderFooter(), 20004u);
    EXPECT_EQ(TRLS_Sizeof_OverlayList(), 18404u);

    // The lacking build is really released: the full one binds afterwards and logs only its own calls.
    ASSERT_TRUE(LoadTRLSLibraryFrom(wide(VARNEL_O_FULL_PATH).c_str()));
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_Log"));
    TRLS_AccessWarmUp();
    EXPECT_EQ(std::string(log()), "TRLSAccessWarmUp()\n");
    UnloadTRLSLibrary();
}

TEST(TrlsBinding, MissingLibraryLeavesTheTableEmpty)
{
    UnloadTRLSLibrary();
    // Here the load itself fails, whereas in the test above it is a lookup that fails. Both must
    // end in the same state, an empty table.
    EXPECT_FALSE(LoadTRLSLibraryFrom(u"/nonexistent/VARNEL_O.DLL"));
    EXPECT_FALSE(g_TrlsApi.hLib);
    TRLS_AccessWarmUp();
    EXPECT_EQ(TRLS_Sizeof_HeaderFooter(), 20004u);
}

TEST_F(TrlsTest, AuthTypeCodes)
{
    struct Case { const char* text; WORD code; };
    // The comparison is exact: another letter case, a trailing blank or a mere beginning of a name
    // all give 0, the code for an unknown type.
    const Case kCases[] = {
        {"None", 1}, {"Server", 2}, {"Device", 3}, {"MiddleServer", 4},
        {"middleserver", 0}, {"MIDDLESERVER", 0}, {"MiddleServer ", 0}, {"Middle", 0}, {"", 0},
    };
    TRLSContext ctx{};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        std::memset(ctx.capability.szAuthType, 0, sizeof ctx.capability.szAuthType);
        std::strcpy(ctx.capability.szAuthType, c.text);
        EXPECT_EQ(TRLS_GetAuthType(&ctx), c.code);
    }
    // A device text that fills the whole field is compared within it.
    std::memset(ctx.capability.szAuthType, 'M', sizeof ctx.capability.szAuthType);
    EXPECT_EQ(TRLS_GetAuthType(&ctx), 0);
}

TEST_F(TrlsTest, ConfigurationCheckResults)
{
    struct Case {
        const char* what; const char* script; BOOL ok; DWORD result; WORD port; BYTE secure; const char* error;
    };
    // Port and secure flag are taken over even when the device refuses by its flag. If the call
    // itself fails, they become 50001 and 0. A refusal has result 0, so only the return value
    // tells it from success.
    const Case kCases[] = {
        {"accepted", "config.port=8443\nconfig.secure=1\n", TRUE, 0, 8443, 1, ""},
        {"refused by its flag", "config.port=8443\nconfig.secure=1\nconfig.refused=1\n", FALSE, 0, 8443, 1, ""},
        {"failure with detail", "TRLSConfigurationCheck.result=4\nTRLSConfigurationCheck.detail=NoTrellis\n",
         FALSE, 4, 50001, 0, "NoTrellis"},
        {"failure without detail", "TRLSConfigurationCheck.result=7\n", FALSE, 7, 50001, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        stub_.setScript(c.script);
        // The session is allocated by hand because CreateTRLSSession returns null when the check
        // fails, and the fields of a failed check are what this test looks at.
        auto* ctx = static_cast<TRLSContext*>(LocalAlloc(LPTR, sizeof(TRLSContext)));
        ctx->dInterfaceVersion = 5.0;
        // A failed call has to replace the old text even when the library gives no detail, or the
        // session would report an earlier error.
        std::strcpy(ctx->szLastError, "stale");
        EXPECT_EQ(CheckTRLSConfiguration(ctx, "10.0.0.9"), c.ok);
        EXPECT_EQ(ctx->dwLastResult, c.result);
        EXPECT_EQ(ctx->wAccessPort, c.port);
        EXPECT_EQ(ctx->bAccessSecure, c.secure);
        if (c.result != 0) {
            EXPECT_STREQ(ctx->szLastError, c.error);
        }
        EXPECT_STREQ(ctx->szAddress, "10.0.0.9");
        TRLS_Cleanup(ctx);
    }
    EXPECT_NE(log().find("TRLSConfigurationCheck(5.0,50.1,10.0.0.9)"), std::string::npos) << log();
}

TEST_F(TrlsTest, DetailTextOutlivesLaterCalls)
{
    stub_.setScript("TRLSConfigurationCheck.result=4\nTRLSConfigurationCheck.detail=GeneralPasswordMismatch\n");
    TRLSContext* ctx = static_cast<TRLSContext*>(LocalAlloc(LPTR, sizeof(TRLSContext)));
    EXPECT_FALSE(CheckTRLSConfiguration(ctx, "host"));
    TRLS_AccessWarmUp();  // the library overwrites its buffer on every call
    // The session must hold its own copy of the detail; a pointer into the library's buffer would
    // show other text by now.
    EXPECT_STREQ(ctx->szLastError, "GeneralPasswordMismatch");
    EXPECT_EQ(ctx->wAccessPort, 50001);
    TRLS_Cleanup(ctx);
}

TEST_F(TrlsTest, LongAddressAndDetailAreCut)
{
    const std::string longDetail(2000, 'd');
    stub_.setScript(("TRLSConfigurationCheck.result=4\nTRLSConfigurationCheck.detail=" + longDetail + "\n").c_str());
    TRLSContext* ctx = static_cast<TRLSContext*>(LocalAlloc(LPTR, sizeof(TRLSContext)));
    const std::string longAddress(400, 'a');
    EXPECT_FALSE(CheckTRLSConfiguration(ctx, longAddress.c_str()));
    // Of 400 characters 259 remain, which with the zero makes 260 bytes.
    EXPECT_EQ(std::strlen(ctx->szAddress), 259u);
    // The stand-in's own buffer holds 255 characters; the copy is bounded by the session's field.
    EXPECT_EQ(std::string(ctx->szLastError), longDetail.substr(0, 255));
    TRLS_Cleanup(ctx);
}

TEST_F(TrlsTest, CleanupLogsOutAndEndsTheAccess)
{
    TRLSCom* com = TRLSCom_Create();
    TRLSContext* ctx = CreateTRLSSession(4.0, com, "host");
    ASSERT_TRUE(ctx);
    ASSERT_TRUE(OpenTRLSAccess(ctx));
    ASSERT_TRUE(CallTRLSLogin(ctx, nullptr, nullptr, nullptr));
    stub_.clearLog();
    // The logout has to come before the end of the access, because it still needs the handle. The
    // session is gone after this call, and the null it returns can be stored over the old pointer.
    EXPECT_EQ(TRLS_Cleanup(ctx), nullptr);
    EXPECT_EQ(log(), "TRLSLogout(h)\nTRLSAccessEnd(h)\n");
    EXPECT_TRUE(TRLSCom_Delete(com));
    EXPECT_FALSE(TRLSCom_Delete(nullptr));
}

// A cleanup that waits for the lock while the library is unbound calls nothing of the library it no longer has.
TEST_F(TrlsTest, CleanupWaitingWhileTheLibraryGoesCallsNothing)
{
    TRLSContext* ctx = CreateTRLSSession(4.0, nullptr, "host");
    ASSERT_TRUE(ctx);
    ASSERT_TRUE(OpenTRLSAccess(ctx));
    ASSERT_TRUE(CallTRLSLogin(ctx, nullptr, nullptr, nullptr));
    std::thread cleanup;
    {
        // The lock is held until the end of this block. The join has to stay outside it, or this
        // thread would wait for a cleanup that is itself waiting for the lock.
        TrlsLock held;
        cleanup = std::thread([ctx] { EXPECT_EQ(TRLS_Cleanup(ctx), nullptr); });
        // The pause only gives the other thread time to reach the lock. If it arrives later, it
        // finds the library already unbound, and the expectations are the same.
        Sleep(100);   // the cleanup is at the lock by now
        UnloadTRLSLibrary();
    }
    cleanup.join();
    // The log went with the library and cannot be read here. What counts is that the cleanup came
    // to its end without calling into it.
    EXPECT_FALSE(g_TrlsApi.hLib);
}

TEST_F(TrlsTest, PlainCallsNeedAnOpenAccessForDriverFormsOpenIt)
{
    TRLSContext* ctx = CreateTRLSSession(5.0, nullptr, "host");
    ASSERT_TRUE(ctx);
    BYTE rec[64];
    // Large enough for both structures used here: 20004 bytes for the header and footer, 18404 for
    // the overlay list.
    std::vector<BYTE> buf(20004);
    stub_.clearLog();
    EXPECT_FALSE(GetPrinterEncryptionKey(ctx, rec));
    EXPECT_FALSE(GetDevHeaderFooterSetting(ctx, buf.data()));
    // Without an open access both calls are refused before anything reaches the library.
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(GetDevOverlayFilesForDriver(ctx, "secret", buf.data()));
    EXPECT_TRUE(GetDevCopyProtectFiles(ctx, buf.data()));
    // There is one TRLSAccessInit for two calls: the first opens the access and the second uses
    // it.
    EXPECT_EQ(log(), "TRLSAccessInit(5.0,0,0,host,443,1)\nTRLSGetFileInfoForDriver(h,password,9,100)\n"
                     "TRLSGetFileInfo(h,6,0,1,8)\n");
    TRLS_Cleanup(ctx);
}

TEST_F(TrlsTest, AccessThatCannotOpenKeepsTheLastResult)
{
    stub_.setScript("access=0\n");
    TRLSContext* ctx = CreateTRLSSession(4.0, nullptr, "host");
    ASSERT_TRUE(ctx);
    EXPECT_FALSE(OpenTRLSAccess(ctx));
    // A failed opening leaves no error code behind, so callers must go by the return value and not
    // by the last result.
    EXPECT_EQ(ctx->dwLastResult, 0u);
    EXPECT_STREQ(ctx->szLastError, "");
    stub_.clearLog();
    TRLS_Cleanup(ctx);
    EXPECT_EQ(log(), "") << "nothing to end without an access";
}

TEST_F(TrlsTest, CallsFromTwoThreadsNeverOverlap)
{
    // The delay makes each call last longer, so that two threads without the lock would very
    // likely meet inside the library.
    stub_.setScript("delay_ms=2\n");
    auto worker = [] {
        for (int i = 0; i < 10; ++i) {
            TRLSContext* ctx = CreateTRLSSession(4.0, nullptr, "host");
            if (ctx) {
                OpenTRLSAccess(ctx);
                CallTRLSGetAuthCapability(ctx);
                TRLS_Cleanup(ctx);
            }
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(stub_.overlaps(), 0);
    // Without this check the test would also pass if no session had been created and no call made.
    EXPECT_NE(log().find("TRLSGetAuthCapability"), std::string::npos);
}

TEST(TrlsCom, Layout)
{
    TRLSCom* com = TRLSCom_Create();
    ASSERT_TRUE(com);
    const BYTE* base = reinterpret_cast<const BYTE*>(com);
    DWORD size;
    std::memcpy(&size, base, 4);
    // The offsets hold for eight-byte pointers. The pointers at 8 and 24 lead to 40 and 384 within
    // the same block, so a bytewise copy of the block would still point into the original.
    EXPECT_EQ(size, 1192u);
    void* slot;
    std::memcpy(&slot, base + 8, sizeof slot);
    EXPECT_EQ(slot, base + 40);
    std::memcpy(&slot, base + 24, sizeof slot);
    EXPECT_EQ(slot, base + 384);
    for (size_t off : {size_t(4), size_t(16)})
        EXPECT_EQ(base[off], 0) << off;
    // VARNEL_C reads the authentication type at 384 + 16.
    std::strcpy(com->capability.szAuthType, "MiddleServer");
    EXPECT_STREQ(reinterpret_cast<const char*>(base + 384 + 16), "MiddleServer");
    TRLSCom_Delete(com);
}

TEST_F(TrlsTest, SecondSessionOnOneCacheAsksTheDeviceNothing)
{
    stub_.setScript("cap.type=MiddleServer\ncap.revision=7\nconfig.port=8443\n");
    TRLSCom* com = TRLSCom_Create();
    TRLSContext* first = CreateTRLSSession(5.0, com, "host");
    ASSERT_TRUE(first);
    ASSERT_TRUE(GetTRLSAuthCapability(com, first));
    // The first session ends before the second begins, so what the second one finds can only have
    // been kept in the cache.
    TRLS_Cleanup(first);
    EXPECT_EQ(com->bConfigCached, 1u);
    EXPECT_EQ(com->bCapabilityCached, 1u);

    stub_.clearLog();
    TRLSContext* second = CreateTRLSSession(5.0, com, "host");
    ASSERT_TRUE(second);
    ASSERT_TRUE(GetTRLSAuthCapability(com, second));
    // Not even an access is opened: port, authentication type and form revision all come from the
    // cache.
    EXPECT_EQ(log(), "");
    EXPECT_EQ(TRLS_GetAuthType(second), 4);
    EXPECT_EQ(second->wAccessPort, 8443);
    EXPECT_EQ(second->capability.dwFormRevision, 7u);
    TRLS_Cleanup(second);
    TRLSCom_Delete(com);
}

TEST_F(TrlsTest, FailedCapabilityIsNotCached)
{
    stub_.setScript("TRLSGetAuthCapability.result=4\nTRLSGetAuthCapability.detail=Busy\n");
    TRLSCom* com = TRLSCom_Create();
    TRLSContext* ctx = CreateTRLSSession(5.0, com, "host");
    ASSERT_TRUE(ctx);
    EXPECT_FALSE(GetTRLSAuthCapability(com, ctx));
    // Since the flag stays 0, the next session on this cache asks the device again instead of
    // taking over the failure. The detail is kept in the session, not lost.
    EXPECT_EQ(com->bCapabilityCached, 0u);
    EXPECT_STREQ(ctx->szLastError, "Busy");
    TRLS_Cleanup(ctx);
    TRLSCom_Delete(com);
}

TEST_F(TrlsTest, FailedConfigurationMakesNoSession)
{
    stub_.setScript("config.refused=1\n");
    TRLSCom* com = TRLSCom_Create();
    // A refused configuration yields no session to clean up, and the result is not cached, so a
    // later attempt asks again.
    EXPECT_FALSE(CreateTRLSSession(5.0, com, "host"));
    EXPECT_EQ(com->bConfigCached, 0u);
    TRLSCom_Delete(com);
}

TEST(FormLanguage, Codes)
{
    struct Case { const char* tag; const char* code; };
    // Known tags are found in any letter case and get a fixed spelling, "zh-cn" becoming "Zh_Cn".
    // Unknown ones such as "EN-US" and "zu" pass through unchanged. The last tag has 39 characters
    // and is cut to 31.
    const Case kCases[] = {
        {"ZH-TW", "Zh_Tw"}, {"zh-cn", "Zh_Cn"}, {"JA", "Ja"}, {"en", "En"}, {"EN-US", "EN-US"},
        {"HE", "he"}, {"zu", "zu"}, {"other", "Other"}, {"", ""},
        {"A-VERY-LONG-LANGUAGE-TAG-OF-FORTY-CHARS", "A-VERY-LONG-LANGUAGE-TAG-OF-FOR"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        char sz[32];
        std::memset(sz, 'x', sizeof sz);
        MapMiddleServerLanguage(c.tag, sz);
        EXPECT_STREQ(sz, c.code);
        // The buffer was filled with 'x', so the last byte is zero only if the function sets it,
        // for short codes as well as for cut ones.
        EXPECT_EQ(sz[31], 0);
    }
}

}  // namespace

namespace {

// VARNEL_U in a folder beside the stand-in binds it at attach and reaches it through its exports.
TEST(TrlsBinding, LibraryBindsTheStandInBesideItAtAttach)
{
    const std::string dir = VARNEL_STANDINS_DIR;
    const HMODULE u = LoadLibraryW(wide(dir + "/VARNEL_U.DLL").c_str());
    ASSERT_TRUE(u) << GetLastError();
    // Loading the same path again only raises the library's count, so the log read here is the one
    // VARNEL_U's calls are written to.
    const HMODULE o = LoadLibraryW(wide(dir + "/VARNEL_O.DLL").c_str());  // the same instance, counted once more
    ASSERT_TRUE(o);
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(o, "StubO_Log"));
    auto clear = reinterpret_cast<void (*)()>(GetProcAddress(o, "StubO_ClearLog"));
    auto warmUp = reinterpret_cast<void (*)()>(GetProcAddress(u, "TRLS_AccessWarmUp"));
    auto create = reinterpret_cast<void* (*)()>(GetProcAddress(u, "TRLSCom_Create"));
    auto remove = reinterpret_cast<BOOL (*)(void*)>(GetProcAddress(u, "TRLSCom_Delete"));
    auto sizeHF = reinterpret_cast<DWORD (*)()>(GetProcAddress(u, "TRLS_Sizeof_HeaderFooter"));
    ASSERT_TRUE(log && clear && warmUp && create && remove && sizeHF);
    // Clears whatever the binding at attach may have logged, so that the warm-up line stands
    // alone.
    clear();
    warmUp();
    EXPECT_EQ(std::string(log()), "TRLSAccessWarmUp()\n");
    void* com = create();
    ASSERT_TRUE(com);
    // The cache is released through the library that created it, as the test itself knows it only
    // as an untyped pointer.
    EXPECT_TRUE(remove(com));
    EXPECT_EQ(sizeHF(), 20004u);
    FreeLibrary(o);
    FreeLibrary(u);
}

}  // namespace
