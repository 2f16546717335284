// The character-class filter and the length counting and cutting of edit-item rules.
#include "common/edit_item_filter.h"

#include <cstring>

#include "plat/win.h"

namespace {

// The element layout depends on the class: one byte for classes 0 and 1, where narrowing ch loses
// nothing because both hold only ASCII, one UTF-16 unit for class 2, and a code page byte pair for
// class 3.
bool block_has(const EditCharBlock& b, int cls, WCHAR ch, const BYTE dbcs[2])
{
    for (DWORD i = 0; i < b.nCount && b.pData; ++i) {
        if (cls <= 1 && b.pData[i] == BYTE(ch)) return true;
        if (cls == 2) {
            WCHAR u;
            std::memcpy(&u, b.pData + 2 * i, 2);
            if (u == ch) return true;
        }
        if (cls == 3 && b.pData[2 * i] == dbcs[0] && b.pData[2 * i + 1] == dbcs[1]) return true;
    }
    return false;
}

// The result indexes aBlocks. The split goes by the UTF-16 value, so punctuation and control
// characters below 256 fall in class 2 with the other non-alphanumerics.
int class_of(WCHAR c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return 0;
    if (c >= u'0' && c <= u'9') return 1;
    return c < 256 ? 2 : 3;
}

}  // namespace

bool IsItemCharRefused(const EditItemRule& r, WCHAR c)
{
    const int cls = class_of(c);
    const EditCharBlock& b = r.aBlocks[cls];
    if (b.nTag != EDIT_TAG_ALLOWED && b.nTag != EDIT_TAG_FORBIDDEN) return false;
    BYTE dbcs[2] = {0, 0};
    if (cls == 3) {
        char a[4] = {};
        const int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, a, 4, nullptr, nullptr);
        // A character that converts to a single byte is looked up as the pair 0, byte; if the
        // conversion fails, the pair stays 0, 0.
        if (n == 2) { dbcs[0] = BYTE(a[0]); dbcs[1] = BYTE(a[1]); }
        else if (n == 1) dbcs[1] = BYTE(a[0]);
    }
    const bool listed = block_has(b, cls, c, dbcs);
    // An empty allowed list therefore refuses its whole class, while an empty forbidden list
    // refuses nothing.
    return b.nTag == EDIT_TAG_ALLOWED ? !listed : listed;
}

BOOL FilterItemChars(const EditItemRule* r, LPSTR a, int* pca, LPWSTR w, int* pcw, int* pRemoved)
{
    if (pRemoved) *pRemoved = 0;
    if (!r || !w || !pcw) return FALSE;
    int o = 0, removed = 0;
    // Compacts in place, which works because o never passes i.
    for (int i = 0; i < *pcw && w[i]; ++i) {
        if (IsItemCharRefused(*r, w[i])) ++removed;
        else w[o++] = w[i];
    }
    // The terminator may land at index *pcw, so the buffer needs one unit beyond the count passed
    // in.
    w[o] = 0;
    *pcw = o;
    // The ANSI text is the wide one with the same characters taken out.
    if (a && pca) {
        // On entry *pca is the old length, and the buffer must hold one byte more. An empty or
        // failed conversion leaves an empty ANSI text.
        const int n = WideCharToMultiByte(CP_ACP, 0, w, o, a, *pca + 1, nullptr, nullptr);
        a[n > 0 ? n : 0] = 0;
        *pca = n > 0 ? n : 0;
    }
    if (pRemoved) *pRemoved = removed;
    return removed > 0;
}

LONG ItemTextLength(LONG kind, LPCWSTR t)
{
    if (kind == EDIT_LEN_ANSI) return AnsiLength(t);
    if (kind == EDIT_LEN_UTF8) return Utf8Length(t);
    LONG n = 0;
    if (t) while (t[n]) ++n;
    return n;
}

LONG Utf8Length(LPCWSTR t)
{
    LONG n = 0;
    for (int i = 0; t && t[i] && i < 1024; ++i)
        n += t[i] < 0x80 ? 1 : t[i] < 0x800 ? 2 : 3;   // a lone surrogate converts to a 3-byte replacement
    return n;
}

LONG AnsiLength(LPCWSTR t)
{
    LONG n = 0;
    for (int i = 0; t && t[i]; ++i) {
        char a[4];
        const int k = WideCharToMultiByte(CP_ACP, 0, t + i, 1, a, 4, nullptr, nullptr);
        // A character that cannot be converted counts 1.
        n += k > 0 && IsDBCSLeadByte(BYTE(a[0])) ? 2 : 1;
    }
    return n;
}

LONG CutItemText(LONG kind, LPWSTR t, LONG limit)
{
    if (!t) return 0;
    LONG used = 0, i = 0;
    for (; t[i]; ++i) {
        LONG w = 1;
        if (kind == EDIT_LEN_ANSI) {
            char a[4];
            const int k = WideCharToMultiByte(CP_ACP, 0, t + i, 1, a, 4, nullptr, nullptr);
            w = k > 0 && IsDBCSLeadByte(BYTE(a[0])) ? 2 : 1;
        } else if (kind == EDIT_LEN_UTF8) {
            w = t[i] < 0x80 ? 1 : t[i] < 0x800 ? 2 : 3;
        }
        // With an ANSI limit of 4, one letter and two double-byte characters add up 1, 3, then 5,
        // so the cut leaves two characters. A limit of 0 empties the text.
        if (used + w > limit) break;
        used += w;
    }
    t[i] = 0;
    return i;
}
