// The model's list of factory presets and their display texts.
#include "dproc/stores/presets/factory_preset_table.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/ui_device_model.h"
#include "plat/win.h"

namespace {

constexpr char kListSection[] = "EasySet";

// Reads up to cchMax UTF-16 units of the text at dwOffset, stopping at its terminator.
size_t ReadWrxUnits(WrxFile* f, DWORD dwOffset, WCHAR* pOut, size_t cchMax)
{
    // Units are read one by one because only the terminator tells where the stored text ends. The
    // result is a count and pOut gets no terminator, so the caller must pass that count on.
    size_t n = 0;
    for (; n < cchMax; ++n) {
        BYTE unit[2] = {};
        // Added in 64 bits, so an offset near the end of the 32-bit range ends the read instead of
        // wrapping to the start of the file.
        const ULONGLONG at = ULONGLONG(dwOffset) + 2 * n;
        if (at > 0xFFFFFFFFull || ReadWrxFile(f, unit, 2, DWORD(at)) != 2) break;
        // The text is stored low byte first: the bytes 0x41 0x00 give 0x0041, the letter A.
        const WCHAR c = WCHAR(unit[0] | (unit[1] << 8));
        if (!c) break;
        pOut[n] = c;
    }
    return n;
}

}  // namespace

BOOL ReadFactoryListEntry(WrxFile* f, const WrxList& list, DWORD i, DWORD* pRecord, char (&key)[260],
                          WCHAR (&file)[MAX_PATH + 1])
{
    // Both buffers are cleared before anything can fail, while *pRecord is set only on success.
    std::memset(key, 0, sizeof key);
    std::memset(file, 0, sizeof file);
    const DWORD rec = WrxRecordAt(f, list, i);
    WrxEntry e = {};
    if (!rec || !ReadWrxEntry(f, rec, &e)) return FALSE;
    ReadWrxStringA(f, e.dwKey, key, sizeof key);
    ReadWrxStringW(f, e.dwTextW, file, MAX_PATH + 1);
    *pRecord = rec;
    return TRUE;
}

BOOL OpenFactoryList(WrxFile* pFile, WrxList* pList, DWORD* pCount)
{
    return OpenWrxRecordList(pFile, kListSection, pList, pCount);
}

void UnescapeFactoryComment(const WCHAR* pszText, size_t cchText, WCHAR (&szOut)[256])
{
    std::memset(szOut, 0, sizeof szOut);
    if (!pszText) return;
    constexpr size_t kUnits = 256;
    constexpr size_t kLastPairStart = 254;
    size_t out = 0;
    for (size_t i = 0; i < cchText && pszText[i] && out < kUnits; ++i) {
        const WCHAR c = pszText[i];
        if (c != u'\\') {
            szOut[out++] = c;
            continue;
        }
        if (i + 1 >= cchText || !pszText[i + 1]) {
            szOut[out++] = c;
            break;
        }
        const WCHAR n = pszText[++i];
        if (n == u'n') {
            // CR LF goes in whole or not at all: with out at 253 the pair fills units 253 and 254
            // and unit 255 stays zero; at 254 the text ends here.
            if (out >= kLastPairStart) break;
            szOut[out++] = u'\r';
            szOut[out++] = u'\n';
        } else if (n != u'r') {
            szOut[out++] = n;
        }
    }
}

void ReadFactoryPresetText(WrxFile* pFile, FactoryPresetText* pRow)
{
    if (!pFile || !pRow) return;
    char section[300];
    // The precision keeps at most 259 key characters: with the 12 of the prefix and the terminator
    // that is 272 of the 300 bytes.
    std::snprintf(section, sizeof section, "EasySetName_%.259s", pRow->szKey);
    const DWORD s = FindWrxSection(pFile, section);
    WrxSection sec = {};
    if (!s || !ReadWrxSectionHeader(pFile, s, &sec)) return;
    // A damaged chain cannot make the walk longer than the entries the file can hold.
    const DWORD limit = pFile->pbImage ? pFile->cbImage / sizeof(WrxEntry) : 4096;
    DWORD at = sec.dwFirstEntry;
    for (DWORD n = 0; at && n < limit; ++n) {
        WrxEntry e = {};
        if (!ReadWrxEntry(pFile, at, &e)) return;
        char key[32] = {};
        ReadWrxStringA(pFile, e.dwKey, key, sizeof key);
        if (WrxTextEqual(key, "name")) {
            WCHAR name[32] = {};
            ReadWrxStringW(pFile, e.dwTextW, name, 32);
            std::memcpy(pRow->szName, name, sizeof name);
        } else if (WrxTextEqual(key, "comment")) {
            auto text = std::make_unique<WCHAR[]>(kFactoryCommentReadMax);
            const size_t n = ReadWrxUnits(pFile, e.dwTextW, text.get(), kFactoryCommentReadMax);
            UnescapeFactoryComment(text.get(), n, pRow->szComment);
        }
        at = e.dwNext;
    }
}

FactoryPresetTable* LoadFactoryPresetTable(WrxFile* pFile)
{
    auto* table = static_cast<FactoryPresetTable*>(LocalAlloc(LPTR, sizeof(FactoryPresetTable)));
    if (!table) return nullptr;
    WrxList list = {};
    DWORD count = 0;
    // A list that cannot be opened or has no entries still answers with a table, nCount 0 and
    // pRows null, which FreeFactoryPresetTable accepts; null is kept for lack of memory.
    if (!OpenFactoryList(pFile, &list, &count) || !count) return table;
    // Room for every announced entry, zeroed, so a row whose texts are not found keeps empty ones.
    table->pRows = static_cast<FactoryPresetText*>(LocalAlloc(LPTR, SIZE_T(count) * sizeof(FactoryPresetText)));
    if (!table->pRows) {
        FreeFactoryPresetTable(table);
        return nullptr;
    }
    for (DWORD i = 0; i < count; ++i) {
        // nCount is the next free row and grows only after the row is filled, so readers bounded
        // by it do not meet the row of a failed read.
        FactoryPresetText& row = table->pRows[table->nCount];
        DWORD rec = 0;
        WCHAR file[MAX_PATH + 1];
        // The record index ends early in a damaged file: the rows read so far stand.
        if (!ReadFactoryListEntry(pFile, list, i, &rec, row.szKey, file)) break;
        ReadFactoryPresetText(pFile, &row);
        ++table->nCount;
    }
    return table;
}

void FreeFactoryPresetTable(FactoryPresetTable* pTable)
{
    if (!pTable) return;
    if (pTable->pRows) LocalFree(pTable->pRows);
    LocalFree(pTable);
}

