/*
 * Prepares the arguments of an export, reads the user's DEVMODE and writes it back. An export
 * first converts both strings with ConvertArgs, then gets the DEVMODE and its private block from
 * GetUserDevMode. The block lies inside the DEVMODE, so freeing the DEVMODE ends both pointers.
 * After a change to the block, StoreChecksum must run before StoreUserAndPrinterDefault hands the
 * DEVMODE to the spooler.
 */
#include "dproc/exports/settingstool/sprinst_common.h"

#include <cstring>

#include "common/device_names.h"
#include "common/driver_dmode.h"
#include "dproc/model/devmode/printer_info.h"
#include "dproc/stores/settingsfiles/find_oemdev.h"
#include "dproc/stores/settingsfiles/whole_file.h"
#include "plat/compstui.h"
#include "plat/winddiui.h"

namespace sprinst {

bool IsCut(const SettingDoc* doc) {
    settingsfile::FileCut cut{};
    if (!settingsfile::FindFileCut(doc, settingsfile::FileForm::Settings, &cut)) return false;
    settingsfile::TraceFileCut(cut);
    return true;
}

bool ConvertArg(LPCSTR in, WCHAR (&out)[kArgCch + 1]) {
    std::memset(out, 0, sizeof out);
    if (!in) return false;
    if (!*in) return true;
    const int need = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, in, -1, nullptr, 0);
    // The count includes the terminator: 260 characters need 261 units and pass, 261 characters
    // need 262 and are refused.
    if (need <= 0 || need > kArgCch + 1) return false;
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, in, -1, out, kArgCch + 1) == need;
}

LONG ConvertArgs(LPCSTR pszPrinter, LPCSTR pszPath, LONG pathStatus, WCHAR (&printer)[kArgCch + 1],
                 WCHAR (&path)[kArgCch + 1]) {
    if (!ConvertArg(pszPrinter, printer)) return SPRINST_NO_PRINTER;
    // The settings file is a file: a pipe or a device named in its place could hold the export for ever.
    if (!ConvertArg(pszPath, path) || !path[0] || IsDeviceNamespaceName(path)) return pathStatus;
    return SPRINST_OK;
}

LONG GetUserDevMode(HANDLE hPrinter, LPWSTR pszPrinter, DEVMODEW** ppdm, OEMDEV** ppBlk) {
    *ppdm = nullptr;
    *ppBlk = nullptr;
    const LONG cb = DocumentPropertiesW(nullptr, hPrinter, pszPrinter, nullptr, nullptr, 0);
    if (cb <= 0) return SPRINST_NO_DEVMODE;
    auto* pdm = static_cast<DEVMODEW*>(GlobalAlloc(GPTR, size_t(cb)));
    if (!pdm) return SPRINST_NO_MEMORY;
    BYTE* blk = nullptr;
    // The order matters: the sizes are read only after the spooler filled the block, and the
    // private block is sought only once they are known to fit.
    if (DocumentPropertiesW(nullptr, hPrinter, pszPrinter, pdm, nullptr, DM_COPY) != IDOK ||
        // The answer must hold the whole driver part it announces.
        LONG(pdm->dmSize) + LONG(pdm->dmDriverExtra) > cb || !(blk = FindOEMDevPtr(pdm))) {
        GlobalFree(pdm);
        return SPRINST_NO_DEVMODE;
    }
    *ppdm = pdm;
    *ppBlk = reinterpret_cast<OEMDEV*>(blk);
    return SPRINST_OK;
}

bool StoreUserAndPrinterDefault(HANDLE hPrinter, DEVMODEW* pdm, bool bGlobal) {
    PRINTER_INFO_9W user = {pdm};
    if (!SetPrinterW(hPrinter, 9, reinterpret_cast<BYTE*>(&user), 0)) return false;
    // Runs as soon as level 9 is stored, so the cache is dropped even when level 8 then fails; the
    // user's default stays changed in that case.
    ClearLevel9Cache();
    PRINTER_INFO_8W global = {pdm};
    return !bGlobal || SetPrinterW(hPrinter, 8, reinterpret_cast<BYTE*>(&global), 0);
}

void StoreChecksum(OEMDEV* pBlk) { pBlk->dwCheckSum = CalcOEMDevChecksum(pBlk); }

}  // namespace sprinst
