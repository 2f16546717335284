// The encrypted cache of the middle server's form: one fixed record, every text encrypted in a field
// larger than its plain text with its cipher length beside it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_store.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "plat/win.h"

namespace {

// How one field of a form item travels into the record.
enum class F : BYTE {
    Text,       // form char[n] <-> encrypted field with its length
    Byte,       // copied
    Int32,      // copied
    LongText,   // form int32 <-> encrypted "%ld"
    ChoiceText, // form byte <-> encrypted "%d", read back as 0 or 1
    YearText,   // form int16 <-> encrypted "%d"
    Options,    // form count byte and options <-> count byte and twenty 200-byte slots
};
// form and rec are byte offsets in the form item and the record item, size the plain bytes, enc
// the encrypted field's bytes and len the offset of its 16-bit cipher length. For the label, 64
// characters go into bytes 1 to 81 and the length into 82 and 83. An enc of 0 marks an entry
// without a length of its own.
struct Field { F kind; WORD form; WORD size; WORD rec; WORD enc; WORD len; };

// One option slot is a 50-byte key field, its length at 50, a 146-byte field for the second text
// from 52 and its length at 198: 50 + 2 + 146 + 2 = 200.
constexpr WORD kSlotBytes = 200;

// The head of every item, then the type data by type.
constexpr Field kHead[] = {
    {F::Byte, kItByte, 1, 0, 0, 0},          {F::Text, kItLabel, 64, 1, 81, 82},
    {F::Text, kItText2, 256, 84, 273, 358},  {F::Text, kItKey, 32, 360, 49, 410},
    {F::Byte, kItDisplay, 1, 412, 0, 0},     {F::Text, kItShort, 8, 414, 17, 432},
    {F::Byte, kItEntry, 1, 434, 0, 0},       {F::Byte, kItType, 1, 435, 0, 0},
};
// The type tables share the record space from byte 436, right behind the type byte at 435, while
// in the form each type has offsets of its own. A record item can therefore be read only through
// the table its type byte selects.
constexpr Field kText[] = {
    {F::Text, 364, 256, 436, 401, 838}, {F::Byte, 620, 1, 840, 0, 0}, {F::Byte, 621, 1, 841, 0, 0},
    {F::Byte, 622, 1, 842, 0, 0},       {F::Byte, 623, 1, 843, 0, 0},
};
constexpr Field kNumber[] = {
    {F::LongText, 624, 4, 436, 33, 470}, {F::Byte, 628, 1, 472, 0, 0}, {F::Byte, 629, 1, 473, 0, 0},
    {F::Int32, 632, 4, 476, 0, 0},       {F::Int32, 636, 4, 480, 0, 0},
};
constexpr Field kChoice[] = {
    {F::ChoiceText, 640, 1, 436, 17, 454}, {F::Text, 641, 32, 456, 49, 506}, {F::Text, 673, 32, 508, 49, 558},
};
constexpr Field kDate[] = {
    {F::YearText, 706, 2, 436, 17, 454}, {F::Text, 708, 8, 456, 17, 474}, {F::Text, 716, 8, 476, 17, 494},
    {F::Text, 724, 8, 496, 17, 514},     {F::Text, 732, 8, 516, 17, 534}, {F::Text, 740, 8, 536, 17, 554},
    {F::Text, 748, 8, 556, 17, 574},     {F::Byte, 756, 1, 576, 0, 0},    {F::Byte, 757, 1, 577, 0, 0},
};
constexpr Field kFixed[] = {{F::Text, 758, 256, 436, 401, 838}};
constexpr Field kList[] = {
    {F::Text, 1014, 32, 436, 49, 486}, {F::Byte, 1046, 1, 488, 0, 0}, {F::Options, 1047, 0, 490, 0, 0},
};
// The cipher lengths stand together behind the twenty fields instead of beside each one. For i =
// 19 the text is at form byte 5017, its field at 437 + 931 = 1368 and its length at 1418 + 38 =
// 1456, just ahead of the byte at 1458.
constexpr Field kTextList[] = {
    {F::Byte, 4408, 1, 436, 0, 0},
#define TL(i) {F::Text, WORD(4409 + 32 * (i)), 32, WORD(437 + 49 * (i)), 49, WORD(1418 + 2 * (i))}
    TL(0), TL(1), TL(2), TL(3), TL(4), TL(5), TL(6), TL(7), TL(8), TL(9),
    TL(10), TL(11), TL(12), TL(13), TL(14), TL(15), TL(16), TL(17), TL(18), TL(19),
#undef TL
    {F::Byte, 5049, 1, 1458, 0, 0}, {F::Options, 5050, 0, 1460, 0, 0},
};
#define EXT(b) {                                                                                   \
    {F::Text, WORD(b), 256, 436, 401, 838}, {F::Byte, WORD((b) + 256), 1, 840, 0, 0},              \
    {F::Text, WORD((b) + 257), 32, 842, 49, 892}, {F::Text, WORD((b) + 289), 16, 894, 33, 928},    \
    {F::Byte, WORD((b) + 305), 1, 930, 0, 0}, {F::Byte, WORD((b) + 306), 1, 931, 0, 0},            \
    {F::Byte, WORD((b) + 307), 1, 932, 0, 0} }
constexpr Field kExt9[] = EXT(kItExtText9);
constexpr Field kExt10[] = EXT(kItExtText10);
#undef EXT

struct Layout { const Field* p; size_t n; };
template <size_t N> constexpr Layout L(const Field (&a)[N]) { return {a, N}; }

// Encoding picks the table by the form's type byte, checking and decoding by record byte 435,
// which kHead filled from it. A null table with size 0 makes the field loops do nothing. A new
// type needs a case here and its table in the assertions below.
Layout type_layout(BYTE type)
{
    switch (type) {
    case 1: return L(kText);
    case 2: return L(kNumber);
    case 3: return L(kChoice);
    case 4: return L(kDate);
    case 5: return L(kFixed);
    case 6: return L(kList);
    case 7: return L(kTextList);
    case 9: return L(kExt9);
    case 10: return L(kExt10);
    default: return {nullptr, 0};  // carried as key and type only
    }
}

// Every field stays inside its item and its slot; a table entry that did not would fail here.
constexpr bool fits(const Field* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Field& f = p[i];
        if (f.kind == F::Options) {
            // Options are measured at full capacity, whatever count an item holds: for kTextList,
            // 1460 + 2 + 4000 = 5462 bytes must fit in the record item.
            if (f.form + 1u + kMssMaxOptions * kItOptionBytes > kMssItemBytes || f.rec + 2u + kMssMaxOptions * kSlotBytes > kCiItemBytes)
                return false;
        } else if (f.form + f.size > kMssItemBytes || f.rec + DWORD(f.enc ? f.enc : f.size) > kCiItemBytes ||
                   (f.enc && (f.len < f.rec + f.enc || f.len + 2u > kCiItemBytes))) {
            return false;
        }
    }
    return true;
}
static_assert(fits(kHead, std::size(kHead)) && fits(kText, std::size(kText)) && fits(kNumber, std::size(kNumber)));
static_assert(fits(kChoice, std::size(kChoice)) && fits(kDate, std::size(kDate)) && fits(kFixed, std::size(kFixed)));
static_assert(fits(kList, std::size(kList)) && fits(kTextList, std::size(kTextList)));
static_assert(fits(kExt9, std::size(kExt9)) && fits(kExt10, std::size(kExt10)));

SHORT load_i16(const BYTE* p) { SHORT v; std::memcpy(&v, p, 2); return v; }
LONG load_i32(const BYTE* p) { LONG v; std::memcpy(&v, p, 4); return v; }
void store_i16(BYTE* p, SHORT v) { std::memcpy(p, &v, 2); }
void store_i32(BYTE* p, LONG v) { std::memcpy(p, &v, 4); }

// Decrypts a field into buf (cbBuf, terminated); the caller checked the length against the field.
void get_plain(HANDLE hPrinter, const BYTE* pField, DWORD enc, SHORT len, char* buf, size_t cbBuf)
{
    // Decryption works in place, so it runs on a copy and the record stays unchanged. enc must
    // stay within these 512 bytes; the largest field in the tables has 401.
    BYTE tmp[512];
    std::memcpy(tmp, pField, enc);
    const DWORD cch = len > 0 ? DecryptUIStringByMode(hPrinter, tmp, DWORD(len), sizeof tmp) : 0;
    // The text ends at the returned count or at the first zero, whichever comes first, and is cut
    // to cbBuf - 1, so a 32-byte field receives at most 31 characters. A length or result of 0
    // gives an empty text.
    const size_t n = strnlen(reinterpret_cast<char*>(tmp), cch < sizeof tmp ? cch : sizeof tmp - 1);
    std::memset(buf, 0, cbBuf);
    std::memcpy(buf, tmp, n < cbBuf - 1 ? n : cbBuf - 1);
    CipherWipe(tmp, sizeof tmp);
}

bool lengths_ok(const BYTE* rec, const Field* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Field& f = p[i];
        if (f.kind == F::Options) {
            const BYTE count = rec[f.rec];
            // The count is tested before the slots are walked, as a count of 21 or more would lead
            // the loop past the twenty slots.
            if (count > kMssMaxOptions)
                return false;
            for (DWORD o = 0; o < count; ++o) {
                const BYTE* s = rec + f.rec + 2 + o * kSlotBytes;
                const SHORT lk = load_i16(s + 50), ln = load_i16(s + 198);
                if (lk < 0 || lk > 50 || ln < 0 || ln > 146)
                    return false;
            }
        } else if (f.enc) {
            // Zero is allowed: PutCipherText stores it for a text it could not encrypt, and it
            // decodes to an empty one.
            const SHORT len = load_i16(rec + f.len);
            if (len < 0 || len > SHORT(f.enc))
                return false;
        }
    }
    return true;
}

// Writes only what the table names and, for options, only the used slots, so rec has to be zeroed
// beforehand, as EncodeControlInfo does.
void encode_fields(HANDLE h, const BYTE* item, BYTE* rec, const Field* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Field& f = p[i];
        char sz[32];
        switch (f.kind) {
        case F::Text: PutCipherText(h, reinterpret_cast<const char*>(item + f.form), f.size, rec + f.rec, f.enc, rec + f.len); break;
        case F::Byte: rec[f.rec] = item[f.form]; break;
        case F::Int32: std::memcpy(rec + f.rec, item + f.form, 4); break;
        case F::LongText: std::snprintf(sz, sizeof sz, "%ld", long(load_i32(item + f.form))); goto put;
        case F::ChoiceText: std::snprintf(sz, sizeof sz, "%d", item[f.form]); goto put;
        case F::YearText: std::snprintf(sz, sizeof sz, "%d", load_i16(item + f.form)); goto put;
        put: PutCipherText(h, sz, sizeof sz, rec + f.rec, f.enc, rec + f.len); break;
        case F::Options: {
            // Options above kMssMaxOptions are cut, so a count of 25 is stored as 20 and the
            // record passes the count check in lengths_ok.
            const BYTE count = item[f.form] < kMssMaxOptions ? item[f.form] : BYTE(kMssMaxOptions);
            rec[f.rec] = count;
            for (DWORD o = 0; o < count; ++o) {
                const BYTE* opt = item + f.form + 1 + o * kItOptionBytes;
                BYTE* s = rec + f.rec + 2 + o * kSlotBytes;
                PutCipherText(h, reinterpret_cast<const char*>(opt), 32, s, 50, s + 50);
                PutCipherText(h, reinterpret_cast<const char*>(opt + 32), 136, s + 52, 146, s + 198);
            }
            break;
        }
        }
    }
}

void decode_fields(HANDLE h, const BYTE* rec, BYTE* item, const Field* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Field& f = p[i];
        char sz[32];
        switch (f.kind) {
        case F::Text: get_plain(h, rec + f.rec, f.enc, load_i16(rec + f.len), reinterpret_cast<char*>(item + f.form), f.size); break;
        case F::Byte: item[f.form] = rec[f.rec]; break;
        case F::Int32: std::memcpy(item + f.form, rec + f.rec, 4); break;
        case F::LongText:
            get_plain(h, rec + f.rec, f.enc, load_i16(rec + f.len), sz, sizeof sz);
            // strtol gives 0 for an empty text, so a number whose encryption failed reads back as
            // 0; atoi does the same for the choice and the year.
            store_i32(item + f.form, LONG(std::strtol(sz, nullptr, 10)));
            break;
        case F::ChoiceText:
            get_plain(h, rec + f.rec, f.enc, load_i16(rec + f.len), sz, sizeof sz);
            item[f.form] = std::atoi(sz) != 0;
            break;
        case F::YearText:
            get_plain(h, rec + f.rec, f.enc, load_i16(rec + f.len), sz, sizeof sz);
            store_i16(item + f.form, SHORT(std::atoi(sz)));
            break;
        case F::Options: {
            const BYTE count = rec[f.rec];
            // The count is taken unclamped here since lengths_ok has already limited it. Option
            // entries beyond it keep the zeros from DecodeControlInfo's memset.
            item[f.form] = count;
            for (DWORD o = 0; o < count; ++o) {
                BYTE* opt = item + f.form + 1 + o * kItOptionBytes;
                const BYTE* s = rec + f.rec + 2 + o * kSlotBytes;
                get_plain(h, s, 50, load_i16(s + 50), reinterpret_cast<char*>(opt), 32);
                get_plain(h, s + 52, 146, load_i16(s + 198), reinterpret_cast<char*>(opt + 32), 136);
            }
            break;
        }
        }
    }
}

// Limits the loops, not the stored count: a negative one means no items and one above kMssMaxItems
// stops there, while the record and the form keep the number as given.
DWORD used_items(SHORT count) { return count <= 0 ? 0 : DWORD(count) < kMssMaxItems ? DWORD(count) : kMssMaxItems; }

}  // namespace

// A text that cannot be encrypted is never left in the clear.
void PutCipherText(HANDLE hPrinter, const char* pPlain, size_t cbPlain, BYTE* pField, DWORD enc, BYTE* pLen)
{
    std::memset(pField, 0, enc);
    const size_t cch = strnlen(pPlain, cbPlain);
    std::memcpy(pField, pPlain, cch < enc - 1 ? cch : enc - 1);
    const DWORD cb = EncryptUIStringByMode(hPrinter, reinterpret_cast<char*>(pField), enc);
    // 0, or a size above the field, counts as failure. The plain text is already in the field by
    // then, so it is wiped, and length 0 makes the reader see an empty text.
    if (cb == 0 || cb > enc) {
        CipherWipe(pField, enc);
        store_i16(pLen, 0);
        return;
    }
    store_i16(pLen, SHORT(cb));
}

// r must have room for kCiBytes. The head is the tag at 0, the interface version at 8, the
// revision at 16, the name at 20 and the item count at 52; the items and the encrypted version
// text have their own offsets. Clearing everything first leaves unused items with zero lengths.
void EncodeControlInfo(HANDLE hPrinter, DWORD dwRevision, const BYTE* pSetting, BYTE* r)
{
    std::memset(r, 0, kCiBytes);
    std::memcpy(r, "QXCI", 4);
    std::memcpy(r + 8, &kCiInterface, 8);
    store_i32(r + 16, LONG(dwRevision));
    std::memcpy(r + 20, pSetting + kMssName, strnlen(reinterpret_cast<const char*>(pSetting + kMssName), 31));
    const SHORT count = load_i16(pSetting + kMssCount);
    store_i16(r + 52, count);
    for (DWORD i = 0; i < used_items(count); ++i) {
        const BYTE* item = pSetting + kMssItems + i * kMssItemBytes;
        BYTE* ci = r + kCiItems + i * kCiItemBytes;
        encode_fields(hPrinter, item, ci, kHead, std::size(kHead));
        const Layout l = type_layout(item[kItType]);
        encode_fields(hPrinter, item, ci, l.p, l.n);
    }
    PutCipherText(hPrinter, reinterpret_cast<const char*>(pSetting + kMssVersion), 32, r + kCiVersion, 49, r + kCiVersionLen);
}

void SaveControlInfo(HANDLE hPrinter, DWORD dwRevision, const BYTE* pSetting)
{
    if (!pSetting)
        return;
    // The record is on the heap, as one item alone takes at least 5462 bytes. Failure to allocate
    // or to open the key leaves the stored value as it was, without telling the caller.
    std::unique_ptr<BYTE[]> rec(new (std::nothrow) BYTE[kCiBytes]());
    if (!rec)
        return;
    HKEY hKey;
    if (!OpenMiddleServerKey(hPrinter, &hKey))
        return;
    EncodeControlInfo(hPrinter, dwRevision, pSetting, rec.get());
    RegSetValueExW(hKey, u"ControlInfo", 0, REG_BINARY, rec.get(), kCiBytes);
    RegCloseKey(hKey);
}

// Works in two passes over the items, first checking, then decoding. With a null pSetting it stops
// after the check and returns TRUE, which is how LoadControlInfo calls it first. The revision at
// byte 16 is not looked at.
BOOL DecodeControlInfo(HANDLE hPrinter, const BYTE* r, DWORD cb, BYTE* pSetting)
{
    if (!r || cb != kCiBytes)
        return FALSE;
    double version;
    std::memcpy(&version, r + 8, 8);
    if (std::memcmp(r, "QXCI", 4) != 0 || version != kCiInterface)
        return FALSE;
    // Every length and option count is checked before anything is decoded, so a damaged record
    // never decrypts past its field and never half-fills the form.
    const SHORT count = load_i16(r + 52);
    const SHORT vlen = load_i16(r + kCiVersionLen);
    if (vlen < 0 || vlen > 49)
        return FALSE;
    for (DWORD i = 0; i < used_items(count); ++i) {
        const BYTE* ci = r + kCiItems + i * kCiItemBytes;
        const Layout l = type_layout(ci[435]);
        if (!lengths_ok(ci, kHead, std::size(kHead)) || !lengths_ok(ci, l.p, l.n))
            return FALSE;
    }
    if (!pSetting)
        return TRUE;
    std::memset(pSetting, 0, kMssBytes);
    std::memcpy(pSetting + kMssName, r + 20, strnlen(reinterpret_cast<const char*>(r + 20), 31));
    store_i16(pSetting + kMssCount, count);
    for (DWORD i = 0; i < used_items(count); ++i) {
        const BYTE* ci = r + kCiItems + i * kCiItemBytes;
        BYTE* item = pSetting + kMssItems + i * kMssItemBytes;
        decode_fields(hPrinter, ci, item, kHead, std::size(kHead));
        const Layout l = type_layout(ci[435]);
        decode_fields(hPrinter, ci, item, l.p, l.n);
    }
    get_plain(hPrinter, r + kCiVersion, 49, vlen, reinterpret_cast<char*>(pSetting + kMssVersion), 32);
    return TRUE;
}

BOOL LoadControlInfo(HANDLE hPrinter, BYTE* pSetting)
{
    std::unique_ptr<BYTE[]> rec(new (std::nothrow) BYTE[kCiBytes + 1]());
    if (!rec)
        return FALSE;
    HKEY hKey;
    if (!OpenMiddleServerKey(hPrinter, &hKey))
        return FALSE;
    // One byte more than the record, so that a longer value shows as such rather than as cut.
    DWORD cb = kCiBytes + 1, type = 0;
    // A value longer than the buffer returns an error, and one exactly a byte too long shows in
    // cb. Either way, as with a missing value, the function ends without touching RenewalFlag.
    const LONG rc = RegQueryValueExW(hKey, u"ControlInfo", nullptr, &type, rec.get(), &cb);
    RegCloseKey(hKey);
    if (rc != ERROR_SUCCESS || cb != kCiBytes)
        return FALSE;
    if (!DecodeControlInfo(hPrinter, rec.get(), cb, nullptr)) {
        // The next update check then sees the form as stale and fetches it again.
        DeleteMiddleServerValue(hPrinter, u"RenewalFlag");
        return FALSE;
    }
    // A null pSetting asks only whether a usable record exists.
    return pSetting ? DecodeControlInfo(hPrinter, rec.get(), cb, pSetting) : TRUE;
}
