// Reads the rows of "XLUserDeviceFont" and matches family names against them.
#include "rindfnt/user_fonts.h"

#include <cstdlib>
#include <cstring>

#include "plat/win.h"

namespace {

bool read_exact(WrxFile* pFile, DWORD dwOffset, void* pDest, DWORD cb)
{
    return ReadWrxFile(pFile, pDest, cb, dwOffset) == cb;
}

// Record offset n of the table lies wholly inside the file.
bool table_entry_present(WrxFile* pFile, DWORD dwTable, DWORD n)
{
    const unsigned long long at = 0ull + dwTable + 4ull * n;
    DWORD probe = 0;
    return at + 4 <= 0xFFFFFFFFull && read_exact(pFile, DWORD(at), &probe, sizeof probe);
}

// How many of the dwCount offsets of the table the file holds. The table is contiguous, so the
// present entries are a prefix and the cut is found by halving rather than by trusting the count.
DWORD entries_in_file(WrxFile* pFile, DWORD dwTable, DWORD dwCount)
{
    if (dwCount == 0 || table_entry_present(pFile, dwTable, dwCount - 1))
        return dwCount;
    DWORD lo = 0, hi = dwCount - 1;  // entries [0, lo) present, entry hi absent
    while (lo < hi) {
        const DWORD mid = lo + (hi - lo) / 2;
        if (table_entry_present(pFile, dwTable, mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

UserFontRead ReadUserDeviceFontRows(WrxFile* pFile, XlUserDeviceFontRow** ppRows, DWORD* pcRows)
{
    *ppRows = nullptr;
    *pcRows = 0;
    const DWORD dwSection = FindWrxSection(pFile, "XLUserDeviceFont");
    WrxSection section;
    if (!dwSection || !ReadWrxSectionHeader(pFile, dwSection, &section))
        return UserFontRead::NoSection;
    WrxList list;
    if (dwSection > 0xFFFFFFFFu - sizeof(WrxSection) ||
        !read_exact(pFile, dwSection + DWORD(sizeof(WrxSection)), &list, sizeof list))
        return UserFontRead::Failed;
    const DWORD cRows = entries_in_file(pFile, list.dwTable, list.dwCount);
    auto* pRows = static_cast<XlUserDeviceFontRow*>(std::calloc(cRows ? cRows : 1, sizeof(XlUserDeviceFontRow)));
    if (!pRows)
        return UserFontRead::Failed;
    for (DWORD i = 0; i < cRows; ++i) {
        DWORD dwRow = 0;
        // A row that does not lie wholly in the file is damage, not a row to guess at.
        if (!read_exact(pFile, list.dwTable + 4 * i, &dwRow, sizeof dwRow) ||
            !read_exact(pFile, dwRow, &pRows[i], sizeof pRows[i])) {
            std::free(pRows);
            return UserFontRead::Failed;
        }
    }
    *ppRows = pRows;
    *pcRows = cRows;
    return UserFontRead::Loaded;
}

bool UserDeviceFontPasses(const XlUserDeviceFontRow* pRows, DWORD cRows, LPCSTR pszName)
{
    for (DWORD i = 0; i < cRows; ++i) {
        char szRow[sizeof pRows[i].szName + 1] = {};  // a name that fills its field is cut there
        std::memcpy(szRow, pRows[i].szName, sizeof pRows[i].szName);
        if (lstrcmpiA(szRow, pszName) == 0)
            return pRows[i].dwEnabled != 0;
    }
    return true;
}
