// Lists built from a section's keys: overlay switch, black printing, colour profiles and the like.
#include <cstdio>
#include <cstring>

#include "dproc/model/options/option_names.h"
#include "plat/win.h"

// Holds the option lists and single settings that a WRX file can replace at start-up, with
// built-in values to fall back on. The Reset functions lay down the built-in state and the Load
// functions overwrite what the file provides, so a reset belongs before the load: most lists and
// settings whose section is missing keep what they held. Lists go through build, which turns index
// entries into rows and takes their values from a Vocab table or from their position. Settings are
// read from pair blocks by read_setting, and dialog texts from the entry chain by walk_texts.
SectionLists g_SectionLists;
DescriptionSettings g_DescriptionSettings;

namespace {

// One key and its value. A table of these ends with a null key, which the loops look for instead
// of a count, so each table needs that last row.
struct Vocab {
    const char* key;
    LONG value;
};

constexpr Vocab kOverlaySwitch[] = {{"Ovl_Nosetting", 0}, {"Ovl_Host_Create", 1}, {"Ovl_Host_Print", 2},
                                    {"Ovl_Device_Print", 3}, {"Ovl_Host_CreateShare", 4}, {nullptr, 0}};
constexpr Vocab kPrintWithBlack[] = {{"PrnBk_TextAndGraphics", 0}, {"PrnBk_All", 1}, {"PrnBk_Text", 2}, {nullptr, 0}};
constexpr Vocab kBlackOverPrint[] = {{"BlackOverPrintText", 0}, {"BlackOverPrintTextAndGraphics", 1}, {nullptr, 0}};
constexpr Vocab kChkBlankRatio[] = {{"ChkBlankRatio_75", 75}, {"ChkBlankRatio_50", 50}, {nullptr, 0}};
constexpr Vocab kSimulation[] = {{"Simu_None", 0}, {"Simu_SWOP", 1}, {"Simu_Euroscale", 2}, {"Simu_CommercialPress", 3},
                                 {"Simu_TOYO", 4}, {"Simu_DIC", 5}, {"Simu_JapanColor", 6}, {nullptr, 0}};
// Portrait and landscape edges share one number range, 0, 1, 6 and 7 here and 2 to 5 in the next
// table, so a value names its edge without the orientation.
constexpr Vocab kBindPortrait[] = {{"LongEdgeLeft", 0}, {"LongEdgeRight", 1}, {"ShortEdgeTop", 6}, {"ShortEdgeBottom", 7}, {nullptr, 0}};
constexpr Vocab kBindLandscape[] = {{"LongEdgeTop", 2}, {"LongEdgeBottom", 3}, {"ShortEdgeLeft", 4}, {"ShortEdgeRight", 5}, {nullptr, 0}};
constexpr Vocab kPureBlack[] = {{"OT_Auto", 0}, {"OT_PureBlack_OFF", 1}, {"OT_PureBlack_ON", 2}, {nullptr, 0}};
// Ten keys for a list of nine rows: the built-in list stops at Color_Custom, and Color_Disable can
// enter only from the file's section.
constexpr Vocab kColorSetting[] = {{"Color_Auto", 0}, {"Color_Doc", 1}, {"Color_Photo", 2}, {"Color_Presen", 3},
                                   {"Color_DTP", 4}, {"Color_Web", 5}, {"Color_CAD", 6}, {"Color_ICM", 7},
                                   {"Color_Custom", 8}, {"Color_Disable", 9}, {nullptr, 0}};
// The per-object vocabularies name the part behind the Text_, Img_ or Graph_ prefix.
constexpr Vocab kRGBProf[] = {{"DeviceRGB", 0}, {"sRGB", 1}, {"AdobeRGB1998", 128}, {"AppleRGB", 129}, {"CIERGB", 130},
                              {"ColorMatchRGB", 131}, {"NTSC1953", 132}, {"PAL", 133}, {"SMPTE_C", 134}, {"sRGB_MS", 135},
                              {"WideGamutRGB", 136}, {"SMPTE_240M", 137}, {"EFIRGB", 138}, {"sRGB_Standard", 139},
                              {"ProPhotoRGB", 140}, {"BlueAdjust", 141}, {nullptr, 0}};
constexpr Vocab kColorMatch[] = {{"Vivid", 0}, {"Photographic", 1}, {"Proof", 2}, {"Match", 3}, {nullptr, 0}};
constexpr Vocab kGray[] = {{"4Color", 0}, {"BandG", 1}, {"BlackOnly", 2}, {nullptr, 0}};
constexpr Vocab kHalftone[] = {{"UltraDetail", 0}, {"Detail", 1}, {"Smooth", 2}, {nullptr, 0}};
constexpr Vocab kGraphHalftone[] = {{"UltraDetail", 0}, {"Detail", 1}, {"Smooth", 2}, {"HalftoneText", 3},
                                    {"HalftoneImage", 4}, {nullptr, 0}};

// Indexed by ObjectKind, so the order must follow that enum. The same prefixes also begin the
// section names in LoadSectionLists.
constexpr const char* kObjPrefix[OBJ_COUNT] = {"Text_", "Img_", "Graph_"};

enum class Keys : BYTE {
    Vocabulary,   // keys outside the vocabulary are skipped
    AnyVocab,     // any key; the vocabulary gives the value, 0 for others
    AnyPosition,  // any key; the value is the row's position
};

// The vocabulary value of a key, the prefix (if any) taken off first; -1 when not listed.
LONG vocab_value(const Vocab* v, const char* prefix, const char* key)
{
    // The prefix is put before each vocabulary key and the whole is compared: with "Text_", the
    // key "Text_sRGB" gives 1, while a bare "sRGB" gives -1.
    char full[64];
    for (; v && v->key; ++v) {
        std::snprintf(full, sizeof full, "%s%s", prefix ? prefix : "", v->key);
        if (WrxTextEqual(full, key))
            return v->value;
    }
    // No vocabulary value is negative, which leaves -1 free as the mark for an unknown key.
    return -1;
}

void builtin(PlainOptionItem* rows, DWORD cRows, const Vocab* v, const char* prefix)
{
    // The array must have cRows + 1 rows, as the extra zero row ends the list. A null vocabulary
    // leaves the list empty, and a longer one is cut at cRows.
    std::memset(rows, 0, SIZE_T(cRows + 1) * sizeof(PlainOptionItem));
    for (DWORD i = 0; v && v[i].key && i < cRows; ++i) {
        OptionItem& it = rows[i].head;
        it.cb = OPTION_ITEM_PLAIN_CB;
        std::snprintf(it.key, sizeof it.key, "%s%s", prefix ? prefix : "", v[i].key);
        it.value = v[i].value;
        it.iconId = OPTION_ICON_WARNING;
    }
}

// Clears the list and fills it from the section in index order; false when the section is missing
// (the list then keeps what it held). A section with more entries than rows keeps the first ones.
bool build(WrxFile* f, const char* section, PlainOptionItem* rows, DWORD cRows, Keys keys, const Vocab* v,
           const char* prefix, bool (*accept)(const char* key) = nullptr)
{
    const DWORD dwSection = FindWrxSection(f, section);
    WrxList list = {};
    if (!dwSection || !ReadWrxListHeader(f, dwSection + sizeof(WrxSection), &list))
        return false;
    std::memset(rows, 0, SIZE_T(cRows + 1) * sizeof(PlainOptionItem));
    DWORD out = 0;
    // Only accepted keys count against cRows; a skipped key moves i on but leaves out where it is,
    // so the list has no gaps.
    for (DWORD i = 0; i < list.dwCount && out < cRows; ++i) {
        DWORD dwRecord = 0;
        const DWORD got = ReadWrxFile(f, &dwRecord, 4, list.dwTable + 4 * i);
        if (got != 4)
            break;   // the index table ends with the file
        WrxEntry e = {};
        ReadWrxEntry(f, dwRecord, &e);
        char key[32] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        // Without a vocabulary this is -1, which does no harm in the AnyPosition calls because the
        // value is replaced below.
        LONG value = vocab_value(v, prefix, key);
        if (keys == Keys::Vocabulary && value < 0)
            continue;
        if (accept && !accept(key))
            continue;
        if (keys == Keys::AnyVocab && value < 0)
            value = 0;
        // Counted before out moves on, so the first row gets 0 and the third gets 2. The values
        // therefore follow the order of the section.
        if (keys == Keys::AnyPosition)
            value = LONG(out);
        OptionItem& it = rows[out++].head;
        it.cb = OPTION_ITEM_PLAIN_CB;
        std::memcpy(it.key, key, sizeof it.key);
        it.value = value;
        it.iconId = OPTION_ICON_WARNING;
        // An entry without text leaves the name empty, since the row was cleared above and the
        // built-in rows are gone by now.
        WCHAR name[48] = {};
        if (ReadWrxStringW(f, e.dwTextW, name, 48))
            std::memcpy(it.name, name, sizeof name);
    }
    return true;
}

// The accept callback is a plain function pointer and carries no context, so the model's answer
// reaches it through this variable. It must be set before the Overlay_Switch list is built.
bool g_bOverlayShared = false;
bool overlay_switch_accept(const char* key)
{
    return g_bOverlayShared || !WrxTextEqual(key, "Ovl_Host_CreateShare");
}

// A settings section is a pair block whose rows are 288 bytes {char key[32], char value[256]},
// the same form the rendering library reads from the same file; the last matching row wins.
bool read_setting(WrxFile* f, const char* section, const char* wanted, char (&value)[256])
{
    const DWORD dwSection = FindWrxSection(f, section);
    WrxList list = {};
    DWORD dwBlock = 0;
    WrxPairBlock block = {};
    // Here the first index entry holds the offset of the pair block, not of a WrxEntry, and zero
    // means there is none. On false the caller's value is left untouched.
    if (!dwSection || !ReadWrxListHeader(f, dwSection + sizeof(WrxSection), &list) ||
        !ReadWrxDword(f, list.dwTable, &dwBlock) || !dwBlock || ReadWrxFile(f, &block, sizeof block, dwBlock) != sizeof block)
        return false;
    bool found = false;
    for (DWORD i = 0; i < block.dwCount; ++i) {
        struct {
            char key[32];
            char value[256];
        } rec = {};
        // Worked out in 64 bits because a large dwCount could wrap a DWORD and lead back to the
        // start of the file: row 15,000,000 alone lies 4,320,000,000 bytes on, above the limit of
        // 4,294,967,295.
        const unsigned long long at = block.dwFirstPair + 288ull * i;
        if (at > 0xFFFFFFFFull)
            break;
        // A row cut short by the end of the file is still used; rec is zeroed on each turn, so the
        // part not read is zero.
        const DWORD got = ReadWrxFile(f, &rec, sizeof rec, DWORD(at));
        if (got == 0 || got == WRX_READ_ERROR)
            break;   // the rows end with the file
        // The file may fill both fields to the last byte. Without this end the key comparison
        // could run on into the value.
        rec.key[31] = 0;
        rec.value[255] = 0;
        if (WrxTextEqual(rec.key, wanted)) {
            std::memcpy(value, rec.value, sizeof value);
            found = true;
        }
    }
    return found;
}

}  // namespace

void ResetSectionLists()
{
    SectionLists& s = g_SectionLists;
    builtin(s.OverlaySwitch, OVL_SWITCH_ROWS, kOverlaySwitch, nullptr);
    builtin(s.PrintWithBlackOp, PRNBK_ROWS, kPrintWithBlack, nullptr);
    builtin(s.BlackOverPrintOp, BLACKOVER_ROWS, kBlackOverPrint, nullptr);
    builtin(s.ChkBlankRatioOp, CHKBLANK_ROWS, kChkBlankRatio, nullptr);
    builtin(s.SimulationProf, SIMULATION_ROWS, kSimulation, nullptr);
    builtin(s.BindingEdgePortrait, BINDEDGE_PRN_ROWS, kBindPortrait, nullptr);
    builtin(s.BindingEdgeLandscape, BINDEDGE_PRN_ROWS, kBindLandscape, nullptr);
    builtin(s.PureBlack, PUREBLACK_ROWS, kPureBlack, nullptr);
    // These three have no built-in keys and stay empty until the file supplies them.
    builtin(s.RGBProf, RGBPROF_ROWS, nullptr, nullptr);
    builtin(s.DestinationProf, DESTPROF_ROWS, nullptr, nullptr);
    builtin(s.SimuCMYKGray, SIMU_GRAY_ROWS, nullptr, nullptr);
    builtin(s.ColorSetting, COLORSETTING_ROWS, kColorSetting, nullptr);
    for (int o = 0; o < OBJ_COUNT; ++o) {
        builtin(s.ObjRGBProf[o], OBJ_RGBPROF_ROWS, kRGBProf, kObjPrefix[o]);
        // Cut from the same vocabulary as the full list, so it holds its first two keys, DeviceRGB
        // and sRGB, behind the object's prefix.
        builtin(s.ObjRGBProfShort[o], OBJ_RGBPROF_SHORT_ROWS, kRGBProf, kObjPrefix[o]);
        builtin(s.ObjColorMatch[o], OBJ_MATCH_ROWS, kColorMatch, kObjPrefix[o]);
        builtin(s.ObjGray[o], OBJ_GRAY_ROWS, kGray, kObjPrefix[o]);
        // The storage has room for five rows and the end row for every object. Text and image
        // clear only their first four rows, so a reader must stop at the empty key and not run to
        // the array's end.
        if (o == OBJ_GRAPH)
            builtin(s.ObjHalftone[o], GRAPH_HALFTONE_ROWS, kGraphHalftone, kObjPrefix[o]);
        else
            builtin(s.ObjHalftone[o], OBJ_HALFTONE_ROWS, kHalftone, kObjPrefix[o]);
    }
}

void LoadSectionLists(WrxFile* f, const UiDeviceModel* m)
{
    SectionLists& s = g_SectionLists;
    // Only the value 1 counts as shared. With a null model or another value, Ovl_Host_CreateShare
    // is left out even when the section lists it.
    g_bOverlayShared = m && m->bOverlay_Shared == 1;
    build(f, "Overlay_Switch", s.OverlaySwitch, OVL_SWITCH_ROWS, Keys::Vocabulary, kOverlaySwitch, nullptr, overlay_switch_accept);
    // A key outside the vocabulary still gets a row, with value 0, the same as Color_Auto, so the
    // value alone does not identify the choice.
    build(f, "ColorSetting", s.ColorSetting, COLORSETTING_ROWS, Keys::AnyVocab, kColorSetting, nullptr);
    // The binding-edge lists start empty: a model without the sections offers none of them.
    std::memset(s.BindingEdgePortrait, 0, sizeof s.BindingEdgePortrait);
    // build leaves a list alone when its section is missing, so without this clearing the rows
    // from ResetSectionLists would still be offered.
    std::memset(s.BindingEdgeLandscape, 0, sizeof s.BindingEdgeLandscape);
    build(f, "BindingEdge_PRN_Portrait", s.BindingEdgePortrait, BINDEDGE_PRN_ROWS, Keys::Vocabulary, kBindPortrait, nullptr);
    build(f, "BindingEdge_PRN_Landscape", s.BindingEdgeLandscape, BINDEDGE_PRN_ROWS, Keys::Vocabulary, kBindLandscape, nullptr);
    // From here on a missing section mostly means the built-in rows stay; the graphics RGB
    // profiles below are the exception.
    build(f, "ColAdj_PureBlack", s.PureBlack, PUREBLACK_ROWS, Keys::Vocabulary, kPureBlack, nullptr);
    build(f, "PrintWithBlack_op", s.PrintWithBlackOp, PRNBK_ROWS, Keys::Vocabulary, kPrintWithBlack, nullptr);
    build(f, "BlackOverPrint_op", s.BlackOverPrintOp, BLACKOVER_ROWS, Keys::Vocabulary, kBlackOverPrint, nullptr);
    build(f, "RGBProf", s.RGBProf, RGBPROF_ROWS, Keys::AnyPosition, nullptr, nullptr);
    for (int o = 0; o < OBJ_COUNT; ++o) {
        char sec[40];
        std::snprintf(sec, sizeof sec, "%sRGBProf", kObjPrefix[o]);
        // One section fills both lists: with five entries, the full list gets all five and the
        // short one the first two.
        if (build(f, sec, s.ObjRGBProf[o], OBJ_RGBPROF_ROWS, Keys::AnyVocab, kRGBProf, kObjPrefix[o]))
            build(f, sec, s.ObjRGBProfShort[o], OBJ_RGBPROF_SHORT_ROWS, Keys::AnyVocab, kRGBProf, kObjPrefix[o]);
        else if (o == OBJ_GRAPH) {
            // Only graphics lose their profile choices without a section; text and image keep the
            // built-in ones.
            std::memset(s.ObjRGBProf[o], 0, sizeof s.ObjRGBProf[o]);
            std::memset(s.ObjRGBProfShort[o], 0, sizeof s.ObjRGBProfShort[o]);
        }
        std::snprintf(sec, sizeof sec, "%sRGBColorMatch", kObjPrefix[o]);
        build(f, sec, s.ObjColorMatch[o], OBJ_MATCH_ROWS, Keys::AnyVocab, kColorMatch, kObjPrefix[o]);
        std::snprintf(sec, sizeof sec, "%sRGBGray", kObjPrefix[o]);
        build(f, sec, s.ObjGray[o], OBJ_GRAY_ROWS, Keys::AnyVocab, kGray, kObjPrefix[o]);
        std::snprintf(sec, sizeof sec, "%sHalftone", kObjPrefix[o]);
        // The row limit and the vocabulary belong together: HalftoneText and HalftoneImage are
        // known for graphics only, and under AnyVocab such a key would get value 0 elsewhere.
        if (o == OBJ_GRAPH)
            build(f, sec, s.ObjHalftone[o], GRAPH_HALFTONE_ROWS, Keys::AnyVocab, kGraphHalftone, kObjPrefix[o]);
        else
            build(f, sec, s.ObjHalftone[o], OBJ_HALFTONE_ROWS, Keys::AnyVocab, kHalftone, kObjPrefix[o]);
    }
    build(f, "SimulationProf", s.SimulationProf, SIMULATION_ROWS, Keys::Vocabulary, kSimulation, nullptr);
    // There is one row, so only the section's first entry is kept, with value 0.
    build(f, "DestinationProf", s.DestinationProf, DESTPROF_ROWS, Keys::AnyPosition, nullptr, nullptr);
    build(f, "Simu_CMYKGray", s.SimuCMYKGray, SIMU_GRAY_ROWS, Keys::AnyPosition, nullptr, nullptr);
    build(f, "ChkBlankRatio_op", s.ChkBlankRatioOp, CHKBLANK_ROWS, Keys::Vocabulary, kChkBlankRatio, nullptr);
}

void ResetDescriptionSettings()
{
    std::memset(&g_DescriptionSettings, 0, sizeof g_DescriptionSettings);
    // The array takes its size from the literal, so sizeof copies the closing zero too.
    const WCHAR kVendor[] = u"Halvane";
    std::memcpy(g_DescriptionSettings.szVendorName, kVendor, sizeof kVendor);
    // The loads below do not touch the font name, so this one stays.
    const WCHAR kFont[] = u"Arial";
    std::memcpy(g_DescriptionSettings.szFontName, kFont, sizeof kFont);
}

void LoadDescriptionSettings(WrxFile* f)
{
    DescriptionSettings& d = g_DescriptionSettings;
    if (const DWORD s = FindWrxSection(f, "ZShop")) {
        // Cleared as soon as the section exists, so a failed read gives 0 and not an older value.
        // Without the section the old value stays.
        d.bConsumablesOrdering = 0;
        WrxList list = {};
        DWORD dwRecord = 0, v = 0;
        if (ReadWrxListHeader(f, s + sizeof(WrxSection), &list) && ReadWrxDword(f, list.dwTable, &dwRecord) && dwRecord &&
            ReadWrxDword(f, dwRecord + 16, &v))
            d.bConsumablesOrdering = LONG(v);
    }
    // Needs no initial value: read_setting fills all 256 bytes whenever it returns true, and it is
    // read only then.
    char value[256];
    if (read_setting(f, "ConsumSetting", "URL", value))
        std::memcpy(d.szConsumablesUrl, value, sizeof value);
    if (read_setting(f, "DLManagerSetting", "DLFileName", value))
        std::memcpy(d.szDLManagerFile, value, sizeof value);
    if (read_setting(f, "RegistryKeySetting", "VendorName", value)) {
        WCHAR w[256] = {};
        // A failed conversion returns 0 and keeps the vendor name already set. An empty value is
        // taken over, so it clears the built-in name.
        if (MultiByteToWideChar(CP_ACP, 0, value, -1, w, 256) > 0 || value[0] == 0) {
            w[255] = 0;
            std::memcpy(d.szVendorName, w, sizeof w);
        }
    }
}

namespace {

// Calls fn(key, text) for each entry of a text section, in chain order.
template <typename Fn>
void walk_texts(WrxFile* f, const char* section, Fn fn)
{
    const DWORD dwSection = FindWrxSection(f, section);
    WrxSection sec = {};
    WrxList list = {};
    if (!dwSection || !ReadWrxSectionHeader(f, dwSection, &sec) || !ReadWrxListHeader(f, dwSection + sizeof sec, &list))
        return;
    DWORD count = list.dwCount;
    if (f->pbImage && count > f->cbImage / sizeof(WrxEntry))
        count = f->cbImage / sizeof(WrxEntry);
    DWORD dwEntry = sec.dwFirstEntry;
    // The count limits the steps through dwNext, so a chain that loops back still ends.
    for (DWORD i = 0; i < count && dwEntry; ++i) {
        WrxEntry e = {};
        if (!ReadWrxEntry(f, dwEntry, &e))
            break;
        dwEntry = e.dwNext;
        char key[WRX_MAX_STRINGA + 1] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        // Entries without text are not passed on, so they cannot clear a text that an earlier
        // entry set.
        if (ReadWrxStringW(f, e.dwTextW, text, WRX_MAX_STRINGW + 1))
            fn(key, text);
    }
}

}  // namespace

void LoadVersionInfoTexts(WrxFile* f)
{
    walk_texts(f, "Dlg_VersionInfo", [](const char* key, const WCHAR* text) {
        static const char* const kKeys[3] = {"Copyright1", "Copyright2", "Copyright3"};
        // A shorter key cannot match, and the copy below always takes ten characters.
        if (std::strlen(key) < 10)
            return;
        char head[11];
        std::memcpy(head, key, 10);   // the keys are told apart by their first ten characters
        head[10] = 0;
        for (int i = 0; i < 3; ++i) {
            if (WrxTextEqual(head, kKeys[i])) {
                WCHAR* dest = g_DescriptionSettings.aszCopyright[i];
                int n = 0;
                // n stops at 90 at the latest, which leaves the last of the 91 places for the
                // closing zero.
                for (; n < 90 && text[n]; ++n)
                    dest[n] = text[n];
                dest[n] = 0;
            }
        }
    });
}

void LoadPageNumPreviewText(WrxFile* f)
{
    // The copy takes its length from the destination, so walk_texts must keep its zeroed buffer at
    // least that large; both now have WRX_MAX_STRINGW + 1 characters.
    walk_texts(f, "DPE_PN_Preview", [](const char* key, const WCHAR* text) {
        if (WrxTextEqual(key, "DPE_PN_Preview_PageNum"))
            std::memcpy(g_DescriptionSettings.szPageNumPreview, text, sizeof g_DescriptionSettings.szPageNumPreview);
    });
}
