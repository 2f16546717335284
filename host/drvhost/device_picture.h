// drvhost device picture: VARNEL_D's printer picture of a queue, with the queue's installed options,
// saved as a PNG.
#pragma once
#include "command.h"

namespace drvhost {

int device_picture(Args args);

}  // namespace drvhost
