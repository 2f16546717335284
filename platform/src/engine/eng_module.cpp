// Engine modules: a file loaded whole as data (once per process), and its resources found by type and id.
#include "eng_internal.h"
#include "resources/res_index.h"
#include "kernel/text.h"

#include <memory>
#include <string>

namespace {

// Every PDEV of a job loads the same multi-megabyte library, so a file is read, searched and
// indexed once per process and shared by the handles that load it; a changed file is read again.
struct Module {
    std::shared_ptr<const plat::res::ResImage> image;
};

eng::Registry<Module>& modules() { static eng::Registry<Module> r; return r; }

}  // namespace

PLAT_EXPORT HANDLE EngLoadModule(LPWSTR pwsz) {
    if (!pwsz) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    DWORD err = ERROR_SUCCESS;
    auto image = plat::res::image_of_file(plat::to_utf8(pwsz), err);
    if (!image) { SetLastError(err); return nullptr; }
    auto m = std::make_unique<Module>();
    m->image = std::move(image);
    return modules().add(std::move(m));
}

PLAT_EXPORT VOID EngFreeModule(HANDLE h) { modules().remove(h); }

PLAT_EXPORT PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
    Module* m = modules().find(h);
    if (!m) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    const plat::res::ResImage& img = *m->image;
    if (iName < 0 || iName > 0xFFFF || iType < 0 || iType > 0xFFFF) { SetLastError(ERROR_NOT_FOUND); return nullptr; }
    plat::res::ResName type, name;
    type.id = iType;
    name.id = iName;
    // The first non-empty entry of the stream, whatever its language.
    auto [lo, hi] = img.index.range(type, name);
    for (size_t i = lo; i < hi; ++i) {
        const plat::res::ResEntry& e = img.index.entries[i];
        if (!e.size) continue;
        if (pulSize) *pulSize = e.size;
        return const_cast<BYTE*>(img.bytes(e));
    }
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
}
