// Constraint rule file: slices of the tables per rule, the empty tables, and damaged files refused
// whole (the file then counts as missing).
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "plat/sysinfo.h"

namespace {

using wrxtest::Bytes;

// The tests count on these totals: conditions 2 + 0 + 3 = 5, program words 4 + 0 + 6 = 10, actions
// 1 + 0 + 2 = 3. The second rule is empty on purpose, so that a slice of length zero lies between
// two filled ones.
const char kThreeRules[] =
    "format constraint\n"
    "version ab12\n"
    "rule document\n"
    "  target A a\n"
    "  if F o ==\n"
    "  if F p !=\n"
    "  program 0 1 and end\n"
    "  action question 7\n"
    "rule document\n"
    "  target B b\n"
    "rule option\n"
    "  target C c\n"
    "  target2 D -\n"
    "  if F x <\n"
    "  if F y >=\n"
    "  if F z 1012\n"
    "  program 0 1 or 2 or end\n"
    "  action restrict 0\n"
    "  action change 3\n";

// Fills the header h and the global constraint tables from an image. The temporary file object
// ends with this call, while callers go on to read the tables.
void load(const Bytes& b, ConstraintFileHeader* h)
{
    wrxtest::TempFile f(b);
    LoadConstraintFileFromPath(wrxtest::widen(f.path()).c_str(), h);
}

// Having no rules still means four usable pointers: one blank rule of type 0 whose slices start at
// the beginnings of the other tables. The fatal assertion leaves just this helper, so a caller
// goes on and still frees the tables.
void expect_empty_tables(const ConstraintFileHeader& h)
{
    EXPECT_EQ(h.nRules, 0);
    EXPECT_EQ(h.szVersionKey[0], 0);
    ASSERT_TRUE(pConstraintRules && pConstraintConds && pConstraintInts && pConstraintActions);
    EXPECT_EQ(pConstraintRules->nType, 0);
    EXPECT_EQ(pConstraintRules->pConds, pConstraintConds);
    EXPECT_EQ(pConstraintRules->pInts, pConstraintInts);
    EXPECT_EQ(pConstraintRules->pActions, pConstraintActions);
}

TEST(DevmodelConstraint, RuleSlicesFollowTheCountsOfTheRulesBefore)
{
    ConstraintFileHeader h = {};
    load(wrxtest::compile(kThreeRules), &h);
    // Fatal, because the lines below index up to r[2].
    ASSERT_EQ(h.nRules, 3);
    EXPECT_EQ(h.nConds, 5);
    EXPECT_STREQ(h.szVersionKey, "Ver_Cst");
    EXPECT_STREQ(h.szVersion, "ab12");
    const ConstraintRule* r = pConstraintRules;
    EXPECT_EQ(r[0].pConds, pConstraintConds);
    EXPECT_EQ(r[1].pConds, pConstraintConds + 2);   // conditions 2, 0 and 3
    EXPECT_EQ(r[2].pConds, pConstraintConds + 2);
    // The slice starts at 2 and holds 3, so its last condition is 2 + 3 - 1 = 4, the end of the
    // five.
    EXPECT_EQ(r[2].pConds + r[2].byCondCount - 1, pConstraintConds + 4);
    // The first rule's program "0 1 and end" takes four words and the second rule has none, so the
    // third starts at 4.
    EXPECT_EQ(r[2].pInts, pConstraintInts + 4);
    EXPECT_EQ(r[2].pActions, pConstraintActions + 1);
    EXPECT_EQ(r[2].nType, 1023);
    EXPECT_EQ(std::u16string(r[2].Target2.szFeature), u"D");
    // A "-" in the source stands for an empty option.
    EXPECT_EQ(r[2].Target2.szOption[0], 0);
    // A comparison given as a number is stored unchanged, whereas "!=" above becomes CST_NE.
    EXPECT_EQ(r[2].pConds[2].nCompare, 1012);
    EXPECT_EQ(r[0].pConds[1].nCompare, CST_NE);
    // Value words stay condition indexes counted from the rule's own first condition: index 2 here
    // is condition 4 of the whole table.
    const LONG program[] = {0, 1, CST_OR, 2, CST_OR, CST_END};
    ASSERT_EQ(r[2].nIntCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r[2].pInts[i], program[i]);
    EXPECT_EQ(r[0].pActions[0].nAction, CST_ACT_QUESTION);
    EXPECT_EQ(r[0].pActions[0].nArg, 7);

    FreeConstraintTables(&h);
    EXPECT_EQ(pConstraintRules, nullptr);
    EXPECT_EQ(pConstraintConds, nullptr);
    EXPECT_EQ(pConstraintInts, nullptr);
    EXPECT_EQ(pConstraintActions, nullptr);
    // Freeing has to clear the header along with the pointers, so that old counts cannot be used
    // with tables that are gone.
    const ConstraintFileHeader zero = {};
    EXPECT_EQ(std::memcmp(&h, &zero, sizeof h), 0);
}

TEST(DevmodelConstraint, AllCountsZeroOrNoFileGiveTheEmptyTables)
{
    ConstraintFileHeader h = {};
    load(wrxtest::compile("format constraint\n"), &h);
    EXPECT_EQ(h.nRules, 0);
    ASSERT_TRUE(pConstraintRules);
    FreeConstraintTables(&h);

    // A stale count goes in to show that the loader resets the header even when the file cannot be
    // opened.
    h.nRules = 9;
    LoadConstraintFileFromPath(u"/nonexistent/VARNEL_C.WRX", &h);
    expect_empty_tables(h);
    FreeConstraintTables(&h);
}

// Offsets in the header of the compiled three-rule file.
constexpr size_t kRulesCount = 0, kRulesAt = 4, kCondsCount = 12, kCondsAt = 16, kIntsCount = 24, kIntsAt = 28,
                 kActionsCount = 36, kActionsAt = 40;
// Rules start at byte 240 and take 292 bytes each, so the third starts at 240 + 584 = 824. These
// offsets must follow the compiled layout if it changes.
constexpr size_t kRule0 = 240, kRule2 = 240 + 2 * 292;

// One way to spoil a good image; what labels the case in a failure message.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

TEST(DevmodelConstraint, DamagedFilesCountAsMissing)
{
    // Within a rule, byte 4 holds the condition count, byte 12 the program length and byte 284 the
    // action count. The values break slice bounds, not just field ranges: the third rule's
    // conditions start at 2, so a count of 4 ends at 6 of 5, and its program starts at 4, so a
    // length of 7 ends at 11 of 10. Lowering the table's condition count to 4 leaves it below the
    // rules' sum of 5.
    const Damage cases[] = {
        {"negative rule count", [](Bytes& b) { wrxtest::put32(b, kRulesCount, 0xFFFFFFFFu); }},
        {"negative condition count", [](Bytes& b) { wrxtest::put32(b, kCondsCount, 0x80000000u); }},
        {"negative program count", [](Bytes& b) { wrxtest::put32(b, kIntsCount, 0xFFFFFFFEu); }},
        {"negative action count", [](Bytes& b) { wrxtest::put32(b, kActionsCount, 0xFFFFFFFFu); }},
        {"rules past the file", [](Bytes& b) { wrxtest::put32(b, kRulesCount, 1000); }},
        {"huge rule count", [](Bytes& b) { wrxtest::put32(b, kRulesCount, 0x7FFFFFFF); }},
        {"conditions start past the file", [](Bytes& b) { wrxtest::put32(b, kCondsAt, 0x7FFFFFF0u); }},
        {"program runs past the file", [](Bytes& b) { wrxtest::put32(b, kIntsAt, DWORD(b.size() - 8)); }},
        {"actions inside the header", [](Bytes& b) { wrxtest::put32(b, kActionsAt, 8); }},
        {"file cut inside the actions", [](Bytes& b) { b.resize(b.size() - 4); }},
        {"rule conditions past the table", [](Bytes& b) { b[kRule2 + 4] = 4; }},
        {"rule program past the table", [](Bytes& b) { wrxtest::put32(b, kRule2 + 12, 7); }},
        {"rule program count negative", [](Bytes& b) { wrxtest::put32(b, kRule0 + 12, 0xFFFFFFFFu); }},
        {"rule actions past the table", [](Bytes& b) { b[kRule0 + 284] = 200; }},
        {"table counts below the rules'", [](Bytes& b) { wrxtest::put32(b, kCondsCount, 4); }},
    };
    const Bytes good = wrxtest::compile(kThreeRules);
    (void)kRulesAt;
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damage does not add up and hide which check refused
        // the file.
        Bytes b = good;
        c.apply(b);
        ConstraintFileHeader h = {};
        WCHAR said[512];
        // Empties what earlier loads reported, so the text searched below comes from this load.
        PlatTakeDebugOutput(said, 512);
        load(b, &h);
        expect_empty_tables(h);
        FreeConstraintTables(&h);
        // The driver runs without rules then, and says why where a person looking into it finds it.
        said[0] = 0;
        // The buffer was blanked just before, so text left from the first call cannot satisfy the
        // search.
        PlatTakeDebugOutput(said, 512);
        EXPECT_NE(std::u16string(said).find(u" is damaged: "), std::u16string::npos);
    }
}

// Texts without their terminator end inside their slots.
TEST(DevmodelConstraint, KeywordsWithoutTerminatorAreCut)
{
    Bytes b = wrxtest::compile(kThreeRules);
    // Writes the low byte of each 16-bit unit; the high bytes are already zero, as the source's
    // feature is the single letter A.
    for (size_t i = 0; i < 64; i += 2)
        b[kRule0 + 20 + i] = 'X';   // first target's feature: 32 units, no terminator
    ConstraintFileHeader h = {};
    load(b, &h);
    ASSERT_EQ(h.nRules, 3);
    // 32 units without a terminator come out as 31, since the last unit of the slot has to hold
    // the zero.
    EXPECT_EQ(std::u16string(pConstraintRules[0].Target.szFeature).size(), 31u);
    FreeConstraintTables(&h);
}

}  // namespace

namespace {

// The compiler refuses rule sources the engine could not evaluate.
TEST(DevmodelConstraint, CompilerRefusesBadRules)
{
    // Each reason is a fragment of the expected message, so a source refused on other grounds
    // fails the test. Several cases sit right at a limit: type 1021 is one below the range, and
    // index 1 is used where the one condition has index 0.
    const struct { const char* what; const char* body; const char* reason; } cases[] = {
        {"unknown type", "rule other\n", "expected: rule"},
        {"type out of range", "rule 1021\n", "none of 1022 to 1025"},
        {"line outside a rule", "if A b ==\n", "outside any rule"},
        {"condition without comparison", "rule document\n  if A b\n", "needs its comparison"},
        {"long keyword", "rule document\n  target ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456 b\n", "longer than 31"},
        {"index past the conditions", "rule document\n  if A b ==\n  program 1 end\n", "names no condition"},
        {"operator short of values", "rule document\n  if A b ==\n  program 0 and end\n", "fewer than two"},
        {"program without end", "rule document\n  if A b ==\n  program 0\n", "does not end"},
        {"words after end", "rule document\n  if A b ==\n  program 0 end 0\n", "after end"},
        {"stack overflow", "rule document\n  if A b ==\n  program 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 end\n", "more than 20"},
        {"split type run", "rule document\nrule option\nrule document\n", "stand together"},
        {"unknown action", "rule document\n  action shout 1\n", "expected: action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image;
        std::string error;
        EXPECT_FALSE(wrxc::Compile({{"rules.wrxs", std::string("format constraint\n") + c.body}}, {}, &image, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message must also name the source file, so that an author can find the faulty rule.
        EXPECT_NE(error.find("rules.wrxs:"), std::string::npos) << error;
    }
}

}  // namespace
