// The printer's address from its port: the monitor's Xcv answer, the device registry of Web Services for
// Devices ports, the port monitors' registry keys, the host of an IPP URL, the server of a UNC name, and last
// the copy kept in the printer data. Each source that fails passes to the next; nothing is shown.
// VARNEL_C and VARNEL_D both search so; VARNEL_D gives its callers a buffer size of their own.
#include "common/net_address.h"

#include <cstring>
#include <vector>

#include "common/system_library.h"

namespace {

// Finds the network address behind a printer's port by trying sources in a fixed order and turns
// the first hit into ANSI text. GetPrinterNetAddressEx reads the port name and hands it on to
// GetPortNetAddress, which asks the Xcv channel, the monitor keys, the URL and the UNC name in
// turn; the copy in the printer data is read when the caller allows it. The lookups work on wide
// text of their own, and ConvertAddress alone writes the caller's buffer and size. A result of 1
// ends the search and also covers a buffer that is too small.
constexpr DWORD kHostCch = 260;

// One row of the monitor table: the monitor's key name, and the value under its Ports key that
// holds the address. The value name differs between monitors, so the two travel together.
struct MonitorAddressKey {
    const WCHAR* monitor;
    const WCHAR* value;
};
// Tried from the top, and the first value that can be read decides, so the order matters when one
// port name exists under two monitors.
constexpr MonitorAddressKey kMonitorKeys[] = {
    {u"Standard TCP/IP Port", u"IPAddress"}, {u"ZLT Port", u"IPAddress"},
    {u"Gable Port", u"IPAddress"},           {u"LPR Port", u"Server Name"},
    {u"Gable Port+", u"IPAddress"},          {u"Digital Network Port", u"TCP/IP Address"},
    {u"HP Standard TCP/IP Port", u"IPAddress"},
};

// A failed query yields 0.0. The Xcv and device-registry lookups are then skipped, while the
// monitor keys, the URL and the UNC name are still tried.
void Version(DWORD* major, DWORD* minor) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExW(&v)) v.dwMajorVersion = v.dwMinorVersion = 0;
    *major = v.dwMajorVersion;
    *minor = v.dwMinorVersion;
}

bool IsWindows8OrLater() {
    DWORD major, minor;
    Version(&major, &minor);
    // Windows 8 is 6.2: 6.1 fails the second test, and 10.0 passes on the major number alone.
    return major > 6 || (major == 6 && minor >= 2);
}

bool StartsWithNoCase(const std::u16string& s, const char16_t* prefix) {
    const size_t n = std::char_traits<char16_t>::length(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t a = s[i], b = prefix[i];
        if (a >= u'A' && a <= u'Z') a = char16_t(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = char16_t(b - u'A' + u'a');
        if (a != b) return false;
    }
    return true;
}

// The size protocol of every source. An empty text is no address.
int ConvertAddress(const std::u16string& wide, char* buf, DWORD* pcb, DWORD cbBuf) {
    if (wide.empty()) return 0;
    const int need = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (need <= 0) return 0;
    // Set before the fit test, so a caller with too small a buffer learns what to allocate.
    // "print1" needs 7: a length of -1 makes the count include the terminator.
    if (pcb) *pcb = DWORD(need);
    if (!buf || DWORD(need) > cbBuf) {
        // Still 1 below: an address exists but was not copied, so the search stops and buf keeps
        // what it held.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 1;
    }
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, buf, int(cbBuf), nullptr, nullptr);
    return 1;
}

// A wide text value, size first, then the text; empty when absent, of size 0, or unreadable.
bool ReadText(HKEY key, LPCWSTR name, std::u16string& out, DWORD maxBytes = 0) {
    DWORD type = 0, cb = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS || cb == 0) return false;
    if (maxBytes && cb > maxBytes) return false;
    // One spare zero unit ends a text stored without a terminator: 12 bytes give 7 units.
    std::vector<WCHAR> buf(cb / 2 + 1, 0);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &cb) != ERROR_SUCCESS)
        return false;
    out.assign(buf.data());
    return true;
}

// An Xcv datum as wide text: size first, then the text.
bool XcvText(HANDLE hXcv, LPCWSTR name, std::u16string& out) {
    DWORD needed = 0, status = 0;
    // The probe passes no buffer, so its status is not looked at; a failed call or a size of 0
    // leaves nothing to fetch.
    if (!XcvDataW(hXcv, name, nullptr, 0, nullptr, 0, &needed, &status) || needed == 0) return false;
    // The two extra zero bytes are a wide terminator, in case the datum came without one.
    std::vector<BYTE> buf(needed + 2, 0);
    if (!XcvDataW(hXcv, name, nullptr, 0, buf.data(), needed, &needed, &status) || status != ERROR_SUCCESS)
        return false;
    out.assign(reinterpret_cast<const WCHAR*>(buf.data()));
    return true;
}

// Cuts a longer host to cch - 1 units. cch must not be 0, or the subtraction wraps; both callers
// test that first.
int CopyHost(const std::u16string& host, WCHAR* out, DWORD cch) {
    if (host.empty()) return 0;
    const size_t n = host.size() < cch - 1 ? host.size() : cch - 1;
    std::memcpy(out, host.data(), n * sizeof(WCHAR));
    out[n] = 0;
    return 1;
}

// The host of a location value of an open key; 0 when it has none.
int HostOfKey(HKEY key, WCHAR* out, DWORD cch, bool* failed) {
    DWORD type = 0, cb = 0;
    // Probed apart from the read: an absent value gives a plain 0, while one that exists but
    // cannot be read also sets *failed, which ends the whole lookup.
    if (RegQueryValueExW(key, u"LocationInformation", nullptr, &type, nullptr, &cb) != ERROR_SUCCESS || cb == 0) return 0;
    std::u16string loc;
    if (!ReadText(key, u"LocationInformation", loc)) {
        *failed = true;
        return 0;
    }
    return GetHostFromUrl(loc.c_str(), out, cch);
}

// Visits subkeys until visit returns nonzero or the enumeration ends: 0 moves on, a positive
// result is a hit, a negative one gives up.
template <typename Visit>
int EachSubkey(HKEY root, Visit visit) {
    for (DWORD i = 0;; ++i) {
        WCHAR name[kHostCch + 1] = {};
        // Reset on each turn, because the call replaces it with the length of the name it
        // returned.
        DWORD cch = kHostCch;
        if (RegEnumKeyExW(root, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return 0;
        if (!name[0]) continue;
        const int r = visit(name);
        if (r != 0) return r > 0 ? 1 : 0;   // -1 ends the search without a host
    }
}

}  // namespace

// Behind the slashes, "user@print1:631/ipp" shrinks to "user@print1:631", then "print1:631", then
// "print1".
int ParseUrlHost(LPCWSTR pszUrl, WCHAR* out, DWORD cch) {
    if (!pszUrl || !out || cch == 0) return 0;
    std::u16string s(pszUrl);
    const size_t slashes = s.find(u"//");
    if (slashes == std::u16string::npos) return 0;
    s = s.substr(slashes + 2);
    // The authority ends at the path, the query or the fragment; user information in front of the host
    // ("user:password@") is no part of the address and is dropped here, never copied anywhere.
    const size_t path = s.find_first_of(u"/?#");
    if (path != std::u16string::npos) s.resize(path);
    const size_t at = s.rfind(u'@');
    if (at != std::u16string::npos) s.erase(0, at + 1);
    for (size_t i = 0; i < s.size(); ++i) {
        // Colons inside the brackets of an IPv6 literal do not start a port, so the scan jumps to
        // the closing bracket.
        if (s[i] == u'[') {
            const size_t close = s.find(u']', i);
            if (close == std::u16string::npos) break;
            i = close;
        } else if (s[i] == u':') {
            s.resize(i);
            break;
        }
    }
    if (!s.empty() && s.back() == u']') s.pop_back();
    if (!s.empty() && s.front() == u'[') s.erase(0, 1);
    return CopyHost(s, out, cch);
}

// Where WinINet offers its cracker, that answer is final, a 0 included.
int GetHostFromUrl(LPCWSTR pszUrl, WCHAR* out, DWORD cch) {
    if (!pszUrl || !out || cch == 0) return 0;
    if (const HMODULE inet = LoadSystemLibrary(u"wininet.dll")) {
        // Has to match the system's URL_COMPONENTSW field by field, since the cracker reads and
        // writes through it.
        struct UrlComponents {
            DWORD dwStructSize; LPWSTR lpszScheme; DWORD dwSchemeLength; INT nScheme;
            LPWSTR lpszHostName; DWORD dwHostNameLength; WORD nPort;
            LPWSTR lpszUserName; DWORD dwUserNameLength; LPWSTR lpszPassword; DWORD dwPasswordLength;
            LPWSTR lpszUrlPath; DWORD dwUrlPathLength; LPWSTR lpszExtraInfo; DWORD dwExtraInfoLength;
        };
        using CrackFn = BOOL (*)(LPCWSTR, DWORD, DWORD, UrlComponents*);
        const auto crack = reinterpret_cast<CrackFn>(GetProcAddress(inet, "InternetCrackUrlW"));
        int found = 0;
        if (crack) {
            WCHAR host[kHostCch] = {};
            UrlComponents uc{};
            uc.dwStructSize = sizeof uc;
            uc.lpszHostName = host;
            uc.dwHostNameLength = kHostCch;
            constexpr DWORD kIcuDecode = 0x10000000;
            // The other parts have null pointers and zero lengths, so just the host comes back,
            // its length without the terminator.
            if (crack(pszUrl, DWORD(std::char_traits<char16_t>::length(pszUrl)), kIcuDecode, &uc))
                found = CopyHost(std::u16string(host, uc.dwHostNameLength), out, cch);
        }
        FreeLibrary(inet);
        if (crack) return found;
    }
    return ParseUrlHost(pszUrl, out, cch);
}

int WsdHostFromSwdKey(LPCWSTR pszDeviceId, WCHAR* out, DWORD cch) {
    const std::u16string path = std::u16string(u"SYSTEM\\CurrentControlSet\\Enum\\SWD\\DAFWSDProvider\\") + pszDeviceId;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    std::u16string loc;
    const int r = ReadText(key, u"LocationInformation", loc) ? GetHostFromUrl(loc.c_str(), out, cch) : 0;
    RegCloseKey(key);
    return r;
}

// Looks in two places: subkeys of the device's own UMB key whose Class is WSDPrintDevice, then
// subkeys of IPBusEnumRoot\UMB whose name contains the id. Without the first key the second place
// is not searched.
int WsdHostFromEnumKeys(LPCWSTR pszDeviceId, WCHAR* out, DWORD cch) {
    const std::u16string id(pszDeviceId);
    HKEY umb = nullptr;
    const std::u16string first = u"SYSTEM\\CurrentControlSet\\Enum\\" + id + u"\\UMB";
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, first.c_str(), 0, KEY_READ, &umb) != ERROR_SUCCESS) return 0;
    bool failed = false;
    int r = EachSubkey(umb, [&](LPCWSTR name) -> int {
        HKEY sub = nullptr;
        // A subkey that will not open ends this loop as a plain miss, so the second place is still
        // searched.
        if (RegOpenKeyExW(umb, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) return -1;
        std::u16string cls;
        DWORD type = 0, cb = 0;
        const bool hasClass = RegQueryValueExW(sub, u"Class", nullptr, &type, nullptr, &cb) == ERROR_SUCCESS && cb;
        if (hasClass && !ReadText(sub, u"Class", cls)) failed = true;
        int found = 0;
        if (!failed && _wcsicmp(cls.c_str(), u"WSDPrintDevice") == 0) found = HostOfKey(sub, out, cch, &failed);
        RegCloseKey(sub);
        return failed ? -1 : found;
    });
    RegCloseKey(umb);
    // A host, or a value that exists but could not be read, ends the lookup; a plain miss goes on.
    if (r || failed) return r;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Enum\\IPBusEnumRoot\\UMB", 0, KEY_READ, &umb) !=
        ERROR_SUCCESS)
        return 0;
    std::u16string lowerId = id;
    for (auto& c : lowerId) if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    r = EachSubkey(umb, [&](LPCWSTR name) -> int {
        std::u16string n(name);
        for (auto& c : n) if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (n.find(lowerId) == std::u16string::npos) return 0;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(umb, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) return -1;
        const int found = HostOfKey(sub, out, cch, &failed);
        RegCloseKey(sub);
        return failed ? -1 : found;
    });
    RegCloseKey(umb);
    return r;
}

int GetWsdHostFromSwd(HANDLE hXcv, WCHAR* out, DWORD cch) {
    if (!IsWindows8OrLater()) return 0;
    std::u16string id;
    return XcvText(hXcv, u"DeviceID", id) ? WsdHostFromSwdKey(id.c_str(), out, cch) : 0;
}

int GetWsdHostFromEnum(HANDLE hXcv, WCHAR* out, DWORD cch) {
    DWORD major, minor;
    Version(&major, &minor);
    if (major < 6) return 0;
    std::u16string id;
    return XcvText(hXcv, u"DeviceID", id) ? WsdHostFromEnumKeys(id.c_str(), out, cch) : 0;
}

// Server "\\srv" and port "P1" give "\\srv\,XcvPort P1"; a null server gives the local form
// ",XcvPort P1".
std::u16string BuildXcvPortName(LPCWSTR pszServer, LPCWSTR pszPort) {
    std::u16string s;
    if (pszServer) s = std::u16string(pszServer) + u"\\";
    s += u",XcvPort ";
    if (pszPort) s += pszPort;
    return s;
}

int GetXcvIPAddress(LPCWSTR pszXcvName, char* buf, DWORD* pcb, DWORD cbBuf) {
    const bool win8 = IsWindows8OrLater();
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    // Administer access is asked for first, then the default, so a user without that right can
    // still get a handle.
    if (!OpenPrinterW(const_cast<LPWSTR>(pszXcvName), &h, &admin) &&
        !OpenPrinterW(const_cast<LPWSTR>(pszXcvName), &h, nullptr))
        return 0;
    int r = 0;
    DWORD needed = 0, status = 0;
    std::u16string address;
    if (XcvDataW(h, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status)) {
        // A call that succeeds with size 0 is taken to mean that the monitor has no such datum,
        // and the port is tried as a Web Services port.
        if (needed) {
            XcvText(h, u"IPAddress", address);
        } else {
            WCHAR host[kHostCch] = {};
            if (win8 ? GetWsdHostFromSwd(h, host, kHostCch) : GetWsdHostFromEnum(h, host, kHostCch)) address = host;
        }
    }
    // An address left empty becomes 0 here, which sends the caller on to the next source.
    r = ConvertAddress(address, buf, pcb, cbBuf);
    ClosePrinter(h);
    return r;
}

int GetMonitorPortAddress(LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf) {
    if (!pszPort) return 0;
    for (const MonitorAddressKey& row : kMonitorKeys) {
        const std::u16string path = std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Monitors\\") +
                                    row.monitor + u"\\Ports\\" + pszPort;
        if (path.size() > 1023) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
        std::u16string value;
        const bool read = ReadText(key, row.value, value, 512);
        RegCloseKey(key);
        // The first value read ends the loop; an empty one ends it with 0.
        if (read) return ConvertAddress(value, buf, pcb, cbBuf);
    }
    return 0;
}

int GetIppUrlHost(LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf) {
    if (!pszPort) return 0;
    const std::u16string port(pszPort);
    size_t start;
    if (StartsWithNoCase(port, u"http://")) start = 7;
    else if (StartsWithNoCase(port, u"https://")) start = 8;
    else return 0;
    const std::u16string rest = port.substr(start);
    const size_t slash = rest.find(u'/');
    // A URL with a path counts when that path starts with "/ipp" in any case; one without a path
    // is accepted.
    if (slash != std::u16string::npos && !StartsWithNoCase(rest.substr(slash), u"/ipp")) return 0;
    // The queries take a host, not the URL's authority: the IPP port number and the brackets of an
    // IPv6 literal would make the name unresolvable.
    std::vector<WCHAR> host(port.size() + 1, 0);
    if (!ParseUrlHost(pszPort, host.data(), DWORD(host.size()))) return 0;
    return ConvertAddress(host.data(), buf, pcb, cbBuf);
}

int GetUncServerName(LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf) {
    if (!pszPort || pszPort[0] != u'\\' || pszPort[1] != u'\\') return 0;
    std::u16string server(pszPort + 2);
    const size_t cut = server.find(u'\\');
    if (cut != std::u16string::npos) server.resize(cut);
    return ConvertAddress(server, buf, pcb, cbBuf);
}

int IsNetAttachedPort(LPCWSTR pszPort, LPCWSTR pszServer) {
    DWORD needed = 0, count = 0;
    EnumPortsW(const_cast<LPWSTR>(pszServer), 2, nullptr, 0, &needed, &count);
    if (!needed) return 0;
    std::vector<BYTE> buf(needed);
    if (!EnumPortsW(const_cast<LPWSTR>(pszServer), 2, buf.data(), needed, &needed, &count)) return 0;
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buf.data());
    for (DWORD i = 0; i < count; ++i)
        if (ports[i].pPortName && _wcsicmp(ports[i].pPortName, pszPort) == 0)
            return (ports[i].fPortType & PORT_TYPE_NET_ATTACHED) ? 1 : 0;
    return 0;
}

int GetPortNetAddress(LPCWSTR pszServer, LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf) {
    DWORD major, minor;
    Version(&major, &minor);
    if (major >= 5 && GetXcvIPAddress(BuildXcvPortName(pszServer, pszPort).c_str(), buf, pcb, cbBuf)) return 1;
    if (GetMonitorPortAddress(pszPort, buf, pcb, cbBuf)) return 1;
    if (major != 4 && GetIppUrlHost(pszPort, buf, pcb, cbBuf)) return 1;
    return GetUncServerName(pszPort, buf, pcb, cbBuf);
}

// The strings of the structure point into the returned buffer, so it must outlive their use.
std::vector<BYTE> PrinterInfo(HANDLE hPrinter, DWORD level) {
    DWORD needed = 0;
    GetPrinterW(hPrinter, level, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!needed || !GetPrinterW(hPrinter, level, buf.data(), needed, &needed)) buf.clear();
    return buf;
}

// *pNetPort is cleared but never set here, so the caller starts it at 1. A local port is still
// searched; the flag matters when that finds nothing.
int GetPrinterPortAddress(LPCWSTR pszServer, char* buf, DWORD* pcb, HANDLE hPrinter, int* pNetPort, DWORD cbBuf) {
    const std::vector<BYTE> i5 = PrinterInfo(hPrinter, 5);
    if (i5.empty()) return 0;
    LPCWSTR port = reinterpret_cast<const PRINTER_INFO_5W*>(i5.data())->pPortName;
    if (!port) return 0;
    if (!(port[0] == u'\\' && port[1] == u'\\') && !IsNetAttachedPort(port, pszServer)) *pNetPort = 0;
    return GetPortNetAddress(pszServer, port, buf, pcb, cbBuf);
}

int GetPrinterNetAddressEx(HANDLE hPrinter, BOOL bUsePrinterData, char* buf, DWORD* pcb, DWORD cbBuf) {
    const std::vector<BYTE> i4 = PrinterInfo(hPrinter, 4);
    if (!i4.empty()) {
        int net = 1;
        if (GetPrinterPortAddress(reinterpret_cast<const PRINTER_INFO_4W*>(i4.data())->pServerName, buf, pcb,
                                  hPrinter, &net, cbBuf))
            return 1;
        if (!net) return 0;
    }
    if (!bUsePrinterData) return 0;
    WCHAR stored[261] = {};
    DWORD type = 0, needed = 0;
    // 520 bytes are 260 units, which leaves the last of the 261 zeroed units as terminator.
    if (GetPrinterDataW(hPrinter, u"IPAddress", &type, reinterpret_cast<BYTE*>(stored), 520, &needed) != ERROR_SUCCESS)
        return 0;
    return ConvertAddress(stored, buf, pcb, cbBuf);
}

int GetPrinterNetAddress(char* buf, DWORD* pcb, HANDLE hPrinter) {
    const int r = GetPrinterNetAddressEx(hPrinter, TRUE, buf, pcb, NET_ADDRESS_UI_CB);
    // Closing the handle may change the last error, which the caller needs to tell a copied
    // address from one that did not fit.
    const DWORD err = GetLastError();
    ClosePrinter(hPrinter);
    SetLastError(err);
    return r;
}

// Searches with FALSE, so that an old stored copy is not read back and saved again as if the port
// had given it.
int StorePrinterIPAddress(LPCWSTR pszPrinter) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!pszPrinter || !OpenPrinterW(const_cast<LPWSTR>(pszPrinter), &h, &all)) return 0;
    char address[NET_ADDRESS_CB] = {};
    DWORD cb = 0;
    int stored = 0;
    // An address too long for the buffer leaves it empty.
    if (GetPrinterNetAddressEx(h, FALSE, address, &cb) && address[0]) {
        WCHAR wide[NET_ADDRESS_CB] = {};
        // n counts the terminator, so n * 2 below is the full byte size of the REG_SZ value.
        const int n = MultiByteToWideChar(CP_ACP, 0, address, -1, wide, NET_ADDRESS_CB);
        if (n > 0)
            stored = SetPrinterDataW(h, u"IPAddress", REG_SZ, reinterpret_cast<BYTE*>(wide), DWORD(n) * 2) ==
                     ERROR_SUCCESS;
    }
    ClosePrinter(h);
    return stored;
}
