// Identities, tokens and SIDs. The process runs as the Linux user; its SID is
// S-1-5-21-1820117521-2260376149-3090515327-<1000 + uid>, so that every process
// of one user finds the same HKEY_USERS hive. A name that is no Linux user gets
// a relative id from a hash of the name, above the range that uids map to.
#include "plat/security.h"
#include "plat/memory.h"
#include "kernel/handles.h"
#include "kernel/identity.h"
#include "kernel/state.h"
#include "kernel/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::ident {

namespace {

// Maps user names to identities and SIDs, hands them out as tokens, and reads and writes the small
// part of the security descriptor format used for file ownership. process and the per-thread
// t_impersonated supply the identity that current picks, and Token carries it behind a handle.
// GetSecurityInfo turns a file's uid into an owner SID under the same kDomain, so it can be
// compared by EqualSid with one from GetTokenInformation.
// ConvertStringSecurityDescriptorToSecurityDescriptorW builds a descriptor with a DACL, and
// is_owner_only_descriptor walks that same byte layout, so the two must change together.
constexpr DWORD kDomain[3] = {1820117521u, 2260376149u, 3090515327u};

// Without a passwd entry the name becomes uid followed by the number. rid_for then normally finds
// no account of that name and hashes it, so the SID is not 1000 + uid in that case.
std::string linux_user_name() {
    struct passwd pw, *res = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &res) == 0 && res) return res->pw_name;
    return "uid" + std::to_string(getuid());
}

// The flag and the id are decided separately: the flag compares with the running user's name, the
// id asks the passwd database. The largest id from a uid is 0x3FFFFFFE, one below the value that
// GetSecurityInfo keeps for uids too large to map.
DWORD rid_for(const std::string& name, bool& isLinuxUser) {
    isLinuxUser = name == linux_user_name() && !name.empty();
    struct passwd pw, *res = nullptr;
    char buf[4096];
    if (getpwnam_r(name.c_str(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_uid < 0x3FFFFFFFu - 1000)
        return 1000 + DWORD(res->pw_uid);
    // FNV-1a in 32 bits, relying on unsigned wraparound. Bit 30 is set and bit 31 cleared, which
    // keeps hashed ids apart from those made from uids.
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
    // The eight head bytes are revision, sub-authority count and a big-endian authority. The count
    // of 5 must match subs, because EqualSid and ConvertSidToStringSidW use it to find the end of
    // the SID.
    id->sid = {1, 5, 0, 0, 0, 0, 0, 5};
    for (DWORD s : subs)
        for (int i = 0; i < 4; ++i) id->sid.push_back(BYTE(s >> (8 * i)));
    id->sidText = "S-1-5";
    for (DWORD s : subs) id->sidText += "-" + std::to_string(s);
    return id;
}

// Null means that this thread impersonates nobody; current then falls back to process().
thread_local std::shared_ptr<const Identity> t_impersonated;

}  // namespace

std::shared_ptr<const Identity> for_user(const std::u16string& user) { return make(user); }

std::shared_ptr<const Identity> process() {
    static std::shared_ptr<const Identity> id;
    static std::mutex m;
    // Held across the lazy build, so every caller shares one Identity. Later changes to PLAT_USER
    // have no effect once id is set.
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

// linuxUser is tested first, so impersonating another name takes administration away even when the
// process runs as root. If the state directory can't be examined, the answer is no.
bool administers(const Identity& id) {
    if (!id.linuxUser) return false;
    if (getuid() == 0) return true;
    struct stat st;
    return stat(state_dir().c_str(), &st) == 0 && st.st_uid == getuid();
}

bool current_administers() { return administers(*current()); }

}  // namespace plat::ident

namespace {

struct Token : plat::KObject {
    explicit Token(std::shared_ptr<const plat::ident::Identity> i) : KObject(plat::Kind::Token), id(std::move(i)) {}
    std::shared_ptr<const plat::ident::Identity> id;
};

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(LONG_PTR(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));

// out must not be null; the exported callers check their pointer first or pass a local.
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
    return new_token(plat::ident::process(), TokenHandle);
}

PLAT_EXPORT BOOL OpenThreadToken(HANDLE ThreadHandle, DWORD, BOOL, PHANDLE TokenHandle) {
    if (!TokenHandle) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // Another thread's impersonation is not visible from here; only the caller's own.
    if (ThreadHandle != kCurrentThread) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    auto id = plat::ident::impersonated();
    if (!id) { SetLastError(ERROR_NO_TOKEN); return FALSE; }
    // The new token shares the identity held at this moment, so a later set_impersonation on the
    // thread doesn't alter it.
    return new_token(std::move(id), TokenHandle);
}

PLAT_EXPORT BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS cls, LPVOID info, DWORD len,
                                     PDWORD ReturnLength) {
    auto id = plat::ident::of_token(TokenHandle);
    if (!id) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (cls != TokenUser) { SetLastError(ERROR_NOT_SUPPORTED); return FALSE; }
    if (!ReturnLength) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // Room for the structure plus the SID placed behind it, for example 16 + 28 = 44 bytes.
    // ReturnLength is set even when the call then fails with ERROR_INSUFFICIENT_BUFFER, which
    // allows the usual two-call pattern.
    DWORD need = DWORD(sizeof(TOKEN_USER) + id->sid.size());
    *ReturnLength = need;
    if (!info || len < need) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return FALSE; }
    auto* p = static_cast<BYTE*>(info);
    std::memcpy(p + sizeof(TOKEN_USER), id->sid.data(), id->sid.size());
    TOKEN_USER tu{};
    tu.User.Sid = p + sizeof(TOKEN_USER);
    tu.User.Attributes = 0;
    std::memcpy(p, &tu, sizeof tu);
    return TRUE;
}

// Sets no last error itself, so callers that report a failure set ERROR_INVALID_SID on their own.
// It reads only the head and can't tell whether the memory holds all the sub-authorities that the
// count announces.
PLAT_EXPORT BOOL IsValidSid(PSID pSid) {
    const SID* s = as_sid(pSid);
    return s && s->Revision == SID_REVISION && s->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

// The result points into the caller's SID and lives only as long as it does. Nothing is validated
// here, so IsValidSid belongs before this call.
PLAT_EXPORT PSID_IDENTIFIER_AUTHORITY GetSidIdentifierAuthority(PSID pSid) {
    SetLastError(ERROR_SUCCESS);
    return &static_cast<SID*>(pSid)->IdentifierAuthority;
}

PLAT_EXPORT PUCHAR GetSidSubAuthorityCount(PSID pSid) {
    SetLastError(ERROR_SUCCESS);
    return &static_cast<SID*>(pSid)->SubAuthorityCount;
}

PLAT_EXPORT PDWORD GetSidSubAuthority(PSID pSid, DWORD n) {
    SetLastError(ERROR_SUCCESS);
    // Sub-authorities follow the 8-byte head; addressed from the bytes, not the declared array.
    return reinterpret_cast<PDWORD>(static_cast<BYTE*>(pSid) + 8 + 4 * size_t(n));
}

PLAT_EXPORT BOOL ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid) {
    if (!StringSid) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!IsValidSid(Sid)) { SetLastError(ERROR_INVALID_SID); return FALSE; }
    const BYTE* b = static_cast<const BYTE*>(Sid);
    ULONGLONG auth = 0;
    // Collects six big-endian bytes, so a last byte of 5 after five zeros gives 5. Only an
    // authority of 2^32 or more takes the hex form below.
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
        // Copied bytewise because a SID inside a larger buffer need not be aligned for a DWORD.
        std::memcpy(&v, b + 8 + 4 * i, 4);
        text += "-" + std::to_string(v);
    }
    std::u16string w = plat::from_utf8(text);
    auto* out = static_cast<LPWSTR>(LocalAlloc(LMEM_FIXED, (w.size() + 1) * sizeof(WCHAR)));
    if (!out) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return FALSE; }
    std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    *StringSid = out;
    return TRUE;
}

PLAT_EXPORT HANDLE PlatCreateUserToken(LPCWSTR pUserName) {
    if (!pUserName || !*pUserName) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    HANDLE h = nullptr;
    new_token(plat::ident::for_user(plat::wstr(pUserName)), &h);
    return h;
}

// ---- File owners and descriptors ------------------------------------------------
namespace {

// Self-relative descriptor: 20-byte head, then the DACL (8-byte head, then the entries).
constexpr WORD kSeDaclPresent = 0x0004, kSeDaclProtected = 0x1000, kSeSelfRelative = 0x8000;
constexpr BYTE kAccessAllowedAce = 0;

// One two-letter trustee code with the SID it stands for; BA, for instance, becomes S-1-5-32-544.
struct Trustee {
    const char* code;
    BYTE authority;
    std::vector<DWORD> subs;
};
const std::vector<Trustee>& trustees() {
    // Allocated once and not deleted, so pointers to its entries, such as who in the descriptor
    // parser, stay valid until the process ends.
    static const auto* t = new std::vector<Trustee>{
        {"OW", 3, {4}}, {"CO", 3, {0}}, {"WD", 1, {0}}, {"SY", 5, {18}}, {"AU", 5, {11}}, {"BA", 5, {32, 544}},
        {"BU", 5, {32, 545}},
    };
    return *t;
}

// Takes an authority that fits in one byte and puts it in the last of the six authority bytes. Two
// sub-authorities give 8 + 2 * 4 = 16 bytes.
std::vector<BYTE> sid_bytes(BYTE authority, const std::vector<DWORD>& subs) {
    std::vector<BYTE> b = {1, BYTE(subs.size()), 0, 0, 0, 0, 0, authority};
    for (DWORD s : subs)
        for (int i = 0; i < 4; ++i) b.push_back(BYTE(s >> (8 * i)));
    return b;
}

bool owner_sid(const BYTE* p, size_t n) {
    // S-1-3-4 (the owner's rights) or S-1-3-0 (the creator owner).
    return n == 12 && p[0] == 1 && p[1] == 1 && p[7] == 3 && p[2] == 0 && p[3] == 0 && p[4] == 0 && p[5] == 0 &&
           p[6] == 0 && (p[8] == 4 || p[8] == 0) && p[9] == 0 && p[10] == 0 && p[11] == 0;
}

// Accepts either one hex number or a run of two-letter codes whose masks are combined: FRFW gives
// 0x00120089 | 0x00120116 = 0x0012019F. An empty string leaves the mask at 0 and is refused.
bool parse_rights(const std::string& r, DWORD& mask) {
    static const std::pair<const char*, DWORD> kRights[] = {
        {"FA", 0x001F01FF}, {"FR", 0x00120089}, {"FW", 0x00120116}, {"FX", 0x001200A0},
        {"GA", 0x10000000}, {"GR", 0x80000000}, {"GW", 0x40000000}, {"GX", 0x20000000},
    };
    if (r.size() > 2 && r[0] == '0' && (r[1] == 'x' || r[1] == 'X')) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(r.c_str() + 2, &end, 16);
        if (!end || *end || v > 0xFFFFFFFFul) return false;
        mask = DWORD(v);
        return true;
    }
    mask = 0;
    // Steps by two characters. A single letter left at the end is still compared, matches no code
    // and makes the whole string fail.
    for (size_t i = 0; i + 1 < r.size() + 1 && i < r.size(); i += 2) {
        bool known = false;
        for (const auto& k : kRights)
            if (r.compare(i, 2, k.first) == 0) {
                mask |= k.second;
                known = true;
            }
        if (!known) return false;
    }
    return mask != 0;
}

}  // namespace

namespace plat::ident {
// True only if the DACL is protected from inheritance and each entry is an allow entry for the
// owner or creator owner. The pointer must be the start of a LocalAlloc block, since LocalSize
// supplies the length. Rights masks and inheritance flags are not looked at.
bool is_owner_only_descriptor(const void* sd) {
    if (!sd) return false;
    const SIZE_T size = LocalSize(const_cast<void*>(sd));
    const BYTE* p = static_cast<const BYTE*>(sd);
    // 28 is the 20-byte descriptor head plus an 8-byte ACL head, the least that can hold a DACL.
    if (size < 28) return false;
    WORD control;
    DWORD dacl;
    std::memcpy(&control, p + 2, 2);
    std::memcpy(&dacl, p + 16, 4);
    // All three bits together are 0x9004. A descriptor built from text that starts with D: but
    // lacks the P has 0x8004 and is turned down here.
    if ((control & (kSeDaclPresent | kSeDaclProtected | kSeSelfRelative)) !=
            (kSeDaclPresent | kSeDaclProtected | kSeSelfRelative) ||
        dacl < 20 || dacl + 8 > size)
        return false;
    WORD aclSize, count;
    std::memcpy(&aclSize, p + dacl + 2, 2);
    std::memcpy(&count, p + dacl + 4, 2);
    // An empty DACL grants access to nobody, not to the owner, so it doesn't count as owner-only.
    if (count == 0 || dacl + aclSize > size) return false;
    size_t at = dacl + 8;
    for (WORD i = 0; i < count; ++i) {
        if (at + 8 > dacl + aclSize) return false;
        WORD aceSize;
        std::memcpy(&aceSize, p + at + 2, 2);
        // The minimum of 8 covers type, flags, size and mask. It also keeps aceSize - 8u from
        // wrapping and makes at advance on each pass.
        if (aceSize < 8 || at + aceSize > dacl + aclSize) return false;
        if (p[at] != kAccessAllowedAce || !owner_sid(p + at + 8, aceSize - 8u)) return false;
        at += aceSize;
    }
    return true;
}
}  // namespace plat::ident

PLAT_EXPORT BOOL EqualSid(PSID pSid1, PSID pSid2) {
    if (!IsValidSid(pSid1) || !IsValidSid(pSid2)) {
        SetLastError(ERROR_INVALID_SID);
        return FALSE;
    }
    const BYTE* a = static_cast<const BYTE*>(pSid1);
    const BYTE* b = static_cast<const BYTE*>(pSid2);
    const size_t n = 8 + 4 * size_t(a[1]);
    // Clears the last error so that FALSE for two different SIDs can be told from FALSE for an
    // invalid one.
    SetLastError(ERROR_SUCCESS);
    // n comes from the first SID alone, so the counts must be compared before memcmp reads that
    // many bytes from the second.
    return a[1] == b[1] && std::memcmp(a, b, n) == 0;
}

// Returns the error code directly instead of through SetLastError. Only the owner of an open file
// can be asked for, and any further bit in SecurityInfo is refused.
PLAT_EXPORT DWORD GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                                  PSID* ppsidOwner, PSID* ppsidGroup, void** ppDacl, void** ppSacl,
                                  PSECURITY_DESCRIPTOR* ppSecurityDescriptor) {
    if (ObjectType != SE_FILE_OBJECT || SecurityInfo != OWNER_SECURITY_INFORMATION || !ppSecurityDescriptor)
        return ERROR_INVALID_PARAMETER;
    const int fd = plat::file_descriptor(handle);
    struct stat st;
    if (fd < 0) return ERROR_INVALID_HANDLE;
    if (fstat(fd, &st) != 0) return ERROR_ACCESS_DENIED;
    std::vector<BYTE> sid;
    // Files of the running user get the process's own SID, not one computed from the uid, because
    // PLAT_USER or a missing passwd entry can make the two differ.
    if (st.st_uid == getuid()) {
        sid = plat::ident::process()->sid;
    } else {
        // Uses the formula of rid_for, so uid 1001 gives 2001, as its account name would. Uids at
        // or above the limit all share 0x3FFFFFFF.
        const DWORD rid = st.st_uid < 0x3FFFFFFFu - 1000 ? 1000 + DWORD(st.st_uid) : 0x3FFFFFFFu;
        sid = sid_bytes(5, {21, plat::ident::kDomain[0], plat::ident::kDomain[1], plat::ident::kDomain[2], rid});
    }
    // Zeroed memory leaves the group, SACL and DACL offsets at 0, meaning absent. A 28-byte SID
    // makes a block of 48 bytes.
    auto* sd = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 20 + sid.size()));
    if (!sd) return ERROR_NOT_ENOUGH_MEMORY;
    const WORD control = kSeSelfRelative;
    const DWORD ownerAt = 20;
    sd[0] = 1;
    std::memcpy(sd + 2, &control, 2);
    std::memcpy(sd + 4, &ownerAt, 4);
    std::memcpy(sd + 20, sid.data(), sid.size());
    *ppSecurityDescriptor = sd;
    // Points inside the descriptor, so the caller frees only the descriptor and must not use the
    // owner SID afterwards.
    if (ppsidOwner) *ppsidOwner = sd + 20;
    if (ppsidGroup) *ppsidGroup = nullptr;
    if (ppDacl) *ppDacl = nullptr;
    if (ppSacl) *ppSacl = nullptr;
    return ERROR_SUCCESS;
}

// Accepts only a DACL string, with P as its one optional flag. D:P(A;;FA;;;OW) gives control
// 0x9004 and one entry of 8 + 12 = 20 bytes, hence an ACL of 28 bytes and a descriptor of 48. A
// bare D: yields an empty DACL.
PLAT_EXPORT BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR StringSecurityDescriptor,
                                                                      DWORD StringSDRevision,
                                                                      PSECURITY_DESCRIPTOR* SecurityDescriptor,
                                                                      PULONG SecurityDescriptorSize) {
    if (!StringSecurityDescriptor || !SecurityDescriptor || StringSDRevision != SDDL_REVISION_1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string text = plat::to_utf8(StringSecurityDescriptor);
    if (text.compare(0, 2, "D:") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t at = 2;
    WORD control = kSeDaclPresent | kSeSelfRelative;
    if (at < text.size() && text[at] == 'P') {
        control |= kSeDaclProtected;
        ++at;
    }
    std::vector<BYTE> aces;
    WORD count = 0;
    while (at < text.size()) {
        const size_t close = text.find(')', at);
        if (text[at] != '(' || close == std::string::npos) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // type;flags;rights;object;inherited object;trustee
        std::vector<std::string> f;
        size_t from = at + 1;
        for (;;) {
            const size_t semi = text.find(';', from);
            // A semicolon beyond the closing bracket belongs to the next entry, so the last field
            // of this one ends at close.
            if (semi == std::string::npos || semi > close) {
                f.push_back(text.substr(from, close - from));
                break;
            }
            f.push_back(text.substr(from, semi - from));
            from = semi + 1;
        }
        DWORD mask = 0;
        const Trustee* who = nullptr;
        for (const Trustee& t : trustees())
            if (f.size() == 6 && f[5] == t.code) who = &t;
        BYTE flags = 0;
        if (f.size() == 6) {
            // Reads the flags in pairs, so OICI gives 0x3. An unknown pair clears who, which sends
            // the entry into the rejection below.
            for (size_t i = 0; i + 1 < f[1].size() + 1 && i < f[1].size(); i += 2) {
                const std::string fl = f[1].substr(i, 2);
                if (fl == "OI") flags |= 0x1;
                else if (fl == "CI") flags |= 0x2;
                else who = nullptr;
            }
        }
        // A non-null who implies six fields, so testing it first is what makes the indexes into f
        // valid.
        if (!who || f[0] != "A" || !f[3].empty() || !f[4].empty() || !parse_rights(f[2], mask)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::vector<BYTE> sid = sid_bytes(who->authority, who->subs);
        const WORD aceSize = WORD(8 + sid.size());
        aces.push_back(kAccessAllowedAce);
        aces.push_back(flags);
        aces.push_back(BYTE(aceSize));
        aces.push_back(BYTE(aceSize >> 8));
        for (int i = 0; i < 4; ++i) aces.push_back(BYTE(mask >> (8 * i)));
        aces.insert(aces.end(), sid.begin(), sid.end());
        ++count;
        at = close + 1;
    }
    const WORD aclSize = WORD(8 + aces.size());
    const DWORD total = 20 + aclSize, daclAt = 20;
    auto* sd = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, total));
    if (!sd) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    sd[0] = 1;
    std::memcpy(sd + 2, &control, 2);
    // Offset 16 of the head holds the DACL position; the owner, group and SACL offsets stay 0 from
    // the zeroed allocation.
    std::memcpy(sd + 16, &daclAt, 4);
    sd[20] = 2;   // ACL revision
    std::memcpy(sd + 22, &aclSize, 2);
    std::memcpy(sd + 24, &count, 2);
    std::memcpy(sd + 28, aces.data(), aces.size());
    *SecurityDescriptor = sd;
    if (SecurityDescriptorSize) *SecurityDescriptorSize = total;
    return TRUE;
}
