// Printer queries by code and the per-user DEVMODE cache: answered without the spooler when it
// holds the caller's DEVMODE, emptied on request, never stale after a change by any process, never
// handed to another user, and proof against a peer that died holding its lock.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/driver_dmode.h"
#include "dproc/model/devmode/level9_cache.h"
#include "dproc/model/devmode/printer_info.h"
#include "dproc/user_printer_fixture.h"

namespace {

// A DEVMODE of dmSize 220 and `extra` private bytes, its device name starting with `mark`.
std::vector<BYTE> devmode(char16_t mark, WORD extra) {
    std::vector<BYTE> b(sizeof(DEVMODEW) + extra, 0);
    DEVMODEW dm = {};
    dm.dmDeviceName[0] = mark;
    dm.dmSpecVersion = 0x401;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = extra;
    std::memcpy(b.data(), &dm, sizeof dm);
    if (extra) b.back() = BYTE(mark);
    return b;
}

// A driver DEVMODE that passes the validity rule, its device name starting with `mark`, and `plain` in the
// two fields that once held keys in the clear (the checksum covers it).
std::vector<BYTE> driver_devmode(char16_t mark, const char* plain = "") {
    std::vector<BYTE> b(sizeof(DriverDMode), 0);
    auto* d = reinterpret_cast<DriverDMode*>(b.data());
    d->dm.dmDeviceName[0] = mark;
    d->dm.dmSpecVersion = DM_SPECVERSION;
    d->dm.dmDriverVersion = DRIVER_DMODE_VERSION;
    d->dm.dmSize = sizeof(DEVMODEW);
    d->dm.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    InitOEMDevHeader(&d->oem, kOemModelTag);
    std::strncpy(d->oem.szQXUserKey, plain, sizeof d->oem.szQXUserKey - 1);
    std::strncpy(d->oem.szQXSectionKey, plain, sizeof d->oem.szQXSectionKey - 1);
    SealDriverDMode(d);
    return b;
}

bool contains(const std::vector<BYTE>& b, const char* text) {
    const std::string all(b.begin(), b.end());
    return all.find(text) != std::string::npos;
}

bool set_devmode(HANDLE h, DWORD level, std::vector<BYTE> dm) {
    PRINTER_INFO_9W i = {reinterpret_cast<DEVMODEW*>(dm.data())};   // levels 8 and 9 share the shape
    return SetPrinterW(h, level, reinterpret_cast<BYTE*>(&i), 0);
}

// The device name's first character of the code-10 answer, 0 when the query fails.
char16_t query_mark(HANDLE h, DWORD cb = 32768) {
    std::vector<BYTE> buf(cb);
    if (!GetPrinterInfoDProc(h, nullptr, buf.data(), cb, PIC_USER_DEVMODE)) return 0;
    WCHAR c;
    std::memcpy(&c, buf.data(), sizeof c);
    return c;
}

HANDLE open_printer() {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    return OpenPrinterW(u"Lists Printer", &h, &defaults) ? h : nullptr;
}

// Edits this user's shared entry in place, as a peer process could.
void edit_entry(const std::function<void(Level9Cache*)>& edit) {
    std::u16string sid;
    ASSERT_EQ(GetCallerSidText(&sid), 0u);
    HANDLE m = OpenFileMappingW(FILE_MAP_WRITE, FALSE, (u"Local\\VARNEL_U.Level9Cache." + sid).c_str());
    ASSERT_NE(m, nullptr);
    auto* e = static_cast<Level9Cache*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, sizeof(Level9Cache)));
    ASSERT_NE(e, nullptr);
    edit(e);
    UnmapViewOfFile(e);
    CloseHandle(m);
}

// Puts `mark` in the device name of the DEVMODE the entry holds, which the private block's checksum does not
// cover: only an answer taken from the entry shows it.
void mark_entry(char16_t mark) {
    edit_entry([mark](Level9Cache* e) { std::memcpy(e->abDevMode, &mark, sizeof mark); });
}

// Second process, under another identity through the spooler's impersonation: prints the mark
// of the DEVMODE it is given.
int child_query_as(int argc, char** argv) {
    if (argc > 0) {
        const std::string user = argv[0];
        HANDLE token = PlatCreateUserToken(std::u16string(user.begin(), user.end()).c_str());
        if (!token || !ImpersonatePrinterClient(token)) return 2;
    }
    HANDLE h = open_printer();
    if (!h) return 3;
    const char16_t mark = query_mark(h);
    ClosePrinter(h);
    std::printf("%c", char(mark ? mark : '0'));
    return 0;
}
testsupport::ChildRegistrar regQuery("level9_query_as", child_query_as);

// Second process of this user that stores a DEVMODE as the spooler's level 8 or 9 ("-": none) and says
// nothing to the cache.
int child_store(int argc, char** argv) {
    if (argc != 2) return 2;
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(u"Lists Printer", &h, &all)) return 3;
    std::vector<BYTE> dm = driver_devmode(char16_t(argv[1][0]));
    PRINTER_INFO_9W i = {argv[1][0] == '-' ? nullptr : reinterpret_cast<DEVMODEW*>(dm.data())};
    const BOOL ok = SetPrinterW(h, DWORD(std::atoi(argv[0])), reinterpret_cast<BYTE*>(&i), 0);
    ClosePrinter(h);
    return ok ? 0 : 4;
}
testsupport::ChildRegistrar regStore("level9_store", child_store);

// Second process that takes the caller's entry lock and dies holding it.
int child_die_holding_lock(int, char**) {
    std::u16string sid;
    if (GetCallerSidText(&sid)) return 2;
    HANDLE m = CreateMutexW(nullptr, FALSE, (u"Local\\VARNEL_U.Level9Lock." + sid).c_str());
    if (!m || WaitForSingleObject(m, 5000) != WAIT_OBJECT_0) return 3;
    std::_Exit(0);
}
testsupport::ChildRegistrar regDie("level9_die_holding_lock", child_die_holding_lock);

class Level9 : public UserPrinterTest {
protected:
    void SetUp() override {
        UserPrinterTest::SetUp();
        ReleaseLevel9Cache();   // the next use maps the entries of this test's state
        ClearLevel9Cache();
        ASSERT_TRUE(set_devmode(h_, 8, devmode(u'D', 16)));
    }
    void TearDown() override {
        ReleaseLevel9Cache();
        UserPrinterTest::TearDown();
    }
    std::string child(const std::vector<std::string>& args) {
        std::string out;
        EXPECT_EQ(testsupport::run_child("level9_query_as", args, &out), 0) << out;
        return out;
    }
};

}  // namespace

TEST_F(Level9, RepeatedQueryIsAnsweredFromTheCacheUntilCleared) {
    ASSERT_TRUE(set_devmode(h_, 9, driver_devmode(u'A')));
    EXPECT_EQ(query_mark(h_), u'A');
    mark_entry(u'Z');
    EXPECT_EQ(query_mark(h_), u'Z') << "second query came from the cache";
    ClearLevel9Cache();
    EXPECT_EQ(query_mark(h_), u'A');
}

// The entry outlives every process that fills it, so whatever any process stores in the spooler answers the
// next query of every process, whether or not it says a word to the cache.
TEST_F(Level9, AChangeByAnyProcessAnswersTheNextQueryOfEveryProcess) {
    struct Step {
        const char* what;
        bool here;         // stored by this process, else by another one
        DWORD level;
        char mark;         // '-' removes the user's own DEVMODE
        char16_t answer;
    };
    const Step kSteps[] = {
        {"this process stores the user's own", true, 9, 'A', u'A'},
        {"another process stores the user's own", false, 9, 'B', u'B'},
        {"this process stores the user's own again", true, 9, 'C', u'C'},
        {"another process removes the user's own", false, 9, '-', u'D'},
        {"another process stores the printer's default", false, 8, 'E', u'E'},
        {"another process stores the user's own once more", false, 9, 'F', u'F'},
    };
    for (const Step& st : kSteps) {
        SCOPED_TRACE(st.what);
        if (st.here) {
            PRINTER_INFO_9W none = {nullptr};
            ASSERT_TRUE(st.mark == '-' ? SetPrinterW(h_, st.level, reinterpret_cast<BYTE*>(&none), 0)
                                       : set_devmode(h_, st.level, driver_devmode(char16_t(st.mark))));
        } else {
            ASSERT_EQ(testsupport::run_child("level9_store", {std::to_string(st.level), std::string(1, st.mark)}), 0);
        }
        const std::string want(1, char(st.answer));
        EXPECT_EQ(query_mark(h_), st.answer) << "this process";
        EXPECT_EQ(child({}), want) << "another process of the user";
        EXPECT_EQ(query_mark(h_), st.answer) << "this process again";
    }
}

TEST_F(Level9, PrinterDefaultWithoutPerUserDevModeAndShortBuffers) {
    EXPECT_EQ(query_mark(h_), u'D');
    std::vector<BYTE> buf(100, 0xEE);
    ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, buf.data(), DWORD(buf.size()), PIC_USER_DEVMODE));
    const std::vector<BYTE> want = devmode(u'D', 16);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), want.begin())) << "the first bytes only";
}

// Only a DEVMODE that passes the validity rule is answered from the cache; any other is answered from the
// spooler each time, whole even past the entry's size.
TEST_F(Level9, OnlyValidDevModesAreAnsweredFromTheCache) {
    struct Case { const char* what; std::vector<BYTE> dm; bool cached; };
    std::vector<BYTE> damaged = driver_devmode(u'C');
    reinterpret_cast<DriverDMode*>(damaged.data())->oem.dwCheckSum += 1;
    const Case kCases[] = {
        {"a driver DEVMODE", driver_devmode(u'V'), true},
        {"another driver's DEVMODE within the entry", devmode(u'W', 20480 - 220), false},
        {"a driver DEVMODE whose checksum is off by one", damaged, false},
        {"a DEVMODE past the entry", devmode(u'L', 20480 - 220 + 1), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ClearLevel9Cache();
        ASSERT_TRUE(set_devmode(h_, 9, c.dm));
        std::vector<BYTE> buf(32768);
        ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, buf.data(), DWORD(buf.size()), PIC_USER_DEVMODE));
        EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + c.dm.size()), c.dm) << "returned whole either way";
        mark_entry(u'M');
        EXPECT_EQ(query_mark(h_), c.cached ? u'M' : c.dm[0]);
    }
    // An entry whose own sizes disagree with what it holds is never taken.
    EXPECT_FALSE(IsCacheableDevMode(devmode(u'x', 10).data(), 229));
    std::vector<BYTE> bad = devmode(u'x', 10);
    bad[offsetof(DEVMODEW, dmSize)] = 10;
    EXPECT_FALSE(IsCacheableDevMode(bad.data(), DWORD(bad.size())));
}

// The two fields that once held keys in the clear never leave the query, from the spooler or from the cache,
// and the answer still passes the validity rule.
TEST_F(Level9, PlainTextKeysNeverComeOut) {
    ASSERT_TRUE(set_devmode(h_, 9, driver_devmode(u'P', "plainpw")));
    for (const char* from : {"the spooler", "the cache"}) {
        SCOPED_TRACE(from);
        std::vector<BYTE> buf(sizeof(DriverDMode));
        ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, buf.data(), DWORD(buf.size()), PIC_USER_DEVMODE));
        EXPECT_EQ(buf[0], BYTE('P'));
        EXPECT_FALSE(contains(buf, "plainpw"));
        EXPECT_EQ(CheckDriverDMode(buf.data(), DWORD(buf.size()), kOemModelTag, TRUE), DMODE_OK);
    }
    // An entry a peer filled with the keys in it is served without them.
    const std::vector<BYTE> peer = driver_devmode(u'Q', "plainpw");
    edit_entry([&](Level9Cache* e) { std::memcpy(e->abDevMode, peer.data(), peer.size()); });
    std::vector<BYTE> buf(sizeof(DriverDMode));
    ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, buf.data(), DWORD(buf.size()), PIC_USER_DEVMODE));
    EXPECT_EQ(buf[0], BYTE('Q'));
    EXPECT_FALSE(contains(buf, "plainpw"));
}

TEST_F(Level9, AnotherUserIsNeverAnsweredFromThisUsersEntry) {
    ASSERT_TRUE(set_devmode(h_, 9, driver_devmode(u'A')));
    ASSERT_EQ(query_mark(h_), u'A');
    mark_entry(u'Z');

    // Same process, a thread serving another user.
    HANDLE token = PlatCreateUserToken(u"visitor");
    ASSERT_TRUE(ImpersonatePrinterClient(token));
    const char16_t asVisitor = query_mark(h_);
    HANDLE back = RevertToPrinterSelf();
    if (back) CloseHandle(back);
    EXPECT_EQ(asVisitor, u'D') << "the visitor's own answer: the printer's default";
    EXPECT_EQ(query_mark(h_), u'Z') << "this user's entry is untouched";

    // Other processes: another user gets their own answer; this user's other processes share the entry.
    EXPECT_EQ(child({"visitor"}), "D");
    EXPECT_EQ(child({}), "Z");
}

TEST_F(Level9, EntryOfAPeerThatDiedHoldingTheLockIsDropped) {
    ASSERT_TRUE(set_devmode(h_, 9, driver_devmode(u'A')));
    ASSERT_EQ(query_mark(h_), u'A');
    mark_entry(u'Z');
    ASSERT_EQ(testsupport::run_child("level9_die_holding_lock"), 0);
    EXPECT_EQ(query_mark(h_), u'A') << "read again from the spooler";
}

// A peer's mark in an entry shows whether the entry was taken; damaged, it never is, and the spooler answers.
TEST_F(Level9, DamagedSharedEntryIsNeverTaken) {
    struct Case {
        const char* what;
        void (*damage)(Level9Cache*);
        bool taken;
    } cases[] = {
        {"intact", [](Level9Cache*) {}, true},
        {"size past the entry", [](Level9Cache* e) { e->cbDevMode = 30000; }, false},
        {"size unlike the DEVMODE's own", [](Level9Cache* e) { e->cbDevMode -= 1; }, false},
        {"owner without terminator", [](Level9Cache* e) {
             for (auto& c : e->szOwner) c = u'S';
         }, false},
        {"printer without terminator", [](Level9Cache* e) {
             for (auto& c : e->szPrinter) c = u'p';
         }, false},
        {"private block's checksum off by one", [](Level9Cache* e) {
             reinterpret_cast<DriverDMode*>(e->abDevMode)->oem.dwCheckSum += 1;
         }, false},
        {"trailer lost", [](Level9Cache* e) { reinterpret_cast<DriverDMode*>(e->abDevMode)->dwTrailer = 0; }, false},
        {"change number of another time", [](Level9Cache* e) { e->dwChangeId += 1; }, false},
    };
    ASSERT_TRUE(set_devmode(h_, 9, driver_devmode(u'A')));
    for (const Case& c : cases) {
        ClearLevel9Cache();
        ASSERT_EQ(query_mark(h_), u'A');
        mark_entry(u'Z');
        edit_entry(c.damage);
        EXPECT_EQ(query_mark(h_), c.taken ? u'Z' : u'A') << c.what;
    }
}

TEST_F(Level9, QueriesByCode) {
    std::vector<BYTE> l2(4096);
    DWORD need = 0;
    ASSERT_TRUE(GetPrinterW(h_, 2, l2.data(), DWORD(l2.size()), &need));
    PRINTER_INFO_2W i2;
    std::memcpy(&i2, l2.data(), sizeof i2);
    std::vector<BYTE> dirBuf(1024);
    ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, dirBuf.data(), DWORD(dirBuf.size()), &need));
    const std::u16string folder(reinterpret_cast<const WCHAR*>(dirBuf.data()));

    struct Case {
        DWORD code;
        std::u16string text;
    } texts[] = {
        {PIC_DRIVER_NAME, u"D"}, {PIC_DRIVER_NAME_B, u"D"}, {PIC_DRIVER_DIR, folder},
        {PIC_DRIVER_DIR_V3, folder + u"\\3"}, {PIC_DRIVER_DIR_V3_B, folder + u"\\3"}, {PIC_DRIVER_DIR_V3_C, folder + u"\\3"},
        {PIC_PRINT_PROCESSOR, i2.pPrintProcessor}, {PIC_PORT_NAME, port_}, {PIC_PRINTER_NAME, u"Lists Printer"},
    };
    for (const Case& c : texts) {
        std::vector<WCHAR> buf(600, 0xEEEE);
        ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, reinterpret_cast<BYTE*>(buf.data()), 1200, c.code)) << c.code;
        EXPECT_EQ(std::u16string(buf.data()), c.text) << c.code;
        EXPECT_EQ(buf[599], 0) << "zero-filled to the end";
    }
    for (DWORD code : {PIC_HELP_FILE, PIC_DATA_FILE}) {
        std::vector<WCHAR> buf(600);
        ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, reinterpret_cast<BYTE*>(buf.data()), 1200, code));
        const std::u16string got(buf.data());
        EXPECT_NE(got.find(code == PIC_HELP_FILE ? u"VARNEL_H.HLP" : u"VARNEL_D.WRX"), std::u16string::npos);
    }
    for (DWORD code : {PIC_ATTRIBUTES_L2, PIC_ATTRIBUTES_L4, PIC_ATTRIBUTES_L5}) {
        DWORD attrs = 0;
        ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, reinterpret_cast<BYTE*>(&attrs), 4, code));
        EXPECT_EQ(attrs, i2.Attributes) << code;
        BYTE two[2];
        EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, two, 2, code)) << code;
    }
    // The folder fits but "\3" does not: result 0, the folder alone in the buffer.
    std::vector<WCHAR> tight(folder.size() + 2, 0xEEEE);
    EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, reinterpret_cast<BYTE*>(tight.data()), DWORD(tight.size() * 2),
                                     PIC_DRIVER_DIR_V3));
    EXPECT_EQ(std::u16string(tight.data()), folder);
    BYTE any[8];
    EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, any, sizeof any, 99));
    EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, nullptr, 8, PIC_DRIVER_NAME));
}

TEST(PrinterInfoExports, AreExportsOfTheUiLibrary) {
    std::string path = VARNEL_DRIVER_DIR "/VARNEL_U.DLL";
    std::u16string wpath(path.begin(), path.end());
    HMODULE h = LoadLibraryW(wpath.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(h, "GetPrinterInfoDProc"), nullptr);
    EXPECT_NE(GetProcAddress(h, "ClearLevel9Cache"), nullptr);
    FreeLibrary(h);
}
