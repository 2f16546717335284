#include "ddproc/dialogs/dd_dlg_hook.h"

// The media type setting dialogs have not landed: the page goes on with its own handler.
LONG OpenMediaTypeSettingDlg(HWND, DdPageContext, BOOL*) { return 0; }
