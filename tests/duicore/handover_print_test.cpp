// The hand-over of the user's values through whole jobs of the built driver on the platform's printer DC, with the
// spooler's own job numbers: the first page gets what STARTDOC saved, however the job is sent and ended and whatever
// other DC of the printer comes and goes, and the user's secrets leave the registry with the DC that saved them, or
// at the next STARTDOC when their process was killed.
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/devblock_chunks.h"
#include "common/devdmode.h"
#include "common/user_keys.h"
#include "common/user_store.h"
#include "plat/printdc.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

constexpr const WCHAR* kQueue = u"Docs";
const char* const kSecrets[] = {"UserAuth", "UserAuth_MiddleServer", "UserSettingInfo"};

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

bool install_queue(const std::string& dir) {
    const std::u16string drv = wide(VARNEL_DRIVER_DIR), port = wide("file:" + dir + "/out.prn");
    return testsupport::InstallVarnelQueue(kQueue, u"Varnel PCL XL", drv.c_str(), port.c_str()) != FALSE;
}

// Every key below the user's "Software" with the names of its values, as "path: value value ...".
void walk(HKEY h, const std::string& path, std::vector<std::pair<std::string, std::set<std::string>>>* out) {
    std::set<std::string> values;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD cch = 260;
        if (RegEnumValueW(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        values.insert(narrow(std::u16string(name, cch)));
    }
    out->emplace_back(path, values);
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD cch = 260;
        if (RegEnumKeyExW(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::u16string sub(name, cch);
        HKEY child = nullptr;
        if (RegOpenKeyExW(h, sub.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
        walk(child, path + "\\" + narrow(sub), out);
        RegCloseKey(child);
    }
}

std::vector<std::pair<std::string, std::set<std::string>>> user_keys() {
    std::vector<std::pair<std::string, std::set<std::string>>> keys;
    HKEY h = nullptr;
    if (OpenUserRegistryKey(u"Software", &h) != ERROR_SUCCESS) return keys;
    walk(h, "Software", &keys);
    RegCloseKey(h);
    return keys;
}

// The private escapes VARNEL_C sends at each event, as "STARTPAGE: 0x10001 0x20015 ...".
struct Traffic {
    std::vector<std::string> events;
    static void note(void* pv, int kind, int code, ULONG, ULONG, int) {
        auto* t = static_cast<Traffic*>(pv);
        char text[16];
        // Each escape is an event of its own too, told before it reaches the driver.
        if (kind == PLAT_DCTRACE_EVENT && code == DOCUMENTEVENT_ESCAPE) return;
        if (kind == PLAT_DCTRACE_EVENT) {
            std::snprintf(text, sizeof text, "%d:", code);
            t->events.emplace_back(text);
        } else if (!t->events.empty()) {
            std::snprintf(text, sizeof text, " 0x%X", unsigned(code));
            t->events.back() += text;
        }
    }
    // The escapes of the first event with this code.
    std::string at(int event) const {
        const std::string head = std::to_string(event) + ":";
        for (const std::string& e : events)
            if (e.rfind(head, 0) == 0) return e.substr(head.size());
        return "(no event " + head + ")";
    }
};

// A job that a kill ends after StartDoc, as an application killed while it draws: no page, no DeleteDC.
int child_killed_mid_job(int, char**) {
    HDC dc = CreateDCW(nullptr, kQueue, nullptr, nullptr);
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Killed", nullptr, nullptr, 0};
    if (!dc || StartDocW(dc, &di) <= 0) return 2;
    std::raise(SIGKILL);
    return 3;
}
const testsupport::ChildRegistrar kKilled("handover-killed-mid-job", child_killed_mid_job);

class HandOverPrintTest : public testsupport::StateTest {
protected:
    void SetUp() override { ASSERT_TRUE(install_queue(state_.dir())) << GetLastError(); }
    void TearDown() override { PlatResetSystemFacts(); }

    // What is left of the secrets anywhere below "Software", and every key that holds the printer's values.
    void ExpectNoSecretsAndOnePrinterKey() {
        std::set<std::string> printerKeys;
        for (const auto& [path, values] : user_keys()) {
            for (const char* s : kSecrets) EXPECT_EQ(values.count(s), 0u) << s << " left in " << path;
            if (values.count("DriverJobId")) printerKeys.insert(path);
        }
        EXPECT_EQ(printerKeys, (std::set<std::string>{"Software\\Halvane\\Varnel PCL XL\\Docs"}));
    }
};

TEST_F(HandOverPrintTest, TheFirstPageGetsTheSavedValuesAndTheSecretsGoWithTheDc) {
    struct Ending { const char* what; std::function<void(HDC)> end; };
    const Ending kEndings[] = {
        {"EndDoc, then DeleteDC", [](HDC dc) { EXPECT_GT(EndDoc(dc), 0); DeleteDC(dc); }},
        {"DeleteDC with the job still open", [](HDC dc) { DeleteDC(dc); }},
        {"AbortDoc, then DeleteDC", [](HDC dc) { EXPECT_GT(AbortDoc(dc), 0); DeleteDC(dc); }},
    };
    // A job of another computer: the spooler names the computer that started it, which is not this one by the
    // time its pages are drawn.
    for (const bool remote : {false, true}) {
        for (const Ending& e : kEndings) {
            SCOPED_TRACE(std::string(e.what) + (remote ? ", a job of another computer" : ", a local job"));
            Traffic traffic;
            PlatSetPrinterDcTrace(&Traffic::note, &traffic);
            HDC dc = CreateDCW(nullptr, kQueue, nullptr, nullptr);
            ASSERT_TRUE(dc) << GetLastError();
            if (remote) PlatSetSystemFact(PLATFACT_COMPUTER_NAME, u"CLIENT7");
            DOCINFOW di{int(sizeof(DOCINFOW)), u"Hand-over", nullptr, nullptr, 0};
            const int job = StartDocW(dc, &di);
            if (remote) PlatSetSystemFact(PLATFACT_COMPUTER_NAME, u"PRINTSRV");
            ASSERT_GT(job, 0) << GetLastError();
            EXPECT_EQ(StartPage(dc), 1);
            EXPECT_EQ(EndPage(dc), 1);
            e.end(dc);
            PlatSetPrinterDcTrace(nullptr, nullptr);
            PlatResetSystemFacts();
            // The record, then the user's authentication, the middle server's block, the user settings, the job
            // identifier, the authentication type (the sample spools EMF) and the fixed-secure-print flag.
            const std::string page = traffic.at(DOCUMENTEVENT_STARTPAGE);
            EXPECT_EQ(page.rfind(" 0x10001 0x10001 0x20015 0x40005 0x2000F 0x30007 0x20016 0x30019 ", 0), 0u) << page;
            ExpectNoSecretsAndOnePrinterKey();
        }
    }
}

// An application that makes and deletes another DC of the same printer between StartDoc and the first page (an
// information context for measuring text) leaves the job's saved values alone: only the DC that saved them forgets
// them, when its job ends.
TEST_F(HandOverPrintTest, AnotherDcOfThePrinterDeletedBeforeTheFirstPageLeavesTheHandOver) {
    for (const bool madeBefore : {false, true}) {
        SCOPED_TRACE(madeBefore ? "made before StartDoc" : "made after StartDoc");
        Traffic traffic;
        PlatSetPrinterDcTrace(&Traffic::note, &traffic);
        HDC measure = madeBefore ? CreateDCW(nullptr, kQueue, nullptr, nullptr) : nullptr;
        HDC dc = CreateDCW(nullptr, kQueue, nullptr, nullptr);
        ASSERT_TRUE(dc) << GetLastError();
        DOCINFOW di{int(sizeof(DOCINFOW)), u"Measured", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0) << GetLastError();
        if (!measure) measure = CreateDCW(nullptr, kQueue, nullptr, nullptr);
        ASSERT_TRUE(measure) << GetLastError();
        DeleteDC(measure);
        EXPECT_EQ(StartPage(dc), 1);
        EXPECT_EQ(EndPage(dc), 1);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        PlatSetPrinterDcTrace(nullptr, nullptr);
        const std::string page = traffic.at(DOCUMENTEVENT_STARTPAGE);
        EXPECT_EQ(page.rfind(" 0x10001 0x10001 0x20015 0x40005 0x2000F 0x30007 0x20016 0x30019 ", 0), 0u) << page;
        ExpectNoSecretsAndOnePrinterKey();
    }
}

// The department the user's store holds for the queue, which STARTDOC gives the job as the user typed it last.
bool store_department(const char16_t* department) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(kQueue, &h, nullptr)) return false;
    HKEY key = nullptr;
    const bool opened = OpenUserAccountTrackKey(h, &key);
    ClosePrinter(h);
    if (!opened) return false;
    const DWORD cb = DWORD((std::char_traits<char16_t>::length(department) + 1) * 2);
    const bool set = RegSetValueExW(key, u"DepartmentName", 0, REG_SZ, reinterpret_cast<const BYTE*>(department), cb) ==
                     ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

// The machine tracks accounts (its thirteenth device option, DevAccountTrack, on), so its jobs carry the department.
bool track_accounts() {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(kQueue, &h, &all)) return false;
    auto dev = std::make_unique<DevDMode>();
    bool ok = ReadPrinterDevBlock(h, reinterpret_cast<BYTE*>(dev.get())) == ERROR_SUCCESS;
    if (ok) {
        dev->Option.dwDeviceOptionIndex[12] = 1;
        const PrinterValueWriter set = [](void* ctx, LPCWSTR name, DWORD type, const BYTE* data, DWORD cb) {
            return SetPrinterDataW(static_cast<HANDLE>(ctx), const_cast<LPWSTR>(name), type, const_cast<BYTE*>(data), cb);
        };
        ok = WriteDevBlockChunks(h, set, reinterpret_cast<const BYTE*>(dev.get())) == ERROR_SUCCESS;
    }
    ClosePrinter(h);
    return ok;
}

// The DEPARTMENT line of a job's header, "(none)" without one.
std::string department_of(const std::string& job) {
    const std::string key = "@PJL SET DEPARTMENT = ";
    const size_t at = job.find(key);
    return at == std::string::npos ? "(none)" : job.substr(at + key.size(), job.find('\r', at) - at - key.size());
}

// Two jobs of one user on one queue share one hand-over set. The first page of job A takes back only the set its
// own STARTDOC saved: whatever B did in between (a DC made and deleted without a document, a whole job, a job
// aborted, or B's STARTDOC before A's first page), A never carries B's department, and B keeps its own.
// A DC without a document stands for an information context, which the platform makes as a DC.
TEST_F(HandOverPrintTest, AJobTakesBackOnlyTheSetItsOwnDcSaved) {
    const std::u16string outA = wide(state_.dir() + "/a.prn"), outB = wide(state_.dir() + "/b.prn");
    enum class B { InfoContext, WholeJob, Aborted, StartedFirst };
    const struct {
        const char* what;
        B b;
        bool aIntact;   // A's set is still the one A saved at its first page
        const char* bDepartment;
    } kCases[] = {
        {"a DC made and deleted without a document", B::InfoContext, true, nullptr},
        {"a whole job B", B::WholeJob, false, "\"DEPTB\""},
        {"an aborted job B", B::Aborted, false, nullptr},
        {"B's STARTDOC before A's first page", B::StartedFirst, false, "\"DEPTB\""},
    };
    ASSERT_TRUE(track_accounts());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::remove((state_.dir() + "/a.prn").c_str());
        std::remove((state_.dir() + "/b.prn").c_str());
        ASSERT_TRUE(store_department(u"DEPTA"));
        HDC a = CreateDCW(nullptr, kQueue, nullptr, nullptr);
        ASSERT_TRUE(a) << GetLastError();
        DOCINFOW diA{int(sizeof(DOCINFOW)), u"A", outA.c_str(), nullptr, 0};
        ASSERT_GT(StartDocW(a, &diA), 0) << GetLastError();
        HDC b = nullptr;
        DOCINFOW diB{int(sizeof(DOCINFOW)), u"B", outB.c_str(), nullptr, 0};
        switch (c.b) {
        case B::InfoContext:
            // A DC that draws no document, as an application measures text with.
            b = CreateDCW(nullptr, kQueue, nullptr, nullptr);
            ASSERT_TRUE(b);
            DeleteDC(b);
            b = nullptr;
            break;
        case B::WholeJob:
        case B::Aborted:
        case B::StartedFirst:
            ASSERT_TRUE(store_department(u"DEPTB"));
            b = CreateDCW(nullptr, kQueue, nullptr, nullptr);
            ASSERT_TRUE(b);
            ASSERT_GT(StartDocW(b, &diB), 0);
            if (c.b == B::StartedFirst) break;
            if (c.b == B::WholeJob) {
                EXPECT_EQ(StartPage(b), 1);
                EXPECT_EQ(EndPage(b), 1);
                EXPECT_GT(EndDoc(b), 0);
            } else {
                EXPECT_GT(AbortDoc(b), 0);
            }
            DeleteDC(b);
            b = nullptr;
            break;
        }
        Traffic traffic;
        PlatSetPrinterDcTrace(&Traffic::note, &traffic);
        EXPECT_EQ(StartPage(a), 1);
        PlatSetPrinterDcTrace(nullptr, nullptr);
        EXPECT_EQ(EndPage(a), 1);
        if (b) {
            EXPECT_EQ(StartPage(b), 1);
            EXPECT_EQ(EndPage(b), 1);
            EXPECT_GT(EndDoc(b), 0);
            DeleteDC(b);
        }
        EXPECT_GT(EndDoc(a), 0);
        DeleteDC(a);
        // A's first page: the user's authentication, the middle server's block and the user settings come back
        // only from A's own set.
        const std::string page = traffic.at(DOCUMENTEVENT_STARTPAGE);
        for (const char* escape : {" 0x20015", " 0x40005", " 0x2000F"})
            EXPECT_EQ(page.find(escape) != std::string::npos, c.aIntact) << escape << " in" << page;
        const std::string jobA = testsupport::read_whole_file(state_.dir() + "/a.prn");
        ASSERT_FALSE(jobA.empty());
        // A set taken over by B leaves A what its STARTDOC gave it: its own department still.
        EXPECT_EQ(department_of(jobA), "\"DEPTA\"");
        if (c.bDepartment) {
            EXPECT_EQ(department_of(testsupport::read_whole_file(state_.dir() + "/b.prn")), c.bDepartment);
        }
        ExpectNoSecretsAndOnePrinterKey();
    }
}

TEST_F(HandOverPrintTest, AJobKilledBeforeItsFirstPageLeavesItsSecretsOnlyUntilTheNextJob) {
    std::string out;
    const int status = testsupport::run_child("handover-killed-mid-job", {}, &out);
    EXPECT_TRUE(status == -1 || status == 128 + SIGKILL) << "the child was killed, not " << status << "\n" << out;
    bool left = false;
    for (const auto& [path, values] : user_keys()) left = left || values.count("UserAuth");
    ASSERT_TRUE(left) << "the killed job saved its values and never ended";
    HDC dc = CreateDCW(nullptr, kQueue, nullptr, nullptr);
    ASSERT_TRUE(dc);
    DOCINFOW di{int(sizeof(DOCINFOW)), u"Next", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    EXPECT_EQ(StartPage(dc), 1);
    EXPECT_EQ(EndPage(dc), 1);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    ExpectNoSecretsAndOnePrinterKey();
}

}  // namespace
