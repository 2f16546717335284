// Escapes that hand job values to the renderer: the job identifier and date, the document name, the form
// file, the middle-server block, the caller's code, the cancel notices and the page-end and tab-paper flags.
#include <cstddef>
#include <cstring>

#include "drender/escapes/escape_call.h"
#include "drender/escapes/escape_text.h"

namespace {

// The tab-paper flags within the PDEV's tab state.
constexpr size_t kTabPendingAt = 0, kTabStreamAt = 4, kTabPostSheetAt = 8, kTabDeferAt = 12;
static_assert(offsetof(XlPDEV, tabState) + kTabStreamAt == 56348 && offsetof(XlPDEV, tabState) + kTabDeferAt == 56356);

template <LONG XlPDEV::*Field> ULONG SetLong(const EscapeCall& c) {
    c.pdev->*Field = EscapeValue<LONG>(c.in);
    return 1;
}

template <size_t At> ULONG SetTabFlag(const EscapeCall& c) {
    std::memcpy(c.pdev->tabState + At, c.in, sizeof(LONG));
    return 1;
}

ULONG Cancel(const EscapeCall& c) {
    c.pdev->bCancelled = 1;
    return 1;
}

ULONG SkipReplay(const EscapeCall& c) {
    c.pdev->bSkipReplay = 1;
    return 1;
}

ULONG Nothing(const EscapeCall&) { return 1; }

ULONG JobIdent(const EscapeCall& c) {
    CopyNarrowText(c.pdev->szJobIdent, sizeof c.pdev->szJobIdent, c.in, c.cjIn, 26);
    return 1;
}

ULONG JobDate(const EscapeCall& c) {
    CopyNarrowText(c.pdev->szJobDate, sizeof c.pdev->szJobDate, c.in, c.cjIn, 8);
    return 1;
}

// The name typed in the document-name dialog names the job and is kept for the dialog's next showing.
ULONG DocName(const EscapeCall& c) {
    CopyWideText(c.pdev->szDocName, 260, c.in, c.cjIn / 2, 259);
    CopyWideText(reinterpret_cast<BYTE*>(&JobOem(c.pdev)) + offsetof(OEMDEV, szOutputFileName), 260, c.in,
                 c.cjIn / 2, 259);
    return 1;
}

ULONG CallerCode(const EscapeCall& c) {
    CopyWideText(c.pdev->szCallerCode, 8, c.in, c.cjIn / 2, 7);
    return 1;
}

ULONG FormFile(const EscapeCall& c) {
    std::memcpy(&c.pdev->hFormFile, c.in, sizeof c.pdev->hFormFile);
    return 1;
}

ULONG MiddleServer(const EscapeCall& c) {
    std::memcpy(c.pdev->AuthMiddleServer, c.in, sizeof c.pdev->AuthMiddleServer);
    return 1;
}

constexpr EscapeRow kRows[] = {
    {0x20001, 4, 0, SetLong<&XlPDEV::bPageEndDrawing>},
    {0x20002, 4, 0, SetLong<&XlPDEV::bTabSheet>},
    {0x20004, 4, 0, SetLong<&XlPDEV::nLastTabIndex>},
    {0x20011, 4, 0, SetTabFlag<kTabPendingAt>},
    {0x20012, 4, 0, SetTabFlag<kTabStreamAt>},
    {0x20013, 4, 0, SetTabFlag<kTabPostSheetAt>},
    {0x20014, 4, 0, SetTabFlag<kTabDeferAt>},
    {0x30007, 27, 0, JobIdent},
    {0x30008, 0, 0, Nothing},
    {0x30009, 0, 0, Nothing},
    {0x3000A, 0, 0, Nothing},
    {0x3000F, 0, 0, Nothing},
    {0x30010, 0, 0, Nothing},
    {0x30011, 9, 0, JobDate},
    {0x40001, 8, 0, FormFile},
    {0x40002, 0, 0, Cancel},
    {0x40005, sizeof(XlPDEV::AuthMiddleServer), 0, MiddleServer},
    {0x40011, 0, 0, Cancel},
    {0x40013, 0, 0, Cancel},
    {0x40015, 520, 0, DocName},
    {0x40016, 0, 0, Cancel},
    {0x40030, 0, 0, Cancel},
    {0x60002, 0, 0, SkipReplay},
    {0x70001, 4, 0, CallerCode},
};

}  // namespace

std::span<const EscapeRow> JobValueEscapes() { return kRows; }
