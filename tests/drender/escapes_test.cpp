// The private escapes of the renderer as the printer-interface library sends them: each code against its sizes
// and the fields it writes, and the sequences around pages judged on the PCL XL checker's trace.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "escape_fixture.h"
#include "common/dev_option.h"
#include "common/registry_lists.h"
#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/devmodel/device_options.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/tab_groups.h"
#include "drender/core/side_values.h"
#include "drender/core/xl_state.h"
#include "plat/gdi.h"
#include "pxl_check.h"

namespace {

using namespace escape_test;

// The cases run in table order on one PDEV, and several read what an earlier one left. The list
// must be stored before "list held" can answer 1, the short page-end call still finds the 1 set
// before it, and the status codes answer 0 before the cancel and 1 after it. Moving or removing a
// row can therefore break later rows.
TEST_F(EscapeTest, EachCodeAgainstItsSizesAndTheFieldsItWrites) {
    const Bytes header126(126, 0);
    // Builds an input for 0x2000A: a 126-byte header with the announced row count at offset 34,
    // then 1940 zero bytes for each row really given. Keeping the two numbers apart lets a case
    // lie about its size: list(3, 2) announces 5946 bytes but passes 4006.
    auto list = [](DWORD rows, DWORD given) {
        Bytes b(126 + 1940 * size_t(given), 0);
        std::memcpy(b.data() + 34, &rows, 4);
        return b;
    };
    // All 81 units are letters, so the input carries no terminator. The renderer has to cut it to
    // 80 letters and a null to stay inside its 81-unit field.
    Bytes name81 = Wide(std::u16string(81, u'N'), 81);
    // 903 bytes is the least this code accepts, as the 902-byte case shows. The name starts at
    // offset 1, right behind a leading byte, and so is not aligned for 16-bit units.
    Bytes userAuth(903, 0);
    std::memcpy(userAuth.data() + 1, name81.data(), name81.size());
    // The stored-settings block is built by raw offsets: the authentication kind at 0, the user
    // name at 2, a password length at 246, the output method at 538 and the box name at 540. The
    // names are copied without a terminator, which the zero fill supplies. One byte less than 2248
    // is refused.
    Bytes stored(2248, 0);
    stored[0] = 2;
    std::memcpy(stored.data() + 2, u"User", 8);
    // 500 is far beyond the 81 the field can hold, so the case can tell a length that was cut from
    // one that was copied as it stood.
    const SHORT tooLong = 500;
    std::memcpy(stored.data() + 246, &tooLong, 2);
    stored[538] = 3;
    std::memcpy(stored.data() + 540, u"Box", 6);
    // 300 units are more than the 260 of the name fields, so 259 letters and a null must remain.
    // The lower limit is tested apart: 519 bytes is one short of 260 units and is refused.
    Bytes docName = Wide(std::u16string(300, u'D'), 300);
    // Thirty characters without a terminator; the job keeps 26 of them and a null.
    Bytes ident(30, '7');
    Bytes date = {'2', '0', '2', '6', '1', '2', '1', '4', 0};
    Bytes caller = Wide(u"AB", 2);
    struct Case {
        const char* what;
        ULONG code;
        Bytes in;
        ULONG cjOut;
        ULONG want;
        std::function<void(XlPDEV*, const Bytes&)> check;
    };
    // Sizes are tested on both sides of their limits, such as 67823 and 67824 bytes for the image.
    // The overflow row announces 35782147 rows of 1940 bytes, about 69 billion bytes, which 32
    // bits cannot hold; a size check done in 32 bits would compare the input with a wrong number.
    // Refused list cases also check that no list was stored.
    const Case kCases[] = {
        {"ask for QUERYESCSUPPORT", QUERYESCSUPPORT, Le<WORD>(8), 0, 1, {}},
        {"ask for SETCOPYCOUNT", QUERYESCSUPPORT, Le<WORD>(17), 0, 1, {}},
        {"ask for PASSTHROUGH", QUERYESCSUPPORT, Le<WORD>(19), 0, 0, {}},
        {"ask for 20", QUERYESCSUPPORT, Le<WORD>(20), 0, 0, {}},
        {"a private code cannot be asked", QUERYESCSUPPORT, Le<DWORD>(0x10001), 0, 0, {}},
        {"ask with one byte", QUERYESCSUPPORT, Bytes{17}, 0, 0, {}},
        {"copy count without input", SETCOPYCOUNT, {}, 4, 1,
         [](XlPDEV* p, const Bytes& out) { EXPECT_EQ(std::memcmp(out.data(), &p->Settings.nCopies, 4), 0); }},
        {"copy count set", SETCOPYCOUNT, Le<LONG>(5), 4, 1,
         [](XlPDEV* p, const Bytes& out) {
             EXPECT_EQ(p->Settings.nCopies, 5);
             // The low byte of the little-endian count is enough here, since 5 fits in it.
             EXPECT_EQ(out[0], 5);
         }},
        {"image one byte short", 0x10001, {}, 67823, 0, {}},
        {"image", 0x10001, {}, 67824, 1,
         [](XlPDEV* p, const Bytes& out) {
             // The image carries the job's private block at offset 232 and the job id at 41272.
             // These offsets are a layout shared with the reader of the image, so a change of
             // structure that moves them fails here.
             EXPECT_EQ(std::memcmp(out.data() + 232, &JobOem(p), sizeof(OEMDEV)), 0);
             EXPECT_EQ(std::memcmp(out.data() + 41272, &p->nJobId, 4), 0);
         }},
        {"image owning its settings", 0x10005, {}, 67824, 1,
         [](XlPDEV*, const Bytes& out) {
             // This form of the image holds a pointer at offset 36024 that must lead back into the
             // same buffer, to its offset 8. The address is that of the caller's buffer, so a
             // plain copy of the bytes elsewhere would still point to the old place.
             const BYTE* own = out.data() + 8;
             EXPECT_EQ(std::memcmp(out.data() + 36024, &own, sizeof own), 0);
         }},
        {"list: 3 rows announced, 2 given", 0x2000A, list(3, 2), 0, 0,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->pInterSheetList, nullptr); }},
        {"list: more rows than a list holds", 0x2000A, list(INTERSHEET_MAX_ROWS + 1, INTERSHEET_MAX_ROWS + 1), 0, 0,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->pInterSheetList, nullptr); }},
        {"list: a count whose size overflows 32 bits", 0x2000A, list(0x0221FE03, 0), 0, 0,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->pInterSheetList, nullptr); }},
        {"list: 3 rows", 0x2000A, list(3, 3), 0, 1,
         [](XlPDEV* p, const Bytes&) {
             ASSERT_NE(p->pInterSheetList, nullptr);
             const auto* l = static_cast<const InterSheetList*>(p->pInterSheetList);
             // The rows follow the header in the same block, so the row pointer must be set to 126
             // bytes past the start of the held copy and not taken from the input, where it was
             // zero.
             EXPECT_EQ(reinterpret_cast<const BYTE*>(l->pRows), static_cast<const BYTE*>(p->pInterSheetList) + 126);
             EXPECT_EQ(+l->ISPageListNum, 3u);   // a copy: the field is packed
         }},
        {"list held", 0x20010, {}, 4, 1, [](XlPDEV*, const Bytes& out) { EXPECT_EQ(out[0], 1); }},
        {"list dropped", 0x2000E, {}, 0, 1, [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->pInterSheetList, nullptr); }},
        {"list no longer held", 0x20010, {}, 4, 1, [](XlPDEV*, const Bytes& out) { EXPECT_EQ(out[0], 0); }},
        {"list header short", 0x2000A, Bytes(125, 0), 0, 0, {}},
        {"mark with index nPageSegs: the page being drawn", 0x2000D, Bytes{0, 0, 0, 0, 1}, 0, 1,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->curParams[515], 1); }},
        {"a full 81-unit recipient name", 0x20015, userAuth, 0, 1,
         [](XlPDEV* p, const Bytes&) {
             // The last of the 81 units is the null, written over the final letter.
             EXPECT_EQ(Units(JobOem(p).szAuthUserName, 81), std::u16string(80, u'N') + u'\0');
         }},
        {"user authentication short", 0x20015, Bytes(902, 0), 0, 0, {}},
        {"the user's stored settings", 0x2000F, stored, 0, 1,
         [](XlPDEV* p, const Bytes&) {
             const OEMDEV& o = JobOem(p);
             EXPECT_EQ(o.nUserAuthKind, 2);
             // Five units are compared so that the terminator behind the four letters is checked
             // too.
             EXPECT_EQ(Units(o.szAuthUserName, 5), std::u16string(u"User\0", 5));
             EXPECT_EQ(o.nAuthUserPassLen, 81) << "a stored length is held to its field";
             EXPECT_EQ(o.nOutputMethod, 3);
             EXPECT_EQ(Units(o.szBoxFileName, 4), std::u16string(u"Box\0", 4));
         }},
        {"the user's stored settings short", 0x2000F, Bytes(2247, 0), 0, 0, {}},
        {"a 30-byte job identifier", 0x30007, ident, 0, 1,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(std::string(p->szJobIdent, 27), std::string(26, '7') + '\0'); }},
        {"the job date", 0x30011, date, 0, 1,
         [](XlPDEV* p, const Bytes&) { EXPECT_STREQ(p->szJobDate, "20261214"); }},
        {"a 300-character document name", 0x40015, docName, 0, 1,
         [](XlPDEV* p, const Bytes&) {
             const std::u16string want = std::u16string(259, u'D') + u'\0';
             EXPECT_EQ(Units(p->szDocName, 260), want);
             // One escape fills two fields: the document name also becomes the output file name in
             // the job's private block, cut in the same way.
             EXPECT_EQ(Units(JobOem(p).szOutputFileName, 260), want);
         }},
        {"document name short", 0x40015, Bytes(519, 0), 0, 0, {}},
        {"caller code of two characters", 0x70001, caller, 0, 1,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(Units(p->szCallerCode, 8), std::u16string(u"AB\0\0\0\0\0\0", 8)); }},
        {"recorded page -1", 0x60001, Le<SHORT>(-1), 544, 0, {}},
        {"recorded page nPageSegs", 0x60001, Le<SHORT>(0), 544, 0, {}},
        {"recorded page into 520 bytes", 0x60001, Le<SHORT>(0), 520, 0, {}},
        {"page-end drawing on", 0x20001, Le<LONG>(1), 0, 1,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->bPageEndDrawing, 1); }},
        {"page-end drawing without its value", 0x20001, Bytes(3, 0), 0, 0,
         [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->bPageEndDrawing, 1); }},
        {"status before a cancel", 0x40003, {}, 4, 1, [](XlPDEV*, const Bytes& out) { EXPECT_EQ(out[0], 0); }},
        {"dialog cancelled", 0x40002, {}, 0, 1, [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->bCancelled, 1); }},
        {"status after a cancel", 0x40031, {}, 4, 1, [](XlPDEV*, const Bytes& out) { EXPECT_EQ(out[0], 1); }},
        {"group begin without its name", 0x30004, {}, 0, 0, {}},
        {"group end without a group", 0x30005, Bytes{'T', 0}, 0, 0, {}},
        {"tab sheet end without a sheet", 0x30013, {}, 0, 0, {}},
        {"post sheet without its stream", 0x30006, {}, 0, 1, [](XlPDEV* p, const Bytes&) { EXPECT_EQ(p->bTabSheet, 0); }},
        {"the page counts as not drawn", 0x3000B, {}, 0, 1,
         [](XlPDEV* p, const Bytes&) {
             EXPECT_EQ(p->bPageDrawn, 0);
             EXPECT_EQ(XlCache(p).nPatternId, 1);
         }},
        {"page reset", 0x3000C, {}, 0, 1, {}},
        {"fonts removed", 0x3000D, {}, 0, 1, {}},
        {"unlisted 0x10002", 0x10002, Bytes(8, 0), 8, 0, {}},
        {"unlisted 0x20003", 0x20003, Bytes(8, 0), 8, 0, {}},
        {"unlisted 0x30016", 0x30016, Bytes(8, 0), 8, 0, {}},
        {"unlisted 0x40006", 0x40006, Bytes(8, 0), 8, 0, {}},
        {"unlisted 0x50001", 0x50001, Bytes(8, 0), 8, 0, {}},
    };
    // Esc fills the output with 0xEE before the call, so a result the renderer did not write does
    // not pass as a zero. Checks run after refused calls as well, to show that the refusal left
    // the state alone.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Bytes out;
        EXPECT_EQ(Esc(c.code, c.in, c.cjOut, &out), c.want);
        if (c.check) c.check(pdev_, out);
    }
}

TEST_F(EscapeTest, AnInvalidPdevIsRefusedWithoutAResult) {
    // A zeroed surface has a null dhpdev. The last error is cleared first, so the code read
    // afterwards must come from this call.
    SURFOBJ none{};
    SetLastError(0);
    EXPECT_EQ(XlDrvEscape(&none, 0x40002, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(EscapeTest, AFixedOutputMethodIsNotTheUsersToChange) {
    Job().nOutputMethod = 0;
    // The input is a switch and not the method itself: 0 leaves method 0 in place, while 1 turns
    // it into 3.
    EXPECT_EQ(Esc(0x30019, Le<DWORD>(0)), 1u);
    EXPECT_EQ(Job().nOutputMethod, 0);
    EXPECT_EQ(Esc(0x30019, Le<DWORD>(1)), 1u);
    EXPECT_EQ(Job().nOutputMethod, 3);
    // A registry record that names one fixed setting. The 12 letters are copied without their
    // terminator, which the zero fill behind them provides.
    Bytes fixed(devmodel::kFixSettingSize, 0);
    fixed[0] = 1;
    std::memcpy(fixed.data() + 4, "OutputMethod", 12);
    // Writing printer data needs administrative access, so the queue is opened a second time with
    // it.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE admin = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Core"), &admin, &all));
    EXPECT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY, fixed.data(), DWORD(fixed.size())),
              DWORD(ERROR_SUCCESS));
    ClosePrinter(admin);
    // The earlier call left 3 here. Without going back to 0, an ignored request and an obeyed one
    // would look the same. The escape still answers 1 when the setting is fixed; what shows the
    // refusal is the unchanged field.
    Job().nOutputMethod = 0;
    EXPECT_EQ(Esc(0x30019, Le<DWORD>(1)), 1u);
    EXPECT_EQ(Job().nOutputMethod, 0);
}

// The dialogs hand back whole blocks; only a private block of this driver replaces the job's, and the
// lengths the job header takes as byte counts stay inside their fields.
TEST_F(EscapeTest, AReplacedPrivateBlockMustBeOursAndItsSecretLengthsFitTheirFields) {
    const OEMDEV before = Job();
    struct Case { const char* what; std::function<void(OEMDEV&)> damage; ULONG want; };
    const Case kCases[] = {
        {"size word", [](OEMDEV& o) { o.dwSize2 = 100; }, 0},
        {"model tag", [](OEMDEV& o) { std::memset(o.szModel, 'X', sizeof o.szModel); }, 0},
        {"language tag", [](OEMDEV& o) { o.szPDL[0] = 'Q'; }, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV block = before;
        c.damage(block);
        // A valid change rides along with the damaged tag. If the renderer copied the block before
        // checking it, or copied part of it, the comparison with the saved block would show it.
        block.nCopies = 77;
        Bytes in(sizeof block);
        std::memcpy(in.data(), &block, sizeof block);
        EXPECT_EQ(Esc(0x40004, in), c.want);
        EXPECT_EQ(std::memcmp(&Job(), &before, sizeof before), 0);
    }
    OEMDEV block = before;
    // Bad lengths do not refuse the block, unlike bad tags: they are brought into range while the
    // rest is taken over. Here 500 becomes 81 and -3 becomes 0, and the copy count of 77 still
    // arrives.
    block.nAuthUserPassLen = 500;
    block.nFolderPassLen = -3;
    block.nCopies = 77;
    Bytes in(sizeof block);
    std::memcpy(in.data(), &block, sizeof block);
    EXPECT_EQ(Esc(0x40010, in), 1u);
    EXPECT_EQ(Job().nCopies, 77);
    EXPECT_EQ(Job().nAuthUserPassLen, 81);
    EXPECT_EQ(Job().nFolderPassLen, 0);
    // Authentication values reach the image the library reads back.
    Bytes image;
    ASSERT_EQ(Esc(0x10001, {}, 67824, &image), 1u);
    SHORT len;
    // The private block begins at 232 in the image, so the field's own offset is added to that.
    // The value is copied out because its place in a byte buffer need not be aligned.
    std::memcpy(&len, image.data() + 232 + offsetof(OEMDEV, nAuthUserPassLen), 2);
    EXPECT_EQ(len, 81);
}

// A device block from the dialogs replaces the job's only when every field the job reads is in its range;
// one bad field refuses the whole block and leaves the job's own.
TEST_F(EscapeTest, AReplacedDeviceBlockMustHoldEveryFieldInItsRange) {
    DevOption before;
    // The job holds its device block as raw bytes, so it is copied in and out of the structure
    // with memcpy.
    std::memcpy(&before, JobDevOption(pdev_), sizeof before);
    const devmodel::DeviceOptionTable* table = devmodel::DeviceOptions();
    ASSERT_TRUE(table && table->pRows && table->pRows[0].szKey[0]);
    const devmodel::DeviceOptionDef& first = table->pRows[0];
    LONG values = 0;
    // The value list ends at an empty key. The count is thus the first position out of range: with
    // 3 values, positions 0 to 2 are valid and 3 must be refused.
    for (const devmodel::OptionItemA* v = first.pValues; v && v->szKey[0]; ++v) ++values;
    ASSERT_GT(values, 0);
    // The position is written as raw bytes, which lets the negative case store -1 whatever the
    // field's declared type is.
    auto choose = [&](DevOption& d, LONG pos) { std::memcpy(&d.dwDeviceOptionIndex[first.nIndex], &pos, 4); };
    struct Case { const char* what; std::function<void(DevOption&)> change; ULONG want; };
    const Case kCases[] = {
        {"every byte 0xFF", [](DevOption& d) { std::memset(&d, 0xFF, sizeof d); }, 0},
        {"65 options", [](DevOption& d) { d.dwDeviceOptionCount = 65; }, 0},
        {"a choice past its list", [&](DevOption& d) { choose(d, values); }, 0},
        {"a negative choice", [&](DevOption& d) { choose(d, -1); }, 0},
        {"a tray key without its end", [](DevOption& d) { std::memset(d.TraySetting[17].szTrayKey, 'K', 32); }, 0},
        {"a key cipher longer than its field", [](DevOption& d) { d.nDevPasswordLen = 74; }, 0},
        {"a negative key cipher length", [](DevOption& d) { d.nDevPasswordLen = -1; }, 0},
        {"a key kind of 2", [](DevOption& d) { d.nEncryptionKey = 2; }, 0},
        {"fixed secure print of 0xFFFF", [](DevOption& d) { d.nFixSecurePrint = -1; }, 0},
        {"the EMF switch at 2", [](DevOption& d) { d.nEMFSpool = 2; }, 0},
        {"the last switch at 2", [](DevOption& d) { d.nChkFixPassword = 2; }, 0},
        {"64 options, the last choice, every switch on, a full key",
         [&](DevOption& d) {
             // This row sits on the upper limits, each one below a refused case above: 64 options
             // against 65, the last choice against one past it, and a length of 73 against 74.
             d.dwDeviceOptionCount = 64;
             choose(d, values - 1);
             // Walks the switches as one run of SHORTs from the first to the last. It relies on
             // nothing else being declared between the two; a field of another kind put there
             // would be overwritten with ones.
             for (SHORT* w = &d.nEMFSpool; w <= &d.nChkFixPassword; ++w) *w = 1;
             d.nEncryptionKey = 1;
             d.nDevPasswordLen = 73;
         },
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // An accepted block replaces the job's, so the original is put back before each case and
        // none starts from the result of another.
        std::memcpy(JobDevOption(pdev_), &before, sizeof before);
        DevOption block = before;
        c.change(block);
        block.nViewmark = 7;   // a field that tells whose block the job holds
        Bytes in(sizeof block);
        std::memcpy(in.data(), &block, sizeof block);
        EXPECT_EQ(Esc(0x40020, in), c.want);
        // The whole block is compared: an accepted one must arrive byte for byte, with nothing
        // adjusted, and a refused one must leave no trace.
        EXPECT_EQ(std::memcmp(JobDevOption(pdev_), c.want ? &block : &before, sizeof block), 0);
    }
    std::memcpy(JobDevOption(pdev_), &before, sizeof before);
}

TEST_F(EscapeTest, ThePageEndBracketWrapsItsDrawingInASavedGraphicsState) {
    StartDoc();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 1);
    EXPECT_EQ(Esc(0x20001, Le<LONG>(1)), 1u);
    // 0x60003 opens the saved graphics state and 0x60004 closes it. The mark between them is what
    // the trace must show inside PushGS and PopGS.
    EXPECT_EQ(Esc(0x60003, {}), 1u);
    Mark(pdev_, 2);
    EXPECT_EQ(Esc(0x60004, {}), 1u);
    EXPECT_EQ(Esc(0x20001, Le<LONG>(0)), 1u);
    XlDrvSendPage(&so_);
    EXPECT_TRUE(EndDoc());
    const std::vector<std::string> ops = Ops();
    std::vector<std::string> around;
    for (const std::string& op : ops)
        if (op == "PushGS" || op == "PopGS" || op == "SetPenWidth") around.push_back(op);
    const std::vector<std::string> want = {"SetPenWidth", "PushGS", "SetPenWidth", "PopGS"};
    ASSERT_GE(around.size(), want.size());
    // The last four entries are enough, because operators of the same names from earlier in the
    // job may stand before them.
    EXPECT_EQ(std::vector<std::string>(around.end() - 4, around.end()), want);
}

TEST_F(EscapeTest, ACancelledJobSendsNothing) {
    StartDoc();
    // The cancel comes after the document has started and before its first page. Later calls still
    // succeed, so the caller can finish its normal sequence, yet not even a stream header may
    // reach the spool.
    EXPECT_EQ(Esc(0x40011, {}), 1u);
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 1);
    XlDrvSendPage(&so_);
    EXPECT_TRUE(EndDoc());
    EXPECT_TRUE(g_out.empty()) << g_out.size() << " bytes";
}

// The blank-page check asks each recorded page for its drawn share; a job found blank is not replayed.
TEST_F(EscapeTest, RecordedPagesAnswerTheirShareAndASkippedReplaySendsNoPage) {
    // With the EMF word at zero and the blank-paper switch on, the job is recorded: each finished
    // page becomes a segment in the page store, which the 0x60001 queries below read.
    std::memset(JobDevOption(pdev_) + kDevOptionEmfSpoolWord, 0, sizeof(WORD));
    Job().bStopBlankPaper = 1;
    StartDoc();
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(XlDrvStartPage(&so_));
        Mark(pdev_, k);
        XlDrvSendPage(&so_);
    }
    const LONG recorded = PageSegments(pdev_).n;
    ASSERT_EQ(recorded, 2);
    for (SHORT i = 0; i < 2; ++i) {
        Bytes out;
        EXPECT_EQ(Esc(0x60001, Le<SHORT>(i), 544, &out), 1u);
        // The answer is the stored segment record itself, 544 bytes of it, so a change to the
        // front of that structure changes what the caller receives.
        EXPECT_EQ(std::memcmp(out.data(), &PageSegments(pdev_).p[i], 544), 0);
    }
    Bytes out;
    // With two pages recorded the valid indexes are 0 and 1, so 2, the count itself, is refused.
    EXPECT_EQ(Esc(0x60001, Le<SHORT>(2), 544, &out), 0u);
    // A recorded page's mark for the replay.
    EXPECT_EQ(Esc(0x2000D, Bytes{1, 0, 0, 0, 0}), 1u);
    EXPECT_EQ(PageSegments(pdev_).p[1].params.bTabMark, 0);
    EXPECT_EQ(Esc(0x60002, {}), 1u);
    // Emptied just before the end of the job, so that the trace holds what EndDoc writes and
    // nothing earlier.
    g_out.clear();
    EXPECT_TRUE(EndDoc());
    size_t pages = 0;
    for (const std::string& op : Ops()) pages += op == "BeginPage";
    EXPECT_EQ(pages, 0u);
}

// Spooled as EMF, nothing may wait for the user: the authentication popups go off, and only then.
TEST_F(EscapeTest, AuthenticationGoesOffUnderEmfSpooling) {
    BYTE* dev = JobDevOption(pdev_);
    struct Case { WORD emf; WORD popupAfter; };
    const Case kCases[] = {{1, 0}, {0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.emf);
        const WORD on = 1;
        std::memcpy(dev + kDevOptionEmfSpoolWord, &c.emf, 2);
        // The popup word is switched on before each case. The second case then proves that it
        // stays on without EMF spooling, and not merely that the first case had cleared it.
        std::memcpy(dev + 15244, &on, 2);
        EXPECT_EQ(Esc(0x30014, {}), 1u);
        WORD popup;
        std::memcpy(&popup, dev + 15244, 2);
        EXPECT_EQ(popup, c.popupAfter);
    }
}

// A "TABPROC" group: the tab drawing becomes a user stream defined on its page and run once at the page's
// end, after the page's own content.
TEST_F(EscapeTest, ATabProcGroupBecomesAUserStreamRunAfterItsPage) {
    // The group's path depends on this model setting, which is shared by all tests; TearDown puts
    // the old value back.
    UseTabPaperMode(1);
    StartDoc();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 1);
    EXPECT_EQ(Esc(0x30004, Name("TABPROC")), 1u);
    EXPECT_EQ(Esc(0x30004, Name("TABPROC")), 0u) << "one group at a time";
    TabDrawing(2);
    EXPECT_EQ(Esc(0x30005, Name("TABPROC")), 1u);
    EXPECT_EQ(Esc(0x20012, Le<LONG>(1)), 1u);
    EXPECT_EQ(Esc(0x20011, Le<LONG>(1)), 1u);
    // Drawn after the group was closed but before the page ends. Its place in the trace, ahead of
    // ExecStream, proves that the stream waits for the page's own content.
    Mark(pdev_, 3);
    XlDrvSendPage(&so_);
    EXPECT_EQ(LoadTabState(pdev_).bTabStream, 0) << "the stream runs once";
    // A second page without a group, to show that the stream is not run again.
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 4);
    XlDrvSendPage(&so_);
    EXPECT_TRUE(EndDoc());
    const std::vector<std::string> ops = Only(Ops(), {"BeginPage", "EndPage", "SetPenWidth", "PushGS", "PopGS",
                                                      "BeginStream", "EndStream", "ExecStream", "RemoveStream"});
    // Mark 2 is missing from this list because it lies in the stream's data, which the outer trace
    // does not open. The first page therefore shows two SetPenWidth, for marks 1 and 3, on either
    // side of the definition.
    const std::vector<std::string> want = {"BeginPage", "SetPenWidth", "PushGS", "BeginStream", "EndStream", "PopGS",
                                           "SetPenWidth", "ExecStream", "RemoveStream", "EndPage",
                                           "BeginPage", "SetPenWidth", "EndPage"};
    EXPECT_EQ(ops, want);
    const std::vector<std::string> inner = StreamOps(0);
    // The two SetPageOrigin around the mark come from TabDrawing, which moves the origin by 100
    // and 50 and then back. The default matrix and the page clip must come before them, so the
    // drawing does not depend on the state of the page that runs it.
    const std::vector<std::string> drawn = {"SetPageDefaultCTM", "SetClipToPage", "SetPageOrigin", "SetPenWidth",
                                            "SetPageOrigin"};
    EXPECT_EQ(Only(inner, {"SetPageDefaultCTM", "SetClipToPage", "SetPageOrigin", "SetPenWidth"}), drawn);
}

// "TABPROCPOST" prints on a sheet of its own after the page, which is not a side of the document; at the
// job's end the sheet still waiting goes out after the last page.
TEST_F(EscapeTest, ATabProcPostGroupPrintsOnASheetOfItsOwn) {
    UseTabPaperMode(1);
    StartDoc();
    for (int k = 1; k <= 2; ++k) {
        ASSERT_TRUE(XlDrvStartPage(&so_));
        Mark(pdev_, k);
        EXPECT_EQ(Esc(0x30004, Name("TABPROCPOST")), 1u);
        TabDrawing(10 + k);
        EXPECT_EQ(Esc(0x30005, Name("TABPROCPOST")), 1u);
        EXPECT_EQ(Esc(0x20013, Le<LONG>(1)), 1u);
        XlDrvSendPage(&so_);
        // The two rounds take different ways out: the first sheet is sent by 0x30006 right after
        // its page, the second is left waiting for EndDoc.
        if (k == 1) {
            const DWORD side = LoadSideValues(pdev_).nSheetSide;
            EXPECT_EQ(Esc(0x30006, {}), 1u);
            // The side counter must stand still over the extra sheet, or the following document
            // pages would be counted on the wrong side.
            EXPECT_EQ(LoadSideValues(pdev_).nSheetSide, side);
            EXPECT_EQ(LoadTabState(pdev_).bTabPostSheet, 0);
        }
    }
    EXPECT_TRUE(EndDoc());
    // Page, sheet, page, sheet. The sheets show no SetPenWidth of their own, since marks 11 and 12
    // are inside the streams they execute.
    const std::vector<std::string> want = {"BeginPage", "SetPenWidth", "EndPage", "BeginPage", "ExecStream",
                                           "RemoveStream", "EndPage", "BeginPage", "SetPenWidth", "EndPage",
                                           "BeginPage", "ExecStream", "RemoveStream", "EndPage"};
    EXPECT_EQ(Only(Ops(), {"BeginPage", "EndPage", "SetPenWidth", "ExecStream", "RemoveStream"}), want);
}

// A tab sheet drawn while a page is still open is put aside and printed before the next page; one drawn
// between pages prints at once.
TEST_F(EscapeTest, TabSheetsPrintAtOnceOrBeforeTheNextPage) {
    UseTabPaperMode(1);
    StartDoc();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 1);
    EXPECT_EQ(Esc(0x20014, Le<LONG>(1)), 1u);
    EXPECT_EQ(Esc(0x30012, {}), 1u);
    EXPECT_EQ(Esc(0x30012, {}), 0u) << "one tab sheet at a time";
    // Mark 7 goes to the sheet put aside, while mark 2, made after its end, belongs to the open
    // page again.
    Mark(pdev_, 7);
    EXPECT_EQ(Esc(0x30013, {}), 1u);
    Mark(pdev_, 2);
    XlDrvSendPage(&so_);
    EXPECT_EQ(Esc(0x30012, {}), 0u) << "a deferred sheet still waits";
    ASSERT_TRUE(XlDrvStartPage(&so_));
    // Starting the page has already sent the waiting sheet, so the flag is down before anything is
    // drawn on the new page.
    EXPECT_EQ(LoadTabState(pdev_).bTabDefer, 0);
    Mark(pdev_, 3);
    XlDrvSendPage(&so_);
    const DWORD side = LoadSideValues(pdev_).nSheetSide;
    // No page is open now, so the sheet is written directly and bTabSheet stays set until its end
    // escape.
    EXPECT_EQ(Esc(0x30012, {}), 1u);
    EXPECT_EQ(pdev_->bTabSheet, 1);
    Mark(pdev_, 8);
    EXPECT_EQ(Esc(0x30013, {}), 1u);
    EXPECT_EQ(pdev_->bTabSheet, 0);
    EXPECT_EQ(LoadSideValues(pdev_).nSheetSide, side);
    EXPECT_TRUE(EndDoc());
    // Four pages in order: the first with marks 1 and 2, the deferred sheet with 7, the second
    // page with 3, and the direct sheet with 8.
    const std::vector<std::string> want = {"BeginPage", "SetPenWidth", "SetPenWidth", "EndPage",
                                           "BeginPage", "SetPenWidth", "EndPage",
                                           "BeginPage", "SetPenWidth", "EndPage",
                                           "BeginPage", "SetPenWidth", "EndPage"};
    EXPECT_EQ(Only(Ops(), {"BeginPage", "EndPage", "SetPenWidth"}), want);
}

// Brackets left open by a program holding the DC: the job's own store comes back at EndDoc, and what was
// recorded aside or the per-page list go with the PDEV, whether or not their ending escape came.
TEST_F(EscapeTest, TabRecordingsLeftOpenEndWithTheJob) {
    Job().bStopBlankPaper = 1;   // a recorded job: the group borrows the page store's slot
    StartDoc();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 1);
    void* pageBuf = pdev_->pPageBuf;
    ASSERT_NE(pageBuf, nullptr);
    EXPECT_EQ(Esc(0x30004, Name("TABPROC")), 1u);
    // The open group has put its own buffer in the page store's slot. The job's buffer must return
    // there before the job ends, or the end of the job would work on the wrong one.
    EXPECT_NE(pdev_->pPageBuf, pageBuf);
    Mark(pdev_, 2);
    XlDrvSendPage(&so_);
    EXPECT_TRUE(EndDoc());
    EXPECT_EQ(pdev_->pPageBuf, nullptr);
    EXPECT_EQ(LoadTabRecordings(pdev_).fOpen, 0u);
    EXPECT_TRUE(Check().ok) << Check().text();
    // A group end after the job is refused: the store it would give back is gone.
    EXPECT_EQ(Esc(0x30005, Name("TABPROC")), 0u);
    EXPECT_EQ(pdev_->pPageBuf, nullptr);
    Bytes list(126 + 1940, 0);
    // Sets the announced row count to 1 through its low byte, matching the one row given.
    list[34] = 1;
    EXPECT_EQ(Esc(0x2000A, list), 1u);
    EXPECT_EQ(Esc(0x20014, Le<LONG>(1)), 1u);
    // The test ends with a list held and a tab sheet open on purpose: TearDown disables the
    // surface and the PDEV in that state, and both have to be released there.
    EXPECT_EQ(Esc(0x30012, {}), 1u);
    // Disabled without DELETEDC's escape and with a tab sheet recording: the leak checker sees the rest.
}

}  // namespace
