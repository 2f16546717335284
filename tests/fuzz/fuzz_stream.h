// What the renderer's fuzz targets share: a spool writer that keeps the bytes the renderer writes, and the
// check of those page-level bytes as a whole job (session and data source wrapped around them).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat/win.h"
#include "pxl_check.h"

namespace fuzz_stream {

inline std::string*& Sink() {
    static std::string* out = nullptr;
    return out;
}

inline BOOL Keep(HANDLE, LPVOID p, DWORD cb, LPDWORD written) {
    Sink()->append(static_cast<const char*>(p), cb);
    *written = cb;
    return TRUE;
}

// The checker's verdict on `out` inside a minimal job; a refused stream ends the run with the report.
inline pclxl::Report CheckPageBytes(const std::string& out) {
    static const char kHead[] = "\x1B%-12345X@PJL ENTER LANGUAGE=PCLXL\r\n) HP-PCL XL;2;1;\n";
    static const uint8_t kOpen[] = {0xD1, 0x58, 0x02, 0x58, 0x02, 0xF8, 0x89, 0xC0, 0x00, 0xF8, 0x86, 0xC0, 0x02,
                                    0xF8, 0x8F, 0x41, 0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82, 0x48, 0xC0,
                                    0x00, 0xF8, 0x28, 0xC0, 0x02, 0xF8, 0x25, 0xC0, 0x00, 0xF8, 0x34, 0x43};
    static const uint8_t kClose[] = {0xC1, 0x01, 0x00, 0xF8, 0x31, 0x44, 0x49, 0x42};
    std::string job(kHead);
    job.append(reinterpret_cast<const char*>(kOpen), sizeof kOpen);
    job += out;
    job.append(reinterpret_cast<const char*>(kClose), sizeof kClose);
    job += "\x1B%-12345X";
    pclxl::Report r = pclxl::check_job(reinterpret_cast<const uint8_t*>(job.data()), job.size());
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.text().c_str());
        std::abort();
    }
    return r;
}

}  // namespace fuzz_stream
