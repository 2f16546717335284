// Constraint rules owned by a test, in the in-memory form the rule file's loader makes, and the
// rule index built over them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/rule_eval.h"
#include "common/ui_device_model.h"

namespace ruletest {

inline void wcopy(WCHAR* dst, const char* s)
{
    std::memset(dst, 0, 64);
    for (int i = 0; i < 31 && s[i]; ++i) dst[i] = WCHAR(s[i]);
}

struct Cond { const char* feature; const char* option; LONG op; };

struct Rules {
    std::vector<std::vector<ConstraintCond>> conds;
    std::vector<std::vector<LONG>> ints;
    std::vector<std::vector<ConstraintAction>> actions;
    std::vector<ConstraintRule> rules;
    void add(LONG type, std::vector<Cond> cs, std::vector<LONG> program, Cond target = {"", "", 0},
             Cond target2 = {"", "", 0}, std::vector<ConstraintAction> acts = {})
    {
        conds.emplace_back();
        for (const Cond& c : cs) {
            ConstraintCond cc{};
            wcopy(cc.szFeature, c.feature);
            wcopy(cc.szOption, c.option);
            cc.nCompare = c.op;
            conds.back().push_back(cc);
        }
        ints.push_back(std::move(program));
        actions.push_back(std::move(acts));
        ConstraintRule r{};
        r.nType = type;
        r.byCondCount = BYTE(cs.size());
        r.nIntCount = LONG(ints.back().size());
        wcopy(r.Target.szFeature, target.feature);
        wcopy(r.Target.szOption, target.option);
        wcopy(r.Target2.szFeature, target2.feature);
        wcopy(r.Target2.szOption, target2.option);
        r.byActionCount = BYTE(actions.back().size());
        rules.push_back(r);
    }
    // Pointers are fixed once every rule is in.
    void index()
    {
        for (size_t i = 0; i < rules.size(); ++i) {
            rules[i].pConds = conds[i].data();
            rules[i].pInts = ints[i].data();
            rules[i].pActions = actions[i].empty() ? nullptr : actions[i].data();
        }
        ASSERT_TRUE(BuildConstraintIndex(rules.data(), LONG(rules.size()), g_pFeatureTable, pUiDeviceModel));
    }
};

// A fixture of Base whose engine may run on rules of the test's own (`rules.add`, then `rules.index()`):
// the index found when the test started is built again when it ends, before Base tears down.
template <class Base>
class OwnRules : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        originalRule_ = IndexedRule(0);
        originalCount_ = IndexedRuleCount();
    }
    void TearDown() override
    {
        BuildConstraintIndex(originalRule_, originalCount_, g_pFeatureTable, pUiDeviceModel);
        Base::TearDown();
    }
    Rules rules;

private:
    const ConstraintRule* originalRule_ = nullptr;
    LONG originalCount_ = 0;
};

}  // namespace ruletest
