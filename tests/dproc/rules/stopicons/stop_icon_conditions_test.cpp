// Stop-icon conditions on a headless page holding every icon control, with the sample model
// attached: the icons always shown and those hidden when their condition fails, headers added once,
// rule messages added once, per-option reasons for the combo boxes, formatted entries and the one
// condition that changes a setting.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui_fixture.h"
#include "common/device_options.h"
#include "common/registry_lists.h"
#include "dproc/attached_ui_library.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/rules/constraint/item_reasons.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/rules/stopicons/stop_icon_conditions.h"
#include "plat/win.h"
#include "dproc/rule_builder.h"
#include "dproc/sheet_page_fixture.h"

namespace {

using ruletest::Rules;

constexpr LONG kPage = 110;

using pagetest::num;
using pagetest::page_proc;

void set_tip(int n, const std::u16string& text)
{
    auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_TOOLCHIP]));
    ASSERT_TRUE(p);
    WCHAR* e = p + size_t(n) * MSG_ENTRY_CCH;
    std::memset(e, 0, MSG_ENTRY_CCH * sizeof(WCHAR));
    std::memcpy(e, text.c_str(), text.size() * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_TOOLCHIP]);
}

class StopIconConditions : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(g_pFeatureTable);
        model = std::make_unique<UiDeviceModel>(*pUiDeviceModel);
        originalRule = IndexedRule(0);
        originalCount = IndexedRuleCount();
        // Every icon control of the table, and the staple combo the rules below target.
        uitest::DlgBuilder b(WS_POPUP, u"Page", 400, 400);
        b.item(uitest::kComboBox, 1047, CBS_DROPDOWNLIST, u"", 10, 10, 100, 80);
        for (const StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s)
            if (s->nCtrlId != 1047) b.item(uitest::kStatic, DWORD(s->nCtrlId), 0, u"", 120, 10, 8, 8);
        dlg = CreateDialogIndirectParamW(nullptr, b.get(), nullptr, page_proc, reinterpret_cast<LPARAM>(&psp));
        ASSERT_TRUE(dlg);
        for (int n = 1; n < 999; ++n) set_tip(n, u"t" + num(n));
        for (int h : {1, 2, 3, 6, 7, 8, 9}) set_tip(h, u"H" + num(h) + u"\\n");
        staple = g_FeatureRowIdx.nStaple_op;
        ASSERT_GT(staple, 0);
        savedIcon = g_pFeatureTable[staple].IconId;
        state.pageId = kPage;
        state.pDoc = doc;
        state.pDevOption = reinterpret_cast<BYTE*>(dev);
        page = PageCheck{dlg, &psp, GetSheetWorkArea(&psp), FALSE, {}};
        g_pPageCheck = &page;
        g_pCheckState = &state;
        g_CheckRun = CheckRunFlags{};
        g_CheckRun.bSheetPage = TRUE;
        BindContext bc{kPage, 0, TRUE, nullptr};
        BindFeatureFields(bc, g_pFeatureTable, doc, state.pDevOption, g_pDeviceOptionDef);
        reset_icons();
    }
    void TearDown() override
    {
        g_pPageCheck = nullptr;
        g_pCheckState = nullptr;
        reset_icons();
        ClearItemReasons();
        g_pFeatureTable[staple].IconId = savedIcon;
        BuildConstraintIndex(originalRule, originalCount, g_pFeatureTable, pUiDeviceModel);
        *pUiDeviceModel = *model;
        if (IsWindow(dlg)) DestroyWindow(dlg);
    }
    static void reset_icons()
    {
        for (StopIconRow* s = g_StopIconTable; s->nCtrlId; ++s) {
            s->bShown = 0;
            s->dwHeaderFlags = 0;
            s->szText[0] = 0;
        }
    }
    static StopIconRow* icon(LONG id) { return FindStopIconRow(g_StopIconTable, id); }
    static std::u16string text(LONG id) { return icon(id)->szText; }
    // A document rule on the current staple mode that shows message n on the staple's icon.
    void stop_rule(Rules& r, LONG n)
    {
        static const char* const keys[] = {"StapleOff", "StapleTopLeft"};
        r.add(CST_RULE_1022, {{"Staple_op", keys[doc->nStapleMode == 3], CST_EQ}}, {0, CST_END}, {"Staple_op", "", 0},
              {"Staple_op", "StapleOff", 0}, {{CST_ACT_STOPICON, n}});
    }

    std::unique_ptr<UiDeviceModel> model;
    const ConstraintRule* originalRule = nullptr;
    LONG originalCount = 0;
    pagetest::Sheet sheet{kPage};
    PROPSHEETPAGEW& psp = sheet.psp;
    OEMDEV* doc = sheet.doc;
    DevOption* dev = sheet.dev;
    HWND dlg = nullptr;
    CheckState state;
    PageCheck page{};
    LONG staple = 0, savedIcon = 0;
};

}  // namespace

TEST_F(StopIconConditions, AlwaysShownAndExplicitlyHidden)
{
    {
        auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.hToolChipLong));
        ASSERT_TRUE(p);
        std::memcpy(p, u"long imposition text", 42);
        GlobalUnlock(g_MsgTables.hToolChipLong);
    }
    struct Case {
        LONG icon;
        std::function<void(OEMDEV&, UiDeviceModel&, SheetWorkArea&)> setup;
        bool shown;
        const char16_t* text;
    };
    const Case cases[] = {
        {2262, [](OEMDEV&, UiDeviceModel&, SheetWorkArea&) {}, true, u"t303"},
        {2264, [](OEMDEV&, UiDeviceModel&, SheetWorkArea&) {}, true, u"t302"},
        {2665, [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) { d.nCM_WithImposition = 0; }, false, u""},
        {2665, [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) { d.nCM_WithImposition = 1; }, true,
         u"long imposition text"},
        {3289, [](OEMDEV&, UiDeviceModel& m, SheetWorkArea&) { m.bOverlay_Shared = 0; }, false, u""},
        {3300, [](OEMDEV&, UiDeviceModel& m, SheetWorkArea&) { m.bFullBleed_PostCard = 0; }, false, u""},
        {3300,
         [](OEMDEV&, UiDeviceModel& m, SheetWorkArea& w) {
             m.bFullBleed_PostCard = 1;
             w.roles.nPostCardState = 0;
             w.roles.nPostCardMessage = 77;
         },
         true, u"H1\r\nt77"},
        {1399, [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) { d.nDuplex = 1; }, true, u"t91"},
        {1399, [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) { d.nDuplex = 2, d.bBindingSame = 1; }, true, u"t90"},
        {1399, [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) { d.nDuplex = 2, d.bBindingSame = 0; }, false, u""},
        {3823,
         [](OEMDEV& d, UiDeviceModel& m, SheetWorkArea&) {
             m.bPaperProfileDontCare = 1;
             d.InTrayPPFValue.nPPFIndex = 2;
             d.InTrayPPFValue.nPPFPaper = 0;
         },
         true, u"t99"},
        {3673, [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) { d.bPerfectBinding = 1; }, true, u"H1\r\nt76"},
        {2221,
         [](OEMDEV& d, UiDeviceModel&, SheetWorkArea&) {
             d.ColorAdjustMFP.nMatchSettings = 1;
             d.ColorAdjustMFP.nMatchType = 0;
         },
         true, u"t270"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        reset_icons();
        std::memcpy(doc, &BuiltInDefaultOEMDev, sizeof(OEMDEV));
        *pUiDeviceModel = *model;
        SheetWorkArea& w = *GetSheetWorkArea(&psp);
        w.roles = SheetRoleStates{};
        c.setup(*doc, *pUiDeviceModel, w);
        // A rule showed these before: their failing condition hides them again.
        if (c.icon == 2665 || c.icon == 3289 || c.icon == 3300) icon(c.icon)->bShown = 1;
        EXPECT_EQ(EvaluateStopIcons(dlg, g_StopIconTable), 1);
        EXPECT_EQ(icon(c.icon)->bShown != 0, c.shown);
        if (c.shown) {
            EXPECT_EQ(text(c.icon), c.text);
        }
    }
    // An icon whose control is not on the page is left alone.
    DestroyWindow(GetDlgItem(dlg, 2262));
    reset_icons();
    EvaluateStopIcons(dlg, g_StopIconTable);
    EXPECT_EQ(icon(2262)->bShown, 0);
}

// Icon 2596 shows on every sheet page with its header; the spooled-EMF line needs both switches, and the
// watermark and tab-paper lines need Vista or later.
TEST_F(StopIconConditions, SheetIconAddsTheWatermarkAndTabPaperLinesOnlyUnderVista)
{
    ISPageListData rows[1] = {};
    rows[0].fgUseTabPaper = 1;
    InterSheetList tabs = {};
    tabs.ISPageListNum = 1;
    tabs.pRows = rows;
    SheetWorkArea& w = *GetSheetWorkArea(&psp);
    void* const savedList = w.apInterSheetList[2];
    w.apInterSheetList[2] = &tabs;
    struct Case { const char* what; bool sheet, vista, emf, wmk, tab; const char16_t* text; };
    const Case kCases[] = {
        {"a host page", false, true, true, true, true, nullptr},
        {"before Vista", true, false, false, true, true, u"H1"},
        {"Vista, nothing set", true, true, false, false, false, u"H1"},
        {"Vista, a watermark", true, true, false, true, false, u"H1\r\nt312"},
        {"Vista, tab paper in the per-page list", true, true, false, false, true, u"H1\r\nt313"},
        {"spooled EMF before Vista", true, false, true, true, true, u"H1\r\nt304"},
        {"everything under Vista", true, true, true, true, true, u"H1\r\nt304\r\nt312\r\nt313"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        reset_icons();
        std::memcpy(doc, &BuiltInDefaultOEMDev, sizeof(OEMDEV));
        *pUiDeviceModel = *model;
        g_CheckRun.bSheetPage = c.sheet;
        g_CheckRun.bVista = c.vista;
        pUiDeviceModel->bEMFSpool = c.emf;
        dev->nEMFSpool = c.emf;
        doc->bWmk = c.wmk;
        doc->CoverMFP.bUsePerPageSet = c.tab;
        doc->CoverMFP.nPerPageList = 3;
        EvaluateStopIcons(dlg, g_StopIconTable);
        EXPECT_EQ(icon(2596)->bShown != 0, c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(text(2596), c.text);
        }
    }
    w.apInterSheetList[2] = savedList;
}

// The lock marks of a fixed user name and password: the device's kind of authentication must be one of
// the kinds the model fixes them for, the user a recorded one, and the sheet's device block must mark
// the field fixed.
TEST_F(StopIconConditions, LockMarksNeedTheDevicesKindAmongTheFixedTargets)
{
    auto select_auth = [&](const char* value) {
        DWORD i = 0;
        for (const DeviceOptionDef* o = g_pDeviceOptionDef; o && o->key[0]; ++o, ++i)
            if (std::strcmp(o->key, "DevUserAuthentication") == 0)
                for (const OptionItem* v = o->pValues; v && v->key[0]; v = NextOptionItem(v))
                    if (std::strcmp(v->key, value) == 0) {
                        dev->dwDeviceOptionIndex[i] = DWORD(v->value);
                        return;
                    }
        ADD_FAILURE() << "the sample model has no authentication value " << value;
    };
    struct Case {
        const char* what;
        const char* auth;
        SHORT targets;   // 1 the machine, 2 a server
        BYTE userKind;
        SHORT fixName, fixPassword;
        bool name, password;
    };
    const Case kCases[] = {
        {"the machine authenticates and is a target", "DevUserAuthentic_Engin", 1, 1, 1, 1, true, true},
        {"a server authenticates and is a target", "DevUserAuthentic_GeneralSV", 2, 1, 1, 1, true, true},
        {"a server among both targets, only the name fixed", "DevUserAuthentic_GeneralSV", 3, 1, 1, 0, true, false},
        {"a server authenticates, only the machine is a target", "DevUserAuthentic_GeneralSV", 1, 1, 1, 1, false,
         false},
        {"the machine authenticates, only a server is a target", "DevUserAuthentic_Engin", 2, 1, 1, 1, false, false},
        {"an intermediate server is no target kind", "DevUserAuthentic_InterSV", 3, 1, 1, 1, false, false},
        {"a public user has nothing fixed", "DevUserAuthentic_GeneralSV", 2, 0, 1, 1, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        reset_icons();
        std::memcpy(doc, &BuiltInDefaultOEMDev, sizeof(OEMDEV));
        *pUiDeviceModel = *model;
        pUiDeviceModel->bFixUserNamePassword = 1;
        pUiDeviceModel->nFixUserNamePasswordTargetAuth = c.targets;
        doc->nUserAuthKind = c.userKind;
        dev->nChkFixUserName = c.fixName;
        dev->nChkFixPassword = c.fixPassword;
        select_auth(c.auth);
        EvaluateStopIcons(dlg, g_StopIconTable);
        EXPECT_EQ(icon(3473)->bShown != 0, c.name);
        EXPECT_EQ(icon(3474)->bShown != 0, c.password);
        if (c.name) {
            EXPECT_EQ(text(3473), u"t349");
        }
        if (c.password) {
            EXPECT_EQ(text(3474), u"t338");
        }
    }
}

TEST_F(StopIconConditions, HeadersAreAddedOnceAndLoseOnlyTheirOwnLineBreak)
{
    set_tip(2, u"Plain header");
    StopIconRow* r = icon(3673);
    AddStopIconHeader(r, 1);
    AddStopIconHeader(r, 1);
    AddStopIconHeader(r, 2);
    EXPECT_EQ(text(3673), u"H1\r\nPlain header");
    EXPECT_EQ(r->dwHeaderFlags, DWORD(ICON_HDR_1 | ICON_HDR_2));
    // Entries that are no header add nothing.
    AddStopIconHeader(r, 4);
    EXPECT_EQ(text(3673), u"H1\r\nPlain header");
}

TEST_F(StopIconConditions, RuleMessagesAreAddedOnceUnderOneHeader)
{
    doc->nStapleMode = 3;   // the sample's top left
    doc->bPerfectBinding = 1;
    g_pFeatureTable[staple].IconId = 3673;
    Rules rules;
    stop_rule(rules, 950);
    stop_rule(rules, 950);
    stop_rule(rules, 951);
    rules.index();
    // The rules' stop-flag pass showed the icon.
    icon(3673)->bShown = 1;
    CollectStopIconRuleTexts(dlg, 0, FALSE, g_StopIconTable);
    // The icon's own condition adds its line without a second header.
    EXPECT_EQ(text(3673), u"H1 \nt950\r\nt951\r\nt76");
    EXPECT_EQ(icon(3673)->dwHeaderFlags, DWORD(ICON_HDR_1));
    // An icon the rules did not show gets no rule text.
    reset_icons();
    doc->bPerfectBinding = 0;
    CollectStopIconRuleTexts(dlg, 0, FALSE, g_StopIconTable);
    EXPECT_EQ(text(3673), u"");
}

TEST_F(StopIconConditions, OptionReasonsGoToTheComboItemsTheyMark)
{
    OptionItem* marked = FindFeatureOption(u"Staple_op", "StapleDoubleTop");
    OptionItem* other = FindFeatureOption(u"Staple_op", "StapleTopRight");
    ASSERT_TRUE(marked && other);
    marked->mark = 1;
    other->mark = 0;
    Rules rules;
    for (LONG n : {960, 961})
        rules.add(CST_RULE_1023, {{"Staple_op", "", CST_NE}}, {0, CST_END}, {"Staple_op", "StapleDoubleTop", 0},
                  {"Staple_op", "StapleDoubleTop", 0}, {{CST_ACT_STOPICON, n}});
    rules.index();
    ClearItemReasons();
    CollectStopIconRuleTexts(dlg, 0, FALSE, g_StopIconTable);
    const ItemReasonNode* n = FindItemReason(1047, marked->value);
    ASSERT_TRUE(n);
    EXPECT_EQ(std::u16string(n->pszText), u"t960\r\nt961");
    EXPECT_FALSE(FindItemReason(1047, other->value));
    marked->mark = 0;
}

TEST_F(StopIconConditions, InterleavedTransparenciesTurnTheSheetsOff)
{
    // The sample's media list has no transparency for interleaving; the test gives it one.
    const WORD media = FindFeatureRowByKeyword(u"MediaType");
    ASSERT_NE(media, 0xFFFF);
    PlainOptionItem list[2] = {};
    list[0].head.cb = list[1].head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(list[0].head.key, "OHP");
    list[0].head.value = 40;
    OptionItem* const saved = g_pFeatureTable[media].Options;
    g_pFeatureTable[media].Options = &list[0].head;
    pUiDeviceModel->bOHP_Interleave = 1;
    pUiDeviceModel->bOHPPrintByDriver = 1;
    struct Case { BYTE collate; WORD copies; bool shown; };
    const Case cases[] = {{0, 2, true}, {1, 2, false}, {0, 1, false}};
    for (const Case& c : cases) {
        reset_icons();
        doc->nDefaultSource = 7;
        doc->PTInfoAuto.nPaperType2 = 40;
        doc->nMediaType = 40;
        doc->bCollate = c.collate;
        doc->nCopies = c.copies;
        doc->bOHP = 1;
        EvaluateStopIcons(dlg, g_StopIconTable);
        EXPECT_EQ(icon(1154)->bShown != 0, c.shown);
        EXPECT_EQ(doc->bOHP, c.shown ? 0 : 1);
    }
    g_pFeatureTable[media].Options = saved;
}

TEST_F(StopIconConditions, FormattedEntriesTakeTheSharedFolder)
{
    pUiDeviceModel->bOverlay_Shared = 1;
    dev->nOverlayShared = 1;
    dev->dwSharedOverlayState = 1;
    std::memcpy(dev->szSharedOverlayFolder, u"\\\\srv\\forms", 24);
    set_tip(334, u"Folder %s is read-only");
    EvaluateStopIcons(dlg, g_StopIconTable);
    EXPECT_EQ(text(3286), u"Folder \\\\srv\\forms is read-only");
    // A text that asks for more than it is given never reads past its one argument.
    reset_icons();
    set_tip(334, u"%s %s %d %s");
    EvaluateStopIcons(dlg, g_StopIconTable);
    EXPECT_LT(text(3286).size(), size_t(kIconFormatCch));
}

// The preset icons count the sheet's presets by the stores' limits: at most 30 shared (the built-in
// Default among them) and 20 per-user. The Save dialog's icon follows its Sharing box; the Edit
// dialog's icons follow the list's entries, whose item data starts with the preset.
TEST_F(StopIconConditions, PresetIconsFollowTheStoresLimits)
{
    std::vector<std::unique_ptr<EasySetPreset>> presets;
    EasySetList list{};
    auto fill = [&](LONG shared, LONG user) {
        presets.clear();
        list = EasySetList{};
        for (LONG i = 0; i < shared + user; ++i) {
            auto p = std::make_unique<EasySetPreset>();
            std::memset(p.get(), 0, sizeof(EasySetPreset));
            p->nKind = i < shared ? PRESET_SHARED : PRESET_USER;
            p->bBuiltIn = i == 0;   // the Default counts among the shared ones
            p->pPrev = list.pLast;
            (list.pLast ? list.pLast->pNext : list.pFirst) = p.get();
            list.pLast = p.get();
            presets.push_back(std::move(p));
        }
    };
    SheetWorkArea& w = *GetSheetWorkArea(&psp);
    w.pEasySetList = &list;
    struct Case { BOOL admin; LONG shared, user; const char16_t* text; };
    const Case kSave[] = {
        {FALSE, 1, 0, u"t20"},      // only an administrator shares
        {TRUE, 30, 0, u"t22"},      // the shared store is full
        {TRUE, 30, 20, u"t22"},
        {TRUE, 29, 20, u"t21"},     // the per-user store is full: the new preset must be shared
        {TRUE, 29, 19, u""},
    };
    for (const Case& c : kSave) {
        SCOPED_TRACE(std::to_string(c.shared) + " shared, " + std::to_string(c.user) + " per-user");
        fill(c.shared, c.user);
        reset_icons();
        g_CheckRun.bAdmin = c.admin;
        EvaluateStopIcons(dlg, g_StopIconTable);
        EXPECT_EQ(icon(1995)->bShown != 0, c.text[0] != 0);
        EXPECT_EQ(text(1995), c.text);
    }

    // The Edit dialog's list, selected entry first.
    HWND lb = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD, 0, 0, 50, 50, dlg, reinterpret_cast<HMENU>(1907), nullptr, nullptr);
    ASSERT_TRUE(lb);
    struct Item { EasySetPreset* preset; };
    std::vector<Item> items;
    struct EditCase { BOOL admin; LONG shared, user; LONG select; const char16_t* text1927; bool shown1929; };
    const EditCase kEdit[] = {
        {TRUE, 30, 1, 30, u"t22", false},    // a per-user preset cannot become shared
        {TRUE, 5, 20, 1, u"t21", true},      // a shared preset cannot become per-user
        {TRUE, 5, 19, 1, u"", false},
        {FALSE, 5, 1, 5, u"t20", false},     // only an administrator changes the kind
        {FALSE, 5, 1, 1, u"", false},
    };
    for (const EditCase& c : kEdit) {
        SCOPED_TRACE(std::to_string(c.shared) + " shared, " + std::to_string(c.user) + " per-user");
        fill(c.shared, c.user);
        items.clear();
        for (auto& p : presets) items.push_back({p.get()});
        SendMessageW(lb, LB_RESETCONTENT, 0, 0);
        for (Item& it : items) {
            const LRESULT i = SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"p"));
            SendMessageW(lb, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(&it));
        }
        SendMessageW(lb, LB_SETCURSEL, WPARAM(c.select), 0);
        reset_icons();
        g_CheckRun.bAdmin = c.admin;
        EvaluateStopIcons(dlg, g_StopIconTable);
        EXPECT_EQ(text(1927), c.text1927);
        EXPECT_EQ(icon(1929)->bShown != 0, c.shown1929);
    }
    w.pEasySetList = nullptr;
}

// Icon 2216 names the two watermark limits, 30 shared and 20 personal watermarks, when the model
// has a text for it.
TEST_F(StopIconConditions, WatermarkIconNamesTheTwoLimits)
{
    set_tip(164, u"Up to %d shared and %d personal watermarks.");
    EvaluateStopIcons(dlg, g_StopIconTable);
    EXPECT_TRUE(icon(2216)->bShown);
    EXPECT_EQ(text(2216), u"Up to 30 shared and 20 personal watermarks.");
    // Without a text the booklet case of a host page stands alone.
    set_tip(164, u"");
    reset_icons();
    EvaluateStopIcons(dlg, g_StopIconTable);
    EXPECT_FALSE(icon(2216)->bShown);
}
