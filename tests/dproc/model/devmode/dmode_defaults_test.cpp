// The compiled-in default block and per-page row.
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "dproc/model/devmode/builtin_defaults.h"
#include "common/driver_dmode.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "plat/error.h"

namespace {

// An unopened file gives an empty string instead of an error, so the caller has to test for
// emptiness before it compares.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reports the first differing line of two dumps, with its neighbours.
void expect_same_dump(const std::string& want, const std::string& got) {
    if (want == got) return;
    std::istringstream a(want), b(got);
    std::string la, lb;
    int line = 0;
    while (true) {
        // Both reads sit in their own initialisers, so both streams advance on every pass and stay
        // on the same line number even when one has ended.
        const bool ea = !std::getline(a, la), eb = !std::getline(b, lb);
        ++line;
        if (ea && eb) break;
        if (ea || eb || la != lb) {
            ADD_FAILURE() << "line " << line << ": golden '" << (ea ? "<end>" : la) << "', dump '" << (eb ? "<end>" : lb) << "'";
            return;
        }
    }
}

TEST(DModeDefaults, DumpOfTheCompiledInBlockMatchesTheGoldenFile) {
    const std::string golden = read_file(VARNEL_SOURCE_DIR "/tests/dproc/fixtures/builtin_default_oemdev.txt");
    ASSERT_FALSE(golden.empty());
    expect_same_dump(golden, dmode::DumpOEMDev(BuiltInDefaultOEMDev));
}

TEST(DModeDefaults, CompiledInBlockHasItsHeaderAndNoChecksum) {
    EXPECT_EQ(BuiltInDefaultOEMDev.dwCheckSum, 0u);
    DriverDMode dm;
    // Zeroing first gives the header fields not set below a known value.
    std::memset(&dm, 0, sizeof dm);
    dm.dm.dmSpecVersion = DM_SPECVERSION;
    dm.dm.dmDriverVersion = DRIVER_DMODE_VERSION;
    dm.dm.dmSize = sizeof(DEVMODEW);
    dm.dm.dmDriverExtra = DRIVER_DMODE_EXTRA;
    std::memcpy(&dm.oem, &BuiltInDefaultOEMDev, sizeof dm.oem);
    EXPECT_EQ(CheckDriverDMode(&dm, sizeof dm, kOemModelTag, TRUE), DMODE_BAD_TRAILER);
    // Nothing but the seal changes between the two checks. A copy of the compiled-in block is
    // therefore refused for its trailer until its holder seals it.
    SealDriverDMode(&dm);
    EXPECT_EQ(CheckDriverDMode(&dm, sizeof dm, kOemModelTag, TRUE), DMODE_OK);
}

TEST(DModeDefaults, PerPageRowHoldsItsDefaultsAndZeroElsewhere) {
    struct Case { WORD off; int cb; uint32_t value; };
    const Case kCases[] = {
        {518, 4, 32767}, {526, 2, 255}, {528, 4, 255}, {532, 2, 255},
        {1152, 4, 1}, {1156, 4, 1}, {1228, 4, 12}, {1232, 4, 1}, {1240, 4, 1}, {1244, 2, 1},
        {1507, 4, 2100}, {1511, 4, 2970}, {1515, 4, 827}, {1519, 4, 1169}, {1932, 4, 255},
    };
    const BYTE* p = BuiltInDefaultPerPageRow.ab;
    // Marks each byte that an expected value accounts for; the last loop demands zero in all
    // others.
    bool set[PER_PAGE_ROW_SIZE] = {};
    for (const Case& c : kCases) {
        uint32_t v = 0;
        // Assembles the value byte by byte, low byte first, because offsets such as 1507 are not
        // aligned. 2100 is 0x0834, stored as 34 08 00 00.
        for (int i = 0; i < c.cb; ++i) { v |= uint32_t(p[c.off + i]) << (8 * i); set[c.off + i] = true; }
        EXPECT_EQ(v, c.value) << "offset " << c.off;
    }
    // The tab font, MS PGothic in UTF-16.
    const char16_t kFont[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    // Eight UTF-16 units fill bytes 1160 to 1175. The terminator after them stays unmarked, so the
    // zero check below covers it.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(char16_t(p[1160 + 2 * i] | p[1161 + 2 * i] << 8), kFont[i]) << "unit " << i;
        set[1160 + 2 * i] = set[1161 + 2 * i] = true;
    }
    for (UINT i = 0; i < PER_PAGE_ROW_SIZE; ++i)
        if (!set[i]) {
            ASSERT_EQ(p[i], 0) << "offset " << i;
        }
}

TEST(DModeDefaults, StoredBlocksOnlyAtTheirExactLengthAndWithoutPlainPasswords) {
    struct Store {
        std::vector<BYTE> value;
        static DWORD get(void* ctx, LPCWSTR name, DWORD*, BYTE* p, DWORD n, DWORD* needed) {
            auto* s = static_cast<Store*>(ctx);
            // An empty value is answered as absent, which is how the zero-length case below is
            // played.
            if (std::u16string(name) != u"DefaultOEMDEV" || s->value.empty()) return ERROR_FILE_NOT_FOUND;
            *needed = DWORD(s->value.size());
            if (s->value.size() > n) return ERROR_MORE_DATA;
            std::memcpy(p, s->value.data(), s->value.size());
            return ERROR_SUCCESS;
        }
    };
    auto stored = std::make_unique<OEMDEV>(BuiltInDefaultOEMDev);
    stored->nCopies = 7;
    // Seven bytes take the terminator along with the six letters.
    std::memcpy(stored->szQXUserKey, "secret", 7);
    const BYTE* raw = reinterpret_cast<const BYTE*>(stored.get());
    struct Case { size_t cb; bool used; };
    for (const Case& c : {Case{19672, true}, Case{19671, false}, Case{19673, false}, Case{0, false}}) {
        SCOPED_TRACE(c.cb);
        Store s;
        // The minimum keeps the copy inside the record; for 19673 bytes, the resize that follows
        // supplies the extra byte as zero.
        s.value.assign(raw, raw + std::min<size_t>(c.cb, sizeof *stored));
        s.value.resize(c.cb, 0);
        auto out = std::make_unique<OEMDEV>();
        // A field the loader left alone would show the fill: nCopies would read 0x3333, neither 7
        // nor 1.
        std::memset(out.get(), 0x33, sizeof *out);
        EXPECT_EQ(LoadStoredOEMDev({&s, &Store::get, nullptr}, u"DefaultOEMDEV", out.get()), c.used);
        // A refused value still leaves a complete block behind, the built-in one with a single
        // copy, although the call returns false.
        EXPECT_EQ(out->nCopies, c.used ? 7 : 1);
        // Holds in both outcomes: an accepted block has its "secret" blanked, and the fallback
        // block has none.
        EXPECT_EQ(out->szQXUserKey[0], 0);
    }
}

}  // namespace
