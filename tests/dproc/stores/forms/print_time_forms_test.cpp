// What VARNEL_C calls while a job prints: the check of the overlay form the job names, the blank-page
// warning and the document file name pop-up, run over an installed queue with the sample model attached.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/dev_option.h"
#include "common/user_printer_key.h"
#include "common/ui_device_model.h"
#include "dproc/stores/forms/form_file_check.h"
#include "dproc/dialogs/overlay/form_file_dialog.h"
#include "dproc/dialogs/printing/print_popups.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

// Both the installed queue and the expected texts use this name: the blank-page caption must read
// "Form Check [Blank Page Check]".
constexpr const WCHAR* kQueue = u"Form Check";

// Widens each byte to one UTF-16 unit without decoding, so it is right for plain ASCII only. A
// path with other characters would come out wrong.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

using Look = std::function<void(HWND)>;
// A script step carries just a plain function and a void pointer, so this unpacks the pointer back
// into the callable. The Look must still exist when the step runs, which is why look() stores it.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

// Reads at most 299 characters. The zeroed buffer makes the result an empty string when there is
// nothing to read.
std::u16string text_of(HWND dlg, int id)
{
    WCHAR sz[300] = {};
    GetDlgItemTextW(dlg, id, sz, 300);
    return sz;
}

// A form's header alone; a whole form has its recorded page behind it.
std::string FormHeader()
{
    // 224 zero bytes, of which a few are then set. The zeros left after offset 26 also end the
    // name, which is copied to offset 16 without a terminator. The import test expects the dialog
    // to show this name.
    std::string b(224, '\0');
    std::memcpy(b.data(), "WFV1", 4);
    b[4] = 2;
    b[6] = char(224);
    std::memcpy(b.data() + 16, "Letterhead", 10);
    return b;
}

std::string FormFile() { return FormHeader() + "the recorded page"; }

// Fixture that gives each test its own installed queue, an open printer handle and zeroed job
// blocks. Tests queue their input and checks first and then call the pop-up, because a modal
// dialog does not return until it is closed.
class PrintTimeForms : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // Tests change overlay fields of the library's model in place, so a copy is kept here and
        // TearDown writes it back.
        savedModel = *pUiDeviceModel;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        oem = std::make_unique<OEMDEV>();
        // Both blocks start as all zeros, so a test sets just the fields its case depends on.
        std::memset(oem.get(), 0, sizeof(OEMDEV));
        dev = std::make_unique<DevOption>();
        std::memset(dev.get(), 0, sizeof(DevOption));
        // The script and the recorded message boxes lie outside the fixture, so they are cleared
        // here and again in TearDown. Otherwise steps left over from one test would run in the
        // next.
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        PlatResetScript();
        PlatResetMessageBoxes();
        // The handle is still null if SetUp stopped before or at OpenPrinterW, since TearDown runs
        // even then.
        if (h) ClosePrinter(h);
    }
    // Queues a check that runs at its place among the scripted steps, with the window handle the
    // script passes. Each Look has its own heap block because the script keeps a raw pointer, and
    // that address must not move when the vector grows.
    void look(Look f)
    {
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    std::string path(const std::string& name) const { return state.dir() + "/" + name; }
    // Writes a string value under the user's key for this printer. The size is in bytes and
    // includes the terminator, so 5 characters give 12. A failed ASSERT leaves just this helper,
    // and the calling test goes on.
    void put_text(const char16_t* name, const std::string& text)
    {
        HKEY k = nullptr;
        ASSERT_TRUE(OpenUserPrinterKey(h, &k));
        const std::u16string w = U16(text);
        RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()), DWORD((w.size() + 1) * 2));
        RegCloseKey(k);
    }
    void put_dword(const char16_t* name, DWORD v)
    {
        HKEY k = nullptr;
        ASSERT_TRUE(OpenUserPrinterKey(h, &k));
        RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
        RegCloseKey(k);
    }

    // Declared first among the members, so it is destroyed after the others.
    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<OEMDEV> oem;
    std::unique_ptr<DevOption> dev;
    // Owns the callables that queued steps point to. It is never emptied during a test, so a Look
    // from an earlier loop round stays valid.
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
};

// A job printing a form of the list: only a form the shared folder should hold, and does not, stops it.
TEST_F(PrintTimeForms, TheFormCheckStopsOnlyForAMissingSharedForm)
{
    pUiDeviceModel->bOverlay_Shared = 1;
    pUiDeviceModel->nOverlay_DlgType = 2;
    // The folders must exist before the files are written, because ofstream creates no
    // directories. The single quotes keep a path with spaces in one piece.
    ASSERT_EQ(std::system(("mkdir -p '" + path("shared") + "' '" + path("local") + "'").c_str()), 0);
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before any check reads it.
    std::ofstream(path("shared/there.WFV"), std::ios::binary) << FormFile();
    // Form1 lies in the shared folder, Form2 there too but deleted, Form3 in a local folder and gone.
    put_text(u"Form1", path("shared/there.WFV"));
    // Value names count from 1 but list positions from 0: position 0 is Form1, position 1 is Form2
    // and position 2 is Form3.
    put_text(u"Form2", path("shared/gone.WFV"));
    put_text(u"Form3", path("local/gone.WFV"));
    put_dword(u"FormCount", 3);
    const std::u16string folder = U16(path("shared"));
    struct Case {
        const char* what;
        SHORT shared;
        // Goes into SharedFormCount. Positions below it are the shared part of the list, so with 2
        // the shared forms are positions 0 and 1.
        DWORD sharedCount;
        SHORT pos;
        BYTE twoSided;
        SHORT pos2;
        // Return value of CheckFormFile: 1 lets the job go on, 0 stops it. It also decides whether
        // one message box is expected or none.
        int want;
    };
    // With the folder off, the position decides. In the third case the count is 1 and the second
    // side is at position 0, so the job stops although Form1's file exists. The second case goes
    // on with position 2 although Form3's file is gone. It also shows that nFormListPos2p is
    // ignored while bEnable2p is 0, because its value 0 lies in the shared part and would stop the
    // job.
    const Case kCases[] = {
        {"folder off, a position in the shared part stops", 0, 2, 1, 0, 0, 0},
        {"folder off, a position past the shared part goes on", 0, 2, 2, 0, 0, 1},
        {"folder off, the second side's shared form stops", 0, 1, 2, 1, 0, 0},
        {"folder on, a local form is not looked at", 1, 2, 2, 0, 0, 1},
        {"folder on, a deleted shared form stops", 1, 2, 1, 0, 0, 0},
        {"folder on, a present shared form goes on", 1, 2, 0, 0, 0, 1},
        {"folder on, equal positions read the form once", 1, 2, 0, 1, 0, 1},
        {"folder on, the second side's deleted form stops", 1, 2, 0, 1, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlatResetMessageBoxes();
        put_dword(u"SharedFormCount", c.sharedCount);
        oem->nOverlay_Switch_op = 2;
        oem->nFormListPos = c.pos;
        oem->bEnable2p = c.twoSided;
        oem->nFormListPos2p = c.pos2;
        dev->nOverlayShared = c.shared;
        // The copy below brings no terminator, so the field is zeroed first to end the string.
        std::memset(dev->szSharedOverlayFolder, 0, sizeof dev->szSharedOverlayFolder);
        std::memcpy(dev->szSharedOverlayFolder, folder.c_str(), folder.size() * 2);
        EXPECT_EQ(CheckFormFile(h, oem.get(), reinterpret_cast<BYTE*>(dev.get())), c.want);
        // Fatal on purpose: the lines below read box 0, which must be there.
        ASSERT_EQ(PlatGetMessageBoxCount(), c.want ? 0u : 1u);
        if (!c.want) {
            PlatMessageBoxRecord rec{};
            WCHAR cap[64] = {}, text[512] = {};
            ASSERT_TRUE(PlatGetMessageBox(0, &rec, cap, 64, text, 512));
            EXPECT_EQ(std::u16string(cap), u"Printer driver");
            const std::u16string t(text);
            EXPECT_EQ(t.find(u"The overlay form chosen"), 0u) << "text 619 first";
            EXPECT_NE(t.find(u"Choose the form again"), std::u16string::npos) << "then 443";
            // The mask keeps just the icon bits of the message box type, so the buttons and other
            // flags do not matter here.
            EXPECT_EQ(rec.uType & 0xF0u, UINT(MB_ICONINFORMATION));
        }
    }
    // A form that is there but not whole stops the job wherever it lies, shared folder on or off, and the message
    // names it, not as the message for a shared form that is gone does.
    std::ofstream(path("local/cut.WFV"), std::ios::binary) << FormHeader();
    put_text(u"Form4", path("local/cut.WFV"));
    put_dword(u"FormCount", 4);
    // Runs all four pairs of the job's shared-folder setting and the model's flag; the result must
    // be the same for each.
    for (const BYTE shared : {0, 1}) {
        for (const BYTE model : {0, 1}) {
            SCOPED_TRACE(std::string("folder ") + (shared ? "on" : "off") + (model ? ", shared-folder model" : ""));
            PlatResetMessageBoxes();
            pUiDeviceModel->bOverlay_Shared = model;
            put_dword(u"SharedFormCount", 2);
            dev->nOverlayShared = shared;
            // Position 3 is Form4 and lies past the 2 shared entries, so the rule for shared
            // positions cannot be what stops the job. The cut file itself does.
            oem->nFormListPos = 3;
            // The last case of the table left the second side switched on.
            oem->bEnable2p = 0;
            EXPECT_EQ(CheckFormFile(h, oem.get(), reinterpret_cast<BYTE*>(dev.get())), 0);
            ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
            PlatMessageBoxRecord rec{};
            WCHAR cap[64] = {}, text[512] = {};
            ASSERT_TRUE(PlatGetMessageBox(0, &rec, cap, 64, text, 512));
            EXPECT_NE(std::u16string(text).find(U16(path("local/cut.WFV"))), std::u16string::npos);
        }
    }
    pUiDeviceModel->bOverlay_Shared = 1;
    // Printer overlays and jobs that print no host form are not checked.
    oem->nOverlay_Switch_op = 1;
    // Folder off and position 0 with SharedFormCount still 2 would stop a job whose
    // nOverlay_Switch_op is 2. The result 1 therefore comes from the switch value 1.
    dev->nOverlayShared = 0;
    oem->nFormListPos = 0;
    EXPECT_EQ(CheckFormFile(h, oem.get(), reinterpret_cast<BYTE*>(dev.get())), 1);
    // The same position again, now with the switch back at 2 and the model's flag off: without
    // that flag a position in the shared part no longer stops the job.
    pUiDeviceModel->bOverlay_Shared = 0;
    oem->nOverlay_Switch_op = 2;
    EXPECT_EQ(CheckFormFile(h, oem.get(), reinterpret_cast<BYTE*>(dev.get())), 1);
}

TEST_F(PrintTimeForms, TheBlankPageWarningClosesOnlyWithYesOrNo)
{
    struct Case {
        const char* what;
        BYTE ratio;
        std::function<void()> steps;
        INT_PTR want;
        std::u16string found;   // text 3230
    };
    oem->nChkBlankRatio = 75;
    const Case kCases[] = {
        {"Yes prints", 75, [] { PlatScriptClick(IDYES); }, IDYES, u"Pages that are at least 75 % blank were found:"},
        {"No does not", 75, [] { PlatScriptClick(IDNO); }, IDNO, u"Pages that are at least 75 % blank were found:"},
        {"Esc and the Close command do nothing", 75,
         [] {
             // The order matters. If Esc or Close ended the dialog, the click on No would stay
             // queued, and the check for pending steps would fail.
             PlatScriptKey(0, VK_ESCAPE);
             PlatScriptClose(IDCANCEL);
             PlatScriptClick(IDNO);
         },
         IDNO, u"Pages that are at least 75 % blank were found:"},
        {"a share no choice names leaves the text empty", 60, [] { PlatScriptClick(IDYES); }, IDYES, u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        oem->nChkBlankRatio = c.ratio;
        // Names the dialog by its caption; the steps queued after it act on that dialog.
        PlatScriptOnDialog(0, (std::u16string(kQueue) + u" [Blank Page Check]").c_str());
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, 3231), u"2,5");
            EXPECT_EQ(text_of(d, 3230), c.found);
            EXPECT_EQ(text_of(d, 3232), u"Print these pages?");
            WCHAR cap[200] = {};
            GetWindowTextW(d, cap, 200);
            EXPECT_EQ(std::u16string(cap), std::u16string(kQueue) + u" [Blank Page Check]");
            // The system menu offers no Close, and the command sent anyway closes nothing.
            EXPECT_TRUE(GetMenuState(GetSystemMenu(d, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
            // SendMessageW returns after the command has been handled, so the visibility check on
            // the next line already sees its effect.
            SendMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
            EXPECT_TRUE(IsWindowVisible(d));
        });
        c.steps();
        HANDLE printer = h;
        BlankRatioPopupParam p{oem.get(), &printer, u"2,5"};
        EXPECT_EQ(Popup_ChkBlankRatioDlg(&p), c.want);
        // Nothing left in the queue shows that the dialog stayed open for every step and closed
        // with the last one.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
    // Without the job's settings the dialog shows no texts, and still answers.
    PlatResetScript();
    // Without the settings block the caption has no queue name in it. The page list stays empty
    // too, although "2,5" is passed.
    PlatScriptOnDialog(0, u"Blank Pages");
    look([](HWND d) {
        EXPECT_EQ(text_of(d, 3231), u"");
        EXPECT_EQ(text_of(d, 3230), u"");
    });
    PlatScriptClick(IDNO);
    BlankRatioPopupParam none{nullptr, nullptr, u"2,5"};
    EXPECT_EQ(Popup_ChkBlankRatioDlg(&none), IDNO);
}

TEST_F(PrintTimeForms, TheDocumentFileNameKeepsItsNameUnlessANewOneIsTyped)
{
    struct Case {
        const char* what;
        std::function<void()> steps;
        INT_PTR want;
        std::u16string after;
    };
    const Case kCases[] = {
        {"an emptied name and OK keep the name",
         [] {
             PlatScriptType(3364, u"");
             PlatScriptClick(IDOK);
         },
         IDOK, u"Report"},
        {"a typed name and OK replace it",
         [] {
             PlatScriptType(3364, u"Minutes");
             PlatScriptClick(IDOK);
         },
         IDOK, u"Minutes"},
        {"a typed name keeps the 40 characters its note promises",
         [] {
             // 45 characters are typed, 26 capitals and a to s. The first 40 are kept, so the name
             // ends at n and the last five are dropped.
             PlatScriptType(3364, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs");
             PlatScriptClick(IDOK);
         },
         IDOK, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"},
        {"Default shows the name again, Cancel changes nothing",
         [this] {
             // Default must bring back "Report" over the typed text. The name is then typed once
             // more, so that Cancel has a change to throw away.
             PlatScriptType(3364, u"Other");
             PlatScriptClick(1032);
             look([](HWND d) { EXPECT_EQ(text_of(d, 3364), u"Report"); });
             PlatScriptType(3364, u"Other");
             PlatScriptClick(IDCANCEL);
         },
         IDCANCEL, u"Report"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        std::memset(oem->szOutputFileName, 0, sizeof oem->szOutputFileName);
        // 12 bytes are the six characters without a terminator; the zeroed field supplies it.
        std::memcpy(oem->szOutputFileName, u"Report", 12);
        PlatScriptOnDialog(0, u"Document File Name");
        look([](HWND d) { EXPECT_EQ(text_of(d, 3364), u"Report"); });
        c.steps();
        HANDLE printer = h;
        FileNamePopupParam p{oem.get(), &printer};
        EXPECT_EQ(Popup_FileNameSettingDlg(&p), c.want);
        WCHAR name[260];
        // Copies 520 bytes whatever the name's length, so szOutputFileName must be at least that
        // large.
        std::memcpy(name, oem->szOutputFileName, sizeof name);
        EXPECT_EQ(std::u16string(name), c.after);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

// Without the parameter the dialogs need to close, the pop-ups fail at once and open nothing.
TEST_F(PrintTimeForms, ThePopupsWithoutTheirParameterReturnAtOnce)
{
    HANDLE printer = h;
    // The printer is valid and just the job's block is missing. The file name pop-up refuses that,
    // while the blank-page dialog still opens without its block.
    FileNamePopupParam noBlock{nullptr, &printer};
    struct Case {
        const char* what;
        std::function<INT()> call;
    };
    const Case kCases[] = {
        {"blank pages without a parameter", [] { return Popup_ChkBlankRatioDlg(nullptr); }},
        {"file name without a parameter", [] { return Popup_FileNameSettingDlg(nullptr); }},
        {"file name without the job's block", [&] { return Popup_FileNameSettingDlg(&noBlock); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PlatResetScript();
        // Clears the error code so that the value read after the call was set by the call itself.
        SetLastError(0);
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(PlatGetScriptLogCount(), 0u) << "no dialog opened";
    }
}

}  // namespace

namespace {

// The form file dialog of a job that records a form, and of Import.
class FormFileDialog : public PrintTimeForms {
protected:
    // Mode 0 opens the "Create New Overlay Form File" dialog and mode 1 the import one. The
    // remaining fields start as zeros, so a folder copied in without a terminator is still ended.
    FormFileNameRequest request(INT mode)
    {
        FormFileNameRequest r{};
        r.mode = mode;
        r.pszVendor = GetUserKeyVendorWord();
        r.pszPrinter = kQueue;
        r.pszDriver = u"Varnel Sample";
        return r;
    }
    // Reads back the remembered folder. The three names must match those in request(), or this
    // would look up another entry.
    std::u16string initial_dir()
    {
        return GetFormInitialDir(GetUserKeyVendorWord(), kQueue, u"Varnel Sample");
    }
    static std::u16string folder_shown(HWND file)
    {
        WCHAR dir[260] = {};
        SendMessageW(file, CDM_GETFOLDERPATH, 260, reinterpret_cast<LPARAM>(dir));
        return dir;
    }
};

TEST_F(FormFileDialog, ASharedFolderJobAsksAgainForAnotherFolderUntilYes)
{
    ASSERT_EQ(std::system(("mkdir -p '" + path("shared") + "' '" + path("mine") + "'").c_str()), 0);
    FormFileNameRequest r = request(0);
    r.bSharedFolder = 1;
    const std::u16string shared = U16(path("shared"));
    std::memcpy(r.szSharedFolder, shared.c_str(), shared.size() * 2);
    // Twice into another folder: No, then Yes.
    for (int round = 0; round < 2; ++round) {
        // Each round queues one whole dialog. The second is used because answering No makes
        // GetFormFileName ask for a file again.
        PlatScriptOnDialog(0, u"Create New Overlay Form File");
        if (round == 0) {
            look([&](HWND d) { EXPECT_EQ(folder_shown(d), shared + u"\\"); });
        }
        PlatScriptType(1281, u"Letterhead");
        PlatScriptAnswerFile(U16(path("mine/letter.WFV")).c_str());
        PlatScriptClick(IDOK);
    }
    // The answers are taken in the order queued: No for the first box, Yes for the second.
    PlatScriptMessageBoxAnswer(IDNO);
    PlatScriptMessageBoxAnswer(IDYES);
    EXPECT_NE(GetFormFileName(&r), 0);
    EXPECT_EQ(std::u16string(r.szPath), U16(path("mine/letter.WFV")));
    EXPECT_EQ(std::u16string(r.szFormName), u"Letterhead");
    EXPECT_EQ(r.bSharedFolder, 0) << "Yes takes the other folder";
    EXPECT_EQ(PlatGetMessageBoxCount(), 2u);
    EXPECT_EQ(initial_dir(), U16(path("mine/")));
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);

    // Into the shared folder itself: no question, and the remembered folder stays.
    PlatResetMessageBoxes();
    PlatResetScript();
    // The Yes above cleared this flag, so it must be set again for the shared-folder rule to
    // apply.
    r.bSharedFolder = 1;
    std::memset(r.szPath, 0, sizeof r.szPath);
    PlatScriptOnDialog(0, u"Create New Overlay Form File");
    // Given without an extension, so the expected path shows that .WFV is added.
    PlatScriptAnswerFile(U16(path("shared/common")).c_str());
    PlatScriptClick(IDOK);
    EXPECT_NE(GetFormFileName(&r), 0);
    EXPECT_EQ(std::u16string(r.szPath), U16(path("shared/common.WFV"))) << "the default extension";
    EXPECT_EQ(r.bSharedFolder, 1);
    EXPECT_EQ(PlatGetMessageBoxCount(), 0u);
    EXPECT_EQ(initial_dir(), U16(path("mine/")));

    // Cancel gives 0.
    PlatResetScript();
    PlatScriptOnDialog(0, u"Create New Overlay Form File");
    PlatScriptClick(IDCANCEL);
    EXPECT_EQ(GetFormFileName(&r), 0);
    EXPECT_EQ(GetFormFileName(nullptr), 0);
}

TEST_F(FormFileDialog, ImportShowsTheChosenFormsNameUnderTheFileTypes)
{
    // A whole form must be on disk before the dialog runs, because the name it shows comes from
    // this file.
    std::ofstream(path("letter.WFV"), std::ios::binary) << FormFile();
    FormFileNameRequest r = request(1);
    PlatScriptOnDialog(0, u"Import Overlay Form File");
    look([&](HWND d) {
        // With nothing remembered the dialog starts at the root of the system folder's path.
        WCHAR windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        // The first three characters are the drive, colon and backslash, such as "C:\" from
        // "C:\WINDOWS".
        EXPECT_EQ(folder_shown(d), std::u16string(windows).substr(0, 3));
        HWND child = nullptr;
        // The form-name controls sit in a child window of the file dialog, and GetDlgItem searches
        // direct children only. The loop therefore looks for the child that holds control 1281.
        for (HWND k = GetWindow(d, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
            if (GetDlgItem(k, 1281)) child = k;
        ASSERT_NE(child, nullptr);
        RECT types{}, label{}, name{}, edit{};
        GetWindowRect(GetDlgItem(d, cmb1), &types);
        GetWindowRect(GetDlgItem(d, stc2), &label);
        GetWindowRect(GetDlgItem(child, 1281), &name);
        GetWindowRect(GetDlgItem(child, 1282), &edit);
        // The added row must line up with the dialog's own file-type row: 1281 with the left edge
        // of the type list and 1282 with that of its label.
        EXPECT_EQ(name.left, types.left);
        EXPECT_EQ(edit.left, label.left);
        EXPECT_GT(name.top, types.top + 10) << "the form-name row lies under the file-type row";
        EXPECT_LT(name.top, types.top + 60);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, 1281))) << "import only shows the name";
    });
    PlatScriptAnswerFile(U16(path("letter.WFV")).c_str());
    look([](HWND d) {
        for (HWND k = GetWindow(d, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
            if (GetDlgItem(k, 1281)) {
                // The name written at offset 16 of the header, shown once the file is chosen and
                // before OK is clicked.
                EXPECT_EQ(text_of(k, 1281), u"Letterhead");
            }
    });
    PlatScriptClick(IDOK);
    EXPECT_NE(GetFormFileName(&r), 0);
    EXPECT_EQ(std::u16string(r.szPath), U16(path("letter.WFV")));
    // A finished import remembers the folder of the chosen file, with a slash at its end.
    EXPECT_EQ(initial_dir(), U16(state.dir() + "/"));
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

}  // namespace
