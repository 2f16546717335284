// A running job handed from one PDEV to the next: which state and settings travel, which stay, when the
// sheet in progress breaks, and the user's output values read again from the job owner's hive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/core/job_handover.h"
#include "drender/core/page_commands.h"
#include "drender/core/user_values.h"
#include "drender/core/spool.h"
#include "drender/devmodel/model_state.h"
#include "pxl_check.h"

namespace {

using core_test::BarePdev;
using core_test::Dh;

struct Span { size_t at, cb; };

// Two patterns that differ in every byte, so that each byte tells where it came from.
BYTE OldByte(size_t i) { return BYTE(i * 7 + 1); }
// The two patterns lie 128 apart modulo 256, so they cannot meet at the same index: byte 0 is 1 or
// 129, byte 1 is 8 or 136.
BYTE NewByte(size_t i) { return BYTE(i * 7 + 129); }
// The pattern is indexed by the offset from p, not from `from`, so a byte copied to another offset
// usually shows up as wrong. ExpectTaken counts the same way.
void Fill(void* p, size_t from, size_t to, BYTE (*pattern)(size_t)) {
    for (size_t i = from; i < to; ++i) static_cast<BYTE*>(p)[i] = pattern(i);
}
// Spans are half-open: {56000, 2} covers bytes 56000 and 56001 but not 56002.
bool In(const std::vector<Span>& spans, size_t i) {
    for (const Span& s : spans)
        if (i >= s.at && i < s.at + s.cb) return true;
    return false;
}
// Every byte of [from, to) holds the old pattern inside `taken` and the new one elsewhere; reports the first
// few that do not.
void ExpectTaken(const void* p, size_t from, size_t to, const std::vector<Span>& taken, const char* what) {
    // Five reports per call are enough to locate a wrong field; a whole block gone wrong would
    // otherwise print thousands of lines.
    int reported = 0;
    for (size_t i = from; i < to && reported < 5; ++i) {
        const BYTE got = static_cast<const BYTE*>(p)[i];
        const BYTE want = In(taken, i) ? OldByte(i) : NewByte(i);
        if (got != want) {
            // The unary plus turns the BYTE into an int, so the message shows a number and not a
            // character.
            ADD_FAILURE() << what << " byte " << i << ": " << +got << ", expected the "
                          << (In(taken, i) ? "old" : "new") << " value " << +want;
            ++reported;
        }
    }
}

// These are byte offsets from the start of XlPDEV. A field added, removed or resized ahead of them
// shifts them all, and the table below has to move with them.
constexpr size_t kStateFrom = 55920, kStateTo = 62360;   // the job and page state, up to the end marker
// Bytes of the range that no span names must keep the new PDEV's pattern, so the table checks both
// what travels and what stays. The order of the spans does not matter, since In() searches them
// all.
const std::vector<Span> kJobStateTaken = {
    {56000, 2},  {56004, 4},  {56008, 168},  // cell counter, page open, imposition values
    {56188, 8},  {56200, 4},  {56204, 4},    // JPEG library, recording, fonts per page
    {56208, 44},                             // stores and segment lists
    {56252, 46},                             // side and set-up values to 56,296, the sheet side among them
    {56308, 3},  {56316, 4},  {56344, 32},   // sheet orientation, last tab, tab flags and saved values
    {56320, 16},                             // tab recordings open and the tab sheet put aside
    {56380, 2},  {56382, 27}, {56416, 4},    // page copies, job identifier, cancelled
    {56432, 9},  {59396, 4},  {59752, 8},    // job date, skip replay, copy-protect tile
    {59760, 16},                             // caller code
};

}  // namespace

// Both PDEVs get the whole state range filled with their own pattern, so one transfer shows for
// each byte which side it came from. A state field that is newly handed over needs a span in
// kJobStateTaken, or this test reports its bytes.
TEST(HandOver, TheJobsStateArrivesAndNothingElse) {
    BarePdev from, to;
    Fill(from.p, kStateFrom, kStateTo, OldByte);
    Fill(to.p, kStateFrom, kStateTo, NewByte);
    // The job number is set after the fill, so that the pattern cannot overwrite it.
    to.p->nJobId = 5;   // a PDEV with its own job takes the state only
    TransferJobState(from.p, to.p);
    ExpectTaken(to.p, kStateFrom, kStateTo, kJobStateTaken, "new PDEV");
    // What the new PDEV now owns is gone from the old one, which is disabled next.
    EXPECT_TRUE(from.p->hJpegLib == nullptr);
    // The pointers move instead of being shared: with both PDEVs holding them, disabling the old
    // one would release what the running job still uses.
    EXPECT_TRUE(from.p->pPageBuf == nullptr);
    EXPECT_TRUE(from.p->pJobStore == nullptr);
    EXPECT_EQ(std::vector<BYTE>(from.p->segments, from.p->segments + 28), std::vector<BYTE>(28, 0));
    // Pointer fields such as hJpegLib and pPageBuf now hold pattern bytes in the new PDEV. Both
    // ranges are zeroed before the PDEVs go out of scope, so that no clean-up follows a made-up
    // pointer.
    std::memset(reinterpret_cast<BYTE*>(from.p) + kStateFrom, 0, kStateTo - kStateFrom);
    std::memset(reinterpret_cast<BYTE*>(to.p) + kStateFrom, 0, kStateTo - kStateFrom);
}

// Both private blocks and both sets of device options are filled with patterns, and only the job's
// dialog switch varies. The first group of spans is expected in all three rows, the second only
// when the switch is not zero.
TEST(HandOver, TheDialogsAuthenticationValuesFollowOnlyWhenTheDialogIsOn) {
    const std::vector<Span> always = {
        {17420, 1}, {17422, 162}, {17584, 81}, {17666, 2},   // user kind, name, password and its length
        {12322, 1},                                          // copy protect
    };
    // Offsets and sizes are in bytes of OEMDEV, so a text of 13 characters takes 26 bytes. The
    // gaps between the spans, such as byte 17767, must stay the new PDEV's own.
    const std::vector<Span> dialog = {
        {17668, 26}, {17694, 73}, {17768, 2},                // department name (13 characters), password, length
        {8302, 2}, {8304, 162}, {8466, 18}, {8484, 73}, {8558, 2},   // server, domain, expense code, password
    };
    struct Case { const char* what; SHORT popup; bool dialogTaken; };
    // The row with -1 shows that the switch is compared with zero and not with 1.
    const Case kCases[] = {{"dialog off", 0, false}, {"dialog on", 1, true}, {"dialog on, other value", -1, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        BarePdev from, to;
        to.p->nJobId = 5;
        Fill(&from.p->dmState.dm.oem, 0, sizeof(OEMDEV), OldByte);
        Fill(&to.p->dmState.dm.oem, 0, sizeof(OEMDEV), NewByte);
        BYTE* oldOptions = JobDevOption(from.p);
        Fill(oldOptions, 0, devmodel::kDevOptionSize, OldByte);
        Fill(JobDevOption(to.p), 0, devmodel::kDevOptionSize, NewByte);
        // The switch is a SHORT at byte 15244 of the device options. It is written after the fill,
        // which would overwrite it, and only on the old side: the new PDEV's pattern is not zero
        // there, so "dialog off" passes only if the job's value decides.
        std::memcpy(oldOptions + 15244, &c.popup, sizeof c.popup);
        TransferJobState(from.p, to.p);
        std::vector<Span> taken = always;
        if (c.dialogTaken) taken.insert(taken.end(), dialog.begin(), dialog.end());
        ExpectTaken(&to.p->dmState.dm.oem, 0, sizeof(OEMDEV), taken, "private block");
        // The device options are expected to arrive whole in all three rows, although the new PDEV
        // has a job of its own and keeps most of its private block.
        EXPECT_EQ(std::memcmp(JobDevOption(to.p), oldOptions, devmodel::kDevOptionSize), 0) << "device options";
    }
}

// A merge needs two things: the new PDEV has no job number yet and the job header is already out.
// The rows take away one of them at a time, and then just the user's authentication values and the
// copy-protect byte may arrive.
TEST(HandOver, APdevJoiningTheJobKeepsTheJobsSettingsAndTakesOnlyItsPageLevelOnes) {
    auto at = [](size_t off, size_t cb) { return Span{off, cb}; };
    // Offsets of the page-level fields; the printer handle stays the new PDEV's own.
    const std::vector<Span> ownFields = {
        at(74, 2),    at(76, 4),    at(104, 2),   at(106, 4),  at(130, 2),  at(128, 2),  at(72, 1),  at(126, 2),
        at(9612, 1),  at(9613, 1),  at(9614, 1),  at(9615, 1), at(9616, 2), at(9618, 2), at(9620, 2),
        at(9622, 2),  at(9624, 1),  at(8563, 1),  at(8564, 1), at(8565, 1), at(8567, 1), at(9596, 1),
        at(8569, 1),  at(9625, 1),  at(9626, 1),  at(11836, 1), at(11838, 2), at(11840, 449),
        at(64, 8),
    };
    struct Case { const char* what; LONG newJobId; bool headerDone; bool merged; };
    const Case kCases[] = {
        {"joins after the header", 0, true, true},
        {"before the header nothing merges", 0, false, false},
        {"a PDEV with a job of its own keeps its settings", 7, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        BarePdev from, to;
        to.p->nJobId = c.newJobId;
        SetJobHeaderDone(from.p, c.headerDone);
        Fill(&from.p->dmState.dm.oem, 0, sizeof(OEMDEV), OldByte);
        Fill(&to.p->dmState.dm.oem, 0, sizeof(OEMDEV), NewByte);
        TransferJobState(from.p, to.p);
        const std::vector<Span> authAndCopyProtect = {{17420, 1}, {17422, 162}, {17584, 81}, {17666, 2}, {12322, 1}};
        if (c.merged) {
            // Everything is the job's except the page-level fields: mark those as "new" and the rest "old".
            std::vector<Span> taken;
            size_t pos = 0;
            std::vector<bool> own(sizeof(OEMDEV), false);
            for (const Span& s : ownFields)
                for (size_t i = s.at; i < s.at + s.cb; ++i) own[i] = true;
            // The flags are turned into runs, and the runs not marked as own become the spans
            // expected from the job. Bytes 0 to 63 give {0, 64}, bytes 64 to 72 are own and
            // skipped, byte 73 gives {73, 1}. A run has at least one byte, so the loop moves on
            // each time.
            while (pos < sizeof(OEMDEV)) {
                size_t end = pos;
                while (end < sizeof(OEMDEV) && own[end] == own[pos]) ++end;
                if (!own[pos]) taken.push_back({pos, end - pos});
                pos = end;
            }
            ExpectTaken(&to.p->dmState.dm.oem, 0, sizeof(OEMDEV), taken, "private block");
        } else {
            ExpectTaken(&to.p->dmState.dm.oem, 0, sizeof(OEMDEV), authAndCopyProtect, "private block");
        }
    }
}

// The comparison works on classes and not on raw values: the N-up code counts only with its switch
// on, layouts 1 and 3 form one class and 0 and 2 another, and booklet orders pair up as 1 with 3
// and 2 with 4. Two set-ups whose values differ inside a class can therefore share a sheet.
TEST(HandOver, ImpositionDiffersByNupCodeLayoutClassAndBookletOrderClass) {
    struct Case { const char* what; BYTE bNup0, nNup0, layout0, order0, bNup1, nNup1, layout1, order1; BOOL differs; };
    const Case kCases[] = {
        {"same everything", 1, 2, 0, 1, 1, 2, 0, 1, FALSE},
        {"another N-up", 1, 2, 0, 1, 1, 3, 0, 1, TRUE},
        {"N-up switched off", 1, 2, 0, 1, 0, 2, 0, 1, TRUE},
        {"N-up code without the switch counts as none", 0, 5, 0, 1, 0, 2, 0, 1, FALSE},
        {"layout 1 and 3 share a class", 0, 0, 1, 0, 0, 0, 3, 0, FALSE},
        {"layout 0 and 2 share a class", 0, 0, 2, 0, 0, 0, 0, 0, FALSE},
        {"layout 1 and 2 do not", 0, 0, 1, 0, 0, 0, 2, 0, TRUE},
        {"layout 4 matches only itself", 0, 0, 4, 0, 0, 0, 4, 0, FALSE},
        {"layout 4 and 5 differ", 0, 0, 4, 0, 0, 0, 5, 0, TRUE},
        {"layout 4 and 0 differ", 0, 0, 4, 0, 0, 0, 0, 0, TRUE},
        {"booklet order 1 and 3 share a class", 0, 0, 0, 1, 0, 0, 0, 3, FALSE},
        {"booklet order 2 and 4 share a class", 0, 0, 0, 4, 0, 0, 0, 2, FALSE},
        {"booklet order 1 and 2 do not", 0, 0, 0, 1, 0, 0, 0, 2, TRUE},
        {"no booklet order on both sides", 0, 0, 0, 0, 0, 0, 0, 0, FALSE},
        {"no booklet order and order 1", 0, 0, 0, 0, 0, 0, 0, 1, TRUE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // make_unique zeroes the records, so they can differ only in the four fields set below. It
        // also keeps two blocks of many kilobytes off the stack.
        auto a = std::make_unique<OEMDEV>(), b = std::make_unique<OEMDEV>();
        a->bNup = c.bNup0, a->nNup = c.nNup0, a->nPageLayout = c.layout0, a->nBookletOrder = c.order0;
        b->bNup = c.bNup1, b->nNup = c.nNup1, b->nPageLayout = c.layout1, b->nBookletOrder = c.order1;
        EXPECT_EQ(ImpositionDiffers(*a, *b), c.differs);
    }
}

// Each row starts from a side total of 10 and three copies, so a side that is closed or left blank
// adds 3. A tray change after side 3 skips the back: side 4, total 13. A partly filled 4-up sheet
// loses two sides: side 6, total 16. While the job is recording, the cell counter may drop to 0
// but no sides are counted.
TEST(HandOver, TheSheetBreaksOnlyWhereTheNewSetUpNeedsIt) {
    struct Case {
        const char* what;
        BYTE nup;            // N-up code of both (0: the driver does not impose)
        BYTE newNup;
        SHORT newTray;       // the old tray is 1
        BYTE duplexSeen;     // of the last page: 1 one-sided, 2 two-sided
        LONG recording;
        LONG newJobId;
        WORD cells;          // pages on the sheet in progress
        DWORD side;          // sheet side counter before
        // After:
        WORD cellsAfter;
        DWORD sideAfter, totalAfter;
        LONG settingsChanged;
        bool endPageWritten;
        LONG pageOpenAfter;
    };
    // A cell count of 4 on a 4-up sheet means that the sheet is full, so those rows count as the
    // start of a sheet and no end of page is written. Counts of 2 and 3 are the partly filled
    // ones.
    const Case kCases[] = {
        {"1-up, same set-up", 0, 0, 1, 2, 0, 0, 0, 3, 0, 3, 10, 0, false, 1},
        {"1-up, other tray before a back side", 0, 0, 2, 2, 0, 0, 0, 3, 0, 4, 13, 0, false, 1},
        {"1-up, other tray before a front side", 0, 0, 2, 2, 0, 0, 0, 4, 0, 4, 10, 1, false, 1},
        {"4-up, same set-up keeps filling the sheet", 2, 2, 1, 2, 0, 0, 2, 4, 2, 4, 10, 0, false, 1},
        {"4-up, other tray at the sheet's start", 2, 2, 2, 2, 0, 0, 4, 4, 0, 4, 10, 1, false, 1},
        {"4-up, other tray at the start before a back side", 2, 2, 2, 2, 0, 0, 4, 3, 0, 4, 13, 0, false, 1},
        {"4-up to 2-up at the sheet's start", 2, 1, 1, 2, 0, 0, 0, 4, 0, 4, 10, 0, false, 1},
        // The old PDEV ends the sheet (one-sided: two sides) and the next page starts a sheet of its own.
        {"4-up, other tray on a partly filled one-sided sheet", 2, 2, 2, 1, 0, 0, 2, 4, 0, 6, 16, 1, true, 0},
        // Two-sided: the sheet ends on its front; the back is left blank for the other tray.
        {"4-up, other tray on a partly filled two-sided sheet", 2, 2, 2, 2, 0, 0, 2, 4, 0, 6, 16, 0, true, 0},
        {"4-up to 2-up on a partly filled sheet", 2, 1, 1, 2, 0, 0, 3, 4, 0, 5, 13, 0, true, 0},
        {"recording, 4-up, other tray", 2, 2, 2, 2, 1, 0, 3, 4, 0, 4, 10, 0, false, 1},
        {"recording, 4-up, same set-up", 2, 2, 1, 2, 1, 0, 3, 4, 3, 4, 10, 0, false, 1},
        {"recording, 1-up, other tray", 0, 0, 2, 2, 1, 0, 0, 3, 0, 3, 10, 0, false, 1},
        {"a PDEV with its own job breaks nothing", 2, 2, 2, 2, 0, 9, 2, 3, 2, 3, 10, 0, false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        BarePdev from, to;
        for (XlPDEV* p : {from.p, to.p}) {
            OEMDEV& oem = JobOem(p);
            // The switch follows from the code, so a row with code 0 has imposition off. The tray
            // and the N-up code are the only settings in which the two PDEVs differ here.
            oem.bNup = p == from.p ? c.nup != 0 : c.newNup != 0;
            oem.nNup = p == from.p ? c.nup : c.newNup;
            oem.nDefaultSource = p == from.p ? 1 : c.newTray;
            oem.nDuplex = 2;
            oem.nCopies = 3;
        }
        to.p->nJobId = c.newJobId;
        from.p->nCellCounter = c.cells;
        // The page is open before the hand-over. It is closed afterwards only in the rows where
        // the old PDEV had to end a partly filled sheet.
        from.p->bPageOpen = 1;
        from.p->bRecording = c.recording;
        XlSideValues side{};
        side.nSheetSide = c.side;
        side.dwSideTotal = 10;
        side.byLastDuplexSeen = c.duplexSeen;
        StoreSideValues(from.p, side);
        // With the header done, a new PDEV without a job number takes the merge path, and its tray
        // and N-up values are weighed against the job's.
        SetJobHeaderDone(from.p, TRUE);
        TransferJobState(from.p, to.p);
        const XlSideValues after = LoadSideValues(to.p);
        // EXPECT_EQ takes its arguments by reference, which a field of a packed record cannot be
        // bound to. The unary plus passes a plain value instead.
        EXPECT_EQ(+to.p->nCellCounter, +c.cellsAfter);
        EXPECT_EQ(after.nSheetSide, c.sideAfter);
        EXPECT_EQ(after.dwSideTotal, c.totalAfter);
        EXPECT_EQ(+to.p->bSettingsChanged, c.settingsChanged);
        // The end of the page belongs to the old PDEV's page, so its bytes must be in the old
        // spool buffer; the check on the new buffer below is the other half of this rule.
        EXPECT_EQ(+from.p->cbSpoolFill != 0, c.endPageWritten);
        EXPECT_EQ(+to.p->bPageOpen, c.pageOpenAfter);
        EXPECT_EQ(+to.p->cbSpoolFill, 0u) << "the new PDEV writes nothing at the hand-over";
    }
}

namespace {

// Gives the text form of the token's user, which names that user's hive under HKEY_USERS. The
// token stays with the caller, who closes it. The 256 bytes hold a TOKEN_USER with the longest
// SID, which is 68 bytes.
std::u16string SidOf(HANDLE token) {
    std::vector<BYTE> info(256);
    DWORD need = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, info.data(), DWORD(info.size()), &need));
    LPWSTR text = nullptr;
    EXPECT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid, &text));
    std::u16string sid = text ? text : u"";
    // ConvertSidToStringSidW allocates the text with LocalAlloc, so it is released here, after it
    // has been copied. LocalFree accepts null if the call failed.
    LocalFree(text);
    return sid;
}

std::u16string OwnSid() {
    HANDLE token = nullptr;
    // The value -1 is the pseudo handle of the current process and needs no closing; the token
    // opened from it does. The process token is used on purpose, since it names the same user
    // while the thread is impersonating.
    EXPECT_TRUE(OpenProcessToken(reinterpret_cast<HANDLE>(LONG_PTR(-1)), TOKEN_QUERY, &token));
    const std::u16string sid = SidOf(token);
    CloseHandle(token);
    return sid;
}

// Holds the two PDEVs of a hand-over and reads and writes the user's stored values. TearDown
// disables whatever old_ and new_ still point to, so a test that disables them itself must set
// both to null or they would be disabled twice.
class HandOverQueueTest : public core_test::QueueTest {
protected:
    void TearDown() override {
        for (XlPDEV* p : {old_, new_})
            if (p) XlDrvDisablePDEV(Dh(p));
        QueueTest::TearDown();
    }
    void EnableBoth() {
        old_ = Enable();
        new_ = Enable();
        ASSERT_NE(old_, nullptr);
        ASSERT_NE(new_, nullptr);
    }
    // The user's printer key as the settings pages write it.
    std::u16string UserKey(const std::u16string& sid, const char16_t* sub) const {
        // The path starts with the SID and is used under HKEY_USERS, so a test can reach the hive
        // of another user as easily as its own.
        return sid + u"\\Software\\" + devmodel::VendorWord() + u"\\Varnel PCL XL\\Core\\" + sub;
    }
    void Put(const std::u16string& path, const char16_t* name, DWORD type, const void* data, DWORD cb) {
        HKEY k = nullptr;
        // Opens the key if it exists and creates it otherwise. A failed ASSERT leaves only this
        // helper; the test that called it goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
        EXPECT_EQ(RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), cb), 0);
        RegCloseKey(k);
    }
    void PutText(const std::u16string& path, const char16_t* name, const std::u16string& text) {
        // The size is in bytes and includes the closing zero, so u"0042" takes 10 bytes and an
        // empty text 2.
        Put(path, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(WCHAR)));
    }
    // The stored value, or nothing when it is missing.
    std::vector<BYTE> Get(const std::u16string& path, const char16_t* name, DWORD* type) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_READ, &k) != 0) return {};
        // A value of more than 600 bytes makes the query fail and so looks like a missing one. On
        // success cb holds the real size, to which the buffer is cut.
        std::vector<BYTE> data(600);
        DWORD cb = DWORD(data.size());
        const LSTATUS e = RegQueryValueExW(k, name, nullptr, type, data.data(), &cb);
        RegCloseKey(k);
        if (e != 0) return {};
        data.resize(cb);
        return data;
    }
    // Text fields of the packed records are read and written bytewise.
    static std::u16string Text(const void* field, size_t cch) {
        std::u16string s;
        // Stops at the first zero or after cch characters, so a field filled to its last character
        // is read without running past it. The copy through memcpy allows for fields at odd
        // addresses.
        for (size_t i = 0; i < cch; ++i) {
            WCHAR ch;
            std::memcpy(&ch, static_cast<const BYTE*>(field) + i * sizeof ch, sizeof ch);
            if (!ch) break;
            s += ch;
        }
        return s;
    }
    static void SetField(void* field, size_t cch, const std::u16string& text) {
        // The field is cleared first and at most cch - 1 characters are copied, so it ends in a
        // zero and keeps nothing of a longer earlier text. A field of 31 takes 30 characters.
        std::memset(field, 0, cch * sizeof(WCHAR));
        std::memcpy(field, text.c_str(), std::min(text.size(), cch - 1) * sizeof(WCHAR));
    }
    XlPDEV* old_ = nullptr;
    XlPDEV* new_ = nullptr;
};

}  // namespace

// The values are stored after both PDEVs have been enabled, so they can reach the new one only
// through the reset. This fails if the hive is read at enabling alone.
TEST_F(HandOverQueueTest, TheNewPdevReadsTheUsersOutputValuesAgain) {
    EnableBoth();
    const std::u16string sid = OwnSid();
    const BYTE method = 7;
    Put(UserKey(sid, u"OutputMethod"), u"OutputMethodValue", REG_BINARY, &method, 1);   // as the pages store it
    PutText(UserKey(sid, u"BoxFileName"), u"BoxFileNameValue", u"Quarterly report");
    PutText(UserKey(sid, u"BoxNumber"), u"BoxNumberValue", u"0042");
    ASSERT_TRUE(XlDrvResetPDEV(Dh(old_), Dh(new_)));
    const OEMDEV& oem = JobOem(new_);
    EXPECT_EQ(+oem.nOutputMethod, 7);
    EXPECT_EQ(Text(oem.szBoxFileName, 31), u"Quarterly report");
    EXPECT_EQ(Text(oem.szBoxNumber, 17), u"0042");
}

// Each row stores a method and a file name and checks whether they replace the 9 and "Kept" set
// beforehand. A refused value leaves the field as it was, and one refused value does not stop the
// other from being read.
TEST_F(HandOverQueueTest, StoredValuesOfEveryFormAreReadOrLeftAlone) {
    struct Case {
        const char* what;
        DWORD methodType;
        std::vector<BYTE> method;
        std::u16string fileName;
        int methodAfter;
        std::u16string fileNameAfter;
    };
    const std::u16string tooLong(40, u'x');
    // The bytes 05 01 00 00 are the DWORD 0x105, whose low byte is 5. The REG_SZ row has four
    // bytes and would fit by size, so only its type can refuse it. Thirty characters and the
    // closing zero just fill the field of 31, while forty do not fit.
    const Case kCases[] = {
        {"a DWORD gives its low byte", REG_DWORD, {0x05, 0x01, 0, 0}, u"Name", 5, u"Name"},
        {"a one-byte value", REG_BINARY, {0x13}, u"", 0x13, u""},
        {"a value longer than a DWORD is refused", REG_BINARY, {1, 2, 3, 4, 5}, u"Name", 9, u"Name"},
        {"a text of the wrong type is refused", REG_SZ, {'3', 0, 0, 0}, u"Name", 9, u"Name"},
        {"a name longer than the field is refused", REG_BINARY, {2}, tooLong, 2, u"Kept"},
        {"thirty characters fit", REG_BINARY, {2}, std::u16string(30, u'y'), 2, std::u16string(30, u'y')},
    };
    const std::u16string sid = OwnSid();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EnableBoth();
        Put(UserKey(sid, u"OutputMethod"), u"OutputMethodValue", c.methodType, c.method.data(), DWORD(c.method.size()));
        PutText(UserKey(sid, u"BoxFileName"), u"BoxFileNameValue", c.fileName);
        JobOem(new_).nOutputMethod = 9;
        SetField(JobOem(new_).szBoxFileName, 31, u"Kept");
        new_->nJobId = 3;   // keeps its own settings, so the value before the read is the one set here
        ASSERT_TRUE(XlDrvResetPDEV(Dh(old_), Dh(new_)));
        EXPECT_EQ(+JobOem(new_).nOutputMethod, c.methodAfter);
        EXPECT_EQ(Text(JobOem(new_).szBoxFileName, 31), c.fileNameAfter);
        // A new pair is made for the next row, so this one is disabled here. The pointers are
        // cleared because TearDown would disable them again.
        XlDrvDisablePDEV(Dh(old_));
        XlDrvDisablePDEV(Dh(new_));
        old_ = new_ = nullptr;
    }
}

// A missing key counts as "nothing chosen": the fields lose the values they had from the settings,
// 3 becomes 0 and the texts become empty, and the same defaults are written to the hive.
TEST_F(HandOverQueueTest, MissingKeysAreCreatedWithZeroAndEmptyTexts) {
    EnableBoth();
    const std::u16string sid = OwnSid();
    // The queue's set-up at installation read the user's store and left its keys; here they are missing.
    for (const char16_t* sub : {u"OutputMethod", u"BoxFileName", u"BoxNumber"}) RegDeleteKeyW(HKEY_USERS, UserKey(sid, sub).c_str());
    JobOem(new_).nOutputMethod = 3;
    SetField(JobOem(new_).szBoxFileName, 31, u"From the settings");
    SetField(JobOem(new_).szBoxNumber, 17, u"77");
    new_->nJobId = 3;
    ASSERT_TRUE(XlDrvResetPDEV(Dh(old_), Dh(new_)));
    EXPECT_EQ(+JobOem(new_).nOutputMethod, 0);
    EXPECT_EQ(Text(JobOem(new_).szBoxFileName, 31), u"");
    EXPECT_EQ(Text(JobOem(new_).szBoxNumber, 17), u"");
    // Stored in the form the settings pages read back: one byte, and empty strings.
    DWORD type = 0;
    EXPECT_EQ(Get(UserKey(sid, u"OutputMethod"), u"OutputMethodValue", &type), std::vector<BYTE>{0});
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(Get(UserKey(sid, u"BoxFileName"), u"BoxFileNameValue", &type), std::vector<BYTE>(2, 0));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(Get(UserKey(sid, u"BoxNumber"), u"BoxNumberValue", &type), std::vector<BYTE>(2, 0));
}

// Here the key exists but is empty, which is treated unlike a missing key: the setting of 3 stays
// and nothing is written to the hive.
TEST_F(HandOverQueueTest, AKeyWithoutItsValueIsNotFilledIn) {
    EnableBoth();
    const std::u16string sid = OwnSid();
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, UserKey(sid, u"OutputMethod").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr), 0);
    RegCloseKey(k);
    JobOem(new_).nOutputMethod = 3;
    new_->nJobId = 3;
    ASSERT_TRUE(XlDrvResetPDEV(Dh(old_), Dh(new_)));
    EXPECT_EQ(+JobOem(new_).nOutputMethod, 3);
    DWORD type = 0;
    EXPECT_TRUE(Get(UserKey(sid, u"OutputMethod"), u"OutputMethodValue", &type).empty());
}

// Different values are stored for the process's user (4) and the client (8), so the result tells
// whose hive was read.
TEST_F(HandOverQueueTest, UnderImpersonationTheClientsValuesAreRead) {
    EnableBoth();
    HANDLE lookup = PlatCreateUserToken(u"visitor");
    ASSERT_NE(lookup, nullptr);
    const std::u16string client = SidOf(lookup);
    CloseHandle(lookup);
    ASSERT_NE(client, OwnSid());
    const BYTE mine = 4, theirs = 8;
    Put(UserKey(OwnSid(), u"OutputMethod"), u"OutputMethodValue", REG_BINARY, &mine, 1);
    Put(UserKey(client, u"OutputMethod"), u"OutputMethodValue", REG_BINARY, &theirs, 1);
    PutText(UserKey(client, u"BoxNumber"), u"BoxNumberValue", u"client");
    ASSERT_TRUE(ImpersonatePrinterClient(PlatCreateUserToken(u"visitor")));
    // The result is kept and checked only after reverting, because a failed ASSERT here would
    // leave the test with the thread still impersonating. RevertToPrinterSelf returns the client's
    // token, which is closed at once.
    const BOOL ok = XlDrvResetPDEV(Dh(old_), Dh(new_));
    CloseHandle(RevertToPrinterSelf());
    ASSERT_TRUE(ok);
    EXPECT_EQ(+JobOem(new_).nOutputMethod, 8);
    EXPECT_EQ(Text(JobOem(new_).szBoxNumber, 17), u"client");
}

// The identity moves only if the old PDEV has a last job number and the new one has none. The last
// job number, document name, page count and header flag move in all three rows, so even the new
// PDEV's 13 is replaced by 12.
TEST_F(HandOverQueueTest, TheResetCarriesTheDocumentAndTheSecurePrintIdentity) {
    struct Case { const char* what; LONG oldLastJob, newLastJob; bool identityTaken; };
    const Case kCases[] = {
        {"a running job's identity follows", 12, 0, true},
        {"no job yet", 0, 0, false},
        {"the new PDEV has a job of its own", 12, 13, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EnableBoth();
        SetField(JobOem(old_).szSecurePrintID, 17, u"1234");
        SetField(JobOem(new_).szSecurePrintID, 17, u"9999");
        JobOem(old_).szSecurePrintPass[0] = 'C';
        JobOem(old_).nSecurePrintPassLen = 1;
        old_->nLastJobId = c.oldLastJob;
        new_->nLastJobId = c.newLastJob;
        // With a job number of its own the new PDEV does not take the merged settings, so the
        // identity can arrive only by the rule under test.
        new_->nJobId = 3;
        SetField(old_->szDocName, 260, u"Report");
        old_->nPagesDoc = 4;
        SetJobHeaderDone(old_, TRUE);
        int list = 0;
        old_->pInterSheetList = &list;
        ASSERT_TRUE(XlDrvResetPDEV(Dh(old_), Dh(new_)));
        EXPECT_EQ(Text(JobOem(new_).szSecurePrintID, 17), c.identityTaken ? u"1234" : u"9999");
        EXPECT_EQ(JobOem(new_).szSecurePrintPass[0], c.identityTaken ? 'C' : 0);
        EXPECT_EQ(+JobOem(new_).nSecurePrintPassLen, c.identityTaken ? 1 : 0);
        EXPECT_EQ(+new_->nLastJobId, c.oldLastJob);
        EXPECT_EQ(Text(new_->szDocName, 260), u"Report");
        EXPECT_EQ(+new_->nPagesDoc, 4);
        EXPECT_TRUE(IsJobHeaderDone(new_));
        // The per-page list is freed once, through the PDEV that now has it.
        EXPECT_TRUE(new_->pInterSheetList == &list);
        EXPECT_TRUE(old_->pInterSheetList == nullptr);
        // The list is a local variable standing in for an allocated one, so it must be unhooked
        // before the PDEV that holds it is disabled and tries to free it.
        new_->pInterSheetList = nullptr;
        XlDrvDisablePDEV(Dh(old_));
        XlDrvDisablePDEV(Dh(new_));
        old_ = new_ = nullptr;
    }
}

// The new PDEV has no job number and the header is done, so the merge runs through the whole
// reset. Copies belong to the job and become 3; the tray belongs to the page and stays 2.
TEST_F(HandOverQueueTest, AJoiningPdevPrintsWithTheJobsCopiesAndItsOwnTray) {
    EnableBoth();
    JobOem(old_).nCopies = 3;
    JobOem(old_).nDefaultSource = 1;
    JobOem(new_).nCopies = 1;
    JobOem(new_).nDefaultSource = 2;
    SetJobHeaderDone(old_, TRUE);
    ASSERT_TRUE(XlDrvResetPDEV(Dh(old_), Dh(new_)));
    EXPECT_EQ(+JobOem(new_).nCopies, 3);
    EXPECT_EQ(+JobOem(new_).nDefaultSource, 2);
    EXPECT_EQ(+new_->bSettingsChanged, 1) << "another tray is another sheet";
}

// A transfer clears the pointers of the PDEV it takes from, so handing one to itself would lose
// them. The call must refuse before it touches anything.
TEST_F(HandOverQueueTest, APdevIsNotHandedToItself) {
    EnableBoth();
    int list = 0;
    old_->pInterSheetList = &list;
    old_->bRecording = 1;
    // Clears an error left by an earlier call, so the code checked below can only come from this
    // reset.
    SetLastError(0);
    EXPECT_FALSE(XlDrvResetPDEV(Dh(old_), Dh(old_)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(old_->pInterSheetList == &list) << "the PDEV keeps what it has";
    old_->pInterSheetList = nullptr;
}

namespace {

// The writer lambda captures nothing and so reaches this buffer as a global. It outlives a single
// case and is cleared at the start of the next.
std::string g_wire;   // what the spooler received

// A job printed through two PDEVs: the first prints some pages, then a reset hands the job to the second.
class HandOverJobTest : public core_test::QueueTest {
protected:
    struct Device {
        HDEV hdev = nullptr;
        XlPDEV* pdev = nullptr;
        // The surface object the page calls receive; Open() ties it to the PDEV through dhpdev.
        SURFOBJ so{};
        bool surface = false;
    };
    void TearDown() override {
        // The devices are closed while the test's writer is still in place, so anything written on
        // closing does not go to the real spooler.
        for (Device* d : {&old_, &new_}) Close(d);
        SetSpoolWriterForTest(nullptr);
        QueueTest::TearDown();
    }
    // Follows the order GDI uses: the PDEV is enabled, told its device handle, and only then given
    // a surface. A failed ASSERT leaves the Device partly filled, which Close() can handle.
    void Open(Device* d) {
        DRVENABLEDATA ded{};
        d->hdev = EngHostCreateDevice(&ded);
        d->pdev = Enable();
        ASSERT_NE(d->pdev, nullptr);
        EngHostSetDevicePdev(d->hdev, Dh(d->pdev));
        XlDrvCompletePDEV(Dh(d->pdev), d->hdev);
        ASSERT_NE(XlDrvEnableSurface(Dh(d->pdev)), nullptr);
        d->surface = true;
        d->so.dhpdev = Dh(d->pdev);
    }
    // Undoes Open() in reverse and skips steps that were not reached. The reset at the end makes a
    // second call do nothing, so TearDown can run after a test has closed its devices.
    void Close(Device* d) {
        if (d->pdev) {
            if (d->surface) XlDrvDisableSurface(Dh(d->pdev));
            XlDrvDisablePDEV(Dh(d->pdev));
        }
        if (d->hdev) EngHostDeleteDevice(d->hdev);
        *d = Device{};
    }
    static void Pages(Device* d, int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(XlDrvStartPage(&d->so));
            ASSERT_TRUE(XlDrvSendPage(&d->so));
        }
    }
    Device old_, new_;
};

}  // namespace

// Four pages are printed on a four-up set-up, two through each PDEV. With the same tray they share
// one sheet; with another tray the first two are closed off and the other two start a second
// sheet, which gives two BeginPage and two EndPage operators.
TEST_F(HandOverJobTest, AResetKeepsFillingTheImposedSheetUnlessTheSetUpChanges) {
    struct Case { const char* what; SHORT newTray; size_t sheets; };
    const Case kCases[] = {
        {"same paper, tray, duplex and binding: one four-up sheet", 0, 1},
        {"another tray: the sheet is finished first", 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_wire.clear();
        SetSpoolWriterForTest([](HANDLE, LPVOID pv, DWORD cb, LPDWORD done) -> BOOL {
            // The writer reports the full count as written, so the driver sees no short write and
            // does not send bytes twice.
            g_wire.append(static_cast<const char*>(pv), cb);
            *done = cb;
            return TRUE;
        });
        Open(&old_);
        OEMDEV& first = JobOem(old_.pdev);
        first.bNup = 1;
        first.nNup = 2;
        const SHORT tray = first.nDefaultSource;
        DOC_INFO_1W di{const_cast<LPWSTR>(u"Job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di));
        ASSERT_NE(job, 0u);
        ASSERT_TRUE(XlDrvStartDoc(&old_.so, const_cast<LPWSTR>(u"Job"), job));
        Pages(&old_, 2);
        Open(&new_);
        OEMDEV& second = JobOem(new_.pdev);
        second.bNup = 1;
        second.nNup = 2;
        // The tray is set relative to the default one read from the first PDEV, so the rows differ
        // only in whether it changes, whatever the default is.
        second.nDefaultSource = SHORT(tray + c.newTray);
        ASSERT_TRUE(XlDrvResetPDEV(Dh(old_.pdev), Dh(new_.pdev)));
        // The old device goes while the job is still running. The remaining pages then print only
        // if the new PDEV really owns what the job needs.
        Close(&old_);
        Pages(&new_, 2);
        ASSERT_TRUE(XlDrvEndDoc(&new_.so, 0));
        ASSERT_TRUE(EndDocPrinter(printer_));
        Close(&new_);
        SetSpoolWriterForTest(nullptr);
        const pclxl::Report report = pclxl::check_job(reinterpret_cast<const uint8_t*>(g_wire.data()), g_wire.size());
        EXPECT_TRUE(report.ok) << report.text();
        size_t begins = 0, ends = 0, headers = 0;
        for (const pclxl::Operator& op : report.ops) {
            // An operator without a table row counts as an empty name and matches none of the
            // three. The comparisons add 0 or 1.
            const std::string name = op.row ? op.row->name : "";
            begins += name == "BeginPage";
            ends += name == "EndPage";
            headers += name == "BeginSession";
        }
        EXPECT_EQ(headers, 1u) << "the job goes on: no second header";
        EXPECT_EQ(begins, c.sheets) << report.text();
        EXPECT_EQ(ends, c.sheets);
    }
}
