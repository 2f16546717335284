// A device web service in a library: every entry point answers from a script of key=value lines that
// the test sets, logs its name and arguments, overwrites its detail buffer and notes any overlap.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "common/trls_api.h"

namespace {

std::mutex g_mu;                        // guards the script and the log, not the calls
std::map<std::string, std::string> g_script;
std::string g_log;
std::atomic<int> g_inside{0};
std::atomic<int> g_overlaps{0};
char g_detail[256];
int g_access_token;

bool g_scriptSet = false;               // a test's script replaces the device file for good

// Without a test's script the library answers as the sample device of the file VARNEL_O_SCRIPT
// names, else VARNEL_O.SCRIPT beside it (lines key=value, '#' comments), read once.
void load_device_file_locked()
{
    static bool loaded = false;
    if (g_scriptSet || loaded)
        return;
    loaded = true;
    std::string path;
    if (const char* p = std::getenv("VARNEL_O_SCRIPT"); p && *p) {
        path = p;
    } else {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&load_device_file_locked), &info) || !info.dli_fname)
            return;
        path = info.dli_fname;
        path = path.substr(0, path.rfind('/') + 1) + "VARNEL_O.SCRIPT";
    }
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        g_script[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

std::string get(const char* key, const char* def = "")
{
    std::lock_guard<std::mutex> l(g_mu);
    load_device_file_locked();
    auto it = g_script.find(key);
    return it == g_script.end() ? def : it->second;
}
int geti(const char* key, int def) { const std::string s = get(key, ""); return s.empty() ? def : std::atoi(s.c_str()); }

// Entered by every entry point: logs the call, stalls as the script says so that two callers would
// overlap, and leaves the detail buffer different from what the previous call left.
class Call {
public:
    explicit Call(const std::string& line)
    {
        if (g_inside.fetch_add(1) != 0) {
            g_overlaps.fetch_add(1);
            overlapped_ = true;
        }
        {
            std::lock_guard<std::mutex> l(g_mu);
            g_log += line + "\n";
        }
        std::snprintf(g_detail, sizeof g_detail, "after %s", line.c_str());
        if (int ms = geti("delay_ms", 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    ~Call() { g_inside.fetch_sub(1); }
private:
    bool overlapped_ = false;
public:
    // The answer for a call of this name: its result, and for 4 the script's detail text.
    // A call that overlapped another fails with a code no caller expects.
    int result(const char* name)
    {
        if (overlapped_)
            return 99;
        const int r = geti((std::string(name) + ".result").c_str(), 0);
        if (r == 4) {
            const std::string d = get((std::string(name) + ".detail").c_str(), "detail");
            std::snprintf(g_detail, sizeof g_detail, "%s", d.c_str());
        }
        return r;
    }
};

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// A device may fill a field to its end without a terminator; the script can ask for that.
void put_text(char* dst, size_t cb, const std::string& s) { std::memcpy(dst, s.data(), s.size() < cb ? s.size() : cb); }

// The logins a user's session made, appended to the file VARNEL_O_LOG names (none without it): who
// logged in, for which department and server; passwords only as their byte counts.
void log_login(const void* login)
{
    const char* path = std::getenv("VARNEL_O_LOG");
    if (!path || !*path || !login)
        return;
    const auto* r = static_cast<const TRLSLoginRecord*>(login);
    const auto len = [](const char* p) { return p ? std::strlen(p) : size_t(0); };
    std::ofstream(path, std::ios::app) << "login kind=" << r->dwKind << " user=" << (r->pszUser ? r->pszUser : "")
                                       << " password=" << len(r->pszPassword) << " bytes department="
                                       << (r->pszDepartment ? r->pszDepartment : "")
                                       << " department password=" << len(r->pszDepartmentPassword)
                                       << " bytes server=" << r->wServer << "\n";
}

}  // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// Test controls.
STUB_EXPORT void StubO_SetScript(const char* text)
{
    std::lock_guard<std::mutex> l(g_mu);
    g_scriptSet = true;
    g_script.clear();
    std::istringstream in(text ? text : "");
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            g_script[line.substr(0, eq)] = line.substr(eq + 1);
    }
}
STUB_EXPORT void StubO_SetItem(const char* key, const char* value)
{
    std::lock_guard<std::mutex> l(g_mu);
    g_scriptSet = true;
    g_script[key] = value;
}
STUB_EXPORT const char* StubO_Log()
{
    static std::string copy;
    std::lock_guard<std::mutex> l(g_mu);
    copy = g_log;
    return copy.c_str();
}
STUB_EXPORT void StubO_ClearLog()
{
    std::lock_guard<std::mutex> l(g_mu);
    g_log.clear();
    g_overlaps = 0;
}
STUB_EXPORT int StubO_Overlaps() { return g_overlaps.load(); }

// The library's own entry points.
STUB_EXPORT int TRLSConfigurationCheck(double ver, double drv, const char* addr, TRLSDeviceConfig* cfg)
{
    Call c(fmt("TRLSConfigurationCheck(%.1f,%.1f,%s)", ver, drv, addr ? addr : "(null)"));
    std::memset(cfg, 0, sizeof *cfg);
    cfg->wPort = WORD(geti("config.port", 443));
    cfg->bSecure = BYTE(geti("config.secure", 1));
    cfg->bRefused = BYTE(geti("config.refused", 0));
    cfg->dwDriverPassword = DWORD(geti("config.driverpw", 0));
    return c.result("TRLSConfigurationCheck");
}
STUB_EXPORT void TRLSAccessWarmUp() { Call c("TRLSAccessWarmUp()"); }
STUB_EXPORT void* TRLSAccessInit(double ver, int a, int b, const char* addr, WORD port, BYTE secure)
{
    Call c(fmt("TRLSAccessInit(%.1f,%d,%d,%s,%u,%u)", ver, a, b, addr ? addr : "(null)", port, secure));
    return geti("access", 1) ? &g_access_token : nullptr;
}
STUB_EXPORT void TRLSAccessEnd(void* h) { Call c(fmt("TRLSAccessEnd(%s)", h ? "h" : "null")); }
STUB_EXPORT void TRLSLogout(void* h) { Call c(fmt("TRLSLogout(%s)", h ? "h" : "null")); }
// The detail is whatever the last call left; asking for it is not a call that changes it.
STUB_EXPORT const char* TRLSGetErrorDetail(void*)
{
    if (g_inside.fetch_add(1) != 0)
        g_overlaps.fetch_add(1);
    g_inside.fetch_sub(1);
    return g_detail;
}
STUB_EXPORT int TRLSGetAuthCapability(void* h, TRLSAuthCapability* cap)
{
    Call c(fmt("TRLSGetAuthCapability(%s)", h ? "h" : "null"));
    std::memset(cap, 0, sizeof *cap);
    put_text(cap->szAuthType, sizeof cap->szAuthType, get("cap.type", "None"));
    put_text(cap->szAccountTrack, sizeof cap->szAccountTrack, get("cap.track", "None"));
    cap->dwFormRevision = DWORD(geti("cap.revision", 0));
    cap->bAnonymous = BYTE(geti("cap.anonymous", 0));
    // "cap.servers": NUMBER:NAME entries separated by ';', in the order given (names UTF-8, a name that
    // fills its 34 bytes has no terminator); "cap.servers.count" states another count than the entries'.
    const std::string servers = get("cap.servers", "");
    int n = 0;
    for (size_t from = 0; from < servers.size() && n < 20;) {
        size_t to = servers.find(';', from);
        if (to == std::string::npos) to = servers.size();
        const std::string one = servers.substr(from, to - from);
        const size_t colon = one.find(':');
        cap->servers[n].wNumber = WORD(std::atoi(one.c_str()));
        put_text(cap->servers[n].szName, sizeof cap->servers[n].szName, colon == std::string::npos ? "" : one.substr(colon + 1));
        ++n;
        from = to + 1;
    }
    cap->nServers = WORD(geti("cap.servers.count", n));
    return c.result("TRLSGetAuthCapability");
}
// The login in its three forms, with what was sent: a test checks the credentials the rules chose.
STUB_EXPORT int TRLSLogin(void* h, const void* login, const void* entries, void* items)
{
    std::string line = fmt("TRLSLogin(%s", h ? "h" : "null");
    if (!login && !entries && !items) {
        line += ",anonymous";
    } else if (login) {
        const auto* r = static_cast<const TRLSLoginRecord*>(login);
        line += fmt(",kind=%u,user=%s,pass=%s,dept=%s,deptpass=%s,server=%u", r->dwKind, r->pszUser ? r->pszUser : "(null)",
                    r->pszPassword ? r->pszPassword : "(null)", r->pszDepartment ? r->pszDepartment : "(null)",
                    r->pszDepartmentPassword ? r->pszDepartmentPassword : "(null)", r->wServer);
    }
    if (items) {
        const auto* it = static_cast<const TRLSLoginItems*>(items);
        line += fmt(",form=%s,n=%u,entries=%s", it->pszForm ? it->pszForm : "(null)", it->nItems,
                    entries ? static_cast<const char*>(entries) : "(null)");
        for (int i = 0; i < it->nItems && i < kTrlsLoginMaxItems; ++i) {
            const TRLSLoginItem& x = it->items[i];
            line += fmt(",%s=%s", x.pszKey ? x.pszKey : "(null)", x.nValues && x.apszValues[0] ? x.apszValues[0] : "(none)");
        }
    }
    Call c(line + ")");
    log_login(login);
    return c.result("TRLSLogin");
}
STUB_EXPORT int TRLSGetDeviceInfo() { Call c("TRLSGetDeviceInfo()"); return 0; }
STUB_EXPORT int TRLSGetDeviceInfoDetail() { Call c("TRLSGetDeviceInfoDetail()"); return 0; }
STUB_EXPORT int TRLSGetPrinterEncryptionSetting(void* h, BYTE* rec)
{
    Call c(fmt("TRLSGetPrinterEncryptionSetting(%s)", h ? "h" : "null"));
    std::memset(rec, 0, 64);
    put_text(reinterpret_cast<char*>(rec), 32, get("key.origin", "FactoryDefault"));
    put_text(reinterpret_cast<char*>(rec) + 32, 32, get("key.text", ""));
    return c.result("TRLSGetPrinterEncryptionSetting");
}
// The header/footer list: "hf.count" and, per entry n (1-20), "hf.n.state" and "hf.n.name".
static void fill_header_footer(void* out)
{
    auto* p = static_cast<char*>(out);
    const short n = short(geti("hf.count", 0));
    std::memcpy(p, &n, 2);
    for (int i = 0; i < 20; ++i) {
        char* e = p + 4 + 1000 * i;
        put_text(e, 32, get(fmt("hf.%d.state", i + 1).c_str(), ""));
        put_text(e + 34, 966, get(fmt("hf.%d.name", i + 1).c_str(), ""));
    }
}
static void fill_key(BYTE* rec)
{
    std::memset(rec, 0, 64);
    put_text(reinterpret_cast<char*>(rec), 32, get("key.origin", "FactoryDefault"));
    put_text(reinterpret_cast<char*>(rec) + 32, 32, get("key.text", ""));
}
STUB_EXPORT int TRLSGetDevicePermanentSetting(void* h, int kind, void* out)
{
    Call c(fmt("TRLSGetDevicePermanentSetting(%s,%d)", h ? "h" : "null", kind));
    if (kind == 5 && out)
        fill_header_footer(out);
    return c.result("TRLSGetDevicePermanentSetting");
}
// The copy-protect stamps the device keeps (kind 6, 388 bytes): cp.count entries, entry N (from 1)
// cp.N.slot (N when absent) and cp.N.name; each registered.
static void fill_copy_protect(void* out)
{
    auto* p = static_cast<char*>(out);
    std::memset(p, 0, 388);
    const short n = short(geti("cp.count", 0));
    std::memcpy(p, &n, 2);
    for (int i = 0; i < n && i < 8; ++i) {
        char* e = p + 4 + 48 * i;
        const int slot = int(geti(fmt("cp.%d.slot", i + 1).c_str(), i + 1));
        std::memcpy(e, &slot, 4);
        e[4] = 1;
        put_text(e + 5, 43, get(fmt("cp.%d.name", i + 1).c_str(), ""));
    }
}
// The overlays the device keeps (kind 9, 18,404 bytes): ovl.count entries (at most 100), entry N
// (from 1) ovl.N.number (N when absent), ovl.N.name (UTF-8), ovl.N.paper, ovl.N.orientation,
// ovl.N.color and ovl.N.resolution keywords, ovl.N.date as year/month/day; each registered unless
// ovl.N.present is 0.
static void fill_overlays(void* out)
{
    auto* p = static_cast<char*>(out);
    std::memset(p, 0, 18404);
    const short n = short(std::clamp(geti("ovl.count", 0), 0, 100));
    std::memcpy(p, &n, 2);
    for (int i = 0; i < n; ++i) {
        char* e = p + 4 + 184 * i;
        const std::string at = fmt("ovl.%d.", i + 1);
        const int number = geti((at + "number").c_str(), i + 1);
        std::memcpy(e, &number, 4);
        e[4] = char(geti((at + "present").c_str(), 1));
        put_text(e + 5, 31, get((at + "name").c_str(), ""));
        put_text(e + 37, 31, get((at + "paper").c_str(), ""));
        put_text(e + 69, 31, get((at + "orientation").c_str(), ""));
        put_text(e + 101, 31, get((at + "color").c_str(), ""));
        int year = 0;
        char month[8] = {}, day[8] = {};
        std::sscanf(get((at + "date").c_str(), "").c_str(), "%d/%7[^/]/%7s", &year, month, day);
        const short y = short(year);
        std::memcpy(e + 134, &y, 2);
        put_text(e + 136, 7, month);
        put_text(e + 144, 7, day);
        put_text(e + 152, 31, get((at + "resolution").c_str(), ""));
    }
}
static void fill_file_info(int kind, void* out)
{
    if (kind == 6 && out)
        fill_copy_protect(out);
    if (kind == 9 && out)
        fill_overlays(out);
}
STUB_EXPORT int TRLSGetFileInfo(void* h, int kind, const DWORD* req, void* out)
{
    Call c(fmt("TRLSGetFileInfo(%s,%d,%u,%u,%u)", h ? "h" : "null", kind, req[0], req[1], req[2]));
    fill_file_info(kind, out);
    return c.result("TRLSGetFileInfo");
}
STUB_EXPORT int TRLSGetMiddleServerSetting(void* h, const char* lang, void* out)
{
    Call c(fmt("TRLSGetMiddleServerSetting(%s,%s)", h ? "h" : "null", lang));
    std::memset(out, 0, kMiddleServerSettingBytes);
    auto* p = static_cast<char*>(out);
    put_text(p, 32, get("mss.name", "Form"));
    const short n = short(geti("mss.items", 1));
    std::memcpy(p + 32, &n, 2);
    // Item N (from 1): mss.N.type (1 text, 4 date-time, 6 list; 1 when absent), .label, .key, .entry,
    // .default; a date-time's .kind; a list's .options as "key:name,key:name".
    for (int i = 0; i < n && i < 100; ++i) {
        char* item = p + 36 + 9028 * i;
        const std::string at = fmt("mss.%d.", i + 1);
        const int type = int(geti((at + "type").c_str(), 1));
        put_text(item + 1, 64, get((at + "label").c_str(), fmt("Label %d", i + 1).c_str()));
        put_text(item + 321, 32, get((at + "key").c_str(), fmt("key%d", i + 1).c_str()));
        item[354] = char(geti((at + "entry").c_str(), 0));
        item[363] = char(type);
        const std::string def = get((at + "default").c_str(), fmt("default %d", i + 1).c_str());
        if (type == 4) {
            item[756] = char(geti((at + "kind").c_str(), 0));
            item[757] = 1;  // the fields start empty
        } else if (type == 6) {
            put_text(item + 1014, 32, def.c_str());
            const std::string options = get((at + "options").c_str(), "");
            int count = 0;
            for (size_t from = 0; from < options.size() && count < 20;) {
                size_t to = options.find(',', from);
                if (to == std::string::npos) to = options.size();
                const std::string one = options.substr(from, to - from);
                const size_t colon = one.find(':');
                char* opt = item + 1048 + 168 * count++;
                put_text(opt, 32, one.substr(0, colon).c_str());
                put_text(opt + 32, 136, colon == std::string::npos ? "" : one.substr(colon + 1).c_str());
                from = to + 1;
            }
            item[1047] = char(count);
        } else {
            put_text(item + 364, 256, def.c_str());
            item[620] = 1;
        }
    }
    put_text(p + 902836, 32, get("mss.version", "v1"));
    return c.result("TRLSGetMiddleServerSetting");
}
STUB_EXPORT int TRLSGetAbbrConfiguration() { Call c("TRLSGetAbbrConfiguration()"); return 0; }
#ifndef VARNEL_O_WITHOUT_ABBR
STUB_EXPORT int TRLSGetAbbr() { Call c("TRLSGetAbbr()"); return 0; }
#endif
STUB_EXPORT int TRLSGetPrinterEncryptionSettingForDriver(void* h, const char* pw, BYTE* rec)
{
    Call c(fmt("TRLSGetPrinterEncryptionSettingForDriver(%s,%s)", h ? "h" : "null", pw && *pw ? "password" : "empty"));
    fill_key(rec);
    return c.result("TRLSGetPrinterEncryptionSettingForDriver");
}
STUB_EXPORT int TRLSGetDevicePermanentSettingForDriver(void* h, const char* pw, int kind, void* out)
{
    Call c(fmt("TRLSGetDevicePermanentSettingForDriver(%s,%s,%d)", h ? "h" : "null", pw && *pw ? "password" : "empty", kind));
    if (kind == 5 && out)
        fill_header_footer(out);
    return c.result("TRLSGetDevicePermanentSettingForDriver");
}
STUB_EXPORT int TRLSGetFileInfoForDriver(void* h, const char* pw, int kind, const DWORD* req, void* out)
{
    Call c(fmt("TRLSGetFileInfoForDriver(%s,%s,%d,%u)", h ? "h" : "null", pw && *pw ? "password" : "empty", kind, req[2]));
    fill_file_info(kind, out);
    return c.result("TRLSGetFileInfoForDriver");
}
