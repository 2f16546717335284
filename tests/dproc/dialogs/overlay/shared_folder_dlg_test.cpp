// Overlay Shared Folder: the folder checks and their messages on real folders behind network paths,
// the access test leaving a file of its name alone, Change Folder with its status line, and Cancel.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/dialogs/overlay/shared_folder_dlg.h"
#include "plat/commdlg.h"
#include "dproc/queue_dialog_fixture.h"

namespace {

// Used for the queue of the fixture. The caption below is what ties the script steps to this
// dialog.
constexpr const WCHAR* kQueue = u"Shared Folder";
constexpr const WCHAR* kCaption = u"Overlay Shared Folder";
enum : int { IDC_FOLDER = 3291, IDC_CHANGE = 3292 };


// Fetches the table text and expands its newline escapes, so that it can be compared with the text
// a message box really showed.
std::u16string message(int n)
{
    WCHAR t[MSG_ENTRY_CCH] = {};
    GetMessageStr(n, t, MSG_ENTRY_CCH);
    ExpandNewlineEscapes(t);
    return t;
}

// The buffer is zeroed and one unit longer than MAX_PATH, so the text is ended even if the field
// is full. This holds as long as the field has no more than MAX_PATH units.
std::u16string folder_of(const DevOption& d)
{
    WCHAR t[MAX_PATH + 1] = {};
    std::memcpy(t, d.szSharedOverlayFolder, sizeof d.szSharedOverlayFolder);
    return t;
}

// Puts network paths on local folders: \\SRV\SHARE\forms is shares_/SRV/SHARE/forms. A test makes
// its folders, queues the script and calls open_dlg, then reads the result from dev().
class SharedFolder : public QueueDialogFixture {
protected:
    SharedFolder() : QueueDialogFixture(kQueue, 157) {}
    void SetUp() override
    {
        QueueDialogFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from there, so going on would use a page
        // that may not be set up.
        if (HasFatalFailure()) return;
        shares_ = state.dir() + "/shares";
        setenv("PLAT_SHARES_DIR", shares_.c_str(), 1);
        pUiDeviceModel->bOverlay_Shared = 1;
        dev().nOverlayShared = 1;
    }
    void TearDown() override
    {
        // While the flag is set even root cannot change or delete the folder, so it is cleared
        // before the base tears down.
        if (!immutable_.empty()) std::system(("chattr -i '" + immutable_ + "' 2>/dev/null").c_str());
        // The environment belongs to the whole process, so the setting would otherwise reach later
        // tests.
        unsetenv("PLAT_SHARES_DIR");
        QueueDialogFixture::TearDown();
    }
    DevOption& dev() { return *GetSheetDevOption(&psp); }
    // A folder of the share \\SRV\SHARE\rest on disk.
    void make(const std::string& rest) { ASSERT_EQ(std::system(("mkdir -p '" + shares_ + "/" + rest + "'").c_str()), 0); }
    // No file may be created in the folder, whoever runs the test.
    void make_read_only(const std::string& rest)
    {
        // Permission bits do not stop root, so root also sets the immutable flag, which not every
        // file system supports. immutable_ is filled only when that worked, and the assertion
        // accepts either way of forbidding writes.
        const std::string p = shares_ + "/" + rest;
        chmod(p.c_str(), 0555);
        if (geteuid() == 0 && std::system(("chattr +i '" + p + "' 2>/dev/null").c_str()) == 0) immutable_ = p;
        ASSERT_TRUE(access(p.c_str(), W_OK) != 0 || !immutable_.empty())
            << "the read-only share needs a file system where the test can forbid writing";
    }
    // Returns only when the dialog has closed, so the script must be complete before the call.
    INT_PTR open_dlg()
    {
        return MyDialogBox(g_Framework.hDlgRes, nullptr, DLG_OVERLAY_SHARED_FOLDER, OverlaySharedFolderDlgProc,
                           reinterpret_cast<LPARAM>(&psp));
    }
    std::string shares_, immutable_;
};

TEST_F(SharedFolder, OkChecksTheFolderAndNamesWhatIsWrong)
{
    make("SRV/SHARE/forms");
    make("SRV/RO");
    make_read_only("SRV/RO");
    // 247 characters with the closing backslash.
    const std::u16string base = u"\\\\SRV\\SHARE\\";
    // The base has 12 units, so 234 letters and the closing backslash make 247.
    const std::u16string deep = base + std::u16string(247 - base.size() - 1, u'd') + u"\\";
    make("SRV/SHARE/" + std::string(247 - base.size() - 1, 'd'));
    // Here 12 and 235 letters make 247 with no backslash, and adding one gives 248. The folder is
    // really made, so the refusal comes from the length and not from a missing folder.
    const std::u16string deep247 = base + std::u16string(247 - base.size(), u'e');
    make("SRV/SHARE/" + std::string(247 - base.size(), 'e'));
    struct Case {
        const char* name;
        std::u16string typed;
        int msg;   // 0: accepted
    } cases[] = {
        {"empty", u"", 271},
        {"a local path", u"C:\\forms", 297},
        {"two characters", u"\\\\", 297},
        {"a server alone that cannot be searched", u"\\\\NOSUCH", 271},
        {"a server alone that can", u"\\\\SRV", 0},
        {"a share that is not there", u"\\\\SRV\\GONE", 271},
        {"a writable share", u"\\\\SRV\\SHARE\\forms", 0},
        {"247 characters ending in a backslash", deep, 0},
        {"247 characters without it: 248 with it", deep247, 271},
        {"a read-only share", u"\\\\SRV\\RO", 298},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kCaption);
        PlatScriptType(IDC_FOLDER, c.typed.empty() ? u"" : reinterpret_cast<LPCWSTR>(c.typed.c_str()));
        PlatScriptClick(IDOK);
        // A refused folder leaves the dialog open, so the script has to look at it, cancel it and
        // answer the message box. An accepted one closes with OK and needs no more steps.
        if (c.msg) {
            look([&](HWND d) {
                WCHAR t[300] = {};
                GetDlgItemTextW(d, IDC_FOLDER, t, 300);
                EXPECT_EQ(std::u16string(t), c.typed) << "the dialog stays with the folder typed";
            });
            PlatScriptClose(IDCANCEL);
            PlatScriptMessageBoxAnswer(IDOK);
        }
        EXPECT_EQ(open_dlg(), c.msg ? IDCANCEL : IDOK);
        // Stops here on a wrong count, since the text of box 0 is read next.
        ASSERT_EQ(PlatGetMessageBoxCount(), c.msg ? 1u : 0u);
        if (c.msg) {
            EXPECT_EQ(box_text(0), message(c.msg));
        } else {
            EXPECT_EQ(folder_of(dev()), c.typed);
            EXPECT_EQ(dev().dwSharedOverlayState, 17u);
        }
    }
}

TEST_F(SharedFolder, TheAccessTestLeavesAFileOfItsNameAlone)
{
    make("SRV/SHARE");
    // This file stands for a user's own. The access test must leave its content alone and use
    // another name for its probe.
    const std::string mine = shares_ + "/SRV/SHARE/~wr@tst~.tmp";
    std::ofstream(mine) << "kept";
    EXPECT_TRUE(IsFolderWritable(u"\\\\SRV\\SHARE"));
    std::ifstream in(mine);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
    struct stat st{};
    // A result other than 0 from stat means that the probe file was not left behind.
    EXPECT_NE(stat((shares_ + "/SRV/SHARE/~wr@tst1.tmp").c_str(), &st), 0) << "the test's own file is gone";
}

TEST_F(SharedFolder, CancelAfterChangeFolderPutsFolderAndStateBack)
{
    make("SRV/SHARE/new");
    const std::u16string old = u"\\\\OLD\\X";
    // Copied without a closing zero, so the field behind it must already be zero.
    std::memcpy(dev().szSharedOverlayFolder, old.c_str(), old.size() * 2);
    dev().dwSharedOverlayState = 1;
    // The status line is cut to its width: a long path ends in "...".
    const std::u16string picked = u"\\\\SRV\\SHARE\\new";
    // 132 units, meant to be too wide for the status line, so that it has to be cut.
    const std::u16string longer = u"\\\\SRV\\SHARE\\" + std::u16string(120, u'w');
    PlatScriptOnDialog(0, kCaption);
    PlatScriptClick(IDC_CHANGE);
    PlatScriptAnswerFile(reinterpret_cast<LPCWSTR>(picked.c_str()));
    // Change Folder writes to the device options at once, before OK. That is why Cancel has to put
    // the old folder and state back.
    look([&](HWND d) {
        WCHAR t[300] = {};
        GetDlgItemTextW(d, IDC_FOLDER, t, 300);
        EXPECT_EQ(std::u16string(t), picked);
        EXPECT_EQ(folder_of(dev()), picked);
    });
    PlatScriptClick(IDC_CHANGE);
    PlatScriptAnswerFile(reinterpret_cast<LPCWSTR>(longer.c_str()));
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_dlg(), IDCANCEL);
    EXPECT_EQ(folder_of(dev()), old);
    EXPECT_EQ(dev().dwSharedOverlayState, 1u);
    std::vector<std::u16string> status;
    std::u16string window;
    // Reads the script log until there is no further entry. The loop has no other end.
    for (DWORD i = 0;; ++i) {
        WCHAR line[512] = {};
        if (!PlatGetScriptLog(i, line, 512)) break;
        const std::u16string l(line);
        // The prefix has 15 characters, and 16 also counts the closing quote. For the first path,
        // 15 units long, the line has 31 and substr takes the 15 in the middle.
        if (l.rfind(u"folder status '", 0) == 0) status.push_back(l.substr(15, l.size() - 16));
        if (l.rfind(u"folder window '", 0) == 0) window = l.substr(15, l.size() - 16);
    }
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0], picked);
    // More than 3 units means that some of the path is left before the dots, and the subtractions
    // below cannot wrap.
    ASSERT_GT(status[1].size(), 3u);
    EXPECT_EQ(status[1].substr(status[1].size() - 3), u"...");
    // Searching backwards from position 0 tests for a prefix: what stands before the dots must be
    // the start of the full path.
    EXPECT_EQ(longer.rfind(status[1].substr(0, status[1].size() - 3), 0), 0u);
    EXPECT_FALSE(window.empty());
}

}  // namespace
