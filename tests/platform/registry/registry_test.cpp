// Registry hives: value types and the size protocol, access rights, keys and
// their enumeration, and damaged store files reported without being touched.
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Fixture whose tests drive the registry calls and look at the same store from outside: hive()
// names the file behind HKEY_LOCAL_MACHINE, so a test can read, damage or remove it between two
// calls. The state folder comes from StateTest through state_.
class Registry : public testsupport::StateTest {
protected:
    // Returns an open handle that the caller must close. A failure is recorded with EXPECT, since
    // ASSERT cannot be used in a function that returns a value, so the test then runs on with
    // whatever is in k, which starts as null.
    HKEY create(HKEY root, const char16_t* path, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY k = nullptr;
        DWORD disp = 0;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, sam, nullptr, &k, &disp), ERROR_SUCCESS);
        return k;
    }
    std::string hive() const { return state_.dir() + "/registry/machine.hive"; }
};

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// alone does not prove that the file exists.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Truncates and rewrites the file in place instead of renaming a new one over it. The stream is a
// temporary, so the data is flushed and closed when the statement ends and the next call sees all
// of it.
void write_file(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

struct TypeCase {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
};
// The sizes run 6, 8, 10, 4, 5 and 0 bytes. The test stores them one after another under the same
// value name, so each step must replace the old type and length as well, for instance shrinking
// from 10 bytes to 4.
const TypeCase kTypes[] = {
    {"REG_SZ", REG_SZ, {'A', 0, 'b', 0, 0, 0}},
    {"REG_EXPAND_SZ", REG_EXPAND_SZ, {'%', 0, 'X', 0, '%', 0, 0, 0}},
    {"REG_MULTI_SZ", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
    {"REG_DWORD", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
    {"REG_BINARY", REG_BINARY, {0, 1, 2, 0xFF, 0xFE}},
    {"empty REG_BINARY", REG_BINARY, {}},
};

TEST_F(Registry, ValueTypesFollowTheSizeProtocol) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Test");
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RegSetValueExW(k, u"V", 0, c.type, c.data.data(), DWORD(c.data.size())), ERROR_SUCCESS);
        DWORD type = 0, cb = 0;
        // A null buffer reports the size.
        ASSERT_EQ(RegQueryValueExW(k, u"V", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(cb, c.data.size());
        // Four bytes larger than the value, so the buffer is not empty even for the empty
        // REG_BINARY. A null pointer would turn the read below into a size query. The 0xCC fill
        // makes a stray write visible.
        std::vector<BYTE> buf(c.data.size() + 4, 0xCC);
        // An empty value has no shorter buffer to try: size() - 1 would wrap around to a huge
        // number.
        if (!c.data.empty()) {
            // A short buffer gives ERROR_MORE_DATA and the size, and is left alone.
            cb = DWORD(c.data.size() - 1);
            EXPECT_EQ(RegQueryValueExW(k, u"V", nullptr, nullptr, buf.data(), &cb), ERROR_MORE_DATA);
            EXPECT_EQ(cb, c.data.size());
            EXPECT_EQ(buf[0], 0xCC);
        }
        // The call gets the whole buffer size and must lower it to the value's own: for the
        // REG_DWORD case cb goes in as 8 and comes back as 4.
        cb = DWORD(buf.size());
        EXPECT_EQ(RegQueryValueExW(k, u"V", nullptr, &type, buf.data(), &cb), ERROR_SUCCESS);
        EXPECT_EQ(cb, c.data.size());
        EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + cb), c.data);
    }
    DWORD cb = 4;
    BYTE b[4];
    EXPECT_EQ(RegQueryValueExW(k, u"Missing", nullptr, nullptr, b, &cb), ERROR_FILE_NOT_FOUND);
    // With a buffer but no size pointer the call cannot know how much it may write, so this is a
    // bad argument even though V exists.
    EXPECT_EQ(RegQueryValueExW(k, u"V", nullptr, nullptr, b, nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

TEST_F(Registry, AnsiFormsConvertStringsOnly) {
    HKEY k = create(HKEY_CURRENT_USER, u"Software\\Test");
    const char text[] = "Caf\xE9";   // code page 1252
    // sizeof text is 5, four characters and the terminator, so the terminator is stored as part of
    // the value.
    ASSERT_EQ(RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    WCHAR w[8] = {};
    DWORD cb = sizeof w;
    ASSERT_EQ(RegQueryValueExW(k, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(w), &cb), ERROR_SUCCESS);
    // Five UTF-16 units of two bytes each: the size counts the converted text and its terminator,
    // not the 5 bytes passed in.
    EXPECT_EQ(cb, 10u);
    EXPECT_EQ(std::u16string(w), u"Caf\u00E9");
    char a[8] = {};
    cb = 0;
    ASSERT_EQ(RegQueryValueExA(k, "Name", nullptr, nullptr, nullptr, &cb), ERROR_SUCCESS);
    // The ANSI size query answers for the text after conversion back, 5 bytes, not the 10 stored.
    // The next call passes this cb on unchanged, so it also proves that a buffer of exactly the
    // reported size is enough.
    EXPECT_EQ(cb, 5u);
    ASSERT_EQ(RegQueryValueExA(k, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(a), &cb), ERROR_SUCCESS);
    EXPECT_STREQ(a, text);
    const BYTE bin[3] = {1, 2, 3};
    ASSERT_EQ(RegSetValueExA(k, "Bin", 0, REG_BINARY, bin, 3), ERROR_SUCCESS);
    cb = sizeof a;
    ASSERT_EQ(RegQueryValueExA(k, "Bin", nullptr, nullptr, reinterpret_cast<BYTE*>(a), &cb), ERROR_SUCCESS);
    // Binary data is not text, so three bytes stay three. Conversion to wide characters would have
    // made them six.
    EXPECT_EQ(cb, 3u);
    RegCloseKey(k);
}

TEST_F(Registry, HandlesKeepTheirAccessRights) {
    // Makes the key and drops the full-access handle at once, so that the two handles opened below
    // carry nothing but the rights they ask for.
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\Rights"));
    HKEY ro = nullptr, wo = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Rights", 0, KEY_READ, &ro), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Rights", 0, KEY_SET_VALUE, &wo), ERROR_SUCCESS);
    DWORD v = 7, cb = 4;
    EXPECT_EQ(RegSetValueExW(ro, u"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegSetValueExW(wo, u"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    // X exists by now, written through this same handle, so the refusal comes from the missing
    // query right and not from a missing value. The read-only handle then reads it.
    EXPECT_EQ(RegQueryValueExW(wo, u"X", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExW(ro, u"X", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(ro, u"X"), ERROR_ACCESS_DENIED);
    RegCloseKey(ro);
    RegCloseKey(wo);
    // A closed handle is refused with an error when it is closed again.
    EXPECT_EQ(RegCloseKey(ro), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, KeysOpenCreateEnumerateAndDelete) {
    HKEY parent = create(HKEY_LOCAL_MACHINE, u"Software\\Tree");
    // Created out of order on purpose: the enumeration below must return them sorted, not in the
    // order of creation.
    for (const char16_t* n : {u"beta", u"Alpha", u"gamma"}) RegCloseKey(create(parent, n));
    HKEY again = nullptr;
    DWORD disp = 0;
    // The path differs in case from the created one at each level, so a lookup that minds case
    // would make new keys and report a different disposition.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\tree\\ALPHA", 0, nullptr, 0, KEY_READ, nullptr, &again,
                              &disp), ERROR_SUCCESS);
    EXPECT_EQ(disp, DWORD(REG_OPENED_EXISTING_KEY));   // names compare without case
    RegCloseKey(again);

    std::vector<std::u16string> names;
    WCHAR name[16];
    for (DWORD i = 0;; ++i) {
        // cch is the buffer size going in and the name's length without terminator coming out. It
        // must be set again on each turn, or the room would shrink to the length of the last name.
        DWORD cch = 16;
        LSTATUS e = RegEnumKeyExW(parent, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (e == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(e, ERROR_SUCCESS);
        EXPECT_EQ(cch, std::u16string(name).size());
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    DWORD small = 5;   // "Alpha" and its terminator need 6
    EXPECT_EQ(RegEnumKeyExW(parent, 0, name, &small, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    // Values enumerate in the order they were set; a short data buffer reports its size.
    const DWORD one = 1;
    const BYTE blob[6] = {1, 2, 3, 4, 5, 6};
    RegSetValueExW(parent, u"Zed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegSetValueExW(parent, u"Ann", 0, REG_BINARY, blob, 6);
    DWORD cch = 16, type = 0, cb = 2;
    BYTE data[8];
    // Index 1 is Ann, the second value set, although it sorts before Zed. Its 6 bytes do not fit
    // in the 2 offered, so cb comes back as 6.
    EXPECT_EQ(RegEnumValueW(parent, 1, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, 6u);
    cch = 16;
    cb = 8;
    ASSERT_EQ(RegEnumValueW(parent, 0, name, &cch, nullptr, &type, data, &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Zed");
    EXPECT_EQ(type, DWORD(REG_DWORD));
    cch = 16;
    // Two values were set, at indexes 0 and 1, so index 2 is the first one past the end.
    EXPECT_EQ(RegEnumValueW(parent, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    HKEY gone = nullptr;
    // Held open across the deletion below, to see what a handle answers once its key is gone.
    ASSERT_EQ(RegOpenKeyExW(parent, u"gamma", 0, KEY_READ, &gone), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Tree"), ERROR_ACCESS_DENIED);   // it has subkeys
    EXPECT_EQ(RegDeleteKeyW(parent, u"gamma"), ERROR_SUCCESS);
    // The value x was never set, so a live key would answer ERROR_FILE_NOT_FOUND.
    // ERROR_KEY_DELETED shows that the key itself is checked first.
    EXPECT_EQ(RegQueryValueExW(gone, u"x", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(parent, u"gamma"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(gone);

    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nothing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    // A leading backslash and an empty component in the middle are malformed paths, told apart
    // from a key that does not exist. A single trailing backslash is accepted, as the last open
    // shows.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Software", 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\\\Tree", 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
    ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\Tree\\", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    RegCloseKey(parent);
}

// Writes values P0..P<n-1> one update at a time, racing the other writer.
int child_writer(int argc, char** argv) {
    // argv holds just the arguments, with no program name: argv[0] is the prefix of the value
    // names and argv[1] the count. Exit codes 2, 3 and 4 tell bad arguments, a failed create and a
    // failed write apart.
    if (argc < 2) return 2;
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
        return 3;
    const int n = std::atoi(argv[1]);
    for (int i = 0; i < n; ++i) {
        std::string name = std::string(argv[0]) + std::to_string(i);
        // Widens byte by byte, which is right for the ASCII letters and digits used here.
        std::u16string w(name.begin(), name.end());
        const DWORD v = DWORD(i);
        if (RegSetValueExW(k, w.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4)) return 4;
    }
    RegCloseKey(k);
    return 0;
}
// Ties the name to the function. The string must match the one given to run_child.
const testsupport::ChildRegistrar kWriter("registry-writer", child_writer);

// Counts the values of the race key by enumerating until a call fails. A key that cannot be opened
// counts as 0, so a failure shows up as a wrong total instead of passing.
DWORD race_values() {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Race", 0, KEY_READ, &k) != ERROR_SUCCESS) return 0;
    DWORD count = 0;
    WCHAR name[16];
    // Names such as "A39" fit easily in 16 characters. cch is reset in the step expression because
    // each call overwrites it.
    for (DWORD cch = 16; RegEnumValueW(k, count, name, &cch, nullptr, nullptr, nullptr, nullptr) == 0; cch = 16) ++count;
    RegCloseKey(k);
    return count;
}

TEST_F(Registry, ConcurrentProcessesLoseNoUpdate) {
    int rcA = -1, rcB = -1;
    // run_child returns the child's exit code, so it waits for the child. Each call gets a thread
    // of its own to make the two children overlap.
    std::thread a([&] { rcA = testsupport::run_child("registry-writer", {"A", "40"}); });
    std::thread b([&] { rcB = testsupport::run_child("registry-writer", {"B", "40"}); });
    a.join();
    b.join();
    ASSERT_EQ(rcA, 0);
    ASSERT_EQ(rcB, 0);
    // The prefixes A and B keep the names apart, 40 + 40. If one writer saved a copy of the store
    // read before the other's update, that update would vanish and the total would fall short.
    EXPECT_EQ(race_values(), 80u);
}

// The store's lock file is opened once per process and shared by its threads: threads of this
// process, readers among them, and another process still take their turns.
TEST_F(Registry, ConcurrentThreadsAndAProcessLoseNoUpdate) {
    int rcChild = -1;
    std::thread child([&] { rcChild = testsupport::run_child("registry-writer", {"C", "30"}); });
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<int> rc(4, -1);
    for (int t = 0; t < 3; ++t) {
        // t is captured by value because the loop variable changes while the threads run. The
        // prefixes become T, U and V, distinct from the child's C.
        threads.emplace_back([&, t] {
            std::string prefix(1, char('T' + t));
            char* argv[] = {prefix.data(), const_cast<char*>("30")};
            rc[size_t(t)] = child_writer(2, argv);
        });
    }
    // Opens may fail until a writer has created the key, so the result is not checked. The thread
    // is there to contend for the store's lock.
    threads.emplace_back([&] {   // a reader racing the writers
        rc[3] = 0;
        for (int i = 0; i < 200; ++i) {
            HKEY k = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Race", 0, KEY_READ, &k) == ERROR_SUCCESS) RegCloseKey(k);
        }
    });
    for (auto& t : threads) t.join();
    child.join();
    EXPECT_EQ(rcChild, 0);
    for (int r : rc) EXPECT_EQ(r, 0);
    // Three threads and one child, 30 values each.
    EXPECT_EQ(race_values(), 120u);
}

// Bitwise CRC-32 in its reflected form over s from offset from to the end. The inversion at the
// start and at the end makes the sum of an empty range 0.
DWORD crc32(const std::string& s, size_t from) {
    DWORD c = 0xFFFFFFFFu;
    for (size_t i = from; i < s.size(); ++i) {
        // The cast keeps a byte of 0x80 or above from being sign-extended, which would disturb the
        // upper 24 bits.
        c ^= BYTE(s[i]);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A well-sealed header around a payload, so that the reader's own bounds are what refuse it.
std::string sealed(const std::string& payload) {
    // The header is 24 bytes: four of magic and five 32-bit words, with the payload size at offset
    // 8 and the payload's checksum at offset 16. A payload of 12 bytes gives a store of 36.
    std::string h = "VRGS";
    // Writes the low byte first whatever the machine's byte order: 12 becomes 0C 00 00 00.
    auto put32 = [&](DWORD v) { for (int i = 0; i < 4; ++i) h.push_back(char(v >> (8 * i))); };
    put32(1);
    put32(DWORD(payload.size()));
    put32(0);
    put32(crc32(payload, 0));
    put32(0);
    return h + payload;
}

TEST_F(Registry, DamagedStoreIsReportedAndLeftIntact) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Keep");
    const DWORD v = 42;
    ASSERT_EQ(RegSetValueExW(k, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    const std::string good = read_file(hive());
    // More than the 24-byte header, so there is a payload to damage.
    ASSERT_GT(good.size(), 24u);

    struct Damage {
        const char* what;
        std::string image;
        LSTATUS expected;
    };
    std::string flipped = good;
    // Flips one bit near the end and keeps the length, so a size check alone would not notice.
    flipped[flipped.size() - 3] ^= 0x40;
    std::string version = good;
    // Byte 4 is the low byte of the version word, which sealed() writes as 1. Another version gets
    // an error of its own, distinct from damage.
    version[4] = 2;
    // The payloads given to sealed() carry explicit lengths because they contain zero bytes, which
    // would otherwise end the string early.
    const Damage kDamage[] = {
        {"payload byte changed", flipped, ERROR_REGISTRY_CORRUPT},
        {"cut short", good.substr(0, good.size() - 5), ERROR_REGISTRY_CORRUPT},
        {"bytes appended", good + "xx", ERROR_REGISTRY_CORRUPT},
        {"empty file", "", ERROR_REGISTRY_CORRUPT},
        {"wrong magic", "XRGS" + good.substr(4), ERROR_REGISTRY_CORRUPT},
        {"newer version", version, ERROR_BADDB},
        {"value count beyond the data", sealed(std::string("\0\0\xFF\xFF\xFF\x7F\0\0\0\0", 10)), ERROR_REGISTRY_CORRUPT},
        {"root with a name", sealed(std::string("\x01\0A\0\0\0\0\0\0\0\0\0", 12)), ERROR_REGISTRY_CORRUPT},
    };
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.what);
        write_file(hive(), d.image);
        DWORD out = 0, cb = 4;
        EXPECT_EQ(RegQueryValueExW(k, u"Answer", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &cb), d.expected);
        const DWORD w = 7;
        // Changing a value means loading the store first. If a failed load were taken for an empty
        // store, this write would replace all the other keys with a single value.
        EXPECT_EQ(RegSetValueExW(k, u"Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&w), 4), d.expected);
        HKEY sub = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub,
                                  nullptr), d.expected);
        EXPECT_EQ(read_file(hive()), d.image);   // never replaced, never half-read
    }
    // The same handle works again once the good bytes are back, so the error belongs to the file's
    // present content and does not stick to the handle or the process.
    write_file(hive(), good);
    DWORD out = 0, cb = 4;
    EXPECT_EQ(RegQueryValueExW(k, u"Answer", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &cb), ERROR_SUCCESS);
    EXPECT_EQ(out, 42u);
    RegCloseKey(k);
}

// A name the store's reader would refuse must never be written: it would make the whole hive, and every
// key in it, read as damaged. Every way into a hive refuses it and leaves the hive as it was.
TEST_F(Registry, NamesBeyondTheLimitsAreRefusedAndTheHiveStaysReadable) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Test");
    ASSERT_EQ(RegSetValueExW(k, u"Kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4), ERROR_SUCCESS);
    // 256 and 16384 are one above the longest key name and value name the Windows registry allows.
    // The deep path has 520 one-letter components, each of them valid, so only the nesting can be
    // at fault. Its trailing backslash is allowed.
    const std::u16string longKey(256, u'k'), longValue(16384, u'v'), deep = [] {
        std::u16string p;
        for (int i = 0; i < 520; ++i) p += u"d\\";
        return p;
    }();
    // 10 + 300 characters without a backslash, so as a key name it is a single component above
    // 255.
    const std::u16string port = u"file:/tmp/" + std::u16string(300, u'p');
    struct Case {
        const char* what;
        std::function<LSTATUS()> write;
    };
    const Case kCases[] = {
        {"a key name of 256 characters",
         [&] {
             HKEY c = nullptr;
             return RegCreateKeyExW(k, longKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &c, nullptr);
         }},
        {"keys nested past the reader's depth",
         [&] {
             HKEY c = nullptr;
             const LSTATUS e = RegCreateKeyExW(k, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &c, nullptr);
             if (c) RegCloseKey(c);
             return e;
         }},
        {"a value name of 16384 characters",
         [&] { return RegSetValueExW(k, longValue.c_str(), 0, REG_BINARY, nullptr, 0); }},
        {"a port whose key name is too long",
         [&] {
             // This call reports through a flag and the last error. Both are folded into one
             // status so that the loop can compare it like the registry results.
             return testsupport::InstallVarnelQueue(u"Long Port", u"D", u"/nonexistent", port.c_str())
                        ? LSTATUS(ERROR_SUCCESS)
                        : LSTATUS(GetLastError());
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each case. The comparison after the call also catches partial work,
        // such as the first levels of the deep path being created before the refusal.
        const std::string before = read_file(hive());
        EXPECT_EQ(c.write(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(read_file(hive()), before);
        DWORD v = 0, cb = sizeof v;
        EXPECT_EQ(RegQueryValueExW(k, u"Kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb), ERROR_SUCCESS);
    }
    RegCloseKey(k);
}

// A writer killed between making its temporary copy and renaming it leaves the copy behind: the next
// process to use the store removes it under the store's lock, and it is never taken for the store.
TEST_F(Registry, TemporaryCopiesOfAKilledWriterAreRemoved) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Keep");
    const DWORD v = 42;
    ASSERT_EQ(RegSetValueExW(k, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    RegCloseKey(k);
    // Left by writers of an earlier process; a file of another name beside the store stays.
    for (const char* tail : {".tmpAb12Cd", ".tmpzzzzzz"}) write_file(hive() + tail, read_file(hive()) + "torn");
    // Shares the store's name as a prefix but not the .tmp tail, so a clean-up that matches too
    // widely would delete it.
    write_file(hive() + ".keep", "mine");
    // Needs a new process because this one has already used the store. The result 42 also shows
    // that the child read the real store, since the copies have extra bytes at the end.
    ASSERT_EQ(testsupport::run_child("reg_read_answer"), 42);
    EXPECT_FALSE(std::filesystem::exists(hive() + ".tmpAb12Cd"));
    EXPECT_FALSE(std::filesystem::exists(hive() + ".tmpzzzzzz"));
    EXPECT_TRUE(std::filesystem::exists(hive() + ".keep"));
}

// Reads Software\Keep "Answer" of the machine hive; its value is the exit code, 100 + the error otherwise.
int child_reg_read_answer(int, char**) {
    // The exit status keeps 8 bits, so errors are folded into 100 to 199: ERROR_FILE_NOT_FOUND, 2,
    // becomes 102. Values stored for this child must stay below 100 to be told apart from errors.
    HKEY k = nullptr;
    LSTATUS e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Keep", 0, KEY_READ, &k);
    if (e != ERROR_SUCCESS) return int(100 + (e % 100));
    DWORD out = 0, cb = 4;
    e = RegQueryValueExW(k, u"Answer", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &cb);
    RegCloseKey(k);
    return e == ERROR_SUCCESS ? int(out) : int(100 + (e % 100));
}
const testsupport::ChildRegistrar kRegReadAnswer("reg_read_answer", child_reg_read_answer);

// Writes Software\Keep "Answer" of the machine hive from argv[0]; the error is the exit code.
int child_reg_write_answer(int, char** argv) {
    // argv[0] is the value in decimal, as text.
    HKEY k = nullptr;
    LSTATUS e = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Keep", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (e != ERROR_SUCCESS) return int(e % 100);
    const DWORD v = DWORD(std::atoi(argv[0]));
    e = RegSetValueExW(k, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    RegCloseKey(k);
    return int(e % 100);
}
const testsupport::ChildRegistrar kRegWriteAnswer("reg_write_answer", child_reg_write_answer);

// A store is written only when a change changes it, and this process's copy of it answers reads only
// while the file is the one it read: another process's write is seen at the next read.
TEST_F(Registry, AStoreIsRewrittenOnlyWhenItChangesAndReadAgainWhenAnotherProcessWritesIt) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Keep");
    auto set = [&](DWORD v) { return RegSetValueExW(k, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4); };
    // DWORD(-1) stands for any failed read, so the test must not store that value.
    auto get = [&] {
        DWORD out = 0, cb = 4;
        return RegQueryValueExW(k, u"Answer", nullptr, nullptr, reinterpret_cast<BYTE*>(&out), &cb) == ERROR_SUCCESS
                   ? out : DWORD(-1);
    };
    // An update renames a new file over the store, so a changed inode number means that it was
    // rewritten. 0 means that there is no file.
    auto inode = [&] {
        struct stat st {};
        return stat(hive().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    ASSERT_EQ(set(42), ERROR_SUCCESS);
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    // Setting the value it already has, and deleting one that is absent, both leave the content as
    // it was, so neither may replace the file.
    EXPECT_EQ(set(42), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(k, u"Absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(inode(), written);   // the same file: nothing was written
    EXPECT_EQ(get(), 42u);
    EXPECT_EQ(set(43), ERROR_SUCCESS);
    EXPECT_NE(inode(), written);
    EXPECT_EQ(get(), 43u);

    // Two rounds, so that the copy made by the first new read must itself be found out of date.
    // Both values are four bytes wide, so a look at the value's size would not reveal the change.
    for (const char* v : {"44", "45"}) {
        SCOPED_TRACE(v);
        ASSERT_EQ(testsupport::run_child("reg_write_answer", {v}), 0);
        EXPECT_EQ(get(), DWORD(std::atoi(v)));
    }
    // A store removed behind this process's back reads as the empty store it now is.
    std::filesystem::remove(hive());
    // The open handle does not keep the old content alive: the cached copy goes with the file it
    // was read from.
    EXPECT_EQ(get(), DWORD(-1));
    RegCloseKey(k);
}

// Another user (root, say) writing the store keeps it its owner's, with its mode.
TEST_F(Registry, ARewriteKeepsTheStoresOwnerAndMode) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Keep");
    const DWORD v = 42;
    ASSERT_EQ(RegSetValueExW(k, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    ASSERT_EQ(chmod(hive().c_str(), 0640), 0);
    // Giving a file to another user takes root, so an ordinary user's run checks the mode alone.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(hive().c_str(), 4321, 4322), 0);
    }
    const DWORD w = 7;
    // A value that is not there yet, because setting an unchanged one would not rewrite the store
    // and the test would prove nothing.
    ASSERT_EQ(RegSetValueExW(k, u"Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&w), 4), ERROR_SUCCESS);
    RegCloseKey(k);
    struct stat st{};
    ASSERT_EQ(stat(hive().c_str(), &st), 0);
    // Masks off the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
}

// In a state folder that cannot be written, the stores still read; a write fails as access denied.
// The child sees the folder through a read-only mount of its own; 77 when it cannot make one.
int child_reg_read_only(int, char**) {
    const char* state = std::getenv("PLAT_STATE_DIR");
    if (!state || !testsupport::private_mount(state, "")) return 77;
    // Reading comes first. Its code, 100 or more on error, is passed on, so it cannot be mistaken
    // for 50, 51 or 77.
    const int got = child_reg_read_answer(0, nullptr);
    if (got != 42) return got;
    HKEY k = nullptr;
    // Opening with full access must succeed even here. The refusal is expected at the write, where
    // the store would have to change.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Keep", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return 50;
    const DWORD w = 7;
    const LSTATUS e = RegSetValueExW(k, u"Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&w), 4);
    RegCloseKey(k);
    return e == ERROR_ACCESS_DENIED ? 0 : 51;
}
const testsupport::ChildRegistrar kRegReadOnly("reg_read_only", child_reg_read_only);

TEST_F(Registry, AReadOnlyStateFolderStillReads) {
    HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Keep");
    const DWORD v = 42;
    ASSERT_EQ(RegSetValueExW(k, u"Answer", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    RegCloseKey(k);
    // The lock file is what a reader must not need to create or open for writing.
    std::filesystem::remove(hive() + ".lock");
    // Runs in a child because the read-only mount must not cover the folder the test itself still
    // uses. 77 is turned into a skip, so that a missing mount facility does not count as a pass.
    const int rc = testsupport::run_child("reg_read_only");
    if (rc == 77) GTEST_SKIP() << "no mount namespace for a read-only folder here";
    EXPECT_EQ(rc, 0);
}

}  // namespace
