/*
 * Reads a text file into a linked list of lines and takes one password value out of it without the
 * profile functions. ReadIniLineFile decodes the bytes and hands each line to AppendIniLine;
 * GetPersonalInfoUserKey then finds the section header and lets FindIniUserKey walk the lines
 * after it, splitting each with SplitIniKeyValue. Lists and lines are global-memory blocks freed
 * through the function table each one carries, so a list has to come from CreateIniLineList and
 * end in FreeIniLineList, which takes its lines with it.
 */
#include "dproc/exports/settingstool/ini_lines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/cipher_wipe.h"
#include "plat/text.h"

namespace {

// The wipe has to precede GlobalFree; GlobalSize gives the size of the whole block, so no length
// needs to be kept in the line.
void DestroyLine(IniLine* line) {
    if (!line) return;
    if (line->text) {
        // A line may have held a password.
        CipherWipe(line->text, GlobalSize(line->text));
        GlobalFree(line->text);
    }
    GlobalFree(line);
}

void DestroyList(IniLineList* list) {
    if (!list) return;
    for (IniLine* l = list->first; l;) {
        // The line frees itself in destroy, so its successor is fetched first.
        IniLine* next = l->next;
        l->fn->destroy(l);
        l = next;
    }
    GlobalFree(list);
}

const IniLineFunctions kLineFunctions = {DestroyLine};
const IniLineListFunctions kListFunctions = {DestroyList};

bool Blank(WCHAR c) { return c == u' ' || c == u'\t'; }

}  // namespace

IniLineList* CreateIniLineList() {
    auto* list = static_cast<IniLineList*>(GlobalAlloc(GPTR, sizeof(IniLineList)));
    if (list) list->fn = &kListFunctions;
    return list;
}

void FreeIniLineList(IniLineList* list) {
    if (list) list->fn->destroy(list);
}

// Does not unlink the line: one that is still in a list would be freed a second time by
// DestroyList.
void FreeIniLine(IniLine* line) {
    if (line) line->fn->destroy(line);
}

// Copies cch characters; the zeroed block with one extra character supplies the terminator. The
// line is linked only when both allocations have succeeded, so a failure leaves the list as it
// was.
BOOL AppendIniLine(IniLineList* list, const WCHAR* text, DWORD cch) {
    if (!list || (!text && cch)) return FALSE;
    auto* line = static_cast<IniLine*>(GlobalAlloc(GPTR, sizeof(IniLine)));
    if (!line) return FALSE;
    line->fn = &kLineFunctions;
    line->text = static_cast<WCHAR*>(GlobalAlloc(GPTR, (size_t(cch) + 1) * sizeof(WCHAR)));
    if (!line->text) {
        GlobalFree(line);
        return FALSE;
    }
    if (cch) std::memcpy(line->text, text, cch * sizeof(WCHAR));
    if (list->last) list->last->next = line;
    else list->first = line;
    list->last = line;
    return TRUE;
}

BOOL ReadIniLineFile(IniLineList* list, LPCWSTR path, UINT) {
    if (!list || !path) return FALSE;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    // A personal-information file is a few lines; anything this large is not one.
    if (high || size == INVALID_FILE_SIZE || size > (64u << 20)) {
        CloseHandle(h);
        return FALSE;
    }
    std::vector<char> bytes(size);
    DWORD got = 0;
    const BOOL read = size ? ReadFile(h, bytes.data(), size, &got, nullptr) : TRUE;
    CloseHandle(h);
    if (!read || got != size) return FALSE;
    std::vector<WCHAR> text(size_t(size) + 1);
    // Code page 1252 gives one WCHAR per byte, and the size limit above keeps the int casts in
    // range.
    const int cch = size ? MultiByteToWideChar(1252, 0, bytes.data(), int(size), text.data(), int(size) + 1) : 0;
    CipherWipe(bytes.data(), bytes.size());
    // An empty file ends here too, as FALSE with no line added.
    if (cch <= 0) return FALSE;
    BOOL ok = TRUE;
    DWORD start = 0;
    // For "a\r\nb" the pair is met at i = 1: "a" is appended, start becomes 3, and "b" is left for
    // the step after the loop.
    for (DWORD i = 0; i + 1 < DWORD(cch) && ok; ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n') {
            ok = AppendIniLine(list, text.data() + start, i - start);
            start = i + 2;
            ++i;
        }
    }
    // The last line may lack its CR LF. A file that ends in one has start equal to cch and gets no
    // extra empty line.
    if (ok && start < DWORD(cch)) ok = AppendIniLine(list, text.data() + start, DWORD(cch) - start);
    CipherWipe(text.data(), text.size() * sizeof(WCHAR));
    return ok;
}

BOOL IsIniSectionLine(const IniLine* line, LPCWSTR name) {
    if (!line || !line->text) return FALSE;
    const WCHAR* p = line->text;
    while (Blank(*p)) ++p;
    if (*p != u'[') return FALSE;
    ++p;
    const WCHAR* end = p;
    while (*end && *end != u']') ++end;
    if (*end != u']') return FALSE;
    // Blanks inside the brackets count: "[ PersonalInfo ]" has 14 characters and does not match
    // the 12 of "PersonalInfo". Text behind the bracket is ignored.
    const size_t n = size_t(end - p);
    if (!name) return n != 0;
    if (std::char_traits<char16_t>::length(name) != n) return FALSE;
    std::u16string a(p, n);
    return lstrcmpiW(a.c_str(), name) == 0;
}

BOOL SplitIniKeyValue(const IniLine* line, WCHAR* key, WCHAR* value) {
    if (!line || !line->text || !key || !value) return FALSE;
    key[0] = value[0] = 0;
    const WCHAR* p = line->text;
    while (Blank(*p)) ++p;
    const WCHAR* eq = p;
    while (*eq && *eq != u'=') ++eq;
    // The split is at the first '=', so a password may itself contain one.
    if (*eq != u'=') return FALSE;
    const WCHAR* kEnd = eq;
    while (kEnd > p && Blank(kEnd[-1])) --kEnd;
    const WCHAR* v = eq + 1;
    while (Blank(*v)) ++v;
    const WCHAR* vEnd = v + std::char_traits<char16_t>::length(v);
    while (vEnd > v && Blank(vEnd[-1])) --vEnd;
    // Blanks were trimmed before the quotes go, so those inside the quotes survive. The length
    // test keeps a single quote character from serving as both ends.
    if (vEnd - v >= 2 && *v == u'"' && vEnd[-1] == u'"') {
        ++v;
        --vEnd;
    }
    const size_t nk = std::min<size_t>(size_t(kEnd - p), kIniFieldCch - 1);
    const size_t nv = std::min<size_t>(size_t(vEnd - v), kIniFieldCch - 1);
    std::memcpy(key, p, nk * sizeof(WCHAR));
    key[nk] = 0;
    std::memcpy(value, v, nv * sizeof(WCHAR));
    value[nv] = 0;
    return TRUE;
}

// On success buf gets the value, cut to cch - 1 characters, and the returned line still belongs to
// the list. Otherwise buf is not touched.
IniLine* FindIniUserKey(IniLineList* list, IniLine* header, WCHAR* buf, DWORD cch) {
    if (!list || !header || !buf || !cch) return nullptr;
    WCHAR key[kIniFieldCch], value[kIniFieldCch];
    IniLine* found = nullptr;
    for (IniLine* l = header->next; l && !found; l = l->next) {
        if (IsIniSectionLine(l, nullptr)) break;
        const WCHAR* p = l->text;
        while (Blank(*p)) ++p;
        // An empty line has no '=' and so ends the search as well.
        if (*p == u';' || !SplitIniKeyValue(l, key, value)) break;
        if (lstrcmpiW(key, u"QxUserKey") != 0) continue;
        const size_t n = std::min<size_t>(std::char_traits<char16_t>::length(value), cch - 1);
        std::memcpy(buf, value, n * sizeof(WCHAR));
        buf[n] = 0;
        found = l;
    }
    CipherWipe(value, sizeof value);
    return found;
}

// Only the first matching section is searched. An empty value and a missing key both give 0.
DWORD GetPersonalInfoUserKey(IniLineList* list, WCHAR* buf, DWORD cch) {
    if (!buf || !cch) return 0;
    buf[0] = 0;
    if (!list) return 0;
    for (IniLine* l = list->first; l; l = l->next) {
        if (!IsIniSectionLine(l, u"PersonalInfo")) continue;
        if (!FindIniUserKey(list, l, buf, cch)) buf[0] = 0;
        break;
    }
    return DWORD(std::char_traits<char16_t>::length(buf));
}
