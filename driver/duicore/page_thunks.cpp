/*
 * Gives each page template a dialog procedure of its own, though all of them lead to one
 * forwarding function. A table pairs template ids with export names, and one thunk per row is
 * generated at compile time, so a row's index links id, name and thunk. The forwarder calls the
 * named procedure first and then does the sheet's own work on two notifications, reaching the
 * sheet state through the page record stored at WM_INITDIALOG.
 */
#include "duicore/page_thunks.h"

#include <array>
#include <utility>

#include "common/sheet_state.h"
#include "duicore/dmode_state.h"
#include "duicore/ui_proc.h"

namespace {

constexpr struct {
    DWORD templateId;
    const char* name;
} kPages[] = {
    {800, "Prc_DocMyTabProc"},          {200, "Prc_DocPaper1Proc"},       {201, "Prc_DocPaper2Proc"},
    {202, "Prc_DocFinishingProc_T2"},   {203, "Prc_DocCoverPageProc_T3"}, {204, "Prc_DocWOProc"},
    {205, "Prc_DocQualityMonoProc"},    {206, "Prc_DocOtherProc"},        {207, "Prc_PrnDeviceOptionProc"},
    {208, "Prc_PrnSettingsProc"},
};
constexpr size_t kPageCount = sizeof kPages / sizeof kPages[0];

// A dialog procedure has no parameter for its page's name, so the row index is part of the
// function itself: Thunk<1> forwards to Prc_DocPaper1Proc.
template <size_t I>
INT_PTR Thunk(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ForwardPageMessage(hWnd, msg, wParam, lParam, kPages[I].name);
}

template <size_t... I>
constexpr auto MakeThunks(std::index_sequence<I...>) {
    return std::array<DLGPROC, sizeof...(I)>{&Thunk<I>...};
}
constexpr auto kThunks = MakeThunks(std::make_index_sequence<kPageCount>());

}  // namespace

DLGPROC PageThunkFor(DWORD templateId) {
    for (size_t i = 0; i < kPageCount; ++i)
        if (kPages[i].templateId == templateId)
            return kThunks[i];
    return nullptr;
}

const char* PageProcName(DWORD templateId) {
    for (const auto& p : kPages)
        if (p.templateId == templateId)
            return p.name;
    return nullptr;
}

INT_PTR ForwardPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, const char* name) {
    // A page whose procedure VARNEL_U does not have yet shows nothing and answers TRUE, but the thunk's own
    // steps still run: the sheet's OK and Apply must hand back the settings it was opened with.
    const DLGPROC proc = UiProc<DLGPROC>(name);
    const auto forward = [&] { return proc ? proc(hWnd, msg, wParam, lParam) : INT_PTR(TRUE); };
    if (msg != WM_NOTIFY) {
        // At WM_INITDIALOG lParam is the PROPSHEETPAGEW; the WM_NOTIFY branch needs it to find the
        // SheetState that AddPages put in its lParam.
        if (msg == WM_INITDIALOG)
            SetWindowLongPtrW(hWnd, DWLP_USER, lParam);
        return forward();
    }
    const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(hWnd, DWLP_USER));
    // The page's procedure runs before the steps below, so what it changes in the work state on
    // PSN_KILLACTIVE is already there when the public DEVMODE is refreshed.
    const INT_PTR result = forward();
    auto* s = page ? reinterpret_cast<SheetState*>(page->lParam) : nullptr;
    if (!s || !lParam)
        return result;
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == UINT(PSN_KILLACTIVE)) {
        UpdatePublicDMode(reinterpret_cast<DModeState*>(s->pWorkState), s->hPrinter, s->szPrinterName);
    } else if (code == UINT(PSN_APPLY) && s->nPages > 0) {
        // This makes the common sheet UI call the sheet function with
        // PROPSHEETUI_REASON_SET_RESULT, where the settings are written out. Whichever page
        // applies, the result is reported under the first page's handle.
        const auto fn = reinterpret_cast<PFNCOMPROPSHEET>(s->pfnComPropSheet);
        fn(s->hComPropSheet, CPSFUNC_SET_RESULT, LPARAM(s->ahPages[0]), CPSUI_OK);
    }
    return result;
}
