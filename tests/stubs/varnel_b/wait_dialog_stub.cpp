// A VARNEL_U that offers only OperateWaitDialog: each operation is logged into the bidirectional
// stand-in's log, and the cancel question answers 1 from the poll that VARNEL_U_CANCEL_AT names on.
#include <cstdlib>
#include <fstream>
#include <string>

#include "../stub_log.h"
#include "plat/win.h"

namespace {
// The library is loaded afresh for every wait, so the polls are counted in the log.
int polls_logged()
{
    const char* path = std::getenv("VARNEL_B_LOG");
    if (!path || !*path) return 0;
    std::ifstream in(path);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.rfind("OperateWaitDialog dialog op=5 ", 0) == 0;
    return n;
}
void log_line(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("VARNEL_B_LOG", fmt, ap);
    va_end(ap);
}
}  // namespace

PLAT_EXPORT DWORD OperateWaitDialog(void* dialog, DWORD operation, DWORD_PTR argument)
{
    log_line("OperateWaitDialog %s op=%u arg=%lu", dialog ? "dialog" : "(null)", operation,
             static_cast<unsigned long>(argument));
    if (!dialog) return 0;
    if (operation == 5) {
        const int poll = polls_logged();
        const char* at = std::getenv("VARNEL_U_CANCEL_AT");
        return (at && *at && poll >= std::atoi(at)) ? 1 : 0;
    }
    return 1;
}
