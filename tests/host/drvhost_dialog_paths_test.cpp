// A dialog opened alone (`properties --dialog NAME`) works as it does from its page: the same change, made
// once through the page (the opener clicked, the dialog's OK, the page's OK) and once in the dialog alone,
// leaves the same settings, registry and printer data behind, and the next job carries the same. Both runs
// start from copies of one queue whose page was already applied once, so that what every apply of the sheet
// writes is there on both sides.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drvhost_run.h"
#include "plat/win.h"

namespace {

using drvhosttest::Result;

struct Path {
    const char* name;      // the test's name
    const char* driver;    // "" the sample's driver, "standins" the one with the stand-ins of the outside libraries,
                           // else a variant of the sample model
    const char* options;   // device options set through a settings file first ("Option3=3 Option13=1")
    const char* web;       // the stand-in device web service's script, the device asked first; "" none
    const char* sets;      // --set KEY=VALUE ... stored first, so that the opener is there to click
    const char* prime;     // steps on the page before its first OK (both runs start after it)
    bool printer;          // a dialog of the printer's own sheet
    const char* page;      // the page that opens it
    const char* opener;    // the page's steps up to the dialog (and the outer dialog's, for a dialog it opens)
    const char* change;    // one change in the dialog
    const char* dialog;    // NAME[:ARG]
    const char* stored;    // what the dialog alone prints of its change
};

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

const Path kBasics[] = {
    {"UserPaperOutput", "", "", "", "", "", false, "basics", "select 1040 12\nok\ndialog User Defined Paper\n",
     "type 1336 250\ntype 1337 350\n", "UserPaperDlgProc:1", "setting: nOutPaperSize: 357 -> 256\n"},
    {"UserPaperOriginal", "", "", "", "", "", false, "basics", "select 1000 10\nok\ndialog User Defined Paper\n",
     "type 1336 250\ntype 1337 350\n", "UserPaperDlgProc:0", "setting: nPaperSize: 1 -> 256\n"},
    {"DefaultPaper", "", "", "", "", "", false, "basics", "click 3150\nok\ndialog Default Paper Setting\n", "select 1003 4\n",
     "DefaultPaperSettingDlgProc", "setting: PTInfoAuto.nPaperType2: 1 -> 5\n"},
    {"Offset", "", "", "", "bJobOffset=1", "", false, "basics", "click 3051\nok\ndialog Offset Setting\n",
     "click 3236\ntype 3237 5\n", "OffsetSettingDlgProc", "setting: Offset_SortOnSheets: 1 -> 5\n"},
    {"UserSetting", "", "", "", "", "", false, "basics", "click 1285\nok\ndialog User Setting\n",
     "type 1424 1234\ntype 2027 5678\n", "UserSettingDlgProc", "SecurePrint\\ID: \"\" -> \"1234\"\n"},
    {"UserAuthentic", "standins", "Option3=3 Option13=1", "", "", "", false, "basics",
     "click 2170\nok\ndialog Authentication / Department Setting\n", "click 1872\ntype 1874 alice\n",
     "UserAuthenticDlgProc", "Authentication\\UserName: \"\" -> \"alice\"\n"},
    {"SavePreset", "", "", "", "", "type 1011 3\n", false, "basics", "click 1133\nok\ndialog Save Preset\n",
     "type 1901 Mine\n", "SaveEasySetDlgProc", "EasySetOrder04: (none) -> \"0,Mine\"\n"},
    {"EditPresets", "", "", "", "", "", false, "basics", "click 1134\nok\ndialog Edit Presets\n",
     "select 1907 2\nclick 1908\n", "EditEasySetDlgProc", "EasySetOrder02: \"0,Handouts\" -> \"0,Draft Copy\"\n"},
    {"MiddleServerLogin", "standins", "Option3=1", VARNEL_SOURCE_DIR "/samples/devices/middle_server.web", "", "", false,
     "basics", "click 2170\nok\ndialog Authentication\n", "click 999\ntype 1500 alice\nselect 3500 2\n",
     "MiddleServerAuthDlgProc", "Middle Server Setting\\InterimUI: "},
};

const Path kLayout[] = {
    {"Style", "", "", "", "bNup=1", "", false, "layout", "click 1124\nok\ndialog Style Setting\n", "click 1837\n",
     "StyleSettingDlgProc", "setting: bNupBorder: 0 -> 1\n"},
    {"BindingMargin", "", "", "", "bBinding=1", "", false, "layout", "click 1052\nok\ndialog Binding Margin Setting\n",
     "click 1243\n", "BindingMarginDlgProc", "setting: nBindingMode: 0 -> 1\n"},
    {"Booklet", "", "", "", "nDuplex=3", "", false, "layout", "click 1128\nok\ndialog Booklet Setting\n", "click 1406\n",
     "BookletSettingDlgProc", "setting: bNupBorder: 0 -> 1\n"},
    {"PrintPosition", "", "", "", "", "", false, "layout", "click 1204\nok\ndialog Print Position Setting\n", "click 1893\n",
     "PrintPositionDlgProc", "setting: nPrintPosition: 0 -> 1\n"},
    {"PrintTypeDetail", "", "", "", "nDuplex=3", "", false, "layout", "click 3737\nok\ndialog Print Type Details\n",
     "click 3739\n", "PrintTypeDetailDlgProc", "setting: bBookletSplit: 0 -> 1\n"},
    {"ImageShiftOfABooklet", "", "", "", "nDuplex=3 bImgShift=1", "", false, "layout",
     "click 1212\nok\ndialog Image Shift Setting\n", "click 3378\n", "ImageShiftPodDlgProc",
     "setting: ImgShiftFronSide.bImgShiftPOD_Precision: 0 -> 1\n"},
    {"TabImageShift", "", "", "", "bTABImageShift=1", "", false, "layout", "click 2307\nok\ndialog Tab Image Shift\n",
     "type 2325 10\n", "TabImageShiftDlgProc", "setting: nTABWidth_mm: 125 -> 100\n"},
};

// The finishers the sample leaves out are the finishers variant's.
const Path kFinishing[] = {
    {"PerfectBinding", "finishers", "", "", "bPerfectBinding=1", "", false, "finishing",
     "click 2305\nok\ndialog Perfect Binding Setting\n", "click 3612\n", "PerfectBindingDlgProc",
     "setting: nPBCoverCrease: 0 -> 1\n"},
    {"CoverSize", "finishers", "", "", "bPerfectBinding=1 PBCoverPPFValue.nPPFIndex=510", "", false, "finishing",
     "click 2305\nok\ndialog Perfect Binding Setting\nselect 3324 1\nok\ndialog Cover Size\n",
     "click 3336\ntype 3328 220\ntype 3332 300\n", "PBUserPaperDlgProc", "setting: sizPB_UserPaperMM.cx: 2100 -> 2200\n"},
    {"RingBinding", "finishers", "", "", "bRingBinding=1", "", false, "finishing",
     "click 3480\nok\ndialog Ring Binding Setting\n", "click 3484\n", "RingBindingDlgProc",
     "setting: bRB_FrontFace: 0 -> 1\n"},
    {"Crease", "finishers", "", "", "bCrease=1", "", false, "finishing", "click 3511\nok\ndialog Crease Setting\n",
     "type 3711 50.0\n", "CreaseSettingDlgProc", "setting: nCrease_One_Pos_MM: 1200 -> 500\n"},
    {"Slit", "finishers", "", "", "bSlit=1", "", false, "finishing", "click 3506\nok\ndialog Slit Setting\n",
     "type 3658 10.0\n", "SlitSettingDlgProc", "setting: nTopSlitPostionMM: 80 -> 100\n"},
    {"CenterStaple", "", "", "", "nDuplex=3 bCenterStapleFold=1", "", false, "finishing",
     "click 3501\nok\ndialog Center Staple Settings\n", "click 3603\n", "CenterStapleDlgProc",
     "setting: bSquareFold: 0 -> 1\n"},
};

// The Cover Page's per-page lists, and the dialogs Per Page Setting opens on its working lists.
const Path kCover[] = {
    {"PerPageSetting", "", "", "", "CoverMFP.bUsePerPageSet=1", "", false, "cover",
     "click 1215\nok\ndialog Per Page Setting\n", "click 1102\ntype 1614 5,7-6\nselect 1609 2\nselect 1610 1\n",
     "PerPageSettingDlgProc", "InterSheetList1\\ISPageListNum: 0 -> 1\n"},
    {"ListName", "", "", "", "CoverMFP.bUsePerPageSet=1", "", false, "cover",
     "click 1215\nok\ndialog Per Page Setting\nclick 1095\nok\ndialog List Name\n", "type 1626 Mine\n",
     "PerPageListNameDlgProc", "InterSheetListName: \"List 1\" -> \"Mine\"\n"},
    {"Punch", "", "", "", "CoverMFP.bUsePerPageSet=1", "", false, "cover",
     "click 1215\nok\ndialog Per Page Setting\nclick 1107\nok\ndialog Punch Setting\n", "select 1050 1\n",
     "PerPagePunchDlgProc", "setting: nPunchNum: 0 -> 1\n"},
    {"IndexPaper", "", "", "", "CoverMFP.bUsePerPageSet=1", "", false, "cover",
     "click 1215\nok\ndialog Per Page Setting\nclick 1109\nok\ndialog Index Paper Settings\n", "select 1002 6\n",
     "TabPaperSettingDlgProc:209", "TabSettingData1: 40 bytes -> 40 bytes\n"},
};

const Path kOtherPages[] = {
    {"Watermark", "", "", "", "bWmk=1", "", false, "watermark", "click 1255\nok\ndialog Watermark Setting\n",
     "click 1602\ntype 1677 Draft Copy\ntype 1678 DRAFT\n", "WatermarkSettingDlgProc",
     "setting: WmkInfo.szWmkTitle: \"Confidential\" -> \"Draft Copy\"\n"},
    {"CopyProtect", "", "", "", "bCopyProtect=1", "", false, "watermark", "click 1166\nok\ndialog Copy Protect Setting\n",
     "select 2151 1\n", "CopyProtectDrvEditDlgProc", "setting: nPattern: 0 -> 1\n"},
    {"DateTimePageEdit", "", "", "", "DateTimePageNo.bDateTime=1", "", false, "watermark",
     "click 2115\nok\ndialog Date / Time / Page Edit / Numbering\n", "click 2602\n", "DateTimePageEditDlgProc",
     "setting: DateTimePageNo.bNumbering: 0 -> 1\n"},
    // Date / Time / Page Edit's OK writes the cover box the sample's variant lacks as off: off from the start,
    // only the inner dialog's change remains.
    {"DateTimeFormat", "", "", "", "DateTimePageNo.bDateTime=1 DateTimePageNo.bPN_PrintCoverCK=0", "", false, "watermark",
     "click 2115\nok\ndialog Date / Time / Page Edit / Numbering\nclick 2060\nok\ndialog Date/Time\n",
     "select 2085 1\nclick 2086\n",
     "DateTimeFormatDlgProc:2", "setting: DPE_DateTime.bTimeFormat: 0 -> 1\n"},
    {"NumberingDetail", "", "", "", "bHeadFooter=1", "", false, "watermark", "click 1162\nok\ndialog Header / Footer Detail\n",
     "click 1579\n", "NumberingDetailDlgProc", "setting: bNumbering: 0 -> 1\n"},
    {"CropMark", "", "", "", "bCropMark=1", "", false, "watermark", "click 2633\nok\ndialog Cropmark Setting\n",
     "select 2635 2\n", "CropMarkDlgProc", "setting: nCM_Position: 1 -> 3\n"},
    {"DeviceOverlay", "", "", "", "nOverlay_Switch_op=3", "", false, "watermark",
     "click 3107\nok\ndialog Device Overlay Information\n", "click 3114\n", "DevOverlayInfoDlgProc",
     "setting: DevOvlInfo.bDevOvlSurfacePrint: 1 -> 0\n"},
    {"OutLine", "", "", "", "", "", false, "quality", "click 3341\nok\ndialog Out Line\n", "click 3344\n", "OutLineDlgProc",
     "setting: bThinning: 0 -> 1\n"},
    {"ColorAdjust", "", "", "", "", "", false, "quality", "click 1295\nok\ndialog Color Adjustment\n", "type 1453 5\n",
     "ColorAdjustDlgProc", "setting: nMonoBrightness: 0 -> 5\n"},
    {"FontSetting", "", "", "", "", "", false, "quality", "click 1301\nok\ndialog Font Setting\n", "click 1492\n",
     "FontSettingDlgProc", "setting: nTTFont: 0 -> 1\n"},
    {"Attestation", "", "", "", "", "click 1866\n", false, "--add-page Initialize",
     "click 1867\nok\ndialog Attestation Setting\n", "click 1872\ntype 1874 bob\n", "AttestationSettingDlgProc",
     "Authentication\\UserName: \"\" -> \"bob\"\n"},
    {"Version", "", "", "", "", "", false, "other", "click 1865\nok\ndialog Version\n", "", "VersionDlgProc", ""},
    {"MyTabDefaultPaper", "", "", "", "", "", false, "mytab", "click 3150\nok\ndialog Default Paper Setting\n",
     "select 1003 4\n", "DefaultPaperSettingDlgProc:mytab", "setting: PTInfoAuto.nPaperType2: 1 -> 5\n"},
    {"MyTabArrange", "", "", "", "", "", false, "mytab", "click 811\nok\ndialog Edit My Tab\n", "select 822 1\nclick 827\n",
     "MyTabArrangeDlgProc", "MyTabData: (none) -> "},
};

const Path kPrinterSheet[] = {
    {"Acquisition", "", "", "", "", "", true, "configure", "click 1858\nok\ndialog Acquisition Setting\n", "click 1851\n",
     "AcquisitionSettingDlgProc", "device: AutoAcquisition: 1 -> 0\n"},
    {"CustomPaper", "", "", "", "", "", true, "settings", "click 1232\nok\ndialog Custom Paper Setting\n",
     "click 1549\ntype 1553 Poster\ntype 1555 13\ntype 1559 19\n", "CustomPaperT2DlgProc", "CustomPaperData: (none) -> "},
    {"SharedFolder", "", "", "", "", "", true, "settings", "click 3287\nok\ndialog Overlay Shared Folder\n",
     "type 3291 \\\\SRV\\forms\n", "OverlaySharedFolderDlgProc", "device: Overlay_Shared: 0 -> 1\n"},
    {"MyTabSetting", "", "", "", "", "", true, "settings", "click 860\nok\ndialog My Tab Setting\n", "click 863\n",
     "MyTabSettingDlgProc", "MyTabData: (none) -> "},
    {"UserAuthenticSetting", "", "", "", "", "", true, "settings", "click 3466\nok\ndialog User Authentication Settings\n",
     "click 2190\n", "UserAuthenticSettingDlgProc", "device: PopupAuthenticDlg: 0 -> 1\n"},
    {"SecurePrintSetting", "", "", "", "", "", true, "settings", "click 3489\nok\ndialog Secure Print Setting\n",
     "click 2585\n", "SecurePrintSettingDlgProc", "device: PopupUserSettingDlg: 0 -> 1\n"},
};

// Values of a registry subtree as "path\name" -> type and bytes in hex.
void ReadTree(HKEY root, const std::u16string& path, std::map<std::string, std::string>* out, int depth = 0)
{
    HKEY key = nullptr;
    if (depth > 16 || RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    std::vector<std::u16string> subs;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD cch = 260, type = 0, cb = 0;
        if (RegEnumValueW(key, i, name, &cch, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(cb);
        cch = 260;
        if (RegEnumValueW(key, i, name, &cch, nullptr, &type, data.data(), &cb) != ERROR_SUCCESS) continue;
        const std::u16string value(name, cch);
        // The spooler's count of the queue's changes counts the sheet's writes, not what they stored.
        if (value == u"ChangeID") continue;
        std::ostringstream text;
        text << type << ':' << std::hex;
        for (DWORD k = 0; k < cb; ++k) text << int(data[k] >> 4) << int(data[k] & 15);
        std::string key8;
        for (char16_t c : path + u"\\" + value) key8 += c < 128 ? char(c) : '?';
        (*out)["registry " + key8] = text.str();
    }
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD cch = 260;
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subs.emplace_back(name, cch);
    }
    RegCloseKey(key);
    for (const auto& s : subs)
        if (s != u"Jobs") ReadTree(root, path + u"\\" + s, out, depth + 1);
}

class DialogPaths : public testsupport::StateTest, public ::testing::WithParamInterface<Path> {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    Result In(const std::string& dir, const std::string& args) const
    {
        return drvhosttest::drvhost_as(env_ + "PLAT_STATE_DIR='" + dir + "' ", args);
    }
    std::string env_;
    // The user's settings as `devmode` prints them, the user's registry and the queue's, and the next job's
    // operators. The printer handle and the checksum over it belong to the session that stored them.
    std::map<std::string, std::string> Stores(const std::string& dir)
    {
        std::map<std::string, std::string> m;
        std::istringstream dm(In(dir, "devmode P").out);
        for (std::string line; std::getline(dm, line);)
            if (line.rfind("hPrinter=", 0) && line.rfind("dwCheckSum=", 0)) m["devmode " + line] = "";
        setenv("PLAT_STATE_DIR", dir.c_str(), 1);
        ReadTree(HKEY_CURRENT_USER, u"Software", &m);
        ReadTree(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\P", &m);
        setenv("PLAT_STATE_DIR", state_.dir().c_str(), 1);
        const std::string job = state_.dir() + "/job.prn";
        std::remove(job.c_str());
        const Result printed = In(dir, "print P '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt'");
        EXPECT_EQ(printed.rc, 0) << printed.out;
        Result dump;
        dump.rc = testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + job + "'", &dump.out);
        std::istringstream ops(dump.out);
        for (std::string line; std::getline(ops, line);) m["job " + line] += "+";
        return m;
    }
};

std::string RowName(const ::testing::TestParamInfo<Path>& i) { return i.param.name; }

TEST_P(DialogPaths, ThePageAndTheDialogAloneStoreTheSame)
{
    const Path& p = GetParam();
    const std::string a = state_.dir() + "/a", b = state_.dir() + "/b";
    std::string driver = VARNEL_DRIVER_DIR;
    if (std::string(p.driver) == "standins") driver = BIDI_STANDINS_DIR;
    else if (*p.driver) driver += std::string("/../driver-variants/") + p.driver;
    if (*p.web) env_ = std::string("VARNEL_O_SCRIPT='") + p.web + "' ";
    ASSERT_EQ(testsupport::run_command("mkdir -p '" + a + "/shares/SRV/forms'"), 0);
    Result r = In(a, "install --name P --driver-dir '" + driver + "' --port 'file:" + state_.dir() + "/job.prn'");
    ASSERT_EQ(r.rc, 0) << r.out;
    if (*p.web) {
        r = In(a, "device web P 192.0.2.7 --driver-dir '" + driver + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    if (*p.options) {
        const std::string ini = state_.dir() + "/options.ini";
        ASSERT_EQ(In(a, "settings export P '" + ini + "'").rc, 0);
        std::string text = testsupport::read_whole_file(ini);
        std::istringstream opts(p.options);
        for (std::string opt; opts >> opt;) {
            const std::string key = "\n" + opt.substr(0, opt.find('=') + 1);
            const size_t at = text.find(key);
            ASSERT_NE(at, std::string::npos) << key;
            text.replace(at, text.find("\r\n", at + 1) - at, "\n" + opt);
        }
        std::ofstream(ini, std::ios::binary) << text;
        ASSERT_EQ(In(a, "settings import P '" + ini + "'").rc, 0);
    }
    const std::string ok = Write("ok.txt", "ok\n");
    if (*p.sets) {
        std::string sets;
        std::istringstream in(p.sets);
        for (std::string s; in >> s;) sets += " --set " + s;
        r = In(a, "properties P" + sets + " --script '" + ok + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    // A page the driver exports but adds to no sheet is added as a host adds it.
    const std::string sheet = p.printer ? " --sheet printer" : "";
    const std::string page = sheet + (*p.page == '-' ? " " : " --page ") + p.page;
    r = In(a, "properties P" + page + " --script '" + Write("prime.txt", std::string(p.prime) + "ok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_EQ(testsupport::run_command("cp -a '" + a + "' '" + b + "'"), 0);

    r = In(a, "properties P" + page + " --script '" + Write("page.txt", std::string(p.opener) + p.change + "ok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("result: OK\n"), std::string::npos) << r.out;
    r = In(b, "properties P" + sheet + " --dialog " + p.dialog + " --script '" +
                  Write("dialog.txt", std::string(p.change) + "ok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("result: OK\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(p.stored), std::string::npos) << r.out;

    const auto opened = Stores(a), alone = Stores(b);
    std::string differ;
    for (const auto& [k, v] : opened)
        if (auto it = alone.find(k); it == alone.end() || it->second != v) differ += "from the page only: " + k + "\n";
    for (const auto& [k, v] : alone)
        if (auto it = opened.find(k); it == opened.end() || it->second != v) differ += "alone only: " + k + "\n";
    EXPECT_EQ(differ, "");
}

INSTANTIATE_TEST_SUITE_P(Basics, DialogPaths, ::testing::ValuesIn(kBasics), RowName);
INSTANTIATE_TEST_SUITE_P(Layout, DialogPaths, ::testing::ValuesIn(kLayout), RowName);
INSTANTIATE_TEST_SUITE_P(Finishing, DialogPaths, ::testing::ValuesIn(kFinishing), RowName);
INSTANTIATE_TEST_SUITE_P(Cover, DialogPaths, ::testing::ValuesIn(kCover), RowName);
INSTANTIATE_TEST_SUITE_P(OtherPages, DialogPaths, ::testing::ValuesIn(kOtherPages), RowName);
INSTANTIATE_TEST_SUITE_P(PrinterSheet, DialogPaths, ::testing::ValuesIn(kPrinterSheet), RowName);

class DialogOpeners : public testsupport::StateTest {
protected:
    void SetUp() override
    {
        const Result r = drvhosttest::drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
};

// The Basics page's Default Paper Type opens Default Paper Setting on the tab of the page's tray: the Auto
// tray's page while the tray is the Auto tray (the sample's default), the trays' page otherwise.
TEST_F(DialogOpeners, DefaultPaperTypeFromTheBasicsPageOpensOnItsTraysTab)
{
    const struct {
        const char* sets;
        const char* stored;
    } cases[] = {
        {"", "setting: PTInfoAuto.nPaperType2: 1 -> 5\n"},
        {"--set nDefaultSource=258 ", "setting: PTInfoEach[1].nPaperType2: 1 -> 5\n"},
    };
    const std::string script = Write("paper.txt", "click 3150\nok\ndialog Default Paper Setting\nselect 1003 4\nok\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sets);
        Result r = drvhosttest::drvhost(std::string("properties P ") + c.sets + "--script '" + Write("ok.txt", "ok\n") + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhosttest::drvhost("properties P --page basics --script '" + script + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, c.stored)) << r.out;
        EXPECT_TRUE(Has(r, "setting: nMediaType: 1 -> 5\n")) << r.out;
        // Back to plain paper for the next case.
        r = drvhosttest::drvhost("properties P --page basics --script '" +
                                 Write("plain.txt", "click 3150\nok\ndialog Default Paper Setting\nselect 1003 0\nok\n") + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
}

// A dialog opened alone and closed with OK unchanged stores what the user's store already holds: the box
// values a document page puts in place when the store lacks them, never an empty folder name over them, so
// that User Setting goes on taking the user's entries.
TEST_F(DialogOpeners, AnUnchangedOkLeavesTheUsersStoreAsItWas)
{
    const std::string ok = Write("ok.txt", "ok\n");
    const std::string entry = Write("entry.txt", "type 1424 1234\ntype 2027 5678\nok\n");
    Result r = drvhosttest::drvhost("properties P --dialog WatermarkSettingDlgProc --script '" + ok + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "BoxFolderNameValue: (none) -> \"NoName\"\n")) << r.out;
    r = drvhosttest::drvhost("properties P --dialog UserSettingDlgProc --script '" + entry + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: OK\n")) << r.out;
    EXPECT_FALSE(Has(r, "An entry is missing")) << r.out;

    // The box and secure-print values the entry left.
    const auto entries = [] {
        std::map<std::string, std::string> all, kept;
        ReadTree(HKEY_CURRENT_USER, u"Software", &all);
        for (const auto& [k, v] : all)
            if (k.find("\\Box") != std::string::npos || k.find("\\SecurePrint\\") != std::string::npos) kept[k] = v;
        return kept;
    };
    const auto before = entries();
    ASSERT_EQ(before.size(), 5u);
    for (const char* dialog : {"WatermarkSettingDlgProc", "UserAuthenticDlgProc", "PerPageSettingDlgProc"}) {
        SCOPED_TRACE(dialog);
        r = drvhosttest::drvhost(std::string("properties P --dialog ") + dialog + " --script '" + ok + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(entries(), before);
    }
}

}  // namespace
