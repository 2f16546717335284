// The sheet's lists: loaded once into the work area within their bounds, the overlay switched off
// without forms, written back at apply (the interim block only while nobody else changed it), and the
// sheet's preset list with its Default.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/user_store.h"
#include "common/watermark_store.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/frame/presets/apply_preset.h"
#include "plat/registry.h"
#include "dproc/preset_fixture.h"
#include "dproc/security_fixture.h"

namespace {

// Adds two helpers to the sheet fixture: one builds watermark arrays too long for the work area,
// the other reads back what reached the printer's data.
class SheetLists : public PresetSheetTest {
protected:
    // Titles stay distinct by a letter that cycles every 26 entries and a digit that counts the
    // cycles: with prefix "p", entry 19 is "pT0" and entry 30 would be "pE1".
    std::vector<WMInfo> Many(int n, const std::u16string& prefix)
    {
        std::vector<WMInfo> v(n);
        for (int i = 0; i < n; ++i) Watermark(v[i], prefix + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26));
        return v;
    }
    // A value that is absent or does not fit in four bytes reads as 0xFFFFFFFF, so a missing count
    // can be told from a stored count of zero.
    DWORD Stored(LPCWSTR name)
    {
        DWORD type = 0, need = 0, v = 0;
        return GetPrinterDataW(h_, name, &type, reinterpret_cast<BYTE*>(&v), 4, &need) == ERROR_SUCCESS ? v : 0xFFFFFFFFu;
    }
};

TEST_F(SheetLists, WatermarksLoadWithinTheirBoundsOnce)
{
    // Each stored list is one entry longer than its bound of 30 or 20, and the order list then
    // covers both, 30 + 20 = 50.
    const std::vector<WMInfo> pub = Many(31, u"P"), priv = Many(21, u"p");
    ASSERT_TRUE(SavePublicWatermarks(kPrinter, pub.data(), 31));
    ASSERT_TRUE(SavePrivateWatermarks(nullptr, kPrinter, kDriver, priv.data(), 21));
    LoadSheetLists(ctx());
    EXPECT_EQ(+work()->nPublicWM, 30u);
    EXPECT_EQ(+work()->nPrivateWM, 20u);
    EXPECT_EQ(+work()->nWMOrder, 50u);
    // Index 19 is the last private slot, so its title shows that the surplus is cut from the end
    // of the stored list.
    EXPECT_EQ(Text(static_cast<WMInfo*>(work()->pPrivateWM)[19].szWmkTitle, 32), u"pT0");
    for (int k = 0; k < INTERSHEET_LISTS; ++k) EXPECT_TRUE(work()->apInterSheetList[k] != nullptr) << k;

    // A second page finds them loaded and reads nothing again.
    void* before = work()->pPublicWM;
    // The store now holds two entries, so a second read would show as a count of 2 instead of 30.
    ASSERT_TRUE(SavePublicWatermarks(kPrinter, pub.data(), 2));
    LoadSheetLists(ctx());
    EXPECT_EQ(+work()->pPublicWM, before);
    EXPECT_EQ(+work()->nPublicWM, 30u);

    ReleaseSheetListsOf(ctx());
    EXPECT_EQ(+work()->pPublicWM, nullptr);
    EXPECT_EQ(+work()->nPublicWM, 0u);
    EXPECT_EQ(+work()->apInterSheetList[3], nullptr);
    EXPECT_EQ(+work()->pFormList, nullptr);
}

TEST_F(SheetLists, OverlayWithoutFormsIsSwitchedOff)
{
    // The overlay flag goes off in every row. For kinds 1 and 2 a switch operation of 2 also falls
    // back to 0, kind 1 keeps an operation of 4, and kind 0 leaves its 2 alone.
    struct Case {
        LONG kind;
        BYTE op;
        BYTE expectedOp;
    } cases[] = {{1, 2, 0}, {1, 4, 4}, {2, 2, 0}, {0, 2, 2}};
    for (const Case& c : cases) {
        model_->nOverlay_DlgType = c.kind;
        blk()->bOverlay = 1;
        blk()->nOverlay_Switch_op = c.op;
        // The name is set again on each pass because a pass of kind 0 empties it.
        lstrcpynW(blk()->szOvlFname_PS, u"FORM", 41);
        LoadSheetLists(ctx());
        EXPECT_EQ(+blk()->bOverlay, 0) << c.kind;
        EXPECT_EQ(+blk()->nOverlay_Switch_op, c.expectedOp) << c.kind;
        // Both sides are booleans: the name must be empty for kind 0 and must survive for the
        // other kinds.
        EXPECT_EQ(blk()->szOvlFname_PS[0] == 0, c.kind == 0) << "the device kind clears the overlay's name";
        // Without the release the next pass would find its lists already loaded.
        ReleaseSheetListsOf(ctx());
    }
}

TEST_F(SheetLists, LoadedListsAreWrittenBackAndOthersAreNot)
{
    // Nothing loaded: nothing written.
    SaveSheetLists(ctx());
    EXPECT_EQ(Stored(u"WMInfoCnt"), 0xFFFFFFFFu);

    LoadSheetLists(ctx());
    WMInfo* pub = static_cast<WMInfo*>(work()->pPublicWM);
    Watermark(pub[0], u"Mine");
    // The new entry counts only through nPublicWM, so the count is raised by hand along with the
    // title.
    work()->nPublicWM = 1;
    // Slots in the work area count from 0 and stored lists from 1, so slot 1 is read back below as
    // list 2.
    auto* list2 = static_cast<InterSheetList*>(work()->apInterSheetList[1]);
    lstrcpynW(list2->InterSheetListName, u"Second", INTERSHEET_NAME_CCH);
    // A job's sheet of a local queue writes the public list too.
    sheet_->dwSheetKind = SHEET_DOC;
    SaveSheetLists(ctx());
    EXPECT_EQ(Stored(u"WMInfoCnt"), 1u);
    InterSheetList* back = LoadInterSheetList(kPrinter, kDriver, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::u16string(back->InterSheetListName), u"Second");
    FreeInterSheetList(back);
}

TEST_F(SheetLists, InterimBlockIsWrittenOnlyWhileTheCountIsUnchanged)
{
    std::vector<PlainOptionItem> auth;
    securitytest::AddOptionRows(auth, {"DevUserAuthentic_Dis", "DevUserAuthentic_InterSV"});
    DeviceOptionDef defs[2] = {};
    securitytest::SetOptionDef(defs[0], "DevUserAuthentication", auth.data());
    // The global points into this test's stack until the end, so the old pointer is kept and put
    // back for the tests that follow.
    DeviceOptionDef* saved = g_pDeviceOptionDef;
    g_pDeviceOptionDef = defs;
    model_->bInterimAuthenticSetting = 1;
    GetSheetDevOption(ctx())->dwDeviceOptionIndex[0] = 1;

    // Equal counts are not enough for a write: 5 and 5 writes, 5 and 6 means somebody else saved
    // in between, and 0 and 0 writes nothing although the count did not move.
    struct Case {
        DWORD atLoad;
        DWORD atSave;
        bool written;
    } cases[] = {{5, 5, true}, {5, 6, false}, {0, 0, false}};
    for (const Case& c : cases) {
        // The store is filled with 0x11 and the work copy with 0x22, so the first byte read back
        // tells which of them survived.
        std::vector<BYTE> stored(USER_MIDDLE_SERVER_BYTES, 0x11);
        ASSERT_TRUE(SetInterimUI(h_, nullptr, stored.data()));
        SetMiddleServerUpdateCount(h_, nullptr, c.atLoad);
        LoadSheetLists(ctx());
        EXPECT_EQ(+work()->dwLastUpdateCount, c.atLoad);
        // The copy is changed after the load, as the load fills the work area and has to see the
        // count first.
        std::memset(work()->abInterimCopy, 0x22, sizeof work()->abInterimCopy);
        SetMiddleServerUpdateCount(h_, nullptr, c.atSave);
        SaveSheetLists(ctx());
        std::vector<BYTE> now(USER_MIDDLE_SERVER_BYTES);
        ASSERT_TRUE(GetInterimUI(h_, nullptr, now.data()));
        EXPECT_EQ(now[0], c.written ? 0x22 : 0x11) << c.atLoad << "/" << c.atSave;
        ReleaseSheetListsOf(ctx());
    }
    g_pDeviceOptionDef = saved;
}

TEST_F(SheetLists, DefaultPresetSources)
{
    // The built-in block, then the printer's stored default block, then "DefaultEasySet".
    EasySetPreset* builtIn = MakeDefaultPreset(h_, kPrinter);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(std::u16string(builtIn->header.kind), DefaultPresetName());
    EXPECT_EQ(builtIn->header.defaultMarker, 1);

    auto stored = std::make_unique<OEMDEV>();
    std::memset(stored.get(), 0, sizeof(OEMDEV));
    stored->nCopies = 7;
    // From here on the queue has a stored block, and its 7 copies mark a preset that was made from
    // it.
    ASSERT_EQ(SetPrinterDataW(h_, u"DefaultOEMDEV", REG_BINARY, reinterpret_cast<BYTE*>(stored.get()), sizeof(OEMDEV)), 0u);
    EasySetPreset* fromBlock = MakeDefaultPreset(h_, kPrinter);
    ASSERT_TRUE(fromBlock);
    EXPECT_EQ(TextValue(fromBlock, u"OEMDEV", u"nCopies"), u"7");

    // Only nCopies should come through from this text. The foreign model, name and comment are
    // there to be replaced, and the 4 differs from the block's 7 to show which source won.
    std::u16string doc = u"[DriverInfo]\r\nmodel=Other\r\n[EasySetName]\r\nname=Admin\r\ncomment=From file\r\n[OEMDEV]\r\nnCopies=4\r\n";
    // The registry takes a length in bytes, two for each UTF-16 character.
    ASSERT_EQ(SetPrinterDataW(h_, u"DefaultEasySet", REG_BINARY, reinterpret_cast<BYTE*>(doc.data()), DWORD(doc.size() * 2)),
              0u);
    EasySetPreset* fromFile = MakeDefaultPreset(h_, kPrinter);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(TextValue(fromFile, u"OEMDEV", u"nCopies"), u"4");
    EXPECT_EQ(TextValue(fromFile, u"EasySetName", u"name"), DefaultPresetName()) << "the header is made fresh";
    EXPECT_EQ(TextValue(fromFile, u"EasySetName", u"comment"), u"");
    EXPECT_EQ(TextValue(fromFile, u"DriverInfo", u"model"), u"D");
    EXPECT_EQ(fromFile->header.defaultMarker, 1);
    EXPECT_EQ(fromFile->bBuiltIn, 1);
    EXPECT_EQ(fromFile->header.comment[0], 0);
    for (EasySetPreset* p : {builtIn, fromBlock, fromFile}) FreePreset(p);

    // A value that does not parse falls back to the block.
    const BYTE junk[3] = {1, 2, 3};
    ASSERT_EQ(SetPrinterDataW(h_, u"DefaultEasySet", REG_BINARY, const_cast<BYTE*>(junk), 3), 0u);
    EasySetPreset* fallback = MakeDefaultPreset(h_, kPrinter);
    ASSERT_TRUE(fallback);
    FreePreset(fallback);
}

TEST_F(SheetLists, ListCreationReappliesTheNamedPresetOnlyWhileInForce)
{
    LoadSheetLists(ctx());
    // The colour mode is set before the preset is taken from the sheet, so "Mine" agrees with the
    // block until the mode changes further down.
    blk()->nColorMode = 2;
    const BYTE restore[8] = {};
    ListPtr stores = NewList();
    EasySetPreset* mine = PresetOfSheet(u"Mine", restore);
    ASSERT_TRUE(AppendPreset(stores.get(), mine, PRESET_USER));
    ASSERT_TRUE(SaveUserPresets(stores.get(), nullptr, kPrinter, kDriver));

    // State and name together claim that "Mine" is in force; the list creation still compares
    // before it believes them.
    blk()->byEasySetState = EASYSET_STATE_USER;
    lstrcpynW(blk()->szEasySetName, u"Mine", 32);
    EasySetList* list = CreateEasySetList(ctx(), nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"s:" + std::u16string(DefaultPresetName()), u"u:Mine"}));
    EXPECT_EQ(list->pFirst->bBuiltIn, 1);
    ASSERT_TRUE(list->pCurrent);
    // With two entries in the list, the last one is "Mine".
    EXPECT_EQ(list->pCurrent, list->pLast);
    FreeEasySetList(list);

    // State and name still point at "Mine", but the block now differs from it, so no entry may
    // become current and the user's 1 must stay.
    blk()->nColorMode = 1;
    list = CreateEasySetList(ctx(), nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->pCurrent, nullptr);
    EXPECT_EQ(+blk()->nColorMode, 1) << "a preset no longer in force is not applied";
    work()->pEasySetList = list;   // released with the sheet
}

}  // namespace
