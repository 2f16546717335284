// A configuration library whose DrvDocumentEvent logs each event with the arguments it was given,
// one line each, to the file named by DOC_EVENT_LOG (nothing is logged without it). DOC_EVENT_FAIL
// names an event ("STARTDOC") it answers DOCUMENTEVENT_FAILURE; DOC_EVENT_CANCEL names one at which
// it cancels the spooler's job through SetJobW, as a configuration library does when its user
// cancels a dialog.
#include "plat/printdc.h"
#include "plat/spooler.h"
#include "plat/winddiui.h"
#include "../stub_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kNames[] = {"?", "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST", "STARTDOC", "STARTPAGE",
                              "ENDPAGE", "ENDDOC", "ABORTDOC", "DELETEDC", "ESCAPE", "ENDDOCPOST", "STARTDOCPOST",
                              "QUERYFILTER"};

void rec(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("DOC_EVENT_LOG", fmt, ap);
    va_end(ap);
}

bool named(const char* var, const char* name) {
    const char* v = std::getenv(var);
    return v && std::string(v) == name;
}

std::string utf8(const WCHAR* w) {
    std::string s;
    for (; w && *w; ++w) s += *w < 0x80 ? char(*w) : '?';
    return s;
}

// What each event's input holds, as the log shows it.
std::string input(int ev, ULONG cbIn, PVOID pvIn) {
    if (!pvIn) return "";
    switch (ev) {
    case DOCUMENTEVENT_CREATEDCPRE: {
        const auto* c = static_cast<const DOCEVENT_CREATEDCPRE*>(pvIn);
        return " device=" + utf8(c->pszDevice) + " devmode=" + (c->pdm ? "set" : "none") + " ic=" + std::to_string(c->bIC);
    }
    case DOCUMENTEVENT_STARTDOC: {
        const DOCINFOW* di = *static_cast<const DOCINFOW* const*>(pvIn);
        return " name=" + utf8(di ? di->lpszDocName : nullptr);
    }
    case DOCUMENTEVENT_STARTDOCPOST:
        return cbIn >= 4 && *static_cast<const DWORD*>(pvIn) ? " job=set" : " job=0";
    case DOCUMENTEVENT_RESETDCPRE: {
        const DEVMODEW* dm = *static_cast<DEVMODEW* const*>(pvIn);
        return " orientation=" + std::to_string(dm ? dm->dmOrientation : 0);
    }
    case DOCUMENTEVENT_ESCAPE: {
        const auto* e = static_cast<const DOCEVENT_ESCAPE*>(pvIn);
        char b[40];
        std::snprintf(b, sizeof b, " code=%X in=%d", unsigned(e->iEscape), e->cjInput);
        return b;
    }
    default: return "";
    }
}

void cancel(HANDLE printer, HDC hdc, ULONG cbIn, PVOID pvIn) {
    (void)hdc;
    if (cbIn < 4 || !pvIn) return;
    const DWORD job = *static_cast<const DWORD*>(pvIn);
    SetJobW(printer, job, 0, nullptr, JOB_CONTROL_CANCEL);
}

}  // namespace

PLAT_EXPORT int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
    (void)cbOut;
    (void)pvOut;
    const char* name = iEsc > 0 && iEsc < int(sizeof kNames / sizeof *kNames) ? kNames[iEsc] : "?";
    rec("DrvDocumentEvent %s printer=%s hdc=%s%s", name, hPrinter ? "set" : "none", hdc ? "set" : "none",
        input(iEsc, cbIn, pvIn).c_str());
    if (named("DOC_EVENT_CANCEL", name)) cancel(hPrinter, hdc, cbIn, pvIn);
    return named("DOC_EVENT_FAIL", name) ? DOCUMENTEVENT_FAILURE : DOCUMENTEVENT_SUCCESS;
}

// Asked before a job goes to the port; DOC_QUERY_REFUSE set keeps every job from printing.
PLAT_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* pInfo) {
    rec("DevQueryPrintEx printer=%s", pInfo && pInfo->hPrinter ? "set" : "none");
    if (!std::getenv("DOC_QUERY_REFUSE")) return TRUE;
    static const WCHAR kWhy[] = u"refused";
    if (pInfo && pInfo->pszErrorStr && pInfo->cchErrorStr >= sizeof kWhy / sizeof kWhy[0])
        for (size_t i = 0; i < sizeof kWhy / sizeof kWhy[0]; ++i) pInfo->pszErrorStr[i] = kWhy[i];
    return FALSE;
}
