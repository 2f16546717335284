// Printer queries by code and the per-user DEVMODE cache: answered without the spooler when it
// holds the caller's DEVMODE, emptied on request, never handed to another user, and proof against
// a peer that died holding its lock.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/dmode/level9_cache.h"
#include "dproc/dmode/printer_info.h"
#include "dproc/user_printer_fixture.h"

namespace {

// A DEVMODE of dmSize 220 and `extra` private bytes, its device name starting with `mark`.
std::vector<BYTE> devmode(char16_t mark, WORD extra) {
    // The record is filled as a DEVMODEW of its own and copied in, so the byte vector never has to
    // be read as a structure. Its size is the public part plus the private bytes: 220 + 16 gives
    // 236.
    std::vector<BYTE> b(sizeof(DEVMODEW) + extra, 0);
    DEVMODEW dm = {};
    dm.dmDeviceName[0] = mark;
    dm.dmSpecVersion = 0x401;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = extra;
    std::memcpy(b.data(), &dm, sizeof dm);
    // The mark is repeated in the last private byte so that a test can see whether the tail
    // arrived too. Without private bytes the last byte would belong to the public part, so it
    // stays zero.
    if (extra) b.back() = BYTE(mark);
    return b;
}

// The DEVMODE is taken by value because the call needs a writable pointer. The copy lives until
// SetPrinterW returns. Level 8 sets the printer's default and level 9 the caller's own DEVMODE.
bool set_devmode(HANDLE h, DWORD level, std::vector<BYTE> dm) {
    PRINTER_INFO_9W i = {reinterpret_cast<DEVMODEW*>(dm.data())};   // levels 8 and 9 share the shape
    return SetPrinterW(h, level, reinterpret_cast<BYTE*>(&i), 0);
}

// The device name's first character of the code-10 answer, 0 when the query fails.
char16_t query_mark(HANDLE h, DWORD cb = 32768) {
    // The default size has room for the largest DEVMODE made here, 20481 bytes.
    std::vector<BYTE> buf(cb);
    if (!GetPrinterInfoDProc(h, nullptr, buf.data(), cb, PIC_USER_DEVMODE)) return 0;
    // The device name is the DEVMODE's first member, so the answer's first character is the mark.
    WCHAR c;
    std::memcpy(&c, buf.data(), sizeof c);
    return c;
}

// Use access is enough for the queries, and the child asks for no more when it runs as another
// user. A null result means that the printer could not be opened.
HANDLE open_printer() {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    return OpenPrinterW(u"Lists Printer", &h, &defaults) ? h : nullptr;
}

// Second process, under another identity through the spooler's impersonation: prints the mark
// of the DEVMODE it is given.
int child_query_as(int argc, char** argv) {
    // Without an argument the child keeps the identity it was started with and so shares the
    // parent's entry. The user name is widened character by character, which suits ASCII names.
    if (argc > 0) {
        const std::string user = argv[0];
        HANDLE token = PlatCreateUserToken(std::u16string(user.begin(), user.end()).c_str());
        if (!token || !ImpersonatePrinterClient(token)) return 2;
    }
    // The printer is opened after the impersonation, so both the handle and the query belong to
    // the other user. The exit codes 2 and 3 tell the parent which step failed.
    HANDLE h = open_printer();
    if (!h) return 3;
    const char16_t mark = query_mark(h);
    ClosePrinter(h);
    // A failed query prints '0', which differs from the marks the tests expect and keeps a zero
    // byte out of the output.
    std::printf("%c", char(mark ? mark : '0'));
    return 0;
}
// The name has to match the one given to run_child, which is how the parent picks this function.
testsupport::ChildRegistrar regQuery("level9_query_as", child_query_as);

// Second process that takes the caller's entry lock and dies holding it.
int child_die_holding_lock(int, char**) {
    std::u16string sid;
    if (GetCallerSidText(&sid)) return 2;
    // The lock's name ends in the caller's SID, so each user has a separate one. The mutex is
    // created unowned, or opened if it exists, and the wait then takes it.
    HANDLE m = CreateMutexW(nullptr, FALSE, (u"Local\\VARNEL_U.Level9Lock." + sid).c_str());
    if (!m || WaitForSingleObject(m, 5000) != WAIT_OBJECT_0) return 3;
    // _Exit runs no destructors or exit handlers, so the process ends while it still owns the
    // mutex.
    std::_Exit(0);
}
testsupport::ChildRegistrar regDie("level9_die_holding_lock", child_die_holding_lock);

// Each test starts with an empty cache and a printer default marked D. An answer of D therefore
// means that no per-user DEVMODE was found, while A, B, L and M are set by the tests at level 9.
class Level9 : public UserPrinterTest {
protected:
    void SetUp() override {
        UserPrinterTest::SetUp();
        ReleaseLevel9Cache();   // the next use maps the entries of this test's state
        // Clearing follows the release so that it empties the newly mapped entry. A mark left
        // there would answer the test's first query.
        ClearLevel9Cache();
        ASSERT_TRUE(set_devmode(h_, 8, devmode(u'D', 16)));
    }
    void TearDown() override {
        ReleaseLevel9Cache();
        UserPrinterTest::TearDown();
    }
    std::string child(const std::vector<std::string>& args) {
        // EXPECT is used because a fatal assertion cannot leave a function that returns a value.
        std::string out;
        EXPECT_EQ(testsupport::run_child("level9_query_as", args, &out), 0) << out;
        return out;
    }
};

}  // namespace

TEST_F(Level9, RepeatedQueryIsAnsweredFromTheCacheUntilCleared) {
    ASSERT_TRUE(set_devmode(h_, 9, devmode(u'A', 100)));
    EXPECT_EQ(query_mark(h_), u'A');
    ASSERT_TRUE(set_devmode(h_, 9, devmode(u'B', 100)));   // the spooler now holds another
    EXPECT_EQ(query_mark(h_), u'A') << "second query came from the cache";
    ClearLevel9Cache();
    EXPECT_EQ(query_mark(h_), u'B');
}

TEST_F(Level9, PrinterDefaultWithoutPerUserDevModeAndShortBuffers) {
    EXPECT_EQ(query_mark(h_), u'D');
    // 100 bytes are fewer than the 236 of the default DEVMODE, yet the query succeeds and gives
    // the beginning. The 0xEE fill shows that the bytes were really written.
    std::vector<BYTE> buf(100, 0xEE);
    ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, buf.data(), DWORD(buf.size()), PIC_USER_DEVMODE));
    const std::vector<BYTE> want = devmode(u'D', 16);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), want.begin())) << "the first bytes only";
}

TEST_F(Level9, OnlyDevModesWithinTheEntryAreCached) {
    struct Case {
        WORD extra;
        bool cached;
    } cases[] = {{20480 - 220, true}, {20480 - 220 + 1, false}};
    for (const Case& c : cases) {
        // Without this the entry of the first case would still answer the query of the second.
        ClearLevel9Cache();
        ASSERT_TRUE(set_devmode(h_, 9, devmode(u'L', c.extra)));
        std::vector<BYTE> buf(32768);
        ASSERT_TRUE(GetPrinterInfoDProc(h_, nullptr, buf.data(), DWORD(buf.size()), PIC_USER_DEVMODE));
        EXPECT_EQ(buf[220 + c.extra - 1], BYTE('L')) << "returned whole either way";
        // Replacing the spooler's DEVMODE reveals the source of the next answer: L can come only
        // from the cache, M only from the spooler.
        ASSERT_TRUE(set_devmode(h_, 9, devmode(u'M', 10)));
        EXPECT_EQ(query_mark(h_), c.cached ? u'L' : u'M') << c.extra;
    }
    // An entry whose own sizes disagree with what it holds is never taken.
    EXPECT_FALSE(IsCacheableDevMode(devmode(u'x', 10).data(), 229));
    std::vector<BYTE> bad = devmode(u'x', 10);
    // The public size of 10 plus 10 private bytes gives 20, while the buffer holds 230.
    bad[offsetof(DEVMODEW, dmSize)] = 10;
    EXPECT_FALSE(IsCacheableDevMode(bad.data(), DWORD(bad.size())));
}

TEST_F(Level9, AnotherUserIsNeverAnsweredFromThisUsersEntry) {
    ASSERT_TRUE(set_devmode(h_, 9, devmode(u'A', 100)));
    ASSERT_EQ(query_mark(h_), u'A');
    ASSERT_TRUE(set_devmode(h_, 9, devmode(u'B', 100)));

    // Same process, a thread serving another user.
    HANDLE token = PlatCreateUserToken(u"visitor");
    ASSERT_TRUE(ImpersonatePrinterClient(token));
    // The answer is kept and checked after the revert, so the checks run under the test's own
    // identity again.
    const char16_t asVisitor = query_mark(h_);
    HANDLE back = RevertToPrinterSelf();
    if (back) CloseHandle(back);
    EXPECT_EQ(asVisitor, u'D') << "the visitor's own answer: the printer's default";
    EXPECT_EQ(query_mark(h_), u'A') << "this user's entry is untouched";

    // Other processes: another user gets their own answer; this user's other processes share the entry.
    EXPECT_EQ(child({"visitor"}), "D");
    // The spooler holds B by now, so an answer of A shows that the entry is shared between
    // processes.
    EXPECT_EQ(child({}), "A");
}

TEST_F(Level9, EntryOfAPeerThatDiedHoldingTheLockIsDropped) {
    ASSERT_TRUE(set_devmode(h_, 9, devmode(u'A', 100)));
    ASSERT_EQ(query_mark(h_), u'A');
    ASSERT_TRUE(set_devmode(h_, 9, devmode(u'B', 100)));
    // The child runs as the same user and so takes this entry's own lock. The peer might have been
    // halfway through a write, so the next query must go to the spooler and give B instead of the
    // cached A.
    ASSERT_EQ(testsupport::run_child("level9_die_holding_lock"), 0);
    EXPECT_EQ(query_mark(h_), u'B');
}

TEST_F(Level9, DamagedSharedEntryIsNeverTaken) {
    std::u16string sid;
    ASSERT_EQ(GetCallerSidText(&sid), 0u);
    // Each case spoils one field and leaves the others as the cache wrote them. The DEVMODE is 220
    // + 100 = 320 bytes long, so the second case claims 319.
    struct Case {
        const char* what;
        void (*damage)(Level9Cache*);
    } cases[] = {
        {"size past the entry", [](Level9Cache* e) { e->cbDevMode = 30000; }},
        {"size unlike the DEVMODE's own", [](Level9Cache* e) { e->cbDevMode -= 1; }},
        {"owner without terminator", [](Level9Cache* e) {
             for (auto& c : e->szOwner) c = u'S';
         }},
        {"printer without terminator", [](Level9Cache* e) {
             for (auto& c : e->szPrinter) c = u'p';
         }},
    };
    for (const Case& c : cases) {
        ClearLevel9Cache();
        ASSERT_TRUE(set_devmode(h_, 9, devmode(u'A', 100)));
        // This query fills the entry and thereby makes sure that the mapping opened below exists.
        ASSERT_EQ(query_mark(h_), u'A');
        ASSERT_TRUE(set_devmode(h_, 9, devmode(u'B', 100)));
        HANDLE m = OpenFileMappingW(FILE_MAP_WRITE, FALSE, (u"Local\\VARNEL_U.Level9Cache." + sid).c_str());
        ASSERT_NE(m, nullptr);
        auto* e = static_cast<Level9Cache*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, sizeof(Level9Cache)));
        ASSERT_NE(e, nullptr);
        c.damage(e);
        UnmapViewOfFile(e);
        CloseHandle(m);
        // B means that the damaged entry was passed over; A would mean that it was believed.
        EXPECT_EQ(query_mark(h_), u'B') << c.what;
    }
}

TEST_F(Level9, QueriesByCode) {
    std::vector<BYTE> l2(4096);
    DWORD need = 0;
    ASSERT_TRUE(GetPrinterW(h_, 2, l2.data(), DWORD(l2.size()), &need));
    PRINTER_INFO_2W i2;
    // Only the structure is copied. Its strings still point into l2, which has to outlive i2.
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
        // 600 characters are 1200 bytes. The 0xEEEE fill proves that the zero in the last element
        // was written by the query.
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
        // An attribute answer takes four bytes, and a buffer of two is refused instead of being
        // given a part.
        BYTE two[2];
        EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, two, 2, code)) << code;
    }
    // The folder fits but "\3" does not: result 0, the folder alone in the buffer.
    std::vector<WCHAR> tight(folder.size() + 2, 0xEEEE);
    EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, reinterpret_cast<BYTE*>(tight.data()), DWORD(tight.size() * 2),
                                     PIC_DRIVER_DIR_V3));
    EXPECT_EQ(std::u16string(tight.data()), folder);
    BYTE any[8];
    // An unknown code and a null buffer both give a result of 0.
    EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, any, sizeof any, 99));
    EXPECT_FALSE(GetPrinterInfoDProc(h_, nullptr, nullptr, 8, PIC_DRIVER_NAME));
}

TEST(PrinterInfoExports, AreExportsOfTheUiLibrary) {
    std::string path = VARNEL_DRIVER_DIR "/VARNEL_U.DLL";
    std::u16string wpath(path.begin(), path.end());
    HMODULE h = LoadLibraryW(wpath.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    // The lookup is by exact name, so these functions must be exported undecorated.
    EXPECT_NE(GetProcAddress(h, "GetPrinterInfoDProc"), nullptr);
    EXPECT_NE(GetProcAddress(h, "ClearLevel9Cache"), nullptr);
    FreeLibrary(h);
}
