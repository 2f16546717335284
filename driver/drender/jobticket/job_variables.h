// The job variables that command templates name, by name: the formatter that produces each.
#pragma once
#include "drender/jobticket/variable_rows.h"

// The variable named exactly `name`, or null.
const JobVariable* FindJobVariable(const char* name);
// Names that a rule matches by their beginning ("PPSIndex" and digits): true when `name` is one, with the
// variable's result in *result.
bool ProducePrefixVariable(XlPDEV* pdev, const char* name, int api, int utf8, char* out, DWORD limit, int* result);
// False while a test's table stands in: the built-in variables all read a PDEV's job settings.
bool JobVariablesNeedPdev();
// Tests put a table of their own (ended by a null name) in place of the variables; null restores them.
void SetJobVariablesForTest(const JobVariable* table);

// Variables handed to handlers of their own, walked by name before the variables above; a row without
// a handler runs nothing, as for a name no row carries. Ends with an empty name.
struct SpecialVariable {
    VariableFormatter handler;
    const char* name;
};
extern const SpecialVariable SpecialVariableTable[];
