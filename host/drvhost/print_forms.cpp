#include "print_forms.h"

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <vector>

#include "common/user_printer_key.h"
#include "common/wrx_reader.h"
#include "dproc/dmode/registry_lists.h"
#include "plat/files.h"
#include "plat/registry.h"
#include "error_text.h"
#include "plat/spooler.h"
#include "queue_text.h"

namespace drvhost {
namespace {

constexpr size_t kHeaderSize = 224;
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
        if (RegQueryValueExW(key, value.c_str(), nullptr, &type, nullptr, &cb) == ERROR_SUCCESS) continue;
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

bool make_form_file(const std::string& printer, const std::string& path, NewForm* form, std::string* err) {
    // The list holds paths of at most 259 characters.
    // The renderer reads the list in another process: the path it finds there must not depend on ours.
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).string();
    const std::u16string wide = to_u16(ec ? path : full);
    if (wide.empty() || wide.size() > 259) {
        *err = "form file path '" + path + "' is empty or longer than 259 characters";
        return false;
    }
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *err = "cannot create form file '" + path + "': " + error_text(GetLastError());
        return false;
    }
    BYTE header[kHeaderSize] = {'W', 'F', 'V', '1', 2, 0, BYTE(kHeaderSize), 0};
    DWORD written = 0;
    if (!WriteFile(h, header, DWORD(sizeof header), &written, nullptr) || written != sizeof header) {
        CloseHandle(h);
        *err = "cannot write form file '" + path + "'";
        return false;
    }
    if (!list_form(printer, wide, &form->number, err)) {
        CloseHandle(h);
        return false;
    }
    form->file = h;
    return true;
}

}  // namespace drvhost
