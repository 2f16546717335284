// New contents for a named file, whole or not at all: what stands at the name is kept as the user has it (a link
// stays a link, a file keeps its mode and its other names), names that take no file are refused, and a full disk,
// a failed step or a process killed at any step leaves the old file or the new one and nothing else behind.
#include "plat/files.h"
#include "plat/profile.h"
#include "platform/wide.h"
#include "support/file_size_limit.h"
#include "support/fresh_state.h"
#include "support/name_kinds.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using testwide::w;
namespace fs = std::filesystem;

namespace {

const std::string kShort = "[Main]\r\nk=1\r\n";
const std::string kLong = "[Main]\r\nk=1\r\nzKey=" + std::string(9000, 'z') + "\r\n";
// Longer than a page, so that a write stopped on a page boundary leaves some of it.
const std::string kNew = "[Main]\r\nk=2\r\nnew=" + std::string(6000, 'n') + "\r\n";
// As long as the new text and different from it in two places, so that an edit of the second one back to what it
// was makes the new text look like one a stop left half written.
const std::string kSame = "[Main]\r\nk=1\r\nnew=" + std::string(5999, 'n') + "o\r\n";

class FileReplace : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir() + "/files";
        fs::create_directory(dir_);
    }
    std::string p(const std::string& name) const { return dir_ + "/" + name; }
    static void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string get(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Every name in the folder: what a replacement leaves there.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    // Journals of files written in place and marks of hidden files that are still waiting for the next command.
    size_t journals() const {
        const std::string folder = state_.dir() + "/replacing";
        if (!fs::exists(folder)) return 0;
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(folder)) n += e.path().filename().string()[0] != '.';
        return n;
    }
    static BOOL replace(const std::string& path, const std::string& bytes) {
        return PlatReplaceFileW(w(path).c_str(), bytes.data(), bytes.size());
    }
    std::string dir_;
};

TEST_F(FileReplace, TheNewContentsTakeThePlaceOfWhatTheUserHas) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;   // what stands at the name before
        bool link;
    };
    const Case kCases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"a shorter file", [](const std::string& at) { put(at, kShort); }, false},
        {"a longer file", [](const std::string& at) { put(at, kLong); }, false},
        {"a link to a file",
         [](const std::string& at) {
             put(at + ".target", kLong);
             fs::create_symlink(fs::path(at).filename().string() + ".target", at);
         },
         true},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string at = p("case" + std::to_string(++n) + ".ini");
        c.make(at);
        ASSERT_TRUE(replace(at, kNew)) << GetLastError();
        EXPECT_EQ(get(at), kNew);
        EXPECT_EQ(fs::is_symlink(at), c.link);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"case1.ini", "case2.ini", "case3.ini", "case4.ini", "case4.ini.target"}));

    // The file keeps its mode, and a file of two names keeps both, each with the new contents.
    put(p("shared.ini"), kLong);
    ASSERT_EQ(chmod(p("shared.ini").c_str(), 0640), 0);
    ASSERT_EQ(link(p("shared.ini").c_str(), p("second.ini").c_str()), 0);
    struct stat before{}, after{};
    ASSERT_EQ(stat(p("shared.ini").c_str(), &before), 0);
    ASSERT_TRUE(replace(p("shared.ini"), kNew));
    ASSERT_EQ(stat(p("shared.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(get(p("second.ini")), kNew);
    EXPECT_EQ(journals(), 0u);

    // Extended attributes (access lists and security labels are such) stay with the file.
    put(p("noted.ini"), kLong);
    if (setxattr(p("noted.ini").c_str(), "user.note", "kept", 4, 0) == 0) {
        ASSERT_TRUE(replace(p("noted.ini"), kNew));
        char value[16] = {};
        EXPECT_EQ(getxattr(p("noted.ini").c_str(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
        EXPECT_EQ(get(p("noted.ini")), kNew);
    }

    // In a folder with a default access list, the new file would inherit one the old file never had, and another
    // user could read it: it has exactly the old file's lists (none, or its own) and its mode.
    if (testsupport::run_command("command -v setfacl >/dev/null") == 0) {
        const std::string shared = p("acl");
        fs::create_directory(shared);
        const std::string acl = "system.posix_acl_access";
        ASSERT_EQ(testsupport::run_command("setfacl -d -m u:nobody:rw '" + shared + "'"), 0);
        struct Case {
            const char* name;
            const char* own;   // the old file's own access list, none when null
        };
        for (const Case& c : {Case{"private.ini", nullptr}, Case{"listed.ini", "u:daemon:r"}}) {
            SCOPED_TRACE(c.name);
            const std::string at = shared + "/" + c.name;
            put(at, kLong);
            ASSERT_EQ(testsupport::run_command("setfacl -b '" + at + "'"), 0);
            if (c.own) {
                ASSERT_EQ(testsupport::run_command("setfacl -m " + std::string(c.own) + " '" + at + "'"), 0);
            }
            ASSERT_EQ(chmod(at.c_str(), 0640), 0);
            char list[256];
            const ssize_t had = getxattr(at.c_str(), acl.c_str(), list, sizeof list);
            ASSERT_TRUE(replace(at, kNew));
            char now[256];
            const ssize_t has = getxattr(at.c_str(), acl.c_str(), now, sizeof now);
            EXPECT_EQ(has, had);
            if (has > 0 && has == had) {
                EXPECT_EQ(std::memcmp(list, now, size_t(has)), 0);
            }
            ASSERT_EQ(stat(at.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, 0640u);
            EXPECT_EQ(get(at), kNew);
        }
    }

    // A new file takes the process's usual mode; an empty text makes an empty file.
    const mode_t mask = umask(027);
    ASSERT_TRUE(replace(p("fresh.ini"), ""));
    umask(mask);
    ASSERT_EQ(stat(p("fresh.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(after.st_size, 0);
}

TEST_F(FileReplace, NamesThatTakeNoFileAreRefusedAndLeftAsTheyAre) {
    struct Case {
        std::string name;
        DWORD error;
    };
    std::vector<Case> cases;
    int n = 0;
    for (const testsupport::NameKind& k : testsupport::kNamesThatTakeNoFile) {
        const std::string at = p("kind" + std::to_string(++n));
        ASSERT_TRUE(k.make(at)) << k.what;
        cases.push_back({at, std::string(k.what) == "a link to nothing" ? DWORD(ERROR_FILE_NOT_FOUND)
                                                                         : DWORD(ERROR_ACCESS_DENIED)});
    }
    put(p("readonly.ini"), kShort);
    ASSERT_EQ(chmod(p("readonly.ini").c_str(), 0444), 0);
    cases.insert(cases.end(), {
        {"/dev/null", ERROR_ACCESS_DENIED},          {p("readonly.ini"), ERROR_ACCESS_DENIED},
        {p("missing/x.ini"), ERROR_PATH_NOT_FOUND},  {"\\\\.\\" + p("kind2"), ERROR_ACCESS_DENIED},
        {"//./" + p("x.ini"), ERROR_ACCESS_DENIED},  {p("kind1") + "/", ERROR_PATH_NOT_FOUND},
    });
    const std::vector<std::string> before = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_FALSE(replace(c.name, kNew));
        EXPECT_EQ(GetLastError(), c.error);
        SetLastError(0);
        EXPECT_EQ(PlatBeginReplaceFileW(w(c.name).c_str()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(get(p("readonly.ini")), kShort);
    EXPECT_TRUE(fs::is_fifo(p("kind2")));
    EXPECT_TRUE(fs::is_symlink(p("kind4")));
}

// Bytes written through the handle are read back and sought in as in any file; they become the file's only when
// committed, and a handle closed without committing drops them.
TEST_F(FileReplace, AReplacementIsTheFilesOnlyOnceCommitted) {
    put(p("form.wfv"), kLong);
    HANDLE h = PlatBeginReplaceFileW(w(p("form.wfv")).c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "header--body", 12, &done, nullptr));
    EXPECT_EQ(get(p("form.wfv")), kLong);
    ASSERT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    ASSERT_TRUE(WriteFile(h, "::", 2, &done, nullptr));
    ASSERT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    char back[16] = {};
    ASSERT_TRUE(ReadFile(h, back, sizeof back, &done, nullptr));
    EXPECT_EQ(std::string(back, done), "header::body");
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(get(p("form.wfv")), kLong);
    EXPECT_EQ(names(), std::vector<std::string>{"form.wfv"});

    h = PlatBeginReplaceFileW(w(p("form.wfv")).c_str());
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(WriteFile(h, kNew.data(), DWORD(kNew.size()), &done, nullptr));
    ASSERT_TRUE(PlatCommitReplaceFile(h));
    EXPECT_EQ(get(p("form.wfv")), kNew);
    // The commit closed the handle.
    EXPECT_FALSE(CloseHandle(h));
    // A plain file handle is no replacement: it is refused and left open.
    HANDLE plain = CreateFileW(w(p("form.wfv")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(PlatCommitReplaceFile(plain));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(CloseHandle(plain));
}

// A disk that fills up on the way, for a file replaced by a rename and for one written in place.
TEST_F(FileReplace, AFullDiskLeavesTheOldFile) {
    put(p("renamed.ini"), kShort);
    put(p("inplace.ini"), kShort);
    ASSERT_EQ(link(p("inplace.ini").c_str(), p("inplace2.ini").c_str()), 0);
    const std::string big(64 * 1024, 'x');
    {
        testsupport::FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(full.ok());
        for (const char* name : {"renamed.ini", "inplace.ini"}) {
            SCOPED_TRACE(name);
            SetLastError(0);
            EXPECT_FALSE(replace(p(name), big));
            EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
            // Written through the handle, the bytes past the room fail the write; the file is kept.
            HANDLE h = PlatBeginReplaceFileW(w(p(name)).c_str());
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            DWORD done = 0;
            const BOOL wrote = WriteFile(h, big.data(), DWORD(big.size()), &done, nullptr);
            if (wrote) EXPECT_FALSE(PlatCommitReplaceFile(h));
            else CloseHandle(h);
        }
    }
    EXPECT_EQ(get(p("renamed.ini")), kShort);
    EXPECT_EQ(get(p("inplace.ini")), kShort);
    EXPECT_EQ(get(p("inplace2.ini")), kShort);
    EXPECT_EQ(names(), (std::vector<std::string>{"inplace.ini", "inplace2.ini", "renamed.ini"}));
    EXPECT_EQ(journals(), 0u);
}

// The platform's writers of named files: a whole text at once, and an INI file's key (the file rewritten whole).
struct Writer {
    const char* name;
    bool (*write)(const std::string& path);
    std::string (*expect)(const std::string& old);   // the file's new contents
};
const Writer kWriters[] = {
    {"whole text", [](const std::string& path) { return PlatReplaceFileW(w(path).c_str(), kNew.data(), kNew.size()) != 0; },
     [](const std::string&) { return kNew; }},
    {"profile key",
     [](const std::string& path) { return WritePrivateProfileStringW(u"Main", u"k", u"2", w(path).c_str()) != 0; },
     [](const std::string& old) { return "[Main]\r\nk=2\r\n" + old.substr(std::strlen("[Main]\r\nk=1\r\n")); }},
};

// The file as a user's next command reads it: through the platform, which first mends what a stopped writer left.
std::string read_as_user(const std::string& path) {
    HANDLE h = CreateFileW(w(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<cannot open>";
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    CloseHandle(h);
    return out;
}

// What happens between a stopped write and the look at the file.
enum class Then { Nothing, Append, Edit, Read, OtherFolder, OtherState, Removed, Reborn };
const char* const kThenNames[] = {"then nothing",
                                  "then the user's append",
                                  "then the user's edit in place",
                                  "then a read of the file",
                                  "then a replacement elsewhere",
                                  "then a write of the file under another state folder",
                                  "then the file and its other name removed",
                                  "then another file at its inode number"};

// The next command: a process of its own, which looks for what killed writers left when it begins. It replaces
// the file `name` of the folder `dir`, named from there; its exit status.
int next_command(const std::string& dir, const std::string& name) {
    const pid_t child = fork();
    if (child == 0)
        _exit(chdir(dir.c_str()) == 0 && PlatReplaceFileW(w(name).c_str(), kShort.data(), kShort.size()) ? 0 : 3);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An editor writing where the file stands puts back the old text's byte where the file, as long as it, last
// differs from it; the file as it is then.
std::string edit_back(const std::string& path, const std::string& old) {
    std::string now = testsupport::read_whole_file(path);
    size_t at = now.size() == old.size() ? now.size() : 0;
    while (at > 0 && now[at - 1] == old[at - 1]) --at;
    if (at == 0) return now;
    now[at - 1] = old[at - 1];
    const int fd = open(path.c_str(), O_WRONLY);
    const bool wrote = fd >= 0 && pwrite(fd, &now[at - 1], 1, off_t(at - 1)) == 1;
    if (fd >= 0) close(fd);
    return wrote ? now : "<not edited>";
}

// Gives the file the next generation, as the file made next at its inode number would have: the same device and
// inode, another file. False where the file system keeps no generation or lets none be set.
bool next_generation(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    int generation = 0;   // the file systems read and write an int, whatever the request's size says
    const bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETVERSION, &generation) == 0 &&
                    (++generation, ioctl(fd, FS_IOC_SETVERSION, &generation) == 0);
    if (fd >= 0) close(fd);
    return ok;
}

// At each step a replacement stops at, by a kill or by a failure there: for a file replaced by a rename and for
// one written in place, longer or shorter than the new text or as long, by each writer, named from the root or
// from its folder. Then the user or the next command comes (a change of the user's own, a read, a replacement of
// another file from another folder, a write under another state folder, the file removed or another file given
// its inode number): the file is the old bytes or the new ones, with the user's change kept whole, a finished
// write is never put back, a journal of another file is never applied, its other name sees the same, and nothing
// else is left, in the folder or the journal.
TEST_F(FileReplace, AStopAtAnyStepLeavesTheOldFileOrTheNew) {
    const char* const kSteps[] = {"open", "room", "rename", "named", "torn", "written", "renamed"};
    const std::string kAdded = "; the user's note\r\n";
    const std::string kOtherState = "[Main]\r\nk=3\r\n";
    const std::string elsewhere = state_.dir() + "/elsewhere", otherState = state_.dir() + "/other-state";
    fs::create_directory(elsewhere);
    ASSERT_EQ(mkdir(otherState.c_str(), 0700), 0);
    bool reborn = true;   // the file system lets a file be given another generation
    int n = 0;
    for (const Writer& writer : kWriters) {
        for (const char* step : kSteps) {
            for (const bool inPlace : {false, true}) {
                // A named hidden file is made only on the way to a rename; only a file written in place is cut or
                // torn.
                if ((inPlace && std::strcmp(step, "named") == 0) ||
                    (!inPlace && (std::strcmp(step, "written") == 0 || std::strcmp(step, "torn") == 0)))
                    continue;
                for (const char* action : {"kill", "fail"}) {
                    for (const std::string* old : {&kShort, &kLong, &kSame}) {
                        for (const Then then : {Then::Nothing, Then::Append, Then::Edit, Then::Read, Then::OtherFolder,
                                                Then::OtherState, Then::Removed, Then::Reborn}) {
                            for (const bool relative : {false, true}) {
                                const bool killed = std::strcmp(action, "kill") == 0;
                                const bool finished = killed && std::strcmp(step, "renamed") == 0;
                                // What comes next matters where a kill leaves something for it: a journal (written in
                                // place, once the journal is made) or a named hidden file. Names matter to journals.
                                // The edit matters where it can make a finished write look half done: the old text as
                                // long as the new one. Another state folder, the file gone and another file at its
                                // inode number meet a journal of a write stopped half way and one of a finished
                                // write, named from the root.
                                const bool journal = killed && inPlace && std::strcmp(step, "open") != 0 &&
                                                     std::strcmp(step, "room") != 0;
                                const bool hidden = killed && std::strcmp(step, "named") == 0;
                                const bool lastWord = then == Then::OtherState || then == Then::Removed ||
                                                      then == Then::Reborn;
                                if ((then == Then::Edit) != (old == &kSame)) continue;
                                if (!journal && (relative || (then != Then::Nothing && then != Then::OtherFolder)))
                                    continue;
                                if (!journal && !hidden && then == Then::OtherFolder) continue;
                                if ((lastWord || then == Then::Edit) && relative) continue;
                                if (lastWord && std::strcmp(step, "torn") != 0 && !finished) continue;
                                if (then == Then::Reborn && !reborn) continue;
                                const std::string name = "file" + std::to_string(++n) + ".ini";
                                SCOPED_TRACE(std::string(writer.name) + ": " + step + " " + action +
                                             (inPlace ? " in place " : " by rename ") + name + " " +
                                             kThenNames[int(then)] + (relative ? ", named from its folder" : ""));
                                const std::string fresh = writer.expect(*old);
                                put(p(name), *old);
                                if (inPlace) {
                                    ASSERT_EQ(link(p(name).c_str(), p(name + ".2").c_str()), 0);
                                }
                                const pid_t child = fork();
                                ASSERT_GE(child, 0);
                                if (child == 0) {
                                    setenv("PLAT_FILE_FAULT_STEP", step, 1);
                                    setenv("PLAT_FILE_FAULT_ACTION", action, 1);
                                    setenv("PLAT_FILE_FAULT_FILE", name.c_str(), 1);
                                    if (relative && chdir(dir_.c_str()) != 0) _exit(4);
                                    _exit(writer.write(relative ? name : p(name)) ? 0 : 3);
                                }
                                int status = 0;
                                ASSERT_EQ(waitpid(child, &status, 0), child);
                                if (killed) {
                                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                                } else {
                                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
                                }
                                const std::string stopped = get(p(name));
                                std::string added, edited;
                                switch (then) {
                                case Then::Nothing: break;
                                case Then::Append:
                                    std::ofstream(p(name), std::ios::binary | std::ios::app) << kAdded;
                                    added = kAdded;
                                    break;
                                case Then::Edit: edited = edit_back(p(name), *old); break;
                                case Then::Read: read_as_user(p(name)); break;
                                case Then::OtherFolder:
                                    EXPECT_EQ(next_command(elsewhere, "other.ini"), 0);
                                    break;
                                case Then::OtherState: {
                                    const pid_t writer2 = fork();
                                    ASSERT_GE(writer2, 0);
                                    if (writer2 == 0) {
                                        setenv("PLAT_STATE_DIR", otherState.c_str(), 1);
                                        _exit(replace(p(name), kOtherState) ? 0 : 3);
                                    }
                                    ASSERT_EQ(waitpid(writer2, &status, 0), writer2);
                                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                                    break;
                                }
                                case Then::Removed:
                                    fs::remove(p(name));
                                    fs::remove(p(name + ".2"));
                                    EXPECT_EQ(next_command(elsewhere, "other.ini"), 0);
                                    break;
                                case Then::Reborn:
                                    reborn = next_generation(p(name));
                                    break;
                                }
                                if (then == Then::Reborn && !reborn) {
                                    read_as_user(p(name));   // its journal mended and gone before the next case
                                    continue;
                                }
                                const std::string now = read_as_user(p(name));
                                switch (then) {
                                case Then::Removed: EXPECT_FALSE(fs::exists(p(name))); break;
                                case Then::Reborn: EXPECT_EQ(now, stopped) << "a journal of another file applied"; break;
                                case Then::OtherState: EXPECT_EQ(now, kOtherState); break;
                                case Then::Edit:
                                    EXPECT_TRUE(now == *old || now == fresh || now == edited) << now.size() << " bytes";
                                    if (finished) {
                                        EXPECT_EQ(now, edited) << "a finished write put back";
                                    }
                                    break;
                                default:
                                    EXPECT_TRUE(now == *old + added || now == fresh + added) << now.size() << " bytes";
                                }
                                // A failure before the new bytes are the file's leaves the old ones.
                                if (!killed && std::strcmp(step, "renamed") != 0) {
                                    EXPECT_EQ(now, *old);
                                }
                                if (inPlace && then != Then::Removed) {
                                    EXPECT_EQ(get(p(name + ".2")), now);
                                }
                                // The next command sweeps what a kill left, wherever it writes.
                                if (hidden && then == Then::Nothing) {
                                    EXPECT_EQ(next_command(dir_, "next.ini"), 0);
                                }
                                if (then != Then::Removed) {
                                    EXPECT_EQ(get(p(name)), now);
                                }
                                EXPECT_EQ(journals(), 0u);
                                for (const std::string& left : names())
                                    EXPECT_TRUE(left.rfind("file", 0) == 0 || left == "next.ini") << left;
                            }
                        }
                    }
                }
            }
        }
    }
    if (!reborn) std::printf("(the file system keeps no generation that may be set: no file was given another)\n");
}

// Two processes write one file of two names in place while a third writes other such files and so mends journals
// in the same state folder, round after round: each write that succeeded is what the file holds until a later one,
// never a mix and never an older text put back.
TEST_F(FileReplace, WritersOfOneFileTakeTurnsAndNothingPutsAFinishedWriteBack) {
    constexpr int kRounds = 150;
    const auto text = [](int writer, int round) {
        return "[Main]\r\nwriter=" + std::to_string(writer) + "\r\nround=" + std::to_string(round) + "\r\n" +
               std::string(size_t(round * 37 % 5000), char('a' + writer));
    };
    put(p("shared.ini"), kLong);
    ASSERT_EQ(link(p("shared.ini").c_str(), p("shared-link.ini").c_str()), 0);
    for (const char* other : {"o1.ini", "o2.ini"}) {
        put(p(other), kLong);
        ASSERT_EQ(link(p(other).c_str(), (p(other) + ".2").c_str()), 0);
    }
    std::vector<pid_t> children;
    for (int writer = 0; writer < 3; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen[2] = {-1, -1};
            for (int round = 0; round < kRounds; ++round) {
                if (writer == 2) {
                    const std::string other = p(round % 2 ? "o1.ini" : "o2.ini");
                    if (!replace(other, text(writer, round)) || read_as_user(other + ".2") != text(writer, round))
                        _exit(10);
                    continue;
                }
                if (!replace(p("shared.ini"), text(writer, round))) _exit(11);
                // Read as a writer of the file would, between two writes (a reader that takes no turn may see one
                // half done, as with any file written where it stands).
                const int fd = open(p("shared-link.ini").c_str(), O_RDONLY);
                if (fd < 0 || flock(fd, LOCK_SH) != 0) _exit(16);
                const std::string now = get(p("shared-link.ini"));
                close(fd);
                const size_t at = now.find("writer="), r = now.find("round=");
                if (at == std::string::npos || r == std::string::npos) _exit(12);
                const int who = std::atoi(now.c_str() + at + 7), when = std::atoi(now.c_str() + r + 6);
                if (who < 0 || who > 1 || now != text(who, when)) _exit(13);            // a mix
                if (who == writer && when != round) _exit(14);                         // an older text of its own
                if (when < seen[who]) _exit(15);                                        // an older text of the other
                seen[who] = when;
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << child << ": " << status;
    }
    EXPECT_EQ(journals(), 0u);
}

// A journal is replayed only where no other user can have put it: one another user owns stays as it is, and a
// state folder others may write takes no journal (the write is refused, the file untouched).
TEST_F(FileReplace, NoJournalOfAnotherUserIsReplayed) {
    put(p("mine.ini"), kLong);
    ASSERT_EQ(link(p("mine.ini").c_str(), p("mine2.ini").c_str()), 0);
    if (geteuid() == 0) {
        // A writer stopped with the new text written over the old one but the file not yet cut: a mix.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("PLAT_FILE_FAULT_STEP", "written", 1);
            _exit(replace(p("mine.ini"), kNew) ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string mix = get(p("mine.ini"));
        ASSERT_NE(mix, kLong);
        ASSERT_NE(mix, kNew);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(state_.dir() + "/replacing"))
            if (e.path().extension() == ".journal") left.push_back(e.path().string());
        ASSERT_EQ(left.size(), 1u);
        // Given to another user, the journal is theirs: nothing of it is written into this user's file.
        ASSERT_EQ(chown(left[0].c_str(), 65534, 65534), 0);
        ASSERT_TRUE(replace(p("other.ini"), kShort));
        EXPECT_EQ(read_as_user(p("mine.ini")), mix);
        EXPECT_TRUE(fs::exists(left[0]));
        // This user's own journal mends it.
        ASSERT_EQ(chown(left[0].c_str(), 0, 0), 0);
        EXPECT_EQ(read_as_user(p("mine.ini")), kLong);
        EXPECT_FALSE(fs::exists(left[0]));
    }
    // A state folder that others may write could hold their journals: no file is written in place through it. A
    // process looks at its state folder once, so the shared one is a state folder of its own.
    const std::string shared = state_.dir() + "/shared-state";
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    setenv("PLAT_STATE_DIR", shared.c_str(), 1);
    SetLastError(0);
    EXPECT_FALSE(replace(p("mine.ini"), kNew));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    setenv("PLAT_STATE_DIR", state_.dir().c_str(), 1);
    EXPECT_EQ(get(p("mine.ini")), kLong);
    EXPECT_TRUE(replace(p("mine.ini"), kNew));
    EXPECT_EQ(get(p("mine2.ini")), kNew);
}

}  // namespace
