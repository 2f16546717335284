/*
 * Loads VARNEL_U from beside the core module and frees it when the object goes away.
 */
#include "duicore/docevent/ui_instance.h"

#include "common/module_path.h"
#include "duicore/ui_library.h"

UiInstance::UiInstance() {
    WCHAR path[MAX_PATH];
    if (BuildSiblingPath(GetCoreModule(), u"VARNEL_U.DLL", path, MAX_PATH)) h_ = LoadLibraryW(path);
}

UiInstance::~UiInstance() {
    if (h_) FreeLibrary(h_);
}
