// Graphics-state operators: golden bytes of the uncached operators, the caches that keep repeated state
// out of the stream, their resets, and cursor moves beyond the 16-bit range.
#include <cstring>
#include <functional>

#include "drender/core/page_reset.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// Checks state operators first without and then with their caches. The golden table invalidates
// the cache before each row, so the call has to write its operator in full; the later tests repeat
// calls and expect silence until the value changes, the cache is reset or PopGS makes it unknown.
// Some tests also read XlCache() directly, for flags that never show in the stream. Since a reset
// may itself write, several tests call Take() after it to drop those bytes before measuring.
struct Golden {
    const char* name;
    std::function<void(XlPDEV*)> write;
    const char* bytes;
};

// Signed values are two's complement, low byte first: -90 is 0xFFA6, sent as A6 FF. A cursor
// target out of range is reached by one absolute move and relative moves for the rest: x 40000 is
// 32767 + 7233 and y 70000 is 32767 + 32767 + 4466, with 0 for an axis that has already arrived.
TEST_F(XlTest, StateOperatorsWriteTheirGoldenBytes) {
    const Golden cases[] = {
        {"page origin", [](XlPDEV* p) { XlPutPageOrigin(p, -5, 300); XlSetPageOrigin(p); },
         "D3 FB FF 2C 01  F8 2A  75   // PageOrigin (-5, 300), SetPageOrigin"},
        {"page rotation", [](XlPDEV* p) { XlSetPageRotation(p, -90); }, "C3 A6 FF  F8 29  76"},
        {"page scale 100 %", [](XlPDEV* p) { XlSetPageScale(p, 1000000, 1000000); }, R"(D5
            00 00 80 3F  00 00 80 3F   // 1.0, 1.0
            F8 2B  77)"},
        {"page scale 95 %", [](XlPDEV* p) { XlSetPageScale(p, 950000, 500000); },
         "D5  34 33 73 3F  00 00 00 3F  F8 2B 77   // 0.95 rounded up in its last place, 0.5"},
        {"exec stream", [](XlPDEV* p) { XlExecStream(p, "OV1"); }, "C8 C1 03 00 4F 56 31  F8 8B  5E"},
        {"remove stream", [](XlPDEV* p) { XlRemoveStream(p, "OV1"); }, "C8 C1 03 00 4F 56 31  F8 8B  5F"},
        {"pattern tx", [](XlPDEV* p) { XlSetPatternTxMode(p, 1); }, "C0 01 F8 2D 78"},
        {"source tx", [](XlPDEV* p) { XlSetSourceTxMode(p, 0); }, "C0 00 F8 2D 7C"},
        {"rop", [](XlPDEV* p) { XlSetROP(p, 0xCC); }, "C0 CC F8 2C 7B"},
        {"pop", [](XlPDEV* p) { XlPopGS(p); }, "60"},
        {"cursor in range", [](XlPDEV* p) { XlSetCursor(p, 100, 200); }, "D3 64 00 C8 00 F8 4C 6B"},
        {"cursor far left", [](XlPDEV* p) { XlSetCursor(p, -40000, 100); }, R"(
            D3 00 80 00 00 F8 4C 6B   // SetCursor (-32768, 0)
            D3 C0 E3 64 00 F8 4C 6C   // SetCursorRel (-7232, 100))"},
        {"cursor far right and down", [](XlPDEV* p) { XlSetCursor(p, 40000, 70000); }, R"(
            D3 FF 7F FF 7F F8 4C 6B   // SetCursor (32767, 32767), not the low 16 bits
            D3 41 1C FF 7F F8 4C 6C   // SetCursorRel (7233, 32767)
            D3 00 00 72 11 F8 4C 6C   // SetCursorRel (0, 4466))"},
        {"first ROP of a page", [](XlPDEV* p) { XlSelectROP(p, 0xCC); XlSelectROP(p, 0xCC); XlSelectROP(p, 0xF0); }, R"(
            C0 00 F8 2D 78   // SetPatternTxMode eOpaque
            C0 00 F8 2D 7C   // SetSourceTxMode eOpaque
            C0 CC F8 2C 7B   // SetROP 0xCC, once
            C0 F0 F8 2C 7B   // SetROP 0xF0)"},
        {"dash array", [](XlPDEV* p) { const WORD d[2] = {60, 30}; XlSetLineDash(p, d, 2); }, R"(
            C9 C1 02 00 3C 00 1E 00  F8 4A   // LineDashStyle (60, 30)
            C1 00 00  F8 43                  // DashOffset 0
            70)"},
        {"solid line", [](XlPDEV* p) { XlSetLineDash(p, nullptr, -1); }, "C0 00 F8 4E 70"},
        {"pen style 3 at 1200 dpi", [](XlPDEV* p) { p->nResoX = 1200; XlSetPenStyle(p, 3, nullptr, 0); },
         "C9 C1 04 00  1E 00 3C 00 78 00 3C 00  F8 4A  C1 00 00 F8 43  70   // 30, 60, 120, 60"},
        {"pen style beyond the table", [](XlPDEV* p) { XlSetPenStyle(p, 9, nullptr, 0); }, "C0 00 F8 4E 70"},
        {"palette", [](XlPDEV* p) { const BYTE pal[6] = {0, 0, 0, 255, 255, 255}; XlSetColorSpace(p, 2, pal, 6); }, R"(
            C0 02 F8 03      // ColorSpace eRGB
            C0 02 F8 02      // PaletteDepth e8Bit
            C8 C1 06 00 00 00 00 FF FF FF  F8 06   // PaletteData
            6A)"},
        {"null pen", [](XlPDEV* p) { XlSetPenSource(p, nullptr, TRUE); }, "C0 00 F8 05 79"},
        {"colour pen", [](XlPDEV* p) { const BYTE c[3] = {1, 2, 3}; XlSetPenSource(p, c, FALSE); },
         "C8 C1 03 00 01 02 03  F8 0B  79"},
        {"grey pen", [](XlPDEV* p) { p->pdmState->dm.oem.nColorMode = 1; const BYTE c[3] = {128}; XlSetPenSource(p, c, FALSE); },
         "C0 80 F8 09 79"},
        {"fill mode", [](XlPDEV* p) { XlSetFillMode(p, 1); }, "C0 01 F8 46 6E"},
        {"pen width", [](XlPDEV* p) { XlSetPenWidth(p, 300); }, "C1 2C 01 F8 4B 7A"},
    };
    for (const Golden& c : cases) {
        // Without this a row could be silenced by a value an earlier row had sent, as with ROP
        // 0xCC, which two rows use.
        InvalidateStateCache(P());
        // The grey pen row switches the mode to 1, so it is put back for the rows after it. The
        // resolution is not put back; a row that depends on it sets nResoX itself.
        P()->pdmState->dm.oem.nColorMode = 0;
        c.write(P());
        EXPECT_EQ(Take(), Hex(c.bytes)) << c.name;
    }
}

// One solid black line's state in a grey job, as the drawing entries set it up before each line.
void LineState(XlPDEV* p) {
    const BYTE black[3] = {0, 0, 0};
    XlSetColorSpace(p, 1, nullptr, 0);
    // The job's nColorMode decides the form: with 1 the pen goes out as a single GrayLevel, with 0
    // as three RGB bytes.
    XlSetPenSource(p, black, FALSE);
    XlSetPenWidth(p, 1);
    XlSetLineDash(p, nullptr, -1);
    // The first ROP after the cache is forgotten brings both transfer modes with it; later changes
    // send the ROP alone.
    XlSelectROP(p, 0xCC);
}

TEST_F(XlTest, RepeatedStateIsSentOnceUntilPopGS) {
    P()->pdmState->dm.oem.nColorMode = 1;
    const Bytes first = Hex(R"(
        C0 01 F8 03 6A   // SetColorSpace eGray
        C0 00 F8 09 79   // SetPenSource GrayLevel 0
        C1 01 00 F8 4B 7A   // SetPenWidth 1
        C0 00 F8 4E 70   // SetLineDash solid
        C0 00 F8 2D 78  C0 00 F8 2D 7C  C0 CC F8 2C 7B   // transfer modes and ROP)");
    LineState(P());
    EXPECT_EQ(Take(), first);
    // Identical calls with nothing in between must add no bytes at all.
    LineState(P());
    EXPECT_EQ(Take(), Bytes{});

    // A page reset makes the pen width unknown again, so the first of the two calls below is sent
    // and the second dropped.
    ResetStateCache(P());
    Take();
    XlSetPenWidth(P(), 300);
    XlSetPenWidth(P(), 300);
    EXPECT_EQ(Take(), Hex("C1 2C 01 F8 4B 7A"));

    // PopGS brings back printer state the cache no longer describes, so the complete setup has to
    // follow it, even values sent shortly before.
    XlPopGS(P());
    LineState(P());
    EXPECT_EQ(Take(), Cat({Hex("60"), first}));
}

// A PDEV as the driver allocates it knows nothing of the printer's state: the first paint sends its transfer
// modes and ROP, and neither a ROP of 0 nor a pen width of 0 passes for one already sent.
TEST_F(XlTest, ANewPdevStartsWithEveryCacheUnknown) {
    core_test::BarePdev fresh;
    // The zeros matter: a cache that merely started zeroed would take 0 for the value already sent
    // and drop these calls.
    XlSelectROP(fresh.p, 0);
    XlSetPenWidth(fresh.p, 0);
    XlSetFillMode(fresh.p, 0);
    // Take() flushes only the fixture's own PDEV, so this one is flushed by hand; both record into
    // wire_.
    FlushSpool(fresh.p);
    EXPECT_EQ(Bytes(wire_.begin(), wire_.end()), Hex(R"(
        C0 00 F8 2D 78   // SetPatternTxMode eOpaque
        C0 00 F8 2D 7C   // SetSourceTxMode eOpaque
        C0 00 F8 2C 7B   // SetROP 0
        C1 00 00 F8 4B 7A   // SetPenWidth 0
        C0 00 F8 46 6E   // SetFillMode eNonZeroWinding)"));
    wire_.clear();
}

// The widest pen shares its bits with the "unknown" marker and still reaches the stream after a reset.
TEST_F(XlTest, PenWidth65535IsSentAfterInvalidation) {
    // Both ways of forgetting the cache are tried, because each has to make the width unknown by
    // more than the marker value alone.
    for (auto reset : {InvalidateStateCache, ResetStateCache}) {
        reset(P());
        Take();
        XlSetPenWidth(P(), 0xFFFF);
        EXPECT_EQ(Take(), Hex("C1 FF FF F8 4B 7A"));
    }
}

// The values in each pair differ only in their last element or byte, so a comparison that looked
// at the length or the first elements alone would drop a change that has to be sent.
TEST_F(XlTest, CachesCompareWholeValues) {
    const WORD a[3] = {10, 20, 30}, b[3] = {10, 20, 31};
    XlSetLineDash(P(), a, 3);
    XlSetLineDash(P(), b, 3);
    XlSetLineDash(P(), b, 3);
    // Three calls give two operators of 18 bytes: a and b are sent, the second b is not.
    EXPECT_EQ(Take().size(), 2 * Hex("C9 C1 03 00 0A 00 14 00 1E 00 F8 4A C1 00 00 F8 43 70").size());

    const BYTE pal1[3] = {255, 255, 255}, pal2[3] = {255, 255, 254};
    XlSetColorSpace(P(), 2, pal1, 3);
    // The flag follows the palette's contents: three bytes of 255 leave it at 0, and a single 254
    // sets it to 1 further down.
    EXPECT_EQ(XlCache(P()).bPaletteNonWhite, 0);
    XlSetColorSpace(P(), 2, pal1, 3);
    // 18 bytes are one operator with its palette: 4 for the space, 4 for the depth, 9 for the data
    // and its id, 1 for the operator. The second call added none.
    EXPECT_EQ(Take().size(), 18u);
    XlSetColorSpace(P(), 2, pal2, 3);
    EXPECT_EQ(XlCache(P()).bPaletteNonWhite, 1);
    XlSetColorSpace(P(), 2, nullptr, 0);   // the same space without its palette is another state
    XlSetColorSpace(P(), 2, nullptr, 0);
    EXPECT_EQ(Take(), Cat({Hex("C0 02 F8 03 C0 02 F8 02 C8 C1 03 00 FF FF FE F8 06 6A"), Hex("C0 02 F8 03 6A")}));

    const BYTE white[3] = {255, 255, 255};
    XlSetPenSource(P(), white, FALSE);
    EXPECT_EQ(XlCache(P()).bPenWhite, 1);
    // A null pen is cached as a state of its own: it replaces white, clears the white flag, and
    // its repeat is dropped.
    XlSetPenSource(P(), nullptr, TRUE);
    XlSetPenSource(P(), nullptr, TRUE);
    EXPECT_EQ(XlCache(P()).bPenWhite, 0);
    EXPECT_EQ(Take(), Hex("C8 C1 03 00 FF FF FF F8 0B 79  C0 00 F8 05 79"));
}

TEST_F(XlTest, BrushSourceCacheRules) {
    const BYTE red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    // A match needs the same kind, length and bytes. Kind 1 is the exception and matches whatever
    // bytes are offered, while kind 0 never matches, not even a stored 0.
    const struct {
        const char* name;
        BYTE storedKind;
        const BYTE* stored;
        BYTE kind;
        const BYTE* bytes;
        WORD cb;
        BOOL cached;
    } cases[] = {
        {"null brush ignores bytes", 1, nullptr, 1, red, 3, TRUE},
        {"same colour", 3, red, 3, red, 3, TRUE},
        {"other colour", 3, red, 3, blue, 3, FALSE},
        {"other kind", 3, red, 2, red, 1, FALSE},
        {"shorter", 3, red, 3, red, 2, FALSE},
        {"no bytes given", 3, red, 3, nullptr, 3, FALSE},
        {"kind 0", 0, nullptr, 0, nullptr, 0, FALSE},
    };
    for (const auto& c : cases) {
        InvalidateStateCache(P());
        StoreBrushSource(P(), c.storedKind, c.stored, c.stored ? 3 : 0);
        EXPECT_EQ(IsBrushSourceCached(P(), c.kind, c.bytes, c.cb), c.cached) << c.name;
    }
}

// What a reset may assume depends on the N-up setting. In the first two rows fill mode 0 counts as
// already set and is not sent; with nNup 2 it is unknown and goes out, and the cached character
// scale is -1 instead of 0.
TEST_F(XlTest, PageResetStartsFromTheFreshPageState) {
    OEMDEV& oem = P()->pdmState->dm.oem;
    const struct {
        const char* name;
        BYTE bNup, nNup;
        const char* fillBytes;
        float charScale;
    } cases[] = {
        {"one page per sheet", 0, 0, "", 0.0f},
        {"printer N-up codes", 1, 8, "", 0.0f},
        {"driver 2-up", 1, 2, "C0 00 F8 46 6E", -1.0f},
    };
    for (const auto& c : cases) {
        oem.bNup = c.bNup, oem.nNup = c.nNup;
        ResetStateCache(P());
        Take();
        XlSetFillMode(P(), 0);
        EXPECT_EQ(Take(), Hex(c.fillBytes)) << c.name;
        EXPECT_EQ(XlCache(P()).charScale[0], c.charScale) << c.name;
        // The brush foreground starts at 0xFFFFFF whatever the N-up setting.
        EXPECT_EQ(XlCache(P()).dwBrushFg, 0xFFFFFFu) << c.name;
    }
}

// Converts millionths to the bits of an IEEE single. Values with an exact form, such as 2.5, stay
// exact; the others here move away from zero: 0.95 lies just above 0x3F733333 and becomes
// 0x3F733334, and -0.95 gets the same magnitude.
TEST_F(XlTest, FixedToReal32) {
    const struct {
        LONG in;
        DWORD out;
    } cases[] = {{0, 0},
                 {1000000, 0x3F800000},
                 {500000, 0x3F000000},
                 {950000, 0x3F733334},
                 {-1000000, 0xBF800000},
                 {2500000, 0x40200000},
                 {-950000, 0xBF733334},
                 {2147483647, 0x450637BE}};
    for (const auto& c : cases) EXPECT_EQ(XlFixedToReal32(c.in), c.out) << c.in;
}

}  // namespace
