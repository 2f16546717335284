// Identities: the process's SID from the Linux user, tokens, and a thread that
// impersonates another user reaching that user's hive and losing administration.
#include "plat/win.h"
#include "support/fresh_state.h"

#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// These are the Windows pseudo-handles for the calling thread and process. Going through LONG_PTR
// widens the negative number to pointer size with its sign.
const HANDLE kThisThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));
const HANDLE kThisProcess = reinterpret_cast<HANDLE>(LONG_PTR(-1));

// Asks for the size first, then for the data, and checks that both calls agree on it. A failure
// gives an empty string, which matches no SID a caller compares it with.
std::string sid_text_of(HANDLE token) {
    DWORD need = 0;
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buf(need);
    DWORD got = 0;
    if (!GetTokenInformation(token, TokenUser, buf.data(), need, &got)) return "";
    EXPECT_EQ(got, need);
    // The SID lies inside buf, so buf has to live until the text has been made from it.
    PSID sid = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
    EXPECT_TRUE(IsValidSid(sid));
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return "";
    std::string out;
    // SID text is plain ASCII, so cutting each character to a char loses nothing.
    for (LPWSTR p = text; *p; ++p) out += char(*p);
    LocalFree(text);
    return out;
}

using Tokens = testsupport::StateTest;

TEST_F(Tokens, ProcessSidComesFromTheUid) {
    HANDLE t = nullptr;
    ASSERT_TRUE(OpenProcessToken(kThisProcess, TOKEN_QUERY, &t));
    // The last number is 1000 plus the uid: root gives 1000, and uid 1000 gives 2000.
    EXPECT_EQ(sid_text_of(t), "S-1-5-21-1820117521-2260376149-3090515327-" + std::to_string(1000 + getuid()));

    std::vector<BYTE> buf(64);
    DWORD got = 0;
    ASSERT_TRUE(GetTokenInformation(t, TokenUser, buf.data(), DWORD(buf.size()), &got));
    PSID sid = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
    // The five are 21, the three long numbers of the text above and the user's own number, which
    // is why index 4 is compared with the uid below.
    ASSERT_EQ(*GetSidSubAuthorityCount(sid), 5);
    EXPECT_EQ(*GetSidSubAuthority(sid, 0), 21u);
    EXPECT_EQ(*GetSidSubAuthority(sid, 4), 1000u + getuid());
    // The authority is six bytes with the highest first, so the 5 of S-1-5 is in the last one.
    EXPECT_EQ(GetSidIdentifierAuthority(sid)->Value[5], 5);
    EXPECT_TRUE(CloseHandle(t));

    // Without impersonation the thread has no token of its own, and reverting has nothing to hand
    // back.
    HANDLE none = nullptr;
    EXPECT_FALSE(OpenThreadToken(kThisThread, TOKEN_QUERY, TRUE, &none));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
    EXPECT_EQ(RevertToPrinterSelf(), nullptr);
}

TEST_F(Tokens, ImpersonatingThreadReachesTheClientsHive) {
    HKEY own = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &own,
                              nullptr), ERROR_SUCCESS);
    // The process's value is 1 and the client's will be 2, so any later read tells whose hive it
    // came from.
    const DWORD mine = 1;
    RegSetValueExW(own, u"Who", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mine), 4);
    RegCloseKey(own);

    std::string aliceSid;
    // Impersonation belongs to a thread, so the client gets one of its own and the test's thread
    // stays the process user. The SID is written there and read only after join().
    std::thread spooler([&] {
        HANDLE token = PlatCreateUserToken(u"alice-client");
        ASSERT_NE(token, nullptr);
        ASSERT_TRUE(ImpersonatePrinterClient(token));
        HANDLE t = nullptr;
        ASSERT_TRUE(OpenThreadToken(kThisThread, TOKEN_QUERY, TRUE, &t));
        aliceSid = sid_text_of(t);
        CloseHandle(t);
        WCHAR who[64];
        DWORD cch = 64;
        ASSERT_TRUE(GetUserNameW(who, &cch));
        EXPECT_EQ(std::u16string(who), u"alice-client");

        DWORD cb = 4, v = 0;
        HKEY k = nullptr;
        // HKEY_CURRENT_USER is now the client's: the process user's value is not there.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
        // The same key path is created again, this time in the client's hive, which the process
        // reads through HKEY_USERS at the end.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                  nullptr), ERROR_SUCCESS);
        const DWORD hers = 2;
        EXPECT_EQ(RegSetValueExW(k, u"Who", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hers), 4), ERROR_SUCCESS);
        RegCloseKey(k);
        // An ordinary user: the machine hive is read-only, printers are not administered.
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  ERROR_ACCESS_DENIED);
        // Opening the root itself asks for no right to write, so it succeeds. The refusal comes
        // only when a value is set through it.
        HKEY lm = nullptr;
        EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, nullptr, &lm), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(lm, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hers), 4), ERROR_ACCESS_DENIED);
        RegCloseKey(lm);

        // Reverting hands the token back to the caller. The thread then sees the process user's
        // hive again, with the 1 written before it started.
        HANDLE back = RevertToPrinterSelf();
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvane", 0, KEY_READ, &k), ERROR_SUCCESS);
        EXPECT_EQ(RegQueryValueExW(k, u"Who", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb), ERROR_SUCCESS);
        EXPECT_EQ(v, mine);
        RegCloseKey(k);
        EXPECT_TRUE(ImpersonatePrinterClient(back));
        EXPECT_FALSE(CloseHandle(back));   // consumed by ImpersonatePrinterClient
        RevertToPrinterSelf();
    });
    spooler.join();
    // rfind with position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(aliceSid.rfind("S-1-5-21-", 0), 0u);
    EXPECT_NE(aliceSid, "S-1-5-21-1820117521-2260376149-3090515327-" + std::to_string(1000 + getuid()));

    // The process reaches the client's values under HKEY_USERS by her SID.
    std::u16string path(aliceSid.begin(), aliceSid.end());
    path += u"\\Software\\Halvane";
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD v = 0, cb = 4;
    EXPECT_EQ(RegQueryValueExW(k, u"Who", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &cb), ERROR_SUCCESS);
    EXPECT_EQ(v, 2u);
    RegCloseKey(k);
    // Parent steps in a key name lead nowhere: the name is simply not found.
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"..\\..\\etc", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

}  // namespace

namespace {

// A file's owner is the process's user; a folder made with an owner-only descriptor is its owner's alone, and
// other descriptors are refused or leave the folder as any other; a link is not opened in place of its target.
TEST_F(Tokens, FileOwnersAndOwnerOnlyFolders) {
    const std::string dir = state_.dir() + "/sd";
    // ok tells whether the text converts at all. Where it does, a mode of 0700 is expected
    // exactly, and 0 stands for a folder that keeps some right for the group or others. OW is the
    // owner, CO the creator and WD everyone.
    const struct { const char16_t* sddl; BOOL ok; mode_t mode; } cases[] = {
        {u"D:P(A;OICI;FA;;;OW)", TRUE, 0700},
        {u"D:P(A;;FA;;;OW)(A;OICI;GA;;;CO)", TRUE, 0700},
        {u"D:P(A;OICI;FA;;;OW)(A;OICI;FR;;;WD)", TRUE, 0},   // others may read: not owner-only
        {u"D:(A;OICI;FA;;;OW)", TRUE, 0},                     // not protected
        {u"O:BAD:P(A;;FA;;;OW)", FALSE, 0},
        {u"D:P(D;;FA;;;WD)", FALSE, 0},
        {u"D:P(A;;FA;;;S-1-5-21-1)", FALSE, 0},
        {u"D:P(A;;FA;;;OW", FALSE, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sddl, c.sddl + std::char_traits<char16_t>::length(c.sddl)));
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_EQ(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl, SDDL_REVISION_1, &sd, nullptr), c.ok);
        if (!c.ok) continue;
        SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
        // Only the accepted texts advance n, so the folders made are sd0 to sd3 and no name is
        // used twice.
        const std::string path = dir + std::to_string(n++);
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), &sa));
        // sa only points to the descriptor, so it may be freed once the folder exists and not
        // before.
        LocalFree(sd);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        if (c.mode) { EXPECT_EQ(st.st_mode & 0777, c.mode); }
        else { EXPECT_NE(st.st_mode & 0077, 0u) << "left to the default"; }
    }

    const std::string file = state_.dir() + "/owned.txt", link = state_.dir() + "/link.txt";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The owner SID returned points into sd, so it is compared before sd is freed. The token's SID
    // likewise lives in buf.
    ASSERT_EQ(GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd),
              DWORD(ERROR_SUCCESS));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(kThisProcess, TOKEN_QUERY, &token));
    std::vector<BYTE> buf(256);
    DWORD got = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buf.data(), DWORD(buf.size()), &got));
    EXPECT_TRUE(EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid));
    CloseHandle(token);
    LocalFree(sd);
    // The same valid handle with another kind of information is refused, so callers can ask this
    // function for the owner only.
    EXPECT_EQ(GetSecurityInfo(h, SE_FILE_OBJECT, 4, &owner, nullptr, nullptr, nullptr, &sd),
              DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(h);

    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    EXPECT_EQ(CreateFileA(link.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANT_RESOLVE_FILENAME));
    // The same link opens without the flag, which shows that the refusal above came from the flag
    // and not from the link or its target.
    h = CreateFileA(link.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << "followed without the flag";
    CloseHandle(h);
}

}  // namespace
