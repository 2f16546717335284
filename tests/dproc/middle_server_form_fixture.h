// Middle-server login forms written by hand, as the device web service would fill them, for the tests
// of the generated dialog and its template.
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dproc/services/webservice/middle_server_form.h"

namespace msform {

// Builds the raw bytes of a login form in memory, so tests can feed the dialog code without a web
// service. Each builder appends one item through add(), which writes the common fields and the
// item count, and then fills the part that belongs to its type. The returned pointer lets a test
// patch further bytes; it points into b, so it is valid as long as b is not resized or destroyed.
struct Form {
    std::vector<BYTE> b = std::vector<BYTE>(kMssBytes, 0);
    SHORT n = 0;

    BYTE* item(int i) { return b.data() + kMssItems + i * kMssItemBytes; }
    // Writes no terminator and checks no length. The zeroed buffer ends the string, provided the
    // text is shorter than its field.
    static void put(BYTE* p, const std::string& s) { std::memcpy(p, s.data(), s.size()); }
    // Can also be called alone to store a count that differs from n; the next add() overwrites it.
    void count(SHORT c) { std::memcpy(b.data() + kMssCount, &c, 2); }

    // A new item at the end: type, key, label, entry mode, display mode.
    BYTE* add(BYTE type, const std::string& key, const std::string& label, BYTE entry = 0, BYTE display = 0)
    {
        // Takes slot n and then raises n, so the first item lands in slot 0 with a count of 1.
        BYTE* it = item(n++);
        count(n);
        it[kItType] = type;
        put(it + kItKey, key);
        put(it + kItLabel, label);
        it[kItEntry] = entry;
        it[kItDisplay] = display;
        return it;
    }
    BYTE* text(const std::string& key, const std::string& label, BYTE style = 1, BYTE entry = 0, BYTE cls = 0,
               BYTE minLen = 0, BYTE display = 0)
    {
        BYTE* it = add(1, key, label, entry, display);
        // Style, class and minimum length follow the 256 bytes of the default text.
        it[kItTextDefault + 256] = style;
        it[kItTextDefault + 257] = cls;
        it[kItTextDefault + 258] = minLen;
        return it;
    }
    BYTE* number(const std::string& key, const std::string& label, BYTE entry = 0, LONG lo = 0, LONG hi = 0,
                 BYTE style = 1)
    {
        BYTE* it = add(2, key, label, entry);
        it[kItNumberDefault + 4] = style;
        // The limits start at offset 8; the three bytes after the style stay zero.
        std::memcpy(it + kItNumberDefault + 8, &lo, 4);
        std::memcpy(it + kItNumberDefault + 12, &hi, 4);
        return it;
    }
    BYTE* choice(const std::string& key, const std::string& label, const std::string& first, const std::string& second,
                 BYTE def = 1)
    {
        BYTE* it = add(3, key, label);
        it[kItChoiceDefault] = def;
        put(it + kItChoiceDefault + 1, first);
        // The first label starts after the default byte and has 32 bytes, so the second begins at
        // 33.
        put(it + kItChoiceDefault + 33, second);
        return it;
    }
    BYTE* date(const std::string& key, const std::string& label, BYTE kind, BYTE entry = 0, BYTE empty = 1)
    {
        BYTE* it = add(4, key, label, entry);
        it[kItDateKind] = kind;
        it[kItDateEmpty] = empty;
        return it;
    }
    BYTE* fixed(const std::string& key, const std::string& label, const std::string& value)
    {
        BYTE* it = add(5, key, label);
        put(it + kItFixedText, value);
        return it;
    }
    BYTE* list(const std::string& key, const std::string& label, const std::string& def,
               std::initializer_list<std::pair<const char*, const char*>> options, BYTE entry = 0)
    {
        BYTE* it = add(6, key, label, entry);
        put(it + kItListDefault, def);
        BYTE k = 0;
        for (const auto& [okey, name] : options) {
            // Each option holds its key in the first 32 bytes and its name after them; k ends as
            // the number of options.
            BYTE* o = it + kItListOptions + k++ * kItOptionBytes;
            put(o, okey);
            put(o + 32, name);
        }
        it[kItListCount] = k;
        return it;
    }
};

}  // namespace msform
