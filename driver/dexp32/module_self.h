// The graphics library's own module handle, kept by the entry point.
#pragma once
#include "plat/types.h"

HINSTANCE GraphicsModuleHandle();
