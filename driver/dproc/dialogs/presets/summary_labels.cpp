// The label table of the settings summary: section Easy_ShowSetting of the description, one record
// per entry, looked up by key in any letter case.
#include <cstring>

#include "common/feature_model.h"
#include "dproc/dialogs/presets/settings_summary.h"
#include "plat/memory.h"

ShowSettingItem* g_pShowSettingTable = nullptr;
DWORD g_nShowSettingItems = 0;

void FreeShowSettingTable()
{
    LocalFree(g_pShowSettingTable);
    g_pShowSettingTable = nullptr;
    g_nShowSettingItems = 0;
}

void LoadShowSettingTableFromFile(WrxFile* pFile)
{
    FreeShowSettingTable();
    const DWORD at = pFile ? FindWrxSection(pFile, "Easy_ShowSetting") : 0;
    WrxSection sec{};
    WrxList list{};
    if (!at || !ReadWrxSectionHeader(pFile, at, &sec) || !ReadWrxListHeader(pFile, at + sizeof(WrxSection), &list))
        return;
    // A count that the file cannot hold is a damaged section, not a reason to allocate gigabytes.
    const DWORD limit = pFile->pbImage ? pFile->cbImage / sizeof(WrxEntry) : 0x10000;
    if (!list.dwCount || list.dwCount > limit) return;
    auto* table = static_cast<ShowSettingItem*>(LocalAlloc(LPTR, SIZE_T(list.dwCount) * sizeof(ShowSettingItem)));
    if (!table) return;
    DWORD n = 0;
    for (DWORD entry = sec.dwFirstEntry; n < list.dwCount && entry; ++n) {
        WrxEntry e{};
        if (!ReadWrxEntry(pFile, entry, &e)) break;
        ReadWrxStringA(pFile, e.dwKey, table[n].key, SUMMARY_TEXT_CCH);
        WCHAR text[SUMMARY_TEXT_CCH] = {};
        ReadWrxStringW(pFile, e.dwTextW, text, SUMMARY_TEXT_CCH);
        std::memcpy(table[n].text, text, sizeof text);
        entry = e.dwNext;
    }
    // Records past a broken chain stay empty: their keys match nothing.
    g_pShowSettingTable = table;
    g_nShowSettingItems = list.dwCount;
}

void LoadShowSettingTableFromPath(LPCWSTR pszPath)
{
    FreeShowSettingTable();
    WrxFile* f = pszPath ? OpenWrxFile(pszPath) : nullptr;
    if (!f) return;
    LoadShowSettingTableFromFile(f);
    CloseWrxFile(f);
}

void GetShowSettingText(LPCSTR pszKey, LPWSTR pszOut)
{
    if (!pszOut) return;
    std::memset(pszOut, 0, SUMMARY_TEXT_CCH * sizeof(WCHAR));
    if (!pszKey) return;
    for (DWORD i = 0; i < g_nShowSettingItems; ++i) {
        char key[SUMMARY_TEXT_CCH];
        std::memcpy(key, g_pShowSettingTable[i].key, sizeof key);
        key[SUMMARY_TEXT_CCH - 1] = 0;
        if (!devmodel::EqualNoCase(key, pszKey)) continue;
        std::memcpy(pszOut, g_pShowSettingTable[i].text, (SUMMARY_TEXT_CCH - 1) * sizeof(WCHAR));
        return;
    }
}

