// Common dialogs answered from the script, in the order the dialog's handler shows them.
#include <string>
#include <vector>

#include "platform/ui_fixture.h"

namespace {

using namespace uitest;

// Feeds the file, colour and folder dialogs from queued script answers and checks what the calls
// hand back. A click on the kBrowse button makes browse_proc call the dialogs one after another,
// each taking the next answer, so the queue must follow the order of those calls. The outcome is
// kept in g_r, which the first test resets before the dialog opens and reads after it has closed.
// The failure tests make their calls directly or from a script step.
enum { kBrowse = 10 };

struct Results {
    BOOL saved = FALSE, opened = FALSE, coloured = FALSE, cancelled = TRUE;
    std::u16string savePath, saveTitle, openPath, folder, folderName;
    WORD offset = 0, extension = 0;
    COLORREF rgb = 0;
    // Starts at 1, so the expected 0 can come only from the call itself.
    DWORD cancelError = 1;
};
Results g_r;

INT_PTR browse_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    if (msg != WM_COMMAND)
        return FALSE;
    if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        // The button's id becomes the result of DialogBoxIndirectParamW, which the tests compare
        // with IDOK.
        EndDialog(dlg, LOWORD(wp));
        return TRUE;
    }
    if (LOWORD(wp) != kBrowse)
        return FALSE;
    WCHAR file[MAX_PATH] = {}, title[64] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dlg;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 64;
    ofn.lpstrDefExt = reinterpret_cast<LPCWSTR>(u"prn");
    g_r.saved = GetSaveFileNameW(&ofn);
    g_r.savePath = file;
    g_r.saveTitle = title;
    // Both offsets are copied out now because the same record goes into the next dialog.
    g_r.offset = ofn.nFileOffset;
    g_r.extension = ofn.nFileExtension;
    // Without a default extension the open dialog returns the path as answered.
    ofn.lpstrDefExt = nullptr;
    g_r.opened = GetOpenFileNameW(&ofn);
    g_r.openPath = file;
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    g_r.coloured = ChooseColorW(&cc);
    g_r.rgb = cc.rgbResult;
    WCHAR name[MAX_PATH] = {};
    BROWSEINFOW bi{};
    bi.pszDisplayName = name;
    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
        WCHAR path[MAX_PATH];
        if (SHGetPathFromIDListW(pidl, path))
            g_r.folder = path;
        g_r.folderName = name;
        // The caller owns the returned item list, so it is freed here whether or not it gave a
        // path.
        CoTaskMemFree(pidl);
    }
    g_r.cancelled = !GetOpenFileNameW(&ofn);  // no answer is waiting: cancelled
    // Zero marks a plain cancel, as opposed to an error, and has to be read before another common
    // dialog call replaces it.
    g_r.cancelError = CommDlgExtendedError();
    return TRUE;
}

TEST(CommonDialogs, AnswersComeFromTheScriptInOrder)
{
    g_r = Results{};
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Output"));
    PlatScriptClick(kBrowse);
    PlatScriptAnswerFile(u"C:\\jobs\\report");
    PlatScriptAnswerFile(u"C:\\in.d\\form.txt");
    PlatScriptAnswerColor(0x123456);
    PlatScriptAnswerFile(u"C:\\Spool\\Out");
    PlatScriptClose(IDOK);
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Output", 100, 50);
    b.item(kButton, kBrowse, BS_PUSHBUTTON, u"Browse", 5, 5, 50, 14);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, browse_proc, 0), IDOK);
    EXPECT_TRUE(g_r.saved);
    EXPECT_EQ(g_r.savePath, u"C:\\jobs\\report.prn");  // the default extension is added
    EXPECT_EQ(g_r.saveTitle, u"report.prn");
    // "C:\jobs\" is 8 characters, so the name starts at 8; "report." adds 7, which puts the
    // extension at 15.
    EXPECT_EQ(g_r.offset, 8);
    EXPECT_EQ(g_r.extension, 15);
    EXPECT_TRUE(g_r.opened);
    EXPECT_EQ(g_r.openPath, u"C:\\in.d\\form.txt");
    EXPECT_TRUE(g_r.coloured);
    EXPECT_EQ(g_r.rgb, COLORREF(0x123456));
    EXPECT_EQ(g_r.folder, u"C:\\Spool\\Out");
    EXPECT_EQ(g_r.folderName, u"Out");
    EXPECT_TRUE(g_r.cancelled);
    EXPECT_EQ(g_r.cancelError, 0u);
    std::vector<std::u16string> lines;
    for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
        WCHAR buf[128];
        PlatGetScriptLog(i, buf, 128);
        lines.push_back(buf);
    }
    const std::vector<std::u16string> expected = {
        u"open 'Output'", u"click 10", u"save file 'C:\\jobs\\report.prn'", u"open file 'C:\\in.d\\form.txt'",
        u"colour 123456", u"folder 'C:\\Spool\\Out'", u"open file: cancel", u"close 1",
    };
    // The cancelled open stands before "close 1": the close step was not used up as an answer to
    // the dialog.
    EXPECT_EQ(lines, expected);
}

TEST(CommonDialogs, BadRecordsAndSmallBuffersFail)
{
    PlatResetScript();
    OPENFILENAMEW ofn{};
    ofn.lStructSize = 76;  // an older, shorter form is not taken
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, nullptr));

    ASSERT_TRUE(PlatScriptOnDialog(0, u"Small"));
    PlatScriptCall(
        [](HWND, void*) {
            // The answer has 16 characters and needs 17 with its terminator, against room for 4.
            WCHAR file[4];
            OPENFILENAMEW o{};
            o.lStructSize = sizeof o;
            o.lpstrFile = file;
            o.nMaxFile = 4;
            // The next step's path does not fit the caller's buffer.
            EXPECT_FALSE(GetOpenFileNameW(&o));
            EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
        },
        nullptr);
    PlatScriptAnswerFile(u"C:\\long\\name.txt");
    PlatScriptClose(IDOK);
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Small", 100, 50);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, browse_proc, 0), IDOK);
    // A count of 0 shows that the failed call still consumed its answer, which would otherwise
    // wait for the next dialog.
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

// A path in the device namespace names a pipe or a port, never a file: the file dialogs refuse it as a name that
// is not valid, and the folder browser, which shows folders only, cancels.
TEST(CommonDialogs, NamesInTheDeviceNamespaceAreRefused)
{
    PlatResetScript();
    ASSERT_TRUE(PlatScriptOnDialog(0, u"Devices"));
    PlatScriptCall(
        [](HWND, void*) {
            // Open, save and open take the first three names; the fourth is left for the folder
            // browser.
            for (int i = 0; i < 3; ++i) {
                WCHAR file[MAX_PATH] = {};
                OPENFILENAMEW o{};
                o.lStructSize = sizeof o;
                o.lpstrFile = file;
                o.nMaxFile = MAX_PATH;
                EXPECT_FALSE(i == 1 ? GetSaveFileNameW(&o) : GetOpenFileNameW(&o)) << i;
                EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_INVALIDFILENAME)) << i;
                EXPECT_EQ(file[0], 0) << i;
            }
            BROWSEINFOW bi{};
            EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
        },
        nullptr);
    // The prefix is written with backslashes, with slashes and mixed, and the last name has a
    // drive path behind it.
    for (const char16_t* name : {u"\\\\.\\pipe\\jobs", u"//./tmp/jobs.fifo", u"\\/.\\COM1", u"\\\\.\\C:\\shares"})
        PlatScriptAnswerFile(name);
    PlatScriptClose(IDOK);
    DlgBuilder b(WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Devices", 100, 50);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, b.get(), nullptr, browse_proc, 0), IDOK);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

}  // namespace
