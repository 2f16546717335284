// Reads dialog templates, standard and extended, field by field with every read bounded.
#include "user_dlgtemplate.h"

#include <cstdio>
#include <cstring>

namespace user {

namespace {

// Items beyond this many are refused: no real dialog comes near it, and the count is a WORD read
// from outside data.
constexpr size_t kMaxItems = 4096;

// Reads forward through cb bytes. off_ never passes cb_, so cb_ - off_ cannot wrap. A failure is
// sticky: later reads return zeros or empty text, so a caller may read a run of fields and test
// ok() once.
class Reader {
public:
    Reader(const BYTE* p, size_t cb) : p_(p), cb_(cb) {}
    bool ok() const { return ok_; }
    size_t off() const { return off_; }
    const BYTE* here() const { return p_ + off_; }

    template <class T> T get(const char* what)
    {
        T v{};
        // Comparing with the bytes left, not with off_ + sizeof(T), keeps the test free of
        // overflow. After fail the comma expression returns the zeroed v.
        if (!ok_ || cb_ - off_ < sizeof(T))
            return fail(what), v;
        std::memcpy(&v, p_ + off_, sizeof(T));
        off_ += sizeof(T);
        return v;
    }
    std::u16string str(const char* what)
    {
        std::u16string s;
        for (;;) {
            // The terminator is consumed with the text. A string with no terminator ends when get
            // runs out of bytes, which also clears ok_.
            const WORD c = get<WORD>(what);
            if (!ok_ || c == 0)
                return s;
            s += char16_t(c);
        }
    }
    NameOrOrd name_or_ord(const char* what)
    {
        NameOrOrd n;
        if (!ok_ || cb_ - off_ < 2)
            return fail(what), n;
        WORD first;
        // Only a peek: unless this word is 0xFFFF it is the name's first character, and str has to
        // read it again.
        std::memcpy(&first, p_ + off_, 2);
        if (first == 0xFFFF) {
            off_ += 2;
            n.isOrd = true;
            n.ord = get<WORD>(what);
        } else {
            n.name = str(what);
        }
        return n;
    }
    void align(size_t to)
    {
        // Rounds up from the template's start, not from the memory address: offset 18 with to = 4
        // gives 21 / 4 * 4 = 20.
        const size_t a = (off_ + to - 1) / to * to;
        if (a > cb_)
            return fail("alignment");
        off_ = a;
    }
    void skip(size_t n, const char* what)
    {
        if (!ok_ || cb_ - off_ < n)
            return fail(what);
        off_ += n;
    }
    void fail(const char* what)
    {
        if (ok_)
            std::fprintf(stderr, "dialog template: %s cut at offset %#zx of %#zx\n", what, off_, cb_);
        ok_ = false;
    }

private:
    const BYTE* p_;
    size_t cb_;
    size_t off_ = 0;
    bool ok_ = true;
};

}  // namespace

// Expects a fresh t, because items are appended to it. On false, t may be partly filled.
bool parse_dialog_template(const BYTE* p, size_t cb, DlgTemplate& t)
{
    if (!p)
        return false;
    Reader r(p, cb);
    WORD items = 0;
    const WORD ver = r.get<WORD>("version");
    const WORD sig = r.get<WORD>("signature");
    t.extended = ver == 1 && sig == 0xFFFF;
    if (t.extended) {
        t.helpId = r.get<DWORD>("help id");
        t.exstyle = r.get<DWORD>("extended style");
        t.style = r.get<DWORD>("style");
    } else {
        // The standard form has no header, so the two words already read are the style, low word
        // first: 0x00C0 and 0x80C8 make 0x80C800C0.
        t.style = DWORD(ver) | (DWORD(sig) << 16);
        t.exstyle = r.get<DWORD>("extended style");
    }
    items = r.get<WORD>("item count");
    t.x = r.get<short>("x");
    t.y = r.get<short>("y");
    t.cx = r.get<short>("cx");
    t.cy = r.get<short>("cy");
    t.menu = r.name_or_ord("menu");
    t.cls = r.name_or_ord("class");
    t.caption = r.str("caption");
    // The font fields are present only with this style bit; reading them without it would eat into
    // the first item.
    if (t.style & DS_SETFONT) {
        t.hasFont = true;
        t.points = r.get<WORD>("point size");
        if (t.extended) {
            t.weight = r.get<WORD>("weight");
            t.italic = r.get<BYTE>("italic");
            t.charset = r.get<BYTE>("charset");
        }
        t.face = r.str("face name");
    }
    if (!r.ok())
        return false;
    if (items > kMaxItems) {
        std::fprintf(stderr, "dialog template: %u items, at most %zu\n", unsigned(items), kMaxItems);
        return false;
    }
    t.items.reserve(items);
    for (WORD i = 0; i < items && r.ok(); ++i) {
        // Padding comes before an item, so none is counted in t.size after the last one.
        r.align(4);
        DlgItem it;
        if (t.extended) {
            it.helpId = r.get<DWORD>("item help id");
            it.exstyle = r.get<DWORD>("item extended style");
            it.style = r.get<DWORD>("item style");
        } else {
            it.style = r.get<DWORD>("item style");
            it.exstyle = r.get<DWORD>("item extended style");
        }
        it.x = r.get<short>("item x");
        it.y = r.get<short>("item y");
        it.cx = r.get<short>("item cx");
        it.cy = r.get<short>("item cy");
        it.id = t.extended ? r.get<DWORD>("item id") : r.get<WORD>("item id");
        it.cls = r.name_or_ord("item class");
        it.title = r.name_or_ord("item title");
        WORD extra = r.get<WORD>("item creation data size");
        // The standard form counts its size word in the size, the extended form does not.
        if (!t.extended && extra >= 2)
            extra = WORD(extra - 2);
        // Points into the caller's buffer, which must outlive t. The skip below checks that the
        // bytes are really there.
        it.data = extra ? r.here() : nullptr;
        it.cbData = extra;
        r.skip(extra, "item creation data");
        t.items.push_back(std::move(it));
    }
    t.size = r.off();
    return r.ok();
}

}  // namespace user
