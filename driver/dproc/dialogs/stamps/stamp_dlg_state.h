// What one opening of a stamp format dialog keeps beside its window: the tooltip window its checks
// get, the start-number range it was opened with, and whether it is writing its own controls. Each
// window has its own, so a dialog opened again from inside another never shares it.
#pragma once
#include "common/disp_string_table.h"
#include "plat/win.h"

struct StampDlgState {
    HWND hTip = nullptr;
    LONG nMin = 0, nMax = 0;
    BOOL bQuiet = FALSE;    // change notices of its own writes are not the user's
};

// The window's state, made on first use; null without memory or window.
StampDlgState* StampDlgStateOf(HWND hDlg);
// WM_DESTROY.
void DropStampDlgState(HWND hDlg);

// Sets bQuiet while it lives.
class QuietStampDlg {
public:
    explicit QuietStampDlg(HWND hDlg) : s_(StampDlgStateOf(hDlg)), was_(s_ ? s_->bQuiet : FALSE)
    {
        if (s_)
            s_->bQuiet = TRUE;
    }
    ~QuietStampDlg()
    {
        if (s_)
            s_->bQuiet = was_;
    }
    QuietStampDlg(const QuietStampDlg&) = delete;
    QuietStampDlg& operator=(const QuietStampDlg&) = delete;

private:
    StampDlgState* s_;
    BOOL was_;
};

inline BOOL IsStampDlgQuiet(HWND hDlg)
{
    const StampDlgState* s = StampDlgStateOf(hDlg);
    return s && s->bQuiet;
}

// Each record of the table that names the control is a format of the description's with the range's
// two ends; the result, cut to 63 characters, becomes the control's text. A conversion it does not
// carry an argument for prints as written, so a plain text stays as it is.
void WriteStampRangeLabel(HWND hDlg, const DispString* pTable, int nCtrlId, LONG nMin, LONG nMax);

// The control's whole text as a signed integer: an optional minus sign and at least one digit,
// nothing else. FALSE, *pv untouched, for any other text.
bool ReadDlgSignedInt(HWND hDlg, int nCtrlId, LONG* pv);
