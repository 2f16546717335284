// The spooler: size protocols of its getters, DEVMODE defaults per printer and
// per user, printer data seen by a second process and through the registry,
// administration, forms, ports, and jobs arriving byte for byte at their port.
#include "plat/win.h"
#include "support/fresh_state.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr char16_t kPrinter[] = u"Test Queue";

// Each byte becomes one character, which is right only for ASCII. It is used here for paths,
// digits and plain words.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Installs a queue whose driver files are given as bare names next to a folder. GetPrinterDriverW
// later answers them joined, as in /opt/varnel/VARNEL_G.DLL. Without ip the port is installed with
// no device address. The result and last error are those of PlatInstallPrinter, and tests that
// expect a refusal read them directly.
BOOL install(const std::u16string& name, const std::u16string& port, const char16_t* ip = nullptr,
             const char16_t* driverDir = u"/opt/varnel") {
    PLAT_PRINTER_SETUP s{};
    s.cbSize = sizeof s;
    s.pPrinterName = name.c_str();
    s.pDriverName = u"Varnel PCL XL";
    s.pDriverDir = driverDir;
    s.pDriverFile = u"VARNEL_G.DLL";
    s.pConfigFile = u"VARNEL_C.DLL";
    s.pDataFile = u"VARNEL_D.WRX";
    s.pHelpFile = u"VARNEL__.CHM";
    // A list of strings ends with an empty one: the written \0 closes the second name, and the
    // literal's own terminator closes the list.
    s.pDependentFiles = u"VARNEL_U.DLL\0VARNEL_X.DLL\0";
    s.pPortName = port.c_str();
    s.pIPAddress = ip;
    return PlatInstallPrinter(&s);
}

// Gives null on failure and leaves the reason in GetLastError, which some tests read right after.
// The caller closes the handle. The name is copied first, so that a literal can be passed as a
// writable string.
HANDLE open_printer(const char16_t* name, ACCESS_MASK access) {
    PRINTER_DEFAULTSW d{nullptr, nullptr, access};
    HANDLE h = nullptr;
    std::u16string n = name;
    if (!OpenPrinterW(n.data(), &h, &d)) return nullptr;
    return h;
}

// Builds a DEVMODE followed by its private driver bytes in one block, since dmDriverExtra counts
// bytes that lie directly behind the structure. Those bytes depend on copies as well: for 3 copies
// they run 3, 10, 17 and so on. Two DEVMODEs with different copies therefore differ in their
// private part too.
std::vector<BYTE> make_devmode(SHORT copies, WORD extra) {
    std::vector<BYTE> b(sizeof(DEVMODEW) + extra, 0);
    DEVMODEW dm{};
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = extra;
    dm.dmFields = DM_COPIES;
    dm.dmCopies = copies;
    std::memcpy(b.data(), &dm, sizeof dm);
    for (WORD i = 0; i < extra; ++i) b[sizeof dm + i] = BYTE(i * 7 + copies);
    return b;
}

class Spooler : public testsupport::StateTest {
protected:
    void SetUp() override {
        outPath_ = state_.dir() + "/out.prn";
        port_ = u"file:" + wide(outPath_);
        // The port is a file, yet it is given a device address, so that the tests can ask for one
        // through the printer data, the registry and the Xcv channel.
        ASSERT_TRUE(install(kPrinter, port_, u"192.0.2.7"));
        admin_ = open_printer(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(admin_, nullptr);
    }
    void TearDown() override {
        if (admin_) ClosePrinter(admin_);
        // The fault is set by port name and not on a handle, so closing the printer would not end
        // it. It is cleared here even when a test stopped early at a failed assertion.
        PlatSetPortFault(nullptr, 0, 0, 0);
    }
    std::string outPath_;
    std::u16string port_;
    // A test that closes this handle itself must set it to null or open a new one, because
    // TearDown closes whatever is left in it.
    HANDLE admin_ = nullptr;
};

// Every getter: a null buffer and a buffer one byte short both give
// ERROR_INSUFFICIENT_BUFFER with the same size, which then suffices.
TEST_F(Spooler, GettersFollowTheSizeProtocol) {
    // The queue is first given something for each getter to return: a default DEVMODE with 40
    // private bytes, an open document that counts as one job, and a channel to its port.
    auto dm = make_devmode(3, 40);
    PRINTER_INFO_8W p8{reinterpret_cast<DEVMODEW*>(dm.data())};
    ASSERT_TRUE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&p8), 0));
    DWORD job = 0;
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Doc"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(job = StartDocPrinterW(admin_, 1, reinterpret_cast<LPBYTE>(&di)), 0u);
    HANDLE xcv = nullptr;
    std::u16string xcvName = u",XcvPort " + port_;
    ASSERT_TRUE(OpenPrinterW(xcvName.data(), &xcv, nullptr));

    using Call = std::function<BOOL(LPBYTE, DWORD, LPDWORD)>;
    // Each row hides handle, level and other arguments behind the same three parameters, so that a
    // single loop can run the protocol on all of them. check sees the buffer only after the call
    // that succeeded.
    struct Case {
        const char* what;
        Call call;
        std::function<void(const BYTE*)> check;
    };
    // Shared by the Enum rows: their last call fills it, and their check reads it straight
    // afterwards.
    DWORD count = 0;
    const Case kCases[] = {
        {"GetPrinterW 0", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 0, b, c, n); },
         [](const BYTE* b) {
             auto* i = reinterpret_cast<const PRINTER_INFO_STRESS*>(b);
             EXPECT_EQ(std::u16string(i->pPrinterName), kPrinter);
             EXPECT_EQ(i->pServerName, nullptr);
             EXPECT_NE(i->cChangeID, 0u);
         }},
        {"GetPrinterW 1", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 1, b, c, n); },
         [](const BYTE* b) { EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_1W*>(b)->pName), kPrinter); }},
        {"GetPrinterA 1", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterA(admin_, 1, b, c, n); },
         [](const BYTE* b) { EXPECT_STREQ(reinterpret_cast<const PRINTER_INFO_1A*>(b)->pName, "Test Queue"); }},
        {"GetPrinterW 2", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 2, b, c, n); },
         [&](const BYTE* b) {
             auto* i = reinterpret_cast<const PRINTER_INFO_2W*>(b);
             EXPECT_EQ(std::u16string(i->pPortName), port_);
             EXPECT_EQ(std::u16string(i->pDriverName), u"Varnel PCL XL");
             EXPECT_EQ(i->pServerName, nullptr);
             EXPECT_EQ(i->cJobs, 1u);
             ASSERT_NE(i->pDevMode, nullptr);
             // The comparison runs over the whole block, so the 40 private bytes must come back as
             // well as the public structure.
             EXPECT_EQ(std::memcmp(i->pDevMode, dm.data(), dm.size()), 0);
             EXPECT_TRUE(i->Attributes & PRINTER_ATTRIBUTE_LOCAL);
         }},
        {"GetPrinterW 4", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 4, b, c, n); },
         [](const BYTE* b) { EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_4W*>(b)->pServerName, nullptr); }},
        {"GetPrinterW 5", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 5, b, c, n); },
         [&](const BYTE* b) { EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_5W*>(b)->pPortName), port_); }},
        {"GetPrinterW 7", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 7, b, c, n); },
         [](const BYTE* b) { EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_7W*>(b)->dwAction, DWORD(DSPRINT_UNPUBLISH)); }},
        {"GetPrinterW 8", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterW(admin_, 8, b, c, n); },
         [&](const BYTE* b) {
             auto* i = reinterpret_cast<const PRINTER_INFO_8W*>(b);
             ASSERT_NE(i->pDevMode, nullptr);
             EXPECT_EQ(i->pDevMode->dmDriverExtra, 40);
         }},
        {"GetPrinterDriverW 1", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterDriverW(admin_, nullptr, 1, b, c, n); },
         [](const BYTE* b) { EXPECT_EQ(std::u16string(reinterpret_cast<const DRIVER_INFO_1W*>(b)->pName), u"Varnel PCL XL"); }},
        {"GetPrinterDriverW 2", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetPrinterDriverW(admin_, nullptr, 2, b, c, n); },
         [](const BYTE* b) {
             auto* i = reinterpret_cast<const DRIVER_INFO_2W*>(b);
             EXPECT_EQ(i->cVersion, 3u);
             EXPECT_EQ(std::u16string(i->pDataFile), u"/opt/varnel/VARNEL_D.WRX");
         }},
        {"GetPrinterDriverW 3", [&](LPBYTE b, DWORD c, LPDWORD n) {
             return GetPrinterDriverW(admin_, const_cast<LPWSTR>(u"Windows x64"), 3, b, c, n); },
         [](const BYTE* b) {
             auto* i = reinterpret_cast<const DRIVER_INFO_3W*>(b);
             EXPECT_EQ(std::u16string(i->pConfigFile), u"/opt/varnel/VARNEL_C.DLL");
             EXPECT_EQ(std::u16string(i->pHelpFile), u"/opt/varnel/VARNEL__.CHM");
             EXPECT_EQ(std::u16string(i->pDependentFiles), u"/opt/varnel/VARNEL_U.DLL");
             // The second name starts one character behind the first one's end.
             const WCHAR* second = i->pDependentFiles + std::u16string(i->pDependentFiles).size() + 1;
             EXPECT_EQ(std::u16string(second), u"/opt/varnel/VARNEL_X.DLL");
             // One character behind the second name's terminator stands the empty string that
             // closes the list.
             EXPECT_EQ(second[std::u16string(second).size() + 1], 0);
         }},
        {"GetPrinterDriverDirectoryW", [&](LPBYTE b, DWORD c, LPDWORD n) {
             return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, c, n); },
         [&](const BYTE* b) { EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(b)), wide(state_.dir()) + u"/drivers/x64"); }},
        {"GetFormW", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetFormW(admin_, const_cast<LPWSTR>(u"a4"), 1, b, c, n); },
         [](const BYTE* b) {
             auto* f = reinterpret_cast<const FORM_INFO_1W*>(b);
             EXPECT_EQ(std::u16string(f->pName), u"A4");
             EXPECT_EQ(f->Size.cx, 210000);
             EXPECT_EQ(f->Flags, DWORD(FORM_BUILTIN));
         }},
        {"EnumFormsW", [&](LPBYTE b, DWORD c, LPDWORD n) { return EnumFormsW(admin_, 1, b, c, n, &count); },
         [&](const BYTE* b) {
             // The built-in forms are listed in the order of their paper numbers, which start at
             // 1, so paper 9 is at index 8 and at least nine entries are needed before looking
             // there.
             ASSERT_GE(count, 9u);
             EXPECT_EQ(std::u16string(reinterpret_cast<const FORM_INFO_1W*>(b)[8].pName), u"A4");   // paper 9
         }},
        {"EnumPortsW 2", [&](LPBYTE b, DWORD c, LPDWORD n) { return EnumPortsW(nullptr, 2, b, c, n, &count); },
         [&](const BYTE* b) {
             ASSERT_EQ(count, 1u);
             auto* p = reinterpret_cast<const PORT_INFO_2W*>(b);
             EXPECT_EQ(std::u16string(p->pMonitorName), u"Standard TCP/IP Port");
             EXPECT_TRUE(p->fPortType & PORT_TYPE_NET_ATTACHED);
         }},
        {"GetJobW 2", [&](LPBYTE b, DWORD c, LPDWORD n) { return GetJobW(admin_, job, 2, b, c, n); },
         [&](const BYTE* b) {
             auto* j = reinterpret_cast<const JOB_INFO_2W*>(b);
             EXPECT_EQ(j->JobId, job);
             EXPECT_EQ(std::u16string(j->pDocument), u"Doc");
             WCHAR machine[64];
             DWORD cch = 64;
             ASSERT_TRUE(GetComputerNameW(machine, &cch));
             // The name is reported with two leading backslashes, which GetComputerNameW does not
             // give.
             EXPECT_EQ(std::u16string(j->pMachineName), u"\\\\" + std::u16string(machine));
             EXPECT_TRUE(j->Status & JOB_STATUS_PRINTING);
         }},
        {"EnumJobsW 1", [&](LPBYTE b, DWORD c, LPDWORD n) { return EnumJobsW(admin_, 0, 10, 1, b, c, n, &count); },
         [&](const BYTE* b) {
             ASSERT_EQ(count, 1u);
             EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(b)->Position, 1u);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DWORD need = 0, need2 = 0;
        SetLastError(0);
        // The call has no buffer at all, and still has to set need. A size of 0 would make the
        // next steps meaningless, so the test stops there.
        EXPECT_FALSE(c.call(nullptr, 0, &need));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        ASSERT_GT(need, 0u);
        // The 16 bytes behind the requested size are a guard: they are filled with 0xEE, and the
        // call is told only about the first need bytes.
        std::vector<BYTE> buf(need + 16, 0xEE);
        EXPECT_FALSE(c.call(buf.data(), need - 1, &need2));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        // The short buffer must be answered with the same size as the null one, or a caller that
        // retries with the size it was told could fail again.
        EXPECT_EQ(need2, need);
        ASSERT_TRUE(c.call(buf.data(), need, &need2));
        EXPECT_EQ(buf[need], 0xEE);   // nothing written past the size it asked for
        c.check(buf.data());
    }

    // Printer data and the Xcv channel say the same with their own codes.
    DWORD type = 0, need = 0;
    EXPECT_EQ(GetPrinterDataW(admin_, u"IPAddress", &type, nullptr, 0, &need), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(need, 20u);
    WCHAR ip[16];
    EXPECT_EQ(GetPrinterDataW(admin_, u"IPAddress", &type, reinterpret_cast<LPBYTE>(ip), sizeof ip, &need), 0u);
    EXPECT_EQ(std::u16string(ip), u"192.0.2.7");
    DWORD status = 0;
    // The Xcv call itself succeeds even when the buffer is too small: TRUE says that the port
    // answered, and the outcome of the request is in status.
    EXPECT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, nullptr, 0, &need, &status));
    EXPECT_EQ(need, 20u);
    EXPECT_EQ(status, DWORD(ERROR_INSUFFICIENT_BUFFER));
    WCHAR xip[16] = {};
    EXPECT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, reinterpret_cast<PBYTE>(xip), sizeof xip, &need, &status));
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(std::u16string(xip), u"192.0.2.7");

    // Aborting removes the job, so the number that worked in the table above is now an invalid
    // parameter. No buffer is offered, yet the error is about the job and not the size.
    EXPECT_TRUE(AbortPrinter(admin_));
    EXPECT_TRUE(ClosePrinter(xcv));
    EXPECT_FALSE(GetJobW(admin_, job, 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetPrinterW(admin_, 3, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
}

TEST_F(Spooler, DefaultsPerPrinterAndPerUser) {
    // The printer's default has 2 copies and the user's own has 5, so a number read back tells
    // which of the two was returned.
    auto global = make_devmode(2, 8), mine = make_devmode(5, 8);
    PRINTER_INFO_8W p8{reinterpret_cast<DEVMODEW*>(global.data())};
    PRINTER_INFO_9W p9{reinterpret_cast<DEVMODEW*>(mine.data())};
    // A handle opened for use only may set the user's own DEVMODE at level 9, but not the
    // printer's default at level 8.
    HANDLE user = open_printer(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(SetPrinterW(user, 8, reinterpret_cast<LPBYTE>(&p8), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&p8), 0));
    ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&p9), 0));

    // Gives -1 when the call fails and 0 when there is no DEVMODE, so the two cannot be confused.
    // Levels 8 and 9 are both a single DEVMODE pointer, which is why one cast serves both.
    auto copies = [](HANDLE h, DWORD level) -> int {
        DWORD need = 0;
        GetPrinterW(h, level, nullptr, 0, &need);
        std::vector<BYTE> buf(need);
        if (!GetPrinterW(h, level, buf.data(), need, &need)) return -1;
        DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
        return dm ? dm->dmCopies : 0;
    };
    EXPECT_EQ(copies(user, 8), 2);
    EXPECT_EQ(copies(user, 9), 5);
    // The thread uses the handle that the process user opened. Level 9 must still answer for bob,
    // so the user is taken from the calling thread at each call and not from the handle.
    std::thread other([&] {
        ASSERT_TRUE(ImpersonatePrinterClient(PlatCreateUserToken(u"bob-client")));
        EXPECT_EQ(copies(user, 9), 0);   // bob has no default of his own
        EXPECT_EQ(copies(user, 8), 2);
        EXPECT_EQ(open_printer(kPrinter, PRINTER_ACCESS_ADMINISTER), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        HANDLE h = open_printer(kPrinter, PRINTER_ACCESS_USE);
        ASSERT_NE(h, nullptr);
        BYTE b = 1;
        EXPECT_EQ(SetPrinterDataW(h, u"X", REG_BINARY, &b, 1), DWORD(ERROR_ACCESS_DENIED));
        ClosePrinter(h);
        // Reverting hands the token back, and since nobody takes it again it is closed here.
        CloseHandle(RevertToPrinterSelf());
    });
    other.join();
    // A null DEVMODE at level 9 removes the user's own one, after which copies() gives 0.
    PRINTER_INFO_9W clear{nullptr};
    ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&clear), 0));
    EXPECT_EQ(copies(user, 9), 0);

    DEVMODEW bad{};
    // 10 bytes cannot hold the structure, so the size field is checked before anything is stored.
    bad.dmSize = 10;
    PRINTER_INFO_8W p8bad{&bad};
    EXPECT_FALSE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&p8bad), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    ClosePrinter(user);
}

// Level 0's change number moves with every change of what the queue answers, any user's own DEVMODE
// included, never with a question, and a queue installed again under its old name never gets an old one.
TEST_F(Spooler, ChangeNumberMovesWithEveryChangeOfTheQueue) {
    HANDLE user = open_printer(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    // Reads level 0 through whichever handle it is given, so the same helper can compare the
    // user's handle with the administrator's. It gives 0 if the call fails.
    auto change = [](HANDLE h) -> DWORD {
        std::vector<BYTE> buf(1024);
        DWORD need = 0;
        if (!GetPrinterW(h, 0, buf.data(), DWORD(buf.size()), &need)) return 0;
        return reinterpret_cast<const PRINTER_INFO_STRESS*>(buf.data())->cChangeID;
    };
    auto dm = make_devmode(3, 8);
    PRINTER_INFO_9W withDm{reinterpret_cast<DEVMODEW*>(dm.data())};
    PRINTER_INFO_9W none{nullptr};
    std::vector<BYTE> l2(4096);
    DWORD need = 0;
    // The record is read now and set again unchanged further down. Its pointers lead into l2, so
    // l2 has to stay alive and unresized until then.
    ASSERT_TRUE(GetPrinterW(admin_, 2, l2.data(), DWORD(l2.size()), &need));
    struct Case {
        const char* what;
        std::function<BOOL()> change;
    } cases[] = {
        {"the user's own DEVMODE", [&] { return SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&withDm), 0); }},
        {"the same DEVMODE stored again", [&] { return SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&withDm), 0); }},
        {"the user's own DEVMODE removed", [&] { return SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&none), 0); }},
        {"another user's own DEVMODE", [&] {
             BOOL ok = FALSE;
             // A second user needs a second thread. ok stays FALSE if the impersonation fails, so
             // that failure shows up as a failed change and not as a number that did not move.
             std::thread other([&] {
                 if (!ImpersonatePrinterClient(PlatCreateUserToken(u"bob-client"))) return;
                 ok = SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&withDm), 0);
                 CloseHandle(RevertToPrinterSelf());
             });
             other.join();
             return ok;
         }},
        {"the printer's default", [&] { return SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&withDm), 0); }},
        {"the queue's level 2", [&] { return SetPrinterW(admin_, 2, l2.data(), 0); }},
        {"a pause", [&] { return SetPrinterW(admin_, 0, nullptr, PRINTER_CONTROL_PAUSE); }},
    };
    // The number before the first change is the first entry. Each step is compared with the full
    // list and not only with its predecessor, so a number that moved back to an earlier value
    // would be caught.
    std::vector<DWORD> seen = {change(user)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.change()) << GetLastError();
        const DWORD now = change(user);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), now), 0) << "a number seen before";
        EXPECT_EQ(change(admin_), now) << "one number for every handle";
        EXPECT_EQ(change(user), now) << "a question changes nothing";
        seen.push_back(now);
    }
    ClosePrinter(user);
    ClosePrinter(admin_);
    // The handle is closed above because the queue is about to be removed. Should the new
    // installation fail, TearDown must not close it a second time.
    admin_ = nullptr;
    ASSERT_TRUE(PlatRemovePrinter(kPrinter));
    // The new queue has the same name and port. seen still holds the old queue's numbers, and the
    // new one must not start on any of them.
    ASSERT_TRUE(install(kPrinter, port_));
    admin_ = open_printer(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(admin_, nullptr);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), change(admin_)), 0) << "the queue installed again";
}

TEST_F(Spooler, PrinterDataIsTheQueuesRegistryKey) {
    const BYTE blob[5] = {9, 8, 7, 6, 5};
    // Written without naming a key, the value must turn up under PrinterDriverData. It is read
    // back from there twice, once through the registry and once with the key named.
    ASSERT_EQ(SetPrinterDataW(admin_, u"Private DevMode01", REG_BINARY, const_cast<BYTE*>(blob), 5), 0u);
    // Only the first byte of the blob is stored, which is why the size read back below is 1.
    ASSERT_EQ(SetPrinterDataExW(admin_, u"DsSpooler", u"Flag", REG_BINARY, const_cast<BYTE*>(blob), 1), 0u);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"System\\CurrentControlSet\\Control\\Print\\Printers\\Test Queue\\PrinterDriverData", 0,
                            KEY_READ, &k), ERROR_SUCCESS);
    BYTE got[8];
    DWORD cb = sizeof got;
    EXPECT_EQ(RegQueryValueExW(k, u"Private DevMode01", nullptr, nullptr, got, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, 5u);
    EXPECT_EQ(std::memcmp(got, blob, 5), 0);
    RegCloseKey(k);
    DWORD need = 0;
    EXPECT_EQ(GetPrinterDataExW(admin_, u"PrinterDriverData", u"Private DevMode01", nullptr, got, 8, &need), 0u);
    EXPECT_EQ(GetPrinterDataExW(admin_, u"DsSpooler", u"Flag", nullptr, got, 8, &need), 0u);
    EXPECT_EQ(need, 1u);
    EXPECT_EQ(DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"Private DevMode01")), 0u);
    EXPECT_EQ(GetPrinterDataW(admin_, u"Private DevMode01", nullptr, got, 8, &need), DWORD(ERROR_FILE_NOT_FOUND));
    // Deleting the value a second time reports that it is missing, so a delete does not succeed
    // silently on nothing.
    EXPECT_EQ(DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"Private DevMode01")), DWORD(ERROR_FILE_NOT_FOUND));
    // The port monitor's key holds the device address that the Xcv channel reports.
    std::u16string portKey = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + port_;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, portKey.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    WCHAR addr[32] = {};
    cb = sizeof addr;
    EXPECT_EQ(RegQueryValueExW(k, u"IPAddress", nullptr, nullptr, reinterpret_cast<BYTE*>(addr), &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(addr), u"192.0.2.7");
    RegCloseKey(k);
    // A local queue has its key; a name that is no queue has none.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\srv,q", 0,
                            KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

// The second process plays the spooler or the application; both are this test program.
int child_set(int argc, char** argv) {
    if (argc < 1) return 2;
    HANDLE h = open_printer(kPrinter, PRINTER_ALL_ACCESS);
    if (!h) return 3;
    std::u16string text = wide(argv[0]);
    // The size is in bytes and includes the terminator: "public" makes 7 characters and 14 bytes.
    DWORD e = SetPrinterDataW(h, u"SNMPReadCommunityName", REG_SZ, reinterpret_cast<LPBYTE>(text.data()),
                              DWORD((text.size() + 1) * 2));
    auto dm = make_devmode(7, 4);
    PRINTER_INFO_9W p9{reinterpret_cast<DEVMODEW*>(dm.data())};
    BOOL ok = SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&p9), 0);
    ClosePrinter(h);
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane\\Varnel PCL XL\\Test Queue", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return 4;
    const DWORD count = 3;
    RegSetValueExW(k, u"EasySetDataCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
    RegCloseKey(k);
    return e == 0 && ok ? 0 : 5;
}
// A static object, so the name is registered before main runs. The string has to match the one
// passed to run_child.
const testsupport::ChildRegistrar kChildSet("spooler-set", child_set);

// Prints what this process sees: printer data, its level-9 copies and its per-user count.
int child_get(int, char**) {
    HANDLE h = open_printer(kPrinter, PRINTER_ACCESS_USE);
    if (!h) return 3;
    WCHAR text[64] = {};
    // The program prints four fields in a fixed order: the text or "-" on an error, the error
    // code, the copies and the count. The tests compare the whole line, newline included.
    DWORD need = 0;
    DWORD e = GetPrinterDataW(h, u"SNMPReadCommunityName", nullptr, reinterpret_cast<LPBYTE>(text), sizeof text, &need);
    std::vector<BYTE> buf(4096);
    // As in the copies() helpers elsewhere, -1 means that the call failed and 0 that the user has
    // no DEVMODE.
    int copies = -1;
    if (GetPrinterW(h, 9, buf.data(), DWORD(buf.size()), &need)) {
        DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
        copies = dm ? dm->dmCopies : 0;
    }
    ClosePrinter(h);
    // The count stays 0 when the user has no such key, which is the normal case for a user who has
    // set nothing.
    DWORD count = 0, cb = 4;
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane\\Varnel PCL XL\\Test Queue", 0, KEY_READ, &k) == 0) {
        RegQueryValueExW(k, u"EasySetDataCnt", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &cb);
        RegCloseKey(k);
    }
    std::string t;
    for (WCHAR* p = text; *p; ++p) t += char(*p);
    std::printf("%s %u %d %u\n", e ? "-" : t.c_str(), e, copies, count);
    return 0;
}
const testsupport::ChildRegistrar kChildGet("application-get", child_get);

TEST_F(Spooler, SpoolerAndApplicationProcessesShareState) {
    ASSERT_EQ(testsupport::run_child("spooler-set", {"public"}), 0);
    std::string out;
    ASSERT_EQ(testsupport::run_child("application-get", {}, &out), 0);
    // The fields are the text from the argument, error 0, the 7 copies of the first child's
    // DEVMODE and its count of 3. The first process has already gone by then, so the values
    // outlived it.
    EXPECT_EQ(out, "public 0 7 3\n");

    // This process sees the same, and its change reaches a new process.
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane\\Varnel PCL XL\\Test Queue", 0, KEY_ALL_ACCESS, &k),
              ERROR_SUCCESS);
    const DWORD count = 9;
    ASSERT_EQ(RegSetValueExW(k, u"EasySetDataCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4), 0);
    RegCloseKey(k);
    std::u16string text = u"private";
    ASSERT_EQ(SetPrinterDataW(admin_, u"SNMPReadCommunityName", REG_SZ, reinterpret_cast<LPBYTE>(text.data()),
                              DWORD((text.size() + 1) * 2)), 0u);
    ASSERT_EQ(testsupport::run_child("application-get", {}, &out), 0);
    // Text and count are the new ones. The copies stay at 7, because this process did not touch
    // the DEVMODE that the first child stored.
    EXPECT_EQ(out, "private 0 7 9\n");

    // Another user's process shares the printer data but not the per-user values.
    setenv("PLAT_USER", "carol-other", 1);
    int rc = testsupport::run_child("application-get", {}, &out);
    unsetenv("PLAT_USER");
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(out, "private 0 0 0\n");
}

TEST_F(Spooler, FormsAddGetSetDelete) {
    // Sizes are in thousandths of a millimetre: 100000 by 200000 is a sheet of 100 by 200 mm. The
    // rectangle is left, top, right and bottom, here 1 mm in from the left and right edges and 2
    // mm from the top and bottom.
    FORM_INFO_1W f{FORM_USER, const_cast<LPWSTR>(u"Custom 1"), {100000, 200000}, {1000, 2000, 99000, 198000}};
    ASSERT_TRUE(AddFormW(admin_, 1, reinterpret_cast<LPBYTE>(&f)));
    EXPECT_FALSE(AddFormW(admin_, 1, reinterpret_cast<LPBYTE>(&f)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    f.Size.cx = 150000;
    // The right edge moves with the new width of 150000 and stays within it, since an area that
    // reaches past the sheet is refused.
    f.ImageableArea.right = 149000;
    // The name is found whatever its case. The form is listed afterwards as "Custom 1", the
    // spelling in the record.
    ASSERT_TRUE(SetFormW(admin_, const_cast<LPWSTR>(u"custom 1"), 1, reinterpret_cast<LPBYTE>(&f)));
    DWORD need = 0, count = 0;
    std::vector<BYTE> buf(8192);
    ASSERT_TRUE(EnumFormsW(admin_, 1, buf.data(), DWORD(buf.size()), &need, &count));
    auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
    EXPECT_EQ(std::u16string(forms[count - 1].pName), u"Custom 1");   // user forms follow the built-in ones
    EXPECT_EQ(forms[count - 1].Size.cx, 150000);
    EXPECT_EQ(forms[count - 1].Flags, DWORD(FORM_USER));

    struct Bad {
        const char* what;
        FORM_INFO_1W form;
        DWORD error;
    };
    // Each row is otherwise valid, so its error has one cause. In the third, the area ends at 1001
    // on a sheet 1000 wide. In the last, the sizes are fine and only the name is taken.
    const Bad kBad[] = {
        {"empty name", {0, const_cast<LPWSTR>(u""), {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_INVALID_FORM_NAME},
        {"zero width", {0, const_cast<LPWSTR>(u"Z"), {0, 1000}, {0, 0, 0, 1000}}, ERROR_INVALID_FORM_SIZE},
        {"area past the sheet", {0, const_cast<LPWSTR>(u"Z"), {1000, 1000}, {0, 0, 1001, 1000}}, ERROR_INVALID_FORM_SIZE},
        {"built-in name", {0, const_cast<LPWSTR>(u"Letter"), {1000, 1000}, {0, 0, 1000, 1000}}, ERROR_FILE_EXISTS},
    };
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.what);
        EXPECT_FALSE(AddFormW(admin_, 1, reinterpret_cast<LPBYTE>(const_cast<FORM_INFO_1W*>(&b.form))));
        EXPECT_EQ(GetLastError(), b.error);
    }
    // Built-in forms cannot be deleted, whereas the user's own form can, and asking for it
    // afterwards fails on its name and not on the missing buffer.
    EXPECT_FALSE(DeleteFormW(admin_, const_cast<LPWSTR>(u"A4")));
    ASSERT_TRUE(DeleteFormW(admin_, const_cast<LPWSTR>(u"Custom 1")));
    EXPECT_FALSE(GetFormW(admin_, const_cast<LPWSTR>(u"Custom 1"), 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FORM_NAME));
}

// Adding i >> 8 makes each block of 256 bytes differ from the one before: byte 0 is 0, and byte
// 256 is 1. A lost, doubled or swapped block would therefore show up in a comparison. The sequence
// repeats only after 65536 bytes.
std::vector<BYTE> pattern(size_t n) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = BYTE((i * 131 + (i >> 8)) & 0xFF);
    return v;
}

// Writes the whole buffer, continuing after short writes as the driver does.
bool write_all(HANDLE h, const std::vector<BYTE>& data, size_t chunk, DWORD* maxSeen = nullptr) {
    size_t off = 0;
    while (off < data.size()) {
        DWORD n = DWORD(std::min(chunk, data.size() - off)), w = 0;
        if (!WritePrinter(h, const_cast<BYTE*>(data.data() + off), n, &w)) return false;
        if (maxSeen) *maxSeen = std::max(*maxSeen, w);
        off += w;
    }
    return true;
}

// Gives the job's number, or 0 on failure. Neither an output file nor a data type is named, so the
// document goes to the queue's own port.
DWORD start_doc(HANDLE h) {
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Job"), nullptr, nullptr};
    return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
}

TEST_F(Spooler, JobReachesFilePortByteForByte) {
    const auto data = pattern(300000);
    ASSERT_NE(start_doc(admin_), 0u);
    // 4099 does not divide the 300000 bytes, so the job takes 74 writes, the last one short, and
    // their edges drift across any block size that is a power of two.
    ASSERT_TRUE(write_all(admin_, data, 4099));
    ASSERT_TRUE(EndDocPrinter(admin_));
    EXPECT_EQ(read_file(outPath_), std::string(data.begin(), data.end()));

    // Small writes are gathered and large ones pass straight on: in any mix the bytes keep their order.
    ASSERT_NE(start_doc(admin_), 0u);
    size_t at = 0;
    // The sizes lie just below, at and above 65536, with tiny ones between them, so gathered bytes
    // are often waiting when a large write arrives. Together they are 268611 bytes, which fits in
    // the 300000 of data.
    for (const size_t n : {1u, 65535u, 70000u, 3u, 65536u, 2000u, 65535u, 1u}) {
        for (size_t done = 0; done < n;) {
            DWORD w = 0;
            ASSERT_TRUE(WritePrinter(admin_, const_cast<BYTE*>(data.data() + at + done), DWORD(n - done), &w));
            done += w;
        }
        at += n;
    }
    ASSERT_TRUE(EndDocPrinter(admin_));
    // The second job is shorter than the first, so equality also shows that the file was replaced
    // and neither added to nor left with an old tail.
    EXPECT_EQ(read_file(outPath_), std::string(data.begin(), data.begin() + ptrdiff_t(at)));

    // Short writes: the port takes 7 bytes a call, and the caller's loop still delivers all.
    ASSERT_TRUE(PlatSetPortFault(port_.c_str(), 7, 0, 0));
    const auto small = pattern(5000);
    ASSERT_NE(start_doc(admin_), 0u);
    DWORD most = 0;
    ASSERT_TRUE(write_all(admin_, small, 511, &most));
    ASSERT_TRUE(EndDocPrinter(admin_));
    // A block of 511 bytes was offered each time, so a largest step of 7 proves that the limit was
    // in force and the loop did the rest.
    EXPECT_EQ(most, 7u);
    EXPECT_EQ(read_file(outPath_), std::string(small.begin(), small.end()));

    DWORD w = 0;
    // The handle is still open but has no document, and a write outside StartDocPrinterW and
    // EndDocPrinter is refused.
    EXPECT_FALSE(WritePrinter(admin_, const_cast<BYTE*>(small.data()), 1, &w));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SPL_NO_STARTDOC));
}

// Each rewrite of the job table is flushed to disk before its rename: a job pays for it when it is
// submitted, when it is ended and when it has reached its port, and no more.
TEST_F(Spooler, AJobRewritesTheJobTableThreeTimes) {
    const auto data = pattern(1000);
    ASSERT_NE(start_doc(admin_), 0u);   // the first job also makes the table
    ASSERT_TRUE(write_all(admin_, data, 1000));
    ASSERT_TRUE(EndDocPrinter(admin_));

    // Non-blocking, so that the read loop below ends when no events are left and does not wait for
    // more. The watch is set after the first job, which keeps that job's changes out of the count.
    const int in = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(in, 0);
    // Each rewrite makes a temporary file of a name of its own: identical events would be merged into one.
    ASSERT_GE(inotify_add_watch(in, (state_.dir() + "/spool").c_str(), IN_CREATE), 0);
    ASSERT_NE(start_doc(admin_), 0u);
    ASSERT_TRUE(write_all(admin_, data, 1000));
    ASSERT_TRUE(EndDocPrinter(admin_));
    int rewrites = 0;
    // The events are read in place through a cast, so the buffer needs the alignment of their
    // structure.
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(p);
            // 13 is the length of the prefix. What follows differs for each rewrite, so only the
            // start can be compared.
            if (ev->len && std::strncmp(ev->name, ".~jobs.store.", 13) == 0) ++rewrites;
            // An event is a fixed header and a name of len bytes, padding included, so the next
            // one starts behind both.
            p += sizeof(inotify_event) + ev->len;
        }
    close(in);
    EXPECT_EQ(rewrites, 3);
    EXPECT_EQ(read_file(outPath_), std::string(data.begin(), data.end()));
    // count starts at 9, so the 0 must have been written by the call. With no jobs there is
    // nothing to hold, and a null buffer is enough for success.
    DWORD need = 0, count = 9;
    EXPECT_TRUE(EnumJobsW(admin_, 0, 10, 1, nullptr, 0, &need, &count));
    EXPECT_EQ(count, 0u);
}

TEST_F(Spooler, PortFailureIsReportedNotSwallowed) {
    // The port takes 1000 bytes and then fails with the given error. Blocks of 600 put that point
    // inside the second block and not on an edge between two.
    ASSERT_TRUE(PlatSetPortFault(port_.c_str(), 0, 1000, ERROR_WRITE_FAULT));
    const auto data = pattern(4000);
    DWORD job = start_doc(admin_);
    ASSERT_NE(job, 0u);
    EXPECT_FALSE(write_all(admin_, data, 600));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_FAULT));
    // Starts at 99 to show that a failed write sets the count to 0 and does not leave it alone.
    DWORD w = 99;
    EXPECT_FALSE(WritePrinter(admin_, const_cast<BYTE*>(data.data()), 10, &w));   // and every later write
    EXPECT_EQ(w, 0u);
    std::vector<BYTE> buf(512);
    DWORD need = 0;
    // The document is still open here, so its job exists and can report the failure in its status.
    ASSERT_TRUE(GetJobW(admin_, job, 1, buf.data(), DWORD(buf.size()), &need));
    EXPECT_TRUE(reinterpret_cast<JOB_INFO_1W*>(buf.data())->Status & JOB_STATUS_ERROR);
    // The failed job never reaches the port, and its end says so again.
    EXPECT_FALSE(EndDocPrinter(admin_));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_WRITE_FAULT));
    // No earlier job was printed in this test, so any file at this path would have come from the
    // failed one.
    EXPECT_FALSE(std::filesystem::exists(outPath_));
}

TEST_F(Spooler, CancelFromAnotherHandleStopsTheWriter) {
    DWORD job = start_doc(admin_);
    ASSERT_NE(job, 0u);
    const auto data = pattern(100);
    ASSERT_TRUE(write_all(admin_, data, 100));
    HANDLE other = open_printer(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(other, nullptr);
    // The cancelling handle was opened for use only: a user may cancel a job of his own without
    // administering the printer.
    ASSERT_TRUE(SetJobW(other, job, 0, nullptr, JOB_CONTROL_CANCEL));
    // The writer's next call comes 80 ms after the cancel. The test does not say whether an
    // earlier one would already be refused.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    DWORD w = 0;
    EXPECT_FALSE(WritePrinter(admin_, const_cast<BYTE*>(data.data()), 10, &w));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINT_CANCELLED));
    // Ending a cancelled document succeeds, unlike ending one whose port failed: nothing is left
    // to deliver, and the writer has already been told by the refused write.
    EXPECT_TRUE(EndDocPrinter(admin_));
    DWORD need = 0, count = 7;
    EXPECT_TRUE(EnumJobsW(other, 0, 10, 1, nullptr, 0, &need, &count));   // no job left: nothing to hold
    EXPECT_EQ(count, 0u);
    ClosePrinter(other);
}

// Starts a document and exits without ending it, as a crashed application would.
int child_abandon(int, char**) {
    HANDLE h = open_printer(kPrinter, PRINTER_ACCESS_USE);
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Lost"), nullptr, nullptr};
    return h && StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di)) ? 0 : 1;
}
const testsupport::ChildRegistrar kChildAbandon("abandon-job", child_abandon);

TEST_F(Spooler, JobsOfDeadWritersAreNotListed) {
    ASSERT_EQ(testsupport::run_child("abandon-job"), 0);
    // Counts the spool files on disk, which the job list does not show: a file may outlive its
    // listing.
    auto spooled = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(state_.dir() + "/spool"))
            n += e.path().extension() == ".spl";
        return n;
    };
    EXPECT_EQ(spooled(), 1);
    DWORD need = 0, count = 5;
    // The file is still there, but its job is already left out of the list. Asking does not have
    // to clean up.
    EXPECT_TRUE(EnumJobsW(admin_, 0, 10, 1, nullptr, 0, &need, &count));
    EXPECT_EQ(count, 0u);
    // Starting a job is what clears the dead one away. The count of spool files stays at 1 below
    // because one went and one came.
    DWORD job = start_doc(admin_);
    ASSERT_NE(job, 0u);
    std::vector<BYTE> buf(4096);
    ASSERT_TRUE(EnumJobsW(admin_, 0, 10, 1, buf.data(), DWORD(buf.size()), &need, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(buf.data())->JobId, job);
    EXPECT_EQ(spooled(), 1);   // the dead writer's spool file went with its record
    EXPECT_TRUE(EndDocPrinter(admin_));
    EXPECT_EQ(spooled(), 0);
}

// What a killed writer leaves, its record and its spool file, goes at the next job of any queue, as does a spool
// file whose record is gone (a writer killed between the two); the jobs of live writers stay.
TEST_F(Spooler, AKilledWritersJobAndStraySpoolFilesGoAtTheNextJobOfAnyQueue) {
    ASSERT_EQ(testsupport::run_child("abandon-job"), 0);
    const std::string spool = state_.dir() + "/spool/";
    // This file has no record in the job table, unlike the one the child left. The text file
    // beside it must survive, so the cleaning goes by extension and not by folder.
    std::ofstream(spool + "00000777.spl") << "what a killed job printed";
    std::ofstream(spool + "notes.txt") << "not a spool file";
    auto spooled = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(spool))
            if (e.path().extension() == ".spl") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The name is the job number in 8 digits: job 12 gives 00000012.spl. With its terminator that
    // takes 13 of the 16 characters.
    auto file_of = [](DWORD id) {
        char name[16];
        std::snprintf(name, sizeof name, "%08u.spl", id);
        return std::string(name);
    };
    ASSERT_EQ(spooled().size(), 2u);
    ASSERT_TRUE(install(u"Other Queue", u"file:" + wide(state_.dir() + "/other.prn")));
    HANDLE other = open_printer(u"Other Queue", PRINTER_ALL_ACCESS);
    HANDLE third = open_printer(u"Other Queue", PRINTER_ALL_ACCESS);
    ASSERT_TRUE(other && third);
    // The dead job belonged to the first queue, and this one starts on another. Both leftovers are
    // gone after it, and only the new job's own file remains.
    const DWORD job = start_doc(other);
    ASSERT_NE(job, 0u);
    EXPECT_EQ(spooled(), std::vector<std::string>{file_of(job)});
    EXPECT_TRUE(std::filesystem::exists(spool + "notes.txt"));
    // The jobs of live writers stay through the next sweep, on either queue.
    const DWORD live = start_doc(admin_);
    const DWORD next = start_doc(third);
    ASSERT_TRUE(live && next);
    std::vector<std::string> expected = {file_of(job), file_of(live), file_of(next)};
    // Sorted as text, like the list from spooled(), so the comparison does not depend on the order
    // in which the folder is read.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(spooled(), expected);
    // The two jobs of Other Queue are ended in the order in which they were started, so neither
    // has to wait for one ahead of it.
    for (HANDLE h : {other, admin_, third}) EXPECT_TRUE(EndDocPrinter(h));
    EXPECT_TRUE(spooled().empty());
    ClosePrinter(other);
    ClosePrinter(third);
}

// A job whose end fails on a full disk, where even its record cannot be removed: the writer lives on,
// but the record is dropped, never listed and gone from the table at its next change. The child runs
// the spool folder on a 128 KB file system of its own, filled before the job ends; 77 when it cannot.
int child_full_disk_job(int, char**) {
    const char* state = std::getenv("PLAT_STATE_DIR");
    const std::string spool = std::string(state ? state : "") + "/spool";
    // The mount comes before the first spooler call, so that the job table and spool files are
    // made on the small file system.
    if (!state || !testsupport::private_mount(spool, "128k")) return 77;
    HANDLE h = open_printer(kPrinter, PRINTER_ACCESS_USE);
    if (!h) return 10;
    // Gives the number of jobs listed, or -1 when the call fails, so a failure is not taken for an
    // empty queue.
    auto jobs = [&] {
        DWORD need = 0, count = 99;
        std::vector<BYTE> buf(4096);
        return EnumJobsW(h, 0, 10, 1, buf.data(), DWORD(buf.size()), &need, &count) ? int(count) : -1;
    };
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Full"), nullptr, nullptr};
    if (!StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di))) return 11;
    std::vector<BYTE> data(3000, 'x');
    DWORD w = 0;
    if (!WritePrinter(h, data.data(), DWORD(data.size()), &w)) return 12;
    const std::string filler = spool + "/filler";
    {
        std::ofstream f(filler, std::ios::binary);
        const std::string block(4096, 'f');
        // Up to 64 blocks of 4096 bytes are 256 KB, twice what the file system holds. Flushing
        // each block makes the stream fail as soon as the space is gone, which ends the loop.
        for (int i = 0; i < 64 && f; ++i) f.write(block.data(), std::streamsize(block.size())), f.flush();
    }
    if (EndDocPrinter(h)) return 13;     // the disk is full: the end cannot succeed
    // The room is given back before the list is read and a new job is printed, so what follows
    // tests the leftover record and no longer the full disk.
    std::filesystem::remove(filler);
    if (jobs() != 0) return 14;          // the dead record is not listed
    if (!StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di))) return 15;
    // Exactly one job: the new one is listed, and the dead one has not come back with the
    // rewritten table.
    if (jobs() != 1) return 16;
    if (!WritePrinter(h, data.data(), 10, &w) || !EndDocPrinter(h)) return 17;
    ClosePrinter(h);
    return 0;
}
const testsupport::ChildRegistrar kChildFullDiskJob("full-disk-job", child_full_disk_job);

TEST_F(Spooler, AJobWhoseEndFailsOnAFullDiskLeavesNoRecord) {
    const int rc = testsupport::run_child("full-disk-job");
    if (rc == 77) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(rc, 0);
}

// A port naming a pipe or a device is written in place: renaming a finished job over it would replace the
// device with a plain file, and the job would never reach it.
TEST_F(Spooler, AFilePortNamingAPipeOrADeviceIsWrittenInPlace) {
    const std::string fifo = state_.dir() + "/device.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(install(u"Pipe Queue", u"file:" + wide(fifo)));
    HANDLE pipe = open_printer(u"Pipe Queue", PRINTER_ALL_ACCESS);
    ASSERT_NE(pipe, nullptr);
    std::string received;
    // Opening a pipe for reading waits for a writer, so this needs a thread of its own. It reads
    // until the writer closes the pipe, and received may be looked at only after join().
    std::thread reader([&] { received = read_file(fifo); });
    const auto data = pattern(200000);
    // The outcomes are kept in variables and asserted after join(): an assertion that returned
    // here would destroy a running std::thread, which ends the whole program.
    const bool started = start_doc(pipe) != 0;
    const bool written = started && write_all(pipe, data, 4099);
    const bool ended = started && EndDocPrinter(pipe);
    if (!(started && written && ended)) {
        // Whatever failed, the reader must not wait for a writer for ever.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    reader.join();
    EXPECT_TRUE(started && written && ended);
    EXPECT_EQ(received, std::string(data.begin(), data.end()));
    struct stat st = {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ClosePrinter(pipe);

    // A device that cannot take the job fails it in words, and stays the device it was.
    ASSERT_TRUE(install(u"Full Queue", u"file:/dev/full"));
    HANDLE full = open_printer(u"Full Queue", PRINTER_ALL_ACCESS);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(start_doc(full), 0u);
    const bool wrote = write_all(full, data, 4099);
    const bool ended2 = EndDocPrinter(full);
    // The error may show in a write or only at the end of the document, so the two are judged
    // together.
    EXPECT_FALSE(wrote && ended2);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ClosePrinter(full);
}

// A pipe at a port's name that nobody reads fails its job once the time a queue gives its device to be selected
// (level 5's DeviceNotSelectedTimeout) has run out, and the pipe stays a pipe. The test's tick clock, which only the
// spooler's own waits move, stands in for the 15 seconds.
TEST_F(Spooler, APipeThatNobodyReadsFailsItsJobInTheDeviceNotSelectedTime) {
    const std::string fifo = state_.dir() + "/unread.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(install(u"Unread Queue", u"file:" + wide(fifo)));
    HANDLE h = open_printer(u"Unread Queue", PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    std::vector<BYTE> buf(512);
    DWORD need = 0;
    ASSERT_TRUE(GetPrinterW(h, 5, buf.data(), DWORD(buf.size()), &need));
    // The limit is read from the queue, so the test follows it if the default changes.
    const DWORD bound = reinterpret_cast<PRINTER_INFO_5W*>(buf.data())->DeviceNotSelectedTimeout;
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, u"1000"));
    const auto data = pattern(3000);
    ASSERT_NE(start_doc(h), 0u);
    // All writes succeed although nobody reads: they go to the spool file, and the pipe is first
    // needed when the document ends.
    ASSERT_TRUE(write_all(h, data, 1000));
    EXPECT_FALSE(EndDocPrinter(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    // The clock was set to 1000, so the difference is the time the spooler's waits added to it.
    const ULONGLONG waited = GetTickCount64() - 1000;
    // The real clock is put back before the checks, so the later calls do not run on the test's
    // one.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, nullptr));
    EXPECT_GE(waited, ULONGLONG(bound));
    // The wait may run past the limit by less than a second, which leaves room for the step in
    // which it is counted.
    EXPECT_LT(waited, ULONGLONG(bound) + 1000);
    struct stat st = {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ClosePrinter(h);
}

// A reader that goes away mid-job fails the job, and only the job: the process writing to the pipe lives on.
TEST_F(Spooler, APipeWhoseReaderGoesMidJobFailsTheJobNotTheProcess) {
    const std::string fifo = state_.dir() + "/short.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(install(u"Short Queue", u"file:" + wide(fifo)));
    HANDLE h = open_printer(u"Short Queue", PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    // Takes the first bytes of the job, then leaves with the rest unread.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char first[16];
        // At most 16 bytes are taken before the reader leaves. From then on, writing to the pipe
        // raises SIGPIPE, which by default ends the writing process.
        if (fd >= 0 && ::read(fd, first, sizeof first) > 0) ::close(fd);
    });
    // 1 MB is far more than a Linux pipe holds by default, 64 KB, so the job cannot have gone into
    // the pipe whole before the reader left.
    const auto data = pattern(1 << 20);
    const bool started = start_doc(h) != 0;
    const bool written = started && write_all(h, data, 65536);
    const bool ended = started && EndDocPrinter(h);
    // Taken before join() and the checks, which might make calls that change the last error.
    const DWORD e = GetLastError();
    reader.join();
    // Writing must succeed and only the end may fail: the spool file takes the whole job, and the
    // pipe is met on delivery.
    EXPECT_TRUE(started && written);
    EXPECT_FALSE(ended);
    EXPECT_EQ(e, DWORD(ERROR_WRITE_FAULT));
    ClosePrinter(h);
}

// A job's file is written as any file a user names: a job killed on the way leaves at most a hidden copy beside the
// port's file, which the next job removes once its writer is gone, however recently it was written; a copy a live
// job holds and other files stay. The copies jobs of an earlier build left go the same way. The finished file keeps
// the permissions the port's file had.
TEST_F(Spooler, JobCopiesLeftByAKilledJobGoAtTheNextJobAndAFinishedJobKeepsTheFilesMode) {
    namespace fs = std::filesystem;
    const std::string dir = state_.dir() + "/";
    auto left_file = [](const std::string& path) {
        std::ofstream(path) << "secret";
        return path;
    };
    // Of each kind of name there is one copy without a writer and one that will be held. The fifth
    // belongs to other.prn, so a job for out.prn has no business with it.
    const std::string left = left_file(dir + ".~out.prn.a1b2c3d4.replacing");
    const std::string held = left_file(dir + ".~out.prn.e5f6g7h8.replacing");
    const std::string earlier = left_file(dir + ".out.prn.partA1b2C3");
    const std::string earlierHeld = left_file(dir + ".out.prn.partD4e5F6");
    const std::string other = left_file(dir + ".other.prn.partG7h8I9");
    std::vector<int> locks;
    for (const std::string& path : {held, earlierHeld}) {
        // The descriptors stay open while the child prints, because closing one would release its
        // lock. An exclusive flock is what marks a copy as held by a live job.
        locks.push_back(::open(path.c_str(), O_RDONLY));
        ASSERT_GE(locks.back(), 0);
        ASSERT_EQ(flock(locks.back(), LOCK_EX), 0);
    }
    std::ofstream(outPath_) << "previous job";
    // 0600 differs from the 0644 that a new file gets under the common umask of 022, so the check
    // at the end can tell a kept mode from a default one.
    ASSERT_EQ(chmod(outPath_.c_str(), 0600), 0);

    // The next job is a command of its own.
    ASSERT_EQ(testsupport::run_child("print-job"), 0);
    // The locks are released only after the child has gone, which is when its cleaning is over.
    for (const int fd : locks) ::close(fd);
    for (const std::string& gone : {left, earlier}) EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const std::string& kept : {held, earlierHeld, other}) EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(read_file(outPath_), std::string(40000, 'C'));
    struct stat st = {};
    ASSERT_EQ(stat(outPath_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A job's file is the user's document with its job header: made new, it gets what the user's umask gives any new
// file; already there, it keeps the permissions it has, and a file of two names keeps both, each with the job.
TEST_F(Spooler, ANewJobFileFollowsTheUmaskAndAnOldOneKeepsItsModeAndNames) {
    struct Case {
        mode_t umask;
        bool there;
        bool linked;
        unsigned mode;
    };
    // For a file already there, mode is both what it is given and what it must keep. For a new one
    // it is 0666 without the umask's bits: 022 leaves 0644 and 077 leaves 0600. The second row
    // keeps 0600 where its umask would have allowed 0644.
    const Case kCases[] = {{022, false, false, 0644}, {022, true, false, 0600}, {077, false, false, 0600},
                           {077, true, false, 0600},  {022, true, true, 0640}};
    const auto data = pattern(100);
    const std::string second = outPath_ + ".link";
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask
                                        << (c.linked ? ", a 0640 file of two names" : c.there ? ", a 0600 file" : ", no file"));
        // Both names go, since the previous row left its file behind and the rows without a file
        // must start with none.
        std::remove(outPath_.c_str());
        std::remove(second.c_str());
        if (c.there) {
            std::ofstream(outPath_) << "previous job";
            ASSERT_EQ(chmod(outPath_.c_str(), c.mode), 0);
        }
        if (c.linked) {
            ASSERT_EQ(link(outPath_.c_str(), second.c_str()), 0);
        }
        struct stat before = {};
        // Fails without harm when there is no file: before is used only in the row with two names.
        stat(outPath_.c_str(), &before);
        const mode_t was = umask(c.umask);
        const bool printed = start_doc(admin_) != 0 && write_all(admin_, data, 100) && EndDocPrinter(admin_);
        // The umask belongs to the whole process, so it is put back before anything can leave the
        // test.
        umask(was);
        ASSERT_TRUE(printed);
        struct stat st = {};
        ASSERT_EQ(stat(outPath_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.linked) {
            // The same inode with two links means that the file was written in place. Renaming a
            // finished copy over one name would have left the other with the old job.
            EXPECT_EQ(st.st_ino, before.st_ino);
            EXPECT_EQ(st.st_nlink, 2u);
            EXPECT_EQ(read_file(second), std::string(data.begin(), data.end()));
        }
    }
}

// However a job ends short of whole, the port's file keeps the last whole job.
TEST_F(Spooler, AJobThatDoesNotCompleteLeavesThePreviousFileAsItWas) {
    const auto first = pattern(20000);
    ASSERT_NE(start_doc(admin_), 0u);
    ASSERT_TRUE(write_all(admin_, first, 4096));
    ASSERT_TRUE(EndDocPrinter(admin_));
    // This copy of the whole first job is what each case below has to find unchanged.
    const std::string kept(first.begin(), first.end());
    ASSERT_EQ(read_file(outPath_), kept);

    struct Case {
        const char* what;
        // The handle is passed by reference, so a case that closes it can set it to null, and the
        // loop then does not close it again.
        std::function<void(HANDLE& h, DWORD job)> end;
    };
    const Case kEnds[] = {
        {"aborted", [](HANDLE& h, DWORD) { EXPECT_TRUE(AbortPrinter(h)); }},
        {"handle closed mid-document", [](HANDLE& h, DWORD) { ClosePrinter(h); h = nullptr; }},
        {"cancelled from another handle",
         [](HANDLE& h, DWORD job) {
             HANDLE other = open_printer(kPrinter, PRINTER_ACCESS_USE);
             ASSERT_TRUE(SetJobW(other, job, 0, nullptr, JOB_CONTROL_CANCEL));
             ClosePrinter(other);
             std::this_thread::sleep_for(std::chrono::milliseconds(80));
             DWORD w = 0;
             BYTE b = 0;
             EXPECT_FALSE(WritePrinter(h, &b, 1, &w));
             EndDocPrinter(h);
         }},
        {"port write failed",
         [&](HANDLE& h, DWORD) {
             // The fault is set after 3000 bytes have already been written, so the job fails in
             // the middle and not at its start.
             ASSERT_TRUE(PlatSetPortFault(port_.c_str(), 0, 10, ERROR_DISK_FULL));
             DWORD w = 0;
             EXPECT_FALSE(WritePrinter(h, const_cast<BYTE*>(first.data()), 100, &w));
             EXPECT_FALSE(EndDocPrinter(h));
             EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
             // Cleared at once, since the port is shared with whatever runs after this case.
             PlatSetPortFault(nullptr, 0, 0, 0);
         }},
    };
    for (const Case& c : kEnds) {
        SCOPED_TRACE(c.what);
        HANDLE h = open_printer(kPrinter, PRINTER_ACCESS_USE);
        ASSERT_NE(h, nullptr);
        const DWORD job = start_doc(h);
        ASSERT_NE(job, 0u);
        ASSERT_TRUE(write_all(h, pattern(3000), 1000));
        c.end(h, job);
        if (h) ClosePrinter(h);
        // Compared inside EXPECT_TRUE, so a failure does not print 20000 bytes of binary data.
        EXPECT_TRUE(read_file(outPath_) == kept);
        DWORD need = 0, count = 9;
        EXPECT_TRUE(EnumJobsW(admin_, 0, 10, 1, nullptr, 0, &need, &count));
        // However the job ended, it must be gone from the queue as well, or it would hold up those
        // behind it.
        EXPECT_EQ(count, 0u);
    }
    ASSERT_EQ(testsupport::run_child("abandon-job"), 0);   // a writer that dies mid-document
    EXPECT_TRUE(read_file(outPath_) == kept);
    EXPECT_TRUE(std::filesystem::is_empty(state_.dir() + "/out.prn") == false);
    // The finished file is judged above. This looks beside it for the hidden copies, under both
    // kinds of name that a job may use.
    for (const auto& e : std::filesystem::directory_iterator(state_.dir())) {   // no half-written job left beside it
        EXPECT_EQ(e.path().filename().string().find(".out.prn.part"), std::string::npos) << e.path();
        EXPECT_EQ(e.path().filename().string().find(".~out.prn"), std::string::npos) << e.path();
    }
}

// Two jobs to one queue from two handles: the one submitted first reaches the port first
// even when the other ends first, and neither is mixed into the other.
TEST_F(Spooler, JobsReachThePortWholeInSubmissionOrder) {
    HANDLE second = open_printer(kPrinter, PRINTER_ACCESS_USE);
    ASSERT_NE(second, nullptr);
    // The second job is one repeated byte, so a piece of the first inside it would show.
    const auto a = pattern(50000), b = std::vector<BYTE>(30000, 0x5A);
    ASSERT_NE(start_doc(admin_), 0u);
    ASSERT_TRUE(write_all(admin_, a, 5000));
    ASSERT_NE(start_doc(second), 0u);
    ASSERT_TRUE(write_all(second, b, 7000));
    // This call has to return although the first job is unfinished: the same thread must go on to
    // write that job, and waiting for it here would never end.
    ASSERT_TRUE(EndDocPrinter(second));   // waits for the first, which this process still writes
    // The first job grows by another 50000 bytes after the second has ended, and still keeps its
    // place ahead.
    ASSERT_TRUE(write_all(admin_, a, 3000));
    ASSERT_TRUE(EndDocPrinter(admin_));
    // The file holds the job delivered last: the second one, whole.
    EXPECT_TRUE(read_file(outPath_) == std::string(b.begin(), b.end()));
    DWORD need = 0, count = 9;
    EXPECT_TRUE(EnumJobsW(admin_, 0, 10, 1, nullptr, 0, &need, &count));
    EXPECT_EQ(count, 0u);
    ClosePrinter(second);
}

// Prints one whole job of 40000 bytes 'C' to the queue.
int child_print(int, char**) {
    // The exit codes tell the steps apart: 1 for opening or starting, 2 for writing and 3 for
    // ending or closing.
    HANDLE h = open_printer(kPrinter, PRINTER_ACCESS_USE);
    if (!h || !start_doc(h)) return 1;
    if (!write_all(h, std::vector<BYTE>(40000, 'C'), 4000)) return 2;
    return EndDocPrinter(h) && ClosePrinter(h) ? 0 : 3;
}
const testsupport::ChildRegistrar kChildPrint("print-job", child_print);

TEST_F(Spooler, AJobOfAnotherProcessWaitsItsTurn) {
    const auto a = pattern(60000);
    ASSERT_NE(start_doc(admin_), 0u);
    // Half of the job, 30000 bytes, is written before the child starts, so this job is the earlier
    // one and is still open when the child's arrives.
    ASSERT_TRUE(write_all(admin_, std::vector<BYTE>(a.begin(), a.begin() + 30000), 5000));
    // Written by the thread and read after join(). It starts at -1, which is not one of the
    // child's own codes.
    int childRc = -1;
    std::thread child([&] { childRc = testsupport::run_child("print-job"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the child's job is whole and waiting
    ASSERT_TRUE(write_all(admin_, std::vector<BYTE>(a.begin() + 30000, a.end()), 5000));
    ASSERT_TRUE(EndDocPrinter(admin_));
    child.join();
    EXPECT_EQ(childRc, 0);
    // The file holds whichever job was delivered last. Had the child not waited, this process's
    // job would have replaced it.
    EXPECT_TRUE(read_file(outPath_) == std::string(40000, 'C'));
}

TEST_F(Spooler, ADamagedJobTableIsSetAsideAndPrintingGoesOn) {
    // The folder may not exist yet, because no job has been printed in this test.
    std::filesystem::create_directories(state_.dir() + "/spool");
    std::ofstream(state_.dir() + "/spool/jobs.store", std::ios::binary) << "VRGS\1\0\0 torn";
    const auto data = pattern(1000);
    ASSERT_NE(start_doc(admin_), 0u);
    ASSERT_TRUE(write_all(admin_, data, 1000));
    ASSERT_TRUE(EndDocPrinter(admin_));
    EXPECT_TRUE(read_file(outPath_) == std::string(data.begin(), data.end()));
    // The damaged table is renamed and not deleted, so its content can still be looked at. Exactly
    // one such file is expected: the rewrites by the same job must not set aside the new table.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(state_.dir() + "/spool"))
        if (e.path().filename().string().rfind("jobs.store.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(read_file(e.path().string()), "VRGS\1\0\0 torn");
        }
    EXPECT_EQ(aside, 1);
}

// Installing the same driver from another folder for a second queue, or removing that queue,
// leaves what the first queue loads as it was.
TEST_F(Spooler, EachQueueKeepsTheDriverFolderItWasInstalledWith) {
    // Gives an empty path when the queue cannot be opened or asked, which fails the comparison
    // with any expected path.
    auto driver_path = [](const char16_t* queue) {
        HANDLE h = open_printer(queue, PRINTER_ACCESS_USE);
        std::vector<BYTE> buf(4096);
        DWORD need = 0;
        std::u16string path;
        if (h && GetPrinterDriverW(h, nullptr, 3, buf.data(), DWORD(buf.size()), &need))
            path = reinterpret_cast<DRIVER_INFO_3W*>(buf.data())->pDriverPath;
        if (h) ClosePrinter(h);
        return path;
    };
    ASSERT_EQ(driver_path(kPrinter), u"/opt/varnel/VARNEL_G.DLL");
    // The driver has the same name and only the folder differs, so a folder kept per driver name
    // would change the first queue's path as well.
    ASSERT_TRUE(install(u"Second Queue", port_, nullptr, u"/srv/other-varnel"));
    EXPECT_EQ(driver_path(u"Second Queue"), u"/srv/other-varnel/VARNEL_G.DLL");
    EXPECT_EQ(driver_path(kPrinter), u"/opt/varnel/VARNEL_G.DLL");
    ASSERT_TRUE(PlatRemovePrinter(u"Second Queue"));
    EXPECT_EQ(driver_path(kPrinter), u"/opt/varnel/VARNEL_G.DLL");
}

TEST_F(Spooler, JobReachesTcpPortOnLoopback) {
    unsigned short portNumber = 0;
    // The port number is filled in by the helper and then put into the queue's port name, so the
    // test does not depend on a fixed port being free.
    int lfd = testsupport::listen_loopback(1, &portNumber);
    ASSERT_GE(lfd, 0);
    const std::u16string port = u"tcp:127.0.0.1:" + wide(std::to_string(portNumber));
    ASSERT_TRUE(install(u"Net Queue", port));

    std::string received;
    // The device accepts one connection and reads until the sender closes it, so join() also waits
    // for the spooler to finish the connection.
    std::thread device([&] {
        int c = accept(lfd, nullptr, nullptr);
        char buf[8192];
        for (ssize_t n; c >= 0 && (n = read(c, buf, sizeof buf)) > 0;) received.append(buf, size_t(n));
        if (c >= 0) close(c);
    });
    HANDLE h = open_printer(u"Net Queue", PRINTER_ACCESS_USE);
    ASSERT_NE(h, nullptr);
    const auto data = pattern(200000);
    ASSERT_NE(start_doc(h), 0u);
    EXPECT_TRUE(write_all(h, data, 511));
    EXPECT_TRUE(EndDocPrinter(h));
    device.join();
    // The listening socket is closed only after the device thread is done with it. Nothing listens
    // at this port any more, which the last part of the test relies on.
    close(lfd);
    EXPECT_EQ(received.size(), data.size());
    EXPECT_TRUE(received == std::string(data.begin(), data.end()));

    // The TCP port's monitor reports its host as the device address.
    HANDLE xcv = nullptr;
    std::u16string xcvName = u",XcvPort " + port;
    ASSERT_TRUE(OpenPrinterW(xcvName.data(), &xcv, nullptr));
    WCHAR host[32] = {};
    DWORD need = 0, status = 0;
    EXPECT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, reinterpret_cast<PBYTE>(host), sizeof host, &need, &status));
    EXPECT_EQ(std::u16string(host), u"127.0.0.1");
    ClosePrinter(xcv);

    // With nothing listening the spooled document cannot reach the port, and its end says so.
    ASSERT_NE(start_doc(h), 0u);
    // Writing still succeeds without a device, because the data goes to the spool file. The
    // connection is first tried when the document ends.
    EXPECT_TRUE(write_all(h, data, 4096));
    EXPECT_FALSE(EndDocPrinter(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    ClosePrinter(h);
}

TEST_F(Spooler, Level2AndControlsChangeTheQueue) {
    DWORD need = 0;
    GetPrinterW(admin_, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetPrinterW(admin_, 2, buf.data(), need, &need));
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    EXPECT_EQ(p2->pDevMode, nullptr);   // no default until the driver sets one
    auto dm = make_devmode(4, 0);
    // The record now points to a DEVMODE and a literal outside buf. Both have to stay valid until
    // SetPrinterW returns.
    p2->pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
    p2->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
    p2->pComment = const_cast<LPWSTR>(u"second floor");
    ASSERT_TRUE(SetPrinterW(admin_, 2, buf.data(), 0));

    // The change made at level 2 is read back through levels 5, 1 and 8, which shows that the
    // levels are views of the same queue and not copies of their own.
    std::vector<BYTE> b5(512);
    ASSERT_TRUE(GetPrinterW(admin_, 5, b5.data(), DWORD(b5.size()), &need));
    EXPECT_TRUE(reinterpret_cast<PRINTER_INFO_5W*>(b5.data())->Attributes & PRINTER_ATTRIBUTE_RAW_ONLY);
    std::vector<BYTE> b1(512);
    ASSERT_TRUE(GetPrinterW(admin_, 1, b1.data(), DWORD(b1.size()), &need));
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_1W*>(b1.data())->pComment), u"second floor");
    std::vector<BYTE> b8(512);
    ASSERT_TRUE(GetPrinterW(admin_, 8, b8.data(), DWORD(b8.size()), &need));
    ASSERT_NE(reinterpret_cast<PRINTER_INFO_8W*>(b8.data())->pDevMode, nullptr);
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(b8.data())->pDevMode->dmCopies, 4);

    // The rest of the record is what was just accepted, so the refusal is due to the port name
    // alone: a queue cannot be moved to a port that is not installed.
    p2->pPortName = const_cast<LPWSTR>(u"file:/elsewhere");
    EXPECT_FALSE(SetPrinterW(admin_, 2, buf.data(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PORT));

    ASSERT_TRUE(SetPrinterW(admin_, 0, nullptr, PRINTER_CONTROL_PAUSE));
    // The assignment also sets need, which is passed as the buffer's size in the next call.
    std::vector<BYTE> again(need = 4096);
    ASSERT_TRUE(GetPrinterW(admin_, 2, again.data(), need, &need));
    EXPECT_TRUE(reinterpret_cast<PRINTER_INFO_2W*>(again.data())->Status & PRINTER_STATUS_PAUSED);
    ASSERT_TRUE(SetPrinterW(admin_, 0, nullptr, PRINTER_CONTROL_RESUME));

    PRINTER_INFO_7W p7{nullptr, DSPRINT_UPDATE};
    EXPECT_TRUE(SetPrinterW(admin_, 7, reinterpret_cast<LPBYTE>(&p7), 0));
    // The environment is checked before the size: with no buffer given, the error still names the
    // environment. "Windows x64" is accepted in the size protocol test.
    EXPECT_FALSE(GetPrinterDriverW(admin_, const_cast<LPWSTR>(u"Windows NT x86"), 3, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ENVIRONMENT));
}

TEST_F(Spooler, OpenRefusesUnknownNamesAndHandles) {
    HANDLE h = nullptr;
    // The names are an unknown queue, a known one with something added, a channel to a port that
    // does not exist, and the right queue on another machine.
    std::u16string names[] = {u"Nope", u"Test Queue\\x", u",XcvPort nothing", u"\\\\elsewhere\\" + std::u16string(kPrinter)};
    for (auto& n : names) {
        EXPECT_FALSE(OpenPrinterW(n.data(), &h, nullptr));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    }
    // This computer's own name in front names the local queue.
    WCHAR host[64] = {};
    DWORD cch = 64;
    ASSERT_TRUE(GetComputerNameW(host, &cch));
    const std::u16string qualified = u"\\\\" + std::u16string(host, cch) + u"\\" + kPrinter;
    // The literal's backslashes are doubled in the source only: the name is two backslashes, the
    // computer's name, one backslash and the queue.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(qualified.c_str()), &h, nullptr));
    ClosePrinter(h);
    DWORD need = 0;
    // A made-up value must be recognised as no handle and reported, not followed as a pointer.
    EXPECT_FALSE(GetPrinterW(reinterpret_cast<HANDLE>(0x1234), 1, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(install(kPrinter, port_));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_ALREADY_EXISTS));
    // The port has a prefix that names no kind of port, and the queue is refused with it.
    EXPECT_FALSE(install(u"Other", u"lpt:1"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_UNKNOWN_PORT));
}

TEST_F(Spooler, APrintServersQueueIsKnownByTheServersName) {
    // Another machine's name reaches nothing until this spooler stands in for that print server.
    const std::u16string remote = u"\\\\PRINTSRV\\" + std::u16string(kPrinter);
    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinterW(remote.c_str(), &h, nullptr));
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"PrintSrv"));
    // A backslash would break the name apart, so it is refused. The earlier name stays in force,
    // as the successful open in the next line shows.
    EXPECT_FALSE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"a\\b"));
    ASSERT_TRUE(OpenPrinterW(remote.c_str(), &h, nullptr)) << GetLastError();
    BYTE buf[4096];
    DWORD need = 0;
    ASSERT_TRUE(GetPrinterW(h, 4, buf, sizeof buf, &need));
    PRINTER_INFO_4W i4;
    // The fixed part is copied out because a plain byte array need not have the alignment of the
    // structure. Its strings still lie in buf, so they are compared before the next call
    // overwrites it.
    std::memcpy(&i4, buf, sizeof i4);
    EXPECT_EQ(std::u16string(i4.pPrinterName), u"\\\\PrintSrv\\" + std::u16string(kPrinter));
    ASSERT_TRUE(GetPrinterW(h, 2, buf, sizeof buf, &need));
    PRINTER_INFO_2W i2;
    std::memcpy(&i2, buf, sizeof i2);
    EXPECT_EQ(std::u16string(i2.pServerName), u"\\\\PrintSrv");
    EXPECT_EQ(std::u16string(i2.pPrinterName), u"\\\\PrintSrv\\" + std::u16string(kPrinter));
    // Its printer data is the queue's own.
    DWORD v = 7, type = 0, cb = 0;
    // Written through the local handle and read through the one opened by the server's name, with
    // v set to 0 in between so that the 7 can only come from the queue.
    ASSERT_EQ(SetPrinterDataW(admin_, const_cast<LPWSTR>(u"Shared"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    v = 0;
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Shared"), &type, reinterpret_cast<LPBYTE>(&v), 4, &cb), 0u);
    EXPECT_EQ(v, 7u);
    ClosePrinter(h);
    // The setting is not tied to the handle, so it is taken back here.
    PlatSetSystemFact(PLATFACT_PRINT_SERVER, nullptr);
}

}  // namespace
