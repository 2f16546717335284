// Watermark Setting: the commit's checks stopping at the first bad control, the public and private
// limits, Default on built-in and user entries, colours and density, the entry switch, moves, deleting
// to an empty list and Cancel restoring the document.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/frame/combos/combo_hook.h"
#include "common/wm_order.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/pages/overlay/overlay_page.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/stores/watermarks/watermark_counts.h"
#include "dproc/dialogs/overlay/watermark_setting_dlg.h"
#include "plat/commdlg.h"
#include "plat/picture.h"
#include "plat/security.h"
#include "dproc/clip_help_click.h"
#include "dproc/queue_dialog_fixture.h"

namespace {

// The scripts address controls by these numbers, so each must equal the identifier in the dialog
// template. The preview (1693) and the Font combo (1350) are given as plain numbers in the tests
// that use them.
enum : int {
    IDC_LIST = 1681, IDC_NAME = 1677, IDC_STRING = 1678, IDC_NEW = 1602, IDC_DELETE = 1684, IDC_SIZE = 1689,
    IDC_ANGLE = 1344, IDC_X = 1443, IDC_Y = 1447, IDC_DENSITY = 3500, IDC_COLOR = 1351, IDC_YSLIDER = 1696,
    IDC_SHARING = 1581, IDC_DEFAULT = 1032, IDC_UP = 1679, IDC_STRING_LABEL = 1683,
};

// Builds a watermark record from the factory defaults, replacing only key, title and text. The
// rest, such as size, angle and colour, follows whatever g_FactoryWatermarks holds at the time, so
// a test that depends on one of those sets it on the returned record. An empty key makes a user
// entry, and a key such as WM_004 names a built-in.
WMInfo make(const char* key, const char16_t* title, const char16_t* text)
{
    WMInfo w = g_FactoryWatermarks.DefaultSettings;
    // strncpy writes no terminator for a key of 31 or more characters; the zeros put here end it.
    std::memset(w.szKey, 0, sizeof w.szKey);
    std::strncpy(w.szKey, key, 31);
    // Both buffers start as zeros and the loops stop one element short (31 of 32, 128 of 129), so
    // a longer argument is cut and still terminated. The buffers are then copied whole, zeros
    // included, over the default's own title and text.
    WCHAR t[32] = {}, s[129] = {};
    for (int i = 0; title[i] && i < 31; ++i) t[i] = title[i];
    for (int i = 0; text[i] && i < 128; ++i) s[i] = text[i];
    std::memcpy(w.szWmkTitle, t, sizeof t);
    std::memcpy(w.szWmkStr, s, sizeof s);
    return w;
}

std::u16string title(const WMInfo& w)
{
    // One element more than the 32 that make() fills, so a title without a terminator in its field
    // still ends here.
    WCHAR t[33] = {};
    std::memcpy(t, w.szWmkTitle, sizeof w.szWmkTitle);
    return t;
}

// Each test first fills the sheet with lists(), then queues script steps, and last opens the
// dialog, which plays them. A lambda given to look() therefore runs during open(), not where it is
// written: the locals it captures must live until open() returns, and what it stores can be
// checked only after that.
class WatermarkSetting : public QueueDialogFixture {
protected:
    WatermarkSetting() : QueueDialogFixture(u"Watermark Setting", OVERLAY_PAGE_ID) {}
    // The lists go back through GlobalFree, which matches the GlobalAlloc in lists(). The pointers
    // are cleared before the base class tears down, so no freed address is left in the work area
    // for it.
    void TearDown() override
    {
        SheetWorkArea* w = GetSheetWorkArea(&psp);
        for (void* p : {w->pPublicWM, w->pPrivateWM, w->pWMOrder})
            if (p) GlobalFree(p);
        w->pPublicWM = w->pPrivateWM = w->pWMOrder = nullptr;
        QueueDialogFixture::TearDown();
    }
    // The sheet's lists: public then private records, in that display order.
    void lists(const std::vector<WMInfo>& pub, const std::vector<WMInfo>& priv)
    {
        // A test may call this several times, so the lists of the round before are released first,
        // including whatever the dialog left in these pointers.
        SheetWorkArea* w = GetSheetWorkArea(&psp);
        for (void* p : {w->pPublicWM, w->pPrivateWM, w->pWMOrder})
            if (p) GlobalFree(p);
        // The buffers are sized for the limits, not for the vectors, and GPTR zeroes them, so the
        // slots past the counts are blank records.
        auto* P = static_cast<WMInfo*>(GlobalAlloc(GPTR, kMaxPublicWatermarks * sizeof(WMInfo)));
        auto* Q = static_cast<WMInfo*>(GlobalAlloc(GPTR, kMaxPrivateWatermarks * sizeof(WMInfo)));
        auto* O = static_cast<WMOrder*>(GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder)));
        DWORD n = 0;
        // n runs on through both loops while each array counts from 0. With two public entries and
        // one private, the private record sits at Q[0] but its order entry is O[2].
        for (size_t i = 0; i < pub.size(); ++i) P[i] = pub[i], SetWMarkOrderEntry(&O[n++], &pub[i], TRUE);
        for (size_t i = 0; i < priv.size(); ++i) Q[i] = priv[i], SetWMarkOrderEntry(&O[n++], &priv[i], FALSE);
        w->pPublicWM = P;
        w->nPublicWM = DWORD(pub.size());
        w->pPrivateWM = Q;
        w->nPrivateWM = DWORD(priv.size());
        w->pWMOrder = O;
        w->nWMOrder = n;
        doc().wWmkListPos = 0;
        // The document carries its own copy of the chosen record, which has to agree with position
        // 0 of the order. With no public entry priv[0] is read, so at least one of the two vectors
        // must have an element.
        doc().WmkInfo = pub.empty() ? priv[0] : pub[0];
    }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }
    // The control's text as the next script step finds it.
    void read_text(int id, std::u16string* out)
    {
        // The lambda keeps the pointer, not the text: the string is filled when the script reaches
        // this step, so it must outlive open(). Texts over 63 characters are cut.
        look([id, out](HWND d) {
            WCHAR t[64] = {};
            GetDlgItemTextW(d, id, t, 64);
            *out = t;
        });
    }
    // Queues the closing button behind all steps so far and then opens the dialog, so it has to be
    // the last call of a script. The result check also catches a wrong early close: if an OK that
    // should be refused went through, open() would return IDOK instead of the expected IDCANCEL.
    void run_until_closed(int button)
    {
        PlatScriptClose(button);
        EXPECT_EQ(open(DLG_WATERMARK_SETTING), button);
    }
};

// Each bad value stops OK with its message and the focus on its control; the dialog stays open.
TEST_F(WatermarkSetting, OkStopsAtTheFirstBadControlWithItsMessage)
{
    // The size is tried on both sides of its range, 6 and 601. In the row "a second A" the typed
    // name is one that another entry already has.
    struct Case {
        const char* what;
        int ctrl;
        const char16_t* typed;
        int focus;
    } cases[] = {
        {"empty name", IDC_NAME, u"", IDC_NAME},
        {"a second A", IDC_NAME, u"A", IDC_NAME},
        {"size 6", IDC_SIZE, u"6", IDC_SIZE},
        {"size 601", IDC_SIZE, u"601", IDC_SIZE},
        {"angle 181", IDC_ANGLE, u"181", IDC_ANGLE},
        {"X -101", IDC_X, u"-101", IDC_X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A is public and B private, so the duplicate name has to be found across the two lists.
        // In display order A is 0 and B is 1, and the document is set to B below; otherwise typing
        // "A" would only repeat the entry's own name.
        lists({make("", u"A", u"first")}, {make("", u"B", u"second")});
        doc().wWmkListPos = 1;
        doc().WmkInfo = make("", u"B", u"second");
        // Script and message boxes are kept across openings. Without the reset the second case
        // would count two boxes instead of one.
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, u"Watermark Setting");
        PlatScriptType(c.ctrl, reinterpret_cast<LPCWSTR>(c.typed));
        PlatScriptClick(IDOK);
        int focus = 0;
        // Queued between the refused OK and the Cancel, because the focus can be read only while
        // the dialog is up.
        look([&](HWND d) { focus = GetDlgCtrlID(GetFocus()); (void)d; });
        run_until_closed(IDCANCEL);
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_EQ(focus, c.focus);
    }
}

// OK's size check: a face that cannot give the text's character widths (an outline face that is not
// TrueType) can print it at no size, so OK names the smallest size and stays open on the size edit; a
// TrueType face goes through.
TEST_F(WatermarkSetting, OkWarnsWhenTheFontCannotPrintTheTextAtItsSize)
{
    // The expected warning depends on the face alone; the repeated stamp is there to show that
    // both ways of printing give the same answer.
    struct Case {
        const char16_t* face;
        bool repeat;
        bool warned;
    } cases[] = {
        {u"DejaVu Sans", false, false},
        {u"DejaVu Sans", true, false},
        {u"Nimbus Sans", false, true},
        {u"Nimbus Sans", true, true},
    };
    for (const Case& c : cases) {
        // The face names are plain ASCII, so copying them element by element into a narrow string
        // loses nothing.
        SCOPED_TRACE(std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) +
                     (c.repeat ? " repeated" : " once"));
        WMInfo w = make("", u"A", u"CONFIDENTIAL");
        // The loop below copies no terminator, and the default's face name may be longer than the
        // new one, so the field is cleared first.
        std::memset(w.szFontName, 0, sizeof w.szFontName);
        for (int i = 0; c.face[i]; ++i) w.szFontName[i] = c.face[i];
        w.wSize = 72;
        w.bMultiStamp = c.repeat ? 1 : 0;
        lists({w}, {});
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, u"Watermark Setting");
        PlatScriptClick(IDOK);
        int focus = 0;
        // An accepted OK is itself the last step. Only a refused one leaves the dialog up, and
        // only then are the focus check and a Cancel queued.
        if (c.warned) {
            look([&](HWND) { focus = GetDlgCtrlID(GetFocus()); });
            run_until_closed(IDCANCEL);
        } else {
            EXPECT_EQ(open(DLG_WATERMARK_SETTING), IDOK);
        }
        ASSERT_EQ(PlatGetMessageBoxCount(), c.warned ? 1u : 0u);
        if (!c.warned) continue;
        EXPECT_EQ(focus, IDC_SIZE);
        PlatMessageBoxRecord r{};
        WCHAR caption[64] = {}, text[300] = {};
        ASSERT_TRUE(PlatGetMessageBox(0, &r, caption, 64, text, 300));
        const std::u16string said(text);
        EXPECT_NE(said.find(u"dpi"), std::u16string::npos) << std::string(said.begin(), said.end());
        // The space before the 7 matters: without it a text naming 17 or 27 points would match as
        // well.
        EXPECT_NE(said.find(u" 7 points"), std::u16string::npos) << std::string(said.begin(), said.end());
    }
}

TEST_F(WatermarkSetting, DensityOutOfRangeStopsOnMonochromeModels)
{
    // This value makes the dialog work with a density edit; the test of the colour list sets 1
    // instead.
    pUiDeviceModel->nWatermarkColor = 2;
    // Red whatever new-watermark colour the last loaded model left behind.
    WMInfo red = make("", u"A", u"first");
    // A COLORREF has red in its lowest byte, so 0x0000FF is pure red.
    red.crColor = 0x0000FF;
    lists({red}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    std::u16string shown;
    read_text(IDC_DENSITY, &shown);
    // 256 is one more than a byte can hold and has to be refused. The 100 typed after the focus
    // check lets the second OK through, so one message box in all is expected.
    PlatScriptType(IDC_DENSITY, u"256");
    PlatScriptClick(IDOK);
    int focus = 0;
    look([&](HWND) { focus = GetDlgCtrlID(GetFocus()); });
    PlatScriptType(IDC_DENSITY, u"100");
    run_until_closed(IDOK);
    EXPECT_EQ(shown, u"0") << "a red watermark is density 0";
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(focus, IDC_DENSITY);
    // The density is stored as a grey: 255 - 100 = 155, which is 0x9B, in each of the three
    // channels.
    EXPECT_EQ(+doc().WmkInfo.crColor, 0x9B9B9B);
}

// The chooser's colour is kept with its mark. A colour that no row names (a model's grey default) shows on
// the chooser's row, which still opens the chooser.
TEST_F(WatermarkSetting, TheChoosersColourIsStoredAndSelectedAtTheNextOpening)
{
    pUiDeviceModel->nWatermarkColor = 1;
    // Red is named by row 0 of the list. The grey 0x808080 is named by no row, so the opening
    // selection must be row 7, the chooser's.
    for (LONG start : {0x0000FF, 0x808080}) {
        SCOPED_TRACE(start);
        WMInfo w = make("", u"A", u"first");
        w.crColor = start;
        lists({w}, {});
        PlatResetScript();
        PlatScriptOnDialog(0, u"Watermark Setting");
        // Starts at a value that neither case expects, so a step that was never played fails the
        // check.
        LRESULT shown = -1;
        look([&](HWND d) { shown = SendDlgItemMessageW(d, IDC_COLOR, CB_GETCURSEL, 0, 0); });
        PlatScriptSelect(IDC_COLOR, 7);   // the chooser row ends the colour list
        PlatScriptAnswerColor(RGB(10, 20, 30));
        run_until_closed(IDOK);
        EXPECT_EQ(shown, start == 0x0000FF ? 0 : 7);
        // RGB(10, 20, 30) is 0x001E140A, with 30 = 0x1E, 20 = 0x14 and 10 = 0x0A. The stored value
        // also has its top byte set to 0xFF, which is negative as a signed number, hence the cast
        // to DWORD before comparing.
        EXPECT_EQ(DWORD(doc().WmkInfo.crColor), 0xFF1E140Au);
    }
    // No lists() call here: this opening must start from what the last OK stored, so it has to
    // follow the loop.
    PlatScriptOnDialog(0, u"Watermark Setting");
    LRESULT sel = -1;
    DWORD data = 0;
    look([&](HWND d) {
        sel = SendDlgItemMessageW(d, IDC_COLOR, CB_GETCURSEL, 0, 0);
        data = DWORD(SendDlgItemMessageW(d, IDC_COLOR, CB_GETITEMDATA, WPARAM(sel), 0));
    });
    run_until_closed(IDCANCEL);
    EXPECT_EQ(sel, 7);
    EXPECT_EQ(data, 0xFF1E140Au);
}

TEST_F(WatermarkSetting, TheVerticalSlidersTopIsPlusOneHundred)
{
    lists({make("", u"A", u"first")}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    // A vertical trackbar counts downwards, so its top is its lowest position. The dialog turns
    // the sign round: position -100 gives Y = 100.
    PlatScriptSelect(IDC_YSLIDER, -100);
    std::u16string y;
    read_text(IDC_Y, &y);
    run_until_closed(IDOK);
    EXPECT_EQ(y, u"100");
    // The unary plus makes a value of the field, so EXPECT_EQ binds its reference to a temporary
    // and not to the record's member. The same is done with the other record fields below.
    EXPECT_EQ(+doc().WmkInfo.ptWmkPos.y, 100);
}

// The dialog's picture as a user sees it, by the dialog window's coordinates.
struct DialogPicture {
    // Draws the whole window, frame included, into a 32-bit bitmap of its size. It is a snapshot:
    // changes made to the dialog afterwards don't show, so a test brings the controls into the
    // wanted state first. Check painted before relying on pixels.
    explicit DialogPicture(HWND d) : dlg(d)
    {
        RECT wr{};
        GetWindowRect(d, &wr);
        dc = CreateCompatibleDC(nullptr);
        bm = CreateBitmap(wr.right - wr.left, wr.bottom - wr.top, 1, 32, nullptr);
        old = SelectObject(dc, bm);
        painted = PlatPaintWindowPicture(d, dc) != FALSE;
    }
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    // The handles belong to this object, and a copy of it would release them twice.
    ~DialogPicture()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // The pixel at x, y of control c's client area.
    COLORREF at(HWND c, LONG x, LONG y) const
    {
        // Goes from client to screen coordinates, then takes off the window's corner. With the
        // window at (100, 50) and the control's client area at (130, 90), its pixel (5, 5) is
        // (135, 95) on the screen and (35, 45) in the bitmap.
        POINT p{x, y};
        ClientToScreen(c, &p);
        RECT wr{};
        GetWindowRect(dlg, &wr);
        return GetPixel(dc, p.x - wr.left, p.y - wr.top);
    }
    HWND dlg;
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    bool painted = false;
};

// Owner-drawn controls that draw through their own DC show in the picture: the preview draws the page
// with the watermark, and the list draws the public entry's icon (the upper cell of the pair) and the
// private entry's (the lower one), each different from the other and from the row behind it.
TEST_F(WatermarkSetting, ThePictureShowsThePreviewAndThePublicAndPrivateIcons)
{
    lists({make("", u"Shared", u"SHARED")}, {make("", u"Mine", u"MINE")});
    PlatScriptOnDialog(0, u"Watermark Setting");
    bool painted = false;
    int previewInk = 0;
    std::vector<COLORREF> icons[2];
    int iconInk[2] = {0, 0};
    look([&](HWND d) {
        HWND preview = GetDlgItem(d, 1693), list = GetDlgItem(d, IDC_LIST);
        // Both rows on the same background, so that only their icons can tell them apart.
        SendMessageW(list, LB_SETCURSEL, WPARAM(-1), 0);
        // Taken after the selection is removed, or one row would be pictured with the highlight
        // colour.
        DialogPicture pic(d);
        painted = pic.painted;
        RECT pr{};
        GetClientRect(preview, &pr);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (LONG y = 0; y < pr.bottom; ++y)
            for (LONG x = 0; x < pr.right; ++x) {
                const COLORREF c = pic.at(preview, x, y);
                // Counts the pixels that are neither dialog face nor white, so an undrawn control
                // or an empty page gives about none.
                previewInk += c != face && c != RGB(255, 255, 255);
            }
        // The icon is expected half an average character from the row's left edge: with a base
        // unit 8 wide, 4 pixels in.
        const LONG half = LOWORD(GetDialogBaseUnits()) / 2;
        for (int i = 0; i < 2; ++i) {
            RECT ir{};
            SendMessageW(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&ir));
            // The sample is taken near the right end at mid-height, away from the icon and these
            // short names.
            const COLORREF back = pic.at(list, ir.right - 2, (ir.top + ir.bottom) / 2);
            // Centres the 16-pixel icon in the row: in a row 20 high it begins 2 pixels below the
            // top.
            const LONG top = ir.top + (ir.bottom - ir.top - 16) / 2;
            for (LONG y = 0; y < 16; ++y)
                for (LONG x = 0; x < 16; ++x) {
                    const COLORREF c = pic.at(list, ir.left + half + x, top + y);
                    // Both icons are gathered in the same pixel order, so comparing the vectors
                    // compares them position by position.
                    icons[i].push_back(c);
                    iconInk[i] += c != back;
                }
        }
    });
    run_until_closed(IDCANCEL);
    ASSERT_TRUE(painted);
    EXPECT_GT(previewInk, 100) << "the preview shows the dialog's face or a blank page";
    EXPECT_GT(iconInk[0], 32) << "no icon before the public entry";
    EXPECT_GT(iconInk[1], 32) << "no icon before the private entry";
    EXPECT_NE(icons[0], icons[1]) << "the private entry shows the public entry's icon";
}

TEST_F(WatermarkSetting, NewAddFallsToPrivateWhenThePublicListIsFullAndStopsAtBothLimits)
{
    std::vector<WMInfo> pub, priv;
    // Gives names that differ in their second character: (P, 0) is "PA" and (P, 29) is "P^", since
    // 'A' + 29 is 94. "Q0" is outside this series.
    const auto name = [](char16_t kind, int i) { return std::u16string{kind, char16_t(u'A' + i)}; };
    for (int i = 0; i < 30; ++i) pub.push_back(make("", name(u'P', i).c_str(), u"x"));
    priv.push_back(make("", u"Q0", u"x"));
    lists(pub, priv);
    PlatScriptOnDialog(0, u"Watermark Setting");
    // New Add has to come first: the name and text typed next then go to the new entry and not to
    // the one selected at opening.
    PlatScriptClick(IDC_NEW);
    PlatScriptType(IDC_NAME, u"Fresh");
    PlatScriptType(IDC_STRING, u"Fresh text");
    run_until_closed(IDOK);
    EXPECT_EQ(+work().nPublicWM, 30u);
    ASSERT_EQ(+work().nPrivateWM, 2u);
    EXPECT_EQ(title(static_cast<const WMInfo*>(work().pPrivateWM)[1]), u"Fresh");

    // Starts at 1 because Q0 already fills one place: 1 + 19 gives the limit of 20. The vectors
    // don't hold "Fresh", so this round starts without it.
    for (int i = 1; i < 20; ++i) priv.push_back(make("", name(u'Q', i).c_str(), u"x"));
    lists(pub, priv);
    ASSERT_EQ(+work().nPrivateWM, 20u);
    PlatScriptOnDialog(0, u"Watermark Setting");
    BOOL newEnabled = TRUE;
    look([&](HWND d) { newEnabled = IsWindowEnabled(GetDlgItem(d, IDC_NEW)); });
    run_until_closed(IDCANCEL);
    EXPECT_FALSE(newEnabled);
}

TEST_F(WatermarkSetting, DefaultRestoresABuiltInWholeAndKeepsAUserEntrysNameAndText)
{
    // The compiled built-ins, not the sample model's own.
    const FactoryWatermarks saved = g_FactoryWatermarks;
    ResetFactoryWatermarks();
    // The destructor puts the model's watermarks back even when an ASSERT leaves the test early.
    // Otherwise later tests would build their records with make() from the compiled defaults.
    struct Restore {
        const FactoryWatermarks& s;
        ~Restore() { g_FactoryWatermarks = s; }
    } restore{saved};
    WMInfo builtin{};
    // If the key isn't found, builtin stays zeroed, and the ASSERT below stops on the empty key.
    for (int i = 0; i < g_FactoryWatermarks.nInfo; ++i)
        if (std::strcmp(g_FactoryWatermarks.aInfo[i].szKey, "WM_004") == 0) builtin = g_FactoryWatermarks.aInfo[i];
    ASSERT_STREQ(builtin.szKey, "WM_004");
    WMInfo edited = builtin;
    // The key stays WM_004, so Default can still find the built-in. Size and name are both changed
    // beforehand, and the checks for 48 and DO NOT COPY show that both were replaced.
    edited.wSize = 99;
    lists({edited, make("", u"Mine", u"My text")}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    PlatScriptType(IDC_NAME, u"Renamed");
    PlatScriptClick(IDC_DEFAULT);
    run_until_closed(IDOK);
    const WMInfo got = doc().WmkInfo;
    EXPECT_EQ(title(got), u"DO NOT COPY");
    EXPECT_EQ(got.nStyle, 3);
    EXPECT_EQ(got.wSize, 48);
    EXPECT_EQ(got.nAngle, -45);
    EXPECT_EQ(got.ptWmkPos.x, 50);
    EXPECT_EQ(got.ptWmkPos.y, -50);
    EXPECT_EQ(got.wFrame, 3);

    WMInfo mine = make("", u"Mine", u"My text");
    mine.wSize = 200;
    mine.nAngle = 30;
    lists({mine}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    PlatScriptClick(IDC_DEFAULT);
    run_until_closed(IDOK);
    // The reset built-ins are still in force here; the saved ones return only when the test ends.
    const WMInfo& t = g_FactoryWatermarks.DefaultSettings;
    EXPECT_EQ(title(doc().WmkInfo), u"Mine");
    EXPECT_EQ(+doc().WmkInfo.wSize, +t.wSize);
    EXPECT_EQ(+doc().WmkInfo.nAngle, +t.nAngle);
}

TEST_F(WatermarkSetting, ChoosingAnotherEntryCommitsTheCurrentOneAndAFailedCommitReselectsIt)
{
    lists({make("", u"A", u"first"), make("", u"B", u"second")}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    // The size is typed into A and nothing confirms it; choosing B is what must commit it. B's
    // name is then emptied, so choosing A fails and B has to be selected again. "B2" repairs the
    // name, or the final OK would be refused too.
    PlatScriptType(IDC_SIZE, u"100");
    PlatScriptSelect(IDC_LIST, 1);
    PlatScriptType(IDC_NAME, u"");
    PlatScriptSelect(IDC_LIST, 0);
    LRESULT sel = -1;
    look([&](HWND d) { sel = SendDlgItemMessageW(d, IDC_LIST, LB_GETCURSEL, 0, 0); });
    PlatScriptType(IDC_NAME, u"B2");
    run_until_closed(IDOK);
    EXPECT_EQ(sel, 1) << "the unnamed entry stays selected";
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    // The list is fetched from the work area after the dialog has closed, not before, so it is the
    // one that OK left.
    const auto* P = static_cast<const WMInfo*>(work().pPublicWM);
    EXPECT_EQ(+P[0].wSize, 100) << "A was committed when B was chosen";
    EXPECT_EQ(title(P[1]), u"B2");
}

TEST_F(WatermarkSetting, MovingUpReordersAndDeletingTheOnlyEntryEmptiesTheListsAtOk)
{
    lists({make("", u"A", u"first"), make("", u"B", u"second")}, {});
    // B is current from the start, so Up works on it. Afterwards the order begins with B, and the
    // document's position must have followed from 1 to 0.
    doc().wWmkListPos = 1;
    doc().WmkInfo = make("", u"B", u"second");
    PlatScriptOnDialog(0, u"Watermark Setting");
    PlatScriptClick(IDC_UP);
    run_until_closed(IDOK);
    const auto* O = static_cast<const WMOrder*>(work().pWMOrder);
    WCHAR n0[33] = {};
    std::memcpy(n0, O[0].szName, sizeof O[0].szName);
    EXPECT_EQ(std::u16string(n0), u"B");
    EXPECT_EQ(+doc().wWmkListPos, 0);

    lists({make("", u"A", u"first")}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    // The answer is queued ahead of the click, ready for the confirmation that Delete asks.
    PlatScriptAnswerBox(IDYES);
    PlatScriptClick(IDC_DELETE);
    run_until_closed(IDOK);
    EXPECT_EQ(+doc().wWmkListPos, 0);
    EXPECT_EQ(title(doc().WmkInfo), u"");
    EXPECT_EQ(+work().nPublicWM, 0u);
    EXPECT_EQ(+work().nPrivateWM, 0u);
    EXPECT_EQ(+work().nWMOrder, 0u) << "the deleted watermarks do not come back at apply";
}

TEST_F(WatermarkSetting, CancelLeavesTheDocumentByteForByte)
{
    lists({make("", u"A", u"first"), make("", u"B", u"second")}, {});
    // A copy of the whole structure, so the comparison at the end also notices a change in a field
    // that no other check names.
    const OEMDEV before = doc();
    PlatScriptOnDialog(0, u"Watermark Setting");
    PlatScriptType(IDC_SIZE, u"300");
    PlatScriptType(IDC_ANGLE, u"12");
    PlatScriptSelect(IDC_LIST, 1);
    // B is taken out of the shared list here, so the count of 2 at the end shows that Cancel undid
    // this move as well.
    PlatScriptClick(IDC_SHARING);
    run_until_closed(IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &doc(), sizeof before), 0);
    EXPECT_EQ(+work().nPublicWM, 2u);
}

// A user without administrator access sees the public entries but may not edit, delete or share them;
// a private entry of their own stays editable, and New Add makes private entries only.
TEST_F(WatermarkSetting, WithoutAdministratorAccessPublicEntriesAreReadOnly)
{
    lists({make("", u"Pub", u"shared")}, {make("", u"Mine", u"own")});
    HANDLE token = PlatCreateUserToken(u"watermark-user");
    // From here the thread acts as the ordinary user, so the dialog sees that user's access while
    // it opens and runs.
    ASSERT_TRUE(ImpersonatePrinterClient(token));
    struct Shown {
        BOOL name, del, sharing, fresh;
    } onPublic{}, onPrivate{};
    // Queues one step that copies the state of the four controls into *out. It is used twice, once
    // with the public entry selected and once with the private one.
    const auto read = [&](Shown* out) {
        look([out](HWND d) {
            const auto on = [d](int id) { return IsWindowEnabled(GetDlgItem(d, id)); };
            *out = {on(IDC_NAME), on(IDC_DELETE), on(IDC_SHARING), on(IDC_NEW)};
        });
    };
    PlatScriptOnDialog(0, u"Watermark Setting");
    read(&onPublic);
    PlatScriptSelect(IDC_LIST, 1);
    read(&onPrivate);
    PlatScriptClick(IDC_NEW);
    PlatScriptType(IDC_NAME, u"Added");
    PlatScriptType(IDC_STRING, u"Added text");
    run_until_closed(IDOK);
    // Reverting comes before all the checks on the result, so an ASSERT that fails there can't
    // leave the thread impersonating for the next tests.
    RevertToPrinterSelf();
    CloseHandle(token);

    EXPECT_FALSE(onPublic.name);
    EXPECT_FALSE(onPublic.del);
    EXPECT_FALSE(onPublic.sharing);
    EXPECT_TRUE(onPublic.fresh);
    EXPECT_TRUE(onPrivate.name);
    EXPECT_TRUE(onPrivate.del);
    EXPECT_FALSE(onPrivate.sharing) << "only an administrator moves an entry between the lists";
    EXPECT_EQ(+work().nPublicWM, 1u);
    ASSERT_EQ(+work().nPrivateWM, 2u);
    EXPECT_EQ(title(static_cast<const WMInfo*>(work().pPrivateWM)[1]), u"Added");
}

// The labels come from the model's own section for the dialog, over the template's texts.
TEST_F(WatermarkSetting, LabelsComeFromTheModelsDialogTexts)
{
    lists({make("", u"A", u"first")}, {});
    PlatScriptOnDialog(0, u"Watermark Setting");
    std::u16string label;
    read_text(IDC_STRING_LABEL, &label);
    run_until_closed(IDCANCEL);
    EXPECT_EQ(label, u"Text:");
}

// Help opens the help file; with left Ctrl, Shift and Alt held and the printer's "ClipTest" set it
// checks the texts instead, the combos under their own labels.
TEST_F(WatermarkSetting, HelpChecksTheTextFitWhileTheTestKeysAreHeld)
{
    lists({make("", u"A", u"first")}, {});
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "test keys held" : "without Alt");
        const HelpClick c =
            ClickHelpWithClipKeys(h, 0, u"Watermark Setting", alt, [&] { return open(DLG_WATERMARK_SETTING); });
        // The two outcomes exclude each other: without Alt the help file opens and nothing is
        // checked, with all the keys the texts are checked and no help opens.
        EXPECT_EQ(c.bHelpOpened, !alt);
        if (!alt) {
            EXPECT_EQ(c.out, "");
            continue;
        }
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the heading.
        EXPECT_EQ(c.out.rfind("********** Edit Watermark Tab Start", 0), 0u) << c.out;
        for (const char* label : {"Watermark List", "WM_Font Combo", "WM_Style Combo", "WM_Box Combo"})
            EXPECT_NE(c.out.find(label), std::string::npos) << label << "\n" << c.out;
    }
}

// The Font combo shows long face names whole in an item tip while the dialog is open; the page's own
// tipped combos get their list back when it closes.
TEST_F(WatermarkSetting, TheFontComboHasItemTipsAndThePagesTipsComeBack)
{
    lists({make("", u"A", u"first")}, {});
    ItemTipList page{};
    ASSERT_TRUE(AllocItemTipList(&page, nullptr, 1));
    // The work area gets a copy of the structure that shares the array pointer, so the page's list
    // can be recognised afterwards by its address.
    work().itemTips = page;
    PlatScriptOnDialog(0, u"Watermark Setting");
    LONG_PTR proc = 0;
    // The window procedure can be read only while the combo exists; its change to the item tips'
    // own shows that the combo was hooked.
    look([&](HWND d) { proc = GetWindowLongPtrW(GetDlgItem(d, 1350), GWLP_WNDPROC); });
    run_until_closed(IDCANCEL);
    EXPECT_EQ(proc, reinterpret_cast<LONG_PTR>(ItemTipPageWndProc));
    const ItemTipList after = work().itemTips;
    const ItemTipCtrl* restored = after.pCtrls;
    const ItemTipCtrl* kept = page.pCtrls;
    EXPECT_EQ(restored, kept);
    EXPECT_EQ(+after.nCount, 0u);
    // The array is this test's to release. The work area's copy is cleared at once, since it would
    // otherwise keep pointing at freed memory during teardown.
    HeapFree(GetProcessHeap(), 0, page.pCtrls);
    work().itemTips = ItemTipList{};
}

}  // namespace
