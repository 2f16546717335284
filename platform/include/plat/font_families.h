// The older enumeration of the installed font families.
#pragma once
#include "plat/fonts.h"

// lpLogfont: a family name, or null for one face of every family.
PLAT_EXPORT int EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam);
