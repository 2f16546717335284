/*
 * Walks the "MessageStr" entries of the VARNEL_D.WRX beside the core module until a key carries
 * the wanted number, and uses the built-in text when the file or the entry yields nothing. Escapes
 * are replaced last, so both sources may use them.
 */
#include "duicore/model_messages.h"

#include "common/builtin_messages.h"
#include "common/entry_walk.h"
#include "common/module_path.h"
#include "common/wrx_reader.h"
#include "duicore/ui_library.h"

std::u16string ModelMessage(LONG number) {
    std::u16string text;
    WCHAR path[MAX_PATH];
    if (BuildSiblingPath(GetCoreModule(), u"VARNEL_D.WRX", path, MAX_PATH)) {
        if (WrxFile* f = OpenWrxFile(path)) {
            WalkSectionEntries(f, "MessageStr", [&](const char* key, DWORD textAt) {
                const char* digit = key;
                while (*digit && !(*digit >= '0' && *digit <= '9')) ++digit;
                // Only the digits after the key's leading other characters count; true goes on
                // with the walk, false ends it.
                if (!*digit || ParseDecimalA(digit) != number) return true;
                WCHAR buf[1024] = {};
                ReadWrxStringW(f, textAt, buf, 1024);
                text = buf;
                return false;
            });
            CloseWrxFile(f);
        }
    }
    const LPCWSTR builtIn = text.empty() ? BuiltInMessageStr(number) : nullptr;
    if (builtIn) text = builtIn;
    for (size_t at; (at = text.find(u"\\n")) != std::u16string::npos;) text.replace(at, 2, u"\n");
    return text;
}
