// The middle server's answers as TRLSLogin's item list. The stored block is read as outside data:
// its count is capped and every cipher length is checked against its field before deciphering.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/trls_login.h"
#include "plat/win.h"

namespace {

// Copies the bytes instead of casting the pointer, so the value may sit at any alignment in the
// block.
SHORT load_i16(const BYTE* p) { SHORT v; std::memcpy(&v, p, 2); return v; }

// Where an entry keeps one encrypted value: its start, the size of its field and the position of
// its 16-bit cipher length, all counted from the start of the entry.
struct Field { WORD at, enc, lenAt; };
constexpr Field kTextField{36, 401, 438}, kShortField{36, 17, 54}, kChoiceField{36, 33, 70};
// Year, month, day, hour, minute, zone hours, zone minutes. The first starts at 37, not 36,
// because byte 36 holds the date kind. default_date writes by the same offsets, so both tables
// must change together.
constexpr Field kDateFields[7] = {{37, 17, 54}, {56, 17, 74}, {76, 17, 94}, {96, 17, 114},
                                  {116, 17, 134}, {136, 17, 154}, {156, 17, 174}};
constexpr WORD kDateKindAt = 36;

// Deciphers one field of the entry in place, leaving its plain text terminated within the field.
bool decipher_field(HANDLE hPrinter, BYTE* pEntry, const Field& f)
{
    // The stored length is checked before use. Zero is allowed and yields an empty text.
    const SHORT len = load_i16(pEntry + f.lenAt);
    if (len < 0 || len > SHORT(f.enc))
        return false;
    // One byte more than the largest field (401), so the text is followed by a zero even when the
    // field is full.
    BYTE buf[402] = {};
    std::memcpy(buf, pEntry + f.at, f.enc);
    DWORD cch = len > 0 ? DecryptUIStringByMode(hPrinter, buf, DWORD(len), f.enc) : 0;
    // Keeps the last byte of the field for the terminator.
    if (cch >= f.enc)
        cch = f.enc - 1;
    // Clears the whole field first, so no cipher bytes remain behind a shorter plain text.
    std::memset(pEntry + f.at, 0, f.enc);
    std::memcpy(pEntry + f.at, buf, strnlen(reinterpret_cast<const char*>(buf), cch));
    CipherWipe(buf, sizeof buf);
    return true;
}

// Chooses the field layout by the type in byte 32. A date fails on its first bad field; types
// without a known value pass through untouched.
bool decipher_entry(HANDLE hPrinter, BYTE* pEntry)
{
    switch (pEntry[32]) {
    case 1: case 5: case 9: case 10: return decipher_field(hPrinter, pEntry, kTextField);
    case 2: case 3: return decipher_field(hPrinter, pEntry, kShortField);
    case 6: return decipher_field(hPrinter, pEntry, kChoiceField);
    case 4:
        for (const Field& f : kDateFields)
            if (!decipher_field(hPrinter, pEntry, f))
                return false;
        return true;
    default: return true;
    }
}

// A terminated copy of at most cb bytes of text in a zero-filled global block two bytes longer.
const char* copy_text(const void* pText, size_t cb)
{
    // The search for the end stops at cb, so a field that fills its space without a terminator is
    // still copied correctly.
    const size_t n = strnlen(static_cast<const char*>(pText), cb);
    auto* p = static_cast<char*>(GlobalAlloc(GPTR, n + 2));
    if (p)
        std::memcpy(p, pText, n);
    return p;
}

// Wipes the text before releasing it, since it may be a deciphered answer. Null is accepted, which
// lets a partly built list be freed.
void free_text(const char* p)
{
    if (!p)
        return;
    CipherWipe(const_cast<char*>(p), std::strlen(p));
    GlobalFree(const_cast<char*>(p));
}

// The integer of a field's text; texts beyond the int range are held at its ends.
int field_int(const BYTE* p, size_t cb, bool* pEmpty = nullptr)
{
    char sz[32] = {};
    std::memcpy(sz, p, cb < sizeof sz - 1 ? cb : sizeof sz - 1);
    sz[strnlen(sz, cb)] = 0;
    // Lets the caller tell an empty field from one that says 0, since both convert to 0.
    if (pEmpty)
        *pEmpty = sz[0] == 0;
    const long v = std::strtol(sz, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

}  // namespace

// Expects an entry that is already deciphered and a buffer of kLoginDateTimeTextBytes. Returns the
// length written, or 0 with an empty text for an unknown kind.
int FormatLoginDateTimeItem(const BYTE* pEntry, char* pszOut)
{
    if (!pEntry || !pszOut)
        return 0;
    pszOut[0] = 0;
    int v[7];
    bool empty[7];
    for (int i = 0; i < 7; ++i)
        v[i] = field_int(pEntry + kDateFields[i].at, kDateFields[i].enc, &empty[i]);
    // An empty field prints nothing: precision 0 of the integer 0.
    char t[7][24];
    for (int i = 0; i < 7; ++i) {
        // The number serves as both width and precision, which pads with zeros: year 7 becomes
        // "0007" and month 3 becomes "03".
        const int w = empty[i] ? 0 : i == 0 ? 4 : 2;
        std::snprintf(t[i], sizeof t[i], "%*.*d", w, w, v[i]);
    }
    const int kind = pEntry[kDateKindAt];
    if (kind == 4) {
        const int wh = empty[5] ? 0 : 2, wm = empty[6] ? 0 : 2;
        const long hours = v[5], minutes = v[6];
        // The text "-0" converts to plain 0, so the sign has to be read from the field's first
        // character. With 30 minutes, the offset is then written as "00" and "-30".
        const bool minusZero = hours == 0 && pEntry[kDateFields[5].at] == '-' && minutes != 0;
        // A negative offset carries its sign on both parts: hours -5 with minutes 30 gives "-05"
        // and "-30", while minutes 0 stay "00".
        if (hours < 0) {
            std::snprintf(t[5], sizeof t[5], "-%*.*ld", wh, wh, -hours);
            std::snprintf(t[6], sizeof t[6], "%s%*.*ld", minutes != 0 ? "-" : "", wm, wm, labs(minutes));
        } else if (minusZero) {
            std::snprintf(t[5], sizeof t[5], "%*.*ld", wh, wh, hours);
            std::snprintf(t[6], sizeof t[6], "-%*.*ld", wm, wm, labs(minutes));
        } else {
            std::snprintf(t[5], sizeof t[5], "%*.*ld", wh, wh, hours);
            std::snprintf(t[6], sizeof t[6], "%*.*ld", wm, wm, labs(minutes));
        }
    }
    int n = 0;
    // Each kind yields seven positions and six commas, with unused ones left empty. Kind 2 with 5
    // March 2024 gives "2024,03,05,,,,".
    switch (kind) {
    case 1: n = std::snprintf(pszOut, kLoginDateTimeTextBytes, "%s,%s,%s,%s,%s,,", t[0], t[1], t[2], t[3], t[4]); break;
    case 2: n = std::snprintf(pszOut, kLoginDateTimeTextBytes, "%s,%s,%s,,,,", t[0], t[1], t[2]); break;
    case 3: n = std::snprintf(pszOut, kLoginDateTimeTextBytes, ",,,%s,%s,,", t[3], t[4]); break;
    case 4:
        n = std::snprintf(pszOut, kLoginDateTimeTextBytes, "%s,%s,%s,%s,%s,%s,%s", t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
        break;
    default: return 0;
    }
    // snprintf reports the length it wanted to write, so a cut text is brought back to what the
    // buffer really holds.
    return n < 0 ? 0 : n >= int(kLoginDateTimeTextBytes) ? int(kLoginDateTimeTextBytes) - 1 : n;
}

// Visits the whole item array, not just nItems. The block was allocated zero-filled, so slots
// never reached hold null and are skipped.
void FreeTRLSLoginItems(TRLSLoginItems* pItems)
{
    if (!pItems)
        return;
    free_text(pItems->pszForm);
    for (TRLSLoginItem& it : pItems->items) {
        free_text(it.pszKey);
        for (const char* v : it.apszValues)
            free_text(v);
    }
    GlobalFree(pItems);
}

// Deciphers a private copy, leaving the caller's block encrypted. Returns a list to be released
// with FreeTRLSLoginItems, or null on any failure; a partial list is not handed out.
TRLSLoginItems* BuildTRLSLoginItems(HANDLE hPrinter, const BYTE* pEntries)
{
    if (!pEntries)
        return nullptr;
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[kEntBytes]);
    if (!copy)
        return nullptr;
    std::memcpy(copy.get(), pEntries, kEntBytes);
    // Declared after the copy and therefore destroyed before it, so the plain text is wiped while
    // the memory is still owned, on every return.
    struct Wipe { BYTE* p; ~Wipe() { CipherWipe(p, kEntBytes); } } wipe{copy.get()};

    const SHORT stored = load_i16(copy.get() + kEntCount);
    // A negative count becomes 0 and one above the maximum is cut to it, which keeps the loops
    // within the block.
    const WORD count = stored < 0 ? 0 : stored > SHORT(kMssMaxItems) ? WORD(kMssMaxItems) : WORD(stored);
    // All entries are deciphered before the list is allocated; a single bad one refuses the whole
    // block.
    for (WORD i = 0; i < count; ++i)
        if (!decipher_entry(hPrinter, copy.get() + kEntFirst + i * kEntBytesEach))
            return nullptr;

    auto* items = static_cast<TRLSLoginItems*>(GlobalAlloc(GPTR, sizeof(TRLSLoginItems)));
    if (!items)
        return nullptr;
    items->pszForm = copy_text(copy.get() + kEntVersion, kEntBytes - kEntVersion);
    if (!items->pszForm) {
        FreeTRLSLoginItems(items);
        return nullptr;
    }
    items->nItems = count;
    for (WORD i = 0; i < count; ++i) {
        const BYTE* e = copy.get() + kEntFirst + i * kEntBytesEach;
        TRLSLoginItem& it = items->items[i];
        it.pszKey = copy_text(e, 32);
        if (!it.pszKey) {
            FreeTRLSLoginItems(items);
            return nullptr;
        }
        char sz[kLoginDateTimeTextBytes] = {};
        const char* value = nullptr;
        size_t cb = 0;
        switch (e[32]) {
        case 2:
            // The number is parsed and printed again, so " 007" becomes "7" and an empty field
            // becomes "0".
            std::snprintf(sz, sizeof sz, "%ld", long(field_int(e + kShortField.at, kShortField.enc)));
            value = sz, cb = sizeof sz;
            break;
        case 3:
            value = field_int(e + kShortField.at, kShortField.enc) != 0 ? "true" : "false", cb = 6;
            break;
        case 4:
            FormatLoginDateTimeItem(e, sz);
            value = sz, cb = sizeof sz;
            break;
        case 1: case 5: case 9: case 10:
            value = reinterpret_cast<const char*>(e + kTextField.at), cb = kTextField.enc;
            break;
        case 6:
            value = reinterpret_cast<const char*>(e + kChoiceField.at), cb = kChoiceField.enc;
            break;
        default: break;
        }
        // An entry of another type keeps its key but gets no value, and its nValues stays 0.
        if (value) {
            it.apszValues[0] = copy_text(value, cb);
            // Wiped only after the copy, because value may point into sz.
            CipherWipe(sz, sizeof sz);
            if (!it.apszValues[0]) {
                FreeTRLSLoginItems(items);
                return nullptr;
            }
            it.nValues = 1;
        }
    }
    return items;
}
