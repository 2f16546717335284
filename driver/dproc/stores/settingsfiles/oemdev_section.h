// The sections DriverInfo, EasySetName and OEMDEV of a settings text.
#pragma once
#include "common/oemdev.h"
#include "dproc/stores/settingsfiles/setting_doc.h"
#include "dproc/stores/settingsfiles/setting_header.h"

// A factory preset's display texts, which fill an imported header's empty name and comment.
struct FactoryPresetNames {
    WCHAR name[32];
    WCHAR comment[256];
};

// bWrite 1 puts the header into the document, 0 reads what the document holds into it. Reading
// sets *pFilled to 1 when the factory preset supplied the name or the comment.
BOOL SerializeDriverInfo(BOOL bWrite, SettingDoc* doc, const FactoryPresetNames* pFactory, SettingHeader* pHeader,
                         BOOL* pFilled);

// Every document setting of the block as one key per field. dwFileForm is nonzero for settings
// files (which carry the output method) and 0 for preset bodies (which carry the pass-through
// switch). restore (8 bytes, null for all set) and fixList (the "DD-FixSetting" block or null; the colour
// mode and the output method it fixes are not read) gate reading only. The model's switches come from the process's device model. Writing leaves
// the block as it was. Every key is tried; after a failure the result is 0 with the last error
// of the last failing key.
BOOL SerializeOEMDev(BOOL bWrite, SettingDoc* doc, DWORD dwFileForm, OEMDEV* blk, const BYTE* restore,
                     const BYTE* fixList);
