// The constraint engine: a generated file of 3,000 rules evaluated with and without the option
// keyword cache, and a whole check of the sample model's rules after one change.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/exports/library/startup.h"
#include "plat/win.h"

namespace {

// Copies at most 31 characters and writes no terminator, so the destination has to be zeroed
// beforehand.
void wcopy(WCHAR* dst, const char* s)
{
    for (int i = 0; i < 31 && s[i]; ++i) dst[i] = WCHAR(s[i]);
}

// Rules of three conditions over features with built-in option lists, each naming an option
// from the end of its list, so that an uncached lookup walks most of it.
struct GeneratedRules {
    // The rules point into conds and program, so neither vector may be resized once the rules are
    // made, and this object must outlive the index built over them.
    std::vector<ConstraintCond> conds;
    std::vector<LONG> program;
    std::vector<ConstraintRule> rules;
    explicit GeneratedRules(int n)
    {
        static const char* const kCandidates[] = {"Nup", "NupStyle", "Ovl_Pages", "Overlay_Switch", "DevOvlSurfaceSelColor",
                                                  "HFE_SelectDevSetting", "HFE_TextColor", "ServerSetting", "Ovl_Placement",
                                                  "BorderLine", "FrontCover", "BackCover", "PerPageSetting"};
        // Only features the table shows with a list, so that every rule is evaluated.
        std::vector<const char*> kFeatures;
        // Reads g_pFeatureTable, so the caller has to build the table before it constructs this
        // object.
        for (const char* f : kCandidates) {
            std::u16string w(f, f + std::char_traits<char>::length(f));
            const WORD row = FindFeatureRowByKeyword(w.c_str());
            if (row != 0xFFFF && g_pFeatureTable[row].Options && FindVocabTable(f)) kFeatures.push_back(f);
        }
        // Keeps the list from being empty, since its size is the divisor of the remainder below.
        if (kFeatures.empty()) kFeatures.push_back("Nup");
        conds.resize(size_t(n) * 3);
        // One program serves all the rules, because its numbers count within a rule's own three
        // conditions. Read as postfix it says (0 and 1) or 2.
        program = {0, 1, CST_AND, 2, CST_OR, CST_END};
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < 3; ++c) {
                // Walks the features in turn across rule borders: with 13 features, the last
                // condition of rule 4 takes 14 % 13 = 1, the second feature.
                const char* f = kFeatures[size_t(r * 3 + c) % kFeatures.size()];
                const VocabTable* t = FindVocabTable(f);
                const VocabRow* rows = t ? VocabRows(t) : nullptr;
                ConstraintCond& cd = conds[size_t(r) * 3 + size_t(c)];
                wcopy(cd.szFeature, f);
                if (rows && t->cRows) {
                    // Steps back 0, 1 or 2 rows from the end by rule number. With 10 rows, rule 4
                    // gets back = 1 and so row 8; a list of 2 rows limits back to 0 or 1, so the
                    // index can't go below zero.
                    const size_t back = size_t(r) % std::min<size_t>(3, t->cRows);
                    if (const char* k = rows[t->cRows - 1 - back].key) wcopy(cd.szOption, k);
                }
                cd.nCompare = CST_EQ;
            }
        for (int r = 0; r < n; ++r) {
            ConstraintRule x{};
            x.nType = CST_RULE_1023;
            x.byCondCount = 3;
            x.pConds = &conds[size_t(r) * 3];
            x.nIntCount = LONG(program.size());
            x.pInts = program.data();
            rules.push_back(x);
        }
    }
};

// Times passes over the generated rules. The table comes first, then the rules, the index and the
// check state; the document is bound once, outside the loop, because it doesn't change between
// passes.
void evaluate_all(benchmark::State& state, bool cached)
{
    g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);
    GeneratedRules g(3000);
    BuildConstraintIndex(g.rules.data(), LONG(g.rules.size()), g_pFeatureTable, nullptr);
    OEMDEV doc = BuiltInDefaultOEMDev;
    CheckState cs;
    cs.pDoc = &doc;
    // The global points at a local, so it is cleared again before the function returns.
    g_pCheckState = &cs;
    BindContext ctx{};
    BindFeatureFields(ctx, g_pFeatureTable, &doc, nullptr, nullptr);
    LONG evaluated = 0;
    for (auto _ : state) {
        // The cache starts and ends within each pass, so the time includes the cost of setting it
        // up and ending it.
        if (cached) BeginOptionKeyCache();
        evaluated = 0;
        for (LONG r = 0; r < IndexedRuleCount(); ++r) {
            LONG res = 0;
            // The comparison binds tighter than +=, so each rule adds 1 or 0. The count restarts
            // with every pass, and the counter shows the last pass alone.
            evaluated += EvaluateRule(0, r, 3, FALSE, nullptr, &res) == EVAL_DONE;
        }
        if (cached) EndOptionKeyCache();
    }
    state.counters["evaluated"] = double(evaluated);
    g_pCheckState = nullptr;
    FreeConstraintIndex();
    FreeFeatureTable();
}

void BM_Evaluate3000RulesCached(benchmark::State& state) { evaluate_all(state, true); }
void BM_Evaluate3000RulesUncached(benchmark::State& state) { evaluate_all(state, false); }
BENCHMARK(BM_Evaluate3000RulesCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Evaluate3000RulesUncached)->Unit(benchmark::kMillisecond);

// What a page's check costs after one change: bind every row, then evaluate every rule.
void BM_SampleModelCheckAfterOneChange(benchmark::State& state)
{
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_U.DLL";
    const std::u16string wpath(path.begin(), path.end());
    const HMODULE h = LoadLibraryW(wpath.c_str());
    if (!h) {
        state.SkipWithError("VARNEL_U.DLL is not built");
        return;
    }
    // Must come before the loop, which uses the feature table, the device options and the rule
    // index without building them here.
    FrameworkAttach(h);
    OEMDEV doc = BuiltInDefaultOEMDev;
    CheckState cs;
    cs.pDoc = &doc;
    g_pCheckState = &cs;
    SHORT media = 1;
    for (auto _ : state) {
        // Alternates 6, 1, 6 and so on, so that each pass begins with a real change of the media
        // type.
        doc.nMediaType = media = SHORT(media == 1 ? 6 : 1);
        BeginOptionKeyCache();
        BindContext ctx{};
        // The same control number goes to EvaluateRule below, so binding and evaluation are told
        // of the same change.
        ctx.changedControl = 1003;
        BindFeatureFields(ctx, g_pFeatureTable, &doc, nullptr, g_pDeviceOptionDef);
        for (LONG r = 0; r < IndexedRuleCount(); ++r) {
            LONG res = 0;
            EvaluateRule(1003, r, IndexedRule(r)->byCondCount, FALSE, nullptr, &res);
            benchmark::DoNotOptimize(res);
        }
        EndOptionKeyCache();
    }
    g_pCheckState = nullptr;
    // Undone in reverse order: the framework lets go of the module before the library is freed.
    FrameworkDetach();
    FreeLibrary(h);
}
BENCHMARK(BM_SampleModelCheckAfterOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace
