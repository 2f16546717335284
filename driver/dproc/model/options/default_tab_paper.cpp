// The default tab paper of the per-page lists, set for the user's country at start-up.
#include "dproc/model/options/default_tab_paper.h"

#include "common/section_readers.h"

TabPaper g_DefaultTabPaper;

namespace {

constexpr TabPaper kBuiltIn = {9, {2100, 2970}, 1860, 5, 34, 34, 10, 0, 0};

struct Init {
    Init() { ResetDefaultTabPaper(); }
} g_init;

}  // namespace

void ResetDefaultTabPaper()
{
    g_DefaultTabPaper = kBuiltIn;
}

void SetDefaultTabPaper(const UiDeviceModel* m, LONG nCountryPaper)
{
    const auto* rows = m ? reinterpret_cast<const TabPaperEntry*>(m->pTabPaperPaperSize) : nullptr;
    for (const TabPaperEntry* t = rows; t && t->key[0]; ++t) {
        if (t->value != nCountryPaper)
            continue;
        // Letter-size tab paper has the narrower spacing.
        const bool letter = nCountryPaper == 1;
        g_DefaultTabPaper = {nCountryPaper, {t->params[0], t->params[1]}, t->params[2], 5,
                             letter ? 15 : 34, letter ? 15 : 34, letter ? 5 : 10, 0, t->bShortTab};
        return;
    }
}
