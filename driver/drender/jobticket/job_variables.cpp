// The tables of job variables: one row per name, so that a variable joins by adding its row.
#include "drender/jobticket/job_variables.h"

#include <cstring>

#include "drender/jobticket/job_names.h"
#include "drender/jobticket/variable_sources.h"

namespace {

// The row with the null name ends the table; FindIn has no count and would run past the array
// without it.
constexpr JobVariable kNameVariables[] = {
    {"UserName", FormatUserNameVar, kBothForms},
    {"JobName", FormatJobNameVar, kBothForms},
    {"HostName", FormatHostNameVar, kBothForms},
    {nullptr, nullptr, 0},
};

// Names are compared whole and with their letter case, group after group.
const JobVariable* const kGroups[] = {kNameVariables,      kInPlaceVariables, kPaperVariables, kCoverVariables,
                                      kFinishingVariables, kPerPageVariables, kSecretVariables};

const JobVariable* g_testVariables = nullptr;

const JobVariable* FindIn(const JobVariable* table, const char* name) {
    for (const JobVariable* v = table; v->name; ++v)
        if (std::strcmp(v->name, name) == 0) return v;
    return nullptr;
}

// The array size includes the NUL, so the comparison takes one less: the 8 characters of the
// prefix.
constexpr char kIndexPrefix[] = "PPSIndex";

}  // namespace

const SpecialVariable SpecialVariableTable[] = {
    {FormatPPSParam2, "PPSParam2"},
    {FormatPPSMediaPrePrinted, "PPSMediaPrePrinted"},
    {FormatPPSInsertPage, "PPSInsertPage"},
    {nullptr, ""},
};

// The first match wins, so a name repeated in a later group would not be reached. A test's table
// replaces the groups entirely: a name it lacks gives null and is not looked up among the built-in
// ones.
const JobVariable* FindJobVariable(const char* name) {
    if (!name) return nullptr;
    if (g_testVariables) return FindIn(g_testVariables, name);
    for (const JobVariable* table : kGroups)
        if (const JobVariable* v = FindIn(table, name)) return v;
    return nullptr;
}

// *result is written only when the return is true. A nonzero `api` claims the name but yields 0
// without running the formatter. Just the prefix is compared here; the whole name goes to
// FormatPPSIndex.
bool ProducePrefixVariable(XlPDEV* pdev, const char* name, int api, int utf8, char* out, DWORD limit, int* result) {
    if (g_testVariables || !name || std::strncmp(name, kIndexPrefix, sizeof kIndexPrefix - 1) != 0) return false;
    *result = api ? 0 : FormatPPSIndex(pdev, name, utf8, out, limit);
    return true;
}

bool JobVariablesNeedPdev() { return g_testVariables == nullptr; }

// The pointer is kept, not the rows, so the table must live until null is set again.
void SetJobVariablesForTest(const JobVariable* table) { g_testVariables = table; }
