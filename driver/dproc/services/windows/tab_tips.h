// Tool tips of a property sheet's tabs: each tab's description from the device description.
#pragma once
#include "common/wrx_reader.h"
#include "plat/win.h"

#define TAB_TIP_CAPTION_CCH 48
#define TAB_TIP_CCH 512

struct TabTipRow {
    char  szCaptionSection[32];
    char  szCaptionKey[32];
    WCHAR szCaption[TAB_TIP_CAPTION_CCH];   // filled at attach
    char  szTipSection[32];
    WCHAR szTip[TAB_TIP_CCH];               // filled at attach, at most 511 characters
};
// Nine rows and the end row with an empty caption section.
extern TabTipRow g_TabTipRows[10];

// Once at attach. A caption longer than 47 characters and a tip text longer than 255 are cut there.
void LoadTabTipTexts(WrxFile* pFile);
// At WM_INITDIALOG of every property page, before its own handling; only the first page of a sheet
// makes the tool-tip window.
void SetPropertyTabTooltips(HWND hPage);
void AddTabTips(HWND hTab);
