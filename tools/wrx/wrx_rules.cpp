// Constraint rules in source form: parsing, checks a rule file must pass, and the file layout.
#include "wrx_rules.h"

#include <cstring>
#include <sstream>

namespace wrxc {

namespace {

// One spelling and the code it stands for. The tables below are searched by code_of, and add_line
// falls back to number, so a rule file may give either the word or the bare code.
struct Named {
    const char* word;
    int32_t code;
};

constexpr Named kTypes[] = {{"document", 1022}, {"option", 1023}, {"hint", 1024}, {"perpage", 1025}};
constexpr Named kCompares[] = {{"==", 1005}, {"!=", 1006}, {"<", 1009}, {">", 1010}, {"<=", 1011}, {">=", 1013}};
constexpr Named kProgram[] = {{"and", 1003}, {"or", 1004}, {"end", 1017}};
constexpr Named kActions[] = {{"restrict", 1028}, {"question", 1029}, {"change", 1030}, {"stopicon", 1031},
                              {"evaluate", 1032}};

constexpr int kStackDepth = 20;   // the engine's evaluation stack

// A linear search over a table whose length is deduced from its type. On a miss *code is left
// untouched, which lets callers chain number() after it with ||.
template <size_t N>
bool code_of(const Named (&table)[N], const std::string& word, int32_t* code)
{
    for (const Named& n : table)
        if (word == n.word) {
            *code = n.code;
            return true;
        }
    return false;
}

// Accepts an optional minus sign and decimal digits only, with no plus sign or blanks. The empty
// string and a lone "-" are refused.
bool number(const std::string& s, int32_t* v)
{
    if (s.empty())
        return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    long long x = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        x = x * 10 + (s[i] - '0');
        // Testing after each digit keeps x within 31 bits before the next multiplication, so even
        // a very long digit string cannot overflow the long long. The limit is on the magnitude,
        // so -2147483647 is the lowest value accepted.
        if (x > 0x7FFFFFFFLL)
            return false;
    }
    *v = int32_t(s[0] == '-' ? -x : x);
    return true;
}

// Keywords are stored as UTF-16 in 32 units with a terminator: ASCII of at most 31 characters.
bool keyword(const std::string& s, std::string* why, const char* what)
{
    if (s.size() > 31) {
        *why = std::string(what) + " '" + s + "' is longer than 31 characters";
        return false;
    }
    // The unsigned type matters: with a signed char, bytes above 0x7F would be negative. An empty
    // string passes, which the '-' option of add_line relies on.
    for (unsigned char c : s)
        if (c < 0x21 || c > 0x7E) {
            *why = std::string(what) + " '" + s + "' is not printable ASCII";
            return false;
        }
    return true;
}

// Writes the low byte first whatever the host's byte order; the caller must have sized b to hold
// at + 4 bytes.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Only the low byte of each unit is written. The high bytes and the terminator are the zeros
// write() fills the buffer with, so s must have passed keyword(): 31 characters take 62 bytes and
// leave 2 for the terminator.
void put_keyword(std::vector<uint8_t>& b, size_t at, const std::string& s)
{
    for (size_t i = 0; i < s.size(); ++i)
        b[at + 2 * i] = uint8_t(s[i]);   // ASCII into UTF-16LE
}

// Lays out one 132-byte condition: 64 bytes of feature, 64 of option, then the comparison code.
// Targets inside a rule record use the same shape.
void put_cond(std::vector<uint8_t>& b, size_t at, const std::string& feature, const std::string& option, int32_t cmp)
{
    put_keyword(b, at, feature);
    put_keyword(b, at + 64, option);
    put32(b, at + 128, uint32_t(cmp));
}

}  // namespace

// Takes one source line at a time and keeps its state in rules_: a "rule" line opens a rule, and
// later lines add to the last one opened. Blank and comment-only lines succeed. Checks needing the
// whole rule wait for finish().
bool RuleSet::add_line(const std::string& raw, const std::string& file, int line, std::string* why)
{
    std::string text = raw.substr(0, raw.find('#'));
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    if (w.empty())
        return true;
    if (w[0] == "rule") {
        Rule r;
        r.where = file + ":" + std::to_string(line) + ": ";
        if (w.size() != 2 || !(code_of(kTypes, w[1], &r.type) || number(w[1], &r.type))) {
            *why = "expected: rule document|option|hint|perpage";
            return false;
        }
        // Needed because number() lets any integer through; finish() also relies on it, using type
        // 0 to mean that no rule has been seen yet.
        if (r.type < 1022 || r.type > 1025) {
            *why = "rule type " + w[1] + " is none of 1022 to 1025";
            return false;
        }
        rules_.push_back(std::move(r));
        return true;
    }
    if (rules_.empty()) {
        *why = "'" + w[0] + "' outside any rule";
        return false;
    }
    Rule& r = rules_.back();
    // An option written as '-' is empty: the condition takes any option of the feature.
    auto option_of = [](const std::string& s) { return s == "-" ? std::string() : s; };
    if (w[0] == "target" || w[0] == "target2" || w[0] == "if") {
        if (w.size() != 3 && w.size() != 4) {
            *why = "expected: " + w[0] + " FEATURE OPTION [== != < > <= >= or a code]";
            return false;
        }
        // A target may omit its comparison, which then stays 0; an "if" line without one is
        // refused further down.
        Cond c{w[1], option_of(w[2]), 0};
        if (w.size() == 4 && !(code_of(kCompares, w[3], &c.compare) || number(w[3], &c.compare))) {
            *why = "unknown comparison '" + w[3] + "'";
            return false;
        }
        if (!keyword(c.feature, why, "feature") || !keyword(c.option, why, "option"))
            return false;
        if (w[0] == "if") {
            if (w.size() != 4) {
                *why = "a condition needs its comparison";
                return false;
            }
            // write() stores the count in a single byte, so a 256th condition would wrap it to 0.
            if (r.conds.size() == 255) {
                *why = "a rule holds at most 255 conditions";
                return false;
            }
            r.conds.push_back(c);
        } else {
            (w[0] == "target" ? r.target : r.target2) = c;
        }
        return true;
    }
    if (w[0] == "program") {
        if (!r.program.empty()) {
            *why = "program given twice";
            return false;
        }
        // Indices are not checked against the conditions here, because "if" lines may still follow
        // the program line; finish() does that once the rule is complete.
        for (size_t i = 1; i < w.size(); ++i) {
            int32_t v;
            if (!(code_of(kProgram, w[i], &v) || number(w[i], &v))) {
                *why = "unknown program word '" + w[i] + "'";
                return false;
            }
            r.program.push_back(v);
        }
        return true;
    }
    if (w[0] == "action") {
        int32_t kind, arg;
        if (w.size() != 3 || !(code_of(kActions, w[1], &kind) || number(w[1], &kind)) || !number(w[2], &arg)) {
            *why = "expected: action restrict|question|change|stopicon|evaluate NUMBER";
            return false;
        }
        // The action count is also stored in one byte.
        if (r.actions.size() == 255) {
            *why = "a rule holds at most 255 actions";
            return false;
        }
        r.actions.emplace_back(kind, arg);
        return true;
    }
    *why = "unknown line '" + w[0] + "'";
    return false;
}

// Run this after the last add_line and before write(), which repeats none of these checks.
bool RuleSet::finish(std::string* why) const
{
    int32_t lastType = 0;
    std::vector<int32_t> closed;
    for (const Rule& r : rules_) {
        const std::string& at = r.where;
        // The engine evaluates the program on a fixed stack: every index must name a condition of
        // the rule, no operator may find fewer than two values, and the program must end.
        int depth = 0;
        bool ended = false;
        for (int32_t t : r.program) {
            if (ended) {
                *why = at + "program words after end";
                return false;
            }
            // Operators and indices share one number space without clashing: a rule has at most
            // 255 conditions, so a valid index is at most 254. An operator takes two values and
            // leaves one, hence the single decrement. For "0 1 and end" the depth goes 1, 2, 1 and
            // the end is accepted; "0 and end" fails at "and" with depth 1.
            if (t == 1003 || t == 1004) {
                if (depth < 2) {
                    *why = at + "operator " + std::to_string(t) + " finds fewer than two values";
                    return false;
                }
                --depth;
            } else if (t == 1017) {
                if (depth < 1) {
                    *why = at + "program ends with nothing on the stack";
                    return false;
                }
                ended = true;
            } else if (t < 0 || size_t(t) >= r.conds.size()) {
                *why = at + "program word " + std::to_string(t) + " names no condition of the rule";
                return false;
            } else if (++depth > kStackDepth) {
                *why = at + "program pushes more than 20 values";
                return false;
            }
        }
        // An empty program is allowed; one that has words must reach its end word.
        if (!r.program.empty() && !ended) {
            *why = at + "program does not end with 'end'";
            return false;
        }
        // Rules of one type form one run: the engine's group table keeps only the last run.
        if (r.type != lastType) {
            // closed holds the types whose run is over. With types 1022, 1023, 1022 the third rule
            // finds 1022 in it and is refused.
            for (int32_t c : closed)
                if (c == r.type) {
                    *why = at + "rules of type " + std::to_string(r.type) + " must stand together";
                    return false;
                }
            if (lastType)
                closed.push_back(lastType);
            lastType = r.type;
        }
    }
    return true;
}

// Two passes: the first totals the variable parts so that the offsets and the size are known, the
// second fills the buffer in place.
std::vector<uint8_t> RuleSet::write(const std::string& version) const
{
    size_t nConds = 0, nInts = 0, nActions = 0;
    for (const Rule& r : rules_) {
        nConds += r.conds.size();
        nInts += r.program.size();
        nActions += r.actions.size();
    }
    // The header takes 240 bytes, then come the rules, conditions, program words and actions
    // without gaps. One rule with 2 conditions, 3 program words and 1 action puts them at 240,
    // 532, 796 and 808, in 816 bytes.
    const size_t offRules = 240;
    const size_t offConds = offRules + 292 * rules_.size();
    const size_t offInts = offConds + 132 * nConds;
    const size_t offActions = offInts + 4 * nInts;
    // The zero fill is part of the format: fields not written below, and the tails of keywords,
    // stay 0.
    std::vector<uint8_t> b(offActions + 8 * nActions, 0);
    put32(b, 0, uint32_t(rules_.size()));
    put32(b, 4, uint32_t(offRules));
    put32(b, 12, uint32_t(nConds));
    put32(b, 16, uint32_t(offConds));
    put32(b, 24, uint32_t(nInts));
    put32(b, 28, uint32_t(offInts));
    put32(b, 36, uint32_t(nActions));
    put32(b, 40, uint32_t(offActions));
    if (!version.empty()) {
        std::memcpy(&b[48], "Ver_Cst", 7);
        std::memcpy(&b[112], version.data(), version.size());
    }
    // These run on across rules and are not reset. A rule record gets only its counts, so its
    // conditions, words and actions must lie in the shared tables in the order of the rules.
    size_t c = 0, p = 0, a = 0;
    for (size_t i = 0; i < rules_.size(); ++i) {
        const Rule& r = rules_[i];
        const size_t at = offRules + 292 * i;
        put32(b, at, uint32_t(r.type));
        b[at + 4] = uint8_t(r.conds.size());
        put32(b, at + 12, uint32_t(r.program.size()));
        put_cond(b, at + 20, r.target.feature, r.target.option, r.target.compare);
        put_cond(b, at + 152, r.target2.feature, r.target2.option, r.target2.compare);
        b[at + 284] = uint8_t(r.actions.size());
        for (const Cond& k : r.conds)
            put_cond(b, offConds + 132 * c++, k.feature, k.option, k.compare);
        for (int32_t t : r.program)
            put32(b, offInts + 4 * p++, uint32_t(t));
        for (const auto& [kind, arg] : r.actions) {
            put32(b, offActions + 8 * a, uint32_t(kind));
            put32(b, offActions + 8 * a + 4, uint32_t(arg));
            ++a;
        }
    }
    return b;
}

}  // namespace wrxc
