// Prints WRX files for people: every read goes through the driver's reader, every count and
// offset is checked against the file before it is followed, and damage is named, not followed.
#include "wrx_dump.h"
#include "wrx_codepage.h"

#include "common/model_file_damage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace wrxdump {
namespace {

// What the driver reads each section as. The file does not say; the readers know it by name.
enum class Kind { Pairs, Range, MinMax, Entries, Option, InTray, OutPaper, Resolution, Paper, TabPaper,
                  MachineInfo, Number, Commands, FontSub, UserFont, ColorCommands, Watermark, EditItem, Unknown };

struct KindName { Kind kind; const char* name; };
const KindName kKindNames[] = {
    {Kind::Pairs, "pairs"}, {Kind::Range, "range"}, {Kind::MinMax, "minmax"}, {Kind::Entries, "entries"},
    {Kind::Option, "option"}, {Kind::InTray, "intray"}, {Kind::OutPaper, "outpaper"},
    {Kind::Resolution, "resolution"}, {Kind::Paper, "paper"}, {Kind::TabPaper, "tabpaper"},
    {Kind::MachineInfo, "machineinfo"}, {Kind::Number, "number"}, {Kind::Commands, "commands"},
    {Kind::FontSub, "fontsub"}, {Kind::UserFont, "userfont"}, {Kind::ColorCommands, "colorcommands"},
    {Kind::Watermark, "watermark"}, {Kind::EditItem, "edititem"},
    {Kind::Unknown, "unknown"},
};

struct SectionKind { const char* section; Kind kind; };
const SectionKind kSectionKinds[] = {
    {"FeatureSetting", Kind::Pairs}, {"DevInfo", Kind::Pairs}, {"PaperSizeFigure", Kind::Pairs},
    {"UI_Encryption", Kind::Pairs}, {"RegistryKeySetting", Kind::Pairs}, {"PJL_Encryption", Kind::Pairs},
    {"Copies", Kind::Range}, {"UserPaper_Width", Kind::Range}, {"UserPaper_Length", Kind::Range},
    {"PB_UserPaper_Width", Kind::Range}, {"PB_UserPaper_Length", Kind::Range},
    {"NME_StartNumber", Kind::Range}, {"NME2_StartNumber", Kind::Range}, {"Dnst_Density", Kind::Range},
    {"ColAdj_Brightness", Kind::Range}, {"ColAdj_Contrast", Kind::Range},
    {"DPE_PageNumStartPage", Kind::Range}, {"DPE_PageNumStartNum", Kind::Range}, {"Zoom", Kind::Range},
    {"CPE_StartNumber", Kind::Range}, {"PIFInsertPage", Kind::Range}, {"PIBInsertPage", Kind::Range},
    {"PerPageNumber", Kind::Range}, {"PerPageListPIInsert", Kind::Range}, {"TABImageShift", Kind::Range},
    {"PerPageListCaptionSize", Kind::Range}, {"PPSRepeatIntervalNum", Kind::Range},
    {"FCover_InsertPage", Kind::Range}, {"BCover_InsertPage", Kind::Range},
    {"CM_CornerLength", Kind::Range}, {"CM_OffsetX", Kind::Range}, {"CM_OffsetY", Kind::Range},
    {"Chapter", Kind::Range},
    {"UserLongLengthPaper_Width", Kind::MinMax}, {"UserLongLengthPaper_Length", Kind::MinMax},
    {"UserLargePaper_Width", Kind::MinMax}, {"UserLargePaper_Length", Kind::MinMax},
    {"InTray", Kind::InTray}, {"ALL_InTray", Kind::InTray}, {"MediaType", Kind::InTray},
    {"Collate", Kind::InTray}, {"OutPaperSize", Kind::OutPaper}, {"Resolution", Kind::Resolution},
    {"PaperSize", Kind::Paper}, {"TabPaperPaperSize", Kind::TabPaper}, {"Watermark", Kind::Watermark}, {"MachineInfo", Kind::MachineInfo},
    {"ColorSettingCommand", Kind::ColorCommands},
    {"Country", Kind::Number},
    {"NME_Density", Kind::Entries}, {"MediaTypeList_Tray", Kind::Entries},
    {"PerPageListOutPaperSize", Kind::Entries}, {"FCoverTray", Kind::Entries},
    {"BCoverTray", Kind::Entries}, {"SeparatePageTray", Kind::Entries}, {"OHPIntTray", Kind::Entries},
    {"PIFrontCover", Kind::Entries}, {"PIBackCover", Kind::Entries}, {"BannerPageTray", Kind::Entries},
    {"PerPageListPaperSrc", Kind::Entries}, {"Smoothing_op", Kind::Entries},
    {"Thinning_op", Kind::Entries}, {"BindingEdge_MFP", Kind::Entries}, {"ThinningArea", Kind::Entries},
    {"PBCoverTray", Kind::Entries}, {"PBCoverSize", Kind::Entries}, {"FCover", Kind::Entries},
    {"BCover", Kind::Entries}, {"ColAdj_ColConf", Kind::Entries}, {"CM_CornerType", Kind::Entries},
    {"CM_WithImposition", Kind::Entries}, {"MessageStr", Kind::Entries}, {"Version", Kind::Entries},
    {"OutputTray", Kind::Option}, {"MediaType_WeightUnitDev", Kind::Option},
    {"MediaType_WeightUnitDoc", Kind::Option}, {"MediaWeight", Kind::Option}, {"MediaColor", Kind::Option},
    {"Combination", Kind::Option}, {"Folding", Kind::Option}, {"HolePunch", Kind::Option},
    {"OutputOrder", Kind::Option}, {"PerPageListPrintType", Kind::Option}, {"MediaPrePunched", Kind::Option},
    {"Staple", Kind::Option}, {"PerPageListStaple", Kind::Option}, {"Prof_Location", Kind::Option},
    {"OvlForm_Location", Kind::Option}, {"OutputMethod", Kind::Option}, {"JobRetention", Kind::Option},
    {"TabIndexInfo", Kind::Option}, {"OHP_Interleave", Kind::Option}, {"PaperArrangement", Kind::Option},
    {"DoubleSides", Kind::Option}, {"SelectColor", Kind::Option}, {"FeedDirection", Kind::Option},
    {"PerPageListFeedDirection", Kind::Option}, {"PerPageListGlossyMode", Kind::Option},
    {"OutlineArea", Kind::Option}, {"PrintPosition", Kind::Option}, {"HDDSave", Kind::Option},
    {"RGBConversion", Kind::Option}, {"RGBRender_Image", Kind::Option}, {"RGBRender_Graph", Kind::Option},
    {"RGBRender_Text", Kind::Option}, {"ColAdj_ScrImage", Kind::Option},
    {"ColAdj_ScrTextGraph", Kind::Option}, {"MonoScrImg", Kind::Option}, {"MonoScrTxt", Kind::Option},
    {"UseICCU", Kind::Option}, {"MonoToneCrvImg", Kind::Option}, {"MonoToneCrvTxt", Kind::Option},
    {"MonoKeepTxtDensity", Kind::Option}, {"ZoomAuto", Kind::Option}, {"StapleWidth", Kind::Option},
    {"PerPageListStapleWidth", Kind::Option}, {"ImageShiftPOD_PageSet", Kind::Option},
    {"XLFontSubList", Kind::FontSub}, {"XLUserDeviceFont", Kind::UserFont},
    // Edit-field input rules; items whose section is a range record in the sample stay out of this list.
    {"Paper_Name", Kind::EditItem}, {"SecurePrintId", Kind::EditItem}, {"SecPassword", Kind::EditItem},
    {"BoxFileName", Kind::EditItem}, {"BoxNum", Kind::EditItem},
    {"ImgShiftPrn_FrontH", Kind::EditItem}, {"ImgShiftPrn_FrontV", Kind::EditItem},
    {"ImgShiftPrn_BackH", Kind::EditItem}, {"ImgShiftPrn_BackV", Kind::EditItem}, {"RecipientUserName", Kind::EditItem},
    {"RecipientPassword", Kind::EditItem}, {"DepartmentName", Kind::EditItem}, {"DepartmentPassword", Kind::EditItem},
    {"PerPageEditListName", Kind::EditItem}, {"PerPageCaption", Kind::EditItem}, {"WM_String", Kind::EditItem},
    {"SaveEasy_Name", Kind::EditItem}, {"SaveEasy_Comment", Kind::EditItem}, {"DestPrinterName", Kind::EditItem},
    {"EncryptionKey_op", Kind::EditItem}, {"Prof_FileName", Kind::EditItem}, {"Prof_ProfName", Kind::EditItem},
    {"OvlForm_FileName", Kind::EditItem}, {"OvlForm_FormName", Kind::EditItem}, {"PBSpinWidth", Kind::EditItem},
    {"TABImageShiftValue", Kind::EditItem},
    {"CSE_Password", Kind::EditItem}, {"CPE_CP_Density", Kind::EditItem}, {"CPE_SS_Density", Kind::EditItem},
    {"CSE_CP_Density", Kind::EditItem},
    {"SnmpReadCommunityName", Kind::EditItem}, {"TRLSDriverUserPassword", Kind::EditItem},
    {"DocFileName", Kind::EditItem}, {"BoxName", Kind::EditItem}, {"BoxFolderName", Kind::EditItem},
    {"BoxFolderPassword", Kind::EditItem}, {"PaperColorName", Kind::EditItem}, {"PaperColorNameAuto", Kind::EditItem},
};

// What a model file cannot be without is the driver's own rule (common/model_file_damage.h).
using Required = RequiredModelSections;

bool same_name(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y)
            return false;
    }
    return *a == *b;
}

// Letter case aside, as the system compares file names.
bool ends_with_name(const std::string& path, const char* tail)
{
    const size_t n = std::strlen(tail);
    return path.size() >= n && same_name(path.c_str() + path.size() - n, tail);
}

const Required* required_sections(const std::string& path)
{
    return FindRequiredModelSections(path.c_str());
}

const char* kind_name(Kind k)
{
    for (const KindName& n : kKindNames)
        if (n.kind == k)
            return n.name;
    return "?";
}

// Fields of the records that the dumper prints by name; zero fields are left out.
enum class FType { StrA, StrW, I32, I32Array, Chars, Chars932 };
struct FieldDesc { const char* name; FType type; size_t offset; size_t count; };

const FieldDesc kOptionFields[] = {
    {"name", FType::StrW, offsetof(WrxOptionRecord, dwName), 0},
    {"value", FType::I32, offsetof(WrxOptionRecord, lValue), 0},
    {"extra", FType::Chars, offsetof(WrxOptionRecord, szExtra), 128},
};
const FieldDesc kInTrayFields[] = {
    {"name", FType::StrW, offsetof(WrxInTrayRecord, dwName), 0},
    {"value", FType::I32, offsetof(WrxInTrayRecord, lValue), 0},
    {"flag", FType::I32, offsetof(WrxInTrayRecord, lFlag), 0},
    {"extra", FType::Chars, offsetof(WrxInTrayRecord, szExtra), 128},
};
const FieldDesc kOutPaperFields[] = {
    {"name", FType::StrW, offsetof(WrxOutPaperRecord, dwName), 0},
    {"value", FType::I32, offsetof(WrxOutPaperRecord, lValue), 0},
    {"width", FType::I32, offsetof(WrxOutPaperRecord, lWidth), 0},
    {"length", FType::I32, offsetof(WrxOutPaperRecord, lLength), 0},
    {"name2", FType::StrW, offsetof(WrxOutPaperRecord, dwName2), 0},
    {"extra", FType::I32Array, offsetof(WrxOutPaperRecord, alExtra), 3},
};
const FieldDesc kResolutionFields[] = {
    {"name", FType::StrW, offsetof(WrxResolutionRecord, dwName), 0},
    {"xres", FType::I32, offsetof(WrxResolutionRecord, lResoH), 0},
    {"yres", FType::I32, offsetof(WrxResolutionRecord, lResoV), 0},
    {"reso", FType::I32, offsetof(WrxResolutionRecord, lResoHV), 0},
    {"bpp", FType::I32, offsetof(WrxResolutionRecord, lBitsPerPixel), 0},
};
// Records that only one section's reader knows, by offset.
const FieldDesc kPaperFields[] = {
    {"name", FType::StrW, 8, 0}, {"value", FType::I32, 16, 0}, {"width", FType::I32, 24, 0},
    {"length", FType::I32, 28, 0}, {"maxwidth", FType::I32, 32, 0}, {"maxlength", FType::I32, 36, 0},
    {"blocka_flag", FType::I32, 40, 0}, {"blocka", FType::I32Array, 44, 18},
    {"pairb_flag", FType::I32, 124, 0}, {"pairb", FType::I32Array, 128, 2},
    {"margins", FType::I32Array, 136, 4}, {"resmargins", FType::I32Array, 152, 30},
    {"moremargins", FType::I32Array, 272, 4}, {"margins_flag", FType::I32, 288, 0},
    {"resmargins_flag", FType::I32, 292, 0}, {"moremargins_flag", FType::I32, 296, 0},
    {"name2", FType::StrW, 308, 0}, {"text", FType::Chars, 312, 128}, {"half", FType::I32Array, 440, 3},
    {"halfkey", FType::Chars, 452, 32}, {"halfmore", FType::I32Array, 484, 3},
    {"halftext", FType::Chars, 496, 128}, {"blocke_flag", FType::I32, 624, 0},
    {"blocke", FType::I32Array, 628, 18}, {"countries", FType::I32Array, 700, 47},
    {"link2key", FType::Chars, 888, 32}, {"link2text", FType::Chars, 920, 128},
    {"link2", FType::I32Array, 1048, 4}, {"blockf", FType::I32Array, 1064, 18},
};
const FieldDesc kTabPaperFields[] = {
    {"name", FType::StrW, 8, 0}, {"value", FType::I32, 12, 0}, {"params", FType::I32Array, 16, 3},
    {"text", FType::Chars, 28, 20},
};
// The factory watermarks; the three flag bytes at 76 read as one little-endian word.
constexpr size_t kFactoryWatermarkRows = 20;
const FieldDesc kWatermarkFields[] = {
    {"title", FType::StrW, 20, 0}, {"text", FType::StrW, 32, 0}, {"font", FType::StrW, 44, 0},
    {"style", FType::I32, 48, 0}, {"size", FType::I32, 52, 0}, {"color", FType::I32, 56, 0},
    {"angle", FType::I32, 60, 0}, {"pos", FType::I32Array, 64, 2}, {"frame", FType::I32, 72, 0},
    {"flags", FType::I32, 76, 0},
};
const FieldDesc kEntryFields[] = {
    {"text8", FType::StrA, offsetof(WrxEntry, dwTextA), 0},
    {"text", FType::StrW, offsetof(WrxEntry, dwTextW), 0},
};
const FieldDesc kNumberFields[] = {{"value", FType::I32, 0, 0}};
const FieldDesc kUserFontFields[] = {{"enabled", FType::I32, 32, 0}};
const FieldDesc kFontSubFields[] = {{"face", FType::Chars932, 0, 32}, {"device", FType::Chars, 32, 32}};

template <size_t N>
std::vector<FieldDesc> fields(const FieldDesc (&a)[N]) { return std::vector<FieldDesc>(a, a + N); }

struct RecordShape {
    Kind kind;
    DWORD size;
    bool keyOffset;    // the first DWORD is the key's offset
    std::vector<FieldDesc> fields;
    bool keyInline = false;   // the record starts with its key, 32 bytes
};

const RecordShape* shape_of(Kind k)
{
    static const std::vector<RecordShape> shapes = {
        {Kind::Option, sizeof(WrxOptionRecord), true, fields(kOptionFields)},
        {Kind::InTray, sizeof(WrxInTrayRecord), true, fields(kInTrayFields)},
        {Kind::OutPaper, sizeof(WrxOutPaperRecord), true, fields(kOutPaperFields)},
        {Kind::Resolution, sizeof(WrxResolutionRecord), true, fields(kResolutionFields)},
        {Kind::Paper, 1136, true, fields(kPaperFields)},
        {Kind::TabPaper, 48, true, fields(kTabPaperFields)},
        {Kind::Watermark, 80, true, fields(kWatermarkFields)},
        {Kind::Entries, sizeof(WrxEntry), true, fields(kEntryFields)},
        {Kind::Number, 4, false, fields(kNumberFields)},
        {Kind::FontSub, 64, false, fields(kFontSubFields)},
        {Kind::UserFont, 36, false, fields(kUserFontFields), true},
    };
    for (const RecordShape& s : shapes)
        if (s.kind == k)
            return &s;
    return nullptr;
}

class Dumper {
public:
    // A quiet dumper walks and checks the same, and writes only its damage lines.
    Dumper(WrxFile* file, std::string* out, bool quiet = false, const Required* required = nullptr)
        : f_(file), out_(out), quiet_(quiet), required_(required)
    {
        // Without an image the size is asked of the reader: the first offset that reads nothing.
        if (f_->pbImage) {
            size_ = f_->cbImage;
            return;
        }
        DWORD lo = 0, hi = 0xFFFFFFFFu;
        BYTE b;
        while (lo < hi) {
            const DWORD mid = lo + (hi - lo) / 2;
            const DWORD n = ReadWrxFile(f_, &b, 1, mid);
            if (n == 1) lo = mid + 1; else hi = mid;
        }
        size_ = lo;
    }

    bool damaged() const { return damaged_; }

    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (quiet_)
            return;
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        *out_ += buf;
    }

    void damage(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        *out_ += "damage: ";
        *out_ += buf;
        *out_ += "\n";
        damaged_ = true;
    }

    // True when [offset, offset + cb) lies inside the file.
    bool inside(DWORD offset, unsigned long long cb) const { return offset + cb <= size_; }

    static void quote(std::string& s, const std::string& text)
    {
        s += '"';
        for (char c : text) {
            if (c == '"' || c == '\\') s += '\\';
            s += c;
        }
        s += '"';
    }

    // An 8-bit text at an offset, quoted, or the reason it cannot be shown.
    std::string text_a(DWORD offset, const char* what)
    {
        std::string s;
        if (offset == 0)
            return "-";
        if (!inside(offset, 1)) {
            damage("%s at 0x%x lies past the end (0x%x)", what, offset, size_);
            return "?";
        }
        char buf[WRX_MAX_STRINGA + 1] = {};
        if (!ReadWrxStringA(f_, offset, buf, sizeof buf)) {
            damage("%s at 0x%x has no terminator within %d bytes", what, offset, WRX_MAX_STRINGA + 1);
            return "?";
        }
        quote(s, buf);
        return s;
    }

    std::string text_w(DWORD offset, const char* what)
    {
        std::string s;
        if (offset == 0)
            return "-";
        if (!inside(offset, 2)) {
            damage("%s at 0x%x lies past the end (0x%x)", what, offset, size_);
            return "?";
        }
        WCHAR buf[WRX_MAX_LONGSTRINGW + 1] = {};
        if (!ReadWrxLongStringW(f_, offset, buf, WRX_MAX_LONGSTRINGW + 1))
            return "\"\"";
        std::string utf8;
        for (size_t i = 0; buf[i]; ++i) {
            DWORD c = buf[i];
            if (c >= 0xD800 && c <= 0xDBFF && buf[i + 1] >= 0xDC00 && buf[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (DWORD(buf[i + 1]) - 0xDC00);
                ++i;
            }
            if (c < 0x80) {
                utf8 += char(c);
            } else if (c < 0x800) {
                utf8 += char(0xC0 | (c >> 6)); utf8 += char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                utf8 += char(0xE0 | (c >> 12)); utf8 += char(0x80 | ((c >> 6) & 0x3F));
                utf8 += char(0x80 | (c & 0x3F));
            } else {
                utf8 += char(0xF0 | (c >> 18)); utf8 += char(0x80 | ((c >> 12) & 0x3F));
                utf8 += char(0x80 | ((c >> 6) & 0x3F)); utf8 += char(0x80 | (c & 0x3F));
            }
        }
        quote(s, utf8);
        return s;
    }

    static std::string chars(const BYTE* p, size_t cap)
    {
        std::string s;
        quote(s, std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), cap)));
        return s;
    }

    // A code page 932 text shown in UTF-8; bytes that do not convert are shown as they are.
    static std::string chars932(const BYTE* p, size_t cap)
    {
        std::string out;
        if (!wrxcp::convert("UTF-8", "CP932", std::string(reinterpret_cast<const char*>(p),
                                                         strnlen(reinterpret_cast<const char*>(p), cap)), &out))
            return chars(p, cap);
        std::string s;
        quote(s, out);
        return s;
    }

    static LONG i32(const BYTE* p) { LONG v; std::memcpy(&v, p, sizeof v); return v; }
    static DWORD u32(const BYTE* p) { DWORD v; std::memcpy(&v, p, sizeof v); return v; }

    void record_fields(const BYTE* rec, const std::vector<FieldDesc>& fs)
    {
        for (const FieldDesc& fd : fs) {
            const BYTE* p = rec + fd.offset;
            switch (fd.type) {
            case FType::StrA:
                if (u32(p)) print(" %s=%s", fd.name, text_a(u32(p), fd.name).c_str());
                break;
            case FType::StrW:
                if (u32(p)) print(" %s=%s", fd.name, text_w(u32(p), fd.name).c_str());
                break;
            case FType::I32:
                if (i32(p)) print(" %s=%d", fd.name, i32(p));
                break;
            case FType::I32Array: {
                size_t used = fd.count;
                while (used > 0 && i32(p + 4 * (used - 1)) == 0)
                    --used;
                if (used == 0)
                    break;
                print(" %s=", fd.name);
                for (size_t i = 0; i < used; ++i)
                    print(i ? ",%d" : "%d", i32(p + 4 * i));
                break;
            }
            case FType::Chars:
                if (p[0]) print(" %s=%s", fd.name, chars(p, fd.count).c_str());
                break;
            case FType::Chars932:
                if (p[0]) print(" %s=%s", fd.name, chars932(p, fd.count).c_str());
                break;
            }
        }
    }

    // The record-offset table of a list, checked against the file; empty when it cannot be trusted.
    std::vector<DWORD> table(DWORD count, DWORD tableOffset)
    {
        std::vector<DWORD> offsets;
        if (count == 0)
            return offsets;
        if (!inside(tableOffset, 4ull * count) || tableOffset == 0) {
            damage("list of %u records at table 0x%x reaches past the end (0x%x)", count, tableOffset, size_);
            return offsets;
        }
        offsets.resize(count);
        for (DWORD i = 0; i < count; ++i)
            ReadWrxDword(f_, tableOffset + 4 * i, &offsets[i]);
        return offsets;
    }

    void records(Kind kind, const std::vector<DWORD>& offsets, DWORD defaultOffset)
    {
        const RecordShape* shape = shape_of(kind);
        size_t watermarkRows = 0;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const DWORD at = offsets[i];
            if (at == 0 || !inside(at, shape->size)) {
                damage("record %zu at 0x%x is cut by the end (0x%x)", i, at, size_);
                continue;
            }
            std::vector<BYTE> rec(shape->size);
            ReadWrxBlock(f_, at, shape->size, rec.data());
            print("  ");
            if (shape->keyOffset)
                print("%s", text_a(u32(rec.data()), "key").c_str());
            else if (shape->keyInline)
                print("%s", chars(rec.data(), 32).c_str());
            if (at == defaultOffset)
                print(" (default)");
            record_fields(rec.data(), shape->fields);
            // The driver reads at most 20 factory watermarks; the no-watermark entry names the empty
            // choice and takes no row.
            if (kind == Kind::Watermark && text_a(u32(rec.data()), "key") != "\"WM_None\"" &&
                ++watermarkRows > kFactoryWatermarkRows)
                print(" (past the %zu rows the driver reads: not shown)", kFactoryWatermarkRows);
            print("\n");
        }
    }

    // The chain that the text readers follow, as many entries as the count says.
    void entry_chain(DWORD first, DWORD count, DWORD defaultOffset)
    {
        std::set<DWORD> seen;
        DWORD at = first;
        for (DWORD i = 0; i < count; ++i) {
            if (at == 0 || !inside(at, sizeof(WrxEntry))) {
                damage("entry %u of the chain at 0x%x is cut by the end (0x%x)", i, at, size_);
                return;
            }
            if (!seen.insert(at).second) {
                damage("entry chain loops back to 0x%x after %u entries", at, i);
                return;
            }
            WrxEntry e = {};
            ReadWrxEntry(f_, at, &e);
            std::vector<BYTE> rec(sizeof e);
            std::memcpy(rec.data(), &e, sizeof e);
            print("  %s", text_a(e.dwKey, "key").c_str());
            if (at == defaultOffset)
                print(" (default)");
            record_fields(rec.data(), fields(kEntryFields));
            print("\n");
            at = e.dwNext;
        }
    }

    void pairs(const std::vector<DWORD>& offsets, DWORD width)
    {
        if (offsets.empty())
            return;
        WrxPairBlock block = {};
        if (!inside(offsets[0], sizeof block)) {
            damage("pair block at 0x%x is cut by the end (0x%x)", offsets[0], size_);
            return;
        }
        ReadWrxBlock(f_, offsets[0], sizeof block, &block);
        const DWORD cbPair = 32 + width;
        if (block.dwCount && !inside(block.dwFirstPair, 1ull * cbPair * block.dwCount)) {
            damage("%u pairs at 0x%x reach past the end (0x%x)", block.dwCount, block.dwFirstPair, size_);
            return;
        }
        std::vector<BYTE> pair(cbPair);
        for (DWORD i = 0; i < block.dwCount; ++i) {
            ReadWrxBlock(f_, block.dwFirstPair + i * cbPair, cbPair, pair.data());
            print("  %s = %s\n", chars(pair.data(), 32).c_str(), chars(pair.data() + 32, width).c_str());
        }
    }

    // Named lists of a 32-byte key and a text of `width` bytes: machines (128) and colour command lists (32).
    void named_items(const std::vector<DWORD>& offsets, const char* opener, DWORD width)
    {
        const DWORD step = 32 + width;
        for (size_t i = 0; i < offsets.size(); ++i) {
            BYTE rec[40] = {};
            if (offsets[i] == 0 || !inside(offsets[i], sizeof rec)) {
                damage("record %zu at 0x%x is cut by the end (0x%x)", i, offsets[i], size_);
                continue;
            }
            ReadWrxBlock(f_, offsets[i], sizeof rec, rec);
            print("  %s %s\n", opener, chars(rec, 32).c_str());
            const DWORD n = u32(rec + 32), items = u32(rec + 36);
            if (n && !inside(items, 1ull * step * n)) {
                damage("%u items at 0x%x reach past the end (0x%x)", n, items, size_);
                continue;
            }
            BYTE item[160];
            for (DWORD j = 0; j < n; ++j) {
                ReadWrxBlock(f_, items + step * j, step, item);
                print("    %s = %s\n", chars(item, 32).c_str(), chars(item + 32, width).c_str());
            }
        }
    }

    void commands(const std::vector<DWORD>& offsets)
    {
        for (size_t i = 0; i < offsets.size(); ++i) {
            BYTE rec[40] = {};
            if (offsets[i] == 0 || !inside(offsets[i], sizeof rec)) {
                damage("command %zu at 0x%x is cut by the end (0x%x)", i, offsets[i], size_);
                continue;
            }
            ReadWrxBlock(f_, offsets[i], sizeof rec, rec);
            print("  command %s\n", chars(rec, 32).c_str());
            DWORD at = u32(rec + 36);
            std::set<DWORD> seen;
            for (DWORD j = 0; j < u32(rec + 32); ++j) {
                BYTE opt[44] = {};
                if (at == 0 || !inside(at, sizeof opt)) {
                    damage("option %u at 0x%x is cut by the end (0x%x)", j, at, size_);
                    break;
                }
                if (!seen.insert(at).second) {
                    damage("option chain loops back to 0x%x", at);
                    break;
                }
                ReadWrxBlock(f_, at, sizeof opt, opt);
                const DWORD cb = u32(opt + 32), text = u32(opt + 36);
                if (cb == 0 || !inside(text, cb)) {
                    damage("option text of %u bytes at 0x%x reaches past the end (0x%x)", cb, text, size_);
                    break;
                }
                std::vector<char> t(cb + 1, 0);
                ReadWrxBlock(f_, text, cb, t.data());
                std::string q;
                quote(q, std::string(t.data(), strnlen(t.data(), cb)));
                print("    %s = %s\n", chars(opt, 32).c_str(), q.c_str());
                at = u32(opt + 40);
            }
        }
    }

    // An edit-field rule: numbers, then each class block with its characters, then the messages.
    void edit_item(DWORD at)
    {
        static const char* const kClass[] = {"letters", "digits", "other", "double"};
        BYTE fixed[48];
        if (!inside(at, sizeof fixed)) {
            damage("edit rule at 0x%x is cut by the end (0x%x)", at, size_);
            return;
        }
        ReadWrxBlock(f_, at, sizeof fixed, fixed);
        print("  len=%d minlen=%d maxlen=%d min=%d max=%d default=%d\n", i32(fixed + 24), i32(fixed + 28),
              i32(fixed + 32), i32(fixed + 36), i32(fixed + 40), i32(fixed + 44));
        at += sizeof fixed;
        for (int c = 0; c < 4; ++c) {
            BYTE head[8];
            if (!inside(at, sizeof head)) {
                damage("edit rule block %d at 0x%x is cut by the end (0x%x)", c, at, size_);
                return;
            }
            ReadWrxBlock(f_, at, sizeof head, head);
            const DWORD n = u32(head + 4), cb = c >= 2 ? 2 * n : n;
            if (n > size_ || !inside(at + 8, cb)) {
                damage("edit rule block %d: %u characters past the end (0x%x)", c, n, size_);
                return;
            }
            std::vector<BYTE> d(cb);
            if (cb) ReadWrxBlock(f_, at + 8, cb, d.data());
            print("  %s tag=%d count=%u", kClass[c], i32(head), n);
            for (DWORD i = 0; i < cb; ++i) print(" %02x", d[i]);
            print("\n");
            at += 8 + cb;
        }
        BYTE groups[40];
        if (!inside(at, sizeof groups)) {
            damage("edit rule messages at 0x%x are cut by the end (0x%x)", at, size_);
            return;
        }
        ReadWrxBlock(f_, at, sizeof groups, groups);
        print("  check=%d messages=%d,%d,%d,%d lencheck=%d messages=%d,%d,%d\n", i32(groups), i32(groups + 4),
              i32(groups + 8), i32(groups + 12), i32(groups + 16), i32(groups + 20), i32(groups + 24), i32(groups + 28),
              i32(groups + 32));
    }

    Kind kind_of(const char* name, bool command) const
    {
        for (const SectionKind& sk : kSectionKinds)
            if (same_name(sk.section, name))
                return sk.kind;
        return command ? Kind::Commands : Kind::Unknown;
    }

    void sectioned(bool command)
    {
        WrxFileHeader header = {};
        print("%s file\n", command ? "command" : "sectioned");
        // A model file always holds sections: an empty one, or a header alone, is what a cut
        // copy or a failed write leaves, and the driver would run on built-in defaults from it.
        if (size_ == 0) {
            damage("empty file: no header and no sections");
            return;
        }
        if (!inside(0, sizeof header)) {
            damage("file of %u bytes is shorter than its header", size_);
            return;
        }
        ReadWrxBlock(f_, 0, sizeof header, &header);
        walk(command, header);
        missing_sections();
        // Sizes last, so that a changed model shows first where its sections differ.
        print("%u bytes, chain limit 0x%x\n", size_, header.dwChainLimit);
    }

    void walk(bool command, const WrxFileHeader& header)
    {
        const DWORD cbSection = command ? sizeof(WrxCmdSection) : sizeof(WrxSection);
        DWORD at = sizeof header;
        if (size_ == sizeof header) {
            damage("file of %u bytes is cut after its header: no sections", size_);
            return;
        }
        for (;;) {
            if (!inside(at, cbSection)) {
                damage("section record at 0x%x is cut by the end (0x%x)", at, size_);
                return;
            }
            WrxSection s = {};
            DWORD first = 0, flags = 0, next = 0, count = 0, deflt = 0, tableOffset = 0;
            if (command) {
                WrxCmdSection cs = {};
                WrxCmdList cl = {};
                ReadWrxBlock(f_, at, sizeof cs, &cs);
                ReadWrxBlock(f_, at + sizeof cs, sizeof cl, &cl);
                std::memcpy(s.szName, cs.szName, sizeof s.szName);
                first = cs.dwFirstEntry;
                next = cs.dwNext;
                count = cl.dwCount;
                tableOffset = cl.dwTable;
            } else {
                WrxList l = {};
                ReadWrxSectionHeader(f_, at, &s);
                ReadWrxListHeader(f_, at + sizeof s, &l);
                first = s.dwFirstEntry;
                flags = s.dwFlags;
                next = s.dwNext;
                count = l.dwCount;
                deflt = l.dwDefault;
                tableOffset = l.dwTable;
            }
            char name[33] = {};
            std::memcpy(name, s.szName, 32);
            Kind kind = kind_of(name, command);
            // A section no reader is known for, with an entry chain, is a text list.
            if (kind == Kind::Unknown && first != 0)
                kind = Kind::Entries;
            std::string q;
            quote(q, name);
            print("section %s %s", q.c_str(), kind_name(kind));
            if (count)
                print(" count=%u", count);
            if (flags)
                print(" flags=0x%x", flags);
            if (at >= header.dwChainLimit) {
                print(" (beyond the chain limit)");
            } else if (found_.insert(upper(name)).second && same_name(name, "DeviceOption")) {
                // The look-up finds the first section of a name; its records name the options.
                optionCount_ = count;
                optionTable_ = tableOffset;
            }
            print("\n");
            section_body(kind, name, at + cbSection + (command ? sizeof(WrxCmdList) : sizeof(WrxList)),
                         first, count, deflt, tableOffset);

            if (next >= header.dwChainLimit)
                return;
            if (next <= at) {
                damage("section chain at 0x%x points back to 0x%x", at, next);
                return;
            }
            at = next;
        }
    }

    static std::string upper(const char* name)
    {
        std::string u(name);
        for (char& c : u)
            if (c >= 'a' && c <= 'z') c = char(c - 32);
        return u;
    }

    // Only a walk that met no damage can tell a missing section from one it never reached.
    void missing_sections()
    {
        if (!required_ || damaged_)
            return;
        if (found_.empty()) {
            damage("it holds no section");
            return;
        }
        std::string missing;
        for (const char* const* s = required_->sections; *s; ++s)
            if (!found_.count(upper(*s)))
                missing += std::string(missing.empty() ? "" : ", ") + *s;
        if (!missing.empty()) {
            damage("sections the driver cannot do without are missing: %s", missing.c_str());
            return;
        }
        if (required_->optionSections)
            missing_option_sections();
    }

    // Each device option's values are the section of its key, read as the renderer reads the list: by the
    // records of "DeviceOption", each an entry whose key names the option.
    void missing_option_sections()
    {
        std::string missing;
        const std::vector<DWORD> offsets = table(optionCount_, optionTable_);
        for (size_t i = 0; i < offsets.size(); ++i) {
            WrxEntry e = {};
            if (!inside(offsets[i], sizeof e)) {
                damage("device option %zu at 0x%x is cut by the end (0x%x)", i, offsets[i], size_);
                return;
            }
            ReadWrxEntry(f_, offsets[i], &e);
            char key[WRX_MAX_STRINGA + 1] = {};
            if (e.dwKey && inside(e.dwKey, 1))
                ReadWrxStringA(f_, e.dwKey, key, sizeof key);
            if (!key[0]) {
                damage("device option %zu has no key: it names no section of values", i);
                return;
            }
            if (!found_.count(upper(key)))
                missing += std::string(missing.empty() ? "" : ", ") + key;
        }
        if (!missing.empty())
            damage("the sections of these device options' values are missing: %s", missing.c_str());
    }

    void section_body(Kind kind, const char* name, DWORD after, DWORD first, DWORD count, DWORD deflt, DWORD tableOffset)
    {
        switch (kind) {
        case Kind::Range: {
            LONG r[3] = {0, 0, 0};
            if (!inside(after, sizeof(WrxRange)) || !ReadWrxRange(f_, after, r))
                damage("range record at 0x%x is cut by the end (0x%x)", after, size_);
            else
                print("  min=%d max=%d default=%d\n", r[1], r[0], r[2]);
            return;
        }
        case Kind::EditItem:
            edit_item(after);
            return;
        case Kind::MinMax: {
            LONG r[2] = {0, 0};
            if (!inside(after, sizeof r))
                damage("min/max record at 0x%x is cut by the end (0x%x)", after, size_);
            else {
                ReadWrxBlock(f_, after, sizeof r, r);
                print("  min=%d max=%d\n", r[0], r[1]);
            }
            return;
        }
        case Kind::Pairs: {
            // "RegistryKeySetting" holds 256-byte values; every other switch section 32.
            pairs(table(count ? 1 : 0, tableOffset), same_name(name, "RegistryKeySetting") ? 256 : 32);
            return;
        }
        case Kind::Entries:
            if (count && !inside(first, sizeof(WrxEntry)))
                damage("first entry at 0x%x lies past the end (0x%x)", first, size_);
            else
                entry_chain(first, count, deflt);
            return;
        case Kind::MachineInfo:
            named_items(table(count, tableOffset), "machine", 128);
            return;
        case Kind::ColorCommands:
            named_items(table(count, tableOffset), "list", 32);
            return;
        case Kind::Commands:
            commands(table(count, tableOffset));
            return;
        case Kind::Unknown:
            // Not a section the driver reads; its records are shown by their keys.
            print("  %u records\n", count);
            for (DWORD offset : table(count, tableOffset)) {
                DWORD key = 0;
                ReadWrxDword(f_, offset, &key);
                print("  %s\n", text_a(key, "key").c_str());
            }
            return;
        default:
            records(kind, table(count, tableOffset), deflt);
            return;
        }
    }

    void constraint()
    {
        BYTE h[240] = {};
        print("constraint file, %u bytes\n", size_);
        if (!inside(0, sizeof h)) {
            damage("file of %u bytes is shorter than its 240-byte header", size_);
            return;
        }
        ReadWrxBlock(f_, 0, sizeof h, h);
        print("  rules=%d at 0x%x conditions=%d at 0x%x program=%d at 0x%x actions=%d at 0x%x\n",
              i32(h), u32(h + 4), i32(h + 12), u32(h + 16), i32(h + 24), u32(h + 28), i32(h + 36), u32(h + 40));
        print("  version key %s text %s\n", chars(h + 48, 64).c_str(), chars(h + 112, 64).c_str());
        const struct { const char* what; size_t count, offset, size; } tables[] = {
            {"rules", 0, 4, 292}, {"conditions", 12, 16, 132}, {"program", 24, 28, 4}, {"actions", 36, 40, 8},
        };
        bool tablesFit = true;
        for (const auto& t : tables) {
            const LONG n = i32(h + t.count);
            if (n < 0 || (n > 0 && !inside(u32(h + t.offset), 1ull * DWORD(n) * t.size))) {
                damage("%d %s at 0x%x reach past the end (0x%x)", n, t.what, u32(h + t.offset), size_);
                tablesFit = false;
            } else if (n > 0 && u32(h + t.offset) < sizeof h) {
                damage("%d %s at 0x%x overlap the 240-byte header", n, t.what, u32(h + t.offset));
                tablesFit = false;
            }
        }
        if (!tablesFit) return;
        // The rules take their conditions, program words and actions from the tables in turn: a rule
        // whose share runs past a table has none the driver could read, and the driver drops the file.
        const LONG rules = i32(h), conds = i32(h + 12), words = i32(h + 24), actions = i32(h + 36);
        LONG c = 0, w = 0, a = 0;
        for (LONG j = 0; j < rules; ++j) {
            BYTE r[292];
            ReadWrxBlock(f_, u32(h + 4) + DWORD(j) * sizeof r, sizeof r, r);
            const LONG nc = r[4], nw = i32(r + 12), na = r[284];
            const char* what = nw < 0 ? "program words (a negative count)"
                             : nc > conds - c ? "conditions" : nw > words - w ? "program words"
                             : na > actions - a ? "actions" : nullptr;
            if (what) {
                damage("rule %d: its %s run past the table (%d conditions, %d program words, %d actions before it "
                       "of %d, %d, %d)", j, what, c, w, a, conds, words, actions);
                return;
            }
            c += nc, w += nw, a += na;
        }
    }

private:
    WrxFile* f_;
    std::string* out_;
    bool quiet_;
    const Required* required_;
    std::set<std::string> found_;   // names of the sections the driver's look-up reaches, upper case
    DWORD optionCount_ = 0, optionTable_ = 0;   // the records of the first "DeviceOption" section
    DWORD size_ = 0;
    bool damaged_ = false;
};

}  // namespace

Form FormOfPath(const std::string& path)
{
    if (ends_with_name(path, "_M.WRX"))
        return Form::Command;
    if (ends_with_name(path, "_C.WRX"))
        return Form::Constraint;
    return Form::Sectioned;
}

namespace {

bool walk(WrxFile* file, Form form, std::string* out, bool quiet, const std::string& path)
{
    Dumper d(file, out, quiet, required_sections(path));
    switch (form) {
    case Form::Sectioned: d.sectioned(false); break;
    case Form::Command: d.sectioned(true); break;
    case Form::Constraint: d.constraint(); break;
    }
    return !d.damaged();
}

}  // namespace

bool Dump(WrxFile* file, Form form, std::string* out, const std::string& path)
{
    return walk(file, form, out, false, path);
}

bool Check(WrxFile* file, Form form, std::string* damage, const std::string& path)
{
    return walk(file, form, damage, true, path);
}

}  // namespace wrxdump
