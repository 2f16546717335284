// A test suite that holds the built VARNEL_U attached, as a sheet's process holds it, and puts the
// process-wide built-in defaults back afterwards: attaching fills them from the model, and the suites
// that run later expect the compiled-in ones.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "common/devdmode.h"
#include "dproc/exports/library/startup.h"
#include "plat/win.h"

class AttachedUiLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        saved = std::make_unique<Saved>(Saved{BuiltInDefaultOEMDev, BuiltInDefaultPerPageRow, BuiltInDefaultDevOption});
        const std::string dir = VARNEL_DRIVER_DIR;
        module = LoadLibraryW((std::u16string(dir.begin(), dir.end()) + u"/VARNEL_U.DLL").c_str());
        if (module) FrameworkAttach(module);
    }
    static void TearDownTestSuite()
    {
        if (!module) return;
        FrameworkDetach();
        FreeLibrary(module);
        module = nullptr;
        BuiltInDefaultOEMDev = saved->doc;
        BuiltInDefaultPerPageRow = saved->perPage;
        BuiltInDefaultDevOption = saved->dev;
        SetCopyProtectVocabulary(FALSE);
    }
    struct Saved {
        OEMDEV doc;
        PerPageRowImage perPage;
        DevOption dev;
    };
    static inline HMODULE module = nullptr;
    static inline std::unique_ptr<Saved> saved;
};
