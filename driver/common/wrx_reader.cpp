// Opens WRX files and serves bounded reads of their records and texts.
#include "common/wrx_reader.h"

#include "plat/win.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

namespace {

// The file layer under the reader: the operating system's file calls, behind five helpers.
HANDLE wrx_os_open(LPCWSTR pszPath)
{
    return CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool wrx_os_size(HANDLE h, DWORD* pcb)
{
    DWORD dwHigh = 0;
    SetLastError(NO_ERROR);
    const DWORD dwLow = GetFileSize(h, &dwHigh);
    if (dwLow == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return false;
    // The image size is a DWORD; a larger file is served from the file itself.
    if (dwHigh != 0)
        return false;
    *pcb = dwLow;
    return true;
}

bool wrx_os_seek(HANDLE h, DWORD dwOffset)
{
    // With a high part the low part counts as unsigned, so offsets past 2 GiB seek forward.
    LONG lHigh = 0;
    SetLastError(NO_ERROR);
    const DWORD dwAt = SetFilePointer(h, LONG(dwOffset), &lHigh, FILE_BEGIN);
    return !(dwAt == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

// false only when the read call itself fails; *pcbRead is 0 at the end of the file.
bool wrx_os_read(HANDLE h, void* pDest, DWORD cb, DWORD* pcbRead)
{
    *pcbRead = 0;
    return ReadFile(h, pDest, cb, pcbRead, nullptr) != FALSE;
}

void wrx_os_close(HANDLE h)
{
    if (h && h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

// Offsets are 32-bit; a record that would wrap past 4 GiB reads as lying beyond the end.
bool offset_add(DWORD dwBase, DWORD dwAdd, DWORD* pOut)
{
    const unsigned long long sum = 0ull + dwBase + dwAdd;
    if (sum > 0xFFFFFFFFull)
        return false;
    *pOut = DWORD(sum);
    return true;
}

BOOL read_record(WrxFile* pFile, DWORD dwOffset, void* pDest, DWORD cb)
{
    const DWORD n = ReadWrxFile(pFile, pDest, cb, dwOffset);
    return n != 0 && n != WRX_READ_ERROR;
}

bool is_lower_ascii(char c) { return c >= 'a' && c <= 'z'; }
char upper_ascii(char c) { return is_lower_ascii(c) ? char(c - 'a' + 'A') : c; }

// Whole names, ASCII letter case ignored: a name that is a prefix of the other does not match.
bool section_name_equal(const char (&stored)[32], LPCSTR pszWanted)
{
    const size_t cchStored = strnlen(stored, sizeof stored);
    const size_t cchWanted = std::strlen(pszWanted);
    if (cchStored != cchWanted)
        return false;
    for (size_t i = 0; i < cchStored; ++i)
        if (upper_ascii(stored[i]) != upper_ascii(pszWanted[i]))
            return false;
    return true;
}

// Reads UTF-16 units up to cchLimit characters; a text without a terminator within the limit
// is cut at the limit. The text lands in the destination only when it is not empty.
BOOL read_string_w(WrxFile* pFile, DWORD dwOffset, LPWSTR pszDest, DWORD cchDest, DWORD cchLimit)
{
    if (!pFile || !pszDest || cchDest == 0)
        return FALSE;
    WCHAR buf[WRX_MAX_LONGSTRINGW + 1] = {};
    DWORD cch = 0;
    for (; cch < cchLimit + 1; ++cch) {
        DWORD dwAt = 0;
        if (!offset_add(dwOffset, cch * DWORD(sizeof(WCHAR)), &dwAt))
            break;
        BYTE unit[2] = {0, 0};
        // A unit past the end reads as the terminator, one cut by the end as its first byte.
        if (pFile->pbImage) {
            if (dwAt < pFile->cbImage) {
                unit[0] = pFile->pbImage[dwAt];
                if (pFile->cbImage - dwAt > 1)
                    unit[1] = pFile->pbImage[dwAt + 1];
            }
        } else {
            ReadWrxFile(pFile, unit, sizeof unit, dwAt);
        }
        buf[cch] = WCHAR(unit[0] | (unit[1] << 8));
        if (buf[cch] == 0)
            break;
    }
    if (cch > cchLimit)
        cch = cchLimit;
    if (cch == 0)
        return FALSE;
    if (cch > cchDest - 1)
        cch = cchDest - 1;
    std::memcpy(pszDest, buf, cch * sizeof(WCHAR));
    pszDest[cch] = 0;
    return TRUE;
}

}  // namespace

// Each name's first section in chain order, as a walk of the chain finds it: its offset, or 0 where
// the walk would answer 0 (a section at or past the chain's limit).
struct WrxSectionIndex {
    std::unordered_map<std::string, DWORD> first;
};

namespace {

std::string folded_name(const char* name, size_t cch)
{
    std::string s(name, cch);
    for (char& c : s)
        c = upper_ascii(c);
    return s;
}

// Walks the chain once, with the checks FindWrxSection makes at each step. Without the memory for
// it the file goes without an index, and look-ups walk the chain.
WrxSectionIndex* index_sections(const BYTE* image, DWORD cbImage) try
{
    auto index = std::make_unique<WrxSectionIndex>();
    WrxFileHeader header = {};
    std::memcpy(&header, image, cbImage < sizeof header ? cbImage : sizeof header);
    for (DWORD dwOffset = sizeof(WrxFileHeader);;) {
        if (dwOffset >= cbImage || cbImage - dwOffset < sizeof(WrxSection))
            break;
        WrxSection section;
        std::memcpy(&section, image + dwOffset, sizeof section);
        index->first.emplace(folded_name(section.szName, strnlen(section.szName, sizeof section.szName)),
                             dwOffset < header.dwChainLimit ? dwOffset : 0);
        if (section.dwNext >= header.dwChainLimit || section.dwNext <= dwOffset)
            break;
        dwOffset = section.dwNext;
    }
    return index.release();
} catch (const std::bad_alloc&) {
    return nullptr;
}

// Reads the opened file whole into the new context; takes the handle over.
WrxFile* wrx_attach(HANDLE hFile)
{
    WrxFile* pFile = static_cast<WrxFile*>(std::calloc(1, sizeof(WrxFile)));
    if (!pFile) {
        wrx_os_close(hFile);
        return nullptr;
    }
    pFile->hFile = hFile;

    // Without a size or an image the context still works: every read then goes to the file.
    DWORD cbFile = 0;
    if (!wrx_os_size(pFile->hFile, &cbFile))
        return pFile;
    BYTE* pbImage = static_cast<BYTE*>(std::calloc(cbFile ? cbFile : 1, 1));
    if (!pbImage) {
        wrx_os_seek(pFile->hFile, 0);
        return pFile;
    }
    wrx_os_seek(pFile->hFile, 0);
    DWORD cbDone = 0;
    while (cbDone < cbFile) {
        DWORD cbRead = 0;
        if (!wrx_os_read(pFile->hFile, pbImage + cbDone, cbFile - cbDone, &cbRead)) {
            std::free(pbImage);
            wrx_os_seek(pFile->hFile, 0);
            return pFile;
        }
        if (cbRead == 0)
            break;
        cbDone += cbRead;
    }
    // A file that shrank while it was read keeps the bytes that were there; the rest stays zero.
    pFile->pbImage = pbImage;
    pFile->cbImage = cbFile;
    pFile->pSections = index_sections(pbImage, cbFile);
    wrx_os_seek(pFile->hFile, 0);
    return pFile;
}

}  // namespace

WrxFile* OpenWrxFile(LPCWSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const HANDLE hFile = wrx_os_open(pszPath);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    WrxFile* pFile = wrx_attach(hFile);
    if (pFile)
        for (size_t i = 0; i < MAX_PATH && pszPath[i]; ++i)
            pFile->szPath[i] = pszPath[i];
    return pFile;
}

WrxFile* OpenWrxFileA(LPCSTR pszPath)
{
    if (!pszPath)
        return nullptr;
    const HANDLE hFile =
        CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    WrxFile* pFile = wrx_attach(hFile);
    // The path is kept for the record only; one that does not convert is cut where it fails.
    if (pFile)
        MultiByteToWideChar(CP_ACP, 0, pszPath, -1, pFile->szPath, MAX_PATH);
    return pFile;
}

void CloseWrxFile(WrxFile* pFile)
{
    if (!pFile)
        return;
    wrx_os_close(pFile->hFile);
    delete pFile->pSections;
    std::free(pFile->pbImage);
    std::free(pFile);
}

DWORD ReadWrxFile(WrxFile* pFile, void* pDest, DWORD cbLength, DWORD dwOffset)
{
    if (!pFile || !pDest || cbLength == 0)
        return 0;
    if (pFile->pbImage) {
        if (dwOffset >= pFile->cbImage)
            return 0;
        const DWORD cb = cbLength < pFile->cbImage - dwOffset ? cbLength : pFile->cbImage - dwOffset;
        std::memcpy(pDest, pFile->pbImage + dwOffset, cb);
        return cb;
    }
    if (!wrx_os_seek(pFile->hFile, dwOffset))
        return 0;
    DWORD cbDone = 0;
    while (cbDone < cbLength) {
        DWORD cbRead = 0;
        if (!wrx_os_read(pFile->hFile, static_cast<BYTE*>(pDest) + cbDone, cbLength - cbDone, &cbRead))
            return WRX_READ_ERROR;
        if (cbRead == 0)
            break;
        cbDone += cbRead;
    }
    return cbDone;
}

DWORD FindWrxSection(WrxFile* pFile, LPCSTR pszName)
{
    if (!pFile || !pszName)
        return 0;
    if (pFile->pSections) {
        try {
            const auto& first = pFile->pSections->first;
            const auto it = first.find(folded_name(pszName, std::strlen(pszName)));
            return it == first.end() ? 0 : it->second;
        } catch (const std::bad_alloc&) {
            // The walk below needs no memory.
        }
    }
    WrxFileHeader header = {};
    ReadWrxFile(pFile, &header, sizeof header, 0);
    DWORD dwOffset = sizeof(WrxFileHeader);
    for (;;) {
        WrxSection section = {};
        if (ReadWrxFile(pFile, &section, sizeof section, dwOffset) != sizeof section)
            return 0;
        if (section_name_equal(section.szName, pszName))
            return dwOffset < header.dwChainLimit ? dwOffset : 0;
        if (section.dwNext >= header.dwChainLimit)
            return 0;
        // The chain only runs forward; one that points back would never end.
        if (section.dwNext <= dwOffset)
            return 0;
        dwOffset = section.dwNext;
    }
}

BOOL ReadWrxSectionHeader(WrxFile* pFile, DWORD dwOffset, WrxSection* pDest)
{
    if (dwOffset == 0)
        return FALSE;
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxListHeader(WrxFile* pFile, DWORD dwOffset, WrxList* pDest)
{
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxDword(WrxFile* pFile, DWORD dwOffset, DWORD* pDest)
{
    return ReadWrxFile(pFile, pDest, sizeof *pDest, dwOffset) != WRX_READ_ERROR;
}

BOOL ReadWrxBlock(WrxFile* pFile, DWORD dwOffset, DWORD cbLength, void* pDest)
{
    return ReadWrxFile(pFile, pDest, cbLength, dwOffset) != WRX_READ_ERROR;
}

BOOL ReadWrxEntry(WrxFile* pFile, DWORD dwOffset, WrxEntry* pDest)
{
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxOptionRecord(WrxFile* pFile, DWORD dwOffset, WrxOptionRecord* pDest)
{
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxOutPaperRecord(WrxFile* pFile, DWORD dwOffset, WrxOutPaperRecord* pDest)
{
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxInTrayRecord(WrxFile* pFile, DWORD dwOffset, WrxInTrayRecord* pDest)
{
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxResolutionRecord(WrxFile* pFile, DWORD dwOffset, WrxResolutionRecord* pDest)
{
    return read_record(pFile, dwOffset, pDest, sizeof *pDest);
}

BOOL ReadWrxRange(WrxFile* pFile, DWORD dwOffset, LONG plMaxMinDefault[3])
{
    if (!plMaxMinDefault)
        return FALSE;
    WrxRange range = {};
    struct Part { DWORD dwAt; DWORD cb; void* pDest; };
    const Part parts[] = {
        {0,  12, range.abReserved1}, {12, 12, range.abReserved2}, {24, 12, range.abReserved3},
        {36, 4,  &range.lMin},       {40, 4,  &range.lMax},       {44, 4,  &range.lDefault},
    };
    for (const Part& part : parts) {
        DWORD dwAt = 0;
        if (!offset_add(dwOffset, part.dwAt, &dwAt) || !read_record(pFile, dwAt, part.pDest, part.cb))
            return FALSE;
    }
    plMaxMinDefault[0] = range.lMax;
    plMaxMinDefault[1] = range.lMin;
    plMaxMinDefault[2] = range.lDefault;
    return TRUE;
}

BOOL ReadWrxStringA(WrxFile* pFile, DWORD dwOffset, LPSTR pszDest, DWORD cchDest)
{
    if (!pFile || !pszDest || cchDest == 0)
        return FALSE;
    char buf[WRX_MAX_STRINGA + 1] = {};
    DWORD cch = 0;
    if (pFile->pbImage) {
        // In the image: up to its first zero, or its end, which reads as one.
        const DWORD avail = dwOffset < pFile->cbImage ? pFile->cbImage - dwOffset : 0;
        const DWORD scan = avail < WRX_MAX_STRINGA + 1 ? avail : WRX_MAX_STRINGA + 1;
        const BYTE* p = pFile->pbImage + (avail ? dwOffset : 0);
        const void* zero = std::memchr(p, 0, scan);
        cch = zero ? DWORD(static_cast<const BYTE*>(zero) - p) : scan;
        if (cch > WRX_MAX_STRINGA)
            return FALSE;
        std::memcpy(buf, p, cch);
    }
    for (; !pFile->pbImage; ++cch) {
        if (cch > WRX_MAX_STRINGA)
            return FALSE;
        DWORD dwAt = 0;
        if (!offset_add(dwOffset, cch, &dwAt))
            break;
        // A byte past the end reads as nothing and the zeroed buffer ends the key there.
        if (ReadWrxFile(pFile, &buf[cch], 1, dwAt) == WRX_READ_ERROR)
            return FALSE;
        if (buf[cch] == 0)
            break;
    }
    if (cch > cchDest - 1)
        cch = cchDest - 1;
    std::memcpy(pszDest, buf, cch);
    pszDest[cch] = 0;
    return TRUE;
}

BOOL ReadWrxStringW(WrxFile* pFile, DWORD dwOffset, LPWSTR pszDest, DWORD cchDest)
{
    return read_string_w(pFile, dwOffset, pszDest, cchDest, WRX_MAX_STRINGW);
}

BOOL ReadWrxLongStringW(WrxFile* pFile, DWORD dwOffset, LPWSTR pszDest, DWORD cchDest)
{
    return read_string_w(pFile, dwOffset, pszDest, cchDest, WRX_MAX_LONGSTRINGW);
}

BOOL GetWrxDefaultKey(WrxFile* pFile, LPCSTR pszSection, LPSTR pszDest, DWORD cbDest)
{
    if (!pszDest || cbDest == 0)
        return FALSE;
    std::memset(pszDest, 0, cbDest);
    const DWORD dwSection = FindWrxSection(pFile, pszSection);
    WrxSection section = {};
    if (!ReadWrxSectionHeader(pFile, dwSection, &section))
        return FALSE;
    WrxList list = {};
    ReadWrxListHeader(pFile, dwSection + DWORD(sizeof(WrxSection)), &list);
    // Offset 0 is the file header, never a record or a key: such a section has no default.
    if (list.dwDefault == 0)
        return FALSE;
    WrxEntry entry = {};
    ReadWrxEntry(pFile, list.dwDefault, &entry);
    if (entry.dwKey == 0)
        return FALSE;
    char key[WRX_MAX_STRINGA + 1] = {};
    if (!ReadWrxStringA(pFile, entry.dwKey, key, sizeof key))
        return FALSE;
    const size_t cch = std::strlen(key);
    if (cch + 1 >= cbDest)
        return FALSE;
    std::memcpy(pszDest, key, cch + 1);
    return TRUE;
}

LONG ParseDecimalA(LPCSTR psz)
{
    if (!psz)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(psz);
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Longer digit runs than 32 bits hold saturate instead of wrapping into another number.
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x80000000ll)
            value = 0x80000000ll;
    }
    if (negative)
        return LONG(-value);
    return value > 0x7FFFFFFFll ? LONG(0x7FFFFFFF) : LONG(value);
}

BOOL WrxRecordCountFits(WrxFile* f, const WrxList& list)
{
    // Without an image the file size is unknown; a count no model comes near counts as damaged.
    if (!f->pbImage)
        return list.dwCount <= 0x10000;
    if (list.dwCount == 0)
        return TRUE;
    return list.dwTable < f->cbImage && list.dwCount <= (f->cbImage - list.dwTable) / 4;
}

BOOL OpenWrxRecordList(WrxFile* f, LPCSTR section, WrxList* list, DWORD* count, DWORD* sectionAt)
{
    *list = {};
    *count = 0;
    const DWORD s = f ? FindWrxSection(f, section) : 0;
    if (!s || !ReadWrxListHeader(f, s + sizeof(WrxSection), list) || !WrxRecordCountFits(f, *list)) {
        *list = {};
        return FALSE;
    }
    *count = list->dwCount;
    if (sectionAt)
        *sectionAt = s;
    return TRUE;
}

DWORD WrxRecordAt(WrxFile* f, const WrxList& list, DWORD i)
{
    DWORD d = 0;
    ReadWrxDword(f, list.dwTable + 4 * i, &d);
    return d;
}
