// The per-page lists of a document checked entry by entry against the per-page rules and the
// finisher: which entries conflict, why, what the rules change in them, and the question or the
// notice that tells the user.
#pragma once
#include "dproc/rules/constraint/check_hooks.h"
#include "common/registry_lists.h"

// Offsets of the two flags each stored entry carries for the checks.
enum : WORD { PPE_nConflict = 1936, PPE_nRefused = 1938 };   // i16 each

// Check kinds of the per-page device test.
enum : LONG { PERPAGE_KIND_STAPLE = 3, PERPAGE_KIND_PUNCH = 5, PERPAGE_KIND_ENTRY_PAPER = 10 };

// The conflict flag of per-page list n (0 to 9) as the last check left it.
BOOL IsPerPageListInConflict(LONG nList);
// The message numbers the last check recorded for an entry; 0 when none or out of range.
DWORD GetPerPageEntryMessages(LONG nList, LONG nEntry, const LONG** ppMessages);
// The working copy of an entry as the last check left it (rule values written in); FALSE when none.
BOOL GetPerPageEntryCopy(LONG nList, LONG nEntry, ISPageListData* pOut);
BOOL IsPerPageEntrySlotInConflict(LONG nList, LONG nEntry);
// The list the document's cover settings use (CoverMFP.nPerPageList, 1 to 10), as an index 0 to 9;
// -1 for any other number.
LONG PerPageListInUse(LONG nNumber);
