// drvhost's messages name an error by the system's text, with its number for a search.
#include "error_text.h"
#include "queue_text.h"

#include "plat/error.h"

namespace drvhost {

std::string error_text(DWORD code, const std::string& name) {
    char16_t buf[512];
    std::string text;
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                       DWORD(std::size(buf)), nullptr))
        text = to_u8(buf);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, name.empty() ? "the file" : name);
    if (text.empty()) text = "Unknown error.";
    return text + " (error " + std::to_string(code) + ")";
}

}  // namespace drvhost
