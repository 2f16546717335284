// The entry paper name catalogue.
#include "dproc/stores/papers/entry_papers.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/registry_lists.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/ui_objects.h"

namespace paperdlg {

namespace {

// Keeps the entry paper list of a sheet in step with the device and the per-user registry cache,
// and answers questions about it. Device records are converted into a fresh list, copied into the
// sheet's work area, published as a reduced global view and then completed with the trays each
// paper is loaded in. A bit mask in the document's OEMDEV marks the numbers that exist, and
// per-page rows naming a missing one are reset. The opening check, the silent fetch and the
// refresh with messages share these steps but differ in what they store.
typedef BOOL (*PFN_EntryPaperNameStatus)(const char* pszAddress, int* pCount, DevEntryPaperRec* pRecs,
                                         const char* pszCommunity);
// A nonzero answer is taken as a reason to warn about the paper.
typedef LONG (*PFN_CheckStopEntryPaper)(WORD weight, WORD tray, LONG ctrl, LONG kind, LONG* pMessage, BYTE pb,
                                        LONG extra);

constexpr LONG kCheckKindTarget = 6;
constexpr size_t kNameCch = sizeof(EntryPaperName::szName) / sizeof(WCHAR);
constexpr size_t kNumberCch = sizeof(EntryPaperName::szNumberText) / sizeof(WCHAR);

// The elements are value-initialised, so unused slots and records read as 0. Lack of memory gives
// null instead of an exception, and callers test for it.
template <typename T> std::unique_ptr<T[]> zeroed(size_t n) { return std::unique_ptr<T[]>(new (std::nothrow) T[n]()); }

LONG bounded_count(LONG n, LONG max) { return n < 0 ? 0 : n > max ? max : n; }

// The hourglass of one device query.
struct Hourglass {
    // The constructor and destructor only set up and release the cursor object; whoever calls
    // begin must also call end.
    WaitCursor c{};
    Hourglass() { InitWaitCursor(&c); }
    ~Hourglass() { TermWaitCursor(&c); }
    void begin() { BeginWaitCursor(&c); }
    void end() { EndWaitCursor(&c); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The wait dialog of a refresh: created at once, started once, stopped and freed on every way out.
struct WaitBox {
    WaitDialog dlg{};
    // Makes start and stop harmless to repeat, so a refresh can stop the dialog early and the
    // destructor can still call stop.
    bool started = false;
    explicit WaitBox(HANDLE hPrinter) { InitWaitDialog(&dlg, hPrinter); }
    // The dialog has to be stopped before its data is released.
    ~WaitBox() { stop(); TermWaitDialog(&dlg); }
    void start(HWND hOwner) { if (!started) { StartWaitDialog(&dlg, hOwner); started = true; } }
    void stop() { if (started) { StopWaitDialog(&dlg); started = false; } }
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;
};

// The mask belongs to the sheet's document settings, not to the work area; null when there is no
// context or no document.
BYTE* valid_bits(PageContext ctx)
{
    OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    return d ? d->byEntryPaperBits : nullptr;
}

// pRecs must hold ENTRY_PAPER_MAX records, because the device call is given no capacity. *pCount
// stays as it was on failure.
BOOL device_entry_papers(const char* pszAddress, const char* pszCommunity, DevEntryPaperRec* pRecs, LONG* pCount)
{
    auto f = reinterpret_cast<PFN_EntryPaperNameStatus>(g_DDProc.apfn[DDP_DDProc_EntryPaperNameStatus]);
    int count = 0;
    if (!f || !f(pszAddress, &count, pRecs, pszCommunity)) return FALSE;
    *pCount = bounded_count(count, ENTRY_PAPER_MAX);
    return TRUE;
}

// Case matters here, unlike in the test for a changed list. Two texts that agree over all cch
// units without a terminator count as equal.
bool names_equal_exact(const WCHAR* a, const WCHAR* b, size_t cch)
{
    for (size_t i = 0; i < cch; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == 0) return true;
    }
    return true;
}

// Appends a text, cut to what fits.
void append(LPWSTR psz, size_t cch, const WCHAR* add)
{
    // If no terminator lies within cch, n reaches cch and nothing is written. Otherwise one unit
    // stays free for the terminator, so a text that does not fit is cut.
    size_t n = 0;
    while (n < cch && psz[n]) ++n;
    for (size_t i = 0; add[i] && n + 1 < cch; ++i) psz[n++] = add[i];
    if (n < cch) psz[n] = 0;
}

}  // namespace

// An unknown control gives 0, and with that bit the warning code sets and clears nothing.
DWORD EntryWarnBitOf(LONG comboId)
{
    switch (comboId) {
    case IDC_ENTRY_MAIN_TRAY: return ENTRY_WARN_MAIN;
    case IDC_ENTRY_FRONT_COVER: return ENTRY_WARN_FRONT;
    case IDC_ENTRY_BACK_COVER: return ENTRY_WARN_BACK;
    case IDC_ENTRY_PB_COVER: return ENTRY_WARN_PB;
    default: return 0;
    }
}

BOOL IsEntryPaperModel(const UiDeviceModel* m) { return m && m->bEntryPaperName && m->nEntryPaperType == 1; }

// FALSE also covers a value that was not there to delete.
BOOL DeleteUserPrinterValue(HANDLE hPrinter, LPCWSTR pszValue)
{
    HKEY h = nullptr;
    if (!pszValue || !OpenUserPrinterKey(hPrinter, &h)) return FALSE;
    const LONG rc = RegDeleteValueW(h, pszValue);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

void PublishEntryPaperList(const SheetWorkArea* pWork)
{
    // One view serves every sheet that uses this code, so the last one published wins. It is a
    // copy: after the work area's list changes it must be published again, or readers keep seeing
    // the old rows.
    static EntryPaperList view;
    if (!pWork) {
        g_pEntryPaperList = nullptr;
        return;
    }
    for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i) {
        const EntryPaperName& s = pWork->aEntryPaperNames[i];
        view.rows[i] = {s.nNumber, s.nMediaType, s.nMediaWeight, s.bPrePunched};
    }
    // All slots are listed, the unused ones included, so a row's index equals its slot.
    view.cRows = int(ENTRY_PAPER_SLOTS);
    g_pEntryPaperList = &view;
}

BOOL ReadEntryPaperNameReg(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    DWORD n = 0;
    const BOOL ok = ReadCatalogueBlob(GetSheetPrinter(ctx), kEntryPaperBlob, w->aEntryPaperNames, &n);
    // A failed read sets the count to 0 and still publishes. The slots are zeroed only when the
    // blob was damaged; when it was merely not there they keep what they held.
    w->nEntryPaperNames = n;
    if (ok) TerminateEntryPaperTexts(w->aEntryPaperNames);
    PublishEntryPaperList(w);
    return ok;
}

BOOL WriteEntryPaperNameReg(PageContext ctx)
{
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    return WriteCatalogueBlob(GetSheetPrinter(ctx), kEntryPaperBlob, w->aEntryPaperNames, w->nEntryPaperNames);
}

// Expects a list whose tray entries were just zeroed by a conversion. Values are only appended, so
// running it twice on the same list would enter each tray again.
void AssignEntryPaperTrays(PageContext ctx, const DevTrayPaperRec* pTrays)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const UiDeviceModel* m = pUiDeviceModel;
    if (!w || !pTrays || !m) return;
    const LONG n = bounded_count(LONG(w->nEntryPaperNames), ENTRY_PAPER_MAX);
    for (LONG i = 1; i <= n; ++i) {
        EntryPaperName& s = w->aEntryPaperNames[i];
        // The first 0 in anTrays marks the end of the list. A paper found in two trays gets both
        // values in the order of the tray records.
        size_t used = 0;
        while (used < CATALOGUE_TRAYS && s.anTrays[used]) ++used;
        for (DWORD t = 0; t < CATALOGUE_TRAYS; ++t) {
            const BYTE* rec = reinterpret_cast<const BYTE*>(&pTrays[t]);
            // The loaded name may fill its field, so it is copied and terminated before comparing.
            // An empty name means there is nothing to match and must not pair with an unnamed
            // slot.
            WCHAR loaded[kTrayLoadedNameCch];
            std::memcpy(loaded, rec + kTrayLoadedNameOffset, sizeof loaded);
            loaded[kTrayLoadedNameCch - 1] = 0;
            if (!loaded[0] || !names_equal_exact(s.szName, loaded, kNameCch)) continue;
            const char* kw = pTrays[t].szTray;
            const size_t cch = strnlen(kw, sizeof pTrays[t].szTray);
            for (const OptionItem* it = m->pInTray; it && it->key[0] && it->cb >= sizeof(OptionItem);
                 it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb)) {
                // The tray record carries a keyword while the slot stores the model's option
                // value, so the keyword is matched over its full length, ignoring case.
                if (cch == 0 || strnlen(it->key, sizeof it->key) != cch || _strnicmp(it->key, kw, cch) != 0) continue;
                if (used < CATALOGUE_TRAYS) s.anTrays[used++] = SHORT(it->value);
            }
        }
    }
}

BOOL QueryEntryPaperTrays(HWND, PageContext ctx, const char* pszAddress, DevTrayPaperRec* pTrays)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!ctx || !pTrays || !m) return FALSE;
    // The automatic source is no physical tray and is not asked about. A model without that row
    // falls back to the standard Windows value.
    const LONG autoTray = [&] {
        const OptionItem* a = FindOptionByKeyword(m->pInTray, "InTrayAuto", 10);
        return a ? a->value : LONG(DMBIN_AUTO_SOURCE);
    }();
    DWORD cTrays = 0;
    // Stops at CATALOGUE_TRAYS names, as pTrays has no more room. Records behind the last name are
    // sent as the caller left them, which is why callers pass a zeroed array.
    for (const OptionItem* it = m->pInTray; it && it->key[0] && it->cb >= sizeof(OptionItem) && cTrays < CATALOGUE_TRAYS;
         it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb)) {
        if (it->value == autoTray) continue;
        std::memset(pTrays[cTrays].szTray, 0, sizeof pTrays[cTrays].szTray);
        std::memcpy(pTrays[cTrays].szTray, it->key, strnlen(it->key, 31));
        ++cTrays;
    }
    char community[SNMP_COMMUNITY_CB] = {};
    GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
    // Set up only for the resend wait inside the query; it is not started here.
    WaitDialog wait{};
    InitWaitDialog(&wait, GetSheetPrinter(ctx));
    const BOOL ok = QueryTrayPapers(pszAddress, community, CATALOGUE_TRAYS, pTrays, &wait);
    TermWaitDialog(&wait);
    if (!ok) return FALSE;
    AssignEntryPaperTrays(ctx, pTrays);
    return TRUE;
}

BOOL FetchEntryPaperNames(HWND hWnd, PageContext ctx, const char* pszAddress)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    auto list = zeroed<EntryPaperName>(ENTRY_PAPER_SLOTS);
    auto recs = zeroed<DevEntryPaperRec>(ENTRY_PAPER_MAX);
    if (!list || !recs) return FALSE;
    char community[SNMP_COMMUNITY_CB] = {};
    GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
    LONG n = 0;
    if (!device_entry_papers(pszAddress, community, recs.get(), &n)) return FALSE;
    ConvertDevEntryPapers(recs.get(), list.get(), n);
    // An unchanged list ends the fetch with success: no tray query and no registry write, so the
    // trays stored earlier remain.
    if (!IsEntryPaperListChanged(list.get(), w->aEntryPaperNames, n, LONG(w->nEntryPaperNames))) return TRUE;
    // From here the work area holds the new names. If the tray query fails, they stay in memory
    // and the registry keeps its former list.
    w->nEntryPaperNames = DWORD(n);
    std::memcpy(w->aEntryPaperNames, list.get(), kEntryListBytes);
    PublishEntryPaperList(w);
    auto trays = zeroed<DevTrayPaperRec>(CATALOGUE_TRAYS);
    if (!trays || !QueryEntryPaperTrays(hWnd, ctx, pszAddress, trays.get())) return FALSE;
    return WriteEntryPaperNameReg(ctx);
}

// Works without any message; the caller learns of a failure only from the return value. The
// address must be resolved first, where 0 means found.
BOOL AcquireEntryPaperNames(HWND hWnd, PageContext ctx)
{
    if (!ctx || !GetSheetWorkArea(ctx)) return FALSE;
    char address[DEV_ADDRESS_CB];
    if (ResolveSheetDeviceAddress(ctx, address) != 0) return FALSE;
    Hourglass hourglass;
    hourglass.begin();
    const BOOL ok = FetchEntryPaperNames(hWnd, ctx, address);
    hourglass.end();
    return ok;
}

// Takes over the device's list even when it equals the present one, and rebuilds the mask. The
// result is not written to the registry here; that is left to WriteEntryPaperNameReg.
BOOL RefreshEntryPaperNames(HWND hWnd, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    BYTE* mask = valid_bits(ctx);
    if (!w || !mask) return FALSE;
    Hourglass hourglass;
    WaitBox wait(GetSheetPrinter(ctx));
    // Each step returns the message entry of its failure, or 0, so that stopping the dialog and
    // reporting happen in one place below.
    const int failure = [&]() -> int {
        char address[DEV_ADDRESS_CB];
        if (ResolveSheetDeviceAddress(ctx, address) != 0) return kMsgNoAnswerEntry;
        wait.start(hWnd);
        char community[SNMP_COMMUNITY_CB] = {};
        GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
        if (const int rc = QueryDeviceReady(address, community, &wait.dlg)) return rc;
        auto list = zeroed<EntryPaperName>(ENTRY_PAPER_SLOTS);
        auto recs = zeroed<DevEntryPaperRec>(ENTRY_PAPER_MAX);
        if (!list || !recs) return kMsgNoAnswerEntry;
        LONG n = 0;
        hourglass.begin();
        const BOOL fetched = device_entry_papers(address, community, recs.get(), &n);
        hourglass.end();
        if (!fetched) return kMsgNoAnswerEntry;
        ConvertDevEntryPapers(recs.get(), list.get(), n);
        w->nEntryPaperNames = DWORD(n);
        std::memcpy(w->aEntryPaperNames, list.get(), kEntryListBytes);
        PublishEntryPaperList(w);
        auto trays = zeroed<DevTrayPaperRec>(CATALOGUE_TRAYS);
        if (!trays || !QueryEntryPaperTrays(hWnd, ctx, address, trays.get())) return kMsgNoAnswerEntry;
        // SetEntryValidBits only adds bits, so the old ones must go first or papers removed from
        // the device would stay valid. This waits until the trays were read, so a failed refresh
        // keeps the former mask.
        std::memset(mask, 0, ENTRY_VALID_BITS_SIZE);
        SetEntryValidBits(mask, n);
        // Has to follow the new mask, which decides the rows that are reset.
        ClearInvalidPerPageEntryPapers(ctx);
        return 0;
    }();
    // The wait dialog is closed before the message box opens, rather than staying up behind it
    // until the destructor runs.
    wait.stop();
    if (failure) MyMessageBox(hWnd, kMsgCaptionWarnEntry, failure, 0, MB_OK | MB_ICONWARNING, 0, 0);
    return failure == 0;
}

BOOL SetEntryValidBits(BYTE* pMask, LONG n)
{
    if (!pMask) return FALSE;
    const LONG set = bounded_count(n, ENTRY_PAPER_MAX);
    // Number 1 is the highest bit of byte 0. Number 10 gives index 9, so byte 1 and 0x80 >> 1 =
    // 0x40; with n = 10 a cleared mask becomes FF C0.
    for (LONG k = 1; k <= set; ++k) pMask[(k - 1) / 8] |= BYTE(0x80u >> ((k - 1) % 8));
    // FALSE reports a count above the maximum, though the bits up to the maximum have been set.
    return n <= LONG(ENTRY_PAPER_MAX);
}

// Three answers: 1 valid, 0 not valid, -1 above the range. Number 0, no paper chosen, is valid
// even without a mask; negative numbers are not.
int IsEntryValid(const BYTE* pMask, LONG nNumber)
{
    if (nNumber > LONG(ENTRY_PAPER_MAX)) return -1;
    if (nNumber <= 0) return nNumber == 0 ? 1 : 0;
    if (!pMask) return 0;
    return (pMask[(nNumber - 1) / 8] & (0x80u >> ((nNumber - 1) % 8))) ? 1 : 0;
}

void ClearInvalidPerPageEntryPapers(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const BYTE* mask = valid_bits(ctx);
    if (!w || !mask) return;
    WCHAR noSet[128];
    StaticOptionText("SelectEntryPaperName", "EntryNameNoSet", noSet, 128);
    for (size_t i = 0; i < SHEET_INTER_LISTS; ++i) {
        auto* list = static_cast<InterSheetList*>(w->apInterSheetList[i]);
        if (!list || !list->pRows) continue;
        // The row count comes from the list itself, so it is limited before it drives the loop.
        const DWORD rows = list->ISPageListNum > INTERSHEET_MAX_ROWS ? INTERSHEET_MAX_ROWS : list->ISPageListNum;
        for (DWORD r = 0; r < rows; ++r) {
            BYTE* row = reinterpret_cast<BYTE*>(&list->pRows[r]);
            SHORT num = 0;
            // The fields are reached by byte offset, so they are copied instead of read through a
            // typed pointer that might be misaligned.
            std::memcpy(&num, row + PPE_nEntryPaperNumber, 2);
            // Only the answer 0 resets a row. Rows with number 0 answer 1 and rows above the range
            // answer -1; both are left as they are.
            if (IsEntryValid(mask, num) != 0) continue;
            num = 0;
            std::memcpy(row + PPE_nEntryPaperNumber, &num, 2);
            std::memset(row + PPE_szEntryPaperName, 0, sizeof noSet);
            std::memcpy(row + PPE_szEntryPaperName, noSet, sizeof noSet);
        }
    }
}

// Recomputes one control's warning bit in every slot and leaves the bits of the other controls
// alone, so it is called once for each control. Without the VARNEL_D function only the local rules
// below apply.
void CheckEntryPaperTrayAvail(EntryPaperName* pList, LONG nTray, LONG comboId, LONG bPerfectBinding,
                              LONG nOutputMethod, const DevOption* pDevOption)
{
    if (!pList) return;
    const DWORD bit = EntryWarnBitOf(comboId);
    auto ask = reinterpret_cast<PFN_CheckStopEntryPaper>(g_DDProc.apfn[DDP_DDProc_CheckStopEntryPaper]);
    const bool F = pDevOption &&
                   IsDevOptionValue(pDevOption->dwDeviceOptionIndex, "OpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit");
    const bool U = pDevOption && IsDevOptionValue(pDevOption->dwDeviceOptionIndex, "OpInTrayUnit", "OpInTrayUnit1");
    const bool M = nOutputMethod == 3 || nOutputMethod == 7;
    for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i) {
        EntryPaperName& s = pList[i];
        s.wIconId = CATALOGUE_WARN_ICON;
        DWORD bits = s.dwWarnBits & 0xFF;
        const bool stop = ask && ask(WORD(s.nMediaWeight), WORD(nTray), comboId, kCheckKindTarget, nullptr,
                                     BYTE(bPerfectBinding), 0) != 0;
        bool set = stop;
        const bool E = s.nMediaType == kEnvelopeMediaType;
        // Main tray rules, with slot 0 exempt. With F, envelopes warn and other papers warn unless
        // M holds; without F, only envelopes warn, when M fails or U holds. Example: F set, no
        // envelope, output method 1 warns through the second term, while method 3 makes M true and
        // does not.
        if (comboId == IDC_ENTRY_MAIN_TRAY && i >= 1)
            set = set || (F && E) || (F && !E && !M) || (!F && E && !M) || (!F && E && M && U);
        if ((comboId == IDC_ENTRY_FRONT_COVER || comboId == IDC_ENTRY_BACK_COVER) && E) set = true;
        // The bit is also cleared when nothing applies, so a warning from an earlier tray or
        // option does not linger.
        bits = set ? bits | bit : bits & ~bit;
        s.dwWarnBits = bits & 0xFF;
    }
    // This second pass only adds to the result of the first: punched papers and envelopes warn for
    // this control whatever VARNEL_D answered.
    if (comboId == IDC_ENTRY_PB_COVER)
        for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i) {
            EntryPaperName& s = pList[i];
            if (s.bPrePunched != 0 || s.nMediaType == kEnvelopeMediaType) s.dwWarnBits = (s.dwWarnBits | bit) & 0xFF;
        }
}

// Compares the low 16 bits only, so -1 and 65535 are the same number. All slots are searched,
// unused ones too; a match alone does not prove that the slot holds a paper.
EntryPaperName* FindEntryPaperByNumber(EntryPaperName* pList, LONG nNumber)
{
    if (!pList) return nullptr;
    for (DWORD i = 0; i < ENTRY_PAPER_SLOTS; ++i)
        if (WORD(pList[i].nNumber) == WORD(nNumber)) return &pList[i];
    return nullptr;
}

const EntryPaperName* FindEntryPaperByNumber(const EntryPaperName* pList, LONG nNumber)
{
    // The cast is sound because the called overload only reads the list; the result goes back as
    // const.
    return FindEntryPaperByNumber(const_cast<EntryPaperName*>(pList), nNumber);
}

BOOL IsEntryPaperSelValid(const SheetWorkArea* pWork, const TrayEntryName* pSel)
{
    if (!pWork || !pSel) return FALSE;
    const TrayEntryName sel = *pSel;
    // With 5 names, index 5 passes and 6 fails. Index 0 passes here but is refused below once slot
    // 0 has its usual empty name.
    if (sel.nEntryNameIndex >= LONG(pWork->nEntryPaperNames) + 1) return FALSE;
    // The number alone is not enough, since after a new fetch it may belong to another paper; the
    // media values saved with the selection must match as well.
    const EntryPaperName* s = FindEntryPaperByNumber(pWork->aEntryPaperNames, sel.nEntryNameIndex);
    return s && s->szName[0] && s->nMediaType == sel.nValueMediaType && s->nMediaWeight == sel.nValueMediaWeight &&
           s->nMediaColor == sel.nValueMediaColor && s->bPrePunched == sel.nValueMediaPunch;
}

// TRUE only when a selection was there to clear, so the caller can tell whether anything changed.
BOOL ClearEntryPaperSel(TrayEntryName* pSel)
{
    if (!pSel || pSel->nEntryNameIndex == 0) return FALSE;
    std::memset(pSel, 0, sizeof *pSel);
    return TRUE;
}

void GetEntryPaperTexts(PageContext ctx, const EntryPaperName* pSlot, EntryPaperTexts* pTexts)
{
    if (!pTexts) return;
    std::memset(pTexts, 0, sizeof *pTexts);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!pSlot) return;
    CopyBoundedW(pTexts->szNumber, 16, pSlot->szNumberText, kNumberCch);
    CopyBoundedW(pTexts->szName, 128, pSlot->szName, kNameCch);
    // Without a model only the number and name are filled; the other texts stay empty from the
    // clearing above.
    if (!m) return;
    const auto name_of = [](const OptionItem* it, LPWSTR out) {
        if (it) CopyBoundedW(out, CATALOGUE_TEXT_CCH, it->name, sizeof it->name / sizeof(WCHAR));
    };
    name_of(FindOptionByValue(m->pMediaType, pSlot->nMediaType), pTexts->szMediaType);
    if (const OptionItem* wr = FindOptionByValue(m->pMediaWeight, pSlot->nMediaWeight)) {
        // The weight's name depends on the unit chosen in the document; without a document unit 0
        // is used.
        const OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
        const WCHAR* t = GetMediaWeightName(wr, d ? d->nWeightUnitDoc : 0);
        CopyBoundedW(pTexts->szWeight, CATALOGUE_TEXT_CCH, t, CATALOGUE_TEXT_CCH);
    }
    name_of(FindOptionByValue(m->pMediaColor, pSlot->nMediaColor), pTexts->szColor);
    name_of(FindOptionByValue(m->pMediaPrePunched, pSlot->bPrePunched), pTexts->szPunch);
}

void GetEntryPaperTrayText(PageContext ctx, LPCWSTR pszName, LPWSTR pszText, size_t cchText)
{
    if (!pszText || cchText == 0) return;
    pszText[0] = 0;
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const UiDeviceModel* m = pUiDeviceModel;
    if (!w || !pszName || !m) return;
    bool first = true;
    // All slots are visited, so when several papers share a name their trays are joined in one
    // text, such as "Tray 1, Tray 2".
    for (const EntryPaperName& s : w->aEntryPaperNames) {
        if (!names_equal_exact(s.szName, pszName, kNameCch)) continue;
        for (SHORT tray : s.anTrays) {
            if (tray == 0) break;
            const OptionItem* it = FindOptionByValue(m->pInTray, tray);
            // A tray value the model does not list is passed over without leaving a separator,
            // because first changes only after a name was added.
            if (!it) continue;
            WCHAR name[48];
            CopyBoundedW(name, 48, it->name, 48);
            if (!first) append(pszText, cchText, u", ");
            append(pszText, cchText, name);
            first = false;
        }
    }
}

void CheckEntryPaperCatalogue(HWND hWnd, PageContext ctx)
{
    if (!ctx || !GetSheetWorkArea(ctx) || !IsEntryPaperModel(pUiDeviceModel)) return;
    HKEY h = nullptr;
    if (!OpenUserPrinterKey(GetSheetPrinter(ctx), &h)) return;
    DWORD flag = 0, type = 0, cb = sizeof flag;
    // A flag that is absent, of another size or 0 means there is nothing to do.
    const bool set = RegQueryValueExW(h, u"EntryPaperNameUpdateFlag", nullptr, &type, reinterpret_cast<BYTE*>(&flag),
                                      &cb) == ERROR_SUCCESS && cb == sizeof flag && flag != 0;
    if (set) {
        ReadEntryPaperNameReg(ctx);
        // The device is asked only when the cache gave no names.
        if (GetSheetWorkArea(ctx)->nEntryPaperNames == 0) AcquireEntryPaperNames(hWnd, ctx);
        // Reads the registry once more, since a successful fetch wrote its list there. The mask
        // and the per-page rows are touched only if that read succeeds.
        if (ReadEntryPaperNameReg(ctx) && SetEntryValidBits(valid_bits(ctx), LONG(GetSheetWorkArea(ctx)->nEntryPaperNames)))
            ClearInvalidPerPageEntryPapers(ctx);
        // The flag is reset whatever the outcome, so a printer that does not answer is not asked
        // again at each opening.
        const DWORD zero = 0;
        RegSetValueExW(h, u"EntryPaperNameUpdateFlag", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), 4);
    }
    RegCloseKey(h);
}

}  // namespace paperdlg
