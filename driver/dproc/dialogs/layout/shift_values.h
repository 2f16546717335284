// Image shift lengths as the dialogs show, check and read them: the ranges the description gives,
// the millimetre and inch units with their conversions, the range texts beside the edits, the syntax
// check of a typed number, the out-of-range warning and the reading of one edit into its field pair.
// Every length is kept twice (a millimetre value and its inch companion), so switching the shown
// unit never loses what the user typed in the other one.
#pragma once
#include <cstddef>

#include "dproc/frame/dialogchain/spin_edit.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

struct WrxFile;

enum ShiftUnit : int { SHIFT_UNIT_MM = 0, SHIFT_UNIT_INCH = 1 };

// The ranges of the length fields, in the millimetre unit of their field.
enum ShiftRangeId : int {
    ISR_MFP_FRONT_H, ISR_MFP_FRONT_V, ISR_MFP_BACK_H, ISR_MFP_BACK_V,
    ISR_MFP_FRONT_I, ISR_MFP_BACK_I, ISR_MFP_FRONT_O, ISR_MFP_BACK_O,
    ISR_POD_FRONT_H, ISR_POD_FRONT_V, ISR_POD_BACK_H, ISR_POD_BACK_V,
    ISR_POD_FRONT_I, ISR_POD_BACK_I,
    ISR_PRN_FRONT_H, ISR_PRN_FRONT_V, ISR_PRN_BACK_H, ISR_PRN_BACK_V,
    ISR_COUNT,
    ISR_NONE = -1,
};
struct ShiftRange {
    LONG nMin, nMax;
};
extern ShiftRange g_ImgShiftRanges[ISR_COUNT];
// The tab image shift width's range, 0.1 mm.
extern ShiftRange g_TabImageShiftRange;

// Every range back to its built-in pair.
void ResetImageShiftRanges();
// The description's ranges over the built-in pairs; a missing section keeps its pair.
void LoadImageShiftRanges(WrxFile* pFile);
const char* ImageShiftRangeName(int nRange);


// A field's range in the shown unit: unchanged for mm, converted for inch (0.1 mm to 0.001 inch,
// or 0.01 mm to 0.0001 inch).
void ConvertShiftRange(int nUnit, LONG* pMinOut, LONG* pMaxOut, LONG nMin, LONG nMax);

#define SHIFT_TEXT_CCH 260   // range texts and warnings: at most 259 characters and the terminator
// "mm[0.0...250.0]" (0.1 mm) or "inch[-9.842...9.842]" (0.001 inch); empty for 0..0.
void FormatShiftRangeText(int nUnit, LONG nMin, LONG nMax, LPWSTR pszOut);
// 0.01 mm or 0.0001 inch, with two / four decimals when the block's high precision is on, else
// one decimal fewer.
void FormatPreciseRangeText(const OEMDEV* pBlk, int nUnit, LONG nMin, LONG nMax, LPWSTR pszOut);
// 0.01 mm with two decimals or one.
void FormatMmRangeText(LONG nMin, LONG nMax, LPWSTR pszOut, BOOL bTwoDecimals);

// The syntax of a typed length: an optional leading minus, digits, one point with digits after it.
BOOL CheckShiftNumberString(LPCWSTR pszText);
BOOL CheckShiftNumberText(HWND hDlg, int nCtrlId);

// The warning of a value outside its range: MessageStr 2, a blank line, then entry nEntry (42/43
// shifts, 44/45 pages interval, 46/47 outside offset) with the range in the shown unit.
void ComposeShiftRangeWarning(int nEntry, BOOL bFourDecimals, LONG nMin, LONG nMax, LPWSTR pszOut);
void ShowShiftRangeWarning(HWND hDlg, const OEMDEV* pBlk, LONG nMin, LONG nMax, int nEntry);
// The same head with an entry that takes the range in whole millimetres (ends given in 0.1 mm).
void ComposeWholeMmWarning(int nEntry, LONG nMin, LONG nMax, LPWSTR pszOut);
// The warning box: caption MessageStr 1, MB_ICONWARNING.
void ShowRangeWarningText(HWND hDlg, LPCWSTR pszText);

// ---- reading an edit into its field pair ---------------------------------------------------

enum ShiftScale : BYTE {
    SHIFT_COARSE = 0,    // 0.1 mm and 0.001 inch
    SHIFT_PRECISE = 1,   // 0.01 mm and 0.0001 inch
};
enum ShiftSwitch : int { SHIFT_SWITCH_NONE = 0, SHIFT_SWITCH_TO_MM = 1, SHIFT_SWITCH_TO_INCH = 2 };

// What one reading takes besides the text.
struct ShiftReadRule {
    int nUnit;             // the unit the text is in
    BYTE scale;            // ShiftScale
    BOOL bHighPrecision;   // precise fields: the second decimal of mm (fourth of inch) is shown
    LONG nMin, nMax;       // the field's range in its millimetre unit
    BOOL bClamp;           // a value outside is brought to the range end instead of refused
    int nSwitch;           // ShiftSwitch while a unit switch runs, for the readers that check it
    BOOL bPreCheck;        // the reader skips texts inside the range of the unit being left
};
// 1 with both values when the text gives a value to store; 0 when nothing is to be stored.
int ReadShiftText(LPCWSTR pszText, const ShiftReadRule& rule, LONG* pMm, LONG* pInch);

// A length field of OEMDEV: the millimetre value (int16) and its inch companion (int16 or int32).
struct ShiftFieldRef {
    DWORD dwMm;
    DWORD dwInch;
    BYTE cbInch;   // 2 or 4; 0: the field keeps no inch companion
};
LONG GetShiftMm(const OEMDEV* pBlk, const ShiftFieldRef& f);
LONG GetShiftInch(const OEMDEV* pBlk, const ShiftFieldRef& f);
// A value past the field's width is kept at the width's end, never wrapped.
void SetShiftPair(OEMDEV* pBlk, const ShiftFieldRef& f, LONG nMm, LONG nInch);
void CopyShiftPair(OEMDEV* pBlk, const ShiftFieldRef& to, const ShiftFieldRef& from);
LONG GetShiftValue(const OEMDEV* pBlk, const ShiftFieldRef& f, int nUnit);

#define SHIFT_FIELD(side, mm, inch) \
    ShiftFieldRef { DWORD(offsetof(OEMDEV, side) + offsetof(ImgShiftSide, mm)), \
                    DWORD(offsetof(OEMDEV, side) + offsetof(ImgShiftSide, inch)), \
                    BYTE(sizeof(ImgShiftSide::inch)) }

// Millimetre to inch for a reset to defaults: 0.1 mm to 0.001 inch, and 0.01 mm to 0.0001 inch.
inline LONG ShiftDefaultMil(LONG v) { return LONG((LONGLONG(v) * 1000 + 127) / 254); }
inline LONG ShiftDefaultPreciseInch(LONG v) { return LONG((LONGLONG(v) * 10000 + 1270) / 2540); }

// ---- edits and spins ----------------------------------------------------------------------

// The up-down position a text gives in a unit and scale (precise: by the high precision flag).
LONG ShiftSpinPosition(LPCWSTR pszText, int nUnit, BYTE scale, BOOL bHighPrecision);
// The text of a value in a unit and scale.
void FormatShiftValue(LONG v, int nUnit, BYTE scale, BOOL bHighPrecision, LPWSTR pszOut, int cch);
// Edit update, first half: filters the text, moves the spin unless a step wrote the text.
void ShiftEditFilter(HWND hDlg, PageContext ctx, int nEdit, int nSpin, BOOL bAllowMinus, LONG (*pfnPos)(LPCWSTR, void*),
                     void* pv, BOOL bSpin32);
// A spin step: the new position inside the spin's range, formatted into the buddy edit with
// SpinSetText set. The step itself is not vetoed.
LONG ShiftSpinTarget(HWND hSpin, const NMUPDOWN* pNm, BOOL bRange32);
// Writes the step's text into the spin's buddy with SpinSetText set.
void SetSpinBuddyText(HWND hSpin, PageContext ctx, LPCWSTR pszText);
void ApplyShiftSpinDelta(HWND hSpin, PageContext ctx, const NMUPDOWN* pNm, BOOL bRange32,
                         void (*pfnFormat)(LONG, LPWSTR, int));
// The edit's text limit: the longer of the two range ends as the field shows them.
void SetShiftTextLimit(HWND hDlg, int nEdit, LONG nMin, LONG nMax, void (*pfnFormat)(LONG, LPWSTR, int));
