// Loading and saving a settings document as a UTF-8 file with a byte-order mark.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/stores/settingsfiles/setting_doc.h"

namespace {

BOOL ReadFileFully(HANDLE h, BYTE* p, DWORD cb)
{
    while (cb) {
        DWORD done = 0;
        if (!ReadFile(h, p, cb, &done, nullptr)) return FALSE;
        if (!done) {  // the file shrank under us
            SetLastError(ERROR_HANDLE_EOF);
            return FALSE;
        }
        p += done;
        cb -= done;
    }
    return TRUE;
}

// The UTF-8 file image: the mark, then the text.
bool RenderFileBytes(const SettingDoc* doc, std::vector<BYTE>* out)
{
    DWORD cb = 0;
    WCHAR* text = SettingDocToText(doc, &cb);
    if (!text) return false;
    const int cch = int(cb / sizeof(WCHAR));
    out->assign({0xEF, 0xBB, 0xBF});
    bool ok = true;
    if (cch) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, cch, nullptr, 0, nullptr, nullptr);
        ok = n > 0;
        if (ok) {
            out->resize(3 + size_t(n));
            ok = WideCharToMultiByte(CP_UTF8, 0, text, cch, reinterpret_cast<char*>(out->data() + 3), n, nullptr,
                                     nullptr) == n;
            if (ok && out->size() > 3 && out->back() == 0) out->pop_back();
        }
    }
    const DWORD err = GetLastError();
    GlobalFree(text);
    SetLastError(err);
    return ok;
}

// Bytes of one UTF-8 sequence at p, or 0 when none starts there (overlong forms, surrogates and code
// points past U+10FFFF included).
size_t Utf8Length(const BYTE* p, size_t left)
{
    const BYTE c = p[0];
    size_t n = 0;
    BYTE lo = 0x80, hi = 0xBF;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (left < n || p[1] < lo || p[1] > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
}

// The first place where the text of a file stops being settings text; SETTING_DOC_WHOLE when none.
SettingDocDamage FindDamage(const BYTE* p, size_t n)
{
    DWORD line = 1;
    for (size_t i = 0; i < n;) {
        if (p[i] == 0) return {SETTING_DOC_ZERO_BYTE, line};
        const size_t len = Utf8Length(p + i, n - i);
        if (!len) return {SETTING_DOC_NOT_UTF8, line};
        if (p[i] == '\n') {
            if (!i || p[i - 1] != '\r') return {SETTING_DOC_LF_ALONE, line};
            ++line;
        }
        i += len;
    }
    if (n && p[n - 1] != '\n') return {SETTING_DOC_CUT, line};
    return {SETTING_DOC_WHOLE, 0};
}

}  // namespace

SettingDoc* LoadSettingDoc(LPCWSTR path) { return LoadSettingDocEx(path, nullptr); }

SettingDoc* LoadSettingDocEx(LPCWSTR path, SettingDocDamage* pDamage)
{
    if (pDamage) *pDamage = {SETTING_DOC_WHOLE, 0};
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        SetLastError(err);
        return nullptr;
    }
    // A settings file is text of a few hundred kilobytes; anything past 2 GB is not one.
    if (high || size > 0x7FFFFFF0u) {
        CloseHandle(h);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<BYTE> bytes(size);
    const BOOL read = ReadFileFully(h, bytes.data(), size);
    const DWORD readErr = GetLastError();
    CloseHandle(h);
    if (!read) {
        SetLastError(readErr);
        return nullptr;
    }
    size_t skip = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    // Text that is cut or damaged is refused whole: read up to the damage, a file would lose its
    // settings without a word.
    const SettingDocDamage damage = FindDamage(bytes.data() + skip, size - skip);
    if (damage.kind != SETTING_DOC_WHOLE) {
        if (pDamage) *pDamage = damage;
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // An empty file, or the mark alone, is nothing to convert: the conversion refuses it.
    const int cbText = int(size - skip);
    std::u16string wide(size_t(size) + 1, u'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes.data() + skip), cbText,
                                      wide.data(), int(wide.size()));
    if (n <= 0) return nullptr;
    DWORD cch = 0;
    while (cch < DWORD(n) && wide[cch]) ++cch;
    if (!cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ParseSettingDoc(wide.data(), cch);
}

BOOL SaveSettingDoc(const SettingDoc* doc, LPCWSTR path)
{
    if (!doc || !path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<BYTE> bytes;
    if (!RenderFileBytes(doc, &bytes)) return FALSE;
    // The whole text replaces the file at once: a full disk, a failed write or a process killed on the way
    // leaves the old file or the new one, never a shortened settings file. A link is followed and stays a link,
    // and the file keeps its mode and owner; a name that takes no file (a folder, a FIFO, a device, a link to
    // nothing) is refused.
    return PlatReplaceFileW(path, bytes.data(), bytes.size());
}
