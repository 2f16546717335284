#include "print_forms.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <vector>

#include "common/driver_dmode.h"
#include "common/form_file_header.h"
#include "common/user_printer_key.h"
#include "common/wrx_reader.h"
#include "common/registry_lists.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "error_text.h"
#include "file_read.h"
#include "file_write.h"
#include "plat/spooler.h"
#include "queue_text.h"

namespace drvhost {
namespace {

constexpr size_t kHeaderSize = 224;
// A recorded form is one page of a job: far less than this.
constexpr size_t kMaxFormFile = size_t(256) << 20;
constexpr int kMaxForms = 999;

// The per-user keys are rooted at the vendor word of the queue's own device description.
void take_vendor_word(HANDLE printer) {
    DWORD cb = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &cb);
    std::vector<BYTE> buf(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(printer, nullptr, 3, buf.data(), cb, &cb)) return;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
    if (!info->pDataFile) return;
    if (WrxFile* file = OpenWrxFile(info->pDataFile)) {
        LoadUserKeyVendorWord(file);
        CloseWrxFile(file);
    }
}

bool list_form(const std::string& printer, const std::u16string& path, int* number, std::string* err) {
    std::u16string name = to_u16(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) {
        const DWORD e = GetLastError();
        *err = e == ERROR_INVALID_PRINTER_NAME ? "no printer '" + printer + "'"
                                               : "printer '" + printer + "' cannot be opened: " + spool_error(e);
        return false;
    }
    take_vendor_word(h);
    HKEY key = nullptr;
    const bool opened = OpenUserPrinterKey(h, &key);
    ClosePrinter(h);
    if (!opened) {
        *err = "the user's key of '" + printer + "' cannot be opened";
        return false;
    }
    bool listed = false;
    for (int n = 1; n <= kMaxForms && !listed; ++n) {
        const std::u16string value = to_u16("Form" + std::to_string(n));
        DWORD type = 0, cb = 0;
        if (RegQueryValueExW(key, value.c_str(), nullptr, &type, nullptr, &cb) == ERROR_SUCCESS) {
            // A form made again at a path the list holds keeps its entry, as the form registration does.
            std::u16string held(cb / sizeof(char16_t) + 1, u'\0');
            DWORD cbHeld = cb;
            if (type == REG_SZ &&
                RegQueryValueExW(key, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(held.data()), &cbHeld) ==
                    ERROR_SUCCESS &&
                lstrcmpiW(held.c_str(), path.c_str()) == 0) {
                *number = n;
                listed = true;
            }
            continue;
        }
        listed = RegSetValueExW(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                DWORD((path.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
        *number = n;
    }
    // The settings pages read the list up to its count: a form past it would be listed for the renderer alone.
    DWORD count = 0, cbCount = sizeof count, type = 0;
    if (listed && (RegQueryValueExW(key, u"FormCount", nullptr, &type, reinterpret_cast<BYTE*>(&count), &cbCount) !=
                       ERROR_SUCCESS ||
                   type != REG_DWORD || count < DWORD(*number))) {
        count = DWORD(*number);
        listed = RegSetValueExW(key, u"FormCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
                 ERROR_SUCCESS;
    }
    RegCloseKey(key);
    if (!listed) *err = "the user's form list of '" + printer + "' cannot take another form";
    return listed;
}

}  // namespace

bool form_file_path(const std::string& path, std::string* full, std::string* err) {
    // The renderer reads the list in another process: the path it finds there must not depend on ours.
    std::error_code ec;
    *full = std::filesystem::absolute(path, ec).string();
    if (ec) *full = path;
    // The list holds paths of at most 259 characters.
    const size_t units = to_u16(*full).size();
    if (units == 0 || units > 259) {
        *err = "form file path '" + path + "' is empty or longer than 259 characters";
        return false;
    }
    return true;
}

bool make_form_file(const std::string& path, const std::vector<BYTE>& devmode, NewForm* form, std::string* err) {
    std::string full;
    if (!form_file_path(path, &full, err)) return false;
    // The new form is gathered beside the file by the platform's writer and becomes the file only when the
    // renderer has written it whole at the job's end: a job that fails, or a drvhost killed on the way, leaves
    // the old form (or no file), never an empty or header-only one. A path that takes no file is refused.
    std::string why;
    if (!check_user_destination(full, &why)) {
        *err = "cannot create form file " + why;
        return false;
    }
    // The header as the driver's own form writer fills it from the job's settings, named after the file
    // (the name the form dialog would be given). The paper is the output size: the original size only
    // on a model whose original-size switches are on, which drvhost does not read.
    FormFileHeader header{};
    static_assert(sizeof header == kHeaderSize);
    DriverDMode job{};
    std::memcpy(&job, devmode.data(), std::min(devmode.size(), sizeof job));
    const size_t slash = full.find_last_of('/') + 1, dot = full.find('.', slash);
    FillFormFileHeader(job.oem, to_u16(full.substr(slash, dot == std::string::npos ? dot : dot - slash)).c_str(), false,
                       &header);
    HANDLE h = PlatBeginReplaceFileNative(full.c_str());
    DWORD wrote = 0;
    if (h == INVALID_HANDLE_VALUE || !WriteFile(h, &header, sizeof header, &wrote, nullptr) || wrote != sizeof header) {
        *err = "cannot create form file " + full + ": " + error_text(GetLastError());
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return false;
    }
    form->file = h;
    form->path = full;
    return true;
}

bool list_made_form(const std::string& printer, NewForm* form, std::string* err) {
    // The renderer writes the form when a job that records one ends whole; a job whose settings record none
    // leaves the file as it was.
    std::string bytes, why;
    if (!read_user_text(form->path, kMaxFormFile, bytes, &why) || bytes.size() <= kHeaderSize ||
        bytes.compare(0, 4, "WFV1") != 0) {
        *err = "the job made no form in " + form->path +
               " (a job records a form when its settings ask for one: --set oem.nOverlay_Switch_op=1)";
        return false;
    }
    return list_form(printer, to_u16(form->path), &form->number, err);
}

}  // namespace drvhost
