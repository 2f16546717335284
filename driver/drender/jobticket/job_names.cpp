// User, document and host names of the job, cleaned before they are converted: each comes from outside
// the model files and must not end or add a command.
#include "drender/jobticket/job_names.h"

#include <cstring>
#include <string_view>

#include "common/cipher_wipe.h"
#include "drender/jobticket/job_text.h"
#include "plat/win.h"

namespace {

// Stops at cchMax when no NUL comes first, so an array filled to its last unit can be measured
// too.
int WideLength(const WCHAR* s, int cchMax) {
    int n = 0;
    while (n < cchMax && s[n]) ++n;
    return n;
}

// Only the two spellings a service account reports stand for "ask the spooler": "System" is a user.
bool IsServiceName(const WCHAR* name) {
    return std::u16string_view(name) == u"system" || std::u16string_view(name) == u"SYSTEM";
}

// The account of the calling thread comes first; the spooler is asked when that call fails or
// reports a service name. GetJobOwnerName clears `name` before it tries, so a service whose job
// owner cannot be had ends with an empty name and 0, not with "SYSTEM".
int GetUserNameConverted(HANDLE printer, DWORD jobId, char* out, DWORD limit, bool utf8) {
    WCHAR name[kJobNameCch] = {};
    DWORD cch = kJobNameCch;
    if (!GetUserNameW(name, &cch)) cch = 0;
    // IsServiceName reads up to a NUL, so the array must be terminated before it is called.
    name[kJobNameCch - 1] = 0;
    if (cch == 0 || IsServiceName(name)) GetJobOwnerName(printer, jobId, name);
    if (!name[0]) return 0;
    return PutOutsideText(name, WideLength(name, kJobNameCch), utf8 ? 1 : 0, out, limit);
}

}  // namespace

int GetJobOwnerName(HANDLE printer, DWORD jobId, WCHAR name[kJobNameCch]) {
    std::memset(name, 0, kJobNameCch * sizeof(WCHAR));
    DWORD cbNeeded = 0;
    // Called without a buffer only to learn the size. The result is ignored because this call is
    // expected to fail; a size still 0, as for an unknown job, is caught by the next test.
    GetJobW(printer, jobId, 2, nullptr, 0, &cbNeeded);
    if (cbNeeded < sizeof(JOB_INFO_2W)) return 0;
    BYTE* buf = static_cast<BYTE*>(GlobalAlloc(GPTR, cbNeeded));
    if (!buf) return 0;
    int ok = 0;
    if (GetJobW(printer, jobId, 2, buf, cbNeeded, &cbNeeded)) {
        const auto* info = reinterpret_cast<const JOB_INFO_2W*>(buf);
        if (info->pUserName && info->pUserName[0]) {
            // One unit less than the array keeps the last zero of the memset as terminator: a name
            // of 300 characters is cut to 259.
            const int n = WideLength(info->pUserName, kJobNameCch - 1);
            std::memcpy(name, info->pUserName, SIZE_T(n) * sizeof(WCHAR));
            ok = 1;
        }
    }
    // pUserName points into this buffer, so the name has to be copied out before the release.
    GlobalFree(buf);
    return ok;
}

int GetUserNameUtf8(HANDLE printer, DWORD jobId, char* out, DWORD limit) {
    return GetUserNameConverted(printer, jobId, out, limit, true);
}

int GetUserNameAnsi(HANDLE printer, DWORD jobId, char* out, DWORD limit) {
    return GetUserNameConverted(printer, jobId, out, limit, false);
}

int FormatUserName(HANDLE printer, char* out, DWORD limit, int encoding, DWORD jobId) {
    // With another encoding, or an empty name, `out` keeps what it held and the result is still 1.
    if (encoding == 1)
        GetUserNameUtf8(printer, jobId, out, limit);
    else if (encoding == 2)
        GetUserNameAnsi(printer, jobId, out, limit);
    return 1;
}

int FormatHostName(XlPDEV* pdev, DWORD limit, char* out, int encoding) {
    if (encoding != 1 && encoding != 2) return 0;
    WCHAR host[kDevHostNameChars + 1] = {};
    // The offset is odd, so the units are not aligned and are copied as bytes rather than read
    // through a WCHAR pointer.
    std::memcpy(host, pdev->pdmState->devDMode + kDevHostNameAt, kDevHostNameChars * sizeof(WCHAR));
    return PutOutsideText(host, kDevHostNameChars, encoding == 1, out, limit);
}

int FormatUserNameVar(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    const DWORD job = DWORD(pdev->nJobId != 0 ? pdev->nJobId : pdev->nLastJobId);
    return FormatUserName(pdev->hPrinter, out, limit, utf8 ? 1 : 2, job);
}

int FormatJobNameVar(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    return PutOutsideText(pdev->szDocName, int(kJobNameCch), utf8, out, limit);
}

int FormatHostNameVar(XlPDEV* pdev, int, int utf8, int, char* out, DWORD limit) {
    return FormatHostName(pdev, limit, out, utf8 ? 1 : 2);
}
