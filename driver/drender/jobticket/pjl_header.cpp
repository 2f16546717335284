// The PJL job header: every entry of the start table, in the file's order, writes the options the job's
// settings choose; the PJL text of each is the command file's.
#include "drender/jobticket/pjl_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "drender/core/page_commands.h"
#include "drender/core/spool.h"
#include "drender/devmodel/device_options.h"
#include "drender/jobticket/command_handlers.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/custom_papers.h"
#include "drender/jobticket/header_rules_color.h"
#include "drender/jobticket/header_rules_finishing.h"
#include "drender/jobticket/header_rules_paper.h"
#include "drender/jobticket/header_rules_stamps.h"
#include "drender/jobticket/header_walk.h"
#include "common/registry_lists.h"
#include "plat/win.h"

namespace {

using devmodel::UiDeviceModel;

// A byte offset, since the option array is a plain BYTE array; BuildPJLJobHeader copies the two
// bytes out with memcpy, which asks for no alignment.
constexpr DWORD kHardSecurityModeAt = 15240;   // 16-bit device setting of the option array
// Size of the buffer and also the limit handed to FormatHeaderPageLines, so the two must stay the
// same number.
constexpr DWORD kHeaderPageBytes = 2048;

// ---- A. job start and identification -------------------------------------------------------------

void RuleNonUI1(const HeaderWalk& w) {
    w.WriteAll("StartJob", "Comment", "UserName", "QXCOE", "DriverJobId", "StringCodeSet", "DateStamp");
}
void RuleJobName(const HeaderWalk& w) { w.Write("JobNameAuto"); }
void RuleQxDriver(const HeaderWalk& w) {
    // Value 1 of the switch suppresses the line; every other value writes it.
    if (w.Switch(&UiDeviceModel::QXPJLVer) != 1) w.Write("QxDriver");
}
void RuleHostName(const HeaderWalk& w) { w.Write("HostName"); }

// One language code, compared with the model's nCountry, and the option that is written for it.
struct LanguageRow {
    LONG country;
    const char* option;
};
// A language may have a general row and regional ones: 9 writes DrvLanguageUSA, while 0x409 writes
// DrvLanguageEnglishUSA. The codes are compared whole, so a regional code without a row of its own
// does not fall back to the general one.
constexpr LanguageRow kLanguages[] = {
    {1, "DrvLanguageArabic"},          {2, "DrvLanguageBulgarian"},      {3, "DrvLanguageCatalan"},
    {5, "DrvLanguageCzech"},           {6, "DrvLanguageDanish"},         {7, "DrvLanguageGerman"},
    {8, "DrvLanguageGreek"},           {9, "DrvLanguageUSA"},            {10, "DrvLanguageSpanish"},
    {11, "DrvLanguageFinnish"},        {12, "DrvLanguageFrench"},        {13, "DrvLanguageHebrew"},
    {14, "DrvLanguageHungarian"},      {15, "DrvLanguageIcelandic"},     {16, "DrvLanguageItalian"},
    {17, "DrvLanguageJapanese"},       {18, "DrvLanguageKorean"},        {19, "DrvLanguageDutch"},
    {20, "DrvLanguageNorwegian"},      {21, "DrvLanguagePolish"},        {22, "DrvLanguagePortuguese"},
    {24, "DrvLanguageRomanian"},       {25, "DrvLanguageRussian"},       {26, "DrvLanguageCroatian"},
    {27, "DrvLanguageSlovak"},         {29, "DrvLanguageSwedish"},       {30, "DrvLanguageThai"},
    {31, "DrvLanguageTurkish"},        {32, "DrvLanguageUrdu"},          {33, "DrvLanguageIndonesian"},
    {34, "DrvLanguageUkrainian"},      {35, "DrvLanguageBelarusian"},    {36, "DrvLanguageSlovenian"},
    {37, "DrvLanguageEstonian"},       {38, "DrvLanguageLatvian"},       {39, "DrvLanguageLithuanian"},
    {41, "DrvLanguagePersian"},        {42, "DrvLanguageVietnamese"},    {54, "DrvLanguageAfrikaans"},
    {57, "DrvLanguageHindi"},          {58, "DrvLanguageMaltese"},       {62, "DrvLanguageMalay"},
    {80, "DrvLanguageMongolian"},      {0x404, "DrvLanguageChinese_tw"}, {0x409, "DrvLanguageEnglishUSA"},
    {0x416, "DrvLanguagePortuguese_br"}, {0x804, "DrvLanguageChinese"},  {0x809, "DrvLanguageEnglishUK"},
    {0x816, "DrvLanguagePortuguese_pt"},
};
// Strictly rising codes also prove that none is repeated. RuleNonUI2 does not stop at its first
// match, so a repeated code would write two language options into one header.
constexpr bool CountriesAscend() {
    for (size_t i = 1; i < std::size(kLanguages); ++i)
        if (kLanguages[i - 1].country >= kLanguages[i].country) return false;
    return true;
}
static_assert(CountriesAscend(), "a country code stands twice or out of order");

void RuleNonUI2(const HeaderWalk& w) {
    w.WriteAll("OsType64bit", "DrvVersion");
    // Without a model the country is 0, which no row carries: no language option is chosen, but
    // EnterLang is still written.
    const LONG country = w.model ? w.model->nCountry : 0;
    for (const LanguageRow& r : kLanguages)
        if (r.country == country) w.Write(r.option);
    w.Write("EnterLang");
}

// ---- B. user, authentication and account ---------------------------------------------------------

void WriteInterimControls(const HeaderWalk& w) {
    // The number of controls goes out before the controls themselves, and the screen ID closes the
    // block.
    w.WriteAll("Interim_SelectType_Flex", "Interim_ControlCount");
    XlPDEV* pdev = w.pdev;
    // The count is a signed 16-bit value at byte 36 of the block. A negative one becomes 0 and 12
    // becomes 10, so the loop below stays within the ten controls.
    SHORT declared;
    std::memcpy(&declared, pdev->AuthMiddleServer + 36, sizeof declared);
    // The block holds ten controls; the count that came with it is held to them.
    const WORD count = declared <= 0 ? 0 : declared >= 10 ? 10 : WORD(declared);
    // The loop counts in pdev and not in a local, so that code reached through the writes can tell
    // which control is current. After the loop the field holds the count.
    for (pdev->iInterimControl = 0; pdev->iInterimControl < count; ++pdev->iInterimControl) {
        // Controls are 440 bytes each, behind a 40-byte head: control 0 starts at 40, control 9 at
        // 40 + 9 * 440 = 4000.
        const BYTE* control = pdev->AuthMiddleServer + 40 + DWORD(pdev->iInterimControl) * 440;
        w.WriteAll("Interim_ControlID", "Interim_ControlType");
        // Byte 32 is the control's type and chooses the form of its value. A type without a case
        // here sends its ID and type but no value.
        switch (control[32]) {
        case 1: case 5: case 9: case 10: w.Write("Interim_String"); break;
        case 2: w.Write("Interim_Numeric"); break;
        case 3: w.Write("Interim_Toggle"); break;
        case 6: w.Write("Interim_Select"); break;
        case 4:
            // For type 4, byte 36 tells which parts of date and time are sent: 2 is the date
            // alone, 3 hour and minute alone, 4 everything with the time zone offset.
            switch (control[36]) {
            case 1: w.WriteAll("Interim_Year", "Interim_Month", "Interim_Day", "Interim_Hour", "Interim_Minute"); break;
            case 2: w.WriteAll("Interim_Year", "Interim_Month", "Interim_Day"); break;
            case 3: w.WriteAll("Interim_Hour", "Interim_Minute"); break;
            case 4:
                w.WriteAll("Interim_Year", "Interim_Month", "Interim_Day", "Interim_Hour", "Interim_Minute",
                           "Interim_TimeZoneHour", "Interim_TimeZoneMinute");
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    // Written once, even when there were no controls.
    w.Write("Interim_ScreenID");
}

void RuleUserAuthentication(const HeaderWalk& w) {
    // The local flag can be raised below without touching the stored option, so it can differ from
    // what the device option says.
    BOOL disabled = w.Selected("DevUserAuthentication", "DevUserAuthentic_Dis");
    const BOOL interim = w.Selected("DevUserAuthentication", "DevUserAuthentic_InterSV");
    // The interim server counts as selected only while the model's own setting for it is on;
    // otherwise the job is handled as if authentication were disabled.
    if (!disabled && interim && !w.Switch(&UiDeviceModel::InterimAuthenticSetting)) disabled = TRUE;
    if (w.Switch(&UiDeviceModel::UserAuthentication_M) == 1 && !disabled) {
        // Any kind but 1 is sent as the public user, and the return keeps the recipient lines out
        // of the same header.
        if (w.oem.nUserAuthKind != 1) {
            w.Write("PublicUser");
            w.WriteSecret("PublicUserPassword");
            w.Write("UserAuthSVType_None");
            return;
        }
        const BOOL engine = w.Selected("DevUserAuthentication", "DevUserAuthentic_Engin");
        const BOOL general = w.Selected("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
        w.Write("RecipientUser");
        // Under the interim server the user name and password lines are left out; the controls
        // written further down take their place.
        if (!interim) {
            w.Write("RecipientUserName");
            w.WriteSecret("RecipientPassword");
        }
        if (engine) w.Write("UserAuthSVType_None");
        else if (general) w.WriteAll("UserAuthSVType_Numb", "ServerSetting");
        else if (interim) WriteInterimControls(w);
        return;
    }
    // Reached when authentication is disabled or the model's switch is not 1. The listed methods
    // get no authentication line at all, not even the OFF one; in RuleOutputMethod's numbering
    // they are secure print, wait mode, both proof prints and hold print.
    switch (w.oem.nOutputMethod) {
    case 3: case 9: case 10: case 12: case 13: return;
    default: w.Write("UserAuthenticationOFF");
    }
}

void RuleAccountTrack(const HeaderWalk& w) {
    if (!w.Selected("DevAccountTrack", "DevAccountTrack_Dis")) w.WriteAll("DepartmentName", "DepartmentPassword");
}
void RuleAccessNumber(const HeaderWalk& w) {
    // Feature 7 overrides feature 6: the access number is written when 6 is present and 7 is
    // absent.
    if (devmodel::GetModelFeatureFlag(6) != 0 && devmodel::GetModelFeatureFlag(7) == 0) w.Write("AccessNumber");
}
void RuleEmailNotify(const HeaderWalk& w) { w.Write(w.oem.bEmailNotifyOn ? "EmailNotifyON" : "EmailNotifyOFF"); }

// ---- C. output method and security ---------------------------------------------------------------

void RuleJobRetention(const HeaderWalk& w) {
    // Indexed directly by nOutputMethod, so the order is fixed. This list is not interchangeable
    // with the one in RuleOutputMethod: 1 is StoreJob here and has no word there.
    static const char* const kWords[] = {"NormalPrint", "StoreJob",   "PrintHold",      "SecurePrint",
                                         "ProofPrint",  "SaveBox",    "SaveBoxAndPrint"};
    if (w.oem.nOutputMethod < std::size(kWords)) w.Write(kWords[w.oem.nOutputMethod]);
}

void RuleOutputMethod(const HeaderWalk& w) {
    // The position is the output method code. A null marks a code that writes nothing here, so
    // entries may be renamed but not moved or removed.
    static const char* const kWords[] = {
        "NormalPrint",              nullptr,                       nullptr,
        nullptr /* 3: below */,     nullptr,                       nullptr,
        nullptr,                    "SaveBox",                     "SaveBoxAndPrint",
        "WaitMode",                 "ProofAndPrint",               "TouchAndPrint",
        "ProofAndPrint_1stSheet",   "HoldPrint",                   "SpoolPrint",
        "SaveHDD",                  "SaveHDDAndPrint",             nullptr,
        nullptr,                    "SaveBoxAndPrint_ProofPrn",    "SaveBoxAndPrint_ProofPrn1st",
        "SaveBoxAndPrint_WaitMode", "SaveHDDAndPrint_ProofPrn",    "SaveHDDAndPrint_ProofPrn1st",
        "SaveHDDAndPrint_WaitMode",
    };
    // A dropped or added word would shift the codes behind it away from the numbers that
    // RuleBoxHold and RuleHDDSave test.
    static_assert(std::size(kWords) == 25);
    const BYTE m = w.oem.nOutputMethod;
    // Secure print needs more than its keyword: the ID where the model supports it, then the
    // password.
    if (m == 3) {
        w.Write("SecurePrint");
        if (w.Switch(&UiDeviceModel::SecurePrintId)) w.Write("SecurePrintId");
        w.WriteSecret("SecPassword");
        return;
    }
    if (m < std::size(kWords) && kWords[m]) w.Write(kWords[m]);
}

void RuleBoxHold(const HeaderWalk& w) {
    // The five codes whose word in RuleOutputMethod begins with SaveBox; other methods have no box
    // to name.
    switch (w.oem.nOutputMethod) {
    case 7: case 8: case 19: case 20: case 21: break;
    default: return;
    }
    w.WriteAll("BoxNum", "BoxFileName");
    if (w.Switch(&UiDeviceModel::BoxSave) == 2) w.WriteAll("BoxName", "BoxFolderName", "BoxFolderPassword");
}

void RuleHDDSave(const HeaderWalk& w) {
    // The codes 15, 16 and 22 to 24 are the SaveHDD words of RuleOutputMethod. The flag picks
    // whether controller or engine is named.
    switch (w.oem.nOutputMethod) {
    case 15: case 16: case 22: case 23: case 24: w.Write(w.oem.bHDDSave ? "HDDController" : "HDDEngine"); break;
    default: break;
    }
}

// ---- D. header page --------------------------------------------------------------------------------

void RuleBannerPage(const HeaderWalk& w) {
    char* text = static_cast<char*>(GlobalAlloc(GPTR, kHeaderPageBytes));
    // When memory is short the header-page lines are left out and the rest of the header is still
    // written.
    if (!text) return;
    const int n = FormatHeaderPageLines(w.oem.bBannerPage, w.oem.nBannerPageTray, text, kHeaderPageBytes);
    // These lines are formatted in code, so they are sent as raw bytes. The count leaves out the
    // terminating NUL.
    if (n > 0) XlWriteBytes(w.pdev, text, DWORD(n));
    GlobalFree(text);
}

// Keeps an entry listed as known, and so covered by the duplicate check, although it writes
// nothing.
void NoRule(const HeaderWalk&) {}

// Entries are matched whole and with their letter case.
constexpr HeaderRule kRules[] = {
    {"NonUI1", RuleNonUI1},
    {"JobName", RuleJobName},
    {"QxDriver", RuleQxDriver},
    {"HostName", RuleHostName},
    {"NonUI2", RuleNonUI2},
    {"UserAuthentication", RuleUserAuthentication},
    {"AccountTrack", RuleAccountTrack},
    {"AccessNumber", RuleAccessNumber},
    {"EmailNotify", RuleEmailNotify},
    {"JobRetention", RuleJobRetention},
    {"OutputMethod", RuleOutputMethod},
    {"BoxHold", RuleBoxHold},
    {"HDDSave", RuleHDDSave},
    {"BannerPage", RuleBannerPage},
    {"WithHeaderPage", NoRule},
};

// The entry names of every table of every group, taken together: a name given twice fails the build.
template <typename... Row, size_t... N>
constexpr bool NamesDistinct(const Row (&... tables)[N]) {
    // The array has room for the sum of all table sizes; the fold below fills it table by table
    // through the shared counter n.
    const char* names[(N + ...)] = {};
    size_t n = 0;
    ((
         [&] {
             for (const auto& r : tables) names[n++] = r.entry;
         }()),
     ...);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < i; ++j) {
            const char *a = names[i], *b = names[j];
            while (*a && *a == *b) ++a, ++b;
            // The walk stops at the first difference or at the end of a. The characters are equal
            // there only if both names ended together, so JobName and JobNameAuto count as
            // distinct.
            if (*a == *b) return false;
        }
    return true;
}
// ApplyRules returns at its first match, so a second rule of the same name would silently never
// run. A new rule table has to be added both here and there.
static_assert(NamesDistinct(kRules, header_rules::kColorCodeRules, header_rules::kPaperCodeRules,
                            header_rules::kFinishingCodeRules, header_rules::kStampCodeRules,
                            header_rules::kColorValueRules, header_rules::kPerObjectRules,
                            header_rules::kPaperValueRules, header_rules::kFinishingValueRules,
                            header_rules::kStampValueRules),
              "two rules for one entry name");

// The comparison is bounded by the width of the name field, so an entry that fills the field
// without a NUL is not read past its end.
bool SameEntry(const char* entry, const char* name) { return std::strncmp(entry, name, sizeof CommandEntry{}.name) == 0; }

using CodeRules = std::span<const HeaderRule>;
using ValueRules = std::span<const ValueRule>;

// The names are distinct, so at most one rule of all the tables applies.
void ApplyRules(const HeaderWalk& w, const char* name) {
    for (CodeRules table : {CodeRules(kRules), CodeRules(header_rules::kColorCodeRules),
                            CodeRules(header_rules::kPaperCodeRules), CodeRules(header_rules::kFinishingCodeRules),
                            CodeRules(header_rules::kStampCodeRules)})
        for (const HeaderRule& r : table)
            if (SameEntry(r.entry, name)) return r.apply(w);
    // These rows have the type of the value rules but are carried out by ApplyPerObjectRule, hence
    // a loop of their own.
    for (const ValueRule& r : header_rules::kPerObjectRules)
        if (SameEntry(r.entry, name)) return ApplyPerObjectRule(w, r);
    for (ValueRules table : {ValueRules(header_rules::kColorValueRules), ValueRules(header_rules::kPaperValueRules),
                             ValueRules(header_rules::kFinishingValueRules), ValueRules(header_rules::kStampValueRules)})
        for (const ValueRule& r : table)
            if (SameEntry(r.entry, name)) return ApplyValueRule(w, r);
}

// Embeded_n runs handler n of the embedded commands; only the low 8 bits of n count.
void RunEmbedded(XlPDEV* pdev, const char* name, DWORD row) {
    if (std::strncmp(name, "Embeded", 7) != 0) return;
    const char* bar = std::strchr(name, '_');
    if (!bar) return;
    // The cast keeps the low byte: Embeded_257 runs handler 1, and Embeded_256 becomes 0 and runs
    // nothing.
    const BYTE n = BYTE(ParseDecimalString(bar + 1));
    // Handlers are numbered from 1 and slots from 0. The range test must come before the table
    // access.
    if (n >= 1 && n <= kEmbeddedCommandSlots) EmbeddedCommandTable[n - 1](pdev, row);
}

void RunColorAdjust(XlPDEV* pdev, const char* name, DWORD row) {
    // The first list has precedence: a name in both runs the handler of the first. An empty name
    // ends each list.
    for (const ColorAdjustCommand* list : {ColorAdjustCommandList1, ColorAdjustCommandList2})
        for (const ColorAdjustCommand* c = list; c->name[0]; ++c)
            if (std::strncmp(c->name, name, sizeof c->name) == 0) return c->handler(pdev, JobOem(pdev), row);
}

const devmodel::ColorCommand* JobColorList(XlPDEV* pdev) {
    const OEMDEV& o = JobOem(pdev);
    // Every color match value without a key of its own uses the Color_Auto commands.
    const char* key = o.nColorMatch == 2   ? "Color_Photo"
                      : o.nColorMatch == 3 ? "Color_Presen"
                      : o.nColorMatch == 9 ? "Color_Disable"
                                           : "Color_Auto";
    // A missing table or a key without a row gives a null list, which goes into the walk as it is.
    for (auto* l = static_cast<const devmodel::ColorCommandList*>(pdev->CmdTables[3]); l && l->szName[0]; ++l)
        if (std::strncmp(l->szName, key, sizeof l->szName) == 0) return l->pCommands;
    return nullptr;
}

}  // namespace

int FormatHeaderPageLines(BYTE on, SHORT tray, char* out, DWORD cb) {
    if (!out || cb == 0) return 0;
    if (!on) return std::snprintf(out, cb, "@PJL SET HEADERPAGE = OFF\r\n");
    // Codes 7, 4 and 999 have words of their own; the others are numbered trays counted from 256,
    // so 257 gives TRAY1 and 258 gives TRAY2.
    const char* named = tray == 7 ? "AUTO" : tray == 4 ? "MANUALFEED" : tray == 999 ? "FEEDER" : nullptr;
    const int n = named ? std::snprintf(out, cb, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = %s\r\n", named)
                        : std::snprintf(out, cb, "@PJL SET HEADERPAGE = ON\r\n@PJL SET HEADERPAGETRAY = TRAY%d\r\n",
                                        int(tray) - 256);
    // snprintf returns the length the full text would have had. On a cut the result is held to the
    // cb - 1 characters really in the buffer, so a caller does not send bytes beyond it.
    return n < 0 ? 0 : std::min(n, int(cb) - 1);
}

void BuildPJLJobHeader(XlPDEV* pdev) {
    // The job settings are read right below, so a device without them gets no header.
    if (!pdev || !pdev->pdmState) return;
    OEMDEV& oem = JobOem(pdev);
    const BYTE* devOption = JobDevOption(pdev);
    const UiDeviceModel* model = devmodel::DeviceModel();
    WORD hardSetting;
    std::memcpy(&hardSetting, devOption + kHardSecurityModeAt, sizeof hardSetting);
    // Hard security needs both sides: the model must support it and the 16-bit device setting must
    // be non-zero. A null model turns it off.
    HeaderWalk w{pdev, oem, devOption, model, model && model->HardSecurityMode && hardSetting != 0,
                 JobColorList(pdev), 0};
    // oem refers to the job's own settings, so the forced method 3 stays in them after the header
    // is built. It has to be set before the walk, because several rules choose by nOutputMethod.
    if (devmodel::IsSecurePrintForced(devOption, pdev->hPrinter)) oem.nOutputMethod = 3;
    LoadDeviceCustomPapers(pdev);

    const auto* table = static_cast<const CommandEntry*>(pdev->CmdTables[kCmdStartTable]);
    // The walk ends at the first empty name; without a start table nothing is written.
    for (DWORD i = 0; table && table[i].name[0]; ++i) {
        const char* name = table[i].name;
        w.row = i;
        // Names the entry being worked on for the length of its three steps. It points into the
        // command table and is reset after the walk.
        pdev->jobTicket.pszStartRow = name;
        // The three steps look the name up independently, and a name unknown to one simply passes
        // through it. Their order is the order of the output when more than one writes.
        RunEmbedded(pdev, name, i);
        ApplyRules(w, name);
        RunColorAdjust(pdev, name, i);
    }
    pdev->jobTicket.pszStartRow = nullptr;
}
