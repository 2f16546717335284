// The printer's paper catalogue: entry paper names and paper profiles.
#pragma once
#include "dproc/paperdialogs/entry_papers.h"
#include "dproc/paperdialogs/paper_profiles.h"
