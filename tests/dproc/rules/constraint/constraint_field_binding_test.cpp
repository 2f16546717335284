// Field binding: every fixed document binding against the private block's key table, and the
// bindings that move with the model, the settings and the changed control.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dproc/rules/constraint/field_binding.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "dproc/ui_model_fixture.h"

namespace {

struct Bound {
    Bound() { g_FeatureRowIdx = {}; g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr); }
    ~Bound() { FreeFeatureTable(); SetBindingEdgeFeature("BindingEdge_MFP"); }
    void bind(OEMDEV* doc, BYTE* dev = nullptr, LONG changed = 0)
    {
        BindContext ctx{};
        ctx.changedControl = changed;
        BindFeatureFields(ctx, g_pFeatureTable, doc, dev, nullptr);
    }
    FeatureRow& row(const char16_t* f)
    {
        const WORD i = FindFeatureRowByKeyword(f);
        EXPECT_NE(i, 0xFFFF);
        return g_pFeatureTable[i == 0xFFFF ? 0 : i];
    }
};

// Where a row points, as the settings key of the field; "" when unbound.
std::string field_of(const OEMDEV& doc, const FeatureRow& r)
{
    if (!r.Field) return "";
    const size_t off = size_t(r.Field - reinterpret_cast<const BYTE*>(&doc));
    UINT n = 0;
    const dmode::OemField* f = dmode::OemFields(&n);
    for (UINT i = 0; i < n; ++i)
        if (f[i].key && f[i].off == off) return f[i].key;
    return "?";
}

}  // namespace

// Each fixed binding names a field of the block whose width the code fits: 4 bytes for the
// int32 codes, 2 for the 16-bit ones, 1 for the byte codes except on the fields whose first
// byte alone carries the choice, and text fields for the int8 code.
TEST(FieldBinding, EveryFixedBindingFitsItsField)
{
    const std::set<std::string> kFirstByte = {
        "DateTimePageNo.nDT_Color", "DateTimePageNo.nPN_PrintNumColor", "DateTimePageNo.nPN_PrintNumPos",
        "DateTimePageNo.nDT_Position", "DateTimePageNo.nNM_Position", "nCPE_SS_Color", "nAngle", "nCPE_CP_Color",
        "nCPE_SS_Density",
    };
    ASSERT_EQ(cDocFieldBindings, 261u);
    for (size_t i = 0; i < cDocFieldBindings; ++i) {
        const DocFieldBinding& b = kDocFieldBindings[i];
        SCOPED_TRACE(std::string(b.feature) + " -> " + b.field);
        const dmode::OemField* f = dmode::FindOemField(b.field);
        ASSERT_TRUE(f);
        switch (b.width) {
        case 3: case 8: case 10: EXPECT_EQ(f->cb, 4); break;
        case 5: case 6: EXPECT_EQ(f->cb, 2); break;
        case 4: case 9: EXPECT_TRUE(f->cb == 1 || kFirstByte.count(b.field) || f->kind == dmode::OemKind::Ansi); break;
        default: ADD_FAILURE() << "width " << b.width;
        }
    }
}

TEST(FieldBinding, UnitsColourGroupsAndWidths)
{
    pUiDeviceModel = nullptr;
    Bound t;
    OEMDEV doc{};
    t.bind(&doc);
    EXPECT_EQ(field_of(doc, t.row(u"BindShift_Front")), "nBindingUp");
    EXPECT_EQ(field_of(doc, t.row(u"ColAdj_Saturation")), "ColorAdjustMFP.MatchAll.nSaturation");
    doc.byBindingUnit = 1;
    doc.ColorAdjustMFP.nMatchSettings = 1;
    doc.ColorAdjustMFP.nMatchType = 1;
    t.bind(&doc);
    EXPECT_EQ(field_of(doc, t.row(u"BindShift_Front")), "nBindingUp_Inch");
    EXPECT_EQ(field_of(doc, t.row(u"ColAdj_Saturation")), "ColorAdjustMFP.EachPhoto.Match.nSaturation");
    // The mono values win over every colour-adjustment group.
    EXPECT_EQ(field_of(doc, t.row(u"ColAdj_Brightness")), "nMonoBrightness");
    EXPECT_EQ(t.row(u"ColAdj_Brightness").Width, FW_I8);
    // Without the detail switch the media weight has nowhere to go.
    EXPECT_EQ(field_of(doc, t.row(u"MediaWeight")), "");
    EXPECT_EQ(field_of(doc, t.row(u"MediaType")), "nMediaType");

    // A byte code on a 16-bit field touches its first byte only.
    FeatureRow& color = t.row(u"DPE_PageNumColor");
    ASSERT_TRUE(color.Field);
    std::memset(color.Field, 0x77, 2);
    WriteBoundValue(LONG(&color - g_pFeatureTable), color.Field, 0x1234);
    EXPECT_EQ(color.Field[0], 0x34);
    EXPECT_EQ(color.Field[1], 0x77);
    EXPECT_EQ(ReadBoundValue(color.Field, LONG(&color - g_pFeatureTable)), 0x34);
}

TEST(FieldBinding, AccessorsByWidthCode)
{
    struct Case { LONG width; LONG write; LONG read; BYTE bytes[4]; };
    const Case kCases[] = {
        {3, -2, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
        {4, 0x1FF, 0xFF, {0xFF, 0xAA, 0xAA, 0xAA}},
        {5, 0x18000, -32768, {0x00, 0x80, 0xAA, 0xAA}},
        {6, -1, 0xFFFF, {0xFF, 0xFF, 0xAA, 0xAA}},
        {8, 70000, 70000, {0x70, 0x11, 0x01, 0x00}},
        {9, 0xF0, -16, {0xF0, 0xAA, 0xAA, 0xAA}},
        {10, 5, LONG(0xAAAAAAAA), {0xAA, 0xAA, 0xAA, 0xAA}},   // read, never written
        {11, 5, 0, {0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.width);
        BYTE f[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        WriteFieldByWidth(f, c.width, c.write);
        EXPECT_EQ(0, std::memcmp(f, c.bytes, 4));
        EXPECT_EQ(ReadFieldByWidth(f, c.width), c.read);
    }
    EXPECT_EQ(ReadFieldByWidth(nullptr, 3), 0);
    WriteFieldByWidth(nullptr, 3, 1);
}

TEST(FieldBinding, PerTrayMediaWithoutDetailBindsTheNamedRecordsOnly)
{
    pUiDeviceModel = nullptr;
    Bound t;
    OEMDEV doc{};
    std::strcpy(doc.PTInfoEach[3].szKey, "InTray2");
    std::strcpy(doc.PTInfoEach[16].szKey, "InTrayManual");
    t.bind(&doc);
    EXPECT_EQ(field_of(doc, t.row(u"MediaType_Tray2")), "PTInfoEach[3].nPaperType2");
    EXPECT_EQ(field_of(doc, t.row(u"MediaType_Manual")), "PTInfoEach[16].nPaperType2");
    EXPECT_EQ(field_of(doc, t.row(u"MediaType_Tray1")), "");
}

TEST(FieldBinding, DetailedMediaOfTheAutomaticTray)
{
    uitest::LoadedModel m(uitest::features({{"MediaTypeDetail", "Enable"}, {"MediaWeight", "Enable"}}) +
                          "section InTray intray\n  InTrayAuto value=7 flag=1\n  InTray1 value=257 flag=1\n"
                          "  InTray2 value=258 flag=1\n");
    ASSERT_TRUE(m.model());
    ASSERT_TRUE(m.model()->bMediaTypeDetail);
    Bound t;
    OEMDEV doc{};
    doc.nDefaultSource = 7;
    // The row of the per-tray list's control on page 130 is still moved to the main list's id.
    t.row(u"MediaType").ControlId = 1844;
    t.bind(&doc);
    EXPECT_EQ(field_of(doc, t.row(u"MediaType")), "PTInfoAuto.nPaperType2");
    EXPECT_EQ(t.row(u"MediaType").ControlId, 1003);
    EXPECT_EQ(field_of(doc, t.row(u"MediaWeight")), "PTInfoAuto.nPaperWeight");
    doc.nDefaultSource = 258;
    t.bind(&doc);
    EXPECT_EQ(field_of(doc, t.row(u"MediaType")), "PTInfoEach[1].nPaperType2");
    doc.nDefaultSource = 999;   // a tray the model does not list binds no record
    t.bind(&doc);
    EXPECT_EQ(field_of(doc, t.row(u"MediaType")), "");
}

TEST(FieldBinding, DeviceBlockFieldsAndDeviceOptions)
{
    pUiDeviceModel = nullptr;
    DeviceOptionDef dev[4] = {};
    std::strcpy(dev[0].key, "LCT");
    std::strcpy(dev[1].key, "HDD");
    std::strcpy(dev[2].key, "LCT");   // a repeated key binds the first entry
    g_FeatureRowIdx = {};
    g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, dev);
    std::vector<BYTE> blk(DEVOPTION_SIZE);
    BindContext ctx{};
    BindFeatureFields(ctx, g_pFeatureTable, nullptr, blk.data(), dev);
    const FeatureRow* t = g_pFeatureTable;
    int seen = 0;
    for (int i = 0; t[i].Feature[0]; ++i) {
        if (!t[i].IsDeviceOption) continue;
        const size_t want = t[i].Feature[0] == u'H' ? 1 : 0;
        EXPECT_EQ(t[i].Field, blk.data() + kDevOptionIndexOffset + 4 * want);
        EXPECT_EQ(t[i].Width, FW_I32_NUMBER);
        EXPECT_EQ(t[i].InDeviceBlock, 1);
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    const FeatureRow& emf = g_pFeatureTable[FindFeatureRowByKeyword(u"EMFSpool")];
    EXPECT_EQ(emf.Field, blk.data() + 15232);
    EXPECT_EQ(emf.InDeviceBlock, 1);
    const FeatureRow& copies = g_pFeatureTable[FindFeatureRowByKeyword(u"Copies")];
    EXPECT_FALSE(copies.Field) << "no document block, no document field";
    FreeFeatureTable();
}
