// Fixed-point number texts, the digit count of a range and a bitmap's size.
#include <string>

#include <gtest/gtest.h>

#include "dproc/model/units/page_numbers.h"
#include "plat/win.h"

namespace {

// Checks how decimal texts become scaled integers, how these are written back into small buffers,
// and how a range's digits and a bitmap's dimensions are reported.
TEST(PageNumbers, ParseWithTwoAndThreePlaces)
{
    // Surplus decimals are cut towards zero, so "-2.345" gives -234. An unreadable decimal holds
    // its place as 0: "1.x5" reads as 1.05, giving 105 and 1050.
    struct { const char16_t* text; LONG x100, x1000; } kCases[] = {
        {u"12", 1200, 12000},      {u"12.3456", 1234, 12345}, {u"-0.05", -5, -50},
        {u"  +7.1", 710, 7100},    {u"1.5", 150, 1500},       {u"-2.345", -234, -2345},
        {u".25", 25, 250},         {u"1.x5", 105, 1050},      {u"", 0, 0},
    };
    for (auto& c : kCases) {
        EXPECT_EQ(ParseDecimalX100(c.text), c.x100) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(ParseDecimalX1000(c.text), c.x1000);
    }
}

TEST(PageNumbers, FormatFixedAndCut)
{
    WCHAR sz[16];
    FormatFixed2(-1, sz, 16);
    EXPECT_EQ(std::u16string(sz), u"-0.01");
    FormatFixed2(100, sz, 16);
    EXPECT_EQ(std::u16string(sz), u"1.00");
    FormatFixed1(5, sz, 16);
    EXPECT_EQ(std::u16string(sz), u"0.5");
    FormatFixed1(-5, sz, 16);
    EXPECT_EQ(std::u16string(sz), u"-0.5");
    // The lowest 32-bit value, which has no positive counterpart to negate into.
    FormatFixed3(-2147483647 - 1, sz, 16);
    EXPECT_EQ(std::u16string(sz), u"-2147483.648");
    // Four units hold three characters and the terminator, so "123.456" ends as "123".
    FormatFixed3(123456, sz, 4);
    EXPECT_EQ(std::u16string(sz), u"123");
}

TEST(PageNumbers, RangeDigitsAndBitmapSize)
{
    EXPECT_EQ(GetRangeDigitCount(5, 1000), 4);
    // The minus sign of -10 counts.
    EXPECT_EQ(GetRangeDigitCount(-10, 5), 3);
    HBITMAP bm = CreateBitmap(37, 11, 1, 32, nullptr);
    ASSERT_TRUE(bm);
    EXPECT_EQ(GetBitmapSize(bm), 37ull | (11ull << 32));
    DeleteObject(bm);
    EXPECT_EQ(GetBitmapSize(nullptr), 0ull);
    EXPECT_EQ(Popup_FaxSendToDlg(), 2);
}

}  // namespace
