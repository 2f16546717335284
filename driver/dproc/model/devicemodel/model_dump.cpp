// Dump of the model: every number field by name, the lists row by row, the machine rows and the rules.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dproc/model/devicemodel/model_dump.h"
#include "dproc/model/devicemodel/model_field_table.h"

namespace {

// Prints the model and the constraint tables as plain ASCII lines. Short formatted pieces go
// through appendf into a growing string, while chars and DumpText escape narrow and wide text so
// that control characters cannot break a line. DumpUiDeviceModel is driven by two tables, one for
// number fields and one for lists, and hands each list it finds to DumpOptionList.
// DumpConstraintTables takes its counts from the header passed in but its rows from global arrays,
// so both must come from the same load.
void appendf(std::string& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& s, const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // One call adds at most 511 characters, and vsnprintf cuts off the rest. Text of open length
    // is better appended with +=.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s += buf;
}

std::string chars(const char* p, size_t cb)
{
    std::string s;
    for (size_t i = 0; i < cb && p[i]; ++i) {
        // The unsigned type matters: a byte such as 0xE9 would be negative in a signed char and
        // print as \xffffffe9 instead of \xe9.
        const unsigned char c = p[i];
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') s += char(c);
        else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            s += b;
        }
    }
    return s;
}

}  // namespace

std::string DumpText(LPCWSTR psz, size_t cchMax)
{
    std::string s;
    for (size_t i = 0; psz && i < cchMax && psz[i]; ++i) {
        const WCHAR c = psz[i];
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') s += char(c);
        else if (c == u'\n') s += "\\n";
        else if (c == u'\\') s += "\\\\";
        else {
            char b[16];
            std::snprintf(b, sizeof b, "\\u{%04x}", unsigned(c));
            s += b;
        }
    }
    return s;
}

std::string DumpOptionList(const OptionItem* p)
{
    std::string s;
    if (!p)
        return "  (none)\n";
    for (int i = 0;; ++i) {
        // The row with the empty key ends the list but is printed too, since its size and icon are
        // also data.
        if (!p->key[0]) {
            appendf(s, "  end cb=%u icon=%u\n", p->cb, p->iconId);
            break;
        }
        appendf(s, "  \"%s\" value=%d icon=%u cb=%u name=\"%s\"\n", chars(p->key, sizeof p->key).c_str(), p->value,
                p->iconId, p->cb, DumpText(p->name, 48).c_str());
        // A row smaller than the common head cannot be stepped over reliably, and a size of 0
        // would repeat the same row forever. The row is shown, then a note, and the walk stops.
        if (p->cb < sizeof(OptionItem)) {
            s += "  (row size below the head ends the walk)\n";
            break;
        }
        // Row types differ in length, so the step is the size stored in the row and not
        // sizeof(OptionItem).
        p = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
    }
    return s;
}

std::string DumpUiDeviceModel(const UiDeviceModel* m)
{
    std::string s;
    if (!m)
        return "no model\n";
    s += "numbers:\n";
    for (const ModelNumberField& f : kModelNumberFields) {
        const BYTE* p = reinterpret_cast<const BYTE*>(m) + f.off;
        LONG v = 0;
        // The width in the field table picks the reading: one byte is unsigned, two bytes are
        // signed. A byte 0xFF prints 255, while 0xFFFF in two bytes prints -1. memcpy avoids any
        // demand on alignment.
        if (f.cb == 1) v = *p;
        else if (f.cb == 2) { SHORT x; std::memcpy(&x, p, 2); v = x; }
        else std::memcpy(&v, p, 4);
        appendf(s, "  %s=%d\n", f.name, v);
    }
    appendf(s, "UserPaperMargins=%d,%d,%d,%d UserPaperBlockD=%d,%d,%d,%d\n", m->UserPaperMargins[0], m->UserPaperMargins[1],
            m->UserPaperMargins[2], m->UserPaperMargins[3], m->UserPaperBlockD[0], m->UserPaperBlockD[1],
            m->UserPaperBlockD[2], m->UserPaperBlockD[3]);
    s += "machine information:\n";
    // The count includes a last row that is not printed: with nMachineInfoRows 3, rows 0 and 1
    // appear. The items inside a row follow the same rule.
    for (LONG i = 0; m->pMachineInfo && i + 1 < m->nMachineInfoRows; ++i) {
        const MachineInfoRow& r = m->pMachineInfo[i];
        appendf(s, "  \"%s\" items=%u\n", chars(r.name, sizeof r.name).c_str(), r.cItems);
        for (DWORD j = 0; r.pItems && j + 1 < r.cItems; ++j)
            appendf(s, "    \"%s\" = \"%s\"\n", chars(r.pItems[j].key, 32).c_str(), chars(r.pItems[j].text, 128).c_str());
    }
    for (size_t i = 0; i < cModelListFields; ++i) {
        const OptionItem* p = GetModelList(m, kModelListFields[i].offset);
        if (!p)
            continue;   // lists the model does not have are left out, so the dump shows what was read
        appendf(s, "list %s:\n", kModelListFields[i].section);
        s += DumpOptionList(p);
    }
    return s;
}

std::string DumpConstraintTables(const ConstraintFileHeader& h)
{
    std::string s;
    appendf(s, "constraint rules=%d conditions=%d program=%d actions=%d version key \"%s\" text \"%s\"\n", h.nRules, h.nConds,
            h.nInts, h.nActions, chars(h.szVersionKey, 64).c_str(), chars(h.szVersion, 64).c_str());
    auto cond = [](const ConstraintCond& c) {
        return "\"" + DumpText(c.szFeature, 32) + "\" \"" + DumpText(c.szOption, 32) + "\" " + std::to_string(c.nCompare);
    };
    for (LONG j = 0; pConstraintRules && j < h.nRules; ++j) {
        const ConstraintRule& r = pConstraintRules[j];
        // Pointers are printed as positions in the shared arrays. Addresses would change from run
        // to run and make dumps impossible to compare.
        appendf(s, "rule %d type=%d conditions=%u (from %ld) program=%d (from %ld) actions=%u (from %ld)\n", j, r.nType,
                r.byCondCount, long(r.pConds - pConstraintConds), r.nIntCount, long(r.pInts - pConstraintInts),
                r.byActionCount, long(r.pActions - pConstraintActions));
        s += "  target " + cond(r.Target) + "\n  target2 " + cond(r.Target2) + "\n";
        for (int i = 0; i < r.byCondCount; ++i)
            s += "  if " + cond(r.pConds[i]) + "\n";
        s += "  program";
        for (LONG i = 0; i < r.nIntCount; ++i)
            appendf(s, " %d", r.pInts[i]);
        s += "\n";
        for (int i = 0; i < r.byActionCount; ++i)
            appendf(s, "  action %d %d\n", r.pActions[i].nAction, r.pActions[i].nArg);
    }
    return s;
}
