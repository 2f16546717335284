// placeholder
#pragma once
#include "plat/types.h"
#include "plat/error.h"
