// Fuzz target: any watermark record and any settings of the private block that the picture reads, through
// the draw record's making and the whole picture on a recording DC and on a dialog's control. Angles,
// positions, frames and texts are taken as they come; the page, the control and the text size are kept
// small enough for the tiling to end within the time limit.
#include <cstddef>
#include <cstring>
#include <memory>

#include "common/ui_device_model.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

namespace {

#pragma pack(push, 1)
struct Fixed {
    BYTE wm[sizeof(WMInfo)];
    WORD pageW, pageL, ctrlW, ctrlH;
    BYTE colorMode, background, multi, overlay, switchOp, dlgType, wmColour, depth;
};
#pragma pack(pop)
static_assert(sizeof(Fixed) == 465);

HWND dialog()
{
    static HWND h = [] {
        HWND d = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 500, 500, nullptr, nullptr, nullptr, nullptr);
        CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, d,
                        reinterpret_cast<HMENU>(INT_PTR(IDC_WATERMARK_PREVIEW)), nullptr, nullptr);
        return d;
    }();
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixed f{};
    std::memcpy(&f, data, size < sizeof f ? size : sizeof f);
    // Glyphs thousands of pixels tall take seconds each to draw and find nothing new.
    WORD wSize;
    std::memcpy(&wSize, f.wm + offsetof(WMInfo, wSize), sizeof wSize);
    wSize %= 1024;
    std::memcpy(f.wm + offsetof(WMInfo, wSize), &wSize, sizeof wSize);
    static auto model = std::make_unique<UiDeviceModel>();
    std::memset(model.get(), 0, sizeof *model);
    model->nOverlay_DlgType = f.dlgType % 4;
    model->nWatermarkColor = f.wmColour % 3;
    pUiDeviceModel = model.get();
    static auto blk = std::make_unique<OEMDEV>();
    std::memset(blk.get(), 0, sizeof(OEMDEV));
    std::memcpy(&blk->WmkInfo, f.wm, sizeof f.wm);
    blk->nColorMode = f.colorMode;
    blk->WmkInfo.bBkGrnd = f.background;
    blk->WmkInfo.bMultiStamp = f.multi;
    blk->bOverlay = f.overlay;
    blk->nOverlay_Switch_op = f.switchOp;

    WatermarkDrawInfo info;
    std::memset(&info, 0, sizeof info);
    // Pages up to 1,000 x 1,500 units (either may be empty); controls up to 255 pixels.
    info.rcPage = RECT{0, 0, LONG(f.pageW % 1001), LONG(f.pageL % 1501)};
    info.rcLogical = info.rcPage;
    MakeWatermarkDrawInfo(&info, reinterpret_cast<const WMInfo*>(f.wm));
    FitWatermarkPageTo(&info, f.ctrlW % 256, f.ctrlH % 256);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 256, 256);
    HGDIOBJ old = SelectObject(dc, bmp);
    PlatRecordDcCalls(dc, TRUE);
    const RECT client{0, 0, LONG(f.ctrlW % 256), LONG(f.ctrlH % 256)};
    ComposeWatermarkPicture(&info, dc, &client, blk.get());
    PlatRecordDcCalls(dc, FALSE);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);

    PlatSetDisplayBitsPerPixel(f.depth & 1 ? 8 : 32);
    HWND ctrl = GetDlgItem(dialog(), IDC_WATERMARK_PREVIEW);
    SetWindowPos(ctrl, nullptr, 0, 0, f.ctrlW % 256, f.ctrlH % 256, SWP_NOMOVE | SWP_NOZORDER);
    DrawWatermarkPreview(&info, dialog(), blk.get(), nullptr);
    PlatSetDisplayBitsPerPixel(32);
    pUiDeviceModel = nullptr;
    return 0;
}
