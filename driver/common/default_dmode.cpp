// Builds the default private block and per-page row from the description's defaults.
#include "common/default_dmode.h"

#include <algorithm>
#include <cstring>

#include "common/default_dmode_tables.h"
#include "common/feature_trays.h"
#include "common/font_substitution.h"
#include "common/locale_numbers.h"
#include "common/paper_limits.h"

namespace dmode {

namespace {

// The first 16 bytes of a section's default record: key offset at 0, value at 12. False when
// the section or its default is missing; a record that cannot be read counts as zeros.
bool default_head(WrxFile* f, LPCSTR section, BYTE head[16])
{
    std::memset(head, 0, 16);
    const DWORD s = FindWrxSection(f, section);
    WrxList list{};
    // A dwDefault of 0 means the section names no default record, which is different from a
    // default whose value is 0.
    if (!s || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list) || !list.dwDefault) return false;
    ReadWrxFile(f, head, 16, list.dwDefault);
    return true;
}

// Copies the bytes out because a record offset need not be aligned for a LONG.
LONG i32_at(const BYTE* p, size_t at)
{
    LONG v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}

// The default key, at most 126 characters.
bool default_key(WrxFile* f, LPCSTR section, char (&key)[128])
{
    // An empty key counts as no default, so the callers leave their fields alone.
    return GetWrxDefaultKey(f, section, key, sizeof key) && key[0];
}

// True when the section exists, its header can be read and its WRX_SECTION_APPLIES flag is set; a
// missing section reads as not set.
bool flag_set(WrxFile* f, LPCSTR section)
{
    WrxSection s{};
    const DWORD at = FindWrxSection(f, section);
    return at && ReadWrxSectionHeader(f, at, &s) && (s.dwFlags & WRX_SECTION_APPLIES);
}

using Row = devmodel::OptionHead;

// The caller must have checked cbRow first: a row size of 0 would give the same row back and the
// walk would not end.
const Row* next_row(const Row* r)
{
    return reinterpret_cast<const Row*>(reinterpret_cast<const BYTE*>(r) + r->cbRow);
}

// A model list is walked by its rows' own size; a row claiming less than its head ends it.
const Row* find_model_row(const Row* list, LPCSTR key)
{
    for (const Row* r = list; r && r->szKey[0] && r->cbRow >= sizeof(Row); r = next_row(r)) {
        // A key may fill its 32 bytes without a NUL, so the comparison runs on a copy with its own
        // terminator.
        char k[33];
        std::memcpy(k, r->szKey, 32);
        k[32] = 0;
        if (devmodel::EqualNoCase(k, key)) return r;
    }
    return nullptr;
}

// The row is a plain byte image addressed by field offset. memcpy copes with fields that are not
// aligned; the caller must see that off + cb stays inside the image.
void row_put(PerPageRowImage* row, WORD off, const void* p, size_t cb) { std::memcpy(row->ab + off, p, cb); }
// The width of the helper must match the field at that offset: a 2-byte write to a 4-byte field
// would leave its upper half as it was.
void row_i32(PerPageRowImage* row, WORD off, LONG v) { row_put(row, off, &v, 4); }
void row_i16(PerPageRowImage* row, WORD off, SHORT v) { row_put(row, off, &v, 2); }
void row_u16(PerPageRowImage* row, WORD off, WORD v) { row_put(row, off, &v, 2); }
void row_u8(PerPageRowImage* row, WORD off, BYTE v) { row->ab[off] = v; }

// Cuts the text to N - 1 characters and terminates it. Characters of an older, longer text may
// remain behind the new NUL.
template <size_t N>
void copy_text(WCHAR (&dst)[N], const WCHAR* src)
{
    if (!src[0]) return;   // an empty text leaves the field
    size_t i = 0;
    for (; i < N - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

LONG clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// Fills the caller's block and row in place. A field whose rule finds no default keeps the value
// it had on entry, so the caller's starting values matter. It holds references to the source's
// model and the block, and must not outlive either.
class Builder {
public:
    Builder(const DefaultBuildSource& src, OEMDEV& b, PerPageRowImage* row) : f_(src.pFile), m_(src.model), b_(b), row_(row) {}
    void run(const DefaultBuildSource& src);

private:
    // Narrowing assignment of the rule families into a field of any integer width.
#define SET_BY(rule, section, field)                                       \
    do {                                                                   \
        LONG v_ = 0;                                                       \
        if (rule(f_, section, &v_)) field = static_cast<decltype(field)>(v_); \
    } while (0)
// Value at offset 12 of the section's default record.
#define R(section, field) SET_BY(GetWrxRecordDefault, section, field)
// Third number of the section's range. This succeeds as soon as the section exists, so the field
// may be set to 0.
#define G(section, field) SET_BY(GetWrxRangeDefault, section, field)
// The section's default key, turned into a number by the built-in option table.
#define V(section, field) SET_BY(GetWrxTableDefault, section, field)
// The section's default key, looked up in the model's own list. Without that list, or without the
// key in it, the field is left alone.
#define M(section, list, field)                                                           \
    do {                                                                                  \
        LONG v_ = 0;                                                                      \
        if (GetWrxModelListDefault(f_, section, m_.list, &v_)) field = static_cast<decltype(field)>(v_); \
    } while (0)
#define T(section, field)                                                   \
    do {                                                                    \
        SHORT v_ = 0;                                                       \
        if (GetWrxDefaultTray(f_, section, &v_, codes())) field = v_;       \
    } while (0)

    // Null while the model view has no tray codes of its own; the code below then uses the code
    // held in the built-in tray rows.
    const SHORT* codes() const { return m_.bTrayCodes ? m_.anTrayCodes : nullptr; }
    // One switch chooses the inch scale, thousandths or hundredths, for the user paper sizes of
    // both the block and the row, so they agree with one another.
    LONG inch(LONG v) const { return m_.bPaperFigureMFP ? MmToThousandthInch(v) : MmToHundredthInch(v); }

    void paper(LPCSTR countryKey);
    void out_paper();
    void weight_unit();
    void watermark();
    void resolution();
    void copy_protect();
    void binding_edge();
    void fill_tray_paper_types();
    void paper_arrangement();
    void location(LPCSTR section, const Row* list, bool profile);

    WrxFile* f_;
    const DefaultModelView& m_;
    OEMDEV& b_;
    PerPageRowImage* row_;
};

// Chooses the paper record by the country's key if the list has it, else by the list's default. A
// key that matches nothing is therefore not an error. With neither, the paper fields stay as they
// were.
void Builder::paper(LPCSTR countryKey)
{
    const DWORD s = FindWrxSection(f_, "PaperSize");
    WrxList list{};
    if (!s || !ReadWrxListHeader(f_, s + sizeof(WrxSection), &list)) return;
    char key[128] = {};
    // The array starts as zeros and at most 127 characters are copied, so the last byte remains
    // the terminator.
    if (countryKey) std::strncpy(key, countryKey, 127);
    DWORD chosen = 0;
    if (key[0]) {
        // With an image in memory, the count is limited to the 4-byte offsets that fit between the
        // table and the image's end: a table at 960 in an image of 1000 bytes has room for 10.
        // Without an image, the failed read in the loop ends the walk instead.
        const DWORD room = f_->pbImage && list.dwTable < f_->cbImage ? (f_->cbImage - list.dwTable) / 4 : 0;
        const DWORD c = f_->pbImage ? (list.dwCount < room ? list.dwCount : room) : list.dwCount;
        for (DWORD i = 0; i < c && !chosen; ++i) {
            DWORD off = 0, keyOff = 0;
            if (!ReadWrxDword(f_, list.dwTable + i * 4, &off)) break;
            char k[WRX_MAX_STRINGA + 1] = {};
            // The first DWORD of a record is the offset of its key text. A record whose key cannot
            // be read is passed over, and the first match ends the loop.
            if (ReadWrxDword(f_, off, &keyOff) && ReadWrxStringA(f_, keyOff, k, sizeof k) && devmodel::EqualNoCase(k, key))
                chosen = off;
        }
    }
    if (!chosen) chosen = list.dwDefault;
    if (!chosen) return;
    // 152 bytes reach just to the end of the last margin, which starts at 148.
    BYTE rec[152] = {};
    ReadWrxFile(f_, rec, sizeof rec, chosen);
    // A paper record keeps its value at 16, not at 12 as default_head expects, so R cannot be used
    // for this section.
    b_.nPaperSize = SHORT(i32_at(rec, 16));
    b_.sizPaper = {SHORT(i32_at(rec, 24)), SHORT(i32_at(rec, 28))};
    b_.rcMargin = {SHORT(i32_at(rec, 136)), SHORT(i32_at(rec, 140)), SHORT(i32_at(rec, 144)), SHORT(i32_at(rec, 148))};
}

// Must run after paper(): a default of kOutSameAsInput copies the size that paper() stored.
void Builder::out_paper()
{
    const DWORD s = FindWrxSection(f_, "OutPaperSize");
    WrxList list{};
    if (!s || !ReadWrxListHeader(f_, s + sizeof(WrxSection), &list) || !list.dwDefault) return;
    WrxOutPaperRecord rec{};
    ReadWrxFile(f_, &rec, sizeof rec, list.dwDefault);
    b_.nOutPaperSize = SHORT(rec.lValue);
    if (rec.lValue == kOutSameAsInput)
        b_.sizOutPaper = b_.sizPaper;
    else
        b_.sizOutPaper = {SHORT(rec.lWidth), SHORT(rec.lLength)};
}

// Stored only if FindWeightUnit knows the key, so an unknown unit name leaves the block's unit as
// it is.
void Builder::weight_unit()
{
    char key[128];
    BYTE unit = 0;
    if (default_key(f_, "MediaType_WeightUnitDoc", key) && FindWeightUnit(key, &unit)) b_.nWeightUnitDoc = unit;
}

// Looks for the record whose key equals the section's default key and copies its contents to
// WmkInfo. The walk goes on after a match, so with duplicate keys the last one decides. The none
// entry sets its list position and leaves WmkInfo alone.
void Builder::watermark()
{
    const DWORD s = FindWrxSection(f_, "Watermark");
    WrxList list{};
    char key[128];
    if (!s || !ReadWrxListHeader(f_, s + sizeof(WrxSection), &list) || !default_key(f_, "Watermark", key)) return;
    const bool none = devmodel::EqualNoCase(key, "WM_None");
    for (DWORD i = 0; i < list.dwCount; ++i) {
        DWORD off = 0;
        if (!ReadWrxDword(f_, list.dwTable + i * 4, &off)) break;   // a table past the file ends the walk
        BYTE rec[80] = {};
        ReadWrxFile(f_, rec, sizeof rec, off);
        char k[WRX_MAX_STRINGA + 1] = {};
        DWORD keyOff;
        std::memcpy(&keyOff, rec, 4);
        if (!ReadWrxStringA(f_, keyOff, k, sizeof k) || !devmodel::EqualNoCase(k, key)) continue;
        // The position counts from 0 in file order, including records that were passed over.
        b_.wWmkListPos = WORD(i);
        if (none) continue;
        // A sheet gives a document without a watermark on the entry it points at, whole, key included: a
        // default without the key would show there as a change the user never made.
        std::memset(b_.WmkInfo.szKey, 0, sizeof b_.WmkInfo.szKey);
        // One byte is held back from the copy, so the cleared field keeps its terminator even when
        // the key is cut.
        std::memcpy(b_.WmkInfo.szKey, k, std::min(std::strlen(k), sizeof b_.WmkInfo.szKey - 1));
        WCHAR text[WRX_MAX_STRINGW + 1];
        // An offset of 0 or a failed read gives an empty text, which copy_text takes as leave the
        // field alone.
        const auto read_text = [&](size_t at) {
            text[0] = 0;
            DWORD o;
            std::memcpy(&o, rec + at, 4);
            if (!o || !ReadWrxStringW(f_, o, text, WRX_MAX_STRINGW + 1)) text[0] = 0;
        };
        read_text(20);
        copy_text(b_.WmkInfo.szWmkTitle, text);
        read_text(32);
        copy_text(b_.WmkInfo.szWmkStr, text);
        read_text(44);
        copy_text(b_.WmkInfo.szFontName, text);
        b_.WmkInfo.nStyle = SHORT(i32_at(rec, 48));
        b_.WmkInfo.wSize = WORD(i32_at(rec, 52));
        b_.WmkInfo.crColor = i32_at(rec, 56);
        // A device without colour gets mid grey, 128 in each channel, whatever the record says.
        // run() may replace it with a grey worked out from the density.
        if (!m_.bColorDevice) b_.WmkInfo.crColor = 0x808080;
        b_.WmkInfo.nAngle = SHORT(i32_at(rec, 60));
        b_.WmkInfo.ptWmkPos = {i32_at(rec, 64), i32_at(rec, 68)};
        b_.WmkInfo.wFrame = WORD(i32_at(rec, 72));
    }
}

// Stores the position of the default entry together with its figures, all from the same record so
// that they agree. Unlike watermark(), it stops at the first match.
void Builder::resolution()
{
    const DWORD s = FindWrxSection(f_, "Resolution");
    WrxList list{};
    char key[128];
    if (!s || !ReadWrxListHeader(f_, s + sizeof(WrxSection), &list) || !default_key(f_, "Resolution", key)) return;
    for (DWORD i = 0; i < list.dwCount; ++i) {
        DWORD off = 0;
        if (!ReadWrxDword(f_, list.dwTable + i * 4, &off)) break;
        WrxResolutionRecord rec{};
        ReadWrxFile(f_, &rec, sizeof rec, off);
        char k[WRX_MAX_STRINGA + 1] = {};
        if (!ReadWrxStringA(f_, rec.dwKey, k, sizeof k) || !devmodel::EqualNoCase(k, key)) continue;
        b_.byResolution = BYTE(i);
        b_.nResoH = SHORT(rec.lResoH);
        b_.nResoV = SHORT(rec.lResoV);
        b_.nResoHV = SHORT(rec.lResoHV);
        // Depths of 1 and 24 are kept; another value, such as 8 or the 0 of an unread record,
        // becomes 24.
        b_.nBitsPixel = (rec.lBitsPerPixel == 1 || rec.lBitsPerPixel == 24) ? SHORT(rec.lBitsPerPixel) : SHORT(24);
        return;
    }
}

// nCopyProtect 256 has its own two settings and returns early. Other models take the stamp choice
// if their dialog type is 3, then the shared pattern and position settings.
void Builder::copy_protect()
{
    if (m_.nCopyProtect == 256) {
        V("CPDE_String", b_.nFixedStamp);
        V("CPDE_Pattern", b_.nBackPattern);
        // The driver draws the protect text itself, so its editor offers a face and starts on one.
        copy_text(b_.szCPFontName, u"Arial");
        return;
    }
    if (m_.nCopyProtect_DlgType == 3) {
        LONG v = 0;
        BYTE registered = 0;
        if (GetWrxTableDefault(f_, "CPE_StringTYPE3_op", &v, &registered)) {
            // The table entry's registered flag decides which field takes the number: nRecordStamp
            // with nStampType 1, or nFixedStamp with nStampType 0. The number means nothing
            // without the type beside it.
            if (registered) {
                b_.nStampType = 1;
                b_.nRecordStamp = BYTE(v);
            } else {
                b_.nStampType = 0;
                b_.nFixedStamp = BYTE(v);
            }
        }
    }
    // This and CSE_CP_Pattern below both write nBackPattern; if a description has defaults for
    // both, the later one stays.
    V("CPE_CP_Pattern", b_.nBackPattern);
    V("HFE_HeaderPosition", b_.nHFE_HeaderPos);
    V("HFE_FooterPosition", b_.nHFE_FooterPos);
    V("CopyProtect_op", b_.nCSE_CopyProtectOp);
    V("CSE_CP_Pattern", b_.nBackPattern);
}

// Reads b_.nOrientation, which is not set in this build, so the caller must have filled it in the
// block beforehand.
void Builder::binding_edge()
{
    if (m_.bBindingEdge4Bind) {
        // These starting values stand when a section has no usable default, since the result of
        // the two calls is ignored.
        LONG portrait = 0, landscape = 2;
        GetWrxTableDefault(f_, "BindingEdge_PRN_Portrait", &portrait);
        GetWrxTableDefault(f_, "BindingEdge_PRN_Landscape", &landscape);
        b_.nBinding = BYTE(b_.nOrientation == 1 ? portrait : landscape);
        return;
    }
    // Brings the old value into 14-17 before the rule runs, so a missing default still leaves a
    // value in range: 3 becomes 14, while 16 stays.
    if (b_.nBinding < 14 || b_.nBinding > 17) b_.nBinding = 14;
    V("BindingEdge_MFP", b_.nBinding);
}

// Gives up to 17 trays the paper properties of the automatic entry. It must run after the media
// rules, which fill nMediaType and PTInfoAuto. The automatic tray itself is skipped and takes no
// slot in PTInfoEach, so k counts stored trays and not list rows.
void Builder::fill_tray_paper_types()
{
    UINT cRows = 0;
    const InTrayRow* rows = InTrayRows(&cRows);
    // The first tray row stands for automatic choice. Its code comes from the same source as the
    // list values it is compared with: the model's codes if present, else the built-in ones.
    const LONG autoCode = codes() ? codes()[0] : rows[0].code;
    const Row* r = m_.pInTray;
    for (int k = 0; k < 17 && r; ++k) {
        while (r && r->szKey[0] && r->cbRow >= sizeof(Row) && r->nValue == autoCode) r = next_row(r);
        // Tested again because the skipping loop may have stopped at the end of the list. Entries
        // from k on then keep their old contents.
        if (!r || !r->szKey[0] || r->cbRow < sizeof(Row)) break;
        PTInfo& e = b_.PTInfoEach[k];
        std::memset(e.szKey, 0, sizeof e.szKey);
        std::memcpy(e.szKey, r->szKey, 31);
        e.nValue = r->nValue;
        e.nPaperType2 = b_.nMediaType;
        e.nPaperWeight = b_.PTInfoAuto.nPaperWeight;
        e.nPaperColor = b_.PTInfoAuto.nPaperColor;
        std::memcpy(e.tcPaperColorName, b_.PTInfoAuto.tcPaperColorName, sizeof e.tcPaperColorName);
        e.tcPaperColorName[127] = 0;
        e.nPaperPrePunched = b_.PTInfoAuto.nPaperPrePunched;
        r = next_row(r);
    }
}

void Builder::paper_arrangement()
{
    if (!m_.bPaperArrangement || !m_.pPaperArrangement) return;
    LONG v = 0;
    // A default of 0 is not stored, so the block's earlier value survives it.
    if (GetWrxRecordDefault(f_, "PaperArrangement", &v) && v != 0) b_.bPaperArrangement = BYTE(v);
}

// One value with two targets: the overlay source type, or the source type of all five profiles
// when profile is true.
void Builder::location(LPCSTR section, const Row* list, bool profile)
{
    LONG v = 0;
    if (!GetWrxModelListDefault(f_, section, list, &v)) return;
    if (!profile) {
        b_.dwOvlSrcType = v;
        return;
    }
    b_.CharRGBSc.dwSrcType = b_.ImageRGBSc.dwSrcType = b_.GraphRGBSc.dwSrcType = v;
    b_.SimProfile.dwSrcType = b_.DestProfile.dwSrcType = v;
}

// The order of the steps is part of the result. Later steps copy fields that earlier ones set, and
// some fields are written twice so that a more specific default replaces a general one.
void Builder::run(const DefaultBuildSource& src)
{
    // 1, 2, 3: unit and papers.
    const BYTE unit = IsUSMeasureLocale();
    // Comes first because out_paper(), the user-defined sizes, the server paper and the row's user
    // paper all derive from sizPaper.
    paper(src.pszCountryKey);
    out_paper();
    // 4-7: media and copies.
    R("MediaType", b_.nMediaType);
    // Copied even when the rule found nothing, so the automatic tray entry agrees with whatever
    // media type the block holds.
    b_.PTInfoAuto.nPaperType2 = b_.nMediaType;
    weight_unit();
    R("MediaWeight", b_.PTInfoAuto.nPaperWeight);
    R("MediaColor", b_.PTInfoAuto.nPaperColor);
    std::memset(b_.PTInfoAuto.tcPaperColorName, 0, sizeof b_.PTInfoAuto.tcPaperColorName);
    R("MediaPrePunched", b_.PTInfoAuto.nPaperPrePunched);
    R("InTray", b_.nDefaultSource);
    G("Copies", b_.nCopies);
    R("Collate", b_.bCollate);
    G("Zoom", b_.nScale);
    R("ZoomAuto", b_.bScaleAuto);
    // 8: the normalising hook does nothing.
    // 9: user-defined sizes follow the paper.
    b_.sizInUserDefPaperMM = b_.sizOutUserDefPaperMM = b_.sizPaper;
    // Converted from sizPaper even when paper() found no record; the sizes then follow the paper
    // the caller put in the block.
    b_.sizInUserDefPaperIN = {inch(b_.sizPaper.cx), inch(b_.sizPaper.cy)};
    b_.sizOutUserDefPaperIN = b_.sizInUserDefPaperIN;
    // 10: finishing.
    R("PaperOption1", b_.bPaperOption1);
    R("PaperOption2", b_.bPaperOption2);
    R("Staple", b_.nStapleMode);
    M("StapleWidth", pStapleWidth, b_.nStapleWidth);
    R("HolePunch", b_.nPunchNum);
    R("Folding", b_.nFoldingMode);
    R("Combination", b_.nLayoutMode);
    R("OutputTray", b_.nOutBin);
    R("OutputOrder", b_.nOutputMode);
    // 11: per-page row, first part.
    LONG v = 0;
    // v is shared by the rules written out below. Each one reads it under its own success test, so
    // a number left over from another section is not stored.
    if (GetWrxRecordDefault(f_, "PerPageListStaple", &v)) row_i16(row_, PPR_nStaple, SHORT(v));
    // The value is cut to 16 bits and then written as a 4-byte field: 70000 would be stored as
    // 4464.
    if (GetWrxRecordDefault(f_, "PerPageListStapleWidth", &v)) row_i32(row_, PPR_nStapleWidth, SHORT(v));
    {
        char key[128];
        if (default_key(f_, "PerPageListPaperSrc", key)) {
            SHORT tray = 0;
            // A default key that has no tray value writes 0, whereas a missing default key leaves
            // the row's source alone.
            row_i32(row_, PPR_nPaperSource, GetTrayValueByListKey("PerPageListPaperSrc", key, &tray, codes()) ? tray : 0);
        }
    }
    if (GetWrxRecordDefault(f_, "PerPageListPrintType", &v)) row_i32(row_, DRO_nPrintType, v);
    // This count is provisional: PerPageListPIInsert, read further down, writes the same field if
    // its section exists.
    if (GetWrxRangeDefault(f_, "PPSInsertPage", &v)) row_u16(row_, PPR_wInsertCount, WORD(v));
    // 12, 13: binding margins and duplex.
    if (GetWrxRangeDefault(f_, "BindShift_Front", &v)) {
        b_.nBindingUp = SHORT(v);
        // Adding 127, half the divisor, rounds positive values to the nearest unit: 10 gives
        // (10000 + 127) / 254 = 39. The inch figure is worked out from the stored SHORT, so the
        // pair agrees after narrowing.
        b_.nBindingUp_Inch = SHORT((LONG(b_.nBindingUp) * 10 * 100 + 127) / 254);
    }
    if (GetWrxRangeDefault(f_, "BindShift_Back", &v)) {
        b_.nBindingDown = SHORT(v);
        b_.nBindingDown_Inch = SHORT((LONG(b_.nBindingDown) * 10 * 100 + 127) / 254);
    }
    R("DoubleSides", b_.nDuplex);
    // 14: image shift; each inch twin from the value just stored.
#define SHIFT(section, field, twin)                                              \
    if (GetWrxRangeDefault(f_, section, &v)) {                                   \
        field = static_cast<decltype(field)>(v * 10);                            \
        twin = static_cast<decltype(twin)>(MmToThousandthInch(field));    \
    }
    // The description's number is stored times ten, so 5 becomes 50, and the twin is converted
    // from that 50. A section that is missing leaves both fields of the pair alone.
    SHIFT("ImgShiftPOD_FrontH", b_.ImgShiftFronSide.nX, b_.ImgShiftFronSide.nX_Inch)
    SHIFT("ImgShiftPOD_FrontV", b_.ImgShiftFronSide.nY, b_.ImgShiftFronSide.nY_Inch)
    SHIFT("ImgShiftPOD_FrontI", b_.ImgShiftFronSide.nInterval2, b_.ImgShiftFronSide.nInterval2_Inch)
    SHIFT("ImgShiftMFP_FrontI", b_.ImgShiftFronSide.nInterval, b_.ImgShiftFronSide.nInterval_Inch)
    SHIFT("ImgShiftMFP_FrontO", b_.ImgShiftFronSide.nOffset, b_.ImgShiftFronSide.nOffset_Inch)
    SHIFT("ImgShiftPOD_BackH", b_.ImgShiftBackSide.nX, b_.ImgShiftBackSide.nX_Inch)
    SHIFT("ImgShiftPOD_BackV", b_.ImgShiftBackSide.nY, b_.ImgShiftBackSide.nY_Inch)
    SHIFT("ImgShiftPOD_BackI", b_.ImgShiftBackSide.nInterval2, b_.ImgShiftBackSide.nInterval2_Inch)
    SHIFT("ImgShiftMFP_BackI", b_.ImgShiftBackSide.nInterval, b_.ImgShiftBackSide.nInterval_Inch)
    SHIFT("ImgShiftMFP_BackO", b_.ImgShiftBackSide.nOffset, b_.ImgShiftBackSide.nOffset_Inch)
#undef SHIFT
    M("ImageShiftPOD_PageSet", pImageShiftPODPageSet, b_.ImgShiftFronSide.bImgShiftPOD_Pageset);
    // 16: tab index tray, only for a key the model lists.
    {
        char key[128];
        // Both tests are needed: the built-in tray rows may know a key that this model does not
        // offer.
        if (default_key(f_, "TabIndexInfo", key) && find_model_row(m_.pTabIndexInfo, key)) {
            UINT c = 0;
            const InTrayRow* rows = InTrayRows(&c);
            for (UINT i = 0; i < c; ++i)
                if (devmodel::EqualNoCase(rows[i].key, key)) {
                    // FillTrayCodes stores the codes in the order of InTrayRows, so index i names
                    // the same tray in both arrays.
                    b_.nTabIndexInfo = codes() ? codes()[i] : rows[i].code;
                    break;
                }
        }
    }
    G("DivideFinish", b_.nPageLoopNum);
    G("BookletSplit_Unit", b_.nBookletSplitUnit);
    R("OHP_Interleave", b_.nOHPMode);
    T("FCoverTray", b_.nFrontCoverTray);
    T("BCoverTray", b_.nBackCoverTray);
    T("PIFrontCover", b_.CoverMFP.nPIFCoverTray);
    T("PIBackCover", b_.CoverMFP.nPIBCoverTray);
    T("OHPIntTray", b_.nOHPTray);
    G("PIFInsertPage", b_.CoverMFP.nPIFCoverNum);
    G("PIBInsertPage", b_.CoverMFP.nPIBCoverNum);
    location("OvlForm_Location", m_.pOvlFormLocation, false);
    // 21, 22: watermark and its grey.
    watermark();
    // Must follow watermark(), whose colour it replaces on a device without colour or when
    // nWatermarkColor is 2.
    if (!m_.bColorDevice || m_.nWatermarkColor == 2) {
        if (GetWrxRangeDefault(f_, "WM_TextDensity", &v)) {
            // A higher density gives a darker text: 55 gives g = 200, stored in all three channels
            // as 0xC8C8C8. The clamp keeps g within one byte, so it cannot spill into the next
            // channel.
            const LONG g = 255 - clamp(v, 0, 255);
            b_.WmkInfo.crColor = g + g * 256 + g * 65536;
        } else {
            // Reached when the section is missing. A section whose range cannot be read counts as
            // density 0 instead, which gives white.
            b_.WmkInfo.crColor = 0x808080;
        }
    }
    G("NME_StartNumber", b_.nNumberingStartNum);
    G("CPE_CP_Density", b_.nCPE_CP_Density);
    G("CPE_SS_Density", b_.nCPE_SS_Density);
    b_.DateTimePageNo.nPN_PrintCover = m_.nDateTimePage_DlgType == 1 ? 1 : 0;
    // 25-27: colour.
    R("SelectColor", b_.nColorMode);
    V("ColorSetting", b_.nColorMatch);
    V("Text_RGBColorMatch", b_.ColorChar.nColorChg);
    V("Text_Halftone", b_.ColorChar.nScreen);
    V("Text_RGBGray", b_.ColorChar.nMkBlack);
    V("Img_RGBColorMatch", b_.ColorImage.nColorChg);
    V("Img_Halftone", b_.ColorImage.nScreen);
    V("Img_RGBGray", b_.ColorImage.nMkBlack);
    {
        char key[128];
        // Another key than Graph_MatchImage gives 0, while a missing default leaves the field as
        // it was.
        if (default_key(f_, "Graphics", key)) b_.nColorGraphics = devmodel::EqualNoCase(key, "Graph_MatchImage") ? 1 : 0;
    }
    V("Graph_RGBColorMatch", b_.ColorGraphics.nColorChg);
    V("Graph_Halftone", b_.ColorGraphics.nScreen);
    V("Graph_RGBGray", b_.ColorGraphics.nMkBlack);
    resolution();
    V("RGBProf", b_.nCommonRGBColor);
    V("Text_RGBProf", b_.nCharRGBColor);
    V("Img_RGBProf", b_.nImageRGBColor);
    V("Graph_RGBProf", b_.nGraphicsRGBColor);
    location("Prof_Location", m_.pProfLocation, true);
    V("Text_Destination", b_.nCharDestColor);
    V("Img_Destination", b_.nImageDestColor);
    V("Graph_Destination", b_.nGraphDestColor);
    V("SimulationProf", b_.nSimProfileMode);
    V("DestinationProf", b_.nDestProfileMode);
    {
        char key[128];
        if (default_key(f_, "MatchPaperColor", key)) b_.bMatchPaperColor = devmodel::EqualNoCase(key, "MatchPaperColorON") ? 1 : 0;
    }
    V("Simu_CMYKGray", b_.nSimCMYKGray);
    M("NME_Density", pNMEDensity, b_.nNumberingDensity);
    R("Smoothing", b_.bSmoothing);
    R("Thinning", b_.bThinning);
    M("Smoothing_op", pSmoothingOp, b_.nSmoothing);
    M("Thinning_op", pThinningOp, b_.nThinning);
    M("ThinningArea", pThinningArea, b_.nThinningArea);
    V("EdgeType_op", b_.nEdgeType);
    copy_protect();
    G("Dnst_Density", b_.nMonoDensity);
    G("ColAdj_Brightness", b_.nMonoBrightness);
    G("ColAdj_Contrast", b_.nMonoContrast);
    R("Img_Edge", b_.bImageEdgeEnhance);
    R("Text_Edge", b_.bCharEdgeEnhance);
    R("Graph_Edge", b_.bGraphEdgeEnhance);
    R("EdgeType", b_.bEdgeType);
    V("PrintWithBlack_op", b_.nPrintBlack);
    R("AutoTrapping", b_.bAutoTrapping);
    if (GetWrxTableDefault(f_, "ColAdj_PureBlack", &v)) {
        // One setting feeds all four adjustment groups, so they start out equal. The fields take a
        // signed byte, which turns a value such as 200 into -56.
        const int8_t pb = int8_t(v);
        b_.ColorAdjustMFP.OthersAll.nPureBlack = pb;
        b_.ColorAdjustMFP.EachText.Others.nPureBlack = pb;
        b_.ColorAdjustMFP.EachPhoto.Others.nPureBlack = pb;
        b_.ColorAdjustMFP.EachEtcType2.Others.nPureBlack = pb;
    }
    // 37: the fixed substitution pairs; 38: no job control default.
    SetBuiltInFontSubstitution(&b_);
    // This target lies outside the block, behind an optional pointer in the model view;
    // DefaultModelViewOf leaves it null.
    if (m_.pnExcelJobCtrlDefault) *m_.pnExcelJobCtrlDefault = 0;
    R("RectOutMode", b_.bRectOutMode);
    R("ChkBlankRatio", b_.bChkBlankRatio);
    V("ChkBlankRatio_op", b_.nChkBlankRatio);
    binding_edge();
    // Compares what both shift rules left behind, so it has to come after them; two missing
    // sections compare the caller's own values.
    b_.bBindingSame = b_.nBindingUp == b_.nBindingDown ? 1 : 0;
    // 42, 43: fonts.
    {
        LONG dl = 0;
        // Download stays at 1 unless the section applies and its default key is in the built-in
        // table.
        b_.nFontDownLoad = (flag_set(f_, "FontDownload") && GetWrxTableDefault(f_, "FontDownload", &dl)) ? BYTE(dl) : 1;
        char key[128];
        // 0 needs all three conditions: the section applies, it has a default, and that default is
        // FontSubstituteON. Otherwise the result is 1.
        b_.nTTFont = (flag_set(f_, "FontSubstitute") && default_key(f_, "FontSubstitute", key) &&
                      devmodel::EqualNoCase(key, "FontSubstituteON")) ? 0 : 1;
    }
    b_.sizServerPaper = b_.sizInUserDefPaperMM;
    // Optional step: without a library name, the block keeps the built-in pairs set above.
    if (src.pszFontLib) {
        WrxFontSubList list{};
        LoadFontSubstitutionFromLibrary(&b_, src.hSelf, src.pszFontLib, WrxFontSubRecords(f_, &list));
    }
    // Placed here because the media type and the automatic entry it copies are final by now.
    fill_tray_paper_types();
    // 47: cover modes by who prints the front cover; each cover's choices by who prints it.
    b_.nFrontCoverMode = b_.nBackCoverMode = m_.bFCoverPrintByDriver ? 1 : 4;
    // Optional callback that is told, for each cover separately, whether the driver prints it.
    if (src.pfnCoverLists) src.pfnCoverLists(m_.bFCoverPrintByDriver, m_.bBCoverPrintByDriver);
    paper_arrangement();
    M("PBCoverTray", pPBCoverTray, b_.nCoverTray);
    M("OutlineArea", pOutlineArea, b_.nOutlineArea);
    // 50, 51: user papers of the per-page row and of the perfect-binding cover.
    row_u8(row_, DRO_byPPS_UserPaperUnit, unit);
    // The row's user paper follows the chosen paper. Width comes first and length 4 bytes later,
    // in both the metric and the inch field.
    row_i32(row_, PPR_sizPPS_UserPaperMM, b_.sizPaper.cx);
    row_i32(row_, PPR_sizPPS_UserPaperMM + 4, b_.sizPaper.cy);
    row_i32(row_, PPR_sizPPS_UserPaperIN, inch(b_.sizPaper.cx));
    row_i32(row_, PPR_sizPPS_UserPaperIN + 4, inch(b_.sizPaper.cy));
    b_.byPB_UserPaperUnit = unit;
    G("PB_UserPaper_Width", b_.sizPB_UserPaperMM.cx);
    G("PB_UserPaper_Length", b_.sizPB_UserPaperMM.cy);
    // Converted after both rules, so the inch size matches the metric one even if just one of the
    // two sections exists.
    b_.sizPB_UserPaperIN = {inch(b_.sizPB_UserPaperMM.cx), inch(b_.sizPB_UserPaperMM.cy)};
    if (GetWrxModelListDefault(f_, "PerPageListOutPaperSize", m_.pPerPageListOutPaperSize, &v))
        row_i16(row_, DRO_nOutPaperSize, SHORT(v));
    M("PBCoverSize", pPBCoverSize, b_.PBCoverPPFValue.nPPFIndex);
    G("CM_CornerLength", b_.nCM_CornerLength);
    G("CM_OffsetX", b_.nCM_OffsetX);
    G("CM_OffsetY", b_.nCM_OffsetY);
    R("CM_WithDuplex", b_.bCM_WithDuplex);
    M("CM_CornerType", pCMCornerType, b_.nCM_CornerType);
    M("CM_WithImposition", pCMWithImposition, b_.nCM_WithImposition);
    G("PIFInsertPage", b_.CoverMFP.nPIFCoverNum);
    G("PIBInsertPage", b_.CoverMFP.nPIBCoverNum);
    {
        char key[128];
        if (default_key(f_, "PrintPosition", key)) {
            // These comparisons are case-sensitive, unlike the key tests elsewhere in this build.
            // A key that is none of the three leaves the position unchanged.
            if (std::strcmp(key, "PrnPos_TopEdge") == 0) b_.nPrintPosition = 0;
            else if (std::strcmp(key, "PrnPos_Center") == 0) b_.nPrintPosition = 1;
            else if (std::strcmp(key, "PrnPos_BackEdge") == 0) b_.nPrintPosition = 2;
        }
    }
    // 56: per-page row, second part.
    if (GetWrxRangeDefault(f_, "PerPageListPIInsert", &v)) row_u16(row_, PPR_wInsertCount, WORD(v));
    if (GetWrxRecordDefault(f_, "PerPageListGlossyMode", &v)) row_i32(row_, PPR_nPPSGlossyMode, v);
    G("PPSRepeatIntervalNum", b_.nPPSRepeatIntervalNum);
    if (GetWrxRangeDefault(f_, "PerPageListCaptionSize", &v)) row_i32(row_, PPR_TabText_dwSize, SHORT(v));
    G("FCover_InsertPage", b_.FCoverInsertPageNum);
    G("BCover_InsertPage", b_.BCoverInsertPageNum);
    // The cast to BYTE keeps the low 8 bits, so the field gets 0-255: a value of -1 becomes 255.
    // The row's own feed direction below takes the full number.
    if (GetWrxRecordDefault(f_, "FeedDirection", &v)) b_.nFeedDirection = SHORT(BYTE(v));
    if (GetWrxRecordDefault(f_, "PerPageListFeedDirection", &v)) row_i32(row_, DRO_nFeedDirection, v);
    // Replaces the 1 or 4 set earlier from the print-by-driver flag, but only if the model's cover
    // list contains the default key.
    M("FCover", pFCover, b_.nFrontCoverMode);
    M("BCover", pBCover, b_.nBackCoverMode);
    R("TabPaperEjection", b_.nTabPaperEjection);
    R("PBCoverTriming", b_.bCoverTrim);
    R("HDDSave", b_.bHDDSave);
    R("PopupDocNameDlg", b_.bPopupDocNameDlg);
    M("ColAdj_ColConf", pColAdjColConf, b_.ColAdj_ColConfInfo.nIndex);
    M("RGBConversion", pRGBConversion, b_.nCCD_RGBConv);
    M("RGBRender_Image", pRGBRenderImage, b_.nCCD_RGBRender_Img);
    M("RGBRender_Graph", pRGBRenderGraph, b_.nCCD_RGBRender_Graph);
    M("RGBRender_Text", pRGBRenderText, b_.nCCD_RGBRender_Text);
    M("ColAdj_ScrImage", pColAdjScrImage, b_.nColAdj_ScrImage);
    M("ColAdj_ScrTextGraph", pColAdjScrTextGraph, b_.nColAdj_ScrTextGraph);
    R("AlternativeColor", b_.bCCD_AltCol);
    M("MonoScrImg", pMonoScrImg, b_.nMonoScrImg);
    M("MonoScrTxt", pMonoScrTxt, b_.nMonoScrTxt);
    M("UseICCU", pUseICCU, b_.nUseICCU);
    M("MonoToneCrvImg", pMonoToneCrvImg, b_.MonoToneCrvImg.nIndex);
    M("MonoToneCrvTxt", pMonoToneCrvTxt, b_.MonoToneCrvTxt.nIndex);
    M("MonoKeepTxtDensity", pMonoKeepTxtDensity, b_.nMonoKeepTxtDensity);
#undef SET_BY
#undef R
#undef G
#undef V
#undef M
#undef T
}

}  // namespace

// Returns true with 0 when the default record exists but cannot be read; on false, pValue is not
// written.
bool GetWrxRecordDefault(WrxFile* f, LPCSTR section, LONG* pValue)
{
    BYTE head[16];
    if (!f || !default_head(f, section, head)) return false;
    *pValue = i32_at(head, 12);
    return true;
}

// Here an existing section is enough for true, even if its range cannot be read and the value
// falls to 0. Callers cannot tell that case from a real 0.
bool GetWrxRangeDefault(WrxFile* f, LPCSTR section, LONG* pValue)
{
    const DWORD s = f ? FindWrxSection(f, section) : 0;
    if (!s) return false;
    LONG t[3] = {0, 0, 0};
    // The range follows directly after the section header and the list header.
    if (!ReadWrxRange(f, s + sizeof(WrxSection) + sizeof(WrxList), t)) t[2] = 0;   // unreadable: zeros
    *pValue = t[2];
    return true;
}

// The file supplies just the key; the number comes from the built-in table for the section, whose
// end is marked by a null key. On false neither output is written, so callers may preset their own
// fallback.
bool GetWrxTableDefault(WrxFile* f, LPCSTR section, LONG* pValue, BYTE* pbRegistered)
{
    char key[128];
    const BuiltInOption* t = FindBuiltInOptionTable(section);
    if (!f || !t || !default_key(f, section, key)) return false;
    for (; t->key; ++t)
        if (devmodel::EqualNoCase(t->key, key)) {
            *pValue = t->value;
            if (pbRegistered) *pbRegistered = t->bRegistered;
            return true;
        }
    return false;
}

// pList may be null for a model without such a list, which gives false like an unknown key does.
// The first row with the key decides.
bool GetWrxModelListDefault(WrxFile* f, LPCSTR section, const Row* pList, LONG* pValue)
{
    char key[128];
    if (!f || !pList || !default_key(f, section, key)) return false;
    const Row* r = find_model_row(pList, key);
    if (!r) return false;
    *pValue = r->nValue;
    return true;
}

// Stores one code per built-in tray row, in row order: the code loadedCode finds for the row's
// key, or the row's own code when it finds none.
void FillTrayCodes(DefaultModelView& v, bool (*loadedCode)(LPCSTR key, SHORT* pCode))
{
    UINT c = 0;
    const InTrayRow* rows = InTrayRows(&c);
    // Ties the literal 22 in the loop to the array's size, so changing one without the other stops
    // the build.
    static_assert(sizeof v.anTrayCodes / sizeof v.anTrayCodes[0] == 22);
    for (UINT i = 0; i < c && i < 22; ++i)
        if (!loadedCode(rows[i].key, &v.anTrayCodes[i])) v.anTrayCodes[i] = rows[i].code;
    // Set after the loop, as this flag is what makes Builder::codes() hand out the array.
    v.bTrayCodes = TRUE;
}

bool GetWrxDefaultTray(WrxFile* f, LPCSTR section, SHORT* pTray, const SHORT* pCodes)
{
    char key[128];
    return f && default_key(f, section, key) && GetTrayValueByListKey(section, key, pTray, pCodes);
}

// Without a file neither output is touched. With one, pBlk and pRow must both point to storage
// already holding starting values, since rules without a default leave fields as they are.
void BuildDefaultsInto(const DefaultBuildSource& src, OEMDEV* pBlk, PerPageRowImage* pRow)
{
    if (!src.pFile) return;
    Builder(src, *pBlk, pRow).run(src);
}

// A null model gives an all-zero view: no lists and no tray codes, so the rules that need a model
// list store nothing. The view points to rows taken from the model rather than copying them, so it
// should be used while the model's lists exist.
DefaultModelView DefaultModelViewOf(devmodel::UiDeviceModel* m)
{
    DefaultModelView v{};
    if (!m) return v;
    v.bPaperFigureMFP = m->bPaperSizeFigureMFP;
    v.bColorDevice = m->ColorDevice;
    v.nCopyProtect = m->CopyProtect;
    v.nCopyProtect_DlgType = m->CopyProtect_DlgType;
    v.bBindingEdge4Bind = m->BindingEdge;
    v.bPaperArrangement = m->PaperArrangement;
    v.nWatermarkColor = m->WatermarkColor;
    v.nDateTimePage_DlgType = m->DateTimePage_DlgType;
    v.bFCoverPrintByDriver = m->FCoverPrint;
    v.bBCoverPrintByDriver = m->BCoverPrint;
    v.pnExcelJobCtrlDefault = nullptr;   // this model keeps no job control default
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // FillTrayCodes takes. An empty key ends the tray table.
    FillTrayCodes(v, [](LPCSTR key, SHORT* pCode) {
        for (const devmodel::InTrayRow* t = devmodel::InTrayTable(); t->szTrayKey[0]; ++t)
            if (devmodel::EqualNoCase(t->szTrayKey, key)) {
                *pCode = SHORT(t->wSourceId);
                return true;
            }
        return false;
    });
    // For a list the model lacks, the builder expects a null pointer here and then skips the
    // settings that depend on it.
    v.pInTray = ListHead(m->pInTray);
    v.pPaperArrangement = ListHead(m->pPaperArrangement);
    v.pTabIndexInfo = ListHead(m->pTabIndexInfo);
    v.pOvlFormLocation = ListHead(m->pOvlFormLocation);
    v.pProfLocation = ListHead(m->pProfLocation);
    v.pStapleWidth = ListHead(m->pStapleWidth);
    v.pImageShiftPODPageSet = ListHead(m->pImageShiftPODPageSet);
    v.pNMEDensity = ListHead(m->pNMEDensity);
    v.pSmoothingOp = ListHead(m->pSmoothingOp);
    v.pThinningOp = ListHead(m->pThinningOp);
    v.pThinningArea = ListHead(m->pThinningArea);
    v.pPBCoverTray = ListHead(m->pPBCoverTray);
    v.pOutlineArea = ListHead(m->pOutlineArea);
    v.pPerPageListOutPaperSize = ListHead(m->pPerPageListOutPaperSize);
    v.pPBCoverSize = ListHead(m->pPBCoverSize);
    v.pCMCornerType = ListHead(m->pCMCornerType);
    v.pCMWithImposition = ListHead(m->pCMWithImposition);
    v.pFCover = ListHead(m->pFCover);
    v.pBCover = ListHead(m->pBCover);
    v.pColAdjColConf = ListHead(m->pColAdjColConf);
    v.pRGBConversion = ListHead(m->pRGBConversion);
    v.pRGBRenderImage = ListHead(m->pRGBRenderImage);
    v.pRGBRenderGraph = ListHead(m->pRGBRenderGraph);
    v.pRGBRenderText = ListHead(m->pRGBRenderText);
    v.pColAdjScrImage = ListHead(m->pColAdjScrImage);
    v.pColAdjScrTextGraph = ListHead(m->pColAdjScrTextGraph);
    v.pMonoScrImg = ListHead(m->pMonoScrImg);
    v.pMonoScrTxt = ListHead(m->pMonoScrTxt);
    v.pUseICCU = ListHead(m->pUseICCU);
    v.pMonoToneCrvImg = ListHead(m->pMonoToneCrvImg);
    v.pMonoToneCrvTxt = ListHead(m->pMonoToneCrvTxt);
    v.pMonoKeepTxtDensity = ListHead(m->pMonoKeepTxtDensity);
    return v;
}

}  // namespace dmode
