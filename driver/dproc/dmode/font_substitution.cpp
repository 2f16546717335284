// Default device-font substitution list: the fixed pairs and the list matched to the font library.
#include "dproc/dmode/font_substitution.h"

#include <cstring>

namespace {

void copy_name(CHAR (&dst)[32], const char* src) {
    std::memset(dst, 0, sizeof dst);
    std::strncpy(dst, src, sizeof dst - 1);
}

void set_check_numbers(OEMDEV* pBlk) {
    const UINT n = pBlk->SubFontEntryNum < FONT_SUB_ENTRIES ? pBlk->SubFontEntryNum : FONT_SUB_ENTRIES;
    for (UINT i = 0; i < n; ++i) pBlk->SubTTFontNameNumber[i] = FontSubCheckNumber(pBlk->SubTTFontName[i]);
}

bool ascii_equal_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (!ca) return true;
    }
}

// Family names come back in UTF-16; the records hold 8-bit names. Device family names are
// ASCII, so units beyond it cannot match and become '?', the usual default character.
void family_name_to_ansi(const BYTE (&wide)[64], CHAR (&out)[32]) {
    std::memset(out, 0, sizeof out);
    for (UINT i = 0; i < 31; ++i) {
        const WORD u = WORD(wide[2 * i] | wide[2 * i + 1] << 8);
        if (!u) break;
        out[i] = u < 0x80 ? CHAR(u) : '?';
    }
}

}  // namespace

LONG FontSubCheckNumber(const CHAR (&szName)[32]) {
    LONG sum = 0;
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
    set_check_numbers(pBlk);
}

bool ApplyFontSubstitutionRecords(OEMDEV* pBlk, const XLFontProcs& procs,
                                  const XLFontSubRecord* pRecords, UINT cRecords, BOOL bSectionPresent) {
    if (!pBlk || !procs.pfnInit || !procs.pfnCount || !procs.pfnData || !procs.pfnTerm) return false;
    if (!procs.pfnInit(0)) return false;  // form 0: families from the metrics resources, UTF-16 names
    const WORD families = procs.pfnCount();
    ClearFontSubstitution(pBlk);
    if (bSectionPresent && pRecords) {
        UINT n = 0;
        for (UINT r = 0; r < cRecords && n < FONT_SUB_ENTRIES; ++r) {
            XLFontSubRecord rec;
            std::memcpy(&rec, &pRecords[r], sizeof rec);
            CHAR prn[33] = {};
            std::memcpy(prn, rec.szPrnFontName, sizeof rec.szPrnFontName);  // terminated even when full
            for (WORD j = 0; j < families; ++j) {
                WORD number = 0;
                BYTE wide[64] = {};
                if (!procs.pfnData(j, &number, wide, sizeof wide, nullptr)) continue;
                CHAR ansi[32];
                family_name_to_ansi(wide, ansi);
                if (!ascii_equal_nocase(ansi, prn)) continue;
                CHAR tt[33] = {};
                std::memcpy(tt, rec.szTTFontName, sizeof rec.szTTFontName);
                copy_name(pBlk->SubTTFontName[n], tt);
                copy_name(pBlk->SubPrnFontName[n], prn);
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
