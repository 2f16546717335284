// The spooler's printer events and upgrade: which codes are taken, the install set-up and its flag, the
// companion copies by their times and under the spooler's own identity.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/devblock_chunks.h"
#include "core_printer_fixture.h"
#include "duicore/dmode_state.h"
#include "duicore/printer_events.h"

namespace {

namespace fs = std::filesystem;

class CoreEvents : public CorePrinterTest {
protected:
    DWORD Data(LPCWSTR name, DWORD* value = nullptr) {
        DWORD type = 0, v = 0, needed = 0;
        const DWORD e = GetPrinterDataW(admin_, name, &type, reinterpret_cast<BYTE*>(&v), sizeof v, &needed);
        if (value) *value = v;
        return e;
    }
};

TEST_F(CoreEvents, EventCodes) {
    const struct { INT event; BOOL ok; } cases[] = {
        {PRINTER_EVENT_ADD_CONNECTION, TRUE}, {PRINTER_EVENT_DELETE_CONNECTION, TRUE},
        {PRINTER_EVENT_ATTRIBUTES_CHANGED, TRUE}, {PRINTER_EVENT_CACHE_REFRESH, TRUE},
        {PRINTER_EVENT_DELETE, FALSE}, {PRINTER_EVENT_CONFIGURATION_CHANGE, FALSE}, {0, FALSE}, {99, FALSE},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(DrvPrinterEvent(const_cast<LPWSTR>(kPrinter), c.event, 0, 0), c.ok) << c.event;
        if (!c.ok) { EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.event; }
    }
    BYTE info[16] = {1};
    EXPECT_TRUE(DrvUpgradePrinter(1, info));
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(2, info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DrvUpgradePrinter(1, nullptr));
}

TEST_F(CoreEvents, InitializeRunsTheSetUpOnceAndFlagsIt) {
    // The spooler ran the set-up when it installed the queue.
    DWORD installed = 0;
    EXPECT_EQ(Data(u"InitializeData", &installed), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(installed, 1u);
    // A queue whose set-up never ran, as a property sheet may find it.
    ASSERT_EQ(DeletePrinterDataW(admin_, u"InitializeData"), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(DeletePrinterDataW(admin_, u"Private DevMode01"), DWORD(ERROR_SUCCESS));
    std::vector<BYTE> block(kDevBlockSize);
    EXPECT_NE(ReadPrinterDevBlock(admin_, block.data()), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Data(u"InitializeData"), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(IsPrinterInitialized(kPrinter), 0);
    DWORD flag = 9;
    EXPECT_EQ(Data(u"InitializeData", &flag), DWORD(ERROR_SUCCESS)) << "created as 0 by the sheet's check";
    EXPECT_EQ(flag, 0u);
    ASSERT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_EQ(Data(u"InitializeData", &flag), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(IsPrinterInitialized(kPrinter), 1);
    EXPECT_EQ(ReadPrinterDevBlock(admin_, block.data()), DWORD(ERROR_SUCCESS)) << "the device block is stored";
    EXPECT_EQ(Data(u"DriverAPI_DDAProc"), DWORD(ERROR_FILE_NOT_FOUND)) << "the sample model has no driver API";
    EXPECT_EQ(IsPrinterInitialized(u"Nobody"), 1);
    EXPECT_EQ(SetPrinterInitialized(u"Nobody"), 0);
}

// Companion files: source beside VARNEL_C, destinations in the system's folders (here under the state folder).
class CoreCompanions : public CoreEvents {
protected:
    void SetUp() override {
        CoreEvents::SetUp();
        root_ = state_.dir();
        for (const char* d : {"/drv", "/sys", "/win"}) fs::create_directories(root_ + d);
        fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_C.DLL", root_ + "/drv/VARNEL_C.DLL");
        copy_ = LoadLibraryW(Wide(root_ + "/drv/VARNEL_C.DLL").c_str());
        ASSERT_TRUE(copy_);
        SetCoreModule(copy_);
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_SYSTEM_DIRECTORY, Wide(root_ + "/sys").c_str()));
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_WINDOWS_DIRECTORY, Wide(root_ + "/win").c_str()));
        Write("/drv/VRNDrvAPIIF.DLL", "new library");
        Write("/drv/VRNDrvAPIW64.EXE", "new program");
    }
    void TearDown() override {
        PlatSetSystemFact(PLATFACT_SYSTEM_DIRECTORY, nullptr);
        PlatSetSystemFact(PLATFACT_WINDOWS_DIRECTORY, nullptr);
        SetCoreModule(core_);
        if (copy_) FreeLibrary(copy_);
        CoreEvents::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ + rel, std::ios::binary) << text; }
    std::string Read(const std::string& rel) {
        std::ifstream f(root_ + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    void Age(const std::string& rel, int seconds) {
        const auto p = root_ + rel;
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(seconds));
    }
    // The three moments the spooler has the companions copied.
    struct Event { const char* what; std::function<void()> run; };
    static std::vector<Event> Events() {
        return {
            {"INITIALIZE", [] { DrvPrinterEvent(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0); }},
            {"CACHE_REFRESH", [] { DrvPrinterEvent(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_CACHE_REFRESH, 0, 0); }},
            {"upgrade", [] { BYTE info[16] = {}; DrvUpgradePrinter(2, info); }},
        };
    }
    std::string root_;
    HMODULE copy_ = nullptr;
};

TEST_F(CoreCompanions, CopiedByTheirLastWriteTimes) {
    const struct { const char* what; bool exists; int destAge; bool copied; } cases[] = {
        {"missing destination", false, 0, true},
        {"same time", true, 0, true},
        {"older destination", true, -100, true},
        {"newer destination", true, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root_ + "/sys/VRNDrvAPIIF.DLL");
        if (c.exists) {
            Write("/sys/VRNDrvAPIIF.DLL", "old");
            fs::last_write_time(root_ + "/sys/VRNDrvAPIIF.DLL", fs::last_write_time(root_ + "/drv/VRNDrvAPIIF.DLL"));
            if (c.destAge) Age("/sys/VRNDrvAPIIF.DLL", c.destAge);
        }
        EXPECT_EQ(CopyCompanionFile(copy_, u"VRNDrvAPIIF.DLL", CF_SYSTEM, u"VRNDrvAPIIF.DLL"), 1);
        EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), c.copied ? "new library" : "old");
    }
    // A destination open without sharing counts as missing, even a newer one, and the copy over it then fails.
    Write("/sys/VRNDrvAPIIF.DLL", "held");
    Age("/sys/VRNDrvAPIIF.DLL", 100);
    HANDLE held = CreateFileW(Wide(root_ + "/sys/VRNDrvAPIIF.DLL").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CopyCompanionFile(copy_, u"VRNDrvAPIIF.DLL", CF_SYSTEM, u"VRNDrvAPIIF.DLL"), 0);
    CloseHandle(held);
    EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), "held");
    EXPECT_EQ(CopyCompanionFile(copy_, u"NONE.DLL", CF_SYSTEM, u"NONE.DLL"), 0) << "no source";
    for (const char16_t* name : {u"../drv/VRNDrvAPIIF.DLL", u"..", u"sub/VRNDrvAPIIF.DLL", u"sub\\VRNDrvAPIIF.DLL"}) {
        EXPECT_EQ(CopyCompanionFile(copy_, name, CF_SYSTEM, u"VRNDrvAPIIF.DLL"), 0) << "out of the driver folder";
        EXPECT_EQ(CopyCompanionFile(copy_, u"VRNDrvAPIIF.DLL", CF_SYSTEM, name), 0) << "out of the system folder";
    }
    // The 32-bit library goes into the 32-bit programs' system folder under the 64-bit library's name.
    fs::create_directories(root_ + "/win/SysWOW64");
    Write("/drv/VRNDrvAPIIF32.DLL", "32-bit library");
    EXPECT_EQ(CopyCompanionFile(copy_, u"VRNDrvAPIIF32.DLL", CF_SYSTEM32, u"VRNDrvAPIIF.DLL"), 1);
    EXPECT_EQ(Read("/win/SysWOW64/VRNDrvAPIIF.DLL"), "32-bit library");
}

// The events put the companions into the system's folders and nothing else anywhere: no temporary left behind,
// no file that a link in the driver folder points at, nothing through a link in the system folder; copies as
// new as the driver's are made again with the same bytes.
TEST_F(CoreCompanions, TheEventsWriteOnlyTheCompanionsFromTheDriverFolder) {
    g_pCoreDeviceModel->DAPI_PrintSupport = 1;
    Write("/secret.txt", "not the driver's");
    Write("/elsewhere.txt", "a system file's neighbour");
    // Everything below the test's folder except the state the events keep (printer data, registry).
    auto listing = [&] {
        std::map<std::string, std::string> files;
        for (const char* d : {"/drv", "/sys", "/win"})
            for (const auto& e : fs::directory_iterator(root_ + d)) {
                const std::string rel = e.path().string().substr(root_.size());
                files[rel] = e.is_symlink() ? "link to " + fs::read_symlink(e.path()).string() : Read(rel);
            }
        files["/secret.txt"] = Read("/secret.txt");
        files["/elsewhere.txt"] = Read("/elsewhere.txt");
        return files;
    };
    for (const Event& ev : Events()) {
        SCOPED_TRACE(ev.what);
        for (const char* d : {"/sys", "/win"}) {
            fs::remove_all(root_ + d);
            fs::create_directories(root_ + d);
        }
        fs::remove(root_ + "/drv/VRNDrvAPIIF.DLL");
        // The driver folder's library is a link to a file elsewhere; the system folder's program is a link too.
        fs::create_symlink(root_ + "/secret.txt", root_ + "/drv/VRNDrvAPIIF.DLL");
        fs::create_symlink(root_ + "/elsewhere.txt", root_ + "/win/VRNDrvAPIW64.EXE");
        auto want = listing();
        ev.run();
        want["/win/VRNDrvAPIW64.EXE"] = "new program";   // the link replaced by the program, not written through
        EXPECT_EQ(listing(), want);

        // A second run finds the copies as new as the driver's and copies them again, to the same bytes.
        const auto before = listing();
        ev.run();
        EXPECT_EQ(listing(), before);
    }
}

// A copy keeps its source's time and mode: a later driver's files, dated after the first driver's but before the
// copy was made, replace the copies at every event, and a source older than the copy never does.
TEST_F(CoreCompanions, ACopyKeepsItsSourcesTimeSoThatALaterDriverReplacesIt) {
    g_pCoreDeviceModel->DAPI_PrintSupport = 1;
    const auto now = fs::file_time_type::clock::now();
    const auto days = [&](int n) { return std::chrono::time_point_cast<std::chrono::seconds>(now - std::chrono::hours(24 * n)); };
    const fs::path source = root_ + "/drv/VRNDrvAPIIF.DLL", copy = root_ + "/sys/VRNDrvAPIIF.DLL";
    const auto driver_file = [&](const char* text, fs::file_time_type when, fs::perms mode) {
        fs::remove(source);
        Write("/drv/VRNDrvAPIIF.DLL", text);
        fs::permissions(source, mode);
        fs::last_write_time(source, when);
    };
    const fs::perms kRwxRxRx = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    const fs::perms kRwRR = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    for (const Event& ev : Events()) {
        SCOPED_TRACE(ev.what);
        fs::remove(copy);
        driver_file("driver 1", days(200), kRwxRxRx);
        ev.run();
        EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), "driver 1");
        EXPECT_EQ(fs::last_write_time(copy), days(200));
        EXPECT_EQ(fs::status(copy).permissions(), kRwxRxRx);
        driver_file("driver 2", days(30), kRwRR);
        ev.run();
        EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), "driver 2");
        EXPECT_EQ(fs::last_write_time(copy), days(30));
        EXPECT_EQ(fs::status(copy).permissions(), kRwRR);
        driver_file("driver 0", days(100), kRwxRxRx);
        ev.run();
        EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), "driver 2") << "an older driver file leaves the newer copy";
    }
}

TEST_F(CoreCompanions, OnlyForModelsWithTheDriverApi) {
    for (const LONG dapi : {0, 1}) {
        SCOPED_TRACE(dapi);
        fs::remove(root_ + "/sys/VRNDrvAPIIF.DLL");
        fs::remove(root_ + "/win/VRNDrvAPIW64.EXE");
        g_pCoreDeviceModel->DAPI_PrintSupport = dapi;
        BYTE info[8] = {};
        EXPECT_FALSE(DrvUpgradePrinter(2, info)) << "copies for every level, TRUE only for level 1";
        EXPECT_EQ(fs::exists(root_ + "/sys/VRNDrvAPIIF.DLL"), dapi == 1);
        EXPECT_EQ(Read("/win/VRNDrvAPIW64.EXE"), dapi ? "new program" : "");
    }
}

TEST_F(CoreCompanions, CacheRefreshCopiesAsTheSpoolerAndGivesTheIdentityBack) {
    g_pCoreDeviceModel->DAPI_PrintSupport = 1;
    HANDLE visitor = PlatCreateUserToken(u"visitor");
    ASSERT_TRUE(visitor);
    ASSERT_TRUE(ImpersonatePrinterClient(visitor));
    EXPECT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_CACHE_REFRESH, 0, 0));
    HANDLE back = RevertToPrinterSelf();
    EXPECT_TRUE(back) << "the client's identity is restored after the copies";
    if (back) CloseHandle(back);
    EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), "new library");
}

TEST_F(CoreCompanions, InstallWithTheDriverApiNamesItsProcedures) {
    g_pCoreDeviceModel->DAPI_PrintSupport = 1;
    EXPECT_EQ(_UduPrinterEventInitialize(kPrinter), 1);
    WCHAR name[64] = {};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(admin_, u"DriverAPI_DDAProc", &type, reinterpret_cast<BYTE*>(name), sizeof name, &needed),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(needed, 42u);
    EXPECT_EQ(std::u16string(name), u"@*Sub*(DAPIIFNM).DLL");
    EXPECT_EQ(Read("/sys/VRNDrvAPIIF.DLL"), "new library");
}

}  // namespace
