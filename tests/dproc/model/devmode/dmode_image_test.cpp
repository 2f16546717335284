// The DEVMODE image: layout, checksum and validity rule.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/driver_dmode.h"

namespace {

// A valid image as the interface library hands it on.
std::unique_ptr<DriverDMode> valid_image() {
    // Fields not set below stay zero, so the sum over the block depends on just the values written
    // here. The two non-zero block fields, nCopies and sizPaper.cx, give the layout and dump tests
    // something to find.
    auto dm = std::make_unique<DriverDMode>();
    std::memset(dm.get(), 0, sizeof *dm);
    dm->dm.dmSpecVersion = DM_SPECVERSION;
    dm->dm.dmDriverVersion = DRIVER_DMODE_VERSION;
    dm->dm.dmSize = sizeof(DEVMODEW);
    dm->dm.dmDriverExtra = DRIVER_DMODE_EXTRA;
    dm->dm.dmFields = DRIVER_DMODE_FIELDS;
    // Fills in the sizes, signature, version and both name tags. It has to come before the seal,
    // because those bytes are part of the sum.
    InitOEMDevHeader(&dm->oem, kOemModelTag);
    dm->oem.nCopies = 3;
    dm->oem.sizPaper.cx = 2100;
    // Sealing comes last: a later change in the summed part of the block makes the image fail with
    // DMODE_BAD_CHECKSUM. It also supplies the trailer, which InitOEMDevHeader cannot reach as it
    // gets the block alone.
    SealDriverDMode(dm.get());
    return dm;
}

BYTE* bytes(DriverDMode* dm) { return reinterpret_cast<BYTE*>(dm); }
// Offsets from here are block offsets, 224 less than those counted from bytes(): the checksum is
// at 19664 here and at 19888 there.
BYTE* block_bytes(DriverDMode* dm) { return reinterpret_cast<BYTE*>(&dm->oem); }

// The stated size is the full image, so this helper cannot show the short-input results; those
// tests call CheckDriverDMode directly.
DModeCheck check(const DriverDMode* dm, BOOL bDriverVersion = TRUE) {
    return CheckDriverDMode(dm, sizeof *dm, kOemModelTag, bDriverVersion);
}

// The numbers add up as 220 public bytes, 4 of padding, the 19672-byte block at 224, the trailer
// at 19896 and a reserved word at 19900. That is 19904 in total, or 220 + 19684, the sum of dmSize
// and dmDriverExtra.
TEST(DModeImage, PublicPartBlockAndTrailerSitWhereStoredImagesHaveThem) {
    auto dm = valid_image();
    const BYTE* b = bytes(dm.get());
    WORD w;
    // The 32 two-byte units of dmDeviceName come first, hence offset 64. Reading through memcpy
    // keeps the test independent of the struct declaration it is meant to pin down.
    std::memcpy(&w, b + 64, 2); EXPECT_EQ(w, 0x0401);   // dmSpecVersion
    std::memcpy(&w, b + 66, 2); EXPECT_EQ(w, 0x0100);   // dmDriverVersion
    std::memcpy(&w, b + 68, 2); EXPECT_EQ(w, 220);      // dmSize
    std::memcpy(&w, b + 70, 2); EXPECT_EQ(w, 19684);    // dmDriverExtra
    DWORD d;
    std::memcpy(&d, b + 224, 4); EXPECT_EQ(d, 19672u);  // dwSize
    EXPECT_EQ(std::memcmp(b + 228, "SPLX", 4), 0);
    // The same four bytes 53 50 4C 58 read as a little-endian number, so text and numeric forms of
    // the signature are held together.
    std::memcpy(&d, b + 228, 4); EXPECT_EQ(d, 0x584C5053u);
    std::memcpy(&d, b + 232, 4); EXPECT_EQ(d, 1u);      // dwVersion
    std::memcpy(&d, b + 236, 4); EXPECT_EQ(d, 19672u);  // dwSize2
    EXPECT_EQ(std::memcmp(b + 240, "XR7700_7\0\0\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(std::memcmp(b + 256, "PCLXL\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    // Two bytes are copied into a four-byte variable whose upper half still holds the previous
    // read, so the mask is needed.
    std::memcpy(&d, b + 224 + 5966, 2); EXPECT_EQ(d & 0xFFFF, 3u);  // nCopies
    std::memcpy(&d, b + 19888, 4); EXPECT_EQ(d, CalcOEMDevChecksum(&dm->oem));
    std::memcpy(&d, b + 19896, 4); EXPECT_EQ(d, 0x28116119u);
    EXPECT_EQ(DRIVER_DMODE_FIELDS, DWORD(DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
              DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_MEDIATYPE));
    EXPECT_EQ(DRIVER_DMODE_FIELDS_COLLATE, DWORD(DRIVER_DMODE_FIELDS | DM_COLLATE));
}

TEST(DModeChecksum, SumsLittleEndianWordsBeforeTheChecksumAndWraps) {
    auto blk = std::make_unique<OEMDEV>();
    std::memset(blk.get(), 0, sizeof *blk);
    EXPECT_EQ(CalcOEMDevChecksum(blk.get()), 0u);
    EXPECT_EQ(CalcOEMDevChecksum(nullptr), 0u);

    BYTE* p = reinterpret_cast<BYTE*>(blk.get());
    p[1] = 0x01;  // word 0 = 0x100
    // Byte 19663 is the top byte of word 4915, which starts at 19660. Together with word 0 the sum
    // is 0x80000000 + 0x100.
    p[19663] = 0x80;  // last covered word = 0x80000000
    EXPECT_EQ(CalcOEMDevChecksum(blk.get()), 0x80000100u);

    std::memset(p, 0xFF, 19664);  // 4,916 words of 0xFFFFFFFF: the sum wraps to -4916
    EXPECT_EQ(CalcOEMDevChecksum(blk.get()), DWORD(0u - 4916u));

    std::memset(p + 19664, 0x5A, 8);  // the checksum and the reserved word add nothing
    EXPECT_EQ(CalcOEMDevChecksum(blk.get()), DWORD(0u - 4916u));
}

// Flipping bit 0 of one byte moves its word by 1, 256, 65536 or 16777216, up or down. That is
// never 0 modulo 2^32, so a plain sum must notice it.
TEST(DModeChecksum, AnyChangedByteOfTheCoveredRangeFailsTheRuleAndTheTailDoesNot) {
    auto dm = valid_image();
    ASSERT_EQ(check(dm.get()), DMODE_OK);
    BYTE* b = block_bytes(dm.get());
    // Header bytes with a test of their own fail that test first; all others fail the checksum.
    for (DWORD off = 0; off < OEMDEV_CHECKSUM_BYTES; ++off) {
        b[off] ^= 0x01;
        const DModeCheck got = check(dm.get());
        // Block bytes 12 to 15 are dwSize2, 16 to 31 the model tag and 32 to 47 the PDL tag. For
        // these the result may be any failure code; the bytes before 12 (dwSize, signature,
        // version) have no test of their own and must give the checksum code.
        const bool ownTest = off >= 12 && off < 48;
        if (got != (ownTest ? got : DMODE_BAD_CHECKSUM) || got == DMODE_OK)
            ADD_FAILURE() << "byte " << off << " gives " << int(got);
        // The same XOR undoes the change, so the next round again starts from a valid image with
        // one byte altered.
        b[off] ^= 0x01;
    }
    for (DWORD off = 19668; off < 19672; ++off) {
        b[off] ^= 0xFF;
        EXPECT_EQ(check(dm.get()), DMODE_OK) << "reserved byte " << off;
        b[off] ^= 0xFF;
    }
    bytes(dm.get())[19900] = 0x77;  // the trailer's reserved word is not tested either
    EXPECT_EQ(check(dm.get()), DMODE_OK);
}

// The images are spoiled after sealing, so a changed block field breaks the sum as well. Getting
// DMODE_BAD_BLOCK_SIZE or DMODE_BAD_TAGS therefore also proves that those tests run before the
// checksum test.
TEST(DModeValidity, EachTestOfTheRuleInItsOrder) {
    struct Case {
        const char* what;
        void (*spoil)(DriverDMode*);
        DModeCheck expect;
    };
    const Case kCases[] = {
        {"DEVMODE version 0x400", [](DriverDMode* d) { d->dm.dmSpecVersion = 0x400; }, DMODE_BAD_SPEC_VERSION},
        {"driver version 0x200", [](DriverDMode* d) { d->dm.dmDriverVersion = 0x200; }, DMODE_BAD_DRIVER_VERSION},
        {"dmSize 156", [](DriverDMode* d) { d->dm.dmSize = 156; }, DMODE_BAD_SIZES},
        {"dmDriverExtra one short", [](DriverDMode* d) { d->dm.dmDriverExtra = 19683; }, DMODE_BAD_SIZES},
        {"trailer", [](DriverDMode* d) { d->dwTrailer = 0x28116118; }, DMODE_BAD_TRAILER},
        {"dwSize2", [](DriverDMode* d) { d->oem.dwSize2 = 19671; }, DMODE_BAD_BLOCK_SIZE},
        {"model tag", [](DriverDMode* d) { d->oem.szModel[7] = '8'; }, DMODE_BAD_TAGS},
        {"model tag with a longer name", [](DriverDMode* d) { d->oem.szModel[8] = 'X'; }, DMODE_BAD_TAGS},
        {"model tag unterminated", [](DriverDMode* d) { std::memset(d->oem.szModel, 'X', 16); }, DMODE_BAD_TAGS},
        {"PDL tag", [](DriverDMode* d) { d->oem.szPDL[0] = 'p'; }, DMODE_BAD_TAGS},
        {"checksum", [](DriverDMode* d) { d->oem.dwCheckSum += 1; }, DMODE_BAD_CHECKSUM},
        // The earlier test wins when two fail.
        {"trailer and checksum", [](DriverDMode* d) { d->dwTrailer = 0; d->oem.dwCheckSum = 0; }, DMODE_BAD_TRAILER},
        // Only the second size copy is read.
        {"dwSize alone", [](DriverDMode* d) { d->oem.dwSize = 1; SealDriverDMode(d); }, DMODE_OK},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh image for each row keeps one row's damage from deciding the result of the next.
        auto dm = valid_image();
        c.spoil(dm.get());
        EXPECT_EQ(check(dm.get()), c.expect);
    }
}

TEST(DModeValidity, RendererSkipsTheDriverVersionAndShortInputIsRefusedUnread) {
    auto dm = valid_image();
    // The driver version lies in the public part, outside the summed block, so the image needs no
    // new seal to pass with FALSE.
    dm->dm.dmDriverVersion = 0x0200;
    EXPECT_EQ(check(dm.get(), FALSE), DMODE_OK);
    EXPECT_FALSE(IsValidDriverDMode(dm.get(), kOemModelTag, TRUE));
    EXPECT_TRUE(IsValidDriverDMode(dm.get(), kOemModelTag, FALSE));

    // Another driver's public DEVMODE alone: only its 220 bytes exist.
    auto pub = std::make_unique<DEVMODEW>();
    std::memcpy(pub.get(), &valid_image()->dm, sizeof *pub);
    // The copied public part still claims 19684 extra bytes, but the caller states 220. The stated
    // size must win, since reading the trailer would leave the allocation.
    EXPECT_EQ(CheckDriverDMode(pub.get(), sizeof *pub, kOemModelTag, TRUE), DMODE_BAD_SIZES);
    // Sixty bytes end before dmSpecVersion at offset 64, so the very first test already fails;
    // null with size 0 gives the same code.
    EXPECT_EQ(CheckDriverDMode(pub.get(), 60, kOemModelTag, TRUE), DMODE_BAD_SPEC_VERSION);
    EXPECT_EQ(CheckDriverDMode(nullptr, 0, kOemModelTag, TRUE), DMODE_BAD_SPEC_VERSION);
    EXPECT_EQ(check(valid_image().get()), DMODE_OK);
    EXPECT_EQ(CheckDriverDMode(valid_image().get(), DRIVER_DMODE_SIZE - 1, kOemModelTag, TRUE), DMODE_BAD_SIZES);
    // The expected tag is a mere prefix of the stored one, and a prefix does not count as a match.
    EXPECT_EQ(CheckDriverDMode(valid_image().get(), DRIVER_DMODE_SIZE, "XR7700", TRUE), DMODE_BAD_TAGS);
}

TEST(DModeHeader, LongModelTagIsCutAndPlainSecretsAreCleared) {
    auto blk = std::make_unique<OEMDEV>();
    // The 0xEE fill shows which bytes a call really writes: the tags must come out zero-padded,
    // and the fields that clearing leaves alone must keep 0xEE.
    std::memset(blk.get(), 0xEE, sizeof *blk);
    InitOEMDevHeader(blk.get(), "A-MODEL-TAG-OF-20-CH");
    // The 20-character tag keeps its first 15 characters, and the sixteenth byte stays a
    // terminator.
    EXPECT_EQ(std::memcmp(blk->szModel, "A-MODEL-TAG-OF-\0", 16), 0);
    EXPECT_EQ(std::memcmp(blk->szPDL, "PCLXL\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    ClearOEMDevPlainSecrets(blk.get());
    for (BYTE c : blk->szQXUserKey) ASSERT_EQ(c, 0);
    for (BYTE c : blk->szQXSectionKey) ASSERT_EQ(c, 0);
    EXPECT_EQ(BYTE(blk->szQXUserName[0]), 0xEE);   // names are not secrets
    EXPECT_EQ(BYTE(blk->bAccountTrack), 0xEE);
    EXPECT_EQ(BYTE(blk->szQXSectionName[0]), 0xEE);
}

TEST(DModeImage, DumpShowsThePublicPartTrailerAndBlock) {
    auto dm = valid_image();
    dm->dm.dmDeviceName[0] = u'P';
    // dmCopies has to be set by hand because valid_image fills just the block's nCopies; the dump
    // must show both.
    dm->dm.dmCopies = 3;
    const std::string s = DumpDriverDMode(*dm);
    // The leading newline pins a name to the start of its line, so that nCopies cannot be found
    // inside a longer name. The first entry lacks it because the device name may open the text.
    // The value 1025 is 0x0401.
    for (const char* line : {"dmDeviceName=\"P\"\n", "\ndmSpecVersion=1025\n", "\ndmFields=0x02003F0F\n",
                             "\ndmCopies=3\n", "\ndwTrailer=0x28116119\n", "\ndwSize=19672\n", "\nnCopies=3\n"})
        EXPECT_NE(s.find(line), std::string::npos) << line;
}

}  // namespace
