// Default device-font substitution list: the fixed pairs and the list matched to the font library.
#include "common/font_substitution.h"

#include <cstring>
#include <initializer_list>

#include "common/wrx_reader.h"
#include "common/builtin_defaults.h"
#include "plat/codepage.h"
#include "plat/modules.h"
#include "plat/text.h"

namespace {

// Takes at most 31 bytes and leaves the rest of the field zero, so the name stays terminated and
// FontSubCheckNumber, which sums all 32 bytes, sees nothing left over from an older name.
void copy_name(CHAR (&dst)[32], const char* src) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, src, strnlen(src, sizeof dst - 1));
}

void set_check_numbers(OEMDEV* pBlk) {
    // Both the count and the names are read here, so this runs after they are stored; the loop
    // stops at FONT_SUB_ENTRIES whatever the count says.
    const UINT n = pBlk->SubFontEntryNum < FONT_SUB_ENTRIES ? pBlk->SubFontEntryNum : FONT_SUB_ENTRIES;
    for (UINT i = 0; i < n; ++i) pBlk->SubTTFontNameNumber[i] = FontSubCheckNumber(pBlk->SubTTFontName[i]);
}

// Family names come back in UTF-16, NUL-padded in 64 bytes; the records hold ANSI names.
void family_name_to_ansi(const BYTE (&wide)[64], CHAR (&out)[32]) {
    // The 64 bytes fill 32 units and the 33rd stays zero, so the conversion, told to stop at a
    // terminator, finds one even when the family name fills its buffer.
    WCHAR name[33] = {};
    std::memcpy(name, wide, sizeof wide);
    std::memset(out, 0, sizeof out);
    // A name that does not fit is cut by the conversion; it then matches no record, as before.
    WideCharToMultiByte(CP_ACP, 0, name, -1, out, int(sizeof out), nullptr, nullptr);
    out[sizeof out - 1] = 0;
}

}  // namespace

LONG FontSubCheckNumber(const CHAR (&szName)[32]) {
    LONG sum = 0;
    // Bytes from 0x80 up, as in the Japanese names, must not count as negative: 0x82 adds 130, not
    // -126.
    for (CHAR c : szName) sum += static_cast<unsigned char>(c);
    return sum;
}

void ClearFontSubstitution(OEMDEV* pBlk) {
    if (!pBlk) return;
    std::memset(pBlk->SubTTFontName, 0, sizeof pBlk->SubTTFontName);
    std::memset(pBlk->bySubPrnFontIndex, 0, sizeof pBlk->bySubPrnFontIndex);
    std::memset(pBlk->SubPrnFontName, 0, sizeof pBlk->SubPrnFontName);
    pBlk->SubFontEntryNum = 0;
    std::memset(pBlk->SubTTFontNameNumber, 0, sizeof pBlk->SubTTFontNameNumber);
}

void SetBuiltInFontSubstitution(OEMDEV* pBlk) {
    if (!pBlk) return;
    ClearFontSubstitution(pBlk);
    UINT i = 0;
    for (const BuiltInFontSub& s : kBuiltInFontSubs) {
        copy_name(pBlk->SubTTFontName[i], s.pszTTFontName);
        copy_name(pBlk->SubPrnFontName[i], s.pszPrnFontName);
        pBlk->bySubPrnFontIndex[i] = s.byPrnFontIndex;
        ++i;
    }
    pBlk->SubFontEntryNum = WORD(i);
    // Comes last because it reads the names and count just stored; for "Arial" it puts 65 + 114 +
    // 105 + 97 + 108 = 489 in slot 0.
    set_check_numbers(pBlk);
}

bool ApplyFontSubstitutionRecords(OEMDEV* pBlk, const XLFontProcs& procs, const FontSubRecordSource& src) {
    if (!pBlk || !procs.pfnInit || !procs.pfnCount || !procs.pfnData || !procs.pfnTerm) return false;
    if (!procs.pfnInit(0)) return false;  // form 0: families from the metrics resources, UTF-16 names
    const WORD families = procs.pfnCount();
    // The old list is cleared only once the library has started; from here on there is no early
    // return, so pfnTerm is reached.
    ClearFontSubstitution(pBlk);
    if (src.bPresent && src.read) {
        UINT n = 0;
        // r counts the records read and n those kept, so a rejected record leaves no gap: if
        // record 0 is dropped, record 1 may take slot 0.
        for (UINT r = 0; r < src.cRecords && n < FONT_SUB_ENTRIES; ++r) {
            XLFontSubRecord rec = {};
            src.read(src.ctx, r, &rec);
            CHAR tt[33] = {}, prn[33] = {};  // terminated even when a record fills its 32 bytes
            std::memcpy(tt, rec.szTTFontName, sizeof rec.szTTFontName);
            std::memcpy(prn, rec.szPrnFontName, sizeof rec.szPrnFontName);
            for (WORD j = 0; j < families; ++j) {
                WORD number = 0;
                BYTE wide[64] = {};
                // A family that cannot be read is passed over, and the search goes on with the
                // next one.
                if (!procs.pfnData(j, &number, wide, sizeof wide, nullptr)) continue;
                CHAR ansi[32];
                family_name_to_ansi(wide, ansi);
                if (_stricmp(ansi, prn) != 0) continue;
                copy_name(pBlk->SubTTFontName[n], tt);
                copy_name(pBlk->SubPrnFontName[n], prn);
                // Stores the number the library reports, not the position j; the break below makes
                // the first matching family win, so a record fills one slot at most.
                pBlk->bySubPrnFontIndex[n] = BYTE(number);
                ++n;
                break;
            }
        }
        pBlk->SubFontEntryNum = WORD(n);
    }
    set_check_numbers(pBlk);
    procs.pfnTerm();
    return true;
}

// Puts pszLibName in place of the file name in the module's own path. A null hSelf makes
// GetModuleFileNameW give the path of the process's executable, so that folder is used.
HMODULE LoadLibraryBesideModule(HMODULE hSelf, LPCWSTR pszLibName) {
    if (!pszLibName) return nullptr;
    WCHAR self[MAX_PATH + 1] = {};
    const DWORD cch = GetModuleFileNameW(hSelf, self, MAX_PATH);
    // Zero means failure and MAX_PATH means the path was cut; neither gives a usable folder.
    if (cch == 0 || cch >= MAX_PATH) return nullptr;
    WCHAR drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
    _wsplitpath(self, drive, dir, nullptr, nullptr);
    WCHAR path[MAX_PATH] = {};
    size_t len = 0;
    // The directory part keeps its trailing backslash, so the three parts join without a
    // separator. The length check keeps one unit free for the terminator.
    for (const WCHAR* part : {static_cast<const WCHAR*>(drive), static_cast<const WCHAR*>(dir), pszLibName}) {
        for (; *part; ++part) {
            if (len + 1 >= MAX_PATH) return nullptr;  // a path the loader could not take anyway
            path[len++] = *part;
        }
    }
    return LoadLibraryW(path);
}

XLFontProcs BindXLFontProcs(HMODULE hLib) {
    if (!hLib) return {};
    // The order must follow the members of XLFontProcs, since the pointers are assigned by
    // position.
    return {
        reinterpret_cast<PFN_InitXLFontData>(GetProcAddress(hLib, "InitXLFontData")),
        reinterpret_cast<PFN_GetXLFontCount>(GetProcAddress(hLib, "GetXLFontCount")),
        reinterpret_cast<PFN_GetXLFontData>(GetProcAddress(hLib, "GetXLFontData")),
        reinterpret_cast<PFN_TermXLFontData>(GetProcAddress(hLib, "TermXLFontData")),
    };
}

bool LoadFontSubstitutionFromLibrary(OEMDEV* pBlk, HMODULE hSelf, LPCWSTR pszLibName, const FontSubRecordSource& src) {
    if (!pBlk || !pszLibName) return false;
    HMODULE hLib = LoadLibraryBesideModule(hSelf, pszLibName);
    if (!hLib) return false;
    const XLFontProcs procs = BindXLFontProcs(hLib);
    const bool done = procs.pfnInit && procs.pfnCount && procs.pfnData && procs.pfnTerm &&
                      ApplyFontSubstitutionRecords(pBlk, procs, src);
    // The pointers in procs lead into the library and are dead after this line; the list itself is
    // already copied into the block.
    FreeLibrary(hLib);
    return done;
}

namespace {

// Takes two reads: the 4-byte offset at dwTable + 4 * i, then the record at that offset. With the
// table at 0x200, record 3 has its offset at 0x20C. If the offset cannot be read, the caller's
// zeroed record stays as it is.
void read_wrx_record(void* ctx, UINT i, XLFontSubRecord* pRec) {
    const auto* l = static_cast<const WrxFontSubList*>(ctx);
    DWORD off = 0;
    if (ReadWrxFile(l->pFile, &off, sizeof off, l->dwTable + 4 * i) != sizeof off) return;
    ReadWrxBlock(l->pFile, off, sizeof *pRec, pRec);  // a record cut by the file's end stays zero-filled
}

}  // namespace

FontSubRecordSource WrxFontSubRecords(WrxFile* pFile, WrxFontSubList* pList) {
    FontSubRecordSource src = {FALSE, 0, pList, read_wrx_record};
    if (!pFile || !pList) return src;
    *pList = {pFile, 0};
    const DWORD sec = FindWrxSection(pFile, "XLFontSubList");
    if (!sec) return src;
    // Set before the list header is read, so a section with an unreadable header counts as present
    // with no records.
    src.bPresent = TRUE;
    WrxList list = {};
    if (!ReadWrxListHeader(pFile, sec + sizeof(WrxSection), &list)) return src;
    // Count only the table entries that lie inside the file, so a damaged count cannot make the
    // walk run on past it.
    DWORD probe = 0;
    // The sum is made in 64 bits so that it cannot wrap: with the table at 0xFFFFFFF8, entry 0
    // ends at 0xFFFFFFFC and passes, while entry 1 would end at 0x100000000 and stops the count.
    UINT n = 0;
    while (n < list.dwCount && uint64_t(list.dwTable) + 4u * (uint64_t(n) + 1u) <= 0xFFFFFFFFu &&
           ReadWrxFile(pFile, &probe, sizeof probe, list.dwTable + 4 * n) == sizeof probe)
        ++n;
    pList->dwTable = list.dwTable;
    src.cRecords = n;
    return src;
}

void LoadDefaultFontSubstitution(HMODULE hSelf, WrxFile* pFile, LPCWSTR pszLibName) {
    if (!pFile || !pszLibName) return;
    // The source keeps a pointer to this local, which lives until the call below returns.
    WrxFontSubList list;
    LoadFontSubstitutionFromLibrary(&BuiltInDefaultOEMDev, hSelf, pszLibName, WrxFontSubRecords(pFile, &list));
}
