// Initialisation files, read whole and written whole for each call.
#include "plat/profile.h"

#include <string>
#include <vector>

#include "plat/codepage.h"
#include "plat/error.h"
#include "plat/files.h"
#include "paths.h"

namespace {

// How the file was encoded when read. WriteIni uses it to write the same encoding and byte order
// mark back.
enum class Form { Ansi, Utf8, Utf16 };

// The whole file, one entry per line without its line end. Comments, blank lines and unknown text
// stay in the list so that a rewrite keeps them. The default form applies to a file that does not
// exist yet, which is then created in the ANSI code page.
struct IniFile {
    Form form = Form::Ansi;
    std::vector<std::u16string> lines;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Takes off spaces and tabs at both ends. For a blank string b runs up to e, and the result is
// empty.
std::u16string Trim(const std::u16string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Folds ASCII letters only; accented letters in section and key names must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool SameName(const std::u16string& a, const char16_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    // The loop stops at the end of the shorter name, so both must have ended here: "ab" does not
    // match "abc".
    return i == a.size() && !b[i];
}

// Converts what follows the first skip bytes, the length of a byte order mark. The first
// conversion call measures and the second fills. Passing an explicit length keeps a terminator out
// of the result.
std::u16string Decode(const std::vector<BYTE>& bytes, UINT cp, size_t skip)
{
    const int cb = int(bytes.size() - skip);
    if (cb <= 0) return {};
    const char* p = reinterpret_cast<const char*>(bytes.data() + skip);
    const int n = MultiByteToWideChar(cp, 0, p, cb, nullptr, 0);
    if (n <= 0) return {};
    std::u16string s(size_t(n), u'\0');
    MultiByteToWideChar(cp, 0, p, cb, s.data(), n);
    return s;
}

// Far more than any initialisation file holds; a name that reaches something endless (a device, say) stops here.
constexpr size_t kMaxIniBytes = size_t(16) << 20;


// A missing file reads as empty; any other failure is reported, a file past the bound with ERROR_FILE_TOO_LARGE.
bool ReadIni(LPCWSTR path, IniFile* ini)
{
    // An initialisation file is a file: a name in the device namespace is never opened.
    if (plat::device_namespace(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // A missing file is a success that leaves ini empty, which is how a write can create the
        // file.
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    }
    std::vector<BYTE> bytes;
    BYTE chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, chunk, sizeof chunk, &got, nullptr)) {
            // Kept across CloseHandle, which may set a last error of its own.
            const DWORD err = GetLastError();
            CloseHandle(h);
            SetLastError(err);
            return false;
        }
        // A successful read of zero bytes is the end of the file.
        if (!got) break;
        // Tested before the chunk is added, so the buffer never grows past the bound; a file of
        // exactly that size is still read.
        if (bytes.size() + got > kMaxIniBytes) {
            CloseHandle(h);
            SetLastError(ERROR_FILE_TOO_LARGE);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    CloseHandle(h);
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        ini->form = Form::Utf16;
        // Two bytes go for the mark and a leftover odd byte is ignored: 7 bytes give (7 - 2) / 2 =
        // 2 units. The low byte comes first, so 41 00 reads as 'A'.
        text.assign((bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes[2 + 2 * i] | bytes[3 + 2 * i] << 8);
    } else if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        ini->form = Form::Utf8;
        text = Decode(bytes, CP_UTF8, 3);
    } else {
        // Without a mark the bytes are taken as the ANSI code page, even if they happen to be
        // UTF-8.
        text = Decode(bytes, CP_ACP, 0);
    }
    // Lines end at LF, with or without CR before it.
    size_t b = 0;
    // "a\r\n\r\nb" gives "a", "" and "b". A line end at the very end of the text adds no empty
    // line, so reading and writing again does not make the file grow.
    while (b < text.size()) {
        size_t e = text.find(u'\n', b);
        const size_t next = e == std::u16string::npos ? text.size() : e + 1;
        if (e == std::u16string::npos) e = text.size();
        if (e > b && text[e - 1] == u'\r') --e;
        ini->lines.push_back(text.substr(b, e - b));
        b = next;
    }
    return true;
}

// The section name of a header line, or false.
bool HeaderName(const std::u16string& line, std::u16string* name)
{
    const std::u16string t = Trim(line);
    if (t.empty() || t[0] != u'[') return false;
    // What follows the ']' is ignored, and without a ']' the name runs to the end of the line: "[
    // Main ] x" and "[Main" both give "Main".
    const size_t close = t.find(u']');
    *name = Trim(t.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
    return true;
}

// A ';' counts only as the first non-blank character; later in a line it belongs to the key or
// value.
bool IsComment(const std::u16string& line)
{
    const std::u16string t = Trim(line);
    return !t.empty() && t[0] == u';';
}

void SplitKey(const std::u16string& line, std::u16string* key, std::u16string* value)
{
    // The first '=' divides the line, so a value may contain more of them. A line without one
    // becomes a key with an empty value.
    const size_t eq = line.find(u'=');
    *key = Trim(line.substr(0, eq));
    *value = eq == std::u16string::npos ? std::u16string() : Trim(line.substr(eq + 1));
    // Takes off one pair of equal quotes, which is how a value keeps blanks at its ends: "  x " in
    // quotes gives those four characters. A single quote mark alone is too short to be a pair and
    // stays.
    if (value->size() >= 2 && (*value)[0] == value->back() && ((*value)[0] == u'"' || (*value)[0] == u'\''))
        *value = value->substr(1, value->size() - 2);
}

// [first line, end line) of the first section of that name; first is npos when it is missing.
void FindSection(const IniFile& ini, const char16_t* name, size_t* first, size_t* end)
{
    *first = *end = std::u16string::npos;
    std::u16string n;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (!HeaderName(ini.lines[i], &n)) continue;
        // Checked before the name, so whichever header comes next closes the section, even one
        // with the same name. With lines "[a]", "x=1", "" and "[b]", section a is [1, 3) and b is
        // [4, 4). The header itself is at first - 1.
        if (*first != std::u16string::npos) {
            *end = i;
            return;
        }
        if (SameName(n, name)) *first = i + 1;
    }
    if (*first != std::u16string::npos) *end = ini.lines.size();
}

// Returns the index of the first line in [first, end) with that key, or npos; a later duplicate is
// not reached. The range must come from a section that FindSection found.
size_t FindKey(const IniFile& ini, size_t first, size_t end, const char16_t* key)
{
    std::u16string k, v;
    for (size_t i = first; i < end; ++i) {
        if (IsComment(ini.lines[i]) || Trim(ini.lines[i]).empty()) continue;
        SplitKey(ini.lines[i], &k, &v);
        if (SameName(k, key)) return i;
    }
    return std::u16string::npos;
}

// A zero-separated list, cut to the buffer: the Windows signal for a cut list is nSize - 2.
DWORD CopyList(const std::vector<std::u16string>& names, LPWSTR out, DWORD n)
{
    if (n == 0) return 0;
    if (n == 1) {
        out[0] = 0;
        return 0;
    }
    DWORD o = 0;
    for (const std::u16string& s : names) {
        for (size_t i = 0; i <= s.size(); ++i) {
            // "ab" and "c" need six units. With n = 5 the check fails at o = 4, the 'c' at index 3
            // is overwritten by a zero, and the result is 3.
            if (o + 2 > n) {  // room for this unit and the closing zero
                out[n - 2] = 0;
                out[n - 1] = 0;
                return n - 2;
            }
            out[o++] = i < s.size() ? s[i] : u'\0';
        }
    }
    // The check in the loop keeps o at n - 1 or below, so this last zero fits. The returned count
    // includes the zero after each name but not this one.
    out[o] = 0;
    if (!o) out[1] = 0;  // an empty list is two zeros
    return o;
}

DWORD CopyValue(const std::u16string& s, LPWSTR out, DWORD n)
{
    if (n == 0) return 0;
    const DWORD len = DWORD(s.size());
    // A cut value returns n - 1: "hello" with n = 4 gives "hel" and 3. A value of exactly 3
    // characters returns the same, so the count alone does not prove a cut.
    const DWORD take = len < n ? len : n - 1;
    for (DWORD i = 0; i < take; ++i) out[i] = s[i];
    out[take] = 0;
    return take;
}

// Encodes the lines in the form the file was read in and replaces the file. Each line gets CR LF,
// the last one too, so a file with bare LF line ends changes to CR LF on its first write.
bool WriteIni(LPCWSTR path, const IniFile& ini)
{
    std::u16string text;
    for (const std::u16string& l : ini.lines) text.append(l).append(u"\r\n");
    std::vector<BYTE> bytes;
    if (ini.form == Form::Utf16) {
        bytes = {0xFF, 0xFE};
        for (char16_t c : text) bytes.push_back(BYTE(c)), bytes.push_back(BYTE(c >> 8));
    } else {
        if (ini.form == Form::Utf8) bytes = {0xEF, 0xBB, 0xBF};
        const UINT cp = ini.form == Form::Utf8 ? CP_UTF8 : CP_ACP;
        // The conversion fails on a length of zero, yet an empty text is valid: removing the last
        // section leaves an empty file, or one with just its mark.
        if (!text.empty()) {
            const int n = WideCharToMultiByte(cp, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
            // Leaves before the file is touched, so a failed conversion does not cost the old
            // contents.
            if (n <= 0) return false;
            const size_t at = bytes.size();
            bytes.resize(at + size_t(n));
            WideCharToMultiByte(cp, 0, text.data(), int(text.size()), reinterpret_cast<char*>(bytes.data() + at), n,
                                nullptr, nullptr);
        }
    }
    // Replaced whole, never rewritten where it stands: a full disk or a process killed on the way leaves the
    // file as it was before this call.
    return PlatReplaceFileW(path, bytes.data(), bytes.size());
}

// The wide result of n units in the ANSI code page, cut to the caller's nSize bytes and closed by
// `terms` zeros (two after a list, whose inner zeros go through the conversion as they are).
DWORD NarrowResult(const std::u16string& wide, DWORD n, DWORD terms, LPSTR out, DWORD nSize)
{
    // The wide call reports through the last error whether a key was found. The conversions below
    // may overwrite it, so it is saved here and put back at the end.
    const DWORD err = GetLastError();
    std::string narrow;
    if (n) {
        // The explicit length n carries the zeros between list entries through; a conversion up to
        // the terminator would stop after the first entry.
        const int cb = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(n), nullptr, 0, nullptr, nullptr);
        if (cb > 0) {
            narrow.assign(size_t(cb), '\0');
            WideCharToMultiByte(CP_ACP, 0, wide.data(), int(n), narrow.data(), cb, nullptr, nullptr);
        }
    }
    DWORD len = DWORD(narrow.size());
    // Happens for a list with room for one byte, since the callers turn away a size of zero
    // beforehand; out[0] relies on that.
    if (nSize < terms) {
        out[0] = 0;
        return 0;
    }
    // Characters may take several bytes in the code page, so a result that fitted in wide units
    // can need another cut: 10 bytes with two zeros and nSize 8 leave 6.
    if (len + terms > nSize) len = nSize - terms;
    for (DWORD i = 0; i < len; ++i) out[i] = narrow[i];
    for (DWORD i = 0; i < terms; ++i) out[len + i] = 0;
    SetLastError(err);
    return len;
}

// Null and "" both give an empty string, so callers that treat null differently must test the
// original pointer.
std::u16string FromAnsi(LPCSTR s)
{
    if (!s) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return {};
    std::u16string w(size_t(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
    // A length of -1 makes the conversion count the terminator: "ab" gives n = 3, and the string
    // is cut back to 2.
    w.resize(size_t(n - 1));
    return w;
}

}  // namespace

// Answers three questions: without a section name it lists the sections, without a key name the
// keys of the section, and otherwise it copies one value or the default. The file is read again on
// each call, so changes made by other programs are seen.
extern "C" DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                          LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpReturnedString || !lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    IniFile ini;
    if (!ReadIni(lpFileName, &ini)) {
        // The default is not used when the file cannot be read; the caller gets an empty string
        // and the last error from ReadIni. A missing file does not come here and does give the
        // default.
        if (nSize) lpReturnedString[0] = 0;
        return 0;
    }
    std::u16string name, key, value;
    if (!lpAppName) {
        std::vector<std::u16string> names;
        for (const std::u16string& l : ini.lines)
            if (HeaderName(l, &name)) names.push_back(name);
        return CopyList(names, lpReturnedString, nSize);
    }
    size_t first, end;
    FindSection(ini, lpAppName, &first, &end);
    if (!lpKeyName) {
        std::vector<std::u16string> keys;
        for (size_t i = first; first != std::u16string::npos && i < end; ++i) {
            if (IsComment(ini.lines[i]) || Trim(ini.lines[i]).empty()) continue;
            SplitKey(ini.lines[i], &key, &value);
            // A line such as "=x" has no key, and an empty entry would look like the end of the
            // list.
            if (!key.empty()) keys.push_back(key);
        }
        return CopyList(keys, lpReturnedString, nSize);
    }
    // A missing section is treated like a missing key, and both lead to the default.
    const size_t at = first == std::u16string::npos ? first : FindKey(ini, first, end, lpKeyName);
    if (at == std::u16string::npos) {
        std::u16string def = lpDefault ? lpDefault : u"";
        while (!def.empty() && IsBlank(def.back())) def.pop_back();
        // Tells the caller that the text is the default and not a value from the file; a value
        // that was found clears the last error instead.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyValue(def, lpReturnedString, nSize);
    }
    SplitKey(ini.lines[at], &key, &value);
    SetLastError(0);
    return CopyValue(value, lpReturnedString, nSize);
}

extern "C" DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                          LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || !lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!nSize) return 0;
    const std::u16string app = FromAnsi(lpAppName), key = FromAnsi(lpKeyName), def = FromAnsi(lpDefault),
                         file = FromAnsi(lpFileName);
    std::u16string wide(size_t(nSize), u'\0');
    // The null pointers are passed on as null, because they select the lists; an empty string
    // would look for a section or key with an empty name.
    const DWORD n = GetPrivateProfileStringW(lpAppName ? app.c_str() : nullptr, lpKeyName ? key.c_str() : nullptr,
                                             def.c_str(), wide.data(), nSize, file.c_str());
    // A value ends with one zero, a list of sections or keys with two.
    return NarrowResult(wide, n, lpAppName && lpKeyName ? 1 : 2, lpReturnedString, nSize);
}

extern "C" DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                           LPCWSTR lpFileName)
{
    if (!lpAppName || !lpReturnedString || !lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    IniFile ini;
    if (!ReadIni(lpFileName, &ini)) {
        if (nSize) lpReturnedString[0] = 0;
        // An empty list ends with two zeros, so both are written when there is room.
        if (nSize > 1) lpReturnedString[1] = 0;
        return 0;
    }
    size_t first, end;
    FindSection(ini, lpAppName, &first, &end);
    std::vector<std::u16string> lines;
    for (size_t i = first; first != std::u16string::npos && i < end; ++i) {
        if (IsComment(ini.lines[i]) || Trim(ini.lines[i]).empty()) continue;
        const size_t eq = ini.lines[i].find(u'=');
        if (eq == std::u16string::npos) {
            // Lines without '=' are part of the section's text and are returned too, while
            // comments and blank lines are left out.
            lines.push_back(Trim(ini.lines[i]));
            continue;
        }
        // The value as it stands in the file: only the blanks around the '=' go.
        lines.push_back(Trim(ini.lines[i].substr(0, eq)) + u"=" + Trim(ini.lines[i].substr(eq + 1)));
    }
    // A missing section is no error here: it gives an empty list with the last error cleared.
    SetLastError(0);
    return CopyList(lines, lpReturnedString, nSize);
}

extern "C" DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpAppName || !lpReturnedString || !lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!nSize) return 0;
    const std::u16string app = FromAnsi(lpAppName), file = FromAnsi(lpFileName);
    std::u16string wide(size_t(nSize), u'\0');
    const DWORD n = GetPrivateProfileSectionW(app.c_str(), wide.data(), nSize, file.c_str());
    return NarrowResult(wide, n, 2, lpReturnedString, nSize);
}

extern "C" UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName)
{
    if (!lpAppName || !lpKeyName) return UINT(nDefault);
    WCHAR buf[64];
    // Asked for as the default, a control character that a number would not contain, so getting it
    // back means the key is missing.
    const std::u16string mark = u"\x01";
    GetPrivateProfileStringW(lpAppName, lpKeyName, mark.c_str(), buf, 64, lpFileName);
    if (buf[0] == u'\x01' && !buf[1]) return UINT(nDefault);
    const WCHAR* p = buf;
    while (IsBlank(*p)) ++p;
    bool neg = false;
    if (*p == u'-' || *p == u'+') neg = *p++ == u'-';
    UINT v = 0;
    // Stops at the first character that is not a digit: "12abc" gives 12, and a value without
    // digits gives 0, not nDefault. Too large a number wraps around, as unsigned arithmetic does.
    for (; *p >= u'0' && *p <= u'9'; ++p) v = v * 10 + UINT(*p - u'0');
    // The result type is unsigned, so "-12" comes back as 4294967284, which is -12 again when the
    // caller stores it as INT.
    return neg ? 0u - v : v;
}

// Reads the file, changes its list of lines and writes it all back. A null key removes the section
// and a null string removes the key. When there is nothing to remove, the call succeeds without
// writing, so it does not create a file.
extern "C" BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                           LPCWSTR lpFileName)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!lpAppName) return TRUE;  // a request to flush a cache this layer does not keep
    IniFile ini;
    // Stops here when an existing file cannot be read; going on would replace its contents with
    // just the new entry.
    if (!ReadIni(lpFileName, &ini)) return FALSE;
    size_t first, end;
    FindSection(ini, lpAppName, &first, &end);
    if (!lpKeyName) {
        if (first == std::u16string::npos) return TRUE;
        // Starts at the header, one line before first, and takes the comments and blank lines up
        // to the next header along.
        ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(first - 1), ini.lines.begin() + std::ptrdiff_t(end));
        return WriteIni(lpFileName, ini);
    }
    // Takes the key and text as given, without adding quotes; a text with blanks at its ends needs
    // the caller's own quotes to survive reading.
    const std::u16string line = std::u16string(lpKeyName) + u"=" + (lpString ? lpString : u"");
    if (first == std::u16string::npos) {
        if (!lpString) return TRUE;
        ini.lines.push_back(u"[" + std::u16string(lpAppName) + u"]");
        ini.lines.push_back(line);
        return WriteIni(lpFileName, ini);
    }
    const size_t at = FindKey(ini, first, end, lpKeyName);
    if (at != std::u16string::npos) {
        // The whole line is replaced, so its old spacing and quotes go too. A second line with the
        // same key stays, but lookups stop at this one.
        if (lpString) ini.lines[at] = line;
        else ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(at));
    } else if (lpString) {
        // After the section's last non-empty line, so a blank line before the next header stays.
        size_t pos = end;
        while (pos > first && Trim(ini.lines[pos - 1]).empty()) --pos;
        // With "[a]", "x=1", "" and "[b]", pos goes from 3 back to 2, and the new line lands right
        // under "x=1". In an empty section it stops at first, directly below the header.
        ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(pos), line);
    } else {
        return TRUE;
    }
    return WriteIni(lpFileName, ini);
}
