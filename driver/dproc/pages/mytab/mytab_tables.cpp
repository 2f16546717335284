// The page table and the group table of My Tab.
#include "dproc/stores/mytab/mytab_tables.h"

#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/pages/other/other_page.h"
#include "dproc/pages/overlay/overlay_page.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/pages/quality/quality_mono_page.h"

const MyTabPageRow MyTabPageTable[] = {
    {200, "Prc_DocPaper1Proc", Prc_DocPaper1Proc, "Property_1"},
    {201, "Prc_DocPaper2Proc", Prc_DocPaper2Proc, "Property_2"},
    {202, "Prc_DocFinishingProc_T2", Prc_DocFinishingProc_T2, "Property_12"},
    {205, "Prc_DocQualityMonoProc", Prc_DocQualityMonoProc, "Property_6"},
    {203, "Prc_DocCoverPageProc_T3", Prc_DocCoverPageProc_T3, "Property_3"},
    {204, "Prc_DocWOProc", Prc_DocWOProc, "Property_4"},
    {206, "Prc_DocOtherProc", Prc_DocOtherProc, "Property_Other"},
    {0, nullptr, nullptr, nullptr},
};

// Each group's head is the control the page templates title it with (named after the id list).
LONG MyTabGroupTable[MYTAB_GROUP_VALUES] = {
    // Basics
    200,
    1063, 1211, 1020, 1023, -1,  // groupbox "Orientation"
    1001, 1000, -1,  // ltext "Original Document Size"
    1036, 1141, 1040, 3340, 3338, 3339, 3823, -1,  // ltext "Output Paper Size"
    3352, 3353, 3351, -1,  // ltext "Feed Direction"
    2500, 2600, -1,  // autocheckbox "FullBleed"
    3299, 3300, -1,  // autocheckbox "FullBleed_PostCard"
    1178, 1115, 1227, 1228, 1033, 1206, 1067, -1,  // groupbox "Zoom  [25_400%]"
    1005, 1003, 1108, -1,  // ltext "Paper Type"
    1136, 1138, 1140, 1285, -1,  // ltext "Store Job"
    2170, 2504, -1,  // pushbutton "Authentication/Department..."
    1064, 1011, 1012, 1126, 2260, -1,  // ltext "Copies"
    1014, 1111, 1203, -1,  // autocheckbox "Collate"
    1018, 2242, 1145, 3051, -1,  // autocheckbox "Divide"
    1193, 1195, -1,  // autocheckbox "Paper Option1"
    1008, 1006, 1110, 1108, -1,  // ltext "Paper Input Tray"
    3102, 3014, 3070, -1,  // ltext "Entry Paper Name"
    -2,
    // Layout
    201,
    1779, 1112, 1025, 1124, 1125, -1,  // autocheckbox "Pages per Sheet ... N in 1, Poster"
    1296, 2210, 1031, -1,  // autocheckbox "Pages per Sheet ... Consolidating"
    1289, 3732, -1,  // autocheckbox "Rotate 180"
    1290, 2279, -1,  // autocheckbox "Save Blank Paper"
    1294, 2211, 1035, 1147, -1,  // autocheckbox "Chapter Division Input Page Num"
    1204, 3145, -1,  // pushbutton "Print Position Setting..."
    1065, 1286, 1113, -1,  // ltext "Double Sides"
    3737, -1,  // pushbutton "Print Type Details..."
    3745, 3744, -1,  // not in the page template
    1230, 2209, -1,  // autocheckbox "Adhesive Binding"
    1128, -1,  // pushbutton "Booklet Setting..."
    1049, 1046, 2223, -1,  // ltext "Binding Edge"
    1288, 1052, 2224, -1,  // autocheckbox "Binding Margin"
    1291, 2212, 1212, -1,  // autocheckbox "Image Shift"
    2306, 3454, 2307, -1,  // autocheckbox "Tab Image Shift"
    -2,
    // Finish
    202,
    1026, 2197, 1047, 3496, 3497, 3498, -1,  // autocheckbox "Staple"
    1780, 2200, 3501, 3502, -1,  // autocheckbox "Center Staple"
    1029, 2198, 1050, -1,  // autocheckbox "Punch"
    1037, 2199, 1053, -1,  // autocheckbox "Fold"
    1781, 2201, -1,  // autocheckbox "Center Erase"
    1044, 2202, -1,  // autocheckbox "Trim"
    3504, 3503, 3506, 3505, -1,  // autocheckbox "Slit"
    1182, 2203, 1021, 1184, 1185, 1186, -1,  // autocheckbox "Division Finish"
    1177, 2204, 1179, -1,  // ltext "Finish Tray"
    1142, 2205, 1144, -1,  // ltext "Finish Tray Mode"
    3731, 3730, 2117, 2206, 2118, -1,  // autocheckbox "3rd Party Finisher Mode"
    3355, 3354, -1,  // autocheckbox "TabPaper Ejection"
    1183, 2207, -1,  // autocheckbox "Upper Load Permission"
    1055, 2208, -1,  // autocheckbox "Tandem Mode"
    3508, 3507, 3509, 3511, 3510, -1,  // autocheckbox "Crease"
    3479, 3478, 3480, -1,  // autocheckbox "RingBinding"
    2304, 2303, 2305, -1,  // autocheckbox "Perfect Binding"
    -2,
    // Cover Page
    203,
    1148, 1305, 1217, 1308, 1311, 1151, 3306, 3307, 3308, 3824, 3801, 3803, 3804, 3802, 3813, 3101, 3020, 3071, -1,  // autocheckbox "&Front Cover Page"
    1150, 1314, 1152, 1315, 1316, 1153, 3309, 3310, 3311, 3825, 3805, 3807, 3808, 3806, 3814, 3100, 3023, 3072, -1,  // autocheckbox "&Back Cover Page"
    1159, 1222, 1215, 2214, -1,  // autocheckbox "Per Page &Setting"
    1216, 1325, 2277, 2289, 2290, 2291, 2292, 3809, 3810, 3815, 3826, -1,  // autocheckbox "PI Front Cover"
    1157, 1328, 2278, 2293, 2294, 2295, 2296, 3811, 3812, 3817, 3827, -1,  // autocheckbox "PI Back Cover"
    1214, 1154, 1320, 1321, 1322, 1155, -1,  // autocheckbox "&OHP Interleave"
    -2,
    // Overlay
    204,
    1208, 2216, 1280, 2215, 1255, -1,  // autocheckbox "Watermark"
    3103, 3105, 3104, 1326, 3106, 3107, -1,  // ltext "Overlay"
    1276, 2533, -1,  // autocheckbox "Create New Overlay"
    1205, 1219, 1326, 1279, -1,  // autocheckbox "Overlay"
    1164, 1166, 2191, -1,  // autocheckbox "Copy Protect"
    3837, 3839, 3838, -1,  // autocheckbox "Banner Tray"
    2629, 2630, 2113, 2192, 2114, 2193, 2115, -1,  // autocheckbox "Numbering"
    1202, 2116, 1162, 2194, -1,  // autocheckbox "Header / Footer"
    2338, 2339, 2340, -1,  // autocheckbox "Numbering"
    2632, 2631, 2633, -1,  // autocheckbox "Cropmark"
    -2,
    // Quality
    205,
    1832, 2280, 1833, -1,  // ltext "Select Color"
    2355, 2356, 2354, -1,  // autocheckbox "Print Black"
    1295, 3495, -1,  // pushbutton "Color Adjustment..."
    2344, 2345, 2343, -1,  // autocheckbox "Smoothing"
    2352, 3285, 2353, 2351, 3284, -1,  // autocheckbox "Shape line"
    3341, 3342, -1,  // pushbutton "Out Line..."
    1165, 1013, -1,  // ltext "Resolution"
    1304, 1307, -1,  // ltext "Pattern"
    1299, 1300, 2544, -1,  // ltext "Image Compression"
    1009, 1167, -1,  // autocheckbox "Toner Save"
    2350, 2349, -1,  // autocheckbox "draft print"
    1310, 1168, -1,  // autocheckbox "Separation"
    1298, 2213, -1,  // autocheckbox "Luster Mode"
    1301, -1,  // pushbutton "Font Setting..."
    -2,
    // Other
    206,
    2263, 2264, -1,  // autocheckbox "MS-&Excel Job Control"
    2261, 2262, -1,  // autocheckbox "MS-PowerPoint Job Control"
    1218, 1880, 2501, -1,  // autocheckbox "Email Notification"
    2527, 2528, -1,  // autocheckbox "Rect Out Mode Control"
    2592, 2591, -1,  // autocheckbox "2 Color Gradation"
    2597, 2596, 2598, -1,  // autocheckbox "Check Blank Ratio"
    1865, -1,  // pushbutton "Version..."
    -2,
    0,
};

int FindMyTabPageSlot(LONG nTemplateId)
{
    for (int i = 0; i < MYTAB_PAGE_ROWS; ++i)
        if (MyTabPageTable[i].nTemplateId == nTemplateId)
            return i;
    return -1;
}

const LONG* FindMyTabPageGroups(LONG nTemplateId)
{
    // Only page heads are compared: a page head stands first and behind every -2.
    for (int i = 0; i < MYTAB_GROUP_VALUES && MyTabGroupTable[i] != 0;) {
        if (MyTabGroupTable[i] == nTemplateId)
            return &MyTabGroupTable[i + 1];
        while (i < MYTAB_GROUP_VALUES && MyTabGroupTable[i] != -2)
            ++i;
        ++i;
    }
    return nullptr;
}
