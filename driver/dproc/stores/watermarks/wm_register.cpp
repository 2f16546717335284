// Registration of the built-in watermarks in the public store of a new printer.
#include "dproc/stores/watermarks/wm_register.h"

#include "common/watermark_store.h"
#include "dproc/model/watermarks/factory_watermarks.h"

void RegisterDefaultWatermarks(HANDLE hPrinter)
{
    DWORD n = 0;
    while (n < FACTORY_WM_MAX && g_FactoryWatermarks.aInfo[n].szWmkTitle[0])
        ++n;
    RegisterWatermarks(hPrinter, g_FactoryWatermarks.aInfo, n);
}

PLAT_EXPORT BOOL Prc_RegDefWMarkW(LPCWSTR pszPrinter)
{
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!pszPrinter || !OpenPrinterW(const_cast<LPWSTR>(pszPrinter), &h, &defaults))
        return FALSE;
    RegisterDefaultWatermarks(h);
    return ClosePrinter(h);
}

PLAT_EXPORT BOOL Prc_RegDefWMarkA(LPCSTR pszPrinter)
{
    // The 8-bit name in the ANSI code page names the same queue.
    WCHAR name[MAX_PATH] = {};
    if (!pszPrinter || MultiByteToWideChar(CP_ACP, 0, pszPrinter, -1, name, MAX_PATH) <= 0)
        return FALSE;
    return Prc_RegDefWMarkW(name);
}
