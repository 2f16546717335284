// drvhost resources: what a library carries (types, ids, languages), one dialog template as the
// platform builds it, or one string as the platform loads it.
#include "command.h"
#include "queue_text.h"

#include "plat/commctrl.h"
#include "plat/win.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace drvhost {
namespace {

const char kUsage[] = "resources LIBRARY [--dialog ID | --string ID] [--driver-dir DIR]";

// One row of the listing, also borrowed by show_dialog just to collect languages. Either id is 0
// or more, or it stays -1 and name identifies the type.
struct TypeRow {
    std::u16string name;   // empty for an ordinal type
    int id = -1;
    std::vector<std::u16string> names;
    // Integer names in the order the enumeration delivers them; for string tables these are block
    // numbers, not string ids.
    std::vector<int> ids;
    // Languages of all the type's resources together: the set drops repeats and keeps them in
    // numeric order.
    std::set<WORD> langs;
};

// A named type comes out in quotes, a known ordinal as "MENU (4)", an ordinal outside the table as
// "type (9)".
std::string type_label(const TypeRow& t) {
    static const std::map<int, const char*> kNames = {
        {1, "CURSOR"}, {2, "BITMAP"}, {3, "ICON"}, {4, "MENU"}, {5, "DIALOG"}, {6, "STRING"}, {10, "RCDATA"},
        {12, "GROUP_CURSOR"}, {14, "GROUP_ICON"}, {16, "VERSION"}, {24, "MANIFEST"}};
    if (t.id < 0) return "\"" + to_u8(t.name.c_str()) + "\"";
    auto it = kNames.find(t.id);
    return (it != kNames.end() ? std::string(it->second) + " " : std::string("type ")) + "(" + std::to_string(t.id) + ")";
}

// 1, 2, 3, 5 -> "1-3, 5".
std::string ranges(const std::vector<int>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size();) {
        size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(ids[i]);
        if (j > i) out += "-" + std::to_string(ids[j]);
        i = j + 1;
    }
    return out;
}

// p must point to a TypeRow. Returning TRUE keeps the enumeration going, so every language is
// collected.
BOOL CALLBACK on_lang(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR p) {
    reinterpret_cast<TypeRow*>(p)->langs.insert(lang);
    return TRUE;
}

// Called for each resource of one type, with p pointing to that type's row. The same p goes on to
// on_lang, so names, ids and languages gather in one row.
BOOL CALLBACK on_name(HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR p) {
    auto* t = reinterpret_cast<TypeRow*>(p);
    // An integer name is the number itself held in the pointer and must not be read as text; a
    // real name is copied, since the pointer is only good during the callback.
    if (IS_INTRESOURCE(name)) t->ids.push_back(int(ULONG_PTR(name)));
    else t->names.emplace_back(name);
    EnumResourceLanguagesW(m, type, name, on_lang, p);
    return TRUE;
}

// Only records the type. Its names are enumerated by list once all the rows exist.
BOOL CALLBACK on_type(HMODULE, LPWSTR type, LONG_PTR p) {
    auto* rows = reinterpret_cast<std::vector<TypeRow>*>(p);
    TypeRow t;
    if (IS_INTRESOURCE(type)) t.id = int(ULONG_PTR(type));
    else t.name = type;
    rows->push_back(std::move(t));
    return TRUE;
}

// The ids of the strings a module's string blocks hold.
std::vector<int> string_ids(HMODULE m, const std::vector<int>& blocks) {
    std::vector<int> out;
    for (int b : blocks) {
        for (int k = 0; k < 16; ++k) {
            const int id = (b - 1) * 16 + k;
            const WCHAR* text = nullptr;
            // With a buffer size of 0, LoadStringW stores a pointer to the text in the resource
            // and returns its length, so nothing is copied. A slot of length 0 counts as unused.
            if (LoadStringW(m, UINT(id), reinterpret_cast<LPWSTR>(&text), 0) > 0) out.push_back(id);
        }
    }
    return out;
}

int list(HMODULE m, const std::string& path) {
    std::vector<TypeRow> rows;
    // on_type never stops the enumeration, so a false result comes from the platform and not from
    // the callback.
    if (!EnumResourceTypesW(m, on_type, LONG_PTR(&rows))) {
        std::fprintf(stderr, "drvhost: %s carries no resources: %s\n", path.c_str(), error_text(GetLastError()).c_str());
        return 1;
    }
    std::printf("resources of %s\n", path.c_str());
    std::printf("%-20s %6s  %-10s %s\n", "type", "count", "languages", "ids");
    // rows no longer grows here, so the address of t handed to the callbacks stays valid.
    for (TypeRow& t : rows) {
        std::u16string keep = t.name;
        // The type goes back in the form it was delivered in: an ordinal packed into a pointer, or
        // the name's text.
        LPCWSTR type = t.id >= 0 ? MAKEINTRESOURCEW(t.id) : keep.c_str();
        EnumResourceNamesW(m, type, on_name, LONG_PTR(&t));
        std::string langs;
        for (WORD l : t.langs) langs += (langs.empty() ? "" : ",") + std::to_string(l);
        std::string ids = ranges(t.ids);
        for (const auto& n : t.names) ids += (ids.empty() ? "\"" : ", \"") + to_u8(n.c_str()) + "\"";
        std::printf("%-20s %6zu  %-10s %s\n", type_label(t).c_str(), t.ids.size() + t.names.size(), langs.c_str(),
                    ids.c_str());
        // Type 6 counts blocks, which says little about the strings, so a second line gives the
        // ids actually in use.
        if (t.id == 6) {
            const std::vector<int> strings = string_ids(m, t.ids);
            std::printf("%-20s %6zu  %-10s %s\n", "  strings", strings.size(), "", ranges(strings).c_str());
        }
    }
    return 0;
}

// Returns TRUE for WM_INITDIALOG, which leaves the initial focus to the dialog manager, and FALSE
// for everything else, so default handling applies.
INT_PTR CALLBACK quiet_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// Text beyond 511 characters is cut to fit the buffer; a window without text gives an empty
// string.
std::string window_text(HWND h) {
    WCHAR buf[512];
    const int n = GetWindowTextW(h, buf, 512);
    return n > 0 ? to_u8(buf, size_t(n)) : std::string();
}

// Creates the dialog for real and measures the result, so sizes and styles are those the platform
// gives it, not the raw template's numbers. Returns 1 when the template is missing or does not
// open.
int show_dialog(HMODULE m, int id) {
    LPCWSTR name = MAKEINTRESOURCEW(id);
    // Looked up before anything is created, so a missing template is told apart from one that does
    // not open; r also gives the byte size printed below.
    HRSRC r = FindResourceW(m, name, RT_DIALOG);
    if (!r) {
        std::fprintf(stderr, "drvhost: no dialog template %d: %s\n", id, error_text(GetLastError()).c_str());
        return 1;
    }
    TypeRow langs;
    EnumResourceLanguagesW(m, RT_DIALOG, name, on_lang, LONG_PTR(&langs));
    std::string ls;
    for (WORD l : langs.langs) ls += (ls.empty() ? "" : ",") + std::to_string(l);
    // The common control classes must be registered first: a dialog whose template names an
    // unregistered class fails to open.
    INITCOMMONCONTROLSEX icc{sizeof icc, 0xFFFF};
    InitCommonControlsEx(&icc);
    HWND dlg = CreateDialogParamW(m, name, nullptr, quiet_proc, 0);
    // A child template (a page's part, a My Tab child) has no window of its own: it is made inside
    // a window, as the page that holds it makes it.
    HWND holder = nullptr;
    if (!dlg && GetLastError() == ERROR_TLW_WITH_WSCHILD) {
        // Created without WS_VISIBLE and never shown; it serves only as the parent for the second
        // try.
        holder = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
        if (holder) dlg = CreateDialogParamW(m, name, holder, quiet_proc, 0);
    }
    if (!dlg) {
        std::fprintf(stderr, "drvhost: template %d does not open: %s\n", id, error_text(GetLastError()).c_str());
        if (holder) DestroyWindow(holder);
        return 1;
    }
    // 4 by 8 dialog units are one base unit each way, so after MapDialogRect the right and bottom
    // hold the base unit's size in pixels.
    RECT client{}, units{0, 0, 4, 8};
    GetClientRect(dlg, &client);
    MapDialogRect(dlg, &units);
    std::printf("template %d: %lu bytes, language %s\n", id, static_cast<unsigned long>(SizeofResource(m, r)), ls.c_str());
    if (holder) std::printf("child template: drawn inside the page that holds it\n");
    std::printf("caption: \"%s\"\n", window_text(dlg).c_str());
    // The cast to DWORD drops the sign extension of the 64-bit value, so a style with the top bit
    // set still prints as eight digits.
    std::printf("style: 0x%08lX  extended: 0x%08lX\n", static_cast<unsigned long>(DWORD(GetWindowLongPtrW(dlg, GWL_STYLE))),
                static_cast<unsigned long>(DWORD(GetWindowLongPtrW(dlg, GWL_EXSTYLE))));
    // Pixels go back to dialog units, rounded to the nearest: with a base width of 6, 300 pixels
    // give (1200 + 3) / 6 = 200. The fallback to 1 keeps the divisor from being zero.
    const long ux = units.right ? units.right : 1, uy = units.bottom ? units.bottom : 1;
    std::printf("client: %ld x %ld pixels (%ld x %ld dialog units)\n", long(client.right), long(client.bottom),
                (long(client.right) * 4 + ux / 2) / ux, (long(client.bottom) * 8 + uy / 2) / uy);
    std::vector<HWND> kids;
    // Follows the direct children only; windows inside a control are not listed.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
    std::printf("controls: %zu\n", kids.size());
    std::printf("  %6s  %-16s %-10s %-22s %s\n", "id", "class", "style", "x, y, width x height", "text");
    for (HWND c : kids) {
        WCHAR cls[64] = {};
        GetClassNameW(c, cls, 64);
        RECT rc;
        GetWindowRect(c, &rc);
        // GetWindowRect answers in screen coordinates, so the corner is converted to the dialog's
        // client area; width and height need no conversion.
        POINT tl{rc.left, rc.top};
        ScreenToClient(dlg, &tl);
        char place[64];
        std::snprintf(place, sizeof place, "%ld, %ld, %ld x %ld", long(tl.x), long(tl.y), long(rc.right - rc.left),
                      long(rc.bottom - rc.top));
        std::printf("  %6d  %-16s 0x%08lX %-22s \"%s\"\n", GetDlgCtrlID(c), to_u8(cls).c_str(),
                    static_cast<unsigned long>(DWORD(GetWindowLongPtrW(c, GWL_STYLE))), place, window_text(c).c_str());
    }
    // The dialog goes before its holder, because destroying the holder would destroy the child
    // with it and leave dlg a dead handle.
    DestroyWindow(dlg);
    if (holder) DestroyWindow(holder);
    return 0;
}

// Uses the same zero-size LoadStringW call as string_ids. The text it points to need not end in a
// zero, so the length n is passed along when it is converted.
int show_string(HMODULE m, int id) {
    const WCHAR* text = nullptr;
    const int n = LoadStringW(m, UINT(id), reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0) {
        std::fprintf(stderr, "drvhost: no string %d: %s\n", id, error_text(GetLastError()).c_str());
        return 1;
    }
    std::printf("%d: \"%s\"\n", id, to_u8(text, size_t(n)).c_str());
    return 0;
}

// Accepts 0 to 65535, the range of an integer resource id. The empty check is needed because
// strtol leaves *end at zero for "" too; "12x" fails on *end. out is written only on success.
bool number(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < 0 || v > 0xFFFF) return false;
    out = int(v);
    return true;
}

int resources(const Args& argsIn) {
    Args args = argsIn;
    // The options are removed before the count below, so that only the library name may remain.
    const std::string dialog = take_option(args, "--dialog"), str = take_option(args, "--string");
    std::string dir = driver_dir(args);
    int id = -1;
    // This test also fills id as number runs. An option with an empty value counts as not given,
    // and --dialog and --string exclude each other.
    if (args.size() != 1 || (!dialog.empty() && !str.empty()) || (!dialog.empty() && !number(dialog, id)) ||
        (!str.empty() && !number(str, id)))
        return usage_error(kUsage);
    // A bare name is one of the driver's libraries; the loader adds ".DLL" when there is no extension.
    const std::string path = args[0].find('/') == std::string::npos ? dir + "/" + args[0] : args[0];
    // Loaded for its resources only: no entry point runs.
    HMODULE m = LoadLibraryExW(to_u16(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!m) {
        std::fprintf(stderr, "drvhost: %s: %s\n", path.c_str(), error_text(GetLastError(), path).c_str());
        return 1;
    }
    char16_t full[4096];
    const DWORD n = GetModuleFileNameW(m, full, 4096);
    // A result of 0 is a failure and 4096 means the name was cut, so both fall back to the path
    // that was asked for.
    const std::string shown = n > 0 && n < 4096 ? to_u8(full) : path;
    // The module must stay loaded until the chosen function returns, as all three read resources
    // through m.
    const int rc = !dialog.empty() ? show_dialog(m, id) : !str.empty() ? show_string(m, id) : list(m, shown);
    FreeLibrary(m);
    return rc;
}

const Registrar reg({"resources", kUsage, resources});

}  // namespace
}  // namespace drvhost
