// Page context: which record a context names, what each accessor answers for a sheet, a window
// without a context and a null context, and the default blocks taken from printer data.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"
#include "dproc/user_printer_fixture.h"

namespace {

// A zeroed sheet state behind a property page. The page's address is the context, and the
// accessors reach the state through lParam, so tests change fields in s and pass &page.
struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        // Zeroing also sets the first two bytes, which tell the kind of record: 0 and 0 make a
        // document sheet.
        std::memset(s.get(), 0, sizeof(SheetState));
        // The accessors reach the working state through this pointer and not through the buffer,
        // so it has to be set for them to find anything.
        s->pWorkState = s->abWorkState;
        s->bPermitted = 1;
        // A made-up value that is only compared. The tests that read printer data put a real
        // handle in its place.
        s->hPrinter = HANDLE(0x1234);
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page = {};
};

// A record counts as a sheet when its first byte is 0, whether the second is 0 or 1. For other
// kinds the accessors must not read the fields, and they give the same answers as for a null
// context.
TEST(PageContext, RecordKindsByTheirFirstTwoBytes)
{
    struct { const char* what; BYTE b0, b1; bool sheet; } kCases[] = {
        {"document sheet", 0, 0, true},
        {"printer sheet marker", 0, 1, true},
        {"host page record", 1, 1, false},
        {"host child record", 3, 2, false},
        {"unknown kind", 5, 9, false},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Sheet sh;
        auto* rec = reinterpret_cast<BYTE*>(sh.s.get());
        rec[0] = c.b0;
        rec[1] = c.b1;
        EXPECT_EQ(GetSheetPrinter(&sh.page), c.sheet ? HANDLE(0x1234) : INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetSheetWorkArea(&sh.page), c.sheet ? &sh.s->work : nullptr);
        // TRUE in all cases, for two reasons: a sheet has its permitted field set, and a record
        // that is no sheet counts as permitted.
        EXPECT_EQ(IsSheetPermitted(&sh.page), TRUE);
        // The document's block starts 224 bytes into the working state.
        EXPECT_EQ((void*)GetSheetDocDMode(&sh.page), c.sheet ? sh.s->abWorkState + 224 : nullptr);
    }
}

TEST(PageContext, SheetAccessorsReachTheirFields)
{
    Sheet sh;
    PageContext ctx = &sh.page;
    // Cleared so that FALSE can only come from the field; without a sheet the answer would be
    // TRUE.
    sh.s->bPermitted = 0;
    EXPECT_EQ((void*)GetSheetDMode(ctx), sh.s->abWorkState);
    EXPECT_EQ((void*)GetSheetDevOption(ctx), sh.s->abWorkState + 20044);
    EXPECT_EQ((void*)GetSheetDocDModeBackup(ctx), sh.s->abBackupOEMDev);
    EXPECT_EQ((void*)GetSheetPreviewDMode(ctx), sh.s->abPreviewOEMDev);
    EXPECT_EQ(GetSheetBidiInitInfo(ctx), &sh.s->bidi);
    EXPECT_FALSE(IsSheetPermitted(ctx));
    EXPECT_FALSE(IsSheetDevPermitted(ctx));
    EXPECT_EQ(GetSheetHostMode(ctx), 0u);
    EXPECT_FALSE(IsSheetStdItemsShown(ctx));
    // The accessors have to test this pointer before they add an offset. Otherwise
    // GetSheetDevOption would return the address 20044 instead of null, and a caller's null check
    // would pass it.
    sh.s->pWorkState = nullptr;   // a working state that was never built
    EXPECT_EQ(GetSheetDocDMode(ctx), nullptr);
    EXPECT_EQ(GetSheetDMode(ctx), nullptr);
    EXPECT_EQ(GetSheetDevOption(ctx), nullptr);
}

TEST(PageContext, NoContextValues)
{
    PROPSHEETPAGEW nullParam = {};
    // A null context and a page whose lParam is 0 have to give the same answers.
    for (PageContext ctx : {PageContext(nullptr), &nullParam}) {
        EXPECT_EQ(GetSheetPrinter(ctx), INVALID_HANDLE_VALUE);
        EXPECT_TRUE(IsSheetPermitted(ctx));
        EXPECT_TRUE(IsSheetDevPermitted(ctx));
        EXPECT_EQ(GetSheetDocDMode(ctx), nullptr);
        EXPECT_EQ(GetSheetWorkArea(ctx), nullptr);
        EXPECT_EQ(GetSheetDefaultDMode(ctx), nullptr);
        EXPECT_EQ(GetSheetDefaultDevOption(ctx), nullptr);
        EXPECT_FALSE(IsSheetPreviewFrozen(ctx));
        SetSheetPreviewFrozen(ctx, TRUE);   // nothing to store into
    }
}

TEST(PageContext, AppDocSheetByKind)
{
    Sheet sh;
    const struct { DWORD kind; BOOL app; } kCases[] = {
        {SHEET_DOC, TRUE}, {SHEET_DOC_ADVANCED, TRUE}, {SHEET_DEFAULTS, FALSE}, {SHEET_PRINTER, FALSE}};
    for (auto& c : kCases) {
        sh.s->dwSheetKind = c.kind;
        EXPECT_EQ(IsAppDocSheet(&sh.page), c.app) << c.kind;
    }
    // A context that is no sheet has mode 0: neither advanced nor the user's default, so a job's.
    auto* rec = reinterpret_cast<BYTE*>(sh.s.get());
    // The kind field still holds SHEET_PRINTER from the last round, which gave FALSE. TRUE now
    // shows that the field is not used once the first byte says the record is no sheet.
    rec[0] = 1;
    EXPECT_TRUE(IsAppDocSheet(&sh.page));
    EXPECT_TRUE(IsAppDocSheet(nullptr));
}

// The dummy answers like a zeroed sheet, unlike a null context: the printer is null and not
// INVALID_HANDLE_VALUE, and the permission is FALSE and not TRUE. Its work area exists and is
// zero, so callers can read it.
TEST(PageContext, WindowWithoutContextGetsTheDummy)
{
    const HWND hWnd = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PageContext ctx = GetPageContext(hWnd);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(GetSheetDocDMode(ctx), nullptr);
    EXPECT_EQ(GetSheetPrinter(ctx), nullptr);
    EXPECT_FALSE(IsSheetPermitted(ctx));
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    ASSERT_TRUE(w);
    const std::vector<BYTE> zero(sizeof(SheetWorkArea), 0);
    EXPECT_EQ(std::memcmp(w, zero.data(), zero.size()), 0);
    DestroyWindow(hWnd);
}

INT_PTR CALLBACK plain_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(PageContext, DialogKeepsItsContextInTheUserSlot)
{
    // The template header takes 18 of these 24 bytes; the three zero words after it stand for
    // menu, class and title. Dialog templates must be aligned to four bytes.
    alignas(4) WORD tmpl[12] = {};   // DLGTEMPLATE with no items, then no menu, default class, no title
    DLGTEMPLATE t = {};
    t.style = WS_POPUP;
    std::memcpy(tmpl, &t, sizeof t);
    const HWND hDlg = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(tmpl), nullptr,
                                                 plain_proc, 0);
    ASSERT_TRUE(hDlg);
    Sheet sh;
    // For a dialog the context is kept in the DWLP_USER slot, and GetPageContext has to return
    // that same address.
    SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(&sh.page));
    EXPECT_EQ(GetPageContext(hDlg), &sh.page);
    EXPECT_EQ(GetSheetPrinter(GetPageContext(hDlg)), HANDLE(0x1234));
    DestroyWindow(hDlg);
}

TEST(PageContext, PreviewFreezeCopiesOnlyWhenSet)
{
    Sheet sh;
    PageContext ctx = &sh.page;
    // Fills just the document's block with a known byte, so a copy in the preview block can be
    // recognised.
    std::memset(sh.s->abWorkState + 224, 0xAB, sizeof(OEMDEV));
    SetSheetPreviewFrozen(ctx, 0);
    EXPECT_FALSE(IsSheetPreviewFrozen(ctx));
    EXPECT_EQ(sh.s->abPreviewOEMDev[0], 0);
    SetSheetPreviewFrozen(ctx, 1);
    EXPECT_TRUE(IsSheetPreviewFrozen(ctx));
    EXPECT_EQ(sh.s->abPreviewOEMDev[0], 0xAB);
    // The first and the last byte are both checked, to show that the whole block was copied.
    EXPECT_EQ(sh.s->abPreviewOEMDev[sizeof(OEMDEV) - 1], 0xAB);
    // Adding 0 makes a plain value, since the macro would otherwise bind a reference to the field
    // itself.
    EXPECT_EQ(sh.s->bPreviewFrozen + 0, 1u);
}

TEST(PageContext, PopupHeaderTest)
{
    // A header passes with the right tag, version 1 and at least one parameter; each failing case
    // breaks one of these. The other tag differs from the right one by 1.
    struct { const char* what; DWORD tag, version, count; bool ok; } kCases[] = {
        {"tagged", POPUP_DLG_TAG, 1, 2, true}, {"other tag", 0x504F5051, 1, 2, false},
        {"version 2", POPUP_DLG_TAG, 2, 2, false}, {"no parameters", POPUP_DLG_TAG, 1, 0, false},
    };
    for (auto& c : kCases) {
        PopupDlgContext p{};
        p.dwTag = c.tag;
        p.dwVersion = c.version;
        p.cParams = c.count;
        EXPECT_EQ(GetPopupDlgContext(&p), c.ok ? &p : nullptr) << c.what;
    }
    EXPECT_EQ(GetPopupDlgContext(nullptr), nullptr);
    const BYTE bytes[4] = {'P', 'P', 'O', 'P'};
    DWORD tag;
    // The tag is the bytes P, P, O, P in memory order, which a little-endian machine reads as
    // 0x504F5050.
    std::memcpy(&tag, bytes, 4);
    EXPECT_EQ(tag, POPUP_DLG_TAG);
}

class PageContextPrinter : public UserPrinterTest {};

TEST_F(PageContextPrinter, DefaultBlockTakenOnlyAtItsExactSize)
{
    struct { const char* what; DWORD size; bool taken; } kCases[] = {
        {"one byte short", sizeof(OEMDEV) - 1, false},
        {"one byte long", sizeof(OEMDEV) + 1, false},
        {"exact", sizeof(OEMDEV), true},
    };
    // Kept to show that reading a printer's block fills the sheet's own buffer and leaves the
    // process-wide default as it was.
    const OEMDEV before = BuiltInDefaultOEMDev;
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> value(c.size, 0x5A);
        ASSERT_EQ(SetPrinterDataW(h_, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY, value.data(), c.size), 0u);
        EXPECT_EQ(GetDefaultOEMDev(h_, nullptr), c.taken ? TRUE : FALSE);
        // A new sheet for each size, so no byte from an earlier case is left in its default block.
        Sheet sh;
        sh.s->hPrinter = h_;
        OEMDEV* pBlk = GetSheetDefaultDMode(&sh.page);
        ASSERT_EQ((void*)pBlk, sh.s->abDefaultOEMDev);
        // Byte 100 is a probe: it holds 0x5A only when the printer's value was copied. A value one
        // byte too short or too long is refused whole, not cut or padded.
        EXPECT_EQ(sh.s->abDefaultOEMDev[100] == 0x5A, c.taken);
        EXPECT_EQ(std::memcmp(&before, &BuiltInDefaultOEMDev, sizeof(OEMDEV)), 0) << "process default changed";
    }
    EXPECT_FALSE(GetDefaultOEMDev(nullptr, nullptr));
}

TEST_F(PageContextPrinter, DefaultDevOptionAtItsExactSize)
{
    // At the exact size the sheet gets the printer's bytes; one byte more and it gets a copy of
    // the built-in options in the same buffer.
    for (DWORD size : {DWORD(sizeof(DevOption)), DWORD(sizeof(DevOption) + 1)}) {
        std::vector<BYTE> value(size, 0x33);
        ASSERT_EQ(SetPrinterDataW(h_, const_cast<LPWSTR>(u"DefaultDevOption"), REG_BINARY, value.data(), size), 0u);
        Sheet sh;
        sh.s->hPrinter = h_;
        DevOption* pdo = GetSheetDefaultDevOption(&sh.page);
        ASSERT_EQ((void*)pdo, sh.s->abDefaultDevOption);
        if (size == sizeof(DevOption))
            EXPECT_EQ(sh.s->abDefaultDevOption[7], 0x33);
        else
            EXPECT_EQ(std::memcmp(pdo, &BuiltInDefaultDevOption, sizeof(DevOption)), 0);
    }
}

}  // namespace

namespace {

class NupTables : public testsupport::StateTest {
protected:
    // The version set in the test holds for the whole process, so it is put back even when an
    // ASSERT ends the test early.
    void TearDown() override { PlatResetSystemFacts(); }
};

TEST_F(NupTables, TableByContextKindAndVersion)
{
    Sheet sh;
    Sheet host;
    reinterpret_cast<BYTE*>(host.s.get())[0] = 1;
    reinterpret_cast<BYTE*>(host.s.get())[1] = 1;
    // Only a host record on version 4.0 gets g_NupStdTable. A sheet gets g_NupNameTable on both
    // versions, and a null context gets no table.
    struct { const char16_t* version; PageContext ctx; const NupOptionItem* want; } kCases[] = {
        {u"10.0.19045", nullptr, nullptr},
        {u"10.0.19045", &sh.page, g_NupNameTable},
        {u"4.0.1381", &sh.page, g_NupNameTable},
        {u"10.0.19045", &host.page, g_NupNameTable},
        {u"4.0.1381", &host.page, g_NupStdTable},
    };
    for (auto& c : kCases) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        EXPECT_EQ(GetSheetNupTable(c.ctx), c.want);
    }
    EXPECT_STREQ(g_NupStdTable[7].head.key, "4x4");
    EXPECT_EQ(+g_NupStdTable[7].head.value, 9);   // packed rows: read as values
    EXPECT_EQ(+g_NupShortTables[0][4].dwStringId, 64870u);
    // The first short table has five rows, so index 5 is its end row.
    EXPECT_EQ(g_NupShortTables[0][5].head.key[0], 0);
}

}  // namespace
