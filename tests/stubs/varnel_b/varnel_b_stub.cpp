// A bidirectional-communication library in a library: the 70 entry points, the 30 that VARNEL_D calls
// answering from a device script, each call logged. The script is the file VARNEL_B_SCRIPT names, else
// VARNEL_B.SCRIPT beside this library; the log goes to the file VARNEL_B_LOG names.
//
// Script lines, "key = value", for a function NAME:
//   NAME.count  = n      entries the count call reports (default: 1 + the highest numbered entry given)
//   NAME.first  = r      result of the count call (default 0)
//   NAME.result = r      result of the filling call, or of a record request (default 0)
//   NAME.fail   = n      the first n calls of NAME (counted in the log) answer -1
//   NAME.all    = fields written into every entry, then NAME.<i> = fields of entry i
// Fields, separated by ';': u32@OFF=N, u16@OFF=N, a@OFF=TEXT (ANSI), w@OFF=TEXT (UTF-16).
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../stub_log.h"
#include "plat/win.h"

namespace {

// The exported functions, most of them stamped out by macros, go through list_call or record_call
// to answer from the script. Such a call reads the script afresh, counts the function's earlier
// lines in the log, writes its own line and then fills the caller's memory field by field. No
// state is kept in the process: the log file itself is the memory that makes the first calls of a
// function fail, so it should start empty for a run. A function's name serves at once as export,
// script key and log text.
void log_line(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("VARNEL_B_LOG", fmt, ap);
    va_end(ap);
}

std::string trim(const std::string& s)
{
    // Carriage returns are stripped as well, so a script with Windows line ends reads the same. A
    // blank text gives an empty string before the second search is needed.
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string script_path()
{
    if (const char* p = std::getenv("VARNEL_B_SCRIPT"); p && *p) return p;
    Dl_info info{};
    // Looking up the address of a function in this library yields the path of the library file
    // itself, not that of the program that loaded it.
    if (!dladdr(reinterpret_cast<void*>(&script_path), &info) || !info.dli_fname) return "";
    std::string self = info.dli_fname;
    // Cuts the path behind its last slash. Without a slash, npos + 1 wraps to 0, the directory
    // part is empty and the name is relative to the working directory.
    return self.substr(0, self.rfind('/') + 1) + "VARNEL_B.SCRIPT";
}

std::map<std::string, std::string> load_script()
{
    std::map<std::string, std::string> m;
    // A missing script is no error: the stream reads nothing, the map stays empty and the
    // functions answer with their defaults.
    std::ifstream in(script_path());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Only the first equals sign splits the line, so the value may contain more: "NAME.all =
        // u32@4=7" gives the key "NAME.all" and the value "u32@4=7".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // A key given twice keeps its last value.
        m[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return m;
}

// Calls of a function made earlier, as the log shows them.
int earlier_calls(const std::string& name)
{
    const char* path = std::getenv("VARNEL_B_LOG");
    // With no log there is nothing to count, so the result stays 0 and a function with NAME.fail
    // above 0 keeps answering -1.
    if (!path || !*path) return 0;
    std::ifstream in(path);
    std::string line;
    int n = 0;
    // The blank after the name is part of the comparison, so lines of BdcGetDevNameEx2 are not
    // counted for BdcGetDevName.
    while (std::getline(in, line))
        if (line.compare(0, name.size() + 1, name + " ") == 0) ++n;
    return n;
}

// The script as seen by one function: get prefixes the field with the function's name. An absent
// key gives the default, and for num an empty value does so too.
struct Answer {
    std::map<std::string, std::string> script;
    std::string name;
    std::string get(const char* field, const char* def = "") const
    {
        auto it = script.find(name + "." + field);
        return it == script.end() ? def : it->second;
    }
    LONG num(const char* field, LONG def) const
    {
        const std::string v = get(field);
        // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so "010" is 8.
        return v.empty() ? def : LONG(std::strtol(v.c_str(), nullptr, 0));
    }
    DWORD entries() const
    {
        // An explicit count wins even if it is 0 or differs from the number of entries written
        // out.
        if (!get("count").empty()) return DWORD(num("count", 0));
        DWORD n = 0;
        // Gaps are allowed: entries 0 and 2 give a count of 3, and entry 1 then receives only the
        // fields of NAME.all. Numbers from 4096 up are not looked at.
        for (DWORD i = 0; i < 4096; ++i)
            if (!get(std::to_string(i).c_str()).empty()) n = i + 1;
        return n;
    }
};

// Writes only the bytes that the fields name; everything else in the entry keeps what the caller
// had there.
void write_fields(BYTE* e, DWORD cb, const std::string& spec)
{
    std::stringstream ss(spec);
    std::string f;
    while (std::getline(ss, f, ';')) {
        f = trim(f);
        const size_t at = f.find('@'), eq = f.find('=');
        // A field without both marks in the right order is skipped, and the rest of the line still
        // applies.
        if (at == std::string::npos || eq == std::string::npos || eq < at) continue;
        const std::string kind = f.substr(0, at);
        const DWORD off = DWORD(std::strtoul(f.substr(at + 1, eq - at - 1).c_str(), nullptr, 0));
        const std::string v = f.substr(eq + 1);
        // A number that does not fit into the entry is left out as a whole, while texts below are
        // cut at the entry's end.
        if (kind == "u32" && off + 4 <= cb) {
            // Parsed in 64 bits and then narrowed, so -1 and 0xFFFFFFFF give the same four bytes.
            const uint32_t x = uint32_t(std::strtoll(v.c_str(), nullptr, 0));
            std::memcpy(e + off, &x, 4);
        } else if (kind == "u16" && off + 2 <= cb) {
            const uint16_t x = uint16_t(std::strtol(v.c_str(), nullptr, 0));
            std::memcpy(e + off, &x, 2);
        } else if (kind == "a") {
            // No terminator is added, so the end of the text depends on the bytes already in the
            // buffer.
            for (size_t i = 0; i < v.size() && off + i < cb; ++i) e[off + i] = BYTE(v[i]);
        } else if (kind == "w") {
            // A unit is written only if both its bytes fit: in an entry of 6 bytes at offset 0,
            // "abcd" stops after "abc". One byte of the script becomes one UTF-16 unit, which is
            // right for ASCII only.
            for (size_t i = 0; i < v.size() && off + 2 * i + 1 < cb; ++i) {
                const uint16_t c = BYTE(v[i]);
                std::memcpy(e + off + 2 * i, &c, 2);
            }
        }
    }
}

void fill_entry(const Answer& a, DWORD i, BYTE* e, DWORD cb)
{
    // The common fields come first so that the entry's own fields can override them at the same
    // offset.
    write_fields(e, cb, a.get("all"));
    write_fields(e, cb, a.get(std::to_string(i).c_str()));
}

// The device as the block names it, for the log.
std::string device_text(const void* block)
{
    if (!block) return "";
    const BYTE* b = static_cast<const BYTE*>(block);
    // The arrays are one byte longer than the copied fields and start zeroed, so a field that uses
    // all 64 bytes still ends in a terminator. The block must reach at least to byte 460, the end
    // of the community field.
    char address[65] = {}, community[65] = {};
    std::memcpy(address, b + 8, 64);
    std::memcpy(community, b + 396, 64);
    DWORD w0, w1, comm;
    std::memcpy(&w0, b, 4);
    std::memcpy(&w1, b + 4, 4);
    std::memcpy(&comm, b + 72, 4);
    char out[256];
    std::snprintf(out, sizeof out, " address=%s community=%s words=%u,%u comm=%u", address, community, w0, w1, comm);
    return out;
}

LONG list_call(const char* name, const void* block, DWORD* count, DWORD* status, void* buf, DWORD cb,
               const char* extra)
{
    Answer a{load_script(), name};
    // Counted before this call writes its own line. With NAME.fail = 1 the first call sees 0 and
    // fails, the second sees 1 and goes on. Count and fill calls are counted alike.
    const int before = earlier_calls(name);
    log_line("%s%s%s %s", name, device_text(block).c_str(), extra, buf ? "fill" : "count");
    // A failing call returns before status, count or buffer are touched.
    if (before < a.num("fail", 0)) return -1;
    if (status) *status = 0;
    // Callers ask twice: without a buffer for the number of entries, then with one to have it
    // filled. The two calls take their results from different script keys, first and result.
    if (!buf) {
        if (count) *count = a.entries();
        return a.num("first", 0);
    }
    const DWORD n = count ? *count : 0;
    // The caller's count decides how many entries are written, not the script's, so the buffer
    // must hold count times cb bytes. The offset is computed in size_t to keep the product from
    // wrapping in 32 bits.
    for (DWORD i = 0; i < n; ++i) fill_entry(a, i, static_cast<BYTE*>(buf) + size_t(i) * cb, cb);
    return a.num("result", 0);
}

LONG record_call(const char* name, const void* block, DWORD* status, void* rec, DWORD cb, const char* extra)
{
    Answer a{load_script(), name};
    const int before = earlier_calls(name);
    log_line("%s%s%s", name, device_text(block).c_str(), extra);
    if (before < a.num("fail", 0)) return -1;
    if (status) *status = 0;
    // A record is treated as entry 0, so it takes NAME.all and then NAME.0. Without a buffer only
    // the status and the result are given.
    if (rec) fill_entry(a, 0, static_cast<BYTE*>(rec), cb);
    return a.num("result", 0);
}

std::string arg_text(const char* what, DWORD v)
{
    // Starts with a blank because it is appended directly to the device text in the log line.
    return std::string(" ") + what + "=" + std::to_string(v);
}

}  // namespace

// cb is both the size that limits the fields and the step from one entry to the next, so it has to
// match the structure the caller uses: with 12, entry 2 starts at byte 24.
#define BDC_LIST(name, cb)                                                                       \
    PLAT_EXPORT LONG name(void* dev, DWORD* count, DWORD* status, void* buf)                     \
    {                                                                                            \
        return list_call(#name, dev, count, status, buf, cb, "");                                \
    }
// The extra argument stands between count and status, and it is only logged; the answer does not
// depend on it.
#define BDC_LIST_ARG(name, cb, what)                                                             \
    PLAT_EXPORT LONG name(void* dev, DWORD* count, DWORD arg, DWORD* status, void* buf)          \
    {                                                                                            \
        return list_call(#name, dev, count, status, buf, cb, arg_text(what, arg).c_str());       \
    }
// For functions that return a single structure: there is no count, and one call is enough.
#define BDC_RECORD(name, cb)                                                                     \
    PLAT_EXPORT LONG name(void* dev, DWORD* status, void* rec)                                   \
    {                                                                                            \
        return record_call(#name, dev, status, rec, cb, "");                                     \
    }
#define BDC_RECORD_ARG(name, cb)                                                                 \
    PLAT_EXPORT LONG name(void* dev, DWORD arg, DWORD* status, void* rec)                        \
    {                                                                                            \
        return record_call(#name, dev, status, rec, cb, arg_text("arg", arg).c_str());           \
    }
// Bound but never called by the driver: a call is logged and refused.
#define BDC_UNUSED(name)                                                                         \
    PLAT_EXPORT LONG name()                                                                      \
    {                                                                                            \
        log_line("%s unexpected", #name);                                                        \
        return -1;                                                                               \
    }

PLAT_EXPORT LONG BdcGetLibVersion(DWORD* status, void* answer)
{
    return record_call("BdcGetLibVersion", nullptr, status, answer, 16, "");
}
PLAT_EXPORT LONG BdcGetDevCommInfoEx(const char* address, const char* community, DWORD* status, void* answer)
{
    // The device comes as two strings and not as a block, so the text is built here in the form
    // device_text uses, and the block is passed as null.
    const std::string extra = std::string(" address=") + (address ? address : "(null)") +
                              " community=" + (community ? community : "(null)");
    return record_call("BdcGetDevCommInfoEx", nullptr, status, answer, 2388, extra.c_str());
}
PLAT_EXPORT LONG BdcGetDevNameEx2(void* dev, DWORD arg, DWORD* status, void* answer)
{
    return record_call("BdcGetDevNameEx2", dev, status, answer, 836, arg_text("arg", arg).c_str());
}
PLAT_EXPORT LONG BdcSendWOL(const char* target)
{
    Answer a{load_script(), "BdcSendWOL"};
    log_line("BdcSendWOL target=%s", target ? target : "(null)");
    // Has neither status nor buffer and does not look at NAME.fail; only the result comes from the
    // script.
    return a.num("result", 0);
}
PLAT_EXPORT LONG BdcGetDevInputTrayInfoEx2(void* dev, DWORD* count, DWORD level, DWORD* status, void* buf)
{
    // The entry size depends on the requested level: 700 bytes for 4, 316 for 3 and 556 for any
    // other value. A wrong size would shift all entries after the first.
    const DWORD cb = level == 4 ? 700 : level == 3 ? 316 : 556;
    return list_call("BdcGetDevInputTrayInfoEx2", dev, count, status, buf, cb, arg_text("level", level).c_str());
}

// The number is the entry size in bytes, against which script offsets are checked.
BDC_LIST(BdcGetDevFirmwareVersion2, 132)
BDC_LIST(BdcGetDevMemoryCapacity2, 12)
BDC_LIST(BdcGetDevOptionInfo2, 76)
BDC_LIST(BdcGetDevOutputTrayInfo2, 144)
BDC_RECORD(BdcGetDevMediaPathInfo2, 8)
BDC_LIST(BdcGetDevFinisherInfo2, 140)
BDC_LIST(BdcGetDevEntryCustomPaper2, 144)
#ifndef VARNEL_B_WITHOUT_PAPERNAME2
BDC_LIST(BdcGetDevEntryPaperName2, 280)
#endif
BDC_LIST(BdcGetDevPaperProfileInfo2, 168)
BDC_LIST_ARG(BdcGetDevPaperProfileInfoEx2, 552, "arg")
BDC_RECORD(BdcGetDevFullBleedInfo2, 8)
BDC_RECORD_ARG(BdcGetDevToneCurveDefInfo2, 1028)
BDC_RECORD_ARG(BdcGetDevCCDefaultInfo2, 12)
BDC_RECORD_ARG(BdcGetCPDevLinkInfo2, 772)
BDC_RECORD(BdcGetDevCPRGBDefProfileInfo2, 276)
BDC_RECORD(BdcGetDevCPDestProfileInfo2, 260)
BDC_RECORD(BdcGetDevColorConfigDefInfo2, 260)
BDC_LIST(BdcGetDevCMProfileInfo2, 140)
BDC_LIST(BdcGetDevToneCurveInfo2, 264)
BDC_LIST(BdcGetDevColorConfigInfo2, 264)
BDC_RECORD_ARG(BdcGetDevEngineScreenInfo2, 36)
BDC_LIST_ARG(BdcGetDevElementToneCurveDefault2, 1036, "arg")
BDC_RECORD(BdcGetDevOptionalCompConfigID, 8)
BDC_LIST(BdcGetDevNetGeneralInfo, 32)
BDC_LIST_ARG(BdcGetDevExpandTrayInfoEx2, 560, "arg")

BDC_UNUSED(BdcGetDevIpAddress)
BDC_UNUSED(BdcGetDevCommInfo)
BDC_UNUSED(BdcGetDevName)
BDC_UNUSED(BdcGetDevNameEx)
BDC_UNUSED(BdcGetDevMemoryCapacity)
BDC_UNUSED(BdcGetDevFirmwareVersion)
BDC_UNUSED(BdcGetDevOptionInfo)
BDC_UNUSED(BdcGetDevInputTrayInfo)
BDC_UNUSED(BdcGetDevInputTrayInfoEx)
BDC_UNUSED(BdcGetDevEntryPaperName)
BDC_UNUSED(BdcGetDevEntryCustomPaper)
BDC_UNUSED(BdcGetDevPaperProfileInfo)
BDC_UNUSED(BdcGetDevOutputTrayInfo)
BDC_UNUSED(BdcGetDevMediaPathInfo)
BDC_UNUSED(BdcGetDevFinisherInfo)
BDC_UNUSED(BdcGetDevStatus)
BDC_UNUSED(BdcBeginDevEventNotify)
BDC_UNUSED(BdcEndDevEventNotify)
BDC_UNUSED(BdcBeginNotifyPrint)
#ifndef VARNEL_B_WITHOUT_JOBHISTORY
BDC_UNUSED(BdcGetDevJobHistoryList)
#endif
BDC_UNUSED(BdcEndNotifyPrint)
BDC_UNUSED(BdcBeginNotifyJobCompletion)
BDC_UNUSED(BdcGetReceiveAddress)
BDC_UNUSED(BdcEndNotifyJobCompletion)
BDC_UNUSED(BdcGetDevFullBleedInfo)
BDC_UNUSED(BdcGetDevToneCurveDefInfo)
BDC_UNUSED(BdcGetDevCCDefaultInfo)
BDC_UNUSED(BdcGetCPDevLinkInfo)
BDC_UNUSED(BdcGetDevCPRGBDefProfileInfo)
BDC_UNUSED(BdcGetDevCPDestProfileInfo)
BDC_UNUSED(BdcGetDevColorConfigDefInfo)
BDC_UNUSED(BdcGetDevCMProfileInfo)
BDC_UNUSED(BdcGetDevToneCurveInfo)
BDC_UNUSED(BdcGetDevColorConfigInfo)
BDC_UNUSED(BdcGetDevEngineScreenInfo)
BDC_UNUSED(BdcGetDevName2)
BDC_UNUSED(BdcGetDevInputTrayInfo2)
BDC_UNUSED(BdcGetDevStatus2)
BDC_UNUSED(BdcGetDevJobHistoryList2)
BDC_UNUSED(BdcGetDevExpandTrayInfoEx)
