// Counts read back from a store: how many numbered values follow a count value, bounded by what the
// store can hold, so that no loop over them runs past its room or wraps.
#pragma once
#include "plat/win.h"

// Host overlay forms and registered device overlays of a user's printer key. Neither list has a room of its
// own; a settings file carries at most this many forms, so a longer list could not go out and come back.
inline constexpr DWORD kFormListCapacity = 256;

// The count is the stored one, at most `capacity`; a value of another size than four bytes is no count
// (ERROR_INVALID_DATA) and a missing one gives the registry's answer. *count is 0 whenever this fails.
LSTATUS ReadStoredCount(HKEY key, LPCWSTR name, DWORD capacity, DWORD* count);
// The same from the printer data of an open printer.
DWORD ReadPrinterStoredCount(HANDLE printer, LPCWSTR name, DWORD capacity, DWORD* count);
