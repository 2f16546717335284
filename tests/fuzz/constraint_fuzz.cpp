// Fuzz target: any bytes as VARNEL_C.WRX, indexed against the feature table and evaluated over a
// private block filled from the same bytes. A rule whose program failed the index check must
// never run; nothing may crash or read outside its tables. The fixed conflicts and the device-option
// dependencies then run over the same block with every model switch they read taken from the bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input_file.h"
#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/conflicts/device_dependencies.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/constraint_file.h"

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

    static UiDeviceModel model;
    model = UiDeviceModel{};
    auto bit = [&](size_t i) -> LONG { return size && (data[(i / 8) % size] >> (i % 8)) & 1; };
    LONG* switches[] = {&model.bEMFSpool, &model.bChkBlankRatio, &model.bEntryPaperName, &model.bPerfectBinding,
                        &model.bPoster, &model.bUseLargeCustomPaper, &model.bFeedDirection, &model.bFullBleedDepend,
                        &model.bCrease, &model.bSlit, &model.bSetCenterStaple, &model.bBookletPrint,
                        &model.bPerPageSetting, &model.bPPS_HolePunch, &model.bPPS_OutPaperSize};
    for (size_t i = 0; i < sizeof switches / sizeof *switches; ++i) *switches[i] = bit(i);
    model.nCopyProtect = bit(20) ? 256 : bit(21) ? 2 : 0;
    model.nOverlay_DlgType = bit(22) ? 2 : 0;
    model.nSoftOverlay_DlgType = bit(23) ? 2 : 0;
    model.nFixSecurePrint = bit(24) ? 2 : 0;
    model.nDlg_ColorAdjustType = bit(25) ? 3 : 0;
    UiDeviceModel* const outerModel = pUiDeviceModel;
    pUiDeviceModel = &model;
    g_CheckRun = CheckRunFlags{bit(26), bit(27), bit(28), bit(29), bit(30), 0, 1};
    static WCHAR text[kCheckTextCch];
    static constexpr LONG kControls[] = {0, 1000, 1025, 1040, 1046, 1047, 1050, 1053, 1272, 1286, 1610, 2157, 2266,
                                         2304, 2311, 2313, 2500, 2583, 3014, 3017, 3020, 3104, 3339, 3397, 3445, 3504,
                                         3602};
    for (LONG ctrl : kControls) {
        text[0] = 0;
        CheckFixedConflicts(nullptr, ctrl, text, kCheckTextCch, TRUE);
        ForcedSettingList forced, implied;
        BOOL changed = FALSE;
        CheckDeviceOptionDependencies(nullptr, ctrl, &forced, text, kCheckTextCch, TRUE, &changed);
        if (changed) ApplyForcedSettings(nullptr, &forced);
        CollectImpliedSettings(nullptr, ctrl, &implied, nullptr, 0, FALSE, &changed);
        if (changed) ApplyForcedSettings(nullptr, &implied);
        FreeForcedSettings(&forced);
        FreeForcedSettings(&implied);
        if (text[kCheckTextCch - 1]) std::abort();
    }
    pUiDeviceModel = outerModel;
    EndOptionKeyCache();
    g_pCheckState = nullptr;
    FreeConstraintIndex();
    FreeConstraintTables(&h);
    return 0;
}
