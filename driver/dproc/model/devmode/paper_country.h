// The user's country paper and measurement system, and the default paper they give a block.
#pragma once
#include "common/locale_numbers.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"

namespace dmode {

using ::IsUSMeasureLocale;

// The keyword of the first paper whose country list holds the user's country, else of the
// paper the description names as default, else "". Never null; points into the catalog or a literal.
LPCSTR GetCountryPaperKey(const PaperCatalog& cat);

// Gives *pBlk the country paper: paper id, size, margins, user-defined sizes in both units and
// the output paper when it follows the input paper. No matching paper leaves the sizes.
// It writes only the caller's block: the process-wide default is never changed after start-up,
// so concurrent callers each get their own country paper on their own copy.
void ApplyCountryPaper(const PaperCatalog& cat, OEMDEV* pBlk);

// The country paper key copied into pBuf (at most cbBuf bytes, always terminated); returns
// the key's length + 1 whatever the buffer, so a caller can size its buffer.
DWORD GetDefaultInPaperKey(const PaperCatalog& cat, LPSTR pBuf, DWORD cbBuf);

}  // namespace dmode
