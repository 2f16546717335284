/*
 * Forwards finishing, tray and limit questions to functions held in the g_DDProc table. Each
 * wrapper fetches its slot anew on every call and casts it to the signature it expects. A null
 * slot yields a fixed answer: 1 from the staple and punch wrappers, 0 from the rest.
 */
#include "dproc/rules/conflicts/vdcalls.h"

#include "common/device_options.h"
#include "dproc/model/devicemodel/ddproc_binding.h"

namespace vd {
namespace {

template <typename F>
F entry(DDProcEntry e)
{
    // The cast is unchecked, so each caller's F must match the real function's parameters and
    // their order exactly.
    return reinterpret_cast<F>(g_DDProc.apfn[e]);
}

}  // namespace

LONG AvailableStaple(PageContext ctx, LONG ctrl)
{
    using F = LONG (*)(PageContext, WORD, LONG, LONG);
    // WORD(ctrl) passes on only the low 16 bits, so 65537 would arrive as 1.
    F f = entry<F>(DDP_DDProc_Chk_AvailableStaple);
    // Without VARNEL_D's answer the model's own blocks decide.
    return f ? f(ctx, WORD(ctrl), 0, 0) : 1;
}

LONG AvailablePunch(PageContext ctx, LONG edge, LONG ctrl)
{
    using F = LONG (*)(PageContext, LONG, LONG, LONG, WORD, const DeviceOptionDef*);
    F f = entry<F>(DDP_DDProc_Chk_AvailablePunch);
    return f ? f(ctx, edge, 0, 0, WORD(ctrl), g_pDeviceOptionDef) : 1;
}

LONG ChangeMessageStaple(PageContext ctx, LONG ctrl, LONG paper, LONG outSize)
{
    using F = LONG (*)(PageContext, WORD, LONG, LONG);
    F f = entry<F>(DDP_DDProc_Chk_ChangeMessage_Staple);
    return f ? f(ctx, WORD(ctrl), paper, outSize) : 1;
}

LONG ChangeMessagePunch(PageContext ctx, LONG ctrl, LONG paper, LONG outSize)
{
    using F = LONG (*)(PageContext, WORD, LONG, LONG);
    F f = entry<F>(DDP_DDProc_Chk_ChangeMessage_Punch);
    return f ? f(ctx, WORD(ctrl), paper, outSize) : 1;
}

LONG CheckStopEntryPaper(LONG weight, LONG tray, LONG code, LONG pass, LONG* pMessage, LONG pb, LONG unit)
{
    using F = LONG (*)(WORD, WORD, LONG, LONG, LONG*, BYTE, LONG);
    F f = entry<F>(DDP_DDProc_CheckStopEntryPaper);
    // Cleared before the call, so a null slot leaves the caller with message 0 and not a stale
    // number.
    if (pMessage) *pMessage = 0;
    return f ? f(WORD(weight), WORD(tray), code, pass, pMessage, BYTE(pb), unit) : 0;
}

LONG CheckPPSSettingChangeCBTray(LONG tray)
{
    using F = LONG (*)(WORD);
    F f = entry<F>(DDP_DDProc_CheckPPSSettingChangeCBTray);
    return f ? f(WORD(tray)) : 0;
}

LONG CheckStopPBCoverTray(PageContext ctx, const InterSheetList* list, LONG tray, LONG pass, LONG code, LONG out[8],
                          LONG max, LONG* pCover)
{
    using F = LONG (*)(PageContext, const InterSheetList*, LONG, LONG, WORD, LONG*, LONG*, LONG*, LONG*, LONG*, LONG*,
                       LONG*, LONG*, LONG, LONG*);
    F f = entry<F>(DDP_DDProc_CheckStopPBCoverTray);
    // The caller must supply all eight elements; they and the optional pCover read 0 when the slot
    // is null.
    for (int i = 0; i < 8; ++i) out[i] = 0;
    if (pCover) *pCover = 0;
    return f ? f(ctx, list, tray, pass, WORD(code), &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6],
                 &out[7], max, pCover)
             : 0;
}

LONG MaxCheckValue(const DevOption* dev)
{
    using F = LONG (*)(const DeviceOptionDef*, const DWORD*);
    F f = entry<F>(DDP_DDProc_lGetMaxCheckValue);
    // A null dev still makes the call, with a null index array.
    return f ? f(g_pDeviceOptionDef, dev ? dev->dwDeviceOptionIndex : nullptr) : 0;
}

}  // namespace vd
