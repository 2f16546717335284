// drvhost print after the user's own settings changed: every job prints on the paper stored last, whether
// each process runs alone or another one keeps a printer DC of the queue open all along.
#include "plat/printdc.h"
#include "plat/win.h"
#include "plat/winddiui.h"
#include "support/fresh_state.h"

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

struct Paper {
    const char* name;
    SHORT number;
    const char* media;   // the job's MediaSize
};
const Paper kPapers[] = {
    {"A4", DMPAPER_A4, "eA4Paper"},
    {"A5", DMPAPER_A5, "eA5Paper"},
    {"Letter", DMPAPER_LETTER, "eLetterPaper"},
};

// Second process: writes the user's settings with each paper into the state folder (PAPER.dm), as the driver
// makes them of the paper alone; it stores nothing.
int ChildMakeDevModes(int argc, char** argv) {
    if (argc != 1) return 2;
    std::u16string name = u"S";
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return 3;
    const LONG cb = DocumentPropertiesW(nullptr, h, name.data(), nullptr, nullptr, 0);
    if (cb < LONG(sizeof(DEVMODEW))) return 4;
    for (const Paper& p : kPapers) {
        std::vector<BYTE> in(size_t(cb), 0), out(size_t(cb), 0);
        auto* dm = reinterpret_cast<DEVMODEW*>(in.data());
        if (DocumentPropertiesW(nullptr, h, name.data(), dm, nullptr, DM_COPY) < 0) return 5;
        dm->dmPaperSize = p.number;
        dm->dmFields |= DM_PAPERSIZE;
        if (DocumentPropertiesW(nullptr, h, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), dm,
                                DM_MODIFY | DM_COPY) < 0)
            return 6;
        FILE* f = std::fopen((std::string(argv[0]) + "/" + p.name + ".dm").c_str(), "wb");
        if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size()) return 7;
        std::fclose(f);
    }
    ClosePrinter(h);
    return 0;
}
testsupport::ChildRegistrar regMake("changed_settings_make_devmodes", ChildMakeDevModes);

class DrvhostChangedSettings : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name S --driver-dir '" VARNEL_DRIVER_DIR
                                                  "' --port 'file:" + dir_ + "/job.prn' 2>&1", &out), 0) << out;
        std::FILE* doc = std::fopen((dir_ + "/doc.txt").c_str(), "w");
        ASSERT_NE(doc, nullptr);
        std::fputs("document \"Paper\"\npage\n", doc);
        std::fclose(doc);
        ASSERT_EQ(testsupport::run_child("changed_settings_make_devmodes", {dir_}, &out), 0) << out;
    }
    // Stores the user's own settings with this paper as an application does, with no word to the driver.
    void StorePaper(const Paper& p) {
        std::string dm = testsupport::read_whole_file(dir_ + "/" + p.name + ".dm");
        ASSERT_GE(dm.size(), sizeof(DEVMODEW));
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(u"S", &h, nullptr));
        PRINTER_INFO_9W i9{reinterpret_cast<DEVMODEW*>(dm.data())};
        EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&i9), 0)) << GetLastError();
        ClosePrinter(h);
    }
    // The MediaSize of the job drvhost prints next.
    std::string PrintedMedia() {
        std::string out;
        EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print S '" + dir_ + "/doc.txt' 2>&1", &out), 0) << out;
        std::string trace;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump '" + dir_ + "/job.prn' 2>&1", &trace), 0) << trace;
        std::smatch m;
        return std::regex_search(trace, m, std::regex("MediaSize=(e[A-Za-z0-9]+)")) ? m[1].str() : "";
    }
    std::string dir_;
};

TEST_F(DrvhostChangedSettings, EveryJobPrintsOnThePaperStoredLast) {
    const Paper* const kOrder[] = {&kPapers[0], &kPapers[1], &kPapers[2], &kPapers[1], &kPapers[0]};
    for (const bool holder : {false, true}) {
        SCOPED_TRACE(holder ? "a printer DC stays open meanwhile" : "each process alone");
        HDC dc = holder ? CreateDCW(nullptr, u"S", nullptr, nullptr) : nullptr;
        if (holder) {
            ASSERT_NE(dc, nullptr) << GetLastError();
        }
        for (const Paper* p : kOrder) {
            SCOPED_TRACE(p->name);
            StorePaper(*p);
            EXPECT_EQ(PrintedMedia(), p->media);
        }
        if (dc) DeleteDC(dc);
    }
}

}  // namespace
