/*
 * Reaches a sheet's settings from a property page context and finds the selected item of an
 * installed option. The accessors all pass through sheet_of, which accepts the page's lParam only
 * if it carries the sheet tag; the working blocks then lie at fixed offsets in pWorkState. The
 * pointers lead into the sheet's own memory, so writing through them changes the sheet.
 */
#include "ddproc/model/dd_context.h"

#include <cstring>

#include "common/feature_model.h"

namespace {

SheetState* sheet_of(DdPageContext ctx)
{
    if (!ctx || !ctx->lParam) return nullptr;
    auto* rec = reinterpret_cast<BYTE*>(ctx->lParam);
    // The first byte tells the kinds of context apart and must be tested before the cast.
    return rec[0] == CONTEXT_KIND_SHEET ? reinterpret_cast<SheetState*>(rec) : nullptr;
}

BYTE* work_part(DdPageContext ctx, DWORD offset)
{
    SheetState* s = sheet_of(ctx);
    return s && s->pWorkState ? s->pWorkState + offset : nullptr;
}

}  // namespace

OEMDEV* DdGetDocDMode(DdPageContext ctx) { return reinterpret_cast<OEMDEV*>(work_part(ctx, SHEET_DMODESTATE_OEMDEV)); }
DevOption* DdGetDevOption(DdPageContext ctx)
{
    return reinterpret_cast<DevOption*>(work_part(ctx, SHEET_DMODESTATE_DEVOPT));
}

HANDLE DdGetPrinter(DdPageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? s->hPrinter : nullptr;
}

OEMDEV* DdGetDefaultDMode(DdPageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    return s ? reinterpret_cast<OEMDEV*>(s->abDefaultOEMDev) : nullptr;
}

BOOL DdIsSheetPermitted(DdPageContext ctx)
{
    SheetState* s = sheet_of(ctx);
    // Any non-zero flag becomes exactly TRUE.
    return s ? (s->bPermitted ? TRUE : FALSE) : TRUE;
}

bool DdSelectedOptionItem(const DeviceOptionDef* pDefs, const DWORD* pSelection, const char* option,
                          bool ignoreCase, char (&key)[33])
{
    if (!pDefs || !pSelection || !option) return false;
    for (DWORD row = 0; row < DEVDMODE_DEVICE_OPTIONS && pDefs[row].key[0]; ++row) {
        char name[33] = {};
        std::memcpy(name, pDefs[row].key, 32);
        if (ignoreCase ? !devmodel::EqualNoCase(name, option) : std::strcmp(name, option) != 0) continue;
        // pSelection runs parallel to pDefs and holds the chosen item's value, not its index.
        const LONG selected = LONG(pSelection[row]);
        const BYTE* p = reinterpret_cast<const BYTE*>(pDefs[row].pValues);
        for (int guard = 0; p && guard < 4096; ++guard) {
            OptionItem v;
            // Items have varying sizes and may lie unaligned, so the head is copied out.
            std::memcpy(&v, p, sizeof v);
            // A too small size would stall the walk; the guard bounds it besides.
            if (!v.key[0] || v.cb < sizeof(OptionItem)) break;
            if (v.value == selected) {
                std::memset(key, 0, sizeof key);
                std::memcpy(key, v.key, 32);
                return true;
            }
            p += v.cb;
        }
        return false;
    }
    return false;
}

bool DdIsDeviceOptionSet(const DeviceOptionDef* pDefs, const DWORD* pSelection, const char* option,
                         const char* item)
{
    char key[33];
    return DdSelectedOptionItem(pDefs, pSelection, option, false, key) && std::strcmp(key, item) == 0;
}
