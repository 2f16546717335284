/*
 * Keeps presets in a doubly linked list and moves them between memory, the printer's shared data
 * and the user's registry key. A preset is one memory block, a header followed by its UTF-16
 * settings text. Saving joins the records of one kind into a byte stream and cuts it into
 * numbered, counted chunks; loading joins the chunks and walks the records again. Separate
 * numbered values keep the display order, which is applied once the presets are in the list. The
 * rest turns settings and documents into presets. A list owns its presets; an unlinked one belongs
 * to whoever holds it.
 */
#include "dproc/stores/presets/preset_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "common/watermark_store.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/registry_lists.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "plat/spooler.h"
#include "plat/text.h"

namespace {

constexpr char kSignature[4] = {'Q', 'X', 'E', 'S'};
constexpr DWORD kOrderValueCch = 96;

// A text field of a header as a terminated string of at most N - 1 characters.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N])
{
    // The extra unit stays zero, so a field that fills all its N units still ends.
    WCHAR buf[N + 1] = {};
    std::memcpy(buf, field, sizeof field);
    return std::u16string(buf);
}

// Through a copy: the header is packed and may lie at any address.
template <size_t N>
void PutField(WCHAR (&field)[N], LPCWSTR text, size_t maxChars)
{
    // The count for lstrcpynW includes the terminator: 31 characters into a field of 32 units give
    // min(32, 32). The rest of the field is zeroed, so no old text is left behind a short one.
    WCHAR buf[N] = {};
    if (text) lstrcpynW(buf, text, int(std::min(maxChars + 1, N)));
    std::memcpy(field, buf, sizeof buf);
}

// Where a store keeps its values: the printer data, or the user's key of the printer.
class PresetStore {
public:
    virtual ~PresetStore() = default;
    // ERROR_SUCCESS with *pcb the bytes read; any other answer when the value is missing or larger.
    virtual DWORD Read(LPCWSTR name, DWORD* pType, void* buf, DWORD cb, DWORD* pcb) = 0;
    virtual DWORD Write(LPCWSTR name, DWORD type, const void* data, DWORD cb) = 0;
    virtual DWORD Delete(LPCWSTR name) = 0;
};

class PresetPrinterStore : public PresetStore {
public:
    explicit PresetPrinterStore(HANDLE h) : h_(h) {}
    DWORD Read(LPCWSTR name, DWORD* pType, void* buf, DWORD cb, DWORD* pcb) override
    {
        return GetPrinterDataW(h_, name, pType, static_cast<BYTE*>(buf), cb, pcb);
    }
    DWORD Write(LPCWSTR name, DWORD type, const void* data, DWORD cb) override
    {
        return SetPrinterDataW(h_, name, type, static_cast<BYTE*>(const_cast<void*>(data)), cb);
    }
    DWORD Delete(LPCWSTR name) override { return DeletePrinterDataW(h_, name); }
private:
    HANDLE h_;
};

// Opens the key in the constructor and closes it in the destructor. A missing printer or driver
// name or a failed open leaves the key null, so Open must be asked before reading, writing or
// deleting.
class UserKeyStore : public PresetStore {
public:
    UserKeyStore(LPCWSTR vendor, LPCWSTR printer, LPCWSTR driver)
    {
        if (printer && driver)
            if (OpenUserRegistryKey(WatermarkUserKeyPath(vendor, printer, driver).c_str(), &k_) != ERROR_SUCCESS)
                k_ = nullptr;
    }
    ~UserKeyStore() override
    {
        if (k_) RegCloseKey(k_);
    }
    bool Open() const { return k_ != nullptr; }
    DWORD Read(LPCWSTR name, DWORD* pType, void* buf, DWORD cb, DWORD* pcb) override
    {
        *pcb = cb;
        // pcb serves as input and output here: it goes in as the buffer's size and comes back as
        // the value's.
        return RegQueryValueExW(k_, name, nullptr, pType, static_cast<BYTE*>(buf), pcb);
    }
    DWORD Write(LPCWSTR name, DWORD type, const void* data, DWORD cb) override
    {
        return RegSetValueExW(k_, name, 0, type, static_cast<const BYTE*>(data), cb);
    }
    DWORD Delete(LPCWSTR name) override { return RegDeleteValueW(k_, name); }
private:
    HKEY k_ = nullptr;
};

std::u16string NumberedName(const char* format, DWORD n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, unsigned(n));
    return std::u16string(buf, buf + std::strlen(buf));
}

std::u16string ChunkName(DWORD n) { return NumberedName("EasySetData%04u", n); }
std::u16string OrderName(DWORD n) { return NumberedName("EasySetOrder%02u", n); }

bool ReadDword(PresetStore& store, LPCWSTR name, DWORD* pValue)
{
    DWORD type = 0, cb = 0, v = 0;
    if (store.Read(name, &type, &v, sizeof v, &cb) != ERROR_SUCCESS || cb != sizeof v) return false;
    *pValue = v;
    return true;
}

// Appends to the list without clearing it, so shared and user presets can be loaded one after the
// other into the same list.
void LoadStore(PresetStore& store, LONG nKind, EasySetList* pList)
{
    DWORD count = 0;
    if (!ReadDword(store, u"EasySetDataCnt", &count)) return;
    // A count past what fifty presets can fill is damage; nothing of such a store is trusted.
    if (count > kMaxPresetChunks) return;
    // The buffer grows with the chunks actually there, so a large count over few values costs nothing.
    std::vector<BYTE> data;
    try {
        std::vector<BYTE> chunk(kPresetChunkBytes);
        for (DWORD n = 1; n <= count; ++n) {
            DWORD type = 0, cb = 0;
            // Records run on across chunk borders, so after a missing chunk the following bytes
            // would not join up; the presets complete up to there are still loaded.
            if (store.Read(ChunkName(n).c_str(), &type, chunk.data(), kPresetChunkBytes, &cb) != ERROR_SUCCESS ||
                cb > kPresetChunkBytes)
                break;
            data.insert(data.end(), chunk.begin(), chunk.begin() + cb);
        }
    } catch (const std::bad_alloc&) {
        // What was read so far still loads.
    }
    AppendStoredPresets(data.data(), data.size(), nKind, pList);
}

// Writes the list's presets of one kind; built-in ones and the other kind are left out. Chunks go
// first and the count after them, so a failed chunk write leaves the stored count as it was and
// does not announce chunks that are not there.
BOOL SaveStore(PresetStore& store, const EasySetList* pList, LONG nKind)
{
    std::vector<BYTE> data;
    try {
        for (const EasySetPreset* p = pList->pFirst; p; p = p->pNext) {
            if (p->bBuiltIn || p->nKind != nKind) continue;
            const auto* h = reinterpret_cast<const BYTE*>(&p->header);
            data.insert(data.end(), h, h + sizeof(SettingHeader));
            const auto* t = reinterpret_cast<const BYTE*>(p->pText);
            data.insert(data.end(), t, t + p->header.textLength);
        }
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Rounded up: one byte past a full chunk needs another, and no data gives 0 chunks, so saving
    // an empty list stores the count 0.
    const size_t chunks = (data.size() + kPresetChunkBytes - 1) / kPresetChunkBytes;
    if (chunks > kMaxPresetChunks) {
        // A store its own reader would refuse is not written.
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    for (size_t i = 0; i < chunks; ++i) {
        const size_t at = i * kPresetChunkBytes;
        const DWORD cb = DWORD(std::min<size_t>(kPresetChunkBytes, data.size() - at));
        const DWORD e = store.Write(ChunkName(DWORD(i + 1)).c_str(), REG_BINARY, data.data() + at, cb);
        if (e != ERROR_SUCCESS) {
            SetLastError(e);
            return FALSE;
        }
    }
    const DWORD count = DWORD(chunks);
    if (const DWORD e = store.Write(u"EasySetDataCnt", REG_DWORD, &count, sizeof count); e != ERROR_SUCCESS) {
        SetLastError(e);
        return FALSE;
    }
    // Removes chunks left from a longer store, up to the first number that is missing. Going from
    // 5 chunks to 3, numbers 4 and 5 are deleted and the failure on 6 ends the loop.
    for (DWORD n = count + 1; store.Delete(ChunkName(n).c_str()) == ERROR_SUCCESS; ++n) {
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// p must be in no list: its links are overwritten, not undone.
void LinkAtEnd(EasySetList* pList, EasySetPreset* p)
{
    p->pNext = nullptr;
    p->pPrev = pList->pLast;
    if (pList->pLast) pList->pLast->pNext = p;
    else pList->pFirst = p;
    pList->pLast = p;
}

bool SameName(const EasySetPreset* p, LPCWSTR name) { return FieldText(p->header.kind) == (name ? name : u""); }

}  // namespace

LPCWSTR DefaultPresetName() { return g_HandOn.szPresetDefault[0] ? g_HandOn.szPresetDefault : u"Default"; }

// Frees the tip nodes, stops the timer and destroys the tip window, resetting the fields so that a
// second call finds nothing left to release. The struct itself is not freed, as it lives inside
// the list.
void ResetPresetTipState(PresetTipState* pTip)
{
    if (!pTip) return;
    for (PresetTipNode* n = pTip->pNodes; n;) {
        PresetTipNode* next = n->pNext;
        LocalFree(n);
        n = next;
    }
    pTip->pNodes = nullptr;
    if (pTip->uTimer && pTip->hPage) KillTimer(pTip->hPage, pTip->uTimer);
    pTip->uTimer = 0;
    if (pTip->hTip) DestroyWindow(pTip->hTip);
    pTip->hTip = nullptr;
    pTip->nLastSel = -1;
}

// Fills a fresh header with this driver's version, system and language. The restore flags, icon
// fields and textLength are left zero; AllocPreset sets the length once the text is known.
void InitPresetHeader(SettingHeader* pHeader, LPCWSTR pszName, LPCWSTR pszComment, LPCWSTR pszDriver)
{
    std::memset(pHeader, 0, sizeof *pHeader);
    std::memcpy(pHeader->signature, kSignature, sizeof kSignature);
    pHeader->version = 1;
    PutField(pHeader->kind, pszName, 31);
    PutField(pHeader->comment, pszComment, 255);
    PutField(pHeader->model, pszDriver, 36);
    PutField(pHeader->driverVersion, VersionDriver[0] ? VersionDriver : u"1.2.6", 15);
    PutField(pHeader->system, u"Windows NT x64", 31);
    PutField(pHeader->language, GetLanguageTag(), 7);
}

// Puts struct and text in one zeroed block with pText pointing right behind the struct, so one
// LocalFree releases both and a longer text needs a new preset. textLength is taken from cbText,
// in bytes, whatever the header said; links, kind and built-in mark start at zero.
EasySetPreset* AllocPreset(const SettingHeader* pHeader, const void* pText, DWORD cbText)
{
    if (!pHeader || (cbText && !pText)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t cb = sizeof(EasySetPreset) + size_t(cbText);
    auto* p = static_cast<EasySetPreset*>(LocalAlloc(LPTR, cb));
    if (!p) return nullptr;
    std::memcpy(&p->header, pHeader, sizeof p->header);
    p->header.textLength = cbText;
    p->pText = reinterpret_cast<WCHAR*>(p + 1);
    if (cbText) std::memcpy(p->pText, pText, cbText);
    return p;
}

void FreePreset(EasySetPreset* pPreset)
{
    if (pPreset) LocalFree(pPreset);
}

EasySetPreset* ClonePreset(const EasySetPreset* pPreset)
{
    if (!pPreset) return nullptr;
    EasySetPreset* p = AllocPreset(&pPreset->header, pPreset->pText, pPreset->header.textLength);
    if (!p) return nullptr;
    p->bBuiltIn = pPreset->bBuiltIn;
    p->nKind = pPreset->nKind;
    return p;
}

// The list owns the preset only after TRUE; on FALSE the caller still has to free it. Duplicate
// names are not looked for here, so a caller that needs unique names asks FindPreset first.
BOOL AppendPreset(EasySetList* pList, EasySetPreset* pPreset, LONG nKind)
{
    if (!pList || !pPreset) return FALSE;
    if (std::memcmp(pPreset->header.signature, kSignature, sizeof kSignature) != 0 || pPreset->header.version != 1)
        return FALSE;
    pPreset->nKind = nKind;
    LinkAtEnd(pList, pPreset);
    return TRUE;
}

// Takes the record out without freeing it. The list's head and tail move only when p is really
// there, so an already unlinked record changes neither. pCurrent is dropped if it was p, and code
// that only moves records has to put it back.
void UnlinkPreset(EasySetList* pList, EasySetPreset* p)
{
    if (!pList || !p) return;
    if (p->pPrev) p->pPrev->pNext = p->pNext;
    else if (pList->pFirst == p) pList->pFirst = p->pNext;
    if (p->pNext) p->pNext->pPrev = p->pPrev;
    else if (pList->pLast == p) pList->pLast = p->pPrev;
    if (pList->pCurrent == p) pList->pCurrent = nullptr;
    p->pPrev = p->pNext = nullptr;
}

// Name and kind must both match, so a shared and a user preset may have the same name; the first
// match in list order is returned.
EasySetPreset* FindPreset(const EasySetList* pList, LPCWSTR pszName, LONG nKind)
{
    if (!pList || !pszName) return nullptr;
    for (EasySetPreset* p = pList->pFirst; p; p = p->pNext)
        if (p->nKind == nKind && SameName(p, pszName)) return p;
    return nullptr;
}

void ClearEasySetList(EasySetList* pList)
{
    if (!pList) return;
    for (EasySetPreset* p = pList->pFirst; p;) {
        EasySetPreset* next = p->pNext;
        FreePreset(p);
        p = next;
    }
    pList->pFirst = pList->pLast = pList->pCurrent = nullptr;
}

void FreeEasySetList(EasySetList* pList)
{
    if (!pList) return;
    ClearEasySetList(pList);
    ResetPresetTipState(&pList->tip);
    LocalFree(pList);
}

// Walks records laid end to end, each a header and textLength bytes of text, and returns how many
// it appended. A record's position follows from the lengths before it, so the first bad one ends
// the walk; a rest shorter than a header is ignored.
DWORD AppendStoredPresets(const BYTE* pData, size_t cbData, LONG nKind, EasySetList* pList)
{
    if (!pData || !pList) return 0;
    DWORD appended = 0;
    size_t at = 0;
    while (cbData - at >= sizeof(SettingHeader)) {
        SettingHeader h;
        std::memcpy(&h, pData + at, sizeof h);
        // Compared against what is left, so a length near 2^32 cannot wrap past the buffer.
        const size_t left = cbData - at - sizeof h;
        if (h.textLength > left) break;
        EasySetPreset* p = AllocPreset(&h, pData + at + sizeof h, h.textLength);
        if (!p) break;
        if (!AppendPreset(pList, p, nKind)) {
            FreePreset(p);
            break;
        }
        ++appended;
        // Both parts were found to lie in the buffer, so at does not pass cbData and the
        // subtraction in the loop cannot wrap.
        at += sizeof h + h.textLength;
    }
    return appended;
}

void LoadSharedPresets(HANDLE hPrinter, EasySetList* pList)
{
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE || !pList) return;
    PresetPrinterStore store(hPrinter);
    LoadStore(store, PRESET_SHARED, pList);
}

void LoadUserPresets(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, EasySetList* pList)
{
    if (!pList) return;
    UserKeyStore store(pszVendor, pszPrinter, pszDriver);
    if (store.Open()) LoadStore(store, PRESET_USER, pList);
}

BOOL SaveSharedPresets(const EasySetList* pList, HANDLE hPrinter)
{
    if (!pList || !hPrinter || hPrinter == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PresetPrinterStore store(hPrinter);
    return SaveStore(store, pList, PRESET_SHARED);
}

BOOL SaveSharedPresetsByName(const EasySetList* pList, LPCWSTR pszPrinter)
{
    if (!pList || !pszPrinter) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PRINTER_DEFAULTSW def = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE h = nullptr;
    if (!OpenPrinterW(pszPrinter, &h, &def)) return FALSE;
    const BOOL ok = SaveSharedPresets(pList, h);
    // ClosePrinter may change the last error, so the save's own is put back after it.
    const DWORD e = GetLastError();
    ClosePrinter(h);
    SetLastError(e);
    return ok;
}

BOOL SaveUserPresets(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver)
{
    if (!pList) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UserKeyStore store(pszVendor, pszPrinter, pszDriver);
    if (!store.Open()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return SaveStore(store, pList, PRESET_USER);
}

// Splits at the first comma, so a name may hold commas itself: "1,Draft, A4" is a user preset
// called "Draft, A4". A value without a comma is refused and leaves *pEntry untouched.
BOOL ParsePresetOrderValue(LPCWSTR pszValue, PresetOrderEntry* pEntry)
{
    if (!pszValue || !pEntry) return FALSE;
    const std::u16string v(pszValue);
    const size_t comma = v.find(u',');
    if (comma == std::u16string::npos) return FALSE;
    const std::u16string kind = v.substr(0, std::min<size_t>(comma, 259));
    // Read as a decimal number the way the stored text was written; text that is no number reads 0.
    size_t i = 0;
    while (i < kind.size() && (kind[i] == u' ' || kind[i] == u'\t')) ++i;
    if (i < kind.size() && (kind[i] == u'-' || kind[i] == u'+')) ++i;
    // Only zero or not zero matters, so the digits are not summed and a long number cannot
    // overflow.
    bool nonZero = false;
    for (; i < kind.size() && kind[i] >= u'0' && kind[i] <= u'9'; ++i)
        if (kind[i] != u'0') nonZero = true;
    std::memset(pEntry, 0, sizeof *pEntry);
    pEntry->nKind = nonZero ? PRESET_USER : PRESET_SHARED;
    lstrcpynW(pEntry->szName, v.c_str() + comma + 1, int(kPresetNameCch));
    return TRUE;
}

// The order is zeroed first, so a missing key or count leaves an empty order, with which
// ApplyPresetOrder keeps the list's sequence.
void LoadPresetOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, PresetOrderList* pOrder)
{
    if (!pOrder) return;
    std::memset(pOrder, 0, sizeof *pOrder);
    UserKeyStore store(pszVendor, pszPrinter, pszDriver);
    DWORD count = 0;
    if (!store.Open() || !ReadDword(store, u"EasySetOrderCnt", &count)) return;
    if (count > kMaxPresetOrder) count = kMaxPresetOrder;
    for (DWORD n = 1; n <= count; ++n) {
        WCHAR value[kOrderValueCch + 1] = {};
        DWORD type = 0, cb = 0;
        // Room for 96 characters and the terminator; a longer value does not fit and is skipped.
        if (store.Read(OrderName(n).c_str(), &type, value, sizeof value, &cb) != ERROR_SUCCESS || type != REG_SZ)
            continue;
        value[kOrderValueCch] = 0;
        if (ParsePresetOrderValue(value, &pOrder->aEntry[pOrder->nCount])) ++pOrder->nCount;
    }
}

// Moves the presets named by the order into a local list, then the rest in their old sequence, and
// hands that chain back. With A, B, C, D and the order C, X, A the result is C, A, B, D: the entry
// X has no match and is skipped.
void ApplyPresetOrder(const PresetOrderList* pOrder, EasySetList* pList)
{
    if (!pOrder || !pList) return;
    EasySetList ordered = {};
    for (DWORD i = 0; i < pOrder->nCount && i < kMaxPresetOrder; ++i) {
        const PresetOrderEntry& e = pOrder->aEntry[i];
        WCHAR name[kPresetNameCch + 1] = {};
        std::memcpy(name, e.szName, sizeof e.szName);
        EasySetPreset* p = FindPreset(pList, name, e.nKind);
        if (!p) continue;
        // UnlinkPreset clears pCurrent when it is p, but the preset only changes place here, so
        // the selection is restored.
        EasySetPreset* current = pList->pCurrent;
        UnlinkPreset(pList, p);
        pList->pCurrent = current;
        LinkAtEnd(&ordered, p);
    }
    while (EasySetPreset* p = pList->pFirst) {
        EasySetPreset* current = pList->pCurrent;
        UnlinkPreset(pList, p);
        pList->pCurrent = current;
        LinkAtEnd(&ordered, p);
    }
    pList->pFirst = ordered.pFirst;
    pList->pLast = ordered.pLast;
}

BOOL SavePresetOrder(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver)
{
    if (!pList) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PresetOrderList order = {};
    for (const EasySetPreset* p = pList->pFirst; p && order.nCount < kMaxPresetOrder; p = p->pNext) {
        PresetOrderEntry& e = order.aEntry[order.nCount++];
        std::memcpy(e.szName, p->header.kind, sizeof e.szName);
        e.szName[kPresetNameCch - 1] = 0;
        e.nKind = p->nKind;
    }
    UserKeyStore store(pszVendor, pszPrinter, pszDriver);
    if (!store.Open()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    for (DWORD i = 0; i < order.nCount; ++i) {
        const std::u16string kind = NumberedName("%u,", DWORD(order.aEntry[i].nKind));
        const std::u16string text = kind + order.aEntry[i].szName;
        // REG_SZ data is counted in bytes with its terminator: "0,Draft" has 7 characters and is
        // written as 16 bytes.
        const DWORD e = store.Write(OrderName(i + 1).c_str(), REG_SZ, text.c_str(), DWORD((text.size() + 1) * 2));
        if (e != ERROR_SUCCESS) {
            SetLastError(e);
            return FALSE;
        }
    }
    for (DWORD n = order.nCount + 1; store.Delete(OrderName(n).c_str()) == ERROR_SUCCESS; ++n) {
    }
    // The count is written last: if that fails, the old count may reach past the values, and
    // LoadPresetOrder skips the missing ones.
    const DWORD count = order.nCount;
    if (const DWORD e = store.Write(u"EasySetOrderCnt", REG_DWORD, &count, sizeof count); e != ERROR_SUCCESS) {
        SetLastError(e);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

namespace {

// Renders the document as a preset with the given header.
EasySetPreset* PresetFromDoc(const SettingDoc* doc, const SettingHeader& header)
{
    DWORD cb = 0;
    WCHAR* text = SettingDocToText(doc, &cb);
    if (!text) return nullptr;
    EasySetPreset* p = AllocPreset(&header, text, cb);
    GlobalFree(text);
    return p;
}

struct DocHolder {
    SettingDoc* d;
    ~DocHolder()
    {
        if (d) FreeSettingDoc(d);
    }
};

}  // namespace

// Optional hook that fills a new per-page list with defaults; lists are numbered from 1. While it
// is null the lists stay zeroed.
BOOL (*g_pfnInitPerPageListDefault)(InterSheetList* pList, int nList) = nullptr;

// Collects the block, per-page lists, forms and watermarks in a temporary SettingSet, serializes
// it to a document and turns that into a preset. The set only points at the sheet's data, which
// must stay in place during the call; the preset gets its own copy as text. Without a sheet work
// area, the factory watermarks and newly made per-page lists are used.
EasySetPreset* BuildPresetFromSettings(LPCWSTR pszName, LPCWSTR pszComment, const BYTE* pRestore, WORD wFixed,
                                       WORD wIconShown, WORD wIconNumber, HANDLE hPrinter, LPCWSTR pszPrinter,
                                       OEMDEV* pBlk, PageContext ctx)
{
    (void)pszPrinter;
    if (!pBlk) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    WCHAR driver[kUserKeyNameCch] = {};
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE) GetDriverNameByHandle(hPrinter, driver);
    auto* set = static_cast<SettingSet*>(GlobalAlloc(GPTR, sizeof(SettingSet)));
    if (!set) return nullptr;
    InitPresetHeader(&set->header, pszName, pszComment ? pszComment : u"", driver);
    if (pRestore) std::memcpy(set->header.restore, pRestore, PRESET_RESTORE_FLAGS);
    set->header.defaultMarker = wFixed;
    set->header.iconShown = wIconShown;
    set->header.iconNumber = wIconNumber;
    set->pPrivate = pBlk;

    // The sheet's lists are lent to the set; only what is made here is freed here.
    InterSheetList* owned[INTERSHEET_LISTS] = {};
    OverlayFormEntry* forms = nullptr;
    bool ok = true;
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (w) {
        for (int n = 0; n < INTERSHEET_LISTS; ++n) set->apInterSheet[n] = static_cast<InterSheetList*>(w->apInterSheetList[n]);
        // Decides which type pFormList is cast to: 0 means DevFormList, other values FormList.
        // Without a model it is 1.
        const LONG kind = pUiDeviceModel ? pUiDeviceModel->nOverlay_DlgType : 1;
        // This count sizes the array, so it must apply the same filters as the loops that fill it
        // below.
        DWORD nForms = 0;
        if (w->pFormList && kind == 0) {
            for (DevFormEntry* e = static_cast<DevFormList*>(w->pFormList)->pHead; e; e = e->pNext)
                if (e->bRegistered) ++nForms;
        } else if (w->pFormList) {
            auto* fl = static_cast<FormList*>(w->pFormList);
            for (FormListEntry* e = fl->pOwnHead; e; e = e->pNext) ++nForms;
            if (pUiDeviceModel && pUiDeviceModel->bOverlay_Shared == 1)
                for (FormListEntry* e = fl->pSharedHead; e; e = e->pNext) ++nForms;
        }
        if (nForms) {
            forms = static_cast<OverlayFormEntry*>(GlobalAlloc(GPTR, nForms * sizeof(OverlayFormEntry)));
            ok = forms != nullptr;
        }
        if (forms) {
            DWORD i = 0;
            if (kind == 0) {
                for (DevFormEntry* e = static_cast<DevFormList*>(w->pFormList)->pHead; e; e = e->pNext) {
                    if (!e->bRegistered) continue;
                    std::memcpy(forms[i].dev.szFname, e->szName, 40);
                    std::memcpy(forms[i].dev.szFormName, e->szFormName, 63);
                    forms[i++].dev.dwSrcType = DWORD(e->nNumber);
                }
            } else {
                auto* fl = static_cast<FormList*>(w->pFormList);
                // An entry without a path still takes its slot, which stays empty, so i agrees
                // with the count.
                auto add = [&](FormListEntry* e) {
                    if (e->pszPath) lstrcpynW(forms[i].szPath, e->pszPath, 520);
                    ++i;
                };
                if (pUiDeviceModel && pUiDeviceModel->bOverlay_Shared == 1)
                    for (FormListEntry* e = fl->pSharedHead; e; e = e->pNext) add(e);
                for (FormListEntry* e = fl->pOwnHead; e; e = e->pNext) add(e);
            }
            set->pForms = forms;
            set->nForms = i;
        }
        set->pPublicWM = static_cast<WMInfo*>(w->pPublicWM);
        set->nPublicWM = w->pPublicWM ? w->nPublicWM : 0;
        set->pPrivateWM = static_cast<WMInfo*>(w->pPrivateWM);
        set->nPrivateWM = w->pPrivateWM ? w->nPrivateWM : 0;
        set->pOrder = static_cast<WMOrder*>(w->pWMOrder);
        set->nOrder = w->pWMOrder ? w->nWMOrder : 0;
    } else {
        DWORD n = 0;
        while (n < FACTORY_WM_MAX && g_FactoryWatermarks.aInfo[n].szWmkTitle[0]) ++n;
        // The factory titles end at the first empty one. Private watermarks, their order and the
        // forms stay null and zero from the zeroed set.
        set->pPublicWM = g_FactoryWatermarks.aInfo;
        set->nPublicWM = n;
        for (int k = 0; k < INTERSHEET_LISTS && ok; ++k) {
            owned[k] = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
            if (!owned[k]) ok = false;
            else if (g_pfnInitPerPageListDefault) g_pfnInitPerPageListDefault(owned[k], k + 1);
            set->apInterSheet[k] = owned[k];
        }
    }

    EasySetPreset* p = nullptr;
    if (ok) {
        DocHolder doc{CreateSettingDoc()};
        if (doc.d && SerializePresetBody(TRUE, doc.d, set)) p = PresetFromDoc(doc.d, set->header);
    }
    // owned is filled only without a work area, so the lists lent by the sheet are not freed here.
    for (InterSheetList* l : owned) FreeInterSheetList(l);
    if (forms) GlobalFree(forms);
    GlobalFree(set);
    return p;
}

// The header is read from the document, and the document's text becomes the preset's. Restore
// flags, default marker and icon fields are cleared even if the document has them, so a caller
// that wants them sets them afterwards, as InstallFactoryPresets does with defaultMarker.
EasySetPreset* PresetFromSettingDoc(const SettingDoc* doc)
{
    if (!doc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SettingHeader h;
    InitPresetHeader(&h, u"", u"", u"");
    if (!SerializeDriverInfo(FALSE, const_cast<SettingDoc*>(doc), nullptr, &h, nullptr)) return nullptr;
    std::memcpy(h.signature, kSignature, sizeof kSignature);
    std::memset(h.restore, 0, sizeof h.restore);
    h.defaultMarker = h.iconShown = h.iconNumber = 0;
    h.reserved = 0;
    return PresetFromDoc(doc, h);
}

// Writes the preset's current header into its text again, for use after the header was changed. On
// success the old record is freed and the new one takes its links; on null the old one stays
// valid. No list is passed, so pFirst, pLast and pCurrent are the caller's to update.
EasySetPreset* RebuildPresetText(EasySetPreset* pPreset)
{
    if (!pPreset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DocHolder doc{ParseSettingDoc(pPreset->pText, pPreset->header.textLength / 2)};
    if (!doc.d || !SerializeDriverInfo(TRUE, doc.d, nullptr, &pPreset->header, nullptr)) return nullptr;
    EasySetPreset* p = PresetFromDoc(doc.d, pPreset->header);
    if (!p) return nullptr;
    p->bBuiltIn = pPreset->bBuiltIn;
    p->nKind = pPreset->nKind;
    // A linked record hands its place to the new one.
    p->pPrev = pPreset->pPrev;
    p->pNext = pPreset->pNext;
    if (p->pPrev) p->pPrev->pNext = p;
    if (p->pNext) p->pNext->pPrev = p;
    FreePreset(pPreset);
    return p;
}

BOOL ReadSettingFileHeader(LPCWSTR pszPath, SettingHeader* pHeader)
{
    DocHolder doc{pszPath ? LoadSettingDoc(pszPath) : nullptr};
    if (!doc.d) return FALSE;
    // Only what the file says: a value it lacks stays empty (format version 0) rather than taking this
    // driver's own, so that a file without its language or version is not taken for one of ours.
    SettingHeader h = {};
    // Filled in beforehand, so the check after the read refuses only a header whose signature the
    // read has changed.
    std::memcpy(h.signature, kSignature, sizeof kSignature);
    if (!SerializeDriverInfo(FALSE, doc.d, nullptr, &h, nullptr)) return FALSE;
    if (std::memcmp(h.signature, kSignature, sizeof kSignature) != 0) return FALSE;
    if (pHeader) *pHeader = h;
    return TRUE;
}

// Gives the layout that AppendStoredPresets reads, header then text, in a LocalAlloc buffer the
// caller must free. A length that would push the sum past 32 bits gives null, and *pcb is then
// left alone.
BYTE* PresetRecordBytes(const EasySetPreset* pPreset, DWORD* pcb)
{
    if (!pPreset || !pcb || pPreset->header.textLength > 0xFFFFFFFFu - sizeof(SettingHeader)) return nullptr;
    const DWORD cb = DWORD(sizeof(SettingHeader)) + pPreset->header.textLength;
    auto* buf = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, cb));
    if (!buf) return nullptr;
    std::memcpy(buf, &pPreset->header, sizeof(SettingHeader));
    std::memcpy(buf + sizeof(SettingHeader), pPreset->pText, pPreset->header.textLength);
    *pcb = cb;
    return buf;
}
