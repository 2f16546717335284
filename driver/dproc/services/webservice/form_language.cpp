// The language code under which the middle server is asked for its login form.
#include <cstring>

#include "dproc/model/texts/msg_tables.h"
#include "common/trls_api.h"
#include "plat/win.h"

// The maker's own languages first, in their own letter case; then the remaining two-letter ISO 639-1
// codes (as the iso-codes package lists them, Chinese and the first block left out); last "Other".
const char* const kFormLanguages[] = {
    "Ja", "En", "De", "Fr", "It", "Nl", "Es", "Da", "Cs", "Pt", "Sv", "No", "Fi", "Hu", "El", "Tr",
    "Zh_Tw", "Zh_Cn", "Ko", "Ru", "Hr", "Uk", "Ro", "Sl", "Ar", "Th", "Ms", "Pl",
    "aa", "ab", "ae", "af", "ak", "am", "an", "as", "av", "ay", "az", "ba", "be", "bg", "bh", "bi", "bm", "bn", "bo", "br", "bs", "ca", "ce", "ch", "co", "cr", "cu", "cv", "cy", "dv", "dz", "ee", "eo", "et", "eu", "fa", "ff", "fj", "fo", "fy", "ga", "gd", "gl", "gn", "gu", "gv", "ha", "he", "hi", "ho", "ht", "hy", "hz", "ia", "id", "ie", "ig", "ii", "ik", "io", "is", "iu", "jv", "ka", "kg", "ki", "kj", "kk", "kl", "km", "kn", "kr", "ks", "ku", "kv", "kw", "ky", "la", "lb", "lg", "li", "ln", "lo", "lt", "lu", "lv", "mg", "mh", "mi", "mk", "ml", "mn", "mr", "mt", "my", "na", "nb", "nd", "ne", "ng", "nn", "nr", "nv", "ny", "oc", "oj", "om", "or", "os", "pa", "pi", "ps", "qu", "rm", "rn", "rw", "sa", "sc", "sd", "se", "sg", "si", "sk", "sm", "sn", "so", "sq", "sr", "ss", "st", "su", "sw", "ta", "te", "tg", "ti", "tk", "tl", "tn", "to", "ts", "tt", "tw", "ty", "ug", "ur", "uz", "ve", "vi", "vo", "wa", "wo", "xh", "yi", "yo", "za", "zu",
    "Other",
};
const size_t kFormLanguageCount = sizeof kFormLanguages / sizeof kFormLanguages[0];

namespace {

void copy_code(const char* psz, char szCode[32])
{
    std::memset(szCode, 0, 32);
    std::strncpy(szCode, psz, 31);
}

}  // namespace

void MapMiddleServerLanguage(const char* pszTag, char szCode[32])
{
    if (lstrcmpiA(pszTag, "ZH-TW") == 0)
        return copy_code("Zh_Tw", szCode);
    if (lstrcmpiA(pszTag, "ZH-CN") == 0)
        return copy_code("Zh_Cn", szCode);
    for (const char* psz : kFormLanguages)
        if (lstrcmpiA(pszTag, psz) == 0)
            return copy_code(psz, szCode);
    copy_code(pszTag, szCode);
}

void GetMiddleServerLanguageCode(char szCode[32])
{
    char szTag[260] = {};
    const LPCWSTR pszTag = GetLanguageTag();
    if (!pszTag || WideCharToMultiByte(CP_ACP, 0, pszTag, -1, szTag, sizeof szTag - 1, nullptr, nullptr) <= 0)
        szTag[0] = 0;
    MapMiddleServerLanguage(szTag, szCode);
}
