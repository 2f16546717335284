// LoadConstraintFile: VARNEL_C.WRX into the rule, condition, program and action tables.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/wrx_reader.h"
#include "dproc/model/devicemodel/constraint_file.h"
#include "common/module_path.h"
#include "plat/win.h"

ConstraintFileHeader g_ConstraintHeader;
ConstraintRule* pConstraintRules = nullptr;
ConstraintCond* pConstraintConds = nullptr;
LONG* pConstraintInts = nullptr;
ConstraintAction* pConstraintActions = nullptr;

namespace {

// A constraint file the driver cannot read leaves it without rules: said where a person looking into
// a printer that checks nothing finds it, in the words the other model files use.
void name_damage(LPCWSTR pszPath, const char* what)
{
    std::u16string line = pszPath ? pszPath : u"VARNEL_C.WRX";
    line += u" is damaged: ";
    for (const char* p = what; *p; ++p) line += char16_t(BYTE(*p));
    OutputDebugStringW(line.c_str());
}

void free_tables()
{
    if (pConstraintRules) GlobalFree(pConstraintRules);
    if (pConstraintConds) GlobalFree(pConstraintConds);
    if (pConstraintInts) GlobalFree(pConstraintInts);
    if (pConstraintActions) GlobalFree(pConstraintActions);
    pConstraintRules = nullptr;
    pConstraintConds = nullptr;
    pConstraintInts = nullptr;
    pConstraintActions = nullptr;
}

// An array of the header: its count must not be negative and it must lie whole inside the file,
// so that no count drives an allocation or a slice beyond what the file holds.
bool array_fits(LONG n, DWORD dwOffset, DWORD cbRecord, DWORD cbFile)
{
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    const unsigned long long end = dwOffset + static_cast<unsigned long long>(n) * cbRecord;
    return dwOffset >= sizeof(ConstraintFileHeader) && end <= cbFile;
}

void* alloc_table(LONG n, DWORD cb)
{
    // An empty table still gets one zeroed row, so that slice pointers always point somewhere.
    return GlobalAlloc(GPTR, SIZE_T(n > 0 ? n : 1) * cb);
}

// Expands the stored rules into their rows; false (and the rule named in pBad) when a rule's slice
// runs past its table.
bool expand_rules(const ConstraintFileHeader& h, const ConstraintRuleRecord* recs, LONG* pBad)
{
    LONG cond = 0, ints = 0, act = 0;
    for (LONG j = 0; j < h.nRules; ++j) {
        const ConstraintRuleRecord& r = recs[j];
        if (r.nIntCount < 0 || r.byCondCount > h.nConds - cond || r.nIntCount > h.nInts - ints ||
            r.byActionCount > h.nActions - act) {
            *pBad = j;
            return false;
        }
        ConstraintRule& row = pConstraintRules[j];
        row.nType = r.nType;
        row.byCondCount = r.byCondCount;
        row.nIntCount = r.nIntCount;
        row.Target = r.Target;
        row.Target2 = r.Target2;
        row.byActionCount = r.byActionCount;
        row.pConds = pConstraintConds + cond;
        row.pInts = pConstraintInts + ints;
        row.pActions = pConstraintActions + act;
        // Stored texts end inside their slots even when the file forgot the terminator.
        row.Target.szFeature[31] = row.Target.szOption[31] = 0;
        row.Target2.szFeature[31] = row.Target2.szOption[31] = 0;
        cond += r.byCondCount;
        ints += r.nIntCount;
        act += r.byActionCount;
    }
    return true;
}

}  // namespace

void FreeConstraintTables(ConstraintFileHeader* pHeader)
{
    free_tables();
    if (pHeader)
        std::memset(pHeader, 0, sizeof *pHeader);
}

void InstallEmptyConstraintTables(ConstraintFileHeader* pHeader)
{
    free_tables();
    if (pHeader)
        std::memset(pHeader, 0, sizeof *pHeader);
    pConstraintRules = static_cast<ConstraintRule*>(GlobalAlloc(GPTR, sizeof(ConstraintRule)));
    pConstraintConds = static_cast<ConstraintCond*>(GlobalAlloc(GPTR, sizeof(ConstraintCond)));
    pConstraintInts = static_cast<LONG*>(GlobalAlloc(GPTR, sizeof(LONG)));
    pConstraintActions = static_cast<ConstraintAction*>(GlobalAlloc(GPTR, sizeof(ConstraintAction)));
    if (!pConstraintRules || !pConstraintConds || !pConstraintInts || !pConstraintActions) {
        free_tables();
        return;
    }
    pConstraintRules->pConds = pConstraintConds;
    pConstraintRules->pInts = pConstraintInts;
    pConstraintRules->pActions = pConstraintActions;
}

void LoadConstraintFileFromPath(LPCWSTR pszPath, ConstraintFileHeader* pHeader)
{
    WrxFile* f = OpenWrxFile(pszPath);
    if (!f) {
        InstallEmptyConstraintTables(pHeader);
        return;
    }
    free_tables();
    ConstraintFileHeader h = {};
    ReadWrxFile(f, &h, sizeof h, 0);
    h.szVersionKey[63] = h.szVersion[63] = 0;
    // The size of the file bounds every array: in file mode (no image) the size is asked once.
    DWORD cbFile = f->cbImage;
    if (!f->pbImage) {
        LARGE_INTEGER li = {};
        cbFile = GetFileSizeEx(f->hFile, &li) && li.QuadPart < 0xFFFFFFFFLL ? DWORD(li.QuadPart) : 0;
    }
    if (!array_fits(h.nRules, h.dwRules, sizeof(ConstraintRuleRecord), cbFile) ||
        !array_fits(h.nConds, h.dwConds, sizeof(ConstraintCond), cbFile) ||
        !array_fits(h.nInts, h.dwInts, sizeof(LONG), cbFile) ||
        !array_fits(h.nActions, h.dwActions, sizeof(ConstraintAction), cbFile)) {
        name_damage(pszPath, "its tables reach past the end of the file or into its header");
        CloseWrxFile(f);
        InstallEmptyConstraintTables(pHeader);
        return;
    }
    auto* recs = static_cast<ConstraintRuleRecord*>(alloc_table(h.nRules, sizeof(ConstraintRuleRecord)));
    pConstraintRules = static_cast<ConstraintRule*>(alloc_table(h.nRules, sizeof(ConstraintRule)));
    pConstraintConds = static_cast<ConstraintCond*>(alloc_table(h.nConds, sizeof(ConstraintCond)));
    pConstraintInts = static_cast<LONG*>(alloc_table(h.nInts, sizeof(LONG)));
    pConstraintActions = static_cast<ConstraintAction*>(alloc_table(h.nActions, sizeof(ConstraintAction)));
    if (!recs || !pConstraintRules || !pConstraintConds || !pConstraintInts || !pConstraintActions) {
        if (recs) GlobalFree(recs);
        CloseWrxFile(f);
        InstallEmptyConstraintTables(pHeader);
        return;
    }
    if (h.nRules) ReadWrxFile(f, recs, DWORD(h.nRules) * sizeof(ConstraintRuleRecord), h.dwRules);
    if (h.nConds) ReadWrxFile(f, pConstraintConds, DWORD(h.nConds) * sizeof(ConstraintCond), h.dwConds);
    if (h.nInts) ReadWrxFile(f, pConstraintInts, DWORD(h.nInts) * sizeof(LONG), h.dwInts);
    if (h.nActions) ReadWrxFile(f, pConstraintActions, DWORD(h.nActions) * sizeof(ConstraintAction), h.dwActions);
    CloseWrxFile(f);
    for (LONG i = 0; i < h.nConds; ++i)
        pConstraintConds[i].szFeature[31] = pConstraintConds[i].szOption[31] = 0;
    LONG bad = -1;
    const bool ok = expand_rules(h, recs, &bad);
    GlobalFree(recs);
    if (!ok) {
        char what[96];
        std::snprintf(what, sizeof what, "rule %d: its conditions, program words or actions run past the table",
                      int(bad));
        name_damage(pszPath, what);
        InstallEmptyConstraintTables(pHeader);
        return;
    }
    if (pHeader)
        *pHeader = h;
}

void LoadConstraintFile(HMODULE hModule, ConstraintFileHeader* pHeader)
{
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(hModule, u"VARNEL_C.WRX", szPath, MAX_PATH)) {
        InstallEmptyConstraintTables(pHeader);
        return;
    }
    LoadConstraintFileFromPath(szPath, pHeader);
}
