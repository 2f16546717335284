// The resource entries of a loaded module, for the loaders of strings, pictures, menus,
// dialog templates and clips inside the platform.
#pragma once
#include "plat/resources.h"

#include <cstddef>

namespace plat::res {

// The bytes of a resource found as FindResourceW finds it; null with the resource error set.
const BYTE* find_bytes(HMODULE h, LPCWSTR name, LPCWSTR type, DWORD* size);

}  // namespace plat::res

// A cursor group of a module, the size nearest the system's cursor size.
HCURSOR load_module_cursor(HINSTANCE inst, LPCWSTR name);
