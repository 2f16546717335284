// Names in the device namespace ("\\.\NAME", also written "//./NAME"), where a pipe or a port opens instead of
// a file. The driver builds such names itself for what it means to reach that way; a name that a user gave for a
// file (a settings file, a form-list entry) never goes there: a read of a pipe may wait for ever for its writer,
// and one of a device may never come to an end.
#pragma once
#include "plat/types.h"

// TRUE when the name begins with two separators, a dot and a separator (backslash or slash in any mix), as the
// file functions take it for the device namespace.
BOOL IsDeviceNamespaceName(LPCWSTR pszName);
