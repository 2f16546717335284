// The destination-profile name tables of the three object kinds (1 text, 2 image, 4 graphics), two
// rows each, which VARNEL_U and VARNEL_D each keep and fill from the description.
#pragma once
#include "common/media_type_lists.h"
#include "common/wrx_reader.h"
#include "plat/types.h"

#define DEST_NAME_ROWS 2

// The section of a kind ("Text_Destination", "Img_Destination", "Graph_Destination"); null for
// another kind.
LPCSTR DestinationSection(int nKind);
// The built-in rows of the kind's section, texts empty; the rest of the table emptied.
void ResetDestinationTable(int nKind, MediaListRow (&rows)[DEST_NAME_ROWS + 1]);
// Entry i of the section takes row i when its key is one the table held before (case ignored),
// with that row's value and the entry's text; rows past the entries are emptied. The table is left
// as it was when the section is missing; FALSE then, or for another kind.
BOOL LoadDestinationTable(WrxFile* pFile, int nKind, MediaListRow (&rows)[DEST_NAME_ROWS + 1]);
