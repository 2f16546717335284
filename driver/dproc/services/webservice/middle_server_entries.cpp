// The form's items as a list in form order, and the default answers a new form starts with.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/user_store.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "plat/win.h"

namespace {

// Form and entry blocks are read bytewise, so their numbers need no alignment.
SHORT load_i16(const BYTE* p) { SHORT v; std::memcpy(&v, p, 2); return v; }
LONG load_i32(const BYTE* p) { LONG v; std::memcpy(&v, p, 4); return v; }

// An encrypted value of an entry, at its field with its length beside it.
void put_value(HANDLE hPrinter, BYTE* pEntry, DWORD at, DWORD enc, DWORD lenAt, const char* pText, size_t cbText)
{
    // The offsets and sizes passed here must agree with the ones BuildTRLSLoginItems deciphers by.
    PutCipherText(hPrinter, pText, cbText, pEntry + at, enc, pEntry + lenAt);
}

LONG clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// The decimal value of a form text of at most n bytes.
LONG decimal(const BYTE* p, size_t n, bool skipPlus = false)
{
    // At most 15 bytes are taken, so the text is terminated even if the form's field is full. A
    // text without digits gives 0, which the callers then clamp: an empty month becomes 1.
    char sz[16] = {};
    std::memcpy(sz, p, n < sizeof sz - 1 ? n : sizeof sz - 1);
    const char* s = sz;
    // Spaces are passed over first so that a plus sign behind them can be found.
    while (*s == ' ')
        ++s;
    if (skipPlus && *s == '+')
        ++s;
    return LONG(std::strtol(s, nullptr, 10));
}

// Points at the item's default inside the form itself; nothing is copied. Null for a type without
// a known default.
const BYTE* type_data(const BYTE* item)
{
    switch (item[kItType]) {
    case 1: return item + kItTextDefault;
    case 2: return item + kItNumberDefault;
    case 3: return item + kItChoiceDefault;
    case 4: return item + kItYear;
    case 5: return item + kItFixedText;
    case 6: return item + kItListDefault;
    case 9: return item + kItExtText9;
    case 10: return item + kItExtText10;
    default: return nullptr;
    }
}

// Turns the item's date defaults into seven texts, each held within its range, and encrypts them
// into the entry.
void default_date(HANDLE h, const BYTE* item, BYTE* e)
{
    e[36] = item[kItDateKind];
    char t[7][16] = {};
    // With this mark set, all seven texts stay empty but are still encrypted and stored below.
    if (item[kItDateEmpty] != 1) {
        // The year is a 16-bit number in the form, while the other parts are texts of 8 bytes
        // each, one after another.
        std::snprintf(t[0], 16, "%d", int(clamp(load_i16(item + kItYear), 0, 9999)));
        std::snprintf(t[1], 16, "%d", int(clamp(decimal(item + kItDateTexts, 8), 1, 12)));
        std::snprintf(t[2], 16, "%d", int(clamp(decimal(item + kItDateTexts + 8, 8), 1, 31)));
        std::snprintf(t[3], 16, "%d", int(clamp(decimal(item + kItDateTexts + 16, 8), 0, 23)));
        std::snprintf(t[4], 16, "%d", int(clamp(decimal(item + kItDateTexts + 24, 8), 0, 59)));
        // A text such as "+9" is accepted and gives 9; anything outside -12 to 13 is held at the
        // nearer end.
        const int hours = int(clamp(decimal(item + kItDateTexts + 32, 8, true), -12, 13));
        // The ninth byte ends the text, because RoundZoneMinutes needs a terminated string and the
        // form's field may be full.
        char szMin[9] = {};
        std::memcpy(szMin, item + kItDateTexts + 40, 8);
        const int minutes = RoundZoneMinutes(szMin);
        // The zone's sign rides on the hours; the half hour west of UTC has no hour to carry it.
        if (hours == 0 && minutes < 0)
            std::snprintf(t[5], 16, "-0");
        else
            std::snprintf(t[5], 16, "%d", hours);
        // Stored without a sign. Hours -3 with minutes "-30" are kept as "-3" and "30", and
        // FormatLoginDateTimeItem puts the sign back on both.
        std::snprintf(t[6], 16, "%d", minutes < 0 ? -minutes : minutes);
    }
    // Year, month, day, hour, minute, zone hours, zone minutes: field and cipher length.
    static constexpr WORD kAt[7][2] = {{37, 54}, {56, 74}, {76, 94}, {96, 114}, {116, 134}, {136, 154}, {156, 174}};
    for (DWORD i = 0; i < 7; ++i)
        put_value(h, e, kAt[i][0], 17, kAt[i][1], t[i], sizeof t[i]);
}

// Keys may fill all 32 bytes, so each is copied into 33 to end it. They are compared as wide text
// so that ignoring case also works beyond ASCII; a failed conversion counts as different.
bool same_key_ignoring_case(const BYTE* a, const BYTE* b)
{
    char sa[33] = {}, sb[33] = {};
    std::memcpy(sa, a, 32);
    std::memcpy(sb, b, 32);
    WCHAR wa[33] = {}, wb[33] = {};
    if (MultiByteToWideChar(CP_UTF8, 0, sa, -1, wa, 33) <= 0 || MultiByteToWideChar(CP_UTF8, 0, sb, -1, wb, 33) <= 0)
        return false;
    return lstrcmpiW(wa, wb) == 0;
}

void default_list(HANDLE h, const BYTE* item, BYTE* e)
{
    // The option count from the form is capped, so the loop stays within the option table.
    const BYTE count = item[kItListCount] < kMssMaxOptions ? item[kItListCount] : BYTE(kMssMaxOptions);
    for (DWORD o = 0; o < count; ++o) {
        const BYTE* opt = item + kItListOptions + o * kItOptionBytes;
        // The first match wins, and the option's own spelling is stored: a default of "a4" with an
        // option "A4" stores "A4".
        if (same_key_ignoring_case(item + kItListDefault, opt)) {
            // The number at byte 72 is 1 only when a default option was found.
            const LONG one = 1;
            std::memcpy(e + 72, &one, 4);
            put_value(h, e, 36, 33, 70, reinterpret_cast<const char*>(opt), 32);
            return;
        }
    }
    // No option matches the default: an empty value is stored, and byte 72 keeps the zero that
    // BuildDefaultEntries put there.
    put_value(h, e, 36, 33, 70, "", 1);
}

}  // namespace

// Reduces zone minutes to -30, 0 or 30. "20" and "45" give 30, "-16" gives -30, and "15", "50" or
// a null text give 0.
int RoundZoneMinutes(const char* pszText)
{
    const long v = pszText ? std::strtol(pszText, nullptr, 10) : 0;
    if (v >= 16 && v <= 45)
        return 30;
    if (v >= -45 && v <= -16)
        return -30;
    return 0;
}

// The nodes point into pSetting, so the form must outlive the list. A count of zero or less gives
// an empty list and TRUE; a failed allocation frees what was built and gives FALSE.
BOOL BuildMiddleServerItemList(const BYTE* pSetting, MiddleServerItemNode** ppHead)
{
    *ppHead = nullptr;
    const SHORT count = load_i16(pSetting + kMssCount);
    // Points at the link to fill next, so nodes are appended in form order without walking the
    // list.
    MiddleServerItemNode** ppTail = ppHead;
    for (SHORT i = 0; i < count && DWORD(i) < kMssMaxItems; ++i) {
        auto* n = new (std::nothrow) MiddleServerItemNode{};
        if (!n) {
            FreeMiddleServerItemList(*ppHead);
            *ppHead = nullptr;
            return FALSE;
        }
        const BYTE* item = pSetting + kMssItems + DWORD(i) * kMssItemBytes;
        n->nType = item[kItType];
        n->pszLabel = reinterpret_cast<const char*>(item + kItLabel);
        n->pItem = item;
        n->pData = type_data(item);
        *ppTail = n;
        ppTail = &n->pNext;
    }
    // Numbered after the list is complete, because each id depends on the items before it.
    AssignMiddleServerControlIds(*ppHead);
    return TRUE;
}

void FreeMiddleServerItemList(MiddleServerItemNode* p)
{
    while (p) {
        // The link is read before the node is deleted.
        MiddleServerItemNode* next = p->pNext;
        delete p;
        p = next;
    }
}

// Each type draws its value ids from its own range, but the label range is shared. A text followed
// by a date gets label 1000 and value 1500, then label 1001, group 1010 and value 3000; the next
// label is 1011.
void AssignMiddleServerControlIds(MiddleServerItemNode* p)
{
    UINT label = 1000, text = 1500, number = 2000, choice = 2500, dateTime = 3000, list = 3500, ext9 = 4500,
         ext10 = 5000;
    for (; p; p = p->pNext) {
        // Items of an unknown type keep these zeros, and take no number from any range.
        p->idValue = p->idLabel = p->idGroup = 0;
        switch (p->nType) {
        case 1: p->idLabel = label++; p->idValue = text++; break;
        case 2: p->idLabel = label++; p->idValue = number++; break;
        case 3:
            p->idLabel = p->idGroup = label++;
            // Two consecutive ids are set aside for each choice, of which the node records the
            // first.
            p->idValue = choice;
            choice += 2;
            break;
        case 4:
            p->idLabel = label;
            p->idGroup = label + 9;
            label += 10;
            p->idValue = dateTime;
            dateTime += 6;
            break;
        // The value id comes from the label range here, so this type uses up two label numbers.
        case 5: p->idLabel = label; p->idValue = label + 1; label += 2; break;
        case 6: p->idLabel = label++; p->idValue = list++; break;
        case 9: p->idLabel = label++; p->idValue = ext9++; break;
        case 10: p->idLabel = label++; p->idValue = ext10++; break;
        default: break;
        }
    }
}

// Finds the stored answer to a form item. Type and all 32 key bytes must agree, case included; the
// result points into pEntries, or is null when there is no answer.
const BYTE* FindMiddleServerEntry(const BYTE* pItem, const BYTE* pEntries)
{
    const SHORT count = load_i16(pEntries + kEntCount);
    for (SHORT i = 0; i < count && DWORD(i) < kMssMaxItems; ++i) {
        const BYTE* e = pEntries + kEntFirst + DWORD(i) * kEntBytesEach;
        if (e[32] == pItem[kItType] && std::memcmp(e, pItem + kItKey, 32) == 0)
            return e;
    }
    return nullptr;
}

// Writes the form's version and name, then one encrypted default per list node, and the count
// last. Entries beyond the count are not touched, so the caller provides a zeroed block.
BOOL BuildDefaultEntries(HANDLE h, const BYTE* pSetting, const MiddleServerItemNode* pList, BYTE* pEntries)
{
    std::memcpy(pEntries + kEntVersion, pSetting + kMssVersion, 32);
    std::memset(pEntries + kEntName, 0, 32);
    // Limited to 31 bytes so that the zero fill always leaves a terminator.
    std::memcpy(pEntries + kEntName, pSetting + kMssName, strnlen(reinterpret_cast<const char*>(pSetting + kMssName), 31));
    SHORT n = 0;
    for (const MiddleServerItemNode* node = pList; node && DWORD(n) < kMssMaxItems; node = node->pNext, ++n) {
        BYTE* e = pEntries + kEntFirst + DWORD(n) * kEntBytesEach;
        const BYTE* item = node->pItem;
        // Clears leftovers of an earlier entry; default_list relies on this for its number at byte
        // 72.
        std::memset(e, 0, kEntBytesEach);
        std::memcpy(e, item + kItKey, 32);
        e[32] = item[kItType];
        char sz[32];
        switch (item[kItType]) {
        case 1: case 5: case 9: case 10:
            put_value(h, e, 36, 401, 438, reinterpret_cast<const char*>(node->pData), 256);
            break;
        case 2:
            // Numbers are encrypted as decimal text, the form in which field_int reads them back.
            std::snprintf(sz, sizeof sz, "%ld", long(load_i32(item + kItNumberDefault)));
            put_value(h, e, 36, 17, 54, sz, sizeof sz);
            break;
        case 3:
            std::snprintf(sz, sizeof sz, "%d", item[kItChoiceDefault]);
            put_value(h, e, 36, 17, 54, sz, sizeof sz);
            break;
        case 4: default_date(h, item, e); break;
        case 6: default_list(h, item, e); break;
        default: break;  // key and type only
        }
    }
    // n counts the entries really written, which may be fewer than the list has nodes.
    std::memcpy(pEntries + kEntCount, &n, 2);
    return TRUE;
}

BOOL ResetMiddleServerEntries(HANDLE hPrinter, const BYTE* pSetting)
{
    // A form without items has no defaults, so the stored answers stay as they are and the call
    // succeeds.
    if (load_i16(pSetting + kMssCount) <= 0)
        return TRUE;
    std::unique_ptr<BYTE[]> entries(new (std::nothrow) BYTE[kEntBytes]());
    MiddleServerItemNode* list = nullptr;
    // The list is not built when the block could not be allocated, so this return has nothing to
    // free.
    if (!entries || !BuildMiddleServerItemList(pSetting, &list))
        return FALSE;
    BuildDefaultEntries(hPrinter, pSetting, list, entries.get());
    FreeMiddleServerItemList(list);
    // Both stores receive the same block of defaults.
    SetInterimUI(hPrinter, nullptr, entries.get());
    SetInterimUITmp(hPrinter, nullptr, entries.get());
    return TRUE;
}

// cbBuffer counts bytes, not characters. The result is always terminated, and is empty when the
// text is null or cannot be converted.
void Utf8ToWide(const char* pszText, WCHAR* pBuffer, DWORD cbBuffer)
{
    if (!pBuffer || cbBuffer < sizeof(WCHAR))
        return;
    // One character is kept for the terminator: 64 bytes leave room for 31. Even a larger buffer
    // gets at most 260 characters.
    DWORD cch = cbBuffer / 2 - 1;
    if (cch > 260)
        cch = 260;
    // A text longer than the buffer is cut rather than refused, as the dialog shows what fits.
    const int need = pszText ? MultiByteToWideChar(CP_UTF8, 0, pszText, -1, nullptr, 0) : 0;
    std::unique_ptr<WCHAR[]> w(need > 0 ? new (std::nothrow) WCHAR[size_t(need)]() : nullptr);
    DWORD len = 0;
    if (w && MultiByteToWideChar(CP_UTF8, 0, pszText, -1, w.get(), need) > 0)
        while (len < cch && w[len])
            ++len;
    if (len)
        std::memcpy(pBuffer, w.get(), len * sizeof(WCHAR));
    pBuffer[len] = 0;
}

// The buffer must hold 780 bytes, as all of them are cleared whatever the text's length. Unlike
// Utf8ToWide, a text that does not fit is not cut but gives an empty result.
void WideToUtf8(LPCWSTR pszText, char* pBuffer)
{
    constexpr int kBytes = 780;
    std::memset(pBuffer, 0, kBytes);
    if (pszText && WideCharToMultiByte(CP_UTF8, 0, pszText, -1, pBuffer, kBytes - 1, nullptr, nullptr) <= 0)
        pBuffer[0] = 0;
}
