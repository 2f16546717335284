// VARNEL_U as the print-time steps of VARNEL_C meet it, answering from the script file UI_STUB_SCRIPT: one
// line per answer, "NAME VALUE [TEXT]"; the n-th call of an export takes the n-th line of its name and the
// last one repeats. Without a line an export gives its default: the pop-ups and the envelope check OK (1),
// the device unreachable (0), the verification accepted (0), the web-service block made with an empty
// capability. Each call is one line of the log UI_STUB_LOG names. GetCompanyName and Prc_GetTBLimitInfo
// go to the real library when it has them and the script does not answer them.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/edit_item_rule.h"
#include "common/trls_session.h"
#include "plat/win.h"
#include "../stub_log.h"

namespace {

void rec(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("UI_STUB_LOG", fmt, ap);
    va_end(ap);
}

struct Answer {
    long value = 0;
    std::string text;
};

std::string g_script;                    // the script as last read; a new one restarts the counters
std::map<std::string, int> g_calls;

std::string read_script() {
    const char* path = std::getenv("UI_STUB_SCRIPT");
    if (!path || !*path) return {};
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The answer of this call of `name`; false when the script has none.
bool answer(const char* name, Answer* out) {
    const std::string script = read_script();
    if (script != g_script) {
        g_script = script;
        g_calls.clear();
    }
    const int n = g_calls[name]++;
    std::vector<Answer> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string key;
        Answer a;
        if (!(l >> key) || key != name || !(l >> a.value)) continue;
        l >> a.text;
        lines.push_back(a);
    }
    if (lines.empty()) return false;
    *out = lines[size_t(n) < lines.size() ? size_t(n) : lines.size() - 1];
    return true;
}

long value_or(const char* name, long fallback, std::string* text = nullptr) {
    Answer a;
    if (!answer(name, &a)) return fallback;
    if (text) *text = a.text;
    return a.value;
}

HMODULE real_library() {
    static HMODULE h = nullptr;
    if (!h) {
        std::u16string path;
        for (const char* p = REAL_VARNEL_U; *p; ++p) path += char16_t(*p);
        h = LoadLibraryW(path.c_str());
    }
    return h;
}

}  // namespace

PLAT_EXPORT TRLSCom* TRLSCom_Create() {
    if (value_or("TRLSCom_Create", 1) == 0) {
        rec("TRLSCom_Create -> null");
        return nullptr;
    }
    auto* com = static_cast<TRLSCom*>(std::calloc(1, sizeof(TRLSCom)));
    if (!com) return nullptr;
    com->cbSize = sizeof(TRLSCom);
    com->pConfig = &com->config;
    com->pCapability = &com->capability;
    rec("TRLSCom_Create");
    return com;
}

PLAT_EXPORT BOOL TRLSCom_Delete(TRLSCom* com) {
    rec("TRLSCom_Delete");
    if (!com) return FALSE;
    std::free(com);
    return TRUE;
}

PLAT_EXPORT BOOL Bidi_PrintStart_GetAuthCapability(HANDLE, LPCWSTR, TRLSCom* com, BYTE*, char* address, DWORD cb) {
    std::string type;
    const long r = value_or("Bidi_PrintStart_GetAuthCapability", 0, &type);
    // "VALUE TYPE@ADDRESS": the capability's authentication type and the device address written back.
    const size_t at = type.find('@');
    const std::string addr = at == std::string::npos ? "" : type.substr(at + 1);
    if (at != std::string::npos) type.resize(at);
    if (com && com->pCapability) std::strncpy(com->pCapability->szAuthType, type.c_str(), 31);
    if (address && cb) {
        std::strncpy(address, addr.c_str(), cb - 1);
        address[cb - 1] = 0;
    }
    rec("Bidi_PrintStart_GetAuthCapability %s -> %ld", type.c_str(), r);
    return BOOL(r);
}

PLAT_EXPORT BOOL Bidi_PrintStart_IsCommunicate(HANDLE, BYTE*, TRLSCom*, const char* address, int* type) {
    std::string t;
    const long r = value_or("Bidi_PrintStart_IsCommunicate", 0, &t);
    if (type) *type = std::atoi(t.c_str());
    rec("Bidi_PrintStart_IsCommunicate %s -> %ld", address ? address : "", r);
    return BOOL(r);
}

PLAT_EXPORT int Bidi_PrintStart_VerifyAndEncryptKey(HANDLE, const char* address, TRLSCom*, void*, BYTE*, char* error,
                                                    DWORD cb, int middle) {
    std::string detail;
    const long r = value_or("Bidi_PrintStart_VerifyAndEncryptKey", 0, &detail);
    if (error && cb) {
        std::strncpy(error, detail.c_str(), cb - 1);
        error[cb - 1] = 0;
    }
    rec("Bidi_PrintStart_VerifyAndEncryptKey %s middle=%d -> %ld", address ? address : "", middle, r);
    return int(r);
}

PLAT_EXPORT BOOL Bidi_PrintStart_GetEncryptionKey(HANDLE, const char*, TRLSCom*, void*, BYTE*) {
    const long r = value_or("Bidi_PrintStart_GetEncryptionKey", 1);
    rec("Bidi_PrintStart_GetEncryptionKey -> %ld", r);
    return BOOL(r);
}

#define STUB_POPUP(name)                                  \
    PLAT_EXPORT int name(void** /*param*/) {              \
        const long r = value_or(#name, 1);                \
        rec(#name " -> %ld", r);                          \
        return int(r);                                    \
    }
STUB_POPUP(Popup_UserAuthenticDlg)
STUB_POPUP(Popup_MiddleServerAuthenticDlg)
STUB_POPUP(Popup_UserSettingDlgT2)
STUB_POPUP(Popup_UserSettingSecurityDlg)

PLAT_EXPORT int CheckEnvelopeFusingUnitDepend(BYTE*, void*, int flag) {
    const long r = value_or("CheckEnvelopeFusingUnitDepend", 1);
    rec("CheckEnvelopeFusingUnitDepend %d -> %ld", flag, r);
    return int(r);
}

PLAT_EXPORT BOOL GetCompanyName(LPWSTR out, DWORD cch) {
    std::string name;
    if (value_or("GetCompanyName", 0, &name) == 0) {
        HMODULE h = real_library();
        auto real = h ? reinterpret_cast<BOOL (*)(LPWSTR, DWORD)>(GetProcAddress(h, "GetCompanyName")) : nullptr;
        if (real) return real(out, cch);
    }
    if (!out || !cch) return FALSE;
    DWORD i = 0;
    for (; i + 1 < cch && i < name.size(); ++i) out[i] = WCHAR(name[i]);
    out[i] = 0;
    return TRUE;
}

PLAT_EXPORT const EditItemRule* Prc_GetTBLimitInfo(LONG id) {
    static EditItemRule rule;
    std::string text;
    const long kind = value_or("Prc_GetTBLimitInfo", -1, &text);
    if (kind < 0) {
        HMODULE h = real_library();
        auto real = h ? reinterpret_cast<const EditItemRule* (*)(LONG)>(GetProcAddress(h, "Prc_GetTBLimitInfo")) : nullptr;
        return real ? real(id) : nullptr;
    }
    // "KIND MIN-MAX": the length rule of the item, in the rule's own layout.
    rule = EditItemRule{};
    rule.nLenKind = kind;
    rule.nMinLen = std::atol(text.c_str());
    const size_t dash = text.find('-');
    rule.nMaxLen = dash == std::string::npos ? 0 : std::atol(text.c_str() + dash + 1);
    return &rule;
}

// The overlay-form and print-time dialogs of the dialog libraries, answered from the script.
PLAT_EXPORT int CheckFormFile(HANDLE, void*, BYTE*) {
    const long r = value_or("CheckFormFile", 1);
    rec("CheckFormFile -> %ld", r);
    return int(r);
}

namespace {
void put_wide(BYTE* to, size_t cch, const std::string& s) {
    std::vector<char16_t> w(cch, 0);
    for (size_t i = 0; i + 1 < cch && i < s.size(); ++i) w[i] = char16_t(static_cast<unsigned char>(s[i]));
    std::memcpy(to, w.data(), cch * 2);
}
std::string narrow(const BYTE* from, size_t cch) {
    std::string s;
    for (size_t i = 0; i < cch; ++i) {
        char16_t c;
        std::memcpy(&c, from + 2 * i, 2);
        if (!c) break;
        s += c < 0x80 ? char(c) : '?';
    }
    return s;
}
}  // namespace

// "GetFormFileName VALUE PATH|NAME|SHARED": the chosen file, the typed form name and the shared flag after
// the dialog ("-" keeps the flag as it came). A '~' in the name stands for U+00E9, '^' for U+4E00.
PLAT_EXPORT int GetFormFileName(BYTE* block) {
    std::string text;
    const long r = value_or("GetFormFileName", 0, &text);
    DWORD shared = 0;
    std::memcpy(&shared, block + 684, 4);
    rec("GetFormFileName shared=%u folder=%s -> %ld", shared, narrow(block + 688, 260).c_str(), r);
    const size_t a = text.find('|');
    const size_t b = a == std::string::npos ? std::string::npos : text.find('|', a + 1);
    put_wide(block + 36, 260, text.substr(0, a));
    if (a != std::string::npos) {
        const std::string name = text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
        std::vector<char16_t> w(64, 0);
        for (size_t i = 0; i < name.size() && i < 63; ++i)
            w[i] = name[i] == '~' ? u'\u00e9' : name[i] == '^' ? u'\u4e00' : char16_t(name[i]);
        std::memcpy(block + 556, w.data(), 128);
    }
    if (b != std::string::npos && text.substr(b + 1) != "-") {
        shared = DWORD(std::atol(text.c_str() + b + 1));
        std::memcpy(block + 684, &shared, 4);
    }
    return int(r);
}

// "Popup_FileNameSettingDlg VALUE [NAME]": the name the user typed, written into the job's block.
PLAT_EXPORT int Popup_FileNameSettingDlg(void** param) {
    std::string name;
    const long r = value_or("Popup_FileNameSettingDlg", 1, &name);
    BYTE* oem = static_cast<BYTE*>(param[0]);
    rec("Popup_FileNameSettingDlg %s -> %ld", narrow(oem + 6180, 260).c_str(), r);
    if (!name.empty()) put_wide(oem + 6180, 260, name);
    return int(r);
}

PLAT_EXPORT int Popup_ChkBlankRatioDlg(void** param) {
    const long r = value_or("Popup_ChkBlankRatioDlg", 6);
    rec("Popup_ChkBlankRatioDlg %s -> %ld", narrow(static_cast<const BYTE*>(param[2]), 1024).c_str(), r);
    return int(r);
}
