// The font entries of an enabled PDEV outside its device-font table, and the mix to raster-operation table.
#include "core_fixture.h"
#include "drender/fonts/fonts.h"

// The mix table is checked without a PDEV, while the font entries need one enabled on the
// fixture's queue and are called with faces or null objects they cannot serve.
TEST(FontEntries, MixesBecomeTernaryRasterOperations) {
    struct Case { ULONG mix; LONG rop3; };
    // Valid mixes run from 1 to 16; 0 and 17 sit just outside and give -1.
    const Case kCases[] = {
        {0, -1}, {1, 0x00000042}, {6, 0x00550009}, {11, 0x00AA0029}, {13, 0x00F00021}, {16, 0x00FF0062}, {17, -1},
    };
    for (const Case& c : kCases) EXPECT_EQ(MixToRop3(c.mix), c.rop3) << "mix " << c.mix;
}

class FontQueryTest : public core_test::QueueTest {};

TEST_F(FontQueryTest, FacesOutsideTheTableAnswerNone) {
    XlPDEV* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    const DHPDEV dh = core_test::Dh(pdev);
    for (ULONG face : {0u, 129u}) {
        // Starting from 99 proves that the entry itself writes the zero; it is set again below
        // because the first query has cleared it.
        ULONG_PTR id = 99;
        EXPECT_EQ(XlDrvQueryFont(dh, 0, face, &id), nullptr);
        EXPECT_EQ(id, 0u);
        id = 99;
        EXPECT_EQ(XlDrvQueryFontTree(dh, 0, face, 3, &id), nullptr);
        EXPECT_EQ(id, 0u);
    }
    EXPECT_EQ(XlDrvQueryFontData(dh, nullptr, 1, 0, nullptr, nullptr, 0), LONG(FD_ERROR));
    EXPECT_EQ(XlDrvGetGlyphMode(dh, nullptr), FO_GLYPHBITS);
    EXPECT_EQ(XlDrvQueryTrueTypeOutline(dh, nullptr, 0, FALSE, nullptr, 0, nullptr), 0);
    EXPECT_EQ(pdev->cFonts, 0);
    EXPECT_NE(pdev->hFontModule, nullptr);
    // The fixture's TearDown only closes the printer, so the test has to disable the PDEV itself.
    XlDrvDisablePDEV(dh);
}
