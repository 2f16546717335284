// What the queries need of the static tables beyond the exported descriptions.
#pragma once
#include "ddproc/device/mib_queries.h"

enum : DWORD { kMatchPresent = 0, kMatchInteger = 1, kMatchText = 2, kMatchOid = 3 };
constexpr DWORD kSupplyEndKind = 999;

// The overlay types accepted for kind 0 or 1 (column 2 of the overlay table).
const MibValueList& OverlayKindValues(DWORD kind);
