// The spool buffer: gathering below the capacity, large writes straight through, partial and failed
// writes of the spooler, cancelled jobs, and the order and count of the bytes on the wire.
#include <cstring>
#include <vector>

#include "core_fixture.h"
#include "drender/core/spool.h"

namespace {

using core_test::BarePdev;

// The spooler as a script: each call takes at most `chunk` bytes (0: all), call number `failAt` fails,
// call number `zeroAt` reports success with nothing taken.
struct Script {
    DWORD chunk = 0;
    int failAt = 0;
    int zeroAt = 0;
    std::vector<DWORD> offered;
    std::string wire;
};
// The writer hook carries no context argument, so Recorder reaches the running test's script
// through this pointer. SetUp points it at the fixture's member and TearDown clears it, after the
// hook itself has been removed.
Script* g_script = nullptr;

BOOL Recorder(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    Script& s = *g_script;
    // Recorded before the scripted outcome is applied, so failed and empty calls count too.
    // Numbering starts at 1, which is why a failAt or zeroAt of 0 never matches.
    s.offered.push_back(cbBuf);
    const int call = int(s.offered.size());
    *pcWritten = 0;
    if (call == s.failAt) return FALSE;
    if (call == s.zeroAt) return TRUE;
    const DWORD n = s.chunk && s.chunk < cbBuf ? s.chunk : cbBuf;
    s.wire.append(static_cast<const char*>(pBuf), n);
    *pcWritten = n;
    return TRUE;
}

class SpoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = &script_;
        SetSpoolWriterForTest(Recorder);
    }
    void TearDown() override {
        SetSpoolWriterForTest(nullptr);
        g_script = nullptr;
    }
    // Adds the bytes to sent_ whether or not the write is accepted, so comparing the wire with
    // sent_ makes sense only in tests where every Put succeeds.
    BOOL Put(size_t n, char c = 'x') {
        const std::string bytes(n, c);
        sent_ += bytes;
        return XlWriteBytes(pdev_.p, bytes.data(), DWORD(n));
    }
    Script script_;
    BarePdev pdev_;
    std::string sent_;
};

}  // namespace

TEST_F(SpoolTest, GathersBelowTheCapacityAndFlushesBeforeItFills) {
    for (int i = 0; i < 511; ++i) ASSERT_TRUE(Put(1));
    EXPECT_TRUE(script_.offered.empty());
    EXPECT_EQ(pdev_.p->cbSpoolFill, 511u);
    ASSERT_TRUE(Put(1, 'y'));   // the 512th byte sends the 511 before it is kept
    EXPECT_EQ(script_.offered, std::vector<DWORD>{511});
    EXPECT_EQ(pdev_.p->cbSpoolFill, 1u);
    ASSERT_TRUE(FlushSpool(pdev_.p));
    EXPECT_EQ(script_.wire, sent_);
    EXPECT_EQ(pdev_.p->fJobState, DWORD(JOB_BYTES_SENT));
}

TEST_F(SpoolTest, LargeWritesGoStraightThroughAfterWhatIsWaiting) {
    // `calls` lists the sizes offered before the final flush, and `fill` is what is still waiting
    // at that moment. With 200 waiting, 311 more makes 511 and stays in the buffer, while 312
    // would make 512, so the 200 go out and the 312 are kept.
    struct Case { const char* what; std::vector<size_t> writes; std::vector<DWORD> calls; DWORD fill; };
    const Case kCases[] = {
        {"513 with 10 waiting", {10, 513}, {10, 513}, 0},
        {"exactly the capacity with nothing waiting", {512}, {512}, 0},
        {"exactly the capacity with 3 waiting", {3, 512}, {3, 512}, 0},
        {"one short of the capacity", {511}, {}, 511},
        {"a write that just fits after others", {200, 311}, {}, 511},
        {"a write that reaches the capacity with others", {200, 312}, {200}, 312},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        script_ = Script{};
        sent_.clear();
        // All rows share one PDEV, so the fill and the job state left by the previous row are
        // cleared first.
        pdev_.p->cbSpoolFill = 0;
        pdev_.p->fJobState = 0;
        char fill = 'a';
        // Each write gets its own letter, so waiting bytes sent after a large write instead of
        // before it would make the wire differ from sent_.
        for (size_t n : c.writes) ASSERT_TRUE(Put(n, fill++));
        EXPECT_EQ(script_.offered, c.calls);
        EXPECT_EQ(pdev_.p->cbSpoolFill, c.fill);
        EXPECT_LT(pdev_.p->cbSpoolFill, pdev_.p->cbSpoolCap);
        ASSERT_TRUE(FlushSpool(pdev_.p));
        EXPECT_EQ(script_.wire, sent_);
    }
}

TEST_F(SpoolTest, PartialWritesContinueWithTheRest) {
    script_.chunk = 100;
    ASSERT_TRUE(Put(400));
    ASSERT_TRUE(FlushSpool(pdev_.p));
    // Each call takes 100 bytes and the next one offers what is left, without repeating bytes
    // already taken.
    EXPECT_EQ(script_.offered, (std::vector<DWORD>{400, 300, 200, 100}));
    ASSERT_TRUE(Put(1000, 'z'));
    // The 1000 bytes need ten more calls of 100, on top of the four above.
    EXPECT_EQ(script_.offered.size(), 14u);
    EXPECT_EQ(script_.wire, sent_);
}

TEST_F(SpoolTest, AFailedOrEmptyWriteAbortsTheJobAndNothingMoreGoesOut) {
    // Exactly one of failAt and zeroAt is set in each row. With a chunk of 50, the first call
    // takes 50 of the 300 bytes and the second, offered 250, ends the job.
    struct Case { const char* what; int failAt; int zeroAt; DWORD chunk; };
    const Case kCases[] = {
        {"failure", 1, 0, 0},
        {"success with nothing taken", 0, 1, 0},
        {"failure after a partial write", 2, 0, 50},
        {"nothing taken after a partial write", 0, 2, 50},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        script_ = Script{};
        script_.failAt = c.failAt, script_.zeroAt = c.zeroAt, script_.chunk = c.chunk;
        pdev_.p->cbSpoolFill = 0;
        pdev_.p->fJobState = 0;
        ASSERT_TRUE(Put(300));
        EXPECT_FALSE(FlushSpool(pdev_.p));
        EXPECT_TRUE(pdev_.p->fJobState & JOB_ABORTED);
        const size_t calls = script_.offered.size();
        // The sum is therefore the number of the call that ended the job.
        EXPECT_EQ(calls, size_t(c.failAt + c.zeroAt));   // no retry, no endless loop
        // One write is small enough to be gathered and the other large enough to go straight
        // through. Both must be refused without filling the buffer or reaching the writer.
        EXPECT_FALSE(Put(10));
        EXPECT_FALSE(Put(2000));
        EXPECT_EQ(pdev_.p->cbSpoolFill, 0u);
        EXPECT_EQ(script_.offered.size(), calls);
    }
}

TEST_F(SpoolTest, ASpoolerThatClaimsMoreThanOfferedIsAFailure) {
    struct Liar {
        static BOOL Write(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten) {
            *pcWritten = cbBuf + 1;
            return TRUE;
        }
    };
    SetSpoolWriterForTest(Liar::Write);
    // 600 bytes exceed the capacity of 512, so the writer is called from within Put and the false
    // count of 601 shows up without a flush.
    EXPECT_FALSE(Put(600));
    EXPECT_TRUE(pdev_.p->fJobState & JOB_ABORTED);
}

TEST_F(SpoolTest, ACancelledJobDropsItsBytesAndReportsSuccess) {
    pdev_.p->bCancelled = 1;
    ASSERT_TRUE(Put(100));
    ASSERT_TRUE(Put(1000));
    ASSERT_TRUE(Put(511));
    ASSERT_TRUE(FlushSpool(pdev_.p));
    EXPECT_TRUE(script_.offered.empty());
    // The job counts as having sent bytes although the writer was never called.
    EXPECT_EQ(pdev_.p->fJobState, DWORD(JOB_BYTES_SENT));
}

TEST_F(SpoolTest, EveryByteArrivesOnceInOrderWhateverTheWriteSizes) {
    script_.chunk = 77;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        // Sizes run from 0 up to at most 699, which mixes empty writes, gathered ones and ones
        // that go straight through.
        const size_t n = size_t((i * 37) % 700);
        std::string bytes;
        // The bytes count upwards from i, wrapping at 256, so a lost, doubled or shifted byte
        // shows, which a run of one letter could hide.
        for (size_t k = 0; k < n; ++k) bytes += char((i + k) & 0xFF);
        expected += bytes;
        ASSERT_TRUE(XlWriteBytes(pdev_.p, bytes.data(), DWORD(n)));
    }
    ASSERT_TRUE(FlushSpool(pdev_.p));
    EXPECT_EQ(script_.wire.size(), expected.size());
    EXPECT_TRUE(script_.wire == expected);
    // A call carries either gathered bytes, fewer than 512, or a single write, at most 699.
    for (DWORD cb : script_.offered) EXPECT_LE(cb, 699u);
}

TEST_F(SpoolTest, RefusesARecordThatIsNoPdevAndASinkWithoutBuffer) {
    BarePdev other;
    other.p->wMarker2 = 0;
    EXPECT_FALSE(XlWriteBytes(other.p, "abc", 3));
    EXPECT_FALSE(FlushSpool(other.p));
    EXPECT_FALSE(XlWriteBytes(nullptr, "abc", 3));
    // With the marker valid again, the next refusal comes from the missing buffer and not from the
    // marker check.
    other.p->wMarker2 = kPdevMarker;
    DeleteSurface(other.p);   // the spool buffer lives with the surface
    EXPECT_FALSE(XlWriteBytes(other.p, "abc", 3));
    // An empty write succeeds even without a buffer, since there is nothing to store.
    EXPECT_TRUE(XlWriteBytes(other.p, "abc", 0));
    EXPECT_TRUE(script_.offered.empty());
}

// The real spooler behind the buffer: a port that takes 7 bytes a call, then one that fails mid-job.
class SpoolPortTest : public core_test::QueueTest {};

TEST_F(SpoolPortTest, ThePortReceivesTheBytesAndItsFailureAbortsTheJob) {
    BarePdev pdev;
    pdev.p->hPrinter = printer_;
    const std::u16string port = core_test::Widen(port_);
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Spool"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di)), 0u);
    ASSERT_TRUE(PlatSetPortFault(port.c_str(), 7, 0, 0));
    std::string sent;
    for (int i = 0; i < 40; ++i) {
        // Sizes climb in steps of 31 up to 899 at i = 29 and then wrap to 30, so both small and
        // large writes meet the slow port.
        const std::string bytes(size_t(i * 31 % 900), char('A' + i % 26));
        sent += bytes;
        ASSERT_TRUE(XlWriteBytes(pdev.p, bytes.data(), DWORD(bytes.size())));
    }
    ASSERT_TRUE(FlushSpool(pdev.p));
    ASSERT_TRUE(EndDocPrinter(printer_));
    EXPECT_TRUE(core_test::Slurp(state_.dir() + "/out.prn") == sent);

    // The first job left its flags in the state, and the second must start without them.
    pdev.p->fJobState = 0;
    ASSERT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di)), 0u);
    // The first 900 bytes stay below the 1000 at which the port fails, and the second 900 cross
    // it. Both exceed the capacity, so the failure is returned by the write itself.
    ASSERT_TRUE(PlatSetPortFault(port.c_str(), 0, 1000, ERROR_NOT_READY));
    EXPECT_TRUE(XlWriteBytes(pdev.p, std::string(900, 'q').data(), 900));
    EXPECT_FALSE(XlWriteBytes(pdev.p, std::string(900, 'r').data(), 900));
    EXPECT_TRUE(pdev.p->fJobState & JOB_ABORTED);
    // A single byte would normally just be gathered, so this refusal comes from the aborted state.
    EXPECT_FALSE(XlWriteBytes(pdev.p, "s", 1));
    AbortPrinter(printer_);
    PlatSetPortFault(nullptr, 0, 0, 0);
}
