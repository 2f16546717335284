// The default device-font substitution list: the fixed pairs and the list matched against a
// stand-in font library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/wrx_reader.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "common/font_substitution.h"
#include "plat/modules.h"
#include "plat/text.h"

namespace {

// Gives a block with an empty substitution list, so that whatever a test finds there was put in by
// the stage under test.
std::unique_ptr<OEMDEV> zero_block() {
    auto b = std::make_unique<OEMDEV>();
    std::memset(b.get(), 0, sizeof *b);
    return b;
}

XLFontSubRecord rec(const char* tt, const char* prn) {
    // Zeroing the record pads a short name to the full width of its field, and the length limits
    // below cut a long one there.
    XLFontSubRecord r = {};
    // A name may fill its field with no terminator, as the records allow.
    std::memcpy(r.szTTFontName, tt, strnlen(tt, sizeof r.szTTFontName));
    std::memcpy(r.szPrnFontName, prn, strnlen(prn, sizeof r.szPrnFontName));
    return r;
}

FontSubRecordSource source_of(const std::vector<XLFontSubRecord>& v, BOOL present = TRUE) {
    // The source refers to the caller's vector and copies nothing, so the vector must outlive its
    // use. The cast only serves the untyped context pointer; the callback just reads.
    return {present, UINT(v.size()), const_cast<std::vector<XLFontSubRecord>*>(&v),
            [](void* ctx, UINT i, XLFontSubRecord* out) {
                *out = (*static_cast<std::vector<XLFontSubRecord>*>(ctx))[i];
            }};
}

std::u16string widen(const char* s) {
    std::u16string w;
    // Maps each byte to one unit, which is right for ASCII paths. The unsigned cast keeps bytes
    // from 0x80 up from being sign-extended.
    for (; *s; ++s) w += char16_t(static_cast<unsigned char>(*s));
    return w;
}

// The stand-in library, loaded once per case; the families it offers come from the environment.
class FontLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VARNEL_F_STUB_FAMILIES", "5:Arial|11:Courier|23:Times New Roman|29:HGGothic-Bold", 1);
        ::unsetenv("VARNEL_F_STUB_INIT");
        // The environment is set before the load, so the library finds the families no matter when
        // it first reads them.
        const std::u16string path = widen(VARNEL_F_STUB_PATH);
        hStub_ = LoadLibraryW(path.c_str());
        ASSERT_NE(hStub_, nullptr) << VARNEL_F_STUB_PATH;
        terms_ = reinterpret_cast<INT (*)()>(GetProcAddress(hStub_, "StubXLFontTermCount"));
        ASSERT_NE(terms_, nullptr);
    }
    void TearDown() override {
        // A test that releases the library itself must set the handle to null, or it would be
        // released twice here.
        if (hStub_) FreeLibrary(hStub_);
        ::unsetenv("VARNEL_F_STUB_FAMILIES");
        ::unsetenv("VARNEL_F_STUB_INIT");
    }
    // Runs the second stage the way the builder does: the library beside hStub_ by file name.
    bool run(OEMDEV* blk, const std::vector<XLFontSubRecord>& recs, BOOL present = TRUE,
             const char16_t* name = u"VARNEL_F.DLL") {
        return LoadFontSubstitutionFromLibrary(blk, hStub_, name, source_of(recs, present));
    }
    HMODULE hStub_ = nullptr;
    INT (*terms_)() = nullptr;
};

TEST(FontSub, CheckNumberIsTheByteSumOfTheWholeField) {
    // The field is zeroed because the sum runs over all 32 bytes; leftovers behind the name would
    // change it.
    CHAR name[32] = {};
    std::strcpy(name, "Arial");
    EXPECT_EQ(FontSubCheckNumber(name), 489);  // 65 + 114 + 105 + 97 + 108
    // No terminator is left, so all 32 bytes count and the sum is 8160. Signed bytes would give
    // -32.
    std::memset(name, 0xFF, sizeof name);
    EXPECT_EQ(FontSubCheckNumber(name), 32 * 255);  // bytes count as unsigned
}

TEST(FontSub, FixedListHasNinePairsWithCodePage932Sums) {
    auto b = zero_block();
    std::memset(b->SubTTFontName, 'x', sizeof b->SubTTFontName);  // stale entries are cleared
    b->SubTTFontNameNumber[20] = 7;
    SetBuiltInFontSubstitution(b.get());
    // cb is the name's length in bytes, in which a code page 932 character may take two. The name
    // with check number 1169 adds up as 130 + 108 + 130 + 114 + 32 + 150 + 190 + 146 + 169.
    struct Row { const char* tt; const char* prn; BYTE index; LONG check; size_t cb; };
    const Row kRows[] = {
        {"Arial", "Arial", 5, 489, 5},
        {"Courier New", "Courier", 11, 1059, 11},
        {"Times New Roman", "Times New Roman", 23, 1385, 15},
        {"Symbol", "Symbol", 20, 630, 6},
        {"Wingdings", "Wingdings", 26, 938, 9},
        {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "HGGothic-Bold", 29, 1383, 13},
        {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "HGPGothic-Bold", 30, 1624, 15},
        {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", "HGMincho-Light", 31, 1169, 9},
        {"\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", "HGPMincho-Light", 32, 1410, 11},
    };
    EXPECT_EQ(b->SubFontEntryNum, 9);
    for (UINT i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::strlen(b->SubTTFontName[i]), kRows[i].cb);
        // One byte more than the name, to take in its terminator.
        EXPECT_EQ(std::memcmp(b->SubTTFontName[i], kRows[i].tt, kRows[i].cb + 1), 0);
        EXPECT_STREQ(b->SubPrnFontName[i], kRows[i].prn);
        EXPECT_EQ(b->bySubPrnFontIndex[i], kRows[i].index);
        EXPECT_EQ(b->SubTTFontNameNumber[i], kRows[i].check);
    }
    // Slots behind the ninth must be blank although they were filled beforehand, slot 20 with a
    // number as well.
    for (UINT i = 9; i < FONT_SUB_ENTRIES; ++i) {
        EXPECT_EQ(b->SubTTFontName[i][0], 0);
        EXPECT_EQ(b->SubTTFontNameNumber[i], 0);
    }
}

TEST_F(FontLibrary, RecordsWhoseDeviceFontTheLibraryLacksLeaveNoGap) {
    auto b = zero_block();
    SetBuiltInFontSubstitution(b.get());
    const std::vector<XLFontSubRecord> recs = {rec("Arial", "Arial"), rec("Garamond", "NoSuchFamily"),
                                               rec("Courier New", "COURIER")};  // case differs
    ASSERT_TRUE(run(b.get(), recs));
    EXPECT_EQ(b->SubFontEntryNum, 2);
    EXPECT_STREQ(b->SubTTFontName[0], "Arial");
    EXPECT_STREQ(b->SubPrnFontName[0], "Arial");
    // The index is the number under which the library lists the family, here 5 from "5:Arial".
    EXPECT_EQ(b->bySubPrnFontIndex[0], 5);
    EXPECT_EQ(b->SubTTFontNameNumber[0], 489);
    EXPECT_STREQ(b->SubTTFontName[1], "Courier New");
    EXPECT_STREQ(b->SubPrnFontName[1], "COURIER");  // the record's spelling is kept
    EXPECT_EQ(b->bySubPrnFontIndex[1], 11);
    EXPECT_EQ(b->SubTTFontNameNumber[1], 1059);
    for (UINT i = 2; i < FONT_SUB_ENTRIES; ++i) {  // the fixed list is gone
        EXPECT_EQ(b->SubTTFontName[i][0], 0);
        EXPECT_EQ(b->SubPrnFontName[i][0], 0);
        EXPECT_EQ(b->bySubPrnFontIndex[i], 0);
        EXPECT_EQ(b->SubTTFontNameNumber[i], 0);
    }
    // A successful stage closes what it opened exactly once.
    EXPECT_EQ(terms_(), 1);
}

TEST_F(FontLibrary, AtMostTwentySevenEntries) {
    auto b = zero_block();
    std::vector<XLFontSubRecord> recs;
    // All thirty records would match, so only the size of the list can stop them; the first 27 are
    // kept in order.
    for (int i = 0; i < 30; ++i) recs.push_back(rec(("Face" + std::to_string(i)).c_str(), "Times New Roman"));
    ASSERT_TRUE(run(b.get(), recs));
    EXPECT_EQ(b->SubFontEntryNum, 27);
    EXPECT_STREQ(b->SubTTFontName[26], "Face26");
    EXPECT_EQ(b->bySubPrnFontIndex[26], 23);
}

TEST_F(FontLibrary, FullWidthNamesAreCutToThirtyOneBytes) {
    auto b = zero_block();
    XLFontSubRecord r;
    std::memset(r.szTTFontName, 'T', sizeof r.szTTFontName);  // no terminator in the record
    std::memset(r.szPrnFontName, 0, sizeof r.szPrnFontName);
    std::strcpy(r.szPrnFontName, "Arial");
    ASSERT_TRUE(run(b.get(), {r}));
    // The block's field has the same 32 bytes as the record's but must end in a terminator, so the
    // last letter is dropped.
    EXPECT_EQ(std::strlen(b->SubTTFontName[0]), 31u);
    // The number is taken from the shortened name as stored: 31 * 84 = 2604, where the record's
    // full 32 bytes would give 2688.
    EXPECT_EQ(b->SubTTFontNameNumber[0], 31 * 'T');
}

TEST_F(FontLibrary, EmptyOrMissingSectionGivesAnEmptyList) {
    for (BOOL present : {TRUE, FALSE}) {
        SCOPED_TRACE(present);
        auto b = zero_block();
        // Starts from the fixed list, so that an empty result proves the stage cleared it. A
        // usable library decides the list even when it has no records to offer.
        SetBuiltInFontSubstitution(b.get());
        ASSERT_TRUE(run(b.get(), {}, present));
        EXPECT_EQ(b->SubFontEntryNum, 0);
        EXPECT_EQ(b->SubTTFontName[0][0], 0);
        EXPECT_EQ(b->SubTTFontNameNumber[0], 0);
    }
}

TEST_F(FontLibrary, UnusableLibraryKeepsTheFixedList) {
    const std::vector<XLFontSubRecord> recs = {rec("Arial", "Arial")};
    // Reference copy for the comparisons below. They cover the whole block, because a failed stage
    // must not leave a half-cleared list behind.
    auto fixed = zero_block();
    SetBuiltInFontSubstitution(fixed.get());

    auto b = zero_block();
    SetBuiltInFontSubstitution(b.get());
    EXPECT_FALSE(run(b.get(), recs, TRUE, u"NO_SUCH_LIBRARY.DLL"));
    EXPECT_EQ(std::memcmp(b.get(), fixed.get(), sizeof *b), 0);

    ::setenv("VARNEL_F_STUB_INIT", "0", 1);
    // The library loads this time but declines to start, and the block must still be left alone.
    EXPECT_FALSE(run(b.get(), recs));
    EXPECT_EQ(std::memcmp(b.get(), fixed.get(), sizeof *b), 0);
    EXPECT_EQ(terms_(), 0);  // not told to finish what never started

    // A library without the four services.
    EXPECT_FALSE(run(b.get(), recs, TRUE, u"../../../driver/libplatform.so"));
    EXPECT_EQ(std::memcmp(b.get(), fixed.get(), sizeof *b), 0);
}

TEST_F(FontLibrary, TheLibraryIsReleasedAfterTheStage) {
    auto b = zero_block();
    ASSERT_TRUE(run(b.get(), {rec("Arial", "Arial")}));
    // Only the fixture's own reference remains: one release unloads it.
    const std::u16string path = widen(VARNEL_F_STUB_PATH);
    // GetModuleHandleW adds no reference, so looking the library up does not disturb the count
    // being tested.
    ASSERT_EQ(GetModuleHandleW(path.c_str()), hStub_);
    FreeLibrary(hStub_);
    // Keeps TearDown from releasing it a second time.
    hStub_ = nullptr;
    EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

// A device description holding one section, written out as the data files lay it out: file
// header, section record, list header, record-offset table, 64-byte records.
std::vector<BYTE> wrx_with_section(const char* name, const std::vector<XLFontSubRecord>& recs, DWORD count) {
    // File header, section record and list header take 72 bytes together, and the offset table
    // starts right behind them.
    const DWORD kTable = 8 + 52 + 12;
    std::vector<BYTE> f(kTable + 4 * recs.size() + 64 * recs.size(), 0);
    // Writes a 32-bit value low byte first, whatever the alignment of its place.
    auto put32 = [&](size_t at, DWORD v) { for (int i = 0; i < 4; ++i) f[at + i] = BYTE(v >> (8 * i)); };
    put32(4, 60);                   // sections lie below offset 60
    // Copies at most 31 bytes into a zeroed buffer, so the name always ends in a zero.
    std::strncpy(reinterpret_cast<char*>(&f[8]), name, 31);
    put32(8 + 44, 0x100);
    // The count is passed apart from the records so that a test can write one that does not match
    // them.
    put32(60, count);               // list header: count, default record, table
    put32(68, kTable);
    for (size_t i = 0; i < recs.size(); ++i) {
        // Records follow the table without a gap. With three of them the table ends at 84, and
        // they start at 84, 148 and 212.
        const DWORD at = DWORD(kTable + 4 * recs.size() + 64 * i);
        put32(kTable + 4 * i, at);
        std::memcpy(&f[at], &recs[i], 64);
    }
    return f;
}

class WrxOnDisk {
public:
    explicit WrxOnDisk(const std::vector<BYTE>& bytes) {
        // mkstemp writes the chosen name back into this array, so it has to be writable, and the
        // path is copied only after the call.
        char name[] = "/tmp/dmode_wrx_XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) ADD_FAILURE() << "cannot write " << path_;
            // The descriptor is closed before the reader opens the file by name.
            close(fd);
        }
        file_ = OpenWrxFile(widen(path_.c_str()).c_str());
        EXPECT_NE(file_, nullptr);
    }
    ~WrxOnDisk() {
        // The reader lets go of the file before it is deleted.
        if (file_) CloseWrxFile(file_);
        std::remove(path_.c_str());
    }
    // The pointer is lent: it becomes invalid when this object goes out of scope.
    WrxFile* file() const { return file_; }
private:
    std::string path_;
    WrxFile* file_ = nullptr;
};

TEST_F(FontLibrary, RecordsComeFromTheDeviceDescriptionSection) {
    const std::vector<XLFontSubRecord> recs = {rec("Arial", "Arial"), rec("Wingdings", "Dingbats"),
                                               rec("Times New Roman", "times new roman")};
    WrxOnDisk wrx(wrx_with_section("XLFontSubList", recs, 3));
    // The source is built on this object and on the open file, so both stay in scope until the
    // list has been loaded.
    WrxFontSubList list;
    const FontSubRecordSource src = WrxFontSubRecords(wrx.file(), &list);
    EXPECT_TRUE(src.bPresent);
    EXPECT_EQ(src.cRecords, 3u);
    auto b = zero_block();
    ASSERT_TRUE(LoadFontSubstitutionFromLibrary(b.get(), hStub_, u"VARNEL_F.DLL", src));
    EXPECT_EQ(b->SubFontEntryNum, 2);
    EXPECT_STREQ(b->SubTTFontName[1], "Times New Roman");
    EXPECT_EQ(b->bySubPrnFontIndex[1], 23);
    EXPECT_EQ(b->SubTTFontNameNumber[1], 1385);
}

TEST_F(FontLibrary, ADamagedCountStopsAtTheEndOfTheFile) {
    WrxOnDisk wrx(wrx_with_section("XLFontSubList", {rec("Arial", "Arial")}, 0x40000000));
    WrxFontSubList list;
    // The file is 72 + 4 + 64 = 140 bytes long. From the table at 72 to its end there is room for
    // 68 / 4 = 17 offsets, and the huge count is cut to that.
    const FontSubRecordSource src = WrxFontSubRecords(wrx.file(), &list);
    EXPECT_TRUE(src.bPresent);
    // The table runs on into the record itself: 1 + 64 / 4 entries lie inside the file.
    EXPECT_EQ(src.cRecords, 17u);
    auto b = zero_block();
    ASSERT_TRUE(LoadFontSubstitutionFromLibrary(b.get(), hStub_, u"VARNEL_F.DLL", src));
    // Sixteen of the seventeen offsets are really bytes of the record's text. Following them must
    // neither fail nor add an entry.
    EXPECT_EQ(b->SubFontEntryNum, 1);
}

TEST_F(FontLibrary, WithoutTheSectionTheLibraryEmptiesTheList) {
    // The section's name merely begins with the wanted one, so a comparison by prefix would
    // wrongly accept it.
    WrxOnDisk wrx(wrx_with_section("XLFontSubListX", {rec("Arial", "Arial")}, 1));
    WrxFontSubList list;
    EXPECT_FALSE(WrxFontSubRecords(wrx.file(), &list).bPresent);

    // The builder's form works on the built-in block; it is put back afterwards.
    const OEMDEV saved = BuiltInDefaultOEMDev;
    LoadDefaultFontSubstitution(hStub_, wrx.file(), u"VARNEL_F.DLL");
    EXPECT_EQ(BuiltInDefaultOEMDev.SubFontEntryNum, 0);
    EXPECT_EQ(BuiltInDefaultOEMDev.SubTTFontName[0][0], 0);
    BuiltInDefaultOEMDev = saved;

    LoadDefaultFontSubstitution(hStub_, nullptr, u"VARNEL_F.DLL");  // nothing to read: nothing done
    LoadDefaultFontSubstitution(hStub_, wrx.file(), nullptr);
    EXPECT_EQ(std::memcmp(&BuiltInDefaultOEMDev, &saved, sizeof saved), 0);
    // Only the first of the three calls started the library; those lacking a file or a name
    // returned before that.
    EXPECT_EQ(terms_(), 1);
}

// The real font library beside the sample model: the fixed pairs name families it lists, under
// the numbers the fixed list gives, and the model's own list gives the same nine pairs.
class RealFontLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        hLib_ = LoadLibraryW(widen(VARNEL_DRIVER_DIR "/VARNEL_F.DLL").c_str());
        ASSERT_NE(hLib_, nullptr);
    }
    void TearDown() override {
        if (hLib_) FreeLibrary(hLib_);
    }
    static void expect_fixed_pairs(const OEMDEV& b) {
        auto fixed = zero_block();
        SetBuiltInFontSubstitution(fixed.get());
        // A difference in count ends this helper early, since the loop below relies on both lists
        // having the same length.
        ASSERT_EQ(b.SubFontEntryNum, fixed->SubFontEntryNum);
        for (UINT i = 0; i < fixed->SubFontEntryNum; ++i) {
            SCOPED_TRACE(fixed->SubPrnFontName[i]);
            // Compares the full 32 bytes, padding included, so leftovers behind a name count as a
            // difference.
            EXPECT_EQ(std::memcmp(b.SubTTFontName[i], fixed->SubTTFontName[i], 32), 0);
            EXPECT_STREQ(b.SubPrnFontName[i], fixed->SubPrnFontName[i]);
            EXPECT_EQ(b.bySubPrnFontIndex[i], fixed->bySubPrnFontIndex[i]);
            EXPECT_EQ(b.SubTTFontNameNumber[i], fixed->SubTTFontNameNumber[i]);
        }
    }
    HMODULE hLib_ = nullptr;
};

TEST_F(RealFontLibrary, TheFixedPairsNameItsFamilies) {
    std::vector<XLFontSubRecord> recs;
    for (const BuiltInFontSub& s : kBuiltInFontSubs) recs.push_back(rec(s.pszTTFontName, s.pszPrnFontName));
    // One pair the library does not list. The result must still equal the fixed nine, which shows
    // that the names were really looked up.
    recs.push_back(rec("Garamond", "No Such Family"));
    auto b = zero_block();
    ASSERT_TRUE(LoadFontSubstitutionFromLibrary(b.get(), hLib_, u"VARNEL_F.DLL", source_of(recs)));
    expect_fixed_pairs(*b);
}

TEST_F(RealFontLibrary, TheSampleModelsDefaultsCarryItsFamilies) {
    WrxFile* f = OpenWrxFile(widen(VARNEL_DRIVER_DIR "/VARNEL_D.WRX").c_str());
    ASSERT_NE(f, nullptr);
    const OEMDEV saved = BuiltInDefaultOEMDev;
    // Emptied first, so that the nine pairs found afterwards must come from the model's file and
    // not from the block itself.
    ClearFontSubstitution(&BuiltInDefaultOEMDev);
    LoadDefaultFontSubstitution(hLib_, f, u"VARNEL_F.DLL");
    expect_fixed_pairs(BuiltInDefaultOEMDev);
    // Reached even if the helper stopped at a failed assertion, because that leaves only the
    // helper and not this test.
    BuiltInDefaultOEMDev = saved;
    CloseWrxFile(f);
}

}  // namespace
