// Checks the WRX files a queue's driver reads (its data file and the dependent .WRX files)
// with the dumper's own walk, which bounds every count and offset and names what it finds.
#include "model_files.h"
#include "queue_text.h"

#include "plat/spooler.h"
#include "wrx_dump.h"

#include <sys/stat.h>
#include <vector>

namespace drvhost {
namespace {

// Letter case aside, as the system compares file names.
bool ends_with(const std::u16string& path, const std::u16string& upperTail) {
    if (path.size() < upperTail.size()) return false;
    std::u16string tail = path.substr(path.size() - upperTail.size());
    for (char16_t& c : tail)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return tail == upperTail;
}

// The dumper's "damage: ..." lines, joined.
std::string damage_lines(const std::string& text) {
    std::string out;
    for (size_t at = 0; (at = text.find("damage: ", at)) != std::string::npos;) {
        const size_t end = text.find('\n', at);
        if (!out.empty()) out += "; ";
        out += text.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
        at = end == std::string::npos ? text.size() : end;
    }
    return out;
}

}  // namespace

std::vector<DamagedFile> damaged_model_files(const std::string& printer) {
    std::vector<DamagedFile> damaged;
    std::u16string name = to_u16(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return damaged;   // the caller reports a missing queue
    DWORD cb = 0;
    GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &cb);
    std::vector<BYTE> buf(cb ? cb : 1);
    const bool have = cb && GetPrinterDriverW(h, nullptr, 3, buf.data(), cb, &cb);
    ClosePrinter(h);
    if (!have) return damaged;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buf.data());
    std::vector<std::u16string> files;
    if (info->pDataFile) files.push_back(info->pDataFile);
    for (const char16_t* p = info->pDependentFiles; p && *p; p += std::char_traits<char16_t>::length(p) + 1)
        if (ends_with(p, u".WRX")) files.push_back(p);

    for (const std::u16string& f : files) {
        const std::string path = to_u8(f.c_str());
        // A driver without a file of its own model runs on its built-in defaults: only a file that
        // is there gets checked.
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        std::string says;
        if (!S_ISREG(st.st_mode)) {
            says = "not a regular file";
        } else if (WrxFile* file = OpenWrxFile(f.c_str())) {
            std::string text;
            if (!wrxdump::Check(file, wrxdump::FormOfPath(path), &text, path)) says = damage_lines(text);
            CloseWrxFile(file);
        } else {
            says = "cannot be opened";
        }
        if (!says.empty()) damaged.push_back({path, says, ends_with(f, u"VARNEL_C.WRX")});
    }
    return damaged;
}

bool check_model_files(const std::string& printer, std::string* err) {
    std::string problems;
    for (const DamagedFile& d : damaged_model_files(printer)) {
        if (!problems.empty()) problems += "\n";
        problems += d.path + " is damaged: " + d.says;
    }
    if (problems.empty()) return true;
    if (err) *err = problems;
    return false;
}

}  // namespace drvhost
