// Reader of dialog templates in both forms (DLGTEMPLATE and DLGTEMPLATEEX).
#pragma once
#include <string>
#include <vector>

#include "plat/dialog.h"

namespace user {

// A class or caption field: a name, or an ordinal (the 0xFFFF form).
struct NameOrOrd {
    std::u16string name;
    WORD ord = 0;
    bool isOrd = false;
};

struct DlgItem {
    DWORD helpId = 0, exstyle = 0, style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    NameOrOrd cls, title;
    const BYTE* data = nullptr;  // creation data, inside the caller's template
    WORD cbData = 0;
};

struct DlgTemplate {
    bool extended = false;
    DWORD helpId = 0, exstyle = 0, style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrd menu, cls;
    std::u16string caption;
    bool hasFont = false;
    WORD points = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::u16string face;
    std::vector<DlgItem> items;
    size_t size = 0;  // bytes the template takes, its last item included
};

// Writes the words of an in-memory template.
struct TemplateWriter {
    std::vector<BYTE> b;
    // Byte by byte: g++ 12 at -O2 reports a braced list inserted here as an overflow of the vector's storage
    // (a known false alarm of its inlined range insert).
    void word(WORD v)
    {
        b.push_back(BYTE(v));
        b.push_back(BYTE(v >> 8));
    }
    void dword(DWORD v)
    {
        word(WORD(v));
        word(WORD(v >> 16));
    }
    void str(const std::u16string& s)
    {
        for (char16_t c : s)
            word(WORD(c));
        word(0);
    }
    void align()
    {
        while (b.size() % 4)
            b.push_back(0);
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, const std::u16string& cls, WORD atom,
              const std::u16string& text)
    {
        align();
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy})
            word(WORD(v));
        word(id);
        if (atom) {
            word(0xFFFF);
            word(atom);
        } else {
            str(cls);
        }
        str(text);
        word(0);
    }
};

// Reads at most cb bytes; false, with a trace naming the field and the offset, when the template
// is cut short or malformed.
bool parse_dialog_template(const BYTE* p, size_t cb, DlgTemplate& out);

}  // namespace user
