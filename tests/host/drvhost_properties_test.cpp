// drvhost properties, run as a user runs it: the sheets open with the tab titles of the device description, the
// script's steps run, and bad requests are refused.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/driver_dmode.h"
#include "drvhost_run.h"
#include "plat/win.h"
#include "support/page_standins.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

class DrvhostProperties : public testsupport::StateTest {
protected:
    void SetUp() override {
        const Result r = drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
};

TEST_F(DrvhostProperties, SheetsShowTheirTabs) {
    const std::string script = state_.dir() + "/steps.txt";
    std::ofstream(script) << "tab 2\napply\nok\n";
    const std::string ok = state_.dir() + "/ok.txt";
    std::ofstream(ok) << "ok\n";
    std::ofstream(state_.dir() + "/bad.txt") << "dance\n";
    const struct {
        std::string args;
        int rc;
        const char* text;
    } cases[] = {
        {"properties P", 0, "tab 2: Basics\n"},
        {"properties P --entry --sheet defaults", 0, "tab 8: Other\n"},
        {"properties P --sheet printer", 0, "tab 1: Configure\ntab 2: Settings\n"},
        {"properties P --sheet advanced --script '" + script + "'", 0, "apply\n"},
        {"properties P --set nScale=50 --script '" + ok + "'", 0, "stored: level 9, copies 1, scale 50\n"},
        {"properties P --set NoSuchField=1", 2, ""},
        {"properties P --sheet other", 2, "usage:"},
        {"properties P --script '" + state_.dir() + "/bad.txt'", 2, ""},
        {"properties Nobody", 1, ""},
    };
    for (const auto& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.out;
    }
}

// OK stores the preferences even when no page changed anything, and what --set handed in reaches the next job;
// a sheet its script leaves open is cancelled, not confirmed.
TEST_F(DrvhostProperties, OkStoresThePreferencesAndTheNextJobPrintsWithThem) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name J --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + dir + "/out.prn").rc, 0);
    std::ofstream(dir + "/doc.txt") << "document \"Scaled\"\npaper A4\npage\nline 10 10 100 10\n";
    const auto scale = [&] {
        const Result p = drvhost("print J '" + dir + "/doc.txt'");
        EXPECT_EQ(p.rc, 0) << p.out;
        std::string trace;
        EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + dir + "/out.prn'", &trace), 0);
        const size_t at = trace.find("SetPageScale PageScale=");
        return at == std::string::npos ? std::string() : trace.substr(at, trace.find('\n', at) - at);
    };
    const std::string before = scale();
    EXPECT_EQ(before, "SetPageScale PageScale=(1, 1)");
    std::ofstream(dir + "/ok.txt") << "ok\n";
    Result r = drvhost("properties J --script '" + dir + "/ok.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: 1\nstored: level 9, copies 1, scale 100\n")) << r.out;
    r = drvhost("properties J --set nScale=50 --script '" + dir + "/ok.txt'");
    EXPECT_TRUE(Has(r, "stored: level 9, copies 1, scale 50\n")) << r.out;
    EXPECT_EQ(scale(), "SetPageScale PageScale=(0.5, 0.5)");
    // Cancel stores nothing: the next job keeps the stored half.
    std::ofstream(dir + "/cancel.txt") << "cancel\n";
    r = drvhost("properties J --set nScale=100 --script '" + dir + "/cancel.txt'");
    EXPECT_TRUE(Has(r, "result: 0\nstored: nothing\n")) << r.out;
    EXPECT_EQ(scale(), "SetPageScale PageScale=(0.5, 0.5)");
    for (const char* script : {"", "tab 2\n"}) {
        std::ofstream(dir + "/open.txt") << script;
        r = drvhost("properties J --set nScale=100 --script '" + dir + "/open.txt'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, "script: ended with 'Properties' open: closing it with Cancel\nresult: 0\nstored: nothing\n")) << r.out;
        EXPECT_EQ(scale(), "SetPageScale PageScale=(0.5, 0.5)");
    }
}

// A dialog opened on the sheet that never opens it is refused with the sheet to use, as it would edit what
// that sheet neither loads nor stores; one opened alone stores what its sheet's apply would: the department
// typed in Authentication / Department Setting reaches the next job.
TEST_F(DrvhostProperties, DialogsOpenOnTheirOwnSheetAndStoreWhatItStores) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name J --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + dir + "/out.prn").rc, 0);
    std::ofstream(dir + "/ok.txt") << "ok\n";
    const struct {
        std::string args;
        const char* says;
    } refused[] = {
        {"properties J --dialog MyTabSettingDlgProc", "MyTabSettingDlgProc opens only from the printer sheet's Settings page"},
        {"properties J --dialog UserAuthenticSettingDlgProc", "opens only from the printer sheet's Settings page"},
        {"properties J --sheet printer --dialog WatermarkSettingDlgProc",
         "WatermarkSettingDlgProc opens only from a page of the printing preferences"},
    };
    for (const auto& c : refused) {
        const Result r = drvhost(c.args + " --script '" + dir + "/ok.txt'");
        EXPECT_EQ(r.rc, 2) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.says)) << c.args << "\n" << r.out;
        EXPECT_FALSE(Has(r, "stored:") || Has(r, "result:")) << c.args << "\n" << r.out;
    }
    // The department goes with the job once the printer sheet says the machine tracks accounts (the last
    // of the Configure page's options, "On").
    std::ofstream(dir + "/track.txt") << "select 1078 12\nselect 1081 1\nok\n";
    Result r = drvhost("properties J --sheet printer --page configure --script '" + dir + "/track.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::ofstream(dir + "/dept.txt") << "type 1870 depD\nok\n";
    r = drvhost("properties J --dialog UserAuthenticDlgProc --script '" + dir + "/dept.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    // The secure print ID of the User Setting dialog opened alone, with secure print chosen on the Basics page
    // (which asks for the ID at once: a secure job without one could never be released).
    std::ofstream(dir + "/secure.txt") << "select 1138 1\nok\ndialog User Setting\ntype 1424 1234\nok\n";
    ASSERT_EQ(drvhost("properties J --page basics --script '" + dir + "/secure.txt'").rc, 0);
    std::ofstream(dir + "/id.txt") << "type 1424 4321\nok\n";
    r = drvhost("properties J --dialog UserSettingDlgProc --script '" + dir + "/id.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\n";
    r = drvhost("print J '" + dir + "/doc.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string trace;
    EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + dir + "/out.prn'", &trace), 0);
    EXPECT_NE(trace.find("DEPARTMENT = \"depD\""), std::string::npos) << trace.substr(0, 2000);
    EXPECT_NE(trace.find("SECUREJOBID = \"4321\""), std::string::npos) << trace.substr(0, 2000);
}

// A watermark added in its dialog, with --set turning watermarks on and a colour from the chooser, goes to
// the stores and the user's preferences: the next job prints it, and the dialog opens on it again.
TEST_F(DrvhostProperties, AWatermarkAddedInItsDialogIsStoredAndPrinted) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name W --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + dir + "/out.prn").rc, 0);
    std::ofstream(dir + "/doc.txt") << "document \"Marked\"\npaper A4\npage\nline 10 10 100 10\n";
    std::ofstream(dir + "/add.txt") << "click 1602\ntype 1677 Draft Copy\ntype 1678 DRAFT\nselect 1351 7\ncolor 10 20 30\nok\n";
    std::ofstream(dir + "/ok.txt") << "ok\n";
    Result r = drvhost("properties W --set bWmk=1 --dialog WatermarkSettingDlgProc --script '" + dir + "/add.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    // The document's watermark was the sample's first, Confidential; the new entry follows its 20 factory rows.
    for (const char* line : {"result: OK\n", "setting: bWmk: 0 -> 1\n",
                             "setting: WmkInfo.szWmkTitle: \"Confidential\" -> \"Draft Copy\"\n",
                             "setting: WmkInfo.crColor: 255 -> -14806006\n", "WaterMark21: (none) -> 449 bytes\n"})
        EXPECT_TRUE(Has(r, line)) << line << r.out;

    ASSERT_EQ(drvhost("print W '" + dir + "/doc.txt'").rc, 0);
    std::string trace;
    EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + dir + "/out.prn'", &trace), 0);
    EXPECT_NE(trace.find("PaletteData=[10, 20, 30"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Text TextData=\"DRAFT\""), std::string::npos) << trace;

    r = drvhost("properties W --dialog WatermarkSettingDlgProc --script '" + dir + "/ok.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(Has(r, "setting:")) << "the stored entry is the document's watermark\n" << r.out;
    EXPECT_EQ(drvhost("properties W --sheet printer --set bWmk=1 --dialog WatermarkSettingDlgProc").rc, 2);
}

// A public store whose count cannot be a count (0xFFFFFFFF) leaves its watermarks out of the list: the dialog says
// so as it opens, and OK keeps the user's order and the document's watermark instead of emptying them. A model
// without a text of its own for that message shows the driver's.
// A dialog that a page's dialog opens changes the settings and tells the page, whose preset combo is on the page
// and not on the sheet that the system makes the dialogs' owner.
TEST_F(DrvhostProperties, ADialogOpenedFromAPagesDialogStoresItsChoice) {
    const std::string script = state_.dir() + "/list.txt";
    std::ofstream(script) << "select 3104 4\nclick 3107\nok\ndialog Device Overlay Information\nclick 3117\nok\n"
                             "dialog Device Overlay File List\nselect 3143 5\nok\n";
    const Result r = drvhost("properties P --page watermark --script " + script);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "open 'Device Overlay File List'")) << r.out;
    EXPECT_TRUE(Has(r, "DevOvlInfo.DevOvlSurface.nDevOvlNo: 1 -> 6")) << r.out;
}

TEST_F(DrvhostProperties, AnUnreadableWatermarkStoreIsToldAndTheUsersDataKept) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name B --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/builtinmessages' "
                      "--port file:/dev/null").rc,
              0);
    std::ofstream(dir + "/ok.txt") << "ok\n";
    std::ofstream(dir + "/count.bin", std::ios::binary) << std::string(4, '\xFF');
    for (const std::string q : {"P", "B"}) {
        SCOPED_TRACE(q);
        ASSERT_EQ(drvhost("properties " + q + " --set bWmk=1 --dialog WatermarkSettingDlgProc --script '" + dir +
                          "/ok.txt'").rc,
                  0);
        Result r = drvhost("devmode " + q);
        ASSERT_TRUE(Has(r, "WmkInfo.szWmkTitle=\"Confidential\"")) << r.out;
        ASSERT_EQ(drvhost("data set " + q + " WMInfoCnt --file '" + dir + "/count.bin'").rc, 0);

        r = drvhost("properties " + q + " --dialog WatermarkSettingDlgProc --script '" + dir + "/ok.txt'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, "Some of this printer's watermarks could not be read")) << r.out;
        EXPECT_FALSE(Has(r, "WMOrder")) << "the order is neither rewritten nor deleted\n" << r.out;
        EXPECT_FALSE(Has(r, "setting: WmkInfo")) << r.out;
        r = drvhost("devmode " + q);
        EXPECT_TRUE(Has(r, "WmkInfo.szWmkTitle=\"Confidential\"")) << r.out;
        EXPECT_TRUE(Has(r, "bWmk=1")) << r.out;
    }
}

// With the stand-in pages a page's change at Apply is what the folder stores: the preferences for the user
// (level 9), the defaults for the printer (level 8); the printer sheet stores the device block.
TEST_F(DrvhostProperties, WhatThePagesApplyIsStoredAtTheSheetsLevel) {
    const std::string dir = state_.dir();
    std::string out;
    ASSERT_TRUE(testsupport::MakePageStandInDriver(dir + "/driver", &out)) << out;
    ASSERT_EQ(drvhost("install --name S --driver-dir '" + dir + "/driver' --port file:/dev/null").rc, 0);
    const std::string log = dir + "/pages.log", ok = dir + "/ok.txt";
    std::ofstream(ok) << "ok\n";
    setenv("PAGE_STUB_LOG", log.c_str(), 1);
    const struct {
        const char* sheet;
        const char* set;
        DWORD level;
        const char* says;
    } cases[] = {
        {"preferences", "APPLY copies 3", 9, "stored: level 9, copies 3, scale 100\n"},
        {"defaults", "APPLY copies 7", 8, "stored: level 8, copies 7, scale 100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        setenv("PAGE_STUB_SET", c.set, 1);
        const Result r = drvhost(std::string("properties S --sheet ") + c.sheet + " --script '" + ok + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, c.says)) << r.out;
        EXPECT_NE(testsupport::read_whole_file(log).find("Prc_DocMyTabProc APPLY"), std::string::npos);
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"S"), &h, nullptr));
        DWORD cb = 0;
        GetPrinterW(h, c.level, nullptr, 0, &cb);
        std::vector<BYTE> buf(cb ? cb : 1);
        ASSERT_TRUE(GetPrinterW(h, c.level, buf.data(), cb, &cb));
        const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
        ASSERT_TRUE(dm);
        EXPECT_EQ(dm->dmCopies, c.level == 9 ? 3 : 7);
        ClosePrinter(h);
    }
    setenv("PAGE_STUB_SET", "APPLY mngopen 2", 1);
    const Result r = drvhost("properties S --sheet printer --script '" + ok + "'");
    EXPECT_TRUE(Has(r, "result: OK\nstored: device block of S\n")) << r.out;
    EXPECT_NE(testsupport::read_whole_file(log).find("Prc_PrnDeviceOptionProc APPLY"), std::string::npos);
    unsetenv("PAGE_STUB_LOG");
    unsetenv("PAGE_STUB_SET");
}

// Copies out of range on My Tab's clone are refused as on Basics, where the control comes from: the box
// shows, the sheet neither changes its page nor closes with OK, the stored copies stay, and a good value
// typed afterwards lets the sheet move on and is stored.
TEST_F(DrvhostProperties, MyTabKeepsTheCopiesRefusalOfBasics) {
    const std::string script = state_.dir() + "/copies.txt";
    const struct {
        const char* steps;
        int rc;
        const char* says;
        bool stored;
    } cases[] = {
        {"type 1011 0\nok\n", 1, "ok: 'Properties' stayed open", false},
        // The refused tab step is one the script could not play, so the command fails as well.
        {"type 1011 0\ntab 3\ntype 1011 5\nok\n", 1, "setting: nCopies: 1 -> 5\n", true},
    };
    for (const std::string page : {"mytab", "basics"}) {
        // A queue of its own per page; the refused run stores nothing, so each run starts from one copy.
        const std::string queue = "Q" + page;
        const Result installed =
            drvhost("install --name " + queue + " --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null");
        ASSERT_EQ(installed.rc, 0) << installed.out;
        for (const auto& c : cases) {
            SCOPED_TRACE(page + ": " + c.steps);
            std::ofstream(script) << c.steps;
            const Result r = drvhost("properties " + queue + " --page " + page + " --script '" + script + "'");
            EXPECT_EQ(r.rc, c.rc) << r.out;
            EXPECT_TRUE(Has(r, "Enter a number of copies from 1 to 9999.\" answered 1\n")) << r.out;
            EXPECT_TRUE(Has(r, c.says)) << r.out;
            EXPECT_FALSE(Has(r, "log: open 'Layout'\n")) << r.out;
            EXPECT_EQ(Has(r, "setting: nCopies"), c.stored) << r.out;
        }
    }
}

}  // namespace

// One dialog of the pages opened by its procedure's name on the queue's preferences: the list of those built,
// the script with its pictures, the boxes answered, and the settings, registry and printer data it changed.
// On a queue with a network address, Printer Information... is there to press on every document
// page as it opens, also on one shown for the first time after the sheet opened on another.
TEST_F(DrvhostProperties, PrinterInformationIsEnabledWhenAPageOpens) {
    for (const char* port : {"tcp:192.0.2.7:9100", "tcp:[2001:db8::7]:9100"}) {
        const std::string name = std::string("N") + (port[4] == '[' ? "6" : "4");
        ASSERT_EQ(drvhost("install --name " + name + " --driver-dir '" VARNEL_DRIVER_DIR "' --port '" + port + "'").rc, 0);
    }
    struct Case { const char* printer; const char* page; const char* steps; };
    const Case kCases[] = {
        {"N4", "basics", "click 1201\nok\n"},      {"N4", "layout", "click 1201\nok\n"},
        {"N6", "finishing", "click 1201\nok\n"},   {"N6", "quality", "click 1201\nok\n"},
        {"N4", "basics", "page 204\nclick 1201\nok\n"},
    };
    const std::string script = state_.dir() + "/steps.txt";
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.printer) + " " + c.page + ": " + c.steps);
        std::ofstream(script) << c.steps;
        const Result r = drvhost(std::string("properties ") + c.printer + " --page " + c.page + " --script '" + script + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_FALSE(Has(r, "click 1201:")) << r.out;
    }
}

// The paper profile dialog's defaults for profiles without a size: refusing long-edge feeding for A3
// says to feed short edge first, and a size the chosen direction does not suit asks in the dialog's
// own words, not the blank-page check's.
TEST_F(DrvhostProperties, PaperProfileDefaultsAskInTheirOwnWords) {
    ASSERT_EQ(drvhost("install --name PP --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/paperprofiledefaults'").rc, 0);
    struct Case { const char* steps; const char* box; };
    const Case kCases[] = {
        {"select 3820 1\nselect 3822 2\nanswer 1\ncancel\n",
         "box: \"Feed direction\" \"The paper profile cannot be fed in this direction. \nChoose short edge first.\""},
        {"select 3822 2\nselect 3820 1\nanswer 6\ncancel\n",
         "box: \"Default feed direction\" \"The default feed direction does not suit the default paper size."},
    };
    const std::string script = state_.dir() + "/steps.txt";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.steps);
        std::ofstream(script) << c.steps;
        const Result r = drvhost("properties PP --dialog PaperProfileSelectDlgProc --script '" + script + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, c.box)) << r.out;
        EXPECT_FALSE(Has(r, "were found")) << r.out;
    }
}

// A profile whose paper the printer did not report prints on the size the Paper Profiles dialog keeps for
// such profiles: an A4 job from that profile goes out on the A3 the user chose there, not on its own A4.
TEST_F(DrvhostProperties, AProfileWithoutASizePrintsOnTheUsersDefaultSize) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name PP --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/paperprofiledefaults' --port file:" +
                      dir + "/out.prn").rc,
              0);
    std::ofstream(dir + "/a3.txt") << "select 3820 1\nok\n";
    Result r = drvhost("properties PP --dialog PaperProfileSelectDlgProc --script '" + dir + "/a3.txt'");
    ASSERT_TRUE(Has(r, "OutPaperSizeValue: (none) -> 8")) << r.out;
    std::ofstream(dir + "/doc.txt") << "document \"P\"\npaper A4\npage\nline 10 10 100 10\n";
    r = drvhost("print PP '" + dir + "/doc.txt' --set oem.nOutPaperSize=359 --set oem.InTrayPPFValue.nPPFIndex=1 "
                "--set oem.InTrayPPFValue.nPPFPaper=0");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string trace;
    EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + dir + "/out.prn'", &trace), 0);
    EXPECT_NE(trace.find("@PJL SET PAPER = A3"), std::string::npos) << trace.substr(0, 3000);
    EXPECT_NE(trace.find("MediaSize=eA3Paper"), std::string::npos) << trace.substr(0, 3000);
}

class DrvhostPropertiesDialog : public testsupport::StateTest {
protected:
    void SetUp() override {
        const Result r = drvhost("install --name S --ip 127.0.0.1 --driver-dir " BIDI_STANDINS_DIR);
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
    static bool Png(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        char sig[8] = {};
        in.read(sig, 8);
        return in && std::string(sig + 1, 3) == "PNG";
    }
    // Width times height from the picture's header; 0 when it is no picture.
    static long long PngArea(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), 24);
        if (!in || !Png(path)) return 0;
        const auto be = [&](int at) { return (long long)head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
        return be(16) * be(20);
    }
};

TEST_F(DrvhostPropertiesDialog, ListsOpensAndRefusesWhatItCannotOpen) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/refresh.txt") << "picture " << dir << "/before.png\nclick 3146\nok\n";
    std::ofstream(dir + "/bad.txt") << "dance\n";
    const struct {
        std::string args;
        int rc;
        const char* text;
    } cases[] = {
        {"properties S --dialog list", 0, "EntryNameSelectDlgProc (template 3002)\n"},
        {"properties S --dialog EntryNameSelectDlgProc --script '" + dir + "/refresh.txt' --picture '" + dir +
             "/names.png'",
         0, "result: OK\n"},
        {"properties S --dialog EntryNameSelectDlgProc --script '" + dir + "/refresh.txt'", 0, "log: click 3146\n"},
        {"properties S --dialog EntryNameSelectDlgProc", 0,
         "script: ended with 'Entry Name Select' open: closing it with Cancel\nresult: Cancel\n"},
        {"properties S --dialog NoSuchDlgProc", 2, "no dialog NoSuchDlgProc"},
        {"properties S --dialog EntryNameSelectDlgProc:7", 2, "did not open"},
        {"properties S --dialog EntryNameSelectDlgProc --script '" + dir + "/bad.txt'", 2, "not understood"},
        {"properties Nobody --dialog list", 1, ""},
    };
    for (const auto& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.out;
    }
    EXPECT_TRUE(Png(dir + "/before.png"));
    EXPECT_TRUE(Png(dir + "/names.png"));
}

// Every dialog that `--dialog list` names opens on the preferences with a script and a picture, or is refused
// with a message that says how to reach it: none crashes, closes before its script has run or shows nothing.
TEST_F(DrvhostPropertiesDialog, EveryListedDialogOpensWithAScriptAndAPicture) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/cancel.txt") << "cancel\n";
    const Result list = drvhost("properties S --dialog list");
    ASSERT_EQ(list.rc, 0) << list.out;
    struct Row {
        std::string name, tmpl;
    };
    std::vector<Row> rows;
    std::map<std::string, int> count;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find(" (template "), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        rows.push_back({line.substr(0, open), line.substr(open + 11, close - open - 11)});
        ++count[rows.back().name];
    }
    ASSERT_GT(rows.size(), 50u) << list.out;
    // A dialog that takes Cancel for no answer is closed by its own button, the picture taken before.
    const std::map<std::string, int> ownClose = {{"ChkBlankRatioDlgProc", 7}};
    for (const Row& row : rows) {
        // A name on several rows takes its template.
        const std::string request = count[row.name] > 1 ? row.name + ":" + row.tmpl : row.name;
        const std::string png = dir + "/" + row.name + "_" + row.tmpl + ".png";
        const auto own = ownClose.find(row.name);
        if (own != ownClose.end())
            std::ofstream(dir + "/own.txt") << "picture " << png << "\nclick " << own->second << "\n";
        const Result r =
            own == ownClose.end()
                ? drvhost("properties S --dialog " + request + " --script '" + dir + "/cancel.txt' --picture '" + png + "'")
                : drvhost("properties S --dialog " + request + " --script '" + dir + "/own.txt'");
        if (Has(r, "opens only from")) {
            EXPECT_EQ(r.rc, 2) << request << "\n" << r.out;
            continue;
        }
        EXPECT_EQ(r.rc, 0) << request << "\n" << r.out;
        EXPECT_FALSE(Has(r, "not run") || Has(r, "steps left")) << request << "\n" << r.out;
        EXPECT_TRUE(Has(r, "picture: " + png + "\n")) << request << "\n" << r.out;
        EXPECT_GT(PngArea(png), 0) << request;
    }
    // A model whose overlays are the printer's forms opens the form management dialogs on its form list.
    ASSERT_EQ(drvhost("install --name O --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/printeroverlay' "
                      "--port file:/dev/null").rc,
              0);
    for (const char* tmpl : {"127", "194"}) {
        const std::string png = dir + "/manage_" + tmpl + ".png";
        const Result r = drvhost(std::string("properties O --dialog ManageFormFileDlgProc:") + tmpl + " --script '" + dir +
                                 "/cancel.txt' --picture '" + png + "'");
        EXPECT_EQ(r.rc, 0) << tmpl << "\n" << r.out;
        EXPECT_TRUE(Has(r, "result: Cancel\n")) << tmpl << "\n" << r.out;
        EXPECT_FALSE(Has(r, "not run")) << tmpl << "\n" << r.out;
        EXPECT_GT(PngArea(png), 0) << tmpl;
    }
}

// Paper Profiles opened alone lists the profiles the printer's cache holds, and its OK writes them back as
// they were instead of an empty list.
TEST_F(DrvhostPropertiesDialog, PaperProfilesOpenedAloneKeepTheCachedProfiles) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/refresh.txt") << "click 3146\nok\n";
    std::ofstream(dir + "/ok.txt") << "ok\n";
    Result r = drvhost("properties S --dialog PaperProfileSelectDlgProc --script '" + dir + "/refresh.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_TRUE(Has(r, "PaperProfileNum: (none) -> 4\n") || Has(r, "PaperProfileNum: 0 -> 4\n")) << r.out;
    r = drvhost("properties S --dialog PaperProfileSelectDlgProc --script '" + dir + "/ok.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(Has(r, "PaperProfileNum")) << r.out;
}

// A script step that cannot act, or that never runs, fails the command and is named with its script,
// whichever command plays it; the steps that did run keep their effect.
TEST_F(DrvhostPropertiesDialog, ScriptStepsThatFailOrNeverRunFailTheCommand) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\n";
    const struct {
        const char* what;
        std::string command;   // the script is {}
        const char* steps;
        const char* says;
    } cases[] = {
        {"a control the page does not have", "properties S --page basics --script {}", "click 1022\nok\n",
         "click 1022: no such control"},
        {"a disabled control", "properties S --page basics --script {}", "click 1227\ntype 1033 80\nok\n",
         "type 1033: control not available"},
        {"an item the list does not have", "properties S --page basics --script {}", "select 1000 999\nok\n",
         "select 1000: no item 999"},
        {"an answer no box takes", "properties S --dialog EntryNameSelectDlgProc --script {}", "answer 6\nok\n",
         "box 6: no box was shown"},
        {"a step after the sheet closed", "properties S --script {}", "ok\nclick 1020\n",
         "click 1020: not run, 'Properties' closed before it"},
        {"a dialog that never opens", "properties S --dialog EntryNameSelectDlgProc --script {}",
         "cancel\ndialog Nothing Like It\nok\n", "close 1: not run, no dialog 'Nothing Like It' opened"},
        {"a page the sheet does not have", "properties S --page basics --script {}", "page 999\nok\n",
         "page 999: no such page"},
        {"an OK the page refuses", "properties S --page basics --script {}", "type 1011 0\nok\n",
         "ok: 'Properties' stayed open"},
        {"a Cancel the dialog takes for no answer", "properties S --dialog ChkBlankRatioDlgProc --script {}",
         "cancel\n", "cancel: 'S [Blank Page Check]' stayed open; its buttons: 6 'Print', 7 'Do Not Print'"},
        {"a template's dialog", "dialog 3002 --script {}", "click 9999\nok\n", "click 9999: no such control"},
        {"a job's dialog that never pops up", "print S '" + dir + "/doc.txt' --script {}",
         "dialog Nothing Like It\nok\n", "close 1: not run, no dialog 'Nothing Like It' opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = dir + "/steps.txt";
        std::ofstream(script) << c.steps;
        std::string args = c.command;
        args.replace(args.find("{}"), 2, "'" + script + "'");
        const Result r = drvhost(args);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_TRUE(Has(r, script + ": " + c.says + "\n")) << r.out;
    }
}

// Cancel after a refresh changes no setting; a refresh the printer cannot answer shows its box, which the
// script answers.
TEST_F(DrvhostPropertiesDialog, CancelStoresNothingAndBoxesAreListedWithTheirAnswers) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/cancel.txt") << "click 3146\ncancel\n";
    Result r = drvhost("properties S --dialog EntryNameSelectDlgProc --script '" + dir + "/cancel.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: Cancel\n")) << r.out;
    EXPECT_FALSE(Has(r, "setting: ")) << r.out;

    ASSERT_EQ(drvhost("install --name Off --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null").rc, 0);
    std::ofstream(dir + "/answer.txt") << "click 3146\nanswer 1\nok\n";
    r = drvhost("properties Off --dialog EntryNameSelectDlgProc --script '" + dir + "/answer.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "box: \"Warning\"")) << r.out;
    EXPECT_TRUE(Has(r, "answered 1\n")) << r.out;
}

namespace {

// The Quality page's two dialogs by name, on the sample and on the variant whose Color Adjustment type is 2:
// what a user's steps change in the settings.
TEST_F(DrvhostProperties, QualityDialogsOnTheSampleAndOnAVariant) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name V --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/coloradjust2' "
                      "--port file:/dev/null").rc,
              0);
    std::ofstream(dir + "/thin.txt") << "click 3344\nok\n";
    std::ofstream(dir + "/bright.txt") << "type 1453 5\nok\n";
    std::ofstream(dir + "/density.txt") << "key 2363 39\nok\n";
    std::ofstream(dir + "/missing.txt") << "type 2360 -\nok\nanswer 1\ncancel\n";
    const struct {
        std::string args;
        const char* text;
    } cases[] = {
        {"properties P --dialog OutLineDlgProc --script '" + dir + "/thin.txt'", "setting: bThinning: 0 -> 1\n"},
        {"properties P --dialog ColorAdjustDlgProc --script '" + dir + "/bright.txt'",
         "setting: nMonoBrightness: 0 -> 5\n"},
        {"properties V --dialog ColorAdjustDlgProc --script '" + dir + "/density.txt'",
         "setting: nMonoDensity: 0 -> 1\n"},
        {"properties V --dialog ColorAdjustDlgProc --script '" + dir + "/missing.txt'", "Enter a density from -3 to 3."},
    };
    for (const auto& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, 0) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.out;
    }
}

// A script's "dialog CAPTION" steps play in the dialog that the first one opens: the manual colour
// configuration's detail on the variant whose Color Adjustment type is 3.
TEST_F(DrvhostProperties, ScriptStepsReachADialogOpenedFromTheDialog) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name T --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/coloradjust3' "
                      "--port file:/dev/null").rc,
              0);
    std::ofstream(dir + "/detail.txt") << "select 3393 2\nclick 3451\nok\ndialog Color Management Detail\nselect 3420 1\nok\n";
    std::ofstream(dir + "/cancel.txt") << "select 3393 2\nclick 3451\ncancel\ndialog Color Management Detail\n"
                                          "select 3420 1\nok\n";
    const struct {
        const char* script;
        bool stored;
    } cases[] = {{"detail.txt", true}, {"cancel.txt", false}};
    for (const auto& c : cases) {
        const Result r = drvhost("properties T --dialog ColorAdjustScreenDlgProc --script '" + dir + "/" + c.script + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_TRUE(Has(r, "log: open 'Color Management Detail'\nlog: select 3420 1\n")) << r.out;
        EXPECT_EQ(Has(r, "setting: nCCD_DestProfMethod: 0 -> 1\n"), c.stored) << r.out;
    }
}

// The colour setting dialogs open by their template; a type-3 model shows 123's other member.
TEST_F(DrvhostProperties, ColorSettingMembersChangeTheirFieldsAndShowTheirPictures) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name T3 --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/colorsetting3' "
                      "--port file:/dev/null").rc,
              0);
    std::ofstream(dir + "/change.txt") << "select 1332 0\nselect 1524 2\nok\n";
    const Result changed = drvhost("properties P --dialog ColorSettingDlgProc:2505 --script '" + dir +
                                   "/change.txt' --picture '" + dir + "/2505.png'");
    EXPECT_EQ(changed.rc, 0) << changed.out;
    EXPECT_TRUE(Has(changed, "setting: ColorImage.nScreen: 2 -> 0\n")) << changed.out;
    EXPECT_TRUE(Has(changed, "setting: nSimProfileMode: 0 -> 2\n")) << changed.out;

    std::ofstream(dir + "/look.txt") << "cancel\n";
    const struct {
        const char* printer;
        int tmpl;
    } members[] = {{"P", 122},  {"P", 123},  {"T3", 123}, {"P", 124},  {"P", 125},  {"P", 128},  {"P", 2505},
                   {"P", 2506}, {"P", 2507}, {"P", 2508}, {"P", 2529}, {"P", 2530}, {"P", 2589}, {"P", 2590}};
    for (const auto& m : members) {
        const std::string png = dir + "/member-" + m.printer + "-" + std::to_string(m.tmpl) + ".png";
        const Result r = drvhost(std::string("properties ") + m.printer + " --dialog ColorSettingDlgProc:" +
                                 std::to_string(m.tmpl) + " --script '" + dir + "/look.txt' --picture '" + png + "'");
        EXPECT_EQ(r.rc, 0) << m.tmpl << "\n" << r.out;
        std::ifstream in(png, std::ios::binary | std::ios::ate);
        EXPECT_GT(in ? int(in.tellg()) : 0, 1000) << png;
    }
}

}  // namespace

namespace {

// A script line is one step as a whole, in every command that reads scripts: a number with more after it or
// past its range, or words after a step that takes none, are refused with the line before anything opens.
TEST_F(DrvhostProperties, ScriptLinesThatDoNotParseWholeAreRefusedWithTheirLine) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\n";
    const std::string page = "properties P --page basics --script {}", dialog = "properties P --dialog OutLineDlgProc --script {}",
                      sheet = "properties P --script {}", print = "print P '" + dir + "/doc.txt' --script {}";
    const struct {
        std::string command;   // the script is {}
        const char* steps;
        const char* says;      // after "SCRIPT:"
    } cases[] = {
        {page, "click 12abc\nok\n", "1: script step not understood: click 12abc (expected 'click ID')"},
        {page, "click 1000\nok extra words\n", "2: script step not understood: ok extra words (expected 'ok')"},
        {page, "click 4294967295\n", "1: script step not understood: click 4294967295 (expected 'click ID')"},
        {page, "type 10x0 A4\n", "1: script step not understood: type 10x0 A4 (expected 'type ID TEXT')"},
        {dialog, "select 3350 1 2\n", "1: script step not understood: select 3350 1 2 (expected 'select ID N')"},
        {dialog, "key 0 295\n", "1: script step not understood: key 0 295 (expected 'key ID VK (VK 1 to 254)')"},
        {dialog, "page 70000\n", "1: script step not understood: page 70000 (expected 'page TEMPLATE (1 to 65535)')"},
        {dialog, "answer 9\n", "1: script step not understood: answer 9 (expected 'answer N (1 to 7)')"},
        {dialog, "color 0 0 256\n", "1: script step not understood: color 0 0 256 (expected 'color R G B (0 to 255)')"},
        {dialog, "picture   \n", "1: script step not understood: picture    (expected 'picture FILE')"},
        {dialog, "dance\n", "1: script step not understood: dance (no such step)"},
        {sheet, "tab 2x\n", "1: script step not understood: tab 2x (expected 'tab N (from 1)')"},
        {sheet, "apply now\n", "1: script step not understood: apply now (expected 'apply')"},
        {sheet, "select 1 1\n",
         "1: not a step of the whole sheet: select 1 1 (it takes ok, cancel, apply, tab N, click ID, type ID TEXT)"},
        {"dialog 3002 --script {}", "# a comment\nselect 1 x\n",
         "2: script step not understood: select 1 x (expected 'select ID N')"},
        {print, "dialog Anything\nclick 12abc\n", "2: script step not understood: click 12abc (expected 'click ID')"},
        {print, "dialog Anything\nok now\n", "2: script step not understood: ok now (expected 'ok')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const std::string script = dir + "/steps.txt";
        std::ofstream(script) << c.steps;
        std::string args = c.command;
        args.replace(args.find("{}"), 2, "'" + script + "'");
        const Result r = drvhost(args);
        EXPECT_EQ(r.rc, 2) << r.out;
        EXPECT_TRUE(Has(r, script + ":" + c.says + "\n")) << r.out;
        EXPECT_FALSE(Has(r, "log: open")) << r.out;
    }
}

// A script is read as the UTF-8 text it must be: a line holding a NUL byte (which would cut a text or a path
// short) or bytes that are not UTF-8 is refused with its line, whichever command reads it; a byte-order mark
// at the file's start (the driver's own exports write one) is no part of the first step; and a refused line
// shows its control bytes escaped, never raw on the terminal.
TEST_F(DrvhostProperties, ScriptBytesThatNoStepCanReadAreRefusedAndShownEscaped) {
    const std::string dir = state_.dir();
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\n";
    const std::string dialog = "properties P --dialog OutLineDlgProc --script {}", sheet = "properties P --script {}",
                      print = "print P '" + dir + "/doc.txt' --script {}";
    using namespace std::string_literals;
    const struct {
        std::string command;   // the script is {}
        std::string steps;
        int rc;
        const char* says;      // after "SCRIPT:", or in the output when rc is 0
    } cases[] = {
        {dialog, "type 1880 abc\0def\nok\n"s, 2, "1: the line holds a NUL byte: type 1880 abc\\x00def"},
        {dialog, "picture " + dir + "/p\0q.png\nok\n"s, 2, "1: the line holds a NUL byte: picture "},
        {sheet, "tab 1\ntype 1880 caf\xC3\n"s, 2, "2: the line is not UTF-8: type 1880 caf\\xC3"},
        {print, "dialog Anything\ntype 1 \xFF" "A\n"s, 2, "2: the line is not UTF-8: type 1 \\xFFA"},
        {dialog, "\xEF\xBB\xBFok\n"s, 0, "result: OK\n"},
        {dialog, "clack \x1B[31mred\n"s, 2, "1: script step not understood: clack \\x1B[31mred (no such step)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const std::string script = dir + "/steps.txt";
        std::ofstream(script, std::ios::binary) << c.steps;
        std::string args = c.command;
        args.replace(args.find("{}"), 2, "'" + script + "'");
        const Result r = drvhost(args);
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_TRUE(Has(r, c.rc ? script + ":" + c.says : c.says)) << r.out;
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << r.out;
        if (c.rc) {
            EXPECT_FALSE(Has(r, "log: open")) << r.out;
        }
    }
    EXPECT_FALSE(std::ifstream(dir + "/p").good()) << "a picture went to the path cut at its NUL";
}

// Texts and paths are the rest of their line, however long: a picture goes to the whole path it names and a
// typed text arrives whole, with its '#'.
TEST_F(DrvhostProperties, LongTextsAndPathsAreTakenWhole) {
    std::string folder = state_.dir();
    for (const char part : {'a', 'b', 'c'}) folder += "/" + std::string(100, part);
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    const std::string png = folder + "/outline.png", text = std::string(150, 'x') + " #" + std::string(150, 'y');
    ASSERT_GT(png.size(), 300u);
    const std::string script = state_.dir() + "/long.txt";
    std::ofstream(script) << "picture " << png << "\ntype 1336 " << text << "\ncancel\n";
    const Result r = drvhost("properties P --dialog UserPaperDlgProc:1 --script '" + script + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "picture: " + png + "\n")) << r.out;
    EXPECT_TRUE(Has(r, "log: type 1336 '" + text + "'\n")) << r.out;
    std::ifstream in(png, std::ios::binary);
    EXPECT_TRUE(in.good()) << png;
}

// Typing into a drop-down list picks the item of that very text, or fails: never the item that the first
// letter finds.
TEST_F(DrvhostProperties, TypeIntoADropDownListPicksTheItemOfThatText) {
    const struct {
        const char* steps;
        int rc;
        const char* says;
        bool stored;   // the paper size changed
    } cases[] = {
        {"type 1000 A5\nok\n", 0, "setting: nPaperSize: 1 -> 11\n", true},
        {"type 1000 A\nok\n", 1, "type 1000: no item 'A'\n", false},
        {"type 1000 a5\nok\n", 1, "type 1000: no item 'a5'\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const std::string script = state_.dir() + "/paper.txt";
        std::ofstream(script) << c.steps;
        const Result r = drvhost("properties P --page basics --script '" + script + "'");
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_TRUE(Has(r, c.says)) << r.out;
        EXPECT_EQ(Has(r, "setting: nPaperSize:"), c.stored) << r.out;
    }
}

// The printer's spooler forms are papers of the Basics page once the printer sheet's "use server forms" is
// on, as they are papers applications are told of; a form chosen there is the job's paper.
TEST_F(DrvhostProperties, ServerFormsSwitchedOnAreOfferedOnTheBasicsPage) {
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name J --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + dir + "/out.prn").rc, 0);
    std::ofstream(dir + "/tabloid.txt") << "type 1000 Tabloid\nok\n";
    Result r = drvhost("properties J --page basics --script '" + dir + "/tabloid.txt'");
    EXPECT_TRUE(Has(r, "type 1000: no item 'Tabloid'")) << r.out;
    std::ofstream(dir + "/forms.txt") << "click 1238\nok\n";
    r = drvhost("properties J --sheet printer --page settings --script '" + dir + "/forms.txt'");
    ASSERT_TRUE(Has(r, "device: UseServerForm: 0 -> 1")) << r.out;
    r = drvhost("properties J --page basics --script '" + dir + "/tabloid.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "setting: nPaperSize: 1 -> 4099\n")) << r.out;
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\n";
    ASSERT_EQ(drvhost("print J '" + dir + "/doc.txt'").rc, 0);
    std::string trace;
    EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + dir + "/out.prn'", &trace), 0);
    EXPECT_NE(trace.find("CustomMediaSize=(2794, 4318)"), std::string::npos) << trace.substr(0, 3000);
}

// The blank page check answers only Print (6) and Do Not Print (7). A script that closes it otherwise, or not
// at all, never has another button pressed for it: the dialog ends unanswered, its buttons are named, the
// script fails and the job does not reach the port.
TEST_F(DrvhostProperties, TheBlankPageCheckClosesOnlyByItsOwnButtons) {
    const std::string dir = state_.dir(), port = dir + "/blank.prn";
    ASSERT_EQ(drvhost("install --name B --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + port).rc, 0);
    // The check runs for a queue that spools raw data.
    const std::string ini = dir + "/raw.ini";
    ASSERT_EQ(drvhost("settings export B '" + ini + "'").rc, 0);
    std::string text = testsupport::read_whole_file(ini);
    const size_t at = text.find("\nEMFSpool=1");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 11, "\nEMFSpool=0");
    std::ofstream(ini, std::ios::binary) << text;
    ASSERT_EQ(drvhost("settings import B '" + ini + "'").rc, 0);
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\npage\n";
    const std::string job = "print B '" + dir + "/doc.txt' --set oem.bChkBlankRatio=1 --set oem.nChkBlankRatio=75",
                      popup = "properties B --dialog ChkBlankRatioDlgProc";
    const std::string buttons = "its buttons: 6 'Print', 7 'Do Not Print'\n";
    const struct {
        std::string command;
        std::string steps;   // after the dialog line, for a job
        int rc;
        std::string says;
        bool printed;
        bool unanswered;
    } cases[] = {
        {job, "click 6\n", 0, "printed 2 pages of 'D' on 'B'", true, false},
        {job, "click 7\n", 1, "Your file waiting to be printed was deleted", false, false},
        {job, "cancel\n", 1, "cancel: 'B [Blank Page Check]' stayed open; " + buttons, false, true},
        {job, "ok\n", 1, "'B [Blank Page Check]' took no Cancel; " + buttons, false, true},
        {job, "picture " + dir + "/check.png\n", 1, "'B [Blank Page Check]' took no Cancel; " + buttons, false, true},
        {popup, "click 7\n", 0, "result: 7\n", false, false},
        {popup, "cancel\n", 1, "cancel: 'B [Blank Page Check]' stayed open; " + buttons, false, true},
        {popup, "ok\n", 1, "script: 'B [Blank Page Check]' takes no Cancel: ended without an answer", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + ": " + c.steps);
        std::remove(port.c_str());
        const bool isJob = c.command == job;
        const std::string script = dir + "/answer.txt";
        std::ofstream(script) << (isJob ? "dialog B [Blank Page Check]\n" : "") << c.steps;
        const Result r = drvhost(c.command + " --script '" + script + "'");
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_TRUE(Has(r, c.says)) << r.out;
        EXPECT_EQ(std::ifstream(port).good(), c.printed) << r.out;
        if (c.unanswered) {
            EXPECT_TRUE(Has(r, isJob ? " not printed: a dialog was left unanswered\n" : "result: 0\n")) << r.out;
        }
    }
}

}  // namespace
