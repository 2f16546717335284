/*
 * Moves up-down positions within their range and keeps a one-shot flag in the sheet's
 * UserPaperFlags. An edit sends EN_CHANGE while its text is being set, so the flag must be raised
 * before the write.
 */
#include "dproc/frame/dialogchain/spin_edit.h"

#include <utility>

#include "common/sheet_state.h"

void SetSpinSetText(PageContext ctx)
{
    if (SheetWorkArea* w = GetSheetWorkArea(ctx))
        w->UserPaperFlags |= USER_PAPER_SPIN_SET_TEXT;
}

void ClearSpinSetText(PageContext ctx)
{
    if (SheetWorkArea* w = GetSheetWorkArea(ctx))
        w->UserPaperFlags &= ~USER_PAPER_SPIN_SET_TEXT;
}

BOOL TakeSpinSetText(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w || !(w->UserPaperFlags & USER_PAPER_SPIN_SET_TEXT))
        return FALSE;
    w->UserPaperFlags &= ~USER_PAPER_SPIN_SET_TEXT;
    return TRUE;
}

LONG StepSpin(HWND hSpin, LONG nPos, LONG nDelta)
{
    LONG lo = 0, hi = 0;
    SendMessageW(hSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    if (lo > hi)
        std::swap(lo, hi);
    // The 64-bit sum keeps 2147483647 + 1 from overflowing; it is then held at hi.
    const long long v = static_cast<long long>(nPos) + nDelta;
    return LONG(v < lo ? lo : v > hi ? hi : v);
}
