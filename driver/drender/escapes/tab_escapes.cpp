// Escapes of the tab paper: the groups the library's tab drawing is recorded in, the sheets of their own it
// is drawn on, and the page resets around that drawing.
#include <cstring>
#include <string>

#include "drender/core/page_reset.h"
#include "drender/fonts/download_cache.h"
#include "drender/core/xl_state.h"
#include "drender/escapes/escape_call.h"
#include "drender/pagestore/tab_groups.h"

namespace {

ULONG GroupBegin(const EscapeCall& c) { return BeginTabGroup(c.pdev) ? 1 : 0; }

// The stream name ends at its zero or at the input's end, whichever comes first.
ULONG GroupEnd(const EscapeCall& c) {
    const std::string name(reinterpret_cast<const char*>(c.in), strnlen(reinterpret_cast<const char*>(c.in), c.cjIn));
    return EndTabGroup(c.pdev, name.c_str()) ? 1 : 0;
}

ULONG PostSheet(const EscapeCall& c) {
    if (!DeferTabPostSheet(c.pdev)) RunTabPostSheet(c.pdev);
    return 1;
}

// The page counts as not drawn on, with the brush and pattern state a page starts with.
ULONG PageUndrawn(const EscapeCall& c) {
    XlResetPagePatterns(c.pdev);
    c.pdev->bPageDrawn = 0;
    return 1;
}

ULONG PageReset(const EscapeCall& c) {
    ResetPageState(c.pdev);
    return 1;
}

ULONG FontsRemoved(const EscapeCall& c) {
    XlRemoveAllFonts(c.pdev);
    return 1;
}

ULONG SheetBegin(const EscapeCall& c) { return BeginTabSheet(c.pdev) ? 1 : 0; }
ULONG SheetEnd(const EscapeCall& c) { return EndTabSheet(c.pdev) ? 1 : 0; }

constexpr EscapeRow kRows[] = {
    {0x30004, 1, 0, GroupBegin},
    {0x30005, 1, 0, GroupEnd},
    {0x30006, 0, 0, PostSheet},
    {0x3000B, 0, 0, PageUndrawn},
    {0x3000C, 0, 0, PageReset},
    {0x3000D, 0, 0, FontsRemoved},
    {0x30012, 0, 0, SheetBegin},
    {0x30013, 0, 0, SheetEnd},
};

}  // namespace

std::span<const EscapeRow> TabEscapes() { return kRows; }
