// The bidirectional library client: finds and binds VARNEL_B, holds one query's context and runs its requests.
#include "ddproc/device/bidi_client.h"

#include <algorithm>
#include <new>

namespace {

// How a request's second call (or its only call) is judged.
enum class BdcTest { NegativeOrOne, NonZero };
// The argument shapes after the device block.
enum class BdcShape {
    List,        // (count, status, buffer)
    ListArg,     // (count, arg, status, buffer)
    Record,      // (status, record)
    RecordArg,   // (arg, status, record)
};

// One library request as data: its bind-table slot, its argument shape and how its return value is
// judged. BdcRequest runs every row with the same code, so a new request needs a row here and no
// new branch, unless its entry size varies as the input tray's does.
struct BdcRequestRow {
    BdcResult result;
    BdcSlot slot;
    BdcShape shape;
    DWORD arg;
    DWORD cbEntry;    // 0: by the input-tray level
    DWORD limit;      // 0: none (a caller may give one)
    BdcTest test;
};

constexpr BdcTest kN1 = BdcTest::NegativeOrOne;
constexpr BdcTest kNZ = BdcTest::NonZero;
// BdcRequest indexes this table directly with the BdcResult value, so the rows must keep the
// enum's order. A wrong cbEntry makes the allocation too small for what the library writes, or
// shifts every entry after the first.
constexpr BdcRequestRow kRequests[kBdcResultCount] = {
    {Res_Firmware,         Slot_BdcGetDevFirmwareVersion2,        BdcShape::List,      0, 132,  0,   kN1},
    {Res_Memory,           Slot_BdcGetDevMemoryCapacity2,         BdcShape::List,      0, 12,   0,   kN1},
    {Res_Option,           Slot_BdcGetDevOptionInfo2,             BdcShape::List,      0, 76,   0,   kN1},
    {Res_InputTray,        Slot_BdcGetDevInputTrayInfoEx2,        BdcShape::ListArg,   0, 0,    0,   kN1},
    {Res_OutputTray,       Slot_BdcGetDevOutputTrayInfo2,         BdcShape::List,      0, 144,  0,   kN1},
    {Res_MediaPath,        Slot_BdcGetDevMediaPathInfo2,          BdcShape::Record,    0, 8,    0,   kN1},
    {Res_Finisher,         Slot_BdcGetDevFinisherInfo2,           BdcShape::List,      0, 140,  0,   kN1},
    {Res_EntryCustomPaper, Slot_BdcGetDevEntryCustomPaper2,       BdcShape::List,      0, 144,  0,   kN1},
    {Res_EntryPaperName,   Slot_BdcGetDevEntryPaperName2,         BdcShape::List,      0, 280,  0,   kN1},
    {Res_PaperProfile,     Slot_BdcGetDevPaperProfileInfo2,       BdcShape::List,      0, 168,  500, kNZ},
    {Res_PaperProfileEx,   Slot_BdcGetDevPaperProfileInfoEx2,     BdcShape::ListArg,   2, 552,  500, kNZ},
    {Res_FullBleed,        Slot_BdcGetDevFullBleedInfo2,          BdcShape::Record,    0, 8,    0,   kN1},
    {Res_ToneCurveDef,     Slot_BdcGetDevToneCurveDefInfo2,       BdcShape::RecordArg, 1, 1028, 0,   kNZ},
    {Res_CCDefault,        Slot_BdcGetDevCCDefaultInfo2,          BdcShape::RecordArg, 1, 12,   0,   kNZ},
    {Res_CPDevLink,        Slot_BdcGetCPDevLinkInfo2,             BdcShape::RecordArg, 1, 772,  0,   kNZ},
    {Res_RGBDefProfile,    Slot_BdcGetDevCPRGBDefProfileInfo2,    BdcShape::Record,    0, 276,  0,   kNZ},
    {Res_DestProfile,      Slot_BdcGetDevCPDestProfileInfo2,      BdcShape::Record,    0, 260,  0,   kNZ},
    {Res_ColorConfigDef,   Slot_BdcGetDevColorConfigDefInfo2,     BdcShape::Record,    0, 260,  0,   kNZ},
    {Res_CMProfile,        Slot_BdcGetDevCMProfileInfo2,          BdcShape::List,      0, 140,  0,   kNZ},
    {Res_ToneCurve,        Slot_BdcGetDevToneCurveInfo2,          BdcShape::List,      0, 264,  0,   kNZ},
    {Res_ColorConfig,      Slot_BdcGetDevColorConfigInfo2,        BdcShape::List,      0, 264,  8,   kNZ},
    {Res_EngineScreen,     Slot_BdcGetDevEngineScreenInfo2,       BdcShape::RecordArg, 1, 36,   0,   kNZ},
    {Res_ElementToneCurve, Slot_BdcGetDevElementToneCurveDefault2, BdcShape::ListArg,  1, 1036, 0,   kNZ},
    {Res_OptionalComp,     Slot_BdcGetDevOptionalCompConfigID,    BdcShape::Record,    0, 8,    0,   kNZ},
    {Res_NetGeneral,       Slot_BdcGetDevNetGeneralInfo,          BdcShape::List,      0, 32,   0,   kNZ},
    {Res_ExpandTray,       Slot_BdcGetDevExpandTrayInfoEx2,       BdcShape::ListArg,   1, 560,  0,   kNZ},
};
// Runs at compile time only. A row added, removed or moved without the same change in BdcResult
// stops the build instead of calling the wrong entry point.
constexpr bool rows_in_result_order()
{
    for (int i = 0; i < kBdcResultCount; ++i)
        if (kRequests[i].result != i) return false;
    return true;
}
static_assert(rows_in_result_order());

// GetProcAddress returns untyped pointers, so nothing checks these signatures against the library.
// Each shape has to be cast to its own typedef; a mismatch would pass the arguments in the wrong
// places.
typedef LONG (*PFN_List)(BdcDeviceBlock*, DWORD*, DWORD*, void*);
typedef LONG (*PFN_ListArg)(BdcDeviceBlock*, DWORD*, DWORD, DWORD*, void*);
typedef LONG (*PFN_Record)(BdcDeviceBlock*, DWORD*, void*);
typedef LONG (*PFN_RecordArg)(BdcDeviceBlock*, DWORD, DWORD*, void*);
typedef LONG (*PFN_LibVersion)(DWORD*, void*);
typedef LONG (*PFN_CommInfoEx)(const char*, const char*, DWORD*, void*);
typedef LONG (*PFN_NameEx2)(BdcDeviceBlock*, DWORD, DWORD*, void*);
typedef LONG (*PFN_SendWOL)(const char*);

// NegativeOrOne lets 0 and 2 pass but refuses -1 and 1; NonZero refuses everything except 0. The
// return value 2 is therefore a success for the one kind and a failure for the other.
bool failed(BdcTest t, LONG r) { return t == BdcTest::NonZero ? r != 0 : (r < 0 || r == 1); }

// Copies a text into a fixed field, cut to the field, zero-filled behind it.
void copy_fixed(char* dst, size_t cb, const char* src, size_t cchMax)
{
    std::memset(dst, 0, cb);
    if (!src) return;
    // The test n + 1 < cb keeps the last byte zero, so the field is terminated even when cchMax is
    // as large as the field. A 33-byte community field takes 32 characters and its zero.
    size_t n = 0;
    while (n < cchMax && n + 1 < cb && src[n]) ++n;
    std::memcpy(dst, src, n);
}

// GMEM_FIXED makes the returned handle the address itself, which is why it can be cast here and
// later passed unchanged to GlobalFree. The result is null when the allocation fails.
template <class T>
T* global_zeroed(size_t cb)
{
    HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, cb);
    return static_cast<T*>(h);
}

const WCHAR kBdcFileName[] = u"VARNEL_B.DLL";

}  // namespace

void BdcCopyTextA(char* dst, size_t cbDst, const BYTE* entry, DWORD cbEntry, DWORD off, DWORD cbField,
                  size_t cchMax)
{
    if (!dst || cbDst == 0) return;
    dst[0] = 0;
    if (!entry || off >= cbEntry) return;
    // The field is cut to what is left of the entry. With a 76-byte entry, offset 12 and a 64-byte
    // field, both limits are 64; a 100-byte field at the same offset would still be read for 64
    // bytes only.
    const size_t avail = std::min<size_t>(cbField, cbEntry - off);
    size_t n = 0;
    while (n < avail && n < cchMax && n + 1 < cbDst && entry[off + n]) ++n;
    std::memcpy(dst, entry + off, n);
    dst[n] = 0;
}

void BdcCopyTextW(WCHAR* dst, size_t cchDst, const BYTE* entry, DWORD cbEntry, DWORD off, DWORD cchField,
                  size_t cchMax)
{
    if (!dst || cchDst == 0) return;
    dst[0] = 0;
    if (!entry || off >= cbEntry) return;
    // Halving the remaining bytes drops an odd last byte, so a character is never read across the
    // entry's end. For a 556-byte entry at offset 172 there is room for 192 characters, and the
    // field size of 128 decides.
    const size_t avail = std::min<size_t>(cchField, (cbEntry - off) / 2);
    size_t n = 0;
    for (; n < avail && n < cchMax && n + 1 < cchDst; ++n) {
        WCHAR c;
        // Copied bytewise because an entry is a plain byte buffer and the offset need not be
        // aligned for a WCHAR.
        std::memcpy(&c, entry + off + 2 * n, 2);
        if (!c) break;
        dst[n] = c;
    }
    dst[n] = 0;
}

void BdcSetKeyword(char* field32, const char* keyword) { copy_fixed(field32, 32, keyword, 31); }

// Finds the folder from the address of this very function, so the answer is the module that
// contains this code and not the process's executable. On failure the text is empty, except when
// pszDir itself is null. The buffer must hold MAX_PATH characters, because the last one is written
// as well.
BOOL GetDDProcDirectory(LPWSTR pszDir)
{
    if (!pszDir) return FALSE;
    pszDir[0] = 0;
    HMODULE self = nullptr;
    // With the unchanged-refcount flag the handle is only borrowed, so there is no FreeLibrary to
    // match it.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&GetDDProcDirectory), &self))
        return FALSE;
    WCHAR path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    // A return value equal to the buffer size means the path was truncated. A cut path could name
    // another folder, so it counts as a failure.
    if (n == 0 || n >= MAX_PATH) return FALSE;
    // The folder ends at the last separator, whatever the file is called.
    DWORD cut = n;
    while (cut > 0 && path[cut - 1] != u'\\' && path[cut - 1] != u'/') --cut;
    if (cut == 0) return FALSE;
    // The separator itself is left out. For C:\a\b.dll cut is 5 and four characters are copied,
    // giving C:\a; join_dir puts the separator back.
    std::memcpy(pszDir, path, (cut - 1) * sizeof(WCHAR));
    pszDir[cut - 1] = 0;
    pszDir[MAX_PATH - 1] = 0;
    return TRUE;
}

// A switch is on only when the model holds exactly 1; any other value counts as off, and a null
// model gives all switches off.
BdcModel BdcModelOf(const devmodel::UiDeviceModel* m)
{
    BdcModel b;
    if (!m) return b;
    b.PaperColorName = m->PaperColorName == 1;
    b.MediaPaperProfile = m->MediaPaperProfile == 1;
    b.UsePITrayDeviceInfo = m->UsePITrayDeviceInfo == 1;
    b.CCD_RGBDevLink = m->CCD_RGBDevLink == 1;
    b.EntryColorConf = m->EntryColorConf == 1;
    return b;
}

namespace {
// Joins folder and file name, adding a backslash only when the folder does not already end in a
// separator. The name must have exactly 12 characters, since it is copied by count together with
// its terminator. Both names used here meet that.
BOOL join_dir(LPCWSTR pszDir, const WCHAR* name, LPWSTR pszPath)
{
    size_t n = 0;
    while (pszDir[n]) ++n;
    const bool sep = n > 0 && (pszDir[n - 1] == u'\\' || pszDir[n - 1] == u'/');
    const size_t cchName = 12;
    // The joined path may have at most 259 characters plus the zero. A folder without a trailing
    // separator can thus be 246 characters long (246 + 1 + 12 = 259); one more fails before
    // anything is written.
    if (n + (sep ? 0 : 1) + cchName > MAX_PATH - 1) return FALSE;
    std::memcpy(pszPath, pszDir, n * sizeof(WCHAR));
    if (!sep) pszPath[n++] = u'\\';
    std::memcpy(pszPath + n, name, (cchName + 1) * sizeof(WCHAR));
    return TRUE;
}
}  // namespace

BOOL BuildBdcLibraryPath(LPCWSTR pszDir, LPWSTR pszPath)
{
    if (!pszDir || !pszPath) return FALSE;
    pszPath[0] = 0;
    return join_dir(pszDir, kBdcFileName, pszPath);
}

BOOL GetUIProcDllPath(const BdcEnv& env, LPWSTR pszPath)
{
    if (!pszPath) return FALSE;
    pszPath[0] = 0;
    return join_dir(env.szDir, u"VARNEL_U.DLL", pszPath);
}

// Binding is all or nothing: either every slot is filled and hLibrary is set, or the table is all
// zero and the library is released. That is why the request functions call through pfn without
// testing it. On success the table owns the library reference.
BOOL BindBdcLibrary(LPCWSTR pszPath, BdcBindTable* pTable)
{
    if (!pTable) return FALSE;
    std::memset(pTable, 0, sizeof *pTable);
    if (!pszPath) return FALSE;
    HMODULE h = LoadLibraryW(pszPath);
    if (!h) return FALSE;
    // Only these entry points are announced to the debugger when they are missing. A miss of any
    // other one fails the binding silently.
    static const struct { BdcSlot slot; const WCHAR* text; } kReported[] = {
        {Slot_BdcGetDevInputTrayInfoEx, u"BdcGetDevInputTrayInfoExTH"},
        {Slot_BdcGetDevEntryPaperName, u"BdcGetDevEntryPaperNameTH"},
        {Slot_BdcGetDevEntryCustomPaper, u"BdcGetDevEntryCustomPaperTH"},
        {Slot_BdcGetDevEntryPaperName2, u"BdcGetDevEntryPaperName2TH"},
        {Slot_BdcGetDevEntryCustomPaper2, u"BdcGetDevEntryCustomPaper2TH"},
    };
    bool complete = true;
    // The loop goes on after a miss so that one run reports all the missing names listed above,
    // not just the first.
    for (int i = 0; i < kBdcSlotCount; ++i) {
        pTable->pfn[i] = GetProcAddress(h, kBdcEntryNames[i]);
        if (pTable->pfn[i]) continue;
        complete = false;
        for (const auto& r : kReported)
            if (r.slot == i) OutputDebugStringW(r.text);
    }
    // The addresses found so far become invalid with FreeLibrary, so they are wiped and cannot be
    // called by mistake.
    if (!complete) {
        FreeLibrary(h);
        std::memset(pTable, 0, sizeof *pTable);
        return FALSE;
    }
    pTable->hLibrary = h;
    return TRUE;
}

namespace {
// VARNEL_B is the maker's library beside VARNEL_D; a file of that name elsewhere on the search path
// is never taken for it, so it is bound by its full path only.
BOOL bind_beside(LPCWSTR pszDir, BdcBindTable* pTable)
{
    WCHAR path[MAX_PATH] = {};
    if (!BuildBdcLibraryPath(pszDir, path)) {
        std::memset(pTable, 0, sizeof *pTable);
        return FALSE;
    }
    return BindBdcLibrary(path, pTable);
}
}  // namespace

// Builds the context in one step: allocate, bind the library, then fill in the address texts. The
// caller owns the result and must release it with FreeBdcContext. Address and folder are required;
// a null community becomes an empty text. No request is sent to the device here.
BdcContext* CreateBdcContext(const char* pszAddress, const char* pszCommunity, LPCWSTR pszDir)
{
    if (!pszAddress || !pszDir) return nullptr;
    auto* ctx = global_zeroed<BdcContext>(sizeof(BdcContext));
    auto* table = global_zeroed<BdcBindTable>(sizeof(BdcBindTable));
    // When bind_beside fails it leaves no library loaded, so only the two memory blocks have to be
    // returned.
    if (!ctx || !table || !bind_beside(pszDir, table)) {
        if (ctx) GlobalFree(ctx);
        if (table) GlobalFree(table);
        return nullptr;
    }
    ctx->pTable = table;
    ctx->dwStatusSeed = ctx->dwOne1 = ctx->dwOne2 = 1;
    copy_fixed(ctx->szAddress, sizeof ctx->szAddress, pszAddress, 63);
    copy_fixed(ctx->szCommunity, sizeof ctx->szCommunity, pszCommunity ? pszCommunity : "", 32);
    std::memset(&ctx->device, 0, sizeof ctx->device);
    ctx->device.dwOne1 = ctx->dwOne1;
    ctx->device.dwOne2 = ctx->dwOne2;
    // The block is filled from the context's already cut texts, so both hold the same address and
    // community.
    copy_fixed(ctx->device.szAddress, sizeof ctx->device.szAddress, ctx->szAddress, 63);
    copy_fixed(ctx->device.szCommunity, sizeof ctx->device.szCommunity, ctx->szCommunity, 32);
    return ctx;
}

// Releases everything the context owns, including all result buffers. Pointers obtained from
// BdcEntry are dead afterwards, so answers must be copied out before this call.
BOOL FreeBdcContext(BdcContext* ctx)
{
    if (!ctx) return FALSE;
    if (ctx->pTable) {
        if (ctx->pTable->hLibrary) FreeLibrary(ctx->pTable->hLibrary);
        GlobalFree(ctx->pTable);
    }
    for (BdcResultSlot& s : ctx->results)
        if (s.pb) GlobalFree(s.pb);
    GlobalFree(ctx);
    return TRUE;
}

// A trial load: VARNEL_B must bind completely and the three system libraries must load. Everything
// is released again before returning, so a TRUE leaves nothing loaded on the caller's behalf.
BOOL IsEnableBdcLibIn(LPCWSTR pszDir)
{
    if (!pszDir) return FALSE;
    auto* table = global_zeroed<BdcBindTable>(sizeof(BdcBindTable));
    if (!table) return FALSE;
    BOOL ok = bind_beside(pszDir, table);
    if (ok) {
        for (const WCHAR* name : {u"KERNEL32.DLL", u"WS2_32.DLL", u"WSOCK32.DLL"}) {
            HMODULE h = LoadLibraryW(name);
            if (!h) {
                ok = FALSE;
                break;
            }
            FreeLibrary(h);
        }
        // Reached only after a successful binding; a failed one has already released the library
        // and cleared the handle.
        FreeLibrary(table->hLibrary);
    }
    GlobalFree(table);
    return ok;
}

// Unlike the other two preliminary requests, this one accepts a return value of 1; only negative
// values fail.
BOOL BdcRequestLibVersion(BdcContext* ctx)
{
    DWORD status = ctx->dwStatusSeed;
    auto fn = reinterpret_cast<PFN_LibVersion>(ctx->pTable->pfn[Slot_BdcGetLibVersion]);
    return fn(&status, ctx->libVersion) >= 0;
}

BOOL BdcRequestCommInfoEx(BdcContext* ctx, const char* pszAddress, const char* pszCommunity)
{
    DWORD status = ctx->dwStatusSeed;
    auto fn = reinterpret_cast<PFN_CommInfoEx>(ctx->pTable->pfn[Slot_BdcGetDevCommInfoEx]);
    // The library sees the same cut texts as the device block carries.
    char address[64], community[33];
    copy_fixed(address, sizeof address, pszAddress, 63);
    copy_fixed(community, sizeof community, pszCommunity ? pszCommunity : "", 32);
    if (failed(BdcTest::NegativeOrOne, fn(address, community, &status, ctx->commInfo))) return FALSE;
    // Every later request passes the device block, so this word has to be in it before they run.
    // If this request is skipped or fails, the word keeps the zero from CreateBdcContext.
    std::memcpy(&ctx->device.dwCommWord, ctx->commInfo + kBdcCommWordOffset, 4);
    return TRUE;
}

// The answer stays in ctx->devName, where IsSupportedModelOid reads it. Without this request that
// field is still zero and the model check does not match.
BOOL BdcRequestDevNameEx2(BdcContext* ctx)
{
    DWORD status = ctx->dwStatusSeed;
    auto fn = reinterpret_cast<PFN_NameEx2>(ctx->pTable->pfn[Slot_BdcGetDevNameEx2]);
    return !failed(BdcTest::NegativeOrOne, fn(&ctx->device, 2, &status, ctx->devName));
}

// Runs one table row and stores the answer in its slot. Record shapes need one call with a buffer
// of fixed size; list shapes ask for the count first and then fetch the entries. On FALSE for a
// valid request the slot is empty, so BdcEntry returns null and readers see an answer without
// entries.
BOOL BdcRequest(BdcContext* ctx, BdcResult which, DWORD limit, DWORD level)
{
    if (!ctx || which < 0 || which >= kBdcResultCount) return FALSE;
    const BdcRequestRow& row = kRequests[which];
    BdcResultSlot& slot = ctx->results[which];
    // A repeated request replaces the old answer. The slot is cleared before anything can fail, so
    // no freed pointer remains in it.
    if (slot.pb) GlobalFree(slot.pb);
    slot = BdcResultSlot{};
    DWORD cbEntry = row.cbEntry;
    DWORD arg = row.arg;
    if (which == Res_InputTray) {
        arg = level;
        // The entry layout depends on the level: 700 bytes for 4, 316 for 3 and 556 for anything
        // else. The level requested here must be the one the reader of the entries assumes.
        cbEntry = level == 4 ? 700 : level == 3 ? 316 : 556;
    }
    const FARPROC pfn = ctx->pTable->pfn[row.slot];
    DWORD status = ctx->dwStatusSeed;

    if (row.shape == BdcShape::Record || row.shape == BdcShape::RecordArg) {
        BYTE* pb = global_zeroed<BYTE>(cbEntry);
        if (!pb) return FALSE;
        const LONG r = row.shape == BdcShape::Record
                           ? reinterpret_cast<PFN_Record>(pfn)(&ctx->device, &status, pb)
                           : reinterpret_cast<PFN_RecordArg>(pfn)(&ctx->device, arg, &status, pb);
        if (failed(row.test, r)) {
            GlobalFree(pb);
            return FALSE;
        }
        slot = BdcResultSlot{pb, 1, cbEntry};
        return TRUE;
    }

    // The count goes in and out through the pointer: the first call learns the number of entries,
    // the second receives that number together with the buffer. Status is captured by reference,
    // so it has to be set again between the calls.
    auto call = [&](DWORD* count, void* buf) -> LONG {
        return row.shape == BdcShape::List
                   ? reinterpret_cast<PFN_List>(pfn)(&ctx->device, count, &status, buf)
                   : reinterpret_cast<PFN_ListArg>(pfn)(&ctx->device, count, arg, &status, buf);
    };
    DWORD count = 0;
    // This first call is judged more mildly than the second: whatever the row's test, only a
    // negative value fails it. An empty list also ends as FALSE, with no allocation.
    if (call(&count, nullptr) < 0 || count == 0) return FALSE;
    if (count > kBdcMaxEntries) {
        OutputDebugStringA("bidi: entry count beyond the bound; answer refused");
        return FALSE;
    }
    // Remembered separately because the second call may overwrite count.
    const DWORD allocated = count;
    BYTE* pb = global_zeroed<BYTE>(size_t(allocated) * cbEntry);
    if (!pb) return FALSE;
    status = ctx->dwStatusSeed;
    if (failed(row.test, call(&count, pb))) {
        GlobalFree(pb);
        return FALSE;
    }
    // The buffer holds what was allocated; a larger count in the second answer is not believed.
    DWORD kept = std::min(count, allocated);
    // A caller's limit replaces the row's limit, even when it is the larger one; 0 falls back to
    // the row. For paper profiles 620 entries are kept as 500 by default, but as 600 when the
    // caller passes 600.
    const DWORD cut = limit ? limit : row.limit;
    if (cut) kept = std::min(kept, cut);
    // A cut lowers only the number of visible entries. The buffer keeps its full size and now
    // belongs to the slot, until the next request of this kind or FreeBdcContext.
    slot = BdcResultSlot{pb, kept, cbEntry};
    return TRUE;
}

// The target is cut to 31 characters and kept in the context. Only a return value of 0 counts as
// sent.
BOOL BdcRequestSendWOL(BdcContext* ctx, const char* pszTarget)
{
    copy_fixed(ctx->szWolTarget, sizeof ctx->szWolTarget, pszTarget, 31);
    auto fn = reinterpret_cast<PFN_SendWOL>(ctx->pTable->pfn[Slot_BdcSendWOL]);
    return fn(ctx->szWolTarget) == 0;
}
