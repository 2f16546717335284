// The row of a job variable: its name, the formatter that produces it and the forms it answers.
#pragma once
#include "drender/jobticket/template_expand.h"

// Which forms of its placeholder a variable answers; the other form drops the command.
enum : BYTE { kPlainForm = 1, kApiForm = 2, kBothForms = kPlainForm | kApiForm };

struct JobVariable {
    const char* name;
    VariableFormatter format;
    BYTE forms;
};
