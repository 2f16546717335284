// The utilities every document page shares: notices and refusals that reach the right window for the
// My Tab clones, the activation work and its normalisers, the rectangles of a page's My Tab controls,
// captions cut to fit, the My Tab tables and dialogs opened by template.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/frame/combos/combo_hook.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/stores/mytab/mytab_tables.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/stores/presets/preset_store.h"
#include "plat/gdi_draw.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "dproc/ui_model_fixture.h"

namespace {

// Every PSM_CHANGED a window of this class receives: the receiver and the page it names.
struct Changed {
    HWND to;
    HWND page;
};
std::vector<Changed> g_changed;

LRESULT recorder_proc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == PSM_CHANGED) g_changed.push_back({h, reinterpret_cast<HWND>(w)});
    return DefWindowProcW(h, msg, w, l);
}

const char16_t* recorder_class()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = recorder_proc;
        wc.cbWndExtra = DLGWINDOWEXTRA;   // pages are dialogs: they keep a message result and a user value
        wc.lpszClassName = u"PageUtilsRecorder";
        registered = RegisterClassW(&wc) != 0;
    }
    return u"PageUtilsRecorder";
}

// A sheet frame, a page in it, and the page's child where My Tab keeps the clones.
struct Windows {
    Windows()
    {
        frame = CreateWindowExW(0, recorder_class(), u"sheet", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        page = CreateWindowExW(0, recorder_class(), u"page", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, frame,
                               reinterpret_cast<HMENU>(INT_PTR(1)), nullptr, nullptr);
        child = CreateWindowExW(0, recorder_class(), u"child", WS_CHILD | WS_VISIBLE, 5, 5, 200, 150, page,
                                reinterpret_cast<HMENU>(INT_PTR(2)), nullptr, nullptr);
        g_changed.clear();
    }
    ~Windows() { DestroyWindow(frame); }
    HWND frame, page, child;
};

struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        s->pWorkState = s->abWorkState;
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    OEMDEV* doc() { return GetSheetDocDMode(&page); }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page{};
    MyTabContext mytab{};
};

TEST(PageUtils, ChangeNoticesAndRefusalsReachTheRightWindow)
{
    Windows w;
    Sheet sh;
    // No My Tab: the page's own sheet is told about the page, the refusal stays on the page.
    NotifyPageChanged(w.page, &sh.page);
    ASSERT_EQ(g_changed.size(), 1u);
    EXPECT_EQ(g_changed[0].to, w.frame);
    EXPECT_EQ(g_changed[0].page, w.page);
    SetPageMsgResult(w.page, &sh.page);
    EXPECT_EQ(GetWindowLongPtrW(w.page, DWLP_MSGRESULT), 1);
    EXPECT_FALSE(IsMyTabActive(&sh.page));

    // A handler running for a clone: the window is the My Tab child, the notice names the My Tab page.
    sh.s->work.pMyTabContext = &sh.mytab;
    sh.mytab.dwMarker = MYTAB_MARKER;
    g_changed.clear();
    SetWindowLongPtrW(w.page, DWLP_MSGRESULT, 0);
    NotifyPageChanged(w.child, &sh.page);
    ASSERT_EQ(g_changed.size(), 1u);
    EXPECT_EQ(g_changed[0].to, w.frame);
    EXPECT_EQ(g_changed[0].page, w.page);
    EXPECT_TRUE(IsMyTabActive(&sh.page));
    SetPageMsgResult(w.child, &sh.page);
    EXPECT_EQ(GetWindowLongPtrW(w.page, DWLP_MSGRESULT), 1);
    EXPECT_EQ(GetWindowLongPtrW(w.child, DWLP_MSGRESULT), 0);
    EXPECT_EQ(GetMyTabContext(nullptr, &sh.page), &sh.mytab);
}

// A model whose staple choices carry their numbers, and its process-wide paper catalogue.
struct StapleModel {
    StapleModel()
        : m(uitest::features({{"Staple", "Enable"}}) +
            "section Staple option\n  StapleOff name=\"Off\" value=0\n  OneStapleLeftTop name=\"a\" value=1\n"
            "  TwoStaplesRight name=\"b\" value=4\n")
    {
        MergeStaticOptionParams(m.model());
        dmode::BuildProcessDefaults(m.wrx(), m.model(), nullptr);
    }
    ~StapleModel() { dmode::ReleaseProcessDefaults(); }
    uitest::LoadedModel m;
};

TEST(PageUtils, ActivationLeavesTheWorkToMyTabWhileItRefreshes)
{
    StapleModel sm;
    Windows w;
    Sheet sh;
    sh.doc()->nOrientation = 1;
    sh.doc()->nBinding = 16;
    sh.doc()->nStapleMode = 1;
    sh.s->work.pMyTabContext = &sh.mytab;
    for (DWORD flag : {MYTAB_FLAG_BUSY, MYTAB_FLAG_ACTIVATING}) {
        sh.mytab.dwFlags = flag;
        EXPECT_EQ(RefreshPageOnActivate(w.page, &sh.page, 110, FALSE, TRUE, 0xFF), 1);
        EXPECT_EQ(+sh.doc()->nStapleMode, 1);
        EXPECT_TRUE(g_changed.empty());
    }
    sh.mytab.dwFlags = 0;
    ResetPreviewCallLog();
    EXPECT_EQ(RefreshPageOnActivate(w.page, &sh.page, 110, FALSE, TRUE, 0xC3), 1);
    EXPECT_EQ(+sh.doc()->nStapleMode, 4);
    ASSERT_EQ(g_changed.size(), 1u);
    EXPECT_EQ(g_changed[0].page, w.page);
    EXPECT_EQ(g_PreviewCallLog.nInvalidates, 1) << "the position marks redraw the preview";
}

struct PresetCase {
    const char* name;
    DWORD mask;
    BYTE restoresPaper;
    size_t notices;
    bool presetKept;
};

class PageUtilsPresets : public ::testing::TestWithParam<PresetCase> {};

// The staple remap keeps a preset that does not restore paper and orientation; any other
// normaliser's change, or a preset that does, clears it.
TEST_P(PageUtilsPresets, RemapAndThePreset)
{
    const PresetCase& c = GetParam();
    StapleModel sm;
    Windows w;
    Sheet sh;
    sh.doc()->nOrientation = 1;
    sh.doc()->nBinding = 16;
    sh.doc()->nStapleMode = 1;
    sh.doc()->nBookletOrder = 0;
    sh.doc()->byEasySetState = 1;
    EasySetPreset preset{};
    preset.header.restore[0] = c.restoresPaper;
    EasySetList list{};
    list.pCurrent = &preset;
    sh.s->work.pEasySetList = &list;
    SetWindowLongPtrW(w.page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sh.page));   // as a page keeps it
    RefreshPageOnActivate(w.page, &sh.page, 0, FALSE, FALSE, c.mask);
    EXPECT_EQ(g_changed.size(), c.notices);
    for (const Changed& ch : g_changed) EXPECT_EQ(ch.page, w.page);
    EXPECT_EQ(list.pCurrent == &preset, c.presetKept);
    EXPECT_EQ(+sh.doc()->byEasySetState, c.presetKept ? 1 : 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageUtilsPresets,
                         ::testing::Values(PresetCase{"StapleKeeps", 0x40, 0, 1, true},
                                           PresetCase{"StapleWithPaperPresetClears", 0x40, 1, 1, false},
                                           PresetCase{"BookletClears", 0x10, 0, 1, false},
                                           PresetCase{"BothNotifyTwice", 0x50, 0, 2, false},
                                           PresetCase{"NoStepSelectedNothing", 0x0F, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageUtils, RectanglesOnlyWithMyTabAndNeverForClones)
{
    uitest::LoadedModel m(uitest::features({{"Staple", "Enable"}}));
    Windows w;
    Sheet sh;
    HWND staple = CreateWindowExW(0, u"BUTTON", u"Staple", WS_CHILD | WS_VISIBLE, 20, 30, 80, 16, w.page,
                                  reinterpret_cast<HMENU>(INT_PTR(1026)), nullptr, nullptr);
    ASSERT_TRUE(staple);
    // Without a My Tab page nothing is stored, and nothing freed.
    StoreMyTabGroupRects(w.page, &sh.page, 202);
    EXPECT_EQ(GetMyTabGroupRects(&sh.page, 202), nullptr);

    sh.s->work.bShowMyTab = 1;
    StoreMyTabGroupRects(w.page, &sh.page, 202);
    const MyTabCtrlRect* rows = GetMyTabGroupRects(&sh.page, 202);
    ASSERT_NE(rows, nullptr);
    // The Staple group's offered controls, then the other groups' offered ones; the punch group is not.
    std::vector<LONG> ids;
    for (const MyTabCtrlRect* r = rows; r->nCtrlId; ++r) ids.push_back(r->nCtrlId);
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], 1026);
    EXPECT_EQ(ids[1], 2197);
    EXPECT_EQ(ids[2], 1047);
    for (LONG id : ids) EXPECT_NE(id, 1029);
    EXPECT_EQ(rows[0].rc.left, 20);
    EXPECT_EQ(rows[0].rc.top, 30);
    EXPECT_EQ(rows[0].rc.right, 100);
    EXPECT_EQ(rows[0].rc.bottom, 46);
    EXPECT_EQ(rows[1].rc.right, 0) << "a control the window lacks keeps an empty rectangle";

    // While the code runs for the clones the rectangles are neither recorded again nor freed.
    sh.s->work.pMyTabContext = &sh.mytab;
    sh.mytab.dwMarker = MYTAB_MARKER;
    FreeMyTabGroupRects(w.page, &sh.page, 202);
    EXPECT_EQ(GetMyTabGroupRects(&sh.page, 202), rows);
    sh.mytab.dwMarker = 0;
    StoreMyTabGroupRects(w.page, &sh.page, 202);   // a second initialisation replaces the array
    FreeMyTabGroupRects(w.page, &sh.page, 202);
    EXPECT_EQ(GetMyTabGroupRects(&sh.page, 202), nullptr);
    FreeMyTabGroupRects(w.page, &sh.page, 999);   // no slot: nothing
}

TEST(PageUtils, MyTabEnabledFromTheWindowsSheet)
{
    Windows w;
    Sheet sh;
    EXPECT_FALSE(IsMyTabEnabled(w.page)) << "no context";
    SetWindowLongPtrW(w.page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sh.page));
    EXPECT_FALSE(IsMyTabEnabled(w.page));
    sh.s->work.bShowMyTab = 1;
    EXPECT_TRUE(IsMyTabEnabled(w.page));
}

// The caption a control of the given width ends with.
std::u16string fitted(const char16_t* caption, int width)
{
    HWND dlg = CreateWindowExW(0, u"STATIC", u"d", WS_OVERLAPPED, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, width, 16, dlg,
                             reinterpret_cast<HMENU>(INT_PTR(1300)), nullptr, nullptr);
    const int ids[] = {1300, 4321, 0};   // a missing control is skipped
    FitCtrlTexts(dlg, ids);
    WCHAR out[80] = {};
    GetWindowTextW(b, out, 80);
    DestroyWindow(dlg);
    return out;
}

bool ends_with(const std::u16string& s, const std::u16string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PageUtils, CaptionsCutToFit)
{
    const std::u16string mnemonic = fitted(u"Print on both sides of every sheet (&S)", 90);
    EXPECT_TRUE(ends_with(mnemonic, u"...(&S)")) << std::string(mnemonic.begin(), mnemonic.end());
    EXPECT_LT(mnemonic.size(), 39u);
    EXPECT_EQ(mnemonic.compare(0, 5, u"Print"), 0);

    const std::u16string dotted = fitted(u"Print on both sides of every sheet (&S)...", 90);
    EXPECT_TRUE(ends_with(dotted, u"...(&S)")) << std::string(dotted.begin(), dotted.end());

    const std::u16string leading = fitted(u"&Collate every copy of the document", 70);
    EXPECT_TRUE(ends_with(leading, u"...")) << std::string(leading.begin(), leading.end());
    EXPECT_FALSE(ends_with(leading, u"&...")) << "no lone ampersand before the dots";

    EXPECT_EQ(fitted(u"Co&py", 200), u"Co&py");
    EXPECT_EQ(fitted(u"", 10), u"");
}

TEST(PageUtils, MyTabTables)
{
    // The page order of the slots, and the group table's shape: each page once, ended by 0.
    const LONG kSlots[] = {200, 201, 202, 205, 203, 204, 206};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(FindMyTabPageSlot(kSlots[i]), i);
    EXPECT_EQ(FindMyTabPageSlot(800), -1);
    EXPECT_EQ(MyTabPageTable[7].nTemplateId, 0);
    EXPECT_EQ(MyTabGroupTable[MYTAB_GROUP_VALUES - 1], 0);
    EXPECT_EQ(MyTabGroupTable[MYTAB_GROUP_VALUES - 2], -2);
    int pages = 0;
    for (int i = 0; i < MYTAB_GROUP_VALUES - 1; ++i) pages += MyTabGroupTable[i] == -2;
    EXPECT_EQ(pages, 7);
    for (LONG t : kSlots) {
        const LONG* g = FindMyTabPageGroups(t);
        ASSERT_NE(g, nullptr) << t;
        EXPECT_GT(*g, 1000) << "a page's first value is its first group's head";
    }
    EXPECT_EQ(FindMyTabPageGroups(1063), nullptr) << "a control id is never taken for a page";
    EXPECT_EQ(*FindMyTabPageGroups(203), 1148);
    EXPECT_EQ(*FindMyTabPageGroups(205), 1832);
}

class PageUtilsDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_S.DLL";
        g_Framework.hDlgRes = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
        ASSERT_TRUE(g_Framework.hDlgRes);
    }
    void TearDown() override
    {
        PlatResetScript();
        PlatSetSystemFact(PLATFACT_VERSION, nullptr);
        FreeLibrary(g_Framework.hDlgRes);
        g_Framework.hDlgRes = nullptr;
    }
};

TEST_F(PageUtilsDialogs, ATemplateWithoutItsProcedureOpensThePlaceholder)
{
    // Found by its template id, which only the uncopied template keeps.
    PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600");
    for (int button : {IDOK, IDCANCEL}) {
        PlatResetScript();
        PlatScriptOnDialog(168, nullptr);
        PlatScriptClose(button);
        EXPECT_EQ(OpenTemplateDialog(nullptr, 168, 0), button);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

TEST(PageUtilsPreview, FrameInvalidatedOnTheWindowThatHoldsIt)
{
    Windows w;
    HWND frame = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w.page,
                                 reinterpret_cast<HMENU>(INT_PTR(1199)), nullptr, nullptr);
    ASSERT_TRUE(frame);
    ResetPreviewCallLog();
    InvalidatePreview(w.child);
    EXPECT_EQ(g_PreviewCallLog.hInvalidated, w.page) << "the parent holds the frame";
    InvalidatePreview(w.page);
    EXPECT_EQ(g_PreviewCallLog.hInvalidated, w.page);
    InvalidatePreview(w.frame);
    EXPECT_EQ(g_PreviewCallLog.hInvalidated, w.frame) << "no frame: the whole window";
    EXPECT_EQ(g_PreviewCallLog.nInvalidates, 3);
}

}  // namespace

namespace {

TEST(PageUtilsPreview, FrameShadowAboveAndLeftLightBelowAndRight)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);   // the memory DC's own would be monochrome
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    const RECT rc{0, 0, 40, 40};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawPreviewFrame(dc, &rc);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_3DLIGHT);
    EXPECT_EQ(GetPixel(dc, 20, 0), shadow);
    EXPECT_EQ(GetPixel(dc, 0, 20), shadow);
    EXPECT_EQ(GetPixel(dc, 20, 39), light);
    EXPECT_EQ(GetPixel(dc, 39, 20), light);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(255, 255, 255)) << "no fill";
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

}  // namespace

namespace {

TEST(PageUtilsItemTips, PaperCombosRegisteredInTheirOrder)
{
    Windows w;
    Sheet sh;
    InitPagePaperItemTips(w.page, &sh.page);
    EXPECT_EQ(+sh.s->work.itemTips.nCount, 0u) << "no paper combo: nothing";
    for (int id : {3811, 1138, 3014})   // made out of order
        CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 80, 100, w.page,
                        reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    InitPagePaperItemTips(w.page, &sh.page);
    ASSERT_EQ(+sh.s->work.itemTips.nCount, 3u);
    std::vector<LONG> ids;
    for (DWORD i = 0; i < 3; ++i) {
        LONG id;
        std::memcpy(&id, &sh.s->work.itemTips.pCtrls[i].nCtrlId, sizeof id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<LONG>{1138, 3014, 3811}));
    ReleaseItemTipCtrls(&sh.s->work.itemTips, w.page);
}

}  // namespace
