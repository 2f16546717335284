// Integer values of `--set oem.NAME=VALUE`, checked by the settings library's own range table with the queue's
// model loaded in this process, as a settings file's values are checked when it is imported.
#include "oem_value_check.h"
#include "print_oem_settings.h"
#include "queue_text.h"

#include <climits>
#include <memory>

#include "dproc/exports/library/startup.h"
#include "dproc/model/devmode/setting_ranges.h"
#include "plat/win.h"

namespace drvhost {
namespace {

bool kind_bounds(dmode::OemKind kind, LONGLONG* lo, LONGLONG* hi) {
    switch (kind) {
    case dmode::OemKind::U8: *lo = 0, *hi = 0xFF; return true;
    case dmode::OemKind::I8: *lo = -128, *hi = 127; return true;
    case dmode::OemKind::U16: *lo = 0, *hi = 0xFFFF; return true;
    case dmode::OemKind::I16: *lo = -32768, *hi = 32767; return true;
    case dmode::OemKind::U32: *lo = 0, *hi = 0xFFFFFFFFll; return true;
    case dmode::OemKind::I32: *lo = INT_MIN, *hi = INT_MAX; return true;
    default: return false;
    }
}

// The settings library's core started from the queue's folder, as the library starts itself, for as long as
// the check runs: its model lists and paper catalogue are the ones the table reads.
struct QueueModel {
    HANDLE printer = nullptr;
    HMODULE lib = nullptr;
    bool open(const std::string& name) {
        std::string why;
        std::u16string wide = to_u16(name);
        if (!OpenPrinterW(wide.data(), &printer, nullptr)) return false;
        lib = settings_library(name, &why);
        if (lib) FrameworkAttach(lib);
        return lib != nullptr;
    }
    ~QueueModel() {
        if (lib) {
            FrameworkDetach();
            FreeLibrary(lib);
        }
        if (printer) ClosePrinter(printer);
    }
};

}  // namespace

bool oem_integer_value(const std::string& printer, const dmode::OemField& f, const std::string& text,
                       const OEMDEV& blk, LONG* value, std::string* why) {
    const std::string refused = "'" + text + "' is no value for private setting '" + f.key + "'";
    LONGLONG lo = 0, hi = 0;
    if (!kind_bounds(f.kind, &lo, &hi)) return *why = refused, false;
    LONG v = 0;
    const std::string bounds = std::to_string(lo) + " to " + std::to_string(hi);
    switch (settingsfile::ParseWholeNumber(text.c_str(), lo, hi, &v)) {
    case settingsfile::WholeNumber::Ok: break;
    case settingsfile::WholeNumber::NotANumber: return *why = refused + ": not wholly a number", false;
    case settingsfile::WholeNumber::OutOfBounds: return *why = refused + ": the field holds " + bounds, false;
    }
    QueueModel model;
    if (!model.open(printer))
        return *why = refused + ": the model of printer '" + printer + "' cannot be read to check it", false;
    const auto tried = std::make_unique<OEMDEV>(blk);
    dmode::SetOemFieldInt(*tried, f, v);
    settingsfile::RangeFault fault{};
    if (settingsfile::FindFieldOutOfRange(*tried, f.key, {model.printer, nullptr, nullptr}, &fault)) {
        *why = refused + (fault.min > fault.max ? ": not one of the values the printer takes"
                                                : ": outside " + std::to_string(fault.min) + " to " +
                                                      std::to_string(fault.max));
        return false;
    }
    *value = v;
    return true;
}

}  // namespace drvhost
