// The FeatureSetting readers: which features the model offers and how the UI shows them.
#include <cstdio>
#include <cstring>

#include "common/ui_device_model.h"
#include "plat/win.h"

namespace {

// A field of the switch block: where it is and how wide.
struct Field {
    // Byte offset from the start of UiDeviceModel. It is held in 16 bits, so a field has to lie
    // within the first 64 KB of the structure.
    WORD off;
    // Width in bytes: put() stores 1 and 2 as such and takes any other width as 4. Width 0 marks
    // the absent second field, which read_switches() skips.
    BYTE cb;
};
// Takes offset and width from the declaration at compile time, so a rule follows a field that is
// moved or resized. It cannot name a bit-field.
#define F(name) Field{WORD(offsetof(UiDeviceModel, name)), BYTE(sizeof(UiDeviceModel::name))}

// Writes through offset and width alone, so one table can serve BYTE, SHORT and LONG fields. The
// value is cut to the field's width without a check: 256 put into a one-byte field would be stored
// as 0.
void put(UiDeviceModel* m, Field f, LONG v)
{
    BYTE* p = reinterpret_cast<BYTE*>(m) + f.off;
    // The value is first narrowed into a variable of the field's own size, so the copy takes
    // exactly that many bytes and leaves the neighbouring fields untouched.
    if (f.cb == 1) { const BYTE b = BYTE(v); std::memcpy(p, &b, 1); }
    else if (f.cb == 2) { const SHORT s = SHORT(v); std::memcpy(p, &s, 2); }
    else std::memcpy(p, &v, 4);
}

// One word a key understands and the number stored for it. A list of these ends at a null text,
// not at a count.
struct Word {
    const char* text;
    LONG value;
};

// Decides what apply() does with TYPE1 to TYPE255 once none of the rule's words has matched.
enum class TypeRule : BYTE {
    None,     // TYPE values are "other"
    Any,      // TYPE1..TYPE255 give n
    OneTwo,   // only TYPE1 and TYPE2 give n; others are "other"
    OneTwoUp, // TYPE1 gives 2, TYPE2 gives 3 (FullBleed)
};

// Handler that takes over a key's value completely. It runs just for keys found in the section, so
// what an absent key means must be given as the rule's presets.
typedef void (*Special)(UiDeviceModel* m, LPCSTR value);

// One key: its field, the value when absent, the words it knows, and what any other value does.
struct Rule {
    // Compared without regard to ASCII case, as the values are.
    const char* key;
    Field field;
    // Stored at the start of each read, before any pair is looked at. It can differ from "other",
    // which needs the key to be present.
    LONG preset;
    const Word* words;   // tried in order, ended by a null text
    // Looked at after the words, so a listed word wins over the TYPE numbers.
    TypeRule type;
    // The value kept is the preset, or whatever an earlier pair of the same key has stored.
    bool otherLeaves;    // any other value keeps the field as it is
    LONG other;
    // When set, apply() calls it and returns, so words, type, otherLeaves and other have no effect
    // in that rule.
    Special special;     // for the keys that set two fields or look at other fields
    Field field2;        // second field preset by the reader (special keys only)
    LONG preset2;
};

constexpr Word kEnable[] = {{"Enable", 1}, {nullptr, 0}};
constexpr Word kDisable[] = {{"Disable", 0}, {nullptr, 0}};
constexpr Word kDriver[] = {{"Driver", 1}, {nullptr, 0}};
constexpr Word kEnDis[] = {{"Enable", 1}, {"Disable", 0}, {nullptr, 0}};
// For rules without words. apply() reads the first entry unconditionally, so the list must be
// empty rather than a null pointer.
constexpr Word kNone[] = {{nullptr, 0}};
constexpr Word kTrellis[] = {{"Trellis", 1}, {nullptr, 0}};
constexpr Word k4Bind[] = {{"4Bind", 1}, {nullptr, 0}};
constexpr Word kOnOnly[] = {{"on", 1}, {"only", 2}, {nullptr, 0}};
constexpr Word kSelectColorUI[] = {{"ComboBox", 1}, {"RadioButton", 2}, {"Disable", 0}, {nullptr, 0}};
constexpr Word kOverlayDlg[] = {{"SoftOverlay", 1}, {"PrinterOverlay", 0}, {"SoftAndPrinter2Overlay", 2}, {nullptr, 0}};
constexpr Word kRotate[] = {{"Disable", 0}, {"Driver", 1}, {"Printer", 2}, {nullptr, 0}};
constexpr Word kColorMono[] = {{"TypeColor", 1}, {"TypeMono", 2}, {nullptr, 0}};
constexpr Word kColorDis[] = {{"TypeColor", 1}, {"Disable", 0}, {nullptr, 0}};

// Width 0 is what tells read_switches() that there is no second field to preset.
constexpr Field kNoField{0, 0};

// The common rule shapes.
constexpr Rule en0(const char* k, Field f, LONG preset = 0) { return {k, f, preset, kEnable, TypeRule::None, false, 0, nullptr, kNoField, 0}; }
// Any value but "Disable" gives 1, and the preset counts just for an absent key. With preset 0, as
// for BookletCentering, no key gives 0 while "Enable" gives 1.
constexpr Rule dis1(const char* k, Field f, LONG preset) { return {k, f, preset, kDisable, TypeRule::None, false, 1, nullptr, kNoField, 0}; }
// "Driver" alone gives 1; here even "Enable" gives 0.
constexpr Rule drv0(const char* k, Field f) { return {k, f, 0, kDriver, TypeRule::None, false, 0, nullptr, kNoField, 0}; }
// TYPE3 gives 3 and any value that is no TYPE gives 1, also where the preset is 0: CustomPaperType
// is 0 when absent but 1 for "Enable".
constexpr Rule typ1(const char* k, Field f, LONG preset) { return {k, f, preset, kNone, TypeRule::Any, false, 1, nullptr, kNoField, 0}; }
// As typ1, except that a value that is no TYPE leaves the field alone instead of setting 1.
constexpr Rule typL(const char* k, Field f, LONG preset) { return {k, f, preset, kNone, TypeRule::Any, true, 0, nullptr, kNoField, 0}; }
// Both words are listed, so an unknown value keeps the preset instead of counting as off.
constexpr Rule endisL(const char* k, Field f, LONG preset) { return {k, f, preset, kEnDis, TypeRule::None, true, 0, nullptr, kNoField, 0}; }
// "Enable" is the one value that changes the field. "Disable" is not in the list and leaves it as
// it is, so it does not undo an earlier "Enable".
constexpr Rule enL(const char* k, Field f, LONG preset) { return {k, f, preset, kEnable, TypeRule::None, true, 0, nullptr, kNoField, 0}; }
// The mirror image of enL: "Disable" stores 0 and any other value, "Enable" included, leaves the
// field as it is.
constexpr Rule disL(const char* k, Field f, LONG preset) { return {k, f, preset, kDisable, TypeRule::None, true, 0, nullptr, kNoField, 0}; }
// "Enable" and TYPE1 both give 1, TYPE2 gives 2 and so on; "Disable" and unknown values give 0.
constexpr Rule endisTyp0(const char* k, Field f) { return {k, f, 0, kEnDis, TypeRule::Any, false, 0, nullptr, kNoField, 0}; }
// For keys with their own word list. With leaves set, the last argument is not used.
constexpr Rule words(const char* k, Field f, LONG preset, const Word* w, bool leaves, LONG other = 0) { return {k, f, preset, w, TypeRule::None, leaves, other, nullptr, kNoField, 0}; }
// The handler does all the work, so the word list and type given here are mere fillers. A handler
// that sets two fields names the second one here to have it preset as well.
constexpr Rule special(const char* k, Field f, LONG preset, Special s, Field f2 = kNoField, LONG preset2 = 0) { return {k, f, preset, kNone, TypeRule::None, false, 0, s, f2, preset2}; }

// Leading decimal number after optional white space and a sign; 0 without digits.
LONG leading_number(LPCSTR p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool neg = false;
    // One sign at most is taken. After a second one no digit follows, and the result is 0.
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        // The test allows one more digit while v is below 2^31, so v stays under 2^31 * 10 and
        // cannot overflow 64 bits. The remaining digits are still stepped over.
        if (v < 0x80000000LL)   // a longer run keeps its first digits' value rather than overflowing
            v = v * 10 + (*p - '0');
        ++p;
    }
    // Limits the size before the sign is applied, so the result lies between -2147483647 and
    // 2147483647; "-2147483648" gives -2147483647.
    if (v > 0x7FFFFFFFLL)
        v = 0x7FFFFFFFLL;
    return LONG(neg ? -v : v);
}

// The country code of the user's locale as a number, or 0 when Windows does not supply it. The
// digits come as wide text and are narrowed for ParseDecimalA.
LONG user_country_code()
{
    WCHAR sz[16] = {};
    if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, sz, 16) <= 0)
        return 0;
    // Zeroed throughout, and the loop fills 15 characters at most, so the text stays terminated.
    char a[16] = {};
    // A character outside ASCII becomes 'x'. Plain narrowing could turn it into a digit: U+0131
    // would end up as '1'.
    for (int i = 0; i < 15 && sz[i]; ++i)
        a[i] = sz[i] < 0x80 ? char(sz[i]) : 'x';
    return ParseDecimalA(a);
}

// "Driver" sets both fields. Any value other than "Disable" and "Driver" turns the first on and
// the second off, so the second is never set without the first.
void separate_page_print(UiDeviceModel* m, LPCSTR v)
{
    if (WrxTextEqual(v, "Disable")) { m->bSeparatePagePrint = 0; m->bSeparatePageByDriver = 0; }
    else if (WrxTextEqual(v, "Driver")) { m->bSeparatePagePrint = 1; m->bSeparatePageByDriver = 1; }
    else { m->bSeparatePagePrint = 1; m->bSeparatePageByDriver = 0; }
}

// A value that is neither word copies bOHP_Interleave as it stands at this moment, so an
// OHP_Interleave pair that comes later in the section does not count. Without this key the preset
// 0 stays and nothing is copied.
void ohp_interleave_op(UiDeviceModel* m, LPCSTR v)
{
    LONG r = m->bOHP_Interleave;
    if (WrxTextEqual(v, "Enable")) r = 1;
    else if (WrxTextEqual(v, "Disable")) r = 0;
    m->bOHP_Interleave_op = r;
}

void dlg_color_adjust(UiDeviceModel* m, LPCSTR v)
{
    // Both fields go back to their presets first, so a repeated key leaves no mixture. "Enable"
    // then gives 1 and type 1, TYPE3 gives 1 and type 3, and any other value stays at 0 and type
    // 1.
    m->bDlg_ColorAdjust = 0;
    m->nDlg_ColorAdjustType = 1;
    if (WrxTextEqual(v, "Enable")) m->bDlg_ColorAdjust = 1;
    else if (const LONG n = ParseTypeNumber(v)) { m->bDlg_ColorAdjust = 1; m->nDlg_ColorAdjustType = n; }
}

void smoothing(UiDeviceModel* m, LPCSTR v)
{
    // 81 is Japan's country code. With this word the switch depends on the locale of the user for
    // whom the model is read, so the same description can give different results.
    if (WrxTextEqual(v, "Enable_JALocale")) m->bSmoothing = user_country_code() == 81 ? 1 : 0;
    else m->bSmoothing = WrxTextEqual(v, "Enable") ? 1 : 0;
}

void chapter_max_cnt(UiDeviceModel* m, LPCSTR v)
{
    // An empty value counts as 0 and so ends up as the default below.
    const LONG n = *v ? ParseDecimalA(v) : 0;
    // A number outside 31 to 99 falls back to 30 and is not moved to the nearest limit: "99" gives
    // 99, but "120" gives 30.
    m->nChapterMaxCnt = n >= 31 && n <= 99 ? n : 30;
}

// This key can change a second field that has its own key, Watermark_DrawType. The pair that comes
// later in the section decides that field.
void copy_protect(UiDeviceModel* m, LPCSTR v)
{
    if (WrxTextEqual(v, "Enable")) m->nCopyProtect = 1;
    else if (WrxTextEqual(v, "Disable")) m->nCopyProtect = 0;
    else if (WrxTextEqual(v, "Driver")) m->nCopyProtect = 256;
    else { m->nWatermark_DrawType = 1; m->nCopyProtect = ParseTypeNumber(v) == 2 ? 2 : 0; }
}

// At most one of the two fields is set. A value that is neither word clears both, also after an
// earlier pair had set one.
void header_footer_number(UiDeviceModel* m, LPCSTR v)
{
    m->bHeaderFooterNumberHF = WrxTextEqual(v, "HeaderFooter") ? 1 : 0;
    m->bHeaderFooterNumberNum = WrxTextEqual(v, "Number") ? 1 : 0;
}

// "DriverTYPE3" gives type 3 and sets the flag; "TYPE3" gives type 3 and leaves the flag at its
// preset 0; an unknown value gives type 1. An absent key keeps type 0, which tells it apart from
// an unknown value.
void copy_protect_dlg_type(UiDeviceModel* m, LPCSTR v)
{
    m->nCopyProtect_DlgType = 1;
    // The longest text, "DriverTYPE255", takes 14 bytes with its end.
    char sz[32];
    for (int n = 1; n <= 255; ++n) {
        std::snprintf(sz, sizeof sz, "DriverTYPE%d", n);
        if (WrxTextEqual(v, sz)) { m->bCopyProtectByDriver = 1; m->nCopyProtect_DlgType = n; return; }
    }
    if (const LONG n = ParseTypeNumber(v))
        m->nCopyProtect_DlgType = n;
}

void user_authentication(UiDeviceModel* m, LPCSTR v)
{
    // Both fields get the same value here, and the rule presets both to 0, so they agree when the
    // read ends.
    m->bUserAuthentication = m->bUserAuthenticationSetting = WrxTextEqual(v, "Enable") ? 1 : 0;
}

void qxpjl_ver(UiDeviceModel* m, LPCSTR v)
{
    const LONG n = *v ? ParseDecimalA(v) : 0;
    // Negative numbers count as 0, the same as an empty value.
    m->nQXPJLVer = n > 0 ? n : 0;
}

// No range is applied here: a negative number is passed on, and text without digits gives 0.
void per_page_start_index(UiDeviceModel* m, LPCSTR v) { m->nPerPageStartIndexNum = leading_number(v); }

void pps_lv_edit_lines(UiDeviceModel* m, LPCSTR v)
{
    const LONG n = leading_number(v);
    // Kept within 20 to 256 by moving to the nearer limit: "1000" gives 256, and text without
    // digits reads as 0 and gives 20.
    m->nPPS_LVEditLines = n < 20 ? 20 : n > 256 ? 256 : n;
}

void target_auth(UiDeviceModel* m, LPCSTR v)
{
    // Tokens are split at blanks, commas, tabs and line feeds; bits add up over the occurrences.
    char tok[32];
    // Starts from the stored bits instead of 0, which is what lets a repeated key add to the
    // earlier one. The preset clears them at the start of each read.
    SHORT bits = m->nFixUserNamePasswordTargetAuth;
    for (const char* p = v; *p;) {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n')
            ++p;
        size_t n = 0;
        while (p[n] && p[n] != ' ' && p[n] != ',' && p[n] != '\t' && p[n] != '\n')
            ++n;
        // Happens when just separators were left at the end of the text.
        if (n == 0)
            break;
        // Cuts the token to what the buffer holds, 31 characters and the end.
        const size_t c = n < sizeof tok - 1 ? n : sizeof tok - 1;
        std::memcpy(tok, p, c);
        tok[c] = 0;
        // A token that was cut is not compared, as its beginning alone says nothing about the
        // whole. Unknown tokens are passed over, and "Engin,GeneralSV" gives 1 + 2 = 3.
        if (n == c) {
            if (WrxTextEqual(tok, "Engin")) bits |= 1;
            else if (WrxTextEqual(tok, "GeneralSV")) bits |= 2;
        }
        // Steps over the whole token, not just the copied part, so the rest of a long one is not
        // read as a new token.
        p += n;
    }
    m->nFixUserNamePasswordTargetAuth = bits;
}

// Needs "Enable" together with Overlay_DlgType at SoftAndPrinter2Overlay and SoftOverlay_DlgType
// at TYPE2. Both are read as they stand now and start at 1, so their pairs have to come before
// this one in the section.
void overlay_shared(UiDeviceModel* m, LPCSTR v)
{
    m->bOverlay_Shared = WrxTextEqual(v, "Enable") && m->nOverlay_DlgType == 2 && m->nSoftOverlay_DlgType == 2 ? 1 : 0;
}

// The preset 7 holds for an absent key; a value without digits gives 0.
void snmp_resend_time(UiDeviceModel* m, LPCSTR v) { m->nSNMP_MIBResendTime = leading_number(v); }

void snmp_setting(UiDeviceModel* m, LPCSTR v)
{
    // "Disable" gives 0 and TYPE n gives n. Anything else, "Enable" included, keeps the current
    // value, which starts at the preset 1.
    if (WrxTextEqual(v, "Disable")) m->nSnmpSetting = 0;
    else if (const LONG n = ParseTypeNumber(v)) m->nSnmpSetting = n;
}

// The rules of ReadFeatureSetting. Values are applied in the order of the pairs in the section,
// not of these rows, and a key without a row is ignored. Each row also presets its field, so a new
// switch needs just a row here.
const Rule kFeatureRules[] = {
    special("SeparatePagePrint", F(bSeparatePagePrint), 0, separate_page_print, F(bSeparatePageByDriver), 0),
    dis1("Separator_HostName", F(bSeparator_HostName), 1),
    dis1("Separator_AccessNum", F(bSeparator_AccessNum), 1),
    en0("UseDeviceLinkProfile", F(bUseDeviceLinkProfile)),
    en0("OHP_Interleave", F(bOHP_Interleave)),
    special("OHP_Interleave_op", F(bOHP_Interleave_op), 0, ohp_interleave_op),
    en0("PerPageSetting", F(bPerPageSetting)),
    en0("PICover", F(bPICover)),
    special("Dlg_ColorAdjust", F(bDlg_ColorAdjust), 0, dlg_color_adjust, F(nDlg_ColorAdjustType), 1),
    en0("ColorSeparation", F(bColorSeparation)),
    en0("TonerSave", F(bTonerSave)),
    en0("Point4Character", F(bPoint4Character)),
    en0("DiminBarcode", F(bDiminBarcode)),
    en0("ImageCompression", F(bImageCompression)),
    en0("QualityOption", F(bQualityOption)),
    en0("ColorAdjustUseICCU", F(bColorAdjustUseICCU)),
    en0("Dnst_TonerSave", F(bDnst_TonerSave)),
    en0("Dnst_DraftPrint", F(bDnst_DraftPrint)),
    special("Smoothing", F(bSmoothing), 0, smoothing),
    en0("Smoothing_op", F(bSmoothing_op)),
    en0("Thinning", F(bThinning)),
    en0("Thinning_op", F(bThinning_op)),
    en0("EdgeType", F(bEdgeType)),
    en0("EdgeType_op", F(bEdgeType_op)),
    en0("Pattern", F(bPattern), 1),
    words("ColorProfileSource", F(bColorProfileSource), 0, kTrellis, false),
    en0("ColorAdjustIccProf", F(bColorAdjustIccProf)),
    typL("Dlg_ColorSetting", F(nDlg_ColorSetting), 1),
    typ1("ColorProfile_FileName", F(nColorProfile_FileName), 1),
    en0("PaperOption1", F(bPaperOption1)),
    en0("PaperOption2", F(bPaperOption2)),
    en0("OutPutPaperPJLAuto", F(bOutPutPaperPJLAuto)),
    en0("CustomPaperSizePJLChange", F(bCustomPaperSizePJLChange)),
    en0("Poster", F(bPoster)),
    en0("MediaTypeDetail", F(bMediaTypeDetail)),
    en0("MediaWeight", F(bMediaWeight)),
    en0("MediaColor", F(bMediaColor)),
    en0("MediaPrePunched", F(bMediaPrePunched)),
    en0("JobOffset", F(bJobOffset)),
    {"BoxSave", F(nBoxSave), 0, kEnable, TypeRule::Any, false, 0, nullptr, kNoField, 0},
    en0("BoxFolderName_Default", F(bBoxFolderName_Default)),
    en0("Engine2in1", F(bEngine2in1)),
    en0("Chapter", F(bChapter)),
    special("ChapterMaxCnt", F(nChapterMaxCnt), 30, chapter_max_cnt),
    drv0("BookletPrint", F(bBookletPrint)),
    words("BindingEdge", F(bBindingEdge4Bind), 0, k4Bind, false),
    en0("BindingShift", F(bBindingShift)),
    en0("ImageShift", F(bImageShift)),
    en0("ImageShift_SwitchSetup", F(bImageShift_SwitchSetup)),
    en0("ImgShiftMFP_FrontO", F(bImgShiftMFP_FrontO)),
    en0("ImgShiftMFP_BackO", F(bImgShiftMFP_BackO)),
    en0("ImgShiftMFP_BackI", F(bImgShiftMFP_BackI)),
    en0("Staple", F(bStaple)),
    en0("HolePunch", F(bHolePunch)),
    en0("CenterStaple", F(bCenterStaple)),
    en0("CenterErase", F(bCenterErase)),
    en0("Folding", F(bFolding)),
    en0("PrintTypeDetail", F(bPrintTypeDetail)),
    en0("BookletSplit", F(bBookletSplit)),
    en0("BookSpread", F(bBookSpread)),
    en0("AdhesiveBind", F(bAdhesiveBind)),
    en0("Trim", F(bTrim)),
    en0("DivideOutput", F(bDivideOutput)),
    en0("OutputTray", F(bOutputTray)),
    en0("OutputOrder", F(bOutputOrder)),
    en0("PileMode", F(bPileMode)),
    en0("Tandem", F(bTandem)),
    en0("PerfectBinding", F(bPerfectBinding)),
    en0("TABImageShift", F(bTABImageShift)),
    en0("PaperArrangement", F(bPaperArrangement)),
    dis1("BookletCentering", F(bBookletCentering), 0),
    en0("PPS_PaperSrc", F(bPPS_PaperSrc)),
    en0("PPS_MediaType", F(bPPS_MediaType)),
    en0("PPS_Staple", F(bPPS_Staple)),
    en0("PPS_FinishStapling", F(bPPS_FinishStapling)),
    en0("PPS_HolePunch", F(bPPS_HolePunch)),
    en0("PPS_TabPaper", F(bPPS_TabPaper)),
    en0("PPS_TabPosition", F(bPPS_TabPosition)),
    en0("PPS_InsertPage", F(bPPS_InsertPage)),
    en0("PPS_EntryPaperName", F(bPPS_EntryPaperName)),
    endisTyp0("PPS_TabPaperSetting", F(nPPS_TabPaperSetting)),
    en0("PPS_PunchSetting", F(bPPS_PunchSetting)),
    en0("PPS_StapleSetting", F(bPPS_StapleSetting)),
    en0("HeaderFooter", F(bHeaderFooter)),
    en0("NumberDlg_Type", F(bNumberDlg_Type)),
    en0("NumberDlg_Color", F(bNumberDlg_Color)),
    typ1("PageNumberType", F(nPageNumberType), 1),
    en0("HeaderPosition", F(bHeaderPosition)),
    en0("FooterPosition", F(bFooterPosition)),
    special("CopyProtect", F(nCopyProtect), 0, copy_protect),
    typ1("Watermark_DrawType", F(nWatermark_DrawType), 0),
    en0("Overlay", F(bOverlay)),
    typ1("PrinterOverlay_MgrType", F(nPrinterOverlay_MgrType), 0),
    typ1("PrinterOverlay_FileName", F(nPrinterOverlay_FileName), 1),
    en0("DateTimePage", F(bDateTimePage)),
    special("HeaderFooterNumber", F(bHeaderFooterNumberHF), 0, header_footer_number, F(bHeaderFooterNumberNum), 0),
    special("CopyProtect_DlgType", F(nCopyProtect_DlgType), 0, copy_protect_dlg_type, F(bCopyProtectByDriver), 0),
    typ1("DateTimePage_DlgType", F(nDateTimePage_DlgType), 0),
    typ1("HeaderFooter_DlgType", F(nHeaderFooter_DlgType), 0),
    en0("GlossyMode", F(bGlossyMode)),
    en0("EMFSpool", F(bEMFSpool)),
    special("UserAuthentication", F(bUserAuthentication), 0, user_authentication, F(bUserAuthenticationSetting), 0),
    en0("AccountTrack", F(bAccountTrack)),
    en0("PaperSourceTraySetting", F(bPaperSourceTraySetting)),
    endisTyp0("PrintPosition", F(nPrintPosition)),
    en0("VwmarkWebConnect", F(bVwmarkWebConnect)),
    en0("VwmarkDataAdmin", F(bVwmarkDataAdmin)),
    en0("VwmarkPrnComplete", F(bVwmarkPrnComplete)),
    en0("OutputMethodPreserve", F(bOutputMethodPreserve)),
    en0("FirstSheetAll", F(bFirstSheetAll)),
    en0("HardSecurityMode", F(bHardSecurityMode)),
    en0("ExcelJobCtrl", F(bExcelJobCtrl)),
    en0("EntryPaperName", F(bEntryPaperName)),
    en0("RectOutMode", F(bRectOutMode)),
    en0("AutoAcquireCustomPaper", F(bAutoAcquireCustomPaper), 1),
    en0("SetCustomPaper_Device", F(bSetCustomPaper_Device)),
    en0("EncryptionKey", F(bEncryptionKey)),
    en0("UserData", F(bUserData)),
    en0("AccountTrackSetting", F(bAccountTrackSetting)),
    en0("MultiDepartmentMng", F(bMultiDepartmentMng)),
    en0("EmailNotify", F(bEmailNotify)),
    en0("TreeDomainName", F(bTreeDomainName)),
    en0("ExpenseCode", F(bExpenseCode)),
    en0("ExpenseCodePassword", F(bExpenseCodePassword)),
    typL("Dlg_MediaType", F(nDlg_MediaType), 1),
    drv0("ImageShiftPrint", F(bImageShiftPrintByDriver)),
    drv0("FCoverPrint", F(bFCoverPrintByDriver)),
    drv0("BCoverPrint", F(bBCoverPrintByDriver)),
    drv0("OHPPrint", F(bOHPPrintByDriver)),
    en0("AuthenticationServerSetting", F(bAuthenticationServerSetting)),
    en0("AuthenticationVerify", F(bAuthenticationVerify)),
    dis1("PublicUserAuthentication", F(bPublicUserAuthentication), 1),
    en0("InterimAuthenticSetting", F(bInterimAuthenticSetting)),
    special("QXPJLVer", F(nQXPJLVer), 0, qxpjl_ver),
    en0("Dlg_MediaType_DevStatus", F(bDlg_MediaType_DevStatus), 1),
    special("PerPageStartIndexNum", F(nPerPageStartIndexNum), 0, per_page_start_index),
    special("PPS_LVEditLines", F(nPPS_LVEditLines), 20, pps_lv_edit_lines),
    en0("MediaTypeInfo", F(bMediaTypeInfo), 1),
    en0("Paper_L_LargerThan_W", F(bPaper_L_LargerThan_W)),
    en0("VerifyAuthentic", F(bVerifyAuthentic), 1),
    typ1("CustomPaperType", F(nCustomPaperType), 0),
    en0("ConfirmFaxNumber", F(bConfirmFaxNumber)),
    en0("UsePITrayDeviceInfo", F(bUsePITrayDeviceInfo)),
};

// The rules of ReadFeatureSettingEx, which goes through the same section again. A field listed in
// both tables would be reset to its preset by the reader that runs second, so each field belongs
// in one table.
const Rule kFeatureRulesEx[] = {
    dis1("UserAuthentication_M", F(bUserAuthentication_M), 1),
    dis1("ColAdj_Smoothing", F(bColAdj_Smoothing), 1),
    words("SelectColorUI", F(nSelectColorUI), 1, kSelectColorUI, true),
    endisTyp0("FixSecurePrint", F(nFixSecurePrint)),
    dis1("PopupUserSettingDlg", F(bPopupUserSettingDlg), 0),
    dis1("PODSimpleWOL", F(bPODSimpleWOL), 0),
    dis1("FixUserNamePassword", F(bFixUserNamePassword), 0),
    special("FixUserNamePasswordTargetAuth", F(nFixUserNamePasswordTargetAuth), 0, target_auth),
    dis1("SecurePrintModeChoice", F(bSecurePrintModeChoice), 0),
    disL("JobRetention", F(bJobRetention), 1),
    disL("Collate", F(bCollate), 1),
    en0("ChkBlankRatio", F(bChkBlankRatio)),
    en0("PrinterOverlay_DLMgr", F(bPrinterOverlay_DLMgr), 1),
    en0("ColorSetting_DLMgr", F(bColorSetting_DLMgr), 1),
    en0("ColorSetting_MngProf", F(bColorSetting_MngProf), 1),
    en0("ColAdj_DLMgr", F(bColAdj_DLMgr), 1),
    en0("ColAdj_MngProf", F(bColAdj_MngProf), 1),
    drv0("PrintWithBlack", F(bPrintWithBlack)),
    en0("AddDevInfoToRec", F(bAddDevInfoToRec)),
    en0("AutoTrapping", F(bAutoTrapping)),
    en0("BlackOverPrint", F(bBlackOverPrint)),
    en0("BlackOverPrint_op", F(bBlackOverPrint_op)),
    words("Overlay_DlgType", F(nOverlay_DlgType), 1, kOverlayDlg, true),
    {"SoftOverlay_DlgType", F(nSoftOverlay_DlgType), 1, kNone, TypeRule::OneTwo, false, 1, nullptr, kNoField, 0},
    special("Overlay_Shared", F(bOverlay_Shared), 0, overlay_shared),
    {"FullBleed", F(nFullBleed), 0, kEnDis, TypeRule::OneTwoUp, false, 0, nullptr, kNoField, 0},
    en0("PICover_InsertPage", F(bPICover_InsertPage)),
    en0("Booklet_NoreductionSet", F(bBooklet_NoreductionSet)),
    en0("FBCover_InsertPage", F(bFBCover_InsertPage)),
    en0("PICover_PaperProfile", F(bPICover_PaperProfile)),
    en0("DefMediaType_DocPaper1", F(bDefMediaType_DocPaper1)),
    en0("DefMediaType_DocPaper2", F(bDefMediaType_DocPaper2)),
    en0("DefMediaType_Finish", F(bDefMediaType_Finish)),
    en0("DefMediaType_Cover", F(bDefMediaType_Cover)),
    en0("DefMediaType_WaterMark", F(bDefMediaType_WaterMark)),
    en0("DefMediaType_Quality", F(bDefMediaType_Quality)),
    en0("OffsetSetting", F(bOffsetSetting)),
    en0("MediaType_WeightUnit", F(bMediaType_WeightUnit)),
    en0("ThinningArea", F(bThinningArea)),
    disL("SaveBlankPaper", F(bSaveBlankPaper), 1),
    typ1("Dlg_EasySet", F(nDlg_EasySet), 1),
    enL("UseLongLengthPaper", F(bUseLongLengthPaper), 0),
    enL("UseLargeCustomPaper", F(bUseLargeCustomPaper), 0),
    special("SnmpSetting", F(nSnmpSetting), 1, snmp_setting),
    enL("TRLSDriverUserPassword", F(bTRLSDriverUserPassword), 0),
    words("WatermarkColor", F(nWatermarkColor), 1, kColorMono, true),
    words("DateTimePageColor", F(nDateTimePageColor), 1, kColorDis, true),
    endisL("OverlayInfoColor", F(bOverlayInfoColor), 1),
    words("PPS_TabTextColor", F(nPPS_TabTextColor), 1, kColorDis, true),
    en0("DateTimeFont", F(bDateTimeFont)),
    en0("DateTimeFontSize", F(bDateTimeFontSize)),
    dis1("DPE_PN_ChapterNum", F(bDPE_PN_ChapterNum), 1),
    en0("DPE_PN_Font", F(bDPE_PN_Font)),
    en0("DPE_PN_FontSize", F(bDPE_PN_FontSize)),
    {"EntryPaperType", F(nEntryPaperType), 1, kNone, TypeRule::OneTwo, false, 1, nullptr, kNoField, 0},
    endisL("PBCoverGlossyMode", F(bPBCoverGlossyMode), 0),
    words("Rotate180", F(nRotate180), 0, kRotate, true),
    en0("FeedDirection", F(bFeedDirection)),
    en0("PPS_FeedDirection", F(bPPS_FeedDirection)),
    endisL("FCover_PaperProfile", F(bFCover_PaperProfile), 1),
    endisL("BCover_PaperProfile", F(bBCover_PaperProfile), 1),
    endisL("PPS_OutPaperSize", F(bPPS_OutPaperSize), 1),
    endisL("PPS_PaperProfile", F(bPPS_PaperProfile), 1),
    dis1("PBCoverSize", F(bPBCoverSize), 1),
    endisL("CropMark", F(bCropMark), 0),
    en0("FullBleed_PostCard", F(bFullBleed_PostCard)),
    endisL("PPS_GlossyMode", F(bPPS_GlossyMode), 0),
    endisL("PPSRepeatInterval", F(bPPSRepeatInterval), 0),
    endisL("PPSInsertOverrap", F(bPPSInsertOverrap), 0),
    en0("Outline", F(bOutline)),
    en0("MediaPaperProfile", F(bMediaPaperProfile)),
    typ1("Dlg_DefaultMediaType", F(nDlg_DefaultMediaType), 1),
    typ1("DeviceCustomPaperDlgOpen", F(nDeviceCustomPaperDlgOpen), 1),
    en0("TabPaperEjection", F(bTabPaperEjection)),
    en0("SecurePrintId", F(bSecurePrintId)),
    en0("HDDSave", F(bHDDSave)),
    en0("PopupDocNameDlg", F(bPopupDocNameDlg)),
    en0("FullBleedDepend", F(bFullBleedDepend)),
    endisL("DAPI_PrintSupport", F(bDAPI_PrintSupport), 0),
    typ1("ImageShiftType", F(nImageShiftType), 1),
    en0("PrintPositionDepend", F(bPrintPositionDepend)),
    en0("EntryColorConf", F(bEntryColorConf)),
    en0("CCD_RGBDevLink", F(bCCD_RGBDevLink)),
    en0("SNMP-MIBResend", F(bSNMP_MIBResend)),
    special("SNMP-MIBResendTime", F(nSNMP_MIBResendTime), 7, snmp_resend_time),
    en0("RingBinding", F(bRingBinding)),
    en0("StapleWidth", F(bStapleWidth)),
    en0("PPS_StapleWidth", F(bPPS_StapleWidth)),
    en0("SetCenterStaple", F(bSetCenterStaple)),
    en0("Crease", F(bCrease)),
    en0("Slit", F(bSlit)),
    en0("ExtFNSMode", F(bExtFNSMode)),
    en0("PaperColorName", F(bPaperColorName)),
    en0("POD_OriginalSizeToPDL", F(bPOD_OriginalSizeToPDL)),
    en0("POD_OriginalSizeToCustomPDL", F(bPOD_OriginalSizeToCustomPDL)),
    en0("CustomMediaSizePDL", F(bCustomMediaSizePDL)),
    en0("TabIndexInfoPJL", F(bTabIndexInfoPJL)),
    en0("PaperProfileDontCare", F(bPaperProfileDontCare)),
    en0("PPS_PageNumLimitBreak", F(bPPS_PageNumLimitBreak)),
};

// The levels are 0 for neither word, 1 for "on" and 2 for "only". MyTab_Management is a plain
// switch that wants "Enable", so "on" leaves it at 0.
const Rule kMyTabRules[] = {
    words("MyTab_Open", F(byMyTab_Open), 0, kOnOnly, false),
    words("MyTab_Open_Client", F(byMyTab_Open_Client), 0, kOnOnly, false),
    words("MyTab_Open_User", F(byMyTab_Open_User), 0, kOnOnly, false),
    words("MyTab_Edit", F(byMyTab_Edit), 0, kOnOnly, false),
    words("MyTab_Edit_Client", F(byMyTab_Edit_Client), 0, kOnOnly, false),
    words("MyTab_Edit_User", F(byMyTab_Edit_User), 0, kOnOnly, false),
    en0("MyTab_Management", F(bMyTab_Management)),
};

// Stores one value by its rule: the handler if there is one, else the first matching word, else a
// TYPE number the rule accepts, else the rule's other value.
void apply(UiDeviceModel* m, const Rule& r, LPCSTR v)
{
    if (r.special) {
        r.special(m, v);
        return;
    }
    for (const Word* w = r.words; w->text; ++w)
        if (WrxTextEqual(v, w->text)) {
            put(m, r.field, w->value);
            return;
        }
    // ParseTypeNumber tries up to 255 texts, so it is left out for rules that take no TYPE. Its 0
    // then leads on to the "other" handling.
    const LONG n = r.type == TypeRule::None ? 0 : ParseTypeNumber(v);
    if (n != 0) {
        if (r.type == TypeRule::Any) { put(m, r.field, n); return; }
        // TYPE3 and above fall through to "other" here. FullBleed already uses 1 for "Enable", so
        // its TYPE1 is moved to 2 and its TYPE2 to 3, while its TYPE3 gives 0.
        if (n == 1 || n == 2) { put(m, r.field, r.type == TypeRule::OneTwoUp ? n + 1 : n); return; }
    }
    if (!r.otherLeaves)
        put(m, r.field, r.other);
}

// Reads one table in two passes: first it stores every preset, then it applies the pairs of the
// section. The presets must all come first, because some handlers read fields that belong to other
// rows, and a preset stored later would wipe out a value already read.
template <size_t N>
void read_switches(WrxFile* pFile, UiDeviceModel* m, const Rule (&rules)[N])
{
    for (const Rule& r : rules) {
        put(m, r.field, r.preset);
        if (r.field2.cb)
            put(m, r.field2, r.preset2);
    }
    // The callback below captures nothing, so model and table reach it through this structure. It
    // lives on the stack and is valid just while WalkWrxPairs runs.
    struct Ctx {
        UiDeviceModel* m;
        const Rule* rules;
        size_t n;
    } ctx{m, rules, N};
    WalkWrxPairs(pFile, "FeatureSetting", [](void* p, const WrxPair& pair) {
        const Ctx& c = *static_cast<const Ctx*>(p);
        // The search goes on after a match, so two rows with the same key would both be applied.
        // When a key turns up again, its later value is applied on top of the earlier one.
        for (size_t i = 0; i < c.n; ++i)
            if (WrxTextEqual(pair.szKey, c.rules[i].key))
                apply(c.m, c.rules[i], pair.szText);
    }, &ctx);
}

}  // namespace

// Compares whole texts and folds just a to z, so the result does not depend on the locale. Neither
// pointer may be null.
BOOL WrxTextEqual(LPCSTR a, LPCSTR b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return FALSE;
        // Reached when both characters are equal, so a zero here means both texts end together; a
        // text that is merely the beginning of the other has already failed.
        if (!x) return TRUE;
    }
}

// Compares against each text from TYPE1 to TYPE255, so just these exact forms count, in any case.
// "TYPE01", "TYPE256" and "TYPE3" with a trailing blank give 0, which callers take as "no TYPE
// value".
LONG ParseTypeNumber(LPCSTR psz)
{
    char sz[16];
    for (int n = 1; n <= 255; ++n) {
        std::snprintf(sz, sizeof sz, "TYPE%d", n);
        if (WrxTextEqual(psz, sz))
            return n;
    }
    return 0;
}

void ReadFeatureSetting(WrxFile* pFile, UiDeviceModel* pModel)
{
    if (!pModel)
        return;
    // The chapter number limits are fixed at 1 to 100 and do not come from the section.
    pModel->nPageNumChapterMax = 100;
    pModel->nPageNumChapterMin = 1;
    read_switches(pFile, pModel, kFeatureRules);
}

// Works on its own set of fields and can be called before or after ReadFeatureSetting. The check
// at the end has to follow the whole read, because the two keys it compares may come in either
// order.
void ReadFeatureSettingEx(WrxFile* pFile, UiDeviceModel* pModel)
{
    if (!pModel)
        return;
    read_switches(pFile, pModel, kFeatureRulesEx);
    // Fixing user name and password needs at least one target.
    if (pModel->nFixUserNamePasswordTargetAuth == 0)
        pModel->bFixUserNamePassword = 0;
}

// Reads the levels and then keeps a second copy of the three open levels as the description gave
// them. The edit levels have no such copy.
void ReadMyTabLevels(WrxFile* pFile, UiDeviceModel* pModel)
{
    if (!pModel)
        return;
    read_switches(pFile, pModel, kMyTabRules);
    // Must come after read_switches, or the copies would hold values from before this read.
    pModel->byMyTab_OpenFile = pModel->byMyTab_Open;
    pModel->byMyTab_Open_UserFile = pModel->byMyTab_Open_User;
    pModel->byMyTab_Open_ClientFile = pModel->byMyTab_Open_Client;
}
