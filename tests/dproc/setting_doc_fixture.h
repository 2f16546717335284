// Settings documents held by the tests of the settings file sections.
#pragma once
#include <memory>
#include <string>

#include "dproc/stores/settingsfiles/setting_doc.h"

struct DocDeleter {
    void operator()(SettingDoc* d) const { FreeSettingDoc(d); }
};
using Doc = std::unique_ptr<SettingDoc, DocDeleter>;

inline Doc Parse(const std::u16string& s) { return Doc(ParseSettingDoc(s.data(), DWORD(s.size()))); }
inline std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
