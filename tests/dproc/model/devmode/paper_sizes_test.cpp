// Paper vocabulary: custom size limits and classes, stored custom and device papers, spooler
// forms in the paper lists, the country paper key, and the output paper with its folds.
// Fields of the packed records are compared by value (unary +): the test macros would bind a
// reference to a field that may sit at any address.
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devmode/paper_country.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devmode/paper_output.h"
#include "plat/win.h"
#include "support/fresh_state.h"

namespace {

using namespace dmode;

// Papers of a small model: A3 links its half paper to A4, A4 to A5; the custom-size row also
// gives the custom papers' bounds and margins.
const char kPapers[] =
    "format sectioned\n"
    "section PaperSize paper default=A4\n"
    "  A3 name=\"A3\" value=8 width=2970 length=4200 margins_flag=1 margins=30,31,32,33 half=9,2100,2970 halfkey=\"A4\" halftext=\"A4,a4\"\n"
    "  A4 name=\"A4\" value=9 width=2100 length=2970 margins_flag=1 margins=40,41,42,43 half=11,1480,2100 halfkey=\"A5\" halftext=\"A5,a5\" countries=44,33\n"
    "  A5 name=\"A5\" value=11 width=1480 length=2100 margins_flag=1 margins=40,40,40,40\n"
    "  Letter name=\"Letter\" value=1 width=2159 length=2794 margins_flag=1 margins=42,42,42,42 countries=1\n"
    "  UserPaper name=\"Custom size\" value=256 width=900 length=1480 maxwidth=3200 maxlength=12000 margins_flag=1 margins=50,51,52,53\n"
    "section OutPaperSize outpaper default=Same\n"
    "  Same name=\"Same\" value=0\n"
    "  A3 name=\"A3\" value=8 width=2970 length=4200\n";

// The catalogue of a compiled description with a model of switches and ranges.
class Catalog {
public:
    // Compiles the text to a temporary file and loads it. File and handle are gone when the
    // constructor ends, so what the tests read must have been copied into the catalogue by then.
    explicit Catalog(const UiDeviceModel& m = base_model(), const char* source = kPapers) : model_(m)
    {
        wrxtest::TempFile file(wrxtest::compile(source));
        wrxtest::WrxPtr wrx = wrxtest::open(file.path());
        EXPECT_TRUE(wrx);
        LoadPaperCatalog(wrx.get(), &model_, &cat_);
    }
    // Ranges are in tenths of a millimetre. The long and large ranges are filled in, but their
    // switches stay 0, so a test has to turn them on before they count.
    static UiDeviceModel base_model()
    {
        UiDeviceModel m{};
        m.nUserPaperWidthMin = 900, m.nUserPaperWidthMax = 3000;
        m.nUserPaperLengthMin = 1480, m.nUserPaperLengthMax = 4570;
        m.nLongPaperWidthMin = 2100, m.nLongPaperWidthMax = 3200;
        m.nLongPaperLengthMin = 4000, m.nLongPaperLengthMax = 12000;
        m.nLargePaperWidthMin = 3000, m.nLargePaperWidthMax = 3300;
        m.nLargePaperLengthMin = 2970, m.nLargePaperLengthMax = 4830;
        return m;
    }
    const PaperCatalog& operator*() const { return cat_; }
    const PaperCatalog* operator->() const { return &cat_; }
    // The catalogue refers to this model, so a change made here takes effect in the next call
    // without reloading. For the same reason a copy of a Catalog would still look at the first
    // one's model.
    UiDeviceModel& model() { return model_; }

private:
    UiDeviceModel model_;
    PaperCatalog cat_;
};

TEST(PaperCatalog, ReadsRowsLinksAndCountries)
{
    Catalog c;
    ASSERT_EQ(c->papers.size(), 5u);
    EXPECT_EQ(+c->nDefaultPaperValue, 9);
    EXPECT_TRUE(c->FindById(8)->bHalfValid);
    EXPECT_FALSE(c->FindById(11)->bHalfValid);
    EXPECT_EQ(+(c->UserPaper()->nMaxLength), 12000);
    // The lookup by key ignores case, unlike the comparison of form names further down.
    EXPECT_EQ(+(c->FindByKey("letter")->anCountry[0]), 1);
    EXPECT_EQ(c->outPapers.size(), 2u);
    EXPECT_STREQ(GetPaperSizeKeyword(*c, 11), "A5");
    EXPECT_EQ(GetPaperSizeKeyword(*c, 77), nullptr);
    EXPECT_STREQ(GetOutPaperSizeKeyword(*c, 8), "A3");
    // Input and output papers are separate tables: id 9 is A4 among the input papers but has no
    // output row.
    EXPECT_EQ(GetOutPaperSizeKeyword(*c, 9), nullptr);
}

// Damages a good image in two places and loads it again. Loading has to stop at the limits of the
// file, keep the intact first row and add no keyless rows.
TEST(PaperCatalog, DamagedTablesEndAtTheFile)
{
    wrxtest::Bytes image = wrxtest::compile(kPapers);
    wrxtest::TempFile ok(image);
    wrxtest::WrxPtr f = wrxtest::open(ok.path());
    // The undamaged file is opened just to learn where the section starts; the same offset is then
    // used to edit the image in memory.
    const DWORD s = FindWrxSection(f.get(), "PaperSize");
    wrxtest::put32(image, s + 52, 0x7FFFFFFF);                       // a count far past the file
    // The word 8 bytes past the count holds the table's position in the file. The table is an
    // array of 4-byte record offsets, so table + 4 is the entry for the second paper.
    const DWORD table = wrxtest::u32(image, s + 52 + 8);
    wrxtest::put32(image, table + 4, DWORD(image.size() + 1000));   // a record past the end
    wrxtest::TempFile bad(image);
    wrxtest::WrxPtr g = wrxtest::open(bad.path());
    UiDeviceModel m{};
    PaperCatalog cat;
    LoadPaperCatalog(g.get(), &m, &cat);
    ASSERT_GE(cat.papers.size(), 1u);
    EXPECT_STREQ(cat.papers[0].szKey, "A3");
    // A table entry takes 4 bytes, so a file cannot hold more rows than a quarter of its size.
    EXPECT_LE(cat.papers.size(), image.size() / 4);   // bounded by the file, not by the count
    for (const PaperRow& r : cat.papers) EXPECT_NE(+r.szKey[0], 0) << "keyless rows would end the lists";
}

TEST(PaperSizes, ClassifyCustomSizes)
{
    Catalog c;
    // Both switches are turned on so that the results 2 and 3 can occur at all.
    c.model().bUseLongLengthPaper = 1;
    c.model().bUseLargeCustomPaper = 1;
    const struct {
        LONG w, l;
        int want;
    } cases[] = {
        {2100, 2970, 1},    // user-paper range only
        {2500, 4200, 2},    // inside user and long-length ranges: long wins
        {3100, 3000, 3},    // large only
        {899, 2970, 0},     // below the UserPaper row's bounds
        {3201, 3000, 0},    // above them
        {900, 1480, 1},     // bounds are inclusive
    };
    for (const auto& k : cases) EXPECT_EQ(ClassifyCustomPaperSize(*c, k.w, k.l), k.want) << k.w << "x" << k.l;
    // With the long range off, the same 2500 by 4200 falls back to the user range, which reaches
    // 4570 in length.
    c.model().bUseLongLengthPaper = 0;
    EXPECT_EQ(ClassifyCustomPaperSize(*c, 2500, 4200), 1);
}

// The limits are the union of the ranges switched on, cut to the UserPaper row. The user range
// alone ends at 3000 by 4570; the long range moves that to 3200 by 12000.
TEST(PaperSizes, LimitsWidenByTheSwitchesAndStayInsideTheBounds)
{
    Catalog c;
    SIZE32 mn{}, mx{};
    GetCustomPaperLimits(*c, &mn, &mx);
    EXPECT_EQ(+mx.cx, 3000);
    EXPECT_EQ(+mx.cy, 4570);
    c.model().bUseLongLengthPaper = 1;
    GetCustomPaperLimits(*c, &mn, &mx);
    EXPECT_EQ(+mx.cx, 3200);
    EXPECT_EQ(+mx.cy, 12000);
    c.model().bUseLargeCustomPaper = 1;
    // Either output pointer may be null when the caller wants one end of the limits.
    GetCustomPaperLimitsAll(*c, nullptr, &mx);
    EXPECT_EQ(+mx.cx, 3200);   // the large range's 3,300 is cut to the UserPaper bound
    GetCustomPaperLimits(*c, &mn, nullptr);
    EXPECT_EQ(+mn.cx, 900);
}

// Spooler forms count in thousandths of a millimetre, 100 times finer than the catalogue: 210000
// here is 2100 there. The printable area is set to the full sheet.
FORM_INFO_1W form(const char16_t* name, LONG cx, LONG cy)
{
    return FORM_INFO_1W{0, const_cast<LPWSTR>(name), {cx, cy}, {0, 0, cx, cy}};
}

// A form is refused when its name repeats a model or custom paper, when it is wider than long
// while the model forbids that, or when its size fits nowhere. Names are compared exactly, so "a4"
// passes beside the model's "A4".
TEST(PaperSizes, ServerForms)
{
    Catalog c;
    CustomPaperData rec{};
    rec.nCustom = 1;
    // Ten bytes are the four characters and their terminator at two bytes each.
    std::memcpy(rec.entries[0].szName, u"Mine", 10);
    const struct {
        const char* what;
        FORM_INFO_1W f;
        bool lw;
        bool want;
        DWORD inRange;
    } cases[] = {
        {"inside the user range", form(u"Half", 150000, 200000), false, true, 1},
        {"the size of A3, inside the user range", form(u"Wide A3", 297000, 420000), false, true, 1},
        {"exact size of a model paper inside the bounds but not the ranges", form(u"Other A5", 148000, 210000), false, true, 1},
        {"named like a model paper", form(u"A4", 210000, 297000), false, false, 0},
        {"same name in another case", form(u"a4", 210000, 297000), false, true, 1},
        {"named like a custom paper", form(u"Mine", 150000, 200000), false, false, 0},
        {"landscape refused when length must exceed width", form(u"Land", 297000, 210000), true, false, 0},
        {"far outside everything", form(u"Huge", 900000, 900000), false, false, 0},
    };
    for (const auto& k : cases) {
        c.model().bPaper_L_LargerThan_W = k.lw;
        // 7 is a value the call does not produce, so a result of 0 or 1 shows that the flag was
        // really written. For a refused form the flag is not examined.
        DWORD inRange = 7;
        EXPECT_EQ(IsServerFormUsable(*c, &rec, k.f, &inRange), k.want) << k.what;
        if (k.want) {
            EXPECT_EQ(inRange, k.inRange) << k.what;
        }
    }
}

TEST(PaperSizes, DamagedHugeBoundsDoNotWrapIntoRefusals)
{
    // A damaged description's custom-size maxima: times 100 they pass the 32-bit range.
    std::string source = kPapers;
    const std::string sane = "maxwidth=3200 maxlength=12000";
    // 30000000 times 100 is 3000000000, past the signed 32-bit maximum of 2147483647. Wrapped, it
    // would turn negative, and an ordinary form of 150 by 200 millimetres would look too large.
    source.replace(source.find(sane), sane.size(), "maxwidth=30000000 maxlength=30000000");
    Catalog c(Catalog::base_model(), source.c_str());
    DWORD inRange = 7;
    EXPECT_TRUE(IsServerFormUsable(*c, nullptr, form(u"Half", 150000, 200000), &inRange));
    EXPECT_EQ(inRange, 1u);
}

TEST(PaperSizes, ExactMatchOutsideTheRangesShowsInTheInputListOnly)
{
    UiDeviceModel m = Catalog::base_model();
    // At 2100 the A4 width now misses the user range, so the form is usable just because its size
    // equals a model paper's, and the range flag is 0.
    m.nUserPaperWidthMax = 2000;   // A4 width now outside the user range
    Catalog c(m);
    const FORM_INFO_1W f = form(u"Office A4", 210000, 297000);
    DWORD inRange = 7;
    ASSERT_TRUE(IsServerFormUsable(*c, nullptr, f, &inRange));
    EXPECT_EQ(inRange, 0u);
    const std::vector<FORM_INFO_1W> forms{f};
    const std::vector<PaperListEntry> in = BuildInPaperList(*c, nullptr, &forms, nullptr);
    const std::vector<PaperListEntry> out = BuildOutPaperList(*c, nullptr, in, nullptr);
    // Five model papers, the form and the end row make 7. The output list has its two rows and the
    // end row, since forms with a range flag of 0 are left out there.
    EXPECT_EQ(in.size(), c->papers.size() + 2);
    // A form's id is its 1-based place in the spooler's list with 0x1000 set, so the first form is
    // 0x1001.
    EXPECT_EQ(+(in[c->papers.size()].nPaperId), 0x1001);
    EXPECT_EQ(out.size(), c->outPapers.size() + 1);
}

// A printer of the platform spooler with its built-in forms and two of the user's.
class PaperLists : public testsupport::StateTest {
protected:
    // A fatal failure here skips the test body, but TearDown still runs, which is why it tests the
    // handle before closing it.
    void SetUp() override
    {
        PLAT_PRINTER_SETUP s{};
        s.cbSize = sizeof s;
        s.pPrinterName = u"Paper Queue";
        s.pDriverName = u"Varnel PCL XL";
        s.pDriverDir = u"/opt/varnel";
        s.pDriverFile = u"VARNEL_G.DLL";
        s.pConfigFile = u"VARNEL_C.DLL";
        s.pDataFile = u"VARNEL_D.WRX";
        s.pHelpFile = u"VARNEL__.CHM";
        // The list of dependent files is ended by an empty string: the last written NUL closes the
        // second name and the literal's own NUL closes the list.
        s.pDependentFiles = u"VARNEL_U.DLL\0VARNEL_X.DLL\0";
        const std::string out = state_.dir() + "/out.prn";
        const std::u16string port = u"file:" + std::u16string(out.begin(), out.end());
        // The setup record holds a bare pointer, so the port string is a named local that lives
        // until the install call returns.
        s.pPortName = port.c_str();
        ASSERT_TRUE(PlatInstallPrinter(&s));
        // Adding forms and writing printer data in the tests below need this access level.
        PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
        std::u16string name = u"Paper Queue";
        ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, &d));
        FORM_INFO_1W a = form(u"Half Sheet", 150000, 200000);
        FORM_INFO_1W b = form(u"Long Banner", 250000, 1000000);
        ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&a)));
        ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&b)));
    }
    void TearDown() override
    {
        if (printer_) ClosePrinter(printer_);
    }
    HANDLE printer_ = nullptr;
};

// The result points into the list and is good until that list is rebuilt or freed; a missing name
// gives null.
const PaperListEntry* find_row(const std::vector<PaperListEntry>& list, const char16_t* name)
{
    for (const PaperListEntry& r : list)
        if (std::u16string(r.szName) == name) return &r;
    return nullptr;
}

TEST_F(PaperLists, BuiltOverTheSpoolerForms)
{
    Catalog c;
    // Without this switch the banner form, 2500 by 10000 in catalogue units, would exceed the user
    // range's length of 4570 and drop out.
    c.model().bUseLongLengthPaper = 1;
    // The forms carry their names as pointers, and the spooler puts such strings in the caller's
    // buffer, so the buffer has to live as long as the forms.
    std::vector<BYTE> buffer;
    std::vector<FORM_INFO_1W> forms;
    ASSERT_TRUE(EnumPrinterForms(printer_, &buffer, &forms));
    ASSERT_GT(forms.size(), 40u);

    CustomPaperData rec{};
    rec.nCustom = 1;
    CustomPaperEntry& e = rec.entries[0];
    std::memcpy(e.szName, u"Flyer", 12);
    e.nWidth = 200000, e.nLength = 300000;
    // Stored papers use thousandths of a millimetre too, so 200000 shows up as 2000 in the list. A
    // printable area as large as the sheet leaves margins of 0.
    e.nPrintLeft = 0, e.nPrintTop = 0, e.nPrintRight = 200000, e.nPrintBottom = 300000;   // the whole sheet
    e.nId = 512;

    const std::vector<PaperListEntry> in = BuildInPaperList(*c, &rec, &forms, nullptr);
    EXPECT_EQ(+(in.back().szKey[0]), 0);   // the end row
    EXPECT_STREQ(in[0].szKey, "A3");
    const PaperListEntry* flyer = find_row(in, u"Flyer");
    ASSERT_TRUE(flyer);
    EXPECT_STREQ(flyer->szKey, "CustomPaper");
    EXPECT_EQ(+flyer->nWidth, 2000);
    EXPECT_EQ(+flyer->anMargin[2], 0);
    EXPECT_EQ(+flyer->anMargin[3], 0);

    const PaperListEntry* half = find_row(in, u"Half Sheet");
    ASSERT_TRUE(half);
    EXPECT_STREQ(half->szKey, "OutServerPaper");
    EXPECT_EQ(+half->nPaperId, LONG(forms.size() - 1) | 0x1000);   // second to last form, 1-based
    EXPECT_EQ(+half->bInRange, 1u);
    EXPECT_EQ(+half->anMargin[0], 50);                             // the custom size's margins
    const PaperListEntry* banner = find_row(in, u"Long Banner");
    ASSERT_TRUE(banner);
    EXPECT_EQ(+banner->bInRange, 1u);                              // long-length range
    for (const PaperListEntry& r : in) {                          // the form named like the model's A4 is left out
        EXPECT_FALSE((r.nPaperId & 0x1000) && std::u16string(r.szName) == u"A4");
    }

    // The output list takes its custom papers and forms from the finished input list, so that one
    // must be built first. Custom rows change their key from CustomPaper to OutCustomPaper on the
    // way.
    const std::vector<PaperListEntry> out = BuildOutPaperList(*c, &rec, in, nullptr);
    EXPECT_STREQ(out[0].szKey, "Same");
    ASSERT_TRUE(find_row(out, u"Flyer"));
    EXPECT_STREQ(find_row(out, u"Flyer")->szKey, "OutCustomPaper");
    EXPECT_TRUE(find_row(out, u"Half Sheet"));
    for (const PaperListEntry& r : out)
        if (r.nPaperId & 0x1000) {
            EXPECT_EQ(+r.bInRange, 1u);
        }
}

// Device papers are read from their own printer value, appended to the stored record behind the
// custom papers, and the record is written back. The lists then offer both kinds.
TEST_F(PaperLists, SheetListsTakeTheDevicePapersIntoTheRecord)
{
    Catalog c;
    c.model().bSetCustomPaper_Device = 1;
    c.model().nDeviceCustomPaperDlgOpen = 1;
    DevCustomPaperList dev{};
    dev.dwCount = 2;
    for (UINT k = 0; k < 2; ++k) {
        std::snprintf(dev.papers[k].szName, sizeof dev.papers[k].szName, "Tray paper %u", k + 1);
        // Device papers are in tenths of a millimetre. The second one's width of 1001 becomes
        // 100100 in the record, a hundred times larger.
        dev.papers[k].nWidth = 1000 + LONG(k);
        dev.papers[k].nLength = 2000;
        dev.papers[k].wId = WORD(521 + k);
    }
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"M-CustomPaperData"), REG_BINARY,
                              reinterpret_cast<LPBYTE>(&dev), sizeof dev), DWORD(ERROR_SUCCESS));
    CustomPaperData stored{};
    stored.nCustom = 1;
    std::memcpy(stored.entries[0].szName, u"Flyer", 12);
    stored.entries[0].nWidth = 200000, stored.entries[0].nLength = 300000, stored.entries[0].nId = 512;
    stored.entries[0].nPrintRight = 200000, stored.entries[0].nPrintBottom = 300000;
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY,
                              reinterpret_cast<LPBYTE>(&stored), sizeof stored), DWORD(ERROR_SUCCESS));

    SheetPaperLists lists;
    ASSERT_TRUE(InitDocPaperLists(*c, &lists, printer_, true, false));
    // A second call on filled lists returns false and builds nothing; the lists have to be freed
    // before they can be built again, as the end of this test does.
    EXPECT_FALSE(InitDocPaperLists(*c, &lists, printer_, true, false)) << "built once per sheet";
    EXPECT_EQ(UserCount(lists.record), 2u);
    // Reads the value back from the printer instead of looking at lists.record, which proves that
    // the record was stored and not just changed in memory.
    CustomPaperData back{};
    ASSERT_TRUE(GetPrinterCustomPaperData(PrinterDataOf(printer_), &back));
    EXPECT_EQ(+back.nCustom, 1);
    EXPECT_EQ(+back.nUser, 2);
    // Index 2 is the second device paper: the one custom paper takes index 0 and the device papers
    // follow without a gap.
    EXPECT_EQ(+back.entries[2].nWidth, 100100);

    const PaperListEntry* in = find_row(lists.in, u"Tray paper 2");
    ASSERT_TRUE(in);
    EXPECT_STREQ(in->szKey, "CustomPaper");
    EXPECT_EQ(+in->nPaperId, 522);
    const PaperListEntry* out = find_row(lists.out, u"Tray paper 1");
    ASSERT_TRUE(out);
    EXPECT_STREQ(out->szKey, "OutCustomPaper");
    EXPECT_FALSE(find_row(lists.in, u"Half Sheet")) << "no forms unless asked";

    // After freeing, the same object can be filled again, this time with the spooler's forms
    // requested through the last argument.
    FreeDocPaperLists(&lists);
    EXPECT_TRUE(lists.in.empty());
    EXPECT_TRUE(InitDocPaperLists(*c, &lists, printer_, true, true));
    EXPECT_TRUE(find_row(lists.in, u"Half Sheet"));
}

// Building a sheet's lists writes the record back with the device papers; a stored record that could not be
// read is never written over, and one shorter than 2,904 bytes keeps its papers.
TEST_F(PaperLists, AStoredRecordIsNeverErasedByTheListBuilder)
{
    Catalog c;
    c.model().bSetCustomPaper_Device = 1;
    c.model().nDeviceCustomPaperDlgOpen = 2;
    CustomPaperData one{};
    one.nCustom = 1;
    std::memcpy(one.entries[0].szName, u"Flyer", 12);
    one.entries[0].nWidth = 200000, one.entries[0].nLength = 300000, one.entries[0].nId = 512;
    const BYTE* b = reinterpret_cast<const BYTE*>(&one);
    // Four bytes of counts and a single entry: a valid start of the record, but far shorter than
    // the full one.
    const std::vector<BYTE> shorter(b, b + 4 + sizeof(CustomPaperEntry));
    // Eight bytes too long, filled with a pattern, so any rewriting would show in the length or
    // the content.
    const std::vector<BYTE> longer(sizeof one + 8, 0x11);
    struct Case { const char* what; const std::vector<BYTE>* stored; size_t storedAfter; UINT custom; };
    const Case kCases[] = {
        {"one custom paper in a shorter value", &shorter, sizeof one, 1},
        {"a value longer than the record stays as stored", &longer, longer.size(), 0},
        {"no record yet: an empty one is written", nullptr, sizeof one, 0},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        // Removes what the previous case stored, which also sets up the case without a record; the
        // result does not matter when there was nothing to delete.
        DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"CustomPaperData"));
        if (k.stored) {
            ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"CustomPaperData"), REG_BINARY,
                                      const_cast<BYTE*>(k.stored->data()), DWORD(k.stored->size())), DWORD(ERROR_SUCCESS));
        }
        // New lists for each case, because lists that are already built would make the call below
        // return false.
        SheetPaperLists lists;
        ASSERT_TRUE(InitDocPaperLists(*c, &lists, printer_, false, false));
        EXPECT_EQ(CustomCount(lists.record), k.custom);
        // Larger than the longest stored value, 2912 bytes, so the read cannot fail for want of
        // room.
        std::vector<BYTE> after(4096);
        DWORD type = 0, cb = 0;
        ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"CustomPaperData"), &type, after.data(), DWORD(after.size()), &cb),
                  DWORD(ERROR_SUCCESS));
        ASSERT_EQ(cb, k.storedAfter);
        // Comparing the address tells which case this is. Here the bytes must be identical to what
        // was stored, while the other two cases must hold a full-size record with the right count.
        if (k.stored == &longer) {
            EXPECT_EQ(std::vector<BYTE>(after.begin(), after.begin() + cb), longer);
        } else {
            CustomPaperData back{};
            std::memcpy(&back, after.data(), sizeof back);
            EXPECT_EQ(CustomCount(back), k.custom);
            if (k.custom) {
                EXPECT_EQ(std::u16string(back.entries[0].szName), u"Flyer");
            }
        }
    }
}

// Printer data behind a map, as the spooler would answer.
struct MapStore {
    // The empty store is needed beside the filled one: a default object has present false and so
    // answers as if nothing were stored.
    MapStore() = default;
    MapStore(std::u16string n, std::vector<BYTE> v, bool p) : name(std::move(n)), value(std::move(v)), present(p) {}
    std::u16string name;
    std::vector<BYTE> value;
    bool present = false;
    std::vector<BYTE> written;

    PrinterDataStore store()
    {
        // The result carries a pointer to this object as its context, and the two functions
        // capture nothing. The MapStore must therefore outlive the returned store.
        return {this,
                [](void* ctx, LPCWSTR n, DWORD* type, BYTE* data, DWORD size, DWORD* needed) -> DWORD {
                    auto* s = static_cast<MapStore*>(ctx);
                    if (!s->present || s->name != n) return ERROR_FILE_NOT_FOUND;
                    *type = REG_BINARY;
                    *needed = DWORD(s->value.size());
                    // The full size has already been reported at this point, so a caller whose
                    // buffer is too small still learns how much there is.
                    if (size < s->value.size()) return ERROR_MORE_DATA;
                    std::memcpy(data, s->value.data(), s->value.size());
                    return ERROR_SUCCESS;
                },
                [](void* ctx, LPCWSTR, DWORD, const BYTE* data, DWORD cb) -> DWORD {
                    // A write is kept apart from value, so later reads still see what the test put
                    // in.
                    static_cast<MapStore*>(ctx)->written.assign(data, data + cb);
                    return ERROR_SUCCESS;
                }};
    }
};

// The table has 29 entries shared by both counts. Negative counts become 0, the custom count is
// cut first, and user papers get what is left: 20 and 20 become 20 and 9, while 400 takes the
// whole table.
TEST(CustomPaperData, DamagedCountsAndSizesStayInsideTheTable)
{
    Catalog c;
    const struct {
        const char* what;
        SHORT custom, user;
        UINT wantCustom, wantUser;
    } cases[] = {
        {"as stored", 2, 3, 2, 3},
        {"negative counts", -5, -1, 0, 0},
        {"custom count past the table", 400, 5, 29, 0},
        {"together past the table", 20, 20, 20, 9},
    };
    for (const auto& k : cases) {
        CustomPaperData stored{};
        stored.nCustom = k.custom;
        stored.nUser = k.user;
        // Papers the lists offer (a custom size, an id and a name of their own), each with its printable area
        // past the sheet; entries of no size are not offered at all (DeviceCapsPapers).
        for (size_t i = 0; i < dmode::kCustomPaperEntries; ++i) {
            CustomPaperEntry& e = stored.entries[i];
            e.nWidth = 200000;
            e.nLength = 250000;
            // The right edge lies far past the sheet, which would make that margin negative:
            // (200000 - 5000000) / 100. The margins must come out at 0 or more.
            e.nPrintRight = 5000000;
            e.nPrintBottom = -5000000;
            // Ids and names differ from entry to entry, so that no entry can be dropped as a
            // repeat and the row count below follows from the two counts alone.
            e.nId = SHORT(512 + i);
            const std::string name = "P" + std::to_string(i);
            for (size_t k = 0; k < name.size(); ++k) e.szName[k] = WCHAR(name[k]);
        }
        MapStore m{u"CustomPaperData", {}, true};
        m.value.assign(reinterpret_cast<BYTE*>(&stored), reinterpret_cast<BYTE*>(&stored) + sizeof stored);
        CustomPaperData rec{};
        ASSERT_TRUE(GetPrinterCustomPaperData(m.store(), &rec)) << k.what;
        EXPECT_EQ(CustomCount(rec), k.wantCustom) << k.what;
        EXPECT_EQ(UserCount(rec), k.wantUser) << k.what;
        c.model().bSetCustomPaper_Device = 1;
        c.model().nDeviceCustomPaperDlgOpen = 2;
        const std::vector<PaperListEntry> in = BuildInPaperList(*c, &rec, nullptr, nullptr);
        // For the first case that is 5 model papers, 2 custom and 3 user papers and the end row,
        // 11 in all.
        EXPECT_EQ(in.size(), c->papers.size() + k.wantCustom + k.wantUser + 1) << k.what;
        for (const PaperListEntry& r : in) {
            LONG margins[4];
            std::memcpy(margins, r.anMargin, sizeof margins);   // the row is packed
            for (LONG margin : margins) EXPECT_GE(margin, 0) << k.what;
        }
    }
}

TEST(CustomPaperData, ExtremeStoredValuesStayInRange)
{
    Catalog c;
    CustomPaperData rec{};
    rec.nCustom = 3;
    // Gives an ordinary 200 by 250 millimetre paper, after which each entry gets its own extreme
    // values, so one kind of damage is looked at per entry.
    const auto paper = [](CustomPaperEntry& e, SHORT id, char16_t name) {
        e.nWidth = 200000, e.nLength = 250000, e.nId = id, e.szName[0] = name;
    };
    CustomPaperEntry& a = rec.entries[0];   // of sizes no paper has: not offered at all
    paper(a, 512, u'A');
    a.nWidth = 0x7FFFFFFF, a.nLength = -5;
    CustomPaperEntry& b = rec.entries[1];
    paper(b, 513, u'B');
    b.nPrintLeft = -400, b.nPrintTop = 0x7FFFFFFF;
    CustomPaperEntry& d = rec.entries[2];
    paper(d, 514, u'D');
    d.nPrintRight = -0x7FFFFFFF, d.nPrintBottom = 0x7FFFFFFF;
    const std::vector<PaperListEntry> in = BuildInPaperList(*c, &rec, nullptr, nullptr);
    // Three papers were stored, but the one with a negative length is not offered: two custom rows
    // and the end row are added.
    ASSERT_EQ(in.size(), c->papers.size() + 3);
    const PaperListEntry& rb = in[c->papers.size()];
    EXPECT_EQ(+rb.nPaperId, 513);
    // A left edge of -400 gives margin 0, while the huge top edge is kept and merely divided by
    // 100.
    EXPECT_EQ(+rb.anMargin[0], 0);
    EXPECT_EQ(+rb.anMargin[1], 0x7FFFFFFF / 100);
    const PaperListEntry& rd = in[c->papers.size() + 1];
    EXPECT_EQ(+rd.anMargin[2], 21476836);   // (200000 + 2^31 − 1) / 100, taken without overflow
    EXPECT_EQ(+rd.anMargin[3], 0);

    DevCustomPaperList dev{};
    dev.dwCount = 1;
    // Times 100 this width no longer fits 32 bits, so it stops at the largest value; the negative
    // length becomes 0.
    dev.papers[0].nWidth = 0x7FFFFFFF;
    dev.papers[0].nLength = -1;
    dev.papers[0].wId = 521;
    CustomPaperData user{};
    AppendModelUserPapers(*c, &user, dev);
    EXPECT_EQ(+user.entries[0].nWidth, 0x7FFFFFFF);
    EXPECT_EQ(+user.entries[0].nLength, 0);
}

// A stored record shorter than 2,904 bytes is read as far as it goes, zero-filled after; a missing or
// longer value gives an empty record and says so.
TEST(CustomPaperData, ShorterValuesAreReadZeroFilled)
{
    CustomPaperData one{};
    one.nCustom = 1;
    std::memcpy(one.entries[0].szName, u"Flyer", 12);
    one.entries[0].nWidth = 200000, one.entries[0].nId = 512;
    const BYTE* b = reinterpret_cast<const BYTE*>(&one);
    const size_t withOne = 4 + sizeof(CustomPaperEntry);
    // rc is the expected result of the read, custom the count and width the first entry's width
    // after it.
    struct Case { const char* what; MapStore m; DWORD rc; UINT custom; LONG width; };
    const Case kCases[] = {
        {"header and one entry", {u"CustomPaperData", std::vector<BYTE>(b, b + withOne), true}, ERROR_SUCCESS, 1, 200000},
        {"cut inside the entry", {u"CustomPaperData", std::vector<BYTE>(b, b + 4 + 60), true}, ERROR_SUCCESS, 1, 0},
        {"the whole record", {u"CustomPaperData", std::vector<BYTE>(b, b + sizeof one), true}, ERROR_SUCCESS, 1, 200000},
        {"nothing stored", {}, ERROR_FILE_NOT_FOUND, 0, 0},
        {"a byte longer than the record", {u"CustomPaperData", std::vector<BYTE>(sizeof one + 1, 0x7F), true}, ERROR_MORE_DATA, 0, 0},
    };
    // The case is copied because store() is not const and hands out a pointer to the object it is
    // called on.
    for (Case c : kCases) {
        SCOPED_TRACE(c.what);
        CustomPaperData rec;
        // The record is filled with 0x55 so that bytes the read leaves untouched would show, above
        // all in the cases that end in an error.
        std::memset(&rec, 0x55, sizeof rec);
        EXPECT_EQ(ReadPrinterCustomPaperData(c.m.store(), &rec), c.rc);
        // The same read as a yes or no answer. It runs on the same record, so the checks below
        // look at the result of this second call.
        EXPECT_EQ(GetPrinterCustomPaperData(c.m.store(), &rec), c.rc == ERROR_SUCCESS);
        EXPECT_EQ(CustomCount(rec), c.custom);
        // In the case cut 60 bytes into the entry, the width lies past the cut and reads as 0, yet
        // the paper is still counted, as the count is in the header.
        EXPECT_EQ(+rec.entries[0].nWidth, c.width);
        EXPECT_EQ(+rec.entries[28].nId, 0) << "zero-filled past the stored bytes";
    }
    // Without an output record the call reports failure instead of writing.
    EXPECT_FALSE(GetPrinterCustomPaperData(MapStore{}.store(), nullptr));
}

TEST(CustomPaperData, DevicePapersFillTheRecordExactly)
{
    Catalog c;
    DevCustomPaperList dev{};
    // The record loaded below must report 20, the number of places in the table, whatever the
    // stored count says.
    dev.dwCount = 500;   // damaged: at most 20 are read
    for (UINT k = 0; k < kDevPapers; ++k) {
        std::snprintf(dev.papers[k].szName, sizeof dev.papers[k].szName, "Device paper number %u long", k);
        dev.papers[k].nWidth = 2000 + LONG(k);
        dev.papers[k].nLength = 3000;
        dev.papers[k].wId = WORD(521 + k);
    }
    MapStore m{u"M-CustomPaperData", {}, true};
    m.value.assign(reinterpret_cast<BYTE*>(&dev), reinterpret_cast<BYTE*>(&dev) + sizeof dev);
    DevCustomPaperList loaded{};
    ASSERT_TRUE(LoadDevCustomPaperList(m.store(), &loaded));
    EXPECT_EQ(+loaded.dwCount, 20u);

    CustomPaperData rec{};
    // Nine custom papers and 20 device papers fill the 29 places exactly. The last place, 28, gets
    // device paper 19: id 521 + 19 = 540 and width 2019 * 100 = 201900.
    rec.nCustom = 9;
    AppendModelUserPapers(*c, &rec, loaded);
    EXPECT_EQ(CustomCount(rec) + UserCount(rec), 29u);
    const CustomPaperEntry& last = rec.entries[28];
    EXPECT_EQ(+last.nId, 540);
    EXPECT_EQ(+last.nWidth, 201900);
    EXPECT_EQ(+last.nPrintBottom, 300000);
    EXPECT_EQ(std::u16string(rec.entries[9].szName).size(), 17u);   // cut to 17 characters

    rec.nCustom = 25;   // only four places left
    // The user count is set anew and not added to the 20 from the first call: 25 custom papers
    // leave 4 places, and the other 16 device papers are dropped.
    AppendModelUserPapers(*c, &rec, loaded);
    EXPECT_EQ(UserCount(rec), 4u);

    std::vector<PaperListEntry> list(kDevPapers + 1);
    // n is the next free index, taken in and moved on by the call, so a caller can append behind
    // rows it already has.
    UINT n = 0;
    EXPECT_EQ(AppendDevPaperEntries(loaded, &n, list.data(), "OutCustomPaper"), 0);
    EXPECT_EQ(n, 20u);
    // A list row has room for 23 characters of the name, while the record keeps 17, so the two
    // show different lengths for one paper.
    EXPECT_EQ(std::u16string(list[0].szName).size(), 23u);
    EXPECT_EQ(AppendDevPaperEntries(loaded, &n, nullptr, "CustomPaper"), -1);
}

TEST(CountryPaper, KeyByCountryElseDefault)
{
    testsupport::FreshState state;
    Catalog c;
    const struct {
        const char16_t* country;
        const char* want;
    } cases[] = {{u"1", "Letter"}, {u"33", "A4"}, {u"81", "A4"}};
    for (const auto& k : cases) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, k.country));
        EXPECT_STREQ(GetCountryPaperKey(*c), k.want);
    }
    char buf[4];
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"1"));
    // The result is the full length with terminator, 7 for "Letter", whether or not a buffer is
    // given. A caller can ask for the size first, and sees from 7 > 4 that the text was cut to
    // "Let".
    EXPECT_EQ(GetDefaultInPaperKey(*c, nullptr, 0), 7u);
    EXPECT_EQ(GetDefaultInPaperKey(*c, buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "Let");

    const OEMDEV before = BuiltInDefaultOEMDev;
    OEMDEV blk = BuiltInDefaultOEMDev;
    // Output code 357 means the same as the input paper, so the country paper has to set the
    // output size along with the input size.
    blk.nOutPaperSize = 357;
    ApplyCountryPaper(*c, &blk);
    EXPECT_EQ(+blk.nPaperSize, 1);
    EXPECT_EQ(+blk.sizOutPaper.cx, 2159);
    // Letter's 2159 tenths of a millimetre are 8.5 inches, stored as 850 hundredths.
    EXPECT_EQ(+blk.sizInUserDefPaperIN.cx, 850);
    EXPECT_EQ(std::memcmp(&before, &BuiltInDefaultOEMDev, sizeof before), 0) << "the process-wide default stays as it was";

    // A description without a PaperSize section has neither a country match nor a default, so the
    // key is empty and the length 1 is the terminator alone.
    Catalog empty(Catalog::base_model(), "format sectioned\nsection Other range min=0 max=1 default=0\n");
    EXPECT_STREQ(GetCountryPaperKey(*empty), "");
    EXPECT_EQ(GetDefaultInPaperKey(*empty, buf, sizeof buf), 1u);
    // The facts are process-wide, so they are put back for the tests that run later.
    PlatResetSystemFacts();
}

TEST(CountryPaper, MeasurementSystem)
{
    const struct {
        const char16_t* measure;
        BYTE want;
    } cases[] = {{u"1", 1}, {u"0", 0}};
    for (const auto& k : cases) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, k.measure));
        EXPECT_EQ(IsUSMeasureLocale(), k.want) << std::string(k.measure, k.measure + 1);
    }
    PlatResetSystemFacts();
}

// ---- output paper and folds -------------------------------------------------------------------

OEMDEV block(SHORT paper, SHORT out)
{
    // Starts from the default block and turns off what would change the output: no profile, no
    // layout, simplex and no bMusenToji. A test then switches on the one thing it is about.
    OEMDEV b = BuiltInDefaultOEMDev;
    b.nPaperSize = paper;
    b.nOutPaperSize = out;
    b.InTrayPPFValue.nPPFIndex = 0;
    b.InTrayPPFValue.nPPFPaper = 0;
    b.bLayout = 0;
    b.nDuplex = 1;
    b.bMusenToji = 0;
    return b;
}

// Codes 356 to 359 are rules and not papers. 358 looks for the paper whose half link names the
// input, so A4 leads to A3, and falls back to the input when there is none. 359 takes the
// profile's paper, with 512 in place of the custom id 256.
TEST(OutputPaper, Resolution)
{
    Catalog c;
    const struct {
        const char* what;
        SHORT paper, out, ppfIndex, ppfPaper, want;
    } cases[] = {
        {"356 is the input paper", 9, 356, 0, 0, 9},
        {"357 is the input paper", 9, 357, 0, 0, 9},
        {"358 of A4 is A3", 9, 358, 0, 0, 8},
        {"358 of a paper nothing doubles is itself", 8, 358, 0, 0, 8},
        {"358 of a custom size is itself", 256, 358, 0, 0, 256},
        {"359 without a profile is the input", 9, 359, 0, 0, 9},
        {"359 with a profile of the custom size", 9, 359, 3, 256, 512},
        {"359 with a profile paper", 9, 359, 3, 11, 11},
        {"any other code is itself", 9, 11, 0, 0, 11},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ResolvePaperSelection(*c, k.paper, k.out, k.ppfIndex, k.ppfPaper), k.want) << k.what;
    // An unknown id gives 0 here, while the selection above falls back to the paper itself.
    EXPECT_EQ(GetDoublePaperId(*c, 77), 0);
}

TEST(OutputPaper, Dimensions)
{
    Catalog c;
    // Doubling a custom size turns the sheet: the old length 2970 becomes the width, and twice the
    // old width, 4200, becomes the length.
    OEMDEV b = block(256, 358);
    b.sizInUserDefPaperMM = {2100, 2970};
    SIZE32 s{};
    ASSERT_TRUE(GetPaperDimensions(*c, b, &s));
    EXPECT_EQ(+s.cx, 2970);
    EXPECT_EQ(+s.cy, 4200);
    b = block(9, 357);
    ASSERT_TRUE(GetPaperDimensions(*c, b, &s));
    EXPECT_EQ(+s.cx, 2100);
    b = block(9, 77);   // a model id the table lacks
    EXPECT_FALSE(GetPaperDimensions(*c, b, &s));
    // An id with 0x1000 set belongs to a spooler form, which has no row in the model's table; the
    // size stored in the block is used.
    b = block(9, 0x1003);
    b.sizOutPaper = {1234, 2345};
    ASSERT_TRUE(GetPaperDimensions(*c, b, &s));
    EXPECT_EQ(+s.cy, 2345);
}

TEST(OutputPaper, Folds)
{
    Catalog c;
    PaperArea a{};
    // A3 output folded once for booklet: the half link's size, A3's margins.
    OEMDEV b = block(9, 8);
    // Duplex 3 asks for one fold. The size comes from A3's half link, but the margins stay those
    // of the unfolded A3 sheet.
    b.nDuplex = 3;
    b.sizOutPaper = {2970, 4200};
    ASSERT_TRUE(GetFoldedSheetArea(*c, &b, &a));
    EXPECT_EQ(+a.nWidth, 2100);
    EXPECT_EQ(+a.nLength, 2970);
    EXPECT_EQ(+a.anMargin[0], 30);
    SHORT half = 0;
    // The half paper's id and its area are separate outputs, and either may be null.
    ASSERT_TRUE(GetHalfPaperArea(*c, 8, true, b, &half, nullptr));
    EXPECT_EQ(half, 9);

    // A custom output size of 2,970 x 4,200: one fold, three with layout 10.
    b = block(256, 256);
    b.sizOutPaper = {2970, 4200};
    // One fold halves the longer side and turns the sheet: 4200 / 2 = 2100 becomes the width and
    // 2970 the length. The margins come from the custom-size row.
    b.bMusenToji = 1;
    ASSERT_TRUE(GetFoldedSheetArea(*c, &b, &a));
    EXPECT_EQ(+a.nWidth, 2100);
    EXPECT_EQ(+a.nLength, 2970);
    EXPECT_EQ(+a.anMargin[3], 53);
    // The call takes the block through a non-const pointer, so the test makes sure that the
    // caller's output size is unchanged afterwards, and again after three folds.
    EXPECT_EQ(+b.sizOutPaper.cx, 2970);   // restored
    b.bMusenToji = 0;
    b.bLayout = 1;
    // Three folds give 2100 by 2970, then 1485 by 2100, then 1050 by 1485.
    b.nLayoutMode = 10;
    ASSERT_TRUE(GetFoldedSheetArea(*c, &b, &a));
    EXPECT_EQ(+a.nWidth, 1050);
    EXPECT_EQ(+a.nLength, 1485);
    EXPECT_EQ(+b.sizOutPaper.cy, 4200);

    // A4 does have a half link, but with the fold settings off there is no folded area to report.
    b = block(9, 357);
    EXPECT_FALSE(GetFoldedSheetArea(*c, &b, &a));
    EXPECT_FALSE(GetHalfPaperArea(*c, 11, false, b, nullptr, &a));   // A5 has no half link
    // Halving a custom size needs the custom-size row for its margins, so a model without that row
    // gives false.
    Catalog noCustom(Catalog::base_model(), "format sectioned\nsection PaperSize paper\n  A4 name=\"A4\" value=9 width=2100 length=2970\n");
    EXPECT_FALSE(GetHalfPaperArea(*noCustom, 256, false, b, nullptr, &a));
}

TEST(OutputPaper, EffectiveOutputPaper)
{
    Catalog c;
    SHORT id = 0, w = 0, l = 0;
    // The input is a spooler form and the output follows it. The effective id becomes the custom
    // 256, with the size taken from the block's sizPaper.
    OEMDEV b = block(0x1002, 357);
    b.sizPaper = {1500, 2000};
    GetEffectiveOutPaper(*c, b, 9, nullptr, &id, &w, &l);
    EXPECT_EQ(id, 256);
    EXPECT_EQ(w, 1500);

    b = block(9, 359);
    b.sizPaper = {2100, 2970};
    b.InTrayPPFValue.nPPFIndex = 2;
    b.InTrayPPFValue.nPPFPaper = 0;
    // A profile without a paper id brings its own size in thousandths of a millimetre, so 148000
    // becomes 1480.
    b.InTrayPPFValue.szPPFPaperSize = {148000, 210000};
    GetEffectiveOutPaper(*c, b, 9, nullptr, &id, &w, &l);
    EXPECT_EQ(w, 1480);
    c.model().bPaperProfileDontCare = 1;
    // With bPaperProfileDontCare set, the paper comes from these callbacks, the first giving the
    // id and the second the size.
    ProfilePaperDefaults user{[](void*, LONG* v) { *v = 256; return true; },
                              [](void*, LONG* cw, LONG* ch) { *cw = 70000 + 1000; *ch = 1999; return true; }, nullptr};
    GetEffectiveOutPaper(*c, b, 9, &user, &id, &w, &l);
    EXPECT_EQ(id, 256);
    // 71000 does not fit a SHORT; 71000 - 65536 leaves 5464, and the test pins that result.
    EXPECT_EQ(w, SHORT(71000));   // kept to 16 bits
    EXPECT_EQ(l, 1999);
    // Without callbacks the paper id passed in, 8, is used with its row's length of 4200. The
    // width pointer may be null.
    GetEffectiveOutPaper(*c, b, 8, nullptr, &id, nullptr, &l);
    EXPECT_EQ(id, 8);
    EXPECT_EQ(l, 4200);
}

}  // namespace
