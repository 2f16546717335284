/*
 * Copies one section of a description file into a heap array of fixed-size rows and looks texts up
 * in it by key. Loading gathers the rows in a vector first and allocates the array once their
 * number is known. The table owns that array until the next load or free.
 */
#include "dproc/model/devicemodel/device_info_labels.h"

#include <cstring>
#include <vector>

#include "common/entry_walk.h"
#include "common/feature_model.h"

void FreeDeviceInfoLabels(DeviceInfoLabelTable* pTable)
{
    if (!pTable)
        return;
    if (pTable->pRows)
        HeapFree(GetProcessHeap(), 0, pTable->pRows);
    pTable->pRows = nullptr;
    pTable->nRows = 0;
}

BOOL LoadDeviceInfoLabelsFrom(WrxFile* f, DeviceInfoLabelTable* pTable)
{
    if (!pTable)
        return FALSE;
    // Frees whatever pRows holds, so a new table must be zeroed before its first load.
    FreeDeviceInfoLabels(pTable);
    std::vector<DeviceInfoLabel> rows;
    const bool found = f && WalkSectionEntries(f, DEVINFO_LABEL_SECTION, [&](const char* key, DWORD dwText) {
        DeviceInfoLabel row{};
        // Stops at index 258 at the latest, so the zero from row{} at 259 still ends a cut key.
        for (size_t i = 0; i + 1 < DEVINFO_LABEL_CCH && key[i]; ++i)
            row.key[i] = key[i];
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
        for (size_t i = 0; i + 1 < DEVINFO_LABEL_CCH && text[i]; ++i)
            row.text[i] = text[i];
        rows.push_back(row);
        return true;
    });
    if (!found || rows.empty())
        return FALSE;
    const SIZE_T cb = rows.size() * sizeof(DeviceInfoLabel);
    auto* p = static_cast<DeviceInfoLabel*>(HeapAlloc(GetProcessHeap(), 0, cb));
    if (!p)
        return FALSE;
    std::memcpy(p, rows.data(), cb);
    pTable->pRows = p;
    pTable->nRows = DWORD(rows.size());
    return TRUE;
}

const WCHAR* FindDeviceInfoLabel(const DeviceInfoLabelTable* pTable, const char* pszKey)
{
    if (!pTable || !pszKey)
        return nullptr;
    // The result points into the row itself and dies with the table's next load or free.
    for (DWORD i = 0; i < pTable->nRows; ++i)
        if (devmodel::EqualNoCase(pTable->pRows[i].key, pszKey))
            return pTable->pRows[i].text;
    return nullptr;
}
