// Fuzz target: any bytes as VARNEL_C.WRX, indexed against the feature table and evaluated over a
// private block filled from the same bytes. A rule whose program failed the index check must
// never run; nothing may crash or read outside its tables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input_file.h"
#include "dproc/constraint/rule_eval.h"
#include "dproc/devmodel/constraint_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = fuzzsupport::write_input_file("constraint_fuzz", data, size);
    if (path.empty()) return 0;
    ConstraintFileHeader h = {};
    LoadConstraintFileFromPath(path.c_str(), &h);
    if (!g_pFeatureTable) g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);

    // The block is the input repeated: rules then compare against arbitrary stored values.
    static OEMDEV doc;
    for (size_t i = 0; i < sizeof doc; ++i) reinterpret_cast<BYTE*>(&doc)[i] = size ? data[i % size] : 0;
    static BYTE dev[DEVOPTION_SIZE];
    std::memcpy(dev, &doc, sizeof dev);
    CheckState state;
    state.pDoc = &doc;
    state.pDevOption = dev;
    g_pCheckState = &state;
    BuildConstraintIndex(pConstraintRules, h.nRules, g_pFeatureTable, nullptr);
    BindContext ctx{};
    BindFeatureFields(ctx, g_pFeatureTable, &doc, dev, nullptr);
    BeginOptionKeyCache();
    for (LONG r = 0; r < IndexedRuleCount(); ++r) {
        LONG res = 0;
        const LONG code = EvaluateRule(r % 2 ? 1003 : 0, r, IndexedRule(r)->byCondCount, FALSE, nullptr, &res);
        if (!g_pConstraintIndex[r].ProgramOk && code != EVAL_BAD_PROGRAM) std::abort();
    }
    EndOptionKeyCache();
    g_pCheckState = nullptr;
    FreeConstraintIndex();
    FreeConstraintTables(&h);
    return 0;
}
