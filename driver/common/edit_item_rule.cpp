// The reader of the edit-item sections, shared by every library that keeps an edit-item table.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/edit_item_rule.h"
#include "common/wrx_reader.h"

namespace {

constexpr DWORD kRuleDataOffset = 64;   // section record and list header
constexpr DWORD kFixedPart = 48;

DWORD rd32(const BYTE* p)
{
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

void free_rule(EditItemRule* r)
{
    if (!r) return;
    for (EditCharBlock& b : r->aBlocks) std::free(b.pData);
    std::free(r);
}

// Reads one rule from [at, end); null when the section does not hold all of it.
EditItemRule* read_rule(const BYTE* img, DWORD at, DWORD end)
{
    if (at > end || end - at < kFixedPart) return nullptr;
    auto* r = static_cast<EditItemRule*>(std::calloc(1, sizeof(EditItemRule)));
    if (!r) return nullptr;
    std::memcpy(r, img + at, kFixedPart);
    DWORD off = at + kFixedPart;
    for (int c = 0; c < 4; ++c) {
        if (end - off < 8) { free_rule(r); return nullptr; }
        EditCharBlock& b = r->aBlocks[c];
        b.nTag = LONG(rd32(img + off));
        b.nCount = rd32(img + off + 4);
        off += 8;
        const uint64_t cb = uint64_t(b.nCount) * (c >= 2 ? 2 : 1);
        if (cb > end - off) { b.nCount = 0; free_rule(r); return nullptr; }
        if (cb) {
            b.pData = static_cast<BYTE*>(std::malloc(size_t(cb)));
            if (!b.pData) { b.nCount = 0; free_rule(r); return nullptr; }
            std::memcpy(b.pData, img + off, size_t(cb));
        }
        off += DWORD(cb);
    }
    if (end - off < 40) { free_rule(r); return nullptr; }
    std::memcpy(&r->nCheckKind, img + off, 40);
    return r;
}

}  // namespace

void FreeEditItemTable(EditItemEntry* t)
{
    for (EditItemEntry* e = t; e && e->szItem[0]; ++e) {
        free_rule(e->pRule);
        e->pRule = nullptr;
    }
}

void ReadEditItemRules(WrxFile* f, EditItemEntry* t)
{
    FreeEditItemTable(t);
    if (!t || !f || !f->pbImage) return;
    for (EditItemEntry* e = t; e->szItem[0]; ++e) {
        const DWORD sec = FindWrxSection(f, e->szItem);
        WrxSection s;
        if (!sec || !ReadWrxSectionHeader(f, sec, &s)) continue;
        // The item's data ends where the next section starts; counts past it leave the item without a rule.
        const DWORD end = s.dwNext > sec && s.dwNext <= f->cbImage ? s.dwNext : f->cbImage;
        if (sec > f->cbImage || f->cbImage - sec < kRuleDataOffset) continue;
        e->pRule = read_rule(f->pbImage, sec + kRuleDataOffset, end);
    }
}

void SetEditItemTableRange(EditItemEntry* t, LONG id, LONG lo, LONG hi)
{
    for (EditItemEntry* e = t; e && e->szItem[0]; ++e)
        if (e->nCtrlId == id && e->pRule) {
            e->pRule->nMinValue = lo;
            e->pRule->nMaxValue = hi;
        }
}

EditItemRule* FindEditItemRule(const EditItemEntry* t, LONG id)
{
    for (const EditItemEntry* e = t; e && e->szItem[0]; ++e)
        if (e->nCtrlId == id) return e->pRule;
    return nullptr;
}
