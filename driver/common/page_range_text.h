// The page-range text of a per-page list row ("1,3-5", "7"), read the same way by the renderer and by the
// printer-interface library's tab steps.
#pragma once
#include <cstddef>

#include "plat/types.h"

enum class PageRangeMatch { Holds, Misses, Stop };

// Items split at commas, each one number or two joined by a hyphen; an item of three numbers stops the search
// of the whole list. The text ends at its zero or after cch units.
PageRangeMatch MatchPageRangeText(const WCHAR* text, size_t cch, LONG page);
