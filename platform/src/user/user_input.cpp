// Input state, system metrics, colours, cursors and beeps: values the test sets, read as the
// original reports them.
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "user_internal.h"
#include "resources/resources.h"

namespace {

// One state for the whole process; the functions below hold m whenever they touch it. metrics and
// colours hold only values that were set, and the defaults stay in default_metric and kColours. In
// keys, bit 0x80 means down and bit 1 toggled.
struct Input {
    std::mutex m;
    std::array<BYTE, 256> keys{};
    std::map<int, int> metrics;
    std::map<int, DWORD> colours;
    HCURSOR cursor = nullptr;
    POINT cursorPos{0, 0};
    DWORD beeps = 0;
};

Input& input()
{
    static Input* i = new Input;  // never destroyed: read from detach code at exit
    return *i;
}

// A 96-dpi screen with the classic frame sizes.
int default_metric(int i)
{
    switch (i) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CYFULLSCREEN: return 1017;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
    case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 15;
    case SM_CMONITORS: return 1;
    // An index not listed reads as 0, which callers cannot tell from a metric that is really 0.
    default: return 0;
    }
}

// COLORREF values (0x00bbggrr) of the default scheme, by COLOR_ index.
const DWORD kColours[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,  // 0-7
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,  // 8-15
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,  // 16-23
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,            // 24-30
};

}  // namespace

PLAT_EXPORT SHORT GetKeyState(int vk)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    // The mask keeps any vk, negative ones too, inside the 256 entries.
    const BYTE b = in.keys[size_t(vk & 0xFF)];
    // The down bit moves from bit 7 to bit 15: a stored 0x81 reads as 0x8001, negative as a SHORT,
    // so callers can test for < 0.
    return SHORT(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

PLAT_EXPORT SHORT GetAsyncKeyState(int vk)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    // Reports only whether the key is down; the toggle bit is left out.
    return (in.keys[size_t(vk & 0xFF)] & 0x80) ? SHORT(0x8000) : 0;
}

PLAT_EXPORT BOOL GetKeyboardState(PBYTE out)
{
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    // The caller's buffer must hold all 256 bytes, as no size is passed.
    std::memcpy(out, in.keys.data(), 256);
    return TRUE;
}

PLAT_EXPORT BOOL SetKeyboardState(PBYTE keys)
{
    if (!keys) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    std::memcpy(in.keys.data(), keys, 256);
    return TRUE;
}

PLAT_EXPORT void PlatSetKeyState(int vk, BOOL down, BOOL toggled)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    in.keys[size_t(vk & 0xFF)] = BYTE((down ? 0x80 : 0) | (toggled ? 1 : 0));
    // The side-specific keys move the generic one with them, as the keyboard driver does.
    const int generic = (vk == VK_LSHIFT || vk == VK_RSHIFT) ? VK_SHIFT : (vk == VK_LCONTROL || vk == VK_RCONTROL) ? VK_CONTROL : 0;
    // Pressing VK_LSHIFT thus also shows under VK_SHIFT, the key the edit control asks for.
    // Setting the generic key leaves the side keys alone.
    if (generic)
        in.keys[size_t(generic)] = in.keys[size_t(vk & 0xFF)];
}

PLAT_EXPORT void PlatResetInputState()
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    in.keys.fill(0);
    // Emptying the two maps is enough to bring the default metrics and colours back.
    in.metrics.clear();
    in.colours.clear();
    in.cursor = nullptr;
    in.cursorPos = POINT{0, 0};
    in.beeps = 0;
    // Runs with m still held. The mutex is not recursive, so this call must not come back to a
    // function here that locks it.
    user::reset_shell_calls();
}

PLAT_EXPORT int GetSystemMetrics(int i)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    auto it = in.metrics.find(i);
    // A value that was set wins even when it is 0, because the test is for presence in the map.
    return it != in.metrics.end() ? it->second : default_metric(i);
}

PLAT_EXPORT void PlatSetSystemMetric(int i, int v)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    in.metrics[i] = v;
}

PLAT_EXPORT DWORD GetSysColor(int i)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    auto it = in.colours.find(i);
    if (it != in.colours.end())
        return it->second;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    // Unknown indexes read as 0, the value of black.
    return (i >= 0 && size_t(i) < sizeof kColours / sizeof kColours[0]) ? kColours[i] : 0;
}

PLAT_EXPORT void PlatSetSysColor(int i, DWORD rgb)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    in.colours[i] = rgb;
}

// The system cursors are fixed handles made from their ordinals.
PLAT_EXPORT HCURSOR LoadCursorW(HINSTANCE inst, LPCWSTR name)
{
    if (inst)
        return load_module_cursor(inst, name);
    // A name that is a string pointer is refused here too, since only ordinals can become handles.
    if (!IS_INTRESOURCE(name) || uintptr_t(name) < 32512 || uintptr_t(name) > 32651) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Nothing is loaded or counted: 32512 (0x7F00) gives 0x27F00, and the same ordinal gives the
    // same handle each time.
    return HCURSOR(uintptr_t(0x20000) + uintptr_t(name));
}

PLAT_EXPORT HCURSOR SetCursor(HCURSOR c)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    // Read under the same lock as the write, so two threads setting cursors cannot both get the
    // same previous one back.
    const HCURSOR old = in.cursor;
    in.cursor = c;
    return old;
}

PLAT_EXPORT HCURSOR GetCursor()
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    return in.cursor;
}

PLAT_EXPORT BOOL GetCursorPos(LPPOINT p)
{
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    *p = in.cursorPos;
    return TRUE;
}

PLAT_EXPORT BOOL SetCursorPos(int x, int y)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    // The position is stored as given, without being held to the screen's size.
    in.cursorPos = POINT{x, y};
    return TRUE;
}

PLAT_EXPORT BOOL MessageBeep(UINT)
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    // No sound is made; the count is what PlatGetBeepCount reports, for instance after the edit
    // control refuses a key.
    ++in.beeps;
    return TRUE;
}

PLAT_EXPORT DWORD PlatGetBeepCount()
{
    Input& in = input();
    std::lock_guard<std::mutex> g(in.m);
    return in.beeps;
}

// A constant, so it needs no lock, and PlatResetInputState has nothing to restore for it.
PLAT_EXPORT UINT GetDoubleClickTime() { return 500; }
