// The two overlay form lists kept under the user's printer key: "FormCount", "Form%d" and
// "SharedFormCount" of the form files, or "Form%d" texts "name,overlay name,number" of the device's overlays.
#include "dproc/stores/forms/form_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/device_names.h"
#include "common/stored_count.h"
#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "plat/files.h"
#include "plat/text.h"

namespace {

// The format must take exactly one unsigned number: "Form%u" with 12 gives "Form12". Widening char
// by char is enough because these names are plain ASCII.
std::u16string Numbered(const char* format, DWORD n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return std::u16string(name, name + std::strlen(name));
}

HKEY OpenListKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName) {
    if (!printerName || !driverName) return nullptr;
    while (*printerName == u'\\') ++printerName;
    // Leading backslashes are gone by now, but inner ones stay and make further key levels:
    // \\srv\p1 ends in the path as srv\p1. The caller owns the returned key.
    const std::u16string path =
        std::u16string(u"Software\\") + (vendor ? vendor : GetUserKeyVendorWord()) + u"\\" + driverName + u"\\" + printerName;
    HKEY key = nullptr;
    return OpenUserRegistryKey(path.c_str(), &key) == ERROR_SUCCESS ? key : nullptr;
}

bool ReadCount(HKEY key, DWORD* count) {
    return ReadStoredCount(key, u"FormCount", kFormListCapacity, count) == ERROR_SUCCESS;
}

// A REG_SZ value of at most cbMax bytes; the text always ends inside the buffer.
bool ReadText(HKEY key, const std::u16string& name, std::u16string* text, DWORD cbMax) {
    // One character more than the query may fill, since a registry text need not be stored with a
    // terminator. A value above cbMax bytes fails the query and is not cut.
    std::u16string buf(cbMax / 2 + 1, u'\0');
    DWORD type = 0, cb = cbMax;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &cb) != ERROR_SUCCESS)
        return false;
    // An odd last byte is dropped, then the text is cut at its first zero, so that the string's
    // length matches its visible text.
    buf.resize(cb / 2);
    const size_t end = buf.find(u'\0');
    if (end != std::u16string::npos) buf.resize(end);
    *text = buf;
    return true;
}

LSTATUS WriteText(HKEY key, const std::u16string& name, LPCWSTR text) {
    const DWORD cb = DWORD((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text), cb);
}

// A zero-filled list holding the open per-user key; null when either cannot be had.
template <class List>
List* NewKeyedList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName) {
    // The zero fill stands in for a constructor: it makes heads and tails null, which the append
    // and free code relies on. The memory comes from GlobalAlloc and has to go back through
    // GlobalFree.
    auto* list = static_cast<List*>(GlobalAlloc(GPTR, sizeof(List)));
    if (!list) return nullptr;
    list->hKey = OpenListKey(vendor, printerName, driverName);
    if (!list->hKey) {
        GlobalFree(list);
        return nullptr;
    }
    return list;
}

// Head and tail are updated as well, so removing the sole entry leaves both null. The entry itself
// is not freed, and its own links keep their old values.
template <class Entry>
void Unlink(Entry*& head, Entry*& tail, Entry* e) {
    if (e->pPrev) e->pPrev->pNext = e->pNext;
    else head = e->pNext;
    if (e->pNext) e->pNext->pPrev = e->pPrev;
    else tail = e->pPrev;
}

// The new count, then the values numbered past it that the old count still covered go.
bool WriteCountAndTrim(HKEY key, DWORD total, DWORD old) {
    // With 3 entries now and 5 before, Form4 and Form5 are deleted. The count goes first: if the
    // work breaks off in between, values are left over past the count, where no load looks,
    // instead of a count that covers missing values.
    if (RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<BYTE*>(&total), sizeof total) !=
        ERROR_SUCCESS)
        return false;
    for (DWORD i = total + 1; i <= old; ++i) RegDeleteValueW(key, Numbered("Form%u", i).c_str());
    return true;
}

// Entry and path share one block, with the path right behind the structure. One GlobalFree
// releases both, and pszPath must not be freed or replaced separately.
FormListEntry* NewEntry(LPCWSTR path, const FormFileHeader& header, DWORD shared) {
    const size_t cch = std::char_traits<char16_t>::length(path) + 1;
    auto* e = static_cast<FormListEntry*>(GlobalAlloc(GPTR, sizeof(FormListEntry) + cch * sizeof(WCHAR)));
    if (!e) return nullptr;
    e->pszPath = reinterpret_cast<LPWSTR>(e + 1);
    std::memcpy(e->pszPath, path, cch * sizeof(WCHAR));
    std::memcpy(&e->header, &header, sizeof header);
    e->bShared = shared;
    return e;
}

void Append(FormListEntry*& head, FormListEntry*& tail, FormListEntry* e) {
    e->pPrev = tail;
    e->pNext = nullptr;
    if (tail) tail->pNext = e;
    else head = e;
    tail = e;
}

// The header is read before anything is allocated, so a file that is missing or no form gives null
// and leaves the list as it was. Duplicates are not looked for here.
FormListEntry* AddEntry(FormList* list, LPCWSTR path, DWORD shared) {
    if (!list || !path) return nullptr;
    FormFileHeader header;
    if (!ReadFormFileHeader(path, &header)) return nullptr;
    FormListEntry* e = NewEntry(path, header, shared);
    if (!e) return nullptr;
    if (shared) Append(list->pSharedHead, list->pSharedTail, e);
    else Append(list->pOwnHead, list->pOwnTail, e);
    return e;
}

void FreeEntries(FormListEntry*& head, FormListEntry*& tail) {
    for (FormListEntry* e = head; e;) {
        // The link has to be fetched before the block that holds it is freed.
        FormListEntry* next = e->pNext;
        GlobalFree(e);
        e = next;
    }
    head = tail = nullptr;
}

// A short read counts as failure, so a file that ends inside its header is refused.
bool ReadFully(HANDLE h, void* p, DWORD cb) {
    DWORD got = 0;
    return ReadFile(h, p, cb, &got, nullptr) && got == cb;
}

// Cuts a wide text into 8 bits of the ANSI code page into cb bytes, always terminated.
void Narrow(const std::u16string& text, CHAR* out, int cb) {
    std::memset(out, 0, size_t(cb));
    if (text.empty()) return;
    // One byte is held back for the terminator. A failed conversion, for want of room too, returns
    // 0, and the field is then emptied because part of it may have been written.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), out, cb - 1, nullptr, nullptr);
    if (n <= 0) out[0] = 0;
}

}  // namespace

// "Letter,A,B,12" gives the name "Letter", the overlay "A,B" and the number 12; "Letter,5" has one
// comma and gives an empty overlay. The outputs are written only after the number has passed, so a
// refused value leaves them alone.
BOOL SplitDevFormValue(const std::u16string& value, std::u16string* name, std::u16string* overlay, LONG* number) {
    // The name ends at the first comma, the number follows the last one; an overlay name may hold commas.
    const size_t first = value.find(u',');
    const size_t last = value.rfind(u',');
    if (first == std::u16string::npos) return FALSE;
    const std::u16string digits = value.substr(last + 1);
    // A sign is skipped only when something follows it; a lone "-" then fails the digit test.
    size_t at = digits.size() > 1 && digits[0] == u'-' ? 1 : 0;
    // At most 7 characters, sign included, keep the number within 9,999,999, so the sum below
    // cannot overflow a LONG.
    if (at >= digits.size() || digits.size() > 7) return FALSE;
    LONG n = 0;
    for (; at < digits.size(); ++at) {
        if (digits[at] < u'0' || digits[at] > u'9') return FALSE;
        n = n * 10 + (digits[at] - u'0');
    }
    *number = digits[0] == u'-' ? -n : n;
    *name = value.substr(0, std::min<size_t>(first, 259));
    *overlay = last > first ? value.substr(first + 1, std::min<size_t>(last - first - 1, 259)) : std::u16string();
    return TRUE;
}

BOOL ReadFormFileHeader(LPCWSTR path, FormFileHeader* pHeader) {
    // A form is a file: a list entry or a chosen name that leads to a pipe or a device is no form.
    if (!path || !pHeader || IsDeviceNamespaceName(path)) return FALSE;
    // Sharing for reading only means that a file another program holds open for writing does not
    // open, and so counts as no form for now.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BYTE raw[sizeof(FormFileHeader)] = {};
    // Version 1 ends after these 96 bytes, version 2 has 128 more. For version 1 the rest of raw
    // stays zero, and *pHeader is written only once all checks have passed.
    bool ok = ReadFully(h, raw, 96) && std::memcmp(raw, "WFV1", 4) == 0;
    if (ok) {
        WORD version;
        std::memcpy(&version, raw + 4, sizeof version);
        if (version == 2) ok = ReadFully(h, raw + 96, 128);
        else ok = version == 1;
    }
    CloseHandle(h);
    if (!ok) return FALSE;
    // The names end inside their fields, whatever the file holds.
    raw[offsetof(FormFileHeader, szFormName) + 63] = 0;
    // The field is handled as 128 raw bytes here, so its last wide character is cleared as two
    // bytes.
    raw[offsetof(FormFileHeader, szWideFormName) + 126] = raw[offsetof(FormFileHeader, szWideFormName) + 127] = 0;
    std::memcpy(pHeader, raw, sizeof raw);
    return TRUE;
}

// The result holds only the user's own forms; the shared ones come in through
// ScanSharedFormFolder. A missing count still gives a usable empty list, while null means that the
// key or the memory could not be had. FreeFormList releases the result.
FormList* LoadFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName) {
    FormList* list = NewKeyedList<FormList>(vendor, printerName, driverName);
    if (!list) return nullptr;
    DWORD count = 0;
    if (ReadCount(list->hKey, &count)) {
        // The first values are the shared folder's entries, found again by scanning it; an own form may
        // lie on a network path as well and stays.
        DWORD shared = 0;
        ReadStoredCount(list->hKey, u"SharedFormCount", count, &shared);
        // With a count of 5 of which 2 are shared, Form3 to Form5 are read. An entry whose file
        // can no longer be read as a form is left out, so a later save writes the list without it
        // and closes the gap in the numbers.
        for (DWORD i = shared + 1; i <= count; ++i) {
            std::u16string path;
            if (!ReadText(list->hKey, Numbered("Form%u", i), &path, 1040) || path.empty()) continue;
            AddFormFile(list, path.c_str());
        }
    }
    return list;
}

FormListEntry* AddFormFile(FormList* list, LPCWSTR path) { return AddEntry(list, path, 0); }

// The entry must belong to this list, since bShared decides which head and tail are mended. The
// registry changes only with the next SaveFormList.
BOOL RemoveFormFile(FormList* list, FormListEntry* entry) {
    if (!list || !entry) return FALSE;
    if (entry->bShared) Unlink(list->pSharedHead, list->pSharedTail, entry);
    else Unlink(list->pOwnHead, list->pOwnTail, entry);
    GlobalFree(entry);
    return TRUE;
}

// Shared entries take the first numbers and own ones follow, the order LoadFormList relies on: 2
// shared and 3 own forms become Form1 to Form5 with SharedFormCount 2 and FormCount 5.
BOOL SaveFormList(FormList* list) {
    if (!list || !list->hKey) return FALSE;
    DWORD old = 0;
    // The old count has to be read before the new one replaces it; it tells WriteCountAndTrim how
    // far leftover values may reach.
    ReadCount(list->hKey, &old);
    DWORD shared = 0;
    bool sharedOk = true;
    for (FormListEntry* e = list->pSharedHead; e && sharedOk; e = e->pNext)
        sharedOk = WriteText(list->hKey, Numbered("Form%u", ++shared), e->pszPath) == ERROR_SUCCESS;
    if (sharedOk)
        sharedOk = RegSetValueExW(list->hKey, u"SharedFormCount", 0, REG_DWORD, reinterpret_cast<BYTE*>(&shared),
                                  sizeof shared) == ERROR_SUCCESS;
    if (!sharedOk) shared = 0;
    DWORD total = shared;
    for (FormListEntry* e = list->pOwnHead; e; e = e->pNext)
        if (WriteText(list->hKey, Numbered("Form%u", ++total), e->pszPath) != ERROR_SUCCESS) return FALSE;
    return WriteCountAndTrim(list->hKey, total, old) ? TRUE : FALSE;
}

// Closes the key and frees the entries of both lists; changes that were not saved are lost.
void FreeFormList(FormList* list) {
    if (!list) return;
    FreeEntries(list->pSharedHead, list->pSharedTail);
    if (list->hKey) RegCloseKey(list->hKey);
    FreeEntries(list->pOwnHead, list->pOwnTail);
    GlobalFree(list);
}

DWORD ScanSharedFormFolder(FormList* list, LPCWSTR folder) {
    // Without a folder the shared entries stay as they are. Past this point they are replaced,
    // even when the folder turns out to hold no forms.
    if (!list || !folder || !*folder) return 0;
    std::u16string base(folder);
    if (base.size() > 1 && base.back() != u'\\') base += u'\\';
    // Freed first so that a second scan does not list the files twice. Pointers to earlier shared
    // entries are invalid from here on.
    FreeEntries(list->pSharedHead, list->pSharedTail);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((base + u"*.WFV").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return 0;
    DWORD added = 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::u16string path = base + fd.cFileName;
        bool own = false;
        // A file the user has already added stays an own form and is not listed again as shared.
        // The comparison ignores case.
        for (FormListEntry* e = list->pOwnHead; e && !own; e = e->pNext) own = lstrcmpiW(e->pszPath, path.c_str()) == 0;
        if (!own && AddEntry(list, path.c_str(), 1)) ++added;
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return added;
}

// Unreadable, malformed and repeated values are skipped without failing the load. As in
// LoadFormList, a missing count gives an empty list, not null.
DevFormList* LoadDevFormList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName) {
    DevFormList* list = NewKeyedList<DevFormList>(vendor, printerName, driverName);
    if (!list) return nullptr;
    DWORD count = 0;
    if (!ReadCount(list->hKey, &count)) return list;
    for (DWORD i = 1; i <= count; ++i) {
        std::u16string value;
        if (!ReadText(list->hKey, Numbered("Form%u", i), &value, 520)) continue;
        LONG number = 0;
        std::u16string fields[2];
        if (!SplitDevFormValue(value, &fields[0], &fields[1], &number)) continue;
        CHAR name[261], overlay[64];
        Narrow(fields[0], name, sizeof name);
        Narrow(fields[1], overlay, sizeof overlay);
        if (FindDevFormEntry(list, name, number)) continue;
        if (DevFormEntry* e = AddDevFormEntry(list, name, number)) {
            // Marks the entry as one that is kept in the registry; SaveDevFormList passes over
            // entries without the mark.
            e->bRegistered = 1;
            std::memcpy(e->szFormName, overlay, sizeof e->szFormName);
            e->szFormName[63] = 0;
        }
    }
    return list;
}

// Numbers are given out to registered entries only, so the others leave no gaps: of three entries
// with the middle one unregistered, Form1 and Form2 are written.
BOOL SaveDevFormList(DevFormList* list) {
    if (!list || !list->hKey) return FALSE;
    DWORD old = 0;
    ReadCount(list->hKey, &old);
    DWORD n = 0;
    for (DevFormEntry* e = list->pHead; e; e = e->pNext) {
        if (!e->bRegistered) continue;
        char text[400];
        // The form SplitDevFormValue takes apart: name "A4", overlay "Logo" and number 3 give
        // "A4,Logo,3". A comma inside the name would move the split, whereas one in the overlay
        // name does no harm.
        std::snprintf(text, sizeof text, "%s,%s,%d", e->szName, e->szFormName, int(e->nNumber));
        WCHAR wide[261] = {};
        const int cch = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 260);
        if (cch <= 0) wide[0] = 0;
        wide[260] = 0;
        if (WriteText(list->hKey, Numbered("Form%u", ++n), wide) != ERROR_SUCCESS) return FALSE;
    }
    return WriteCountAndTrim(list->hKey, n, old) ? TRUE : FALSE;
}

void FreeDevFormList(DevFormList* list) {
    if (!list) return;
    if (list->hKey) RegCloseKey(list->hKey);
    for (DevFormEntry* e = list->pHead; e;) {
        DevFormEntry* next = e->pNext;
        GlobalFree(e);
        e = next;
    }
    GlobalFree(list);
}

// Name and number together identify an entry: the same name with another number is a different
// one. Case is ignored in the name.
DevFormEntry* FindDevFormEntry(DevFormList* list, LPCSTR name, LONG number) {
    if (!list || !name) return nullptr;
    for (DevFormEntry* e = list->pHead; e; e = e->pNext)
        if (lstrcmpiA(e->szName, name) == 0 && e->nNumber == number) return e;
    return nullptr;
}

DevFormEntry* AddDevFormEntry(DevFormList* list, LPCSTR name, LONG number) {
    if (!list || !name) return nullptr;
    CHAR cut[41] = {};
    // Cut before the search, because the list holds the cut names: a 45-character name is refused
    // when its first 40 characters and its number are already there. The zeroed 41st place ends
    // the text.
    std::strncpy(cut, name, 40);
    if (FindDevFormEntry(list, cut, number)) return nullptr;
    // The zero fill leaves bRegistered at 0, so a new entry is not saved until the caller sets it.
    auto* e = static_cast<DevFormEntry*>(GlobalAlloc(GPTR, sizeof(DevFormEntry)));
    if (!e) return nullptr;
    std::memcpy(e->szName, cut, sizeof cut);
    e->nNumber = number;
    e->pPrev = list->pTail;
    if (list->pTail) list->pTail->pNext = e;
    else list->pHead = e;
    list->pTail = e;
    return e;
}

// Frees the entry, so the pointer is dead afterwards; its stored value goes with the next save.
BOOL RemoveDevFormEntry(DevFormList* list, DevFormEntry* entry) {
    if (!list || !entry) return FALSE;
    Unlink(list->pHead, list->pTail, entry);
    GlobalFree(entry);
    return TRUE;
}
