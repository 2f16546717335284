// A compiled resource stream holding one version block, as a resource compiler writes it: the leading
// empty entry, then the VERSIONINFO entry (type 16, id 1) whose fixed part carries the given product version.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

inline std::string VersionResourceStream(uint32_t productVersionMS, uint32_t fileVersionMS = 0x00010000) {
    auto u16 = [](std::string& s, uint16_t v) { s.push_back(char(v & 0xFF)); s.push_back(char(v >> 8)); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, uint16_t(v)); u16(s, uint16_t(v >> 16)); };
    std::string block;
    u16(block, 0);        // total, filled in below
    u16(block, 52);       // the fixed part's length
    u16(block, 0);        // binary
    for (char c : std::string("VS_VERSION_INFO")) u16(block, uint16_t(c));
    u16(block, 0);
    while (block.size() % 4) block.push_back('\0');
    const uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, fileVersionMS, 0, productVersionMS, 0, 0x3F, 0, 4, 1, 0, 0, 0};
    for (uint32_t v : fixed) u32(block, v);
    block[0] = char(block.size() & 0xFF);
    block[1] = char(block.size() >> 8);

    std::string s;
    // The leading empty entry.
    u32(s, 0); u32(s, 32); u16(s, 0xFFFF); u16(s, 0); u16(s, 0xFFFF); u16(s, 0);
    s.append(16, '\0');
    // The version entry.
    u32(s, uint32_t(block.size())); u32(s, 32); u16(s, 0xFFFF); u16(s, 16); u16(s, 0xFFFF); u16(s, 1);
    u32(s, 0); u16(s, 0x30); u16(s, 0x409); u32(s, 0); u32(s, 0);
    s += block;
    return s;
}

}  // namespace testsupport
