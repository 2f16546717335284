// The two registry blobs of a fixed catalogue, byte for byte: golden files that a second reader
// (tests/dproc/catalogue_blobs.py, over Python's struct) decodes and checks on its own.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "dproc/catalogue_fixture.h"

namespace {

using namespace catalogue;
using namespace paperdlg;

// Builds a catalogue from fixed device records, has it written as a registry value, and compares
// the value read back with a stored golden file. Both golden tests acquire the records first, then
// run the step that compares them with trays or output paper, and write last. The check value test
// needs no catalogue: it works out the sum byte by byte and expects the same result at two
// alignments.
class CatalogueGolden : public CatalogueTest {
protected:
    void compare(LPCWSTR value, const char* golden, size_t size)
    {
        std::vector<BYTE> blob;
        ASSERT_TRUE(user_value(value, &blob));
        // The length is checked before the rewrite branch, so a blob of the wrong size cannot
        // replace a golden file.
        ASSERT_EQ(blob.size(), size);
        const std::string path = std::string(VARNEL_SOURCE_DIR) + "/tests/dproc/golden/" + golden;
        // Only the exact value 1 rewrites. That run returns without comparing, so the bytes are
        // checked by the next run without the variable.
        if (const char* u = std::getenv("VARNEL_UPDATE_GOLDEN"); u && std::string(u) == "1") {
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(blob.data()), blob.size());
            return;
        }
        // A missing file reads as an empty vector, which differs from the blob and fails the test.
        std::ifstream in(path, std::ios::binary);
        const std::vector<BYTE> want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(want == blob) << "set VARNEL_UPDATE_GOLDEN=1 to rewrite " << path << " after a deliberate change";
    }
};

TEST_F(CatalogueGolden, EntryPaperNameList)
{
    device_papers({EntryRec("11", u"Office White", "Plain", "W80", "White", "Punch_OFF"),
                   EntryRec("12", u"Envelope DL", "Envelope", "W120", "White", "Punch_OFF"),
                   EntryRec("40", u"Mystery", "Vellum", "W999", "Mauve", "Punch_ON")});
    tray_loads({TrayLoad("Tray1", u"Office White"), TrayLoad("Tray2", u"Envelope DL"), TrayLoad("PITray1", u"Office White")});
    ASSERT_TRUE(AcquireEntryPaperNames(nullptr, ctx()));
    CheckEntryPaperTrayAvail(work().aEntryPaperNames, 257, IDC_ENTRY_FRONT_COVER, 0, 1, nullptr);
    ASSERT_TRUE(WriteEntryPaperNameReg(ctx()));
    compare(u"EntryPaperNameList", "catalogue_entry_papers.bin", 98692);
}

TEST_F(CatalogueGolden, PaperProfileList)
{
    model_.nEntryPaperType = 2;
    device_profiles({ProfileRec(7, u"Coated 120", "A4", 210000, 297000, "Coated", "W120", "GSM", "White", u"Snow"),
                     ProfileRec(9, u"Banner", "UserPaper", 210000, 900000),
                     ProfileRec(12, u"Odd", "B9", 31000, 44000, "Vellum", "W999", "KG", "Mauve", u"", "Punch_7")});
    ASSERT_TRUE(AcquirePaperProfiles(nullptr, ctx(), FALSE));
    // Set before the marking, which is given the document. 9 is the Windows code for A4, the size
    // of the first record only.
    doc().nOutPaperSize = 9;
    MarkProfileSizeMismatch(&doc(), work().aPaperProfiles);
    ASSERT_TRUE(WritePaperProfileReg(ctx()));
    compare(u"PaperProfileList", "catalogue_paper_profiles.bin", 228460);
}

}  // namespace

namespace {

// The check value sums little-endian words wherever the data lies, the last one zero-padded.
TEST(CatalogueCheckValue, SameSumAlignedOrNot)
{
    // The spare byte lets a full 64-byte range start at offset 1.
    std::vector<BYTE> buf(64 + 1);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = BYTE(i * 37 + 11);
    for (DWORD len : {0u, 3u, 8u, 61u, 64u}) {
        std::vector<BYTE> aligned(buf.begin() + 1, buf.begin() + 1 + len);
        // The sum starts from the length. For length 3 the bytes 0x30, 0x55, 0x7A make the word
        // 0x7A5530, and adding 3 gives 0x7A5533.
        DWORD want = len;
        for (DWORD i = 0; i < len; i += 4) {
            DWORD w = 0;
            for (DWORD k = 0; k < 4 && i + k < len; ++k) w |= DWORD(aligned[i + k]) << (8 * k);
            want += w;
        }
        EXPECT_EQ(CalcRegListChecksum(aligned.data(), len), want) << len;
        EXPECT_EQ(CalcRegListChecksum(buf.data() + 1, len), want) << len;
    }
}

}  // namespace
