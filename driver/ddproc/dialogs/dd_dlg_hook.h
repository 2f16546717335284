// VARNEL_D's dialog entry: every dialog and page procedure of VARNEL_U offers it each message first,
// with its template or page id and a handled flag the caller has cleared.
#pragma once
#include "ddproc/model/dd_context.h"
#include "plat/win.h"

// Every write to *pHandled is skipped when pHandled is null.
PLAT_EXPORT INT_PTR DDProc_DlgProc(DWORD dwId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled);

#define DD_PAGE_CONFIGURE     156
#define DD_MEDIA_TYPE_BUTTON  1847

// The Configure page's media type button: opens the media type setting dialogs. Its result is the
// entry's answer; it sets the flag itself when it took the message.
LONG OpenMediaTypeSettingDlg(HWND hPage, DdPageContext ctx, BOOL* pHandled);
