// The renderer library's module handle, from which it finds the files that lie beside it.
#pragma once
#include "plat/types.h"

HMODULE RendererModule();
