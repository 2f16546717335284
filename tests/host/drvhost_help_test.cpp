// Help where the user stands: `drvhost help COMMAND`, usage errors that point to it, a refused --set that
// names what the printer offers, and `options` showing the values a print would use.
#include "drvhost_run.h"
#include "support/fresh_state.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

// Queue P prints to a file in the test's own state folder, so a test can decode what a print
// wrote. The queue exists only once install() has run; the test of help and usage errors leaves it
// out, as none of its rows names P.
class DrvhostHelp : public testsupport::StateTest {
protected:
    // Returns void because ASSERT_EQ needs it. A failed assertion leaves only this helper, not the
    // test that called it.
    void install()
    {
        ASSERT_EQ(drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + job() + "'").rc, 0);
    }
    std::string job() const { return state_.dir() + "/job.prn"; }
};

TEST_F(DrvhostHelp, CommandHelpAndUsageErrors)
{
    // `says` is matched as a substring, so one command may fill several rows, each checking
    // another part of its output. The expected codes are 0 for help shown, 2 for a command line
    // not understood and 1 for a missing printer.
    struct Case { const char* args; int rc; const char* says; };
    const Case cases[] = {
        {"help print", 0, "usage: drvhost print PRINTER DOCUMENT"},
        {"help print", 0, "example: drvhost print \"Varnel Sample\" samples/print/letter.txt"},
        {"help print", 0, "more: docs/queues-and-printing.md"},
        {"help device", 0, "device usb PRINTER"},
        {"help", 0, "drvhost help COMMAND shows one command with an example"},
        {"help nosuch", 2, "drvhost help: no command 'nosuch'"},
        {"help print check", 2, "usage: drvhost help [COMMAND]"},
        {"frob", 2, "unknown command 'frob' (drvhost help lists the commands)"},
        // A usage error names the command whose help has the example, a sub-command's too.
        {"caps", 2, "(drvhost help caps shows an example)"},
        {"device bidi", 2, "usage: drvhost device bidi"},
        {"device bidi", 2, "(drvhost help device shows an example)"},
        {"properties", 2, "(drvhost help properties shows an example)"},
        {"help", 0, "  2  not understood: a usage error, or a value the printer or the command does not take"},
        // A printer that is not there is one kind of failure, whatever else the command was given.
        {"print Nobody '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt' --set paper=A4", 1, "no printer 'Nobody'"},
        {"render Nobody '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt' out --set paper=A4", 1, "no printer 'Nobody'"},
        {"check Nobody --set paper=A4", 1, "no printer 'Nobody'"},
        {"properties Nobody --set paper=A4", 1, "no queue Nobody"},
        {"device usb Nobody", 1, "no printer \"Nobody\""},
    };
    for (const Case& c : cases) {
        const Result r = drvhost(c.args);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the
        // message carries the arguments to tell which row it was.
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(DrvhostHelp, RefusedSettingNamesWhatThePrinterOffers)
{
    // The queue must exist first: a missing printer ends with 1 whatever --set holds, and the
    // refusals below would never be reached.
    install();
    struct Case { const char* set; const char* says; };
    const Case cases[] = {
        {"paper=Foo", "'paper=Foo' is not offered by 'P'; paper takes 8 (A3), 9 (A4), 11 (A5)"},
        {"paper=999", "'paper=999' is not offered by 'P'; paper takes 8 (A3)"},
        {"duplex=both", "duplex takes simplex, long, short"},
        {"orientation=upside", "orientation takes portrait, landscape"},
        {"copies=0", "copies takes 1 to 9999"},
        {"resolution=100", "resolution takes 600, 1200"},
        {"form=Poster", "form takes A3, A4, A5"},
        {"colour=red", "unknown setting 'colour'; the keys are orientation, paper, copies, color, duplex, resolution, "
                       "collate, source, mediatype, form and oem.NAME"},
        {"source=x", "source takes an input tray's number (drvhost caps PRINTER DC_BINS lists them)"},
    };
    for (const Case& c : cases) {
        // The setting is appended without quotes, so a row's value must hold no spaces or shell
        // characters.
        const Result r = drvhost(std::string("print P '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt' --set ") + c.set);
        EXPECT_EQ(r.rc, 2) << c.set << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.set << "\n" << r.out;
    }
}

TEST_F(DrvhostHelp, OptionsShowWhatAPrintUses)
{
    install();
    Result r = drvhost("options P");
    ASSERT_EQ(r.rc, 0) << r.out;
    // The brackets hold the value in force. Checking portrait first shows that the landscape seen
    // later comes from the script and was not there from the start.
    EXPECT_NE(r.out.find("orientation  portrait, landscape  [portrait]"), std::string::npos) << r.out;

    // Landscape stored in the user's preferences, as the Basics page's OK stores it, not in the queue's defaults.
    const std::string script = state_.dir() + "/landscape.txt";
    // The doubled backslashes leave \n for the shell's printf to turn into line ends, giving a
    // script of two lines, `click 1023` and `ok`.
    ASSERT_EQ(testsupport::run_command("printf 'click 1023\\nok\\n' > '" + script + "'"), 0);
    r = drvhost("properties P --page basics --script '" + script + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    // Orientation 1 is portrait and 2 landscape; without this change the remaining checks would
    // prove nothing, hence ASSERT.
    ASSERT_NE(r.out.find("setting: nOrientation: 1 -> 2"), std::string::npos) << r.out;

    r = drvhost("options P");
    EXPECT_NE(r.out.find("orientation  portrait, landscape  [landscape]"), std::string::npos) << r.out;
    // No --set is given, so the landscape found in the job has to come from the stored
    // preferences, the same source `options` has just shown.
    ASSERT_EQ(drvhost("print P '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt'").rc, 0);
    std::string dump;
    ASSERT_EQ(testsupport::run_command(VARNEL_BIN_DIR "/pxldump '" + job() + "'", &dump), 0);
    EXPECT_NE(dump.find("Orientation=eLandscapeOrientation"), std::string::npos) << dump;
}

}  // namespace
