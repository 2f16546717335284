// Option keywords of rules to option indices and stored values.
#include <cstdlib>
#include <cstring>
#include <string>

#include "dproc/rules/constraint/option_index.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "plat/win.h"

// Turns a rule's option keyword into an index in a feature's option list, and that index into the
// value the setting stores. Edit fields have no list: the number in the keyword serves as both.
// While a check runs, a hash table may remember resolved keywords; its slots hold plain indices
// that are not checked again, so the cache must be ended before the feature table or its lists
// change.
OptionKeyCacheSlot* g_pOptionKeyCache = nullptr;

void BeginOptionKeyCache()
{
    EndOptionKeyCache();
    // One slot more than the hash reaches, as the block was always sized.
    g_pOptionKeyCache = static_cast<OptionKeyCacheSlot*>(std::calloc(kOptionKeyCacheSlots + 1, sizeof(OptionKeyCacheSlot)));
}

void EndOptionKeyCache()
{
    std::free(g_pOptionKeyCache);
    g_pOptionKeyCache = nullptr;
}

LONG ParseEditOptionValue(const WCHAR* w)
{
    int i = 0;
    const bool minus = w[0] == u'-';
    if (minus) ++i;
    if (w[i] < u'0' || w[i] > u'9') return OPT_NONE;
    LONG v = 0;
    for (; i < 32 && w[i] >= u'0' && w[i] <= u'9'; ++i) {
        // Tested before the multiplication: the most that can follow is 134217727 * 10 + 9 =
        // 1342177279, which still fits a LONG.
        if (v > 0x7FFFFFF) return OPT_NONE;
        v = v * 10 + (w[i] - u'0');
    }
    // The edit fields keep whole numbers of their unit: a keyword with a decimal part would
    // otherwise add its tenths digit to the units and name a value the rule does not mean.
    if (i < 32 && w[i] != 0) return OPT_NONE;
    return minus ? -v : v;
}

namespace {

size_t wlen(const WCHAR* w) { size_t n = 0; while (n < 32 && w[n]) ++n; return n; }

}  // namespace

OptionItem* OptionAt(OptionItem* list, LONG n)
{
    // The first record's size is the step of the whole walk, so one too small for a record's head
    // is refused. The walk stops at the empty key that ends the list, so an index past it gives
    // null.
    if (!list || n < 0 || list->cb < kOptionHeadCb) return nullptr;
    OptionItem* p = list;
    for (LONG i = 0; i < n; ++i) {
        if (!p->key[0]) return nullptr;
        p = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(p) + list->cb);
    }
    return p->key[0] ? p : nullptr;
}

LONG FindOptionIndex(const WCHAR* w, LONG row)
{
    const FeatureRow* t = g_pFeatureTable;
    if (!t || row < 0) return OPT_NONE;
    if (t[row].Kind == UIK_EDIT) return ParseEditOptionValue(w);
    static const struct { const char16_t* key; LONG index; } kClasses[] = {
        {u"DefaultPaper", OPT_DEFAULT_PAPER}, {u"UserPaper", OPT_USER_PAPER},
        {u"UserLongLengthPaper", OPT_USER_LONG_PAPER}, {u"UserLargePaper", OPT_USER_LARGE_PAPER},
    };
    // A keyword may fill all 32 units with no terminator, so the length is bounded, and the zeroed
    // 33-unit copies below supply the end.
    const size_t len = wlen(w);
    for (const auto& c : kClasses)
        if (len == std::char_traits<char16_t>::length(c.key) && std::memcmp(w, c.key, len * 2) == 0) return c.index;
    if (!t[row].Options) return OPT_NONE;
    OptionKeyCacheSlot* slot = nullptr;
    if (g_pOptionKeyCache) {
        uint64_t s = uint64_t(row);
        for (size_t i = 0; i < len; ++i) s += w[i];
        slot = &g_pOptionKeyCache[s % kOptionKeyCacheSlots];
        // A slot belongs to the first keyword resolved into it until the cache ends. The hash is
        // only the row plus the sum of the characters, so "AB" and "BA" of one row share a slot
        // and the full key has to be compared.
        if (slot->Key[0]) {
            if (slot->Row == row && slot->Length == len && std::memcmp(slot->Key, w, len * 2) == 0) return slot->Index;
            slot = nullptr;   // taken by another keyword: this one stays uncached
        }
    }
    char key[33] = {};
    WCHAR wz[33] = {};
    std::memcpy(wz, w, len * 2);
    if (WideCharToMultiByte(CP_ACP, 0, wz, -1, key, 33, nullptr, nullptr) <= 0) return OPT_NONE;
    const OptionItem* list = t[row].Options;
    const DWORD step = list->cb;
    LONG n = 0;
    for (const OptionItem* o = list; step >= kOptionHeadCb && o->key[0];
         o = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(o) + step), ++n)
        if (WrxTextEqual(o->key, key)) {
            if (slot) {
                std::memcpy(slot->Key, w, len * 2);
                slot->Row = row;
                slot->Index = n;
                slot->Length = len;
            }
            return n;
        }
    return OPT_NONE;
}

LONG OptionIndexToValue(LONG row, LONG index)
{
    const FeatureRow* t = g_pFeatureTable;
    if (!t || row < 0) return OPT_NO_LIST;
    if (t[row].Kind == UIK_EDIT) return index;
    if (index == OPT_ANY || IsCustomSizeClass(index)) return OPT_NO_VALUE;
    if (index == OPT_DEFAULT_PAPER) return BuiltInDefaultOEMDev.nPaperSize;
    if (!t[row].Options) return OPT_NO_LIST;
    const OptionItem* o = OptionAt(t[row].Options, index);
    return o ? o->value : OPT_NO_LIST;
}
