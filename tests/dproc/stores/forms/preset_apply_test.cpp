// Applying a preset to a sheet within its restore flags, the built-in Default, the lists it brings,
// the watermark order it rebuilds, and whether the settings still match the preset they name.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/builtin_defaults.h"
#include "dproc/stores/forms/overlay_folder.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/stores/watermarks/wm_sync.h"
#include "plat/security.h"
#include "dproc/preset_fixture.h"

namespace {

class PresetApply : public PresetSheetTest {
protected:
    void SetUp() override
    {
        PresetSheetTest::SetUp();
        // The sheet's lists as the first page loads them, from empty stores.
        LoadSheetLists(ctx());
        ASSERT_TRUE(work()->pFormList && work()->pPublicWM && work()->pPrivateWM && work()->pWMOrder);
    }
    std::u16string FormFile(const std::string& name)
    {
        const std::string path = state_.dir() + "/" + name;
        BYTE header[96] = {'W', 'F', 'V', '1', 1, 0, 96, 0};
        std::memcpy(header + 16, name.c_str(), name.size());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
        return std::u16string(path.begin(), path.end());
    }
    FormList* Forms() { return static_cast<FormList*>(work()->pFormList); }
    DWORD OwnForms()
    {
        DWORD n = 0;
        for (FormListEntry* e = Forms()->pOwnHead; e; e = e->pNext) ++n;
        return n;
    }
    WMInfo* Public() { return static_cast<WMInfo*>(work()->pPublicWM); }
    WMInfo* Private() { return static_cast<WMInfo*>(work()->pPrivateWM); }
    WMOrder* Order() { return static_cast<WMOrder*>(work()->pWMOrder); }
    void SetWatermarks(std::vector<std::u16string> pub, std::vector<std::u16string> priv)
    {
        for (size_t i = 0; i < pub.size(); ++i) Watermark(Public()[i], pub[i], ("K" + std::to_string(i)).c_str());
        work()->nPublicWM = DWORD(pub.size());
        for (size_t i = 0; i < priv.size(); ++i) Watermark(Private()[i], priv[i]);
        work()->nPrivateWM = DWORD(priv.size());
    }
    std::vector<std::u16string> OrderNames()
    {
        std::vector<std::u16string> out;
        for (DWORD i = 0; i < work()->nWMOrder; ++i)
            out.push_back(std::u16string(Order()[i].bPublic ? u"P:" : u"p:") + Text(Order()[i].szName, 32));
        return out;
    }
    // The sheet's block set to one set of values, the preset's to another.
    void Fields(OEMDEV* b, int v)
    {
        b->nOrientation = BYTE(v);
        b->nPaperSize = SHORT(10 + v);
        b->rcMargin.left = 100 * v;
        b->nCopies = WORD(3 * v);
        b->nMediaType = SHORT(20 + v);
        b->nColorMode = BYTE(v);
    }
};

TEST_F(PresetApply, RestoreFlagsGateFieldsAndLists)
{
    const std::u16string form = FormFile("A.WFV");
    struct Case {
        const char* what;
        BYTE restore[8];
        bool paper, copies, media, forms, perPage, watermarks;
    } cases[] = {
        {"all clear", {}, false, false, false, false, false, false},
        {"paper", {1}, true, false, false, false, false, false},
        {"copies", {0, 1}, false, true, false, false, false, false},
        {"media", {0, 0, 1}, false, false, true, false, false, false},
        {"lists", {0, 0, 0, 1, 1, 1}, false, false, false, true, true, true},
    };
    // Media not restored follows the paper type of the sheet's selected tray, here the sheet's own 21.
    model_->bPaperSourceTraySetting = 1;
    blk()->nDefaultSource = 2;
    blk()->PTInfoEach[0].nValue = 2;
    blk()->PTInfoEach[0].nPaperType2 = 21;
    for (const Case& c : cases) {
        // The preset: values 2, one own form, one private watermark, per-page list 1 named "Theirs".
        Fields(blk(), 2);
        ASSERT_TRUE(AddFormFile(Forms(), form.c_str()));
        SetWatermarks({}, {u"Theirs"});
        auto* list1 = static_cast<InterSheetList*>(work()->apInterSheetList[0]);
        lstrcpynW(list1->InterSheetListName, u"Theirs", INTERSHEET_NAME_CCH);
        EasySetPreset* p = PresetOfSheet(u"P", c.restore);
        ASSERT_TRUE(p) << c.what;

        // The sheet: values 1, no form, another watermark, list 1 named "Mine".
        Fields(blk(), 1);
        ReplaceOverlayList(ctx(), nullptr, 0);
        SetWatermarks({}, {u"Mine"});
        lstrcpynW(list1->InterSheetListName, u"Mine", INTERSHEET_NAME_CCH);
        ApplyPreset(p, ctx());

        const OEMDEV& b = *blk();
        EXPECT_EQ(+b.nColorMode, 2) << c.what << ": always restored";
        EXPECT_EQ(+b.nOrientation, c.paper ? 2 : 1) << c.what;
        EXPECT_EQ(+b.nPaperSize, c.paper ? 12 : 11) << c.what;
        EXPECT_EQ(+b.rcMargin.left, c.paper ? 200 : 100) << c.what;
        EXPECT_EQ(+b.nCopies, c.copies ? 6 : 3) << c.what;
        EXPECT_EQ(+b.nMediaType, c.media ? 22 : 21) << c.what;
        EXPECT_EQ(OwnForms(), c.forms ? 1u : 0u) << c.what;
        const auto* now1 = static_cast<InterSheetList*>(work()->apInterSheetList[0]);
        EXPECT_EQ(std::u16string(now1->InterSheetListName), c.perPage ? u"Theirs" : u"Mine") << c.what;
        EXPECT_EQ(Text(Private()[0].szWmkTitle, 32), c.watermarks ? u"Theirs" : u"Mine") << c.what;
        EXPECT_EQ(+b.byEasySetState, EASYSET_STATE_SHARED) << c.what;
        EXPECT_EQ(std::u16string(b.szEasySetName), u"P") << c.what;
        EXPECT_TRUE(IsPresetInForce(ctx(), p)) << c.what;
        FreePreset(p);
    }
}

TEST_F(PresetApply, InForceUntilASettingChanges)
{
    Fields(blk(), 2);
    const BYTE restore[8] = {};
    EasySetPreset* p = PresetOfSheet(u"P", restore);
    p->nKind = PRESET_USER;
    Fields(blk(), 1);
    EXPECT_FALSE(IsPresetInForce(ctx(), p));
    ApplyPreset(p, ctx());
    EXPECT_EQ(+blk()->byEasySetState, EASYSET_STATE_USER);
    EXPECT_TRUE(IsPresetInForce(ctx(), p));
    blk()->nCopies = 9;   // not restored by this preset: still in force
    EXPECT_TRUE(IsPresetInForce(ctx(), p));
    blk()->nColorMode = 1;
    EXPECT_FALSE(IsPresetInForce(ctx(), p));

    // A newly opened sheet shows no current preset then; after re-applying it does.
    ListPtr list = NewList();
    ASSERT_TRUE(AppendPreset(list.get(), p, PRESET_USER));
    SelectCurrentPreset(ctx(), list.get(), TRUE);
    EXPECT_EQ(list->pCurrent, nullptr);
    blk()->nColorMode = 2;
    SelectCurrentPreset(ctx(), list.get(), TRUE);
    EXPECT_EQ(list->pCurrent, p);
    // The same name as a shared preset is another preset.
    blk()->byEasySetState = EASYSET_STATE_SHARED;
    SelectCurrentPreset(ctx(), list.get(), FALSE);
    EXPECT_EQ(list->pCurrent, nullptr);
}

TEST_F(PresetApply, TextThatDoesNotParseChangesNothing)
{
    Fields(blk(), 1);
    const std::vector<BYTE> before(reinterpret_cast<BYTE*>(blk()), reinterpret_cast<BYTE*>(blk()) + sizeof(OEMDEV));
    SettingHeader h;
    InitPresetHeader(&h, u"Broken", u"", kDriver);
    h.restore[PRESET_RESTORE_OVERLAY] = 1;
    struct Case {
        const char* what;
        std::u16string text;
        DWORD cb;
        bool readable;   // its private block alone can still be read
    } cases[] = {
        {"empty", u"", 0, false},
        {"half a character", u"[O", 3, false},
        {"overlay count past its bound", u"[OEMDEV]\r\nnColorMode=2\r\n[Overlay]\r\nFormListNum=100000\r\n", 0, true},
    };
    for (Case& c : cases) {
        if (!c.cb) c.cb = DWORD(c.text.size() * 2);
        EasySetPreset* p = AllocPreset(&h, c.text.data(), c.cb);
        ASSERT_TRUE(p);
        ApplyPreset(p, ctx());
        EXPECT_EQ(std::memcmp(before.data(), blk(), sizeof(OEMDEV)), 0) << c.what;
        if (!c.readable) {
            EXPECT_FALSE(IsPresetInForce(ctx(), p)) << c.what;
        }
        FreePreset(p);
    }
}

// A value no page would let through is not taken from a preset: the sheet keeps its own, the preset's other
// values apply, and a listed watermark that would print nothing is left out.
TEST_F(PresetApply, ValuesOutsideTheirRangesKeepTheSheets)
{
    blk()->bScaleAuto = 0;
    blk()->nScale = 150;
    blk()->nCopies = 3;
    SettingHeader h;
    InitPresetHeader(&h, u"Odd", u"", kDriver);
    h.restore[PRESET_RESTORE_COPIES] = 1;
    h.restore[PRESET_RESTORE_WATERMARKS] = 1;
    const std::u16string text =
        u"[OEMDEV]\r\nnScale=-31073\r\nnCopies=0\r\nnColorMode=2\r\n[Watermark_Private]\r\nWMInfoCnt=2\r\n"
        u"WMInfo1.szWmkTitle=\"Bad\"\r\nWMInfo1.wSize=65535\r\nWMInfo2.szWmkTitle=\"Good\"\r\nWMInfo2.wSize=72\r\n";
    EasySetPreset* p = AllocPreset(&h, text.data(), DWORD(text.size() * 2));
    ASSERT_TRUE(p);
    ApplyPreset(p, ctx());
    EXPECT_EQ(+blk()->nScale, 150);
    EXPECT_EQ(+blk()->nCopies, 3);
    EXPECT_EQ(+blk()->nColorMode, 2);
    ASSERT_EQ(+work()->nPrivateWM, 1u);
    EXPECT_EQ(Text(Private()[0].szWmkTitle, 32), u"Good");
    EXPECT_TRUE(IsPresetInForce(ctx(), p)) << "the sheet as the preset leaves it";
    FreePreset(p);
}

// The administrator's defaults that the Default preset and the pages' Default buttons bring, as the sheet
// reads them: a value no page would let through takes the built-in default's, the rest stays the
// administrator's.
TEST_F(PresetApply, StoredDefaultsOutsideTheirRangesTakeTheBuiltInValues)
{
    const OEMDEV savedBuiltIn = BuiltInDefaultOEMDev;
    BuiltInDefaultOEMDev.nCopies = 1;
    BuiltInDefaultOEMDev.WmkInfo.wSize = 72;
    OEMDEV stored = BuiltInDefaultOEMDev;
    stored.nCopies = 0;
    stored.WmkInfo.wSize = 0;
    stored.nColorMode = 2;
    ASSERT_EQ(SetPrinterDataW(h_, u"DefaultOEMDEV", REG_BINARY, reinterpret_cast<BYTE*>(&stored), sizeof stored), 0u);
    const OEMDEV def = *GetSheetDefaultDMode(ctx());
    BuiltInDefaultOEMDev = savedBuiltIn;
    EXPECT_EQ(+def.nCopies, 1);
    EXPECT_EQ(+def.WmkInfo.wSize, 72);
    EXPECT_EQ(+def.nColorMode, 2);
}

// A device overlay's name that the form management dialog would refuse (empty, or with a comma that splits
// the stored value) is not taken from a preset either.
TEST_F(PresetApply, DeviceOverlayNamesFollowTheDialogsRule)
{
    ReleaseSheetListsOf(ctx());
    model_->nOverlay_DlgType = 0;
    LoadSheetLists(ctx());
    ASSERT_TRUE(+work()->pFormList);
    SettingHeader h;
    InitPresetHeader(&h, u"Forms", u"", kDriver);
    h.restore[PRESET_RESTORE_OVERLAY] = 1;
    const std::u16string text = u"[Overlay]\r\nFormListNum=3\r\nForm1.szFname=\"A,B\"\r\nForm1.dwSrcType=1\r\n"
                                u"Form2.szFname=\"\"\r\nForm2.dwSrcType=1\r\nForm3.szFname=\"GOOD\"\r\n"
                                u"Form3.dwSrcType=1\r\n";
    EasySetPreset* p = AllocPreset(&h, text.data(), DWORD(text.size() * 2));
    ASSERT_TRUE(p);
    ApplyPreset(p, ctx());
    std::vector<std::string> names;
    for (DevFormEntry* e = static_cast<DevFormList*>(work()->pFormList)->pHead; e; e = e->pNext)
        names.push_back(e->szName);
    EXPECT_EQ(names, std::vector<std::string>{"GOOD"});
    FreePreset(p);
}

TEST_F(PresetApply, DefaultOnAModelThatForcesSecurePrint)
{
    sheet_->abDefaultOEMDev[offsetof(OEMDEV, nOutputMethod)] = 1;
    EasySetPreset* def = MakeDefaultPreset(h_, kPrinter);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->bBuiltIn, 1);
    EXPECT_EQ(def->header.defaultMarker, 1);
    struct Case {
        LONG modelMode;
        SHORT deviceFlag;
        BYTE expected;
    } cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, 3}, {2, 1, 3}};
    for (const Case& c : cases) {
        model_->nFixSecurePrint = c.modelMode;
        GetSheetDevOption(ctx())->nFixSecurePrint = c.deviceFlag;
        blk()->nOutputMethod = 5;
        lstrcpynW(blk()->szEasySetName, u"Left over", 32);
        ApplyPreset(def, ctx());
        // Without a printer default the built-in block's value (zero here) is taken.
        EXPECT_EQ(+blk()->nOutputMethod, c.expected) << c.modelMode << "/" << c.deviceFlag;
        EXPECT_EQ(+blk()->byEasySetState, EASYSET_STATE_DEFAULT);
        EXPECT_EQ(blk()->szEasySetName[0], 0);
        EXPECT_TRUE(IsPresetInForce(ctx(), def));
    }
    FreePreset(def);
}

TEST_F(PresetApply, EmptyOverlayListSwitchesTheOverlayOff)
{
    const BYTE restore[8] = {0, 0, 0, 1};
    EasySetPreset* p = PresetOfSheet(u"NoForms", restore);   // the sheet has no form yet
    ASSERT_TRUE(AddFormFile(Forms(), FormFile("A.WFV").c_str()));
    ASSERT_TRUE(AddFormFile(Forms(), FormFile("B.WFV").c_str()));
    blk()->bOverlay = 1;
    blk()->nFormListPos = 1;
    blk()->nOverlay_Switch_op = 2;
    ApplyPreset(p, ctx());
    EXPECT_EQ(OwnForms(), 0u);
    EXPECT_EQ(+blk()->bOverlay, 0);
    EXPECT_EQ(+blk()->nFormListPos, -1);
    EXPECT_EQ(+blk()->nOverlay_Switch_op, 0);
    FreePreset(p);

    // Forms that are gone by the time the preset is applied are skipped.
    const std::u16string gone = FormFile("C.WFV");
    ASSERT_TRUE(AddFormFile(Forms(), gone.c_str()));
    EasySetPreset* q = PresetOfSheet(u"Gone", restore);
    std::remove(std::string(gone.begin(), gone.end()).c_str());
    ApplyPreset(q, ctx());
    EXPECT_EQ(OwnForms(), 0u);
    FreePreset(q);
}

TEST_F(PresetApply, WatermarkOrderIsRebuilt)
{
    SetWatermarks({u"A", u"B"}, {u"x", u"y"});
    auto row = [](const std::u16string& name, bool pub, const char* key) {
        WMOrder o{};
        std::strncpy(o.szKey, key, 31);
        o.bPublic = pub;
        PutText(o.szName, 32, name);
        return o;
    };
    const std::vector<WMOrder> rows = {row(u"y", false, ""), row(u"Gone", false, ""), row(u"B", true, "K1"),
                                       row(u"x", true, "")};
    RebuildWatermarkOrder(ctx(), rows.data(), DWORD(rows.size()));
    // Rows naming nothing are dropped; the missing ones follow, public first.
    EXPECT_EQ(OrderNames(), (std::vector<std::u16string>{u"p:y", u"P:B", u"P:A", u"p:x"}));
    RebuildWatermarkOrder(ctx(), nullptr, 0);
    EXPECT_EQ(OrderNames(), (std::vector<std::u16string>{u"P:A", u"P:B", u"p:x", u"p:y"}));
}

TEST_F(PresetApply, PublicWatermarksNeedAdministerAccess)
{
    const BYTE restore[8] = {0, 0, 0, 0, 0, 1, 1};
    SetWatermarks({u"NewPublic"}, {u"NewPrivate"});
    EasySetPreset* p = PresetOfSheet(u"W", restore);
    for (bool admin : {false, true}) {
        SetWatermarks({u"OldPublic", u"Second"}, {u"OldPrivate"});
        HANDLE token = admin ? nullptr : PlatCreateUserToken(u"preset-user");
        if (token) {
            ASSERT_TRUE(ImpersonatePrinterClient(token));
        }
        ApplyPreset(p, ctx());
        if (token) {
            RevertToPrinterSelf();
            CloseHandle(token);
        }
        EXPECT_EQ(Text(Public()[0].szWmkTitle, 32), admin ? u"NewPublic" : u"OldPublic");
        EXPECT_EQ(+work()->nPublicWM, admin ? 1u : 2u);
        EXPECT_EQ(Text(Private()[0].szWmkTitle, 32), u"NewPrivate");
    }
    FreePreset(p);
}

TEST_F(PresetApply, DocumentWatermarkFollowsTheLists)
{
    SetWatermarks({u"A", u"B"}, {u"x", u"y", u"z"});
    RebuildWatermarkOrder(ctx(), nullptr, 0);
    // On and equal to the third entry but for its switches: kept, pointing there.
    blk()->bWmk = 1;
    blk()->wWmkListPos = 0;
    WMInfo doc = Private()[0];
    doc.bFstPg = 1;
    blk()->WmkInfo = doc;
    SyncDModeWatermark(ctx(), blk());
    EXPECT_EQ(+blk()->wWmkListPos, 2);
    EXPECT_EQ(+blk()->WmkInfo.bFstPg, 1);
    // Off and past the list: the first entry whole.
    blk()->bWmk = 0;
    blk()->wWmkListPos = 7;
    SyncDModeWatermark(ctx(), blk());
    EXPECT_EQ(+blk()->wWmkListPos, 0);
    EXPECT_EQ(Text(blk()->WmkInfo.szWmkTitle, 32), u"A");
    EXPECT_EQ(+blk()->WmkInfo.bFstPg, 0);

    // A face the display lacks becomes the new-watermark face, the rest of the field zero.
    WMInfo w;
    Watermark(w, u"T");
    ValidateWatermarkFace(&w);
    EXPECT_EQ(Text(w.szFontName, 32), u"Liberation Sans") << "the fonts-liberation package provides it";
    PutText(w.szFontName, 32, u"No Such Face At All");
    ValidateWatermarkFace(&w);
    EXPECT_EQ(Text(w.szFontName, 32), u"Arial");
    EXPECT_EQ(Text(w.szFontName, 32).size(), 5u);
    ValidateWatermarkFace(nullptr);
}

TEST_F(PresetApply, SharedFolderCreationNeedsAWritableFolder)
{
    const std::string dir = state_.dir();
    struct Case {
        SHORT shared;
        std::string folder;
        BYTE op;
        BYTE expected;
    } cases[] = {
        {1, dir, 4, 4},
        {0, dir, 4, 1},
        {1, "", 4, 1},
        {1, dir + "/missing", 4, 1},
        {0, "", 2, 2},   // only the shared-folder creation is checked
    };
    DevOption* dev = GetSheetDevOption(ctx());
    for (const Case& c : cases) {
        dev->nOverlayShared = c.shared;
        std::memset(dev->szSharedOverlayFolder, 0, sizeof dev->szSharedOverlayFolder);
        const std::u16string folder(c.folder.begin(), c.folder.end());
        lstrcpynW(dev->szSharedOverlayFolder, folder.c_str(), 260);
        blk()->nOverlay_Switch_op = c.op;
        EXPECT_EQ(CheckOverlayFolderLocation(ctx(), blk()), c.expected != c.op) << c.folder;
        EXPECT_EQ(+blk()->nOverlay_Switch_op, c.expected) << c.shared << " " << c.folder;
    }
}

TEST_F(PresetApply, EntryPaperSelectionsNamingNoEntryAreEmptied)
{
    const BYTE restore[8] = {};
    EasySetPreset* p = PresetOfSheet(u"P", restore);
    model_->bEntryPaperName = 1;
    blk()->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex = 3;
    lstrcpynW(blk()->TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName, u"Gone", 128);
    blk()->TrayEntryNameSetInfo.FCTaryEntryName.nValueTray = 2;   // index 0 with leftovers
    ApplyPreset(p, ctx());
    // The sheet's catalogue is empty: nothing a selection names is there any more.
    EXPECT_EQ(+blk()->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex, 0);
    EXPECT_EQ(blk()->TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName[0], 0);
    EXPECT_EQ(+blk()->TrayEntryNameSetInfo.FCTaryEntryName.nValueTray, 0);
    FreePreset(p);
}

}  // namespace
