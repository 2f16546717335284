// The per-user printer key: reaching the caller's own hive, the key path of a printer, and the
// lists kept under it. Everything read from the registry is treated as untrusted: counts are
// capped at what the tables hold and every text read into a fixed field is terminated.
#include "common/registry_lists.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/printer_key_name.h"
#include "common/stored_count.h"
#include "common/remote_printer.h"
#include "plat/win.h"

namespace {

// Counts at most cap characters, so a fixed field that fills its whole array without a terminator
// is never read past its end. SaveInterSheetList relies on this for the list name.
size_t wlen(const WCHAR* p, size_t cap) {
    size_t n = 0;
    while (n < cap && p[n]) ++n;
    return n;
}

// A spooler answer of any level, grown until it fits; empty on failure.
std::vector<BYTE> printer_info(HANDLE hPrinter, DWORD level) {
    // The caller gets the whole buffer, not just the bytes the spooler filled, so a successful
    // answer is at least 512 bytes long and a PRINTER_INFO header can be copied from it without a
    // size check.
    std::vector<BYTE> buf(512);
    for (int tries = 0; tries < 4; ++tries) {
        DWORD need = 0;
        // The text pointers in the answer point into this same buffer. Returning the vector keeps
        // its heap block, so they stay valid for as long as the caller holds the vector, and no
        // longer.
        if (GetPrinterW(hPrinter, level, buf.data(), DWORD(buf.size()), &need)) return buf;
        // Only a request for more room than was offered is worth another try. Any other error, or
        // a needed size that already fits, would fail the same way again. The limit of four tries
        // covers an answer that keeps growing between calls.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= buf.size()) break;
        buf.assign(need, 0);
    }
    return {};
}

// "Software\<vendor>\<driver>\<printer>" with the printer part as the caller gives it.
std::u16string user_key(const std::u16string& driver, const std::u16string& printerPart) {
    // The vendor word is fetched on each call and not kept in the path code, so a path built
    // before LoadUserKeyVendorWord has set the word can name a different key from one built after
    // it.
    return u"Software\\" + std::u16string(GetUserKeyVendorWord()) + u"\\" + driver + u"\\" + printerPart;
}

// Succeeds only for a value of exactly four bytes. On failure *pValue is left as it was, which
// lets callers keep a default in it.
bool read_dword(HKEY hKey, LPCWSTR pszName, DWORD* pValue) {
    DWORD v = 0, cb = sizeof v, type = 0;
    if (RegQueryValueExW(hKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb) != ERROR_SUCCESS ||
        cb != sizeof v)
        return false;
    *pValue = v;
    return true;
}

bool write_dword(HKEY hKey, LPCWSTR pszName, DWORD v) {
    return RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) == ERROR_SUCCESS;
}

// Appends n in decimal without padding, because the row number is part of the value name. The
// profile lists count their rows from 0 (RGBSc0, RGBSc1), the inter-sheet rows from 1
// (ISPageListData1), and a reader and its writer must use the same base.
std::u16string numbered(const WCHAR* prefix, DWORD n) {
    char digits[16];
    int len = 0;
    // The digits come out lowest first and are appended in reverse: 120 is stored as 0, 2, 1 and
    // read back as "120". Testing after the first pass makes 0 give "0" and not an empty suffix,
    // and the ten digits of the largest DWORD fit the buffer.
    do {
        digits[len++] = char('0' + n % 10);
        n /= 10;
    } while (n);
    std::u16string s = prefix;
    while (len) s += char16_t(digits[--len]);
    return s;
}

// Where one profile list lives: the subkey under the printer's user key, the value holding the row
// count, and the prefix of the row value names. The getter and the setter of a list share one of
// these, so they cannot drift apart.
struct ProfileListNames {
    const WCHAR* subKey;
    const WCHAR* countName;
    const WCHAR* prefix;
};
const ProfileListNames kRgbSource = {u"Printer Resident\\RGB Source Profiles", u"RGBScNum", u"RGBSc"};
const ProfileListNames kSimulation = {u"Printer Resident\\Simulation Profiles", u"ICCSmNum", u"ICCSm"};
const ProfileListNames kDestination = {u"Printer Resident\\Destination Profiles", u"DESTiNum", u"DESTi"};

// Fails only for a null argument or when memory runs out. A printer without the key still yields
// TRUE and an allocated list, which the caller then owns and releases with LocalFree.
BOOL get_profiles(HANDLE hPrinter, const ProfileListNames& names, ProfileEntry** ppList, DWORD* pCount) {
    if (!ppList || !pCount) return FALSE;
    // Room for the full PROFILE_LIST_MAX is taken at once and zero-filled, so the capped count
    // below cannot index past the end and the unused rows stay blank.
    auto* list = static_cast<ProfileEntry*>(LocalAlloc(LPTR, PROFILE_LIST_MAX * sizeof(ProfileEntry)));
    *ppList = list;
    if (!list) return FALSE;
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return TRUE;
    path += u"\\";
    path += names.subKey;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return TRUE;
    DWORD wanted = 0;
    if (ReadStoredCount(hKey, names.countName, PROFILE_LIST_MAX, &wanted) == ERROR_SUCCESS) {
        DWORD read = 0;
        // The first row that cannot be read ends the list, so the rows handed out are contiguous.
        // With a stored count of 5 and RGBSc2 missing, the caller gets rows 0 and 1 and a count of
        // 2.
        while (read < wanted && ReadExactValue(hKey, numbered(names.prefix, read).c_str(), &list[read], sizeof *list)) {
            list[read].szProfileName[40] = 0;
            list[read].szDownloadName[40] = 0;
            ++read;
        }
        *pCount = read;
    }
    RegCloseKey(hKey);
    return TRUE;
}

// Each row is stored as the raw bytes of a ProfileEntry, so a change to that struct's layout makes
// the stored rows unreadable or wrong. A count of 0 is valid, even with a null list, and empties
// the stored list.
BOOL set_profiles(HANDLE hPrinter, const ProfileListNames& names, const ProfileEntry* pList, DWORD count) {
    if (count && !pList) return FALSE;
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return FALSE;
    path += u"\\";
    path += names.subKey;
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The count goes to 0 first and to its value last: a save that fails among the rows reads
    // back as an empty list, never as new rows mixed with the old list's.
    bool ok = write_dword(hKey, names.countName, 0);
    for (DWORD i = 0; ok && i < count; ++i)
        ok = RegSetValueExW(hKey, numbered(names.prefix, i).c_str(), 0, REG_BINARY,
                            reinterpret_cast<const BYTE*>(&pList[i]), sizeof *pList) == ERROR_SUCCESS;
    // Rows of a longer earlier list are not deleted; the count alone hides them. Going from 5 rows
    // to 3 leaves the values numbered 3 and 4 in the key, where get_profiles does not reach them.
    if (ok) ok = write_dword(hKey, names.countName, count);
    RegCloseKey(hKey);
    return ok;
}

// PaperProfileDefault, opened without creating it.
HKEY open_paper_profile(HANDLE hPrinter, REGSAM sam) {
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return nullptr;
    path += u"\\PaperProfileDefault";
    HKEY hKey = nullptr;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, sam, &hKey) == ERROR_SUCCESS ? hKey : nullptr;
}

BOOL get_paper_profile(HANDLE hPrinter, LPCWSTR pszName, DWORD* pValue) {
    if (!pValue) return FALSE;
    HKEY hKey = open_paper_profile(hPrinter, KEY_READ);
    if (!hKey) return FALSE;
    const bool ok = read_dword(hKey, pszName, pValue);
    RegCloseKey(hKey);
    return ok;
}

// Because the key is opened and not created, a write fails until InitPaperProfileDefault has made
// the key for this printer and user.
BOOL set_paper_profile(HANDLE hPrinter, LPCWSTR pszName, DWORD v) {
    HKEY hKey = open_paper_profile(hPrinter, KEY_SET_VALUE);
    if (!hKey) return FALSE;
    const bool ok = write_dword(hKey, pszName, v);
    RegCloseKey(hKey);
    return ok;
}

}  // namespace

BOOL IsRemotePrinter(HANDLE hPrinter) {
    std::vector<BYTE> b = printer_info(hPrinter, 4);
    if (b.empty()) return FALSE;
    PRINTER_INFO_4W i;
    // The struct is copied out, but its name pointer still refers to the bytes in b, so b has to
    // outlive the test below.
    std::memcpy(&i, b.data(), sizeof i);
    return i.pPrinterName ? IsRemotePrinterName(i.pPrinterName) : FALSE;
}

BOOL IsRemotePrinterName(LPCWSTR pszPrinter) { return PrinterNameIsRemote(pszPrinter); }

// pszBuf must have room for USER_KEY_NAME_CCH characters. That size is passed on as the limit and
// cannot be checked here.
DWORD GetUserKeyPrinterPath(LPCWSTR pszPrinter, LPWSTR pszBuf) {
    if (!pszPrinter || !pszBuf) return ERROR_INVALID_PARAMETER;
    return GetPrinterKeyName(pszPrinter, nullptr, pszBuf, USER_KEY_NAME_CCH);
}

// List numbers run from 1 to INTERSHEET_LISTS, and number 2 opens the subkey "InterSheetList2" of
// the printer's key. Null stands for a bad argument as well as for a key that cannot be opened.
// The caller closes the key.
HKEY OpenInterSheetListKey(LPCWSTR pszPrinter, LPCWSTR pszDriver, int n) {
    if (!pszDriver || !*pszDriver || n < 1 || n > INTERSHEET_LISTS) return nullptr;
    WCHAR part[USER_KEY_NAME_CCH];
    if (GetUserKeyPrinterPath(pszPrinter, part) != ERROR_SUCCESS || !part[0]) return nullptr;
    const std::u16string path = user_key(pszDriver, part) + numbered(u"\\InterSheetList", DWORD(n));
    HKEY hKey = nullptr;
    return OpenUserRegistryKey(path.c_str(), &hKey) == ERROR_SUCCESS ? hKey : nullptr;
}

// Returns null only when memory runs out; a key that cannot be opened gives a zeroed list with no
// rows. The result belongs to the caller and goes back through FreeInterSheetList, which also
// releases the rows.
InterSheetList* LoadInterSheetList(LPCWSTR pszPrinter, LPCWSTR pszDriver, int n) {
    auto* list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    if (!list) return nullptr;
    HKEY hKey = OpenInterSheetListKey(pszPrinter, pszDriver, n);
    if (!hKey) return list;
    DWORD cb = sizeof list->InterSheetListName, type = 0;
    if (RegQueryValueExW(hKey, u"InterSheetListName", nullptr, &type, reinterpret_cast<BYTE*>(list->InterSheetListName),
                         &cb) != ERROR_SUCCESS || type != REG_SZ)
        std::memset(list->InterSheetListName, 0, sizeof list->InterSheetListName);
    // A registry string may be stored without its terminator and may fill the whole field, so the
    // last character is forced to 0.
    list->InterSheetListName[INTERSHEET_NAME_CCH - 1] = 0;
    DWORD stored = 0;
    ReadStoredCount(hKey, u"ISPageListNum", INTERSHEET_MAX_ROWS, &stored);
    if (stored) {
        auto* rows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, size_t(stored) * sizeof(ISPageListData)));
        if (!rows) {
            RegCloseKey(hKey);
            GlobalFree(list);
            return nullptr;
        }
        DWORD read = 0;
        while (read < stored && ReadExactValue(hKey, numbered(u"ISPageListData", read + 1).c_str(), &rows[read], sizeof *rows)) {
            TerminateRowTexts(rows[read]);
            ++read;
        }
        // The count becomes the number of rows really read, and pRows stays null when there are
        // none. That keeps the pair in the state SaveInterSheetList demands: a count above 0
        // always comes with rows.
        list->ISPageListNum = read;
        if (read) list->pRows = rows;
        else GlobalFree(rows);
    }
    ReadExactValue(hKey, u"TabSettingData1", list->TabSettingData1, INTERSHEET_TAB_BYTES);
    ReadExactValue(hKey, u"TabSettingData2", list->TabSettingData2, INTERSHEET_TAB_BYTES);
    RegCloseKey(hKey);
    ClampTabCounts(list);
    return list;
}

// Brings the tab count in both blocks into 1 to INTERSHEET_MAX_TABS: 0 or a negative number
// becomes 1, and a larger one becomes the maximum. A block that is still all zeros therefore comes
// out with one tab.
void ClampTabCounts(InterSheetList* pList) {
    if (!pList) return;
    for (BYTE* block : {pList->TabSettingData1, pList->TabSettingData2}) {
        LONG n = 0;
        // The count sits at a byte offset inside a plain byte block, so it is copied out and back
        // and not accessed through a LONG pointer, which would need alignment.
        std::memcpy(&n, block + INTERSHEET_TAB_COUNT_AT, sizeof n);
        n = n < 1 ? 1 : n > INTERSHEET_MAX_TABS ? INTERSHEET_MAX_TABS : n;
        std::memcpy(block + INTERSHEET_TAB_COUNT_AT, &n, sizeof n);
    }
}

BOOL SaveInterSheetList(LPCWSTR pszPrinter, LPCWSTR pszDriver, int n, const InterSheetList* pList) {
    if (!pList || (pList->ISPageListNum && !pList->pRows)) return FALSE;
    HKEY hKey = OpenInterSheetListKey(pszPrinter, pszDriver, n);
    if (!hKey) return FALSE;
    // The length stops one short of the field, so the zeroed copy below always keeps a terminator.
    // The size written includes that terminator, as REG_SZ data should.
    const size_t nameLen = wlen(pList->InterSheetListName, INTERSHEET_NAME_CCH - 1);
    WCHAR name[INTERSHEET_NAME_CCH] = {};
    std::memcpy(name, pList->InterSheetListName, nameLen * sizeof(WCHAR));
    // As with the profile lists: the count is 0 while the rows change, so a save that fails
    // part way reads back as an empty list rather than new rows under the old count.
    bool ok = write_dword(hKey, u"ISPageListNum", 0);
    ok = ok && RegSetValueExW(hKey, u"InterSheetListName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                              DWORD((nameLen + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
    for (DWORD i = 0; ok && i < pList->ISPageListNum; ++i)
        ok = RegSetValueExW(hKey, numbered(u"ISPageListData", i + 1).c_str(), 0, REG_BINARY,
                            reinterpret_cast<const BYTE*>(&pList->pRows[i]), sizeof(ISPageListData)) == ERROR_SUCCESS;
    ok = ok && write_dword(hKey, u"ISPageListNum", pList->ISPageListNum);
    ok = ok && RegSetValueExW(hKey, u"TabSettingData1", 0, REG_BINARY, pList->TabSettingData1, INTERSHEET_TAB_BYTES) ==
                   ERROR_SUCCESS;
    ok = ok && RegSetValueExW(hKey, u"TabSettingData2", 0, REG_BINARY, pList->TabSettingData2, INTERSHEET_TAB_BYTES) ==
                   ERROR_SUCCESS;
    RegCloseKey(hKey);
    return ok;
}

// Releases the rows before the list that points to them. Both must come from GlobalAlloc, as
// LoadInterSheetList makes them.
void FreeInterSheetList(InterSheetList* pList) {
    if (!pList) return;
    if (pList->pRows) GlobalFree(pList->pRows);
    GlobalFree(pList);
}

BOOL GetRGBSourceProfileList(HANDLE h, ProfileEntry** pp, DWORD* pc) { return get_profiles(h, kRgbSource, pp, pc); }
BOOL GetSimulationProfileList(HANDLE h, ProfileEntry** pp, DWORD* pc) { return get_profiles(h, kSimulation, pp, pc); }
BOOL GetDestinationProfileList(HANDLE h, ProfileEntry** pp, DWORD* pc) { return get_profiles(h, kDestination, pp, pc); }
BOOL SetRGBSourceProfileList(HANDLE h, const ProfileEntry* p, DWORD c) { return set_profiles(h, kRgbSource, p, c); }
BOOL SetSimulationProfileList(HANDLE h, const ProfileEntry* p, DWORD c) { return set_profiles(h, kSimulation, p, c); }
BOOL SetDestinationProfileList(HANDLE h, const ProfileEntry* p, DWORD c) { return set_profiles(h, kDestination, p, c); }

// The model's default is returned whenever there is no usable stored value: no key path, no key,
// or a value that is not four bytes long. A stored DWORD is handed back as signed, so 0xFFFFFFFF
// reads as -1.
LONG GetExcelJobCtrl(HANDLE hPrinter, LONG lModelDefault) {
    std::u16string path;
    HKEY hKey = nullptr;
    if (!BuildUserPrinterKeyPath(hPrinter, &path) || RegOpenKeyW(HKEY_CURRENT_USER, path.c_str(), &hKey) != ERROR_SUCCESS)
        return lModelDefault;
    DWORD v = 0;
    const bool ok = read_dword(hKey, u"ExcelJobCtrl", &v);
    RegCloseKey(hKey);
    return ok ? LONG(v) : lModelDefault;
}

BOOL SetExcelJobCtrl(HANDLE hPrinter, DWORD dwValue) {
    std::u16string path;
    HKEY hKey = nullptr;
    if (!BuildUserPrinterKeyPath(hPrinter, &path) || RegOpenKeyW(HKEY_CURRENT_USER, path.c_str(), &hKey) != ERROR_SUCCESS)
        return FALSE;
    const bool ok = write_dword(hKey, u"ExcelJobCtrl", dwValue);
    RegCloseKey(hKey);
    return ok;
}

// Creates the key and fills in only what is missing, so it can run again without losing the user's
// answers. A flag is set to TRUE when its value was written here and is otherwise left alone, so
// the caller clears the flags beforehand. Null flags are allowed.
BOOL InitPaperProfileDefault(HANDLE hPrinter, BOOL* pbPaper, BOOL* pbWidth, BOOL* pbHeight, BOOL* pbFeed) {
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return FALSE;
    path += u"\\PaperProfileDefault";
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const struct { LPCWSTR name; BOOL* flag; } values[] = {
        {u"OutPaperSizeValue", pbPaper},
        {u"OutCustomPaperSizeWidthValue", pbWidth},
        {u"OutCustomPaperSizeHeightValue", pbHeight},
        {u"FeedDirectionValue", pbFeed},
    };
    bool ok = true;
    for (const auto& v : values) {
        DWORD cur = 0;
        // A value that reads as a DWORD is kept whatever it holds, 0 included. One of another
        // length counts as missing and is replaced by 0.
        if (read_dword(hKey, v.name, &cur)) continue;
        // A failed write does not stop the loop: the remaining values still get their defaults,
        // and only the result reports the failure.
        if (!write_dword(hKey, v.name, 0)) ok = false;
        else if (v.flag) *v.flag = TRUE;
    }
    RegCloseKey(hKey);
    return ok;
}

BOOL GetOutPaperSizeDefault(HANDLE h, DWORD* p) { return get_paper_profile(h, u"OutPaperSizeValue", p); }
BOOL GetFeedDirectionDefault(HANDLE h, DWORD* p) { return get_paper_profile(h, u"FeedDirectionValue", p); }
BOOL GetOutCustomPaperWidthDefault(HANDLE h, DWORD* p) { return get_paper_profile(h, u"OutCustomPaperSizeWidthValue", p); }
BOOL GetOutCustomPaperHeightDefault(HANDLE h, DWORD* p) {
    return get_paper_profile(h, u"OutCustomPaperSizeHeightValue", p);
}
BOOL SetOutPaperSizeDefault(HANDLE h, DWORD v) { return set_paper_profile(h, u"OutPaperSizeValue", v); }
BOOL SetFeedDirectionDefault(HANDLE h, DWORD v) { return set_paper_profile(h, u"FeedDirectionValue", v); }
BOOL SetOutCustomPaperWidthDefault(HANDLE h, DWORD v) { return set_paper_profile(h, u"OutCustomPaperSizeWidthValue", v); }
BOOL SetOutCustomPaperHeightDefault(HANDLE h, DWORD v) {
    return set_paper_profile(h, u"OutCustomPaperSizeHeightValue", v);
}

// Adds up the data as little-endian DWORDs, modulo 2^32, starting from the length so that trailing
// zero bytes still change the result. The six bytes 01 00 00 00 02 01 give 6 + 1 + 258 = 265.
// Swapping two whole words gives the same sum.
DWORD CalcRegListChecksum(const void* pData, DWORD cbData) {
    if (!pData) return 0;
    const auto* b = static_cast<const BYTE*>(pData);
    DWORD sum = cbData;
    // Whole words first: the cached lists are read on every page activation. Aligned data on a
    // little-endian host is summed as it lies.
    const DWORD whole = cbData & ~3u;
    if (std::endian::native == std::endian::little && reinterpret_cast<uintptr_t>(b) % alignof(DWORD) == 0) {
        const auto* w = reinterpret_cast<const DWORD*>(b);
        for (DWORD i = 0, n = whole / 4; i < n; ++i) sum += w[i];
    } else {
        // Builds the same little-endian words byte by byte, so the sum does not depend on the
        // buffer's alignment or the host: 01 02 00 00 counts as 513 in either branch.
        for (DWORD i = 0; i < whole; i += 4)
            sum += DWORD(b[i]) | DWORD(b[i + 1]) << 8 | DWORD(b[i + 2]) << 16 | DWORD(b[i + 3]) << 24;
    }
    // Runs at most once, for the one to three bytes left over. They are padded with zeros in a
    // local word, so nothing beyond cbData is read.
    for (DWORD i = whole; i < cbData; i += 4) {
        BYTE w[4] = {};
        std::memcpy(w, b + i, cbData - i < 4 ? cbData - i : 4);
        sum += DWORD(w[0]) | DWORD(w[1]) << 8 | DWORD(w[2]) << 16 | DWORD(w[3]) << 24;
    }
    return sum;
}
