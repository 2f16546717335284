// The list-shaped sections a settings file and a preset body share: the ten per-page lists, the
// overlay forms, the two watermark lists and their display order.
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/stores/settingsfiles/setting_fields.h"
#include "dproc/stores/settingsfiles/setting_set.h"

namespace {

using settingsfile::FieldKey;
using settingsfile::NumberedKey;
using settingsfile::Outcome;
using K = settingsfile::OemKeyKind;

// Each row ties a key to the byte offset of its field in ISPageListData, so one table serves both
// reading and writing. The offset is narrowed to a WORD, so a field has to start below byte
// 65,536. The last column is the text size and stays 0 for numbers.
#define ROW(key, kind, field, cch) {key, kind, WORD(offsetof(ISPageListData, field)), cch}
// These keys carry no leading dot, unlike those of the other entry tables here, because
// SerializeOneList hands the dot to NumberedKey. The nPPSPPFValue rows use the same kinds and text
// sizes as kPPFValueMembers in oemdev_keys.cpp, so keep the two in step.
const FieldKey kRowKeys[] = {
    ROW(u"szPageNumber", K::Text, szPageNumber, 257),
    ROW(u"nPrintType", K::I32, nPrintType, 0),
    ROW(u"nPaperSource", K::I32, nPaperSource, 0),
    ROW(u"nFeedDirection", K::I32, nFeedDirection, 0),
    ROW(u"nStaple", K::I16, nStaple, 0),
    ROW(u"nStapleWidth", K::I32, nStapleWidth, 0),
    ROW(u"nHolePunch", K::I16, nHolePunch, 0),
    ROW(u"fgStapleEnd", K::I32, fgStapleEnd, 0),
    ROW(u"fgUseTabPaper", K::I32, fgUseTabPaper, 0),
    ROW(u"nOutPaperSize", K::I16, nOutPaperSize, 0),
    ROW(u"byPPS_UserPaperUnit", K::U8, byPPS_UserPaperUnit, 0),
    ROW(u"sizPPS_UserPaperMM.cx", K::I32, sizPPS_UserPaperMM_cx, 0),
    ROW(u"sizPPS_UserPaperMM.cy", K::I32, sizPPS_UserPaperMM_cy, 0),
    ROW(u"sizPPS_UserPaperIN.cx", K::I32, sizPPS_UserPaperIN_cx, 0),
    ROW(u"sizPPS_UserPaperIN.cy", K::I32, sizPPS_UserPaperIN_cy, 0),
    ROW(u"nPaperProFileInfoIndex", K::I16, nPaperProFileInfoIndex, 0),
    ROW(u"nPPSPPFValue.szPPFName", K::Text, PPF_szPPFName, 64),
    ROW(u"nPPSPPFValue.nPPFIndex", K::I16, PPF_nPPFIndex, 0),
    ROW(u"nPPSPPFValue.nPPFPaper", K::I16, PPF_nPPFPaper, 0),
    ROW(u"nPPSPPFValue.szPPFPaperSize.cx", K::I32, PPF_szPPFPaperSize_cx, 0),
    ROW(u"nPPSPPFValue.szPPFPaperSize.cy", K::I32, PPF_szPPFPaperSize_cy, 0),
    ROW(u"nPPSPPFValue.nPPFFeedDirection", K::I16, PPF_nPPFFeedDirection, 0),
    ROW(u"nPPSPPFValue.nPPFType", K::I16, PPF_nPPFType, 0),
    ROW(u"nPPSPPFValue.nPPFWeightUnit", K::I16, PPF_nPPFWeightUnit, 0),
    ROW(u"nPPSPPFValue.nPPFWeight", K::I16, PPF_nPPFWeight, 0),
    ROW(u"nPPSPPFValue.nPPFColor", K::I16, PPF_nPPFColor, 0),
    ROW(u"nPPSPPFValue.szPPFColorName", K::Text, PPF_szPPFColorName, 128),
    ROW(u"nPPSPPFValue.nPPFHole", K::U8, PPF_nPPFHole, 0),
    ROW(u"nPPSGlossyMode", K::I32, nPPSGlossyMode, 0),
    ROW(u"TabText.szText", K::Text, TabText_szText, 301),
    ROW(u"TabText.nTabPos", K::I32, TabText_nTabPos, 0),
    ROW(u"TabText.nOrient", K::I32, TabText_nOrient, 0),
    ROW(u"TabText.nPositionV", K::I32, TabText_nPositionV, 0),
    ROW(u"TabText.nPositionH", K::I32, TabText_nPositionH, 0),
    ROW(u"TabText.szFontName", K::Text, TabText_szFontName, 32),
    ROW(u"TabText.nStyle", K::I32, TabText_nStyle, 0),
    ROW(u"TabText.dwSize", K::I32, TabText_dwSize, 0),
    ROW(u"TabText.nRealTabPos", K::I32, TabText_nRealTabPos, 0),
    ROW(u"TabText.TextColor", K::I32, TabText_TextColor, 0),
    ROW(u"nIndex", K::I32, nIndex, 0),
};
#undef ROW

// The ten 32-bit values of a tab-paper block, in block order.
const char16_t* const kTabKeys[] = {
    u".nPaperSize", u".sizPaper.cx", u".sizPaper.cy", u".ofsHorzTab", u".nNumberOfTab",
    u".nSpaceAbove", u".nSpaceBelow", u".nGap", u".nTextPosition", u".lTabEdge",
};
// Ten keys of four bytes make 40, and SerializeTabBlocks addresses the block as 4 * i. Adding or
// dropping a key without resizing the block stops the build here.
static_assert(sizeof kTabKeys / sizeof kTabKeys[0] * 4 == INTERSHEET_TAB_BYTES);
// The first block has keys of its own, so that both blocks survive a file; the second keeps the
// keys every file has, and a file without the first block's keys gives both blocks its values.
constexpr const char16_t* kTabBlock1 = u"TabPaper1[j]";
// The [j] is literal text and no index replaces it, so a full key reads TabPaper[j].nPaperSize.
constexpr const char16_t* kTabBlock2 = u"TabPaper[j]";

// Value i lives at byte 4 * i of its block, so .ofsHorzTab, at index 3, moves to or from byte 12.
// Both blocks are written out in full, even when they are equal.
void SerializeTabBlocks(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, InterSheetList* list, Outcome* out)
{
    for (int block = 0; block < 2; ++block) {
        BYTE* data = block ? list->TabSettingData2 : list->TabSettingData1;
        for (size_t i = 0; i < sizeof kTabKeys / sizeof kTabKeys[0]; ++i) {
            std::u16string key = std::u16string(block ? kTabBlock2 : kTabBlock1) + kTabKeys[i];
            if (bWrite) {
                settingsfile::PutField(doc, sec, key.c_str(), K::I32, 0, data + 4 * i, out);
                continue;
            }
            // The fallback is decided key by key, not for the whole block: a file with only some
            // TabPaper1 keys keeps those and takes the remaining values from the TabPaper keys.
            if (!block && !HasSettingValue(doc, sec, key.c_str())) key = std::u16string(kTabBlock2) + kTabKeys[i];
            settingsfile::GetField(doc, sec, key.c_str(), K::I32, 0, data + 4 * i, out);
        }
    }
}

// When reading, the list must arrive zero-filled, as SerializeInterSheetLists passes it, because a
// null pRows is what marks a list that got no rows.
void SerializeOneList(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, InterSheetList* list, Outcome* out)
{
    BYTE* base = reinterpret_cast<BYTE*>(list);
    const FieldKey name = {u"InterSheetListName", K::Text, WORD(offsetof(InterSheetList, InterSheetListName)),
                           INTERSHEET_NAME_CCH};
    settingsfile::SerializeFields(bWrite, doc, sec, u"", &name, 1, base, out);
    // A list without a row array is written with count 0 whatever ISPageListNum says, so the count
    // in the file matches the rows that follow it.
    DWORD rows = list->pRows ? list->ISPageListNum : 0;
    if (bWrite) {
        settingsfile::SerializeInt(TRUE, doc, sec, u"ISPerPageNum", &rows, out);
    } else {
        const auto r = settingsfile::ReadCount(doc, sec, u"ISPerPageNum", INTERSHEET_MAX_ROWS, &rows, out);
        if (r == settingsfile::CountRead::Ok && rows) {
            auto* p = static_cast<ISPageListData*>(GlobalAlloc(GPTR, size_t(rows) * sizeof(ISPageListData)));
            if (!p) {
                // Leaving here skips the tab blocks as well as the rows; pRows is still null and
                // ISPageListNum was not raised.
                out->Check(FALSE);
                return;
            }
            list->pRows = p;
            list->ISPageListNum = rows;
        } else if (r == settingsfile::CountRead::Ok) {
            list->ISPageListNum = 0;
        }
        // Whatever ReadCount left in rows, the loop below must not run without an array, since it
        // takes the address of pRows[j].
        if (!list->pRows) rows = 0;
    }
    // Numbering in the file starts at 1 and the array at 0, so pRows[0] goes under number 1.
    for (DWORD j = 0; j < rows; ++j)
        settingsfile::SerializeFields(bWrite, doc, sec, NumberedKey(u"ISPerPage", j + 1, u"."), kRowKeys,
                                      sizeof kRowKeys / sizeof kRowKeys[0], reinterpret_cast<BYTE*>(&list->pRows[j]),
                                      out);
    SerializeTabBlocks(bWrite, doc, sec, list, out);
    // Clamping has to wait until both blocks are read; on writing, the caller's values go out as
    // they stand.
    if (!bWrite) ClampTabCounts(list);
}

// Without a device model the type counts as 1, which makes SerializeOverlayFormList use the path
// keys; only 0 selects the device keys.
LONG OverlayDlgType()
{
    return pUiDeviceModel ? pUiDeviceModel->nOverlay_DlgType : 1;
}

const FieldKey kFormPathKeys[] = {
    {u".szPath", K::Text, WORD(offsetof(OverlayFormEntry, szPath)), 520},
};
// No key is shared with kFormPathKeys, so entries written under one dialog type hold nothing the
// other type looks for, although FormListNum is common to both.
const FieldKey kFormDeviceKeys[] = {
    {u".szFname", K::Ansi, WORD(offsetof(OverlayFormEntry, dev.szFname)), 41},
    {u".szFormName", K::Ansi, WORD(offsetof(OverlayFormEntry, dev.szFormName)), 64},
    {u".dwSrcType", K::I32, WORD(offsetof(OverlayFormEntry, dev.dwSrcType)), 0},
};

#define WMK(key, kind, field, cch) {key, kind, WORD(offsetof(WMInfo, field)), cch}
// Points are split into x and y, and the + 4 reaches y because the coordinates are 32 bits wide.
// Kinds and text sizes agree with the WmkInfo rows in oemdev_keys.cpp.
const FieldKey kWatermarkKeys[] = {
    WMK(u".szKey", K::Ansi, szKey, 32),
    WMK(u".szWmkTitle", K::Text, szWmkTitle, 32),
    WMK(u".szWmkStr", K::Text, szWmkStr, 129),
    WMK(u".szFontName", K::Text, szFontName, 32),
    WMK(u".nStyle", K::I16, nStyle, 0),
    WMK(u".wSize", K::U16, wSize, 0),
    WMK(u".crColor", K::I32, crColor, 0),
    WMK(u".nAngle", K::I16, nAngle, 0),
    {u".ptWmkPos.x", K::I32, WORD(offsetof(WMInfo, ptWmkPos)), 0},
    {u".ptWmkPos.y", K::I32, WORD(offsetof(WMInfo, ptWmkPos) + 4), 0},
    {u".ptStrPOS.x", K::I32, WORD(offsetof(WMInfo, ptStrPOS)), 0},
    {u".ptStrPOS.y", K::I32, WORD(offsetof(WMInfo, ptStrPOS) + 4), 0},
    WMK(u".wFrame", K::U16, wFrame, 0),
    WMK(u".bBkGrnd", K::U8, bBkGrnd, 0),
    WMK(u".bFstPg", K::U8, bFstPg, 0),
    WMK(u".bMultiStamp", K::U8, bMultiStamp, 0),
};
#undef WMK

const FieldKey kOrderKeys[] = {
    {u".szKey", K::Ansi, WORD(offsetof(WMOrder, szKey)), 32},
    {u".bPublic", K::I32, WORD(offsetof(WMOrder, bPublic)), 0},
    {u".szName", K::Text, WORD(offsetof(WMOrder, szName)), 32},
};

// The array is walked in steps of cbEntry bytes. With count 0 the pointer is not used, which is
// why callers may pass a null list together with a zero count.
template <size_t N>
void SerializeEntries(BOOL bWrite, SettingDoc* doc, LPCWSTR sec, const char16_t* name, void* entries, size_t cbEntry,
                      DWORD count, const FieldKey (&keys)[N], Outcome* out)
{
    BYTE* p = static_cast<BYTE*>(entries);
    for (DWORD i = 0; i < count; ++i)
        settingsfile::SerializeFields(bWrite, doc, sec, NumberedKey(name, i + 1), keys, N, p + i * cbEntry, out);
}

// A present count within its bound sets the list's count and gets it a zero-filled array; false when
// no entries are left to read (count absent, refused or 0, or no memory).
template <typename T>
bool AllocateByCount(const SettingDoc* doc, LPCWSTR sec, LPCWSTR key, DWORD bound, T** pList, DWORD* pCount,
                     Outcome* out)
{
    DWORD count = 0;
    if (settingsfile::ReadCount(doc, sec, key, bound, &count, out) != settingsfile::CountRead::Ok) return false;
    *pCount = count;
    // A count of 0 has already been stored in *pCount, while *pList keeps its value; an absent or
    // refused count changes neither.
    if (!count) return false;
    *pList = static_cast<T*>(GlobalAlloc(GPTR, size_t(count) * sizeof(T)));
    // Should the allocation fail, the count returns to 0 so that the set does not claim entries it
    // has no array for.
    if (*pList) return true;
    *pCount = 0;
    out->Check(FALSE);
    return false;
}

// Used when the caller passes no restore array. Index 3 governs overlay forms, 4 the per-page
// lists, 5 the watermarks and their order, and 6 the public watermarks in addition, so a caller's
// own array must reach index 6.
const BYTE kAllRestored[8] = {1, 1, 1, 1, 1, 1, 1, 1};

}  // namespace

// List n sits in slot n - 1 and in its own numbered section. Writing skips null slots, so such a
// list gets no section, and restore is consulted only when reading.
BOOL SerializeInterSheetLists(BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore)
{
    if (!doc || !set) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!restore) restore = kAllRestored;
    if (!bWrite && !restore[4]) return TRUE;
    Outcome out;
    for (int n = 1; n <= INTERSHEET_LISTS; ++n) {
        const std::u16string sec = NumberedKey(u"InterSheet", DWORD(n));
        InterSheetList*& list = set->apInterSheet[n - 1];
        if (bWrite) {
            if (list) SerializeOneList(TRUE, doc, sec.c_str(), list, &out);
            continue;
        }
        // Every list exists after reading, whether or not the file has its section.
        list = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
        // The comma expression records the failure before the result is taken. Lists read so far
        // stay in the set.
        if (!list) return (out.Check(FALSE), out.Result());
        SerializeOneList(FALSE, doc, sec.c_str(), list, &out);
    }
    return out.Result();
}

BOOL SerializeOverlayFormList(BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore)
{
    if (!doc || !set) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!restore) restore = kAllRestored;
    if (!bWrite && !restore[3]) return TRUE;
    constexpr LPCWSTR kSec = u"Overlay";
    Outcome out;
    DWORD count = set->pForms ? set->nForms : 0;
    if (bWrite) {
        settingsfile::SerializeInt(TRUE, doc, kSec, u"FormListNum", &count, &out);
    } else {
        // This also returns when the count is simply absent or 0, so an early exit is not in
        // itself a failure; out decides the return value.
        if (!AllocateByCount(doc, kSec, u"FormListNum", kMaxOverlayForms, &set->pForms, &set->nForms, &out))
            return out.Result();
        count = set->nForms;
    }
    if (!set->pForms) count = 0;
    // The device model in force at this moment picks the key table, for reading as for writing.
    if (OverlayDlgType() == 0)
        SerializeEntries(bWrite, doc, kSec, u"Form", set->pForms, sizeof(OverlayFormEntry), count, kFormDeviceKeys,
                         &out);
    else
        SerializeEntries(bWrite, doc, kSec, u"Form", set->pForms, sizeof(OverlayFormEntry), count, kFormPathKeys, &out);
    return out.Result();
}

BOOL SerializeWatermarkList(BOOL bPublic, BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore)
{
    if (!doc || !set) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!restore) restore = kAllRestored;
    // Public watermarks need both flags: with restore[5] = 1 and restore[6] = 0 the private list
    // is read and the public one is left alone.
    if (!bWrite && (!restore[5] || (bPublic && !restore[6]))) return TRUE;
    const LPCWSTR sec = bPublic ? u"Watermark_Public" : u"Watermark_Private";
    // These are references into the set, so the assignments at the end replace the chosen list and
    // its count directly.
    WMInfo*& list = bPublic ? set->pPublicWM : set->pPrivateWM;
    DWORD& setCount = bPublic ? set->nPublicWM : set->nPrivateWM;
    Outcome out;
    DWORD count = list ? setCount : 0;
    if (bWrite) {
        settingsfile::SerializeInt(TRUE, doc, sec, u"WMInfoCnt", &count, &out);
        SerializeEntries(TRUE, doc, sec, u"WMInfo", list, sizeof(WMInfo), count, kWatermarkKeys, &out);
        return out.Result();
    }
    // Starting from 0 means that a section without a count ends as an empty list, where
    // AllocateByCount would leave the old one in place.
    count = 0;
    const auto r = settingsfile::ReadCount(doc, sec, u"WMInfoCnt",
                                           bPublic ? kMaxPublicWatermarks : kMaxPrivateWatermarks, &count, &out);
    // A refused count leaves before the set is touched, so the previous list and count stay
    // together.
    if (r == settingsfile::CountRead::Bad) return out.Result();
    // Entries are read into a separate array that joins the set only at the end; running out of
    // memory therefore leaves the old pair intact, and a count of 0 stores a null list.
    WMInfo* fresh = nullptr;
    if (count) {
        fresh = static_cast<WMInfo*>(GlobalAlloc(GPTR, size_t(count) * sizeof(WMInfo)));
        if (!fresh) return (out.Check(FALSE), out.Result());
        SerializeEntries(FALSE, doc, sec, u"WMInfo", fresh, sizeof(WMInfo), count, kWatermarkKeys, &out);
    }
    list = fresh;
    setCount = count;
    return out.Result();
}

BOOL SerializeWatermarkOrder(BOOL bWrite, SettingDoc* doc, SettingSet* set, const BYTE* restore)
{
    if (!doc || !set) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!restore) restore = kAllRestored;
    // The order has no flag of its own and follows restore[5], like the private watermarks.
    if (!bWrite && !restore[5]) return TRUE;
    constexpr LPCWSTR kSec = u"Watermark_Order";
    Outcome out;
    DWORD count = set->pOrder ? set->nOrder : 0;
    if (bWrite) {
        settingsfile::SerializeInt(TRUE, doc, kSec, u"WMOrderCnt", &count, &out);
    } else {
        if (!AllocateByCount(doc, kSec, u"WMOrderCnt", kMaxWatermarkOrder, &set->pOrder, &set->nOrder, &out))
            return out.Result();
        count = set->nOrder;
    }
    if (set->pOrder) {
        SerializeEntries(bWrite, doc, kSec, u"WMOrder", set->pOrder, sizeof(WMOrder), count, kOrderKeys, &out);
        // The flag is a switch: a file's 2 would count as public and be saved back as private.
        if (!bWrite)
            for (DWORD i = 0; i < count; ++i) set->pOrder[i].bPublic = set->pOrder[i].bPublic ? 1 : 0;
    }
    return out.Result();
}
