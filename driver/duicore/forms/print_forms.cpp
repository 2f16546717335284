#include "duicore/forms/print_forms.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/feature_model.h"
#include "common/printer_key_name.h"
#include "common/user_keys.h"
#include "duicore/core_model.h"
#include "duicore/model_messages.h"
#include "duicore/docevent/document_event.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/docevent/ui_instance.h"
#include "duicore/docevent/user_handover.h"
#include "duicore/ui_library.h"

namespace {

constexpr DWORD kDoOverlayShared = 15302;   // 16-bit
constexpr DWORD kDoSharedFolder = 15304;    // UTF-16 text
constexpr DWORD kSharedFolderCch = (kDevOptionBytes - kDoSharedFolder) / 2 < 260 ? (kDevOptionBytes - kDoSharedFolder) / 2 : 260;

struct Key {
    HKEY h = nullptr;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

std::u16string FormValueName(DWORD n) {
    char name[24];
    std::snprintf(name, sizeof name, "Form%u", n);
    return std::u16string(name, name + std::strlen(name));
}

// A "Form%d" path, ended inside the bytes read.
bool ReadFormPath(HKEY h, DWORD n, DWORD cbMax, std::u16string* out) {
    std::vector<WCHAR> buf(cbMax / 2 + 1, 0);
    DWORD cb = cbMax, type = 0;
    if (RegQueryValueExW(h, FormValueName(n).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &cb) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    buf[cb / 2] = 0;
    *out = buf.data();
    return true;
}

LSTATUS WriteFormPath(HKEY h, DWORD n, const std::u16string& path) {
    return RegSetValueExW(h, FormValueName(n).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          DWORD(path.size() * sizeof(WCHAR)));
}

bool ReadDword(HKEY h, LPCWSTR name, DWORD* v) {
    DWORD cb = 4, type = 0;
    return RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(v), &cb) == ERROR_SUCCESS && cb == 4;
}

LSTATUS WriteDword(HKEY h, LPCWSTR name, DWORD v) {
    return RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

// A damaged count must not make the loops run for billions of steps: only the entries present count.
DWORD PresentForms(HKEY h, DWORD count) {
    DWORD n = 0;
    std::u16string path;
    while (n < count && ReadFormPath(h, n + 1, 520, &path)) ++n;
    return n;
}

// The chosen form file could not be made: the user is told which, as the job that would have recorded the form
// is cancelled rather than printed without it.
void TellFormFileNotMade(LPCWSTR path) {
    std::u16string text = ModelMessage(478);
    const size_t slot = text.find(u"%s");
    if (slot != std::u16string::npos) text.replace(slot, 2, path);
    else text = path + (u"\n" + text);
    const std::u16string caption = ModelMessage(8);
    MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

bool LowerEqual(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        WCHAR x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = WCHAR(x + 32);
        if (y >= u'A' && y <= u'Z') y = WCHAR(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::u16string SharedFolder(const BYTE* devOption) {
    WCHAR folder[261] = {};
    std::memcpy(folder, devOption + kDoSharedFolder, kSharedFolderCch * sizeof(WCHAR));
    folder[kSharedFolderCch < 260 ? kSharedFolderCch : 260] = 0;
    return folder;
}

bool IsCustomCode(LONG code) { return code == 256 || (code >= 512 && code <= 541) || (code & 0x1000) != 0; }

// The per-user printer key of the job: "Software\<vendor>\<driver>\<printer key name>".
bool OpenFormKey(HANDLE hPrinter, HKEY* key) { return OpenJobUserRegKey(hPrinter, key) != FALSE; }

}  // namespace

bool IsBlankPage(float covered, BYTE ratio) { return (1.0f - covered) * 100.0f >= float(ratio); }

bool GetSourcePaperOf(const devmodel::UiDeviceModel* model, LONG code, std::string* name, LONG* sourceCode) {
    if (!model) return false;
    bool found = false;
    const LONG wanted = IsCustomCode(code) ? 256 : code;
    devmodel::ForEachRow(model->pPaperSize, [&](const devmodel::PaperEntry& e) {
        if (e.nId != wanted) return true;
        if (IsCustomCode(code)) {
            *name = std::string(e.szKey, strnlen(e.szKey, sizeof e.szKey));
            *sourceCode = code;
            found = true;
        } else if (e.sheet.bValid) {
            *name = std::string(e.sheet.szKey, strnlen(e.sheet.szKey, sizeof e.sheet.szKey));
            *sourceCode = e.sheet.nId;
            found = true;
        }
        return false;
    });
    return found;
}

bool IsBookletAutoScale(const devmodel::UiDeviceModel* model, const OEMDEV& oem) {
    if (!(oem.nDuplex == 3 || oem.nDuplex == 4) || !oem.bScaleAuto || IsCustomCode(oem.nPaperSize)) return false;
    std::string name;
    LONG code = 0;
    return GetSourcePaperOf(model, oem.nPaperSize, &name, &code) && !name.empty() && !IsCustomCode(code);
}

bool IsInSharedFormFolder(const BYTE* pDevOption, LPCWSTR pszPath) {
    if (!pDevOption || !pszPath) return false;
    std::u16string path(pszPath);
    // The directory without a drive, as the path splitter gives it.
    size_t start = path.size() >= 2 && path[1] == u':' ? 2 : 0;
    const size_t slash = path.find_last_of(u"\\/");
    const std::u16string dir = slash == std::u16string::npos || slash < start ? u"" : path.substr(start, slash + 1 - start);
    std::u16string folder = SharedFolder(pDevOption);
    if (folder.empty()) return false;
    if (folder.back() != u'\\') folder += u'\\';
    return LowerEqual(dir, folder);
}

LSTATUS InsertSharedForm(HKEY hKey, DWORD nOldCount, DWORD nSharedCount, LPCWSTR pszPath) {
    for (DWORD n = nOldCount; n > nSharedCount; --n) {
        std::u16string path;
        if (!ReadFormPath(hKey, n, 1040, &path)) return ERROR_FILE_NOT_FOUND;
        const LSTATUS st = WriteFormPath(hKey, n + 1, path);
        if (st != ERROR_SUCCESS) return st;
    }
    return WriteFormPath(hKey, nSharedCount + 1, pszPath);
}

DWORD RegisterFormPath(HKEY hKey, LPCWSTR pszPath, BOOL bShared, const BYTE* pDevOption, BOOL* pbSharedStill) {
    DWORD shared = 0, count = 0;
    if (!ReadDword(hKey, u"SharedFormCount", &shared)) shared = 0;
    // A user's first form starts the list: a missing count is an empty list. A count that is there
    // but cannot be read as one still stops, leaving the list as it was.
    if (!ReadDword(hKey, u"FormCount", &count)) {
        DWORD type = 0, cb = 0;
        if (RegQueryValueExW(hKey, u"FormCount", nullptr, &type, nullptr, &cb) != ERROR_FILE_NOT_FOUND) return 0;
        count = 0;
    }
    count = PresentForms(hKey, count);
    if (shared > count) shared = count;
    const std::u16string path(pszPath);
    DWORD entry = 0;
    for (DWORD n = 1; n <= count && !entry; ++n) {
        std::u16string stored;
        if (ReadFormPath(hKey, n, 520, &stored) && LowerEqual(stored, path)) entry = n;
    }
    bool written = entry != 0;
    if (!entry) {
        const DWORD newCount = count + 1;
        if (pDevOption && DevOptionWord(pDevOption, kDoOverlayShared) && IsInSharedFormFolder(pDevOption, pszPath)) {
            written = InsertSharedForm(hKey, count, shared, pszPath) == ERROR_SUCCESS;
            ++shared;
            entry = shared;
        } else {
            written = WriteFormPath(hKey, newCount, path) == ERROR_SUCCESS;
            entry = newCount;
        }
        count = newCount;
    }
    if (!written) return 0;
    if (entry) WriteDword(hKey, u"FormLastAccessed", entry);
    LSTATUS last = WriteDword(hKey, u"FormCount", count);
    if (bShared) last = WriteDword(hKey, u"SharedFormCount", shared);
    if (pbSharedStill) *pbSharedStill = bShared;
    return last == ERROR_SUCCESS ? entry : 0;
}

void BuildFormFileHeader(const OEMDEV& oem, const devmodel::UiDeviceModel* model, LPCWSTR pszName,
                         FormFileHeader* pOut) {
    const bool custom = IsCustomCode(oem.nPaperSize);
    const bool booklet = IsBookletAutoScale(model, oem);
    const LONG out = oem.nOutPaperSize;
    const bool original =
        (model && model->POD_OriginalSizeToPDL && !booklet && !custom &&
         !((out == 356 || out == 357 || out == 358) && oem.InTrayPPFValue.nPPFIndex == 0) && oem.nScale == 100) ||
        (model && model->POD_OriginalSizeToCustomPDL && !booklet && custom && oem.nScale == 100);
    FillFormFileHeader(oem, pszName, original, pOut);
}

int CheckSelectedForms(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return 1;
    HMODULE ui = GetUiProcLibrary();
    auto check = ui ? reinterpret_cast<CheckFormFileFn>(GetProcAddress(ui, "CheckFormFile")) : nullptr;
    if (!check) return 1;
    return check(hPrinter, rec.oem(), rec.devOption()) ? 1 : 0;
}

void RegisterFormFile(HANDLE hPrinter, HDC hdc, DWORD nJobId) {
    JobRecord rec;
    if (!rec.Read(hdc)) return;
    WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
    GetPrinterNameByHandle(hPrinter, printer, kUserKeyNameCch);
    GetDriverNameByHandle(hPrinter, driver);
    {
        Key k;
        if (OpenFormKey(hPrinter, &k.h)) RegDeleteValueW(k.h, u"FormLastAccessed");
    }
    std::vector<BYTE> block(kFormBlockBytes, 0);
    const OEMDEV* oem = rec.oem();
    const BYTE* devOption = rec.devOption();
    const bool shareJob = oem->nOverlay_Switch_op == 4 && DevOptionWord(devOption, kDoOverlayShared);
    LPCWSTR vendor = GetCoreVendorName();
    LPCWSTR printerName = printer;
    LPCWSTR driverName = driver;
    HWND owner = GetActiveWindow();
    std::memcpy(block.data() + 4, &vendor, 8);
    std::memcpy(block.data() + 12, &printerName, 8);
    std::memcpy(block.data() + 20, &driverName, 8);
    std::memcpy(block.data() + 28, &owner, 8);
    if (shareJob) {
        const DWORD one = 1;
        std::memcpy(block.data() + kFormBlockSharedAt, &one, 4);
        const std::u16string folder = SharedFolder(devOption);
        std::memcpy(block.data() + kFormBlockFolderAt, folder.c_str(), folder.size() * sizeof(WCHAR));
    }
    HMODULE ui = GetUiProcLibrary();
    auto getName = ui ? reinterpret_cast<GetFormFileNameFn>(GetProcAddress(ui, "GetFormFileName")) : nullptr;
    if (!getName) return;
    auto cancel = [&] {
        PrivateEscape(hdc, ESC_CANCEL_FORM, nullptr, 0, nullptr, 0);
        if (nJobId) CancelSpoolJob(hPrinter, nJobId);
    };
    if (!getName(block.data())) return cancel();
    // The dialog's texts end inside their fields.
    WCHAR path[260], name[64];
    std::memcpy(path, block.data() + kFormBlockPathAt, sizeof path);
    std::memcpy(name, block.data() + kFormBlockNameAt, sizeof name);
    path[259] = 0;
    name[63] = 0;
    DWORD sharedStill = 0;
    std::memcpy(&sharedStill, block.data() + kFormBlockSharedAt, 4);
    // The new form is gathered beside the file the user named and becomes that file only when the job that
    // fills it has ended whole (the renderer commits it); a job that fails or a process killed on the way leaves
    // the old form, or no file, never an empty or header-only form that later jobs would print without.
    HANDLE file = PlatBeginReplaceFileW(path);
    if (file == INVALID_HANDLE_VALUE) {
        TellFormFileNotMade(path);
        return cancel();
    }
    Key k;
    bool headed = false;
    if (OpenFormKey(hPrinter, &k.h) &&
        RegisterFormPath(k.h, path, sharedStill == 1, devOption, nullptr)) {
        FormFileHeader header;
        BuildFormFileHeader(*oem, g_pCoreDeviceModel, name, &header);
        DWORD done = 0;
        headed = WriteFile(file, &header, sizeof header, &done, nullptr) && done == sizeof header;
    }
    // A form without its header would replace the old one with a file no job can print.
    if (!headed) {
        CloseHandle(file);
        return;
    }
    KeepPendingForm(hdc, file, path);
}

namespace {

// The form files registered at STARTDOCPOST and not yet handed to the renderer at STARTPAGE, by printer DC. The
// document events of one DC run in one process, which holds the new form's bytes until the renderer takes them.
struct PendingForm {
    HDC hdc;
    HANDLE file;
    std::u16string path;
};
std::mutex g_pendingLock;
std::vector<PendingForm> g_pending;

}  // namespace

void KeepPendingForm(HDC hdc, HANDLE file, LPCWSTR path) {
    DropPendingForm(hdc);
    std::lock_guard<std::mutex> g(g_pendingLock);
    g_pending.push_back({hdc, file, path});
}

HANDLE TakePendingForm(HDC hdc, const std::u16string& path) {
    std::lock_guard<std::mutex> g(g_pendingLock);
    for (auto it = g_pending.begin(); it != g_pending.end(); ++it) {
        if (it->hdc != hdc || !LowerEqual(it->path, path)) continue;
        const HANDLE file = it->file;
        g_pending.erase(it);
        return file;
    }
    return INVALID_HANDLE_VALUE;
}

void DropPendingForm(HDC hdc) {
    std::vector<HANDLE> dropped;
    {
        std::lock_guard<std::mutex> g(g_pendingLock);
        for (auto it = g_pending.begin(); it != g_pending.end();) {
            if (it->hdc != hdc) {
                ++it;
                continue;
            }
            dropped.push_back(it->file);
            it = g_pending.erase(it);
        }
    }
    // Closed without being committed, a form's new bytes are dropped and the file stays as it was.
    for (HANDLE file : dropped) CloseHandle(file);
}

void CaptureFormFile(HANDLE hPrinter, HDC hdc) {
    const DWORD cancelled = PrivateEscapeQuery(hdc, ESC_FORM_CANCEL_FLAG);
    JobRecord rec;
    if (!rec.Read(hdc)) return;
    LONG_PTR handle = 0;
    std::memcpy(&handle, rec.at(kRecordFormFileAt), sizeof handle);
    if ((handle != 0 && handle != -1) || cancelled) return;
    Key k;
    if (!OpenFormKey(hPrinter, &k.h)) return;
    DWORD entry = 0;
    std::u16string path;
    if (!ReadDword(k.h, u"FormLastAccessed", &entry) || !ReadFormPath(k.h, entry, 520, &path)) return;
    // The form registered for this job, behind its header; the file at the name is the old form until the
    // renderer has written the new one whole. (A name in the device namespace could not be registered: the one
    // writer refuses it.)
    HANDLE file = TakePendingForm(hdc, path);
    if (file == INVALID_HANDLE_VALUE) return;
    SetFilePointer(file, sizeof(FormFileHeader), nullptr, FILE_BEGIN);
    // The renderer owns the handle from here and closes it when its PDEV ends.
    if (PrivateEscape(hdc, ESC_FORM_FILE, &file, 8, nullptr, 0) <= 0) CloseHandle(file);
}

int RunFileNamePopup(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return -1;
    UiInstance ui;
    if (!ui) return 5;
    OEMDEV* oem = rec.oem();
    if (!g_pCoreDeviceModel || !g_pCoreDeviceModel->PopupDocNameDlg || !oem->bPopupDocNameDlg) return 5;
    WCHAR name[260] = {};
    std::memcpy(name, rec.at(kRecordDocNameAt), sizeof name);
    name[259] = 0;
    for (WCHAR& c : name)
        if (c == u'\n') c = 0;
    std::memcpy(reinterpret_cast<BYTE*>(oem) + offsetof(OEMDEV, szOutputFileName), name, sizeof name);
    auto popup = ui.Find<PopupFileNameFn>("Popup_FileNameSettingDlg");
    if (!popup) return 2;
    HANDLE printer = hPrinter;
    void* param[2] = {oem, &printer};
    if (popup(param) != 1) return 2;
    WCHAR chosen[260];
    std::memcpy(chosen, reinterpret_cast<BYTE*>(oem) + offsetof(OEMDEV, szOutputFileName), sizeof chosen);
    chosen[259] = 0;
    PrivateEscape(hdc, ESC_DOC_FILE_NAME, chosen, sizeof chosen, nullptr, 0);
    return 1;
}

int CheckBlankPages(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return -1;
    UiInstance ui;
    if (!ui) return 5;
    const OEMDEV* oem = rec.oem();
    if (DevOptionWord(rec.devOption(), kDoEmfSpool) || oem->bCreateForm || oem->nOverlay_Switch_op == 1 ||
        oem->nOverlay_Switch_op == 4 || !oem->bChkBlankRatio)
        return 5;
    const SHORT segments = SHORT(rec.Segments());
    std::u16string list;
    for (SHORT i = 0; i < segments; ++i) {
        BYTE seg[544] = {};
        if (PrivateEscape(hdc, ESC_PAGE_SEGMENT, &i, 2, seg, sizeof seg) <= 0) return -1;
        LONG page;
        float covered;
        std::memcpy(&page, seg + 4, 4);
        std::memcpy(&covered, seg + 540, 4);
        if (!IsBlankPage(covered, oem->nChkBlankRatio)) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(page));
        if (!list.empty()) list += u',';
        for (const char* p = number; *p; ++p) list += WCHAR(*p);
    }
    if (list.empty()) return 1;
    auto popup = ui.Find<PopupBlankRatioFn>("Popup_ChkBlankRatioDlg");
    if (!popup) return 2;
    HANDLE printer = hPrinter;
    void* param[3] = {const_cast<OEMDEV*>(oem), &printer, const_cast<char16_t*>(list.c_str())};
    const int answer = popup(param);
    if (answer == 7) {
        PrivateEscape(hdc, ESC_BLANK_DECLINED, nullptr, 0, nullptr, 0);
        CancelSpoolJob(hPrinter, DWORD(rec.LastJobId()));
    }
    return answer;
}
