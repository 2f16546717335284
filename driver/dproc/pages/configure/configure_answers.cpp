// The device's answers mapped onto the sheet's device block for the Configure page.
#include "dproc/pages/configure/configure_answers.h"

#include <cstddef>
#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/sheet/setting_tests.h"

namespace {

// Byte offset inside one tray entry. MapDevTrayValues writes the loaded entry's name here and
// MarkEmptyTrayNames tests the first character at the same place, so the two must agree.
constexpr size_t kTrayPaperNameAt = 48;       // wchar[128] within a tray entry
// Counted from the start of the whole block, not from a tray entry: one SHORT per tray, so tray
// 2's flag lies at 15264 + 4.
constexpr size_t kTrayNameEmptyAt = 15264;    // i16[18] within the device block

// A text field of an answer, terminated within its field.
template <size_t N>
struct FieldText {
    // The extra byte stays zero, so a field filled to its last character still ends as a string.
    char text[N + 1] = {};
    explicit FieldText(const char (&src)[N]) { std::memcpy(text, src, N); }
};

const OptionItem* next_item(const OptionItem* it) { return NextOptionItem(it); }

// Returns the first entry the predicate accepts. The walk ends at an empty key, and also at an
// entry whose cb is smaller than the struct, so a malformed entry is neither tested nor stepped
// over.
template <class F>
const OptionItem* find_item(const OptionItem* list, F pred)
{
    for (const OptionItem* it = list; it && it->key[0] && it->cb >= sizeof(OptionItem); it = next_item(it))
        if (pred(it))
            return it;
    return nullptr;
}

// Compares without regard to case. The key is copied out first because its 32 bytes may carry no
// terminator.
bool key_is(const OptionItem* it, const char* psz)
{
    char key[33];
    std::memcpy(key, it->key, 32);
    key[32] = 0;
    return lstrcmpiA(key, psz) == 0;
}

// Reads a value at a byte offset from the start of the block. Copying the bytes lets it work at
// offsets that are not aligned for T.
template <typename T>
T get_at(const DevOption* p, size_t at)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(p) + at, sizeof v);
    return v;
}

template <typename T>
void put_at(DevOption* p, size_t at, T v)
{
    std::memcpy(reinterpret_cast<BYTE*>(p) + at, &v, sizeof v);
}

// The result is used from the start of DevOption, which holds only while the TraySetting array is
// the block's first member. Moving that array would shift each tray read and write made through
// this offset.
size_t tray_at(DWORD tray, size_t field) { return tray * sizeof(TraySetting) + field; }

// Writes the full 256 bytes with the last character forced to zero, so at most 127 characters of
// the name survive.
void put_wide128(DevOption* p, size_t at, const WCHAR (&src)[128])
{
    WCHAR w[128];
    std::memcpy(w, src, sizeof w);
    w[127] = 0;
    std::memcpy(reinterpret_cast<BYTE*>(p) + at, w, sizeof w);
}

// The value a tray field takes for a reported key. An empty key stands for the list's unknown entry, else
// for the entry of the field's default, else for the first entry; a key found nowhere gives nothing.
bool tray_value(const OptionItem* list, const char* key, LONG unknown, LONG fieldDefault, LONG* pValue)
{
    const OptionItem* it = nullptr;
    // A reported key has no fallback: if the list lacks it the function returns false, and callers
    // then leave the tray's field as it was. The fallbacks below serve an empty key alone.
    if (key[0]) {
        it = find_item(list, [&](const OptionItem* i) { return key_is(i, key); });
    } else {
        it = find_item(list, [&](const OptionItem* i) { return i->value == unknown; });
        if (!it)
            it = find_item(list, [&](const OptionItem* i) { return i->value == fieldDefault; });
        if (!it)
            it = find_item(list, [](const OptionItem*) { return true; });
    }
    if (!it)
        return false;
    *pValue = it->value;
    return true;
}

const DeviceOptionDef* option_row(DWORD i) { return DevOptionRow(i); }

// The number behind "OpInTray" in an option keyword; -1 for another keyword.
int intray_number(const DeviceOptionDef& d)
{
    // "OpInTray3" gives 3 and "OpInTray12x" gives 12, since text after the digits is ignored.
    // "OpInTray" without a digit gives -1, like an unrelated keyword.
    char key[33];
    std::memcpy(key, d.key, 32);
    key[32] = 0;
    if (_strnicmp(key, "OpInTray", 8) != 0)
        return -1;
    int n = 0;
    const char* p = key + 8;
    if (*p < '0' || *p > '9')
        return -1;
    // The n < 10000 test keeps a long run of digits from overflowing: the largest result is 9999 *
    // 10 + 9 = 99999.
    for (; *p >= '0' && *p <= '9' && n < 10000; ++p)
        n = n * 10 + (*p - '0');
    return n;
}

// The position of the first choice whose key begins with the prefix; -1 without one.
LONG first_with_prefix(const DeviceOptionDef& d, const char* prefix)
{
    // k is a position in the list, not the entry's value, because dwDeviceOptionIndex stores
    // positions.
    LONG k = 0;
    for (const OptionItem* it = d.pValues; it && it->key[0] && it->cb >= sizeof(OptionItem); it = next_item(it), ++k)
        if (_strnicmp(it->key, prefix, std::strlen(prefix)) == 0)
            return k;
    return -1;
}

const OptionItem* choice_at(const DeviceOptionDef& d, DWORD pos) { return DevOptionChoiceAt(d, pos); }

}  // namespace

// Walks to row i instead of indexing it, because the table ends at an empty key. A row past that
// end, or a missing table, gives null, which SyncInTrayOptions uses to end its loop.
const DeviceOptionDef* DevOptionRow(DWORD i)
{
    const DeviceOptionDef* p = g_pDeviceOptionDef;
    for (DWORD k = 0; p && p[k].key[0] && k < DEVDMODE_DEVICE_OPTIONS; ++k)
        if (k == i)
            return &p[k];
    return nullptr;
}

// Turns a position stored in dwDeviceOptionIndex back into its entry. A stale position beyond the
// list's end gives null, so callers must test the result.
const OptionItem* DevOptionChoiceAt(const DeviceOptionDef& d, DWORD pos)
{
    DWORD k = 0;
    for (const OptionItem* it = d.pValues; it && it->key[0] && it->cb >= sizeof(OptionItem); it = NextOptionItem(it), ++k)
        if (k == pos)
            return it;
    return nullptr;
}

// Counts with the same stop conditions as DevOptionChoiceAt, so each position below the count
// yields an entry there.
DWORD DevOptionChoiceCount(const DeviceOptionDef& d)
{
    DWORD n = 0;
    for (const OptionItem* it = d.pValues; it && it->key[0] && it->cb >= sizeof(OptionItem); it = NextOptionItem(it))
        ++n;
    return n;
}

// FALSE means either that nothing differed or that an input was missing; the caller cannot tell
// the two apart.
BOOL MapDevOptionAnswers(const DevOptionRequest* pReq, DevOption* pDevOption)
{
    if (!pReq || !pDevOption || !pReq->pOptions)
        return FALSE;
    BOOL changed = FALSE;
    ApplyOptionAnswers(pReq->pOptions, pReq->cOptions, pDevOption, &changed);
    return changed;
}

// szKey is cleared before anything else, so a null block or an unusable length leaves an empty
// string. Otherwise it receives at most 20 characters and a terminator.
void ReadStoredEncryptionKey(HANDLE hPrinter, const DevOption* pDevOption, char szKey[21])
{
    std::memset(szKey, 0, 21);
    if (!pDevOption)
        return;
    BYTE buf[UI_CIPHER_FIELD + 1] = {};
    std::memcpy(buf, pDevOption->szDevPassword, UI_CIPHER_FIELD);
    const SHORT len = get_at<SHORT>(pDevOption, offsetof(DevOption, nDevPasswordLen));
    // A length beyond the field is a damaged block: no key.
    if (len > 0 && len <= SHORT(UI_CIPHER_FIELD)) {
        // Decryption happens in place in the local copy, so the block keeps its encrypted bytes.
        // The spare last byte is zeroed again afterwards to bound the strnlen below.
        DecryptUIString(hPrinter, buf, DWORD(len), UI_CIPHER_FIELD);
        buf[UI_CIPHER_FIELD] = 0;
        std::memcpy(szKey, buf, strnlen(reinterpret_cast<const char*>(buf), 20));
    }
    // buf now holds the key in plain text, so it is wiped before the stack is released, also when
    // the length was refused.
    CipherWipe(buf, sizeof buf);
}

void StoreEncryptionKeyText(HANDLE hPrinter, const char* pszText, DevOption* pDevOption, SheetWorkArea* pWork)
{
    if (!pDevOption)
        return;
    char buf[UI_CIPHER_FIELD] = {};
    if (pszText)
        std::memcpy(buf, pszText, strnlen(pszText, 72));
    // The plain text must be kept before the encryption below, which overwrites buf. The first 20
    // characters go to the work area, and a null or empty text clears the earlier one.
    if (pWork) {
        std::memset(pWork->szTypedKey, 0, sizeof pWork->szTypedKey);
        std::memcpy(pWork->szTypedKey, buf, strnlen(buf, 20));
    }
    // The old password and length are dropped first. If the text is empty or encryption returns 0
    // or more than the buffer holds, the block ends up with no key and length 0, not with the old
    // one.
    std::memset(pDevOption->szDevPassword, 0, sizeof pDevOption->szDevPassword);
    SHORT len = 0;
    if (buf[0]) {
        const DWORD cb = EncryptUIString(hPrinter, buf, sizeof buf);
        if (cb && cb <= sizeof buf) {
            std::memcpy(pDevOption->szDevPassword, buf, cb);
            len = SHORT(cb);
        }
    }
    put_at<SHORT>(pDevOption, offsetof(DevOption, nDevPasswordLen), len);
    CipherWipe(buf, sizeof buf);
}

// Records the device's key in the work area and compares it with the stored one. The block
// receives only the use flag; its password field is left alone. TRUE means the key or the flag
// differs, while pbUseChanged reports the flag by itself.
BOOL MapDevEncryptionKeyAnswer(HANDLE hPrinter, const DevOptionRequest* pReq, DevOption* pDevOption,
                               SheetWorkArea* pWork, BOOL* pbUseChanged)
{
    // Cleared ahead of the early returns, so the caller's flag is defined even when no key was
    // fetched.
    if (pbUseChanged)
        *pbUseChanged = FALSE;
    const UiDeviceModel* m = pUiDeviceModel;
    if (!pReq || !pDevOption || !pWork || !m || !m->bEncryptionKey || !pReq->bKeyFetched)
        return FALSE;
    // The origin and the key text are fixed-width parts of the record, so each is copied into a
    // buffer one byte longer to terminate it.
    char origin[kDevKeyOriginBytes + 1] = {};
    std::memcpy(origin, pReq->abKeyRecord + kDevKeyOriginAt, kDevKeyOriginBytes);
    char key[kDevKeyTextChars + 1] = {};
    std::memcpy(key, pReq->abKeyRecord + kDevKeyTextAt, kDevKeyTextChars);
    const WORD code = GetSettingOriginCode(origin);
    pWork->bKeyAcquired = 1;
    pWork->nAcquiredKeyOrigin = SHORT(code);
    std::memset(pWork->szAcquiredKey, 0, sizeof pWork->szAcquiredKey);
    std::memcpy(pWork->szAcquiredKey, key, strnlen(key, kDevKeyTextChars));
    // Origin code 2 turns the key's use on; any other code turns it off.
    const SHORT use = code == 2 ? 1 : 0;
    const bool useChanged = get_at<SHORT>(pDevOption, offsetof(DevOption, nEncryptionKey)) != use;
    if (useChanged) {
        put_at<SHORT>(pDevOption, offsetof(DevOption, nEncryptionKey), use);
        if (pbUseChanged)
            *pbUseChanged = TRUE;
    }
    char stored[21];
    ReadStoredEncryptionKey(hPrinter, pDevOption, stored);
    // Letter case does not count as a difference. The result is taken before both plain copies are
    // wiped, so the wipes cannot move above this line.
    const bool same = std::strlen(stored) == std::strlen(key) && lstrcmpiA(stored, key) == 0;
    CipherWipe(stored, sizeof stored);
    CipherWipe(key, sizeof key);
    // With an equal key and the flag going from 0 to 1 this returns TRUE; with an equal key and an
    // unchanged flag it returns FALSE.
    return same && !useChanged ? FALSE : TRUE;
}

// Writes the reported tray fields straight into the block. A key that cannot be mapped leaves its
// field at the previous value, and fields the model's dialog type does not use are not touched.
void MapDevTrayValues(const DevOptionRequest* pReq, DevOption* pDevOption)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const MediaTypeLists* lists = g_pMediaTypeLists;
    if (!pReq || !pDevOption || !pReq->pTrays || !m || !lists)
        return;
    const DevOption& def = BuiltInDefaultDevOption;
    // nDlg_MediaType picks the fields: 1 and 4 map weight, colour and punch, 3 maps neither weight
    // nor colour and punch, and other values map colour and punch without weight.
    const bool weight = m->nDlg_MediaType == 1 || m->nDlg_MediaType == 4;
    const bool colour = m->nDlg_MediaType != 3;
    for (DWORD t = 0; t < pReq->cTrays && t < DEVDMODE_TRAYS; ++t) {
        const TrayAnswer& r = pReq->pTrays[t];
        // Maps one key to a SHORT field. The default is read from the built-in block at the same
        // offset, so it belongs to the same tray and field as the value written.
        auto map16 = [&](MediaTypeListSlot slot, const char (&field)[32], size_t at) {
            const FieldText<32> k(field);
            LONG v;
            bool found = tray_value(lists->apList[slot], k.text, -1, get_at<SHORT>(&def, tray_at(t, at)), &v);
            // The network answer names a tray's paper by its output size ("OutA4"), the USB status by the
            // paper's own keyword ("A4"): the output size of that name is the same paper.
            if (!found && slot == MTL_SIZE && k.text[0]) {
                // Room for "Out", 32 characters and the terminator, which the copy brings along.
                // The name is never empty here, so the -1 and 0 passed below play no part in the
                // lookup.
                char out[3 + sizeof k.text] = "Out";
                std::memcpy(out + 3, k.text, sizeof k.text);
                found = tray_value(lists->apList[slot], out, -1, 0, &v);
            }
            if (found)
                put_at<SHORT>(pDevOption, tray_at(t, at), SHORT(v));
        };
        map16(MTL_SIZE, r.szPaperSize, TRAYREC_SIZE);
        map16(MTL_ORIENT, r.szOrientation, TRAYREC_ORIENT);
        map16(MTL_TYPE, r.szMediaType, TRAYREC_TYPE);
        if (weight)
            map16(MTL_WEIGHT, r.szWeight, TRAYREC_WEIGHT);
        if (colour) {
            map16(MTL_COLOR, r.szColor, TRAYREC_COLOR);
            const FieldText<32> k(r.szPunch);
            LONG v;
            // Punch is a single byte, so its unknown entry is looked up as 255 where the SHORT
            // fields use -1.
            if (tray_value(lists->apList[MTL_HOLE], k.text, 255, get_at<BYTE>(&def, tray_at(t, TRAYREC_PUNCH)), &v))
                put_at<BYTE>(pDevOption, tray_at(t, TRAYREC_PUNCH), BYTE(v));
        }
        // A tray gets either the profile number and name or the loaded entry's name. On profile
        // models the name at kTrayPaperNameAt is not written here.
        if (m->bMediaPaperProfile) {
            put_at<SHORT>(pDevOption, tray_at(t, TRAYREC_PROFILE_NO), SHORT(r.wProfileNo));
            put_wide128(pDevOption, tray_at(t, TRAYREC_PROFILE_NAME), r.szProfileName);
        } else {
            put_wide128(pDevOption, tray_at(t, kTrayPaperNameAt), r.szLoadedEntryName);
        }
        // The unit is looked up without tray_value, so the built-in default is not consulted; a
        // failed lookup keeps the old unit.
        if (m->nDlg_DefaultMediaType == 2) {
            const FieldText<32> k(r.szWeightUnit);
            LONG v;
            if (FindOptionItemValue(m->pWeightUnitDoc, k.text, &v))
                put_at<BYTE>(pDevOption, tray_at(t, TRAYREC_WEIGHT_UNIT), BYTE(v));
        }
        if (IsMediaColorNameAvail())
            put_wide128(pDevOption, tray_at(t, TRAYREC_COLOR_NAME), r.szColorName);
    }
}

// Rebuilds the process's list of custom papers from the device. If the export, the address, the
// memory or the answer is missing, it returns before the rebuild, so the previous list stays.
void AcquireDevCustomPapers(const char* pszAddress, HANDLE hPrinter)
{
    const HMODULE hD = DDProcModule();
    auto fn = hD ? reinterpret_cast<PFN_DDProc_InfinitePaperStatus>(GetProcAddress(hD, "DDProc_InfinitePaperStatus"))
                 : nullptr;
    if (!fn || !pszAddress)
        return;
    // Zeroed memory matters: the loop and the list builder below get the whole array, not the
    // returned count, so entries the call did not fill must read as empty.
    auto* items = static_cast<DevCustomPaperItem*>(
        HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, DEV_CUSTOM_ITEMS * sizeof(DevCustomPaperItem)));
    if (!items)
        return;
    char community[SNMP_COMMUNITY_CB] = {};
    GetSnmpReadCommunity(hPrinter, community, sizeof community);
    int count = DEV_CUSTOM_ITEMS;
    if (fn(pszAddress, &count, items, community)) {
        // The answer's names are read within their fields.
        for (DWORD i = 0; i < DEV_CUSTOM_ITEMS; ++i)
            items[i].szName[sizeof items[i].szName - 1] = 0;
        BuildDevCustomPaperList(items);
    }
    CipherWipe(community, sizeof community);
    HeapFree(GetProcessHeap(), 0, items);
}

// Saves the list itself, then adds its papers to the printer's custom paper record. That record is
// read first and written back whole, so the entries it already had are carried along.
void StoreDevCustomPapers(HANDLE hPrinter)
{
    SaveDevCustomPaperList(hPrinter);
    const PrinterDataStore store = PrinterDataOf(hPrinter);
    dmode::CustomPaperData rec{};
    dmode::GetPrinterCustomPaperData(store, &rec);
    dmode::AppendModelUserPapers(dmode::ProcessPaperCatalog(), &rec, g_DevCustomPaperList);
    dmode::SetPrinterCustomPaperData(store, rec);
}

// Custom papers are fetched, assigned and stored before the tray values are mapped. Without the
// fetch, or on a model lacking support for it, the mapping still runs.
void MapDevTrayAnswers(HANDLE hPrinter, const char* pszAddress, BOOL bFetchCustomPapers,
                       const DevOptionRequest* pReq, DevOption* pDevOption, SheetWorkArea* pWork)
{
    if (!pReq || !pReq->cTrays || !pReq->pTrays)
        return;
    const UiDeviceModel* m = pUiDeviceModel;
    if (bFetchCustomPapers && m && m->bSetCustomPaper_Device) {
        AcquireDevCustomPapers(pszAddress, hPrinter);
        for (DWORD i = 0; i < pReq->cTrays && i < DEVDMODE_TRAYS; ++i) {
            const FieldText<128> name(pReq->pTrays[i].szCustomPaper);
            // Tray numbers start at 1 here while the answers are indexed from 0, so answer 0 goes
            // to tray 1.
            AssignDevCustomPaperTray(int(i + 1), name.text);
        }
        // While a save is pending in the work area, or when there is no work area, the new list
        // stays in memory and nothing is written to the printer.
        if (pWork && !pWork->bCustomPaperSavePending)
            StoreDevCustomPapers(hPrinter);
    }
    MapDevTrayValues(pReq, pDevOption);
}

void ResetInserterTrayEntries(DevOption* pDevOption)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!pDevOption || !m || !m->bUsePITrayDeviceInfo)
        return;
    // Without a "Punch_OFF" entry in the model's list the punch byte falls back to 0.
    const OptionItem* off = find_item(m->pMediaPrePunched, [](const OptionItem* i) { return key_is(i, "Punch_OFF"); });
    const BYTE punch = off ? BYTE(off->value) : 0;
    for (DWORD t = 0; t < DEVDMODE_TRAYS; ++t) {
        TraySetting& e = pDevOption->TraySetting[t];
        // Only the first six characters are compared, so a key with a suffix after "PITray" or
        // "PBTray" matches too. Entries of other trays keep their values.
        if (std::memcmp(e.szTrayKey, "PITray", 6) != 0 && std::memcmp(e.szTrayKey, "PBTray", 6) != 0)
            continue;
        put_at<SHORT>(pDevOption, tray_at(t, TRAYREC_COLOR), SHORT(-1));
        put_at<BYTE>(pDevOption, tray_at(t, TRAYREC_PUNCH), punch);
        std::memset(reinterpret_cast<BYTE*>(pDevOption) + tray_at(t, TRAYREC_COLOR_NAME), 0, 128 * sizeof(WCHAR));
    }
}

// Sets a tray's flag to 1 when its name begins with a zero character, else 0. The flags describe
// the names at the time of the call, so it has to run again after names change.
void MarkEmptyTrayNames(DevOption* pDevOption)
{
    if (!pDevOption)
        return;
    for (DWORD t = 0; t < DEVDMODE_TRAYS; ++t) {
        const WCHAR first = get_at<WCHAR>(pDevOption, tray_at(t, kTrayPaperNameAt));
        put_at<SHORT>(pDevOption, kTrayNameEmptyAt + t * sizeof(SHORT), SHORT(first == 0 ? 1 : 0));
    }
}

// Keeps the numbered in-tray options consistent after row nRow changed: enabling tray n enables
// the lower numbers, and disabling it disables the higher ones. With trays 1 to 4, enabling 3 also
// enables 1 and 2, while disabling 2 also disables 3 and 4.
BOOL SyncInTrayOptions(DevOption* pDevOption, DWORD nRow)
{
    const DeviceOptionDef* changed = option_row(nRow);
    if (!pDevOption || !changed)
        return FALSE;
    const int n = intray_number(*changed);
    if (n < 0)
        return FALSE;
    const OptionItem* chosen = choice_at(*changed, get_at<DWORD>(pDevOption, offsetof(DevOption, dwDeviceOptionIndex) + nRow * 4));
    // Anything but a choice beginning with "Ena" counts as disabling, including a stored position
    // that matches no choice.
    const bool enable = chosen && _strnicmp(chosen->key, "Ena", 3) == 0;
    BOOL any = FALSE;
    for (DWORD i = 0; i < DEVDMODE_DEVICE_OPTIONS; ++i) {
        const DeviceOptionDef* d = option_row(i);
        if (!d)
            break;
        // The changed row is given -1 so that the test below skips it; rows that are not in-trays
        // drop out the same way.
        const int k = i == nRow ? -1 : intray_number(*d);
        if (k < 0 || (enable ? k >= n : k <= n))
            continue;
        // Each row has its own choice list, so the position is looked up per row. A row without a
        // matching choice is left as it is.
        const LONG pos = first_with_prefix(*d, enable ? "Ena" : "Dis");
        if (pos < 0)
            continue;
        const size_t at = offsetof(DevOption, dwDeviceOptionIndex) + i * 4;
        // Only real differences are written and reported, so TRUE means that at least one row
        // other than nRow changed.
        if (get_at<DWORD>(pDevOption, at) != DWORD(pos)) {
            put_at<DWORD>(pDevOption, at, DWORD(pos));
            any = TRUE;
        }
    }
    return any;
}

// Gives the code of the first choice that is currently selected, or 0 when the block is null or
// none of the four matches.
DWORD GetDevAuthTypeCode(const DevOption* pDevOption)
{
    if (!pDevOption)
        return 0;
    static const struct {
        const char* key;
        DWORD code;
    } kCodes[] = {{"DevUserAuthentic_Dis", 1}, {"DevUserAuthentic_GeneralSV", 2}, {"DevUserAuthentic_Engin", 3},
                  {"DevUserAuthentic_InterSV", 4}};
    for (const auto& c : kCodes)
        if (IsDevOptionValue(pDevOption->dwDeviceOptionIndex, "DevUserAuthentication", c.key))
            return c.code;
    return 0;
}

BOOL BuildDevWebPageUrl(BYTE nViewmark, const char* pszAddress, LPWSTR pszUrl, DWORD cchUrl)
{
    // A URL is built only for nViewmark 0 and a non-empty address; otherwise pszUrl is left
    // untouched.
    if (nViewmark != 0 || !pszAddress || !pszAddress[0])
        return FALSE;
    // The address is cut to 64 characters, and the zeroed 65th byte terminates it.
    char address[65] = {};
    std::memcpy(address, pszAddress, strnlen(pszAddress, 64));
    return BuildPrinterInfoUrl(address, pszUrl, cchUrl);
}
