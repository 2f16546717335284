// UTF-16 and UTF-8 conversions the platform uses for paths and store files.
#pragma once
#include "plat/types.h"
#include <string>

namespace plat {

std::string to_utf8(const WCHAR* s);  // null gives ""
std::string to_utf8(const std::u16string& s);
std::u16string from_utf8(const std::string& s);
std::u16string wstr(const WCHAR* s);  // null gives u""
size_t wlen(const WCHAR* s);

}  // namespace plat
