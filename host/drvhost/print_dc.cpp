// The application's half of printing a document: the queue's printer DC from the platform, its
// document and page calls, and each page's items drawn and its escapes made through the DC's calls.
#include "print_dc.h"
#include "print_gdi.h"
#include "state_folder.h"
#include "error_text.h"
#include "queue_text.h"

#include "plat/enghost_dc.h"
#include "plat/printdc.h"
#include "plat/spooler.h"
#include "plat/user.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace drvhost {

namespace {

std::string hexu(ULONG v) { char b[16]; std::snprintf(b, sizeof b, "0x%X", v); return b; }

// What the driver told the user in message boxes while it refused the job: the reason is often there alone.
std::string boxes_shown() {
    std::string said;
    for (DWORD i = 0; i < PlatGetMessageBoxCount(); ++i) {
        PlatMessageBoxRecord rec{};
        WCHAR cap[300] = {}, text[1100] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 300, text, 1100)) continue;
        std::string line = to_u8(cap) + ": " + to_u8(text);
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        said += "\n  the driver said: " + line;
    }
    return said;
}

// The queue's port, for messages about a job that did not reach it.
std::string queue_port(const std::string& printer) {
    HANDLE h = nullptr;
    const std::u16string name = to_u16(printer);
    if (!OpenPrinterW(name.data(), &h, nullptr)) return "";
    DWORD cb = 0;
    GetPrinterW(h, 2, nullptr, 0, &cb);
    std::vector<BYTE> pi(cb ? cb : 1);
    std::string port;
    if (cb && GetPrinterW(h, 2, pi.data(), cb, &cb)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data());
        if (info->pPortName) port = to_u8(info->pPortName);
    }
    ClosePrinter(h);
    return port;
}

const DEVMODEW* devmode_of(const std::vector<BYTE>& dm) {
    return dm.size() < sizeof(DEVMODEW) ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data());
}

// A DEVMODE shorter than its own sizes say would be read past its end.
bool devmode_whole(const std::vector<BYTE>& dm, std::string* err) {
    const DEVMODEW* d = devmode_of(dm);
    if (dm.empty() || (d && dm.size() >= size_t(d->dmSize) + d->dmDriverExtra)) return true;
    if (err) *err = "the job's DEVMODE is shorter than its sizes say";
    return false;
}

}  // namespace

PrinterDC::~PrinterDC() { close(); }

bool PrinterDC::open(const std::string& printer, const std::vector<BYTE>& devmode, std::string* err) {
    if (!devmode_whole(devmode, err)) return false;
    printer_ = printer;
    const std::u16string name = to_u16(printer);
    hdc_ = CreateDCW(nullptr, name.data(), nullptr, devmode_of(devmode));
    if (!hdc_) {
        const DWORD e = GetLastError();
        const std::string why = e == ERROR_INVALID_PRINTER_NAME ? "" : state_folder_problem();
        if (err)
            *err = (e == ERROR_INVALID_PRINTER_NAME ? "no printer '" : "no printer DC on '") + printer + "': " +
                   (why.empty() ? "" : why + ": ") + error_text(e);
        return false;
    }
    EngHostDcGdiInfo(hdc_, &gdi_);
    return true;
}

bool PrinterDC::start_doc(const std::string& name, std::string* err) {
    const std::u16string wname = to_u16(name);
    DOCINFOW di{int(sizeof(DOCINFOW)), wname.data(), nullptr, u"RAW", 0};
    const int job = StartDocW(hdc_, &di);
    if (job <= 0) {
        const DWORD e = GetLastError();
        // The spooler's own code rarely says the cause when the state folder is what refuses the job.
        const std::string why = state_folder_problem();
        if (err) *err = "StartDoc failed: " + (why.empty() ? "" : why + ": ") + error_text(e) + boxes_shown();
        return false;
    }
    job_ = DWORD(job);
    docOpen_ = true;
    return true;
}

bool PrinterDC::reset(const std::vector<BYTE>& devmode, std::string* err) {
    if (!devmode_whole(devmode, err)) return false;
    if (!ResetDCW(hdc_, devmode_of(devmode))) { if (err) *err = "ResetDC failed: " + error_text(GetLastError()); return false; }
    EngHostDcGdiInfo(hdc_, &gdi_);
    return true;
}

bool PrinterDC::print_page(const Page& page, std::string* err) {
    auto bad = [&](const char* call) {
        const DWORD e = GetLastError();
        const std::string why = drawErr_.empty() ? state_folder_problem() : "";
        if (err) *err = !drawErr_.empty() ? drawErr_ : std::string(call) + " failed: " + (why.empty() ? "" : why + ": ") + error_text(e);
        return false;
    };
    drawErr_.clear();
    if (StartPage(hdc_) <= 0) return bad("StartPage");
    for (const Item& it : page.items) {
        // An escape reaches the driver when the application makes it, its answer there and then.
        if (it.kind == Item::Escape) run_escape(it);
        else if (!draw_with_gdi(hdc_, it, gdi_.ulLogPixelsX, gdi_.ulLogPixelsY, &refused_, &drawErr_)) return bad("drawing");
    }
    if (EndPage(hdc_) <= 0) return bad("EndPage");
    return true;
}

bool PrinterDC::end_doc(bool abort, std::string* err) {
    if (!docOpen_) return true;
    docOpen_ = false;
    if (abort) return AbortDoc(hdc_) > 0;
    if (EndDoc(hdc_) > 0) return true;
    const DWORD e = GetLastError();
    // The spooled copy of the job may be what found no room, rather than the port.
    const std::string why = state_folder_problem();
    if (err) *err = "the job did not reach port " + queue_port(printer_) + ": " + (why.empty() ? "" : why + ": ") + error_text(e);
    SetLastError(e);
    return false;
}

void PrinterDC::close() {
    if (docOpen_) end_doc(true, nullptr);
    if (hdc_) { DeleteDC(hdc_); hdc_ = nullptr; }
}

LONG PrinterDC::escape(ULONG code, const std::vector<BYTE>& in, ULONG cjOut, std::vector<BYTE>* out) {
    std::vector<BYTE> buf(cjOut);
    const int r = ExtEscape(hdc_, int(code), int(in.size()), reinterpret_cast<const char*>(in.data()), int(cjOut),
                            reinterpret_cast<char*>(buf.data()));
    if (out) *out = buf;
    return LONG(r);
}

void PrinterDC::run_escape(const Item& it) {
    // Without `out` the application's usual 256-byte answer buffer is given and not shown.
    std::vector<BYTE> out;
    const LONG r = escape(it.escape, it.data, it.escapeOut < 0 ? 256 : ULONG(it.escapeOut), &out);
    std::printf("escape %s: %d\n", hexu(it.escape).c_str(), r);
    if (it.escapeOut <= 0) return;
    for (size_t i = 0; i < out.size(); i += 32) {
        std::printf("  %06zx", i);
        for (size_t j = i; j < out.size() && j < i + 32; ++j) std::printf(" %02x", out[j]);
        std::printf("\n");
    }
}

}  // namespace drvhost
