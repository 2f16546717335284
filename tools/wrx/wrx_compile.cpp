// Compiles the text sources of a printer model into the WRX layouts. The layouts are written
// here from their own tables, not through the driver's reader, so that each checks the other.
#include "wrx_compile.h"
#include "wrx_codepage.h"
#include "wrx_rules.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

namespace wrxc {
namespace {

// ---------------------------------------------------------------------------------------------
// Limits of the format as the driver reads it.

constexpr size_t kMaxKey = 290;            // 8-bit texts
// Counted in UTF-16 units after conversion, so a character above U+FFFF uses up two of the 290.
constexpr size_t kMaxName = 290;           // UTF-16 display names
constexpr size_t kMaxLongText = 450;       // UTF-16 entry texts (the long tip texts)
// One less than the 32-byte name field that write_section fills, which keeps a terminating zero
// behind the longest name.
constexpr size_t kMaxSectionName = 31;
constexpr size_t kMaxCommandText = 1023;   // the renderer's template slot, terminator excluded

// Chosen by the format line. Sectioned and Command share one writer but differ in header sizes and
// in the section kinds they admit; Constraint bypasses sections and goes through the RuleSet.
enum class Form { Sectioned, Command, Constraint };

// ---------------------------------------------------------------------------------------------
// Record kinds: one table per kind, fields at their offsets. A field of type Str* holds the
// offset of a text that the compiler appends after the section's records.

enum class FieldType { StrA, StrW, TextW, I32, I32Array, Chars, Chars932 };
// With None a record is known by its position alone, and parse_body_line refuses a key in front of
// its fields.
enum class KeyMode { Offset, Inline32, None };

// One named value inside a record, relative to the record's start. write_field picks the check and
// the encoding from the type; the text-offset types and I32 leave count at 0 because they take one
// 4-byte slot.
struct Field {
    const char* name;
    FieldType type;
    uint32_t offset;
    uint32_t count;   // array elements, or bytes of a Chars field (terminator included)
};

// Layout of one record. Fields must end within size, as in paper, whose last field starts at 1064
// and holds 18 numbers: 1064 + 18 * 4 = 1136. Bytes that no field covers stay zero unless
// write_section fills them itself, as it does with the item count and offset at +32 and +36 of
// machineinfo and colorcommands, and with the link at +12 of entries.
struct Kind {
    const char* name;
    uint32_t size;
    KeyMode key;      // Offset: key text offset at +0; Inline32: char[32] at +0
    std::vector<Field> fields;
};

// Sections keep plain pointers into this table, so it has to stay in place and unchanged for as
// long as a model exists; a static const vector gives that.
const std::vector<Kind>& record_kinds()
{
    static const std::vector<Kind> kinds = {
        {"option", 148, KeyMode::Offset, {
            {"name", FieldType::StrW, 8, 0}, {"value", FieldType::I32, 12, 0},
            {"extra", FieldType::Chars, 16, 128}}},
        {"intray", 156, KeyMode::Offset, {
            {"name", FieldType::StrW, 8, 0}, {"value", FieldType::I32, 12, 0},
            {"flag", FieldType::I32, 24, 0}, {"extra", FieldType::Chars, 28, 128}}},
        {"outpaper", 324, KeyMode::Offset, {
            {"name", FieldType::StrW, 8, 0}, {"value", FieldType::I32, 16, 0},
            {"width", FieldType::I32, 24, 0}, {"length", FieldType::I32, 28, 0},
            {"name2", FieldType::StrW, 308, 0}, {"extra", FieldType::I32Array, 312, 3}}},
        {"resolution", 36, KeyMode::Offset, {
            {"name", FieldType::StrW, 8, 0}, {"xres", FieldType::I32, 20, 0},
            {"yres", FieldType::I32, 24, 0}, {"reso", FieldType::I32, 28, 0},
            {"bpp", FieldType::I32, 32, 0}}},
        {"paper", 1136, KeyMode::Offset, {
            {"name", FieldType::StrW, 8, 0}, {"value", FieldType::I32, 16, 0},
            {"width", FieldType::I32, 24, 0}, {"length", FieldType::I32, 28, 0},
            {"maxwidth", FieldType::I32, 32, 0}, {"maxlength", FieldType::I32, 36, 0},
            {"blocka_flag", FieldType::I32, 40, 0}, {"blocka", FieldType::I32Array, 44, 18},
            {"pairb_flag", FieldType::I32, 124, 0}, {"pairb", FieldType::I32Array, 128, 2},
            {"margins", FieldType::I32Array, 136, 4}, {"resmargins", FieldType::I32Array, 152, 30},
            {"moremargins", FieldType::I32Array, 272, 4}, {"margins_flag", FieldType::I32, 288, 0},
            {"resmargins_flag", FieldType::I32, 292, 0}, {"moremargins_flag", FieldType::I32, 296, 0},
            {"name2", FieldType::StrW, 308, 0}, {"text", FieldType::Chars, 312, 128},
            {"half", FieldType::I32Array, 440, 3}, {"halfkey", FieldType::Chars, 452, 32},
            {"halfmore", FieldType::I32Array, 484, 3}, {"halftext", FieldType::Chars, 496, 128},
            {"blocke_flag", FieldType::I32, 624, 0}, {"blocke", FieldType::I32Array, 628, 18},
            {"countries", FieldType::I32Array, 700, 47}, {"link2key", FieldType::Chars, 888, 32},
            {"link2text", FieldType::Chars, 920, 128}, {"link2", FieldType::I32Array, 1048, 4},
            {"blockf", FieldType::I32Array, 1064, 18}}},
        {"tabpaper", 48, KeyMode::Offset, {
            {"name", FieldType::StrW, 8, 0}, {"value", FieldType::I32, 12, 0},
            {"params", FieldType::I32Array, 16, 3}, {"text", FieldType::Chars, 28, 20}}},
        // Colour at 56 as a COLORREF; flags at 76: background, first page only and multiple stamps, one byte each,
        // low byte first.
        {"watermark", 80, KeyMode::Offset, {
            {"title", FieldType::StrW, 20, 0}, {"text", FieldType::StrW, 32, 0}, {"font", FieldType::StrW, 44, 0},
            {"style", FieldType::I32, 48, 0}, {"size", FieldType::I32, 52, 0}, {"color", FieldType::I32, 56, 0},
            {"angle", FieldType::I32, 60, 0}, {"pos", FieldType::I32Array, 64, 2}, {"frame", FieldType::I32, 72, 0},
            {"flags", FieldType::I32, 76, 0}}},
        {"entries", 16, KeyMode::Offset, {
            {"text8", FieldType::StrA, 4, 0}, {"text", FieldType::TextW, 8, 0}}},
        {"number", 4, KeyMode::None, {
            {"value", FieldType::I32, 0, 0}}},
        {"machineinfo", 40, KeyMode::Inline32, {}},
        {"userfont", 36, KeyMode::Inline32, {
            {"enabled", FieldType::I32, 32, 0}}},
        {"fontsub", 64, KeyMode::None, {
            {"face", FieldType::Chars932, 0, 32}, {"device", FieldType::Chars, 32, 32}}},
        {"colorcommands", 40, KeyMode::Inline32, {}},
    };
    // The field names here are what the sources may write. Renaming one breaks existing sources,
    // while moving an offset changes the output without any error, because nothing here checks
    // offsets against size.
    return kinds;
}

// The containers that are not a list of records of one kind.
const char* const kOtherKinds[] = {"pairs", "range", "minmax", "commands", "edititem"};

// Numbers of an edit-field rule, in the order they are stored (section line attributes).
const char* const kEditNumbers[] = {"len", "minlen", "maxlen", "min", "max", "check", "caption", "text",
                                    "rangefmt", "rangefmtinch", "lencheck", "lencaption", "lentext", "lenfmt"};
// Also the length of Section::edit, whose initialiser follows the same order. Inserting a name
// shifts the defaults as well as the stored positions, so names, defaults and the split at index 5
// in write_section must change together.
constexpr size_t kEditNumberCount = sizeof kEditNumbers / sizeof kEditNumbers[0];
// Character classes of an edit-field rule: ASCII letters, digits, other single-byte, double-byte.
const char* const kEditClasses[] = {"letters", "digits", "other", "double"};

// ---------------------------------------------------------------------------------------------
// Source model.

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Source position for messages. It borrows the name from a Source, so the sources and overrides
// given to Compile must outlive the model; both are held by reference for the whole call.
struct Where {
    const std::string* file;
    int line;
};

// Leaves by exception, and Compile turns the text into its error result. Being noreturn, it can
// end a branch without a value, so the callers go on as if their check had passed.
[[noreturn]] void fail(const Where& at, const std::string& reason)
{
    throw Failure(*at.file + ":" + std::to_string(at.line) + ": " + reason);
}

// The type keeps a bare word apart from quoted text. That difference matters later: numbers and
// directives must be bare, and a quoted \"=\" is text, not the separator.
struct Token {
    enum Type { Word, Str, Eq } type;
    std::string text;
};

// The value stays a whole token, not just its text, since parse_i32 refuses quoted numbers and can
// run as late as the writing stage.
struct Attr {
    std::string name;
    Token value;
};

struct Item {       // a pair, a machine-information item or a command option
    Where at;
    std::string key;
    std::string text;
};

// A record carries attrs when its kind has a field table, and items when it was opened by a
// command, machine or list line.
struct Record {
    Where at;
    bool hasKey = false;
    std::string key;
    std::vector<Attr> attrs;
    std::vector<Item> items;
};

// One type serves all section kinds, with the members that do not belong to its kind left at their
// defaults. Copying a section is enough to move it between models, which apply_override relies on.
struct Section {
    Where at;
    std::string name;
    std::string kind;
    // Null for the containers named in kOtherKinds, so it must not be followed before those kinds
    // have been dealt with.
    const Kind* recordKind = nullptr;
    uint32_t flags = 0;
    bool hasDefault = false;
    std::string defaultKey;
    // range uses all three and minmax the first two. An edititem uses just the default here; its
    // min and max live in edit[3] and edit[4].
    int32_t range[3] = {0, 0, 0};   // min, max, default
    // Size of the value field including its terminator, so the default of 32 admits 31 characters.
    uint32_t pairWidth = 32;
    bool whole = false;   // a variant's section that stands for the model's section of its name whole
    std::vector<Item> pairs;
    std::vector<Record> records;
    // edititem: numbers (bounds default to none) and the class blocks {tag, bytes}.
    int32_t edit[kEditNumberCount] = {104, 0, 0, int32_t(0x80000000u), int32_t(0x80000000u), 115, 0, 0, 0, 0, 0, 0, 0, 0};
    // Zero means that the class was not given. Such a class is still written, as a block with tag
    // 0 and count 0, so that the four blocks keep their order.
    int32_t editTag[4] = {0, 0, 0, 0};
    std::string editData[4];
    // Counts characters, not bytes: two characters of class other take four bytes in editData but
    // count as 2.
    uint32_t editCount[4] = {0, 0, 0, 0};
};

// Everything gathered from the sources before a byte is written. Several source files add to the
// same model, so a later file without a format line is read in the form that is already set.
struct Model {
    Form form = Form::Sectioned;
    bool formSet = false;
    std::string constraintVersion;
    RuleSet rules;
    std::vector<Section> sections;
};

// Folds ASCII letters by hand, which keeps the result independent of the locale; bytes from 0x80
// up must match exactly.
bool equal_nocase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Words end at blanks, '=', quotes and comments. Inside quotes \" and \\ are escapes; any other
// backslash stays as it is, because message texts carry a literal backslash-n line mark.
std::vector<Token> tokenize(const std::string& line, const Where& at)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Counting the carriage return as a blank lets files with CRLF line ends through, since
        // parse_source cuts at the line feed alone.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '=') {
            // The sign is a token of its own with or without blanks around it: name=A4 and name =
            // A4 both give Word, Eq, Word.
            out.push_back({Token::Eq, "="});
            ++i;
        } else if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') { closed = true; ++i; break; }
                // Both escapes consume two characters here, so an escaped quote cannot end the
                // text. For a\\\"b in quotes the result is a\"b, while a backslash followed by n
                // passes through the line below as two characters.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    s += line[i + 1];
                    i += 2;
                    continue;
                }
                s += line[i++];
            }
            // The tokenizer sees one line at a time, so a quoted text cannot run on to the next
            // line.
            if (!closed)
                fail(at, "unterminated quoted text");
            out.push_back({Token::Str, s});
        } else {
            // At least one character is taken, because the branches above have already dealt with
            // the characters that stop this loop; without that the outer loop would not advance.
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
                   line[j] != '=' && line[j] != '"' && line[j] != '#')
                ++j;
            out.push_back({Token::Word, line.substr(i, j - i)});
            i = j;
        }
    }
    return out;
}

// name=value name=value ... from position `from`.
std::vector<Attr> parse_attrs(const std::vector<Token>& t, size_t from, const Where& at)
{
    std::vector<Attr> attrs;
    std::set<std::string> seen;
    // Attributes are triples of name, sign and value, hence the step of 3. With from = 1 the first
    // name is t[1], its sign t[2] and its value t[3].
    for (size_t i = from; i < t.size(); i += 3) {
        if (t[i].type != Token::Word || i + 1 >= t.size() || t[i + 1].type != Token::Eq)
            fail(at, "expected name=value, found '" + t[i].text + "'");
        // A sign in the value's place means that the value was left out, as in name= =5, which
        // would otherwise be stored as the text of a sign.
        if (i + 2 >= t.size() || t[i + 2].type == Token::Eq)
            fail(at, "attribute '" + t[i].text + "' has no value");
        // Refused here because write_section applies each matching attribute, so a repeated name
        // would write its field twice.
        if (!seen.insert(t[i].text).second)
            fail(at, "attribute '" + t[i].text + "' given twice");
        attrs.push_back({t[i].text, t[i + 2]});
    }
    return attrs;
}

// Parses the whole of s as one integer between lo and hi, both included. It works in 64 bits so
// that a value just outside a 32-bit range is still seen as such and refused.
int64_t parse_number(const std::string& s, const Where& at, int64_t lo, int64_t hi)
{
    if (s.empty())
        fail(at, "empty number");
    // Decimal, or hexadecimal after 0x; a leading zero is not octal, as a model author would expect.
    const size_t digits = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // The sign is skipped before looking for the prefix, so -0x10 is read in base 16 and gives
    // -16, while 010 is read in base 10 and gives 10.
    const bool hex = s.size() > digits + 1 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X');
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
    // errno catches a value too large for long long. The end pointer catches trailing characters
    // and also input without digits: for a lone minus sign, or 0x with nothing behind it, it stops
    // before the end of the text.
    if (errno != 0 || *end != 0)
        fail(at, "'" + s + "' is not a number");
    if (v < lo || v > hi)
        fail(at, "number " + s + " is out of range");
    return v;
}

// Signed and unsigned spellings of the same 32 bits are equal here: -1 and 0xFFFFFFFF both become
// -1 and are written as four FF bytes.
int32_t parse_i32(const Token& t, const Where& at)
{
    if (t.type != Token::Word)
        fail(at, "a number is written without quotes");
    // Flags and codes may be written as unsigned hexadecimal words.
    const int64_t v = parse_number(t.text, at, INT32_MIN, UINT32_MAX);
    return int32_t(uint32_t(v));
}

// Run before length checks on 8-bit texts, so that a count of characters is also a count of bytes.
void check_ascii(const std::string& s, const Where& at, const char* what)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            fail(at, std::string(what) + " holds a non-ASCII character; 8-bit texts are ASCII");
}

// Strict UTF-8 decoder that fails instead of substituting a character. Some callers drop the
// result and use it purely as a validity check ahead of the conversion to code page 932.
std::u16string utf16(const std::string& s, const Where& at)
{
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = s[i];
        uint32_t cp = 0;
        size_t n = 0;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else fail(at, "text is not valid UTF-8");
        // Tested before the continuation bytes are read, since a text cut off in the middle of a
        // character would otherwise be read past its end.
        if (i + n > s.size())
            fail(at, "text is not valid UTF-8");
        for (size_t k = 1; k < n; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                fail(at, "text is not valid UTF-8");
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs n bytes, indexed by n. It refuses overlong forms: C0 80
        // decodes to 0 with n = 2, which is below 0x80.
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail(at, "text is not valid UTF-8");
        // Splits a code point above U+FFFF into a surrogate pair. U+1F600 less 0x10000 is 0xF600;
        // its upper ten bits are 0x3D and its lower ten 0x200, giving D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += n;
    }
    return out;
}

// Null tells the caller that the name is not a table kind; it may still be one of the containers
// that is_other_kind knows.
const Kind* find_record_kind(const std::string& name)
{
    for (const Kind& k : record_kinds())
        if (name == k.name)
            return &k;
    return nullptr;
}

bool is_other_kind(const std::string& name)
{
    for (const char* k : kOtherKinds)
        if (name == k)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Parsing.

void parse_section_line(Model& m, const std::vector<Token>& t, const Where& at, const Options& options)
{
    // The name may be quoted but the kind must be a bare word. Without the size test t[1] and t[2]
    // would be read beyond the tokens.
    if (t.size() < 3 || t[1].type == Token::Eq || t[2].type != Token::Word)
        fail(at, "expected: section NAME KIND [name=value ...]");
    Section s;
    s.at = at;
    s.name = t[1].text;
    s.kind = t[2].text;
    if (s.name.empty() || s.name.size() > kMaxSectionName)
        fail(at, "section name must have 1 to 31 characters");
    check_ascii(s.name, at, "section name");
    s.recordKind = find_record_kind(s.kind);
    if (!s.recordKind && !is_other_kind(s.kind))
        fail(at, "unknown section kind '" + s.kind + "'");
    // The form must be settled by now, which is why a format line is accepted only ahead of
    // everything else in its file.
    if (s.kind == "commands" && m.form != Form::Command)
        fail(at, "commands sections belong in a command file");
    if (m.form == Form::Command && !(s.kind == "commands" || s.kind == "entries" || s.kind == "pairs"))
        fail(at, "a command file holds entries, pairs and commands sections only");
    if (m.form == Form::Constraint)
        fail(at, "a constraint file has no sections");
    // Names are compared without case, so PAPER and Paper count as the same section, and the
    // sections of earlier source files are included.
    if (!options.allowDuplicateSections)
        for (const Section& other : m.sections)
            if (equal_nocase(other.name, s.name))
                fail(at, "section '" + s.name + "' already defined at line " + std::to_string(other.at.line) +
                             " of " + *other.at.file);

    // Kept apart from the values because 0 is a legitimate bound and cannot stand for a missing
    // one.
    bool hasMin = false, hasMax = false;
    // The order of the branches matters. An edititem's default is taken by the range branch, while
    // its min and max skip the ranged branches and reach the edit numbers. An attribute that fits
    // no branch is an error, not ignored.
    for (const Attr& a : parse_attrs(t, 3, at)) {
        const bool ranged = s.kind == "range" || s.kind == "minmax";
        if (a.name == "flags") {
            if (m.form != Form::Sectioned)
                fail(at, "only sections of a sectioned file carry flags");
            // Goes through parse_i32, so a flag word with the top bit set may be written in
            // hexadecimal.
            s.flags = uint32_t(parse_i32(a.value, at));
        } else if (ranged && a.name == "min") {
            s.range[0] = parse_i32(a.value, at);
            hasMin = true;
        } else if (ranged && a.name == "max") {
            s.range[1] = parse_i32(a.value, at);
            hasMax = true;
        } else if ((s.kind == "range" || s.kind == "edititem") && a.name == "default") {
            // An edit item's section is the item's range record too: its default is the setting's.
            s.range[2] = parse_i32(a.value, at);
        } else if (a.name == "default" && s.recordKind && s.recordKind->key == KeyMode::Offset &&
                   m.form == Form::Sectioned) {
            // Just the key is kept, because the records follow on later lines. check_defaults
            // looks the key up once all sources and overrides are in.
            s.hasDefault = true;
            s.defaultKey = a.value.text;
        } else if (s.kind == "edititem" &&
                   std::find(std::begin(kEditNumbers), std::end(kEditNumbers), a.name) != std::end(kEditNumbers)) {
            s.edit[std::find(std::begin(kEditNumbers), std::end(kEditNumbers), a.name) - std::begin(kEditNumbers)] =
                parse_i32(a.value, at);
        } else if (s.kind == "pairs" && a.name == "width") {
            // The lower bound of 2 leaves room for one character and its terminator.
            const int64_t w = parse_number(a.value.text, at, 2, 4096);
            s.pairWidth = uint32_t(w);
        } else if (options.variant && a.name == "whole") {
            // Accepted solely while an override is being read; in a model's own source the same
            // attribute ends in the error below.
            if (a.value.text != "yes")
                fail(at, "whole= takes yes");
            s.whole = true;
        } else {
            fail(at, "attribute '" + a.name + "' does not apply to a " + s.kind + " section");
        }
    }
    if ((s.kind == "range" || s.kind == "minmax") && !(hasMin && hasMax))
        fail(at, "a " + s.kind + " section needs min= and max=");
    m.sections.push_back(std::move(s));
}

std::string text_of(const Token& t, const Where& at)
{
    if (t.type == Token::Eq)
        fail(at, "expected a text, found '='");
    return t.text;
}

// Handles one line inside a section, in a syntax chosen by the section's kind. Containers and
// kinds with an opener line are finished first, and what remains is a record with a field table.
void parse_body_line(Section& s, const std::vector<Token>& t, const Where& at)
{
    // Null for pairs, commands and edititem, so it must not be used before their branches below
    // have returned or failed.
    const Kind* k = s.recordKind;
    if (s.kind == "range" || s.kind == "minmax")
        fail(at, "a " + s.kind + " section takes its values on the section line");

    if (s.kind == "edititem") {
        // CLASS allow|forbid "CHARACTERS"
        if (t.size() != 3 || t[0].type != Token::Word || t[1].type != Token::Word || t[2].type == Token::Eq)
            fail(at, "expected: letters|digits|other|double allow|forbid \"CHARACTERS\"");
        const auto c = std::find(std::begin(kEditClasses), std::end(kEditClasses), t[0].text);
        if (c == std::end(kEditClasses))
            fail(at, "unknown character class '" + t[0].text + "'");
        if (t[1].text != "allow" && t[1].text != "forbid")
            fail(at, "expected allow or forbid, not '" + t[1].text + "'");
        // Index into kEditClasses, and from there into editTag, editData and editCount: 0 letters,
        // 1 digits, 2 other, 3 double.
        const size_t k = size_t(c - std::begin(kEditClasses));
        // Both tags stored below are nonzero, so a nonzero tag also records that the class has
        // been seen.
        if (s.editTag[k])
            fail(at, "class '" + t[0].text + "' already given");
        s.editTag[k] = t[1].text == "allow" ? 107 : 108;
        const std::string& text = t[2].text;
        if (k <= 1) {
            for (char ch : text)
                if (k == 0 ? !std::isalpha(static_cast<unsigned char>(ch)) : !std::isdigit(static_cast<unsigned char>(ch)))
                    fail(at, "'" + std::string(1, ch) + "' is not of class " + t[0].text);
            s.editData[k] = text;
            s.editCount[k] = uint32_t(text.size());
        } else if (k == 2) {
            for (char16_t u : utf16(text, at)) {
                if (u >= 256 || std::isalnum(int(u)))
                    fail(at, "class other holds single-byte characters that are neither letters nor digits");
                // Stored as 16-bit units, low byte first. A hyphen becomes 2D 00 and counts as one
                // character.
                s.editData[k] += char(u & 0xFF);
                s.editData[k] += char(u >> 8);
            }
            s.editCount[k] = uint32_t(s.editData[k].size() / 2);
        } else {
            utf16(text, at);   // refuses text that is not UTF-8
            std::string dbcs;
            if (!wrxcp::convert("CP932", "UTF-8", text, &dbcs))
                fail(at, "class double has a character code page 932 lacks");
            if (dbcs.size() % 2)
                fail(at, "class double holds double-byte characters only");
            for (size_t i = 0; i < dbcs.size(); i += 2)
                if (static_cast<unsigned char>(dbcs[i]) < 0x81)
                    fail(at, "class double holds double-byte characters only");
            s.editData[k] = dbcs;
            s.editCount[k] = uint32_t(dbcs.size() / 2);
        }
        return;
    }

    if (s.kind == "pairs") {
        if (t.size() != 3 || t[1].type != Token::Eq)
            fail(at, "expected: KEY = VALUE");
        // The tokens on both sides may be bare or quoted, so a value with blanks or a # has to be
        // quoted.
        Item p{at, text_of(t[0], at), text_of(t[2], at)};
        check_ascii(p.key, at, "pair key");
        check_ascii(p.text, at, "pair value");
        if (p.key.empty() || p.key.size() > 31)
            fail(at, "pair key must have 1 to 31 characters");
        // Depends on the section line having set pairWidth already. The value is later copied into
        // a zeroed field of that width, and the byte held back is its terminator.
        if (p.text.size() > s.pairWidth - 1)
            fail(at, "pair value longer than " + std::to_string(s.pairWidth - 1) + " characters");
        for (const Item& other : s.pairs)
            if (equal_nocase(other.key, p.key))
                fail(at, "pair key '" + p.key + "' already given at line " + std::to_string(other.at.line));
        s.pairs.push_back(std::move(p));
        return;
    }

    // Kinds whose records are a named heading followed by KEY = TEXT lines. Null sends the section
    // on to the one-line records further down.
    const char* opener = s.kind == "commands"        ? "command"
                         : s.kind == "machineinfo"   ? "machine"
                         : s.kind == "colorcommands" ? "list"
                                                     : nullptr;
    if (opener) {
        // Two tokens open a new record and three tokens with a sign in the middle add to the last
        // one, so the opener word can still serve as an item key when a sign follows it.
        if (t.size() == 2 && t[0].type == Token::Word && t[0].text == opener && t[1].type != Token::Eq) {
            Record r;
            r.at = at;
            r.hasKey = true;
            r.key = t[1].text;
            check_ascii(r.key, at, "name");
            if (r.key.empty() || r.key.size() > 31)
                fail(at, "name must have 1 to 31 characters");
            // A command table may name a command more than once: the renderer writes every entry of a name
            // in turn (the job trailer is such a run).
            for (const Record& other : s.records)
                if (s.kind != "commands" && equal_nocase(other.key, r.key))
                    fail(at, "'" + r.key + "' already given at line " + std::to_string(other.at.line));
            s.records.push_back(std::move(r));
            return;
        }
        if (t.size() == 3 && t[1].type == Token::Eq) {
            if (s.records.empty())
                fail(at, std::string("an item before the first '") + opener + "' line");
            // Items attach to the record opened last, so the order of lines in the source decides
            // which one owns them.
            Record& r = s.records.back();
            Item item{at, text_of(t[0], at), text_of(t[2], at)};
            check_ascii(item.key, at, "item key");
            check_ascii(item.text, at, "item text");
            if (item.key.empty() || item.key.size() > 31)
                fail(at, "item key must have 1 to 31 characters");
            // For machineinfo and colorcommands the cap is one less than the 128-byte and 32-byte
            // text fields in write_section. Command texts are written outside their records and
            // are bounded by the template slot instead.
            const size_t cap = s.kind == "commands" ? kMaxCommandText : s.kind == "colorcommands" ? 31 : 127;
            if (item.text.size() > cap)
                fail(at, "item text longer than " + std::to_string(cap) + " characters");
            // Item keys are compared exactly, unlike record names and pair keys, so two keys that
            // differ in case may stand side by side.
            for (const Item& other : r.items)
                if (other.key == item.key)
                    fail(at, "item '" + item.key + "' already given at line " + std::to_string(other.at.line));
            r.items.push_back(std::move(item));
            return;
        }
        fail(at, std::string("expected '") + opener + " NAME' or 'KEY = TEXT'");
    }

    Record r;
    r.at = at;
    size_t from = 0;
    // A first token that is followed by a sign is a field name, not a key. In A4 value=9 the
    // second token is a word, so A4 is the key; in value=5 there is none. A key standing alone is
    // a valid record whose fields stay zero.
    const bool startsWithKey = !t.empty() && t[0].type != Token::Eq && (t.size() == 1 || t[1].type != Token::Eq);
    if (k->key == KeyMode::None) {
        if (startsWithKey)
            fail(at, std::string("records of a ") + k->name + " section have no key");
    } else {
        if (!startsWithKey)
            fail(at, "a record starts with its key");
        r.hasKey = true;
        r.key = t[0].text;
        from = 1;
        check_ascii(r.key, at, "key");
        if (r.key.size() > kMaxKey)
            fail(at, "key longer than " + std::to_string(kMaxKey) + " characters");
        // Compared without case, so keys that differ in case alone cannot both exist even though
        // defaults and overrides look keys up exactly.
        for (const Record& other : s.records)
            if (equal_nocase(other.key, r.key))
                fail(at, "key '" + r.key + "' already given at line " + std::to_string(other.at.line));
    }
    r.attrs = parse_attrs(t, from, at);
    // Names are checked now because write_section starts from the kind's fields and picks the
    // matching attributes; an unknown name would be dropped there without a message.
    for (const Attr& a : r.attrs) {
        bool known = false;
        for (const Field& f : k->fields)
            known = known || a.name == f.name;
        if (!known)
            fail(at, "a " + std::string(k->name) + " record has no field '" + a.name + "'");
    }
    s.records.push_back(std::move(r));
}

// Adds one source text to the model line by line. Each line is tokenized first, then sent to the
// directive, constraint or record path. A text without a final line feed is handled like one that
// has it.
void parse_source(Model& m, const Source& src, const Options& options)
{
    const std::string* file = &src.name;
    size_t pos = 0;
    int line = 0;
    bool sawDirective = false;
    Section* current = nullptr;   // every file opens its own sections
    while (pos <= src.text.size()) {
        size_t end = src.text.find('\n', pos);
        if (end == std::string::npos)
            end = src.text.size();
        const std::string text = src.text.substr(pos, end - pos);
        pos = end + 1;
        ++line;
        const Where at{file, line};
        const std::vector<Token> t = tokenize(text, at);
        if (t.empty()) {
            if (end == src.text.size())
                break;
            continue;
        }
        // A quoted first token is not a directive. That is how a record or pair whose key is
        // format or section can be written: the key has to stand in quotes.
        const bool directive = t[0].type == Token::Word;
        if (directive && t[0].text == "format") {
            if (t.size() != 2 || t[1].type != Token::Word)
                fail(at, "expected: format sectioned|command|constraint");
            Form f;
            if (t[1].text == "sectioned") f = Form::Sectioned;
            else if (t[1].text == "command") f = Form::Command;
            else if (t[1].text == "constraint") f = Form::Constraint;
            else fail(at, "unknown format '" + t[1].text + "'");
            // Tracked per file, so that each source may repeat the format line but only in first
            // place.
            if (sawDirective)
                fail(at, "format must come before everything else in a file");
            if (m.formSet && m.form != f)
                fail(at, "this file's format differs from the first file's");
            m.form = f;
            m.formSet = true;
        } else if (directive && t[0].text == "section") {
            parse_section_line(m, t, at, options);
            // Taken anew after each section line, because adding to the vector may move its
            // elements and leave the former pointer dangling.
            current = &m.sections.back();
        } else if (directive && t[0].text == "version" && m.form == Form::Constraint) {
            if (t.size() != 2 || t[1].type == Token::Eq)
                fail(at, "expected: version TEXT");
            check_ascii(t[1].text, at, "version");
            if (t[1].text.size() > 31)
                fail(at, "version text longer than 31 characters");
            if (!m.constraintVersion.empty())
                fail(at, "version given twice");
            m.constraintVersion = t[1].text;
        } else if (m.form == Form::Constraint) {
            // The rule set gets the raw line, not the tokens. The line has still passed the
            // tokenizer, so an unclosed quote fails before the rules see it.
            std::string why;
            if (!m.rules.add_line(text, *file, line, &why))
                fail(at, why);
        } else {
            if (!current)
                fail(at, "a record outside any section");
            parse_body_line(*current, t, at);
        }
        sawDirective = true;
        if (end == src.text.size())
            break;
    }
}

// A variant changes values the model already has a place for; a section or a kind that the model
// does not have is a mistake in the variant, never a new section. Pairs replace the model's values or
// add keys; entries replace the texts of the model's entries of their keys, an empty text standing for
// a text the model lacks. A section marked whole=yes is the exception, for a variant that needs rows
// the model has not (other papers, media, device options): it takes the place of the model's section
// of its name, which must then be of its kind, or is added when the model has none.
void apply_override(Model& m, const Source& src)
{
    // The variant is parsed into a model of its own, so its lines pass the same syntax checks as a
    // main source and its section names do not collide with the model's.
    Model o;
    Options variant;
    variant.variant = true;
    parse_source(o, src, variant);
    if (o.form != Form::Sectioned || m.form != Form::Sectioned)
        throw Failure(src.name + ": overrides apply to sectioned files only");
    for (const Section& os : o.sections) {
        if (os.whole) {
            Section* target = nullptr;
            for (Section& s : m.sections)
                if (equal_nocase(s.name, os.name))
                    target = &s;
            // Other parts address a section by name and expect its layout, so a whole replacement
            // may change the contents but not the kind.
            if (target && target->kind != os.kind)
                fail(os.at, "the model's section '" + os.name + "' is of kind " + target->kind);
            // Assigning in place keeps the section's position in the file; a section that is new
            // to the model goes to the end.
            if (target)
                *target = os;
            else
                m.sections.push_back(os);
            continue;
        }
        if (os.kind != "pairs" && os.kind != "entries")
            fail(os.at, "an override holds pairs and entries sections only, or sections marked whole=yes");
        Section* target = nullptr;
        for (Section& s : m.sections)
            if (equal_nocase(s.name, os.name))
                target = &s;
        if (!target || target->kind != os.kind)
            fail(os.at, "the model has no " + os.kind + " section '" + os.name + "' to change");
        if (os.kind == "entries") {
            if (os.hasDefault)
                fail(os.at, "an override changes texts, not the default of a section");
            for (const Record& r : os.records) {
                // Entry keys must match exactly, case included, whereas the pair keys below are
                // found without regard to case.
                auto it = std::find_if(target->records.begin(), target->records.end(),
                                       [&](const Record& q) { return q.key == r.key; });
                if (it == target->records.end())
                    fail(r.at, "the model has no entry '" + r.key + "' in section '" + os.name + "' to change");
                // Replaces the full attribute list. A field that the variant's line leaves out is
                // therefore written as offset 0, even if the model had a text for it.
                it->attrs = r.attrs;
            }
            continue;
        }
        for (const Item& p : os.pairs) {
            // The value already met the limit of the variant's own section, but the model's
            // section decides the width that is written. With widths 64 in the variant and 32 in
            // the model, a value of 40 characters passes the parser and stops here.
            if (p.text.size() > target->pairWidth - 1)
                fail(p.at, "pair value longer than " + std::to_string(target->pairWidth - 1) + " characters");
            auto it = std::find_if(target->pairs.begin(), target->pairs.end(),
                                   [&](const Item& q) { return equal_nocase(q.key, p.key); });
            if (it != target->pairs.end())
                it->text = p.text;
            else
                target->pairs.push_back(p);
        }
    }
}

// Runs after the overrides because a section marked whole may bring in or remove the record that a
// default names. The comparison is exact, as in write_section, so a default accepted here is found
// there too.
void check_defaults(const Model& m)
{
    for (const Section& s : m.sections) {
        if (!s.hasDefault)
            continue;
        bool found = false;
        for (const Record& r : s.records)
            found = found || r.key == s.defaultKey;
        if (!found)
            fail(s.at, "default '" + s.defaultKey + "' names no record of section " + s.name);
    }
}

// The driver reads at most 20 factory watermarks; the no-watermark entry gives a text, not a row.
void warn_ignored(const Model& m, std::vector<std::string>* warnings)
{
    constexpr size_t kFactoryWatermarkRows = 20;
    for (const Section& s : m.sections) {
        if (!s.recordKind || std::string(s.recordKind->name) != "watermark")
            continue;
        // Counted per section. The key test comes first in the condition below, so WM_None does
        // not raise the count; the first warning falls on the 21st other record.
        size_t rows = 0;
        for (const Record& r : s.records)
            if (!equal_nocase(r.key, "WM_None") && ++rows > kFactoryWatermarkRows)
                warnings->push_back(*r.at.file + ":" + std::to_string(r.at.line) + ": watermark '" + r.key +
                                    "' is past the " + std::to_string(kFactoryWatermarkRows) +
                                    " rows the driver reads and is never shown");
    }
}

// ---------------------------------------------------------------------------------------------
// Writing.

class Image {
public:
    uint32_t size() const { return uint32_t(b_.size()); }
    // Pads with zero bytes up to the next multiple of n; a size that is already a multiple is left
    // as it is.
    void align(uint32_t n) { while (b_.size() % n) b_.push_back(0); }
    // Appends n zero bytes and returns the offset where they start. Writers work with offsets
    // because growing the buffer may move it, and they rely on the zeros for terminators, padding
    // and fields that are not set.
    uint32_t reserve(size_t n, const Where& at)
    {
        // Keeps offsets within 32 bits, with a margin below 4 GiB for the few padding bytes that
        // align adds without a check.
        if (b_.size() + n > 0xFFFFFFF0u)
            fail(at, "the file would exceed 4 GiB");
        const uint32_t at0 = size();
        b_.resize(b_.size() + n, 0);
        return at0;
    }
    // Stores low byte first, whatever the host's byte order, and needs no alignment. The four
    // bytes must have been reserved before.
    void put32(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b_[at + i] = uint8_t(v >> (8 * i));
    }
    // Writes no terminator. Texts in fixed fields end in a zero because the parser limits them to
    // one byte less than the field and reserve has cleared the rest.
    void put_chars(uint32_t at, const std::string& s, uint32_t cap)
    {
        std::memcpy(&b_[at], s.data(), std::min<size_t>(s.size(), cap));
    }
    uint32_t add_a(const std::string& s, const Where& at)
    {
        // The extra byte stays zero and terminates the text. Nothing is aligned here, so a
        // following 32-bit structure has to call align itself.
        const uint32_t off = reserve(s.size() + 1, at);
        std::memcpy(&b_[off], s.data(), s.size());
        return off;
    }
    uint32_t add_w(const std::u16string& s, const Where& at)
    {
        // An 8-bit text written just before may have left an odd size.
        align(2);
        const uint32_t off = reserve((s.size() + 1) * 2, at);
        for (size_t i = 0; i < s.size(); ++i) {
            b_[off + 2 * i] = uint8_t(s[i]);
            b_[off + 2 * i + 1] = uint8_t(s[i] >> 8);
        }
        return off;
    }
    // Gives the buffer away, so it has to be the last call on an image.
    std::vector<uint8_t> take() { return std::move(b_); }

private:
    std::vector<uint8_t> b_;
};

std::string to_cp932(const std::string& text, const Where& at, const char* what)
{
    utf16(text, at);   // refuses text that is not UTF-8
    std::string out;
    if (!wrxcp::convert("CP932", "UTF-8", text, &out))
        fail(at, "field '" + std::string(what) + "' has a character code page 932 lacks");
    return out;
}

// Checks one attribute against its field and stores it in a record that is already reserved at
// rec. Value errors thus appear at the writing stage, reported at the record's line.
void write_field(Image& img, uint32_t rec, const Field& f, const Token& v, const Where& at)
{
    switch (f.type) {
    case FieldType::I32:
        img.put32(rec + f.offset, uint32_t(parse_i32(v, at)));
        break;
    case FieldType::I32Array: {
        if (v.type != Token::Word)
            fail(at, std::string("field '") + f.name + "' takes numbers separated by commas");
        std::vector<int32_t> values;
        size_t p = 0;
        // The bound includes the text's size so that an empty element after a final comma is seen
        // and refused: 1,2, fails as an empty number, while 1,2 ends after two values.
        while (p <= v.text.size()) {
            size_t q = v.text.find(',', p);
            if (q == std::string::npos)
                q = v.text.size();
            values.push_back(parse_i32(Token{Token::Word, v.text.substr(p, q - p)}, at));
            p = q + 1;
        }
        // Fewer numbers than the field holds are accepted, and the remaining elements stay zero.
        if (values.size() > f.count)
            fail(at, std::string("field '") + f.name + "' holds at most " + std::to_string(f.count) + " numbers");
        for (size_t i = 0; i < values.size(); ++i)
            img.put32(rec + f.offset + uint32_t(4 * i), uint32_t(values[i]));
        break;
    }
    case FieldType::Chars:
        check_ascii(v.text, at, f.name);
        if (v.text.size() > f.count - 1)
            fail(at, std::string("field '") + f.name + "' holds at most " + std::to_string(f.count - 1) + " characters");
        img.put_chars(rec + f.offset, v.text, f.count);
        break;
    case FieldType::Chars932: {
        // Face names of a Japanese system, kept in its ANSI code page.
        const std::string bytes = to_cp932(v.text, at, f.name);
        // The limit is in bytes after conversion, so a double-byte character counts as two: a
        // 32-byte field takes 15 of them and one single-byte character.
        if (bytes.size() > f.count - 1)
            fail(at, std::string("field '") + f.name + "' holds at most " + std::to_string(f.count - 1) + " bytes");
        img.put_chars(rec + f.offset, bytes, f.count);
        break;
    }
    case FieldType::StrA:
        check_ascii(v.text, at, f.name);
        if (v.text.size() > kMaxKey)
            fail(at, std::string("field '") + f.name + "' longer than " + std::to_string(kMaxKey) + " characters");
        // The text is appended, and the buffer grown, before put32 runs, because its argument is
        // evaluated first. A field that is not given keeps offset 0, which differs from an empty
        // text, whose offset points at a terminator.
        img.put32(rec + f.offset, img.add_a(v.text, at));
        break;
    case FieldType::StrW:
    case FieldType::TextW: {
        // Converted before measuring, since the limits apply to UTF-16 units and not to the UTF-8
        // bytes of the source.
        const std::u16string w = utf16(v.text, at);
        const size_t cap = f.type == FieldType::StrW ? kMaxName : kMaxLongText;
        if (w.size() > cap)
            fail(at, std::string("field '") + f.name + "' longer than " + std::to_string(cap) + " UTF-16 units");
        img.put32(rec + f.offset, img.add_w(w, at));
        break;
    }
    }
}

// Section record, list header and what follows them; returns the offset of the section record.
uint32_t write_section(Image& img, const Section& s, Form form)
{
    const Where& at = s.at;
    const bool sectioned = form == Form::Sectioned;
    // The two forms differ by 12 bytes in the section record and by the default's 4 bytes in the
    // list header. The offsets used below and in write_sectioned depend on this choice.
    const uint32_t cbSection = sectioned ? 52 : 40;
    const uint32_t cbList = sectioned ? 12 : 8;

    // The section before may have ended with a text of odd length.
    img.align(4);
    const uint32_t sec = img.reserve(cbSection, at);
    const uint32_t list = img.reserve(cbList, at);
    img.put_chars(sec, s.name, 32);
    if (sectioned)
        img.put32(sec + 44, s.flags);

    // Fills in the list header once the table's offset is known. The short header has no place for
    // a default, and the parser refuses one outside sectioned files.
    auto put_list = [&](uint32_t count, uint32_t deflt, uint32_t table) {
        img.put32(list, count);
        if (sectioned) {
            img.put32(list + 4, deflt);
            img.put32(list + 8, table);
        } else {
            img.put32(list + 4, table);
        }
    };

    if (s.kind == "range") {
        // Starts right behind the list header, at sec + 64 in a sectioned file (52 + 12). The
        // header counts no records and has no table, and the first 36 bytes of this record stay
        // zero.
        const uint32_t r = img.reserve(48, at);
        img.put32(r + 36, uint32_t(s.range[0]));
        img.put32(r + 40, uint32_t(s.range[1]));
        img.put32(r + 44, uint32_t(s.range[2]));
        put_list(0, 0, 0);
        return sec;
    }
    if (s.kind == "edititem") {
        // A range record grown by the length kind and limits, the class blocks and two message groups.
        const uint32_t r = img.reserve(48, at);
        // Five numbers at +24 to +40. min and max, at index 3 and 4, land on +36 and +40 and the
        // default goes to +44, the same places as in a plain range record.
        for (int i = 0; i < 5; ++i)
            img.put32(r + 24 + 4 * uint32_t(i), uint32_t(s.edit[i]));
        img.put32(r + 44, uint32_t(s.range[2]));
        for (int c = 0; c < 4; ++c) {
            // Blocks follow one another without padding. Three letters make a block of 11 bytes,
            // so the next one starts at an odd offset, and a reader has to step by the length of
            // the data.
            const uint32_t b = img.reserve(8 + s.editData[c].size(), at);
            img.put32(b, uint32_t(s.editTag[c]));
            img.put32(b + 4, s.editCount[c]);
            img.put_chars(b + 8, s.editData[c], uint32_t(s.editData[c].size()));
        }
        const uint32_t g = img.reserve(40, at);
        // The nine numbers from check to lenfmt fill +0 to +32; the last four of the 40 bytes stay
        // zero.
        for (size_t i = 5; i < kEditNumberCount; ++i)
            img.put32(g + 4 * uint32_t(i - 5), uint32_t(s.edit[i]));
        put_list(0, 0, 0);
        return sec;
    }
    if (s.kind == "minmax") {
        const uint32_t r = img.reserve(8, at);
        img.put32(r, uint32_t(s.range[0]));
        img.put32(r + 4, uint32_t(s.range[1]));
        put_list(0, 0, 0);
        return sec;
    }
    if (s.kind == "pairs") {
        // Two steps lead to the pairs: the table's single slot points to a block, and the block
        // holds the pair count at +0 and the offset of the first pair at +8. The list header
        // therefore counts 1, the block, however many pairs there are.
        const uint32_t table = img.reserve(4, at);
        const uint32_t block = img.reserve(12, at);
        // Fixed stride of a 32-byte key and the value field: 64 bytes with the default width.
        const uint32_t cbPair = 32 + s.pairWidth;
        img.align(4);
        const uint32_t first = img.reserve(size_t(cbPair) * s.pairs.size(), at);
        img.put32(table, block);
        img.put32(block, uint32_t(s.pairs.size()));
        img.put32(block + 8, s.pairs.empty() ? 0 : first);
        for (size_t i = 0; i < s.pairs.size(); ++i) {
            const uint32_t p = first + uint32_t(i) * cbPair;
            img.put_chars(p, s.pairs[i].key, 32);
            img.put_chars(p + 32, s.pairs[i].text, s.pairWidth);
        }
        put_list(1, 0, table);
        return sec;
    }

    const uint32_t count = uint32_t(s.records.size());
    // One offset per record, placed ahead of the records. An empty section gets no table and
    // reports offset 0.
    const uint32_t table = count ? img.reserve(size_t(4) * count, at) : 0;

    if (s.kind == "commands") {
        // Entry records, then each entry's option chain with its texts.
        const uint32_t entries = img.reserve(size_t(40) * count, at);
        for (uint32_t i = 0; i < count; ++i) {
            const Record& r = s.records[i];
            const uint32_t e = entries + 40 * i;
            img.put32(table + 4 * i, e);
            img.put_chars(e, r.key, 32);
            img.put32(e + 32, uint32_t(r.items.size()));
            // The options of an entry are reserved in one run before its texts are added. That
            // keeps them 44 bytes apart, so the link at +40 can be worked out without looking
            // ahead.
            const uint32_t options = img.reserve(size_t(44) * r.items.size(), r.at);
            img.put32(e + 36, r.items.empty() ? 0 : options);
            for (size_t j = 0; j < r.items.size(); ++j) {
                const uint32_t o = options + 44 * uint32_t(j);
                img.put_chars(o, r.items[j].key, 32);
                // The length includes the terminator, so a text of two characters is stored as 3.
                img.put32(o + 32, uint32_t(r.items[j].text.size() + 1));
                img.put32(o + 40, j + 1 < r.items.size() ? o + 44 : 0);
            }
            // A second pass, because texts appended during the first would have no fixed place
            // while the links are being set; here each text's offset goes to +36 of its option.
            for (size_t j = 0; j < r.items.size(); ++j)
                img.put32(options + 44 * uint32_t(j) + 36, img.add_a(r.items[j].text, r.items[j].at));
            // The texts may end at an odd offset, and the next entry's options follow directly.
            img.align(4);
        }
        put_list(count, 0, table);
        return sec;
    }

    const Kind& k = *s.recordKind;
    // The whole run is reserved at once, so records stay k.size apart and the key and field texts
    // added in the loop all fall behind the last record.
    const uint32_t records = img.reserve(size_t(k.size) * count, at);
    uint32_t deflt = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Record& r = s.records[i];
        const uint32_t rec = records + k.size * i;
        img.put32(table + 4 * i, rec);
        if (k.key == KeyMode::Offset)
            img.put32(rec, img.add_a(r.key, r.at));
        else if (k.key == KeyMode::Inline32)
            img.put_chars(rec, r.key, 32);
        // Fields are visited in table order, so the order of appended texts does not depend on how
        // the source line orders its attributes.
        for (const Field& f : k.fields)
            for (const Attr& a : r.attrs)
                if (a.name == f.name)
                    write_field(img, rec, f, a.value, r.at);
        // The list header stores the offset of the default record, not its index, and 0 when the
        // section names none.
        if (s.hasDefault && r.key == s.defaultKey)
            deflt = rec;
        if (s.kind == "entries") {
            // Entries are chained as well as listed in the table. The next one is simply 16 bytes
            // further on, and the last holds 0.
            img.put32(rec + 12, i + 1 < count ? rec + k.size : 0);
        } else if (s.kind == "machineinfo" || s.kind == "colorcommands") {
            // Named lists of key and text items: 160-byte machine items, 64-byte colour command pairs.
            const uint32_t width = s.kind == "machineinfo" ? 128 : 32;
            img.align(4);
            // Items sit in one run per record, reached through the count at +32 and the offset at
            // +36. With a 128-byte text an item takes 32 + 128 = 160 bytes, with a 32-byte text
            // 64.
            const uint32_t items = img.reserve(size_t(32 + width) * r.items.size(), r.at);
            img.put32(rec + 32, uint32_t(r.items.size()));
            img.put32(rec + 36, r.items.empty() ? 0 : items);
            for (size_t j = 0; j < r.items.size(); ++j) {
                img.put_chars(items + (32 + width) * uint32_t(j), r.items[j].key, 32);
                img.put_chars(items + (32 + width) * uint32_t(j) + 32, r.items[j].text, width);
            }
        }
    }
    if (s.kind == "entries")
        img.put32(sec + 32, count ? records : 0);
    put_list(count, deflt, table);
    return sec;
}

// Writes the Sectioned and the Command form: an 8-byte file header, the sections in model order,
// then the links between them.
std::vector<uint8_t> write_sectioned(const Model& m)
{
    Image img;
    // Static because Where keeps a pointer to the name.
    static const std::string kHeader = "<file header>";
    const Where top{&kHeader, 0};
    img.reserve(8, top);
    // A section's successor has no offset until it is written, so the offsets are collected first
    // and the links set in a second pass.
    std::vector<uint32_t> offsets;
    for (const Section& s : m.sections)
        offsets.push_back(write_section(img, s, m.form));
    // The chain limit is the end of the file: the last section's next offset reaches it and ends the walk.
    const uint32_t end = img.size();
    // The last word of the section record in either form: 48 of 52 bytes or 36 of 40.
    const uint32_t nextField = m.form == Form::Sectioned ? 48 : 36;
    for (size_t i = 0; i < offsets.size(); ++i)
        img.put32(offsets[i] + nextField, i + 1 < offsets.size() ? offsets[i + 1] : end);
    // The word at +4 holds the file's size, which is also the value that ends the section chain.
    // The first four bytes stay zero.
    img.put32(4, end);
    return img.take();
}

std::vector<uint8_t> write_constraint(const Model& m)
{
    return m.rules.write(m.constraintVersion);
}

}  // namespace

// Runs parsing, overrides, checks and writing in that order. On a source error it returns false
// with the message in error and leaves image empty; on success error is not touched. Exceptions
// other than Failure, such as running out of memory, pass through to the caller.
bool Compile(const std::vector<Source>& sources, const Options& options,
             std::vector<uint8_t>* image, std::string* error)
{
    image->clear();
    try {
        Model m;
        // Order matters: a format set by one file carries over to the next, and sections are
        // written in the order they were read.
        for (size_t i = 0; i < sources.size(); ++i)
            parse_source(m, sources[i], options);
        // Applied in turn, so a later override sees and may change what an earlier one did.
        for (const Source& o : options.overrides)
            apply_override(m, o);
        check_defaults(m);
        if (options.warnings) warn_ignored(m, options.warnings);
        // Filled in by the rule set when it refuses the complete rules. The text goes out as it
        // comes, without a position added here.
        std::string why;
        if (m.form == Form::Constraint && !m.rules.finish(&why))
            throw Failure(why);
        *image = m.form == Form::Constraint ? write_constraint(m) : write_sectioned(m);
        return true;
    } catch (const Failure& f) {
        *error = f.what();
        return false;
    }
}

}  // namespace wrxc
