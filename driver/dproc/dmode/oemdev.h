// The private block's layout is shared with VARNEL_D, which builds its own default block.
#pragma once
#include "common/oemdev.h"
