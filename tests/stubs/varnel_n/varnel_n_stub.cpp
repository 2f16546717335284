// The outside print-notification library: each call is one line of the log UI_STUB_LOG names.
#include "plat/win.h"
#include "../stub_log.h"

namespace {
void rec(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("UI_STUB_LOG", fmt, ap);
    va_end(ap);
}
}  // namespace

PLAT_EXPORT int BdcSetNotifyPrint(const char* pszJobId, const char* pszPrinter) {
    rec("BdcSetNotifyPrint %s %s", pszJobId ? pszJobId : "(null)", pszPrinter ? pszPrinter : "(null)");
    return 1;
}
