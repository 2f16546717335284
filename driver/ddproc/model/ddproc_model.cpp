/*
 * Keeps one process-wide model of the printer, built from the WRX description beside the module,
 * and answers lookups on it. Loading first frees whatever was held and puts the built-in tables
 * back, then parses the device model, and only when that succeeds derives the options, edit rules,
 * default block, tables and media lists from it. The colour and media tables work in two layers: a
 * reset writes built-in rows, then sections found in the file replace or rename them. A failed
 * parse therefore leaves a null model with usable tables. The getters hand out pointers or
 * references into this shared state, so a reload or free changes what callers hold.
 */
#include "ddproc/model/ddproc_model.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/mediatype/media_type_model.h"

#include <cstring>

#include "common/entry_walk.h"
#include "common/feature_sections.h"
#include "common/model_file_damage.h"
#include "common/module_path.h"
#include "common/paper_limits.h"
#include "common/wrx_reader.h"
#include "plat/win.h"

namespace {

DdModelState g_state;
// False only until the tables are first filled, either by GetDDProcTables on demand or by
// FreeDDProcModel, which each load runs first.
bool g_tablesReady = false;
EditItemEntry g_editItems[kEditItemRows + 1] = {EDIT_ITEM_TABLE_ROWS};

// Indexed by DdObjectKind, like kDestKind and the section name arrays in LoadDDProcTables, so all
// of them must keep the order text, image, graph.
const char* const kKindPrefix[DD_KINDS] = {"Text_", "Img_", "Graph_"};
const int kDestKind[DD_KINDS] = {1, 2, 4};   // the destination tables' kind numbers

// lookup walks such a list to its null name, so the file-level lists need that last entry. builtin
// takes a count instead, which is why the local lists in ResetDDProcTables do without one.
struct NamedValue {
    const char* name;
    LONG value;
};
// The order matters: the built-in text, image and graph tables take just the first two entries.
// The others give their values only to keys that a description names.
const NamedValue kRgbProfiles[] = {
    {"DeviceRGB", 0}, {"sRGB", 1}, {"AdobeRGB1998", 128}, {"AppleRGB", 129}, {"CIERGB", 130},
    {"ColorMatchRGB", 131}, {"NTSC1953", 132}, {"PAL", 133}, {"SMPTE_C", 134}, {"sRGB_MS", 135},
    {"WideGamutRGB", 136}, {"SMPTE_240M", 137}, {"EFIRGB", 138}, {"sRGB_Standard", 139},
    {"ProPhotoRGB", 140}, {"BlueAdjust", 141}, {nullptr, 0}};
const NamedValue kColorMatch[] = {{"Vivid", 0}, {"Photographic", 1}, {"Proof", 2}, {"Match", 3}, {nullptr, 0}};
// Text and image start with the first three entries, graph with all five, so a new name in the
// middle would change the built-in rows.
const NamedValue kHalftone[] = {{"UltraDetail", 0}, {"Detail", 1}, {"Smooth", 2}, {"HalftoneText", 3},
                                {"HalftoneImage", 4}, {nullptr, 0}};
const NamedValue kGray[] = {{"4Color", 0}, {"BandG", 1}, {"BlackOnly", 2}, {nullptr, 0}};
const NamedValue kSimulation[] = {{"Simu_None", 0}, {"Simu_SWOP", 1}, {"Simu_Euroscale", 2},
                                  {"Simu_CommercialPress", 3}, {"Simu_TOYO", 4}, {"Simu_DIC", 5},
                                  {"Simu_JapanColor", 6}, {nullptr, 0}};
// Runs parallel to kColumnTexts: entry i of both describes column i of the list.
const char* const kColumnKeys[DD_MEDIA_COLUMNS] = {
    "MediaTypeList_Tray", "MediaTypeList_PaperPrf", "MediaTypeList_Size", "MediaTypeList_Orient",
    "MediaTypeList_EPN", "MediaTypeList_Type", "MediaTypeList_Weight", "MediaTypeList_Color",
    "MediaTypeList_ColorName", "MediaTypeList_Hole"};
const char* const kColumnTexts[DD_MEDIA_COLUMNS] = {"Tray", "PaperProFile", "Size", "Orientation",
    "EntryPaperName", "Type", "Weight", "Color", "ColorName", "Hole"};

const DispString kProperty0Records[P0_COUNT + 1] = {PROPERTY0_RECORDS};
// Record 0 is the caption of the dialog that shows the table.
const DispString kColorSettingRecords[2] = {{{123}, {}, "ColorSettingTitle"}, {}};
// The media dialog's caption and labels, then the list's column titles, which no control shows
// (the list takes them as its headers).
const DispString kPaperSourceRecords[DD_PAPERSOURCE_RECS + 1] = {
    {{155}, {}, "Dlg_PaperSourceTraySetting"},
    {{1845}, {}, "MediaType_Info"},
    {{1859}, {}, "MediaType_Size"},
    {{1861}, {}, "MediaType_Orientation"},
    {{1005}, {}, "MediaType_Paper"},
    {{1084}, {}, "MediaType_Weight"},
    {{1089}, {}, "MediaType_Color"},
    {{13810}, {}, "MediaType_ColorName"},
    {{1097}, {}, "MediaType_Hole"},
    {{3256}, {}, "MediaType_WeightUnitDev"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Tray"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_PaperPrf"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Size"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Orient"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_EPN"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Type"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Weight"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Color"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_Hole"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeList_ColorName"},
    {},
};

// The record keeps 31 characters of a key and its terminator; a longer key is cut there.
void copy_key(char (&dst)[32], const char* src)
{
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, src, strnlen(src, sizeof dst - 1));
}

void ascii_text(WCHAR* dst, size_t cch, const char* src)
{
    // cch counts characters with the terminator, so at most cch - 1 are copied and the zero fill
    // ends the text. Going through unsigned char keeps a byte above 127 from being sign-extended
    // into a wrong character.
    std::memset(dst, 0, cch * sizeof(WCHAR));
    for (size_t i = 0; i + 1 < cch && src[i]; ++i) dst[i] = WCHAR(static_cast<unsigned char>(src[i]));
}

void set_row(DdOptionRow& r, const char* key, LONG value, const WCHAR* text)
{
    // The row is cleared before key and text are read, so neither may point into r itself;
    // load_names copies the key out for this reason. Text is cut at 47 characters, and a null text
    // leaves it empty.
    std::memset(&r, 0, sizeof r);
    r.cb = DD_OPTION_ROW_CB;
    copy_key(r.key, key);
    r.value = value;
    r.iconId = devmodel::kOptionIcon;
    if (text)
        for (size_t i = 0; i + 1 < 48 && text[i]; ++i) r.text[i] = text[i];
}

// Built-in rows: the key (with its prefix) doubles as the text until the file names it.
void builtin(DdOptionRow* rows, size_t cap, const char* prefix, const NamedValue* values, size_t count)
{
    // Clears cap + 1 rows, so the array must have one more than its capacity. The row after the
    // last filled one keeps an empty key, which ends the table.
    std::memset(rows, 0, (cap + 1) * sizeof(DdOptionRow));
    for (size_t i = 0; i < count && i < cap; ++i) {
        char key[32] = {};
        // The two bounded copies together never pass 31 characters, so the key stays terminated.
        // "Graph_" and "HalftoneImage" give a key of 19; the longest built-in one,
        // "MediaTypeList_PaperPrf_Unknown", has 30.
        std::strncpy(key, prefix, 31);
        std::strncat(key, values[i].name, 31 - std::strlen(key));
        WCHAR text[48];
        ascii_text(text, 48, key);
        set_row(rows[i], key, values[i].value, text);
    }
}

LONG lookup(const NamedValue* values, const char* prefix, const char* key, bool* found)
{
    // Each name is compared with its prefix in front, so "Img_Photographic" in the colour-match
    // list yields 1. An unknown key yields 0, which is also the value of each list's first name; a
    // caller that must tell the two apart has to pass found.
    for (const NamedValue* v = values; v->name; ++v) {
        char full[64] = {};
        std::strncpy(full, prefix, 31);
        std::strncat(full, v->name, 31);
        if (devmodel::EqualNoCase(full, key)) {
            if (found) *found = true;
            return v->value;
        }
    }
    if (found) *found = false;
    return 0;
}

// One section into one table: cleared first, then a row per entry until the table is full.
// Tables of a missing section keep their rows; false then.
bool load_section(WrxFile* f, const char* section, DdOptionRow* rows, size_t cap, const NamedValue* values,
                  const char* prefix, bool byPosition, DdOptionRow* shortRows = nullptr)
{
    // The test comes before the clearing, so a missing section keeps the built-in rows, while a
    // section that is there but has no entries leaves the table empty.
    const DWORD at = FindWrxSection(f, section);
    if (!at) return false;
    std::memset(rows, 0, (cap + 1) * sizeof(DdOptionRow));
    if (shortRows) std::memset(shortRows, 0, (DD_RGBPROF_SHORT + 1) * sizeof(DdOptionRow));
    size_t n = 0;
    WalkSectionEntries(f, section, [&](const char* key, DWORD dwText) {
        if (n >= cap) return false;
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
        // By position, the third entry gets 2 whatever its key, and values may be null because
        // lookup is not called. By name, an unknown key still gets a row, with value 0.
        const LONG value = byPosition ? LONG(n) : lookup(values, prefix, key, nullptr);
        set_row(rows[n], key, value, text);
        // The short table repeats the first two rows of the same section, so both tables agree on
        // them.
        if (shortRows && n < DD_RGBPROF_SHORT) shortRows[n] = rows[n];
        ++n;
        return true;
    });
    return true;
}

void load_simulation(WrxFile* f, DdOptionRow* rows)
{
    if (!FindWrxSection(f, "SimulationProf")) return;
    std::memset(rows, 0, (DD_SIMULATION_ROWS + 1) * sizeof(DdOptionRow));
    size_t n = 0;
    WalkSectionEntries(f, "SimulationProf", [&](const char* key, DWORD dwText) {
        bool found = false;
        const LONG value = lookup(kSimulation, "", key, &found);
        // Unlike load_section, an unknown key is dropped, not stored as 0. This comes before the
        // capacity test, so dropped entries use up no row. A repeated known key does take another
        // one.
        if (!found) return true;
        if (n >= DD_SIMULATION_ROWS) return false;
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
        set_row(rows[n++], key, value, text);
        return true;
    });
}

// Only the text of the row with the entry's key changes.
void load_names(WrxFile* f, const char* section, DdOptionRow* rows)
{
    WalkSectionEntries(f, section, [&](const char* key, DWORD dwText) {
        for (DdOptionRow* r = rows; r->key[0]; ++r) {
            // The key is copied because set_row clears the row before it writes the key back. The
            // extra byte terminates it even if all 32 were in use.
            char k[33] = {};
            std::memcpy(k, r->key, 32);
            if (!devmodel::EqualNoCase(k, key)) continue;
            WCHAR text[WRX_MAX_STRINGW + 1] = {};
            ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
            set_row(*r, k, r->value, text);
            break;
        }
        return true;
    });
}

// The paper-source dialog's records that no control shows rename the media list's columns (keys
// compared with their case); an empty text leaves the column's title.
void rename_columns(const DispString* records, DdColumnHeader* columns)
{
    // The walk ends at the record whose first control id is 0, so the table must keep its empty
    // last record.
    for (const DispString* r = records; r->ctrlIds[0] != 0; ++r) {
        if (r->ctrlIds[0] != DISPSTR_NO_CTRL || !r->text[0]) continue;
        for (int i = 0; i < DD_MEDIA_COLUMNS; ++i) {
            // Columns are matched by key, not by position: the records list the hole column before
            // the colour name, the columns the other way round.
            if (std::strncmp(columns[i].key, r->key, sizeof columns[i].key) != 0) continue;
            WCHAR title[48];
            CopyDispText(title, 48, r->text);
            std::memcpy(columns[i].text, title, sizeof title);
        }
    }
}

}  // namespace

void ResetDDProcTables(DdColorTables* t)
{
    // Everything is zeroed first, since builtin clears only cap + 1 rows: the text and image
    // halftone arrays have 7 rows, of which it clears 5.
    std::memset(t, 0, sizeof *t);
    const NamedValue rgbKinds[] = {{"DeviceRGB", 0}, {"sRGB", 1}};
    builtin(t->rgbKinds, DD_RGBPROF_ROWS, "", rgbKinds, 2);
    for (int k = 0; k < DD_KINDS; ++k) {
        builtin(t->rgbProf[k], DD_RGBPROF_ROWS, kKindPrefix[k], kRgbProfiles, 2);
        builtin(t->rgbShort[k], DD_RGBPROF_SHORT, kKindPrefix[k], kRgbProfiles, 2);
        builtin(t->colorMatch[k], DD_COLORMATCH_ROWS, kKindPrefix[k], kColorMatch, 4);
        builtin(t->halftone[k], k == DD_GRAPH ? 6 : 4, kKindPrefix[k], kHalftone, k == DD_GRAPH ? 5 : 3);
        builtin(t->gray[k], DD_GRAY_ROWS, kKindPrefix[k], kGray, 3);
    }
    builtin(t->simulation, DD_SIMULATION_ROWS, "", kSimulation, 7);
    const NamedValue dest[] = {{"Dest_Auto", 0}};
    builtin(t->destination, DD_DESTINATION_ROWS, "", dest, 1);
    const NamedValue cmyk[] = {{"Simu_4Color", 0}, {"Simu_BandG", 1}, {"Simu_BlackOnly", 2}};
    builtin(t->cmykGray, DD_CMYKGRAY_ROWS, "", cmyk, 3);
    const NamedValue ppf[] = {{"MediaTypeList_PaperPrf_Unknown", 0}};
    builtin(t->paperProfileHead, 1, "", ppf, 1);
    const NamedValue epn[] = {{"EntryNameNoSet", 0}};
    builtin(t->entryPaperHead, 1, "", epn, 1);
    for (int i = 0; i < DD_MEDIA_COLUMNS; ++i) {
        copy_key(t->columns[i].key, kColumnKeys[i]);
        ascii_text(t->columns[i].text, 48, kColumnTexts[i]);
    }
    // These copies take the size of the destination, so each constant array must have as many
    // records as its member in DdColorTables.
    std::memcpy(t->property0, kProperty0Records, sizeof t->property0);
    std::memcpy(t->colorSetting, kColorSettingRecords, sizeof t->colorSetting);
    std::memcpy(t->paperSource, kPaperSourceRecords, sizeof t->paperSource);
    ResetWeightUnitTable(t->weightUnits);
    for (int k = 0; k < DD_KINDS; ++k) ResetDestinationTable(kDestKind[k], t->destNames[k]);
}

void LoadDDProcTables(WrxFile* f, DdColorTables* t)
{
    // The tables must already hold rows, from ResetDDProcTables or an earlier load, because a
    // missing section mostly leaves its table as it was.
    if (!f || !t) return;
    LoadDispStringTable(f, "Property_0", t->property0);
    LoadDispStringTable(f, "Dlg_ColorSetting", t->colorSetting);
    // The capacity here is 3 although the array has 18 rows. Only the first 4 are cleared, and the
    // fourth, left empty, ends the table.
    load_section(f, "RGBProf", t->rgbKinds, DD_RGBKIND_ROWS, nullptr, "", true);
    static const char* const kRgb[DD_KINDS] = {"Text_RGBProf", "Img_RGBProf", "Graph_RGBProf"};
    static const char* const kMatch[DD_KINDS] = {"Text_RGBColorMatch", "Img_RGBColorMatch", "Graph_RGBColorMatch"};
    static const char* const kHalf[DD_KINDS] = {"Text_Halftone", "Img_Halftone", "Graph_Halftone"};
    static const char* const kGrayS[DD_KINDS] = {"Text_RGBGray", "Img_RGBGray", "Graph_RGBGray"};
    for (int k = 0; k < DD_KINDS; ++k) {
        // A missing section is treated differently by kind: text and image keep their built-in
        // rows, but graph loses both its long and its short table.
        if (!load_section(f, kRgb[k], t->rgbProf[k], DD_RGBPROF_ROWS, kRgbProfiles, kKindPrefix[k], false,
                          t->rgbShort[k]) && k == DD_GRAPH) {
            std::memset(t->rgbProf[k], 0, sizeof t->rgbProf[k]);
            std::memset(t->rgbShort[k], 0, sizeof t->rgbShort[k]);
        }
    }
    for (int k = 0; k < DD_KINDS; ++k)
        load_section(f, kMatch[k], t->colorMatch[k], DD_COLORMATCH_ROWS, kColorMatch, kKindPrefix[k], false);
    for (int k = 0; k < DD_KINDS; ++k)
        load_section(f, kHalf[k], t->halftone[k], k == DD_GRAPH ? 6 : 4, kHalftone, kKindPrefix[k], false);
    for (int k = 0; k < DD_KINDS; ++k)
        load_section(f, kGrayS[k], t->gray[k], DD_GRAY_ROWS, kGray, kKindPrefix[k], false);
    load_simulation(f, t->simulation);
    load_section(f, "DestinationProf", t->destination, DD_DESTINATION_ROWS, nullptr, "", true);
    load_section(f, "Simu_CMYKGray", t->cmykGray, DD_CMYKGRAY_ROWS, nullptr, "", true);
    LoadDispStringTable(f, "Dlg_PaperSourceTraySetting", t->paperSource);
    // Has to follow the loading of paperSource, whose texts it copies into the column titles.
    rename_columns(t->paperSource, t->columns);
    load_names(f, "MediaTypeList_PaperPrf", t->paperProfileHead);
    LoadWeightUnitTable(f, "MediaType_WeightUnit", t->weightUnits);
    // VARNEL_D names the destinations whatever the model's colour-setting type.
    for (int k = 0; k < DD_KINDS; ++k) LoadDestinationTable(f, kDestKind[k], t->destNames[k]);
    load_names(f, "SelectEntryPaperName", t->entryPaperHead);
}

const devmodel::UiDeviceModel* GetDDProcModel() { return g_state.pModel; }
const devmodel::DeviceOptionTable* GetDDProcDeviceOptions() { return g_state.pOptions; }

const MediaTypeLists* GetDDProcMediaTypeLists() { return g_state.pMediaLists; }

const DdColorTables& GetDDProcTables()
{
    // Gives callers the built-in rows even if no load was ever tried. The reference always names
    // the same object, whose contents change with a later load or free.
    if (!g_tablesReady) {
        ResetDDProcTables(&g_state.tables);
        g_tablesReady = true;
    }
    return g_state.tables;
}

BOOL LoadDDProcModelFromFile(WrxFile* f)
{
    // Freeing comes first, so each failure below ends with a null model and built-in tables.
    // Pointers taken from the getters before this call are dead afterwards.
    FreeDDProcModel();
    if (!f) return FALSE;
    g_state.pModel = devmodel::ParseDeviceModel(devmodel::DescFile(f));
    if (!g_state.pModel) return FALSE;
    g_state.pOptions = devmodel::BuildDeviceOptionTable(devmodel::DescFile(f), g_state.pModel);
    // From here on the steps need the parsed model. The tables wait until now as well, so a
    // description whose model cannot be built does not change them.
    DdLoadEditItemRules(f, g_state.pModel);
    DdBuildDefaultBlock(f, g_state.pModel);
    InitDDProcDefaultDevOption(f, g_state.pModel);
    LoadDDProcTables(f, &g_state.tables);
    const devmodel::UiDeviceModel* m = g_state.pModel;
    // Lets lists of different row types go into one array; it relies on their rows being readable
    // as OptionHead.
    auto head = [](const void* list) { return static_cast<const devmodel::OptionHead*>(list); };
    // The places in this array are fixed, so the two sources that get no model list are passed as
    // null instead of being left out.
    const MediaTypeSources sources = {{head(m->pOutPaperSize), nullptr, head(m->pMediaType), head(m->pMediaWeight),
                                       head(m->pMediaColor), nullptr, head(m->pMediaPrePunched)}};
    g_state.pMediaLists = BuildMediaTypeLists(f, sources);
    ddmedia::LoadMediaWeightNames(f, m);
    return TRUE;
}

void LoadDDProcModel(HMODULE hModule)
{
    WCHAR szPath[MAX_PATH];
    // This return and the next leave g_state untouched. On a first load the model thus stays null
    // and GetDDProcTables still supplies built-in rows.
    if (!BuildSiblingPath(hModule, u"VARNEL_D.WRX", szPath, MAX_PATH)) return;
    WrxFile* f = OpenWrxFile(szPath);
    if (!f) return;
    NameModelFileDamage(f);
    LoadDDProcModelFromFile(f);
    // The handle is opened and closed here, whatever LoadDDProcModelFromFile returned.
    CloseWrxFile(f);
}

void FreeDDProcModel()
{
    // The media lists and the options were built from the model, so they go before it. Each
    // pointer is set to null, which lets this run before a first load or twice in a row.
    FreeMediaTypeLists(g_state.pMediaLists);
    g_state.pMediaLists = nullptr;
    ddmedia::FreeMediaWeightNames();
    devmodel::FreeDeviceOptionTable(g_state.pOptions);
    g_state.pOptions = nullptr;
    if (g_state.pModel) devmodel::FreeDeviceModel(g_state.pModel);
    g_state.pModel = nullptr;
    ResetDDProcTables(&g_state.tables);
    // The reset just above has filled the tables, so GetDDProcTables need not do it again.
    g_tablesReady = true;
    FreeEditItemTable(g_editItems);
    DdFreeDefaultBlock();
}

void DdLoadEditItemRules(WrxFile* f, const devmodel::UiDeviceModel* m)
{
    // Has to come before the ranges are set, since it refills the table they are written to.
    // Without a model the ranges stay as read.
    ReadEditItemRules(f, g_editItems);
    if (!m) return;
    // The custom paper's fields take their range from the model's paper limits, as VARNEL_U's do.
    const CustomPaperLimits user = {m->UserPaperWidth.nMin, m->UserPaperWidth.nMax, m->UserPaperLength.nMin,
                                    m->UserPaperLength.nMax};
    const CustomPaperLimits longPaper = {m->LongPaperWidth.nMin, m->LongPaperWidth.nMax, m->LongPaperLength.nMin,
                                         m->LongPaperLength.nMax};
    const CustomPaperLimits row = {m->nCustomMinWidth, m->nCustomMaxWidth, m->nCustomMinLength, m->nCustomMaxLength};
    bool hasRow = false;
    devmodel::ForEachRow(m->pPaperSize, [&](const devmodel::PaperEntry& r) {
        // Assigned anew for each row, but the walk stops at the first match, so a true result is
        // not overwritten by a later row.
        hasRow = lstrcmpiA(r.szKey, "UserPaper") == 0;
        return !hasRow;
    });
    // The user limits always count. The long-paper limits join only when UseLongLengthPaper is
    // exactly 1, and the model's custom limits only when the paper list has a "UserPaper" row;
    // null stands for a set that is left out.
    const CustomPaperLimits lim =
        CombineCustomPaperLimits(user, m->UseLongLengthPaper == 1 ? &longPaper : nullptr, hasRow ? &row : nullptr);
    SetEditItemTableRange(g_editItems, 1555, lim.wMin, lim.wMax);   // "UserPaper_Width"
    SetEditItemTableRange(g_editItems, 1559, lim.lMin, lim.lMax);   // "UserPaper_Length"
}

const EditItemRule* DdGetEditItemRule(LONG id) { return FindEditItemRule(g_editItems, id); }
const EditItemRule* GetPaperColorNameRule() { return DdGetEditItemRule(13811); }

namespace {

// The key of the first row whose `id` is code; "" when none has it.
// The rows are packed records: `id` reads the row's code by name, since a member pointer would load it
// as if it were aligned.
template <typename Row, typename Id>
const char* key_of_row(const Row* list, Id id, LONG code)
{
    // The result points into the model's own row or at a literal, so callers must not free it, nor
    // keep it past FreeDDProcModel. When several rows share a code, the first one wins.
    const char* found = "";
    devmodel::ForEachRow(list, [&](const Row& r) {
        if (id(r) != code) return true;
        found = r.szKey;
        return false;
    });
    return found;
}

}  // namespace

const char* DdPaperKeyword(const devmodel::UiDeviceModel* m, LONG code)
{
    return m ? key_of_row(m->pPaperSize, [](const devmodel::PaperEntry& r) -> LONG { return r.nId; }, code) : "";
}

const char* DdOutSizeKeyword(const devmodel::UiDeviceModel* m, LONG code)
{
    // Output sizes carry their code in nValue where paper rows use nId. A null model gives ""
    // without a walk.
    return m ? key_of_row(m->pOutPaperSize, [](const devmodel::OutPaperItem& r) -> LONG { return r.nValue; }, code) : "";
}
