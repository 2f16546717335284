/*
 * Loads, saves, exports and imports the My Tab layout, and works out who may open and edit it. A
 * layout is a run of LONGs: the left column's group ids, -1, the right column's ids, then 0.
 * Loading tries the shared copy in the printer's data, then the user's registry value, then the
 * default file beside the module; saving writes the user's value first and then publishes it if
 * sharing is on. The management bytes in the device options steer this, and ApplyMyTabManagement
 * turns them into the model's rights. Layout buffers returned by the readers come from
 * GlobalAlloc, and the caller frees them.
 */
#include "dproc/stores/mytab/mytab_store.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "common/wrx_reader.h"
#include "common/registry_lists.h"
#include "common/module_path.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/stores/mytab/mytab_tables.h"
#include "dproc/stores/settingsfiles/setting_doc.h"
#include "dproc/services/sheet/page_services.h"
#include "plat/profile.h"

namespace {

// This name serves two places: the printer's data for the shared layout and the user's registry
// key for the personal one.
const WCHAR kLayoutValue[] = u"MyTabData";
const WCHAR kInfoValue[] = u"MyTabInfo";
const WCHAR kMngSection[] = u"MyTab_Management";
const WCHAR kArrSection[] = u"MyTab_Arrangement";

// The record behind lParam starts with a kind byte, so the cast is accepted only after that byte
// says it is a sheet.
SheetState* sheet_of(PageContext ctx)
{
    auto* rec = ctx ? reinterpret_cast<BYTE*>(ctx->lParam) : nullptr;
    return rec && rec[0] == CONTEXT_KIND_SHEET ? reinterpret_cast<SheetState*>(rec) : nullptr;
}

MyTabContext* mytab_of(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w ? static_cast<MyTabContext*>(w->pMyTabContext) : nullptr;
}

bool usable_printer(HANDLE h) { return h && h != INVALID_HANDLE_VALUE; }

BOOL sheet_admin(PageContext ctx)
{
    const SheetState* s = sheet_of(ctx);
    return s && s->szPrinterName[0] && HasPrinterAdminAccess(s->szPrinterName);
}

template <class T>
T* alloc_values(size_t n)
{
    return static_cast<T*>(GlobalAlloc(GPTR, n * sizeof(T)));
}

// The user's layout when it is a whole number of values, else the model's default.
LONG* user_or_default_layout(HANDLE hPrinter, DWORD* pcb)
{
    DWORD cb = 0;
    if (BYTE* p = ReadUserMyTabValue(hPrinter, &cb, MYTAB_VALUE_LAYOUT)) {
        if (cb && cb % sizeof(LONG) == 0) {
            *pcb = cb;
            // The buffer passes to the caller, who frees it with GlobalFree whichever source it
            // came from.
            return reinterpret_cast<LONG*>(p);
        }
        GlobalFree(p);
    }
    return ReadDefaultMyTabLayout(pcb);
}

// The stored flag means "guide off", the reverse of the MYTAB_MNG_GUIDE byte: callers pass 1 when
// that byte is 0, and 0 otherwise.
void write_info(HANDLE hPrinter, DWORD dwValue)
{
    WriteUserMyTabValue(hPrinter, &dwValue, sizeof dwValue, MYTAB_VALUE_INFO);
}

// Only ASCII letters are folded, so the result does not depend on the locale. A key shorter than
// the prefix fails at its terminator, before anything past its end is read.
BOOL has_prefix(const char* key, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    for (size_t i = 0; i < n; ++i) {
        const char a = key[i], b = prefix[i];
        if (!a) return FALSE;
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a) != lower(b)) return FALSE;
    }
    return TRUE;
}

// The position behind a key's prefix and the entry's id, as decimal numbers; junk gives 0.
LONG decimal(const char* p)
{
    long long v = 0;
    bool neg = false;
    while (*p == ' ') ++p;
    if (*p == '-' || *p == '+') neg = *p++ == '-';
    // Digits stop being added once the value reaches the LONG limit, so the 64-bit sum cannot
    // overflow however long the text is; the excess is clamped below. "12ab" gives 12.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < 0x7fffffff) v = v * 10 + (*p - '0');
    if (v > 0x7fffffff) v = 0x7fffffff;
    return LONG(neg ? -v : v);
}

// nEntries counts each pair of the section, matching or not. As one pair adds at most one id, it
// is an upper bound for the size of both columns together.
struct DefaultWalk {
    std::vector<LONG> left, right;
    DWORD nEntries = 0;
};

// Ids whose position lies inside the column read so far go in at that index; others at its end.
void place(std::vector<LONG>& column, LONG n, LONG id)
{
    // With ids 10 and 20 already read, id 30 at position 1 gives 10, 30, 20, while position 2 or
    // more, or a negative one, appends it. The order of keys in the file therefore affects the
    // result.
    if (n >= 0 && size_t(n) < column.size())
        column.insert(column.begin() + n, id);
    else
        column.push_back(id);
}

void default_pair(void* pv, const WrxPair& pair)
{
    auto* w = static_cast<DefaultWalk*>(pv);
    ++w->nEntries;
    // The right prefix is tested first: "MyTab_Right" does not begin with "MyTab_Left", but keeping
    // the columns apart is what lets a file list its right keys before its left ones.
    if (has_prefix(pair.szKey, "MyTab_Right"))
        place(w->right, decimal(pair.szKey + 11), decimal(pair.szText));
    else if (has_prefix(pair.szKey, "MyTab_Left"))
        place(w->left, decimal(pair.szKey + 10), decimal(pair.szText));
}

// Builds the layout from the "FeatureSetting" pairs. Without a file, or when the walk fails, the
// result is -1, 0: two empty columns, which is still a valid layout.
LONG* read_default(WrxFile* pFile, DWORD* pcb)
{
    DefaultWalk w;
    if (!pFile || !WalkWrxPairs(pFile, "FeatureSetting", default_pair, &w)) {
        LONG* p = alloc_values<LONG>(2);
        if (!p) return nullptr;
        p[0] = -1;
        p[1] = 0;
        *pcb = 2 * sizeof(LONG);
        return p;
    }
    // The two extra values are for the -1 between the columns and the closing 0. Unrelated pairs
    // only make the buffer longer; GPTR zeroes it, and readers stop at the first 0.
    const size_t n = size_t(w.nEntries) + 2;
    LONG* p = alloc_values<LONG>(n);
    if (!p) return nullptr;
    // When no column key was found, the buffer stays all zero, so the layout ends at its first
    // value and has no -1 either.
    if (!w.left.empty() || !w.right.empty()) {
        size_t i = 0;
        for (LONG id : w.left) p[i++] = id;
        p[i++] = -1;
        for (LONG id : w.right) p[i++] = id;
        p[i] = 0;
    }
    *pcb = DWORD(n * sizeof(LONG));
    return p;
}

// "MyTab_Left%.2d" or "MyTab_Right%.2d".
void column_key(WCHAR* key, bool right, int n)
{
    char a[32];
    std::snprintf(a, sizeof a, right ? "MyTab_Right%.2d" : "MyTab_Left%.2d", n);
    size_t i = 0;
    for (; a[i]; ++i) key[i] = WCHAR(a[i]);
    key[i] = 0;
}

// The longest text is "-2147483648", 11 characters and the terminator, so out needs room for at
// least 12.
void number_text(WCHAR* out, LONG v)
{
    char a[16];
    std::snprintf(a, sizeof a, "%d", int(v));
    size_t i = 0;
    for (; a[i]; ++i) out[i] = WCHAR(a[i]);
    out[i] = 0;
}

// The first control id of a group of the group table: what a layout names a group by.
bool is_group_head(LONG id)
{
    // The table is read as pages: a template id, groups parted by -1, and -2 at the page's end,
    // with 0 closing the table. In 900, 10, 11, -1, 20, -2, 901, 30, -2, 0 the heads are 10, 20
    // and 30; 900 and 901 are template ids and 11 is a later member of its group.
    bool pageStart = true, groupStart = false;
    for (int i = 0; i < MYTAB_GROUP_VALUES && MyTabGroupTable[i] != 0; ++i) {
        const LONG v = MyTabGroupTable[i];
        if (pageStart || v == -1) {   // a page's template id, or a group's end: a group may start next
            pageStart = false;
            groupStart = true;
            continue;
        }
        if (v == -2) {
            pageStart = true;
            continue;
        }
        if (groupStart && v == id) return true;
        groupStart = false;
    }
    return false;
}

// Reads the numbered keys from 1 up and stops at the first that is absent or 0, so a gap ends the
// column. A rejected id does not end it: if key 02 is unknown, the id of key 03 moves up to second
// place.
std::vector<LONG> import_column(LPCWSTR path, bool right)
{
    std::vector<LONG> ids;
    WCHAR key[32];
    for (int n = 1; n <= int(MYTAB_IMPORT_COLUMN_MAX) && ids.size() < MYTAB_IMPORT_COLUMN_MAX; ++n) {
        column_key(key, right, n);
        const LONG id = LONG(GetPrivateProfileIntW(kArrSection, key, 0, path));
        if (id == 0) break;
        // -1 would split the layout's columns and an unknown id names no group: neither enters it.
        if (is_group_head(id)) ids.push_back(id);
    }
    return ids;
}

}  // namespace

// Works out the effective rights from the values kept in the ...File fields and the management
// bytes. With sharing on, users and clients follow the common open byte but lose editing, which is
// left to the administrator's field; with sharing off, all three get the same edit byte.
void ApplyMyTabManagement(UiDeviceModel* m, const DevOption* pDev)
{
    if (!m || !pDev) return;
    const BYTE open = pDev->abPageValues[MYTAB_MNG_OPEN];
    const BYTE edit = pDev->abPageValues[MYTAB_MNG_EDIT];
    // Each call starts again from the file's values, so repeated calls do not build on each other.
    // If byMyTab_OpenFile is 1, an open byte of 0 gives 0 now, and a later open byte of 1 gives 1
    // again; testing the effective field instead would leave it stuck at 0.
    m->byMyTab_Open = m->byMyTab_OpenFile;
    m->byMyTab_Open_User = m->byMyTab_Open_UserFile;
    m->byMyTab_Open_Client = m->byMyTab_Open_ClientFile;
    if (m->bMyTab_Management) {
        if (m->byMyTab_OpenFile == 1) m->byMyTab_Open = open;
        if (m->byMyTab_Open_UserFile == 1) m->byMyTab_Open_User = open;
        if (m->byMyTab_Open_ClientFile == 1) m->byMyTab_Open_Client = open;
    }
    if (pDev->abPageValues[MYTAB_MNG_SHARE]) {
        m->byMyTab_Open_User = m->byMyTab_Open_Client = open;
        m->byMyTab_Edit_User = m->byMyTab_Edit_Client = 0;
        m->byMyTab_Edit = edit;
    } else {
        m->byMyTab_Edit = m->byMyTab_Edit_User = m->byMyTab_Edit_Client = edit;
    }
}

LONG* ReadSharedMyTabLayout(HANDLE hPrinter, DWORD* pcb)
{
    if (!usable_printer(hPrinter) || !pcb) return nullptr;
    DWORD type = 0, cb = 0;
    // This call only asks for the size. Its return code is ignored because a missing buffer is
    // reported as an error even when the value exists; cb alone decides.
    GetPrinterDataW(hPrinter, const_cast<LPWSTR>(kLayoutValue), &type, nullptr, 0, &cb);
    if (!cb) return nullptr;
    auto* p = static_cast<LONG*>(GlobalAlloc(GPTR, cb));
    if (!p) return nullptr;
    DWORD got = 0;
    // The value can change between the two calls. If it has grown, the second call fails and the
    // buffer is dropped, rather than a cut layout being returned.
    if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(kLayoutValue), &type, reinterpret_cast<BYTE*>(p), cb, &got) !=
            ERROR_SUCCESS ||
        got > cb) {
        GlobalFree(p);
        return nullptr;
    }
    *pcb = got;
    return p;
}

// Tries the given handle first, then opens the sheet's printer again with administer access, which
// SetPrinterData needs. Without a sheet context there is no printer name to open, so a null ctx
// leaves just the first try.
BOOL WriteSharedMyTabLayout(PageContext ctx, HANDLE hPrinter, const LONG* pLayout, DWORD cb)
{
    if (!pLayout || !cb) return FALSE;
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<LONG*>(pLayout));
    if (usable_printer(hPrinter) &&
        SetPrinterDataW(hPrinter, const_cast<LPWSTR>(kLayoutValue), REG_BINARY, bytes, cb) == ERROR_SUCCESS)
        return TRUE;
    SheetState* s = ctx ? sheet_of(ctx) : nullptr;
    if (!s || !s->szPrinterName[0]) return FALSE;
    HANDLE hAdmin = nullptr;
    PRINTER_DEFAULTSW pd{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW(s->szPrinterName, &hAdmin, &pd)) return FALSE;
    const BOOL ok = SetPrinterDataW(hAdmin, const_cast<LPWSTR>(kLayoutValue), REG_BINARY, bytes, cb) == ERROR_SUCCESS;
    ClosePrinter(hAdmin);
    return ok;
}

BOOL FormatMyTabUserKey(HANDLE hPrinter, LPWSTR pszPath, DWORD cch)
{
    std::u16string path;
    // A path as long as cch is refused, since the terminator needs a place too: 40 characters need
    // a cch of at least 41.
    if (!pszPath || !cch || !BuildUserPrinterKeyPath(hPrinter, &path) || path.size() >= cch) return FALSE;
    std::memcpy(pszPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

// Returns the raw bytes of the layout or, for MYTAB_VALUE_INFO, of the guide flag; other nWhich
// values mean the layout. *pcb is set only on success, and neither the registry type nor the
// length is checked, so callers must test the size before using the data as LONGs.
BYTE* ReadUserMyTabValue(HANDLE hPrinter, DWORD* pcb, int nWhich)
{
    std::u16string path;
    if (!pcb || !BuildUserPrinterKeyPath(hPrinter, &path)) return nullptr;
    HKEY key = nullptr;
    if (OpenExistingUserRegistryKey(path.c_str(), &key) != ERROR_SUCCESS) return nullptr;
    const LPCWSTR name = nWhich == MYTAB_VALUE_INFO ? kInfoValue : kLayoutValue;
    DWORD type = 0, cb = 0;
    BYTE* p = nullptr;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &cb) == ERROR_SUCCESS && cb) {
        p = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
        DWORD got = cb;
        if (p && (RegQueryValueExW(key, name, nullptr, &type, p, &got) != ERROR_SUCCESS || got > cb)) {
            GlobalFree(p);
            p = nullptr;
        } else if (p) {
            *pcb = got;
        }
    }
    RegCloseKey(key);
    return p;
}

BOOL WriteUserMyTabValue(HANDLE hPrinter, const void* pData, DWORD cb, int nWhich)
{
    std::u16string path;
    if (!pData || !BuildUserPrinterKeyPath(hPrinter, &path)) return FALSE;
    HKEY key = nullptr;
    if (OpenUserRegistryKey(path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
    const LPCWSTR name = nWhich == MYTAB_VALUE_INFO ? kInfoValue : kLayoutValue;
    const BOOL ok = RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(pData), cb) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Leaves *pValue alone when nothing is stored, so the caller must set its default first.
void ReadMyTabGuideOff(PageContext ctx, DWORD* pValue)
{
    if (!pValue) return;
    DWORD cb = 0;
    BYTE* p = ReadUserMyTabValue(GetSheetPrinter(ctx), &cb, MYTAB_VALUE_INFO);
    if (!p) return;
    DWORD v = 0;
    // A value shorter than a DWORD fills the low bytes over the zero set above, and a longer one
    // is cut to its first four bytes.
    std::memcpy(&v, p, cb < sizeof v ? cb : sizeof v);
    *pValue = v;
    GlobalFree(p);
}

// Turns a failed vector allocation into a null result, so that ReadDefaultMyTabLayout still
// reaches its CloseWrxFile call.
LONG* ReadMyTabDefaultFrom(WrxFile* pFile, DWORD* pcb)
{
    if (!pcb) return nullptr;
    try {
        return read_default(pFile, pcb);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

LONG* ReadDefaultMyTabLayout(DWORD* pcb)
{
    WCHAR path[MAX_PATH];
    if (!pcb || !BuildSiblingPath(g_Framework.hInstance, u"VARNEL_D.WRX", path, MAX_PATH)) return nullptr;
    WrxFile* f = OpenWrxFile(path);
    if (!f) return nullptr;
    LONG* p = ReadMyTabDefaultFrom(f, pcb);
    CloseWrxFile(f);
    return p;
}

// Counts the table's values apart from the template ids and the -2 marks, then adds two for a
// layout's -1 and 0. For 900, 10, 11, -1, 20, -2, 901, 30, -2, 0 that is 5 + 2 = 7. The buffer
// behind pLayout must hold this many values, as loading and saving use the result as their bound.
DWORD MyTabLayoutRoom(const MyTabContext* pMt)
{
    DWORD n = 0;
    const LONG* t = pMt ? pMt->pGroupTable : nullptr;
    if (t)
        while (*t != 0) {
            ++t;  // the page's template id
            for (; *t != -2 && *t != 0; ++t) ++n;
            if (*t == -2) ++t;
        }
    return n + 2;
}

// Copies up to the first 0 and always closes the list. FALSE means the stored data is empty or not
// a whole number of LONGs, and pList is then untouched; data that starts with 0 is a valid empty
// layout and gives TRUE.
BOOL CopyMyTabLayout(LONG* pList, DWORD nRoom, const void* pStored, DWORD cb)
{
    if (!pList || !nRoom || !pStored || !cb || cb % sizeof(LONG)) return FALSE;
    const DWORD n = cb / sizeof(LONG);
    DWORD i = 0;
    // One slot is kept back for the closing 0. With room for 4, the stored 10, 20, -1, 30, 0
    // becomes 10, 20, -1, 0.
    for (; i < n && i + 1 < nRoom; ++i) {
        LONG v;
        std::memcpy(&v, static_cast<const BYTE*>(pStored) + i * sizeof(LONG), sizeof v);
        if (v == 0) break;
        pList[i] = v;
    }
    pList[i] = 0;
    return TRUE;
}

// If the default file cannot be read, the layout in the context stays as it was.
void LoadDefaultMyTabLayout(PageContext, MyTabContext* pMt)
{
    if (!pMt || !pMt->pLayout) return;
    DWORD cb = 0;
    LONG* p = ReadDefaultMyTabLayout(&cb);
    if (!p) return;
    CopyMyTabLayout(pMt->pLayout, MyTabLayoutRoom(pMt), p, cb);
    GlobalFree(p);
}

// With nFlag 1 it refreshes the model's rights and, unless sharing is on, the guide byte, and
// returns null. With any other flag it returns the shared layout, or null when sharing is off or
// nothing is stored. Nothing at all happens unless the open byte is 1.
LONG* LoadMyTabManagement(PageContext ctx, int nFlag, DWORD* pcb)
{
    DevOption* d = GetSheetDevOption(ctx);
    if (!d || d->abPageValues[MYTAB_MNG_OPEN] != 1) return nullptr;
    const HANDLE h = GetSheetPrinter(ctx);
    const bool share = d->abPageValues[MYTAB_MNG_SHARE] != 0;
    if (nFlag == 1) {
        ApplyMyTabManagement(pUiDeviceModel, d);
        if (!share) {
            DWORD off = 0;
            ReadMyTabGuideOff(ctx, &off);
            d->abPageValues[MYTAB_MNG_GUIDE] = off == 0 ? 1 : 0;
        }
        return nullptr;
    }
    DWORD cb = 0;
    LONG* p = share ? ReadSharedMyTabLayout(h, &cb) : nullptr;
    if (p && pcb) *pcb = cb;
    return p;
}

// The counterpart of LoadMyTabManagement: nFlag 1 also applies the rights, and stores the guide
// flag when sharing is off. With sharing on, either flag publishes the layout.
void StoreMyTabManagement(PageContext ctx, int nFlag)
{
    DevOption* d = GetSheetDevOption(ctx);
    if (!d || d->abPageValues[MYTAB_MNG_OPEN] != 1) return;
    const HANDLE h = GetSheetPrinter(ctx);
    const bool share = d->abPageValues[MYTAB_MNG_SHARE] != 0;
    if (nFlag == 1) {
        ApplyMyTabManagement(pUiDeviceModel, d);
        if (!share) {
            write_info(h, d->abPageValues[MYTAB_MNG_GUIDE] == 0 ? 1 : 0);
            return;
        }
    } else if (!share) {
        return;
    }
    // Switching sharing on publishes the administrator's own layout.
    DWORD cb = 0;
    if (LONG* p = user_or_default_layout(h, &cb)) {
        WriteSharedMyTabLayout(ctx, h, p, cb);
        GlobalFree(p);
    }
}

// A source that is missing or malformed falls through to the next one, while a valid empty layout
// counts as found and ends the search.
void LoadMyTabLayout(PageContext ctx)
{
    MyTabContext* mt = mytab_of(ctx);
    if (!mt || !mt->pLayout) return;
    const DWORD room = MyTabLayoutRoom(mt);
    DWORD cb = 0;
    if (LONG* p = LoadMyTabManagement(ctx, 0, &cb)) {
        const BOOL ok = CopyMyTabLayout(mt->pLayout, room, p, cb);
        GlobalFree(p);
        if (ok) return;
    }
    cb = 0;
    if (BYTE* p = ReadUserMyTabValue(GetSheetPrinter(ctx), &cb, MYTAB_VALUE_LAYOUT)) {
        const BOOL ok = CopyMyTabLayout(mt->pLayout, room, p, cb);
        GlobalFree(p);
        if (ok) return;
    }
    LoadDefaultMyTabLayout(ctx, mt);
}

void SaveMyTabLayout(PageContext ctx)
{
    MyTabContext* mt = mytab_of(ctx);
    if (!mt || !mt->pLayout) return;
    const DWORD room = MyTabLayoutRoom(mt);
    // The scan stops one short of the room even if no 0 is met, so it stays inside the buffer; the
    // 0 is then added to the copy.
    DWORD n = 0;
    while (n + 1 < room && mt->pLayout[n] != 0) ++n;
    std::vector<LONG> values(mt->pLayout, mt->pLayout + n);
    values.push_back(0);
    WriteUserMyTabValue(GetSheetPrinter(ctx), values.data(), DWORD(values.size() * sizeof(LONG)), MYTAB_VALUE_LAYOUT);
    // This must follow the write above: with sharing on, it publishes the layout it reads back
    // from the user's value, and would otherwise send the previous one.
    StoreMyTabManagement(ctx, 0);
}

// Works the rights out once per context and keeps them in pRights, so later changes to the model
// do not reach a context that already has them. ApplyMyTabManagement therefore has to run first.
// The result is TRUE even when nothing could be stored; callers look at pRights.
BOOL GetMyTabRights(PageContext ctx)
{
    MyTabContext* mt = mytab_of(ctx);
    if (!mt || mt->pRights) return TRUE;
    auto* r = static_cast<BYTE*>(GlobalAlloc(GPTR, 3));
    if (!r) return TRUE;
    const UiDeviceModel& m = UiModelOrEmpty();
    const HANDLE h = GetSheetPrinter(ctx);
    // The remote test comes before the administrator test, so an administrator on a remote printer
    // gets the client rights here; CanEditSharedMyTab makes up for that.
    if (usable_printer(h) && IsRemotePrinter(h)) {
        r[MYTAB_RIGHT_OPEN] = m.byMyTab_Open_Client, r[MYTAB_RIGHT_EDIT] = m.byMyTab_Edit_Client, r[MYTAB_RIGHT_KIND] = 2;
    } else if (sheet_admin(ctx)) {
        r[MYTAB_RIGHT_OPEN] = m.byMyTab_Open, r[MYTAB_RIGHT_EDIT] = m.byMyTab_Edit, r[MYTAB_RIGHT_KIND] = 0;
    } else {
        r[MYTAB_RIGHT_OPEN] = m.byMyTab_Open_User, r[MYTAB_RIGHT_EDIT] = m.byMyTab_Edit_User, r[MYTAB_RIGHT_KIND] = 1;
    }
    mt->pRights = r;
    return TRUE;
}

// Sharing sets the client edit right to 0, which would also shut out an administrator working from
// a client. This lets that one case through, provided the edit byte is set.
BOOL CanEditSharedMyTab(PageContext ctx)
{
    const DevOption* d = GetSheetDevOption(ctx);
    if (!d || !UiModelOrEmpty().bMyTab_Management) return FALSE;
    if (!d->abPageValues[MYTAB_MNG_SHARE] || !d->abPageValues[MYTAB_MNG_EDIT]) return FALSE;
    const HANDLE h = GetSheetPrinter(ctx);
    return sheet_admin(ctx) && usable_printer(h) && IsRemotePrinter(h);
}

BOOL IsMyTabEditAllowed(PageContext ctx)
{
    GetMyTabRights(ctx);
    const MyTabContext* mt = mytab_of(ctx);
    const auto* r = mt ? static_cast<const BYTE*>(mt->pRights) : nullptr;
    if (r) {
        const BYTE open = r[MYTAB_RIGHT_OPEN], edit = r[MYTAB_RIGHT_EDIT];
        // Open 1 allows editing with edit 1 or 2, but open 2 only with edit 2; the pair 2 and 1
        // falls through to the shared-layout test.
        if ((open == 1 && (edit == 1 || edit == 2)) || (open == 2 && edit == 2)) return TRUE;
    }
    return CanEditSharedMyTab(ctx);
}

namespace {

// Where the My Tab sections go: a key with its value, or (no key) the whole section dropped.
using MyTabSink = void (*)(void* to, LPCWSTR section, LPCWSTR key, LPCWSTR value);

// A null key makes the profile call delete the whole section, which is how the sink's "drop"
// request is carried out.
void to_profile(void* to, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    WritePrivateProfileStringW(section, key, value, static_cast<LPCWSTR>(to));
}

void to_doc(void* to, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    // A document being built holds no My Tab section yet: there is nothing to drop.
    if (key) PutSettingValue(static_cast<SettingDoc*>(to), section, key, value);
}

// Writes the management bytes and then the layout as numbered keys, each column counted from 1.
// The layout 10, 20, -1, 30, 0 gives MyTab_Left01=10, MyTab_Left02=20 and MyTab_Right01=30.
BOOL export_mytab(HANDLE hPrinter, const DevOption* pDev, MyTabSink put, void* to)
{
    if (!UiModelOrEmpty().bMyTab_Management) return TRUE;
    WCHAR text[16];
    put(to, kMngSection, u"Type", u"2");
    const struct {
        LPCWSTR key;
        int index;
    } kBytes[] = {{u"MT_MngOpen", MYTAB_MNG_OPEN}, {u"MT_MngShare", MYTAB_MNG_SHARE},
                  {u"MT_MngEdit", MYTAB_MNG_EDIT}, {u"MT_MngGuide", MYTAB_MNG_GUIDE}};
    for (const auto& b : kBytes) {
        number_text(text, pDev->abPageValues[b.index]);
        put(to, kMngSection, b.key, text);
    }
    // Old keys must go before new ones are written. If three ids replaced five, keys 04 and 05
    // would remain, and an import would read on into them.
    put(to, kArrSection, nullptr, nullptr);
    DWORD cb = 0;
    LONG* p = pDev->abPageValues[MYTAB_MNG_SHARE]
                  ? ReadSharedMyTabLayout(hPrinter, &cb)
                  : reinterpret_cast<LONG*>(ReadUserMyTabValue(hPrinter, &cb, MYTAB_VALUE_LAYOUT));
    // The flag tells an import whether there is a layout to take: 0 leaves the stored one alone,
    // while 1 with no keys means empty columns.
    put(to, kArrSection, u"Is_MyTab_Arrangement", p ? u"1" : u"0");
    if (!p) return TRUE;
    bool right = false;
    int n = 0;
    WCHAR key[32];
    for (DWORD i = 0; i < cb / sizeof(LONG); ++i) {
        LONG v;
        std::memcpy(&v, reinterpret_cast<const BYTE*>(p) + i * sizeof(LONG), sizeof v);
        if (v == 0) break;
        if (v == -1) {
            right = true;
            n = 0;
            continue;
        }
        column_key(key, right, ++n);
        number_text(text, v);
        put(to, kArrSection, key, text);
    }
    GlobalFree(p);
    return TRUE;
}

}  // namespace

BOOL ExportMyTabSetting(HANDLE hPrinter, LPCWSTR pszPrinter, LPCWSTR pszPath, const DevOption* pDev)
{
    if (!hPrinter || !pszPrinter || !pszPath || !pDev) return FALSE;
    return export_mytab(hPrinter, pDev, to_profile, const_cast<LPWSTR>(pszPath));
}

BOOL ExportMyTabSettingToDoc(HANDLE hPrinter, SettingDoc* pDoc, const DevOption* pDev)
{
    if (!hPrinter || !pDoc || !pDev) return FALSE;
    return export_mytab(hPrinter, pDev, to_doc, pDoc);
}

// Takes over the management bytes present in the file, stores the guide flag, then rebuilds the
// layout. TRUE does not confirm that the layout was stored: the results of the writes are not
// passed on.
BOOL ImportMyTabSetting(HANDLE hPrinter, LPCWSTR pszPrinter, LPCWSTR pszPath, DevOption* pDev)
{
    if (!hPrinter || !pszPrinter || !pszPath || !pDev) return FALSE;
    if (!UiModelOrEmpty().bMyTab_Management) return TRUE;
    // "Type" names the section's form; there is only the one.
    const struct {
        LPCWSTR key;
        int index;
    } kBytes[] = {{u"MT_MngOpen", MYTAB_MNG_OPEN}, {u"MT_MngShare", MYTAB_MNG_SHARE},
                  {u"MT_MngEdit", MYTAB_MNG_EDIT}, {u"MT_MngGuide", MYTAB_MNG_GUIDE}};
    // The section's key names, so that a key present with any value (even one that reads as 0) counts.
    std::vector<WCHAR> names(4096);
    // A null key name asks for the section's key names, each closed by a 0, which the lambda below
    // walks one by one.
    const DWORD got = GetPrivateProfileStringW(kMngSection, nullptr, u"", names.data(), DWORD(names.size()), pszPath);
    const auto present = [&](LPCWSTR key) {
        for (DWORD i = 0; i < got && names[i];) {
            if (lstrcmpiW(&names[i], key) == 0) return true;
            while (i < got && names[i]) ++i;
            ++i;
        }
        return false;
    };
    for (const auto& b : kBytes)
        if (present(b.key))
            pDev->abPageValues[b.index] = BYTE(GetPrivateProfileIntW(kMngSection, b.key, 0, pszPath));
    // The bytes are read before this point because the guide flag comes from them, and the share
    // byte decides below where the layout goes.
    write_info(hPrinter, pDev->abPageValues[MYTAB_MNG_GUIDE] == 0 ? 1 : 0);
    if (GetPrivateProfileIntW(kArrSection, u"Is_MyTab_Arrangement", 0, pszPath) == 0) return TRUE;
    try {
        const std::vector<LONG> left = import_column(pszPath, false), right = import_column(pszPath, true);
        std::vector<LONG> values(left);
        values.push_back(-1);
        values.insert(values.end(), right.begin(), right.end());
        values.push_back(0);
        const DWORD cb = DWORD(values.size() * sizeof(LONG));
        // The share byte may just have come from the file. The shared write gets no context, so it
        // works only if hPrinter itself has the access needed.
        if (pDev->abPageValues[MYTAB_MNG_SHARE])
            WriteSharedMyTabLayout(nullptr, hPrinter, values.data(), cb);
        else
            WriteUserMyTabValue(hPrinter, values.data(), cb, MYTAB_VALUE_LAYOUT);
    } catch (const std::bad_alloc&) {
    }
    return TRUE;
}
