// The printer's paper catalogue: entry paper names and paper profiles.
#pragma once
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"
