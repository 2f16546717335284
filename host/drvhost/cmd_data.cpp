// drvhost data: reads, sets and deletes a queue's printer data.
#include "command.h"
#include "file_read.h"
#include "file_write.h"
#include "queue_text.h"

#include "plat/registry.h"
#include "plat/spooler.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace drvhost {
namespace {

// Printer data values are settings, not documents.
constexpr size_t kMaxValueFile = 16u << 20;

const char kUsage[] = "data get NAME VALUE [--file F] | data set NAME VALUE (TEXT | --file F) | data delete NAME VALUE";

struct Printer {
    // The handle stays null until OpenPrinterW succeeds, so the destructor closes it on each
    // return after that point and does nothing when opening failed.
    HANDLE h = nullptr;
    ~Printer() { if (h) ClosePrinter(h); }
};

int fail(const char* what, const std::string& printer, DWORD e) {
    std::fprintf(stderr, "drvhost data %s: %s: %s\n", what, printer.c_str(), spool_error(e).c_str());
    return 1;
}

void print_value(DWORD type, const std::vector<BYTE>& data) {
    const auto* w = reinterpret_cast<const char16_t*>(data.data());
    // Counts whole UTF-16 units, so an odd last byte is left out of the string branches.
    size_t units = data.size() / 2;
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::printf("%s\n", to_u8(w, units).c_str());
    } else if (type == REG_MULTI_SZ) {
        // Steps from string to string: the inner loop finds the terminator and the extra step
        // passes it. For units a b 0 c 0 0, i goes 0, 3, 5 and stops at the empty string that ends
        // the list. The bound on units also ends the loop when the data lacks that final null.
        for (size_t i = 0; i < units && w[i];) {
            std::string s = to_u8(w + i, units - i);
            std::printf("%s\n", s.c_str());
            while (i < units && w[i]) ++i;
            ++i;
        }
    } else if (type == REG_DWORD && data.size() == 4) {
        DWORD v;
        std::memcpy(&v, data.data(), 4);
        std::printf("%u\n", v);
    } else {
        // Sixteen bytes a row under their offset: 20 bytes give a full row at 00000000 and four
        // bytes at 00000010. A REG_DWORD whose size is not 4 also lands here, and an empty value
        // prints nothing.
        for (size_t i = 0; i < data.size(); i += 16) {
            std::printf("%08zx ", i);
            for (size_t k = i; k < i + 16 && k < data.size(); ++k) std::printf(" %02x", data[k]);
            std::printf("\n");
        }
    }
}

// Checks the whole command line before the queue is opened, so a usage error never touches the
// spooler.
int data(const Args& argsIn) {
    // Works on a copy because taking out --file shortens the list, and the size checks below count
    // only the words that remain.
    Args args = argsIn;
    std::string file = take_option(args, "--file");
    if (args.size() < 3) return usage_error(kUsage);
    const std::string verb = args[0], name = args[1], value = args[2];
    std::u16string wname = to_u16(name), wvalue = to_u16(value);
    const bool get = verb == "get";
    if (!(get || verb == "set" || verb == "delete")) return usage_error(kUsage);
    if (get && args.size() != 3) return usage_error(kUsage);
    if (verb == "delete" && (args.size() != 3 || !file.empty())) return usage_error(kUsage);
    // A set needs exactly one source: four words when the text is given, three when --file
    // supplies the bytes.
    if (verb == "set" && (file.empty() ? args.size() != 4 : args.size() != 3)) return usage_error(kUsage);

    Printer p;
    // Reading asks for use access only, while set and delete open the same queue with full access.
    PRINTER_DEFAULTSW def{nullptr, nullptr, get ? DWORD(PRINTER_ACCESS_USE) : DWORD(PRINTER_ALL_ACCESS)};
    if (!OpenPrinterW(wname.data(), &p.h, &def)) return fail(verb.c_str(), name, GetLastError());

    if (get) {
        DWORD type = 0, need = 0;
        // The first call passes no buffer and learns only the size. ERROR_MORE_DATA then leads to
        // the real read, while an empty value succeeds at once and leaves buf empty.
        DWORD e = GetPrinterDataW(p.h, wvalue.c_str(), &type, nullptr, 0, &need);
        std::vector<BYTE> buf(need);
        if (e == ERROR_MORE_DATA) e = GetPrinterDataW(p.h, wvalue.c_str(), &type, buf.data(), need, &need);
        if (e) return fail("get", name + " " + value, e);
        if (!file.empty()) {
            std::string err;
            // Writes the raw bytes without the value's type, so the type is not kept in the file.
            if (!write_user_file(file, buf.data(), buf.size(), &err)) {
                std::fprintf(stderr, "drvhost data get: %s\n", err.c_str());
                return 1;
            }
            return 0;
        }
        print_value(type, buf);
        return 0;
    }
    if (verb == "delete") {
        if (DWORD e = DeletePrinterDataW(p.h, wvalue.data())) return fail("delete", name + " " + value, e);
        return 0;
    }
    DWORD type = REG_SZ;
    std::vector<BYTE> bytes;
    if (!file.empty()) {
        std::string err;
        if (!read_user_file(file, kMaxValueFile, bytes, &err)) {
            std::fprintf(stderr, "drvhost data set: %s\n", err.c_str());
            return 1;
        }
        // A file carries no type, so its bytes are stored as binary, and a later get without
        // --file shows them as a hex dump.
        type = REG_BINARY;
    } else {
        std::u16string text = to_u16(args[3]);
        // The stored size includes the terminating null: "ab" takes 3 units, or 6 bytes.
        bytes.resize((text.size() + 1) * 2);
        std::memcpy(bytes.data(), text.c_str(), bytes.size());
    }
    if (DWORD e = SetPrinterDataW(p.h, wvalue.c_str(), type, bytes.data(), DWORD(bytes.size())))
        return fail("set", name + " " + value, e);
    return 0;
}

const Registrar reg({"data", kUsage, data});

}  // namespace
}  // namespace drvhost
