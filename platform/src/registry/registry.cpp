// The registry functions over the hive stores: HKEY_LOCAL_MACHINE, HKEY_USERS\<SID>
// per identity, and HKEY_CURRENT_USER as the calling thread's identity.
#include "plat/registry.h"
#include "plat/codepage.h"
#include "kernel/identity.h"
#include "regstore.h"
#include "kernel/text.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

using plat::reg::Node;

// Answers registry calls by turning each handle into a KeyRef, a hive plus a path, and walking
// that path from the hive's root again on every call. resolve reads the handle, descend adds a
// relative path, grant settles the rights, and view or edit runs a callback on the node found. No
// node pointer outlives a call, so a key removed elsewhere shows up later as ERROR_KEY_DELETED.
// The process-wide handle table has its own mutex, held only while the table is touched and not
// during store access. Value and enumeration calls test the rights kept in the handle, while
// creating and deleting keys ask may_write afresh.
enum class Where { Machine, UsersRoot, User };

// Handed around by value: resolve copies it out of the table, so a call under way keeps its own
// copy when another thread closes the handle.
struct KeyRef {
    Where where = Where::Machine;
    std::string sid;                       // for User
    std::vector<std::u16string> path;      // below the hive's root
    REGSAM granted = 0;
};

struct KeyTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, KeyRef> keys;
    // Grows by 4 for each handle (0x4000, 0x4004, ...) and does not go back on close, so a stale
    // handle fails the lookup instead of naming a newer key.
    uintptr_t next = 0x4000;
};
KeyTable& keys() {
    // Allocated once and never freed, so registry calls made during static destruction still find
    // a live table.
    static auto* t = new KeyTable;
    return *t;
}

// Holds specific rights only, no generic bits, so a request must go through expand before it is
// tested against this mask.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
constexpr REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericExecute = 0x20000000u,
                 kGenericAll = 0x10000000u;

// The text becomes part of a store's file name, so only 'S', '-' and digits may pass; a slash or
// dot would change the path. "S-1-5-18" is accepted, "S-1-5-" and "S-1--5" are not.
bool valid_sid_text(const std::string& s) {
    if (s.size() < 5 || s.compare(0, 4, "S-1-") != 0 || s.size() > 200) return false;
    for (char c : s)
        if (!(c == 'S' || c == '-' || (c >= '0' && c <= '9'))) return false;
    return s.back() != '-' && s.find("--") == std::string::npos;
}

// Callers must rule out UsersRoot first: it has no store, and here it would be taken for a user
// with an empty SID.
std::string store_of(const KeyRef& k) {
    return k.where == Where::Machine ? plat::reg::machine_store() : plat::reg::user_store(k.sid);
}

bool may_write(const KeyRef& k) {
    if (plat::ident::current_administers()) return true;
    return k.where == Where::User && k.sid == plat::ident::current()->sidText;
}

bool resolve(HKEY h, KeyRef& out) {
    if (h == HKEY_LOCAL_MACHINE || h == HKEY_USERS || h == HKEY_CURRENT_USER) {
        out = KeyRef{};
        if (h == HKEY_LOCAL_MACHINE) out.where = Where::Machine;
        else if (h == HKEY_USERS) out.where = Where::UsersRoot;
        else {
            out.where = Where::User;
            // The SID is fixed at this point, so a key opened below HKEY_CURRENT_USER stays in
            // that user's hive even if the thread's identity changes later. The predefined handle
            // itself is worked out anew on each call.
            out.sid = plat::ident::current()->sidText;
        }
        out.granted = may_write(out) ? KEY_ALL_ACCESS : KEY_READ;
        return true;
    }
    KeyTable& t = keys();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.keys.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.keys.end()) return false;
    out = it->second;
    return true;
}

// Parent plus a relative path; a first part under HKEY_USERS names the user's hive.
LSTATUS descend(const KeyRef& parent, LPCWSTR sub, KeyRef& out) {
    out = parent;
    std::vector<std::u16string> parts;
    const std::u16string path = plat::wstr(sub);
    // Fails on an empty part, as in a leading or doubled backslash, and on an overlong one; a
    // single trailing backslash is accepted.
    if (!plat::reg::split_path(path, parts)) {
        // A name longer than a key's may be is the caller's parameter, not a malformed path.
        for (size_t i = 0, j; i < path.size(); i = j + 1) {
            // find gives npos for the last part; without the clamp to the path's size that part
            // would always count as too long.
            j = std::min(path.find(u'\\', i), path.size());
            if (j - i > plat::reg::kMaxKeyNameCch) return ERROR_INVALID_PARAMETER;
        }
        return ERROR_BAD_PATHNAME;
    }
    size_t i = 0;
    if (out.where == Where::UsersRoot && !parts.empty()) {
        std::string sid = plat::to_utf8(parts[0]);
        // Store file names are case-sensitive, so "s-1-5-18" has to become "S-1-5-18" to reach the
        // same hive.
        for (char& c : sid) if (c == 's') c = 'S';
        if (!valid_sid_text(sid)) return ERROR_FILE_NOT_FOUND;
        out.where = Where::User;
        out.sid = sid;
        i = 1;
    }
    // Skips the part used up as the SID: "S-1-5-18\Software\X" under HKEY_USERS leaves the path
    // {Software, X} in that user's hive.
    out.path.insert(out.path.end(), parts.begin() + long(i), parts.end());
    return ERROR_SUCCESS;
}

REGSAM expand(REGSAM sam) {
    // Generic bits are replaced by the specific rights below, and the two WOW64 view bits are
    // dropped because both views lead to the same store.
    REGSAM r = sam & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    if (sam & kGenericRead) r |= KEY_READ;
    if (sam & kGenericWrite) r |= KEY_WRITE;
    if (sam & kGenericExecute) r |= KEY_EXECUTE;
    if (sam & kGenericAll) r |= KEY_ALL_ACCESS;
    return r;
}

LSTATUS grant(const KeyRef& k, REGSAM sam, REGSAM& out) {
    sam = expand(sam);
    bool w = may_write(k);
    // Wins over the other bits: a caller who cannot write and asks for MAXIMUM_ALLOWED with
    // KEY_SET_VALUE gets KEY_READ, not a refusal.
    if (sam & MAXIMUM_ALLOWED) {
        out = w ? KEY_ALL_ACCESS : KEY_READ;
        return ERROR_SUCCESS;
    }
    if ((sam & kWriteRights) && !w) return ERROR_ACCESS_DENIED;
    out = sam;
    return ERROR_SUCCESS;
}

// The thread's and the process's own users count as known before their hive file exists, since a
// store without a file loads as an empty tree. Any other SID needs a file.
bool user_hive_known(const std::string& sid) {
    return sid == plat::ident::current()->sidText || sid == plat::ident::process()->sidText ||
           plat::reg::user_store_exists(sid);
}

// Runs fn on the key's node, or reports that the key is gone.
LSTATUS view(const KeyRef& k, const std::function<LSTATUS(const Node&)>& fn, DWORD missing = ERROR_KEY_DELETED) {
    // HKEY_USERS has no store, so a temporary node is built with one subkey per hive file. No path
    // needs walking, because descend turns any path below it into a User key.
    if (k.where == Where::UsersRoot) {
        Node root;
        for (const auto& sid : plat::reg::user_store_sids()) root.add_sub(plat::from_utf8(sid));
        return fn(root);
    }
    if (k.where == Where::User && !user_hive_known(k.sid)) return missing;
    // store_view runs fn with the store cache's mutex held, so fn must not start another view or
    // edit, and must copy out what it needs before returning.
    return plat::reg::store_view(store_of(k), [&](const Node& root) -> DWORD {
        const Node* n = root.walk(k.path);
        return n ? fn(*n) : missing;
    });
}

// fn must set changed to have its work written. If it returns an error, store_edit drops the
// cached tree, so a half-made change does not survive.
LSTATUS edit(const KeyRef& k, const std::function<LSTATUS(Node&, bool&)>& fn) {
    if (k.where == Where::UsersRoot) return ERROR_ACCESS_DENIED;
    if (k.where == Where::User && !user_hive_known(k.sid)) return ERROR_KEY_DELETED;
    return plat::reg::store_edit(store_of(k), [&](Node& root, bool& changed) -> DWORD {
        Node* n = root.walk(k.path);
        return n ? fn(*n, changed) : DWORD(ERROR_KEY_DELETED);
    });
}

HKEY add_handle(KeyRef k) {
    KeyTable& t = keys();
    std::lock_guard<std::mutex> g(t.lock);
    uintptr_t v = t.next;
    t.next += 4;
    t.keys.emplace(v, std::move(k));
    return reinterpret_cast<HKEY>(v);
}

LSTATUS copy_out(const std::string& data, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpcbData) return ERROR_SUCCESS;
    DWORD need = DWORD(data.size());
    // A short buffer receives no partial data, only the size: 10 bytes into a buffer of 4 gives
    // ERROR_MORE_DATA and a count of 10. A null lpData asks for the size alone and succeeds.
    if (lpData && *lpcbData < need) {
        *lpcbData = need;
        return ERROR_MORE_DATA;
    }
    if (lpData) std::memcpy(lpData, data.data(), need);
    *lpcbData = need;
    return ERROR_SUCCESS;
}

bool is_string_type(DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ; }

// UTF-16 string data in the ANSI code page, units as stored (terminators included).
std::string to_ansi(const std::string& data) {
    // Whole UTF-16 units only; an odd last byte is dropped, so 5 bytes give 2 units.
    int units = int(data.size() / 2);
    if (units == 0) return {};
    std::u16string w(size_t(units), u'\0');
    std::memcpy(w.data(), data.data(), size_t(units) * 2);
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), units, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.data(), units, out.data(), n, nullptr, nullptr);
    return out;
}

std::string from_ansi(const BYTE* p, DWORD cb) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty data returns before it.
    if (!cb) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCCH>(p), int(cb), nullptr, 0);
    std::u16string w(size_t(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCCH>(p), int(cb), w.data(), n);
    return plat::reg::u16_bytes(w, false);
}

std::u16string ansi_name(LPCSTR s) {
    if (!s || !*s) return {};
    std::string d = from_ansi(reinterpret_cast<const BYTE*>(s), DWORD(std::strlen(s)));
    std::u16string w(d.size() / 2, u'\0');
    std::memcpy(w.data(), d.data(), w.size() * 2);
    return w;
}

LSTATUS query_value(HKEY hKey, const std::u16string& name, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData,
                    bool ansi) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    KeyRef k;
    if (!resolve(hKey, k)) return ERROR_INVALID_HANDLE;
    if (!(k.granted & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    DWORD type = 0;
    std::string data;
    LSTATUS e = view(k, [&](const Node& n) -> LSTATUS {
        const plat::reg::Value* v = n.value(name);
        if (!v) return ERROR_FILE_NOT_FOUND;
        type = v->type;
        data = v->data;
        return ERROR_SUCCESS;
    });
    if (e) return e;
    // Converted before copy_out so that sizes are counted in ANSI bytes: "ab" with its terminator
    // is stored as 6 bytes and reported as 3 in a single-byte code page.
    if (ansi && is_string_type(type)) data = to_ansi(data);
    if (lpType) *lpType = type;
    return copy_out(data, lpData, lpcbData);
}

LSTATUS set_value(HKEY hKey, const std::u16string& name, DWORD type, std::string data) {
    if (name.size() > plat::reg::kMaxValueNameCch) return ERROR_INVALID_PARAMETER;
    KeyRef k;
    if (!resolve(hKey, k)) return ERROR_INVALID_HANDLE;
    if (!(k.granted & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (data.size() > (size_t(16) << 20)) return ERROR_NOT_ENOUGH_MEMORY;
    return edit(k, [&](Node& n, bool& changed) -> LSTATUS {
        n.set_value(name, type, std::move(data));
        // Set even when the value is the same as before; store_edit compares the serialized image
        // and skips the write if nothing differs.
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS open_key(HKEY hKey, LPCWSTR lpSubKey, REGSAM sam, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    KeyRef parent, k;
    if (!resolve(hKey, parent)) return ERROR_INVALID_HANDLE;
    if (LSTATUS e = descend(parent, lpSubKey, k)) return e;
    if (LSTATUS e = grant(k, sam, k.granted)) return e;
    // The empty callback only probes that the key exists. Rights were settled first, so a refused
    // caller gets ERROR_ACCESS_DENIED whether or not the key is there.
    if (LSTATUS e = view(k, [](const Node&) -> LSTATUS { return ERROR_SUCCESS; }, ERROR_FILE_NOT_FOUND)) return e;
    *phkResult = add_handle(std::move(k));
    return ERROR_SUCCESS;
}

}  // namespace

PLAT_EXPORT LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    return open_key(hKey, lpSubKey, samDesired, phkResult);
}

PLAT_EXPORT LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
    // This call has no access parameter, so the handle gets full access where the caller may write
    // and read access elsewhere.
    return open_key(hKey, lpSubKey, MAXIMUM_ALLOWED, phkResult);
}

PLAT_EXPORT LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                                    const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    KeyRef parent, k;
    if (!resolve(hKey, parent)) return ERROR_INVALID_HANDLE;
    if (LSTATUS e = descend(parent, lpSubKey, k)) return e;
    if (LSTATUS e = grant(k, samDesired, k.granted)) return e;
    bool exists = false;
    LSTATUS e = view(k, [&](const Node&) -> LSTATUS { exists = true; return ERROR_SUCCESS; }, ERROR_FILE_NOT_FOUND);
    // A store that cannot be read or is damaged must stop here, not be taken for a missing key and
    // written to.
    if (e && e != ERROR_FILE_NOT_FOUND) return e;
    if (!exists) {
        // grant lets a read-only request through without write permission, so adding a key needs
        // this separate test.
        if (k.where == Where::UsersRoot || !may_write(k)) return ERROR_ACCESS_DENIED;
        e = plat::reg::store_edit(store_of(k), [&](Node& root, bool& changed) -> DWORD {
            Node* n = &root;
            // add_sub returns an existing child or inserts one, so missing ancestors are made on
            // the way: with only A present, A\B\C adds B and C.
            for (const auto& p : k.path) n = &n->add_sub(p);
            changed = true;
            return ERROR_SUCCESS;
        });
        if (e) return e;
    }
    if (lpdwDisposition) *lpdwDisposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *phkResult = add_handle(std::move(k));
    return ERROR_SUCCESS;
}

PLAT_EXPORT LSTATUS RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_USERS || hKey == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    KeyTable& t = keys();
    std::lock_guard<std::mutex> g(t.lock);
    return t.keys.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

PLAT_EXPORT LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                     LPDWORD lpcbData) {
    return query_value(hKey, plat::wstr(lpValueName), lpType, lpData, lpcbData, false);
}

PLAT_EXPORT LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                                     LPDWORD lpcbData) {
    return query_value(hKey, ansi_name(lpValueName), lpType, lpData, lpcbData, true);
}

PLAT_EXPORT LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                   DWORD cbData) {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    return set_value(hKey, plat::wstr(lpValueName), dwType,
                     std::string(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0));
}

PLAT_EXPORT LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                                   DWORD cbData) {
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    // Strings are stored as UTF-16 whichever call wrote them, so both the W and A queries can read
    // them; other types keep their bytes unchanged.
    std::string data = is_string_type(dwType) ? from_ansi(lpData, cbData)
                                              : std::string(reinterpret_cast<const char*>(lpData), lpData ? cbData : 0);
    return set_value(hKey, ansi_name(lpValueName), dwType, std::move(data));
}

PLAT_EXPORT LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    KeyRef k;
    if (!resolve(hKey, k)) return ERROR_INVALID_HANDLE;
    if (!(k.granted & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::u16string name = plat::wstr(lpValueName);
    return edit(k, [&](Node& n, bool& changed) -> LSTATUS {
        if (!n.remove_value(name)) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

PLAT_EXPORT LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;
    KeyRef parent, k;
    if (!resolve(hKey, parent)) return ERROR_INVALID_HANDLE;
    if (LSTATUS e = descend(parent, lpSubKey, k)) return e;
    // An empty path is a hive's root, which cannot be deleted; the test also keeps end() - 1 and
    // back() below valid.
    if (k.where == Where::UsersRoot || k.path.empty() || !may_write(k)) return ERROR_ACCESS_DENIED;
    std::vector<std::u16string> up(k.path.begin(), k.path.end() - 1);
    std::u16string leaf = k.path.back();
    if (k.where == Where::User && !user_hive_known(k.sid)) return ERROR_FILE_NOT_FOUND;
    return plat::reg::store_edit(store_of(k), [&](Node& root, bool& changed) -> DWORD {
        // Walks to the parent, not the key, because removal happens in the parent's subkey list.
        Node* p = root.walk(up);
        Node* n = p ? p->sub(leaf) : nullptr;
        if (!n) return ERROR_FILE_NOT_FOUND;
        if (!n->subkeys.empty()) return ERROR_ACCESS_DENIED;   // only a key without subkeys goes
        p->remove_sub(leaf);
        changed = true;
        return ERROR_SUCCESS;
    });
}

PLAT_EXPORT LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                                  LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    KeyRef k;
    if (!resolve(hKey, k)) return ERROR_INVALID_HANDLE;
    if (!(k.granted & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    std::u16string name;
    LSTATUS e = view(k, [&](const Node& n) -> LSTATUS {
        // The index counts subkeys in sorted order at this moment. Deleting one shifts those after
        // it down, so a loop that deletes while counting up skips keys.
        if (dwIndex >= n.subkeys.size()) return ERROR_NO_MORE_ITEMS;
        name = n.subkeys[dwIndex].name;
        return ERROR_SUCCESS;
    });
    if (e) return e;
    // The count includes the terminator on input but not on output: "Run" needs room for 4 and
    // reports 3.
    if (name.size() + 1 > *lpcchName) return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *lpcchName = DWORD(name.size());
    if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

PLAT_EXPORT LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    KeyRef k;
    if (!resolve(hKey, k)) return ERROR_INVALID_HANDLE;
    if (!(k.granted & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    plat::reg::Value v;
    LSTATUS e = view(k, [&](const Node& n) -> LSTATUS {
        if (dwIndex >= n.values.size()) return ERROR_NO_MORE_ITEMS;
        v = n.values[dwIndex];
        return ERROR_SUCCESS;
    });
    if (e) return e;
    if (v.name.size() + 1 > *lpcchValueName) return ERROR_MORE_DATA;
    // Checked before the name is copied, so a short data buffer leaves the name and its count
    // untouched for the retry.
    if (lpData && *lpcbData < v.data.size()) {
        *lpcbData = DWORD(v.data.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpValueName, v.name.c_str(), (v.name.size() + 1) * sizeof(WCHAR));
    *lpcchValueName = DWORD(v.name.size());
    if (lpType) *lpType = v.type;
    return copy_out(v.data, lpData, lpcbData);
}
