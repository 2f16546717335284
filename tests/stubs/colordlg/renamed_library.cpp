// A library with a name of its own: a VARNEL_D that was renamed still finds VARNEL_U beside it.
#include "plat/win.h"

PLAT_EXPORT int RenamedLibraryMark() { return 1; }
