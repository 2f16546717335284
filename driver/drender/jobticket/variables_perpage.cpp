// (being written)
#include "drender/jobticket/variable_sources.h"
const JobVariable kPerPageVariables[] = {{nullptr, nullptr, 0}};
