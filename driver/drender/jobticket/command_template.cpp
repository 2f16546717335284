// Writing one stored command template as the bytes of one PJL command, and the job's trailer.
#include <cstring>
#include <strings.h>

#include "common/cipher_wipe.h"
#include "drender/core/spool.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/job_cipher.h"
#include "drender/jobticket/template_expand.h"
#include "plat/win.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The three buffers of one command, wiped before they go back: a value may be a password.
struct CommandBuffers {
    char* unquoted = static_cast<char*>(GlobalAlloc(GPTR, kValueCapacity + 1));   // always terminated
    char* value = static_cast<char*>(GlobalAlloc(GPTR, kValueCapacity));
    char* command = static_cast<char*>(GlobalAlloc(GPTR, kCommandCapacity));
    DWORD used = 0;
    bool ok() const { return unquoted && value && command; }
    bool Append(const void* p, ULONGLONG cb) {
        if (cb > kCommandCapacity - used) return false;
        std::memcpy(command + used, p, size_t(cb));
        used += DWORD(cb);
        return true;
    }
    ~CommandBuffers() {
        if (unquoted) GlobalFree(unquoted);
        if (value) {
            CipherWipe(value, kValueCapacity);
            GlobalFree(value);
        }
        if (command) {
            CipherWipe(command, kCommandCapacity);
            GlobalFree(command);
        }
    }
};

// *pEnd is where the text stopped in the stored template: its closing quote, its NUL, or the first byte
// that no longer fitted.
DWORD Unquote(const char* templ, char* out, DWORD capacity, const char** pEnd) {
    *pEnd = templ;
    if (!templ || !out) return 0;
    const char* s = templ;
    if (*s == '"') ++s;
    DWORD n = 0;
    while (n < capacity && *s && *s != '"') {
        if (*s != '\\') {
            out[n++] = *s++;
            continue;
        }
        const char c = s[1];
        // A backslash at the very end escapes nothing: the text ends there.
        if (c == 0) {
            ++s;
            break;
        }
        if (c == 'x') {
            // Both digit positions are taken even when one is no digit; the terminator never is.
            if (s[2] == 0 || s[3] == 0) {
                s += s[2] == 0 ? 2 : 3;
                break;
            }
            const int hi = HexDigit(s[2]), lo = HexDigit(s[3]);
            out[n++] = char((hi < 0 ? 0 : hi << 4) | (lo < 0 ? 0 : lo));
            s += 4;
            continue;
        }
        out[n++] = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        s += 2;
    }
    *pEnd = s;
    return n;
}

}  // namespace

DWORD UnquoteCommand(const char* templ, char* out, DWORD capacity) {
    const char* end = nullptr;
    return Unquote(templ, out, capacity, &end);
}

DWORD FindCommandOption(const CommandOption* options, const char* name) {
    if (!options) return 0;
    DWORD i = 0;
    for (; options[i].name[0]; ++i)
        if (name && strncmp(options[i].name, name, sizeof options[i].name) == 0 &&
            std::strlen(name) < sizeof options[i].name)
            break;
    return i;
}

int WriteCommandTemplate(XlPDEV* pdev, const char* templ) {
    if (!templ) return 0;
    if (!templ[0]) return 1;
    if (!pdev) return 0;
    CommandBuffers b;
    if (!b.ok()) return 0;
    const char* end = nullptr;
    Unquote(templ, b.unquoted, kValueCapacity, &end);

    // Flags stand behind the closing quote. Escapes make the text shorter than it is stored, so the
    // search starts at the quote itself: a slash inside the text is never taken for a flag.
    bool omit = false;
    if (*end == '"') {
        const char* slash = std::strchr(end + 1, '/');
        omit = slash && strncasecmp(slash, "/OMIT", 5) == 0;
    }

    const char* from = b.unquoted;
    const char* p = std::strchr(from, '%');
    bool ciphered = false;
    while (p && std::strncmp(p, "%s{", 3) == 0) {
        if (!b.Append(from, ULONGLONG(p - from))) return 0;
        std::memset(b.value, 0, kValueCapacity);
        ULONGLONG cbValue = 0;
        int cipher = kCipherNone;
        const int result = ExpandPlaceholder(pdev, p, b.value, kValueCapacity, &cbValue, &cipher);
        if (result == 0) return 0;
        // Empty by its length: a DES cipher text may begin with a zero byte.
        if (omit && cbValue == 0) return result;
        if (!b.Append(b.value, cbValue)) return 0;
        ciphered = ciphered || cipher != kCipherNone;
        const char* brace = std::strchr(p, '}');
        if (!brace) return 0;
        from = brace + 1;
        p = std::strchr(from, '%');
    }
    if (!b.Append(from, std::strlen(from))) return 0;

    // DES cipher texts go out as raw bytes, NULs included, wherever they stand in the command.
    const DWORD cb = ciphered && MachineCipher() == kMachineCipherDes ? b.used : DWORD(strnlen(b.command, b.used));
    XlWriteBytes(pdev, b.command, cb);
    return 1;
}

void WriteJobTrailer(XlPDEV* pdev) {
    if (!pdev) return;
    const auto* table = static_cast<const CommandEntry*>(pdev->CmdTables[kCmdEndTable]);
    for (const CommandEntry* e = table; e && e->name[0]; ++e) {
        if (std::strcmp(e->name, "Trailer") != 0 || !e->options) continue;
        const auto* options = static_cast<const CommandOption*>(e->options);
        WriteCommandTemplate(pdev, options[FindCommandOption(options, "EndJob")].templ);
    }
}
