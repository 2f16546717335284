/*
 * Gives an unnamed per-page list its display name and default tab papers, and hooks the same
 * routine into the preset store through a function pointer set during static initialization.
 */
#include "dproc/rules/perpage/perpage_defaults.h"

#include <cstdio>
#include <cstring>

#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/stores/presets/preset_store.h"

BOOL InitPerPageListDefault(InterSheetList* pList, int nList) {
    if (!pList) return FALSE;
    WCHAR name[INTERSHEET_NAME_CCH];
    std::memcpy(name, pList->InterSheetListName, sizeof name);
    if (name[0]) return FALSE;
    char key[24];
    std::snprintf(key, sizeof key, "PerPageList%d", nList);
    const OptionItem* option = FindFeatureOption(u"PerPageSetting", key);
    // The option's value must repeat the number in its key, so "PerPageList3" needs the value 3.
    // Otherwise the name stays empty, yet the tab blocks are still filled and TRUE is returned.
    if (option && option->value == nList) {
        WCHAR display[48];
        std::memcpy(display, option->name, sizeof display);
        std::memset(name, 0, sizeof name);
        for (int i = 0; i < INTERSHEET_NAME_CCH - 1 && display[i]; ++i) name[i] = display[i];
        std::memcpy(pList->InterSheetListName, name, sizeof name);
    }
    static_assert(sizeof(TabPaper) == INTERSHEET_TAB_BYTES);
    std::memcpy(pList->TabSettingData1, &g_DefaultTabPaper, INTERSHEET_TAB_BYTES);
    std::memcpy(pList->TabSettingData2, &g_DefaultTabPaper, INTERSHEET_TAB_BYTES);
    return TRUE;
}

namespace {
// The preset store starts its own new lists from these defaults too.
[[maybe_unused]] const bool g_bDefaultsRegistered = (g_pfnInitPerPageListDefault = InitPerPageListDefault, true);
}  // namespace
