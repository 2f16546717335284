// The sections a model file cannot be without, looked up as the libraries look them up, and the one line that
// names a file lacking them.
#include "common/model_file_damage.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <strings.h>

#include "common/feature_file.h"
#include "common/wrx_reader.h"
#include "plat/sysinfo.h"

namespace {

const char* const kDeviceSections[] = {"DevInfo", "DeviceOption", nullptr};
const char* const kNoSections[] = {nullptr};
const char* const kCommandSections[] = {"PJL_EndCommand", nullptr};
const RequiredModelSections kRequired[] = {
    {"_D.WRX", kDeviceSections, true}, {"__.WRX", kNoSections, false}, {"_M.WRX", kCommandSections, false},
};

// Letter case aside, as the system compares file names.
bool EndsWithName(const char* name, const char* tail) {
    const size_t n = std::strlen(tail), cb = std::strlen(name);
    return cb >= n && strcasecmp(name + cb - n, tail) == 0;
}

// A path's last characters as plain ASCII: the model files' names are.
std::string NarrowTail(const WCHAR* path) {
    const size_t cch = std::char_traits<char16_t>::length(path);
    std::string tail;
    for (size_t i = cch > 16 ? cch - 16 : 0; i < cch; ++i) tail += path[i] < 0x80 ? char(path[i]) : '?';
    return tail;
}

DWORD LoadU32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The command file chains 40-byte section records (a 36-byte name, the next record), as the renderer walks them.
bool HasCommandSection(WrxFile* f, const char* name) {
    BYTE header[sizeof(WrxFileHeader)] = {};
    ReadWrxFile(f, header, sizeof header, 0);
    const DWORD end = LoadU32(header + 4);
    for (DWORD at = sizeof header;;) {
        BYTE rec[40];
        if (ReadWrxFile(f, rec, sizeof rec, at) != sizeof rec) return false;
        char stored[37] = {};
        std::memcpy(stored, rec, 36);
        if (strcasecmp(stored, name) == 0) return at < end;
        const DWORD next = LoadU32(rec + 36);
        if (next >= end || next <= at) return false;
        at = next;
    }
}

// Both kinds of model file begin their chain of sections right behind the header, each record with its name.
bool HoldsNoSection(WrxFile* f) {
    BYTE header[sizeof(WrxFileHeader)] = {};
    char first = 0;
    return ReadWrxFile(f, header, sizeof header, 0) != sizeof header || LoadU32(header + 4) <= sizeof header ||
           ReadWrxFile(f, &first, 1, sizeof header) != 1 || first == 0;
}

std::string Missing(WrxFile* f, const char* const* sections, bool command) {
    std::string missing;
    for (const char* const* s = sections; *s; ++s)
        if (command ? !HasCommandSection(f, *s) : FindWrxSection(f, *s) == 0)
            missing += std::string(missing.empty() ? "" : ", ") + *s;
    return missing.empty() ? missing : "sections the driver cannot do without are missing: " + missing;
}

// The job's protocol class, the device options and the section of each option's values, read as the device-option
// table reads them.
std::string MissingDeviceOptions(WrxFile* f) {
    if (std::string missing = Missing(f, kDeviceSections, false); !missing.empty()) return missing;
    const devmodel::DescFile file(f);
    devmodel::Section options;
    if (!file.OpenSection("DeviceOption", &options)) return "the section DeviceOption cannot be read";
    std::string missing;
    for (DWORD i = 0; i < options.cRecords; ++i) {
        DWORD at = 0, keyAt = 0;
        char key[32] = {};
        if (!file.RecordOffset(options, i, &at) || !file.Read(at, &keyAt, sizeof keyAt) ||
            !file.ReadKey(keyAt, key, sizeof key) || !key[0])
            return "device option " + std::to_string(i) + " has no key: it names no section of values";
        if (FindWrxSection(f, key) == 0) missing += std::string(missing.empty() ? "" : ", ") + key;
    }
    return missing.empty() ? missing : "the sections of these device options' values are missing: " + missing;
}

}  // namespace

const RequiredModelSections* FindRequiredModelSections(const char* name) {
    for (const RequiredModelSections& r : kRequired)
        if (name && EndsWithName(name, r.tail)) return &r;
    return nullptr;
}

std::string DescribeModelFileDamage(WrxFile* pFile) {
    if (!pFile) return {};
    const RequiredModelSections* r = FindRequiredModelSections(NarrowTail(pFile->szPath).c_str());
    if (!r) return {};
    if (HoldsNoSection(pFile)) return "it holds no section";
    if (r->optionSections) return MissingDeviceOptions(pFile);
    // The command file chains its sections in records of its own.
    return Missing(pFile, r->sections, r->sections == kCommandSections);
}

void NameModelFileDamage(WrxFile* pFile) try {
    if (!pFile) return;
    // Each library opens its model files more than once (a sheet, a job): each is looked at the first time only.
    // Freed with the library: the libraries are unloaded and loaded again within a process.
    static std::mutex lock;
    static std::set<std::u16string> seen;
    {
        std::lock_guard<std::mutex> g(lock);
        if (!seen.insert(pFile->szPath).second) return;
    }
    const std::string says = DescribeModelFileDamage(pFile);
    if (says.empty()) return;
    std::u16string line = pFile->szPath;
    line += u" is damaged: ";
    for (char c : says) line += char16_t(BYTE(c));
    OutputDebugStringW(line.c_str());
} catch (const std::bad_alloc&) {
    // Without the memory to say it, the file is read as it is, as it would be anyway.
}
