// Whether the printer's Japanese fonts have a character: the repertoire of their glyph set.
#pragma once
#include "plat/types.h"

// 1 when the UTF-16 code unit is one of the 7,484 characters of the character-set-128 device
// fonts, else 0. No state and no allocation; surrogate units are never covered.
BOOL IsPrnSjisChar(WCHAR wc);
