// drvhost devmode: a queue's DEVMODE (its driver's default when it has none of its own), or what its configuration library makes of an application's DEVMODE
// read from a file (CDM_CONVERT), shown field by field with the check of its private block.
#include "command.h"
#include "config_library.h"
#include "error_text.h"
#include "file_read.h"
#include "file_write.h"
#include "model_files.h"
#include "queue_text.h"

#include "common/driver_dmode.h"
#include "plat/winddiui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {
namespace {

const char kUsage[] = "devmode PRINTER [--in FILE] [--out FILE]";

using ConvertFn = BOOL (*)(LPWSTR, LPDEVMODEW, LPDEVMODEW, LONG*, DWORD);

const char* check_text(DModeCheck c) {
    switch (c) {
    case DMODE_OK: return "valid";
    case DMODE_BAD_SPEC_VERSION: return "dmSpecVersion is not 0x401";
    case DMODE_BAD_DRIVER_VERSION: return "of another driver version";
    case DMODE_BAD_SIZES: return "no private block of this driver (sizes)";
    case DMODE_BAD_TRAILER: return "trailer missing";
    case DMODE_BAD_BLOCK_SIZE: return "private block of another size";
    case DMODE_BAD_TAGS: return "another model's or language's block";
    case DMODE_BAD_CHECKSUM: return "checksum does not match";
    }
    return "?";
}

// The user's DEVMODE of the queue, else the queue's; empty when it has neither.
std::vector<BYTE> queue_devmode(const std::u16string& name) {
    std::vector<BYTE> out;
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.c_str(), &h, nullptr)) return out;
    for (DWORD level : {9u, 2u}) {
        DWORD cb = 0;
        GetPrinterW(h, level, nullptr, 0, &cb);
        std::vector<BYTE> buf(cb ? cb : 1);
        if (!cb || !GetPrinterW(h, level, buf.data(), cb, &cb)) continue;
        const DEVMODEW* d = level == 9 ? reinterpret_cast<const PRINTER_INFO_9W*>(buf.data())->pDevMode
                                       : reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
        if (!d) continue;
        const BYTE* p = reinterpret_cast<const BYTE*>(d);
        out.assign(p, p + d->dmSize + d->dmDriverExtra);
        break;
    }
    ClosePrinter(h);
    return out;
}

void show(const std::vector<BYTE>& bytes) {
    DriverDMode full{};
    std::memcpy(&full, bytes.data(), bytes.size() < sizeof full ? bytes.size() : sizeof full);
    std::printf("%s", DumpDriverDMode(full).c_str());
    const DModeCheck c = CheckDriverDMode(bytes.data(), DWORD(bytes.size()), kOemModelTag, TRUE);
    std::printf("private block: %s\n", check_text(c));
}

int devmode(const Args& argsIn) {
    Args args = argsIn;
    const std::string in = take_option(args, "--in"), out = take_option(args, "--out");
    if (args.size() != 1) return usage_error(kUsage);
    ConfigLibrary c;
    std::string err;
    // The driver's DEVMODE is built from its model: a damaged model file is named rather than its defaults shown.
    if (!check_model_files(args[0], &err)) {
        std::fprintf(stderr, "drvhost devmode: %s\n", err.c_str());
        return 1;
    }
    // A file that cannot be written is said before the DEVMODE is shown, not after.
    if (!out.empty() && !check_user_destination(out, &err)) {
        std::fprintf(stderr, "drvhost devmode: %s\n", err.c_str());
        return 1;
    }
    std::vector<BYTE> result;
    if (in.empty()) {
        result = queue_devmode(to_u16(args[0]));
        if (result.empty()) {
            // The spooler answers a queue without settings with its driver's default, so only a queue whose
            // driver gives none has nothing to show.
            std::fprintf(stderr, "drvhost devmode: '%s' has no DEVMODE\n", args[0].c_str());
            return 1;
        }
    } else {
        std::vector<uint8_t> file;
        if (!read_user_file(in, 1 << 20, file, &err)) {
            std::fprintf(stderr, "drvhost devmode: %s\n", err.c_str());
            return 1;
        }
        DEVMODEW head{};
        if (file.size() < offsetof(DEVMODEW, dmFields)) {
            std::fprintf(stderr, "drvhost devmode: %s: %zu bytes is no DEVMODE\n", in.c_str(), file.size());
            return 1;
        }
        std::memcpy(&head, file.data(), std::min(file.size(), sizeof head));
        const size_t declared = size_t(head.dmSize) + head.dmDriverExtra;
        if (head.dmSize < offsetof(DEVMODEW, dmFields) + 4 || declared > file.size()) {
            std::fprintf(stderr, "drvhost devmode: %s: its sizes declare %zu bytes, the file holds %zu\n", in.c_str(),
                         declared, file.size());
            return 1;
        }
        file.resize(declared);
        if (!open_config_library(args[0], &c, &err)) {
            std::fprintf(stderr, "drvhost devmode: %s\n", err.c_str());
            return 1;
        }
        const auto convert = reinterpret_cast<ConvertFn>(c.get("DrvConvertDevMode"));
        if (!convert) {
            std::fprintf(stderr, "drvhost devmode: the configuration library has no DrvConvertDevMode\n");
            return 1;
        }
        std::printf("input: %zu bytes, private block: %s\n", declared,
                    check_text(CheckDriverDMode(file.data(), DWORD(file.size()), kOemModelTag, TRUE)));
        // The output starts as the queue's DEVMODE, as an application's buffer holds its current settings: an
        // input that brings no private block of this driver leaves those private bytes in place.
        result = queue_devmode(c.name);
        result.resize(DRIVER_DMODE_SIZE, 0);
        LONG cb = LONG(result.size());
        if (!convert(c.name.data(), reinterpret_cast<DEVMODEW*>(file.data()), reinterpret_cast<DEVMODEW*>(result.data()),
                     &cb, CDM_CONVERT)) {
            std::fprintf(stderr, "drvhost devmode: conversion failed: %s\n", error_text(GetLastError()).c_str());
            return 1;
        }
        const auto* d = reinterpret_cast<const DEVMODEW*>(result.data());
        result.resize(std::min(result.size(), size_t(d->dmSize) + d->dmDriverExtra));
    }
    show(result);
    if (!out.empty()) {
        if (!write_user_file(out, result.data(), result.size(), &err)) {
            std::fprintf(stderr, "drvhost devmode: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}

const Registrar reg({"devmode", kUsage, devmode});

}  // namespace
}  // namespace drvhost
