// Passwords and interim answers: stored encrypted by the user interface, decrypted only into the value
// that goes to the printer, and wiped wherever they passed.
#include <cstdio>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/feature_switches.h"
#include "drender/core/page_commands.h"
#include "drender/jobticket/variable_sources.h"
#include "plat/win.h"

using namespace jobvars;

namespace {

constexpr DWORD kMostPasswordBytes = 273;

// A password is written as typed. Sent plain (no cipher asked), one holding a quote or a control byte
// would end or split its command: such a command is dropped rather than sent altered.
int PutSecret(const BYTE* plain, DWORD cb, int utf8, int cipher, char* out, DWORD limit) {
    if (cipher == kCipherNone)
        for (DWORD i = 0; i < cb; ++i)
            if (plain[i] == '"' || plain[i] < 0x20 || plain[i] == 0x7F) return 0;
    if (!utf8) {
        const DWORD n = cb < limit ? cb : limit;
        std::memcpy(out, plain, n);
        if (n < limit) out[n] = 0;
        return 1;
    }
    WCHAR wide[kMostPasswordBytes + 1] = {};
    const int cch = cb ? MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(plain), int(cb), wide,
                                             int(kMostPasswordBytes))
                       : 0;
    const int result = WideToUtf8Text(wide, cch > 0 ? cch : 0, out, limit);
    CipherWipe(wide, sizeof wide);
    return result;
}

// Decrypts a stored password field into a buffer of its own; a stored text that does not decrypt drops
// its command instead of sending the cipher bytes as a password.
int StoredPassword(XlPDEV* pdev, const void* field, DWORD cbField, SHORT cbStored, int utf8, int cipher, char* out,
                   DWORD limit) {
    BYTE buf[kMostPasswordBytes + 1] = {};
    std::memcpy(buf, field, cbField);
    const DWORD cbCipher = cbStored < 0 ? 0 : DWORD(cbStored) > cbField ? cbField : DWORD(cbStored);
    SetLastError(ERROR_SUCCESS);
    const DWORD n = cbCipher ? DecryptUIString(pdev->hPrinter, buf, cbCipher, cbField) : 0;
    int result = 0;
    if (n > 0 || GetLastError() == ERROR_SUCCESS) result = PutSecret(buf, n < cbField ? n : 0, utf8, cipher, out, limit);
    CipherWipe(buf, sizeof buf);
    return result;
}

#define PASSWORD(name, field, length) \
    {name, [](XlPDEV* pdev, int, int utf8, int cipher, char* out, DWORD limit) -> int { \
         const OEMDEV& o = Oem(pdev); \
         return StoredPassword(pdev, o.field, sizeof o.field, o.length, utf8, cipher, out, limit); }, kPlainForm}

// An interim answer field of the control being written, decrypted into `text` (cbField + 1 bytes).
// False when the control is outside the ten or the field does not decrypt.
bool InterimField(XlPDEV* pdev, DWORD at, DWORD cbField, DWORD lengthAt, char* text) {
    const BYTE* c = CurrentInterimControl(pdev);
    if (!c) return false;
    std::memset(text, 0, cbField + 1);
    std::memcpy(text, c + at, cbField);
    SHORT cb = 0;
    std::memcpy(&cb, c + lengthAt, sizeof cb);
    const DWORD cbCipher = cb < 0 ? 0 : DWORD(cb) > cbField ? cbField : DWORD(cb);
    SetLastError(ERROR_SUCCESS);
    // A field with no stored length was never answered: its value is empty.
    const DWORD n = cbCipher ? DecryptUIStringByMode(pdev->hPrinter, reinterpret_cast<BYTE*>(text), cbCipher, cbField + 1)
                             : 0;
    if (n == 0 && GetLastError() != ERROR_SUCCESS) {
        CipherWipe(text, cbField + 1);
        return false;
    }
    text[n <= cbField ? n : cbField] = 0;
    return true;
}

// An interim answer typed by the user: cleaned like every outside text, never converted.
int PutInterimText(const char* text, char* out, DWORD limit) { return PutOutsideAnsi(text, 1024, 0, out, limit); }

template <DWORD At, DWORD Length, const char* Format>
int InterimTwoDigits(XlPDEV* pdev, int, int, int, char* out, DWORD limit) {
    char text[18];
    if (!InterimField(pdev, At, 17, Length, text)) return 0;
    if (!text[0]) return PutText("", 0, out, limit);
    char number[16];
    std::snprintf(number, sizeof number, Format, int(ParseDecimalString(text)));
    CipherWipe(text, sizeof text);
    return PutText(number, 0, out, limit);
}
constexpr char kFour[] = "%04d", kTwo[] = "%02d";

// The time-zone hour field: true when it decrypts to a text that begins with '-'.
bool TimeZoneNegative(XlPDEV* pdev, char text[18]) { return InterimField(pdev, 136, 17, 154, text) && text[0] == '-'; }

int TimeZoneValue(const char* text, bool negative, char* out, DWORD limit) {
    if (!text[0]) return PutText("", 0, out, limit);
    const DWORD v = ParseDecimalString(negative ? text + 1 : text);
    char number[16];
    std::snprintf(number, sizeof number, negative && v != 0 ? "-%02d" : "%02d", int(v));
    return PutText(number, 0, out, limit);
}

}  // namespace

const JobVariable kSecretVariables[] = {
    PASSWORD("SecPassword", szSecurePrintPass, nSecurePrintPassLen),
    PASSWORD("BoxFolderPassword", szFolderPass, nFolderPassLen),
    PASSWORD("RecipientPassword", szAuthUserPass, nAuthUserPassLen),
    PASSWORD("DepartmentPassword", szAccountPass, nAccountPassLen),
    PASSWORD("CSE_Password", szCopyGuardPass, nCopyGuardPassLen),
    PASSWORD("ExpenseCodePassword", szServerPass, nServerPassLen),
    {"InpControlID", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         const BYTE* c = CurrentInterimControl(pdev);
         if (!c) return 0;
         return PutOutsideAnsi(reinterpret_cast<const char*>(c), 259, 0, out, limit);   // inside the 440-byte record
     }, kPlainForm},
    {"InpControlType", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         const BYTE* c = CurrentInterimControl(pdev);
         if (!c) return 0;
         static const char* const kDateTime[] = {"DATEANDTIME1", "DATEANDTIME2", "DATEANDTIME3", "DATEANDTIME4"};
         switch (c[32]) {
         case 1: case 5: case 9: case 10: return PutText("STRING", 0, out, limit);
         case 2: return PutText("NUMERIC", 0, out, limit);
         case 3: return PutText("TOGGLE", 0, out, limit);
         case 4: return c[36] >= 1 && c[36] <= 4 ? PutText(kDateTime[c[36] - 1], 0, out, limit) : 0;
         case 6: return PutText("STATICSELECT", 0, out, limit);
         default: return 0;
         }
     }, kPlainForm},
    {"InpStringValue", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         char text[402];
         if (!InterimField(pdev, 36, 401, 438, text)) return 0;
         const int result = PutInterimText(text, out, limit);
         CipherWipe(text, sizeof text);
         return result;
     }, kPlainForm},
    {"InpNumericValue", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         char text[18];
         if (!InterimField(pdev, 36, 17, 54, text)) return 0;
         char number[16];
         std::snprintf(number, sizeof number, "%d", devmodel::ParseSignedInt(text));
         CipherWipe(text, sizeof text);
         return PutText(number, 0, out, limit);
     }, kPlainForm},
    {"InpToggleValue", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         char text[18];
         if (!InterimField(pdev, 36, 17, 54, text)) return 0;
         const bool on = ParseDecimalString(text) != 0;
         CipherWipe(text, sizeof text);
         return PutText(on ? "true" : "false", 0, out, limit);
     }, kPlainForm},
    {"InpDateTimeYear", InterimTwoDigits<37, 54, kFour>, kPlainForm},
    {"InpDateTimeMonth", InterimTwoDigits<56, 74, kTwo>, kPlainForm},
    {"InpDateTimeDay", InterimTwoDigits<76, 94, kTwo>, kPlainForm},
    {"InpDateTimeHour", InterimTwoDigits<96, 114, kTwo>, kPlainForm},
    {"InpDateTimeMinute", InterimTwoDigits<116, 134, kTwo>, kPlainForm},
    {"InpDateTimeTZHour", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         char text[18];
         if (!InterimField(pdev, 136, 17, 154, text)) return 0;
         const int result = TimeZoneValue(text, text[0] == '-', out, limit);
         CipherWipe(text, sizeof text);
         return result;
     }, kPlainForm},
    {"InpDateTimeTZMinute", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         char hour[18], text[18];
         // The sign is the hour field's even when its number is 0: half an hour west is "-0" and "30".
         const bool negative = TimeZoneNegative(pdev, hour);
         CipherWipe(hour, sizeof hour);
         if (!InterimField(pdev, 156, 17, 174, text)) return 0;
         const int result = TimeZoneValue(text, false, out, limit);
         if (negative && text[0] && ParseDecimalString(text) != 0) {
             char number[16];
             std::snprintf(number, sizeof number, "-%02d", int(ParseDecimalString(text)));
             PutText(number, 0, out, limit);
         }
         CipherWipe(text, sizeof text);
         return result;
     }, kPlainForm},
    {"InpSelectionID", [](XlPDEV* pdev, int, int, int, char* out, DWORD limit) -> int {
         char text[34];
         if (!InterimField(pdev, 36, 33, 70, text)) return 0;
         const int result = PutInterimText(text, out, limit);
         CipherWipe(text, sizeof text);
         return result;
     }, kPlainForm},
    {nullptr, nullptr, 0},
};
