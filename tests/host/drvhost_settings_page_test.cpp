// The printer sheet's Settings page through drvhost, as an administrator uses it: My Tab Setting opened
// from the page shares the arrangement, the settings export carries both My Tab sections (read back by
// python3's configparser), and a file python3 wrote is imported.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "drvhost_run.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

class DrvhostSettingsPage : public testsupport::StateTest {
protected:
    void SetUp() override
    {
        const Result r = drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    static bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
    std::string file(const char* name, const std::string& text)
    {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // python3 runs the program text with the given arguments; its output and exit code.
    Result python(const std::string& program, const std::string& args)
    {
        Result r;
        r.rc = testsupport::run_command("python3 '" + file("peer.py", program) + "' " + args + " 2>&1", &r.out);
        return r;
    }
};

const char kReadSections[] = R"(import configparser, sys
c = configparser.ConfigParser()
c.optionxform = str
c.read(sys.argv[1], encoding="utf-8-sig")
for s in ("MyTab_Management", "MyTab_Arrangement"):
    print(s, " ".join(k + "=" + v for k, v in c[s].items()))
)";

TEST_F(DrvhostSettingsPage, ShareTheArrangementThenExportAndImport)
{
    if (testsupport::run_command("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    const std::string png = state_.dir() + "/settings.png", dlg = state_.dir() + "/mytab.png";
    const std::string steps = file("share.txt", "click 860\nok\ndialog My Tab Setting\npicture " + dlg + "\nclick 863\nok\n");
    Result r = drvhost("properties Q --sheet printer --page settings --script '" + steps + "' --picture '" + png + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: OK\n")) << r.out;
    EXPECT_TRUE(Has(r, "device: MT_MngShare: 0 -> 1\n")) << r.out;
    // Sharing switched on with no layout of the administrator's own publishes the model's default.
    EXPECT_TRUE(Has(r, "PrinterDriverData\\MyTabData: (none) -> ")) << r.out;
    EXPECT_TRUE(Has(r, "picture: " + png)) << r.out;
    EXPECT_TRUE(Has(r, "picture: " + dlg)) << r.out;

    const std::string ini = state_.dir() + "/q.ini";
    r = drvhost("settings export Q '" + ini + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = python(kReadSections, "'" + ini + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "MyTab_Management Type=2 MT_MngOpen=1 MT_MngShare=1 MT_MngEdit=1 MT_MngGuide=1\n")) << r.out;
    EXPECT_TRUE(Has(r, "MyTab_Arrangement Is_MyTab_Arrangement=1 MyTab_Left01=1064 MyTab_Left02=1036 "
                       "MyTab_Right01=1065 MyTab_Right02=1779\n"))
        << r.out;

    // python3 writes the sections anew: unshared, guide off, a left column with a gap after its first id.
    r = python(R"(import configparser, io, sys
text = open(sys.argv[1], encoding="utf-8-sig", newline="").read()
c = configparser.ConfigParser()
c.optionxform = str
c.read_string(text)
c["MyTab_Management"]["MT_MngShare"] = "0"
c["MyTab_Management"]["MT_MngGuide"] = "0"
mine = configparser.ConfigParser()
mine.optionxform = str
mine["MyTab_Management"] = dict(c["MyTab_Management"])
mine["MyTab_Arrangement"] = {"Is_MyTab_Arrangement": "1", "MyTab_Left01": "1779", "MyTab_Left03": "1064",
                             "MyTab_Right01": "1036"}
out = io.StringIO()
mine.write(out, space_around_delimiters=False)
# The settings document ahead of the My Tab sections stays as the export wrote it; lines end in CR LF.
with open(sys.argv[1], "w", encoding="utf-8-sig", newline="") as f:
    f.write(text[:text.index("[MyTab_Management]")] + out.getvalue().replace("\n", "\r\n"))
)",
               "'" + ini + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhost("settings import Q '" + ini + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    const std::string again = state_.dir() + "/again.ini";
    r = drvhost("settings export Q '" + again + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = python(kReadSections, "'" + again + "'");
    EXPECT_TRUE(Has(r, "MyTab_Management Type=2 MT_MngOpen=1 MT_MngShare=0 MT_MngEdit=1 MT_MngGuide=0\n")) << r.out;
    EXPECT_TRUE(Has(r, "MyTab_Arrangement Is_MyTab_Arrangement=1 MyTab_Left01=1779 MyTab_Right01=1036\n")) << r.out;
}

TEST_F(DrvhostSettingsPage, PagesOfThePrinterSheetByName)
{
    Result r = drvhost("properties Q --sheet printer --page list");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "settings (template 208)\n")) << r.out;
    r = drvhost("properties Q --sheet printer --page basics");
    EXPECT_EQ(r.rc, 2) << r.out;
    // Cancel in My Tab Setting changes nothing.
    const std::string steps = file("cancel.txt", "click 860\ndialog My Tab Setting\nclick 862\ncancel\n");
    r = drvhost("properties Q --sheet printer --page settings --script '" + steps + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(Has(r, "device: MT_")) << r.out;
}

// Shared forms switched on from the page: the folder dialog opens with the switch on already, so that a
// usable shared folder passes its check and OK keeps the switch on; Cancel leaves it off.
TEST_F(DrvhostSettingsPage, SharedFormsSwitchedOnThroughTheFolderDialog)
{
    ASSERT_EQ(testsupport::run_command("mkdir -p '" + state_.dir() + "/shares/SRV/forms'"), 0);
    const struct {
        const char* last;
        bool on;
    } cases[] = {{"cancel", false}, {"ok", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        const std::string steps = file("shared.txt", std::string("click 3287\nok\ndialog Overlay Shared Folder\n"
                                                                 "type 3291 \\\\SRV\\forms\n") + c.last + "\n");
        const Result r = drvhost("properties Q --sheet printer --page settings --script '" + steps + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_FALSE(Has(r, "box: ")) << r.out;
        EXPECT_EQ(Has(r, "device: Overlay_Shared: 0 -> 1\n"), c.on) << r.out;
        EXPECT_EQ(Has(r, "device: "), c.on) << r.out;
    }
}

}  // namespace
