// MessageStr texts that the driver carries itself, for messages newer than many models' descriptions.
#pragma once
#include "plat/types.h"

// The driver's own text of MessageStr entry n, written as a model writes it (backslash-n for a line break);
// null when the driver has none. A model's own non-empty text always comes first.
LPCWSTR BuiltInMessageStr(LONG n);
