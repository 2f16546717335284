// The row operations of the pattern and image writers: delta-row commands, grey conversion, near-white tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core_fixture.h"
#include "drender/image/row_codec.h"

namespace {

using Bytes = std::vector<BYTE>;

// The encoder gets only a raw output pointer, so the buffer is sized with DeltaRowBound up front
// and then cut to the length the encoder returns.
Bytes First(const Bytes& row) {
    Bytes out(DeltaRowBound(DWORD(row.size())));
    out.resize(DeltaRowEncodeFirst(row.data(), out.data(), DWORD(row.size())));
    return out;
}
// One length is passed for both rows, so seed must hold at least as many bytes as row.
Bytes Delta(const Bytes& row, const Bytes& seed) {
    Bytes out(DeltaRowBound(DWORD(row.size())));
    out.resize(DeltaRowEncode(row.data(), seed.data(), out.data(), DWORD(row.size())));
    return out;
}

TEST(DeltaRow, FirstRowGoesOutInGroupsOfEight) {
    const Bytes row = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The top three bits of a command hold the count less one and the low five the offset: 0xE0 is
    // eight bytes at offset 0, 0x40 is three. Both offsets are 0 because each group starts where
    // the last one ended.
    EXPECT_EQ(First(row), (Bytes{0xE0, 1, 2, 3, 4, 5, 6, 7, 8, /* three left */ 0x40, 9, 10, 11}));
    EXPECT_EQ(First({}), Bytes{});
}

TEST(DeltaRow, ReplacementCommandsCountTheUnchangedBytesBefore) {
    struct Case { const char* what; Bytes row, seed, want; };
    const Bytes zeros40(40, 0);
    Bytes far = zeros40;
    far[35] = 7;
    Bytes nine(10, 0);
    for (int i = 0; i < 9; ++i) nine[i] = BYTE(i + 1);
    Bytes longGap(300, 0);
    longGap[290] = 5;
    // Offsets count from the end of the previous replacement, not from the row's start: in "two
    // stretches" 0x21 means two bytes after one unchanged byte. Offset 31 is the escape value, so
    // an extension byte follows even when it adds 0; 290 is 31 + 255 + 4.
    const Case kCases[] = {
        {"unchanged row", {1, 2, 3}, {1, 2, 3}, {}},
        {"one byte after two", {0, 0, 9, 0}, {0, 0, 0, 0}, {0x02, 9}},
        {"two stretches", {5, 0, 6, 6}, {0, 0, 0, 0}, {0x00, 5, 0x21, 6, 6}},
        {"nine differing bytes split after eight", nine, Bytes(10, 0), {0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 9}},
        {"offset 35 extends by 4", far, zeros40, {0x1F, 4, 7}},
        {"offset 31 extends by 0", [] { Bytes r(32, 0); r[31] = 1; return r; }(), Bytes(32, 0), {0x1F, 0, 1}},
        {"offset 290 extends by 255 and 4", longGap, Bytes(300, 0), {0x1F, 255, 4, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Delta(c.row, c.seed), c.want);
    }
}

// Applies replacement commands to the seed, as the printer does.
Bytes Apply(const Bytes& cmds, Bytes row) {
    // The position carries over from command to command, which makes the offsets relative. Bytes
    // that are skipped keep the seed's value, since row starts as a copy of the seed.
    size_t at = 0;
    for (size_t k = 0; k < cmds.size();) {
        const DWORD count = (cmds[k] >> 5) + 1;
        DWORD offset = cmds[k++] & 31;
        if (offset == 31) {
            BYTE more;
            // An extension byte of 255 says that another follows, so a gap of 286 arrives as 31,
            // 255, 0.
            do offset += (more = cmds.at(k++)); while (more == 255);
        }
        at += offset;
        // The checked at() throws on a command that runs past the row or past the command bytes,
        // so a malformed stream fails the test instead of touching other memory.
        for (DWORD j = 0; j < count; ++j) row.at(at++) = cmds.at(k++);
    }
    return row;
}

TEST(DeltaRow, ChangedRowsComeBackFromTheirCommands) {
    // Changes of every length up to past eight, at every place near the row's ends and the 8- and 16-byte steps,
    // on rows of lengths around those steps.
    unsigned seedValue = 12345;
    // A fixed start value makes every run test the same rows. The unsigned product wraps by
    // definition, and the upper 16 bits are used because the low bits of such a generator repeat
    // quickly.
    auto next = [&] { return seedValue = seedValue * 1103515245u + 12345u, seedValue >> 16; };
    for (DWORD n : {1u, 3u, 8u, 15u, 16u, 17u, 31u, 33u, 64u, 100u}) {
        for (int trial = 0; trial < 200; ++trial) {
            Bytes seed(n), row;
            for (BYTE& b : seed) b = BYTE(next());
            row = seed;
            for (unsigned changes = next() % 4 + 1; changes; --changes) {
                // The length is cut to what remains after at; as at is below n, at least one byte
                // changes.
                const DWORD at = next() % n, len = std::min<DWORD>(next() % 11 + 1, n - at);
                // Adding 1 to 200 modulo 256 cannot give the seed byte back. Starting from seed[j]
                // rather than row[j] keeps this true where two changes overlap.
                for (DWORD j = at; j < at + len; ++j) row[j] = BYTE(seed[j] + 1 + next() % 200);
            }
            SCOPED_TRACE(::testing::Message() << "length " << n << " trial " << trial);
            EXPECT_EQ(Apply(Delta(row, seed), seed), row);
        }
    }
}

// The commands byte by byte: the first differing byte, up to eight differing bytes after it, the gap before.
Bytes ReferenceDelta(const Bytes& row, const Bytes& seed) {
    Bytes out;
    // Index just past the last replaced byte, from which the next gap is measured. Unchanged bytes
    // at the row's end produce no command.
    size_t last = 0;
    for (size_t i = 0; i < row.size();) {
        if (row[i] == seed[i]) { ++i; continue; }
        size_t n = 1;
        while (n < 8 && i + n < row.size() && row[i + n] != seed[i + n]) ++n;
        size_t gap = i - last;
        out.push_back(BYTE(((n - 1) << 5) | std::min<size_t>(gap, 31)));
        if (gap >= 31) {
            // The loop also runs at exactly 255, so the byte pushed after it is below 255 and ends
            // the extension: a gap of 286 gives 255, 0.
            for (gap -= 31; gap >= 255; gap -= 255) out.push_back(255);
            out.push_back(BYTE(gap));
        }
        out.insert(out.end(), row.begin() + ptrdiff_t(i), row.begin() + ptrdiff_t(i + n));
        i += n;
        last = i;
    }
    return out;
}

TEST(DeltaRow, CommandsEqualTheByteByByteForm) {
    // Sparse single bytes (as in photographs), runs across the 16- and 64-byte steps, long runs and long gaps.
    unsigned seedValue = 777;
    auto next = [&] { return seedValue = seedValue * 1103515245u + 12345u, seedValue >> 16; };
    for (DWORD n : {1u, 15u, 63u, 64u, 65u, 127u, 128u, 129u, 200u, 4725u}) {
        for (unsigned density : {0u, 2u, 20u, 60u, 100u}) {
            for (int trial = 0; trial < 20; ++trial) {
                Bytes seed(n), row;
                for (BYTE& b : seed) b = BYTE(next());
                row = seed;
                // The XOR value is 1 to 255, so a chosen byte does differ from the seed, and
                // density is the percentage of bytes changed.
                for (DWORD j = 0; j < n; ++j)
                    if (next() % 100 < density) row[j] = BYTE(row[j] ^ (1 + next() % 255));
                for (DWORD edge = 64; edge < n; edge += 64) {   // a run ending on, at or past each 64-byte step
                    // The run starts 0 to 9 bytes before the step and is 0 to 11 long: at edge 64,
                    // a start of 59 and a length of 11 cover bytes 59 to 69.
                    const DWORD from = edge - std::min<DWORD>(edge, next() % 10), len = next() % 12;
                    for (DWORD j = from; j < std::min<DWORD>(n, from + len); ++j) row[j] = BYTE(seed[j] ^ 0x5A);
                }
                SCOPED_TRACE(::testing::Message() << "length " << n << " density " << density << " trial " << trial);
                ASSERT_EQ(Delta(row, seed), ReferenceDelta(row, seed));
            }
        }
    }
}

TEST(DeltaRow, NoRowOutgrowsTheBound) {
    // Alternating and runs of eight are the densest command patterns.
    for (DWORD n : {1u, 7u, 8u, 9u, 63u, 64u, 1000u}) {
        Bytes row(n), seed(n, 0), alt(n);
        // BYTE(i + 1) wraps to 0 at i = 255, 511 and 767, so the 1000-byte row matches its zero
        // seed there and its runs break. In alt every odd byte differs, costing a command byte for
        // each data byte.
        for (DWORD i = 0; i < n; ++i) row[i] = BYTE(i + 1), alt[i] = BYTE(i % 2);
        EXPECT_LE(First(row).size(), DeltaRowBound(n));
        EXPECT_LE(Delta(row, seed).size(), DeltaRowBound(n));
        EXPECT_LE(Delta(alt, seed).size(), DeltaRowBound(n));
    }
}

TEST(NearWhite, RowsOfEachDepth) {
    struct Case { const char* what; Bytes row; LONG bpp; DWORD bits; BOOL marked; };
    // The row length is given in bits. The 24-bit rule is not a plain brightness limit: FE FE FF
    // passes as white, while the lighter FE FF FF is a mark.
    const Case kCases[] = {
        {"1-bit white", {0xFF, 0xFE}, 1, 16, FALSE},
        {"1-bit ink", {0xFF, 0x7F}, 1, 16, TRUE},
        {"8-bit ink beyond the row's bits is not read", {0xFF, 0x00}, 8, 8, FALSE},
        {"24-bit near-white triples", {0xFF, 0xFE, 0xFF, 0xFE, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE}, 24, 72, FALSE},
        {"24-bit FE FF FF is a mark", {0xFE, 0xFF, 0xFF}, 24, 24, TRUE},
        {"24-bit FF FE FE is a mark", {0xFF, 0xFE, 0xFE}, 24, 24, TRUE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsRowMarked(c.row.data(), c.bpp, c.bits), c.marked);
    }
}

TEST(NearWhite, IndexedRowsLookAtThePaletteEntriesTheyUse) {
    core_test::BarePdev bare;
    const BYTE grey[2] = {0x00, 0xFF};     // entry 0 ink, entry 1 white
    const BYTE allWhite[2] = {0xFF, 0xFE};
    const BYTE rgb[6] = {0xFF, 0xFF, 0xFE, 0x10, 0x20, 0x30};
    const BYTE ones = 0xFF, zeros = 0x00, second = 0x10;
    EXPECT_FALSE(IsIndexedRowMarked(bare.p, &ones, 1, 1, grey, 2, 1, 8));
    EXPECT_TRUE(IsIndexedRowMarked(bare.p, &zeros, 1, 1, grey, 2, 1, 8));
    EXPECT_FALSE(IsIndexedRowMarked(bare.p, &zeros, 1, 1, allWhite, 2, 1, 8));
    EXPECT_FALSE(IsIndexedRowMarked(bare.p, &zeros, 1, 2, rgb, 6, 2, 4));   // 4-bit pixel 0: white
    // The high nibble is the first pixel, so 0x10 picks entry 1, the dark 10 20 30, and then the
    // near-white entry 0.
    EXPECT_TRUE(IsIndexedRowMarked(bare.p, &second, 1, 2, rgb, 6, 2, 8));   // pixels 1 and 0
    // With this value set, a row using only the 0xFE entry is expected to count as marked. It
    // stays set on the shared bare.p, so checks that need the earlier state belong above.
    bare.p->fPageMarks = 0x2;
    EXPECT_TRUE(IsIndexedRowMarked(bare.p, &ones, 1, 1, allWhite, 2, 1, 8));
}

TEST(GreyConversion, DeepAndIndexedSources) {
    HBITMAP src24 = EngCreateBitmap(SIZEL{2, 1}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    HBITMAP dst = EngCreateBitmap(SIZEL{2, 1}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* s = EngLockSurface(reinterpret_cast<HSURF>(src24));
    SURFOBJ* d = EngLockSurface(reinterpret_cast<HSURF>(dst));
    BYTE* p = static_cast<BYTE*>(s->pvScan0);
    const BYTE redThenWhite[6] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};   // blue, green, red in memory
    std::copy(redThenWhite, redThenWhite + 6, p);
    ASSERT_TRUE(ConvertToGray(s, POINTL{0, 0}, SIZEL{2, 1}, nullptr, d));
    const BYTE* g = static_cast<const BYTE*>(d->pvScan0);
    // 76 is about 30 percent of 255, the usual luma weight of red. With the byte order swapped the
    // pixel would count as blue and come out near 29.
    EXPECT_EQ(g[0], 76);
    EXPECT_EQ(g[1], 255);
    // The same source and destination are used again: here red goes fully black while white stays
    // 255. g still points at the locked destination's pixels.
    ASSERT_TRUE(ConvertToGrayBlack(s, POINTL{0, 0}, SIZEL{2, 1}, nullptr, d));
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[1], 255);

    // An indexed source needs its translation table.
    HBITMAP src1 = EngCreateBitmap(SIZEL{8, 1}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* s1 = EngLockSurface(reinterpret_cast<HSURF>(src1));
    EXPECT_FALSE(ConvertToGray(s1, POINTL{0, 0}, SIZEL{2, 1}, nullptr, d));
    // Table entries hold red in the low byte, so 0x0000FF is red, unlike the blue-first bytes of
    // the 24-bit source.
    ULONG table[2] = {0x0000FF, 0xFFFFFF};
    XLATEOBJ xlo{};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 2;
    xlo.pulXlate = table;
    static_cast<BYTE*>(s1->pvScan0)[0] = 0x40;   // pixel 0 index 0 (red), pixel 1 index 1 (white)
    ASSERT_TRUE(ConvertToGray(s1, POINTL{0, 0}, SIZEL{2, 1}, &xlo, d));
    // The black conversion left 0 here, so 76 shows that this call wrote the pixel through the
    // table.
    EXPECT_EQ(g[0], 76);
    EXPECT_EQ(g[1], 255);
    for (SURFOBJ* so : {s, d, s1}) {
        // The handle is read before the unlock, as the SURFOBJ must not be used after it, and the
        // surface is deleted only once unlocked.
        const HSURF h = so->hsurf;
        EngUnlockSurface(so);
        EngDeleteSurface(h);
    }
}

}  // namespace
