// Integer values of the private fields a command line sets, checked by the settings library's own range table with the queue's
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

namespace {

std::string refused(const dmode::OemField& f, const std::string& text) {
    return "'" + text + "' is no value for private setting '" + f.key + "'";
}

// The text as a number of the field's kind, with what is wrong with it otherwise.
bool whole_number(const dmode::OemField& f, const std::string& text, LONG* value, std::string* why) {
    LONGLONG lo = 0, hi = 0;
    if (!kind_bounds(f.kind, &lo, &hi)) return *why = refused(f, text), false;
    switch (settingsfile::ParseWholeNumber(text.c_str(), lo, hi, value)) {
    case settingsfile::WholeNumber::Ok: return true;
    case settingsfile::WholeNumber::NotANumber: return *why = refused(f, text) + ": not wholly a number", false;
    case settingsfile::WholeNumber::OutOfBounds:
        return *why = refused(f, text) + ": the field holds " + std::to_string(lo) + " to " + std::to_string(hi),
               false;
    }
    return false;
}

// The number against the model's row for the field, on the job's block beside it.
bool within_model(HANDLE hPrinter, const dmode::OemField& f, const std::string& text, const OEMDEV& blk, LONG v,
                  std::string* why) {
    const auto tried = std::make_unique<OEMDEV>(blk);
    dmode::SetOemFieldInt(*tried, f, v);
    settingsfile::RangeFault fault{};
    if (!settingsfile::FindFieldOutOfRange(*tried, f.key, {hPrinter, nullptr, nullptr}, &fault)) return true;
    *why = refused(f, text) + (fault.min > fault.max ? ": not one of the values the printer takes"
                                                     : ": outside " + std::to_string(fault.min) + " to " +
                                                           std::to_string(fault.max));
    return false;
}

}  // namespace

bool oem_integer_value_started(HANDLE hPrinter, const dmode::OemField& f, const std::string& text, const OEMDEV& blk,
                               LONG* value, std::string* why) {
    LONG v = 0;
    if (!whole_number(f, text, &v, why) || !within_model(hPrinter, f, text, blk, v, why)) return false;
    *value = v;
    return true;
}

bool oem_integer_value(const std::string& printer, const dmode::OemField& f, const std::string& text,
                       const OEMDEV& blk, LONG* value, std::string* why) {
    LONG v = 0;
    if (!whole_number(f, text, &v, why)) return false;
    QueueModel model;
    if (!model.open(printer))
        return *why = refused(f, text) + ": the model of printer '" + printer + "' cannot be read to check it", false;
    if (!within_model(model.printer, f, text, blk, v, why)) return false;
    *value = v;
    return true;
}

}  // namespace drvhost
