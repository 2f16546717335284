// The Default Paper Setting dialog with its per-tray and Auto-tray pages, run from their VARNEL_S
// templates over a sheet of an installed queue with the sample model attached, its switches set per
// case: the two variants, the tabs and the bind mode, the weight units, the envelope fusing unit,
// the colour names and a sheet without permission.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "common/device_options.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/ui_device_model.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/dialogs/paper/tray_list.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/security_fixture.h"
#include "dproc/sheet_page_fixture.h"
#include "common/wrx_files.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

constexpr const WCHAR* kQueue = u"Default Paper";
// Values of nDefaultSource. SetUp gives 257 and 258 to the first two tray records, so kTray1 is
// list row 0 and kTray2 is row 1.
constexpr SHORT kAuto = 7, kTray1 = 257, kTray2 = 258;
// These are the stored values, not combo positions: choosing position 1 in the unit combo stores
// 6.
constexpr int kUnitGsm = 0, kUnitBook = 6;   // the sample's two document units

using Look = std::function<void(HWND)>;
// Adapts the script's plain function pointer to a lambda. The fixture owns the Look behind pv,
// which has to live until the script step has run.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

// IsWindowVisible also looks at the parents, so a control on a hidden page counts as not visible
// whatever its own style. A missing control gives false too.
bool visible(HWND w, int id) { return IsWindowVisible(GetDlgItem(w, id)) != FALSE; }
bool enabled(HWND w, int id) { return IsWindowEnabled(GetDlgItem(w, id)) != FALSE; }
int cur_sel(HWND w, int id) { return int(SendMessageW(GetDlgItem(w, id), CB_GETCURSEL, 0, 0)); }
// Page 0 is the per-tray page and page 1 the Auto page, the same order as the tabs.
HWND page(HWND frame, int i) { return GetTabPageWindow(GetDlgItem(frame, IDC_DEFAULT_PAPER_TAB), i); }
int current_tab(HWND frame) { return int(SendMessageW(GetDlgItem(frame, IDC_DEFAULT_PAPER_TAB), TCM_GETCURSEL, 0, 0)); }
std::u16string text(HWND w, int id)
{
    WCHAR sz[200] = {};
    GetDlgItemTextW(w, id, sz, 200);
    return sz;
}
std::u16string cell(HWND w, int row, int col)
{
    WCHAR sz[160] = {};
    LVITEMW it{};
    it.iSubItem = col;
    it.pszText = sz;
    it.cchTextMax = 160;
    // The row travels in wParam, while the column, buffer and buffer size are in the item.
    SendMessageW(GetDlgItem(w, 1848), LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&it));
    return sz;
}
// A record's colour name, read whole: the packed record may sit unaligned.
std::u16string colour_name(const PTInfo& rec)
{
    // One character more than the field, so a name that fills all 128 places still ends in a zero.
    WCHAR name[129] = {};
    std::memcpy(name, rec.tcPaperColorName, 128 * sizeof(WCHAR));
    return name;
}
// The text the weight combo draws for item i, as its owner draw names it.
std::u16string weight_item(HWND w, int i)
{
    WCHAR sz[64] = {};
    SendMessageW(GetDlgItem(w, 1086), CB_GETLBTEXT, WPARAM(i), LPARAM(sz));
    return sz;
}

// Each test first queues script steps and then calls open(), which returns once a step has closed
// the dialog. The checks inside the lambdas therefore run during open(), on the document that the
// dialog is editing.
class DefaultPaperDlg : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // Tests switch variants by writing to the global device model, so a copy is kept for
        // TearDown. It is a shallow copy: tables reached through its pointers are not covered, and
        // a test that edits one must restore it itself.
        savedModel = *pUiDeviceModel;
        savedDefs = g_pDeviceOptionDef;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()));
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all));
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // Points into the sheet itself, so the sheet must stay at one address; the unique_ptr sees
        // to that. It must come after the memset, which would clear it.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        sheet->bPermitted = TRUE;
        psp.pszTemplate = MAKEINTRESOURCEW(100);
        // doc(), dev() and work() find the sheet through psp, so they can be used only from here
        // on.
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        doc() = BuiltInDefaultOEMDev;
        dev() = BuiltInDefaultDevOption;
        const char* keys[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayManual"};
        const LONG codes[] = {257, 258, 259, 260, 4};
        for (int i = 0; i < 5; ++i) {
            PTInfo& p = doc().PTInfoEach[i];
            // The whole key field is cleared first because strcpy leaves the bytes behind its
            // terminator as they were.
            std::memset(p.szKey, 0, sizeof p.szKey);
            std::strcpy(p.szKey, keys[i]);
            p.nValue = codes[i];
            p.nPaperType2 = 1;
            p.nPaperWeight = 1;
            p.nPaperWeightUnit = kUnitGsm;
            p.nPaperColor = 1;
            p.nPaperPrePunched = 0;
        }
        doc().PTInfoAuto.nPaperType2 = 1;
        doc().PTInfoAuto.nPaperWeight = 1;
        doc().nDefaultSource = kTray1;
        doc().nMediaType = 1;
        doc().nWeightUnitDoc = kUnitGsm;
        // The envelope fusing unit as the only device option, not installed.
        securitytest::AddOptionRows(fusing, {"DisOpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit"});
        std::memset(defs, 0, sizeof defs);
        securitytest::SetOptionDef(defs[0], "OpEnvelopeFusingUnit", fusing.data());
        // The global now points at a member of this fixture, so TearDown must set it back before
        // the object goes away.
        g_pDeviceOptionDef = defs;
        // The index picks a row of the option: 0 is the "Dis" row, not installed, and 1 the "Ena"
        // row.
        dev().dwDeviceOptionIndex[0] = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        g_pDeviceOptionDef = savedDefs;
        // The dialog's state is global and would otherwise carry its mode and saved tray into the
        // next test.
        paperdlg::g_PaperDlgState = {};
        PlatResetScript();
        PlatResetMessageBoxes();
        // gtest runs TearDown even after a failed ASSERT in SetUp, so the printer may not have
        // been opened.
        if (h) ClosePrinter(h);
    }
    OEMDEV& doc() { return *GetSheetDocDMode(&psp); }
    DevOption& dev() { return *GetSheetDevOption(&psp); }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }
    // Must run before open(), as the templates and controls are picked from these switches. A
    // defaultKind of 1 gives one weight unit for the document, on the frame; 2 gives a unit combo
    // on each page, provided units is on.
    void variant(LONG defaultKind, LONG mediaKind = 1, LONG units = 1)
    {
        pUiDeviceModel->nDlg_DefaultMediaType = defaultKind;
        pUiDeviceModel->nDlg_MediaType = mediaKind;
        pUiDeviceModel->bMediaType_WeightUnit = units;
        pUiDeviceModel->bMediaWeight = pUiDeviceModel->bMediaColor = pUiDeviceModel->bMediaPrePunched = 1;
    }
    void colour_names() { variant(2, 4), pUiDeviceModel->bPaperColorName = 1; }
    // Makes the script wait for the dialog by its title and queues the first check. Further steps
    // added with look() or PlatScriptSelect run after it, in the order they were queued.
    void on_frame(Look f)
    {
        PlatScriptOnDialog(0, u"Default Paper Setting");
        look(std::move(f));
    }
    void look(Look f)
    {
        // The script keeps a raw pointer to the Look. Holding each one in its own allocation keeps
        // that address valid when the vector grows.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    INT_PTR open() { return OpenDefaultPaperSettingDlg(nullptr, &psp); }

    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
    DeviceOptionDef* savedDefs = nullptr;
    // The option definition refers to this vector's data, so no rows may be added after SetUp has
    // passed data() on.
    std::vector<PlainOptionItem> fusing;
    DeviceOptionDef defs[2];
};

TEST_F(DefaultPaperDlg, VariantsPickTemplatesPagesAndUnitControls)
{
    // With units off, neither the frame nor the pages show a unit combo; defaultKind still decides
    // which per-tray template is used.
    struct Case {
        const char* what;
        LONG defaultKind, units;
        bool frameUnit, pageUnit;   // unit combo shown on the frame / on each page
        int trayMark;               // a control only the variant's per-tray page has
    } kCases[] = {
        {"one unit for the document", 1, 1, true, false, 1015},
        {"a unit per tray", 2, 1, false, true, 13811},
        {"no weight units", 2, 0, false, false, 13811},
        {"no weight units, one kind", 1, 0, false, false, 1015},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        variant(c.defaultKind, 1, c.units);
        // Clears what an earlier round may have left, so a step that never ran cannot act on this
        // round's dialog.
        PlatResetScript();
        on_frame([&](HWND d) {
            // The frame combo is missing altogether when the units are per tray, but only hidden
            // when the model has no units.
            EXPECT_EQ(GetDlgItem(d, 3253) != nullptr, c.defaultKind == 1);
            EXPECT_EQ(visible(d, 3253), c.frameUnit);
            EXPECT_EQ(visible(d, 3254), c.frameUnit);
            ASSERT_TRUE(page(d, 0) && page(d, 1));
            EXPECT_TRUE(GetDlgItem(page(d, 0), c.trayMark)) << "the variant's per-tray page";
            EXPECT_TRUE(GetDlgItem(page(d, 0), 1848));
            EXPECT_FALSE(GetDlgItem(page(d, 1), 1848)) << "the Auto page has no tray list";
            // The Auto page is out of sight: its own flag says whether the combo shows.
            for (int i : {0, 1}) {
                const HWND u = GetDlgItem(page(d, i), 3253);
                EXPECT_EQ(u && (GetWindowLongW(u, GWL_STYLE) & WS_VISIBLE), c.pageUnit) << "page " << i;
            }
            if (c.frameUnit) {
                EXPECT_EQ(text(d, 3254), u"Paper weight (g/m2)");
            }
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(), IDCANCEL);
        // Checks inside a step that never ran would go unnoticed, so the script must be empty at
        // the end.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

TEST_F(DefaultPaperDlg, TabsSetTheBindModeAndTheTray)
{
    variant(1);
    struct Case {
        LONG startTab;
        int shown;
        LONG mode;
        SHORT source;   // nDefaultSource while the first page is shown
    } kCases[] = {{0, 0, paperdlg::PDM_TRAY, kTray2}, {1, 1, paperdlg::PDM_AUTO_TRAY, kAuto}};
    // Both rounds start from Tray 2 and go to the other tab. Starting on the Auto tab, the source
    // becomes 7 at once while 258 is kept aside, and returning to the per-tray page brings 258
    // back.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.startTab);
        doc().nDefaultSource = kTray2;
        work().nDefaultPaperTab = c.startTab;
        PlatResetScript();
        on_frame([&](HWND d) {
            EXPECT_EQ(current_tab(d), c.shown);
            EXPECT_TRUE(IsWindowVisible(page(d, c.shown)));
            EXPECT_FALSE(IsWindowVisible(page(d, 1 - c.shown)));
            EXPECT_EQ(paperdlg::g_PaperDlgState.nMode, c.mode) << "from the start";
            EXPECT_EQ(+doc().nDefaultSource, c.source);
            EXPECT_EQ(paperdlg::g_PaperDlgState.nSavedTray, kTray2);
        });
        // Selects the tab as a user would, so the page change and the bind mode go through the
        // dialog's own handling.
        PlatScriptSelect(IDC_DEFAULT_PAPER_TAB, 1 - c.shown);
        look([&](HWND d) {
            EXPECT_EQ(current_tab(d), 1 - c.shown);
            EXPECT_TRUE(IsWindowVisible(page(d, 1 - c.shown)));
            EXPECT_FALSE(IsWindowVisible(page(d, c.shown)));
            EXPECT_EQ(paperdlg::g_PaperDlgState.nMode, c.shown ? paperdlg::PDM_TRAY : paperdlg::PDM_AUTO_TRAY);
            EXPECT_EQ(+doc().nDefaultSource, c.shown ? kTray2 : kAuto) << "the per-tray page re-derives its tray";
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(), IDOK);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(+doc().nDefaultSource, kTray2) << "the opener puts the tray back";
    }
}

TEST_F(DefaultPaperDlg, DocumentUnitChangeNamesWeightsAndCancelRestoresIt)
{
    // Weight value 1, set for the trays in SetUp, is the first combo item. Column 2 of the tray
    // list shows the same text, so both places are compared after a unit change.
    variant(1);
    on_frame([&](HWND d) {
        EXPECT_EQ(weight_item(page(d, 0), 0), u"Normal (81-91)");
        EXPECT_EQ(cell(page(d, 0), 0, 2), u"Normal (81-91)");
    });
    PlatScriptSelect(3253, 1);   // lb (book)
    look([&](HWND d) {
        EXPECT_EQ(+doc().nWeightUnitDoc, kUnitBook);
        EXPECT_EQ(text(d, 3254), u"Paper weight (lb, book)");
        EXPECT_EQ(weight_item(page(d, 0), 0), u"Normal (55-61 lb book)") << "the page refilled its weights";
        EXPECT_EQ(cell(page(d, 0), 0, 2), u"Normal (55-61 lb book)");
    });
    PlatScriptSelect(IDC_DEFAULT_PAPER_TAB, 1);
    // The change goes to the current page only. The next unit change also happens while the Auto
    // page is shown, so the tray rows are brought up to date when the first tab is chosen again.
    PlatScriptSelect(3253, 0);   // told to the Auto page, now the current one
    look([&](HWND d) {
        EXPECT_EQ(+doc().nWeightUnitDoc, kUnitGsm);
        EXPECT_EQ(weight_item(page(d, 1), 1), u"Heavy 1 (92-130)");
    });
    PlatScriptSelect(3253, 1);
    look([&](HWND d) { EXPECT_EQ(weight_item(page(d, 1), 1), u"Heavy 1 (62-88 lb book)"); });
    PlatScriptSelect(IDC_DEFAULT_PAPER_TAB, 0);
    look([&](HWND d) { EXPECT_EQ(cell(page(d, 0), 0, 2), u"Normal (55-61 lb book)") << "rows refreshed on return"; });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(), IDCANCEL);
    // Several changes were made and the last left the book unit in place, so Cancel must return to
    // the unit at opening and not just undo one step.
    EXPECT_EQ(+doc().nWeightUnitDoc, kUnitGsm);
}

TEST_F(DefaultPaperDlg, UnitChangeReachesTheSheetBeforeOk)
{
    variant(1);
    // Gives the sheet a current preset, so that a real change has a preset state to reset. Both
    // objects live on this stack frame.
    EasySetPreset preset{};
    EasySetList list{};
    list.pCurrent = &preset;
    work().pEasySetList = &list;
    doc().byEasySetState = 1;
    on_frame([&](HWND) {});
    // Choosing the entry already selected must have no effect; otherwise merely touching the combo
    // would drop the preset.
    PlatScriptSelect(3253, 0);   // the unit it has: nothing to tell
    look([&](HWND) { EXPECT_EQ(+doc().byEasySetState, 1); });
    PlatScriptSelect(3253, 1);
    look([&](HWND) { EXPECT_EQ(+doc().byEasySetState, EASYSET_STATE_NONE) << "at once, before OK"; });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(), IDCANCEL);
    EXPECT_EQ(+doc().nWeightUnitDoc, kUnitGsm) << "Cancel still brings the old unit back";
    // The work area must not keep a pointer to the local list once this test returns.
    work().pEasySetList = nullptr;
}

TEST_F(DefaultPaperDlg, EnvelopeFusingUnitDecidesEnvelopeTypesAtOpening)
{
    colour_names();
    // The conversion runs both ways: with the unit installed 256 becomes 270, and without it 270
    // becomes 256. Type 1 is the control that must stay as it is.
    struct Case {
        DWORD installed;
        SHORT before, after;
    } kCases[] = {
        {1, 256, 270}, {0, 270, 256},
        // Only envelopes change kind: plain paper stays plain with or without the unit.
        {1, 1, 1}, {0, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.installed << " " << c.before);
        dev().dwDeviceOptionIndex[0] = c.installed;
        doc().PTInfoAuto.nPaperType2 = c.before;
        for (PTInfo& p : doc().PTInfoEach) p.nPaperType2 = c.before;
        PlatResetScript();
        on_frame([&](HWND) {
            EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, c.after);
            // All 17 tray records are converted, not only the five that SetUp gave a key.
            for (int n = 0; n < 17; ++n) EXPECT_EQ(+doc().PTInfoEach[n].nPaperType2, c.after) << n;
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(), IDOK);
    }
}

TEST_F(DefaultPaperDlg, TrayUnitsColourNamesAndTheMediaTypeOfThePageTray)
{
    colour_names();
    // The list opens with the row of the document's tray selected, here row 1. That tray also
    // decides below whether a type change reaches nMediaType.
    doc().nDefaultSource = kTray2;
    on_frame([&](HWND d) {
        const HWND p = page(d, 0);
        EXPECT_EQ(SendMessageW(GetDlgItem(p, 1848), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
        EXPECT_EQ(weight_item(p, 0), u"Normal (81-91)");
    });
    PlatScriptSelect(3253, 1);   // Tray 2 weighs in lb (book)
    look([&](HWND d) {
        const HWND p = page(d, 0);
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperWeightUnit, kUnitBook);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperWeightUnit, kUnitGsm);
        EXPECT_EQ(cell(p, 1, 2), u"Normal (55-61 lb book)");
        EXPECT_EQ(cell(p, 0, 2), u"Normal (81-91)") << "another row keeps its unit";
        // Unlike the document's unit, a tray's unit leaves the texts in the weight combo alone and
        // changes only that tray's row.
        EXPECT_EQ(weight_item(p, 0), u"Normal (81-91)") << "the combo is not refilled";
    });
    // Position 4 stores type 5, in the record of Tray 2 and in the document, since Tray 2 is the
    // source.
    PlatScriptSelect(1003, 4);   // the page's own tray: the document's type follows
    look([&](HWND) {
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 5);
        EXPECT_EQ(+doc().nMediaType, 5);
    });
    // Moves to Tray 1 while the document's source stays Tray 2. Position 1 then stores type 2 in
    // Tray 1's record alone, and nMediaType stays 5.
    PlatScriptSelect(1848, 0);
    PlatScriptSelect(1003, 1);   // another tray: it does not
    look([&](HWND) {
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 2);
        EXPECT_EQ(+doc().nMediaType, 5);
    });
    PlatScriptType(13811, u"Sky blue");
    look([&](HWND d) {
        EXPECT_EQ(colour_name(doc().PTInfoEach[0]), u"Sky blue");
        EXPECT_EQ(cell(page(d, 0), 0, 4), u"Sky blue");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

// Whether row `row`'s colour-name cell (column 4) is drawn with any pixel of the colour.
bool name_cell_has(HWND list, int row, COLORREF colour)
{
    // Finds where column 4 starts by adding the widths of columns 0 to 3. A width of 0 marks the
    // end of the columns, so the loop needs no count.
    int x = 0, width = 0;
    for (int c = 0;; ++c) {
        const int w = int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
        if (w <= 0) break;
        if (c < 4) x += w;
        if (c == 4) width = w;
    }
    constexpr int kHeight = 18;
    HDC dc = CreateCompatibleDC(nullptr);
    // 32 bits per pixel keep the drawn colours exact, so GetPixel can be compared with a system
    // colour directly.
    HBITMAP bmp = CreateBitmap(x + width, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    // The item is drawn by calling the drawing function straight into a bitmap, with the structure
    // an owner-drawn list would pass. This way the pixels do not depend on the window being
    // painted.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = 1848;
    dis.itemID = UINT(row);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = list;
    dis.hDC = dc;
    dis.rcItem = {0, 0, x + width, kHeight};
    // The colours are judged from the document, which is reached through the context of the page
    // that holds the list.
    mediadlg::DrawTrayMediaItem(&dis, GetSheetDocDMode(GetPageContext(GetParent(list))));
    bool found = false;
    for (int j = 0; j < kHeight && !found; ++j)
        for (int i = x; i < x + width && !found; ++i) found = GetPixel(dc, i, j) == colour;
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return found;
}

TEST_F(DefaultPaperDlg, ColourNameCellIsGreyUnlessTheColourIsTheUsersOwn)
{
    colour_names();
    // The sample's second colour stands for the user's own colour here.
    OptionItem* own = const_cast<OptionItem*>(NextOptionItem(pUiDeviceModel->pMediaColor));
    char key[32];
    std::memcpy(key, own->key, sizeof key);
    std::memset(own->key, 0, sizeof own->key);
    std::strcpy(own->key, "UserDefineColor");
    const SHORT ownValue = SHORT(own->value);
    // Both rows get the same name and differ only in colour, so a difference in drawing can come
    // only from the colour's key.
    doc().PTInfoEach[0].nPaperColor = 1;
    doc().PTInfoEach[1].nPaperColor = ownValue;
    for (int n : {0, 1}) {
        const WCHAR name[] = u"Sea green";
        std::memcpy(doc().PTInfoEach[n].tcPaperColorName, name, sizeof name);
    }
    on_frame([&](HWND d) {
        HWND list = GetDlgItem(page(d, 0), 1848);
        EXPECT_EQ(cell(page(d, 0), 0, 4), u"Sea green");
        EXPECT_TRUE(name_cell_has(list, 0, GetSysColor(COLOR_GRAYTEXT))) << "a colour of the model's list";
        EXPECT_FALSE(name_cell_has(list, 1, GetSysColor(COLOR_GRAYTEXT))) << "the user's own colour";
        // Finding the normal text colour shows that the name was really drawn; the missing grey
        // alone would also fit an empty cell.
        EXPECT_TRUE(name_cell_has(list, 1, GetSysColor(COLOR_WINDOWTEXT)));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(), IDCANCEL);
    std::memcpy(own->key, key, sizeof key);
}

TEST_F(DefaultPaperDlg, DevStatusCopyTakesUnitsAndColourNames)
{
    colour_names();
    DevOption& d = dev();
    // Device settings are matched to trays by key, so this entry supplies the data for the tray in
    // row 0.
    std::strcpy(d.TraySetting[0].szTrayKey, "InTray1");
    d.TraySetting[0].nPaperType = 3;
    d.TraySetting[0].nPaperWeight = 2;
    d.TraySetting[0].nWeightUnit = BYTE(kUnitBook);
    d.TraySetting[0].nPaperColor = -1;
    d.TraySetting[0].nPaperPrePunched = 255;
    for (int i = 0; i < 128; ++i) d.TraySetting[0].szMediaColorName[i] = u'x';   // unterminated
    on_frame([&](HWND) {});
    PlatScriptClick(1899);
    look([&](HWND w) {
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 3);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperWeight, 2);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperWeightUnit, kUnitBook);
        WCHAR name[128];
        std::memcpy(name, doc().PTInfoEach[0].tcPaperColorName, sizeof name);
        // The source has 128 characters and no terminator. The copy keeps 127 and uses the last
        // place for the zero.
        EXPECT_EQ(std::u16string(name, name + 127), std::u16string(127, u'x'));
        EXPECT_EQ(name[127], 0) << "a full name is cut within its field";
        // Weight 2 is the second class, Heavy 1, and the text uses the book unit copied with it,
        // so the row was refreshed with both.
        EXPECT_EQ(cell(page(w, 0), 0, 2), u"Heavy 1 (62-88 lb book)");
        EXPECT_EQ(cur_sel(page(w, 0), 3253), 1) << "the current row's unit is shown";
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(), IDCANCEL);
    // The copy changed the document straight away, so Cancel has to restore the tray records as
    // well as the unit.
    EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 1);
}

TEST_F(DefaultPaperDlg, AutoPageChecksWhenItsTrayIsCurrentAndTakesNoHiddenName)
{
    variant(2, 2);   // no colour names
    doc().nDefaultSource = kTray1;
    on_frame([&](HWND d) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page(d, 1), 13817)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page(d, 1), 13810)));
        // Text set from code still needs the change notice, so EN_CHANGE is sent by hand to reach
        // the handler with the field hidden.
        SetDlgItemTextW(page(d, 1), 13817, u"Hidden");
        SendMessageW(page(d, 1), WM_COMMAND, MAKEWPARAM(13817, EN_CHANGE), LPARAM(GetDlgItem(page(d, 1), 13817)));
        EXPECT_EQ(colour_name(doc().PTInfoAuto), u"") << "a hidden field takes nothing";
    });
    // Showing the Auto page makes 7 the current source. The type chosen next is therefore that of
    // the document's tray and reaches nMediaType, while the tray in use before comes back on
    // closing.
    PlatScriptSelect(IDC_DEFAULT_PAPER_TAB, 1);
    PlatScriptSelect(1003, 1);   // Auto tray: the document's type follows
    look([&](HWND) {
        EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, 2);
        EXPECT_EQ(+doc().nMediaType, 2);
        EXPECT_EQ(+doc().nDefaultSource, kAuto);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(), IDOK);
    EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, 2);
    EXPECT_EQ(+doc().nDefaultSource, kTray1);
}

// Without the device report the frame closes up its space. The document's weight unit stays where the user
// sees it, inside the frame above the tabs, and is still changed there; a model without units gives the tabs
// the report's place.
TEST_F(DefaultPaperDlg, WithoutDeviceStatusTheFrameClosesUpTheReport)
{
    // All rectangles are in screen coordinates. They are compared as distances from the frame's
    // top, because the frame may open at another position in the second round.
    struct Seen {
        RECT client, frame, tab, unit, report;
    };
    for (LONG units : {1, 0}) {
        SCOPED_TRACE(units ? "one unit for the document" : "no weight units");
        variant(1, 1, units);
        Seen with{}, without{};
        for (LONG devStatus : {1, 0}) {
            pUiDeviceModel->bDlg_MediaType_DevStatus = devStatus;
            Seen& s = devStatus ? with : without;
            // OK keeps a changed unit, so each round has to start from the same one.
            doc().nWeightUnitDoc = kUnitGsm;
            PlatResetScript();
            on_frame([&](HWND d) {
                GetClientRect(d, &s.client);
                // Converts the client rectangle to screen coordinates; the 2 treats the RECT as
                // its two corner points.
                MapWindowPoints(d, nullptr, reinterpret_cast<POINT*>(&s.client), 2);
                GetWindowRect(d, &s.frame);
                GetWindowRect(GetDlgItem(d, IDC_DEFAULT_PAPER_TAB), &s.tab);
                GetWindowRect(GetDlgItem(d, 3253), &s.unit);
                GetWindowRect(GetDlgItem(d, 1845), &s.report);
                EXPECT_EQ(visible(d, 1844), devStatus != 0);
                EXPECT_EQ(visible(d, 1845), devStatus != 0);
                EXPECT_EQ(visible(page(d, 0), 1899), devStatus != 0) << "no copy from the device either";
                EXPECT_EQ(visible(d, 3253), units != 0);
            });
            // The unit is changed only in the closed-up layout, to show that the moved combo still
            // works there.
            if (units && !devStatus) PlatScriptSelect(3253, 1);
            PlatScriptClose(IDOK);
            EXPECT_EQ(open(), IDOK);
            EXPECT_EQ(+doc().nWeightUnitDoc, units && !devStatus ? kUnitBook : kUnitGsm);
        }
        // The tabs' upward move is the height gained. The frame must shrink by exactly this much,
        // so nothing is cut off at the bottom and no gap remains.
        const int dy = with.tab.top - without.tab.top;
        EXPECT_GT(dy, 0);
        EXPECT_EQ((with.frame.bottom - with.frame.top) - (without.frame.bottom - without.frame.top), dy);
        if (units) {
            // The unit row takes the report's place: inside the client area, above the tabs as before.
            EXPECT_EQ(without.unit.top - without.frame.top, with.report.top - with.frame.top);
            EXPECT_GE(without.unit.top, without.client.top);
            EXPECT_EQ(without.tab.top - without.unit.top, with.tab.top - with.unit.top);
        } else {
            EXPECT_EQ(without.tab.top - without.frame.top, with.report.top - with.frame.top) << "the tabs take the report's place";
        }
    }
}

TEST_F(DefaultPaperDlg, WithoutPermissionTheFrameAndTheShownPageAreLocked)
{
    variant(1);
    // Without permission the settings are locked, but OK stays usable so the dialog can still be
    // closed that way.
    sheet->bPermitted = FALSE;
    on_frame([&](HWND d) {
        for (int id : {IDC_DEFAULT_PAPER_TAB, 1845, 3253}) EXPECT_FALSE(enabled(d, id)) << id;
        const HWND p = page(d, 0);
        EXPECT_TRUE(IsWindowVisible(p)) << "the current page stays shown";
        for (int id : {1003, 1086, 1091, 1094, 1899}) EXPECT_FALSE(enabled(p, id)) << id;
        EXPECT_TRUE(enabled(d, IDOK));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(), IDOK);
}

TEST_F(DefaultPaperDlg, UnitValuesOutsideTheListSelectNothingAndNamePlainly)
{
    variant(2);
    // Neither 99 nor -3 is a unit of the sample. The combo then has no selection, -1, and the row
    // shows the same text as for g/m2 instead of failing.
    for (PTInfo& p : doc().PTInfoEach) p.nPaperWeightUnit = 99;
    doc().PTInfoAuto.nPaperWeightUnit = -3;
    on_frame([&](HWND d) {
        EXPECT_EQ(cur_sel(page(d, 0), 3253), -1);
        EXPECT_EQ(cur_sel(page(d, 1), 3253), -1);
        EXPECT_EQ(cell(page(d, 0), 0, 2), u"Normal (81-91)");
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(), IDCANCEL);
}

// The engine's refusal of the book unit, from a rule file compiled here. The frame checks with the
// context of its opener; a page whose template binds control 3253 opens it here.
class DefaultPaperDlgRuleFile : public DefaultPaperDlg {
protected:
    // The steps that replace the rules come after the base SetUp, which prepares the sheet and the
    // document that this method changes further.
    void SetUp() override
    {
        DefaultPaperDlg::SetUp();
        psp.pszTemplate = MAKEINTRESOURCEW(3151);
        // The index in use is remembered before anything is replaced, because TearDown has to
        // rebuild it from the original rules.
        originalRule = IndexedRule(0);
        originalCount = IndexedRuleCount();
        saved = {pConstraintRules, pConstraintConds, pConstraintInts, pConstraintActions};
        // The globals are emptied so that loading starts without the library's tables; these are
        // kept only in saved until TearDown.
        pConstraintRules = nullptr, pConstraintConds = nullptr, pConstraintInts = nullptr, pConstraintActions = nullptr;
        // The rule refuses the book unit for plain paper, and SetUp made the document's media type
        // 1. The temporary file is needed only until it has been loaded further down.
        wrxtest::TempFile file(wrxtest::compile("format constraint\n"
                                                "rule option\n"
                                                "  target MediaType_WeightUnitDoc -\n"
                                                "  target2 MediaType_WeightUnitDoc WeightUnit_Lb_Bookx500\n"
                                                "  if MediaType Plain ==\n"
                                                "  program 0 end\n"
                                                "  action change 902\n"));
        LoadConstraintFileFromPath(wrxtest::widen(file.path()).c_str(), &header);
        ASSERT_EQ(header.nRules, 1);
        // The loaded rules take effect only through the index, which must be rebuilt whenever the
        // table behind it changes.
        ASSERT_TRUE(BuildConstraintIndex(pConstraintRules, header.nRules, g_pFeatureTable, pUiDeviceModel));
        pagetest::set_entry(MSGTBL_CST, 902, u"That unit is not offered.");
        dev().nDisplayConstMsg = 1;
    }
    void TearDown() override
    {
        // The loaded tables are freed while the globals still point at them. Only then are the
        // original pointers put back and their index rebuilt; doing it the other way round would
        // free the library's tables.
        FreeConstraintTables(&header);
        pConstraintRules = saved.rules, pConstraintConds = saved.conds;
        pConstraintInts = saved.ints, pConstraintActions = saved.actions;
        BuildConstraintIndex(originalRule, originalCount, g_pFeatureTable, pUiDeviceModel);
        DefaultPaperDlg::TearDown();
    }
    // The members are in the order of the braced list in SetUp, so the two must be changed
    // together.
    struct {
        ConstraintRule* rules;
        ConstraintCond* conds;
        LONG* ints;
        ConstraintAction* actions;
    } saved{};
    ConstraintFileHeader header{};
    const ConstraintRule* originalRule = nullptr;
    LONG originalCount = 0;
};

TEST_F(DefaultPaperDlgRuleFile, RefusedUnitLeavesUnitComboAndMeaning)
{
    variant(1);
    on_frame([&](HWND) {});
    PlatScriptSelect(3253, 1);
    look([&](HWND d) {
        // A refusal shows one message and undoes the choice: document value, combo position and
        // label go back to g/m2, and the weight texts keep their g/m2 ranges.
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_EQ(+doc().nWeightUnitDoc, kUnitGsm);
        EXPECT_EQ(cur_sel(d, 3253), 0);
        EXPECT_EQ(text(d, 3254), u"Paper weight (g/m2)");
        EXPECT_EQ(weight_item(page(d, 0), 0), u"Normal (81-91)");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(), IDOK);
    EXPECT_EQ(+doc().nWeightUnitDoc, kUnitGsm);
}

}  // namespace
