// A printer device context as the graphics engine keeps it: the graphics library loaded by
// path, its PDEV and surface, and the document's drawing turned into DDI calls and objects.
#pragma once
#include "engine_draw.h"
#include "print_document.h"

#include "plat/ddi.h"

#include <memory>
#include <string>
#include <vector>

namespace drvhost {

class PrinterDC {
public:
    PrinterDC() = default;
    ~PrinterDC();
    PrinterDC(const PrinterDC&) = delete;
    PrinterDC& operator=(const PrinterDC&) = delete;

    // Opens the queue, loads its graphics library and enables driver, PDEV and surface.
    // `devmode` is the job's DEVMODE (public part and driver part).
    bool open(const std::string& printer, const std::vector<BYTE>& devmode, std::string* err);
    bool start_doc(const std::string& name, std::string* err);
    // ResetDC between two pages: a new PDEV and surface for `devmode`, the job handed over by
    // DrvResetPDEV, then the old surface and PDEV disabled.
    bool reset(const std::vector<BYTE>& devmode, std::string* err);
    bool print_page(const Page& page, std::string* err);
    bool end_doc(bool abort, std::string* err);
    // Disables surface, PDEV and driver and frees the library; safe to call twice.
    void close();

    // ExtEscape: reaches DrvEscape with an output of cjOut bytes; -1 when the driver has none.
    LONG escape(ULONG code, const std::vector<BYTE>& in, ULONG cjOut, std::vector<BYTE>* out);
    // An escape line: sent, and its result (and the output it asked for) printed.
    void run_escape(const Item& it);

    const GDIINFO& gdiinfo() const { return gdi_; }
    DWORD job() const { return job_; }   // the spooler's id of the document, 0 before start_doc
    // Drawing calls the driver refused ("line 6: BitBlt"), which the document went on without.
    const std::vector<std::string>& refused() const { return refused_; }

private:
    bool draw_page(const Page& page, Band band, std::string* err);
    bool enable(const std::vector<BYTE>& devmode, std::string* err);
    void disable();
    bool draw(const Item& it, Band band, std::string* err);
    PVOID fn(ULONG index) const { return index < 128 ? fns_[index] : nullptr; }
    bool hooked(FLONG hook) const { return (hooks_ & hook) != 0; }

    HANDLE printer_ = nullptr;
    HMODULE lib_ = nullptr;
    PVOID fns_[128] = {};
    HDEV hdev_ = nullptr;
    DHPDEV pdev_ = nullptr;
    HSURF surf_ = nullptr;
    SURFOBJ* so_ = nullptr;
    FLONG hooks_ = 0;
    bool banding_ = false;
    std::u16string port_;
    GDIINFO gdi_{};
    DEVINFO devinfo_{};
    std::vector<BYTE> devmode_;
    std::u16string printerName_;
    DWORD job_ = 0;
    bool docOpen_ = false;
    // The document's fonts realised for the PDEV, kept until it is disabled.
    std::unique_ptr<FontCache> fonts_;
    std::vector<std::string> refused_;
};

}  // namespace drvhost
