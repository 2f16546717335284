// The texts of the Per Page Setting dialog's small dialogs: list name, punch, staple, index paper and
// caption detail.
#include "dproc/model/texts/disp_string_tables.h"

// Pairs the controls of five small dialogs with the keys of their texts, which stay blank until
// the load at attach fills them. Record 0 stands for the dialog's caption, and an empty record
// ends each table, so new records go between the two.
DispString g_DispPerPageEditListName[] = {
    {{138}, {}, "Dlg_PerPageListName"},
    {{1623}, {}, "PerPageEditListName"},
    {},
};

DispString g_DispPerPagePunch[] = {
    {{139}, {}, "Dlg_PerPagePunch"},
    {{1628}, {}, "PerPagePunch"},
    {},
};

DispString g_DispPerPageStaple[] = {
    {{153}, {}, "Dlg_PerPageStaple"},
    {{1838}, {}, "PerPageStaple"},
    {},
};

// One caption serves two ids, 140 and 209. Records with -1 name no control; the load copies the
// last five of them into g_HandOn.aszTabPaperView, and for this section it takes texts from such
// records only, so the -1 must stay.
DispString g_DispTabPaperSettings[] = {
    {{140, 209}, {}, "Dlg_TabPaperSettings"},
    {{2498}, {}, "TabPaperType"},
    {{3144}, {}, "TabPaperSettings"},
    {{-1}, {}, "TabPaperListName"},
    {{1635}, {}, "TabPaperPaper"},
    {{1637}, {}, "TabPaperPaperSize"},
    {{1638}, {}, "TabPaperNumofTab"},
    {{1639}, {}, "TabPaperPositionAdj"},
    {{1642}, {}, "TabPaperSpaceAbove"},
    {{1647}, {}, "TabPaperSpAboveRange"},
    {{1648}, {}, "TabPaperSpaceBelow"},
    {{1652}, {}, "TabPaperSpBelowRange"},
    {{1653}, {}, "TabPaperGap"},
    {{1655}, {}, "TabPaperGapRange"},
    {{1657}, {}, "TabPaperTextPosition"},
    {{1660}, {}, "TabPaperTextPosRange"},
    {{-1}, {}, "TabPaperViewTopSpace"},
    {{-1}, {}, "TabPaperViewBtmSpace"},
    {{-1}, {}, "TabPaperViewGap"},
    {{-1}, {}, "TabPaperViewTextPos"},
    {{-1}, {}, "PPView_TabPositionNUM"},
    {},
};

DispString g_DispTabTextDetails[] = {
    {{141}, {}, "Dlg_TabTextDetails"},
    {{1662}, {}, "TabText"},
    {{1663}, {}, "TabTextOrientation"},
    {{1666}, {}, "TabTextPositionV"},
    {{1641}, {}, "TabTextPositionH"},
    {{1667}, {}, "TabTextFontSetting"},
    {{1668}, {}, "TabTextFontName"},
    {{1670}, {}, "TabTextFontStyle"},
    {{3294}, {}, "TabTextColor"},
    {{1644}, {}, "TabTextFontSize"},
    {},
};
