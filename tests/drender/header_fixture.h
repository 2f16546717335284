// The job header test fixture: a bare PDEV over the command file of every entry name, whose options write
// "<row> <option>" comments, so that a header reads as the builder's choices.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core_fixture.h"
#include "drender/core/spool.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_handlers.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/header_walk.h"
#include "drender/jobticket/pjl_header.h"
#include "drender/jobticket/template_expand.h"
#include "common/registry_lists.h"
#include "plat/win.h"
#include "pxl_check.h"
#include "wrx_compile.h"

namespace header_test {

using core_test::BarePdev;

// How often `word` stands in `text`.
inline size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// A folder with one command file compiled from source text, for headers the test file cannot show.
struct CommandFolder {
    std::string dir;
    explicit CommandFolder(const std::string& source) {
        dir = ::testing::TempDir() + "pjlheader_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        std::vector<uint8_t> image;
        std::string error;
        if (!wrxc::Compile({{"test.wrxs", "format command\n" + source}}, {}, &image, &error))
            ADD_FAILURE() << "command source: " << error;
        std::ofstream out(dir + "VARNEL_M.WRX", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    ~CommandFolder() { std::filesystem::remove_all(dir); }
};

// A start table of the named rows, each option writing "<row> <option>".
inline std::string Rows(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string s = "section PJL_StartCommand commands\n";
    for (const auto& [name, options] : rows) {
        s += "    command " + name + "\n";
        std::istringstream words(options);
        for (std::string o; words >> o;) s += "        " + o + " = \"@PJL COMMENT " + name + " " + o + "\\r\\n\"\n";
    }
    return s;
}

// A device-option value renamed for one test: the sample lists only some of the values the rules test.
class RenamedValue {
public:
    RenamedValue(const char* option, const char* from, const char* to) {
        const devmodel::DeviceOptionTable* t = devmodel::DeviceOptions();
        for (const devmodel::DeviceOptionDef* r = t ? t->pRows : nullptr; r && r->szKey[0]; ++r)
            if (std::strcmp(r->szKey, option) == 0)
                for (devmodel::OptionItemA* v = r->pValues; v && v->szKey[0]; ++v)
                    if (std::strcmp(v->szKey, from) == 0) key_ = v->szKey;
        EXPECT_NE(key_, nullptr) << option << " " << from;
        if (key_) std::snprintf(saved_, sizeof saved_, "%s", key_), std::snprintf(key_, 32, "%s", to);
    }
    ~RenamedValue() {
        if (key_) std::snprintf(key_, 32, "%s", saved_);
    }

private:
    char* key_ = nullptr;
    char saved_[32] = {};
};

class HeaderTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        SetSpoolWriterForTest(core_test::RecordWire);
        devmodel::SetDeviceModelFolderForTest(core_test::Widen(ModelFolder()).c_str());
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        saved_ = *devmodel::DeviceModel();
        Use(PJL_HEADER_FIXTURE_DIR);
    }
    void TearDown() override {
        interim_.reset();
        FreeCommandTables(P());
        FreeRows();
        *Model() = saved_;
        while (devmodel::DeviceModelRefCount() > 0) devmodel::DetachDeviceModel();
        devmodel::SetDeviceModelFolderForTest(nullptr);
        SetCommandFileFolderForTest(nullptr);
        SetSpoolWriterForTest(nullptr);
    }

    // The folder whose VARNEL_D.WRX the model is read from: the sample's, unless a test needs another model.
    virtual std::string ModelFolder() const { return std::string(VARNEL_DRIVER_DIR) + "/"; }

public:
    devmodel::UiDeviceModel* Model() { return const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel()); }
    XlPDEV* P() { return pdev_.p; }
    OEMDEV& Oem() { return JobOem(P()); }
    BYTE* DevOption() { return JobDevOption(P()); }
    void Use(const std::string& folder) {
        SetCommandFileFolderForTest(core_test::Widen(folder).c_str());
        LoadCommandFile(P());
        ASSERT_NE(P()->CmdTables[kCmdStartTable], nullptr) << folder;
    }
    // The header's bytes.
    std::string Build() {
        core_test::Wire().clear();
        BuildPJLJobHeader(P());
        FlushSpool(P());
        return core_test::Wire();
    }
    // The header as "<row> <option>" lines of the test file; other lines stand as they are.
    std::string Trace() {
        std::string out;
        std::istringstream lines(Build());
        for (std::string l; std::getline(lines, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out += (l.rfind("@PJL COMMENT ", 0) == 0 ? l.substr(13) : l) + "\n";
        }
        return out;
    }
    // The options one row wrote, separated by blanks.
    std::string Options(const std::string& row) {
        std::string out;
        std::istringstream lines(Trace());
        for (std::string l; std::getline(lines, l);)
            if (l.rfind(row + " ", 0) == 0) out += (out.empty() ? "" : " ") + l.substr(row.size() + 1);
        return out;
    }
    void Select(const char* option, const char* value) {
        ASSERT_TRUE(devmodel::SelectDeviceOption(DevOption(), option, value)) << option << " " << value;
    }
    // A per-page list of `n` zero-filled rows, `declared` rows by its count, hung on the PDEV.
    ISPageListData* SetRows(DWORD n, DWORD declared) {
        FreeRows();
        list_ = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
        list_->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, n * sizeof(ISPageListData)));
        list_->ISPageListNum = declared;
        P()->pInterSheetList = list_;
        Oem().CoverMFP.bUsePerPageSet = 1;
        return list_->pRows;
    }
    void FreeRows() {
        if (!list_) return;
        GlobalFree(list_->pRows);
        GlobalFree(list_);
        list_ = nullptr;
        P()->pInterSheetList = nullptr;
    }
    // An interim control record: its type and date-time kind.
    void SetControl(int i, BYTE type, BYTE kind = 0) {
        BYTE* c = P()->AuthMiddleServer + 40 + 440 * i;
        c[32] = type;
        c[36] = kind;
    }
    void SetControlCount(SHORT n) { std::memcpy(P()->AuthMiddleServer + 36, &n, 2); }
    // Interim authentication in force for an authenticated user.
    void InterimUser() {
        Model()->UserAuthentication_M = 1;
        Model()->InterimAuthenticSetting = 1;
        Oem().nUserAuthKind = 1;
        // The sample's table lists the interim server only for models that take it.
        if (!interim_) interim_ = std::make_unique<RenamedValue>("DevUserAuthentication", "DevUserAuthentic_On",
                                                                 "DevUserAuthentic_InterSV");
        Select("DevUserAuthentication", "DevUserAuthentic_InterSV");
    }

protected:
    devmodel::UiDeviceModel saved_{};
    BarePdev pdev_;
    InterSheetList* list_ = nullptr;
    std::unique_ptr<RenamedValue> interim_;
};

}  // namespace header_test
