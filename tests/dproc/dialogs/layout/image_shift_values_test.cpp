// Image shift lengths: range conversion to inch, the range texts, the syntax check of typed numbers
// and the reading of a text into its millimetre and inch pair, in both scales and units.
#include <gtest/gtest.h>

#include <string>

#include "dproc/dialogs/layout/shift_values.h"

namespace {

// Drives the image shift helpers with fixed inputs and compares the results with literal values.
// Range bounds go through ConvertShiftRange before they are printed, and range_text chains those
// two calls for the table of ranges. The reading tests build a ShiftReadRule with rule() and pass
// it to ReadShiftText, which reports whether it stored a millimetre and inch pair. Coarse values
// count 0.1 mm and 0.001 inch, precise ones 0.01 mm and 0.0001 inch. The bounds of a rule stay in
// millimetre steps even when its text is in inch.
std::u16string range_text(int unit, LONG lo, LONG hi)
{
    LONG a = 0, b = 0;
    ConvertShiftRange(unit, &a, &b, lo, hi);
    WCHAR t[SHIFT_TEXT_CCH] = {};
    FormatShiftRangeText(unit, a, b, t);
    return t;
}

// One step of 0.1 mm is 100/25.4 thousandths of an inch, so 2500 gives 9842.5 and the maximum is
// cut to 9842. A negative minimum also moves towards zero, -2500 to -9842. A 0..0 range prints no
// text in either unit.
TEST(ImageShiftValues, RangesConvertToInchAndPrintTheirText)
{
    struct Case {
        int unit;
        LONG lo, hi, wantLo, wantHi;
        const char16_t* text;
    } kCases[] = {
        {SHIFT_UNIT_MM, 0, 2500, 0, 2500, u"mm[0.0...250.0]"},
        {SHIFT_UNIT_MM, 0, 0, 0, 0, u""},
        {SHIFT_UNIT_INCH, 0, 0, 0, 0, u""},
        {SHIFT_UNIT_INCH, -2500, 2500, -9842, 9842, u"inch[-9.842...9.842]"},
        {SHIFT_UNIT_INCH, 0, 2500, 0, 9842, u"inch[0.000...9.842]"},
        // The minimum moves inward so that it stays inside the millimetre range.
        {SHIFT_UNIT_INCH, 5, 2500, 20, 9842, u"inch[0.020...9.842]"},
        {SHIFT_UNIT_MM, -5, 5, -5, 5, u"mm[-0.5...0.5]"},
        {SHIFT_UNIT_MM, -2500, -5, -2500, -5, u"mm[-250.0...-0.5]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi) + " unit " + std::to_string(c.unit));
        LONG a = 0, b = 0;
        ConvertShiftRange(c.unit, &a, &b, c.lo, c.hi);
        EXPECT_EQ(a, c.wantLo);
        EXPECT_EQ(b, c.wantHi);
        // Takes the raw millimetre bounds because range_text converts them itself; passing a and b
        // would convert an inch range twice.
        EXPECT_EQ(range_text(c.unit, c.lo, c.hi), c.text);
    }
}

// These bounds are already in the unit's own steps, so no conversion comes first. With the flag
// off the last digit is cut: 98425 prints as 9.842 instead of 9.8425. FormatMmRangeText takes the
// same choice as an argument instead of reading it from the block.
TEST(ImageShiftValues, PreciseRangeTextsFollowThePrecisionFlag)
{
    OEMDEV blk{};
    WCHAR t[SHIFT_TEXT_CCH] = {};
    FormatPreciseRangeText(&blk, SHIFT_UNIT_MM, -25000, 25000, t);
    EXPECT_EQ(std::u16string(t), u"mm[-250.0...250.0]");
    blk.ImgShiftFronSide.bImgShiftPOD_Precision = 1;
    FormatPreciseRangeText(&blk, SHIFT_UNIT_MM, -5, 25000, t);
    EXPECT_EQ(std::u16string(t), u"mm[-0.05...250.00]") << "a minus stays also before a zero integer part";
    FormatPreciseRangeText(&blk, SHIFT_UNIT_INCH, -98425, 98425, t);
    EXPECT_EQ(std::u16string(t), u"inch[-9.8425...9.8425]");
    blk.ImgShiftFronSide.bImgShiftPOD_Precision = 0;
    FormatPreciseRangeText(&blk, SHIFT_UNIT_INCH, -98425, 98425, t);
    EXPECT_EQ(std::u16string(t), u"inch[-9.842...9.842]");
    FormatMmRangeText(0, 5000, t, TRUE);
    EXPECT_EQ(std::u16string(t), u"mm[0.00...50.00]");
    FormatMmRangeText(0, 5000, t, FALSE);
    EXPECT_EQ(std::u16string(t), u"mm[0.0...50.0]");
    // The buffer still holds the previous text here, so the empty range has to clear it, not just
    // skip writing.
    FormatMmRangeText(0, 0, t, TRUE);
    EXPECT_EQ(std::u16string(t), u"");
}

// A point needs a digit on both sides, a minus may stand only in front, and the empty text passes.
TEST(ImageShiftValues, NumberSyntax)
{
    for (const char16_t* bad : {u"-.5", u"1-2", u"5.", u".5", u"1.2.3", u"--1", u"-", u"-5."})
        EXPECT_FALSE(CheckShiftNumberString(bad)) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
    for (const char16_t* good : {u"-0.5", u"12.5", u"", u"250", u"-3"})
        EXPECT_TRUE(CheckShiftNumberString(good)) << std::string(good, good + std::char_traits<char16_t>::length(good));
    // A point after more than seven leading digits is not examined.
    EXPECT_TRUE(CheckShiftNumberString(u"12345678."));
}

// Defaults give a coarse read without precision, clamping or unit switch. The members are filled
// by position, so a changed order in ShiftReadRule has to be followed here.
ShiftReadRule rule(int unit, LONG lo, LONG hi, BYTE scale = SHIFT_COARSE, BOOL high = FALSE, BOOL clamp = FALSE)
{
    return ShiftReadRule{unit, scale, high, lo, hi, clamp, SHIFT_SWITCH_NONE, TRUE};
}

// The typed unit is cut to its step first and the other value is derived from it: 12.34 mm becomes
// 123, and 123/0.254 = 484.25 gives 484. Back from inch, 484 * 0.254 = 122.9 gives 123. With
// precision off, precise values keep a zero last digit: 12.3 mm gives 1230 and 4840, where the
// full conversion would be 4842.
TEST(ImageShiftValues, ReadingATextGivesTheMillimetreAndInchPair)
{
    struct Case {
        const char* name;
        const char16_t* text;
        ShiftReadRule r;
        // Expected return value: 1 when a pair is stored, 0 for an empty text or one out of range
        // without clamping.
        int stored;
        LONG mm, inch;
    } kCases[] = {
        {"coarse mm keeps one decimal", u"12.34", rule(SHIFT_UNIT_MM, 0, 2500), 1, 123, 484},
        {"coarse inch", u"0.484", rule(SHIFT_UNIT_INCH, 0, 2500), 1, 123, 484},
        {"empty stores nothing", u"", rule(SHIFT_UNIT_MM, 0, 2500), 0, 0, 0},
        {"outside without clamping", u"300", rule(SHIFT_UNIT_MM, 0, 2500), 0, 0, 0},
        {"signed shift", u"-12.5", rule(SHIFT_UNIT_MM, -2500, 2500), 1, -125, -492},
        {"clamped mm keeps the clamped inch", u"300", rule(SHIFT_UNIT_MM, 0, 2500, SHIFT_COARSE, FALSE, TRUE), 1, 2500,
         9842},
        {"clamped inch", u"10", rule(SHIFT_UNIT_INCH, 0, 2500, SHIFT_COARSE, FALSE, TRUE), 1, 2500, 9842},
        {"precise mm, precision on", u"12.34", rule(SHIFT_UNIT_MM, -25000, 25000, SHIFT_PRECISE, TRUE), 1, 1234, 4858},
        {"precise mm, precision off", u"12.3", rule(SHIFT_UNIT_MM, -25000, 25000, SHIFT_PRECISE, FALSE), 1, 1230, 4840},
        {"precise inch, precision on", u"0.4858", rule(SHIFT_UNIT_INCH, -25000, 25000, SHIFT_PRECISE, TRUE), 1, 1234,
         4858},
        {"precise inch, precision off", u"0.485", rule(SHIFT_UNIT_INCH, -25000, 25000, SHIFT_PRECISE, FALSE), 1, 1230,
         4850},
        {"precise clamped", u"300", rule(SHIFT_UNIT_MM, -25000, 25000, SHIFT_PRECISE, TRUE, TRUE), 1, 25000, 98425},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LONG mm = 0, inch = 0;
        EXPECT_EQ(ReadShiftText(c.text, c.r, &mm, &inch), c.stored);
        EXPECT_EQ(mm, c.mm);
        EXPECT_EQ(inch, c.inch);
    }
}

// The rule describes the unit being left, and nSwitch the direction. 300 mm is beyond 250.0 mm, so
// it is read and clamped to 2500 and 9842, while 12.3 mm lies inside and is left alone.
TEST(ImageShiftValues, AUnitSwitchRereadsOnlyTextsOutsideTheRangeBeingLeft)
{
    LONG mm = 0, inch = 0;
    ShiftReadRule r = rule(SHIFT_UNIT_MM, 0, 2500, SHIFT_COARSE, FALSE, TRUE);
    r.nSwitch = SHIFT_SWITCH_TO_INCH;
    EXPECT_EQ(ReadShiftText(u"12.3", r, &mm, &inch), 0) << "inside the millimetre range";
    EXPECT_EQ(ReadShiftText(u"300", r, &mm, &inch), 1);
    EXPECT_EQ(mm, 2500);
    EXPECT_EQ(inch, 9842);
    r.nSwitch = SHIFT_SWITCH_TO_MM;
    EXPECT_EQ(ReadShiftText(u"300", r, &mm, &inch), 0) << "the switch is not towards inch";
    r.nMin = r.nMax = 0;
    r.nSwitch = SHIFT_SWITCH_TO_INCH;
    EXPECT_EQ(ReadShiftText(u"300", r, &mm, &inch), 0) << "a 0..0 range is never re-read";
    // Once in inch, only a text outside the inch range is re-read on the way back.
    ShiftReadRule i = rule(SHIFT_UNIT_INCH, 0, 2500, SHIFT_COARSE, FALSE, TRUE);
    i.nSwitch = SHIFT_SWITCH_TO_MM;
    EXPECT_EQ(ReadShiftText(u"0.484", i, &mm, &inch), 0);
    // 12 inch is 12000 steps against a converted maximum of 9842, so it is re-read and clamped.
    EXPECT_EQ(ReadShiftText(u"12", i, &mm, &inch), 1);
    EXPECT_EQ(inch, 9842);
}

TEST(ImageShiftValues, FieldPairsAreReadAndWrittenUnaligned)
{
    OEMDEV blk{};
    const ShiftFieldRef f = SHIFT_FIELD(ImgShiftFronSide, nInterval2, nInterval2_Inch);
    // The unary plus in the checks below makes a copy of the field, since EXPECT_EQ binds its
    // arguments by reference and a packed field may be misaligned for that.
    SetShiftPair(&blk, f, 1234, 98425);
    EXPECT_EQ(+blk.ImgShiftFronSide.nInterval2, 1234);
    EXPECT_EQ(+blk.ImgShiftFronSide.nInterval2_Inch, 98425);
    EXPECT_EQ(GetShiftValue(&blk, f, SHIFT_UNIT_INCH), 98425);
    // A 16-bit companion keeps the end of its width rather than wrapping.
    const ShiftFieldRef g = SHIFT_FIELD(ImgShiftFronSide, nInterval, nInterval_Inch);
    SetShiftPair(&blk, g, 25000, 98425);
    // Wrapping 98425 to 16 bits would give -32647, a shift in the opposite direction.
    EXPECT_EQ(+blk.ImgShiftFronSide.nInterval_Inch, 32767);
    WCHAR t[32] = {};
    FormatShiftValue(484, SHIFT_UNIT_INCH, SHIFT_COARSE, FALSE, t, 32);
    EXPECT_EQ(std::u16string(t), u"0.484");
    FormatShiftValue(123, SHIFT_UNIT_MM, SHIFT_COARSE, FALSE, t, 32);
    EXPECT_EQ(std::u16string(t), u"12.3");
    // The value counts 0.01 mm, but with precision off only one decimal is printed, so 1234 shows
    // as 12.3.
    FormatShiftValue(1234, SHIFT_UNIT_MM, SHIFT_PRECISE, FALSE, t, 32);
    EXPECT_EQ(std::u16string(t), u"12.3");
}

}  // namespace
