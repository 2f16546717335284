// drvhost device bidi: the printer's answers over the bidirectional library, through VARNEL_D's exports.
#pragma once
#include "command.h"

namespace drvhost {
extern const char kDeviceBidiUsage[];
int device_bidi(Args args);
}  // namespace drvhost
