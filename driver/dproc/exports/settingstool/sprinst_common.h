// What the settings-tool exports share: their arguments, the user's DEVMODE of a printer.
#pragma once
#include "dproc/exports/settingstool/sprinst.h"
#include "dproc/stores/settingsfiles/setting_doc.h"

namespace sprinst {

inline constexpr int kArgCch = 260;

// An 8-bit argument of the ANSI code page as UTF-16; false for none, one that does not convert or one
// longer than 260 characters: such a name or path is refused, never cut.
bool ConvertArg(LPCSTR in, WCHAR (&out)[kArgCch + 1]);

// Both arguments converted: 0, 1 for the printer name, pathStatus for the path (an empty one included, and one
// in the device namespace).
LONG ConvertArgs(LPCSTR pszPrinter, LPCSTR pszPath, LONG pathStatus, WCHAR (&printer)[kArgCch + 1],
                 WCHAR (&path)[kArgCch + 1]);

// The printer's current DEVMODE for the user, as an application gets it, and its private block.
// 0, 2 (no DEVMODE or no private block) or 6; *ppdm is the caller's to GlobalFree.
LONG GetUserDevMode(HANDLE hPrinter, LPWSTR pszPrinter, DEVMODEW** ppdm, OEMDEV** ppBlk);

// An open printer, closed at the end of the scope.
struct Printer {
    HANDLE h = nullptr;
    Printer() = default;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    ~Printer() {
        if (h) ClosePrinter(h);
    }
    bool Open(LPWSTR name, ACCESS_MASK access) {
        PRINTER_DEFAULTSW d = {nullptr, nullptr, access};
        return OpenPrinterW(name, &h, access ? &d : nullptr) != FALSE;
    }
};

// A global-memory block freed at the end of the scope.
template <class T>
struct Global {
    T* p = nullptr;
    Global() = default;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    ~Global() {
        if (p) GlobalFree(p);
    }
};

// True, with the reason told to the debug output, when a settings file read from disk is cut short or followed
// by the end of another file: such a file is refused whole, never applied in part.
bool IsCut(const SettingDoc* doc);

// SetPrinter level 9 (the user's default), then, with bGlobal, level 8 (the printer's global default).
bool StoreUserAndPrinterDefault(HANDLE hPrinter, DEVMODEW* pdm, bool bGlobal);

// The block's checksum field takes the sum of the words in front of it.
void StoreChecksum(OEMDEV* pBlk);

}  // namespace sprinst
