/*
 * Holds a settings text as a linked list of sections, each with a linked list of lines, and offers
 * typed access by section and key. Parsing keeps each line's original text beside its split key
 * and value, so lines nobody changes are written back as they came, comments included. Lookups
 * take the first match and compare case-sensitively. The string and integer functions all go
 * through GetSettingValue and PutSettingValue, the latter replacing a line in place. The document
 * owns its sections and lines, and FreeSettingDoc releases them together.
 */
#include "dproc/stores/settingsfiles/setting_doc.h"

#include <cstring>
#include <string>

namespace {

// One less than the value buffer, so a cut value and its terminator fit a buffer of
// kSettingValueMax.
constexpr DWORD kKeyMax = kSettingValueMax - 1;
constexpr DWORD kNameMax = 255;

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

size_t Len(const WCHAR* s)
{
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

bool Equal(const WCHAR* a, const WCHAR* b)
{
    for (; *a && *a == *b; ++a, ++b) {}
    return *a == *b;
}

bool Empty(const WCHAR* s) { return !s || !*s; }

// [*pb, *pe) without spaces and tabs at either end.
void TrimSettingBlanks(const WCHAR** pb, const WCHAR** pe)
{
    while (*pb < *pe && IsBlank(**pb)) ++*pb;
    while (*pe > *pb && IsBlank((*pe)[-1])) --*pe;
}

// Returns the place behind the terminator, so that several strings can be packed one after
// another. The target needs n + 1 characters.
WCHAR* CopyInto(WCHAR* dst, const WCHAR* b, size_t n)
{
    if (n) std::memcpy(dst, b, n * sizeof(WCHAR));
    dst[n] = 0;
    return dst + n + 1;
}

// The key and value of a line: trimmed parts around its first equals sign, each cut to 1,023
// characters; without an equals sign the key is the whole line as written.
void SplitSettingLine(const WCHAR* b, const WCHAR* e, const WCHAR** kb, const WCHAR** ke, const WCHAR** vb,
                      const WCHAR** ve)
{
    // Only the first equals sign splits: "a = b=c" gives the key "a" and the value "b=c".
    const WCHAR* eq = b;
    while (eq < e && *eq != u'=') ++eq;
    if (eq == e) {
        *kb = b, *ke = e, *vb = *ve = e;
    } else {
        *kb = b, *ke = eq, *vb = eq + 1, *ve = e;
        TrimSettingBlanks(kb, ke);
        TrimSettingBlanks(vb, ve);
    }
    if (*ke - *kb > ptrdiff_t(kKeyMax)) *ke = *kb + kKeyMax;
    if (*ve - *vb > ptrdiff_t(kKeyMax)) *ve = *vb + kKeyMax;
}

// The line and its strings share one allocation, so a single GlobalFree releases them and the
// pointers must never be freed on their own.
SettingLine* NewSettingLine(const WCHAR* b, const WCHAR* e)
{
    const WCHAR *tb = b, *te = e;
    TrimSettingBlanks(&tb, &te);
    const size_t n = size_t(e - b);
    // A comment may be indented. Its key and value stay null from the zeroed allocation, so code
    // must check the kind before it touches them.
    if (tb < te && *tb == u';') {
        auto* line = static_cast<SettingLine*>(GlobalAlloc(GPTR, sizeof(SettingLine) + (n + 1) * sizeof(WCHAR)));
        if (!line) return nullptr;
        line->text = reinterpret_cast<WCHAR*>(line + 1);
        CopyInto(line->text, b, n);
        line->kind = SETTING_LINE_COMMENT;
        return line;
    }
    const WCHAR *kb, *ke, *vb, *ve;
    SplitSettingLine(b, e, &kb, &ke, &vb, &ve);
    // Room for the whole text, the key and the value, each with a terminator: "a = 1" takes 6 + 2
    // + 2 = 10 characters.
    const size_t cchAll = n + 1 + size_t(ke - kb) + 1 + size_t(ve - vb) + 1;
    auto* line = static_cast<SettingLine*>(GlobalAlloc(GPTR, sizeof(SettingLine) + cchAll * sizeof(WCHAR)));
    if (!line) return nullptr;
    WCHAR* p = reinterpret_cast<WCHAR*>(line + 1);
    line->text = p;
    p = CopyInto(p, b, n);
    line->key = p;
    p = CopyInto(p, kb, size_t(ke - kb));
    line->value = p;
    CopyInto(p, vb, size_t(ve - vb));
    // A line such as "=5" has an empty key and counts as blank, so no lookup finds it, yet its
    // text is still written out.
    line->kind = ke > kb ? SETTING_LINE_KEY : SETTING_LINE_BLANK;
    return line;
}

// Relies on line->next being null, which the zeroed allocation provides.
void AddSettingLine(SettingSection* sec, SettingLine* line)
{
    line->prev = sec->last;
    if (sec->last) sec->last->next = line; else sec->first = line;
    sec->last = line;
}

// Appends without looking for an equal name. A header that occurs twice in a text gives two
// sections, and FindSettingSection returns the first.
SettingSection* AddSettingSection(SettingDoc* doc, const WCHAR* name, size_t n)
{
    auto* sec = static_cast<SettingSection*>(GlobalAlloc(GPTR, sizeof(SettingSection) + (n + 1) * sizeof(WCHAR)));
    if (!sec) return nullptr;
    sec->name = reinterpret_cast<WCHAR*>(sec + 1);
    CopyInto(sec->name, name, n);
    sec->prev = doc->last;
    if (doc->last) doc->last->next = sec; else doc->first = sec;
    doc->last = sec;
    return sec;
}

// A header is '[' name ']' with a name of at least one character; the rest of the line is ignored.
bool ParseSectionHeader(const WCHAR* b, const WCHAR* e, const WCHAR** nb, const WCHAR** ne)
{
    TrimSettingBlanks(&b, &e);
    if (b == e || *b != u'[') return false;
    const WCHAR* close = b + 1;
    while (close < e && *close != u']') ++close;
    if (close == e || close == b + 1) return false;
    *nb = b + 1;
    *ne = close;
    if (*ne - *nb > ptrdiff_t(kNameMax)) *ne = *nb + kNameMax;
    return true;
}

// Takes one line without its line end. *cur is the section that receives lines and moves on with
// each header.
bool ParseSettingLine(SettingDoc* doc, SettingSection** cur, const WCHAR* b, const WCHAR* e)
{
    const WCHAR *nb, *ne;
    if (ParseSectionHeader(b, e, &nb, &ne)) {
        SettingSection* sec = AddSettingSection(doc, nb, size_t(ne - nb));
        if (!sec) return false;
        *cur = sec;
        return true;
    }
    // Lines ahead of the first header go into a section with an empty name, made only when such a
    // line turns up. No header can produce that name, and SettingDocToText writes the section
    // without brackets.
    if (!*cur && !(*cur = AddSettingSection(doc, u"", 0))) return false;
    SettingLine* line = NewSettingLine(b, e);
    if (!line) return false;
    AddSettingLine(*cur, line);
    return true;
}

bool ValidName(LPCWSTR s) { return s && *s; }

}  // namespace

// Zeroed memory is already a valid empty document, as both list ends are null.
SettingDoc* CreateSettingDoc()
{
    return static_cast<SettingDoc*>(GlobalAlloc(GPTR, sizeof(SettingDoc)));
}

void FreeSettingDoc(SettingDoc* doc)
{
    if (!doc) return;
    for (SettingSection* sec = doc->first; sec;) {
        for (SettingLine* line = sec->first; line;) {
            // The link must be read before the line that holds it is freed.
            SettingLine* next = line->next;
            GlobalFree(line);
            line = next;
        }
        SettingSection* next = sec->next;
        GlobalFree(sec);
        sec = next;
    }
    GlobalFree(doc);
}

// The text needs no terminator; cch alone bounds it. Only a carriage return followed by a line
// feed ends a line, and either one alone stays part of the line's text.
SettingDoc* ParseSettingDoc(const WCHAR* text, DWORD cch)
{
    if (!text || !cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SettingDoc* doc = CreateSettingDoc();
    if (!doc) return nullptr;
    SettingSection* cur = nullptr;
    const WCHAR* const end = text + cch;
    const WCHAR* b = text;
    for (const WCHAR* p = text; p < end;) {
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n') {
            if (!ParseSettingLine(doc, &cur, b, p)) goto fail;
            p += 2;
            b = p;
        } else {
            ++p;
        }
    }
    // The last line may lack a line end. After a final line end b equals end, so no extra blank
    // line arises.
    if (b < end && !ParseSettingLine(doc, &cur, b, end)) goto fail;
    return doc;
fail:
    // Kept aside because freeing the document may change the last error.
    const DWORD err = GetLastError();
    FreeSettingDoc(doc);
    SetLastError(err);
    return nullptr;
}

// The block returned is the caller's to release with GlobalFree. *pcb receives bytes, not
// characters, and leaves out the terminator.
WCHAR* SettingDocToText(const SettingDoc* doc, DWORD* pcb)
{
    if (!doc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string out;
    DWORD lastKind = SETTING_LINE_BLANK;
    for (const SettingSection* sec = doc->first; sec; sec = sec->next) {
        if (*sec->name) out.append(u"[").append(sec->name).append(u"]\r\n");
        for (const SettingLine* line = sec->first; line; line = line->next) {
            out.append(line->text).append(u"\r\n");
            lastKind = line->kind;
        }
        // Sets sections apart by an empty line only if the last line was a key. Blank lines kept
        // from the source thus are not doubled, and an empty section adds none.
        if (sec->next && lastKind == SETTING_LINE_KEY) {
            out.append(u"\r\n");
            lastKind = SETTING_LINE_BLANK;
        }
    }
    const size_t cb = out.size() * sizeof(WCHAR);
    // Keeps the size within a DWORD and leaves room for the spare character added below.
    if (cb > 0xFFFFFFF0u) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // One spare unit so that an empty document still yields a block.
    auto* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, cb + sizeof(WCHAR)));
    if (!text) return nullptr;
    if (cb) std::memcpy(text, out.data(), cb);
    if (pcb) *pcb = DWORD(cb);
    return text;
}

SettingSection* FindSettingSection(const SettingDoc* doc, LPCWSTR name)
{
    for (SettingSection* sec = doc ? doc->first : nullptr; sec; sec = sec->next)
        if (Equal(sec->name, name)) return sec;
    return nullptr;
}

SettingLine* FindSettingKey(const SettingSection* section, LPCWSTR key)
{
    for (SettingLine* line = section ? section->first : nullptr; line; line = line->next)
        if (line->kind == SETTING_LINE_KEY && Equal(line->key, key)) return line;
    return nullptr;
}

namespace {

// A key with nothing after its equals sign is treated like a missing one, so the caller's default
// applies to both.
const SettingLine* FindValue(const SettingDoc* doc, LPCWSTR section, LPCWSTR key)
{
    const SettingLine* line = FindSettingKey(FindSettingSection(doc, section), key);
    return line && *line->value ? line : nullptr;
}

// Needs cch of at least 1, since the terminator is written in any case.
void CopyCut(WCHAR* buf, DWORD cch, const WCHAR* src)
{
    DWORD i = 0;
    for (; i + 1 < cch && src[i]; ++i) buf[i] = src[i];
    buf[i] = 0;
}

}  // namespace

// A missing key is no failure: the buffer gets def, or an empty string if def is null. A value too
// long for the buffer is cut without an error.
BOOL GetSettingValue(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCWSTR def, WCHAR* buf, DWORD cch)
{
    if (!doc || !ValidName(section) || !ValidName(key) || !buf || !cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(buf, 0, cch * sizeof(WCHAR));
    const SettingLine* line = FindValue(doc, section, key);
    CopyCut(buf, cch, line ? line->value : def ? def : u"");
    return TRUE;
}

// An empty value is refused, because lookups could not tell it from a missing key. Empty strings
// go through PutSettingString, which stores two quotes.
BOOL PutSettingValue(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    if (!doc || !ValidName(section) || !ValidName(key) || Empty(value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string text(key);
    text.append(u"=").append(value);
    SettingSection* sec = FindSettingSection(doc, section);
    if (!sec && !(sec = AddSettingSection(doc, section, Len(section)))) return FALSE;
    // Made before the old line is touched, so a failed allocation leaves the old value in place.
    SettingLine* line = NewSettingLine(text.data(), text.data() + text.size());
    if (!line) return FALSE;
    SettingLine* old = FindSettingKey(sec, key);
    if (!old) {
        AddSettingLine(sec, line);
        return TRUE;
    }
    // The new line takes over the old one's place, which keeps the file's key order. At either end
    // of the list the section's own pointer has to be moved instead of a neighbour's.
    line->prev = old->prev;
    line->next = old->next;
    if (old->prev) old->prev->next = line; else sec->first = line;
    if (old->next) old->next->prev = line; else sec->last = line;
    GlobalFree(old);
    return TRUE;
}

BOOL HasSettingValue(const SettingDoc* doc, LPCWSTR section, LPCWSTR key)
{
    if (!doc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ValidName(section) || !ValidName(key)) return FALSE;
    return FindValue(doc, section, key) != nullptr;
}

// A missing key gives 0 and success, so callers that must tell the two apart ask HasSettingValue
// first. "-12abc" gives -12, and "4294967295" wraps to -1.
BOOL GetSettingInt(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, LONG* pValue)
{
    if (!pValue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR buf[64];
    if (!GetSettingValue(doc, section, key, u"0", buf, 64)) return FALSE;
    // Leading white space, one sign, then decimal digits; anything else ends the number. The
    // value wraps to 32 bits rather than overflowing.
    const WCHAR* p = buf;
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
    bool neg = false;
    if (*p == u'-' || *p == u'+') neg = *p++ == u'-';
    DWORD v = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) v = v * 10 + DWORD(*p - u'0');
    *pValue = LONG(neg ? 0u - v : v);
    return TRUE;
}

BOOL PutSettingInt(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LONG value)
{
    // The longest number, -2147483648, takes 11 characters and the terminator.
    WCHAR buf[16];
    wsprintfW(buf, u"%d", value);
    return PutSettingValue(doc, section, key, buf);
}

BOOL PutSettingString(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCWSTR text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The quotes protect blanks at either end from the trimming done when the line is split, and
    // the escapes keep line ends out of the text. The three characters a"b are stored as "a\"b"
    // with its outer quotes.
    std::u16string q(u"\"");
    for (const WCHAR* p = text; *p; ++p) {
        switch (*p) {
        case u'\n': q.append(u"\\n"); break;
        case u'\r': q.append(u"\\r"); break;
        case u'"': q.append(u"\\\""); break;
        case u'\'': q.append(u"\\'"); break;
        case u'\\': q.append(u"\\\\"); break;
        default: q.push_back(*p);
        }
    }
    q.push_back(u'"');
    return PutSettingValue(doc, section, key, q.c_str());
}

BOOL GetSettingString(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, WCHAR* buf, DWORD cch)
{
    if (!buf || !cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR raw[kSettingValueMax];
    if (!GetSettingValue(doc, section, key, nullptr, raw, kSettingValueMax)) return FALSE;
    // With no value the buffer is left as the caller had it, so a default placed there beforehand
    // survives.
    if (!raw[0]) return TRUE;
    const WCHAR* b = raw;
    size_t n = Len(raw);
    if (*b == u'"') ++b, --n;
    if (b != raw && n >= 1 && b[n - 1] == u'"') --n;  // the opening quote made the value 2 long
    std::memset(buf, 0, cch * sizeof(WCHAR));
    DWORD o = 0;
    for (size_t i = 0; i < n && o + 1 < cch; ++i) {
        WCHAR c = b[i];
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape and ends the text.
            if (++i == n) break;
            switch (b[i]) {
            case u'"': c = u'"'; break;
            case u'\'': c = u'\''; break;
            case u'\\': c = u'\\'; break;
            case u'n': c = u'\n'; break;
            case u'r': c = u'\r'; break;
            // Continues the for loop, so an unknown escape is dropped with its backslash: a\qb
            // becomes ab.
            default: continue;
            }
        }
        buf[o++] = c;
    }
    buf[cch - 1] = 0;
    return TRUE;
}

// Unlike GetSettingString, a missing key empties the buffer, because the zeroed wide text is
// converted all the same. A result that does not fit in cb bytes makes the conversion fail.
BOOL GetSettingAnsiString(const SettingDoc* doc, LPCWSTR section, LPCWSTR key, char* buf, DWORD cb)
{
    if (!buf || !cb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR wide[kSettingValueMax] = {};
    if (!GetSettingString(doc, section, key, wide, kSettingValueMax)) return FALSE;
    return WideCharToMultiByte(CP_ACP, 0, wide, -1, buf, int(cb), nullptr, nullptr) != 0;
}

BOOL PutSettingAnsiString(SettingDoc* doc, LPCWSTR section, LPCWSTR key, LPCSTR text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!*text) return PutSettingString(doc, section, key, u"");
    // The length -1 makes the count include the terminator, so n is at least 1 on success. The
    // string then holds that terminator too, and c_str() ends the text there.
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return FALSE;
    std::u16string wide(size_t(n), u'\0');
    if (!MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n)) return FALSE;
    return PutSettingString(doc, section, key, wide.c_str());
}
