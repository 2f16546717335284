// The panel's picture is an owner-drawn control of a host window: saving the window's picture asks
// the window to draw the control, and the window hands the drawing to VARNEL_U.
#include "properties_preview.h"

#include "config_library.h"
#include "file_write.h"
#include "queue_text.h"
#include "window_picture.h"

#include "common/driver_dmode.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

#include <cstdio>
#include <string>

namespace drvhost {
namespace {

// Draws one preview view through the driver's HostDrawPreview entry and saves it as a picture. The
// command checks the destination, loads the driver's UI library, then lays its arguments and
// result slots in a Draw on its stack and points g_draw at it. While save_window_picture runs, the
// window procedure reads the inputs from there and writes back success, error and recorded calls.
// After the save the command turns those results into messages and an exit code, a failed drawing
// being reported ahead of a failed save.
typedef BOOL (*DrawFn)(HANDLE, LPCSTR, const DEVMODEW*, DWORD, HDC, const RECT*);

struct Draw {
    DrawFn fn;
    HANDLE hPrinter;
    const char* view;
    const DriverDMode* dm;
    bool record;
    bool drawn;
    std::string calls;
    DWORD error;
};
// Null except while the picture is being saved. A WM_DRAWITEM that comes earlier, as the visible
// windows are created, or later falls through to DefWindowProcW.
Draw* g_draw;

constexpr int kPictureId = 100;

// The control's size where the page templates put each picture.
SIZE view_size(const std::string& view)
{
    if (view == "summary") return SIZE{318, 148};
    if (view == "watermark") return SIZE{200, 260};
    // An unknown name gets this size too; it is refused later, when the driver's entry fails with
    // ERROR_INVALID_PARAMETER.
    return SIZE{318, 268};
}

LRESULT CALLBACK host_proc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_DRAWITEM && g_draw) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        if (g_draw->record) PlatRecordDcCalls(dis->hDC, TRUE);
        // The pointer is to the public DEVMODEW at dm, but the size is that of the whole
        // DriverDMode around it.
        g_draw->drawn = g_draw->fn(g_draw->hPrinter, g_draw->view, &g_draw->dm->dm, sizeof *g_draw->dm, dis->hDC,
                                   &dis->rcItem) != FALSE;
        // Read at once, before the recording calls below can change the thread's last error.
        if (!g_draw->drawn) g_draw->error = GetLastError();
        if (g_draw->record) {
            // The first call asks for the length, and the extra character leaves room for the
            // terminator. The resize cuts there; without a zero in the buffer, find would give
            // npos and resize would throw.
            std::string calls(PlatGetDcCalls(dis->hDC, nullptr, 0) + 1, '\0');
            PlatGetDcCalls(dis->hDC, calls.data(), DWORD(calls.size()));
            calls.resize(calls.find('\0'));
            // Appended, because one save may ask for the drawing more than once.
            g_draw->calls += calls;
            PlatRecordDcCalls(dis->hDC, FALSE);
        }
        return TRUE;
    }
    return DefWindowProcW(h, msg, w, l);
}

}  // namespace

int run_properties_preview(HANDLE hPrinter, const std::string& printer, const std::string& view, const DriverDMode& dm,
                           const std::string& picture, bool record)
{
    ConfigLibrary config;
    std::string err;
    // The preview is drawn while its picture is taken: a path that takes no file is refused before anything is drawn.
    if (!check_user_destination(picture, &err)) {
        std::fprintf(stderr, "properties: picture not saved: %s\n", err.c_str());
        return 1;
    }
    if (!open_config_library(printer, &config, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 1;
    }
    std::u16string dir;
    const HMODULE ui = load_ui_library(config, &dir);
    // Frees the library on every return path; fn points into it, so it must outlive the last
    // drawing.
    struct Unload { HMODULE h; ~Unload() { if (h) FreeLibrary(h); } } unload{ui};
    const auto fn = ui ? reinterpret_cast<DrawFn>(GetProcAddress(ui, "HostDrawPreview")) : nullptr;
    if (!fn) {
        std::fprintf(stderr, "properties: %sVARNEL_U.DLL has no host entry for the preview\n", to_u8(dir.c_str()).c_str());
        return 1;
    }
    static bool registered = false;
    // A class name registers once per process; a failed attempt leaves the flag false, so the next
    // call tries again.
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = host_proc;
        wc.lpszClassName = u"DrvhostPreviewHost";
        registered = RegisterClassW(&wc) != 0;
    }
    const SIZE size = view_size(view);
    HWND host = CreateWindowExW(0, u"DrvhostPreviewHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy, nullptr,
                                nullptr, nullptr, nullptr);
    CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, size.cx, size.cy, host,
                    reinterpret_cast<HMENU>(INT_PTR(kPictureId)), nullptr, nullptr);
    Draw draw{fn, hPrinter, view.c_str(), &dm, record, false, {}, 0};
    g_draw = &draw;
    std::string saveError = "no window to take it from";
    const bool saved = host && save_window_picture(host, picture, &saveError);
    // Cleared before the window goes, so no later message reaches a Draw whose stack frame has
    // ended.
    g_draw = nullptr;
    if (host) DestroyWindow(host);
    if (!draw.drawn) {
        std::fprintf(stderr, "properties: no %s preview: %s\n", view.c_str(),
                     draw.error == ERROR_INVALID_PARAMETER ? "not a view of the panel (paper, printer, quality, summary, watermark)"
                                                           : "the driver drew nothing");
        // A wrong view name ends with 2, any other drawing failure with 1.
        return draw.error == ERROR_INVALID_PARAMETER ? 2 : 1;
    }
    if (!saved) {
        std::fprintf(stderr, "properties: picture not saved: %s\n", saveError.c_str());
        return 1;
    }
    std::printf("%s preview of \"%s\" (%ld x %ld) written to %s\n", view.c_str(), printer.c_str(), long(size.cx),
                long(size.cy), picture.c_str());
    if (record) std::fputs(draw.calls.c_str(), stdout);
    return 0;
}

}  // namespace drvhost
