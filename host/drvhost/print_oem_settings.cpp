// Private settings of a print job set by name from the command line.
#include "print_oem_settings.h"
#include "error_text.h"
#include "oem_value_check.h"
#include "queue_text.h"

#include <cstring>

#include "common/driver_dmode.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "plat/win.h"

namespace drvhost {

namespace {

// `sizeof kPrefix` counts the terminator, so the code below takes one off: 5 - 1 = 4 characters
// for "oem.".
constexpr char kPrefix[] = "oem.";
// The private colour modes every part of the driver reads: grey output, and full colour.
constexpr BYTE kGreyColourMode = 1, kFullColourMode = 0;

}  // namespace

// The folder already ends in its separator, so the file name is simply appended. Null has two
// forms that callers tell apart: with *why filled the folder was not found, with *why left as it
// came the library did not load. Callers must therefore pass an empty string.
HMODULE settings_library(const std::string& printer, std::string* why) {
    std::u16string path = queue_driver_folder(printer, why);
    return path.empty() ? nullptr : LoadLibraryW((path + u"VARNEL_U.DLL").c_str());
}

// The size test comes first so that the header fields are read only from a buffer that holds them.
// The two sizes must match exactly: a block of another length counts as absent, and callers then
// build a default one in its place.
bool has_private_block(const std::vector<BYTE>& devmode) {
    const auto* d = reinterpret_cast<const DEVMODEW*>(devmode.data());
    return devmode.size() >= DRIVER_DMODE_SIZE && d->dmSize == sizeof(DEVMODEW) && d->dmDriverExtra == DRIVER_DMODE_EXTRA;
}

bool prints_grey(const DriverDMode& dm) { return dm.oem.nColorMode == kGreyColourMode; }

namespace {

// A queue that has never stored settings hands out a bare public DEVMODE: the driver's settings library
// (VARNEL_U beside the graphics library) fills a private block with its defaults for the printer, as it
// does for an application that asks for the driver's settings. The public part stays as it was given.
bool add_private_block(std::vector<BYTE>& devmode, const std::string& printer, std::string* why) {
    const std::u16string name = to_u16(printer);
    HMODULE lib = settings_library(printer, why);
    // Only a failed folder lookup has filled *why by now; a library that did not load goes on to
    // the general message below.
    if (!lib && !why->empty()) return false;
    using ResetFn = LONG (*)(DEVMODEW*, OEMDEV*, LONG_PTR, LPCWSTR);
    auto reset = lib ? reinterpret_cast<ResetFn>(GetProcAddress(lib, "Prc_ResetDocDMode")) : nullptr;
    if (!reset) {
        if (lib) FreeLibrary(lib);
        return *why = "the driver of printer '" + printer + "' gives no default private settings", false;
    }
    // Built in a second buffer and swapped in at the end, so each failure above leaves the
    // caller's DEVMODE as it was. The copy reads a whole DEVMODEW, so the input must hold at least
    // that many bytes.
    std::vector<BYTE> full(DRIVER_DMODE_SIZE, 0);
    std::memcpy(full.data(), devmode.data(), sizeof(DEVMODEW));
    auto* dm = reinterpret_cast<DriverDMode*>(full.data());
    reset(&dm->dm, &dm->oem, 0, name.c_str());
    FreeLibrary(lib);
    // The library was handed the public part as well and may have changed it, so the caller's is
    // copied back over it. The sizes are set after this copy, which would otherwise bring back the
    // old dmDriverExtra and make has_private_block refuse the result.
    std::memcpy(full.data(), devmode.data(), sizeof(DEVMODEW));
    dm->dm.dmSize = sizeof(DEVMODEW);
    dm->dm.dmDriverExtra = DRIVER_DMODE_EXTRA;
    // Sealed last, once nothing more in the block changes.
    SealDriverDMode(dm);
    devmode.swap(full);
    return true;
}

}  // namespace

std::u16string queue_driver_folder(const std::string& printer, std::string* why) {
    std::u16string name = to_u16(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return *why = "no printer '" + printer + "': " + error_text(GetLastError()), u"";
    DWORD cb = 0;
    // The first call has no buffer and only asks for the size; cb staying 0 means there is nothing
    // to fetch, and the path remains empty.
    GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> info(cb ? cb : 1);
    std::u16string path;
    if (cb && GetPrinterDriverW(h, nullptr, 2, info.data(), cb, &cb)) {
        // pDriverPath points into `info`, so the text is copied out while that buffer lives.
        const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
        if (di->pDriverPath) path = di->pDriverPath;
    }
    ClosePrinter(h);
    // An empty path, from a failed query or a null pDriverPath, has no separator either and ends
    // in the same message. Otherwise the separator is kept: `C:\drv\x.dll` has its last one at 6,
    // and the first 7 characters give `C:\drv\`.
    const size_t slash = path.find_last_of(u"/\\");
    if (slash == std::u16string::npos) return *why = "no driver folder for printer '" + printer + "'", u"";
    return path.substr(0, slash + 1);
}

// `err` may be null here, while add_private_block writes and tests its reason unconditionally,
// hence the local string.
bool ensure_private_block(std::vector<BYTE>& devmode, const std::string& printer, std::string* err) {
    if (has_private_block(devmode)) return true;
    std::string why;
    if (add_private_block(devmode, printer, &why)) return true;
    if (err) *err = why;
    return false;
}

// A text shorter than the prefix compares unequal, so it needs no length test of its own.
bool is_oem_setting(const std::string& kv) { return kv.compare(0, sizeof kPrefix - 1, kPrefix) == 0; }

namespace {

// The private field a name gives, when a command line may set it.
const dmode::OemField* settable_field(const std::string& name, std::string* err) {
    const dmode::OemField* f = dmode::FindOemField(name.c_str());
    if (!f) return *err = "unknown private setting '" + name + "'", nullptr;
    // Any one of the three flags is enough to refuse the field.
    if (f->flags & (dmode::kOemNoKey | dmode::kOemSecret | dmode::kOemCipher))
        return *err = "private setting '" + name + "' cannot be set by name", nullptr;
    return f;
}

}  // namespace

// Text fields are converted by the field table, while the others go through oem_integer_value,
// which also sees the printer and the present block. The public twin and the checksum are touched
// only after the value was taken.
bool set_private_field(DriverDMode& dm, const std::string& printer, const std::string& name, const std::string& value,
                       std::string* err) {
    std::string why;
    const dmode::OemField* f = settable_field(name, &why);
    bool ok = f != nullptr;
    if (ok && (f->kind == dmode::OemKind::Ansi || f->kind == dmode::OemKind::Text)) {
        ok = dmode::SetOemFieldFromText(dm.oem, *f, value.c_str());
        if (!ok) why = "'" + value + "' is no value for private setting '" + name + "'";
    } else if (ok) {
        LONG v = 0;
        ok = oem_integer_value(printer, *f, value, dm.oem, &v, &why);
        if (ok) dmode::SetOemFieldInt(dm.oem, *f, v);
    }
    if (!ok) {
        if (err) *err = why;
        return false;
    }
    mirror_public_twin(dm, name.c_str());
    // The checksum is calculated over the private block, so it has to follow the write to the
    // field.
    dm.oem.dwCheckSum = CalcOEMDevChecksum(&dm.oem);
    return true;
}

// Expects a setting that is_oem_setting accepted, since the first four characters are dropped
// without a look. A false return does not mean an untouched DEVMODE: a default block added on the
// way stays even when the value is then refused.
bool apply_oem_setting(std::vector<BYTE>& devmode, const std::string& printer, const std::string& kv,
                       std::string* err) {
    auto bad = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    // The first '=' splits, so a value may hold more of them. In `oem.nCopies=2` it stands at 11,
    // and 11 - 4 = 7 characters from position 4 give `nCopies`.
    const size_t eq = kv.find('=');
    if (eq == std::string::npos) return bad("'" + kv + "' needs =VALUE");
    const std::string name = kv.substr(sizeof kPrefix - 1, eq - (sizeof kPrefix - 1)), value = kv.substr(eq + 1);
    std::string why;
    // An unknown name is told before the driver is asked for a private block.
    if (!settable_field(name, &why)) return bad(why);
    if (!has_private_block(devmode)) {
        if (!add_private_block(devmode, printer, &why)) return bad(why);
    }
    // The cast relies on the step before it: from here the buffer is known to hold the whole
    // private block.
    if (!set_private_field(*reinterpret_cast<DriverDMode*>(devmode.data()), printer, name, value, err)) return false;
    // The driver gives every job the output method its user keeps (or the one the administrator fixed), whatever
    // the job's own block says: taken here, a value would print as if chosen while the job went out otherwise.
    if (name == "nOutputMethod")
        return bad("private setting 'nOutputMethod' is not a job's own: the driver prints with the output method the "
                   "user chose on the Basics page (control 1138, with its User Setting for the secure print ID): "
                   "drvhost properties '" + printer + "' --page basics --script FILE");
    return true;
}

bool adjust_private_block(DriverDMode& dm, const std::string& printer, std::string* err) {
    std::string why;
    HMODULE lib = settings_library(printer, &why);
    using AdjustFn = BOOL (*)(LPCWSTR, DEVMODEW*, DWORD);
    // A missing library and a missing export both end as a null `adjust`, which makes `ok` false
    // without a call.
    auto adjust = lib ? reinterpret_cast<AdjustFn>(GetProcAddress(lib, "HostAdjustDocDMode")) : nullptr;
    const std::u16string name = to_u16(printer);
    const bool ok = adjust && adjust(name.c_str(), &dm.dm, DWORD(sizeof dm));
    // Freed only after the call, as `adjust` points into the library.
    if (lib) FreeLibrary(lib);
    if (!ok && err)
        *err = why.empty() ? "the driver of printer '" + printer + "' cannot work out the settings that follow from --set"
                           : why;
    return ok;
}

void set_colour_mode(DriverDMode& dm, SHORT dmColor) {
    // Any dmColor other than DMCOLOR_MONOCHROME counts as colour. Mode 0 becomes 1 for monochrome
    // and 1 goes back to 0 for colour, but the mode held before grey is not remembered.
    if (dmColor == DMCOLOR_MONOCHROME)
        dm.oem.nColorMode = kGreyColourMode;
    else if (dm.oem.nColorMode == kGreyColourMode)
        dm.oem.nColorMode = kFullColourMode;
    dm.oem.dwCheckSum = CalcOEMDevChecksum(&dm.oem);
}

void set_collation(DriverDMode& dm, bool collate) {
    dm.oem.bCollate = collate ? 1 : 0;
    dm.dm.dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    // Without this bit collates() disregards dmCollate.
    dm.dm.dmFields |= DM_COLLATE;
    dm.oem.dwCheckSum = CalcOEMDevChecksum(&dm.oem);
}

// Either side alone is enough, so turning collation off means clearing both, as set_collation
// does. A dmCollate of DMCOLLATE_TRUE without its field bit counts for nothing.
bool collates(const DriverDMode& dm) {
    return ((dm.dm.dmFields & DM_COLLATE) && dm.dm.dmCollate == DMCOLLATE_TRUE) || dm.oem.bCollate != 0;
}

void take_user_paper_size(DriverDMode& dm) {
    // Copied without conversion, so the stored size must already be in the tenths of a millimetre
    // that dmPaperWidth uses: 2100 is 210 mm. The private block is only read, so its checksum
    // still holds.
    dm.dm.dmPaperWidth = dm.oem.sizInUserDefPaperMM.cx;
    dm.dm.dmPaperLength = dm.oem.sizInUserDefPaperMM.cy;
    dm.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// Writes the public part only, so it needs no new checksum. Each copy also sets its dmFields bit,
// which marks the public value as given; a name outside the list changes nothing.
void mirror_public_twin(DriverDMode& dm, const char* name) {
    DEVMODEW& d = dm.dm;
    const OEMDEV& oem = dm.oem;
    const std::string n = name;
    if (n == "nDefaultSource") {
        d.dmDefaultSource = oem.nDefaultSource;
        d.dmFields |= DM_DEFAULTSOURCE;
    } else if (n == "nOrientation") {
        d.dmOrientation = SHORT(oem.nOrientation);
        d.dmFields |= DM_ORIENTATION;
    } else if (n == "nMediaType") {
        d.dmMediaType = DWORD(oem.nMediaType);
        d.dmFields |= DM_MEDIATYPE;
    } else if (n == "nCopies") {
        d.dmCopies = SHORT(oem.nCopies);
        d.dmFields |= DM_COPIES;
    } else if (n == "nResoH" || n == "nResoV") {
        // Either name writes both axes: with DM_YRESOLUTION set, dmPrintQuality is the horizontal
        // resolution, so the two belong together.
        d.dmPrintQuality = oem.nResoH;
        d.dmYResolution = oem.nResoV;
        d.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    }
}

}  // namespace drvhost
