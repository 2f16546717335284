// Page-range texts and chapter pages of the per-page list, and the names that identify a job.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/jobticket/custom_papers.h"
#include "drender/jobticket/job_names.h"
#include "drender/jobticket/page_ranges.h"
#include "drender/jobticket/template_expand.h"
#include "plat/win.h"

namespace {

struct Row {
    const char16_t* pages;
    LONG kind;
    LONG tab;            // fgUseTabPaper
    bool tabText;
};

// Builds zeroed list entries from the short form above. The zeroing matters, because the page text
// is copied without a terminator. nIndex records the starting position, so a later reordering can
// be seen.
std::vector<ISPageListData> Rows(std::initializer_list<Row> rows) {
    std::vector<ISPageListData> out;
    for (const Row& r : rows) {
        ISPageListData d{};
        std::u16string p(r.pages);
        std::memcpy(d.szPageNumber, p.data(), p.size() * 2);
        d.nPrintType = r.kind;
        d.fgUseTabPaper = r.tab;
        if (r.tabText) d.TabText_szText[0] = u'T';
        d.nIndex = LONG(out.size());
        out.push_back(d);
    }
    return out;
}

// Owns one text buffer and one mode for each entry and offers the buffers as the plain pointer
// array the function takes. The pointers refer into buf, so buf must not be resized afterwards,
// and a copied object would still point at the source's buffers.
struct Texts {
    std::vector<std::vector<char>> buf;
    std::vector<char*> ptr;
    std::vector<DWORD> modes;
    explicit Texts(size_t n) : buf(n, std::vector<char>(kPageRangeTextBytes, 0)), modes(n, 0) {
        for (auto& b : buf) ptr.push_back(b.data());
    }
    std::string operator[](size_t i) const { return buf[i].data(); }
};

TEST(PageRanges, EntriesAreRenumberedForTheSheetsTheListAdds) {
    struct Case {
        const char* what;
        std::vector<ISPageListData> rows;
        LONG tabSetting;
        std::vector<std::string> texts;
        std::vector<DWORD> modes;
        std::vector<LONG> order;   // the rows' nIndex after the call
    };
    // A tab sheet with text at page 3 is itself listed as 4 and moves 4-6 to 5-7. A front entry
    // becomes F, goes first and moves 2-3 to 3-4, leaving the order {1, 0}. Of the malformed list
    // just the 2 survives, while 7-3 is neither swapped nor dropped.
    const Case kCases[] = {
        {"two plain entries", Rows({{u"1-3", 2, 0, false}, {u"4-6", 2, 0, false}}), 0, {"1-3", "4-6"}, {2, 2}, {0, 1}},
        {"a tab sheet at page 3 shifts the later entry", Rows({{u"3", 0, 1, true}, {u"4-6", 2, 0, false}}), 0,
         {"4", "5-7"}, {1, 2}, {0, 1}},
        {"a front entry moves to the front", Rows({{u"2-3", 2, 0, false}, {u"1", 4, 1, true}}), 0,
         {"F", "3-4"}, {1, 2}, {1, 0}},
        {"empty and malformed ranges are skipped", Rows({{u"1-,,-5,2,99999999999,x", 2, 0, false}}), 0, {"2"}, {2}, {0}},
        {"ranges are taken as written", Rows({{u"7-3", 2, 0, false}}), 0, {"7-3"}, {2}, {0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A working copy is needed, since the call reorders the rows in place and the cases are
        // const.
        std::vector<ISPageListData> rows = c.rows;
        Texts t(rows.size());
        BuildPerPageRangeTexts(rows.data(), DWORD(rows.size()), t.ptr.data(), t.modes.data(), c.tabSetting);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The index is the position after the reordering, for texts, modes and rows alike.
            EXPECT_EQ(t[i], c.texts[i]) << i;
            EXPECT_EQ(t.modes[i], c.modes[i]) << i;
            EXPECT_EQ(rows[i].nIndex, c.order[i]) << i;
        }
    }
}

TEST(PageRanges, OneRangeAsText) {
    char out[48];
    // Page 0 as the start is written as F, and the result 3 is the length of "F-2" without its
    // terminator.
    EXPECT_EQ(FormatPageRange(out, 0, 2, 4, 0, false, 2), 3);
    EXPECT_STREQ(out, "F-2");
    // The true argument puts a comma in front, for joining onto a text already begun. First and
    // last page are equal here, so a single item is written instead of a range.
    FormatPageRange(out, 1, 1, 4, 1, true, 0);
    EXPECT_STREQ(out, ",F");
    FormatPageRange(out, 5, 9, 2, 0, true, 0);
    EXPECT_STREQ(out, ",5-9");
}

TEST(PageRanges, ChapterPages) {
    const std::vector<ISPageListData> tabAt2 = Rows({{u"2", 0, 1, true}});
    struct Case { const char* what; const char16_t* chapter; const std::vector<ISPageListData>* rows; DWORD limit; const char* out; };
    // The limit counts the terminator, and a page that does not fit whole is left out. With 4,
    // "1,5" uses three characters and the terminator; with 16, the pages 1 to 8 use fifteen. The
    // huge range must stop at that point instead of counting on to four billion.
    const Case kCases[] = {
        {"ranges and pages", u"1,5-6", nullptr, 64, "1,5,6"},
        {"cut at the limit", u"1,5-6", nullptr, 4, "1,5"},
        {"shifted past a tab sheet", u"5", &tabAt2, 64, "6"},
        {"the tab sheet's own page is not a chapter", u"3", &tabAt2, 64, ""},
        {"a huge range costs only its text", u"1-4000000000", nullptr, 16, "1,2,3,4,5,6,7,8"},
        {"bad texts give nothing", u"1-,,,-5,99999999999", nullptr, 64, ""},
        {"pages sorted by their last", u"9,2-3", nullptr, 64, "2,3,9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        char out[64];
        // The filler makes a missing terminator visible: the comparison would pick up X characters
        // up to the limit.
        std::memset(out, 'X', sizeof out);
        BuildChapterPageList(c.rows ? c.rows->data() : nullptr, c.rows ? DWORD(c.rows->size()) : 0,
                             reinterpret_cast<const WCHAR*>(c.chapter), out, c.limit, 0);
        EXPECT_EQ(std::string(out, strnlen(out, c.limit)), c.out);
    }
    // An empty chapter text leaves the buffer alone, unlike the malformed text above, which gives
    // an empty string.
    char untouched[4] = "abc";
    BuildChapterPageList(nullptr, 0, u"", untouched, sizeof untouched, 0);
    EXPECT_STREQ(untouched, "abc");
}

// User names: the service accounts stand for the job's owner, as the spooler reports it.
class JobNamesTest : public core_test::QueueTest {};

TEST_F(JobNamesTest, ServiceAccountsGiveTheJobOwner) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    WCHAR owner[kJobNameCch];
    ASSERT_EQ(GetJobOwnerName(printer_, job, owner), 1);
    // Each UTF-16 unit is narrowed to one char, which is right for plain ASCII names.
    std::string ownerText(owner, owner + std::u16string(owner).size());
    struct Case { const char16_t* user; std::string name; };
    // SYSTEM is replaced in all capitals or all small letters, but "System" is kept as an ordinary
    // name. Double quotes become apostrophes and the line break a space, since either would break
    // a quoted PJL string.
    const Case kCases[] = {
        {u"SYSTEM", ownerText},
        {u"system", ownerText},
        {u"System", "System"},
        {u"ann \"q\"\nx", "ann 'q' x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.user, c.user + std::u16string(c.user).size()));
        HANDLE token = PlatCreateUserToken(c.user);
        // Both name calls have to run under the impersonated token, because the user's name comes
        // from it.
        ASSERT_TRUE(token && ImpersonatePrinterClient(token));
        char out[64] = {};
        EXPECT_EQ(FormatUserName(printer_, out, sizeof out, 2, job), 1);
        char utf8[64] = {};
        EXPECT_EQ(GetUserNameUtf8(printer_, job, utf8, sizeof utf8), 1);
        // The identity is given back before the comparisons, so the next round and EndDocPrinter
        // run as the test's own user.
        RevertToPrinterSelf();
        EXPECT_EQ(std::string(out), c.name);
        EXPECT_EQ(std::string(utf8), c.name);
    }
    EndDocPrinter(printer_);
}

// The device's custom papers come from the printer's "M-CustomPaperData" behind the user's own.
TEST_F(JobNamesTest, DeviceCustomPapersFromPrinterData) {
    // The value is a 16-byte head with the record count at byte 4, followed directly by the
    // records.
    std::vector<BYTE> data(16 + 2 * sizeof(DeviceCustomPaperRecord), 0);
    const LONG count = 2;
    std::memcpy(data.data() + 4, &count, 4);
    for (LONG i = 0; i < count; ++i) {
        DeviceCustomPaperRecord r{};
        std::snprintf(r.szName, sizeof r.szName, "Banner%d", int(i));
        r.nWidth = 2970;
        // Lengths are scaled by 100 on loading: the second record's 9001 is expected as 900100
        // below.
        r.nLength = 9000 + i;
        r.wPaperCode = WORD(521 + i);
        std::memcpy(data.data() + 16 + i * sizeof r, &r, sizeof r);
    }
    // The settings pages write the value with the rights of an administrator.
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &h, &admin));
    ASSERT_EQ(SetPrinterDataW(h, u"M-CustomPaperData", REG_BINARY, data.data(), DWORD(data.size())),
              DWORD(ERROR_SUCCESS));
    ClosePrinter(h);
    core_test::BarePdev pdev;
    pdev.p->hPrinter = printer_;
    const SHORT users = 3;
    // CustomPaper starts with two counts, the user's own papers at byte 0 and the device's at byte
    // 2. Loading fills the second and has to allow for the first.
    std::memcpy(pdev.p->CustomPaper, &users, 2);
    LoadDeviceCustomPapers(pdev.p);
    SHORT device = 0;
    std::memcpy(&device, pdev.p->CustomPaper + 2, 2);
    EXPECT_EQ(device, 2);
    // Indexes 0 to 2 belong to the three user papers, so 4 is the second device record, Banner1
    // with code 522.
    const CustomPaperEntry* e = CustomPaperAt(pdev.p, 4);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->szName), u"Banner1");
    EXPECT_EQ(e->nLength, 900100);
    EXPECT_EQ(e->wPaperCode, 522);
    // Without a printer nothing is read.
    core_test::BarePdev bare;
    LoadDeviceCustomPapers(bare.p);
    std::memcpy(&device, bare.p->CustomPaper + 2, 2);
    EXPECT_EQ(device, 0);
}

}  // namespace
