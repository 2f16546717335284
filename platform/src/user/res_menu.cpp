// Menus made from a module's menu templates, and the queries the driver's context menus use.
// The template is read whole first (within its resource's size); one that runs past it loads nothing.
#include "resources/res_parse.h"
#include "resources/resources.h"
#include "plat/menu_track.h"
#include "user_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Menu;
// One menu entry: a command, a separator, or a popup when sub is set. The entry owns its submenu,
// which destroy frees along with the menu holding the entry.
struct Item {
    UINT flags = 0;
    UINT id = 0;
    std::u16string text;
    Menu* sub = nullptr;
};
// The address of a Menu is the HMENU handed to callers, so menus are allocated singly and never
// moved.
struct Menu {
    std::vector<Item> items;
};

// Guards the menus and both registries, menus() and system_menus(). It is never deleted, so it
// stays usable while static objects are destroyed at exit.
std::recursive_mutex& menu_lock() { static auto* m = new std::recursive_mutex; return *m; }
// Every live menu, submenus included. A handle counts as valid only while its address is in this
// set.
std::set<Menu*>& menus() { static auto* s = new std::set<Menu*>; return *s; }

// The handle is compared by address and not dereferenced, so a stale or foreign value gives null.
// The caller must hold menu_lock() for as long as it uses the result.
Menu* menu_of(HMENU h) {
    auto* m = reinterpret_cast<Menu*>(h);
    return menus().count(m) ? m : nullptr;
}

// Frees the submenus first, then takes the menu out of the registry before deleting it, so that
// its handle stops resolving.
void destroy(Menu* m) {
    for (Item& i : m->items)
        if (i.sub) destroy(i.sub);
    menus().erase(m);
    delete m;
}

// The menu objects of a template's items.
void build(Menu* m, const std::vector<plat::res::MenuItem>& items) {
    for (const auto& src : items) {
        Item it;
        it.flags = src.flags;
        it.id = src.id;
        it.text = src.text;
        if (src.popup) {
            it.sub = new Menu;
            // Submenus are registered too; otherwise the handles GetSubMenu returns would be
            // refused by menu_of.
            menus().insert(it.sub);
            build(it.sub, src.items);
        }
        m->items.push_back(std::move(it));
    }
}

// By position only this menu is searched. By command the search goes depth first through submenus
// and the first match wins; a popup's own id is never matched, so such an entry is reachable only
// by position.
const Item* item_of(Menu* m, UINT which, UINT flags) {
    if (flags & MF_BYPOSITION) return which < m->items.size() ? &m->items[which] : nullptr;
    for (const Item& i : m->items) {
        if (!i.sub && i.id == which) return &i;
        if (i.sub)
            if (const Item* r = item_of(i.sub, which, flags)) return r;
    }
    return nullptr;
}

// The menu holding the item and its index there.
bool locate(Menu* m, UINT which, UINT flags, Menu** owner, size_t* index) {
    // The same search order as item_of, but it yields the owning menu and index, because erasing
    // an entry needs its container. On failure owner and index keep their old values.
    if (flags & MF_BYPOSITION) {
        if (which >= m->items.size()) return false;
        *owner = m, *index = which;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (!m->items[i].sub && m->items[i].id == which) {
            *owner = m, *index = i;
            return true;
        }
        if (m->items[i].sub && locate(m->items[i].sub, which, flags, owner, index)) return true;
    }
    return false;
}

// Flattens the menu tree into the commands it offers: the text gets each id after a space, as "
// 101 102", and the set gets the same ids for lookup. Grayed entries are included.
void offered(Menu* m, std::u16string* out, std::set<UINT>* ids) {
    for (const Item& i : m->items) {
        if (i.sub) {
            offered(i.sub, out, ids);
            continue;
        }
        if (i.flags & MF_SEPARATOR) continue;
        ids->insert(i.id);
        *out += u" ";
        std::string n = std::to_string(i.id);
        *out += std::u16string(n.begin(), n.end());
    }
}

// The menu and index of the item a call names; false, with the error set, when the menu or item is unknown.
bool locate_item(HMENU hMenu, UINT which, UINT flags, Menu** owner, size_t* index) {
    // An unknown handle and an unknown item give the same error, so callers cannot tell them apart
    // by it.
    Menu* m = menu_of(hMenu);
    if (m && locate(m, which, flags, owner, index)) return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// The system menus of windows, by window; each is a menu of its own, freed with its window.
std::map<HWND, Menu*>& system_menus() { static auto* m = new std::map<HWND, Menu*>; return *m; }

// The null text in the table marks the separator, which therefore sits at position 5 with Close at
// position 6. The caller holds the lock and stores the result in system_menus().
Menu* make_system_menu() {
    static const struct {
        UINT id;
        const char16_t* text;
    } kItems[] = {
        {SC_RESTORE, u"&Restore"},   {SC_MOVE, u"&Move"},         {SC_SIZE, u"&Size"},
        {SC_MINIMIZE, u"Mi&nimize"}, {SC_MAXIMIZE, u"Ma&ximize"}, {0, nullptr},
        {SC_CLOSE, u"&Close\tAlt+F4"},
    };
    auto* m = new Menu;
    menus().insert(m);
    for (const auto& k : kItems) {
        Item it;
        it.flags = k.text ? MF_STRING : MF_SEPARATOR;
        it.id = k.id;
        if (k.text) it.text = k.text;
        m->items.push_back(std::move(it));
    }
    return m;
}

}  // namespace

namespace user {

void forget_system_menu(HWND h) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    auto it = system_menus().find(h);
    if (it == system_menus().end()) return;
    // The program may already have passed this menu to DestroyMenu, so it is freed only if still
    // registered. The window's entry goes either way.
    if (menus().count(it->second)) destroy(it->second);
    system_menus().erase(it);
}

bool system_command_enabled(HWND h, UINT command) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    auto it = system_menus().find(h);
    // A window whose system menu was never asked for, or was destroyed, has its commands enabled.
    // So has a command that was deleted from the menu; only a present, grayed or disabled entry
    // turns one off.
    if (it == system_menus().end() || !menus().count(it->second)) return true;
    const Item* i = item_of(it->second, command, MF_BYCOMMAND);
    return !i || !(i->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace user

PLAT_EXPORT HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Reverting only drops the window's menu; the next call without bRevert builds a fresh one
    // with the default entries.
    if (bRevert) {
        user::forget_system_menu(hWnd);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    // Indexing adds a null entry for a new window, and the reference lets the next line fill it in
    // place. A menu destroyed since the last call is replaced in the same way.
    Menu*& m = system_menus()[hWnd];
    if (!m || !menus().count(m)) m = make_system_menu();
    return reinterpret_cast<HMENU>(m);
}

PLAT_EXPORT BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* owner = nullptr;
    size_t index = 0;
    // uEnable carries both the way to find the item and its new state. An unknown item gives -1,
    // distinct from 0 for an item that was enabled.
    if (!locate_item(hMenu, uIDEnableItem, uEnable, &owner, &index)) return -1;
    Item& it = owner->items[index];
    const UINT was = it.flags & (MF_GRAYED | MF_DISABLED);
    // Only the two state bits change. Graying an enabled item returns 0, and enabling it again
    // returns MF_GRAYED.
    it.flags = (it.flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return BOOL(was);
}

PLAT_EXPORT BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* owner = nullptr;
    size_t index = 0;
    if (!locate_item(hMenu, uPosition, uFlags, &owner, &index)) return FALSE;
    // The submenu is freed before the entry is erased, because the entry holds the pointer needed
    // to reach it.
    if (Menu* sub = owner->items[index].sub) destroy(sub);
    owner->items.erase(owner->items.begin() + long(index));
    return TRUE;
}

PLAT_EXPORT BOOL ModifyMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* owner = nullptr;
    size_t index = 0;
    if (!locate_item(hMenu, uPosition, uFlags, &owner, &index)) return FALSE;
    Item& it = owner->items[index];
    if (uFlags & MF_POPUP) {
        // With MF_POPUP the id argument is a submenu handle rather than a command.
        Menu* sub = menu_of(reinterpret_cast<HMENU>(uIDNewItem));
        if (sub != it.sub) {
            SetLastError(ERROR_INVALID_PARAMETER);   // only a popup keeping its own submenu is renamed here
            return FALSE;
        }
    } else if (!it.sub) {
        // A popup modified without MF_POPUP keeps its submenu and its id; only a plain entry takes
        // the new command.
        it.id = UINT(uIDNewItem);
    }
    // The popup bit comes from the entry, not from the caller, so it cannot disagree with sub.
    // MF_BYPOSITION only says how to find the item and is not stored: 0x401 leaves 0x1.
    it.flags = (it.flags & MF_POPUP) | (uFlags & ~(MF_BYPOSITION | MF_POPUP));
    // A separator or a null text leaves the old text in place.
    if (!(uFlags & MF_SEPARATOR) && lpNewItem) it.text = lpNewItem;
    return TRUE;
}

// Shows nothing on screen: the choice comes from the script's next answer, checked against the ids
// the menu offers. The position, rectangle and remaining flags do not affect it.
PLAT_EXPORT BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int, int, int, HWND hWnd, const RECT*) {
    std::u16string line;
    std::set<UINT> ids;
    {
        // The lock covers only the copying of the ids, so it is not held while the script is
        // consulted or a message is posted.
        std::lock_guard<std::recursive_mutex> g(menu_lock());
        Menu* m = menu_of(hMenu);
        if (!m) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        offered(m, &line, &ids);
    }
    user::CommonAnswer a;
    UINT cmd = 0;
    const bool answered = user::script_common_answer(&a) && a.kind == user::CommonAnswer::MenuCommand;
    // For a menu answer the rgb field holds the command. Unless the menu offers it, cmd stays 0,
    // meaning nothing chosen.
    if (answered && ids.count(UINT(a.rgb)))
        cmd = UINT(a.rgb);
    const std::string chosen = std::to_string(cmd);
    // With commands 101 and 102 offered and 101 chosen, the logged line reads "menu 101 102 ->
    // 101".
    user::script_log(u"menu" + line + u" -> " + std::u16string(chosen.begin(), chosen.end()));
    // 0 is the script's way of choosing nothing; another command the menu does not offer is a failed step.
    if (answered && a.rgb && !cmd) {
        const std::string asked = std::to_string(a.rgb);
        user::script_fault(u"menu " + std::u16string(asked.begin(), asked.end()) + u": not in the menu");
    }
    // With TPM_RETURNCMD the command is the return value and no message is sent. Otherwise it is
    // posted, so the window handles it after this call, and TRUE is returned even when nothing was
    // chosen.
    if (uFlags & TPM_RETURNCMD) return BOOL(cmd);
    if (cmd && hWnd) PostMessageW(hWnd, WM_COMMAND, cmd, 0);
    return TRUE;
}

PLAT_EXPORT HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    DWORD cb = 0;
    const BYTE* p = plat::res::find_bytes(hInstance, lpMenuName, RT_MENU, &cb);
    if (!p) return nullptr;
    std::vector<plat::res::MenuItem> items;
    // The whole template is parsed before a menu object exists, so a bad one leaves nothing to
    // undo or unregister.
    if (!plat::res::read_menu(p, cb, items)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    auto* m = new Menu;
    menus().insert(m);
    build(m, items);
    return reinterpret_cast<HMENU>(m);
}

PLAT_EXPORT BOOL DestroyMenu(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* m = menu_of(hMenu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // Submenus go with it, so handles obtained from GetSubMenu become invalid too.
    destroy(m);
    return TRUE;
}

PLAT_EXPORT int GetMenuItemCount(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* m = menu_of(hMenu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    // Counts this menu's own entries: a separator or a popup is one, and a popup's contents are
    // not added.
    return int(m->items.size());
}

PLAT_EXPORT HMENU GetSubMenu(HMENU hMenu, int nPos) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* m = menu_of(hMenu);
    // A bad handle or position gives null, as does an entry without a submenu, and no error is
    // set. A returned submenu still belongs to its parent.
    if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return nullptr;
    return reinterpret_cast<HMENU>(m->items[size_t(nPos)].sub);
}

PLAT_EXPORT UINT GetMenuItemID(HMENU hMenu, int nPos) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* m = menu_of(hMenu);
    // Popups have no command to report, so they give the same all-ones value as a bad handle or
    // position.
    if (!m || nPos < 0 || size_t(nPos) >= m->items.size() || m->items[size_t(nPos)].sub) return UINT(-1);
    return m->items[size_t(nPos)].id;
}

PLAT_EXPORT int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* m = menu_of(hMenu);
    const Item* i = m ? item_of(m, uIDItem, flags) : nullptr;
    if (!i) return 0;
    const int len = int(i->text.size());
    // Without a buffer the full length is returned, not counting the terminator, so a caller needs
    // one character more.
    if (!lpString || cchMax <= 0) return len;
    // cchMax includes the terminator: "Open" with room for 3 copies "Op" and returns 2.
    const int n = std::min(len, cchMax - 1);
    std::memcpy(lpString, i->text.data(), size_t(n) * sizeof(WCHAR));
    lpString[n] = 0;
    return n;
}

PLAT_EXPORT UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    std::lock_guard<std::recursive_mutex> g(menu_lock());
    Menu* m = menu_of(hMenu);
    const Item* i = m ? item_of(m, uId, uFlags) : nullptr;
    if (!i) return UINT(-1);
    // A popup packs its entry count above the low byte of flags: three entries with flags 0x10
    // give 0x310. A plain entry returns its flags whole.
    if (i->sub) return (UINT(i->sub->items.size()) << 8) | (i->flags & 0xFF);
    return i->flags;
}
