// The device block: layout, built-in default, and storage in sixteen printer-data chunks.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/devdmode.h"
#include "plat/error.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "support/fresh_state.h"

namespace {

// Printer data of one printer, with GetPrinterDataW's answers; a write can be made to fail
// from a given value on, as a full disk or a lost spooler would.
struct MapStore {
    std::map<std::u16string, std::vector<BYTE>> values;
    int failWritesAfter = -1;  // number of writes that succeed; -1 for all
    // Counts successful writes only. It runs on from one block write to the next, so a test that
    // limits the second write has to reset it first.
    int writes = 0;

    // Follows the order callers rely on: an unknown name fails at once, then the length is
    // reported, and only then is the buffer size judged. A buffer that is too small thus learns
    // the needed size and receives no bytes. The type pointer may be null, the length pointer may
    // not.
    static DWORD get(void* ctx, LPCWSTR name, DWORD* pType, BYTE* pData, DWORD nSize, DWORD* pcbNeeded) {
        auto* s = static_cast<MapStore*>(ctx);
        auto it = s->values.find(name);
        if (it == s->values.end()) return ERROR_FILE_NOT_FOUND;
        if (pType) *pType = 3;
        *pcbNeeded = DWORD(it->second.size());
        if (it->second.size() > nSize) return ERROR_MORE_DATA;
        std::memcpy(pData, it->second.data(), it->second.size());
        return ERROR_SUCCESS;
    }
    static DWORD set(void* ctx, LPCWSTR name, DWORD, const BYTE* pData, DWORD cb) {
        auto* s = static_cast<MapStore*>(ctx);
        // The refusal comes before the count and the assignment, so a failed write leaves the
        // older value in place. With failWritesAfter at 2, two writes succeed and the third fails.
        if (s->failWritesAfter >= 0 && s->writes >= s->failWritesAfter) return ERROR_DISK_FULL;
        ++s->writes;
        s->values[name].assign(pData, pData + cb);
        return ERROR_SUCCESS;
    }
    // The returned store carries a plain pointer to this object, which must stay alive and in
    // place while the store is used.
    PrinterDataStore store() { return {this, &MapStore::get, &MapStore::set}; }
};

std::u16string chunk(UINT i) {
    // Fifteen letters and blanks, two digits and the terminator make 18 units.
    WCHAR name[18];
    EXPECT_TRUE(DevDModeChunkName(i, name));
    return name;
}

// Starting point of the tests here: a block holding the built-in defaults, which each test then
// alters.
std::unique_ptr<DevDMode> default_block() {
    auto d = std::make_unique<DevDMode>();
    ResetDevDModeImage(d.get());
    return d;
}

TEST(DevBlock, DefaultHeaderAndOptionArray) {
    auto d = default_block();
    const BYTE* p = reinterpret_cast<const BYTE*>(d.get());
    LONG v[3];
    // Reads the first twelve raw bytes as three LONGs, so the check depends on the layout and not
    // on how the record names its fields.
    std::memcpy(v, p, 12);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[1], 7);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(d->ColorInfo.Red.x, 6810);
    EXPECT_EQ(d->ColorInfo.Cyan.Y, 65534);
    EXPECT_EQ(d->ColorInfo.AlignmentWhite.Y, 10000);
    EXPECT_EQ(d->ColorInfo.MagentaInYellowDye, 248);

    // Every non-zero byte of the built-in array, found independently of the record's names.
    const BYTE* o = p + 132;
    // One flag for each byte of the array. The checks below set flags as they go, and the closing
    // loop reports a non-zero byte without one.
    std::vector<bool> expected(DEVOPTION_SIZE, false);
    // Copies the two bytes out so that alignment does not matter, compares them, and marks both
    // even on a mismatch. A wrong value is then reported once, not again as an unexpected byte.
    auto want16 = [&](size_t off, int value) {
        SHORT got;
        std::memcpy(&got, o + off, 2);
        EXPECT_EQ(got, value) << "offset " << off;
        expected[off] = expected[off + 1] = true;
    };
    // The eighteen tray records are 820 bytes apart. The last starts at 820 * 17 = 13940 and they
    // end at 14760, so the single offsets checked after this loop lie behind them.
    for (size_t t = 0; t < 18; ++t) {
        const size_t base = 820 * t;
        want16(base + 36, 9);
        want16(base + 38, 1);
        want16(base + 40, 256);
        want16(base + 42, 257);
        want16(base + 44, 257);
        want16(base + 306, -2);
    }
    want16(14840, 1);
    want16(15234, 1);
    want16(15252, 1);
    // These are single bytes, not 16-bit values: 15261 between them is left unmarked and must be
    // zero.
    for (size_t off : {15260u, 15262u, 15263u}) {
        EXPECT_EQ(o[off], 1) << "offset " << off;
        expected[off] = true;
    }
    for (size_t i = 0; i < DEVOPTION_SIZE; ++i) {
        if (!expected[i] && o[i]) {
            // Stops at the first stray byte; a shifted layout would otherwise report thousands.
            ADD_FAILURE() << "unexpected byte at " << i;
            break;
        }
    }
}

TEST(DevBlock, ChunkNamesAndSizes) {
    EXPECT_EQ(chunk(1), u"Private DevMode01");
    EXPECT_EQ(chunk(9), u"Private DevMode09");
    EXPECT_EQ(chunk(10), u"Private DevMode10");
    EXPECT_EQ(chunk(16), u"Private DevMode16");
    WCHAR name[18];
    // Chunks are numbered from 1 to 16, so the numbers just outside that range get no name.
    EXPECT_FALSE(DevDModeChunkName(0, name));
    EXPECT_FALSE(DevDModeChunkName(17, name));
    DWORD total = 0;
    for (UINT i = 1; i <= 15; ++i) {
        EXPECT_EQ(DevDModeChunkSize(i), 1024u);
        total += DevDModeChunkSize(i);
    }
    EXPECT_EQ(DevDModeChunkSize(16), 744u);
    // Fifteen full chunks give 15360 bytes, and the last adds 744 to reach the 16104 bytes of the
    // block.
    EXPECT_EQ(total + 744u, 16104u);
    EXPECT_EQ(DevDModeChunkSize(17), 0u);
}

TEST(DevBlock, RoundTripsThroughSixteenChunks) {
    MapStore m;
    auto d = default_block();
    // The changed fields are spread over the block, so that a chunk stored or read back at the
    // wrong place shows up in the comparison.
    d->Option.dwDeviceOptionCount = 3;
    d->Option.dwDeviceOptionIndex[2] = 5;
    d->Option.TraySetting[17].szMediaColorName[0] = u'x';
    d->Option.dwSharedOverlayState = 17;  // in the last chunk
    ASSERT_EQ(WriteDevDModeChunks(m.store(), d.get()), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(m.values.size(), 16u);
    for (UINT i = 1; i <= 16; ++i) EXPECT_EQ(m.values[chunk(i)].size(), i < 16 ? 1024u : 744u);
    // A chunk is a plain slice of the block; this one starts at byte 0 and has no header of its
    // own.
    EXPECT_EQ(std::memcmp(m.values[chunk(1)].data(), d.get(), 1024), 0);

    auto back = std::make_unique<DevDMode>();
    ASSERT_EQ(ReadDevDModeChunks(m.store(), back.get()), DWORD(ERROR_SUCCESS));
    // The comparison stops before the seal, because the writer stores a computed seal that the
    // default block does not carry. The next line checks that field against a fresh computation.
    EXPECT_EQ(std::memcmp(back.get(), d.get(), offsetof(DevDMode, dwChunkSeal)), 0);
    EXPECT_EQ(back->dwChunkSeal, DevDModeSealOf(d.get()));
}

TEST(DevBlock, DamagedStoresAreRefusedAndTheCallersBufferStaysUntouched) {
    struct Case {
        const char* what;
        // Damages a store that was written whole. The lambdas capture nothing, so they convert to
        // this plain function pointer.
        void (*spoil)(MapStore&);
        DWORD expect;
    };
    // Two kinds of answer are expected. A chunk of the wrong length, too short or too long, gives
    // ERROR_INVALID_DATA. A missing chunk gives ERROR_FILE_NOT_FOUND, and so does a block whose
    // lengths are all right but whose seal no longer matches, so a caller treats a mixed block
    // like one that was never stored.
    const Case kCases[] = {
        {"nothing stored", [](MapStore& m) { m.values.clear(); }, ERROR_FILE_NOT_FOUND},
        {"chunk 7 missing", [](MapStore& m) { m.values.erase(chunk(7)); }, ERROR_FILE_NOT_FOUND},
        {"chunk 16 short", [](MapStore& m) { m.values[chunk(16)].resize(743); }, ERROR_INVALID_DATA},
        {"chunk 3 short", [](MapStore& m) { m.values[chunk(3)].resize(1000); }, ERROR_INVALID_DATA},
        {"chunk 3 long", [](MapStore& m) { m.values[chunk(3)].resize(1025); }, ERROR_INVALID_DATA},
        {"chunk 16 as long as the others", [](MapStore& m) { m.values[chunk(16)].resize(1024); }, ERROR_INVALID_DATA},
        {"a byte changed behind the writer", [](MapStore& m) { m.values[chunk(5)][100] ^= 1; }, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MapStore m;
        auto d = default_block();
        ASSERT_EQ(WriteDevDModeChunks(m.store(), d.get()), DWORD(ERROR_SUCCESS));
        c.spoil(m);
        auto out = std::make_unique<DevDMode>();
        // The fill makes any write visible. The reader may hand over bytes only after the last
        // chunk and the seal have been checked, since some of these faults come to light late.
        std::memset(out.get(), 0xAB, sizeof *out);
        EXPECT_EQ(ReadDevDModeChunks(m.store(), out.get()), c.expect);
        const BYTE* p = reinterpret_cast<const BYTE*>(out.get());
        for (size_t i = 0; i < sizeof *out; ++i) {
            if (p[i] != 0xAB) {
                ADD_FAILURE() << "buffer written at " << i;
                break;
            }
        }
    }
}

TEST(DevBlock, AWriteThatFailsHalfWayLeavesABlockNoReaderTakes) {
    // An older block is stored; the new one differs in every chunk. The write stops at chunk k,
    // so chunks before it are new and the rest old.
    for (int k : {1, 2, 9, 15, 16}) {
        SCOPED_TRACE(k);
        MapStore m;
        auto old = default_block();
        ASSERT_EQ(WriteDevDModeChunks(m.store(), old.get()), DWORD(ERROR_SUCCESS));
        auto neu = default_block();
        // Flips one bit in the fourth byte of each chunk: bytes 3, 1027, 2051 and so on up to
        // 15363. No chunk of the new block then equals its older counterpart.
        for (size_t off = 0; off + 4 <= offsetof(DevDMode, dwChunkSeal); off += 1024) reinterpret_cast<BYTE*>(neu.get())[off + 3] ^= 0x40;
        // The first write has already counted sixteen. Without the reset the limit would be passed
        // from the start and each k would behave like k = 1.
        m.writes = 0;
        // For k = 9 eight writes succeed and the ninth is refused.
        m.failWritesAfter = k - 1;
        EXPECT_EQ(WriteDevDModeChunks(m.store(), neu.get()), DWORD(ERROR_DISK_FULL));
        EXPECT_EQ(m.writes, k - 1);
        auto out = std::make_unique<DevDMode>();
        const DWORD rc = ReadDevDModeChunks(m.store(), out.get());
        if (k == 1) EXPECT_EQ(rc, DWORD(ERROR_SUCCESS));  // nothing new was written: the old block stands
        else EXPECT_EQ(rc, DWORD(ERROR_FILE_NOT_FOUND));
    }
}

TEST(DevBlock, AdministratorsDefaultArrayOnlyAtItsExactSize) {
    struct Case { size_t cb; bool used; };
    // The full length is accepted, one byte less or more is not, and zero stands for a value that
    // does not exist.
    const Case kCases[] = {{15828, true}, {15827, false}, {15829, false}, {0, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cb);
        MapStore m;
        // Two bytes of 0x11 read back as 0x1111, which shows that the array came from the store
        // and not from the built-in default.
        std::vector<BYTE> v(c.cb, 0x11);
        if (c.cb) m.values[u"DefaultDevOption"] = v;
        auto o = std::make_unique<DevOption>();
        // The return value only tells where the array came from: after false the caller still
        // holds a complete copy of the built-in one.
        EXPECT_EQ(LoadDefaultDevOption(m.store(), o.get()), c.used);
        if (c.used) EXPECT_EQ(o->nAutoAcquisition, 0x1111);
        else EXPECT_EQ(std::memcmp(o.get(), &BuiltInDefaultDevOption, sizeof *o), 0);
    }
}

// The block in the printer data of a real queue of the platform spooler.
class DevBlockOnPrinter : public testsupport::StateTest {
protected:
    void SetUp() override {
        const std::string dir = state_.dir();
        // Widens the path one char at a time, which suits a plain ASCII directory name.
        port_ = u"file:" + std::u16string(dir.begin(), dir.end()) + u"/out.prn";
        PLAT_PRINTER_SETUP setup = {};
        setup.cbSize = sizeof setup;
        setup.pPrinterName = u"Block Printer";
        setup.pDriverName = u"Varnel Test Driver";
        // The queue is wanted for its printer data, so the installation is expected to succeed
        // without a real driver directory.
        setup.pDriverDir = u"/nonexistent";
        setup.pDriverFile = u"VARNEL_G.DLL";
        setup.pConfigFile = u"VARNEL_C.DLL";
        setup.pDataFile = u"VARNEL_D.WRX";
        setup.pPortName = port_.c_str();
        ASSERT_TRUE(PlatInstallPrinter(&setup)) << GetLastError();
        // OpenPrinterW takes a pointer to writable text, hence a string object here and not a
        // literal.
        std::u16string name = u"Block Printer";
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};  // printer data is written
        ASSERT_TRUE(OpenPrinterW(name.data(), &h_, &defaults)) << GetLastError();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and then the handle may still
        // be null.
        if (h_) ClosePrinter(h_);
    }
    std::u16string port_;
    HANDLE h_ = nullptr;
};

TEST_F(DevBlockOnPrinter, RoundTripsThroughPrinterData) {
    auto d = default_block();
    d->Option.nViewmark = 3;
    d->Option.szIPAddress[0] = u'1';
    ASSERT_EQ(WriteDevDModeChunks(PrinterDataOf(h_), d.get()), DWORD(ERROR_SUCCESS));
    for (UINT i = 1; i <= 16; ++i) {
        DWORD type = 0, needed = 0;
        // The largest chunk just fits, so one buffer serves all sixteen, and the returned length
        // tells the short last chunk from the others.
        BYTE buf[1024];
        ASSERT_EQ(GetPrinterDataW(h_, chunk(i).c_str(), &type, buf, sizeof buf, &needed), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(type, DWORD(REG_BINARY));
        EXPECT_EQ(needed, i < 16 ? 1024u : 744u);
    }
    auto back = std::make_unique<DevDMode>();
    ASSERT_EQ(ReadDevDModeChunks(PrinterDataOf(h_), back.get()), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(std::memcmp(back.get(), d.get(), offsetof(DevDMode, dwChunkSeal)), 0);
}

TEST_F(DevBlockOnPrinter, ShortOrMixedStoresAreRefused) {
    auto d = default_block();
    ASSERT_EQ(WriteDevDModeChunks(PrinterDataOf(h_), d.get()), DWORD(ERROR_SUCCESS));
    auto out = std::make_unique<DevDMode>();

    // A last chunk cut short: the sizes no longer add up to the block.
    std::vector<BYTE> part(700, 0);
    ASSERT_EQ(SetPrinterDataW(h_, chunk(16).c_str(), REG_BINARY, part.data(), DWORD(part.size())), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(ReadDevDModeChunks(PrinterDataOf(h_), out.get()), DWORD(ERROR_INVALID_DATA));

    // Whole again, then one chunk from another write.
    ASSERT_EQ(WriteDevDModeChunks(PrinterDataOf(h_), d.get()), DWORD(ERROR_SUCCESS));
    auto other = default_block();
    other->Option.nViewmark = 1;  // in chunk 15, away from the seal in chunk 16
    // A store in memory yields the chunks of the other block without disturbing what the queue
    // holds.
    MapStore m;
    ASSERT_EQ(WriteDevDModeChunks(m.store(), other.get()), DWORD(ERROR_SUCCESS));
    // nViewmark lies at 132 + 14838 = 14970; divided by 1024 that gives 14, and chunk numbers
    // start at 1.
    const UINT k = 1 + offsetof(DevDMode, Option.nViewmark) / 1024;
    ASSERT_EQ(k, 15u);
    std::vector<BYTE>& foreign = m.values[chunk(k)];
    ASSERT_EQ(SetPrinterDataW(h_, chunk(k).c_str(), REG_BINARY, foreign.data(), DWORD(foreign.size())), DWORD(ERROR_SUCCESS));
    // All sixteen lengths are right here, so only the seal can reveal the foreign chunk.
    EXPECT_EQ(ReadDevDModeChunks(PrinterDataOf(h_), out.get()), DWORD(ERROR_FILE_NOT_FOUND));

    // Nothing stored under another printer's name.
    EXPECT_EQ(ReadDevDModeChunks(PrinterDataOf(nullptr), out.get()) == ERROR_SUCCESS, false);
}

TEST_F(DevBlockOnPrinter, AdministratorsDefaultArrayFromPrinterData) {
    auto o = std::make_unique<DevOption>();
    // Nothing has been stored yet, so the first load has to report the fallback.
    EXPECT_FALSE(LoadDefaultDevOption(PrinterDataOf(h_), o.get()));
    std::vector<BYTE> v(DEVOPTION_SIZE, 0);
    // The low byte of the field, so the little-endian value reads as 2.
    v[14838] = 2;  // nViewmark
    ASSERT_EQ(SetPrinterDataW(h_, u"DefaultDevOption", REG_BINARY, v.data(), DWORD(v.size())), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(LoadDefaultDevOption(PrinterDataOf(h_), o.get()));
    EXPECT_EQ(o->nViewmark, 2);
}

}  // namespace

namespace {

TEST(DevBlockDump, NamesEveryFieldAndHidesThePassword) {
    auto d = std::make_unique<DevDMode>();
    ResetDevDModeImage(d.get());
    // Twelve bytes without a terminator; the length field below is what tells their number.
    std::memcpy(d->Option.szDevPassword, "cipher-bytes", 12);
    d->Option.nDevPasswordLen = 12;
    d->Option.TraySetting[2].szMediaColorName[0] = u'\u00E9';
    // The dump labels a reserved run with its offset in the whole block: 132 + 47 = 179. The run
    // starts with zeros, so the changed byte appears as the sixth.
    d->Option.TraySetting[0].reserved_47[5] = 0x7F;
    std::memcpy(d->Option.TraySetting[1].szTrayKey, "InTray2", 7);
    d->Option.TraySetting[1].nTrayValue = 258;
    const std::string s = DumpDevDMode(*d);
    // Trays count from 0 in the array but from 1 in the dump, so TraySetting[1] appears as
    // TrayKey2. The line breaks around a text tie it to a whole line.
    for (const char* line : {"nHeader1=7\n", "\nColorInfo.Cyan.Y=65534\n", "\nColorInfo.MagentaInYellowDye=248\n",
                             "\nPaperSize1=9\n", "\nPaperType18=256\n", "\nPaperProfileNo18=-2\n",
                             "\nTrayKey2=\"InTray2\"\n", "\nTrayValue2=258\n",
                             "\nMediaColorName3=\"\\u00E9\"\n", "\nreserved@179=00 00 00 00 00 7F", "\nnDevPasswordLen=12\n",
                             "\nnAutoAcquisition=1\n", "\nabPageValues[3]=1\n", "\ndwChunkSeal=0\n"})
        EXPECT_NE(s.find(line), std::string::npos) << line;
    // The password's length may be shown, its bytes may not.
    EXPECT_EQ(s.find("cipher-bytes"), std::string::npos);
}

}  // namespace
