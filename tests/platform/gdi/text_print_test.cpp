// Text in drvhost print documents through the recording graphics library: DrvTextOut with the
// glyphs at their advances and the font file as the engine hands it out, EngTextOut for a
// surface that does not hook text, and the document's font and text commands refused when wrong.
#include "support/fresh_state.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;
const std::string kSamples = std::string(VARNEL_SOURCE_DIR) + "/samples/print";
// The tests compare against the font files in this folder, so the same files have to be the ones
// the engine picks for these faces.
const std::string kLib = "/usr/share/fonts/truetype/liberation2/";

// A file that cannot be opened gives an empty string and no error, so callers notice it only
// through the comparison they make next.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Length and a 64-bit hash, xor then multiply per byte with wraparound. The result is compared as
// a string with the log's file= field, so the format and constants must match what the recording
// library writes.
std::string digest(const std::string& bytes) {
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char b[64];
    std::snprintf(b, sizeof b, "%zu:%016llx", bytes.size(), h);
    return b;
}

// Advances of the characters in design units and the em, as fontTools reads the file.
std::vector<long> advances(const std::string& file, const std::string& text, long& upem) {
    std::string out;
    // Both arguments stand in single quotes for the shell, so neither may hold an apostrophe. The
    // exit status is not checked: a script that prints nothing leaves the list empty and upem 0,
    // and the caller's size check stops the test before it divides by upem.
    testsupport::run_command("/usr/bin/python3 " + std::string(VARNEL_SOURCE_DIR) + "/tests/platform/fixtures/font_facts.py '" +
                             file + "' '" + text + "'", &out);
    std::istringstream in(out);
    std::vector<long> adv;
    upem = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string kind, p, key;
        long gid, a;
        // The second word is read only to step over it. A face line then gives the em as its third
        // word, a glyph line its advance as the fifth.
        ls >> kind >> p;
        if (kind == "face") ls >> upem;
        if (kind == "glyph" && ls >> key >> gid >> a) adv.push_back(a);
    }
    return adv;
}

class TextPrintTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        // A failed assertion here keeps the test body from running without a queue.
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Rec --driver-dir " + kBin + "/../recdrv --port file:" +
                                           dir_ + "/out.prn 2>/dev/null"), 0);
    }
    // Returns the exit status. The log is removed first, so text_calls sees this run alone. The
    // variables are set in the command itself and so reach only the child process.
    int print(const std::string& doc, const std::string& surface = "device") {
        std::remove((dir_ + "/calls.log").c_str());
        return testsupport::run_command("REC_DRV_SURFACE=" + surface + " REC_DRV_LOG=" + dir_ + "/calls.log " + kBin +
                                        "/drvhost print Rec " + doc + " 2>" + dir_ + "/err.txt", &out_);
    }
    std::vector<std::string> text_calls() const {
        std::vector<std::string> r;
        std::istringstream in(slurp(dir_ + "/calls.log"));
        for (std::string l; std::getline(in, l);) if (l.rfind("DrvTextOut", 0) == 0) r.push_back(l);
        return r;
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name) << text;
        return dir_ + "/" + name;
    }
    std::string dir_, out_;
};

// The leading space and the equals sign keep a name from matching the tail of a longer one. A
// missing field gives an empty string, and a value other than pos is cut at its first space.
std::string field(const std::string& call, const std::string& name) {
    const size_t at = call.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 2;
    const size_t end = call.find(" ", from);
    // Positions hold spaces: they run to the next field.
    if (name == "pos") return call.substr(from, call.find(" file=") - from);
    return call.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// Splits pairs at white space: "10,20 16,20" gives (10,20) and (16,20).
std::vector<std::pair<long, long>> positions(const std::string& call) {
    std::vector<std::pair<long, long>> r;
    std::istringstream in(field(call, "pos"));
    for (std::string t; in >> t;) { long x, y; std::sscanf(t.c_str(), "%ld,%ld", &x, &y); r.emplace_back(x, y); }
    return r;
}

}  // namespace

TEST_F(TextPrintTest, SampleTextBecomesDrvTextOutAtTheAdvances) {
    ASSERT_EQ(print(kSamples + "/text.txt"), 0) << slurp(dir_ + "/err.txt");
    const auto calls = text_calls();
    ASSERT_EQ(calls.size(), 3u);
    // The stub prints at 50 dpi: 12 points is an em of 8 pixels, 10 points 7, 14 points 10.
    struct Row { const char* text; std::string file; long em; bool up; };
    // The em is points * 50 / 72, rounded: 12 points give 8.33, so 8, and 14 give 9.72, so 10.
    const Row rows[] = {
        {"Hello, world", kLib + "LiberationSans-Regular.ttf", 8, false},
        {"Fixed pitch", kLib + "LiberationMono-Bold.ttf", 7, false},
        {"Upward", kLib + "LiberationSerif-Regular.ttf", 10, true},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.text);
        const std::string& call = calls[i];
        EXPECT_EQ(field(call, "file"), digest(slurp(row.file))) << "the file image is the font file";
        EXPECT_EQ(field(call, "type"), "8004") << "TrueType, em height";
        EXPECT_EQ(field(call, "codepage"), "1252");
        long upem = 0;
        const auto adv = advances(row.file, row.text, upem);
        const auto pos = positions(call);
        ASSERT_EQ(pos.size(), std::string(row.text).size());
        ASSERT_EQ(adv.size(), pos.size());
        // The last glyph's advance has no following position to show it, so the loop ends one
        // short.
        for (size_t k = 0; k + 1 < pos.size(); ++k) {
            // Each advance is rounded by itself, not the running sum. With an em of 8 and 2048
            // units, an advance of 1479 is 5.78 and steps 6; three of them cover 18 pixels, where
            // a rounded sum would give 17.
            const long step = std::lround(double(adv[k]) * row.em / upem);
            if (row.up) {
                EXPECT_EQ(pos[k + 1].first, pos[k].first);
                // Device y grows downwards, so upward text has falling y and the subtraction is
                // turned round.
                EXPECT_EQ(pos[k].second - pos[k + 1].second, step) << k;
            } else {
                EXPECT_EQ(pos[k + 1].first - pos[k].first, step) << k;
                EXPECT_EQ(pos[k + 1].second, pos[k].second);
            }
        }
    }
    EXPECT_EQ(field(calls[2], "brush"), "0000FF") << "text in the pen's colour";
    // Each font realised for the job is destroyed with the PDEV.
    const std::string log = slurp(dir_ + "/calls.log");
    size_t destroyed = 0;
    for (size_t at = log.find("DrvDestroyFont"); at != std::string::npos; at = log.find("DrvDestroyFont", at + 1)) ++destroyed;
    EXPECT_EQ(destroyed, 3u);
    // The last destruction is compared with the first DrvDisablePDEV, which covers the earlier
    // destructions too.
    EXPECT_LT(log.rfind("DrvDestroyFont"), log.find("DrvDisablePDEV"));
}

TEST_F(TextPrintTest, EngineDrawsTextForASurfaceThatDoesNotHookIt) {
    const std::string doc = write("t.txt", "page\nfont Arial 40\ntext 10 10 \"H\"\n");
    ASSERT_EQ(print(doc, "bitmap"), 0) << slurp(dir_ + "/err.txt");
    EXPECT_TRUE(text_calls().empty());
    const std::string all = slurp(dir_ + "/out.prn");
    const size_t p6 = all.find("P6\n");
    ASSERT_NE(p6, std::string::npos);
    // The pixels start right after the header's maximum value, four characters on from where
    // "255\n" is found.
    const size_t start = all.find("255\n", p6) + 4;
    long dark = 0;
    // Three bytes make a pixel and only the first is tested, which is enough for black on white.
    for (size_t i = start; i + 2 < all.size(); i += 3) dark += static_cast<unsigned char>(all[i]) < 128;
    EXPECT_GT(dark, 100) << "an H of 28 pixels";
    // Two half-page bands draw the same page.
    ASSERT_EQ(print(kSamples + "/text.txt", "bitmap"), 0);
    // Read before the next print, which writes to the same port file.
    const std::string whole = slurp(dir_ + "/out.prn");
    ASSERT_EQ(print(kSamples + "/text.txt", "band"), 0);
    EXPECT_TRUE(slurp(dir_ + "/out.prn") == whole) << "banded text differs from the whole page";
}

TEST_F(TextPrintTest, RefusesWrongFontAndTextLines) {
    // Besides missing, misspelt and out-of-range values, the list has nan and inf, which standard
    // floating-point parsing accepts as numbers, and a text line before any page.
    const char* bad[] = {
        "page\nfont Arial\n", "page\nfont Arial big\n", "page\nfont Arial 12 heavy\n", "page\nfont \"Arial 12\n",
        "page\nfont Arial 12 charset 300\n", "page\ntext 1 2 no quotes\n", "page\ntext 1 \"x\"\n", "text 1 2 \"x\"\n",
        "page\ntext 1 2 \"x\" spacing\n", "page\ntext 1 2 \"x\" spacing -1\n", "page\ntext 1 2 \"x\" spacing 1 box red\n",
        "page\nglyphs 1 2\n", "page\nglyphs 1 2 70000\n", "page\nglyphs 1 2 3.5\n", "page\nglyphs 1 2 nan\n",
        "page\ntext 1 2 \"x\" spacing nan\n", "page\ntext inf 2 \"x\"\n", "page\nfont Arial nan\n",
    };
    for (const char* doc : bad) {
        EXPECT_EQ(print(write("bad.txt", doc)), 1) << doc;
        // The message has to point at a line of the document; the exit status alone does not pass.
        EXPECT_NE(slurp(dir_ + "/err.txt").find("line "), std::string::npos) << doc;
    }
    // An unknown face still prints, in the fallback face.
    ASSERT_EQ(print(write("u.txt", "page\nfont \"No Such Face\" 12 italic angle 45\ntext 10 10 \"x\"\n")), 0);
    ASSERT_EQ(text_calls().size(), 1u);
    // field stops at the first space, so only the first word of the face name is compared.
    EXPECT_EQ(field(text_calls()[0], "font"), "Liberation");
}
