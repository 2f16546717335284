// Factory presets: the model's list of preset files, their display texts, and installing them into
// a printer's shared store once.
#include "dproc/stores/presets/factory_presets.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/module_path.h"
#include "common/user_keys.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "plat/spooler.h"
#include "plat/text.h"

namespace {

constexpr WCHAR kMonoSuffix[] = u" Mono";
constexpr size_t kMonoSuffixCch = 5;

// Case is ignored for ASCII letters only: the names of the font table are 8-bit texts in the
// block's code page, whose second bytes must not be folded.
bool AsciiEqualNoCase(const char* a, const char* b, size_t n)
{
    // Compares at most n bytes and ends at a common terminator. Callers that pass 31 for a 32-byte
    // field leave its last byte out, so an unterminated field is not read past its end.
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
        if (!x) return true;
    }
    return true;
}

// A wide field of a packed watermark record, copied by bytes: neither record need be aligned.
void CopyWatermarkText(WMInfo* dst, const WMInfo* src, size_t offset, size_t cch, size_t maxChars)
{
    // The buffer must hold the largest field passed, the 129 units of szWmkStr. Units from
    // maxChars on are zeroed before the copy back, so the target ends with a terminator even if
    // the source field has none.
    WCHAR buf[160] = {};
    std::memcpy(buf, reinterpret_cast<const BYTE*>(src) + offset, cch * sizeof(WCHAR));
    for (size_t i = maxChars; i < cch; ++i) buf[i] = 0;
    std::memcpy(reinterpret_cast<BYTE*>(dst) + offset, buf, cch * sizeof(WCHAR));
}

// A text field of a packed header, copied first: the header may lie at any address.
std::u16string WideField(const void* field, size_t cch)
{
    // cch may be at most 64; a field without a terminator gives all its cch units.
    WCHAR buf[64] = {};
    std::memcpy(buf, field, cch * sizeof(WCHAR));
    return std::u16string(buf, std::find(buf, buf + cch, u'\0'));
}

// Frees the document on each way out of a function, early returns included.
struct DocHolder {
    SettingDoc* d = nullptr;
    ~DocHolder()
    {
        if (d) FreeSettingDoc(d);
    }
};

struct TableHolder {
    FactoryPresetTable* t = nullptr;
    ~TableHolder() { FreeFactoryPresetTable(t); }
};

struct WrxHolder {
    WrxFile* f = nullptr;
    ~WrxHolder()
    {
        if (f) CloseWrxFile(f);
    }
};

}  // namespace

// Finds the preset's watermark by key among the factory ones and takes over the title, text and
// font name from there; the record's other fields stay as the preset has them. An empty key or one
// without a match leaves the block as it is.
void LocalizePresetWatermark(OEMDEV* pBlk)
{
    if (!pBlk || !pBlk->WmkInfo.szKey[0]) return;
    char key[32];
    std::memcpy(key, pBlk->WmkInfo.szKey, sizeof key);
    key[31] = 0;
    for (int n = 0; n < FACTORY_WM_MAX && g_FactoryWatermarks.aInfo[n].szKey[0]; ++n) {
        const WMInfo& w = g_FactoryWatermarks.aInfo[n];
        if (!AsciiEqualNoCase(key, w.szKey, 31)) continue;
        CopyWatermarkText(&pBlk->WmkInfo, &w, offsetof(WMInfo, szWmkTitle), 32, 31);
        CopyWatermarkText(&pBlk->WmkInfo, &w, offsetof(WMInfo, szWmkStr), 129, 128);
        CopyWatermarkText(&pBlk->WmkInfo, &w, offsetof(WMInfo, szFontName), 32, 31);
        return;
    }
}

// Rebuilds the substitution table from the built-in one: rows whose TrueType name is known there
// stay, in the preset's order, and take the built-in row's data; others drop out. With the
// built-in rows B, A and the preset's A, X, B, keep becomes 1, 0 and two rows remain, A and B.
void LocalizePresetFontSubst(OEMDEV* pBlk)
{
    if (!pBlk) return;
    const OEMDEV& known = BuiltInDefaultOEMDev;
    // 27 is the size of keep and the limit of the rows read, so a larger count in the block cannot
    // lead past them.
    const DWORD nKnown = known.SubFontEntryNum < 27 ? known.SubFontEntryNum : 27;
    const DWORD nHave = pBlk->SubFontEntryNum < 27 ? pBlk->SubFontEntryNum : 27;
    DWORD keep[27];
    DWORD nKeep = 0;
    for (DWORD i = 0; i < nHave; ++i)
        for (DWORD j = 0; j < nKnown; ++j)
            if (AsciiEqualNoCase(pBlk->SubTTFontName[i], known.SubTTFontName[j], 31)) {
                keep[nKeep++] = j;
                break;
            }
    // keep holds indexes into the built-in table, so the block's own names are no longer needed
    // and can be cleared. This also empties the rows behind the new count.
    std::memset(pBlk->SubTTFontName, 0, sizeof pBlk->SubTTFontName);
    std::memset(pBlk->bySubPrnFontIndex, 0, sizeof pBlk->bySubPrnFontIndex);
    std::memset(pBlk->SubPrnFontName, 0, sizeof pBlk->SubPrnFontName);
    std::memset(pBlk->SubTTFontNameNumber, 0, sizeof pBlk->SubTTFontNameNumber);
    for (DWORD k = 0; k < nKeep; ++k) {
        const DWORD j = keep[k];
        std::memcpy(pBlk->SubTTFontName[k], known.SubTTFontName[j], 32);
        pBlk->bySubPrnFontIndex[k] = known.bySubPrnFontIndex[j];
        std::memcpy(pBlk->SubPrnFontName[k], known.SubPrnFontName[j], 32);
        // Moved by bytes through a local, so neither element has to be aligned.
        LONG number;
        std::memcpy(&number, &known.SubTTFontNameNumber[j], sizeof number);
        std::memcpy(&pBlk->SubTTFontNameNumber[k], &number, sizeof number);
    }
    pBlk->SubFontEntryNum = WORD(nKeep);
}

// Loads the preset file, passes the texts of the matching table row to the read of its header, and
// renders header and block into a fresh document that becomes the preset. The caller owns the
// result and frees it with FreePreset; null means that a step failed.
EasySetPreset* BuildFactoryPreset(LPCWSTR pszPath, const FactoryPresetTable* pTable, LPCSTR pszKey)
{
    if (!pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DocHolder file{LoadSettingDoc(pszPath)};
    if (!file.d) return nullptr;
    FactoryPresetNames names = {};
    const FactoryPresetNames* pNames = nullptr;
    if (pTable && pszKey)
        for (DWORD i = 0; i < pTable->nCount; ++i) {
            const FactoryPresetText& row = pTable->pRows[i];
            if (!AsciiEqualNoCase(row.szKey, pszKey, sizeof row.szKey)) continue;
            std::memcpy(names.name, row.szName, sizeof names.name);
            std::memcpy(names.comment, row.szComment, sizeof names.comment);
            pNames = &names;
            break;
        }

    SettingHeader h;
    InitPresetHeader(&h, u"", u"", u"");
    BOOL localised = FALSE;
    if (!SerializeDriverInfo(FALSE, file.d, pNames, &h, &localised)) return nullptr;
    std::memset(h.restore, 0, sizeof h.restore);
    h.defaultMarker = h.iconShown = h.iconNumber = 0;

    auto blk = std::make_unique<OEMDEV>(BuiltInDefaultOEMDev);
    BYTE all[PRESET_RESTORE_FLAGS];
    std::memset(all, 1, sizeof all);
    if (!SerializeOEMDev(FALSE, file.d, 0, blk.get(), all, nullptr)) return nullptr;
    // The flag comes from reading the header. When it is set, the header takes the driver's
    // language tag, and the watermark texts and font rows must follow from the driver's own
    // tables.
    if (localised) {
        WCHAR tag[8] = {};
        lstrcpynW(tag, GetLanguageTag(), 8);
        std::memcpy(h.language, tag, sizeof h.language);
        LocalizePresetWatermark(blk.get());
        LocalizePresetFontSubst(blk.get());
    }

    // The preset's text holds the header and the block only: a factory preset brings no lists.
    DocHolder body{CreateSettingDoc()};
    if (!body.d || !SerializeDriverInfo(TRUE, body.d, nullptr, &h, nullptr) ||
        !SerializeOEMDev(TRUE, body.d, 0, blk.get(), nullptr, nullptr))
        return nullptr;
    return PresetFromSettingDoc(body.d);
}

BOOL WriteFirstOEMDev(HANDLE hPrinter, const EasySetPreset* pPreset)
{
    // The text is UTF-16 and its length is in bytes, so an odd length is refused; 10 bytes are 5
    // units for the parser.
    if (!hPrinter || !pPreset || pPreset->header.textLength % 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DocHolder doc{ParseSettingDoc(pPreset->pText, pPreset->header.textLength / 2)};
    if (!doc.d) return FALSE;
    auto blk = std::make_unique<OEMDEV>(BuiltInDefaultOEMDev);
    BYTE restore[PRESET_RESTORE_FLAGS];
    std::memcpy(restore, pPreset->header.restore, sizeof restore);
    if (!SerializeOEMDev(FALSE, doc.d, 0, blk.get(), restore, nullptr)) return FALSE;
    // The block replaces the monochrome defaults a mono driver's reset would give, and such a driver
    // takes its colour model's files: their colour settings must not become a mono printer's first ones.
    if (dmode::IsMonoDriver(hPrinter, nullptr)) dmode::ApplyMonoDModeDefaults(blk.get());
    blk->byEasySetState = 1;
    WCHAR name[32] = {};
    std::memcpy(name, pPreset->header.kind, sizeof name);
    name[31] = 0;
    std::memcpy(blk->szEasySetName, name, sizeof name);
    const DWORD e = SetPrinterDataW(hPrinter, u"EasySetFirstOEMDev", REG_BINARY, reinterpret_cast<BYTE*>(blk.get()),
                                    DWORD(sizeof(OEMDEV)));
    if (e != ERROR_SUCCESS) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}

BOOL IsPlainFileName(LPCWSTR pszName)
{
    if (!pszName || !pszName[0]) return FALSE;
    const std::u16string n(pszName);
    if (n == u"." || n == u"..") return FALSE;
    // A slash, backslash or colon would let the name lead out of the model file's folder, to which
    // InstallFactoryPresets appends it.
    return n.find_first_of(u"/\\:") == std::u16string::npos;
}

BOOL IsFactoryHeaderForDriver(const SettingHeader* pHeader, LPCWSTR pszDriver, LPCWSTR pszLanguage)
{
    if (!pHeader || !pszDriver) return FALSE;
    if (pHeader->version != 1) return FALSE;
    // A header without a language fits any driver; otherwise the tags must match, ignoring case.
    const std::u16string lang = WideField(pHeader->language, 8);
    if (!lang.empty() && lstrcmpiW(lang.c_str(), pszLanguage ? pszLanguage : u"") != 0) return FALSE;
    const std::u16string model = WideField(pHeader->model, 37);
    const std::u16string driver(pszDriver);
    if (model == driver) return TRUE;
    // A monochrome driver takes the presets of its colour model, and no other model's: "X 1 Mono" is no
    // driver for the presets of "X 10", as the preset files' import holds it.
    if (driver.size() < kMonoSuffixCch || driver.compare(driver.size() - kMonoSuffixCch, kMonoSuffixCch, kMonoSuffix) != 0)
        return FALSE;
    return model == driver.substr(0, driver.size() - kMonoSuffixCch);
}

// Builds the shared list in memory from the files that fit this driver, saves it, then sets the
// printer's done flag. The list starts empty, so the save replaces the shared presets the printer
// had.
BOOL InstallFactoryPresets(HANDLE hPrinter, LPCWSTR pszModelFile)
{
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD type = 0, done = 0, cb = 0;
    if (GetPrinterDataW(hPrinter, u"SetEasySetPreset", &type, reinterpret_cast<BYTE*>(&done), sizeof done, &cb) ==
            ERROR_SUCCESS &&
        cb == sizeof done && done)
        return TRUE;

    WCHAR driver[kUserKeyNameCch] = {};
    GetDriverNameByHandle(hPrinter, driver);
    WCHAR language[8] = {};
    lstrcpynW(language, GetLanguageTag(), 8);
    auto* list = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
    if (!list) return FALSE;
    list->tip.nLastSel = -1;
    // Owns the list and the presets appended to it for the rest of the function.
    struct ListHolder {
        EasySetList* l;
        ~ListHolder() { FreeEasySetList(l); }
    } listHolder{list};

    WrxHolder wrx{pszModelFile ? OpenWrxFile(pszModelFile) : nullptr};
    if (!wrx.f) return FALSE;
    TableHolder table{LoadFactoryPresetTable(wrx.f)};
    // Without its texts the store would be rewritten empty and marked done: leave it for next time.
    if (!table.t) return FALSE;

    // The preset files lie beside the model file.
    std::u16string folder(pszModelFile);
    // The part up to and including the last separator is kept: C:\drv\a.wrx gives C:\drv\. A path
    // without a separator gives an empty folder, so the names are then relative.
    const size_t slash = folder.find_last_of(u"/\\");
    folder = slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);

    WrxList wl = {};
    DWORD count = 0;
    OpenFactoryList(wrx.f, &wl, &count);
    // An unreadable entry ends the walk, while one with an unsuitable name, path, header or
    // content is only skipped, so one bad file does not stop the others.
    for (DWORD i = 0; i < count; ++i) {
        DWORD rec = 0;
        char key[260];
        WCHAR file[MAX_PATH + 1];
        if (!ReadFactoryListEntry(wrx.f, wl, i, &rec, key, file)) break;
        if (!IsPlainFileName(file)) continue;
        const std::u16string path = folder + file;
        // MAX_PATH counts the terminator too, so 259 characters are the longest path taken.
        if (path.size() >= MAX_PATH) continue;
        SettingHeader h;
        if (!ReadSettingFileHeader(path.c_str(), &h) || !IsFactoryHeaderForDriver(&h, driver, language)) continue;
        EasySetPreset* p = BuildFactoryPreset(path.c_str(), table.t, key);
        if (!p) continue;
        // SaveStore leaves out presets marked as built in, so the mark must be off for this one to
        // reach the store.
        p->bBuiltIn = 0;
        std::memset(p->header.restore, 0, sizeof p->header.restore);
        p->header.defaultMarker = 1;
        const std::u16string name = WideField(p->header.kind, 32);
        // The first preset of a name wins. Until AppendPreset succeeds p belongs to this loop and
        // must be freed here; afterwards the list owns it.
        if (FindPreset(list, name.c_str(), PRESET_SHARED) || !AppendPreset(list, p, PRESET_SHARED)) {
            FreePreset(p);
            continue;
        }
        if (rec == wl.dwDefault) WriteFirstOEMDev(hPrinter, p);
    }

    if (!SaveSharedPresets(list, hPrinter)) return FALSE;
    // The flag is written only after the store, so a failed save leaves it unset and the next call
    // tries again.
    const DWORD one = 1;
    const DWORD e = SetPrinterDataW(hPrinter, u"SetEasySetPreset", REG_DWORD,
                                    reinterpret_cast<BYTE*>(const_cast<DWORD*>(&one)), sizeof one);
    if (e != ERROR_SUCCESS) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT BOOL SetEasySetPresetByHandle(HANDLE hPrinter)
{
    WCHAR path[MAX_PATH + 1] = {};
    const bool have = BuildSiblingPath(g_Framework.hInstance, u"VARNEL_D.WRX", path, MAX_PATH + 1);
    // The flag is checked before the model file, so an installed printer answers 1 even then.
    return InstallFactoryPresets(hPrinter, have ? path : u"");
}

PLAT_EXPORT BOOL SetEasySetPreset(LPCWSTR pszPrinter)
{
    // Writing printer data needs administer access, so the printer is opened with it from the
    // start.
    PRINTER_DEFAULTSW def = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE h = nullptr;
    if (!pszPrinter || !OpenPrinterW(pszPrinter, &h, &def)) return FALSE;
    const BOOL ok = SetEasySetPresetByHandle(h);
    const DWORD e = GetLastError();
    ClosePrinter(h);
    SetLastError(e);
    return ok;
}
