// The sizes a user types for a paper of their own: the units they are shown and kept in, the
// conversions between them and how each rounds, the limits and how they are shown, the size spins,
// the out-of-range warning, the length-not-below-width check and the long-length width question.
#pragma once
#include "common/oemdev.h"
#include "common/ui_device_model.h"
#include "plat/win.h"

// Bits of the sheet's UserPaperFlags.
#define UPF_SPIN_WROTE     0x1u   // a spin rewrote its edit; that edit's next change leaves the spin alone
#define UPF_TARGET_SHIFT   1
#define UPF_TARGET_MASK    0x6u
enum UserPaperTarget : DWORD { UPT_INPUT = 0, UPT_OUTPUT = 1, UPT_PROFILE_DEFAULT = 2 };

// How a size is shown: whole mm, 0.1 mm, 0.01 inch, 0.001 inch. Also the unit argument of the
// edit-item rules.
enum UserPaperDisplayCode : int { UPD_MM = 1, UPD_MM_TENTHS = 2, UPD_INCH_100 = 3, UPD_INCH_1000 = 4 };

// MessageStr and ChgMessageStr entries the size checks show.
enum : int {
    UPM_CAPTION = 1, UPM_RANGE = 2, UPM_WIDTH_MM = 12, UPM_WIDTH_INCH = 13, UPM_LENGTH_MM = 14,
    UPM_LENGTH_INCH = 15, UPM_LENGTH_BELOW_WIDTH = 220,
    UPC_CAPTION = 0, UPC_HEAD = 1, UPC_WIDEN = 506, UPC_NARROW = 507,
};

struct UserPaperLimits {
    SIZE32 min;   // {width, length}, 0.1 mm; 0 or less: no bound
    SIZE32 max;
};

namespace userpaper {

// A model whose inch unit is 0.001 inch (and whose millimetres are shown in tenths).
bool IsFineUnitModel(const UiDeviceModel* m);
inline LONG InchScale(bool fine) { return fine ? 1000 : 100; }
int DisplayCode(bool inch, bool fine);

// Conversions; every division truncates toward zero. v in 0.1 mm, u in the model's inch unit,
// w in 0.001 mm. 64-bit inside, so no typed value wraps.
LONGLONG InchNearest(LONGLONG v, bool fine);
LONGLONG InchUp(LONGLONG v, bool fine);     // a minimum
LONGLONG InchDown(LONGLONG v, bool fine);   // a maximum
LONGLONG TenthsFromInch(LONGLONG u, bool fine);
LONGLONG WholeMmFromTenths(LONGLONG v);
LONGLONG TenthsFromMicrons(LONGLONG w);
LONGLONG WholeMmFromMicrons(LONGLONG w);
LONGLONG InchFromMicrons(LONGLONG w, bool fine);
LONGLONG MicronsFromInch(LONGLONG u, bool fine);
LONGLONG MicronsFromTenths(LONGLONG v);
LONGLONG MicronsFromWholeMm(LONGLONG m);

// A typed whole-millimetre value in tenths: the rounded bounds that the range text shows stand for
// the exact bounds.
LONGLONG SnapWholeMm(LONGLONG m, LONG min, LONG max);

// A typed decimal text with `places` decimals kept (0: an integer), as a scaled value. Digits past
// what a 32-bit size could hold saturate far outside every range instead of wrapping. Leading blanks
// and one sign are taken; reading stops at the first other character.
LONGLONG ParseScaled(LPCWSTR psz, int places);
// The text in 0.1 mm (mm) or the inch unit (inch) as a display code reads it; whole mm snapped.
LONGLONG ParseTyped(LPCWSTR psz, int code, const UserPaperLimits& lim, int dim);
// The spin position of a text: whole mm rounded from the parsed tenths, else the display unit.
LONGLONG SpinValueOfText(LPCWSTR psz, int code);

// A value in the display unit of a code as the edits show it ("%d", "%d.%d", "%d.%02d", "%d.%03d").
void FormatDisplay(LONGLONG value, int code, LPWSTR psz, int cch);

// The limits of the perfect-binding cover's size: the model's range as it stands.
void GetPBUserPaperLimits(const UiDeviceModel* m, SIZE32* pMin, SIZE32* pMax);

// The bounds of one dimension (0 width, 1 length) in a display code: minimum rounded up and maximum
// down in inch; whole millimetres rounded to nearest.
void DisplayBounds(const UserPaperLimits& lim, int dim, int code, LONGLONG* pMin, LONGLONG* pMax);
// The range label of a dimension: "mm [..." or "inch [...]".
void FormatRangeLabel(const UserPaperLimits& lim, int dim, int code, LPWSTR psz, int cch);
// The texts of the range warning's bounds; whole mm show "%d(%d.%d)" when the rounded bound lies
// beyond the exact one.
void FormatRangeErrorBounds(const UserPaperLimits& lim, int dim, int code, LPWSTR pszMin, LPWSTR pszMax, int cch);

// The range warning's text: MessageStr 2 (each backslash a space, the character after it a line
// feed), two line feeds, then the dimension's entry, formatted with the two bound texts. Empty when
// the tables are missing. The buffers are sized to the texts.
bool ComposeRangeError(int nEntry, LPCWSTR pszMin, LPCWSTR pszMax, LPWSTR pszOut, DWORD cchOut);
// Shows the warning for a dimension in a unit; the caller moves the focus.
void ShowUserPaperRangeError(HWND hDlg, const UserPaperLimits& lim, int dim, bool inch, bool fine);

// The length-not-below-width check: TRUE when the size may stand. On a model that wants the length at
// least the width, a wider than long size shows MessageStr 220 (when both entries have text).
BOOL CheckLengthNotBelowWidth(HWND hDlg, const UiDeviceModel* m, LONGLONG width, LONGLONG length);

// The long-length width question on a size in 0.1 mm. 1: go on (*pWidth and *pWidthInch then hold the
// width to store, changed only by a Yes); 0: the user declined.
int ConfirmLongLengthWidth(HWND hDlg, const UiDeviceModel* m, LONGLONG length, LONGLONG* pWidth,
                           LONGLONG* pWidthInch);

// What the storing step of a size edit takes from its text. lo and hi are the dimension's limits in
// 0.1 mm; a unit click only pulls an out-of-range text to the nearer limit (a limit of 0 or less is
// then absent); useSaved takes savedV and savedU instead of an inch text (OK after a switch to
// inch, before the user typed there).
struct UserPaperStoreInput {
    LPCWSTR text;
    bool inch, fine, unitClick, clamp, useSaved;
    LONGLONG savedV, savedU;
    LONG lo, hi;
};
// 1 with the size in 0.1 mm and the inch unit, or 0 when there is nothing to store: an empty text,
// an out-of-range value without clamping, or a unit click on a value inside the limits.
int ComputeUserPaperStore(const UserPaperStoreInput& in, LONGLONG* pV, LONGLONG* pU);

// The range-label, text-limit and spin setup of one dimension's controls.
void SetDimensionRange(HWND hDlg, int nLabelId, int nEditId, int nSpinId, const UserPaperLimits& lim, int dim,
                       int code);

// UDN_DELTAPOS of a size spin: the new position clamped to the spin's range, written into its buddy in
// the unit of the checked radio (mm radio nMmRadioId). Sets the spin bit of *pFlags. Returns TRUE.
BOOL OnUserPaperSpin(HWND hDlg, const NMUPDOWN* pNm, int nMmRadioId, bool fine, DWORD* pFlags);

}  // namespace userpaper
