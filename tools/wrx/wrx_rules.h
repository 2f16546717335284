// The rule form of constraint files: rules with targets, conditions, a postfix program and actions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wrxc {

class RuleSet {
public:
    // One line of a constraint file other than "format" and "version" ('#' starts a comment).
    // False with the reason when the line is wrong.
    bool add_line(const std::string& text, const std::string& file, int line, std::string* why);
    // Checks what only the whole file shows; false with "file:line: reason".
    bool finish(std::string* why) const;
    // Header (240 bytes), rule records, conditions, program entries and actions.
    std::vector<uint8_t> write(const std::string& version) const;
    bool empty() const { return rules_.empty(); }

private:
    struct Cond {
        std::string feature, option;
        int32_t compare = 0;
    };
    struct Rule {
        int32_t type = 0;
        std::string where;
        Cond target, target2;
        std::vector<Cond> conds;
        std::vector<int32_t> program;
        std::vector<std::pair<int32_t, int32_t>> actions;
    };
    std::vector<Rule> rules_;
};

}  // namespace wrxc
