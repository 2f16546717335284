// The factory watermarks that the description offers, and the label of the "no watermark" choice.
#pragma once
#include "common/wrx_reader.h"
#include "common/oemdev.h"

#define FACTORY_WM_MAX 20

struct FactoryWatermarks {
    WMInfo aInfo[FACTORY_WM_MAX];
    int    nInfo;
    WCHAR  szNoneLabel[32];   // the title of entry WM_None; built-in "<None>"
    WMInfo DefaultSettings;   // what a new watermark starts from
};
extern FactoryWatermarks g_FactoryWatermarks;

void ResetFactoryWatermarks();
// Section Watermark: its first 20 entries in index order. FALSE when the section is missing.
BOOL LoadFactoryWatermarks(WrxFile* pFile, LONG crDefault);
// The default watermark settings take the default colour and the default watermark font.
void SetDefaultWatermarkSettings(LONG crDefault, const WCHAR* pszFont);
