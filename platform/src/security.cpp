// Identities, tokens and SIDs. The process runs as the Linux user; its SID is
// S-1-5-21-1820117521-2260376149-3090515327-<1000 + uid>, so that every process
// of one user finds the same HKEY_USERS hive. A name that is no Linux user gets
// a relative id from a hash of the name, above the range that uids map to.
#include "plat/security.h"
#include "plat/memory.h"
#include "internal/handles.h"
#include "internal/identity.h"
#include "internal/state.h"
#include "internal/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::ident {

namespace {

// Builds an Identity with a binary and a text SID from a user name, and serves it through
// Win32-style token and SID calls. make does the building; process keeps one result for the whole
// process, while t_impersonated holds one per thread, which current prefers. A Token wraps a
// shared Identity behind a handle: the Open calls and PlatCreateUserToken insert one, and
// GetTokenInformation goes back through of_token to copy the SID out. The SID calls further down
// work on raw bytes and need no token.
constexpr DWORD kDomain[3] = {1820117521u, 2260376149u, 3090515327u};

// A uid without a passwd entry still gets a name, such as uid1000. The result is a std::string, so
// pw_name is copied out of buf before the stack buffer goes away.
std::string linux_user_name() {
    struct passwd pw, *res = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &res) == 0 && res) return res->pw_name;
    return "uid" + std::to_string(getuid());
}

// isLinuxUser becomes true only for the user running this process; another account's name gets a
// uid-based id but leaves it false. Uid 1000 gives 2000. The limit on the uid keeps the sum below
// 0x40000000, where hashed ids begin, so the two ranges can't overlap.
DWORD rid_for(const std::string& name, bool& isLinuxUser) {
    isLinuxUser = name == linux_user_name() && !name.empty();
    struct passwd pw, *res = nullptr;
    char buf[4096];
    if (getpwnam_r(name.c_str(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_uid < 0x3FFFFFFFu - 1000)
        return 1000 + DWORD(res->pw_uid);
    // 32-bit FNV-1a over the UTF-8 bytes, where unsigned wraparound is intended. The mask and the
    // fixed bit place the result in 0x40000000 to 0x7FFFFFFF. Changing this changes the SID of
    // each name that is hashed.
    DWORD h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return 0x40000000u | (h & 0x3FFFFFFFu);
}

std::shared_ptr<const Identity> make(const std::u16string& user) {
    auto id = std::make_shared<Identity>();
    id->user = user;
    bool self = false;
    DWORD rid = rid_for(to_utf8(user), self);
    id->linuxUser = self;
    const DWORD subs[5] = {21, kDomain[0], kDomain[1], kDomain[2], rid};
    // Revision 1, five sub-authorities, then authority 5 as six big-endian bytes. The
    // sub-authorities follow in little-endian order, so 21 becomes 15 00 00 00, and the whole SID
    // takes 8 + 5 * 4 = 28 bytes.
    id->sid = {1, 5, 0, 0, 0, 0, 0, 5};
    for (DWORD s : subs)
        for (int i = 0; i < 4; ++i) id->sid.push_back(BYTE(s >> (8 * i)));
    id->sidText = "S-1-5";
    for (DWORD s : subs) id->sidText += "-" + std::to_string(s);
    return id;
}

thread_local std::shared_ptr<const Identity> t_impersonated;

}  // namespace

std::shared_ptr<const Identity> for_user(const std::u16string& user) { return make(user); }

std::shared_ptr<const Identity> process() {
    static std::shared_ptr<const Identity> id;
    static std::mutex m;
    // The lock covers the first build and also later reads of id, so two threads can't both fill
    // it. An empty PLAT_USER counts as unset.
    std::lock_guard<std::mutex> g(m);
    // PLAT_USER lets a test's second process run as another user; it is read once.
    if (!id) {
        const char* env = std::getenv("PLAT_USER");
        id = make(from_utf8(env && *env ? std::string(env) : linux_user_name()));
    }
    return id;
}

std::shared_ptr<const Identity> impersonated() { return t_impersonated; }
std::shared_ptr<const Identity> current() { return t_impersonated ? t_impersonated : process(); }
void set_impersonation(std::shared_ptr<const Identity> id) { t_impersonated = std::move(id); }

// Being root is not enough: an identity made for another name fails the first test even when the
// process has uid 0. Otherwise the owner of the state directory administers it, and a failing stat
// means no.
bool administers(const Identity& id) {
    if (!id.linuxUser) return false;
    if (getuid() == 0) return true;
    struct stat st;
    return stat(state_dir().c_str(), &st) == 0 && st.st_uid == getuid();
}

bool current_administers() { return administers(*current()); }

}  // namespace plat::ident

namespace {

// Shares ownership of the identity, so a token stays usable after the thread that opened it
// changes its impersonation.
struct Token : plat::KObject {
    explicit Token(std::shared_ptr<const plat::ident::Identity> i) : KObject(plat::Kind::Token), id(std::move(i)) {}
    std::shared_ptr<const plat::ident::Identity> id;
};

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(LONG_PTR(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));

BOOL new_token(std::shared_ptr<const plat::ident::Identity> id, PHANDLE out) {
    *out = plat::handle_insert(std::make_shared<Token>(std::move(id)));
    return TRUE;
}

const SID* as_sid(PSID p) { return static_cast<const SID*>(p); }

}  // namespace

namespace plat::ident {
// The identity behind a token handle, for ImpersonatePrinterClient.
std::shared_ptr<const Identity> of_token(HANDLE h) {
    auto t = handle_as<Token>(h, Kind::Token);
    return t ? t->id : nullptr;
}
HANDLE token_handle(std::shared_ptr<const Identity> id) {
    HANDLE h = nullptr;
    new_token(std::move(id), &h);
    return h;
}
}  // namespace plat::ident

PLAT_EXPORT BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD, PHANDLE TokenHandle) {
    if (!TokenHandle) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (ProcessHandle != kCurrentProcess) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    // Takes process() rather than current(), so impersonation on the calling thread doesn't show
    // in the process token.
    return new_token(plat::ident::process(), TokenHandle);
}

PLAT_EXPORT BOOL OpenThreadToken(HANDLE ThreadHandle, DWORD, BOOL, PHANDLE TokenHandle) {
    if (!TokenHandle) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // Another thread's impersonation is not visible from here; only the caller's own.
    if (ThreadHandle != kCurrentThread) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    auto id = plat::ident::impersonated();
    if (!id) { SetLastError(ERROR_NO_TOKEN); return FALSE; }
    return new_token(std::move(id), TokenHandle);
}

PLAT_EXPORT BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS cls, LPVOID info, DWORD len,
                                     PDWORD ReturnLength) {
    auto id = plat::ident::of_token(TokenHandle);
    if (!id) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (cls != TokenUser) { SetLastError(ERROR_NOT_SUPPORTED); return FALSE; }
    if (!ReturnLength) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // The SID is stored right behind the TOKEN_USER in the same buffer. With a 16-byte TOKEN_USER
    // and a 28-byte SID, need is 44. It is reported before the buffer is checked, so a first call
    // with a null buffer learns the size.
    DWORD need = DWORD(sizeof(TOKEN_USER) + id->sid.size());
    *ReturnLength = need;
    if (!info || len < need) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return FALSE; }
    auto* p = static_cast<BYTE*>(info);
    std::memcpy(p + sizeof(TOKEN_USER), id->sid.data(), id->sid.size());
    TOKEN_USER tu{};
    // Points into the caller's own buffer; a copy of that buffer elsewhere would still point back
    // here.
    tu.User.Sid = p + sizeof(TOKEN_USER);
    tu.User.Attributes = 0;
    std::memcpy(p, &tu, sizeof tu);
    return TRUE;
}

PLAT_EXPORT BOOL IsValidSid(PSID pSid) {
    const SID* s = as_sid(pSid);
    return s && s->Revision == SID_REVISION && s->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

PLAT_EXPORT PSID_IDENTIFIER_AUTHORITY GetSidIdentifierAuthority(PSID pSid) {
    SetLastError(ERROR_SUCCESS);
    return &static_cast<SID*>(pSid)->IdentifierAuthority;
}

PLAT_EXPORT PUCHAR GetSidSubAuthorityCount(PSID pSid) {
    SetLastError(ERROR_SUCCESS);
    return &static_cast<SID*>(pSid)->SubAuthorityCount;
}

PLAT_EXPORT PDWORD GetSidSubAuthority(PSID pSid, DWORD n) {
    // n is not compared with the count, so the caller must keep it below GetSidSubAuthorityCount.
    // In a 28-byte SID the last one, n = 4, sits at offset 24.
    SetLastError(ERROR_SUCCESS);
    // Sub-authorities follow the 8-byte head; addressed from the bytes, not the declared array.
    return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * size_t(n));
}

PLAT_EXPORT BOOL ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid) {
    if (!StringSid) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!IsValidSid(Sid)) { SetLastError(ERROR_INVALID_SID); return FALSE; }
    const BYTE* b = static_cast<const BYTE*>(Sid);
    ULONGLONG auth = 0;
    // The authority is big-endian, unlike the sub-authorities: 00 00 00 00 00 05 gives 5 and the
    // text S-1-5. Values that need more than 32 bits are written as twelve hex digits instead.
    for (int i = 0; i < 6; ++i) auth = (auth << 8) | b[2 + i];
    char hex[32];
    std::string text = "S-1-";
    if (auth >> 32) {
        std::snprintf(hex, sizeof hex, "0x%012llX", (unsigned long long)auth);
        text += hex;
    } else {
        text += std::to_string(auth);
    }
    for (BYTE i = 0; i < b[1]; ++i) {
        DWORD v;
        std::memcpy(&v, b + 8 + 4 * i, 4);
        text += "-" + std::to_string(v);
    }
    std::u16string w = plat::from_utf8(text);
    // The caller owns this block and releases it with LocalFree; the extra character is the
    // terminator.
    auto* out = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (w.size() + 1) * sizeof(WCHAR)));
    if (!out) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return FALSE; }
    std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    *StringSid = out;
    return TRUE;
}

PLAT_EXPORT HANDLE PlatCreateUserToken(LPCWSTR pUserName) {
    if (!pUserName || !*pUserName) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    HANDLE h = nullptr;
    // The name need not belong to an account, since rid_for hashes unknown ones.
    new_token(plat::ident::for_user(plat::wstr(pUserName)), &h);
    return h;
}
