// Small page services: the glyph check and its tiled form, the vendor name, the watermark order
// entries and the Enter-key guard of the My Tab page.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/font_face.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/services/sheet/page_services.h"
#include "plat/uiscript.h"
#include "plat/win.h"

namespace {

TEST(PageServices, GlyphCheckOfEmptyNullAndTiledTexts)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    // An empty text has no glyph that could fail and passes; null is refused. The loop compares
    // with the plain check instead of TRUE, so it holds whatever glyphs the selected font has.
    EXPECT_TRUE(CheckTextGlyphWidths(dc, u""));
    EXPECT_FALSE(CheckTextGlyphWidths(dc, nullptr));
    for (const char16_t* text : {u"", u"CONFIDENTIAL"}) {
        const BOOL plain = CheckTextGlyphWidths(dc, text);
        EXPECT_EQ(CheckTextAtCentre(dc, 10, 10, nullptr, 0, FALSE, text, 0), plain);
        // An area without width or height answers as any other: the glyph check of the text.
        for (int w : {0, -5, 600})
            EXPECT_EQ(CheckTiledStampText(dc, 10, 20, nullptr, 0, FALSE, text, 0, 45, 0, 0, 0, 0, w, 0), plain) << w;
    }
    EXPECT_FALSE(CheckTiledStampText(dc, 10, 20, nullptr, 0, FALSE, nullptr, 0, 45, 0, 0, 0, 0, 0, 0));
    DeleteDC(dc);
}

TEST(PageServices, StateImagesCutFromTheStrips)
{
    std::u16string path;
    // Widened one byte at a time, which is right for an ASCII path.
    for (char c : std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL")
        path += char16_t(c);
    g_Framework.hImgRes = LoadLibraryW(path.c_str());
    ASSERT_TRUE(g_Framework.hImgRes);
    HIMAGELIST h = CreateStateImageList();
    ASSERT_TRUE(h);
    EXPECT_EQ(ImageList_GetImageCount(h), 3);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(h, &cx, &cy));
    EXPECT_EQ(cx, 15);
    EXPECT_EQ(cy, 15);
    ImageList_Destroy(h);
    FreeLibrary(g_Framework.hImgRes);

    // Without the picture library the list is made, and empty.
    g_Framework.hImgRes = nullptr;
    h = CreateStateImageList();
    ASSERT_TRUE(h);
    EXPECT_EQ(ImageList_GetImageCount(h), 0);
    ImageList_Destroy(h);
}

TEST(PageServices, TrueTypeFaceFirstByItalic)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    ASSERT_TRUE(FindFontByFaceName(dc, nullptr, u"Liberation Sans", TRUE, &lf))
        << "the fonts-liberation package provides Liberation Sans";
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Liberation Sans");
    // Weight and width come back as 0, which leaves both to the font mapper, while the italic flag
    // follows the argument.
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfWidth, 0);
    ASSERT_TRUE(FindFontByFaceName(dc, nullptr, u"Liberation Sans", FALSE, &lf));
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_FALSE(FindFontByFaceName(dc, nullptr, u"Liberation", FALSE, &lf)) << "the face must match whole";
    EXPECT_FALSE(FindFontByFaceName(dc, nullptr, u"No Such Face", FALSE, &lf));
    DeleteDC(dc);
}

TEST(PageServices, CompanyNameIsCutToTheBuffer)
{
    // The vendor name is a process-wide setting, so it is saved here and put back at the end for
    // the tests that follow.
    WCHAR saved[256];
    std::memcpy(saved, g_DescriptionSettings.szVendorName, sizeof saved);
    lstrcpynW(g_DescriptionSettings.szVendorName, u"Varnel Systems", 256);
    WCHAR out[8];
    std::memset(out, 0x41, sizeof out);
    // A size of 1 has room for the terminator only. The fill of 0x41 bytes makes each untouched
    // unit read 0x4141.
    EXPECT_TRUE(GetCompanyName(out, 1));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x4141) << "nothing past the size is written";
    EXPECT_TRUE(GetCompanyName(out, 8));
    // Eight units hold seven characters and the terminator, so the cut falls right after the
    // space.
    EXPECT_EQ(std::u16string(out), u"Varnel ");
    EXPECT_FALSE(GetCompanyName(nullptr, 8));
    std::memcpy(g_DescriptionSettings.szVendorName, saved, sizeof saved);
}

TEST(PageServices, WatermarkOrderEntries)
{
    WMOrder entry{};
    WMInfo info{};
    std::strcpy(entry.szKey, "WM_001");
    lstrcpynW(entry.szName, u"Draft", 32);
    lstrcpynW(info.szWmkTitle, u"Draft", 32);
    // The titles agree, but the entry has a key and the info has none, and the key decides. Once
    // both carry the same key they match.
    EXPECT_FALSE(IsSameWMarkEntry(&entry, &info)) << "a public entry is not a private watermark of its title";
    std::strcpy(info.szKey, "WM_001");
    EXPECT_TRUE(IsSameWMarkEntry(&entry, &info));
    WMOrder priv{};
    WMInfo mine{};
    lstrcpynW(mine.szWmkTitle, u"Mine", 32);
    // With FALSE the entry is made private, and a private entry is recognised by its title:
    // renaming the watermark below ends the match.
    SetWMarkOrderEntry(&priv, &mine, FALSE);
    EXPECT_TRUE(IsSameWMarkEntry(&priv, &mine));
    EXPECT_EQ(priv.bPublic, 0u);
    lstrcpynW(mine.szWmkTitle, u"Other", 32);
    EXPECT_FALSE(IsSameWMarkEntry(&priv, &mine));
}

TEST(PageServices, EnterThatClosedADialogRaisesNoHint)
{
    // The guard finds the My Tab context through the page's lParam and the sheet state, so the
    // test builds that chain by hand on zeroed memory.
    auto s = std::make_unique<SheetState>();
    std::memset(s.get(), 0, sizeof(SheetState));
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(s.get());
    MyTabContext mytab{};
    mytab.dwMarker = MYTAB_MARKER;
    mytab.bModalDialog = 1;
    s->work.pMyTabContext = &mytab;
    // The modal flag alone blocks nothing. Only the flag together with a pressed Enter key gives
    // FALSE, and clearing the flag while the key is still down accepts it again.
    EXPECT_TRUE(IsEnterKeyAccepted(&page));
    PlatSetKeyState(VK_RETURN, TRUE, FALSE);
    EXPECT_FALSE(IsEnterKeyAccepted(&page));
    mytab.bModalDialog = 0;
    EXPECT_TRUE(IsEnterKeyAccepted(&page));
    // The simulated key would otherwise stay pressed for later tests.
    PlatResetInputState();
}

}  // namespace
