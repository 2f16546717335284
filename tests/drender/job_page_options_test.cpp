// The values of BeginPage command options: decimal texts, vendor-unique commands and the PCL XL names.
#include <gtest/gtest.h>

#include "drender/core/job_stream.h"
#include "xl_fixture.h"

using xl_test::Hex;

TEST(PageOptions, DecimalTextsCountEveryCharacterByItsLowBits) {
    struct Case { const char* text; DWORD value; };
    const Case kCases[] = {{"0", 0}, {"130", 130}, {"1a2", 112}, {"1.5", 105}, {"", 0}, {nullptr, 0},
                           {"4294967295", 4294967295u}, {"12:", 120}};
    for (const Case& c : kCases) EXPECT_EQ(ParseDecimalString(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(PageOptions, VendorUniqueCommandsAreKnownByTheirPrefix) {
    struct Case { const char* text; BOOL is; };
    const Case kCases[] = {{"VDU/194_1/", TRUE}, {"VDU/", TRUE}, {"VDU", FALSE}, {"vdu/1_1/", FALSE},
                           {"eA4Paper", FALSE}, {nullptr, FALSE}};
    for (const Case& c : kCases) EXPECT_EQ(IsVendorUniqueCommand(c.text), c.is) << (c.text ? c.text : "(null)");
}

TEST(PageOptions, NamesTakeTheirListedValues) {
    EXPECT_EQ(XlMediaSizeValue("eA4Paper"), 2);
    EXPECT_EQ(XlMediaSizeValue("e12x18inchPaper"), 246);
    EXPECT_EQ(XlMediaSizeValue("eA4"), 255);
    EXPECT_EQ(XlMediaSourceValue("eManualFeed"), 2);
    EXPECT_EQ(XlMediaSourceValue("eTray5"), 255);
    EXPECT_EQ(XlMediaSourceValue(nullptr), 255);
}

class VendorUniqueTest : public xl_test::XlTest {};

TEST_F(VendorUniqueTest, FieldsAreWrittenBeforeTheOperator) {
    struct Case { const char* what; const char* command; const char* bytes; };
    const Case kCases[] = {
        {"a number and an attribute", "VDU/194_1/248_145/", "C2 01 00 00 00 F8 91 46"},
        {"a text", "VDU/200_AB/", "C8 C1 02 00 41 42 46"},
        {"an unknown code writes nothing", "VDU/7_1/248_2/", "F8 02 46"},
        {"a field without its slash is ignored", "VDU/248_2/194_5", "F8 02 46"},
        {"an overlong code is skipped", "VDU/1948_1/248_3/", "F8 03 46"},
        {"not a vendor-unique command", "194_1/", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        XlSendVendorUnique(P(), c.command);
        EXPECT_EQ(Take(), Hex(c.bytes));
    }
}
