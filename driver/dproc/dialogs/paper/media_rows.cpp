// Row texts of the media dialogs and the copy of the printer's tray report into the settings.
#include "dproc/dialogs/paper/media_rows.h"

#include <cstdio>
#include <cstring>

#include "common/media_type_lists.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "plat/codepage.h"
#include "plat/text.h"

namespace mediadlg {

// Builds the cell texts of the media lists from tray records and option lists, with no window
// involved, and carries the printer's tray report into the settings. Both row builders ask a
// column rule about each column and pack the shown cells from index 0, so a cell's place says
// nothing without the matching entry in `columns`. Settings rows and the report copy share the
// rule by key; the device list has its own. Without a model the rules answer FALSE and the rows
// stay empty. This table is also indexed by MediaColumn, so its entries must stay in the order of
// the enum.
const MediaColumnRow kMediaColumns[MC_COUNT] = {
    {MC_TRAY, "MediaTypeList_Tray", 0},          {MC_PROFILE, "MediaTypeList_PaperPrf", 1},
    {MC_SIZE, "MediaTypeList_Size", 2},          {MC_ORIENT, "MediaTypeList_Orient", 3},
    {MC_TYPE, "MediaTypeList_Type", 5},          {MC_WEIGHT, "MediaTypeList_Weight", 6},
    {MC_COLOR, "MediaTypeList_Color", 7},        {MC_COLOR_NAME, "MediaTypeList_ColorName", 8},
    {MC_HOLE, "MediaTypeList_Hole", 9},          {MC_EPN, "MediaTypeList_EPN", 4},
};

namespace {

bool is(LPCSTR a, const char* b) { return a && _stricmp(a, b) == 0; }

// An option list ends at the first entry that is too small to be an OptionItem or has an empty
// key; walks stop there.
bool is_row(const OptionItem* it) { return it && it->cb >= sizeof(OptionItem) && it->key[0]; }

// A name field that may fill its units, copied bounded and terminated.
void put(WCHAR* dst, const WCHAR* src, size_t cchSrc) { paperdlg::CopyBoundedW(dst, MEDIA_CELL_CCH, src, cchSrc); }

// Looks in the lists that name the printer's report, not in the model's own option lists, so a
// reported value needs no matching option in the model.
const OptionItem* reported_row(MediaTypeListSlot slot, LONG value)
{
    return g_pMediaTypeLists ? paperdlg::FindOptionByValue(g_pMediaTypeLists->apList[slot], value) : nullptr;
}

// The text of a reported value; FALSE when no row of the list has it.
BOOL reported_name(MediaTypeListSlot slot, LONG value, WCHAR* out)
{
    const OptionItem* r = reported_row(slot, value);
    if (!r) return FALSE;
    put(out, r->name, 48);
    return TRUE;
}

// `out` stays untouched when the value has no row; callers pass the result on as the cell's `set`
// mark.
BOOL option_name(const OptionItem* list, LONG value, WCHAR* out, size_t cchName = 48)
{
    const OptionItem* r = paperdlg::FindOptionByValue(list, value);
    if (!r) return FALSE;
    put(out, r->name, cchName);
    return TRUE;
}

// The unit a weight is named in: the document's unit where the model keeps one unit for the
// document, the tray's own unit otherwise.
int weight_unit(const UiDeviceModel* m, int nDoc, BYTE nTray) { return m->nDlg_DefaultMediaType == 1 ? nDoc : nTray; }

}  // namespace

// Three filters in turn: keys these lists never show, then what the model supports, then the
// dialog kind. For kind 2 with bMediaWeight set, the weight column passes the second filter and is
// still hidden by the third. A key not compared here, such as the paper type's, is shown for kinds
// 1 to 4.
BOOL IsMediaTypeColumnShown(LPCSTR key)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !key) return FALSE;
    if (is(key, "MediaTypeList_Size") || is(key, "MediaTypeList_Orient") || is(key, "MediaTypeList_EPN") ||
        is(key, "MediaTypeList_PaperPrf"))
        return FALSE;
    const LONG kind = m->nDlg_MediaType;
    const bool weight = is(key, "MediaTypeList_Weight"), color = is(key, "MediaTypeList_Color");
    const bool colorName = is(key, "MediaTypeList_ColorName"), hole = is(key, "MediaTypeList_Hole");
    if ((weight && !m->bMediaWeight) || (color && (!m->bMediaColor || kind == 3)) ||
        (colorName && !IsMediaColorNameAvail()) || (hole && !m->bMediaPrePunched))
        return FALSE;
    // Kinds outside 1 to 4 hide every column, whatever the capability flags say.
    switch (kind) {
    case 1:
    case 4: return TRUE;
    case 2: return !weight;
    case 3: return !weight && !color && !hole;
    default: return FALSE;
    }
}

// Unlike the rule by key, tray, size, orientation and type come out TRUE here for every dialog
// kind, and the profile column depends on its own flag alone.
BOOL IsDeviceListColumnShown(MediaColumn c)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m) return FALSE;
    const LONG kind = m->nDlg_MediaType;
    switch (c) {
    case MC_PROFILE: return m->bMediaPaperProfile != 0;
    case MC_EPN: return FALSE;
    case MC_WEIGHT: return kind != 2 && kind != 3 && m->bMediaWeight;
    case MC_COLOR: return kind != 3 && m->bMediaColor;
    case MC_COLOR_NAME: return IsMediaColorNameAvail();
    case MC_HOLE: return kind != 3 && m->bMediaPrePunched;
    default: return TRUE;
    }
}

LONG AutoTrayCode() { return InTrayTable[0].nTrayCode; }

// `n` counts only the trays that are not Auto, while `*pIndex` is the position in the full list.
// With the options Auto, A, B, n = 1 returns B and sets the index to 2. Past the end, or for a
// negative n, the result is null and `*pIndex` is not written.
const OptionItem* NthTrayOption(int n, int* pIndex)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const LONG autoCode = AutoTrayCode();
    int k = 0, i = 0;
    for (const OptionItem* it = m ? m->pInTray : nullptr; is_row(it); it = NextOptionItem(it), ++i) {
        if (it->value == autoCode) continue;
        if (k++ == n) {
            if (pIndex) *pIndex = i;
            return it;
        }
    }
    return nullptr;
}

// The inverse of NthTrayOption. The Auto code gives -1, because that option is skipped in the
// count.
int TrayRowOfCode(LONG code)
{
    for (int n = 0; n < int(DEVDMODE_TRAYS); ++n) {
        const OptionItem* it = NthTrayOption(n);
        if (!it) break;
        if (it->value == code) return n;
    }
    return -1;
}

SHORT TraySizeFlag(const DevOption& dev, int k)
{
    // The range check keeps the offset inside the flags: they start at byte 4 and are two bytes
    // apart, so k = 3 reads at offset 10.
    if (k < 0 || k >= int(DEVDMODE_TRAYS)) return 0;
    SHORT v = 0;
    std::memcpy(&v, dev.abPageValues + 4 + 2 * k, sizeof v);   // TraySizeSet at 15,264
    return v;
}

// Each shown column is marked as set even when no name is found. The row was zeroed first, so such
// a cell comes out empty instead of keeping an older text.
void BuildDeviceRowTexts(const DevOption& dev, int k, LPCWSTR pszTray, int nWeightUnitDoc,
                         const dmode::DevCustomPaperList* pCustom, MediaRowTexts* out)
{
    std::memset(out, 0, sizeof *out);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || k < 0 || k >= int(DEVDMODE_TRAYS)) return;
    TraySetting r;
    // Works on a local copy, so the fields and name arrays are read from an aligned record.
    std::memcpy(&r, &dev.TraySetting[k], sizeof r);
    for (const MediaColumnRow& col : kMediaColumns) {
        if (!IsDeviceListColumnShown(col.column)) continue;
        const int i = out->nCells++;
        out->columns[i] = col.column;
        out->set[i] = TRUE;
        WCHAR* cell = out->cells[i];
        switch (col.column) {
        case MC_TRAY: put(cell, pszTray, MEDIA_CELL_CCH); break;
        case MC_PROFILE: {
            const SHORT no = r.nPaperProfileNo;
            WCHAR name[MEDIA_CELL_CCH] = {};
            // Profile number -2 shows the name of the reported paper type in place of a profile
            // name.
            if (no == -2) {
                reported_name(MTL_TYPE, r.nPaperType, name);
            } else if (no < 1 || no > 500) {
                put(name, g_HandOn.szMediaProfileUnknown, HANDON_CCH);
            } else {
                // Numbers 1 to 500 give exactly three digits and a dash, so 7 becomes "007-" and
                // the profile name starts at cell 4. The break at the end leaves the switch and
                // skips the blank indent below.
                char num[8];
                std::snprintf(num, sizeof num, "%03d-", int(no));
                for (int j = 0; num[j]; ++j) cell[j] = WCHAR(num[j]);
                paperdlg::CopyBoundedW(cell + 4, MEDIA_CELL_CCH - 4, r.szPaperProfileName, 128);
                break;
            }
            // Names without a number are set in by six blanks, and the room for the name shrinks
            // by the same six.
            for (int j = 0; j < 6; ++j) cell[j] = u' ';
            paperdlg::CopyBoundedW(cell + 6, MEDIA_CELL_CCH - 6, name, MEDIA_CELL_CCH);
            break;
        }
        case MC_SIZE: {
            bool custom = false;
            // A custom paper's name is tried only when the size flag is 0. The count is limited to
            // the array's size, and the first paper that lists the tray wins. Tray numbers in that
            // list start at 1, so row k = 2 looks for 3.
            if (TraySizeFlag(dev, k) == 0 && pCustom) {
                const UINT n = pCustom->dwCount < dmode::kDevPapers ? pCustom->dwCount : dmode::kDevPapers;
                for (UINT p = 0; p < n && !custom; ++p) {
                    const dmode::DevCustomPaper& c = pCustom->papers[p];
                    for (DWORD t : c.adwTrays)
                        if (t == DWORD(k + 1)) custom = true;
                    if (!custom) continue;
                    // The stored name may fill all 24 bytes without a terminator. The zeroed 25th
                    // element ends both buffers, since a conversion with an explicit length writes
                    // no terminator itself.
                    char a[25] = {};
                    std::memcpy(a, c.szName, 24);
                    WCHAR w[25] = {};
                    MultiByteToWideChar(CP_ACP, 0, a, int(strnlen(a, 24)), w, 24);
                    put(cell, w, 24);
                }
            }
            if (!custom) reported_name(MTL_SIZE, r.nPaperSize, cell);
            break;
        }
        case MC_ORIENT: reported_name(MTL_ORIENT, r.nPaperDir, cell); break;
        case MC_TYPE: reported_name(MTL_TYPE, r.nPaperType, cell); break;
        case MC_WEIGHT: {
            // A weight takes two lookups: the reported value gives a keyword, and the model's
            // weight option with that keyword gives the name in the wanted unit. The unknown
            // weight is named straight from the report's list. If either lookup fails, the cell
            // stays empty.
            const OptionItem* w = reported_row(MTL_WEIGHT, r.nPaperWeight);
            if (!w) break;
            if (_strnicmp(w->key, "MediaTypeList_Weight_Unknown", sizeof w->key) == 0) {
                put(cell, w->name, 48);
                break;
            }
            const OptionItem* row = paperdlg::FindOptionByKeyword(m->pMediaWeight, w->key, sizeof w->key);
            if (const WCHAR* name = row ? GetMediaWeightName(row, weight_unit(m, nWeightUnitDoc, r.nWeightUnit)) : nullptr)
                put(cell, name, 32);
            break;
        }
        case MC_COLOR: reported_name(MTL_COLOR, r.nPaperColor, cell); break;
        case MC_COLOR_NAME:
            if (m->nDlg_MediaType == 3 || m->nDlg_MediaType == 4) put(cell, r.szMediaColorName, 128);
            break;
        case MC_HOLE: reported_name(MTL_HOLE, r.nPaperPrePunched, cell); break;
        default: break;
        }
    }
}

int TrayWeightUnit(const PTInfo& rec, int nWeightUnitDoc)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const SHORT own = rec.nPaperWeightUnit;
    return m && m->nDlg_DefaultMediaType == 1 ? nWeightUnitDoc : own;
}

// Here `set` tells whether a value was found, so the caller can leave a cell alone when the
// record's value matches no option.
void BuildTrayRowTexts(const PTInfo& src, LPCWSTR pszTray, MediaRowTexts* out, int nWeightUnit, BOOL bOwnColorName)
{
    std::memset(out, 0, sizeof *out);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m) return;
    PTInfo rec;
    std::memcpy(&rec, &src, sizeof rec);
    const MediaColumn cols[] = {MC_TRAY, MC_TYPE, MC_WEIGHT, MC_COLOR, MC_COLOR_NAME, MC_HOLE};
    for (MediaColumn c : cols) {
        // The tray name skips the rule and is therefore present for every dialog kind.
        if (c != MC_TRAY && !IsMediaTypeColumnShown(kMediaColumns[c].key)) continue;
        const int i = out->nCells++;
        out->columns[i] = c;
        WCHAR* cell = out->cells[i];
        switch (c) {
        case MC_TRAY: put(cell, pszTray, MEDIA_CELL_CCH); out->set[i] = TRUE; break;
        case MC_TYPE: out->set[i] = option_name(m->pMediaType, rec.nPaperType2, cell); break;
        case MC_WEIGHT: {
            const OptionItem* r = paperdlg::FindOptionByValue(m->pMediaWeight, rec.nPaperWeight);
            const WCHAR* name = GetMediaWeightName(r, nWeightUnit);
            out->set[i] = name != nullptr;
            // The plain name field is shorter than a unit's.
            if (name) put(cell, name, name == reinterpret_cast<const MediaWeightEntry*>(r)->name ? 32 : 48);
            break;
        }
        case MC_COLOR: out->set[i] = option_name(m->pMediaColor, rec.nPaperColor, cell); break;
        case MC_COLOR_NAME:
            // With nDlg_DefaultMediaType 1 the name is never set. Otherwise an empty name counts
            // only with bOwnColorName, which lets it clear a text shown earlier.
            out->set[i] = m->nDlg_DefaultMediaType != 1 && (bOwnColorName || rec.tcPaperColorName[0]);
            if (out->set[i]) put(cell, rec.tcPaperColorName, 128);
            break;
        case MC_HOLE: out->set[i] = option_name(m->pMediaPrePunched, rec.nPaperPrePunched, cell); break;
        default: break;
        }
    }
}

// Joins three lists by tray key: the model's trays, the report's records and the settings'
// records. Bit n stands for the model's tray row, not for the place of the settings record, so the
// third tray that is not Auto gives 1 << 2 = 4.
DWORD CopyDevStatusToTrays(OEMDEV* pDoc, const DevOption& dev, BOOL bUnitsAndNames)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !pDoc) return 0;
    DWORD touched = 0;
    for (int n = 0; n < int(DEVDMODE_TRAYS); ++n) {
        const OptionItem* tray = NthTrayOption(n);
        if (!tray) break;
        for (UINT d = 0; d < DEVDMODE_TRAYS; ++d) {
            const TraySetting& r = dev.TraySetting[d];
            if (!r.szTrayKey[0]) break;
            // Both keys are measured within their own fields, since a key may fill its field
            // without a terminator. Equal lengths are required before the comparison, which
            // ignores case.
            if (strnlen(r.szTrayKey, sizeof r.szTrayKey) != strnlen(tray->key, sizeof tray->key) ||
                _strnicmp(r.szTrayKey, tray->key, sizeof r.szTrayKey) != 0)
                continue;
            for (int e = 0; e < 17; ++e) {
                PTInfo& p = pDoc->PTInfoEach[e];
                if (!p.szKey[0]) break;
                if (strnlen(p.szKey, sizeof p.szKey) != strnlen(tray->key, sizeof tray->key) ||
                    _strnicmp(p.szKey, tray->key, sizeof p.szKey) != 0)
                    continue;
                // In these fields -1, and 255 for the punch byte, mean that nothing was reported;
                // the tray then keeps its setting.
                const SHORT type = r.nPaperType, weight = r.nPaperWeight, color = r.nPaperColor;
                const BYTE punch = r.nPaperPrePunched;
                if (IsMediaTypeColumnShown("MediaTypeList_Type") && type != -1) p.nPaperType2 = type;
                if (IsMediaTypeColumnShown("MediaTypeList_Weight") && weight != -1) {
                    p.nPaperWeight = weight;
                    if (bUnitsAndNames) p.nPaperWeightUnit = r.nWeightUnit;
                }
                // The colour name has no such mark, so an empty reported name replaces the stored
                // one.
                if (bUnitsAndNames && IsMediaTypeColumnShown("MediaTypeList_ColorName")) {
                    WCHAR name[128] = {};   // the record's field may sit unaligned
                    paperdlg::CopyBoundedW(name, 128, r.szMediaColorName, 128);
                    std::memcpy(p.tcPaperColorName, name, sizeof name);
                }
                if (IsMediaTypeColumnShown("MediaTypeList_Color") && color != -1) p.nPaperColor = color;
                if (IsMediaTypeColumnShown("MediaTypeList_Hole") && punch != 255) p.nPaperPrePunched = punch;
                // The bit is set for a matched tray even when none of its values was reported. The
                // break ends only the search through the settings records.
                touched |= 1u << n;
                break;
            }
        }
    }
    return touched;
}

}  // namespace mediadlg
