// Compiled-in option tables and the input-tray table the default builder reads.
#include "common/default_dmode_tables.h"

#include <cstring>

#include "common/feature_model.h"
#include "common/wrx_reader.h"


namespace dmode {

namespace {

// Holds the constant tables that turn option keys into numbers, with the searches over them. An
// option lookup takes two stages: the section name finds a table through kTables, and the caller
// then walks that table's rows until the null key. A tray lookup picks a column of kInTrays
// through kTrayLists and scans the rows for the key. The data never changes, so returned pointers
// can be kept and the calls need no order.
#define T(name) const BuiltInOption name[]
// The empty last row of each T table is zero-initialized, which gives it a null key. kTables keeps
// just a pointer to the table, not its size, so a table without that row would be read past its
// end.
T(kColorSetting) = {{"Color_Auto", 0, 0}, {"Color_Doc", 1, 0}, {"Color_Photo", 2, 0}, {"Color_Presen", 3, 0},
                    {"Color_DTP", 4, 0}, {"Color_Web", 5, 0}, {"Color_CAD", 6, 0}, {"Color_ICM", 7, 0},
                    {"Color_Custom", 8, 0}, {}};
T(kTextMatch) = {{"Text_Vivid", 0, 0}, {"Text_Photographic", 1, 0}, {"Text_Proof", 2, 0}, {"Text_Match", 3, 0}, {}};
T(kTextHalftone) = {{"Text_UltraDetail", 0, 0}, {"Text_Detail", 1, 0}, {"Text_Smooth", 2, 0}, {}};
T(kTextGray) = {{"Text_4Color", 0, 0}, {"Text_BandG", 1, 0}, {"Text_BlackOnly", 2, 0}, {}};
T(kImgMatch) = {{"Img_Vivid", 0, 0}, {"Img_Photographic", 1, 0}, {"Img_Proof", 2, 0}, {"Img_Match", 3, 0}, {}};
T(kImgHalftone) = {{"Img_UltraDetail", 0, 0}, {"Img_Detail", 1, 0}, {"Img_Smooth", 2, 0}, {}};
T(kImgGray) = {{"Img_4Color", 0, 0}, {"Img_BandG", 1, 0}, {"Img_BlackOnly", 2, 0}, {}};
T(kGraphMatch) = {{"Graph_Vivid", 0, 0}, {"Graph_Photographic", 1, 0}, {"Graph_Proof", 2, 0}, {"Graph_Match", 3, 0}, {}};
// Rows are not in value order here, so a value must not be used as a row index: row 0 holds 3, and
// value 0 sits in row 2.
T(kGraphHalftone) = {{"Graph_HalftoneText", 3, 0}, {"Graph_HalftoneImage", 4, 0}, {"Graph_UltraDetail", 0, 0},
                     {"Graph_Detail", 1, 0}, {"Graph_Smooth", 2, 0}, {}};
T(kGraphGray) = {{"Graph_4Color", 0, 0}, {"Graph_BandG", 1, 0}, {"Graph_BlackOnly", 2, 0}, {}};
T(kRGBProf) = {{"DeviceRGB", 0, 0}, {"sRGB", 1, 0}, {}};
T(kTextRGBProf) = {{"Text_DeviceRGB", 0, 0}, {"Text_sRGB", 1, 0}, {}};
T(kImgRGBProf) = {{"Img_DeviceRGB", 0, 0}, {"Img_sRGB", 1, 0}, {}};
T(kGraphRGBProf) = {{"Graph_DeviceRGB", 0, 0}, {"Graph_sRGB", 1, 0}, {}};
// With a single row, this table fills one of the two rows that ResetDestinationTable has; the
// other stays empty.
T(kTextDest) = {{"Text_DestAuto", 0, 0}, {}};
T(kImgDest) = {{"Img_DestAuto", 0, 0}, {}};
T(kGraphDest) = {{"Graph_DestAuto", 0, 0}, {}};
T(kSimulation) = {{"Simu_None", 0, 0}, {"Simu_SWOP", 1, 0}, {"Simu_Euroscale", 2, 0}, {"Simu_CommercialPress", 3, 0},
                  {"Simu_TOYO", 4, 0}, {"Simu_DIC", 5, 0}, {"Simu_JapanColor", 6, 0}, {}};
T(kDestination) = {{"Dest_Auto", 0, 0}, {}};
T(kSimuGray) = {{"Simu_4Color", 0, 0}, {"Simu_BandG", 1, 0}, {"Simu_BlackOnly", 2, 0}, {}};
T(kEdgeType) = {{"EdgeB", 0, 0}, {"EdgeC", 1, 0}, {"EdgeD", 2, 0}, {}};
// CPDE_Custom lies apart from the run 1 to 8, so the values cannot be treated as one continuous
// range.
T(kCPDEString) = {{"CPDE_String1", 1, 0}, {"CPDE_String2", 2, 0}, {"CPDE_String3", 3, 0}, {"CPDE_String4", 4, 0},
                  {"CPDE_String5", 5, 0}, {"CPDE_String6", 6, 0}, {"CPDE_String7", 7, 0}, {"CPDE_String8", 8, 0},
                  {"CPDE_Custom", 100, 0}, {}};
T(kCPDEPattern) = {{"CPDE_Pattern1", 1, 0}, {"CPDE_Pattern2", 2, 0}, {"CPDE_Pattern3", 3, 0}, {"CPDE_Pattern4", 4, 0},
                   {"CPDE_Pattern5", 5, 0}, {"CPDE_Pattern6", 6, 0}, {"CPDE_Pattern7", 7, 0}, {"CPDE_Pattern8", 8, 0}, {}};
// The values 1 to 8 occur twice, and bRegistered tells the two groups apart: 3 with 0 is
// CPE_Invalid, 3 with 1 is CPE_MachineSetting3. Code that takes a value from this table needs the
// flag as well.
T(kCPEStringType3) = {{"CPE_InvalidCopy", 1, 0}, {"CPE_COPY", 2, 0}, {"CPE_Invalid", 3, 0}, {"CPE_InternalUse", 4, 0},
                      {"CPE_Confidential", 5, 0}, {"CPE_DRAFT", 6, 0}, {"CPE_TopSecret", 7, 0},
                      {"CPE_IllegalCopy", 8, 0}, {"CPE_MachineSetting1", 1, 1}, {"CPE_MachineSetting2", 2, 1},
                      {"CPE_MachineSetting3", 3, 1}, {"CPE_MachineSetting4", 4, 1}, {"CPE_MachineSetting5", 5, 1},
                      {"CPE_MachineSetting6", 6, 1}, {"CPE_MachineSetting7", 7, 1}, {"CPE_MachineSetting8", 8, 1}, {}};
T(kCPEPattern) = {{"CPE_CP_Pattern1", 1, 0}, {"CPE_CP_Pattern2", 2, 0}, {"CPE_CP_Pattern3", 3, 0},
                  {"CPE_CP_Pattern4", 4, 0}, {"CPE_CP_Pattern5", 5, 0}, {"CPE_CP_Pattern6", 6, 0},
                  {"CPE_CP_Pattern7", 7, 0}, {"CPE_CP_Pattern8", 8, 0}, {}};
T(kHFEHeader) = {{"HFE_HeaderLeft", 1, 0}, {"HFE_HeaderCenter", 2, 0}, {"HFE_HeaderRight", 3, 0}, {}};
T(kHFEFooter) = {{"HFE_FooterLeft", 1, 0}, {"HFE_FooterCenter", 2, 0}, {"HFE_FooterRight", 3, 0}, {}};
T(kCopyProtectOp) = {{"CP_CopyGuard", 1, 0}, {"CP_PasswordCopy", 2, 0}, {"CP_CopyProtect", 3, 0},
                     {"CP_RepeatableStamp", 4, 0}, {}};
T(kCSEPattern) = {{"CSE_CP_Pattern1", 1, 0}, {"CSE_CP_Pattern2", 2, 0}, {"CSE_CP_Pattern3", 3, 0},
                  {"CSE_CP_Pattern4", 4, 0}, {"CSE_CP_Pattern5", 5, 0}, {"CSE_CP_Pattern6", 6, 0},
                  {"CSE_CP_Pattern7", 7, 0}, {"CSE_CP_Pattern8", 8, 0}, {}};
T(kPrintWithBlack) = {{"PrnBk_Text", 2, 0}, {"PrnBk_TextAndGraphics", 0, 0}, {"PrnBk_All", 1, 0}, {}};
T(kPureBlack) = {{"OT_Auto", 0, 0}, {"OT_PureBlack_OFF", 1, 0}, {"OT_PureBlack_ON", 2, 0}, {}};
T(kBlankRatio) = {{"ChkBlankRatio_75", 75, 0}, {"ChkBlankRatio_50", 50, 0}, {}};
// The three binding tables share one set of numbers without overlap: 0, 1, 6, 7 here, 2 to 5 for
// landscape and 14 to 17 for kBindMFP. A value therefore names one edge whichever table it came
// from; a new row needs an unused number.
T(kBindPortrait) = {{"LongEdgeLeft", 0, 0}, {"LongEdgeRight", 1, 0}, {"ShortEdgeTop", 6, 0}, {"ShortEdgeBottom", 7, 0}, {}};
T(kBindLandscape) = {{"LongEdgeTop", 2, 0}, {"LongEdgeBottom", 3, 0}, {"ShortEdgeLeft", 4, 0}, {"ShortEdgeRight", 5, 0}, {}};
T(kBindMFP) = {{"AutoBinding", 14, 0}, {"LeftBinding", 15, 0}, {"RightBinding", 16, 0}, {"TopBinding", 17, 0}, {}};
T(kFontDownload) = {{"FontDownloadAuto", 0, 0}, {"OutlineDownload", 1, 0}, {"BitmapDownload", 2, 0},
                    {"NativeTTDownload", 3, 0}, {}};
#undef T

struct TableIndexRow {
    const char* section;
    const BuiltInOption* table;
};
// A table is found only if it is listed here. The first match wins and case is ignored, so two
// sections must not differ by case alone.
const TableIndexRow kTables[] = {
    {"ColorSetting", kColorSetting}, {"Text_RGBColorMatch", kTextMatch}, {"Text_Halftone", kTextHalftone},
    {"Text_RGBGray", kTextGray}, {"Img_RGBColorMatch", kImgMatch}, {"Img_Halftone", kImgHalftone},
    {"Img_RGBGray", kImgGray}, {"Graph_RGBColorMatch", kGraphMatch}, {"Graph_Halftone", kGraphHalftone},
    {"Graph_RGBGray", kGraphGray}, {"RGBProf", kRGBProf}, {"Text_RGBProf", kTextRGBProf},
    {"Img_RGBProf", kImgRGBProf}, {"Graph_RGBProf", kGraphRGBProf}, {"Text_Destination", kTextDest},
    {"Img_Destination", kImgDest}, {"Graph_Destination", kGraphDest}, {"SimulationProf", kSimulation},
    {"DestinationProf", kDestination}, {"Simu_CMYKGray", kSimuGray}, {"EdgeType_op", kEdgeType},
    {"CPDE_String", kCPDEString}, {"CPDE_Pattern", kCPDEPattern}, {"CPE_StringTYPE3_op", kCPEStringType3},
    {"CPE_CP_Pattern", kCPEPattern}, {"HFE_HeaderPosition", kHFEHeader}, {"HFE_FooterPosition", kHFEFooter},
    {"CopyProtect_op", kCopyProtectOp}, {"CSE_CP_Pattern", kCSEPattern}, {"PrintWithBlack_op", kPrintWithBlack},
    {"ColAdj_PureBlack", kPureBlack}, {"ChkBlankRatio_op", kBlankRatio},
    {"BindingEdge_PRN_Portrait", kBindPortrait}, {"BindingEdge_PRN_Landscape", kBindLandscape},
    {"BindingEdge_MFP", kBindMFP}, {"FontDownload", kFontDownload},
};

// Row position matters: row 0 must stay the automatic tray, because FillDefaultDevOption takes its
// code from there, and arrays of loaded codes run parallel to these rows. The nine strings follow
// the order of TrayList, with "" where a tray is not offered in that list. The macros build the
// numbered rows: TRAY(3, 259) gives InTray3 with FCover_Tray3, while PI(2) gives PITray2 with code
// 1002 and number 22. TRAY9 differs from TRAY in leaving the separate-page and OHPInt columns
// empty.
const InTrayRow kInTrays[] = {
    {"InTrayAuto", 7, 0, {"", "", "", "", "", "", "", "", "BannerPage_Auto"}},
    {"SAMEASBODY", 32767, 0, {"FCover_Auto", "BCover_Auto", "SPage_Auto", "", "", "", "PPSTraySameAsBody", "", ""}},
#define TRAY(n, code) \
    {"InTray" #n, code, n, {"FCover_Tray" #n, "BCover_Tray" #n, "SPage_Tray" #n, "OHPInt_Tray" #n, "", "", "PPSTray" #n, "Cover_Tray_" #n, "BannerPage_Tray" #n}}
#define TRAY9(n, code) \
    {"InTray" #n, code, n, {"FCover_Tray" #n, "BCover_Tray" #n, "", "", "", "", "PPSTray" #n, "Cover_Tray_" #n, "BannerPage_Tray" #n}}
    TRAY(1, 257), TRAY(2, 258), TRAY(3, 259), TRAY(4, 260), TRAY(5, 261), TRAY(6, 262), TRAY(7, 263), TRAY(8, 264),
    TRAY9(9, 265), TRAY9(10, 266), TRAY9(11, 267),
#define PI(n) {"PITray" #n, 1000 + n, 20 + n, {"", "", "", "", "PIFTray" #n, "PIBTray" #n, "PPSPITray" #n, "Cover_Tray_PI" #n, ""}}
    PI(1), PI(2), PI(3), PI(4), PI(5),
#undef TRAY
#undef TRAY9
#undef PI
    {"InTrayManual", 4, 32, {"FCover_Manual", "BCover_Manual", "SPage_Manual", "OHPInt_Manual", "", "", "PPSMANUAL", "Cover_Tray_Manual", "BannerPage_Manual"}},
    {"InTrayLCT", 1000, 0, {"FCover_LCT", "BCover_LCT", "", "OHPInt_LCT", "", "", "PPSLCT", "", ""}},
    {"PBTray", 1100, 31, {"", "", "", "", "", "", "", "Cover_Tray_PB", ""}},
    {"InTrayExt", 999, 12, {"FCover_TrayExt", "BCover_TrayExt", "", "", "", "", "PPSTrayExt", "Cover_Tray_Ext", "BannerPage_TrayExt"}},
};
// Loaded codes arrive as a bare array without a length, and DefaultModelView::anTrayCodes has 22
// entries. Adding or removing a row stops the build here until that array is brought into line.
static_assert(sizeof kInTrays / sizeof kInTrays[0] == 22);

struct ListName {
    const char* name;
    TrayList column;
};
// Maps list names to columns by value, so the order of these rows is free. The CoverTray column
// has no name here; its keys can be reached through InTrayRows but not through
// GetTrayValueByListKey.
const ListName kTrayLists[] = {
    {"FCoverTray", TrayList::FCoverTray}, {"BCoverTray", TrayList::BCoverTray},
    {"SeparatePageTray", TrayList::SeparatePageTray}, {"OHPIntTray", TrayList::OHPIntTray},
    {"PIFrontCover", TrayList::PIFrontCover}, {"PIBackCover", TrayList::PIBackCover},
    {"PerPageListPaperSrc", TrayList::PerPageListPaperSrc}, {"BannerPageTray", TrayList::BannerPageTray},
};

}  // namespace

// Searches linearly, ignoring case. The result points into constant data that the caller must not
// free, and a null result has to be checked before the rows are walked.
const BuiltInOption* FindBuiltInOptionTable(LPCSTR section)
{
    for (const TableIndexRow& r : kTables)
        if (devmodel::EqualNoCase(r.section, section)) return r.table;
    return nullptr;
}

// The result is the key's place in kUnits, so reordering the list changes the meaning of stored
// unit numbers. "WeightUnit_kg_kikux1000", for instance, gives 4. An unknown key leaves *pIndex as
// it was; key must not be null, since strcmp reads it directly.
bool FindWeightUnit(LPCSTR key, BYTE* pIndex)
{
    static const char* const kUnits[] = {
        "WeightUnit_g_m2", "WeightUnit_kg_46x1000", "WeightUnit_kg_Ax1000", "WeightUnit_kg_Bx1000",
        "WeightUnit_kg_kikux1000", "WeightUnit_Lb_Bondx500", "WeightUnit_Lb_Bookx500", "WeightUnit_Lb_Brstlx500",
        "WeightUnit_Lb_Cvrxl500", "WeightUnit_Lb_Indexx500", "WeightUnit_Lb_Tagx500",
    };
    for (BYTE i = 0; i < sizeof kUnits / sizeof kUnits[0]; ++i)
        if (std::strcmp(key, kUnits[i]) == 0) {
            *pIndex = i;
            return true;
        }
    return false;
}

const InTrayRow* InTrayRows(UINT* pc)
{
    *pc = sizeof kInTrays / sizeof kInTrays[0];
    return kInTrays;
}

// Resolves the list name to a column first, then looks for the key in that column alone, so a key
// from another list is not found. "FCoverTray" with "FCover_Tray3" matches row 4 and gives 259, or
// pCodes[4] when loaded codes are passed. pCodes must have an entry for each row of kInTrays. On
// failure *pCode is untouched.
bool GetTrayValueByListKey(LPCSTR listName, LPCSTR key, SHORT* pCode, const SHORT* pCodes)
{
    for (const ListName& l : kTrayLists) {
        if (!devmodel::EqualNoCase(l.name, listName)) continue;
        for (size_t i = 0; i < sizeof kInTrays / sizeof kInTrays[0]; ++i) {
            const char* k = kInTrays[i].columns[int(l.column)];
            // The empty-string test keeps an empty key from matching a tray that is absent from
            // the list; without it, an empty key in FCoverTray would match row 0 and return the
            // automatic tray's code.
            if (k[0] && devmodel::EqualNoCase(k, key)) {
                *pCode = pCodes ? pCodes[i] : kInTrays[i].code;
                return true;
            }
        }
        // List names are unique, so once the column has been searched no later entry could match.
        return false;
    }
    return false;
}

}  // namespace dmode
