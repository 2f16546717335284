// Full-bleed postcards: the paper check after each change and the one question to the printer,
// over the network and over USB.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/device_query_fixture.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/rules/postcard/postcard_check.h"
#include "dproc/preview_fixture.h"

namespace {

// Sizes are in tenths of a millimetre, so 2100 x 2970 is A4. The key is built from the number,
// such as P43, and cb is filled in, which sets a real row apart from the zeroed entry that closes
// each list below.
dmode::PaperListEntry entry(LONG value, LONG w, LONG l)
{
    dmode::PaperListEntry e{};
    e.cb = sizeof e;
    std::snprintf(e.szKey, sizeof e.szKey, "P%ld", long(value));
    e.nValue = value;
    e.nWidth = w;
    e.nLength = l;
    return e;
}

// A sheet with bound paper lists and the unit found; the option is on.
struct Sheet : previewtest::Sheet {
    Sheet()
    {
        // Standard papers 9 (A4) and 43 (a postcard size of the model); user paper 256.
        lists.in = {entry(9, 2100, 2970), entry(43, 1000, 1480), entry(44, 1100, 1550), dmode::PaperListEntry{}};
        // Paper 44 is only in the input list and 45 only in the output list, so a lookup in the
        // wrong list changes a case's result. Paper 43 is in both and also in the model's paper
        // options.
        lists.out = {entry(9, 2100, 2970), entry(43, 1000, 1480), entry(45, 1050, 1500), dmode::PaperListEntry{}};
        work().pPaperLists = &lists;
        work().bPaperListsBound = 1;
        work().bPostcardUnit = 1;
        // The option starts on, so a later 0 shows that the check cleared it. No paper is chosen
        // here; a test sets those it depends on.
        doc()->bFullBleed_PostCard = 1;
    }
    dmode::SheetPaperLists lists;
};

class PostcardPaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only two of the three rows are filled below; the third stays zeroed after them.
        std::memset(papers_, 0, sizeof papers_);
        const std::pair<const char*, LONG> rows[] = {{"A4", 9}, {"Postcard", 43}};
        for (int i = 0; i < 2; ++i) {
            papers_[i].head.cb = OPTION_ITEM_PLAIN_CB;
            std::strcpy(papers_[i].head.key, rows[i].first);
            papers_[i].head.value = rows[i].second;
        }
        model_->pPaperSize = &papers_[0].head;
    }
    previewtest::BlankModel model_;
    PlainOptionItem papers_[3];
};

// Paper number 256 makes the two size fields count. They are in tenths of a millimetre: 1100 x
// 1550 is 110 x 155 mm.
void user_doc(OEMDEV* d, SHORT w, SHORT l)
{
    d->nPaperSize = 256;
    d->sizInUserDefPaperMM.cx = w;
    d->sizInUserDefPaperMM.cy = l;
}
void user_out(OEMDEV* d, SHORT w, SHORT l)
{
    d->nOutPaperSize = 256;
    d->sizOutUserDefPaperMM.cx = w;
    d->sizOutUserDefPaperMM.cy = l;
}
// Takes the profile's size in thousandths of a millimetre, unlike user_doc and user_out: 101000 is
// 101 mm, which those two would write as 1010.
void profile(OEMDEV* d, const char16_t* name, SHORT paper, LONG w, LONG l)
{
    d->nOutPaperSize = 359;
    // The name is copied without its terminator, so this clearing supplies it and removes the tail
    // of a longer earlier name. An empty name leaves the field all zero, which is the "no profile
    // set" case.
    std::memset(d->InTrayPPFValue.szPPFName, 0, sizeof d->InTrayPPFValue.szPPFName);
    std::memcpy(d->InTrayPPFValue.szPPFName, name, std::char_traits<char16_t>::length(name) * 2);
    d->InTrayPPFValue.nPPFPaper = paper;
    d->InTrayPPFValue.szPPFPaperSize.cx = w;
    d->InTrayPPFValue.szPPFPaperSize.cy = l;
}

TEST_F(PostcardPaperTest, PaperSettingsDecideTheMessage)
{
    struct Case {
        const char* what;
        void (*set)(OEMDEV*);
        LONG message;
    };
    // Several rows also pin the order of the checks. A document 999 wide is smaller than its
    // output, yet gives 346 and not 343, so its range is judged before the two sizes are compared.
    // The size 1050 x 1500 passes as user output but gives 342 as a profile, because it equals
    // listed paper 45. Cutting 100949 x 148950 to whole millimetres would give 100 x 148, the
    // listed size refused with 342 in the next row, so its pass rules that out.
    const Case cases[] = {
        {"105 x 150 user output, 110 x 155 user document", [](OEMDEV* d) { user_out(d, 1050, 1500); user_doc(d, 1100, 1550); }, 0},
        {"the document no larger than the output", [](OEMDEV* d) { user_out(d, 1050, 1500); user_doc(d, 1000, 1480); }, 343},
        {"larger across only", [](OEMDEV* d) { user_out(d, 1050, 1500); user_doc(d, 1100, 1500); }, 343},
        {"standard output paper", [](OEMDEV* d) { d->nOutPaperSize = 43; user_doc(d, 1100, 1550); }, 341},
        {"output of the document's size, standard document", [](OEMDEV* d) { d->nOutPaperSize = 357; d->nPaperSize = 9; }, 341},
        {"output of the document's size", [](OEMDEV* d) { d->nOutPaperSize = 357; user_doc(d, 1100, 1550); }, 343},
        {"document 1,171 wide", [](OEMDEV* d) { user_out(d, 1050, 1500); user_doc(d, 1171, 1550); }, 346},
        {"document 999 wide", [](OEMDEV* d) { user_out(d, 1050, 1500); user_doc(d, 999, 1550); }, 346},
        {"document 1,641 long", [](OEMDEV* d) { user_out(d, 1050, 1500); user_doc(d, 1100, 1641); }, 346},
        {"document from the list", [](OEMDEV* d) { user_out(d, 1050, 1500); d->nPaperSize = 44; }, 0},
        {"document not in the list", [](OEMDEV* d) { user_out(d, 1050, 1500); d->nPaperSize = 77; }, 346},
        {"output 1,071 wide", [](OEMDEV* d) { user_out(d, 1071, 1500); user_doc(d, 1100, 1550); }, 347},
        {"output 1,541 long", [](OEMDEV* d) { user_out(d, 1050, 1541); user_doc(d, 1100, 1600); }, 347},
        {"output from the list", [](OEMDEV* d) { d->nOutPaperSize = 45; user_doc(d, 1100, 1550); }, 0},
        {"output missing from the list", [](OEMDEV* d) { d->nOutPaperSize = 46; user_doc(d, 1100, 1550); }, 347},
        {"user-defined profile of 101 x 149 mm",
         [](OEMDEV* d) { profile(d, u"Card", 256, 101000, 149000); user_doc(d, 1100, 1550); }, 0},
        {"profile size rounded from thousandths",
         [](OEMDEV* d) { profile(d, u"Card", 256, 100949, 148950); user_doc(d, 1100, 1550); }, 0},
        {"profile of 100 x 148 mm, a listed output size",
         [](OEMDEV* d) { profile(d, u"Card", 256, 100000, 148000); user_doc(d, 1100, 1550); }, 342},
        {"profile not user-defined", [](OEMDEV* d) { profile(d, u"Card", 9, 100000, 148000); user_doc(d, 1100, 1550); }, 342},
        {"profile of a listed output size",
         [](OEMDEV* d) { profile(d, u"Card", 256, 105000, 150000); user_doc(d, 1100, 1550); }, 342},
        {"no profile set", [](OEMDEV* d) { profile(d, u"", 256, 100000, 148000); user_doc(d, 1100, 1550); }, 342},
    };
    for (const Case& c : cases) {
        // A new sheet for each case, because the check writes the message and state and can switch
        // the option off.
        Sheet sh;
        c.set(sh.doc());
        CheckPostcardUnitPaper(&sh.page, &sh.work());
        // The unary plus makes a copy of the value, since EXPECT_EQ binds references and the work
        // area is packed.
        EXPECT_EQ(+sh.work().roles.nPostCardMessage, c.message) << c.what;
        EXPECT_EQ(+sh.work().roles.nPostCardState, c.message == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(sh.doc()->bFullBleed_PostCard, c.message == 0 ? 1 : 0) << c.what << ": kept only when allowed";
    }
}

TEST_F(PostcardPaperTest, WithoutTheUnitOnlyTheOptionGoesOff)
{
    Sheet sh;
    sh.work().bPostcardUnit = 0;
    // A leftover message is planted with papers that would pass with message 0 if the unit were
    // present. That 345 survives shows that the check leaves the message alone without the unit.
    sh.work().roles.nPostCardMessage = 345;
    user_out(sh.doc(), 1050, 1500);
    user_doc(sh.doc(), 1100, 1550);
    CheckPostcardUnitPaper(&sh.page, &sh.work());
    EXPECT_EQ(sh.doc()->bFullBleed_PostCard, 0);
    EXPECT_EQ(+sh.work().roles.nPostCardMessage, 345) << "message and allowed flag unchanged";

    LONG w = -1, l = -1;
    // The count of 3 leaves out the closing zeroed entry. The -1 start values show that both sizes
    // are written.
    GetPostcardOutSize(sh.doc(), sh.lists.out.data(), 3, 45, &w, &l);
    EXPECT_EQ(w, 1050);
    EXPECT_EQ(l, 1500);
    // No row has number 99, so both sizes are set to 0 and do not keep the result of the call
    // before.
    GetPostcardOutSize(sh.doc(), sh.lists.out.data(), 3, 99, &w, &l);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(l, 0);
}

class PostcardQueryTest : public devicequery::DeviceQueryTest {
protected:
    void SetUp() override
    {
        DeviceQueryTest::SetUp();
        sh_.s->hPrinter = h_;
        user_out(sh_.doc(), 1050, 1500);
        user_doc(sh_.doc(), 1100, 1550);
        // The papers set above pass the check, so the message depends on the query alone; the unit
        // starts as absent so that only the query can turn it on.
        sh_.work().bPostcardUnit = 0;
    }
    // A USB status list of the given rows; a row's text fills its whole field when it is 256 long.
    void usb_rows(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        // The layout is a pointer to the first row at offset 0, the row count at offset 8 and the
        // rows from offset 16, each with 256 bytes of name and 256 of value. The zero fill ends
        // shorter texts; a text of 256 has no terminator.
        usb_.assign(16 + rows.size() * 512, 0);
        // Taken only after assign, which may move the buffer. For the same reason each call stores
        // the list pointer in the device again.
        BYTE* first = usb_.data() + 16;
        std::memcpy(usb_.data(), &first, sizeof first);
        const ULONGLONG n = rows.size();
        std::memcpy(usb_.data() + 8, &n, sizeof n);
        for (size_t i = 0; i < rows.size(); ++i) {
            std::memcpy(first + i * 512, rows[i].first.data(), std::min<size_t>(rows[i].first.size(), 256));
            std::memcpy(first + i * 512 + 256, rows[i].second.data(), std::min<size_t>(rows[i].second.size(), 256));
        }
        d_->pUsbList = usb_.data();
    }
    Sheet sh_;
    std::vector<BYTE> usb_;
};

TEST_F(PostcardQueryTest, NetworkPrinterAnswersOrNot)
{
    d_->bPostcardUnit = TRUE;
    QueryPostcardUnit(nullptr, &sh_.page);
    EXPECT_EQ(+sh_.work().bPostcardUnit, 1u);
    EXPECT_EQ(+sh_.work().roles.nPostCardMessage, 0);
    EXPECT_EQ(+sh_.work().roles.nPostCardState, 1);
    EXPECT_STREQ(sh_.work().szDeviceAddress, "192.0.2.7");
    EXPECT_EQ(d_->dwLastGroups, 887u);
    EXPECT_EQ(sh_.doc()->bFullBleed_PostCard, 1);

    // Found, but the paper is not for postcards: the check that follows says so.
    Sheet other;
    other.s->hPrinter = h_;
    other.work().bPostcardUnit = 0;
    user_out(other.doc(), 1050, 1500);
    user_doc(other.doc(), 1171, 1550);
    QueryPostcardUnit(nullptr, &other.page);
    EXPECT_EQ(+other.work().bPostcardUnit, 1u);
    EXPECT_EQ(+other.work().roles.nPostCardMessage, 346);

    struct Case {
        const char* what;
        BOOL mibOk, done, unit;
        const char* address;
        LONG message;
    };
    // A query that fails or has no address gives 344; one that runs but does not report the unit
    // gives 345. In the last three rows the device does have the unit, so the refusal comes from
    // the other fields.
    const Case cases[] = {
        {"no unit", TRUE, TRUE, FALSE, "192.0.2.7", 345},
        {"no answer", TRUE, FALSE, TRUE, "192.0.2.7", 345},
        {"query failed", FALSE, FALSE, TRUE, "192.0.2.7", 344},
        {"no address", TRUE, TRUE, TRUE, "", 344},
    };
    for (const Case& c : cases) {
        Sheet s;
        s.s->hPrinter = h_;
        s.work().bPostcardUnit = 0;
        d_->bMib2Ok = c.mibOk;
        d_->bMib2Done = c.done;
        d_->bPostcardUnit = c.unit;
        std::strcpy(d_->szAddress, c.address);
        QueryPostcardUnit(nullptr, &s.page);
        EXPECT_EQ(+s.work().roles.nPostCardMessage, c.message) << c.what;
        EXPECT_EQ(+s.work().roles.nPostCardState, 0) << c.what;
        EXPECT_EQ(+s.work().bPostcardUnit, 0u) << c.what;
        EXPECT_EQ(s.doc()->bFullBleed_PostCard, 0) << c.what;
    }
}

TEST_F(PostcardQueryTest, UsbRowsTheLastOneWins)
{
    plug_usb_device();
    const std::string full(256, 'E');
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        bool installed;
    };
    // Name and value must match whole and in the same case: ENABLED and postcardunit both count as
    // absent. The 256-character texts check that reading stops at the field's end; a full name
    // runs straight into the value ENABLE. An empty list means no unit.
    const std::vector<Case> cases = {
        {{{"POSTCARDUNIT", "ENABLE"}}, true},
        {{{"POSTCARDUNIT", "DISABLE"}}, false},
        {{{"POSTCARDUNIT", "ENABLE"}, {"POSTCARDUNIT", "DISABLE"}}, false},
        {{{"POSTCARDUNIT", "DISABLE"}, {"OTHER", "1"}, {"POSTCARDUNIT", "ENABLE"}}, true},
        {{{"POSTCARDUNIT", "ENABLED"}}, false},
        {{{"postcardunit", "ENABLE"}}, false},
        {{{"POSTCARDUNIT", full}}, false},
        {{{full, "ENABLE"}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        usb_rows(c.rows);
        // The sheet keeps a pointer into usb_, so it is made after the rows and is gone before the
        // next case rebuilds them.
        Sheet s;
        s.s->hPrinter = h_;
        user_out(s.doc(), 1050, 1500);
        user_doc(s.doc(), 1100, 1550);
        QueryPostcardUnit(nullptr, &s.page);
        EXPECT_EQ(+s.work().bOnUsb, 1u);
        EXPECT_EQ(+s.work().bPostcardUnit, c.installed ? 1u : 0u) << c.rows.size();
        EXPECT_EQ(+s.work().roles.nPostCardMessage, c.installed ? 0 : 345) << c.rows.size();
        void* kept = s.work().pUsbStatusList;   // read by value: the work area is packed
        EXPECT_EQ(kept, static_cast<void*>(usb_.data())) << "kept for the sheet";
    }
    // A missing list counts as no unit, as an empty one does.
    EXPECT_FALSE(IsPostcardUnitInUsbList(nullptr));
}

}  // namespace
