// The library's own module handle, kept at process attach.
#pragma once
#include "plat/types.h"

HINSTANCE FontLibraryInstance();
