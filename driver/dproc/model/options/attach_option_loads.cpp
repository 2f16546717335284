// The option-name loads of the attach sequence, the N-up order names, the destination tables and
// the range limits, in the order the start-up load runs them.
#include <climits>
#include <cstring>
#include <initializer_list>

#include "common/destination_names.h"
#include "common/entry_walk.h"
#include "common/device_options.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/options/static_option_names.h"

namespace {

// When a row of kNameLoads applies; runs() decides. CP_DRIVER and CP_OTHER exclude each other, and
// whenever CP_OTHER holds, exactly one of CP_TYPE2, CP_DLG_TYPE3 and CP_PLAIN holds with it. The
// two DTP pairs are complements in the same way, so one row of each pair runs.
enum Cond : BYTE {
    ALWAYS,
    CROP_MARK,        // the model's CropMark switch is on
    CP_DRIVER,        // CopyProtect is Driver
    CP_OTHER,
    CP_TYPE2,         // CopyProtect is TYPE2 (not Driver)
    CP_DLG_TYPE3,     // not Driver, not TYPE2, CopyProtect_DlgType TYPE3
    CP_PLAIN,         // not Driver, not TYPE2, another dialog type
    DTP_TYPE1,        // DateTimePage_DlgType 1
    DTP_NOT_TYPE1,
    DTP_TYPE34,       // DateTimePage_DlgType 3 or 4
    DTP_OTHER,
};

// What run() does with the static tables a row names. A model list given in the same row takes
// names only, whichever of the first three values stands here; COPY never reaches the model list.
enum How : BYTE {
    NAMES,            // every table the section names gets the names
    FILTER,           // the tables are cut down to the section's keys, in its order
    FILTER_ORDERED,   // cut down when the section is marked as ordered, else names only
    COPY,             // the table is copied whole once named
};

// One step of the load. The section is where names are read from, and the static tables are looked
// up by the same text unless `table` gives another. CPE_String, for instance, puts its names into
// the tables found as CPE_StringTYPE3_op.
struct NameLoad {
    const char* section;
    How how;
    Cond cond;
    const char* modelList;   // the model's list of that section that takes the names too
    const char* table;       // the table's own name when the section names another
};

// Steps 5 to 28 of the start-up load, option names only.
constexpr NameLoad kNameLoads[] = {
    {"ServerSetting", NAMES, ALWAYS, nullptr, nullptr},
    {"InterimSSC", NAMES, ALWAYS, nullptr, nullptr},
    {"NupStyle", NAMES, ALWAYS, nullptr, nullptr},
    // The printer binding edges and the print-with-black and RGB-profile choices have their own
    // section lists for the pages; the fixed vocabularies take the names too, for the summary.
    {"BindingEdge_PRN_Portrait", NAMES, ALWAYS, nullptr, nullptr},
    {"BindingEdge_PRN_Landscape", NAMES, ALWAYS, nullptr, nullptr},
    {"BindingEdge_MFP", NAMES, ALWAYS, "BindingEdge_MFP", nullptr},
    {"BorderLine", NAMES, ALWAYS, nullptr, nullptr},
    {"BookletBinding_Port", NAMES, ALWAYS, nullptr, nullptr},
    {"BookletBinding_Land", NAMES, ALWAYS, nullptr, nullptr},
    {"HolePunch", NAMES, ALWAYS, "HolePunch", nullptr},
    {"Folding", NAMES, ALWAYS, "Folding", nullptr},
    {"Combination", NAMES, ALWAYS, "Combination", nullptr},
    {"OutputOrder", NAMES, ALWAYS, "OutputOrder", nullptr},
    {"PBCoverMode", NAMES, ALWAYS, nullptr, nullptr},
    {"PBCoverTray", NAMES, ALWAYS, "PBCoverTray", nullptr},
    {"CenterStapleCount", NAMES, ALWAYS, nullptr, nullptr},
    {"TrimPostion", NAMES, ALWAYS, nullptr, nullptr},
    {"Slit_cb", NAMES, ALWAYS, nullptr, nullptr},
    {"Crease_cb", NAMES, ALWAYS, nullptr, nullptr},
    {"CreaseSide", NAMES, ALWAYS, nullptr, nullptr},
    {"PBCoverCreaseSide", NAMES, ALWAYS, nullptr, nullptr},
    {"FrontCover", NAMES, ALWAYS, "FCover", nullptr},
    {"BackCover", NAMES, ALWAYS, "BCover", nullptr},
    {"SeparatePage", NAMES, ALWAYS, nullptr, nullptr},
    {"PerPageSetting", NAMES, ALWAYS, nullptr, nullptr},
    {"PerPageListStapleEnd", NAMES, ALWAYS, nullptr, nullptr},
    {"PerPageListHolePunch", NAMES, ALWAYS, nullptr, nullptr},
    {"PPSFeedDirectionNoSet", NAMES, ALWAYS, nullptr, nullptr},
    {"PerPageListTabPaper", NAMES, ALWAYS, nullptr, nullptr},   // its rows are set just before
    {"TabPaperNumofTab", NAMES, ALWAYS, nullptr, nullptr},
    {"PerPageTabPosition", NAMES, ALWAYS, nullptr, nullptr},
    {"TabTextOrientation", NAMES, ALWAYS, nullptr, nullptr},
    {"TabTextPositionV", NAMES, ALWAYS, nullptr, nullptr},
    {"TabTextPositionH", NAMES, ALWAYS, nullptr, nullptr},
    {"TabTextFontStyle", NAMES, ALWAYS, nullptr, nullptr},
    {"TabTextColor", NAMES, ALWAYS, nullptr, nullptr},
    {"TabIndexType", NAMES, ALWAYS, nullptr, nullptr},
    {"CM_Position", NAMES, CROP_MARK, nullptr, nullptr},
    {"CM_CornerType", NAMES, CROP_MARK, "CM_CornerType", nullptr},
    {"CM_WithImposition", NAMES, CROP_MARK, "CM_WithImposition", nullptr},
    {"HFE_SelectDevSetting", NAMES, ALWAYS, nullptr, nullptr},
    {"HFE_SelectDevSetting", COPY, ALWAYS, nullptr, nullptr},
    {"HFE_PagetoPrint", NAMES, ALWAYS, nullptr, nullptr},
    {"HFE_TextColor", NAMES, ALWAYS, nullptr, nullptr},
    {"HFE_HeaderPosition", NAMES, ALWAYS, nullptr, nullptr},
    {"HFE_FooterPosition", NAMES, ALWAYS, nullptr, nullptr},
    {"Ovl_Pages", NAMES, ALWAYS, nullptr, nullptr},
    {"Ovl_Placement", NAMES, ALWAYS, nullptr, nullptr},
    {"DevOvlSurfaceSelName", NAMES, ALWAYS, nullptr, nullptr},
    {"DevOvlSurfaceSelColor", NAMES, ALWAYS, nullptr, nullptr},
    {"DevOvlSurfaceSelPlacement", NAMES, ALWAYS, nullptr, nullptr},
    {"DevOvlBackSelColor", NAMES, ALWAYS, nullptr, nullptr},
    {"DevOvlBackSelPlacement", NAMES, ALWAYS, nullptr, nullptr},
    {"DevOvlPages", NAMES, ALWAYS, nullptr, nullptr},
    {"FCover_PaperProfile", NAMES, ALWAYS, nullptr, nullptr},
    {"BCover_PaperProfile", NAMES, ALWAYS, nullptr, nullptr},
    {"PIFCover_PaperProfile", NAMES, ALWAYS, nullptr, nullptr},
    {"PIBCover_PaperProfile", NAMES, ALWAYS, nullptr, nullptr},
    {"WM_Style", NAMES, ALWAYS, nullptr, nullptr},
    {"ChkBlankRatio_op", NAMES, ALWAYS, nullptr, nullptr},
    {"WM_Color", NAMES, ALWAYS, nullptr, nullptr},
    {"WM_Box", NAMES, ALWAYS, nullptr, nullptr},
    {"HF_Type", NAMES, ALWAYS, nullptr, nullptr},
    {"HF_PagetoPrint", NAMES, ALWAYS, nullptr, nullptr},
    {"HF_Color", NAMES, ALWAYS, nullptr, nullptr},
    {"HF_DatePagetoPrint", NAMES, ALWAYS, nullptr, nullptr},
    {"HF_PrintPage", NAMES, ALWAYS, nullptr, nullptr},
    {"NME_Type", NAMES, ALWAYS, nullptr, nullptr},
    {"NME_PagetoPrint", NAMES, ALWAYS, nullptr, nullptr},
    {"NME_Color", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_FixedStamp", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_RecordStamp", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_Date", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_Time", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_Color", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_Pattern", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_PatternSize", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_PatternOverWrite", NAMES, ALWAYS, nullptr, nullptr},
    {"CP_Angle", NAMES, ALWAYS, nullptr, nullptr},
    {"DateFormat", NAMES, ALWAYS, nullptr, nullptr},
    {"TimeFormat", NAMES, ALWAYS, nullptr, nullptr},
    {"DateTimeFont", NAMES, ALWAYS, nullptr, nullptr},
    {"DateTimeFontSize", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_Numbering_PagetoPrint", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_NumberingColor", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_NumberingPosition", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_PN_Font", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_PN_FontSize", NAMES, ALWAYS, nullptr, nullptr},
    {"NME2_Style", NAMES, ALWAYS, nullptr, nullptr},
    {"NME2_FontSize", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_DateTimePagetoPrint", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_DateTimeColor", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_DateTimePosition", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_PageNumPrintCover", NAMES, DTP_TYPE1, nullptr, nullptr},
    {"DPE_PageNumSkipPages", NAMES, DTP_NOT_TYPE1, nullptr, nullptr},
    {"DPE_PageNumColor", NAMES, ALWAYS, nullptr, nullptr},
    {"DPE_PageNumPosition", NAMES, ALWAYS, nullptr, nullptr},
    // Stamp dialogs of types 3 and 4 offer the four formats without the chapter; the others all five.
    {"DPE_PN_PageNumFormat", NAMES, DTP_TYPE34, nullptr, nullptr},
    {"DPE_PN_PageNumFormat", NAMES, DTP_OTHER, nullptr, "DPE_PN_PageNumFormat#5"},
    // Copy protection by the driver: the tables hold the driver's own stamps (refilled first).
    {"CPDE_String", FILTER, CP_DRIVER, nullptr, nullptr},
    {"CPDE_TextSize", NAMES, CP_DRIVER, nullptr, nullptr},
    {"CPDE_TextAngle", NAMES, CP_DRIVER, nullptr, nullptr},
    {"CPDE_Effect", NAMES, CP_DRIVER, nullptr, nullptr},
    {"CPDE_Placement", NAMES, CP_DRIVER, nullptr, nullptr},
    {"CPDE_Pattern", FILTER, CP_DRIVER, nullptr, nullptr},
    {"CPDE_Color", NAMES, CP_DRIVER, nullptr, "CPE_CP_Color"},
    // Copy protection by the device.
    {"CSE_String", NAMES, CP_TYPE2, nullptr, nullptr},
    {"CPE_StringTYPE3_op", FILTER, CP_DLG_TYPE3, nullptr, nullptr},
    {"CPE_String", NAMES, CP_PLAIN, nullptr, "CPE_StringTYPE3_op"},
    {"CPE_StringTYPE3_op", COPY, CP_OTHER, nullptr, nullptr},
    {"CSE_String", COPY, CP_OTHER, nullptr, nullptr},
    {"CPE_TextSize", NAMES, CP_OTHER, nullptr, nullptr},
    {"CPE_TextAngle", NAMES, CP_OTHER, nullptr, nullptr},
    {"CPE_CP_Effect", NAMES, CP_OTHER, nullptr, nullptr},
    {"CPE_CP_Placement", NAMES, CP_OTHER, nullptr, nullptr},
    {"CPE_CP_Pattern", FILTER, CP_OTHER, nullptr, nullptr},
    {"CPE_CP_Color", NAMES, CP_OTHER, nullptr, nullptr},
    {"CPE_SS_Placement", NAMES, CP_OTHER, nullptr, nullptr},
    {"CPE_SS_Color", NAMES, CP_OTHER, nullptr, nullptr},
    {"CopyProtect_op", FILTER, CP_OTHER, nullptr, nullptr},
    {"CSE_TextSize", NAMES, CP_OTHER, nullptr, nullptr},
    {"CSE_TextAngle", NAMES, CP_OTHER, nullptr, nullptr},
    {"CSE_CP_Color", NAMES, CP_OTHER, nullptr, nullptr},
    {"CSE_CP_Placement", NAMES, CP_OTHER, nullptr, nullptr},
    {"CSE_CP_Pattern", FILTER, CP_OTHER, nullptr, nullptr},
    {"CSE_CP_Effect", NAMES, CP_OTHER, nullptr, nullptr},
    {"ColAdj_RGBProf", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_DestinationProf", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_SimulationProf", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_Simu_CMYKGray", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_ColConf", NAMES, ALWAYS, "ColAdj_ColConf", nullptr},
    {"ColAdj_ToneCrv", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_RGBSrcProf", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_DestProfMethod", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_SelectDestProf", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_RGBDevLink_Img", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_RGBDevLink_Graph", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_RGBDevLink_Text", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_ToneCrv", NAMES, ALWAYS, nullptr, nullptr},
    {"CCD_AltCol", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_EachObject", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_ColorMatchType", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_Screen", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_Smoothing", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_MatchBalance", NAMES, ALWAYS, nullptr, nullptr},
    {"ColAdj_ScreenSmooth", NAMES, ALWAYS, nullptr, nullptr},
    {"TwoColors", NAMES, ALWAYS, nullptr, nullptr},
    {"Pattern", NAMES, ALWAYS, nullptr, nullptr},
    {"EdgeType_op", FILTER, ALWAYS, nullptr, nullptr},
    {"PrintWithBlack_op", NAMES, ALWAYS, nullptr, nullptr},
    {"ImageCompression", NAMES, ALWAYS, nullptr, nullptr},
    {"FontDownload", FILTER_ORDERED, ALWAYS, nullptr, nullptr},
    {"RGBProf", NAMES, ALWAYS, nullptr, nullptr},
    {"SelectEntryPaperName", NAMES, ALWAYS, nullptr, nullptr},
    {"PerPageListPaperProFile", NAMES, ALWAYS, nullptr, nullptr},
    {"SelectViewName", NAMES, ALWAYS, nullptr, nullptr},
    {"PaperProFileViewName", NAMES, ALWAYS, nullptr, nullptr},
    {"PaperProFileNoSet", NAMES, ALWAYS, nullptr, nullptr},
    {"PaperProfile_Dir", NAMES, ALWAYS, nullptr, nullptr},
    {"PaperProFile_UserPaper", NAMES, ALWAYS, nullptr, nullptr},
    {"PaperSize_NoSetting", NAMES, ALWAYS, nullptr, nullptr},
    {"MediaTypeList_PaperPrf", NAMES, ALWAYS, nullptr, nullptr},
    {"Viewmark", NAMES, ALWAYS, nullptr, nullptr},
    // The overlay switch's choices; their load stands with the overlay names, its place in the
    // sequence does not matter since no other load names that table.
    {"Overlay_Switch", NAMES, ALWAYS, nullptr, nullptr},
};

// Without a model both settings read as 0, so the rows for CP_OTHER, CP_PLAIN, DTP_NOT_TYPE1 and
// DTP_OTHER run and the crop-mark rows do not. With CopyProtect 2 and dialog type 3, CP_TYPE2
// wins: CP_DLG_TYPE3 and CP_PLAIN both rule out 2.
bool runs(Cond c, const UiDeviceModel* m)
{
    const LONG cp = m ? m->nCopyProtect : 0;
    const LONG dtp = m ? m->nDateTimePage_DlgType : 0;
    switch (c) {
    case ALWAYS: return true;
    case CROP_MARK: return m && m->bCropMark;
    case CP_DRIVER: return cp == 256;
    case CP_OTHER: return cp != 256;
    case CP_TYPE2: return cp == 2;
    case CP_DLG_TYPE3: return cp != 256 && cp != 2 && m && m->nCopyProtect_DlgType == 3;
    case CP_PLAIN: return cp != 256 && cp != 2 && !(m && m->nCopyProtect_DlgType == 3);
    case DTP_TYPE1: return dtp == 1;
    case DTP_NOT_TYPE1: return dtp != 1;
    case DTP_TYPE34: return dtp == 3 || dtp == 4;
    case DTP_OTHER: return dtp != 3 && dtp != 4;
    }
    return false;
}

// The model's list of a section, with the row size its first row states.
OptionItem* model_list(const UiDeviceModel* m, const char* section)
{
    if (!m)
        return nullptr;
    // The section is matched exactly, letter case included. A section outside kModelListFields
    // gives null, which callers take as "no list of the model's own".
    for (size_t i = 0; i < cModelListFields; ++i)
        if (std::strcmp(kModelListFields[i].section, section) == 0)
            return GetModelList(m, kModelListFields[i].offset);
    return nullptr;
}

// Finds a table's index by its address, since StaticOptionRowSize wants an index. A pointer that
// is no static table's gives cVocabTables, one past the last index, so callers test the table or
// the row size before they walk any rows.
size_t table_index(const OptionItem* t)
{
    for (size_t i = 0; i < cVocabTables; ++i)
        if (GetStaticOptionTable(i) == t)
            return i;
    return cVocabTables;
}

// Carries out one row of kNameLoads: first on each static table found under the name, then on the
// model's own list when the row names one.
void run(WrxFile* f, const NameLoad& l, const UiDeviceModel* m)
{
    // The copy works on the table as it stands, so a COPY row must come after the rows that name
    // that table. For CSE_String it runs under CP_OTHER even when the CP_TYPE2 row that loads its
    // names did not.
    if (l.how == COPY) {
        CopyStaticOptionTable(l.section);
        return;
    }
    const char* table = l.table ? l.table : l.section;
    // Several static tables can answer to one name; nth counts through them until the lookup gives
    // null, so each of them is loaded.
    for (int nth = 0;; ++nth) {
        OptionItem* t = FindStaticOptionTable(table, nth);
        if (!t)
            break;
        const DWORD cb = StaticOptionRowSize(table_index(t));
        if (l.how == NAMES)
            LoadOptionNameTable(f, l.section, t, cb, 0);
        else if (l.how == FILTER)
            FilterOptionTableByWrx(f, l.section, t, cb, 0, FALSE);
        else if (!FilterOptionTableByWrx(f, l.section, t, cb, 0, TRUE))
            LoadOptionNameTable(f, l.section, t, cb, 0);
    }
    // The model's rows are named but not filtered. Their stride comes from the first row's cb, and
    // a list whose cb is smaller than an OptionItem is skipped, as its rows could not hold the
    // fields written.
    if (OptionItem* list = l.modelList ? model_list(m, l.modelList) : nullptr)
        if (list->cb >= sizeof(OptionItem))
            LoadOptionNameTable(f, l.section, list, list->cb, 0);
}

// The N-up order tables take the NupStyle names by key, letter case counting.
void hand_on_nup_styles()
{
    // Must run after the NupStyle names are loaded, because it copies whatever names that table
    // holds at this moment.
    const OptionItem* styles = FindStaticOptionTable("NupStyle");
    const DWORD cbStyle = StaticOptionRowSize(table_index(styles));
    for (int i = 0; i < NUP_ORDER_TABLES; ++i) {
        OptionItem* order = GetNupOrderTable(i);
        const DWORD cb = order ? order->cb : 0;
        // An empty key ends the table, and the stride is the first row's cb. A missing table or a
        // zero cb skips the walk, which could otherwise never advance.
        for (BYTE* p = reinterpret_cast<BYTE*>(order); order && cb && reinterpret_cast<OptionItem*>(p)->key[0]; p += cb) {
            auto* row = reinterpret_cast<OptionItem*>(p);
            for (const BYTE* s = reinterpret_cast<const BYTE*>(styles); styles && cbStyle; s += cbStyle) {
                const auto* st = reinterpret_cast<const OptionItem*>(s);
                if (!st->key[0])
                    break;
                // The compare is bounded by the key field, so a key that fills it without a
                // terminator is not read past. The first match gives the row its whole name field;
                // a row with no match keeps the name it had.
                if (std::strncmp(st->key, row->key, sizeof st->key) == 0) {
                    std::memcpy(row->name, st->name, sizeof row->name);
                    break;
                }
            }
        }
    }
}

// The per-page list's tab-paper choices: two tabs or one, by the model.
void set_tab_paper_rows(const UiDeviceModel* m)
{
    // The table is rewritten in place, so pointers to it stay good, but its names are wiped with
    // its rows. It therefore has to run before the PerPageListTabPaper names are loaded.
    OptionItem* t = FindStaticOptionTable("PerPageListTabPaper");
    const DWORD cb = StaticOptionRowSize(table_index(t));
    if (!t || cb < sizeof(OptionItem))
        return;
    struct { const char* key; LONG value; } kTwo[] = {{"PPSTabNotUse", 0}, {"PPSTabUse_TAB1", 1}, {"PPSTabUse_TAB2", 2}},
                                            kOne[] = {{"PPSTabNotUse", 0}, {"PPSTabUse", 1}};
    const bool two = m && m->nPPS_TabPaperSetting == 2;
    const int n = two ? 3 : 2;
    BYTE* p = reinterpret_cast<BYTE*>(t);
    // Four rows are cleared whichever set follows. With one tab, rows 0 and 1 are filled and row 2
    // stays zero as the end row; with two tabs, rows 0 to 2 are filled and row 3 ends the table.
    std::memset(p, 0, SIZE_T(cb) * 4);   // the vocabulary's three rows and the end row
    for (int i = 0; i < n; ++i) {
        auto* row = reinterpret_cast<OptionItem*>(p + SIZE_T(cb) * i);
        // The clearing above took the row size too, and it has to be put back in each row that is
        // used.
        row->cb = cb;
        std::strcpy(row->key, two ? kTwo[i].key : kOne[i].key);
        row->value = two ? kTwo[i].value : kOne[i].value;
    }
}

}  // namespace

// Rebuilds the static tables and then names them. The order matters: the refill comes first, the
// tab-paper rows are set next, and the rows of kNameLoads run from top to bottom, since COPY rows
// and the N-up order tables use names loaded before them.
void LoadStaticOptionNames(WrxFile* f, const UiDeviceModel* m)
{
    RefillStaticOptionTables();
    set_tab_paper_rows(m);
    for (const NameLoad& l : kNameLoads) {
        if (!runs(l.cond, m))
            continue;
        run(f, l, m);
        // The order tables have no section of their own and take their names here, as soon as the
        // styles have theirs.
        if (std::strcmp(l.section, "NupStyle") == 0)
            hand_on_nup_styles();
    }
    // The destination names are read only for this colour-setting dialog type; otherwise the
    // destination tables are left untouched. The kinds are the three that dest_slot() accepts.
    if (m && m->nDlg_ColorSetting == 3)
        for (int kind : {1, 2, 4})
            LoadDestinationNames(f, kind);
}

// ---- per-page item table

namespace {

// The fixed part of one per-page item: its key also finds the built-in choice table, and its kind
// becomes the value of the public row.
struct PerPageItem {
    const char* key;
    LONG kind;
    const char* modelList;   // the model's list that gives the row its choices; null: the built-in table
};
constexpr PerPageItem kPerPageItems[PERPAGE_ITEMS] = {
    {"PerPageListPrintType", 1, "PerPageListPrintType"}, {"PerPageListTabPaper", 6, nullptr},
    {"PerPageListPaperSrc", 2, "PerPageListPaperSrc"},   {"PPSListEntryPaperName", 10, nullptr},
    {"PerPageListOutPaperSize", 11, "PerPageListOutPaperSize"}, {"PerPageListPaperProfile", 12, nullptr},
    {"PerPageListFeedDirection", 14, "PerPageListFeedDirection"}, {"PerPageListStaple", 3, "PerPageListStaple"},
    {"PerPageListStapleWidth", 15, "PerPageListStapleWidth"}, {"PerPageListStapleEnd", 4, nullptr},
    {"PerPageListHolePunch", 5, nullptr},                {"PerPageListGlossyMode", 13, "PerPageListGlossyMode"},
    {"PerPageListCaption", 8, nullptr},                  {"PPSListInsertPage", 9, nullptr},
};

// The extra row is never filled and stays zero; its empty key marks the end.
DeviceOptionDef g_PerPageItems[PERPAGE_ITEMS + 1];

}  // namespace

// Hands out the live table, not a copy: a later reset or load changes the rows behind the returned
// pointer.
DeviceOptionDef* GetPerPageItemTable()
{
    return g_PerPageItems;
}

// Puts back the built-in state: keys, kinds and choices are set and the item names are left empty.
// Each pValues points at the static table itself, so names loaded into that table later show here
// too. An item without a static table gets null.
void ResetPerPageItemTable()
{
    std::memset(g_PerPageItems, 0, sizeof g_PerPageItems);
    for (int i = 0; i < PERPAGE_ITEMS; ++i) {
        DeviceOptionDef& d = g_PerPageItems[i];
        d.cb = sizeof(DeviceOptionDef);
        std::strcpy(d.key, kPerPageItems[i].key);
        d.value = kPerPageItems[i].kind;
        d.pValues = FindStaticOptionTable(kPerPageItems[i].key);
    }
}

// Starts from a reset, then adds names and finally the model's choices. Without the reset, a name
// or model list from an earlier load would remain where this one brings none.
void LoadPerPageItemTable(WrxFile*, const UiDeviceModel* m)
{
    ResetPerPageItemTable();   // the built-in choices as the tables stand now
    // The item names are the column titles the per-page dialog's section handed on, by the same keys.
    HandOnInfo h;
    for (int n = 0; GetHandOnInfo(n, &h); ++n) {
        if (std::strcmp(h.section, "Dlg_PerPageSetting") != 0 || !h.text[0])
            continue;
        // The key test passes over the end row, so an entry with an empty key cannot name it.
        for (DeviceOptionDef& d : g_PerPageItems)
            if (d.key[0] && std::strcmp(d.key, h.key) == 0) {
                // Clearing first keeps the tail of a longer earlier name from showing; when two
                // entries carry the same key, the later one stays.
                std::memset(d.name, 0, sizeof d.name);
                // The copy stops at 47 characters, at the entry's stated length or at its
                // terminator, whichever comes first. A title of 60 characters is cut to 47, and
                // the cleared field supplies the terminator.
                for (DWORD c = 0; c + 1 < 48 && c < h.cch && h.text[c]; ++c)
                    d.name[c] = h.text[c];
            }
    }
    // A model that has the list replaces the built-in choices. Items without a modelList, and
    // lists the model lacks, keep the table set by the reset.
    for (int i = 0; i < PERPAGE_ITEMS; ++i)
        if (OptionItem* list = kPerPageItems[i].modelList ? model_list(m, kPerPageItems[i].modelList) : nullptr)
            g_PerPageItems[i].pValues = list;
}

// ---- N-up order tables

OptionItem* GetNupOrderTable(int i)
{
    // The order tables carry no section name, so each is recognised by the key of its first
    // built-in row. Changing or moving one of those first rows in kVocabTables makes the lookup
    // return null.
    static const char* const kFirst[NUP_ORDER_TABLES] = {"LeftToRight", "TopToBottom", "UpperLeft_Rows"};
    if (i < 0 || i >= NUP_ORDER_TABLES)
        return nullptr;
    // The search reads the built-in rows, not the live tables, so its result does not depend on
    // what has been loaded. A table that has a section name is passed over even if its first key
    // matches.
    for (size_t t = 0; t < cVocabTables; ++t)
        if (!kVocabTables[t].sections[0] && std::strcmp(kVocabTables[t].rows[0].key, kFirst[i]) == 0)
            return GetStaticOptionTable(t);
    return nullptr;
}

// ---- destination tables

namespace {

// One table for each destination kind, in the order of dest_slot(), with one row beyond
// DEST_NAME_ROWS.
PlainOptionItem g_Dest[3][DEST_NAME_ROWS + 1];
// dest_rows() views these rows as MediaListRow, so both types must keep the same layout; a change
// in the size of either one stops the build here.
static_assert(sizeof(PlainOptionItem) == sizeof(MediaListRow));

// The kinds are 1, 2 and 4, not consecutive: they map to slots 0, 1 and 2. Any other value, 3
// included, gives -1, which callers must test before they index g_Dest.
int dest_slot(int kind)
{
    return kind == 1 ? 0 : kind == 2 ? 1 : kind == 4 ? 2 : -1;
}

// VARNEL_U's rows have the common plain layout.
MediaListRow (&dest_rows(int s))[DEST_NAME_ROWS + 1]
{
    // Returning a reference to the array keeps its row count in the type, where a plain pointer
    // would lose it.
    return *reinterpret_cast<MediaListRow(*)[DEST_NAME_ROWS + 1]>(&g_Dest[s]);
}

}  // namespace

void ResetDestinationNames()
{
    ResetDestinationTable(1, dest_rows(0));
    ResetDestinationTable(2, dest_rows(1));
    ResetDestinationTable(4, dest_rows(2));
}

namespace {

// Its constructor fills the tables while the module's static objects are built, so they hold their
// defaults before any load. The order among source files is not fixed, so the reset must not rely
// on another file's constructed objects.
struct DestInit {
    DestInit() { ResetDestinationNames(); }
} g_destInit;

}  // namespace

// Returns the live table of the kind, or null for an unknown kind.
PlainOptionItem* GetDestinationNames(int kind)
{
    const int s = dest_slot(kind);
    return s < 0 ? nullptr : g_Dest[s];
}

// An unknown kind is refused with FALSE before the file is touched.
BOOL LoadDestinationNames(WrxFile* f, int kind)
{
    const int s = dest_slot(kind);
    return s < 0 ? FALSE : LoadDestinationTable(f, kind, dest_rows(s));
}

// ---- the overlay list's "<None>" label

WCHAR g_szOverlayNoneLabel[OVL_NONE_LABEL_CCH];

// Until this or a load runs, the label is an empty string. The copied size includes the
// terminator: 7 characters for "<None>".
void ResetOverlayNoneLabel()
{
    std::memset(g_szOverlayNoneLabel, 0, sizeof g_szOverlayNoneLabel);
    std::memcpy(g_szOverlayNoneLabel, u"<None>", sizeof u"<None>");
}

// Does not reset first: when no entry yields a text, the label keeps what it held.
void LoadOverlayNoneLabel(WrxFile* f)
{
    WalkSectionEntries(f, "Overlay", [f](const char*, DWORD dwText) {
        WCHAR text[OVL_NONE_LABEL_CCH] = {};
        // The text goes through a zeroed local buffer and is copied whole, so a failed read leaves
        // the label alone and a shorter text leaves no tail of a longer one.
        if (ReadWrxStringW(f, dwText, text, OVL_NONE_LABEL_CCH))   // the last entry with a text wins
            std::memcpy(g_szOverlayNoneLabel, text, sizeof text);
        return true;
    });
}

// ---- copy-protect font

WCHAR g_szCopyProtectFontName[CP_FONT_CCH];

// Null or an empty string clears the name, and a longer name is cut to CP_FONT_CCH - 1 characters.
// The argument must not be g_szCopyProtectFontName itself, which is cleared before the copy
// starts.
void SetCopyProtectFontName(const WCHAR* pszFont)
{
    std::memset(g_szCopyProtectFontName, 0, sizeof g_szCopyProtectFontName);
    for (int i = 0; pszFont && i + 1 < CP_FONT_CCH && pszFont[i]; ++i)
        g_szCopyProtectFontName[i] = pszFont[i];
}

// ---- range limits

RangeLimit g_RangeLimits[] = {
    {"BindShift_Front", 1, 0, 0},       {"BindShift_Back", 1, 0, 0},
    {"ImgShiftPrn_FrontH", 10, 0, 0},   {"ImgShiftPrn_FrontV", 10, 0, 0},
    {"ImgShiftPrn_BackH", 10, 0, 0},    {"ImgShiftPrn_BackV", 10, 0, 0},
    {"ImgShiftMFP_FrontH", 10, 0, 0},   {"ImgShiftMFP_FrontV", 10, 0, 0},
    {"ImgShiftMFP_FrontI", 10, 0, 0},   {"ImgShiftMFP_FrontO", 10, 0, 0},
    {"ImgShiftMFP_BackH", 10, 0, 0},    {"ImgShiftMFP_BackV", 10, 0, 0},
    {"ImgShiftMFP_BackI", 10, 0, 0},    {"ImgShiftMFP_BackO", 10, 0, 0},
    {"ImgShiftPOD_FrontH", 10, 0, 0},   {"ImgShiftPOD_FrontV", 10, 0, 0},
    {"ImgShiftPOD_BackH", 10, 0, 0},    {"ImgShiftPOD_BackV", 10, 0, 0},
    {"ImgShiftPOD_FrontI", 100, 0, 0},  {"ImgShiftPOD_BackI", 100, 0, 0},
    {"DivideFinish", 1, 0, 0},          {"TABImageShift", 1, 0, 0},
    {"PBSpinWidth", 1, 0, 0},
    // Its own limits, not the spine width's: the tab image-shift value has a field of its own.
    {"TABImageShiftValue", 1, 0, 0},
    {"BookletSplit_Unit", 1, 0, 0},     {"PIFInsertPage", 1, 0, 0},
    {"PIBInsertPage", 1, 0, 0},
};
const size_t cRangeLimits = sizeof g_RangeLimits / sizeof g_RangeLimits[0];

// Gives null for a null or unknown section. The row returned is the live one, so its limits change
// with the next reset or load.
const RangeLimit* FindRangeLimit(const char* section)
{
    for (const RangeLimit& r : g_RangeLimits)
        if (section && WrxTextEqual(r.section, section))
            return &r;
    return nullptr;
}

// Only the limits are cleared; section names and scales are constant data that the next load
// needs.
void ResetRangeLimits()
{
    for (RangeLimit& r : g_RangeLimits)
        r.nMin = r.nMax = 0;
}

namespace {

// A scaled limit that leaves 32 bits stops at the end of the range instead of wrapping.
LONG scaled(LONG v, LONG scale)
{
    // The product is formed in 64 bits, where two 32-bit factors always fit. For example,
    // 300000000 at scale 10 is 3000000000, which is above INT_MAX and is returned as 2147483647.
    const long long x = static_cast<long long>(v) * scale;
    return x > INT_MAX ? INT_MAX : x < INT_MIN ? INT_MIN : LONG(x);
}

}  // namespace

void LoadRangeLimits(WrxFile* f)
{
    for (RangeLimit& r : g_RangeLimits) {
        LONG lo = 0, hi = 0;
        // A section without a readable pair leaves its row as it was, so limits of an earlier load
        // remain unless ResetRangeLimits() ran before.
        if (!ReadWrxRangePair(f, r.section, &lo, &hi))
            continue;
        // The file's numbers are multiplied by the row's scale: a pair of -25 and 25 is stored as
        // -250 and 250 at scale 10, and unchanged at scale 1.
        r.nMin = scaled(lo, r.scale);
        r.nMax = scaled(hi, r.scale);
    }
}
