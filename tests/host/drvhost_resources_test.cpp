// drvhost resources: a library's resources listed by type, one template as the platform builds it,
// one string; a wrong id or library fails with a message.
#include "support/fresh_state.h"

#include <string>

namespace {

// Runs the built drvhost once for each table row and checks its exit code and printed text, so a
// new case needs only a new row.
const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";
// Begins with a space because it is appended straight after a row's arguments.
const std::string kDir = " --driver-dir '" VARNEL_DRIVER_DIR "'";

TEST(DrvhostResources, ListsTemplatesPicturesAndStrings) {
    testsupport::FreshState state;
    struct Case {
        const char* args;
        // 0 when what was asked for is found, 1 when the library, template or string is not, 2
        // with the usage text for the id "x".
        int rc;
        // Matched in any order; unused places hold "", not null, because the loop dereferences
        // each pointer.
        const char* shows[3];
    };
    const Case cases[] = {
        {"VARNEL_S", 0, {"DIALOG (5)", " 186 ", "100-102, 104-113, 115-117"}},
        {"VARNEL_R", 0, {"BITMAP (2)", "  1330  1041", "  strings"}},
        {"VARNEL_S --dialog 211", 0, {"controls: 3", "\"Cancel\"", "\"Wait...\""}},
        {"VARNEL_S --dialog 200", 0, {"caption: \"Basics\"", "controls: 74", "language 1041"}},
        {"VARNEL_R --string 9015", 0, {"9015: \"None\"", "", ""}},
        {"VARNEL_R --string 18", 1, {"no string 18", "", ""}},
        {"VARNEL_S --dialog 802", 0, {"child template: drawn inside the page that holds it", "controls: ", ""}},
        {"VARNEL_S --dialog 999", 1, {"no dialog template 999", "", ""}},
        {"VARNEL_Q", 1, {"VARNEL_Q", "", ""}},
        {"VARNEL_S --dialog x", 2, {"usage: drvhost resources", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        // Joining stderr to stdout lets the failing rows match their messages too.
        const int rc = testsupport::run_command(kDrvhost + " resources " + c.args + kDir + " 2>&1", &out);
        EXPECT_EQ(rc, c.rc) << out;
        for (const char* s : c.shows)
            if (*s) {
                EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
            }
    }
}

}  // namespace
