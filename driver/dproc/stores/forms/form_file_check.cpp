// CheckFormFile, bound by name by VARNEL_C at the start of a document, and the stored form list values it
// reads.
#include "dproc/stores/forms/form_file_check.h"

#include <cstdio>
#include <cstring>

#include "common/dev_option.h"
#include "common/user_printer_key.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/forms/form_lists.h"

namespace {

// MessageStr: a form file the job prints is not whole (%s names it).
constexpr int kMsgFormNotWhole = 479;
// MessageStr: the job's form is gone from the shared folder, and what to do (the first has an entry of its own:
// 442 closes a failed login check at printing).
constexpr int kMsgFormGone = 619, kMsgFormGoneWhatToDo = 443;

struct Key {
    HKEY h = nullptr;
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c == u'/' ? u'\\' : c; }

std::u16string ListKeyPath(LPCWSTR vendor, LPCWSTR printer, LPCWSTR driver) {
    if (!printer || !driver) return {};
    while (*printer == u'\\') ++printer;
    return std::u16string(u"Software\\") + (vendor ? vendor : GetUserKeyVendorWord()) + u"\\" + driver + u"\\" + printer;
}

}  // namespace

std::u16string FormPathFolder(const std::u16string& path) {
    const size_t start = path.size() >= 2 && path[1] == u':' ? 2 : 0;
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos || slash < start ? std::u16string() : path.substr(start, slash + 1 - start);
}

bool SameFormFolder(std::u16string a, std::u16string b) {
    for (std::u16string* s : {&a, &b})
        if (!s->empty() && s->back() != u'\\' && s->back() != u'/') *s += u'\\';
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

int IsSharedFormIndex(HANDLE hPrinter, LONG nPos) {
    Key k;
    if (!OpenUserPrinterKey(hPrinter, &k.h)) return 0;
    DWORD shared = 0;
    if (!ReadExactValue(k.h, u"SharedFormCount", &shared, sizeof shared)) shared = 0;
    return LONG(shared) > nPos ? 1 : 0;
}

int ReadStoredFormPath(HANDLE hPrinter, LONG nPos, std::u16string* pPath) {
    pPath->clear();
    Key k;
    if (nPos < 0 || !OpenUserPrinterKey(hPrinter, &k.h)) return 0;
    char name[32];
    std::snprintf(name, sizeof name, "Form%d", int(nPos + 1));
    WCHAR buf[521] = {};
    DWORD type = 0, cb = 1040;
    const std::u16string value(name, name + std::strlen(name));
    if (RegQueryValueExW(k.h, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS)
        return 0;
    buf[520] = 0;
    *pPath = buf;
    return 1;
}

int GetStoredFormPath(const BYTE* pDevOption, HANDLE hPrinter, LONG nPos, std::u16string* pPath) {
    std::u16string path;
    if (!ReadStoredFormPath(hPrinter, nPos, &path)) return 0;
    const auto* dev = reinterpret_cast<const DevOption*>(pDevOption);
    if (dev && dev->nOverlayShared == 1) {
        WCHAR folderBuf[260];
        std::memcpy(folderBuf, dev->szSharedOverlayFolder, sizeof folderBuf);
        folderBuf[259] = 0;
        const std::u16string dir = FormPathFolder(path), folder(folderBuf);
        if (dir.size() < 2 || folder.size() < 2 || SameFormFolder(dir, folder)) {
            *pPath = path;
            return 1;
        }
    }
    return 1;
}

int IsStoredFormPresent(const BYTE* pDevOption, HANDLE hPrinter, LONG nPos) {
    std::u16string path;
    if (!GetStoredFormPath(pDevOption, hPrinter, nPos, &path)) return 0;
    if (path.empty()) return 1;
    FormFileHeader header;
    return ReadFormFileHeader(path.c_str(), &header) ? 1 : 0;
}

BOOL IsWholeFormFile(LPCWSTR path) {
    FormFileHeader header;
    if (!ReadFormFileHeader(path, &header)) return FALSE;
    // The renderer prints a form only behind a header whose size is its version's.
    if (!((header.wVersion == 1 && header.wHeaderSize == kFormHeaderV1Bytes) ||
          (header.wVersion == 2 && header.wHeaderSize == kFormHeaderV2Bytes)))
        return FALSE;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    LARGE_INTEGER size{};
    const BOOL sized = GetFileSizeEx(h, &size);
    CloseHandle(h);
    return sized && size.QuadPart > LONGLONG(header.wHeaderSize);
}

PLAT_EXPORT int CheckFormFile(HANDLE hPrinter, OEMDEV* pOem, BYTE* pDevOption) {
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !pOem || !pDevOption) return 1;
    const bool host = (m->nOverlay_DlgType == 1 && pOem->bOverlay) ||
                      (m->nOverlay_DlgType == 2 && pOem->nOverlay_Switch_op == 2);
    if (!host) return 1;
    const LONG pos = pOem->nFormListPos, pos2 = pOem->nFormListPos2p;
    const bool second = pOem->bEnable2p && pos2 != pos;
    if (m->bOverlay_Shared == 1) {
        bool missing;
        if (reinterpret_cast<const DevOption*>(pDevOption)->nOverlayShared == 0)
            missing = IsSharedFormIndex(hPrinter, pos) || (second && IsSharedFormIndex(hPrinter, pos2));
        else
            missing = !IsStoredFormPresent(pDevOption, hPrinter, pos) ||
                      (second && !IsStoredFormPresent(pDevOption, hPrinter, pos2));
        if (missing) {
            MyMessageBox(GetActiveWindow(), 8, kMsgFormGone, kMsgFormGoneWhatToDo, MB_ICONINFORMATION, 0, 0);
            return 0;
        }
    }
    // A form the job prints that is there but empty, cut to its header or damaged would leave the job printed
    // without it and nothing said: the job stops, and the user is told which file it is. (A form that is gone is
    // the shared folder's case above; elsewhere the job goes on without it.)
    for (const LONG at : {pos, second ? pos2 : LONG(-1)}) {
        std::u16string path;
        if (at < 0 || !ReadStoredFormPath(hPrinter, at, &path) || path.empty()) continue;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
            (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
            continue;
        if (IsWholeFormFile(path.c_str())) continue;
        MyMessageBoxStr(GetActiveWindow(), 8, kMsgFormNotWhole, 0, MB_ICONWARNING, path.c_str(), nullptr);
        return 0;
    }
    return 1;
}

std::u16string GetFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver) {
    Key k;
    const std::u16string path = ListKeyPath(pszVendor, pszPrinter, pszDriver);
    if (path.empty() || OpenExistingUserRegistryKey(path.c_str(), &k.h) != ERROR_SUCCESS) return {};
    WCHAR buf[261] = {};
    DWORD type = 0, cb = 520;
    if (RegQueryValueExW(k.h, u"FormInitialDir", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    buf[260] = 0;
    return buf;
}

void SetFormInitialDir(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, const std::u16string& folder) {
    Key k;
    const std::u16string path = ListKeyPath(pszVendor, pszPrinter, pszDriver);
    if (path.empty() || OpenUserRegistryKey(path.c_str(), &k.h) != ERROR_SUCCESS) return;
    RegSetValueExW(k.h, u"FormInitialDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   DWORD((folder.size() + 1) * sizeof(WCHAR)));
}
