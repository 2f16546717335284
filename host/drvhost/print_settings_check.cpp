// --set values checked against the queue's driver: papers, forms, resolutions, media types,
// copies, orientation, colour, duplex and collation as DeviceCapabilities answers them.
#include "print_settings_check.h"
#include "device_caps.h"
#include "print_oem_settings.h"

#include "common/driver_dmode.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace drvhost {
namespace {

// Builds a table of what each print setting may be and what it is now, and answers from it.
// offers_of asks the driver for its capabilities, then reads the DEVMODE a job would start from to
// fill in the current values. offered_settings hands the table out, check_print_settings holds a
// filled DEVMODE against it, and refused_setting uses it to word a refusal. Nothing is kept
// between calls: each one that needs the table opens its own session. Keys are lower-cased before
// comparison, while values keep their case and only form names are matched without regard to it.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The DEVMODE field each key sets; `form` shares the paper's.
LONG field_of(const std::string& key, const DEVMODEW& d) {
    if (key == "orientation") return d.dmOrientation;
    if (key == "paper" || key == "form") return d.dmPaperSize;
    if (key == "copies") return d.dmCopies;
    if (key == "color") return d.dmColor;
    if (key == "duplex") return d.dmDuplex;
    if (key == "resolution") return d.dmPrintQuality;
    if (key == "collate") return d.dmCollate;
    if (key == "mediatype") return LONG(d.dmMediaType);
    // Not reached for a key of the table: both callers pass keys that offers_of put there.
    return 0;
}

// Gives a value the name the offer lists it under. A number the driver holds but does not list is
// shown bare, so a custom paper 300 reads "300".
std::string current_of(const SettingOffer& o, LONG v) {
    for (const OfferedValue& x : o.values)
        if (x.number == v) return x.name;
    return std::to_string(v);
}

// The settings a job starts from: the user's own, as the driver hands them to an application
// (DocumentProperties), not the queue's defaults, which the user's stored preferences override. The
// driver's private block follows the public part when the driver gives one.
std::vector<BYTE> job_settings(Session& s) {
    // The fallback when the driver returns no usable DEVMODE. It is exactly the public part, the
    // least offers_of needs for its copy.
    const auto bare = [&s] {
        const BYTE* p = reinterpret_cast<const BYTE*>(&s.dm);
        return std::vector<BYTE>(p, p + sizeof s.dm);
    };
    // Without buffers and with mode 0 the call returns the size in bytes, private part included. A
    // negative error also fails the size test below and takes the fallback.
    const LONG cb = DocumentPropertiesW(nullptr, s.printer, s.name.data(), nullptr, nullptr, 0);
    if (cb < LONG(sizeof(DEVMODEW))) return bare();
    std::vector<BYTE> dm(size_t(cb), 0);
    if (DocumentPropertiesW(nullptr, s.printer, s.name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                            DM_COPY) < 0)
        return bare();
    return dm;
}

// Asks for one capability after another and appends an offer for each, so the order here is the
// order of the table. The current values are filled in last, when all offers exist.
std::vector<SettingOffer> offers_of(Session& s) {
    std::vector<SettingOffer> out;
    auto add = [&](const char* key, std::vector<OfferedValue> values) {
        SettingOffer o;
        o.key = key;
        o.values = std::move(values);
        out.push_back(std::move(o));
    };
    // The first value of orientation, colour, duplex and collation is offered without asking. The
    // driver's answer only adds the alternatives.
    std::vector<OfferedValue> orientations = {{"portrait", DMORIENT_PORTRAIT}};
    if (s.ask(kDcOrientation, nullptr) > 0) orientations.push_back({"landscape", DMORIENT_LANDSCAPE});
    add("orientation", orientations);

    std::vector<WORD> ids;
    std::vector<char16_t> names;
    // Ids and names come as two parallel lists, each name in a field of 64 units. The names may be
    // fewer: a paper without one is offered by number and gets no form entry. Id 9 named "A4"
    // becomes paper "9 (A4)" and form "A4", both holding 9.
    const LONG np = list(s, kDcPapers, 1, &ids);
    const LONG nn = list(s, kDcPaperNames, 64, &names);
    std::vector<OfferedValue> papers, forms;
    for (LONG i = 0; i < np; ++i) {
        const std::string name = i < nn ? name_at(names, size_t(i), 64) : "";
        papers.push_back({std::to_string(ids[size_t(i)]) + (name.empty() ? "" : " (" + name + ")"), ids[size_t(i)]});
        if (!name.empty()) forms.push_back({name, ids[size_t(i)]});
    }
    add("paper", papers);
    add("form", forms);

    SettingOffer copies;
    copies.key = "copies";
    copies.min = 1;
    // An answer of 0 or a negative error still leaves one copy allowed, so the range is never
    // upside down.
    copies.max = std::max<LONG>(1, s.ask(kDcCopies, nullptr));
    out.push_back(copies);

    std::vector<OfferedValue> colors = {{"mono", DMCOLOR_MONOCHROME}};
    if (s.ask(kDcColorDevice, nullptr) == 1) colors.push_back({"color", DMCOLOR_COLOR});
    add("color", colors);

    std::vector<OfferedValue> duplex = {{"simplex", DMDUP_SIMPLEX}};
    if (s.ask(kDcDuplex, nullptr) == 1) {
        duplex.push_back({"long", DMDUP_VERTICAL});
        duplex.push_back({"short", DMDUP_HORIZONTAL});
    }
    add("duplex", duplex);

    std::vector<LONG> res;
    std::vector<OfferedValue> resolutions;
    // Each resolution is a pair of LONGs, so entry i sits at 2*i and 2*i+1. The pair 600, 600 is
    // offered as "600", and 1200, 600 is left out.
    const LONG nr = list(s, kDcEnumResolutions, 2, &res);
    for (LONG i = 0; i < nr; ++i)
        if (res[2 * size_t(i)] == res[2 * size_t(i) + 1])   // --set gives one figure for both directions
            resolutions.push_back({std::to_string(res[2 * size_t(i)]), res[2 * size_t(i)]});
    add("resolution", resolutions);

    std::vector<OfferedValue> collate = {{"off", DMCOLLATE_FALSE}};
    if (s.ask(kDcCollate, nullptr) == 1) collate.push_back({"on", DMCOLLATE_TRUE});
    add("collate", collate);

    std::vector<DWORD> types;
    std::vector<char16_t> typeNames;
    const LONG nt = list(s, kDcMediaTypes, 1, &types);
    const LONG ntn = list(s, kDcMediaTypeNames, 64, &typeNames);
    std::vector<OfferedValue> media;
    for (LONG i = 0; i < nt; ++i)
        media.push_back({std::to_string(types[size_t(i)]) +
                             (i < ntn ? " (" + name_at(typeNames, size_t(i), 64) + ")" : std::string()),
                         LONG(types[size_t(i)])});
    add("mediatype", media);

    // job_settings returns at least sizeof(DEVMODEW) bytes on each of its paths, which keeps the
    // copy below in bounds.
    const std::vector<BYTE> bytes = job_settings(s);
    DEVMODEW job;
    std::memcpy(&job, bytes.data(), sizeof job);
    // An offer without a value list, such as copies, shows the field's plain number.
    for (SettingOffer& o : out) o.current = o.values.empty() ? std::to_string(field_of(o.key, job))
                                                              : current_of(o, field_of(o.key, job));
    // The driver prints in its private colour mode; dmColor says only what the model can print.
    if (has_private_block(bytes)) {
        const bool grey = prints_grey(*reinterpret_cast<const DriverDMode*>(bytes.data()));
        // A job collates on the driver's own Collate box too, which dmCollate does not show.
        const bool collate = collates(*reinterpret_cast<const DriverDMode*>(bytes.data()));
        // Has to follow the general loop, because it replaces the colour and collation that loop
        // took from the public fields.
        for (SettingOffer& o : out) {
            if (o.key == "color") o.current = current_of(o, grey ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR);
            if (o.key == "collate") o.current = current_of(o, collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
        }
    }
    return out;
}

}  // namespace

std::string SettingOffer::allowed() const {
    if (values.empty()) return std::to_string(min) + " to " + std::to_string(max);
    std::string s;
    for (const OfferedValue& v : values) s += (s.empty() ? "" : ", ") + v.name;
    return s.empty() ? "none" : s;
}

namespace {

// Sets *none only on failure, to tell a driver without a settings library from a queue that could
// not be opened. On success *none keeps the caller's value, so callers start it at false.
bool offers_or_none(const std::string& printer, std::vector<SettingOffer>* out, bool* none, std::string* err) {
    Session s;
    if (!open_session(printer, &s, err)) {
        *none = s.noSettingsLibrary;
        return false;
    }
    *out = offers_of(s);
    return true;
}

}  // namespace

// Drops that distinction: a driver without a settings library is a plain failure here, while
// check_print_settings lets it pass.
bool offered_settings(const std::string& printer, std::vector<SettingOffer>* out, std::string* err) {
    bool none = false;
    return offers_or_none(printer, out, &none, err);
}

bool check_print_settings(const std::string& printer, const std::vector<std::string>& sets, DEVMODEW& d,
                          std::string* err) {
    std::vector<SettingOffer> offers;
    bool none = false;
    // A driver that answers no capabilities (a bare graphics library) has nothing to check against.
    if (!offers_or_none(printer, &offers, &none, err)) return none;
    // A key the table does not hold, such as source, matches no offer and goes through unchecked.
    for (const std::string& kv : sets) {
        // Without '=' the whole text is taken as the key and the value is empty.
        const size_t eq = kv.find('=');
        const std::string key = lower(kv.substr(0, eq)), value = eq == std::string::npos ? "" : kv.substr(eq + 1);
        for (const SettingOffer& o : offers) {
            if (o.key != key) continue;
            auto refuse = [&] {
                *err = "'" + kv + "' is not offered by '" + printer + "'; " + key + " takes " + o.allowed();
                return false;
            };
            if (key == "form") {
                // A form is chosen by its name, and prints on its paper.
                const OfferedValue* match = nullptr;
                // The loop runs to the end, so of two forms with the same name the last one listed
                // is taken.
                for (const OfferedValue& v : o.values)
                    if (strcasecmp(v.name.c_str(), value.c_str()) == 0) match = &v;
                if (!match) return refuse();
                // The paper number is written here, since the form's number is known only from the
                // driver's list. Both field bits are set with it.
                d.dmPaperSize = SHORT(match->number);
                d.dmFields |= DM_PAPERSIZE | DM_FORMNAME;
                break;
            }
            // The number is read back from `d` and not parsed again from the text, so the check
            // covers what the job will really carry.
            const LONG v = field_of(key, d);
            if (o.values.empty()) {
                if (v < o.min || v > o.max) return refuse();
                break;
            }
            bool found = false;
            for (const OfferedValue& x : o.values) found = found || x.number == v;
            if (!found) return refuse();
            break;
        }
    }
    return true;
}

// Works from the cheapest answer to the dearest: an unknown key is refused from the fixed list,
// source gets a hint, and only then is the driver asked.
std::string refused_setting(const std::string& printer, const std::string& kv, const std::string& why) {
    const size_t eq = kv.find('=');
    const std::string key = lower(kv.substr(0, eq));
    static const char* const kKeys[] = {"orientation", "paper", "copies", "color", "duplex", "resolution",
                                        "collate", "source", "mediatype", "form"};
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known)
        return "unknown setting '" + key + "'; the keys are orientation, paper, copies, color, duplex, resolution, "
               "collate, source, mediatype, form and oem.NAME";
    if (key == "source") return why + "; source takes an input tray's number (drvhost caps PRINTER DC_BINS lists them)";
    std::vector<SettingOffer> offers;
    std::string err;
    // If the driver cannot be asked, the reason found so far is still the best answer.
    if (!offered_settings(printer, &offers, &err)) return why;
    for (const SettingOffer& o : offers)
        if (o.key == key) return "'" + kv + "' is not offered by '" + printer + "'; " + key + " takes " + o.allowed();
    return why;
}

}  // namespace drvhost
