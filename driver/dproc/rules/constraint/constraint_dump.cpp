// The feature table and the rule index as text, one line per row.
#include "dproc/rules/constraint/constraint_dump.h"
#include "dproc/rules/constraint/rule_eval.h"

namespace {

// Turns the shared feature table and rule index into plain text, one numbered row per line, so the
// row numbers a rule line gives for conditions and targets can be looked up in the feature lines.
// Both dumps only read those tables, and each returns a single line ending in "none" when there is
// nothing to list. Keywords are cut at 32 characters, since a full-length one has no terminator,
// and a character outside ASCII becomes a question mark.
std::string text(const WCHAR* w)
{
    std::string s;
    for (int i = 0; i < 32 && w[i]; ++i) s += w[i] < 0x80 ? char(w[i]) : '?';
    return s;
}

}  // namespace

std::string DumpFeatureTable()
{
    const FeatureRow* t = g_pFeatureTable;
    if (!t) return "feature table: none\n";
    std::string s;
    // A table whose first row is already the empty end row gives "0 rows"; "none" is kept for a
    // missing table.
    size_t n = 0;
    while (t[n].Feature[0]) ++n;
    s += "feature table: " + std::to_string(n) + " rows\n";
    for (size_t i = 0; i < n; ++i) {
        const FeatureRow& r = t[i];
        size_t options = 0;
        for (const OptionItem* o = r.Options; o && o->key[0]; o = NextOption(o)) ++options;
        s += "  " + std::to_string(i) + " " + text(r.Feature);
        if (r.Option[0]) s += "/" + text(r.Option);
        s += " control " + std::to_string(r.ControlId) + " kind " + std::to_string(r.Kind) + " pages";
        for (int p = 0; p < 10 && r.PageIds[p]; ++p) s += (p ? "," : " ") + std::to_string(r.PageIds[p]);
        s += r.Options ? " options " + std::to_string(options) : " no options";
        if (r.IconId) s += " icon " + std::to_string(r.IconId);
        if (r.PerPage) s += " per-page";
        if (r.IsDeviceOption) s += " device-option";
        s += "\n";
    }
    return s;
}

std::string DumpConstraintIndex()
{
    const LONG n = IndexedRuleCount();
    if (!n) return "rule index: none\n";
    std::string s = "rule index: " + std::to_string(n) + " rules; groups";
    // Group index 0 to 3 is printed as rule type 1022 to 1025, followed by first rule + count.
    for (int g = 0; g < 4; ++g)
        s += " " + std::to_string(1022 + g) + ":" + std::to_string(g_RuleGroups[g].first) + "+" + std::to_string(g_RuleGroups[g].count);
    s += "\n";
    for (LONG i = 0; i < n; ++i) {
        const ConstraintIndexRow& x = g_pConstraintIndex[i];
        s += "  " + std::to_string(i) + " type " + std::to_string(IndexedRule(i)->nType) + " conditions";
        for (LONG c = 0; c < x.ConditionCount; ++c) s += (c ? "," : " ") + std::to_string(x.ConditionRows[c]);
        s += " target " + std::to_string(x.TargetRow) + " second " + std::to_string(x.SecondTargetRow);
        if (x.PaperFlag) s += " user-paper";
        s += x.ProgramOk ? "\n" : " bad-program\n";
    }
    return s;
}
