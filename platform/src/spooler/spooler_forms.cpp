// Forms: the built-in paper sizes in paper-number order, then the forms users
// added, kept as values of the machine hive's Forms key in the order added.
#include "plat/spooler.h"
#include "kernel/identity.h"
#include "spooler.h"
#include "kernel/text.h"

namespace plat::spool {
namespace {

// One row of the built-in table: a name and the full sheet, width then height. No imageable area
// is kept because load_forms uses the whole sheet for it: A4 becomes size 210000 by 297000 with
// the area 0, 0, 210000, 297000.
struct BuiltinForm {
    const char16_t* name;
    LONG cx, cy;   // thousandths of a millimetre
};
// Position k (from 1) is paper number k, so a form's place in the list names its paper.
constexpr BuiltinForm kBuiltin[] = {
    {u"Letter", 215900, 279400},            {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},           {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},             {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},         {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},                {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},                {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},          {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},            {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},             {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},        {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},      {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},      {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},      {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},       {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},       {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},       {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},       {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},       {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},   {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200}, {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000}, {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},             {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
};

// A form in the shape the functions here pass around, whether it came from the table, the hive or
// a caller. The flags are not part of the stored bytes: load_forms gives FORM_BUILTIN to table
// rows and FORM_USER to whatever it finds in the hive.
struct Form {
    DWORD flags = FORM_USER;
    std::u16string name;
    SIZEL size{};
    RECTL area{};
};

// Stored as six 32-bit values: width, length, imageable left, top, right, bottom.
std::string form_bytes(const Form& f) {
    // The order of these numbers is the stored format. load_forms reads them back by position, so
    // the two must change together. A sheet of 100 by 150 mm with a 5 mm margin gives 100000,
    // 150000, 5000, 5000, 95000, 145000.
    LONG v[6] = {f.size.cx, f.size.cy, f.area.left, f.area.top, f.area.right, f.area.bottom};
    return std::string(reinterpret_cast<const char*>(v), sizeof v);
}

// Puts the 47 table rows first and the hive's values after them, so the first user form is number
// 48 in the list. A hive without the Forms key is no error: out then holds just the built-in
// forms.
DWORD load_forms(std::vector<Form>& out) {
    out.clear();
    for (const auto& b : kBuiltin) out.push_back(Form{FORM_BUILTIN, b.name, {b.cx, b.cy}, {0, 0, b.cx, b.cy}});
    return reg::store_view(reg::machine_store(), [&](const reg::Node& root) -> DWORD {
        const reg::Node* n = root.walk(forms_path());
        if (!n) return ERROR_SUCCESS;
        for (const reg::Value& v : n->values) {
            // One value of another type or length fails the whole load, and with it GetFormW and
            // EnumFormsW, even for built-in names. The 24 is the size of the six LONGs copied
            // below, so the copy stays within the data.
            if (v.type != REG_BINARY || v.data.size() != 24) return ERROR_REGISTRY_CORRUPT;
            LONG x[6];
            std::memcpy(x, v.data.data(), sizeof x);
            out.push_back(Form{FORM_USER, v.name, {x[0], x[1]}, {x[2], x[3], x[4], x[5]}});
        }
        return ERROR_SUCCESS;
    });
}

// Built-in forms are not in the hive, so an edit that looked only there would miss them. The three
// functions that change forms ask here before they open the hive for editing.
bool is_builtin(const std::u16string& name) {
    for (const auto& b : kBuiltin)
        if (reg::same_name(b.name, name)) return true;
    return false;
}

BOOL fail(DWORD e) {
    SetLastError(e);
    return FALSE;
}

// Turns a caller's level 1 structure into a Form and checks it. The structure's Flags are not
// taken over, so a caller cannot make a form count as built-in. f is filled before the checks:
// after an error it holds the refused values.
DWORD read_form(LPBYTE p, Form& f) {
    FORM_INFO_1W i;
    // Copied rather than read through a cast, because a byte pointer need not be aligned for the
    // structure.
    std::memcpy(&i, p, sizeof i);
    f.name = wstr(i.pName);
    f.size = i.Size;
    f.area = i.ImageableArea;
    if (f.name.empty() || f.name.size() > 63) return ERROR_INVALID_FORM_NAME;
    // The imageable area must be a non-empty rectangle inside the sheet, and may touch its edges.
    // On a sheet 210000 wide, left 0 with right 210000 passes; right 210001 fails, and so does a
    // right equal to left.
    if (f.size.cx <= 0 || f.size.cy <= 0 || f.area.left < 0 || f.area.top < 0 || f.area.right <= f.area.left ||
        f.area.bottom <= f.area.top || f.area.right > f.size.cx || f.area.bottom > f.size.cy)
        return ERROR_INVALID_FORM_SIZE;
    return ERROR_SUCCESS;
}

// Forms belong to the machine: only its administrator changes them.
DWORD may_change(HANDLE h) {
    if (!handle_get(h)) return ERROR_INVALID_HANDLE;
    return ident::current_administers() ? ERROR_SUCCESS : DWORD(ERROR_ACCESS_DENIED);
}

void fill(Packer& p, size_t index, const Form& f) {
    FORM_INFO_1W i{};
    i.Flags = f.flags;
    // The text is packed before the record is put, since the record has to carry the pointer this
    // call returns.
    i.pName = p.str(f.name);
    i.Size = f.size;
    i.ImageableArea = f.area;
    p.put(index, i);
}

}  // namespace
}  // namespace plat::spool

using namespace plat::spool;
namespace reg = plat::reg;

PLAT_EXPORT BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (DWORD e = may_change(hPrinter)) return fail(e);
        if (Level != 1) return fail(ERROR_INVALID_LEVEL);
        if (!pForm) return fail(ERROR_INVALID_PARAMETER);
        Form f;
        if (DWORD e = read_form(pForm, f)) return fail(e);
        if (is_builtin(f.name)) return fail(ERROR_FILE_EXISTS);
        DWORD e = reg::store_edit(reg::machine_store(), [&](reg::Node& root, bool& changed) -> DWORD {
            reg::Node* n = &root;
            // Creates the parts of the path that are missing, so the first user form needs no
            // prepared key.
            for (const auto& p : forms_path()) n = &n->add_sub(p);
            if (n->value(f.name)) return ERROR_FILE_EXISTS;
            n->set_value(f.name, REG_BINARY, form_bytes(f));
            changed = true;
            return ERROR_SUCCESS;
        });
        return e ? fail(e) : TRUE;
    });
}

PLAT_EXPORT BOOL SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (DWORD e = may_change(hPrinter)) return fail(e);
        if (Level != 1) return fail(ERROR_INVALID_LEVEL);
        if (!pForm || !pFormName) return fail(ERROR_INVALID_PARAMETER);
        Form f;
        // The name inside the structure must pass the checks too, but the value is written under
        // pFormName: this call changes a form's measures, not its name.
        if (DWORD e = read_form(pForm, f)) return fail(e);
        std::u16string name = plat::wstr(pFormName);
        if (is_builtin(name)) return fail(ERROR_ACCESS_DENIED);   // built-in forms keep their sizes
        DWORD e = reg::store_edit(reg::machine_store(), [&](reg::Node& root, bool& changed) -> DWORD {
            // Only looks the path up and creates nothing. A missing key and a missing form give
            // the same error.
            reg::Node* n = root.walk(forms_path());
            if (!n || !n->value(name)) return ERROR_INVALID_FORM_NAME;
            n->set_value(name, REG_BINARY, form_bytes(f));
            changed = true;
            return ERROR_SUCCESS;
        });
        return e ? fail(e) : TRUE;
    });
}

PLAT_EXPORT BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (DWORD e = may_change(hPrinter)) return fail(e);
        std::u16string name = plat::wstr(pFormName);
        // A built-in name is told apart from an unknown one, which gets ERROR_INVALID_FORM_NAME
        // below.
        if (is_builtin(name)) return fail(ERROR_INVALID_PARAMETER);
        DWORD e = reg::store_edit(reg::machine_store(), [&](reg::Node& root, bool& changed) -> DWORD {
            reg::Node* n = root.walk(forms_path());
            if (!n || !n->remove_value(name)) return ERROR_INVALID_FORM_NAME;
            changed = true;
            return ERROR_SUCCESS;
        });
        return e ? fail(e) : TRUE;
    });
}

PLAT_EXPORT BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                          LPDWORD pcbNeeded) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!handle_get(hPrinter)) return FALSE;
        if (Level != 1) return fail(ERROR_INVALID_LEVEL);
        std::vector<Form> forms;
        if (DWORD e = load_forms(forms)) return fail(e);
        std::u16string name = plat::wstr(pFormName);
        // Built-in forms are met first. AddFormW refuses their names and names already stored, so
        // a form added through it does not hide behind another.
        for (const Form& f : forms)
            if (reg::same_name(f.name, name))
                return pack_out(sizeof(FORM_INFO_1W), pForm, cbBuf, pcbNeeded, [&](Packer& p) { fill(p, 0, f); });
        return fail(ERROR_INVALID_FORM_NAME);
    });
}

PLAT_EXPORT BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                            LPDWORD pcReturned) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!handle_get(hPrinter)) return FALSE;
        if (Level != 1) return fail(ERROR_INVALID_LEVEL);
        if (!pcReturned) return fail(ERROR_INVALID_PARAMETER);
        *pcReturned = 0;
        std::vector<Form> forms;
        if (DWORD e = load_forms(forms)) return fail(e);
        // Space for the fixed records is requested for the whole list at once: with 2 user forms
        // that is 49 records, filled at index 0 to 48.
        BOOL ok = pack_out(sizeof(FORM_INFO_1W) * forms.size(), pForm, cbBuf, pcbNeeded, [&](Packer& p) {
            for (size_t k = 0; k < forms.size(); ++k) fill(p, k, forms[k]);
        });
        // The count is reported only with a filled buffer; after a failure it stays at the 0 set
        // above.
        if (ok) *pcReturned = DWORD(forms.size());
        return ok;
    });
}
