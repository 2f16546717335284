// Field table of the private block: lookup, width rules of text values, and the dump.
#include "dproc/model/devmode/oemdev_fields.h"

#include <cinttypes>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "dproc/model/devmode/oemdev_field_table.h"

namespace dmode {
namespace {

// Treats the private block as plain bytes described by one constant table, so reading, writing and
// dumping share the same offsets and widths. A caller finds a row by key or walks the rows, then
// passes the row and a block to the getter or a setter; the dump walks the table itself. The
// layout is proved at compile time, which is why the accessors make no bounds checks of their own.
// Nothing is kept between calls. Values move through memcpy or single bytes because a row's offset
// need not be aligned for its type.
constexpr UINT kRows = sizeof(kOemFieldTable) / sizeof(kOemFieldTable[0]);

// Zero marks the kinds whose width is known only from the row's cb. The tiling check and
// is_integer both rely on that zero.
constexpr UINT kind_width(OemKind k) {
    switch (k) {
    case OemKind::U8: case OemKind::I8: return 1;
    case OemKind::U16: case OemKind::I16: return 2;
    case OemKind::U32: case OemKind::I32: return 4;
    case OemKind::Handle: return 8;
    default: return 0;
    }
}

// The table tiles the block: each row starts where the previous one ended, integer widths agree
// with their kinds, text widths are whole units, and the last row ends at the block's size.
constexpr bool table_tiles_block() {
    UINT pos = 0;
    for (const OemField& f : kOemFieldTable) {
        // A gap and an overlap both show up here: after a 4-byte row at offset 0, the next row
        // must say 4.
        if (f.off != pos || f.cb == 0) return false;
        const UINT w = kind_width(f.kind);
        if (w != 0 && w != f.cb) return false;
        if (f.kind == OemKind::Text && f.cb % 2 != 0) return false;
        // The dump appends the key of each row that is not reserved without a null test, so a key
        // may be missing on reserved rows alone.
        if ((f.kind == OemKind::Reserved) != (f.key == nullptr)) return false;
        pos += f.cb;
    }
    return pos == sizeof(OEMDEV);
}
// A field added to OEMDEV without a matching row stops the build here.
static_assert(table_tiles_block());

BYTE* at(OEMDEV& blk, const OemField& f) { return reinterpret_cast<BYTE*>(&blk) + f.off; }
const BYTE* at(const OEMDEV& blk, const OemField& f) { return reinterpret_cast<const BYTE*>(&blk) + f.off; }

// The handle has a width but is left out: its 8 bytes would not fit the LONG that the getter and
// setter exchange.
bool is_integer(OemKind k) { return kind_width(k) != 0 && k != OemKind::Handle; }

// Decimal as the settings reader takes it: optional blanks and sign, then the leading digits;
// anything else reads as 0. Wraps instead of overflowing, since only the low bits are kept.
LONG parse_decimal(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    // Either sign is consumed, but just one: "--5" stops at the second minus and reads as 0.
    if (*s == '-' || *s == '+') neg = (*s++ == '-');
    uint32_t v = 0;
    while (*s >= '0' && *s <= '9') v = v * 10u + uint32_t(*s++ - '0');
    // Negation in unsigned arithmetic cannot overflow: for "-1" v becomes 0xFFFFFFFF, and copying
    // the bits gives -1.
    if (neg) v = 0u - v;
    LONG out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

// UTF-8 to UTF-16 units; malformed bytes become U+FFFD rather than stopping the value.
size_t utf8_to_units(const char* s, WCHAR* out, size_t cap) {
    size_t n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p && n < cap) {
        // A byte that matches no lead pattern below, such as a stray continuation byte, keeps this
        // value and uses up one byte.
        uint32_t cp = 0xFFFD;
        int more = 0;
        if (*p < 0x80) { cp = *p; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; more = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; more = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; more = 3; }
        ++p;
        for (int i = 0; i < more; ++i) {
            // The offending byte is not consumed, so it is decoded afresh as the start of the next
            // character. The terminator fails this test too, so a truncated sequence cannot run
            // past the end of the string.
            if ((*p & 0xC0) != 0x80) { cp = 0xFFFD; more = 0; break; }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        if (cp >= 0x10000) {
            // A pair is written whole or not at all; with one unit left, half a pair would end the
            // field.
            if (n + 2 > cap) break;
            cp -= 0x10000;
            // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            out[n++] = WCHAR(0xD800 + (cp >> 10));
            out[n++] = WCHAR(0xDC00 + (cp & 0x3FF));
        } else {
            out[n++] = WCHAR(cp);
        }
    }
    // The count has no terminator in it and none is written; the caller's zeroed field supplies
    // it.
    return n;
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) { out += char(cp); return; }
    if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); }
    else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); }
    else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); }
    // Each longer form shares this last byte: 0xE9 gives C3 from the branch above and A9 here.
    out += char(0x80 | (cp & 0x3F));
}

// Control characters are escaped so that a value cannot break its one-line row, quotes and
// backslashes so that the closing quote stays recognisable.
void append_escaped(std::string& out, uint32_t cp) {
    char buf[8];
    if (cp == '"' || cp == '\\') { out += '\\'; out += char(cp); }
    else if (cp < 0x20 || cp == 0x7F) { std::snprintf(buf, sizeof buf, "\\x%02X", cp); out += buf; }
    else append_utf8(out, cp);
}

void dump_ansi(std::string& out, const BYTE* p, UINT cb) {
    out += '"';
    char buf[8];
    for (UINT i = 0; i < cb && p[i]; ++i) {
        // Passed on as a code point, a high byte would come out as two other bytes; the hex form
        // shows what is stored.
        if (p[i] >= 0x80) { std::snprintf(buf, sizeof buf, "\\x%02X", p[i]); out += buf; }
        else append_escaped(out, p[i]);
    }
    out += '"';
}

void dump_text(std::string& out, const BYTE* p, UINT cb) {
    out += '"';
    const UINT units = cb / 2;
    for (UINT i = 0; i < units; ++i) {
        WORD u;
        std::memcpy(&u, p + 2 * i, 2);
        if (u == 0) break;
        uint32_t cp = u;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            WORD lo;
            std::memcpy(&lo, p + 2 * (i + 1), 2);
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600 and uses both units. An unpaired
            // surrogate goes on as its own value.
            if (lo >= 0xDC00 && lo < 0xE000) { cp = 0x10000 + ((u - 0xD800u) << 10) + (lo - 0xDC00u); ++i; }
        }
        append_escaped(out, cp);
    }
    out += '"';
}

void dump_hex(std::string& out, const BYTE* p, UINT cb) {
    char buf[4];
    for (UINT i = 0; i < cb; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
        out += buf;
    }
}

bool all_zero(const BYTE* p, UINT cb) {
    for (UINT i = 0; i < cb; ++i)
        if (p[i]) return false;
    return true;
}

}  // namespace

const OemField* OemFields(UINT* pcRows) {
    if (pcRows) *pcRows = kRows;
    return kOemFieldTable;
}

const OemField* FindOemField(const char* key) {
    if (!key) return nullptr;
    for (const OemField& f : kOemFieldTable)
        if (f.key && std::strcmp(f.key, key) == 0) return &f;
    return nullptr;
}

LONG GetOemFieldInt(const OEMDEV& blk, const OemField& f) {
    const BYTE* p = at(blk, f);
    switch (f.kind) {
    case OemKind::U8: return *p;
    case OemKind::I8: return int8_t(*p);
    case OemKind::U16: { WORD v; std::memcpy(&v, p, 2); return v; }
    case OemKind::I16: { SHORT v; std::memcpy(&v, p, 2); return v; }
    // A U32 above 0x7FFFFFFF comes back negative here; the dump casts it to unsigned again.
    case OemKind::U32: case OemKind::I32: { LONG v; std::memcpy(&v, p, 4); return v; }
    default: return 0;
    }
}

void SetOemFieldInt(OEMDEV& blk, const OemField& f, LONG v) {
    if (!is_integer(f.kind)) return;
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    BYTE* p = at(blk, f);
    for (UINT i = 0; i < f.cb; ++i) p[i] = BYTE(u >> (8 * i));  // the block is little-endian
}

bool SetOemFieldFromText(OEMDEV& blk, const OemField& f, const char* text) {
    // The flags are tested before the kind, so a password field of a text kind cannot reach the
    // text branches below.
    if (!text || (f.flags & (kOemSecret | kOemCipher))) return false;
    if (is_integer(f.kind)) {
        SetOemFieldInt(blk, f, parse_decimal(text));
        return true;
    }
    BYTE* p = at(blk, f);
    if (f.kind == OemKind::Ansi) {
        const size_t n = std::min<size_t>(std::strlen(text), f.cb - 1u);
        // Clearing the whole field supplies the terminator and removes the tail of a longer
        // earlier value.
        std::memset(p, 0, f.cb);
        std::memcpy(p, text, n);
        return true;
    }
    if (f.kind == OemKind::Text) {
        const size_t cap = f.cb / 2u - 1u;
        WCHAR units[1024];
        // The local buffer sets a second limit: a field with room for more than 1024 units is
        // still cut there.
        const size_t n = utf8_to_units(text, units, std::min<size_t>(cap, sizeof units / sizeof units[0]));
        std::memset(p, 0, f.cb);
        std::memcpy(p, units, n * sizeof(WCHAR));
        return true;
    }
    return false;
}

std::string DumpOEMDev(const OEMDEV& blk) {
    std::string out;
    out.reserve(40000);
    char buf[64];
    for (const OemField& f : kOemFieldTable) {
        const BYTE* p = at(blk, f);
        if (f.kind == OemKind::Reserved) {
            if (all_zero(p, f.cb)) continue;
            std::snprintf(buf, sizeof buf, "reserved@%u=", unsigned(f.off));
            out += buf;
            dump_hex(out, p, f.cb);
            out += '\n';
            continue;
        }
        out += f.key;
        out += '=';
        if (f.flags & (kOemSecret | kOemCipher)) {
            // Tells whether a password is set without showing any of its bytes.
            out += all_zero(p, f.cb) ? "\"\"" : "<withheld>";
        } else if (is_integer(f.kind)) {
            std::snprintf(buf, sizeof buf, f.kind == OemKind::U32 ? "%u" : "%d",
                          f.kind == OemKind::U32 ? unsigned(GetOemFieldInt(blk, f)) : int(GetOemFieldInt(blk, f)));
            out += buf;
        } else if (f.kind == OemKind::Ansi) {
            dump_ansi(out, p, f.cb);
        } else if (f.kind == OemKind::Text) {
            dump_text(out, p, f.cb);
        } else if (f.kind == OemKind::Handle) {
            uint64_t h;
            std::memcpy(&h, p, sizeof h);
            std::snprintf(buf, sizeof buf, "0x%" PRIx64, h);
            out += buf;
        } else {
            dump_hex(out, p, f.cb);
        }
        out += '\n';
    }
    return out;
}

}  // namespace dmode
