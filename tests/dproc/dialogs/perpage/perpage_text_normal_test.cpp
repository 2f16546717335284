// Page texts of per-page entries checked together and rewritten in normal form; the single-text form.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ui_device_model.h"
#include "dproc/dialogs/perpage/page_text_normal.h"

namespace {

// Checks the joint rewriting of several per-page entries and the rewriting of a single text by
// comparing result code, final text and reported overlap. The fixture swaps the global device
// model for a fresh one and raises both page limits to 9999, so that a case depends on its own
// text. Short case rows become ISPageListData records through MakeEntry, and returned strings pass
// through Text for comparison. A failing call is also checked for leaving its input as it was.
struct Entry {
    std::u16string text;
    LONG printType = 0;
    LONG tray = 32767;
    LONG tab = 0;
};

ISPageListData MakeEntry(const Entry& e)
{
    ISPageListData d{};
    // The record starts zeroed, so a text shorter than the 256-character cap is followed by zeros
    // that end it.
    for (size_t i = 0; i < e.text.size() && i < 256; ++i) d.szPageNumber[i] = e.text[i];
    d.nPrintType = e.printType;
    d.nPaperSource = e.tray;
    d.fgUseTabPaper = e.tab;
    return d;
}

// Null and empty give the same string, so a check through this helper cannot tell a missing
// overlap from an empty one.
std::u16string Text(const WCHAR* p) { return p ? std::u16string(p) : std::u16string(); }

class PerPageTextNormal : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = pUiDeviceModel;
        model_ = std::make_unique<UiDeviceModel>();
        pUiDeviceModel = model_.get();
        SetPageRangeLimits(9999, 9999);
    }
    void TearDown() override
    {
        // The global goes back before the fixture is destroyed, so it is not left pointing at the
        // freed model_.
        pUiDeviceModel = saved_;
        SetPageRangeLimits(kDefaultMaxPageNumber, kDefaultMaxPageTotal);
    }
    std::unique_ptr<UiDeviceModel> model_;
    UiDeviceModel* saved_ = nullptr;
};

TEST_F(PerPageTextNormal, EntriesCheckedTogetherAndRewritten)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        LONG result;
        std::vector<std::u16string> after;   // the texts when the result is 0
        std::u16string overlap;
    };
    // In "5,1-3,2" page 2 stands alone and inside 1-3, hence the overlap "2". In "9,2,3,5-6,4" the
    // sorted pieces 2, 3, 4 and 5-6 touch and join into 2-6, while 9 stays apart.
    const Case cases[] = {
        {"overlap inside one entry", {{u"5,1-3,2"}}, PR_CONFLICT, {}, u"2"},
        {"touching ranges merge", {{u"1-3,4"}}, PR_OK, {u"1-4"}, u""},
        {"reversed range", {{u"10-8"}}, PR_OK, {u"8-10"}, u""},
        {"unsorted and spread", {{u"9,2,3,5-6,4"}, {u"12-11"}}, PR_OK, {u"2-6,9", u"11-12"}, u""},
        {"a trailing comma ends the text", {{u"3,"}}, PR_OK, {u"3"}, u""},
        {"leading comma", {{u",3"}}, PR_BAD_COMMA, {}, u""},
        {"page 0", {{u"0"}}, PR_ZERO_PAGE, {}, u""},
        {"leading zero", {{u"05"}}, PR_ZERO_PAGE, {}, u""},
        {"letter", {{u"1a"}}, PR_BAD_CHAR, {}, u""},
        {"tab entry names one page", {{u"7-9", 0, 32767, 1}}, PR_SINGLE_ONLY, {}, u""},
        {"tab entry of one page", {{u"7", 0, 32767, 1}}, PR_OK, {u"7"}, u""},
        {"page above the limit", {{u"10000"}}, PR_PAGE_TOO_HIGH, {}, u""},
        {"entries of equal classes overlap", {{u"1-5"}, {u"4-8"}}, PR_CONFLICT, {}, u"4-5"},
        {"entries of other print classes may share", {{u"1-5", 1}, {u"4-8", 0}}, PR_OK, {u"1-5", u"4-8"}, u""},
        {"an entry without pages", {{u"1-2"}, {u""}}, PR_BAD_ARGUMENT, {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ISPageListData> v;
        for (const Entry& e : c.entries) v.push_back(MakeEntry(e));
        // The copy lets a failing call be checked byte for byte, including fields other than the
        // text.
        const std::vector<ISPageListData> before = v;
        // A non-null start value proves that the call sets the pointer itself; left alone, Text
        // would read from address 1.
        LPWSTR overlap = reinterpret_cast<LPWSTR>(1);
        EXPECT_EQ(NormalizePerPageRanges(v.data(), DWORD(v.size()), &overlap), c.result);
        EXPECT_EQ(Text(overlap), c.overlap);
        // The overlap text belongs to the caller and comes from global memory, so GlobalFree
        // releases it.
        if (overlap) GlobalFree(overlap);
        // The after list is indexed for PR_OK alone, so a succeeding case needs one text per entry
        // and a failing one may leave it empty.
        for (size_t i = 0; i < v.size(); ++i) {
            if (c.result == PR_OK) EXPECT_EQ(Text(v[i].szPageNumber), c.after[i]);
            else EXPECT_EQ(std::memcmp(&v[i], &before[i], sizeof v[i]), 0) << "entry " << i << " was written";
        }
    }
}

TEST_F(PerPageTextNormal, BadArgumentsAndUnterminatedTexts)
{
    LPWSTR overlap = nullptr;
    ISPageListData e = MakeEntry({u"1"});
    EXPECT_EQ(NormalizePerPageRanges(&e, 0, &overlap), PR_BAD_ARGUMENT);
    EXPECT_EQ(NormalizePerPageRanges(&e, 1, nullptr), PR_BAD_ARGUMENT);
    EXPECT_EQ(NormalizePerPageRanges(nullptr, 1, &overlap), PR_BAD_ARGUMENT);
    // A stored text that fills its whole field is read as ending inside it.
    for (WCHAR& c : e.szPageNumber) c = u'1';
    // With no terminator the digits read as one number far above 9999, which gives the page limit
    // error and no overlap.
    EXPECT_EQ(NormalizePerPageRanges(&e, 1, &overlap), PR_PAGE_TOO_HIGH);
    EXPECT_EQ(overlap, nullptr);
}

TEST_F(PerPageTextNormal, SingleText)
{
    struct Case {
        std::u16string text;
        LONG result;
        std::u16string after;
        std::u16string overlap;
    };
    // For "3,1-2,7-5" the reversed 7-5 turns into 5-7, and 3 joins 1-2 into 1-3. The failing rows
    // repeat their input as the expected text, since the buffer must stay unchanged.
    const Case cases[] = {
        {u"3,1-2,7-5", PR_OK, u"1-3,5-7", u""},
        {u"1-4,3", PR_CONFLICT, u"1-4,3", u"3"},
        {u"", PR_BAD_ARGUMENT, u"", u""},
        {u"2-", PR_EMPTY_NUMBER, u"2-", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        WCHAR buf[kPageTextCch] = {};
        for (size_t i = 0; i < c.text.size(); ++i) buf[i] = c.text[i];
        LPWSTR overlap = nullptr;
        EXPECT_EQ(NormalizePageRanges(buf, &overlap), c.result);
        EXPECT_EQ(Text(buf), c.after);
        EXPECT_EQ(Text(overlap), c.overlap);
        if (overlap) GlobalFree(overlap);
    }
    WCHAR buf[kPageTextCch] = {};
    EXPECT_EQ(NormalizePageRanges(buf, nullptr), PR_BAD_ARGUMENT);
}

}  // namespace
