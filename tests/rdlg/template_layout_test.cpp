// Every dialog template of VARNEL_S as a reader sees it with the template's own texts: each made
// headless from the library, as its dialog procedure would get it, then checked for cut texts,
// controls over one another and controls outside the dialog.
#include "plat/win.h"
#include "support/dialog_templates.h"
#include "support/layout_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kDriverDir = VARNEL_DRIVER_DIR;

TEST(TemplateLayout, EveryTemplateReadsWell) {
    const std::string path = kDriverDir + "/VARNEL_S.DLL";
    HMODULE s = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    ASSERT_NE(s, nullptr);
    const std::vector<int> ids = testsupport::dialog_template_ids(s);
    EXPECT_EQ(ids.size(), 186u);
    // Pages and child areas live inside another window, as the sheet or their dialog places them.
    HWND host = CreateWindowExW(0, u"Static", u"host", WS_POPUP, 0, 0, 1200, 900, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    std::string all;
    size_t count = 0;
    for (int id : ids) {
        std::u16string face;
        int points = 0;
        ASSERT_TRUE(testsupport::template_font(s, id, &face, &points)) << "template " << id;
        HWND dlg = CreateDialogParamW(s, MAKEINTRESOURCEW(id), host, testsupport::plain_dialog_proc, 0);
        if (!dlg) {
            all += "template " + std::to_string(id) + ": not made\n";
            continue;
        }
        // A template's texts are its own: keys among them are what its procedure puts a model's text in for.
        for (const std::string& f :
             testsupport::check_layout(dlg, testsupport::dialog_logfont(face.c_str(), points), false)) {
            all += "template " + std::to_string(id) + ": " + f + "\n";
            ++count;
        }
        DestroyWindow(dlg);
    }
    DestroyWindow(host);
    FreeLibrary(s);
    EXPECT_EQ(count, 0u) << all;
}

}  // namespace
