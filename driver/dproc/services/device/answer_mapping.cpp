// The device's answers mapped onto a device block: choice indexes of the installed options and the
// paper of the first 18 input trays. A keyword that matches nothing leaves the value as it was.
#include <cstring>

#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"

namespace {

// A keyword field of the device's answer, cut at its field when it has no terminator.
template <size_t N>
void field_text(const char (&src)[N], char (&dst)[N + 1])
{
    // The target is one longer than the field: 32 characters without a terminator fill dst[0] to
    // dst[31], and the zero goes into dst[32].
    std::memcpy(dst, src, N);
    dst[N] = 0;
}

bool key_equal_nocase(const char* key32, LPCSTR psz)
{
    // The copy does not stop at a terminator, so key32 must have 32 readable bytes.
    char key[33];
    std::memcpy(key, key32, 32);
    key[32] = 0;
    return lstrcmpiA(key, psz) == 0;
}

template <typename T>
void put(DevOption* p, DWORD tray, DWORD at, T v)
{
    // The offset counts from the start of the DevOption for tray 0, and each further tray adds one
    // TraySetting. Copying bytes keeps the write valid even where the target is not aligned for T.
    std::memcpy(reinterpret_cast<BYTE*>(p) + tray * sizeof(TraySetting) + at, &v, sizeof v);
}

void put_wide(DevOption* p, DWORD tray, DWORD at, const WCHAR (&src)[128])
{
    WCHAR w[128];
    std::memcpy(w, src, sizeof w);
    // A name that fills all 128 characters loses its last one, so the stored text is always
    // terminated.
    w[127] = 0;
    std::memcpy(reinterpret_cast<BYTE*>(p) + tray * sizeof(TraySetting) + at, w, sizeof w);
}

}  // namespace

BOOL FindOptionItemValue(const OptionItem* pFirst, LPCSTR pszKeyword, LONG* pValue)
{
    if (!pFirst || !pszKeyword || !pszKeyword[0])
        return FALSE;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(pFirst);;) {
        const auto* item = reinterpret_cast<const OptionItem*>(p);
        // An empty key ends the list. A size below the structure's ends it too, since a size of 0
        // would keep the walk on the same item forever.
        if (!item->key[0] || item->cb < sizeof(OptionItem))
            return FALSE;
        if (key_equal_nocase(item->key, pszKeyword)) {
            if (pValue)
                *pValue = item->value;
            return TRUE;
        }
        p += item->cb;
    }
}

void ApplyOptionAnswers(const OptionAnswer* pRows, DWORD cRows, DevOption* pWork, BOOL* pbChanged)
{
    const DeviceOptionDef* pDef = g_pDeviceOptionDef;
    // Rows and definitions pair up by position: row i answers option i. The first definition with
    // an empty key ends the loop, however many rows are left.
    for (DWORD i = 0; pDef && i < cRows && i < DEVDMODE_DEVICE_OPTIONS && pDef[i].key[0]; ++i) {
        char answer[33];
        field_text(pRows[i].szAnswer, answer);
        if (!answer[0] || !pDef[i].pValues)
            continue;
        // The stored value is the item's position in the list, not its value field: an answer that
        // matches the third item stores 2. The step of k must therefore stay tied to the step of
        // the item.
        DWORD k = 0;
        for (const OptionItem* it = pDef[i].pValues; it->key[0] && it->cb >= sizeof(OptionItem);
             it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb), ++k) {
            if (!key_equal_nocase(it->key, answer))
                continue;
            DWORD stored;
            std::memcpy(&stored, &pWork->dwDeviceOptionIndex[i], sizeof stored);
            if (stored != k) {
                std::memcpy(&pWork->dwDeviceOptionIndex[i], &k, sizeof k);
                if (pbChanged)
                    *pbChanged = TRUE;
            }
            break;
        }
    }
}

void ApplyTrayAnswers(const TrayAnswer* pRows, DWORD cRows, DevOption* pWork, BOOL* pbChanged)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const MediaTypeLists* lists = g_pMediaTypeLists;
    if (!m || !lists)
        return;
    BOOL changed = FALSE;
    // With emptyUnknown set, an empty keyword is itself an answer and stores 0xFFFF. A keyword
    // that has text but is not in the list still leaves the old value, as does an empty one
    // without the flag.
    auto store16 = [&](DWORD tray, DWORD at, const OptionItem* list, const char (&kw)[32], bool emptyUnknown) {
        char text[33];
        field_text(kw, text);
        LONG v;
        if (!text[0] && emptyUnknown) {
            put<WORD>(pWork, tray, at, 0xFFFF);
            changed = TRUE;
        } else if (FindOptionItemValue(list, text, &v)) {
            put<WORD>(pWork, tray, at, WORD(v));
            changed = TRUE;
        }
    };
    auto store8 = [&](DWORD tray, DWORD at, const OptionItem* list, const char (&kw)[32]) {
        char text[33];
        field_text(kw, text);
        LONG v;
        if (FindOptionItemValue(list, text, &v)) {
            // Only the low 8 bits are kept, so a list value of 300 would be stored as 44.
            put<BYTE>(pWork, tray, at, BYTE(v));
            changed = TRUE;
        }
    };
    for (DWORD t = 0; t < cRows && t < DEVDMODE_TRAYS; ++t) {
        const TrayAnswer& r = pRows[t];
        store16(t, TRAYREC_SIZE, lists->apList[MTL_SIZE], r.szPaperSize, true);
        store16(t, TRAYREC_ORIENT, lists->apList[MTL_ORIENT], r.szOrientation, false);
        store16(t, TRAYREC_TYPE, lists->apList[MTL_TYPE], r.szMediaType, false);
        store16(t, TRAYREC_WEIGHT, lists->apList[MTL_WEIGHT], r.szWeight, false);
        store16(t, TRAYREC_COLOR, lists->apList[MTL_COLOR], r.szColor, true);
        if (m->bPaperColorName) {
            put_wide(pWork, t, TRAYREC_COLOR_NAME, r.szColorName);
            changed = TRUE;
        }
        store8(t, TRAYREC_PUNCH, lists->apList[MTL_HOLE], r.szPunch);
        if (m->bMediaPaperProfile) {
            put<WORD>(pWork, t, TRAYREC_PROFILE_NO, r.wProfileNo);
            put_wide(pWork, t, TRAYREC_PROFILE_NAME, r.szProfileName);
            changed = TRUE;
        }
        if (m->nDlg_DefaultMediaType == 2)
            store8(t, TRAYREC_WEIGHT_UNIT, m->pWeightUnitDoc, r.szWeightUnit);
    }
    // Any store sets changed, even one that writes the value already there, unlike the options
    // above, which compare first. The flag is only ever raised, so the caller must clear it
    // beforehand and can then collect the outcome of both functions in one variable.
    if (changed && pbChanged)
        *pbChanged = TRUE;
}

