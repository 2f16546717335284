// Form files as the renderer meets them. The header's first eight bytes are all it interprets: the rest is
// the settings pages' business. Every failure leaves the job printing without its form.
#include "drender/forms/form_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/device_names.h"
#include "common/printer_key_name.h"
#include "common/user_keys.h"
#include "drender/core/user_values.h"
#include "drender/devmodel/model_state.h"
#include "plat/files.h"
#include "plat/spooler.h"

namespace {

// A file handle closed whatever the reader does with it.
struct File {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit File(HANDLE handle) : h(handle) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (h != INVALID_HANDLE_VALUE && h) CloseHandle(h);
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE && h; }
};

HANDLE OpenForReading(LPCWSTR path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::unique_ptr<BYTE[]> Chunk() { return std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[kPageStoreChunk]); }

size_t Length(LPCWSTR s, size_t limit) {
    size_t n = 0;
    while (n < limit && s[n]) ++n;
    return n;
}

}  // namespace

BOOL ReadFileFully(HANDLE file, BYTE* buffer, DWORD count, DWORD* read) {
    DWORD total = 0;
    while (total < count) {
        DWORD n = 0;
        if (!ReadFile(file, buffer + total, count - total, &n, nullptr)) return FALSE;
        if (n == 0) break;
        total += n;
    }
    if (read) *read = total;
    return TRUE;
}

BOOL WriteSegmentToFile(const PageSegment* seg, HANDLE handle) {
    File file(handle);
    if (!WriteSegmentBytes(seg, file.h)) return FALSE;
    // A form begun as a replacement becomes the file only now, whole; the commit closes its handle.
    const HANDLE h = file.h;
    file.h = INVALID_HANDLE_VALUE;
    if (PlatCommitReplaceFile(h)) return TRUE;
    // A plain file handle handed over by a host is the file itself, already written.
    if (GetLastError() != ERROR_INVALID_HANDLE) return FALSE;
    return CloseHandle(h);
}

BOOL WriteSegmentBytes(const PageSegment* seg, HANDLE handle) {
    std::unique_ptr<BYTE[]> buffer = Chunk();
    if (!buffer || !seg || !seg->pStore || seg->nStart < 0 || seg->nLength < 0) return FALSE;
    DWORD offset = DWORD(seg->nStart), remaining = DWORD(seg->nLength);
    while (remaining > 0) {
        const DWORD want = std::min(remaining, kPageStoreChunk);
        DWORD got = 0;
        if (!PageStoreRead(seg->pStore, offset, buffer.get(), want, &got) || got != want) return FALSE;
        for (DWORD done = 0; done < want;) {
            DWORD n = 0;
            if (!WriteFile(handle, buffer.get() + done, want - done, &n, nullptr) || n == 0) return FALSE;
            done += n;
        }
        remaining -= want;
        offset += want;
    }
    return TRUE;
}

bool HasFormFile(const XlPDEV* pdev) {
    HANDLE form;
    std::memcpy(&form, &pdev->hFormFile, sizeof form);
    return form && reinterpret_cast<ULONG_PTR>(form) != kNoFormFile;
}

BOOL WriteFormFile(XlPDEV* pdev, const PageSegment* first) {
    if (pdev->bCancelled) return FALSE;
    HANDLE form;
    std::memcpy(&form, &pdev->hFormFile, sizeof form);
    if (!form || reinterpret_cast<ULONG_PTR>(form) == kNoFormFile) return FALSE;
    // The handle is the form's from here on: written or not, it is closed and the PDEV holds it no more.
    const HANDLE none = reinterpret_cast<HANDLE>(kNoFormFile);
    std::memcpy(&pdev->hFormFile, &none, sizeof none);
    if (!first) {
        CloseHandle(form);
        return FALSE;
    }
    return WriteSegmentToFile(first, form);
}

BOOL GetPrinterDriverName(LPCWSTR printer, WCHAR out[260]) {
    out[0] = 0;
    HANDLE h = nullptr;
    if (!printer || !OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return FALSE;
    const BOOL found = GetDriverNameByHandle(h, out);
    ClosePrinter(h);
    if (!found) out[0] = 0;
    return found;
}

BOOL BuildUserPrinterKeyPath(LPCWSTR printer, WCHAR out[520]) {
    std::memset(out, 0, 520 * sizeof(WCHAR));
    WCHAR driver[260] = {};
    GetPrinterDriverName(printer, driver);
    while (printer && *printer == u'\\') ++printer;
    std::u16string path = u"Software\\";
    path += devmodel::VendorWord();
    path += u"\\";
    path += driver;
    path += u"\\";
    if (printer) path += printer;
    const size_t n = std::min<size_t>(path.size(), 519);
    std::memcpy(out, path.data(), n * sizeof(WCHAR));
    return 0;
}

BOOL GetFormFilePath(LPCWSTR printer, LONG number, WCHAR path[kFormPathBytes / sizeof(WCHAR)]) {
    if (!printer) return FALSE;
    const WCHAR* rest = printer;
    while (*rest == u'\\') ++rest;
    WCHAR name[kUserKeyNameCch] = {};
    const size_t restLength = Length(rest, kUserKeyNameCch);
    if (std::find(rest, rest + restLength, u'\\') != rest + restLength) {
        // A printer of another computer is listed under its server-qualified name.
        name[0] = name[1] = u'\\';
        if (GetPrinterKeyName(rest, nullptr, name + 2, kUserKeyNameCch - 2) != ERROR_SUCCESS) {
            const size_t n = std::min<size_t>(restLength, kUserKeyNameCch - 3);
            std::memcpy(name + 2, rest, n * sizeof(WCHAR));
            name[2 + n] = 0;
        }
    } else {
        std::memcpy(name, rest, std::min<size_t>(restLength, kUserKeyNameCch - 1) * sizeof(WCHAR));
    }
    WCHAR keyPath[520];
    BuildUserPrinterKeyPath(name, keyPath);
    HKEY key = nullptr;
    if (OpenExistingUserRegistryKey(keyPath, &key) != ERROR_SUCCESS || !key) return FALSE;
    char value[24];
    std::snprintf(value, sizeof value, "Form%d", int(number));
    std::u16string valueName(value, value + std::strlen(value));
    // One unit more than the list holds, so a path that fills all 260 is seen as too long rather than cut.
    WCHAR text[kFormPathBytes / sizeof(WCHAR) + 1] = {};
    DWORD cb = sizeof text - sizeof(WCHAR), type = 0;
    const LSTATUS e = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &cb);
    RegCloseKey(key);
    if (e != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return FALSE;
    const size_t n = Length(text, cb / sizeof(WCHAR));
    // A form is a file: an entry naming a pipe or a device is none, as reading it could hold the job for ever.
    if (n == 0 || n >= kFormPathBytes / sizeof(WCHAR) || IsDeviceNamespaceName(text)) return FALSE;
    std::memset(path, 0, kFormPathBytes);
    std::memcpy(path, text, n * sizeof(WCHAR));
    return TRUE;
}

BOOL ValidateFormHeader(LPCWSTR path, BYTE header[kFormHeaderV2]) {
    File file(OpenForReading(path));
    if (!file.ok()) return FALSE;
    BYTE first[8];
    DWORD n = 0;
    if (!ReadFileFully(file.h, first, sizeof first, &n) || n != sizeof first) return FALSE;
    DWORD magic;
    WORD version, size;
    std::memcpy(&magic, first, 4);
    std::memcpy(&version, first + 4, 2);
    std::memcpy(&size, first + 6, 2);
    if (magic != kFormMagic) return FALSE;
    if (!((version == 1 && size == kFormHeaderV1) || (version == 2 && size == kFormHeaderV2))) return FALSE;
    std::memcpy(header, first, sizeof first);
    return ReadFileFully(file.h, header + 8, size - 8u, &n) && n == size - 8u;
}

BOOL LoadFormData(LPCWSTR path, DWORD offset, PageStore* store) {
    if (!store) return FALSE;
    File file(OpenForReading(path));
    if (!file.ok()) return FALSE;
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    if (!SetFilePointerEx(file.h, at, nullptr, FILE_BEGIN)) return FALSE;
    std::unique_ptr<BYTE[]> buffer = Chunk();
    if (!buffer) return FALSE;
    for (DWORD written = 0;;) {
        DWORD n = 0;
        if (!ReadFileFully(file.h, buffer.get(), kPageStoreChunk, &n)) return FALSE;
        if (n && !PageStoreWrite(store, written, buffer.get(), n)) return FALSE;
        written += n;
        if (n < kPageStoreChunk) return TRUE;
    }
}

BOOL LoadFormForReplay(XlPDEV* pdev, PageStore* store, LONG position) {
    WCHAR path[kFormPathBytes / sizeof(WCHAR)];
    WCHAR printer[260];
    std::memcpy(printer, pdev->szPrinterName, sizeof printer);
    printer[259] = 0;
    if (!GetFormFilePath(printer, position + 1, path)) return FALSE;
    BYTE header[kFormHeaderV2] = {};
    if (!ValidateFormHeader(path, header)) return FALSE;
    if (!store) return FALSE;
    PageStoreReset(store, TRUE);
    WORD size;
    std::memcpy(&size, header + 6, 2);
    return LoadFormData(path, size, store);
}
