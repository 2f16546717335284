// The family list of the device-font library: resource order, the user rows of the description
// that hide families, the two name forms, and the failures that keep an earlier list.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rindfnt/families.h"
#include "rindfnt/font_library.h"

namespace {

using fontlib::kFamilies;
using fontlib::Library;

const char kNoSection[] = "section FeatureSetting pairs\n  Any = Thing\n";

std::string with_rows(const std::string& rows) {
    return std::string(kNoSection) + "section XLUserDeviceFont userfont\n" + rows;
}

struct Listed {
    WORD number;
    std::string name;
    WORD charSet;
};

// The list after InitXLFontData(kind), names read as UTF-16 (kind 0) or 8-bit.
std::vector<Listed> listed(Library& lib, INT kind) {
    std::vector<Listed> out;
    for (WORD i = 0; i < lib.count(); ++i) {
        WORD number = 0, cs = 0xFFFF;
        BYTE name[64] = {};
        EXPECT_EQ(lib.data(i, &number, name, sizeof name, &cs), 1);
        std::string s;
        if (kind == 0)
            for (size_t k = 0; k < 64 && (name[k] | name[k + 1]); k += 2) {
                EXPECT_EQ(name[k + 1], 0) << "non-ASCII unit in family " << number;
                s += char(name[k]);
            }
        else
            s.assign(reinterpret_cast<char*>(name), strnlen(reinterpret_cast<char*>(name), 64));
        out.push_back({number, s, cs});
    }
    return out;
}

TEST(FontList, WithoutTheSectionEveryFamilyInResourceOrder) {
    Library lib(kNoSection);
    ASSERT_TRUE(lib.ok());
    for (INT kind : {0, 1}) {
        SCOPED_TRACE(kind);
        // The count walks to the first missing id; asking for it must stay silent (callers keep stderr clean).
        testing::internal::CaptureStderr();
        const INT ok = lib.init(kind);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(ok, 1);
        const auto l = listed(lib, kind);
        ASSERT_EQ(l.size(), 32u);
        for (size_t i = 0; i < 32; ++i) {
            EXPECT_EQ(l[i].number, i + 1);
            EXPECT_EQ(l[i].name, kFamilies[i].name);   // Symbol reads as Symbol after the 12-bit reduction
            EXPECT_EQ(l[i].charSet, kFamilies[i].charSet);
        }
        lib.term();
        EXPECT_EQ(lib.count(), 0);
    }
}

TEST(FontList, UserRowsHideFamiliesWhoseNumbersStay) {
    struct Case {
        const char* rows;
        size_t listed;
        int hidden;        // family number missing from the list, 0 for none
    };
    const Case kCases[] = {
        {"  Arial enabled=0\n", 31, 5},
        {"  arial enabled=1\n", 32, 0},                              // case ignored, listed
        {"  \"No Such Family\" enabled=1\n  \"Not Either\" enabled=0\n", 32, 0},
        {"  \"itc zapf DINGBATS\" enabled=0\n", 31, 28},
        {"  Symbol enabled=0\n", 31, 20},                             // reduced symbol name matches
        {"  HGPMincho-Light enabled=0\n", 31, 32},
        {"", 32, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rows);
        Library lib(with_rows(c.rows));
        ASSERT_TRUE(lib.ok());
        ASSERT_EQ(lib.init(0), 1);
        const auto l = listed(lib, 0);
        ASSERT_EQ(l.size(), c.listed);
        for (const Listed& f : l) {
            EXPECT_NE(f.number, c.hidden);
            EXPECT_EQ(f.name, kFamilies[f.number - 1].name);
        }
        lib.term();
    }
}

TEST(FontList, TheTenthRecordAfterArialIsHiddenIsCourierNumberEleven) {
    Library lib(with_rows("  Arial enabled=0\n"));
    ASSERT_EQ(lib.init(0), 1);
    WORD number = 0;
    BYTE name[64] = {};
    ASSERT_EQ(lib.data(9, &number, name, sizeof name, nullptr), 1);
    EXPECT_EQ(number, 11);
    EXPECT_EQ(std::memcmp(name, u"Courier", 16), 0);
    lib.term();
}

TEST(FontList, QueriesPastTheCountAndShortBuffers) {
    Library lib(kNoSection);
    ASSERT_EQ(lib.init(0), 1);
    WORD number = 0x5555, cs = 0x5555;
    BYTE name[64];
    std::memset(name, 0xAA, sizeof name);
    EXPECT_EQ(lib.data(32, &number, name, sizeof name, &cs), 0);
    EXPECT_EQ(lib.data(0xFFFF, &number, name, sizeof name, &cs), 0);
    EXPECT_EQ(number, 0x5555);
    EXPECT_EQ(cs, 0x5555);
    EXPECT_EQ(name[0], 0xAA);

    // Ten bytes: "Arial" as UTF-16 fills exactly them; the rest of the buffer is not touched.
    ASSERT_EQ(lib.data(4, &number, name, 10, &cs), 1);
    EXPECT_EQ(std::memcmp(name, u"Arial", 10), 0);
    EXPECT_EQ(name[10], 0xAA);
    // The index and size are 16-bit values: higher bits are not part of them.
    std::memset(name, 0xAA, sizeof name);
    ASSERT_EQ(lib.data(0x10004, &number, name, 0x10000 + 4, nullptr), 1);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(name[4], 0xAA);
    // More than the field: 64 bytes at most.
    BYTE big[80];
    std::memset(big, 0xAA, sizeof big);
    ASSERT_EQ(lib.data(4, nullptr, big, sizeof big, nullptr), 1);
    EXPECT_EQ(big[63], 0);
    EXPECT_EQ(big[64], 0xAA);
    lib.term();
}

TEST(FontList, FailuresLeaveTheEarlierListWhole) {
    Library lib("");
    ASSERT_TRUE(lib.ok());
    EXPECT_EQ(lib.init(0), 0);          // no description beside the library
    EXPECT_EQ(lib.count(), 0);

    lib.write_wrx(wrxtest::compile(kNoSection));
    ASSERT_EQ(lib.init(0), 1);
    ASSERT_EQ(lib.count(), 32);
    lib.remove_wrx();
    EXPECT_EQ(lib.init(1), 0);          // without the section nothing was kept: the file is read again
    EXPECT_EQ(lib.count(), 32);         // the earlier list stays, and answers
    WORD number = 0;
    EXPECT_EQ(lib.data(31, &number, nullptr, 0, nullptr), 1);
    EXPECT_EQ(number, 32);
    lib.term();
    EXPECT_EQ(lib.count(), 0);
}

TEST(FontList, TheUserRowsAreReadOnceUntilTerm) {
    Library lib(with_rows("  Arial enabled=0\n"));
    ASSERT_EQ(lib.init(0), 1);
    lib.remove_wrx();
    ASSERT_EQ(lib.init(1), 1);          // the kept rows serve the second start-up
    EXPECT_EQ(lib.count(), 31);
    lib.term();
    EXPECT_EQ(lib.init(0), 0);          // after Term the file is needed again
}

// Damaged sections: the row count is held to the table the file holds, a row outside the file
// fails the start-up, and a name that fills its field is read no further.
TEST(FontList, DamagedSections) {
    const std::string src = with_rows("  Arial enabled=0\n  Courier enabled=0\n");
    const wrxtest::Bytes good = wrxtest::compile(src);
    std::string all(good.begin(), good.end());
    const size_t sec = all.find("XLUserDeviceFont");
    ASSERT_NE(sec, std::string::npos);
    const DWORD table = wrxtest::u32(good, sec + 52 + 8);
    const DWORD row0 = wrxtest::u32(good, table);

    struct Case {
        const char* what;
        std::function<void(wrxtest::Bytes&)> damage;
        INT result;
        size_t listed;
    };
    const std::vector<Case> kCases = {
        {"table past the end: no rows", [&](wrxtest::Bytes& b) { wrxtest::put32(b, sec + 60, 0xFFFFFFF0u); }, 1, 32},
        {"count beyond the file: rows read from what follows fail",
         [&](wrxtest::Bytes& b) { wrxtest::put32(b, sec + 52, 0x40000000u); }, 0, 32},
        {"row outside the file", [&](wrxtest::Bytes& b) { wrxtest::put32(b, table, DWORD(b.size()) - 8); }, 0, 32},
        {"name without a terminator", [&](wrxtest::Bytes& b) { std::memset(&b[row0 + 5], 'x', 27); }, 1, 31},
        {"list header cut by the end", [&](wrxtest::Bytes& b) { b.resize(sec + 56); wrxtest::put32(b, 4, DWORD(b.size())); }, 0, 32},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        wrxtest::Bytes bytes = good;
        c.damage(bytes);
        Library lib("");
        lib.write_wrx(bytes);
        EXPECT_EQ(lib.init(0), c.result);
        EXPECT_EQ(lib.count(), c.result ? c.listed : 0);
        lib.term();
    }
}

}  // namespace
