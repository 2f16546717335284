// The frame of the settings summary: tabs, list, rows, separators and column sizes.
#include "dproc/dialogs/presets/settings_summary.h"

#include <cstring>

#include "common/feature_model.h"
#include "common/module_path.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/sheet/page_services.h"

// Connects the tab control and the list view of the summary to the page builders. InitSummaryTabs
// stores a page number in each tab, ShowSelectedSummaryPage reads it back, and ShowSummaryPage
// finds the builder for it in this table. Rows carry an item value that is nonzero only for
// separators, which FillSummarySeparators uses later to draw the dashes. LoadShowSettingTable has
// to run before keyed rows are added, or their labels come out empty. The image list attached by
// InitSummaryList is taken back and destroyed by ReleaseSummaryList.
const SummaryPage kSummaryPages[SUMMARY_PAGES] = {
    {1, "Prop_Basic", g_DispSummaryBasics, BuildBasicsSummary},
    {2, "Prop_Layout", g_DispSummaryLayout, BuildLayoutSummary},
    {3, "Prop_Finisher", g_DispSummaryFinish, BuildFinishSummary},
    {4, "Prop_CoverPage", g_DispSummaryCover, BuildCoverSummary},
    {5, "Prop_WatermarksForms", g_DispSummaryOverlay, BuildOverlaySummary},
    {6, "Prop_Quality", g_DispSummaryQuality, BuildQualitySummary},
    {7, "Prop_Other", g_DispPropertyOther, BuildOtherSummary},
};

namespace {

// Starting widths in pixels; the third column gets what is left of the client width.
constexpr int kItemColumnCx = 150;
constexpr int kValueColumnCx = 100;

// Which column texts come from which display string of the dialog's table.
const char* const kColumnKeys[3] = {"EditEasy_Control", "EditEasy_Value1", "EditEasy_Value2"};

// Probes column indexes from 0 until the control refuses one; the first refused index is the
// count.
int column_count(HWND hList)
{
    int n = 0;
    for (;; ++n) {
        LVCOLUMNW c{};
        c.mask = LVCF_WIDTH;
        if (!SendMessageW(hList, LVM_GETCOLUMNW, WPARAM(n), LPARAM(&c))) return n;
    }
}

// Gives 1 for a separator and 0 for an ordinary row. A failed read also gives 0, so it is treated
// as an ordinary row.
LPARAM row_data(HWND hList, int i)
{
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    return SendMessageW(hList, LVM_GETITEMW, 0, LPARAM(&it)) ? it.lParam : 0;
}

// Returns the index the control gave the new row, or -1 on failure. The const_cast is sound
// because an insertion only reads the text.
int insert_row(HWND hList, LPCWSTR pszLabel, int nImage, int nIndent, LPARAM data, int nPos)
{
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
    it.iItem = nPos;
    it.pszText = const_cast<LPWSTR>(pszLabel);
    it.iImage = nImage;
    it.iIndent = nIndent;
    it.lParam = data;
    return int(SendMessageW(hList, LVM_INSERTITEMW, 0, LPARAM(&it)));
}

}  // namespace

// When the path cannot be built, the old table is dropped too, so labels from an earlier load do
// not linger.
void LoadShowSettingTable()
{
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(g_Framework.hInstance, u"VARNEL_D.WRX", path, MAX_PATH)) {
        FreeShowSettingTable();
        return;
    }
    LoadShowSettingTableFromPath(path);
}

// The output buffer must hold SUMMARY_TEXT_CCH characters. It becomes an empty string when the
// table, the key or a matching row is missing, and longer texts are cut to fit.
void GetDispTextNoMnemonic(const DispString* pTable, LPCSTR pszKey, LPWSTR pszOut)
{
    if (!pszOut) return;
    pszOut[0] = 0;
    if (!pTable || !pszKey) return;
    for (const DispString* r = pTable; r->key[0]; ++r) {
        // A key may fill its field without a terminator, so the copy has one extra zero byte.
        char key[DISPSTR_KEY_CB + 1] = {};
        std::memcpy(key, r->key, DISPSTR_KEY_CB);
        if (!devmodel::EqualNoCase(key, pszKey)) continue;
        int o = 0;
        // "&Basic" gives "Basic", and "R&&D" gives "R&D", because the skip lands on the second
        // ampersand and copies it. An ampersand at the very end marks nothing and is kept.
        for (int i = 0; i < DISPSTR_TEXT_CCH && r->text[i] && o < SUMMARY_TEXT_CCH - 1; ++i) {
            // An ampersand marks the next character; that character stays, the mark goes.
            if (r->text[i] == u'&' && i + 1 < DISPSTR_TEXT_CCH && r->text[i + 1]) ++i;
            pszOut[o++] = r->text[i];
        }
        pszOut[o] = 0;
        return;
    }
}

void InitSummaryTabs(HWND hTab)
{
    for (int i = 0; i < SUMMARY_PAGES; ++i) {
        WCHAR text[SUMMARY_TEXT_CCH];
        GetDispTextNoMnemonic(kSummaryPages[i].pTable, kSummaryPages[i].pszTabKey, text);
        TCITEMW t{};
        t.mask = TCIF_TEXT | TCIF_PARAM;
        t.pszText = text;
        // The page number travels with the tab, so the selection is resolved by number and not by
        // tab position.
        t.lParam = kSummaryPages[i].nPage;
        SendMessageW(hTab, TCM_INSERTITEMW, WPARAM(i), LPARAM(&t));
    }
}

void InitSummaryList(HWND hList)
{
    RECT rc{};
    GetClientRect(hList, &rc);
    // A client width of 400 leaves 150 for the last column; one of 200 would leave -50, which
    // becomes 0.
    const int rest = int(rc.right - rc.left) - (kItemColumnCx + kValueColumnCx);
    const int widths[3] = {kItemColumnCx, kValueColumnCx, rest > 0 ? rest : 0};
    for (int c = 0; c < 3; ++c) {
        WCHAR caption[DISPSTR_OUT_CCH] = {};
        GetDispStringByKey(g_DispEditEasySet, kColumnKeys[c], caption);
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        col.pszText = caption;
        col.cx = widths[c];
        col.iSubItem = c;
        SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(c), LPARAM(&col));
    }
    SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(CreateStateImageList()));
    SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

// Call this while the list window still exists. Setting a null image list returns the previous
// one, so a second call gets null and destroys nothing.
void ReleaseSummaryList(HWND hList)
{
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, 0));
    if (images) ImageList_Destroy(images);
}

// The checked value only matters for check rows; other rows carry no check image. A key without a
// label still gets its row, with empty text.
int AddSummaryRow(HWND hList, LPCSTR pszKey, int nIndent, BOOL bIsCheck, LONG nChecked, int nPos)
{
    WCHAR label[SUMMARY_TEXT_CCH];
    GetShowSettingText(pszKey, label);
    const int image = !bIsCheck ? SUMMARY_IMAGE_NONE : nChecked ? SUMMARY_IMAGE_CHECKED : SUMMARY_IMAGE_UNCHECKED;
    return insert_row(hList, label, image, nIndent, 0, nPos);
}

int AddSummaryTextRow(HWND hList, LPCWSTR pszLabel, int nIndent, int nPos)
{
    return insert_row(hList, pszLabel ? pszLabel : u"", SUMMARY_IMAGE_NONE, nIndent, 0, nPos);
}

// The item value 1 is the mark that row_data later recognises as a separator.
int AddSummarySeparator(HWND hList, int nPos) { return insert_row(hList, u"", SUMMARY_IMAGE_NONE, 0, 1, nPos); }

// Negative rows are ignored, so the result of a failed insertion can be passed in directly.
void SetSummaryCell(HWND hList, int nRow, int nColumn, LPCWSTR pszText)
{
    if (nRow < 0 || !pszText) return;
    LVITEMW it{};
    it.iSubItem = nColumn;
    it.pszText = const_cast<LPWSTR>(pszText);
    SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(nRow), LPARAM(&it));
}

// Works column by column once the rows are in place. Dashes go only into columns that hold some
// text, so an unused value column stays blank.
void FillSummarySeparators(HWND hList)
{
    WCHAR dashes[SUMMARY_SEPARATOR_CCH + 1];
    for (int i = 0; i < SUMMARY_SEPARATOR_CCH; ++i) dashes[i] = u'-';
    dashes[SUMMARY_SEPARATOR_CCH] = 0;
    const int rows = int(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
    const int columns = column_count(hList);
    for (int c = 0; c < columns; ++c) {
        bool separator = false, text = false;
        for (int i = 0; i < rows && !(separator && text); ++i) {
            // The buffer starts empty for every row; otherwise text from an earlier row could
            // count as this row's.
            WCHAR buf[SUMMARY_TEXT_CCH] = {};
            LVITEMW it{};
            it.iSubItem = c;
            it.pszText = buf;
            it.cchTextMax = SUMMARY_TEXT_CCH;
            SendMessageW(hList, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&it));
            if (row_data(hList, i)) separator = true;
            if (buf[0]) text = true;
        }
        if (!separator || !text) continue;
        for (int i = 0; i < rows; ++i)
            if (row_data(hList, i)) SetSummaryCell(hList, i, c, dashes);
    }
}

// Fits columns to both cells and captions, so it belongs after the rows and dashes are written.
void AutoSizeSummaryColumns(HWND hList)
{
    const int columns = column_count(hList);
    for (int c = 0; c < columns; ++c)
        SendMessageW(hList, LVM_SETCOLUMNWIDTH, WPARAM(c), MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}

// A missing set, missing private settings or an unknown page number leaves the list as it is.
void ShowSummaryPage(PageContext ctx, HWND hList, const SettingSet* pSet, LONG nPage)
{
    if (!pSet || !pSet->pPrivate) return;
    for (const SummaryPage& p : kSummaryPages)
        if (p.nPage == nPage) {
            p.pfnBuild(ctx, hList, pSet);
            return;
        }
}

void ShowSelectedSummaryPage(PageContext ctx, HWND hTab, HWND hList, const SettingSet* pSet)
{
    const int sel = int(SendMessageW(hTab, TCM_GETCURSEL, 0, 0));
    // The tab control reports -1 when no tab is selected.
    if (sel < 0) return;
    TCITEMW t{};
    t.mask = TCIF_PARAM;
    if (!SendMessageW(hTab, TCM_GETITEMW, WPARAM(sel), LPARAM(&t))) return;
    ShowSummaryPage(ctx, hList, pSet, LONG(t.lParam));
}
