// drvhost print: prints a page description through the queue's driver into its port.
#include "command.h"
#include "plat/uiscript.h"
#include "plat/commdlg.h"
#include "job_devmode.h"
#include "file_read.h"
#include "file_write.h"
#include "model_files.h"
#include "print_refusals.h"
#include "print_settings_check.h"
#include "print_dc.h"
#include "print_events.h"
#include "print_forms.h"
#include "print_document.h"
#include "print_oem_settings.h"
#include "queue_text.h"

#include "common/driver_dmode.h"
#include "plat/spooler.h"
#include "plat/winddiui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drvhost {
namespace {

// A page description is text; one this large is not one.
constexpr size_t kMaxDocument = 16u << 20;

constexpr int kUserPaper = 256;   // the custom size: the user's own width and length

const char kUsage[] = "print PRINTER DOCUMENT [--set KEY=VALUE ...] [--form-create FILE] [--script FILE] [--events]   (keys: "
                      "orientation paper copies color duplex resolution collate source mediatype form oem.NAME)";

}  // namespace

// The queue's default DEVMODE, driver part included; a bare public one when the queue has none.
std::vector<BYTE> queue_devmode(const std::string& printer) {
    std::vector<BYTE> dm;
    std::u16string name = to_u16(printer);
    HANDLE h = nullptr;
    if (OpenPrinterW(name.data(), &h, nullptr)) {
        DWORD cb = 0;
        GetPrinterW(h, 2, nullptr, 0, &cb);
        std::vector<BYTE> pi(cb ? cb : 1);
        if (cb && GetPrinterW(h, 2, pi.data(), cb, &cb)) {
            const DEVMODEW* d = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pDevMode;
            if (d && d->dmSize >= sizeof(DEVMODEW) && d->dmSize <= 4096)
                dm.assign(reinterpret_cast<const BYTE*>(d), reinterpret_cast<const BYTE*>(d) + d->dmSize + d->dmDriverExtra);
        }
        ClosePrinter(h);
    }
    if (dm.empty()) {
        DEVMODEW d{};
        for (size_t i = 0; i < name.size() && i + 1 < CCHDEVICENAME; ++i) d.dmDeviceName[i] = name[i];
        d.dmSpecVersion = DM_SPECVERSION;
        d.dmSize = sizeof d;
        d.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_DUPLEX;
        d.dmOrientation = DMORIENT_PORTRAIT;
        d.dmPaperSize = DMPAPER_A4;
        d.dmCopies = 1;
        d.dmColor = DMCOLOR_COLOR;
        d.dmDuplex = DMDUP_SIMPLEX;
        dm.assign(reinterpret_cast<const BYTE*>(&d), reinterpret_cast<const BYTE*>(&d) + sizeof d);
    }
    return dm;
}

bool apply_setting(DEVMODEW& d, const std::string& kv, std::string* err) {
    const size_t eq = kv.find('=');
    std::string key = kv.substr(0, eq), value = eq == std::string::npos ? "" : kv.substr(eq + 1);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string lv = value;
    for (char& c : lv) c = char(std::tolower(static_cast<unsigned char>(c)));
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    const bool isNum = !value.empty() && end && *end == 0 && n >= -32768 && n <= 32767;
    auto bad = [&]() { if (err) *err = "bad setting '" + kv + "'"; return false; };
    if (eq == std::string::npos || value.empty()) return bad();
    if (key == "orientation") {
        d.dmOrientation = lv == "portrait" ? DMORIENT_PORTRAIT : lv == "landscape" ? DMORIENT_LANDSCAPE : isNum ? SHORT(n) : 0;
        if (!d.dmOrientation) return bad();
        d.dmFields |= DM_ORIENTATION;
    } else if (key == "paper") {
        const int p = paper_number(value);
        if (!p) return bad();
        d.dmPaperSize = SHORT(p);
        d.dmFields |= DM_PAPERSIZE;
    } else if (key == "copies") {
        if (!isNum || n < 1) return bad();
        d.dmCopies = SHORT(n);
        d.dmFields |= DM_COPIES;
    } else if (key == "color") {
        d.dmColor = lv == "mono" || lv == "monochrome" ? DMCOLOR_MONOCHROME : lv == "color" ? DMCOLOR_COLOR : isNum ? SHORT(n) : 0;
        if (!d.dmColor) return bad();
        d.dmFields |= DM_COLOR;
    } else if (key == "duplex") {
        d.dmDuplex = lv == "simplex" ? DMDUP_SIMPLEX : lv == "long" ? DMDUP_VERTICAL : lv == "short" ? DMDUP_HORIZONTAL : isNum ? SHORT(n) : 0;
        if (!d.dmDuplex) return bad();
        d.dmFields |= DM_DUPLEX;
    } else if (key == "resolution") {
        if (!isNum || n == 0) return bad();
        d.dmPrintQuality = SHORT(n);
        d.dmYResolution = SHORT(n);
        d.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    } else if (key == "collate") {
        d.dmCollate = lv == "on" || lv == "1" ? DMCOLLATE_TRUE : lv == "off" || lv == "0" ? DMCOLLATE_FALSE : -1;
        if (d.dmCollate < 0) return bad();
        d.dmFields |= DM_COLLATE;
    } else if (key == "source") {
        if (!isNum || n < 1) return bad();
        d.dmDefaultSource = SHORT(n);
        d.dmFields |= DM_DEFAULTSOURCE;
    } else if (key == "mediatype") {
        if (!isNum || n < 1) return bad();
        d.dmMediaType = DWORD(n);
        d.dmFields |= DM_MEDIATYPE;
    } else if (key == "form") {
        const std::u16string f = to_u16(value);
        if (f.size() >= CCHFORMNAME) return bad();
        std::memset(d.dmFormName, 0, sizeof d.dmFormName);
        for (size_t i = 0; i < f.size(); ++i) d.dmFormName[i] = f[i];
        d.dmFields |= DM_FORMNAME;
    } else {
        if (err) *err = "unknown setting '" + key + "'";
        return false;
    }
    return true;
}

namespace {

// The DEVMODE an application starts a job with: the user's own settings as the driver hands them out
// (DocumentProperties with an output buffer only). Empty when the queue's driver has no document properties.
std::vector<BYTE> user_devmode(HANDLE h, LPWSTR name) {
    const LONG cb = DocumentPropertiesW(nullptr, h, name, nullptr, nullptr, 0);
    if (cb < LONG(sizeof(DEVMODEW))) return {};
    std::vector<BYTE> dm(size_t(cb), 0);
    if (DocumentPropertiesW(nullptr, h, name, reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_COPY) < 0)
        return {};
    return dm;
}

}  // namespace

bool printer_exists(const std::string& printer, std::string* err) {
    std::u16string name = to_u16(printer);
    HANDLE h = nullptr;
    if (OpenPrinterW(name.data(), &h, nullptr)) {
        ClosePrinter(h);
        return true;
    }
    *err = "no printer '" + printer + "': " + spool_error(GetLastError());
    return false;
}

bool document_devmode(const std::string& printer, const Document& doc, const std::vector<std::string>& sets,
                       std::vector<BYTE>& dm, std::string* err) {
    std::u16string name = to_u16(printer);
    HANDLE h = nullptr;
    if (OpenPrinterW(name.data(), &h, nullptr)) {
        dm = user_devmode(h, name.data());
    } else {
        dm.clear();
    }
    // A driver without document properties gets the queue's DEVMODE with the changes written in.
    const bool merged = !dm.empty();
    if (!merged) dm = queue_devmode(printer);
    DEVMODEW& d = *reinterpret_cast<DEVMODEW*>(dm.data());
    if (doc.paper) { d.dmPaperSize = SHORT(doc.paper); d.dmFields |= DM_PAPERSIZE; }
    if (doc.orientation) { d.dmOrientation = SHORT(doc.orientation); d.dmFields |= DM_ORIENTATION; }
    // A private setting may first give the DEVMODE its private block, which moves it.
    bool ok = true;
    for (const std::string& s : sets) {
        if (!ok) break;
        if (is_oem_setting(s)) {
            ok = apply_oem_setting(dm, printer, s, err);
        } else if (!apply_setting(*reinterpret_cast<DEVMODEW*>(dm.data()), s, err)) {
            if (err) *err = refused_setting(printer, s, *err);
            ok = false;
        }
    }
    ok = ok && (sets.empty() || check_print_settings(printer, sets, *reinterpret_cast<DEVMODEW*>(dm.data()), err));
    const auto lastSet = [&sets](const char* key) {
        const size_t n = std::strlen(key);
        const std::string* last = nullptr;
        for (const std::string& s : sets)
            if (strncasecmp(s.c_str(), key, n) == 0) last = &s;
        return last;
    };
    // The merge gives dmColor what the model can print; the colour asked for is kept for the private block.
    const bool colourSet = lastSet("color=") != nullptr;
    // The merge only ever turns the driver's collation on; the user's choice is set in the private block after it.
    const std::string* collateSet = lastSet("collate=");
    const bool collate = collateSet && reinterpret_cast<const DEVMODEW*>(dm.data())->dmCollate == DMCOLLATE_TRUE;
    // A custom paper chosen here prints the user's stored size, which the driver lists for it.
    const std::string* paperSet = lastSet("paper=");
    if (ok && has_private_block(dm) &&
        ((paperSet && paper_number(paperSet->substr(6)) == kUserPaper) || (!paperSet && doc.paper == kUserPaper)))
        take_user_paper_size(*reinterpret_cast<DriverDMode*>(dm.data()));
    const SHORT colour = reinterpret_cast<const DEVMODEW*>(dm.data())->dmColor;
    // The public fields the document and --set changed are the driver's to merge, as for any application.
    if (ok && merged) {
        std::vector<BYTE> out(dm.size(), 0);
        if (DocumentPropertiesW(nullptr, h, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                reinterpret_cast<DEVMODEW*>(dm.data()), DM_MODIFY | DM_COPY) < 0) {
            if (err) *err = "the driver of printer '" + printer + "' does not take the job's settings";
            ok = false;
        } else {
            dm.swap(out);
        }
    }
    // The merge works out only what follows from the public fields; what follows from a private field that
    // --set wrote alone (an output paper's size and zoom) is worked out once the document's paper is in.
    const bool anyPrivate = std::any_of(sets.begin(), sets.end(), is_oem_setting);
    if (ok && merged && (anyPrivate || colourSet || collateSet)) {
        ok = ensure_private_block(dm, printer, err);
        auto& whole = *reinterpret_cast<DriverDMode*>(dm.data());
        if (ok && colourSet) set_colour_mode(whole, colour);
        if (ok && anyPrivate) ok = adjust_private_block(whole, printer, err);
        if (ok && collateSet) set_collation(whole, collate);
    }
    if (h) ClosePrinter(h);
    return ok;
}

void page_devmode(const Page& page, std::vector<BYTE>& dm) {
    DEVMODEW& pd = *reinterpret_cast<DEVMODEW*>(dm.data());
    if (page.paper) { pd.dmPaperSize = SHORT(page.paper); pd.dmFields |= DM_PAPERSIZE; }
    if (page.paper == kUserPaper && has_private_block(dm)) take_user_paper_size(*reinterpret_cast<DriverDMode*>(dm.data()));
    if (page.orientation) { pd.dmOrientation = SHORT(page.orientation); pd.dmFields |= DM_ORIENTATION; }
}

bool read_document(const std::string& docPath, Document& doc, std::string* err) {
    std::string text;
    if (!read_user_text(docPath, kMaxDocument, text, err)) return false;
    const size_t slash = docPath.rfind('/');
    if (!parse_document(text, slash == std::string::npos ? "." : docPath.substr(0, slash), doc, err)) {
        if (err) *err = docPath + ": " + *err;
        return false;
    }
    return true;
}

namespace {

// The names a job's form file may take: drvhost's own, and the one that the form dialog's answer makes, which has
// the dialog's default extension when the name has none. A folder, a device or a link to one is refused before
// the job starts. Nothing is made at either name until the job has ended whole.
bool expect_form_files(const std::string& path, std::string* err) {
    const size_t name = path.find_last_of('/') + 1;
    std::vector<std::string> files{path};
    if (path.find('.', name) == std::string::npos) files.push_back(path + ".WFV");
    for (const std::string& f : files)
        if (!check_user_destination(f, err)) return false;
    return true;
}

// What tells whether a file was replaced: its identity and time, or nothing where there is no file.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp file_stamp(const std::string& path) {
    FileStamp f;
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return f;
    f.exists = true;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.mtime = st.st_mtim;
    return f;
}

int print(const Args& argsIn) {
    Args args = argsIn;
    std::vector<std::string> sets;
    for (std::string s; !(s = take_option(args, "--set")).empty();) sets.push_back(s);
    // The form file of a job that makes a form (its settings ask for one) goes to the renderer at StartDoc.
    const std::string formPath = take_option(args, "--form-create");
    // The user's answers to the job's message boxes and pop-ups; the events and escapes the job goes through.
    const std::string scriptPath = take_option(args, "--script");
    const bool listEvents = take_flag(args, "--events");
    if (args.size() != 2) return usage_error(kUsage);
    const std::string printer = args[0], docPath = args[1];

    Document doc;
    std::string err;
    if (!read_document(docPath, doc, &err)) {
        std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
        return 1;
    }

    if (!scriptPath.empty() && !load_answer_script(scriptPath, &err)) {
        std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
        return 2;
    }
    std::unique_ptr<EventListing> listing;
    if (listEvents) listing = std::make_unique<EventListing>();

    if (!printer_exists(printer, &err)) {
        std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
        return 1;
    }
    std::vector<BYTE> dm;
    if (!document_devmode(printer, doc, sets, dm, &err)) {
        std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
        return 2;
    }

    // The form file dialog VARNEL_U shows at the start of a form-recording job names the same file.
    if (!formPath.empty()) {
        std::string full;
        if (!form_file_path(formPath, &full, &err) || !expect_form_files(full, &err)) {
            std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
            return 1;
        }
        // Only a job that records a form asks for its file: the answer waits for a dialog that may not come.
        PlatScriptOnDialogEx(0, u"Create New Overlay Form File", PLATSCRIPT_CALLER_ANSWERS);
        PlatScriptAnswerFile(to_u16(full).c_str());
    }
    PrinterDC dc;
    if (!check_model_files(printer, &err) || !dc.open(printer, dm, &err) || !dc.start_doc(doc.name, &err)) {
        std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
        return 1;
    }
    // A pop-up the script could not close leaves the job unanswered: it does not print, whatever the driver
    // went on to do.
    const auto unanswered = [&] {
        std::fprintf(stderr, "drvhost print: job %u not printed: a dialog was left unanswered\n", dc.job());
        return 1;
    };
    script_job(printer, dc.job());
    if (job_unanswered()) {
        dc.end_doc(true, nullptr);
        return unanswered();
    }
    NewForm form;
    if (!formPath.empty()) {
        if (!make_form_file(formPath, dm, &form, &err)) {
            std::fprintf(stderr, "drvhost print: %s\n", err.c_str());
            dc.end_doc(true, nullptr);
            return 1;
        }
        Item handOver;
        handOver.kind = Item::Escape;
        handOver.escape = 0x40001;
        handOver.data.resize(8);
        std::memcpy(handOver.data.data(), &form.file, sizeof form.file);
        dc.run_escape(handOver);
    }
    // The printer-interface library's escapes at StartDoc and before EndDoc, as the document places them.
    for (const Item& it : doc.startEscapes) dc.run_escape(it);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const Page& page = doc.pages[i];
        if (page.paper || page.orientation) {
            page_devmode(page, dm);
            if (!dc.reset(dm, &err)) {
                std::fprintf(stderr, "drvhost print: job %u not sent: page %zu: %s\n", dc.job(), i + 1, err.c_str());
                dc.end_doc(true, nullptr);
                return 1;
            }
        }
        if (!dc.print_page(page, &err)) {
            if (job_unanswered()) {
                dc.end_doc(true, nullptr);
                return unanswered();
            }
            std::fprintf(stderr, "drvhost print: job %u not sent: page %zu: %s\n", dc.job(), i + 1, err.c_str());
            dc.end_doc(true, nullptr);
            return 1;
        }
    }
    for (const Item& it : doc.endEscapes) dc.run_escape(it);
    // A job that makes a form sends no pages: an end that fails and leaves the form file as it was failed on it.
    const FileStamp formBefore = file_stamp(form.path);
    const bool ended = dc.end_doc(false, &err);
    const DWORD endError = GetLastError();
    if (job_unanswered()) return unanswered();
    if (!ended) {
        if (!formPath.empty() && file_stamp(form.path) == formBefore)
            err = "the form file " + form.path + " was not written: " + error_text(endError);
        std::fprintf(stderr, "drvhost print: job %u: %s\n", dc.job(), err.c_str());
        return 1;
    }
    dc.close();
    if (!formPath.empty()) {
        if (!list_made_form(printer, &form, &err)) {
            std::fprintf(stderr, "drvhost print: job %u: %s\n", dc.job(), err.c_str());
            return 1;
        }
        std::printf("form '%s' listed as Form%d (list position %d)\n", formPath.c_str(), form.number, form.number - 1);
    }
    if (!dc.refused().empty()) return report_refused(printer, doc.name, dc.job(), doc.pages.size(), dc.refused());
    std::printf("printed %zu page%s of '%s' on '%s' as job %u\n", doc.pages.size(), doc.pages.size() == 1 ? "" : "s",
                doc.name.c_str(), printer.c_str(), dc.job());
    return 0;
}

// The scripted dialogs are reported whether the job went or not: a cancelled login is worth its picture too.
int print_and_report(const Args& args) {
    const int rc = print(args);
    return report_scripted_dialogs() || rc != 0 ? rc : 1;
}

const Registrar reg({"print", kUsage, print_and_report});

}  // namespace
}  // namespace drvhost
