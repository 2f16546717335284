/*
 * Asks the spooler for a queue's driver and loads the configuration library its record names,
 * leaving the handle in the ConfigLibrary, whose destructor frees it. load_ui_library works from
 * that loaded module's own path, so it comes after a successful open_config_library. The module it
 * returns is not held by the ConfigLibrary.
 */
#include "config_library.h"

#include "error_text.h"
#include "queue_text.h"

#include <vector>

namespace drvhost {

bool open_config_library(const std::string& printer, ConfigLibrary* c, std::string* err) {
    c->name = to_u16(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(c->name.data(), &h, nullptr)) {
        *err = "no printer '" + printer + "': " + error_text(GetLastError());
        return false;
    }
    DWORD cb = 0;
    // The first call only asks for the size; cb left at 0 counts as a failed read.
    GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    const bool read = cb && GetPrinterDriverW(h, nullptr, 2, di.data(), cb, &cb);
    // Saved before ClosePrinter, which may change the last error.
    const DWORD e = GetLastError();
    ClosePrinter(h);
    if (!read) {
        *err = "the queue's driver cannot be read: " + error_text(e);
        return false;
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    const std::u16string path = info->pConfigFile ? info->pConfigFile : u"";
    c->lib = path.empty() ? nullptr : LoadLibraryW(path.c_str());
    if (!c->lib) {
        *err = "cannot load " + to_u8(path.c_str()) + ": " + error_text(GetLastError(), to_u8(path.c_str()));
        return false;
    }
    return true;
}

HMODULE load_ui_library(const ConfigLibrary& c, std::u16string* dir) {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(c.lib, path, MAX_PATH);
    std::u16string folder = path;
    const size_t slash = folder.find_last_of(u"/\\");
    // Keeps the separator; with no separator the folder is empty and the bare library name is
    // loaded.
    folder.resize(slash == std::u16string::npos ? 0 : slash + 1);
    if (dir) *dir = folder;
    return LoadLibraryW((folder + u"VARNEL_U.DLL").c_str());
}

}  // namespace drvhost
