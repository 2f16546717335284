// What the preview tests share: a sheet whose blocks start zeroed, a model with every switch off that
// the test turns on one by one, and a screen-compatible memory DC to draw into.
#pragma once
#include <cstring>
#include <memory>

#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

namespace previewtest {

struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        s->pWorkState = s->abWorkState;
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    OEMDEV* doc() { return GetSheetDocDMode(&page); }
    SheetWorkArea& work() { return s->work; }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page{};
};

// The process's model for the test's time: every switch and list off.
struct BlankModel {
    BlankModel() : bytes(std::make_unique<BYTE[]>(sizeof(UiDeviceModel)))
    {
        std::memset(bytes.get(), 0, sizeof(UiDeviceModel));
        pUiDeviceModel = get();
    }
    ~BlankModel() { pUiDeviceModel = nullptr; }
    UiDeviceModel* get() { return reinterpret_cast<UiDeviceModel*>(bytes.get()); }
    UiDeviceModel* operator->() { return get(); }
    std::unique_ptr<BYTE[]> bytes;
};

// A memory DC with a screen-compatible bitmap (a memory DC's own bitmap would be monochrome).
struct MemoryDc {
    MemoryDc(int cx, int cy)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bmp = CreateCompatibleBitmap(screen, cx, cy);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bmp);
    }
    ~MemoryDc()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
};

// A window class that keeps a page context as a page dialog does.
inline const char16_t* page_class()
{
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.lpszClassName = u"PreviewTestPage";
        return RegisterClassW(&wc) != 0;
    }();
    return registered ? u"PreviewTestPage" : u"STATIC";
}

}  // namespace previewtest
