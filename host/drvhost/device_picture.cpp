/*
 * Has the driver library's DrawPrinterView paint the printer into a memory bitmap and saves the
 * result as a picture file. device_picture first gathers what the drawing depends on, the model's
 * option list and the queue's stored selections, and hands both over with the tray in a
 * PrinterViewData. save_png then turns the bitmap's layout into that of a Picture. An unreadable
 * option file only costs the picture its options, while a missing library, bitmap or output ends
 * in exit code 1.
 */
#include "device_picture.h"
#include "error_text.h"
#include "print_image.h"

#include "common/wrx_reader.h"
#include "ddproc/picture/printer_view.h"
#include "common/device_options.h"
#include "common/devdmode.h"
#include "common/printer_data.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/modules.h"
#include "plat/win.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <strings.h>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {
namespace {

const char kUsage[] = "device picture PRINTER OUT.png [--tray KEYWORD] [--driver-dir DIR]"
                      "  (--tray: highlight that input tray)";
constexpr int kWidth = 640, kHeight = 200;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// bgr must hold exactly kWidth * kHeight pixels of 3 bytes, without row padding.
bool save_png(const std::vector<BYTE>& bgr, const std::string& path, std::string* err)
{
    Picture pic;
    pic.width = kWidth;
    pic.height = kHeight;
    pic.rgb.resize(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The bitmap's last row is the picture's top: y = 0 reads row 199, y = 199 reads row
            // 0.
            const BYTE* s = &bgr[(size_t(kHeight - 1 - y) * kWidth + x) * 3];   // bottom-up rows
            uint8_t* d = &pic.rgb[(size_t(y) * kWidth + x) * 3];
            // The bitmap stores blue, green, red; Picture takes red first.
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return save_picture(path, pic, err);
}

}  // namespace

int device_picture(Args args)
{
    // Both options are taken out first, so exactly the printer and the output file must remain.
    const std::string dir = driver_dir(args);
    const std::string tray = take_option(args, "--tray");
    if (args.size() != 2) return usage_error(kUsage);
    // The trays the picture can mark; another name would be drawn as no tray at all.
    static const char* const kTrays[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTray5", "InTrayManual"};
    // Case does not matter in the comparison, and the name is passed on as typed.
    if (!tray.empty() && std::none_of(std::begin(kTrays), std::end(kTrays),
                                      [&](const char* k) { return strcasecmp(k, tray.c_str()) == 0; })) {
        std::fprintf(stderr, "drvhost device picture: the picture has no tray '%s' (it marks InTray1 to InTray5 and "
                             "InTrayManual)\n", tray.c_str());
        return 2;
    }
    const std::string printer = args[0], out = args[1];

    HANDLE hPrinter = nullptr;
    const std::u16string wprinter = wide(printer);
    if (!OpenPrinterW(wprinter.c_str(), &hPrinter, nullptr)) {
        std::fprintf(stderr, "drvhost: no printer \"%s\": %s\n", printer.c_str(), error_text(GetLastError()).c_str());
        return 1;
    }
    // The installed options as the settings library reads them: the option list of the model and
    // the queue's stored selections.
    const std::string wrx = dir + "/VARNEL_D.WRX";
    WrxFile* f = OpenWrxFile(wide(wrx).c_str());
    // Each step runs only if the one before gave a result, so defs is null whenever the file or
    // the model is.
    UiDeviceModel* model = f ? LoadDeviceModel(f) : nullptr;
    DeviceOptionDef* defs = model ? LoadDeviceOptionList(f, model) : nullptr;
    if (f) CloseWrxFile(f);
    // Zeroed, so that a field the load leaves alone reads as 0.
    std::vector<BYTE> block(sizeof(DevOption), 0);
    auto* pdo = reinterpret_cast<DevOption*>(block.data());
    // Reads through the open printer handle, so it has to come before ClosePrinter.
    LoadDefaultDevOption(PrinterDataOf(hPrinter), pdo);
    ClosePrinter(hPrinter);
    if (!model) std::fprintf(stderr, "drvhost: %s not readable: the picture shows no options\n", wrx.c_str());

    const std::string lib = dir + "/VARNEL_D.DLL";
    HMODULE h = LoadLibraryA(lib.c_str());
    auto draw = h ? reinterpret_cast<void (*)(HDC, const RECT*, const PrinterViewData*)>(GetProcAddress(h, "DrawPrinterView"))
                  : nullptr;
    // Stays 1 on every path except a saved picture.
    int rc = 1;
    if (!draw) {
        std::fprintf(stderr, "drvhost: cannot use %s: %s\n", lib.c_str(), error_text(GetLastError(), lib).c_str());
    } else {
        PrinterViewData data = {};
        data.bHighlight = tray.empty() ? 0 : 1;
        // data starts out zeroed and the last byte is never written, so a long name is cut but
        // still ends in a zero.
        std::strncpy(data.szInTray, tray.c_str(), sizeof data.szInTray - 1);
        data.pDefs = defs;
        data.pDevOption = pdo;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        // A positive height makes the rows bottom-up, which save_png counts on; a negative one
        // would turn the picture upside down.
        bi.bmiHeader.biHeight = kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        HDC hdc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        // The pixels at bits belong to the bitmap, so they are copied out before DeleteObject.
        HBITMAP hbm = hdc ? CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (hbm && bits) {
            HGDIOBJ old = SelectObject(hdc, hbm);
            const RECT rc0 = {0, 0, kWidth, kHeight};
            draw(hdc, &rc0, &data);
            // The old bitmap goes back first, since a bitmap should not be deleted while it is
            // selected into a DC.
            SelectObject(hdc, old);
            std::vector<BYTE> bgr(size_t(kWidth) * kHeight * 3);
            std::memcpy(bgr.data(), bits, bgr.size());   // 640 * 3 is a multiple of 4: no row padding
            std::string err;
            if (save_png(bgr, out, &err)) {
                std::printf("printer picture of \"%s\" (%d x %d) written to %s\n", printer.c_str(), kWidth, kHeight,
                            out.c_str());
                rc = 0;
            } else {
                std::fprintf(stderr, "drvhost: %s\n", err.c_str());
            }
        } else {
            std::fprintf(stderr, "drvhost: no bitmap to draw into\n");
        }
        if (hbm) DeleteObject(hbm);
        if (hdc) DeleteDC(hdc);
    }
    // Unloaded only now, because draw points into this library.
    if (h) FreeLibrary(h);
    // data.pDefs points at this list, so it is released after the drawing is done.
    FreeDeviceOptionList(defs);
    FreeDeviceModelRecord();
    return rc;
}

}  // namespace drvhost
