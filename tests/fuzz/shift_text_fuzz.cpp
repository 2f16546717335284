// Fuzz target: a typed length through the syntax check and the reading into its millimetre and inch
// pair, in both units and scales, with and without the finer display, clamping and a unit switch, over
// any range; then the range conversion and its text. Nothing may overflow, read past the text or write
// past a range text.
#include <cstdint>
#include <cstring>

#include "dproc/dialogs/finishing/finish_lengths.h"
#include "dproc/dialogs/layout/shift_values.h"

namespace {

int32_t i32(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10)
        return 0;
    const uint8_t flags = data[0];
    const LONG lo = i32(data + 1), hi = i32(data + 5);
    const uint8_t* text = data + 9;
    const size_t n = (size - 9) / 2 < 80 ? (size - 9) / 2 : 80;
    WCHAR t[81] = {};
    for (size_t i = 0; i < n; ++i)
        t[i] = WCHAR(text[2 * i] | text[2 * i + 1] << 8);
    CheckShiftNumberString(t);
    for (int unit = 0; unit < 2; ++unit) {
        const ShiftReadRule r{unit, BYTE(flags & 1), BOOL((flags >> 1) & 1), lo, hi, BOOL((flags >> 2) & 1),
                              int((flags >> 3) % 3), BOOL((flags >> 5) & 1)};
        LONG mm = 0, inch = 0;
        ReadShiftText(t, r, &mm, &inch);
        LONG a = 0, b = 0;
        ConvertShiftRange(unit, &a, &b, lo, hi);
        WCHAR out[SHIFT_TEXT_CCH];
        FormatShiftRangeText(unit, a, b, out);
        FormatMmRangeText(lo, hi, out, flags & 0x40);
        OEMDEV blk{};
        blk.ImgShiftFronSide.bImgShiftPOD_Precision = BYTE(flags >> 7);
        FormatPreciseRangeText(&blk, unit, a, b, out);
        FormatShiftValue(mm, unit, BYTE(flags & 1), BOOL((flags >> 1) & 1), out, 32);
        ShiftSpinPosition(t, unit, BYTE(flags & 1), BOOL((flags >> 1) & 1));
        // The crease and slit lengths read the same texts against ranges that move while typing.
        LONG fm = 0, fi = 0;
        ReadFinishLength(t, unit, lo, hi, &fm, &fi);
        FormatFinishLength(ParseFinishLength(t, unit), unit, out, 32);
    }
    return 0;
}
