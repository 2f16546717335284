// DrvEscape of the renderer: the two public escapes and the routing of the private codes to their concerns.
// Every size a row names is checked here, before a handler reads or writes a byte.
#include "drender/core/ddi_handlers.h"
#include "drender/escapes/escape_call.h"
#include "plat/gdi.h"
#include "plat/win.h"

namespace {

const EscapeRow* FindEscape(ULONG code) {
    for (auto rows : {StateEscapes(), JobValueEscapes(), AuthEscapes(), PageEscapes(), TabEscapes()})
        for (const EscapeRow& row : rows)
            if (row.code == code) return &row;
    return nullptr;
}

}  // namespace

ULONG XlDrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    ULONG code = iEsc;
    if (iEsc == QUERYESCSUPPORT) {
        if (!pvIn || cjIn < 2) return 0;
        code = EscapeValue<WORD>(static_cast<const BYTE*>(pvIn));
    }
    XlPDEV* pdev = PdevOf(pso);
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only the public codes are ever reported: the asked code is 16 bits wide.
    if (iEsc == QUERYESCSUPPORT) return code == QUERYESCSUPPORT || code == SETCOPYCOUNT ? 1 : 0;
    const EscapeRow* row = FindEscape(code);
    if (!row) return 0;
    if (!pvIn) cjIn = 0;
    if (!pvOut) cjOut = 0;
    if (cjIn < row->cjIn || cjOut < row->cjOut) return 0;
    return row->run(EscapeCall{pdev, cjIn, static_cast<const BYTE*>(pvIn), cjOut, static_cast<BYTE*>(pvOut)});
}
