// The status job of a USB printer and the reading of its answer. The answer is a file that the printer's port
// monitor writes at the path the job names, in a folder of the user's own; it is read only when it is a
// file of the user's (no link) and once the monitor has renamed it into place, whole.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "ddproc/device/usb_status.h"

namespace {

constexpr char kSection[] = "PrinterStatus";
constexpr char kUel[] = "\x1b%-12345X";
constexpr char kOwnerOnly[] = "D:P(A;OICI;FA;;;OW)";
// A section past this size is not a status answer; the reader takes what fits.
constexpr DWORD kMaxSectionText = 64u << 20;

// Names of status files whose answer had not come when their call gave up; a later answer is deleted at
// the next call. They live and die with the library (no thread of ours outlives a call): held on the heap,
// they would be lost, not freed, when the host unloads it.
std::mutex& unanswered_lock() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& unanswered() {
    static std::vector<std::string> v;
    return v;
}

void delete_late_answers() {
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> g(unanswered_lock());
        names.swap(unanswered());
    }
    std::vector<std::string> still;
    for (const std::string& n : names) {
        if (DeleteFileA(n.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) continue;
        still.push_back(n);   // kept for the next call (held open elsewhere, say)
    }
    if (still.empty()) return;
    std::lock_guard<std::mutex> g(unanswered_lock());
    unanswered().insert(unanswered().end(), still.begin(), still.end());
}

void remember_unanswered(const std::string& name) {
    std::lock_guard<std::mutex> g(unanswered_lock());
    unanswered().push_back(name);
}

// Whether the open file or folder belongs to the calling user.
bool owned_by_caller(HANDLE h) {
    std::u16string caller;
    if (GetCallerSidText(&caller) != ERROR_SUCCESS || caller.empty()) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd) !=
        ERROR_SUCCESS)
        return false;
    std::u16string text;
    const bool same = owner && FormatSidText(owner, DWORD(LocalSize(sd)) - DWORD(static_cast<BYTE*>(owner) -
                                                                                   static_cast<BYTE*>(sd)),
                                             &text) &&
                      text == caller;
    LocalFree(sd);
    return same;
}

// Opens a name without following a link; INVALID_HANDLE_VALUE when it is missing, a link, or held open.
HANDLE open_own(const char* path, DWORD access, DWORD flags) {
    return CreateFileA(path, access, 0, nullptr, OPEN_EXISTING, flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

BOOL GetUsbStatusFolder(char* pszFolder, DWORD cchFolder) {
    if (!pszFolder || !cchFolder) return FALSE;
    char temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return FALSE;
    std::u16string sid;
    if (GetCallerSidText(&sid) != ERROR_SUCCESS || sid.empty()) return FALSE;
    std::string folder = temp;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    folder += "VARNEL_D.";
    for (char16_t c : sid) folder += char(c);   // digits, letters and hyphens
    if (folder.size() + 1 > cchFolder || folder.size() + 14 > MAX_PATH) return FALSE;

    PSECURITY_DESCRIPTOR sd = nullptr;
    const std::u16string sddl(kOwnerOnly, kOwnerOnly + sizeof kOwnerOnly - 1);
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr))
        return FALSE;
    SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
    const BOOL made = CreateDirectoryA(folder.c_str(), &sa);
    const DWORD e = GetLastError();
    LocalFree(sd);
    if (!made && e != ERROR_ALREADY_EXISTS) return FALSE;
    // What stands at the name must be this user's folder itself, not a link to somewhere else.
    const HANDLE h = open_own(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    const bool own = owned_by_caller(h);
    CloseHandle(h);
    if (!own) return FALSE;
    std::memcpy(pszFolder, folder.c_str(), folder.size() + 1);
    return TRUE;
}

std::string BuildUsbStatusJob(const char* pszPath) {
    if (!pszPath || !*pszPath) return {};
    for (const char* p = pszPath; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '"') return {};
    }
    std::string job = kUel;
    job += "@PJL \r\n";
    job += "@PJL INFO QXOPTSTATUS\r\n";
    job += "@PJL COMMENT = \"";
    job += pszPath;
    job += "\"\r\n";
    job += kUel;
    return job;
}

UsbStatusList* ReadUsbStatusFile(const char* pszFile) {
    // The section is read once, whole: a read per key reads the whole file again for every key.
    std::vector<char> lines(128);
    DWORD got = 0;
    for (;;) {
        got = GetPrivateProfileSectionA(kSection, lines.data(), DWORD(lines.size()), pszFile);
        if (got != lines.size() - 2 || lines.size() >= kMaxSectionText) break;
        lines.assign(lines.size() * 2, 0);
    }
    if (got >= lines.size()) got = DWORD(lines.size()) - 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (DWORD at = 0; at < got && lines[at];) {
        const std::string line(lines.data() + at);
        at += DWORD(line.size()) + 1;
        const size_t eq = line.find('=');
        std::string key = line.substr(0, eq), value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (key.empty()) continue;
        // A value reads as a profile read of its key gives it: one pair of surrounding quotes dropped.
        if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        // A key given twice keeps its first value, as a read of that key finds it first.
        for (const auto& p : pairs)
            if (_stricmp(p.first.c_str(), key.c_str()) == 0) {
                value = p.second;
                break;
            }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    const SIZE_T bytes = sizeof(UsbStatusList) + pairs.size() * sizeof(UsbStatusEntry);
    const HGLOBAL mem = GlobalAlloc(GPTR, bytes);
    auto* list = static_cast<UsbStatusList*>(mem ? GlobalLock(mem) : nullptr);
    if (!list) {
        if (mem) GlobalFree(mem);
        return nullptr;
    }
    list->pEntries = reinterpret_cast<UsbStatusEntry*>(list + 1);
    list->cEntries = pairs.size();
    for (size_t i = 0; i < pairs.size(); ++i) {
        std::memcpy(list->pEntries[i].szKey, pairs[i].first.data(), std::min<size_t>(pairs[i].first.size(), USB_STATUS_TEXT - 1));
        std::memcpy(list->pEntries[i].szValue, pairs[i].second.data(),
                    std::min<size_t>(pairs[i].second.size(), USB_STATUS_TEXT - 1));
    }
    return list;
}

void FreeUsbStatusList(UsbStatusList* pList) {
    if (!pList) return;
    GlobalUnlock(pList);
    GlobalFree(pList);
}

PLAT_EXPORT UsbStatusList* DDProc_GetPrinterStatus_USB(HANDLE hPrinter) {
    delete_late_answers();
    char folder[MAX_PATH] = {}, file[MAX_PATH] = {};
    if (!GetUsbStatusFolder(folder, MAX_PATH) || !GetTempFileNameA(folder, "dat", 0, file)) return nullptr;
    DeleteFileA(file);   // only the name is kept, for the port monitor to write
    const std::string job = BuildUsbStatusJob(file);
    if (job.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }

    std::u16string docName = u"Printer Configuration", datatype = u"RAW";
    DOC_INFO_1W doc{docName.data(), nullptr, datatype.data()};
    if (!StartDocPrinterW(hPrinter, 1, reinterpret_cast<LPBYTE>(&doc))) return nullptr;
    DWORD written = 0;
    if (!WritePrinter(hPrinter, const_cast<char*>(job.data()), DWORD(job.size()), &written) ||
        written != job.size()) {
        EndDocPrinter(hPrinter);
        return nullptr;
    }
    EndDocPrinter(hPrinter);

    HANDLE h = INVALID_HANDLE_VALUE;
    for (DWORD tries = 0; tries < kUsbStatusTries; ++tries) {
        if (tries) Sleep(kUsbStatusRetryMs);
        h = open_own(file, GENERIC_READ, 0);
        if (h != INVALID_HANDLE_VALUE) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        remember_unanswered(file);
        SetLastError(ERROR_TIMEOUT);
        return nullptr;
    }
    const bool own = owned_by_caller(h);
    CloseHandle(h);
    if (!own) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    UsbStatusList* list = ReadUsbStatusFile(file);
    DeleteFileA(file);
    return list;
}

PLAT_EXPORT void DDProc_DeletePrinterStatus_USB(UsbStatusList* pList) { FreeUsbStatusList(pList); }

PLAT_EXPORT BOOL DDProc_IsSupportModel_USB(HANDLE, const UsbStatusList* pList) {
    return pList && pList->cEntries ? IsUsbSupportedModel(pList) : FALSE;
}

PLAT_EXPORT BOOL DDProc_OptionRequest_USB(HANDLE, const UsbStatusList* pList, DWORD cRecords, OptionAnswer* pRecords) {
    return MapUsbOptions(pList, cRecords, pRecords);
}

PLAT_EXPORT BOOL DDProc_InputTrayStatus_USB(HANDLE, const UsbStatusList* pList, DWORD cRecords,
                                            DevTrayStatus* pRecords) {
    return MapUsbTrayStatus(pList, cRecords, pRecords);
}
