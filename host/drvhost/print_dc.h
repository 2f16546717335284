// A document played on the platform's printer device context: the queue's DC made by CreateDCW,
// its document and page calls, each page's items drawn through the DC's drawing calls and its
// escapes made by ExtEscape.
#pragma once
#include "print_document.h"

#include "plat/ddi.h"
#include "plat/enghost_dc.h"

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

    // Makes the queue's printer DC. `devmode` is the job's DEVMODE (public part and driver part).
    bool open(const std::string& printer, const std::vector<BYTE>& devmode, std::string* err);
    bool start_doc(const std::string& name, std::string* err);
    // ResetDC between two pages.
    bool reset(const std::vector<BYTE>& devmode, std::string* err);
    bool print_page(const Page& page, std::string* err);
    bool end_doc(bool abort, std::string* err);
    // Deletes the DC; safe to call twice.
    void close();

    // ExtEscape with an output of cjOut bytes.
    LONG escape(ULONG code, const std::vector<BYTE>& in, ULONG cjOut, std::vector<BYTE>* out);
    // An escape line: sent, and its result (and the output it asked for) printed.
    void run_escape(const Item& it);

    const GDIINFO& gdiinfo() const { return gdi_; }
    DWORD job() const { return job_; }   // the spooler's id of the document, 0 before start_doc
    // Drawing calls the driver refused ("line 6: BitBlt"), which the document went on without.
    const std::vector<std::string>& refused() const { return refused_; }

private:
    HDC hdc_ = nullptr;
    GDIINFO gdi_{};
    std::string printer_;
    DWORD job_ = 0;
    bool docOpen_ = false;
    std::string drawErr_;   // why an item could not be drawn
    std::vector<std::string> refused_;
};

}  // namespace drvhost
