// Turning the model's per-machine version names into the interface version passed to the device.
#include <cstring>
#include <initializer_list>

#include "common/devdmode.h"
#include "dproc/services/webservice/device_api_version.h"
#include "plat/win.h"

namespace {

struct VersionName { const char* name; double value; };
// Names are matched whole, so the order of the rows is free. A value of 0.0 stands for no usable
// version, and a name not in the table also ends up as 0.0.
constexpr VersionName DeviceApiVersionName[] = {
    {"VERSION_INVALIDATE", 0.0}, {"VERSION_3_0", 3.0}, {"VERSION_3_1", 3.1}, {"VERSION_3_3", 3.3},
    {"VERSION_4_0", 4.0}, {"VERSION_51_1", 51.1}, {"VERSION_4_2", 4.2}, {"VERSION_5_0", 5.0},
};

// The model's texts sit in fixed fields that need not be terminated.
size_t field_len(const char* p, size_t cb) { return strnlen(p, cb); }

const DeviceOptionDef* find_row(const DeviceOptionDef* pList, const char* pszKey)
{
    for (const DeviceOptionDef* o = pList; o && o->key[0]; ++o)
        if (field_len(o->key, sizeof o->key) == std::strlen(pszKey) && _strnicmp(o->key, pszKey, sizeof o->key) == 0)
            return o;
    return nullptr;
}

int count_values(const DeviceOptionDef* o)
{
    int n = 0;
    for (const OptionItem* v = o ? o->pValues : nullptr; v && v->key[0]; v = NextOptionItem(v))
        ++n;
    return n;
}

// A row's position in the list is also its index in pDevOption: the fourth row's choice is
// pDevOption[3]. The number there is matched against the values' numbers, and no match gives null.
const char* selected_keyword(const DWORD* pDevOption, const DeviceOptionDef* pList, const char* pszKey)
{
    if (!pDevOption)
        return nullptr;
    DWORD i = 0;
    for (const DeviceOptionDef* o = pList; o && o->key[0]; ++o, ++i) {
        if (CompareKeywordI(o->key, pszKey) != 0)
            continue;
        if (i >= DEVDMODE_DEVICE_OPTIONS)
            return nullptr;
        for (const OptionItem* v = o->pValues; v && v->key[0]; v = NextOptionItem(v))
            if (DWORD(v->value) == pDevOption[i])
                return v->key;
        return nullptr;
    }
    return nullptr;
}

}  // namespace

// Both texts must be terminated. Comparing over the longer length keeps a prefix from matching:
// "OpMachine" and "OpMachinePhase" are compared over 14 characters and differ at the tenth. A null
// on either side counts as different.
int CompareKeywordI(const char* a, const char* b)
{
    if (!a || !b)
        return 1;
    const size_t la = std::strlen(a), lb = std::strlen(b);
    return _strnicmp(a, b, la > lb ? la : lb);
}

// Entries keep the order of the text, which matters because a phase is a position in this list:
// "VERSION_3_1, VERSION_4_0" gives 3.1, then 4.0. The caller releases the chain with
// FreeDeviceApiVersionList; a null or empty text gives null.
DeviceApiVersionEntry* ParseDeviceApiVersionList(const char* pszText)
{
    DeviceApiVersionEntry* pHead = nullptr;
    DeviceApiVersionEntry** ppTail = &pHead;
    const char* p = pszText;
    while (p && *p) {
        while (*p == ' ')
            ++p;
        const char* pEnd = std::strchr(p, ',');
        size_t cch = pEnd ? size_t(pEnd - p) : std::strlen(p);
        const char* pNext = pEnd ? pEnd + 1 : p + cch;
        while (cch && p[cch - 1] == ' ')
            --cch;
        // GPTR zeroes the block, which terminates the copied text, ends the chain at this entry
        // and leaves 0.0 for an unknown name. If allocation fails, the entries made so far are
        // returned.
        auto* e = static_cast<DeviceApiVersionEntry*>(GlobalAlloc(GPTR, cch + 25));
        if (!e)
            break;
        std::memcpy(e->szText, p, cch);
        for (const VersionName& v : DeviceApiVersionName)
            if (CompareKeywordI(e->szText, v.name) == 0) {
                e->value = v.value;
                break;
            }
        *ppTail = e;
        ppTail = &e->pNext;
        p = pNext;
    }
    return pHead;
}

void FreeDeviceApiVersionList(DeviceApiVersionEntry* pList)
{
    while (pList) {
        DeviceApiVersionEntry* pNext = pList->pNext;
        GlobalFree(pList);
        pList = pNext;
    }
}

int GetOpMachineCount() { return count_values(find_row(g_pDeviceOptionDef, "OpMachine")); }
int GetOpMachinePhaseCount() { return count_values(find_row(g_pDeviceOptionDef, "OpMachinePhase")); }

LPCWSTR GetOpMachineOptionText(const DeviceOptionDef* pList, int nPos)
{
    if (nPos < 0)
        return nullptr;
    const DeviceOptionDef* o = find_row(pList, "OpMachine");
    int i = 0;
    for (const OptionItem* v = o ? o->pValues : nullptr; v && v->key[0]; v = NextOptionItem(v), ++i)
        if (i == nPos)
            return v->name;
    return nullptr;
}

const char* GetOpMachineKeyword(const DWORD* pDevOption, const DeviceOptionDef* pList)
{
    return selected_keyword(pDevOption, pList, "OpMachine");
}

const char* GetOpMachinePhaseKeyword(const DWORD* pDevOption, const DeviceOptionDef* pList)
{
    return selected_keyword(pDevOption, pList, "OpMachinePhase");
}

int FindOpMachinePhaseIndex(const DeviceOptionDef* pList, const char* pszPhase)
{
    if (!pszPhase)
        return -1;
    const DeviceOptionDef* o = find_row(pList, "OpMachinePhase");
    int i = 0;
    for (const OptionItem* v = o ? o->pValues : nullptr; v && v->key[0]; v = NextOptionItem(v), ++i) {
        char sz[33] = {};
        // A key that fills its field has no terminator, and CompareKeywordI needs one; the spare
        // zero byte of sz supplies it.
        std::memcpy(sz, v->key, sizeof v->key);
        if (CompareKeywordI(sz, pszPhase) == 0)
            return i;
    }
    return -1;
}

// Only the first row with the machine's name counts: if it has no TRLSVersion item, no later row
// is tried. The result points into the model and is not to be freed.
const char* FindDeviceApiVersionList(const UiDeviceModel* pModel, const char* pszMachine)
{
    if (!pModel || !pszMachine)
        return nullptr;
    for (LONG r = 0; r < pModel->nMachineInfoRows && pModel->pMachineInfo; ++r) {
        const MachineInfoRow& row = pModel->pMachineInfo[r];
        char szName[33] = {};
        std::memcpy(szName, row.name, sizeof row.name);
        if (CompareKeywordI(szName, pszMachine) != 0)
            continue;
        for (DWORD i = 0; row.pItems && i < row.cItems && row.pItems[i].key[0]; ++i) {
            char szKey[33] = {};
            std::memcpy(szKey, row.pItems[i].key, sizeof row.pItems[i].key);
            // A text that fills its field has no terminator and is not taken.
            if (CompareKeywordI(szKey, "TRLSVersion") == 0)
                return field_len(row.pItems[i].text, sizeof row.pItems[i].text) < sizeof row.pItems[i].text
                           ? row.pItems[i].text : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

// A single version holds for every phase. With more, the phase's position among the OpMachinePhase
// values picks the entry: for "VERSION_3_1,VERSION_4_0" the second phase gives 4.0, a third 0.0 as
// the list is too short, and an unknown or missing phase the first, 3.1.
double GetMachineDeviceApiVersion(const UiDeviceModel* pModel, const DeviceOptionDef* pList,
                                  const char* pszMachine, const char* pszPhase)
{
    if (!pModel || !pszMachine)
        return 0.0;
    const int iPhase = pszPhase ? FindOpMachinePhaseIndex(pList, pszPhase) : -1;
    const DeviceApiVersionEntry* pChain = ParseDeviceApiVersionList(FindDeviceApiVersionList(pModel, pszMachine));
    if (!pChain)
        return 0.0;
    double v = pChain->value;
    if (pChain->pNext && iPhase >= 0) {
        const DeviceApiVersionEntry* e = pChain;
        for (int i = 0; e && i < iPhase; ++i)
            e = e->pNext;
        v = e ? e->value : 0.0;
    }
    FreeDeviceApiVersionList(const_cast<DeviceApiVersionEntry*>(pChain));
    return v;
}

// The same lookup for the configured machine and phase. An option without a matching keyword
// arrives as null: without a machine the result is 0.0, without a phase the first version.
double GetDeviceApiVersion(const UiDeviceModel* pModel, const DWORD* pDevOption, const DeviceOptionDef* pList)
{
    return GetMachineDeviceApiVersion(pModel, pList, GetOpMachineKeyword(pDevOption, pList),
                                      GetOpMachinePhaseKeyword(pDevOption, pList));
}

// Returns 0 for the listed versions, 0.0 included, and 1 for others such as 4.2 and 5.0. Exact
// comparison works for values out of DeviceApiVersionName, which come from the same literals.
int ChkDeviceApiVersion(double version)
{
    for (double v : {0.0, 3.0, 3.1, 3.3, 4.0, 51.1})
        if (version == v)
            return 0;
    return 1;
}
