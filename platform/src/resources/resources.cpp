// FindResourceW and its kin over a loaded module's resource index, and LoadStringW/A.
// A module's index is the one its file got when it was first read (shared with EngLoadModule);
// the module keeps it for as long as it is loaded, so resource bytes stay where they were found.
#include "resources.h"
#include "kernel/modules.h"
#include "res_index.h"
#include "res_parse.h"
#include "plat/codepage.h"
#include "plat/sysinfo.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace plat::res {

namespace {

struct Held {
    std::string path;
    std::shared_ptr<const ResImage> image;
};
std::mutex& held_lock() { static auto* m = new std::mutex; return *m; }
std::map<HMODULE, Held>& held() { static auto* m = new std::map<HMODULE, Held>; return *m; }

// The image of a loaded module; null with the error set.
std::shared_ptr<const ResImage> image_of(HMODULE h) {
    ModuleView v;
    if (!module_view(h, &v)) return nullptr;
    std::lock_guard<std::mutex> g(held_lock());
    auto it = held().find(h);
    // A freed module's handle may come back for another file.
    if (it != held().end() && it->second.path == v.path) return it->second.image;
    DWORD err = ERROR_SUCCESS;
    auto img = image_of_file(v.path, err);
    if (!img) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    held()[h] = Held{v.path, img};
    return img;
}

thread_local LANGID t_uiLanguage = 0;

// Which entry of [lo, hi) answers a look-up without a language: the thread's UI language,
// then a neutral one, then the first of the stream.
size_t pick_language(const ResIndex& x, size_t lo, size_t hi) {
    const LANGID ui = GetThreadUILanguage();
    for (size_t i = lo; i < hi; ++i)
        if (x.entries[i].lang == ui) return i;
    for (size_t i = lo; i < hi; ++i)
        if (PRIMARYLANGID(x.entries[i].lang) == LANG_NEUTRAL) return i;
    return lo;
}

constexpr size_t kAnyLanguage = size_t(-1);

const ResEntry* find_entry(HMODULE h, LPCWSTR name, LPCWSTR type, size_t lang,
                           std::shared_ptr<const ResImage>* keep) {
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto img = image_of(h);
    if (!img) return nullptr;
    const ResIndex& x = img->index;
    if (img->resStart == SIZE_MAX) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const ResName t = name_of(type), n = name_of(name);
    // In a stream cut short by damage, an absent entry may be one that could not be read.
    const DWORD missing = x.damaged ? ERROR_RESOURCE_DATA_NOT_FOUND : 0;
    auto [tlo, thi] = x.range(t);
    if (tlo == thi) {
        SetLastError(missing ? missing : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    auto [lo, hi] = x.range(t, n);
    if (lo == hi) {
        SetLastError(missing ? missing : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    size_t at = hi;
    if (lang == kAnyLanguage) {
        at = pick_language(x, lo, hi);
    } else {
        for (size_t i = lo; i < hi && at == hi; ++i)
            if (x.entries[i].lang == lang) at = i;
    }
    if (at == hi) {
        SetLastError(missing ? missing : ERROR_RESOURCE_LANG_NOT_FOUND);
        return nullptr;
    }
    *keep = std::move(img);
    return &x.entries[at];
}

// The entry behind a handle FindResourceW gave for this module; null when it is not one.
const ResEntry* entry_of(HMODULE h, HRSRC r, const ResImage** image) {
    auto img = image_of(h);
    if (!img || !r) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const auto& v = img->index.entries;
    const auto* e = reinterpret_cast<const ResEntry*>(r);
    // Compared as addresses: a handle from another module or a made-up value is refused.
    const auto a = reinterpret_cast<uintptr_t>(e), lo = reinterpret_cast<uintptr_t>(v.data()),
               hi = reinterpret_cast<uintptr_t>(v.data() + v.size());
    if (v.empty() || a < lo || a >= hi || (a - lo) % sizeof(ResEntry)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    *image = img.get();   // held by the module
    return e;
}

}  // namespace

const BYTE* find_bytes(HMODULE h, LPCWSTR name, LPCWSTR type, DWORD* size) {
    std::shared_ptr<const ResImage> img;
    const ResEntry* e = find_entry(h, name, type, kAnyLanguage, &img);
    if (!e) return nullptr;
    *size = e->size;
    return img->bytes(*e);
}

}  // namespace plat::res

using namespace plat::res;

PLAT_EXPORT HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    std::shared_ptr<const ResImage> img;
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(find_entry(hModule, lpName, lpType, kAnyLanguage, &img)));
}

PLAT_EXPORT HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
    std::shared_ptr<const ResImage> img;
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(find_entry(hModule, lpName, lpType, wLanguage, &img)));
}

PLAT_EXPORT HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
    const ResImage* img = nullptr;
    const ResEntry* e = entry_of(hModule, hResInfo, &img);
    return e ? const_cast<BYTE*>(img->bytes(*e)) : nullptr;
}

// Resource data is never moved, so the handle is the address.
PLAT_EXPORT LPVOID LockResource(HGLOBAL hResData) { return hResData; }

PLAT_EXPORT BOOL FreeResource(HGLOBAL) { return FALSE; }

PLAT_EXPORT DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    const ResImage* img = nullptr;
    const ResEntry* e = entry_of(hModule, hResInfo, &img);
    return e ? e->size : 0;
}

namespace {

// The argument form of a type or name: an ordinal, or the text of a name kept alive by `keep`.
LPWSTR arg_of(const ResName& n, std::u16string& keep) {
    if (n.id >= 0) return MAKEINTRESOURCEW(n.id);
    keep = n.text;
    return keep.data();
}

// The index of a module for the walks; null with the error set.
std::shared_ptr<const ResImage> walk_image(HMODULE h, const void* proc) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto img = image_of(h);
    if (img && img->index.entries.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return img;
}

}  // namespace

PLAT_EXPORT BOOL EnumResourceTypesW(HMODULE hModule, ENUMRESTYPEPROCW lpEnumFunc, LONG_PTR lParam) {
    auto img = walk_image(hModule, reinterpret_cast<const void*>(lpEnumFunc));
    if (!img) return FALSE;
    const auto& v = img->index.entries;
    for (size_t i = 0; i < v.size(); i = img->index.range(v[i].type).second) {
        std::u16string keep;
        if (!lpEnumFunc(hModule, arg_of(v[i].type, keep), lParam)) return TRUE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL EnumResourceNamesW(HMODULE hModule, LPCWSTR lpType, ENUMRESNAMEPROCW lpEnumFunc, LONG_PTR lParam) {
    auto img = walk_image(hModule, reinterpret_cast<const void*>(lpEnumFunc));
    if (!img) return FALSE;
    if (!lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const ResName type = name_of(lpType);
    auto [lo, hi] = img->index.range(type);
    if (lo == hi) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    const auto& v = img->index.entries;
    for (size_t i = lo; i < hi; i = img->index.range(type, v[i].name).second) {
        std::u16string keep;
        if (!lpEnumFunc(hModule, lpType, arg_of(v[i].name, keep), lParam)) return TRUE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL EnumResourceLanguagesW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, ENUMRESLANGPROCW lpEnumFunc,
                                        LONG_PTR lParam) {
    auto img = walk_image(hModule, reinterpret_cast<const void*>(lpEnumFunc));
    if (!img) return FALSE;
    if (!lpType || !lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto [lo, hi] = img->index.range(name_of(lpType), name_of(lpName));
    if (lo == hi) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    for (size_t i = lo; i < hi; ++i)
        if (!lpEnumFunc(hModule, lpType, lpName, img->index.entries[i].lang, lParam)) return TRUE;
    return TRUE;
}

PLAT_EXPORT LANGID GetThreadUILanguage() {
    return t_uiLanguage ? t_uiLanguage : GetUserDefaultUILanguage();
}

PLAT_EXPORT LANGID SetThreadUILanguage(LANGID LangId) {
    t_uiLanguage = LangId;
    return GetThreadUILanguage();
}

namespace {

// String `id`: its text (not aligned) and length; false with the error set when it is absent,
// empty, or its block is shorter than its counts say.
bool find_string(HINSTANCE h, UINT id, const BYTE** text, int* len) {
    if (id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    DWORD cb = 0;
    const BYTE* p = find_bytes(h, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING, &cb);
    if (!p) return false;
    if (DWORD err = string_in_block(p, cb, id & 15, text, len)) {
        SetLastError(err);
        return false;
    }
    return true;
}

}  // namespace

PLAT_EXPORT int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BYTE* text = nullptr;
    int len = 0;
    if (!find_string(hInstance, uID, &text, &len)) {
        if (cchBufferMax > 0) lpBuffer[0] = 0;
        return 0;
    }
    if (cchBufferMax == 0) {
        // The caller takes the read-only text in place; it is not terminated.
        const BYTE* ro = text;
        std::memcpy(lpBuffer, &ro, sizeof ro);
        return len;
    }
    const int n = std::min(len, cchBufferMax - 1);
    std::memcpy(lpBuffer, text, size_t(n) * sizeof(WCHAR));
    lpBuffer[n] = 0;
    return n;
}

PLAT_EXPORT int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    lpBuffer[0] = 0;
    const BYTE* text = nullptr;
    int len = 0;
    if (!find_string(hInstance, uID, &text, &len)) return 0;
    std::u16string w(size_t(len), u'\0');
    std::memcpy(w.data(), text, size_t(len) * 2);
    const int need = WideCharToMultiByte(CP_ACP, 0, w.data(), len, nullptr, 0, nullptr, nullptr);
    if (need <= 0) return 0;
    std::string a(size_t(need), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), len, a.data(), need, nullptr, nullptr);
    const int n = std::min(need, cchBufferMax - 1);
    std::memcpy(lpBuffer, a.data(), size_t(n));
    lpBuffer[n] = 0;
    return n;
}
