// The sample model holds what the code asks of it: the messages the pages, dialogs and checks show, the
// names of every option list that the start-up load names, the edit-item rules whose range a dialog takes for
// its own, and the device-option value that says the device does not authenticate. A model without one
// shows an empty message, an empty choice, a dialog that cannot be confirmed, or asks for credentials.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/auth_messages.h"
#include "common/entry_walk.h"
#include "common/wrx_files.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/static_option_names.h"

namespace {

// Every message the code shows, as it shows it: the table, the caption (-1: the box has a caption of its own
// or the text is a part of a longer one), the entries its text is made of in order, the conversions the code
// fills (d a number, s a text), and what each entry says, the caption's first, separated by '|'. Entries the
// model's own data name (rule files, finishing blocks, edit-item rules) and the device checks of VARNEL_D answer
// for themselves.
struct MessageUse {
    MsgTableId table;
    int caption;
    std::vector<int> texts;
    const char* args;
    const char* says;
};
constexpr MsgTableId M = MSGTBL_MESSAGE, CHG = MSGTBL_CHG, CST = MSGTBL_CST;
const MessageUse kMessageUses[] = {
    // Range warnings: caption 1, the general text 2, then the field's range.
    {M, 1, {2, 10}, "dd", "warning|out of range|zoom"},
    {M, 1, {2, 11}, "dd", "warning|out of range|copies"},
    {M, 1, {2, 12}, "ss", "warning|out of range|paper width mm"},
    {M, 1, {2, 13}, "ss", "warning|out of range|paper width inch"},
    {M, 1, {2, 14}, "ss", "warning|out of range|paper length mm"},
    {M, 1, {2, 15}, "ss", "warning|out of range|paper length inch"},
    {M, 1, {2, 40}, "ss", "warning|out of range|binding margin mm"},
    {M, 1, {2, 41}, "ss", "warning|out of range|binding margin inch"},
    {M, 1, {2, 42}, "dd", "warning|out of range|image shift mm"},
    {M, 1, {2, 43}, "dddd", "warning|out of range|image shift inch"},
    {M, 1, {2, 44}, "dd", "warning|out of range|shift interval mm"},
    {M, 1, {2, 45}, "dddd", "warning|out of range|shift interval inch"},
    {M, 1, {2, 46}, "dd", "warning|out of range|outside offset mm"},
    {M, 1, {2, 47}, "dddd", "warning|out of range|outside offset inch"},
    {M, 1, {2, 50}, "ss", "warning|out of range|sheets per section"},
    {M, 1, {2, 51}, "dd", "warning|out of range|offset copies"},
    {M, 1, {2, 52}, "dd", "warning|out of range|offset sheets"},
    {M, 1, {2, 54}, "dd", "warning|out of range|insert page"},
    {M, 1, {2, 55}, "dd", "warning|out of range|tab shift"},
    {M, 1, {2, 57}, "dd", "warning|out of range|spine width"},
    {M, 1, {2, 60}, "dd", "warning|out of range|space above tab text"},
    {M, 1, {2, 61}, "dd", "warning|out of range|space below tab text"},
    {M, 1, {2, 62}, "dd", "warning|out of range|gap between tabs"},
    {M, 1, {2, 63}, "dd", "warning|out of range|tab text position"},
    {M, 1, {2, 64}, "dd", "warning|out of range|caption size"},
    {M, 1, {2, 70}, "dd", "warning|out of range|watermark size"},
    {M, 1, {2, 71}, "dd", "warning|out of range|watermark angle"},
    {M, 1, {2, 72}, "dd", "warning|out of range|watermark position"},
    {M, 1, {2, 74}, "dd", "warning|out of range|watermark density"},
    {M, 1, {2, 79}, "dd", "warning|out of range|mono density"},
    {M, 1, {2, 80}, "dd", "warning|out of range|mono brightness"},
    {M, 1, {2, 81}, "dd", "warning|out of range|mono contrast"},
    {M, 1, {2, 94}, "dd", "warning|out of range|copy colour density"},
    {M, 1, {2, 95}, "dd", "warning|out of range|copy colour contrast"},
    {M, 1, {2, 96}, "dd", "warning|out of range|overlay density"},
    {M, 1, {2, 97}, "dd", "warning|out of range|start page"},
    {M, 1, {2, 98}, "dd", "warning|out of range|start number"},
    {M, 1, {2, 246}, "", "warning|out of range|account code"},
    {M, 1, {2, 455}, "dd", "warning|out of range|crushing intensity"},
    {M, 1, {2, 458}, "", "warning|out of range|top slit mm"},
    {M, 1, {2, 459}, "", "warning|out of range|top slit inch"},
    {M, 1, {2, 460}, "", "warning|out of range|bottom slit mm"},
    {M, 1, {2, 461}, "", "warning|out of range|bottom slit inch"},
    {M, 1, {2, 462}, "", "warning|out of range|cover slit mm"},
    {M, 1, {2, 463}, "", "warning|out of range|cover slit inch"},
    {M, 1, {2, 468}, "s", "warning|out of range|crease 1"},
    {M, 1, {2, 469}, "s", "warning|out of range|crease 2"},
    {M, 1, {2, 470}, "s", "warning|out of range|crease 3"},
    {M, 1, {2, 471}, "s", "warning|out of range|crease 4"},
    {M, 1, {2, 544}, "dd", "warning|out of range|share start number"},
    {M, 1, {2, 604}, "ss", "warning|out of range|crop mark length"},
    {M, 1, {2, 605}, "ss", "warning|out of range|crop mark x offset"},
    {M, 1, {2, 606}, "ss", "warning|out of range|crop mark y offset"},
    {M, 1, {2, 615}, "dd", "warning|out of range|repeat interval"},
    {M, 1, {2, 618}, "dd", "warning|out of range|chapter number"},
    // Missing entries (3) and names in use (4).
    {M, 1, {3, 100}, "", "warning|entry missing|preset name"},
    {M, 1, {3, 110}, "", "warning|entry missing|e-mail address"},
    {M, 1, {3, 120}, "", "warning|entry missing|chapter pages"},
    {M, 1, {3, 130}, "", "warning|entry missing|list name"},
    {M, 1, {3, 131}, "", "warning|entry missing|entry pages"},
    {M, 1, {3, 140}, "", "warning|entry missing|watermark name"},
    {M, 1, {3, 141}, "", "warning|entry missing|watermark text"},
    {M, 1, {3, 150}, "", "warning|entry missing|device address"},
    {M, 1, {3, 151}, "", "warning|entry missing|community not storable"},
    {M, 1, {4, 160}, "s", "warning|name taken|preset"},
    {M, 1, {4, 161}, "s", "warning|name taken|another name"},
    {M, 1, {4, 170}, "s", "warning|name taken|list"},
    {M, 1, {4, 180}, "s", "warning|name taken|watermark"},
    // Other warnings under caption 1.
    {M, 1, {32}, "", "warning|copy protect text"},
    {M, 1, {220}, "", "warning|length below width"},
    {M, 1, {221}, "", "warning|e-mail characters"},
    {M, 1, {230}, "s", "warning|pages given twice"},
    {M, 1, {231}, "s", "warning|page above last"},
    {M, 1, {232}, "", "warning|pages not valid"},
    {M, 1, {233}, "s", "warning|too many pages"},
    {M, 1, {234}, "d", "warning|too many chapters"},
    {M, 1, {235}, "d", "warning|chapter page too high"},
    {M, 1, {240}, "s", "warning|paper name taken"},
    {M, 1, {271}, "", "warning|shared folder unusable"},
    {M, 1, {294}, "", "warning|tab paper one page"},
    {M, 1, {297}, "", "warning|shared folder not a network path"},
    {M, 1, {298}, "", "warning|shared folder read-only"},
    {M, 1, {432}, "", "warning|server form entry not valid"},
    {M, 1, {456}, "", "warning|slits differ mm"},
    {M, 1, {457}, "", "warning|slits differ inch"},
    {M, 1, {464}, "s", "warning|booklet too long mm"},
    {M, 1, {465}, "s", "warning|booklet too long inch"},
    {M, 1, {466}, "s", "warning|booklet too short mm"},
    {M, 1, {467}, "s", "warning|booklet too short inch"},
    // Delete questions.
    {M, 5, {6, 300}, "s", "delete|delete name|preset removed"},
    {M, 5, {6, 310}, "ss", "delete|delete name|overlay name"},
    {M, 5, {6, 320}, "s", "delete|delete name|watermark removed for all"},
    {M, 5, {6, 330}, "s", "delete|delete name|spooler form removed"},
    // Under caption 7.
    {M, 7, {152}, "", "caution|no two-way communication"},
    {M, 7, {153}, "", "caution|printer not ready"},
    {M, 7, {154}, "", "caution|printer did not answer"},
    {M, 7, {248}, "", "caution|watermarks unreadable"},
    {M, 7, {251}, "dd", "caution|watermark font size"},
    {M, 7, {260}, "", "caution|copy protect item"},
    {M, 7, {281}, "", "caution|no authentication user"},
    {M, 7, {290}, "", "caution|usb two-way off"},
    {M, 7, {291}, "", "caution|usb offline"},
    {M, 7, {292}, "", "caution|usb paused"},
    {M, 7, {293}, "", "caution|usb busy"},
    {M, 7, {295}, "", "caution|no form to print"},
    {M, 7, {296}, "", "caution|device overlay side"},
    {M, 7, {299}, "", "caution|secure print id on shared printer"},
    {M, 7, {439}, "", "caution|server form unreadable"},
    {M, 7, {473}, "", "caution|custom papers not saved"},
    {M, 7, {474}, "s", "caution|custom paper form refused"},
    {M, 7, {475}, "", "caution|value not offered"},
    {M, 7, {476}, "", "caution|default paper not stored"},
    // Under caption 8, among them the answers to a login (the table of the printer's results) with the closing
    // lines of a check at printing: the job cancelled, or the question whether to try again.
    {M, 8, {155}, "", "printer|acquire now?"},
    {M, 8, {400}, "", "printer|per-page settings changed"},
    {M, 8, {410}, "", "printer|download manager"},
    {M, 8, {438}, "", "printer|other machine answered"},
    {M, 8, {440}, "", "printer|form outside shared folder"},
    {M, 8, {441}, "", "printer|sheet login failed"},
    {M, 8, {447}, "", "printer|device information password refused"},
    {M, 8, {449}, "s", "printer|custom paper exists"},
    {M, 8, {450}, "s", "printer|form name exists"},
    {M, 8, {451}, "", "printer|envelope size mm"},
    {M, 8, {452}, "", "printer|envelope size inch"},
    {M, 8, {453}, "", "printer|envelope needs fusing unit"},
    {M, 8, {454}, "", "printer|envelope fusing unit installed"},
    {M, 8, {472}, "s", "printer|custom paper list full"},
    {M, 8, {478}, "s", "printer|form file not made"},
    {M, 8, {479}, "s", "printer|form file not whole"},
    {M, 8, {619, 443}, "", "printer|shared form gone|choose form again"},
    {M, 8, {420}, "", "printer|login accepted"},
    {M, 8, {422, 442}, "", "printer|login failed, reason unknown|job cancelled"},
    {M, 8, {424, 350}, "", "printer|user not checked|try again?"},
    {M, 8, {425}, "", "printer|account unknown"},
    {M, 8, {426}, "", "printer|access denied"},
    {M, 8, {427}, "", "printer|password wrong"},
    {M, 8, {428}, "", "printer|server settings not valid"},
    {M, 8, {429}, "", "printer|dns server"},
    {M, 8, {430}, "", "printer|server not found"},
    {M, 8, {431}, "", "printer|server error"},
    {M, 8, {433}, "", "printer|server busy"},
    {M, 8, {434}, "", "printer|login kind not allowed"},
    {M, 8, {435}, "", "printer|department unknown"},
    {M, 8, {436}, "", "printer|department denied"},
    {M, 8, {437}, "", "printer|department password wrong"},
    // The paper profile's feed direction.
    {M, 610, {611, 612}, "", "feed direction|feed refused|short edge first"},
    {M, 610, {611, 614}, "", "feed direction|feed refused|long edge first"},
    {M, 616, {617, 613}, "", "default feed direction|default feed unsuitable|use automatic?"},
    // Preset files, under the file dialog's caption.
    {M, -1, {30}, "", "imported preset name"},
    {M, -1, {31}, "", "personal preset name taken"},
    {M, -1, {87}, "ss", "preset file for another system"},
    {M, -1, {88}, "ss", "preset file of another version"},
    {M, -1, {89}, "", "not a preset file"},
    {M, -1, {242}, "", "preset not imported"},
    {M, -1, {243}, "", "preset file not written"},
    {M, -1, {244}, "", "presets not saved"},
    {M, -1, {256}, "ss", "preset file for another model"},
    {M, -1, {477}, "s", "preset file damaged at line"},
    // Texts of dialogs.
    {M, -1, {543}, "", "communicating"},
    {M, -1, {550}, "", "waiting for the printer"},
    {M, -1, {600}, "s", "blank pages found"},
    {M, -1, {601}, "", "print blank pages?"},

    // The conflict box: caption 0, heading 1 (2 where other settings are not the cause, 3 before a refused
    // screen), then the messages.
    {CST, 0, {1}, "", "conflict|conflict heading"},
    {CST, -1, {2, 146}, "", "refusal heading|output size with large custom paper"},
    {CST, -1, {2, 149}, "", "refusal heading|shared folder unusable"},
    {CST, -1, {3, 155}, "s", "screen heading|image screen unavailable"},
    {CST, -1, {3, 156}, "s", "screen heading|text screen unavailable"},
    {CST, -1, {70}, "", "layout in application settings"},
    {CST, -1, {71}, "", "layout on raw-only queue"},
    {CST, -1, {72}, "", "layout needs zoom auto"},
    {CST, -1, {140}, "", "kind of page only for page 1"},
    {CST, -1, {141}, "", "local overlay with picture spooling"},
    {CST, -1, {142}, "", "local overlay with watermark"},
    {CST, -1, {143}, "", "local overlay with tab paper"},
    {CST, -1, {145}, "", "overlay of both pages"},
    {CST, -1, {147}, "", "coloured pattern needs colour"},
    {CST, -1, {148}, "", "no shared folder"},
    {CST, -1, {150}, "", "profile size differs"},
    {CST, -1, {153}, "", "finishing refused long edge feed"},
    {CST, -1, {154}, "", "finishing refused short edge feed"},
    {CST, -1, {157}, "", "tab page needs tab size"},
    {CST, -1, {161}, "s", "output size not the tab paper"},
    {CST, -1, {162}, "", "four centre staples"},
    {CST, -1, {697}, "", "tray paper unusable"},
    {CST, -1, {698}, "", "cover tray paper unusable"},
    {CST, -1, {699}, "", "page tray cannot feed"},
    {CST, -1, {737}, "", "punched paper for cover"},
    {CST, -1, {816}, "", "tab paper here"},

    // The question box: caption 0, heading 1, then the changes.
    {CHG, 0, {1}, "", "change|change heading"},
    {CHG, -1, {147}, "", "per-page question"},
    {CHG, -1, {73}, "", "poster off by zoom"},
    {CHG, -1, {74}, "", "two pages per sheet by zoom"},
    {CHG, -1, {100}, "", "binding auto by feed"},
    {CHG, -1, {110}, "", "staple top right"},
    {CHG, -1, {111}, "", "staple top left"},
    {CHG, -1, {118}, "", "punch 2 left"},
    {CHG, -1, {119}, "", "punch 3 left"},
    {CHG, -1, {120}, "", "punch 4 left"},
    {CHG, -1, {124}, "", "punch 2 top"},
    {CHG, -1, {125}, "", "punch 3 top"},
    {CHG, -1, {126}, "", "punch 4 top"},
    {CHG, -1, {127}, "", "punch multiple left"},
    {CHG, -1, {129}, "", "punch multiple top"},
    {CHG, -1, {130}, "", "centre staple off by feed"},
    {CHG, -1, {131}, "", "folding off by feed"},
    {CHG, -1, {133}, "", "punch double left"},
    {CHG, -1, {135}, "", "punch double top"},
    {CHG, -1, {148}, "", "per-page staple as the job"},
    {CHG, -1, {149}, "", "picture spooling off by fixed secure print"},
    {CHG, -1, {152}, "", "per page off by picture spooling"},
    {CHG, -1, {153}, "", "overlay off by picture spooling"},
    {CHG, -1, {154}, "", "form creation off by picture spooling"},
    {CHG, -1, {160}, "", "overlay off with watermark, tab or pattern"},
    {CHG, -1, {162}, "", "overlay off with watermark or tab"},
    {CHG, -1, {163}, "", "per page off by picture spooling"},
    {CHG, -1, {164}, "", "local overlay off by picture spooling"},
    {CHG, -1, {165}, "", "overlay on all pages"},
    {CHG, -1, {166}, "", "blank check off by picture spooling"},
    {CHG, -1, {167}, "", "blank check off with watermark or tab"},
    {CHG, -1, {168}, "", "password copy by picture spooling"},
    {CHG, -1, {170}, "", "same as original with large custom"},
    {CHG, -1, {171}, "", "output size with large custom"},
    {CHG, -1, {172}, "", "output size default"},
    {CHG, -1, {173}, "", "pattern colour black"},
    {CHG, -1, {175}, "", "profile not set by size"},
    {CHG, -1, {177}, "", "zoom auto for edge printing"},
    {CHG, -1, {178}, "", "edge printing off"},
    {CHG, -1, {179}, "", "tab page output size"},
    {CHG, -1, {180}, "s", "tab paper source"},
    {CHG, -1, {181}, "ss", "output size of tab pages"},
    {CHG, -1, {203}, "", "slit off small paper"},
    {CHG, -1, {205}, "", "crease off"},
    {CHG, -1, {410}, "", "staple off by feed"},
    {CHG, -1, {411}, "", "punch off by feed"},
    {CHG, -1, {506}, "", "long paper widest"},
    {CHG, -1, {507}, "", "long paper narrowest"},
    {CHG, -1, {604}, "", "perfect binding off"},
    {CHG, -1, {640}, "", "registered paper not set"},
    {CHG, -1, {643}, "", "per-page registered paper not set"},
    {CHG, -1, {815}, "", "slit off paper size"},
};

// The conversions of a text in order: d, s and the like; "%%" is a percent sign.
std::string conversions(const std::u16string& t)
{
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != u'%') continue;
        if (++i < t.size() && t[i] == u'%') continue;
        while (i < t.size() && std::u16string_view(u"-+ #0123456789.lh").find(t[i]) != std::u16string_view::npos) ++i;
        if (i < t.size()) out += char(t[i]);
    }
    return out;
}

std::vector<std::string> split(const char* says)
{
    std::vector<std::string> parts;
    std::string cur;
    for (const char* p = says; *p; ++p)
        if (*p == '|') parts.push_back(std::exchange(cur, {}));
        else cur += *p;
    parts.push_back(cur);
    return parts;
}

// The option lists that the start-up load names, each named from the model's section of that name.
const char* const kOptionLists[] = {
    "InterimSSC", "CreaseSide", "FrontCover", "BackCover", "SeparatePage", "PerPageSetting",
    "PPSFeedDirectionNoSet", "HFE_SelectDevSetting", "HFE_PagetoPrint", "HFE_TextColor", "Ovl_Pages",
    "Ovl_Placement", "FCover_PaperProfile", "BCover_PaperProfile", "PIFCover_PaperProfile",
    "PIBCover_PaperProfile", "HF_DatePagetoPrint", "HF_PrintPage", "NME_Color", "CP_FixedStamp",
    "CP_RecordStamp", "CP_Date", "CP_Time", "CP_Color", "CP_Pattern", "CP_PatternSize", "CP_PatternOverWrite",
    "CP_Angle", "ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf", "ColAdj_Simu_CMYKGray",
    "ColAdj_EachObject", "ColAdj_ColorMatchType", "ColAdj_Screen", "ColAdj_Smoothing", "ColAdj_MatchBalance",
    "ColAdj_ScreenSmooth", "TwoColors", "PerPageListPaperProFile", "PaperProFileNoSet", "PaperProfile_Dir",
    "PaperProFile_UserPaper", "PaperSize_NoSetting", "Viewmark", "Overlay_Switch", "NupStyle", "ChkBlankRatio_op",
};

class SampleModelTexts : public AttachedUiLibrary {};

// Each message the code shows has words in the sample itself (the driver's own texts stand only for models
// without them), takes the arguments the code passes, and no entry says two things: a box that borrows another
// message's entry shows its words, and its numbers fill the other's conversions.
TEST_F(SampleModelTexts, EveryMessageTheCodeShowsHasWordsArgumentsAndOneMeaning)
{
    ASSERT_TRUE(module);
    auto f = wrxtest::open(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX");
    ASSERT_TRUE(f);
    std::map<std::pair<int, int>, std::u16string> sample;
    for (MsgTableId t : {M, CHG, CST})
        WalkSectionEntries(f.get(), kMsgTableSections[t], [&](const char* key, DWORD textAt) {
            const char* digit = key;
            while (*digit && !(*digit >= '0' && *digit <= '9')) ++digit;
            WCHAR text[WRX_MAX_STRINGW + 1] = {};
            ReadWrxStringW(f.get(), textAt, text, WRX_MAX_STRINGW + 1);
            if (*digit && text[0]) sample[{t, std::atoi(digit)}] = text;
            return true;
        });
    std::map<std::pair<int, int>, std::string> meaning;
    for (const MessageUse& u : kMessageUses) {
        const std::vector<std::string> says = split(u.says);
        std::vector<int> entries = u.texts;
        if (u.caption >= 0) entries.insert(entries.begin(), u.caption);
        ASSERT_EQ(says.size(), entries.size()) << kMsgTableSections[u.table] << " " << u.says;
        std::u16string text;
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::pair<int, int> at{u.table, entries[i]};
            const std::u16string& words = sample[at];
            EXPECT_FALSE(words.empty()) << kMsgTableSections[u.table] << " " << entries[i] << ": no words in the sample";
            const auto [it, added] = meaning.emplace(at, says[i]);
            EXPECT_EQ(it->second, says[i]) << kMsgTableSections[u.table] << " " << entries[i] << " serves two meanings";
            if (u.caption < 0 || i > 0) text += words;
            else EXPECT_EQ(conversions(words), "") << kMsgTableSections[u.table] << " " << entries[i] << ": a caption";
        }
        EXPECT_EQ(conversions(text), u.args) << kMsgTableSections[u.table] << " " << u.says;
    }
    // Every answer of the printer's login results table is among them.
    for (const AuthMessageRow& r : AuthMessageTable)
        EXPECT_TRUE(meaning.count({M, int(r.nMsgNo)})) << "MessageStr " << r.nMsgNo << " of the login results";
}

TEST_F(SampleModelTexts, EveryOptionListTheStartUpNamesHasItsNames)
{
    ASSERT_TRUE(module);
    for (const char* section : kOptionLists) {
        const OptionItem* rows = FindStaticOptionTable(section);
        ASSERT_TRUE(rows && rows->key[0]) << section;
        for (const OptionItem* it = rows; it && it->key[0]; it = NextOptionItem(it)) {
            WCHAR first = 0;   // the rows are packed: the name is read by value
            std::memcpy(&first, reinterpret_cast<const BYTE*>(it) + offsetof(OptionItem, name), sizeof first);
            EXPECT_NE(first, 0) << section << " " << it->key;
        }
    }
}

// Without its rule a copy colour dialog's density runs from -1 to +1, and the document's density could never
// be confirmed there.
TEST_F(SampleModelTexts, DensityRulesHoldTheDocumentsDensity)
{
    ASSERT_TRUE(module);
    const struct {
        LONG nEdit;
        SHORT nDefault;
    } rules[] = {
        {2095, BuiltInDefaultOEMDev.nCPE_CP_Density},   // pattern
        {2109, BuiltInDefaultOEMDev.nCPE_SS_Density},   // pattern string
        {3216, BuiltInDefaultOEMDev.nCPE_CP_Density},   // copy guard pattern
    };
    for (const auto& r : rules) {
        const EditItemRule* rule = GetEditItemRule(r.nEdit);
        ASSERT_TRUE(rule) << r.nEdit;
        EXPECT_LE(rule->nMinValue, r.nDefault) << r.nEdit;
        EXPECT_GE(rule->nMaxValue, r.nDefault) << r.nEdit;
        EXPECT_LT(rule->nMinValue, rule->nMaxValue) << r.nEdit;
    }
}

// The code tells a device that does not authenticate by the value "DevUserAuthentic_Dis"; the sample's
// device starts with it.
TEST_F(SampleModelTexts, TheDefaultDeviceDoesNotAuthenticate)
{
    ASSERT_TRUE(module);
    EXPECT_TRUE(IsDevOptionValue(BuiltInDefaultDevOption.dwDeviceOptionIndex, "DevUserAuthentication",
                                 "DevUserAuthentic_Dis"));
}

}  // namespace
