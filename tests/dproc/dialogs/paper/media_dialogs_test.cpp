// The Paper Setting and auto-tray paper dialogs with the printer's tray report beside them, run from
// their VARNEL_S templates over a sheet of an installed queue with the sample model attached; and the
// row texts and the copy of the report built from tray records, damaged ones among them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/wrx_files.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/dialogs/paper/media_list_view.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/texts/msg_tables.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/rule_builder.h"
#include "dproc/sheet_page_fixture.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

using namespace mediadlg;

constexpr const WCHAR* kQueue = u"Media Dialogs";
constexpr const WCHAR* kTrayCaption = u"Paper Setting";
constexpr const WCHAR* kAutoCaption = u"Paper Settings - auto tray";
// Tray values as nDefaultSource holds them: numbered trays are 256 plus their number, so Tray 1 is
// 257, while the auto tray is 7. use_trays gives its invented trays values by the same scheme.
constexpr SHORT kAuto = 7, kTray1 = 257, kTray2 = 258;

using Look = std::function<void(HWND)>;
// Script calls take a function and a pointer; this turns the pair back into a capturing lambda.
// The Look behind pv must still exist when the step runs, which look() sees to.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
int cur_sel(HWND dlg, int id) { return int(SendMessageW(GetDlgItem(dlg, id), CB_GETCURSEL, 0, 0)); }
int rows_of(HWND dlg, int id) { return int(SendMessageW(GetDlgItem(dlg, id), LVM_GETITEMCOUNT, 0, 0)); }
// The search starts after item -1, so row 0 is included; the result is -1 when nothing is
// selected.
int selected_row(HWND dlg) { return int(SendMessageW(GetDlgItem(dlg, 1848), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }
// Text beyond 159 characters is cut, as the buffer holds 160 units with the terminator.
std::u16string cell(HWND dlg, int id, int row, int col)
{
    WCHAR sz[160] = {};
    LVITEMW it{};
    it.iSubItem = col;
    it.pszText = sz;
    it.cchTextMax = 160;
    SendMessageW(GetDlgItem(dlg, id), LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&it));
    return sz;
}
std::u16string w(const char* s) { return std::u16string(s, s + std::strlen(s)); }
std::u16string text_of(const WCHAR* p) { return p; }

// Builds a sheet by hand over a newly installed queue and hands it to the dialogs through psp,
// whose lParam points at it. Tests change doc(), dev() or the device model, queue steps with
// PlatScript calls and look(), then call open(), which runs them all before returning.
class MediaDlgs : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // The model is shared by the whole process and tests change its switches and tray list, so
        // a copy by value is kept for TearDown.
        savedModel = *pUiDeviceModel;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // The pointer aims into the same allocation, so it is set after the memset, and the sheet
        // must stay where it is for as long as it is used.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        sheet->bPermitted = TRUE;
        psp.pszTemplate = MAKEINTRESOURCEW(100);
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        doc() = BuiltInDefaultOEMDev;
        dev() = BuiltInDefaultDevOption;
        // Five tray records, all with plain paper and nothing pre-punched. The manual tray breaks
        // the numbering of the others: its value is 4, not 256 plus a number.
        const char* keys[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayManual"};
        const LONG codes[] = {257, 258, 259, 260, 4};
        for (int i = 0; i < 5; ++i) {
            PTInfo& p = doc().PTInfoEach[i];
            std::memset(p.szKey, 0, sizeof p.szKey);
            std::strcpy(p.szKey, keys[i]);
            p.nValue = codes[i];
            p.nPaperType2 = 1;
            p.nPaperColor = 1;
            p.nPaperPrePunched = 0;
        }
        // Starting from the auto tray lets the tests see Paper Setting move to a real tray while
        // it is open and hand the auto tray back when it closes.
        doc().nDefaultSource = kAuto;
        doc().nMediaType = 1;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    // The model goes back before the members are destroyed: after use_trays its pInTray points
    // into the trays vector, which dies with the fixture.
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        // Cleared here too, so that a dialog left in an odd state by a failing test does not pass
        // its mode on to the next one.
        paperdlg::g_PaperDlgState = {};
        PlatResetScript();
        PlatResetMessageBoxes();
        if (h) ClosePrinter(h);
    }
    OEMDEV& doc() { return *GetSheetDocDMode(&psp); }
    DevOption& dev() { return *GetSheetDevOption(&psp); }
    // Takes the dialog procedure from the driver's own table by template id, so a missing table
    // row fails the test and gives -1. Otherwise it blocks until a scripted step closes the
    // dialog.
    INT_PTR open(int templateId)
    {
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    // Each function is held in its own heap block, because the script keeps its address and the
    // vector may move its elements as it grows. Lambdas may capture test locals by reference,
    // since open() runs them before the test returns.
    void look(Look f)
    {
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    // The model's trays for the test's time: the Auto tray, then n - 1 trays named T1, T2 and so on.
    void use_trays(int n)
    {
        // One item more than n: the last keeps an empty key, which is what ends a walk over the
        // list. The zeroed items also supply the terminators that the copy of the names leaves
        // out.
        trays.assign(size_t(n) + 1, PlainOptionItem{});
        for (int i = 0; i < n; ++i) {
            OptionItem& o = trays[i].head;
            o.cb = sizeof(PlainOptionItem);
            std::snprintf(o.key, sizeof o.key, i ? "InTray%d" : "InTrayAuto", i);
            o.value = i ? 256 + i : kAuto;
            const std::u16string name = i ? u"T" + w(std::to_string(i).c_str()) : u"Auto";
            std::memcpy(o.name, name.c_str(), name.size() * 2);
        }
        trays[n].head.cb = sizeof(PlainOptionItem);
        // Points into the vector, so a second call to use_trays replaces the list and makes
        // earlier item pointers invalid.
        pUiDeviceModel->pInTray = &trays[0].head;
        pUiDeviceModel->pMediaTypeList_Tray = nullptr;
    }

    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    std::vector<std::unique_ptr<Look>> looks;
    std::vector<PlainOptionItem> trays;
    UiDeviceModel savedModel;
};

// ---- Columns and row texts ------------------------------------------------------------------

TEST_F(MediaDlgs, ColumnsFollowTheDialogKindAndSwitches)
{
    // With all switches on, kinds 1 and 4 show four columns, kind 2 drops the weight, kind 3
    // leaves only the type, and 5, a kind the model does not define here, shows none. The row with
    // its switches off shows that the type column depends on no switch.
    struct Case {
        LONG kind, weight, color, punch;
        bool type, wgt, col, hole;
    } kCases[] = {
        {1, 1, 1, 1, true, true, true, true},   {4, 1, 1, 1, true, true, true, true},
        {2, 1, 1, 1, true, false, true, true},  {3, 1, 1, 1, true, false, false, false},
        {1, 0, 0, 0, true, false, false, false}, {5, 1, 1, 1, false, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " switches " << c.weight);
        pUiDeviceModel->nDlg_MediaType = c.kind;
        pUiDeviceModel->bMediaWeight = c.weight;
        pUiDeviceModel->bMediaColor = c.color;
        pUiDeviceModel->bMediaPrePunched = c.punch;
        EXPECT_EQ(IsMediaTypeColumnShown("MediaTypeList_Type") != 0, c.type);
        EXPECT_EQ(IsMediaTypeColumnShown("MediaTypeList_Weight") != 0, c.wgt);
        EXPECT_EQ(IsMediaTypeColumnShown("mediatypelist_color") != 0, c.col) << "keys compare without case";
        EXPECT_EQ(IsMediaTypeColumnShown("MediaTypeList_Hole") != 0, c.hole);
        for (const char* never : {"MediaTypeList_Size", "MediaTypeList_Orient", "MediaTypeList_EPN", "MediaTypeList_PaperPrf"})
            EXPECT_FALSE(IsMediaTypeColumnShown(never)) << never;
    }
}

TEST_F(MediaDlgs, DeviceRowShowsProfileSizeAndReportedNames)
{
    pUiDeviceModel->bMediaPaperProfile = 1;
    const std::u16string unknown = text_of(g_HandOn.szMediaProfileUnknown);
    ASSERT_FALSE(unknown.empty()) << "the model names the unknown profile";
    // The same profile name is stored in every case, so the number alone decides: 7 gives three
    // digits, a hyphen and the name; 0 and 501 give the unknown text in spite of the name; -2
    // falls back to the paper type. The last two forms begin with six blanks.
    struct Case {
        SHORT profile;
        std::u16string want;
    } kCases[] = {
        {-2, u"      Plain paper"}, {0, u"      " + unknown}, {501, u"      " + unknown}, {7, u"007-Glossy A"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.profile);
        DevOption d = BuiltInDefaultDevOption;
        d.TraySetting[0].nPaperProfileNo = c.profile;
        d.TraySetting[0].nPaperType = 1;
        // Eighteen bytes are the eight characters of the name and its terminator, two bytes each.
        std::memcpy(d.TraySetting[0].szPaperProfileName, u"Glossy A", 18);
        MediaRowTexts t{};
        BuildDeviceRowTexts(d, 0, u"Tray 1", 0, nullptr, &t);
        ASSERT_GE(t.nCells, 2);
        EXPECT_EQ(t.columns[1], MC_PROFILE);
        EXPECT_EQ(text_of(t.cells[1]), c.want);
    }
    // A size the printer did not report, with a device paper loaded in that tray: the paper's name.
    DevOption d = BuiltInDefaultDevOption;
    // Record index 1 is tray number 2 in the custom papers' lists. The first paper names tray 3
    // and must be passed over; the second has the 2 in its fifth slot, so the search has to go
    // through the slots and not stop at the first.
    dmode::DevCustomPaperList custom{};
    custom.dwCount = 2;
    std::strcpy(custom.papers[0].szName, "Other tray");
    custom.papers[0].adwTrays[0] = 3;
    std::strcpy(custom.papers[1].szName, "Banner 1200");
    custom.papers[1].adwTrays[4] = 2;
    MediaRowTexts t{};
    BuildDeviceRowTexts(d, 1, u"Tray 2", 0, &custom, &t);
    EXPECT_EQ(t.columns[2], MC_SIZE);
    EXPECT_EQ(text_of(t.cells[2]), u"Banner 1200");
    // Reported sizes are SHORTs that start at byte 4, so the one for record index 1 lies at byte
    // 6. The field is a byte array, hence memcpy instead of a cast.
    const SHORT reported = 1;
    std::memcpy(d.abPageValues + 4 + 2, &reported, 2);
    BuildDeviceRowTexts(d, 1, u"Tray 2", 0, &custom, &t);
    EXPECT_NE(text_of(t.cells[2]), u"Banner 1200") << "a reported size is named by the size list";
}

TEST_F(MediaDlgs, DamagedTrayRecordsGiveEmptyOrUnknownCells)
{
    pUiDeviceModel->bMediaPaperProfile = 1;
    DevOption d{};
    // The fill starts at the struct's own address with the length of TraySetting, so it hits the
    // records only while TraySetting is the first member.
    std::memset(&d, 0xFF, sizeof d.TraySetting);   // codes -1 and 255, unterminated keys and names
    for (int k = 0; k < 18; ++k) {
        MediaRowTexts t{};
        BuildDeviceRowTexts(d, k, u"Tray", 0, nullptr, &t);
        // Cell 0 is the tray name passed in and cell 1 is the profile, checked separately below,
        // so the loop starts at 2.
        for (int c = 2; c < t.nCells; ++c)
            if (t.columns[c] != MC_PROFILE) {
                const std::u16string v = t.cells[c];
                EXPECT_TRUE(v.empty() || v.rfind(u"Unknown", 0) == 0) << "column " << t.columns[c];
            }
        EXPECT_EQ(text_of(t.cells[1]), u"      " + text_of(g_HandOn.szMediaProfileUnknown));
    }
    MediaRowTexts t{};
    BuildDeviceRowTexts(d, 18, u"Tray", 0, nullptr, &t);
    EXPECT_EQ(t.nCells, 0) << "past the 18 records nothing is read";
    PTInfo p{};
    // The same damage on the document's side: no option has these values, so the builder must
    // leave set[] false from cell 1 on, which tells the caller not to overwrite the text.
    std::memset(&p, 0xFF, sizeof p);
    BuildTrayRowTexts(p, u"Tray 1", &t);
    for (int c = 1; c < t.nCells; ++c) EXPECT_FALSE(t.set[c]) << "a value of no option keeps its cell";
    OEMDEV o = BuiltInDefaultOEMDev;
    EXPECT_EQ(CopyDevStatusToTrays(&o, d), 0u) << "unterminated keywords match no tray";
}

TEST_F(MediaDlgs, CopyTakesOnlyReportedValuesOfShownColumns)
{
    pUiDeviceModel->nDlg_MediaType = 1;
    OEMDEV& o = doc();
    DevOption d = BuiltInDefaultDevOption;
    // The first device record names the second tray, so the copy has to match by key and not by
    // position. The result is a bit per tray written: PTInfoEach[1] gives 1 << 1, and InTray9,
    // which matches no tray, adds nothing.
    std::strcpy(d.TraySetting[0].szTrayKey, "intray2");   // case ignored
    d.TraySetting[0].nPaperType = 5;
    // Both -1 and 255 count as not reported, so the weight of 3 set below and the pre-punched
    // value of 0 from SetUp must survive.
    d.TraySetting[0].nPaperWeight = -1;
    d.TraySetting[0].nPaperColor = 2;
    d.TraySetting[0].nPaperPrePunched = 255;
    std::strcpy(d.TraySetting[1].szTrayKey, "InTray9");
    o.PTInfoEach[1].nPaperWeight = 3;
    const DWORD rows = CopyDevStatusToTrays(&o, d);
    EXPECT_EQ(rows, 1u << 1);
    EXPECT_EQ(+o.PTInfoEach[1].nPaperType2, 5);
    EXPECT_EQ(+o.PTInfoEach[1].nPaperWeight, 3) << "not reported";
    EXPECT_EQ(+o.PTInfoEach[1].nPaperColor, 2);
    EXPECT_EQ(+o.PTInfoEach[1].nPaperPrePunched, 0) << "not reported";
    pUiDeviceModel->nDlg_MediaType = 3;
    // The colour now differs from the 2 copied before, so a copy that ignored the hidden column
    // would be noticed.
    d.TraySetting[0].nPaperColor = 1;
    CopyDevStatusToTrays(&o, d);
    EXPECT_EQ(+o.PTInfoEach[1].nPaperColor, 2) << "kind 3 shows no colour, so none is copied";
}

// ---- The device list's owner draw ------------------------------------------------------------

// A 32-bit picture of w x h on a memory DC, filled with one colour.
struct Canvas {
    // The order of the members matters: they are initialised as declared, and old selects bmp into
    // dc, so both must exist by then.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp;
    HGDIOBJ old;
    Canvas(int w, int h, COLORREF fill) : bmp(CreateBitmap(w, h, 1, 32, nullptr)), old(SelectObject(dc, bmp))
    {
        RECT r{0, 0, w, h};
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ~Canvas()
    {
        // The bitmap has to leave the DC first, because GDI does not delete a bitmap that is still
        // selected.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Reads 16 by 16 pixels row by row, the size of one icon, so two results compare equal only if
    // the pictures match pixel for pixel.
    std::vector<COLORREF> block(int x, int y) const
    {
        std::vector<COLORREF> px;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) px.push_back(GetPixel(dc, x + i, y + j));
        return px;
    }
};

// Image i of a list drawn alone on the given background.
std::vector<COLORREF> image_alone(HIMAGELIST iml, int i, COLORREF back)
{
    // The transparent draw lets the fill show through the mask, so the result can be compared with
    // a row's icon only if that row has the same background.
    Canvas c(16, 16, back);
    ImageList_Draw(iml, i, c.dc, 0, 0, ILD_TRANSPARENT);
    return c.block(0, 0);
}

TEST_F(MediaDlgs, DeviceListDrawsTheMarkAndFeedIconsOnTheRecordingDc)
{
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        HWND list = GetDlgItem(d, 1844);
        auto* iml = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        // A fatal assertion in a look leaves only the lambda; the script goes on, and the close
        // step still ends the dialog.
        ASSERT_TRUE(iml);
        ASSERT_EQ(ImageList_GetImageCount(iml), 3);
        // The list's images are the icons 473 and 474 of the picture library and the system's 32515, in order.
        HIMAGELIST expected = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 3, 0);
        ImageList_AddIcon(expected, LoadIconW(g_Framework.hImgRes, MAKEINTRESOURCEW(473)));
        ImageList_AddIcon(expected, LoadIconW(g_Framework.hImgRes, MAKEINTRESOURCEW(474)));
        ImageList_AddIcon(expected, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        std::vector<COLORREF> icon[3];
        for (int i = 0; i < 3; ++i) {
            icon[i] = image_alone(iml, i, window);
            EXPECT_EQ(icon[i], image_alone(expected, i, window)) << "image " << i;
        }
        ImageList_Destroy(expected);
        // If two of the icons looked the same, the checks further down could not tell which one
        // was drawn.
        EXPECT_NE(icon[0], icon[1]);
        EXPECT_NE(icon[1], icon[2]);

        const int columns = g_TrayRowGuard.nDevColumns;
        ASSERT_GE(columns, 3);
        int width = 0, orientLeft = -1;
        for (int c = 0; c < columns; ++c) {
            if (c == 2) orientLeft = width;   // no profile column in the sample: orientation is the third
            width += int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
        }
        // Icons are centred in the row: (20 - 16) / 2 puts them at y = 2.
        constexpr int kHeight = 20, kIconY = (kHeight - 16) / 2;
        const std::vector<COLORREF> blank(256, window);
        // Direction 1 expects image 0 and direction 2 image 1; a mark is image 2 in front of the
        // tray name. Row 1 is unmarked, so its mark area must be plain window colour.
        struct Case {
            const char* what;
            int row;
            BYTE mark;
            SHORT paperDir;
            int orientIcon;   // image drawn in the orientation column
            bool sizeShut = false;   // the user dragged the column before it to no width
        } const cases[] = {
            {"marked tray, long edge first", 0, 1, 1, 0},
            {"unmarked tray, short edge first", 1, 0, 2, 1},
            {"a column dragged shut leaves those right of it", 0, 1, 1, 0, true},
        };
        const int sizeWidth = int(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, c.sizeShut ? 0 : sizeWidth);
            // With column 1 at no width, everything to its right moves left by sizeWidth, so the
            // icon is looked for there.
            const int orientAt = c.sizeShut ? orientLeft - sizeWidth : orientLeft;
            g_MediaTrays[c.row].mark = c.mark;
            dev().TraySetting[c.row].nPaperDir = c.paperDir;
            // The canvas starts in a colour that is not the window colour, so a row whose
            // background was not painted fails the comparison.
            Canvas canvas(width, kHeight, RGB(1, 2, 3));
            PlatRecordDcCalls(canvas.dc, TRUE);
            // The draw routine is called directly with a hand-made request for the whole row, so
            // the result depends neither on scrolling nor on when the list repaints.
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = 1844;
            dis.itemID = UINT(c.row);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = list;
            dis.hDC = canvas.dc;
            dis.rcItem = {0, 0, width, kHeight};
            dis.itemData = ULONG_PTR(c.row);
            DrawMediaTypeListItem(d, &dis, columns);
            char calls[2048] = {};
            PlatGetDcCalls(canvas.dc, calls, sizeof calls);
            PlatRecordDcCalls(canvas.dc, FALSE);
            // rfind with position 0 tests for a prefix: the first recorded call must be the fill
            // of the whole row, since a later fill would wipe out the icons.
            EXPECT_EQ(std::string(calls).rfind("FillRect 0,0," + std::to_string(width) + "," + std::to_string(kHeight), 0), 0u)
                << calls;
            EXPECT_EQ(canvas.block(0, kIconY), c.mark ? icon[2] : blank) << "the mark before the tray's name";
            EXPECT_EQ(canvas.block(orientAt, kIconY), icon[c.orientIcon]) << "the feed direction";
        }
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, sizeWidth);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDCANCEL);
}

// ---- Paper Setting dialog -------------------------------------------------------------------

TEST_F(MediaDlgs, PaperSettingStartsOnFirstTrayForAutoAndGivesTheTrayBack)
{
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        EXPECT_EQ(paperdlg::g_PaperDlgState.nMode, 2);
        EXPECT_EQ(+paperdlg::g_PaperDlgState.nSavedTray, kAuto);
        EXPECT_EQ(rows_of(d, 1848), 5);
        EXPECT_EQ(rows_of(d, 1844), 5);
        EXPECT_EQ(cell(d, 1848, 0, 0), u"Tray 1");
        EXPECT_EQ(cell(d, 1848, 0, 1), u"Plain paper");
        EXPECT_EQ(selected_row(d), 0);
        EXPECT_EQ(+doc().nDefaultSource, kTray1) << "the engine checks the current row's tray";
        EXPECT_EQ(cur_sel(d, 1003), 0);
        EXPECT_FALSE(visible(d, 1086)) << "kind 2 sets no weight";
        EXPECT_TRUE(visible(d, 1091));
        EXPECT_EQ(std::string(dev().TraySetting[4].szTrayKey), "InTrayManual");
        EXPECT_EQ(dev().TraySetting[4].nTrayValue, 4);
    });
    PlatScriptSelect(1848, 1);
    look([&](HWND) {
        EXPECT_EQ(g_TrayRowGuard.nCurrentRow, 1);
        EXPECT_EQ(+doc().nDefaultSource, kTray2);
    });
    // Paper types are numbered from 1 and the combo from 0, so index 4 stores 5 in the record.
    PlatScriptSelect(1003, 4);   // Coated
    look([&](HWND d) {
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 5);
        EXPECT_EQ(+doc().nMediaType, 5);
        EXPECT_EQ(cell(d, 1848, 1, 1), u"Coated paper");
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDOK);
    // Expectations inside looks count only if they ran. No steps left over proves that the script
    // was played to its end.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(paperdlg::g_PaperDlgState.nMode, 0);
    EXPECT_EQ(+doc().nDefaultSource, kAuto);
    EXPECT_EQ(+doc().nMediaType, 1) << "the page's media comes back";
    EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 5) << "the tray's record keeps the change";
}

TEST_F(MediaDlgs, PaperSettingStartRowByPageTrayAndMarks)
{
    // The list leaves out the auto tray, so 257 is row 0. Page tray 258 is row 1; marked, it hands
    // over to row 2. With the auto tray or the unknown 999 the first unmarked row is taken, which
    // is row 1 once Tray 1 is marked.
    struct Case {
        const char* name;
        SHORT tray;
        std::vector<int> marked;   // InTray rows (1 = Tray 1) carrying the constraint mark
        int want;
    } kCases[] = {
        {"page tray", 259, {}, 2},
        {"marked tray hands over", 258, {2}, 2},
        {"auto skips marked", kAuto, {1}, 1},
        {"tray the list lacks", 999, {1}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        doc().nDefaultSource = c.tray;
        for (int i : c.marked) {
            OptionItem* it = pUiDeviceModel->pInTray;
            // The walk starts at the auto tray, item 0, so i steps lead to Tray i.
            for (int k = 0; k < i; ++k) it = const_cast<OptionItem*>(NextOptionItem(it));
            it->mark = 1;
        }
        PlatResetScript();
        PlatScriptOnDialog(0, kTrayCaption);
        look([&](HWND d) { EXPECT_EQ(selected_row(d), c.want); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(DLG_PAPER_SETTING), IDCANCEL);
        EXPECT_EQ(+doc().nDefaultSource, c.tray);
        // The marks live in the tray items, which the saved model only points to, so TearDown
        // would not clear them and the next case would start with them set.
        for (OptionItem* it = pUiDeviceModel->pInTray; it->key[0]; it = const_cast<OptionItem*>(NextOptionItem(it)))
            it->mark = 0;
    }
}

TEST_F(MediaDlgs, PaperSettingCopyAndCancelRestoreEveryRecord)
{
    // The sample's kind 2 has no weight column, and a hidden column is not copied; kind 1 lets the
    // reported weight through.
    pUiDeviceModel->nDlg_MediaType = 1;
    // The report is placed in the sheet as already acquired, so the dialog has tray data to show
    // and copy without a printer to ask.
    sheet->bidi.bAcquired = 1;
    DevOption reported = BuiltInDefaultDevOption;
    std::strcpy(reported.TraySetting[0].szTrayKey, "InTray1");
    reported.TraySetting[0].nPaperType = 3;
    reported.TraySetting[0].nPaperWeight = 2;
    reported.TraySetting[0].nPaperColor = -1;
    // The list's fill names the records by the model's trays, so each report sits at its tray's place.
    std::strcpy(reported.TraySetting[2].szTrayKey, "InTray3");
    reported.TraySetting[2].nPaperType = 8;
    std::memcpy(sheet->bidi.abTrays, reported.TraySetting, sizeof sheet->bidi.abTrays);
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kTrayCaption);
    // Index 1 stores colour 2 in Tray 1's record before the copy is clicked, which gives the
    // unreported colour something to leave alone.
    PlatScriptSelect(1091, 1);
    PlatScriptClick(1899);
    look([&](HWND d) {
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 3);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperWeight, 2);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperColor, 2) << "an unreported colour keeps the choice";
        EXPECT_EQ(+doc().PTInfoEach[2].nPaperType2, 8);
        EXPECT_EQ(cell(d, 1848, 2, 1), u"Labels");
        EXPECT_EQ(cur_sel(d, 1003), 2) << "the current row's options are shown again";
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDCANCEL);
    // The whole document is compared, so Cancel must undo the copy, the colour choice and the tray
    // and media set while the dialog was open.
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0);
    EXPECT_EQ(dev().TraySetting[2].nPaperType, 8) << "the start-up report stays in the device block";
}

TEST_F(MediaDlgs, PaperSettingWithoutPermissionOrDeviceStatus)
{
    sheet->bPermitted = FALSE;
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        for (int id : {1846, 1005, 1003, 1089, 1091, 1097, 1094, 1899, 1845}) EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_TRUE(enabled(d, IDOK));
        EXPECT_EQ(rows_of(d, 1848), 5) << "the lists still show";
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDOK);

    // From here two runs are compared: the first records the full height, the second hides the
    // device status and must be shorter. If the first look never ran, full stays 0 and the
    // comparison fails.
    sheet->bPermitted = TRUE;
    int full = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        RECT r{};
        GetWindowRect(d, &r);
        full = r.bottom - r.top;
    });
    PlatScriptClose(IDOK);
    open(DLG_PAPER_SETTING);
    pUiDeviceModel->bDlg_MediaType_DevStatus = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        RECT r{}, g1{}, g2{};
        GetWindowRect(d, &r);
        GetWindowRect(GetDlgItem(d, 1845), &g1);
        GetWindowRect(GetDlgItem(d, 1846), &g2);
        EXPECT_FALSE(visible(d, 1844));
        EXPECT_FALSE(visible(d, 1899));
        // Both tops are screen coordinates from the same moment, so equal values mean the same
        // place in the dialog.
        EXPECT_EQ(g2.top, g1.top) << "the settings group takes the device group's place";
        EXPECT_LT(r.bottom - r.top, full);
    });
    PlatScriptClose(IDOK);
    open(DLG_PAPER_SETTING);
}

TEST_F(MediaDlgs, PaperSettingTrayCountsAtTheEdges)
{
    // Only the Auto tray, then 18 other trays.
    use_trays(1);
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        EXPECT_EQ(rows_of(d, 1848), 0);
        EXPECT_EQ(selected_row(d), -1);
    });
    PlatScriptSelect(1003, 2);
    PlatScriptClose(IDOK);
    // Queued steps do not run until open(), so this copy is still the state before the combo was
    // touched.
    const OEMDEV before = doc();
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDOK);
    EXPECT_EQ(std::memcmp(&doc(), &before, sizeof before), 0) << "with no row the combos change nothing";

    // The auto tray and 18 others: the device list shows all 18, one for each record, while the
    // settings list stops at 17.
    use_trays(19);
    PlatResetScript();
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        EXPECT_EQ(rows_of(d, 1848), 17);
        EXPECT_EQ(rows_of(d, 1844), 18);
    });
    PlatScriptClose(IDOK);
    open(DLG_PAPER_SETTING);
}

// A change of the trays' data fills the printer's list again; the user's place in it stays.
TEST_F(MediaDlgs, RefillKeepsTheTopRowOfAScrolledList)
{
    use_trays(19);
    PlatScriptOnDialog(0, kTrayCaption);
    look([&](HWND d) {
        HWND list = GetDlgItem(d, 1844);
        ASSERT_EQ(rows_of(d, 1844), 18);
        const int perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
        ASSERT_GT(perPage, 0);
        // Of 18 rows at most 15 may be visible, or fewer than three would be left to scroll and
        // the top index could not reach 3.
        ASSERT_LE(perPage, 15) << "the list shows too many rows to scroll by three";
        RECT row{};
        SendMessageW(list, LVM_GETITEMRECT, 0, LPARAM(&row));
        // LVM_SCROLL counts pixels in the vertical direction, so the distance is three times the
        // height of a row.
        SendMessageW(list, LVM_SCROLL, 0, 3 * (row.bottom - row.top));
        const LRESULT top = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
        ASSERT_EQ(top, 3);
        FillMediaTypeListView(d, &psp, 0);
        EXPECT_EQ(rows_of(d, 1844), 18);
        EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), top);
        // Row 0 is T1, so the top row 3 must read T4; the check shows that the refilled texts
        // stand at the same rows as before.
        EXPECT_EQ(cell(d, 1844, int(top), 0), u"T" + w(std::to_string(top + 1).c_str()));
    });
    PlatScriptClose(IDCANCEL);
    open(DLG_PAPER_SETTING);
}

// The engine asks about Tray 2 whenever it is chosen; the answer No refuses the change (100).
class MediaDlgsRefusing : public MediaDlgs {
protected:
    void SetUp() override
    {
        MediaDlgs::SetUp();
        // The address of the first indexed rule and the count are enough to build the original
        // index again in TearDown.
        originalRule = IndexedRule(0);
        originalCount = IndexedRuleCount();
        pagetest::set_entry(MSGTBL_CHG, 901, u"Tray 2 takes envelopes only. Change?");
        // When the tray is InTray2 the rule wants envelopes. The trays hold plain paper after
        // SetUp, so choosing Tray 2 brings up question 901.
        rules.add(CST_RULE_1022, {{"InTray", "InTray2", CST_EQ}}, {0, CST_END}, {"MediaType", "", 0},
                  {"MediaType", "Envelope", 0}, {{CST_ACT_QUESTION, 901}});
        rules.index();
        dev().nDisplayConstMsg = 1;
    }
    void TearDown() override
    {
        // The index refers to rules held by this fixture, so the original must be back before they
        // are destroyed.
        BuildConstraintIndex(originalRule, originalCount, g_pFeatureTable, pUiDeviceModel);
        MediaDlgs::TearDown();
    }
    ruletest::Rules rules;
    const ConstraintRule* originalRule = nullptr;
    LONG originalCount = 0;
};

TEST_F(MediaDlgsRefusing, RefusedRowChangeRevertsAndSwallowsTheNextClickOnce)
{
    // The answer is queued before the dialog opens, because the question appears inside the
    // selection step, where no other step can reply.
    PlatScriptMessageBoxAnswer(IDNO);
    PlatScriptOnDialog(0, kTrayCaption);
    PlatScriptSelect(1848, 1);
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_EQ(g_TrayRowGuard.nCurrentRow, 0);
        EXPECT_EQ(selected_row(d), 0);
        EXPECT_EQ(+doc().nDefaultSource, kTray1) << "the engine checks the record shown";
    });
    // Setting the selection back after the refusal leaves the next row change to be ignored. The
    // same row is therefore chosen twice: the first attempt stays on row 0 without a box, the
    // second reaches Tray 3, value 259.
    PlatScriptSelect(1848, 2);
    look([&](HWND d) { EXPECT_EQ(selected_row(d), 0) << "swallowed without a check"; });
    PlatScriptSelect(1848, 2);
    look([&](HWND d) {
        EXPECT_EQ(selected_row(d), 2);
        EXPECT_EQ(+doc().nDefaultSource, 259);
        EXPECT_TRUE(enabled(d, 1003));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+doc().nDefaultSource, kAuto);
}

// The engine's refusals from a rule file compiled here. The dialogs check with the context of the page
// that opened them (template 100 here), so the rules name the features that page binds to the changed
// controls: MediaType (1003) and InTray (1006); the engine binds them to the record of the tray shown.
const char kMediaRules[] =
    "format constraint\n"
    // Transparencies are never pre-punched: asked (the answer No refuses, 100).
    "rule document\n"
    "  target MediaPrePunched -\n"
    "  target2 MediaPrePunched Punch_OFF\n"
    "  if MediaType Transparency ==\n"
    "  program 0 end\n"
    "  action question 901\n"
    // Labels in Tray 2 and envelopes in the auto tray are refused with a warning (101).
    "rule option\n"
    "  target MediaType -\n"
    "  target2 MediaType Label\n"
    "  if InTray InTray2 ==\n"
    "  program 0 end\n"
    "  action change 902\n"
    "rule option\n"
    "  target MediaType -\n"
    "  target2 MediaType Envelope\n"
    "  if InTray InTrayAuto ==\n"
    "  program 0 end\n"
    "  action change 902\n"
    // Tray 3 warns whenever it is chosen (101) while the tray holds no envelopes.
    "rule option\n"
    "  target InTray -\n"
    "  target2 InTray InTray3\n"
    "  if MediaType Envelope !=\n"
    "  program 0 end\n"
    "  action change 903\n";

// Swaps the sample's constraint tables for those compiled from kMediaRules, so refusals go through
// the real loader, index and message tables.
class MediaDlgsRuleFile : public MediaDlgs {
protected:
    void SetUp() override
    {
        MediaDlgs::SetUp();
        originalRule = IndexedRule(0);
        originalCount = IndexedRuleCount();
        // The sample's tables stay allocated aside; the file's replace them for the test.
        saved = {pConstraintRules, pConstraintConds, pConstraintInts, pConstraintActions};
        pConstraintRules = nullptr, pConstraintConds = nullptr, pConstraintInts = nullptr, pConstraintActions = nullptr;
        wrxtest::TempFile file(wrxtest::compile(kMediaRules));
        LoadConstraintFileFromPath(wrxtest::widen(file.path()).c_str(), &header);
        // One for each rule block in kMediaRules; a block added there needs this number changed as
        // well.
        ASSERT_EQ(header.nRules, 4);
        ASSERT_TRUE(BuildConstraintIndex(pConstraintRules, header.nRules, g_pFeatureTable, pUiDeviceModel));
        // A question takes its text from the CHG table and a warning from the CST table, so each
        // number is set in the table its action reads.
        pagetest::set_entry(MSGTBL_CHG, 901, u"Transparencies are not pre-punched. Change?");
        pagetest::set_entry(MSGTBL_CST, 902, u"This tray cannot take that paper.");
        pagetest::set_entry(MSGTBL_CST, 903, u"Tray 3 is reserved.");
        dev().nDisplayConstMsg = 1;
    }
    void TearDown() override
    {
        // The file's tables are released while the globals still hold them. Only then do the
        // sample's pointers go back, and the index is built over them last.
        FreeConstraintTables(&header);
        pConstraintRules = saved.rules, pConstraintConds = saved.conds;
        pConstraintInts = saved.ints, pConstraintActions = saved.actions;
        BuildConstraintIndex(originalRule, originalCount, g_pFeatureTable, pUiDeviceModel);
        MediaDlgs::TearDown();
    }
    // The texts of the boxes shown, oldest first.
    std::vector<std::u16string> boxes()
    {
        std::vector<std::u16string> out;
        for (DWORD i = 0; i < PlatGetMessageBoxCount(); ++i) {
            PlatMessageBoxRecord rec{};
            WCHAR caption[100] = {}, text[400] = {};
            if (PlatGetMessageBox(i, &rec, caption, 100, text, 400)) out.push_back(text);
        }
        return out;
    }
    // Searches every box since the last reset, so a text shown earlier also matches; the box
    // counts in the tests tell whether a new one came up.
    bool shown(const std::u16string& piece)
    {
        for (const std::u16string& b : boxes())
            if (b.find(piece) != std::u16string::npos) return true;
        return false;
    }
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

TEST_F(MediaDlgsRuleFile, PaperSettingComboRefusalsRestoreTheField)
{
    // The pre-punched rule wants Punch_OFF with transparencies, so Tray 2 must hold pre-punched
    // paper for the question to come up.
    doc().PTInfoEach[1].nPaperPrePunched = 1;
    // Answers are used in the order queued: No for the first question, Yes for the second. The
    // later warning has none queued.
    PlatScriptMessageBoxAnswer(IDNO);
    PlatScriptMessageBoxAnswer(IDYES);
    PlatScriptOnDialog(0, kTrayCaption);
    PlatScriptSelect(1848, 1);   // Tray 2
    PlatScriptSelect(1003, 5);   // Transparency: asked, No
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_TRUE(shown(u"Transparencies are not pre-punched.")) << "the question";
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 1) << "refused with 100: the type comes back";
        EXPECT_EQ(+doc().nMediaType, 1);
        EXPECT_EQ(cur_sel(d, 1003), 0);
        EXPECT_EQ(cell(d, 1848, 1, 1), u"Plain paper");
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperPrePunched, 1);
    });
    PlatScriptSelect(1003, 5);   // asked again, Yes: the prescription goes with it
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 2u);
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 6);
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperPrePunched, 0);
        EXPECT_EQ(cur_sel(d, 1003), 5);
    });
    // Index 7 is type 8, labels. The field must return to 6, the last accepted type, and not to
    // the plain paper the dialog opened with.
    PlatScriptSelect(1003, 7);   // Labels in Tray 2: warned, 101
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 3u);
        EXPECT_TRUE(shown(u"This tray cannot take that paper."));
        EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 6) << "refused with 101: the type comes back";
        EXPECT_EQ(cur_sel(d, 1003), 5);
        EXPECT_TRUE(enabled(d, 1003)) << "a refused combo change locks nothing";
    });
    // The same choice in Tray 1 brings up no box, which shows that the rule is checked against the
    // tray of the current row.
    PlatScriptSelect(1848, 0);   // Tray 1 takes labels
    PlatScriptSelect(1003, 7);
    look([&](HWND) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 3u);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 8);
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 8);
    EXPECT_EQ(+doc().PTInfoEach[1].nPaperType2, 6);
    EXPECT_EQ(+doc().nDefaultSource, kAuto);
    EXPECT_EQ(+doc().nMediaType, 1);
}

TEST_F(MediaDlgsRuleFile, WarnedRowChangeLocksTheCombosUntilTheNextRowChange)
{
    PlatScriptOnDialog(0, kTrayCaption);
    // Tray 3 holds plain paper, so the rule's condition, not envelope, is met. Unlike the refusal
    // with 100, which goes back to the old row, 101 stays on the new one.
    PlatScriptSelect(1848, 2);   // Tray 3: warned, 101
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_TRUE(shown(u"Tray 3 is reserved."));
        EXPECT_EQ(selected_row(d), 2) << "a warning keeps the row";
        EXPECT_EQ(+doc().nDefaultSource, 259);
        EXPECT_TRUE(g_TrayRowGuard.bLock);
        for (int id : {1003, 1091, 1094}) EXPECT_FALSE(enabled(d, id)) << id;
        EXPECT_TRUE(enabled(d, 1848)) << "the list still changes rows";
    });
    // No rule names Tray 1, so this change passes without a box and releases the lock.
    PlatScriptSelect(1848, 0);
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_EQ(selected_row(d), 0);
        EXPECT_FALSE(g_TrayRowGuard.bLock);
        for (int id : {1003, 1091, 1094}) EXPECT_TRUE(enabled(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_PAPER_SETTING), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+doc().nDefaultSource, kAuto);
}

TEST_F(MediaDlgsRuleFile, AutoTrayComboRefusalsRestoreTheField)
{
    // The sheet's tray is the auto tray, so the rules see this record as MediaType and
    // MediaPrePunched. Pre-punched paper is what makes the transparency choice raise its question.
    doc().PTInfoAuto.nPaperType2 = 1;
    doc().PTInfoAuto.nPaperPrePunched = 1;
    PlatScriptMessageBoxAnswer(IDNO);
    PlatScriptOnDialog(0, kAutoCaption);
    PlatScriptSelect(1003, 5);   // Transparency: asked, No (100)
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_TRUE(shown(u"Transparencies are not pre-punched."));
        EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, 1);
        EXPECT_EQ(cur_sel(d, 1003), 0);
    });
    PlatScriptSelect(1003, 6);   // Envelope in the auto tray: warned (101)
    look([&](HWND d) {
        EXPECT_EQ(PlatGetMessageBoxCount(), 2u);
        EXPECT_TRUE(shown(u"This tray cannot take that paper."));
        EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, 1);
        EXPECT_EQ(cur_sel(d, 1003), 0);
    });
    // Recycled, type 2, matches no rule, so the box count stays at 2 and OK keeps the change. The
    // pre-punched value is still 1 because the question was answered No.
    PlatScriptSelect(1003, 1);   // Recycled stands
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_AUTO_TRAY_PAPER), IDOK);
    EXPECT_EQ(PlatGetMessageBoxCount(), 2u);
    EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, 2);
    EXPECT_EQ(+doc().PTInfoAuto.nPaperPrePunched, 1);
}

// Both dialogs opened under each kind of the dialog and with each media switch off: the combos and
// their labels follow the columns, the tray list has a column per shown tray column, and the type
// combo still writes the record.
TEST_F(MediaDlgs, BothDialogsOpenUnderEveryModelVariant)
{
    // The tray list has the name and type plus one column each for weight and colour: 4 for TYPE1,
    // 2 for TYPE3. Pre-punched has a combo but no column here, so switching it off still gives 4.
    struct Case {
        const char* what;
        LONG kind;
        BOOL weight, color, punch;
        bool showWeight, showColor, showPunch;
        int trayColumns;
    } const cases[] = {
        {"TYPE1", 1, TRUE, TRUE, TRUE, true, true, true, 4},
        {"TYPE2", 2, TRUE, TRUE, TRUE, false, true, true, 3},
        {"TYPE3", 3, TRUE, TRUE, TRUE, false, false, false, 2},
        {"TYPE4", 4, TRUE, TRUE, TRUE, true, true, true, 4},
        {"weight off", 1, FALSE, TRUE, TRUE, false, true, true, 3},
        {"colour off", 1, TRUE, FALSE, TRUE, true, false, true, 3},
        {"pre-punched off", 1, TRUE, TRUE, FALSE, true, true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pUiDeviceModel->nDlg_MediaType = c.kind;
        pUiDeviceModel->bMediaWeight = c.weight;
        pUiDeviceModel->bMediaColor = c.color;
        pUiDeviceModel->bMediaPrePunched = c.punch;
        // The previous round left type 2 in both records; without the reset, the check that the
        // combo writes 2 would pass even if nothing was written.
        doc().PTInfoEach[0].nPaperType2 = 1;
        doc().PTInfoAuto.nPaperType2 = 1;
        const struct { int label, combo; bool shown; } pairs[] = {
            {1005, 1003, true}, {1084, 1086, c.showWeight}, {1089, 1091, c.showColor}, {1097, 1094, c.showPunch}};
        // Used for both dialogs, since they share these control ids. A hidden control must also be
        // disabled, so that it cannot be reached from the keyboard.
        auto check_pairs = [&](HWND d) {
            for (const auto& p : pairs)
                for (int id : {p.label, p.combo}) {
                    EXPECT_EQ(visible(d, id), p.shown) << id;
                    EXPECT_EQ(enabled(d, id), p.shown) << id;
                }
        };
        PlatResetScript();
        PlatScriptOnDialog(0, kTrayCaption);
        look([&](HWND d) {
            check_pairs(d);
            HWND header = reinterpret_cast<HWND>(SendMessageW(GetDlgItem(d, 1848), LVM_GETHEADER, 0, 0));
            EXPECT_EQ(int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)), c.trayColumns);
            EXPECT_EQ(rows_of(d, 1848), 5);
        });
        PlatScriptSelect(1003, 1);
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_PAPER_SETTING), IDOK);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(+doc().PTInfoEach[0].nPaperType2, 2);

        PlatResetScript();
        PlatScriptOnDialog(0, kAutoCaption);
        look(check_pairs);
        PlatScriptSelect(1003, 1);
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(DLG_AUTO_TRAY_PAPER), IDOK);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, 2);
    }
}

// ---- Auto tray paper dialog -----------------------------------------------------------------

TEST_F(MediaDlgs, AutoTrayShowsNoSelectionForUnknownValuesAndCancelRestores)
{
    // 99 is no option's value, so the type combo shows no selection (-1), while colour 2 is found
    // at index 1.
    doc().PTInfoAuto.nPaperType2 = 99;
    doc().PTInfoAuto.nPaperColor = 2;
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, kAutoCaption);
    look([&](HWND d) {
        EXPECT_EQ(paperdlg::g_PaperDlgState.nMode, 1);
        EXPECT_EQ(cur_sel(d, 1003), -1);
        EXPECT_EQ(cur_sel(d, 1091), 1);
        EXPECT_EQ(rows_of(d, 1844), 5);
    });
    PlatScriptSelect(1003, 1);
    // The type is changed first so that the default button has a difference to undo; the record
    // must then hold the default document's type.
    PlatScriptClick(1032);
    look([&](HWND) {
        EXPECT_EQ(+doc().PTInfoAuto.nPaperType2, +GetSheetDefaultDMode(&psp)->PTInfoAuto.nPaperType2);
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(DLG_AUTO_TRAY_PAPER), IDCANCEL);
    EXPECT_EQ(paperdlg::g_PaperDlgState.nMode, 0);
    EXPECT_EQ(std::memcmp(&doc().PTInfoAuto, &before.PTInfoAuto, sizeof(PTInfo)), 0);
}

TEST_F(MediaDlgs, AutoTrayDefaultEqualTouchesNothingAndOkKeepsChanges)
{
    doc().PTInfoAuto = GetSheetDefaultDMode(&psp)->PTInfoAuto;
    PlatScriptOnDialog(0, kAutoCaption);
    // CB_SETCURSEL sends no change notification, so the record stays equal to the default while
    // the empty combo serves as a marker: had the button refilled the combos, the selection would
    // be back.
    look([&](HWND d) { SendMessageW(GetDlgItem(d, 1091), CB_SETCURSEL, WPARAM(-1), 0); });
    PlatScriptClick(1032);
    look([&](HWND d) { EXPECT_EQ(cur_sel(d, 1091), -1) << "equal values leave the combos alone"; });
    // Pre-punched values start at 0, so index 1 stores 1, unlike the paper types, where index 1
    // stores 2.
    PlatScriptSelect(1094, 1);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(DLG_AUTO_TRAY_PAPER), IDOK);
    EXPECT_EQ(+doc().PTInfoAuto.nPaperPrePunched, 1);
    EXPECT_EQ(+doc().nMediaType, 1) << "the auto tray's type is not the page's media";
}

TEST_F(MediaDlgs, TemplatesHoldEveryNamedControl)
{
    // The dialog is opened anew for each id, and the script is reset each time so that no step of
    // the previous round is left in the queue.
    for (int id : {1845, 1844, 1899, 1846, 1848, 1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094, 1, 2, 9}) {
        PlatResetScript();
        PlatScriptOnDialog(0, kTrayCaption);
        look([&](HWND d) { EXPECT_TRUE(GetDlgItem(d, id)) << id; });
        PlatScriptClose(IDCANCEL);
        open(DLG_PAPER_SETTING);
    }
    PlatResetScript();
    PlatScriptOnDialog(0, kAutoCaption);
    look([&](HWND d) {
        // Here one opening covers all ids. 13810 and 1032, the default button, are looked for in
        // this template only, while the tray list 1848 and the copy button 1899 belong to the
        // other one's check.
        for (int id : {1845, 1844, 1005, 1003, 1084, 1086, 1089, 1091, 13810, 1097, 1094, 1032, 1, 2, 9})
            EXPECT_TRUE(GetDlgItem(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    open(DLG_AUTO_TRAY_PAPER);
}

}  // namespace
