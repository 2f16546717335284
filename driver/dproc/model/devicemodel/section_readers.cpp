// Section readers whose rows carry more than the plain choice: papers, trays, media, finishing,
// resolution, tab paper, and the lists whose values come from compiled-in tables.
#include <cstring>

#include "common/section_readers.h"
#include "common/wrx_reader.h"
#include "plat/win.h"

namespace {

// Pairs a key as it appears in a WRX file with the value the driver stores for it. Tables of these
// end at a null key and not at a zero value, because 0 is a real value in several of them, such as
// ColAdj_ScrImage_Dot1.
struct StaticOption {
    const char* key;
    LONG value;
};

// Each table needs its {nullptr, 0} row: static_value and ForEachReaderStaticKey have no length to
// go by and run until they meet a null key. A table added here also has to be listed in
// ForEachReaderStaticKey to be reported there.
constexpr StaticOption kBindingEdgeMFP[] = {{"AutoBinding", 14}, {"LeftBinding", 15}, {"RightBinding", 16}, {"TopBinding", 17}, {nullptr, 0}};
constexpr StaticOption kFCover[] = {{"Blank_FCover_PJL", 4}, {"Print_FCover_PJL", 5}, {"PrintGlossy_Fcover_PJL", 6}, {nullptr, 0}};
constexpr StaticOption kBCover[] = {{"Blank_BCover_PJL", 4}, {"Print_BCover_PJL", 5}, {"PrintGlossy_Bcover_PJL", 6}, {nullptr, 0}};
constexpr StaticOption kRGBConversion[] = {{"CCD_RGBConv_Off", 1}, {"CCD_RGBConv_DevLink", 2}, {"CCD_RGBConv_Src", 3}, {nullptr, 0}};
constexpr StaticOption kRGBRenderImage[] = {{"CCD_RGBRender_Img_Pcpt", 3}, {"CCD_RGBRender_Img_Strt", 4}, {nullptr, 0}};
constexpr StaticOption kRGBRenderGraph[] = {{"CCD_RGBRender_Graph_Pcpt", 3}, {"CCD_RGBRender_Graph_Strt", 4}, {nullptr, 0}};
constexpr StaticOption kRGBRenderText[] = {{"CCD_RGBRender_Text_Pcpt", 3}, {"CCD_RGBRender_Text_Strt", 4}, {nullptr, 0}};
constexpr StaticOption kColAdjScrImage[] = {{"ColAdj_ScrImage_Dot1", 0}, {"ColAdj_ScrImage_Dot2", 1}, {"ColAdj_ScrImage_Line1", 2}, {"ColAdj_ScrImage_Line2", 3}, {"ColAdj_ScrImage_Stochastic", 4}, {nullptr, 0}};
constexpr StaticOption kColAdjScrTextGraph[] = {{"ColAdj_ScrTextGraph_Dot1", 0}, {"ColAdj_ScrTextGraph_Dot2", 1}, {"ColAdj_ScrTextGraph_Line1", 2}, {"ColAdj_ScrTextGraph_Line2", 3}, {"ColAdj_ScrTextGraph_Stochastic", 4}, {nullptr, 0}};
constexpr StaticOption kMonoScrImg[] = {{"MonoScrImg_Screen1", 0}, {"MonoScrImg_Screen2", 1}, {"MonoScrImg_Stochastic", 2}, {nullptr, 0}};
constexpr StaticOption kMonoScrTxt[] = {{"MonoScrTxt_Screen1", 0}, {"MonoScrTxt_Screen2", 1}, {"MonoScrTxt_SameAsImage", 2}, {nullptr, 0}};
constexpr StaticOption kUseICCU[] = {{"UseICCU_None", 0}, {"UseICCU_PosAndGrad", 1}, {"UseICCU_Position", 2}, {nullptr, 0}};
constexpr StaticOption kMonoToneCrvImg[] = {{"MonoToneCrvImg_NoSet", 1000}, {"MonoToneCrvImg_Other", 1001}, {nullptr, 0}};
constexpr StaticOption kMonoToneCrvTxt[] = {{"MonoToneCrvTxt_NoSet", 1000}, {"MonoToneCrvTxt_Other", 1001}, {"MonoToneCrvTxt_SameAsImage", 1002}, {nullptr, 0}};
constexpr StaticOption kMonoKeepTxtDensity[] = {{"MonoKeepTxtDensity_0", 0}, {"MonoKeepTxtDensity_1", 1}, {"MonoKeepTxtDensity_2", 2}, {"MonoKeepTxtDensity_3", 3}, {nullptr, 0}};
constexpr StaticOption kImageShiftPODPageSet[] = {{"ImageShiftPOD_PageSetSingle", 0}, {"ImageShiftPOD_PageSetAll", 1}, {nullptr, 0}};

// Fills the first two columns of a row, so TRAYS(3) gives "FCover_Tray3", "BCover_Tray3". It is a
// bare comma list and works only inside the braces of the columns array.
#define TRAYS(n) "FCover_Tray" #n, "BCover_Tray" #n
// Compiled-in defaults, copied into the writable InTrayTable by ResetInTrayTable. The position of
// a name in the inner braces is its column, and must agree with kTrayListNames. NUMBERED(3, ...)
// yields InTray3 with code 259 and number 3, and PI(2) yields PITray2 with 1002 and 22. An empty
// string means the tray is not offered in that list.
constexpr InTrayTableRow kInTrayTable[IN_TRAY_TABLE_ROWS] = {
    {"InTrayAuto", 7, 0, "", {"", "", "", "", "", "", "", "", "BannerPage_Auto"}},
    {"SAMEASBODY", 32767, 0, "", {"FCover_Auto", "BCover_Auto", "SPage_Auto", "", "", "", "PPSTraySameAsBody", "", ""}},
#define NUMBERED(n, sep, ohp) \
    {"InTray" #n, 256 + n, n, "", {TRAYS(n), sep, ohp, "", "", "PPSTray" #n, "Cover_Tray_" #n, "BannerPage_Tray" #n}}
    NUMBERED(1, "SPage_Tray1", "OHPInt_Tray1"), NUMBERED(2, "SPage_Tray2", "OHPInt_Tray2"),
    NUMBERED(3, "SPage_Tray3", "OHPInt_Tray3"), NUMBERED(4, "SPage_Tray4", "OHPInt_Tray4"),
    NUMBERED(5, "SPage_Tray5", "OHPInt_Tray5"), NUMBERED(6, "SPage_Tray6", "OHPInt_Tray6"),
    NUMBERED(7, "SPage_Tray7", "OHPInt_Tray7"), NUMBERED(8, "SPage_Tray8", "OHPInt_Tray8"),
    NUMBERED(9, "", ""), NUMBERED(10, "", ""), NUMBERED(11, "", ""),
#undef NUMBERED
#define PI(n) {"PITray" #n, 1000 + n, 20 + n, "", {"", "", "", "", "PIFTray" #n, "PIBTray" #n, "PPSPITray" #n, "Cover_Tray_PI" #n, ""}}
    PI(1), PI(2), PI(3), PI(4), PI(5),
#undef PI
    {"InTrayManual", 4, 32, "", {"FCover_Manual", "BCover_Manual", "SPage_Manual", "OHPInt_Manual", "", "", "PPSMANUAL",
                                 "Cover_Tray_Manual", "BannerPage_Manual"}},
    {"InTrayLCT", 1000, 0, "", {"FCover_LCT", "BCover_LCT", "", "OHPInt_LCT", "", "", "PPSLCT", "", ""}},
    {"PBTray", 1100, 31, "", {"", "", "", "", "", "", "", "Cover_Tray_PB", ""}},
    {"InTrayExt", 999, 12, "", {"FCover_TrayExt", "BCover_TrayExt", "", "", "", "", "PPSTrayExt", "Cover_Tray_Ext",
                                "BannerPage_TrayExt"}},
};
#undef TRAYS

// The index of a list name here is the column searched in the tray table, so BannerPageTray, at
// index 8, reads columns[8]. Slot 7 is null on purpose: that column holds the cover tray keys,
// which GetCoverTrayNumber reads directly and which no list name reaches.
constexpr const char* kTrayListNames[] = {"FCoverTray", "BCoverTray", "SeparatePageTray", "OHPIntTray",
                                          "PIFrontCover", "PIBackCover", "PerPageListPaperSrc", nullptr,
                                          "BannerPageTray"};

// Finds the section's record table and its count, and turns the BOOL into a bool. sectionAt is
// asked for only by read_media_type_list_tray, which has to go back to the section header.
bool open_list(WrxFile* f, LPCSTR section, WrxList* list, DWORD* count, DWORD* sectionAt = nullptr)
{
    return OpenWrxRecordList(f, section, list, count, sectionAt) != FALSE;
}

// The list's table is an array of 4-byte file offsets, so entry 3 lies 12 bytes past dwTable. The
// caller keeps i below the count, as nothing is checked here.
DWORD record_at(WrxFile* f, const WrxList& list, DWORD i)
{
    DWORD d = 0;
    ReadWrxDword(f, list.dwTable + 4 * i, &d);
    return d;
}

// Allocates one row more than count. GPTR zeroes the block, so the spare row has an empty key and
// ends the list, and fields a reader leaves alone stay 0. The count is widened before the
// addition, so a 64-bit build can't wrap it. The memory comes from GlobalAlloc and must be
// released to match.
template <class Row>
Row* alloc_rows(DWORD count)
{
    return static_cast<Row*>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(Row)));
}

// Stores the rows under the generic type. This relies on each Row starting with the same leading
// fields as OptionItem, since later readers reach key and value through that type. A null pointer
// is stored too, which leaves the list absent after a failed allocation.
template <class Row>
void set_list(UiDeviceModel* m, OptionItem*& field, Row* rows)
{
    (void)m;
    field = reinterpret_cast<OptionItem*>(rows);
}

// Copies at most cb - 1 characters and terminates the result, so "abcde" into 4 bytes becomes
// "abc". cb must be at least 1, and the two buffers must not overlap.
void copy_text(char* dst, const char* src, size_t cb)
{
    size_t n = 0;
    while (n + 1 < cb && src[n])
        ++n;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// Looks the key up in order and returns the value of the first match. A null table gives 0 as
// well, so a caller can't tell a missing key from one whose stored value is 0.
LONG static_value(const StaticOption* t, const char* key)
{
    for (; t && t->key; ++t)
        if (WrxTextEqual(t->key, key))
            return t->value;
    return 0;   // the choice stays, with no stored value of its own
}

// Where a row's value comes from: the record itself, its index in the file, a compiled-in table,
// or the tray table. None leaves the 0 that alloc_rows put there.
enum class Rule : BYTE { File, Position, Static, Tray, None };
// Which record layout to read. Entry carries just a key and a name, so lists of that kind need the
// Static or Tray rule, or code of their own, to get a value.
enum class Rec : BYTE { Option, Entry, InTray };

// Describes one section to read_list. The table matters only under Rule::Static. icon sets the
// warning icon on each row, endCb gives the closing row a size as well, and stopAtZeroKey ends the
// list at the first record without a key offset.
struct ListSpec {
    const char* section;
    Rec rec;
    Rule rule;
    const StaticOption* table;
    bool icon;
    bool endCb;
    bool stopAtZeroKey;
};

// Key, name offset, value and extra text of record i, whatever its kind.
struct RecordView {
    DWORD dwKey = 0, dwName = 0;
    LONG value = 0;
    // Defaults to 1 so that record kinds without a flag count as enabled. Only the InTray layout
    // overwrites it.
    LONG flag = 1;
    char extra[128] = {};
};

// Brings the three record layouts into one shape so that callers needn't branch on them. Each
// record is zeroed before the read, and fields a layout lacks keep the defaults of RecordView.
RecordView read_record(WrxFile* f, Rec kind, DWORD at)
{
    RecordView v;
    if (kind == Rec::Option) {
        WrxOptionRecord r = {};
        ReadWrxOptionRecord(f, at, &r);
        v.dwKey = r.dwKey, v.dwName = r.dwName, v.value = r.lValue;
        std::memcpy(v.extra, r.szExtra, sizeof v.extra);
    } else if (kind == Rec::InTray) {
        WrxInTrayRecord r = {};
        ReadWrxInTrayRecord(f, at, &r);
        v.dwKey = r.dwKey, v.dwName = r.dwName, v.value = r.lValue, v.flag = r.lFlag;
        std::memcpy(v.extra, r.szExtra, sizeof v.extra);
    } else {
        WrxEntry e = {};
        ReadWrxEntry(f, at, &e);
        v.dwKey = e.dwKey, v.dwName = e.dwTextW;
    }
    // The text in the file may fill all 128 bytes with no terminator, so the last byte is given up
    // to end the string.
    v.extra[127] = 0;
    return v;
}

// N is deduced from the destination array, so the limit follows the name length of each row type
// and can't drift from it. It counts characters, not bytes.
template <class Row, size_t N>
void fill_name(WrxFile* f, DWORD at, WCHAR (&name)[N])
{
    ReadWrxStringW(f, at, name, N);
}

// The common reader of the lists whose rows are the head, a name and (for most) the extra text.
template <class Row, bool kExtra>
void read_list(WrxFile* f, UiDeviceModel* m, OptionItem*& field, const ListSpec& desc)
{
    WrxList list;
    DWORD count = 0;
    // A section that can't be opened leaves the model's field exactly as it was, so the caller
    // decides what an absent list looks like beforehand.
    if (!open_list(f, desc.section, &list, &count))
        return;
    Row* rows = alloc_rows<Row>(count);
    set_list(m, field, rows);
    if (!rows)
        return;
    // Counts the rows written, separately from the file index, because an early break leaves fewer
    // rows than count and the closing row is then rows[out].
    DWORD out = 0;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, desc.rec, record_at(f, list, i));
        if (desc.stopAtZeroKey && !v.dwKey)
            break;
        Row& r = rows[out];
        // Rows differ in size from list to list, so each one carries its own size for code that
        // only sees an OptionItem.
        r.cb = sizeof(Row);
        ReadWrxStringA(f, v.dwKey, r.key, sizeof r.key);
        fill_name<Row>(f, v.dwName, r.name);
        switch (desc.rule) {
        case Rule::File: r.value = v.value; break;
        // Uses the index in the file, so reordering the records of such a section changes the
        // stored values.
        case Rule::Position: r.value = LONG(i); break;
        case Rule::Static: r.value = static_value(desc.table, r.key); break;
        // The section name picks the column and the key picks the row of InTrayTable. FCover_Tray3
        // in FCoverTray gives 259, unless an ALL_InTray record has replaced that code. A key that
        // isn't in the table keeps its row, with value 0.
        case Rule::Tray: {
            SHORT code = 0;
            r.value = GetTrayValueByListKey(desc.section, r.key, &code) ? code : 0;
            break;
        }
        case Rule::None: break;
        }
        if (desc.icon)
            r.iconId = OPTION_ICON_WARNING;
        // Decided at compile time because the plain row has no extra member at all. The row's
        // field may be at most as long as the 128 bytes of the view.
        if constexpr (kExtra)
            std::memcpy(r.extra, v.extra, sizeof r.extra);
        ++out;
    }
    // Only the size is set on the closing row. Its key stays empty, so it still ends the list.
    if (desc.endCb)
        rows[out].cb = sizeof(Row);
}

// Lists without extra text share one local row layout. Its members add up to 4 + 32 + 4 + 4 + 2 +
// 96 + 2 = 144 bytes with 2-byte characters, and pad makes the tail explicit. The assertion stops
// the build if this and the shared constant drift apart.
void plain(WrxFile* f, UiDeviceModel* m, OptionItem*& field, const ListSpec& s)
{
    struct Row {
        DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId; WCHAR name[48]; BYTE pad[2];
    };
    static_assert(sizeof(Row) == OPTION_ITEM_PLAIN_CB);
    read_list<Row, false>(f, m, field, s);
}
void extra(WrxFile* f, UiDeviceModel* m, OptionItem*& field, const ListSpec& s) { read_list<ExtraOptionItem, true>(f, m, field, s); }
void extra_long(WrxFile* f, UiDeviceModel* m, OptionItem*& field, const ListSpec& s) { read_list<ExtraLongOptionItem, true>(f, m, field, s); }
void params(WrxFile* f, UiDeviceModel* m, OptionItem*& field, const ListSpec& s) { read_list<ParamOptionItem, true>(f, m, field, s); }
void longest(WrxFile* f, UiDeviceModel* m, OptionItem*& field, const ListSpec& s) { read_list<LongestOptionItem, true>(f, m, field, s); }

// Splits at the first comma only: "a,b,c" gives "a" and "b,c". Text without a comma goes whole
// into both outputs, so one entry can serve for both. Each part is cut to its own buffer and
// terminated.
void split_at_comma(const char* text, char* a, size_t ca, char* b, size_t cbB)
{
    const char* comma = std::strchr(text, ',');
    if (!comma) {
        copy_text(a, text, ca);
        copy_text(b, text, cbB);
        return;
    }
    // Caps the first part at ca - 1 to leave room for the terminator. A cut here doesn't affect
    // the second part, which starts after the comma in the source.
    const size_t n = size_t(comma - text) < ca - 1 ? size_t(comma - text) : ca - 1;
    std::memcpy(a, text, n);
    a[n] = 0;
    copy_text(b, comma + 1, cbB);
}

// Copies the bytes instead of casting the pointer, so the offset needn't be aligned. The caller
// must make sure that at + 4 lies within the buffer.
LONG i32(const BYTE* p, size_t at)
{
    LONG v;
    std::memcpy(&v, p + at, 4);
    return v;
}

// Decodes raw records by fixed byte offsets instead of through a record struct. It must run before
// read_tab_paper, which looks up paper keys in this list. Optional blocks are copied only when
// their flag is set and otherwise stay zero.
void read_paper_size(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "PaperSize", &list, &count))
        return;
    auto* rows = alloc_rows<PaperEntry>(count);
    m->pPaperSize = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        // The size is exact: the last block starts at 1064 and is 72 bytes long, which ends at
        // 1136. The buffer is cleared for each record, so nothing carries over from the one
        // before.
        BYTE rec[1136] = {};
        ReadWrxBlock(f, record_at(f, list, i), sizeof rec, rec);
        PaperEntry& p = rows[i];
        p.cb = sizeof(PaperEntry);
        ReadWrxStringA(f, DWORD(i32(rec, 0)), p.key, sizeof p.key);
        ReadWrxStringW(f, DWORD(i32(rec, 8)), p.name, 48);
        std::memcpy(p.nameCopy, p.name, sizeof p.name);
        ReadWrxStringW(f, DWORD(i32(rec, 308)), p.name2, 48);
        std::memcpy(p.name2Copy, p.name2, sizeof p.name2);
        p.value = i32(rec, 16);
        p.iconId = OPTION_ICON_WARNING;
        // One byte longer than the 128 copied into it. That last byte is never written again, so
        // the text stays terminated each time the buffer is reused below. The 33-byte key buffer
        // works the same way.
        char text[129] = {};
        std::memcpy(text, rec + 312, 128);
        split_at_comma(text, p.textA, sizeof p.textA, p.textB, sizeof p.textB);
        p.nWidth = i32(rec, 24), p.nLength = i32(rec, 28);
        if ((p.bBlockA = i32(rec, 40)) != 0)
            std::memcpy(&p.blockA, rec + 44, 72);
        if ((p.bPairB = i32(rec, 124)) != 0)
            p.pairB[0] = i32(rec, 128), p.pairB[1] = i32(rec, 132);
        // These three flags sit behind the data they govern: 16 bytes at 136, 120 at 152 and 16 at
        // 272, which run without a gap up to the first flag at 288.
        p.bMargins = i32(rec, 288), p.bResoMargins = i32(rec, 292), p.bFurtherMargins = i32(rec, 296);
        if (p.bMargins)
            std::memcpy(p.margins, rec + 136, 16);
        if (p.bResoMargins)
            std::memcpy(p.resoMargins, rec + 152, 120);
        if (p.bFurtherMargins)
            std::memcpy(p.furtherMargins, rec + 272, 16);
        // The half-size values have no fixed place, so their offset is worked out from the record
        // itself. The key, parameters and text that belong to them do sit at fixed offsets from
        // 452 on.
        const size_t halfAt = WrxPaperHalfAt(rec);
        p.halfId = i32(rec, halfAt), p.halfWidth = i32(rec, halfAt + 4), p.halfLength = i32(rec, halfAt + 8);
        char key[33] = {};
        std::memcpy(key, rec + 452, 32);
        copy_text(p.halfKey, key, sizeof p.halfKey);
        std::memcpy(p.halfParams, rec + 484, 12);
        std::memcpy(text, rec + 496, 128);
        copy_text(p.halfText, text, sizeof p.halfText);
        split_at_comma(text, p.halfTextA, sizeof p.halfTextA, p.halfTextB, sizeof p.halfTextB);
        // The half-size link counts as usable only when the key, the text, the id and both
        // dimensions are all present. One zero or empty part turns it off, though the parts that
        // were read remain in the row.
        p.bHalfValid = p.halfKey[0] && p.halfText[0] && p.halfId && p.halfWidth && p.halfLength;
        if ((p.bBlockE = i32(rec, 624)) != 0)
            std::memcpy(&p.blockE, rec + 628, 72);
        std::memcpy(p.countries, rec + 700, 188);
        std::memcpy(key, rec + 888, 32);
        copy_text(p.link2Key, key, sizeof p.link2Key);
        std::memcpy(text, rec + 920, 128);
        copy_text(p.link2Text, text, sizeof p.link2Text);
        std::memcpy(p.link2Params, rec + 1048, 16);
        // The fourth parameter serves as the presence flag for the last block. It plays no part in
        // bLink2Valid, which tests only the first three.
        if (p.link2Params[3])
            std::memcpy(&p.blockF, rec + 1064, 72);
        p.bLink2Valid = p.link2Key[0] && p.link2Text[0] && p.link2Params[0] && p.link2Params[1] && p.link2Params[2];
        // For the custom size, the width and length at 24 and 28 double as the minimum, and the
        // maximum follows at 32 and 36. The model's margin blocks are overwritten only when the
        // record supplies them. If the key occurs twice, the later record's sizes win.
        if (WrxTextEqual(p.key, "UserPaper")) {
            m->nUserPaperMinWidth = i32(rec, 24), m->nUserPaperMinLength = i32(rec, 28);
            m->nUserPaperMaxWidth = i32(rec, 32), m->nUserPaperMaxLength = i32(rec, 36);
            if (p.bMargins)
                std::memcpy(m->UserPaperMargins, rec + 136, 16);
            if (p.bResoMargins)
                std::memcpy(m->UserPaperBlockC, rec + 152, 120);
            if (p.bFurtherMargins)
                std::memcpy(m->UserPaperBlockD, rec + 272, 16);
        }
    }
    rows[count].cb = sizeof(PaperEntry);
}

// Fills the output paper list that read_per_page_out_paper later borrows values and names from, so
// it has to run first. Each name is read twice from the same offset to fill the field and its
// copy.
void read_out_paper_size(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "OutPaperSize", &list, &count))
        return;
    auto* rows = alloc_rows<OutPaperEntry>(count);
    m->pOutPaperSize = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        WrxOutPaperRecord r = {};
        ReadWrxOutPaperRecord(f, record_at(f, list, i), &r);
        OutPaperEntry& p = rows[i];
        p.cb = sizeof p;
        ReadWrxStringA(f, r.dwKey, p.key, sizeof p.key);
        ReadWrxStringW(f, r.dwName, p.name, 48);
        ReadWrxStringW(f, r.dwName, p.nameCopy, 48);
        ReadWrxStringW(f, r.dwName2, p.name2, 48);
        ReadWrxStringW(f, r.dwName2, p.name2Copy, 48);
        p.value = r.lValue;
        p.iconId = OPTION_ICON_WARNING;
        std::memcpy(p.params, r.alExtra, sizeof p.params);
    }
    rows[count].cb = sizeof(OutPaperEntry);
}

// Disabled trays are left out and the enabled ones packed: an empty row in the middle would end
// the list for every reader and hide the trays after it.
void read_in_tray(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "InTray", &list, &count))
        return;
    auto* rows = alloc_rows<TrayOptionItem>(count);
    m->pInTray = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    DWORD out = 0;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, Rec::InTray, record_at(f, list, i));
        // The write index moves only for trays that are kept. With records 1 to 4 and the second
        // disabled, rows 0 to 2 hold trays 1, 3 and 4, and row 3 closes the list.
        if (!v.flag)
            continue;
        TrayOptionItem& t = rows[out++];
        t.cb = sizeof t;
        ReadWrxStringA(f, v.dwKey, t.key, sizeof t.key);
        ReadWrxStringW(f, v.dwName, t.name, 32);
        t.value = v.value;
        t.iconId = OPTION_ICON_WARNING;
        std::memcpy(t.extra, v.extra, sizeof t.extra);
    }
    rows[out].cb = sizeof(TrayOptionItem);
}

// Puts nothing in the model. It updates the global InTrayTable with the codes and extra text of
// this file, so it must run after ResetInTrayTable and before any list that uses Rule::Tray or
// GetCoverTrayNumber. Keys the table doesn't know are ignored, and tray numbers keep their
// compiled-in values.
void read_all_in_tray(WrxFile* f)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "ALL_InTray", &list, &count))
        return;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, Rec::InTray, record_at(f, list, i));
        char key[32] = {};
        ReadWrxStringA(f, v.dwKey, key, sizeof key);
        for (InTrayTableRow& row : InTrayTable)
            if (row.key[0] && WrxTextEqual(row.key, key)) {
                std::memcpy(row.extra, v.extra, sizeof row.extra);
                // Keeps the low 16 bits only, so 0x00010101 is stored as 0x0101, which is 257.
                row.nTrayCode = SHORT(v.value & 0xFFFF);
                break;
            }
    }
}

// Media types use the same record layout as trays. The common reader doesn't look at the flag in
// it, so unlike read_in_tray this leaves no record out.
void read_media_type(WrxFile* f, UiDeviceModel* m)
{
    extra(f, m, m->pMediaType, {"MediaType", Rec::InTray, Rule::File, nullptr, true, true, false});
}

// True only if something precedes the tail: "X_InTray1" ends with "InTray1", but "InTray1" itself
// doesn't count, and an empty tail matches nothing.
bool ends_with_longer(const char* text, const char* tail)
{
    const size_t n = std::strlen(text), t = std::strlen(tail);
    return t && t < n && WrxTextEqual(text + (n - t), tail);
}

// Builds one row per tray in the model, not one per record, so read_in_tray must have run. Each
// row starts as a copy of its tray, and an entry whose key ends in the tray's key then replaces
// the key and supplies the name. Trays without such an entry keep their own key and an empty name.
void read_media_type_list_tray(WrxFile* f, UiDeviceModel* m)
{
    if (!m->pInTray)
        return;
    // Counts the trays kept in the model, which can be fewer than the records in the file because
    // disabled ones were dropped.
    DWORD trays = 0;
    for (const OptionItem* it = m->pInTray; it->key[0]; it = NextOptionItem(it))
        ++trays;
    WrxList list;
    DWORD count = 0, s = 0;
    if (!open_list(f, "MediaTypeList_Tray", &list, &count, &s))
        return;
    auto* rows = alloc_rows<TrayMediaEntry>(trays);
    m->pMediaTypeList_Tray = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    const OptionItem* it = m->pInTray;
    for (DWORD i = 0; i < trays; ++i, it = NextOptionItem(it)) {
        rows[i].cb = sizeof(TrayMediaEntry);
        std::memcpy(rows[i].key, it->key, sizeof rows[i].key);
        rows[i].value = it->value, rows[i].mark = it->mark, rows[i].iconId = it->iconId;
    }
    rows[trays].cb = sizeof(TrayMediaEntry);
    WrxSection sec = {};
    ReadWrxSectionHeader(f, s, &sec);
    DWORD at = sec.dwFirstEntry;
    // Follows the chain of entries from the section header and not the offset table. The chain
    // ends at a zero link, and the count limits the steps as well, so a chain that loops back
    // can't run forever.
    for (DWORD n = 0; n < count && at; ++n) {
        WrxEntry e = {};
        if (!ReadWrxEntry(f, at, &e))
            break;
        char key[291] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        if (key[0])
            for (DWORD i = 0; i < trays; ++i)
                if (rows[i].key[0] && ends_with_longer(key, rows[i].key)) {
                    // From here on the row holds the longer key, so the same entry key no longer
                    // matches it. The break gives each entry to the first tray that fits.
                    copy_text(rows[i].key, key, sizeof rows[i].key);
                    ReadWrxStringW(f, e.dwTextW, rows[i].name, 32);
                    break;
                }
        at = e.dwNext;
    }
}

// The order matters: suffix u belongs to units[u] of every weight row.
constexpr const char* kWeightSuffix[11] = {"_g_m2", "_kg_46x1000", "_kg_Ax1000", "_kg_Bx1000", "_kg_kikux1000",
                                           "_Lb_Bondx500", "_Lb_Bookx500", "_Lb_Brstlx500", "_Lb_Cvrxl500",
                                           "_Lb_Indexx500", "_Lb_Tagx500"};

// Besides the usual fields, each weight gets eleven derived keys, one per unit, made of its own
// key and a suffix. A key "W1" would give "W1_g_m2" in units[0].
void read_media_weight(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "MediaWeight", &list, &count))
        return;
    auto* rows = alloc_rows<MediaWeightEntry>(count);
    m->pMediaWeight = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, Rec::Option, record_at(f, list, i));
        MediaWeightEntry& w = rows[i];
        w.cb = sizeof w;
        ReadWrxStringA(f, v.dwKey, w.key, sizeof w.key);
        ReadWrxStringW(f, v.dwName, w.name, 32);
        w.value = v.value;
        w.iconId = OPTION_ICON_WARNING;
        std::memcpy(w.extra, v.extra, sizeof w.extra);
        for (int u = 0; u < 11; ++u) {
            // The longest suffix has 13 characters, so with the terminator this leaves room for a
            // weight key of up to 66. The copy afterwards cuts the result to the size of the
            // unit's key field.
            char full[80];
            std::strcpy(full, w.key);
            std::strcat(full, kWeightSuffix[u]);
            copy_text(w.units[u].key, full, sizeof w.units[u].key);
        }
    }
}

void read_resolution(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "Resolution", &list, &count))
        return;
    auto* rows = alloc_rows<ResolutionEntry>(count);
    m->pResolution = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        WrxResolutionRecord r = {};
        ReadWrxResolutionRecord(f, record_at(f, list, i), &r);
        ResolutionEntry& e = rows[i];
        e.cb = sizeof e;
        ReadWrxStringA(f, r.dwKey, e.key, sizeof e.key);
        ReadWrxStringW(f, r.dwName, e.name, 32);
        // The stored value is the position in the file, not something read from the record.
        e.value = LONG(i);
        e.iconId = OPTION_ICON_WARNING;
        e.nResoH = SHORT(r.lResoH), e.nResoV = SHORT(r.lResoV), e.nResoHV = SHORT(r.lResoHV);
        // Only 1 and 24 bits per pixel are passed on. Anything else, such as 0 or 8, becomes 24.
        e.nBitDepth = SHORT(r.lBitsPerPixel == 1 || r.lBitsPerPixel == 24 ? r.lBitsPerPixel : 24);
    }
    rows[count].cb = sizeof(ResolutionEntry);
}

// The records give a key and a name but no value. Two fixed keys get 0 and 256, and the others
// take both value and name from the output paper list, which must therefore be loaded already.
// Records that find no usable match are dropped and the rest packed.
void read_per_page_out_paper(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "PerPageListOutPaperSize", &list, &count))
        return;
    auto* rows = alloc_rows<ExtraOptionItem>(count);
    m->pPerPageListOutPaperSize = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    DWORD out = 0;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, Rec::Entry, record_at(f, list, i));
        ExtraOptionItem& r = rows[out];
        ReadWrxStringA(f, v.dwKey, r.key, sizeof r.key);
        bool keep = false;
        if (WrxTextEqual(r.key, "PPSOutPaperSizeNoSet") || WrxTextEqual(r.key, "PPSOutPaperSizeUserPaper")) {
            r.value = WrxTextEqual(r.key, "PPSOutPaperSizeNoSet") ? 0 : 256;
            ReadWrxStringW(f, v.dwName, r.name, 32);
            keep = true;
        } else {
            for (const OptionItem* it = m->pOutPaperSize; it && it->key[0]; it = NextOptionItem(it))
                if (WrxTextEqual(it->key, r.key)) {
                    // A size found with value 0 is dropped and the search still ends there, so a
                    // later row with the same key isn't considered.
                    if (it->value) {
                        r.value = it->value;
                        // The source name has room for 48 characters and this row for 32, so 31
                        // are copied and the last place is set to zero by hand.
                        for (int k = 0; k < 31; ++k)
                            r.name[k] = reinterpret_cast<const OutPaperEntry*>(it)->name[k];
                        r.name[31] = 0;
                        keep = true;
                    }
                    break;
                }
        }
        if (!keep) {
            // The key was written into the row before it was known whether the row would stay. It
            // must be wiped, or a rejected last record would leave a key where the list should
            // end.
            std::memset(&r, 0, sizeof r);
            continue;
        }
        r.cb = sizeof r;
        r.iconId = OPTION_ICON_WARNING;
        ++out;
    }
}

// Resolves the base paper of each tab paper to a key. Values 1 and 9 have fixed keys, and the rest
// are looked up by value in the paper list, so read_paper_size has to come first. When nothing
// matches, paperKey stays empty.
void read_tab_paper(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "TabPaperPaperSize", &list, &count))
        return;
    auto* rows = alloc_rows<TabPaperEntry>(count);
    m->pTabPaperPaperSize = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        BYTE rec[48] = {};
        ReadWrxBlock(f, record_at(f, list, i), sizeof rec, rec);
        TabPaperEntry& t = rows[i];
        t.cb = sizeof t;
        ReadWrxStringA(f, DWORD(i32(rec, 0)), t.key, sizeof t.key);
        ReadWrxStringW(f, DWORD(i32(rec, 8)), t.name, 48);
        t.value = i32(rec, 12);
        t.iconId = OPTION_ICON_WARNING;
        std::memcpy(t.params, rec + 16, 12);
        // The field takes up the last 20 bytes of the 48-byte record and may be full, hence the
        // extra zero byte. The comparison is exact, so only "Short" sets the flag.
        char text[21] = {};
        std::memcpy(text, rec + 28, 20);
        t.bShortTab = std::strcmp(text, "Short") == 0;
        if (t.value == 1)
            std::strcpy(t.paperKey, "8half11Tab");
        else if (t.value == 9)
            std::strcpy(t.paperKey, "A4Tab");
        else
            for (const OptionItem* it = m->pPaperSize; it && it->key[0]; it = NextOptionItem(it))
                if (it->value == t.value) {
                    copy_text(t.paperKey, it->key, sizeof t.paperKey);
                    break;
                }
    }
    rows[count].cb = sizeof(TabPaperEntry);
}

// Reads the tray record layout but treats it differently: the flag is kept in dwEnable and not
// used to skip rows, and the 128 bytes of extra text are taken as two fixed halves of 64.
void read_collate(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "Collate", &list, &count))
        return;
    auto* rows = alloc_rows<CollateEntry>(count);
    m->pCollate = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        WrxInTrayRecord r = {};
        ReadWrxInTrayRecord(f, record_at(f, list, i), &r);
        CollateEntry& c = rows[i];
        c.cb = sizeof c;
        ReadWrxStringA(f, r.dwKey, c.key, sizeof c.key);
        c.value = r.lValue;
        c.iconId = OPTION_ICON_WARNING;
        c.dwEnable = DWORD(r.lFlag);
        std::memcpy(c.textA, r.szExtra, 64);
        std::memcpy(c.textB, r.szExtra + 64, 64);
        c.textB[63] = 0;
    }
    rows[count].cb = sizeof(CollateEntry);
}

// Keeps only the two keys it knows, with values 0 and 510, and passes over all other records. Rows
// are packed so that a skipped record leaves no empty row in the middle.
void read_pb_cover_size(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "PBCoverSize", &list, &count))
        return;
    auto* rows = alloc_rows<PBCoverSizeEntry>(count);
    m->pPBCoverSize = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    DWORD out = 0;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, Rec::Entry, record_at(f, list, i));
        char key[32] = {};
        ReadWrxStringA(f, v.dwKey, key, sizeof key);
        LONG value;
        if (WrxTextEqual(key, "PBCoverSizeNoSet")) value = 0;
        else if (WrxTextEqual(key, "PBCoverSizeUserPaper")) value = 510;
        else continue;
        PBCoverSizeEntry& p = rows[out++];
        p.cb = sizeof p;
        std::memcpy(p.key, key, sizeof key);
        ReadWrxStringW(f, v.dwName, p.name, 72);
        // Read again from the file instead of copied, because this field holds 64 characters and
        // the one above 72.
        ReadWrxStringW(f, v.dwName, p.nameCopy, 64);
        p.value = value;
        p.nValue16 = SHORT(value);
        p.iconId = OPTION_ICON_WARNING;
    }
}

// The file gives just keys and names. Number and extra text come from InTrayTable, so
// read_all_in_tray must have run for the text to be filled in. Cover_Tray_PI2, for example, gets
// the number 22.
void read_pb_cover_tray(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!open_list(f, "PBCoverTray", &list, &count))
        return;
    auto* rows = alloc_rows<ExtraLongOptionItem>(count);
    m->pPBCoverTray = reinterpret_cast<OptionItem*>(rows);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        const RecordView v = read_record(f, Rec::Entry, record_at(f, list, i));
        ExtraLongOptionItem& r = rows[i];
        r.cb = sizeof r;
        ReadWrxStringA(f, v.dwKey, r.key, sizeof r.key);
        ReadWrxStringW(f, v.dwName, r.name, 48);
        // Stays 0 if the key is unknown. The row is then kept with value 0 and empty extra text.
        WORD number = 0;
        GetCoverTrayNumber(r.key, &number, r.extra);
        r.value = number;
        r.iconId = OPTION_ICON_WARNING;
    }
}

}  // namespace

// The working copy of the tray table, shared by the whole process and changed on each load. It has
// one row more than the defaults, and that row stays zero so that searches have an end.
InTrayTableRow InTrayTable[IN_TRAY_TABLE_ROWS + 1];

// Discards whatever an earlier file's ALL_InTray section changed, so that the codes and texts of
// one model don't show up in the next.
void ResetInTrayTable()
{
    std::memcpy(InTrayTable, kInTrayTable, sizeof kInTrayTable);
    std::memset(&InTrayTable[IN_TRAY_TABLE_ROWS], 0, sizeof InTrayTable[0]);
}

namespace {
// The table holds its compiled-in rows before any load.
struct InTrayInit {
    // Runs during static initialization. The source table is constexpr and so is ready before any
    // constructor runs.
    InTrayInit() { ResetInTrayTable(); }
} g_inTrayInit;
}  // namespace

// Finds the column by list name, then the first row whose entry in that column equals the key. It
// returns FALSE for null arguments, an unknown list or an unknown key, and then leaves *pnCode
// alone. pnCode may be null when only the presence of the key matters.
BOOL GetTrayValueByListKey(LPCSTR pszList, LPCSTR pszKey, SHORT* pnCode)
{
    if (!pszList || !pszKey)
        return FALSE;
    int col = -1;
    for (int c = 0; c < 9; ++c)
        if (kTrayListNames[c] && WrxTextEqual(kTrayListNames[c], pszList))
            col = c;
    if (col < 0)
        return FALSE;
    for (const InTrayTableRow& row : InTrayTable) {
        if (!row.key[0])
            break;
        // The check for an empty column entry is needed because many trays don't take part in a
        // given list. Without it, an empty key would match the first such row.
        if (row.columns[col][0] && WrxTextEqual(row.columns[col], pszKey)) {
            if (pnCode)
                *pnCode = row.nTrayCode;
            return TRUE;
        }
    }
    return FALSE;
}

// Searches column 7 and returns the tray number, not the tray code: Cover_Tray_Manual gives 32.
// Both outputs are optional and stay untouched on FALSE. The copy writes a full 128 bytes, so
// extra must have that much room.
BOOL GetCoverTrayNumber(LPCSTR pszKey, WORD* pwTrayNumber, char extra[128])
{
    if (!pszKey)
        return FALSE;
    for (const InTrayTableRow& row : InTrayTable) {
        // The search ends at the first row with a zero code, which the closing row has. A row
        // given code 0 by ALL_InTray would end it as well.
        if (!row.nTrayCode)
            break;
        if (row.columns[7][0] && WrxTextEqual(row.columns[7], pszKey)) {
            if (pwTrayNumber)
                *pwTrayNumber = row.wTrayNumber;
            if (extra)
                std::memcpy(extra, row.extra, 128);
            return TRUE;
        }
    }
    return FALSE;
}

// Clears the three outputs before anything else, so they are defined even when the file is null or
// the section is missing. TRUE tells that the section was found.
BOOL ReadRangeSection(WrxFile* pFile, LPCSTR pszSection, LONG out[3])
{
    out[0] = out[1] = out[2] = 0;
    const DWORD s = pFile ? FindWrxSection(pFile, pszSection) : 0;
    if (!s)
        return FALSE;
    LONG t[3] = {};
    // The three numbers lie directly behind the section header and the list header, which is why
    // both sizes are added to the section's offset.
    ReadWrxRange(pFile, s + sizeof(WrxSection) + sizeof(WrxList), t);
    out[0] = t[0], out[1] = t[1], out[2] = t[2];
    return TRUE;
}

// Loads the lists in an order that matters. The tray table is reset first, trays and ALL_InTray
// come before the lists that look trays up, and both paper lists come before the tab and per-page
// lists that borrow from them. The global tray table afterwards reflects the file loaded last. A
// null file or model does nothing.
void ReadFeatureSectionLists(WrxFile* f, UiDeviceModel* m)
{
    if (!f || !m)
        return;
    ResetInTrayTable();
    using R = Rule;
    constexpr Rec O = Rec::Option, E = Rec::Entry;
    read_paper_size(f, m);
    read_out_paper_size(f, m);
    read_media_type(f, m);
    read_in_tray(f, m);
    read_all_in_tray(f);
    read_media_type_list_tray(f, m);
    extra_long(f, m, m->pOutputTray, {"OutputTray", O, R::File, nullptr, true, false, false});
    read_media_weight(f, m);
    extra(f, m, m->pMediaColor, {"MediaColor", O, R::File, nullptr, true, false, false});
    read_resolution(f, m);
    extra(f, m, m->pCombination, {"Combination", O, R::File, nullptr, false, false, false});
    extra_long(f, m, m->pFolding, {"Folding", O, R::File, nullptr, false, false, false});
    params(f, m, m->pHolePunch, {"HolePunch", O, R::File, nullptr, true, false, false});
    longest(f, m, m->pOutputOrder, {"OutputOrder", O, R::File, nullptr, true, false, false});
    extra(f, m, m->pPerPageListPrintType, {"PerPageListPrintType", O, R::File, nullptr, true, false, false});
    read_per_page_out_paper(f, m);
    extra(f, m, m->pMediaPrePunched, {"MediaPrePunched", O, R::File, nullptr, true, false, false});
    params(f, m, m->pStaple, {"Staple", O, R::File, nullptr, true, false, false});
    extra(f, m, m->pPerPageListStaple, {"PerPageListStaple", O, R::File, nullptr, true, false, false});
    extra_long(f, m, m->pProf_Location, {"Prof_Location", O, R::File, nullptr, true, false, false});
    extra_long(f, m, m->pOvlForm_Location, {"OvlForm_Location", O, R::File, nullptr, true, false, false});
    extra_long(f, m, m->pOutputMethod, {"OutputMethod", O, R::File, nullptr, true, false, false});
    // These eight lists get their values through InTrayTable, so they have to stay below
    // read_all_in_tray to see this file's tray codes.
    plain(f, m, m->pFCoverTray, {"FCoverTray", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pBCoverTray, {"BCoverTray", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pSeparatePageTray, {"SeparatePageTray", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pOHPIntTray, {"OHPIntTray", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pPIFrontCover, {"PIFrontCover", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pPIBackCover, {"PIBackCover", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pBannerPageTray, {"BannerPageTray", E, R::Tray, nullptr, true, false, false});
    plain(f, m, m->pPerPageListPaperSrc, {"PerPageListPaperSrc", E, R::Tray, nullptr, true, false, false});
    read_tab_paper(f, m);
    read_collate(f, m);
    extra_long(f, m, m->pOHP_Interleave, {"OHP_Interleave", O, R::File, nullptr, true, false, false});
    // The only list that ends at a record without a key offset. All the others take every record
    // the count announces.
    extra_long(f, m, m->pPaperArrangement, {"PaperArrangement", O, R::File, nullptr, true, false, true});
    plain(f, m, m->pBindingEdge_MFP, {"BindingEdge_MFP", E, R::Static, kBindingEdgeMFP, true, false, false});
    read_pb_cover_tray(f, m);
    extra_long(f, m, m->pFeedDirection, {"FeedDirection", O, R::File, nullptr, true, false, false});
    extra_long(f, m, m->pPerPageListFeedDirection, {"PerPageListFeedDirection", O, R::File, nullptr, true, false, false});
    extra(f, m, m->pPerPageListGlossyMode, {"PerPageListGlossyMode", O, R::File, nullptr, true, false, false});
    read_pb_cover_size(f, m);
    plain(f, m, m->pFCover, {"FCover", E, R::Static, kFCover, true, false, false});
    plain(f, m, m->pBCover, {"BCover", E, R::Static, kBCover, true, false, false});
    // The save-to-disk choices carry no extra text of their own.
    extra_long(f, m, m->pHDDSave, {"HDDSave", O, R::Position, nullptr, false, false, false});
    // read_list has copied the record's extra text by now, so it is blanked row by row. Stepping
    // with ++r works because all rows have this one type, and the null test covers an absent
    // section.
    for (ExtraLongOptionItem* r = reinterpret_cast<ExtraLongOptionItem*>(m->pHDDSave); r && r->key[0]; ++r)
        std::memset(r->extra, 0, sizeof r->extra);
    struct StaticList {
        const char* section;
        // A pointer to member, so that one loop can fill a different field of the model for each
        // section.
        OptionItem* UiDeviceModel::*field;
        const StaticOption* table;
    };
    const StaticList kStatic[] = {
        {"RGBConversion", &UiDeviceModel::pRGBConversion, kRGBConversion},
        {"RGBRender_Image", &UiDeviceModel::pRGBRender_Image, kRGBRenderImage},
        {"RGBRender_Graph", &UiDeviceModel::pRGBRender_Graph, kRGBRenderGraph},
        {"RGBRender_Text", &UiDeviceModel::pRGBRender_Text, kRGBRenderText},
        {"ColAdj_ScrImage", &UiDeviceModel::pColAdj_ScrImage, kColAdjScrImage},
        {"ColAdj_ScrTextGraph", &UiDeviceModel::pColAdj_ScrTextGraph, kColAdjScrTextGraph},
        {"MonoScrImg", &UiDeviceModel::pMonoScrImg, kMonoScrImg},
        {"MonoScrTxt", &UiDeviceModel::pMonoScrTxt, kMonoScrTxt},
        {"UseICCU", &UiDeviceModel::pUseICCU, kUseICCU},
        {"MonoToneCrvImg", &UiDeviceModel::pMonoToneCrvImg, kMonoToneCrvImg},
        {"MonoToneCrvTxt", &UiDeviceModel::pMonoToneCrvTxt, kMonoToneCrvTxt},
        {"MonoKeepTxtDensity", &UiDeviceModel::pMonoKeepTxtDensity, kMonoKeepTxtDensity},
    };
    // The file supplies key and name, but its own value is ignored in favour of the table's. A key
    // missing from the table keeps its row with value 0.
    for (const StaticList& s : kStatic)
        plain(f, m, m->*s.field, {s.section, O, R::Static, s.table, true, false, false});
    extra_long(f, m, m->pStapleWidth, {"StapleWidth", O, R::File, nullptr, true, false, false});
    extra_long(f, m, m->pPerPageListStapleWidth, {"PerPageListStapleWidth", O, R::File, nullptr, true, false, false});
    plain(f, m, m->pImageShiftPOD_PageSet, {"ImageShiftPOD_PageSet", O, R::Static, kImageShiftPODPageSet, true, false, false});
}


// Reports each section, key and value of the compiled-in tables to fn, in table order, without
// needing a file. ctx is handed through unread, and fn must not be null.
void ForEachReaderStaticKey(void (*fn)(void* ctx, const char* section, const char* key, LONG value), void* ctx)
{
    // Repeats the pairing of sections and tables used in ReadFeatureSectionLists. The two have to
    // be changed together, or the keys reported here will differ from those the readers apply.
    const struct {
        const char* section;
        const StaticOption* table;
    } kTables[] = {
        {"BindingEdge_MFP", kBindingEdgeMFP}, {"FCover", kFCover}, {"BCover", kBCover},
        {"RGBConversion", kRGBConversion}, {"RGBRender_Image", kRGBRenderImage},
        {"RGBRender_Graph", kRGBRenderGraph}, {"RGBRender_Text", kRGBRenderText},
        {"ColAdj_ScrImage", kColAdjScrImage}, {"ColAdj_ScrTextGraph", kColAdjScrTextGraph},
        {"MonoScrImg", kMonoScrImg}, {"MonoScrTxt", kMonoScrTxt}, {"UseICCU", kUseICCU},
        {"MonoToneCrvImg", kMonoToneCrvImg}, {"MonoToneCrvTxt", kMonoToneCrvTxt},
        {"MonoKeepTxtDensity", kMonoKeepTxtDensity}, {"ImageShiftPOD_PageSet", kImageShiftPODPageSet},
    };
    for (const auto& t : kTables)
        for (const StaticOption* o = t.table; o->key; ++o)
            fn(ctx, t.section, o->key, o->value);
}
