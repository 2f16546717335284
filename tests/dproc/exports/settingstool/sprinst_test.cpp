// The settings tool's exports of the built VARNEL_U against installed queues of the sample model, called
// through the library's exports as the outside tool calls them: export and import, their refusals, the
// administrator defaults, fixed settings and personal information.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/watermark_store.h"
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "dproc/stores/settingsfiles/find_oemdev.h"
#include "plat/compstui.h"
#include "plat/win.h"
#include "plat/winddiui.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

using SprinstFn = LONG (*)(LPCSTR, LPCSTR);
using MessageFn = LPCSTR (*)(LONG);

// Widens byte by byte, one UTF-16 unit for each char, so it is right only for ASCII text. The
// paths and queue names given to it here must stay ASCII.
std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Fixture for the export tests: it installs the queues, loads the library and binds its exports by
// name. The tests change stored state through office_ and read it back through DevMode and Data,
// so a result is judged by what is stored and not only by a status.
class Sprinst : public testsupport::StateTest {
protected:
    // A fatal failure in here makes gtest skip the test body but still run TearDown, which is why
    // TearDown checks both handles for null.
    void SetUp() override {
        const std::u16string dir = U16(VARNEL_DRIVER_DIR);
        for (const char16_t* q : {u"Office", u"Second"})
            ASSERT_TRUE(testsupport::InstallVarnelQueue(q, u"Varnel PCL XL", dir.c_str(),
                                                        (u"file:" + U16(state_.dir()) + u"/out.prn").c_str()));
        lib_ = LoadLibraryW((dir + u"/VARNEL_U.DLL").c_str());
        ASSERT_NE(lib_, nullptr);
        exportFn_ = Bind<SprinstFn>("SPRINST_SettingExport");
        importFn_ = Bind<SprinstFn>("SPRINST_SettingImport");
        defaultFn_ = Bind<SprinstFn>("SPRINST_DefaultSetting");
        fixFn_ = Bind<SprinstFn>("SPRINST_FixSetting");
        personalFn_ = Bind<SprinstFn>("SPRINST_PersonalInfoImport");
        messageFn_ = Bind<MessageFn>("SPRINST_GetErrorMsg");
        clearCache_ = Bind<void (*)()>("ClearLevel9Cache");
        // Full access, because this handle is the one that stores printer data and defaults for
        // the tests. DevMode opens its own handle without asking for any rights.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &office_, &all));
    }
    void TearDown() override {
        if (office_) ClosePrinter(office_);
        if (lib_) FreeLibrary(lib_);
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A missing export is reported by its name and comes back as a null pointer.
    template <class Fn> Fn Bind(const char* name) {
        auto fn = reinterpret_cast<Fn>(GetProcAddress(lib_, name));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }
    std::string Path(const std::string& name) const { return state_.dir() + "/" + name; }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before an export opens it. The text is written as given, with its \r\n line ends.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const { return testsupport::read_whole_file(Path(name)); }

    // The user's current DEVMODE of a queue, as an application gets it.
    std::vector<BYTE> DevMode(const char16_t* printer) {
        clearCache_();   // what is stored now, not what the library read before
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr));
        // Asked without an output buffer, DocumentPropertiesW answers with the size in bytes it
        // needs, and the second call fills a buffer of that size. A negative answer becomes an
        // empty vector, which is why the block is looked up only when dm is not empty.
        const LONG cb = DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(printer), nullptr, nullptr, 0);
        std::vector<BYTE> dm(size_t(cb > 0 ? cb : 0));
        EXPECT_EQ(DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(printer), reinterpret_cast<DEVMODEW*>(dm.data()),
                                      nullptr, DM_COPY), IDOK);
        ClosePrinter(h);
        // The block's printer handle belongs to the call that filled it: two answers compare without it.
        if (OEMDEV* blk = dm.empty() ? nullptr : Oem(dm)) {
            blk->hPrinter = nullptr;
            // Cleared together with the handle for the same comparison. SetUserDefault works the
            // checksum out again before it stores the block.
            blk->dwCheckSum = 0;
        }
        return dm;
    }
    // Points into the vector's own bytes, so edits through it change the DEVMODE in place. The
    // pointer is good only as long as the vector is neither resized nor destroyed.
    static OEMDEV* Oem(std::vector<BYTE>& dm) {
        return reinterpret_cast<OEMDEV*>(FindOEMDevPtr(reinterpret_cast<DEVMODEW*>(dm.data())));
    }
    // Later SetUserDefault calls go to this queue.
    void Queue(const char16_t* name) {
        // The old handle is closed first, so there is one open handle at a time and TearDown
        // closes whichever is last. SetData and Snapshot's printer data go through the same handle
        // and move to the new queue too.
        if (office_) ClosePrinter(office_);
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &office_, &all));
    }
    // Makes the DEVMODE the user's default of the queue (Office unless Queue named another).
    void SetUserDefault(std::vector<BYTE>& dm) {
        OEMDEV* blk = Oem(dm);
        // Callers edit the block in place and DevMode has zeroed its checksum, so the sum is taken
        // here, after the last edit. Changing the block after this line would leave the stored
        // checksum wrong.
        blk->dwCheckSum = CalcOEMDevChecksum(blk);
        // Level 9 is the per-user default; level 8, read in the test for users without
        // administrator rights, is the printer's global one.
        PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(dm.data())};
        ASSERT_TRUE(SetPrinterW(office_, 9, reinterpret_cast<BYTE*>(&info), 0));
        clearCache_();   // the library would not see a default stored behind its back
    }
    std::string Data(HANDLE h, const char16_t* name) {
        // A settings text with the printer's watermarks in it is larger than 64 KB.
        DWORD type = 0, cb = 0;
        GetPrinterDataW(h, name, &type, nullptr, 0, &cb);
        // At least one byte, so that an empty value is still read into a real buffer. The result
        // is cut to the size the second call reports.
        std::vector<BYTE> buf(std::max<DWORD>(cb, 1));
        if (GetPrinterDataW(h, name, &type, buf.data(), DWORD(buf.size()), &cb) != ERROR_SUCCESS) return "<none>";
        return std::string(buf.begin(), buf.begin() + cb);
    }
    // A fatal failure in here ends only this helper and not the test that called it. The copy is
    // there because SetPrinterDataW takes a pointer to non-const bytes.
    void SetData(const char16_t* name, const std::string& bytes) {
        std::string copy = bytes;
        ASSERT_EQ(SetPrinterDataW(office_, name, REG_BINARY, reinterpret_cast<BYTE*>(copy.data()), DWORD(copy.size())),
                  ERROR_SUCCESS);
    }
    // What a refused import must leave as it was: the user's DEVMODE and the printer data it may write.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> s;
        // The DEVMODE is read from Office by name, the printer data through office_. The two
        // describe the same queue as long as Queue has not moved the handle.
        const std::vector<BYTE> dm = DevMode(u"Office");
        s["devmode"] = std::string(dm.begin(), dm.end());
        for (const char16_t* v : {u"TrellisDrvUserPass", u"SNMPReadCommunityName", u"CustomPaperData", u"WMInfoCnt",
                                  u"WaterMark1", u"Private DevMode01", u"Private DevMode16", u"DefaultOEMDEV",
                                  u"DD-FixSetting"}) {
            // The value names are plain ASCII, so each UTF-16 unit narrows to one char without
            // loss.
            std::string name(v, v + std::char_traits<char16_t>::length(v));
            s[name] = Data(office_, v);
        }
        return s;
    }

    // The function pointers below lead into this library and are good only until TearDown frees
    // it.
    HMODULE lib_ = nullptr;
    // Opened on Office by SetUp; after a call to Queue it belongs to the queue named there.
    HANDLE office_ = nullptr;
    SprinstFn exportFn_ = nullptr, importFn_ = nullptr, defaultFn_ = nullptr, fixFn_ = nullptr, personalFn_ = nullptr;
    MessageFn messageFn_ = nullptr;
    void (*clearCache_)() = nullptr;
};

// The line "key=..." of a settings text replaced by "key=value".
std::string WithLine(std::string text, const std::string& key, const std::string& value) {
    // The leading newline keeps a key from matching the tail of a longer one. It also means that a
    // key on the very first line of the text is not found.
    const size_t at = text.find("\n" + key + "=");
    // A key that is not there leaves the text unchanged, so a misspelt key in a test would hand
    // over the unmodified file.
    if (at == std::string::npos) return text;
    const size_t end = text.find('\r', at + 1);
    // The replaced part runs from after the newline up to the \r, so the line end stays. In
    // "\nnCopies=3\r\n" with the value -5, the nine characters "nCopies=3" become "nCopies=-5".
    return text.replace(at + 1, end - at - 1, key + "=" + value);
}

std::string WithoutSection(std::string text, const std::string& name) {
    const size_t at = text.find("[" + name + "]");
    if (at == std::string::npos) return text;
    const size_t next = text.find("\n[", at);
    // Erases up to and including the newline in front of the next header. In "[A]\r\nx\r\n[B]"
    // that newline is at 7, so eight characters go and "[B]" is left. The last section is erased
    // to the end of the text.
    return text.erase(at, next == std::string::npos ? std::string::npos : next + 1 - at);
}

}  // namespace

// A full round trip: what is exported and imported again must give the same DEVMODE byte for byte,
// except for bPPTRmvWhiteBkg, which is set to 1 before the export and must come back as 0.
TEST_F(Sprinst, ExportThenImportChangesNothingButTheWhiteRemoval) {
    std::vector<BYTE> dm = DevMode(u"Office");
    ASSERT_NE(Oem(dm), nullptr);
    Oem(dm)->bPPTRmvWhiteBkg = 1;
    Oem(dm)->nCopies = 3;
    // The copy count is held both in the public DEVMODE and in the driver's block, so both are set
    // to the same number.
    reinterpret_cast<DEVMODEW*>(dm.data())->dmCopies = 3;
    SetUserDefault(dm);
    const std::vector<BYTE> before = DevMode(u"Office");
    ASSERT_EQ(exportFn_("Office", Path("office.ini").c_str()), 0);
    // rfind from position 0 can match only at the start of the text: the UTF-8 byte order mark and
    // then the DriverInfo header.
    EXPECT_EQ(Read("office.ini").rfind("\xEF\xBB\xBF[DriverInfo]\r\n", 0), 0u);
    ASSERT_EQ(importFn_("Office", Path("office.ini").c_str()), 0);
    std::vector<BYTE> after = DevMode(u"Office");
    ASSERT_EQ(after.size(), before.size());
    std::vector<BYTE> expected = before;
    Oem(expected)->bPPTRmvWhiteBkg = 0;
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << "byte " << i;
    // The loop compares with a DEVMODE read after storing and would also pass if the 3 had been
    // lost on the way in; this line pins the number itself. The unary plus hands gtest a plain
    // int, which it prints as a number.
    EXPECT_EQ(+Oem(after)->nCopies, 3);
}

TEST_F(Sprinst, RefusedFilesAndNamesChangeNothing) {
    // The file is exported while the printer holds 76 bytes of 'A', and the value is then changed
    // to 'B'. A refused import that wrote it anyway would therefore show in the snapshot.
    SetData(u"TrellisDrvUserPass", std::string(76, 'A'));
    ASSERT_EQ(exportFn_("Office", Path("office.ini").c_str()), 0);
    // What the file brings differs from what the printer now holds.
    SetData(u"TrellisDrvUserPass", std::string(76, 'B'));
    std::vector<BYTE> dm = DevMode(u"Office");
    Oem(dm)->nCopies = 9;
    SetUserDefault(dm);
    const std::string file = Read("office.ini");
    // Makes sure that the file really carries the value, as hexadecimal text: 'A' is 41. Without
    // it, the checks that nothing was imported would prove nothing.
    ASSERT_NE(file.find("TrellisDrvUserPass=\"4141"), std::string::npos);
    const std::string longName(300, 'Q');
    // An empty path means that text is written to case.ini and imported from there; otherwise path
    // is passed as it stands and text is not used.
    struct Case { const char* what; std::string text; std::string printer; std::string path; LONG status; };
    const Case cases[] = {
        {"another model", WithLine(file, "model", "\"Other PCL XL\""), "Office", "", 10},
        {"no DriverInfo", WithoutSection(file, "DriverInfo"), "Office", "", 13},
        {"another version", WithLine(file, "versionnum", "2"), "Office", "", 13},
        {"another language", WithLine(file, "language", "\"0009\""), "Office", "", 11},
        {"missing file", "", "Office", Path("missing.ini"), 7},
        {"unknown printer", file, "No Such Printer", "", 1},
        {"printer name past 260 characters", file, longName, "", 1},
        {"path past 260 characters", "", "Office", "/tmp/" + longName, 7},
        // The device namespace opens a pipe or a device: a settings file is never named so, even one that is there.
        {"the file by the device namespace", "", "Office", "\\\\.\\" + Path("office.ini"), 7},
        {"the file by the device namespace with slashes", "", "Office", "//./" + Path("office.ini"), 7},
        // Values no page would let through, and a file cut short, are refused before anything is stored.
        {"copies -5", WithLine(file, "nCopies", "-5"), "Office", "", 12},
        {"output method 255", WithLine(file, "nOutputMethod", "255"), "Office", "", 12},
        {"watermark size 0", WithLine(file, "WmkInfo.wSize", "0"), "Office", "", 12},
        {"cut in half", file.substr(0, file.find("\nnCopies=") + 4), "Office", "", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = c.path;
        if (path.empty()) {
            Write("case.ini", c.text);
            path = Path("case.ini");
        }
        const auto before = Snapshot();
        EXPECT_EQ(importFn_(c.printer.c_str(), path.c_str()), c.status);
        const auto after = Snapshot();
        // Compared with == inside EXPECT_TRUE, so a failure prints the name of the value and not
        // its many bytes.
        for (const auto& [name, value] : before) EXPECT_TRUE(after.at(name) == value) << name;
    }
    EXPECT_EQ(exportFn_("Office", "/nonexistent-folder/x.ini"), 8);
    EXPECT_EQ(exportFn_("Office", ("/tmp/" + longName).c_str()), 8);
    EXPECT_EQ(exportFn_("No Such Printer", Path("x.ini").c_str()), 1);
    EXPECT_EQ(exportFn_("Office", ("//./" + Path("x.ini")).c_str()), 8);
    // Covers both refused exports that named x.ini, the one for the unknown printer and the one by
    // the device namespace: neither may leave a file behind.
    EXPECT_FALSE(std::ifstream(Path("x.ini")).good());
    // office.ini exists and was exported by the library itself, so the 7 comes from the way the
    // path is written.
    for (SprinstFn fn : {defaultFn_, fixFn_, personalFn_})
        EXPECT_EQ(fn("Office", ("\\\\.\\" + Path("office.ini")).c_str()), 7);
    // The file's acquisition values come in only with a file that is accepted.
    ASSERT_EQ(importFn_("Office", Path("office.ini").c_str()), 0);
    // The unmodified file is accepted and brings the 'A' bytes back, which ties the refusals above
    // to the changes made to the text, the name or the path.
    EXPECT_EQ(Data(office_, u"TrellisDrvUserPass"), std::string(76, 'A'));
}

// The outside settings tool stopped, or its disk full, at each step of replacing the user's file: the file is
// the old one or the new one, never the new text over the old one's tail, and the next export leaves no
// temporary file behind.
TEST_F(Sprinst, AnExportStoppedAtAnyStepLeavesTheOldFileOrTheNewOne) {
    // A folder of its own, so that the listing at the end of each round shows the exported file
    // and whatever was left beside it.
    ASSERT_EQ(mkdir(Path("files").c_str(), 0755), 0);
    const std::string target = Path("files/office.ini");
    // An export without a fault gives the reference text. The settings do not change during the
    // test, so each later complete export must produce exactly these bytes.
    ASSERT_EQ(exportFn_("Office", target.c_str()), 0);
    const std::string fresh = Read("files/office.ini");
    ASSERT_NE(fresh.find("[MyTab"), std::string::npos) << "the My Tab sections are part of the one text";
    // One old file shorter than the new text and one more than 64 KB longer. Writing over the
    // longer one in place would leave its stray tail, a content that equals neither fresh nor old.
    const std::string olds[] = {"old\r\n", fresh + std::string(64 * 1024, 'o') + "\r\nzKey=stray\r\n"};
    for (const char* step : {"open", "room", "rename", "renamed"}) {
        for (const char* action : {"kill", "fail"}) {
            for (const std::string& old : olds) {
                SCOPED_TRACE(std::string(step) + " " + action + (old.size() < fresh.size() ? ", old shorter" : ", old longer"));
                Write("files/office.ini", old);
                // The export runs in a child process so that a kill ends the child and not the
                // test. The child inherits the loaded library, the bound pointers and the
                // fixture's state.
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    // Set in the child alone, so the parent's own export further down runs without
                    // a fault.
                    setenv("PLAT_FILE_FAULT_STEP", step, 1);
                    setenv("PLAT_FILE_FAULT_ACTION", action, 1);
                    setenv("PLAT_FILE_FAULT_FILE", "office.ini", 1);
                    // _exit ends the child without running destructors or exit handlers, so it
                    // does not tear down the fixture state it shares with the parent. Status 3
                    // stands for an export that returned an error.
                    _exit(exportFn_("Office", target.c_str()) == 0 ? 0 : 3);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                if (std::strcmp(action, "kill") == 0) {
                    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                } else {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "a failed write reported as done";
                }
                const std::string now = Read("files/office.ini");
                EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes, neither the old file nor the new";
                // A step that fails before the rename is done must leave the old file. For
                // "renamed" the new file may already be in place, so the either-or check above is
                // all that holds.
                if (std::strcmp(action, "fail") == 0 && std::strcmp(step, "renamed") != 0) {
                    EXPECT_EQ(now, old);
                }
                // Run in the parent over whatever the stopped export left: it must succeed,
                // produce the full text and clear away any leftover temporary file.
                ASSERT_EQ(exportFn_("Office", target.c_str()), 0);
                EXPECT_EQ(Read("files/office.ini"), fresh);
                std::vector<std::string> names;
                if (DIR* d = opendir(Path("files").c_str())) {
                    // Names that start with a dot are skipped, which drops "." and "..", but one
                    // containing ".replacing" is listed, so a hidden temporary file is counted
                    // too.
                    while (dirent* e = readdir(d))
                        if (e->d_name[0] != '.' || std::strstr(e->d_name, ".replacing")) names.push_back(e->d_name);
                    closedir(d);
                }
                EXPECT_EQ(names, std::vector<std::string>{"office.ini"});
            }
        }
    }
}

// The same file brings two kinds of settings: the user's own, which must arrive, and those held by
// the printer for everybody, which must stay as they were although the import reports success.
TEST_F(Sprinst, AUserWithoutAdministratorRightsImportsOnlyWhatIsTheirs) {
    const WMInfo shared[] = {WMInfo{}};
    ASSERT_TRUE(SavePublicWatermarks(u"Office", shared, 1));
    ASSERT_EQ(exportFn_("Office", Path("office.ini").c_str()), 0);
    std::string file = Read("office.ini");
    file = WithLine(file, "WMInfoCnt", "0");             // the private list: empty
    file = WithLine(file, "nCopies", "4");
    Write("office.ini", file);
    const auto before = Snapshot();
    std::vector<BYTE> global;
    {
        DWORD need = 0;
        // The first call only asks for the size; the buffer also has to hold the DEVMODE that
        // PRINTER_INFO_8W points to.
        GetPrinterW(office_, 8, nullptr, 0, &need);
        global.resize(need);
        ASSERT_TRUE(GetPrinterW(office_, 8, global.data(), need, &need));
    }
    LONG status = -1;
    std::vector<BYTE> theirs;
    // Impersonation belongs to a thread, so the import gets one of its own and the main thread
    // keeps its rights for the checks that follow.
    std::thread user([&] {
        // A fatal failure in here ends just the lambda. status then stays -1 and theirs stays
        // empty, and the checks after the join report both.
        ASSERT_TRUE(ImpersonatePrinterClient(PlatCreateUserToken(u"carol")));
        status = importFn_("Office", Path("office.ini").c_str());
        // Must be read before the revert: the level 9 default is kept for each user, and
        // afterwards this would give another user's DEVMODE.
        theirs = DevMode(u"Office");
        CloseHandle(RevertToPrinterSelf());
    });
    // status and theirs are written by the thread without a lock, so they may be read only after
    // the join.
    user.join();
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(+Oem(theirs)->nCopies, 4) << "the user's own default took the file";
    auto after = Snapshot();
    EXPECT_EQ(after["WMInfoCnt"], before.at("WMInfoCnt"));
    EXPECT_EQ(after["WaterMark1"], before.at("WaterMark1"));
    EXPECT_EQ(after["Private DevMode01"], before.at("Private DevMode01"));
    EXPECT_EQ(after["CustomPaperData"], before.at("CustomPaperData"));
    DWORD need = 0;
    GetPrinterW(office_, 8, nullptr, 0, &need);
    std::vector<BYTE> globalAfter(need);
    ASSERT_TRUE(GetPrinterW(office_, 8, globalAfter.data(), need, &need));
    // The printer's global default, its block's handle and checksum aside.
    auto settings = [](const std::vector<BYTE>& info) {
        const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode;
        // A printer without a global default gives an empty vector, so having none before and none
        // after counts as unchanged.
        if (!dm) return std::vector<BYTE>();
        // The driver's private data follows the public part directly, so dmSize plus dmDriverExtra
        // covers the whole DEVMODE. A copy is taken because the handle and checksum are cleared in
        // it.
        std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(dm),
                               reinterpret_cast<const BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra);
        if (OEMDEV* blk = Oem(copy)) {
            blk->hPrinter = nullptr;
            blk->dwCheckSum = 0;
        }
        return copy;
    };
    EXPECT_EQ(settings(globalAfter), settings(global));
}

// Takes known codes, one negative code, one above the others and one inside the range without a
// text of its own; the last three must all give the same fallback text.
TEST_F(Sprinst, ErrorMessagesComeFromTheModelAndAreNeverNull) {
    struct Case { LONG code; const char* text; };
    const Case cases[] = {
        {0, "The operation completed successfully."},
        {10, "The settings file belongs to another printer model."},
        {12, "The settings file could not be used."},
        {14, "An unknown error occurred."},   // a code the model gives no text for
        {-1, "An unknown error occurred."},
        {16, "An unknown error occurred."},
    };
    for (const Case& c : cases) {
        const char* text = messageFn_(c.code);
        ASSERT_NE(text, nullptr) << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

TEST_F(Sprinst, DefaultSettingWritesTheThreeDefaults) {
    std::vector<BYTE> dm = DevMode(u"Office");
    // The state and name are set to something other than zero first, so the zeros expected in
    // DefaultOEMDEV below show that they are cleared.
    Oem(dm)->byEasySetState = 2;
    Oem(dm)->szEasySetName[0] = u'P';
    SetUserDefault(dm);
    ASSERT_EQ(exportFn_("Office", Path("office.ini").c_str()), 0);
    // The file says 6 copies while the queue keeps its own number, so a 6 in the stored block can
    // be told to come from the file.
    Write("office.ini", WithLine(Read("office.ini"), "nCopies", "6"));
    const std::vector<BYTE> before = DevMode(u"Office");
    ASSERT_EQ(defaultFn_("Office", Path("office.ini").c_str()), 0);
    EXPECT_EQ(DevMode(u"Office"), before) << "the printer's own settings stay";

    const std::string oem = Data(office_, u"DefaultOEMDEV");
    // 4,916 words of 4 bytes make 19,664; the checksum stands right after them, and 8 bytes in all
    // complete the 19,672.
    ASSERT_EQ(oem.size(), 19672u);
    OEMDEV blk;
    std::memcpy(&blk, oem.data(), sizeof blk);
    EXPECT_EQ(+blk.nCopies, 6);
    EXPECT_EQ(+blk.byEasySetState, 0);
    EXPECT_EQ(+blk.szEasySetName[0], 0);
    // The checksum as a peer computes it: the wrapping sum of the 4,916 words in front of it.
    std::ofstream(Path("oem.bin"), std::ios::binary) << oem;
    std::string sum;
    ASSERT_EQ(testsupport::run_command("python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                                       "print(sum(struct.unpack('<4916I', d[:19664])) & 0xFFFFFFFF)\" " +
                                           Path("oem.bin"),
                                       &sum),
              0)
        << "python3 is needed (Debian package python3)";
    // The script masks its sum to 32 bits to match the wrapping of the DWORD.
    EXPECT_EQ(std::stoul(sum), blk.dwCheckSum);

    EXPECT_EQ(Data(office_, u"DefaultDevOption").size(), 15828u);
    // The file's text as UTF-16 without a terminator.
    const std::string utf8 = Read("office.ini").substr(3);
    // UTF-16 takes no more units than UTF-8 takes bytes, so a buffer of utf8.size() units is
    // enough, and it is then cut to the count returned. The three bytes dropped above are the byte
    // order mark.
    std::u16string wide(utf8.size(), u'\0');
    wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), int(wide.size()))));
    const std::string easy = Data(office_, u"DefaultEasySet");
    ASSERT_EQ(easy.size(), wide.size() * 2);
    EXPECT_EQ(std::memcmp(easy.data(), wide.data(), easy.size()), 0);

    // A refused file writes none of them.
    SetData(u"DefaultOEMDEV", "x");
    Write("other.ini", WithLine(Read("office.ini"), "model", "\"Other\""));
    EXPECT_EQ(defaultFn_("Office", Path("other.ini").c_str()), 10);
    // The marker written before the refused call is still there, so the refusal came before this
    // value was touched.
    EXPECT_EQ(Data(office_, u"DefaultOEMDEV"), "x");
}

TEST_F(Sprinst, FixedSettings) {
    struct Entry { std::string key, value; };
    struct Case {
        const char* what;
        std::string ini;
        // The expected list in order, written as key and value. The number of entries must also
        // equal the count stored at the start of the data.
        std::vector<Entry> entries;   // empty: "DD-FixSetting" not written
        int colorMode;                // -1: as before
        int outputMethod;             // -1: as before
    };
    // Nine keys for a list of seven places. K2 is empty and takes no place, so K1 and K3 to K8
    // fill all seven and K9 is dropped.
    const std::string nine = "[FixSetting]\r\nK1=a\r\nK2=\r\nK3=c\r\nK4=d\r\nK5=e\r\nK6=f\r\nK7=g\r\nK8=h\r\nK9=i\r\n";
    // An accepted SelectColor gives two entries, the second under SelectColor_RB. FullColor and
    // the unknown output method are listed with their value but an empty key, and the colour mode
    // stays as it was.
    const Case cases[] = {
        {"grayscale", "[FixSetting]\r\nSelectColor=Grayscale\r\n",
         {{"SelectColor", "Grayscale"}, {"SelectColor_RB", "Grayscale"}}, 1, -1},
        {"full colour", "[FixSetting]\r\nSelectColor=FullColor\r\n", {{"", "FullColor"}, {"", "FullColor"}}, -1, -1},
        {"unknown output method", "[FixSetting]\r\nOutputMethod=NoSuchMethod\r\n", {{"", "NoSuchMethod"}}, -1, -1},
        {"nine keys", nine,
         {{"K1", "a"}, {"K3", "c"}, {"K4", "d"}, {"K5", "e"}, {"K6", "f"}, {"K7", "g"}, {"K8", "h"}}, -1, -1},
        {"a value past 31 bytes is refused whole",
         "[FixSetting]\r\nLong=" + std::string(32, 'v') + "\r\nShort=" + std::string(31, 'v') + "\r\n",
         {{"Short", std::string(31, 'v')}}, -1, -1},
        {"no section", "[Other]\r\nSelectColor=Grayscale\r\n", {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker that shows whether the list was written at all: without a [FixSetting] section
        // the call still returns 0 and the marker must survive.
        SetData(u"DD-FixSetting", "old");
        std::vector<BYTE> dm = DevMode(u"Office");
        // Starts each case from 0, so the 1 expected for Grayscale cannot be left over from an
        // earlier case.
        Oem(dm)->nColorMode = 0;
        SetUserDefault(dm);
        Write("fix.ini", c.ini);
        ASSERT_EQ(fixFn_("Office", Path("fix.ini").c_str()), 0);
        const std::string list = Data(office_, u"DD-FixSetting");
        std::vector<BYTE> after = DevMode(u"Office");
        EXPECT_EQ(+Oem(after)->nColorMode, c.colorMode < 0 ? 0 : c.colorMode);
        if (c.entries.empty()) {
            EXPECT_EQ(list, "old");
            continue;
        }
        // A 4-byte count and seven entries of 64 bytes: 4 + 7 * 64 = 452. The size is the same
        // however many entries are used.
        ASSERT_EQ(list.size(), 452u);
        DWORD count;
        std::memcpy(&count, list.data(), 4);
        // Fatal on a mismatch, because the loop below uses count as the limit for indexing
        // c.entries.
        ASSERT_EQ(count, c.entries.size());
        for (size_t i = 0; i < 7; ++i) {
            // Key and value take 32 bytes each, so entry 1 has its key at 68 and its value at 100.
            // Both are read up to their terminating zero, which leaves 31 bytes for text.
            const std::string key(list.data() + 4 + 64 * i), value(list.data() + 36 + 64 * i);
            // Places past the count must read as empty strings, not as remains of an earlier list.
            EXPECT_EQ(key, i < count ? c.entries[i].key : "") << i;
            EXPECT_EQ(value, i < count ? c.entries[i].value : "") << i;
        }
    }
}

TEST_F(Sprinst, PersonalInformation) {
    struct Case {
        const char* what;
        std::string utf8;          // made into code page 1252 by iconv
        int authOn, authKind;      // -1: as before
        std::u16string name;       // expected user name
        bool password;             // a password is stored
        SHORT server;
    };
    // A name with a stored password gives 1 and 1, a name without one gives 0 and 1, and Public
    // gives 1 and 0 and leaves the old name. A key line right after a blank line is not taken.
    // Server numbers 0 and 21 leave the old 1, while 20 is taken.
    const Case cases[] = {
        {"public user without a key", "[PersonalInfo]\r\nQxUserName=Public\r\n", 1, 0, u"Before", false, 1},
        {"name with an empty key", "[PersonalInfo]\r\nQxUserName=Zo\xC3\xAB\r\nQxUserKey=\r\n", 0, 1, u"Zo\u00EB",
         false, 1},
        {"quoted password", "[PersonalInfo]\r\nQxUserName=bob\r\nQxUserKey=\"s3cret\"\r\n", 1, 1, u"bob", true, 1},
        {"blank line before the key", "[PersonalInfo]\r\n\r\nQxUserKey=abc\r\nQxUserName=bob\r\n", 0, 1, u"bob",
         false, 1},
        {"server 0", "[PersonalInfo]\r\nServerSetting=0\r\n", -1, -1, u"Before", false, 1},
        {"server 20", "[PersonalInfo]\r\nServerSetting=20\r\n", -1, -1, u"Before", false, 20},
        {"server 21", "[PersonalInfo]\r\nServerSetting=21\r\n", -1, -1, u"Before", false, 1},
        {"no section", "[Other]\r\nQxUserName=bob\r\n", -1, -1, u"Before", false, 1},
        {"lower-case names", "[personalinfo]\r\nqxusername=Public\r\n", 1, 0, u"Before", false, 1},
    };
    std::vector<BYTE> cipherOfQuoted;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A queue of its own for each case: the user's stored credentials come back with every DEVMODE.
        const std::string queue = "Person " + std::to_string(++n);
        const std::u16string wqueue = U16(queue);
        ASSERT_TRUE(testsupport::InstallVarnelQueue(wqueue.c_str(), u"Varnel PCL XL", U16(VARNEL_DRIVER_DIR).c_str(),
                                                    u"file:/dev/null"));
        // SetUserDefault stores through office_, so the handle has to move to the new queue before
        // the starting values are written.
        Queue(wqueue.c_str());
        std::vector<BYTE> dm = DevMode(wqueue.c_str());
        OEMDEV* blk = Oem(dm);
        // 5 is a value no case expects as a result, so an untouched field can be told from one set
        // to 0 or 1.
        blk->bUserAuthenticationOn = 5;
        blk->nUserAuthKind = 5;
        std::memset(blk->szAuthUserName, 0, sizeof blk->szAuthUserName);
        // Twelve bytes are the six UTF-16 units of "Before"; the memset in front of it supplies
        // the terminator.
        std::memcpy(blk->szAuthUserName, u"Before", 12);
        std::memset(blk->szAuthUserPass, 0, sizeof blk->szAuthUserPass);
        blk->nAuthUserPassLen = 0;
        blk->nServerSetting = 1;
        SetUserDefault(dm);
        const std::vector<BYTE> before = DevMode(wqueue.c_str());
        Write("src.txt", c.utf8);
        // The conversion turns the two UTF-8 bytes C3 AB into the single byte EB, so the expected
        // U+00EB shows that the file is read as code page 1252 and not as UTF-8.
        ASSERT_EQ(testsupport::run_command("iconv -f UTF-8 -t CP1252 " + Path("src.txt") + " > " + Path("pi.ini")), 0)
            << "iconv is needed (Debian package libc-bin)";
        ASSERT_EQ(personalFn_(queue.c_str(), Path("pi.ini").c_str()), 0);
        std::vector<BYTE> after = DevMode(wqueue.c_str());
        const OEMDEV* a = Oem(after);
        EXPECT_EQ(+a->bUserAuthenticationOn, c.authOn < 0 ? 5 : c.authOn);
        EXPECT_EQ(+a->nUserAuthKind, c.authKind < 0 ? 5 : c.authKind);
        WCHAR name[82] = {};
        std::memcpy(name, a->szAuthUserName, sizeof a->szAuthUserName);
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(a->nAuthUserPassLen > 0, c.password);
        EXPECT_EQ(+a->nServerSetting, c.server);
        // Kept from the case with the quoted password, for the comparison after the loop.
        // nAuthUserPassLen is used as a length in bytes.
        if (c.password && cipherOfQuoted.empty())
            cipherOfQuoted.assign(reinterpret_cast<const BYTE*>(a->szAuthUserPass),
                                  reinterpret_cast<const BYTE*>(a->szAuthUserPass) + a->nAuthUserPassLen);
        if (std::string(c.what) == "no section") {
            std::vector<BYTE> expected = before;
            // DevMode has cleared the handle and the checksum in both answers, so the whole
            // DEVMODE can be compared directly.
            EXPECT_EQ(after, expected) << "stored unchanged apart from its checksum";
        }
    }
    // The quotes are not part of the password: the same text without them gives the same cipher.
    Queue(u"Person 3");
    // Person 3 is the queue of the third case, the quoted password, so inserting a case before
    // that one would shift the number. The spaces around the unquoted key must be dropped as well,
    // or the cipher would differ.
    Write("pi.ini", "[PersonalInfo]\r\nQxUserName=bob\r\nQxUserKey=  s3cret \r\n");
    ASSERT_EQ(personalFn_("Person 3", Path("pi.ini").c_str()), 0);
    std::vector<BYTE> after = DevMode(u"Person 3");
    const OEMDEV* a = Oem(after);
    EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<const BYTE*>(a->szAuthUserPass),
                                reinterpret_cast<const BYTE*>(a->szAuthUserPass) + a->nAuthUserPassLen),
              cipherOfQuoted);
}
