// SPRINST_DefaultSetting: a settings file becomes the printer's administrator defaults, kept as printer
// data beside the printer's own settings, which stay as they are.
#include <cstring>

#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "dproc/exports/settingstool/sprinst_common.h"

namespace {

using namespace sprinst;

struct Run {
    Printer printer;
    SettingSet set{};
    DEVMODEW* pdm = nullptr;
    SettingDoc* doc = nullptr;
    Global<OEMDEV> block;
    Global<WCHAR> text;
    ~Run() {
        FreeSettingSetLists(&set);
        if (doc) FreeSettingDoc(doc);
        if (pdm) GlobalFree(pdm);
    }
};

}  // namespace

LONG SPRINST_DefaultSetting(LPCSTR pszPrinter, LPCSTR pszPath) {
    WCHAR printer[kArgCch + 1], path[kArgCch + 1];
    if (const LONG st = ConvertArgs(pszPrinter, pszPath, SPRINST_READ_FAILED, printer, path)) return st;
    Run r;
    if (!r.printer.Open(printer, PRINTER_ALL_ACCESS)) return SPRINST_NO_PRINTER;
    const HANDLE h = r.printer.h;
    OEMDEV* blk = nullptr;
    if (const LONG st = GetUserDevMode(h, printer, &r.pdm, &blk)) return st;
    r.block.p = static_cast<OEMDEV*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));
    if (!r.block.p) return SPRINST_NO_MEMORY;
    std::memcpy(r.block.p, blk, sizeof(OEMDEV));
    r.set.pPrivate = r.block.p;
    std::memcpy(&r.set.devOption, &BuiltInDefaultDevOption, sizeof r.set.devOption);

    r.doc = LoadSettingDoc(path);
    if (!r.doc) return SPRINST_READ_FAILED;
    const BOOL read = SerializeSettingFile(FALSE, r.doc, h, &r.set);
    const DWORD readErr = read ? ERROR_SUCCESS : GetLastError();
    if (const DWORD st = CheckSettingHeader(h, &r.set.header)) return LONG(st);
    if (IsCut(r.doc)) return SPRINST_READ_FAILED;
    // A number beyond its field is a value the printer does not take, as the range table's are.
    if (!read) return readErr == ERROR_ARITHMETIC_OVERFLOW ? SPRINST_NOT_USABLE : SPRINST_READ_FAILED;
    // The defaults become every user's Restore Defaults and the device options' defaults: they pass the
    // import's checks, and a value no page would let through refuses the file.
    dmode::ValidateDocDMode(dmode::ProcessPaperCatalog(), r.block.p, h);
    settingsfile::RangeFault fault{};
    if (settingsfile::FindSetOutOfRange(r.set, {h, &r.set.devOption, nullptr}, true, &fault)) {
        settingsfile::TraceRangeFault(fault);
        return SPRINST_NOT_USABLE;
    }
    if (StoreAcquisitionValues(h, &r.set) != ERROR_SUCCESS) return SPRINST_DEFAULT_NOT_STORED;

    // The defaults name no preset: a sheet opening on them shows the built-in one.
    r.block.p->byEasySetState = 0;
    std::memset(r.block.p->szEasySetName, 0, sizeof r.block.p->szEasySetName);
    StoreChecksum(r.block.p);
    DevOption option;
    std::memcpy(&option, &r.set.devOption, sizeof option);
    if (SetPrinterDataW(h, u"DefaultOEMDEV", REG_BINARY, reinterpret_cast<BYTE*>(r.block.p), sizeof(OEMDEV)) !=
            ERROR_SUCCESS ||
        SetPrinterDataW(h, u"DefaultDevOption", REG_BINARY, reinterpret_cast<BYTE*>(&option), sizeof option) !=
            ERROR_SUCCESS)
        return SPRINST_DEFAULT_NOT_STORED;
    DWORD cb = 0;
    r.text.p = SettingDocToText(r.doc, &cb);
    if (!r.text.p ||
        SetPrinterDataW(h, u"DefaultEasySet", REG_BINARY, reinterpret_cast<BYTE*>(r.text.p), cb) != ERROR_SUCCESS)
        return SPRINST_DEFAULT_NOT_STORED;
    return SPRINST_OK;
}
