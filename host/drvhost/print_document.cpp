// Reads the page description of `drvhost print`, one command per line.
#include "print_document.h"
#include "print_pagelist.h"

#include "plat/codepage.h"
#include "plat/gdi.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace drvhost {

namespace {

// ASCII keywords of the description are matched through this, so command, colour and style words
// may be written in either case; file names, faces and texts are taken from the untouched words
// instead.
std::string lower(std::string s) {
    // The cast is needed because std::tolower is undefined for negative values, which the bytes of
    // a UTF-8 character are where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Millimetres and the other numbers of a page description are finite and at most 100 m: a page's device units
// (fine units at the highest resolution) then still fit a LONG, and "nan" or "1e300" is refused as no number.
constexpr double kMaxNumber = 100000;

// The whole word must be consumed, so "12" passes while "12mm" fails. v is written even when the
// answer is false, so callers must test the result before using it.
bool number(const std::string& w, double& v) {
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return !w.empty() && end && *end == 0 && std::isfinite(v) && std::fabs(v) <= kMaxNumber;
}

// The texts of a page description reach the driver as UTF-16: bytes that are no UTF-8 would arrive as characters
// nobody wrote.
bool utf8(const std::string& s) {
    // MultiByteToWideChar reports a length of zero as an error, so the empty string is accepted
    // before the call. With no output buffer the call only counts the units, and
    // MB_ERR_INVALID_CHARS makes it return 0 for malformed bytes.
    return s.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0) > 0;
}

bool color(const std::string& w, COLORREF& c) {
    static const struct { const char* name; COLORREF c; } kNames[] = {
        {"black", RGB(0, 0, 0)}, {"white", RGB(255, 255, 255)}, {"red", RGB(255, 0, 0)},
        {"green", RGB(0, 128, 0)}, {"blue", RGB(0, 0, 255)}, {"yellow", RGB(255, 255, 0)},
        {"cyan", RGB(0, 255, 255)}, {"magenta", RGB(255, 0, 255)}, {"gray", RGB(128, 128, 128)},
    };
    // Only the names are compared in lower case; the '#' form below is read from the original
    // word, since strtoul takes hexadecimal digits of either case.
    const std::string l = lower(w);
    for (const auto& n : kNames)
        if (l == n.name) { c = n.c; return true; }
    // The length test demands six characters after '#', so a short form such as "#F00" is refused
    // rather than read as a very dark blue.
    if (w.size() == 7 && w[0] == '#') {
        char* end = nullptr;
        const unsigned long v = std::strtoul(w.c_str() + 1, &end, 16);
        // COLORREF keeps red in its lowest byte while the text has it first, so the bytes are
        // picked apart and handed to RGB. "#FF8000" gives v = 0xFF8000, hence red 0xFF, green 0x80
        // and blue 0.
        if (end && *end == 0) { c = RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v)); return true; }
    }
    return false;
}

// font FACE SIZE [bold] [italic] [angle DEG] [charset N], the face quoted when it holds spaces.
bool parse_font(const std::string& raw, FontSpec& out) {
    std::string rest = raw.substr(raw.find_first_not_of(" \t"));
    // Drops the four letters of the command word itself. The caller comes here only when the first
    // word is "font" in some case, so the length is fixed.
    rest = rest.substr(4);
    // The line is collected in a fresh FontSpec and copied to out only at the end. A font line
    // therefore replaces the whole font: "bold" from an earlier line does not carry over, and a
    // refused line leaves out as it was.
    FontSpec f;
    const size_t s = rest.find_first_not_of(" \t");
    if (s == std::string::npos) return false;
    if (rest[s] == '"') {
        const size_t e = rest.find('"', s + 1);
        // An unclosed quote and an empty face "" are both refused.
        if (e == std::string::npos || e == s + 1) return false;
        f.face = rest.substr(s + 1, e - s - 1);
        rest = rest.substr(e + 1);
    } else {
        std::istringstream one(rest);
        one >> f.face;
        // s counts the blanks before the face, so s plus the face's length is where the size
        // begins. For " Arial 12 bold" s is 1 and the face has 5 letters, which leaves " 12 bold".
        rest = rest.substr(s + f.face.size());
    }
    std::istringstream ws(rest);
    std::vector<std::string> w;
    for (std::string t; ws >> t;) w.push_back(t);
    // The size is the one required word after the face, and must be above 0 and at most 1000
    // points.
    if (w.empty() || !number(w[0], f.size) || f.size <= 0 || f.size > 1000) return false;
    // Options may come in any order. One that takes a value advances i past it; a missing or
    // refused value ends in false, so no option is skipped silently.
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string k = lower(w[i]);
        if (k == "bold") f.bold = true;
        else if (k == "italic") f.italic = true;
        else if (k == "underline") f.underline = true;
        else if (k == "angle" && i + 1 < w.size() && number(w[i + 1], f.angle) && std::fabs(f.angle) <= 360) ++i;
        else if (k == "charset" && i + 1 < w.size()) {
            double cs;
            // The range is tested before the conversion to int, so the cast only sees values that
            // fit; the last comparison refuses fractions such as 1.5.
            if (!number(w[++i], cs) || cs < 0 || cs > 255 || cs != int(cs)) return false;
            f.charset = int(cs);
        } else return false;
    }
    out = f;
    return true;
}

}  // namespace

// The name between the first double quote of the line and the next one that is not escaped. Escapes let
// a name hold what a real application's document names hold: \" a quote, \\ a backslash, \r and \n
// line breaks, \xHH any byte.
bool unquote_name(const std::string& line, std::string* name, std::string* why) {
    const size_t q = line.find('"');
    if (q == std::string::npos) return *why = "document needs a quoted name", false;
    // Gives the digit's value, or -1 for a character that is no hexadecimal digit, which the \x
    // case tests before it computes the byte.
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = q + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Blanks may follow the closing quote, and so may '\r', which std::getline leaves at
            // the end of a line written with CR LF.
            if (line.find_first_not_of(" \t\r", i + 1) != std::string::npos)
                return *why = "document: text after the closing quote", false;
            // The caller has already checked the raw line, but \x can build any byte, so the
            // finished name is checked again. "\xC3\xA9" passes as one character, while "\xC3"
            // alone is refused. *name is assigned only after this test.
            if (!utf8(out)) return *why = "document: the name's \\x escapes make no UTF-8 text", false;
            *name = out;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the escaped character. A backslash that ends the line leaves the loop here
        // and is reported as a missing closing quote.
        if (++i == line.size()) break;
        switch (line[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'x': {
            // Both digits must exist before they are looked at; the bounds test comes first so
            // that line[i + 1] and line[i + 2] stay inside the string.
            if (i + 2 >= line.size() || hex(line[i + 1]) < 0 || hex(line[i + 2]) < 0)
                return *why = "document: \\x needs two hexadecimal digits", false;
            // "\x41" becomes 4 * 16 + 1 = 65, the letter A. The i += 2 that follows leaves i on
            // the second digit, and the loop's own ++i moves past it.
            out += char(hex(line[i + 1]) * 16 + hex(line[i + 2]));
            i += 2;
            break;
        }
        default: return *why = std::string("document: unknown escape \\") + line[i], false;
        }
    }
    return *why = "document: the name has no closing quote", false;
}

int paper_number(const std::string& name) {
    static const struct { const char* name; int n; } kPapers[] = {
        {"letter", DMPAPER_LETTER}, {"legal", DMPAPER_LEGAL}, {"a3", DMPAPER_A3}, {"a4", DMPAPER_A4},
        {"a5", DMPAPER_A5}, {"b4", DMPAPER_B4}, {"b5", DMPAPER_B5},
    };
    const std::string l = lower(name);
    for (const auto& p : kPapers)
        if (l == p.name) return p.n;
    double v;
    // The number may be any whole value from 1 to 32767, not just the papers named above, so that
    // a driver's own forms can be asked for. The upper bound matches the signed 16-bit dmPaperSize
    // of a DEVMODE, and it is tested before the conversion to int.
    return number(name, v) && v >= 1 && v <= 32767 && v == int(v) ? int(v) : 0;
}

namespace {

// `escape CODE [HEX BYTES] [out N]`: the input bytes and, with `out`, the output size the driver is given.
bool parse_escape(const std::vector<std::string>& w, Item& it) {
    if (w.size() < 2) return false;
    char* end = nullptr;
    // Base 0 lets the code be written as decimal or, with 0x in front, as hexadecimal. The input
    // bytes further down are read in base 16 with or without a prefix.
    it.escape = ULONG(std::strtoul(w[1].c_str(), &end, 0));
    if (!end || *end) return false;
    size_t last = w.size();
    // The shortest line with an output size is "escape CODE out N", four words, so the "out"
    // looked at here is never the code itself.
    if (last >= 4 && lower(w[last - 2]) == "out") {
        const unsigned long n = std::strtoul(w[last - 1].c_str(), &end, 0);
        // The output size is capped at 1048576 bytes.
        if (!end || *end || n > (1ul << 20)) return false;
        it.escapeOut = long(n);
        // Takes "out N" off the end so that the byte loop does not see it. In "escape 5 01 02 out
        // 64" last falls from 6 to 4, and only 01 and 02 become data.
        last -= 2;
    }
    for (size_t i = 2; i < last; ++i) {
        const unsigned long b = std::strtoul(w[i].c_str(), &end, 16);
        if (!end || *end || b > 255) return false;
        it.data.push_back(BYTE(b));
    }
    it.kind = Item::Escape;
    return true;
}

}  // namespace

// Reads the text in one pass. State commands (pen, brush, clip, font, fill, mix, background) only
// change the locals below, and each drawing command copies what it needs of them into an Item on
// the last page, so a later change of state never alters an earlier item. The first refused line
// ends the reading; doc then still holds what was read before it, so a caller must not use it
// after false.
bool parse_document(const std::string& text, const std::string& baseDir, Document& doc, std::string* err) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    PenSpec pen;
    BrushSpec brush;
    ClipSpec clip;
    FontSpec font;
    bool winding = false;
    int mix = 13;
    bool transparent = false;
    // Formats the message with the current line number and returns false, so that every refusal
    // can be written as "return bad(...)". err may be null.
    auto bad = [&](const std::string& why) {
        if (err) *err = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // An absolute path is kept as it stands; any other is placed under baseDir. An empty name
    // stays empty instead of turning into the directory.
    auto path_of = [&](const std::string& f) { return f.empty() || f[0] == '/' ? f : baseDir + "/" + f; };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment is a '#' standing alone as a word; "#RRGGBB" is a colour.
        for (size_t hash = raw.find('#'); hash != std::string::npos; hash = raw.find('#', hash + 1)) {
            const bool alone = (hash == 0 || std::isspace(static_cast<unsigned char>(raw[hash - 1]))) &&
                               (hash + 1 == raw.size() || std::isspace(static_cast<unsigned char>(raw[hash + 1])));
            if (alone) { raw.erase(hash); break; }
        }
        // This runs after the comment was cut off, so bytes inside a comment are not judged, while
        // everything the commands below can read is.
        if (!utf8(raw)) return bad("not UTF-8 text");
        std::istringstream ls(raw);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty()) continue;
        const std::string cmd = lower(w[0]);
        std::vector<double> nums;
        // Fills nums with the words from the given index on. It reads w by reference, so the image
        // and polygon branches can first trim w and then call it on what is left.
        auto numbers = [&](size_t from) {
            nums.clear();
            for (size_t i = from; i < w.size(); ++i) {
                double v;
                if (!number(w[i], v)) return false;
                nums.push_back(v);
            }
            return true;
        };
        if (cmd == "document") {
            std::string why;
            if (!unquote_name(raw, &doc.name, &why)) return bad(why);
        } else if (cmd == "paper") {
            // Before the first page it is the document's; inside a page it resets the DC for that page.
            int& paper = doc.pages.empty() ? doc.paper : doc.pages.back().paper;
            // The assignment inside the test stores the number and refuses 0, which paper_number
            // returns for an unknown paper.
            if (w.size() != 2 || !(paper = paper_number(w[1]))) return bad("unknown paper");
        } else if (cmd == "orientation") {
            int& orientation = doc.pages.empty() ? doc.orientation : doc.pages.back().orientation;
            const std::string o = w.size() == 2 ? lower(w[1]) : "";
            if (o == "portrait") orientation = DMORIENT_PORTRAIT;
            else if (o == "landscape") orientation = DMORIENT_LANDSCAPE;
            else return bad("orientation is portrait or landscape");
        } else if (cmd == "escape") {
            Item it;
            it.line = lineNo;
            // The item is complete before it is filed: into startEscapes while there is no page,
            // into endEscapes after "end", and otherwise among the current page's items, where it
            // keeps its place between the drawing commands.
            if (!parse_escape(w, it)) return bad("escape CODE [HEX BYTES] [out N]");
            if (doc.pages.empty()) doc.startEscapes.push_back(std::move(it));
            else if (doc.ended) doc.endEscapes.push_back(std::move(it));
            else doc.pages.back().items.push_back(std::move(it));
        } else if (cmd == "pagelist") {
            // The per-page list goes to the renderer at StartDoc, as the library sends the user's list.
            if (w.size() != 2 || !doc.pages.empty()) return bad("pagelist FILE comes before the first page");
            Item it;
            it.line = lineNo;
            it.kind = Item::Escape;
            it.escape = 0x2000A;
            std::string why;
            // The file's content becomes the input data of an ordinary start escape, so it is sent
            // in its place among the other escape lines before the first page.
            if (!read_page_list(path_of(w[1]), &it.data, &why)) return bad(why);
            doc.startEscapes.push_back(std::move(it));
        } else if (doc.ended) {
            return bad("only escape lines follow 'end'");
        } else if (cmd == "end") {
            if (w.size() != 1 || doc.pages.empty()) return bad("end takes nothing and follows a page");
            doc.ended = true;
        } else if (cmd == "page") {
            if (w.size() != 1) return bad("page takes nothing");
            doc.pages.emplace_back();
            // Each page starts from the defaults, as nothing of the previous page's state is meant
            // to reach it. A new state variable must be reset here as well as declared above the
            // loop.
            pen = PenSpec{};
            brush = BrushSpec{};
            clip = ClipSpec{};
            winding = false;
            mix = 13;
            transparent = false;
            font = FontSpec{};
        } else if (cmd == "font") {
            if (!parse_font(raw, font))
                return bad("font FACE SIZE [bold] [italic] [underline] [angle DEG] [charset N]; a face with spaces is quoted");
        } else if (cmd == "pen") {
            // The whole pen is reset, its colour included, so text that follows "pen none" has the
            // default black until another pen is set.
            if (w.size() == 2 && lower(w[1]) == "none") { pen = PenSpec{}; pen.none = true; continue; }
            static const char* const kStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};
            double width;
            if (w.size() < 3 || w.size() > 4 || !number(w[1], width) || width < 0 || !color(w[2], pen.color))
                return bad("pen WIDTH COLOR [STYLE] or pen none");
            // -1 marks a style not found yet. Without a fourth word the loop stops at its first
            // turn with 0, solid; "pen 0.5 red dot" stops at 2.
            pen.style = -1;
            for (int i = 0; i < 5; ++i)
                if (w.size() == 3 || lower(w[3]) == kStyles[i]) { pen.style = i; break; }
            if (pen.style < 0) return bad("pen styles: solid, dash, dot, dashdot, dashdotdot");
            pen.none = false;
            pen.width = width;
        } else if (cmd == "brush") {
            const std::string k = w.size() > 1 ? lower(w[1]) : "";
            if (w.size() == 2 && k == "none") { brush = BrushSpec{}; brush.kind = BrushSpec::None; continue; }
            if (k == "hatch") {
                static const char* const kHatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
                BrushSpec b;
                b.kind = BrushSpec::Hatch;
                bool found = false;
                // With fewer than four words the loop does not run, found stays false, and the
                // test below ends before it reads w[3].
                for (ULONG i = 0; i < 6 && w.size() >= 4; ++i)
                    if (lower(w[2]) == kHatches[i]) { b.hatch = i; found = true; }
                if (!found || w.size() > 5 || !color(w[3], b.color) || (w.size() == 5 && !color(w[4], b.back)))
                    return bad("brush hatch STYLE COLOR [BACKGROUND]");
                brush = b;
                continue;
            }
            if (k == "pattern") {
                if (w.size() != 3) return bad("brush pattern FILE");
                brush = BrushSpec{};
                brush.kind = BrushSpec::Pattern;
                brush.file = path_of(w[2]);
                continue;
            }
            // A single colour word makes a solid brush, the default kind of BrushSpec, and drops
            // any hatch or pattern set before.
            BrushSpec b;
            if (w.size() != 2 || !color(w[1], b.color)) return bad("brush COLOR, brush hatch ..., brush pattern FILE or brush none");
            brush = b;
        } else if (cmd == "mix") {
            // The binary raster operations R2_BLACK (1) to R2_WHITE (16), by their names.
            static const char* const kMixes[] = {"black", "notmergepen", "masknotpen", "notcopypen", "maskpennot",
                                                 "not", "xorpen", "notmaskpen", "maskpen", "notxorpen", "nop",
                                                 "mergenotpen", "copypen", "mergepennot", "mergepen", "white"};
            int found = 0;
            // The table is in the order of the R2_ codes, which start at 1, so the code is the
            // index plus one: "copypen" is at index 12 and gives 13, the same as the default.
            for (int i = 0; i < 16 && w.size() == 2; ++i)
                if (lower(w[1]) == kMixes[i]) found = i + 1;
            if (!found) return bad("mix black, notmergepen, masknotpen, notcopypen, maskpennot, not, xorpen, notmaskpen, "
                                   "maskpen, notxorpen, nop, mergenotpen, copypen, mergepennot, mergepen or white");
            mix = found;
        } else if (cmd == "background") {
            const std::string m = w.size() == 2 ? lower(w[1]) : "";
            if (m != "transparent" && m != "opaque") return bad("background transparent or background opaque");
            transparent = m == "transparent";
        } else if (cmd == "fill") {
            const std::string m = w.size() == 2 ? lower(w[1]) : "";
            if (m != "alternate" && m != "winding") return bad("fill alternate or fill winding");
            winding = m == "winding";
        } else if (cmd == "clip") {
            const std::string k = w.size() > 1 ? lower(w[1]) : "";
            // Built apart and assigned at the end. For "clip none" it stays as constructed, which
            // is the empty clip.
            ClipSpec c;
            if (k == "none") {
                if (w.size() != 2) return bad("clip none takes nothing");
            } else if (k == "rect") {
                if (!numbers(2) || nums.size() != 4) return bad("clip rect X1 Y1 X2 Y2");
                c.kind = ClipSpec::Rect;
                c.pts = nums;
            } else if (k == "polygon") {
                if (!numbers(2) || nums.size() < 6 || nums.size() % 2) return bad("clip polygon needs three or more points");
                c.kind = ClipSpec::Path;
                c.pts = nums;
                // The clip keeps the fill mode in force at this line. A "fill" that comes later
                // changes the shapes after it but not this clip; the clip line has to be repeated.
                c.winding = winding;
            } else {
                return bad("clip none, clip rect or clip polygon");
            }
            clip = c;
        } else {
            if (doc.pages.empty()) return bad("'" + w[0] + "' before the first page");
            Item it;
            // Takes the state as it stands now. The font is left out here and copied only by the
            // glyphs and text branches.
            it.pen = pen;
            it.brush = brush;
            it.clip = clip;
            it.winding = winding;
            it.mix = mix;
            it.transparent = transparent;
            it.line = lineNo;
            if (cmd == "glyphs") {
                // Glyph indices of the font in force, as an application hands them to ExtTextOut.
                double x, y;
                if (w.size() < 4 || !number(w[1], x) || !number(w[2], y)) return bad("glyphs X Y INDEX [INDEX ...]");
                std::u16string units;
                for (size_t k = 3; k < w.size(); ++k) {
                    double g;
                    // The range test comes before the cast to LONG, and the comparison refuses
                    // fractions, so each index fits one char16_t below.
                    if (!number(w[k], g) || g < 0 || g > 65535 || g != double(LONG(g)))
                        return bad("glyphs X Y INDEX [INDEX ...]: indices from 0 to 65535");
                    units += char16_t(LONG(g));
                }
                it.kind = Item::Text;
                it.pts = {x, y};
                it.font = font;
                it.glyphIndices = true;
                it.glyphUnits = units;
                doc.pages.back().items.push_back(std::move(it));
                continue;
            }
            if (cmd == "text") {
                // The text runs from the first quote to the last one on the line, so quotes inside
                // it need no escape: text 10 20 "say "hi"" draws say "hi". Unlike the document
                // name, backslashes are kept as they are.
                const size_t q1 = raw.find('"'), q2 = raw.rfind('"');
                std::istringstream head(q1 == std::string::npos ? raw : raw.substr(0, q1));
                std::string word;
                double x, y;
                std::string wx, wy;
                head >> word >> wx >> wy;
                // The final read must fail: a further word between Y and the opening quote makes
                // the line wrong.
                if (q1 == std::string::npos || q2 == q1 || !number(wx, x) || !number(wy, y) || (head >> word))
                    return bad("text X Y \"TEXT\" [box COLOR]");
                std::istringstream tail(raw.substr(q2 + 1));
                std::vector<std::string> tw;
                for (std::string t; tail >> t;) tw.push_back(t);
                size_t k = 0;
                if (k < tw.size() && lower(tw[k]) == "box") {
                    if (k + 1 >= tw.size() || !color(tw[k + 1], it.textBoxColor)) return bad("text X Y \"TEXT\" [box COLOR]");
                    it.textBox = true;
                    k += 2;
                }
                // "box" is looked for first, so when both are given the box has to come before the
                // spacing.
                if (k < tw.size() && lower(tw[k]) == "spacing") {
                    for (++k; k < tw.size(); ++k) {
                        double mm;
                        // Stops at the first word that is no valid distance. Since k then is not
                        // at the end, the test after this block refuses the line.
                        if (!number(tw[k], mm) || mm < 0 || mm > 1000) break;
                        it.spacing.push_back(mm);
                    }
                    if (it.spacing.empty()) return bad("text ... spacing MM [MM ...]: millimetres from 0 to 1000");
                }
                if (k != tw.size()) return bad("text X Y \"TEXT\" [box COLOR] [spacing MM [MM ...]]");
                it.kind = Item::Text;
                it.pts = {x, y};
                it.font = font;
                it.text = raw.substr(q1 + 1, q2 - q1 - 1);
                doc.pages.back().items.push_back(std::move(it));
                continue;
            }
            if (cmd == "image") {
                // Options follow the rectangle; negative sizes turn the picture around.
                static const struct { const char* name; ULONG rop; } kRops[] = {
                    {"srccopy", 0xCC}, {"srcpaint", 0xEE}, {"srcand", 0x88}, {"srcinvert", 0x66}, {"srcerase", 0x44},
                    {"notsrccopy", 0x33}, {"notsrcerase", 0x11}, {"mergecopy", 0xC0}, {"mergepaint", 0xBB},
                    {"patcopy", 0xF0}, {"patpaint", 0xFB}, {"patinvert", 0x5A}, {"dstinvert", 0x55},
                    {"blackness", 0x00}, {"whiteness", 0xFF}};
                // The first six words are the command, the file and the rectangle; the rest are
                // options. The min keeps the iterators inside w when the line is shorter, and the
                // size test below then refuses it.
                std::vector<std::string> rect(w.begin(), w.begin() + std::min<size_t>(w.size(), 6));
                std::vector<std::string> opts(w.begin() + long(rect.size()), w.end());
                // After the swap w holds just those six words, so numbers(2) reads exactly the
                // four values of the rectangle and does not trip over option names.
                std::swap(w, rect);
                if (w.size() != 6 || !numbers(2) || nums[2] == 0 || nums[3] == 0)
                    return bad("image FILE X Y WIDTH HEIGHT [rop NAME] [depth N] [bottomup] [mask FILE]");
                for (size_t i = 0; i < opts.size(); ++i) {
                    const std::string o = lower(opts[i]);
                    // An option that lacks its value matches none of the branches that need one
                    // and ends in the general options message.
                    const bool hasValue = i + 1 < opts.size();
                    if (o == "bottomup") {
                        it.bottomUp = true;
                    } else if (o == "rop" && hasValue) {
                        const std::string name = lower(opts[++i]);
                        bool found = false;
                        for (const auto& r : kRops)
                            if (name == r.name) it.rop = r.rop, found = true;
                        if (!found) return bad("image rop: srccopy, srcpaint, srcand, srcinvert, srcerase, notsrccopy, "
                                               "notsrcerase, mergecopy, mergepaint, patcopy, patpaint, patinvert, "
                                               "dstinvert, blackness or whiteness");
                    } else if (o == "depth" && hasValue) {
                        const std::string d = opts[++i];
                        if (d != "1" && d != "4" && d != "8" && d != "16" && d != "24" && d != "32")
                            return bad("image depth is 1, 4, 8, 16, 24 or 32");
                        it.depth = std::atoi(d.c_str());
                    } else if (o == "mask" && hasValue) {
                        it.mask = path_of(opts[++i]);
                    } else {
                        return bad("image options: rop NAME, depth N, bottomup, mask FILE");
                    }
                }
                it.kind = Item::Image;
                it.file = path_of(w[1]);
                it.pts = nums;
            } else if (cmd == "gradient") {
                // Vertices as X Y COLOR; a rectangle's colours run across it, or down with the word "vertical".
                const std::string k = w.size() > 1 ? lower(w[1]) : "";
                const size_t n = k == "triangle" ? 3 : k == "rect" ? 2 : 0;
                bool vertical = false;
                // The ninth word is removed once it is recognised, so the count below is the same
                // with and without "vertical".
                if (k == "rect" && w.size() == 9 && lower(w[8]) == "vertical") vertical = true, w.pop_back();
                if (!n || w.size() != 2 + 3 * n) return bad("gradient rect X1 Y1 COLOR X2 Y2 COLOR [vertical] or "
                                                            "gradient triangle X Y COLOR X Y COLOR X Y COLOR");
                for (size_t v = 0; v < n; ++v) {
                    double x, y;
                    COLORREF c;
                    if (!number(w[2 + 3 * v], x) || !number(w[3 + 3 * v], y) || !color(w[4 + 3 * v], c))
                        return bad("gradient vertices are X Y COLOR");
                    it.pts.push_back(x);
                    it.pts.push_back(y);
                    it.colors.push_back(c);
                }
                it.kind = Item::Gradient;
                it.gradientMode = n == 3 ? GRADIENT_FILL_TRIANGLE : vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;
            } else {
                // A polygon's figures are parted by "/": the later ones make holes or islands in the first.
                if (cmd == "polygon") {
                    std::vector<std::string> kept{w[0]};
                    for (size_t i = 1; i < w.size(); ++i) {
                        if (w[i] != "/") { kept.push_back(w[i]); continue; }
                        // kept[0] is the command word, so this is the number of coordinates so far
                        // and also the index in pts where the next figure starts. In "polygon 0 0
                        // 9 0 0 9 / 2 2 4 2 2 4" it is 6 at the slash, and figures becomes {6}.
                        const size_t at = kept.size() - 1;
                        if (at == 0 || at % 2 || (it.figures.empty() ? at : at - it.figures.back()) < 6)
                            return bad("each polygon figure needs three or more points");
                        it.figures.push_back(at);
                    }
                    // The last figure is closed by the end of the line, not by a slash, so its
                    // size is checked here; a trailing "/" leaves it with 0 coordinates and is
                    // refused.
                    if (!it.figures.empty() && kept.size() - 1 - it.figures.back() < 6)
                        return bad("each polygon figure needs three or more points");
                    w = kept;
                }
                if (!numbers(1)) return bad("coordinates are numbers from -100000 to 100000 (millimetres)");
                const size_t n = nums.size();
                if (cmd == "line" && n == 4) it.kind = Item::Line;
                else if (cmd == "rect" && n == 4) it.kind = Item::Rect;
                else if (cmd == "ellipse" && n == 4) it.kind = Item::Ellipse;
                else if (cmd == "polygon" && n >= 6 && n % 2 == 0) it.kind = Item::Polygon;
                else if (cmd == "polyline" && n >= 4 && n % 2 == 0) it.kind = Item::Polyline;
                else if (cmd == "bezier" && n >= 8 && (n - 2) % 6 == 0) it.kind = Item::Bezier;
                else return bad("unknown command or wrong number of coordinates: " + w[0]);
                it.pts = nums;
            }
            doc.pages.back().items.push_back(std::move(it));
        }
    }
    // Checked once all lines are read, so the message carries the number of the last line, or 0
    // for an empty text.
    if (doc.pages.empty()) return bad("the document has no page");
    return true;
}

}  // namespace drvhost
