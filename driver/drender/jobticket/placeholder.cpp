// One placeholder of a command template: its fields, the variable it names, and the length, encoding
// and cipher it asks for.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "common/cipher_wipe.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/job_cipher.h"
#include "drender/jobticket/job_variables.h"
#include "drender/jobticket/template_expand.h"
#include "plat/win.h"

namespace {

constexpr size_t kMaxNameChars = 31;
constexpr size_t kMaxLengthChars = 3;
// A DES cipher text always has this length, whatever the template declares.
constexpr LONG kDesDeclaredLength = 72;

// Leading blanks, an optional sign, decimal digits up to the first other character; none is 0.
LONG ParseLengthField(const char* field) {
    const char* p = field;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    LONG v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');   // at most three characters: no overflow
    return negative ? -v : v;
}

struct Placeholder {
    char name[kMaxNameChars + 1];
    int api;
    int utf8;
    int cipher;
    LONG declared;
};

// The fields are found one behind the other: '(' and ')' around the name, then three commas, then '}'.
bool Parse(const char* p, Placeholder* ph) {
    const char* open = std::strchr(p, '(');
    const char* close = open ? std::strchr(open + 1, ')') : nullptr;
    const char* comma1 = close ? std::strchr(close + 1, ',') : nullptr;
    const char* comma2 = comma1 ? std::strchr(comma1 + 1, ',') : nullptr;
    const char* comma3 = comma2 ? std::strchr(comma2 + 1, ',') : nullptr;
    const char* brace = comma3 ? std::strchr(comma3 + 1, '}') : nullptr;
    if (!brace) return false;
    const size_t cchName = size_t(close - open - 1);
    const size_t cchLength = size_t(comma2 - comma1 - 1);
    if (cchName > kMaxNameChars || cchLength > kMaxLengthChars) return false;
    std::memset(ph, 0, sizeof *ph);
    std::memcpy(ph->name, open + 1, cchName);
    char length[kMaxLengthChars + 1] = {};
    std::memcpy(length, comma1 + 1, cchLength);
    ph->declared = ParseLengthField(length);
    ph->api = strncasecmp(p + 3, "API", 3) == 0;
    // The encoding and cipher fields are judged by their first characters only.
    ph->utf8 = strncasecmp(comma2 + 1, "UTF8", 4) == 0;
    ph->cipher = strncasecmp(comma3 + 1, "DES", 3) == 0 ? kCipherDes
               : strncasecmp(comma3 + 1, "AES", 3) == 0 ? kCipherAes : kCipherNone;
    if (ph->cipher == kCipherDes) ph->declared = kDesDeclaredLength;
    return true;
}

int Produce(XlPDEV* pdev, const Placeholder& ph, char* value, DWORD limit) {
    bool called = false;
    int result = 1;
    for (const SpecialVariable* row = SpecialVariableTable; row->name[0]; ++row)
        if (row->handler && std::strcmp(row->name, ph.name) == 0) {
            result = row->handler(pdev, ph.api, ph.utf8, ph.cipher, value, limit);
            called = true;
        }
    if (called) return result;
    // The job's own variables read the job settings; without them no value can be produced.
    if (JobVariablesNeedPdev() && (!pdev || !pdev->pdmState)) return 0;
    if (const JobVariable* v = FindJobVariable(ph.name)) {
        if (!(v->forms & (ph.api ? kApiForm : kPlainForm))) return 0;
        return v->format(pdev, ph.api, ph.utf8, ph.cipher, value, limit);
    }
    if (ProducePrefixVariable(pdev, ph.name, ph.api, ph.utf8, value, limit, &result)) return result;
    // A name no variable carries is written as nothing.
    value[0] = 0;
    return 1;
}

// Encrypts the value in place; under the AES machine cipher the cipher bytes become upper-case
// hexadecimal digits. *pcb is the length of the result.
bool Encrypt(XlPDEV* pdev, int cipher, char* value, DWORD capacity, DWORD limit, ULONGLONG* pcb) {
    if (!pdev) return false;
    const BYTE machine = MachineCipher();
    // A value the template wants encrypted never goes out plain: without a machine cipher it has no form
    // the printer can take, and its command is dropped.
    if (machine != kMachineCipherAes && machine != kMachineCipherDes) return false;
    const int cbCipher =
        EncryptJobValue(pdev->hPrinter, cipher, JobDevOption(pdev), devmodel::DeviceOptions(), value, limit);
    if (cbCipher <= 0) return false;
    *pcb = ULONGLONG(cbCipher);
    if (machine == kMachineCipherDes) return true;
    // Two digits for each byte and the terminator of the last pair must fit the work buffer.
    if (2 * DWORD(cbCipher) + 1 > kValueCapacity || 2 * DWORD(cbCipher) > capacity) return false;
    char* work = static_cast<char*>(GlobalAlloc(GPTR, kValueCapacity));
    if (!work) return false;
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < cbCipher; ++i) {
        const BYTE b = BYTE(value[i]);
        work[2 * i] = kHex[b >> 4];
        work[2 * i + 1] = kHex[b & 15];
    }
    std::memcpy(value, work, std::min(capacity, kValueCapacity));
    CipherWipe(work, kValueCapacity);
    GlobalFree(work);
    *pcb = 2 * ULONGLONG(cbCipher);
    return true;
}

}  // namespace

int ExpandPlaceholder(XlPDEV* pdev, const char* text, char* value, DWORD capacity, ULONGLONG* pcbValue,
                      int* pCipher) {
    if (pcbValue) *pcbValue = 0;
    if (pCipher) *pCipher = kCipherNone;
    if (!text || !value || capacity == 0) return 0;
    const char* p = std::strchr(text, '%');
    if (!p || std::strncmp(p, "%s{", 3) != 0) {
        value[0] = 0;
        return 1;
    }
    Placeholder ph;
    if (!Parse(p, &ph)) return 0;
    if (pCipher) *pCipher = ph.cipher;
    // A negative length, taken as unsigned, asks for the whole buffer.
    const DWORD limit = DWORD(ph.declared) < capacity ? DWORD(ph.declared) : capacity;
    const int result = Produce(pdev, ph, value, limit);
    if (result == 0) return 0;
    ULONGLONG cb = strnlen(value, capacity);
    if (ph.cipher != kCipherNone) {
        // A value meant for the printer's eyes only goes out encrypted or not at all.
        if (!Encrypt(pdev, ph.cipher, value, capacity, limit, &cb)) {
            CipherWipe(value, capacity);
            return 0;
        }
        // A cut would leave a cipher text no printer can read, and the command's end with it.
        if (DWORD(ph.declared) < cb) {
            CipherWipe(value, capacity);
            return 0;
        }
    }
    if (DWORD(ph.declared) < capacity) value[DWORD(ph.declared)] = 0;
    if (pcbValue) *pcbValue = cb;
    return result;
}
