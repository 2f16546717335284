// The message texts VARNEL_C shows itself, from the model's "MessageStr" or, for the messages the driver added
// later, from its own.
#pragma once
#include <string>

#include "plat/win.h"

// Text number `number`, its "\n" escapes made line breaks; the driver's own text when the model has none (no
// entry or an empty one), and empty when neither has one.
std::u16string ModelMessage(LONG number);
