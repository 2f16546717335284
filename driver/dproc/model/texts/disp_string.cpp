// Display-string tables: loading a section into a table, applying a table to a dialog, single lookups.
#include <cstring>

#include "common/entry_walk.h"
#include "common/module_path.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "plat/win.h"

// The common controls of the property pages that Tab must pass over: the information and stop icons
// beside the settings (owner-drawn statics that show a tip) and the pages' pictures. A page whose
// template has further such controls appends their ids before the end mark.
const INT kNoTabStopCtrlIds[] = {
    1115, 1110, 1108, 1140, 2504, 2260, 1111, 2242, 1195, 1112, 1196, 2536,
    2537, 1125, 1113, 2211, 2212, 2279, 3145, 1407, 1608, 1399, 3357, 3457,
    3454, 3382, 3458, 3736, 1425, 3161, 3162, 3163, 3164, 3390, 3383, 3391,
    1891, 3455, 3456, 1217, 1151, 1152, 1153, 2277, 2278, 3463, 2214, 1154,
    1155, 2216, 2547, 2215, 2217, 2218, 2219, 2368, 2220, 2280, 2221, 2281,
    2282, 1120, 2222, 1219, 1643, 3259, 3260, 1117, 1119, 1297, 2213, 1167,
    2257, 2259, 1168, 2343, 2349, 2351, 2354, 3159, 3160, 2346, 3342, 3345,
    3347, 3348, 3495, 1636, 1503, 1402, 1403, 1505, 1508, 1400, 1401, 1510,
    1512, 1515, 1518, 1521, 1464, 1881, 2501, 1548, 1927, 1929, 2194, 2192,
    2193, 2191, 2195, 2196, 2603, 2630, 3755, 3756, 3757, 2671, 2672, 2673,
    3261, 3176, 3179, 3187, 3198, 3202, 3205, 3208, 3213, 3221, 2340, 2197,
    2198, 2199, 2203, 2204, 3732, 2205, 2206, 2210, 2200, 3502, 3507, 3510,
    3503, 3505, 3665, 3614, 3611, 3673, 2201, 2202, 2207, 2208, 3730, 2303,
    3478, 3481, 3485, 3498, 3738, 3744, 2209, 1995, 2223, 2224, 2226, 2230,
    2231, 2232, 2233, 2236, 2264, 2262, 2528, 2591, 2596, 2271, 2518, 2519,
    2520, 2521, 2317, 3461, 2315, 3070, 3071, 3072, 3073, 3340, 3823, 3828,
    3824, 3825, 3826, 3827, 3351, 3308, 3311, 2502, 2503, 2513, 2514, 2515,
    3464, 2523, 2522, 2532, 2533, 2534, 2535, 2584, 2586, 2587, 3761, 3765,
    3769, 2545, 2546, 2538, 2539, 2540, 2541, 2542, 2543, 2544, 2558, 2563,
    2571, 2572, 3105, 2600, 1950, 3477, 3283, 3286, 3289, 2631, 2638, 2643,
    2665, 2667, 3462, 3300, 3354, 3394, 3407, 3409, 3417, 3431, 3432, 3433,
    3434, 3435, 3436, 3437, 3438, 3439, 3440, 3441, 3442, 3443, 3446, 3770,
    3773, 3776, 3829, 3780, 3782, 3785, 3788, 3791, 3494, 3470, 3473, 3474,
    13812, 13818, 3813, 3814, 3815, 3816, 3817, 3818, 1121, 1141, 1145, 1203,
    1211, 2146,
    -1,
};

namespace {

bool is_end(const DispString& r) { return r.ctrlIds[0] == 0; }

// Calls fn(id) for each id of a record up to its first 0, at most 15, skipping -1.
template <class Fn>
void for_each_ctrl(const DispString& r, Fn fn)
{
    for (int i = 0; i < DISPSTR_MAX_IDS && r.ctrlIds[i] != 0; ++i)
        if (r.ctrlIds[i] != DISPSTR_NO_CTRL)
            fn(r.ctrlIds[i]);
}

}  // namespace

BOOL ReplaceDlgDispString(HWND hDlg, const DispString* pTable)
{
    if (!pTable)
        return TRUE;
    for (int n = 0; !is_end(pTable[n]); ++n) {
        const DispString& r = pTable[n];
        if (!r.text[0])
            continue;   // the template's own text stays
        for_each_ctrl(r, [&](INT id) {
            if (n == 0) {
                SetWindowTextW(hDlg, r.text);
            } else if (HWND hCtrl = GetDlgItem(hDlg, id)) {
                SetWindowTextW(hCtrl, r.text);
            }
        });
    }
    return TRUE;
}

BOOL ReplaceDlgDispStringCmn(HWND hDlg, const DispString* pTable)
{
    for (const INT* p = kNoTabStopCtrlIds; *p != -1; ++p) {
        if (HWND hCtrl = GetDlgItem(hDlg, *p))
            SetWindowLongW(hCtrl, GWL_STYLE, GetWindowLongW(hCtrl, GWL_STYLE) & ~LONG(WS_TABSTOP));
    }
    if (!pTable)
        return TRUE;
    for (int n = 0; !is_end(pTable[n]); ++n) {
        // Records 1 to 5 are the other captions of the view button; the page switches to them itself.
        if (n >= 1 && n <= 5)
            continue;
        const DispString& r = pTable[n];
        if (!r.text[0])
            continue;
        for_each_ctrl(r, [&](INT id) {
            if (HWND hCtrl = GetDlgItem(hDlg, id))
                SetWindowTextW(hCtrl, r.text);
        });
    }
    return TRUE;
}

BOOL ReplaceDlgDispStringCmnItem(HWND hDlg, const DispString* pTable)
{
    return ReplaceDlgDispStringCmn(hDlg, pTable);
}

BOOL SetDispStringSingle(HMODULE hModule, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut)
{
    if (!pszSection || !pszKey || !pszOut)
        return FALSE;
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(hModule, u"VARNEL_D.WRX", szPath, MAX_PATH))
        return FALSE;
    WrxFile* f = OpenWrxFile(szPath);
    if (!f)
        return FALSE;
    BOOL found = FALSE;
    WalkSectionEntries(f, pszSection, [&](const char* key, DWORD dwText) {
        if (!WrxTextEqual(key, pszKey))
            return true;
        WCHAR text[WRX_MAX_STRINGW + 1] = {};
        ReadWrxStringW(f, dwText, text, WRX_MAX_STRINGW + 1);
        CopyDispText(pszOut, WRX_MAX_STRINGW + 1, text);
        found = TRUE;
        return false;
    });
    CloseWrxFile(f);
    return found;
}

void FormatDlgItemNumbers(HWND hDlg, INT nCtrlId, UINT uFirst, UINT uSecond)
{
    HWND hCtrl = GetDlgItem(hDlg, nCtrlId);
    if (!hCtrl)
        return;
    WCHAR szFormat[DISPSTR_TEXT_CCH] = {};
    GetWindowTextW(hCtrl, szFormat, DISPSTR_TEXT_CCH);
    // The format is a display text from the description file: the checked formatter prints any
    // conversion beyond the two numbers as written.
    const PlatFmtArg args[2] = {PlatFmtUInt(uFirst), PlatFmtUInt(uSecond)};
    WCHAR szOut[DISPSTR_OUT_CCH] = {};
    PlatFormatMessageText(szOut, DISPSTR_OUT_CCH, szFormat, args, 2);
    SetWindowTextW(hCtrl, szOut);
}
