// (being written)
#include "drender/jobticket/variable_sources.h"
const JobVariable kFinishingVariables[] = {{nullptr, nullptr, 0}};
