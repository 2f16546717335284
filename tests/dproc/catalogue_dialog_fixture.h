// The catalogue fixture with VARNEL_S loaded as the framework's dialog resources, and checks that run
// inside a dialog's loop.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "clip_help_click.h"
#include "dproc/model/module/framework_state.h"
#include "plat/sysinfo.h"
#include "plat/uiscript.h"

namespace catalogue {

class CatalogueDialogTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        if (HasFatalFailure()) return;
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL";
        res_ = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
        ASSERT_TRUE(res_);
        savedRes_ = g_Framework.hDlgRes;
        g_Framework.hDlgRes = res_;
        sheet_->bPermitted = TRUE;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        PlatResetScript();
        g_Framework.hDlgRes = savedRes_;
        if (res_) FreeLibrary(res_);
        CatalogueTest::TearDown();
    }
    // A check that runs as the next script step, inside the dialog's loop; kept until the test ends.
    void look(std::function<void(HWND)> f)
    {
        looks_.push_back(std::make_unique<std::function<void(HWND)>>(std::move(f)));
        PlatScriptCall([](HWND d, void* pv) { (*static_cast<std::function<void(HWND)>*>(pv))(d); }, looks_.back().get());
    }

    // Help clicked on the dialog that run() opens, with left Ctrl and Shift held and left Alt as asked.
    using HelpClick = ::HelpClick;
    HelpClick click_help_with_clip_keys(WORD tmpl, bool alt, const std::function<INT_PTR()>& run)
    {
        return ClickHelpWithClipKeys(h_, tmpl, nullptr, alt, run);
    }

    HMODULE res_ = nullptr, savedRes_ = nullptr;
    std::vector<std::unique_ptr<std::function<void(HWND)>>> looks_;
};

}  // namespace catalogue
