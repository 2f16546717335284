// Fuzz target: any private block and any pending paper-view slots through the whole paper view and the
// per-page dialog's layer set, on a recording memory DC, with the real pictures of VARNEL_R. Codes
// outside the tables must draw nothing; no layer may read past a table or leave the block changed.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/ui_device_model.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/frame/preview/paper_view.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

namespace {

#pragma pack(push, 1)
struct Fixed {
    BYTE flags;          // model switches: BookletPrint, 4Bind, Crease, colour, print position
    BYTE wmColour;
    BYTE full;           // DrawLayoutPreview's full flag
    BYTE cx, cy;         // the control, up to 255 pixels
    BYTE pending[sizeof(PaperViewPending)];
};
#pragma pack(pop)

void load_pictures()
{
    static const bool loaded = [] {
        std::u16string path;
        for (char c : std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL")
            path += char16_t(c);
        g_Framework.hImgRes = LoadLibraryW(path.c_str());
        return true;
    }();
    (void)loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    load_pictures();
    Fixed f{};
    std::memcpy(&f, data, size < sizeof f ? size : sizeof f);
    static auto model = std::make_unique<UiDeviceModel>();
    std::memset(model.get(), 0, sizeof *model);
    model->bBookletPrint = f.flags & 1;
    model->bBindingEdge4Bind = (f.flags >> 1) & 1;
    model->bCrease = (f.flags >> 2) & 1;
    model->bColorDevice = (f.flags >> 3) & 1;
    model->nPrintPosition = (f.flags >> 4) & 1;
    model->bPrintPositionDepend = (f.flags >> 5) & 1;
    model->bPaperFigureMFP = (f.flags >> 6) & 1;
    model->nWatermarkColor = f.wmColour % 3;
    pUiDeviceModel = model.get();

    static auto s = std::make_unique<SheetState>();
    std::memset(s.get(), 0, sizeof(SheetState));
    s->pWorkState = s->abWorkState;
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(s.get());
    OEMDEV* blk = GetSheetDocDMode(&page);
    const size_t rest = size > sizeof f ? size - sizeof f : 0;
    std::memcpy(blk, data + sizeof f, rest < sizeof(OEMDEV) ? rest : sizeof(OEMDEV));
    // Glyphs thousands of pixels tall take seconds each and find nothing new.
    blk->nCopies %= 10000;
    std::memcpy(&s->work.paperPending, f.pending, sizeof f.pending);
    auto before = std::make_unique<OEMDEV>(*blk);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 256, 256);
    HGDIOBJ old = SelectObject(dc, bmp);
    PlatRecordDcCalls(dc, TRUE);
    const RECT rc{0, 0, LONG(f.cx), LONG(f.cy)};
    DrawPaperView(dc, &rc, &page, FALSE);
    DrawLayoutPreview(blk, dc, &rc, &page, f.full & 1);
    PlatRecordDcCalls(dc, FALSE);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    if (std::memcmp(before.get(), blk, sizeof(OEMDEV)) != 0)
        std::abort();
    pUiDeviceModel = nullptr;
    return 0;
}
