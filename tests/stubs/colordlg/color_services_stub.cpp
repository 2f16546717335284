// The VARNEL_U services that VARNEL_D's colour dialogs look up, answering from one record.
#include "color_services_stub.h"
#include "plat/win.h"

namespace {
// Initialised by position, so the values must follow the member order of ColorServicesRecord; TRUE
// lands on bDLManagerInstalled. Nothing here resets the record, and counts add up until a caller
// clears them.
ColorServicesRecord g_rec{0, 0, 0, nullptr, 0, 0, 0, 0, 0, TRUE, 0, 0, 0};
}

// Hands out the live record, so a test sets answers and reads counts through the same pointer.
PLAT_EXPORT ColorServicesRecord* StubColorServices() { return &g_rec; }

PLAT_EXPORT BOOL ReplaceDlgDispStringCmnItem(HWND, const void*) { return ++g_rec.nDispStringCalls, TRUE; }
PLAT_EXPORT BOOL ReplaceDlgDispString(HWND, const void*) { return ++g_rec.nDispStringCalls, TRUE; }
// The handle is a made-up nonzero value that refers to no window.
PLAT_EXPORT HWND CreateToolWnd(HWND) { return ++g_rec.nToolWnds, reinterpret_cast<HWND>(0x7001); }
PLAT_EXPORT void StoreStopIconRectExp(HWND) {}
PLAT_EXPORT LONG DoConstraints(BOOL, HWND, void* pToolWnd, WORD wCtrlId, LONG, void*)
{
    ++g_rec.nConstraintCalls;
    g_rec.wLastConstraintCtrl = wCtrlId;
    g_rec.pLastToolWnd = pToolWnd;
    return g_rec.nConstraintAnswer;
}
PLAT_EXPORT void DispHintControl(HWND, void*, LONG nId) { ++g_rec.nHintCalls, g_rec.nLastHintId = nId; }
PLAT_EXPORT void ReqDrawStopInfoIconExp(HWND, LONG, const void*) { ++g_rec.nIconDraws; }
PLAT_EXPORT BOOL IsInstalledDLManager() { return g_rec.bDLManagerInstalled; }
PLAT_EXPORT INT_PTR MyDialogBox(HMODULE, HWND, int nTemplateId, DLGPROC, LPARAM)
{
    ++g_rec.nDialogCalls;
    g_rec.nLastTemplate = nTemplateId;
    return g_rec.nDialogAnswer;
}
