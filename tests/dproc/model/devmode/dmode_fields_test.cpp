// The private block's field table: keys, widths of settings values, and the dump.
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "dproc/model/devmode/oemdev_fields.h"

namespace {

using namespace dmode;

// With all bytes zero, a test can detect a write beside the intended field, and a dump has no
// reserved runs to show unless the test sets one.
std::unique_ptr<OEMDEV> zero_block() {
    auto b = std::make_unique<OEMDEV>();
    std::memset(b.get(), 0, sizeof *b);
    return b;
}

TEST(DModeFields, KeysAreUniqueAndTheSettingsFileCarriesTheKeyedOnes) {
    UINT n = 0;
    const OemField* rows = OemFields(&n);
    std::set<std::string> keys;
    UINT keyed = 0, named = 0;
    for (UINT i = 0; i < n; ++i) {
        // Rows without a key cannot be looked up by name and are left out of both counts.
        if (!rows[i].key) continue;
        ++named;
        // The insertion reports false for a key already present, so a duplicate is named at the
        // row that repeats it.
        EXPECT_TRUE(keys.insert(rows[i].key).second) << "twice: " << rows[i].key;
        if (!(rows[i].flags & kOemNoKey)) ++keyed;
    }
    // 842 keys written with one image-shift group and without the second colour set; the two
    // groups and the colour set together name 860 distinct fields.
    EXPECT_EQ(keyed, 860u);
    EXPECT_EQ(named, 926u);  // with the header, the handle and the per-job fields that have no key
    // Keys are matched as literal text. "[nIndex]" and the spelling "Tary" belong to the key, and
    // a number in place of nIndex finds nothing.
    for (const char* k : {"PTInfoEach[16].nPaperPrePunched", "SubTTFontNameNumber[26]",
                          "TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueMediaPunch",
                          "ColorAdjustMFP.EachEtcType2.Others.nSmoothing", "CoverMFP.PIBCoverPPFValue.nPPFHole"})
        EXPECT_NE(FindOemField(k), nullptr) << k;
    // Includes the first index past two arrays: 16 is the last for PTInfoEach and 26 the last for
    // the font names.
    for (const char* k : {"TrayEntryNameSetInfo.InTaryEntryName[0].nValueTray", "PTInfoEach[17].szKey",
                          "SubTTFontName[27]", "reserved", "sizpaper.cx"})
        EXPECT_EQ(FindOemField(k), nullptr) << k;
    // The lookup also returns fields that the settings file does not carry, so whoever reads
    // settings has to test this flag and not just the pointer.
    EXPECT_TRUE(FindOemField("ImgShiftBackSide.bImgShiftPOD_Pageset")->flags & kOemNoKey);
    EXPECT_FALSE(FindOemField("ImgShiftFronSide.bImgShiftPOD_Pageset")->flags & kOemNoKey);
    EXPECT_TRUE(FindOemField("szSecurePrintPass")->flags & kOemNoKey);
    EXPECT_TRUE(FindOemField("hPrinter")->flags & kOemNoKey);
}

TEST(DModeFields, RowsMatchTheRecordLayout) {
    // The expected offsets are partly written as plain numbers, so that a record that shifts is
    // noticed even if the table shifts with it. SubPrnFontName[26], for example, lies at 16167 +
    // 32 * 26 = 16999.
    struct Case { const char* key; size_t off; size_t cb; OemKind kind; };
    const Case kCases[] = {
        {"sizInUserDefPaperMM.cx", offsetof(OEMDEV, sizInUserDefPaperMM.cx), 2, OemKind::I16},
        {"PTInfoEach[3].tcPaperColorName", offsetof(OEMDEV, PTInfoEach[3].tcPaperColorName), 256, OemKind::Text},
        {"TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nValueTray", 18202 + 258, 2, OemKind::I16},
        {"ColorAdjustMFP.MatchAll.nBrightness", 13773, 1, OemKind::I8},
        {"SubPrnFontName[26]", 16167 + 32 * 26, 32, OemKind::Ansi},
        {"SubTTFontNameNumber[1]", 17040, 4, OemKind::I32},
        {"wWmkListPos", 11838, 2, OemKind::U16},
        {"dwSize2", 12, 4, OemKind::U32},
        {"byEntryPaperBits", 19542, 32, OemKind::Bytes},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        const OemField* f = FindOemField(c.key);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->off, c.off);
        EXPECT_EQ(f->cb, c.cb);
        EXPECT_EQ(f->kind, c.kind);
    }
}

TEST(DModeFields, SettingsValuesAreTruncatedToTheFieldWidth) {
    struct Case { const char* key; const char* text; LONG expect; };
    // Values wrap to the field's width and are not clamped: 70000 - 65536 = 4464 in sixteen bits,
    // and 200 - 256 = -56 in a signed byte. 4294967297 is 2^32 + 1 and leaves 1, so the text must
    // not be clamped to 32 bits while it is parsed.
    const Case kCases[] = {
        {"nOrientation", "-1", 255},            // uint8
        {"nPaperSize", "70000", 4464},          // int16: the low 16 bits
        {"nPaperSize", "-32769", 32767},
        {"nCopies", "65537", 1},                // uint16
        {"nCopies", "-1", 65535},
        {"ColorAdjustMFP.MatchAll.nBrightness", "200", -56},  // int8
        {"ColorAdjustMFP.MatchAll.nBrightness", "-3", -3},
        {"bPassthruOff", "-2147483648", LONG(0x80000000u)},   // int32 as is
        {"bPassthruOff", "4294967297", 1},
        {"nScale", "12abc", 12},                // leading digits
        {"nScale", "abc", 0},
        {"nScale", "  +7", 7},
        {"sizInUserDefPaperMM.cy", "2970", 2970},  // at an odd offset
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        auto b = zero_block();
        const OemField* f = FindOemField(c.key);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(SetOemFieldFromText(*b, *f, c.text));
        // Reading back widens by the field's own signedness: -1 returns as 255 from an unsigned
        // byte, while -3 stays -3 in a signed one.
        EXPECT_EQ(GetOemFieldInt(*b, *f), c.expect);
        // Nothing beside the field moved.
        const BYTE* p = reinterpret_cast<const BYTE*>(b.get());
        // Walks the whole block, so a write wider than the field is caught on either side of it.
        for (size_t i = 0; i < sizeof *b; ++i)
            if (i < f->off || i >= size_t(f->off) + f->cb) {
                ASSERT_EQ(p[i], 0) << "byte " << i;
            }
    }
}

TEST(DModeFields, TextValuesAreCutToWidthMinusOneAndTerminated) {
    auto b = zero_block();
    // Fills the field without a terminator, so the one found later must have been put there by the
    // setter.
    std::memset(b->szQXSectionName, 'z', sizeof b->szQXSectionName);
    ASSERT_TRUE(SetOemFieldFromText(*b, *FindOemField("szQXSectionName"), "ACCOUNTS-DEPT"));
    // Nine bytes are compared: the eight letters that fit and the terminator.
    EXPECT_EQ(std::memcmp(b->szQXSectionName, "ACCOUNTS\0", 9), 0);

    ASSERT_TRUE(SetOemFieldFromText(*b, *FindOemField("szCPText"), "\xE7\xA4\xBE\xE5\x86\x85 only"));  // UTF-8
    // The settings text is UTF-8 and the field UTF-16: two groups of three bytes become one unit
    // each.
    EXPECT_EQ(b->szCPText[0], u'\u793E');
    EXPECT_EQ(b->szCPText[1], u'\u5185');
    EXPECT_EQ(b->szCPText[2], u' ');

    std::string longText(40, 'w');
    ASSERT_TRUE(SetOemFieldFromText(*b, *FindOemField("szCPFontName"), longText.c_str()));
    // Of forty letters 31 remain, at indexes 0 to 30, and index 31 holds the terminator.
    EXPECT_EQ(b->szCPFontName[30], u'w');
    EXPECT_EQ(b->szCPFontName[31], 0);
    EXPECT_EQ(b->szOvlFname_PS[0], 0);  // the next field is untouched
}

TEST(DModeFields, PlainPasswordFieldsNeverTakeOrShowAValue) {
    auto b = zero_block();
    // The refusal is reported by the return value, and the field stays empty.
    EXPECT_FALSE(SetOemFieldFromText(*b, *FindOemField("szQXUserKey"), "hunter2"));
    EXPECT_FALSE(SetOemFieldFromText(*b, *FindOemField("szQXSectionKey"), "1234"));
    EXPECT_EQ(b->szQXUserKey[0], 0);
    EXPECT_EQ(b->szQXSectionKey[0], 0);
    // An empty password field is shown as empty text; the withheld mark appears only once the
    // field holds something.
    EXPECT_NE(DumpOEMDev(*b).find("\nszQXUserKey=\"\"\n"), std::string::npos);

    // A block from elsewhere that still carries one: the dump says so without the text.
    std::memcpy(b->szQXUserKey, "hunter2", 8);
    const std::string dump = DumpOEMDev(*b);
    EXPECT_EQ(dump.find("hunter2"), std::string::npos);
    EXPECT_NE(dump.find("\nszQXUserKey=<withheld>\n"), std::string::npos);
}

TEST(DModeFields, CipherTextIsNeitherSetFromTextNorShown) {
    for (const char* key : {"szSecurePrintPass", "szFolderPass", "szServerPass", "szCopyGuardPass", "szAuthUserPass",
                            "szAccountPass"}) {
        SCOPED_TRACE(key);
        auto b = zero_block();
        const OemField* f = FindOemField(key);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->flags & kOemCipher);
        EXPECT_FALSE(SetOemFieldFromText(*b, *f, "abc"));
        // Puts raw bytes straight into the field, since the setter refuses it. The printable "zq"
        // at the end would show up in a dump that merely escaped unprintable bytes.
        std::memcpy(reinterpret_cast<BYTE*>(b.get()) + f->off, "\x9A\x10zq", 4);
        const std::string dump = DumpOEMDev(*b);
        EXPECT_NE(dump.find("\n" + std::string(key) + "=<withheld>\n"), std::string::npos);
        EXPECT_EQ(dump.find("zq"), std::string::npos);
    }
}

TEST(DModeFields, DumpShowsSignedValuesEscapedTextAndNonZeroReservedRuns) {
    auto b = zero_block();
    b->ColorAdjustMFP.BalanceAll.nCyan = -5;
    b->nFormListPos = -1;
    b->wWmkListPos = 65535;
    // Four bytes without a terminator; the zeroed block supplies it.
    std::memcpy(b->WmkInfo.szKey, "a\"b\x81", 4);
    b->WmkInfo.szWmkTitle[0] = u'\u00E9';
    b->WmkInfo.szWmkTitle[1] = u'\n';
    b->reserved_17827 = 128;
    const std::string d = DumpOEMDev(*b);
    // Byte text escapes quotes and bytes such as 0x81, while wide text comes out as UTF-8 with
    // only control characters escaped. The reserved value 128 appears in hex as 80.
    for (const char* line : {"\nColorAdjustMFP.BalanceAll.nCyan=-5\n", "\nnFormListPos=-1\n", "\nwWmkListPos=65535\n",
                             "\nWmkInfo.szKey=\"a\\\"b\\x81\"\n", "\nWmkInfo.szWmkTitle=\"\xC3\xA9\\x0A\"\n",
                             "\nreserved@17827=80\n", "\nhPrinter=0x0\n"})
        EXPECT_NE(d.find(line), std::string::npos) << line;
    // A reserved run that is all zero gets no line.
    EXPECT_EQ(d.find("reserved@48="), std::string::npos);
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix.
    EXPECT_EQ(d.rfind("dwSize=0\n", 0), 0u);  // starts at the first field
}

}  // namespace
