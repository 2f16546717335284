// (being written)
#include "drender/jobticket/variable_sources.h"
const JobVariable kCoverVariables[] = {{nullptr, nullptr, 0}};
