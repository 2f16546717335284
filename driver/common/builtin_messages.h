// MessageStr texts that the driver carries itself, for messages newer than many models' descriptions.
#pragma once
#include "plat/types.h"

// The driver's own text of MessageStr entry n, written as a model writes it (backslash-n for a line break);
// null when the driver has none. A model's own non-empty text always comes first.
LPCWSTR BuiltInMessageStr(LONG n);
// The same for CstMessageStr (the conflict box: caption, heading and the messages the driver's own checks
// add) and ChgMessageStr (the question box: caption, heading and the per-page question): a model without
// a text for one of them would show an empty box or a heading over nothing.
LPCWSTR BuiltInConflictMessage(LONG n);
LPCWSTR BuiltInChangeMessage(LONG n);
