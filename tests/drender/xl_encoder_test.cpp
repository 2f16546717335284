// The PCL XL encoder: golden bytes of every primitive and of image framing, each judged by the checker
// next to a damaged twin the checker must refuse.
#include <cstring>
#include <functional>

#include "drender/core/xl_encoder.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// Runs the encoder's calls against the fixture's PDEV and compares what reaches the recorded wire
// with bytes written out in hex. A table row pairs a call with its expected text. Take() flushes
// the spool, hands over the bytes and empties the record, so a comparison sees just what was
// written since the last one. A framed image is also wrapped by Job() in an envelope, session and
// page for the checker, then offered again with one byte changed. The other cases cover clamping
// to 16 bits and blocks without data.
struct Golden {
    const char* name;
    std::function<void(XlPDEV*)> write;
    const char* bytes;
};

TEST_F(XlTest, PrimitivesWriteTheirGoldenBytes) {
    const BYTE abc[3] = {1, 2, 3};
    const WORD words[2] = {0x1234, 0xFFFF};
    const SHORT shorts[2] = {-1, 300};
    const Golden cases[] = {
        {"ubyte value", [](XlPDEV* p) { XlPutUByte(p, 0x2C, FALSE); }, "C0 2C"},
        {"attribute id", [](XlPDEV* p) { XlPutUByte(p, 0x2C, TRUE); }, "F8 2C   // never F9"},
        {"uint16", [](XlPDEV* p) { XlPutUInt16(p, 0x1234); }, "C1 34 12"},
        {"uint16_xy", [](XlPDEV* p) { XlPutUInt16XY(p, 600, 1200); }, "D1 58 02 B0 04"},
        {"real32_xy", [](XlPDEV* p) { XlPutReal32XY(p, 1.0f, -0.5f); }, R"(D5
            00 00 80 3F   // 1.0
            00 00 00 BF   // -0.5)"},
        {"ubyte_array of 3", [&](XlPDEV* p) { XlPutUByteArray(p, abc, 3); }, R"(C8
            C1 03 00      // the count is a uint16 even for 3 elements
            01 02 03)"},
        {"uint16_array", [&](XlPDEV* p) { XlPutUInt16Array(p, words, 2); }, "C9 C1 02 00  34 12 FF FF"},
        {"sint16_array", [&](XlPDEV* p) { XlPutSInt16Array(p, shorts, 2); }, "CB C1 02 00  FF FF 2C 01"},
        {"empty ubyte_array", [](XlPDEV* p) { XlPutUByteArray(p, nullptr, 5); }, "C8 C1 00 00  // no bytes, no count"},
        {"BeginImage 24-bit", [](XlPDEV* p) { XlBeginImage(p, 8, 2, 5, 1, RECTL{10, 20, 110, 70}); }, R"(
            C0 01 F8 64   // ColorMapping 1
            C0 02 F8 62   // ColorDepth e8Bit for a 24-bit source
            C1 08 00 F8 6C   // SourceWidth 8
            C1 02 00 F8 6B   // SourceHeight 2
            D1 64 00 32 00 F8 67   // DestinationSize 100 x 50
            B0)"},
        {"BeginImage 1-bit", [](XlPDEV* p) { XlBeginImage(p, 8, 2, 1, 0, RECTL{0, 0, 8, 2}); },
         "C0 00 F8 64  C0 00 F8 62  // e1Bit\n C1 08 00 F8 6C  C1 02 00 F8 6B  D1 08 00 02 00 F8 67  B0"},
        {"BeginImage 4-bit", [](XlPDEV* p) { XlBeginImage(p, 8, 2, 2, 0, RECTL{0, 0, 8, 2}); },
         "C0 00 F8 64  C0 01 F8 62  // e4Bit\n C1 08 00 F8 6C  C1 02 00 F8 6B  D1 08 00 02 00 F8 67  B0"},
        {"EndImage", [](XlPDEV* p) { XlEndImage(p); }, "B2"},
    };
    // EXPECT lets the loop go on after a mismatch, and Take() has emptied the record by then, so a
    // wrong row does not spill its bytes into the next.
    for (const Golden& c : cases) {
        c.write(P());
        EXPECT_EQ(Take(), Hex(c.bytes)) << c.name;
    }
}

// 300 is 0x012C, so the count goes out as 2C 01 behind the array tag and the count's own tag, four
// bytes before the data.
TEST_F(XlTest, ArrayOf300AndBlocksAroundTheShortForm) {
    std::vector<BYTE> many(300, 7);
    XlPutUByteArray(P(), many.data(), 300);
    Bytes b = Take();
    ASSERT_EQ(b.size(), 4u + 300);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), Hex("C8 C1 2C 01"));

    // 255 is the largest length that fits the single byte after FB; 256 switches to FA with four
    // length bytes, low byte first.
    const struct {
        DWORD cb;
        const char* intro;
    } blocks[] = {{255, "FB FF"}, {256, "FA 00 01 00 00"}, {1, "FB 01"}};
    for (const auto& k : blocks) {
        std::vector<BYTE> data(k.cb, 0x55);
        XlReadImage(P(), data.data(), 0, 1, k.cb, 0);
        b = Take();
        const Bytes head = Cat({Hex("C1 00 00 F8 6D  C1 01 00 F8 63  C0 00 F8 65  B1"), Hex(k.intro)});
        ASSERT_EQ(b.size(), head.size() + k.cb) << k.cb;
        EXPECT_EQ(Bytes(b.begin(), b.begin() + head.size()), head) << k.cb;
    }
}

// A whole image as the writer frames it is accepted; the same bytes with one field damaged are not.
TEST_F(XlTest, ImageFramingPassesTheCheckerAndItsTwinsDoNot) {
    XlSeq(P()).SInt16XY(10, 10).Attr(xl::Attr::Point).Op(xl::Op::SetCursor);
    XlSeq(P()).UByte(1).Attr(xl::Attr::ColorSpace).Op(xl::Op::SetColorSpace);
    XlBeginImage(P(), 8, 300, 1, 0, RECTL{0, 0, 8, 300});
    std::vector<BYTE> rows(4 * 300, 0xAA);   // 1-bit rows padded to 4 bytes
    XlReadImage(P(), rows.data(), 0, 300, DWORD(rows.size()), 0);
    XlEndImage(P());
    const Bytes body = Take();
    const Bytes golden = Hex(R"(
        D3 0A 00 0A 00 F8 4C 6B      // Point (10, 10), SetCursor
        C0 01 F8 03 6A               // ColorSpace eGray, SetColorSpace
        C0 00 F8 64  C0 00 F8 62  C1 08 00 F8 6C  C1 2C 01 F8 6B  D1 08 00 2C 01 F8 67  B0
        C1 00 00 F8 6D               // StartLine 0
        C1 2C 01 F8 63               // BlockHeight 300
        C0 00 F8 65                  // CompressMode none
        B1 FA B0 04 00 00            // ReadImage, 1,200 bytes in the long form)");
    // The twins below count their offsets back from the end of golden, which hits the intended
    // fields only if the body starts with exactly these bytes, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(Bytes(body.begin(), body.begin() + golden.size()), golden);
    // The undamaged body has to pass first, or a refused twin would prove nothing about its
    // damage.
    const pclxl::Report ok = pclxl::check_job(Job(body));
    EXPECT_TRUE(ok.ok) << ok.text();

    // golden is 59 bytes long. Offset 39 holds the C1 tag of StartLine's value. At 55, the low
    // byte of the length, B0 to AF turns 1,200 into 1,199. At 54, FB in place of FA makes B0 alone
    // the length, 176.
    const struct {
        const char* fault;
        size_t at;
        BYTE value;
    } twins[] = {
        {"StartLine value turned into a two-byte attribute id", golden.size() - 20, 0xF9},
        {"block length declared one byte short", golden.size() - 4, 0xAF},
        {"long form declared as short", golden.size() - 5, 0xFB},
    };
    for (const auto& t : twins) {
        Bytes bad = body;
        bad[t.at] = t.value;
        EXPECT_FALSE(pclxl::check_job(Job(bad)).ok) << t.fault;
    }
}

// Values stop at the nearest limit instead of losing their high bits: a plain cast would turn
// 70000 into 4464 and -32769 into 32767.
TEST_F(XlTest, ClampHoldsCoordinatesAtTheEndsOfTheRange) {
    const struct {
        LONG in;
        SHORT out;
    } cases[] = {{0, 0}, {32767, 32767}, {32768, 32767}, {70000, 32767}, {-32768, -32768}, {-32769, -32768},
                 {-100000, -32768}, {LONG(0x80000000), -32768}};
    for (const auto& c : cases) EXPECT_EQ(XlClamp16(c.in), c.out) << c.in;
}

}  // namespace

// The destination size is a uint16 pair: sizes past its end are held there, never cut to their low bits.
TEST_F(XlTest, ImageDestinationSizeIsClampedToItsTag) {
    // Negative sizes, -50 by -60 in the inverted row, become 0. In the last row the width is
    // 0xFFFFFFFF, which a 32-bit subtraction would wrap to -1 and so clamp to 0 instead of 65535.
    const struct {
        const char* what;
        RECTL dest;
        const char* size;
    } cases[] = {
        {"fits", {0, 0, 600, 300}, "D1 58 02 2C 01"},
        {"70,000 wide", {0, 0, 70000, 300}, "D1 FF FF 2C 01"},
        {"65,536 long", {10, 0, 20, 65536}, "D1 0A 00 FF FF"},
        {"turned inside out", {100, 100, 50, 40}, "D1 00 00 00 00"},
        {"from one end of the range to the other", {LONG(0x80000000), 0, 0x7FFFFFFF, 1}, "D1 FF FF 01 00"},
    };
    for (const auto& c : cases) {
        XlBeginImage(P(), 8, 8, 1, 0, c.dest);
        const Bytes body = Take();
        ASSERT_EQ(body.size(), 26u) << c.what;
        // Two attributes of 4 bytes and two of 5 come before the size, so its tag sits at 18 and
        // its four value bytes end at 22.
        EXPECT_EQ(Bytes(body.begin() + 18, body.begin() + 23), Hex(c.size)) << c.what;
    }
}

// A block with no bytes would declare a length the stream never delivers; it is not written at all.
TEST_F(XlTest, ReadImageWithoutDataWritesNothing) {
    const BYTE row[4] = {1, 2, 3, 4};
    // Either a null pointer or a length of 0 suppresses the whole call, attributes and operator
    // included.
    XlReadImage(P(), nullptr, 0, 1, 4, 0);
    XlReadImage(P(), row, 0, 1, 0, 0);
    EXPECT_EQ(Take(), Bytes{});
    // The same row with its real length is written, so the silence above came from the missing
    // data.
    XlReadImage(P(), row, 0, 1, 4, 0);
    EXPECT_EQ(Take(), Hex("C1 00 00 F8 6D  C1 01 00 F8 63  C0 00 F8 65  B1 FB 04 01 02 03 04"));
}
