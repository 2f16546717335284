// The command file read into a PDEV's tables: sections found by name, entries and options in file order,
// the limits of names and texts, damaged files that must leave a table absent or cut short, the job
// cipher parameters, and the job trailer written from the end table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/wrx_reader.h"
#include "core_fixture.h"
#include "drender/core/spool.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/job_cipher.h"
#include "wrx_compile.h"

namespace {

using core_test::BarePdev;

// A folder holding one VARNEL_M.WRX compiled from command-file source text.
struct CommandFolder {
    std::string dir;
    std::vector<uint8_t> image;

    explicit CommandFolder(const std::string& source, const std::string& tag = "cmd") {
        // The process ID keeps test programs that run at the same time out of each other's
        // folders. The closing slash is needed because file names are appended to dir directly.
        dir = ::testing::TempDir() + "jobticket_" + tag + "_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        std::string error;
        if (!wrxc::Compile({{"test.wrxs", "format command\n" + source}}, {}, &image, &error))
            ADD_FAILURE() << "command source: " << error;
        Write();
    }
    ~CommandFolder() { std::filesystem::remove_all(dir); }
    // A copy would name the same folder, and whichever of the two was destroyed first would delete
    // it for the other.
    CommandFolder(const CommandFolder&) = delete;
    CommandFolder& operator=(const CommandFolder&) = delete;

    // Writes the image as it stands, so a test that changes image has to call this again before it
    // loads. Truncating matters because some tests shorten the image, and the old tail must not
    // remain in the file.
    void Write() const {
        std::ofstream out(dir + "VARNEL_M.WRX", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    }
    // Widens the path byte by byte, which is right as long as it is plain ASCII.
    std::u16string Folder() const { return std::u16string(dir.begin(), dir.end()); }
    // The first record or text that begins with `bytes`; names come before their texts in the image.
    size_t Find(const std::string& bytes) const {
        // Names stand at the start of their records, so the result doubles as the record's offset,
        // to which the field offsets below are added. A missing text is reported as a failure and
        // gives the image's size.
        const auto it = std::search(image.begin(), image.end(), bytes.begin(), bytes.end());
        if (it == image.end()) ADD_FAILURE() << "no " << bytes << " in the image";
        return size_t(it - image.begin());
    }
    uint32_t U32(size_t at) const {
        uint32_t v;
        // memcpy is used because the offset need not be a multiple of four. The value is read and
        // written in the byte order of the machine that runs the test.
        std::memcpy(&v, image.data() + at, 4);
        return v;
    }
    void PutU32(size_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); }
};

// Field offsets of the records as the file stores them.
constexpr size_t kListAt = 40;                        // section record -> list header
// An entry begins with a name field of 32 bytes, followed by the number of its options and the
// file offset of the first one.
constexpr size_t kEntryCount = 32, kEntryFirst = 36;  // entry record
// An option also begins with a 32-byte name. Its text length counts the closing NUL, and the last
// field holds the offset of the next option, so the options form a chain.
constexpr size_t kOptLength = 32, kOptText = 36, kOptNext = 40;

// This is a raw string, so \r\n reaches the compiled file as written and the loaded table still
// holds the four characters. They turn into a line end when the trailer is written.
const char kSample[] = R"(
section Version entries
    Ver_Command text="0"

section BeginPage commands
    command BP_InTray
        InTray1 = "eUpperCassette"
        InTray2 = "5"
    command BP_MediaType
        Plain = "1"

section PJL_StartCommand commands
    command JobStart
        Default = "@PJL JOB"
        Named   = "@PJL JOB NAME=\"%s{(JobName),-1,,}\""
    command Copies
        Default = "@PJL SET QTY=1"

section PJL_EndCommand commands
    command Trailer
        EndJob = "@PJL EOJ\r\n"

section PJL_Encryption pairs
    EncKeyID = 7
    ModelID  = 3
)";

// A table as text: "absent", or one line per entry, "name: option=text; option=text".
std::string DumpTable(const XlPDEV* pdev, int t) {
    // The tables carry no count: an entry with an empty name ends a table, and an option with an
    // empty name ends an option array. An entry cut off by damage may have no option array at all,
    // which is why the null pointer is tested first.
    const auto* e = static_cast<const CommandEntry*>(pdev->CmdTables[t]);
    if (!e) return "absent";
    std::string s;
    for (; e->name[0]; ++e) {
        s += std::string(e->name) + ":";
        if (!e->options) {
            s += " (no options)\n";
            continue;
        }
        for (DWORD i = 0;; ++i) {
            const char* name;
            const char* text;
            // Page options have a type of their own with a different text field, so the option
            // pointer must be cast according to the table. Indexing with the wrong type would step
            // by the wrong size.
            if (t == kCmdPageTable) {
                const auto& o = static_cast<const PageCommandOption*>(e->options)[i];
                name = o.name, text = o.command;
            } else {
                const auto& o = static_cast<const CommandOption*>(e->options)[i];
                name = o.name, text = o.templ;
            }
            if (!name[0]) break;
            s += std::string(i ? "; " : " ") + name + "=" + text;
        }
        s += "\n";
    }
    return s;
}

std::string g_wire;
BOOL Recorder(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    g_wire.append(static_cast<const char*>(pBuf), cbBuf);
    *pcWritten = cbBuf;
    return TRUE;
}

// Loads command files into a bare PDEV and compares its tables as text. The folder, the spool
// writer and g_JobCipher are process-wide, so they are put back after each test. The tables belong
// to the PDEV and are freed there as well; Load may be called again without freeing first.
class CommandFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_wire.clear();
        SetSpoolWriterForTest(Recorder);
        g_JobCipher = {1, 0};
    }
    void TearDown() override {
        FreeCommandTables(pdev_.p);
        SetCommandFileFolderForTest(nullptr);
        SetSpoolWriterForTest(nullptr);
        g_JobCipher = {1, 0};
    }
    void Load(const CommandFolder& f, XlPDEV* pdev = nullptr) {
        SetCommandFileFolderForTest(f.Folder().c_str());
        LoadCommandFile(pdev ? pdev : pdev_.p);
    }
    std::string Dump(int t) const { return Dump(pdev_.p, t); }
    static std::string Dump(const XlPDEV* pdev, int t) { return DumpTable(pdev, t); }
    // Returns what has been written since g_wire was last cleared, not just the output of the
    // latest call.
    std::string Written() {
        FlushSpool(pdev_.p);
        return g_wire;
    }
    BarePdev pdev_;
};

// The expected dumps of kSample. The damage test uses them again for the tables that a damaged
// place must not affect.
const char kSamplePage[] = "BP_InTray: InTray1=eUpperCassette; InTray2=5\nBP_MediaType: Plain=1\n";
const char kSampleStart[] = "JobStart: Default=@PJL JOB; Named=@PJL JOB NAME=\"%s{(JobName),-1,,}\"\n"
                            "Copies: Default=@PJL SET QTY=1\n";
const char kSampleEnd[] = "Trailer: EndJob=@PJL EOJ\\r\\n\n";

}  // namespace

TEST_F(CommandFileTest, ReadsTheThreeTablesInFileOrderAndTheCipherParameters) {
    CommandFolder f(kSample);
    Load(f);
    EXPECT_EQ(Dump(kCmdPageTable), kSamplePage);
    EXPECT_EQ(Dump(kCmdStartTable), kSampleStart);
    EXPECT_EQ(Dump(kCmdEndTable), kSampleEnd);
    EXPECT_EQ(pdev_.p->CmdTables[3], nullptr);   // the colour lists are not the command file's
    EXPECT_EQ(g_JobCipher.EncKeyID, 7);
    EXPECT_EQ(g_JobCipher.ModelID, 3);

    FreeCommandTables(pdev_.p);
    // Freeing also sets the pointers to null, which makes the second FreeCommandTables in TearDown
    // harmless.
    for (int t = kCmdPageTable; t <= kCmdEndTable; ++t) EXPECT_EQ(pdev_.p->CmdTables[t], nullptr);
}

TEST_F(CommandFileTest, SectionsAreFoundWhateverTheirLetterCase) {
    CommandFolder f(R"(
section beginpage commands
    command BP_InTray
        InTray1 = "eUpperCassette"
section PJL_ENDCOMMAND commands
    command Trailer
        EndJob = "@PJL EOJ"
section pjl_encryption pairs
    enckeyid = 12
)");
    Load(f);
    EXPECT_EQ(Dump(kCmdPageTable), "BP_InTray: InTray1=eUpperCassette\n");
    EXPECT_EQ(Dump(kCmdStartTable), "absent");
    EXPECT_EQ(Dump(kCmdEndTable), "Trailer: EndJob=@PJL EOJ\n");
    EXPECT_EQ(g_JobCipher.EncKeyID, 12);
    EXPECT_EQ(g_JobCipher.ModelID, 0);

    const std::u16string path = f.Folder() + u"VARNEL_M.WRX";
    WrxFile* file = OpenWrxFile(path.c_str());
    ASSERT_NE(file, nullptr);
    struct Case { const char* name; bool found; };
    // Letter case is ignored but the whole name must match: one character less or more is not
    // found, nor is an empty name. PJL_StartCommand is missing from this source, so it checks a
    // well-formed name that has no section.
    const Case kCases[] = {
        {"BeginPage", true}, {"BEGINPAGE", true}, {"BeginPag", false}, {"BeginPageX", false}, {"", false},
        {"PJL_EndCommand", true}, {"PJL_StartCommand", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindCommandSection(file, c.name) != 0, c.found);
    }
    CloseWrxFile(file);
}

TEST_F(CommandFileTest, AMissingFileOrSectionLeavesItsTableAbsent) {
    {
        CommandFolder none("", "none");
        std::filesystem::remove(none.dir + "VARNEL_M.WRX");
        // Values that no file in this test contains, so that finding them again shows they were
        // left alone.
        g_JobCipher = {5, 6};
        Load(none);
        for (int t = kCmdPageTable; t <= kCmdEndTable; ++t) EXPECT_EQ(Dump(t), "absent");
        // Without the file the parameters of the last load stay.
        EXPECT_EQ(g_JobCipher.EncKeyID, 5);
        EXPECT_EQ(g_JobCipher.ModelID, 6);
        WriteJobTrailer(pdev_.p);
        EXPECT_EQ(Written(), "");
    }
    // No start section, and an end section with no commands: the others still load, and the
    // cipher parameters keep their values without their section.
    CommandFolder f(R"(
section BeginPage commands
    command BP_MediaType
        Plain = "1"
section PJL_EndCommand commands
)", "partial");
    Load(f);
    EXPECT_EQ(Dump(kCmdPageTable), "BP_MediaType: Plain=1\n");
    EXPECT_EQ(Dump(kCmdStartTable), "absent");
    // An existing section without commands gives a table holding nothing but its end record. It
    // therefore dumps as an empty text, whereas a missing section leaves the pointer null and
    // dumps as absent. The trailer writes nothing in either case.
    ASSERT_NE(pdev_.p->CmdTables[kCmdEndTable], nullptr);
    EXPECT_EQ(Dump(kCmdEndTable), "");
    EXPECT_EQ(g_JobCipher.EncKeyID, 5);
    EXPECT_EQ(g_JobCipher.ModelID, 6);
    WriteJobTrailer(pdev_.p);
    EXPECT_EQ(Written(), "");
}

// Damage anywhere in the file is read within its bounds: a section that lies outside the format leaves
// its table absent, an unreadable entry or option ends its table or option array there.
TEST_F(CommandFileTest, DamagedSectionsAreReadWithinTheFile) {
    // A damage function changes the compiled image in place; page, start and end are the dumps
    // expected afterwards. Giving all three shows that damage to one section leaves the other two
    // whole.
    struct Case {
        const char* what;
        void (*damage)(CommandFolder&);
        const char* page;
        const char* start;
        const char* end;
    };
    // Damage has two grades. An impossible count or a zero text length makes the whole table
    // absent, while a bad offset further in ends the table or option array at that point. A link
    // back to an earlier option does no harm, since the count of 2 is used up before it is
    // followed. In the section chain, the first record at 8 pointing to itself costs all three
    // tables.
    const Case kCases[] = {
        {"a section declaring 513 entries",
         [](CommandFolder& f) { f.PutU32(f.Find("BeginPage") + kListAt, 513); },
         "absent", kSampleStart, kSampleEnd},
        {"an option text length of 0",
         [](CommandFolder& f) { f.PutU32(f.Find("Named") + kOptLength, 0); },
         kSamplePage, "absent", kSampleEnd},
        {"an option count no file of this size holds",
         [](CommandFolder& f) { f.PutU32(f.Find("Copies") + kEntryCount, 0x10000000); },
         kSamplePage, "absent", kSampleEnd},
        {"an entry-offset table past the end of the file",
         [](CommandFolder& f) { f.PutU32(f.Find("PJL_EndCommand") + kListAt + 4, 0xFFFFFFF0u); },
         kSamplePage, kSampleStart, "absent"},
        {"an entry record past the end of the file",
         [](CommandFolder& f) { f.PutU32(f.U32(f.Find("BeginPage") + kListAt + 4) + 4, 0xFFFFFF00u); },
         "BP_InTray: InTray1=eUpperCassette; InTray2=5\n", kSampleStart, kSampleEnd},
        {"a first entry past the end ends the table before it",
         [](CommandFolder& f) { f.PutU32(f.U32(f.Find("BeginPage") + kListAt + 4), 0xFFFFFF00u); },
         "", kSampleStart, kSampleEnd},
        {"an option record past the end of the file",
         [](CommandFolder& f) { f.PutU32(f.Find("BP_MediaType") + kEntryFirst, 0xFFFFFFF0u); },
         "BP_InTray: InTray1=eUpperCassette; InTray2=5\nBP_MediaType:\n", kSampleStart, kSampleEnd},
        {"an option count beyond its chain",
         [](CommandFolder& f) { f.PutU32(f.Find("BP_MediaType") + kEntryCount, 3); },
         kSamplePage, kSampleStart, kSampleEnd},
        {"a text offset past the end of the file",
         [](CommandFolder& f) { f.PutU32(f.Find("InTray2") + kOptText, 0xFFFFFFF0u); },
         "BP_InTray: InTray1=eUpperCassette\nBP_MediaType: Plain=1\n", kSampleStart, kSampleEnd},
        {"a text running past the end of the file",
         [](CommandFolder& f) { f.PutU32(f.Find("InTray1") + kOptText, uint32_t(f.image.size() - 4)); },
         "BP_InTray:\nBP_MediaType: Plain=1\n", kSampleStart, kSampleEnd},
        {"an option chain that turns back is still counted",
         [](CommandFolder& f) { f.PutU32(f.Find("InTray2") + kOptNext, uint32_t(f.Find("InTray1"))); },
         kSamplePage, kSampleStart, kSampleEnd},
        {"a section chain that turns back",
         [](CommandFolder& f) { f.PutU32(8 + 36, 8); },
         "absent", "absent", "absent"},
        {"a list header cut by the end of the file",
         [](CommandFolder& f) { f.image.resize(f.Find("PJL_EndCommand") + kListAt + 4); },
         kSamplePage, kSampleStart, "absent"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Compiled anew for each case, so that the damage of one case is gone before the next.
        CommandFolder f(kSample, "damaged");
        c.damage(f);
        f.Write();
        Load(f);
        EXPECT_EQ(Dump(kCmdPageTable), c.page);
        EXPECT_EQ(Dump(kCmdStartTable), c.start);
        EXPECT_EQ(Dump(kCmdEndTable), c.end);
        FreeCommandTables(pdev_.p);
    }
}

// Any damage, however it lands, is read inside the file and inside the tables: every name and text that
// reaches a table ends within its field, and the trailer can be written from what was read.
TEST_F(CommandFileTest, RandomDamageStaysWithinTheFileAndTheTables) {
    CommandFolder f(kSample, "random");
    const std::vector<uint8_t> clean = f.image;
    // The fixed seed makes the rounds the same on each run, so a failing round number can be
    // reproduced.
    std::mt19937 rng(20261214);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        f.image = clean;
        for (int n = 1 + int(rng() % 6); n > 0; --n) {
            // Stays four bytes short of the end so that a 32-bit write fits. Rounding down to a
            // multiple of four aims the larger changes at whole fields such as offsets and counts.
            const size_t at = rng() % (f.image.size() - 4);
            switch (rng() % 3) {
            case 0: f.image[at] = uint8_t(rng()); break;
            // Gives a value that looks like an offset, mostly inside the file and at times up to
            // 63 bytes past its end.
            case 1: f.PutU32(at & ~size_t(3), uint32_t(rng() % (f.image.size() + 64))); break;
            // Values within 64 of the largest 32-bit number, where adding a field offset or a
            // length would wrap round to a small number and seem to be in range.
            default: f.PutU32(at & ~size_t(3), 0xFFFFFFFFu - rng() % 64); break;
            }
        }
        // Cuts the file in about one round of six, down to nothing at the extreme. It comes after
        // the changes because their positions were chosen for the full size.
        if (rng() % 6 == 0) f.image.resize(rng() % f.image.size());
        f.Write();
        Load(f);
        for (int t = kCmdPageTable; t <= kCmdEndTable; ++t) {
            const auto* e = static_cast<const CommandEntry*>(pdev_.p->CmdTables[t]);
            for (DWORD i = 0; e && e[i].name[0]; ++i) {
                // strnlen returns the field's size when it finds no NUL, so a smaller result
                // proves that the name ends inside its field.
                ASSERT_LT(strnlen(e[i].name, sizeof e[i].name), sizeof e[i].name);
                ASSERT_LE(i, kMaxCommandEntries);
            }
            // The text is not compared. Walking the table reads the names and texts of its
            // options, which is the point here.
            Dump(t);
        }
        g_wire.clear();
        WriteJobTrailer(pdev_.p);
        FlushSpool(pdev_.p);
        EXPECT_LE(g_wire.size(), 2048u);
        FreeCommandTables(pdev_.p);
    }
}

TEST_F(CommandFileTest, NamesAndTextsAreCutToTheirFields) {
    // 31 characters, the longest name that leaves room for a NUL in a field of 32.
    const std::string name31 = "Abcdefghijklmnopqrstuvwxyz01234";
    const std::string templ(1023, 't'), page(600, 'p');
    CommandFolder f("section BeginPage commands\n    command BP_Long\n        Text = \"" + page +
                    "\"\n        Short = \"1\"\n"
                    "section PJL_StartCommand commands\n    command " + name31 + "\n        " + name31 +
                    " = \"" + templ + "\"\n        Next = \"nnnn\"\n");
    // Names of 32 characters without their NUL, and the template's NUL overwritten so that the next text
    // follows it directly.
    const size_t entry = f.Find(name31);
    // Overwrites the NUL of the stored name, so the 32 bytes hold no end. The loaded name must
    // still come out as the first 31 characters.
    f.image[entry + 31] = 'Z';
    const size_t firstOption = f.U32(entry + kEntryFirst);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&f.image[firstOption])), name31);
    f.image[firstOption + 31] = 'Z';
    const uint32_t text = f.U32(firstOption + kOptText);
    // Makes sure that the text nnnn directly follows the template's NUL. Without this layout,
    // overwriting that NUL would not test whether reading runs on into the next text.
    ASSERT_EQ(f.U32(f.Find("Next") + kOptText), text + 1024);   // texts follow each other
    f.image[text + 1023] = 'n';

    struct Case { const char* what; size_t option; uint32_t length; size_t kept; };
    // The stored length counts the NUL, and the result is the smaller of that length and the
    // field's size, less one. A template field has 1024 bytes, so 5000 keeps 1023; a page field
    // has 512, so 601 keeps 511.
    const Case kCases[] = {
        {"a template stored with its NUL", firstOption, 1024, 1023},
        {"a template whose length runs on", firstOption, 5000, 1023},
        {"a template one shorter", firstOption, 1023, 1022},
        {"a page text past its field", f.Find("Text"), 601, 511},
        {"a page text that fits exactly", f.Find("Text"), 512, 511},
        {"a page text one shorter", f.Find("Text"), 511, 510},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        f.PutU32(c.option + kOptLength, c.length);
        f.Write();
        Load(f);
        const auto* start = static_cast<const CommandEntry*>(pdev_.p->CmdTables[kCmdStartTable]);
        const auto* pageTable = static_cast<const CommandEntry*>(pdev_.p->CmdTables[kCmdPageTable]);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(pageTable, nullptr);
        EXPECT_EQ(std::string(start[0].name), name31);
        const auto* options = static_cast<const CommandOption*>(start[0].options);
        EXPECT_EQ(std::string(options[0].name), name31);
        EXPECT_EQ(std::string(options[1].name), "Next");
        const auto* pageOptions = static_cast<const PageCommandOption*>(pageTable[0].options);
        const std::string got = c.option == firstOption ? options[0].templ : pageOptions[0].command;
        EXPECT_EQ(got.size(), c.kept);
        // Looks at the content as well as the length: an n from the following text would show that
        // the copy went past the template.
        EXPECT_EQ(got.find_first_not_of(c.option == firstOption ? 't' : 'p'), std::string::npos);
        FreeCommandTables(pdev_.p);
        // Puts the true length back, so that the next case meets one altered length and not two.
        f.PutU32(c.option + kOptLength, c.option == firstOption ? 1024 : 601);
    }
}

TEST_F(CommandFileTest, EachPdevReadsTheFileAsItIsWhenEnabled) {
    CommandFolder f(kSample);
    Load(f);
    // Turns EOJ into XOJ in the file after the first PDEV has loaded it. The first table must keep
    // the old text, which shows that a PDEV holds its own copy and that nothing is shared between
    // them.
    f.image[f.Find("@PJL EOJ") + 5] = 'X';
    f.Write();
    BarePdev second;
    Load(f, second.p);
    EXPECT_EQ(Dump(kCmdEndTable), kSampleEnd);
    EXPECT_EQ(Dump(second.p, kCmdEndTable), "Trailer: EndJob=@PJL XOJ\\r\\n\n");
    // A second load of one PDEV replaces its tables.
    Load(f);
    EXPECT_EQ(Dump(kCmdEndTable), "Trailer: EndJob=@PJL XOJ\\r\\n\n");
    // TearDown frees the tables of pdev_ alone, so those of the second PDEV are given back here.
    FreeCommandTables(second.p);
}

TEST_F(CommandFileTest, TheTrailerIsOptionEndJobOfEveryEntryNamedTrailer) {
    CommandFolder f(R"(
section PJL_EndCommand commands
    command Trailer
        Other  = "other"
        EndJob = "@PJL EOJ\r\n"
    command TrailerX
        EndJob = "second"
    command TRAILEY
        EndJob = "case"
    command Trailez
        Other = "no EndJob"
)");
    // The compiler refuses repeated names; the file itself may hold them.
    f.image[f.Find("TrailerX") + 7] = '\0';
    f.image[f.Find("TRAILEY") + 6] = 'R';
    f.image[f.Find("Trailez") + 6] = 'r';
    f.Write();
    Load(f);
    WriteJobTrailer(pdev_.p);
    // The EndJob texts are joined in file order with nothing between them. TRAILER adds nothing
    // because the entry name is compared with its letter case, Other is passed over, and the last
    // Trailer has no EndJob to give.
    EXPECT_EQ(Written(), "@PJL EOJ\r\nsecond");
}

TEST(CommandOptionLookup, FindsTheFirstExactNameOrTheEndRecord) {
    // Three names are filled in, and the fourth record stays zeroed as the end mark. Its index, 3,
    // is the answer for a name that is not there, so callers get a readable record with an empty
    // text instead of an error value. An empty or null name gives the same index.
    CommandOption options[4] = {};
    std::strcpy(options[0].name, "Default");
    std::strcpy(options[1].name, "EndJob");
    std::strcpy(options[2].name, "EndJob");
    struct Case { const char* name; DWORD index; };
    const Case kCases[] = {
        {"Default", 0}, {"EndJob", 1}, {"endjob", 3}, {"End", 3}, {"EndJobs", 3}, {"", 3}, {nullptr, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(FindCommandOption(options, c.name), c.index);
    }
}

class CommandFileQueueTest : public core_test::QueueTest {
protected:
    void TearDown() override {
        // The folder setting is process-wide and points into a folder that the test has already
        // removed, so it is cleared before the next test enables a PDEV.
        SetCommandFileFolderForTest(nullptr);
        QueueTest::TearDown();
    }
};

TEST_F(CommandFileQueueTest, APdevHoldsItsTablesFromEnableToDisable) {
    CommandFolder f(kSample, "queue");
    // The folder has to be set before Enable, because the tables are read during that call.
    SetCommandFileFolderForTest(f.Folder().c_str());
    XlPDEV* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(DumpTable(pdev, kCmdPageTable), kSamplePage);
    EXPECT_EQ(DumpTable(pdev, kCmdStartTable), kSampleStart);
    EXPECT_EQ(DumpTable(pdev, kCmdEndTable), kSampleEnd);
    // The disable step gives the tables back (the leak checker of the sanitizer build watches it).
    XlDrvDisablePDEV(core_test::Dh(pdev));
}
