// Files and folders: creation dispositions, share modes, reading and seeking,
// delete-on-close, copy/move/delete, folder search and temporary names.
#include "plat/files.h"
#include "platform/wide.h"
#include "support/file_size_limit.h"
#include "support/fresh_state.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testwide::n;
using testwide::w;
namespace fs = std::filesystem;

namespace {

// Runs the Win32-style file calls against real files in a temporary folder and checks the result,
// the last error and what is left on the disk. The fixture gives each test its own folder and
// removes it afterwards. Starting state is mostly made with the standard library or POSIX calls,
// the call under test goes through open or a wide path from wp, and the outcome is mostly read
// back with get or std::filesystem, so the calls are not judged by themselves alone. The last
// error has to be read straight after the failing call, before another call can replace it.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable string, and
        // dir_ is set only once the folder exists. If the assertion fails, GoogleTest skips the
        // test body but still runs TearDown.
        std::string tmpl = (fs::temp_directory_path() / "files-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // Permissions are given back first, because an entry cannot be removed from a folder that
        // its owner may not write to.
        for (auto& e : fs::recursive_directory_iterator(dir_, ec)) chmod(e.path().c_str(), 0755);
        // The error code is ignored on purpose of the overload: trouble in removing the folder
        // does not fail a test that has passed.
        fs::remove_all(dir_, ec);
    }
    // The name is joined as it stands, so tests can pass nested, missing or backslash-ended names
    // through it.
    std::string p(const std::string& name) const { return dir_ + "/" + name; }
    std::u16string wp(const std::string& name) const { return w(p(name)); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line runs. A file already there is replaced.
    void put(const std::string& name, const std::string& text) { std::ofstream(p(name), std::ios::binary) << text; }
    // Reads the whole file in binary mode. A missing file and an empty one both give an empty
    // string, so tests that care about the difference also ask fs::exists.
    std::string get(const std::string& name) {
        std::ifstream f(p(name), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Returns INVALID_HANDLE_VALUE, not null, on failure, and the caller closes what it gets.
    // Inside the tests this member hides the POSIX function of the same name, which is why they
    // write ::open for that one.
    HANDLE open(const std::string& name, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
        return CreateFileW(wp(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
    }
    std::string dir_;
};

constexpr DWORD kRW = GENERIC_READ | GENERIC_WRITE;
// Shares everything, so a refusal in a test that opens with it does not come from this handle's
// own share mode.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TEST_F(Files, CreationDispositions) {
    // The field exists says whether the file is there before the call, and opens whether a handle
    // is expected. The error is compared after successes too, and a null after means that no file
    // may be there at the end.
    struct Case {
        const char* what; DWORD disposition; bool exists; bool opens; DWORD error; const char* after;
    };
    // CREATE_ALWAYS and OPEN_ALWAYS both succeed on an existing file and still report
    // ERROR_ALREADY_EXISTS; they differ in what is left, since only OPEN_ALWAYS keeps "hello".
    // Dispositions 0 and 6 lie just outside the valid range and must not touch the file.
    const Case cases[] = {
        {"create new, exists", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
        {"create new", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {"create always, exists", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {"create always", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"open existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, "hello"},
        {"open existing, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"open always, exists", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {"open always", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"truncate existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {"truncate existing, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"disposition 0", 0, true, false, ERROR_INVALID_PARAMETER, "hello"},
        {"disposition 6", 6, true, false, ERROR_INVALID_PARAMETER, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. The result is not checked because there may be no
        // file to remove.
        unlink(p("f").c_str());
        if (c.exists) put("f", "hello");
        // A value that no case expects: the rows with ERROR_SUCCESS pass only if the call itself
        // resets the last error on success.
        SetLastError(0xDEAD);
        HANDLE h = open("f", kRW, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        if (c.after) {
            EXPECT_EQ(get("f"), c.after);
        } else {
            EXPECT_FALSE(fs::exists(p("f")));
        }
    }
}

TEST_F(Files, PathErrors) {
    put("file", "x");
    fs::create_directory(p("folder"));
    struct Case { const char* what; std::string path; DWORD disposition; DWORD error; };
    // A missing parent, or a parent that is a plain file, gives ERROR_PATH_NOT_FOUND, while a
    // missing last name in an existing folder gives ERROR_FILE_NOT_FOUND as in the dispositions
    // test. The truncate row names a file that exists, so its refusal comes from asking for
    // GENERIC_READ alone.
    const Case cases[] = {
        {"missing folder", "no/such/file", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"create in a missing folder", "no/file", CREATE_NEW, ERROR_PATH_NOT_FOUND},
        {"a file as folder", "file/x", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"a folder", "folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"truncate without write access", "file", TRUNCATE_EXISTING, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(open(c.path, GENERIC_READ, kShareAll, c.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(CreateFileW(u"", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

// A name taken for a file that is a FIFO, a socket or a device (or a link to one) is refused at once, whatever
// the disposition, and stays what it was: opening it would wait for a writer or a reader, or touch the device.
// A pipe or a port is opened when the caller asks for one by the device namespace.
TEST_F(Files, FifosSocketsAndDevicesAreRefusedUnlessAskedForByTheDeviceNamespace) {
    // The owner may read and write the pipe, so a refusal below cannot come from its permission
    // bits.
    ASSERT_EQ(mkfifo(p("fifo").c_str(), 0600), 0);
    fs::create_symlink(p("fifo"), p("to-fifo"));
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array and strcpy also writes the terminator, so the path must be
    // strictly shorter than the array. A very long temporary folder stops the test here.
    ASSERT_LT(p("sock").size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, p("sock").c_str());
    // Binding is what makes the socket's entry in the folder.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // CREATE_NEW is left out because it reports a different error, which the second loop checks.
    const DWORD kDispositions[] = {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING};
    for (const std::string& name : {p("fifo"), p("to-fifo"), p("sock"), std::string("/dev/null"), std::string("/dev/zero")}) {
        for (DWORD access : {DWORD(GENERIC_READ), DWORD(GENERIC_WRITE), kRW}) {
            for (DWORD disposition : kDispositions) {
                // Truncating without write access is already refused with ERROR_INVALID_PARAMETER,
                // so this pair would not show the error this loop looks for.
                if (disposition == TRUNCATE_EXISTING && access == GENERIC_READ) continue;
                SCOPED_TRACE(name + " access " + std::to_string(access) + " disposition " + std::to_string(disposition));
                // Cleared so that an ERROR_ACCESS_DENIED left by the previous round cannot pass
                // for this one's.
                SetLastError(0);
                EXPECT_EQ(CreateFileW(w(name).c_str(), access, kShareAll, nullptr, disposition, 0, nullptr),
                          INVALID_HANDLE_VALUE);
                EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
            }
        }
    }
    // Whatever stands at a name, no new file is made there: a caller probing for a free name is told it exists.
    for (const std::string& name : {p("fifo"), p("to-fifo"), p("sock"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(CreateFileW(w(name).c_str(), kRW, kShareAll, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    }
    close(sock);
    // lstat looks at the entry itself and not at what a link leads to, so this shows that neither
    // the pipe nor the link was replaced by a plain file.
    struct stat st{};
    ASSERT_EQ(lstat(p("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(p("to-fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Asked for: the null device takes writes.
    DWORD done = 0;
    // Unescaped, the name is \\.\/dev/null: the device prefix followed by the whole Unix path. The
    // same device was refused above under its plain path.
    HANDLE null = CreateFileA("\\\\.\\/dev/null", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(null, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFile(null, "abc", 3, &done, nullptr));
    EXPECT_EQ(done, 3u);
    CloseHandle(null);
}

// A pipe asked for by the device namespace and opened for writing before anyone reads it waits for its reader,
// and meanwhile the rest of the process still opens files: the reader here is another thread of it.
TEST_F(Files, AWriterOfAPipeAskedForByTheDeviceNamespaceWaitsForItsReader) {
    using namespace std::chrono_literals;
    ASSERT_EQ(mkfifo(p("fifo").c_str(), 0600), 0);
    const std::u16string name = u"\\\\.\\" + wp("fifo");
    // Written by the writer thread without a lock and read here only after join, which puts the
    // writes before the reads.
    bool opened = false, wrote = false;
    std::thread writer([&] {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        opened = h != INVALID_HANDLE_VALUE;
        DWORD done = 0;
        wrote = opened && WriteFile(h, "abc", 3, &done, nullptr) && done == 3;
        if (opened) CloseHandle(h);
    });
    // Gives the writer time to be waiting inside its open. On a slow machine the reader may come
    // first; the test then still passes but does not exercise the wait.
    std::this_thread::sleep_for(200ms);
    // The reader's open runs on a thread of its own so that wait_for can put a limit on it. Called
    // directly, an open that is held up would hang the test.
    auto reader = std::async(std::launch::async, [&] {
        return CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    });
    const bool readerOpened = reader.wait_for(10s) == std::future_status::ready;
    // Should the writer hold up every other open, a reader from outside lets it go so the test ends.
    const int rescue = readerOpened ? -1 : ::open(p("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    // This does not stop the test, as returning here with the writer thread still joinable would
    // end the whole process. The first ASSERT after the thread starts comes only after join.
    EXPECT_TRUE(readerOpened);
    HANDLE in = reader.get();
    writer.join();
    // Closed only after the writer has finished, since closing it earlier could leave the pipe
    // without a reader in the middle of the write.
    if (rescue >= 0) ::close(rescue);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(wrote);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    char buf[8] = {};
    DWORD done = 0;
    // The writer has closed its end by now, but its three bytes stay in the pipe while a reader
    // holds it open. The read asks for 8 bytes and gets 3, and done gives the length of the text.
    EXPECT_TRUE(ReadFile(in, buf, sizeof buf, &done, nullptr));
    EXPECT_EQ(std::string(buf, done), "abc");
    CloseHandle(in);
}

// A reader of a pipe asked for by the device namespace waits for its writer as the writer waits for its reader:
// a writer that comes a moment later is read, not an end of the pipe at once.
TEST_F(Files, AReaderOfAPipeAskedForByTheDeviceNamespaceWaitsForItsWriter) {
    using namespace std::chrono_literals;
    ASSERT_EQ(mkfifo(p("fifo").c_str(), 0600), 0);
    // Collects text until a read gives zero bytes, which is the end of the pipe, or fails. An open
    // that did not wait for the writer would see that end at once and return an empty string.
    auto reader = std::async(std::launch::async, [&] {
        HANDLE h = CreateFileW((u"\\\\.\\" + wp("fifo")).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        std::string got;
        char buf[8];
        DWORD done = 0;
        while (h != INVALID_HANDLE_VALUE && ReadFile(h, buf, sizeof buf, &done, nullptr) && done) got.append(buf, done);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return got;
    });
    // Lets the reader reach its open before any writer exists, which is the order being tested.
    std::this_thread::sleep_for(200ms);
    const int writer = ::open(p("fifo").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    // The four bytes are fewer than the reader's buffer holds, but its loop would also put them
    // together from several shorter reads.
    ASSERT_EQ(::write(writer, "late", 4), 4);
    ::close(writer);
    // The writer's end is closed by now, so the reader's loop should see the end of the pipe and
    // return. The limit turns a reader that is stuck into a failure at this line.
    ASSERT_EQ(reader.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(reader.get(), "late");
}

// Making a file through a link to nothing would make it wherever the link points: refused, and nothing is made.
TEST_F(Files, NoFileIsMadeThroughALinkToNothing) {
    fs::create_symlink(p("target"), p("link"));
    // These are the dispositions that may make a file; the other two need one that is already
    // there.
    for (DWORD disposition : {DWORD(CREATE_NEW), DWORD(CREATE_ALWAYS), DWORD(OPEN_ALWAYS)}) {
        SCOPED_TRACE(disposition);
        EXPECT_EQ(open("link", kRW, 0, disposition), INVALID_HANDLE_VALUE);
        EXPECT_FALSE(fs::exists(p("target")));
    }
}

// A file grows by space taken on the disk: a full disk (the file-size limit stands in for one) fails the growth
// with the disk's error and leaves the file as it was, before a caller writes what it made room for.
TEST_F(Files, GrowingAFileTakesItsSpaceFirst) {
    put("f", "abc");
    HANDLE h = open("f", kRW, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    BOOL grown, within;
    DWORD err;
    {
        // The limit lasts only for this block. The results are kept in variables and checked after
        // it, so the checks do not run under the limit.
        testsupport::FileSizeLimit full(4096);
        ASSERT_TRUE(full.ok());
        // Moving past the end does not grow the file by itself; SetEndOfFile does. Growing to
        // 100000 bytes exceeds the limit of 4096 and must fail, while growing to 1000 below fits,
        // which shows that the handle still works after the failure.
        grown = SetFilePointer(h, 100000, nullptr, FILE_BEGIN) == 100000u && SetEndOfFile(h);
        // Read before the next calls, which may change it.
        err = GetLastError();
        within = SetFilePointer(h, 1000, nullptr, FILE_BEGIN) == 1000u && SetEndOfFile(h);
    }
    EXPECT_FALSE(grown);
    EXPECT_EQ(err, DWORD(ERROR_DISK_FULL));
    EXPECT_TRUE(within);
    EXPECT_EQ(GetFileSize(h, nullptr), 1000u);
    CloseHandle(h);
    // The three old bytes are kept and the added space reads as zeros. The length 4 is given
    // because a string made from the literal alone would stop at the zero.
    EXPECT_EQ(get("f").substr(0, 4), std::string("abc\0", 4));
}

TEST_F(Files, ShareModesBetweenHandles) {
    // The field second says whether the second open succeeds while the first handle is held. The
    // check goes both ways: each handle's access must be allowed by the other's share mode.
    struct Case { const char* what; DWORD acc1, share1, acc2, share2; bool second; };
    // In the fourth row the first handle writes and shares reading. The second only reads, which
    // is allowed, but it does not share writing, so the access already held by the first gets it
    // refused. A handle opened with access 0 neither blocks others nor is blocked, even next to
    // share mode 0.
    const Case cases[] = {
        {"readers sharing read", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {"writer after reader sharing read", GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareAll, false},
        {"reader after writer, both sharing", GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"reader not sharing the writer's write", GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},
        {"exclusive first", GENERIC_READ, 0, GENERIC_READ, kShareAll, false},
        {"exclusive second", GENERIC_READ, kShareAll, GENERIC_READ, 0, false},
        {"attributes only take no part", GENERIC_READ, 0, 0, 0, true},
        {"delete after reader sharing delete", GENERIC_READ, kShareAll, DELETE, kShareAll, true},
        {"delete after reader not sharing delete", GENERIC_READ, FILE_SHARE_READ, DELETE, kShareAll, false},
    };
    put("f", "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE a = open("f", c.acc1, c.share1, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE);
        HANDLE b = open("f", c.acc2, c.share2, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.second);
        if (b == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        } else {
            CloseHandle(b);
        }
        CloseHandle(a);
        // Once the first handle is gone, nothing stands in the way.
        b = open("f", c.acc2, c.share2, OPEN_EXISTING);
        EXPECT_NE(b, INVALID_HANDLE_VALUE);
        CloseHandle(b);
    }
}

TEST_F(Files, RefusedCreateAlwaysLeavesTheFileAlone) {
    put("f", "keep me");
    HANDLE a = open("f", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    // The first handle shares reading only, so a writer is refused. The share check has to come
    // before CREATE_ALWAYS empties the file, or the text would be lost although the call failed.
    EXPECT_EQ(open("f", GENERIC_WRITE, kShareAll, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(get("f"), "keep me");
    CloseHandle(a);
}

TEST_F(Files, ReadWriteSeekAndSize) {
    HANDLE h = open("f", kRW, 0, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(h, "abcdef", 6, &done, nullptr));
    EXPECT_EQ(done, 6u);
    // The position after each step is 2, then 5 after reading "cde", 5 again as one before the end
    // of 6, and 3 after going back 2. Going back 4 from there would give -1, so that move is
    // refused.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
    char buf[16] = {};
    EXPECT_TRUE(ReadFile(h, buf, 3, &done, nullptr));
    EXPECT_EQ(std::string(buf, done), "cde");
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 5u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 3u);
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 3u) << "a refused seek moves nothing";
    // Cuts the file at the current position, so the size 3 also confirms that the refused seek
    // left the position alone.
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 3u);
    // At the end, a read succeeds with nothing.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &done, nullptr));
    EXPECT_EQ(done, 0u);

    // Past 4 GB the high half carries the rest (the file stays sparse).
    LONG high = 1;
    // The high half is read and written back: 1 and 16 mean position 4294967296 + 16. One byte
    // written there makes the size 4294967296 + 17, which comes back as high 1 and low 17.
    EXPECT_EQ(SetFilePointer(h, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    EXPECT_TRUE(WriteFile(h, "z", 1, &done, nullptr));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 17u);
    EXPECT_EQ(sizeHigh, 1u);
    LARGE_INTEGER size;
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, (LONGLONG(1) << 32) + 17);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER)
        << "without the high half a position past 4 GB cannot be returned";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    LARGE_INTEGER to, now;
    to.QuadPart = 0;
    // Back to the start so that the next SetEndOfFile empties the file and drops its size of over
    // 4 GB.
    EXPECT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 0);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_TRUE(FlushFileBuffers(h));

    FILETIME created, accessed, written;
    EXPECT_TRUE(GetFileTime(h, &created, &accessed, &written));
    ULONGLONG t = (ULONGLONG(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    // FILETIME counts 100-nanosecond steps from 1601, so the Unix seconds are shifted to that
    // start and multiplied by ten million.
    ULONGLONG unixNow = (ULONGLONG(time(nullptr)) + 11644473600ULL) * 10000000ULL;
    // The smaller value is taken from the larger because these are unsigned and a negative
    // difference would wrap round to a huge one. The last write may be up to a minute away from
    // the clock.
    EXPECT_LT(unixNow > t ? unixNow - t : t - unixNow, 60ULL * 10000000ULL);
    EXPECT_TRUE(CloseHandle(h));
}

TEST_F(Files, AccessAndArgumentErrors) {
    put("f", "abc");
    // Each handle has one kind of access, and both share everything so that they can be open
    // together.
    HANDLE r = open("f", GENERIC_READ, kShareAll, OPEN_EXISTING);
    HANDLE wr = open("f", GENERIC_WRITE, kShareAll, OPEN_EXISTING);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    ASSERT_NE(wr, INVALID_HANDLE_VALUE);
    char buf[4];
    DWORD done = 99;
    OVERLAPPED ov{};
    // The calls are stored as functions so that each runs inside the loop, after the last error is
    // cleared, and not while the table is being built.
    struct Case { const char* what; std::function<BOOL()> call; DWORD error; };
    const Case cases[] = {
        {"write on a read handle", [&] { return WriteFile(r, "x", 1, &done, nullptr); }, ERROR_ACCESS_DENIED},
        {"read on a write handle", [&] { return ReadFile(wr, buf, 1, &done, nullptr); }, ERROR_ACCESS_DENIED},
        {"truncate on a read handle", [&] { return SetEndOfFile(r); }, ERROR_ACCESS_DENIED},
        {"flush on a read handle", [&] { return FlushFileBuffers(r); }, ERROR_ACCESS_DENIED},
        {"overlapped", [&] { return ReadFile(r, buf, 1, &done, &ov); }, ERROR_INVALID_PARAMETER},
        {"not a handle", [&] { return ReadFile(reinterpret_cast<HANDLE>(0x12345), buf, 1, &done, nullptr); },
         ERROR_INVALID_HANDLE},
        {"invalid handle value", [&] { return WriteFile(INVALID_HANDLE_VALUE, "x", 1, &done, nullptr); },
         ERROR_INVALID_HANDLE},
        {"bad seek method", [&] { LARGE_INTEGER z{}; return SetFilePointerEx(r, z, nullptr, 7); }, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // None of the refused writes and truncations may have changed the file.
    EXPECT_EQ(get("f"), "abc");
    CloseHandle(r);
    CloseHandle(wr);
    // Nothing has been opened since this handle was closed, so its value cannot meanwhile have
    // been given to a new one.
    EXPECT_FALSE(CloseHandle(r));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Files, DeleteOnCloseWaitsForTheLastHandle) {
    HANDLE a = open("tmp", kRW, kShareAll, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_EQ(open("tmp", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE)
        << "a delete-on-close file needs FILE_SHARE_DELETE from others";
    // This handle does not carry the delete flag itself, yet closing it as the last one removes
    // the file.
    HANDLE b = open("tmp", GENERIC_READ, kShareAll, OPEN_EXISTING);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(a);
    EXPECT_TRUE(fs::exists(p("tmp")));
    CloseHandle(b);
    EXPECT_FALSE(fs::exists(p("tmp")));
}

TEST_F(Files, DeleteFile) {
    put("plain", "x");
    put("held", "x");
    put("shared", "x");
    fs::create_directory(p("folder"));
    // Made through the API because put has no way to give a file the read-only attribute.
    HANDLE ro = open("readonly", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(ro, INVALID_HANDLE_VALUE);
    CloseHandle(ro);
    // Deleting counts as an access that other handles must share. This handle shares only reading
    // and blocks it; the next one shares deletion, so its name must be gone at once although the
    // handle is still open.
    HANDLE held = open("held", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE shared = open("shared", GENERIC_READ, kShareAll, OPEN_EXISTING);
    struct Case { const char* name; bool ok; DWORD error; };
    const Case cases[] = {
        {"plain", true, 0},
        {"missing", false, ERROR_FILE_NOT_FOUND},
        {"no/folder/file", false, ERROR_PATH_NOT_FOUND},
        {"folder", false, ERROR_ACCESS_DENIED},
        {"readonly", false, ERROR_ACCESS_DENIED},
        {"held", false, ERROR_SHARING_VIOLATION},
        {"shared", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeleteFileW(wp(c.name).c_str()), c.ok);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error);
        } else {
            EXPECT_FALSE(fs::exists(p(c.name)));
        }
    }
    // The refused delete must leave the file there and still read-only, with no other attribute
    // set.
    EXPECT_EQ(GetFileAttributesW(wp("readonly").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
    CloseHandle(held);
    CloseHandle(shared);
}

TEST_F(Files, CopyFile) {
    put("src", "source text");
    put("other", "old");
    fs::create_directory(p("folder"));
    struct Case { const char* what; std::string from, to; BOOL failIfExists; bool ok; DWORD error; };
    // The order matters: the row that keeps "other" has to run before the last row, which replaces
    // it. Copying a file onto itself must fail without emptying it, which the check of "src" after
    // the loop confirms.
    const Case cases[] = {
        {"new target", "src", "dst", TRUE, true, 0},
        {"existing target kept", "src", "other", TRUE, false, ERROR_FILE_EXISTS},
        {"missing source", "nope", "x", FALSE, false, ERROR_FILE_NOT_FOUND},
        {"target folder missing", "src", "no/dst", FALSE, false, ERROR_PATH_NOT_FOUND},
        {"onto itself", "src", "src", FALSE, false, ERROR_SHARING_VIOLATION},
        {"a folder as source", "folder", "x", FALSE, false, ERROR_ACCESS_DENIED},
        {"existing target replaced", "src", "other", FALSE, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CopyFileW(wp(c.from).c_str(), wp(c.to).c_str(), c.failIfExists), c.ok);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_EQ(get("dst"), "source text");
    EXPECT_EQ(get("other"), "source text");
    EXPECT_EQ(get("src"), "source text");
    size_t entries = 0;
    for (auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++entries;
    }
    // The four are src, other, folder and the new dst; the failed copies must not have made "x".
    EXPECT_EQ(entries, 4u) << "a copy left a temporary file behind";
}

TEST_F(Files, MoveFile) {
    put("a", "A");
    put("b", "B");
    EXPECT_FALSE(MoveFileW(wp("a").c_str(), wp("b").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExW(wp("a").c_str(), wp("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(get("b"), "A");
    EXPECT_FALSE(fs::exists(p("a")));
    EXPECT_TRUE(MoveFileW(wp("b").c_str(), wp("c").c_str()));
    EXPECT_EQ(get("c"), "A");
    // By now "a" has been moved over "b" and on to "c", so the source is missing.
    EXPECT_FALSE(MoveFileW(wp("a").c_str(), wp("d").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A move needs the source's other handles to share deletion, and this one shares only reading.
    HANDLE held = open("c", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(MoveFileW(wp("c").c_str(), wp("d").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    // The handle is closed first, so this refusal comes from the flag and not from a share mode.
    EXPECT_FALSE(MoveFileExW(wp("c").c_str(), wp("d").c_str(), MOVEFILE_DELAY_UNTIL_REBOOT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Files, Folders) {
    EXPECT_TRUE(CreateDirectoryW(wp("d").c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesW(wp("d").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    put("d/f", "x");
    // A backslash works as a separator here, and a file with no special attribute reports
    // FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(GetFileAttributesW(wp("d\\f").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(wp("d/none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CreateDirectoryW(wp("d").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(wp("x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(RemoveDirectoryW(wp("d").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    // The file d/f has to exist until here: it makes the folder not empty for the check above, and
    // it is the plain file that RemoveDirectoryW refuses with ERROR_DIRECTORY.
    EXPECT_FALSE(RemoveDirectoryW(wp("d/f").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_FALSE(RemoveDirectoryW(wp("none").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(DeleteFileW(wp("d/f").c_str()));
    // The folder is empty now, and a backslash at the end of its name does no harm.
    EXPECT_TRUE(RemoveDirectoryW(wp("d\\").c_str()));
    EXPECT_FALSE(fs::exists(p("d")));
}

TEST_F(Files, FindFilesByPattern) {
    put("b.txt", "12345");
    put("A.TXT", "1");
    put("c.dat", "");
    put("README", "");
    fs::create_directory(p("sub"));
    struct Case { std::string pattern; std::vector<std::string> names; DWORD error; };
    // The results are compared in order as well: the two dot entries first, then the names sorted
    // without regard to case, so README stands between c.dat and sub.
    const std::vector<std::string> all = {".", "..", "A.TXT", "b.txt", "c.dat", "README", "sub"};
    // Matching ignores case, so "*.txt" also finds A.TXT. A question mark can stand for a dot, as
    // in "b?txt", and "*." picks the names without an extension, the two dot entries and the
    // folder among them.
    const Case cases[] = {
        {"*.txt", {"A.TXT", "b.txt"}, 0},
        {"?.DAT", {"c.dat"}, 0},
        {"*", all, 0},
        {"*.*", all, 0},                 // names without a dot match too, as on the system
        {"readme", {"README"}, 0},
        {"*.", {".", "..", "README", "sub"}, 0},
        {"b?txt", {"b.txt"}, 0},
        {"x*", {}, ERROR_FILE_NOT_FOUND},
        {"missing/*", {}, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(wp(c.pattern).c_str(), &fd);
        if (c.error) {
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        std::vector<std::string> got;
        // FindFirstFileW has already delivered the first entry, so it is recorded before
        // FindNextFileW is asked for another.
        do {
            got.push_back(n(fd.cFileName));
            if (got.back() == "b.txt") {
                EXPECT_EQ(fd.nFileSizeLow, 5u);
            }
            if (got.back() == "sub") {
                EXPECT_EQ(fd.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
            }
        } while (FindNextFileW(h, &fd));
        // A false result ends the loop both at the end of the list and on a failure; only the last
        // error tells them apart.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_EQ(got, c.names);
        EXPECT_TRUE(FindClose(h));
    }
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(Files, TempPathAndNames) {
    const char* old = std::getenv("TMPDIR");
    // Copied before setenv, which may make the pointer from getenv invalid. Later old only tells
    // whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("TMPDIR", dir_.c_str(), 1);
    char16_t buf[MAX_PATH];
    DWORD len = GetTempPathW(MAX_PATH, buf);
    std::string expect = dir_ + "/";
    EXPECT_EQ(n(std::u16string(buf, len)), expect);
    // On success the length leaves the terminator out, but when the buffer is too small the result
    // counts it, so it is one more than the length above.
    EXPECT_EQ(GetTempPathW(3, buf), DWORD(expect.size() + 1)) << "too small: the size needed, terminator included";
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");

    char16_t a[MAX_PATH], b[MAX_PATH];
    // The number 0 asks for a free number to be chosen and the file to be made. As the first file
    // then exists, the second call has to pick another number.
    UINT ua = GetTempFileNameW(w(dir_).c_str(), u"prefix", 0, a);
    UINT ub = GetTempFileNameW(w(dir_ + "\\").c_str(), u"prefix", 0, b);
    ASSERT_NE(ua, 0u);
    ASSERT_NE(ub, 0u);
    EXPECT_NE(ua, ub);
    char hex[8];
    snprintf(hex, sizeof hex, "%04X", ua);
    // Only the first three letters of the prefix are used, followed by the number as at least four
    // capital hex digits: 0x1A would give pre001A.TMP.
    EXPECT_EQ(n(a), dir_ + "/pre" + hex + ".TMP");
    EXPECT_TRUE(fs::exists(n(a))) << "the name is reserved by creating the file";
    EXPECT_TRUE(fs::exists(n(b)));

    // A caller's number names the file without creating or checking it.
    EXPECT_EQ(GetTempFileNameW(w(dir_).c_str(), u"x", 0xBEEF, a), 0xBEEFu);
    EXPECT_EQ(n(a), dir_ + "/xBEEF.TMP");
    EXPECT_FALSE(fs::exists(n(a)));
    EXPECT_EQ(GetTempFileNameW(w(dir_ + "/missing").c_str(), u"x", 0, a), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    // A folder name of 300 characters cannot fit in MAX_PATH, so the length is reported and not
    // the missing folder.
    EXPECT_EQ(GetTempFileNameW(w(std::string(300, 'd')).c_str(), u"x", 0, a), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));
}

TEST_F(Files, CurrentFolderAndFullPaths) {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    char16_t buf[PATH_MAX];
    DWORD len = GetCurrentDirectoryW(PATH_MAX, buf);
    EXPECT_EQ(n(std::u16string(buf, len)), cwd);
    EXPECT_EQ(GetCurrentDirectoryW(2, buf), DWORD(std::string(cwd).size() + 1));

    struct Case { std::string in, out, part; };
    // A relative name is put behind the current folder, ".." takes away the part before it but
    // stops at the root, and "." and doubled slashes disappear. A slash at the end is kept and
    // leaves no file part.
    const Case cases[] = {
        {"a\\b\\..\\c.txt", std::string(cwd) + "/a/c.txt", "c.txt"},
        {"/x/./y//z", "/x/y/z", "z"},
        {"/x/y/", "/x/y/", ""},
        {"/../..", "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        LPWSTR part = nullptr;
        len = GetFullPathNameW(w(c.in).c_str(), PATH_MAX, buf, &part);
        EXPECT_EQ(n(std::u16string(buf, len)), c.out);
        // The part points into buf, so it is read before the next round overwrites the buffer. It
        // stays null when the path has no file name.
        EXPECT_EQ(part ? n(part) : "", c.part);
    }
    // Four characters and the terminator need 5, which does not fit in 3, so the needed size is
    // returned.
    EXPECT_EQ(GetFullPathNameW(u"/abc", 3, buf, nullptr), 5u);
}

}  // namespace
