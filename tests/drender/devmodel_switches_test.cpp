// The switch table: defaults, value kinds and the switches with rules of their own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/feature_switches.h"

using namespace devmodel;

namespace {

// Feeds short lists of key and value texts through the switch parser and compares the numbers that
// end up in the model record. ModelFrom applies the rows in the order given to one new model, so
// rules that depend on row order show in the result. SwitchByKey reads a switch back through the
// switch table, which lets one list of cases reach fields at many offsets; the target mask and the
// MyTab rights are read as named members instead. The last test calls the two text parsers
// directly, without a model.
struct Row { const char* key; const char* value; };

// Rows are copied one to one, without merging duplicate keys, because later cases rely on what a
// second row with the same key does. An empty list is valid input: the parser then gets a count of
// 0 and has only the defaults to write.
std::unique_ptr<UiDeviceModel> ModelFrom(const std::vector<Row>& rows) {
    std::vector<FeatureRow> table;
    for (const Row& r : rows) {
        FeatureRow f{};
        CopyCut(f.szKey, sizeof f.szKey, r.key);
        CopyCut(f.szValue, sizeof f.szValue, r.value);
        table.push_back(f);
    }
    auto m = std::make_unique<UiDeviceModel>();
    // The fill has to come before the rows are applied. A LONG that the parser leaves unwritten
    // then reads back as 0x5A5A5A5A, which is 1515870810 and matches no expected value here.
    std::memset(m.get(), 0x5A, sizeof(UiDeviceModel));     // defaults must not depend on a cleared record
    ApplyFeatureRows(m.get(), table.data(), table.size());
    return m;
}

// Searches the table from the front and ignores case, so the first matching entry decides. Names
// with a suffix, such as "Dlg_ColorAdjust(type)", are table keys of their own and lead to a second
// field that the plain key does not show.
LONG SwitchByKey(const UiDeviceModel& m, const char* key) {
    size_t n;
    const SwitchField* f = SwitchFields(&n);
    for (size_t i = 0; i < n; ++i) {
        if (!EqualNoCase(f[i].key, key)) continue;
        LONG v;
        // The table gives a byte offset, and the four bytes there are copied out instead of being
        // read through a LONG pointer, so neither alignment nor aliasing matters.
        std::memcpy(&v, reinterpret_cast<const BYTE*>(&m) + f[i].offset, 4);
        return v;
    }
    // Records a failure without ending the test, since the fatal form needs a void function. The
    // -1 returned is expected by no case, so the comparison fails as well.
    ADD_FAILURE() << "no switch " << key;
    return -1;
}

}  // namespace

TEST(DevmodelSwitches, DefaultsWithoutAnyRow) {
    const auto m = ModelFrom({});
    const struct { const char* key; LONG value; } kDefaults[] = {
        {"Separator_HostName", 1}, {"Separator_AccessNum", 1}, {"JobRetention", 1}, {"Collate", 1},
        {"SelectColorUI", 1}, {"WatermarkColor", 1}, {"ChapterMaxCnt", 30}, {"PPS_LVEditLines", 20},
        {"SNMP-MIBResendTime", 7}, {"FixSecurePrint", 0}, {"Pattern", 1}, {"AutoAcquireCustomPaper", 1},
        {"ColorProfile_FileName", 1}, {"Watermark_DrawType", 0}, {"EntryPaperType", 1}, {"Dlg_ColorAdjust(type)", 1},
        {"Dlg_ColorSetting", 1}, {"PBCoverSize", 1}, {"Overlay_DlgType", 1}, {"FCover_PaperProfile", 1},
        {"CropMark", 0}, {"BookletPrint", 0}, {"SaveBlankPaper", 1}, {"SeparatePagePrint", 0},
        {"UseDeviceLinkProfile", 0}, {"PPS_PageNumLimitBreak", 0}, {"DPE_PN_ChapterNum", 1},
    };
    for (const auto& d : kDefaults) EXPECT_EQ(SwitchByKey(*m, d.key), d.value) << d.key;
    // The plus hands the macro a promoted copy, so it binds its reference to a temporary instead
    // of a field inside the record, and a byte-sized field is printed as a number.
    EXPECT_EQ(+m->FixUserNamePasswordTargetAuth, 0);
    EXPECT_EQ(+m->MyTab_Open, 0);
    EXPECT_EQ(+m->MyTab_Management, 0);
}

// Numeric switches treat their limits differently. ChapterMaxCnt takes 45 but falls back to its
// default 30 for both 20 and 100, while PPS_LVEditLines gives 20 for 5 and is held at 256 for 300.
// A negative QXPJLVer becomes 0.
TEST(DevmodelSwitches, RulesPerKey) {
    // The key that is read need not be a key that was set, which is how side effects are checked:
    // CopyProtect with TYPE3 leaves CopyProtect at 0 but turns Watermark_DrawType to 1. Row order
    // counts too, as Overlay_Shared is taken only when both overlay type rows come before it.
    const struct Case {
        const char* what;
        std::vector<Row> rows;
        const char* key;
        LONG expected;
    } kCases[] = {
        {"E enable", {{"TonerSave", "Enable"}}, "TonerSave", 1},
        {"E lower case", {{"TonerSave", "enable"}}, "TonerSave", 1},
        {"E upper case", {{"TonerSave", "ENABLE"}}, "TonerSave", 1},
        {"E longer word", {{"TonerSave", "Enabled"}}, "TonerSave", 0},
        {"E key case", {{"tonersave", "Enable"}}, "TonerSave", 1},
        {"E default 1 turned off", {{"Pattern", "Off"}}, "Pattern", 0},
        {"N other word", {{"BookletCentering", "Whatever"}}, "BookletCentering", 1},
        {"N disable", {{"Separator_HostName", "Disable"}}, "Separator_HostName", 0},
        {"V driver", {{"BookletPrint", "Driver"}}, "BookletPrint", 1},
        {"V printer", {{"BookletPrint", "Printer"}}, "BookletPrint", 0},
        {"X keeps on other", {{"Collate", "Enable"}}, "Collate", 1},
        {"X disable", {{"Collate", "Disable"}}, "Collate", 0},
        {"ED other keeps default", {{"OverlayInfoColor", "Maybe"}}, "OverlayInfoColor", 1},
        {"ED disable", {{"OverlayInfoColor", "Disable"}}, "OverlayInfoColor", 0},
        {"enable-only ignores disable", {{"UseLongLengthPaper", "Enable"}, {"UseLongLengthPaper", "Disable"}},
         "UseLongLengthPaper", 1},
        {"T type", {{"PageNumberType", "TYPE7"}}, "PageNumberType", 7},
        {"T other becomes 1", {{"Watermark_DrawType", "Disable"}}, "Watermark_DrawType", 1},
        {"T(2) beyond its limit", {{"EntryPaperType", "TYPE3"}}, "EntryPaperType", 1},
        {"last row wins", {{"TonerSave", "Enable"}, {"TonerSave", "Disable"}}, "TonerSave", 0},
        {"unknown key ignored", {{"NoSuchSwitch", "Enable"}}, "TonerSave", 0},
        {"ChapterMaxCnt 20", {{"ChapterMaxCnt", "20"}}, "ChapterMaxCnt", 30},
        {"ChapterMaxCnt 45", {{"ChapterMaxCnt", "45"}}, "ChapterMaxCnt", 45},
        {"ChapterMaxCnt 100", {{"ChapterMaxCnt", "100"}}, "ChapterMaxCnt", 30},
        {"PPS_LVEditLines 5", {{"PPS_LVEditLines", "5"}}, "PPS_LVEditLines", 20},
        {"PPS_LVEditLines 300", {{"PPS_LVEditLines", "300"}}, "PPS_LVEditLines", 256},
        {"QXPJLVer negative", {{"QXPJLVer", "-3"}}, "QXPJLVer", 0},
        {"QXPJLVer 2", {{"QXPJLVer", " +2"}}, "QXPJLVer", 2},
        {"SNMP resend time", {{"SNMP-MIBResendTime", "15"}}, "SNMP-MIBResendTime", 15},
        {"CopyProtect TYPE3", {{"CopyProtect", "TYPE3"}}, "CopyProtect", 0},
        {"CopyProtect TYPE3 draws", {{"CopyProtect", "TYPE3"}}, "Watermark_DrawType", 1},
        {"CopyProtect TYPE2", {{"CopyProtect", "TYPE2"}}, "CopyProtect", 2},
        {"CopyProtect driver", {{"CopyProtect", "Driver"}}, "CopyProtect", 256},
        {"CopyProtect driver keeps draw type", {{"CopyProtect", "Driver"}}, "Watermark_DrawType", 0},
        {"CopyProtect_DlgType driver", {{"CopyProtect_DlgType", "DriverTYPE4"}}, "CopyProtect_DlgType", 4},
        {"CopyProtect_DlgType driver flag", {{"CopyProtect_DlgType", "DriverTYPE4"}}, "CopyProtect_DlgType(driver)", 1},
        {"CopyProtect_DlgType plain", {{"CopyProtect_DlgType", "Enable"}}, "CopyProtect_DlgType", 1},
        {"SeparatePagePrint Printer", {{"SeparatePagePrint", "Printer"}}, "SeparatePagePrint", 1},
        {"SeparatePagePrint Printer driver", {{"SeparatePagePrint", "Printer"}}, "SeparatePagePrint(driver)", 0},
        {"SeparatePagePrint Driver", {{"SeparatePagePrint", "Driver"}}, "SeparatePagePrint(driver)", 1},
        {"Dlg_ColorAdjust TYPE3", {{"Dlg_ColorAdjust", "TYPE3"}}, "Dlg_ColorAdjust(type)", 3},
        {"Dlg_ColorAdjust other", {{"Dlg_ColorAdjust", "Maybe"}}, "Dlg_ColorAdjust", 0},
        {"FullBleed TYPE1", {{"FullBleed", "TYPE1"}}, "FullBleed", 2},
        {"FullBleed TYPE2", {{"FullBleed", "TYPE2"}}, "FullBleed", 3},
        {"FullBleed TYPE3", {{"FullBleed", "TYPE3"}}, "FullBleed", 0},
        {"PrintPosition TYPE3", {{"PrintPosition", "TYPE3"}}, "PrintPosition", 3},
        {"BoxSave other", {{"BoxSave", "Disable"}}, "BoxSave", 0},
        {"HeaderFooterNumber number", {{"HeaderFooterNumber", "Number"}}, "HeaderFooterNumber(number)", 1},
        {"FixSecurePrint TYPE2", {{"FixSecurePrint", "TYPE2"}}, "FixSecurePrint", 2},
        {"Rotate180 printer", {{"Rotate180", "Printer"}}, "Rotate180", 2},
        {"SelectColorUI radio", {{"SelectColorUI", "RadioButton"}}, "SelectColorUI", 2},
        {"PBCoverSize other", {{"PBCoverSize", "Whatever"}}, "PBCoverSize", 1},
        {"OHP_Interleave_op copies", {{"OHP_Interleave", "Enable"}, {"OHP_Interleave_op", "Other"}}, "OHP_Interleave_op", 1},
        {"Overlay_Shared after both types",
         {{"Overlay_DlgType", "SoftAndPrinter2Overlay"}, {"SoftOverlay_DlgType", "TYPE2"}, {"Overlay_Shared", "Enable"}},
         "Overlay_Shared", 1},
        {"Overlay_Shared before the type",
         {{"SoftOverlay_DlgType", "TYPE2"}, {"Overlay_Shared", "Enable"}, {"Overlay_DlgType", "SoftAndPrinter2Overlay"}},
         "Overlay_Shared", 0},
        {"UserAuthentication sets its copy", {{"UserAuthentication", "Enable"}}, "UserAuthentication(copy)", 1},
        {"TargetAuth off clears FixUserNamePassword",
         {{"FixUserNamePassword", "Enable"}, {"FixUserNamePasswordTargetAuth", "Other Tokens"}}, "FixUserNamePassword", 0},
        {"TargetAuth on keeps FixUserNamePassword",
         {{"FixUserNamePassword", "Enable"}, {"FixUserNamePasswordTargetAuth", "Engin"}}, "FixUserNamePassword", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new model for each case keeps the side effects of one row list out of the next.
        const auto m = ModelFrom(c.rows);
        EXPECT_EQ(SwitchByKey(*m, c.key), c.expected);
    }
}

// Engin adds 1 and GeneralSV adds 2, so both give 3, whether they share a row or come in two. A
// second row therefore adds to the mask instead of replacing it. Tokens must match whole: in
// "EnginX GeneralSV" the first is dropped and 2 remains, which also shows that a blank separates
// tokens.
TEST(DevmodelSwitches, TargetAuthMaskAccumulates) {
    // The temporary model lives until the end of the full expression, so the field is still there
    // when the macro compares it.
    EXPECT_EQ(ModelFrom({{"FixUserNamePasswordTargetAuth", "Engin,GeneralSV"}})->FixUserNamePasswordTargetAuth, 3);
    EXPECT_EQ(ModelFrom({{"FixUserNamePasswordTargetAuth", "Engin"}, {"FixUserNamePasswordTargetAuth", "GeneralSV"}})
                  ->FixUserNamePasswordTargetAuth, 3);
    EXPECT_EQ(ModelFrom({{"FixUserNamePasswordTargetAuth", "EnginX GeneralSV"}})->FixUserNamePasswordTargetAuth, 2);
}

TEST(DevmodelSwitches, MyTabRights) {
    // Rights have three values: "on" gives 1, "only" gives 2 in any case, and an unknown word such
    // as "yes" gives 0. MyTab_Management is switched by "Enable" instead.
    const auto m = ModelFrom({{"MyTab_Open", "on"}, {"MyTab_Open_User", "only"}, {"MyTab_Edit_Client", "ONLY"},
                              {"MyTab_Edit", "yes"}, {"MyTab_Management", "Enable"}});
    EXPECT_EQ(+m->MyTab_Open, 1);
    // The parser stores the value a second time in the Initial field, so both must be written
    // together.
    EXPECT_EQ(+m->MyTab_OpenInitial, 1);
    EXPECT_EQ(+m->MyTab_Open_User, 2);
    EXPECT_EQ(+m->MyTab_Open_UserInitial, 2);
    // No row names this right, so it must stay 0 even though MyTab_Open and MyTab_Open_User are
    // set.
    EXPECT_EQ(+m->MyTab_Open_Client, 0);
    EXPECT_EQ(+m->MyTab_Edit, 0);
    EXPECT_EQ(+m->MyTab_Edit_Client, 2);
    EXPECT_EQ(+m->MyTab_Management, 1);
}

TEST(DevmodelSwitches, ParsesTypeNumbersAndSignedInts) {
    // A type number is accepted only as the whole text, from 1 to 255 and without a leading zero.
    // Anything else gives 0, so a caller can't tell "TYPE0" from text that is no type at all.
    const struct { const char* text; int n; } kTypes[] = {
        {"TYPE1", 1}, {"type7", 7}, {"TYPE255", 255}, {"TYPE256", 0}, {"TYPE0", 0}, {"TYPE01", 0},
        {"TYPE", 0}, {"TYPE3x", 0}, {"XTYPE3", 0}, {"", 0},
    };
    for (const auto& t : kTypes) EXPECT_EQ(ParseTypeNumber(t.text), t.n) << t.text;
    // Signed numbers are read more loosely: leading blanks and a sign are accepted, reading stops
    // at the first character that is no digit, and a value too large for an int is held at
    // 2147483647.
    const struct { const char* text; int n; } kInts[] = {
        {"  -42x", -42}, {"+7", 7}, {"x5", 0}, {"", 0}, {"99999999999999", 0x7FFFFFFF},
    };
    for (const auto& t : kInts) EXPECT_EQ(ParseSignedInt(t.text), t.n) << t.text;
}
