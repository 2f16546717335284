// Message tables: allocation, loading from the WRX sections, and reading entries back.
#include <cstring>

#include "common/builtin_messages.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "plat/win.h"

MsgTables g_MsgTables;

const char* const kMsgTableSections[MSGTBL_COUNT] = {
    "MessageStr", "ChgMessageStr", "CstMessageStr", "ToolChipStr", "ViewTipsStr", "HintStr",
};

namespace {

constexpr SIZE_T kTableBytes = SIZE_T(MSG_TABLE_ENTRIES) * MSG_ENTRY_CCH * sizeof(WCHAR);
constexpr DWORD kLongCch = MSG_LONG_TEXT_BYTES / sizeof(WCHAR);

// The entry number of a key: its first run of decimal digits, 0 without one; -1 when the run
// names no entry of the table.
int key_number(const char* key)
{
    const char* p = key;
    while (*p && !(*p >= '0' && *p <= '9'))
        ++p;
    int n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n >= MSG_TABLE_ENTRIES)
            return -1;
    }
    return n;
}

HGLOBAL long_block_for(LPCSTR pszSection, int n)
{
    if (n == MSG_HINT_LONG_ENTRY && WrxTextEqual(pszSection, "HintStr"))
        return g_MsgTables.hHintLong;
    if (n == MSG_TOOLCHIP_LONG_ENTRY && WrxTextEqual(pszSection, "ToolChipStr"))
        return g_MsgTables.hToolChipLong;
    return nullptr;
}

// Copies a terminated text into a slot of cch units, cut so that the terminator always fits.
void copy_into(LPWSTR pszDest, DWORD cch, LPCWSTR pszSrc)
{
    DWORD i = 0;
    for (; i + 1 < cch && pszSrc[i]; ++i)
        pszDest[i] = pszSrc[i];
    pszDest[i] = 0;
}

DWORD text_len(LPCWSTR psz, DWORD cchMax)
{
    DWORD n = 0;
    while (n < cchMax && psz[n])
        ++n;
    return n;
}

}  // namespace

BOOL AllocMsgTables()
{
    FreeMsgTables();
    bool ok = true;
    // Allocation order of the attach step: each table, with the tool-tip long text after its
    // table and the hint long text after its table.
    for (int i = 0; i < MSGTBL_COUNT; ++i) {
        ok = ok && (g_MsgTables.ahTable[i] = GlobalAlloc(GHND, kTableBytes)) != nullptr;
        if (i == MSGTBL_TOOLCHIP)
            ok = ok && (g_MsgTables.hToolChipLong = GlobalAlloc(GHND, MSG_LONG_TEXT_BYTES)) != nullptr;
        if (i == MSGTBL_HINT)
            ok = ok && (g_MsgTables.hHintLong = GlobalAlloc(GHND, MSG_LONG_TEXT_BYTES)) != nullptr;
    }
    if (!ok) {
        FreeMsgTables();
        return FALSE;
    }
    // The texts the driver carries itself stand until the model's own replace them; an empty text in the
    // model leaves them, as it leaves any entry.
    const struct {
        int table;
        LPCWSTR (*text)(LONG);
    } builtIn[] = {{MSGTBL_MESSAGE, BuiltInMessageStr}, {MSGTBL_CST, BuiltInConflictMessage}, {MSGTBL_CHG, BuiltInChangeMessage}};
    for (const auto& b : builtIn)
        if (auto* p = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[b.table]))) {
            for (int n = 0; n < MSG_TABLE_ENTRIES; ++n)
                if (const LPCWSTR text = b.text(n))
                    copy_into(p + SIZE_T(n) * MSG_ENTRY_CCH, MSG_ENTRY_CCH, text);
            GlobalUnlock(g_MsgTables.ahTable[b.table]);
        }
    return TRUE;
}

void FreeMsgTables()
{
    for (HGLOBAL& h : g_MsgTables.ahTable)
        if (h) {
            GlobalFree(h);
            h = nullptr;
        }
    if (g_MsgTables.hToolChipLong) GlobalFree(g_MsgTables.hToolChipLong);
    if (g_MsgTables.hHintLong) GlobalFree(g_MsgTables.hHintLong);
    g_MsgTables.hToolChipLong = g_MsgTables.hHintLong = nullptr;
}

BOOL LoadMsgTable(WrxFile* pFile, LPCSTR pszSection, HGLOBAL hTable)
{
    const DWORD dwSection = FindWrxSection(pFile, pszSection);
    if (!dwSection)
        return FALSE;
    WrxSection sec = {};
    WrxList list = {};
    if (!ReadWrxSectionHeader(pFile, dwSection, &sec) || !ReadWrxListHeader(pFile, dwSection + sizeof sec, &list) || !hTable)
        return TRUE;
    auto* pTable = static_cast<WCHAR*>(GlobalLock(hTable));
    if (!pTable)
        return TRUE;
    // A chain cannot hold more entries than the file has room for; a damaged count stops there.
    DWORD count = list.dwCount;
    if (pFile->pbImage && count > pFile->cbImage / sizeof(WrxEntry))
        count = pFile->cbImage / sizeof(WrxEntry);
    DWORD dwEntry = sec.dwFirstEntry;
    for (DWORD i = 0; i < count && dwEntry; ++i) {
        WrxEntry e = {};
        if (!ReadWrxEntry(pFile, dwEntry, &e))
            break;
        dwEntry = e.dwNext;
        char key[WRX_MAX_STRINGA + 1] = {};
        ReadWrxStringA(pFile, e.dwKey, key, sizeof key);
        const int n = key_number(key);
        if (n < 0)
            continue;   // a number past the table names no entry
        WCHAR text[WRX_MAX_LONGSTRINGW + 1] = {};
        if (const HGLOBAL hLong = long_block_for(pszSection, n)) {
            if (ReadWrxLongStringW(pFile, e.dwTextW, text, WRX_MAX_LONGSTRINGW + 1))
                if (auto* pLong = static_cast<WCHAR*>(GlobalLock(hLong))) {
                    copy_into(pLong, kLongCch, text);
                    GlobalUnlock(hLong);
                }
            continue;
        }
        // The slot keeps one unit for the terminator: longer texts are cut to 289 characters.
        if (ReadWrxStringW(pFile, e.dwTextW, text, MSG_ENTRY_CCH))
            copy_into(pTable + SIZE_T(n) * MSG_ENTRY_CCH, MSG_ENTRY_CCH, text);
    }
    GlobalUnlock(hTable);
    return TRUE;
}

void CopyMsgTableEntry(MsgTableId id, int n, LPWSTR pszBuf, DWORD cchBuf)
{
    if (!pszBuf || cchBuf == 0)
        return;
    std::memset(pszBuf, 0, SIZE_T(cchBuf) * sizeof(WCHAR));
    if (id < 0 || id >= MSGTBL_COUNT || n < 0 || n >= MSG_TABLE_ENTRIES)
        return;
    HGLOBAL hLong = nullptr;
    if (id == MSGTBL_HINT && n == MSG_HINT_LONG_ENTRY) hLong = g_MsgTables.hHintLong;
    if (id == MSGTBL_TOOLCHIP && n == MSG_TOOLCHIP_LONG_ENTRY) hLong = g_MsgTables.hToolChipLong;
    if (hLong) {
        if (auto* p = static_cast<const WCHAR*>(GlobalLock(hLong))) {
            copy_into(pszBuf, cchBuf, p);
            GlobalUnlock(hLong);
        }
        return;
    }
    const HGLOBAL h = g_MsgTables.ahTable[id];
    if (!h)
        return;
    if (auto* p = static_cast<const WCHAR*>(GlobalLock(h))) {
        WCHAR slot[MSG_ENTRY_CCH];
        std::memcpy(slot, p + SIZE_T(n) * MSG_ENTRY_CCH, sizeof slot);
        slot[MSG_ENTRY_CCH - 1] = 0;
        copy_into(pszBuf, cchBuf, slot);
        GlobalUnlock(h);
    }
}

void ExpandNewlineEscapes(LPWSTR psz)
{
    if (!psz)
        return;
    for (; *psz; ++psz)
        if (psz[0] == u'\\' && psz[1] == u'n') {
            psz[0] = u' ';
            psz[1] = u'\n';
            ++psz;
        }
}

void GetMessageStr(int n, LPWSTR pszBuf, DWORD cchBuf)
{
    if (!pszBuf || cchBuf == 0)
        return;
    CopyMsgTableEntry(MSGTBL_MESSAGE, n, pszBuf, cchBuf);
    ExpandNewlineEscapes(pszBuf);
}

DWORD GetMsgTableTextLen(HGLOBAL hTable, int n)
{
    if (!hTable || n < 0 || n >= MSG_TABLE_ENTRIES)
        return 0;
    auto* p = static_cast<const WCHAR*>(GlobalLock(hTable));
    if (!p)
        return 0;
    const DWORD len = text_len(p + SIZE_T(n) * MSG_ENTRY_CCH, MSG_ENTRY_CCH);
    GlobalUnlock(hTable);
    return len;
}
