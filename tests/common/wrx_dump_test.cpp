// wrxc then wrxdump: the sample model printed back against golden text, and damaged files named.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "wrx_dump.h"
#include "wrx_files.h"

using namespace wrxtest;

namespace {

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Bytes read_bytes(const std::string& path)
{
    const std::string s = read_text(path);
    return Bytes(s.begin(), s.end());
}

// `name`: the file as installed, for the sections a model file of that name must hold.
std::string dump(const std::string& path, wrxdump::Form form, bool* clean = nullptr, const std::string& name = {})
{
    WrxPtr f = open(path);
    EXPECT_TRUE(f) << path;
    if (!f)
        return {};
    std::string text;
    const bool ok = wrxdump::Dump(f.get(), form, &text, name);
    if (clean)
        *clean = ok;
    return text;
}

// What the quiet check writes of a sectioned file: its damage lines, or "clean".
std::string check(const std::string& path)
{
    WrxPtr f = open(path);
    if (!f)
        return "cannot be opened";
    std::string text;
    return wrxdump::Check(f.get(), wrxdump::Form::Sectioned, &text) ? (text.empty() ? "clean" : "clean, but " + text)
                                                                    : text;
}

// The "damage:" lines of a dump, in their order (one may follow a field on its line).
std::string damage_lines(const std::string& text)
{
    std::string out;
    for (size_t at = 0; (at = text.find("damage: ", at)) != std::string::npos;) {
        const size_t end = text.find('\n', at);
        out += text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        at = end == std::string::npos ? text.size() : end;
    }
    return out;
}

// The first line where two texts part, for a readable failure.
std::string first_difference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ha = bool(std::getline(a, la)), hb = bool(std::getline(b, lb));
        if (!ha && !hb)
            return "";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(line) + ":\n  golden: " + (ha ? la : "<end>") + "\n  dumped: " + (hb ? lb : "<end>");
    }
}

// Offset of a section record, walking the chain as laid out by the compiler.
DWORD section_at(const Bytes& b, const char* name)
{
    for (DWORD at = 8; at + 52 <= b.size(); at = u32(b, at + 48))
        if (std::string(reinterpret_cast<const char*>(&b[at])) == name)
            return at;
    ADD_FAILURE() << name << " not in the file";
    return 0;
}

// The dump cut into its sections ("section ..." line and the lines under it), in file order.
std::vector<std::string> section_blocks(const std::string& text)
{
    std::vector<std::string> blocks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("section ", 0) == 0)
            blocks.push_back(line + "\n");
        else if (!blocks.empty() && line.rfind("  ", 0) == 0)
            blocks.back() += line + "\n";
    }
    return blocks;
}

// Every section of the golden text must come back the same and in the same order. Sections that
// later work adds to the model are listed but do not fail the test until they join the golden
// text (set VARNEL_UPDATE_GOLDEN=1 to rewrite it after a deliberate change to the model).
TEST(WrxDump, SampleModelMatchesGoldenText)
{
    for (const char* name : {"VARNEL_D.WRX", "VARNEL__.WRX", "VARNEL_M.WRX", "VARNEL_C.WRX"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/" + name;
        bool clean = false;
        const std::string text = dump(path, wrxdump::FormOfPath(path), &clean, path);
        EXPECT_TRUE(clean) << text;
        const std::string golden = std::string(VARNEL_SOURCE_DIR) + "/tests/common/golden/" + name + ".txt";
        if (const char* update = std::getenv("VARNEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            std::ofstream(golden, std::ios::binary) << text;
            continue;
        }
        const std::string want = read_text(golden);
        const std::vector<std::string> wantBlocks = section_blocks(want), gotBlocks = section_blocks(text);
        if (wantBlocks.empty()) {
            EXPECT_TRUE(want == text) << first_difference(want, text);
            continue;
        }
        size_t next = 0;
        for (const std::string& block : wantBlocks) {
            size_t at = next;
            // Sections are matched by name; a changed kind, count or record then shows as a difference.
            auto name_of = [](const std::string& b) { return b.substr(0, b.find('"', 9) + 1); };
            while (at < gotBlocks.size() && name_of(gotBlocks[at]) != name_of(block))
                ++at;
            if (at == gotBlocks.size()) {
                ADD_FAILURE() << "missing from the dump, or out of order: " << block.substr(0, block.find('\n'));
                continue;
            }
            EXPECT_TRUE(gotBlocks[at] == block) << first_difference(block, gotBlocks[at]);
            for (size_t extra = next; extra < at; ++extra)
                std::printf("not in %s yet: %s", golden.c_str(), gotBlocks[extra].substr(0, gotBlocks[extra].find('\n') + 1).c_str());
            next = at + 1;
        }
        for (size_t extra = next; extra < gotBlocks.size(); ++extra)
            std::printf("not in %s yet: %s", golden.c_str(), gotBlocks[extra].substr(0, gotBlocks[extra].find('\n') + 1).c_str());
        if (wantBlocks.size() == gotBlocks.size()) {
            EXPECT_TRUE(want == text) << first_difference(want, text);
        }
    }
}

// Every record kind of the model shows up in the dump, so none of them goes untested by the golden text.
TEST(WrxDump, SampleModelHasEveryContainerKind)
{
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX";
    const std::string text = dump(path, wrxdump::Form::Sectioned);
    for (const char* kind : {"\" pairs", "\" range", "\" minmax", "\" entries", "\" option", "\" intray",
                             "\" outpaper", "\" resolution", "\" paper", "\" tabpaper", "\" machineinfo", "\" number"})
        EXPECT_NE(text.find(kind), std::string::npos) << kind;
    EXPECT_NE(dump(std::string(VARNEL_DRIVER_DIR) + "/VARNEL__.WRX", wrxdump::Form::Sectioned)
                  .find("\"Ver_driver\" text="), std::string::npos);
}

// The font lists: substitution faces kept in code page 932 and shown in UTF-8, user font rows by name.
TEST(WrxDump, FontListsPrintAsTheirSource)
{
    const Bytes image = compile("section XLFontSubList fontsub\n"
                                "  face=\"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D\" device=\"HGMincho-Light\"\n"
                                "section XLUserDeviceFont userfont\n"
                                "  \"ITC Zapf Dingbats\" enabled=0\n  Arial enabled=1\n");
    ASSERT_FALSE(image.empty());
    // The face is stored as its code page 932 bytes.
    const std::string bytes(image.begin(), image.end());
    EXPECT_NE(bytes.find("\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9"), std::string::npos);
    TempFile file(image);
    const std::string text = dump(file.path(), wrxdump::Form::Sectioned);
    for (const char* line : {"section \"XLFontSubList\" fontsub count=1\n",
                             "face=\"\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D\" device=\"HGMincho-Light\"\n",
                             "section \"XLUserDeviceFont\" userfont count=2\n", "  \"ITC Zapf Dingbats\"\n",
                             "  \"Arial\" enabled=1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(WrxDump, DamagedFilesAreReportedNotFollowed)
{
    const Bytes model = read_bytes(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX");
    ASSERT_GT(model.size(), 1000u);
    const DWORD second = u32(model, 8 + 48);
    const DWORD third = u32(model, second + 48);
    const struct { const char* what; std::function<void(Bytes&)> damage; const char* says; } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "empty file"},
        {"cut inside the header", [](Bytes& b) { b.resize(5); }, "shorter than its header"},
        {"cut after the header", [](Bytes& b) { b.resize(8); }, "cut after its header"},
        {"cut inside the first section record", [](Bytes& b) { b.resize(30); }, "section record at 0x8 is cut"},
        {"cut in the middle", [](Bytes& b) { b.resize(b.size() / 2); }, "is cut by the end"},
        {"a chain that loops back", [&](Bytes& b) { put32(b, third + 48, second); }, "points back to"},
        {"a chain that points at itself", [&](Bytes& b) { put32(b, second + 48, second); }, "points back to"},
        {"a list count far past the file",
         [&](Bytes& b) { put32(b, section_at(b, "PaperSize") + 52, 0x40000000u); }, "reaches past the end"},
        {"a pair count far past the file",
         [&](Bytes& b) { put32(b, u32(b, u32(b, 8 + 52 + 8)), 0x10000000u); }, "pairs at"},
        {"a key offset past the file",
         [&](Bytes& b) { put32(b, u32(b, u32(b, section_at(b, "PaperSize") + 60)), 0x7FFFFFF0u); },
         "key at 0x7ffffff0 lies past the end"},
        {"a record offset past the file",
         [&](Bytes& b) { put32(b, u32(b, section_at(b, "InTray") + 60), 0x7FFFFFF0u); }, "record 0 at 0x7ffffff0 is cut"},
        {"a range cut by the end", [&](Bytes& b) { b.resize(section_at(b, "Copies") + 64 + 20); }, "range record at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = model;
        c.damage(bytes);
        const TempFile file(bytes);
        bool clean = true;
        const std::string text = dump(file.path(), wrxdump::Form::Sectioned, &clean);
        EXPECT_FALSE(clean);
        EXPECT_NE(text.find(std::string("damage: ")), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // The check that runs before a job finds the same damage, and writes nothing else.
        EXPECT_EQ(check(file.path()), damage_lines(text));
    }
    EXPECT_EQ(check(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX"), "clean");
}

// Zeros pass every bound: a model file is damaged when it holds no section at all, as a zero-filled copy or an
// overwritten header leaves it, or when the sections the driver cannot do without are gone, which only a file of
// that name must hold. A device description needs only its device information, its device options and their
// values' sections (every other section falls back to built-in defaults); the version file needs none (a built-in
// version), the command file only the end table that closes the job its header opens (the other tables are each
// read on their own); a constraint file whose header counts no rules is a model without constraints.
TEST(WrxDump, ModelFilesWithoutTheirSectionsAreDamaged)
{
    const auto zero_all = [](Bytes& b) { std::fill(b.begin(), b.end(), 0); };
    const auto zero_head = [](Bytes& b) { std::fill(b.begin(), b.begin() + 64, 0); };
    const auto rename = [](const char* from, const char* to) {
        return [=](Bytes& b) {
            const DWORD at = section_at(b, from);
            std::copy(to, to + std::strlen(to) + 1, b.begin() + at);
        };
    };
    const struct {
        const char* file;
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* says;   // null: clean
    } cases[] = {
        {"VARNEL_D.WRX", "zero-filled", zero_all, "it holds no section\n"},
        {"VARNEL_D.WRX", "first 64 bytes zeroed", zero_head, "it holds no section\n"},
        {"VARNEL_D.WRX", "no device information", rename("DevInfo", "DevInfX"), "missing: DevInfo\n"},
        {"VARNEL_D.WRX", "the device options renamed", rename("DeviceOption", "DeviceOptioX"), "missing: DeviceOption\n"},
        {"VARNEL_D.WRX", "one option's values renamed", rename("OpFinisher", "OpFinisheX"),
         "the sections of these device options' values are missing: OpFinisher\n"},
        {"VARNEL_D.WRX", "an option without a key",
         [](Bytes& b) { put32(b, u32(b, u32(b, section_at(b, "DeviceOption") + 60)), 0); }, "device option 0 has no key"},
        {"VARNEL_D.WRX", "a section's name in other letter case", rename("OpFinisher", "OPFINISHER"), nullptr},
        // Sections with built-in defaults, which an earlier rule asked for.
        {"VARNEL_D.WRX", "no paper sizes", rename("PaperSize", "PaperSizX"), nullptr},
        {"VARNEL_D.WRX", "no feature switches", rename("FeatureSetting", "FeatureSettinX"), nullptr},
        {"VARNEL_D.WRX", "no resolutions", rename("Resolution", "ResolutioX"), nullptr},
        {"VARNEL__.WRX", "zero-filled", zero_all, "it holds no section"},
        {"VARNEL__.WRX", "no version", rename("Version", "VersioX"), nullptr},
        {"VARNEL_M.WRX", "zero-filled", zero_all, "it holds no section"},
        {"VARNEL_M.WRX", "first 64 bytes zeroed", zero_head, "it holds no section"},
        {"VARNEL_C.WRX", "zero-filled", zero_all, nullptr},
        {"VARNEL_C.WRX", "first 64 bytes zeroed", zero_head, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + c.what);
        const std::string installed = std::string(VARNEL_DRIVER_DIR) + "/" + c.file;
        Bytes bytes = read_bytes(installed);
        ASSERT_GT(bytes.size(), 64u);
        c.damage(bytes);
        const TempFile file(bytes);
        bool clean = true;
        const std::string text = dump(file.path(), wrxdump::FormOfPath(installed), &clean, installed);
        if (!c.says) {
            EXPECT_TRUE(clean) << text;
            continue;
        }
        EXPECT_FALSE(clean);
        EXPECT_NE(damage_lines(text).find(c.says), std::string::npos) << text;
        // Any other name, as the tools give to files of their own, asks for no section.
        if (wrxdump::FormOfPath(installed) == wrxdump::Form::Sectioned) {
            EXPECT_EQ(damage_lines(dump(file.path(), wrxdump::Form::Sectioned, nullptr, file.path())), "");
        }
    }
}

TEST(WrxDump, EntryChainThatLoopsIsReported)
{
    Bytes bytes = compile("section Version entries\n  A text=\"1\"\n  B text=\"2\"\n  C text=\"3\"\n");
    const DWORD first = u32(bytes, 8 + 32);
    put32(bytes, first + 16 + 12, first);   // B's next points back at A
    const TempFile file(bytes);
    bool clean = true;
    const std::string text = dump(file.path(), wrxdump::Form::Sectioned, &clean);
    EXPECT_FALSE(clean);
    EXPECT_NE(text.find("damage: entry chain loops back"), std::string::npos) << text;
}

}  // namespace
