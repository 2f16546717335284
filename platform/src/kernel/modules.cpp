// The module loader: libraries opened with dlopen, attached once through their
// DllMain, reference-counted and detached on the last FreeLibrary.
#include "plat/modules.h"
#include "elf_image.h"
#include "modules.h"
#include "paths.h"
#include "text.h"
#include "plat/sysinfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

struct Module {
    std::string path;          // real path of the file
    void* dl = nullptr;
    struct link_map* lm = nullptr;
    int refs = 0;
    bool datafile = false;
    bool pinned = false;       // the host program and objects we did not load: never unloaded
    bool detaching = false;
};

struct Loader {
    // Recursive: a DllMain runs under the lock and may load or free its siblings.
    std::recursive_mutex lock;
    std::vector<Module*> modules;
    Module* host = nullptr;
    // Set in fuzz targets: see PlatKeepLibrariesMapped.
    bool keepMapped = false;
};

Loader& loader() {
    static Loader* l = new Loader;  // outlives static destructors that may still free libraries
    return *l;
}

// Caller holds the lock. The library leaves the process unless fuzz targets keep it.
void unmap(Module* m) {
    if (!loader().keepMapped) dlclose(m->dl);
}

void trace(const char* fmt, const std::string& a, const char* b) {
    if (std::getenv("PLAT_TRACE")) std::fprintf(stderr, fmt, a.c_str(), b ? b : "");
}

struct link_map* link_map_of(void* dl) {
    struct link_map* lm = nullptr;
    if (dl && dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0) lm = nullptr;
    return lm;
}

std::string self_exe() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return buf;
}

// Caller holds the lock.
Module* host_module() {
    Loader& L = loader();
    if (!L.host) {
        auto* m = new Module;
        m->path = self_exe();
        m->dl = dlopen(nullptr, RTLD_NOW);
        m->lm = link_map_of(m->dl);
        m->refs = 1;
        m->pinned = true;
        L.host = m;
        L.modules.push_back(m);
    }
    return L.host;
}

bool is_live(Module* m) {
    Loader& L = loader();
    return std::find(L.modules.begin(), L.modules.end(), m) != L.modules.end();
}

// The system appends ".DLL" to a name without an extension; a trailing dot
// says the name has none and stays as it is.
std::string with_default_extension(std::string path) {
    std::string base = base_name(path);
    if (!base.empty() && base.back() == '.') {
        path.pop_back();
    } else if (base.find('.') == std::string::npos) {
        path += ".DLL";
    }
    return path;
}

// The file itself, else a file in the same folder whose name differs only in case.
std::string find_file(const std::string& candidate) {
    if (path_exists(candidate) && !is_directory(candidate)) return candidate;
    std::string dir = dir_name(candidate), want = base_name(candidate);
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (struct dirent* e = readdir(d)) {
        if (iequal(e->d_name, want) && !is_directory(dir + "/" + e->d_name)) {
            found = dir + "/" + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string real_path(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

bool looks_like_elf(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    ssize_t n = read(fd, magic, 4);
    close(fd);
    return n == 4 && !std::memcmp(magic, "\x7f" "ELF", 4);
}

// Modules a name refers to: a bare name matches by file name, a path by full path.
Module* find_loaded(const std::string& name, bool want_datafile) {
    bool bare = name.find('/') == std::string::npos;
    std::string full = bare ? name : absolute_path(name);
    for (Module* m : loader().modules) {
        if (m->detaching || (m->datafile && !want_datafile)) continue;
        if (bare ? iequal(base_name(m->path), name) : iequal(m->path, full)) return m;
    }
    return nullptr;
}

Module* find_by_path(const std::string& real, bool want_datafile) {
    for (Module* m : loader().modules) {
        if (m->detaching || (m->datafile && !want_datafile)) continue;
        if (m->path == real) return m;
    }
    return nullptr;
}

void unlist(Module* m) {
    auto& v = loader().modules;
    v.erase(std::remove(v.begin(), v.end(), m), v.end());
}

// System libraries whose exports the platform itself carries: a program that loads one by its
// bare name gets the platform's own module, whose GetProcAddress finds them.
bool is_platform_library(const std::string& name) {
    static const char* const kNames[] = {"compstui.dll", "kernel32.dll", "ws2_32.dll", "wsock32.dll"};
    for (const char* n : kNames)
        if (iequal(name, n)) return true;
    return false;
}

Module* module_for_address(const void* addr);

// System libraries the platform also carries, but which a program can tell loaded from not loaded (the job
// identifier asks GetModuleHandleW whether netapi32.dll is in the process): each load by bare name gets a
// module of that name over the platform's own object, counted and let go like any other.
bool is_platform_alias(const std::string& name) {
    static const char* const kNames[] = {"netapi32.dll", "kernel32.dll"};
    for (const char* n : kNames)
        if (iequal(name, n)) return true;
    return false;
}

HMODULE load_platform_alias(const std::string& name) {
    Module* platform = module_for_address(reinterpret_cast<const void*>(&LoadLibraryW));
    if (!platform) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* dl = dlopen(platform->path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string lower = name;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto* m = new Module;
    m->path = dir_name(platform->path) + "/" + lower;
    m->dl = dl;
    m->lm = platform->lm;
    m->refs = 1;
    loader().modules.push_back(m);
    return reinterpret_cast<HMODULE>(m);
}

PDLLMAIN entry_of(Module* m) {
    return reinterpret_cast<PDLLMAIN>(dlsym(m->dl, "DllMain"));
}

HMODULE load(const std::string& requested, DWORD dwFlags) {
    const bool datafile = dwFlags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                                     LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (requested.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string name = with_default_extension(requested);
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    host_module();

    std::vector<std::string> candidates;
    if (name.find('/') == std::string::npos) {
        // A module already in the process answers to its bare name, as on the system.
        if (Module* m = find_loaded(name, datafile)) {
            if (!m->pinned) ++m->refs;
            return reinterpret_cast<HMODULE>(m);
        }
        if (is_platform_alias(name)) return load_platform_alias(name);
        if (is_platform_library(name)) {
            if (Module* m = module_for_address(reinterpret_cast<const void*>(&LoadLibraryW))) return reinterpret_cast<HMODULE>(m);
        }
        candidates.push_back(dir_name(L.host->path) + "/" + name);
        candidates.push_back(absolute_path(name));
    } else {
        // The system's own libraries asked for by the system folder's path are the platform's.
        if (is_platform_library(name.substr(name.rfind('/') + 1))) {
            WCHAR sys[MAX_PATH];
            const UINT n = GetSystemDirectoryW(sys, MAX_PATH);
            if (n && n < MAX_PATH && iequal(dir_name(name), native_path(sys)))
                if (Module* m = module_for_address(reinterpret_cast<const void*>(&LoadLibraryW))) return reinterpret_cast<HMODULE>(m);
        }
        candidates.push_back(absolute_path(name));
    }
    std::string file;
    for (const auto& c : candidates) {
        file = find_file(c);
        if (!file.empty()) break;
    }
    if (file.empty()) {
        trace("LoadLibrary: %s: no such file%s\n", requested, nullptr);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    file = real_path(file);
    if (Module* m = find_by_path(file, datafile)) {
        if (!m->pinned) ++m->refs;
        return reinterpret_cast<HMODULE>(m);
    }

    // A cut or damaged image would be mapped as it is and fault on first touch.
    if (looks_like_elf(file)) {
        if (std::string why = elf_image_fault(file); !why.empty()) {
            trace("LoadLibrary: %s: %s\n", file, why.c_str());
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
    }
    void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        const char* why = dlerror();
        trace("LoadLibrary: %s: %s\n", file, why);
        // A file that is there but not a library is a bad image; one whose
        // dependencies or symbols cannot be resolved is reported as the
        // system reports a missing dependency.
        SetLastError(looks_like_elf(file) ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    auto* m = new Module;
    m->path = file;
    m->dl = dl;
    m->lm = link_map_of(dl);
    m->refs = 1;
    m->datafile = datafile;
    L.modules.push_back(m);
    if (datafile) return reinterpret_cast<HMODULE>(m);

    if (PDLLMAIN entry = entry_of(m)) {
        HINSTANCE self = reinterpret_cast<HINSTANCE>(m);
        if (!entry(self, DLL_PROCESS_ATTACH, nullptr)) {
            // A refused attach is followed by a detach and the library leaves
            // the process, so that a later load starts from scratch.
            m->detaching = true;
            entry(self, DLL_PROCESS_DETACH, nullptr);
            unlist(m);
            unmap(m);
            delete m;
            trace("LoadLibrary: %s: DllMain refused the attach%s\n", file, nullptr);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    return reinterpret_cast<HMODULE>(m);
}

// Caller holds the lock. A module for an address in an object that was not
// loaded through LoadLibrary (the platform itself, a library the program links).
Module* module_for_address(const void* addr) {
    Dl_info info;
    struct link_map* lm = nullptr;
    if (!dladdr1(addr, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) || !lm) return nullptr;
    Module* host = host_module();
    if (lm == host->lm) return host;
    for (Module* m : loader().modules)
        if (m->lm == lm && !m->detaching && !m->datafile) return m;
    void* dl = dlopen(lm->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!dl) return nullptr;
    auto* m = new Module;
    m->path = real_path(lm->l_name);
    m->dl = dl;
    m->lm = lm;
    m->refs = 1;
    m->pinned = true;
    loader().modules.push_back(m);
    return m;
}

Module* module_of(HMODULE h) {
    if (!h) return host_module();
    Module* m = reinterpret_cast<Module*>(h);
    return is_live(m) ? m : nullptr;
}

}  // namespace

bool module_view(HMODULE h, ModuleView* out) {
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    Module* m = module_of(h);
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    out->path = m->path;
    out->dl = m->dl;
    out->datafile = m->datafile;
    return true;
}

}  // namespace plat

using namespace plat;

PLAT_EXPORT HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
    if (!lpLibFileName || hFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return load(native_path(lpLibFileName), dwFlags);
}

PLAT_EXPORT HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

PLAT_EXPORT HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    if (!lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return load(native_path_a(lpLibFileName), 0);
}

PLAT_EXPORT BOOL FreeLibrary(HMODULE hLibModule) {
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    Module* m = hLibModule ? module_of(hLibModule) : nullptr;
    if (!m || m->detaching) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m->pinned || --m->refs > 0) return TRUE;
    m->detaching = true;
    if (!m->datafile) {
        if (PDLLMAIN entry = entry_of(m)) entry(hLibModule, DLL_PROCESS_DETACH, nullptr);
    }
    unlist(m);
    unmap(m);
    delete m;
    return TRUE;
}

PLAT_EXPORT void PlatKeepLibrariesMapped() {
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    L.keepMapped = true;
}

PLAT_EXPORT FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    Module* m = module_of(hModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Exports by ordinal have no counterpart in an ELF object.
    if (!lpProcName || IS_INTRESOURCE(lpProcName) || m->datafile) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* sym = dlsym(m->dl, lpProcName);
    // dlsym also searches the library's dependencies; only the module's own
    // exports count, as in the system's export table.
    Dl_info info;
    struct link_map* lm = nullptr;
    if (!sym || !dladdr1(sym, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) || lm != m->lm) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

PLAT_EXPORT HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    if (!lpModuleName) return reinterpret_cast<HMODULE>(host_module());
    std::string name = native_path(lpModuleName);
    Module* m = name.empty() ? nullptr : find_loaded(with_default_extension(name), false);
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(m);
}

PLAT_EXPORT BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
    const DWORD known = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
    if (!phModule || (dwFlags & ~known) ||
        ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) && (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))) {
        if (phModule) *phModule = nullptr;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Loader& L = loader();
    std::lock_guard<std::recursive_mutex> g(L.lock);
    Module* m = nullptr;
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        m = module_for_address(reinterpret_cast<const void*>(lpModuleName));
    } else if (!lpModuleName) {
        m = host_module();
    } else {
        std::string name = native_path(lpModuleName);
        if (!name.empty()) m = find_loaded(with_default_extension(name), false);
    }
    if (!m) {
        *phModule = nullptr;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) m->pinned = true;
    else if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) && !m->pinned) ++m->refs;
    *phModule = reinterpret_cast<HMODULE>(m);
    return TRUE;
}

PLAT_EXPORT DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::string path;
    {
        Loader& L = loader();
        std::lock_guard<std::recursive_mutex> g(L.lock);
        Module* m = module_of(hModule);
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = m->path;
    }
    std::u16string w = from_utf8(path);
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Too small a buffer gets as much as fits, terminated, and nSize back.
    if (w.size() >= nSize) {
        w.copy(lpFilename, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    w.copy(lpFilename, w.size());
    lpFilename[w.size()] = 0;
    return DWORD(w.size());
}

PLAT_EXPORT DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    {
        Loader& L = loader();
        std::lock_guard<std::recursive_mutex> g(L.lock);
        Module* m = module_of(hModule);
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = m->path;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= nSize) {
        path.copy(lpFilename, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = 0;
    return DWORD(path.size());
}
