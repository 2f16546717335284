// VARNEL_C's sheets against an installed queue: the page table by My Tab rights and access mode, the
// sheet functions' answers without a sheet and at SET_RESULT, the entry points' errors, and whole sheets
// run headless under a script.
#include <cstring>
#include <memory>

#include "common/cipher_setting.h"
#include "common/devblock_chunks.h"
#include "core_printer_fixture.h"
#include "duicore/dmode_state.h"
#include "duicore/page_thunks.h"
#include "duicore/prop_sheets.h"
#include "duicore/sheet_state.h"
#include "plat/uiscript.h"
#include "platform/ui_fixture.h"

namespace {

// Fixture for the sheet tests. DocSheet and Default build a document sheet and a default settings
// block on the installed queue. A test can then drive the sheet functions one reason at a time, or
// run a whole sheet through the entry points under a script.
class CoreSheets : public CorePrinterTest {
protected:
    void SetUp() override {
        CorePrinterTest::SetUp();
        // A CRITICAL_SECTION must be initialised before any code enters it, so the lock is set up
        // before a test body creates its first sheet.
        InitializeCriticalSection(&DeviceQueryLock);
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the lock goes while the base fixture is still in
        // place.
        DeleteCriticalSection(&DeviceQueryLock);
        CorePrinterTest::TearDown();
    }
    // Builds a document sheet's state without any sheet UI. The header lives only for this call,
    // so a test that calls the sheet functions afterwards brings its own in lParamInit. The caller
    // owns the result and ends it with DestroySheetState or with a DESTROY call, not both.
    SheetState* DocSheet(DWORD fMode, DEVMODEW* in = nullptr) {
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = admin_;
        h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
        h.pdmIn = in;
        h.fMode = fMode;
        return CreateSheetState(&h, nullptr);
    }
    std::unique_ptr<DriverDMode> Default() {
        auto d = std::make_unique<DriverDMode>();
        // Tells the driver how large the buffer is; the conversion gets no input block and fills
        // this one with the driver's defaults.
        LONG cb = sizeof *d;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(DrvConvertDevMode(const_cast<LPWSTR>(kPrinter), nullptr, &d->dm, &cb, CDM_DRIVER_DEFAULT));
        return d;
    }
};

// Template ids in tab order. Only the first nPages entries count; whatever stands behind them in
// the array is not read.
std::vector<DWORD> Templates(const SheetState* s) {
    std::vector<DWORD> ids;
    for (LONG i = 0; i < s->nPages; ++i)
        ids.push_back(s->aPages[i].dwTemplateId);
    return ids;
}

// Each case sets the model's My Tab values, creates a sheet, changes the printer's own values in
// that sheet's memory and builds the page table again. Pages, access mode and the two My Tab
// globals are then compared.
TEST_F(CoreSheets, PageTableFollowsMyTabRightsOfTheCaller) {
    const std::vector<DWORD> seven = {200, 201, 202, 203, 204, 205, 206};
    std::vector<DWORD> withMyTab = {800};
    withMyTab.insert(withMyTab.end(), seven.begin(), seven.end());
    // The last two cases differ only in management. With 1, the printer's MngOpen 2 replaces the
    // model's open value 1 and leaves page 800 alone; with 0, the model's 1 stands and 800 comes
    // before the seven others, eight pages in all.
    const struct {
        const char* what;
        BYTE open, openInitial;
        LONG management;
        BYTE mngOpen, mngShare;
        std::vector<DWORD> pages;
        DWORD showMyTab, myTabOnly;
    } cases[] = {
        {"administrator, My Tab only", 2, 2, 0, 0, 0, {800}, 1, 1},
        {"administrator, My Tab off", 0, 0, 0, 0, 0, seven, 0, 0},
        {"administrator, My Tab on", 1, 1, 0, 0, 0, withMyTab, 1, 0},
        {"management on: the printer's MT_MngOpen 2 wins", 1, 1, 1, 2, 0, {800}, 1, 1},
        {"management off: MT_MngOpen is ignored", 1, 1, 0, 2, 0, withMyTab, 1, 0},
    };
    devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
    ASSERT_TRUE(m);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The model is changed before the sheet is created, so the new state already starts from
        // this case's values.
        m->MyTab_Open = c.open;
        m->MyTab_OpenInitial = c.openInitial;
        m->MyTab_Management = c.management;
        SheetState* s = DocSheet(0);
        ASSERT_TRUE(s);
        auto* st = reinterpret_cast<DModeState*>(s->pWorkState);
        // Changed in this sheet's working copy only; nothing is written to the printer, so the
        // next case does not inherit it.
        st->dev.Option.abPageValues[DEVOPT_MT_MNGOPEN] = c.mngOpen;
        st->dev.Option.abPageValues[DEVOPT_MT_MNGSHARE] = c.mngShare;
        // Cleared so that the flags and procedures checked below can only come from the build that
        // follows, which sees the changed printer values.
        std::memset(s->aPages, 0, sizeof s->aPages);
        BuildPageTable(s, kPrinter, s->dwSheetKind);
        EXPECT_EQ(g_CoreAccessMode, ACCESS_ADMIN);
        EXPECT_EQ(Templates(s), c.pages);
        EXPECT_EQ(g_ShowMyTab, c.showMyTab);
        EXPECT_EQ(g_MyTabOnly, c.myTabOnly);
        for (LONG i = 0; i < s->nPages; ++i) {
            EXPECT_EQ(s->aPages[i].dwFlags & 1, 1u);
            // Each page must carry the thunk that belongs to its template id, or its messages
            // would reach another page's procedure.
            EXPECT_EQ(s->aPages[i].pfnPageProc, reinterpret_cast<void*>(PageThunkFor(s->aPages[i].dwTemplateId)));
        }
        DestroySheetState(s);
    }
}

// DM_ADVANCED and DM_USER_DEFAULT choose the kind of sheet. DM_NOPERMISSION leaves the kind as it
// is and only clears bPermitted.
TEST_F(CoreSheets, SheetKindAndPermissionFromTheHeader) {
    const struct {
        DWORD fMode;
        DWORD kind, permitted;
    } cases[] = {
        {DM_PROMPT, SHEET_DOC, 1},
        {DM_PROMPT | DM_ADVANCED, SHEET_DOC_ADVANCED, 1},
        {DM_PROMPT | DM_USER_DEFAULT, SHEET_DEFAULTS, 1},
        {DM_PROMPT | DM_NOPERMISSION, SHEET_DOC, 0},
    };
    for (const auto& c : cases) {
        SheetState* s = DocSheet(c.fMode);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->dwSheetKind, c.kind) << c.fMode;
        EXPECT_EQ(s->bPermitted, c.permitted) << c.fMode;
        EXPECT_EQ(s->bSheetMarker, SHEET_MARKER_DOCUMENT);
        EXPECT_TRUE(IsSheetStateSound(s));
        DestroySheetState(s);
    }
    // The last member, the printer name, is null, so the name compared below has to come from the
    // handle.
    DEVICEPROPERTYHEADER d{sizeof d, DPS_NOPERMISSION, admin_, nullptr};
    SheetState* s = CreateSheetState(nullptr, &d);
    ASSERT_TRUE(s);
    // The printer sheet takes its name from the printer and always has Configure and Setting.
    EXPECT_EQ(std::u16string(s->szPrinterName), kPrinter);
    EXPECT_EQ(s->dwSheetKind, SHEET_PRINTER);
    EXPECT_EQ(s->bPermitted, 0u);
    EXPECT_EQ(s->bSheetMarker, SHEET_MARKER_PRINTER);
    EXPECT_EQ(Templates(s), (std::vector<DWORD>{207, 208}));
    DestroySheetState(s);
    // With neither header there is no kind of sheet to choose, and no state is made.
    EXPECT_EQ(CreateSheetState(nullptr, nullptr), nullptr);
}

// The Configure page keeps the last USB status list in the work area; the sheet's end lets it go (the
// sanitized run reports the block if it stays).
TEST_F(CoreSheets, TheUsbStatusListGoesWithTheSheet)
{
    DEVICEPROPERTYHEADER d{sizeof d, 0, admin_, nullptr};
    SheetState* s = CreateSheetState(nullptr, &d);
    ASSERT_TRUE(s);
    // GMEM_FIXED memory has its address as its handle, so the block can be kept as a plain
    // pointer. The test must not free it: DestroySheetState does, and a second free would corrupt
    // the heap.
    void* list = GlobalAlloc(GMEM_FIXED, 64);
    ASSERT_TRUE(list);
    s->work.pUsbStatusList = list;
    DestroySheetState(s);
}

TEST_F(CoreSheets, PageTitlesAndTheirKeys) {
    const char *section = nullptr, *key = nullptr;
    ASSERT_TRUE(GetPageTitleKeys(204, &section, &key));
    EXPECT_STREQ(section, "Property_4");
    EXPECT_STREQ(key, "Prop_WatermarksForms");
    // An unknown template id is reported as not found instead of falling back to some page's keys.
    EXPECT_FALSE(GetPageTitleKeys(999, &section, &key));
    // The name is what ties a page to VARNEL_U: ForwardPageMessage takes the procedure as a string
    // like this one.
    EXPECT_STREQ(PageProcName(207), "Prc_PrnDeviceOptionProc");
    EXPECT_EQ(PageThunkFor(999), nullptr);
    // A page whose procedure VARNEL_U lacks answers TRUE and does nothing else.
    EXPECT_EQ(ForwardPageMessage(nullptr, WM_INITDIALOG, 0, 0, "Prc_NoSuchPage"), TRUE);
    // With lParam 0 there is no notification header to read, so a missing procedure has to be
    // noticed before lParam is used.
    EXPECT_EQ(ForwardPageMessage(nullptr, WM_NOTIFY, 0, 0, "Prc_NoSuchPage"), TRUE);
}

TEST_F(CoreSheets, ALocalPrinterIsNoClient) {
    EXPECT_EQ(IsClientPrinter(admin_), 0);
    EXPECT_EQ(IsClientPrinter(nullptr), 0);
}

TEST_F(CoreSheets, DocumentSheetFunctionWithoutASheet) {
    DOCUMENTPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = admin_;
    h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
    // Without a PROPSHEETUI_INFO the call only asks for the size of the settings block. The answer
    // comes back twice, as the return value and in cbOut.
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 19904);
    EXPECT_EQ(h.cbOut, 19904u);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
    // A foreign record as UserData is refused.
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    info.lParamInit = reinterpret_cast<LPARAM>(&h);
    SheetState* bogus = DocSheet(0);
    // A sound state holds its own address in pSelf2. Clearing it makes a record that has the right
    // size and contents but fails that check.
    bogus->pSelf2 = nullptr;
    info.UserData = reinterpret_cast<ULONG_PTR>(bogus);
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);
    // Put back before the state is destroyed, so that DestroySheetState gets a sound record and
    // releases it.
    bogus->pSelf2 = bogus;
    DestroySheetState(bogus);
}

// Runs SET_RESULT and DESTROY for Cancel and for OK with the same input of 3 copies. INIT is left
// out: the state is created directly and placed in UserData, where INIT would leave it.
TEST_F(CoreSheets, SetResultCopiesOutOnlyOnOk) {
    auto in = Default();
    in->dm.dmCopies = 3;
    // dmCopies counts only when DM_COPIES is set in dmFields, so the two are changed together.
    in->dm.dmFields |= DM_COPIES;
    for (LRESULT result : {LRESULT(CPSUI_CANCEL), LRESULT(CPSUI_OK)}) {
        SCOPED_TRACE(result);
        // A fresh block for each result: dmSize still 0 after Cancel shows that nothing was
        // written to it.
        auto out = std::make_unique<DriverDMode>();
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = admin_;
        h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
        h.pdmIn = &in->dm;
        h.pdmOut = &out->dm;
        h.fMode = DM_PROMPT | DM_COPY | DM_UPDATE;
        PROPSHEETUI_INFO info{};
        info.cbSize = sizeof info;
        info.lParamInit = reinterpret_cast<LPARAM>(&h);
        SheetState* s = DocSheet(h.fMode, &in->dm);
        ASSERT_TRUE(s);
        info.UserData = reinterpret_cast<ULONG_PTR>(s);
        info.Reason = PROPSHEETUI_REASON_SET_RESULT;
        SETRESULT_INFO r{sizeof r, 0, nullptr, result};
        EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&r)), 1);
        EXPECT_EQ(info.Result, ULONG_PTR(result));
        if (result == CPSUI_OK) {
            EXPECT_TRUE(IsValidDriverDMode(&out->dm));
            EXPECT_EQ(out->dm.dmCopies, 3);
        } else {
            EXPECT_EQ(out->dm.dmSize, 0);
        }
        // DESTROY releases the state held in UserData, which is why no DestroySheetState follows.
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
    }
}

TEST_F(CoreSheets, EntryPointsAnswers) {
    LPWSTR name = const_cast<LPWSTR>(kPrinter);
    auto in = Default();
    // The last error is cleared before a call that should fail, so the code compared afterwards
    // was set by that call and is not a leftover.
    SetLastError(0);
    // Mode 0 is the size query, and the input block given with it makes no difference to the
    // answer.
    EXPECT_EQ(DrvDocumentProperties(nullptr, admin_, name, nullptr, &in->dm, 0), 19904);
    // DM_COPY asks for output, but the output pointer is null.
    EXPECT_EQ(DrvDocumentProperties(nullptr, admin_, name, nullptr, &in->dm, DM_COPY), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    // The opposite case: an output block is there, but DM_MODIFY promises an input block and that
    // pointer is null.
    EXPECT_EQ(DrvDocumentProperties(nullptr, admin_, name, &in->dm, nullptr, DM_MODIFY | DM_COPY), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    in->dm.dmCopies = 4;
    in->dm.dmFields |= DM_COPIES;
    auto out = std::make_unique<DriverDMode>();
    // The input's 4 copies reach the output although DM_MODIFY is not among the flags. Without
    // DM_PROMPT no sheet opens, and 1 is the answer for success.
    EXPECT_EQ(DrvDocumentProperties(nullptr, admin_, name, &out->dm, &in->dm, DM_UPDATE | DM_COPY), 1);
    EXPECT_EQ(out->dm.dmCopies, 4);
    SetLastError(0);
    EXPECT_FALSE(DrvQueryColorProfile(admin_, nullptr, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(DevQueryPrint(admin_, nullptr, nullptr));
    // Starts at 7 so that the 0 expected below shows the call wrote it. The call before proves
    // that the pointer may also be null.
    DWORD id = 7;
    EXPECT_TRUE(DevQueryPrint(admin_, nullptr, &id));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(DevQueryPrintEx(nullptr));
}

// The sheets open headless with VARNEL_S's templates; the pages VARNEL_U does not have yet stay empty, but
// OK still hands back the settings the sheet was opened with, and the printer sheet still stores its block.
TEST_F(CoreSheets, HeadlessSheetsOpenWithTheirPages) {
    LPWSTR name = const_cast<LPWSTR>(kPrinter);
    devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
    ASSERT_TRUE(m);
    m->MyTab_Open = m->MyTab_OpenInitial = 1;
    m->MyTab_Management = 0;
    // Static because the script takes a plain function pointer: a lambda with captures would not
    // convert to one, but it may use a static without capturing it.
    static int tabs;
    auto count = [](HWND sheet, void*) {
        tabs = int(SendMessageW(GetDlgItem(sheet, IDD_PROPSHEET_TAB), TCM_GETITEMCOUNT, 0, 0));
    };
    auto in = Default();
    auto out = std::make_unique<DriverDMode>();
    // No tab count can be -1, so the value shows if the scripted step never ran.
    tabs = -1;
    // The steps are queued before the sheet is opened, because the call that opens it returns only
    // after the sheet is closed. The reset drops whatever an earlier test left queued.
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Properties"));
    PlatScriptCall(count, nullptr);
    PlatScriptClose(IDOK);
    in->dm.dmCopies = 5;
    in->dm.dmFields |= DM_COPIES;
    EXPECT_EQ(DrvDocumentProperties(nullptr, admin_, name, &out->dm, &in->dm, DM_PROMPT | DM_COPY | DM_MODIFY), CPSUI_OK);
    // No step left over means the sheet did appear and was closed by the script.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // My Tab and the seven document pages: 1 + 7.
    EXPECT_EQ(tabs, 8);
    EXPECT_TRUE(IsValidDriverDMode(&out->dm));
    EXPECT_EQ(out->dm.dmCopies, 5);

    tabs = -1;
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Printer Properties"));
    PlatScriptCall(count, nullptr);
    PlatScriptClose(IDOK);
    EXPECT_TRUE(PrinterProperties(nullptr, admin_));
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // The printer sheet has just its two pages, 207 and 208, whatever the My Tab values set above.
    EXPECT_EQ(tabs, 2);
    // The write test leaves its value.
    DWORD type = 0, cb = 0, v = 0;
    EXPECT_EQ(GetPrinterDataW(admin_, u"Permission", &type, reinterpret_cast<BYTE*>(&v), 4, &cb), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(v, 1u);
}

// The My Tab page brings its own icon; the user sees it on the tab, and the other tabs show text only.
TEST_F(CoreSheets, MyTabTabShowsThePageIcon) {
    devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
    ASSERT_TRUE(m);
    m->MyTab_Open = m->MyTab_OpenInitial = 1;
    m->MyTab_Management = 0;
    static int images[2];
    static bool list;
    auto look = [](HWND sheet, void*) {
        const HWND tab = GetDlgItem(sheet, IDD_PROPSHEET_TAB);
        list = SendMessageW(tab, TCM_GETIMAGELIST, 0, 0) != 0;
        for (int i = 0; i < 2; ++i) {
            TCITEMW ti{};
            ti.mask = TCIF_IMAGE;
            // -2 marks a tab that could not be read at all, apart from -1, which is a tab without
            // an image.
            images[i] = SendMessageW(tab, TCM_GETITEMW, i, LPARAM(&ti)) ? ti.iImage : -2;
        }
    };
    auto in = Default();
    auto out = std::make_unique<DriverDMode>();
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Properties"));
    PlatScriptCall(look, nullptr);
    // Cancel is enough here, since the tabs are read while the sheet is open and the result of the
    // call is not used.
    PlatScriptClose(IDCANCEL);
    DrvDocumentProperties(nullptr, admin_, const_cast<LPWSTR>(kPrinter), &out->dm, &in->dm, DM_PROMPT | DM_COPY);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_TRUE(list);
    EXPECT_EQ(images[0], 0);    // My Tab
    EXPECT_EQ(images[1], -1);   // Basics
}

TEST_F(CoreSheets, PrinterSheetOkStoresTheDeviceBlock) {
    DEVICEPROPERTYHEADER d{sizeof d, 0, admin_, const_cast<LPWSTR>(kPrinter)};
    // Cancel has to come first. After an OK the stored value would already be 6, and the Cancel
    // round would find it there.
    for (LRESULT result : {LRESULT(CPSUI_CANCEL), LRESULT(CPSUI_OK)}) {
        SCOPED_TRACE(result);
        SheetState* s = CreateSheetState(nullptr, &d);
        ASSERT_TRUE(s);
        auto* st = reinterpret_cast<DModeState*>(s->pWorkState);
        // CPSUI_CANCEL is 0 and CPSUI_OK is 1, so the sheet holds 5 when cancelled and 6 when
        // accepted.
        st->dev.Option.abPageValues[DEVOPT_MT_MNGOPEN] = BYTE(5 + result);
        PROPSHEETUI_INFO info{};
        info.cbSize = sizeof info;
        info.lParamInit = reinterpret_cast<LPARAM>(&d);
        info.UserData = reinterpret_cast<ULONG_PTR>(s);
        info.Reason = PROPSHEETUI_REASON_SET_RESULT;
        SETRESULT_INFO r{sizeof r, 0, nullptr, result};
        EXPECT_EQ(DrvDevicePropertySheets(&info, reinterpret_cast<LPARAM>(&r)), 1);
        EXPECT_EQ(info.Result, ULONG_PTR(result));
        auto dev = std::make_unique<DevDMode>();
        // Read back from the printer and not from the sheet's state, which holds the new value in
        // both rounds.
        ASSERT_EQ(ReadPrinterDevBlock(admin_, reinterpret_cast<BYTE*>(dev.get())), DWORD(ERROR_SUCCESS));
        // Both sides are true only after OK: 6 is stored then, and after Cancel the printer must
        // hold something else.
        EXPECT_EQ(dev->Option.abPageValues[DEVOPT_MT_MNGOPEN] == 6, result == CPSUI_OK);
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        EXPECT_EQ(DrvDevicePropertySheets(&info, 0), 1);
    }
}

// An application's calls reach the queue's library through the platform, as the spooler forwards them.
TEST_F(CoreSheets, ApplicationPropertyCallsReachTheLibrary) {
    EXPECT_EQ(DocumentPropertiesW(nullptr, admin_, nullptr, nullptr, nullptr, 0), 19904);
    auto in = Default();
    in->dm.dmCopies = 6;
    auto out = std::make_unique<DriverDMode>();
    EXPECT_EQ(DocumentPropertiesW(nullptr, admin_, nullptr, &out->dm, &in->dm, DM_UPDATE | DM_COPY), 1);
    EXPECT_EQ(out->dm.dmCopies, 6);
    // Without a handle the queue is looked up by its name, and an unknown name gives -1 instead of
    // a size.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"No such queue"), nullptr, nullptr, 0), -1);
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Properties"));
    PlatScriptClose(IDCANCEL);
    // The application sees IDCANCEL, which is 2, and not the sheet's own CPSUI_CANCEL, which is 0.
    EXPECT_EQ(DocumentPropertiesW(nullptr, admin_, nullptr, &out->dm, &in->dm, DM_PROMPT | DM_COPY), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Printer Properties"));
    PlatScriptClose(IDCANCEL);
    // FALSE is also what a failed call returns; the empty script checked next shows that the sheet
    // opened and was cancelled.
    EXPECT_FALSE(PrinterPropertiesW(nullptr, admin_));
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

// The service of a sheet UI that takes every page and frees it at once; 0 refuses them all, and a refused
// page stays the caller's.
LONG_PTR g_serviceAnswer = 0;
// Stands in for the sheet UI's callback. The answer doubles as the handle of the added page, so a
// nonzero value means the page was taken and is now this function's to destroy. On 0 the caller
// still owns the page, and destroying it here would free it twice.
LONG_PTR TakePages(HANDLE, UINT fn, LPARAM page, LPARAM) {
    if (fn == CPSFUNC_ADD_HPROPSHEETPAGE && g_serviceAnswer)
        DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(page));
    return g_serviceAnswer;
}

TEST_F(CoreSheets, InitReadsTheDevicePasswordOnlyWhenItsLengthFits) {
    const struct {
        const char* what;
        bool stored;
        int lengthDelta;   // added to the cipher length in the record
        std::u16string text;
    } cases[] = {
        {"stored", true, 0, u"secret"},
        {"length word past the field", true, 200, u""},
        {"none stored", false, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the value an earlier case stored. The last case stores nothing itself and
        // depends on this.
        SetPrinterDataW(admin_, u"TrellisDrvUserPass", REG_BINARY, nullptr, 0);
        if (c.stored) {
            BYTE rec[SHEET_DEV_PASSWORD_RECORD] = {};
            // Seven bytes: the six letters and the terminating zero.
            std::memcpy(rec, "secret", 7);
            // Encrypts the text in place and returns the cipher's length. The second case adds 200
            // to it, which points past the password field.
            const WORD len = WORD(EncryptUIString(admin_, reinterpret_cast<CHAR*>(rec), UI_CIPHER_FIELD) + c.lengthDelta);
            // The length word takes the last two bytes of the record, behind the cipher.
            std::memcpy(rec + SHEET_DEV_PASSWORD_RECORD - 2, &len, 2);
            ASSERT_EQ(SetPrinterDataW(admin_, u"TrellisDrvUserPass", REG_BINARY, rec, sizeof rec), DWORD(ERROR_SUCCESS));
        }
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = admin_;
        h.pszPrinterName = const_cast<LPWSTR>(kPrinter);
        h.fMode = DM_PROMPT;
        PROPSHEETUI_INFO info{};
        info.cbSize = sizeof info;
        info.lParamInit = reinterpret_cast<LPARAM>(&h);
        info.pfnComPropSheet = TakePages;
        // Only has to be non-null; TakePages ignores it.
        info.hComPropSheet = reinterpret_cast<HANDLE>(1);
        g_serviceAnswer = 9;
        info.Reason = PROPSHEETUI_REASON_INIT;
        ASSERT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
        auto* st = reinterpret_cast<SheetState*>(info.UserData);
        ASSERT_TRUE(IsSheetStateSound(st));
        EXPECT_EQ(std::u16string(st->work.szDevPassword), c.text);
        // When no password is taken over, the whole record must be zero too, so a refused cipher
        // does not stay in the sheet's memory.
        if (c.text.empty()) {
            for (BYTE b : st->work.abDevPasswordRecord) {
                ASSERT_EQ(b, 0);
            }
        }
        EXPECT_EQ(st->ahPages[0], reinterpret_cast<HANDLE>(9));
        EXPECT_EQ(st->aPages[0].dwFlags & 5, 5u);   // Help button, and VARNEL_S's templates
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
    }
    // A sheet UI that refuses a page gets -1 and no sheet.
    DEVICEPROPERTYHEADER d{sizeof d, 0, admin_, const_cast<LPWSTR>(kPrinter)};
    // Reason stays 0, which is PROPSHEETUI_REASON_INIT.
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.lParamInit = reinterpret_cast<LPARAM>(&d);
    info.pfnComPropSheet = TakePages;
    g_serviceAnswer = 0;
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
    // No state was handed out, so there is nothing to end and no DESTROY call follows.
    EXPECT_EQ(info.UserData, 0u);
}

// What a page's sheet UI was told through its service.
std::vector<std::pair<UINT, LPARAM>> g_serviceCalls;
// CPSFUNC_SET_RESULT carries the page handle first and the result second, so the result is what
// gets recorded; other functions are recorded with their first argument.
LONG_PTR RecordService(HANDLE, UINT fn, LPARAM a, LPARAM b) {
    g_serviceCalls.push_back({fn, fn == CPSFUNC_SET_RESULT ? b : a});
    return 1;
}

// A thunk whose procedure VARNEL_U has: leaving the page refreshes the public part, and apply reports OK with
// the first page's handle. Any of VARNEL_U's dialog procedures stands in for a page's.
TEST_F(CoreSheets, ThunksRefreshThePublicPartAndReportTheApply) {
    SheetState* s = DocSheet(DM_PROMPT);
    ASSERT_TRUE(s);
    s->pfnComPropSheet = reinterpret_cast<void*>(RecordService);
    s->ahPages[0] = reinterpret_cast<HANDLE>(0x51);
    g_serviceCalls.clear();
    uitest::DlgBuilder page{WS_POPUP, u"Page", 100, 60};
    // The window's own procedure does nothing. Whatever changes below comes from the direct calls
    // to ForwardPageMessage.
    auto proc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    const HWND w = CreateDialogIndirectParamW(nullptr, page.get(), nullptr, proc, 0);
    ASSERT_TRUE(w);
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    // The page's lParam is the way from a window to its sheet state.
    psp.lParam = reinterpret_cast<LPARAM>(s);
    const char* kStandIn = "Prc_DocQualityProc";
    // WM_INITDIALOG stores the page record's address in DWLP_USER, and later messages find the
    // sheet through it. The record must therefore live as long as the window.
    ForwardPageMessage(w, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&psp), kStandIn);
    EXPECT_EQ(GetWindowLongPtrW(w, DWLP_USER), reinterpret_cast<LONG_PTR>(&psp));
    auto* st = reinterpret_cast<DModeState*>(s->pWorkState);
    // Spoils the public part on purpose; only a refresh can bring dmSize back to the size of
    // DEVMODEW.
    st->dm.dm.dmSize = 0;
    PSHNOTIFY nm{};
    nm.hdr.hwndFrom = w;
    nm.hdr.code = UINT(PSN_KILLACTIVE);
    ForwardPageMessage(w, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), kStandIn);
    EXPECT_EQ(st->dm.dm.dmSize, sizeof(DEVMODEW));
    // Leaving a page tells the sheet UI nothing; only the apply below makes a call, and exactly
    // one.
    EXPECT_TRUE(g_serviceCalls.empty());
    nm.hdr.code = UINT(PSN_APPLY);
    ForwardPageMessage(w, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm), kStandIn);
    ASSERT_EQ(g_serviceCalls.size(), 1u);
    EXPECT_EQ(g_serviceCalls[0].first, UINT(CPSFUNC_SET_RESULT));
    EXPECT_EQ(g_serviceCalls[0].second, LPARAM(CPSUI_OK));
    // The window goes first, because it still refers to the page record that leads to the state.
    DestroyWindow(w);
    DestroySheetState(s);
}

}  // namespace
