// A document sheet in memory as VARNEL_U hands it to VARNEL_D's dialogs: its page context, the
// working OEMDEV and permission to change settings.
#pragma once
#include <cstring>
#include <memory>

#include "common/sheet_state.h"
#include "ddproc/model/dd_context.h"

struct DdSheet {
    DdSheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        s->bContextKind = CONTEXT_KIND_SHEET;
        s->pWorkState = s->abWorkState;
        s->bPermitted = TRUE;
        s->pSelf = s->pSelf2 = s.get();
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    OEMDEV* doc() { return DdGetDocDMode(&page); }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page = {};
};
