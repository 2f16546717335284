// Fuzz target: the per-page list checks over ten lists of random 1,940-byte entries with random
// counts (which may claim far more entries than the list holds), in the sheet's form and in the
// Per Page Setting dialog's, with per-page rules on the staple column and on the job's stapling,
// and the question built from what the entry under edit collected. Nothing may crash or read past
// a list, a slot or a message list.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/perpage_rows.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/rules/perpage/perpage_conflicts.h"
#include "plat/win.h"

namespace {

void wcopy(WCHAR* dst, const char* s)
{
    std::memset(dst, 0, 64);
    for (int i = 0; i < 31 && s[i]; ++i) dst[i] = WCHAR(s[i]);
}

struct Engine {
    UiDeviceModel model{};
    PlainOptionItem staples[3] = {};
    PlainOptionItem jobStaples[3] = {};
    ConstraintCond conds[3] = {};
    LONG program1[5] = {0, 1, CST_AND, CST_END, 0};
    LONG program2[2] = {0, CST_END};
    ConstraintAction acts1[2] = {{CST_ACT_QUESTION, 901}, {CST_ACT_QUESTION, 902}};
    ConstraintAction acts2[1] = {{CST_ACT_QUESTION, 903}};
    ConstraintRule rules[2] = {};
    std::unique_ptr<SheetWorkArea> work = std::make_unique<SheetWorkArea>();
    CheckState state;
    PageCheck page{};
    OEMDEV doc{};

    Engine()
    {
        model.nPPS_LVEditLines = PERPAGE_SLOTS;
        pUiDeviceModel = &model;
        AllocMsgTables();
        g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, nullptr);
        const char* keys[] = {"PPSStapleSame", "PPSStapleTopLeft"};
        const LONG values[] = {255, 261};
        for (int i = 0; i < 3; ++i) staples[i].head.cb = jobStaples[i].head.cb = OPTION_ITEM_PLAIN_CB;
        for (int i = 0; i < 2; ++i) {
            std::strcpy(staples[i].head.key, keys[i]);
            staples[i].head.value = values[i];
        }
        std::strcpy(jobStaples[0].head.key, "StapleOff");
        std::strcpy(jobStaples[1].head.key, "StapleTopLeft");
        jobStaples[1].head.value = 1;
        for (LONG r = 0; g_pFeatureTable && g_pFeatureTable[r].Feature[0]; ++r) {
            if (FeatureIs(g_pFeatureTable[r].Feature, "PerPageListStaple")) g_pFeatureTable[r].Options = &staples[0].head;
            if (FeatureIs(g_pFeatureTable[r].Feature, "Staple_op")) g_pFeatureTable[r].Options = &jobStaples[0].head;
        }
        wcopy(conds[0].szFeature, "PerPageListStaple");
        wcopy(conds[0].szOption, "PPSStapleTopLeft");
        conds[0].nCompare = CST_EQ;
        wcopy(conds[1].szFeature, "PerPageListStaple");
        wcopy(conds[1].szOption, "PPSStapleSame");
        conds[1].nCompare = CST_NE;
        for (ConstraintRule& r : rules) r.nType = CST_RULE_1025;
        rules[0].byCondCount = 2;
        rules[0].pConds = conds;
        rules[0].nIntCount = 4;
        rules[0].pInts = program1;
        wcopy(rules[0].Target.szFeature, "PerPageListStaple");
        wcopy(rules[0].Target.szOption, "PPSStapleSame");
        rules[0].Target2 = rules[0].Target;
        rules[0].byActionCount = 2;
        rules[0].pActions = acts1;
        rules[1].byCondCount = 1;
        rules[1].pConds = conds;
        rules[1].nIntCount = 2;
        rules[1].pInts = program2;
        wcopy(rules[1].Target.szFeature, "Staple_op");
        wcopy(rules[1].Target2.szFeature, "Staple_op");
        wcopy(rules[1].Target2.szOption, "StapleOff");
        rules[1].byActionCount = 1;
        rules[1].pActions = acts2;
        BuildConstraintIndex(rules, 2, g_pFeatureTable, &model);
        AllocPerPageListRows(64);
        std::memset(work.get(), 0, sizeof(SheetWorkArea));
        state.pDoc = &doc;
        page.pWork = work.get();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Engine e;
    if (!g_pFeatureTable || size < 21) return 0;
    e.model.bPPS_Staple = data[0] & 1;
    e.model.bEntryPaperName = (data[0] >> 1) & 1;
    e.doc.nStapleMode = (data[0] >> 2) & 1;
    e.doc.CoverMFP.nPerPageList = SHORT(data[0] >> 3);
    e.doc.CoverMFP.bUsePerPageSet = 1;
    const uint8_t* body = data + 21;
    const size_t bodySize = size - 21;

    // Ten lists: each claims the count its two bytes give; the first holds up to 300 entries, past the
    // slots, the others a few, so that a run stays quick.
    std::vector<ISPageListData> rows[PERPAGE_LISTS];
    InterSheetList lists[PERPAGE_LISTS] = {};
    size_t at = 0;
    for (int l = 0; l < PERPAGE_LISTS; ++l) {
        const DWORD claimed = DWORD(data[1 + 2 * l]) | DWORD(data[2 + 2 * l]) << 8;
        const size_t held = claimed % (l == 0 ? 301 : 9);
        rows[l].resize(held);
        for (size_t r = 0; r < held; ++r) {
            BYTE* p = reinterpret_cast<BYTE*>(&rows[l][r]);
            for (size_t b = 0; b < sizeof(ISPageListData); ++b) p[b] = bodySize ? body[(at + b) % bodySize] : 0;
            at += 97;
        }
        lists[l].pRows = held ? rows[l].data() : nullptr;
        lists[l].ISPageListNum = claimed > held ? (claimed & 1 ? claimed : DWORD(held)) : claimed;
        // A list may hold fewer entries than it claims only where the claim is past every slot.
        if (lists[l].ISPageListNum > held && held < PERPAGE_SLOTS) lists[l].ISPageListNum = DWORD(held);
        e.work->apInterSheetList[l] = (data[0] >> 7) && l == 9 ? nullptr : &lists[l];
    }
    g_pCheckState = &e.state;
    g_pPageCheck = &e.page;
    BeginOptionKeyCache();
    BindContext bc{};
    BindFeatureFields(bc, g_pFeatureTable, &e.doc, nullptr, nullptr);
    for (LONG ctrl : {LONG(0), LONG(IDC_PERPAGE_SWITCH), LONG(IDC_PERPAGE_ENTRY)}) CheckPerPageLists(nullptr, ctrl, ctrl != 0);

    // The dialog's form: the same lists, an entry under edit taken from the bytes.
    for (int l = 0; l < PERPAGE_LISTS; ++l) paperdlg::PerPageEditLists.lists[l] = e.work->apInterSheetList[l] ? &lists[l] : nullptr;
    paperdlg::PerPageEditLists.nCurrent = LONG(data[1] % 11) - 1;
    paperdlg::PerPageEditRow.nRow = LONG(data[2]) - 1;
    for (size_t b = 0; b < PER_PAGE_ROW_SIZE; ++b)
        paperdlg::PerPageEditRow.row.ab[b] = bodySize ? body[(b * 7) % bodySize] : 0;
    CheckPerPageEntries(nullptr, IDC_PERPAGE_ENTRY, TRUE, 0);
    AskPerPageConflict(nullptr);
    EndOptionKeyCache();
    for (int l = 0; l < PERPAGE_LISTS; ++l) {
        paperdlg::PerPageEditLists.lists[l] = nullptr;
        e.work->apInterSheetList[l] = nullptr;
    }
    for (LONG r = 0; g_pFeatureTable[r].Feature[0]; ++r) g_pFeatureTable[r].PendingValue = -1;
    g_pCheckState = nullptr;
    g_pPageCheck = nullptr;
    return 0;
}
