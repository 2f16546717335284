// The store file format behind the registry hives and the job table, its
// strict reader, and the locked, atomic update path with a per-process cache.
//
// File layout (little-endian):
//   +0  "VRGS"            magic
//   +4  u32 version       1
//   +8  u64 payload size  bytes after the 24-byte header, must match the file
//   +16 u32 CRC-32        of the payload
//   +20 u32 reserved      0
//   payload: one node, recursively:
//     u16 name length (UTF-16 units), name,
//     u32 value count, each: u16 name length, name, u32 type, u32 data size, data,
//     u32 subkey count, each a node.
#include "kernel/paths.h"
#include "regstore.h"
#include "kernel/state.h"
#include "kernel/text.h"
#include "plat/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_set>

namespace plat::reg {

namespace {

constexpr char kMagic[4] = {'V', 'R', 'G', 'S'};
constexpr DWORD kVersion = 1;
constexpr size_t kHeader = 24;
constexpr size_t kMaxDepth = 512;          // the registry's own nesting limit
constexpr size_t kMaxKeyName = kMaxKeyNameCch;
constexpr size_t kMaxValueName = kMaxValueNameCch;
constexpr size_t kMaxStore = size_t(1) << 30;

char16_t fold_unit(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);   // Latin-1 letters
    return c;
}

// Eight bytes a step through eight tables: a hive is rewritten and read again at every change, and
// the byte-at-a-time loop was a tenth of a settings sheet's work.
DWORD crc32(const std::string& s, size_t from) {
    static DWORD table[8][256];
    static std::once_flag once;
    std::call_once(once, [] {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[0][i] = c;
        }
        for (DWORD i = 0; i < 256; ++i)
            for (int t = 1; t < 8; ++t) table[t][i] = (table[t - 1][i] >> 8) ^ table[0][table[t - 1][i] & 0xFF];
    });
    DWORD c = 0xFFFFFFFFu;
    const BYTE* p = reinterpret_cast<const BYTE*>(s.data()) + from;
    size_t n = s.size() - from;
    for (; n >= 8; p += 8, n -= 8) {
        const DWORD lo = c ^ (DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24);
        c = table[7][lo & 0xFF] ^ table[6][(lo >> 8) & 0xFF] ^ table[5][(lo >> 16) & 0xFF] ^ table[4][lo >> 24] ^
            table[3][p[4]] ^ table[2][p[5]] ^ table[1][p[6]] ^ table[0][p[7]];
    }
    for (; n; ++p, --n) c = table[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put16(std::string& o, WORD v) { o.push_back(char(v)); o.push_back(char(v >> 8)); }
void put32(std::string& o, DWORD v) { for (int i = 0; i < 4; ++i) o.push_back(char(v >> (8 * i))); }
void put64(std::string& o, ULONGLONG v) { for (int i = 0; i < 8; ++i) o.push_back(char(v >> (8 * i))); }
void put_name(std::string& o, const std::u16string& n) {
    put16(o, WORD(n.size()));
    for (char16_t c : n) put16(o, WORD(c));
}

void put_node(std::string& o, const Node& n) {
    put_name(o, n.name);
    put32(o, DWORD(n.values.size()));
    for (const Value& v : n.values) {
        put_name(o, v.name);
        put32(o, v.type);
        put32(o, DWORD(v.data.size()));
        o += v.data;
    }
    put32(o, DWORD(n.subkeys.size()));
    for (const Node& s : n.subkeys) put_node(o, s);
}

// Bounds every count against the bytes left before trusting it.
struct Reader {
    const std::string& s;
    size_t pos;
    bool ok = true;
    size_t left() const { return s.size() - pos; }
    bool need(size_t n) { if (!ok || left() < n) ok = false; return ok; }
    WORD u16() {
        if (!need(2)) return 0;
        WORD v = WORD(BYTE(s[pos]) | (BYTE(s[pos + 1]) << 8));
        pos += 2;
        return v;
    }
    DWORD u32() {
        if (!need(4)) return 0;
        DWORD v = 0;
        for (int i = 0; i < 4; ++i) v |= DWORD(BYTE(s[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    bool name(std::u16string& out, size_t max) {
        WORD n = u16();
        if (!ok || n > max || !need(size_t(n) * 2)) return ok = false;
        out.resize(n);
        for (WORD i = 0; i < n; ++i) out[i] = char16_t(u16());
        return ok;
    }
};

bool read_node(Reader& r, Node& n, size_t depth, bool root) {
    if (depth > kMaxDepth) return false;
    if (!r.name(n.name, kMaxKeyName)) return false;
    if (root != n.name.empty()) return false;
    DWORD nv = r.u32();
    if (!r.ok || nv > r.left() / 10) return false;   // each value takes at least 10 bytes
    std::unordered_set<std::u16string> seen;
    for (DWORD i = 0; i < nv; ++i) {
        Value v;
        if (!r.name(v.name, kMaxValueName)) return false;
        v.type = r.u32();
        DWORD len = r.u32();
        if (!r.need(len)) return false;
        v.data.assign(r.s, r.pos, len);
        r.pos += len;
        if (!seen.insert(fold(v.name)).second) return false;   // a name may occur once
        n.values.push_back(std::move(v));
    }
    DWORD ns = r.u32();
    if (!r.ok || ns > r.left() / 10) return false;
    // Grown as children are read, never sized from the count: a damaged count
    // repeated down a deep chain must not cost memory before it is refuted.
    for (DWORD i = 0; i < ns; ++i) {
        Node child;
        if (!read_node(r, child, depth + 1, false)) return false;
        if (i > 0 && !(fold(n.subkeys.back().name) < fold(child.name))) return false;   // sorted, unique
        n.subkeys.push_back(std::move(child));
    }
    return true;
}

// Only what read_node takes back may be written: one key name beyond the limits, or a key nested deeper,
// would make the whole store read as damaged, and every key in it with it.
bool fits_reader(const Node& n, size_t depth, bool root) {
    if (depth > kMaxDepth || n.name.size() > kMaxKeyName || root != n.name.empty()) return false;
    for (const Value& v : n.values)
        if (v.name.size() > kMaxValueName) return false;
    for (const Node& s : n.subkeys)
        if (!fits_reader(s, depth + 1, false)) return false;
    return true;
}

// What a cached tree was read from: a rename gives a new inode and times.
struct Signature {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {}, ctime {};
    bool operator==(const Signature& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

bool signature_of(const std::string& path, Signature& sig) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        sig = Signature{};
        return errno == ENOENT;
    }
    sig.exists = true;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtime = st.st_mtim;
    sig.ctime = st.st_ctim;
    return true;
}

struct Cached {
    Signature sig;
    Node root;
    std::string image;   // the file's bytes as read or written; empty when it does not exist
};

std::mutex& cache_lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::map<std::string, Cached>& cache() {
    static auto* c = new std::map<std::string, Cached>;
    return *c;
}

// Brings the cache entry of `path` up to date; called with cache_lock held.
DWORD load(const std::string& path, Cached*& out) {
    Signature sig;
    if (!signature_of(path, sig)) return ERROR_CANTREAD;
    auto& c = cache();
    auto it = c.find(path);
    if (it != c.end() && it->second.sig == sig) {
        out = &it->second;
        return ERROR_SUCCESS;
    }
    Cached fresh;
    if (sig.exists) {
        std::string image;
        if (!store_read(path, image)) {
            if (errno != ENOENT) return ERROR_CANTREAD;
            sig = Signature{};
        } else {
            DWORD e = parse(image, fresh.root);
            if (e != ERROR_SUCCESS) {
                std::fprintf(stderr, "platform: store %s is damaged (%zu bytes)\n", path.c_str(),
                             image.size());
                c.erase(path);
                return e;
            }
            // The file may have been replaced between stat and read; then take the new signature.
            Signature after;
            if (signature_of(path, after)) sig = after;
            fresh.image = std::move(image);
        }
    }
    fresh.sig = sig;
    auto& slot = c[path];
    slot = std::move(fresh);
    out = &slot;
    return ERROR_SUCCESS;
}

}  // namespace

std::u16string fold(std::u16string_view s) {
    std::u16string o(s);
    for (char16_t& c : o) c = fold_unit(c);
    return o;
}

bool same_name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold_unit(a[i]) != fold_unit(b[i])) return false;
    return true;
}

bool split_path(std::u16string_view path, std::vector<std::u16string>& parts) {
    parts.clear();
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find(u'\\', i);
        if (j == std::u16string_view::npos) j = path.size();
        if (j == i) return false;
        if (j - i > kMaxKeyName) return false;
        parts.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return true;
}

Node* Node::sub(std::u16string_view n) {
    std::u16string f = fold(n);
    auto it = std::lower_bound(subkeys.begin(), subkeys.end(), f,
                               [](const Node& a, const std::u16string& b) { return fold(a.name) < b; });
    return (it != subkeys.end() && fold(it->name) == f) ? &*it : nullptr;
}
const Node* Node::sub(std::u16string_view n) const { return const_cast<Node*>(this)->sub(n); }

Node& Node::add_sub(std::u16string_view n) {
    std::u16string f = fold(n);
    auto it = std::lower_bound(subkeys.begin(), subkeys.end(), f,
                               [](const Node& a, const std::u16string& b) { return fold(a.name) < b; });
    if (it != subkeys.end() && fold(it->name) == f) return *it;
    Node fresh;
    fresh.name = std::u16string(n);
    return *subkeys.insert(it, std::move(fresh));
}

bool Node::remove_sub(std::u16string_view n) {
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (same_name(it->name, n)) {
            subkeys.erase(it);
            return true;
        }
    }
    return false;
}

const Value* Node::value(std::u16string_view n) const {
    for (const Value& v : values)
        if (same_name(v.name, n)) return &v;
    return nullptr;
}

void Node::set_value(std::u16string_view n, DWORD type, std::string data) {
    for (Value& v : values) {
        if (same_name(v.name, n)) {
            v.type = type;
            v.data = std::move(data);
            return;
        }
    }
    values.push_back(Value{std::u16string(n), type, std::move(data)});
}

bool Node::remove_value(std::u16string_view n) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (same_name(it->name, n)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

const Node* Node::walk(const std::vector<std::u16string>& path) const {
    const Node* n = this;
    for (const auto& p : path)
        if (!(n = n->sub(p))) return nullptr;
    return n;
}
Node* Node::walk(const std::vector<std::u16string>& path) {
    return const_cast<Node*>(static_cast<const Node*>(this)->walk(path));
}

std::string serialize(const Node& root) {
    std::string o(kHeader, '\0');
    put_node(o, root);
    std::string h;
    h.append(kMagic, 4);
    put32(h, kVersion);
    put64(h, ULONGLONG(o.size() - kHeader));
    put32(h, crc32(o, kHeader));
    put32(h, 0);
    std::memcpy(o.data(), h.data(), kHeader);
    return o;
}

DWORD parse(const std::string& image, Node& root) {
    root = Node{};
    if (image.size() < kHeader || std::memcmp(image.data(), kMagic, 4) != 0) return ERROR_REGISTRY_CORRUPT;
    Reader h{image, 4};
    DWORD version = h.u32();
    ULONGLONG payload = ULONGLONG(h.u32());
    payload |= ULONGLONG(h.u32()) << 32;
    DWORD crc = h.u32();
    DWORD reserved = h.u32();
    if (version != kVersion) return ERROR_BADDB;
    if (payload != image.size() - kHeader || crc != crc32(image, kHeader) || reserved != 0)
        return ERROR_REGISTRY_CORRUPT;
    Reader r{image, kHeader};
    Node parsed;
    if (!read_node(r, parsed, 0, true) || r.pos != image.size()) return ERROR_REGISTRY_CORRUPT;
    root = std::move(parsed);
    return ERROR_SUCCESS;
}

std::string machine_store() { return "registry/machine.hive"; }
std::string user_store(const std::string& sidText) { return "registry/users/" + sidText + ".hive"; }
std::string jobs_store() { return "spool/jobs.store"; }

bool user_store_exists(const std::string& sidText) {
    struct stat st;
    return stat((state_dir() + "/" + user_store(sidText)).c_str(), &st) == 0;
}

std::vector<std::string> user_store_sids() {
    std::vector<std::string> out;
    std::string dir = state_dir() + "/registry/users";
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d)) {
            std::string n = e->d_name;
            const std::string ext = ".hive";
            if (n.size() > ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
                out.push_back(n.substr(0, n.size() - ext.size()));
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

DWORD store_view(const std::string& store, const std::function<DWORD(const Node&)>& fn) {
    std::string path = state_path(store);
    // A store is only ever replaced whole by a rename, so a tree this process read or wrote under the
    // lock answers for as long as the file keeps its stat key: no lock to take, nothing to read. The
    // first look at a store in a process goes the locked way, which also sweeps dead writers' copies.
    {
        std::lock_guard<std::mutex> g(cache_lock());
        auto it = cache().find(path);
        Signature now;
        if (it != cache().end() && signature_of(path, now) && now == it->second.sig) return fn(it->second.root);
    }
    StoreLock lock(path, false);
    if (!lock.held()) return ERROR_CANTREAD;
    sweep_stale_temps(path);
    std::lock_guard<std::mutex> g(cache_lock());
    Cached* c = nullptr;
    if (DWORD e = load(path, c)) return e;
    return fn(c->root);
}

DWORD store_edit(const std::string& store, const std::function<DWORD(Node&, bool& changed)>& fn) {
    std::string path = state_path(store);
    StoreLock lock(path, true);
    if (!lock.held()) return lock.error() ? error_from_errno(lock.error(), path) : ERROR_CANTWRITE;
    sweep_stale_temps(path);
    std::lock_guard<std::mutex> g(cache_lock());
    Cached* c = nullptr;
    if (DWORD e = load(path, c)) return e;
    bool changed = false;
    DWORD e = fn(c->root, changed);
    if (e == ERROR_SUCCESS && changed && !fits_reader(c->root, 0, true)) e = ERROR_INVALID_PARAMETER;
    if (e != ERROR_SUCCESS || !changed) {
        // fn may have changed the tree before it failed; read it again next time.
        if (e != ERROR_SUCCESS) cache().erase(path);
        return e;
    }
    std::string image = serialize(c->root);
    // A change that leaves the store as it was (a value set to what it holds) writes nothing: the
    // file already has these very bytes.
    if (c->sig.exists && image == c->image) return ERROR_SUCCESS;
    if (image.size() > kMaxStore || !store_write_atomic(path, image)) {
        const int err = errno;
        cache().erase(path);
        if (image.size() > kMaxStore) return ERROR_NOT_ENOUGH_MEMORY;
        // What stopped the write (a full disk, a folder that cannot be written), not only that it failed.
        return err == ENOSPC || err == EDQUOT || err == EACCES || err == EROFS || err == EPERM
                   ? error_from_errno(err, path) : ERROR_CANTWRITE;
    }
    if (!signature_of(path, c->sig)) cache().erase(path);
    else c->image = std::move(image);
    return ERROR_SUCCESS;
}

std::u16string bytes_u16(const std::string& data) {
    std::u16string s(data.size() / 2, u'\0');
    std::memcpy(s.data(), data.data(), s.size() * 2);
    size_t z = s.find(u'\0');
    if (z != std::u16string::npos) s.resize(z);
    return s;
}

std::string dword_bytes(DWORD v) { std::string o; put32(o, v); return o; }

DWORD bytes_dword(const std::string& data, DWORD fallback) {
    if (data.size() < 4) return fallback;
    DWORD v;
    std::memcpy(&v, data.data(), 4);
    return v;
}

}  // namespace plat::reg
