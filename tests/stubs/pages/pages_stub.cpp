// VARNEL_U with stand-in property-sheet pages. Each page procedure writes a line to the log PAGE_STUB_LOG names
// for the messages a sheet's life is made of:
//   NAME INITDIALOG kind=K permitted=P printer=NAME   (from the sheet record the page context points at)
//   NAME SETACTIVE copies=C                           (the public copies of the sheet's DEVMODE as the page sees it)
//   NAME KILLACTIVE | APPLY | RESET
// and, when PAGE_STUB_SET is "EVENT FIELD VALUE" (EVENT one of the words above, FIELD copies, scale or mngopen),
// changes the sheet's working settings as a page would when it gets that message: the private copies or page
// scale, or the printer's My Tab management value. The printer's one-time set-up is logged when it reaches
// Prc_RegDefWMarkW. The settings exports VARNEL_C calls go to the real library.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "common/sheet_state.h"
#include "duicore/dmode_state.h"
#include "duicore/sheet_state.h"
#include "common/trls_session.h"
#include "plat/win.h"
#include "../stub_log.h"

namespace {

void rec(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("PAGE_STUB_LOG", fmt, ap);
    va_end(ap);
}

HMODULE real_library() {
    static HMODULE h = nullptr;
    if (!h) {
        std::u16string path;
        for (const char* p = REAL_VARNEL_U; *p; ++p) path += char16_t(*p);
        h = LoadLibraryW(path.c_str());
    }
    return h;
}

template <typename Fn>
Fn real(const char* name) {
    const HMODULE h = real_library();
    return h ? reinterpret_cast<Fn>(GetProcAddress(h, name)) : nullptr;
}

std::string narrow(const WCHAR* s) {
    std::string out;
    for (; s && *s; ++s) out += *s < 0x80 ? char(*s) : '?';
    return out;
}

SheetState* sheet_of(HWND hWnd, UINT msg, LPARAM lParam) {
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(msg == WM_INITDIALOG ? lParam
                                                                                   : GetWindowLongPtrW(hWnd, DWLP_USER));
    auto* s = page ? reinterpret_cast<SheetState*>(page->lParam) : nullptr;
    return s && s->pSelf == s && s->pSelf2 == s ? s : nullptr;
}

// What PAGE_STUB_SET asks of a page at this event.
void act(SheetState* s, const char* event) {
    const char* spec = std::getenv("PAGE_STUB_SET");
    if (!spec || !*spec) return;
    std::istringstream in(spec);
    std::string when, field;
    long value = 0;
    if (!(in >> when >> field >> value) || when != event) return;
    auto* st = reinterpret_cast<DModeState*>(s->pWorkState);
    if (field == "copies") st->dm.oem.nCopies = WORD(value);
    else if (field == "scale") st->dm.oem.nScale = SHORT(value);
    else if (field == "mngopen") st->dev.Option.abPageValues[DEVOPT_MT_MNGOPEN] = BYTE(value);
}

INT_PTR page(const char* name, HWND hWnd, UINT msg, LPARAM lParam) {
    SheetState* s = sheet_of(hWnd, msg, lParam);
    if (!s) return FALSE;
    const char* event = nullptr;
    if (msg == WM_INITDIALOG) {
        event = "INITDIALOG";
        rec("%s INITDIALOG kind=%u permitted=%u printer=%s", name, s->dwSheetKind, s->bPermitted,
            narrow(s->szPrinterName).c_str());
    } else if (msg == WM_NOTIFY && lParam) {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        event = code == UINT(PSN_SETACTIVE) ? "SETACTIVE" : code == UINT(PSN_KILLACTIVE) ? "KILLACTIVE"
              : code == UINT(PSN_APPLY)     ? "APPLY"     : code == UINT(PSN_RESET)      ? "RESET" : nullptr;
        if (event && code == UINT(PSN_SETACTIVE))
            rec("%s SETACTIVE copies=%d", name, int(reinterpret_cast<DModeState*>(s->pWorkState)->dm.dm.dmCopies));
        else if (event)
            rec("%s %s", name, event);
    }
    if (event) act(s, event);
    if (msg == WM_NOTIFY) SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, 0);
    return msg == WM_INITDIALOG || msg == WM_NOTIFY;
}

}  // namespace

#define STUB_PAGE(name) \
    PLAT_EXPORT INT_PTR name(HWND h, UINT m, WPARAM, LPARAM l) { return page(#name, h, m, l); }
STUB_PAGE(Prc_DocMyTabProc)
STUB_PAGE(Prc_DocPaper1Proc)
STUB_PAGE(Prc_DocPaper2Proc)
STUB_PAGE(Prc_DocFinishingProc_T2)
STUB_PAGE(Prc_DocCoverPageProc_T3)
STUB_PAGE(Prc_DocWOProc)
STUB_PAGE(Prc_DocQualityMonoProc)
STUB_PAGE(Prc_DocOtherProc)
STUB_PAGE(Prc_PrnDeviceOptionProc)
STUB_PAGE(Prc_PrnSettingsProc)

PLAT_EXPORT BOOL Prc_RegDefWMarkW(LPCWSTR printer) {
    rec("set-up %s", narrow(printer).c_str());
    return TRUE;
}

// The settings exports, passed on.
#define PASS(ret, name, params, args)                                   \
    PLAT_EXPORT ret name params {                                       \
        using R = ret;                                                  \
        const auto fn = real<R(*) params>(#name);                       \
        return fn ? fn args : R();                                      \
    }
PASS(BOOL, GetPrinterInfoDProc, (HANDLE h, LPVOID r, BYTE* b, DWORD cb, DWORD code), (h, r, b, cb, code))
PASS(LONG, Prc_DeviceCapabilities, (DEVMODEW* d, OEMDEV* o, DevDMode* dd, void* u, WORD i, void* out, HANDLE h),
     (d, o, dd, u, i, out, h))
PASS(WORD, Prc_GetDriverVersion, (), ())
PASS(LONG, Prc_ResetDevDMode, (DevDMode* dd), (dd))
PASS(LONG, Prc_ResetDocDMode, (DEVMODEW* d, OEMDEV* o, LONG_PTR c, LPCWSTR p), (d, o, c, p))
PASS(BOOL, SetDispStringSingle, (HMODULE m, LPCSTR s, LPCSTR k, LPWSTR out), (m, s, k, out))
PASS(DWORD, TRLS_Sizeof_HeaderFooter, (), ())
PASS(DWORD, TRLS_Sizeof_OverlayList, (), ())
PASS(TRLSCom*, TRLSCom_Create, (), ())
PASS(BOOL, TRLSCom_Delete, (TRLSCom* c), (c))

#define PASS_VOID(name, params, args)                                   \
    PLAT_EXPORT void name params {                                      \
        if (const auto fn = real<void(*) params>(#name)) fn args;       \
    }
PASS_VOID(ClearLevel9Cache, (), ())
PASS_VOID(Prc_MergeDMode, (DEVMODEW* d, OEMDEV* o, LONG_PTR c, const DEVMODEW* in, LPCWSTR p, const DevOption* opt),
          (d, o, c, in, p, opt))
PASS_VOID(Prc_NormalizeDMode, (void* d, void* o, LONG c, LONG_PTR code), (d, o, c, code))
PASS_VOID(Prc_UpdateCmnDModeArea, (DEVMODEW* d, OEMDEV* o, DevDMode* dd, LONG_PTR c, LPCWSTR p), (d, o, dd, c, p))
PASS_VOID(SetUIAesKeyInfo, (HANDLE h), (h))
