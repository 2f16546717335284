/*
 * Builds, checks and frees the record behind one open property sheet. CreateSheetState puts the
 * record in a heap of its own and fills it in a fixed order: device-mode state, page table, work
 * area. The order matters because BuildPageTable reads option bytes from the device-mode state and
 * sets g_ShowMyTab and g_MyTabOnly, which ResetSheetWork then copies into the work area.
 * DestroySheetState releases what the work area owns, wipes the record and destroys the heap. The
 * My Tab globals and the device model are shared by the process, so what one document sheet sets
 * there is seen by later ones.
 */
#include "duicore/sheet_state.h"

#include <cstring>

#include "common/cipher_wipe.h"
#include "duicore/core_model.h"
#include "duicore/dmode_state.h"
#include "duicore/os_version.h"
#include "duicore/page_thunks.h"
#include "duicore/ui_library.h"
#include "duicore/ui_proc.h"
#include "duicore/user_settings.h"

// BuildPageTable leaves both untouched for a printer sheet, so the work area of such a sheet gets
// the values of the last document sheet, or 0 when there was none.
DWORD g_ShowMyTab = 0, g_MyTabOnly = 0;
BYTE g_CoreAccessMode = ACCESS_USER;

// The record keeps this state as a plain byte array and WorkState casts it back, so a change in
// the size of DModeState has to stop the build here.
static_assert(sizeof(DModeState) == SHEET_DMODESTATE_SIZE);

namespace {

DModeState* WorkState(SheetState* s) { return reinterpret_cast<DModeState*>(s->abWorkState); }

// A null source gives an empty name, and a longer one is cut to 259 characters so that the
// terminator fits.
void CopyName(WCHAR (&dst)[260], LPCWSTR src) {
    UINT i = 0;
    for (; src && src[i] && i < 259; ++i)
        dst[i] = src[i];
    dst[i] = 0;
}

// Compares two paths with A to Z folded to lower case and a slash equal to a backslash, so
// C:/Windows matches c:\windows. Letters outside ASCII must match exactly.
bool SameTextNoCase(LPCWSTR a, LPCWSTR b) {
    for (; *a && *b; ++a, ++b) {
        WCHAR x = *a, y = *b;
        if (x >= u'A' && x <= u'Z') x = WCHAR(x + 32);
        if (y >= u'A' && y <= u'Z') y = WCHAR(y + 32);
        if (x == u'/') x = u'\\';
        if (y == u'/') y = u'\\';
        if (x != y) return false;
    }
    // The loop stops at the shorter text, so both must have ended here: "ab" against "abc"
    // compares 0 with c and gives false.
    return *a == *b;
}

// The printer folder of the old system opens its defaults through a document sheet; it shows there as
// explorer.exe handing in one DEVMODE as both input and output with no room given for the output.
bool IsFolderDefaultsSheet(const DOCUMENTPROPERTYHEADER* h) {
    if (GetOsVersionCode() != 103 || h->pdmIn != h->pdmOut || h->cbOut != 0)
        return false;
    WCHAR exe[MAX_PATH], want[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, exe, MAX_PATH))
        return false;
    const UINT n = GetWindowsDirectoryW(want, MAX_PATH);
    static const WCHAR kExe[] = u"\\explorer.exe";
    // n leaves out the terminator and the array size counts it. The suffix takes 14 characters, so
    // a directory of up to 246 fits into 260.
    if (!n || n + sizeof kExe / sizeof(WCHAR) > MAX_PATH)
        return false;
    std::memcpy(want + n, kExe, sizeof kExe);
    return SameTextNoCase(exe, want);
}

BYTE AccessModeOf(HANDLE hPrinter, LPCWSTR pszPrinter) {
    // Tested first, so a client printer gives ACCESS_CLIENT even when the caller could administer
    // it.
    if (IsClientPrinter(hPrinter))
        return ACCESS_CLIENT;
    // The right is found by trying: the open succeeds only if the caller is granted administer
    // access, and the handle is closed at once. An empty name is not tried, because a null name
    // would open the print server instead, and the mode falls back to user.
    PRINTER_DEFAULTSW pd{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE h = nullptr;
    if (pszPrinter && *pszPrinter && OpenPrinterW(const_cast<LPWSTR>(pszPrinter), &h, &pd)) {
        ClosePrinter(h);
        return ACCESS_ADMIN;
    }
    return ACCESS_USER;
}

struct PageRow {
    DWORD templateId;
    DLGPROC thunk;
};

}  // namespace

void PrinterNameOf(HANDLE hPrinter, WCHAR (&dst)[260]) {
    DWORD cb = 0;
    // The first call only asks for the size needed. If that stays 0, nothing can be read and dst
    // keeps its content.
    GetPrinterW(hPrinter, 1, nullptr, 0, &cb);
    if (!cb)
        return;
    BYTE* buf = new BYTE[cb];
    if (GetPrinterW(hPrinter, 1, buf, cb, &cb))
        CopyName(dst, reinterpret_cast<PRINTER_INFO_1W*>(buf)->pName);
    delete[] buf;
}

// Decides by the registry of this machine: a printer installed here has a key under the Printers
// branch, and one whose key is not found counts as a client's. Another outcome, such as access
// denied or unreadable printer data, gives 0.
int IsClientPrinter(HANDLE hPrinter) {
    DWORD cb = 0;
    GetPrinterW(hPrinter, 4, nullptr, 0, &cb);
    if (!cb)
        return 0;
    BYTE* buf = new BYTE[cb];
    int client = 0;
    if (GetPrinterW(hPrinter, 4, buf, cb, &cb) && reinterpret_cast<PRINTER_INFO_4W*>(buf)->pPrinterName) {
        static const WCHAR kRoot[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
        WCHAR path[sizeof kRoot / sizeof(WCHAR) + 260];
        std::memcpy(path, kRoot, sizeof kRoot);
        UINT n = sizeof kRoot / sizeof(WCHAR) - 1;
        // A backslash would split the name into subkeys, so it becomes a comma: \\srv\hp is looked
        // up as ,,srv,hp. At most 259 characters of the name are taken, which leaves room for the
        // terminator.
        for (LPCWSTR p = reinterpret_cast<PRINTER_INFO_4W*>(buf)->pPrinterName; *p && n < 259 + sizeof kRoot / sizeof(WCHAR) - 1; ++p)
            path[n++] = *p == u'\\' ? u',' : *p;
        path[n] = 0;
        HKEY key = nullptr;
        const LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
        if (rc == ERROR_SUCCESS)
            RegCloseKey(key);
        client = rc == ERROR_FILE_NOT_FOUND;
    }
    delete[] buf;
    return client;
}

bool GetPageTitleKeys(DWORD templateId, const char** section, const char** key) {
    static const struct {
        DWORD id;
        const char* section;
        const char* key;
    } kKeys[] = {
        {800, "Property_MT1", "Prop_MyTab1"},   {200, "Property_1", "Prop_Basic"},
        {201, "Property_2", "Prop_Layout"},     {202, "Property_12", "Prop_Finisher"},
        {203, "Property_3", "Prop_CoverPage"},  {204, "Property_4", "Prop_WatermarksForms"},
        {205, "Property_6", "Prop_Quality"},    {206, "Property_Other", "Prop_Other"},
        {207, "Property_10", "Prop_Configure"}, {208, "Property_11", "Prop_Settings"},
    };
    // For an id that is not in the table, both outputs stay as the caller set them.
    for (const auto& k : kKeys)
        if (k.id == templateId) {
            *section = k.section;
            *key = k.key;
            return true;
        }
    return false;
}

int SetPageTitles(SheetPage* rows, LONG count) {
    using Fn = BOOL (*)(HMODULE, LPCSTR, LPCSTR, LPWSTR);
    // Without the export the titles keep their content and the result is 0. With it the result is
    // 1, even if some rows were passed over for an unknown template.
    const Fn fn = UiProc<Fn>("SetDispStringSingle");
    if (!fn)
        return 0;
    for (LONG i = 0; i < count; ++i) {
        const char *section = nullptr, *key = nullptr;
        if (!GetPageTitleKeys(rows[i].dwTemplateId, &section, &key))
            continue;
        // Cleared for each row, so a lookup that writes nothing gives an empty title and not the
        // text of the row before.
        WCHAR text[312] = {};
        fn(GetCoreModule(), section, key, text);
        UINT n = 0;
        // The title takes 47 characters and a terminator; the rest of a longer text is dropped.
        for (; text[n] && n < 47; ++n)
            rows[i].szTitle[n] = text[n];
        rows[i].szTitle[n] = 0;
    }
    return 1;
}

// Fills the rows from index 0. A printer sheet gets pages 207 and 208. A document sheet depends on
// the My Tab value v: 0 gives the seven pages 200 to 206, 1 puts page 800 before them, and 2 gives
// page 800 alone.
void BuildPageTable(SheetState* s, LPCWSTR pszPrinter, DWORD kind) {
    LONG n = 0;
    auto add = [&](DWORD id) {
        s->aPages[n].dwTemplateId = id;
        s->aPages[n].pfnPageProc = reinterpret_cast<void*>(PageThunkFor(id));
        ++n;
    };
    if (kind == SHEET_PRINTER) {
        add(207);
        add(208);
    } else {
        const BYTE mode = AccessModeOf(s->hPrinter, pszPrinter);
        g_CoreAccessMode = mode;
        BYTE v = 0;
        // Without a device model v stays 0, so the sheet shows the ordinary pages and no My Tab.
        if (devmodel::UiDeviceModel* m = g_pCoreDeviceModel) {
            const DevOption& opt = WorkState(s)->dev.Option;
            const BYTE mngOpen = opt.abPageValues[DEVOPT_MT_MNGOPEN];
            // Under management, an Initial flag of 1 lets the option byte replace the stored right
            // of that access mode. The result is written into the shared model, not kept for this
            // sheet alone.
            if (m->MyTab_Management == 1) {
                if (m->MyTab_OpenInitial == 1) m->MyTab_Open = mngOpen;
                if (m->MyTab_Open_UserInitial == 1) m->MyTab_Open_User = mngOpen;
                if (m->MyTab_Open_ClientInitial == 1) m->MyTab_Open_Client = mngOpen;
            }
            // Sharing comes last and so overrides the user and client rights set above; it applies
            // without management too. With mngOpen 2 and sharing on, a user gets v = 2 even if
            // MyTab_Open_User was 0.
            if (opt.abPageValues[DEVOPT_MT_MNGSHARE] != 0)
                m->MyTab_Open_User = m->MyTab_Open_Client = mngOpen;
            v = mode == ACCESS_ADMIN ? m->MyTab_Open : mode == ACCESS_USER ? m->MyTab_Open_User : m->MyTab_Open_Client;
        }
        g_ShowMyTab = v != 0;
        g_MyTabOnly = v == 2;
        if (g_ShowMyTab)
            add(800);
        if (v != 2)
            for (DWORD id = 200; id <= 206; ++id)
                add(id);
    }
    s->nPages = n;
    SetPageTitles(s->aPages, n);
    for (LONG i = 0; i < n; ++i)
        s->aPages[i].dwFlags |= 1;
}

// Both modes end with a cleared work area. Release first frees what the area owns; setup frees
// nothing, so it must start from an area that owns no blocks, or they are lost.
void ResetSheetWork(SheetState* s, LPCWSTR /*pszPrinter*/, DWORD /*kind*/, SheetWorkMode mode) {
    SheetWorkArea& w = s->work;
    if (mode == SWM_RELEASE) {
        if (w.pHeaderFooterList) GlobalFree(w.pHeaderFooterList);
        if (w.pOverlayList) GlobalFree(w.pOverlayList);
        w.pHeaderFooterList = w.pOverlayList = nullptr;
        w.cbHeaderFooterList = w.cbOverlayList = 0;
        if (g_UiExports.TRLSCom_Delete && w.pTRLSCom)
            g_UiExports.TRLSCom_Delete(static_cast<TRLSCom*>(w.pTRLSCom));
        w.pTRLSCom = nullptr;
        // The last USB status list of the Configure page's acquisition is VARNEL_D's block; it goes with
        // the sheet. Without VARNEL_D in the process it is still a plain global block.
        if (void* list = w.pUsbStatusList) {
            using DeleteFn = void (*)(void*);
            // This asks only for a module already loaded and takes no reference, so the release
            // does not load the library just to free a block.
            const HMODULE dd = GetModuleHandleW(u"VARNEL_D.DLL");
            const auto del = dd ? reinterpret_cast<DeleteFn>(GetProcAddress(dd, "DDProc_DeletePrinterStatus_USB")) : nullptr;
            if (del) del(list);
            else GlobalFree(list);
            w.pUsbStatusList = nullptr;
        }
    }
    std::memset(s->abDefaultOEMDev, 0, sizeof s->abDefaultOEMDev);
    std::memset(s->abBackupOEMDev, 0, sizeof s->abBackupOEMDev);
    s->bStdItems = 0;
    // The work area holds the device password in clear text: wiped, not only cleared.
    CipherWipe(&w, sizeof w);
    // Has to follow the wipe, which would otherwise clear these two fields again.
    w.bShowMyTab = g_ShowMyTab;
    w.bMyTabOnly = g_MyTabOnly;
    if (mode != SWM_SETUP)
        return;
    using SizeFn = DWORD (*)();
    // The work area is packed: its fields are written by value, never bound by reference.
    auto list = [](const char* name, DWORD* cb) -> BYTE* {
        *cb = 0;
        // The library tells how large its list is. With no export, a size of 0 or a failed
        // allocation the result is null and the count 0, so a size is stored only together with a
        // block.
        const SizeFn fn = UiProc<SizeFn>(name);
        const DWORD n = fn ? fn() : 0;
        BYTE* b = n ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, n)) : nullptr;
        if (b)
            *cb = n;
        return b;
    };
    DWORD cb = 0;
    if (BYTE* b = list("TRLS_Sizeof_HeaderFooter", &cb)) {
        w.cbHeaderFooterList = cb;
        w.pHeaderFooterList = b;
    }
    if (BYTE* b = list("TRLS_Sizeof_OverlayList", &cb)) {
        w.cbOverlayList = cb;
        w.pOverlayList = b;
    }
    if (g_UiExports.TRLSCom_Create)
        w.pTRLSCom = g_UiExports.TRLSCom_Create();
}

// When both headers are given, the document header wins. The result is null without a header or
// when the heap or the record can't be allocated, and the caller ends its use with
// DestroySheetState.
SheetState* CreateSheetState(const DOCUMENTPROPERTYHEADER* pDoc, const DEVICEPROPERTYHEADER* pDev) {
    if (!pDoc && !pDev)
        return nullptr;
    const HANDLE heap = HeapCreate(0, sizeof(SheetState), 0);
    if (!heap)
        return nullptr;
    auto* s = static_cast<SheetState*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(SheetState)));
    if (!s) {
        HeapDestroy(heap);
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    s->bContextKind = CONTEXT_KIND_SHEET;
    // The two self pointers and the size are the marks that IsSheetStateSound compares.
    s->pSelf = s->pSelf2 = s;
    s->cbSize = sizeof *s;
    s->hHeap = heap;
    if (pDoc) {
        s->hPrinter = pDoc->hPrinter;
        if (pDoc->pszPrinterName && *pDoc->pszPrinterName)
            CopyName(s->szPrinterName, pDoc->pszPrinterName);
        else if (pDoc->hPrinter)
            PrinterNameOf(pDoc->hPrinter, s->szPrinterName);
        // DM_ADVANCED is tested first, so it wins when DM_USER_DEFAULT is set as well.
        s->dwSheetKind = (pDoc->fMode & DM_ADVANCED) ? SHEET_DOC_ADVANCED
                         : (pDoc->fMode & DM_USER_DEFAULT) ? SHEET_DEFAULTS
                                                          : SHEET_DOC;
        // Only a plain document sheet is looked at again; an advanced one keeps its kind.
        if (s->dwSheetKind == SHEET_DOC && IsFolderDefaultsSheet(pDoc))
            s->dwSheetKind = SHEET_DEFAULTS;
        s->bPermitted = (pDoc->fMode & DM_NOPERMISSION) ? 0 : 1;
    } else {
        s->hPrinter = pDev->hPrinter;
        if (pDev->pszPrinterName && *pDev->pszPrinterName)
            CopyName(s->szPrinterName, pDev->pszPrinterName);
        else if (pDev->hPrinter)
            PrinterNameOf(pDev->hPrinter, s->szPrinterName);
        s->dwSheetKind = SHEET_PRINTER;
        s->bPermitted = (pDev->Flags & DPS_NOPERMISSION) ? 0 : 1;
    }
    s->bSheetMarker = s->dwSheetKind == SHEET_PRINTER ? SHEET_MARKER_PRINTER : SHEET_MARKER_DOCUMENT;
    if (pDoc)
        BuildDModeState(s->abWorkState, pDoc->pdmIn, s->hPrinter, s->szPrinterName, pDoc->pdmIn ? 0x1008 : 0x1000,
                        DMC_DOC_SHEET, sizeof s->abWorkState);
    else
        BuildDModeState(s->abWorkState, nullptr, s->hPrinter, s->szPrinterName, 0x1000, DMC_PRINTER_SHEET,
                        sizeof s->abWorkState);
    s->pWorkState = s->abWorkState;
    BuildPageTable(s, s->szPrinterName, s->dwSheetKind);
    if (s->nPages > SHEET_MAX_PAGES)
        s->nPages = SHEET_MAX_PAGES;
    ResetSheetWork(s, s->szPrinterName, s->dwSheetKind, SWM_SETUP);
    DWORD v = 0;
    if (QueryExcelJobCtrl(s->hPrinter, &v)) {
        s->work.nExcelJobCtrl = LONG(v);
    } else {
        s->work.nExcelJobCtrl = LONG(v);   // the model's default
        SetExcelJobCtrl(s->hPrinter, v);
    }
    return s;
}

// A record copied to another address fails, since its self pointers still hold the old one. Null
// gives 0, but another pointer is read through and must point to readable memory.
BOOL IsSheetStateSound(const SheetState* s) {
    return s && s->pSelf == s && s->cbSize == sizeof *s && s->pSelf2 == s;
}

// The order is fixed: the release needs the pointers in the record, the heap handle must be copied
// out before the wipe clears it, and the wipe must come before the heap and its memory are gone.
void DestroySheetState(SheetState* s) {
    ResetSheetWork(s, s->szPrinterName, s->dwSheetKind, SWM_RELEASE);
    const HANDLE heap = s->hHeap;
    CipherWipe(s, sizeof *s);
    HeapDestroy(heap);
}
