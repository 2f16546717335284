// Until text output downloads fonts the download list stays empty: there is nothing to remove. The text
// output's download list replaces this body with its own walk over the list.
#include "drender/core/font_download.h"

void XlRemoveAllFonts(XlPDEV*) {}
