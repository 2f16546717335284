// A page description's shapes, texts, pictures and gradients drawn on a printer DC through its drawing
// calls, as an application draws: objects selected, paths made and used, the clip set.
#pragma once
#include "print_document.h"

#include "plat/types.h"

#include <string>
#include <vector>

namespace drvhost {

// Draws a line, rectangle, polygon, polyline, Bézier, ellipse, text, picture or gradient item on the DC's
// open page at `dpiX` by `dpiY`. A drawing call the DC refuses is reported on stderr and named in
// `refused` ("line 6: StrokePath"), and the page goes on; false with *err only when the item cannot
// be drawn at all (a picture that cannot be read).
bool draw_with_gdi(HDC hdc, const Item& it, ULONG dpiX, ULONG dpiY, std::vector<std::string>* refused, std::string* err);

}  // namespace drvhost
