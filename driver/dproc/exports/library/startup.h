// Process attach and detach of VARNEL_U: what the library makes once and gives back at unload.
#pragma once
#include "dproc/model/module/framework_state.h"
#include "plat/types.h"

void FrameworkAttach(HINSTANCE hInstance);
void FrameworkDetach();
