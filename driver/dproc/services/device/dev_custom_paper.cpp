// The device custom-paper list and the per-page list record operations.
#include <algorithm>
#include <cstring>

#include "dproc/services/device/dev_custom_paper.h"
#include "plat/win.h"

// Aligned so that the tray slots, which the code reaches through references, sit on their natural boundary.
alignas(8) dmode::DevCustomPaperList g_DevCustomPaperList;

namespace {

// An item's name as a terminated text, even when its 128 bytes carry no terminator.
void item_name(const DevCustomPaperItem& it, char (&out)[129])
{
    std::memcpy(out, it.szName, 128);
    out[128] = 0;
}

bool has_entry(const dmode::DevCustomPaperList& l, const char* name)
{
    for (DWORD i = 0; i < l.dwCount; ++i)
        if (lstrcmpA(l.papers[i].szName, name) == 0)
            return true;
    return false;
}

}  // namespace

void BuildDevCustomPaperList(const DevCustomPaperItem* pItems)
{
    dmode::DevCustomPaperList& l = g_DevCustomPaperList;
    std::memset(&l, 0, sizeof l);
    if (!pItems)
        return;
    // Ordered by key, and the first item of each key only: a stable sort of the used items
    // followed by dropping repeated keys, rather than a walk over every number between the
    // smallest and the largest key (which a device can set billions apart).
    int order[DEV_CUSTOM_ITEMS];
    int n = 0;
    for (int i = 0; i < DEV_CUSTOM_ITEMS; ++i)
        if (pItems[i].szName[0])
            order[n++] = i;
    std::stable_sort(order, order + n, [&](int a, int b) { return pItems[a].nOrderKey < pItems[b].nOrderKey; });
    for (int k = 0; k < n; ++k) {
        const DevCustomPaperItem& it = pItems[order[k]];
        if (k > 0 && pItems[order[k - 1]].nOrderKey == it.nOrderKey)
            continue;
        char name[129];
        item_name(it, name);
        // Names are compared as the list stores them: two long names that differ only past the
        // 51 kept characters would otherwise give two entries of one name.
        name[sizeof l.papers[0].szName - 1] = 0;
        if (has_entry(l, name))
            continue;
        dmode::DevCustomPaper& e = l.papers[l.dwCount];
        e.abReserved1[0] = 1;   // used
        lstrcpynA(e.szName, name, sizeof e.szName);
        e.nWidth = it.nWidth;
        e.nLength = it.nLength;
        e.wId = WORD(DEV_CUSTOM_FIRST_ID + l.dwCount);
        ++l.dwCount;
        ++l.dwReserved2;
    }
}

BOOL AssignDevCustomPaperTray(int nTray, LPCSTR pszName)
{
    if (nTray < 1 || nTray > 20 || !pszName || !pszName[0])
        return FALSE;
    for (dmode::DevCustomPaper& e : g_DevCustomPaperList.papers) {
        if (std::strncmp(e.szName, pszName, sizeof e.szName) != 0 || std::strlen(pszName) >= sizeof e.szName)
            continue;
        for (DWORD& slot : e.adwTrays) {
            if (slot == 0) {
                slot = DWORD(nTray);
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL SaveDevCustomPaperList(HANDLE hPrinter)
{
    if (!hPrinter)
        return FALSE;
    return SetPrinterDataW(hPrinter, u"M-CustomPaperData", REG_BINARY, reinterpret_cast<LPBYTE>(&g_DevCustomPaperList),
                           sizeof g_DevCustomPaperList) == ERROR_SUCCESS;
}

LONG LoadDevCustomPaperList(HANDLE hPrinter, dmode::DevCustomPaperList* pList)
{
    if (!hPrinter || !pList)
        return -1;
    pList->dwReserved = 0;
    pList->dwCount = 0;
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(hPrinter, u"M-CustomPaperData", &type, reinterpret_cast<LPBYTE>(pList), sizeof *pList,
                        &needed) != ERROR_SUCCESS)
        return -1;
    // The count is the readers' bound over the 20 entries: a damaged one must not send them past.
    if (pList->dwCount > DEV_CUSTOM_ITEMS)
        pList->dwCount = DEV_CUSTOM_ITEMS;
    return 0;
}

InterSheetList* CloneInterSheetList(const InterSheetList* pList)
{
    if (!pList)
        return nullptr;
    auto* copy = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, pList, sizeof *copy);
    const SIZE_T rows = pList->ISPageListNum;
    copy->pRows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, std::max<SIZE_T>(rows, 1) * sizeof(ISPageListData)));
    if (!copy->pRows) {
        GlobalFree(copy);
        return nullptr;
    }
    if (rows && pList->pRows)
        std::memcpy(copy->pRows, pList->pRows, rows * sizeof(ISPageListData));
    return copy;
}

void DeleteInterSheetRow(InterSheetList* pList, DWORD n)
{
    if (!pList || !pList->pRows || n >= pList->ISPageListNum)
        return;
    std::memmove(pList->pRows + n, pList->pRows + n + 1, (pList->ISPageListNum - n - 1) * sizeof(ISPageListData));
    --pList->ISPageListNum;
}

BOOL InterSheetListUsesTabPaper(const InterSheetList* pList)
{
    if (!pList || !pList->pRows)
        return FALSE;
    for (DWORD i = 0; i < pList->ISPageListNum; ++i)
        if (pList->pRows[i].fgUseTabPaper)
            return TRUE;
    return FALSE;
}
