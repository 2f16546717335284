// drvhost help COMMAND: a command's usage, one example a user can type on the sample printer, and the page of
// docs/ that tells the rest. The examples sit in one table so that a test can run each of them as written.
#include "command.h"

#include <cstdio>
#include <cstring>

namespace drvhost {
namespace {

// Prints a command's usage, then an example and a documentation page for it. The usage comes from
// the command's own registration through commands(), while the example and page come from a fixed
// table of these rows. The two sources are joined by the command's name alone, so a renamed
// command needs its row renamed too.
struct Help {
    const char* name;
    const char* example;
    const char* page;   // under docs/
};

// Each name has to be spelled exactly as the command registers it. The page is given without
// docs/, which is added when it is printed.
const Help kHelp[] = {
    {"list-libraries", "drvhost list-libraries", "platform-and-state.md"},
    {"install", "drvhost install --name \"My Printer\" --port file:out/my-job.prn --ip 127.0.0.1",
     "queues-and-printing.md"},
    {"list", "drvhost list", "queues-and-printing.md"},
    {"remove", "drvhost remove \"Varnel Sample\"", "queues-and-printing.md"},
    {"data", "drvhost data get \"Varnel Sample\" IPAddress", "queues-and-printing.md"},
    {"print", "drvhost print \"Varnel Sample\" samples/print/letter.txt --set copies=2 --set paper=A4",
     "queues-and-printing.md"},
    {"render", "drvhost render \"Varnel Sample\" samples/print/minimal.txt out/minimal", "queues-and-printing.md"},
    {"options", "drvhost options \"Varnel Sample\"", "settings-and-checks.md"},
    {"check", "drvhost check \"Varnel Sample\" --set nBinding=16 --set bStaple=1 --positions",
     "settings-and-checks.md"},
    {"caps", "drvhost caps \"Varnel Sample\" DC_PAPERNAMES", "settings-and-checks.md"},
    {"devmode", "drvhost devmode \"Varnel Sample\"", "settings-and-checks.md"},
    {"fonts", "drvhost fonts \"Varnel Sample\"", "settings-and-checks.md"},
    {"event", "drvhost event \"Varnel Sample\" initialize", "settings-and-checks.md"},
    {"properties", "drvhost properties \"Varnel Sample\" --preview paper --picture out/paper.png",
     "pages-and-dialogs.md"},
    {"dialog", "drvhost dialog 211", "pages-and-dialogs.md"},
    {"resources", "drvhost resources VARNEL_S --dialog 211", "pages-and-dialogs.md"},
    {"picture", "drvhost picture demo out/demo.png", "pages-and-dialogs.md"},
    {"presets", "drvhost presets \"Varnel Sample\" --summary Default --tab 2", "presets-and-settings-files.md"},
    {"settings", "drvhost settings export \"Varnel Sample\" out/settings.ini", "presets-and-settings-files.md"},
    {"device", "drvhost device picture \"Varnel Sample\" out/printer.png", "device-queries.md"},
};

// Compares the text exactly, including case, and returns the first match or null. The pointer
// refers to the static table, so it stays valid and nobody frees it.
const Help* help_of(const std::string& name) {
    for (const Help& h : kHelp)
        if (name == h.name) return &h;
    return nullptr;
}

}  // namespace

int command_help(const std::string& name) {
    for (const Command& c : commands()) {
        if (name != c.name) continue;
        std::printf("usage: drvhost %s\n", c.usage);
        // A command without a row in the table still gets its usage line and counts as a success.
        if (const Help* h = help_of(name)) std::printf("example: %s\nmore: docs/%s\n", h->example, h->page);
        return 0;
    }
    // Reached only when no registered name matched, even if the table has a row for it; the exit
    // code is then 2.
    std::fprintf(stderr, "drvhost help: no command '%s' (drvhost help lists them)\n", name.c_str());
    return 2;
}

}  // namespace drvhost
