// The raster entries and the image writer, judged on the checker's trace of the stream and on the image rows the
// checker decodes from it (JPEG blocks decoded with libjpeg).
#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drender/core/ddi_handlers.h"
#include "drender/devmodel/model_state.h"
#include "drender/image/image_jpeg.h"
#include "drender/image/image_writer.h"
#include "drender/image/mirror.h"
#include "drender/image/pixel_rows.h"
#include "drender/image/surface_image.h"
#include "drender/vector/clip.h"
#include "xl_fixture.h"

#if VARNEL_HAVE_LIBJPEG
#include <cstdio>
#include <jpeglib.h>
#endif

namespace {

using namespace xl_test;

// A picture in the test's own terms: rows top to bottom, each as the bytes of its pixels without padding.
struct Pic {
    // Width and height are in pixels. MakePic and Surface rely on rows holding exactly h entries,
    // the first being the top row of the picture whatever the memory order of the bitmap made from
    // it.
    LONG w = 0, h = 0;
    ULONG format = BMF_24BPP;
    std::vector<Bytes> rows;
};

// Bits per pixel of a BMF format code, found by using the code itself as index, so the table has
// to stay in the order of the BMF constants. Codes above BMF_32BPP, such as BMF_JPEG, give 0.
LONG BitsOf(ULONG f) {
    static const LONG kBits[] = {0, 1, 4, 8, 16, 24, 32};
    return f <= BMF_32BPP ? kBits[f] : 0;
}

// Pixel values of a picture, deterministic in position, with runs and changes enough to use every row form.
Pic MakePic(ULONG format, LONG w, LONG h, unsigned seed = 1) {
    Pic p{w, h, format, {}};
    const LONG bits = BitsOf(format);
    // The generator is seeded by the caller, so the same format, size and seed give the same bytes
    // in every run and a failure can be repeated.
    std::mt19937 rng(seed);
    for (LONG y = 0; y < h; ++y) {
        // The row length rounds up to whole bytes: 13 pixels of 4 bits are 52 bits, and (52 + 7) /
        // 8 gives 7 bytes. There is no padding to a DWORD here; Surface leaves that to the
        // bitmap's own stride.
        Bytes row(size_t((LONGLONG(w) * bits + 7) / 8));
        // Rows 0, 3, 6 and so on hold runs of five equal bytes (row 3 starts 3 3 3 3 3 4), which
        // compress as runs; the rows between are noise, which does not. Values past 255 wrap in
        // the BYTE.
        for (size_t i = 0; i < row.size(); ++i) row[i] = (y % 3 == 0) ? BYTE(i / 5 + y) : BYTE(rng());
        // Unused bits of the last byte stay zero, as the decoded rows of a picture carry them.
        if ((w * bits) % 8) row.back() &= BYTE(0xFF << (8 - (w * bits) % 8));
        p.rows.push_back(row);
    }
    return p;
}

// Fixture that calls the driver's raster entries on a device surface and reads back the stream
// they wrote. A test builds a Pic, turns it into a bitmap with Surface, draws it through Copy,
// Stretch or an entry itself, and then calls Read, which takes the pending output and checks it.
// Lines, All, Modes and Rows pick the report apart. Bitmaps, brushes, clips and translations made
// by the helpers belong to the fixture, and TearDown frees them.
class ImageTest : public XlTest {
protected:
    void SetUp() override {
        XlTest::SetUp();
        // The folder has to be named before AttachDeviceModel, which loads the model from it. The
        // pointer into the model below can be taken only after that.
        devmodel::SetDeviceModelFolderForTest(kDriverDir.c_str());
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        // PDLType is reached through a const_cast because the tests change the attached model in
        // place. The two old values are kept so that TearDown can put them back before the model
        // is detached.
        pdl_ = const_cast<SHORT*>(devmodel::DeviceModel()->PDLType);
        savedPdl_[0] = pdl_[0], savedPdl_[1] = pdl_[1];
        // This pair lets the model take delta rows, as DeltaRowAllowedByModel(true) does. Tests
        // that expect compression mode 3 depend on it.
        pdl_[0] = 2, pdl_[1] = 1;
        SetJpegLibraryForTest(kDriverDir + u"VARNEL_J.DLL");
        // The surface carries the PDEV's handle and the device type, which is how the entries find
        // their PDEV and tell a drawing on the page from one between bitmaps.
        so_.dhpdev = core_test::Dh(P());
        so_.iType = STYPE_DEVICE;
        P()->iBand = 0;
        // Band 0 is current and marked as drawn. With fl at 0 the entries would report success and
        // write nothing, as BandsNotDrawnAndCancelledJobsWriteNothing shows.
        P()->Bands[0].fl = 1;
        P()->nImageCompress = 3;
        // The state cache is told that the page's clip is already in force, so drawings without a
        // clip object add no clip operators to the traces the tests compare.
        XlCache(P()).dwClipIsPage = 1;
        DRVENABLEDATA ded{};
        hdev_ = EngHostCreateDevice(&ded);
        // The PDEV needs a device handle for the temporary bitmaps of masked stretches; without
        // one such a call takes the unmasked way.
        P()->hdev = hdev_;
    }
    // Surfaces, brushes and clips go before the device they were made beside, and the model's two
    // values are restored while the model is still attached, since pdl_ points into it. The base
    // class is torn down last, as it was set up first.
    void TearDown() override {
        for (HSURF h : surfaces_) EngDeleteSurface(h);
        for (BRUSHOBJ* b : brushes_) EngHostDeleteBrush(b);
        for (CLIPOBJ* c : clips_) EngDeleteClip(c);
        EngHostDeleteDevice(hdev_);
        if (trivial_) EngHostDeleteXlate(trivial_);
        ForgetClipOnNewPage(P());
        SetJpegLibraryForTest(u"");
        pdl_[0] = savedPdl_[0], pdl_[1] = savedPdl_[1];
        devmodel::DetachDeviceModel();
        devmodel::SetDeviceModelFolderForTest(nullptr);
        XlTest::TearDown();
    }
    OEMDEV& Oem() { return P()->pdmState->dm.oem; }
    // Sets the model's pair directly. Only the second value changes with the argument; TearDown
    // restores both, so a test may leave them in either state.
    void DeltaRowAllowedByModel(bool allowed) { pdl_[0] = 2, pdl_[1] = allowed ? 1 : 0; }

    // A bitmap holding the picture; bottom-up ones keep the picture's first row as their last in memory.
    SURFOBJ* Surface(const Pic& p, bool bottomUp = false) {
        // A stride of 0 lets the engine choose the row length. Without BMF_TOPDOWN the bitmap is
        // bottom-up and its lDelta is negative.
        HBITMAP hbm = EngCreateBitmap(SIZEL{p.w, p.h}, 0, p.format, bottomUp ? 0 : BMF_TOPDOWN, nullptr);
        EXPECT_TRUE(hbm);
        surfaces_.push_back(reinterpret_cast<HSURF>(hbm));
        // The lock is used to get at the SURFOBJ and is dropped at once. The pointer stays usable
        // because the surface itself lives until TearDown.
        SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
        EngUnlockSurface(so);
        // pvScan0 is the picture's top row in both orders, and lDelta carries the sign, so one
        // loop fills top-down and bottom-up bitmaps alike. Just the pixel bytes are copied, not
        // the padding up to the stride.
        for (LONG y = 0; y < p.h; ++y)
            std::memcpy(static_cast<BYTE*>(so->pvScan0) + LONGLONG(y) * so->lDelta, p.rows[y].data(), p.rows[y].size());
        return so;
    }
    BRUSHOBJ* Solid(COLORREF c) {
        BRUSHOBJ* b = EngHostCreateSolidBrush(&so_, c, c);
        brushes_.push_back(b);
        return b;
    }
    CLIPOBJ* RectClip(RECTL r) {
        CLIPOBJ* c = EngCreateClip();
        EngHostClipSetRects(c, &r, 1);
        clips_.push_back(c);
        return c;
    }
    // Builds a table translation by hand. The XLATEOBJ and its entries are kept in the fixture
    // behind their own pointers, so what a test holds stays valid when a later call makes the
    // outer vectors grow. Fields not set here are zero.
    XLATEOBJ* Table(std::vector<ULONG> entries) {
        tables_.push_back(std::make_unique<std::vector<ULONG>>(std::move(entries)));
        xlos_.push_back(std::make_unique<XLATEOBJ>());
        XLATEOBJ* x = xlos_.back().get();
        x->flXlate = XO_TABLE;
        x->cEntries = ULONG(tables_.back()->size());
        x->pulXlate = tables_.back()->data();
        return x;
    }
    // The translation the engine hands over between two palettes of red-first colours.
    XLATEOBJ* Trivial() {
        // Made on first use and shared by later calls of the same test; TearDown deletes it if it
        // was ever made.
        if (!trivial_) trivial_ = EngHostCreateXlate(nullptr, nullptr);
        return trivial_;
    }
    // The point `from` in the source lands on the destination's top left corner. Rectangle and
    // point are taken by value, so the entry gets the addresses of copies and the caller's values
    // cannot change.
    BOOL Copy(SURFOBJ* src, RECTL dest, POINTL from = {0, 0}, XLATEOBJ* xlo = nullptr, CLIPOBJ* clip = nullptr) {
        return XlDrvCopyBits(&so_, src, clip, xlo, &dest, &from);
    }
    BOOL Stretch(SURFOBJ* src, RECTL dest, RECTL from, XLATEOBJ* xlo = nullptr) {
        return XlDrvStretchBlt(&so_, src, nullptr, nullptr, xlo, nullptr, nullptr, &dest, &from, nullptr, COLORONCOLOR);
    }

    // Takes what was written since the last Take or Read, so a test sees the output of its latest
    // calls alone. The bytes are kept in job_ because the operators of the report name their data
    // by offsets into them; the next Read replaces them.
    pclxl::Report Read() {
        job_ = Job(Take());
        const pclxl::Report r = pclxl::check_job(job_);
        EXPECT_TRUE(r.ok) << r.text();
        return r;
    }
    // The name must be followed by a blank or end the line, so "Rectangle" does not pick up
    // "RectanglePath". A whole line with its attributes also works as `op`, as in
    // "SetClipIntersect ClipRegion=eExterior".
    static std::vector<std::string> Lines(const pclxl::Report& r, const std::string& op) {
        std::vector<std::string> out;
        for (const std::string& l : r.trace)
            if (l.compare(0, op.size() + 1, op + " ") == 0 || l == op) out.push_back(l);
        return out;
    }
    // The result points into r.ops, so the report has to be held in a variable that outlives it.
    // Operators the checker has no row for are passed over.
    static std::vector<const pclxl::Operator*> All(const pclxl::Report& r, const std::string& op) {
        std::vector<const pclxl::Operator*> out;
        for (const pclxl::Operator& o : r.ops)
            if (o.row && op == o.row->name) out.push_back(&o);
        return out;
    }
    // The compression of each ReadImage block of the report.
    static std::vector<int> Modes(const pclxl::Report& r) {
        std::vector<int> out;
        for (const pclxl::Operator* o : All(r, "ReadImage")) out.push_back(int(o->num("CompressMode")));
        return out;
    }
    // The image's rows as the checker decoded them.
    static std::vector<Bytes> Rows(const pclxl::Report& r, size_t rowBytes) {
        // An image may come in several ReadImage blocks, whose decoded rows are joined before
        // being cut at rowBytes. A report with more than one image gives the rows of all of them
        // in one list, and a tail shorter than a row is dropped.
        Bytes all;
        for (const pclxl::Operator* o : All(r, "ReadImage")) all.insert(all.end(), o->rows.begin(), o->rows.end());
        std::vector<Bytes> out;
        for (size_t i = 0; rowBytes && i + rowBytes <= all.size(); i += rowBytes)
            out.emplace_back(all.begin() + long(i), all.begin() + long(i + rowBytes));
        return out;
    }
    // The offsets count from the start of job_, so this fits only operators of the report that the
    // latest Read returned.
    Bytes DataOf(const pclxl::Operator* o) const {
        return Bytes(job_.begin() + long(o->dataOffset), job_.begin() + long(o->dataOffset + o->dataLength));
    }

    // The folder name is widened character by character, which is enough for an ASCII path. The
    // slash at its end lets a file name be appended as it is.
    inline static const std::u16string kDriverDir = [] {
        const std::string d = VARNEL_DRIVER_DIR "/";
        return std::u16string(d.begin(), d.end());
    }();
    SURFOBJ so_{};
    HDEV hdev_ = nullptr;
    Bytes job_;
    SHORT* pdl_ = nullptr;
    SHORT savedPdl_[2] = {};
    std::vector<HSURF> surfaces_;
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<CLIPOBJ*> clips_;
    std::vector<std::unique_ptr<std::vector<ULONG>>> tables_;
    std::vector<std::unique_ptr<XLATEOBJ>> xlos_;
    XLATEOBJ* trivial_ = nullptr;
};

// The sixteen raster operations that never read a source, as the printer's operation table lists them.
const BYTE kNoSourceRops[] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                              0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

// A ROP3 code ignores its source when the result bits for source 0 equal those for source 1, that
// is when ((rop >> 2) ^ rop) & 0x33 is 0. For 0xF0 that is (0x3C ^ 0xF0) & 0x33 = 0; for 0xCC it
// is (0x33 ^ 0xCC) & 0x33 = 0x33, so the source is read. All 256 codes are tried.
TEST(RasterOps, SixteenCodesReadNoSource) {
    for (int rop = 0; rop < 256; ++rop)
        EXPECT_EQ(RopReadsSource(BYTE(rop)), std::find(std::begin(kNoSourceRops), std::end(kNoSourceRops), rop) ==
                                                 std::end(kNoSourceRops))
            << rop;
}

TEST_F(ImageTest, EachEntryRoutesItsCallAsTheTableSays) {
    const Pic pic = MakePic(BMF_24BPP, 8, 4);
    SURFOBJ* src = Surface(pic);
    Pic maskPic = MakePic(BMF_1BPP, 8, 4);
    // Sets the left four of the mask's eight pixels in each row, so the masked case has both shown
    // and hidden pixels.
    for (Bytes& row : maskPic.rows) row[0] = 0xF0;
    SURFOBJ* mask = Surface(maskPic);
    RECTL dest{10, 10, 18, 14}, from{0, 0, 8, 4};
    POINTL zero{0, 0};
    TRIVERTEX v[3] = {{10, 10, 0xFF00, 0, 0, 0}, {40, 10, 0, 0xFF00, 0, 0}, {10, 40, 0, 0, 0xFF00, 0}};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    // The extents are exclusive at right and bottom, hence 41 where the farthest vertex is at 40.
    RECTL ext{10, 10, 41, 41};
    POINTL dither{0, 0};
    struct Case {
        const char* what;
        // The calls are stored as functions so that each runs after the loop has reset the state
        // cache, not while the table is being built.
        std::function<BOOL()> call;
        const char* rop;
        bool image, clipPath;
    };
    // The entries take ROP4 codes, and the stream names the ROP3 in decimal: 0x6666 becomes 0x66 =
    // 102 and 0x5555 becomes 0x55 = 85. In 0xAACC the low byte is the operation where the mask is
    // set, so the masked stretch prints with 0xCC = 204, while 0xAA for the other pixels leaves
    // the page as it is.
    const Case kCases[] = {
        {"BitBlt with a source", [&] { return XlDrvBitBlt(&so_, src, nullptr, nullptr, nullptr, &dest, &zero, nullptr, nullptr, nullptr, 0x6666); },
         "SetROP ROP3=102", true, false},
        {"BitBlt of a pattern", [&] { return XlDrvBitBlt(&so_, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, Solid(RGB(255, 0, 0)), nullptr, 0xF0F0); },
         "SetROP ROP3=240", false, false},
        {"BitBlt of nothing but the page", [&] { return XlDrvBitBlt(&so_, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, Solid(0), nullptr, 0x5555); },
         "SetROP ROP3=85", false, false},
        {"CopyBits", [&] { return Copy(src, dest); }, "SetROP ROP3=204", true, false},
        {"StretchBlt", [&] { return Stretch(src, RECTL{10, 10, 26, 18}, from); }, "SetROP ROP3=204", true, false},
        {"StretchBltROP without mask", [&] { return XlDrvStretchBltROP(&so_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &from, nullptr, COLORONCOLOR, Solid(0), 0x8888); },
         "SetROP ROP3=136", true, false},
        {"StretchBltROP with mask", [&] { return XlDrvStretchBltROP(&so_, src, mask, nullptr, nullptr, nullptr, nullptr, &dest, &from, &zero, COLORONCOLOR, Solid(0), 0xAACC); },
         "SetROP ROP3=204", true, false},
        {"GradientFill", [&] { return XlDrvGradientFill(&so_, nullptr, nullptr, v, 3, &tri, 1, &ext, &dither, GRADIENT_FILL_TRIANGLE); },
         "SetROP ROP3=204", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A cleared cache makes each case send its own SetROP; CopyBits and StretchBlt follow each
        // other with the same 204. The page clip has to be declared again afterwards.
        InvalidateStateCache(P());
        XlCache(P()).dwClipIsPage = 1;
        ASSERT_TRUE(c.call());
        const pclxl::Report r = Read();
        EXPECT_EQ(Lines(r, "SetROP"), std::vector<std::string>{c.rop}) << r.text();
        // A case gives either one image or one rectangle, never both: calls that read no source
        // are filled as a rectangle with the brush.
        EXPECT_EQ(Lines(r, "BeginImage").size(), c.image ? 1u : 0u) << r.text();
        EXPECT_EQ(Lines(r, "Rectangle").size(), c.image ? 0u : 1u) << r.text();
        EXPECT_EQ(Lines(r, "SetClipReplace").size(), c.clipPath ? 1u : 0u) << r.text();
    }
}

// A page-filling white rectangle is left out when the job's option is on, the application name and
// version match, and nothing was drawn on the page before. The cases change the operation, the
// colour and the version in turn.
TEST_F(ImageTest, PresentationWhiteBackgroundIsDroppedOnlyAsThePagesFirstCall) {
    std::u16string name = u"powerpnt.exe";
    struct Case { const char* what; ULONG rop; COLORREF colour; DWORD version; bool dropped; };
    // What counts is the colour that results, not the brush: a black brush under 0x0F0F inverts to
    // white, and 0xFFFF gives white whatever the brush, here a red one.
    const Case kCases[] = {
        {"white PATCOPY", 0xF0F0, RGB(255, 255, 255), 11, true},
        {"black NOTPATCOPY", 0x0F0F, RGB(0, 0, 0), 11, true},
        {"WHITENESS of any colour", 0xFFFF, RGB(255, 0, 0), 11, true},
        {"red PATCOPY", 0xF0F0, RGB(255, 0, 0), 11, false},
        {"version 12", 0xF0F0, RGB(255, 255, 255), 12, false},
    };
    RECTL page{0, 0, 4000, 6000};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // One more character than the name's length is copied, so the terminating zero goes along
        // and nothing of a longer earlier name can follow.
        std::memcpy(Oem().szAppName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        Oem().dwAppVersion = c.version;
        Oem().bPPTRmvWhiteBkg = 1;
        // Clearing this flag makes the next call count as the page's first.
        P()->bPageDrawn = 0;
        InvalidateStateCache(P());
        XlCache(P()).dwClipIsPage = 1;
        ASSERT_TRUE(XlDrvBitBlt(&so_, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr, Solid(c.colour), nullptr, c.rop));
        // A dropped call still marks the page as drawn. That is why the identical call below
        // prints: the rule looks at the order of calls, not at what reached the stream.
        EXPECT_EQ(P()->bPageDrawn, 1);
        EXPECT_EQ(Lines(Read(), "Rectangle").size(), c.dropped ? 0u : 1u);
        // The same call later on the page is printed.
        ASSERT_TRUE(XlDrvBitBlt(&so_, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr, Solid(c.colour), nullptr, c.rop));
        EXPECT_EQ(Lines(Read(), "Rectangle").size(), 1u);
    }
    // Without the user's choice nothing is dropped.
    Oem().bPPTRmvWhiteBkg = 0;
    P()->bPageDrawn = 0;
    ASSERT_TRUE(XlDrvBitBlt(&so_, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr, Solid(RGB(255, 255, 255)), nullptr, 0xF0F0));
    EXPECT_EQ(Lines(Read(), "Rectangle").size(), 1u);
}

// In both states an entry has to return success and note the page as drawn, since a failure would
// tell the engine that the drawing went wrong; the stream stays empty.
TEST_F(ImageTest, BandsNotDrawnAndCancelledJobsWriteNothing) {
    SURFOBJ* src = Surface(MakePic(BMF_24BPP, 8, 4));
    RECTL dest{0, 0, 8, 4}, from{0, 0, 8, 4};
    POINTL zero{0, 0};
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {8, 8, 0xFF00, 0xFF00, 0, 0}};
    GRADIENT_RECT gr{0, 1};
    RECTL ext{0, 0, 8, 8};
    const std::function<BOOL()> kCalls[] = {
        [&] { return XlDrvBitBlt(&so_, src, nullptr, nullptr, nullptr, &dest, &zero, nullptr, nullptr, nullptr, 0xCCCC); },
        [&] { return Copy(src, dest); },
        [&] { return Stretch(src, dest, from); },
        [&] { return XlDrvStretchBltROP(&so_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &from, nullptr, COLORONCOLOR, nullptr, 0xCCCC); },
        [&] { return XlDrvGradientFill(&so_, nullptr, nullptr, v, 2, &gr, 1, &ext, &zero, GRADIENT_FILL_RECT_H); },
    };
    // State 0 is a band that is not drawn in a running job, state 1 a drawn band in a cancelled
    // job, so each condition is tested without the other.
    for (int state = 0; state < 2; ++state) {
        P()->Bands[0].fl = state == 0 ? 0 : 1;
        P()->bCancelled = state == 1;
        for (size_t i = 0; i < std::size(kCalls); ++i) {
            SCOPED_TRACE(testing::Message() << "state " << state << " entry " << i);
            // Reset for each entry, so that one which forgets to set the flag is not covered by
            // the entry before it.
            P()->bPageDrawn = 0;
            EXPECT_TRUE(kCalls[i]());
            EXPECT_EQ(P()->bPageDrawn, 1);
            EXPECT_TRUE(Take().empty());
        }
    }
}

// Neither surface here is the page, so nothing may reach the stream. For a device bitmap as
// source, the entry fills the destination rectangle with white instead of copying the source's
// pixels.
TEST_F(ImageTest, CopyFromADeviceBitmapErasesToTranslatedWhite) {
    Pic black = MakePic(BMF_8BPP, 6, 4);
    for (Bytes& row : black.rows) std::fill(row.begin(), row.end(), 0);
    SURFOBJ* dest = Surface(black);
    SURFOBJ* devBitmap = Surface(MakePic(BMF_8BPP, 6, 4));
    // The bitmap is an ordinary one whose type is overwritten, which is enough to send the copy
    // down the device-bitmap branch.
    devBitmap->iType = STYPE_DEVBITMAP;
    XLATEOBJ* xlo = Table({});
    // A table translation answers white with its own index; the platform's one for white is 0xFF here.
    RECTL r{1, 1, 4, 3};
    POINTL zero{0, 0};
    ASSERT_TRUE(XlDrvCopyBits(dest, devBitmap, nullptr, nullptr, &r, &zero));
    EXPECT_TRUE(Take().empty());
    // The rectangle (1, 1, 4, 3) is exclusive at right and bottom: columns 1 to 3 of rows 1 and 2,
    // six of the 24 pixels, turn to 0xFF. The others must keep their 0, which catches a fill that
    // runs over an edge.
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x)
            EXPECT_EQ(static_cast<BYTE*>(dest->pvScan0)[y * dest->lDelta + x], (x >= 1 && x < 4 && y >= 1 && y < 3) ? 0xFF : 0)
                << x << "," << y;
    (void)xlo;
    // To a destination that is not the device the copy is refused.
    ASSERT_FALSE(XlDrvCopyBits(dest, Surface(MakePic(BMF_8BPP, 6, 4)), nullptr, nullptr, &r, &zero));
}

// Each picture kind decodes to its source pixels in the lossless forms.
TEST_F(ImageTest, EachKindDecodesToItsSource) {
    P()->nImageCompress = -1;   // run length, raw where it does not pay
    struct Case { const char* what; ULONG format; LONG w, h; bool bottomUp; LONG compress; };
    // The widths are odd, so the 1-bit and 4-bit rows end inside a byte and the others leave
    // padding before the next DWORD boundary. Both row orders and both lossless settings, 3 and
    // -1, appear.
    const Case kCases[] = {
        {"1 bit", BMF_1BPP, 21, 5, false, 3}, {"4 bits", BMF_4BPP, 13, 4, false, -1},
        {"8 bits", BMF_8BPP, 37, 6, false, 3}, {"24 bits", BMF_24BPP, 19, 7, false, -1},
        {"24 bits bottom-up", BMF_24BPP, 19, 7, true, 3}, {"8 bits bottom-up", BMF_8BPP, 9, 3, true, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        P()->nImageCompress = c.compress;
        const Pic pic = MakePic(c.format, c.w, c.h, unsigned(c.w));
        std::vector<ULONG> ramp;
        // The three components of an entry differ in nearly all positions, so a palette sent in
        // another order is noticed: entry 10 is red 10, green 245, blue 5.
        for (ULONG i = 0; i < 256; ++i) ramp.push_back(RGB(i, 255 - i, i / 2));
        // Formats with indexed pixels need the table for their palette; the 24-bit pictures go
        // without a translation and are compared in memory order.
        ASSERT_TRUE(Copy(Surface(pic, c.bottomUp), RECTL{50, 60, 50 + c.w, 60 + c.h}, {0, 0},
                         c.format == BMF_24BPP ? nullptr : Table(ramp)));
        const pclxl::Report r = Read();
        // Whole bytes are compared, including the unused bits at a row's end. This works because
        // MakePic clears them: 21 one-bit pixels leave three zero bits in the third byte.
        EXPECT_EQ(Rows(r, pic.rows[0].size()), pic.rows) << r.text();
        if (c.format != BMF_24BPP) {
            // The palette is the translation's table, red first.
            const pclxl::Operator* cs = All(r, "SetColorSpace").at(0);
            const std::string& data = cs->find("PaletteData")->value.bytes;
            // The table always holds 256 entries, but the palette sent must be cut to what the
            // depth can address: 2, 16 or 256 entries, so 6, 48 or 768 bytes.
            const size_t entries = size_t(1) << BitsOf(c.format);
            ASSERT_EQ(data.size(), entries * 3);
            for (size_t i = 0; i < entries; ++i)
                EXPECT_EQ(Bytes(data.begin() + long(i * 3), data.begin() + long(i * 3 + 3)),
                          (Bytes{BYTE(i), BYTE(255 - i), BYTE(i / 2)}));
        }
    }
}

TEST_F(ImageTest, DeepSourcesArriveAsRedGreenBlue) {
    // Pixels of 16 bits without translation are 5-bit fields, red lowest; 32-bit ones lose their fourth byte; a
    // translation from blue-first memory order swaps red and blue.
    HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    XLATEOBJ* swap = EngHostCreateXlate(bgr, nullptr);
    ASSERT_EQ(GetPixelConversion(swap, 24, FALSE), kConvSwapRB | kConvXlate);
    ASSERT_EQ(GetPixelConversion(nullptr, 32, FALSE), 0u);
    // The pixels are little-endian words. 0x001F is full red, and 31 << 3 gives 0xF8; 0x7FE0 has
    // green and blue full and red zero, giving 0, 0xF8, 0xF8.
    Pic p16{2, 1, BMF_16BPP, {Bytes{0x1F, 0x00, 0xE0, 0x7F}}};
    Pic p32{2, 1, BMF_32BPP, {Bytes{1, 2, 3, 4, 5, 6, 7, 8}}};
    Pic p24{2, 1, BMF_24BPP, {Bytes{1, 2, 3, 4, 5, 6}}};
    struct Case { const char* what; const Pic* pic; XLATEOBJ* xlo; Bytes rgb; };
    const Case kCases[] = {
        {"16 bits", &p16, nullptr, Bytes{0xF8, 0, 0, 0, 0xF8, 0xF8}},
        {"32 bits", &p32, nullptr, Bytes{1, 2, 3, 5, 6, 7}},
        {"24 bits blue first", &p24, swap, Bytes{3, 2, 1, 6, 5, 4}},
        {"32 bits blue first", &p32, swap, Bytes{3, 2, 1, 7, 6, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Copy(Surface(*c.pic), RECTL{0, 0, 2, 1}, {0, 0}, c.xlo));
        // Two pixels of three bytes make a row of 6, whatever the depth of the source was.
        EXPECT_EQ(Rows(Read(), 6), std::vector<Bytes>{c.rgb});
    }
    // The translation was made from the palette, so it is released first.
    EngHostDeleteXlate(swap);
    EngDeletePalette(bgr);
}

TEST_F(ImageTest, ClippedStretchedAndShiftedSourcesDecodeToTheirPart) {
    const Pic pic = MakePic(BMF_1BPP, 40, 6);
    SURFOBJ* src = Surface(pic);
    // From x = 3 the one-bit rows start inside a byte and are shifted.
    ASSERT_TRUE(Copy(src, RECTL{100, 100, 120, 104}, {3, 1}));
    // Builds the expected rows bit by bit, apart from any shifting the driver does. Destination
    // pixel 0 is source pixel 3, bit 4 of byte 0, and becomes bit 7; twenty pixels need three
    // bytes. Rows 1 to 4 are read because the copy starts at y = 1 and is four high.
    std::vector<Bytes> want;
    for (LONG y = 1; y < 5; ++y) {
        Bytes row(3, 0);
        for (LONG x = 0; x < 20; ++x)
            if ((pic.rows[y][(x + 3) / 8] >> (7 - (x + 3) % 8)) & 1) row[x / 8] |= BYTE(0x80 >> (x % 8));
        want.push_back(row);
    }
    pclxl::Report r = Read();
    std::vector<Bytes> got = Rows(r, 3);
    for (Bytes& row : got) row[2] &= 0xF0;   // the four bits after the twentieth pixel are padding
    EXPECT_EQ(got, want) << r.text();

    // A negative origin shortens the picture; a request beyond the source is cut at its edge.
    const Pic deep = MakePic(BMF_24BPP, 10, 5);
    ASSERT_TRUE(Copy(Surface(deep), RECTL{0, 0, 30, 30}, {-2, 3}));
    r = Read();
    EXPECT_EQ(Lines(r, "BeginImage")[0],
              "BeginImage ColorMapping=eDirectPixel ColorDepth=e8Bit SourceWidth=10 SourceHeight=2 DestinationSize=(30, 30)");
    // The copy starts at source row 3 of five, so two rows are left although 30 were asked for.
    EXPECT_EQ(Rows(r, 30), (std::vector<Bytes>{deep.rows[3], deep.rows[4]}));

    // Enlarged, the source goes as it is and the printer scales it.
    ASSERT_TRUE(Stretch(Surface(deep), RECTL{0, 0, 40, 20}, RECTL{0, 0, 10, 5}));
    r = Read();
    EXPECT_EQ(Rows(r, 30), deep.rows);
    EXPECT_NE(Lines(r, "BeginImage")[0].find("SourceWidth=10 SourceHeight=5 DestinationSize=(40, 20)"), std::string::npos);
    // Reduced, the engine's copy at the destination's size is sent.
    SURFOBJ* big = Surface(deep);
    ASSERT_TRUE(Stretch(big, RECTL{0, 0, 5, 2}, RECTL{0, 0, 10, 4}));
    r = Read();
    EXPECT_NE(Lines(r, "BeginImage")[0].find("SourceWidth=5 SourceHeight=2 DestinationSize=(5, 2)"), std::string::npos);
    // Two zeroed rows of 15 bytes, five pixels of three, serve as the target of the engine's own
    // reduction.
    Pic small{5, 2, BMF_24BPP, {Bytes(15), Bytes(15)}};
    SURFOBJ* engineCopy = Surface(small);
    RECTL into{0, 0, 5, 2}, from{0, 0, 10, 4};
    // The reference is made by the engine with the same rectangles and the same COLORONCOLOR mode
    // as Stretch uses. A change of mode in one place has to be made in the other, or the pixels
    // kept will differ.
    ASSERT_TRUE(EngStretchBlt(engineCopy, big, nullptr, nullptr, nullptr, nullptr, nullptr, &into, &from, nullptr, COLORONCOLOR));
    std::vector<Bytes> want2;
    for (LONG y = 0; y < 2; ++y) {
        // Rows are read through lDelta and cut at 15 bytes, since the bitmap pads each to 16.
        const BYTE* p = static_cast<const BYTE*>(engineCopy->pvScan0) + y * engineCopy->lDelta;
        want2.emplace_back(p, p + 15);
    }
    EXPECT_EQ(Rows(r, 15), want2);
}

// A destination with left and right, or top and bottom, exchanged asks for a mirrored picture. The
// driver turns the source rows itself, and the image is still placed by the upper left corner.
TEST_F(ImageTest, TurnedDestinationsMirrorTheSource) {
    struct Case { const char* what; ULONG format; LONG w, h; bool flipX, flipY, bottomUp; };
    const Case kCases[] = {
        {"8 bits left to right", BMF_8BPP, 5, 3, true, false, false},
        {"1 bit left to right", BMF_1BPP, 11, 3, true, false, false},
        {"4 bits both ways", BMF_4BPP, 7, 4, true, true, false},
        {"24 bits upside down, bottom-up", BMF_24BPP, 3, 4, false, true, true},
        {"a one-row source is not flipped", BMF_24BPP, 4, 1, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Pic pic = MakePic(c.format, c.w, c.h, 7);
        const LONG bits = BitsOf(c.format);
        std::vector<Bytes> want(pic.rows);
        if (c.flipX)
            for (Bytes& row : want) {
                // The mirrored row is built pixel by pixel, because turning whole bytes would
                // leave the pixels inside a 1-bit or 4-bit byte in their old order.
                Bytes m(row.size(), 0);
                for (LONG x = 0; x < c.w; ++x) {
                    const LONG from = c.w - 1 - x;
                    const DWORD v = (row[from * bits / 8] >> (8 - bits - from * bits % 8)) & ((1u << bits) - 1);
                    // Pixels of whole bytes are copied as a block, so their components keep their
                    // order; smaller ones are packed from the high bits down. Pixel 0 of the
                    // 11-pixel row comes from pixel 10, which is bit 5 of byte 1, and lands in bit
                    // 7 of byte 0.
                    if (bits >= 8) std::memcpy(&m[x * bits / 8], &row[from * bits / 8], bits / 8);
                    else m[x * bits / 8] |= BYTE(v << (8 - bits - x * bits % 8));
                }
                row = m;
            }
        if (c.flipY && c.h > 1) std::reverse(want.begin(), want.end());
        std::vector<ULONG> grey;
        for (ULONG i = 0; i < 256; ++i) grey.push_back(i * 0x010101);
        // The destination is twice the source in both directions, so the picture is enlarged and
        // its own pixels are sent. A smaller destination would send the engine's reduced copy and
        // the rows could not be compared.
        RECTL dest{200, 300, 200 + 2 * c.w, 300 + 2 * c.h};
        if (c.flipX) std::swap(dest.left, dest.right);
        if (c.flipY) std::swap(dest.top, dest.bottom);
        ASSERT_TRUE(Stretch(Surface(pic, c.bottomUp), dest, RECTL{0, 0, c.w, c.h}, bits <= 8 ? Table(grey) : nullptr));
        const pclxl::Report r = Read();
        EXPECT_EQ(Rows(r, pic.rows[0].size()), want) << r.text();
        // The cursor is at the smaller coordinates, (200, 300), even where the corners were given
        // exchanged.
        EXPECT_EQ(Lines(r, "SetCursor"), std::vector<std::string>{"SetCursor Point=(200, 300)"});
    }
    // The mirror copy itself: nothing for no flag or an unknown format, and no memory taken for a size beyond 31 bits.
    const BYTE one = 0;
    EXPECT_EQ(MirrorBitmapBits(&one, 1, 1, BMF_8BPP, 4, 0), nullptr);
    EXPECT_EQ(MirrorBitmapBits(&one, 1, 1, BMF_JPEG, 4, kMirrorX), nullptr);
    // 0x10000 rows of 0x10000 bytes are 2^32 bytes. The source is a single byte, so the call has
    // to refuse by the sizes alone, before it reads or allocates.
    EXPECT_EQ(MirrorBitmapBits(&one, 0x10000, 0x10000, BMF_8BPP, 0x10000, kMirrorX), nullptr);
}

TEST_F(ImageTest, MaskedStretchesPrintOnlyThePixelsTheMaskShows) {
    // The engine's picture goes out with the zero fill where the mask is 0, but under a clip of the mask's own
    // pixels: the fill never reaches the page, which keeps what it had there.
    const Pic pic = MakePic(BMF_24BPP, 4, 2, 9);
    // Hex A0 is 1010 in its high bits and 50 is 0101: pixels 0 and 2 show in the first row, 1 and
    // 3 in the second, a checkerboard in which no two shown pixels share an edge and could merge
    // into one rectangle.
    Pic maskPic{4, 2, BMF_1BPP, {Hex("A0"), Hex("50")}};
    RECTL dest{30, 40, 34, 42}, from{0, 0, 4, 2};
    POINTL zero{0, 0};
    ASSERT_TRUE(XlDrvStretchBltROP(&so_, Surface(pic), Surface(maskPic), nullptr, Trivial(), nullptr, nullptr, &dest, &from,
                                   &zero, COLORONCOLOR, nullptr, 0xAACC));
    std::vector<Bytes> want = pic.rows;
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 4; ++x)
            if (!((maskPic.rows[y][0] >> (7 - x)) & 1)) std::fill(want[y].begin() + 3 * x, want[y].begin() + 3 * x + 3, 0);
    const pclxl::Report r = Read();
    EXPECT_EQ(Rows(r, 12), want) << r.text();
    EXPECT_EQ(Lines(r, "SetCursor"), std::vector<std::string>{"SetCursor Point=(30, 40)"});
    // One rectangle per shown pixel, offset by the destination's corner: pixel 1 of row 1 becomes
    // (30 + 1, 40 + 1) to (32, 42).
    EXPECT_EQ(Lines(r, "RectanglePath"),
              (std::vector<std::string>{"RectanglePath BoundingBox=(30, 40, 31, 41)", "RectanglePath BoundingBox=(32, 40, 33, 41)",
                                        "RectanglePath BoundingBox=(31, 41, 32, 42)", "RectanglePath BoundingBox=(33, 41, 34, 42)"}))
        << r.text();
    // The four rectangles form one path that is intersected with the clip once. Intersecting after
    // each rectangle would leave nothing, because they do not overlap.
    EXPECT_EQ(Lines(r, "SetClipIntersect"), std::vector<std::string>{"SetClipIntersect ClipRegion=eInterior"}) << r.text();
    // The mask's clip is not left for the next drawing: it sends the page's clip again.
    ASSERT_TRUE(Copy(Surface(pic), RECTL{50, 50, 54, 52}));
    EXPECT_EQ(Lines(Read(), "SetClipRectangle").size(), 1u);
    // Without a device to tie the temporary bitmap to, the call goes the unmasked way.
    P()->hdev = nullptr;
    // Only the PDEV's handle was cleared. The fixture's hdev_ still names the device, so TearDown
    // can delete it.
    ASSERT_TRUE(XlDrvStretchBltROP(&so_, Surface(pic), Surface(maskPic), nullptr, nullptr, nullptr, nullptr, &dest, &from,
                                   &zero, COLORONCOLOR, nullptr, 0xAACC));
    // The hidden pixels come through with their own colours here, which tells this way apart from
    // the masked one with its zero fill.
    EXPECT_EQ(Rows(Read(), 12), pic.rows);
}

TEST_F(ImageTest, MaskedBitBltDrawsEachOperationUnderItsPartOfTheMask) {
    // The foreground operation inside the mask's set pixels, the background one outside them; an operation that keeps
    // the page (D) sends nothing, and a mask with no set pixel leaves the foreground out.
    const Pic pic = MakePic(BMF_24BPP, 4, 2, 9);
    // Hex C0 sets the left two of four pixels in both rows, so the mask's shape is the single
    // rectangle (30, 40, 32, 42) that the cases count.
    Pic maskPic{4, 2, BMF_1BPP, {Hex("C0"), Hex("C0")}}, empty{4, 2, BMF_1BPP, {Hex("00"), Hex("00")}};
    RECTL dest{30, 40, 34, 42};
    POINTL zero{0, 0};
    // The page's own clip is put back around each part: only the mask's rectangle and the exterior are counted.
    struct Case { const char* what; const Pic* mask; ROP4 rop4; size_t maskClips, exterior, images, rects; };
    // The low byte of the ROP4 is drawn where the mask is set, the high byte elsewhere. 0x00CC
    // draws twice: the image inside the mask's rectangle, then black outside it, so that rectangle
    // is sent two times, once for each side. With an empty mask only the black remains, and it
    // needs no mask clip.
    const Case kCases[] = {
        {"copy where set", &maskPic, 0xAACC, 1, 0, 1, 0},
        {"copy where set, black elsewhere", &maskPic, 0x00CC, 2, 1, 1, 1},
        {"nothing set, black elsewhere", &empty, 0x00CC, 0, 0, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(XlDrvBitBlt(&so_, Surface(pic), Surface(*c.mask), nullptr, Trivial(), &dest, &zero, &zero, Solid(0),
                                nullptr, c.rop4));
        const pclxl::Report r = Read();
        const std::vector<std::string> paths = Lines(r, "RectanglePath");
        // Lines are counted by their exact box, so the path operators that restore the page's own
        // clip do not enter the number.
        EXPECT_EQ(size_t(std::count(paths.begin(), paths.end(), "RectanglePath BoundingBox=(30, 40, 32, 42)")), c.maskClips)
            << r.text();
        EXPECT_EQ(Lines(r, "SetClipIntersect ClipRegion=eExterior").size(), c.exterior) << r.text();
        EXPECT_EQ(Lines(r, "BeginImage").size(), c.images) << r.text();
        EXPECT_EQ(Lines(r, "Rectangle").size(), c.rects) << r.text();
    }
}

TEST_F(ImageTest, GradientTrianglePrintsInsideItsTriangle) {
    // All three vertices have the same red, so the colour inside does not depend on interpolation
    // and one pixel is enough to check it.
    TRIVERTEX v[3] = {{100, 100, 0xFF00, 0, 0, 0}, {160, 100, 0xFF00, 0, 0, 0}, {100, 140, 0xFF00, 0, 0, 0}};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    RECTL ext{100, 100, 161, 141};
    POINTL dither{0, 0};
    ASSERT_TRUE(XlDrvGradientFill(&so_, nullptr, Trivial(), v, 3, &tri, 1, &ext, &dither, GRADIENT_FILL_TRIANGLE));
    // Every position handed in comes back unchanged.
    EXPECT_EQ(v[1].x, 160);
    EXPECT_EQ(ext.left, 100);
    const pclxl::Report r = Read();
    // Just the names of the operators of interest are kept, in stream order and without
    // attributes, so the comparison is about sequence alone.
    std::vector<std::string> order;
    for (const std::string& l : r.trace)
        for (const char* op : {"SetClipMode", "NewPath", "SetCursor", "LinePath", "CloseSubPath", "SetClipReplace", "BeginImage"})
            if (l.rfind(std::string(op) + " ", 0) == 0 || l == op) order.push_back(l.substr(0, l.find(' ')));
    // The clip path must be complete and in force before the image begins. The first SetCursor
    // starts the path; the second places the image.
    EXPECT_EQ(order, (std::vector<std::string>{"SetClipMode", "NewPath", "SetCursor", "LinePath", "CloseSubPath",
                                               "SetClipReplace", "SetCursor", "BeginImage"}))
        << r.text();
    EXPECT_EQ(Lines(r, "SetClipMode")[0], "SetClipMode ClipMode=eEvenOdd");
    EXPECT_EQ(Lines(r, "SetCursor")[0], "SetCursor Point=(100, 100)");
    const auto lines = All(r, "LinePath");
    ASSERT_EQ(lines.size(), 1u);
    // The path data are little-endian 16-bit pairs: A0 00 64 00 is (160, 100) and 64 00 8C 00 is
    // (100, 140). These are the second and third vertices; the first was the cursor, and
    // CloseSubPath draws the last side.
    EXPECT_EQ(DataOf(lines[0]), Hex("A0 00 64 00  64 00 8C 00"));
    // The image is the extents: red inside the triangle, white outside it.
    const std::vector<Bytes> rows = Rows(r, 61 * 3);
    ASSERT_EQ(rows.size(), 41u);
    // Pixel 5 of row 5 is the page point (105, 105), well inside. Pixel 58 of row 39, tested next,
    // is (158, 139), past the slanted side from (160, 100) to (100, 140).
    EXPECT_EQ(Bytes(rows[5].begin() + 5 * 3, rows[5].begin() + 6 * 3), (Bytes{0xFF, 0, 0}));
    EXPECT_EQ(Bytes(rows[39].begin() + 58 * 3, rows[39].begin() + 59 * 3), (Bytes{0xFF, 0xFF, 0xFF}));
    // The next drawing sends its clip again.
    CLIPOBJ* clip = RectClip(RECTL{0, 0, 50, 50});
    ASSERT_TRUE(Copy(Surface(MakePic(BMF_24BPP, 2, 2)), RECTL{0, 0, 2, 2}, {0, 0}, nullptr, clip));
    const std::vector<std::string> boxes = Lines(Read(), "SetClipRectangle");
    // The count is of this exact box, since other clip rectangles may be sent beside it.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "SetClipRectangle BoundingBox=(0, 0, 50, 50) ClipRegion=eInterior"), 1);

    // A temporary bitmap beyond 31 bits of bytes fails the call before anything is written; so does a mesh naming
    // a vertex it does not have.
    RECTL huge{0, 0, 70000, 70000};
    // 70,000 by 70,000 pixels of three bytes would be 14.7 billion bytes.
    EXPECT_FALSE(XlDrvGradientFill(&so_, nullptr, nullptr, v, 3, &tri, 1, &huge, &dither, GRADIENT_FILL_TRIANGLE));
    // Index 3 is one past the last of the three vertices handed over.
    GRADIENT_TRIANGLE bad{0, 1, 3};
    EXPECT_FALSE(XlDrvGradientFill(&so_, nullptr, nullptr, v, 3, &bad, 1, &ext, &dither, GRADIENT_FILL_TRIANGLE));
    EXPECT_TRUE(Take().empty());
}

TEST_F(ImageTest, CompressionChoicePerImage) {
    // `job` is the job's compression setting, `sampling` the JPEG sampling (0 for 4:2:0, 1 for
    // 4:2:2, 2 for 4:4:4), `delta` whether the model takes delta rows, and `mode` the expected
    // CompressMode: 1 run length, 2 JPEG, 3 delta row.
    struct Case {
        const char* what;
        LONG w, h, job, sampling;
        bool delta, bottomUp, bitblt;
        int mode;
    };
    // Neighbouring rows differ in little, to isolate one condition at a time. With setting 5, an
    // image of 16 by 16 at 4:2:0 becomes JPEG; at 15 wide it falls back to delta rows, or to run
    // length if the model has none, and at 15 high to run length. With setting 4, the 1,280-pixel
    // picture becomes JPEG when it is bottom-up and comes through CopyBits.
    const Case kCases[] = {
        {"15 x 40 at 4:2:0", 15, 40, 5, 0, true, false, false, 3},
        {"15 x 40 without delta row", 15, 40, 5, 0, false, false, false, 1},
        {"40 x 15 at 4:2:0", 40, 15, 5, 0, true, false, false, 1},
        {"16 x 16 at 4:2:0, mode 5", 16, 16, 5, 0, true, false, false, 2},
        {"8 x 8 at 4:4:4, mode 5", 8, 8, 5, 2, true, false, false, 2},
        {"16 x 7 at 4:2:2, mode 5", 16, 7, 5, 1, true, false, false, 1},
        {"narrow with Comp_JPEG", 300, 20, 4, 0, true, true, false, 3},
        {"1,280 wide, top-down, Comp_JPEG", 1280, 16, 4, 0, true, false, false, 3},
        {"1,280 wide, bottom-up, Comp_JPEG", 1280, 16, 4, 0, true, true, false, 2},
        {"BitBlt, Comp_JPEG", 1280, 16, 4, 0, true, true, true, 3},
        {"BitBlt, mode 5", 64, 16, 5, 0, true, false, true, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DeltaRowAllowedByModel(c.delta);
        Oem().nCompressMode = c.job;
        P()->nImageCompress = 2;
        P()->nJpegSampling = c.sampling;
        P()->nJpegQuality = 80;
        SURFOBJ* src = Surface(MakePic(BMF_24BPP, c.w, c.h), c.bottomUp);
        RECTL dest{0, 0, c.w, c.h};
        POINTL zero{0, 0};
        ASSERT_TRUE(c.bitblt ? XlDrvBitBlt(&so_, src, nullptr, nullptr, nullptr, &dest, &zero, nullptr, nullptr, nullptr, 0xCCCC)
                             : Copy(src, dest));
        const std::vector<int> modes = Modes(Read());
        // Without this check an empty list would let the loop below pass without comparing
        // anything.
        ASSERT_FALSE(modes.empty());
        // Run length sends the rows whose runs do not pay as raw rows.
        for (int m : modes) EXPECT_EQ(c.mode == 1 && m == 0 ? 1 : m, c.mode);
    }
}

TEST_F(ImageTest, RowsLongerAsRunsGoRawAndEachModeChangeStartsABlock) {
    P()->nImageCompress = -1;
    Pic pic{16, 5, BMF_8BPP, {}};
    Bytes flat(16, 7), mixed(16);
    // Steps of 13 stay below 256 for 16 bytes, the last being 195, so no two neighbours are equal
    // and run coding can only make the row longer: 17 bytes instead of 16.
    for (size_t i = 0; i < 16; ++i) mixed[i] = BYTE(i * 13);
    // Sixteen equal bytes code to two. The first two rows share a form and one block of 4 bytes;
    // after that the form changes with each row, so three blocks of one row follow.
    pic.rows = {flat, flat, mixed, flat, mixed};
    ASSERT_TRUE(Copy(Surface(pic), RECTL{0, 0, 16, 5}));
    const pclxl::Report r = Read();
    EXPECT_EQ(Lines(r, "ReadImage"), (std::vector<std::string>{
        "ReadImage StartLine=0 BlockHeight=2 CompressMode=eRLECompression <4 bytes>",
        "ReadImage StartLine=2 BlockHeight=1 CompressMode=eNoCompression <16 bytes>",
        "ReadImage StartLine=3 BlockHeight=1 CompressMode=eRLECompression <2 bytes>",
        "ReadImage StartLine=4 BlockHeight=1 CompressMode=eNoCompression <16 bytes>"}))
        << r.text();
    EXPECT_EQ(Rows(r, 16), pic.rows);
}

TEST_F(ImageTest, PackBitsRunsAndLiterals) {
    struct Case { const char* what; Bytes in, out; };
    // A run of n bytes is written as 257 - n and the value: 5 gives FC. A literal of n bytes
    // starts with n - 1. A run holds at most 128 bytes, so 130 equal bytes become 81 for 128 and
    // FF for the remaining two.
    const Case kCases[] = {
        {"a run", Bytes(5, 9), Hex("FC 09")},
        {"a literal closed by the first of two equal bytes", Hex("01 02 03 03 03"), Hex("02 01 02 03  FF 03")},
        {"a single byte at the end", Hex("05 05 06"), Hex("FF 05  00 06")},
        {"runs longer than 128", Bytes(130, 1), Hex("81 01  FF 01")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The buffer is sized by the stated bound before encoding and then cut to the length the
        // encoder returns, so the comparison covers the length too.
        Bytes out(PackBitsBound(DWORD(c.in.size())));
        out.resize(PackBitsEncode(out.data(), c.in.data(), DWORD(c.in.size())));
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(ImageTest, DeltaRowsBeyondTheirLengthWordGoAsRunsOrRaw) {
    // Rows of 60,000 bytes: their delta form, all replacements, would need more than 65,535 bytes. Flat rows go
    // as runs, noise raw, and every change of form starts a block.
    Pic wideRows{20000, 3, BMF_24BPP, {Bytes(60000, 0), Bytes(60000), Bytes(60000, 0)}};
    std::mt19937 rng(3);
    for (BYTE& b : wideRows.rows[1]) b = BYTE(rng());
    ASSERT_TRUE(Copy(Surface(wideRows), RECTL{0, 0, 20000, 3}));
    const pclxl::Report r = Read();
    // Run length, raw, run length: three rows in three forms give three blocks, in row order.
    EXPECT_EQ(Modes(r), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Rows(r, 60000), wideRows.rows);
    // An image wider than the header's 16 bits is refused, not cut.
    Pic wide{70000, 1, BMF_1BPP, {Bytes(8750, 0x55)}};
    // 70,000 pixels do not fit in 16 bits, whose largest value is 65,535. The 8,750 bytes are
    // 70,000 one-bit pixels.
    EXPECT_FALSE(Copy(Surface(wide), RECTL{0, 0, 70000, 1}));
    // Besides the missing BeginImage, Read still demands that whatever was written before the
    // refusal passes the checker.
    EXPECT_TRUE(Lines(Read(), "BeginImage").empty());
}

TEST_F(ImageTest, GreyPrintBlackLeavesOnlyBlackAndWhite) {
    Oem().nColorMode = 1;
    Oem().bPrintBlack = 1;
    Oem().nPrintBlack = 1;
    // The pixels are pure white, mid grey, almost white and one full component, then a dark colour
    // and three whites. FE FE FE is there to show that print black spares pure white alone.
    Pic pic{4, 2, BMF_24BPP, {Hex("FF FF FF  80 80 80  FE FE FE  00 00 FF"), Hex("10 20 30  FF FF FF  FF FF FF  FF FF FF")}};
    ASSERT_TRUE(Copy(Surface(pic), RECTL{0, 0, 4, 2}, {0, 0}, Trivial()));
    pclxl::Report r = Read();
    EXPECT_EQ(Lines(r, "SetColorSpace"), std::vector<std::string>{"SetColorSpace ColorSpace=eGray"});
    // Grey rows have one byte per pixel, so four pixels make a row of four. All that is not
    // exactly FF FF FF turns to 00, the FE pixel included.
    EXPECT_EQ(Rows(r, 4), (std::vector<Bytes>{Hex("FF 00 00 00"), Hex("00 FF FF FF")}));
    // Without print black the levels are the weighted grey.
    Oem().bPrintBlack = 0;
    RECTL dest{0, 0, 4, 2};
    POINTL zero{0, 0};
    ASSERT_TRUE(XlDrvBitBlt(&so_, Surface(pic), nullptr, nullptr, Trivial(), &dest, &zero, nullptr, nullptr, nullptr, 0xCCCC));
    r = Read();
    // Pixels with equal components keep their level, 0x80 and 0xFE. The last one has 255 in its
    // third byte, which weighs 30 hundredths here: 7650 / 100 is 76 in integer division.
    EXPECT_EQ(Rows(r, 4)[0], (Bytes{0xFF, 0x80, 0xFE, BYTE((30 * 255) / 100)}));
}

TEST_F(ImageTest, NearWhiteRowsLeaveNoMark) {
    Oem().bStopBlankPaper = 1;
    struct Case { const char* what; Pic pic; bool marked; };
    // The test of a 24-bit pixel is no plain threshold: (FE, FE, FE) and (FF, FE, FF) leave no
    // mark, while (FE, FF, FF) does. Simplifying it to one limit for all components would change
    // which pages count as blank.
    const Case kCases[] = {
        {"8 bits of 0xFE", Pic{4, 1, BMF_8BPP, {Hex("FE FE FE FE")}}, false},
        {"24 bits near white", Pic{2, 1, BMF_24BPP, {Hex("FE FE FE  FF FE FF")}}, false},
        {"24-bit pixel (FE, FF, FF)", Pic{2, 1, BMF_24BPP, {Hex("FF FF FF  FE FF FF")}}, true},
        // A 32-bit row is tested as the red, green, blue row it became, not by its four-byte pixels.
        {"32-bit white", Pic{2, 1, BMF_32BPP, {Hex("FF FF FF 00  FF FF FF 00")}}, false},
        {"32-bit pixel (FE, FF, FF)", Pic{2, 1, BMF_32BPP, {Hex("FF FF FF 00  FE FF FF 00")}}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since a mark set by an earlier picture would otherwise still be
        // there.
        P()->fPageMarks = 0;
        ASSERT_TRUE(Copy(Surface(c.pic), RECTL{0, 0, c.pic.w, 1}));
        // The output is thrown away unchecked; this test looks at the PDEV's marks alone.
        Take();
        EXPECT_EQ((P()->fPageMarks & 0x2) != 0, c.marked);
    }
}

TEST(JpegMarks, NearWhiteByTheSourcesOwnPixels) {
    struct Case { const char* what; WORD bits; Bytes rows; INT stride; bool marked; };
    // All pictures are 2 by 2. The 24-bit rows are six pixel bytes and two zero bytes of padding;
    // a test that ran over the stride instead of the width would take that padding for black and
    // mark the unmarked case.
    const Case kCases[] = {
        {"16-bit white is 0x7FFF only", 16, Hex("FF 7F FF 7F  FF 7F FF 7F"), 4, false},
        {"16-bit 0x7FFE", 16, Hex("FF 7F FE 7F  FF 7F FF 7F"), 4, true},
        {"24-bit near white", 24, Hex("FE FE FE FF FE FF 00 00  FF FF FE FE FF FE 00 00"), 8, false},
        {"24-bit (FE, FF, FF)", 24, Hex("FF FF FF FE FF FF 00 00  FF FF FF FF FF FF 00 00"), 8, true},
        {"32-bit, the fourth byte aside", 32, Hex("FF FF FF 00 FE FE FE 12  FF FF FF 00 FF FF FF 00"), 8, false},
        {"rows read upwards with a negative stride", 24, Hex("FF FF FF FF FF FF 00 00  00 00 00 FF FF FF 00 00"), -8, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JpegEncodeInfo info{};
        info.pvSrc = c.rows.data();
        info.nWidth = 2;
        info.nHeight = 2;
        info.nStride = c.stride;
        EXPECT_EQ(IsJpegSourceMarked(&info, c.bits) != 0, c.marked);
    }
}

#if VARNEL_HAVE_LIBJPEG
// A JPEG block decoded: width, height and the pixels as red, green, blue rows.
struct Decoded { int w = 0, h = 0; Bytes rgb; };
// Decodes from memory without copying, so `data` has to live through the call, as it does. A
// stream whose header is not accepted gives a size of 0 by 0, which the caller's size checks
// catch. Under the standard error handler a fatal decoding error ends the test program.
Decoded DecodeJpeg(const Bytes& data) {
    Decoded out;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), data.size());
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        // The output colour space has to be chosen after the header is read, which sets a default,
        // and before decompression starts, which fixes it.
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        // The output size is taken after jpeg_start_decompress, which computes it.
        out.w = int(cinfo.output_width), out.h = int(cinfo.output_height);
        out.rgb.resize(size_t(out.w) * out.h * 3);
        // The library advances output_scanline with each row it delivers, so the counter both ends
        // the loop and places the next row in the buffer.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.rgb.data() + size_t(cinfo.output_scanline) * out.w * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}
#endif

TEST_F(ImageTest, JpegImagesDecodeToTheirSource) {
#if !VARNEL_HAVE_LIBJPEG
    // Fails instead of skipping, so that a build without the decoder does not look as if JPEG
    // output had been tested.
    FAIL() << "libjpeg is needed to decode the JPEG blocks: install Debian libjpeg-dev";
#else
    Oem().nCompressMode = 5;
    P()->nImageCompress = 2;
    // Sampling 2 keeps the colour at full resolution. Together with quality 100 it holds the loss
    // small enough for the tolerance of 6 levels used below.
    P()->nJpegSampling = 2;
    P()->nJpegQuality = 100;
    // Flat colour areas survive JPEG within a few levels; a part of the picture is copied, rows turned for the
    // encoder, and a whole bottom-up picture is read in place.
    Pic pic{32, 24, BMF_24BPP, {}};
    // The picture has four flat areas that meet at column 16 and row 12. The first component tells
    // top from bottom and the second left from right, so a flipped or shifted image fails.
    for (LONG y = 0; y < 24; ++y) {
        Bytes row;
        for (LONG x = 0; x < 32; ++x) {
            const BYTE c[3] = {BYTE(y < 12 ? 200 : 30), BYTE(x < 16 ? 60 : 220), 120};
            row.insert(row.end(), c, c + 3);
        }
        pic.rows.push_back(row);
    }
    struct Case { const char* what; bool bottomUp; POINTL from; LONG w, h; };
    // The part starts at (8, 4) and is 16 square, so it covers columns 8 to 23 and rows 4 to 19
    // and still crosses both borders; a wrong starting point would move them.
    const Case kCases[] = {{"whole, bottom-up", true, {0, 0}, 32, 24}, {"part, top-down", false, {8, 4}, 16, 16}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Copy(Surface(pic, c.bottomUp), RECTL{0, 0, c.w, c.h}, c.from));
        const pclxl::Report r = Read();
        const auto reads = All(r, "ReadImage");
        // A JPEG image has to come as a single block, because DecodeJpeg is given the data of one
        // operator as a complete stream.
        ASSERT_EQ(reads.size(), 1u) << r.text();
        EXPECT_EQ(reads[0]->num("CompressMode"), 2);
        const Decoded d = DecodeJpeg(DataOf(reads[0]));
        ASSERT_EQ(d.w, c.w);
        ASSERT_EQ(d.h, c.h);
        for (LONG y = 0; y < c.h; ++y)
            for (LONG x = 0; x < c.w; ++x)
                for (int k = 0; k < 3; ++k) {
                    // Memory order is blue, green, red without a translation; the image says red first.
                    const int want = pic.rows[c.from.y + y][3 * (c.from.x + x) + k];
                    const int got = d.rgb[(size_t(y) * c.w + x) * 3 + k];
                    // Edges between the flat areas blur; their neighbours are left out.
                    const LONG sx = c.from.x + x, sy = c.from.y + y;
                    // Two pixels on either side of a border are left out, measured in the source's
                    // coordinates so that the same rule fits the whole picture and the part:
                    // columns 14 to 18 and rows 10 to 14.
                    if (std::abs(sx - 16) <= 2 || std::abs(sy - 12) <= 2) continue;
                    ASSERT_NEAR(got, want, 6) << x << "," << y << " component " << k;
                }
        EXPECT_EQ(+P()->hJpegLib, nullptr);   // a copy: the field is packed
    }
    // Without the library the image goes out losslessly.
    SetJpegLibraryForTest(u"/nonexistent/VARNEL_J.DLL");
    ASSERT_TRUE(Copy(Surface(pic), RECTL{0, 0, 32, 24}));
    const pclxl::Report r = Read();
    // The missing library does not fail the call. The image falls back to delta rows, which SetUp
    // allowed for the model, and the rows then match exactly, without a tolerance.
    EXPECT_EQ(Modes(r), std::vector<int>{3});
    EXPECT_EQ(Rows(r, 96), pic.rows);
#endif
}

}  // namespace
