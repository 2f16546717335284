// Resources of a loaded library: look-ups by type, name and language with their errors, the
// string, picture, cursor and menu loaders, templates by id, and damaged streams and resources.
#include "plat/win.h"
#include "plat/commctrl.h"
#include "plat/ddi.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"
#include "plat/prsht.h"
#include "plat/uiscript.h"
#include "platform/wide.h"
#include "support/template_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using testwide::w;

namespace {

const std::string kLibrary = std::string(MODULE_FIXTURE_DIR) + "/FIXTURE_RES.DLL";

// Loads the fixture library afresh for each test and frees it afterwards. Handles found in mod_
// belong to that one load.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        const std::u16string path = w(kLibrary);
        mod_ = LoadLibraryW(path.c_str());
        ASSERT_NE(mod_, nullptr) << kLibrary;
    }
    void TearDown() override {
        // Tests change the thread's UI language, and the thread outlives the test. 0 drops the
        // choice so that the next test starts from the default.
        SetThreadUILanguage(0);
        FreeLibrary(mod_);
    }
    // Returns an empty string when LoadStringW answers 0, so a missing string and an empty one
    // look alike here. Text beyond 63 characters would be cut.
    std::u16string str(UINT id) {
        WCHAR buf[64] = {};
        const int n = LoadStringW(mod_, id, buf, 64);
        return std::u16string(buf, size_t(n > 0 ? n : 0));
    }
    HMODULE mod_ = nullptr;
};

TEST_F(Resources, LookupsAnswerByTypeNameAndLanguageWithTheirErrors) {
    // size does three jobs: 0 expects a failure with error, 1 expects the resource but leaves its
    // size open, and anything larger must match exactly.
    struct Case {
        const char* what;
        LPCWSTR type, name;
        int lang;          // -1: FindResourceW
        DWORD size;        // 0: not found
        DWORD error;
    };
    // The bitmap's size adds a 40-byte header, a palette of two 4-byte colours and 45 rows. 15
    // pixels of one bit take 2 bytes, padded to 4 per row, so the total is 228.
    const Case cases[] = {
        {"template by id", RT_DIALOG, MAKEINTRESOURCEW(200), -1, 1, 0},
        {"template as #id", RT_DIALOG, u"#186", -1, 1, 0},
        {"menu under its language", RT_MENU, MAKEINTRESOURCEW(900), 0x409, 1, 0},
        {"menu under another", RT_MENU, MAKEINTRESOURCEW(900), 0x411, 0, ERROR_RESOURCE_LANG_NOT_FOUND},
        {"template under a third language", RT_DIALOG, MAKEINTRESOURCEW(200), 0x407, 0, ERROR_RESOURCE_LANG_NOT_FOUND},
        {"absent name", RT_DIALOG, MAKEINTRESOURCEW(201), -1, 0, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"absent type", MAKEINTRESOURCEW(250), MAKEINTRESOURCEW(1), -1, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"named type absent", u"PNG", MAKEINTRESOURCEW(1), -1, 0, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"named type", u"avi", MAKEINTRESOURCEW(11141), -1, 1, 0},
        {"bitmap", RT_BITMAP, MAKEINTRESOURCEW(10034), 0x411, 40 + 8 + 45 * 4, 0},
    };
    for (const Case& c : cases) {
        // Cleared first, so that an error left by the previous case cannot pass for this one's.
        SetLastError(0);
        // The two calls take name and type in opposite order. A negative lang selects the call
        // without a language.
        HRSRC r = c.lang < 0 ? FindResourceW(mod_, c.name, c.type) : FindResourceExW(mod_, c.type, c.name, WORD(c.lang));
        if (!c.size) {
            EXPECT_EQ(r, nullptr) << c.what;
            EXPECT_EQ(GetLastError(), c.error) << c.what;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.what;
        const DWORD size = SizeofResource(mod_, r);
        if (c.size > 1) {
            EXPECT_EQ(size, c.size) << c.what;
        }
        HGLOBAL g = LoadResource(mod_, r);
        ASSERT_NE(g, nullptr) << c.what;
        // Locking does no work: the loaded handle is already the address of the data.
        EXPECT_EQ(LockResource(g), g) << c.what;
    }
    // A handle of one module is refused by another.
    HRSRC r = FindResourceW(mod_, MAKEINTRESOURCEW(200), RT_DIALOG);
    // The right handle with the wrong module gives size 0. An address one byte into a real handle
    // is not an entry and loads nothing, so handles are checked rather than simply followed.
    EXPECT_EQ(SizeofResource(nullptr, r), 0u);
    EXPECT_EQ(LoadResource(mod_, reinterpret_cast<HRSRC>(reinterpret_cast<BYTE*>(r) + 1)), nullptr);
}

TEST_F(Resources, StringsFollowTheThreadLanguageThenNeutralThenAny) {
    struct Case {
        LANGID ui;
        UINT id;
        const char* text;
    };
    // Strings are stored in blocks of 16 and block id / 16 + 1 holds the id, so 40 and 41 share
    // block 3. Under 0x409 the neutral block 3 is picked for both. It has 40 but not 41, and the
    // search does not go on to the Japanese block that has it.
    const Case cases[] = {
        {0x409, 9015, "None, English"}, {0x411, 9015, "None"},
        {0x409, 40, "forty, neutral"},  {0x411, 40, "forty, Japanese"},
        {0x409, 1, "one"},              {0x409, 15, "fifteen"},   // first and last of a block, found under any
        {0x411, 41, "日本語"},
        {0x409, 41, ""},   // the language is chosen per block: the neutral block answers and lacks it
    };
    for (const Case& c : cases) {
        SetThreadUILanguage(c.ui);
        EXPECT_EQ(str(c.id), w(c.text)) << c.id << " under " << c.ui;
    }
    SetThreadUILanguage(0x411);
    // Truncated to the buffer; a zero-size buffer takes the read-only text in place.
    WCHAR small[3];
    // Room for three units holds two characters and the terminator. The result counts the
    // characters copied, not the 7 available.
    EXPECT_EQ(LoadStringW(mod_, 15, small, 3), 2);
    EXPECT_EQ(std::u16string(small), u"fi");
    const WCHAR* ro = nullptr;
    // With size 0 the buffer argument is taken as the address of a pointer, which is set to the
    // text inside the module. That text is counted and need not be terminated, so the next check
    // passes the length 7 explicitly.
    EXPECT_EQ(LoadStringW(mod_, 15, reinterpret_cast<LPWSTR>(&ro), 0), 7);
    EXPECT_EQ(std::u16string(ro, 7), u"fifteen");
    char a[16];
    // Still under 0x411, set above, so 9015 gives the four characters of "None" and not the
    // English text.
    EXPECT_EQ(LoadStringA(mod_, 9015, a, 16), 4);
    EXPECT_STREQ(a, "None");
    // Absent strings: an empty slot of a present block, an absent block, a damaged block.
    for (UINT id : {2u, 4000u, 1600u}) {
        // The ids fall in different blocks: 2 in block 1, 4000 in block 251 and 1600 in block 101.
        SetLastError(0);
        // Filled beforehand, so the check shows that a failed load still writes a terminator and a
        // caller who ignores the result gets an empty string.
        WCHAR buf[8] = {u'x'};
        EXPECT_EQ(LoadStringW(mod_, id, buf, 8), 0) << id;
        EXPECT_EQ(buf[0], 0) << id;
        EXPECT_NE(GetLastError(), 0u) << id;
    }
    SetLastError(0);
    WCHAR buf[8];
    EXPECT_EQ(LoadStringW(mod_, 1600, buf, 8), 0);
    // Damage gets an error of its own. The loop above just asks for some error in each of the
    // three cases.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
}

TEST_F(Resources, BitmapsLoadAsDeviceBitmapsThatGetObjectAndGetDIBitsDescribe) {
    HBITMAP strip = LoadBitmapW(mod_, MAKEINTRESOURCEW(10034));
    ASSERT_NE(strip, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(strip, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 15);
    EXPECT_EQ(bm.bmHeight, 45);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    // Row 0 is the top of the white cell, row 20 inside the black ones.
    std::vector<DWORD> px(15 * 45);
    BITMAPINFO bi{};
    // The negative height asks for rows from the top down, so pixel x of row y is px[y * 15 + x].
    // At 32 bits a pixel the rows need no padding. Row 20 thus starts at px[300].
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 15, -45, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    ASSERT_EQ(GetDIBits(dc, strip, 0, 45, px.data(), &bi, DIB_RGB_COLORS), 45);
    // The top byte of a 32-bit pixel is no part of the colour and is masked off in these checks.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(px[20 * 15] & 0xFFFFFF, 0u);

    // Width and height 0 with no flags keep the picture's own size.
    HBITMAP colours = static_cast<HBITMAP>(LoadImageW(mod_, MAKEINTRESOURCEW(2), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(GetObjectW(colours, sizeof bm, &bm), int(sizeof bm));
    // A colour picture becomes a 32-bit device bitmap, while the two-colour strip above keeps its
    // single bit.
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DWORD four[4] = {};
    // The header from the strip is used again, with just the size changed. Depth and row order
    // stay as set.
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = -2;
    ASSERT_EQ(GetDIBits(dc, colours, 0, 2, four, &bi, DIB_RGB_COLORS), 2);
    // Pixels of a 32-bit DIB read as 0xRRGGBB, the reverse of a COLORREF, where red is the low
    // byte.
    EXPECT_EQ(four[0] & 0xFFFFFF, 0xFF0000u);   // red, top left
    EXPECT_EQ(four[1] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(four[2] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(four[3] & 0xFFFFFF, 0xFFFFFFu);
    // A deep picture with a palette hint: the row comes after the hint.
    HBITMAP deep = LoadBitmapW(mod_, MAKEINTRESOURCEW(4));
    ASSERT_NE(deep, nullptr);
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = -1;
    ASSERT_EQ(GetDIBits(dc, deep, 0, 1, four, &bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(four[0] & 0xFFFFFF, 0x102030u);
    DeleteObject(deep);
    DeleteDC(dc);
    DeleteObject(strip);
    DeleteObject(colours);

    SetLastError(0);
    // The header can be read but the rows it promises are not all there. The load must fail as a
    // whole instead of returning a partly filled bitmap.
    EXPECT_EQ(LoadBitmapW(mod_, MAKEINTRESOURCEW(3)), nullptr);   // rows past the resource
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
}

TEST_F(Resources, IconsAndCursorsTakeTheNearestSizeOfTheirGroup) {
    struct Case {
        int cx;
        LONG want;
    };
    // Each pair is the size asked for and the width of the picture chosen. 20 is 4 away from 16
    // and 12 away from 32, so it takes 16. 48 is larger than both and takes 32.
    for (const Case& c : {Case{32, 32}, Case{16, 16}, Case{20, 16}, Case{48, 32}}) {
        HICON icon = static_cast<HICON>(LoadImageW(mod_, MAKEINTRESOURCEW(920), IMAGE_ICON, c.cx, c.cx, 0));
        ASSERT_NE(icon, nullptr) << c.cx;
        ICONINFO ii{};
        // GetIconInfo makes two new bitmaps that belong to the caller. Both must be deleted on
        // each turn, and destroying the icon does not do it.
        ASSERT_TRUE(GetIconInfo(icon, &ii));
        BITMAP bm{};
        GetObjectW(ii.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, c.want) << c.cx;
        EXPECT_TRUE(ii.fIcon);
        DeleteObject(ii.hbmColor);
        DeleteObject(ii.hbmMask);
        EXPECT_TRUE(DestroyIcon(icon));
        // An icon loaded without the shared flag belongs to the caller, so the first call destroys
        // it and the second finds a dead handle. The system icons below behave differently.
        EXPECT_FALSE(DestroyIcon(icon));
    }
    HICON icon = LoadIconW(mod_, MAKEINTRESOURCEW(920));
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    SetLastError(0);
    EXPECT_EQ(LoadIconW(mod_, MAKEINTRESOURCEW(931)), nullptr);   // rows past the directory
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));

    HCURSOR cur = LoadCursorW(mod_, MAKEINTRESOURCEW(10032));
    ASSERT_NE(cur, nullptr);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(cur, &ii));
    // Icons and cursors come back through the same structure. fIcon tells them apart, and the
    // hotspot has a meaning of its own for the cursor.
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(ii.xHotspot, 12u);
    EXPECT_EQ(ii.yHotspot, 6u);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    EXPECT_TRUE(DestroyCursor(cur));
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
}

// The system's icons are shared and show their shape: what the pages draw beside a warning or an error.
TEST(SystemIcons, SharedAndDrawnInTheirShape) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Created without bits, so the content is undefined until draw() fills it.
    HBITMAP bmp = CreateBitmap(32, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Draws one system icon over a white ground, so a transparent pixel reads back as white.
    // Loading twice must give the same handle, and destroying it must report success yet leave it
    // usable, which the drawing afterwards proves.
    const auto draw = [&](LPCWSTR id) {
        RECT r{0, 0, 32, 32};
        FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
        HICON icon = LoadIconW(nullptr, id);
        EXPECT_NE(icon, nullptr);
        EXPECT_EQ(LoadIconW(nullptr, id), icon) << "one icon per ordinal";
        EXPECT_TRUE(DestroyIcon(icon)) << "a shared icon answers TRUE";
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
        EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL)) << "and stays";
    };
    struct Probe { int x, y; COLORREF colour; const char* what; };
    const struct { LPCWSTR id; std::vector<Probe> probes; } cases[] = {
        {IDI_WARNING, {{0, 0, RGB(255, 255, 255), "corner shows through"}, {12, 24, RGB(0xF0, 0xC8, 0x28), "yellow"},
                       {16, 15, RGB(0, 0, 0), "the mark"}}},
        {IDI_ERROR, {{0, 0, RGB(255, 255, 255), "corner"}, {16, 3, RGB(0xD0, 0x28, 0x28), "red disc"},
                     {16, 16, RGB(255, 255, 255), "the cross"}}},
        {IDI_INFORMATION, {{6, 16, RGB(0x28, 0x60, 0xD0), "blue disc"}, {16, 18, RGB(255, 255, 255), "the bar"}}},
        {IDI_APPLICATION, {{16, 20, RGB(255, 255, 255), "the window"}, {16, 6, RGB(0x28, 0x60, 0xD0), "title bar"}}},
    };
    for (const auto& c : cases) {
        // Each icon is drawn over a fresh white fill, so the probes cannot read pixels left by the
        // one before.
        draw(c.id);
        for (const Probe& p : c.probes)
            EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << uintptr_t(c.id) << " " << p.what;
    }
    // Asking for 16 must give a picture of that width, not the 32-pixel one used above.
    HICON small = HICON(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, 16, 16, 0));
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(small, &ii));
    BITMAP bm{};
    GetObjectW(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    SetLastError(0);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(32600)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST_F(Resources, MenusKeepTheirPopupsItemsAndSeparators) {
    HMENU menu = LoadMenuW(mod_, MAKEINTRESOURCEW(900));
    ASSERT_NE(menu, nullptr);
    // The bar has a single entry, a popup. That popup holds item 901, a separator and a second
    // popup, and the checks go down level by level.
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU top = GetSubMenu(menu, 0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(GetMenuItemCount(top), 3);
    EXPECT_EQ(GetMenuItemID(top, 0), 901u);
    EXPECT_TRUE(GetMenuState(top, 1, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU inner = GetSubMenu(top, 2);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetMenuItemID(inner, 1), 906u);
    WCHAR text[32];
    // By command, the search starts at the bar and goes down into the popups, so 902 is found
    // without naming its parent. The 8 counts the ampersand as an ordinary character.
    EXPECT_EQ(GetMenuStringW(menu, 902, text, 32, MF_BYCOMMAND), 8);
    EXPECT_EQ(std::u16string(text), u"to &left");
    // Destroying the bar takes its popups with it, so top and inner are not destroyed separately
    // and must not be used afterwards.
    EXPECT_TRUE(DestroyMenu(menu));
    // -1 tells a dead handle from an empty menu, which would give 0.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    SetLastError(0);
    EXPECT_EQ(LoadMenuW(mod_, MAKEINTRESOURCEW(901)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
}

// Ends a modal dialog with the button pressed.
INT_PTR CALLBACK closing_proc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    // Other commands fall through and the dialog stays open. EndDialog's nonzero answer marks the
    // message as handled.
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) return EndDialog(h, LOWORD(wp));
    // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus. Other messages answer
    // FALSE and get the default treatment.
    return msg == WM_INITDIALOG;
}

TEST_F(Resources, TemplatesOpenByIdAsDialogsAndPages) {
    PlatResetScript();
    // The script must be set up before the dialog opens, because DialogBoxParamW does not return
    // until the dialog has ended. The queued IDOK then comes back as its result.
    ASSERT_TRUE(PlatScriptOnDialog(186, nullptr));
    PlatScriptClose(IDOK);
    EXPECT_EQ(DialogBoxParamW(mod_, MAKEINTRESOURCEW(186), nullptr, closing_proc, 0), IDOK);

    // This one is modeless: the call returns at once with the window, and DestroyWindow ends it
    // instead of EndDialog.
    HWND page = CreateDialogParamW(mod_, MAKEINTRESOURCEW(200), nullptr, closing_proc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(GetDlgItem(page, 1123), nullptr);
    EXPECT_NE(GetDlgItem(page, 1132), nullptr);
    DestroyWindow(page);

    bool made = false;
    EXPECT_EQ(testsupport::run_template_page(mod_, 200, closing_proc, u"Basics", &made), 1);
    EXPECT_TRUE(made);

    SetLastError(0);
    // -1 means that the dialog could not be made, which no button id can be mistaken for. No
    // script step is queued because no dialog opens.
    EXPECT_EQ(DialogBoxParamW(mod_, MAKEINTRESOURCEW(999), nullptr, closing_proc, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// Tab texts: a page without a title shows its template's caption; a title given as a string id
// is the page module's string.
TEST_F(Resources, PageTabsReadTheirTitlesFromTheModuleOrTheTemplate) {
    std::u16string tabs[2];
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Sheet"));
    // The callback runs while the sheet is open, since the tab control is gone once PropertySheetW
    // returns. It captures nothing and therefore reaches the result array through pv.
    PlatScriptCall(
        [](HWND sheet, void* pv) {
            const HWND tab = HWND(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            for (int i = 0; i < 2; ++i) {
                WCHAR t[64] = {};
                TCITEMW ti{};
                ti.mask = TCIF_TEXT;
                ti.pszText = t;
                ti.cchTextMax = 64;
                SendMessageW(tab, TCM_GETITEMW, i, LPARAM(&ti));
                // Copied out here because t lives for one turn of the loop.
                static_cast<std::u16string*>(pv)[i] = t;
            }
        },
        tabs);
    PlatScriptClose(IDCANCEL);
    HPROPSHEETPAGE pages[2];
    for (int i = 0; i < 2; ++i) {
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        // Both pages carry the title id 15, but the first lacks PSP_USETITLE. Its title must be
        // ignored and the caption of the template shown.
        psp.dwFlags = i ? PSP_USETITLE : 0;
        psp.hInstance = mod_;
        psp.pszTemplate = MAKEINTRESOURCEW(200);
        psp.pszTitle = MAKEINTRESOURCEW(15);
        psp.pfnDlgProc = closing_proc;
        pages[i] = CreatePropertySheetPageW(&psp);
        ASSERT_NE(pages[i], nullptr);
    }
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.pszCaption = u"Sheet";
    psh.nPages = 2;
    psh.phpage = pages;
    // The scripted cancel makes the sheet return 0. The page handles passed to it are the sheet's
    // to destroy, so the test does not free them.
    EXPECT_EQ(PropertySheetW(&psh), 0);
    EXPECT_EQ(tabs[0], u"Basics");
    EXPECT_EQ(tabs[1], u"fifteen");
}

// The common property sheet UI reads a title given by id from the module the sheet function names.
HMODULE g_titleModule = nullptr;
// Called once per reason. At INIT it adds one page and answers 1, or -1 if the page was not
// accepted. For the header it fills in the title, with lp pointing to the structure. Other reasons
// need no work and answer 1.
LONG titled_sheet(PPROPSHEETUI_INFO info, LPARAM lp) {
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        PROPSHEETPAGEW psp{};
        psp.dwSize = sizeof psp;
        psp.hInstance = g_titleModule;
        psp.pszTemplate = MAKEINTRESOURCEW(200);
        psp.pfnDlgProc = closing_proc;
        return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                     LPARAM(CreatePropertySheetPageW(&psp)), 0) ? 1 : -1;
    }
    if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER) {
        auto* h = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lp);
        // Asks for the word Properties after the title, so string 15 gives the "fifteen
        // Properties" that the script waits for.
        h->Flags = PSUIHDRF_PROPTITLE;
        h->hInst = g_titleModule;
        h->pTitle = reinterpret_cast<LPWSTR>(MAKEINTRESOURCEW(15));
    }
    return 1;
}

TEST_F(Resources, TheSheetUIReadsATitleIdFromTheCallersModule) {
    g_titleModule = mod_;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"fifteen Properties"));
    PlatScriptClose(IDOK);
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, titled_sheet, 0, nullptr), CPSUI_OK);
    // No step left over means that the script met a dialog with the expected title and closed it.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

// A copy of the library with one entry's data size pointing far past the file: the entries
// before it are still found, the ones after it fail as missing data, nothing is read past the file.
TEST(ResourceDamage, AnEntryRunningPastTheModuleEndsTheIndex) {
    std::ifstream in(kLibrary, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const BYTE sig[16] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    // Finds where the stream starts by its opening bytes, without going through the section
    // headers. The test must do this itself because it needs a file offset to patch.
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(sig), std::end(sig));
    ASSERT_NE(at, bytes.end());
    // Walk to the entry of menu 900 and break its data size.
    size_t off = size_t(at - bytes.begin());
    bool broke = false;
    while (!broke) {
        DWORD cbData, cbHeader;
        std::memcpy(&cbData, &bytes[off], 4);
        std::memcpy(&cbHeader, &bytes[off + 4], 4);
        // A header size of 0 could leave the walk stuck on the same entry.
        ASSERT_NE(cbHeader, 0u);
        // Read as ordinals at fixed offsets. An entry with a text name gives characters here,
        // which do not matter unless they happen to equal 4 and 900.
        WORD type, name;
        std::memcpy(&type, &bytes[off + 10], 2);
        std::memcpy(&name, &bytes[off + 14], 2);
        if (type == 4 && name == 900) {
            // Far beyond the file, yet still positive as a signed 32-bit number.
            const DWORD huge = 0x7FFFFFF0;
            std::memcpy(&bytes[off], &huge, 4);
            broke = true;
        }
        // Data is padded to four bytes and the header is not part of cbData: a 32-byte header with
        // 5 bytes of data moves the walk on by 32 + 8 = 40.
        off += cbHeader + ((cbData + 3) & ~3u);
    }
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::string dir = (std::filesystem::temp_directory_path() / ("resdamage-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    const std::string copy = dir + "/DAMAGED_RES.DLL";
    std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::u16string path = w(copy);
    // Opened as data, since just the resources are needed and no code of the damaged copy has to
    // run.
    HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(FindResourceW(m, MAKEINTRESOURCEW(10034), RT_BITMAP), nullptr);   // before the damage
    SetLastError(0);
    EXPECT_EQ(LoadMenuW(m, MAKEINTRESOURCEW(900)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    SetLastError(0);
    // Dialog 186 lies behind the broken entry, so it cannot be reached. The error says that data
    // is missing, not that the name is unknown, because the index ended early.
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(186), RT_DIALOG), nullptr);   // after it
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    FreeLibrary(m);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Runs the timers that are due after `ms` of the test's clock.
void advance(DWORD ms) {
    // Moves the test clock without waiting and then dispatches what is queued. Timers arrive as
    // messages, so moving the clock alone would not run them.
    PlatAdvanceTimerClock(ms);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

// The window procedure has no other way to hand its findings to the test. The test clears the list
// after making the parent, before the clip exists.
std::vector<WORD> g_clipNotes;

LRESULT CALLBACK clip_parent(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // 77 is the control id given to the clip below. The high word is the notification code.
    if (msg == WM_COMMAND && LOWORD(wp) == 77) g_clipNotes.push_back(HIWORD(wp));
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(Resources, AClipOpensByIdAndStepsThroughItsFramesOnTheTimer) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = clip_parent;
    wc.lpszClassName = u"ClipParent";
    RegisterClassW(&wc);
    const HWND parent = CreateWindowExW(0, u"ClipParent", nullptr, WS_POPUP, 0, 0, 80, 80, nullptr, nullptr, nullptr,
                                        nullptr);
    ASSERT_TRUE(parent);
    g_clipNotes.clear();
    // For a child window the menu argument carries the control id, here the 77 that clip_parent
    // looks for.
    const HWND an = CreateWindowExW(0, ANIMATE_CLASSW, nullptr, WS_CHILD, 0, 0, 40, 40, parent,
                                    reinterpret_cast<HMENU>(77), nullptr, nullptr);
    ASSERT_TRUE(an);
    // The module goes in wParam and the resource id in lParam.
    ASSERT_TRUE(SendMessageW(an, ACM_OPENW, WPARAM(mod_), LPARAM(MAKEINTRESOURCEW(11141))));
    PlatWindowState ws;
    ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
    EXPECT_EQ(ws.nItems, 3);
    EXPECT_EQ(ws.nSelected, 0);
    // Two passes: frames 0 1 2 0 1 2, then it stops by itself.
    ASSERT_TRUE(SendMessageW(an, ACM_PLAY, 2, MAKELONG(0, 0xFFFF)));
    // Playing starts with frame 0 on show, so two passes of three frames need five steps of 50 ms
    // to reach the last one.
    const DWORD frames[] = {1, 2, 0, 1, 2};
    for (DWORD f : frames) {
        advance(50);
        ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
        EXPECT_EQ(ws.dwSelStart, f);
    }
    EXPECT_EQ(ws.dwSelEnd, 6u);
    // The last frame keeps its full time: the clip still counts as playing until the sixth step.
    EXPECT_TRUE(SendMessageW(an, ACM_ISPLAYING, 0, 0));
    advance(50);
    EXPECT_FALSE(SendMessageW(an, ACM_ISPLAYING, 0, 0));
    // One start and one stop in all, with nothing reported between the two passes.
    EXPECT_EQ(g_clipNotes, (std::vector<WORD>{ACN_START, ACN_STOP}));
    // A clip whose header and frames disagree, and one of a module that has none, are refused.
    EXPECT_FALSE(SendMessageW(an, ACM_OPENW, WPARAM(mod_), LPARAM(MAKEINTRESOURCEW(11142))));
    EXPECT_FALSE(SendMessageW(an, ACM_OPENW, WPARAM(mod_), LPARAM(MAKEINTRESOURCEW(11143))));
    ASSERT_TRUE(PlatGetWindowState(an, &ws, nullptr, 0));
    // A refused open leaves the control without a clip: the one that played before is gone, not
    // kept.
    EXPECT_EQ(ws.nSelected, -1);
    DestroyWindow(parent);
}

}  // namespace

namespace {

BOOL CALLBACK note_type(HMODULE, LPWSTR type, LONG_PTR p) {
    auto* out = reinterpret_cast<std::vector<std::string>*>(p);
    // An ordinal is a small number stored in the pointer itself and must not be read as text, so
    // it is told apart before either form becomes a string.
    out->push_back(IS_INTRESOURCE(type) ? std::to_string(ULONG_PTR(type)) : testwide::n(type));
    // Returning TRUE goes on with the walk.
    return TRUE;
}

BOOL CALLBACK note_lang(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR p) {
    reinterpret_cast<std::vector<WORD>*>(p)->push_back(lang);
    return TRUE;
}

TEST_F(Resources, WalksListTypesNamesAndLanguages) {
    std::vector<std::string> types;
    ASSERT_TRUE(EnumResourceTypesW(mod_, note_type, LONG_PTR(&types)));
    // Ordinals first, in order, then the named type.
    EXPECT_EQ(types, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "12", "14", "AVI"}));
    std::vector<WORD> langs;
    // String 9015 lies in block 9015 / 16 + 1 = 564, and a block is what has languages, not the
    // single string.
    ASSERT_TRUE(EnumResourceLanguagesW(mod_, RT_STRING, MAKEINTRESOURCEW(9015 / 16 + 1), note_lang, LONG_PTR(&langs)));
    // Sorted because the order in which languages are listed is not being tested.
    std::sort(langs.begin(), langs.end());
    EXPECT_EQ(langs, (std::vector<WORD>{0x409, 0x411}));
    SetLastError(0);
    // Type 250 does not exist either, but the null callback is reported first, as a bad argument.
    EXPECT_FALSE(EnumResourceNamesW(mod_, MAKEINTRESOURCEW(250), nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace

namespace {

// Copies of the fixture library, whole or damaged in its ELF headers, in a folder of the test's own.
class ResourceSection : public ::testing::Test {
protected:
    // Reads the whole library into image_ and finds the index of its resource section by name. The
    // tests then patch copies of image_, which stays as it was read.
    void SetUp() override {
        std::ifstream in(kLibrary, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_GT(image_.size(), sizeof(Elf64_Ehdr));
        std::memcpy(&eh_, image_.data(), sizeof eh_);
        // header_at() steps by sizeof(Elf64_Shdr), which is right only if the file uses the same
        // entry size.
        ASSERT_EQ(eh_.e_shentsize, sizeof(Elf64_Shdr));
        // Section names are offsets into a string table that is itself a section. Its index stands
        // in the ELF header.
        const Elf64_Shdr names = header(eh_.e_shstrndx);
        for (size_t i = 0; i < eh_.e_shnum; ++i)
            if (!std::strcmp(image_.data() + names.sh_offset + header(i).sh_name, ".varnel_res")) res_ = i;
        // Section 0 is reserved as empty in ELF, so 0 can safely mean that nothing was found.
        ASSERT_NE(res_, 0u) << "the fixture library has no resource section";
        dir_ = (std::filesystem::temp_directory_path() / ("ressection-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    size_t header_at(size_t i) const { return size_t(eh_.e_shoff) + i * sizeof(Elf64_Shdr); }
    // Copied out because bytes in a string have no alignment guarantee for the structure. It reads
    // image_, so it gives the undamaged values even after a copy has been patched.
    Elf64_Shdr header(size_t i) const {
        Elf64_Shdr sh;
        std::memcpy(&sh, image_.data() + header_at(i), sizeof sh);
        return sh;
    }
    // Overwrites sizeof(T) bytes at a file offset in a copy. The type of the value must therefore
    // match the field: Elf64_Off writes 8 bytes, Elf64_Word 4 and BYTE 1.
    template <class T> std::string patched(size_t at, T value) const {
        std::string s = image_;
        std::memcpy(s.data() + at, &value, sizeof value);
        return s;
    }
    // Written to a new file and renamed over `name`, as an update replaces a library.
    std::u16string put(const std::string& name, const std::string& bytes) const {
        // The stream is closed at the end of its statement, before the rename, so the final name
        // never shows a half-written file. Whoever holds the old file open keeps the old bytes.
        const std::string path = dir_ + "/" + name;
        std::ofstream(path + ".new", std::ios::binary | std::ios::trunc) << bytes;
        std::filesystem::rename(path + ".new", path);
        return w(path);
    }
    // The bytes of menu 900 as the engine's module look-up finds them; empty when it does not.
    static std::string menu(HANDLE h) {
        ULONG cb = 0;
        // 900 is the name and 4 the type for a menu. The bytes are copied into the string, so the
        // result stays valid after the module is freed.
        const char* p = static_cast<const char*>(EngFindResource(h, 900, 4, &cb));
        return p ? std::string(p, cb) : std::string();
    }

    std::string image_;
    Elf64_Ehdr eh_{};
    size_t res_ = 0;
    std::string dir_;
};

}  // namespace

// The stream is where the section headers say, and nowhere else: a library whose resource section
// has another name has no resources, though the stream's bytes are still in the file.
TEST_F(ResourceSection, ALibrarysResourcesAreFoundThroughTheirSection) {
    // The path is a temporary that lives until the end of the statement, which covers the call.
    HANDLE whole = EngLoadModule(put("WHOLE.DLL", image_).data());
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(menu(whole).empty());

    std::string renamed = image_;
    const size_t name = size_t(header(eh_.e_shstrndx).sh_offset) + header(res_).sh_name;
    // Changes the last letter, at index 10, so the section becomes .varnel_rez. The length stays
    // the same and nothing else in the file moves.
    renamed[name + std::strlen(".varnel_re")] = 'z';
    HANDLE bare = EngLoadModule(put("RENAMED.DLL", renamed).data());
    ASSERT_NE(bare, nullptr);
    SetLastError(0);
    // A library without resources still loads. The lookup is what fails, in contrast to the
    // damaged headers below, which are refused at load.
    EXPECT_EQ(menu(bare), "");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_FOUND));
    EngFreeModule(bare);
    EngFreeModule(whole);
}

TEST_F(ResourceSection, DamagedSectionHeadersAreRefused) {
    const Elf64_Shdr res = header(res_), names = header(eh_.e_shstrndx);
    struct Case { const char* what; std::string bytes; };
    // Each image has one thing wrong: a cut, an offset or size that leads out of the file, or a
    // wrong type or class. The name table case starts half a table before the end, so its
    // beginning is still inside the file and the check must cover the whole range.
    const Case cases[] = {
        {"cut inside the resource section", image_.substr(0, size_t(res.sh_offset + res.sh_size / 2))},
        {"cut inside the section headers", image_.substr(0, header_at(res_) + 8)},
        {"section headers past the end", patched(offsetof(Elf64_Ehdr, e_shoff), Elf64_Off(image_.size()))},
        {"resource section past the end", patched(header_at(res_) + offsetof(Elf64_Shdr, sh_size), Elf64_Xword(image_.size()))},
        {"resource section without bytes", patched(header_at(res_) + offsetof(Elf64_Shdr, sh_type), Elf64_Word(SHT_NOBITS))},
        {"section names past the end",
         patched(header_at(eh_.e_shstrndx) + offsetof(Elf64_Shdr, sh_offset), Elf64_Off(image_.size() - names.sh_size / 2))},
        {"section names table not a string table",
         patched(header_at(eh_.e_shstrndx) + offsetof(Elf64_Shdr, sh_type), Elf64_Word(SHT_PROGBITS))},
        {"32-bit class", patched(EI_CLASS, BYTE(ELFCLASS32))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        // The same file name serves all the cases, each renamed over the last, so the answer must
        // come from the file as it is now.
        EXPECT_EQ(EngLoadModule(put("DAMAGED.DLL", c.bytes).data()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    }
}

// Resource bytes are read, never mapped: a library cut in place while a process holds its resources
// leaves what was found readable (no fault), and a new look-up of the cut file is refused. A loaded
// library replaced by a damaged one keeps the resources it was loaded with. (A library the loader has
// mapped is only ever replaced: cutting it in place faults its own code, as with any program.)
TEST_F(ResourceSection, ALibraryCutOrReplacedWhileHeldIsRefusedNotFaulted) {
    std::u16string cut = put("CUT.DLL", image_);
    HANDLE eng = EngLoadModule(cut.data());
    ASSERT_NE(eng, nullptr);
    const std::string before = menu(eng);
    ASSERT_FALSE(before.empty());
    // Shortens the same file in place, 64 bytes into the resource section, unlike put(), which
    // brings in a new one.
    std::filesystem::resize_file(dir_ + "/CUT.DLL", size_t(header(res_).sh_offset + 64));
    // The lookup is made again on the old handle and must give the same bytes although the file no
    // longer has them.
    EXPECT_EQ(menu(eng), before);
    SetLastError(0);
    EXPECT_EQ(EngLoadModule(cut.data()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));

    std::u16string replaced = put("REPLACED.DLL", image_);
    HMODULE data = LoadLibraryExW(replaced.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    // Loads the menu anew on each call, so the second count goes back to the module's resources
    // and not to a menu made before the replacement. -1 stands for a failed load.
    auto menu_items = [&] {
        HMENU m = LoadMenuW(data, MAKEINTRESOURCEW(900));
        const int n = m ? GetMenuItemCount(m) : -1;
        if (m) DestroyMenu(m);
        return n;
    };
    const int items = menu_items();
    // Guards the comparison below: two failed loads would both give -1 and pass as equal.
    ASSERT_GT(items, 0);
    put("REPLACED.DLL", image_.substr(0, size_t(header(res_).sh_offset + 64)));
    EXPECT_EQ(menu_items(), items);
    SetLastError(0);
    // The damaged file is refused for a new load under the very path whose earlier load is still
    // in use.
    EXPECT_EQ(EngLoadModule(replaced.data()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));

    // With a good file back under the name, loading works again, so the refusal is not remembered
    // for the path.
    put("REPLACED.DLL", image_);
    HANDLE again = EngLoadModule(replaced.data());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(menu(again), before);
    EngFreeModule(again);
    FreeLibrary(data);
    EngFreeModule(eng);
}
