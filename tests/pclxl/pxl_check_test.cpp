// The PCL XL checker: its tables, a well-formed job and its trace, decoded image rows, and a
// table of damaged streams with the fault and the byte offset it must report.
#include "job_file.h"
#include "pxl_check.h"
#include "support/fresh_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace {

// Splits on white space, so double spaces in the literals only group the bytes for the reader.
// Each token becomes one byte: a value above FF would lose its high bits in the cast, and a token
// that is no hex number makes std::stoul throw.
Bytes hex(const std::string& h) {
    Bytes out;
    std::istringstream in(h);
    std::string b;
    while (in >> b) out.push_back(uint8_t(std::stoul(b, nullptr, 16)));
    return out;
}

// Takes a std::string, so a literal passed here ends at its first NUL. A test that needs a NUL or
// another raw byte in the text joins it on through hex().
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// 9 bytes: the escape \x1B stops at '%', which is no hex digit. The envelope tests below count on
// this length when they give an offset of 9 for the first byte after the UEL.
const Bytes kUel = text("\x1B%-12345X");
// The job envelope up to the first operator, with the spaces around '=' that real jobs carry.
const Bytes kEnvelope = cat({kUel, text("@PJL JOB NAME = \"t\"\r\n@PJL ENTER LANGUAGE = PCLXL\r\n) HP-PCL XL;2;1;\n")});
// 600 dpi session, data source low byte first, an A4 simplex page.
const Bytes kOpen = hex("D1 58 02 58 02 F8 89 C0 00 F8 86 41  C0 00 F8 88 C0 01 F8 82 48  "
                        "C0 00 F8 28 C0 02 F8 25 C0 00 F8 34 43");
// EndPage, CloseDataSource and EndSession, undoing kOpen in reverse order. EndPage takes no
// attribute here, so a body may end with a value and an attribute id that this first byte then
// consumes.
const Bytes kClose = hex("44 49 42");
// SetColorSpace eGray (5 bytes) and SetCursor to (10, 10) (8 bytes), 13 in all. The image tests
// put it first because an image with no current point is a fault of its own, which would hide the
// one under test.
const Bytes kGrayAndCursor = hex("C0 01 F8 03 6A  D3 0A 00 0A 00 F8 4C 6B");
// An image of 8 x h one-bit grey pixels.
Bytes begin_image(int h) {
    // 26 bytes with BeginImage (B0) as the last, at offset 25; expected offsets below add 26 for
    // it. The height is pasted in as one digit after a 0, so h must stay within 0 to 9: 10 would
    // give the token 010, which is hex 10. The destination size stays (8, 2) whatever h is.
    return hex("C0 00 F8 64 C0 00 F8 62 C1 08 00 F8 6C C1 0" + std::to_string(h) + " 00 F8 6B D1 08 00 02 00 F8 67 B0");
}
// 15 bytes with ReadImage (B1) as the last, at offset 14. All three arguments must be single
// digits, as in begin_image. The data block is not included: the caller appends it, FB with a
// one-byte length or FA with a four-byte one, or leaves it out to provoke a fault.
Bytes read_image(int first, int rows, int mode) {
    return hex("C1 0" + std::to_string(first) + " 00 F8 6D C1 0" + std::to_string(rows) + " 00 F8 63 C0 0" +
               std::to_string(mode) + " F8 65 B1");
}

// A whole job: the envelope's JOB is ended by an EOJ behind the stream.
Bytes job(const Bytes& body) { return cat({kEnvelope, kOpen, body, kClose, kUel, text("@PJL EOJ\r\n"), kUel}); }

}  // namespace

// Guards the tables against slips made when a row is added: a tag or id used twice, an operator
// tag outside 0x40 to 0xBF, or a rule that names an attribute missing from the attribute table.
TEST(PclXlTables, CodesAreUniqueAndRulesNameKnownAttributes) {
    std::set<unsigned> ops, attrs;
    for (const pclxl::OpRow& o : pclxl::all_ops()) {
        EXPECT_TRUE(ops.insert(o.tag).second) << o.name;
        EXPECT_GE(o.tag, 0x40);
        EXPECT_LE(o.tag, 0xBF);
        std::string rule = o.rule, word;
        // The rule's grouping signs become spaces, so that what is left splits into bare attribute
        // names. The word * is no name and is skipped below.
        for (char& c : rule) if (c == '[' || c == ']' || c == '{' || c == '}' || c == '|') c = ' ';
        std::istringstream in(rule);
        while (in >> word) {
            if (word != "*") { EXPECT_NE(pclxl::find_attr(word), nullptr) << o.name << " names " << word; }
        }
    }
    for (const pclxl::AttrRow& a : pclxl::all_attrs()) EXPECT_TRUE(attrs.insert(a.id).second) << a.name;
}

// One job passes through every stage: PJL, header, session, page, drawing, image and the closing
// PJL. The last piece of the body, C1 01 00 F8 31, has no operator of its own: the 44 that begins
// kClose takes it, which gives the trace its EndPage PageCopies=1.
TEST(PclXlCheck, WellFormedJobGivesItsTrace) {
    const Bytes body = cat({kGrayAndCursor, hex("C0 00 F8 05 79  C0 00 F8 09 63  E1 64 00 64 00 C8 00 C8 00 F8 42 A0"),
                            begin_image(2), read_image(0, 2, 0), hex("FB 08 AA 00 00 00 55 00 00 00 B2"),
                            hex("C1 01 00 F8 31")});
    const pclxl::Report r = pclxl::check_job(job(body));
    ASSERT_TRUE(r.ok) << r.text();
    EXPECT_EQ(r.text(),
              "UEL\n"
              "PJL @PJL JOB NAME = \"t\"\n"
              "PJL @PJL ENTER LANGUAGE = PCLXL\n"
              "HEADER ) HP-PCL XL;2;1;\n"
              "BeginSession UnitsPerMeasure=(600, 600) Measure=eInch\n"
              "OpenDataSource SourceType=eDefaultDataSource DataOrg=eBinaryLowByteFirst\n"
              "BeginPage Orientation=ePortraitOrientation MediaSize=eA4Paper SimplexPageMode=eSimplexFrontSide\n"
              "SetColorSpace ColorSpace=eGray\n"
              "SetCursor Point=(10, 10)\n"
              "SetPenSource NullPen=0\n"
              "SetBrushSource GrayLevel=0\n"
              "Rectangle BoundingBox=(100, 100, 200, 200)\n"
              "BeginImage ColorMapping=eDirectPixel ColorDepth=e1Bit SourceWidth=8 SourceHeight=2 DestinationSize=(8, 2)\n"
              "ReadImage StartLine=0 BlockHeight=2 CompressMode=eNoCompression <8 bytes>\n"
              "EndImage\n"
              "EndPage PageCopies=1\n"
              "CloseDataSource\n"
              "EndSession\n"
              "UEL\n"
              "PJL @PJL EOJ\n"
              "UEL\n");
    // An ASSERT, because the lines below index into ops. The 14 are counted from BeginSession to
    // EndSession, so 2 is BeginPage and 9 is ReadImage; UEL, PJL and header lines have no entry.
    ASSERT_EQ(r.ops.size(), 14u);
    EXPECT_EQ(r.ops[2].num("MediaSize"), 2);
    // A row of 8 one-bit pixels is one byte, padded to 4 in the stream. The 8 data bytes AA 00 00
    // 00 55 00 00 00 must therefore come out as AA 55, with the padding dropped.
    EXPECT_EQ(r.ops[9].rows, hex("AA 55"));
    EXPECT_EQ(r.pjl.size(), 3u);
}

// Each quirk is a departure from the form the other tests use, and all of them sit in one job that
// must still pass. A stricter parser would fail here first.
TEST(PclXlCheck, ToleratesQuirksOfOtherWriters) {
    // A NUL in the header comment before its line feed, no spaces in PJL, F9 attribute ids,
    // white space between tokens and an empty block after a zero-row ReadImage.
    Bytes j = cat({kUel, text("@PJL ENTER LANGUAGE=PCLXL\n) HP-PCL XL;2;0;Comment"), hex("00 0A"), kOpen,
                   kGrayAndCursor, hex("20 0D 0A C0 00 F9 05 00 79"), begin_image(1), read_image(0, 0, 0), hex("FB 00"),
                   read_image(0, 1, 0), hex("FB 04 FF 00 00 00 B2"), kClose, kUel});
    const pclxl::Report r = pclxl::check_job(j);
    EXPECT_TRUE(r.ok) << r.text();
    // The NUL counts as part of the header comment and must show in the trace as a backslash and a
    // 0, not as a raw byte that would cut the text short when printed.
    EXPECT_NE(r.text().find("HEADER ) HP-PCL XL;2;0;Comment\\0"), std::string::npos);
}

// Every case decodes an image of two rows, each one byte of pixels. In PackBits a control byte n
// above 128 repeats the next byte 257 - n times: FE gives 3 zeros, the padding after AA, and F9
// gives 8 times CC, which is both padded rows of 4. In a delta row the first two bytes, low byte
// first, count the bytes that follow for that row, so 02 00 00 AA holds a command 00 (one byte at
// offset 0) and its value AA.
TEST(PclXlCheck, DecodesRleAndDeltaRows) {
    struct Case { const char* what; int mode; std::string data; std::string rows; };
    const Case cases[] = {
        // PackBits: a literal, a repeat of the padding, per row; then one run over both rows.
        {"rle", 1, "FB 08 00 AA FE 00 00 BB FE 00", "AA BB"},
        {"rle run across rows", 1, "FB 02 F9 CC", "CC CC"},
        // Delta row: AA replaces byte 0, then a zero count repeats the seed.
        {"delta", 3, "FB 06 02 00 00 AA 00 00", "AA AA"},
        {"delta offset", 3, "FB 08 02 00 00 0F 02 00 00 F0", "0F F0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes body = cat({kGrayAndCursor, begin_image(2), read_image(0, 2, c.mode), hex(c.data), hex("B2")});
        const pclxl::Report r = pclxl::check_job(job(body));
        ASSERT_TRUE(r.ok) << r.text();
        // The comparison sits inside a search for ReadImage (tag B1). Without this flag a report
        // holding no such operator would pass with nothing compared.
        bool found = false;
        for (const pclxl::Operator& o : r.ops)
            if (o.row->tag == 0xB1) { EXPECT_EQ(o.rows, hex(c.rows)); found = true; }
        EXPECT_TRUE(found);
    }
}

// Each body holds one fault, wrapped by job() in an envelope, session and page that are in order.
// Both the fault's name and its exact byte are checked, so a change that reports the right error
// one token early or late fails here.
TEST(PclXlCheck, RejectsDamagedStreamsAtTheirOffset) {
    struct Case {
        const char* what;
        Bytes body;        // between the page's start and its end
        const char* name;
        size_t at;         // offset of the fault within the body
    };
    // The common start of the image cases, 13 + 26 = 39 bytes. With read_image after it, the data
    // tag FB is at i1 + 15, its length at i1 + 16 and the first data byte at i1 + 17.
    const Bytes img1 = cat({kGrayAndCursor, begin_image(1)});
    const size_t i1 = img1.size();
    // The offset depends on the kind of fault. A bad attribute is reported where its value starts,
    // a missing one or a clash at the operator, a bad id at its F8. Within data it is the byte
    // where decoding fails: 5 data bytes for a row of 4 give i1 + 17 + 4 = i1 + 21. Rows still
    // owed are reported at the EndImage operator, 13 + 26 + 15 + 6 = 60 bytes into the body.
    const Case cases[] = {
        {"undefined operator", hex("45"), "IllegalTag", 0},
        {"value before an operator", hex("C0 01 6A"), "IllegalOperatorSequence", 2},
        {"two values in a row", hex("C0 01 C0 01 F8 03 6A"), "IllegalOperatorSequence", 2},
        {"attribute id without a value", hex("F8 03 6A"), "IllegalOperatorSequence", 0},
        {"undefined attribute id", hex("C0 01 F8 07 6A"), "IllegalAttribute", 2},
        {"attribute the operator does not take", hex("C0 00 F8 05 6A"), "IllegalAttribute", 0},
        {"required attribute missing", hex("6A"), "MissingAttribute", 0},
        {"attribute of the wrong type", hex("C1 01 00 F8 03 6A"), "IllegalAttributeDataType", 0},
        {"enumeration value undefined", hex("C0 04 F8 03 6A"), "IllegalAttributeValue", 0},
        {"two exclusive attributes", hex("C0 00 F8 05 C0 00 F8 09 79"), "IllegalAttributeCombination", 8},
        {"array count of a wrong type", hex("C8 C2 01 00 00 00 00 F8 0B"), "IllegalTag", 1},
        {"RGBColor of two components", hex("C0 02 F8 03 6A C8 C0 02 00 00 F8 0B 63"), "IllegalArraySize", 5},
        {"page operator after EndPage", hex("44 6A"), "IllegalOperatorSequence", 1},
        {"ReadImage outside an image", read_image(0, 1, 0), "IllegalOperatorSequence", 14},
        {"second OpenDataSource", hex("C0 00 F8 88 C0 01 F8 82 48"), "DataSourceNotClosed", 8},
        {"image data missing", cat({img1, read_image(0, 1, 0), hex("B2")}), "MissingData", i1 + 15},
        {"image data short", cat({img1, read_image(0, 1, 0), hex("FB 02 FF 00 B2")}), "IllegalDataLength", i1 + 17},
        {"image data long", cat({img1, read_image(0, 1, 0), hex("FB 05 FF 00 00 00 00 B2")}), "ExtraData", i1 + 21},
        {"RLE run past the rows", cat({img1, read_image(0, 1, 1), hex("FB 02 FB 00 B2")}), "ExtraData", i1 + 19},
        {"RLE data cut short", cat({img1, read_image(0, 1, 1), hex("FB 02 05 00 B2")}), "IllegalDataLength", i1 + 18},
        {"delta replacement past the row", cat({img1, read_image(0, 1, 3), hex("FB 04 02 00 01 AA B2")}), "IllegalDataValue",
         i1 + 19},
        {"rows left unsent", cat({kGrayAndCursor, begin_image(2), read_image(0, 1, 0), hex("FB 04 FF 00 00 00 B2")}),
         "MissingData", kGrayAndCursor.size() + 26 + 15 + 6},
        {"block starting at the wrong row", cat({img1, read_image(1, 1, 0), hex("FB 04 FF 00 00 00 B2")}),
         "IllegalAttributeValue", i1 + 14},
        {"indexed image without a palette", hex("C0 01 F8 03 6A D3 0A 00 0A 00 F8 4C 6B C0 01 F8 64 C0 00 F8 62 C1 08 00 "
                                                "F8 6C C1 01 00 F8 6B D1 08 00 01 00 F8 67 B0"), "MissingPalette", 38},
        {"image without a current point", cat({hex("C0 01 F8 03 6A"), begin_image(1)}), "CurrentCursorUndefined", 30},
        {"line without a current point", hex("D1 01 00 01 00 F8 45 9B"), "CurrentCursorUndefined", 7},
        {"text without a font", hex("C8 C0 01 41 F8 AB A8"), "NoCurrentFont", 6},
        {"character of a font never downloaded", hex("C8 C0 01 41 F8 A8 52"), "FontUndefined", 6},
        {"brush of an undefined pattern", hex("C3 07 00 F8 08 63"), "RasterPatternUndefined", 0},
        {"exterior clip under the winding rule", hex("C0 01 F8 53 62"), "ClipModeMismatch", 4},
        {"stream never defined", hex("C8 C0 01 53 F8 8B 5E"), "StreamUndefined", 6},
        {"stream without its header", hex("C8 C0 01 53 F8 8B 5B C2 03 00 00 00 F8 8C 5C FB 03 41 42 43 5D "
                                          "C8 C0 01 53 F8 8B 5E"), "UnsupportedBinding", 27},
        {"escape that is not a UEL", hex("1B 45"), "IllegalTag", 0},
        {"embedded data after a plain operator", hex("85 FB 01 00"), "IllegalTag", 1},
    };
    // Report offsets count from the first byte of the job, while the table counts from the start
    // of the body. This is the length of what job() puts before the body.
    const size_t base = kEnvelope.size() + kOpen.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pclxl::Report r = pclxl::check_job(job(c.body));
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.name, c.name) << r.error.detail;
        EXPECT_EQ(r.error.offset, base + c.at) << r.error.detail;
    }
}

// Here the fault lies in the frame itself, so job() is not used and `at` counts from the start of
// the whole input. Several inputs just stop after the fault, since nothing behind it should
// matter.
TEST(PclXlCheck, RejectsDamagedEnvelopes) {
    struct Case { const char* what; Bytes job; const char* name; size_t at; };
    // 9 + 26 = 35 bytes, so the header line starts at offset 35. The unknown protocol class is
    // expected 11 further on, at the semicolon before the class number, and the wrong class name 1
    // further on, just after the binding character.
    const Bytes pjl = cat({kUel, text("@PJL ENTER LANGUAGE=PCLXL\n")});
    const Case cases[] = {
        {"unknown protocol class", cat({pjl, text(") HP-PCL XL;9;9\n"), kUel}), "UnsupportedProtocol", pjl.size() + 11},
        {"ASCII binding", cat({pjl, text("' HP-PCL XL;2;1\n"), kUel}), "UnsupportedBinding", pjl.size()},
        {"header without a line feed", cat({pjl, text(") HP-PCL XL;2;1;")}), "IllegalStreamHeader", pjl.size()},
        {"wrong class name", cat({pjl, text(") HP-PCL YY;2;1\n")}), "UnsupportedClassName", pjl.size() + 1},
        {"another language", cat({kUel, text("@PJL ENTER LANGUAGE=PCL\n")}), "UnsupportedProtocol", 9},
        {"control byte in a PJL line", cat({kUel, text("@PJL SET X=1"), hex("01 0A")}), "IllegalTag", 21},
        {"garbage between jobs", cat({kUel, text("hello\n")}), "IllegalTag", 9},
        {"UEL inside a session", cat({kEnvelope, kOpen, kUel}), "IllegalOperatorSequence", kEnvelope.size() + kOpen.size()},
        {"value cut by the end", cat({kEnvelope, kOpen, hex("C1 01")}), "MissingData", kEnvelope.size() + kOpen.size() + 1},
        {"data length past the end", cat({kEnvelope, kOpen, kGrayAndCursor, begin_image(1), read_image(0, 1, 0), hex("FA FF 00 00 00 01")}),
         "IllegalDataLength", kEnvelope.size() + kOpen.size() + kGrayAndCursor.size() + 26 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pclxl::Report r = pclxl::check_job(c.job);
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.name, c.name) << r.error.detail;
        EXPECT_EQ(r.error.offset, c.at) << r.error.detail;
    }
}

// Runs the built pxldump as a process, to pin what a script relies on: exit status 0 for a
// well-formed job and 1 for a faulty one, with the fault's offset in the output.
TEST(PclXlCheck, CommandExitsWithTheVerdict) {
    testsupport::FreshState state;
    const std::string dir = state.dir() + "/";
    const Bytes good = job(Bytes{});
    Bytes bad = good;
    // In kOpen the resolution takes 7 bytes and the measure 4, so the operator 41 is at offset 11.
    bad[kEnvelope.size() + 11] = 0x45;   // BeginSession becomes an undefined operator
    std::ofstream(dir + "good.pxl", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    std::ofstream(dir + "bad.pxl", std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    std::string out;
    EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump " + dir + "good.pxl", &out), 0);
    EXPECT_NE(out.find("BeginSession"), std::string::npos);
    EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump " + dir + "bad.pxl", &out), 1);
    // The space after the number is part of the search, so that a longer offset beginning with the
    // same digits does not match.
    EXPECT_NE(out.find("error at " + std::to_string(kEnvelope.size() + 11) + " "), std::string::npos) << out;
}

// Streams that another PCL XL writer made from the PostScript pages beside them (its pxlmono and
// pxlcolor devices), with the traces they must give. Their quirks: a NUL ends the header comment,
// PJL has spaces around '=', and delta rows come under a class 1.1 header (a warning, not a fault).
TEST(PclXlCheck, AcceptsStreamsOfAnotherWriter) {
    const std::string dir = std::string(VARNEL_SOURCE_DIR) + "/tests/pclxl/fixtures/";
    for (const char* name : {"pxlmono_shapes", "pxlcolor_shapes", "pxlmono_delta", "pxlcolor_rle"}) {
        SCOPED_TRACE(name);
        std::ifstream in(dir + name + ".pxl", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function. The local name hides the helper job() for the rest of the
        // loop body.
        const Bytes job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A fixture that cannot be opened raises no exception and reads as no bytes, so it is
        // caught here instead of as a puzzling verdict.
        ASSERT_FALSE(job.empty());
        std::ifstream tin(dir + name + ".trace");
        std::stringstream trace;
        trace << tin.rdbuf();
        const pclxl::Report r = pclxl::check_job(job);
        EXPECT_TRUE(r.ok) << r.text();
        EXPECT_EQ(r.text(), trace.str());
    }
}

// The decoded pictures equal the grey levels the PostScript pages drew.
TEST(PclXlCheck, DecodedRowsOfAnotherWriterMatchTheirSource) {
    // `value` recomputes the grey level drawn at (x, y), so the expected picture comes from a
    // formula, not from a stored copy. For pxlmono_delta, (5, 9) has the sum 14, a multiple of 7,
    // and gives 255; (23, 11) gives (230 + 180) & 255 = 154.
    struct Case { const char* name; int (*value)(int x, int y); };
    const Case cases[] = {
        {"pxlmono_delta", [](int x, int y) { return (x + y) % 7 ? (x * 10 + (y / 3) * 60) & 255 : 255; }},
        {"pxlcolor_rle", [](int x, int y) { return ((x / 6) * 60 + y * 5) & 255; }},
    };
    const std::string dir = std::string(VARNEL_SOURCE_DIR) + "/tests/pclxl/fixtures/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ifstream in(dir + c.name + ".pxl", std::ios::binary);
        const pclxl::Report r = pclxl::check_job(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        ASSERT_TRUE(r.ok) << r.text();
        // 12 rows of 24 pixels, one byte each, top row first: 288 bytes. Each ReadImage in the
        // file is compared with the whole picture, so a fixture that sends it in several blocks
        // would not fit this test.
        Bytes want;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x) want.push_back(uint8_t(c.value(x, y)));
        bool found = false;
        for (const pclxl::Operator& o : r.ops)
            if (o.row->tag == 0xB1) { EXPECT_EQ(o.rows, want); found = true; }
        EXPECT_TRUE(found);
    }
}

// Damaged copies of real streams: whatever the bytes, the checker ends with a verdict and reads
// nothing outside the job (run under the sanitizers in CI).
TEST(PclXlCheck, SurvivesRandomDamage) {
    const std::string dir = std::string(VARNEL_SOURCE_DIR) + "/tests/pclxl/fixtures/";
    uint32_t seed = 12345;
    // A linear congruential generator with wrapping 32-bit arithmetic. The low 8 bits are dropped
    // because they repeat after short periods. With the fixed start every run makes the same
    // damage, but the state carries on from file to file, so a failing round can be repeated only
    // by running all the rounds before it.
    auto next = [&]() { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    for (const char* name : {"pxlmono_shapes", "pxlmono_delta", "pxlcolor_rle"}) {
        std::ifstream in(dir + name + ".pxl", std::ios::binary);
        const Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(good.empty());
        for (int round = 0; round < 1500; ++round) {
            Bytes j = good;
            // 1 to 4 edits on a fresh copy, each overwriting a byte, removing one so that all
            // behind it moves up, or cutting the job off at that point.
            const int edits = 1 + int(next() % 4);
            for (int e = 0; e < edits; ++e) {
                const size_t at = next() % j.size();
                switch (next() % 3) {
                case 0: j[at] = uint8_t(next()); break;
                case 1: j.erase(j.begin() + long(at)); break;
                default: j.resize(at); break;
                }
                // A cut at 0, or removing the only byte left, empties the job; the next edit would
                // then take a remainder by zero. The break leaves the loop of edits, and the empty
                // job is still checked.
                if (j.empty()) break;
            }
            const pclxl::Report r = pclxl::check_job(j);
            // The offset may equal the size: a fault found at the end of the input lies one past
            // the last byte. Damage that leaves a valid job is no failure.
            if (!r.ok) { EXPECT_LE(r.error.offset, j.size()) << name << " round " << round; }
        }
    }
}

// Defines pattern 7 for the page and selects it as the brush, first on the same page, which must
// pass, then again on a second page, which must fail. The first half shows that the fault in the
// second comes from the page change and not from the definition.
TEST(PclXlCheck, PagePatternEndsWithItsPage) {
    const Bytes define = hex("C0 01 F8 03 6A  C0 00 F8 64 C0 00 F8 62 C1 08 00 F8 6C C1 01 00 F8 6B D1 08 00 01 00 F8 67 "
                             "C3 07 00 F8 69 C0 01 F8 68 B3  C1 00 00 F8 6D C1 01 00 F8 63 C0 00 F8 65 B4 FB 04 AA 00 00 00 B5");
    const Bytes use = hex("C3 07 00 F8 08 63");
    const pclxl::Report ok = pclxl::check_job(job(cat({define, use})));
    EXPECT_TRUE(ok.ok) << ok.text();
    // Ends the page, begins another with the attributes kOpen uses and sets the colour space
    // again, leaving the absent pattern as the only thing to complain about.
    const Bytes nextPage = hex("44 C0 00 F8 28 C0 02 F8 25 C0 00 F8 34 43 C0 01 F8 03 6A");
    const Bytes body = cat({define, use, nextPage, use});
    const pclxl::Report r = pclxl::check_job(job(body));
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.name, "RasterPatternUndefined");
    // The second use is the last piece of the body, so its first byte, where the pattern id's
    // value starts, is its own length before the body's end.
    EXPECT_EQ(r.error.offset, kEnvelope.size() + kOpen.size() + body.size() - use.size());
}

// pxldump reads only regular files, whole and within a limit: a folder, a device, an empty file and
// an oversize one are refused with a message naming the file, before any byte is taken as a job.
TEST(PclXlCheck, CommandRefusesWhatIsNotAJobFile) {
    testsupport::FreshState state;
    const std::string empty = state.dir() + "/empty.pxl";
    std::ofstream(empty).close();
    struct Case { const char* what; std::string path; const char* says; };
    const Case cases[] = {
        {"a folder", state.dir(), "is a folder"},
        {"an endless device", "/dev/zero", "is not a regular file"},
        {"an empty file", empty, "is empty"},
        {"a missing file", state.dir() + "/none.pxl", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        // Status 2 means that no job was read, as distinct from 1 for a job with a fault. The
        // redirection brings the error stream into the captured text.
        EXPECT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump " + c.path + " 2>&1", &out), 2);
        EXPECT_NE(out.find(c.path + ": " + c.says), std::string::npos) << out;
    }
    const std::string big = state.dir() + "/big.pxl";
    // 100 bytes that form no job: only the size matters, as read_job_file loads the bytes and
    // gives no verdict on them. The two calls below fix the limit as inclusive, with 99 refused
    // and 100 accepted.
    std::ofstream(big, std::ios::binary) << std::string(100, '\x1B');
    Bytes job;
    std::string err;
    EXPECT_FALSE(pclxl::read_job_file(big, job, &err, 99));
    EXPECT_NE(err.find("beyond the limit of 99"), std::string::npos) << err;
    EXPECT_TRUE(pclxl::read_job_file(big, job, &err, 100)) << err;
    EXPECT_EQ(job.size(), 100u);
}

// A real32 attribute takes only finite numbers within what the attribute allows.
TEST(PclXlCheck, Real32ValuesAreCheckedPerAttribute) {
    // Writes the float's bit pattern as four hex tokens, low byte first, as kOpen's data source
    // order asks. 2.0 is 40000000 and gives "00 00 00 40". Using shifts makes the order
    // independent of the machine's own.
    auto r32 = [](float f) { uint32_t u; std::memcpy(&u, &f, 4); char b[16]; std::snprintf(b, sizeof b, "%02X %02X %02X %02X", u & 255, (u >> 8) & 255, (u >> 16) & 255, u >> 24); return std::string(b); };
    // A whole SetPageScale operator with a pair of real32 values (tag D5). The ubyte case below
    // spells the same attribute with tag D0, to show that the range check covers the value and not
    // just the real32 type.
    auto scale = [&](float x, float y) { return hex("D5 " + r32(x) + " " + r32(y) + " F8 2B 77"); };
    struct Case { const char* what; Bytes body; bool ok; };
    const Case cases[] = {
        {"PageScale 2, 0.5", scale(2, 0.5f), true},
        {"PageScale NaN", scale(std::nanf(""), 1), false},
        {"PageScale infinity", scale(1, INFINITY), false},
        {"PageScale zero", scale(0, 1), false},
        {"PageScale negative", scale(1, -2), false},
        {"PageScale 1e30", scale(1e30f, 1), false},
        {"PageScale as ubyte zero", hex("D0 00 01 F8 2B 77"), false},
        {"GrayLevel NaN", cat({hex("C0 01 F8 03 6A C5 " + r32(std::nanf("")) + " F8 09 63")}), false},
        {"CharScale 1e30", hex("D5 " + r32(1e30f) + " " + r32(1) + " F8 A4 65"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pclxl::Report r = pclxl::check_job(job(c.body));
        EXPECT_EQ(r.ok, c.ok) << r.text();
        // The name must be that of a bad value: a job refused for some other reason, such as a
        // wrong data type, would not show that the range was checked.
        if (!c.ok) { EXPECT_EQ(r.error.name, "IllegalAttributeValue"); }
    }
}

// The PJL frame around the stream, each rule beside a job that breaks it.
TEST(PclXlCheck, PjlFrameOfAJob) {
    // An empty page from session start to session end with the UEL behind it. The cases put their
    // own PJL before it and, where wanted, the EOJ after it.
    const Bytes stream = cat({kOpen, kClose, kUel});
    const Bytes eoj = cat({text("@PJL EOJ NAME = \"t\"\r\n"), kUel});
    // An empty `error` marks a job that must pass. Otherwise the job breaks one rule and keeps the
    // others: kEnvelope carries a JOB of its own, so the case with a further JOB before it has two
    // for one EOJ, and the case without ENTER LANGUAGE writes its own JOB and header in the
    // envelope's place.
    struct Case { const char* what; Bytes job; const char* error; };
    const Case kCases[] = {
        {"a whole job", cat({kEnvelope, stream, eoj}), ""},
        {"a comment quotes freely", cat({kUel, text("@PJL COMMENT say \"hi\r\n"), kEnvelope, stream, eoj}), ""},
        {"PJL before the UEL", cat({text("@PJL JOB\r\n"), kEnvelope, stream, eoj}), "MissingUEL"},
        {"a string left open", cat({kUel, text("@PJL SET USERNAME = \"t\r\n"), kEnvelope, stream, eoj}), "UnclosedString"},
        {"a stream without ENTER LANGUAGE", cat({kUel, text("@PJL JOB\r\n) HP-PCL XL;2;1;\n"), stream, eoj}),
         "MissingEnterLanguage"},
        {"a JOB without its EOJ", cat({kEnvelope, stream}), "MissingEOJ"},
        {"two JOBs and one EOJ", cat({kUel, text("@PJL JOB\r\n"), kEnvelope, stream, eoj}), "MissingEOJ"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const pclxl::Report r = pclxl::check_job(c.job);
        EXPECT_EQ(r.ok, c.error[0] == 0) << r.text();
        if (!r.ok) {
            EXPECT_EQ(r.error.name, c.error) << r.error.detail;
        }
    }
}
