// Help, shell and process calls: recorded for the test or host to read, never carried out, so that
// no outside program or viewer starts from a headless run.
#include <mutex>
#include <string>
#include <vector>

#include "user/user_internal.h"

namespace {

struct Call {
    PlatShellCall rec;
    std::u16string file, args;
};

struct Calls {
    std::mutex m;
    std::vector<Call> list;
};

Calls& calls()
{
    static Calls* c = new Calls;  // never destroyed: calls may come from detach code at exit
    return *c;
}

void record(DWORD kind, HWND h, UINT cmd, ULONG_PTR data, LPCWSTR file, LPCWSTR args)
{
    Calls& c = calls();
    std::lock_guard<std::mutex> g(c.m);
    c.list.push_back(Call{PlatShellCall{kind, h, cmd, data}, user::text_of(file), user::text_of(args)});
}

}  // namespace

PLAT_EXPORT BOOL WinHelpW(HWND h, LPCWSTR file, UINT cmd, ULONG_PTR data)
{
    record(PLATSHELL_WINHELP, h, cmd, data, file, nullptr);
    return TRUE;
}

PLAT_EXPORT HWND HtmlHelpW(HWND h, LPCWSTR file, UINT cmd, DWORD_PTR data)
{
    record(PLATSHELL_HTMLHELP, h, cmd, data, file, nullptr);
    return nullptr;
}

// Success as the shell reports it: a value above 32.
PLAT_EXPORT HINSTANCE ShellExecuteW(HWND h, LPCWSTR op, LPCWSTR file, LPCWSTR params, LPCWSTR, INT show)
{
    if (!file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return HINSTANCE(uintptr_t(2));  // SE_ERR_FNF
    }
    std::u16string args = user::text_of(op);
    if (params)
        args += u" " + user::text_of(params);
    record(PLATSHELL_SHELLEXECUTE, h, UINT(show), 0, file, args.c_str());
    return HINSTANCE(uintptr_t(42));
}

// The process is not started: the call is recorded and reported as a start that failed to find
// the program, so callers take their error path rather than wait on a handle that does not exist.
PLAT_EXPORT BOOL CreateProcessW(LPCWSTR app, LPWSTR cmdLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                                DWORD flags, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION pi)
{
    record(PLATSHELL_CREATEPROCESS, nullptr, UINT(flags), 0, app, cmdLine);
    if (pi)
        *pi = PROCESS_INFORMATION{};
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

PLAT_EXPORT DWORD PlatGetShellCallCount()
{
    Calls& c = calls();
    std::lock_guard<std::mutex> g(c.m);
    return DWORD(c.list.size());
}

PLAT_EXPORT BOOL PlatGetShellCall(DWORD i, PlatShellCall* out, LPWSTR file, DWORD cchFile, LPWSTR args, DWORD cchArgs)
{
    Calls& c = calls();
    std::lock_guard<std::mutex> g(c.m);
    if (i >= c.list.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (out)
        *out = c.list[i].rec;
    user::copy_text(c.list[i].file, file, int(cchFile));
    user::copy_text(c.list[i].args, args, int(cchArgs));
    return TRUE;
}

namespace user {
void reset_shell_calls()
{
    Calls& c = calls();
    std::lock_guard<std::mutex> g(c.m);
    c.list.clear();
}
}  // namespace user
