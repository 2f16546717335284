// Reads a print job byte by byte: PJL lines, stream headers, then the tagged operator stream,
// checking each operator's context, attributes and embedded data as the format states them.
#include "pxl_check.h"
#include "pxl_jpeg.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace pclxl {

namespace {

// ---- values --------------------------------------------------------------------------------------

std::string num_text(double v) {
    char b[32];
    // Whole numbers print without a decimal point and the rest in %g form, so 300.0 gives "300"
    // and 0.5 gives "0.5". The 1e15 bound keeps the %.0f form to at most 15 digits and a sign,
    // well inside the buffer.
    if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(b, sizeof b, "%.0f", v);
    else std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Gives the name of an enumeration value for the trace, or the plain value text when there is
// none. Only non-negative whole scalars can index the name table, so arrays, points, boxes, reals
// and negative or fractional numbers fall back to v.text().
std::string enum_text(const AttrRow* a, const Value& v) {
    if (!a || (v.tag & 0xF8) != Scalar || v.nums.empty() || v.tag == (unsigned(Scalar) | unsigned(R32))) return v.text();
    const double d = v.nums[0];
    if (d < 0 || d != std::floor(d)) return v.text();
    const unsigned u = unsigned(d);
    // An empty table entry marks a gap, and an entry that reads "0" is treated as no name. Both go
    // on to extra_enum_name and, if that has nothing either, to the number itself.
    if (a->enumNames && int(u) < a->enumCount && a->enumNames[u][0] && std::strcmp(a->enumNames[u], "0"))
        return a->enumNames[u];
    if (const char* n = extra_enum_name(a->name, u)) return n;
    return v.text();
}

// ---- attribute rules -----------------------------------------------------------------------------

struct Alt { std::vector<std::string> req, opt; };
// One requirement of an operator, met by exactly one of its alternatives, or by none when it is
// optional. Each alternative needs at least one name in req, since the messages in attributes()
// quote req[0].
struct Item { bool optional = false; std::vector<Alt> alts; };
// A parsed rule text. With any set, every attribute is let through the membership test; otherwise
// allowed holds all names from all alternatives, required and optional, so that test is a single
// lookup.
struct Rule { bool any = false; std::vector<Item> items; std::set<std::string> allowed; };

// Splits at sep only outside braces and brackets, so a nested group stays in one piece. Empty
// pieces are dropped: repeated separators do no harm, and callers may use front() on a piece
// without testing it first.
std::vector<std::string> split_top(const std::string& s, char sep) {
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (char c : s) {
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        if (c == sep && depth == 0) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Rule grammar: spaces part the items, '|' parts alternatives, [..] marks something optional and
// {..} groups names that belong together. "A [B] {C D [E]}|F" gives a required A, an optional B,
// and then either C with D and perhaps E, or F alone.
Rule parse_rule(const char* text) {
    Rule r;
    if (!std::strcmp(text, "*")) { r.any = true; return r; }
    for (std::string item : split_top(text, ' ')) {
        Item it;
        // The brackets are cut off by position, so an optional item must close its bracket as its
        // very last character: write "[A|B]" for an optional choice.
        if (item.front() == '[') { it.optional = true; item = item.substr(1, item.size() - 2); }
        for (std::string alt : split_top(item, '|')) {
            Alt a;
            if (alt.front() == '{') alt = alt.substr(1, alt.size() - 2);
            for (std::string m : split_top(alt, ' ')) {
                if (m.front() == '[') a.opt.push_back(m.substr(1, m.size() - 2));
                else a.req.push_back(m);
            }
            for (auto& m : a.req) r.allowed.insert(m);
            for (auto& m : a.opt) r.allowed.insert(m);
            it.alts.push_back(a);
        }
        r.items.push_back(it);
    }
    return r;
}

// Parses an operator's rule on first use and keeps it by tag for all checkers. std::map nodes stay
// where they are when others are added, so the returned reference remains valid.
const Rule& rule_of(const OpRow* op) {
    static std::map<uint8_t, Rule> cache;
    auto it = cache.find(op->tag);
    if (it == cache.end()) it = cache.emplace(op->tag, parse_rule(op->rule)).first;
    return it->second;
}

// Builds the type word for a value tag and looks for it among the words the attribute allows. The
// low three bits pick the element and the upper five the form, so an array of the element at index
// 1 becomes "us_array". The order of elems must therefore follow the element codes.
bool accepts(const AttrRow* a, uint8_t tag) {
    static const char* const elems[] = {"ub", "us", "ul", "ss", "sl", "r"};
    const int e = tag & 7;
    if (e > 5) return false;
    std::string want = elems[e];
    switch (tag & 0xF8) {
    case Array: want += "_array"; break;
    case XY: want += "_xy"; break;
    case Box: want += "_box"; break;
    default: break;
    }
    for (const std::string& t : split_top(a->types, ' '))
        if (t == want) return true;
    return false;
}

// ---- the checker ---------------------------------------------------------------------------------

struct Fault { Finding f; };

// A bound in bytes, not in rows: 16 x 1,048,576 = 16,777,216. It limits the pixel data kept for
// one block, the RLE expansion buffer, and what the JPEG decoder is asked to produce.
constexpr uint64_t kMaxKeptRows = 16u << 20;

// Walks one input from front to back with a single cursor and writes into the caller's report. The
// first error is thrown as a Fault and ends the walk, while warnings are only collected. State is
// not reset between runs, so each object serves one call of run() or run_stream().
class Checker {
public:
    Checker(const uint8_t* p, size_t n, Report& r) : p_(p), n_(n), r_(r) {}

    void run() {
        try {
            job();
        } catch (const Fault& f) {
            // Trace lines, operators and warnings gathered before the fault stay in the report, so
            // a reader can see how far the job got.
            r_.ok = false;
            r_.error = f.f;
        }
    }

    // A user stream runs inside the session, with the data source open and, when it runs on a
    // page, a current point and patterns that only the caller knows.
    void run_stream(bool inPage) {
        // Must be set before stream() runs, which uses it to start with the session and data
        // source already open. It also lets tokens() accept an end without a closed session, and
        // stops semantics() from refusing pattern ids that it has not seen defined.
        embedded_ = true;
        inPage_ = inPage;
        try {
            // stream() reads its binding byte without a length test of its own, so an empty input
            // has to be turned away here.
            if (!n_) fail(0, "UnsupportedBinding", "empty stream");
            stream();
        } catch (const Fault& f) {
            r_.ok = false;
            r_.error = f.f;
        }
    }

private:
    // Borrowed from the caller and not copied; the buffer must outlive the checker.
    const uint8_t* p_;
    size_t n_;
    // The next unread byte. It must never pass n_: the bounds tests compute n_ - pos_ in unsigned
    // arithmetic, which would wrap to a huge number and let reads run on.
    size_t pos_ = 0;
    Report& r_;
    bool embedded_ = false, inPage_ = false;

    // Stream state.
    bool le_ = true;
    int major_ = 0, minor_ = 0;
    // dataLE_ is the byte order of the open data source and is separate from le_, the order of the
    // stream's own tags and values. The two may differ, so scan-line data is read with dataLE_ and
    // block lengths with le_.
    bool session_ = false, page_ = false, source_ = false, dataLE_ = true;
    // Set between a begin operator and its end operator. While it is not None, context() admits
    // only the operators that belong to that same state.
    ReadState rs_ = ReadState::None;
    // The part of a graphics state that later checks need. Color space 0 means that none was set,
    // and zero paletteEntries means that there is no palette.
    struct Gs { int colorSpace = 0; int paletteEntries = 0; int paletteComponents = 0; bool font = false; };
    // Session resources by name: downloaded fonts and user streams (with their bytes so far).
    std::set<std::string> fonts_;
    std::map<std::string, std::string> streams_;
    std::string defining_;          // the stream or font being read
    bool cursor_ = false;           // the page has a current point
    // Raster patterns by id with their persistence (0 temporary, 1 page, 2 session).
    std::map<int, int> patterns_;
    // Held from the start of a pattern to its end, because the pattern is entered in patterns_
    // only once all its rows have arrived.
    int patternId_ = 0, patternLife_ = 0;
    int clipMode_ = 0;              // of the current graphics state: 0 non-zero winding, 1 even-odd
    // The last element is the current state. gs() supplies a default one when the stack is empty.
    std::vector<Gs> gs_;
    // Progress through the image or pattern being read. next is the row the following block must
    // start with; the size of seed is the unpadded byte length of a row, and its content is the
    // row that delta compression builds on.
    struct Raster {
        unsigned width = 0, height = 0, bits = 0, components = 0, next = 0;
        bool indexed = false;
        std::vector<uint8_t> seed;
    } raster_;

    // Does not return, and callers count on that: many of them read bytes or follow a pointer
    // right after the test that calls it. The offset is counted from the start of the whole input,
    // not from the current block.
    [[noreturn]] void fail(size_t at, const char* name, const std::string& detail) {
        throw Fault{Finding{at, name, detail}};
    }
    void warn(size_t at, const char* name, const std::string& detail) {
        r_.warnings.push_back(Finding{at, name, detail});
    }
    // Compares at the cursor without moving it, and is false when fewer bytes are left than the
    // text has.
    bool at(const char* s) const {
        const size_t k = std::strlen(s);
        return n_ - pos_ >= k && !std::memcmp(p_ + pos_, s, k);
    }

    // ---- job level -------------------------------------------------------------------------------

    static constexpr const char* kUel = "\x1B%-12345X";

    // The PJL frame: lines only after a UEL, a language entered before its stream, each JOB ended by an EOJ.
    bool uelSeen_ = false;
    // Cleared by a UEL and set by any PJL line. It catches a stream header that follows PJL
    // directly; a stream entered through ENTER LANGUAGE is started by pjl_line() itself and does
    // not meet this test.
    bool pjlSinceUel_ = false;
    std::vector<size_t> openJobs_;   // offsets of the JOB lines not yet ended

    // Each pass handles one UEL, one PJL line, one stream or one filler byte, and all of these
    // move pos_ forward or fail, so the loop ends. A stream without any PJL before it is accepted,
    // even when no UEL came first.
    void job() {
        while (pos_ < n_) {
            // The sequence is 9 bytes long: the escape and the eight characters of "%-12345X".
            // Open JOB lines are deliberately left alone, as a JOB spans the UELs that surround
            // its streams.
            if (at(kUel)) { r_.trace.push_back("UEL"); pos_ += 9; uelSeen_ = true; pjlSinceUel_ = false; continue; }
            if (at("@PJL")) {
                if (!uelSeen_) fail(pos_, "MissingUEL", "a PJL line before the job's UEL");
                pjl_line();
                continue;
            }
            if (at(") HP-PCL XL") || at("( HP-PCL XL")) {
                if (pjlSinceUel_) fail(pos_, "MissingEnterLanguage", "a stream after PJL lines without ENTER LANGUAGE");
                stream();
                continue;
            }
            const uint8_t b = p_[pos_];
            // Line ends and form feeds between jobs carry nothing.
            if (b == '\r' || b == '\n' || b == '\f' || b == ' ' || b == '\t') { ++pos_; continue; }
            fail(pos_, "IllegalTag", "expected a UEL, a PJL line or a stream header, found byte " + hex(b));
        }
        // JOB lines nest as a stack, so with several left open the one reported is the last that
        // was begun.
        if (!openJobs_.empty()) fail(openJobs_.back(), "MissingEOJ", "a JOB that no EOJ ends");
    }

    // The command word of a PJL line: the first word after "@PJL", upper-cased.
    static std::string pjl_command(const std::string& line) {
        // Skips the four characters of "@PJL", which the caller has already matched. "@PJL set
        // RESOLUTION=600" gives "SET", and '=' also ends the word.
        size_t i = 4;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::string w;
        for (; i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '='; ++i)
            w += char(std::toupper(static_cast<unsigned char>(line[i])));
        return w;
    }

    static std::string hex(unsigned v) { char b[16]; std::snprintf(b, sizeof b, "0x%02X", v); return b; }

    // Reads one line up to its line feed, records it, and keeps track of JOB and EOJ. When the
    // line enters the language, the stream behind it is checked from here too, so this call can
    // consume far more than a line.
    void pjl_line() {
        const size_t start = pos_;
        size_t e = pos_;
        // An escape is among the refused control bytes, so a UEL that arrives before the line feed
        // is reported at its own offset and not swallowed as text.
        while (e < n_ && p_[e] != '\n') {
            const uint8_t b = p_[e];
            if (b < 0x20 && b != '\t' && b != '\v' && b != '\f' && b != '\r')
                fail(e, "IllegalTag", "control byte " + hex(b) + " inside a PJL line");
            ++e;
        }
        if (e >= n_) fail(start, "MissingData", "PJL line without a line feed");
        std::string line(reinterpret_cast<const char*>(p_ + start), e - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        // Moved past the line feed before anything else is decided, because stream() starts
        // reading at pos_.
        pos_ = e + 1;
        r_.pjl.push_back(line);
        r_.trace.push_back("PJL " + line);
        pjlSinceUel_ = true;
        const std::string command = pjl_command(line);
        // A remark or an echo is free text; elsewhere a quote opens a string that the line must close.
        if (command != "COMMENT" && command != "ECHO" && std::count(line.begin(), line.end(), '"') % 2 != 0)
            fail(start, "UnclosedString", "a quoted string that its line does not close");
        if (command == "JOB") openJobs_.push_back(start);
        if (command == "EOJ") {
            if (openJobs_.empty()) warn(start, "EOJWithoutJob", "an EOJ that no JOB began");
            else openJobs_.pop_back();
        }
        // ENTER LANGUAGE, with or without white space around '=', hands the next byte to the language.
        std::string up;
        // All blanks are removed for this one comparison, so "@PJL Enter Language = pclxl" becomes
        // "@PJLENTERLANGUAGE=PCLXL". The prefix is 18 characters long, which leaves "PCLXL" as the
        // language.
        for (char c : line) if (c != ' ' && c != '\t') up += char(std::toupper(static_cast<unsigned char>(c)));
        if (up.rfind("@PJLENTERLANGUAGE=", 0) == 0) {
            const std::string lang = up.substr(18);
            if (lang != "PCLXL") fail(start, "UnsupportedProtocol", "language " + lang + " is not PCL XL");
            // stream() needs at least one byte at pos_, so the end of the input has to be ruled
            // out first.
            if (pos_ >= n_) fail(pos_, "IllegalStreamHeader", "no stream header after ENTER LANGUAGE");
            stream();
        }
    }

    // ---- stream header -------------------------------------------------------------------------

    void stream() {
        // Checks the header line, sets the byte order and class that later reads depend on, then
        // hands over to tokens(). The caller must make sure that pos_ is inside the input.
        const size_t start = pos_;
        const uint8_t binding = p_[pos_];
        if (binding != ')' && binding != '(') fail(pos_, "UnsupportedBinding", "binding byte " + hex(binding));
        // A ')' means low byte first and a '(' high byte first, for values, two-byte attribute ids
        // and block lengths alike.
        le_ = binding == ')';
        // The shortest valid header has 16 bytes: the binding byte, ten for the class name, four
        // for a class such as ";2;0", and the line feed. Testing the size first keeps the
        // comparison inside the input.
        if (n_ - pos_ < 16 || std::memcmp(p_ + pos_ + 1, " HP-PCL XL", 10))
            fail(pos_ + 1, "UnsupportedClassName", "class name is not \" HP-PCL XL\"");
        size_t e = pos_ + 11;
        while (e < n_ && p_[e] != '\n') ++e;
        if (e >= n_) fail(start, "IllegalStreamHeader", "stream header without a line feed");
        std::string hdr(reinterpret_cast<const char*>(p_ + start), e - start);
        int maj = -1, mnr = -1;
        // The class starts at index 11, after the binding byte and the name. Classes 1.1, 2.0, 2.1
        // and 3.0 are accepted; text after the two numbers, such as a comment, is ignored.
        if (std::sscanf(hdr.c_str() + 11, ";%d;%d", &maj, &mnr) != 2 ||
            !((maj == 1 && mnr == 1) || (maj == 2 && (mnr == 0 || mnr == 1)) || (maj == 3 && mnr == 0)))
            fail(start + 11, "UnsupportedProtocol", "protocol class in \"" + printable(hdr) + "\"");
        major_ = maj;
        minor_ = mnr;
        r_.trace.push_back("HEADER " + printable(hdr));
        pos_ = e + 1;
        session_ = page_ = source_ = false;
        if (embedded_) {
            // A user stream has no operators of its own to open these, so the flags start out as
            // its caller left them. On a page it also gets a graphics state that counts as having
            // a font, so that text is not refused for want of one.
            session_ = source_ = true;
            page_ = cursor_ = inPage_;
            if (inPage_) gs_.assign(1, Gs{0, 0, 0, true});
        }
        rs_ = ReadState::None;
        tokens();
    }

    static std::string printable(const std::string& s) {
        std::string o;
        for (unsigned char c : s) {
            if (c == 0) o += "\\0";
            else if (c == '\r') o += "\\r";
            else if (c < 0x20 || c > 0x7E) o += "\\x" + hex(c).substr(2);
            else o += char(c);
        }
        return o;
    }

    // Compares the major number first and the minor only on a tie: class 2.0 is below 2.1, while
    // 3.0 is not.
    bool cls_below(int maj, int mnr) const { return major_ < maj || (major_ == maj && minor_ < mnr); }

    // ---- tokens ----------------------------------------------------------------------------------

    uint64_t rd(size_t at, int bytes, bool le) const {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const uint64_t b = p_[at + size_t(i)];
            // The bytes 34 12 give 0x1234 when le is set and 0x3412 when it is not. There is no
            // bounds test here; callers check the length beforehand.
            v |= le ? b << (8 * i) : b << (8 * (bytes - 1 - i));
        }
        return v;
    }

    // Turns an element into a double, which holds any 16-bit or 32-bit integer exactly. Signed
    // types pass through their own width first, so FF FF as a signed 16-bit element becomes -1 and
    // not 65535.
    double element(size_t at, uint8_t elem, bool le) const {
        const uint64_t v = rd(at, elem_size(elem), le);
        switch (elem) {
        case UB: case US: case UL: return double(v);
        case SS: return double(int16_t(uint16_t(v)));
        case SL: return double(int32_t(uint32_t(v)));
        // The bits are copied rather than converted, because v holds the pattern of a 32-bit float
        // already put into host order by rd().
        default: { float f; const uint32_t u = uint32_t(v); std::memcpy(&f, &u, 4); return double(f); }
        }
    }

    // Requires at <= n_; the subtraction is then exact and cannot overflow the way at + k might.
    void need(size_t at, size_t k, const char* what) {
        if (n_ - at < k) fail(at, "MissingData", std::string(what) + " cut off by the end of the job");
    }

    // Reads one tagged value and leaves pos_ behind it. tokens() calls it only after is_type()
    // accepted the tag, so the element size and the type name used below exist.
    Value value() {
        const size_t start = pos_;
        Value v;
        v.tag = p_[pos_++];
        const uint8_t elem = v.tag & 7;
        const int es = elem_size(elem);
        size_t count = 1;
        switch (v.tag & 0xF8) {
        case XY: count = 2; break;
        case Box: count = 4; break;
        case Array: {
            need(pos_, 1, "array count");
            const uint8_t ct = p_[pos_];
            // The count is itself a small tagged value: 0xC0 is followed by one byte and 0xC1 by
            // two in the stream's byte order. With low byte first, C1 2C 01 means 0x012C, or 300
            // elements.
            if (ct == 0xC0) { need(pos_, 2, "array count"); count = p_[pos_ + 1]; pos_ += 2; }
            else if (ct == 0xC1) { need(pos_, 3, "array count"); count = size_t(rd(pos_ + 1, 2, le_)); pos_ += 3; }
            else fail(pos_, "IllegalTag", "array count of type " + hex(ct));
            break;
        }
        default: break;
        }
        // One test covers all elements before the first is read. The count is at most 65535, so
        // the product cannot overflow.
        need(pos_, count * size_t(es), type_name(v.tag));
        for (size_t i = 0; i < count; ++i) v.nums.push_back(element(pos_ + i * size_t(es), elem, le_));
        // Byte arrays also keep their raw bytes, which serve as font and stream names and as
        // quoted text in the trace.
        if (elem == UB && (v.tag & 0xF8) == Array) v.bytes.assign(reinterpret_cast<const char*>(p_ + pos_), count);
        pos_ += count * size_t(es);
        (void)start;
        return v;
    }

    static bool is_type(uint8_t b) { return type_name(b) != nullptr; }
    static bool is_ws(uint8_t b) { return b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20; }

    // The grammar is value, attribute id, value, attribute id, and so on, then an operator that
    // takes all pairs gathered so far. pending says that a value waits for its id, and attrs holds
    // the finished pairs; both must be empty wherever the stream may stop.
    void tokens() {
        std::vector<Attribute> attrs;
        bool pending = false;
        Value pv;
        size_t pvAt = 0;
        while (pos_ < n_) {
            const uint8_t b = p_[pos_];
            if (is_ws(b)) { ++pos_; continue; }
            if (b == 0x1B) {
                if (!at(kUel)) fail(pos_, "IllegalTag", "escape that does not start a UEL");
                if (pending || !attrs.empty()) fail(pos_, "IllegalOperatorSequence", "attributes without an operator before the UEL");
                // The UEL itself is left unread, so that job() sees it and resets its PJL state.
                if (session_) fail(pos_, "IllegalOperatorSequence", "UEL inside an open session");
                return;
            }
            if (is_type(b)) {
                if (pending) fail(pos_, "IllegalOperatorSequence", "two data values in a row");
                // An attribute is reported at the offset of its value, which comes before its id
                // in the stream.
                pvAt = pos_;
                pv = value();
                pending = true;
                continue;
            }
            if (b == 0xF8 || b == 0xF9) {
                const size_t idAt = pos_;
                if (!pending) fail(pos_, "IllegalOperatorSequence", "attribute id without a value");
                need(pos_, b == 0xF8 ? 2 : 3, "attribute id");
                const unsigned id = b == 0xF8 ? p_[pos_ + 1] : unsigned(rd(pos_ + 1, 2, le_));
                pos_ += b == 0xF8 ? 2 : 3;
                const AttrRow* a = find_attr(id);
                if (!a) fail(idAt, "IllegalAttribute", "attribute id " + std::to_string(id) + " is not defined");
                attrs.push_back(Attribute{a, pvAt, pv});
                pending = false;
                continue;
            }
            if (b >= 0x40 && b <= 0xBF) {
                if (pending) fail(pos_, "IllegalOperatorSequence", "operator right after a value that has no attribute id");
                const OpRow* op = find_op(b);
                if (!op) fail(pos_, "IllegalTag", "byte " + hex(b) + " is not an operator");
                Operator o;
                o.offset = pos_;
                o.row = op;
                o.attrs = std::move(attrs);
                // A moved-from vector has no guaranteed content, so it is emptied explicitly
                // before the next operator collects its attributes.
                attrs.clear();
                // Step over the operator byte before operate() is called, since data() looks for
                // an embedded block from pos_ on.
                ++pos_;
                operate(o);
                continue;
            }
            if (b == 0xFA || b == 0xFB) fail(pos_, "IllegalTag", "embedded data where no operator reads it");
            fail(pos_, "IllegalTag", "byte " + hex(b) + " is not a tag");
        }
        if (pending || !attrs.empty()) fail(n_, "IllegalOperatorSequence", "attributes without an operator at the end");
        if (embedded_) {
            // A user stream may end with the session and page still open, as they belong to its
            // caller, but not in the middle of a font, image or other multi-part object.
            if (rs_ != ReadState::None) fail(n_, "MissingData", std::string("the stream ends inside the ") + state_name(rs_) + " reading state");
            return;
        }
        if (session_) fail(n_, "MissingData", "the job ends inside an open session");
    }

    // ---- operators -------------------------------------------------------------------------------

    static const char* state_name(ReadState s) {
        switch (s) {
        case ReadState::FontHeader: return "font header";
        case ReadState::Char: return "character";
        case ReadState::Stream: return "stream";
        case ReadState::Image: return "image";
        case ReadState::Pattern: return "raster pattern";
        case ReadState::Scan: return "scan";
        default: return "no";
        }
    }

    // Tests whether the operator may stand at this point. The reading state is tested first, as it
    // overrides session and page: inside an image, only operators for the image state pass. An
    // operator of a newer class than the stream declares is merely warned about.
    void context(const Operator& o) {
        const OpRow* op = o.row;
        const std::string nm = op->name;
        if (rs_ != ReadState::None) {
            if (op->ctx != Ctx::Reading || op->state != rs_)
                fail(o.offset, "IllegalOperatorSequence", nm + " inside the " + state_name(rs_) + " reading state");
        } else if (op->ctx == Ctx::Reading) {
            fail(o.offset, "IllegalOperatorSequence", nm + " outside the " + std::string(state_name(op->state)) + " reading state");
        }
        switch (op->ctx) {
        case Ctx::NoSession:
            if (session_) fail(o.offset, "IllegalOperatorSequence", nm + " inside a session");
            break;
        case Ctx::Session:
            // Session context means inside a session but between pages, so an open page is refused
            // here as well. Ctx::Any below accepts both places.
            if (!session_ || page_) fail(o.offset, "IllegalOperatorSequence", nm + (session_ ? " inside a page" : " outside a session"));
            break;
        case Ctx::Any:
            if (!session_) fail(o.offset, "IllegalOperatorSequence", nm + " outside a session");
            break;
        case Ctx::Page:
            if (!page_) fail(o.offset, "IllegalOperatorSequence", nm + " outside a page");
            break;
        case Ctx::Reading:
            break;
        }
        if (cls_below(op->major, op->minor))
            warn(o.offset, "UnsupportedProtocol", nm + " belongs to class " + std::to_string(op->major) + "." +
                 std::to_string(op->minor));
    }

    // Goes from names to combinations to types to values. Later steps build on the earlier ones:
    // semantics() follows the result of find() for required names without a null test, and
    // values() indexes elements on the strength of the type check.
    void attributes(const Operator& o) {
        const Rule& rule = rule_of(o.row);
        const std::string nm = o.row->name;
        std::set<std::string> present;
        for (const Attribute& a : o.attrs) {
            if (!rule.any && !rule.allowed.count(a.row->name))
                fail(a.offset, "IllegalAttribute", std::string(a.row->name) + " is not an attribute of " + nm);
            // Only a warning, because Operator::find returns the last attribute of a name and so
            // the later value counts.
            if (!present.insert(a.row->name).second) warn(a.offset, "IllegalAttribute", std::string(a.row->name) + " given twice");
        }
        // Before class 2.1 a page names its media and its sidedness.
        if (o.row->tag == 0x43 && cls_below(2, 1)) {
            if (!present.count("MediaSize") && !present.count("CustomMediaSize"))
                fail(o.offset, "MissingAttribute", "BeginPage without MediaSize or CustomMediaSize");
            if (!present.count("SimplexPageMode") && !present.count("DuplexPageMode"))
                fail(o.offset, "MissingAttribute", "BeginPage without SimplexPageMode or DuplexPageMode");
        }
        for (const Item& it : rule.items) {
            // Collects the alternatives touched by at least one present attribute. For "{A B}|C",
            // giving B alone selects the first and then fails for want of A; giving A and C
            // selects both, which is a forbidden combination; giving none fails unless the item is
            // optional.
            std::vector<const Alt*> on;
            for (const Alt& a : it.alts) {
                bool any = false;
                for (auto& m : a.req) any |= present.count(m) > 0;
                for (auto& m : a.opt) any |= present.count(m) > 0;
                if (any) on.push_back(&a);
            }
            if (on.size() > 1)
                fail(o.offset, "IllegalAttributeCombination", nm + " with both " + on[0]->req[0] + " and " + on[1]->req[0]);
            if (on.empty()) {
                if (!it.optional) {
                    std::string names;
                    for (const Alt& a : it.alts) names += (names.empty() ? "" : " or ") + a.req[0];
                    fail(o.offset, "MissingAttribute", nm + " without " + names);
                }
                continue;
            }
            for (auto& m : on[0]->req)
                if (!present.count(m)) fail(o.offset, "MissingAttribute", nm + " without " + m);
        }
        for (const Attribute& a : o.attrs) {
            if (!accepts(a.row, a.value.tag))
                fail(a.offset, "IllegalAttributeDataType", std::string(a.row->name) + " as " + type_name(a.value.tag));
            if (cls_below(a.row->major, a.row->minor))
                warn(a.offset, "UnsupportedProtocol", std::string(a.row->name) + " belongs to class " +
                     std::to_string(a.row->major) + "." + std::to_string(a.row->minor));
            if (a.row->enumNames && (a.value.tag & 0xF8) == Scalar) {
                const double v = a.value.nums[0];
                // The range is tested before the name table is indexed. An empty name inside the
                // range marks a number with no meaning, which is refused as well.
                if (v < 0 || v >= a.row->enumCount || !a.row->enumNames[unsigned(v)][0])
                    fail(a.offset, "IllegalAttributeValue", std::string(a.row->name) + " " + num_text(v) + " is not defined");
            }
            values(o, a);
        }
    }

    // Range checks that the type table cannot express, chosen by attribute name; a name not listed
    // here passes with only the test for finite reals. Most breaches are errors, but an unknown
    // MediaSize or Orientation only warns.
    void values(const Operator& o, const Attribute& a) {
        const std::string n = a.row->name;
        const std::vector<double>& v = a.value.nums;
        auto bad = [&](const std::string& why) { fail(a.offset, "IllegalAttributeValue", n + " " + why); };
        auto size = [&](size_t lo, size_t hi) {
            if (v.size() < lo || v.size() > hi)
                fail(a.offset, "IllegalArraySize", n + " has " + std::to_string(v.size()) + " elements");
        };
        // No attribute takes a NaN or an infinity; an interpreter refuses them before any range.
        if ((a.value.tag & 7) == R32)
            for (double x : v) if (!std::isfinite(x)) bad("is not a finite number");
        // The test for finite reals has to stay ahead of these ranges. With a NaN, both halves of
        // a test like x < 0 || x > 1 are false, so it would count as in range.
        if (n == "RGBColor") {
            size(3, 3);
            // The same attribute has two scales: 0 to 1 when sent as reals and 0 to 255 when sent
            // as integers.
            for (double x : v) if (x < 0 || x > (a.value.tag == (unsigned(Array) | unsigned(R32)) ? 1.0 : 255.0)) bad("component out of range");
        } else if (n == "GrayLevel") {
            if (a.value.tag == (unsigned(Scalar) | unsigned(R32)) && (v[0] < 0 || v[0] > 1)) bad("out of 0.0-1.0");
        } else if (n == "LineDashStyle") {
            size(1, 20);
        } else if (n == "CharSubModeArray") {
            // The size test also guards v[0], since an array may have been sent with a count of
            // zero.
            size(1, 1);
            if (v[0] > 1) bad("element is not a CharSubMode");
        } else if (n == "UnitsPerMeasure") {
            for (double x : v) if (x <= 0 || x > 65535) bad("out of range");
        } else if (n == "DestinationSize" || n == "NewDestinationSize") {
            if (v[0] == 0 || v[1] == 0) bad("has a zero side");
        } else if (n == "SourceWidth" || n == "SourceHeight") {
            if (v[0] < 1 && o.row->tag != 0x46) bad("is zero");
        } else if (n == "PadBytesMultiple") {
            if (v[0] < 1 || v[0] > 4) bad("out of 1-4");
        } else if (n == "DitherMatrixSize") {
            for (double x : v) if (x < 1 || x > 256) bad("out of 1-256");
        } else if (n == "DitherMatrixDepth") {
            if (v[0] != 2) bad("is not e8Bit");
        } else if (n == "MediaSize") {
            if ((a.value.tag & 0xF8) == Scalar && !(v[0] <= 21 || v[0] == 96))
                warn(a.offset, "IllegalMediaSize", "MediaSize " + num_text(v[0]) + " is not defined");
        } else if (n == "Orientation") {
            if (v[0] > 4) warn(a.offset, "IllegalOrientation", "Orientation " + num_text(v[0]) + " is not defined");
        } else if (n == "PageScale") {
            // A zero or negative scale folds the page onto a point or mirrors it; neither is drawable.
            for (double x : v) if (x <= 0 || x > 32767) bad("out of the range above 0 to 32767");
        } else if (n == "CharScale" || n == "CharShear") {
            for (double x : v) if (x < -32768 || x > 32767) bad("out of -32768-32767");
        } else if (n == "CharSize") {
            if (v[0] <= 0 || v[0] > 65535) bad("out of the range above 0 to 65535");
        } else if (n == "CustomMediaSize") {
            for (double x : v) if (x <= 0 || x > 65535) bad("out of the range above 0 to 65535");
        } else if (n == "CharBoldValue") {
            if (v[0] < 0 || v[0] > 1) bad("out of 0.0-1.0");
        } else if (n == "CharAngle") {
            if (v[0] < -360 || v[0] > 360) bad("out of -360-360");
        }
    }

    // Makes a default state on demand, so graphics operators can be checked before any page has
    // begun. The reference is good only until gs_ next grows or shrinks.
    Gs& gs() { if (gs_.empty()) gs_.push_back(Gs{}); return gs_.back(); }

    // Only color space 1 has a single component; other values, including 0 for none set, count as
    // three.
    static int components(int cs) { return cs == 1 ? 1 : 3; }

    // Applies an operator's effect on the tracked state and makes the checks that depend on
    // earlier operators. It runs after data() because appending to a stream needs the block's
    // offset and length, and the reading state changes last of all.
    void semantics(Operator& o) {
        const uint8_t t = o.row->tag;
        switch (t) {
        case 0x41: session_ = true; source_ = false; fonts_.clear(); streams_.clear(); patterns_.clear(); break;
        case 0x42: session_ = false; source_ = false; break;
        case 0x43: page_ = true; gs_.assign(1, Gs{}); cursor_ = false; clipMode_ = 0; break;
        case 0x4F: {
            const std::string name = o.find("FontName")->value.bytes;
            // insert() reports whether the name was new, so one call both registers the font and
            // detects a duplicate.
            if (!fonts_.insert(name).second) fail(o.offset, "FontNameAlreadyExists", "font \"" + name + "\" exists");
            break;
        }
        case 0x52: {
            const std::string name = o.find("FontName")->value.bytes;
            if (!fonts_.count(name)) fail(o.offset, "FontUndefined", "BeginChar of font \"" + name + "\", which was not downloaded");
            break;
        }
        case 0x55: {
            const std::string name = o.find("FontName")->value.bytes;
            if (!fonts_.erase(name)) warn(o.offset, "UndefinedFontNotRemoved", "font \"" + name + "\" was not downloaded");
            break;
        }
        case 0x6F: gs().font = true; break;
        case 0x5B: {
            defining_ = o.find("StreamName")->value.bytes;
            // Defining a name again replaces the earlier stream instead of adding to it.
            streams_[defining_].clear();
            break;
        }
        // A stream may arrive in several blocks, so each is appended to the one being defined.
        case 0x5C: streams_[defining_].append(reinterpret_cast<const char*>(p_ + o.dataOffset), o.dataLength); break;
        case 0x5E: case 0x5F: {
            const std::string name = o.find("StreamName")->value.bytes;
            auto it = streams_.find(name);
            if (it == streams_.end()) fail(o.offset, "StreamUndefined", "no stream \"" + name + "\"");
            if (t == 0x5F) { streams_.erase(it); break; }
            // A stream carries its own header, checked when it runs.
            const std::string& b = it->second;
            // Checks just enough of the stored header to name the fault at the place of the call:
            // binding byte, class name, major number and line feed. The size test makes the fixed
            // positions 1 and 11 valid for compare().
            if (b.empty() || (b[0] != '(' && b[0] != ')')) fail(o.offset, "UnsupportedBinding", "stream \"" + name + "\" has no binding byte");
            if (b.size() < 16 || b.compare(1, 10, " HP-PCL XL")) fail(o.offset, "UnsupportedClassName", "stream \"" + name + "\" has no class name");
            if (b.compare(11, 3, ";1;") && b.compare(11, 3, ";2;") && b.compare(11, 3, ";3;"))
                fail(o.offset, "UnsupportedProtocol", "stream \"" + name + "\" names no known class");
            if (b.find('\n', 14) == std::string::npos) fail(o.offset, "IllegalStreamHeader", "stream \"" + name + "\" header has no line feed");
            break;
        }
        case 0x6B: cursor_ = true; break;
        case 0x6C: case 0x9B: case 0x9D: case 0x93: case 0x95:
            if (!cursor_) fail(o.offset, "CurrentCursorUndefined", std::string(o.row->name) + " without a current point");
            break;
        case 0x44:
            page_ = false;
            gs_.clear();
            // At the end of a page, patterns with persistence 0 and 1 go and those with 2 stay.
            // erase() returns the next position, which keeps the iterator valid while entries are
            // removed.
            for (auto it = patterns_.begin(); it != patterns_.end();) it = it->second < 2 ? patterns_.erase(it) : std::next(it);
            break;
        case 0x48:
            if (source_) fail(o.offset, "DataSourceNotClosed", "OpenDataSource while a data source is open");
            source_ = true;
            dataLE_ = o.num("DataOrg") == 1;
            break;
        case 0x49:
            if (!source_) fail(o.offset, "DataSourceNotOpen", "CloseDataSource without an open data source");
            source_ = false;
            break;
        case 0x61: gs_.push_back(gs()); break;
        case 0x60:
            // The bottom state is kept, so an unmatched restore leaves the current state as it is.
            // Temporary patterns are dropped either way.
            if (gs_.size() > 1) gs_.pop_back();
            for (auto it = patterns_.begin(); it != patterns_.end();) it = it->second == 0 ? patterns_.erase(it) : std::next(it);
            break;
        case 0x7F: clipMode_ = int(o.num("ClipMode")); break;
        case 0x62: case 0x67: case 0x68:
            // The outside of a shape is only defined under the even-odd rule.
            if (o.num("ClipRegion") == 1 && clipMode_ != 1)
                fail(o.offset, "ClipModeMismatch", std::string(o.row->name) + " of the exterior under ClipMode eNonZeroWinding");
            break;
        case 0x6A: {
            Gs& g = gs();
            g.colorSpace = int(o.num("ColorSpace", 2));
            // Choosing a color space drops the earlier palette, so an indexed image after it needs
            // PaletteData given with this same operator.
            g.paletteEntries = 0;
            if (const Attribute* pd = o.find("PaletteData")) {
                const int comp = components(g.colorSpace);
                const size_t len = pd->value.nums.size();
                // A palette must have 2, 16 or 256 entries, one for each index of 1, 4 or 8 bits.
                // With three components that is 6, 48 or 768 bytes, and 48 / 3 gives 16 entries;
                // with one component the length is the entry count.
                if (len != size_t(comp) * 2 && len != size_t(comp) * 16 && len != size_t(comp) * 256)
                    fail(pd->offset, "IllegalArraySize", "PaletteData of " + std::to_string(len) + " bytes for " +
                         std::to_string(comp) + " components");
                g.paletteEntries = int(len) / comp;
                g.paletteComponents = comp;
            }
            break;
        }
        case 0x63: case 0x79: {
            const Gs& g = gs();
            if (const Attribute* id = o.find("PatternSelectID"); id && !embedded_ && !patterns_.count(int(id->value.nums[0])))
                fail(id->offset, "RasterPatternUndefined", "pattern " + num_text(id->value.nums[0]) + " is not defined");
            const bool rgb = o.find("RGBColor") != nullptr, grey = o.find("GrayLevel") != nullptr;
            // With no color space set, the color's kind cannot be judged, so this only warns. Once
            // one is set, an RGB color under the single-component space, or a grey under any
            // other, is an error.
            if ((rgb || grey) && g.colorSpace == 0)
                warn(o.offset, "ColorSpaceMismatch", std::string(o.row->name) + " before any SetColorSpace");
            else if ((rgb && g.colorSpace == 1) || (grey && g.colorSpace != 1 && g.colorSpace != 0))
                fail(o.offset, "ColorSpaceMismatch", std::string(o.row->name) + " with a colour of another space");
            break;
        }
        case 0xA8: case 0xA9: {
            if (!gs().font) fail(o.offset, "NoCurrentFont", std::string(o.row->name) + " without a font");
            if (t == 0xA8 && !cursor_) fail(o.offset, "CurrentCursorUndefined", "Text without a current point");
            const size_t len = o.find("TextData")->value.nums.size();
            // Spacing arrays, where given, must hold exactly one element for each element of
            // TextData.
            for (const char* s : {"XSpacingData", "YSpacingData"})
                if (const Attribute* x = o.find(s); x && x->value.nums.size() != len)
                    fail(x->offset, "IllegalArraySize", std::string(s) + " has " + std::to_string(x->value.nums.size()) +
                         " elements for " + std::to_string(len) + " characters");
            break;
        }
        case 0xB0: case 0xB3: {
            if (t == 0xB0 && !cursor_) fail(o.offset, "CurrentCursorUndefined", "BeginImage without a current point");
            if (t == 0xB3) { patternId_ = int(o.num("PatternDefineID")); patternLife_ = int(o.num("PatternPersistence")); }
            Raster& r = raster_;
            // Reset before filling, so that next starts at 0 and no seed row is carried over from
            // the image before.
            r = Raster{};
            r.width = unsigned(o.num("SourceWidth"));
            r.height = unsigned(o.num("SourceHeight"));
            static const unsigned kBits[] = {1, 4, 8};   // e1Bit, e4Bit, e8Bit
            // ColorDepth indexes this table directly and must be 0, 1 or 2.
            r.bits = kBits[unsigned(o.num("ColorDepth"))];
            r.indexed = o.num("ColorMapping") == 1;
            const Gs& g = gs();
            r.components = r.indexed ? 1 : unsigned(components(g.colorSpace));
            if (r.indexed) {
                if (!g.paletteEntries) fail(o.offset, "MissingPalette", std::string(o.row->name) + " with indexed pixels and no palette");
                // The palette must match the index width exactly: 4-bit pixels need 1 << 4 = 16
                // entries, and a larger palette is refused just like a smaller one.
                if (g.paletteEntries != (1 << r.bits))
                    fail(o.offset, "ImagePaletteMismatch", "palette of " + std::to_string(g.paletteEntries) + " entries for " +
                         std::to_string(r.bits) + "-bit indices");
            }
            // Row length in bits, rounded up to whole bytes: 100 one-bit pixels need (100 + 7) / 8
            // = 13 bytes, and 10 RGB pixels of 8 bits need 30. The zero fill is the row that the
            // first delta row is applied to.
            r.seed.assign((size_t(r.width) * r.bits * r.components + 7) / 8, 0);
            break;
        }
        case 0xB2: case 0xB5:
            // Ending is allowed only when the blocks together brought all rows. raster() refuses
            // rows past the height, so a mismatch means that some are missing.
            if (raster_.next != raster_.height)
                fail(o.offset, "MissingData", std::to_string(raster_.next) + " of " + std::to_string(raster_.height) + " rows sent");
            if (t == 0xB5) patterns_[patternId_] = patternLife_;
            break;
        default: break;
        }
        // A positive stateChange enters the operator's reading state and a negative one leaves it;
        // zero keeps the state as it is.
        if (o.row->stateChange > 0) rs_ = o.row->state;
        if (o.row->stateChange < 0) rs_ = ReadState::None;
    }

    // ---- embedded data ---------------------------------------------------------------------------

    // The bytes an operator's data must hold, or -1 when its length is free or checked while decoding.
    long long data_expected(const Operator& o, bool& wanted) {
        // wanted is false when the operator takes no block at all, which differs from an expected
        // length of 0, where an empty block may still follow.
        wanted = true;
        switch (o.row->data) {
        case Data::None: wanted = false; return 0;
        case Data::VendorUnique:
            if (!o.find("VUDataLength")) { wanted = false; return 0; }
            return (long long)o.num("VUDataLength");
        case Data::FontHeader: return (long long)o.num("FontHeaderLength");
        case Data::CharData: return (long long)o.num("CharDataSize");
        case Data::StreamData: return (long long)o.num("StreamDataLength");
        case Data::Dither: {
            const Attribute* s = o.find("DitherMatrixSize");
            if (!s) { wanted = false; return 0; }
            // Each matrix row is padded to a multiple of 4 bytes: 6 wide and 8 high takes 8 x
            // (ceil(6 / 4) x 4) = 64 bytes.
            return (long long)(s->value.nums[1] * std::ceil(s->value.nums[0] / 4) * 4);
        }
        case Data::Points: {
            if (!o.find("NumberOfPoints")) { wanted = false; return 0; }
            const long long np = (long long)o.num("NumberOfPoints");
            if ((o.row->tag == 0x93 || o.row->tag == 0x95) && np % 3)
                fail(o.offset, "IllegalDataLength", "NumberOfPoints " + std::to_string(np) + " is not a multiple of 3");
            // A point is two coordinates of one byte each for PointType below 2 and of two bytes
            // each from 2 up, so 10 points take 20 or 40 bytes.
            return np * (o.num("PointType") >= 2 ? 4 : 2);
        }
        case Data::Image: case Data::Pattern:
            // A block of no rows needs no data; the decoder checks every other length.
            return o.num("BlockHeight") == 0 ? 0 : -1;
        default: return -1;
        }
    }

    // Finds the block behind an operator, checks its length and records where it lies, leaving
    // pos_ after it. Blocks with a known length are settled here; images, patterns and scan lines
    // go on to their decoders.
    void data(Operator& o) {
        bool wanted = false;
        const long long expect = data_expected(o, wanted);
        // Only NUL and the control white space may stand between an operator and its block.
        size_t q = pos_;
        while (q < n_ && (p_[q] == 0 || (p_[q] >= 0x09 && p_[q] <= 0x0D))) ++q;
        const bool block = q < n_ && (p_[q] == 0xFA || p_[q] == 0xFB);
        const bool zeroWanted = wanted && expect == 0;
        if (!wanted || (zeroWanted && !block)) {
            if (block) {
                // Peeks at the block's length: one byte after 0xFB, four after 0xFA. A length
                // field that is cut off counts as 1, so that it is not mistaken for an empty
                // block.
                const size_t len = p_[q] == 0xFB ? (n_ - q >= 2 ? p_[q + 1] : 1) : (n_ - q >= 5 ? size_t(rd(q + 1, 4, le_)) : 1);
                if (len == 0) { pos_ = q + (p_[q] == 0xFB ? 2 : 5); return; }   // an empty block is tolerated
                if (!wanted) fail(q, "IllegalTag", std::string(o.row->name) + " reads no data");
            }
            return;
        }
        if (!block && o.row->data == Data::VendorUnique && size_t(expect) <= n_ - pos_) {
            // Some readers take vendor data raw, without a length tag; it is passed over as such.
            warn(pos_, "MissingData", "VendorUnique data without a length tag");
            pos_ += size_t(expect);
            return;
        }
        if (!block) fail(q, "MissingData", std::string(o.row->name) + " without its data block");
        if (!source_) fail(o.offset, "DataSourceNotOpen", std::string(o.row->name) + " without an open data source");
        const bool small = p_[q] == 0xFB;
        need(q, small ? 2 : 5, "data length");
        const size_t len = small ? p_[q + 1] : size_t(rd(q + 1, 4, le_));
        const size_t start = q + (small ? 2 : 5);
        // Compared with what is left rather than added to start, so a huge declared length cannot
        // wrap around and appear to fit.
        if (len > n_ - start)
            fail(q, "IllegalDataLength", "block of " + std::to_string(len) + " bytes, " + std::to_string(n_ - start) + " left");
        o.hasData = true;
        o.dataOffset = start;
        o.dataLength = len;
        pos_ = start + len;
        if (expect >= 0) {
            if ((long long)len < expect)
                fail(start, "IllegalDataLength", "block of " + std::to_string(len) + " bytes for " + std::to_string(expect));
            // The reported offset is the first surplus byte: a block of 70 bytes where 64 are read
            // is flagged 64 bytes after its start.
            if ((long long)len > expect)
                fail(start + size_t(expect), "ExtraData", std::to_string(len - size_t(expect)) + " bytes beyond the " +
                     std::to_string(expect) + " that " + o.row->name + " reads");
            return;
        }
        switch (o.row->data) {
        case Data::Image: case Data::Pattern: raster(o, start, len); break;
        case Data::ScanLine: scanlines(o, start, len); break;
        default: break;
        }
    }

    // Decodes one block of rows according to CompressMode. Whatever the method, the block must
    // yield exactly BlockHeight rows and leave no byte unused. The rows are stored in o.rows
    // without padding, back to back.
    void raster(Operator& o, size_t start, size_t len) {
        Raster& r = raster_;
        const unsigned first = unsigned(o.num("StartLine")), rows = unsigned(o.num("BlockHeight"));
        const int mode = int(o.num("CompressMode"));
        // Blocks must follow one another without gap or overlap, as the row count and the delta
        // seed both depend on the order.
        if (first != r.next)
            fail(o.offset, "IllegalAttributeValue", "StartLine " + std::to_string(first) + " where row " + std::to_string(r.next) + " is next");
        // Widened before adding, so that a large BlockHeight cannot wrap the sum back below the
        // height.
        if (size_t(r.next) + rows > r.height)
            fail(o.offset, "IllegalAttributeValue", "BlockHeight " + std::to_string(rows) + " past SourceHeight " + std::to_string(r.height));
        if (const Attribute* bl = o.find("BlockByteLength"); bl && size_t(bl->value.nums[0]) != len)
            fail(bl->offset, "IllegalDataLength", "BlockByteLength " + num_text(bl->value.nums[0]) + " for a block of " + std::to_string(len));
        const size_t rowBytes = r.seed.size();
        const unsigned padTo = unsigned(o.num("PadBytesMultiple", 4));
        // Rounds the row up to the padding unit, 4 unless the operator gives another: 13 bytes
        // become (13 + 3) / 4 * 4 = 16.
        const size_t padded = (rowBytes + padTo - 1) / padTo * padTo;
        const uint8_t* d = p_ + start;
        o.rows.clear();
        // A few bytes of delta rows or runs can stand for gigabytes of pixels; rows are kept only
        // up to a bound, while the checking goes on over all of them.
        const bool keep = uint64_t(rowBytes) * rows <= kMaxKeptRows;
        switch (mode) {
        case 0: {
            const size_t want = padded * rows;
            if (len < want) fail(start, "IllegalDataLength", "block of " + std::to_string(len) + " bytes for " + std::to_string(want));
            if (len > want) fail(start + want, "ExtraData", std::to_string(len - want) + " bytes after the last row");
            for (unsigned y = 0; keep && y < rows; ++y) o.rows.insert(o.rows.end(), d + y * padded, d + y * padded + rowBytes);
            break;
        }
        case 1: {
            const uint64_t want = uint64_t(padded) * rows;
            // Padding can take the expanded data over the limit even when the bare rows fit, so
            // this buffer has a test of its own; rows are kept only if both hold.
            const bool keepOut = want <= kMaxKeptRows;
            std::vector<uint8_t> out;
            uint64_t made = 0;
            size_t i = 0;
            while (made < want) {
                if (i >= len) fail(start + i, "IllegalDataLength", "RLE data ends after " + std::to_string(made) + " of " + std::to_string(want) + " bytes");
                const uint8_t c = d[i++];
                // A control byte below 128 copies the next c + 1 bytes, and one above it repeats
                // the next byte 257 - c times: 2 copies three bytes and 254 repeats one byte three
                // times. 128 itself produces nothing. Only the total is checked, so a run may
                // cross from one row into the next.
                if (c < 128) {
                    const size_t k = size_t(c) + 1;
                    if (len - i < k) fail(start + i, "IllegalDataLength", "literal run cut off");
                    if (keepOut) out.insert(out.end(), d + i, d + i + k);
                    made += k;
                    i += k;
                } else if (c > 128) {
                    if (i >= len) fail(start + i, "IllegalDataLength", "repeat run cut off");
                    if (keepOut) out.insert(out.end(), size_t(257 - c), d[i]);
                    made += size_t(257 - c);
                    ++i;
                }
                if (made > want) fail(start + i, "ExtraData", "RLE run expands past the block's rows");
            }
            if (i < len) fail(start + i, "ExtraData", std::to_string(len - i) + " bytes after the last row");
            for (unsigned y = 0; keep && keepOut && y < rows; ++y)
                o.rows.insert(o.rows.end(), out.begin() + long(y * padded), out.begin() + long(y * padded + rowBytes));
            break;
        }
        case 2:
            if (cls_below(2, 0)) warn(o.offset, "UnsupportedProtocol", "JPEG compression belongs to class 2.0");
            if (len < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[len - 2] != 0xFF || d[len - 1] != 0xD9)
                fail(start, "IllegalDataValue", "JPEG block does not run from SOI to EOI");
            jpeg_block(o, start, len, rows, keep);
            break;
        case 3: {
            // Some writers send delta rows under an older class; a printer may refuse them, so only warn.
            if (cls_below(2, 1)) warn(o.offset, "UnsupportedProtocol", "delta-row compression belongs to class 2.1");
            size_t i = 0;
            // Each row is a byte count followed by that many bytes of commands which patch the
            // seed row in place. Bytes that no command touches keep the value of the row above, so
            // a count of 0 repeats that row. The seed carries on into the next block, and these
            // rows have no padding.
            for (unsigned y = 0; y < rows; ++y) {
                if (len - i < 2) fail(start + i, "IllegalDataLength", "row " + std::to_string(first + y) + " has no byte count");
                const size_t cnt = size_t(d[i]) | size_t(d[i + 1]) << 8;   // low byte first whatever the data order
                i += 2;
                if (len - i < cnt) fail(start + i - 2, "IllegalDataLength", "row byte count " + std::to_string(cnt) + " past the block");
                const size_t end = i + cnt;
                size_t at = 0;
                while (i < end) {
                    const size_t cmdAt = start + i;
                    const uint8_t c = d[i++];
                    // The top three bits hold the number of replacement bytes less one, the low
                    // five the distance to skip from the end of the last replacement. 0x45 means
                    // skip 5 and replace 3.
                    const size_t k = size_t(c >> 5) + 1;
                    size_t off = c & 31;
                    if (off == 31) {
                        // An offset of 31 is extended by further bytes, added up until one is not
                        // 255: 31, then 255, then 4 gives 290.
                        while (true) {
                            if (i >= end) fail(cmdAt, "IllegalDataLength", "offset extension cut off");
                            const uint8_t e = d[i++];
                            off += e;
                            if (e != 255) break;
                        }
                    }
                    if (end - i < k) fail(cmdAt, "IllegalDataLength", "replacement bytes cut off");
                    at += off;
                    // This bound protects the copy into the seed just below, and must stay in
                    // front of it.
                    if (at + k > rowBytes)
                        fail(cmdAt, "IllegalDataValue", "replacement at byte " + std::to_string(at) + " runs past the row of " + std::to_string(rowBytes));
                    std::memcpy(r.seed.data() + at, d + i, k);
                    at += k;
                    i += k;
                }
                if (keep) o.rows.insert(o.rows.end(), r.seed.begin(), r.seed.end());
            }
            if (i < len) fail(start + i, "ExtraData", std::to_string(len - i) + " bytes after the last row");
            break;
        }
        default: break;
        }
        // Advanced only after the block has passed, and for all methods, so that the next block
        // and the end operator can be checked against it.
        r.next += rows;
    }

    // A JPEG block is decoded whole: it must cover SourceWidth x BlockHeight pixels. Its rows are kept
    // in the image's own layout (grey or RGB), a picture of the other kind converted as readers do.
    void jpeg_block(Operator& o, size_t start, size_t len, unsigned rows, bool keep) {
        const Raster& r = raster_;
        if (r.indexed || r.bits != 8)
            warn(o.offset, "IllegalAttributeValue", "JPEG block in an image that is not direct 8-bit");
        JpegImage j;
        std::string why;
        // The last argument caps the decoder, so a small block that claims enormous dimensions is
        // refused instead of being expanded.
        if (!decode_jpeg(p_ + start, len, j, &why, kMaxKeptRows)) fail(start, "IllegalDataValue", "JPEG block: " + why);
        if (j.width != r.width || j.height != rows)
            fail(start, "IllegalDataValue", "JPEG of " + std::to_string(j.width) + " x " + std::to_string(j.height) + " pixels for a block of " +
                 std::to_string(r.width) + " x " + std::to_string(rows));
        if (!keep || r.indexed || r.bits != 8) return;
        o.rows.reserve(size_t(j.width) * j.height * r.components);
        for (size_t i = 0; i < size_t(j.width) * j.height; ++i) {
            const uint8_t* px = j.pixels.data() + i * j.components;
            // Equal layouts are copied. RGB turns to grey with weights that add up to 1000, and
            // the 500 rounds to nearest, so (255, 0, 0) gives (76245 + 500) / 1000 = 76. Grey
            // turns to RGB by repeating its one value three times.
            if (r.components == j.components) o.rows.insert(o.rows.end(), px, px + j.components);
            else if (r.components == 1) o.rows.push_back(uint8_t((px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000));
            else o.rows.insert(o.rows.end(), 3, px[0]);
        }
    }

    // Checks the structure of scan-line data without judging the coordinates themselves. After one
    // leading type byte, each line has a 7-byte header and its x-pairs, and the block must end
    // with the last line.
    void scanlines(const Operator& o, size_t start, size_t len) {
        const unsigned lines = unsigned(o.num("NumberOfScanLines", 1));
        const uint8_t* d = p_ + start;
        size_t i = 0;
        auto needd = [&](size_t k, const char* what) {
            if (len - i < k) fail(start + i, "IllegalDataLength", std::string(what) + " cut off");
        };
        needd(1, "coordinate type");
        if (d[i] != 3) fail(start + i, "IllegalDataValue", "scan-line coordinates are not eSInt16");
        ++i;
        for (unsigned l = 0; l < lines; ++l) {
            needd(7, "scan-line header");
            // The pair count sits in bytes 4 and 5 of the header, in the data source's byte order,
            // and the pair type in byte 6.
            const size_t pairs = size_t(rd(start + i + 4, 2, dataLE_));
            const uint8_t type = d[i + 6];
            if (!pairs) fail(start + i + 4, "IllegalDataValue", "scan line without x-pairs");
            if (type != 0 && type != 2) fail(start + i + 6, "IllegalDataValue", "x-pair type " + std::to_string(type));
            i += 7;
            // A pair takes 2 bytes for type 0 and 4 for type 2, so a line with 3 pairs of type 2
            // is 7 + 12 = 19 bytes in all.
            needd(pairs * (type == 0 ? 2 : 4), "x-pairs");
            i += pairs * (type == 0 ? 2 : 4);
        }
        if (i < len) fail(start + i, "ExtraData", std::to_string(len - i) + " bytes after the last scan line");
    }

    std::string line(const Operator& o) const {
        std::string s = o.row->name;
        for (const Attribute& a : o.attrs) s += " " + std::string(a.row->name) + "=" + enum_text(a.row, a.value);
        if (o.hasData) {
            s += " <" + std::to_string(o.dataLength) + " bytes>";
        }
        return s;
    }

    // Context first, so that a misplaced operator is reported as such and not for its attributes;
    // data next, since it needs checked attributes; then the state change. An operator that fails
    // is in neither trace nor ops. The trace line is made before o is moved away.
    void operate(Operator& o) {
        context(o);
        attributes(o);
        data(o);
        semantics(o);
        r_.trace.push_back(line(o));
        r_.ops.push_back(std::move(o));
    }
};

}  // namespace

// Byte arrays that are entirely printable appear as quoted text. A quote or a control byte inside
// makes them print as numbers instead, so that the quoted form stays unambiguous.
std::string Value::text() const {
    const uint8_t form = tag & 0xF8;
    if (form == Array && (tag & 7) == UB) {
        bool printable = !bytes.empty();
        for (unsigned char c : bytes) printable &= c >= 0x20 && c < 0x7F && c != '"';
        if (printable) return "\"" + bytes + "\"";
    }
    std::string s;
    // Long arrays show their first 16 elements and then the total, which keeps a trace line short
    // even for a palette of 768 bytes.
    const size_t shown = std::min<size_t>(nums.size(), 16);
    for (size_t i = 0; i < shown; ++i) s += (i ? ", " : "") + num_text(nums[i]);
    if (shown < nums.size()) s += ", ... " + std::to_string(nums.size()) + " elements";
    if (form == Scalar) return s;
    if (form == Array) return "[" + s + "]";
    return "(" + s + ")";
}

// Searches to the end on purpose, so the last of several attributes with one name is found. The
// pointer goes into attrs and is valid only while that vector is unchanged; an absent name gives
// null.
const Attribute* Operator::find(const char* name) const {
    const Attribute* last = nullptr;
    for (const Attribute& a : attrs)
        if (!std::strcmp(a.row->name, name)) last = &a;
    return last;
}

// Returns the first element, so for a point or box it is the first coordinate. An absent attribute
// and an empty array both give dflt, which callers use for the attribute's default value.
double Operator::num(const char* name, double dflt) const {
    const Attribute* a = find(name);
    return a && !a->value.nums.empty() ? a->value.nums[0] : dflt;
}

// The trace comes first, then all warnings, then the error if there is one, so warnings are not
// interleaved with the operators they concern; their offsets, in decimal and hex, give the place.
std::string Report::text() const {
    std::string s;
    for (const std::string& l : trace) s += l + "\n";
    char b[64];
    for (const Finding& w : warnings) {
        std::snprintf(b, sizeof b, "warning at %zu (0x%zx): ", w.offset, w.offset);
        s += b + w.name + ": " + w.detail + "\n";
    }
    if (!ok) {
        std::snprintf(b, sizeof b, "error at %zu (0x%zx): ", error.offset, error.offset);
        s += b + error.name + ": " + error.detail + "\n";
    }
    return s;
}

// The report describes embedded blocks by offset and length into data, so the caller needs to keep
// the buffer to look at their raw bytes.
Report check_job(const uint8_t* data, size_t size) {
    Report r;
    Checker(data, size, r).run();
    return r;
}

// For the bytes of a single user stream, starting with its own header. inPage says whether it
// would run on a page, which decides if page operators and a current point are available from the
// start.
Report check_stream(const uint8_t* data, size_t size, bool inPage) {
    Report r;
    Checker(data, size, r).run_stream(inPage);
    return r;
}

}  // namespace pclxl
