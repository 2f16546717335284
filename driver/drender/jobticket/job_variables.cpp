// The tables of job variables: one row per name, so that a variable joins by adding its row.
#include "drender/jobticket/job_variables.h"

#include <cstring>

namespace {

// Names are compared whole and with their letter case, one row after the other; the last row ends the table.
constexpr JobVariable kJobVariables[] = {
    {nullptr, nullptr, 0},
};

const JobVariable* g_variables = kJobVariables;

}  // namespace

const SpecialVariable SpecialVariableTable[] = {
    {nullptr, "PPSParam2"},
    {nullptr, "PPSMediaPrePrinted"},
    {nullptr, "PPSInsertPage"},
    {nullptr, ""},
};

const JobVariable* FindJobVariable(const char* name) {
    if (!name) return nullptr;
    for (const JobVariable* v = g_variables; v->name; ++v)
        if (std::strcmp(v->name, name) == 0) return v;
    return nullptr;
}

void SetJobVariablesForTest(const JobVariable* table) { g_variables = table ? table : kJobVariables; }
