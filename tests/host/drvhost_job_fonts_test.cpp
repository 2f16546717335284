// The fonts a job downloads, read back from the printer's side of the wire. Every page of a small document
// writes its number in two faces the printer does not have, and the job is printed one page a side, several
// to a side, as a booklet and recorded for the blank-page check, downloading outlines or bitmaps. The printer
// keeps a font from its header to its RemoveFont: no font may be defined twice, removed unknown or used
// unknown, none may outlive the job, and with bitmaps each page's fonts are gone before the next page writes.
#include "drvhost_run.h"
#include "job_file.h"
#include "pxl_check.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;

std::string NumberedPages(int count) {
    std::ostringstream d;
    d << "document \"Numbers\"\npaper A4\norientation portrait\n";
    for (int n = 1; n <= count; ++n)
        d << "page\npen 0 black\nfont Arial 40 bold\ntext 20 20 \"" << n << "\"\nfont \"Courier New\" 12\ntext 20 60 \""
          << n << "\"\n";
    return d.str();
}

std::string FontName(const pclxl::Operator& op) {
    const pclxl::Attribute* a = op.find("FontName");
    return a ? a->value.bytes : std::string();
}

// The page a text belongs to: each page writes nothing but its own number.
int PageOfText(const pclxl::Operator& op) {
    const pclxl::Attribute* a = op.find("TextData");
    return a && !a->value.nums.empty() ? int(a->value.nums[0]) - '0' : -1;
}

// Walks the job's font operators as the printer keeps its fonts; the first fault found, or an empty text.
std::string FontFault(const pclxl::Report& job, bool fontsPerPage, int* pagesWritten) {
    std::map<std::string, size_t> live;   // font name -> texts written before its header
    size_t texts = 0;
    int page = 0;
    std::string selected;
    *pagesWritten = 0;
    for (const pclxl::Operator& op : job.ops) {
        const std::string name = op.row->name;
        if (name == "BeginFontHeader") {
            if (live.count(FontName(op))) return "font " + FontName(op) + " defined twice";
            live[FontName(op)] = texts;
        } else if (name == "RemoveFont") {
            if (!live.erase(FontName(op))) return "font " + FontName(op) + " removed but not defined";
        } else if (name == "SetFont") {
            selected = FontName(op);
            if (!live.count(selected)) return "font " + selected + " selected but not defined";
        } else if (name == "Text") {
            if (!live.count(selected)) return "text on page " + std::to_string(PageOfText(op)) + " in a removed font";
            const int p = PageOfText(op);
            if (p != page) {
                page = p;
                ++*pagesWritten;
                // Fonts defined up to the previous page's last text are that page's, or earlier ones'.
                for (const auto& [font, definedAfter] : live)
                    if (fontsPerPage && definedAfter < texts)
                        return "font " + font + " of an earlier page still defined at page " + std::to_string(p);
            }
            ++texts;
        } else if (name == "CloseDataSource") {
            if (!live.empty()) return "font " + live.begin()->first + " still defined when the job ends";
        }
    }
    return "";
}

class JobFonts : public testsupport::StateTest {};

TEST_F(JobFonts, EveryFontIsRemovedAfterItsPageOrItsJob) {
    struct Layout { const char* name; const char* settings; int pages; bool fontsPerPage; };
    // A booklet goes out in another order than it was drawn in, so its pages carry their fonts whichever way
    // they are downloaded.
    const Layout kLayouts[] = {
        {"one a side", "", 3, false},
        {"two-up", "--set oem.bNup=1 --set oem.nNup=1", 3, false},
        {"four-up", "--set oem.bNup=1 --set oem.nNup=2", 5, false},
        {"booklet", "--set oem.nDuplex=3", 6, true},
        {"recorded for the blank-page check", "--set oem.bChkBlankRatio=1", 3, false},
    };
    const std::string dir = state_.dir(), job = dir + "/numbers.prn";
    ASSERT_EQ(drvhost("install --name N --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + job).rc, 0);
    for (const Layout& l : kLayouts)
        for (int download : {1, 2}) {
            SCOPED_TRACE(std::string(l.name) + (download == 2 ? ", bitmaps" : ", outlines"));
            const std::string doc = dir + "/numbers.txt";
            std::ofstream(doc) << NumberedPages(l.pages);
            std::remove(job.c_str());
            const auto print = drvhost("print N " + doc + " --set oem.nTTFont=1 --set oem.nFontDownLoad=" +
                                       std::to_string(download) + " " + l.settings);
            ASSERT_EQ(print.rc, 0) << print.out;
            std::vector<uint8_t> bytes;
            std::string err;
            ASSERT_TRUE(pclxl::read_job_file(job, bytes, &err)) << err;
            const pclxl::Report report = pclxl::check_job(bytes);
            ASSERT_TRUE(report.ok) << report.error.name << ": " << report.error.detail;
            int written = 0;
            EXPECT_EQ(FontFault(report, download == 2 || l.fontsPerPage, &written), "");
            EXPECT_EQ(written, l.pages) << "pages whose text reached the job";
        }
}

}  // namespace
