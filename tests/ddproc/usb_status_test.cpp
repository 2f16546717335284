// A USB printer's status job: the job's bytes as the port's monitor takes them, the wait on the test clock,
// the answer's folder and file, the status list reader (beside Python's own reader of the same files) and the
// option and tray mappings.
#include "ddproc/device/usb_status.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(VARNEL_SOURCE_DIR) + "/tests/ddproc/usb_status/";

// Widens byte by byte, which is right for ASCII text only; the paths and names used here are
// expected to be that.
std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Lists are released by the library's own function, so tests hold them in a List and may leave
// early through an ASSERT without losing one. A null pointer, the result of a failed query, never
// reaches the deleter.
struct ListDeleter {
    void operator()(UsbStatusList* l) const { DDProc_DeletePrinterStatus_USB(l); }
};
using List = std::unique_ptr<UsbStatusList, ListDeleter>;

// A missing file does not give null but a list without entries, as
// MissingFileOrSectionGivesNoEntries shows.
List Read(const std::string& fixture) { return List(ReadUsbStatusFile((kFixtures + fixture).c_str())); }

// Reads at most n bytes, so a field filled to its last byte without a terminator is not overrun.
// The default suits the 32-byte answer and tray fields; keys and values of a list need 256.
std::string Str(const char* field, size_t n = 32) { return std::string(field, strnlen(field, n)); }

// Builds request records as a caller would pass them, with just the option keyword filled in. The
// rest holds 0x5A, so a test can tell a cleared byte from one that was never touched.
std::vector<OptionAnswer> Options(std::initializer_list<const char*> names) {
    std::vector<OptionAnswer> v(names.size());
    size_t i = 0;
    for (const char* n : names) {
        std::memset(&v[i], 0x5A, sizeof v[i]);   // answers must be cleared, not merely written
        // The keyword field is zeroed in full and the copy stops one byte short, so the name is
        // terminated whatever its length.
        std::memset(v[i].option, 0, sizeof v[i].option);
        std::strncpy(v[i].option, n, sizeof v[i].option - 1);
        ++i;
    }
    return v;
}

// The same for a tray record: the keyword is real and the other bytes are 0x5A until the mapping
// replaces them.
DevTrayStatus Tray(const char* name) {
    DevTrayStatus t;
    std::memset(&t, 0x5A, sizeof t);
    std::memset(t.szTray, 0, sizeof t.szTray);
    std::strncpy(t.szTray, name, sizeof t.szTray - 1);
    return t;
}

// ---- The list reader --------------------------------------------------------------------------------------

TEST(UsbStatusList, ReadsKeysInFileOrderWithTheirValues) {
    List l = Read("supported_punch.ini");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->cEntries, 5u);
    // The entries sit 16 bytes behind the start of the list itself, so pEntries is good only as
    // long as the list is held.
    EXPECT_EQ(reinterpret_cast<BYTE*>(l->pEntries), reinterpret_cast<BYTE*>(l.get()) + 16) << "entries follow the header";
    EXPECT_EQ(Str(l->pEntries[0].szKey, 256), "MODEL");
    EXPECT_EQ(Str(l->pEntries[2].szValue, 256), "2/3");
    EXPECT_STREQ(FindUsbStatusValue(l.get(), "INTRAY"), "Large Capacity Tray2");
    EXPECT_EQ(FindUsbStatusValue(l.get(), "intray"), nullptr) << "keys are matched exactly";
}

TEST(UsbStatusList, LongKeyListIsReadWholeAfterTheBufferGrows) {
    List l = Read("long_keys.ini");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->cEntries, 42u) << "MODEL, forty keys and one of 255 characters: far past 128 bytes of names";
    // MODEL takes entry 0, which puts STATUSKEY39 at entry 40 and the key of 255 characters at 41.
    EXPECT_EQ(Str(l->pEntries[40].szKey, 256), "STATUSKEY39");
    EXPECT_EQ(Str(l->pEntries[40].szValue, 256), "value 39");
    EXPECT_EQ(Str(l->pEntries[41].szKey, 256), std::string(255, 'K'));
    EXPECT_EQ(Str(l->pEntries[41].szValue, 256), std::string(255, 'v'));
}

TEST(UsbStatusList, MissingFileOrSectionGivesNoEntries) {
    // Both fixtures lead to the same state: a list that exists and is empty. With no MODEL entry
    // the printer counts as unsupported, and the option request fails in the same way.
    for (const char* f : {"no_section.ini", "does_not_exist.ini"}) {
        List l = Read(f);
        ASSERT_TRUE(l) << f;
        EXPECT_EQ(l->cEntries, 0u) << f;
        EXPECT_FALSE(DDProc_IsSupportModel_USB(nullptr, l.get())) << f;
        auto o = Options({"OpPunchKit"});
        EXPECT_FALSE(DDProc_OptionRequest_USB(nullptr, l.get(), 1, o.data())) << f;
    }
}

// Oversized keys and values are cut to 255 characters, and a cut key keeps its own value; a key given twice
// keeps its first value.
TEST(UsbStatusList, OversizedAndDuplicateKeys) {
    // The process number in the name keeps test runs that go on at the same time out of each
    // other's folder.
    const fs::path dir = fs::temp_directory_path() / ("usb_list_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "status.ini").string();
    {
        // The inner block closes the stream, so the text is on disk before the reader opens the
        // file.
        std::ofstream o(file);
        o << "[PrinterStatus]\nMODEL=7700\n" << std::string(400, 'k') << "=" << std::string(600, 'v') << "\n"
          << "MODEL=7600\nSHORT=" << std::string(300, 'w') << "\n";
    }
    List l(ReadUsbStatusFile(file.c_str()));
    ASSERT_TRUE(l);
    // Entries 1 and 2 are read directly below, so fewer than three must end the test here.
    ASSERT_GE(l->cEntries, 3u);
    for (ULONGLONG i = 0; i < l->cEntries; ++i) {
        EXPECT_LE(strnlen(l->pEntries[i].szKey, 256), 255u);
        EXPECT_LE(strnlen(l->pEntries[i].szValue, 256), 255u);
    }
    // The line holds 400 times k and 600 times v; both sides come back with 255 characters.
    EXPECT_EQ(Str(l->pEntries[1].szKey, 256), std::string(255, 'k'));
    EXPECT_EQ(Str(l->pEntries[1].szValue, 256), std::string(255, 'v'));
    // Entry 2 stands for the second MODEL line, which says 7600 in the file. Values are found by
    // key, and the key leads to the first line.
    EXPECT_EQ(Str(l->pEntries[2].szValue, 256), "7700") << "the second MODEL line reads as the first";
    // Here just the value is too long: 300 characters are cut to 255 while the key stays whole.
    EXPECT_EQ(Str(FindUsbStatusValue(l.get(), "SHORT"), 256), std::string(255, 'w'));
    EXPECT_TRUE(DDProc_IsSupportModel_USB(nullptr, l.get())) << "the first MODEL line's value";
    fs::remove_all(dir);
}

// Python's reader of initialisation files, told the profile functions' rules (case kept, '=' only, one pair
// of surrounding quotes dropped), reads the fixtures to the same list.
TEST(UsbStatusList, AgreesWithPythonsConfigParser) {
    const char* fixtures[] = {"supported_punch.ini", "other_model.ini", "trailing_blank.ini", "pfu_tray1.ini",
                              "lct_tray.ini", "long_keys.ini"};
    // Interpolation is off so that percent signs stay plain text, and the output is cut to 255
    // characters like the list's fields. With strict off Python keeps the last value of a repeated
    // key where the list keeps the first, so a fixture with repeated keys cannot be compared this
    // way.
    std::string script =
        "import configparser,sys\n"
        "for f in sys.argv[1:]:\n"
        "    c=configparser.ConfigParser(delimiters=('=',),comment_prefixes=(';',),interpolation=None,strict=False)\n"
        "    c.optionxform=str\n"
        "    c.read(f)\n"
        "    for k,v in c.items('PrinterStatus'):\n"
        "        if len(v)>=2 and v[0]==v[-1] and v[0] in '\\\"\\'': v=v[1:-1]\n"
        "        print(k[:255]+'='+v[:255])\n";
    std::string cmd = "python3 -c \"" + std::string() ;
    // The script goes through a file, which spares its quotes a pass through the shell.
    const fs::path py = fs::temp_directory_path() / ("usb_list_" + std::to_string(getpid()) + ".py");
    {
        std::ofstream o(py);
        o << script;
    }
    std::string args, expected;
    for (const char* f : fixtures) {
        // Arguments and expected text grow in the same loop, so Python prints the fixtures in the
        // order in which they were read here and one comparison covers them all.
        args += " " + kFixtures + f;
        List l = Read(f);
        ASSERT_TRUE(l) << f;
        for (ULONGLONG i = 0; i < l->cEntries; ++i)
            expected += Str(l->pEntries[i].szKey, 256) + "=" + Str(l->pEntries[i].szValue, 256) + "\n";
    }
    std::string out;
    const int rc = testsupport::run_command("python3 " + py.string() + args, &out);
    // The script is removed before the check below, because a skip leaves the test at once.
    fs::remove(py);
    if (rc != 0) GTEST_SKIP() << "python3 is not available";
    EXPECT_EQ(out, expected);
}

// ---- The mappings -----------------------------------------------------------------------------------------

TEST(UsbStatusMapping, Options) {
    // A keyword that no mapping knows does not fail the request: OpUnknownThing gets an empty
    // answer and the call still succeeds. A known option that the printer lacks is answered with
    // its own keyword beginning with Dis.
    const struct {
        const char* fixture;
        const char* option;
        const char* answer;
    } cases[] = {
        {"supported_punch.ini", "OpPunchKit", "OpPunchKit2"},
        {"supported_punch.ini", "oppunchkit", "OpPunchKit2"},   // the option keyword in any case
        {"supported_punch.ini", "OpStaplerUnit", "DisOpStaplerUnit"},
        {"supported_punch.ini", "OpMachine", "OpMachine1"},
        {"supported_punch.ini", "OpInTrayUnit", "OpInTrayUnit5"},
        {"supported_punch.ini", "OpUnknownThing", ""},
        {"pfu_tray1.ini", "OpInTrayUnit", "OpInTrayUnit1"},
        {"pfu_tray1.ini", "OpExtFNSUnit_Middle", "OpExtFNSUnit1_Middle"},
        {"pfu_tray1.ini", "OpExtFNSUnit", "DisOpExtFNSUnit"},
        {"lct_tray.ini", "OpPunchKit", "DisOpPunchKit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.option);
        List l = Read(c.fixture);
        ASSERT_TRUE(l);
        auto o = Options({c.option});
        ASSERT_TRUE(DDProc_OptionRequest_USB(nullptr, l.get(), 1, o.data()));
        EXPECT_EQ(Str(o[0].answer), c.answer);
        // Compares what follows the text up to the end of the field with zeros. "OpPunchKit2" has
        // 11 characters, so 21 zero bytes must follow; any 0x5A left from Options would show here.
        EXPECT_EQ(std::string(o[0].answer + strnlen(o[0].answer, 32), o[0].answer + 32),
                  std::string(32 - strnlen(o[0].answer, 32), '\0'))
            << "the answer is cleared behind its text";
    }
}

// Large Capacity Tray2 with and without the bypass kit; tray 1 with the PFU with and without it.
TEST(UsbStatusMapping, InTrayUnitCandidatesInOrder) {
    // The keys of the OpInTrayUnit1 row also stand in the OpInTrayUnit4 row, which adds the bypass
    // kit. The mapping must therefore settle on the fuller match and not on the first unit whose
    // keys are present.
    const struct {
        const char* lines;
        const char* answer;
    } cases[] = {
        {"INTRAY=Large Capacity Tray2\nBYPASSKIT=ENABLE\n", "OpInTrayUnit5"},
        {"INTRAY=Large Capacity Tray2\n", "OpInTrayUnit3"},
        {"INTRAY=Large Capacity Tray1\nPFUNIT=PFU\n", "OpInTrayUnit1"},
        {"INTRAY=Large Capacity Tray1\nPFUNIT=PFU\nBYPASSKIT=ENABLE\n", "OpInTrayUnit4"},
        {"INTRAY=Large Capacity Tray1\n", "OpInTrayUnit2"},
        {"INTRAY=large capacity tray1\n", "DisOpInTrayUnit"},   // values count their case
        {"", "DisOpInTrayUnit"},
    };
    const fs::path dir = fs::temp_directory_path() / ("usb_map_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string file = (dir / "s.ini").string();
        {
            // Opening the stream empties the file, so no line of the case before remains.
            std::ofstream o(file);
            // The model line is needed for each case: without a supported model the request would
            // fail before any tray is mapped.
            o << "[PrinterStatus]\nMODEL=7700\n" << c.lines;
        }
        List l(ReadUsbStatusFile(file.c_str()));
        auto o = Options({"OpInTrayUnit"});
        ASSERT_TRUE(DDProc_OptionRequest_USB(nullptr, l.get(), 1, o.data()));
        EXPECT_EQ(Str(o[0].answer), c.answer);
    }
    fs::remove_all(dir);
}

TEST(UsbStatusMapping, UnsupportedModelLeavesRecordsUntouched) {
    for (const char* f : {"other_model.ini", "trailing_blank.ini"}) {
        SCOPED_TRACE(f);
        List l = Read(f);
        ASSERT_TRUE(l);
        EXPECT_FALSE(DDProc_IsSupportModel_USB(nullptr, l.get()));
        auto o = Options({"OpPunchKit"});
        // The copy still holds the 0x5A filling, so the comparison notices a record that was
        // cleared as well as one that was answered.
        const auto before = o;
        EXPECT_FALSE(DDProc_OptionRequest_USB(nullptr, l.get(), 1, o.data()));
        EXPECT_EQ(std::memcmp(o.data(), before.data(), sizeof(OptionAnswer)), 0);
        DevTrayStatus t = Tray("InTray1"), tBefore = t;
        EXPECT_FALSE(DDProc_InputTrayStatus_USB(nullptr, l.get(), 1, &t));
        EXPECT_EQ(std::memcmp(&t, &tBefore, sizeof t), 0);
    }
    auto o = Options({"OpPunchKit"});
    // A null list is refused like an unsupported model, so a caller may pass on the result of a
    // failed query.
    EXPECT_FALSE(DDProc_OptionRequest_USB(nullptr, nullptr, 1, o.data()));
    EXPECT_FALSE(DDProc_IsSupportModel_USB(nullptr, nullptr));
    List l = Read("supported_punch.ini");
    // With nothing to answer, the missing array is no obstacle; just the model decides.
    EXPECT_TRUE(DDProc_OptionRequest_USB(nullptr, l.get(), 0, nullptr)) << "a count of 0";
    DDProc_DeletePrinterStatus_USB(nullptr);
}

TEST(UsbStatusMapping, Trays) {
    // A value of 1 marks a tray keyword the mapping knows, even when the printer said nothing
    // about it: InTray2 has empty texts and still 1. An unknown keyword gets the Unknown texts and
    // 0, and the call succeeds all the same.
    const struct {
        const char* tray;
        const char *size, *feed, *type;
        DWORD value;
    } cases[] = {
        {"InTrayLCT", "8half11", "MediaTypeList_Landscape", "Thick2_2nd", 1},
        {"intraylct", "8half11", "MediaTypeList_Landscape", "Thick2_2nd", 1},
        {"InTray5", "8half11", "MediaTypeList_Landscape", "Thick2_2nd", 1},   // the same keys
        {"InTray1", "", "", "Color", 1},   // a size no row maps, no direction: empty
        {"InTray2", "", "", "", 1},        // nothing in the list for tray 2
        {"InTrayNoSuch", "MediaTypeList_Size_Unknown", "MediaTypeList_Orient_Unknown", "MediaTypeList_Type_Unknown", 0},
    };
    List l = Read("lct_tray.ini");
    ASSERT_TRUE(l);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tray);
        DevTrayStatus t = Tray(c.tray);
        ASSERT_TRUE(DDProc_InputTrayStatus_USB(nullptr, l.get(), 1, &t));
        EXPECT_EQ(Str(t.szTray), c.tray) << "the caller's keyword stays";
        EXPECT_EQ(Str(t.szSize), c.size);
        EXPECT_EQ(Str(t.szFeed), c.feed);
        EXPECT_EQ(Str(t.szMediaType), c.type);
        // Weight, colour and hole are the same in all six rows, for known and unknown trays alike.
        EXPECT_EQ(Str(t.szWeight), "MediaTypeList_Weight_Unknown");
        EXPECT_EQ(Str(t.szColor), "MediaTypeList_Color_Unknown");
        EXPECT_EQ(Str(t.szHole), "MediaTypeList_Hole_Unknown");
        // The unary plus makes a value, so the macro binds its reference to a copy and not to the
        // record's field.
        EXPECT_EQ(+t.dwValue, c.value);
        EXPECT_EQ(t.szColorName[0], 0) << "the other fields are cleared";
        EXPECT_EQ(+t.dwValue2, 0u);
        EXPECT_EQ(t.szTextA[0], 0);
    }
}

TEST(UsbStatusMapping, MediaTypeRows) {
    // Colour outranks the second side: PAPER with both ON is Color, and only without colour does
    // the second side give PlainPaper2nd. A type that no row maps, such as CARDBOARD, gives an
    // empty text and no failure.
    const struct {
        const char *type, *colour, *second, *keyword;
    } cases[] = {
        {"PAPER", "ON", "ON", "Color"},       {"PAPER", "", "ON", "PlainPaper2nd"}, {"PAPER", "OFF", "OFF", "Plain"},
        {"THICK", "", "ON", "Thick1_2nd"},    {"THICK4", "", "", "Thick4"},        {"TRANSPARENCY", "", "", "OHP"},
        {"SINGLESIDEDONLY", "", "", "SingleSided"}, {"CARDBOARD", "", "", ""},
    };
    const fs::path dir = fs::temp_directory_path() / ("usb_media_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.colour + "/" + c.second);
        const std::string file = (dir / "s.ini").string();
        {
            std::ofstream o(file);
            o << "[PrinterStatus]\nMODEL=7700\nTRAY3PAPERTYPE=" << c.type << "\n";
            // An empty column leaves its line out of the file, so "" tests an absent key while
            // "OFF" tests one that is present and says no.
            if (*c.colour) o << "TRAY3PAPERCOLOR=" << c.colour << "\n";
            if (*c.second) o << "TRAY3PAPERSECONDSIDE=" << c.second << "\n";
        }
        List l(ReadUsbStatusFile(file.c_str()));
        DevTrayStatus t = Tray("InTray3");
        ASSERT_TRUE(DDProc_InputTrayStatus_USB(nullptr, l.get(), 1, &t));
        EXPECT_EQ(Str(t.szMediaType), c.keyword);
    }
    fs::remove_all(dir);
}

// ---- The job and its answer -------------------------------------------------------------------------------

TEST(UsbStatusJobText, PathsThatCannotStandInTheComment) {
    EXPECT_EQ(BuildUsbStatusJob("/tmp/a/dat1.TMP"),
              "\x1b%-12345X@PJL \r\n@PJL INFO QXOPTSTATUS\r\n@PJL COMMENT = \"/tmp/a/dat1.TMP\"\r\n\x1b%-12345X");
    // The path stands between double quotes on a PJL line. A quote in it would end the comment
    // early and a line break would start a new PJL command, so such a path yields an empty job, as
    // do a tab, 0x7F and an empty path.
    for (const char* bad : {"/tmp/a\"b/dat1.TMP", "/tmp/a\r\n@PJL RESET\r\n/dat1.TMP", "/tmp/a\tb", "/tmp/\x7f", ""})
        EXPECT_EQ(BuildUsbStatusJob(bad), "") << bad;
    EXPECT_EQ(BuildUsbStatusJob(nullptr), "");
}

// Gives each test a temporary folder of its own, a tick clock under its control and a printer on a
// scripted USB port. A test writes the script first, then queries through printer_ and looks at
// what the port took and at what is left in the status folder.
class UsbStatusJob : public testsupport::StateTest {
protected:
    void SetUp() override {
        tmp_ = state_.dir() + "/tmp";
        fs::create_directories(tmp_);
        // An unset variable is remembered as an empty string, which TearDown turns back into an
        // unset one.
        oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", tmp_.c_str(), 1);
        // With the ticks fixed, time passes only where something waits, so tests can demand exact
        // waiting times without really spending them.
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_TICKS, u"100000"));
        script_ = state_.dir() + "/status.ini";
        // The port's name carries the path of its script, the file that Script writes.
        port_ = W("usb:" + script_);
        ASSERT_TRUE(testsupport::InstallVarnelQueue(u"Usb", u"Varnel PCL XL", W(VARNEL_DRIVER_DIR).c_str(),
                                                    port_.c_str()))
            << GetLastError();
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Usb"), &printer_, nullptr));
    }
    void TearDown() override {
        // The handle is still null when an ASSERT ended SetUp before the printer was opened.
        if (printer_) ClosePrinter(printer_);
        PlatResetSystemFacts();
        if (oldTmp_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", oldTmp_.c_str(), 1);
    }
    // The first section tells the port's monitor when to answer, and the fixture behind it
    // supplies the answer. The file is replaced as a whole, so a second call in the same test
    // changes both.
    void Script(const std::string& monitor, const std::string& fixture) {
        std::ofstream o(script_);
        o << "[PortMonitor]\n" << monitor << "\n" << testsupport::read_whole_file(kFixtures + fixture);
    }
    std::string LastJob() {
        DWORD need = 0;
        // The first call passes no buffer and asks for the size. A lack of room is the expected
        // failure there; any other error means that the port has taken no job.
        if (!PlatGetUsbPortJob(port_.c_str(), nullptr, 0, &need) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return "(none)";
        std::string job(need, '\0');
        if (!PlatGetUsbPortJob(port_.c_str(), reinterpret_cast<BYTE*>(job.data()), need, &need)) return "(none)";
        return job;
    }
    // Asking for the folder also creates it: the temporary folder starts out empty, yet the owner
    // test finds a directory right after this call. A refused folder gives an empty string.
    std::string Folder() {
        char f[MAX_PATH] = {};
        return GetUsbStatusFolder(f, MAX_PATH) ? f : "";
    }
    // Needs a folder that Folder accepts, because the iterator throws on an empty path.
    size_t FilesInFolder() {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(Folder())) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    std::string tmp_, oldTmp_, script_;
    std::u16string port_;
    HANDLE printer_ = nullptr;
};

// The bytes the monitor took, with the status file's path normalised, against the golden text.
TEST_F(UsbStatusJob, JobBytesAsThePortTookThem) {
    Script("Answer=now", "supported_punch.ini");
    List l(DDProc_GetPrinterStatus_USB(printer_));
    ASSERT_TRUE(l);
    std::string job = LastJob();
    const std::string folder = Folder();
    ASSERT_FALSE(folder.empty());
    const size_t at = job.find(folder);
    ASSERT_NE(at, std::string::npos);
    // The file name starts one past the separator. It is "dat", four characters that vary and
    // ".TMP", so the extension is looked for at offset 7.
    const size_t name = at + folder.size() + 1;
    ASSERT_EQ(job.compare(name, 3, "dat"), 0);
    ASSERT_EQ(job.compare(name + 7, 4, ".TMP"), 0);
    // Folder and varying characters are replaced in one go: a name like dat1A2B.TMP becomes
    // datXXXX.TMP behind a fixed folder text, the same on any machine.
    job.replace(at, name + 7 - at, "<STATUS FOLDER>/datXXXX");
    std::string shown;
    for (char c : job) {
        if (c == '\x1b') shown += "<ESC>";
        else if (c == '\r') shown += "<CR>";
        else shown += c;
    }
    const std::string golden = kFixtures + "status_job.golden";
    // With this variable set the golden file is rewritten first, and the comparison below then
    // reads back what was just written.
    if (std::getenv("VARNEL_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << shown;
    }
    EXPECT_EQ(shown, testsupport::read_whole_file(golden));
    EXPECT_EQ(FilesInFolder(), 0u) << "the answer is deleted once read";
}

TEST_F(UsbStatusJob, AnswerNowLateNeverAndWithoutTheSection) {
    // Tries fall 0, 1000, 2000, 3000 and 4000 ms after the job, so a wait is the delay rounded up
    // to the next try: an answer after 1500 ms is found at 2000. Giving up returns null, while an
    // answer without the section returns a list with no entries.
    const struct {
        const char* monitor;
        const char* fixture;
        bool list;
        ULONGLONG entries, waited;
    } cases[] = {
        {"Answer=now", "pfu_tray1.ini", true, 4, 0},
        {"DelayMs=1500", "pfu_tray1.ini", true, 4, 2000},   // the third try finds it
        {"DelayMs=4000", "pfu_tray1.ini", true, 4, 4000},   // the fifth and last try
        {"Answer=never", "pfu_tray1.ini", false, 0, 4000},  // five tries, four seconds between them
        {"Answer=now", "no_section.ini", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.monitor) + " " + c.fixture);
        Script(c.monitor, c.fixture);
        const ULONGLONG start = GetTickCount64();
        List l(DDProc_GetPrinterStatus_USB(printer_));
        EXPECT_EQ(GetTickCount64() - start, c.waited);
        ASSERT_EQ(bool(l), c.list);
        if (l) { EXPECT_EQ(l->cEntries, c.entries); }
        // Holds for the row without an answer too: a failed query leaves no file behind either.
        EXPECT_EQ(FilesInFolder(), 0u);
    }
}

// An answer after the five tries stays behind; the next call takes it away.
TEST_F(UsbStatusJob, LateAnswerGoesAtTheNextCall) {
    Script("DelayMs=6000", "pfu_tray1.ini");
    EXPECT_FALSE(List(DDProc_GetPrinterStatus_USB(printer_)));
    EXPECT_EQ(FilesInFolder(), 0u);
    // The query gave up after 4000 ms; 2000 more reach the 6000 of the script, and the answer
    // appears with nobody left to read it.
    Sleep(2000);   // the monitor answers while the caller does something else
    EXPECT_EQ(FilesInFolder(), 1u);
    Script("Answer=now", "pfu_tray1.ini");
    List l(DDProc_GetPrinterStatus_USB(printer_));
    ASSERT_TRUE(l);
    // Zero covers both files, the late one and the answer to this second query.
    EXPECT_EQ(FilesInFolder(), 0u);
}

// The folder of status files is the user's own and nobody else's; a link at its name is refused.
TEST_F(UsbStatusJob, FolderIsOwnerOnlyAndNoLink) {
    const std::string folder = Folder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    // lstat looks at the name itself; stat would follow a link and describe its target.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    fs::remove_all(folder);
    const std::string elsewhere = tmp_ + "/elsewhere";
    fs::create_directories(elsewhere);
    // The link leads to an existing directory of the same user, so nothing but its being a link
    // speaks against it.
    fs::create_directory_symlink(elsewhere, folder);
    EXPECT_EQ(Folder(), "");
    Script("Answer=now", "supported_punch.ini");
    EXPECT_FALSE(List(DDProc_GetPrinterStatus_USB(printer_)));
    EXPECT_EQ(LastJob(), "(none)") << "no job is sent";
    // Nothing was written through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// A temporary folder whose path holds a double quote never reaches the PJL line.
TEST_F(UsbStatusJob, QuoteInThePathSendsNoJob) {
    const std::string quoted = tmp_ + "/a\"b";
    fs::create_directories(quoted);
    // The status folder follows TMPDIR as it stands when the query runs, so changing it after
    // SetUp is enough. TearDown restores the value from before the test.
    setenv("TMPDIR", quoted.c_str(), 1);
    Script("Answer=now", "supported_punch.ini");
    // Cleared so that the code checked below can only come from this query.
    SetLastError(0);
    EXPECT_FALSE(List(DDProc_GetPrinterStatus_USB(printer_)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(LastJob(), "(none)");
}

TEST_F(UsbStatusJob, JobThatCannotStartAndPortKinds) {
    EXPECT_FALSE(List(DDProc_GetPrinterStatus_USB(nullptr)));
    EXPECT_EQ(LastJob(), "(none)");
    // The port is a local one, not attached to the network.
    DWORD needed = 0, count = 0;
    // The first call only learns the size; the second fills the buffer. The names in the records
    // point into that buffer, which therefore has to live through the loop.
    EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(EnumPortsW(nullptr, 2, buf.data(), needed, &needed, &count));
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buf.data());
    bool seen = false;
    for (DWORD i = 0; i < count; ++i) {
        if (std::u16string(ports[i].pPortName) != port_) continue;
        seen = true;
        EXPECT_FALSE(ports[i].fPortType & PORT_TYPE_NET_ATTACHED);
    }
    // Without this the loop would also pass if the port were not listed at all.
    EXPECT_TRUE(seen);
}

}  // namespace
